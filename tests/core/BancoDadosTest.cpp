#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/LeValor.h"
#include "core/data/Tabelas.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

// Which statements count as a change to the quotes or the stocks: the
// tables whose names merely contain ACAO or COTACAO never do.
TEST(BancoDados, OnlyWritesToTheQuotesOrTheStocksChangeThem)
{
  struct Caso {
    const char *sql;
    bool altera;
  } casos[] = {
      {"insert into COTACAO (COD_ACAO, DAT_ACAO) values (?, ?)", true},
      {"update cotacao set VLR_FECHAMENTO = ? where COD_ACAO = ?", true},
      {"delete from COTACAO where COD_ACAO = ?", true},
      {"update ACAO set COD_TIPO_MERCADO = ? where COD_ACAO = ?", true},
      {"\n  insert into \"ACAO\" (COD_ACAO) values (?)", true},
      {"execute block as begin delete from COTACAO where DAT_ACAO < current_date; end", true},
      {"insert into T_ACAO_INDICADOR (COD_ACAO) values (?)", false},
      {"delete from ACAO_DESTAQUE where COD_ACAO = ?", false},
      {"update ACAO_USUARIO set IDF_PERFIL = ? where COD_ACAO = ?", false},
      {"insert into CORRIGE_COTACAO (COD_ACAO) values (?)", false},
      {"delete from T_REL_COTACAO", false},
      {"select a.COD_ACAO from COTACAO a, ACAO b where a.COD_ACAO = b.COD_ACAO", false},
      {"  SELECT count(*) from ACAO", false},
      {"with x as (select COD_ACAO from COTACAO) select * from x", false},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(TAlteracoesCotacoes::AlteraCotacoes(QString::fromLatin1(c.sql)), c.altera) << c.sql;
}

// Which statements change the schema (and so drop every preparation of
// their connection first): a change script's statement may open with a
// note, and a word that merely starts like one is none.
TEST(BancoDados, WhichStatementsChangeTheSchema)
{
  struct Caso {
    const char *sql;
    bool altera;
  } casos[] = {
      {"drop table T_NOVA", true},
      {"  RECREATE TABLE T_NOVA (A integer)", true},
      {"create or alter view V as select 1 from RDB$DATABASE", true},
      {"-- ajuste do setor\r\nALTER TABLE ACAO ADD X integer", true},
      {"/* it's */ /* twice */ create index IX on ACAO (DES_ACAO)", true},
      {"comment on table ACAO is 'x'", true},
      {"dropped_flag", false},
      {"select * from ACAO where DES_ACAO = 'drop table'", false},
      {"update ACAO set DES_ACAO = 'alter'", false},
      {"execute block as begin end", false},
      {"set generator GEN_SETOR_ID to 1", false},
      {"-- drop table ACAO", false},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(TComando::AlteraEsquema(QString::fromLatin1(c.sql)), c.altera) << c.sql;
}

class BancoDadosLocal : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_MERCADO) values ('AAAA3', 'A', '010')"),
                  QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_MERCADO) values ('BBBB3', 'B', '010')"),
                  QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_MERCADO) values ('CCCC3', 'C', '010')")});
  }
  int executa(const QString &sql)
  {
    TQuery &q = m_dtm->ibqeryAuxiliar2();
    q.SqlClear();
    q.SqlAdd(sql);
    return q.ExecSQL();
  }
};

// Statements that change no rows (a generator, index statistics, a block)
// run without the driver's "numRowsAffected: Unknown statement type"
// warnings; a change still reports its rows.
QStringList g_avisos;
void guardaAviso(QtMsgType, const QMessageLogContext &, const QString &texto) { g_avisos << texto; }

