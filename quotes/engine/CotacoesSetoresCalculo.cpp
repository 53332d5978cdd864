/*
 * Averages the indicators of the stocks quoted on one date into one grid line per sector.
 * ObtemQtdAcoesCalculoSetores goes first: it sets the dates and loads the quote counts that the
 * later steps rely on. CalculaIndicadoresSetores then reads the selected stocks, passes each
 * through the engine by way of the global g_cotaco, and hands the kept lines to MediasSetores.
 * Each resulting average goes back into g_cotaco, from which IncluiClidsCotacoesSetores appends
 * the grid row. CalculaTotaisSetores comes last, as it works on the counts and on
 * g_vlr_soma_variacao left by that run.
 */
#include "quotes/engine/CotacoesSetoresCalculo.h"

#include "core/base/DiasUteis.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Mensagem.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/engine/Indicadores.h"

#include <QHash>
#include <algorithm>
#include <vector>

using ComandosSql::acrescenta;

namespace {

// One shared text, so that IncluiAcaoIndicadorSetor can tell by comparison whether a query already
// holds this statement.
const QString &textoInsercao()
{
  static const QString texto = QStringLiteral(
      "insert into T_ACAO_INDICADOR\n"
      "  (COD_ACAO, NRO_DIAS_INDICES, DES_ACAO, COD_TIPO_ACAO, VARIACAO, VAR_NRO_DIAS, IND_LAT,\n"
      "   IFR, PV, NN, NP, SV, DFM, EC, VLR_FECHAMENTO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,\n"
      "   QTD_TITULOS, VLR_VOLUME, VARIACAO_ANT, QTD_CARTEIRAS, IDF_SETOR)\n"
      "  values (:CodAcao, :NroDiasIndices, :DesAcao, :CodTipoAcao, :Variacao, :VarNroDias, :IndLat,\n"
      "          :IFR, :PV, :NN, :NP, :SV, :DFM, :EC, :VlrFechamento, :VlrAbertura, :VlrMaximo, :VlrMinimo,\n"
      "          :QtdTitulos, :VlrVolume, :VariacaoAnt, :QtdCarteiras, :IdfSetor)");
  return texto;
}

// Everything after the columns of the stock selection but the ordering: the
// stocks quoted on the screen date, under `condicoes` (a sector's stocks)
// and the market and filter conditions, black-listed ones left out when the
// profile hides them. The count, the stock loop and a sector's stocks share
// it.
void acrescentaSelecaoAcoes(TQuery &q, const t_estado_setores &estado, const QStringList &condicoes = {})
{
  // The texts in `condicoes` may bring parameters of their own; the caller binds those, since
  // atribuiSelecaoAcoes knows only the date and the filter's values.
  AcrescentaCotacoesAcoes(q, condicoes + QStringList{QStringLiteral("a.DAT_ACAO = :DatAcao")}
                                 + CondicoesEscopo(estado.sql_mercado, estado.filtro.texto));
}

// The counterpart of acrescentaSelecaoAcoes: a query built with it needs this call before Open,
// with the same `estado`, because the filter's text and values belong together.
void atribuiSelecaoAcoes(TQuery &q, const t_estado_setores &estado)
{
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(estado.dat_acao);
  AtribuiFiltroAcoes(q, estado.filtro);
}

// The stable-stocks rule for a stock whose stability count is `ec`.
bool mantemAcaoEstavel(int ec, Word nroCotacoes)
{
  // "N" keeps every stock. "S" keeps only a stock with exactly N quotes, and only while
  // g_idc_acoes_estaveis is on: with N = 20, a count of 19 is dropped, but kept when the flag is
  // off. Any other setting keeps none.
  const QString regra = g_parame.idc_acao_estavel.toUpper();
  if (regra == QLatin1String("N"))
    return true;
  if (regra == QLatin1String("S"))
    return !g_idc_acoes_estaveis || ec == nroCotacoes;
  return false;
}

// Between stocks of the count: the progress box is painted, user input waits.
void mantemCaixaPintada()
{
  // The box may not exist, in which case only the pending paint is processed.
  if (frmMensGauge)
    frmMensGauge->show();
  ProcessaPintura();
}

// One stock of the selection, as the loop fills g_cotaco from it: the stock
// engine's row with the stock's sector (no portfolio count here).
struct t_linha_acao : t_acacal {
  // 0 stands for a stock without a sector.
  int32_t idf_setor = 0;
};

}  // namespace

