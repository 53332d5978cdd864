/*
 * Keeps the user's stock filters, the rows of CRITERIO_DESTAQUE for one user, profile and market:
 * search, insert, change, delete, import from other markets, listing and publication to the remote
 * database. DescricaoDestaques hands the general navigation screen its fields, query and
 * callbacks; the callbacks check the field texts, turn them into a gt_crides and pass it to the
 * statement functions. A criterion is either a filter, with operator and value, or a
 * classification, with quote count, item count and order. Changes to the current profile's
 * criteria end in InvalidaDestaques, so the indicator screens compute again. The callbacks that
 * insert, change or delete also set g_idc_alterou[4], which decides whether closing the screen
 * offers the publication.
 */
#include "quotes/screens/Destaques.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/UsuarioMercado.h"
#include "core/data/Tabelas.h"
#include "core/session/DadosUsuario.h"
#include "core/session/Perfis.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Maiusculas.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <functional>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

const QString kSim = QStringLiteral("S");

// An indicator in this list takes an operator and a value; any other takes the quote count, item
// count and order. The comparison is exact, accents included, so an entry must equal the trimmed
// COD_INDICADOR.
const char16_t *const kCamposPrecoVolume[] = {u"FECHAMENTO", u"ABERTURA", u"MÁXIMO",
                                              u"MÍNIMO",     u"TÍTULOS",  u"VOLUME($)"};

// The position in the table is the kCampo index, so a field added or moved there must be added or
// moved here. An index outside the range gives an empty name.
QString nomeCampo(int campo)
{
  static const char *const nomes[] = {"editDesCriterio",     "cboxCodIndicador", "cboxCodOperador",
                                      "editVlrCriterio",     "editNroDiasCotacoes", "editNroItens",
                                      "cboxIdcDecrescente",  "reditDesObservacao", "cboxIdcAtivo"};
  return campo >= 0 && campo < kQtdCamposDestaques ? QString::fromLatin1(nomes[campo]) : QString();
}

// Only a to z change, so accented letters keep their case: "ação" becomes "AçãO".
QString maiusculaAscii(QString texto)
{
  for (QChar &c : texto)
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - (u'a' - u'A'));
  return texto;
}

QString msgVazio(const char16_t *rotulo)
{
  return QStringLiteral("Campo \"%1\" vazio ou inválido.").arg(QString::fromUtf16(rotulo));
}

QString msgNaoPositivo(const char16_t *rotulo)
{
  return QStringLiteral("Campo \"%1\" não pode ser zero ou negativo.").arg(QString::fromUtf16(rotulo));
}

// A whole number as the counts take it: "." is a "," first, so "2.0" is
// no number.
bool inteiro(QString &texto, int &valor)
{
  // The replacement is made in the caller's own text, and ValidaCamposDestaques writes that text
  // back to the field even when the check fails.
  texto.replace(u'.', u',');
  bool ok = false;
  valor = texto.trimmed().toInt(&ok);
  return ok;
}

QString msgLimite()
{
  return QStringLiteral("Número máximo de \"Filtros de Ações\" atingido (%1).").arg(g_qtd_max_criterios);
}

// The row's values that every write sets; no operator, value, count, order
// or observation is stored as no value.
void atribuiValores(TQuery &q, const gt_crides &c)
{
  // The statement in q must name all six parameters set here: CodOperador, VlrCriterio,
  // NroDiasCotacoes, NroItens, IdcDecrescente and DesObservacao. Zero can stand for "no value"
  // because the field checks refuse zero in a value or count the user enters.
  auto texto = [&q](const char *nome, const QString &v) {
    TParametro &p = q.ParamByName(QString::fromLatin1(nome));
    if (v.isEmpty())
      p.Clear();
    else
      p.AsString(v);
  };
  auto inteiroOuNulo = [&q](const char *nome, qint64 v) {
    TParametro &p = q.ParamByName(QString::fromLatin1(nome));
    if (v == 0)
      p.Clear();
    else
      p.AsInteger(v);
  };
  texto("CodOperador", c.cod_operador);
  if (c.vlr_criterio.isZero())
    q.ParamByName(QStringLiteral("VlrCriterio")).Clear();
  else
    q.ParamByName(QStringLiteral("VlrCriterio")).AsCurrency(c.vlr_criterio);
  inteiroOuNulo("NroDiasCotacoes", c.nro_dias_cotacoes);
  inteiroOuNulo("NroItens", c.nro_itens);
  texto("IdcDecrescente", c.idc_decrescente);
  texto("DesObservacao", c.des_observacao);
}

// The row of that description in the current market; 0 when none.
int32_t idfCriterioDescricao(const QString &des_criterio)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  acrescenta(q, {"select IDF_CRITERIO",
                 "  from CRITERIO_DESTAQUE",
                 " where IDF_USUARIO = :IdfUsuario",
                 "   and IDF_PERFIL = :IdfPerfil",
                 "   and COD_MERCADO = :CodMercado",
                 "   and DES_CRITERIO = :DesCriterio"});
  AtribuiUsuarioPerfilMercado(q);
  q.ParamByName(QStringLiteral("DesCriterio")).AsString(des_criterio);
  q.Open();
  // The import also passes this 0 on as the criterion to leave out of its duplicate check, where
  // it means that there is no row to leave out.
  const int32_t idf = q.Eof() ? 0 : static_cast<int32_t>(q.FieldByName(QStringLiteral("IDF_CRITERIO")).AsInteger());
  q.Close();
  return idf;
}

// The user's criteria of the current market in the current profile (or, with
// `outrosPerfis`, in the other ones) that meet `condicoes` on alias a too;
// `atribui` binds the values the conditions name. Every probe of the screen
// is one of these counts.
qint64 contaCriterios(const QStringList &condicoes, const std::function<void(TQuery &)> &atribui = {},
                      bool outrosPerfis = false)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  acrescenta(q, {"select count(*) as QTD",
                 "  from CRITERIO_DESTAQUE a",
                 " where a.IDF_USUARIO = :IdfUsuario"});
  // The same bound profile serves both cases: "=" looks in the current profile and "<>" in the
  // user's other ones.
  q.SqlAdd(outrosPerfis ? QStringLiteral("   and a.IDF_PERFIL <> :IdfPerfil")
                        : QStringLiteral("   and a.IDF_PERFIL = :IdfPerfil"));
  acrescenta(q, {"   and a.COD_MERCADO = :CodMercado"});
  // Conditions enter the statement as SQL text, so a value belongs in a named parameter bound
  // through `atribui`, never in the condition itself.
  for (const QString &c : condicoes)
    q.SqlAdd(QStringLiteral("   and ") + c);
  AtribuiUsuarioPerfilMercado(q);
  if (atribui)
    atribui(q);
  return Conta(q);
}

bool existeCriterio(const QStringList &condicoes, const std::function<void(TQuery &)> &atribui = {},
                    bool outrosPerfis = false)
{
  return contaCriterios(condicoes, atribui, outrosPerfis) > 0;
}

