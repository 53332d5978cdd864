/*
 * Checks how the text typed into a search field becomes an SQL condition whose values are bound as
 * parameters and never written into the statement. MontaCondicaoPesquisa adds to a navigation
 * state: the condition text goes to des_condicao and the values to par_condicao, and
 * AtribuiCondicaoPesquisa later hands those values to a query. The first tests compare text and
 * values alone, and the PesquisaLocal ones run the result against the databases. Others cover the
 * joining of conditions, the scope shared by screens and reports, and the record-count messages.
 * Tests that change the global profile or black list put the old value back at their end.
 */
#include "core/base/Global.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Tabelas.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

// "Pesquisa1=int 10; Pesquisa2=texto 'A'": name, bound type and value.
QString descreveParametros(const t_estado_navegacao &estado)
{
  QStringList itens;
  for (const gt_parcon &p : estado.par_condicao) {
    QString valor;
    // The type is spelled out because it is part of what is tested: the integer 10 and the text
    // '10' would otherwise look the same in the expected strings.
    switch (p.valor.typeId()) {
    case QMetaType::LongLong: valor = QStringLiteral("int ") + p.valor.toString(); break;
    // Seventeen significant digits tell any two doubles apart, so a value rounded on the way would
    // show up.
    case QMetaType::Double: valor = QStringLiteral("real ") + QString::number(p.valor.toDouble(), 'g', 17); break;
    case QMetaType::QString: valor = QStringLiteral("texto '") + p.valor.toString() + QLatin1Char('\''); break;
    case QMetaType::QDate: valor = QStringLiteral("data ") + p.valor.toDate().toString(Qt::ISODate); break;
    case QMetaType::QDateTime:
      valor = QStringLiteral("datahora ") + p.valor.toDateTime().toString(Qt::ISODate);
      break;
    // A type the tests do not expect is marked with a question mark, so it cannot match an
    // expected string by accident.
    default: valor = QStringLiteral("? ") + p.valor.toString(); break;
    }
    itens << p.nome + QLatin1Char('=') + valor;
  }
  return itens.join(QStringLiteral("; "));
}

class Pesquisa : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Conditions are appended to the state, so it has to be empty before each case. The table
    // loops call SetUp themselves for that reason.
    m_estado = {};
  }
  void TearDown() override { SetUp(); }

  t_estado_navegacao m_estado;
};

// One typed text and what it must turn into. In tipo, C is text, N a number, D a date and DT a
// date with time. M is text compared whole, without wildcards, and O is text in which operator
// characters belong to the value, so "<>a" is bound as it stands.
struct CasoCondicao {
  const char *campo;
  // UTF-16 text, because some typed values and expected parameters hold accented letters.
  const char16_t *valor;
  const char *tipo;
  // Decides how far a text is put in upper case: with true "ação" becomes AÇÃO, with false only
  // the unaccented letters change and it becomes AçãO.
  bool total;
  // With true a plain text of kind C is searched anywhere in the column, by like and a wildcard at
  // each end; with false it has to equal the column.
  bool contem;
  const char *condicao;
  const char16_t *parametros;
};