TEST_F(BancoDadosLocal, StatementsThatChangeNoRowsRunWithoutDriverWarnings)
{
  g_avisos.clear();
  const QtMessageHandler anterior = qInstallMessageHandler(guardaAviso);
  int semLinhas = 0;
  for (const char *sql : {"set generator GEN_SETOR_ID to 40", "set statistics index PK_ACAO",
                          "execute block as begin end", "alter sequence GEN_SETOR_ID restart with 41"})
    semLinhas = executa(QString::fromLatin1(sql));
  const int linhas = executa(QStringLiteral("update ACAO set DES_ACAO = 'X' where COD_ACAO <> 'AAAA3'"));
  qInstallMessageHandler(anterior);
  EXPECT_EQ(g_avisos, QStringList());
  EXPECT_EQ(semLinhas, -1);
  EXPECT_EQ(linhas, 2);

  struct Caso {
    const char *sql;
    bool conta;
  } casos[] = {
      {"insert into ACAO (COD_ACAO) values (?)", true},      {"\n  UPDATE ACAO set DES_ACAO = ?", true},
      {"delete from ACAO", true},                            {"merge into ACAO a using ...", true},
      {"update or insert into ACAO (COD_ACAO) values (?)", true},
      {"set generator GEN_SETOR_ID to 1", false},           {"execute block as begin end", false},
      {"select count(*) from ACAO", false},                  {"COMMIT RETAIN", false},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(TComando::ContaLinhasAfetadas(QString::fromLatin1(c.sql)), c.conta) << c.sql;
}

// The generation moves with every write to the quotes and every transaction
// end after one; a write stays pending, and nothing read may be kept, until
// its transaction ends.
TEST_F(BancoDadosLocal, TheQuotesGenerationFollowsWritesCommitsAndRollbacks)
{
  TTransacao &t = m_dtm->ibtransAcoes();
  t.Commit();
  quint64 g = TAlteracoesCotacoes::GeracaoCotacoes();
  auto mudou = [&g] {
    const quint64 agora = TAlteracoesCotacoes::GeracaoCotacoes();
    const bool m = agora != g;
    g = agora;
    return m;
  };

  executa(QStringLiteral("insert into T_ACAO_INDICADOR (COD_ACAO) values ('AAAA3')"));
  executa(QStringLiteral("select count(*) from COTACAO"));
  EXPECT_FALSE(mudou());
  t.Commit();
  EXPECT_FALSE(mudou()) << "a commit with no change to the quotes";

  executa(QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('AAAA3', '2024-03-13', 1)"));
  EXPECT_TRUE(mudou());
  EXPECT_TRUE(TAlteracoesCotacoes::CotacoesPendentes());
  t.CommitRetaining();
  EXPECT_TRUE(mudou());
  EXPECT_FALSE(TAlteracoesCotacoes::CotacoesPendentes());

  executa(QStringLiteral("update ACAO set DES_ACAO = 'X' where COD_ACAO = 'AAAA3'"));
  EXPECT_TRUE(mudou());
  t.Rollback();
  EXPECT_TRUE(mudou());
  EXPECT_FALSE(TAlteracoesCotacoes::CotacoesPendentes());

  m_dtm->ibdtbAcoes().Close();
  EXPECT_TRUE(mudou()) << "a closed connection may come back on another file";
  m_dtm->ibdtbAcoes().Open();
  EXPECT_TRUE(mudou());
}

// A one-way query reads every row once; what needs to go back or count the
// rows refuses clearly.
TEST_F(BancoDadosLocal, AOneWayQueryReadsForwardAndRefusesToGoBack)
{
  TQuery q(m_dtm->ibdtbAcoes(), QStringLiteral("ibqeryTeste"));
  acrescenta(q, {"select COD_ACAO from ACAO order by COD_ACAO"});
  {
    TLeituraUnidirecional umaVez(q);
    q.Open();
    q.First();  // already there
    QStringList lidas;
    for (; !q.Eof(); q.Next())
      lidas << q.Fields(0).AsString();
    EXPECT_EQ(lidas.join(QLatin1Char(',')), QStringLiteral("AAAA3,BBBB3,CCCC3"));
    EXPECT_THROW(q.First(), EDatabaseError);
    EXPECT_THROW(q.Last(), EDatabaseError);
    EXPECT_THROW(q.MoveTo(1), EDatabaseError);
    EXPECT_THROW(q.RecordCount(), EDatabaseError);
  }

  q.Open();
  EXPECT_EQ(q.RecordCount(), 3);
  q.Last();
  EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("CCCC3"));
  q.First();
  EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("AAAA3"));
}

