#pragma once
// Window captions shown whole: a dialog laid out as narrow as its fields
// would leave the window manager too little title bar for its caption
// ("Backup/Restore" shown as "Back…store"). One filter on the application
// widens every dialog to its caption when it is shown or its caption
// changes: a dialog fixed to its content gets wider margins, so the content
// stays centred; a message box gives its text the room. A window widened
// once it was placed (its caption set as it shows) grows by as much on each
// side, so it stays centred on its parent.

class QApplication;
class QWidget;

namespace LegendasJanelas {

// Installs the filter on the application, once.
void Instala(QApplication &app);

// The width a window needs for its whole caption in a title bar: the caption
// in the bold title font, centred between the bar's icon and its minimise,
// maximise and close buttons as the style lays them out (the wider side's
// room kept on both sides), and half the bar's height clear at each end; 0
// without a caption.
int Largura(const QWidget &janela);

// Widens `janela` to its caption now (what the filter does).
void Ajusta(QWidget &janela);

}  // namespace LegendasJanelas