// Only criteria with a quote count are looked at, so an indicator can have one classification but
// several filters, such as FECHAMENTO above one value and below another. `idf_criterio` leaves out
// the row being changed, which would otherwise find itself; a new criterion passes 0.
bool existeIndicador(int32_t idf_indicador, int32_t idf_criterio)
{
  return existeCriterio({QStringLiteral("a.IDF_INDICADOR = :IdfIndicador"),
                         QStringLiteral("a.NRO_DIAS_COTACOES is not null"),
                         QStringLiteral("a.IDF_CRITERIO <> :IdfCriterio")},
                        [&](TQuery &q) {
                          q.ParamByName(QStringLiteral("IdfIndicador")).AsInteger(idf_indicador);
                          q.ParamByName(QStringLiteral("IdfCriterio")).AsInteger(idf_criterio);
                        });
}

// The id is not a field of the screen: it comes from the row the navigation query stands on.
int32_t idfMostrado(TControleNavegacao &c)
{
  return static_cast<int32_t>(TCampo(c.Valor(QStringLiteral("IDF_CRITERIO"))).AsInteger());
}

QStringList textosControle(const TControleNavegacao &c)
{
  QStringList t;
  for (int i = 0; i < c.QtdCampos(); ++i)
    t << c.Texto(i);
  return t;
}

// The two groups exclude each other: enabling operator and value disables the quote count, item
// count and order, and the reverse.
void layoutFiltro(TControleNavegacao &c, bool filtro)
{
  c.HabilitaCampo(kCampoOperador, filtro);
  c.HabilitaCampo(kCampoValor, filtro);
  c.HabilitaCampo(kCampoNroDiasCotacoes, !filtro);
  c.HabilitaCampo(kCampoNroItens, !filtro);
  c.HabilitaCampo(kCampoDecrescente, !filtro);
}

}  // namespace

// ------------------------------------------------------- rules without a DB

bool VerCampoPrecoVolume(const QString &cod_indicador)
{
  for (const char16_t *c : kCamposPrecoVolume)
    if (cod_indicador == QString::fromUtf16(c))
      return true;
  return false;
}

// The profile name appears only when the screen is no wider than g_nro_largura_tela. A width of 0,
// which the caller passes when there is no primary screen, therefore also shows it.
QString LegendaDestaques(int larguraTela, const QString &desPerfil, const QString &desMercado)
{
  if (larguraTela > g_nro_largura_tela)
    return QStringLiteral("Filtros de Ações - ") + desMercado;
  return QStringLiteral("Filtros de Ações - ") + maiusculaAscii(desPerfil) + QStringLiteral(" - ") + desMercado;
}

