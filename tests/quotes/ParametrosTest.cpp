/*
 * Checks a profile's parameter editing at two levels. The plain tests call the rules directly:
 * texts go through ValidaCamposParametros, which gives either a message with the field at fault or
 * the converted values, and those values are compared with a snapshot to decide whether anything
 * changed. The ParametrosTela tests drive the real screens against a local and a central database,
 * then read back rows, globals, dialogs and central defaults. They depend on order: rows are
 * written first, entra loads them into the globals, and the screen is opened after that. The
 * central database is shared by the suite, so its defaults are put back before a test, and a table
 * renamed during one is restored at its end.
 */
#include "core/app/MenuPrincipal.h"
#include "core/base/Global.h"
#include "core/data/Tabelas.h"
#include "core/session/ParametrosUsuario.h"
#include "core/widgets/Telas.h"
#include "quotes/screens/Mercados.h"
#include "quotes/screens/Parametros.h"
#include "quotes/screens/Registro.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"
#include "tests/support/NaTela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// ------------------------------------------------------------------ rules

// The texts of a screen that passes every check.
t_texparam textosValidos()
{
  // The values are picked so that fields read in each other's place show up: the two yes/no
  // answers are opposites, the NN/NP and SV percentages are 31 and 32, and the Var%(N) and IL
  // thresholds are 10,00 and 10,50. Tests change one or two of these texts and rely on the rest
  // passing.
  t_texparam t;
  t.cod_mercado = 0;
  t.nro_dias_cotacoes = QStringLiteral("250");
  t.nro_acoes_novas = QStringLiteral("20");
  t.idc_acao_lista_negra = QStringLiteral("NÃO");
  t.idc_acao_estavel = QStringLiteral("SIM");
  t.vlr_zoom_graficos = QStringLiteral("125%");
  t.vlr_negrito_var = QStringLiteral("3,00");
  t.vlr_negrito_var_n = QStringLiteral("10,00");
  t.vlr_negrito_il = QStringLiteral("10,50");
  t.per_verde_ifr = QStringLiteral("70");
  t.per_vermelho_ifr = QStringLiteral("30");
  t.vlr_negrito_pv = QStringLiteral("20,00");
  t.per_negrito_nn_np = QStringLiteral("31");
  t.per_negrito_sv = QStringLiteral("32");
  t.vlr_negrito_dfm = QStringLiteral("2,00");
  return t;
}

// One wording serves an empty text, a text that is no number and a choice outside its list. The
// label is decoded as UTF-8 because it carries accents, as in "Dias Cotações"; another decoding
// would make the whole-string comparison fail.
QString vazio(const char *campo) { return QStringLiteral("Campo \"%1\" vazio ou inválido.").arg(QString::fromUtf8(campo)); }
QString zero(const char *campo)
{
  // Wording for a text that did read as a number but is not above zero, so "0" and "-1" end here
  // while "x" ends in vazio.
  return QStringLiteral("Campo \"%1\" não pode ser zero ou negativo.").arg(QString::fromUtf8(campo));
}

// Each case spoils a copy of a valid set and expects the exact message and field. Both the limits
// and the order of the checks are fixed here, so moving one check before another can break the
// last case even when every single rule still holds.
TEST(Parametros, EveryFieldIsCheckedInTheScreensOrderWithItsOwnMessage)
{
  using C = CampoParametro;
  // One row of the table: digita edits the valid texts in place, and an accepted row pairs an
  // empty message with C::Nenhum.
  struct Caso {
    const char *nome;
    std::function<void(t_texparam &)> digita;
    QString mensagem;  // empty: accepted
    C campo;
  };
  // This sentence opens with "O campo", unlike the others that open with "Campo". Messages are
  // compared whole, so the difference has to stay.
  const QString menor30 = QStringLiteral("O campo \"Dias Cotações\" não pode ser menor que 30.");
  // The limit is the number of days typed on the same screen, not a constant: with 40 days, 40
  // new-stock days pass and 41 are refused.
  const QString maiorDias =
      QStringLiteral("Campo \"Dias Ações Novas\" não pode ser maior do que o campo \"Dias Cotações\".");
  // Limits are tried on both sides: 29 days fail and 30 pass, green 49 fails and 50 passes, red 51
  // fails and 50 passes, so green and red may both be 50. "1.0,5" fails because the point also
  // counts as a decimal separator, which makes two. The last case breaks new stocks, green and DFM
  // at once, and new stocks is told because it is checked first.
  const Caso casos[] = {
      {"all valid", [](t_texparam &) {}, {}, C::Nenhum},
      {"days empty", [](t_texparam &t) { t.nro_dias_cotacoes.clear(); }, vazio("Dias Cotações"), C::DiasCotacoes},
      {"days not a number", [](t_texparam &t) { t.nro_dias_cotacoes = QStringLiteral("2x0"); }, vazio("Dias Cotações"),
       C::DiasCotacoes},
      {"days 29", [](t_texparam &t) { t.nro_dias_cotacoes = QStringLiteral("29"); t.nro_acoes_novas = QStringLiteral("5"); },
       menor30, C::DiasCotacoes},
      {"days 30", [](t_texparam &t) { t.nro_dias_cotacoes = QStringLiteral("30"); t.nro_acoes_novas = QStringLiteral("5"); },
       {}, C::Nenhum},
      {"new stocks empty", [](t_texparam &t) { t.nro_acoes_novas.clear(); }, vazio("Dias Ações Novas"), C::AcoesNovas},
      {"new stocks zero", [](t_texparam &t) { t.nro_acoes_novas = QStringLiteral("0"); }, zero("Dias Ações Novas"),
       C::AcoesNovas},
      {"new stocks negative", [](t_texparam &t) { t.nro_acoes_novas = QStringLiteral("-1"); }, zero("Dias Ações Novas"),
       C::AcoesNovas},
      {"new stocks equal to the days",
       [](t_texparam &t) { t.nro_dias_cotacoes = QStringLiteral("40"); t.nro_acoes_novas = QStringLiteral("40"); }, {},
       C::Nenhum},
      {"new stocks one more than the days",
       [](t_texparam &t) { t.nro_dias_cotacoes = QStringLiteral("40"); t.nro_acoes_novas = QStringLiteral("41"); },
       maiorDias, C::AcoesNovas},
      {"black list empty", [](t_texparam &t) { t.idc_acao_lista_negra.clear(); }, vazio("Mostrar Ações Lista Negra?"),
       C::ListaNegra},
      {"black list without the tilde", [](t_texparam &t) { t.idc_acao_lista_negra = QStringLiteral("NAO"); },
       vazio("Mostrar Ações Lista Negra?"), C::ListaNegra},
      {"stable as a flag", [](t_texparam &t) { t.idc_acao_estavel = QStringLiteral("S"); },
       vazio("Mostrar Apenas Ações Estáveis?"), C::AcaoEstavel},
      {"zoom without %", [](t_texparam &t) { t.vlr_zoom_graficos = QStringLiteral("125"); }, vazio("Zoom Gráficos?"),
       C::ZoomGraficos},
      {"zoom not offered", [](t_texparam &t) { t.vlr_zoom_graficos = QStringLiteral("110%"); }, vazio("Zoom Gráficos?"),
       C::ZoomGraficos},
      {"Var% not a number", [](t_texparam &t) { t.vlr_negrito_var = QStringLiteral("x"); }, vazio("Valor Negrito Var%"),
       C::NegritoVar},
      {"Var% zero", [](t_texparam &t) { t.vlr_negrito_var = QStringLiteral("0,00"); }, zero("Valor Negrito Var%"),
       C::NegritoVar},
      {"Var%(N) empty", [](t_texparam &t) { t.vlr_negrito_var_n.clear(); }, vazio("Valor Negrito Var N%"),
       C::NegritoVarN},
      {"Var%(N) negative", [](t_texparam &t) { t.vlr_negrito_var_n = QStringLiteral("-1"); }, zero("Valor Negrito Var N%"),
       C::NegritoVarN},
      {"IL two commas", [](t_texparam &t) { t.vlr_negrito_il = QStringLiteral("1.0,5"); }, vazio("Valor Negrito IL"),
       C::NegritoIL},
      {"IL zero", [](t_texparam &t) { t.vlr_negrito_il = QStringLiteral("0"); }, zero("Valor Negrito IL"), C::NegritoIL},
      {"green empty", [](t_texparam &t) { t.per_verde_ifr.clear(); }, vazio("Percentual Verde IFR%"), C::VerdeIFR},
      {"green zero", [](t_texparam &t) { t.per_verde_ifr = QStringLiteral("0"); }, zero("Percentual Verde IFR%"),
       C::VerdeIFR},
      {"green 49", [](t_texparam &t) { t.per_verde_ifr = QStringLiteral("49"); },
       QStringLiteral("Campo \"Percentual Verde IFR%\" não pode ser menor que 50."), C::VerdeIFR},
      {"green 50 and red 50",
       [](t_texparam &t) { t.per_verde_ifr = QStringLiteral("50"); t.per_vermelho_ifr = QStringLiteral("50"); }, {},
       C::Nenhum},
      {"red 51", [](t_texparam &t) { t.per_vermelho_ifr = QStringLiteral("51"); },
       QStringLiteral("Campo \"Percentual Vermelho IFR%\" não pode ser maior que 50."), C::VermelhoIFR},
      {"red zero", [](t_texparam &t) { t.per_vermelho_ifr = QStringLiteral("0"); }, zero("Percentual Vermelho IFR%"),
       C::VermelhoIFR},
      {"red empty", [](t_texparam &t) { t.per_vermelho_ifr.clear(); }, vazio("Percentual Vermelho IFR%"),
       C::VermelhoIFR},
      {"PV zero", [](t_texparam &t) { t.vlr_negrito_pv = QStringLiteral("0,00"); }, zero("Valor Negrito PV%"),
       C::NegritoPV},
      {"NN and NP with decimals", [](t_texparam &t) { t.per_negrito_nn_np = QStringLiteral("1.5"); },
       vazio("Percentual Negrito NN e NP"), C::NegNNNP},
      {"NN and NP zero", [](t_texparam &t) { t.per_negrito_nn_np = QStringLiteral("0"); },
       zero("Percentual Negrito NN e NP"), C::NegNNNP},
      {"SV empty", [](t_texparam &t) { t.per_negrito_sv.clear(); }, vazio("Percentual Negrito SV"), C::NegSV},
      {"SV negative", [](t_texparam &t) { t.per_negrito_sv = QStringLiteral("-3"); }, zero("Percentual Negrito SV"),
       C::NegSV},
      {"DFM empty", [](t_texparam &t) { t.vlr_negrito_dfm.clear(); }, vazio("Valor Negrito DFM"), C::NegritoDFM},
      {"DFM zero", [](t_texparam &t) { t.vlr_negrito_dfm = QStringLiteral("0"); }, zero("Valor Negrito DFM"),
       C::NegritoDFM},
      {"the first failure in order is the one told",
       [](t_texparam &t) { t.vlr_negrito_dfm.clear(); t.per_verde_ifr = QStringLiteral("10"); t.nro_acoes_novas.clear(); },
       vazio("Dias Ações Novas"), C::AcoesNovas},
  };
  // The texts are built again for each case, so a field broken by one case can't cause the message
  // of the next.
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    t_texparam t = textosValidos();
    c.digita(t);
    // Message and field are compared separately: a right sentence tied to the wrong field would
    // still be an error, and the screen test further down expects the focus on the field the
    // message names.
    const t_valparam v = ValidaCamposParametros(t);
    EXPECT_EQ(v.mensagem, c.mensagem);
    EXPECT_EQ(v.campo, c.campo);
  }
}

