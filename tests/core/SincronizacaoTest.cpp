/*
 * Runs the routines that pull price corrections, code changes, sectors and link data from a
 * central database into the local one, and those that publish portfolios and lists the other way.
 * A test seeds both databases, calls a routine, often twice, then compares both sides as flat
 * strings; the second call shows that a pull can be repeated without applying a change again. The
 * fixture supplies the seed users, the readers for both sides and a switchable trigger that makes
 * a local statement fail. The routines take their context from globals and from shared queries and
 * transactions, so the order of commits, flag switches and callback resets matters. The later
 * tests cover dialogs, wait-box callbacks, all-or-nothing replacement, a server that stops
 * answering and temporary tables.
 */
#include "core/data/ComandosSql.h"
#include "core/sync/Sincronizacao.h"

#include "core/app/ConcluiInicializacao.h"
#include "core/base/Global.h"
#include "core/data/Global_DB.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/Tabelas.h"
#include "core/sync/AlteracaoCodigo.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/Network.h"
#include "platform/Settings.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/ServidorCongelavel.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <unistd.h>
#include <vector>

using ComandosSql::escreve;

namespace {

// Differs from cpfAdministrador(), which user 2 carries. The links test relies on the difference:
// a central link stored under this number must not reach the local table.
const QString cpfMaria = QStringLiteral("12345678909");
// The expected results depend on this date, for example the portfolio rows dated 2025-03-01, which
// count as the current month only while the clock stands in March 2025.
const QDate hojeTeste(2025, 3, 20);

// Holds the starting state and the readers shared by the tests. User 1 with profile 1 is the
// current one; user 2 with profile 2 exists so that tests can show that another user's rows stay
// untouched.
class SincronizacaoTeste : public DataModuleTest {
protected:
  // Runs before a test body. The local database is restored for each test, but the central one
  // keeps what earlier tests wrote, so the central tables used here are emptied by hand. A test
  // that writes to a further central table must add it to that list.
  void preparaTeste() override
  {
    Clock::fixa(QDateTime(hojeTeste, QTime(10, 0)));
    restauraBancoLocal();
    conecta();

    // The suite shares one central database.
    executaCentral(QStringLiteral(
        "delete from link_acao; delete from param_link_acao; delete from alteracao_setor;"
        "delete from acao_setor; delete from troca_setor; delete from corrige_cotacao;"
        "delete from alteracao_acao; delete from acao_cart_recom; delete from carteira_recomendada;"
        "delete from log_erro_sistema"));

    // Runs after restauraBancoLocal(), which would otherwise wipe these rows. The profiles refer
    // to the users, so the users go in first.
    executaLocal({
        QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '%1')").arg(cpfMaria),
        QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (2, '%1')").arg(cpfAdministrador()),
        QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Principal')"),
        QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (2, 2, 'Gestão')"),
    });
    // These globals are the context that the routines read instead of taking parameters. They must
    // name the rows inserted above; a user or profile that does not exist locally would make the
    // comparisons of highlights and links meaningless.
    g_idf_usuario = 1;
    g_idf_perfil = 1;
    g_cpf_usuario = cpfMaria;
    g_parame.cod_mercado = 0;
    // The number of days that makes a stock new. The parameter check further down expects
    // 2025-03-14 from it when the last quote is of 2025-03-19.
    g_parame.nro_acoes_novas = 3;
  }
  void TearDown() override
  {
    // The callbacks go first because a test may have installed lambdas that hold references to its
    // own local variables, which no longer exist once its body has ended.
    DefineAvisosSincronizacao({});
    Clock::libera();
    LiberaTelas();
    DataModuleTest::TearDown();
  }

  // Returns the whole result as one string: fields joined with '|', rows with ';'. A null field
  // reads as empty, so a stock without a sector gives "ITSA4|", and no rows at all give an empty
  // string. Queries with more than one row need an "order by" to compare reliably.
  QString consultaLocal(const QString &sql)
  {
    // Trimming removes the padding of fixed-length columns, so the expected strings can be written
    // without it. It also means that blanks around a stored value do not show in a comparison.
    const QStringList linhas = LinhasDaConsulta(m_dtm->ibqeryAuxiliar2(), sql, u'|', [](const TCampo &c, int) {
      return c.AsString().trimmed();
    });
    // Ends the transaction that the read took part in, so the next read sees fresh data. It also
    // commits whatever is still pending on ibtransAcoes, so a test that wants to undo local work
    // must roll back before it calls this.
    m_dtm->ibtransAcoes().Commit();
    return linhas.join(QLatin1Char(';'));
  }
  // One line per quote: day, the four prices, trades, shares, volume.
  QStringList cotacoes(const QString &cod_acao)
  {
    // Formats the columns itself instead of using consultaLocal(), because prices need a fixed
    // four decimals and volume two: 3.665 must always read "3.6650".
    TQuery &q = m_dtm->ibqeryAuxiliar2();
    q.SqlClear();
    q.SqlAdd(QStringLiteral("select DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO, VLR_FECHAMENTO,"
                            " QTD_NEGOCIOS, QTD_TITULOS, VLR_VOLUME from COTACAO where COD_ACAO = :CodAcao"
                            " order by DAT_ACAO"));
    q.ParamByName(QStringLiteral("CodAcao")).AsString(cod_acao);
    q.Open();
    QStringList linhas;
    for (; !q.Eof(); q.Next()) {
      // Only the day of the month is kept, so the quotes of one stock in a test must all fall in
      // the same month to stay distinct.
      QStringList campos{ToQDate(q.Fields(0).AsDateTime()).toString(QStringLiteral("dd"))};
      // Fields 1 to 4 are the prices in the order of the select list: opening, highest, lowest,
      // closing. Changing the select means changing these indexes and the expected lines.
      for (int i = 1; i <= 4; ++i)
        campos << q.Fields(i).AsCurrency().toPlainString(4);
      campos << q.Fields(5).AsString() << q.Fields(6).AsString() << q.Fields(7).AsCurrency().toPlainString(2);
      linhas << campos.join(QLatin1Char(' '));
    }
    // The query is closed before the commit so that no cursor is open when its transaction ends.
    q.Close();
    m_dtm->ibtransAcoes().Commit();
    return linhas;
  }
  // Gives the quoted days in order, such as "10;11;12;13". A day present twice would appear twice,
  // which is how the code-change tests notice a bad merge.
  QString dias(const QString &cod_acao)
  {
    return consultaLocal(QStringLiteral("select extract(day from DAT_ACAO) from COTACAO where COD_ACAO = '%1'"
                                        " order by DAT_ACAO")
                             .arg(cod_acao));
  }
  // The column des_erro holds the name of the routine that failed, so an empty result means
  // nothing was logged, and a single name means exactly one log row.
  QString logs() { return consultaCentral(QStringLiteral("select des_erro from log_erro_sistema order by des_erro")); }

  void insereDestaques()
  {
    // Clears both tables first, so repeated calls leave the same rows: one highlight for each of
    // the two users and one control row for user 1, all in market 0.
    executaLocal({
        QStringLiteral("delete from ACAO_DESTAQUE"),
        QStringLiteral("delete from CONTR_ACAO_DESTAQUE"),
        QStringLiteral("insert into ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL)"
                       " values (0, '2025-03-14', 'PETR4', 1, 1)"),
        QStringLiteral("insert into ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL)"
                       " values (0, '2025-03-14', 'PETR4', 2, 2)"),
        QStringLiteral("insert into CONTR_ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, IDF_USUARIO, IDF_PERFIL)"
                       " values (0, '2025-03-14', 1, 1)"),
    });
  }
  // Puts the users with highlights before the '/' and the users with a control row after it.
  // Straight after insereDestaques() this is "1;2/1"; once the highlights of user 1 have been
  // emptied for recomputing it is "2/".
  QString destaques()
  {
    return consultaLocal(QStringLiteral("select IDF_USUARIO from ACAO_DESTAQUE order by IDF_USUARIO")) + "/"
           + consultaLocal(QStringLiteral("select IDF_USUARIO from CONTR_ACAO_DESTAQUE"));
  }

