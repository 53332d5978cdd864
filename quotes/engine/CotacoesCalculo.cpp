/*
 * Computes the indicator lines of the stocks a tab lists and fills the in-memory grid table with
 * them. ExecutaCalculoIndicadoresAcoes drives a run: a count sizes the progress bar, the stock
 * list is read or taken over from the count, each stock passes through the global g_cotaco, and
 * the totals come last. The highlights tab instead fills the grid from a cache keyed by market,
 * day, user and profile. Since g_cotaco, g_qtd_itens and g_vlr_soma_variacao are globals that
 * successive steps share, the order of the calls matters.
 */
#include "quotes/engine/CotacoesCalculo.h"

#include "core/base/DiasUteis.h"
#include "core/data/AlteracoesCotacoes.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Tabelas.h"
#include "core/session/ParametrosUsuario.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "quotes/engine/Indicadores.h"
#include "quotes/engine/SelecaoDestaques.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <optional>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

constexpr TColor g_cor_preta = 0x000000;
constexpr TColor g_cor_verde = 0x008000;
constexpr TColor g_cor_vermelha = 0x0000FF;

const QLocale &localeBrasil()
{
  static const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
  return ptBr;
}

// Steps back by passing a negative count, with n widened to int before the sign changes because
// Word is unsigned: n = 20 asks SomaDiasUteis for -20.
TDateTime diasUteisAntes(Word n, TDateTime data)
{
  return SomaDiasUteis(static_cast<SmallInt>(-static_cast<int>(n)), QStringLiteral("N"), data,
                       g_dat_cot_maxima, g_dat_cot_minima);
}

// The parameter when the statement names it; a tab's statement names only
// some of them.
TParametro *parametro(TQuery &q, const QString &nome)
{
  for (const QString &n : q.ParamNames())
    if (n.compare(nome, Qt::CaseInsensitive) == 0)
      return &q.ParamByName(nome);
  return nullptr;
}

// A statement that runs row after row keeps its preparation: the text is
// written only when the query holds another one.
void defineComando(TQuery &q, const QString &texto)
{
  if (q.SqlText() == texto)
    return;
  q.SqlClear();
  q.SqlAdd(texto);
}

void atribuiChaveDestaque(TQuery &q, TDateTime dat_acao)
{
  q.ParamByName(QStringLiteral("CodMercado")).AsInteger(g_parame.cod_mercado);
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(dat_acao);
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.ParamByName(QStringLiteral("IdfPerfil")).AsInteger(g_idf_perfil);
}

// Names the same four parameters that atribuiChaveDestaque binds; a part added to the key belongs
// in both, and in the two inserts that write it.
const QString g_condicao_chave_destaque = QStringLiteral(
    " where COD_MERCADO = :CodMercado\n"
    "   and DAT_ACAO = :DatAcao\n"
    "   and IDF_USUARIO = :IdfUsuario\n"
    "   and IDF_PERFIL = :IdfPerfil");

// A statement over the rows of the key of that day: its start, the key's
// condition and the key's values.
void comandoChaveDestaque(TQuery &q, const char *inicio, TDateTime dat_acao)
{
  acrescenta(q, {inicio});
  q.SqlAdd(g_condicao_chave_destaque);
  atribuiChaveDestaque(q, dat_acao);
}

// ------------------------------------------------------------ stock query

// What a tab's stock statement selects: the progress count, the codes (for
// the stable-stocks count) or the rows of the computation.
enum class Selecao { Contagem, Codigos, Linhas };

// Serves two questions: whether the stable-stocks count applies to a tab, and whether a count or
// code statement carries the filter there.
bool regraEstavelNaAba(int aba)
{
  return aba == AbaTodas || aba == AbaDestaques || aba == AbaSetores;
}

// The count sizes the progress bar only: tabs 1 and 3 count without the
// filter and the black list, and tab 3 may then list fewer.
bool filtroNaSelecao(Selecao selecao, int aba)
{
  // The rows of the computation take the filter and the black list on each tab but
  // AbaMinhaCarteira, whose list depends on the user's stocks, the day and the market alone.
  if (selecao == Selecao::Linhas)
    return aba != AbaMinhaCarteira;
  return regraEstavelNaAba(aba);
}

// Builds the statement in three parts: the select list from selecao, the extra tables and joins
// from the tab, then the scope. Values are bound after the text is complete, since which
// parameters exist depends on it, and an optional one is bound only if this tab's text names it.
void montaSelecaoAcoes(TQuery &q, const t_estado_cotacoes &estado, Selecao selecao)
{
  const int aba = estado.nro_aba;
  q.SqlClear();
  switch (selecao) {
  case Selecao::Contagem:
    acrescenta(q, {"select count (distinct a.COD_ACAO)"});
    break;
  case Selecao::Codigos:
    acrescenta(q, {"select distinct a.COD_ACAO"});
    break;
  case Selecao::Linhas:
    acrescenta(q, {"select distinct a.COD_ACAO,"});
    AcrescentaColunasAcao(q);
    // Counts the stock's entries in active recommended portfolios of the chosen month. As a
    // subselect it adds one column without multiplying the stock's row, which a join to the same
    // tables would do.
    acrescenta(q, {"       (select count(*)",
                   "          from ACAO_CART_RECOM e, CARTEIRA_RECOMENDADA f",
                   "         where e.IDF_CART_RECOM = f.IDF_CART_RECOM",
                   "           and e.IDF_USUARIO = f.IDF_USUARIO",
                   "           and e.COD_MERCADO = f.COD_MERCADO",
                   "           and b.COD_ACAO = e.COD_ACAO",
                   "           and f.IDC_ATIVA = 'S'",
                   "           and extract (year from e.DAT_CART_RECOM) = :AnoCart",
                   "           and extract (month from e.DAT_CART_RECOM) = :MesCart",
                   "           and e.IDF_USUARIO = :IdfUsuario",
                   "           and e.COD_MERCADO = :CodMercado) as QTD_CARTEIRAS"});
    break;
  }

  QString outrasTabelas;
  QStringList condicoes{QStringLiteral("a.DAT_ACAO = :DatAcao")};
  switch (aba) {
  case AbaMinhaCarteira:
    outrasTabelas = QStringLiteral("ACAO_USUARIO c");
    condicoes << QStringLiteral("b.COD_ACAO = c.COD_ACAO") << QStringLiteral("c.IDF_USUARIO = :IdfUsuario")
              << QStringLiteral("c.IDF_PERFIL = :IdfPerfil");
    break;
  case AbaCarteiras:
    outrasTabelas = QStringLiteral("ACAO_CART_RECOM c, CARTEIRA_RECOMENDADA d");
    condicoes << QStringLiteral("b.COD_ACAO = c.COD_ACAO") << QStringLiteral("c.IDF_CART_RECOM = d.IDF_CART_RECOM")
              << QStringLiteral("c.IDF_USUARIO = d.IDF_USUARIO") << QStringLiteral("c.COD_MERCADO = d.COD_MERCADO")
              << QStringLiteral("extract (year from c.DAT_CART_RECOM) = :AnoCart")
              << QStringLiteral("extract (month from c.DAT_CART_RECOM) = :MesCart")
              << QStringLiteral("d.IDC_ATIVA = :IdcAtiva") << QStringLiteral("d.IDF_USUARIO = :IdfUsuario")
              << QStringLiteral("d.COD_MERCADO = :CodMercado");
    break;
  case AbaSetores:
    outrasTabelas = QStringLiteral("SETOR c");
    condicoes << QStringLiteral("b.IDF_SETOR = c.IDF_SETOR") << QStringLiteral("c.DES_SETOR = :DesSetor");
    break;
  default:
    break;
  }
  // The market and black-list conditions are fragments the program builds
  // from the market index and the user's id; the filter carries its values
  // as parameters.
  const bool filtro = filtroNaSelecao(selecao, aba);
  if (filtro)
    condicoes << CondicoesEscopo(estado.sql_mercado, estado.filtro.texto);
  else
    condicoes << estado.sql_mercado;
  AcrescentaCotacoesAcoes(q, condicoes, outrasTabelas);
  if (selecao != Selecao::Contagem)
    acrescenta(q, {" order by a.COD_ACAO"});

  q.ParamByName(QStringLiteral("DatAcao")).AsDate(estado.dat_acao);
  if (TParametro *p = parametro(q, QStringLiteral("IdfUsuario")))
    p->AsInteger(g_idf_usuario);
  if (TParametro *p = parametro(q, QStringLiteral("IdfPerfil")))
    p->AsInteger(g_idf_perfil);
  if (TParametro *p = parametro(q, QStringLiteral("CodMercado")))
    p->AsInteger(g_parame.cod_mercado);
  if (TParametro *p = parametro(q, QStringLiteral("AnoCart")))
    p->AsInteger(g_mes_ano_cart_recom[1]);
  if (TParametro *p = parametro(q, QStringLiteral("MesCart")))
    p->AsInteger(g_mes_ano_cart_recom[0]);
  if (TParametro *p = parametro(q, QStringLiteral("IdcAtiva")))
    p->AsString(QStringLiteral("S"));
  if (TParametro *p = parametro(q, QStringLiteral("DesSetor")))
    p->AsString(estado.des_setor);
  if (filtro)
    AtribuiFiltroAcoes(q, estado.filtro);
}

