/*
 * Drives the parameters shared by five report dialogs: the report date, the number of quotes and
 * the date that number reaches back to, each held as text. The count and its start date are two
 * views of one window, so a change to either, or to the report date, recomputes the other through
 * business-day arithmetic. Validators exchange values with this class through globals: a field's
 * text is put in one, and on failure the text is read back from it. Mostra has to run first,
 * because it loads the oldest and newest quote dates that bound the arithmetic. VerificaEntrada
 * then repeats the checks before the report runs, and the stored choices are read from and written
 * to PARAM_RELATORIO by user and profile.
 */
#include "reports/common/ParamRelatorio.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/GlobalValidacao.h"
#include "core/data/Tabelas.h"
#include "core/session/ParametrosUsuario.h"
#include "core/widgets/Calendario.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"

#include <QRegularExpression>
#include <memory>
#include <optional>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

const QString N = QStringLiteral("N");

// The five dialogs, in the order of g_idc_nova_importacao's slots.
const std::array<t_membro_relatorio, 5> g_membros = {{
    {"TfrmRankingAcoes", "Ranking das Ações - ", 14,
     {"R01_NRO_COTACOES", "R01_INDICADOR", "R01_ACOES"}, {"R01NroCotacoes", "R01Indicador", "R01Acao"},
     0, 1, 1, 1, 0, true, nullptr, "Aguarde. Calculando os indicadores...", true},
    {"TfrmRankingSetores", "Ranking dos Setores - ", 15,
     {"R02_NRO_COTACOES", "R02_INDICADOR", "R02_SETORES"}, {"R02NroCotacoes", "R02Indicador", "R02Setores"},
     0, 1, 1, 1, 1, false, nullptr, "Aguarde. Calculando os indicadores...", true},
    {"TfrmAcoesAltaBaixa", "Ações em Alta e Baixa - ", 16,
     {"R03_NRO_COTACOES", nullptr, nullptr}, {"R03NroCotacoes", nullptr, nullptr},
     15, 1, 0, 0, 2, false, nullptr, "Aguarde. Selecionando as cotações...", false},
    {"TfrmVariacaoMedia", "Variação Média das Ações - ", 17,
     {"R04_NRO_COTACOES", nullptr, nullptr}, {"R04NroCotacoes", nullptr, nullptr},
     15, 1, 1, 1, 3, false, "Aguarde. Calculando as variações...", "Aguarde. Calculando as variações...", false},
    {"TfrmPontoEntrada", "Pontos de Entrada e Saída - ", 20,
     {"R05_NRO_COTACOES", "R05_VALORES", "R05_NRO_MIN_VEZES"}, {"R05NroCotacoes", "R05Valores", "R05NroMinVezes"},
     20, 2, 2, 2, 4, true, "Aguarde. Selecionando as cotações...", "Aguarde. Selecionando as cotações...", true},
}};

// The market whose dialogs show a wait box, for the members that have a text for it.
constexpr SmallInt MercadoOpcoes = 4;
// The market in which a single available quote is not enough for a report; see VerificaEntrada.
constexpr SmallInt MercadoTermo = 5;

// A field's text as a whole number, if it is one.
std::optional<int> inteiro(const QString &texto)
{
  // At most five digits, so the conversion below cannot overflow an int: "15" and " -3 " are
  // numbers, while "", "1.5" and "123456" are not.
  static const QRegularExpression padrao(QStringLiteral("^[-+]?[0-9]{1,5}$"));
  const QString t = texto.trimmed();
  if (!padrao.match(t).hasMatch())
    return std::nullopt;
  return t.toInt();
}

// Zero stands for "no date" throughout this class: empty or unreadable text gives it, and callers
// test for it.
TDateTime leData(const QString &texto)
{
  TDateTime d = 0;
  return TryStrToDate(texto.trimmed(), d) ? d : 0;
}

// A date field's text: empty for no date (an empty database), which the
// calendar's day 0 would otherwise show as 30/12/1899.
QString textoData(TDateTime d) { return d == 0 ? QString() : DateToStr(d); }