  // A local trigger that makes inserts into (or deletions from) `tabela`
  // fail while the session flag FALHA is 'S'.
  void criaFalha(const QString &tabela, const QString &evento)
  {
    // Created in a call of its own because the trigger body names the exception, which must exist
    // when the trigger is compiled. Both names are fixed, so a test can call this only once on its
    // restored database.
    executaLocal({QStringLiteral("create exception E_FALHA_TESTE 'Falha provocada pelo teste'")});
    // An unset session variable reads as null, and null = 'S' is not true, so the trigger lets
    // statements through until ligaFalha(true) runs.
    executaLocal({QStringLiteral("create trigger TRG_FALHA_TESTE for %1 active before %2 position 0 as"
                                 " begin if (rdb$get_context('USER_SESSION', 'FALHA') = 'S') then"
                                 " exception E_FALHA_TESTE; end")
                      .arg(tabela, evento)});
  }
  // The variable belongs to the database session, so it outlives the commit inside consultaLocal()
  // and is seen by the routine under test, which runs on the same connection. Passing false stores
  // null, which removes the variable.
  void ligaFalha(bool ligada)
  {
    consultaLocal(QStringLiteral("select rdb$set_context('USER_SESSION', 'FALHA', %1) from rdb$database")
                      .arg(ligada ? QStringLiteral("'S'") : QStringLiteral("null")));
  }
};

// ------------------------------------------------------ price corrections

TEST_F(SincronizacaoTeste, APriceCorrectionIsRememberedOnceAndOnlyForAStockPresent)
{
  // VALE3F has no plain VALE3 beside it, so the correction published for VALE3 can only match
  // through the beginning of the code.
  executaLocal({
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR4', '010')"),
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('VALE3F', '020')"),
  });
  // The three rows cover a code with a trailing blank that must still match, a code with no local
  // stock, and a correction of type 'V' that applies by prefix.
  executaCentral(QStringLiteral(
      "insert into corrige_cotacao values ('PETR4 ', 'D', '2025-03-13 00:00:00', 2, 'U');"
      "insert into corrige_cotacao values ('XPTO3', 'A', '2025-03-13 00:00:00', 10, 'U');"
      // A correction of every code that begins with VALE3: the fractional stock is there.
      "insert into corrige_cotacao values ('VALE3', 'A', '2025-03-12 00:00:00', 1.5, 'V')"));
  // XPTO3 is absent because a correction is remembered only when a matching stock exists. The
  // remembered code for 'V' is the published VALE3, not the VALE3F that it matched.
  const QString lembradas = QStringLiteral("PETR4|D|13/03/2025|2|U;VALE3|A|12/03/2025|1.5|V");
  const auto twin = [this] {
    return consultaLocal(QStringLiteral("select COD_ACAO, COD_OPERACAO, DAT_INICIO, VLR_PROPORCAO, IDT_TIPO"
                                        " from CORRIGE_COTACAO order by COD_ACAO"));
  };

  insereDestaques();
  CorrigeCotacao();
  EXPECT_EQ(twin(), lembradas);
  // The user's highlights of the market are recomputed; another user's stay.
  EXPECT_EQ(destaques(), QStringLiteral("2/"));

  // Nothing new: nothing remembered twice, no highlight emptied.
  insereDestaques();
  // The highlights have just been put back, so if this pull treated an old correction as new, user
  // 1's rows would vanish again and the comparison below would give "2/".
  CorrigeCotacao();
  EXPECT_EQ(twin(), lembradas);
  EXPECT_EQ(destaques(), QStringLiteral("1;2/1"));

  // The stock arrives with a later import: its correction is applied then.
  executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('XPTO3', '010')")});
  // Works only because the first pulls did not remember XPTO3; had they done so, the correction
  // would be skipped for good once the stock arrived.
  CorrigeCotacao();
  EXPECT_EQ(twin(), lembradas + QStringLiteral(";XPTO3|A|13/03/2025|10|U"));
  EXPECT_EQ(logs(), QString());
}

// Needs the real AplicaDesdobraAgrupa.
TEST_F(SincronizacaoTeste, APublishedSplitChangesThePricesOnceAcrossPullsAndThePurge)
{
  // Each code has quotes on both sides of its correction date or in a code that must not change,
  // so the test can tell apart the date limit, the code match and the arithmetic.
  executaLocal({
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR4', '010')"),
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR4F', '020')"),
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('VALE3', '010')"),
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('VALE3F', '020')"),
      QStringLiteral("insert into COTACAO values ('PETR4', '2025-03-12', 7.33, 7.35, 7.21, 7.29, 100, 1000, 7290)"),
      QStringLiteral("insert into COTACAO values ('PETR4', '2025-03-13', 20.10, 21, 19.80, 20.41, 200, 2000, 40820)"),
      QStringLiteral("insert into COTACAO values ('PETR4', '2025-03-14', 10.30, 10.50, 10.10, 10.20, 300, 3000, 30600)"),
      QStringLiteral("insert into COTACAO values ('PETR4F', '2025-03-13', 20, 20, 20, 20, 5, 50, 1000)"),
      QStringLiteral("insert into COTACAO values ('VALE3', '2025-03-12', 4, 4.10, 3.90, 4.01, 10, 100, 401)"),
      QStringLiteral("insert into COTACAO values ('VALE3', '2025-03-13', 6, 6, 6, 6, 10, 100, 600)"),
      QStringLiteral("insert into COTACAO values ('VALE3F', '2025-03-12', 4.10, 4.10, 4.10, 4.10, 1, 10, 41)"),
      QStringLiteral("insert into COTACAO values ('VALE3F', '2025-03-13', 6, 6, 6, 6, 1, 10, 60)"),
  });
  executaCentral(QStringLiteral(
      "insert into corrige_cotacao values ('PETR4', 'D', '2025-03-13 00:00:00', 2, 'U');"
      "insert into corrige_cotacao values ('VALE3', 'A', '2025-03-12 00:00:00', 1.5, 'V')"));
  // Type 'D' divides the prices by 2 up to and including 13 March: 7.33 becomes 3.6650 and 20.41
  // becomes 10.2050, while the 14th stays. Trades, shares and volume do not change.
  const QStringList petr4 = {
      QStringLiteral("12 3.6650 3.6750 3.6050 3.6450 100 1000 7290.00"),
      QStringLiteral("13 10.0500 10.5000 9.9000 10.2050 200 2000 40820.00"),
      QStringLiteral("14 10.3000 10.5000 10.1000 10.2000 300 3000 30600.00"),
  };
  const QStringList petr4f = {QStringLiteral("13 20.0000 20.0000 20.0000 20.0000 5 50 1000.00")};
  // Type 'A' multiplies by 1.5 up to and including 12 March: 4.00 becomes 6.0000 and 4.01 becomes
  // 6.0150. The quote of the 13th lies after the date and keeps its value.
  const QStringList vale3 = {
      QStringLiteral("12 6.0000 6.1500 5.8500 6.0150 10 100 401.00"),
      QStringLiteral("13 6.0000 6.0000 6.0000 6.0000 10 100 600.00"),
  };
  const QStringList vale3f = {
      QStringLiteral("12 6.1500 6.1500 6.1500 6.1500 1 10 41.00"),
      QStringLiteral("13 6.0000 6.0000 6.0000 6.0000 1 10 60.00"),
  };
  // Read before the failing pull, to be compared after it; the expected lists above describe only
  // the corrected state.
  const QStringList vale3Antes = cotacoes(QStringLiteral("VALE3"));

  // A failure after a correction was applied takes it back with the rest.
  criaFalha(QStringLiteral("CORRIGE_COTACAO"), QStringLiteral("insert"));
  ligaFalha(true);
  CorrigeCotacao();
  // Switched off before anything is checked and before the pulls that must succeed; left on, every
  // insert into CORRIGE_COTACAO would go on failing.
  ligaFalha(false);
  EXPECT_EQ(logs(), QStringLiteral("CorrigeCotacao"));
  EXPECT_EQ(cotacoes(QStringLiteral("VALE3")), vale3Antes);
  // Prices and records must fall back together. A record without its correction would lose the
  // correction for good, and a correction without its record would be applied again by the next
  // pull.
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from CORRIGE_COTACAO")), QStringLiteral("0"));

  // The first pass applies what the failure took back. The second must change nothing: a repeated
  // split would turn 3.6650 into 1.8325.
  for (int pull = 1; pull <= 2; ++pull) {
    SCOPED_TRACE(pull);
    CorrigeCotacao();
    EXPECT_EQ(cotacoes(QStringLiteral("PETR4")), petr4);
    EXPECT_EQ(cotacoes(QStringLiteral("PETR4F")), petr4f);  // mode "U": this code only
    EXPECT_EQ(cotacoes(QStringLiteral("VALE3")), vale3);
    EXPECT_EQ(cotacoes(QStringLiteral("VALE3F")), vale3f);  // otherwise every code it begins
  }

  // The daily purge keeps the record of what was applied.
  ExpurgaCotacoes(FromQDate(QDate(2025, 3, 13)));
  // Run after the purge because the quote of 13 March is still there. If the purge had removed the
  // record too, this pull would halve it again, from 10.0500 to 5.0250.
  CorrigeCotacao();
  // mid(1) drops the line of the 12th, which the purge removed, and keeps the corrected lines from
  // the 13th on.
  EXPECT_EQ(cotacoes(QStringLiteral("PETR4")), petr4.mid(1));
  EXPECT_EQ(cotacoes(QStringLiteral("VALE3")), vale3.mid(1));
  EXPECT_EQ(consultaLocal(QStringLiteral("select COD_ACAO, count(*) from CORRIGE_COTACAO group by COD_ACAO")),
            QStringLiteral("PETR4|1;VALE3|1"));
}