// Covers the conversion from text to value and back. The inputs are deliberately untidy (a decimal
// point, spaces around, a plus sign) and must give the same values as their tidy forms.
TEST(Parametros, TheValuesReadAreTheTypedOnesWithAPointAsTheDecimalComma)
{
  t_texparam t = textosValidos();
  t.cod_mercado = 4;
  t.vlr_negrito_var = QStringLiteral("1.5");
  // Spaces around a number are dropped, so " 7 " reads as 7. Zoom texts get no such tolerance: "
  // 125%" is refused in the zoom test.
  t.vlr_negrito_pv = QStringLiteral(" 7 ");
  t.per_negrito_sv = QStringLiteral("+9");
  const t_valparam v = ValidaCamposParametros(t);
  // Stops the test here on a refusal, because the comparisons below make sense only for a set that
  // was accepted.
  ASSERT_EQ(v.mensagem, QString());
  const gt_parame &p = v.valores;
  EXPECT_EQ(p.cod_mercado, 4);
  EXPECT_EQ(p.nro_dias_cotacoes, 250);
  EXPECT_EQ(p.nro_acoes_novas, 20);
  // The screen's words become one-letter flags in the value: "NÃO" is stored as "N" and "SIM" as
  // "S". TextosParametros turns them back below.
  EXPECT_EQ(p.idc_acao_lista_negra, QStringLiteral("N"));
  EXPECT_EQ(p.idc_acao_estavel, QStringLiteral("S"));
  EXPECT_EQ(p.vlr_zoom_graficos, 125);
  EXPECT_EQ(p.vlr_negrito_var, Currency::fromRaw(15000));  // 1,50
  EXPECT_EQ(p.vlr_negrito_var_n, Currency::fromInt(10));
  // Raw currency counts ten-thousandths, so 10,50 is 10.5 * 10000 = 105000.
  EXPECT_EQ(p.vlr_negrito_il, Currency::fromRaw(105000));
  EXPECT_EQ(p.per_verde_ifr, 70);
  EXPECT_EQ(p.per_vermelho_ifr, 30);
  EXPECT_EQ(p.vlr_negrito_pv, Currency::fromInt(7));
  EXPECT_EQ(p.per_negrito_nn_np, 31);
  EXPECT_EQ(p.per_negrito_sv, 9);
  EXPECT_EQ(p.vlr_negrito_dfm, Currency::fromInt(2));
  // And they are shown back as the screen shows them.
  const t_texparam mostrado = TextosParametros(p);
  // What was typed as "1.5" comes back as "1,50", and " 7 " as "7,00": thresholds are shown with a
  // comma and two decimals, whatever form was typed.
  EXPECT_EQ(mostrado.vlr_negrito_var, QStringLiteral("1,50"));
  EXPECT_EQ(mostrado.vlr_negrito_pv, QStringLiteral("7,00"));
  EXPECT_EQ(mostrado.idc_acao_lista_negra, QStringLiteral("NÃO"));
  EXPECT_EQ(mostrado.idc_acao_estavel, QStringLiteral("SIM"));
  EXPECT_EQ(mostrado.vlr_zoom_graficos, QStringLiteral("125%"));
}

TEST(Parametros, ZoomTextsAndValuesKnowOnlyTheThreeZooms)
{
  // A valor of 0 stands for a text that is no zoom, so one table serves both the conversion and
  // the yes/no check.
  struct Caso {
    QString texto;
    SmallInt valor;
  };
  // The match is exact: "125" without the sign and " 125%" with a leading space both give 0, as do
  // the empty text and a percentage outside the three.
  const Caso casos[] = {{QStringLiteral("100%"), 100}, {QStringLiteral("125%"), 125}, {QStringLiteral("150%"), 150},
                        {QStringLiteral("110%"), 0},   {QStringLiteral("125"), 0},    {QStringLiteral(" 125%"), 0},
                        {QString(), 0}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    EXPECT_EQ(ObtemValorZoom(c.texto), c.valor);
    EXPECT_EQ(VerZoomGraficos(c.texto), c.valor != 0);
    // The way back is tried only for the real zooms. The refused texts all map to 0, and 0 has no
    // text of its own, so "110%" could not come back from it.
    if (c.valor != 0) {
      EXPECT_EQ(ObtemTextoZoom(c.valor), c.texto);
    }
  }
  // Numbers between or beyond the three zooms give an empty text instead of the nearest choice, so
  // 120 does not turn into "125%".
  for (SmallInt outro : {SmallInt(0), SmallInt(99), SmallInt(120), SmallInt(200)})
    EXPECT_EQ(ObtemTextoZoom(outro), QString()) << outro;
  // Raw -15000 is -1.5 and keeps its sign in front. Raw 1234567 is 123.4567, which is rounded to
  // "123,46" and not cut to "123,45".
  EXPECT_EQ(FormataLimiar(Currency::fromRaw(-15000)), QStringLiteral("-1,50"));
  EXPECT_EQ(FormataLimiar(Currency::fromRaw(1234567)), QStringLiteral("123,46"));
}

TEST(Parametros, AChangeIsAValueThatDiffersNotATextThatDiffers)
{
  // The snapshot comes from the same conversion as the edited texts, so a difference found below
  // is one of value and not of how the two sides were built.
  const gt_parame retrato = ValidaCamposParametros(textosValidos()).valores;
  struct Caso {
    const char *nome;
    std::function<void(t_texparam &)> digita;
    bool alterou;
  };
  // "3.0" equals "3,00" and "+70" equals "70", so neither is a change. "3,001" is one: it reads as
  // raw 30010 against 30000, though both would be shown as "3,00". The cases below these cover the
  // fifteen values one by one, so a field left out of the comparison makes its own case fail.
  const Caso casos[] = {
      {"nothing typed", [](t_texparam &) {}, false},
      {"the same threshold with a point and one decimal", [](t_texparam &t) { t.vlr_negrito_var = QStringLiteral("3.0"); },
       false},
      {"the same whole number with a sign", [](t_texparam &t) { t.per_verde_ifr = QStringLiteral("+70"); }, false},
      {"market", [](t_texparam &t) { t.cod_mercado = 3; }, true},
      {"days", [](t_texparam &t) { t.nro_dias_cotacoes = QStringLiteral("251"); }, true},
      {"new stocks", [](t_texparam &t) { t.nro_acoes_novas = QStringLiteral("21"); }, true},
      {"black list", [](t_texparam &t) { t.idc_acao_lista_negra = QStringLiteral("SIM"); }, true},
      {"stable", [](t_texparam &t) { t.idc_acao_estavel = QStringLiteral("NÃO"); }, true},
      {"zoom", [](t_texparam &t) { t.vlr_zoom_graficos = QStringLiteral("150%"); }, true},
      {"Var%", [](t_texparam &t) { t.vlr_negrito_var = QStringLiteral("3,001"); }, true},
      {"Var%(N)", [](t_texparam &t) { t.vlr_negrito_var_n = QStringLiteral("10,01"); }, true},
      {"IL", [](t_texparam &t) { t.vlr_negrito_il = QStringLiteral("10,49"); }, true},
      {"green", [](t_texparam &t) { t.per_verde_ifr = QStringLiteral("71"); }, true},
      {"red", [](t_texparam &t) { t.per_vermelho_ifr = QStringLiteral("29"); }, true},
      {"PV", [](t_texparam &t) { t.vlr_negrito_pv = QStringLiteral("20,1"); }, true},
      {"NN and NP", [](t_texparam &t) { t.per_negrito_nn_np = QStringLiteral("30"); }, true},
      {"SV", [](t_texparam &t) { t.per_negrito_sv = QStringLiteral("33"); }, true},
      {"DFM", [](t_texparam &t) { t.vlr_negrito_dfm = QStringLiteral("2,5"); }, true},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    t_texparam t = textosValidos();
    c.digita(t);
    const t_valparam v = ValidaCamposParametros(t);
    // An edit that fails validation would leave nothing to compare, so each case must first be an
    // accepted set.
    ASSERT_EQ(v.mensagem, QString());
    EXPECT_EQ(VerAlteracaoParametros(retrato, v.valores, false), c.alterou);
    // A change of the stable-rule markets counts whatever the fields say.
    EXPECT_TRUE(VerAlteracaoParametros(retrato, v.valores, true));
  }
}

