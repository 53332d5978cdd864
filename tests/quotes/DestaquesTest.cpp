/*
 * Exercises the screen that keeps highlight criteria, from plain rule functions through the
 * navigation controller to the database tables, the PDF listing and the real window. A criterion
 * is either a filter with an operator and a value, or a ranking with a window, an item count and
 * an order, and the tests pass its texts as one list indexed by the kCampo constants. Database
 * tests seed rows with criterio and cache, act through the controller, then compare criterios,
 * caches and centrais with literal text. The current user, profile, market and change flags are
 * globals, so they are set before the action that reads them. Scripted dialog answers are likewise
 * queued before the call that asks.
 */
#include "quotes/screens/Destaques.h"

#include "core/base/Global.h"
#include "core/data/Tabelas.h"
#include "core/session/Perfis.h"
#include "core/widgets/Telas.h"
#include "quotes/screens/Registro.h"
#include "tests/platform/LeitorPdf.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"
#include "tests/support/ItemMenu.h"
#include "tests/support/OrigemMemoria.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Turns the literals into a field list in kCampo order. A shorter list is filled up with empty
// strings, so that indexing with any kCampo constant stays in range.
QStringList nove(std::initializer_list<const char16_t *> textos)
{
  QStringList t;
  for (const char16_t *s : textos)
    t << QString::fromUtf16(s);
  // Only fills up: a list with more texts than kQtdCamposDestaques would keep its extra entries,
  // and digita would then write past the last field.
  while (t.size() < kQtdCamposDestaques)
    t << QString();
  return t;
}

// A filter on the close and a ranking by IFR, as the user types them.
const QStringList kFiltro = nove({u"Preço mínimo", u"FECHAMENTO", u"MAIOR QUE", u"5", u"", u"", u"", u"", u"SIM"});
// The ranking counterpart: positions 2 and 3, operator and value, stay empty, while positions 4 to
// 6 carry a window of 14, 5 items and descending order.
const QStringList kClassificacao =
    nove({u"Maiores IFR", u"IFR%(N)", u"", u"", u"14", u"5", u"SIM", u"sobrecompra", u"SIM"});

// ------------------------------------------------------- rules without a DB

TEST(DestaquesRegras, EachFieldCheckFromTypedTexts)
{
  // The limit passed to the checks below: a window of 60 is accepted and one of 61 refused. This
  // test has no fixture, so the global keeps 60 when the test ends.
  g_parame.nro_dias_cotacoes = 60;
  // The catalogue lookup is handed in as a function, which lets the rules run without a database.
  // It knows two codes, so XYZ is refused as outside the catalogue.
  const auto indicadorValido = [](const QString &cod) {
    return cod == QLatin1String("FECHAMENTO") || cod == QLatin1String("IFR%(N)");
  };
  // One row of texts typed for an insertion and the outcome expected from it. The names identify
  // the case in a failure message.
  struct Caso {
    const char *nome;
    QStringList textos;
    // The index of the refused field, or -1 when the whole row passes; the message is then empty.
    int campo;
    const char16_t *mensagem;
    const char16_t *valor;  // the value's text afterwards (insertion only)
  } casos[] = {
      {"filtro vazio", nove({u"  ", u"FECHAMENTO", u"MAIOR QUE", u"5", u"", u"", u"", u"", u"SIM"}), kCampoFiltro,
       u"Campo \"Filtro\" não pode ficar vazio.", u"5"},
      {"indicador fora do catálogo", nove({u"A", u"XYZ", u"MAIOR QUE", u"5", u"", u"", u"", u"", u"SIM"}),
       kCampoIndicador, u"Campo \"Indicador\" vazio ou inválido.", u"5"},
      {"operador desconhecido", nove({u"A", u"FECHAMENTO", u"MAIOR", u"5", u"", u"", u"", u"", u"SIM"}),
       kCampoOperador, u"Campo \"Operador\" vazio ou inválido.", u"5"},
      {"linha sem filtro nem classificação", nove({u"A", u"FECHAMENTO", u"", u"", u"", u"", u"", u"", u"SIM"}),
       kCampoOperador, u"Campo \"Operador\" vazio ou inválido.", u""},
      {"valor com letras", nove({u"A", u"FECHAMENTO", u"MAIOR QUE", u"cinco", u"", u"", u"", u"", u"SIM"}),
       kCampoValor, u"Campo \"Valor\" vazio ou inválido.", u"cinco"},
      {"valor zero", nove({u"A", u"FECHAMENTO", u"MAIOR QUE", u"0", u"", u"", u"", u"", u"SIM"}), kCampoValor,
       u"Campo \"Valor\" não pode ser zero ou negativo.", u"0"},
      {"valor negativo", nove({u"A", u"FECHAMENTO", u"MAIOR QUE", u"-3", u"", u"", u"", u"", u"SIM"}), kCampoValor,
       u"Campo \"Valor\" não pode ser zero ou negativo.", u"-3"},
      {"milhar e vírgula", nove({u"A", u"FECHAMENTO", u"MAIOR QUE", u"1.234,56", u"", u"", u"", u"", u"SIM"}), -1,
       u"", u"1234,56"},
      {"ponto decimal", nove({u"A", u"FECHAMENTO", u"MENOR QUE", u"12.5", u"", u"", u"", u"", u"NÃO"}), -1, u"",
       u"12,5"},
      {"três casas", nove({u"A", u"FECHAMENTO", u"IGUAL A", u"7,125", u"", u"", u"", u"", u"SIM"}), -1, u"",
       u"7,12"},
      {"janela com ponto", nove({u"A", u"IFR%(N)", u"", u"", u"2.0", u"5", u"SIM", u"", u"SIM"}),
       kCampoNroDiasCotacoes, u"Campo \"Número de Cotações\" vazio ou inválido.", u""},
      {"janela zero", nove({u"A", u"IFR%(N)", u"", u"", u"0", u"5", u"SIM", u"", u"SIM"}), kCampoNroDiasCotacoes,
       u"Campo \"Número de Cotações\" não pode ser zero ou negativo.", u""},
      {"janela além do histórico", nove({u"A", u"IFR%(N)", u"", u"", u"61", u"5", u"SIM", u"", u"SIM"}),
       kCampoNroDiasCotacoes,
       u"Campo \"Número de Cotações\" não pode ser maior que o limite máximo definido em \"Parâmetros\".", u""},
      {"janela igual ao histórico", nove({u"A", u"IFR%(N)", u"", u"", u"60", u"5", u"SIM", u"", u"SIM"}), -1, u"",
       u""},
      {"itens vazios", nove({u"A", u"IFR%(N)", u"", u"", u"14", u"", u"SIM", u"", u"SIM"}), kCampoNroItens,
       u"Campo \"Número de Itens\" vazio ou inválido.", u""},
      {"itens negativos", nove({u"A", u"IFR%(N)", u"", u"", u"14", u"-1", u"SIM", u"", u"SIM"}), kCampoNroItens,
       u"Campo \"Número de Itens\" não pode ser zero ou negativo.", u""},
      {"ordem inválida", nove({u"A", u"IFR%(N)", u"", u"", u"14", u"5", u"TALVEZ", u"", u"SIM"}), kCampoDecrescente,
       u"Campo \"Decrescente?\" vazio ou inválido.", u""},
      {"ordem em minúsculas", nove({u"A", u"IFR%(N)", u"", u"", u"14", u"5", u"sim", u"", u"SIM"}),
       kCampoDecrescente, u"Campo \"Decrescente?\" vazio ou inválido.", u""},
      {"ativo vazio", nove({u"A", u"FECHAMENTO", u"MAIOR QUE", u"5", u"", u"", u"", u"", u""}), kCampoAtivo,
       u"Campo \"Ativo?\" vazio ou inválido.", u"5"},
      {"classificação sem operador", kClassificacao, -1, u"", u""},
  };
  // The value is normalised as well as checked. With a decimal comma present the dot counts as a
  // thousands mark, so 1.234,56 becomes 1234,56; a lone dot is the decimal mark, so 12.5 becomes
  // 12,5; and 7,125 comes out as 7,12, not 7,13.
  for (Caso &k : casos) {
    // ValidaTextosDestaques rewrites the list it is given, so it works on a copy and the table
    // keeps the texts as typed.
    QStringList textos = k.textos;
    // Mode "I" checks the row as a new one. The empty list stands where mode "A" passes the shown
    // texts, since an insertion has nothing to compare with.
    const t_faldes f = ValidaTextosDestaques(textos, {}, QStringLiteral("I"), g_parame.nro_dias_cotacoes,
                                             indicadorValido);
    EXPECT_EQ(f.campo, k.campo) << k.nome;
    EXPECT_EQ(f.mensagem, QString::fromUtf16(k.mensagem)) << k.nome;
    // Compared for refused rows too: the case with an empty "Ativo?" still ends with the value 5,
    // and "cinco" stays as typed.
    EXPECT_EQ(textos[kCampoValor], QString::fromUtf16(k.valor)) << k.nome;
  }

  // "2.0" becomes "2,0" in the field, and is refused so.
  QStringList janela = nove({u"A", u"IFR%(N)", u"", u"", u"2.0", u"5", u"SIM", u"", u"SIM"});
  // The result is left unread because the table already holds the refusal of 2.0; this call is for
  // the rewritten text alone.
  ValidaTextosDestaques(janela, {}, QStringLiteral("I"), 60, indicadorValido);
  EXPECT_EQ(janela[kCampoNroDiasCotacoes], QStringLiteral("2,0"));

  // Mode "A" checks only what the user changed: a shown row whose untouched
  // texts would not pass as an insertion passes, a changed field is checked.
  const QStringList mostrados = nove({u"A", u"FECHAMENTO", u"MAIOR QUE", u"5,00", u"", u"", u"", u"", u"SIM"});
  QStringList semMudanca = mostrados;
  // No indicator lookup is passed here. The code equals the shown one, so the row has to come
  // through with -1 without needing the catalogue.
  EXPECT_EQ(ValidaTextosDestaques(semMudanca, mostrados, QStringLiteral("A"), 60, {}).campo, -1);
  QStringList valorMudado = mostrados;
  // "0" differs from the shown "5,00", which is enough to put the field through the same check as
  // in an insertion.
  valorMudado[kCampoValor] = QStringLiteral("0");
  const t_faldes f = ValidaTextosDestaques(valorMudado, mostrados, QStringLiteral("A"), 60, {});
  EXPECT_EQ(f.campo, kCampoValor);
  EXPECT_EQ(f.mensagem, QStringLiteral("Campo \"Valor\" não pode ser zero ou negativo."));
}

