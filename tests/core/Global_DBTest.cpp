/*
 * Exercises the routines that find the server, log errors and keep holidays in step between the
 * server and the local database. The search for the server runs mostly on a fake network that
 * records what it was asked, and is judged by the address kept, the dialogs shown and the exit
 * code. The log and holiday tests run the real routines and read the rows back with separate
 * queries. For the holidays the clock is fixed in 2031, and the tests follow the sequence of
 * updating, generating the missing year, checking the movable dates and removing what was
 * generated.
 */
#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Mensagem.h"
#include "platform/Clock.h"
#include "platform/Network.h"
#include "platform/Settings.h"
#include "tests/support/DataModuleFixture.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <map>

using ComandosSql::escreve;

namespace {

// A network where each host answers (with an address) or stays silent.
class FakeNetwork : public Network::Backend {
public:
  std::map<QString, QString> answers;  // host -> reply address
  // Keeps the order and the repeats, so a test can check both which host was tried first and how
  // many echoes were sent.
  QStringList pinged;
  bool portOpen = true;
  QString connectedTo;

  // A host missing from the answers leaves the reply as constructed, which stands for silence. The
  // second argument is ignored, so a silent host costs no waiting here.
  Network::Eco Ping(const QString &host, int) override
  {
    pinged << host;
    Network::Eco eco;
    auto it = answers.find(host);
    if (it != answers.end()) {
      eco.respondeu = true;
      eco.endereco = it->second;
    }
    return eco;
  }
  // Records the host even when the port is closed; the port number itself is not checked.
  bool ConectaTcp(const QString &host, quint16, int) override
  {
    connectedTo = host;
    return portOpen;
  }
};

class ServerGuard : public DataModuleTest {
protected:
  void SetUp() override
  {
    DataModuleTest::SetUp();
    // The backend is a member of this fixture, so TearDown has to unhook it before the fixture is
    // destroyed.
    Network::setBackend(&net);
    g_des_servidor = QStringLiteral("10.1.1.1");
    g_des_site = QStringLiteral("site.exemplo");
  }
  void TearDown() override
  {
    Network::setBackend(nullptr);
    DataModuleTest::TearDown();
  }
  // Runs a routine that is expected to end the program and hands back the exit code, so the test
  // itself goes on.
  int endedWith(void (*f)()) { return CodigoDoFim(f); }
  FakeNetwork net;
};

TEST_F(ServerGuard, ConfiguredAddressAnsweringCostsOneEcho)
{
  net.answers[QStringLiteral("10.1.1.1")] = QStringLiteral("10.1.1.1");
  VerificaServidor();
  EXPECT_EQ(g_ip_servidor, QStringLiteral("10.1.1.1"));
  // A single entry: once the configured address answers, the site is not asked.
  EXPECT_EQ(net.pinged, QStringList{QStringLiteral("10.1.1.1")});
  EXPECT_EQ(net.connectedTo, QStringLiteral("10.1.1.1"));
  EXPECT_TRUE(m_dialogos->shown().isEmpty());
}

TEST_F(ServerGuard, SilentServerFallsBackToTheSiteAddress)
{
  // The configured server has no entry and stays silent. The site is asked by name but replies
  // with an address, and that address is what gets kept and connected to.
  net.answers[QStringLiteral("site.exemplo")] = QStringLiteral("10.2.2.2");
  VerificaServidor();
  EXPECT_EQ(g_ip_servidor, QStringLiteral("10.2.2.2"));
  EXPECT_EQ(net.connectedTo, QStringLiteral("10.2.2.2"));
  // The address found has to reach the database connection as well, not only the global.
  ConfiguraConexaoRemota(g_ip_servidor, ObtemPortaServidor());
  EXPECT_EQ(m_dtm->fdconRemoto().Parametros().HostName, QStringLiteral("10.2.2.2"));
}

TEST_F(ServerGuard, NoAddressAfterFourRoundsEndsTheProgram)
{
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(endedWith(VerificaServidor), 1);
  // Three pauses make 3000 ms; the bound is a little lower to allow for timer rounding.
  EXPECT_GE(t.elapsed(), 2900);  // three pauses of a second between the rounds
  // Four rounds of two hosts, the configured server before the site in the first one.
  EXPECT_EQ(net.pinged.size(), 8);
  EXPECT_EQ(net.pinged.mid(0, 2), (QStringList{QStringLiteral("10.1.1.1"), QStringLiteral("site.exemplo")}));
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("Falha ao tentar conectar o servidor, IP não identificado.")});
  EXPECT_EQ(m_dialogos->shown().front().kind, Dialogs::Kind::Error);
}

