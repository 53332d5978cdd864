#include "core/data/ClienteFirebird.h"
#include "core/data/ComandosSql.h"
#include "core/data/Tabelas.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

#include <QDate>

#include <type_traits>

using ComandosSql::escreve;

namespace {

class ClienteFirebird : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    m_dtm->ibdtbAcoes().Open();
  }

  // What the Qt connection reads, in a transaction of its own started now.
  QString lidoPeloQt(const QString &sql)
  {
    m_dtm->ibtransAcoes().Rollback();
    const QString r = consultaLocal(sql);
    m_dtm->ibtransAcoes().Rollback();
    return r;
  }

  static QString sqlInsere()
  {
    return QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_FECHAMENTO, QTD_NEGOCIOS,"
                          " QTD_TITULOS, VLR_VOLUME) values (?, ?, ?, ?, ?, ?, ?)");
  }
};

// Values go in the engine's own forms and come back unchanged, both through
// the Qt driver and through the cursor: every digit of an 18-digit numeric
// (more than a double keeps), dates at both ends of the calendar, accented
// texts, nulls, and mantissas with fewer decimals than the column.
TEST_F(ClienteFirebird, BoundValuesKeepEveryDigit)
{
  struct Caso {
    const char *codigo;
    QDate data;
    int64_t abertura;
    int casasAbertura;
    bool fechamentoNulo;
    int64_t titulos;
    int64_t volumeCentavos;
    const char *lidoPeloQt;  // COD_ACAO|DAT_ACAO|VLR_ABERTURA|VLR_FECHAMENTO|QTD_TITULOS|VLR_VOLUME
    int64_t aberturaCom4;
  };
  const Caso casos[] = {
      {"PETR4", {2016, 2, 29}, 1019, 2, false, 123, 1234567890123456789LL, "PETR4|2016-02-29|10.1900|1.5000|123|12345678901234567.89", 101900},
      {"VALE3", {1900, 1, 1}, 999999999999999999LL, 4, true, 0, 1, "VALE3|1900-01-01|99999999999999.9999||0|0.01", 999999999999999999LL},
      {"ÇÃO11", {2099, 12, 31}, -5, 0, false, -9, 0, "ÇÃO11|2099-12-31|-5.0000|1.5000|-9|0.00", -50000},
  };
  {
    TAnexoFb anexo(m_dtm->ibdtbAcoes());
    TTransacaoFb t(anexo);
    TComandoFb c(t, sqlInsere());
    ASSERT_EQ(c.QtdParametros(), 7);
    for (const Caso &k : casos) {
      c.Texto(0, QString::fromUtf8(k.codigo));
      c.Data(1, FromQDate(k.data));
      c.Escalado(2, k.abertura, k.casasAbertura);
      if (k.fechamentoNulo)
        c.Nulo(3);
      else
        c.Escalado(3, 15, 1);
      c.Inteiro(4, 7);
      c.Inteiro(5, k.titulos);
      c.Escalado(6, k.volumeCentavos, 2);
      c.Executa();
    }
    t.Confirma();
  }
  QStringList esperado;
  for (const Caso &k : casos)
    esperado << QString::fromUtf8(k.lidoPeloQt);
  esperado.sort();
  // As the engine's own text, so that no conversion of the Qt driver's
  // stands between the stored value and the comparison.
  QStringList lido =
      lidoPeloQt(QStringLiteral("select COD_ACAO, cast(DAT_ACAO as varchar(10)), cast(VLR_ABERTURA as varchar(30)),"
                                " cast(VLR_FECHAMENTO as varchar(30)), QTD_TITULOS, cast(VLR_VOLUME as varchar(30))"
                                " from COTACAO"))
          .split(QLatin1Char(';'));
  lido.sort();
  EXPECT_EQ(lido, esperado);

  TAnexoFb anexo(m_dtm->ibdtbAcoes());
  TTransacaoFb t(anexo);
  TComandoFb c(t, QStringLiteral("select COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_FECHAMENTO, VLR_VOLUME from COTACAO"
                                 " where COD_ACAO = ?"));
  for (const Caso &k : casos) {
    SCOPED_TRACE(k.codigo);
    c.Texto(0, QString::fromUtf8(k.codigo));
    c.Abre();
    ASSERT_TRUE(c.Proxima());
    EXPECT_EQ(c.CampoTexto(0), QString::fromUtf8(k.codigo));
    EXPECT_EQ(c.CampoData(1), FromQDate(k.data));
    EXPECT_EQ(c.CampoEscalado(2, 4), k.aberturaCom4);
    EXPECT_EQ(c.CampoMoeda(2).raw(), k.aberturaCom4);
    EXPECT_EQ(c.CampoNulo(3), k.fechamentoNulo);
    EXPECT_EQ(c.CampoEscalado(4, 2), k.volumeCentavos);
    EXPECT_FALSE(c.Proxima());
  }
}