TEST(Mercados, AChangeIsABoxThatNoLongerShowsItsFlag)
{
  // A flag holds its own market's number as text, and an empty one means the market is not chosen.
  // Here markets 0 and 4 are chosen, so boxes 0 and 4 start ticked.
  t_merdes retrato;
  retrato.idc_a_vista = QStringLiteral("0");
  retrato.idc_de_opcoes = QStringLiteral("4");
  struct Caso {
    const char *nome;
    // The position in the array is the market number: 0 à vista, 1 futuro, 2 leilão, 3
    // fracionário, 4 de opções, 5 a termo.
    std::array<bool, 6> marcados;
    SmallInt perfil, tela;
    // alterou says whether some box differs from its flag. atual says whether a differing box
    // belongs to the market stored in the profile or to the one chosen on the screen.
    bool alterou, atual;
  };
  // In the fifth case box 2 is ticked while its flag is empty, so there is a change; the profile
  // is on market 0 but the screen is on 2, so atual is true. In the last case box 1 changes while
  // the markets in use are 0 and 3, so atual is false although alterou is true.
  const Caso casos[] = {
      {"as read", {true, false, false, false, true, false}, 0, 0, false, false},
      {"another market unticked", {true, false, false, false, false, false}, 0, 0, true, false},
      {"the profile's market unticked", {false, false, false, false, true, false}, 0, 0, true, true},
      {"a market ticked that the profile uses", {true, false, false, false, true, true}, 5, 0, true, true},
      {"a market ticked that the screen chose", {true, false, true, false, true, false}, 0, 2, true, true},
      {"a market ticked that neither uses", {true, true, false, false, true, false}, 0, 3, true, false},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    bool atual = !c.atual;  // the rule always answers it
    EXPECT_EQ(VerAlteracaoMercados(retrato, c.marcados, c.perfil, c.tela, atual), c.alterou);
    EXPECT_EQ(atual, c.atual);
  }
  // A flag that names another market shows its box clear: left clear it is
  // no change, ticked it is one.
  t_merdes estranho;
  estranho.idc_futuro = QStringLiteral("3");
  bool atual = false;
  EXPECT_FALSE(VerAlteracaoMercados(estranho, {false, false, false, false, false, false}, 0, 0, atual));
  EXPECT_TRUE(VerAlteracaoMercados(estranho, {false, true, false, false, false, false}, 0, 0, atual));
}

// ------------------------------------------------------ screen and database

// Profile ids: the non-administrator registered first and got profile 1; the
// administrator's profiles are 4 (his first) and 6.
constexpr int32_t kUsuarioAdmin = 1;
constexpr int32_t kUsuarioComum = 2;
constexpr int32_t kPrimeiroAdmin = 4;
constexpr int32_t kSegundoAdmin = 6;
// The lowest profile id belongs to the ordinary user. A publishing rule that tested for id 1, and
// not for the administrator's first profile, would therefore fail the publication test.
constexpr int32_t kPerfilComum = 1;
const QString kCpfComum = QStringLiteral("12345678909");

// The central defaults of the seed, which the local rows start from.
const char *const kValoresPadrao = "0, 250, 20, 'N', 'N', 100, 3, 10, 10, 70, 30, 20, 30, 30, 2";
// The fifteen names pair by position with the fifteen values of kValoresPadrao in the same insert,
// so a column added or moved here needs the same step there.
const char *const kColunas =
    "COD_MERCADO, NRO_DIAS_COTACOES, NRO_ACOES_NOVAS, IDC_ACAO_LISTA_NEGRA, IDC_ACAO_ESTAVEL, VLR_ZOOM_GRAFICOS,"
    " VLR_NEGRITO_VAR, VLR_NEGRITO_VAR_N, VLR_NEGRITO_IL, PER_VERDE_IFR, PER_VERMELHO_IFR, VLR_NEGRITO_PV,"
    " PER_NEGRITO_NN_NP, PER_NEGRITO_SV, VLR_NEGRITO_DFM";
const QString kPerguntaAlteracoes = QStringLiteral("Confirma as alterações realizadas?");
const QString kPerguntaRestaura = QStringLiteral(
    "TODOS os campos desse mercado e para esse perfil serão restaurados com seus valores originais. Confirma?");
const QString kSemCotacao = QStringLiteral("Nenhuma cotação encontrada para esse Mercado.");

// Fixture for the tests that open the real screens. It owns the screen and, where a test asks for
// it, the main window, and gives helpers that return table contents as one string, so a test can
// compare a whole row at once.
class ParametrosTela : public LocalDataModuleTest {
protected:
  // Runs before each test: local rows first, then the central defaults, then the sign-in. The
  // sign-in has to come last because it loads the parameter row written here.
  void preparaTeste() override
  {
    // Markets 1 and 2 get no stock at all, and the tests on refused markets count on that. The
    // stock of market 3 is on the administrator's black list, so whether that market has quotes
    // depends on the black-list switch.
    QStringList sql = {
        QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (%1, '%2')")
            .arg(kUsuarioAdmin)
            .arg(cpfAdministrador()),
        QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (%1, '%2')").arg(kUsuarioComum).arg(kCpfComum),
        QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (%1, %2, 'Principal')")
            .arg(kPerfilComum)
            .arg(kUsuarioComum),
        QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (%1, %2, 'Principal')")
            .arg(kPrimeiroAdmin)
            .arg(kUsuarioAdmin),
        QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (%1, %2, 'Segundo')")
            .arg(kSegundoAdmin)
            .arg(kUsuarioAdmin),
        // One stock per market with quotes: 0, 3 (black-listed), 4 and 5.
        QStringLiteral("insert into ACAO values ('AAAA3', 'ALFA', 'ON', '010', null)"),
        QStringLiteral("insert into ACAO values ('FRAC3F', 'FRACAO', 'ON', '020', null)"),
        QStringLiteral("insert into ACAO values ('OPCA1', 'OPCAO', 'OPC', '070', null)"),
        QStringLiteral("insert into ACAO values ('TERM3', 'TERMO', 'ON', '030', null)"),
        QStringLiteral("insert into ACAO_LISTA_NEGRA values ('FRAC3F', %1, '2024-03-01')").arg(kUsuarioAdmin),
    };
    // Each stock gets one quote on one day, so a market chosen on the screen brings exactly one
    // entry of first quotes.
    for (const char *acao : {"AAAA3", "FRAC3F", "OPCA1", "TERM3"})
      sql << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                            " VLR_FECHAMENTO, QTD_NEGOCIOS, QTD_TITULOS, VLR_VOLUME)"
                            " values ('%1', '2024-03-13', 10, 11, 9, 10, 5, 100, 1000)")
                 .arg(QLatin1String(acao));
    // The three profiles start from identical values, with the filter switch off and the six
    // market flags left null. A test can therefore tell a write to the wrong profile by a row that
    // no longer matches this start.
    for (auto [usuario, perfil] : {std::pair{kUsuarioComum, kPerfilComum}, std::pair{kUsuarioAdmin, kPrimeiroAdmin},
                                   std::pair{kUsuarioAdmin, kSegundoAdmin}})
      sql << QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, NRO_DIAS_INDICES,"
                            " IDC_FILTRO_ACOES, IDC_ZOOM_GRAFICOS, %1) values (%2, %3, 20, 'N', 'S', %4)")
                 .arg(QLatin1String(kColunas))
                 .arg(usuario)
                 .arg(perfil)
                 .arg(QLatin1String(kValoresPadrao));
    executaLocal(sql);

    // The suite shares one central database.
    executaCentral(QStringLiteral("delete from parametro_usuario where cod_mercado <> 0"));
    // Other markets' rows were deleted just above and this resets the market 0 row, so a
    // publication made by an earlier test can't leak into this one.
    padroesCentrais();
    // Tests count log rows by tag and expect exactly 1, so the log has to start empty.
    executaCentral(QStringLiteral("delete from log_erro_sistema"));
    entra(kUsuarioAdmin, kPrimeiroAdmin);
  }
  void TearDown() override
  {
    // The rename is undone first. The central database outlives the test, and without its table
    // the tests that follow would fail in preparaTeste.
    if (m_tabelaRenomeada)
      executaCentral(QStringLiteral("rename table parametro_usuario_fora to parametro_usuario"));
    // The screen goes before the main window, and the global pointer is cleared before its owner
    // m_menu frees the window, so nothing can reach a destroyed menu through frmMenuPrincipal.
    m_tela.reset();
    frmMenuPrincipal = nullptr;
    m_menu.reset();
    LiberaTelas();
    DataModuleTest::TearDown();
  }

  // The central defaults back to the seed's.
  void padroesCentrais()
  {
    // Touches market 0 alone. A test that added a row for another market keeps it when it calls
    // this between cases.
    executaCentral(QStringLiteral("update parametro_usuario set nro_dias_cotacoes = 250, nro_acoes_novas = 20,"
                                  " idc_acao_lista_negra = 'N', idc_acao_estavel = 'N', vlr_zoom_graficos = 100,"
                                  " vlr_negrito_var = 3, vlr_negrito_var_n = 10, vlr_negrito_il = 10,"
                                  " per_verde_ifr = 70, per_vermelho_ifr = 30, vlr_negrito_pv = 20,"
                                  " per_negrito_nn_np = 30, per_negrito_sv = 30, vlr_negrito_dfm = 2"
                                  " where cod_mercado = 0"));
  }
  // Signs in as the start-up does for what this screen reads.
  void entra(int32_t usuario, int32_t perfil)
  {
    // User and profile are set before CarregaParametrosUsuario, which loads the row of whoever is
    // signed in. g_parame is emptied first so that no value of the previous profile can pass for a
    // loaded one.
    g_idf_usuario = usuario;
    g_idf_perfil = perfil;
    g_cpf_usuario = usuario == kUsuarioAdmin ? cpfAdministrador() : kCpfComum;
    g_idc_atraso_atualizacao = false;
    g_parame = gt_parame();
    CarregaParametrosUsuario();
    // A ready-made SQL condition that hides the user's black-listed stocks. It contains the user
    // id, so it has to be rebuilt whenever the signed-in user changes.
    g_sql_lista_negra =
        QStringLiteral(" a.COD_ACAO not in   (select COD_ACAO      from ACAO_LISTA_NEGRA      where IDF_USUARIO = ")
        + QString::number(usuario) + QStringLiteral(")");
    g_idc_mercado_atual_alterado = false;
  }
  // Changes the signed-in profile's row and loads it again.
  void alteraLinha(const QString &atribuicoes)
  {
    // Takes the body of a SET clause and touches the signed-in profile only, so entra must have
    // run for the profile meant. The text must hold no marker such as %1, because the second arg()
    // would fill it in. Columns not named keep the value a former case gave them.
    executaLocal({QStringLiteral("update PARAMETRO_USUARIO set %1 where IDF_PERFIL = %2").arg(atribuicoes).arg(g_idf_perfil)});
    entra(g_idf_usuario, g_idf_perfil);
  }

  TfrmParametros &abre()
  {
    // A new screen replaces the one before it, so a reference returned by an earlier call is no
    // longer valid after this one.
    m_tela = std::make_unique<TfrmParametros>();
    m_tela->show();
    return *m_tela;
  }
  QRadioButton *item(int mercado) const
  {
    // The buttons are found by object name, the suffix being the market number; a number without a
    // button gives null. Tests call click() on the result, so the screen reacts as it does to the
    // user.
    return m_tela->findChild<QRadioButton *>(QStringLiteral("rgrpMercado%1").arg(mercado));
  }
  void criaMenu()
  {
    // m_menu owns the window and the global only points to it. Tests that check the filter switch
    // or the menu item call this before they open the screen.
    m_menu = std::make_unique<TfrmMenuPrincipal>();
    frmMenuPrincipal = m_menu.get();
  }
  // Takes the central parameters table away: every central statement on it fails.
  void derrubaTabelaCentral()
  {
    // The flag is set after the rename has run and tells TearDown that there is a table to bring
    // back.
    executaCentral(QStringLiteral("rename table parametro_usuario to parametro_usuario_fora"));
    m_tabelaRenomeada = true;
  }

  // The row of a profile, money as cents: the fifteen values, the six market
  // flags and the filter switch.
  QString linha(int32_t perfil)
  {
    // Var, Var(N), IL and PV are scaled by 100, but DFM by 10000, so that a stored 2.004 is seen
    // as 20040 and not rounded away. A null comes out as nothing between two separators, so six
    // clear flags leave a run of bars before the filter switch.
    return consultaLocal(
        QStringLiteral("select COD_MERCADO, NRO_DIAS_COTACOES, NRO_ACOES_NOVAS, IDC_ACAO_LISTA_NEGRA,"
                       " IDC_ACAO_ESTAVEL, VLR_ZOOM_GRAFICOS, cast(VLR_NEGRITO_VAR * 100 as integer),"
                       " cast(VLR_NEGRITO_VAR_N * 100 as integer), cast(VLR_NEGRITO_IL * 100 as integer),"
                       " PER_VERDE_IFR, PER_VERMELHO_IFR, cast(VLR_NEGRITO_PV * 100 as integer),"
                       " PER_NEGRITO_NN_NP, PER_NEGRITO_SV, cast(VLR_NEGRITO_DFM * 10000 as integer),"
                       " IDC_A_VISTA, IDC_FUTURO, IDC_LEILAO, IDC_FRACIONARIO, IDC_DE_OPCOES, IDC_A_TERMO,"
                       " IDC_FILTRO_ACOES from PARAMETRO_USUARIO where IDF_PERFIL = %1")
            .arg(perfil));
  }
  QString flags(int32_t perfil)
  {
    // The flags come in market order, null ones empty: markets 0 and 4 chosen read "0||||4|", and
    // none chosen reads "|||||".
    return consultaLocal(QStringLiteral("select IDC_A_VISTA, IDC_FUTURO, IDC_LEILAO, IDC_FRACIONARIO, IDC_DE_OPCOES,"
                                        " IDC_A_TERMO from PARAMETRO_USUARIO where IDF_PERFIL = %1")
                             .arg(perfil));
  }
  QString central()
  {
    // Fields are parted by tabs, rows by line breaks, and nulls read NULL. The order by market
    // puts the market 0 defaults first, which the checks on how the text starts rely on. Var% and
    // DFM are in hundredths here, so 4,25 reads 425.
    return consultaCentral(QStringLiteral(
        "select cod_mercado, nro_dias_cotacoes, nro_acoes_novas, idc_acao_lista_negra, idc_acao_estavel,"
        " vlr_zoom_graficos, cast(vlr_negrito_var * 100 as signed), per_verde_ifr, cast(vlr_negrito_dfm * 100 as signed)"
        " from parametro_usuario order by cod_mercado"));
  }
  int logs(const char *tag)
  {
    return consultaCentral(
               QStringLiteral("select count(*) from log_erro_sistema where des_erro = '%1'").arg(QLatin1String(tag)))
        .toInt();
  }
  // Highlights computed for markets of the signed-in user: "market/profile".
  void calculaDestaques(std::initializer_list<std::pair<int, int32_t>> mercadosPerfis)
  {
    // The rows are written for g_idf_usuario, so the profiles passed must belong to the user
    // signed in at that moment.
    QStringList sql;
    for (auto [mercado, perfil] : mercadosPerfis)
      sql << QStringLiteral("insert into CONTR_ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, IDF_USUARIO, IDF_PERFIL)"
                            " values (%1, '2024-03-13', %2, %3)")
                 .arg(mercado)
                 .arg(g_idf_usuario)
                 .arg(perfil);
    executaLocal(sql);
  }
  QString destaques()
  {
    // Sorted by market and then profile and joined by ";", so "0/4;0/6" means market 0 has
    // highlights for profiles 4 and 6.
    return consultaLocal(QStringLiteral("select COD_MERCADO || '/' || IDF_PERFIL from CONTR_ACAO_DESTAQUE"
                                        " order by COD_MERCADO, IDF_PERFIL"));
  }

  std::unique_ptr<TfrmParametros> m_tela;
  std::unique_ptr<TfrmMenuPrincipal> m_menu;
  bool m_tabelaRenomeada = false;
};