// Moves a date by business days, backwards when `dias` is negative. It passes on the global quote
// date bounds, so those must already be loaded for the current market.
TDateTime soma(int dias, TDateTime d)
{
  return SomaDiasUteis(static_cast<SmallInt>(dias), N, d, g_dat_cot_maxima, g_dat_cot_minima);
}

// The wait box of the options market, when the member has one.
std::unique_ptr<TGuardaMensagem> esperaOpcoes(const char *texto)
{
  // A null result means no box is wanted, so callers test the pointer before relying on a box
  // being there.
  if (!texto || g_parame.cod_mercado != MercadoOpcoes)
    return nullptr;
  return std::make_unique<TGuardaMensagem>(TGuardaMensagem::Caixa::Mensagem, QString::fromUtf8(texto));
}

}  // namespace

// The enum value is the index into the table and is not range-checked, so the order of
// MembroRelatorio and of g_membros must stay the same.
const t_membro_relatorio &ObtemMembroRelatorio(MembroRelatorio membro)
{
  return g_membros[static_cast<size_t>(membro)];
}

QString ObtemMsgSemAcoes(SmallInt cod_mercado)
{
  return QStringLiteral("Nenhuma ação encontrada para o ") + ObtemDesMercado(cod_mercado) + QLatin1Char('.');
}

TParamRelatorio::TParamRelatorio(MembroRelatorio membro) : m_membro(ObtemMembroRelatorio(membro)) {}

TDateTime TParamRelatorio::DataRelatorio() const { return leData(data); }

TDateTime TParamRelatorio::DataNro() const { return leData(dat_nro); }

// Prepares the dialog for opening and returns its title. The order matters: stored values first,
// then the market's SQL condition, then the two quote dates read with it, and only then the fields
// derived from those dates.
QString TParamRelatorio::Mostra(const std::function<void()> &campos)
{
  const QString titulo = QString::fromUtf8(m_membro.des_prefixo) + ObtemDesMercado(g_parame.cod_mercado);
  CarregaParamRelatorio();
  g_sql_tipo_mercado = ObtemSqlTipoMercado(g_parame.cod_mercado);
  g_dat_cot_maxima = ObtemDatCotMaxima(g_sql_tipo_mercado);
  g_dat_cot_minima = ObtemDatCotMinima(g_sql_tipo_mercado);
  if (m_membro.dat_acao_nova)
    g_dat_acao_nova = soma(-g_parame.nro_acoes_novas, g_dat_cot_maxima);
  const auto espera = esperaOpcoes(m_membro.espera_mostra);

  // A reference, so that clearing it below changes the global slot of this dialog and not a copy.
  bool &novaImportacao = g_idc_nova_importacao[static_cast<size_t>(m_membro.slot_importacao)];
  if (data == g_des_data_projeto || DataRelatorio() == 0) {
    data = textoData(g_dat_cot_maxima);
  } else if (novaImportacao) {
    data = textoData(g_dat_cot_maxima);
    // The jump to the newest quote date happens once per import; with the slot cleared, a later
    // opening keeps the date it finds.
    novaImportacao = false;
  }
  AtualizaCorDataCotacao();
  g_des_dat_cotacao_ant = data;

  // A marker of zero means the count has not been defaulted yet. A stored count wins and leaves
  // the marker at zero; otherwise the member's own default is used, or the index days when that is
  // zero, and the marker then keeps later openings from replacing the count.
  if (marcador_nro == 0) {
    if (armazenados[0] != 0) {
      nro = QString::number(armazenados[0]);
    } else {
      marcador_nro = m_membro.nro_padrao != 0 ? m_membro.nro_padrao : ObtemNroDiasIndices();
      nro = QString::number(marcador_nro);
    }
  }
  if (g_nro_cotacoes == 0)
    g_nro_cotacoes = static_cast<Word>(ObtemNroDiasIndices());
  // Sets both dat_nro and m_nro_valido, which the next two lines remember as the previous values.
  AtualizaDatNroCotacoes();
  g_des_dat_nro_cotacoes_ant = dat_nro;
  g_nro_cotacoes_ant = static_cast<Word>(m_nro_valido);

  // The dialog's own fields are filled here, once the stored values, the dates and the count are
  // in place.
  if (campos)
    campos();
  filtro = GeraFiltroAcoes(g_parame.cod_mercado);
  g_idc_acoes_estaveis = VerMercadoHabilitado(g_parame.cod_mercado);
  return titulo;
}