// Covers the conversions between screen and storage: the caption by screen width, the stored value
// into shown text, and the typed texts into a row. Widths 1101 and 1100 pin the caption's limit
// from both sides.
TEST(DestaquesRegras, CaptionValueTextAndStoredRow)
{
  struct Legenda {
    int largura;
    const char16_t *perfil, *esperada;
  } legendas[] = {
      {1366, u"Padrão", u"Filtros de Ações - À Vista"},
      {1101, u"Padrão", u"Filtros de Ações - À Vista"},
      // Up to 1100 pixels the profile comes in, only a..z upper-cased.
      {1100, u"Análise curta", u"Filtros de Ações - ANáLISE CURTA - À Vista"},
      {1024, u"padrao", u"Filtros de Ações - PADRAO - À Vista"},
  };
  for (const Legenda &l : legendas)
    EXPECT_EQ(LegendaDestaques(l.largura, QString::fromUtf16(l.perfil), QString::fromUtf16(u"À Vista")),
              QString::fromUtf16(l.esperada))
        << l.largura;

  // A missing value shows as empty text rather than as 0,00, so a ranking row, which has no value,
  // leaves the field blank.
  EXPECT_EQ(FormataVlrCriterio(QVariant()), QString());
  EXPECT_EQ(FormataVlrCriterio(QStringLiteral("5.0000")), QStringLiteral("5,00"));
  // The stored text has four decimals and a dot; the shown one has two decimals, a comma and
  // thousands dots.
  EXPECT_EQ(FormataVlrCriterio(QStringLiteral("1234567.5000")), QStringLiteral("1.234.567,50"));
  EXPECT_EQ(FormataVlrCriterio(QStringLiteral("0.2500")), QStringLiteral("0,25"));

  // What an insertion stores, from the texts as the checks left them.
  const gt_crides f = CriterioDosTextos(kFiltro);
  EXPECT_EQ(f.idt_tipo, QStringLiteral("F"));
  // The row carries the operator's symbol, not its label: MAIOR QUE on the screen is > in storage.
  EXPECT_EQ(f.cod_operador, QStringLiteral(">"));
  EXPECT_EQ(f.vlr_criterio, Currency::fromInt(5));
  // An empty window becomes 0 in the structure. The insertion test below shows that such a row
  // ends up in the table without a value in that column.
  EXPECT_EQ(f.nro_dias_cotacoes, 0);
  EXPECT_TRUE(f.idc_decrescente.isEmpty());
  EXPECT_EQ(f.idc_ativo, QStringLiteral("S"));
  // A shown value keeps its thousands dots; they go before the conversion.
  QStringList mostrado = kFiltro;
  mostrado[kCampoValor] = QStringLiteral("1.234,56");
  // Currency counts in ten-thousandths, so 1234.56 is 12345600 raw. Had the dot been taken as a
  // decimal mark, the result would be far smaller.
  EXPECT_EQ(CriterioDosTextos(mostrado).vlr_criterio, Currency::fromRaw(12345600));
  const gt_crides c = CriterioDosTextos(kClassificacao);
  EXPECT_EQ(c.idt_tipo, QStringLiteral("C"));
  EXPECT_TRUE(c.cod_operador.isEmpty());
  EXPECT_TRUE(c.vlr_criterio.isZero());
  EXPECT_EQ(c.nro_dias_cotacoes, 14);
  EXPECT_EQ(c.nro_itens, 5);
  EXPECT_EQ(c.idc_decrescente, QStringLiteral("S"));
  EXPECT_EQ(c.des_observacao, QStringLiteral("sobrecompra"));
}

// Runs the controller over rows held in memory, without database or widgets. The globals are reset
// before and after each test, so neither earlier tests nor later ones see the values used here.
class DestaquesCampos : public ::testing::Test {
protected:
  void SetUp() override { ReiniciaGlobal(); }
  void TearDown() override { ReiniciaGlobal(); }

  // Lists the indexes of the enabled fields. "0 1 2 3 7 8", for instance, is the filter layout:
  // window, items and order, which are 4, 5 and 6, are off.
  static QString habilitados(const TControleNavegacao &c)
  {
    QStringList h;
    for (int i = 0; i < c.QtdCampos(); ++i)
      if (c.CampoHabilitado(i))
        h << QString::number(i);
    return h.join(QLatin1Char(' '));
  }

  // Belongs to the fixture because the controller, a local of the test body, is built over it and
  // has to be gone before it.
  OrigemMemoria m_origem;
  ScriptedDialogs m_dialogos;
};

// Goes from selection, where the layout is free, to insertion, where the indicator decides which
// fields are enabled, what is cleared and where the focus goes.
TEST_F(DestaquesCampos, TheIndicatorChoosesTheLayoutAndTheEntryRulesHoldInInsertion)
{
  // Two codes are offered, yet the table below also uses VOLUME($), MÍNIMO and VAR%(N). The layout
  // follows the text in the indicator field, not membership in this list.
  TControleNavegacao c(DescricaoDestaques({QStringLiteral("IFR%(N)"), QStringLiteral("FECHAMENTO")}), m_origem);
  c.Mostra();
  // Selection: every field is a criterion; nothing is sent back or filled.
  EXPECT_EQ(habilitados(c), QStringLiteral("0 1 2 3 4 5 6 7 8"));
  // EntraCampo answers with the name of the control that should take the focus instead, or with
  // empty text when the focus may stay.
  EXPECT_TRUE(c.EntraCampo(kCampoOperador).isEmpty());
  EXPECT_TRUE(c.EntraCampo(kCampoAtivo).isEmpty());
  EXPECT_TRUE(c.Texto(kCampoAtivo).isEmpty());
  c.DefineTexto(kCampoIndicador, QStringLiteral("FECHAMENTO"));
  EXPECT_TRUE(c.SaiCampo(kCampoIndicador).isEmpty());
  EXPECT_EQ(habilitados(c), QStringLiteral("0 1 2 3 4 5 6 7 8"));

  // From here the controller is in insertion with empty fields, so the same calls that did nothing
  // above now follow the entry rules.
  c.LimpaCampos(QStringLiteral("I"));
  // No indicator yet: the fields that depend on it send the focus back.
  for (int campo : {kCampoOperador, kCampoValor, kCampoNroDiasCotacoes, kCampoNroItens, kCampoDecrescente})
    EXPECT_EQ(c.EntraCampo(campo), QStringLiteral("cboxCodIndicador")) << campo;
  EXPECT_TRUE(c.EntraCampo(kCampoObservacao).isEmpty());
  EXPECT_TRUE(c.EntraCampo(kCampoAtivo).isEmpty());
  EXPECT_EQ(c.Texto(kCampoAtivo), QStringLiteral("SIM"));
  c.DefineTexto(kCampoAtivo, QStringLiteral("NÃO"));
  // Entering the field fills in SIM only when it is empty. A NÃO chosen earlier has to survive a
  // second visit.
  c.EntraCampo(kCampoAtivo);
  EXPECT_EQ(c.Texto(kCampoAtivo), QStringLiteral("NÃO"));
  // Left empty, the indicator changes nothing.
  EXPECT_TRUE(c.SaiCampo(kCampoIndicador).isEmpty());

  struct Caso {
    const char16_t *indicador;
    const char *habilitados;
    // The control name that SaiCampo returns: the operator for a filter, the window for a ranking.
    const char *foco;
  } casos[] = {
      {u"FECHAMENTO", "0 1 2 3 7 8", "cboxCodOperador"},
      {u"VOLUME($)", "0 1 2 3 7 8", "cboxCodOperador"},
      {u"MÍNIMO", "0 1 2 3 7 8", "cboxCodOperador"},
      {u"IFR%(N)", "0 1 4 5 6 7 8", "editNroDiasCotacoes"},
      {u"VAR%(N)", "0 1 4 5 6 7 8", "editNroDiasCotacoes"},
  };
  // The cases share one controller, so each starts from the layout the previous one left. The step
  // from MÍNIMO to IFR%(N) is the one that switches from filter to ranking.
  for (const Caso &k : casos) {
    const QString indicador = QString::fromUtf16(k.indicador);
    // Fills the five dependent fields first. Without this the emptiness check at the end of the
    // loop would pass even if leaving the indicator cleared nothing.
    for (int campo : {kCampoOperador, kCampoValor, kCampoNroDiasCotacoes, kCampoNroItens, kCampoDecrescente})
      c.DefineTexto(campo, QStringLiteral("x"));
    c.DefineTexto(kCampoIndicador, indicador);
    // With an indicator present the operator may be entered, even when the code is a ranking,
    // because the new layout is applied only by the SaiCampo call that follows.
    EXPECT_TRUE(c.EntraCampo(kCampoOperador).isEmpty()) << indicador.toStdString();
    // This single call lays out the fields, clears the dependent ones and moves the focus; the
    // checks after it look at each of these effects.
    EXPECT_EQ(c.SaiCampo(kCampoIndicador), QString::fromLatin1(k.foco)) << indicador.toStdString();
    EXPECT_EQ(c.Foco(), QString::fromLatin1(k.foco)) << indicador.toStdString();
    EXPECT_EQ(habilitados(c), QString::fromLatin1(k.habilitados)) << indicador.toStdString();
    // What was typed for the other kind goes.
    for (int campo : {kCampoOperador, kCampoValor, kCampoNroDiasCotacoes, kCampoNroItens, kCampoDecrescente})
      EXPECT_TRUE(c.Texto(campo).isEmpty()) << indicador.toStdString() << " " << campo;
  }
}

