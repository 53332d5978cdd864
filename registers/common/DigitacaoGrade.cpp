/*
 * Gathers released keys into a word and finds the row that begins with it. Tecla appends a key and
 * notes its time, Conclui gives the word up once the pause has lasted long enough, and Localiza
 * looks it up in the row texts.
 */
#include "registers/common/DigitacaoGrade.h"

#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"

#include <chrono>

TDigitacaoGrade::TDigitacaoGrade(Relogio relogio) : m_relogio(std::move(relogio))
{
  if (!m_relogio)
    m_relogio = [] {
      using namespace std::chrono;
      return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
}

// m_ultima means something only after a key was taken, so both callers test the word for empty
// first.
bool TDigitacaoGrade::pausou() const { return m_relogio() - m_ultima >= g_vlr_intervalo_digitacao; }

bool TDigitacaoGrade::Tecla(int tecla)
{
  // 58 to 64 are no virtual keys; Qt gives them to ":" … "@", which the
  // type-ahead never took.
  const bool digito = tecla >= '0' && tecla <= '9';
  const bool letra = tecla >= 'A' && tecla <= 'Z';
  if (!digito && !letra)
    return false;
  // A timer that fired late must not glue two words together.
  if (!m_palavra.isEmpty() && pausou())
    m_palavra.clear();
  // The key code is the character itself: 65 adds "A", whatever the shift state.
  m_palavra += QChar(tecla);
  m_ultima = m_relogio();
  return true;
}

QString TDigitacaoGrade::Conclui()
{
  if (m_palavra.isEmpty() || !pausou())
    return QString();
  QString palavra;
  palavra.swap(m_palavra);
  return palavra;
}

QString TDigitacaoGrade::ConcluiNoTimer(QTimer &timer)
{
  // With no word at all, the timer is left as it is.
  const QString palavra = Conclui();
  if (!palavra.isEmpty())
    timer.stop();
  else if (!m_palavra.isEmpty())
    timer.start(20);
  return palavra;
}

int TDigitacaoGrade::Localiza(const QStringList &textos, const QString &palavra)
{
  if (palavra.isEmpty())
    return -1;
  for (int i = 0; i < textos.size(); ++i)
    if (ConverteAscii(textos.at(i).trimmed()).startsWith(palavra))
      return i;
  return -1;
}
