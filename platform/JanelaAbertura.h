#pragma once
// The splash both programs show while they start or update: the product's
// picture, a title, a rule and a one-line status on a white panel, centred,
// on top of every window but stepping aside for any message or form. Each
// program gives its picture and first status, and adds what is its own.

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QString>
#include <QWidget>

class JanelaAbertura : public QWidget {
public:
  JanelaAbertura(const QPixmap &imagem, const QString &situacao);

  // Sets the status line, in a smaller size when the usual one would not
  // hold the whole text on its one line, and repaints at once.
  void MostraSituacao(const QString &texto);
  // A long wait: its text on up to four lines, in a smaller size when the
  // usual one would not hold it whole, and a bar of how far it is (hidden
  // when `percentual` is negative), the splash taller for them until the
  // next MostraSituacao.
  void MostraAndamento(const QString &texto, int percentual);

  QFrame *pnlAbertura;
  QLabel *imgAbertura;
  QLabel *lblAbertura_1;
  QFrame *bvlAbertura;
  QLabel *lblAbertura_2;
  QProgressBar *barAbertura;

private:
  void usaAltura(bool comAndamento);
};