TEST_F(DestaquesCampos, AShownRowKeepsItsIndicatorAndShowsItsKind)
{
  // Rows as a query would deliver them: descriptions with trailing spaces, operators as symbols,
  // values with four decimals, and the columns of the other kind absent.
  m_origem.linhas = {
      {{QStringLiteral("IDF_CRITERIO"), 1}, {QStringLiteral("DES_CRITERIO"), QStringLiteral("Preço mínimo  ")},
       {QStringLiteral("COD_INDICADOR"), QStringLiteral("FECHAMENTO")}, {QStringLiteral("COD_OPERADOR"), QStringLiteral(">=")},
       {QStringLiteral("VLR_CRITERIO"), QStringLiteral("1234.5000")}, {QStringLiteral("IDC_ATIVO"), QStringLiteral("S")}},
      {{QStringLiteral("IDF_CRITERIO"), 2}, {QStringLiteral("DES_CRITERIO"), QStringLiteral("Maiores IFR")},
       {QStringLiteral("COD_INDICADOR"), QStringLiteral("IFR%(N)")}, {QStringLiteral("NRO_DIAS_COTACOES"), 14},
       {QStringLiteral("NRO_ITENS"), 5}, {QStringLiteral("IDC_DECRESCENTE"), QStringLiteral("N")},
       {QStringLiteral("DES_OBSERVACAO"), QStringLiteral("venda ")}, {QStringLiteral("IDC_ATIVO"), QStringLiteral("N")}},
  };
  // The indicator list is empty, and still the codes of the shown rows must appear: browsing
  // displays the stored code whether or not it is offered.
  TControleNavegacao c(DescricaoDestaques({}), m_origem);
  c.Mostra();
  c.Seleciona();
  const auto textos = [&c] {
    QStringList t;
    for (int i = 0; i < c.QtdCampos(); ++i)
      t << c.Texto(i);
    return t.join(QLatin1Char('|'));
  };
  // The trailing spaces are gone, >= reads as its label, 1234.5000 as 1.234,50, and each absent
  // column gives an empty field.
  EXPECT_EQ(textos(), QStringLiteral("Preço mínimo|FECHAMENTO|MAIOR OU IGUAL A|1.234,50|||||SIM"));
  // Field 1 is missing here but present in the insertion layout: the indicator of a stored row
  // cannot be changed.
  EXPECT_EQ(habilitados(c), QStringLiteral("0 2 3 7 8"));
  c.Proximo();
  EXPECT_EQ(textos(), QString::fromUtf16(u"Maiores IFR|IFR%(N)|||14|5|NÃO|venda|NÃO"));
  EXPECT_EQ(habilitados(c), QStringLiteral("0 4 5 6 7 8"));
  // Browsing, the entry rules of an insertion do not apply.
  EXPECT_TRUE(c.EntraCampo(kCampoOperador).isEmpty());
  EXPECT_TRUE(m_dialogos.texts().isEmpty()) << m_dialogos.texts().join(QLatin1Char('|')).toStdString();
}

// ------------------------------------------------------- against the databases