TEST_F(Pesquisa, BuildsOneFieldsConditionWithBoundValues)
{
  // A bar makes a list and a colon a range, and texts in either keep their letter case and are
  // compared without upper. An asterisk becomes a percent sign, so "a*c" gives %A%C%, and one at
  // the end merges with the closing wildcard. In numbers the dot groups thousands and the comma is
  // the decimal sign: "1.000,5" is bound as 1000.5. An impossible date such as 31/02/2024 is bound
  // as 01/01/1900, and one bad date in a list reduces the whole list to that single comparison.
  const CasoCondicao casos[] = {
      // No letter or digit: nothing.
      {"DES_SETOR", u"  .,-* ", "C", true, true, "", u""},
      {"COD_OPERADOR", u">=", "O", false, true, "", u""},
      // Text.
      {"DES_SETOR", u"abc*", "C", true, true, "upper (DES_SETOR) like :Pesquisa1", u"Pesquisa1=texto '%ABC%'"},
      {"DES_SETOR", u"a*c", "C", true, true, "upper (DES_SETOR) like :Pesquisa1", u"Pesquisa1=texto '%A%C%'"},
      {"b.COD_TIPO_ACAO", u" pn ", "C", true, false, "upper (b.COD_TIPO_ACAO) = :Pesquisa1", u"Pesquisa1=texto 'PN'"},
      {"DES_SETOR", u"<>abc", "C", true, true, "upper (DES_SETOR) <> :Pesquisa1", u"Pesquisa1=texto 'ABC'"},
      {"IDT_TIPO", u"a|B|c", "C", true, true, "IDT_TIPO in (:Pesquisa1, :Pesquisa2, :Pesquisa3)",
       u"Pesquisa1=texto 'a'; Pesquisa2=texto 'B'; Pesquisa3=texto 'c'"},
      {"DES_CRITERIO", u"a:m", "C", false, true, "DES_CRITERIO between :Pesquisa1 and :Pesquisa2",
       u"Pesquisa1=texto 'a'; Pesquisa2=texto 'm'"},
      {"DES_LINK_ACAO", u"ação", "C", false, true, "upper (DES_LINK_ACAO) like :Pesquisa1", u"Pesquisa1=texto '%AçãO%'"},
      {"DES_SETOR", u"ação", "C", true, true, "upper (DES_SETOR) like :Pesquisa1", u"Pesquisa1=texto '%AÇÃO%'"},
      {"DES_SETOR", u"s.a.", "C", true, true, "upper (DES_SETOR) like :Pesquisa1", u"Pesquisa1=texto '%S.A.%'"},
      {"COD_OPERADOR", u"<>a", "O", false, true, "upper (COD_OPERADOR) = :Pesquisa1", u"Pesquisa1=texto '<>a'"},
      {"cpf_usuario", u" 123 45", "M", true, true, "upper (cpf_usuario) = :Pesquisa1", u"Pesquisa1=texto ' 123 45'"},
      {"des_versao", u">1.0a", "M", true, true, "upper (des_versao) > :Pesquisa1", u"Pesquisa1=texto '1.0A'"},
      // Numbers.
      {"VLR_CRITERIO", u">=10", "N", false, true, "VLR_CRITERIO >= :Pesquisa1", u"Pesquisa1=int 10"},
      {"VLR_CRITERIO", u"1.000,5", "N", false, true, "VLR_CRITERIO = :Pesquisa1", u"Pesquisa1=real 1000.5"},
      {"NRO_ITENS", u"10:20", "N", false, true, "NRO_ITENS between :Pesquisa1 and :Pesquisa2",
       u"Pesquisa1=int 10; Pesquisa2=int 20"},
      {"NRO_ITENS", u"1| 2,5|x", "N", false, true, "NRO_ITENS in (:Pesquisa1, :Pesquisa2, :Pesquisa3)",
       u"Pesquisa1=int 1; Pesquisa2=real 2.5; Pesquisa3=texto 'x'"},
      {"NRO_ITENS", u"abc", "N", false, true, "NRO_ITENS = :Pesquisa1", u"Pesquisa1=texto 'abc'"},
      // Dates.
      {"dat_versao", u"31/02/2024", "D", true, true, "dat_versao = :Pesquisa1", u"Pesquisa1=data 1900-01-01"},
      {"dat_versao", u"<=29/02/2024", "D", true, true, "dat_versao <= :Pesquisa1", u"Pesquisa1=data 2024-02-29"},
      {"dat_alteracao", u"01/02/2024:29/02/2024", "D", true, true,
       "dat_alteracao between :Pesquisa1 and :Pesquisa2", u"Pesquisa1=data 2024-02-01; Pesquisa2=data 2024-02-29"},
      {"dat_alteracao", u"01/02/2024|05/02/2024", "D", true, true,
       "dat_alteracao in (:Pesquisa1, :Pesquisa2)", u"Pesquisa1=data 2024-02-01; Pesquisa2=data 2024-02-05"},
      {"dat_alteracao", u"01/02/2024|32/01/2024", "D", true, true, "dat_alteracao = :Pesquisa1",
       u"Pesquisa1=data 1900-01-01"},
      {"dat_hor_erro", u"05/03/2024 14:30:15", "DT", true, true, "dat_hor_erro = :Pesquisa1",
       u"Pesquisa1=datahora 2024-03-05T14:30:15"},
      {"dat_hor_erro", u">05/03/2024 25:00:00", "DT", true, true, "dat_hor_erro > :Pesquisa1",
       u"Pesquisa1=datahora 1900-01-01T00:00:00"},
      // Operators outside the six comparisons never reach the text.
      {"VLR_CRITERIO", u"=<=>5", "N", false, true, "VLR_CRITERIO = :Pesquisa1", u"Pesquisa1=int 5"},
      {"NRO_ITENS", u"<<1", "N", false, true, "NRO_ITENS = :Pesquisa1", u"Pesquisa1=int 1"},
      {"DES_SETOR", u"=>abc", "C", true, false, "upper (DES_SETOR) = :Pesquisa1", u"Pesquisa1=texto 'ABC'"},
      {"des_versao", u"><x", "M", true, true, "upper (des_versao) = :Pesquisa1", u"Pesquisa1=texto 'X'"},
      {"dat_versao", u"=>01/02/2024", "D", true, true, "dat_versao = :Pesquisa1", u"Pesquisa1=data 2024-02-01"},
      // A kind outside the table adds nothing.
      {"DES_SETOR", u"abc", "X", true, true, "", u""},
  };
  for (const CasoCondicao &c : casos) {
    SetUp();
    MontaCondicaoPesquisa(m_estado, QString::fromLatin1(c.campo), QString::fromUtf16(c.valor),
                          QString::fromLatin1(c.tipo), c.total, c.contem);
    const QString caso = QStringLiteral("%1 %2 [%3]")
                             .arg(QLatin1String(c.campo), QString::fromUtf16(c.valor), QLatin1String(c.tipo));
    EXPECT_EQ(m_estado.des_condicao, QString::fromLatin1(c.condicao)) << caso.toStdString();
    EXPECT_EQ(descreveParametros(m_estado), QString::fromUtf16(c.parametros)) << caso.toStdString();
  }
}

