// Tarnlow: its start checks and messages, its data module, the guard around
// the updates, the target's start in process; then the program itself as a
// process, waiting for its target, starting it again and idling.

#include "companions/launcher/Tabelas.h"
#include "companions/launcher/Tarnlow.h"
#include "core/base/Global.h"
#include "core/base/Processos.h"
#include "core/data/Global_DB.h"
#include "platform/Exception.h"
#include "platform/Processes.h"
#include "platform/Settings.h"
#include "tests/support/Aguarda.h"
#include "tests/support/Arquivos.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/EstadoProcesso.h"
#include "tests/support/Imagens.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <iostream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString reinstale = QStringLiteral(
    "Verifique o ANTIVÍRUS. Se não resolver, faça o download da nova versão e reinstale o sistema.");

// The run up to the target's start; the code the program ended with, or -1
// when it went on.
int inicia(const QStringList &argumentos, const QString &pasta)
{
  try {
    Tarnlow::IniciaTarnlow(argumentos, pasta);
  } catch (const ProgramEnd::Encerrado &e) {
    return e.codigo;
  }
  return -1;
}

// Waits for a file a detached process writes; its text, empty when it never
// came.
QString aguardaArquivo(const QString &arquivo, int segundos = 60)
{
  QDeadlineTimer prazo(segundos * 1000);
  while (!QFileInfo::exists(arquivo) && !prazo.hasExpired())
    QThread::msleep(50);
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromUtf8(f.readAll());
}

QString isql() { return QStandardPaths::findExecutable(QStringLiteral("isql-fb")); }

// A port on which nothing listens.
quint16 portaFechada()
{
  QTcpServer s;
  if (!s.listen(QHostAddress::LocalHost, 0))
    return 1;
  const quint16 porta = s.serverPort();
  s.close();
  return porta;
}

class TarnlowTest : public DataModuleTest {
protected:
  void preparaTeste() override
  {
    ASSERT_TRUE(m_pasta.isValid());
    UsaGuardaCompanheiro(false);
  }
  void TearDown() override
  {
    UsaGuardaCompanheiro(false);
    DataModuleTest::TearDown();
  }
  QString arquivoBanco() const { return pastaDados() + QStringLiteral("ACOES.FDB"); }
  // A target that writes its argument count and first argument to `saida`.
  QString alvoQueRegistra(const QString &nome, const QString &saida)
  {
    const QString alvo = QDir(m_pasta.path()).filePath(nome);
    GravaArquivo(alvo, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + QFile::encodeName(saida) + ".tmp\"\n"
                         "mv \"" + QFile::encodeName(saida) + ".tmp\" \"" + QFile::encodeName(saida) + "\"\n",
                   true);
    return alvo;
  }
  QTemporaryDir m_pasta;  // the program folder
};

}  // namespace

// Without a target the message names the program without an extension and
// nothing else happens: no database, no server.
TEST_F(TarnlowTest, WithoutTargetShowsTheMessageAndEnds)
{
  const QList<QStringList> casos = {{}, {QString()}, {QString(), QStringLiteral("x")}};
  for (const QStringList &argumentos : casos) {
    SCOPED_TRACE(argumentos.join(QLatin1Char(',')).toStdString());
    m_dialogos->clear();
    EXPECT_EQ(inicia(argumentos, m_pasta.path()), 1);
    EXPECT_EQ(m_dialogos->texts(),
              QStringList{QStringLiteral("Nome do aplicativo não foi passado como parâmetro. O programa "
                                         "\"Tarnlow\" será encerrado.")});
  }
}

