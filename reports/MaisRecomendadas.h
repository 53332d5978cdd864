#pragma once
// What the brokers' recommended portfolios of the latest month hold most
// often: stocks ranked by the number of the user's active portfolios that
// hold them ("Rel-02"), sectors by the number of holdings of their stocks
// ("Rel-06"). A holding counts only when the stock has a quote on the latest
// quote date that passes the profile's filter.

#include "core/base/Currency.h"
#include "core/base/Global.h"
#include "core/base/DateTime.h"
#include "core/data/Global_DB.h"
#include "platform/Listagem.h"

#include <QList>
#include <QString>

struct t_linha_recomendada {
  QString cod_acao;  // stocks only
  int idf_setor = 0;  // stocks only
  QString nom_acao;   // stocks only: the stock's label (ObtemNomeAcao, market 0)
  QString des_setor;  // the sector's description (empty for a stock without one)
  Currency vlr_volume;  // the stock's volume, or the sector's sum
  int recomendacoes = 0;
};

struct t_param_recomendadas {
  int idf_usuario = 0;
  SmallInt cod_mercado = 0;
  TDateTime dat_cart_recom = 0;  // the portfolio month (its first day)
  TDateTime dat_acao = 0;        // the latest quote date
  t_filaco filtro;
};

// The ranking, count descending then volume descending. The stock ranking
// brings each stock's label and sector description in the same statement:
// the report and the export read them from the rows, with the new-stock
// mark of g_dat_acao_nova.
QList<t_linha_recomendada> ObtemMaisRecomendadas(bool setores, const t_param_recomendadas &p);

// A month before the first day of the previous calendar month (from today).
bool VerMesCartRecomDesatualizado(TDateTime dat_cart_recom);

Listagem::Definicao DefinicaoRelMaisRecom(bool setores, TDateTime dat_cart_recom,
                                          const QList<t_linha_recomendada> &linhas,
                                          QList<Listagem::Registro> &registros);
bool GravaPdfRelMaisRecom(bool setores, TDateTime dat_cart_recom, const QList<t_linha_recomendada> &linhas,
                          const QString &caminho, QString &erro);

class Planilha;
// The sheet of the export, the report's rows: row 1 the market and the month
// (the month red when outdated in the stock sheet only), row 3 the titles,
// the ranked rows from row 4, the widths. An open progress box advances by
// one per row.
void PreenchePlanilhaMaisRecom(Planilha &p, bool setores, TDateTime dat_cart_recom,
                               const QList<t_linha_recomendada> &linhas);