// The database describes a text value by the column it is compared with
// and refuses a longer one, so no value longer than the column is bound: a
// longer text is cut to it (by characters, not UTF-16 units), and a pattern
// searched anywhere gives up the wildcards it has no room for.
TEST_F(Pesquisa, ATextValueNeverExceedsItsColumn)
{
  // With room for five characters, "abc" keeps both wildcards (%ABC%), "abcd" gives up the leading
  // one (ABCD%) and "abcde" gives up both. Each value of a list or range is cut on its own. The
  // two letters outside the basic plane take two UTF-16 units each, so a limit of 2 keeps A and
  // one whole letter, three units in all.
  const struct {
    const char16_t *valor;
    const char *tipo;
    bool contem;
    // The column's length in characters; 0 sets no limit, as the last case shows.
    int tamanho;
    const char *condicao;
    const char16_t *parametros;
  } casos[] = {
      {u"abc", "C", true, 5, "upper (C) like :Pesquisa1", u"Pesquisa1=texto '%ABC%'"},
      {u"abcd", "C", true, 5, "upper (C) like :Pesquisa1", u"Pesquisa1=texto 'ABCD%'"},
      {u"abcde", "C", true, 5, "upper (C) like :Pesquisa1", u"Pesquisa1=texto 'ABCDE'"},
      {u"abcdefgh", "C", true, 5, "upper (C) like :Pesquisa1", u"Pesquisa1=texto 'ABCDE'"},
      {u"s", "C", true, 1, "upper (C) like :Pesquisa1", u"Pesquisa1=texto 'S'"},
      {u"abcdefgh", "C", false, 5, "upper (C) = :Pesquisa1", u"Pesquisa1=texto 'ABCDE'"},
      {u">abcdefgh", "C", true, 5, "upper (C) > :Pesquisa1", u"Pesquisa1=texto 'ABCDE'"},
      {u"abcdefgh|xy", "C", true, 5, "C in (:Pesquisa1, :Pesquisa2)", u"Pesquisa1=texto 'abcde'; Pesquisa2=texto 'xy'"},
      {u"a:abcdefgh", "C", true, 5, "C between :Pesquisa1 and :Pesquisa2", u"Pesquisa1=texto 'a'; Pesquisa2=texto 'abcde'"},
      {u"1234567", "M", true, 5, "upper (C) = :Pesquisa1", u"Pesquisa1=texto '12345'"},
      {u"abcdefg", "O", true, 5, "upper (C) = :Pesquisa1", u"Pesquisa1=texto 'abcde'"},
      {u"a\U0001D538\U0001D539", "C", false, 2, "upper (C) = :Pesquisa1", u"Pesquisa1=texto 'A\U0001D538'"},
      {u"abcdefgh", "C", true, 0, "upper (C) like :Pesquisa1", u"Pesquisa1=texto '%ABCDEFGH%'"},
  };
  for (const auto &c : casos) {
    SetUp();
    MontaCondicaoPesquisa(m_estado, QStringLiteral("C"), QString::fromUtf16(c.valor), QString::fromLatin1(c.tipo), true,
                          c.contem, c.tamanho);
    const std::string caso = QString::fromUtf16(c.valor).toStdString() + " /" + std::to_string(c.tamanho);
    EXPECT_EQ(m_estado.des_condicao, QString::fromLatin1(c.condicao)) << caso;
    EXPECT_EQ(descreveParametros(m_estado), QString::fromUtf16(c.parametros)) << caso;
  }
}

