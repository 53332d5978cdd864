#pragma once
// The computation behind the stock indicators screen: which stocks each tab
// lists, the engine per stock, the stable-stocks rule, the totals, the work
// table T_ACAO_INDICADOR and the highlight cache.
//
// The screen keeps its inputs (date, N, market and filter conditions, tab,
// sector) in a t_estado_cotacoes it owns and passes to every run, and reads
// the results back from it and from dtmTabelas->clidsCotacoes(). It also keeps
// g_dat_cotacao equal to the state's date (the engine measures its streaks
// against that global date) and sets g_mes_ano_cart_recom and
// g_idc_acoes_estaveis when it is shown.

#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"

#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TQuery;

// The tabs of the screen, by index.
enum AbaCotacoes : int {
  AbaTodas = 0,
  AbaMinhaCarteira = 1,
  AbaDestaques = 2,
  AbaCarteiras = 3,
  AbaSetores = 4,
};

// The stock screen's state that the computation reads and writes; the screen
// keeps it between openings.
// The run's stock list as the count read it (ObtemQtdAcoesCalculo).
struct t_lista_contada;

struct t_estado_cotacoes {
  // Inputs, set by the screen.
  TDateTime dat_acao = 0;        // the screen's date: last day of the window
  Word nro_cotacoes = 0;         // N
  QString sql_mercado;           // market condition on ACAO b
  t_filaco filtro;               // stock filter on COTACAO a, with its values
  int nro_aba = AbaTodas;        // the tab shown (AbaCotacoes)
  QString des_setor;             // the sector chosen for AbaSetores

  // Results.
  TDateTime dat_nro_cotacoes = 0;  // first day of the window, N business days back
  int32_t qtd_acoes = 0;           // stocks listed (the progress position during a run)
  int32_t qtd_alta = 0;
  int32_t qtd_estavel = 0;
  int32_t qtd_baixa = 0;
  SmallInt per_alta = 0;
  SmallInt per_estavel = 0;
  SmallInt per_baixa = 0;
  Currency vlr_var_media;  // average last change of the listed stocks, two decimals

  // The highlights of the screen's market, date, user and profile are not in
  // the cache yet.
  bool idc_calcula_destaques = false;
  // The distinct windows of the highlight criteria (ascending), the number of
  // quote dates in each minus one, and the window being computed (-1 before).
  std::vector<SmallInt> lis_nros_dias;
  std::vector<SmallInt> lis_nros_dias_efetivos;
  SmallInt ind_nros_dias = -1;

  // Titles of grid columns 4 to 12 as the last AtualizaIndicadoresAcoes made
  // them, centred in their column widths.
  std::array<QString, 9> des_titulos_colunas;

  // The stock list the count read, for the run that follows at once: it
  // takes it instead of reading the same rows again (dropped by every run).
  std::shared_ptr<const t_lista_contada> lista_contada;
};

// Widths of the grid's visible columns 0 to 18 before g_nro_base_largura is
// added to each; the titles are centred in these plus the base.
inline constexpr std::array<Word, 19> g_lar_colunas_cotacoes = {
    35, 82, 145, 55, 60, 55, 60, 68, 45, 45, 45, 60, 45, 70, 70, 70, 70, 95, 114};

// --------------------------------------------------------------- the runs

// A complete run behind the progress box "Aguarde. Calculando os
// indicadores...": stores N as the user's window, counts, computes and shows
// the totals. `apresenta` runs before the box closes: the screen fills its
// grid, remembers its fields and writes its status text there.
void ExecutaCalculoIndicadoresAcoes(t_estado_cotacoes &estado, const std::function<void()> &apresenta = {});

// Sets the window start, loads the per-stock quote counts and puts in
// g_qtd_itens the number of stocks the current tab will compute. Mode "G"
// keeps the progress box painted while the stable-stocks rule counts stock by
// stock; mode "N" does so (with its own wait box) on the options market only.
void ObtemQtdAcoesCalculo(t_estado_cotacoes &estado, const QString &modo);

// Column titles, the computation and the totals (vlr_var_media and the
// percentages); with a stock listed also the window start and g_nro_cotacoes.
void AtualizaIndicadoresAcoes(t_estado_cotacoes &estado);