class DestaquesBanco : public LocalDataModuleTest {
protected:
  // User 1 is the administrator and owns profiles 1 and 2; profile 3 belongs to user 2. Two
  // profiles of one user allow tests of "other profiles", and the third one tests of another
  // user's data.
  void preparaTeste() override
  {
    executaLocal({QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '%1')").arg(cpfAdministrador()),
                  QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (2, '11144477735')"),
                  QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Padrão')"),
                  QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (2, 1, 'Agressivo')"),
                  QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (3, 2, 'Padrão')")});
    // These globals choose the rows that the screen's queries and saves work on: user 1, profile
    // 1, market 0. A test that wants another market sets it before acting.
    g_idf_usuario = 1;
    g_idf_perfil = 1;
    g_cpf_usuario = cpfAdministrador();
    g_parame.cod_mercado = 0;
    g_parame.nro_dias_cotacoes = 60;
  }
  void TearDown() override
  {
    // The controller goes first because it was built over the source, and the source goes before
    // the base class takes down the data module its query uses.
    m_controle.reset();
    m_origem.reset();
    DataModuleTest::TearDown();
  }

  // A row of CRITERIO_DESTAQUE; a null pointer or 0 is no value.
  static QString criterio(const char *des, int indicador, const char *operador, const char *valor, int dias = 0,
                          int itens = 0, const char *decrescente = nullptr, const char *ativo = "S", int perfil = 1,
                          int mercado = 0, int usuario = 1)
  {
    // Null pointers and zeros become the bare word null, outside quotes, so the column really has
    // no value. It also means that a literal 0 cannot be seeded through these two arguments.
    const auto texto = [](const char *t) { return t ? QStringLiteral("'%1'").arg(QString::fromUtf8(t)) : QStringLiteral("null"); };
    const auto numero = [](int n) { return n ? QString::number(n) : QStringLiteral("null"); };
    // IDF_CRITERIO is not given, so the database numbers the rows and criterios can read them back
    // in the order they were seeded. The kind is not an argument either: a row with an operator is
    // stored as F, one without as C.
    return QStringLiteral("insert into CRITERIO_DESTAQUE (DES_CRITERIO, IDF_USUARIO, IDF_PERFIL, COD_MERCADO,"
                          " IDF_INDICADOR, IDT_TIPO, COD_OPERADOR, VLR_CRITERIO, NRO_DIAS_COTACOES, NRO_ITENS,"
                          " IDC_DECRESCENTE, IDC_ATIVO) values (%1, %2, %3, %4, %5, '%6', %7, %8, %9, %10, %11, %12)")
        .arg(texto(des))
        .arg(usuario)
        .arg(perfil)
        .arg(mercado)
        .arg(indicador)
        .arg(operador ? QStringLiteral("F") : QStringLiteral("C"))
        .arg(texto(operador), valor ? QString::fromLatin1(valor) : QStringLiteral("null"), numero(dias), numero(itens),
             texto(decrescente), texto(ativo));
  }

  // The highlight cache of one market, user and profile: one stock row and
  // its day's mark.
  static QStringList cache(int mercado, int usuario, int perfil)
  {
    // Two statements per call, because both tables have to be emptied together. cache(3, 1, 2),
    // for example, appears in caches() as A|3|1|2 and C|3|1|2.
    return {QStringLiteral("insert into ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL)"
                           " values (%1, '2024-03-13', 'AAAA3', %2, %3)")
                .arg(mercado)
                .arg(usuario)
                .arg(perfil),
            QStringLiteral("insert into CONTR_ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, IDF_USUARIO, IDF_PERFIL)"
                           " values (%1, '2024-03-13', %2, %3)")
                .arg(mercado)
                .arg(usuario)
                .arg(perfil)};
  }

  // Reads both cache tables into one text, with A for the stock rows and C for the day's marks.
  // Sorting on all four columns makes the result independent of the order of insertion.
  QString caches()
  {
    return consultaLocal(QStringLiteral("select 'A', COD_MERCADO, IDF_USUARIO, IDF_PERFIL from ACAO_DESTAQUE"
                                        " union all select 'C', COD_MERCADO, IDF_USUARIO, IDF_PERFIL"
                                        " from CONTR_ACAO_DESTAQUE order by 1, 2, 3, 4"));
  }

  // The rows of a market as stored: description, indicator, kind, operator,
  // value, window, items, order, observation, active; "-" for no value.
  QString criterios(int mercado = 0, int perfil = 1)
  {
    // Columns are joined by a bar and rows by a semicolon. The numbers are cast to text so that
    // the dash can replace a null, and the value keeps its four decimals: 5 reads as 5.0000.
    // Ordering by id shows whether a row was updated in place or added at the end.
    return consultaLocal(
        QStringLiteral("select DES_CRITERIO, IDF_INDICADOR, IDT_TIPO, coalesce(COD_OPERADOR, '-'),"
                       " coalesce(cast(VLR_CRITERIO as varchar(20)), '-'),"
                       " coalesce(cast(NRO_DIAS_COTACOES as varchar(10)), '-'),"
                       " coalesce(cast(NRO_ITENS as varchar(10)), '-'), coalesce(IDC_DECRESCENTE, '-'),"
                       " coalesce(DES_OBSERVACAO, '-'),"
                       " IDC_ATIVO from CRITERIO_DESTAQUE where IDF_USUARIO = 1 and IDF_PERFIL = %1 and"
                       " COD_MERCADO = %2 order by IDF_CRITERIO")
            .arg(perfil)
            .arg(mercado));
  }

  // The screen's rules over the local selection, without widgets.
  TControleNavegacao &controle()
  {
    // The source is created first because the controller is built over a reference to it. Call
    // this once in a test: the returned reference lasts until the controller is replaced or torn
    // down.
    m_origem = std::make_unique<TOrigemConsulta>(OrigemLocal(QStringLiteral("TfrmDestaques")));
    m_controle = std::make_unique<TControleNavegacao>(DescricaoDestaques(ObtemIndicadoresDestaques()), *m_origem);
    m_controle->Mostra();
    return *m_controle;
  }

  // Writes the texts by index without entering or leaving any field, so the focus rules do not
  // run. Empty entries are written too, which wipes what a refused row left behind.
  static void digita(TControleNavegacao &c, const QStringList &textos)
  {
    for (int i = 0; i < textos.size(); ++i)
      c.DefineTexto(i, textos[i]);
  }

  static QString textos(const TControleNavegacao &c)
  {
    QStringList t;
    for (int i = 0; i < c.QtdCampos(); ++i)
      t << c.Texto(i);
    return t.join(QLatin1Char('|'));
  }

  // The administrator's published rows in id order, which is the order of publication. Unlike the
  // local queries, the result has tabs between columns and line ends between rows.
  QString centrais()
  {
    return consultaCentral(QStringLiteral("select des_criterio, idf_indicador, idt_tipo, coalesce(cod_operador, '-'),"
                                          " coalesce(vlr_criterio, '-'), coalesce(nro_dias_cotacoes, '-'),"
                                          " coalesce(nro_itens, '-'), coalesce(idc_decrescente, '-'),"
                                          " coalesce(des_observacao, '-') from criterio_destaque"
                                          " where cpf_usuario = '%1' order by idf_criterio")
                               .arg(cpfAdministrador()));
  }

  // Declared before the controller so that, by the reverse order of destruction, it also outlives
  // it without TearDown.
  std::unique_ptr<TOrigemConsulta> m_origem;
  std::unique_ptr<TControleNavegacao> m_controle;
};

TEST_F(DestaquesBanco, AnInsertionStoresTheRowAndEmptiesOnlyItsOwnCache)
{
  QStringList preparo;
  // Market, user and profile. The first is the current set; the others differ from it by profile,
  // by market, and by user and profile, so a delete with a condition too few would show in
  // caches().
  const int donos[][3] = {{0, 1, 1}, {0, 1, 2}, {3, 1, 1}, {0, 2, 3}};
  for (const auto &d : donos)
    preparo << cache(d[0], d[1], d[2]);
  executaLocal(preparo);
  // Any value other than 0 would serve: the insertion has to set both dates to 0, and that can
  // only be seen from a different start.
  g_dat_calc_acoes = 45000;
  g_dat_calc_setores = 45000;

  TControleNavegacao &c = controle();
  // The first call only opens the insertion; the same command stores the row once the fields are
  // filled.
  c.Inclui();
  ASSERT_TRUE(c.Estado().idc_inclusao);
  digita(c, kFiltro);
  c.Inclui();
  // 11 is the catalogue id under which FECHAMENTO is stored, and the dashes show that the ranking
  // columns were left without a value.
  EXPECT_EQ(criterios(), QString::fromUtf16(u"Preço mínimo|11|F|>|5.0000|-|-|-|-|S"));
  EXPECT_EQ(caches(), QStringLiteral("A|0|1|2;A|0|2|3;A|3|1|1;C|0|1|2;C|0|2|3;C|3|1|1"));
  EXPECT_EQ(g_dat_calc_acoes, 0);
  EXPECT_EQ(g_dat_calc_setores, 0);
  // VerPublicaDestaques looks at this flag when the screen closes, so a save that did not set it
  // would never lead to the publication question.
  EXPECT_TRUE(g_idc_alterou[4]);
  EXPECT_EQ(c.Status(), QStringLiteral("1 registro(s) incluído(s)"));

  // The next row of the run: a classification criterion, its kind and
  // counts, no operator nor value.
  digita(c, kClassificacao);
  // No new opening is needed, as the run goes on after each stored row. The status text counts the
  // run, hence 2 and not 1.
  c.Inclui();
  EXPECT_EQ(criterios(), QString::fromUtf16(u"Preço mínimo|11|F|>|5.0000|-|-|-|-|S;"
                                            u"Maiores IFR|4|C|-|-|14|5|S|sobrecompra|S"));
  EXPECT_EQ(c.Status(), QStringLiteral("2 registro(s) incluído(s)"));
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
}

// Values typed in the empty form as a search are not lost by "Inc": the new
// criterion starts from them, laid out by their indicator (a window typed
// beside a price field goes), and leaving the indicator unchanged keeps them.
TEST_F(DestaquesBanco, IncStartsTheNewCriterionFromTheTypedSearchValues)
{
  TControleNavegacao &c = controle();
  ASSERT_TRUE(c.Estado().idc_selecao);
  // A search typed in selection mode, with a window of 14 that does not go with a price field and
  // with "Ativo?" left empty.
  digita(c, nove({u"Preço mínimo", u"FECHAMENTO", u"MAIOR QUE", u"5", u"14", u"", u"", u"", u""}));
  // From selection this opens the insertion and stores nothing yet. The texts stay, except the 14
  // that the filter layout has no place for.
  c.Inclui();
  ASSERT_TRUE(c.Estado().idc_inclusao);
  const QString inicio = QString::fromUtf16(u"Preço mínimo|FECHAMENTO|MAIOR QUE|5|||||");
  EXPECT_EQ(textos(c), inicio);
  EXPECT_FALSE(c.CampoHabilitado(kCampoNroDiasCotacoes));
  EXPECT_TRUE(c.CampoHabilitado(kCampoOperador));
  // Leaving an indicator that has not changed since the layout was made returns no focus target
  // and clears nothing, unlike the changed ones in the field test above.
  EXPECT_TRUE(c.SaiCampo(kCampoIndicador).isEmpty());
  EXPECT_EQ(textos(c), inicio);
  // Fills the empty "Ativo?" with SIM. Without this visit the insertion would be refused for that
  // field.
  c.EntraCampo(kCampoAtivo);
  c.Inclui();
  EXPECT_EQ(criterios(), QString::fromUtf16(u"Preço mínimo|11|F|>|5.0000|-|-|-|-|S"));
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  // The next row of the run starts empty.
  EXPECT_EQ(textos(c), QStringLiteral("||||||||"));
}

// Brings the current profile and market to the limit of 20 and then tries the next row in three
// ways: storing it, closing the screen, and opening a new insertion.
TEST_F(DestaquesBanco, TheTwentyFirstRowIsRefusedAndItsFieldsStay)
{
  QStringList preparo;
  // Nineteen rows, inactive ones too; other profiles and markets do not count.
  for (int i = 1; i <= 19; ++i)
    preparo << criterio(qPrintable(QStringLiteral("Filtro %1").arg(i)), 11, ">", "1", 0, 0, nullptr, i % 2 ? "S" : "N");
  preparo << criterio("Outro perfil", 11, ">", "1", 0, 0, nullptr, "S", 2)
          << criterio("Outro mercado", 11, ">", "1", 0, 0, nullptr, "S", 1, 3);
  executaLocal(preparo);

  TControleNavegacao &c = controle();
  c.Inclui();
  digita(c, kFiltro);
  c.Inclui();
  // The table holds 22 rows by now; only the 19 seeded ones plus the new one belong to the current
  // profile and market.
  EXPECT_EQ(ObtemQtdCriterios(), 20);
  const QString msg = QStringLiteral("Número máximo de \"Filtros de Ações\" atingido (20).");
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();

  // The 21st: the limit before anything else, the typed row kept.
  digita(c, kClassificacao);
  c.Inclui();
  EXPECT_EQ(m_dialogos->texts(), QStringList{msg});
  EXPECT_EQ(ObtemQtdCriterios(), 20);
  EXPECT_EQ(textos(c), kClassificacao.join(QLatin1Char('|')));
  EXPECT_TRUE(c.Estado().idc_inclusao);
  // Closing asks the same before the question of the insertion.
  m_dialogos->clear();
  // False means that the screen stays open, because the typed row could not be stored and has not
  // been given up.
  EXPECT_FALSE(c.Fecha());
  EXPECT_EQ(m_dialogos->texts(), QStringList{msg});
  EXPECT_EQ(ObtemQtdCriterios(), 20);

  // A new insertion run does not even start.
  c.Seleciona();
  // Cleared after the return to selection, so that the comparison below holds only what the new
  // attempt says.
  m_dialogos->clear();
  c.Inclui();
  EXPECT_EQ(m_dialogos->texts(), QStringList{msg});
  EXPECT_TRUE(c.Estado().idc_selecao);
  EXPECT_FALSE(c.Estado().idc_inclusao);
}

TEST_F(DestaquesBanco, DuplicatesAndFieldChecksOfAnInsertion)
{
  // The seeded ranking is inactive and still blocks a second one on the same indicator: the
  // uniqueness does not depend on "Ativo?".
  executaLocal({criterio("Preço mínimo", 11, ">", "5", 0, 0, nullptr),
                criterio("Maiores IFR", 4, nullptr, nullptr, 14, 5, "S", "N")});
  // Lower than the 60 of the fixture, so a window of 31 is refused and one of 30 is stored.
  g_parame.nro_dias_cotacoes = 30;
  struct Caso {
    const char *nome;
    QStringList textos;
    const char16_t *mensagem;  // empty: stored
    const char *foco;
  } casos[] = {
      {"segunda classificação no IFR", nove({u"IFR curto", u"IFR%(N)", u"", u"", u"9", u"3", u"NÃO", u"", u"SIM"}),
       u"Filtro destaque com o indicador \"IFR%(N)\" já existe.", "cboxCodIndicador"},
      {"descrição repetida", nove({u"Preço mínimo", u"FECHAMENTO", u"MENOR QUE", u"50", u"", u"", u"", u"", u"SIM"}),
       u"Filtro destaque com a descrição \"Preço mínimo\" já existe.", "editDesCriterio"},
      {"indicador fora do catálogo", nove({u"X", u"XYZ", u"MAIOR QUE", u"5", u"", u"", u"", u"", u"SIM"}),
       u"Campo \"Indicador\" vazio ou inválido.", "cboxCodIndicador"},
      {"janela além do histórico do perfil",
       nove({u"PV longo", u"PV%(N)", u"", u"", u"31", u"3", u"SIM", u"", u"SIM"}),
       u"Campo \"Número de Cotações\" não pode ser maior que o limite máximo definido em \"Parâmetros\".",
       "editNroDiasCotacoes"},
      // Two bounds on one price field are two filters.
      {"segundo filtro no fechamento",
       nove({u"Preço máximo", u"FECHAMENTO", u"MENOR OU IGUAL A", u"1.000,5", u"", u"", u"", u"", u"SIM"}), u"", ""},
      {"classificação noutro indicador", nove({u"PV", u"PV%(N)", u"", u"", u"30", u"3", u"SIM", u"", u"NÃO"}), u"",
       ""},
  };
  // One insertion run serves every case. A refusal leaves the run open, so the next case can be
  // typed straight over it.
  TControleNavegacao &c = controle();
  c.Inclui();
  for (const Caso &k : casos) {
    m_dialogos->clear();
    const int antes = ObtemQtdCriterios();
    digita(c, k.textos);
    // Emptied so that the refusal has to set the focus itself; the control left by the previous
    // case could otherwise satisfy the check.
    c.DefineFoco(QString());
    c.Inclui();
    // An empty expected message marks a case that is stored, which then also means no dialog and
    // one row more.
    const bool gravado = k.mensagem[0] == 0;
    EXPECT_EQ(m_dialogos->texts(), gravado ? QStringList{} : QStringList{QString::fromUtf16(k.mensagem)}) << k.nome;
    EXPECT_EQ(ObtemQtdCriterios(), antes + (gravado ? 1 : 0)) << k.nome;
    if (!gravado) {
      EXPECT_EQ(c.Foco(), QString::fromLatin1(k.foco)) << k.nome;
    }
  }
  // The two seeded rows and the two accepted ones, with 1.000,5 stored as 1000.5000. None of the
  // refused cases left a trace.
  EXPECT_EQ(criterios(), QString::fromUtf16(u"Preço mínimo|11|F|>|5.0000|-|-|-|-|S;"
                                            u"Maiores IFR|4|C|-|-|14|5|S|-|N;"
                                            u"Preço máximo|11|F|<=|1000.5000|-|-|-|-|S;"
                                            u"PV|5|C|-|-|30|3|S|-|N"));
}

// Moving to another record is what saves a changed one. The test takes this path with an invalid
// value, with a change kept to this profile, and with one carried to the others.
TEST_F(DestaquesBanco, AChangedRowIsSavedHereAndOnRequestInTheOtherProfiles)
{
  // "Preço mínimo" exists in both profiles with different values, 5 and 3, so it can be seen which
  // of the two a save has touched.
  QStringList preparo{criterio("Preço mínimo", 11, ">", "5"), criterio("Volume", 16, ">", "1000000"),
                      criterio("Preço mínimo", 11, ">", "3", 0, 0, nullptr, "S", 2)};
  preparo << cache(0, 1, 1) << cache(0, 1, 2) << cache(3, 1, 2);
  executaLocal(preparo);
  TControleNavegacao &c = controle();
  c.Seleciona();
  ASSERT_EQ(c.Estado().qtd_registros, 2);
  ASSERT_EQ(c.Texto(kCampoFiltro), QString::fromUtf16(u"Preço mínimo"));

  // A wrong value goes back to the shown one, and nothing moves.
  c.DefineTexto(kCampoValor, QStringLiteral("-1"));
  // The move first checks the pending change. It is refused, so the controller stays on record 1.
  c.Proximo();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Campo \"Valor\" não pode ser zero ou negativo.")});
  // A refused change of a shown row falls back to the stored text, whereas a refused insertion
  // keeps what was typed.
  EXPECT_EQ(c.Texto(kCampoValor), QStringLiteral("5,00"));
  EXPECT_EQ(c.Estado().nro_registro, 1);

  // Changed and confirmed, with "No" for the other profiles: only this row.
  m_dialogos->clear();
  c.DefineTexto(kCampoValor, QStringLiteral("7,5"));
  // Answers are used in the order they are queued: yes to saving the change, no to carrying it to
  // the other profiles.
  m_dialogos->answer(true);
  m_dialogos->answer(false);
  c.Proximo();
  EXPECT_EQ(m_dialogos->texts(), (QStringList{QStringLiteral("Confirma a alteração do registro?"),
                                              QStringLiteral("Atualiza o registro nos outros Perfis do mesmo Mercado?")}));
  EXPECT_EQ(criterios(0, 1), QString::fromUtf16(u"Preço mínimo|11|F|>|7.5000|-|-|-|-|S;Volume|16|F|>|1000000.0000|-|-|-|-|S"));
  EXPECT_EQ(criterios(0, 2), QString::fromUtf16(u"Preço mínimo|11|F|>|3.0000|-|-|-|-|S"));
  // Only the cache of market 0 and profile 1 went. With "No", profile 2 was not written, so its
  // cache still holds.
  EXPECT_EQ(caches(), QStringLiteral("A|0|1|2;A|3|1|2;C|0|1|2;C|3|1|2"));
  EXPECT_EQ(c.Estado().nro_registro, 2);
  EXPECT_TRUE(g_idc_alterou[4]);

  // Back, renamed and deactivated, "Yes" for the other profiles: the row of
  // the old description there takes every value and its cache goes.
  c.Anterior();
  m_dialogos->clear();
  c.DefineTexto(kCampoFiltro, QString::fromUtf16(u"Preço base"));
  c.DefineTexto(kCampoAtivo, QString::fromUtf16(u"NÃO"));
  // No answer is queued this time, and both questions then count as yes, which carries the change
  // to profile 2.
  c.Ultimo();
  EXPECT_EQ(m_dialogos->texts().size(), 2);
  // The row there was found by its old description. It had 3.0000 and now shows 7.5000, although
  // only the name and "Ativo?" were changed in this step: the whole row is copied, not just the
  // edited fields.
  EXPECT_EQ(criterios(0, 2), QString::fromUtf16(u"Preço base|11|F|>|7.5000|-|-|-|-|N"));
  // The rows of market 3 stay even though they belong to profile 2, as the change travels only
  // between profiles of one market.
  EXPECT_EQ(caches(), QStringLiteral("A|3|1|2;C|3|1|2"));
  // Unchanged rows move without a question.
  m_dialogos->clear();
  c.Primeiro();
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
}