// Defined here, where TGuardaMensagem is a complete type, as the unique_ptr needs in order to
// delete a box still open.
TParamRelatorio::~TParamRelatorio() = default;

void TParamRelatorio::FechaEspera() { m_espera.reset(); }

// Assigning replaces a box that is already held, so there is at most one per dialog.
void TParamRelatorio::MostraEspera() { m_espera = esperaOpcoes(m_membro.espera_ok); }

void TParamRelatorio::EntraData() { g_des_dat_cotacao_ant = data; }

// Checks the report date when its field is left. A rejected date is replaced by the text the
// validator left in the global, and false is returned with the count and its start date untouched.
bool TParamRelatorio::SaiData()
{
  g_des_dat_cotacao = data;
  if (!ValidaDataCotacao(m_membro.min_data)) {
    Dialogs::Erro(g_des_msg_validacao);
    data = g_des_dat_cotacao;
    AtualizaCorDataCotacao();
    return false;
  }
  AtualizaCorDataCotacao();
  const TDateTime d = DataRelatorio();
  // If the window would now start at or before the oldest quote date, the count is cut to the
  // business days there are from that date. An unreadable count is taken as the last valid one.
  const int n = inteiro(nro).value_or(m_nro_valido);
  if (n > 1 && soma(-n, d) <= g_dat_cot_minima)
    nro = QString::number(ContaDiasUteis(g_dat_cot_minima, d));
  AtualizaDatNroCotacoes();
  return true;
}

void TParamRelatorio::EntraDatNro()
{
  g_des_dat_cotacao = data;
  g_des_dat_nro_cotacoes_ant = dat_nro;
}

// Publishes both dates and the range allowed for the start date, counted back from the report
// date: no later than dias_lim_maxima business days before it, no earlier than the profile's
// nro_dias_cotacoes. The failure message is left to the caller, since VerificaEntrada has to close
// its wait box before showing it.
bool TParamRelatorio::DatNroValida()
{
  g_des_dat_cotacao = data;
  g_des_dat_nro_cotacoes = dat_nro;
  const TDateTime d = DataRelatorio();
  g_dat_lim_maxima = soma(-m_membro.dias_lim_maxima, d);
  g_dat_lim_minima = soma(-g_parame.nro_dias_cotacoes, d);
  return ValidaDataNroCotacoes();
}

// The reverse of AtualizaDatNroCotacoes: here the start date is the input and the count follows
// from it. m_nro_valido is updated too, or the next recomputation could fall back to an older
// count.
bool TParamRelatorio::SaiDatNro()
{
  if (!DatNroValida()) {
    Dialogs::Erro(g_des_msg_validacao);
    dat_nro = g_des_dat_nro_cotacoes;
    return false;
  }
  nro = QString::number(ContaDiasUteis(DataNro(), DataRelatorio()));
  m_nro_valido = nro.toInt();
  return true;
}

void TParamRelatorio::EntraNro() { g_nro_cotacoes_ant = static_cast<Word>(inteiro(nro).value_or(m_nro_valido)); }

bool TParamRelatorio::SaiNro()
{
  g_des_dat_cotacao = data;
  g_des_nro_cotacoes = nro;
  if (!ValidaNroCotacoes(m_membro.min_nro)) {
    Dialogs::Erro(g_des_msg_validacao);
    nro = g_des_nro_cotacoes;
    return false;
  }
  AtualizaDatNroCotacoes();
  return true;
}

// Opens the calendar at the current report date, or at the newest quote date if the field holds
// none. Only the date and its colour change here; SaiData is what brings the count and start date
// into line.
bool TParamRelatorio::EscolheData()
{
  const TDateTime inicio = DataRelatorio() != 0 ? DataRelatorio() : g_dat_cot_maxima;
  if (!AbreCalendario(QStringLiteral("DR"), m_membro.min_data, inicio))
    return false;
  data = textoData(g_dat_calendario);
  AtualizaCorDataCotacao();
  return true;
}

