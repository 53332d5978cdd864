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

class Responder {
public:
  virtual ~Responder() = default;
  // Returns true for Yes/OK, false for No/Cancel.
  virtual bool respond(Kind kind, const QString &text) = 0;
  // A confirmation whose default button is No (Enter answers No).
  virtual bool respondDefaultNo(Kind kind, const QString &text) { return respond(kind, text); }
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
// True on "Sim".
bool Confirmacao(const QString &text);
// The safe form, for a change that publishes, deletes or is hard to take
// back: "Não" is the default button, no letter answers "Sim", and keys and
// clicks meant for the screen behind (typed on before the box came up)
// never answer it.
bool ConfirmacaoPadraoNao(const QString &text);

// How long a safe confirmation takes no key or click after it came up.
inline constexpr int kRetardoConfirmacaoMs = 500;
// The confirmation box as the two routines above show it (owned by the
// caller); `retardoMs` is the safe form's wait.
QMessageBox *MontaConfirmacao(const QString &text, bool padraoNao, int retardoMs = kRetardoConfirmacaoMs);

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