// A new description that another profile of the market already uses there
// would break that profile's unique key when the rename goes along: refused
// before anything is written, the typed texts kept; "No" for the other
// profiles then renames only here.
TEST_F(DestaquesBanco, ARenameForTheOtherProfilesToADescriptionTheyUseIsRefused)
{
  // Profile 2 has both the old description and the wanted one, so a rename carried over there
  // would give it "Preço base" twice.
  executaLocal({criterio("Preço mínimo", 11, ">", "5"), criterio("Preço mínimo", 11, ">", "3", 0, 0, nullptr, "S", 2),
                criterio("Preço base", 11, ">", "4", 0, 0, nullptr, "S", 2)});
  executaLocal(cache(0, 1, 2));
  // Both rows of profile 2 as seeded. Compared after each of the two attempts, since neither may
  // touch that profile.
  const QString outro = QString::fromUtf16(u"Preço mínimo|11|F|>|3.0000|-|-|-|-|S;Preço base|11|F|>|4.0000|-|-|-|-|S");
  TControleNavegacao &c = controle();
  c.Seleciona();
  ASSERT_EQ(c.Estado().qtd_registros, 1);
  m_dialogos->clear();
  c.DefineTexto(kCampoFiltro, QString::fromUtf16(u"Preço base"));
  m_dialogos->answer(true);
  m_dialogos->answer(true);
  // Closing tries to save the pending change. The clash appears only after the second yes, and the
  // screen then stays open.
  EXPECT_FALSE(c.Fecha());
  EXPECT_EQ(m_dialogos->texts(),
            (QStringList{QStringLiteral("Confirma a alteração do registro?"),
                         QStringLiteral("Atualiza o registro nos outros Perfis do mesmo Mercado?"),
                         QString::fromUtf16(u"Filtro destaque com a descrição \"Preço base\" já existe em outro Perfil"
                                            u" do mesmo Mercado.")}));
  EXPECT_EQ(criterios(0, 1), QString::fromUtf16(u"Preço mínimo|11|F|>|5.0000|-|-|-|-|S"));
  EXPECT_EQ(criterios(0, 2), outro);
  EXPECT_EQ(caches(), QStringLiteral("A|0|1|2;C|0|1|2"));
  // Nothing was written, so the flag that leads to the publication question must still be off.
  EXPECT_FALSE(g_idc_alterou[4]);
  // The new name is still in the field, which lets the second attempt below go on without typing
  // it again.
  EXPECT_EQ(c.Texto(kCampoFiltro), QString::fromUtf16(u"Preço base"));

  m_dialogos->clear();
  m_dialogos->answer(true);
  m_dialogos->answer(false);
  // With "No" for the other profiles the clash no longer matters: the name is free in this
  // profile, so the row is saved and the screen closes.
  EXPECT_TRUE(c.Fecha());
  EXPECT_EQ(m_dialogos->texts().size(), 2);
  EXPECT_EQ(criterios(0, 1), QString::fromUtf16(u"Preço base|11|F|>|5.0000|-|-|-|-|S"));
  EXPECT_EQ(criterios(0, 2), outro);
  EXPECT_TRUE(g_idc_alterou[4]);
}

TEST_F(DestaquesBanco, TheSearchTakesTheOperatorsSymbolAndRefusesANumberThatIsNone)
{
  executaLocal({criterio("Caro", 11, ">", "100"), criterio("Barato", 11, "<", "5"),
                criterio("Maiores IFR", 4, nullptr, nullptr, 14, 5, "S"), criterio("Volume", 16, "<", "5000")});
  TControleNavegacao &c = controle();
  // Nothing typed: every row, filters first, then by description.
  c.Seleciona();
  QStringList vistos;
  // Walks through the result by moving one record per turn, so the list holds the order in which
  // the user would see the rows.
  for (int i = 0; i < c.Estado().qtd_registros; ++i) {
    vistos << c.Texto(kCampoFiltro);
    c.Proximo();
  }
  // The ranking comes last although its description would sort before "Volume": the kind is
  // compared before the name.
  EXPECT_EQ(vistos, (QStringList{QStringLiteral("Barato"), QStringLiteral("Caro"), QStringLiteral("Volume"),
                                 QStringLiteral("Maiores IFR")}));

  // With rows on the screen this goes back to the empty search form; the next call, after typing,
  // runs the search. Hence the pairs of calls in this test.
  c.Seleciona();
  c.DefineTexto(kCampoOperador, QStringLiteral("MENOR QUE"));
  c.Seleciona();
  // The typed label is searched as the stored symbol <, which finds "Barato" and "Volume".
  EXPECT_EQ(c.Estado().qtd_registros, 2);
  EXPECT_EQ(c.Texto(kCampoFiltro), QStringLiteral("Barato"));

  c.Seleciona();
  c.DefineTexto(kCampoOperador, QStringLiteral("MENOR QUE"));
  // A comparison may be typed in front of the number. Of the two rows with <, only "Barato" with 5
  // is below 10, as "Volume" has 5000.
  c.DefineTexto(kCampoValor, QStringLiteral("<10"));
  c.Seleciona();
  EXPECT_EQ(c.Estado().qtd_registros, 1);

  m_dialogos->clear();
  c.Seleciona();
  // A count that is not a number stops the search before it runs: the form stays in selection with
  // the focus on the wrong field.
  c.DefineTexto(kCampoNroItens, QStringLiteral("cinco"));
  c.Seleciona();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Campo \"Número de Itens\" vazio ou inválido.")});
  EXPECT_TRUE(c.Estado().idc_selecao);
  EXPECT_EQ(c.Foco(), QStringLiteral("editNroItens"));
}

TEST_F(DestaquesBanco, RemovalSetsTheGeneratorBackAndInvalidates)
{
  // Seeded in this order so that B gets the higher id and its removal lowers the maximum.
  QStringList preparo{criterio("A", 11, ">", "1"), criterio("B", 11, ">", "2")};
  preparo << cache(0, 1, 1);
  executaLocal(preparo);
  g_dat_calc_acoes = 45000;
  TControleNavegacao &c = controle();
  c.Seleciona();
  c.Ultimo();
  c.Remove();
  EXPECT_EQ(criterios(), QStringLiteral("A|11|F|>|1.0000|-|-|-|-|S"));
  // gen_id with a step of 0 reads the generator without moving it. It has to equal the largest id
  // left, so the next insertion takes the number that B had.
  EXPECT_EQ(consultaLocal(QStringLiteral("select gen_id(GEN_CRITERIO_DESTAQUE_ID, 0) from RDB$DATABASE")),
            consultaLocal(QStringLiteral("select max(IDF_CRITERIO) from CRITERIO_DESTAQUE")));
  EXPECT_TRUE(caches().isEmpty());
  EXPECT_EQ(g_dat_calc_acoes, 0);
  EXPECT_TRUE(g_idc_alterou[4]);
  // After the last record is removed, the one before it is shown.
  EXPECT_EQ(c.Texto(kCampoFiltro), QStringLiteral("A"));
}

