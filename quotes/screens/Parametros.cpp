/*
 * Shows, checks and stores a profile's analysis parameters: the market, the day counts, the yes/no
 * choices, the zoom and the bold and colour thresholds. FormShow loads the row into m_retrato and
 * shows it as texts; Fechar turns the texts back into values, compares them with m_retrato and,
 * once confirmed, hands both to GravaParametros. That routine drops outdated highlights, replaces
 * g_parame, writes the row and refreshes what depends on it, in an order that matters because
 * ZeraDestaques works on g_parame's market. g_idc_alterou[6] records the store, and done uses it
 * to decide whether the values also go to the central server.
 */
#include "quotes/screens/Parametros.h"

#include "core/app/MenuPrincipal.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/Tabelas.h"
#include "core/session/ParametrosUsuario.h"
#include "core/session/Perfis.h"
#include "core/widgets/FechaComEsc.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/JanelaPrincipal.h"
#include "core/widgets/Maiusculas.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Dialogs.h"
#include "quotes/engine/Indicadores.h"
#include "quotes/screens/Mercados.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>
#include <optional>

using ComandosSql::acrescenta;

namespace {

// The stored form of a yes. The screen shows "SIM" or "NÃO", so a text goes through ConverteSN
// before it is compared with this.
const QString kFlagSim = QStringLiteral("S");

// The flag columns of markets 0..5: the only names that reach the text.
const char *const kColunasMercado[] = {"IDC_A_VISTA",     "IDC_FUTURO",    "IDC_LEILAO",
                                       "IDC_FRACIONARIO", "IDC_DE_OPCOES", "IDC_A_TERMO"};

// The decimal mark is the comma; a point typed for it counts as one.
QString comVirgula(const QString &texto)
{
  QString t = texto;
  t.replace(QLatin1Char('.'), QLatin1Char(','));
  return t;
}

// Gives nothing for an empty text, for other characters and for a number beyond 32 bits, so
// callers can tell these from a real 0. "30.5" becomes "30,5", which toInt refuses; a fraction is
// not cut down to 30.
std::optional<int32_t> leInteiro(const QString &texto)
{
  bool ok = false;
  const int32_t v = comVirgula(texto).trimmed().toInt(&ok);
  return ok ? std::optional<int32_t>(v) : std::nullopt;
}

// A typed "2.5" reaches the parser as "2,5"; a point is taken for the decimal mark wherever it
// stands.
std::optional<Currency> leValor(const QString &texto) { return Currency::parse(comVirgula(texto)); }

QString msgVazio(const QString &nome) { return QStringLiteral("Campo \"%1\" vazio ou inválido.").arg(nome); }
QString msgZero(const QString &nome) { return QStringLiteral("Campo \"%1\" não pode ser zero ou negativo.").arg(nome); }

// The checks of one value: empty or not a number, then zero or negative.
struct Checagem {
  // Refers to the caller's result, so a check object must not outlive it.
  t_valparam &r;
  // Returns false itself, so that a failing check can record its message and leave in one return
  // statement.
  bool falha(CampoParametro campo, const QString &mensagem)
  {
    r.mensagem = mensagem;
    r.campo = campo;
    return false;
  }
  // Writes `valor` only on success; after a failure the target keeps what it held before.
  bool positivo(CampoParametro campo, const QString &nome, const QString &texto, int32_t &valor)
  {
    const std::optional<int32_t> v = leInteiro(texto);
    if (!v)
      return falha(campo, msgVazio(nome));
    if (*v <= 0)
      return falha(campo, msgZero(nome));
    valor = *v;
    return true;
  }
  // The type of the target picks the overload: the vlr_negrito fields come here, the per_ fields
  // go to the integer one.
  bool positivo(CampoParametro campo, const QString &nome, const QString &texto, Currency &valor)
  {
    const std::optional<Currency> v = leValor(texto);
    if (!v)
      return falha(campo, msgVazio(nome));
    if (*v <= Currency())
      return falha(campo, msgZero(nome));
    valor = *v;
    return true;
  }
};

// Stops at the first failing field, so message and field in `r` belong together, and the values
// after that field are not filled. The order of the checks matters: the quote days must be
// converted before the new-stock days are compared with them.
bool validaCampos(const t_texparam &t, t_valparam &r)
{
  Checagem c{r};
  gt_parame &p = r.valores;
  // Comes as a number from the radio buttons, so there is no text to parse.
  p.cod_mercado = t.cod_mercado;

  const QString dias = QStringLiteral("Dias Cotações");
  const std::optional<int32_t> nroDias = leInteiro(t.nro_dias_cotacoes);
  if (!nroDias)
    return c.falha(CampoParametro::DiasCotacoes, msgVazio(dias));
  // This floor also covers zero and negative numbers, which is why positivo is not used here: 29
  // fails, 30 passes.
  if (*nroDias < 30)
    return c.falha(CampoParametro::DiasCotacoes, QStringLiteral("O campo \"Dias Cotações\" não pode ser menor que 30."));
  p.nro_dias_cotacoes = *nroDias;

  const QString novas = QStringLiteral("Dias Ações Novas");
  int32_t nroNovas = 0;
  if (!c.positivo(CampoParametro::AcoesNovas, novas, t.nro_acoes_novas, nroNovas))
    return false;
  // Equal numbers pass: with 60 quote days, 60 is accepted and 61 refused.
  if (nroNovas > p.nro_dias_cotacoes)
    return c.falha(CampoParametro::AcoesNovas,
                   QStringLiteral("Campo \"Dias Ações Novas\" não pode ser maior do que o campo \"Dias Cotações\"."));
  // The number was parsed as 32 bits and is narrowed below, so one beyond SmallInt is refused
  // before the cast could turn it into another number. The screen's own edit takes two characters;
  // the test matters to other callers of ValidaCamposParametros.
  if (nroNovas > std::numeric_limits<SmallInt>::max())
    return c.falha(CampoParametro::AcoesNovas, msgVazio(novas));
  p.nro_acoes_novas = static_cast<SmallInt>(nroNovas);

  // The three combo boxes are editable, so their texts can be something outside the lists. Each is
  // tested before its conversion function sees it.
  if (!VerSimNao(t.idc_acao_lista_negra))
    return c.falha(CampoParametro::ListaNegra, msgVazio(QStringLiteral("Mostrar Ações Lista Negra?")));
  p.idc_acao_lista_negra = ConverteSN(t.idc_acao_lista_negra);
  if (!VerSimNao(t.idc_acao_estavel))
    return c.falha(CampoParametro::AcaoEstavel, msgVazio(QStringLiteral("Mostrar Apenas Ações Estáveis?")));
  p.idc_acao_estavel = ConverteSN(t.idc_acao_estavel);
  if (!VerZoomGraficos(t.vlr_zoom_graficos))
    return c.falha(CampoParametro::ZoomGraficos, msgVazio(QStringLiteral("Zoom Gráficos?")));
  p.vlr_zoom_graficos = ObtemValorZoom(t.vlr_zoom_graficos);

  // The chain ends at the first failure, whose message and field are then already in `r`.
  if (!c.positivo(CampoParametro::NegritoVar, QStringLiteral("Valor Negrito Var%"), t.vlr_negrito_var, p.vlr_negrito_var)
      || !c.positivo(CampoParametro::NegritoVarN, QStringLiteral("Valor Negrito Var N%"), t.vlr_negrito_var_n,
                     p.vlr_negrito_var_n)
      || !c.positivo(CampoParametro::NegritoIL, QStringLiteral("Valor Negrito IL"), t.vlr_negrito_il, p.vlr_negrito_il))
    return false;

  const QString verde = QStringLiteral("Percentual Verde IFR%");
  if (!c.positivo(CampoParametro::VerdeIFR, verde, t.per_verde_ifr, p.per_verde_ifr))
    return false;
  // Green takes 50 or more and red, below, 50 or less, so the green limit cannot fall under the
  // red one. Exactly 50 is allowed for both.
  if (p.per_verde_ifr < 50)
    return c.falha(CampoParametro::VerdeIFR, QStringLiteral("Campo \"%1\" não pode ser menor que 50.").arg(verde));
  const QString vermelho = QStringLiteral("Percentual Vermelho IFR%");
  if (!c.positivo(CampoParametro::VermelhoIFR, vermelho, t.per_vermelho_ifr, p.per_vermelho_ifr))
    return false;
  if (p.per_vermelho_ifr > 50)
    return c.falha(CampoParametro::VermelhoIFR, QStringLiteral("Campo \"%1\" não pode ser maior que 50.").arg(vermelho));

  // When these pass too, `r.mensagem` has stayed empty, and that is what callers test.
  return c.positivo(CampoParametro::NegritoPV, QStringLiteral("Valor Negrito PV%"), t.vlr_negrito_pv, p.vlr_negrito_pv)
         && c.positivo(CampoParametro::NegNNNP, QStringLiteral("Percentual Negrito NN e NP"), t.per_negrito_nn_np,
                       p.per_negrito_nn_np)
         && c.positivo(CampoParametro::NegSV, QStringLiteral("Percentual Negrito SV"), t.per_negrito_sv,
                       p.per_negrito_sv)
         && c.positivo(CampoParametro::NegritoDFM, QStringLiteral("Valor Negrito DFM"), t.vlr_negrito_dfm,
                       p.vlr_negrito_dfm);
}

// The thresholds as the screen shows them, so that a value the screen
// cannot show in full does not count as changed when left alone.
gt_parame comoMostrado(gt_parame p)
{
  // A stored 1.2345 is shown as "1,23" and read back as 1.23. Without the same rounding in the
  // snapshot, an untouched field would count as edited and Fechar would ask for a confirmation.
  for (Currency *v : {&p.vlr_negrito_var, &p.vlr_negrito_var_n, &p.vlr_negrito_il, &p.vlr_negrito_pv,
                      &p.vlr_negrito_dfm})
    *v = v->roundedTo2();
  return p;
}

// The profile's row as the screen shows it; g_parame without a row.
gt_parame leRetrato()
{
  // Works on a copy, so reading the row for the screen leaves g_parame itself alone.
  gt_parame p = g_parame;
  LeParametrosUsuario(p);
  return comoMostrado(p);
}

// The administrator's central defaults (market 0), or the failure raised.
gt_parame leParametrosCentrais()
{
  TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
  // vlr_zoom_graficos is not in the list; btnRestaurarClick fills it in for this screen. The row
  // read is the one of market 0, so a restore also moves the radio buttons to market 0.
  acrescenta(q, {"select cod_mercado, nro_dias_cotacoes, nro_acoes_novas, idc_acao_lista_negra,",
                 "       idc_acao_estavel, vlr_negrito_var, vlr_negrito_var_n, vlr_negrito_il,",
                 "       per_verde_ifr, per_vermelho_ifr, vlr_negrito_pv, per_negrito_nn_np,",
                 "       per_negrito_sv, vlr_negrito_dfm",
                 "  from parametro_usuario",
                 "  where cpf_usuario = :CpfUsuario",
                 "    and cod_mercado = 0"});
  q.ParamByName(QStringLiteral("CpfUsuario")).AsString(g_cpf_administrador);
  q.Open();
  if (q.Eof()) {
    q.Close();
    // Throwing keeps a default-built gt_parame from passing for the server's values: the
    // assignment in btnRestaurarClick then does not take place.
    throw Exception(QStringLiteral("Parâmetros padrão do administrador não encontrados no servidor."));
  }
  gt_parame p;
  AtribuiCamposParametros(q, p, false);
  q.Close();
  return p;
}

// The analysis parameters of the local and the central update.
void atribuiAnalise(TQuery &q, const gt_parame &p)
{
  // Both update texts must name these parameters with the same spelling, so a new one is added in
  // three places. The market is not among them: gravaLinha binds it itself and AtuParametros
  // writes a fixed 0.
  q.ParamByName(QStringLiteral("NroDiasCotacoes")).AsInteger(p.nro_dias_cotacoes);
  q.ParamByName(QStringLiteral("NroAcoesNovas")).AsInteger(p.nro_acoes_novas);
  q.ParamByName(QStringLiteral("IdcAcaoListaNegra")).AsString(p.idc_acao_lista_negra);
  q.ParamByName(QStringLiteral("IdcAcaoEstavel")).AsString(p.idc_acao_estavel);
  q.ParamByName(QStringLiteral("VlrZoomGraficos")).AsInteger(p.vlr_zoom_graficos);
  q.ParamByName(QStringLiteral("VlrNegritoVar")).AsCurrency(p.vlr_negrito_var);
  q.ParamByName(QStringLiteral("VlrNegritoVarN")).AsCurrency(p.vlr_negrito_var_n);
  q.ParamByName(QStringLiteral("VlrNegritoIL")).AsCurrency(p.vlr_negrito_il);
  q.ParamByName(QStringLiteral("PerVerdeIFR")).AsInteger(p.per_verde_ifr);
  q.ParamByName(QStringLiteral("PerVermelhoIFR")).AsInteger(p.per_vermelho_ifr);
  q.ParamByName(QStringLiteral("VlrNegritoPV")).AsCurrency(p.vlr_negrito_pv);
  q.ParamByName(QStringLiteral("PerNegritoNNNP")).AsInteger(p.per_negrito_nn_np);
  q.ParamByName(QStringLiteral("PerNegritoSV")).AsInteger(p.per_negrito_sv);
  q.ParamByName(QStringLiteral("VlrNegritoDFM")).AsCurrency(p.vlr_negrito_dfm);
}

// Does not commit; GravaParametros does that once the market flags are written too. Being an
// update, it creates no row for a profile that has none.
void gravaLinha(const gt_parame &p)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  acrescenta(q, {"update PARAMETRO_USUARIO",
                 "   set COD_MERCADO = :CodMercado,",
                 "       NRO_DIAS_COTACOES = :NroDiasCotacoes,",
                 "       NRO_ACOES_NOVAS = :NroAcoesNovas,",
                 "       IDC_ACAO_LISTA_NEGRA = :IdcAcaoListaNegra,",
                 "       IDC_ACAO_ESTAVEL = :IdcAcaoEstavel,",
                 "       VLR_ZOOM_GRAFICOS = :VlrZoomGraficos,",
                 "       VLR_NEGRITO_VAR = :VlrNegritoVar,",
                 "       VLR_NEGRITO_VAR_N = :VlrNegritoVarN,",
                 "       VLR_NEGRITO_IL = :VlrNegritoIL,",
                 "       PER_VERDE_IFR = :PerVerdeIFR,",
                 "       PER_VERMELHO_IFR = :PerVermelhoIFR,",
                 "       VLR_NEGRITO_PV = :VlrNegritoPV,",
                 "       PER_NEGRITO_NN_NP = :PerNegritoNNNP,",
                 "       PER_NEGRITO_SV = :PerNegritoSV,",
                 "       VLR_NEGRITO_DFM = :VlrNegritoDFM"});
  FiltraPerfil(q);
  q.ParamByName(QStringLiteral("CodMercado")).AsInteger(p.cod_mercado);
  atribuiAnalise(q, p);
  q.ExecSQL();
}

