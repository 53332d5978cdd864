#include "core/base/Global.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Tabelas.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

namespace {

// "Pesquisa1=int 10; Pesquisa2=texto 'A'": name, bound type and value.
QString descreveParametros()
{
  QStringList itens;
  for (const gt_parcon &p : g_par_condicao) {
    QString valor;
    switch (p.valor.typeId()) {
    case QMetaType::LongLong: valor = QStringLiteral("int ") + p.valor.toString(); break;
    case QMetaType::Double: valor = QStringLiteral("real ") + QString::number(p.valor.toDouble(), 'g', 17); break;
    case QMetaType::QString: valor = QStringLiteral("texto '") + p.valor.toString() + QLatin1Char('\''); break;
    case QMetaType::QDate: valor = QStringLiteral("data ") + p.valor.toDate().toString(Qt::ISODate); break;
    case QMetaType::QDateTime:
      valor = QStringLiteral("datahora ") + p.valor.toDateTime().toString(Qt::ISODate);
      break;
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
    g_des_condicao.clear();
    g_par_condicao.clear();
  }
  void TearDown() override { SetUp(); }
};

struct CasoCondicao {
  const char *campo;
  const char16_t *valor;
  const char *tipo;
  bool total;
  bool contem;
  const char *condicao;
  const char16_t *parametros;
};

TEST_F(Pesquisa, BuildsOneFieldsConditionWithBoundValues)
{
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
    MontaCondicaoPesquisa(QString::fromLatin1(c.campo), QString::fromUtf16(c.valor),
                          QString::fromLatin1(c.tipo), c.total, c.contem);
    const QString caso = QStringLiteral("%1 %2 [%3]")
                             .arg(QLatin1String(c.campo), QString::fromUtf16(c.valor), QLatin1String(c.tipo));
    EXPECT_EQ(g_des_condicao, QString::fromLatin1(c.condicao)) << caso.toStdString();
    EXPECT_EQ(descreveParametros(), QString::fromUtf16(c.parametros)) << caso.toStdString();
  }
}

TEST_F(Pesquisa, FurtherFieldsJoinWithAndAndNumberOnFromTheFirst)
{
  MontaCondicaoPesquisa(QStringLiteral("b.COD_ACAO"), QStringLiteral("petr"), QStringLiteral("C"), true, true);
  MontaCondicaoPesquisa(QStringLiteral("b.DES_ACAO"), QStringLiteral(""), QStringLiteral("C"), true, true);
  MontaCondicaoPesquisa(QStringLiteral("NRO_ITENS"), QStringLiteral("1:9"), QStringLiteral("N"), false, true);
  EXPECT_EQ(g_des_condicao, QStringLiteral("upper (b.COD_ACAO) like :Pesquisa1 and "
                                           "NRO_ITENS between :Pesquisa2 and :Pesquisa3"));
  EXPECT_EQ(descreveParametros(), QStringLiteral("Pesquisa1=texto '%PETR%'; Pesquisa2=int 1; Pesquisa3=int 9"));
}

TEST_F(Pesquisa, OperatorAndValueHelpers)
{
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
    QString texto = QStringLiteral("anterior");
    ObtemMsgRegistros(c.qtd, QString::fromLatin1(c.modo), texto);
    EXPECT_EQ(texto, QString::fromUtf16(c.texto)) << c.qtd << ' ' << c.modo;
  }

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
class PesquisaLocal : public DataModuleTest {
protected:
  void SetUp() override
  {
    DataModuleTest::SetUp();
    if (HasFatalFailure())
      return;
    restauraBancoLocal();
    conecta();
    TQuery &q = m_dtm->ibqeryAuxiliar2;
    for (const char *sql : {
             "insert into SETOR (IDF_SETOR, DES_SETOR) values (30, 'Energia Elétrica')",
             "insert into SETOR (IDF_SETOR, DES_SETOR) values (31, 'Bancos S.A.')",
             "insert into SETOR (IDF_SETOR, DES_SETOR) values (32, 'Bancos SA')",
             "insert into SETOR (IDF_SETOR, DES_SETOR) values (41, 'Seguros S.A.')",
         }) {
      q.SqlClear();
      q.SqlAdd(QString::fromUtf8(sql));
      q.ExecSQL();
    }
    m_dtm->ibtransAcoes.Commit();
    g_des_condicao.clear();
    g_par_condicao.clear();
  }
  QStringList seleciona()
  {
    TQuery &q = m_dtm->ibqeryAuxiliarC;
    q.SqlClear();
    q.SqlAdd(QStringLiteral("select DES_SETOR from SETOR"));
    q.SqlAdd(QStringLiteral(" where ") + g_des_condicao);
    q.SqlAdd(QStringLiteral(" order by DES_SETOR"));
    AtribuiCondicaoPesquisa(q);
    q.Open();
    QStringList linhas;
    for (; !q.Eof(); q.Next())
      linhas << q.FieldByName(QStringLiteral("DES_SETOR")).AsString();
    return linhas;
  }
};

TEST_F(PesquisaLocal, BoundConditionSelectsTheMatchingSectors)
{
  MontaCondicaoPesquisa(QStringLiteral("DES_SETOR"), QStringLiteral("s.a*"), QStringLiteral("C"), true, true);
  MontaCondicaoPesquisa(QStringLiteral("IDF_SETOR"), QStringLiteral("<=40"), QStringLiteral("N"), false, true);
  EXPECT_EQ(seleciona(), QStringList{QStringLiteral("Bancos S.A.")});

  g_des_condicao.clear();
  g_par_condicao.clear();
  MontaCondicaoPesquisa(QStringLiteral("DES_SETOR"), QStringLiteral("FUNDOS|Bancos SA"), QStringLiteral("C"),
                        true, true);
  EXPECT_EQ(seleciona(), (QStringList{QStringLiteral("Bancos SA"), QStringLiteral("FUNDOS")}));

  // A hostile operator run compares with "=".
  g_des_condicao.clear();
  g_par_condicao.clear();
  MontaCondicaoPesquisa(QStringLiteral("IDF_SETOR"), QStringLiteral("=<=>23"), QStringLiteral("N"), false, true);
  EXPECT_EQ(seleciona(), QStringList{QStringLiteral("FUNDOS")});
}

TEST_F(PesquisaLocal, ANumberFieldWithoutANumberFailsTheQuery)
{
  MontaCondicaoPesquisa(QStringLiteral("IDF_SETOR"), QStringLiteral("3x"), QStringLiteral("N"), false, true);
  try {
    seleciona();
    FAIL() << "the query ran";
  } catch (const EDatabaseError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("O valor \"3x\" não é um número válido."));
  }
}

}  // namespace