// Changes the start date alone; the count is derived from it in SaiDatNro.
bool TParamRelatorio::EscolheDatNro()
{
  g_des_dat_cotacao = data;
  const TDateTime inicio = DataNro() != 0 ? DataNro() : DataRelatorio();
  if (!AbreCalendario(QStringLiteral("CR"), 0, inicio))
    return false;
  dat_nro = textoData(g_dat_calendario);
  return true;
}

// Moves one business day forward, stopping at the newest quote date. The count is kept, so the
// whole window slides with the date.
void TParamRelatorio::DataCima()
{
  const TDateTime d = DataRelatorio();
  if (d == 0 || d >= g_dat_cot_maxima)
    return;
  data = textoData(soma(1, d));
  AtualizaCorDataCotacao();
  AtualizaDatNroCotacoes();
}

void TParamRelatorio::DataBaixo()
{
  const TDateTime d = DataRelatorio();
  if (d == 0)
    return;
  const int n = inteiro(nro).value_or(m_nro_valido);
  // Taken from the old date, before the move, to tell below whether the window already starts at
  // the oldest quote date.
  const TDateTime inicio = soma(-n, d);
  // The report date must stay more than min_data business days after the oldest quote date to be
  // moved back.
  if (d <= soma(m_membro.min_data, g_dat_cot_minima))
    return;
  const TDateTime nova = soma(-1, d);
  data = textoData(nova);
  AtualizaCorDataCotacao();
  // A window already resting on the oldest quote date cannot slide further back, so its count is
  // taken again from there to the new date.
  if (inicio == g_dat_cot_minima && n > 1)
    nro = QString::number(ContaDiasUteis(g_dat_cot_minima, nova));
  AtualizaDatNroCotacoes();
}

void TParamRelatorio::Ultima()
{
  if (DataRelatorio() == g_dat_cot_maxima)
    return;
  data = textoData(g_dat_cot_maxima);
  AtualizaCorDataCotacao();
  AtualizaDatNroCotacoes();
}

void TParamRelatorio::NroCima()
{
  const int n = inteiro(nro).value_or(m_nro_valido);
  g_nro_cotacoes_disp = static_cast<Word>(ContaDiasUteis(g_dat_cot_minima, DataRelatorio()));
  // Two ceilings apply: the profile's limit and the business days available since the oldest
  // quote. With a limit of 60 and 40 days available, 39 goes up to 40 and stays there.
  if (n < g_parame.nro_dias_cotacoes && n < g_nro_cotacoes_disp) {
    nro = QString::number(n + 1);
    AtualizaDatNroCotacoes();
  }
}

void TParamRelatorio::NroBaixo()
{
  const int n = inteiro(nro).value_or(m_nro_valido);
  // The member's minimum is itself allowed: with a minimum of 2, 3 goes down to 2 and stays there.
  if (n > m_membro.min_nro) {
    nro = QString::number(n - 1);
    AtualizaDatNroCotacoes();
  }
}

// Repeats the checks in order of dependence: report date, count, then start date, whose limits are
// counted from the report date. Returns the field that failed, or Nenhum with the wait box still
// open where the market has one.
CampoRelatorio TParamRelatorio::VerificaEntrada()
{
  m_espera = esperaOpcoes(m_membro.espera_ok);
  auto &espera = m_espera;
  // Closes the wait box before the error dialog opens, so that the two are not shown together.
  const auto falha = [&](CampoRelatorio campo, const QString &mensagem) {
    espera.reset();
    Dialogs::Erro(mensagem);
    return campo;
  };

  g_des_dat_cotacao = data;
  if (!ValidaDataCotacao(m_membro.min_data)) {
    data = g_des_dat_cotacao;
    AtualizaCorDataCotacao();
    return falha(CampoRelatorio::Data, g_des_msg_validacao);
  }
  g_dat_cot_atu_rel = DataRelatorio();

  g_des_nro_cotacoes = nro;
  if (!ValidaNroCotacoes(m_membro.min_nro)) {
    nro = g_des_nro_cotacoes;
    return falha(CampoRelatorio::Nro, g_des_msg_validacao);
  }
  // Lets the box be painted now, before the remaining work holds up the event loop.
  if (espera)
    ProcessaPintura();

  // One available quote passes in other markets but not in MercadoTermo, where two are needed. The
  // date returns to the text remembered by Mostra or EntraData.
  if (g_nro_cotacoes_disp == 0 || (g_nro_cotacoes_disp <= 1 && g_parame.cod_mercado == MercadoTermo)) {
    data = g_des_dat_cotacao_ant;
    AtualizaCorDataCotacao();
    return falha(CampoRelatorio::Data, ObtemMsgSemAcoes(g_parame.cod_mercado));
  }

  if (!DatNroValida()) {
    dat_nro = g_des_dat_nro_cotacoes;
    return falha(CampoRelatorio::DatNro, g_des_msg_validacao);
  }
  // The options market's box stays until the member closes it (the
  // rankings, once the window is set).
  return CampoRelatorio::Nenhum;
}