QString FormataVlrCriterio(const QVariant &valor)
{
  const TCampo campo(valor);
  if (campo.IsNull())
    return QString();
  // raw() holds ten-thousandths, so dividing the value rounded to two places by 100 gives cents:
  // -12.5 is -125000 raw, then -1250 cents, and is shown as "-12,50". The sign is written
  // separately because -0.50 has a whole part of 0, which would lose it.
  const int64_t centavos = campo.AsCurrency().rounded(2).raw() / 100;
  const int64_t absoluto = centavos < 0 ? -centavos : centavos;
  return (centavos < 0 ? QStringLiteral("-") : QString())
         + Listagem::FormataMascara(absoluto / 100, QStringLiteral("###,###,###,###,###,##0")) + QLatin1Char(',')
         + QStringLiteral("%1").arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

bool VerOperadorValido(const QString &texto) { return !ConverteTextoOperador(texto).isEmpty(); }

// Checks the fields from top to bottom and returns the first failure; the default result, with a
// negative field index, means that all passed. `textos` is also output: it is filled up to the
// full number of fields, and accepted values and counts stay there in the form the screen then
// shows. The function needs no database, as the indicator check comes in as a parameter.
t_faldes ValidaTextosDestaques(QStringList &textos, const QStringList &mostrados, const QString &modo,
                               int32_t nroDiasLimite,
                               const std::function<bool(const QString &cod_indicador)> &indicadorValido)
{
  while (textos.size() < kQtdCamposDestaques)
    textos << QString();
  const bool alteracao = modo == QLatin1String("A");
  auto vazio = [&](int campo) { return textos[campo].trimmed().isEmpty(); };
  // Mode "A": a text the user did not touch is not checked again.
  auto confere = [&](int campo, bool condicaoInclusao) {
    // When inserting, each field's own condition decides whether it is checked. When changing,
    // only a difference from the text shown counts, so an old row that breaks a later limit can
    // still have its observation edited.
    return alteracao ? textos[campo] != mostrados.value(campo) : condicaoInclusao;
  };
  // A new criterion needs just one of the groups, so each group is checked when the other is
  // empty. With only the quote count typed, operator and value are skipped and the empty item
  // count is reported. With all five empty both groups are checked and the operator is reported
  // first.
  const bool semClassificacao =
      vazio(kCampoNroDiasCotacoes) && vazio(kCampoNroItens) && vazio(kCampoDecrescente);
  const bool semFiltro = vazio(kCampoOperador) && vazio(kCampoValor);

  if (confere(kCampoFiltro, true) && vazio(kCampoFiltro))
    return {kCampoFiltro, QStringLiteral("Campo \"Filtro\" não pode ficar vazio.")};
  // Without a check function every indicator that reaches this test counts as invalid.
  if (confere(kCampoIndicador, true) && !(indicadorValido && indicadorValido(textos[kCampoIndicador])))
    return {kCampoIndicador, msgVazio(u"Indicador")};
  if (confere(kCampoOperador, semClassificacao) && !VerOperadorValido(textos[kCampoOperador]))
    return {kCampoOperador, msgVazio(u"Operador")};
  if (confere(kCampoValor, semClassificacao)) {
    // The value is parsed in its normalized form with a decimal comma, and that same text replaces
    // what was typed.
    const QString valor =
        NormalizaSeparadorDecimal(textos[kCampoValor], 2).replace(u'.', u',').trimmed();
    const std::optional<Currency> v = Currency::parse(valor);
    if (!v)
      return {kCampoValor, msgVazio(u"Valor")};
    // Zero is refused along with negatives: atribuiValores would store it as no value and the
    // filter would lose its limit.
    if (*v <= Currency())
      return {kCampoValor, msgNaoPositivo(u"Valor")};
    textos[kCampoValor] = valor;
  }
  if (confere(kCampoNroDiasCotacoes, semFiltro)) {
    int n = 0;
    if (!inteiro(textos[kCampoNroDiasCotacoes], n))
      return {kCampoNroDiasCotacoes, msgVazio(u"Número de Cotações")};
    if (n < 1)
      return {kCampoNroDiasCotacoes, msgNaoPositivo(u"Número de Cotações")};
    if (n > nroDiasLimite)
      return {kCampoNroDiasCotacoes,
              QStringLiteral("Campo \"Número de Cotações\" não pode ser maior que o limite máximo definido em "
                             "\"Parâmetros\".")};
  }
  if (confere(kCampoNroItens, semFiltro)) {
    int n = 0;
    if (!inteiro(textos[kCampoNroItens], n))
      return {kCampoNroItens, msgVazio(u"Número de Itens")};
    if (n < 1)
      return {kCampoNroItens, msgNaoPositivo(u"Número de Itens")};
  }
  if (confere(kCampoDecrescente, semFiltro) && !VerSimNao(textos[kCampoDecrescente]))
    return {kCampoDecrescente, msgVazio(u"Decrescente?")};
  if (confere(kCampoAtivo, true) && !VerSimNao(textos[kCampoAtivo]))
    return {kCampoAtivo, msgVazio(u"Ativo?")};
  return {};
}

// Expects texts that passed the checks, in kCampo order; positions beyond the list read as empty.
// The indicator's id is left unset, because only the insert needs it and IncluiCriterio looks it
// up.
gt_crides CriterioDosTextos(const QStringList &textos)
{
  gt_crides c;
  const auto texto = [&](int campo) { return textos.value(campo); };
  c.des_criterio = texto(kCampoFiltro);
  // The operator alone decides the kind: "F" for a filter when there is one, "C" for a
  // classification when there is none.
  c.idt_tipo = texto(kCampoOperador).isEmpty() ? QStringLiteral("C") : QStringLiteral("F");
  c.cod_operador = ConverteTextoOperador(texto(kCampoOperador));
  if (const auto v = Currency::parse(ObtemValorSemOperador(texto(kCampoValor))))
    c.vlr_criterio = *v;
  // An empty text converts to 0, which atribuiValores writes as null. A filter thus ends up with
  // both counts null, and a null quote count is what existeIndicador takes as "no classification".
  c.nro_dias_cotacoes = static_cast<SmallInt>(texto(kCampoNroDiasCotacoes).trimmed().toInt());
  c.nro_itens = static_cast<SmallInt>(texto(kCampoNroItens).trimmed().toInt());
  c.idc_decrescente = ConverteSN(texto(kCampoDecrescente));
  c.des_observacao = texto(kCampoObservacao);
  c.idc_ativo = ConverteSN(texto(kCampoAtivo));
  return c;
}

// -------------------------------------------- field rules on the controller

namespace {

// The indicator the fields of a new criterion were last laid out for:
// leaving the combo with it again keeps what was typed after it.
QString &indicadorDisposto()
{
  // One static value serves all controllers. LimpaCamposDestaques empties it, so a layout
  // remembered from one new criterion does not carry over to the next.
  static QString indicador;
  return indicador;
}

}  // namespace

void HabilitaCamposIndicador(TControleNavegacao &c)
{
  // All five fields are emptied, not just those about to be disabled, because a value typed for
  // the previous indicator has no meaning for the new one.
  for (int campo : {kCampoOperador, kCampoValor, kCampoNroDiasCotacoes, kCampoNroItens, kCampoDecrescente})
    c.DefineTexto(campo, QString());
  const bool filtro = VerCampoPrecoVolume(c.Texto(kCampoIndicador));
  layoutFiltro(c, filtro);
  indicadorDisposto() = c.Texto(kCampoIndicador);
  // Focus goes to the first field the chosen kind leaves enabled.
  c.DefineFoco(nomeCampo(filtro ? kCampoOperador : kCampoNroDiasCotacoes));
}

void LimpaCamposDestaques(TControleNavegacao &c, const QString &modo)
{
  // Forgotten in every mode, even when the function then returns, so that the first indicator
  // chosen for a blank new criterion lays the fields out.
  indicadorDisposto().clear();
  // A new criterion started from typed search values: laid out by their
  // indicator, the fields of the other kind emptied, the rest kept.
  if (modo != QLatin1String("I") || c.Texto(kCampoIndicador).trimmed().isEmpty())
    return;
  const bool filtro = VerCampoPrecoVolume(c.Texto(kCampoIndicador));
  layoutFiltro(c, filtro);
  for (int campo : {kCampoOperador, kCampoValor, kCampoNroDiasCotacoes, kCampoNroItens, kCampoDecrescente})
    if (!c.CampoHabilitado(campo))
      c.DefineTexto(campo, QString());
  // Remembered so that leaving the indicator combo unchanged does not run HabilitaCamposIndicador,
  // which would erase the search values just kept.
  indicadorDisposto() = c.Texto(kCampoIndicador);
}

// Returns the name of the field that should get the focus instead, or an empty text to stay.
// Nothing is redirected outside an insert.
QString EntraCampoDestaques(TControleNavegacao &c, int campo)
{
  if (!c.Estado().idc_inclusao)
    return QString();
  switch (campo) {
  case kCampoOperador:
  case kCampoValor:
  case kCampoNroDiasCotacoes:
  case kCampoNroItens:
  case kCampoDecrescente:
    // Which of these five fields apply depends on the indicator, so the user is sent there first
    // while it is empty.
    return c.Texto(kCampoIndicador).trimmed().isEmpty() ? nomeCampo(kCampoIndicador) : QString();
  case kCampoAtivo:
    // "SIM" is filled in when the field is entered and only if it is empty, so a choice already
    // made stays.
    if (c.Texto(kCampoAtivo).isEmpty())
      c.DefineTexto(kCampoAtivo, QStringLiteral("SIM"));
    return QString();
  default: return QString();
  }
}

QString SaiCampoDestaques(TControleNavegacao &c, int campo)
{
  // The layout is redone only for a new criterion whose indicator really changed. Without the last
  // test, tabbing through the combo would empty the fields that follow it.
  if (campo != kCampoIndicador || !c.Estado().idc_inclusao || c.Texto(kCampoIndicador).trimmed().isEmpty()
      || c.Texto(kCampoIndicador) == indicadorDisposto())
    return QString();
  HabilitaCamposIndicador(c);
  return c.Foco();
}

void MostraRegistroDestaques(TControleNavegacao &c)
{
  // Everything is enabled first because the layout of the previously shown row is still in force.
  for (int campo = 0; campo < kQtdCamposDestaques; ++campo)
    c.HabilitaCampo(campo, true);
  // The update statement does not write the indicator, so an edit here would be lost.
  c.HabilitaCampo(kCampoIndicador, false);
  const auto cheio = [&](int campo) { return !c.Texto(campo).isEmpty(); };
  // A group counts only when it is complete. A row that completes neither keeps all its value
  // fields enabled, so the user can fill what is missing.
  if (cheio(kCampoOperador) && cheio(kCampoValor))
    layoutFiltro(c, true);
  else if (cheio(kCampoNroDiasCotacoes) && cheio(kCampoNroItens) && cheio(kCampoDecrescente))
    layoutFiltro(c, false);
}

// Runs the checks on the texts first and those that query the database afterwards. The mode "A"
// means a change; anything else is treated as an insert.
bool ValidaCamposDestaques(TControleNavegacao &c, const QString &modo)
{
  QStringList textos = textosControle(c);
  QStringList mostrados;
  for (int i = 0; i < c.QtdCampos(); ++i)
    mostrados << c.Lembrado(i);
  const t_faldes falha = ValidaTextosDestaques(textos, mostrados, modo, g_parame.nro_dias_cotacoes,
                                               [](const QString &cod) { return ValidaIndicador(cod, QStringLiteral("N")); });
  // Written back before the result is looked at, so the corrected texts are on screen in either
  // case.
  for (int i = 0; i < c.QtdCampos(); ++i)
    c.DefineTexto(i, textos[i]);
  if (falha.campo >= 0)
    return c.FalhaCampo(falha.campo, falha.mensagem);

  const bool alteracao = modo == QLatin1String("A");
  // An insert uses 0, so the duplicate checks leave out no existing row.
  const int32_t idf = alteracao ? idfMostrado(c) : 0;
  if (!alteracao && !VerLimiteCriterios())
    return false;
  const QString indicador = c.Texto(kCampoIndicador);
  // The duplicate indicator matters only for a classification, recognized by its quote count. An
  // unchanged indicator is not looked up again.
  if ((!alteracao || indicador != c.Lembrado(kCampoIndicador))
      && !c.Texto(kCampoNroDiasCotacoes).trimmed().isEmpty() && ExisteIndicadorCriterio(indicador, idf))
    return c.FalhaCampo(kCampoIndicador,
                        QStringLiteral("Filtro destaque com o indicador \"%1\" já existe.").arg(indicador));
  const QString descricao = c.Texto(kCampoFiltro);
  // Descriptions must be unique within user, profile and market, because the import and the update
  // of other profiles find their rows by description.
  if ((!alteracao || descricao != c.Lembrado(kCampoFiltro)) && ExisteDesCriterio(descricao, idf))
    return c.FalhaCampo(kCampoFiltro,
                        QStringLiteral("Filtro destaque com a descrição \"%1\" já existe.").arg(descricao));
  return true;
}

// Builds the data that turns the general navigation screen into this one. The callbacks capture no
// local state by reference, so the description can be kept after this function returns. Most of
// them name functions above or below, which can be called without the window.
TDescricaoNavegacao DescricaoDestaques(const QStringList &indicadores)
{
  TDescricaoNavegacao d;
  d.classe = QStringLiteral("TfrmDestaques");
  d.nome = QStringLiteral("frmDestaques");
  // A function and not a fixed text, so the title follows the market and profile current when it
  // is asked for. The same holds for valoresFixos below.
  d.legenda = [] {
    const QScreen *tela = QGuiApplication::primaryScreen();
    return LegendaDestaques(tela ? tela->geometry().width() : 0, ObtemDesPerfil(g_idf_usuario, g_idf_perfil),
                            ObtemDesMercado(g_parame.cod_mercado));
  };
  // IDF_CRITERIO has no field of its own, but idfMostrado reads it from here for the update and
  // the delete. IDF_INDICADOR is replaced by its code through the join.
  d.select = QStringLiteral("select a.IDF_CRITERIO,\n"
                            "       a.DES_CRITERIO,\n"
                            "       b.COD_INDICADOR,\n"
                            "       a.COD_OPERADOR,\n"
                            "       a.VLR_CRITERIO,\n"
                            "       a.NRO_DIAS_COTACOES,\n"
                            "       a.NRO_ITENS,\n"
                            "       a.IDC_DECRESCENTE,\n"
                            "       a.DES_OBSERVACAO,\n"
                            "       a.IDC_ATIVO\n"
                            "  from CRITERIO_DESTAQUE a\n"
                            "  join INDICADOR b on b.IDF_INDICADOR = a.IDF_INDICADOR");
  d.condicoesFixas = QStringLiteral("a.IDF_USUARIO = :IdfUsuario and a.IDF_PERFIL = :IdfPerfil"
                                    " and a.COD_MERCADO = :CodMercado");
  d.valoresFixos = [] {
    return TValoresFixos{{QStringLiteral("IdfUsuario"), g_idf_usuario},
                         {QStringLiteral("IdfPerfil"), g_idf_perfil},
                         {QStringLiteral("CodMercado"), g_parame.cod_mercado}};
  };
  // Filters before classification criteria.
  d.ordem = QStringLiteral("a.IDT_TIPO desc, a.DES_CRITERIO");
  // The close box leaves the filters as stored, without a check.
  d.molduraDescarta = true;

  const auto campo = [](int indice, const char16_t *rotulo, TCampoNavegacao::Controle controle, int tamanho,
                        const char *coluna, const char *tipo) {
    TCampoNavegacao c;
    c.nome = nomeCampo(indice);
    c.rotulo = QString::fromUtf16(rotulo);
    c.controle = controle;
    c.tamanho = tamanho;
    c.coluna = QString::fromLatin1(coluna);
    // COD_INDICADOR belongs to the joined table, so its search needs alias b while the other
    // columns need a.
    c.colunaPesquisa = (indice == kCampoIndicador ? QStringLiteral("b.") : QStringLiteral("a."))
                       + QString::fromLatin1(coluna);
    c.tipo = QString::fromLatin1(tipo);
    // Published as the central list too (criterio_destaque).
    c.colunasEsquema = {(indice == kCampoIndicador ? QStringLiteral("INDICADOR.") : QStringLiteral("CRITERIO_DESTAQUE."))
                            + c.coluna,
                        QStringLiteral("criterio_destaque.") + c.coluna.toLower()};
    return c;
  };
  using C = TCampoNavegacao::Controle;
  const QStringList simNao{QStringLiteral("SIM"), QStringLiteral("NÃO")};
  const auto sn = [](const QString &t) { return ConverteSN(t.toUpper()); };
  const auto simOuNao = [](const QVariant &v) { return ConverteSimNao(v.toString().trimmed()); };

  TCampoNavegacao filtro = campo(kCampoFiltro, u"Filtro", C::Texto, 30, "DES_CRITERIO", "C");
  filtro.acentos = false;
  TCampoNavegacao indicador = campo(kCampoIndicador, u"Indicador", C::Combo, 0, "COD_INDICADOR", "C");
  indicador.itens = indicadores;
  TCampoNavegacao operador = campo(kCampoOperador, u"Operador", C::Combo, 0, "COD_OPERADOR", "O");
  // The choices are produced from the symbols by the function that also formats stored rows, so a
  // row's operator appears as one of the combo's texts.
  for (const char *s : {">", "<", ">=", "<=", "=", "<>"})
    operador.itens << ConverteOperadorTexto(QString::fromLatin1(s));
  operador.formata = [](const QVariant &v) { return ConverteOperadorTexto(v.toString().trimmed()); };
  // The column is cleared because the operator builds its own condition just below.
  operador.colunaPesquisa.clear();
  // The symbol of the chosen words; any other text searches nothing.
  operador.montaCondicao = [](t_estado_navegacao &estado, const QString &texto) {
    const QString simbolo = ConverteTextoOperador(texto);
    if (simbolo.isEmpty())
      return;
    // The parameter is numbered after those already collected: with two in the list this one is
    // Pesquisa3. Searching several fields at once therefore never binds two values to one name.
    const QString nome = QStringLiteral("Pesquisa%1").arg(estado.par_condicao.size() + 1);
    if (!estado.des_condicao.isEmpty())
      estado.des_condicao += QStringLiteral(" and ");
    estado.des_condicao += QStringLiteral("a.COD_OPERADOR = :") + nome;
    estado.par_condicao << gt_parcon{nome, QStringLiteral("O"), simbolo};
  };
  TCampoNavegacao valor = campo(kCampoValor, u"Valor", C::Texto, 13, "VLR_CRITERIO", "N");
  valor.formata = FormataVlrCriterio;
  TCampoNavegacao dias =
      campo(kCampoNroDiasCotacoes, u"Número de Cotações", C::Texto, 3, "NRO_DIAS_COTACOES", "N");
  TCampoNavegacao itens = campo(kCampoNroItens, u"Número de Itens", C::Texto, 2, "NRO_ITENS", "N");
  TCampoNavegacao decrescente = campo(kCampoDecrescente, u"Decrescente?", C::Combo, 0, "IDC_DECRESCENTE", "C");
  decrescente.itens = simNao;
  // The table holds a letter where the screen shows a word, so a search converts the text and a
  // shown row converts back through `formata`.
  decrescente.valorPesquisa = sn;
  decrescente.formata = simOuNao;
  TCampoNavegacao observacao = campo(kCampoObservacao, u"Observação", C::Memo, 150, "DES_OBSERVACAO", "C");
  TCampoNavegacao ativo = campo(kCampoAtivo, u"Ativo?", C::Combo, 0, "IDC_ATIVO", "C");
  ativo.itens = simNao;
  ativo.valorPesquisa = sn;
  ativo.formata = simOuNao;
  // This order is the kCampo order. textosControle, the checks and nomeCampo address fields by
  // position, so a different order would mix up their values.
  d.campos = {filtro, indicador, operador, valor, dias, itens, decrescente, observacao, ativo};

  d.validaRegistro = ValidaCamposDestaques;
  d.verLimite = [](TControleNavegacao &) { return VerLimiteCriterios(); };
  d.inclui = [](TControleNavegacao &c) {
    IncluiCriterio(textosControle(c));
    g_idc_alterou[4] = true;
    return true;
  };
  // Both answers come before anything is written: a rename the other
  // profiles cannot take is refused with every row as it was.
  d.gravaAlteracao = [](TControleNavegacao &c) {
    const QStringList textos = textosControle(c);
    // The rows of the other profiles can be found only by the description before the edit, so it
    // is taken from the remembered text.
    const QString anterior = c.Lembrado(kCampoFiltro);
    g_qtd_perfis = static_cast<SmallInt>(ContaPerfisUsuario());
    // The question is asked only when the user has more than one profile.
    const bool outrosPerfis =
        g_qtd_perfis > 1
        && Dialogs::Confirmacao(QStringLiteral("Atualiza o registro nos outros Perfis do mesmo Mercado?"));
    const QString descricao = textos.value(kCampoFiltro);
    if (outrosPerfis && ExisteDesCriterioOutrosPerfis(anterior, descricao)) {
      Dialogs::Erro(
          QStringLiteral("Filtro destaque com a descrição \"%1\" já existe em outro Perfil do mesmo Mercado.")
              .arg(descricao));
      return false;
    }
    // The current profile's row is updated by its id, the others by the old description. The
    // second call excludes the current profile, so this row is not written twice.
    AtualizaCriterio(idfMostrado(c), textos);
    if (outrosPerfis)
      AtualizaCriterioOutrosPerfis(anterior, textos);
    g_idc_alterou[4] = true;
    // A new description may move the row; the position stays.
    c.Reconta();
    return true;
  };
  d.remove = [](TControleNavegacao &c) {
    RemoveCriterio(idfMostrado(c));
    // Marks the local criteria as changed, which VerPublicaDestaques needs before the publication
    // is offered.
    g_idc_alterou[4] = true;
  };
  d.lista = [](TControleNavegacao &, TQuery *relatorio) {
    if (relatorio)
      TfrmLisDestaques::Previsualiza(*relatorio);
  };
  d.incluiDosCriterios = true;
  d.aposLimpar = LimpaCamposDestaques;
  d.aposMostrar = MostraRegistroDestaques;
  d.entraCampo = EntraCampoDestaques;
  d.saiCampo = SaiCampoDestaques;

  TBotaoNavegacao importar;
  importar.nome = QStringLiteral("btnImportar");
  importar.palavra = QStringLiteral("Importar");
  importar.legenda = QStringLiteral("Importar");
  importar.dica = QStringLiteral("Importa os filtros da aba \"Destaques\" de outros mercados");
  importar.rodape = true;
  importar.acao = ImportaDestaques;
  d.botoes = {importar};
  return d;
}

// ------------------------------------------------------------- statements

QStringList ObtemIndicadoresDestaques()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  // Indicators 1 and 10 are not offered for a criterion. The id sets the order of the combo.
  acrescenta(q, {"select COD_INDICADOR",
                 "  from INDICADOR",
                 " where IDF_INDICADOR not in (1, 10)",
                 " order by IDF_INDICADOR"});
  q.Open();
  QStringList labels;
  // Trimmed so that the code can equal an entry of kCamposPrecoVolume, on which the field layout
  // depends.
  for (; !q.Eof(); q.Next())
    labels << q.FieldByName(QStringLiteral("COD_INDICADOR")).AsString().trimmed();
  q.Close();
  return labels;
}