// A value is never cut or rounded on its way: a text longer than its column
// and a field read with fewer decimals than it holds are refused.
TEST_F(ClienteFirebird, RefusesWhatWouldLoseData)
{
  TAnexoFb anexo(m_dtm->ibdtbAcoes());
  TTransacaoFb t(anexo);
  TComandoFb c(t, QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA) values (?, ?, ?)"));
  c.Texto(0, QStringLiteral("ABCDEFGHIJKLM"));
  c.Data(1, FromQDate({2020, 1, 2}));
  c.Escalado(2, 1, 0);
  EXPECT_THROW(c.Executa(), EDatabaseError);

  c.Texto(0, QStringLiteral("ABCD3"));
  c.Escalado(2, 101950, 4);
  c.Executa();
  TComandoFb l(t, QStringLiteral("select VLR_ABERTURA from COTACAO"));
  l.Abre();
  ASSERT_TRUE(l.Proxima());
  EXPECT_EQ(l.CampoEscalado(0, 3), 10195);
  EXPECT_THROW(l.CampoEscalado(0, 2), EDatabaseError);
}

// A block of rows is one statement: a refused row takes none of the block
// with it into the table, the message names the engine's reason, and the
// transaction goes on; the transaction's end decides what stays, and a
// scope left without Confirma stores nothing.
TEST_F(ClienteFirebird, BlocksAndTransactionsAreAllOrNothing)
{
  const QString sql = SqlBlocoInsercao(QStringLiteral("COTACAO"),
                                       {{QStringLiteral("COD_ACAO"), QStringLiteral("varchar(12) character set UTF8")},
                                        {QStringLiteral("DAT_ACAO"), QStringLiteral("date")}},
                                       3);
  const auto linhas = [](TComandoFb &c, std::initializer_list<const char *> codigos) {
    int i = 0;
    for (const char *codigo : codigos) {
      c.Texto(2 * i, QString::fromLatin1(codigo));
      c.Data(2 * i + 1, FromQDate({2021, 3, 4}));
      ++i;
    }
  };
  {
    TAnexoFb anexo(m_dtm->ibdtbAcoes());
    TTransacaoFb t(anexo);
    TComandoFb bloco(t, sql);
    ASSERT_EQ(bloco.QtdParametros(), 6);
    linhas(bloco, {"AAAA3", "BBBB3", "CCCC3"});
    bloco.Executa();
    linhas(bloco, {"DDDD3", "AAAA3", "EEEE3"});
    try {
      bloco.Executa();
      ADD_FAILURE() << "a repeated key went in";
    } catch (const EDatabaseError &e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("PK_COTACAO"))) << e.Message().toStdString();
    }
    linhas(bloco, {"FFFF3", "GGGG3", "HHHH3"});
    bloco.Executa();
    t.Confirma();
  }
  EXPECT_EQ(lidoPeloQt(QStringLiteral("select COD_ACAO from COTACAO order by 1")),
            QStringLiteral("AAAA3;BBBB3;CCCC3;FFFF3;GGGG3;HHHH3"));
  {
    TAnexoFb anexo(m_dtm->ibdtbAcoes());
    TTransacaoFb t(anexo);
    TComandoFb bloco(t, sql);
    linhas(bloco, {"IIII3", "JJJJ3", "KKKK3"});
    bloco.Executa();
  }
  {
    TAnexoFb anexo(m_dtm->ibdtbAcoes());
    TTransacaoFb t(anexo);
    TComandoFb bloco(t, sql);
    linhas(bloco, {"LLLL3", "MMMM3", "NNNN3"});
    bloco.Executa();
    t.Desfaz();
    EXPECT_FALSE(t.Ativa());
  }
  EXPECT_EQ(lidoPeloQt(QStringLiteral("select count(*) from COTACAO")), QStringLiteral("6"));
}

