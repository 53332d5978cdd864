/*
 * Ranks sectors in two stages held together by the table T_REL_INDICADOR: the rows of
 * T_ACAO_INDICADOR are averaged per sector into it, then the ten first sectors are read back.
 * Indicator 0 combines indicators 1 to 4 through their rescaled values in VLR_100, while a single
 * indicator is ordered by its plain average. The selection does not filter by indicator, so the
 * table must be cleared and refilled before each reading. The dialog class plugs this computation
 * into the TfrmRanking base through CalculaRanking.
 */
#include "reports/RankingSetores.h"

#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"

#include <vector>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

void CalculaMediaSetores(int indicador)
{
  const t_indicador_ranking &ind = ObtemIndicadorRanking(indicador);
  // A column name cannot be bound as a parameter, so it is spliced into the SQL from the
  // indicator's record; an indicator without a column inserts nothing.
  if (!ind.coluna)
    return;
  // SV is a whole number per stock: summed as a decimal, so that the
  // database's quotient keeps four decimals like the others.
  const QString coluna = QLatin1String(ind.coluna);
  const QString soma = ind.inteiro ? QStringLiteral("sum(cast(%1 as numeric(18,4)))").arg(coluna)
                                   : QStringLiteral("sum(%1)").arg(coluna);
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  acrescenta(q, {"insert into T_REL_INDICADOR (COD_INDICADOR, IDF_SETOR, VLR_VOLUME, NRO_ACOES, VLR_MEDIA)",
                 "  select cast(:CodIndicador as varchar(20)), coalesce(IDF_SETOR, 0),"});
  // Dividing by count(*) instead of using avg() makes a stock with a null value count as zero: 4,
  // null and 2 give 6 / 3 = 2, not 3.
  q.SqlAdd(QStringLiteral("         sum(VLR_VOLUME) / count(*), count(*), ") + soma + QStringLiteral(" / count(*)"));
  acrescenta(q, {"    from T_ACAO_INDICADOR",
                 "    group by coalesce(IDF_SETOR, 0)"});
  q.ParamByName(QStringLiteral("CodIndicador")).AsString(QString::fromLatin1(ind.cod_indicador));
  q.ExecSQL();
  dtmTabelas->ibtransAcoes().Commit();
}

void CalculaValor100Setores(int indicador)
{
  const QString cod = QString::fromLatin1(ObtemIndicadorRanking(indicador).cod_indicador);
  struct t_setor {
    int32_t idf_setor;
    Currency vlr_media;
  };
  // The rows are held in memory because both extremes must be known before the first update, and
  // because q itself is reused for that update.
  std::vector<t_setor> setores;
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  acrescenta(q, {"select IDF_SETOR, cast(VLR_MEDIA as varchar(24)) from T_REL_INDICADOR",
                 "  where COD_INDICADOR = :CodIndicador"});
  q.ParamByName(QStringLiteral("CodIndicador")).AsString(cod);
  q.Open();
  for (; !q.Eof(); q.Next())
    setores.push_back({static_cast<int32_t>(q.Fields(0).AsInteger()), q.Fields(1).AsCurrency()});
  q.Close();
  // Without averages there is nothing to rescale, and front() below needs at least one element.
  if (setores.empty())
    return;
  // Starting from a real average rather than zero keeps all-negative sets right: -3 and -1 give a
  // maximum of -1.
  Currency maximo = setores.front().vlr_media, minimo = maximo;
  for (const t_setor &s : setores) {
    maximo = std::max(maximo, s.vlr_media);
    minimo = std::min(minimo, s.vlr_media);
  }
  const t_varset v = CalculaCoeficientes100(maximo, minimo);
  escreve(q, {"update T_REL_INDICADOR set VLR_100 = :Vlr100",
              "  where COD_INDICADOR = :CodIndicador and IDF_SETOR = :IdfSetor"});
  // The insert grouped by sector, so indicator and sector together pick out one row for each
  // update.
  for (const t_setor &s : setores) {
    q.ParamByName(QStringLiteral("Vlr100")).AsCurrency(CalculaValor100(v, s.vlr_media));
    q.ParamByName(QStringLiteral("CodIndicador")).AsString(cod);
    q.ParamByName(QStringLiteral("IdfSetor")).AsInteger(s.idf_setor);
    q.ExecSQL();
  }
  dtmTabelas->ibtransAcoes().Commit();
}

void CalculaRankingSetores(const t_calculo_ranking &c)
{
  LimpaTRelIndicador();
  // An indicator that is negative or past the last one computes nothing after the clearing.
  if (c.indicador == 0) {
    for (int i = 1; i <= 4; ++i)
      CalculaMediaSetores(i);
    // VLR_100 is filled for indicator 0 alone, the one case in which the selection reads it.
    for (int i = 1; i <= 4; ++i)
      CalculaValor100Setores(i);
  } else if (c.indicador > 0 && c.indicador < g_qtd_indicadores_ranking) {
    CalculaMediaSetores(c.indicador);
  }
}

QList<t_linha_ranking> SelecionaRankingSetores(int indicador, int ordem)
{
  // For indicator 0 a sector has one row per indicator, so scores of 100, 50, 80 and 70 give 75.
  // For a single indicator the group holds one row and the division changes nothing.
  const QString valor = indicador == 0 ? QStringLiteral("sum(VLR_100) / count(*)")
                                       : QStringLiteral("sum(VLR_MEDIA) / count(*)");
  const QString volume = QStringLiteral("sum(VLR_VOLUME) / count(*)");
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryRelAuxiliar")};
  acrescenta(q, {"select first 10 IDF_SETOR, NRO_ACOES,"});
  q.SqlAdd(QStringLiteral("       cast(") + valor + QStringLiteral(" as varchar(24)) as VALOR,"));
  q.SqlAdd(QStringLiteral("       cast(") + volume + QStringLiteral(" as varchar(24)) as VOLUME"));
  // NRO_ACOES can join the grouping without splitting a sector, since each indicator counts the
  // same stocks of T_ACAO_INDICADOR.
  acrescenta(q, {"  from T_REL_INDICADOR",
                 "  group by IDF_SETOR, NRO_ACOES"});
  // The numeric expressions are repeated here because ordering by the aliases would compare their
  // varchar casts, placing 9 above 10 in a descending list. Equal values fall back on the larger
  // volume.
  q.SqlAdd(QStringLiteral("  order by ") + valor + (ordem == 1 ? QStringLiteral(" asc, ") : QStringLiteral(" desc, "))
           + volume + QStringLiteral(" desc"));
  q.Open();
  QList<t_linha_ranking> linhas;
  for (; !q.Eof(); q.Next()) {
    t_linha_ranking l;
    l.idf_setor = static_cast<int32_t>(q.Fields(0).AsInteger());
    l.nro_acoes = static_cast<int>(q.Fields(1).AsInteger());
    l.valor = q.Fields(2).AsCurrency();
    l.volume = q.Fields(3).AsCurrency();
    linhas << l;
  }
  q.Close();
  return linhas;
}

TfrmRankingSetores::TfrmRankingSetores()
    : TfrmRanking(MembroRelatorio::RankingSetores, QStringLiteral(" Setores "), QStringLiteral("rgrpSetores"), true)
{
  // Both fields are second names for the base class's own controls, not new widgets.
  rgrpSetores = m_rgrpOrdem;
  grupoSetores = m_grupoOrdem;
}

QList<t_linha_ranking> TfrmRankingSetores::CalculaRanking(const t_calculo_ranking &c)
{
  CalculaRankingSetores(c);
  return SelecionaRankingSetores(c.indicador, c.ordem);
}