TEST_F(Pesquisa, FurtherFieldsJoinWithAndAndNumberOnFromTheFirst)
{
  MontaCondicaoPesquisa(m_estado, QStringLiteral("b.COD_ACAO"), QStringLiteral("petr"), QStringLiteral("C"), true,
                        true);
  // An empty field adds neither text nor a parameter, so the next one continues with Pesquisa2 and
  // no stray "and" appears.
  MontaCondicaoPesquisa(m_estado, QStringLiteral("b.DES_ACAO"), QStringLiteral(""), QStringLiteral("C"), true, true);
  MontaCondicaoPesquisa(m_estado, QStringLiteral("NRO_ITENS"), QStringLiteral("1:9"), QStringLiteral("N"), false, true);
  EXPECT_EQ(m_estado.des_condicao, QStringLiteral("upper (b.COD_ACAO) like :Pesquisa1 and "
                                           "NRO_ITENS between :Pesquisa2 and :Pesquisa3"));
  EXPECT_EQ(descreveParametros(m_estado), QStringLiteral("Pesquisa1=texto '%PETR%'; Pesquisa2=int 1; Pesquisa3=int 9"));
}

// No filter, no black list or no market adds nothing to a statement.
TEST(PesquisaCondicoes, EmptyConditionsAreLeftOutOfTheJoin)
{
  // Entries are trimmed, and one with only blanks counts as empty. When nothing is left the result
  // is "1 = 1", so a caller can put it after "where" without testing for that.
  const struct {
    QStringList condicoes;
    const char *juntas;
  } casos[] = {
      {{}, "1 = 1"},
      {{QString(), QStringLiteral("  ")}, "1 = 1"},
      {{QStringLiteral(" b.COD_TIPO_MERCADO = '010'"), QString(), QStringLiteral("a.IFR > :VlrCriterio1 ")},
       "b.COD_TIPO_MERCADO = '010' and a.IFR > :VlrCriterio1"},
  };
  for (const auto &c : casos)
    EXPECT_EQ(JuntaCondicoes(c.condicoes), QString::fromLatin1(c.juntas));
}