TEST_F(ParametrosTela, OpeningShowsTheRowAsStoredAndStartsAVisit)
{
  // The stored values differ from the seed's, so a field that showed a default and not the row
  // would be caught.
  alteraLinha(QStringLiteral("COD_MERCADO = 4, NRO_DIAS_COTACOES = 180, NRO_ACOES_NOVAS = 12,"
                             " IDC_ACAO_LISTA_NEGRA = 'S', IDC_ACAO_ESTAVEL = 'S', VLR_ZOOM_GRAFICOS = 125,"
                             " VLR_NEGRITO_VAR = 1.5, VLR_NEGRITO_VAR_N = 0.25, VLR_NEGRITO_IL = 12.5,"
                             " PER_VERDE_IFR = 71, PER_VERMELHO_IFR = 29, VLR_NEGRITO_PV = 99.99,"
                             " PER_NEGRITO_NN_NP = 33, PER_NEGRITO_SV = 44, VLR_NEGRITO_DFM = 3"));
  // Raised beforehand so that the check below sees the opening lower it; left false, the test
  // would pass even if opening did nothing.
  g_idc_alterou[6] = true;
  TfrmParametros &t = abre();
  EXPECT_EQ(t.windowTitle(), QStringLiteral("Parâmetros"));
  EXPECT_EQ(t.rgrpMercado->title(), QStringLiteral(" Mercado "));
  EXPECT_EQ(t.ItemMercado(), 4);
  EXPECT_TRUE(item(4)->isChecked());
  EXPECT_EQ(item(4)->text(), QStringLiteral("De Opções"));
  // Expected texts in the same order as vistos below; the two arrays are compared by index, so a
  // field added to one must take the same place in the other.
  const QString esperados[] = {QStringLiteral("180"),   QStringLiteral("12"),    QStringLiteral("SIM"),
                               QStringLiteral("SIM"),   QStringLiteral("125%"),  QStringLiteral("1,50"),
                               QStringLiteral("0,25"),  QStringLiteral("12,50"), QStringLiteral("71"),
                               QStringLiteral("29"),    QStringLiteral("99,99"), QStringLiteral("33"),
                               QStringLiteral("44"),    QStringLiteral("3,00")};
  const t_texparam x = t.Textos();
  const QString vistos[] = {x.nro_dias_cotacoes, x.nro_acoes_novas, x.idc_acao_lista_negra, x.idc_acao_estavel,
                            x.vlr_zoom_graficos, x.vlr_negrito_var, x.vlr_negrito_var_n, x.vlr_negrito_il,
                            x.per_verde_ifr,     x.per_vermelho_ifr, x.vlr_negrito_pv, x.per_negrito_nn_np,
                            x.per_negrito_sv,    x.vlr_negrito_dfm};
  for (size_t i = 0; i < std::size(esperados); ++i)
    EXPECT_EQ(vistos[i], esperados[i]) << i;
  EXPECT_FALSE(g_idc_alterou[6]);
  EXPECT_FALSE(t.MercadosAlterados());
  EXPECT_EQ(t.focusWidget(), t.btnFechar);
  EXPECT_EQ(t.btnRestaurar->focusPolicy() & Qt::TabFocus, 0) << "Restaurar is no tab stop";
  EXPECT_TRUE(t.btnMercados->isEnabled());
  SalvaImagemTela(&t, QStringLiteral("parametros"));

  // "Mercados" follows the stable switch as it is typed.
  t.cboxIdcAcaoEstavel->setEditText(QStringLiteral("NÃO"));
  // The button is enabled by the exact text "SIM": both "NÃO" and the half-typed "SI" turn it off.
  EXPECT_FALSE(t.btnMercados->isEnabled());
  t.cboxIdcAcaoEstavel->setEditText(QStringLiteral("SI"));
  EXPECT_FALSE(t.btnMercados->isEnabled());
  t.cboxIdcAcaoEstavel->setEditText(QStringLiteral("SIM"));
  EXPECT_TRUE(t.btnMercados->isEnabled());
  // The combo shows typed yes/no text in upper case.
  t.cboxIdcAcaoListaNegra->setEditText(QString());
  // Typed key by key, since text set by code would not pass through the keyboard handling under
  // test. The "ã" is not an ASCII character, so it is sent as a key event that carries its own
  // text.
  QTest::keyClicks(t.cboxIdcAcaoListaNegra->lineEdit(), QStringLiteral("n"));
  QTest::sendKeyEvent(QTest::Click, t.cboxIdcAcaoListaNegra->lineEdit(), Qt::Key_Atilde, QStringLiteral("ã"),
                      Qt::NoModifier);
  QTest::keyClicks(t.cboxIdcAcaoListaNegra->lineEdit(), QStringLiteral("o"));
  EXPECT_EQ(t.cboxIdcAcaoListaNegra->currentText(), QStringLiteral("NÃO"));

  // Each opening reads the row again.
  t.done(QDialog::Rejected);
  // The same screen object is shown again after the row changed underneath it, so values kept from
  // the first opening would show as 180 and an enabled "Mercados".
  alteraLinha(QStringLiteral("NRO_DIAS_COTACOES = 181, IDC_ACAO_ESTAVEL = 'N'"));
  t.show();
  EXPECT_EQ(t.editDiasCotacoes->text(), QStringLiteral("181"));
  EXPECT_FALSE(t.btnMercados->isEnabled());
}