// Paints what is pending, the open box with it.
void mantemPintura(QWidget *caixa)
{
  if (caixa)
    caixa->show();
  ProcessaPintura();
}

// The sign of the raw fixed-point value decides, without rounding to the two decimals shown, so a
// change of 0.0001 already counts as a rise.
void contaVariacao(t_estado_cotacoes &estado, Currency variacao)
{
  if (variacao.raw() > 0)
    ++estado.qtd_alta;
  else if (variacao.raw() == 0)
    ++estado.qtd_estavel;
  else
    ++estado.qtd_baixa;
}

// Resets the global sum together with the three counters, since they are gathered over the same
// stocks; qtd_acoes is left to the callers.
void zeraTotaisCalculo(t_estado_cotacoes &estado)
{
  g_vlr_soma_variacao = {};
  estado.qtd_alta = 0;
  estado.qtd_estavel = 0;
  estado.qtd_baixa = 0;
}

// Step 9 on tab 2: the cache of the key back into the grid table. Replayed
// from an earlier visit it moves the progress bar row by row.
void leCacheDestaques(t_estado_cotacoes &estado, bool jaCalculados)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
  q.SqlAdd(QStringLiteral("select ") + ColunasLinhaIndicadores(QString()) + QStringLiteral(", COD_COLUNA"));
  acrescenta(q, {"  from ACAO_DESTAQUE"});
  q.SqlAdd(g_condicao_chave_destaque);
  acrescenta(q, {" order by COD_ACAO"});
  atribuiChaveDestaque(q, estado.dat_acao);
  q.Open();
  // Read whole, so that the count sizes the bar without a statement of its own.
  std::vector<gt_cotaco> linhas;
  for (; !q.Eof(); q.Next()) {
    PreencheCotacoLinha(q);
    // PreencheCotacoLinha resets the whole global line, so the column code must be set after it
    // and before the copy is stored.
    g_cotaco.cod_coluna = q.FieldByName(QStringLiteral("COD_COLUNA")).AsString().trimmed();
    linhas.push_back(g_cotaco);
  }
  q.Close();

  if (jaCalculados) {
    g_qtd_itens = static_cast<int32_t>(linhas.size());
    DefineMaximoProgresso(g_qtd_itens);
  }
  zeraTotaisCalculo(estado);
  estado.qtd_acoes = 0;
  for (const gt_cotaco &linha : linhas) {
    g_cotaco = linha;
    g_vlr_soma_variacao += g_cotaco.variacao_ult;
    contaVariacao(estado, g_cotaco.variacao_ult);
    ++estado.qtd_acoes;
    IncluiClidsCotacoes();
    if (jaCalculados) {
      MostraProgressoCalculo(estado.qtd_acoes);
      QThread::msleep(1);
    } else {
      mantemPintura(frmMensGauge);
    }
  }
}

// The end of a statement over CRITERIO_DESTAQUE a: the active criteria of
// the user's profile in the current market, in the order they were entered.
void acrescentaCriteriosAtivos(TQuery &q)
{
  // The text starts with "and" and ends with the order, so the caller must already have written a
  // where clause and can add no condition afterwards. The parameters are bound here too.
  acrescenta(q, {"   and a.IDF_USUARIO = :IdfUsuario",
                 "   and a.IDF_PERFIL = :IdfPerfil",
                 "   and a.COD_MERCADO = :CodMercado",
                 "   and a.IDC_ATIVO = 'S'",
                 " order by a.IDF_CRITERIO"});
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.ParamByName(QStringLiteral("IdfPerfil")).AsInteger(g_idf_perfil);
  q.ParamByName(QStringLiteral("CodMercado")).AsInteger(g_parame.cod_mercado);
}

// The first active window of each indicator's criteria (by COD_INDICADOR),
// the first criterion entered counting first.
QHash<QString, SmallInt> janelasPorIndicador()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  acrescenta(q, {"select b.COD_INDICADOR, a.NRO_DIAS_COTACOES",
                 "  from CRITERIO_DESTAQUE a, INDICADOR b",
                 " where a.IDF_INDICADOR = b.IDF_INDICADOR",
                 "   and a.NRO_DIAS_COTACOES is not null"});
  acrescentaCriteriosAtivos(q);
  q.Open();
  QHash<QString, SmallInt> janelas;
  for (; !q.Eof(); q.Next()) {
    const QString codigo = q.Fields(0).AsString().trimmed();
    // The rows come in the order of IDF_CRITERIO, so keeping the first one seen keeps the earliest
    // criterion: with windows 20 and then 10 for one indicator, 20 stays.
    if (!janelas.contains(codigo))
      janelas.insert(codigo, static_cast<SmallInt>(q.Fields(1).AsInteger()));
  }
  q.Close();
  return janelas;
}

// Fills the nine titles of grid columns 4 to 12. Off the highlights tab each shows the run's
// window, so 20 quotes give "Var%(20)". On it, the first eight show the window of their own
// criterion when there is one; otherwise, and for the ninth, the indicator code such as "EC(N)"
// stands as it is.
void montaTitulosColunas(t_estado_cotacoes &estado)
{
  struct Titulo {
    const char *indicador;
    const char *prefixo;
  };
  static const Titulo titulos[9] = {
      {"VAR%(N)", "Var%("}, {"IL(N)", "IL("}, {"IFR%(N)", "IFR%("}, {"PV%(N)", "PV%("},
      {"NN(N)", "NN("},     {"NP(N)", "NP("}, {"SV(N)", "SV("},     {"DFM(N)", "DFM("},
      {"EC(N)", "EC("}};
  const bool destaques = estado.nro_aba == AbaDestaques;
  // One statement for the eight windows the highlight titles show.
  const QHash<QString, SmallInt> janelas = destaques ? janelasPorIndicador() : QHash<QString, SmallInt>();
  for (int k = 0; k < 9; ++k) {
    const int coluna = 4 + k;
    const QString indicador = QString::fromLatin1(titulos[k].indicador);
    QString texto;
    if (!destaques)
      texto = QString::fromLatin1(titulos[k].prefixo) + QString::number(estado.nro_cotacoes) + QLatin1Char(')');
    else if (k < 8 && janelas.contains(indicador))
      texto = QString::fromLatin1(titulos[k].prefixo) + QString::number(janelas.value(indicador))
              + QLatin1Char(')');
    else
      texto = indicador;
    const Word largura = static_cast<Word>(g_nro_base_largura + g_lar_colunas_cotacoes[coluna]);
    texto = CentralizaTexto(texto, largura);
    if (coluna == 5)
      texto = QStringLiteral("  ") + texto;
    estado.des_titulos_colunas[static_cast<size_t>(k)] = texto;
  }
}