// The quotes joined to their stocks, written the way the engine's cache of
// preparations keys them: the same text from every caller; the black list
// only while the black-listed stocks stay out.
TEST(PesquisaCondicoes, JoinsQuotesToStocksWithTheirConditions)
{
  // Only the gathered text is compared: the test neither opens nor executes the query.
  TConexao conexao(QStringLiteral("ibdtbTexto"), QStringLiteral("QIBASE"));
  TQuery q(conexao, QStringLiteral("ibqeryTexto"));
  // The profile is global and shared with the other tests, so its flag is kept here and put back
  // at the end.
  const QString idcAntes = g_parame.idc_acao_lista_negra;
  const struct {
    const char *idcListaNegra, *outras, *sql;
  } casos[] = {
      {"N", "",
       "select a.COD_ACAO\n  from COTACAO a, ACAO b\n where a.COD_ACAO = b.COD_ACAO\n   and a.DAT_ACAO = :DatAcao\n"
       "   and b.COD_TIPO_MERCADO = '010'\n   and b.COD_ACAO not in (select 1)"},
      {"n", "SETOR c",
       "select a.COD_ACAO\n  from COTACAO a, ACAO b, SETOR c\n where a.COD_ACAO = b.COD_ACAO\n"
       "   and a.DAT_ACAO = :DatAcao\n   and b.COD_TIPO_MERCADO = '010'\n   and b.COD_ACAO not in (select 1)"},
      {"S", "",
       "select a.COD_ACAO\n  from COTACAO a, ACAO b\n where a.COD_ACAO = b.COD_ACAO\n   and a.DAT_ACAO = :DatAcao\n"
       "   and b.COD_TIPO_MERCADO = '010'"},
  };
  for (const auto &c : casos) {
    g_parame.idc_acao_lista_negra = QString::fromLatin1(c.idcListaNegra);
    // The same query object serves each case, so its text has to be started anew before the rest
    // is appended.
    escreve(q, {"select a.COD_ACAO"});
    // The empty filter leaves no trace in the statement, and the blanks around the market
    // condition are trimmed. Flag S makes the black-list condition drop out as well, which is why
    // it is passed in each case.
    AcrescentaCotacoesAcoes(q,
                            QStringList{QStringLiteral("a.DAT_ACAO = :DatAcao"),
                                        QStringLiteral(" b.COD_TIPO_MERCADO = '010' ")}
                                + CondicoesFiltro(QString(), QStringLiteral("b.COD_ACAO not in (select 1)")),
                            QString::fromLatin1(c.outras));
    // Line breaks and indentation are compared too, since a different layout would be a different
    // key.
    EXPECT_EQ(q.SqlText(), QString::fromLatin1(c.sql)) << c.idcListaNegra << ' ' << c.outras;
  }
  g_parame.idc_acao_lista_negra = idcAntes;
}

// Every screen and report narrows its quotes by the same three conditions:
// the market, the filter when there is one, and the session's black list
// while the profile leaves those stocks out, its flag read in either case.
TEST(PesquisaCondicoes, TheScopeIsTheMarketTheFilterAndTheBlackList)
{
  const QString idcAntes = g_parame.idc_acao_lista_negra;
  const QString listaAntes = g_sql_lista_negra;
  // The leading blank is kept on purpose in the expected lists: CondicoesEscopo hands its
  // conditions on unchanged, and the trimming happens when they are joined.
  g_sql_lista_negra = QStringLiteral(" a.COD_ACAO not in (select 1)");
  const QString mercado = QStringLiteral(" b.COD_TIPO_MERCADO in ('010')");
  // A missing filter stays in the list as an empty entry, which the join leaves out later. An
  // empty flag hides nothing, just as S does.
  const struct {
    const char *idcListaNegra, *filtro;
    bool oculta;
    QStringList condicoes;
  } casos[] = {
      {"N", "b.COD_TIPO_ACAO = :Filtro1", true,
       {mercado, QStringLiteral("b.COD_TIPO_ACAO = :Filtro1"), QStringLiteral(" a.COD_ACAO not in (select 1)")}},
      {"n", "", true, {mercado, QString(), QStringLiteral(" a.COD_ACAO not in (select 1)")}},
      {"S", "b.COD_TIPO_ACAO = :Filtro1", false, {mercado, QStringLiteral("b.COD_TIPO_ACAO = :Filtro1")}},
      {"", "", false, {mercado, QString()}},
  };
  for (const auto &c : casos) {
    g_parame.idc_acao_lista_negra = QString::fromLatin1(c.idcListaNegra);
    EXPECT_EQ(OcultaListaNegra(), c.oculta) << c.idcListaNegra;
    EXPECT_EQ(CondicoesEscopo(mercado, QString::fromLatin1(c.filtro)), c.condicoes) << c.idcListaNegra;
  }
  // Both globals go back together, or later tests would see this test's black list.
  g_parame.idc_acao_lista_negra = idcAntes;
  g_sql_lista_negra = listaAntes;
}

