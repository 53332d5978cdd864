#pragma once
// The registry through which the core reaches the levels above it: the
// screens of every subsystem by class name, and the main window's actions by
// menu item number. Each subsystem registers its own at program start; the
// main window enables exactly the items that have an action. A screen is
// created on first use and kept until the program ends.
//
// Asking for a screen or an action nobody registered is a fault of the
// program, never a quiet "no": it is logged (error log and warning) and told
// to the registry's watcher, which the tests make a failure of the test.

#include <QList>
#include <QString>
#include <functional>

class QDialog;

using FabricaTela = std::function<QDialog *()>;

void RegistraTela(const QString &classe, FabricaTela fabrica);
bool TelaRegistrada(const QString &classe);
// The screen, created on first use; null (and the fault reported) when no
// subsystem registered it.
QDialog *ObtemTela(const QString &classe);
// Shows the screen modally; its result (QDialog::Rejected, and the fault
// reported, when absent).
int MostraTela(const QString &classe);
// Releases every created screen (program end, tests).
void LiberaTelas();

// ------------------------------------------------------------------ actions

using AcaoMenu = std::function<void()>;

// The action of a menu item number (and of its toolbar twin); `classe` the
// screen it opens, empty for an action without a screen of its own.
void RegistraAcao(int item, const QString &classe, AcaoMenu acao);
bool AcaoRegistrada(int item);
// The registered item numbers, ascending.
QList<int> AcoesRegistradas();
// The screen class an item's action opens; empty when none or unregistered.
QString ClasseAcao(int item);
// Runs the item's action; false (and the fault reported) when absent.
bool ExecutaAcao(int item);

// Forgets every registration (tests that build their own registry).
void LimpaRegistro();

// ------------------------------------------------------------------- faults

using VigiaRegistro = std::function<void(const QString &falha)>;
// Who hears of a request for something unregistered (the tests: a failure).
void DefineVigiaRegistro(VigiaRegistro vigia);
// Reports such a request: error log, warning and the watcher.
void AvisaFaltaRegistro(const QString &falha);