int ObtemQtdCriterios() { return static_cast<int>(contaCriterios({})); }

bool VerLimiteCriterios()
{
  // The limit applies per user, profile and market. Reaching it already refuses the insert, and
  // the message is shown here, so callers just stop.
  if (ObtemQtdCriterios() < g_qtd_max_criterios)
    return true;
  Dialogs::Informacao(msgLimite());
  return false;
}

bool ExisteIndicadorCriterio(const QString &cod_indicador, int32_t idf_criterio)
{
  const QString idf = ObtemIdfIndicador(cod_indicador);
  // An indicator without an id cannot be in use, so the answer is no and no count is made.
  return !idf.isEmpty() && existeIndicador(idf.toInt(), idf_criterio);
}

bool ExisteDesCriterio(const QString &des_criterio, int32_t idf_criterio)
{
  return existeCriterio({QStringLiteral("a.DES_CRITERIO = :DesCriterio"),
                         QStringLiteral("a.IDF_CRITERIO <> :IdfCriterio")},
                        [&](TQuery &q) {
                          q.ParamByName(QStringLiteral("DesCriterio")).AsString(des_criterio);
                          q.ParamByName(QStringLiteral("IdfCriterio")).AsInteger(idf_criterio);
                        });
}

// Only a profile holding both descriptions is a conflict. If profile 2 has "A" and "B", renaming
// "A" to "B" there would leave two rows named "B". A profile with "B" alone is no obstacle, as the
// update looks for "A" and leaves it untouched.
bool ExisteDesCriterioOutrosPerfis(const QString &desAnterior, const QString &desNova)
{
  if (desAnterior == desNova)
    return false;
  // Another profile holds a criterion of the new description and one of
  // the old.
  return existeCriterio({QStringLiteral("a.DES_CRITERIO = :DesCriterio"),
                         QStringLiteral("exists (select 1\n"
                                        "                 from CRITERIO_DESTAQUE b\n"
                                        "                where b.IDF_USUARIO = a.IDF_USUARIO\n"
                                        "                  and b.COD_MERCADO = a.COD_MERCADO\n"
                                        "                  and b.IDF_PERFIL = a.IDF_PERFIL\n"
                                        "                  and b.DES_CRITERIO = :DesCriterio1)")},
                        [&](TQuery &q) {
                          q.ParamByName(QStringLiteral("DesCriterio")).AsString(desNova);
                          q.ParamByName(QStringLiteral("DesCriterio1")).AsString(desAnterior);
                        },
                        true);
}