// The splash: Velbrook keeps the design text, any other target shows its
// name whole (names carry no extension, so nothing is cut); its picture comes
// from Tarnlow's own resources.
TEST(TarnlowAbertura, ShowsTheTargetsWholeNameAndThePicture)
{
  const struct {
    const char *alvo;
    const char *titulo;
  } casos[] = {
      {"Velbrook", "Velbrook"},
      {"velbrook", "velbrook"},
      {"Quellor", "Quellor"},
      {"Meu.Programa", "Meu.Programa"},
      {"Alvo.exe", "Alvo.exe"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.alvo);
    EXPECT_EQ(Tarnlow::TextoAbertura(QString::fromUtf8(c.alvo)), QString::fromUtf8(c.titulo));
    const auto abertura = Tarnlow::MostraAbertura(QString::fromUtf8(c.alvo));
    EXPECT_EQ(abertura->lblAbertura_1->text(), QString::fromUtf8(c.titulo));
    EXPECT_EQ(abertura->lblAbertura_2->text(), QStringLiteral("Atualizando..."));
    EXPECT_TRUE(abertura->isVisible());
  }
  const auto abertura = Tarnlow::MostraAbertura(QStringLiteral("Velbrook"));
  EXPECT_EQ(abertura->size(), QSize(168, 231));
  EXPECT_TRUE(abertura->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(abertura->lblAbertura_1->font().bold());
  EXPECT_EQ(abertura->lblAbertura_1->font().pixelSize(), 16);
  EXPECT_EQ(abertura->imgAbertura->size(), QSize(96, 120));
  ASSERT_FALSE(abertura->imgAbertura->pixmap().isNull());
  EXPECT_GT(abertura->imgAbertura->pixmap().width(), 0);
}

// For a person to look at, under Xvfb: the splash for Velbrook and for
// another target.
TEST(TarnlowAbertura, Screenshots)
{
  if (qEnvironmentVariableIsEmpty("VELBROOK_SCREENSHOT_DIR"))
    GTEST_SKIP() << "VELBROOK_SCREENSHOT_DIR não definido";
  for (const auto &[alvo, nome] : {std::pair{"Velbrook", "tarnlow-abertura"}, std::pair{"Quellor", "tarnlow-abertura-quellor"}}) {
    const auto abertura = Tarnlow::MostraAbertura(QString::fromUtf8(alvo));
    SalvaImagemTela(abertura.get(), QString::fromUtf8(nome));
  }
}

// Any failure to open the local database is code 1, a file in use included
// (Tarnlow has no separate code for it); nothing else is tried, the server
// guard neither (it would fail here without an address), and the target is
// not started.
TEST_F(TarnlowTest, LocalDatabaseFailureIsCodeOneWithTheFullPath)
{
  defineConfiguracao(Settings::ServidorEndereco, QString());
  defineConfiguracao(Settings::GeralSite, QString());
  const QString saida = m_pasta.filePath(QStringLiteral("saida"));
  alvoQueRegistra(QStringLiteral("Alvo"), saida);
  const QString esperado = QStringLiteral("Falha ao tentar conectar o banco \"") + arquivoBanco()
                           + QStringLiteral("\". ") + reinstale;

  enum class Caso { Ausente, Danificado, EmUso };
  for (Caso caso : {Caso::Ausente, Caso::Danificado, Caso::EmUso}) {
    SCOPED_TRACE(static_cast<int>(caso));
    m_dialogos->clear();
    QFile::remove(arquivoBanco());
    QProcess dono;  // another program holding the database
    if (caso == Caso::Danificado)
      GravaArquivo(arquivoBanco(), QByteArray("isto não é um banco de dados").repeated(400));
    if (caso == Caso::EmUso) {
      restauraBancoLocal();
      dono.start(isql(), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), arquivoBanco()});
      ASSERT_TRUE(dono.waitForStarted());
      dono.write("select 1 from rdb$database;\n");
      ASSERT_TRUE(dono.waitForReadyRead(20000));
    }
    EXPECT_EQ(inicia({QStringLiteral("Alvo")}, m_pasta.path()), 1);
    EXPECT_EQ(m_dialogos->texts(), QStringList{esperado});
    EXPECT_EQ(g_cod_erro_banco, 1);
    EXPECT_EQ(dtmTabelas, m_dtm.get());  // the fixture's module is back
    if (caso == Caso::EmUso) {
      dono.write("quit;\n");
      dono.closeWriteChannel();
      dono.waitForFinished(20000);
    }
  }
  EXPECT_FALSE(QFileInfo::exists(saida));
}

// Without the central driver: code 2, its message, the target not started.
TEST_F(TarnlowTest, MissingCentralDriverIsCodeTwo)
{
  restauraBancoLocal();
  const QString saida = m_pasta.filePath(QStringLiteral("saida"));
  alvoQueRegistra(QStringLiteral("Alvo"), saida);
  const QString anterior = ::TdtmTabelas::DriverRemoto();
  ::TdtmTabelas::DefineDriverRemoto(QStringLiteral("QMYSQL_AUSENTE"));
  const int codigo = inicia({QStringLiteral("Alvo")}, m_pasta.path());
  ::TdtmTabelas::DefineDriverRemoto(anterior);
  EXPECT_EQ(codigo, 1);
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("Falha ao tentar conectar o banco MySQL. ") + reinstale});
  EXPECT_EQ(g_cod_erro_banco, 2);
  EXPECT_FALSE(QFileInfo::exists(saida));
}

