/*
 * Turns the user's active criteria into the day's highlights by way of a work table,
 * T_ACAO_INDICADOR. CalculaDestaques drives the run: for each distinct window the engine computes
 * one stock at a time in the global g_cotaco and a batch takes the accepted lines. The filters
 * then delete lines, and each ordering criterion copies its first ones to the cache, again through
 * g_cotaco. This order matters, because filters and orderings work on what the window loop stored
 * and the table is emptied at the end. The windows and their effective lengths travel in
 * t_estado_cotacoes; user, profile and market come from globals.
 */
#include "quotes/engine/SelecaoDestaques.h"

#include "core/base/DiasUteis.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "quotes/engine/Indicadores.h"

#include <algorithm>
#include <cmath>
#include <vector>

using ComandosSql::acrescenta;
using ComandosSql::escreve;

namespace {

// The conditions every criterion reading shares: the user's active rows of
// the current profile and market.
void acrescentaCriteriosAtivos(TQuery &q, const QString &alias)
{
  // The text begins with "and", so the caller must already have written a where clause and must
  // add its order by afterwards. The alias is empty or a prefix with its dot: "a." gives
  // a.IDF_USUARIO.
  q.SqlAdd(QStringLiteral("   and %1IDF_USUARIO = :IdfUsuario").arg(alias));
  q.SqlAdd(QStringLiteral("   and %1IDF_PERFIL = :IdfPerfil").arg(alias));
  q.SqlAdd(QStringLiteral("   and %1COD_MERCADO = :CodMercado").arg(alias));
  q.SqlAdd(QStringLiteral("   and %1IDC_ATIVO = :IdcAtivo").arg(alias));
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.ParamByName(QStringLiteral("IdfPerfil")).AsInteger(g_idf_perfil);
  q.ParamByName(QStringLiteral("CodMercado")).AsInteger(g_parame.cod_mercado);
  q.ParamByName(QStringLiteral("IdcAtivo")).AsString(QStringLiteral("S"));
}

// One ordering criterion as the selection uses it.
struct t_ordcri {
  QString cod_campo;
  int cod_coluna = 0;
  SmallInt nro_dias_cotacoes = 0;
  int nro_itens = 0;
  bool decrescente = false;
};

std::vector<t_ordcri> leCriteriosOrdenacao()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
  // One criterion row may filter, order or do both; the three "is not null" tests keep the rows
  // that are complete as an ordering. Values are read below by position, so the column list and
  // the Fields indexes must change together.
  acrescenta(q, {"select b.COD_CAMPO,",
                 "       b.COD_COLUNA,",
                 "       a.NRO_DIAS_COTACOES,",
                 "       a.NRO_ITENS,",
                 "       a.IDC_DECRESCENTE,",
                 "       a.IDF_INDICADOR",
                 "  from CRITERIO_DESTAQUE a, INDICADOR b",
                 " where a.IDF_INDICADOR = b.IDF_INDICADOR",
                 "   and a.NRO_DIAS_COTACOES is not null",
                 "   and a.NRO_ITENS is not null",
                 "   and a.IDC_DECRESCENTE is not null"});
  acrescentaCriteriosAtivos(q, QStringLiteral("a."));
  // Criteria of one window and indicator keep the order they were entered in.
  acrescenta(q, {" order by a.NRO_DIAS_COTACOES,",
                 "          a.IDF_INDICADOR,",
                 "          a.IDF_CRITERIO"});
  q.Open();
  std::vector<t_ordcri> criterios;
  for (; !q.Eof(); q.Next()) {
    t_ordcri c;
    // Trimmed because the name is checked against the catalogue and later pasted right after "t."
    // in the order by.
    c.cod_campo = q.Fields(0).AsString().trimmed();
    c.cod_coluna = static_cast<int>(q.Fields(1).AsInteger());
    c.nro_dias_cotacoes = static_cast<SmallInt>(q.Fields(2).AsInteger());
    c.nro_itens = static_cast<int>(q.Fields(3).AsInteger());
    c.decrescente = q.Fields(4).AsString().toUpper() == QLatin1String("S");
    // The column becomes statement text: only the catalogue's do. No item
    // chooses nothing.
    if (VerCampoCriterio(c.cod_campo) && c.nro_itens > 0)
      criterios.push_back(c);
  }
  q.Close();
  return criterios;
}