TEST_F(Pesquisa, OperatorAndValueHelpers)
{
  // The operator is the whole run of operator characters at the start, even a meaningless one such
  // as "=<=>"; the reduction to "=" is seen only in the built condition. A text that starts with
  // anything else gets "=". The value loses operator characters and dots wherever they stand:
  // "a>b" gives ab and "1.0.5" gives 105.
  struct {
    const char *valor, *operador, *semOperador;
  } casos[] = {
      {">=10", ">=", "10"}, {"abc", "=", "abc"}, {"<>x.y", "<>", "xy"},
      {"=<=>5", "=<=>", "5"}, {"1.0.5", "=", "105"}, {"a>b", "=", "ab"},
  };
  for (const auto &c : casos) {
    EXPECT_EQ(ObtemOperador(QString::fromLatin1(c.valor)), QString::fromLatin1(c.operador)) << c.valor;
    EXPECT_EQ(ObtemValorSemOperador(QString::fromLatin1(c.valor)), QString::fromLatin1(c.semOperador)) << c.valor;
  }
  // The text comes back untouched, blanks included, when it holds an unaccented letter or a digit,
  // and empty otherwise; an accented letter alone is not enough.
  EXPECT_EQ(VerAlfanumerico(QStringLiteral(" a ")), QStringLiteral(" a "));
  EXPECT_EQ(VerAlfanumerico(QStringLiteral("7")), QStringLiteral("7"));
  EXPECT_EQ(VerAlfanumerico(QStringLiteral("*.-")), QString());
  EXPECT_EQ(VerAlfanumerico(QStringLiteral("é")), QString());
}

TEST(PesquisaMensagens, StatusTexts)
{
  struct {
    int32_t qtd;
    const char *modo;
    const char16_t *texto;
  } registros[] = {
      {1234, "S", u"1.234 registro(s) selecionado(s)"},
      {1234567, "S", u"1.234.567 registro(s) selecionado(s)"},
      {1, "S", u"1 registro(s) selecionado(s)"},
      {0, "S", u"Nenhum registro encontrado"},
      {-3, "S", u"Nenhum registro encontrado"},
      {3, "I", u"3 registro(s) incluído(s)"},
      {0, "I", u"Nenhum registro incluído"},
      {5, "X", u""},
  };
  for (const auto &c : registros) {
    // Starting from a leftover text shows that an unknown mode clears the result and does not
    // leave the old message standing.
    QString texto = QStringLiteral("anterior");
    ObtemMsgRegistros(c.qtd, QString::fromLatin1(c.modo), texto);
    EXPECT_EQ(texto, QString::fromUtf16(c.texto)) << c.qtd << ' ' << c.modo;
  }

  // The total alone decides on the "none" text: position 1 of 0 gives it too.
  struct {
    int32_t posicao, total;
    const char *modo;
    const char16_t *texto;
  } posicoes[] = {
      {1, 1234, "S", u"1/1.234 registro(s) selecionado(s)"},
      {1500, 2000, "S", u"1.500/2.000 registro(s) selecionado(s)"},
      {2, 5, "I", u"2/5 registro(s) incluído(s)"},
      {1, 0, "S", u"Nenhum registro encontrado"},
      {0, 0, "I", u"Nenhum registro incluído"},
  };
  for (const auto &c : posicoes) {
    QString texto;
    ObtemMsgPosicaoRegistros(c.posicao, c.total, QString::fromLatin1(c.modo), texto);
    EXPECT_EQ(texto, QString::fromUtf16(c.texto)) << c.posicao << '/' << c.total << ' ' << c.modo;
  }
}

// The built condition selects rows once its values are bound.
class PesquisaLocal : public LocalDataModuleTest {
protected:
  // The tests also count on a sector FUNDOS, numbered 23, being in the database already.
  void preparaTeste() override
  {
    TQuery &q = m_dtm->ibqeryAuxiliar2();
    // The names differ by little on purpose: "Bancos S.A." and "Bancos SA" show that dots count in
    // a search, and number 41 lies just past the limit of 40 used below.
    for (const char *sql : {
             "insert into SETOR (IDF_SETOR, DES_SETOR) values (30, 'Energia Elétrica')",
             "insert into SETOR (IDF_SETOR, DES_SETOR) values (31, 'Bancos S.A.')",
             "insert into SETOR (IDF_SETOR, DES_SETOR) values (32, 'Bancos SA')",
             "insert into SETOR (IDF_SETOR, DES_SETOR) values (41, 'Seguros S.A.')",
         }) {
      q.SqlClear();
      // The statements hold an accented letter, so the bytes are read as UTF-8 and not as Latin-1.
      q.SqlAdd(QString::fromUtf8(sql));
      q.ExecSQL();
    }
    // Ends the transaction of the inserts, so the rows are there for later queries whichever
    // transaction they read in.
    m_dtm->ibtransAcoes().Commit();
    m_estado = {};
  }
  // Runs the state's condition and returns the matching names in order. The state must hold a
  // condition, because "where" is written without a check.
  QStringList seleciona()
  {
    TQuery &q = m_dtm->ibqeryAuxiliarC();
    escreve(q, {"select DES_SETOR from SETOR"});
    q.SqlAdd(QStringLiteral(" where ") + m_estado.des_condicao);
    acrescenta(q, {" order by DES_SETOR"});
    // The values are bound after the text is complete, since the parameters are found by the names
    // written in it.
    AtribuiCondicaoPesquisa(q, m_estado);
    q.Open();
    QStringList linhas;
    for (; !q.Eof(); q.Next())
      linhas << q.FieldByName(QStringLiteral("DES_SETOR")).AsString();
    return linhas;
  }
  t_estado_navegacao m_estado;
};