// Market 4 starts with 19 rows, so a single new one fits. The seeded rows each test one reason to
// take, merge or leave out a criterion.
TEST_F(DestaquesBanco, TheImportBringsTheOtherMarketsActiveRowsWithinTheLimits)
{
  g_parame.cod_mercado = 4;
  QStringList preparo{
      // The same description active in markets 0 and 3: market 3 wins.
      criterio("Preço mínimo", 11, ">", "5", 0, 0, nullptr, "S", 1, 0),
      criterio("Preço mínimo", 11, ">=", "7.5", 0, 0, nullptr, "S", 1, 3),
      // Inactive, or of another profile: not imported.
      criterio("Inativo", 12, "<", "9", 0, 0, nullptr, "N", 1, 0),
      criterio("Outro perfil", 12, "<", "9", 0, 0, nullptr, "S", 2, 0),
      // A second ranking by IFR in market 4: left out.
      criterio("IFR longo", 4, nullptr, nullptr, 30, 3, "S", "S", 1, 0),
      // Already in market 4, inactive: made active with market 0's values.
      criterio("Volume", 16, ">", "1000", 0, 0, nullptr, "S", 1, 0),
      criterio("Volume", 16, "<", "1", 0, 0, nullptr, "N", 1, 4),
      criterio("IFR curto", 4, nullptr, nullptr, 9, 3, "N", "S", 1, 4),
      // Beyond the limit of twenty: left out.
      criterio("Máximo", 13, ">", "2", 0, 0, nullptr, "S", 1, 3),
  };
  // These 17 inactive rows, with "Volume" and "IFR curto", make the 19. Inactive rows count
  // towards the limit.
  for (int i = 1; i <= 17; ++i)
    preparo << criterio(qPrintable(QStringLiteral("Já %1").arg(i)), 12, ">", "1", 0, 0, nullptr, "N", 1, 4);
  preparo << cache(4, 1, 1) << cache(0, 1, 1);
  executaLocal(preparo);
  g_dat_calc_setores = 45000;

  TControleNavegacao &c = controle();
  c.Seleciona();
  // Confirms the starting count: if it were not 19, the row left out below could be missing for
  // another reason than the limit.
  ASSERT_EQ(c.Estado().qtd_registros, 19);
  m_dialogos->answer(true);
  c.BotaoExtra(QStringLiteral("Importar"));
  EXPECT_EQ(m_dialogos->texts(),
            (QStringList{QStringLiteral("Os filtros da aba \"Destaques\" de outros mercados serão importados. Confirma?"),
                         QString::fromUtf16(u"Importação concluída.")}));
  const QString mercado4 = criterios(4);
  // "Volume" is still the first row, so it was updated in place. It took operator, value and
  // active state from market 0, where it is > 1000.
  EXPECT_TRUE(mercado4.startsWith(QStringLiteral("Volume|16|F|>|1000.0000|-|-|-|-|S;IFR curto|4|C|")))
      << mercado4.toStdString();
  // The imported row is appended after the last existing one and has the values of market 3, >=
  // 7.5, not the > 5 of market 0.
  EXPECT_TRUE(mercado4.endsWith(QString::fromUtf16(u"Já 17|12|F|>|1.0000|-|-|-|-|N;Preço mínimo|11|F|>=|7.5000|-|-|-|-|S")))
      << mercado4.toStdString();
  EXPECT_EQ(ObtemQtdCriterios(), 20);
  EXPECT_FALSE(mercado4.contains(QStringLiteral("IFR longo")));
  EXPECT_FALSE(mercado4.contains(QString::fromUtf16(u"Máximo")));
  EXPECT_FALSE(mercado4.contains(QStringLiteral("Inativo")));
  EXPECT_FALSE(mercado4.contains(QStringLiteral("Outro perfil")));
  // The other markets keep theirs; the current market's cache goes.
  EXPECT_EQ(criterios(3), QString::fromUtf16(u"Preço mínimo|11|F|>=|7.5000|-|-|-|-|S;Máximo|13|F|>|2.0000|-|-|-|-|S"));
  // Only market 4 changed, so only its cache is emptied; that of market 0, where some of the rows
  // came from, stays valid.
  EXPECT_EQ(caches(), QStringLiteral("A|0|1|1;C|0|1|1"));
  EXPECT_EQ(g_dat_calc_setores, 0);
  // Back to selection with nothing shown.
  EXPECT_TRUE(c.Estado().idc_selecao);
  EXPECT_EQ(c.Destacado(), QStringLiteral("Sel"));
  EXPECT_EQ(c.Foco(), QStringLiteral("editDesCriterio"));
  // Nothing is shown after the import, so there is no record that could be removed.
  EXPECT_FALSE(c.Habilitado(QStringLiteral("Rem")));
  EXPECT_TRUE(c.Texto(kCampoFiltro).isEmpty());

  // "No" changes nothing and sends the focus to Fechar.
  m_dialogos->clear();
  m_dialogos->answer(false);
  c.BotaoExtra(QStringLiteral("Importar"));
  EXPECT_EQ(m_dialogos->texts().size(), 1);
  EXPECT_EQ(c.Foco(), QStringLiteral("Fechar"));
  EXPECT_EQ(criterios(4), mercado4);
}

// The smallest form of the import: it calls ImportaCriterios directly, without the button's
// question, with one description active in two markets.
TEST_F(DestaquesBanco, TheImportExampleOfTwoMarkets)
{
  g_parame.cod_mercado = 4;
  executaLocal({criterio("Preço mínimo", 11, ">", "5", 0, 0, nullptr, "S", 1, 0),
                criterio("Preço mínimo", 11, "<>", "8", 0, 0, nullptr, "S", 1, 3)});
  ImportaCriterios();
  // One row results from the two, and it is the one from the market with the higher number, 3.
  EXPECT_EQ(criterios(4), QString::fromUtf16(u"Preço mínimo|11|F|<>|8.0000|-|-|-|-|S"));
}

TEST_F(DestaquesBanco, MenuItemThreeRecordsTheAccessAndShowsTheScreenModally)
{
  // A user who is not the administrator, so the access row below also shows that the CPF comes
  // from the current session.
  g_cpf_usuario = QStringLiteral("11144477735");
  LimpaRegistro();
  RegistraCotacoes();
  EXPECT_EQ(TelaDoItemMenu(*m_dialogos, 3), QStringLiteral("frmDestaques"));
  EXPECT_EQ(m_dialogos->modalsRun(), 1);
  // One row with the CPF and market 0: opening the item was recorded once, under the market set by
  // the fixture.
  EXPECT_EQ(consultaCentral(QStringLiteral("select cpf_usuario, cod_mercado from acesso_item_menu"
                                           " where idf_item_menu = 3")),
            QStringLiteral("11144477735\t0"));
  LiberaTelas();
}

// ------------------------------------------------------------- publication

class DestaquesPublicacao : public DestaquesBanco {
protected:
  void preparaTeste() override
  {
    DestaquesBanco::preparaTeste();
    // A fatal assertion in the base preparation only returns from that function. This check keeps
    // the central statements from running over a half-prepared state.
    if (HasFatalFailure())
      return;
    // The central tables are emptied so that the row comparisons and the error count start from a
    // known state.
    executaCentral(QStringLiteral("delete from criterio_destaque"));
    executaCentral(QStringLiteral("delete from log_erro_sistema"));
    // Ids well above the other CPF's row, as after many publications.
    executaCentral(QStringLiteral("insert into criterio_destaque (idf_criterio, des_criterio, cpf_usuario,"
                                  " idf_indicador, idt_tipo, cod_operador, vlr_criterio) values"
                                  " (40, 'Antigo', '%1', 11, 'F', '>', 1), (41, 'Antigo 2', '%1', 12, 'F', '<', 2),"
                                  " (3, 'De outro', '11144477735', 11, 'F', '>', 3)")
                       .arg(cpfAdministrador()));
    // Three of these rows are to be published: the active ones of profile 1 in market 0.
    // "Inativo", "Perfil 2" and "Mercado 3" each fail one condition.
    executaLocal({criterio("Preço mínimo", 11, ">", "5"), criterio("Maiores IFR", 4, nullptr, nullptr, 14, 5, "S"),
                  criterio("Inativo", 12, "<", "9", 0, 0, nullptr, "N"),
                  criterio("Volume", 16, ">=", "1000.25"),
                  // Other profiles and markets are not the published list.
                  criterio("Perfil 2", 11, ">", "1", 0, 0, nullptr, "S", 2),
                  criterio("Mercado 3", 11, ">", "1", 0, 0, nullptr, "S", 1, 3)});
  }
  void TearDown() override
  {
    // A trigger stays in the central database until it is dropped and would go on refusing
    // "Volume" rows in later tests. "if exists" covers the tests that create none.
    executaCentral(QStringLiteral("drop trigger if exists falha_criterio"));
    DestaquesBanco::TearDown();
  }

  // Counts the errors logged under the publication's own name, so entries from elsewhere do not
  // matter.
  QString logs()
  {
    return consultaCentral(QStringLiteral("select count(*) from log_erro_sistema where des_erro = 'AtuDestaque'"));
  }
  // The rows of every other CPF, which a publication must leave alone since it replaces only its
  // own list.
  QString outros()
  {
    return consultaCentral(QStringLiteral("select des_criterio from criterio_destaque where cpf_usuario <> '%1'")
                               .arg(cpfAdministrador()));
  }
};