bool ObtemQtdAcoesCalculoSetores(t_estado_setores &estado, const QString &modo)
{
  const Word n = estado.nro_cotacoes;
  // The start lies N business days back and the count range begins one business day later, so that
  // it spans N days with the screen date included. With N = 5, a Friday and no holidays, the start
  // is the Friday before and the range runs from Monday to Friday; a stock quoted on each of those
  // days counts 5.
  estado.dat_nro_cotacoes = SomaDiasUteis(-static_cast<SmallInt>(n), QStringLiteral("N"), estado.dat_acao,
                                          g_dat_cot_maxima, g_dat_cot_minima);
  g_dat_acao_ini = SomaDiasUteis(1, QStringLiteral("N"), estado.dat_nro_cotacoes, g_dat_cot_maxima,
                                 g_dat_cot_minima);
  // Comes before the counts are loaded: when it reads the windows ahead, it also derives the
  // counts of this same range from those rows and stores them with GuardaNroCotacoesAcoes.
  AntecipaJanelasIndicadores(estado.sql_mercado, estado.dat_nro_cotacoes, estado.dat_acao, g_dat_acao_ini);
  CarregaNroCotacoesAcoes(g_dat_acao_ini, estado.dat_acao);

  // Under the stable-stocks rule the answer depends on the loaded quote counts, which the
  // selection's SQL does not test, so the stocks are fetched and compared one by one. Otherwise a
  // single count(*) is enough.
  if (g_parame.idc_acao_estavel.toUpper() == QLatin1String("S") && g_idc_acoes_estaveis) {
    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
    acrescenta(q, {"select a.COD_ACAO"});
    acrescentaSelecaoAcoes(q, estado);
    atribuiSelecaoAcoes(q, estado);
    q.Open();
    const bool pinta = modo == QLatin1String("G");
    g_qtd_itens = 0;
    for (; !q.Eof(); q.Next()) {
      if (ObtemNroCotacoesAcao(q.Fields(0).AsString().trimmed()) == n)
        ++g_qtd_itens;
      if (pinta)
        mantemCaixaPintada();
    }
    q.Close();
  } else {
    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
    acrescenta(q, {"select count(*)"});
    acrescentaSelecaoAcoes(q, estado);
    atribuiSelecaoAcoes(q, estado);
    g_qtd_itens = static_cast<int32_t>(Conta(q));
  }
  return g_qtd_itens > 0;
}