// The server guard runs in the data module, with the companions' messages:
// each ends with one blank. The program ends and the target is not started.
TEST_F(TarnlowTest, ServerGuardMessagesEndWithOneBlank)
{
  restauraBancoLocal();
  const QString saida = m_pasta.filePath(QStringLiteral("saida"));
  alvoQueRegistra(QStringLiteral("Alvo"), saida);
  const struct {
    const char *endereco;
    const char *site;
    bool portaFechada;
    const char *mensagem;
  } casos[] = {
      {"127.0.0.1", "localhost", true, "Falha ao tentar conectar o servidor, banco MySQL fora do ar. "},
      {"", "", false, "Falha ao tentar conectar o servidor, IP não identificado. "},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.mensagem);
    m_dialogos->clear();
    defineConfiguracao(Settings::ServidorEndereco, QString::fromUtf8(c.endereco));
    defineConfiguracao(Settings::GeralSite, QString::fromUtf8(c.site));
    defineConfiguracao(Settings::ServidorPorta, c.portaFechada ? QString::number(portaFechada())
                                                               : qEnvironmentVariable("VELBROOK_TEST_MYSQL_PORT"));
    EXPECT_EQ(inicia({QStringLiteral("Alvo")}, m_pasta.path()), 1);
    EXPECT_EQ(m_dialogos->texts(), QStringList{QString::fromUtf8(c.mensagem)});
  }
  EXPECT_FALSE(QFileInfo::exists(saida));
}

// The splash stays on top of every window, yet never over a message: the
// server guard's, shown by the data module while the splash is up, has it
// step aside; a database failure closes it before its message.
TEST_F(TarnlowTest, NoMessageIsCoveredByTheSplash)
{
  restauraBancoLocal();
  alvoQueRegistra(QStringLiteral("Alvo"), m_pasta.filePath(QStringLiteral("saida")));
  // Each splash at the time of each message: "up", "aside" or none.
  QStringList splashes;
  m_dialogos->whileShown([&](const ScriptedDialogs::Shown &) {
    QStringList estado;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->windowType() == Qt::SplashScreen)
        estado << (w->isVisible() ? QStringLiteral("up") : QStringLiteral("aside"));
    splashes << estado.join(u',');
  });
  defineConfiguracao(Settings::ServidorEndereco, QStringLiteral("127.0.0.1"));
  defineConfiguracao(Settings::ServidorPorta, QString::number(portaFechada()));
  EXPECT_EQ(inicia({QStringLiteral("Alvo")}, m_pasta.path()), 1);
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("Falha ao tentar conectar o servidor, banco MySQL fora do ar. ")});
  EXPECT_EQ(splashes, QStringList{QStringLiteral("aside")});

  m_dialogos->clear();
  splashes.clear();
  defineConfiguracao(Settings::ServidorEndereco, QString());
  QFile::remove(arquivoBanco());
  EXPECT_EQ(inicia({QStringLiteral("Alvo")}, m_pasta.path()), 1);
  EXPECT_EQ(m_dialogos->texts().size(), 1);
  EXPECT_EQ(splashes, QStringList{QString()});
}