TEST_F(PesquisaLocal, BoundConditionSelectsTheMatchingSectors)
{
  // The pattern becomes %S.A%, which fits "Bancos S.A." and "Seguros S.A."; the second field then
  // removes the latter, numbered 41. Both parameters have to reach the right place for a single
  // row to remain.
  MontaCondicaoPesquisa(m_estado, QStringLiteral("DES_SETOR"), QStringLiteral("s.a*"), QStringLiteral("C"), true, true);
  MontaCondicaoPesquisa(m_estado, QStringLiteral("IDF_SETOR"), QStringLiteral("<=40"), QStringLiteral("N"), false,
                        true);
  EXPECT_EQ(seleciona(), QStringList{QStringLiteral("Bancos S.A.")});

  // Without the reset the next condition would be joined to the old one with "and".
  m_estado = {};
  // A list is compared exactly as typed, so "Bancos SA" does not bring in "Bancos S.A.", and the
  // rows come back by name and not in the typed order.
  MontaCondicaoPesquisa(m_estado, QStringLiteral("DES_SETOR"), QStringLiteral("FUNDOS|Bancos SA"), QStringLiteral("C"),
                        true, true);
  EXPECT_EQ(seleciona(), (QStringList{QStringLiteral("Bancos SA"), QStringLiteral("FUNDOS")}));

  // A hostile operator run compares with "=".
  m_estado = {};
  MontaCondicaoPesquisa(m_estado, QStringLiteral("IDF_SETOR"), QStringLiteral("=<=>23"), QStringLiteral("N"), false,
                        true);
  EXPECT_EQ(seleciona(), QStringList{QStringLiteral("FUNDOS")});
}