void CalculaIndicadoresSetores(t_estado_setores &estado)
{
  const Word n = estado.nro_cotacoes;
  dtmTabelas->clidsCotacoesSetores().EmptyDataSet();
  estado.qtd_setores = 0;

  LimpaTAcaoIndicador();
  // Rebuilt before the selection below is written and bound, since both its text and its
  // parameters come from here. ObtemAcoesSetor later reuses the same filter.
  estado.filtro = GeraFiltroAcoes(g_parame.cod_mercado);

  // The stock list is read whole before the loop.
  std::vector<t_linha_acao> acoes;
  std::vector<t_setor> setores;  // the sectors of those stocks, as the register names them
  {
    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
    acrescenta(q, {"select a.COD_ACAO,"});
    AcrescentaColunasAcao(q);
    acrescenta(q, {"       b.IDF_SETOR,"});
    // The sector's description comes along: the averages need no statement
    // of their own.
    acrescenta(q, {"       (select c.DES_SETOR from SETOR c where c.IDF_SETOR = b.IDF_SETOR) as DES_SETOR"});
    acrescentaSelecaoAcoes(q, estado);
    // This order carries through to linhas_acoes, as the loop below keeps the sequence.
    acrescenta(q, {"  order by a.COD_ACAO"});
    atribuiSelecaoAcoes(q, estado);
    q.Open();
    for (; !q.Eof(); q.Next()) {
      t_linha_acao l;
      l.cod_acao = q.Fields(0).AsString().trimmed();
      l.des_acao = q.Fields(1).AsString();
      l.cod_tipo_acao = q.Fields(2).AsString();
      // Field numbers follow the select: 0 to 2 are the code, description and type, the quote
      // columns start at 3, and the sector and its description are 9 and 10. A change in the
      // columns of AcrescentaColunasAcao moves the last two.
      LePregao(q, 3, l);
      l.idf_setor = static_cast<int32_t>(q.Fields(9).AsInteger());  // 0 when null
      // A sector of the register, each once.
      if (!q.Fields(10).IsNull()
          && std::none_of(setores.cbegin(), setores.cend(), [&](const t_setor &t) { return t.idf_setor == l.idf_setor; }))
        setores.push_back({l.idf_setor, q.Fields(10).AsString()});
      // A stock without a registered sector is kept here too: it goes through the engine and the
      // progress count, and only MediasSetores leaves it out.
      acoes.push_back(std::move(l));
    }
    q.Close();
  }

  estado.dat_nro_cotacoes = SomaDiasUteis(-static_cast<SmallInt>(n), QStringLiteral("N"), estado.dat_acao,
                                          g_dat_cot_maxima, g_dat_cot_minima);

  // The lines kept stay in memory for the averages: the work table, which
  // nothing reads after this run, is only emptied, as the stock run leaves it.
  estado.linhas_acoes.clear();
  estado.linhas_acoes.reserve(acoes.size());
  {
    JanelasIndicadores janelas(acoes.empty(), estado.sql_mercado, n, estado.dat_nro_cotacoes, estado.dat_acao);
    for (const t_linha_acao &l : acoes) {
      // Starts from a blank record so that nothing of the previous stock remains. The code and the
      // closing price must be filled in before the engine runs, because it reads both from
      // g_cotaco.
      g_cotaco = gt_cotaco();
      g_cotaco.cod_acao = l.cod_acao;
      g_cotaco.des_acao = l.des_acao;
      g_cotaco.cod_tipo_acao = l.cod_tipo_acao;
      g_cotaco.vlr_fechamento = l.vlr_fechamento;
      g_cotaco.vlr_abertura = l.vlr_abertura;
      g_cotaco.vlr_maximo = l.vlr_maximo;
      g_cotaco.vlr_minimo = l.vlr_minimo;
      g_cotaco.vlr_volume = l.vlr_volume;
      g_cotaco.qtd_titulos = l.qtd_titulos;
      g_cotaco.idf_setor = l.idf_setor;
      // Writes the indicators back into g_cotaco. The engine uses the windows of an open run only
      // if the condition, N and both dates equal the run's; with any difference it reads this
      // stock's quotes by a statement of its own.
      ApuraIndicadoresAcao(estado.sql_mercado, n, estado.dat_nro_cotacoes, estado.dat_acao);
      if (mantemAcaoEstavel(g_cotaco.ec, n)) {
        estado.linhas_acoes.push_back(g_cotaco);
        ++estado.qtd_setores;
      }
      // Called for dropped stocks as well, with the number kept so far, which is the figure
      // g_qtd_itens was counted for.
      MostraProgressoCalculo(estado.qtd_setores);
    }
  }
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().CommitRetaining();

  // The engine's additions to the sum during the stock loop are discarded.
  g_vlr_soma_variacao = Currency();
  // From here qtd_setores counts sectors instead of stocks, so it restarts along with the three
  // groups.
  estado.qtd_alta = 0;
  estado.qtd_estavel = 0;
  estado.qtd_baixa = 0;
  estado.qtd_setores = 0;
  for (const t_media_setor &m : MediasSetores(estado.linhas_acoes, setores)) {
    // The grid row is taken from g_cotaco, so the whole average is copied there and the sector's
    // names are put over the stock fields before IncluiClidsCotacoesSetores is called.
    g_cotaco = m.media;
    // The sector's abbreviation, as ObtemSiglaSetor makes it from this very
    // description, without a statement per sector.
    g_cotaco.cod_acao = AbreviaDescricao(m.des_setor.trimmed());
    g_cotaco.des_acao = m.des_setor;
    g_vlr_soma_variacao += g_cotaco.variacao_ult;
    // The test is on the average already cut to four decimals: changes of 0.0001 and 0.0000
    // average to 0 and the sector counts as stable. Sectors at 1.5, 0 and -0.2 give one up, one
    // stable, one down and a sum of 1.3.
    if (g_cotaco.variacao_ult > Currency())
      ++estado.qtd_alta;
    else if (g_cotaco.variacao_ult == Currency())
      ++estado.qtd_estavel;
    else
      ++estado.qtd_baixa;
    ++estado.qtd_setores;
    IncluiClidsCotacoesSetores();
  }
}

