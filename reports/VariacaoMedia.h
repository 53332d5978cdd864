#pragma once
// "Variação Média das Ações": the dialog. Below the panel it has the stock
// field ("TODAS" or one code); OK checks the entry and the stock, computes
// the period's daily averages into T_REL_COTACAO (CotacoesPeriodo.h),
// previews "Rel-07" and empties the work table again.

#include "reports/RelVariacaoMedia.h"
#include "reports/common/TelaParamRelatorio.h"

class QComboBox;
class QLabel;

// The report's days of T_REL_COTACAO, oldest first.
QList<t_dia_variacao> LeTRelCotacaoVariacao();

class TfrmVariacaoMedia : public TfrmParamRelatorio {
  Q_OBJECT
public:
  TfrmVariacaoMedia();

  QLabel *lblCodAcao;
  QComboBox *cboxCodAcao;

  void FormShow() override;
  void btnOKClick() override;

  // The report of the last OK that reached the preview.
  const t_rel_variacao &Relatorio() const { return m_relatorio; }

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  t_rel_variacao m_relatorio;
};