// Fills clidsCotacoes for the current tab (tab 2 through the highlight cache).
void CalculaIndicadoresAcoes(t_estado_cotacoes &estado);

// Appends g_cotaco as a row of clidsCotacoes.
void IncluiClidsCotacoes();

// Fills g_forcri and g_qtd_forcri with the own-list stocks quoted on the date
// that fail an active filter criterion, one entry per stock and criterion
// (at most 255; later ones are left out).
void ObtemAcoesForaCriterio(const t_estado_cotacoes &estado);

// An active criterion of the indicator (COD_INDICADOR, such as "VAR%(N)")
// with a window exists; its window then in `nro_dias`.
bool ObtemNroDiasCriterio(const QString &cod_indicador, SmallInt &nro_dias);

// The totals from the counts and g_vlr_soma_variacao: the average change
// ArredondaCasas(2, sum / listed) and the percentages (Round, halves to even;
// down takes the remainder). All zero with no stock listed.
void ApuraTotaisCotacoes(t_estado_cotacoes &estado);
// The same over `listados` lines of any tab (stocks or sectors).
template <class Estado>
void ApuraTotais(Estado &estado, int32_t listados)
{
  estado.vlr_var_media = Currency();
  estado.per_alta = 0;
  estado.per_estavel = 0;
  estado.per_baixa = 0;
  if (listados <= 0)
    return;
  estado.vlr_var_media = MediaDuasCasas(g_vlr_soma_variacao, listados);
  estado.per_alta = PercentualArredondado(estado.qtd_alta, listados);
  estado.per_estavel = PercentualArredondado(estado.qtd_estavel, listados);
  estado.per_baixa = static_cast<SmallInt>(100 - estado.per_alta - estado.per_estavel);
}

// The totals as the screen's labels show them.
struct t_totcot {
  QString des_var_media;   // "0,25%"
  TColor cor_var_media = 0;  // black at 0, green above, red below
  QString des_qtd_alta;    // "1 (50%)"
  QString des_qtd_estavel;
  QString des_qtd_baixa;
};
t_totcot ObtemTotaisCotacoes(const t_estado_cotacoes &estado);

// The hint of the window-start field.
QString ObtemDicaDatNroCotacoes(const t_estado_cotacoes &estado);

// ------------------------------------------------- work table and cache

// Inserts g_cotaco into T_ACAO_INDICADOR under the highlight window being
// computed (lis_nros_dias[ind_nros_dias]). The statement is prepared once
// and then only executed. No commit.
void IncluiAcaoIndicador(const t_estado_cotacoes &estado);
// Deletes every row of the work table `tabela` (T_ACAO_INDICADOR, the
// reports' T_REL_...) and commits.
void EsvaziaTabelaTrabalho(const QString &tabela);
// EsvaziaTabelaTrabalho of T_ACAO_INDICADOR.
void LimpaTAcaoIndicador();

// The work table's lines of a run, many per statement (one insert of a
// union of rows, every value a parameter), in the order they were added.
// Grava writes what is pending; lines not written when the object goes are
// dropped. No commit.
class TQuery;

class LoteAcaoIndicador {
public:
  // With `setor` the lines carry g_cotaco.idf_setor and no portfolio count.
  explicit LoteAcaoIndicador(bool setor);
  ~LoteAcaoIndicador();
  LoteAcaoIndicador(const LoteAcaoIndicador &) = delete;
  LoteAcaoIndicador &operator=(const LoteAcaoIndicador &) = delete;

  // Adds g_cotaco's line, computed over `nroDiasIndices` quotes.
  void Inclui(int nroDiasIndices);
  void Grava();

  static constexpr int LinhasPorComando = 64;

private:
  void grava(TQuery &q, int linhas);

  bool m_setor;
  std::vector<std::vector<QVariant>> m_linhas;
  std::unique_ptr<TQuery> m_cheio;  // a whole batch: prepared once
};

