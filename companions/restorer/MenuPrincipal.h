#pragma once
// Quellor's main window: the user rebuilds the local database from its
// backup on demand, and a launcher refresh that Velbrook left pending is
// completed when the window opens. The rules are plain routines; the window
// only calls them and keeps the user out while a restore runs.

#include <QString>
#include <QWidget>

#include <memory>

class QCloseEvent;
class QPushButton;
class QShowEvent;

namespace Quellor {

// A pending "Tarnlow.new" in `pastaPrograma` replaces "Tarnlow" by one rename
// when its signature verifies, else it is deleted. True when the launcher was
// replaced. Needs the central connection (the signature row).
bool InstalaLauncherPendente(const QString &pastaPrograma);

// Where "Restaurar Banco" stopped.
enum class t_restauracao {
  VelbrookExecutando,   // Velbrook runs: its message, nothing asked
  NaoConfirmada,        // the answer was not Yes
  FerramentasAusentes,  // gbak or gfix missing
  BackupAusente,        // no ACOES.fbk in the data folder
  Falhou,               // the restore failed; the old database stays
  Concluida,
};

// "Restaurar Banco": the checks in their order, each reporting by a dialog,
// then the restore of ACOES.FDB from ACOES.fbk under the message box. Only a
// restore that succeeded says "Restauração concluída.". A failure of the
// page-size read raises to the caller.
t_restauracao RestauraBanco();

class TfrmMenuPrincipal : public QWidget {
public:
  // `pastaPrograma`: where "Tarnlow" and a pending "Tarnlow.new" lie (the
  // program's own folder when empty).
  explicit TfrmMenuPrincipal(const QString &pastaPrograma = QString(), QWidget *parent = nullptr);

  QPushButton *btnRestaurar = nullptr;
  QPushButton *btnFechar = nullptr;

  void FormShow();
  void btnRestaurarClick();
  void btnFecharClick();

  // A restore is running: the window takes no input.
  bool restaurando() const { return m_restaurando; }

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  QString m_pastaPrograma;
  bool m_restaurando = false;
};

// Quellor's start, as its main runs it once the application exists: the
// user's folder from HOME, so that the data folder below it is the same
// whatever folder Quellor was started from; the main window and its message
// box; then the data module (the server and the MySQL client tested, a
// failure ends the program before the window is shown).
std::unique_ptr<TfrmMenuPrincipal> IniciaQuellor(const QString &pastaPrograma = QString());

}  // namespace Quellor