TEST_F(ParametrosTela, EnterMovesOnAsTabAndSoDoesTheDownArrowInAnEdit)
{
  TfrmParametros &t = abre();
  struct Caso {
    QWidget *campo;
    Qt::Key tecla;
    QWidget *seguinte;  // null: the focus stays
  };
  // Down moves on from a line edit but stays in a combo box, where the arrow picks an item. Enter
  // moves on from both, and from the last field it reaches Fechar without pressing it.
  const Caso casos[] = {
      {t.editDiasCotacoes, Qt::Key_Return, t.editAcoesNovas},
      {t.editAcoesNovas, Qt::Key_Down, t.cboxIdcAcaoListaNegra},
      {t.cboxIdcAcaoListaNegra, Qt::Key_Enter, t.cboxIdcAcaoEstavel},
      {t.cboxVlrZoomGraficos, Qt::Key_Down, nullptr},
      {t.editVlrNegritoDFM, Qt::Key_Return, t.btnFechar},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.campo->objectName().toStdString());
    // The focus is placed by hand for each case, so a case doesn't depend on where the one before
    // it ended.
    c.campo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(c.campo, c.tecla);
    EXPECT_EQ(t.focusWidget(), c.seguinte ? c.seguinte : c.campo);
  }
  // Enter never presses a button: the screen is still open, nothing asked.
  EXPECT_TRUE(t.isVisible());
  EXPECT_EQ(m_dialogos->texts(), QStringList());
}

TEST_F(ParametrosTela, ARefusedFieldGetsTheProfilesValueBackAndTheFocus)
{
  // The profile's values are set apart from the defaults: a field put back to 2,50 and "SIM"
  // proves that the value comes from the profile, as the defaults would give 2,00 and "NÃO".
  alteraLinha(QStringLiteral("VLR_NEGRITO_DFM = 2.5, IDC_ACAO_LISTA_NEGRA = 'S'"));
  struct Caso {
    const char *nome;
    // The edit returns the widget expected to be corrected and focused, which may not be the last
    // one it touched: the second case types into both day fields and names the new-stock one.
    std::function<QWidget *(TfrmParametros &)> digita;  // the field the message names
    QString mensagem;
    QString devolvido;
  };
  // In the second case 99 new-stock days exceed the 90 days typed with them. The new-stock field
  // is the one refused, and it goes back to the profile's 20.
  const Caso casos[] = {
      {"days", [](TfrmParametros &t) { t.editDiasCotacoes->setText(QStringLiteral("29")); return t.editDiasCotacoes; },
       QStringLiteral("O campo \"Dias Cotações\" não pode ser menor que 30."), QStringLiteral("250")},
      {"new stocks beyond the days",
       [](TfrmParametros &t) { t.editAcoesNovas->setText(QStringLiteral("99")); t.editDiasCotacoes->setText(QStringLiteral("90")); return t.editAcoesNovas; },
       QStringLiteral("Campo \"Dias Ações Novas\" não pode ser maior do que o campo \"Dias Cotações\"."),
       QStringLiteral("20")},
      {"black list",
       [](TfrmParametros &t) { t.cboxIdcAcaoListaNegra->setEditText(QStringLiteral("TALVEZ")); return t.cboxIdcAcaoListaNegra; },
       vazio("Mostrar Ações Lista Negra?"), QStringLiteral("SIM")},
      {"zoom", [](TfrmParametros &t) { t.cboxVlrZoomGraficos->setEditText(QStringLiteral("110%")); return t.cboxVlrZoomGraficos; },
       vazio("Zoom Gráficos?"), QStringLiteral("100%")},
      {"a threshold", [](TfrmParametros &t) { t.editVlrNegritoDFM->setText(QStringLiteral("0")); return t.editVlrNegritoDFM; },
       zero("Valor Negrito DFM"), QStringLiteral("2,50")},
  };
  const QString antes = linha(kPrimeiroAdmin);
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    m_dialogos->clear();
    TfrmParametros &t = abre();
    QWidget *campo = c.digita(t);
    t.btnFecharClick();
    // The error stands alone in the list: validation comes before the question about changes, so a
    // refused screen never asks for confirmation.
    EXPECT_EQ(m_dialogos->texts(), QStringList{c.mensagem});
    EXPECT_EQ(m_dialogos->shown().value(0).kind, Dialogs::Kind::Error);
    QString texto;
    // The field may be a line edit or a combo box, and the two give their text through different
    // calls.
    if (auto *e = qobject_cast<QLineEdit *>(campo))
      texto = e->text();
    else
      texto = qobject_cast<QComboBox *>(campo)->currentText();
    EXPECT_EQ(texto, c.devolvido);
    EXPECT_EQ(t.focusWidget(), campo);
    EXPECT_TRUE(t.isVisible()) << "the screen stays open";
    EXPECT_EQ(linha(kPrimeiroAdmin), antes);
    EXPECT_FALSE(g_idc_alterou[6]);
  }
}

TEST_F(ParametrosTela, WithoutAChangeNothingIsAskedAndNothingWritten)
{
  struct Caso {
    const char *nome;
    std::function<void(TfrmParametros &)> age;
    QStringList perguntas;
  };
  // The restore case ends without a change because the profile's values equal the central
  // defaults. In the last case market 1 is refused and the selection returns to market 0, so
  // closing finds the stored market again.
  const Caso casos[] = {
      {"untouched", [](TfrmParametros &) {}, {}},
      {"the same values typed otherwise",
       [](TfrmParametros &t) {
         t.editVlrNegritoDFM->setText(QStringLiteral("2.0"));
         t.editVlrNegritoIL->setText(QStringLiteral("10"));
         t.editPerVerdeIFR->setText(QStringLiteral("70"));
       },
       {}},
      {"restored to the values it had", [](TfrmParametros &t) { t.btnRestaurarClick(); }, {kPerguntaRestaura}},
      {"a market tried that has no quotes", [this](TfrmParametros &) { item(1)->click(); }, {kSemCotacao}},
  };
  calculaDestaques({{0, kPrimeiroAdmin}});
  const QString antes = linha(kPrimeiroAdmin);
  const QString centralAntes = central();
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    m_dialogos->clear();
    // A non-zero mark in both calculation dates. A save that makes a computation stale sets its
    // date to 0, so the mark still being there shows that nothing was reset.
    g_dat_calc_acoes = g_dat_calc_setores = 47000;
    TfrmParametros &t = abre();
    c.age(t);
    t.btnFecharClick();
    EXPECT_EQ(m_dialogos->texts(), c.perguntas);
    EXPECT_FALSE(t.isVisible());
    // Closing without a change still counts as accepted; the result alone does not tell a caller
    // that something was saved.
    EXPECT_EQ(t.result(), QDialog::Accepted);
    EXPECT_EQ(linha(kPrimeiroAdmin), antes);
    EXPECT_EQ(destaques(), QStringLiteral("0/4"));
    EXPECT_EQ(g_dat_calc_acoes, 47000);
    EXPECT_EQ(g_dat_calc_setores, 47000);
    EXPECT_FALSE(g_idc_alterou[6]);
    EXPECT_EQ(central(), centralAntes);
  }

  // A stored threshold the screen shows rounded is no change either.
  alteraLinha(QStringLiteral("VLR_NEGRITO_DFM = 2.004"));
  m_dialogos->clear();
  TfrmParametros &t = abre();
  // The row holds 2.004 and the screen shows "2,00". Read back, that is raw 20000 against a stored
  // 20040, and still it must not be taken for an edit: the user typed nothing, no question is
  // asked and the row keeps its 20040.
  EXPECT_EQ(t.editVlrNegritoDFM->text(), QStringLiteral("2,00"));
  t.btnFecharClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList());
  EXPECT_TRUE(linha(kPrimeiroAdmin).contains(QStringLiteral("|20040|")));
}

TEST_F(ParametrosTela, NoToTheQuestionClosesWithoutWriting)
{
  const QString antes = linha(kPrimeiroAdmin);
  TfrmParametros &t = abre();
  t.editDiasCotacoes->setText(QStringLiteral("300"));
  // The answer is set before the click because the question is asked and answered inside
  // btnFecharClick.
  m_dialogos->answer(false);
  t.btnFecharClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{kPerguntaAlteracoes});
  EXPECT_FALSE(t.isVisible());
  EXPECT_EQ(linha(kPrimeiroAdmin), antes);
  // The globals keep the old value too: a refused confirmation leaves both the row and g_parame as
  // they were.
  EXPECT_EQ(g_parame.nro_dias_cotacoes, 250);
  EXPECT_FALSE(g_idc_alterou[6]);
}