// The caches of what was read from the quotes see a pending write of this
// layer as the Qt path's own, and drop what they hold at its end.
TEST_F(ClienteFirebird, WritesToQuotesMoveTheirGeneration)
{
  TAnexoFb anexo(m_dtm->ibdtbAcoes());
  const quint64 antes = TAlteracoesCotacoes::GeracaoCotacoes();
  const quint64 comandos = ContagemComandos::Executados();
  {
    TTransacaoFb t(anexo);
    TComandoFb c(t, QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_MERCADO) values (?, 'X', '010')"));
    c.Texto(0, QStringLiteral("AAAA3"));
    c.Executa();
    EXPECT_TRUE(TAlteracoesCotacoes::CotacoesPendentes());
    const quint64 pendente = TAlteracoesCotacoes::GeracaoCotacoes();
    EXPECT_GT(pendente, antes);
    t.Confirma();
    EXPECT_FALSE(TAlteracoesCotacoes::CotacoesPendentes());
    EXPECT_GT(TAlteracoesCotacoes::GeracaoCotacoes(), pendente);
  }
  EXPECT_EQ(ContagemComandos::Executados(), comandos + 1);
}

// An attachment of its own, with its cache size, reads what the Qt
// connection committed.
TEST_F(ClienteFirebird, OwnAttachmentReadsTheDatabase)
{
  executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_MERCADO) values ('ZZZZ3', 'X', '010')")});
  TAnexoFb anexo(m_dtm->ibdtbAcoes().Parametros().DatabaseName, 2048);
  TTransacaoFb t(anexo);
  TComandoFb c(t, QStringLiteral("select COD_ACAO from ACAO where COD_ACAO = 'ZZZZ3'"));
  c.Abre();
  ASSERT_TRUE(c.Proxima());
  EXPECT_EQ(c.CampoTexto(0), QStringLiteral("ZZZZ3"));
}