// The error log's rows carry the CPF of the installation's last user, else
// none; the module leaves the local connection open without a transaction
// and the central one set up from the settings (its port included).
TEST_F(TarnlowTest, DataModuleSetsTheLastUsersCpfForTheLog)
{
  restauraBancoLocal();
  const struct {
    const char *nome;
    QStringList comandos;
    const char *cpf;
  } casos[] = {
      {"sem parametro", {}, ""},
      {"usuario ausente",
       {QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '11144477735')"),
        QStringLiteral("insert into PARAMETRO_SISTEMA (IDF_ULT_USUARIO) values (7)")},
       ""},
      {"ultimo usuario",
       {QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (2, '52998224725')"),
        QStringLiteral("update PARAMETRO_SISTEMA set IDF_ULT_USUARIO = 2")},
       "52998224725"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    if (!c.comandos.isEmpty()) {
      conecta();
      executaLocal(c.comandos);
      m_dtm->FechaConexoes();
    }
    g_cpf_usuario = QStringLiteral("00000000000");
    {
      Tarnlow::TdtmTabelas dtm;
      dtm.DataModuleCreate();
      EXPECT_FALSE(g_idc_erro_banco);
      EXPECT_EQ(g_cpf_usuario, QString::fromUtf8(c.cpf));
      EXPECT_TRUE(dtm.ibdtbAcoes().Connected());
      EXPECT_FALSE(dtm.ibtransAcoes().InTransaction());
      const QString rotina = QStringLiteral("TarnlowTeste ") + QString::fromUtf8(c.nome);
      GravaLogErroSistema(rotina, QStringLiteral("falha de teste"));
      EXPECT_EQ(consultaCentral(QStringLiteral("select concat('[', cpf_usuario, ']') from log_erro_sistema"
                                               " where des_erro = '%1'").arg(rotina)),
                QStringLiteral("[%1]").arg(QString::fromUtf8(c.cpf)));
    }
    EXPECT_EQ(dtmTabelas, m_dtm.get());
  }
  EXPECT_TRUE(m_dialogos->texts().isEmpty());
}

// A failure in the change scripts or in the program files stops the rest of
// that work, takes the local transaction back and shows nothing; the end of
// the program (a lost server) is not taken for such a failure.
TEST_F(TarnlowTest, UpdateFailureRollsBackAndShowsNothing)
{
  restauraBancoLocal();
  const auto insereUsuario = [](int idf) {
    TQuery &q = dtmTabelas->ibqeryAuxiliar();
    q.SqlClear();
    q.SqlAdd(QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (%1, '%2')")
                 .arg(idf)
                 .arg(QStringLiteral("5299822472%1").arg(idf % 10)));
    q.ExecSQL();
  };
  enum class Falha { Aplicador, Atualizacao, OutraExcecao };
  const struct {
    Falha falha;
    bool atualizaChamada;
  } casos[] = {{Falha::Aplicador, false}, {Falha::Atualizacao, true}, {Falha::OutraExcecao, false}};
  int idf = 10;
  for (const auto &c : casos) {
    SCOPED_TRACE(static_cast<int>(c.falha));
    Tarnlow::TdtmTabelas dtm;
    dtm.DataModuleCreate();
    ASSERT_FALSE(g_idc_erro_banco);
    ++idf;
    QString pastaRecebida;
    Tarnlow::ExecutaAtualizacoes(
        m_pasta.path(),
        [&] {
          insereUsuario(idf);
          if (c.falha == Falha::Aplicador)
            throw EDatabaseError(QStringLiteral("falha no script"));
          if (c.falha == Falha::OutraExcecao)
            throw std::runtime_error("falha qualquer");
        },
        [&](const QString &pasta) {
          pastaRecebida = pasta;
          throw EDatabaseError(QStringLiteral("arquivo em uso"));
        });
    EXPECT_EQ(pastaRecebida, c.atualizaChamada ? m_pasta.path() : QString());
    EXPECT_FALSE(dtm.ibtransAcoes().InTransaction());
    TQuery q{dtm.ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
    q.SqlClear();
    q.SqlAdd(QStringLiteral("select count(*) from USUARIO where IDF_USUARIO = %1").arg(idf));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 0);
    q.Close();
    dtm.ibtransAcoes().Rollback();
  }
  EXPECT_TRUE(m_dialogos->texts().isEmpty());

  Tarnlow::TdtmTabelas dtm;
  dtm.DataModuleCreate();
  EXPECT_THROW(Tarnlow::ExecutaAtualizacoes(m_pasta.path(), [] { throw ProgramEnd::Encerrado(1); }),
               ProgramEnd::Encerrado);
}

