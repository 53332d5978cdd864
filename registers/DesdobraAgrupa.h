#pragma once
// Splits and groupings of the stock shown in the stock register
// (g_cod_acao_sel): the prices of every quote up to the chosen date are
// divided (split) or multiplied (grouping) by the proportion, the correction
// is published to the other installations and remembered here, in both
// databases or in neither.

#include "core/base/Currency.h"
#include "core/base/DateTime.h"

#include "registers/common/DialogoTela.h"

#include <QString>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The proportion as typed, read with "." taken for the decimal comma; none
// when it is not a number.
std::optional<Currency> LeProporcaoDesdobra(const QString &texto);

// The confirmation's text; `operacao` is "DESDOBRAMENTO" or "AGRUPAMENTO".
QString MsgConfirmacaoDesdobra(const QString &operacao, const QString &codigo, const QString &data,
                               const QString &proporcao);

class TfrmDesdobraAgrupa : public TDialogoTela {
  Q_OBJECT
public:
  TfrmDesdobraAgrupa();

  QLineEdit *editDesAcao;
  QGroupBox *rgrpFuncao;
  QRadioButton *rbtnDesdobramento;
  QRadioButton *rbtnAgrupamento;
  QLineEdit *medtData;
  QLabel *lblProporcao;
  QLabel *lblUm;    // "  1 :", before the field, for a grouping
  QLabel *lblDois;  // "  : 1", after the field, for a split
  QLineEdit *editProporcao;
  QPushButton *btnOK;
  QPushButton *btnFechar;

  // Handlers, public so that tests act as the user would.
  void FormShow() override;
  void rgrpFuncaoClick();
  void medtDataEnter();
  void medtDataClick();
  void btnOKClick();

  // "DESDOBRAMENTO" or "AGRUPAMENTO".
  QString Operacao() const;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  // The day before the latest quote: where the field starts and where the
  // picker opens while the field holds no valid date.
  TDateTime m_dat_padrao = 0;
  QString m_data_lembrada;
};