// ------------------------------------------------------------ code changes

TEST_F(SincronizacaoTeste, ACodeChangeIsRememberedOnceAndABadOneIsLogged)
{
  // Neither code exists as a local stock. The change must still be remembered, unlike a price
  // correction, which waits until its stock is present.
  executaCentral(QStringLiteral("insert into alteracao_acao values ('QQQQ3', 'RRRR3', '2025-03-10')"));
  const auto twin = [this] {
    return consultaLocal(QStringLiteral("select COD_ACAO_DE, COD_ACAO_PARA, DAT_INCLUSAO from ALTERACAO_ACAO"
                                        " order by DAT_INCLUSAO"));
  };
  insereDestaques();
  AlteraCodigoAcoes();
  AlteraCodigoAcoes();
  EXPECT_EQ(twin(), QStringLiteral("QQQQ3|RRRR3|10/03/2025"));
  // The highlights were inserted once before both calls, so this shows only that the change
  // emptied those of user 1 and left those of user 2.
  EXPECT_EQ(destaques(), QStringLiteral("2/"));

  // Codes of different lengths are refused, remembered and logged; the
  // change after them is applied.
  executaCentral(QStringLiteral("insert into alteracao_acao values ('SSSS3', 'TTTT33', '2025-03-11');"
                                "insert into alteracao_acao values ('UUUU3', 'VVVV3', '2025-03-12')"));
  AlteraCodigoAcoes();
  // The refused change SSSS3 to TTTT33, from five characters to six, appears among the remembered
  // ones. That record is what stops the following pulls from trying and logging it again.
  EXPECT_EQ(twin(), QStringLiteral("QQQQ3|RRRR3|10/03/2025;SSSS3|TTTT33|11/03/2025;UUUU3|VVVV3|12/03/2025"));
  EXPECT_EQ(logs(), QStringLiteral("AlteraCodigoAcoes"));
}

// Needs the real AlteraCodigo.
TEST_F(SincronizacaoTeste, ARefusedCodeChangeIsLoggedOnceAndHoldsBackNoOtherChange)
{
  struct Caso {
    const char *de;
    const char *para;
  };
  // The three ways to be refused: an empty old code, a code changed to itself, and codes of
  // different lengths. KLMN3 is a real local stock here, so a change wrongly applied would show in
  // its quotes.
  const Caso casos[] = {{"", "KLMN3"}, {"KLMN3", "KLMN3"}, {"KLMN3", "OPQR33"}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(QLatin1String(c.de), QLatin1String(c.para)).toStdString());
    // The refused change is dated between two good ones, 10 and 12 March around the 11th. Both
    // neighbours must be applied, so neither the changes before it nor those after it may depend
    // on its success.
    executaCentral(QStringLiteral("delete from alteracao_acao; delete from log_erro_sistema;"
                                  "insert into alteracao_acao values ('ABCD3', 'WXYZ3', '2025-03-10');"
                                  "insert into alteracao_acao values ('%1', '%2', '2025-03-11');"
                                  "insert into alteracao_acao values ('EFGH3', 'STUV3', '2025-03-12')")
                       .arg(QLatin1String(c.de), QLatin1String(c.para)));
    // Clears the remembered changes as well as the stocks; otherwise the good changes of the
    // previous case would count as done and would not be applied to the fresh rows.
    executaLocal({
        QStringLiteral("delete from ALTERACAO_ACAO"),
        QStringLiteral("delete from COTACAO"),
        QStringLiteral("delete from ACAO"),
        QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('ABCD3', '010')"),
        QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('EFGH3', '010')"),
        QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('KLMN3', '010')"),
        QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('ABCD3', '2025-03-10', 10)"),
        QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('EFGH3', '2025-03-11', 11)"),
        QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('KLMN3', '2025-03-12', 12)"),
    });

    // The second pass expects exactly the same state, including a single log row, so the refusal
    // must not be reported again.
    for (int pull = 1; pull <= 2; ++pull) {
      SCOPED_TRACE(pull);
      AlteraCodigoAcoes();
      EXPECT_EQ(consultaLocal(QStringLiteral("select COD_ACAO from ACAO order by COD_ACAO")),
                QStringLiteral("KLMN3;STUV3;WXYZ3"));
      EXPECT_EQ(dias(QStringLiteral("WXYZ3")), QStringLiteral("10"));
      EXPECT_EQ(dias(QStringLiteral("STUV3")), QStringLiteral("11"));
      EXPECT_EQ(dias(QStringLiteral("KLMN3")), QStringLiteral("12"));
      // Compares the entire log with one row, which checks the text and the number of rows
      // together. Here fields are separated by a tab, unlike the '|' of the local reader.
      EXPECT_EQ(consultaCentral(QStringLiteral("select des_erro, msg_erro from log_erro_sistema")),
                QStringLiteral("AlteraCodigoAcoes\tAlteração inválida do código da ação \"%1\" para \"%2\" de"
                               " 11/03/2025 ignorada.")
                    .arg(QLatin1String(c.de), QLatin1String(c.para)));
    }
  }
}

// Needs the real AlteraCodigo.
TEST_F(SincronizacaoTeste, ACodeChangeJoinsTheOldHistoryToTheNewCodeOnce)
{
  // Both codes have a quote on 12 March. The merge must keep that day once, so that 10, 11, 12
  // joined with 12, 13 gives 10, 11, 12, 13.
  executaLocal({
      QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_MERCADO) values ('ABCD3', 'ABCD ON', '010')"),
      QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_MERCADO) values ('WXYZ3', 'WXYZ ON', '010')"),
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('ABCD3', '2025-03-10', 10)"),
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('ABCD3', '2025-03-11', 11)"),
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('ABCD3', '2025-03-12', 12)"),
      // The new code was imported already on the day of the change.
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('WXYZ3', '2025-03-12', 12)"),
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('WXYZ3', '2025-03-13', 13)"),
  });
  executaCentral(QStringLiteral("insert into alteracao_acao values ('ABCD3', 'WXYZ3', '2025-03-13')"));

  AlteraCodigoAcoes();
  EXPECT_EQ(dias(QStringLiteral("WXYZ3")), QStringLiteral("10;11;12;13"));
  EXPECT_EQ(dias(QStringLiteral("ABCD3")), QString());
  // The old stock's row must go as well as its quotes; otherwise a stock with no history would
  // stay in the list.
  EXPECT_EQ(consultaLocal(QStringLiteral("select COD_ACAO from ACAO order by COD_ACAO")), QStringLiteral("WXYZ3"));
  EXPECT_EQ(logs(), QString());

  // The exchange gives the old code to a new listing: the next pull leaves it.
  executaLocal({
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('ABCD3', '010')"),
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('ABCD3', '2025-03-14', 5)"),
  });
  // The remembered change protects the new listing. Applying it again would move the quote of 14
  // March into WXYZ3 and delete ABCD3.
  AlteraCodigoAcoes();
  EXPECT_EQ(dias(QStringLiteral("ABCD3")), QStringLiteral("14"));
  EXPECT_EQ(dias(QStringLiteral("WXYZ3")), QStringLiteral("10;11;12;13"));
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from ALTERACAO_ACAO")), QStringLiteral("1"));
}