TEST_F(ParametrosTela, ConfirmedValuesAreStoredAndWhatTheyMakeStaleIsDropped)
{
  struct Caso {
    const char *nome;
    std::function<void(TfrmParametros &)> age;
    // Whether the save sets the stock and the sector calculation dates to 0, the value that marks
    // them to be computed again.
    bool zeraAcoes, zeraSetores;
    QString destaques;  // left after the save
  };
  // The more a value influences, the more is dropped. A bold threshold drops nothing, the
  // new-stock days the stock date alone, and the black list both dates plus the highlights of the
  // profile's market (0/4 goes, 0/6 and 4/4 stay). With the stable rule off, a market change
  // resets both dates but keeps the highlights.
  const Caso casos[] = {
      {"a threshold", [](TfrmParametros &t) { t.editVlrNegritoVar->setText(QStringLiteral("4,5")); },
       false, false, QStringLiteral("0/4;0/6;4/4")},
      {"the new-stock days", [](TfrmParametros &t) { t.editAcoesNovas->setText(QStringLiteral("15")); },
       true, false, QStringLiteral("0/4;0/6;4/4")},
      {"the black-list switch",
       [](TfrmParametros &t) { t.cboxIdcAcaoListaNegra->setEditText(QStringLiteral("SIM")); }, true,
       true, QStringLiteral("0/6;4/4")},
      {"the market without the stable rule", [this](TfrmParametros &) { item(4)->click(); }, true,
       true, QStringLiteral("0/4;0/6;4/4")},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // The case before has saved into the row, so the columns these cases change are put back
    // first. Signing in again below then brings g_parame in line with the row.
    executaLocal({QStringLiteral("delete from CONTR_ACAO_DESTAQUE"),
                  QStringLiteral("update PARAMETRO_USUARIO set COD_MERCADO = 0, NRO_ACOES_NOVAS = 20,"
                                 " IDC_ACAO_LISTA_NEGRA = 'N', VLR_NEGRITO_VAR = 3")});
    entra(kUsuarioAdmin, kPrimeiroAdmin);
    calculaDestaques({{0, kPrimeiroAdmin}, {0, kSegundoAdmin}, {4, kPrimeiroAdmin}});
    g_dat_calc_acoes = g_dat_calc_setores = 47000;
    m_dialogos->clear();
    TfrmParametros &t = abre();
    c.age(t);
    // Read from the screen before it closes, so that the row and g_parame can be compared with
    // what the user last saw.
    const t_valparam esperado = ValidaCamposParametros(t.Textos());
    ASSERT_EQ(esperado.mensagem, QString());
    t.btnFecharClick();
    EXPECT_EQ(m_dialogos->texts(), QStringList{kPerguntaAlteracoes});
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(t.result(), QDialog::Accepted);
    EXPECT_EQ(g_dat_calc_acoes == 0, c.zeraAcoes);
    EXPECT_EQ(g_dat_calc_setores == 0, c.zeraSetores);
    EXPECT_EQ(destaques(), c.destaques);
    EXPECT_TRUE(g_idc_alterou[6]);
    // The row and g_parame hold what the screen showed.
    EXPECT_FALSE(VerAlteracaoParametros(esperado.valores, g_parame, false));
    // Committed: a rollback now leaves them stored.
    const gt_parame salvo = g_parame;
    // Values written but not committed would vanish in this rollback, and the reload below would
    // then bring the old ones.
    m_dtm->ibtransAcoes().Rollback();
    CarregaParametrosUsuario();
    EXPECT_FALSE(VerAlteracaoParametros(salvo, g_parame, false));
  }
  // Every one of the fifteen values reaches the row.
  entra(kUsuarioAdmin, kSegundoAdmin);
  TfrmParametros &t = abre();
  t_texparam x = textosValidos();
  x.cod_mercado = 5;
  x.nro_dias_cotacoes = QStringLiteral("300");
  x.vlr_negrito_dfm = QStringLiteral("1.5");
  t.MostraTextos(x);
  t.btnFecharClick();
  // Money shows scaled: 3,00 as 300, 10,50 as 1050, and the DFM of 1.5 as 15000. The 5 near the
  // end is the flag of market 5, set by the save because the stable rule is on; the closing N is
  // the filter switch.
  EXPECT_EQ(linha(kSegundoAdmin), QStringLiteral("5|300|20|N|S|125|300|1000|1050|70|30|2000|31|32|15000||||||5|N"));
}

TEST_F(ParametrosTela, TheStableSwitchDecidesTheMarketFlagsWhenSaved)
{
  struct Caso {
    const char *nome;
    QString linha;  // the row before
    int mercado;    // chosen on the screen
    QString estavel;
    QString flags;  // after
  };
  // Switching the rule off clears all six flags, the profile's market included. Switching it on
  // sets the flag of the market being saved and leaves the others: with 0 and 2 set and a move to
  // market 5, the result is 0, 2 and 5.
  const Caso casos[] = {
      {"off clears all six", QStringLiteral("IDC_ACAO_ESTAVEL = 'S', IDC_A_VISTA = '0', IDC_DE_OPCOES = '4'"), 0,
       QStringLiteral("NÃO"), QStringLiteral("|||||")},
      {"on marks the profile's market even when the dialog left it clear",
       QStringLiteral("IDC_ACAO_ESTAVEL = 'N', IDC_FUTURO = '1'"), 0, QStringLiteral("SIM"),
       QStringLiteral("0|1||||")},
      {"on marks the new market and keeps the others",
       QStringLiteral("IDC_ACAO_ESTAVEL = 'S', IDC_A_VISTA = '0', IDC_LEILAO = '2'"), 5, QStringLiteral("SIM"),
       QStringLiteral("0||2|||5")},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // A save rewrites the flags, so they are cleared before each case and alteraLinha then sets
    // just the ones that the case names.
    executaLocal({QStringLiteral("update PARAMETRO_USUARIO set COD_MERCADO = 0, IDC_A_VISTA = null, IDC_FUTURO = null,"
                                 " IDC_LEILAO = null, IDC_FRACIONARIO = null, IDC_DE_OPCOES = null, IDC_A_TERMO = null")});
    alteraLinha(c.linha);
    TfrmParametros &t = abre();
    // Market 0 is already the selected one after the reset above, so a click is needed only for
    // another market.
    if (c.mercado != 0)
      item(c.mercado)->click();
    t.cboxIdcAcaoEstavel->setEditText(c.estavel);
    t.btnFecharClick();
    EXPECT_EQ(flags(kPrimeiroAdmin), c.flags);
    EXPECT_EQ(flags(kSegundoAdmin), QStringLiteral("|||||")) << "another profile's row";
  }
}

TEST_F(ParametrosTela, AMarketChangeUnderTheStableRuleDropsTheHighlightsOfBothMarkets)
{
  struct Caso {
    const char *nome;
    QString estavelAntes, estavelDepois;
    QString destaques;
  };
  // The start is 0/4, 4/4 and 5/4 for this profile and 0/6 and 5/6 for the other. Moving from
  // market 0 to 4 drops 0/4 and 4/4 if the rule is on before or after the save, since either state
  // ties the highlights to the chosen markets. With the rule off on both sides all five stay.
  const Caso casos[] = {
      {"rule on, left on", QStringLiteral("S"), QStringLiteral("SIM"), QStringLiteral("0/6;5/4;5/6")},
      {"rule turned on", QStringLiteral("N"), QStringLiteral("SIM"), QStringLiteral("0/6;5/4;5/6")},
      {"rule turned off", QStringLiteral("S"), QStringLiteral("NÃO"), QStringLiteral("0/6;5/4;5/6")},
      {"rule off, left off", QStringLiteral("N"), QStringLiteral("NÃO"), QStringLiteral("0/4;0/6;4/4;5/4;5/6")},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    executaLocal({QStringLiteral("delete from CONTR_ACAO_DESTAQUE"),
                  QStringLiteral("update PARAMETRO_USUARIO set COD_MERCADO = 0")});
    alteraLinha(QStringLiteral("IDC_ACAO_ESTAVEL = '%1'").arg(c.estavelAntes));
    // Market 5 and the second profile are there as witnesses: a delete that forgot to filter by
    // market or by profile would take them as well.
    calculaDestaques({{0, kPrimeiroAdmin}, {4, kPrimeiroAdmin}, {5, kPrimeiroAdmin}, {0, kSegundoAdmin},
                      {5, kSegundoAdmin}});
    TfrmParametros &t = abre();
    item(4)->click();
    t.cboxIdcAcaoEstavel->setEditText(c.estavelDepois);
    t.btnFecharClick();
    EXPECT_EQ(g_parame.cod_mercado, 4);
    EXPECT_EQ(destaques(), c.destaques);
  }
}

TEST_F(ParametrosTela, TheNewMarketBringsItsFilterSwitchLinksAndFirstQuotes)
{
  // Market 4 gets an active criterion and market 0 has none, so moving between them must turn the
  // filter switch on and then off. The link exists for market 0 only, so one found under market 4
  // later was made by the change of market.
  executaLocal({
      QStringLiteral("insert into CRITERIO_DESTAQUE (DES_CRITERIO, IDF_USUARIO, IDF_PERFIL, COD_MERCADO,"
                     " IDF_INDICADOR, IDT_TIPO, COD_OPERADOR, VLR_CRITERIO, IDC_ATIVO)"
                     " values ('CARAS', %1, %2, 4, 11, 'F', '>', 5, 'S')")
          .arg(kUsuarioAdmin)
          .arg(kPrimeiroAdmin),
      QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO, IDC_ATIVO)"
                     " values ('Google', %1, 0, 'G', 'https://g.exemplo/', 'S')")
          .arg(kUsuarioAdmin),
  });
  criaMenu();
  // The window starts with the filters shown as off, so the first change of market has a visible
  // switch to make.
  m_menu->MostraChaveFiltros(QStringLiteral("N"));
  TfrmParametros &t = abre();
  // The market picked and the screen closed: the profile's filter switch as
  // stored, and the main window's (to turn it off or on).
  const auto escolheMercado = [&](int indice, const char *filtro, const QString &chave) {
    item(indice)->click();
    t.btnFecharClick();
    EXPECT_EQ(consultaLocal(QStringLiteral("select IDC_FILTRO_ACOES from PARAMETRO_USUARIO where IDF_PERFIL = %1")
                                .arg(kPrimeiroAdmin)),
              QLatin1String(filtro));
    // The text names what a click would do, not the present state: with "S" stored it reads
    // "Desligar", with "N" it reads "Ligar". The menu entry adds the "&" that marks its shortcut
    // letter.
    EXPECT_EQ(m_menu->tbtnFiltrosAcoes->toolTip(), chave + QStringLiteral(" Filtros de Ações"));
    EXPECT_EQ(m_menu->miteFiltrosAcoes->text(), u'&' + chave + QStringLiteral(" Filtros de Ações"));
  };
  escolheMercado(4, "S", QStringLiteral("Desligar"));
  // The link of market 0 is copied to the new market with its address and active flag, and the
  // original stays in place.
  EXPECT_EQ(consultaLocal(QStringLiteral("select COD_MERCADO || ' ' || LINK_ACAO || ' ' || IDC_ATIVO from LINK_ACAO"
                                         " order by COD_MERCADO")),
            QStringLiteral("0 https://g.exemplo/ S;4 https://g.exemplo/ S"));
  // The first quotes are replaced, not added to: a single entry, and it is the stock of the new
  // market.
  ASSERT_EQ(g_cotmax.size(), 1u);
  EXPECT_EQ(g_cotmax[0].cod_acao, QStringLiteral("OPCA1"));

  // Back to a market without filters: the switch goes off.
  t.show();
  escolheMercado(0, "N", QStringLiteral("Ligar"));
  ASSERT_EQ(g_cotmax.size(), 1u);
  EXPECT_EQ(g_cotmax[0].cod_acao, QStringLiteral("AAAA3"));
}