// The engine computes each row as it is fetched: a row it cannot compute is a
// failed query, raised like a failed execution, whichever way the result is
// read; the rows before it are never taken for the whole result.
TEST_F(BancoDadosLocal, ARowThatFailsToFetchRaisesLikeAFailedExecution)
{
  // Five rows in order; the third divides by zero.
  const QString cincoLinhas = QStringLiteral(
      "with recursive R (N) as (select 1 from RDB$DATABASE union all select N + 1 from R where N < 5) ");
  struct Caso {
    QString sql;
    QStringList antes;  // the rows read before the failing one
    const char *motivo;  // in the engine's message
  } casos[] = {
      {QStringLiteral("select 1/0 from RDB$DATABASE"), {}, "divide by zero"},
      {QStringLiteral("select cast('x' as integer) from RDB$DATABASE"), {}, "conversion error"},
      {cincoLinhas + QStringLiteral("select 6/(N - 3) from R"), {QStringLiteral("-3"), QStringLiteral("-6")},
       "divide by zero"},
  };
  enum class Leitura { Proxima, ProximaUnidirecional, Ultima, Contagem };
  TQuery q(m_dtm->ibdtbAcoes(), QStringLiteral("ibqeryTeste"));
  for (const Caso &c : casos) {
    for (Leitura leitura : {Leitura::Proxima, Leitura::ProximaUnidirecional, Leitura::Ultima, Leitura::Contagem}) {
      SCOPED_TRACE(testing::Message() << c.sql.toStdString() << " / leitura " << int(leitura));
      std::optional<TLeituraUnidirecional> umaVez;
      if (leitura == Leitura::ProximaUnidirecional)
        umaVez.emplace(q);
      q.SqlClear();
      q.SqlAdd(c.sql);
      QStringList lidas;
      QString mensagem;
      try {
        q.Open();
        if (leitura == Leitura::Ultima)
          q.Last();
        else if (leitura == Leitura::Contagem)
          q.RecordCount();
        else
          for (; !q.Eof(); q.Next())
            lidas << q.Fields(0).AsString();
        ADD_FAILURE() << "read without an error: " << lidas.join(QLatin1Char(',')).toStdString();
      } catch (const EDatabaseError &e) {
        mensagem = e.Message();
      }
      EXPECT_TRUE(mensagem.contains(QLatin1String(c.motivo), Qt::CaseInsensitive)) << mensagem.toStdString();
      if (leitura == Leitura::Proxima || leitura == Leitura::ProximaUnidirecional) {
        EXPECT_EQ(lidas, c.antes);
      }
      if (leitura != Leitura::Contagem) {
        EXPECT_FALSE(q.Active());
        EXPECT_TRUE(q.Eof());
      }
    }
  }

  // The same prepared statement reads in full once its rows compute again,
  // and the count probes raise as well.
  q.SqlClear();
  q.SqlAdd(cincoLinhas + QStringLiteral("select 6/(N - cast(:Divisor as integer)) from R"));
  q.ParamByName(QStringLiteral("Divisor")).AsInteger(3);
  EXPECT_THROW({ q.Open(); q.RecordCount(); }, EDatabaseError);
  q.ParamByName(QStringLiteral("Divisor")).AsInteger(0);
  q.Open();
  EXPECT_EQ(q.RecordCount(), 5);
  escreve(q, {"select count(*) / 0 from ACAO"});
  EXPECT_THROW(Conta(q), EDatabaseError);
}

// Decimals read back exactly as stored, the whole range of NUMERIC(18,4)
// included: near its top a value read through binary floating point comes
// back wrong, or outside the currency type, and the reading raises.
TEST_F(BancoDadosLocal, DecimalsReadBackExactly)
{
  const char *valores[] = {"922337203685477.5807", "-922337203685477.5807", "12345678901234.5678",
                           "0.0001",               "-0.56",                 "1000000"};
  // Written as literals, which the engine converts exactly.
  QStringList insercoes;
  for (int i = 0; i < int(std::size(valores)); ++i)
    insercoes << QStringLiteral("insert into T_ACAO_INDICADOR (NRO_DIAS_INDICES, VLR_VOLUME) values (%1, %2)")
                     .arg(i)
                     .arg(QLatin1String(valores[i]));
  executaLocal(insercoes);
  for (bool unidirecional : {false, true}) {
    SCOPED_TRACE(unidirecional ? "one-way" : "scrollable");
    TQuery leitura(m_dtm->ibdtbAcoes(), QStringLiteral("ibqeryTeste"));
    std::optional<TLeituraUnidirecional> umaVez;
    if (unidirecional)
      umaVez.emplace(leitura);
    leitura.SqlAdd(QStringLiteral("select NRO_DIAS_INDICES, VLR_VOLUME, VLR_VOLUME / 1 from T_ACAO_INDICADOR"
                                  " order by NRO_DIAS_INDICES"));
    leitura.Open();
    int lidas = 0;
    for (; !leitura.Eof(); leitura.Next(), ++lidas) {
      ASSERT_EQ(leitura.Fields(0).AsInteger(), lidas);
      const Currency esperado = *Currency::parse(QString::fromLatin1(valores[lidas]));
      SCOPED_TRACE(valores[lidas]);
      EXPECT_EQ(leitura.Fields(1).AsCurrency(), esperado);
      EXPECT_EQ(leitura.Fields(2).AsCurrency(), esperado) << "an expression's value too";
    }
    EXPECT_EQ(lidas, int(std::size(valores)));
  }
}

