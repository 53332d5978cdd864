/*
 * Reads and updates the analysis parameters that the local database keeps per user and profile.
 * Most routines build a statement, let FiltraPerfil add and bind the key of the current profile,
 * and then run it, so g_idf_usuario and g_idf_perfil must be set before. CarregaParametrosUsuario
 * fills g_parame, which AjustaNroDiasIndices later compares with the stored window. Writers end
 * with confirma, and the zoom update also corrects g_parame, so that memory and row agree.
 */
#include "core/session/ParametrosUsuario.h"

#include "core/base/GlobalRotinas.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/data/UsuarioMercado.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/GuardaMensagem.h"

#include <cmath>
#include <optional>
#include <vector>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

// Call it after the statement's text is begun and before it runs. It opens the where clause
// itself, so the text before it must have none, and further conditions start with "and", as in
// VerMercadoHabilitado.
void FiltraPerfil(TQuery &q)
{
  acrescenta(q, {" where IDF_USUARIO = :IdfUsuario",
                 "   and IDF_PERFIL = :IdfPerfil"});
  AtribuiUsuarioPerfil(q);
}

namespace {

// Commits what the writers did; with no transaction open there is nothing to do and the call
// passes quietly.
void confirma()
{
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().Commit();
}

}  // namespace

// Reads the row the query stands on without moving it, so the caller checks Eof first. Texts are
// trimmed, which lets padded one-letter flags compare equal to a plain letter.
void AtribuiCamposParametros(const TQuery &q, gt_parame &p, bool zoom)
{
  auto campo = [&q](const char *nome) { return q.FieldByName(QLatin1String(nome)); };
  p.cod_mercado = static_cast<SmallInt>(campo("COD_MERCADO").AsInteger());
  p.nro_dias_cotacoes = static_cast<int32_t>(campo("NRO_DIAS_COTACOES").AsInteger());
  p.nro_acoes_novas = static_cast<SmallInt>(campo("NRO_ACOES_NOVAS").AsInteger());
  p.idc_acao_lista_negra = campo("IDC_ACAO_LISTA_NEGRA").AsString().trimmed();
  p.idc_acao_estavel = campo("IDC_ACAO_ESTAVEL").AsString().trimmed();
  // Without `zoom` the field of p keeps its value, and the query need not select the column.
  if (zoom)
    p.vlr_zoom_graficos = static_cast<SmallInt>(campo("VLR_ZOOM_GRAFICOS").AsInteger());
  p.vlr_negrito_var = campo("VLR_NEGRITO_VAR").AsCurrency();
  p.vlr_negrito_var_n = campo("VLR_NEGRITO_VAR_N").AsCurrency();
  p.vlr_negrito_il = campo("VLR_NEGRITO_IL").AsCurrency();
  p.per_verde_ifr = static_cast<int32_t>(campo("PER_VERDE_IFR").AsInteger());
  p.per_vermelho_ifr = static_cast<int32_t>(campo("PER_VERMELHO_IFR").AsInteger());
  p.vlr_negrito_pv = campo("VLR_NEGRITO_PV").AsCurrency();
  p.per_negrito_nn_np = static_cast<int32_t>(campo("PER_NEGRITO_NN_NP").AsInteger());
  p.per_negrito_sv = static_cast<int32_t>(campo("PER_NEGRITO_SV").AsInteger());
  p.vlr_negrito_dfm = campo("VLR_NEGRITO_DFM").AsCurrency();
}

bool LeParametrosUsuario(gt_parame &p)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select COD_MERCADO, NRO_DIAS_COTACOES, NRO_ACOES_NOVAS, IDC_ACAO_LISTA_NEGRA,",
              "       IDC_ACAO_ESTAVEL, VLR_ZOOM_GRAFICOS, VLR_NEGRITO_VAR, VLR_NEGRITO_VAR_N,",
              "       VLR_NEGRITO_IL, PER_VERDE_IFR, PER_VERMELHO_IFR, VLR_NEGRITO_PV,",
              "       PER_NEGRITO_NN_NP, PER_NEGRITO_SV, VLR_NEGRITO_DFM",
              "  from PARAMETRO_USUARIO"});
  FiltraPerfil(q);
  q.Open();
  // Taken before Close, because the answer depends on the open row.
  const bool existe = !q.Eof();
  if (existe)
    AtribuiCamposParametros(q, p);
  q.Close();
  return existe;
}

void CarregaParametrosUsuario()
{
  LeParametrosUsuario(g_parame);
  // A history shorter than 30 days leaves too few quotes for the indicators.
  if (g_parame.nro_dias_cotacoes >= 1 && g_parame.nro_dias_cotacoes <= 29)
    g_parame.nro_dias_cotacoes = 30;
}

int32_t ObtemNroDiasIndices()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select NRO_DIAS_INDICES",
              "  from PARAMETRO_USUARIO"});
  FiltraPerfil(q);
  return static_cast<int32_t>(PrimeiroValor(q).AsInteger());
}

