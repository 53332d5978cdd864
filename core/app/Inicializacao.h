#pragma once
// The program body of Velbrook: everything between the start of the process
// and the message loop, and the registration or sign-in dispatch.

#include <QLocale>
#include <QString>

// Runs the start-up; returns normally when the message loop may run. Every
// fatal condition ends the program through ProgramEnd.
void ExecutaInicializacao();

// The short date format of the user's time locale (or of `local`) is
// "dd/MM/yyyy".
bool VerFormatoDataCurta(const QLocale &local = QLocale::system());
// The same, with the error dialog when it is not.
bool VerificaFormatoData(const QLocale &local = QLocale::system());
