#pragma once
// A selection left open on one of the data module's shared queries at the
// end of a user event fails the running test: the shared queries serve only
// statements opened, read and closed within one routine, and a screen that
// keeps rows open between the user's steps keeps them on a query of its own.
// Every test program's application checks (TestMain): at the start and at the
// end of each key, mouse button, wheel or shortcut event sent from outside
// any other event and outside a scripted dialog, which is when no routine of
// the program runs, and around each button click and after each menu item a
// test runs directly (click(), trigger()) on a screen shown since.

#include <QApplication>
#include <QStringList>

// The shared queries of dtmTabelas holding an open selection, by name; none
// without a data module.
QStringList CompartilhadasAbertas();

// Fails the running test once for each shared query found open, naming it
// and `momento`; a query that stays open is not named again until it was
// seen closed.
void VerificaCompartilhadasFechadas(const QString &momento);

// While one lives the program is inside a routine (a scripted dialog or
// form answered in the middle of it): no check runs.
class TDentroDeRotina {
public:
  TDentroDeRotina();
  ~TDentroDeRotina();
  TDentroDeRotina(const TDentroDeRotina &) = delete;
  TDentroDeRotina &operator=(const TDentroDeRotina &) = delete;
};

class TAplicacaoTestes : public QApplication {
public:
  TAplicacaoTestes(int &argc, char **argv);
  bool notify(QObject *receptor, QEvent *evento) override;
};

// Forgets what was reported at the start of every test.
void InstalaVigiaSelecoesTestes();