// A commit the engine refuses (here a unique index over repeated values,
// built only at the commit) raises and takes the transaction back: none is
// left open on the connection, holding its pending change and its locks.
TEST_F(BancoDadosLocal, ARefusedCommitRollsTheTransactionBack)
{
  executaLocal({QStringLiteral("create table T_REPETIDOS (C integer)")});
  executaLocal({QStringLiteral("insert into T_REPETIDOS values (1)"), QStringLiteral("insert into T_REPETIDOS values (1)")});
  const QString abertas = QStringLiteral(
      "select count(*) from MON$TRANSACTIONS where MON$ATTACHMENT_ID = CURRENT_CONNECTION");
  TTransacao &t = m_dtm->ibtransAcoes();
  for (bool retendo : {false, true}) {
    SCOPED_TRACE(retendo ? "CommitRetaining" : "Commit");
    executa(QStringLiteral("create unique index IX_REPETIDOS on T_REPETIDOS (C)"));
    EXPECT_THROW(retendo ? t.CommitRetaining() : t.Commit(), EDatabaseError);
    EXPECT_FALSE(t.InTransaction());
    // The reading's own transaction is the only one.
    EXPECT_EQ(consultaLocal(abertas), QStringLiteral("1"));
    EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'IX_REPETIDOS'")),
              QStringLiteral("0"));
  }
  // Nothing holds the table any more.
  executaLocal({QStringLiteral("drop table T_REPETIDOS")});
}

// The count probes read the one value the statement gives and leave the
// query closed: no row and a null both count as none.
TEST_F(BancoDadosLocal, CountProbesReadTheSingleCountAndClose)
{
  struct Caso {
    const char *sql;
    const char *codigo;  // bound to :CodAcao when given
    qint64 conta;
  } casos[] = {
      {"select count(*) as QTD from ACAO where COD_ACAO = :CodAcao", "ZZZZ3", 0},
      {"select count(*) as QTD from ACAO where COD_ACAO = :CodAcao", "BBBB3", 1},
      {"select count(*) as QTD from ACAO where COD_ACAO >= :CodAcao", "AAAA3", 3},
      {"select count(*) from ACAO group by COD_TIPO_MERCADO having count(*) > 5", nullptr, 0},
      {"select max(IDF_SETOR) from ACAO", nullptr, 0},
  };
  TQuery &q = m_dtm->ibqeryAuxiliar();
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.sql);
    for (bool existe : {false, true}) {
      q.SqlClear();
      q.SqlAdd(QString::fromLatin1(c.sql));
      if (c.codigo)
        q.ParamByName(QStringLiteral("CodAcao")).AsString(QString::fromLatin1(c.codigo));
      const quint64 antes = ContagemComandos::Executados();
      if (existe)
        EXPECT_EQ(Existe(q), c.conta > 0);
      else
        EXPECT_EQ(Conta(q), c.conta);
      EXPECT_EQ(ContagemComandos::Executados() - antes, 1u);
      EXPECT_FALSE(q.Active());
    }
  }
}

// A one-value lookup reads the first row's first column, gives its default
// without a row, and leaves the query closed also when the statement fails.
TEST_F(BancoDadosLocal, OneValueLookupsReadTheFirstColumnOrTheDefault)
{
  struct Caso {
    const char *codigo;
    const char *lido;  // null: the default
  } casos[] = {{"BBBB3", "B"}, {"ZZZZ3", nullptr}, {"AAAA3", "A"}};
  TQuery &q = m_dtm->ibqeryAuxiliar();
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.codigo);
    const QString lido = LeValor(
        q, {QStringLiteral("select DES_ACAO, COD_ACAO"), QStringLiteral("  from ACAO"),
            QStringLiteral(" where COD_ACAO = :CodAcao")},
        [&] { q.ParamByName(QStringLiteral("CodAcao")).AsString(QString::fromLatin1(c.codigo)); },
        [](const TCampo &f) { return f.AsString().trimmed(); }, QStringLiteral("SEM"));
    EXPECT_EQ(lido, c.lido ? QString::fromLatin1(c.lido) : QStringLiteral("SEM"));
    EXPECT_FALSE(q.Active());
  }
  EXPECT_EQ(LeValor(q, {QStringLiteral("select count(*) from ACAO")}, {},
                    [](const TCampo &f) { return static_cast<int>(f.AsInteger()); }),
            3);
  EXPECT_THROW(LeValor(q, {QStringLiteral("select NAO_EXISTE from ACAO")}, {},
                       [](const TCampo &f) { return f.AsString(); }),
               EDatabaseError);
  EXPECT_FALSE(q.Active());
}