TEST_F(ParametrosTela, AMarketWithoutQuotesUnderTheProfilesFiltersIsRefused)
{
  struct Caso {
    const char *nome;
    QString linha;  // the profile's row
    int mercado;
    bool aceito;
  };
  // Market 1 has no stock, and market 2 gets one below but without a quote. Market 3 holds a
  // black-listed stock, so it is accepted only when the black list is shown. Market 5 has a quote
  // that its criterion rejects, so it is accepted only with the filter off.
  const Caso casos[] = {
      {"no stock of the market", QStringLiteral("IDC_ACAO_LISTA_NEGRA = 'S'"), 1, false},
      {"stocks but no quotes", QStringLiteral("IDC_ACAO_LISTA_NEGRA = 'S'"), 2, false},
      {"only a black-listed stock, black list hidden", QStringLiteral("IDC_ACAO_LISTA_NEGRA = 'N'"), 3, false},
      {"only a black-listed stock, black list shown", QStringLiteral("IDC_ACAO_LISTA_NEGRA = 'S'"), 3, true},
      {"the market's filter leaves nothing", QStringLiteral("IDC_FILTRO_ACOES = 'S'"), 5, false},
      {"the filter switched off", QStringLiteral("IDC_FILTRO_ACOES = 'N'"), 5, true},
      {"options, counted under the wait box", QStringLiteral("IDC_FILTRO_ACOES = 'N'"), 4, true},
  };
  executaLocal({
      QStringLiteral("insert into ACAO values ('LEIL3', 'LEILAO', 'ON', '017', null)"),
      QStringLiteral("insert into CRITERIO_DESTAQUE (DES_CRITERIO, IDF_USUARIO, IDF_PERFIL, COD_MERCADO,"
                     " IDF_INDICADOR, IDT_TIPO, COD_OPERADOR, VLR_CRITERIO, IDC_ATIVO)"
                     " values ('CARAS', %1, %2, 5, 11, 'F', '>', 100, 'S')")
          .arg(kUsuarioAdmin)
          .arg(kPrimeiroAdmin),
  });
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // The cases build on each other: only the named column changes, so the black-list "S" of the
    // fourth case and the filter "N" of the sixth still hold in the cases after them.
    alteraLinha(c.linha);
    m_dialogos->clear();
    // The rule is asked directly before the screen is used, so a failure tells whether the rule or
    // the radio group is wrong.
    EXPECT_EQ(TemCotacaoMercado(static_cast<SmallInt>(c.mercado)), c.aceito);
    TfrmParametros &t = abre();
    item(c.mercado)->click();
    EXPECT_EQ(m_dialogos->texts(), c.aceito ? QStringList() : QStringList{kSemCotacao});
    EXPECT_EQ(t.ItemMercado(), c.aceito ? c.mercado : 0);
  }
  // The radio group goes back to the last market accepted, not the stored one.
  alteraLinha(QStringLiteral("IDC_ACAO_LISTA_NEGRA = 'S'"));
  TfrmParametros &t = abre();
  // Market 3 is accepted because the black list is shown, then market 1 is refused. The selection
  // falls back to 3, although the stored market is still 0.
  item(3)->click();
  item(1)->click();
  EXPECT_EQ(t.ItemMercado(), 3);
}

TEST_F(ParametrosTela, RestaurarShowsTheCentralDefaultsAndStoresNothing)
{
  alteraLinha(QStringLiteral("COD_MERCADO = 4, NRO_DIAS_COTACOES = 180, VLR_ZOOM_GRAFICOS = 150,"
                             " IDC_ACAO_ESTAVEL = 'S', VLR_NEGRITO_DFM = 7"));
  // No filter by market is needed here: preparaTeste left market 0 alone in the table, and the row
  // for market 3 is added after this update.
  executaCentral(QStringLiteral("update parametro_usuario set nro_acoes_novas = 15, vlr_negrito_il = 12.5,"
                                " vlr_zoom_graficos = 150"));
  // A row of another market is not what the defaults are.
  executaCentral(QStringLiteral("insert into parametro_usuario (cpf_usuario, cod_mercado, nro_dias_cotacoes)"
                                " values ('%1', 3, 111)")
                     .arg(cpfAdministrador()));
  const QString antes = linha(kPrimeiroAdmin);

  TfrmParametros &t = abre();
  // First the answer No: the typed fields stay as they were, but the focus still moves to Fechar.
  m_dialogos->answer(false);
  t.editDiasCotacoes->setFocus();
  t.btnRestaurarClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{kPerguntaRestaura});
  EXPECT_EQ(t.editDiasCotacoes->text(), QStringLiteral("180"));
  EXPECT_EQ(t.focusWidget(), t.btnFechar);

  m_dialogos->clear();
  t.btnRestaurarClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{kPerguntaRestaura});
  // The expected values start from the valid texts, which already match the defaults in days,
  // black list, Var%, IFR limits and PV, and the lines below set the rest. Comparing values and
  // not texts leaves the formatting to the two checks that follow.
  gt_parame padrao = ValidaCamposParametros(textosValidos()).valores;
  padrao.cod_mercado = 0;
  padrao.nro_acoes_novas = 15;
  padrao.idc_acao_estavel = QStringLiteral("N");
  padrao.vlr_zoom_graficos = ObtemZoomTela();  // this screen's, not the central 150
  padrao.vlr_negrito_il = Currency::fromRaw(125000);
  padrao.vlr_negrito_var_n = Currency::fromInt(10);
  padrao.per_negrito_nn_np = 30;
  padrao.per_negrito_sv = 30;
  padrao.vlr_negrito_dfm = Currency::fromInt(2);
  const t_valparam mostrado = ValidaCamposParametros(t.Textos());
  ASSERT_EQ(mostrado.mensagem, QString());
  EXPECT_FALSE(VerAlteracaoParametros(padrao, mostrado.valores, false));
  EXPECT_EQ(t.editVlrNegritoIL->text(), QStringLiteral("12,50"));
  EXPECT_EQ(t.cboxVlrZoomGraficos->currentText(), QStringLiteral("100%"));
  EXPECT_FALSE(t.btnMercados->isEnabled());
  // Restoring only fills the fields. The row changes when the user closes with Fechar and
  // confirms.
  EXPECT_EQ(linha(kPrimeiroAdmin), antes) << "nothing stored before Fechar";

  // Restored market 0 is the one a refused market choice goes back to.
  item(1)->click();
  EXPECT_EQ(t.ItemMercado(), 0);

  // A server that fails the read: the message, a log row, the fields kept.
  derrubaTabelaCentral();
  t.editDiasCotacoes->setText(QStringLiteral("190"));
  m_dialogos->clear();
  t.btnRestaurarClick();
  EXPECT_EQ(m_dialogos->texts(),
            (QStringList{kPerguntaRestaura, QStringLiteral("Não foi possível restaurar. Tente novamente mais tarde.")}));
  EXPECT_EQ(t.editDiasCotacoes->text(), QStringLiteral("190"));
  EXPECT_EQ(logs("RestauraParametros"), 1);
}

TEST_F(ParametrosTela, OnlyTheAdministratorsFirstProfilePublishesAndTheDefaultsKeepMarketZero)
{
  // A central row of another market, which publishing must neither change nor use: its 111 has to
  // be there unchanged after each case.
  executaCentral(QStringLiteral("insert into parametro_usuario (cpf_usuario, cod_mercado, nro_dias_cotacoes)"
                                " values ('%1', 3, 111)")
                     .arg(cpfAdministrador()));
  // Taken while the defaults still equal the seed's, this is what the table must look like after a
  // case that publishes nothing.
  const QString semPublicacao = central();
  struct Caso {
    const char *nome;
    int32_t usuario, perfil;
    bool publica;
  };
  // Being the administrator is not enough, and neither is having the lowest profile id: the second
  // case fails the first-profile condition and the third fails the user one.
  const Caso casos[] = {
      {"the administrator's first profile", kUsuarioAdmin, kPrimeiroAdmin, true},
      {"the administrator's second profile", kUsuarioAdmin, kSegundoAdmin, false},
      {"another user, on profile id 1", kUsuarioComum, kPerfilComum, false},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // The first case publishes, so the defaults are put back before each case; otherwise its
    // values would pass for a publication by the next one.
    padroesCentrais();
    entra(c.usuario, c.perfil);
    // The profile works on market 3: the defaults stay market 0.
    alteraLinha(QStringLiteral("COD_MERCADO = 3, IDC_ACAO_LISTA_NEGRA = 'S'"));
    m_dialogos->clear();
    TfrmParametros &t = abre();
    t.editDiasCotacoes->setText(QStringLiteral("300"));
    t.editVlrNegritoDFM->setText(QStringLiteral("4,25"));
    t.btnFecharClick();
    EXPECT_EQ(m_dialogos->texts(), QStringList{kPerguntaAlteracoes});
    // When published, the market 0 row holds the saved 300 days, black list "S" and DFM 4,25 as
    // 425, while its market stays 0 although the profile is on 3. The row of market 3 keeps its
    // 111 and its nulls.
    EXPECT_EQ(central(), c.publica ? QStringLiteral("0\t300\t20\tS\tN\t100\t300\t70\t425\n3\t111\tNULL\tNULL\tNULL\tNULL\tNULL\tNULL\tNULL")
                                   : semPublicacao);
  }

  // A failed publication is only logged: the local save stands.
  entra(kUsuarioAdmin, kPrimeiroAdmin);
  // Done after the sign-in and just before the save, so that the publication is the step that
  // fails.
  derrubaTabelaCentral();
  m_dialogos->clear();
  TfrmParametros &t = abre();
  t.editDiasCotacoes->setText(QStringLiteral("320"));
  t.btnFecharClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{kPerguntaAlteracoes});
  EXPECT_EQ(logs("AtuParametros"), 1);
  // The row starts with market 3 because the first case above stored it for this same profile, and
  // the 320 shows that the local save went through.
  EXPECT_TRUE(linha(kPrimeiroAdmin).startsWith(QStringLiteral("3|320|")));
}

