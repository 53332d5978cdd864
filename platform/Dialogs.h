#pragma once
// Error, confirmation and information dialogs. Every message to the user goes
// through here, so that tests can install a scripted responder that records
// each text and answers for the user: no test ever waits on a modal window.

#include <QString>

class QDialog;
class QMessageBox;
class QWidget;

namespace Dialogs {

enum class Kind { Error, Confirmation, Information, Warning };
// The button of a confirmation that Enter (and a click on nothing) answers.
enum class Padrao { Sim, Nao };

class Responder {
public:
  virtual ~Responder() = default;
  // Returns true for Yes/OK, false for No/Cancel.
  virtual bool respond(Kind kind, const QString &text) = 0;
  // A confirmation whose default button is No (Enter answers No).
  virtual bool respondDefaultNo(Kind kind, const QString &text) { return respond(kind, text); }
  // The guarded confirmation (ConfirmacaoPadraoNao): its default is No too.
  virtual bool respondGuarded(Kind kind, const QString &text) { return respondDefaultNo(kind, text); }
  // Stands in for the user of a modal form: fills or clicks what it needs and
  // returns the form's result (QDialog::Accepted or Rejected).
  virtual int runModal(QDialog &dialog) = 0;
};

// Installs a responder (nullptr brings back the real dialogs). Not owned.
void setResponder(Responder *responder);
Responder *responder();

void Erro(const QString &text);
void Informacao(const QString &text);
void Aviso(const QString &text);
// True on "Sim". `padrao` is the screen's default button: "Sim" unless the
// screen makes it "Não".
bool Confirmacao(const QString &text, Padrao padrao = Padrao::Sim);
// The guarded form, only for a change script published to every
// installation, where a stray key costs every user: "Não" is the default
// button, no letter answers "Sim", and keys and clicks meant for the screen
// behind (typed on before the box came up) never answer it.
bool ConfirmacaoPadraoNao(const QString &text);

// How long the guarded confirmation takes no key or click after it came up.
inline constexpr int kRetardoConfirmacaoMs = 500;
// The confirmation box as the routines above show it (owned by the caller).
// `guardada` makes the guarded form, with `retardoMs` as its wait.
QMessageBox *MontaConfirmacao(const QString &text, Padrao padrao, bool guardada = false,
                              int retardoMs = kRetardoConfirmacaoMs);

// Shows a modal form and returns its result; every modal form of the
// programs goes through here.
int Executa(QDialog &dialog);

// A window that stays on top of all others (a splash) and so would cover the
// messages and forms shown while it is up: it steps aside while one is open
// and comes back after. Forgotten when it is destroyed.
void CedeLugar(QWidget *janela);

// The window a box or a modal form opened now belongs over: the innermost
// one open through here, else the window the user works in, else the
// program's main window; null when none is on the screen. Each box and form
// is kept above it (its transient parent) while it is open, so that a click
// on the window behind never buries it.
QWidget *JanelaDona(const QWidget *dialogo = nullptr);

}  // namespace Dialogs