// Needs the real AlteraCodigo for the change that completes at the end.
TEST_F(SincronizacaoTeste, AFailedCodeChangeLeavesBothCodesAsTheyWere)
{
  // On 11 March the codes have different closing prices, 11 and 21, so a merge that was only
  // partly undone would show as a missing or altered row.
  executaLocal({
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('ABCD3', '010')"),
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('WXYZ3', '010')"),
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('ABCD3', '2025-03-10', 10)"),
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('ABCD3', '2025-03-11', 11)"),
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('WXYZ3', '2025-03-11', 21)"),
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('WXYZ3', '2025-03-12', 22)"),
  });
  executaCentral(QStringLiteral("insert into alteracao_acao values ('ABCD3', 'WXYZ3', '2025-03-12')"));
  // The old stock's row is the last thing a change deletes.
  criaFalha(QStringLiteral("ACAO"), QStringLiteral("delete"));
  // The trigger fires on the deletion of the stock, when the quotes have already been moved, so
  // the routine has real work to take back.
  ligaFalha(true);
  AlteraCodigoAcoes();
  ligaFalha(false);

  // Codes, days and prices are all compared, because a day moved to the other code or overwritten
  // by it would not show in a mere count.
  EXPECT_EQ(consultaLocal(QStringLiteral("select COD_ACAO, DAT_ACAO, VLR_FECHAMENTO from COTACAO"
                                         " order by COD_ACAO, DAT_ACAO")),
            QStringLiteral("ABCD3|10/03/2025|10;ABCD3|11/03/2025|11;WXYZ3|11/03/2025|21;WXYZ3|12/03/2025|22"));
  EXPECT_EQ(consultaLocal(QStringLiteral("select COD_ACAO from ACAO order by COD_ACAO")),
            QStringLiteral("ABCD3;WXYZ3"));
  // Nothing may be remembered after a failure, or the change would never be tried again. A refused
  // change differs: it is remembered because trying again cannot help.
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from ALTERACAO_ACAO")), QStringLiteral("0"));
  EXPECT_EQ(logs(), QStringLiteral("AlteraCodigoAcoes"));

  // Not remembered: the next pull applies it.
  AlteraCodigoAcoes();
  // With the flag off the same change goes through. The day both codes had, the 11th, is there
  // once.
  EXPECT_EQ(dias(QStringLiteral("WXYZ3")), QStringLiteral("10;11;12"));
  EXPECT_EQ(dias(QStringLiteral("ABCD3")), QString());
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from ALTERACAO_ACAO")), QStringLiteral("1"));
}

// ---------------------------------------------------------------- sectors

// The central data names the funds sector as the other ones, in upper case:
// a fund assigned centrally joins the installed sector 23, never a twin of it.
TEST_F(SincronizacaoTeste, AFundAssignedCentrallyJoinsTheInstalledFundsSector)
{
  // The stock starts without a sector. Sector 23 is not inserted here because it comes with the
  // restored local database.
  executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('XPML11', '010')")});
  executaCentral(QStringLiteral("insert into acao_setor (cod_acao, des_setor) values ('XPML11', 'FUNDOS')"));
  AtuSetoresAcoes();
  EXPECT_EQ(consultaLocal(QStringLiteral("select IDF_SETOR from ACAO where COD_ACAO = 'XPML11'")), QStringLiteral("23"));
  // Reads the whole table without a filter, so a second funds sector under another number would
  // fail the comparison.
  EXPECT_EQ(consultaLocal(QStringLiteral("select IDF_SETOR, DES_SETOR from SETOR")), QStringLiteral("23|FUNDOS"));
}

// Covers renames and assignments together. A rename changes the sector's own row and so carries
// its stocks along; an assignment fills only a stock that has no sector yet.
TEST_F(SincronizacaoTeste, SectorRenamesAndAssignmentsGiveTheCentralSectors)
{
  // BBAS3 already has a sector and ITSA4 gets no central assignment; both must come out without a
  // new one. The other three stocks start empty and are assigned centrally.
  executaLocal({
      QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (30, 'Bancos')"),
      QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (31, 'Mineração')"),
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR4', '010')"),
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR3', '010')"),
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('VALE3', '010')"),
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('ITSA4', '010')"),
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO, IDF_SETOR) values ('BBAS3', '010', 30)"),
  });
  // The rename with id 2 is inserted before the one with id 1, so insertion order would give the
  // wrong result. By id, Bancos becomes Financeiro and then Intermediários Financeiros.
  executaCentral(QStringLiteral(
      // Applied in publication order: the second rename starts from the first.
      "insert into alteracao_setor (idf_alt_setor, des_setor_de, des_setor_para) values (2, 'Financeiro', 'Intermediários Financeiros');"
      "insert into alteracao_setor (idf_alt_setor, des_setor_de, des_setor_para) values (1, 'Bancos', 'Financeiro');"
      "insert into acao_setor (cod_acao, des_setor) values ('PETR4', ' Petróleo e Gás ');"
      "insert into acao_setor (cod_acao, des_setor) values ('PETR3', 'Petróleo e Gás');"
      "insert into acao_setor (cod_acao, des_setor) values ('VALE3', 'Mineração');"
      "insert into acao_setor (cod_acao, des_setor) values ('BBAS3', 'Mineração')"));

  for (int pull = 1; pull <= 2; ++pull) {
    SCOPED_TRACE(pull);
    AtuSetoresAcoes();
    // BBAS3 ends in the renamed sector and not in Mineração, which the central data assigns to it,
    // because an existing sector is kept.
    EXPECT_EQ(consultaLocal(QStringLiteral("select a.COD_ACAO, s.DES_SETOR from ACAO a"
                                           " left join SETOR s on s.IDF_SETOR = a.IDF_SETOR order by a.COD_ACAO")),
              QStringLiteral("BBAS3|Intermediários Financeiros;ITSA4|;PETR3|Petróleo e Gás;"
                             "PETR4|Petróleo e Gás;VALE3|Mineração"));
    // Exactly four sectors: no Bancos or Financeiro left behind by the renames, and one Petróleo e
    // Gás although PETR4's name was published with blanks around it.
    EXPECT_EQ(consultaLocal(QStringLiteral("select DES_SETOR from SETOR order by DES_SETOR")),
              QStringLiteral("FUNDOS;Intermediários Financeiros;Mineração;Petróleo e Gás"));
  }
  EXPECT_EQ(logs(), QString());
}

// The stocks without a sector are looked up by the central's codes, a few
// hundred to a statement: every batch counts, the last one short.
TEST_F(SincronizacaoTeste, ACentralListLongerThanOneLookupReachesEveryStockWithoutASector)
{
  QStringList locais{QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (30, 'Bancos')")};
  QString centrais;
  for (int i = 0; i < 600; ++i) {
    // Padding to three digits makes all codes five characters long and gives them the same order
    // as text and as numbers, from AB000 to AB599.
    const QString codigo = QStringLiteral("AB%1").arg(i, 3, 10, QLatin1Char('0'));
    // Every third stock is not here, every fifth already has its sector.
    if (i % 3 != 0)
      locais << QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO, IDF_SETOR) values ('%1', '010', %2)")
                    .arg(codigo, i % 5 == 0 ? QStringLiteral("30") : QStringLiteral("null"));
    // All 600 codes are published, including those with no local stock, so the lookups also have
    // to cope with codes that match nothing.
    centrais += QStringLiteral("insert into acao_setor (cod_acao, des_setor) values ('%1', '%2');")
                    .arg(codigo, i % 2 == 0 ? QStringLiteral("Mineração") : QStringLiteral("Energia"));
  }
  // A stock that the central data does not mention must stay without a sector; it is the "|1" in
  // the expected counts.
  locais << QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('ZZZZ3', '010')");
  executaLocal(locais);
  // Removes the last ';' so that the batch does not end in an empty statement.
  centrais.chop(1);
  executaCentral(centrais);

  AtuSetoresAcoes();
  // Of 600 codes, 400 exist locally. Of those, 80 have a number divisible by 5 and keep Bancos,
  // and the other 320 split evenly into 160 even ones for Mineração and 160 odd ones for Energia.
  // A skipped batch would lower the counts.
  EXPECT_EQ(consultaLocal(QStringLiteral("select s.DES_SETOR, count(*) from ACAO a"
                                         " left join SETOR s on s.IDF_SETOR = a.IDF_SETOR"
                                         " group by s.DES_SETOR order by s.DES_SETOR")),
            QStringLiteral("|1;Bancos|80;Energia|160;Mineração|160"));
  // Created in code order: the first stock reached is AB001's.
  EXPECT_EQ(consultaLocal(QStringLiteral("select DES_SETOR from SETOR where DES_SETOR in ('Energia', 'Mineração') order by IDF_SETOR")),
            QStringLiteral("Energia;Mineração"));
  EXPECT_EQ(logs(), QString());
}