// The run through: the target is started from the program folder with the
// second argument as one argument (no shell splits it), or with none when it
// is absent or empty; a
// target that cannot be started shows nothing. Both connections are closed
// and the fixture's module is back.
TEST_F(TarnlowTest, StartsTheTargetWithTheSecondArgument)
{
  restauraBancoLocal();
  const struct {
    QStringList argumentos;
    const char *registro;
  } casos[] = {
      {{QStringLiteral("AlvoA"), QStringLiteral("-p dois; três")}, "1|-p dois; três"},
      {{QStringLiteral("AlvoB")}, "0|"},
      {{QStringLiteral("AlvoC"), QString()}, "0|"},
      {{QStringLiteral("Inexistente"), QStringLiteral("x")}, nullptr},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.argumentos.join(QLatin1Char(',')).toStdString());
    m_dialogos->clear();
    const QString saida = m_pasta.filePath(c.argumentos.first() + QStringLiteral(".saida"));
    if (c.registro)
      alvoQueRegistra(c.argumentos.first(), saida);
    EXPECT_EQ(inicia(c.argumentos, m_pasta.path()), -1);
    EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dtmTabelas, m_dtm.get());
    if (c.registro) {
      EXPECT_EQ(aguardaArquivo(saida), QString::fromUtf8(c.registro));
    }
  }
}

// A restore of the restorer under way (its mark names a running "Quellor"):
// Tarnlow opens the database only once it ended, having said so on its
// splash; a mark whose restorer no longer runs holds nothing.
TEST_F(TarnlowTest, WaitsForARestoreUnderWay)
{
  restauraBancoLocal();
  const QString programa = m_pasta.filePath(QStringLiteral("Quellor"));
  ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sh"), programa));
  const QString marca = arquivoBanco() + QStringLiteral(".restaurando.");
  const QString segue = m_pasta.filePath(QStringLiteral("segue"));
  const qint64 quellor = Processes::IniciaDesanexado(
      programa, {QStringLiteral("-c"),
                 QStringLiteral("cp '%1' '%2'$$ && for i in $(seq 1200); do [ -e '%3' ] && break; sleep 0.05; done; "
                                "mv '%2'$$ '%1'")
                     .arg(arquivoBanco(), marca, segue)});
  ASSERT_GT(quellor, 0);
  ASSERT_TRUE(Aguarda([&] { return QFileInfo::exists(marca + QString::number(quellor)); }, 30000));
  GravaArquivo(marca + QStringLiteral("999999"), {});

  QStringList vistos;
  struct Olho : QObject {
    QStringList *vistos;
    QString segue;
    bool eventFilter(QObject *o, QEvent *e) override
    {
      if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("lblAbertura_2")) {
        const QString texto = static_cast<QLabel *>(o)->text();
        if (vistos->isEmpty() || vistos->last() != texto)
          *vistos << texto;
        if (texto.startsWith(QLatin1String("Aguardando"))) {
          QFile f(segue);
          (void)f.open(QIODevice::WriteOnly);
        }
      }
      return false;
    }
  } olho;
  olho.vistos = &vistos;
  olho.segue = segue;
  qApp->installEventFilter(&olho);
  const QString saida = m_pasta.filePath(QStringLiteral("AlvoR.saida"));
  alvoQueRegistra(QStringLiteral("AlvoR"), saida);
  const int fim = inicia({QStringLiteral("AlvoR")}, m_pasta.path());
  qApp->removeEventFilter(&olho);

  EXPECT_EQ(fim, -1);
  EXPECT_FALSE(ProcessoVivo(quellor)) << "the database was opened before the restore ended";
  EXPECT_TRUE(vistos.contains(QStringLiteral("Aguardando a restauração...")))
      << vistos.join(u'|').toStdString();
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(aguardaArquivo(saida), QStringLiteral("0|"));
  Processes::Termina(quellor);
}

namespace {

// CPU time (user + system, in clock ticks) of a process; -1 when it is gone.
qint64 tempoCpu(qint64 pid)
{
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray linha = f.readAll();
  // The fields after the name, which is in parentheses and may hold blanks.
  const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
  if (campos.size() < 13)
    return -1;
  return campos.at(11).toLongLong() + campos.at(12).toLongLong();  // utime, stime
}

// The smallest CPU time a process took over one second, of a few seconds.
qint64 menorCpuPorSegundo(qint64 pid, int janelas = 5)
{
  qint64 menor = -1;
  for (int i = 0; i < janelas; ++i) {
    const qint64 antes = tempoCpu(pid);
    QThread::msleep(1000);
    const qint64 depois = tempoCpu(pid);
    if (antes < 0 || depois < 0)
      return -1;
    if (menor < 0 || depois - antes < menor)
      menor = depois - antes;
    if (menor == 0)
      break;
  }
  return menor;
}

}  // namespace