namespace {

// Does not commit: IncluiCriterio does that for a single row, while ImportaCriterios keeps many
// inserts in one transaction.
void insereCriterio(const gt_crides &c)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  acrescenta(q, {"insert into CRITERIO_DESTAQUE",
                 "  (DES_CRITERIO, IDF_USUARIO, IDF_PERFIL, COD_MERCADO, IDF_INDICADOR, IDT_TIPO,",
                 "   COD_OPERADOR, VLR_CRITERIO, NRO_DIAS_COTACOES, NRO_ITENS, IDC_DECRESCENTE,",
                 "   DES_OBSERVACAO, IDC_ATIVO)",
                 "values",
                 "  (:DesCriterio, :IdfUsuario, :IdfPerfil, :CodMercado, :IdfIndicador, :IdtTipo,",
                 "   :CodOperador, :VlrCriterio, :NroDiasCotacoes, :NroItens, :IdcDecrescente,",
                 "   :DesObservacao, :IdcAtivo)"});
  q.ParamByName(QStringLiteral("DesCriterio")).AsString(c.des_criterio);
  AtribuiUsuarioPerfilMercado(q);
  q.ParamByName(QStringLiteral("IdfIndicador")).AsInteger(c.idf_indicador);
  q.ParamByName(QStringLiteral("IdtTipo")).AsString(c.idt_tipo);
  atribuiValores(q, c);
  q.ParamByName(QStringLiteral("IdcAtivo")).AsString(c.idc_ativo);
  q.ExecSQL();
}

