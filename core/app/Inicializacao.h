#pragma once
// The program body of Velbrook: everything between the start of the process
// and the message loop, and the registration or sign-in dispatch.

#include <QLocale>
#include <QString>

// Runs the start-up; returns normally when the message loop may run. Every
// fatal condition ends the program through ProgramEnd.
void ExecutaInicializacao();

// The wait boxes that the pulls and the code change keep painted; the
// start-up installs them.
void InstalaAvisosSincronizacao();

// The ordinary end's last step ("Sair", or the main window closed): when
// the compaction is due, the connections are closed and the care program is
// started, to run after this program has ended.
void ConcluiEncerramento();

// Velbrook's dates are Brazilian whatever time locale it was started with (a
// desktop, a plain shell or the launcher may give it LC_TIME=C or en_US):
// the default locale, which the grids, the calendar and the short-date check
// read, becomes Brazilian Portuguese. The start-up runs it first.
void DefineFormatoData();

// The short date format of the program's locale (or of `local`) is
// "dd/MM/yyyy".
bool VerFormatoDataCurta(const QLocale &local = QLocale());
// The same, with the error dialog when it is not: it shows how dates come
// out instead and what to do.
bool VerificaFormatoData(const QLocale &local = QLocale());