// A statement written again with the same text runs on its earlier
// preparation, with the values bound now, inside one transaction, also when
// the query ran another text in between; a commit prepares it anew, and a
// failed preparation leaves nothing behind to run.
TEST_F(BancoDadosLocal, TheSameTextWrittenAgainIsPreparedOnce)
{
  TQuery &q = m_dtm->ibqeryAuxiliar();
  auto descricao = [&q](const char *codigo) {
    escreve(q, {"select DES_ACAO",
                "  from ACAO where COD_ACAO = :CodAcao"});
    q.ParamByName(QStringLiteral("CodAcao")).AsString(QString::fromLatin1(codigo));
    q.Open();
    const QString des = q.Eof() ? QStringLiteral("-") : q.FieldByName(QStringLiteral("DES_ACAO")).AsString();
    q.Close();
    return des;
  };
  auto conta = [&q](const QString &sql) {
    q.SqlClear();
    q.SqlAdd(sql);
    return Conta(q);
  };
  m_dtm->ibtransAcoes().StartTransaction();
  quint64 antes = ContagemComandos::Preparados();
  EXPECT_EQ(descricao("AAAA3") + descricao("BBBB3") + descricao("ZZZZ3") + descricao("CCCC3"), QStringLiteral("AB-C"));
  EXPECT_EQ(ContagemComandos::Preparados() - antes, 1u);

  // Two texts alternated row after row: each prepared once.
  antes = ContagemComandos::Preparados();
  QString lidos;
  for (const char *codigo : {"AAAA3", "BBBB3", "CCCC3"})
    lidos += descricao(codigo) + QString::number(conta(QStringLiteral("select count(*) from ACAO")));
  EXPECT_EQ(lidos, QStringLiteral("A3B3C3"));
  EXPECT_EQ(ContagemComandos::Preparados() - antes, 1u);

  // A preparation that fails runs nothing; the kept ones still serve.
  escreve(q, {"select NO_SUCH_COLUMN from ACAO"});
  EXPECT_THROW(q.Open(), EDatabaseError);
  EXPECT_THROW(q.Open(), EDatabaseError);
  EXPECT_EQ(descricao("CCCC3"), QStringLiteral("C"));

  // A change of the rows is seen by a kept statement.
  executa(QStringLiteral("delete from ACAO where COD_ACAO = 'BBBB3'"));
  EXPECT_EQ(descricao("BBBB3") + QString::number(conta(QStringLiteral("select count(*) from ACAO"))), QStringLiteral("-2"));

  m_dtm->ibtransAcoes().Rollback();
  antes = ContagemComandos::Preparados();
  EXPECT_EQ(descricao("BBBB3"), QStringLiteral("B"));
  EXPECT_EQ(ContagemComandos::Preparados() - antes, 1u);
}