// With the stable-stock rule on, the profile's own market always takes part
// in it; with the rule off no market does.
void gravaMercadosEstaveis(const gt_parame &p)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  acrescenta(q, {"update PARAMETRO_USUARIO"});
  // Only the profile's own column is set, so the other markets ticked in the Mercados dialog stay.
  // Market 3 gives "set IDC_FRACIONARIO = :Flag" with the text "3", the form that dialog compares
  // with.
  if (p.idc_acao_estavel == kFlagSim) {
    // No column belongs to such a number, and the array must not be read past its ends. The query
    // is left without being run.
    if (p.cod_mercado < 0 || p.cod_mercado > 5)
      return;
    q.SqlAdd(QStringLiteral("   set %1 = :Flag").arg(QLatin1String(kColunasMercado[p.cod_mercado])));
    q.ParamByName(QStringLiteral("Flag")).AsString(QString::number(p.cod_mercado));
  } else {
    // Clears the ticks of the Mercados dialog as well, so turning the rule on again later starts
    // from the profile's own market alone.
    acrescenta(q, {"   set IDC_A_VISTA = null, IDC_FUTURO = null, IDC_LEILAO = null,",
                   "       IDC_FRACIONARIO = null, IDC_DE_OPCOES = null, IDC_A_TERMO = null"});
  }
  FiltraPerfil(q);
  q.ExecSQL();
}