// The update of the screen's rows: the indicator and the kind stay.
void preparaAtualizacao(TQuery &q, const gt_crides &c)
{
  // The statement has no where clause yet. Callers must append theirs before executing, or every
  // criterion in the table would be overwritten. DesCriterio is already taken by the new
  // description, so a clause on the old one needs another name.
  escreve(q, {"update CRITERIO_DESTAQUE",
              "   set DES_CRITERIO = :DesCriterio,",
              "       COD_OPERADOR = :CodOperador,",
              "       VLR_CRITERIO = :VlrCriterio,",
              "       NRO_DIAS_COTACOES = :NroDiasCotacoes,",
              "       NRO_ITENS = :NroItens,",
              "       IDC_DECRESCENTE = :IdcDecrescente,",
              "       DES_OBSERVACAO = :DesObservacao,",
              "       IDC_ATIVO = :IdcAtivo"});
  q.ParamByName(QStringLiteral("DesCriterio")).AsString(c.des_criterio);
  atribuiValores(q, c);
  q.ParamByName(QStringLiteral("IdcAtivo")).AsString(c.idc_ativo);
}

}  // namespace

// A zero calculation date makes the sector screen's FormShow compute again, and the stock screen's
// date is reset in the same way. Needed after any change to the current profile's criteria.
void InvalidaDestaques()
{
  ZeraDestaques();
  g_dat_calc_acoes = 0;
  g_dat_calc_setores = 0;
}

void IncluiCriterio(const QStringList &textos)
{
  gt_crides c = CriterioDosTextos(textos);
  // The id is looked up from the code the combo shows, since the table stores the id.
  c.idf_indicador = ObtemIdfIndicador(textos.value(kCampoIndicador)).toInt();
  insereCriterio(c);
  dtmTabelas->ibtransAcoes().CommitRetaining();
  InvalidaDestaques();
}

void AtualizaCriterio(int32_t idf_criterio, const QStringList &textos)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  preparaAtualizacao(q, CriterioDosTextos(textos));
  acrescenta(q, {" where IDF_CRITERIO = :IdfCriterio"});
  q.ParamByName(QStringLiteral("IdfCriterio")).AsInteger(idf_criterio);
  q.ExecSQL();
  // Committed before the invalidation, so the stored criterion is in place before the old
  // highlights are cleared.
  dtmTabelas->ibtransAcoes().CommitRetaining();
  InvalidaDestaques();
}

// Changes the criterion of the same description in the user's other profiles of this market. A
// profile without that description has no matching row and gains none.
void AtualizaCriterioOutrosPerfis(const QString &desAnterior, const QStringList &textos)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  preparaAtualizacao(q, CriterioDosTextos(textos));
  acrescenta(q, {" where DES_CRITERIO = :DesCriterio1",
                 "   and IDF_USUARIO = :IdfUsuario",
                 "   and COD_MERCADO = :CodMercado",
                 "   and IDF_PERFIL <> :IdfPerfil"});
  q.ParamByName(QStringLiteral("DesCriterio1")).AsString(desAnterior);
  AtribuiUsuarioPerfilMercado(q);
  q.ExecSQL();
  // The highlight rows of the other profiles rest on the old criterion, so they go in the same
  // commit as the update. AtualizaCriterio has InvalidaDestaques deal with the current profile.
  for (const char *tabela : {"CONTR_ACAO_DESTAQUE", "ACAO_DESTAQUE"}) {
    q.SqlClear();
    // SQL takes no parameter for a table name, so it is put into the text; it comes only from the
    // two literals above.
    q.SqlAdd(QStringLiteral("delete from %1").arg(QLatin1String(tabela)));
    acrescenta(q, {" where COD_MERCADO = :CodMercado",
                   "   and IDF_USUARIO = :IdfUsuario",
                   "   and IDF_PERFIL <> :IdfPerfil"});
    AtribuiUsuarioPerfilMercado(q);
    q.ExecSQL();
  }
  dtmTabelas->ibtransAcoes().CommitRetaining();
}

void RemoveCriterio(int32_t idf_criterio)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"delete from CRITERIO_DESTAQUE",
              " where IDF_CRITERIO = :IdfCriterio"},
          "IdfCriterio", idf_criterio)
      .ExecSQL();
  // The delete is committed before the generator is adjusted to the table, and the adjustment then
  // gets a commit of its own.
  dtmTabelas->ibtransAcoes().CommitRetaining();
  AtualizaGenerator(QStringLiteral("GEN_CRITERIO_DESTAQUE_ID"), QStringLiteral("IDF_CRITERIO"),
                    QStringLiteral("CRITERIO_DESTAQUE"));
  dtmTabelas->ibtransAcoes().CommitRetaining();
  InvalidaDestaques();
}

// ------------------------------------------------------------------ import