// A statement prepared in a transaction that has ended, or before a change
// of the schema, never pins a table: statements alternated on one query and
// readings on others, then a drop of what they read, on the same connection,
// after a commit and within the readings' own transaction, however the drop
// is written.
TEST_F(BancoDadosLocal, AKeptStatementNeverBlocksADropAfterCommit)
{
  TTransacao &t = m_dtm->ibtransAcoes();
  TQuery &q = m_dtm->ibqeryAuxiliar();
  TQuery &outra = m_dtm->ibqeryAuxiliarC();
  auto le = [](TQuery &query, const QString &sql) {
    query.SqlClear();
    query.SqlAdd(sql);
    return Conta(query);
  };
  auto existe = [this](const char *tabela) {
    return consultaLocal(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '%1'")
                             .arg(QLatin1String(tabela)));
  };
  const struct {
    const char *caso;
    bool commitAntes;  // the readings' transaction ends before the drop
    bool literal;      // the drop run as written, as a change script runs it
    const char *drop;
  } casos[] = {
      {"drop after a commit", true, false, "drop table T_LIDA"},
      {"drop in the readings' transaction", false, false, "drop table T_LIDA"},
      {"script's drop after a commit", true, true, "drop table T_LIDA"},
      {"script's recreate in the readings' transaction", false, true, "recreate table T_LIDA (B varchar(5))"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    executaLocal({QStringLiteral("recreate table T_LIDA (A integer)")});
    executaLocal({QStringLiteral("insert into T_LIDA values (1)")});
    t.StartTransaction();
    qint64 lidas = 0;
    for (int i = 0; i < 3; ++i) {
      lidas += le(q, QStringLiteral("select count(*) from T_LIDA"));
      executa(QStringLiteral("insert into T_LIDA values (2)"));
      lidas += le(q, QStringLiteral("select count(*) from ACAO"));
      lidas += le(q, QStringLiteral("select max(A) from T_LIDA"));
    }
    lidas += le(outra, QStringLiteral("select min(A) from T_LIDA where A > 0"));
    EXPECT_EQ(lidas, 1 + 3 + 2 + 2 + 3 + 2 + 3 + 3 + 2 + 1);
    if (c.commitAntes)
      t.Commit();
    TQuery &d = m_dtm->ibqeryAuxiliar2();
    d.SqlClear();
    d.SqlAdd(QString::fromLatin1(c.drop));
    EXPECT_NO_THROW({
      d.ExecSQL(c.literal ? TExecucao::Literal : TExecucao::Preparada);
      t.Commit();
    });
    EXPECT_EQ(existe("T_LIDA"), c.literal && !c.commitAntes ? QStringLiteral("1") : QStringLiteral("0"));
  }
  executaLocal({QStringLiteral("drop table T_LIDA")});
}

// A change of the schema committed with retention is seen by the statement
// written again: a "select *" prepared before the change, and one prepared
// after it in the same transaction, both give the new column once committed.
TEST_F(BancoDadosLocal, ASelectWrittenAgainAfterAnAlterTableAndCommitRetainingSeesTheNewColumn)
{
  executaLocal({QStringLiteral("recreate table T_COLUNAS (A integer)")});
  executaLocal({QStringLiteral("insert into T_COLUNAS values (1)")});
  TTransacao &t = m_dtm->ibtransAcoes();
  TQuery &q = m_dtm->ibqeryAuxiliar();
  auto colunas = [&q] {
    escreve(q, {"select * from T_COLUNAS"});
    q.Open();
    QStringList valores;
    for (int i = 0; i < q.FieldCount(); ++i)
      valores << q.Fields(i).AsString();
    q.Close();
    return valores.join(u'|');
  };
  t.StartTransaction();
  EXPECT_EQ(colunas(), QStringLiteral("1"));
  executa(QStringLiteral("alter table T_COLUNAS add B integer default 7 not null"));
  t.CommitRetaining();
  EXPECT_EQ(colunas(), QStringLiteral("1|7"));

  executa(QStringLiteral("alter table T_COLUNAS drop B"));
  colunas();  // prepared before the change is stored
  executa(QStringLiteral("alter table T_COLUNAS add C varchar(3) default 'c' not null"));
  colunas();
  t.CommitRetaining();
  EXPECT_EQ(colunas(), QStringLiteral("1|c"));
  t.Commit();
  executaLocal({QStringLiteral("drop table T_COLUNAS")});
}

// Every preparation is its connection's and lives no longer than the
// transaction it was made in: a commit, a rollback, a commit with retention
// and the connection's close each leave none that can serve. A reading kept
// open across a commit with retention reads on, and its text written again
// is prepared anew.
TEST_F(BancoDadosLocal, APreparationLivesNoLongerThanItsTransaction)
{
  TTransacao &t = m_dtm->ibtransAcoes();
  TConexao &c = t.Conexao();
  TQuery &q = m_dtm->ibqeryAuxiliar();
  TQuery &outra = m_dtm->ibqeryAuxiliarC();
  auto prepara = [&] {
    for (TQuery *query : {&q, &outra})
      for (const char *sql : {"select count(*) from ACAO", "select count(*) from ACAO where COD_ACAO > 'B'"}) {
        query->SqlClear();
        query->SqlAdd(QString::fromLatin1(sql));
        Conta(*query);
      }
    return c.Preparacoes().Tamanho();
  };
  const struct {
    const char *caso;
    void (*termina)(TTransacao &);
  } casos[] = {
      {"commit", [](TTransacao &tr) { tr.Commit(); }},
      {"rollback", [](TTransacao &tr) { tr.Rollback(); }},
      {"commit with retention", [](TTransacao &tr) { tr.CommitRetaining(); }},
      {"close of the connection", [](TTransacao &tr) { tr.Conexao().Close(); }},
  };
  for (const auto &caso : casos) {
    SCOPED_TRACE(caso.caso);
    t.StartTransaction();
    // The second query takes the first one's preparation of the first text,
    // handed back when that query moved on; the second text, which the first
    // query still holds, it prepares for itself.
    EXPECT_EQ(prepara(), 3u);
    caso.termina(t);
    EXPECT_EQ(c.Preparacoes().Tamanho(), 0u);
    if (t.InTransaction())
      t.Commit();
  }

  auto abreCodigos = [&q] {
    escreve(q, {"select COD_ACAO from ACAO order by COD_ACAO"});
    q.Open();
  };
  t.StartTransaction();
  abreCodigos();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("AAAA3"));
  t.CommitRetaining();
  EXPECT_EQ(c.Preparacoes().Tamanho(), 0u);
  ASSERT_TRUE(q.Active());
  q.Next();
  EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("BBBB3"));
  q.Close();
  const quint64 antes = ContagemComandos::Preparados();
  abreCodigos();
  EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("AAAA3"));
  q.Close();
  EXPECT_EQ(ContagemComandos::Preparados() - antes, 1u);
  t.Commit();
}