void defineTexto(QComboBox *c, const QString &texto)
{
  // MatchFixedString by itself ignores case, hence the second flag. A text outside the list gives
  // -1, which leaves no item selected.
  const int i = c->findText(texto, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  c->setCurrentIndex(i);
  // Has to come after setCurrentIndex, which changes the edit text itself. Setting it in every
  // case keeps a value outside the list visible.
  c->setEditText(texto);
}

}  // namespace

// ------------------------------------------------------------------ rules

t_valparam ValidaCamposParametros(const t_texparam &textos)
{
  // The bool of validaCampos can be dropped, because each failure goes through falha and leaves a
  // message. An empty `mensagem` means success; with a message, `valores` is only partly filled
  // and must not be stored.
  t_valparam r;
  validaCampos(textos, r);
  return r;
}

QString FormataLimiar(Currency valor)
{
  // raw() counts ten-thousandths, so after the rounding a division by 100 gives whole hundredths:
  // 2.5 is raw 25000, which makes 250 and is shown as "2,50".
  const int64_t centavos = valor.roundedTo2().raw() / 100;
  const int64_t absoluto = centavos < 0 ? -centavos : centavos;
  // The sign is written apart because the whole part of -0.05 is 0 and would lose it; the result
  // is "-0,05". The fill to two digits keeps 3.05 from turning into "3,5".
  return (centavos < 0 ? QStringLiteral("-") : QString()) + QString::number(absoluto / 100) + QLatin1Char(',')
         + QStringLiteral("%1").arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

// The way back from ValidaCamposParametros. A text made here must be read there as the same value,
// or a screen nobody touched would count as changed.
t_texparam TextosParametros(const gt_parame &p)
{
  t_texparam t;
  t.cod_mercado = p.cod_mercado;
  t.nro_dias_cotacoes = QString::number(p.nro_dias_cotacoes);
  t.nro_acoes_novas = QString::number(p.nro_acoes_novas);
  t.idc_acao_lista_negra = ConverteSimNao(p.idc_acao_lista_negra);
  t.idc_acao_estavel = ConverteSimNao(p.idc_acao_estavel);
  t.vlr_zoom_graficos = ObtemTextoZoom(p.vlr_zoom_graficos);
  t.vlr_negrito_var = FormataLimiar(p.vlr_negrito_var);
  t.vlr_negrito_var_n = FormataLimiar(p.vlr_negrito_var_n);
  t.vlr_negrito_il = FormataLimiar(p.vlr_negrito_il);
  t.per_verde_ifr = QString::number(p.per_verde_ifr);
  t.per_vermelho_ifr = QString::number(p.per_vermelho_ifr);
  t.vlr_negrito_pv = FormataLimiar(p.vlr_negrito_pv);
  t.per_negrito_nn_np = QString::number(p.per_negrito_nn_np);
  t.per_negrito_sv = QString::number(p.per_negrito_sv);
  t.vlr_negrito_dfm = FormataLimiar(p.vlr_negrito_dfm);
  return t;
}

bool VerAlteracaoParametros(const gt_parame &a, const gt_parame &b, bool mercadosAlterados)
{
  // A new parameter needs its own comparison here, or Fechar would close without storing its
  // change. `mercadosAlterados` is enough alone, since the flags ticked in the Mercados dialog are
  // not among the fields compared.
  return mercadosAlterados || a.cod_mercado != b.cod_mercado || a.nro_dias_cotacoes != b.nro_dias_cotacoes
         || a.nro_acoes_novas != b.nro_acoes_novas || a.idc_acao_lista_negra != b.idc_acao_lista_negra
         || a.idc_acao_estavel != b.idc_acao_estavel || a.vlr_zoom_graficos != b.vlr_zoom_graficos
         || a.vlr_negrito_var != b.vlr_negrito_var || a.vlr_negrito_var_n != b.vlr_negrito_var_n
         || a.vlr_negrito_il != b.vlr_negrito_il || a.per_verde_ifr != b.per_verde_ifr
         || a.per_vermelho_ifr != b.per_vermelho_ifr || a.vlr_negrito_pv != b.vlr_negrito_pv
         || a.per_negrito_nn_np != b.per_negrito_nn_np || a.per_negrito_sv != b.per_negrito_sv
         || a.vlr_negrito_dfm != b.vlr_negrito_dfm;
}

// `retrato` is the snapshot taken at opening and `novos` the checked values. What concerns the old
// market runs before g_parame is replaced; the second clearing, the database writes, the links and
// the repainting run after it and work with the new values.
void GravaParametros(const gt_parame &retrato, const gt_parame &novos)
{
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Atualizando parâmetros..."));
  const bool mudouMercado = novos.cod_mercado != retrato.cod_mercado;
  // The stable-stock rule ties the highlights of a market to its flag: when
  // the market changes with the rule on (or being turned off), the old and
  // the new market's highlights were both computed under another choice.
  const bool regraEstavel = novos.idc_acao_estavel == kFlagSim || retrato.idc_acao_estavel == kFlagSim;
  // Going from market 0 to 1 with the rule on, ZeraDestaques runs once while g_parame says 0 and
  // once more after the assignment, when it says 1.
  const bool zeraAmbos = mudouMercado && regraEstavel;

  // g_parame still names the old market here.
  if (novos.idc_acao_lista_negra != retrato.idc_acao_lista_negra
      || novos.idc_acao_estavel != retrato.idc_acao_estavel || g_idc_mercado_atual_alterado) {
    // Reached when one of the two yes/no choices changed or the Mercados dialog touched the
    // profile's or the screen's market. If the market changed too, this call also serves as the
    // first half of zeraAmbos.
    g_dat_calc_acoes = 0;
    g_dat_calc_setores = 0;
    ZeraDestaques();
  } else if (zeraAmbos) {
    ZeraDestaques();
  }
  // A change of market alone leaves the highlights as they are when the stable-stock rule was off
  // and stays off; only the two calculation dates are reset.
  if (mudouMercado) {
    g_dat_calc_acoes = 0;
    g_dat_calc_setores = 0;
  }
  // The new-stock days touch the date of the stocks only; the one of the sectors stays.
  if (novos.nro_acoes_novas != retrato.nro_acoes_novas)
    g_dat_calc_acoes = 0;

  // The turning point of the routine: what follows takes the market from g_parame and must not
  // move above this line.
  g_parame = novos;
  if (zeraAmbos)
    ZeraDestaques();

  // The new market's filters decide its switch.
  const QString filtros = ContaFiltrosAtivos() > 0 ? kFlagSim : QStringLiteral("N");
  {
    // The order inside the guard counts. GravaIdcFiltroAcoes commits, so the row and the market
    // flags have to be written before it to go into the same commit. The braces end the guard
    // before the links are copied.
    TGuardaTransacao transacao(dtmTabelas->ibtransAcoes());
    gravaLinha(g_parame);
    gravaMercadosEstaveis(g_parame);
    // Stores the switch and commits the whole row.
    GravaIdcFiltroAcoes(filtros);
    transacao.Confirma();
  }
  CopiaLinksPadrao(g_parame.cod_mercado);
  // The pointer can be null, and then there is no switch to bring up to date.
  if (frmMenuPrincipal)
    frmMenuPrincipal->MostraChaveFiltros(filtros);
  CarregaCotMax();
  ProcessaPintura();
  // Set last: an exception on the way here leaves the value FormShow gave it, and done then
  // publishes nothing.
  g_idc_alterou[6] = true;
}

void AtuParametros()
{
  // Sends g_parame, not the texts of the screen, so it has to run after GravaParametros. The
  // central row stays under market 0 whatever market the profile uses, because
  // leParametrosCentrais looks for it there.
  RotinaRemotaSemResultado("AtuParametros", [] {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    acrescenta(q, {"update parametro_usuario",
                   "   set cod_mercado = 0,",
                   "       nro_dias_cotacoes = :NroDiasCotacoes,",
                   "       nro_acoes_novas = :NroAcoesNovas,",
                   "       idc_acao_lista_negra = :IdcAcaoListaNegra,",
                   "       idc_acao_estavel = :IdcAcaoEstavel,",
                   "       vlr_zoom_graficos = :VlrZoomGraficos,",
                   "       vlr_negrito_var = :VlrNegritoVar,",
                   "       vlr_negrito_var_n = :VlrNegritoVarN,",
                   "       vlr_negrito_il = :VlrNegritoIL,",
                   "       per_verde_ifr = :PerVerdeIFR,",
                   "       per_vermelho_ifr = :PerVermelhoIFR,",
                   "       vlr_negrito_pv = :VlrNegritoPV,",
                   "       per_negrito_nn_np = :PerNegritoNNNP,",
                   "       per_negrito_sv = :PerNegritoSV,",
                   "       vlr_negrito_dfm = :VlrNegritoDFM",
                   "  where cpf_usuario = :CpfUsuario",
                   "    and cod_mercado = 0"});
    q.Prepare();
    atribuiAnalise(q, g_parame);
    q.ParamByName(QStringLiteral("CpfUsuario")).AsString(g_cpf_administrador);
    q.ExecSQL();
  });
}

// The flag is tested first, so the first profile is looked up only for an administrator who has
// just stored something.
bool VerPublicacaoParametros()
{
  // The defaults come from one profile only: the administrator's first, not
  // whichever profile id 1 happens to be on this installation.
  return g_idc_alterou[6] && VerUsuarioAdministrador() && ObtemPrimeiroPerfil(g_idf_usuario) == g_idf_perfil;
}

void ExecutaAbrirParametros()
{
  GravaAcessoItemMenu(1);
  MostraTela(QStringLiteral("TfrmParametros"));
}

// ------------------------------------------------------------------ screen

TfrmParametros::TfrmParametros()
{
  setObjectName(QStringLiteral("frmParametros"));
  setWindowTitle(QStringLiteral("Parâmetros"));

  rgrpMercado = new QGroupBox(QStringLiteral(" Mercado "), this);
  rgrpMercado->setObjectName(QStringLiteral("rgrpMercado"));
  m_itensMercado = new QButtonGroup(this);
  auto *grade = new QGridLayout(rgrpMercado);
  const QString nomes[] = {QStringLiteral("À Vista"),     QStringLiteral("Futuro"),    QStringLiteral("Leilão"),
                           QStringLiteral("Fracionário"), QStringLiteral("De Opções"), QStringLiteral("A Termo")};
  // The button's id is the market number, and ItemMercado and DefineItemMercado depend on it, so
  // `nomes` must keep the order of kColunasMercado. The six stand in two rows of three: market 4
  // goes to row 1, column 1.
  for (int i = 0; i < 6; ++i) {
    auto *r = new QRadioButton(nomes[i], rgrpMercado);
    r->setObjectName(QStringLiteral("rgrpMercado%1").arg(i));
    m_itensMercado->addButton(r, i);
    grade->addWidget(r, i / 3, i % 3);
  }

  auto rotulo = [this](const char *nome, const QString &texto) {
    auto *l = new QLabel(texto, this);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
  };
  const int digito = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  auto edit = [this, digito](const char *nome, int tamanho) {
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(tamanho);
    e->setFixedWidth(digito * 8);
    // The filter supplies the keys that move on to the next field and the handling of the cursor
    // on focus.
    e->installEventFilter(this);
    return e;
  };
  auto caixa = [this, digito](const char *nome, const QStringList &itens, bool maiusculas) {
    auto *c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(nome));
    c->setEditable(true);
    // Enter moves on; it never adds the typed text to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    // The yes/no boxes need capitals, since cboxIdcAcaoEstavelChange compares with "SIM" exactly.
    // The combo is the validator's parent and deletes it.
    if (maiusculas)
      c->setValidator(new TMaiusculas(c));
    c->addItems(itens);
    c->setFixedWidth(digito * 11);
    c->installEventFilter(this);
    return c;
  };
  const QStringList simNao = {QStringLiteral("SIM"), QStringLiteral("NÃO")};

  lblDiasCotacoes = rotulo("lblDiasCotacoes", QStringLiteral("Dias Cotações"));
  // Three characters cap the typed days at 999; the lower limit of 30 is checked on Fechar.
  editDiasCotacoes = edit("editDiasCotacoes", 3);
  lblAcoesNovas = rotulo("lblAcoesNovas", QStringLiteral("Cotações Ações Novas"));
  editAcoesNovas = edit("editAcoesNovas", 2);
  lblIdcAcaoListaNegra = rotulo("lblIdcAcaoListaNegra", QStringLiteral("Mostrar Ações Lista Negra?"));
  cboxIdcAcaoListaNegra = caixa("cboxIdcAcaoListaNegra", simNao, true);
  lblIdcAcaoEstavel = rotulo("lblIdcAcaoEstavel", QStringLiteral("Mostrar Apenas Ações Estáveis?"));
  cboxIdcAcaoEstavel = caixa("cboxIdcAcaoEstavel", simNao, true);
  btnMercados = new QPushButton(QStringLiteral("Mercados"), this);
  btnMercados->setObjectName(QStringLiteral("btnMercados"));
  btnMercados->setToolTip(QStringLiteral("Escolhe os mercados para mostrar ações estáveis"));
  lblVlrZoomGraficos = rotulo("lblVlrZoomGraficos", QStringLiteral("Zoom Gráficos"));
  cboxVlrZoomGraficos = caixa("cboxVlrZoomGraficos",
                              {QStringLiteral("100%"), QStringLiteral("125%"), QStringLiteral("150%")}, false);
  // The bold and colour thresholds: a label "lbl<name>" and an edit
  // "edit<name>" each.
  const struct {
    const char *nome;
    const char16_t *texto;
    int tamanho;
    // Pointers to members let the one loop below create each pair and store it in its named field,
    // which Campo, Textos and MostraTextos then use.
    QLabel *TfrmParametros::*rotulo;
    QLineEdit *TfrmParametros::*edit;
  } limites[] = {
      {"VlrNegritoVar", u"Valor Negrito Var%", 5, &TfrmParametros::lblVlrNegritoVar,
       &TfrmParametros::editVlrNegritoVar},
      {"VlrNegritoVarN", u"Valor Negrito Var%(N)", 5, &TfrmParametros::lblVlrNegritoVarN,
       &TfrmParametros::editVlrNegritoVarN},
      {"VlrNegritoIL", u"Valor Negrito IL(N)", 5, &TfrmParametros::lblVlrNegritoIL, &TfrmParametros::editVlrNegritoIL},
      {"PerVerdeIFR", u"Valor Verde IFR%(N)", 2, &TfrmParametros::lblPerVerdeIFR, &TfrmParametros::editPerVerdeIFR},
      {"PerVermelhoIFR", u"Valor Vermelho IFR%(N)", 2, &TfrmParametros::lblPerVermelhoIFR,
       &TfrmParametros::editPerVermelhoIFR},
      {"VlrNegritoPV", u"Valor Negrito PV%(N)", 5, &TfrmParametros::lblVlrNegritoPV, &TfrmParametros::editVlrNegritoPV},
      {"PerNegNNNP", u"Per. Negrito NN(N) e NP(N)", 2, &TfrmParametros::lblPerNegNNNP, &TfrmParametros::editPerNegNNNP},
      {"PerNegSV", u"Percentual Negrito SV(N)", 2, &TfrmParametros::lblPerNegSV, &TfrmParametros::editPerNegSV},
      {"VlrNegritoDFM", u"Valor Negrito DFM(N)", 5, &TfrmParametros::lblVlrNegritoDFM,
       &TfrmParametros::editVlrNegritoDFM},
  };
  for (const auto &l : limites) {
    const QString nome = QString::fromLatin1(l.nome);
    // The buffer behind qPrintable lives until the end of the statement. That is long enough,
    // because both lambdas copy the name at once.
    this->*l.rotulo = rotulo(qPrintable(QStringLiteral("lbl") + nome), QString::fromUtf16(l.texto));
    this->*l.edit = edit(qPrintable(QStringLiteral("edit") + nome), l.tamanho);
  }
  lblPerNegNNNPPct = rotulo("lblPerNegNNNPPct", QStringLiteral("%"));
  lblPerNegSVPct = rotulo("lblPerNegSVPct", QStringLiteral("%"));

  btnRestaurar = new QPushButton(QStringLiteral("Restaurar"), this);
  btnRestaurar->setObjectName(QStringLiteral("btnRestaurar"));
  btnRestaurar->setToolTip(QStringLiteral("Restaura TODOS os campos com os valores originais"));
  // Takes the focus by mouse only; Tab passes it by, and it is absent from `ordem` below.
  btnRestaurar->setFocusPolicy(Qt::ClickFocus);
  btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  // Enter moves between the fields; it must never press a button.
  for (QPushButton *b : {btnMercados, btnRestaurar, btnFechar}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  // The general choices on the left, the grids' thresholds on the right.
  auto *geral = new QGridLayout;
  geral->setVerticalSpacing(8);
  geral->addWidget(lblDiasCotacoes, 0, 0);
  geral->addWidget(editDiasCotacoes, 0, 1);
  geral->addWidget(lblAcoesNovas, 1, 0);
  geral->addWidget(editAcoesNovas, 1, 1);
  geral->addWidget(lblIdcAcaoListaNegra, 2, 0);
  geral->addWidget(cboxIdcAcaoListaNegra, 2, 1);
  geral->addWidget(lblIdcAcaoEstavel, 3, 0);
  geral->addWidget(cboxIdcAcaoEstavel, 3, 1);
  geral->addWidget(btnMercados, 3, 2);
  geral->addWidget(lblVlrZoomGraficos, 4, 0);
  geral->addWidget(cboxVlrZoomGraficos, 4, 1);
  geral->setRowStretch(5, 1);

  auto *limiares = new QGridLayout;
  limiares->setVerticalSpacing(8);
  const std::pair<QLabel *, QLineEdit *> linhas[] = {
      {lblVlrNegritoVar, editVlrNegritoVar}, {lblVlrNegritoVarN, editVlrNegritoVarN},
      {lblVlrNegritoIL, editVlrNegritoIL},   {lblPerVerdeIFR, editPerVerdeIFR},
      {lblPerVermelhoIFR, editPerVermelhoIFR}, {lblVlrNegritoPV, editVlrNegritoPV},
      {lblPerNegNNNP, editPerNegNNNP},       {lblPerNegSV, editPerNegSV},
      {lblVlrNegritoDFM, editVlrNegritoDFM},
  };
  int linha = 0;
  for (const auto &[l, e] : linhas) {
    limiares->addWidget(l, linha, 0);
    limiares->addWidget(e, linha, 1);
    ++linha;
  }
  // Rows 6 and 7 are the places of PerNegNNNP and PerNegSV in `linhas`, counted from 0. A pair
  // inserted above them would leave the percent signs beside the wrong fields.
  limiares->addWidget(lblPerNegNNNPPct, 6, 2);
  limiares->addWidget(lblPerNegSVPct, 7, 2);
  limiares->setColumnMinimumWidth(2, digito * 2);

  auto *campos = new QHBoxLayout;
  campos->addLayout(geral);
  campos->addSpacing(24);
  campos->addLayout(limiares);

  auto *botoes = new QHBoxLayout;
  botoes->addWidget(btnRestaurar);
  botoes->addStretch();
  botoes->addWidget(btnFechar);

  auto *tudo = new QVBoxLayout(this);
  tudo->setSizeConstraint(QLayout::SetFixedSize);
  tudo->setContentsMargins(12, 10, 12, 10);
  tudo->addWidget(rgrpMercado);
  tudo->addSpacing(6);
  tudo->addLayout(campos);
  tudo->addSpacing(10);
  tudo->addLayout(botoes);

  QWidget *ordem[] = {editDiasCotacoes,   editAcoesNovas,    cboxIdcAcaoListaNegra, cboxIdcAcaoEstavel,
                      btnMercados,        cboxVlrZoomGraficos, editVlrNegritoVar,   editVlrNegritoVarN,
                      editVlrNegritoIL,   editPerVerdeIFR,   editPerVermelhoIFR,    editVlrNegritoPV,
                      editPerNegNNNP,     editPerNegSV,      editVlrNegritoDFM,     btnFechar};
  // setTabOrder links two widgets at a time, so the loop starts at 1 and joins each to the one
  // before. eventFilter moves on with focusNextChild, which follows this chain; a new field has to
  // be put into `ordem`.
  setTabOrder(m_itensMercado->button(0), editDiasCotacoes);
  for (size_t i = 1; i < std::size(ordem); ++i)
    setTabOrder(ordem[i - 1], ordem[i]);

  // idClicked answers to clicks and not to setChecked, so DefineItemMercado can move the choice
  // from code without starting the check for quotes.
  connect(m_itensMercado, &QButtonGroup::idClicked, this, [this] { rgrpMercadoClick(); });
  // Fires for typed text as well as for an item picked from the list, so the Mercados button
  // follows both.
  connect(cboxIdcAcaoEstavel, &QComboBox::editTextChanged, this, [this] { cboxIdcAcaoEstavelChange(); });
  connect(btnMercados, &QPushButton::clicked, this, [this] { btnMercadosClick(); });
  connect(btnRestaurar, &QPushButton::clicked, this, [this] { btnRestaurarClick(); });
  connect(btnFechar, &QPushButton::clicked, this, [this] { btnFecharClick(); });
  // Other ways of closing get the same handler, so the texts are checked there too.
  FechaComoFechar(*this, [this] { btnFecharClick(); });
}

// Gives -1 while no button is checked, as checkedId does.
SmallInt TfrmParametros::ItemMercado() const { return static_cast<SmallInt>(m_itensMercado->checkedId()); }

void TfrmParametros::DefineItemMercado(SmallInt mercado)
{
  // A number without a button leaves the present choice standing.
  if (QAbstractButton *b = m_itensMercado->button(mercado))
    b->setChecked(true);
}

QWidget *TfrmParametros::Campo(CampoParametro campo) const
{
  switch (campo) {
  case CampoParametro::DiasCotacoes: return editDiasCotacoes;
  case CampoParametro::AcoesNovas: return editAcoesNovas;
  case CampoParametro::ListaNegra: return cboxIdcAcaoListaNegra;
  case CampoParametro::AcaoEstavel: return cboxIdcAcaoEstavel;
  case CampoParametro::ZoomGraficos: return cboxVlrZoomGraficos;
  case CampoParametro::NegritoVar: return editVlrNegritoVar;
  case CampoParametro::NegritoVarN: return editVlrNegritoVarN;
  case CampoParametro::NegritoIL: return editVlrNegritoIL;
  case CampoParametro::VerdeIFR: return editPerVerdeIFR;
  case CampoParametro::VermelhoIFR: return editPerVermelhoIFR;
  case CampoParametro::NegritoPV: return editVlrNegritoPV;
  case CampoParametro::NegNNNP: return editPerNegNNNP;
  case CampoParametro::NegSV: return editPerNegSV;
  case CampoParametro::NegritoDFM: return editVlrNegritoDFM;
  // Without a default label, a compiler that warns about unhandled enum values can point out a
  // field added later.
  case CampoParametro::Nenhum: break;
  }
  return nullptr;
}

t_texparam TfrmParametros::Textos() const
{
  // Takes the texts exactly as typed; trimming, commas and checks are left to
  // ValidaCamposParametros.
  t_texparam t;
  t.cod_mercado = ItemMercado();
  t.nro_dias_cotacoes = editDiasCotacoes->text();
  t.nro_acoes_novas = editAcoesNovas->text();
  t.idc_acao_lista_negra = cboxIdcAcaoListaNegra->currentText();
  t.idc_acao_estavel = cboxIdcAcaoEstavel->currentText();
  t.vlr_zoom_graficos = cboxVlrZoomGraficos->currentText();
  t.vlr_negrito_var = editVlrNegritoVar->text();
  t.vlr_negrito_var_n = editVlrNegritoVarN->text();
  t.vlr_negrito_il = editVlrNegritoIL->text();
  t.per_verde_ifr = editPerVerdeIFR->text();
  t.per_vermelho_ifr = editPerVermelhoIFR->text();
  t.vlr_negrito_pv = editVlrNegritoPV->text();
  t.per_negrito_nn_np = editPerNegNNNP->text();
  t.per_negrito_sv = editPerNegSV->text();
  t.vlr_negrito_dfm = editVlrNegritoDFM->text();
  return t;
}

void TfrmParametros::MostraTextos(const t_texparam &t)
{
  // Moves the button without the check for quotes. m_mercadoValido is not touched here, so callers
  // set it themselves after showing.
  DefineItemMercado(t.cod_mercado);
  editDiasCotacoes->setText(t.nro_dias_cotacoes);
  editAcoesNovas->setText(t.nro_acoes_novas);
  defineTexto(cboxIdcAcaoListaNegra, t.idc_acao_lista_negra);
  defineTexto(cboxIdcAcaoEstavel, t.idc_acao_estavel);
  defineTexto(cboxVlrZoomGraficos, t.vlr_zoom_graficos);
  editVlrNegritoVar->setText(t.vlr_negrito_var);
  editVlrNegritoVarN->setText(t.vlr_negrito_var_n);
  editVlrNegritoIL->setText(t.vlr_negrito_il);
  editPerVerdeIFR->setText(t.per_verde_ifr);
  editPerVermelhoIFR->setText(t.per_vermelho_ifr);
  editVlrNegritoPV->setText(t.vlr_negrito_pv);
  editPerNegNNNP->setText(t.per_negrito_nn_np);
  editPerNegSV->setText(t.per_negrito_sv);
  editVlrNegritoDFM->setText(t.vlr_negrito_dfm);
}

bool TfrmParametros::eventFilter(QObject *objeto, QEvent *evento)
{
  if (evento->type() == QEvent::KeyPress) {
    // The Down arrow belongs to a combo's list.
    const bool combo = qobject_cast<QComboBox *>(objeto) != nullptr;
    if (VerTeclaAvanca(static_cast<QKeyEvent *>(evento), !combo)) {
      focusNextChild();
      // Consumed, so the dialog does not act on the same key.
      return true;
    }
  } else if (evento->type() == QEvent::FocusIn) {
    // The zero timer runs once the current event is dealt with. The edit is its context object, so
    // the call is dropped if the edit is destroyed first.
    if (auto *e = qobject_cast<QLineEdit *>(objeto)) {
      // After the edit's own focus handling, which would select the text.
      QTimer::singleShot(0, e, [e] {
        e->deselect();
        e->end(false);
      });
    }
  }
  return TDialogoCentrado::eventFilter(objeto, evento);
}

void TfrmParametros::FormShow()
{
  // Fechar compares with this snapshot, so the texts are made from it and not from g_parame, whose
  // thresholds may carry more decimals than are shown.
  m_retrato = leRetrato();
  MostraTextos(TextosParametros(m_retrato));
  // The signal comes only when the text changes; the direct call sets the button also when the box
  // already held this text.
  cboxIdcAcaoEstavelChange();
  // The row's market counts as valid without a lookup, and a refused click goes back to it.
  m_mercadoValido = m_retrato.cod_mercado;
  // These marks belong to one visit. Left over from an earlier one, the first could make done
  // publish without a new store, and the second would make Fechar see a change.
  g_idc_alterou[6] = false;
  m_mercadosAlterados = false;
  btnFechar->setFocus(Qt::OtherFocusReason);
}

void TfrmParametros::cboxIdcAcaoEstavelChange()
{
  // While the word is half typed, as in "SI", the button is off.
  btnMercados->setEnabled(cboxIdcAcaoEstavel->currentText() == QLatin1String("SIM"));
}

void TfrmParametros::rgrpMercadoClick()
{
  const SmallInt mercado = ItemMercado();
  // Clicking the market already accepted needs no lookup.
  if (mercado == m_mercadoValido)
    return;
  if (TemCotacaoMercado(mercado)) {
    m_mercadoValido = mercado;
    return;
  }
  Dialogs::Informacao(QStringLiteral("Nenhuma cotação encontrada para esse Mercado."));
  // The button has already moved when the click arrives, so a refusal must move it back. With 0
  // valid and a click on 2 without quotes, 0 is checked again, and no new idClicked follows.
  DefineItemMercado(m_mercadoValido);
}

void TfrmParametros::btnMercadosClick()
{
  // Created at the first use and then kept, with this screen as its parent; each later showing
  // reads the flags again.
  if (!frmMercados)
    frmMercados = new TfrmMercados(this);
  // The radio choice may not be stored yet. The dialog needs it to clear the highlights of that
  // market besides those of the profile's own.
  frmMercados->MercadoTela = ItemMercado();
  frmMercados->Alterou = m_mercadosAlterados;
  Dialogs::Executa(*frmMercados);
  // The dialog has already committed its ticks, but Fechar still has to treat them as a change,
  // even when the fields here are as they were.
  m_mercadosAlterados = frmMercados->Alterou;
}

void TfrmParametros::btnRestaurarClick()
{
  if (!Dialogs::Confirmacao(QStringLiteral("TODOS os campos desse mercado e para esse perfil serão restaurados com "
                                           "seus valores originais. Confirma?"))) {
    btnFechar->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Filled only if the remote read reaches its end; otherwise it stays empty and the fields on the
  // screen are left as they were.
  std::optional<gt_parame> central;
  RotinaRemotaSemResultado("RestauraParametros", [&central] { central = leParametrosCentrais(); });
  if (!central) {
    Dialogs::Erro(QStringLiteral("Não foi possível restaurar. Tente novamente mais tarde."));
    return;
  }
  // The central zoom is the administrator's screen's; this screen's counts.
  central->vlr_zoom_graficos = ObtemZoomTela();
  // Only the screen changes. Nothing is stored until Fechar, which compares these texts with
  // m_retrato and asks for confirmation.
  MostraTextos(TextosParametros(*central));
  // Moving the button from code skips rgrpMercadoClick, so the restored market is recorded here.
  // Without this a later refusal would return to the market from before the restore.
  m_mercadoValido = ItemMercado();
  cboxIdcAcaoEstavelChange();
}

void TfrmParametros::repoeCampo(CampoParametro campo)
{
  // Puts back the value in force for the one refused field and leaves the other typed texts alone,
  // so the user loses a single entry.
  const t_texparam t = TextosParametros(g_parame);
  // Will point into `t`, which lives until the end of the routine.
  const QString *texto = nullptr;
  switch (campo) {
  case CampoParametro::DiasCotacoes: texto = &t.nro_dias_cotacoes; break;
  case CampoParametro::AcoesNovas: texto = &t.nro_acoes_novas; break;
  case CampoParametro::ListaNegra: texto = &t.idc_acao_lista_negra; break;
  case CampoParametro::AcaoEstavel: texto = &t.idc_acao_estavel; break;
  case CampoParametro::ZoomGraficos: texto = &t.vlr_zoom_graficos; break;
  case CampoParametro::NegritoVar: texto = &t.vlr_negrito_var; break;
  case CampoParametro::NegritoVarN: texto = &t.vlr_negrito_var_n; break;
  case CampoParametro::NegritoIL: texto = &t.vlr_negrito_il; break;
  case CampoParametro::VerdeIFR: texto = &t.per_verde_ifr; break;
  case CampoParametro::VermelhoIFR: texto = &t.per_vermelho_ifr; break;
  case CampoParametro::NegritoPV: texto = &t.vlr_negrito_pv; break;
  case CampoParametro::NegNNNP: texto = &t.per_negrito_nn_np; break;
  case CampoParametro::NegSV: texto = &t.per_negrito_sv; break;
  case CampoParametro::NegritoDFM: texto = &t.vlr_negrito_dfm; break;
  // Leaves before `texto` and the widget are used; for the other values Campo returns a widget, so
  // neither is null below.
  case CampoParametro::Nenhum: return;
  }
  QWidget *w = Campo(campo);
  if (auto *e = qobject_cast<QLineEdit *>(w))
    e->setText(*texto);
  else if (auto *c = qobject_cast<QComboBox *>(w))
    defineTexto(c, *texto);
  w->setFocus(Qt::OtherFocusReason);
}

void TfrmParametros::btnFecharClick()
{
  // The check runs even when nothing was edited. A refused field keeps the window open, gets its
  // old value back and takes the focus.
  const t_valparam v = ValidaCamposParametros(Textos());
  if (!v.mensagem.isEmpty()) {
    Dialogs::Erro(v.mensagem);
    repoeCampo(v.campo);
    return;
  }
  // The two market marks count as a change even with equal fields: the ticks are stored, but
  // clearing by the new choice, repainting and the publication mark are the work of
  // GravaParametros.
  if (!VerAlteracaoParametros(m_retrato, v.valores, g_idc_mercado_atual_alterado || m_mercadosAlterados)) {
    done(QDialog::Accepted);
    return;
  }
  // A refusal closes the window as well. The typed texts are lost and the row keeps its values,
  // while ticks committed by the Mercados dialog stay stored.
  if (!Dialogs::Confirmacao(QStringLiteral("Confirma as alterações realizadas?"))) {
    done(QDialog::Rejected);
    return;
  }
  // Has to come before done, whose FormClose publishes what g_parame holds by then.
  GravaParametros(m_retrato, v.valores);
  done(QDialog::Accepted);
}

void TfrmParametros::FormClose()
{
  // After a refusal or an unchanged screen, g_idc_alterou[6] still has the false from FormShow,
  // and nothing is sent.
  if (!VerPublicacaoParametros())
    return;
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem,
                         QStringLiteral("Aguarde. Atualizando parâmetros no servidor..."));
  AtuParametros();
}

void TfrmParametros::done(int r)
{
  // QDialog's accept and reject both end in done, so publishing from here covers them too. It runs
  // before the base class hides the window and sets the result.
  FormClose();
  QDialog::done(r);
}