TEST_F(ServerGuard, ClosedPortEndsTheProgram)
{
  net.answers[QStringLiteral("10.1.1.1")] = QStringLiteral("10.1.1.1");
  // The host still answers the echo, so only the connection to the database port can fail, and the
  // message differs from the one for an unknown address.
  net.portOpen = false;
  EXPECT_EQ(endedWith(VerificaServidor), 1);
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("Falha ao tentar conectar o servidor, banco MySQL fora do ar.")});
}

// The wait boxes keep above every window: one left open would cover the
// message the program ends with.
TEST_F(ServerGuard, TheEndingMessageComesAfterEveryWaitBoxClosed)
{
  net.answers[QStringLiteral("10.1.1.1")] = QStringLiteral("10.1.1.1");
  net.portOpen = false;
  MostraMensagem(QStringLiteral("Aguarde. Finalizando a importação..."));
  MostraMensGauge(QStringLiteral("Aguarde. Calculando..."));
  MostraMensCancela(QStringLiteral("Aguarde. Importando..."));
  QStringList abertas;
  // Runs while the final dialog is up, the only moment that shows whether a wait box would cover
  // it. The pointers are tested first because a box may not exist.
  m_dialogos->whileShown([&abertas](const ScriptedDialogs::Shown &) {
    if (frmMensagem && frmMensagem->isVisible())
      abertas << QStringLiteral("frmMensagem");
    if (frmMensGauge && frmMensGauge->isVisible())
      abertas << QStringLiteral("frmMensGauge");
    if (frmMensCancela && frmMensCancela->isVisible())
      abertas << QStringLiteral("frmMensCancela");
  });
  EXPECT_EQ(endedWith(VerificaServidor), 1);
  // The callback holds a reference to a local list, so it is taken out before the test returns.
  m_dialogos->whileShown({});
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("Falha ao tentar conectar o servidor, banco MySQL fora do ar.")});
  EXPECT_TRUE(abertas.isEmpty()) << abertas.join(QLatin1Char(' ')).toStdString();
  // An expectation that fails does not stop the test, so these calls still run and leave no box
  // open for the next one.
  FechaMensagem();
  FechaMensGauge();
  FechaMensCancela();
}

// The real network against the private server on 127.0.0.1.
class RealServerGuard : public DataModuleTest {};

TEST_F(RealServerGuard, AnswersWhileTheServerIsUpAndEndsWhenItsPortIsClosed)
{
  g_des_servidor = QStringLiteral("127.0.0.1");
  VerificaServidor();
  EXPECT_EQ(g_ip_servidor, QStringLiteral("127.0.0.1"));
  EXPECT_TRUE(m_dialogos->shown().isEmpty());

  // Listening lets the system pick a free port; closing it again leaves a port where nothing
  // answers.
  QTcpServer probe;  // a port that was free a moment ago
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 closed = probe.serverPort();
  probe.close();
  // Only the port changes. The host still responds, so the second call has to fail at the
  // connection.
  Settings::setValue(Settings::ServidorPorta, QString::number(closed));
  try {
    VerificaServidor();
    // Reached only if the call returns normally. Any exception other than the program's end is not
    // caught and fails the test too.
    ADD_FAILURE() << "the program should have ended";
  } catch (const ProgramEnd::Encerrado &) {
  }
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("Falha ao tentar conectar o servidor, banco MySQL fora do ar.")});
}

// ------------------------------------------------------------- error log

class ErrorLog : public ConnectedDataModuleTest {
protected:
  void preparaTeste() override
  {
    g_des_servidor = QStringLiteral("127.0.0.1");
  }
};

TEST_F(ErrorLog, AFailedRoutineWritesOneRowWithTagMessageAndVersion)
{
  g_cpf_usuario = QStringLiteral("12345678909");
  // Taking the table away makes the query inside ObtemPageSize fail. The name is restored right
  // after the call, because other code needs the table.
  executaCentral(QStringLiteral("rename table parametro_sistema to parametro_sistema_fora"));
  EXPECT_TRUE(ObtemPageSize().isEmpty());
  executaCentral(QStringLiteral("rename table parametro_sistema_fora to parametro_sistema"));

  // Joins the columns of a row into one text, with the last two reduced to 1 or 0 because the date
  // and the full message vary. concat_ws skips nulls, so a null column would shorten the text and
  // fail the comparison.
  const QStringList rows = consultaCentral(
      QStringLiteral("select concat_ws('|', cpf_usuario, des_erro, des_versao, dat_versao is not null, "
                     "msg_erro like '%parametro_sistema%') from log_erro_sistema"))
                               .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // A list of one element also proves that the failure was logged once.
  EXPECT_EQ(rows, QStringList{QStringLiteral("12345678909|ObtemPageSize|100000|1|1")});
}