// A move names one code but acts on the codes that share its first four letters, and only on those
// still in the sector it starts from.
TEST_F(SincronizacaoTeste, ASectorMoveCoversEveryClassOfTheCompanyStillInTheOldSector)
{
  // ABCD3, ABCD4 and ABCD11 share the letters ABCD and sit in Varejo, so all three move. ABCE3
  // differs in the fourth letter, which shows that three matching letters are not enough.
  executaLocal({
      QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (30, 'Varejo')"),
      QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (31, 'Tecnologia')"),
      QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('ABCD3', 30)"),
      QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('ABCD4', 30)"),
      QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('ABCD11', 30)"),
      QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('ABCD5', 31)"),  // moved by the user
      QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('ABCE3', 30)"),  // another company
      QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('EFGH3', 30)"),
  });
  // Comércio does not exist locally and must be created from a name with blanks around it. Moves 2
  // and 3 form a chain: EFGH3 can reach Saúde only if they run in the order of their ids.
  executaCentral(QStringLiteral(
      "insert into troca_setor (idf_tro_setor, cod_acao, des_setor_de, des_setor_para) values (1, 'ABCD3 ', 'Varejo', ' Comércio ');"
      "insert into troca_setor (idf_tro_setor, cod_acao, des_setor_de, des_setor_para) values (2, 'EFGH3', 'Varejo', 'Tecnologia');"
      "insert into troca_setor (idf_tro_setor, cod_acao, des_setor_de, des_setor_para) values (3, 'EFGH3', 'Tecnologia', 'Saúde')"));

  // Moves can be repeated because the starting sector must match. On the second pass EFGH3 is in
  // Saúde, so neither the move from Varejo nor the one from Tecnologia applies to it.
  for (int pull = 1; pull <= 2; ++pull) {
    SCOPED_TRACE(pull);
    AtuTrocaSetores();
    EXPECT_EQ(consultaLocal(QStringLiteral("select a.COD_ACAO, s.DES_SETOR from ACAO a"
                                           " join SETOR s on s.IDF_SETOR = a.IDF_SETOR order by a.COD_ACAO")),
              QStringLiteral("ABCD11|Comércio;ABCD3|Comércio;ABCD4|Comércio;ABCD5|Tecnologia;ABCE3|Varejo;"
                             "EFGH3|Saúde"));
  }
  EXPECT_EQ(logs(), QString());
}

// ------------------------------------------------------ refused central codes

TEST_F(SincronizacaoTeste, ACentralRowWithAnEmptyOrShortCodeIsLoggedAndSkippedAndThePullGoesOn)
{
  struct Codigo {
    const char *de;
    const char *para;  // a code change's other code, of the same length
  };
  // Both codes would do damage if used as a prefix: the empty one begins every code, and ABC
  // begins both ABCD3 and ABCE4. Those two stocks exist so that such a match would show.
  const Codigo codigos[] = {{"", ""}, {"ABC", "XYZ"}};
  // One row per pull routine, so the same seed data and checks serve all of them. The function
  // pointer fits because these routines take no arguments.
  struct Tabela {
    const char *rotina;
    void (*puxa)();
    const char *linhas;  // the refused row (%1, %2), then one that is applied
    const char *acoes;   // the local stocks and their sectors afterwards
    const char *fechamentos;
    int logsDepoisDaSegunda;  // a twin keeps the refusal from being logged again
  };
  // In each entry only the stock of the good row changes. PETR4 falls from 10 to 5 through the
  // split, IJKL3 takes over the sector and quote of EFGH3, EFGH3 moves to Tecnologia, or PETR4
  // gains Petróleo.
  const Tabela tabelas[] = {
      {"CorrigeCotacao", CorrigeCotacao,
       "insert into corrige_cotacao values ('%1', 'D', '2025-03-12', 2, 'V');"
       "insert into corrige_cotacao values ('PETR4', 'D', '2025-03-12', 2, 'U')",
       "ABCD3|Varejo;ABCE4|Varejo;EFGH3|Varejo;PETR4|", "ABCD3|10;ABCE4|10;EFGH3|10;PETR4|5", 1},
      {"AlteraCodigoAcoes", AlteraCodigoAcoes,
       "insert into alteracao_acao values ('%1', '%2', '2025-03-11');"
       "insert into alteracao_acao values ('EFGH3', 'IJKL3', '2025-03-12')",
       "ABCD3|Varejo;ABCE4|Varejo;IJKL3|Varejo;PETR4|", "ABCD3|10;ABCE4|10;IJKL3|10;PETR4|10", 1},
      {"AtuTrocaSetores", AtuTrocaSetores,
       "insert into troca_setor (idf_tro_setor, cod_acao, des_setor_de, des_setor_para)"
       " values (1, '%1', 'Varejo', 'Tecnologia');"
       "insert into troca_setor (idf_tro_setor, cod_acao, des_setor_de, des_setor_para)"
       " values (2, 'EFGH3', 'Varejo', 'Tecnologia')",
       "ABCD3|Varejo;ABCE4|Varejo;EFGH3|Tecnologia;PETR4|", "ABCD3|10;ABCE4|10;EFGH3|10;PETR4|10", 2},
      {"AtuSetoresAcoes", AtuSetoresAcoes,
       "insert into acao_setor (cod_acao, des_setor) values ('%1', 'Tecnologia');"
       "insert into acao_setor (cod_acao, des_setor) values ('PETR4', 'Petróleo')",
       "ABCD3|Varejo;ABCE4|Varejo;EFGH3|Varejo;PETR4|Petróleo", "ABCD3|10;ABCE4|10;EFGH3|10;PETR4|10", 2},
  };
  for (const Codigo &c : codigos) {
    for (const Tabela &t : tabelas) {
      SCOPED_TRACE(QStringLiteral("%1 \"%2\"").arg(QLatin1String(t.rotina), QLatin1String(c.de)).toStdString());
      // The arg() call applies only to the entry's own statements, not to the deletions before
      // them. The text is read as UTF-8 because it contains accented sector names.
      executaCentral(QStringLiteral("delete from corrige_cotacao; delete from alteracao_acao; delete from troca_setor;"
                                    "delete from acao_setor; delete from log_erro_sistema;")
                     + QString::fromUtf8(t.linhas).arg(QLatin1String(c.de), QLatin1String(c.para)));
      // Gives each routine the same local rows, whatever the one before it did. Sector 23 is left
      // alone because it belongs to the restored database.
      executaLocal({
          QStringLiteral("delete from CORRIGE_COTACAO"),
          QStringLiteral("delete from ALTERACAO_ACAO"),
          QStringLiteral("delete from COTACAO"),
          QStringLiteral("delete from ACAO"),
          QStringLiteral("delete from SETOR where IDF_SETOR <> 23"),
          QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (30, 'Varejo')"),
          QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (31, 'Tecnologia')"),
          QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO, IDF_SETOR) values ('ABCD3', '010', 30)"),
          QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO, IDF_SETOR) values ('ABCE4', '010', 30)"),
          QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO, IDF_SETOR) values ('EFGH3', '010', 30)"),
          QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR4', '010')"),
          QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('ABCD3', '2025-03-10', 10)"),
          QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('ABCE4', '2025-03-10', 10)"),
          QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('EFGH3', '2025-03-10', 10)"),
          QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('PETR4', '2025-03-10', 10)"),
      });

      t.puxa();
      EXPECT_EQ(consultaLocal(QStringLiteral("select a.COD_ACAO, s.DES_SETOR from ACAO a"
                                             " left join SETOR s on s.IDF_SETOR = a.IDF_SETOR order by a.COD_ACAO")),
                QString::fromUtf8(t.acoes));
      EXPECT_EQ(consultaLocal(QStringLiteral("select COD_ACAO, VLR_FECHAMENTO from COTACAO order by COD_ACAO")),
                QString::fromLatin1(t.fechamentos));
      // One row, under the routine's name, that names the refused code.
      EXPECT_EQ(logs(), QString::fromLatin1(t.rotina));
      // The message puts the refused code in quotation marks, so the search works for the empty
      // code too: it then looks for two marks side by side.
      EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema where msg_erro like '%\"%1\"%'")
                                    .arg(QLatin1String(c.de))),
                QStringLiteral("1"));

      t.puxa();
      // Checks that the good row is not applied twice either: a repeated split would take PETR4
      // from 5 to 2.5.
      EXPECT_EQ(consultaLocal(QStringLiteral("select COD_ACAO, VLR_FECHAMENTO from COTACAO order by COD_ACAO")),
                QString::fromLatin1(t.fechamentos));
      // Corrections and code changes remember the refused row and log it once. The two sector
      // routines keep no such record, so the second pull adds another log row.
      EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")),
                QString::number(t.logsDepoisDaSegunda));
    }
  }
}

// ------------------------------------------------------------------ links

