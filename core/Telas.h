#pragma once
// The screens of every subsystem, by class name. The main window opens them
// by name; each subsystem registers its own at program start, so the core
// never depends on the levels above it. A screen is created on first use and
// kept until the program ends.

#include <QString>
#include <functional>

class QDialog;

using FabricaTela = std::function<QDialog *()>;

void RegistraTela(const QString &classe, FabricaTela fabrica);
bool TelaRegistrada(const QString &classe);
// The screen, created on first use; null when no subsystem registered it.
QDialog *ObtemTela(const QString &classe);
// Shows the screen modally; its result (QDialog::Rejected when absent).
int MostraTela(const QString &classe);
// Releases every created screen (program end, tests).
void LiberaTelas();