TEST_F(ErrorLog, BeforeSignInTheCpfIsEmptyAndABrokenConnectionRaisesNothing)
{
  GravaLogErroSistema(QStringLiteral("TesteAntesDoLogin"), QStringLiteral("mensagem com acentuação"));
  // concat gives null if any part is null, so the brackets show that the CPF is stored as an empty
  // text and not as null.
  EXPECT_EQ(consultaCentral(QStringLiteral("select concat('[', cpf_usuario, ']', msg_erro) from log_erro_sistema")),
            QStringLiteral("[]mensagem com acentuação"));

  // The new password matters only at the next connection, so the open one is closed to force a
  // login that fails.
  m_dtm->fdconRemoto().Parametros().Password = QStringLiteral("senha-errada");
  m_dtm->fdconRemoto().Close();
  EXPECT_NO_THROW(GravaLogErroSistema(QStringLiteral("Teste"), QStringLiteral("não grava")));
  // Still the one row from the first call: the second call wrote nothing and raised nothing.
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")), QStringLiteral("1"));

  // A routine's own failure comes back as its failure result.
  EXPECT_EQ(RotinaRemota("Teste", -7, []() -> int { throw EDatabaseError(QStringLiteral("x")); }), -7);
}

// -------------------------------------------------------------- holidays

class Holidays : public DataModuleTest {
protected:
  void preparaTeste() override
  {
    // Makes 2031 this year and 2030 last year for the routines that ask for the current date.
    Clock::fixa(QDateTime(QDate(2031, 3, 10), QTime(9, 0)));
    // Last year and this year on the server, as installations left them.
    executaCentral(QStringLiteral(
        "delete from feriado;"
        "insert into feriado values ('2030-01-01','CONFRATERNIZAÇÃO UNIVERSAL','S','S'),"
        "('2030-03-04','CARNAVAL','N','S'), ('2030-03-05','CARNAVAL','N','S'),"
        "('2030-04-19','PAIXÃO DE CRISTO','N','S'), ('2030-12-25','NATAL','S','S');"));
    conecta();
    g_des_servidor = QStringLiteral("127.0.0.1");
  }
  void TearDown() override
  {
    // A clock left fixed would carry over into later tests.
    Clock::libera();
    DataModuleTest::TearDown();
  }
  // Reads the table directly, oldest first, one line per row such as "01/01/2030 NATAL S", without
  // going through the routines under test.
  QStringList localHolidays()
  {
    return LinhasDaConsulta(m_dtm->ibqeryAuxiliar2(),
                            QStringLiteral("select DAT_FERIADO, DES_FERIADO, IDC_ATIVO from FERIADO order by DAT_FERIADO"),
                            u' ');
  }
  // The date must be a valid dd/mm/yyyy text, because the result of the conversion is not looked
  // at. The row is stored as a fixed holiday.
  void insertLocal(const char *date, const char *name, const char *active)
  {
    TQuery &q = m_dtm->ibqeryAuxiliar();
    escreve(q, {"insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO)",
                "  values (:D, :N, 'S', :A)"});
    TDateTime d = 0;
    TryStrToDate(QString::fromLatin1(date), d);
    q.ParamByName(QStringLiteral("D")).AsDate(d);
    q.ParamByName(QStringLiteral("N")).AsString(QString::fromUtf8(name));
    q.ParamByName(QStringLiteral("A")).AsString(QString::fromLatin1(active));
    q.ExecSQL();
    // Ends the transaction, so the row is stored before the routine under test runs.
    m_dtm->ibtransAcoes().Commit();
  }
};

TEST_F(Holidays, ServerHoldingTheYearReplacesEveryLocalHoliday)
{
  restauraBancoLocal();
  executaCentral(QStringLiteral("insert into feriado values ('2031-01-01','CONFRATERNIZAÇÃO UNIVERSAL','S','S'),"
                                "('2031-02-24','CARNAVAL','N','S'), ('2031-11-20','ZUMBI','S','N');"));
  // A row the server does not have, to show that the local table is replaced and not merged.
  insertLocal("15/08/2029", "SÓ DESTA INSTALAÇÃO", "S");
  EXPECT_EQ(AtualizaFeriados(), t_atufer::Substituidos);
  // Equals the three rows of 2031, the inactive one included, although all 5 + 3 = 8 rows of both
  // years are copied.
  EXPECT_EQ(g_qtd_itens, 3);
  const QStringList local = localHolidays();
  EXPECT_EQ(local.size(), 8);
  EXPECT_EQ(local.first(), QStringLiteral("01/01/2030 CONFRATERNIZAÇÃO UNIVERSAL S"));
  EXPECT_FALSE(local.join(QLatin1Char('|')).contains(QStringLiteral("SÓ DESTA")));

  // Loads the list from the local table just replaced: 8 rows less the inactive one gives 7.
  CarregaFeriados();
  EXPECT_EQ(g_lis_feriados.size(), 7);  // the inactive one does not count
  EXPECT_FALSE(g_lis_feriados.contains(QStringLiteral("20/11/2031")));
  EXPECT_EQ(g_lis_feriados.first(), QStringLiteral("01/01/2030"));
  EXPECT_EQ(ObtemDesFeriado(EncodeDate(2031, 11, 20)), QStringLiteral("ZUMBI"));  // inactive, still named
  EXPECT_EQ(ObtemDesFeriado(EncodeDate(2031, 11, 21)), QString());
}