TEST_F(ParametrosTela, ClosingWithoutASaveInTheVisitPublishesNothing)
{
  // Saved during an earlier visit, then the screen shown again and closed.
  TfrmParametros &t = abre();
  // The first visit saves and publishes 300. The central value is then set back to 250 by hand, so
  // a second publication, caused by a mark left over from that visit, would show as 300 again.
  t.editDiasCotacoes->setText(QStringLiteral("300"));
  t.btnFecharClick();
  ASSERT_TRUE(central().startsWith(QStringLiteral("0\t300\t")));
  executaCentral(QStringLiteral("update parametro_usuario set nro_dias_cotacoes = 250"));
  t.show();
  t.done(QDialog::Rejected);  // the window's close box
  EXPECT_TRUE(central().startsWith(QStringLiteral("0\t250\t")));
}

// ------------------------------------------------------------ Mercados

TEST_F(ParametrosTela, TheMarketsDialogStoresAtOnceAndDropsTheHighlights)
{
  // Two markets start chosen, one being the profile's own, so the dialog can be tried with a
  // change that concerns the current market and with one that doesn't.
  alteraLinha(QStringLiteral("IDC_ACAO_ESTAVEL = 'S', IDC_A_VISTA = '0', IDC_DE_OPCOES = '4'"));
  calculaDestaques({{0, kPrimeiroAdmin}, {5, kPrimeiroAdmin}, {0, kSegundoAdmin}});
  TfrmMercados d;
  d.show();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Mercados"));
  const QString rotulos[] = {QStringLiteral("Mercado À Vista"),     QStringLiteral("Mercado Futuro"),
                             QStringLiteral("Mercaod Leilão"),      QStringLiteral("Mercado Fracionário"),
                             QStringLiteral("Mercado de Opções"),   QStringLiteral("Mercado a Termo")};
  for (int i = 0; i < 6; ++i) {
    // Caixa takes the market number, so the labels are listed in market order and the boxes for 0
    // and 4 are the ticked ones.
    EXPECT_EQ(d.Caixa(i)->text(), rotulos[i]) << i;
    EXPECT_EQ(d.Caixa(i)->isChecked(), i == 0 || i == 4) << i;
  }
  SalvaImagemTela(&d, QStringLiteral("mercados"));

  // Enter ticks and clears a box.
  QTest::keyClick(d.cboxFuturo, Qt::Key_Return);
  EXPECT_TRUE(d.cboxFuturo->isChecked());
  QTest::keyClick(d.cboxFuturo, Qt::Key_Enter);
  EXPECT_FALSE(d.cboxFuturo->isChecked());

  // None ticked: refused, the dialog stays and nothing is written.
  d.cboxVista->setChecked(false);
  d.cboxOpcoes->setChecked(false);
  d.btnFecharClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Escolha pelo menos um mercado.")});
  EXPECT_TRUE(d.isVisible());
  // The dialog writes straight to the row when it is accepted, so the refusal has to come before
  // any write; the row still shows both markets.
  EXPECT_EQ(flags(kPrimeiroAdmin), QStringLiteral("0||||4|"));

  // Left as read: nothing written, nothing dropped.
  g_dat_calc_acoes = g_dat_calc_setores = 47000;
  d.cboxVista->setChecked(true);
  d.cboxOpcoes->setChecked(true);
  // Set to true by hand so that the check after closing proves that the dialog resets it when
  // nothing changed.
  d.Alterou = true;
  d.btnFecharClick();
  EXPECT_FALSE(d.isVisible());
  EXPECT_FALSE(d.Alterou);
  EXPECT_EQ(destaques(), QStringLiteral("0/4;0/6;5/4"));
  EXPECT_EQ(g_dat_calc_acoes, 47000);

  // A change of another market is stored at once, with the highlights of
  // the profile's market dropped and both screens to compute again.
  d.show();
  // Boxes 5 and 4 change and the profile is on market 0, so the current-market mark stays false.
  // The highlights dropped are still those of market 0, the profile's own (0/4 goes), because the
  // stable rule depends on all the chosen markets; 5/4 stays although box 5 was the one ticked.
  d.cboxTermo->setChecked(true);
  d.cboxOpcoes->setChecked(false);
  d.btnFecharClick();
  EXPECT_TRUE(d.Alterou);
  EXPECT_FALSE(g_idc_mercado_atual_alterado);
  EXPECT_EQ(flags(kPrimeiroAdmin), QStringLiteral("0|||||5"));
  EXPECT_EQ(flags(kSegundoAdmin), QStringLiteral("|||||"));
  EXPECT_EQ(destaques(), QStringLiteral("0/6;5/4"));
  EXPECT_EQ(g_dat_calc_acoes, 0);
  EXPECT_EQ(g_dat_calc_setores, 0);

  // The profile's own market unticked.
  d.show();
  // Now box 0 itself changes, which raises the current-market mark. The dialog lets the profile's
  // market go as long as another one, here 5, stays ticked.
  d.cboxVista->setChecked(false);
  d.btnFecharClick();
  EXPECT_TRUE(g_idc_mercado_atual_alterado);
  EXPECT_EQ(flags(kPrimeiroAdmin), QStringLiteral("|||||5"));
}

// The markets dialog is kept and shown again at every opening: it lands
// centred on the parameters screen each time, wherever it was dragged.
TEST_F(ParametrosTela, TheMarketsDialogOpensCentredOnTheScreenEveryTime)
{
  TfrmParametros &t = abre();
  t.move(140, 90);
  // The position is compared with the window's real frame, so the window has to be on display
  // before its centre is taken.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
  // Three openings, each expected at the centre of the parameters screen. frameGeometry is used
  // because it includes the window frame, which geometry leaves out.
  EXPECT_EQ(CentrosAoAbrir(*m_dialogos, [&t] { t.btnMercadosClick(); }), QList<QPoint>(3, t.frameGeometry().center()));
}

TEST_F(ParametrosTela, AChangeInTheMarketsDialogMakesTheScreenAskAndSave)
{
  alteraLinha(QStringLiteral("IDC_ACAO_ESTAVEL = 'S', IDC_A_VISTA = '0'"));
  calculaDestaques({{0, kPrimeiroAdmin}, {4, kPrimeiroAdmin}, {5, kPrimeiroAdmin}});
  TfrmParametros &t = abre();
  // A market chosen on the screen but not yet saved: its highlights go too.
  item(4)->click();
  // Stands in for the user while the dialog would be running modally: it shows the dialog, ticks
  // market 4, closes it and hands back the result that the screen receives.
  m_dialogos->onModal([](QDialog &d) {
    auto &m = static_cast<TfrmMercados &>(d);
    m.show();
    m.cboxOpcoes->setChecked(true);
    m.btnFecharClick();
    return m.result();
  });
  t.btnMercadosClick();
  ASSERT_EQ(m_dialogos->modalsRun(), 1);
  ASSERT_NE(t.frmMercados, nullptr);
  EXPECT_TRUE(t.MercadosAlterados());
  EXPECT_TRUE(g_idc_mercado_atual_alterado) << "the screen's market changed";
  // Two markets lose their highlights: 0, which is stored, and 4, which is only chosen on the
  // screen. Market 5 is neither, so 5/4 stays.
  EXPECT_EQ(destaques(), QStringLiteral("5/4"));
  EXPECT_EQ(flags(kPrimeiroAdmin), QStringLiteral("0||||4|"));

  // Back on the market as stored, with nothing else typed: still a change.
  item(0)->click();
  // The fields now equal the stored row, so a comparison of values alone would find no change. The
  // mark left by the markets dialog is what makes the screen ask and save.
  t.btnFecharClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{kPerguntaAlteracoes});
  EXPECT_TRUE(g_idc_alterou[6]);

  // The dialog is made once and kept.
  TfrmMercados *primeiro = t.frmMercados;
  t.show();
  // This time the handler touches nothing; the second opening serves only to compare the dialog's
  // address with the first one.
  m_dialogos->onModal([](QDialog &d) { return d.result(); });
  t.btnMercadosClick();
  EXPECT_EQ(t.frmMercados, primeiro);
}

// ------------------------------------------------------------ menu item

TEST_F(ParametrosTela, TheMenuItemRecordsTheAccessAndShowsTheScreenModally)
{
  entra(kUsuarioComum, kPerfilComum);
  // The registry is emptied and filled again, then the window is created, and only then are the
  // items enabled: enabling looks at what is registered, so it has to come after both.
  LimpaRegistro();
  RegistraAcoesMenuPrincipal();
  RegistraCotacoes();
  criaMenu();
  m_menu->HabilitaItensRegistrados();
  ASSERT_TRUE(m_menu->miteParametros->isEnabled());
  QStringList vistos;
  // Takes the place of the modal run: records the title and a loaded field, then closes the screen
  // unchanged so that trigger() returns without a question being asked.
  m_dialogos->onModal([&](QDialog &d) {
    d.show();
    vistos << d.windowTitle() << static_cast<TfrmParametros &>(d).editDiasCotacoes->text();
    static_cast<TfrmParametros &>(d).btnFecharClick();
    return d.result();
  });
  m_menu->miteParametros->trigger();
  EXPECT_EQ(vistos, (QStringList{QStringLiteral("Parâmetros"), QStringLiteral("250")}));
  // The query has no filter, so it also proves that the click recorded one access and no more: the
  // signed-in user, market 0 and the id of the menu item.
  EXPECT_EQ(consultaCentral(QStringLiteral("select cpf_usuario, cod_mercado, idf_item_menu from acesso_item_menu")),
            kCpfComum + QStringLiteral("\t0\t1"));
}

}  // namespace