// The lines of one criterion's window, first by its indicator and then by
// the larger volume, into the cache; the number of lines stored.
int gravaSelecao(const t_estado_cotacoes &estado, const t_ordcri &c)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC1")};
  // The columns come as text under their own names; the table's alias
  // keeps the ordering on the numbers.
  q.SqlAdd(QStringLiteral("select first :NroItens ") + ColunasLinhaIndicadores(QStringLiteral("t.")));
  acrescenta(q, {"  from T_ACAO_INDICADOR t",
                 "  where t.NRO_DIAS_INDICES = :NroDiasIndices"});
  // The extra condition keeps only stocks whose EC equals the window. It is left out when the
  // window came out shorter than asked: with 10 requested and 9 effective, 10 is missing from the
  // effective list, and the test for 10 is not added.
  if (g_parame.idc_acao_estavel.toUpper() == QLatin1String("S") && g_idc_acoes_estaveis
      && VerNroDiasEfetivo(estado, c.nro_dias_cotacoes))
    acrescenta(q, {"    and t.EC = :NroDiasIndices"});
  // A column name cannot be a bound parameter, so it is concatenated; leCriteriosOrdenacao has
  // already dropped names outside the catalogue. Volume breaks ties, which decides who gets in
  // when equal values straddle the item limit.
  q.SqlAdd(QStringLiteral("  order by t.") + c.cod_campo
           + (c.decrescente ? QStringLiteral(" desc") : QStringLiteral(" ")) + QLatin1Char(','));
  acrescenta(q, {"           t.VLR_VOLUME desc"});
  q.ParamByName(QStringLiteral("NroItens")).AsInteger(c.nro_itens);
  // This one value serves both places where the name may occur, the window and the EC condition.
  q.ParamByName(QStringLiteral("NroDiasIndices")).AsInteger(c.nro_dias_cotacoes);
  q.Open();
  // Two digits with a leading zero: 7 becomes "07", 12 stays "12".
  const QString coluna = QStringLiteral("%1").arg(c.cod_coluna, 2, 10, QLatin1Char('0'));
  TQuery atualiza{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  TQuery inclui{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  int gravadas = 0;
  for (; !q.Eof(); q.Next()) {
    PreencheCotacoLinha(q);
    // Set after the line is loaded into g_cotaco and before GravaAcaoDestaque, which gets no row
    // as an argument: the global carries it. The two statements declared above are handed over on
    // each pass, so they are reused for all lines.
    g_cotaco.cod_coluna = coluna;
    GravaAcaoDestaque(estado.dat_acao, atualiza, inclui);
    ++gravadas;
  }
  q.Close();
  dtmTabelas->ibtransAcoes().CommitRetaining();
  return gravadas;
}

}  // namespace

int ObtemQtdNrosDiasCriterios()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  acrescenta(q, {"select count (distinct NRO_DIAS_COTACOES)",
                 "  from CRITERIO_DESTAQUE",
                 " where NRO_DIAS_COTACOES is not null"});
  acrescentaCriteriosAtivos(q, QString());
  return static_cast<int>(Conta(q));
}

void ObtemNrosDiasCriterios(t_estado_cotacoes &estado)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  acrescenta(q, {"select distinct NRO_DIAS_COTACOES",
                 "  from CRITERIO_DESTAQUE",
                 " where NRO_DIAS_COTACOES is not null"});
  acrescentaCriteriosAtivos(q, QString());
  acrescenta(q, {" order by NRO_DIAS_COTACOES"});
  q.Open();
  estado.lis_nros_dias.clear();
  for (; !q.Eof(); q.Next())
    estado.lis_nros_dias.push_back(static_cast<SmallInt>(q.Fields(0).AsInteger()));
  q.Close();
  // The effective list starts as a copy so that both lists have the same length; CalculaDestaques
  // then overwrites it index by index.
  estado.lis_nros_dias_efetivos = estado.lis_nros_dias;
}

namespace {

// The day counts of the last windows asked for; an entry serves while no
// quote or stock changed since it was read.
struct NroDiasLidos {
  TDateTime de = 0;
  TDateTime ate = 0;
  QString condicao;
  // The generation of the quotes at the time of reading. An entry of an older generation no longer
  // matches and stays until newer ones push it out.
  quint64 geracao = 0;
  int qtd = 0;
};
std::vector<NroDiasLidos> g_nro_dias_lidos;  // most recent first

}  // namespace