namespace {

// The profile's active criteria of its own market (the publication's rows,
// by type descending) or of the other markets (the import's, market by market).
QList<gt_crides> criteriosAtivos(bool outrosMercados)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  acrescenta(q, {"select DES_CRITERIO, IDF_INDICADOR, IDT_TIPO, COD_OPERADOR, VLR_CRITERIO,",
                 "       NRO_DIAS_COTACOES, NRO_ITENS, IDC_DECRESCENTE, DES_OBSERVACAO",
                 "  from CRITERIO_DESTAQUE",
                 " where IDF_USUARIO = :IdfUsuario",
                 "   and IDF_PERFIL = :IdfPerfil"});
  q.SqlAdd(outrosMercados ? QStringLiteral("   and COD_MERCADO <> :CodMercado")
                          : QStringLiteral("   and COD_MERCADO = :CodMercado"));
  acrescenta(q, {"   and IDC_ATIVO = :IdcAtivo"});
  q.SqlAdd(outrosMercados ? QStringLiteral(" order by COD_MERCADO, IDF_CRITERIO")
                          : QStringLiteral(" order by IDT_TIPO desc, IDF_CRITERIO"));
  AtribuiUsuarioPerfilMercado(q);
  q.ParamByName(QStringLiteral("IdcAtivo")).AsString(kSim);
  q.Open();
  QList<gt_crides> linhas;
  // Rows are copied into a list and the query closed, so the caller can write to the same table
  // without an open cursor on it.
  for (; !q.Eof(); q.Next()) {
    const auto campo = [&q](const char *nome) { return q.FieldByName(QString::fromLatin1(nome)); };
    gt_crides c;
    c.des_criterio = campo("DES_CRITERIO").AsString().trimmed();
    c.idf_indicador = static_cast<int32_t>(campo("IDF_INDICADOR").AsInteger());
    c.idt_tipo = campo("IDT_TIPO").AsString().trimmed();
    c.cod_operador = campo("COD_OPERADOR").AsString().trimmed();
    c.vlr_criterio = campo("VLR_CRITERIO").AsCurrency();
    c.nro_dias_cotacoes = static_cast<SmallInt>(campo("NRO_DIAS_COTACOES").AsInteger());
    c.nro_itens = static_cast<SmallInt>(campo("NRO_ITENS").AsInteger());
    c.idc_decrescente = campo("IDC_DECRESCENTE").AsString().trimmed();
    c.des_observacao = campo("DES_OBSERVACAO").AsString();
    // Not selected, because the where clause admits only active rows.
    c.idc_ativo = kSim;
    linhas << c;
  }
  q.Close();
  return linhas;
}

}  // namespace

void ImportaCriterios()
{
  // Read in full before the transaction starts, so rows inserted by the loop cannot turn up in its
  // own input.
  const QList<gt_crides> linhas = criteriosAtivos(true);
  TGuardaTransacao transacao(dtmTabelas->ibtransAcoes());
  // The update written once for the loop's rows.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  acrescenta(q, {"update CRITERIO_DESTAQUE",
                 "   set IDF_INDICADOR = :IdfIndicador,",
                 "       IDT_TIPO = :IdtTipo,",
                 "       COD_OPERADOR = :CodOperador,",
                 "       VLR_CRITERIO = :VlrCriterio,",
                 "       NRO_DIAS_COTACOES = :NroDiasCotacoes,",
                 "       NRO_ITENS = :NroItens,",
                 "       IDC_DECRESCENTE = :IdcDecrescente,",
                 "       DES_OBSERVACAO = :DesObservacao,",
                 "       IDC_ATIVO = :IdcAtivo",
                 " where IDF_CRITERIO = :IdfCriterio"});
  for (const gt_crides &c : linhas) {
    // The lookup is made inside the loop because earlier rows may have created the description. If
    // two other markets both have a filter "A", the first inserts it and the second then updates
    // that row, so the later market wins.
    const int32_t existente = idfCriterioDescricao(c.des_criterio);
    // One classification criterion per indicator, as on the screen.
    const bool classificacao = c.nro_dias_cotacoes != 0;
    // The row about to be updated is left out, so it cannot block itself. If a criterion with
    // another description already classifies by this indicator, the imported one is skipped and
    // the existing one stays.
    if (classificacao && existeIndicador(c.idf_indicador, existente))
      continue;
    if (existente != 0) {
      q.ParamByName(QStringLiteral("IdfIndicador")).AsInteger(c.idf_indicador);
      q.ParamByName(QStringLiteral("IdtTipo")).AsString(c.idt_tipo);
      atribuiValores(q, c);
      q.ParamByName(QStringLiteral("IdcAtivo")).AsString(kSim);
      q.ParamByName(QStringLiteral("IdfCriterio")).AsInteger(existente);
      q.ExecSQL();
    } else if (ObtemQtdCriterios() < g_qtd_max_criterios) {
      // Counted again for each row, since every insert brings the limit closer. At the limit a new
      // row is passed over, but the loop goes on because later rows may still update existing
      // ones.
      insereCriterio(c);
    }
    // The loop holds the main thread, so the wait box is brought to the front and painting is
    // processed after each row handled. Rows skipped above do not reach this point.
    if (frmMensagem)
      frmMensagem->raise();
    ProcessaPintura();
  }
  // ZeraDestaques commits as it goes: it comes last, with the rows.
  InvalidaDestaques();
  transacao.Confirma();
}

void ImportaDestaques(TControleNavegacao &c)
{
  if (!Dialogs::Confirmacao(
          QStringLiteral("Os filtros da aba \"Destaques\" de outros mercados serão importados. Confirma?"))) {
    c.DefineFoco(QStringLiteral("Fechar"));
    return;
  }
  {
    // The block ends the wait message before the closing notice appears.
    TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Importando os registros..."));
    ImportaCriterios();
  }
  // The full commit closed the selection.
  c.Origem().Fecha();
  // The screen is put back to its state without a selection, since the shown position and count
  // belong to the query just closed.
  c.Estado().nro_registro = 0;
  c.Estado().qtd_registros = 0;
  c.LimpaCampos(QStringLiteral("S"));
  c.DestacaBotao(QStringLiteral("Sel"));
  c.DefineFoco(nomeCampo(kCampoFiltro));
  Dialogs::Informacao(QStringLiteral("Importação concluída."));
}

// ------------------------------------------------------------- publication

bool VerPublicaDestaques()
{
  // Publication needs all of these: an administrator, a change since the screen was shown, market
  // 0, and the user's first profile. The profile query comes last and is not run when an earlier
  // test fails.
  return VerUsuarioAdministrador() && g_idc_alterou[4] && g_parame.cod_mercado == 0
         && g_idf_perfil == ObtemPrimeiroPerfil(g_idf_usuario);
}

void AtuDestaque()
{
  VerificaServidor();
  try {
    // Only active criteria of the current market are taken, which is why the remote insert has no
    // active column.
    const QList<gt_crides> linhas = criteriosAtivos(false);

    {
      // Both statements or neither; the server commits at the counter's
      // reset, so that comes after.
      TGuardaTransacao transacao(dtmTabelas->fdtransRemoto());
      TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
      // The administrator's published set is replaced as a whole, so criteria deleted or switched
      // off locally disappear from it as well.
      escreve(r, {"delete from criterio_destaque",
                  " where cpf_usuario = :CpfUsuario"},
              "CpfUsuario", g_cpf_administrador)
          .ExecSQL();
      escreve(r, {"insert into criterio_destaque",
                  "  (des_criterio, cpf_usuario, idf_indicador, idt_tipo, cod_operador, vlr_criterio,",
                  "   nro_dias_cotacoes, nro_itens, idc_decrescente, des_observacao)",
                  "values",
                  "  (:DesCriterio, :CpfUsuario, :IdfIndicador, :IdtTipo, :CodOperador, :VlrCriterio,",
                  "   :NroDiasCotacoes, :NroItens, :IdcDecrescente, :DesObservacao)"});
      // The insert text is set once; each pass binds every parameter anew, nulls included, so
      // nothing remains from the row before.
      for (const gt_crides &c : linhas) {
        r.ParamByName(QStringLiteral("DesCriterio")).AsString(c.des_criterio);
        r.ParamByName(QStringLiteral("CpfUsuario")).AsString(g_cpf_administrador);
        r.ParamByName(QStringLiteral("IdfIndicador")).AsInteger(c.idf_indicador);
        r.ParamByName(QStringLiteral("IdtTipo")).AsString(c.idt_tipo);
        atribuiValores(r, c);
        r.ExecSQL();
      }
      transacao.Confirma();
    }
    AtualizaAutoIncremento(QStringLiteral("idf_criterio"), QStringLiteral("criterio_destaque"));
  } catch (const Exception &e) {
    // A failed publication is logged and not shown, and the local criteria are unaffected.
    GravaLogErroSistema(QStringLiteral("AtuDestaque"), e.Message());
  }
}