// Works in two passes: the lines are summed per sector as raw integers, so no rounding builds up,
// and each sum is divided once at the end. Changes of 1, 2 and 2 are 50000 in raw units; over 3
// lines that gives 16666, or 1.6666. It touches no global.
std::vector<t_media_setor> MediasSetores(const std::vector<gt_cotaco> &linhas, const std::vector<t_setor> &setores)
{
  // Sums wider than the columns: a sector's quotient always fits them.
  __extension__ typedef __int128 t_soma;
  struct Soma {
    int64_t quantidade = 0;
    t_soma variacao = 0, var_nro_dias = 0, ind_lat = 0, ifr = 0, pv = 0, nn = 0, np = 0, sv = 0, dfm = 0,
             ec = 0, fechamento = 0, abertura = 0, maximo = 0, minimo = 0, titulos = 0, volume = 0,
             variacao_ant = 0;
  };
  // Every listed sector gets a zero entry first, so the line loop only looks up and never inserts,
  // and a line whose sector is not listed is skipped.
  QHash<int32_t, Soma> somas;
  for (const t_setor &s : setores)
    somas.insert(s.idf_setor, Soma());
  for (const gt_cotaco &l : linhas) {
    const auto it = somas.find(l.idf_setor);
    if (it == somas.end())
      continue;
    Soma &s = *it;
    ++s.quantidade;
    s.variacao += l.variacao_ult.raw();
    s.var_nro_dias += l.var_nro_dias.raw();
    // IND_LAT is a floating value, so it is turned into fixed point here to be summed as an
    // integer like the others.
    s.ind_lat += Currency::fromDouble(l.ind_lat).raw();
    s.ifr += l.ifr.raw();
    s.pv += l.pv.raw();
    s.nn += l.nn;
    s.np += l.np;
    s.sv += l.sv;
    s.dfm += l.dfm.raw();
    s.ec += l.ec;
    s.fechamento += l.vlr_fechamento.raw();
    s.abertura += l.vlr_abertura.raw();
    s.maximo += l.vlr_maximo.raw();
    s.minimo += l.vlr_minimo.raw();
    s.titulos += l.qtd_titulos;
    s.volume += l.vlr_volume.raw();
    s.variacao_ant += l.variacao_ant.raw();
  }

  std::vector<t_media_setor> medias;
  for (const t_setor &setor : setores) {
    // The test on `quantidade` below also guards the division: a sector with no kept stock gets no
    // line rather than a divisor of zero.
    const Soma &s = somas[setor.idf_setor];
    // A sector listed twice in `setores` gets one line.
    if (s.quantidade == 0
        || std::any_of(medias.cbegin(), medias.cend(),
                       [&](const t_media_setor &m) { return m.idf_setor == setor.idf_setor; }))
      continue;
    // C++ division cuts toward zero, as the database's does.
    const auto inteira = [&](t_soma soma) { return static_cast<int64_t>(soma / s.quantidade); };
    const auto moeda = [&](t_soma soma) { return Currency::fromRaw(inteira(soma)); };
    t_media_setor m;
    m.idf_setor = setor.idf_setor;
    m.des_setor = setor.des_setor;
    gt_cotaco &c = m.media;
    c.idf_setor = setor.idf_setor;
    c.variacao_ult = moeda(s.variacao);
    c.var_nro_dias = moeda(s.var_nro_dias);
    c.ind_lat = moeda(s.ind_lat).toLongDouble();
    c.ifr = moeda(s.ifr);
    c.pv = moeda(s.pv);
    // Whole-number averages lose their fraction: 1 and 2 give 1, -1 and -2 give -1. An average
    // lies between the sector's smallest and largest value, so the narrower type holds it.
    c.nn = static_cast<SmallInt>(inteira(s.nn));
    c.np = static_cast<SmallInt>(inteira(s.np));
    c.sv = static_cast<SmallInt>(inteira(s.sv));
    c.dfm = moeda(s.dfm);
    c.ec = static_cast<SmallInt>(inteira(s.ec));
    c.vlr_fechamento = moeda(s.fechamento);
    c.vlr_abertura = moeda(s.abertura);
    c.vlr_maximo = moeda(s.maximo);
    c.vlr_minimo = moeda(s.minimo);
    c.qtd_titulos = inteira(s.titulos);
    c.vlr_volume = moeda(s.volume);
    c.variacao_ant = moeda(s.variacao_ant);
    medias.push_back(std::move(m));
  }
  // QString's `<` compares character codes, not the language's alphabet, so an accented capital
  // comes after Z. Each id occurs once in `medias`, so the id settles every tie.
  std::stable_sort(medias.begin(), medias.end(), [](const t_media_setor &a, const t_media_setor &b) {
    return a.des_setor != b.des_setor ? a.des_setor < b.des_setor : a.idf_setor < b.idf_setor;
  });
  return medias;
}