// Texts longer than the column never fail the statement: a sector name of
// 60 characters (the column's length) and a code of 12 are found by what the
// column can hold of the typed text, anything else finds nothing; so is a
// flag of one letter searched anywhere in its column. The
// central database, which would take the longer value, finds the same.
TEST_F(PesquisaLocal, ATextLongerThanItsColumnSearchesWhatTheColumnHolds)
{
  const QString setor = QStringLiteral("SETOR DE NOME LONGO ") + QString(40, u'X');
  // The cases below rest on this name filling its column exactly: 20 characters of words and 40 of
  // X.
  ASSERT_EQ(setor.size(), 60);
  executaLocal({QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (50, '%1')").arg(setor),
                QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO) values ('ABCD3', 'ABCD ON')"),
                QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO) values ('ABCDEFGHIJ12', 'ABCD ON')"),
                QStringLiteral("insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, DES_CART_RECOM, IDC_ATIVA) "
                               "values (1, 'A', 'S')"),
                QStringLiteral("insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, DES_CART_RECOM, IDC_ATIVA) "
                               "values (2, 'B', 'N')")});
  // The central table outlives a single test, so codes left by an earlier one are removed before
  // the same two are inserted.
  executaCentral(QStringLiteral("delete from acao_lista_negra"));
  for (const char *codigo : {"ABCD3", "ABCDEFGHIJ12"})
    executaCentral(QStringLiteral("insert into acao_lista_negra (cpf_usuario, cod_acao) values ('12345678909', '%1')")
                       .arg(QLatin1String(codigo)));
  const struct {
    const char *tabela, *coluna;
    int tamanho;
    QString valor;
    bool contem;
    QString encontrados;
  } casos[] = {
      {"SETOR", "DES_SETOR", 60, setor.left(59), true, setor},
      {"SETOR", "DES_SETOR", 60, setor, true, setor},
      {"SETOR", "DES_SETOR", 60, setor + QStringLiteral("YZ"), true, setor},
      {"SETOR", "DES_SETOR", 60, setor + QStringLiteral("YZ"), false, setor},
      {"SETOR", "DES_SETOR", 60, QString(100, u'B'), true, QString()},
      {"SETOR", "DES_SETOR", 60, QStringLiteral(">") + QString(100, u'R'), false,
       setor + QStringLiteral(" Seguros S.A.")},
      {"ACAO", "COD_ACAO", 12, QStringLiteral("ABCDEFGHIJ1"), true, QStringLiteral("ABCDEFGHIJ12")},
      {"ACAO", "COD_ACAO", 12, QStringLiteral("ABCDEFGHIJ12"), true, QStringLiteral("ABCDEFGHIJ12")},
      {"ACAO", "COD_ACAO", 12, QStringLiteral("ABCDEFGHIJ123"), true, QStringLiteral("ABCDEFGHIJ12")},
      {"ACAO", "COD_ACAO", 12, QStringLiteral("ABCD3ABCD3ABCD3"), true, QString()},
      {"ACAO", "COD_ACAO", 12, QStringLiteral("ABCD3ABCD3ABCD3|ABCD3"), true, QStringLiteral("ABCD3")},
      // A one-letter flag searched anywhere: the letter itself.
      {"CARTEIRA_RECOMENDADA", "IDC_ATIVA", 1, QStringLiteral("s"), true, QStringLiteral("S")},
  };
  for (const auto &c : casos) {
    for (const bool central : {false, true}) {
      // Only the stock codes have a counterpart in the central database, so the other tables run
      // once, locally.
      if (central && qstrcmp(c.tabela, "ACAO") != 0)
        continue;
      SCOPED_TRACE(c.valor.toStdString() + (central ? " (central)" : ""));
      m_estado = {};
      const QString coluna = central ? QStringLiteral("cod_acao") : QString::fromLatin1(c.coluna);
      MontaCondicaoPesquisa(m_estado, coluna, c.valor, QStringLiteral("C"), true, c.contem, c.tamanho);
      TQuery &q = central ? m_dtm->fdqeryAuxiliarRC() : m_dtm->ibqeryAuxiliarC();
      q.SqlClear();
      q.SqlAdd(QStringLiteral("select %1 from %2").arg(coluna, central ? QStringLiteral("acao_lista_negra")
                                                                        : QString::fromLatin1(c.tabela)));
      q.SqlAdd(QStringLiteral(" where ") + m_estado.des_condicao);
      // Sorting by the one selected column fixes the order in which the rows are joined for the
      // comparison.
      acrescenta(q, {" order by 1"});
      AtribuiCondicaoPesquisa(q, m_estado);
      QStringList linhas;
      // A refused statement is noted as a failure and the loop goes on to the other cases. Noting
      // it matters most where no row is expected: the empty result of an error would otherwise
      // pass as "nothing found".
      try {
        q.Open();
        for (; !q.Eof(); q.Next())
          linhas << q.Fields(0).AsString();
        q.Close();
      } catch (const Exception &e) {
        ADD_FAILURE() << e.Message().toStdString();
      }
      EXPECT_EQ(linhas.join(u' '), c.encontrados);
    }
  }
}

// A text that is no number is still accepted when the condition is built and is bound as text. The
// error comes only when the query is prepared to run, and it quotes what the user typed.
TEST_F(PesquisaLocal, ANumberFieldWithoutANumberFailsTheQuery)
{
  MontaCondicaoPesquisa(m_estado, QStringLiteral("IDF_SETOR"), QStringLiteral("3x"), QStringLiteral("N"), false, true);
  try {
    seleciona();
    // Reached only if no exception came. One of another type is not caught here, and the test
    // fails through it as well.
    FAIL() << "the query ran";
  } catch (const EDatabaseError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("O valor \"3x\" não é um número válido."));
  }
}

}  // namespace