// "#,##0.00" of a value already held with two decimals.
QString formataDuasCasas(Currency valor)
{
  // raw() counts ten-thousandths, so after rounding to two places a division by 100 gives cents:
  // 1234.5 is raw 12345000, then 123450 cents, shown as "1.234,50".
  const int64_t centavos = valor.rounded(2).raw() / 100;
  const int64_t absoluto = centavos < 0 ? -centavos : centavos;
  // The sign is taken from the cents and written apart, because the whole part of -0.50 is 0 and
  // would lose it: -50 cents give "-0,50".
  return (centavos < 0 ? QStringLiteral("-") : QString())
         + localeBrasil().toString(static_cast<qlonglong>(absoluto / 100)) + QLatin1Char(',')
         + QStringLiteral("%1").arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

QString formataQtdPercentual(int32_t qtd, SmallInt percentual)
{
  return localeBrasil().toString(qtd) + QStringLiteral(" (") + QString::number(percentual)
         + QStringLiteral("%)");
}

// The work table's insert, written once for every line of a computation.
const QString &textoInsercaoIndicador()
{
  static const QString texto = QStringLiteral(
      "insert into T_ACAO_INDICADOR\n"
      "  (COD_ACAO, NRO_DIAS_INDICES, DES_ACAO, COD_TIPO_ACAO, VARIACAO, VAR_NRO_DIAS, IND_LAT,\n"
      "   IFR, PV, NN, NP, SV, DFM, EC, VLR_FECHAMENTO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,\n"
      "   QTD_TITULOS, VLR_VOLUME, VARIACAO_ANT, QTD_CARTEIRAS)\n"
      "  values (:CodAcao, :NroDiasIndices, :DesAcao, :CodTipoAcao, :Variacao, :VarNroDias, :IndLat,\n"
      "          :IFR, :PV, :NN, :NP, :SV, :DFM, :EC, :VlrFechamento, :VlrAbertura, :VlrMaximo,\n"
      "          :VlrMinimo, :QtdTitulos, :VlrVolume, :VariacaoAnt, :QtdCarteiras)");
  return texto;
}

// The cache's and the work table's inserts bind the stock's line alike; the
// stock screen's lines carry their portfolio count.
void atribuiLinhaCotaco(TQuery &q) { AtribuiLinhaIndicadores(q, g_cotaco, g_cotaco.qtd_carteiras); }

}  // namespace

// ------------------------------------------------------------------- runs

struct t_lista_contada {
  QString texto;          // the statement
  QVariantList valores;   // its values
  quint64 geracao = 0;    // the quotes' generation it was read in
  QElapsedTimer lida;     // since it was read
  std::vector<t_acacal> acoes;
};

namespace {

// Reads by position, so it depends on the order montaSelecaoAcoes writes for Selecao::Linhas:
// code, description and type at 0 to 2, six trading values at 3 to 8 through LePregao, and the
// portfolio count at 9. A column added in AcrescentaColunasAcao would shift these numbers.
std::vector<t_acacal> leAcoesCalculo(TQuery &q)
{
  q.Open();
  std::vector<t_acacal> acoes;
  for (; !q.Eof(); q.Next()) {
    t_acacal a;
    a.cod_acao = q.Fields(0).AsString().trimmed();
    a.des_acao = q.Fields(1).AsString().trimmed();
    a.cod_tipo_acao = q.Fields(2).AsString().trimmed();
    LePregao(q, 3, a);
    a.qtd_carteiras = static_cast<SmallInt>(q.Fields(9).AsInteger());
    acoes.push_back(std::move(a));
  }
  q.Close();
  return acoes;
}

// How long a list the count read stays the run's: the screens run the two
// one after the other; a list left by a run that never came is not taken.
constexpr qint64 kValidadeListaContadaMs = 2000;

// The list the count read, when it is the one the run would read now: the
// same statement with the same values, no quote written since, just read.
std::vector<t_acacal> tomaListaContada(t_estado_cotacoes &estado)
{
  // The list is moved out of the state first, so it serves one run at most, even when it turns out
  // not to match.
  const std::shared_ptr<const t_lista_contada> lista = std::move(estado.lista_contada);
  estado.lista_contada.reset();
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
  montaSelecaoAcoes(q, estado, Selecao::Linhas);
  if (lista && lista->geracao == TAlteracoesCotacoes::GeracaoCotacoes()
      && lista->lida.elapsed() <= kValidadeListaContadaMs && lista->texto == q.SqlText()
      && lista->valores == q.ValoresParametros())
    return lista->acoes;
  return leAcoesCalculo(q);
}

}  // namespace

void ExecutaCalculoIndicadoresAcoes(t_estado_cotacoes &estado, const std::function<void()> &apresenta)
{
  // The progress box of the run, closed however the run ends.
  TGuardaCalculo caixa(QStringLiteral("Aguarde. Calculando os indicadores..."));
  AtualizaNroDiasIndices(g_nro_cotacoes);
  // The count comes first because it leaves g_qtd_itens, the bar's maximum, and may leave the
  // stock list that AtualizaIndicadoresAcoes takes over.
  ObtemQtdAcoesCalculo(estado, QStringLiteral("G"));
  DefineMaximoProgresso(g_qtd_itens);
  AtualizaIndicadoresAcoes(estado);
  if (apresenta)
    apresenta();
}