int ObtemNroDiasCotacao(const QString &sql_mercado, TDateTime datIni, TDateTime datFim)
{
  // With quote changes pending, the cache is neither consulted nor filled, since the generation
  // alone would not tell such a count apart.
  const bool guarda = !TAlteracoesCotacoes::CotacoesPendentes();
  // Taken before the query, so a change made after this point leaves the new entry with an
  // outdated generation, not a current one.
  const quint64 geracao = TAlteracoesCotacoes::GeracaoCotacoes();
  if (guarda)
    for (const NroDiasLidos &e : g_nro_dias_lidos)
      if (e.geracao == geracao && e.de == datIni && e.ate == datFim && e.condicao == sql_mercado)
        return e.qtd;

  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select count (distinct a.DAT_ACAO)"});
  AcrescentaCotacoesAcoes(q, {QStringLiteral("a.DAT_ACAO between :DatAcaoIni and :DatAcaoFim"), sql_mercado});
  q.ParamByName(QStringLiteral("DatAcaoIni")).AsDate(datIni);
  q.ParamByName(QStringLiteral("DatAcaoFim")).AsDate(datFim);
  const int qtd = static_cast<int>(Conta(q));
  if (guarda) {
    g_nro_dias_lidos.insert(g_nro_dias_lidos.begin(), NroDiasLidos{datIni, datFim, sql_mercado, geracao, qtd});
    if (g_nro_dias_lidos.size() > 8)
      g_nro_dias_lidos.pop_back();
  }
  return qtd;
}

bool VerNroDiasEfetivo(const t_estado_cotacoes &estado, SmallInt nroDias)
{
  const auto contem = [nroDias](const std::vector<SmallInt> &lista) {
    return std::find(lista.begin(), lista.end(), nroDias) != lista.end();
  };
  return contem(estado.lis_nros_dias) && contem(estado.lis_nros_dias_efetivos);
}

void AplicaCriteriosDestaque()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
  q.SqlAdd(QStringLiteral("select b.COD_CAMPO, a.COD_OPERADOR, ")
           + ColunaDecimalTexto(QStringLiteral("a."), QStringLiteral("VLR_CRITERIO")));
  acrescenta(q, {"  from CRITERIO_DESTAQUE a, INDICADOR b",
                 " where a.IDF_INDICADOR = b.IDF_INDICADOR",
                 "   and a.COD_OPERADOR is not null",
                 "   and a.VLR_CRITERIO is not null"});
  acrescentaCriteriosAtivos(q, QStringLiteral("a."));
  acrescenta(q, {" order by a.IDF_CRITERIO"});
  q.Open();
  QString condicao;
  QList<Currency> valores;
  for (; !q.Eof(); q.Next()) {
    const QString campo = q.Fields(0).AsString().trimmed();
    const QString operador = q.Fields(1).AsString().trimmed();
    // Column and operator become statement text: only known ones do.
    if (!VerCampoCriterio(campo) || !VerOperadorCriterio(operador))
      continue;
    // Appended before the parameter name is built, so numbering starts at 1 and skipped criteria
    // leave no gap. Two accepted filters give "X > :VlrCriterio1 and Y < :VlrCriterio2", and the
    // loop below binds valores[k] to number k + 1.
    valores << q.Fields(2).AsCurrency();
    if (!condicao.isEmpty())
      condicao += QStringLiteral(" and ");
    condicao += campo + QLatin1Char(' ') + operador + QStringLiteral(" :VlrCriterio")
                + QString::number(valores.size());
  }
  q.Close();
  // Without a filter the condition is "1 = 1" and nothing would go.
  if (!valores.isEmpty()) {
    TQuery d{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
    acrescenta(d, {"delete",
                   "  from T_ACAO_INDICADOR"});
    // The parentheses make "not" cover the whole conjunction: a line goes as soon as one filter is
    // false for it.
    d.SqlAdd(QStringLiteral("  where not (") + condicao + QLatin1Char(')'));
    for (qsizetype k = 0; k < valores.size(); ++k)
      d.ParamByName(QStringLiteral("VlrCriterio") + QString::number(k + 1)).AsCurrency(valores[k]);
    d.ExecSQL();
  }
  dtmTabelas->ibtransAcoes().Commit();
}