TEST_F(SincronizacaoTeste, LinksAndLinkParametersArePulled)
{
  // The four links besides the first differ from it in one part of the key each: type,
  // description, market or user. Only the first may change, which shows that the update compares
  // every one of them.
  executaLocal({
      QStringLiteral("insert into ACAO (COD_ACAO) values ('PETR4')"),
      QStringLiteral("insert into ACAO (COD_ACAO) values ('VALE3')"),
      QStringLiteral("insert into ACAO (COD_ACAO) values ('ITSA4')"),
      QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO)"
                     " values ('Gráfico', 1, 0, 'G', 'http://antigo/COD_ACAO')"),
      QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO)"
                     " values ('Gráfico', 1, 0, 'I', 'http://info/COD_ACAO')"),
      QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO)"
                     " values ('Notícias', 1, 0, 'I', 'http://meu/COD_ACAO')"),
      QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO)"
                     " values ('Gráfico', 1, 3, 'G', 'http://antigo/COD_ACAO')"),
      QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO)"
                     " values ('Gráfico', 2, 0, 'G', 'http://antigo/COD_ACAO')"),
      QStringLiteral("insert into PARAM_LINK_ACAO values ('Gráfico', 'G', 'PETR4', 'petr-local')"),
      QStringLiteral("insert into PARAM_LINK_ACAO values ('Gráfico', 'G', 'VALE3', 'vale')"),
  });
  // The new address for Gráfico comes with blanks around it. Fundamentos has no local link to
  // update, and Notícias is stored under cpfMaria instead of the administrator's number; neither
  // may have an effect.
  executaCentral(QStringLiteral(
      "insert into link_acao (des_link_acao, cpf_usuario, idt_tipo, link_acao) values ('Gráfico', '%1', 'G', ' http://novo/COD_ACAO ');"
      "insert into link_acao (des_link_acao, cpf_usuario, idt_tipo, link_acao) values ('Fundamentos', '%1', 'I', 'http://fund/COD_ACAO');"
      "insert into link_acao (des_link_acao, cpf_usuario, idt_tipo, link_acao) values ('Notícias', '%2', 'I', 'http://outro/COD_ACAO');"
      "insert into param_link_acao values ('Gráfico', 'G', 'PETR4', 'petr-central');"
      "insert into param_link_acao values ('Gráfico ', 'G', 'ITSA4 ', 'itsa');"
      "insert into param_link_acao values ('Gráfico', 'G', 'XPTO3', 'xpto')")
                     .arg(cpfAdministrador(), cpfMaria));

  AtuLinksAcoes();
  // The result still has five rows: the pull updates links the user already has and does not add
  // Fundamentos.
  EXPECT_EQ(consultaLocal(QStringLiteral("select IDF_USUARIO, COD_MERCADO, DES_LINK_ACAO, IDT_TIPO, LINK_ACAO"
                                         " from LINK_ACAO order by IDF_USUARIO, COD_MERCADO, DES_LINK_ACAO, IDT_TIPO")),
            QStringLiteral("1|0|Gráfico|G|http://novo/COD_ACAO;1|0|Gráfico|I|http://info/COD_ACAO;"
                           "1|0|Notícias|I|http://meu/COD_ACAO;1|3|Gráfico|G|http://antigo/COD_ACAO;"
                           "2|0|Gráfico|G|http://antigo/COD_ACAO"));

  const QString parametros = QStringLiteral("select COD_ACAO, DES_LINK_ACAO, IDT_TIPO, PARAM_ACAO from PARAM_LINK_ACAO"
                                            " order by COD_ACAO");
  AtuParamLinksAcoes();
  // Shows the rules for parameters side by side. ITSA4 is added, PETR4 keeps its local value over
  // the central one, VALE3 goes because the central list lacks it, and XPTO3 waits for its stock.
  EXPECT_EQ(consultaLocal(parametros), QStringLiteral("ITSA4|Gráfico|G|itsa;PETR4|Gráfico|G|petr-local"));
  // The work table must be left empty, or its rows would mix with those of the next pull.
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from T_PARAM_LINK_ACAO")), QStringLiteral("0"));

  // The stock's first import: its parameter comes with the next pull.
  executaLocal({QStringLiteral("insert into ACAO (COD_ACAO) values ('XPTO3')")});
  AtuParamLinksAcoes();
  EXPECT_EQ(consultaLocal(parametros),
            QStringLiteral("ITSA4|Gráfico|G|itsa;PETR4|Gráfico|G|petr-local;XPTO3|Gráfico|G|xpto"));
  EXPECT_EQ(logs(), QString());
}

// Follows the check from its silent case to the message and the screen it opens. What counts is a
// pair of stock and link without a parameter, not a stock.
TEST_F(SincronizacaoTeste, VerificaParamLinksCountsThePairsNobodyLookedAt)
{
  bool telaComSinal = false;
  // Registers a plain dialog under the name the routine asks for, so the screen can be opened
  // without its real content. The object name lets the modal hook recognise it; TearDown()
  // releases the registration.
  RegistraTela(QStringLiteral("TfrmLinksAcoes"), [] {
    auto *d = new QDialog;
    d->setObjectName(QStringLiteral("frmLinksAcoes"));
    return d;
  });
  executaLocal({
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR4', '010')"),
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('VALE3', '010')"),
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('ITSA4', '010')"),
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('BBAS3', '010')"),    // no quotes
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR4F', '020')"),   // other market
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('PETR4', '2025-03-18')"),
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('PETR4', '2025-03-19')"),
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('VALE3', '2025-03-19')"),
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('ITSA4', '2025-03-19')"),
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('PETR4F', '2025-03-19')"),
      QStringLiteral("insert into ACAO_LINK_VERIFICA values ('Gráfico', 'G', 'VALE3')"),
      QStringLiteral("insert into ACAO_LINK_VERIFICA values ('Gráfico', 'G', 'PETR4')"),
  });
  // The quote dates the check works with. The quotes of 18 and 19 March lie inside this range, so
  // only the market and missing quotes exclude a stock.
  g_dat_cot_maxima = FromQDate(QDate(2025, 3, 19));
  g_dat_cot_minima = FromQDate(QDate(2025, 3, 10));

  // No stock has parameters: nothing to say.
  VerificaParamLinks();
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(m_dialogos->modalsRun(), 0);

  // Two links now have parameters, so each of the three quoted stocks of the market needs two, six
  // pairs in all. PETR4 has both.
  executaLocal({
      QStringLiteral("insert into PARAM_LINK_ACAO values ('Gráfico', 'G', 'PETR4', 'petr')"),
      QStringLiteral("insert into PARAM_LINK_ACAO values ('Fundamentos', 'I', 'PETR4', 'petr')"),
  });
  // Looks at the global flag while the dialog is running, since it is set only for that time; a
  // check after the call could see only that it had been cleared.
  m_dialogos->onModal([&telaComSinal](QDialog &d) {
    telaComSinal = g_idc_tela_aberta && d.objectName() == QLatin1String("frmLinksAcoes");
    return int(QDialog::Accepted);
  });
  // Four pairs lack a parameter, two for VALE3 and two for ITSA4. The recorded look at VALE3's
  // chart link takes one away, which leaves the 3 in the message.
  VerificaParamLinks();
  // VALE3 lacks the information link (its chart was looked at), ITSA4 both.
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Existem 3 ações sem parâmetro no mercado atual.")});
  EXPECT_EQ(m_dialogos->modalsRun(), 1);
  EXPECT_TRUE(telaComSinal);
  EXPECT_FALSE(g_idc_tela_aberta);
  // A stock that now has parameters needs no record of a look.
  EXPECT_EQ(consultaLocal(QStringLiteral("select COD_ACAO from ACAO_LINK_VERIFICA")), QStringLiteral("VALE3"));
  // 14 March is three weekdays before the last quote of 19 March, counting 18, 17 and 14, in line
  // with nro_acoes_novas = 3.
  EXPECT_EQ(ToQDate(g_dat_acao_nova), QDate(2025, 3, 14));
}

// The wait box is the caller's: the routines reach it only through the
// installed callbacks, the code change only when it runs interactively.
TEST_F(SincronizacaoTeste, TheRoutinesKeepTheWaitBoxPaintedOnlyThroughTheInstalledCallbacks)
{
  QStringList andamentos;
  int reexibicoes = 0;
  int repinturas = 0;
  // The lambdas count in local variables by reference, so they are valid only during this test;
  // TearDown() replaces them with empty callbacks.
  DefineAvisosSincronizacao({.Andamento = [&](const QString &texto) { andamentos << texto; },
                             .Reexibe = [&] { ++reexibicoes; },
                             .Repinta = [&] { ++repinturas; }});
  executaLocal({
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('ABCD3', '010')"),
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR4', '010')"),
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('ABCD3', '2025-03-19')"),
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('PETR4', '2025-03-19')"),
      QStringLiteral("insert into PARAM_LINK_ACAO values ('Gráfico', 'G', 'PETR4', 'petr')"),
  });
  executaCentral(QStringLiteral("insert into acao_setor (cod_acao, des_setor) values ('ABCD3', 'Bancos');"
                                "insert into acao_setor (cod_acao, des_setor) values ('PETR4', 'Petróleo e Gás')"));

  struct Caso {
    const char *rotina;
    std::function<void()> executa;
    int andamentos, reexibicoes, repinturas;
  };
  // The order matters. The second case renames ABCD3 to WXYZ3 and the third renames it back, so
  // the last case again finds two quoted stocks, ABCD3 and PETR4, and expects two texts.
  const Caso casos[] = {
      // One repaint per stock without a sector that the central assigns.
      {"AtuSetoresAcoes", [] { AtuSetoresAcoes(); }, 0, 0, 2},
      // The automatic change of the pull repaints nothing.
      {"AlteraCodigo A", [] { AlteraCodigo(QStringLiteral("ABCD3"), QStringLiteral("WXYZ3"), QStringLiteral("A")); },
       0, 0, 0},
      // Interactively, once for the new stocks, then per copy and deletion.
      {"AlteraCodigo N", [] { AlteraCodigo(QStringLiteral("WXYZ3"), QStringLiteral("ABCD3"), QStringLiteral("N")); },
       0, 22, 0},
      // The box's text again per quoted stock.
      {"ContaParamLinksFaltantes", [] { ContaParamLinksFaltantes(); }, 2, 0, 0},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.rotina);
    // Counters start from zero for each case, so an expected number covers one routine alone.
    andamentos.clear();
    reexibicoes = repinturas = 0;
    c.executa();
    // Closes the case's local work, because the next case builds on it: the way back from WXYZ3 to
    // ABCD3 needs the first rename in place.
    m_dtm->ibtransAcoes().Commit();
    EXPECT_EQ(andamentos.size(), c.andamentos);
    EXPECT_EQ(reexibicoes, c.reexibicoes);
    EXPECT_EQ(repinturas, c.repinturas);
  }
  // Only the texts of the last case are left here, since the list is cleared at the start of each
  // one.
  EXPECT_EQ(andamentos, QStringList(2, QStringLiteral("Aguarde. Verificando os parâmetros das ações...")));
}