// A query that a routine makes for itself finds, for the transaction's
// length, what an earlier query of the same text prepared, its two texts
// alternated too; a query of the same text open beside another prepares its
// own, and each reads its own rows. After the commit the texts are prepared
// anew.
TEST_F(BancoDadosLocal, APreparationOfARoutinesOwnQueryLivesForItsTransaction)
{
  TTransacao &t = m_dtm->ibtransAcoes();
  TConexao &c = t.Conexao();
  const QString codigos = QStringLiteral("select COD_ACAO from ACAO where COD_ACAO >= :Inicio order by COD_ACAO");
  auto abreCodigos = [&codigos](TQuery &q, const char *inicio) {
    q.SqlClear();
    q.SqlAdd(codigos);
    q.ParamByName(QStringLiteral("Inicio")).AsString(QString::fromLatin1(inicio));
    q.Open();
  };
  auto rotina = [&](const char *inicio) {
    TQuery q(c, QStringLiteral("qryRotina"));
    abreCodigos(q, inicio);
    QString lidos = q.Eof() ? QStringLiteral("-") : q.Fields(0).AsString();
    escreve(q, {"select count(*) from ACAO"});
    return lidos + QString::number(Conta(q));
  };
  quint64 antes = ContagemComandos::Preparados();
  auto novas = [&antes] {
    const quint64 agora = ContagemComandos::Preparados();
    return agora - std::exchange(antes, agora);
  };

  t.StartTransaction();
  novas();
  EXPECT_EQ(rotina("A"), QStringLiteral("AAAA33"));
  EXPECT_EQ(novas(), 2u);
  const struct {
    const char *inicio;
    const char *lidos;
  } outras[] = {{"B", "BBBB33"}, {"C", "CCCC33"}, {"Z", "-3"}};
  for (const auto &outra : outras) {
    SCOPED_TRACE(outra.inicio);
    EXPECT_EQ(rotina(outra.inicio), QString::fromLatin1(outra.lidos));
    EXPECT_EQ(novas(), 0u);
  }
  EXPECT_EQ(c.Preparacoes().Tamanho(), 2u);

  {
    TQuery a(c, QStringLiteral("qryA"));
    TQuery b(c, QStringLiteral("qryB"));
    abreCodigos(a, "A");
    abreCodigos(b, "B");
    EXPECT_EQ(novas(), 1u);
    QStringList lidos;
    for (int i = 0; i < 2; ++i) {
      lidos << a.Fields(0).AsString() << b.Fields(0).AsString();
      a.Next();
      b.Next();
    }
    EXPECT_EQ(lidos.join(u'|'), QStringLiteral("AAAA3|BBBB3|BBBB3|CCCC3"));
    EXPECT_TRUE(b.Eof());
  }
  EXPECT_EQ(c.Preparacoes().Tamanho(), 3u);

  t.Commit();
  EXPECT_EQ(c.Preparacoes().Tamanho(), 0u);
  EXPECT_EQ(rotina("B"), QStringLiteral("BBBB33"));
  EXPECT_EQ(novas(), 2u);
  t.Commit();
}