void IncluiAcaoIndicadorSetor(TQuery &q, Word nroCotacoes)
{
  // The text is replaced only when it differs, because a new text needs a new preparation. Calls
  // in a row on the same query therefore prepare once and then only bind and execute.
  if (q.SqlText() != textoInsercao()) {
    q.SqlClear();
    q.SqlAdd(textoInsercao());
  }
  if (!q.Prepared())
    q.Prepare();
  q.ParamByName(QStringLiteral("NroDiasIndices")).AsInteger(nroCotacoes);
  AtribuiLinhaIndicadores(q, g_cotaco, 0);
  q.ParamByName(QStringLiteral("IdfSetor")).AsInteger(g_cotaco.idf_setor);
  q.ExecSQL();
}

void IncluiClidsCotacoesSetores()
{
  // Values are placed by column name, not position, so the table's column order may change. A name
  // the table lacks is skipped, and a column not named below stays a null QVariant.
  TTabelaMemoria &t = dtmTabelas->clidsCotacoesSetores();
  QVector<QVariant> valores(t.Campos().size());
  const auto poe = [&](const char *campo, QVariant valor) {
    const int i = t.IndiceCampo(QLatin1String(campo));
    if (i >= 0)
      valores[i] = std::move(valor);
  };
  const auto moeda = [](Currency c) { return QVariant::fromValue(c); };
  const gt_cotaco &c = g_cotaco;
  poe("COD_ACAO", c.cod_acao.trimmed());
  poe("DES_ACAO", c.des_acao.trimmed());
  poe("VARIACAO", moeda(c.variacao_ult));
  poe("VAR_NRO_DIAS", moeda(c.var_nro_dias));
  poe("IND_LAT", moeda(Currency::fromDouble(c.ind_lat)));
  poe("IFR", moeda(c.ifr));
  poe("PV", moeda(c.pv));
  poe("NN", static_cast<qint64>(c.nn));
  poe("NP", static_cast<qint64>(c.np));
  poe("SV", static_cast<qint64>(c.sv));
  poe("DFM", moeda(c.dfm));
  poe("EC", static_cast<qint64>(c.ec));
  poe("VLR_FECHAMENTO", moeda(c.vlr_fechamento));
  poe("VLR_ABERTURA", moeda(c.vlr_abertura));
  poe("VLR_MAXIMO", moeda(c.vlr_maximo));
  poe("VLR_MINIMO", moeda(c.vlr_minimo));
  poe("QTD_TITULOS", static_cast<qint64>(c.qtd_titulos));
  poe("VLR_VOLUME", moeda(c.vlr_volume));
  poe("VARIACAO_ANT", moeda(c.variacao_ant));
  t.Append(valores);
}

std::vector<t_acao> ObtemAcoesSetor(const t_estado_setores &estado, int32_t idf_setor)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC1")};
  acrescenta(q, {"select distinct a.COD_ACAO,",
                 "                b.DES_ACAO,",
                 "                b.COD_TIPO_ACAO"});
  // The sector joins the usual selection as one more condition. The stable-stocks rule is not
  // applied here, so the list can hold stocks that the sector's averages left out.
  acrescentaSelecaoAcoes(q, estado, {QStringLiteral("b.IDF_SETOR = :IdfSetor")});
  acrescenta(q, {"  order by a.COD_ACAO"});
  q.ParamByName(QStringLiteral("IdfSetor")).AsInteger(idf_setor);
  atribuiSelecaoAcoes(q, estado);
  q.Open();
  std::vector<t_acao> acoes;
  for (; !q.Eof(); q.Next())
    acoes.push_back({q.Fields(0).AsString().trimmed(), q.Fields(1).AsString().trimmed(),
                     q.Fields(2).AsString().trimmed()});
  q.Close();
  return acoes;
}

// The sector count is the divisor, so every sector weighs the same: a sum of 1.3 over 3 sectors
// gives 0.43. With one sector up, one stable and one down, the percentages are 33, 33 and 34.
void CalculaTotaisSetores(t_estado_setores &estado) { ApuraTotais(estado, estado.qtd_setores); }
