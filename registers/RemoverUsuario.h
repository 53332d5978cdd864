#pragma once
// "Remover Usuário": the administrator removes a user from the central
// database. The row stays, marked as removed, so the list still offers it;
// the signed-in administrator is never offered.

#include "registers/common/DialogoTela.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

// Menu item 27.
void ExecutaAbrirRemoverUsuario();

class TfrmRemoverUsuario : public TDialogoTela {
  Q_OBJECT
public:
  explicit TfrmRemoverUsuario(QWidget *parent = nullptr);

  QPushButton *bbtnRemove;
  QComboBox *cboxCPFUsuario;
  QLineEdit *editNomUsuario;
  QLineEdit *editEMail;
  QLineEdit *medtNroDDD;
  QLineEdit *medtNroTelefone;
  QPushButton *btnFechar;

  // The chosen user's CPF, digits; empty before a choice.
  const QString &CpfEscolhido() const { return m_cpf; }

  void FormShow() override;
  void cboxCPFUsuarioChange();
  void bbtnRemoveClick();

private:
  void LimpaCamposRemoverUsuario();
  void ObtemUsuarios();
  void MostraRegistroRemoverUsuario(const QStringList &valores);
  void DestacaBotaoRemoverUsuario();

  QString m_cpf;
};