TEST_F(DestaquesPublicacao, ThePublishedListEqualsTheLocalActiveRows)
{
  AtuDestaque();
  // The old administrator rows are gone. "Volume" comes before "Maiores IFR" although it was
  // seeded later, because filters are published before rankings.
  EXPECT_EQ(centrais(), QString::fromUtf16(u"Preço mínimo\t11\tF\t>\t5.0000\t-\t-\t-\t-\n"
                                           u"Volume\t16\tF\t>=\t1000.2500\t-\t-\t-\t-\n"
                                           u"Maiores IFR\t4\tC\t-\t-\t14\t5\tS\t-"));
  EXPECT_EQ(outros(), QStringLiteral("De outro"));
  EXPECT_EQ(logs(), QStringLiteral("0"));

  // Every row deactivated: the list goes, and the counter comes back to just
  // above the largest id left, the other CPF's 3.
  executaLocal({QStringLiteral("update CRITERIO_DESTAQUE set IDC_ATIVO = 'N'")});
  AtuDestaque();
  EXPECT_TRUE(centrais().isEmpty()) << centrais().toStdString();
  EXPECT_EQ(outros(), QStringLiteral("De outro"));
  executaCentral(QStringLiteral("insert into criterio_destaque (des_criterio, cpf_usuario) values ('Novo', '1')"));
  // The row was inserted without an id and got 4, the largest remaining id 3 plus one. Without the
  // reset it would have continued above 41.
  EXPECT_EQ(consultaCentral(QStringLiteral("select idf_criterio from criterio_destaque where des_criterio = 'Novo'")),
            QStringLiteral("4"));
  EXPECT_EQ(logs(), QStringLiteral("0"));
}

