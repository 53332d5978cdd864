#pragma once
// The programs' place on the Linux desktop: Qt's own texts (file dialogs,
// standard buttons, the print preview, the edits' context menus) in Brazilian
// Portuguese whatever the user's language, and pictures from the desktop's
// icon theme with an installed theme behind it, so that a bare machine shows
// them too. Every program calls Prepara right after making its application.

#include <QIcon>
#include <QString>
#include <QStringList>

class QApplication;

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

}  // namespace Desktop