// The highlight cache of the current market, the screen's date `dat_acao`,
// user and profile.
bool VerContrAcaoDestaque(TDateTime dat_acao);  // true when the marker row is missing
void IncluiContrAcaoDestaque(TDateTime dat_acao);  // writes the marker and commits
void RemoveAcoesDestaqueData(TDateTime dat_acao);  // deletes the key's highlights and commits
int ObtemQtdAcoesDestaque(TDateTime dat_acao);
// Stores g_cotaco as a highlight, or appends "-" and its column code to the
// stock's existing highlight. No commit. A loop of rows passes its own two
// queries, made before the loop, so that each statement is prepared once.
void GravaAcaoDestaque(TDateTime dat_acao);
void GravaAcaoDestaque(TDateTime dat_acao, TQuery &atualiza, TQuery &inclui);

// ------------------------------------- shared with the highlight selection

// One row of a tab's stock query, as it fills g_cotaco.
struct t_acacal : gt_pregao {
  QString cod_acao;
  QString des_acao;
  QString cod_tipo_acao;
  SmallInt qtd_carteiras = 0;
};
// The quote of the day from six fields of `q` in gt_pregao's order, the
// first at `primeiro`.
void LePregao(TQuery &q, int primeiro, gt_pregao &p);

// The stock query's columns after "a.COD_ACAO,": b.DES_ACAO, b.COD_TIPO_ACAO,
// the four prices, a.QTD_TITULOS and a.VLR_VOLUME (the fields of t_acacal
// from the second on), a line each ending in a comma.
void AcrescentaColunasAcao(TQuery &q);
// The current tab's stock list, read with one statement in code order.
std::vector<t_acacal> ObtemAcoesCalculo(const t_estado_cotacoes &estado);
// g_cotaco := the stock's row, every indicator field emptied.
void PreencheCotacoAcao(const t_acacal &acao);
// g_cotaco := a line of T_ACAO_INDICADOR or ACAO_DESTAQUE.
void PreencheCotacoLinha(const TQuery &q);

// The line of `c` as the inserts of T_ACAO_INDICADOR and ACAO_DESTAQUE bind
// it, COD_ACAO to QTD_CARTEIRAS without the window (NRO_DIAS_INDICES): the
// texts trimmed, IND_LAT held with four decimals, the portfolio count
// `qtdCarteiras` (0 on a sector line).
inline constexpr size_t QtdColunasLinhaIndicadores = 21;
std::array<QVariant, QtdColunasLinhaIndicadores> ValoresLinhaIndicadores(const gt_cotaco &c, SmallInt qtdCarteiras);
// Binds those values to the statement's :CodAcao ... :QtdCarteiras.
void AtribuiLinhaIndicadores(TQuery &q, const gt_cotaco &c, SmallInt qtdCarteiras);

// Decimal columns read as their exact text ("cast(a.VLR_VOLUME as
// varchar(24)) as VLR_VOLUME"): the local driver would otherwise look each
// one's precision up in the catalogue, a statement per column and result set.
QString ColunaDecimalTexto(const QString &alias, const QString &coluna);
// The line columns of T_ACAO_INDICADOR and ACAO_DESTAQUE, COD_ACAO to
// QTD_CARTEIRAS, for PreencheCotacoLinha; `alias` with its dot, or empty.
QString ColunasLinhaIndicadores(const QString &alias);

// The stable-stocks rule for a line whose stability count is `ec`, computed
// over `nroCotacoes` quotes.
bool VerAcaoEstavel(SmallInt ec, int nroCotacoes);

// The indicator columns a criterion may name, and the six comparison
// operators: nothing else becomes statement text.
bool VerCampoCriterio(const QString &cod_campo);
bool VerOperadorCriterio(const QString &cod_operador);

// The progress box's maximum and position (nothing without a box), then the
// pending paint; user input waits until the run is over.
void DefineMaximoProgresso(int maximo);
void MostraProgressoCalculo(int posicao);

// The engine's windows of one run (every stock's quotes read with one
// statement), released however the run ends; a run without stocks reads
// nothing.
class JanelasIndicadores {
public:
  JanelasIndicadores(bool vazia, const QString &fragmento, Word n, TDateTime datIni, TDateTime datFim);
  ~JanelasIndicadores();
  JanelasIndicadores(const JanelasIndicadores &) = delete;
  JanelasIndicadores &operator=(const JanelasIndicadores &) = delete;

private:
  bool m_aberta;
};