void AtualizaNroDiasIndices(int32_t n)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // Filters by user without the profile, unlike the other updates of this table here, so one call
  // reaches all the user's profiles.
  escreve(q, {"update PARAMETRO_USUARIO",
              "   set NRO_DIAS_INDICES = :NroDiasIndices",
              " where IDF_USUARIO = :IdfUsuario"},
          "NroDiasIndices", n, "IdfUsuario", g_idf_usuario)
      .ExecSQL();
  confirma();
}

// Compares against g_parame, so CarregaParametrosUsuario has to run first. With a history of 90
// days, a stored window of 200 is cut to 90 and the indicators are marked for a new computation; a
// stored 60 returns at once.
void AjustaNroDiasIndices()
{
  if (ObtemNroDiasIndices() <= g_parame.nro_dias_cotacoes)
    return;
  AtualizaNroDiasIndices(g_parame.nro_dias_cotacoes);
  // The dates of the last computation go back to 0, since results computed with the longer window
  // no longer fit.
  g_dat_calc_acoes = 0;
  g_dat_calc_setores = 0;
}

bool VerMercadoHabilitado(SmallInt mercado)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select count(*) as QTD",
              "  from PARAMETRO_USUARIO"});
  FiltraPerfil(q);
  // The parentheses hold the six alternatives together; without them "or" would escape the user
  // and profile conditions and match rows of other profiles.
  acrescenta(q, {"   and (IDC_A_VISTA = :CodMercado or IDC_FUTURO = :CodMercado or",
                 "        IDC_LEILAO = :CodMercado or IDC_FRACIONARIO = :CodMercado or",
                 "        IDC_DE_OPCOES = :CodMercado or IDC_A_TERMO = :CodMercado)"});
  // Bound as text and once by name for all six places where the statement uses it.
  q.ParamByName(QStringLiteral("CodMercado")).AsString(QString::number(mercado));
  return Existe(q);
}

bool TemCotacaoMercado(SmallInt mercado)
{
  // The market's SQL condition; an empty one means there is nothing to search by, and the answer
  // is false without a query.
  const QString condicaoMercado = ObtemSqlTipoMercado(mercado);
  if (condicaoMercado.isEmpty())
    return false;
  // Declared out here and filled on demand, so that the box lives until the function returns and
  // covers the query, yet does not appear for the other markets.
  std::optional<TGuardaMensagem> espera;
  if (mercado == 4)
    espera.emplace(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Pesquisando as cotações..."));
  const t_filaco filtro = GeraFiltroAcoes(mercado);
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  q.SqlClear();
  // One quote answers: the database stops at the first instead of counting
  // every quote of the market on each click of the radio group.
  acrescenta(q, {"select count(*)",
                 "  from rdb$database",
                 "  where exists (select 1"});
  AcrescentaCotacoesAcoes(q, CondicoesEscopo(condicaoMercado, filtro.texto));
  acrescenta(q, {")"});
  // Binds the filter's values once the whole text stands, with the subquery closed.
  AtribuiFiltroAcoes(q, filtro);
  return Existe(q);
}

// Brings any scaling to one of the three offered zooms: factor 1.0 gives 100, 1.1 and 1.25 give
// 125, 1.5 and 1.75 give 150. Less than 1.0 also gives 100.
SmallInt ObtemZoomTela()
{
  // Halves to even, as the other whole-number roundings of the program.
  const double zoom = std::nearbyint(ObtemFatorEscala() * 100.0);
  if (zoom <= 100)
    return 100;
  if (zoom < 150)
    return 125;
  return 150;
}

// Rests on 0 being no zoom: ObtemValorZoom returns it for a text it does not know.
bool VerZoomGraficos(const QString &texto) { return ObtemValorZoom(texto) != 0; }

QString ObtemTextoZoom(SmallInt zoom)
{
  if (zoom == 100 || zoom == 125 || zoom == 150)
    return QString::number(zoom) + QLatin1Char('%');
  return QString();
}

// Compares with the texts ObtemTextoZoom produces, so the two directions cannot drift apart. The
// match is exact: "125%" gives 125, while "125" gives 0.
SmallInt ObtemValorZoom(const QString &texto)
{
  for (SmallInt zoom : {SmallInt(100), SmallInt(125), SmallInt(150)})
    if (texto == ObtemTextoZoom(zoom))
      return zoom;
  return 0;
}

// Runs its course once per profile: the closing 'S' makes later calls return at the first check.
// The value is committed before the mark, so a stop between the two leaves 'N' and the next call
// tries again.
void AtualizaZoomGraficos()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select IDC_ZOOM_GRAFICOS, VLR_ZOOM_GRAFICOS",
              "  from PARAMETRO_USUARIO"});
  FiltraPerfil(q);
  q.Open();
  if (q.Eof() || q.FieldByName(QStringLiteral("IDC_ZOOM_GRAFICOS")).AsString().toUpper() != QLatin1String("N"))
    return;
  // Read before Close, as the same query object carries the updates below.
  const qint64 atual = q.FieldByName(QStringLiteral("VLR_ZOOM_GRAFICOS")).AsInteger();
  q.Close();
  const SmallInt zoom = ObtemZoomTela();
  if (atual != zoom) {
    escreve(q, {"update PARAMETRO_USUARIO",
                "   set VLR_ZOOM_GRAFICOS = :VlrZoomGraficos"});
    FiltraPerfil(q);
    q.ParamByName(QStringLiteral("VlrZoomGraficos")).AsInteger(zoom);
    q.ExecSQL();
    confirma();
    // g_parame was loaded before: keep it in step with the row.
    g_parame.vlr_zoom_graficos = zoom;
  }
  // Marked even when the stored zoom already matched the screen, or the question would come up
  // again at the next call.
  escreve(q, {"update PARAMETRO_USUARIO",
              "   set IDC_ZOOM_GRAFICOS = :IdcZoomGraficos"});
  FiltraPerfil(q);
  q.ParamByName(QStringLiteral("IdcZoomGraficos")).AsString(QStringLiteral("S"));
  q.ExecSQL();
  confirma();
}