// The read through the object interface gives field for field what the
// cursor gives (texts in the buffer, scaled numbers with every digit,
// dates, nulls), binds its dates as the cursor does, sees only what is
// committed, counts as one statement and leaves no attachment behind once
// its last row is read.
TEST_F(ClienteFirebird, OwnReadGivesTheCursorsFieldsAndOnlyWhatIsCommitted)
{
  executaLocal({QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_FECHAMENTO, VLR_VOLUME)"
                               " values ('PETR4', '2016-02-29', 99999999999999.9999, null, 12345678901234567.89)"),
                QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_FECHAMENTO, VLR_VOLUME)"
                               " values ('ÇÃO11', '2016-03-01', -0.0001, 10.19, 0)"),
                QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA) values ('VALE3', '1900-01-01', 1)"),
                QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA) values ('VALE3', '2099-12-31', 2)")});
  // Uncommitted on the Qt connection: never seen by a read of its own.
  m_dtm->ibtransAcoes().StartTransaction();
  TQuery &q = m_dtm->ibqeryAuxiliar2();
  escreve(q, {"insert into COTACAO (COD_ACAO, DAT_ACAO) values ('NOVA3', '2016-03-01')"});
  q.ExecSQL();

  const QString sql = QStringLiteral("select COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_FECHAMENTO, VLR_VOLUME from COTACAO"
                                     " where DAT_ACAO between ? and ? order by COD_ACAO, DAT_ACAO");
  const TDateTime de = FromQDate({1900, 1, 1}), ate = FromQDate({2016, 3, 1});
  auto atraves = [&](auto &c) {
    QStringList linhas;
    while (c.Proxima()) {
      QByteArray codigo;
      if constexpr (std::is_same_v<std::decay_t<decltype(c)>, TLeituraFb>)
        codigo = c.CampoVista(0).toByteArray();
      else
        codigo = c.CampoBytes(0);
      linhas << QStringLiteral("%1|%2|%3|%4|%5|%6")
                    .arg(QString::fromUtf8(codigo))
                    .arg(c.CampoData(1))
                    .arg(c.CampoEscalado(2, 4))
                    .arg(c.CampoNulo(3) ? QStringLiteral("nulo") : QString::number(c.CampoMoeda(3).raw()))
                    .arg(c.CampoEscalado(4, 2))
                    .arg(c.QtdCampos());
    }
    return linhas;
  };
  TAnexoFb anexo(m_dtm->ibdtbAcoes());
  TTransacaoFb t(anexo);
  TComandoFb cursor(t, sql);
  cursor.Data(0, de);
  cursor.Data(1, ate);
  cursor.Abre();
  const QStringList esperado = atraves(cursor);
  t.Confirma();
  ASSERT_EQ(esperado.size(), 3);
  EXPECT_TRUE(esperado[0].startsWith(QStringLiteral("PETR4|42429|999999999999999999|nulo|1234567890123456789|5")))
      << esperado[0].toStdString();
  EXPECT_TRUE(esperado[1].startsWith(QStringLiteral("VALE3|2|10000|nulo|0|5"))) << esperado[1].toStdString();
  EXPECT_TRUE(esperado[2].startsWith(QStringLiteral("ÇÃO11|42430|-1|101900|0|"))) << esperado[2].toStdString();

  auto anexos = [&] {
    TAnexoFb a(m_dtm->ibdtbAcoes());
    TTransacaoFb tt(a);
    TComandoFb c(tt, QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0"));
    c.Abre();
    c.Proxima();
    return c.CampoInteiro(0);
  };
  const int64_t antes = anexos();
  const quint64 comandos = ContagemComandos::Executados();
  TLeituraFb leitura(m_dtm->ibdtbAcoes(), sql);
  leitura.Data(0, de);
  leitura.Data(1, ate);
  leitura.Abre();
  EXPECT_EQ(anexos(), antes + 1);
  EXPECT_EQ(atraves(leitura), esperado);
  EXPECT_FALSE(leitura.Proxima());
  EXPECT_THROW(leitura.Abre(), EDatabaseError);  // one read an object
  EXPECT_EQ(ContagemComandos::Executados(), comandos + 2);  // the read and the count
  // Its attachment is kept for the next read, which attaches no other and
  // sees what was committed since; the connection's end lets it go.
  EXPECT_EQ(anexos(), antes + 1);
  m_dtm->ibtransAcoes().Rollback();
  executaLocal({QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA) values ('ZZZZ3', '2016-03-01', 3)")});
  {
    TLeituraFb outra(m_dtm->ibdtbAcoes(), sql);
    outra.Data(0, de);
    outra.Data(1, ate);
    outra.Abre();
    EXPECT_EQ(anexos(), antes + 1);
    EXPECT_EQ(atraves(outra).size(), esperado.size() + 1);
  }
  EXPECT_EQ(anexos(), antes + 1);
  m_dtm->ibdtbAcoes().Close();
  m_dtm->ibdtbAcoes().Open();
  EXPECT_EQ(anexos(), antes);
}

// What the read cannot do is said before anything is read, in words.
TEST_F(ClienteFirebird, OwnReadRefusesWhatItCannotDo)
{
  const QString sql = QStringLiteral("select COD_ACAO, DAT_ACAO from COTACAO where DAT_ACAO between ? and ?");
  {
    TLeituraFb l(m_dtm->ibdtbAcoes(), sql);
    l.Data(0, FromQDate({2020, 1, 2}));
    try {
      l.Abre();
      ADD_FAILURE() << "opened with a parameter unbound";
    } catch (const EDatabaseError &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Parâmetro 1 sem valor."));
    }
    EXPECT_THROW(l.Data(2, 0), EDatabaseError);
    EXPECT_THROW(l.CampoVista(2), EDatabaseError);
  }
  try {
    TLeituraFb l(m_dtm->ibdtbAcoes(), QStringLiteral("select NAO_EXISTE from COTACAO"));
    ADD_FAILURE() << "prepared a statement the engine refuses";
  } catch (const EDatabaseError &e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("NAO_EXISTE"))) << e.Message().toStdString();
  }
  TLeituraFb l(m_dtm->ibdtbAcoes(), QStringLiteral("select COD_ACAO, VLR_ABERTURA from COTACAO"));
  EXPECT_EQ(l.QtdCampos(), 2);
  l.Abre();
  EXPECT_FALSE(l.Proxima());
}

}  // namespace