TEST_F(DestaquesPublicacao, AFailureAtTheSecondInsertKeepsTheOldCentralRowsAndIsLoggedOnce)
{
  // The server refuses the second row of the list.
  executaCentral(QStringLiteral("delimiter //\n"
                                "create trigger falha_criterio before insert on criterio_destaque for each row\n"
                                "  if new.des_criterio = 'Volume' then\n"
                                "    signal sqlstate '45000' set message_text = 'falha de teste';\n"
                                "  end if //\n"
                                "delimiter ;\n"));
  const QString antes = centrais();
  // Checks the seeded rows literally. Otherwise the later comparison could succeed with two
  // equally empty lists.
  ASSERT_EQ(antes, QStringLiteral("Antigo\t11\tF\t>\t1.0000\t-\t-\t-\t-\nAntigo 2\t12\tF\t<\t2.0000\t-\t-\t-\t-"));
  // "Preço mínimo" goes in first and "Volume" is refused as the second. The removal of the old
  // rows and the first insert both have to be undone for the list to look untouched.
  AtuDestaque();
  EXPECT_EQ(centrais(), antes);
  EXPECT_EQ(outros(), QStringLiteral("De outro"));
  // The log entry has to remain although the publication itself is rolled back, and there must be
  // one entry, not one for each statement.
  EXPECT_EQ(logs(), QStringLiteral("1"));
  EXPECT_TRUE(consultaCentral(QStringLiteral("select msg_erro from log_erro_sistema where des_erro = 'AtuDestaque'"))
                  .contains(QStringLiteral("falha de teste")));
  // A transaction left open here would carry over into the next work on the central connection.
  EXPECT_FALSE(m_dtm->fdtransRemoto().InTransaction());
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(DestaquesPublicacao, OfferedOnlyOnTheFirstProfileOfMarketZeroAfterAChange)
{
  // The administrator's profiles are 5 and 7: the first is 5, not 1.
  executaLocal({QStringLiteral("update PERFIL set IDF_PERFIL = 5 where IDF_PERFIL = 1"),
                QStringLiteral("update PERFIL set IDF_PERFIL = 7 where IDF_PERFIL = 2")});
  // The first case meets every condition and is the only one offered; each of the others breaks
  // exactly one of them.
  struct Caso {
    int perfil, mercado;
    bool alterou, administrador, oferecida;
  } casos[] = {
      {5, 0, true, true, true},   {7, 0, true, true, false}, {5, 3, true, true, false},
      {5, 0, false, true, false}, {5, 0, true, false, false},
  };
  for (const Caso &k : casos) {
    g_idf_perfil = k.perfil;
    g_parame.cod_mercado = k.mercado;
    g_idc_alterou[4] = k.alterou;
    g_cpf_usuario = k.administrador ? cpfAdministrador() : QStringLiteral("11144477735");
    EXPECT_EQ(VerPublicaDestaques(), k.oferecida) << k.perfil << " " << k.mercado << " " << k.alterou;
  }
}

// Uses the real window, since the question belongs to closing it. One form is shown and closed
// several times to see when a change is remembered and when it is forgotten.
TEST_F(DestaquesPublicacao, ClosingTheScreenAsksAndPublishes)
{
  TfrmDestaques f;
  f.show();
  f.Botao(QStringLiteral("Sel"))->click();
  // Shown and closed without a change: nothing asked, nothing written.
  f.btnFechar->click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(centrais().startsWith(QStringLiteral("Antigo")));

  // A removal, then the close box: the question, and on "No" no write.
  f.show();
  f.Botao(QStringLiteral("Sel"))->click();
  f.Botao(QStringLiteral("Ult"))->click();
  // The last record is "Maiores IFR", as rankings follow the filters.
  f.Botao(QStringLiteral("Rem"))->click();
  m_dialogos->clear();
  m_dialogos->answer(false);
  // The window's own close has to lead to the same question as the Fechar button used above.
  f.close();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Atualiza os registros do banco REMOTO?")});
  EXPECT_TRUE(centrais().startsWith(QStringLiteral("Antigo")));

  // Shown again the change is forgotten; a new one and "Yes" publish.
  f.show();
  // Nothing was changed since this second showing, so closing has to ask nothing, even though the
  // earlier removal was never published.
  m_dialogos->clear();
  f.close();
  EXPECT_TRUE(m_dialogos->texts().isEmpty());
  f.show();
  f.Botao(QStringLiteral("Sel"))->click();
  // Removes the first record, which by description is the inactive "Inativo", so the published
  // list loses nothing through this step.
  f.Botao(QStringLiteral("Rem"))->click();
  m_dialogos->clear();
  // No answer is queued, which counts as yes, so closing publishes.
  f.btnFechar->click();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Atualiza os registros do banco REMOTO?")});
  // The kind in descending order puts F before C, the order in which the list is published, so
  // both lists can be compared as text.
  const QString locais = consultaLocal(QStringLiteral("select DES_CRITERIO from CRITERIO_DESTAQUE where IDF_PERFIL = 1"
                                                      " and COD_MERCADO = 0 and IDC_ATIVO = 'S'"
                                                      " order by IDT_TIPO desc, IDF_CRITERIO"));
  QStringList publicados;
  for (const QString &l : centrais().split(QLatin1Char('\n')))
    publicados << l.section(QLatin1Char('\t'), 0, 0);
  EXPECT_EQ(publicados.join(QLatin1Char(';')), locais);
  // "Preço mínimo" and "Volume" remain: of the three active rows the ranking was removed, and the
  // second removal hit an inactive one.
  EXPECT_EQ(publicados.size(), 2);
}

// ----------------------------------------------------------------- listing

TEST_F(DestaquesBanco, TheListingReadsBackFromItsPdf)
{
  // The observation is set by a separate update because criterio has no argument for it.
  executaLocal({criterio("Preço mínimo", 11, ">", "1234.5"), criterio("Maiores IFR", 4, nullptr, nullptr, 14, 5, "N"),
                QStringLiteral("update CRITERIO_DESTAQUE set DES_OBSERVACAO = 'Ações em sobrecompra'"
                               " where DES_CRITERIO = 'Maiores IFR'"),
                criterio("Outro perfil", 11, ">", "1", 0, 0, nullptr, "S", 2)});
  g_parame.cod_mercado = 0;
  // The screen's own description is changed in one place before the controller is built from it,
  // so everything else works as on the screen.
  TDescricaoNavegacao d = DescricaoDestaques(ObtemIndicadoresDestaques());
  QList<Listagem::Registro> registros;
  // Takes the report rows out of the query while it is available, in place of showing the listing;
  // the PDF is then written from this copy.
  d.lista = [&](TControleNavegacao &, TQuery *relatorio) { registros = TfrmLisDestaques::Registros(*relatorio); };
  TOrigemConsulta origem = OrigemLocal(QStringLiteral("TfrmDestaques"));
  TControleNavegacao c(d, origem);
  c.Mostra();
  c.Seleciona();
  c.Lista();
  // Two and not three, as the row of profile 2 is outside the listing's selection.
  ASSERT_EQ(registros.size(), 2);

  // The directory and the PDF in it are deleted when this object goes out of scope, so all reading
  // has to happen within the test.
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath(QStringLiteral("lis04.pdf"));
  QString erro;
  ASSERT_TRUE(Listagem::GravaPdf(TfrmLisDestaques::Definicao(ObtemDesPerfil(1, 1), ObtemDesMercado(0)), registros, arquivo, erro))
      << erro.toStdString();
  const QStringList paginas = LeitorPdf::paginas(arquivo, erro);
  ASSERT_EQ(paginas.size(), 1) << erro.toStdString();
  const QStringList linhas = LeitorPdf::linhas(paginas[0]);
  // The whole page as one text, for titles that share a line with other words. The next loop
  // instead wants complete lines, which also proves the order of the columns and the dashes for
  // missing values.
  const QString texto = linhas.join(QLatin1Char('\n'));
  // The titles and the code share the lines of the date and time.
  for (const char16_t *esperado : {u"Velbrook", u"Listagem de Critérios Destaques", u"Lis-04"})
    EXPECT_TRUE(texto.contains(QString::fromUtf16(esperado))) << texto.toStdString();
  for (const char16_t *esperado :
       {u"Perfil : PADRÃO", u"Mercado : MERCADO À VISTA",
        u"Critério Indicador Operador Valor Nr.Cotações Nr.Itens Decrescente? Ativo?",
        u"Preço mínimo FECHAMENTO MAIOR QUE 1.234,50 - - - SIM", u"Maiores IFR IFR%(N) - - 14 5 NÃO SIM",
        u"- Ações em sobrecompra", u"Total de Critérios : 2"})
    EXPECT_TRUE(linhas.contains(QString::fromUtf16(esperado))) << QString::fromUtf16(esperado).toStdString() << "\n"
                                                               << texto.toStdString();
  EXPECT_FALSE(texto.contains(QStringLiteral("Outro perfil")));
  // The landscape page.
  const LeitorPdf::Documento doc = LeitorPdf::palavras(arquivo, erro);
  // Reads the file again for the page size, since the list of text lines does not carry it.
  ASSERT_EQ(doc.paginas.size(), 1);
  EXPECT_GT(doc.paginas[0].width(), doc.paginas[0].height());
}

// ------------------------------------------------------------------ screen

class DestaquesTela : public DestaquesBanco {
protected:
  // Both helpers return null when the field is of another widget type, so the index has to match:
  // combo serves the indicator and the operator, edit the description.
  static QComboBox *combo(TfrmDestaques &f, int campo) { return qobject_cast<QComboBox *>(f.Campo(campo)); }
  static QLineEdit *edit(TfrmDestaques &f, int campo) { return qobject_cast<QLineEdit *>(f.Campo(campo)); }
};

TEST_F(DestaquesTela, TheScreenInItsThreeModes)
{
  executaLocal({criterio("Preço mínimo", 11, ">", "5"), criterio("Maiores IFR", 4, nullptr, nullptr, 14, 5, "S")});
  TfrmDestaques f;
  f.show();
  // Focus and typed keys reach the fields reliably only in an active window, hence the fatal check
  // after the wait.
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  EXPECT_TRUE(f.windowTitle().startsWith(QStringLiteral("Filtros de Ações - "))) << f.windowTitle().toStdString();
  EXPECT_TRUE(f.windowTitle().endsWith(QStringLiteral(" - Mercado à Vista"))) << f.windowTitle().toStdString();
  EXPECT_LE(f.width(), 560);
  EXPECT_EQ(f.height(), 564);
  // Every label and every bar button shows its whole text.
  for (int i = 0; i < kQtdCamposDestaques; ++i)
    EXPECT_GE(f.Rotulo(i)->width(), f.Rotulo(i)->sizeHint().width()) << i;
  // The & in a button text marks the shortcut letter and is not drawn as such, so it is taken out
  // before the width is measured.
  for (QPushButton *b : f.findChildren<QPushButton *>())
    EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&')))) << b->objectName().toStdString();
  // The indicator list leaves out the day's change and the stability count.
  QStringList itens;
  for (int i = 0; i < combo(f, kCampoIndicador)->count(); ++i)
    itens << combo(f, kCampoIndicador)->itemText(i);
  EXPECT_EQ(itens.size(), 14);
  EXPECT_FALSE(itens.contains(QStringLiteral("VAR%")));
  EXPECT_FALSE(itens.contains(QStringLiteral("EC(N)")));
  EXPECT_EQ(itens.first(), QStringLiteral("VAR%(N)"));
  QPushButton *importar = f.Botao(QStringLiteral("Importar"));
  ASSERT_NE(importar, nullptr);
  EXPECT_EQ(importar->toolTip(), QStringLiteral("Importa os filtros da aba \"Destaques\" de outros mercados"));
  // The button takes the focus by mouse only, so the Tab key passes from field to field without
  // stopping on it.
  EXPECT_EQ(importar->focusPolicy(), Qt::ClickFocus);
  EXPECT_TRUE(importar->isEnabled());
  SalvaImagemTela(&f, QStringLiteral("destaques-selecao"));

  // Browsing: the filter row, then the classification row.
  f.Botao(QStringLiteral("Sel"))->click();
  EXPECT_EQ(f.TextoCampo(kCampoFiltro), QString::fromUtf16(u"Preço mínimo"));
  EXPECT_EQ(f.TextoCampo(kCampoOperador), QStringLiteral("MAIOR QUE"));
  EXPECT_EQ(f.TextoCampo(kCampoValor), QStringLiteral("5,00"));
  EXPECT_FALSE(f.Campo(kCampoIndicador)->isEnabled());
  EXPECT_FALSE(f.Campo(kCampoNroDiasCotacoes)->isEnabled());
  EXPECT_EQ(f.sbarNavegacao->currentMessage(), QStringLiteral("1/2 registro(s) selecionado(s)"));
  SalvaImagemTela(&f, QStringLiteral("destaques-consulta-filtro"));
  f.Botao(QStringLiteral("prX"))->click();
  EXPECT_EQ(f.TextoCampo(kCampoIndicador), QStringLiteral("IFR%(N)"));
  EXPECT_TRUE(f.Campo(kCampoNroDiasCotacoes)->isEnabled());
  EXPECT_FALSE(f.Campo(kCampoOperador)->isEnabled());
  SalvaImagemTela(&f, QStringLiteral("destaques-consulta-classificacao"));

  // Insertion, typed as the user types: lower case in the combo boxes comes
  // out upper case; leaving the indicator lays the row out.
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.Botao(QStringLiteral("Inc"))->click();
  EXPECT_TRUE(f.Estado().idc_inclusao);
  EXPECT_EQ(f.focusWidget(), f.Campo(kCampoFiltro));
  edit(f, kCampoFiltro)->insert(QString::fromUtf16(u"Preço máximo"));
  // Return stands for moving on: it leaves the field and takes the focus to the next enabled one.
  QTest::keyClick(f.Campo(kCampoFiltro), Qt::Key_Return);
  EXPECT_EQ(f.focusWidget(), f.Campo(kCampoIndicador));
  QTest::keyClicks(combo(f, kCampoIndicador)->lineEdit(), QStringLiteral("fechamento"));
  EXPECT_EQ(f.TextoCampo(kCampoIndicador), QStringLiteral("FECHAMENTO"));
  QTest::keyClick(combo(f, kCampoIndicador)->lineEdit(), Qt::Key_Return);
  // Lets the queued events run first, since the focus is looked at only after the rules for
  // leaving the indicator have had their turn.
  QCoreApplication::processEvents();
  EXPECT_EQ(f.focusWidget(), f.Campo(kCampoOperador));
  EXPECT_FALSE(f.Campo(kCampoNroDiasCotacoes)->isEnabled());
  EXPECT_FALSE(f.Campo(kCampoDecrescente)->isEnabled());
  QTest::keyClicks(combo(f, kCampoOperador)->lineEdit(), QStringLiteral("menor que"));
  EXPECT_EQ(f.TextoCampo(kCampoOperador), QStringLiteral("MENOR QUE"));
  QTest::keyClick(combo(f, kCampoOperador)->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(f.focusWidget(), f.Campo(kCampoValor));
  QTest::keyClicks(f.Campo(kCampoValor), QStringLiteral("1.250,75"));
  // Another indicator, a ranking: what was typed for the filter goes, and
  // the focus lands on the window past the fields turned off.
  const auto trocaIndicador = [&](const QString &texto) {
    f.Campo(kCampoIndicador)->setFocus();
    QCoreApplication::processEvents();
    // Selects the old code so that the typed text replaces it instead of being added to it.
    combo(f, kCampoIndicador)->lineEdit()->selectAll();
    QTest::keyClicks(combo(f, kCampoIndicador)->lineEdit(), texto);
    QTest::keyClick(combo(f, kCampoIndicador)->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
  };
  trocaIndicador(QStringLiteral("ifr%(n)"));
  EXPECT_EQ(f.TextoCampo(kCampoIndicador), QStringLiteral("IFR%(N)"));
  EXPECT_EQ(f.focusWidget(), f.Campo(kCampoNroDiasCotacoes));
  EXPECT_TRUE(f.TextoCampo(kCampoOperador).isEmpty());
  EXPECT_TRUE(f.TextoCampo(kCampoValor).isEmpty());
  EXPECT_FALSE(f.Campo(kCampoOperador)->isEnabled());
  EXPECT_FALSE(f.Campo(kCampoValor)->isEnabled());
  EXPECT_TRUE(f.Campo(kCampoDecrescente)->isEnabled());
  trocaIndicador(QStringLiteral("fechamento"));
  // Back to a filter, with operator and value emptied by the detour through the ranking; that is
  // why both are typed again below.
  EXPECT_EQ(f.focusWidget(), f.Campo(kCampoOperador));
  QTest::keyClicks(combo(f, kCampoOperador)->lineEdit(), QStringLiteral("menor que"));
  QTest::keyClick(combo(f, kCampoOperador)->lineEdit(), Qt::Key_Return);
  QTest::keyClicks(f.Campo(kCampoValor), QStringLiteral("1.250,75"));
  auto *observacao = qobject_cast<QPlainTextEdit *>(f.Campo(kCampoObservacao));
  observacao->setFocus();
  observacao->insertPlainText(QString(160, u'x'));
  // 160 characters went in and 150 stay: the field cuts the text at its limit instead of refusing
  // it.
  EXPECT_EQ(observacao->toPlainText().size(), 150);
  // Entering an empty "Ativo?" chooses "SIM".
  f.Campo(kCampoAtivo)->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(f.TextoCampo(kCampoAtivo), QStringLiteral("SIM"));
  // Only draws the button as pressed for the picture. It does not click it, and it is released
  // before the real click that stores the row.
  f.Botao(QStringLiteral("Inc"))->setDown(true);
  SalvaImagemTela(&f, QStringLiteral("destaques-inclusao"));
  f.Botao(QStringLiteral("Inc"))->setDown(false);
  f.Botao(QStringLiteral("Inc"))->click();
  // The seeded filter on the same indicator uses >, so the < finds just the new row. The typed
  // 1.250,75 is stored as 1250.7500.
  EXPECT_EQ(consultaLocal(QStringLiteral("select IDT_TIPO, COD_OPERADOR, cast(VLR_CRITERIO as varchar(20)), IDC_ATIVO"
                                         " from CRITERIO_DESTAQUE where IDF_INDICADOR = 11 and COD_OPERADOR = '<'")),
            QStringLiteral("F|<|1250.7500|S"));
  EXPECT_EQ(f.sbarNavegacao->currentMessage(), QStringLiteral("1 registro(s) incluído(s)"));
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();

  // In insertion, a field that needs the indicator sends the focus to it.
  f.Campo(kCampoValor)->setFocus();
  QCoreApplication::processEvents();
  // The stored row left the form empty, so there is no indicator, and the value field sends the
  // focus back to it.
  EXPECT_EQ(f.focusWidget(), f.Campo(kCampoIndicador));
  // Nothing typed: Fechar closes; the administrator is asked about the
  // publication of the row inserted.
  m_dialogos->answer(false);
  // The insertion is still open but nothing is typed, so closing asks about no unsaved row; the
  // single question is the one about publishing, answered with no beforehand.
  f.btnFechar->click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Atualiza os registros do banco REMOTO?")});
}

}  // namespace
