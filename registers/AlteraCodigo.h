#pragma once
// The code change of the spot-market stock shown in the stock register
// (g_cod_acao_sel): its history and every stock whose code begins with it
// move under the new code, the change is published to the other
// installations and remembered here, in both databases or in neither.

#include "registers/common/DialogoTela.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

// The spot-market codes, other than `codigoDe`, first quoted after
// g_dat_acao_nova: newest first, then by code.
QStringList SelecionaCandidatosAlteraCodigo(const QString &codigoDe);

// Why OK refuses the new code, in the order of the checks; empty when it
// may go on.
QString ValidaAlteraCodigo(const QString &codigoDe, const QString &codigoPara);

class TfrmAlteraCodigo : public TDialogoTela {
  Q_OBJECT
public:
  TfrmAlteraCodigo();

  QLineEdit *editCodigoDe;
  QComboBox *cboxCodAcao;
  QLineEdit *editDesAcao;
  QPushButton *btnOK;
  QPushButton *btnFechar;

  // Handlers, public so that tests act as the user would.
  void FormShow() override;
  void cboxCodAcaoChange();
  void btnOKClick();

private:
  void limpaEscolha();
};