// Works in two phases: the links of the other markets are first read into a vector, then written
// one by one. The same query object serves both, so the reading must be closed before the writing
// starts. Markets outside 2 to 4 return untouched.
void CopiaLinksPadrao(SmallInt mercado)
{
  if (mercado < 2 || mercado > 4)
    return;
  struct Link {
    QString descricao;
    QString endereco;
  };
  std::vector<Link> links;
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select DES_LINK_ACAO, LINK_ACAO",
              "  from LINK_ACAO",
              " where IDF_USUARIO = :IdfUsuario",
              "   and COD_MERCADO <> :CodMercado",
              "   and IDT_TIPO = :IdtTipo",
              "   and IDC_ATIVO = :IdcAtivo"});
  if (mercado == 4)
    acrescenta(q, {"   and DES_LINK_ACAO = :DesGoogle"});
  else
    acrescenta(q, {"   and DES_LINK_ACAO in (:DesGoogle, :DesTradingView)"});
  // The order decides between equal names. If markets 2 and 3 both have 'Google' and the target is
  // 4, the link of 2 is written first and that of 3 then updates the same row, so the highest
  // market's address stays.
  acrescenta(q, {" order by COD_MERCADO"});
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.ParamByName(QStringLiteral("CodMercado")).AsInteger(mercado);
  q.ParamByName(QStringLiteral("IdtTipo")).AsString(QStringLiteral("G"));
  q.ParamByName(QStringLiteral("IdcAtivo")).AsString(QStringLiteral("S"));
  q.ParamByName(QStringLiteral("DesGoogle")).AsString(QStringLiteral("Google"));
  // The text for market 4 has no such parameter, so binding follows the same condition as the
  // text.
  if (mercado != 4)
    q.ParamByName(QStringLiteral("DesTradingView")).AsString(QStringLiteral("TradingView"));
  q.Open();
  for (; !q.Eof(); q.Next())
    links.push_back({q.FieldByName(QStringLiteral("DES_LINK_ACAO")).AsString(),
                     q.FieldByName(QStringLiteral("LINK_ACAO")).AsString()});
  q.Close();

  // The four values that identify a link, shared by the count, the update and the insert, which
  // name their parameters alike.
  auto daUsuario = [mercado](TQuery &c, const Link &l) {
    c.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
    c.ParamByName(QStringLiteral("CodMercado")).AsInteger(mercado);
    c.ParamByName(QStringLiteral("DesLinkAcao")).AsString(l.descricao);
    c.ParamByName(QStringLiteral("IdtTipo")).AsString(QStringLiteral("G"));
  };
  for (const Link &l : links) {
    escreve(q, {"select count(*) as QTD",
                "  from LINK_ACAO",
                " where IDF_USUARIO = :IdfUsuario",
                "   and COD_MERCADO = :CodMercado",
                "   and DES_LINK_ACAO = :DesLinkAcao",
                "   and IDT_TIPO = :IdtTipo"});
    daUsuario(q, l);
    // Asked anew for each link, so a row inserted a moment ago for the same name is found and
    // updated instead of inserted twice.
    const bool existe = Existe(q);
    q.SqlClear();
    if (existe) {
      // An existing link takes the new address and is made active again, even if the user had it
      // switched off.
      acrescenta(q, {"update LINK_ACAO",
                     "   set LINK_ACAO = :LinkAcao,",
                     "       IDC_ATIVO = :IdcAtivo",
                     " where IDF_USUARIO = :IdfUsuario",
                     "   and COD_MERCADO = :CodMercado",
                     "   and DES_LINK_ACAO = :DesLinkAcao",
                     "   and IDT_TIPO = :IdtTipo"});
    } else {
      acrescenta(q, {"insert into LINK_ACAO",
                     "  (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO, IDC_ATIVO)",
                     "values",
                     "  (:DesLinkAcao, :IdfUsuario, :CodMercado, :IdtTipo, :LinkAcao, :IdcAtivo)"});
    }
    daUsuario(q, l);
    q.ParamByName(QStringLiteral("LinkAcao")).AsString(l.endereco);
    q.ParamByName(QStringLiteral("IdcAtivo")).AsString(QStringLiteral("S"));
    q.ExecSQL();
  }
  // One commit for all links, so that they become permanent together.
  confirma();
}