void CalculaDestaques(t_estado_cotacoes &estado, const std::vector<t_acacal> &acoes)
{
  int qtdCriterios = 0;
  // -1 asks for the windows to be read and the progress to be set up; with another value the lists
  // already in the state are used. From here on the field holds the index of the window in work.
  if (estado.ind_nros_dias == -1) {
    // One reading gives both the windows and their number.
    ObtemNrosDiasCriterios(estado);
    const int janelas = static_cast<int>(estado.lis_nros_dias.size());
    // Each stock is visited once per window, so the progress maximum grows with their number: 400
    // items and 3 windows give 400 x 3 x 0.95 = 1140.
    g_qtd_itens = static_cast<int32_t>(std::nearbyint(static_cast<Extended>(g_qtd_itens) * janelas * 0.95L));
    DefineMaximoProgresso(g_qtd_itens);
    qtdCriterios = ContaFiltrosAtivos();
    estado.ind_nros_dias = 0;
  }

  // The widest window read first, once: the narrower ones are cut out of
  // it (they end on the same day).
  if (!acoes.empty() && !estado.lis_nros_dias.empty()) {
    // max_element is dereferenced at once, which needs the non-empty test above.
    const SmallInt maior = *std::max_element(estado.lis_nros_dias.begin(), estado.lis_nros_dias.end());
    const TDateTime inicio = SomaDiasUteis(static_cast<SmallInt>(-maior), QStringLiteral("N"), estado.dat_acao,
                                           g_dat_cot_maxima, g_dat_cot_minima);
    JanelasIndicadores janelas(false, estado.sql_mercado, static_cast<Word>(std::max<int>(maior, 0)), inicio,
                               estado.dat_acao);
  }

  // The engine once per distinct window: criteria that share a window share
  // its lines.
  for (size_t k = 0; k < estado.lis_nros_dias.size(); ++k) {
    estado.ind_nros_dias = static_cast<SmallInt>(k);
    const SmallInt janela = estado.lis_nros_dias[k];
    estado.dat_nro_cotacoes = SomaDiasUteis(static_cast<SmallInt>(-janela), QStringLiteral("N"), estado.dat_acao,
                                       g_dat_cot_maxima, g_dat_cot_minima);
    // Counting starts one business day after the window's first day, because a window of 5 spans 6
    // quote dates but only 5 days after its base.
    CarregaNroCotacoesAcoes(SomaDiasUteis(1, QStringLiteral("N"), estado.dat_nro_cotacoes, g_dat_cot_maxima,
                                          g_dat_cot_minima),
                            estado.dat_acao);
    // Business days without any quote make the window shorter than asked.
    const int efetiva = ObtemNroDiasCotacao(estado.sql_mercado, estado.dat_nro_cotacoes, estado.dat_acao) - 1;
    estado.lis_nros_dias_efetivos[k] = static_cast<SmallInt>(efetiva);
    // These totals restart with each window, while qtd_acoes runs on across them, so a stock
    // accepted in 3 windows counts 3 times there.
    g_vlr_soma_variacao = {};
    estado.qtd_alta = 0;
    estado.qtd_estavel = 0;
    estado.qtd_baixa = 0;
    // Without any quote date efetiva is -1, which would wrap to a huge count in the unsigned Word.
    const Word n = static_cast<Word>(std::max(efetiva, 0));
    {
      JanelasIndicadores janelas(acoes.empty(), estado.sql_mercado, n, estado.dat_nro_cotacoes, estado.dat_acao);
      LoteAcaoIndicador lote(false);
      for (const t_acacal &acao : acoes) {
        // Must come first: the engine works on the stock loaded in g_cotaco, and the ec tested
        // below is the one it leaves there.
        PreencheCotacoAcao(acao);
        ApuraIndicadoresAcao(estado.sql_mercado, n, estado.dat_nro_cotacoes, estado.dat_acao);
        if (VerAcaoEstavel(g_cotaco.ec, efetiva)) {
          // Filed under the requested window, not the effective one, because gravaSelecao looks
          // lines up by the criterion's own day count.
          lote.Inclui(janela);
          ++estado.qtd_acoes;
        }
        MostraProgressoCalculo(estado.qtd_acoes);
      }
      // Writes what the batch still holds; it has to precede the commit below.
      lote.Grava();
    }
    dtmTabelas->ibtransAcoes().CommitRetaining();
  }

  if (qtdCriterios > 0)
    AplicaCriteriosDestaque();

  // The day's previous highlights go first, even if nothing new is chosen; in that case the marker
  // is not written either.
  RemoveAcoesDestaqueData(estado.dat_acao);
  int destaques = 0;
  for (const t_ordcri &c : leCriteriosOrdenacao())
    destaques += gravaSelecao(estado, c);
  LimpaTAcaoIndicador();
  if (destaques > 0)
    IncluiContrAcaoDestaque(estado.dat_acao);
}
