#pragma once
// The wait box of the installer and the restorer: captioned "Mensagem", a
// fixed dialog border without title-bar buttons, 314 x 73, one label across
// its width with the text centred. It is centred on its owner window (the
// restorer's main window) or, without one, on the screen.

#include <QLabel>
#include <QWidget>

namespace Instalador {

class TfrmMensagem : public QWidget {
public:
  // `dono`: the window the box belongs to and is centred on (may be null).
  explicit TfrmMensagem(QWidget *dono = nullptr);
  QLabel *lblMensagem;
  // Centres the box on its owner when that is shown, else on the screen.
  void Centraliza();
};

// The box; null before CriaMensagem or the first ExibeMensagem.
extern TfrmMensagem *frmMensagem;

// Creates the box (hidden) for `dono`, when it does not exist yet.
void CriaMensagem(QWidget *dono = nullptr);
// Creates the box when needed, sets its label to the trimmed text, shows it
// and paints it at once.
void ExibeMensagem(const QString &texto);
// Hides the box (it stays for the next ExibeMensagem).
void OcultaMensagem();
// Deletes the box.
void LiberaMensagem();

// One round of a long wait: the box shown again, its owner and the box
// repainted and pending events processed, with the user's input (keys, mouse,
// closing a window) dropped, so no second action can start meanwhile.
void RepintaEspera();

}  // namespace Instalador