// A rollback that keeps the transaction going takes its writes back and
// drops what was prepared in it, on both engines: the transaction runs on,
// no write to the quotes is left pending, and the texts written again are
// prepared anew. On the local engine a reading open across it reads on.
TEST_F(BancoDadosLocal, RollbackRetainingDropsThePreparations)
{
  const struct {
    const char *caso;
    TTransacao &t;
    TQuery &q;
    const char *escrita;
    const char *conta;
    bool cotacoes;  // the write is one to the quotes or the stocks
  } casos[] = {
      {"local", m_dtm->ibtransAcoes(), m_dtm->ibqeryAuxiliar(), "update ACAO set DES_ACAO = 'X' where COD_ACAO = 'AAAA3'",
       "select count(*) from ACAO where DES_ACAO = 'X'", true},
      {"central", m_dtm->fdtransRemoto(), m_dtm->fdqeryAuxiliarR(),
       "insert into feriado (dat_feriado, des_feriado, idc_fixo, idc_ativo) values ('2040-01-01', 'TESTE', 'S', 'S')",
       "select count(*) from feriado where year(dat_feriado) = 2040", false},
  };
  executaCentral(QStringLiteral("delete from feriado where year(dat_feriado) = 2040"));
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    const TConexao &conexao = c.t.Conexao();
    auto escreve = [&c](const char *sql) {
      c.q.SqlClear();
      c.q.SqlAdd(QString::fromLatin1(sql));
    };
    c.t.StartTransaction();
    escreve(c.escrita);
    c.q.ExecSQL();
    escreve(c.conta);
    EXPECT_EQ(Conta(c.q), 1);
    EXPECT_EQ(conexao.Preparacoes().Tamanho(), 2u);
    EXPECT_EQ(TAlteracoesCotacoes::CotacoesPendentes(), c.cotacoes);

    c.t.RollbackRetaining();
    EXPECT_TRUE(c.t.InTransaction());
    EXPECT_EQ(conexao.Preparacoes().Tamanho(), 0u);
    EXPECT_FALSE(TAlteracoesCotacoes::CotacoesPendentes());
    const quint64 antes = ContagemComandos::Preparados();
    escreve(c.conta);
    EXPECT_EQ(Conta(c.q), 0);
    EXPECT_EQ(ContagemComandos::Preparados() - antes, 1u);
    c.t.Commit();
  }

  TTransacao &t = m_dtm->ibtransAcoes();
  TQuery &q = m_dtm->ibqeryAuxiliar();
  t.StartTransaction();
  escreve(q, {"select COD_ACAO from ACAO order by COD_ACAO"});
  q.Open();
  t.RollbackRetaining();
  ASSERT_TRUE(q.Active());
  q.Next();
  EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("BBBB3"));
  q.Close();
  t.Commit();
}

// A change of the schema drops every preparation of its connection before
// it runs, within the transaction and not only at its end: what was read
// before it, on any query and of any table, is prepared anew after it while
// the transaction goes on; without such a change the same texts run on
// what was prepared.
TEST_F(BancoDadosLocal, ASchemaChangeDropsEveryPreparation)
{
  executaLocal({QStringLiteral("recreate table T_ESQUEMA (A integer)")});
  TTransacao &t = m_dtm->ibtransAcoes();
  TConexao &c = t.Conexao();
  auto le = [](TQuery &query, const char *sql) {
    query.SqlClear();
    query.SqlAdd(QString::fromLatin1(sql));
    return Conta(query);
  };
  auto prepara = [&] {
    le(m_dtm->ibqeryAuxiliar(), "select count(*) from T_ESQUEMA");
    le(m_dtm->ibqeryAuxiliar(), "select count(*) from ACAO");
    le(m_dtm->ibqeryAuxiliarC(), "select count(*) from ACAO where COD_ACAO > 'B'");
  };
  const struct {
    const char *caso;
    bool literal;  // run as written, as a change script runs it: no preparation of its own
    const char *alteracao;
  } casos[] = {
      {"prepared change", false, "alter table T_ESQUEMA add B integer"},
      {"change run as written", true, "alter table T_ESQUEMA add C integer"},
  };
  t.StartTransaction();
  prepara();
  EXPECT_EQ(c.Preparacoes().Tamanho(), 3u);
  quint64 antes = ContagemComandos::Preparados();
  prepara();
  EXPECT_EQ(ContagemComandos::Preparados() - antes, 0u);
  for (const auto &caso : casos) {
    SCOPED_TRACE(caso.caso);
    TQuery &d = m_dtm->ibqeryAuxiliar2();
    d.SqlClear();
    d.SqlAdd(QString::fromLatin1(caso.alteracao));
    d.ExecSQL(caso.literal ? TExecucao::Literal : TExecucao::Preparada);
    EXPECT_TRUE(t.InTransaction());
    EXPECT_EQ(c.Preparacoes().Tamanho(), caso.literal ? 0u : 1u);
    antes = ContagemComandos::Preparados();
    prepara();
    EXPECT_EQ(ContagemComandos::Preparados() - antes, 3u);
  }
  t.Commit();
  executaLocal({QStringLiteral("drop table T_ESQUEMA")});
}

}  // namespace