// Tarnlow as a process, in a program folder of its own: it waits for the
// running target without using the processor, starts it again with the
// second argument once it ended, and the target then opens the database
// (Tarnlow let it go first); Tarnlow stays alive, idle, until SIGTERM.
TEST_F(TarnlowTest, ProcessWaitsRestartsTheTargetAndIdlesUntilTerminated)
{
  restauraBancoLocal();
  ASSERT_FALSE(isql().isEmpty());
  const QDir pasta(m_pasta.path());
  const QString tarnlow = pasta.filePath(QStringLiteral("Tarnlow"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VELBROOK_PASTA_PROGRAMAS "/Tarnlow"), tarnlow));
  // The target: a shell under a name of its own, matched by its executable.
  const QString nomeAlvo = QStringLiteral("AlvoTarnlow%1").arg(QCoreApplication::applicationPid());
  const QString alvo = pasta.filePath(nomeAlvo);
  ASSERT_TRUE(QFile::copy(QFileInfo(QStandardPaths::findExecutable(QStringLiteral("sh"))).canonicalFilePath(), alvo));
  // What the restarted target runs: a query on the database, its result kept.
  const QString saida = pasta.filePath(QStringLiteral("isql.saida"));
  const QString script = pasta.filePath(QStringLiteral("consulta.sh"));
  GravaArquivo(script, "echo 'select count(*) from rdb$database;' | \"" + QFile::encodeName(isql())
                             + "\" -q -user SYSDBA \"" + QFile::encodeName(arquivoBanco()) + "\" > \""
                             + QFile::encodeName(saida) + ".tmp\" 2>&1\n"
                             "echo \"rc=$?\" >> \"" + QFile::encodeName(saida) + ".tmp\"\n"
                             "mv \"" + QFile::encodeName(saida) + ".tmp\" \"" + QFile::encodeName(saida) + "\"\n");

  QProcess rodando;  // the target that runs when Tarnlow starts; ends on end of input
  Processes::PreparaFilho(rodando);
  rodando.start(alvo, {QStringLiteral("-c"), QStringLiteral("read linha")});
  ASSERT_TRUE(rodando.waitForStarted());
  ASSERT_TRUE(VerProgramaExecutando(nomeAlvo));

  QProcess processo;
  Processes::PreparaFilho(processo);
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(QStringLiteral("VELBROOK_SETTINGS"), m_arquivoConfiguracao);
  ambiente.insert(QStringLiteral("HOME"), m_home.path());
  processo.setProcessEnvironment(ambiente);
  processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  processo.start(tarnlow, {nomeAlvo, script});
  ASSERT_TRUE(processo.waitForStarted());
  const qint64 pid = processo.processId();

  const qint64 cpuEsperando = menorCpuPorSegundo(pid);
  std::cout << "Tarnlow: " << cpuEsperando << " clock ticks per second while waiting\n";
  EXPECT_GE(cpuEsperando, 0) << "Tarnlow ended while the target ran";
  EXPECT_LE(cpuEsperando, 3) << "clock ticks per second while waiting";
  EXPECT_FALSE(QFileInfo::exists(saida)) << "the target was started while it still ran";

  rodando.closeWriteChannel();
  ASSERT_TRUE(rodando.waitForFinished(20000));

  const QString resultado = aguardaArquivo(saida, 120);
  EXPECT_TRUE(resultado.contains(QStringLiteral("rc=0"))) << resultado.toStdString();
  EXPECT_TRUE(resultado.contains(QStringLiteral("COUNT"))) << resultado.toStdString();
  EXPECT_FALSE(resultado.contains(QStringLiteral("already opened"))) << resultado.toStdString();
  EXPECT_FALSE(resultado.contains(QStringLiteral("335545107"))) << resultado.toStdString();

  EXPECT_EQ(processo.state(), QProcess::Running);
  const char estado = EstadoProcesso(pid);
  EXPECT_TRUE(estado == 'S' || estado == 'R') << estado;
  const qint64 cpuOcioso = menorCpuPorSegundo(pid);
  std::cout << "Tarnlow: " << cpuOcioso << " clock ticks per second while idle\n";
  EXPECT_GE(cpuOcioso, 0);
  EXPECT_LE(cpuOcioso, 3) << "clock ticks per second while idle";

  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
  EXPECT_TRUE(processo.waitForFinished(20000));
  EXPECT_EQ(processo.state(), QProcess::NotRunning);
  if (processo.state() != QProcess::NotRunning) {
    processo.kill();
    processo.waitForFinished(5000);
  }
}