// Leaves the number of stocks in g_qtd_itens in one of three ways: counting the codes that pass
// the stable-stocks rule, reading the whole list for the run to take over, or a plain count
// statement. modo matters only to the first way, where it chooses the box to paint: "G" the
// progress box, "N" the message box, and that only when cod_mercado is 4.
void ObtemQtdAcoesCalculo(t_estado_cotacoes &estado, const QString &modo)
{
  const int aba = estado.nro_aba;
  estado.dat_nro_cotacoes = diasUteisAntes(estado.nro_cotacoes, estado.dat_acao);
  // The count starts one business day after the base date, so the base day itself stays out. With
  // 3 quotes asked on a Friday and no holidays, the base is Tuesday and the count runs from
  // Wednesday to Friday, which is three days.
  const TDateTime inicioContagem =
      SomaDiasUteis(1, QStringLiteral("N"), estado.dat_nro_cotacoes, g_dat_cot_maxima, g_dat_cot_minima);
  // The run that follows reads these windows (the highlights read their own).
  if (aba != AbaDestaques)
    AntecipaJanelasIndicadores(estado.sql_mercado, estado.dat_nro_cotacoes, estado.dat_acao, inicioContagem);
  CarregaNroCotacoesAcoes(inicioContagem, estado.dat_acao);

  if (g_parame.idc_acao_estavel.toUpper() == QLatin1String("S") && g_idc_acoes_estaveis
      && regraEstavelNaAba(aba)) {
    const bool opcoes = g_parame.cod_mercado == 4;
    const bool pintaCaixa = modo == QLatin1String("G");
    const bool pintaVerificacao = modo == QLatin1String("N") && opcoes;
    // The wait box of the options market's stable-stocks count.
    std::optional<TGuardaMensagem> verificacao;
    if (pintaVerificacao)
      verificacao.emplace(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Verificando os registros..."));
    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
    montaSelecaoAcoes(q, estado, Selecao::Codigos);
    q.Open();
    g_qtd_itens = 0;
    for (; !q.Eof(); q.Next()) {
      // Only a stock with exactly as many quotes in the window as asked is counted: of 20 asked,
      // one with 19 is left out.
      if (ObtemNroCotacoesAcao(q.Fields(0).AsString().trimmed()) == estado.nro_cotacoes)
        ++g_qtd_itens;
      if (pintaCaixa)
        mantemPintura(frmMensGauge);
      else if (pintaVerificacao)
        mantemPintura(frmMensagem);
    }
    q.Close();
    return;
  }
  estado.lista_contada.reset();
  // The count is the size of the list the run reads next: read it now, and
  // the run takes it instead of a second statement over the same rows. The
  // portfolios tab's count also counts what its filter and black list leave
  // out, and the highlights read their own list: those keep the count.
  if (aba != AbaDestaques && aba != AbaCarteiras) {
    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
    montaSelecaoAcoes(q, estado, Selecao::Linhas);
    auto lista = std::make_shared<t_lista_contada>();
    lista->texto = q.SqlText();
    lista->valores = q.ValoresParametros();
    // The generation is taken before the rows are read, so a quote written during the read makes
    // the list stale instead of letting it pass for current.
    lista->geracao = TAlteracoesCotacoes::GeracaoCotacoes();
    lista->acoes = leAcoesCalculo(q);
    lista->lida.start();
    g_qtd_itens = static_cast<int32_t>(lista->acoes.size());
    estado.lista_contada = std::move(lista);
    return;
  }
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  montaSelecaoAcoes(q, estado, Selecao::Contagem);
  g_qtd_itens = static_cast<int32_t>(Conta(q));
}

// Runs the steps around the computation in order: the pairs that miss a criterion, the titles, the
// lines, then the totals, which need the counters CalculaIndicadoresAcoes leaves. The counted list
// is dropped afterwards because a cache replay returns without taking it.
void AtualizaIndicadoresAcoes(t_estado_cotacoes &estado)
{
  if (estado.nro_aba == AbaMinhaCarteira)
    ObtemAcoesForaCriterio(estado);
  else
    g_qtd_forcri = 0;
  montaTitulosColunas(estado);
  CalculaIndicadoresAcoes(estado);
  estado.lista_contada.reset();
  ApuraTotaisCotacoes(estado);
  // Only a run that listed stocks makes its window the current one; an empty run leaves
  // g_nro_cotacoes as it was.
  if (estado.qtd_acoes > 0) {
    estado.dat_nro_cotacoes = diasUteisAntes(estado.nro_cotacoes, estado.dat_acao);
    g_nro_cotacoes = estado.nro_cotacoes;
  }
}

// Takes one of three ways. Highlights whose key is already marked as computed are replayed from
// the cache; highlights not yet marked go through CalculaDestaques and are then read back from the
// cache; the other tabs compute stock by stock straight into the grid table.
void CalculaIndicadoresAcoes(t_estado_cotacoes &estado)
{
  const int aba = estado.nro_aba;
  const bool destaques = aba == AbaDestaques;
  if (destaques) {
    estado.idc_calcula_destaques = VerContrAcaoDestaque(estado.dat_acao);
    if (estado.idc_calcula_destaques)
      estado.ind_nros_dias = -1;
  }
  // The grid table is emptied ahead of all three ways, since IncluiClidsCotacoes only appends and
  // old lines would stay.
  dtmTabelas->clidsCotacoes().EmptyDataSet();
  if (destaques && !estado.idc_calcula_destaques) {
    leCacheDestaques(estado, true);
    return;
  }

  estado.qtd_acoes = 0;
  LimpaTAcaoIndicador();
  // One statement for the run's stock list (the count's, when it read it);
  // the highlight windows reuse it.
  const std::vector<t_acacal> acoes = tomaListaContada(estado);
  zeraTotaisCalculo(estado);
  if (destaques) {
    CalculaDestaques(estado, acoes);
    leCacheDestaques(estado, false);
    return;
  }

  const Word n = estado.nro_cotacoes;
  estado.dat_nro_cotacoes = diasUteisAntes(n, estado.dat_acao);
  // AbaDestaques, though regraEstavelNaAba accepts it, has already returned by now, so only the
  // two other tabs apply the rule here.
  const bool regraEstavel = aba == AbaTodas || aba == AbaSetores;
  {
    JanelasIndicadores janelas(acoes.empty(), estado.sql_mercado, n, estado.dat_nro_cotacoes, estado.dat_acao);
    for (const t_acacal &acao : acoes) {
      // The order is fixed: PreencheCotacoAcao resets the global line, so calling it after the
      // indicators were computed would wipe them.
      PreencheCotacoAcao(acao);
      // A stock left out must not weigh in the average.
      const Currency somaAnterior = g_vlr_soma_variacao;
      ApuraIndicadoresAcao(estado.sql_mercado, n, estado.dat_nro_cotacoes, estado.dat_acao);
      if (!regraEstavel || VerAcaoEstavel(g_cotaco.ec, n)) {
        contaVariacao(estado, g_cotaco.variacao_ult);
        ++estado.qtd_acoes;
        IncluiClidsCotacoes();
      } else {
        g_vlr_soma_variacao = somaAnterior;
      }
      // The position counts the stocks accepted, so one left out does not move the bar; under the
      // stable-stocks rule the maximum counts only the stocks with a full window too.
      MostraProgressoCalculo(estado.qtd_acoes);
    }
  }
  dtmTabelas->ibtransAcoes().CommitRetaining();
}

// Appends the global line g_cotaco to the grid table. The arrays of names and values run in
// parallel and must keep the same order; the static assertion compares only their lengths, so two
// swapped entries would still build and land under the wrong fields.
void IncluiClidsCotacoes()
{
  // The grid table's fields in the order filled below; their positions are
  // found once per table, not once per row.
  static const char *const nomes[] = {
      "COD_ACAO",       "DES_ACAO",     "VARIACAO",   "VAR_NRO_DIAS", "IND_LAT",     "IFR",
      "PV",             "NN",           "NP",         "SV",           "DFM",         "EC",
      "VLR_FECHAMENTO", "VLR_ABERTURA", "VLR_MAXIMO", "VLR_MINIMO",   "QTD_TITULOS", "VLR_VOLUME",
      "VARIACAO_ANT",   "COD_COLUNA"};
  static const TTabelaMemoria *tabelaIndexada = nullptr;
  static qsizetype camposIndexados = -1;
  static std::array<int, std::size(nomes)> posicoes{};
  TTabelaMemoria &t = dtmTabelas->clidsCotacoes();
  // The first call looks the positions up because the stored table is null; later calls do so
  // again only when the table object or its number of fields differs.
  if (tabelaIndexada != &t || camposIndexados != t.Campos().size()) {
    for (size_t i = 0; i < std::size(nomes); ++i)
      posicoes[i] = t.IndiceCampo(QLatin1String(nomes[i]));
    tabelaIndexada = &t;
    camposIndexados = t.Campos().size();
  }

  // A stock described as "ABC" of type "ON" in 3 portfolios shows as "ABC ON (3)"; a count of 0
  // adds no brackets.
  QString descricao = g_cotaco.des_acao.trimmed() + QLatin1Char(' ') + g_cotaco.cod_tipo_acao.trimmed();
  if (g_cotaco.qtd_carteiras > 0)
    descricao += QStringLiteral(" (") + QString::number(g_cotaco.qtd_carteiras) + QLatin1Char(')');
  const auto moeda = [](Currency c) { return QVariant::fromValue(c); };
  const QVariant valores[] = {
      g_cotaco.cod_acao.trimmed(),
      descricao,
      moeda(g_cotaco.variacao_ult),
      moeda(g_cotaco.var_nro_dias),
      moeda(Currency::fromDouble(g_cotaco.ind_lat)),
      moeda(g_cotaco.ifr),
      moeda(g_cotaco.pv),
      static_cast<int>(g_cotaco.nn),
      static_cast<int>(g_cotaco.np),
      static_cast<int>(g_cotaco.sv),
      moeda(g_cotaco.dfm),
      static_cast<int>(g_cotaco.ec),
      moeda(g_cotaco.vlr_fechamento),
      moeda(g_cotaco.vlr_abertura),
      moeda(g_cotaco.vlr_maximo),
      moeda(g_cotaco.vlr_minimo),
      static_cast<qlonglong>(g_cotaco.qtd_titulos),
      moeda(g_cotaco.vlr_volume),
      moeda(g_cotaco.variacao_ant),
      g_cotaco.cod_coluna,
  };
  static_assert(std::size(valores) == std::size(nomes));
  QVector<QVariant> linha(t.Campos().size());
  // A name with a negative position has no field in this table, so its value is skipped instead of
  // being written outside the row.
  for (size_t i = 0; i < std::size(nomes); ++i)
    if (posicoes[i] >= 0)
      linha[posicoes[i]] = valores[i];
  t.Append(linha);
}

// Gathers pairs of stock and grid column for the user's own stocks that miss an active criterion.
// The criteria are read into memory first, and each then runs one statement with its condition
// negated; a stock that misses two criteria gives two pairs.
void ObtemAcoesForaCriterio(const t_estado_cotacoes &estado)
{
  g_forcri.clear();
  g_qtd_forcri = 0;

  struct Criterio {
    Byte cod_coluna = 0;
    QString cod_campo;
    QString cod_operador;
    Currency vlr_criterio;
  };
  std::vector<Criterio> criterios;
  {
    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
    q.SqlAdd(QStringLiteral("select b.COD_COLUNA, b.COD_CAMPO, a.COD_OPERADOR, ")
             + ColunaDecimalTexto(QStringLiteral("a."), QStringLiteral("VLR_CRITERIO")));
    acrescenta(q, {"  from CRITERIO_DESTAQUE a, INDICADOR b",
                   " where a.IDF_INDICADOR = b.IDF_INDICADOR",
                   "   and a.COD_OPERADOR is not null",
                   "   and a.VLR_CRITERIO is not null"});
    acrescentaCriteriosAtivos(q);
    q.Open();
    for (; !q.Eof(); q.Next()) {
      Criterio c;
      c.cod_coluna = static_cast<Byte>(q.Fields(0).AsInteger());
      c.cod_campo = q.Fields(1).AsString().trimmed();
      c.cod_operador = q.Fields(2).AsString().trimmed();
      c.vlr_criterio = q.Fields(3).AsCurrency();
      // Column and operator become statement text: only known ones do.
      if (VerCampoCriterio(c.cod_campo) && VerOperadorCriterio(c.cod_operador))
        criterios.push_back(c);
    }
    q.Close();
  }

  // One statement per criterion; the count and the fill of a two-pass
  // reading come out of the same rows.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC1")};
  for (const Criterio &c : criterios) {
    escreve(q, {"select distinct a.COD_ACAO"});
    AcrescentaCotacoesAcoes(q,
                            {QStringLiteral("b.COD_ACAO = c.COD_ACAO"), QStringLiteral("a.DAT_ACAO = :DatAcao"),
                             QStringLiteral("c.IDF_USUARIO = :IdfUsuario"), QStringLiteral("c.IDF_PERFIL = :IdfPerfil"),
                             estado.sql_mercado},
                            QStringLiteral("ACAO_USUARIO c"));
    // For VLR_FECHAMENTO and ">" the text reads "and not (a.VLR_FECHAMENTO > :VlrCriterio1)". A
    // row whose column is null satisfies neither the condition nor its negation in SQL, so it is
    // not listed.
    q.SqlAdd(QStringLiteral("   and not (a.") + c.cod_campo + QLatin1Char(' ') + c.cod_operador
             + QStringLiteral(" :VlrCriterio1)"));
    acrescenta(q, {" order by a.COD_ACAO"});
    q.ParamByName(QStringLiteral("DatAcao")).AsDate(estado.dat_acao);
    q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
    q.ParamByName(QStringLiteral("IdfPerfil")).AsInteger(g_idf_perfil);
    q.ParamByName(QStringLiteral("VlrCriterio1")).AsCurrency(c.vlr_criterio);
    q.Open();
    // The count is a byte: the pairs beyond 255 are left out.
    for (; !q.Eof() && g_forcri.size() < 255; q.Next())
      g_forcri.push_back({q.Fields(0).AsString().trimmed(), c.cod_coluna});
    q.Close();
  }
  g_qtd_forcri = static_cast<Byte>(g_forcri.size());
}

// Each call runs the statement of janelasPorIndicador anew, and nro_dias keeps the caller's value
// when the indicator has no active window.
bool ObtemNroDiasCriterio(const QString &cod_indicador, SmallInt &nro_dias)
{
  const QHash<QString, SmallInt> janelas = janelasPorIndicador();
  const auto it = janelas.constFind(cod_indicador);
  if (it == janelas.cend())
    return false;
  nro_dias = *it;
  return true;
}

void ApuraTotaisCotacoes(t_estado_cotacoes &estado) { ApuraTotais(estado, estado.qtd_acoes); }

// Turns totals already in the state into display texts and a colour, so ApuraTotaisCotacoes must
// have run before. Without stocks it gives fixed zero texts in black and does not look at the
// average or the percentages.
t_totcot ObtemTotaisCotacoes(const t_estado_cotacoes &estado)
{
  t_totcot t;
  if (estado.qtd_acoes <= 0) {
    t.des_var_media = QStringLiteral("0,00%");
    t.cor_var_media = g_cor_preta;
    t.des_qtd_alta = t.des_qtd_estavel = t.des_qtd_baixa = QStringLiteral("0 (0%)");
    return t;
  }
  t.des_var_media = formataDuasCasas(estado.vlr_var_media) + QLatin1Char('%');
  t.cor_var_media = estado.vlr_var_media.isZero() ? g_cor_preta
                    : estado.vlr_var_media.raw() > 0 ? g_cor_verde
                                                : g_cor_vermelha;
  t.des_qtd_alta = formataQtdPercentual(estado.qtd_alta, estado.per_alta);
  t.des_qtd_estavel = formataQtdPercentual(estado.qtd_estavel, estado.per_estavel);
  t.des_qtd_baixa = formataQtdPercentual(estado.qtd_baixa, estado.per_baixa);
  return t;
}

QString ObtemDicaDatNroCotacoes(const t_estado_cotacoes &estado)
{
  return QStringLiteral("Data correspondente a ") + QString::number(estado.nro_cotacoes)
         + QStringLiteral(" cotações atrás");
}

// ------------------------------------------------------ work table, cache

void IncluiAcaoIndicador(const t_estado_cotacoes &estado)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  defineComando(q, textoInsercaoIndicador());
  // A negative index stands for no window chosen and counts as the first; an index beyond the list
  // stores 0 instead of reading past its end.
  const size_t k = estado.ind_nros_dias < 0 ? 0 : static_cast<size_t>(estado.ind_nros_dias);
  q.ParamByName(QStringLiteral("NroDiasIndices")).AsInteger(k < estado.lis_nros_dias.size() ? estado.lis_nros_dias[k] : 0);
  atribuiLinhaCotaco(q);
  q.ExecSQL();
}