// ------------------------------------------------------------ publication

TEST_F(SincronizacaoTeste, APortfolioReplacementThatFailsLeavesBothListsAsTheyWere)
{
  // Portfolio 7 has one stock dated in the current month and one in the month before. Both must
  // come back after a failed replacement.
  executaLocal({
      QStringLiteral("insert into ACAO (COD_ACAO) values ('PETR4')"),
      QStringLiteral("insert into ACAO (COD_ACAO) values ('VALE3')"),
      QStringLiteral("insert into ACAO (COD_ACAO) values ('ITSA4')"),
      QStringLiteral("insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, DES_CART_RECOM, NOM_CART_RECOM, IDF_USUARIO,"
                     " COD_MERCADO) values (7, 'Banco Alfa', 'Carteira Mensal', 1, 0)"),
      QStringLiteral("insert into ACAO_CART_RECOM values (7, 1, 0, '2025-03-01', 'PETR4', 50)"),
      QStringLiteral("insert into ACAO_CART_RECOM values (7, 1, 0, '2025-02-01', 'VALE3', 50)"),
  });
  // The two central portfolios have the same description, name and owner and differ only in
  // market, so the right id, 41, can be found only by comparing the market too.
  executaCentral(QStringLiteral(
      "insert into carteira_recomendada (idf_cart_recom, des_cart_recom, nom_cart_recom, cpf_usuario, cod_mercado)"
      " values (40, 'Banco Alfa', 'Carteira Mensal', '%1', 1), (41, 'Banco Alfa', 'Carteira Mensal', '%1', 0);"
      "insert into acao_cart_recom values (41, '%1', 0, '2025-03-01', 'PETR4', 50)")
                     .arg(cpfAdministrador()));
  const QString local = QStringLiteral("select DAT_CART_RECOM, COD_ACAO, PER_PESO from ACAO_CART_RECOM order by COD_ACAO");
  // date() cuts the time off the central column, so the expected text needs only the day.
  const QString central = QStringLiteral("select idf_cart_recom, cpf_usuario, cod_mercado, date(dat_cart_recom),"
                                         " cod_acao, per_peso from acao_cart_recom order by cod_acao");
  const QString localAntes = consultaLocal(local);
  const QString centralAntes = consultaCentral(central);

  // Local and central ids are unrelated: 7 here is 41 there. A portfolio that cannot be found
  // gives 0, which callers must not use as an id.
  const int32_t remoto = ObtemIdfCartRecomRemoto(7);
  EXPECT_EQ(remoto, 41);
  EXPECT_EQ(ObtemIdfCartRecomRemoto(8), 0);
  EXPECT_TRUE(ExisteAcaoCartRecom(7, QStringLiteral("PETR4")));
  EXPECT_FALSE(ExisteAcaoCartRecom(7, QStringLiteral("VALE3")));  // an earlier month

  // A stock the installation lacks, or one added twice, stops the whole
  // replacement.
  for (const char *recusada : {"XPTO3", "ITSA4"}) {
    SCOPED_TRACE(recusada);
    // The caller opens the central transaction, and the removal and the inserts all run inside it.
    // That is what lets a refused insert take back the earlier steps on both sides.
    m_dtm->fdtransRemoto().StartTransaction();
    RemoveAcoesCartRecom(7, remoto);
    EXPECT_TRUE(InsereAcaoCartRecom(7, QStringLiteral("ITSA4"), remoto, Currency::fromInt(60)));
    // The return value is the only sign of the refusal, so a caller has to check it for each
    // stock.
    EXPECT_FALSE(InsereAcaoCartRecom(7, QLatin1String(recusada), remoto, Currency::fromInt(40)));
    // The caller can still commit after a refusal, because a central transaction is open. The
    // commits below keep nothing, since the work of the replacement has already been undone.
    EXPECT_TRUE(m_dtm->fdtransRemoto().InTransaction());
    m_dtm->fdtransRemoto().Commit();
    m_dtm->ibtransAcoes().Commit();
    EXPECT_EQ(consultaLocal(local), localAntes);
    EXPECT_EQ(consultaCentral(central), centralAntes);
  }

  // The same steps with two acceptable stocks, to show that the refusals above left nothing behind
  // that blocks a later replacement.
  m_dtm->fdtransRemoto().StartTransaction();
  RemoveAcoesCartRecom(7, remoto);
  EXPECT_TRUE(InsereAcaoCartRecom(7, QStringLiteral("ITSA4"), remoto, Currency::fromInt(60)));
  EXPECT_TRUE(InsereAcaoCartRecom(7, QStringLiteral("VALE3"), remoto, Currency::fromInt(40)));
  m_dtm->fdtransRemoto().Commit();
  m_dtm->ibtransAcoes().Commit();
  // The new list replaces rows of all months: VALE3's February row is gone, and both stocks carry
  // the first day of the current month.
  EXPECT_EQ(consultaLocal(local), QStringLiteral("01/03/2025|ITSA4|60;01/03/2025|VALE3|40"));
  EXPECT_EQ(consultaCentral(central),
            QStringLiteral("41\t%1\t0\t2025-03-01\tITSA4\t60\n41\t%1\t0\t2025-03-01\tVALE3\t40").arg(cpfAdministrador()));
}

// substituiListaCentral() runs the work passed to it in one central transaction, and rolls back
// and throws again if the work fails.
TEST_F(SincronizacaoTeste, ACentralListReplacementIsAllOrNothingAndTheCounterFollowsTheNewList)
{
  // Inserting and deleting id 9 pushes the table's automatic counter to 10 although the highest
  // remaining id is 2. The end of the test depends on this gap.
  executaCentral(QStringLiteral(
      "insert into link_acao (idf_link_acao, des_link_acao, cpf_usuario, idt_tipo) values"
      " (1, 'A', '%1', 'G'), (2, 'B', '%1', 'G'), (9, 'C', '%1', 'G');"
      "delete from link_acao where idf_link_acao = 9")
                     .arg(cpfAdministrador()));
  const QString lista = QStringLiteral("select idf_link_acao, des_link_acao from link_acao order by idf_link_acao");
  // Writes through the shared remote query with an explicit id, as the replacement gives its rows
  // their own numbers. It neither commits nor catches errors; both are left to the surrounding
  // call.
  const auto insere = [](int idf, const char *descricao) {
    TQuery &r = dtmTabelas->fdqeryAuxiliarR();
    r.SqlClear();
    r.SqlAdd(QStringLiteral("insert into link_acao (idf_link_acao, des_link_acao, cpf_usuario, idt_tipo)"
                            " values (:Idf, :Des, :Cpf, 'G')"));
    r.ParamByName(QStringLiteral("Idf")).AsInteger(idf);
    r.ParamByName(QStringLiteral("Des")).AsString(QLatin1String(descricao));
    r.ParamByName(QStringLiteral("Cpf")).AsString(cpfPublicacao());
    r.ExecSQL();
  };
  // Removes only the rows of the publishing number, so it must use the same cpfPublicacao() as the
  // inserts, or the new ids would collide with old rows.
  const auto apaga = [] {
    TQuery &r = dtmTabelas->fdqeryAuxiliarR();
    escreve(r, {"delete from link_acao where cpf_usuario = :Cpf"});
    r.ParamByName(QStringLiteral("Cpf")).AsString(cpfPublicacao());
    r.ExecSQL();
  };

  // The second insert repeats an id: the deletion and the first insert go too.
  EXPECT_THROW(substituiListaCentral("link_acao", [&] {
                 apaga();
                 insere(1, "D");
                 insere(1, "E");
               }),
               EDatabaseError);
  // The transaction must be closed before the exception reaches the caller; one left open would
  // swallow the next central work.
  EXPECT_FALSE(m_dtm->fdtransRemoto().InTransaction());
  EXPECT_EQ(consultaCentral(lista), QStringLiteral("1\tA\n2\tB"));

  substituiListaCentral("link_acao", [&] {
    apaga();
    insere(1, "D");
    insere(2, "E");
  });
  EXPECT_EQ(consultaCentral(lista), QStringLiteral("1\tD\n2\tE"));
  // The counter that the deleted row 9 had pushed on follows the new list.
  executaCentral(QStringLiteral("insert into link_acao (des_link_acao, cpf_usuario, idt_tipo) values ('F', '%1', 'G')")
                     .arg(cpfAdministrador()));
  // After the replacement the highest id is 2, so the next automatic one is 3. Without the
  // adjustment it would be 10.
  EXPECT_EQ(consultaCentral(QStringLiteral("select idf_link_acao from link_acao where des_link_acao = 'F'")),
            QStringLiteral("3"));

  // The work is empty here, so the exception can come only from the table name: usuario is not a
  // list that may be replaced.
  EXPECT_THROW(substituiListaCentral("usuario", [] {}), EDatabaseError);
}

