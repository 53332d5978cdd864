#pragma once
// The programs' place on the Linux desktop: Qt's own texts (file dialogs,
// standard buttons, the print preview, the edits' context menus) in Brazilian
// Portuguese whatever the user's language, and pictures from the desktop's
// icon theme with an installed theme behind it, so that a bare machine shows
// them too. Every program calls Prepara right after making its application.

#include <QApplication>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>
class QLabel;
class QWidget;

namespace Desktop {

// The theme the set-up installs; it answers for every name the desktop's own
// theme lacks.
inline constexpr const char *TemaReserva = "breeze";

// Translations, icon theme, masked fields (MaskedFields.h) and captions
// shown whole (LegendasJanelas.h), once.
void Prepara(QApplication &app);

// Installs Qt's Brazilian Portuguese translations. False when they are not
// installed (the texts then stay in English).
bool InstalaTraducoes();

// Adds the system's icon folders to the search path, makes TemaReserva the
// fallback theme and the theme itself when the platform names none.
void InstalaTemaIcones();

// The icon of the first name that the desktop's theme or the fallback theme
// has (freedesktop names, most specific first); a null icon when none has any.
QIcon Icone(const QStringList &nomes);

// A program's application whose every exception that no routine caught
// goes, as its text ("Erro desconhecido." for one without any), to the
// program's handler; the event is then taken as not handled.
class Aplicacao : public QApplication {
public:
  Aplicacao(int &argc, char **argv, std::function<void(const QString &)> aoFalhar);
  bool notify(QObject *receiver, QEvent *event) override;

private:
  std::function<void(const QString &)> m_aoFalhar;
};

// The text of an exception: an Exception's message, else what() in the
// local encoding.
QString MensagemDe(const std::exception &e);

// Places the window's frame in the middle of the primary screen's free area;
// nothing without a screen.
void CentralizaNaTela(QWidget *janela);

// Puts a one-line text into a label at the largest pixel size, from `maior`
// down to `menor`, at which it stays whole within the label.
void AjustaTextoRotulo(QLabel *rotulo, const QString &texto, int maior, int menor);

}  // namespace Desktop