namespace {

// The work table's columns as a batch binds them: name and type of the
// value's cast (a union takes its column types from them).
struct ColunaLote {
  const char *nome;
  const char *tipo;
};
// The order is a contract with LoteAcaoIndicador::Inclui, which pushes the values in the same
// sequence. IDF_SETOR must stay last, because colunasLote leaves it out by shortening the count by
// one.
constexpr ColunaLote g_colunas_lote[] = {
    {"COD_ACAO", "varchar(12)"},       {"NRO_DIAS_INDICES", "integer"}, {"DES_ACAO", "varchar(12)"},
    {"COD_TIPO_ACAO", "varchar(3)"},   {"VARIACAO", "numeric(18,4)"},   {"VAR_NRO_DIAS", "numeric(18,4)"},
    {"IND_LAT", "numeric(18,4)"},      {"IFR", "numeric(18,4)"},        {"PV", "numeric(18,4)"},
    {"NN", "integer"},                 {"NP", "integer"},               {"SV", "integer"},
    {"DFM", "numeric(18,4)"},          {"EC", "integer"},               {"VLR_FECHAMENTO", "numeric(18,4)"},
    {"VLR_ABERTURA", "numeric(18,4)"}, {"VLR_MAXIMO", "numeric(18,4)"}, {"VLR_MINIMO", "numeric(18,4)"},
    {"QTD_TITULOS", "bigint"},         {"VLR_VOLUME", "numeric(18,4)"}, {"VARIACAO_ANT", "numeric(18,4)"},
    {"QTD_CARTEIRAS", "smallint"},     {"IDF_SETOR", "integer"}};

size_t colunasLote(bool setor) { return std::size(g_colunas_lote) - (setor ? 0 : 1); }

// Joins one select of casts per row with "union all", so that many rows go in by a single insert.
// The parameters are named by row and column, L0C0 for the first value and L1C2 for the third
// value of the second row, and appear in that sequence, which grava relies on when it binds by
// position.
QString textoLote(bool setor, int linhas)
{
  const size_t colunas = colunasLote(setor);
  QString texto = QStringLiteral("insert into T_ACAO_INDICADOR\n  (");
  for (size_t c = 0; c < colunas; ++c)
    texto += (c ? QStringLiteral(", ") : QString()) + QLatin1String(g_colunas_lote[c].nome);
  texto += QLatin1Char(')');
  for (int l = 0; l < linhas; ++l) {
    texto += l ? QStringLiteral("\n  union all select ") : QStringLiteral("\n  select ");
    for (size_t c = 0; c < colunas; ++c)
      texto += (c ? QStringLiteral(", ") : QString())
               + QStringLiteral("cast(:L%1C%2 as %3)").arg(l).arg(c).arg(QLatin1String(g_colunas_lote[c].tipo));
    texto += QStringLiteral(" from RDB$DATABASE");
  }
  return texto;
}

}  // namespace