// --------------------------------------------------------- a frozen server

TEST_F(SincronizacaoTeste, AServerThatStopsAnsweringEndsThePullWithTheGuardsMessageOnItsOneConnection)
{
  // Five stocks without a sector, so that a connection or check repeated for each stock would show
  // clearly in the counters at the end.
  for (const char *codigo : {"AAAA3", "BBBB3", "CCCC3", "DDDD3", "EEEE3"}) {
    executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('%1', '010')")
                      .arg(QLatin1String(codigo))});
    executaCentral(QStringLiteral("insert into acao_setor (cod_acao, des_setor) values ('%1', 'Energia')")
                       .arg(QLatin1String(codigo)));
  }
  // Short limits for reading and writing, set before the connection is configured, so that the
  // wait for a silent server ends quickly in the test.
  defineConfiguracao(Settings::ServidorTempoLeitura, QStringLiteral("2"));
  defineConfiguracao(Settings::ServidorTempoEscrita, QStringLiteral("2"));
  const quint16 portaTeste = static_cast<quint16>(qEnvironmentVariableIntValue("VELBROOK_TEST_MYSQL_PORT"));

  struct Caso {
    const char *nome;
    bool mudoDesdeOInicio;
  };
  // The two ways a server can fall silent: after a connection is in use, and before it has said
  // anything. The pull must end in the same way in both.
  const Caso casos[] = {{"answers, then freezes", false}, {"accepts and never answers", true}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // Built anew for each case, so the count of accepted connections starts from zero and covers
    // one pull.
    ServidorCongelavel servidor(portaTeste, c.mudoDesdeOInicio);
    ASSERT_NE(servidor.porta(), 0);
    GuardaQuePassa guarda;
    // Stores a pointer to a local object. It must be reset before the iteration ends, which is why
    // nothing in between may leave the loop early.
    Network::setBackend(&guarda);
    ConfiguraConexaoRemota(QStringLiteral("127.0.0.1"), QString::number(servidor.porta()));
    // Opens the connection with a harmless query while the server still answers; the freeze then
    // strikes a connection that the pull believes to be usable.
    if (!c.mudoDesdeOInicio) {
      TQuery &r = m_dtm->fdqeryAuxiliarR();
      escreve(r, {"select 1"});
      r.Open();
      r.Close();
      servidor.congela();
    }
    // Drops messages from earlier steps, so the list checked below holds only what the pull
    // showed.
    m_dialogos->clear();

    QElapsedTimer relogio;
    relogio.start();
    // The pull ends by asking the program to stop; the helper catches this and returns the exit
    // code, so the test can go on.
    const int fim = CodigoDoFim(AtuSetoresAcoes);
    const qint64 ms = relogio.elapsed();
    Network::setBackend(nullptr);
    // What the process's end does to the local transaction.
    m_dtm->ibtransAcoes().Rollback();
    // Closes the connection to the frozen server, so the next case has to open one of its own.
    m_dtm->fdconRemoto().Close();

    EXPECT_EQ(fim, 1);
    EXPECT_EQ(m_dialogos->texts(),
              QStringList{QStringLiteral("Falha ao tentar conectar o servidor, banco MySQL fora do ar.")});
    EXPECT_LT(ms, 40000);  // a bound that only a wait without end can break
    // One connection for the whole pull, and no guard per stock.
    EXPECT_EQ(servidor.aceitas(), 1);
    EXPECT_EQ(guarda.verificacoes, 1);
    // The local database must show no half-finished pull. The read runs after the rollback above,
    // since the reader would otherwise commit pending assignments.
    EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from ACAO where IDF_SETOR is not null")),
              QStringLiteral("0"));
  }
  // Points the connection back at the working test server; the tests that follow need it.
  ConfiguraConexaoRemota(QStringLiteral("127.0.0.1"), QString::number(portaTeste));
  EXPECT_EQ(logs(), QString());
}

// Covers the two ways to define the table. Mode "S" takes the columns from a select on the source
// table, and mode "N" takes column definitions with their types.
TEST_F(SincronizacaoTeste, TemporaryTablesOfThePortfolioPublication)
{
  // One row in the source is enough to show that creating the table copies the structure and not
  // the data.
  executaCentral(QStringLiteral("insert into carteira_recomendada (des_cart_recom, nom_cart_recom, cpf_usuario,"
                                " cod_mercado) values ('Banco Alfa', 'Carteira Mensal', '%1', 0)")
                     .arg(cpfAdministrador()));
  struct Caso {
    const char *colunas;
    const char *condicao;
    const char *ordem;
    const char *modo;
    const char *copia;  // the central rows into it
  };
  const Caso casos[] = {
      // The portfolio publication's empty copy of three columns.
      {"des_cart_recom, nom_cart_recom, cod_mercado", "false", "nom_cart_recom", "S",
       "insert into t_carteira_recom select des_cart_recom, nom_cart_recom, cod_mercado from carteira_recomendada"},
      {"", "", "", "S", "insert into t_carteira_recom select * from carteira_recomendada"},
      {"des_cart_recom varchar(30), nom_cart_recom varchar(30), cod_mercado smallint", "", "", "N",
       "insert into t_carteira_recom select des_cart_recom, nom_cart_recom, cod_mercado from carteira_recomendada"},
  };
  TQuery &r = m_dtm->fdqeryAuxiliarR();
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.copia);
    // The second case passes an empty condition and still expects an empty table, so mode "S" must
    // not copy rows when no condition is given.
    CriaTabelaTemporaria("t_carteira_recom", c.colunas, "carteira_recomendada", c.condicao, c.ordem,
                         QLatin1String(c.modo));
    escreve(r, {"select count(*) as QTD from t_carteira_recom"});
    r.Open();
    EXPECT_EQ(r.FieldByName(QStringLiteral("QTD")).AsInteger(), 0);
    r.SqlClear();
    r.SqlAdd(QLatin1String(c.copia));
    r.ExecSQL();
    // Names the three columns instead of using "*", because the second case has all the source's
    // columns; this way one expected line fits all cases.
    escreve(r, {"select des_cart_recom, nom_cart_recom, cod_mercado from t_carteira_recom"});
    r.Open();
    QStringList campos;
    for (int i = 0; i < r.FieldCount(); ++i)
      campos << r.Fields(i).AsString();
    EXPECT_EQ(campos.join(QLatin1Char('|')), QStringLiteral("Banco Alfa|Carteira Mensal|0"));
    // The result is closed before the table is dropped, so that the query no longer holds it.
    r.Close();
    RemoveTabelaTemporaria("t_carteira_recom");
    escreve(r, {"select count(*) from t_carteira_recom"});
    // Reading fails only if the table is really gone. The next case needs that too, since it
    // creates a table with the same name.
    EXPECT_THROW(r.Open(), EDatabaseError);
  }
  // The name is placed in the statement as text and cannot be a parameter, so one that is more
  // than a plain table name ends in an error.
  EXPECT_THROW(CriaTabelaTemporaria("t; drop table usuario", "", "carteira_recomendada", "", "", QStringLiteral("S")),
               EDatabaseError);
}

}  // namespace