// True unless the profile asks for stable stocks with "S" and the market supports them. When true,
// ContaCotacoesValidas does no filtering by stock and returns the plain total.
bool TParamRelatorio::ContagemNaLeitura() const
{
  return g_parame.idc_acao_estavel.toUpper() != QLatin1String("S") || !g_idc_acoes_estaveis;
}

void TParamRelatorio::CarregaContagemJanela()
{
  // The window opens on the business day after g_dat_ini_nro_cotacoes, so that date itself is not
  // counted, while the report date is.
  g_dat_acao_ini = soma(1, g_dat_ini_nro_cotacoes);
  CarregaNroCotacoesAcoes(g_dat_acao_ini, DataRelatorio());
}

// Counts the quotes the report will read. `selecao` and `atribui` may each run twice, on different
// queries, so they must be repeatable; `selecao` must also leave grouping and ordering out, as
// both are appended after it.
int TParamRelatorio::ContaCotacoesValidas(const std::function<void(TQuery &)> &selecao,
                                          const std::function<void(TQuery &)> &atribui,
                                          const std::function<void(bool)> &habilita)
{
  {
    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
    acrescenta(q, {"select count(*)"});
    selecao(q);
    atribui(q);
    g_qtd_itens = static_cast<int32_t>(Conta(q));
  }
  CarregaContagemJanela();

  if (ContagemNaLeitura())
    return g_qtd_itens;

  const bool progresso = g_qtd_itens > g_qtd_lim_progresso;
  std::unique_ptr<TGuardaMensagem> caixa;
  if (progresso) {
    // The dialog is disabled only while the progress box is up, and enabled again after that box
    // has closed.
    if (habilita)
      habilita(false);
    caixa = std::make_unique<TGuardaMensagem>(TGuardaMensagem::Caixa::MensGauge,
                                              QStringLiteral("Aguarde. Contando as cotações..."));
    caixa->Progresso().inicia(g_qtd_itens);
  }
  // The quotes of the stocks whose count is the window's, counted a stock
  // at a time: the bar moves by each stock's quotes.
  int contadas = 0;
  // Every row read, counted or not: the bar was sized with the plain total, so stocks that are
  // left out must move it too.
  int linhas = 0;
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
  acrescenta(q, {"select a.COD_ACAO, count(*)"});
  selecao(q);
  acrescenta(q, {"  group by a.COD_ACAO",
                 "  order by a.COD_ACAO"});
  atribui(q);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    g_cotaco.cod_acao = q.Fields(0).AsString().trimmed();
    const int cotacoes = static_cast<int>(q.Fields(1).AsInteger());
    // A stock counts only when it has a quote for the full window. With g_nro_cotacoes at 15, a
    // stock with 15 adds its rows and one with 14 adds none.
    if (ObtemNroCotacoesAcao(g_cotaco.cod_acao) == g_nro_cotacoes)
      contadas += cotacoes;
    linhas += cotacoes;
    if (caixa)
      caixa->Progresso().avanca(linhas);
  }
  q.Close();
  if (caixa)
    caixa->Progresso().conclui();
  caixa.reset();
  if (progresso && habilita)
    habilita(true);
  return contadas;
}