LoteAcaoIndicador::LoteAcaoIndicador(bool setor) : m_setor(setor) {}

// The owner must call Grava after the last Inclui: destruction writes nothing, and up to
// LinhasPorComando - 1 rows may still be held.
LoteAcaoIndicador::~LoteAcaoIndicador() = default;

// Copies the global line into the batch, so g_cotaco may be refilled at once, and writes by itself
// when LinhasPorComando rows are held. A batch with the sector stores the portfolio count as 0.
void LoteAcaoIndicador::Inclui(int nroDiasIndices)
{
  const gt_cotaco &c = g_cotaco;
  const std::array<QVariant, QtdColunasLinhaIndicadores> valores =
      ValoresLinhaIndicadores(c, m_setor ? 0 : c.qtd_carteiras);
  // The batch's columns: the line's, the window second and the sector last.
  std::vector<QVariant> linha;
  linha.reserve(valores.size() + 2);
  linha.push_back(valores[0]);
  linha.push_back(QVariant(static_cast<qint64>(nroDiasIndices)));
  linha.insert(linha.end(), valores.begin() + 1, valores.end());
  if (m_setor)
    linha.push_back(QVariant(static_cast<qint64>(c.idf_setor)));
  m_linhas.push_back(std::move(linha));
  if (m_linhas.size() == static_cast<size_t>(LinhasPorComando))
    Grava();
}

// A full batch reuses the query kept in m_cheio, since its text is the same each time and need be
// built only once. A shorter remainder needs a text of its own length and gets a query for this
// call alone. An empty batch returns early, so a second call writes nothing.
void LoteAcaoIndicador::Grava()
{
  if (m_linhas.empty())
    return;
  const int linhas = static_cast<int>(m_linhas.size());
  if (linhas == LinhasPorComando) {
    if (!m_cheio) {
      m_cheio = std::make_unique<TQuery>(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryLoteAcaoIndicador"));
      m_cheio->SqlAdd(textoLote(m_setor, linhas));
    }
    grava(*m_cheio, linhas);
  } else {
    TQuery resto(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryLoteAcaoIndicadorResto"));
    resto.SqlAdd(textoLote(m_setor, linhas));
    grava(resto, linhas);
  }
}

// The parameter number is the row times the columns, plus the column: with 22 columns, the third
// value of the second row is 1 * 22 + 2 = 24. The rows are cleared only after the statement has
// run, so one that throws leaves them in the batch.
void LoteAcaoIndicador::grava(TQuery &q, int linhas)
{
  const size_t colunas = colunasLote(m_setor);
  for (int l = 0; l < linhas; ++l)
    for (size_t c = 0; c < colunas; ++c)
      q.Params(l * static_cast<int>(colunas) + static_cast<int>(c)).AsVariant(m_linhas[static_cast<size_t>(l)][c]);
  q.ExecSQL();
  m_linhas.clear();
}

// The table name becomes part of the statement, as a table cannot be a parameter, so it must be a
// name fixed by the program. The commit also ends whatever other work was pending in the same
// transaction.
void EsvaziaTabelaTrabalho(const QString &tabela)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  q.SqlAdd(QStringLiteral("delete from ") + tabela);
  q.ExecSQL();
  dtmTabelas->ibtransAcoes().Commit();
}

void LimpaTAcaoIndicador() { EsvaziaTabelaTrabalho(QStringLiteral("T_ACAO_INDICADOR")); }

// Returns true when the key has no control row, that is, when the highlights still have to be
// computed; the sense is the reverse of Existe.
bool VerContrAcaoDestaque(TDateTime dat_acao)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  comandoChaveDestaque(q, "select count(*) from CONTR_ACAO_DESTAQUE", dat_acao);
  return !Existe(q);
}

