#pragma once
// "Ranking dos Setores": the stock ranking's computation with one more
// stage. The kept stocks of T_ACAO_INDICADOR are averaged per sector by the
// database into T_REL_INDICADOR (stocks without a sector form the sector 0;
// every average keeps four decimals, SV and the volume too), and the
// rescaling, ordering, report ("Rel-05") and export work on sectors.

#include "reports/RankingAcoes.h"

class QButtonGroup;
class QGroupBox;

// One grouped insert of the indicator's sector averages (index 1 to 4).
void CalculaMediaSetores(int indicador);
// The sector averages of the indicator rescaled to 0..100 (VLR_100).
void CalculaValor100Setores(int indicador);
// T_REL_INDICADOR of the sector ranking from T_ACAO_INDICADOR.
void CalculaRankingSetores(const t_calculo_ranking &c);
// The first ten sectors, best or worst first.
QList<t_linha_ranking> SelecionaRankingSetores(int indicador, int ordem);

class TfrmRankingSetores : public TfrmRanking {
  Q_OBJECT
public:
  TfrmRankingSetores();

  QGroupBox *rgrpSetores;
  QButtonGroup *grupoSetores;

protected:
  QList<t_linha_ranking> CalculaRanking(const t_calculo_ranking &c) override;
};
