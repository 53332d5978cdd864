#pragma once
// "Ações em Alta e Baixa": the report dialog with the shared panel only. OK
// writes the days from S to D into T_REL_COTACAO (the period's quotes from
// the day before S, the stable-stocks rule per day), previews "Rel-01" and
// empties the table again.

#include "reports/common/TelaParamRelatorio.h"

class TfrmAcoesAltaBaixa : public TfrmParamRelatorio {
  Q_OBJECT
public:
  TfrmAcoesAltaBaixa();

  void btnOKClick() override;
};