// Marks the key as computed: from then on VerContrAcaoDestaque answers false and
// CalculaIndicadoresAcoes replays the cache. It belongs after the cache rows are written, or an
// interrupted run would pass for a complete one.
void IncluiContrAcaoDestaque(TDateTime dat_acao)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  acrescenta(q, {"insert into CONTR_ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, IDF_USUARIO, IDF_PERFIL)",
                 "  values (:CodMercado, :DatAcao, :IdfUsuario, :IdfPerfil)"});
  atribuiChaveDestaque(q, dat_acao);
  q.ExecSQL();
  dtmTabelas->ibtransAcoes().Commit();
}

void RemoveAcoesDestaqueData(TDateTime dat_acao)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  comandoChaveDestaque(q, "delete from ACAO_DESTAQUE", dat_acao);
  q.ExecSQL();
  dtmTabelas->ibtransAcoes().Commit();
}

int ObtemQtdAcoesDestaque(TDateTime dat_acao)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  comandoChaveDestaque(q, "select count(*) from ACAO_DESTAQUE", dat_acao);
  return static_cast<int>(Conta(q));
}

void GravaAcaoDestaque(TDateTime dat_acao)
{
  TQuery atualiza{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  TQuery inclui{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  GravaAcaoDestaque(dat_acao, atualiza, inclui);
}

// One row per stock collects the column codes: a row holding "5" that receives "7" becomes "5-7".
// The insert runs only when the update touched no row, so a stock is not doubled within its key.
// Nothing is committed here, which leaves that to the caller, and both queries keep their text
// from one stock to the next.
void GravaAcaoDestaque(TDateTime dat_acao, TQuery &u, TQuery &q)
{
  // The stock's row of the key takes the new column after its old ones; the
  // update finds it or reports that there is none, in one statement.
  defineComando(u, QStringLiteral("update ACAO_DESTAQUE\n"
                                  "   set COD_COLUNA = trim (COD_COLUNA) || '-' || :CodColuna\n")
                       + g_condicao_chave_destaque + QStringLiteral("\n   and COD_ACAO = :CodAcao"));
  atribuiChaveDestaque(u, dat_acao);
  u.ParamByName(QStringLiteral("CodColuna")).AsString(g_cotaco.cod_coluna);
  u.ParamByName(QStringLiteral("CodAcao")).AsString(g_cotaco.cod_acao.trimmed());
  if (u.ExecSQL() > 0)
    return;

  defineComando(q, QStringLiteral(
      "insert into ACAO_DESTAQUE\n"
      "  (COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL, DES_ACAO, COD_TIPO_ACAO,\n"
      "   VARIACAO, VAR_NRO_DIAS, IND_LAT, IFR, PV, NN, NP, SV, DFM, EC, VLR_FECHAMENTO,\n"
      "   VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO, QTD_TITULOS, VLR_VOLUME, VARIACAO_ANT,\n"
      "   QTD_CARTEIRAS, COD_COLUNA)\n"
      "  values (:CodMercado, :DatAcao, :CodAcao, :IdfUsuario, :IdfPerfil, :DesAcao, :CodTipoAcao,\n"
      "          :Variacao, :VarNroDias, :IndLat, :IFR, :PV, :NN, :NP, :SV, :DFM, :EC, :VlrFechamento,\n"
      "          :VlrAbertura, :VlrMaximo, :VlrMinimo, :QtdTitulos, :VlrVolume, :VariacaoAnt,\n"
      "          :QtdCarteiras, :CodColuna)"));
  atribuiChaveDestaque(q, dat_acao);
  atribuiLinhaCotaco(q);
  q.ParamByName(QStringLiteral("CodColuna")).AsString(g_cotaco.cod_coluna);
  q.ExecSQL();
}

// --------------------------------------------------------------- shared

void AcrescentaColunasAcao(TQuery &q)
{
  // The last piece ends with a comma, so the caller must add one more column after these;
  // leAcoesCalculo and LePregao count on this order.
  acrescenta(q, {"       b.DES_ACAO,",
                 "       b.COD_TIPO_ACAO,"});
  // Decimals come as their exact text: the driver would otherwise look each
  // decimal column up in the catalogue on every reading.
  for (const char *preco : {"VLR_FECHAMENTO", "VLR_ABERTURA", "VLR_MAXIMO", "VLR_MINIMO"})
    q.SqlAdd(QStringLiteral("       ") + ColunaDecimalTexto(QStringLiteral("a."), QLatin1String(preco))
             + QLatin1Char(','));
  acrescenta(q, {"       a.QTD_TITULOS,"});
  q.SqlAdd(QStringLiteral("       ") + ColunaDecimalTexto(QStringLiteral("a."), QStringLiteral("VLR_VOLUME"))
           + QLatin1Char(','));
}


std::vector<t_acacal> ObtemAcoesCalculo(const t_estado_cotacoes &estado)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
  montaSelecaoAcoes(q, estado, Selecao::Linhas);
  return leAcoesCalculo(q);
}

// Expects six neighbouring fields from primeiro on, in the order AcrescentaColunasAcao writes
// them: close, open, high, low, traded quantity and volume. With primeiro = 3 the volume is read
// from field 8.
void LePregao(TQuery &q, int primeiro, gt_pregao &p)
{
  p.vlr_fechamento = q.Fields(primeiro).AsCurrency();
  p.vlr_abertura = q.Fields(primeiro + 1).AsCurrency();
  p.vlr_maximo = q.Fields(primeiro + 2).AsCurrency();
  p.vlr_minimo = q.Fields(primeiro + 3).AsCurrency();
  p.qtd_titulos = q.Fields(primeiro + 4).AsInt64();
  p.vlr_volume = q.Fields(primeiro + 5).AsCurrency();
}

void PreencheCotacoAcao(const t_acacal &acao)
{
  g_cotaco = gt_cotaco();
  g_cotaco.cod_acao = acao.cod_acao;
  g_cotaco.des_acao = acao.des_acao;
  g_cotaco.cod_tipo_acao = acao.cod_tipo_acao;
  // Assigns only the gt_pregao part that both types share, which carries the prices, quantity and
  // volume, and leaves the rest of the line alone.
  static_cast<gt_pregao &>(g_cotaco) = acao;
  g_cotaco.qtd_carteiras = acao.qtd_carteiras;
}

// Reads by column name, so the order of the select list does not matter, but each of these columns
// must be in it. COD_COLUNA and the sector are not read and stay at their defaults until a caller
// sets them.
void PreencheCotacoLinha(const TQuery &q)
{
  const auto campo = [&](const char *nome) { return q.FieldByName(QLatin1String(nome)); };
  g_cotaco = gt_cotaco();
  g_cotaco.cod_acao = campo("COD_ACAO").AsString().trimmed();
  g_cotaco.des_acao = campo("DES_ACAO").AsString().trimmed();
  g_cotaco.cod_tipo_acao = campo("COD_TIPO_ACAO").AsString().trimmed();
  g_cotaco.variacao_ult = campo("VARIACAO").AsCurrency();
  g_cotaco.var_nro_dias = campo("VAR_NRO_DIAS").AsCurrency();
  // ind_lat is a floating value in memory but passes through Currency when stored, so a line read
  // back carries it with four decimals at most.
  g_cotaco.ind_lat = campo("IND_LAT").AsCurrency().toLongDouble();
  g_cotaco.ifr = campo("IFR").AsCurrency();
  g_cotaco.pv = campo("PV").AsCurrency();
  g_cotaco.nn = static_cast<SmallInt>(campo("NN").AsInteger());
  g_cotaco.np = static_cast<SmallInt>(campo("NP").AsInteger());
  g_cotaco.sv = static_cast<SmallInt>(campo("SV").AsInteger());
  g_cotaco.dfm = campo("DFM").AsCurrency();
  g_cotaco.ec = static_cast<SmallInt>(campo("EC").AsInteger());
  g_cotaco.vlr_fechamento = campo("VLR_FECHAMENTO").AsCurrency();
  g_cotaco.vlr_abertura = campo("VLR_ABERTURA").AsCurrency();
  g_cotaco.vlr_maximo = campo("VLR_MAXIMO").AsCurrency();
  g_cotaco.vlr_minimo = campo("VLR_MINIMO").AsCurrency();
  g_cotaco.qtd_titulos = campo("QTD_TITULOS").AsInt64();
  g_cotaco.vlr_volume = campo("VLR_VOLUME").AsCurrency();
  g_cotaco.variacao_ant = campo("VARIACAO_ANT").AsCurrency();
  g_cotaco.qtd_carteiras = static_cast<SmallInt>(campo("QTD_CARTEIRAS").AsInteger());
}

namespace {

// The parameters of a line, in the order of ValoresLinhaIndicadores.
constexpr const char *g_parametros_linha[QtdColunasLinhaIndicadores] = {
    "CodAcao",       "DesAcao",     "CodTipoAcao", "Variacao",  "VarNroDias", "IndLat",     "IFR",
    "PV",            "NN",          "NP",          "SV",        "DFM",        "EC",         "VlrFechamento",
    "VlrAbertura",   "VlrMaximo",   "VlrMinimo",   "QtdTitulos", "VlrVolume", "VariacaoAnt", "QtdCarteiras"};

}  // namespace

// Money and text pass through a TParametro, so they take the same form as a value assigned to a
// parameter directly. The order must match g_parametros_linha and, with the window put in second
// place, g_colunas_lote; a change here means changing both.
std::array<QVariant, QtdColunasLinhaIndicadores> ValoresLinhaIndicadores(const gt_cotaco &c, SmallInt qtdCarteiras)
{
  TParametro p;
  const auto moeda = [&p](Currency v) {
    p.AsCurrency(v);
    return p.Valor();
  };
  const auto texto = [&p](const QString &v) {
    p.AsString(v);
    return p.Valor();
  };
  const auto inteiro = [](qint64 v) { return QVariant(v); };
  return {texto(c.cod_acao.trimmed()),
          texto(c.des_acao.trimmed()),
          texto(c.cod_tipo_acao.trimmed()),
          moeda(c.variacao_ult),
          moeda(c.var_nro_dias),
          moeda(Currency::fromDouble(c.ind_lat)),
          moeda(c.ifr),
          moeda(c.pv),
          inteiro(c.nn),
          inteiro(c.np),
          inteiro(c.sv),
          moeda(c.dfm),
          inteiro(c.ec),
          moeda(c.vlr_fechamento),
          moeda(c.vlr_abertura),
          moeda(c.vlr_maximo),
          moeda(c.vlr_minimo),
          inteiro(c.qtd_titulos),
          moeda(c.vlr_volume),
          moeda(c.variacao_ant),
          inteiro(qtdCarteiras)};
}

// Binds by name, so an insert may list its columns in another order, as the one for ACAO_DESTAQUE
// does; the statement must name all 21 parameters.
void AtribuiLinhaIndicadores(TQuery &q, const gt_cotaco &c, SmallInt qtdCarteiras)
{
  const std::array<QVariant, QtdColunasLinhaIndicadores> valores = ValoresLinhaIndicadores(c, qtdCarteiras);
  for (size_t k = 0; k < valores.size(); ++k)
    q.ParamByName(QLatin1String(g_parametros_linha[k])).AsVariant(valores[k]);
}

// For "a." and "VLR_MAXIMO" this gives "cast(a.VLR_MAXIMO as varchar(24)) as VLR_MAXIMO"; the
// alias lets FieldByName still find the column by its own name.
QString ColunaDecimalTexto(const QString &alias, const QString &coluna)
{
  return QStringLiteral("cast(%1%2 as varchar(24)) as %2").arg(alias, coluna);
}

// A leading # marks a decimal column to be read as text, and c + 1 cuts the mark off. With an
// empty alias "NN" stays "NN", while "#PV" becomes "cast(PV as varchar(24)) as PV".
QString ColunasLinhaIndicadores(const QString &alias)
{
  static const char *const colunas[] = {
      "COD_ACAO",       "DES_ACAO",     "COD_TIPO_ACAO", "#VARIACAO",   "#VAR_NRO_DIAS", "#IND_LAT",
      "#IFR",           "#PV",          "NN",            "NP",          "SV",            "#DFM",
      "EC",             "#VLR_FECHAMENTO", "#VLR_ABERTURA", "#VLR_MAXIMO", "#VLR_MINIMO", "QTD_TITULOS",
      "#VLR_VOLUME",    "#VARIACAO_ANT", "QTD_CARTEIRAS"};
  QStringList lista;
  for (const char *c : colunas)
    lista << (c[0] == '#' ? ColunaDecimalTexto(alias, QLatin1String(c + 1)) : alias + QLatin1String(c));
  return lista.join(QStringLiteral(", "));
}

// Rule "N" keeps each stock, "S" keeps one whose ec equals the window, or any stock while the
// global switch is off, and another letter keeps none. With "S", a window of 20 and the switch on,
// ec 20 stays and ec 19 goes.
bool VerAcaoEstavel(SmallInt ec, int nroCotacoes)
{
  const QString regra = g_parame.idc_acao_estavel.toUpper();
  if (regra == QLatin1String("N"))
    return true;
  if (regra == QLatin1String("S"))
    return ec == nroCotacoes || !g_idc_acoes_estaveis;
  return false;
}

// The comparison is exact, so "pv" is refused where "PV" passes. ObtemAcoesForaCriterio writes the
// name into its statement, and this list limits what can get there; a new column must be added
// here before a criterion can use it.
bool VerCampoCriterio(const QString &cod_campo)
{
  static const char *const campos[] = {
      "VARIACAO",       "VAR_NRO_DIAS", "IND_LAT",    "IFR",        "PV",          "NN",
      "NP",             "SV",           "DFM",        "EC",         "VLR_FECHAMENTO", "VLR_ABERTURA",
      "VLR_MAXIMO",     "VLR_MINIMO",   "QTD_TITULOS", "VLR_VOLUME"};
  return std::any_of(std::begin(campos), std::end(campos),
                     [&](const char *c) { return cod_campo == QLatin1String(c); });
}

// Only these six reach the statement; a criterion with "!=", for example, is dropped without an
// error.
bool VerOperadorCriterio(const QString &cod_operador)
{
  static const char *const operadores[] = {"=", "<>", ">", "<", ">=", "<="};
  return std::any_of(std::begin(operadores), std::end(operadores),
                     [&](const char *o) { return cod_operador == QLatin1String(o); });
}

void DefineMaximoProgresso(int maximo) { ProgressoMensGauge().inicia(maximo); }

void MostraProgressoCalculo(int posicao)
{
  ProgressoMensGauge().avanca(posicao);
  mantemPintura(frmMensGauge);
}

JanelasIndicadores::JanelasIndicadores(bool vazia, const QString &fragmento, Word n, TDateTime datIni,
                                       TDateTime datFim)
    : m_aberta(!vazia)
{
  if (m_aberta)
    AbreJanelasIndicadores(fragmento, n, datIni, datFim);
}

// Closes only what the constructor opened, also when an exception leaves the scope, so that
// opening and closing stay paired.
JanelasIndicadores::~JanelasIndicadores()
{
  if (m_aberta)
    FechaJanelasIndicadores();
}
