#pragma once
// Type-ahead of the register grids: digits and letters typed quickly form a
// word, and once the typing pauses for g_vlr_intervalo_digitacao the grid
// goes to the first row whose text, in plain ASCII, begins with it. No
// widget here: the screen feeds the released keys and asks for the word when
// its timer fires; a test drives the clock.

#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>

class TDigitacaoGrade {
public:
  // Milliseconds on any steady scale.
  using Relogio = std::function<int64_t()>;

  // Without a clock, the process's steady clock.
  explicit TDigitacaoGrade(Relogio relogio = {});

  // A released key (Qt key code, which matches the virtual-key code for
  // digits and letters). Codes 48 to 90 that stand for a digit or a letter
  // extend the word; a pause longer than the interval since the previous
  // key starts a new one. True when taken: the screen restarts its timer.
  bool Tecla(int tecla);
  // The word, once the typing has paused for the interval; it is emptied
  // then. Empty while the typing goes on (the word is kept) or when none.
  QString Conclui();
  // Conclui as the screen's timer fires: with a word the timer stops; while
  // the word is still typed it waits a little more, since a timer a little
  // early finds the pause not over yet.
  QString ConcluiNoTimer(QTimer &timer);
  // Forgets the word (the screen closes).
  void Limpa() { m_palavra.clear(); }
  const QString &Palavra() const { return m_palavra; }

  // The first of `textos` whose trimmed ConverteAscii form begins with
  // `palavra`; -1 when none (or the word is empty).
  static int Localiza(const QStringList &textos, const QString &palavra);

private:
  bool pausou() const;

  Relogio m_relogio;
  QString m_palavra;
  int64_t m_ultima = 0;
};