// Fills `armazenados` by position among the non-null columns. This matches the member's own slots
// only because null columns come last in g_membros. With no row for the user and profile, the
// values stay as they were.
void TParamRelatorio::CarregaParamRelatorio()
{
  QStringList colunas;
  for (const char *c : m_membro.colunas)
    if (c)
      colunas << QLatin1String(c);
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  q.SqlAdd(QStringLiteral("select ") + colunas.join(QStringLiteral(", ")));
  acrescenta(q, {"  from PARAM_RELATORIO",
                 "  where IDF_USUARIO = :IdfUsuario and",
                 "        IDF_PERFIL = :IdfPerfil"});
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.ParamByName(QStringLiteral("IdfPerfil")).AsInteger(g_idf_perfil);
  q.Open();
  if (!q.Eof())
    for (int i = 0; i < colunas.size(); ++i)
      armazenados[static_cast<size_t>(i)] = static_cast<int>(q.Fields(i).AsInteger());
  q.Close();
}

// Updates the row of the user and profile, or inserts it if there is none. The first entry of
// `outros` is ignored, as that slot takes the dialog's count.
void TParamRelatorio::GravaParamRelatorio(const std::array<int, 3> &outros)
{
  std::array<int, 3> valores = outros;
  valores[0] = inteiro(nro).value_or(m_nro_valido);

  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  const bool existe = Existe(escreve(q, {"select count(*) from PARAM_RELATORIO",
                                         "  where IDF_USUARIO = :IdfUsuario and",
                                         "        IDF_PERFIL = :IdfPerfil"},
                                     "IdfUsuario", g_idf_usuario, "IdfPerfil", g_idf_perfil));

  QStringList colunas, parametros;
  for (size_t i = 0; i < m_membro.colunas.size(); ++i)
    if (m_membro.colunas[i]) {
      colunas << QLatin1String(m_membro.colunas[i]);
      parametros << QLatin1String(m_membro.parametros[i]);
    }
  // The same query object ran the existence check, so its text has to go before the new statement
  // is built.
  q.SqlClear();
  if (existe) {
    acrescenta(q, {"update PARAM_RELATORIO"});
    QStringList atribuicoes;
    // Gives, for example, "R03_NRO_COTACOES = :R03NroCotacoes".
    for (int i = 0; i < colunas.size(); ++i)
      atribuicoes << colunas[i] + QStringLiteral(" = :") + parametros[i];
    q.SqlAdd(QStringLiteral("  set ") + atribuicoes.join(QStringLiteral(", ")));
    acrescenta(q, {"  where IDF_USUARIO = :IdfUsuario and",
                   "        IDF_PERFIL = :IdfPerfil"});
  } else {
    q.SqlAdd(QStringLiteral("insert into PARAM_RELATORIO (IDF_USUARIO, IDF_PERFIL, ") + colunas.join(QStringLiteral(", "))
             + QLatin1Char(')'));
    // The separator carries the colon of each following parameter, and the literal before it that
    // of the first.
    q.SqlAdd(QStringLiteral("  values (:IdfUsuario, :IdfPerfil, :") + parametros.join(QStringLiteral(", :"))
             + QLatin1Char(')'));
  }
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.ParamByName(QStringLiteral("IdfPerfil")).AsInteger(g_idf_perfil);
  for (int i = 0; i < parametros.size(); ++i)
    q.ParamByName(parametros[i]).AsInteger(static_cast<SmallInt>(valores[static_cast<size_t>(i)]));
  q.ExecSQL();
  dtmTabelas->ibtransAcoes().Commit();
  // The copies in memory change only after the commit, so they do not run ahead of the table.
  for (int i = 0; i < parametros.size(); ++i)
    armazenados[static_cast<size_t>(i)] = valores[static_cast<size_t>(i)];
}

// Makes the count the input and the start date the result. Text that is not a number is replaced
// by the last valid count: "abc" after 15 becomes "15" again.
void TParamRelatorio::AtualizaDatNroCotacoes()
{
  if (const auto n = inteiro(nro))
    m_nro_valido = *n;
  nro = QString::number(m_nro_valido);
  dat_nro = textoData(soma(-m_nro_valido, DataRelatorio()));
}

void TParamRelatorio::AtualizaCorDataCotacao()
{
  // Published before the check, which takes no argument.
  g_dat_cot_atu_rel = DataRelatorio();
  data_desatualizada = VerRelatorioDesatualizado();
}