void ExecutaAbrirDestaques()
{
  GravaAcessoItemMenu(3);
  MostraTela(QStringLiteral("TfrmDestaques"));
}

// ---------------------------------------------------------------- listing

Listagem::Definicao TfrmLisDestaques::Definicao(const QString &desPerfil, const QString &desMercado)
{
  using namespace Listagem;
  Listagem::Definicao d;
  d.codigo = QStringLiteral("Lis-04");
  d.titulo = QStringLiteral("Listagem de Critérios Destaques");
  d.paisagem = true;
  d.cabecalho = {Linha{{QStringLiteral("Perfil :"), Celula::Ajusta, Qt::AlignLeft, 10, true},
                       {desPerfil.toUpper(), Celula::Resto}},
                 Linha{{QStringLiteral("Mercado :"), Celula::Ajusta, Qt::AlignLeft, 10, true},
                       {desMercado.toUpper(), Celula::Resto}}};
  // Landscape A4 holds 277 mm between the margins.
  static const double larguras[] = {70, 32, 42, 38, 26, 22, 26, 18};
  static const Qt::Alignment alinhamentos[] = {Qt::AlignLeft,  Qt::AlignLeft,    Qt::AlignLeft,
                                               Qt::AlignRight, Qt::AlignRight,   Qt::AlignRight,
                                               Qt::AlignHCenter, Qt::AlignHCenter};
  const QStringList titulos{QStringLiteral("Critério"),    QStringLiteral("Indicador"),
                            QStringLiteral("Operador"),    QStringLiteral("Valor"),
                            QStringLiteral("Nr.Cotações"), QStringLiteral("Nr.Itens"),
                            QStringLiteral("Decrescente?"), QStringLiteral("Ativo?")};
  for (int i = 0; i < titulos.size(); ++i)
    d.colunas << Coluna(titulos[i], larguras[i], alinhamentos[i]);
  // The indexes follow the column list in Registros: 0 description, 1 indicator, 2 operator, 3
  // value, 4 quotes, 5 items, 6 order, 7 active, 8 observation. A change there must be matched
  // here.
  d.detalhe = [](const Registro &r, int) {
    const auto texto = [&r](int i) { return r.value(i).isNull() ? QString() : r.value(i).toString().trimmed(); };
    const auto contagem = [&r](int i) {
      const TCampo c(r.value(i));
      return c.IsNull() ? QStringLiteral("- ") : FormataMascara(c.AsInteger(), QStringLiteral("##0"));
    };
    const auto simNao = [&texto](int i) {
      const QString s = ConverteSimNao(texto(i));
      return s.isEmpty() ? QStringLiteral("-") : s;
    };
    const QString operador = ConverteOperadorTexto(texto(2));
    const QString valor = FormataVlrCriterio(r.value(3));
    // Empty operators and values print a dash, padded with spaces to move it into the column.
    const QString cells[] = {texto(0),
                             texto(1),
                             operador.isEmpty() ? QString(15, u' ') + QLatin1Char('-') : operador,
                             valor.isEmpty() ? QString(9, u' ') + QLatin1Char('-') : valor,
                             contagem(4),
                             contagem(5),
                             simNao(6),
                             simNao(7)};
    Linha linha;
    for (int i = 0; i < 8; ++i)
      linha << Celula(cells[i], larguras[i], alinhamentos[i]);
    Banda b;
    b.linhas << linha;
    // The observation gets a second line in the same band, and only when there is one.
    const QString observacao = texto(8);
    if (!observacao.isEmpty())
      b.linhas << Linha{{QStringLiteral("-"), 4}, {observacao, Celula::Resto}};
    return b;
  };
  d.rotuloTotal = QStringLiteral("Total de Critérios :");
  d.mascaraTotal = QStringLiteral("##,###");
  return d;
}

QList<Listagem::Registro> TfrmLisDestaques::Registros(TQuery &relatorio)
{
  QList<Listagem::Registro> registros;
  // Without an open selection the listing is simply empty.
  if (!relatorio.Active())
    return registros;
  static const char *const colunas[] = {"DES_CRITERIO",      "COD_INDICADOR", "COD_OPERADOR",
                                        "VLR_CRITERIO",      "NRO_DIAS_COTACOES", "NRO_ITENS",
                                        "IDC_DECRESCENTE",   "IDC_ATIVO",     "DES_OBSERVACAO"};
  // The navigation query may stand on any row, so it is rewound to list the whole selection.
  for (relatorio.First(); !relatorio.Eof(); relatorio.Next()) {
    Listagem::Registro r;
    for (const char *coluna : colunas)
      r << relatorio.FieldByName(QString::fromLatin1(coluna)).Value();
    registros << r;
  }
  return registros;
}

int TfrmLisDestaques::Previsualiza(TQuery &relatorio)
{
  return Listagem::Previsualiza(
      Definicao(ObtemDesPerfil(g_idf_usuario, g_idf_perfil), ObtemDesMercado(g_parame.cod_mercado)),
      Registros(relatorio));
}

// ----------------------------------------------------------------- screen

TfrmDestaques::TfrmDestaques(QWidget *parent)
    : TfrmNavegacao(DescricaoDestaques(ObtemIndicadoresDestaques()), nullptr, parent)
{
  // Field lookup by index returns other kinds of control too; the cast picks out the combos, which
  // get the upper-case validator.
  for (int i = 0; i < kQtdCamposDestaques; ++i)
    if (auto *combo = qobject_cast<QComboBox *>(Campo(i)))
      combo->setValidator(new TMaiusculas(combo));
  // The import is reached by the mouse or its key, never by Tab.
  if (QPushButton *importar = Botao(QStringLiteral("Importar")))
    importar->setFocusPolicy(Qt::ClickFocus);
  // A minimum width left by the base class would keep the resize from going below it.
  setMinimumWidth(0);
  resize(543, 564);
}

void TfrmDestaques::showEvent(QShowEvent *event)
{
  // Spontaneous show events come from the window system, for instance when a minimized window is
  // restored. Resetting the flag on those would lose changes made since the screen was opened.
  if (!event->spontaneous())
    g_idc_alterou[4] = false;
  TfrmNavegacao::showEvent(event);
}

void TfrmDestaques::done(int resultado)
{
  // The dialog is finished first, so the question about the remote database comes after it has
  // closed.
  TfrmNavegacao::done(resultado);
  FormClose();
}

void TfrmDestaques::FormClose()
{
  // The short circuit keeps the question from anyone who does not meet the conditions for
  // publishing.
  if (!VerPublicaDestaques() || !Dialogs::Confirmacao(QStringLiteral("Atualiza os registros do banco REMOTO?")))
    return;
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Atualizando filtros..."));
  AtuDestaque();
}