TEST_F(Holidays, MissingYearIsGeneratedFromLastYearAndRemovedOnCancel)
{
  restauraBancoLocal();
  insertLocal("01/01/2030", "LOCAL", "S");
  // The server has only 2030, so the local row is kept as it was.
  EXPECT_EQ(AtualizaFeriados(), t_atufer::AnoAusente);
  EXPECT_EQ(localHolidays().size(), 1);  // nothing replaced

  // Copies the five rows of 2030 to the same day and month of 2031, the movable ones included,
  // which is why those must still be corrected.
  EXPECT_TRUE(GeraFeriados());
  EXPECT_EQ(consultaCentral(QStringLiteral(
                "select group_concat(date_format(dat_feriado, '%d/%m') order by dat_feriado) "
                "from feriado where year(dat_feriado) = 2031")),
            QStringLiteral("01/01,04/03,05/03,19/04,25/12"));
  EXPECT_FALSE(VerificaFeriadosMoveis());  // the movable ones still on last year's days

  // The user moves them in the register; another installation adds a row.
  executaCentral(QStringLiteral("update feriado set dat_feriado = date_sub(dat_feriado, interval 8 day) "
                                "where year(dat_feriado) = 2031 and idc_fixo = 'N' and month(dat_feriado) = 3"));
  EXPECT_FALSE(VerificaFeriadosMoveis());  // Good Friday still the same
  executaCentral(QStringLiteral("update feriado set dat_feriado = '2031-04-11' where dat_feriado = '2031-04-19'"));
  EXPECT_TRUE(VerificaFeriadosMoveis());

  executaCentral(QStringLiteral("insert into feriado values ('2031-06-19','CORPUS CHRISTI','N','S')"));
  // 01/01 and 25/12 still stand on the days they were generated for and are deleted. The three
  // moved rows and the one added from elsewhere stay.
  RemoveFeriados();
  // Only what this run generated and still stands goes away.
  EXPECT_EQ(consultaCentral(QStringLiteral(
                "select group_concat(date_format(dat_feriado, '%d/%m') order by dat_feriado) "
                "from feriado where year(dat_feriado) = 2031")),
            QStringLiteral("24/02,25/02,11/04,19/06"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from feriado where year(dat_feriado) = 2030")),
            QStringLiteral("5"));
}

TEST_F(Holidays, ALocalErrorGeneratesNothingAndRemovesNothing)
{
  // No local database: the replacement fails after the server said the year exists.
  executaCentral(QStringLiteral("insert into feriado values ('2031-01-01','CONFRATERNIZAÇÃO UNIVERSAL','S','S')"));
  EXPECT_EQ(AtualizaFeriados(), t_atufer::Erro);
  // Five rows of 2030 plus the one just inserted: the failure leaves the server's table alone.
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from feriado")), QStringLiteral("6"));
  // The failure is local, but its log row still goes to the server, which is connected.
  EXPECT_EQ(consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")),
            QStringLiteral("AtualizaFeriados"));
  RemoveFeriados();  // this run generated nothing
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from feriado")), QStringLiteral("6"));
}

TEST_F(Holidays, MovableCheckComparesOnlyThePairsBothYearsHave)
{
  // Last year three movable holidays, this year four; only the first three pairs count.
  executaCentral(QStringLiteral("delete from feriado where year(dat_feriado) = 2030 and dat_feriado > '2030-04-01';"
                                "insert into feriado values ('2031-03-03','CARNAVAL','N','S'),"
                                "('2031-03-04','CARNAVAL','N','S'), ('2031-04-18','PAIXÃO','N','S'),"
                                "('2031-06-19','CORPUS CHRISTI','N','S');"));
  // Pairs go by position in date order: 04/03/2030 with 03/03/2031, then 05/03/2030 with
  // 04/03/2031. Both differ, so the check passes, even though 04/03 occurs in both years. The
  // later dates of 2031 have no partner.
  EXPECT_TRUE(VerificaFeriadosMoveis());
  executaCentral(QStringLiteral("update feriado set dat_feriado = '2031-03-05' where dat_feriado = '2031-03-04'"));
  // Now the second pair is 05/03 in both years, and that single match is enough to fail.
  EXPECT_FALSE(VerificaFeriadosMoveis());
}

}  // namespace
