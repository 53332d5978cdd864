#include "core/app/Inicializacao.h"
#include "core/app/MenuPrincipal.h"
#include "core/base/Global.h"
#include "core/data/CacheCarga.h"
#include "core/data/ClienteFirebird.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/PastaImportacao.h"
#include "core/session/EsqueciSenha.h"
#include "core/session/NovaSenha.h"
#include "core/session/SenhaUsuario.h"
#include "core/session/Usuario.h"
#include "core/sync/Sincronizacao.h"
#include "core/widgets/Abertura.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/Planilha.h"
#include "platform/Processes.h"
#include "platform/Settings.h"
#include "platform/ShellOpen.h"
#include "platform/Tools.h"
#include "tests/support/Arquivos.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/DiscoPequeno.h"
#include "tests/support/EstadoProcesso.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/inicio/InicioFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QWindow>
#include <functional>
#include <csignal>

namespace {

// Waits for a condition for at most `ms` milliseconds.
template <typename F>
bool aguarda(F condicao, int ms = 10000)
{
  QElapsedTimer t;
  t.start();
  while (!condicao() && t.elapsed() < ms)
    QTest::qWait(10);
  return condicao();
}

// The start-up's fixture, with the steps its tests repeat.
class Inicializacao : public InicioTest {
protected:
  // The messages shown so far, for a failure's text.
  std::string mensagens() const { return m_dialogos->texts().join(QLatin1Char('|')).toStdString(); }
  // A fresh database holding ABCD3 with the closings `fechamentos`
  // (yyyy-MM-dd|value); connected.
  void gravaCotacoes(const QStringList &fechamentos)
  {
    restauraBancoLocal();
    conecta();
    QStringList comandos{QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO) values ('ABCD3', 'ABCD ON')")};
    for (const QString &f : fechamentos)
      comandos << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('ABCD3', '%1', %2)")
                      .arg(f.section(u'|', 0, 0), f.section(u'|', 1, 1));
    executaLocal(comandos);
  }
  QString cotacoesLocais()
  {
    return consultaLocal(QStringLiteral("select DAT_ACAO, VLR_FECHAMENTO from COTACAO order by DAT_ACAO"));
  }
  // The page cache stored in the database's header.
  int paginasGuardadas()
  {
    TAnexoFb anexo(m_dtm->ibdtbAcoes());
    return anexo.PaginasCacheGuardadas();
  }
  // The care program run at `passo`, killed once its load has begun.
  void mataCargaIniciada(const QString &passo, int ms)
  {
    QProcess programa;
    programa.start(QStringLiteral(CUIDADO_INTERROMPIDO), {g_dir_usuario, QString(), passo});
    ASSERT_TRUE(programa.waitForStarted());
    QByteArray saida;
    ASSERT_TRUE(aguarda([&] {
      saida += programa.readAllStandardOutput();
      return saida.contains("carregando") || programa.state() == QProcess::NotRunning;
    }, ms));
    ASSERT_TRUE(saida.contains("carregando")) << "the load never began: " << saida.toStdString();
    ::kill(static_cast<pid_t>(programa.processId()), SIGKILL);
    programa.waitForFinished();
  }
  // The real gbak and gfix in `pasta`, but a restore (gbak -rep) runs the
  // shell command `restauracao` instead.
  static void restauracaoQue(const QString &pasta, const QString &restauracao)
  {
    for (const Tools::Ferramenta f : {Tools::Ferramenta::Gbak, Tools::Ferramenta::Gfix}) {
      const QString real = Tools::Caminho(f);
      ASSERT_FALSE(real.isEmpty());
      const QString script =
          QStringLiteral("#!/bin/sh\ncase \" $* \" in *\" -rep \"*) %1;; esac\nexec '%2' \"$@\"\n").arg(restauracao, real);
      ASSERT_NO_FATAL_FAILURE(GravaArquivo(QDir(pasta).filePath(QFileInfo(real).fileName()), script.toUtf8(), true));
    }
  }
  // A database holding ABCD3 with `fechamentos`, closed, as a large load
  // killed halfway leaves it; `banco` gets its path.
  void cargaVolumosaMorta(const QStringList &fechamentos, QString &banco)
  {
    gravaCotacoes(fechamentos);
    banco = m_dtm->ibdtbAcoes().Parametros().DatabaseName;
    m_dtm->FechaConexoes();
    ASSERT_NO_FATAL_FAILURE(mataCargaIniciada(QStringLiteral("carga-volumosa"), 60000));
  }
  // What gfix -v -full -n reports of the closed database `banco`: nothing
  // when it is sound.
  static QString validacao(const QString &banco)
  {
    const Tools::Resultado r = Tools::Executa(
        Tools::Ferramenta::Gfix, {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-v"),
                                  QStringLiteral("-full"), QStringLiteral("-n"), banco});
    return r.ok() ? r.saida.trimmed() : QStringLiteral("código %1: %2").arg(r.codigoSaida).arg(r.saida.trimmed());
  }
  // The main window of a user `cpf` on the connected program.
  void abreMenuPrincipal(const QString &cpf)
  {
    conecta();
    g_des_servidor = QStringLiteral("127.0.0.1");
    frmMenuPrincipal = new TfrmMenuPrincipal();
    g_cpf_usuario = cpf;
  }
  // The sign-in answered with `senha`; `cpf`, when given, is the one it
  // must offer.
  void entraComSenha(const QString &senha, const QString &imagem = {}, const QString &cpf = {})
  {
    m_dialogos->onModal([senha, imagem, cpf](QDialog &d) {
      EXPECT_EQ(d.objectName(), QStringLiteral("frmSenhaUsuario"));
      auto *f = static_cast<TfrmSenhaUsuario *>(&d);
      d.show();
      if (!cpf.isEmpty()) {
        EXPECT_EQ(f->cboxCPFUsuario->currentText().remove(QRegularExpression(QStringLiteral("\\D"))), cpf);
      }
      f->editSenha->setText(senha);
      if (!imagem.isEmpty())
        SalvaImagemTela(&d, imagem);
      f->btnOKClick();
      d.hide();
      return d.result();
    });
  }
};

// The splashes on the screen, by object name.
QStringList splashesNaTela()
{
  QStringList nomes;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->windowType() == Qt::SplashScreen && w->isVisible())
      nomes << w->objectName();
  return nomes;
}

// The start-up goes on only when the program's short date is dd/MM/yyyy; any
// other format is refused with the message that says how dates come out and
// how to mend it on this system. The program sets its dates itself.
TEST(FormatoData, OnlyAShortDateOfDayMonthAndFourDigitYearIsAccepted)
{
  ScriptedDialogs dialogos;
  struct Caso {
    QLocale local;
    bool aceito;
  };
  const Caso casos[] = {
      {QLocale(QLocale::Portuguese, QLocale::Brazil), true},    // dd/MM/yyyy
      {QLocale(QLocale::English, QLocale::UnitedKingdom), true}, // dd/MM/yyyy too
      {QLocale(QLocale::English, QLocale::UnitedStates), false}, // M/d/yy
      {QLocale(QLocale::Portuguese, QLocale::Portugal), false},  // dd/MM/yy
      {QLocale(QLocale::German, QLocale::Germany), false},       // dd.MM.yy
      {QLocale::c(), false},
  };
  for (const Caso &c : casos) {
    const std::string nome = c.local.name().toStdString();
    dialogos.clear();
    EXPECT_EQ(VerificaFormatoData(c.local), c.aceito) << nome;
    if (c.aceito) {
      EXPECT_TRUE(dialogos.texts().isEmpty()) << nome;
    } else {
      ASSERT_EQ(dialogos.texts().size(), 1) << nome;
      const QString texto = dialogos.texts().first();
      EXPECT_TRUE(texto.contains(QStringLiteral("\"dd/MM/aaaa\""))) << nome;
      EXPECT_TRUE(texto.contains(u'"' + c.local.toString(QDate(2024, 12, 31), QLocale::ShortFormat) + u'"'))
          << nome << ": " << texto.toStdString();
      EXPECT_FALSE(texto.contains(QStringLiteral("Painel de Controle"))) << nome;
      EXPECT_FALSE(texto.contains(QStringLiteral("Windows"))) << nome;
      EXPECT_EQ(dialogos.shown().first().kind, Dialogs::Kind::Error) << nome;
    }
  }
  EXPECT_TRUE(VerFormatoDataCurta()) << "the time locale the programs run with";

  // The check reads the program's own locale, which the start-up makes
  // Brazilian whatever it was.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_FALSE(VerFormatoDataCurta());
  DefineFormatoData();
  EXPECT_TRUE(VerFormatoDataCurta());
  EXPECT_EQ(QLocale().toString(QDate(2024, 12, 31), QLocale::ShortFormat), QStringLiteral("31/12/2024"));
  QLocale::setDefault(QLocale::system());
}

// The pulls call the wait box's callbacks once per stock, ten thousand times
// after a daily import into a year: the box the program installs takes a new
// text at once and paints the same one again at most every 50 ms.
TEST(AvisosSincronizacao, TheBoxTakesANewTextAtOnceAndPaintsTheSameOneSparingly)
{
  struct Pinturas : QObject {
    int n = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
      n += e->type() == QEvent::Paint;
      return false;
    }
  } pinturas;
  InstalaAvisosSincronizacao();
  const auto fim = qScopeGuard([] {
    FechaMensagem();
    DefineAvisosSincronizacao({});
  });
  MostraMensagem(QStringLiteral("Aguarde. Finalizando a importação..."));
  ASSERT_TRUE(frmMensagem);
  frmMensagem->installEventFilter(&pinturas);
  const QString texto = QStringLiteral("Aguarde. Verificando os parâmetros das ações...");
  avisosSincronizacao().Andamento(texto);
  EXPECT_EQ(frmMensagem->lblMensagem->text(), texto);
  EXPECT_EQ(pinturas.n, 1);

  QElapsedTimer relogio;
  relogio.start();
  for (int i = 0; i < 5000; ++i) {
    avisosSincronizacao().Andamento(texto);
    avisosSincronizacao().Repinta();
  }
  EXPECT_LE(pinturas.n, 1 + relogio.elapsed() / 50 + 1);
  const int antes = pinturas.n;
  QTest::qWait(60);
  avisosSincronizacao().Andamento(texto);
  EXPECT_EQ(pinturas.n, antes + 1);
  EXPECT_EQ(frmMensagem->lblMensagem->text(), texto);
}

// Started without a Brazilian time locale (a plain shell, the desktop, the
// launcher started from either), the program still starts: no date-format
// message, and its dates are Brazilian. This test program runs the start-up
// again as a process of its own with LC_TIME=C.
TEST_F(Inicializacao, AStartWithTimeLocaleCShowsNoDateFormatMessage)
{
  if (qEnvironmentVariableIsEmpty("VELBROOK_TESTE_LC_TIME")) {
    const ::testing::TestInfo *teste = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(QStringLiteral("LC_ALL"));
    ambiente.insert(QStringLiteral("VELBROOK_TESTE_LC_TIME"), QStringLiteral("C"));
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=%1.%2")
                 .arg(QString::fromLatin1(teste->test_suite_name()), QString::fromLatin1(teste->name()))});
    ASSERT_TRUE(p.waitForFinished(300000));
    const std::string saida = p.readAll().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << saida;
    EXPECT_EQ(p.exitCode(), 0) << saida;
    EXPECT_NE(saida.find("[  PASSED  ] 1 test."), std::string::npos) << saida;
    return;
  }

  ASSERT_FALSE(VerFormatoDataCurta(QLocale::system())) << "started with the time locale C";
  restauraBancoLocal();
  QString modal;
  m_dialogos->onModal([&](QDialog &d) {
    modal = d.objectName();
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(inicia(), 0);  // the registration, cancelled
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << mensagens();
  EXPECT_EQ(modal, QStringLiteral("frmUsuario"));
  EXPECT_EQ(QLocale().toString(QDate(2024, 12, 31), QLocale::ShortFormat), QStringLiteral("31/12/2024"));
}

TEST_F(Inicializacao, StartUpFailuresShowTheirMessageAndEndWithoutStoringAnything)
{
  const QString arquivo = pastaDados() + QStringLiteral("ACOES.FDB");
  EXPECT_EQ(inicia(), 1);  // no database and no backup
  ASSERT_EQ(m_dialogos->texts().size(), 1);
  EXPECT_EQ(m_dialogos->texts().first(),
            QStringLiteral("Falha ao tentar conectar o banco \"") + arquivo
                + QStringLiteral("\". Verifique o ANTIVÍRUS. Se não resolver, faça o download da nova versão e "
                                 "reinstale o sistema."));
  EXPECT_EQ(m_abertos, QStringList{QStringLiteral("https://localhost")});
  EXPECT_EQ(frmAbertura, nullptr);  // the splash is closed before the end
  EXPECT_FALSE(QFileInfo::exists(arquivo));
}

// The splash stays on top of every window, yet no message is ever half
// hidden behind it: a start-up failure closes it before its message; any
// other message or form shown while it is up (the server guard's, the
// holiday editor) has it step aside, and it comes back when the box closes.
TEST_F(Inicializacao, NoMessageIsCoveredByTheSplash)
{
  QStringList sobMensagem;
  m_dialogos->whileShown([&](const ScriptedDialogs::Shown &) { sobMensagem << splashesNaTela().join(u','); });
  EXPECT_EQ(inicia(), 1);  // no database and no backup
  ASSERT_EQ(m_dialogos->texts().size(), 1);
  EXPECT_EQ(sobMensagem, QStringList{QString()});

  frmAbertura = new TfrmAbertura();
  frmAbertura->show();
  ASSERT_EQ(splashesNaTela(), QStringList{QStringLiteral("frmAbertura")});
  sobMensagem.clear();
  Dialogs::Erro(QStringLiteral("Falha ao tentar conectar o servidor, banco MySQL fora do ar."));
  EXPECT_TRUE(Dialogs::Confirmacao(QStringLiteral("Confirma as alterações realizadas?")));
  EXPECT_EQ(sobMensagem, (QStringList{QString(), QString()}));
  EXPECT_TRUE(frmAbertura->isVisible());

  QDialog editor;
  QStringList sobForm;
  m_dialogos->onModal([&](QDialog &) {
    sobForm = splashesNaTela();
    // A message from the form while it is open: the splash still away.
    Dialogs::Erro(QStringLiteral("Altere TODOS os feriados móveis do ano corrente (no final da lista, em vermelho)."));
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(Dialogs::Executa(editor), int(QDialog::Accepted));
  EXPECT_EQ(sobForm, QStringList());
  EXPECT_EQ(sobMensagem.size(), 3);
  EXPECT_EQ(sobMensagem.last(), QString());
  EXPECT_TRUE(frmAbertura->isVisible());

  // Gone while the box was up: nothing comes back.
  m_dialogos->whileShown([](const ScriptedDialogs::Shown &) {
    delete frmAbertura;
    frmAbertura = nullptr;
  });
  Dialogs::Erro(QStringLiteral("Falha ao verificar o usuário no servidor. O sistema será encerrado."));
  EXPECT_EQ(splashesNaTela(), QStringList());
}

TEST_F(Inicializacao, MissingCentralDriverAndABusyDatabaseHaveTheirOwnTexts)
{
  restauraBancoLocal();
  TdtmTabelas::DefineDriverRemoto(QStringLiteral("QMYSQL_AUSENTE"));
  m_dtm = std::make_unique<TdtmTabelas>();
  dtmTabelas = m_dtm.get();
  TdtmTabelas::DefineDriverRemoto(QStringLiteral("QMYSQL"));
  EXPECT_EQ(inicia(), 1);
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("Falha ao tentar conectar o banco MySQL. Verifique o ANTIVÍRUS. Se não "
                                       "resolver, faça o download da nova versão e reinstale o sistema.")});
  EXPECT_EQ(m_abertos.size(), 1);
}

TEST_F(Inicializacao, DatabaseInUseSaysTheSystemIsAlreadyRunning)
{
  restauraBancoLocal();
  const QString arquivo = pastaDados() + QStringLiteral("ACOES.FDB");
  QProcess holder;  // another program holding the database
  holder.start(QStandardPaths::findExecutable(QStringLiteral("isql-fb")),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), arquivo});
  ASSERT_TRUE(holder.waitForStarted());
  holder.write("select 1 from rdb$database;\n");
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  EXPECT_EQ(inicia(), 1);
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Falha ao tentar conectar o banco \"") + arquivo
                                             + QStringLiteral("\". O sistema já está sendo executado.")});
  EXPECT_TRUE(m_abertos.isEmpty());  // no web site for this one
  holder.write("quit;\n");
  holder.closeWriteChannel();
  holder.waitForFinished(10000);
}

// The temporary folder, where the engine maps its lock and monitoring
// tables, has no room left: the start says so, naming the folder, and ends,
// where it used to die of SIGBUS before any window. The start runs in a
// child of this test that has a small full disk as its temporary folder and
// no lock folder of its own yet (the engine takes its folder once, at the
// first attachment).
TEST_F(Inicializacao, AFullTemporaryFolderIsToldNotCrashed)
{
  const QString pequeno = PastaDiscoPequeno();
  if (pequeno.isEmpty()) {
    if (!DiscoPequenoPossivel())
      GTEST_SKIP() << "a small disk needs root and unshare";
    RodaComDiscoPequeno(256);
    return;
  }
  restauraBancoLocal();
  const QByteArray tmpAntes = qgetenv("TMPDIR");
  const QByteArray lockAntes = qgetenv("FIREBIRD_LOCK");
  const auto repoe = qScopeGuard([&] {
    qputenv("TMPDIR", tmpAntes);
    qputenv("FIREBIRD_LOCK", lockAntes);
  });
  qunsetenv("FIREBIRD_LOCK");
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("TMPDIR", QFile::encodeName(pequeno));
  ASSERT_NO_FATAL_FAILURE(EnchePasta(pequeno));

  EXPECT_EQ(inicia(), 1);
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("Não há espaço livre na pasta temporária \"") + pequeno
                        + QStringLiteral("\": o banco de dados local precisa de ao menos 4 MB livres nela para ser "
                                         "aberto. Libere espaço nessa pasta e inicie o sistema novamente.")});
  EXPECT_EQ(frmAbertura, nullptr);
  EXPECT_TRUE(m_abertos.isEmpty());
}

TEST_F(Inicializacao, KeepAliveReadsTheUserRowAndEndsWhenTheServerIsGone)
{
  abreMenuPrincipal(cpfAdministrador());
  frmMenuPrincipal->tmrMenuPrincipalTimer();
  EXPECT_TRUE(m_dialogos->texts().isEmpty());
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")), QStringLiteral("0"));

  QTcpServer probe;  // a port nothing listens on any more
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 closed = probe.serverPort();
  probe.close();
  defineConfiguracao(Settings::ServidorPorta, QString::number(closed));
  EXPECT_THROW(frmMenuPrincipal->tmrMenuPrincipalTimer(), ProgramEnd::Encerrado);
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("Falha ao tentar conectar o servidor, banco MySQL fora do ar.")});
}

TEST_F(Inicializacao, FreshInstallationRegistersAndReachesTheMainWindow)
{
  restauraBancoLocal();
  // The registration dialog comes with the sign-in work: here it just says OK.
  m_dialogos->onModal([](QDialog &d) {
    EXPECT_EQ(d.objectName(), QStringLiteral("frmUsuario"));
    EXPECT_TRUE(g_idc_novo_usuario);
    // Above the main window behind it, which a click never raises over it.
    EXPECT_TRUE(frmMenuPrincipal->isVisible());
    EXPECT_EQ(d.windowHandle() ? d.windowHandle()->transientParent() : nullptr, frmMenuPrincipal->windowHandle());
    g_cpf_usuario = QStringLiteral("12345678909");  // what a registration leaves behind
    g_idf_usuario = 1;
    g_idf_perfil = 1;
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(inicia(), -1);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << mensagens();
  ASSERT_NE(frmMenuPrincipal, nullptr);
  EXPECT_TRUE(frmMenuPrincipal->isVisible());
  EXPECT_TRUE(frmMenuPrincipal->isEnabled());
  EXPECT_FALSE(g_idc_novo_usuario);
  EXPECT_EQ(frmAbertura, nullptr);
  EXPECT_FALSE(g_lis_feriados.isEmpty());  // this year's holidays came from the server
  EXPECT_TRUE(frmMenuPrincipal->tmrMenuPrincipal->isActive());
  EXPECT_EQ(frmMenuPrincipal->tmrMenuPrincipal->interval(), 300000);

  // The menus as a user sees them.
  QStringList menus;
  for (QAction *a : frmMenuPrincipal->menuBar()->actions())
    menus << a->text();
  EXPECT_EQ(menus, (QStringList{QStringLiteral("&Arquivo"), QStringLiteral("&Cadastros"), QStringLiteral("&Operações"),
                                QStringLiteral("A&nálises"), QStringLiteral("Relatórios"), QStringLiteral("A&juda")}));
  EXPECT_FALSE(frmMenuPrincipal->miteZerarSenha->isVisible());  // not the administrator
  EXPECT_TRUE(frmMenuPrincipal->miteSair->isEnabled());
  SalvaImagemTela(frmMenuPrincipal, QStringLiteral("menu-principal"));
  frmMenuPrincipal->miteCadastros->popup(frmMenuPrincipal->mapToGlobal(QPoint(60, 20)));
  SalvaImagemTela(frmMenuPrincipal, QStringLiteral("menu-cadastros"));
  frmMenuPrincipal->miteCadastros->hide();

  // Closing and answering No keeps the program going and stores nothing.
  m_dialogos->clear();
  m_dialogos->answer(false);
  frmMenuPrincipal->close();
  EXPECT_TRUE(frmMenuPrincipal->isVisible());
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Tem certeza que quer sair do sistema?")});
}

// An import cut short (the program killed halfway) leaves its unpacked
// files in the private folder; the next start removes them.
TEST_F(Inicializacao, StartUpRemovesWhatAnInterruptedImportLeft)
{
  restauraBancoLocal();
  const QString sobra = ObtemPastaTemporariaImportacao() + QStringLiteral("aB3xY9/COTAHIST_A2024.TXT");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(sobra).absolutePath()));
  GravaArquivo(sobra, QByteArray(4096, ' '));
  entraSemSenha();
  EXPECT_EQ(inicia(), -1);
  EXPECT_FALSE(QFileInfo::exists(sobra));
  EXPECT_FALSE(QFileInfo::exists(ObtemPastaTemporariaImportacao()));
}

// The sheets the exports left for the spreadsheet program: the start removes
// those of earlier days and leaves the one of today, which may still be open.
TEST_F(Inicializacao, TheStartRemovesTheExportedSheetsOfEarlierDays)
{
  restauraBancoLocal();
  // A folder of this test's own: the tests that run at the same time with
  // clocks of other days clear the user's sheets folder as a start does.
  QTemporaryDir tmp;
  const QByteArray tmpAnterior = qgetenv("TMPDIR");
  qputenv("TMPDIR", tmp.path().toLocal8Bit());
  const auto repoeTmp = qScopeGuard([&tmpAnterior] {
    if (tmpAnterior.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", tmpAnterior);
  });
  ASSERT_TRUE(QDir().mkpath(Planilha::PastaTemporaria()));
  const QDir pasta(Planilha::PastaTemporaria());
  const QString velha = pasta.filePath(QStringLiteral("RankingdasAcoes-inicio1.xlsx"));
  const QString deHoje = pasta.filePath(QStringLiteral("RankingdasAcoes-inicio2.xlsx"));
  for (const QString &caminho : {velha, deHoje}) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.flush();
    ASSERT_TRUE(f.setFileTime(Clock::agora().addDays(caminho == velha ? -2 : 0).addSecs(-60),
                              QFileDevice::FileModificationTime));
  }
  entraSemSenha();
  EXPECT_EQ(inicia(), -1);
  EXPECT_FALSE(QFileInfo::exists(velha));
  EXPECT_TRUE(QFileInfo::exists(deHoje));
  QFile::remove(deHoje);
}

// A program killed in the middle of its database care leaves the partial
// copy its tool was writing, and the files an import before it unpacked.
// The next start removes them and nothing else: a running program's partial
// file and import folder, a user's file of a like name stay, and the database
// opens with every quote committed before the kill. A process id that runs
// another program now (the system gave it again) counts as ended.
TEST_F(Inicializacao, TheNextStartRemovesWhatAKilledRunLeft)
{
  struct Caso {
    const char *passo, *ferramenta, *opcao, *parcial;
  } casos[] = {
      {"copia", "gbak", "-b", "ACOES.fbk.copiando."},
      {"restaura", "gbak", "-rep", "ACOES.FDB.restaurando."},
      {"restaura", "gfix", "-h", "ACOES.FDB.restaurando."},
  };
  // A program that runs: its process as the start-up's process list shows it.
  const QString ativo = QStringLiteral("4242");
  const QDir proc(m_procVazio.path());
  GravaArquivo(proc.filePath(ativo + QStringLiteral("/stat")), "4242 (velbrook) S 1 4242");
  ASSERT_TRUE(QFile::link(QCoreApplication::applicationFilePath(), proc.filePath(ativo + QStringLiteral("/exe"))));
  // The id of a program killed long ago, running a browser now.
  const QString reutilizado = QStringLiteral("5151");
  GravaArquivo(proc.filePath(reutilizado + QStringLiteral("/stat")), "5151 (navegador) S 1 5151");
  ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/navegador"), proc.filePath(reutilizado + QStringLiteral("/exe"))));
  const QStringList deixados{
      pastaDados() + QStringLiteral("ACOES.fbk.copiando.") + reutilizado,
      pastaDados() + QStringLiteral("ACOES.FDB.restaurando.") + reutilizado,
      ObtemPastaImportacoes() + reutilizado + QStringLiteral("/cD4eF5/COTAHIST_D07112024.TXT"),
  };
  // (A restore of a running program is not among them: the start waits for
  // it to end.)
  const QStringList alheios{
      pastaDados() + QStringLiteral("ACOES.fbk.copiando.") + ativo,
      pastaDados() + QStringLiteral("ACOES.fbk.copiando"),
      pastaDados() + QStringLiteral("ACOES.FDB.restaurando.4242x"),
      ObtemPastaImportacoes() + ativo + QStringLiteral("/aB3xY9/COTAHIST_D08112024.TXT"),
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(std::string(c.ferramenta) + " " + c.opcao);
    QFile::remove(pastaDados() + QStringLiteral("ACOES.FDB"));
    gravaCotacoes({QStringLiteral("2024-11-07|10.5"), QStringLiteral("2024-11-08|10.75")});
    m_dtm->FechaConexoes();  // as the care step closes it
    for (const QString &a : alheios + deixados)
      GravaArquivo(a, "de outro");

    // The tools write their output (the last argument); the step's tool
    // then stays at work until it is stopped.
    QTemporaryDir ferramentas;
    const QString arquivoPid = ferramentas.filePath(QStringLiteral("pid"));
    for (const char *nome : {"gbak", "gfix"}) {
      QString script = QStringLiteral("#!/bin/sh\nfor saida; do :; done\n"
                                      "[ -e \"$saida\" ] || head -c 2097152 /dev/zero > \"$saida\"\n");
      if (qstrcmp(nome, c.ferramenta) == 0)
        script += QStringLiteral("case \" $* \" in *\" %1 \"*) echo $$ > '%2.tmp'; mv '%2.tmp' '%2'; exec sleep 300;; esac\n")
                      .arg(QString::fromLatin1(c.opcao), arquivoPid);
      ASSERT_NO_FATAL_FAILURE(
          GravaArquivo(ferramentas.filePath(QString::fromLatin1(nome)), script.toUtf8() + "exit 0\n", true));
    }
    QProcess programa;
    programa.start(QStringLiteral(CUIDADO_INTERROMPIDO),
                   {g_dir_usuario, ferramentas.path(), QString::fromLatin1(c.passo)});
    ASSERT_TRUE(programa.waitForStarted());
    ASSERT_TRUE(aguarda([&] { return QFile::exists(arquivoPid); })) << "the step never began";
    const QString parcial = pastaDados() + QString::fromLatin1(c.parcial) + QString::number(programa.processId());
    EXPECT_TRUE(QFileInfo::exists(parcial));
    // The import before the care step had unpacked its file.
    const QString desempacotado = ObtemPastaImportacoes() + QString::number(programa.processId())
                                  + QStringLiteral("/Xy12Ab/COTAHIST_D08112024.TXT");
    GravaArquivo(desempacotado, QByteArray(4096, ' '));

    QFile f(arquivoPid);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 ferramenta = f.readAll().trimmed().toLongLong();
    ::kill(static_cast<pid_t>(programa.processId()), SIGKILL);
    programa.waitForFinished();
    EXPECT_TRUE(aguarda([&] { return !ProcessoVivo(ferramenta); })) << "the tool outlived its program";

    entraSemSenha();
    EXPECT_EQ(inicia(), -1) << mensagens();
    EXPECT_FALSE(QFileInfo::exists(parcial));
    EXPECT_FALSE(QFileInfo::exists(desempacotado));
    for (const QString &a : alheios)
      EXPECT_TRUE(QFileInfo::exists(a)) << a.toStdString();
    for (const QString &a : deixados)
      EXPECT_FALSE(QFileInfo::exists(a)) << a.toStdString();
    EXPECT_EQ(cotacoesLocais(), QStringLiteral("07/11/2024|10.5;08/11/2024|10.75"));

    reinicia();
  }
}

// A program killed during a large import leaves the import's page cache
// stored in the database's header; the next start opens the database with
// every quote committed before the kill and none of the killed import's,
// and puts the engine's default cache back.
TEST_F(Inicializacao, TheNextStartPutsBackThePageCacheOfAKilledLargeImport)
{
  gravaCotacoes({QStringLiteral("2024-11-08|10.75")});
  m_dtm->FechaConexoes();
  ASSERT_NO_FATAL_FAILURE(mataCargaIniciada(QStringLiteral("carga"), 10000));

  conecta();
  ASSERT_EQ(paginasGuardadas(), PaginasCacheCarga(8192));
  m_dtm->FechaConexoes();
  entraSemSenha();
  EXPECT_EQ(inicia(), -1) << mensagens();
  EXPECT_EQ(paginasGuardadas(), 0);
  EXPECT_EQ(cotacoesLocais(), QStringLiteral("08/11/2024|10.75"));
}

// A load sized to itself over a value the user stored, killed: the next
// start puts that value back (the file beside the database names it), and
// nothing committed is lost.
TEST_F(Inicializacao, TheNextStartPutsBackTheValueStoredBeforeAKilledSizedImport)
{
  gravaCotacoes({QStringLiteral("2024-11-08|10.75")});
  const QString banco = m_dtm->ibdtbAcoes().Parametros().DatabaseName;
  m_dtm->FechaConexoes();
  const Tools::Resultado gfix = Tools::Executa(
      Tools::Ferramenta::Gfix, {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-buffers"),
                                QStringLiteral("3000"), banco});
  ASSERT_TRUE(gfix.ok()) << gfix.saida.toStdString();

  // The engine fills a cache of some 900 MB first.
  ASSERT_NO_FATAL_FAILURE(mataCargaIniciada(QStringLiteral("carga-dimensionada"), 120000));

  conecta();
  ASSERT_GE(paginasGuardadas(), PaginasCacheCarga(8192));
  ASSERT_TRUE(QFile::exists(banco + QStringLiteral(".cache-carga")));
  m_dtm->FechaConexoes();
  entraSemSenha();
  EXPECT_EQ(inicia(), -1) << mensagens();
  EXPECT_EQ(paginasGuardadas(), 3000);
  EXPECT_FALSE(QFile::exists(banco + QStringLiteral(".cache-carga")));
  EXPECT_EQ(cotacoesLocais(), QStringLiteral("08/11/2024|10.75"));
}

// The data folder's files a care step leaves while it works or when killed.
QStringList restosDoCuidado(const QString &pasta)
{
  static const QRegularExpression resto(QStringLiteral("\\.(copiando|restaurando|compactando|adiar)\\."));
  return QDir(pasta).entryList(QDir::Files).filter(resto);
}

// The care program's process id, from the file the end leaves while it runs.
qint64 pidDoCuidado(const QString &pasta)
{
  const QStringList emAndamento = QDir(pasta).entryList({QStringLiteral("ACOES.FDB.compactando.*")}, QDir::Files);
  return emAndamento.size() == 1 ? emAndamento.first().section(QLatin1Char('.'), -1).toLongLong() : 0;
}

// The splash's message as it is painted, for an event filter on the
// application: the texts it showed, in order, each handed to `aoPintar`.
class OlhoAbertura : public QObject {
public:
  explicit OlhoAbertura(std::function<void(const QString &texto)> aoPintar) : m_aoPintar(std::move(aoPintar)) {}
  bool eventFilter(QObject *o, QEvent *e) override
  {
    if (e->type() == QEvent::Paint && frmAbertura && o == frmAbertura->lblAbertura_2) {
      const QString texto = frmAbertura->lblAbertura_2->text();
      if (vistos.isEmpty() || vistos.last() != texto)
        vistos << texto;
      m_aoPintar(texto);
    }
    return false;
  }

  QStringList vistos;

private:
  std::function<void(const QString &)> m_aoPintar;
};

// An empty file at `caminho`: the sign a stand-in tool waits for.
void criaArquivo(const QString &caminho)
{
  QFile f(caminho);
  (void)f.open(QIODevice::WriteOnly);
}

class CuidadoAoEncerrar : public Inicializacao {
protected:
  void TearDown() override
  {
    DefineProgramaCompactacao(QString());
    usaTamanhoAdiamento(0);
    Inicializacao::TearDown();
  }
  // A start's request that the care `pid` put its restore off, made as the
  // start makes it; the start's process list shows the care as a program of
  // the system (the helper that stands for it here is not one).
  void pedeAdiamento(qint64 pid)
  {
    const QDir proc(m_procVazio.path());
    const QString id = QString::number(pid);
    ASSERT_NO_FATAL_FAILURE(GravaArquivo(proc.filePath(id + QStringLiteral("/stat")),
                                         (id + QStringLiteral(" (velbrook) S 1 ") + id).toUtf8()));
    ASSERT_TRUE(QFile::link(QCoreApplication::applicationFilePath(), proc.filePath(id + QStringLiteral("/exe"))));
    usaTamanhoAdiamento(1);
    EXPECT_TRUE(AdiaRestauracaoEmAndamento());
    usaTamanhoAdiamento(0);
    QDir(proc.filePath(id)).removeRecursively();
  }
  // A database with two committed quotes whose restore is due, and the
  // compaction marked due; disconnected.
  void preparaBanco()
  {
    QFile::remove(pastaDados() + QStringLiteral("ACOES.FDB"));
    QFile::remove(pastaDados() + QStringLiteral("ACOES.fbk"));
    gravaCotacoes({QStringLiteral("2024-11-07|10.5"), QStringLiteral("2024-11-08|10.75")});
    executaLocal({QStringLiteral("insert into PARAMETRO_SISTEMA (DAT_ULT_RESTORE) values ('2024-01-01')")});
    MarcaCompactacaoPendente();
    m_dtm->FechaConexoes();
  }
  QString cotacoes()
  {
    conecta();
    const QString linhas = cotacoesLocais();
    m_dtm->FechaConexoes();
    return linhas;
  }
  QString ultimoRestore()
  {
    conecta();
    const QString data = consultaLocal(QStringLiteral("select DAT_ULT_RESTORE from PARAMETRO_SISTEMA"));
    m_dtm->FechaConexoes();
    return data;
  }
  // The program's end, connected, with the care the program itself and the
  // stand-in tools of `pasta` first on the PATH (left so); the PATH before.
  QByteArray encerraComFerramentas(const QString &pasta)
  {
    conecta();
    DefineProgramaCompactacao(QStringLiteral(PROGRAMA_VELBROOK));
    const QByteArray caminhoAntes = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(pasta) + ':' + caminhoAntes);
    ConcluiEncerramento();
    return caminhoAntes;
  }
  static QString hoje() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }
  // A start past the sign-in with `olho` on the splash: the code the
  // program ended with, or -1 when it went on.
  int iniciaVendo(OlhoAbertura &olho)
  {
    qApp->installEventFilter(&olho);
    entraSemSenha();
    const int fim = inicia();
    qApp->removeEventFilter(&olho);
    return fim;
  }
};

// The care the program's end starts, killed at any of its steps (inside
// each tool, before either new file takes its place, after the restore took
// it but before the mark is cleared, while it puts its restore off at a
// start's request), loses nothing committed: the next start opens the
// database with every quote, leaves no partial file behind and keeps the
// care due; a later end runs it to its end (backup, restore and its date,
// the mark cleared).
TEST_F(CuidadoAoEncerrar, AKillAtAnyStepLosesNothingAndALaterEndCompletesIt)
{
  struct Caso {
    const char *nome, *ferramenta, *opcao, *etapa;
    bool adia = false;  // the start asks it to put the restore off while the tool works
  } casos[] = {
      {"in gbak -b", "gbak", "-b", "-"},
      {"in gbak -rep", "gbak", "-rep", "-"},
      {"in gfix -h", "gfix", "-h", "-"},
      {"before the backup takes its place", nullptr, nullptr, "copia"},
      {"before the restored file takes its place", nullptr, nullptr, "restauracao"},
      {"after the restore, before the mark is cleared", nullptr, nullptr, "marca"},
      {"putting the restore off, its tool stopped, before its new file is removed", "gbak", "-rep", "adiamento",
       true},
      {"in gbak -b, asked to put the restore off", "gbak", "-b", "-", true},
  };
  const QString esperadas = QStringLiteral("07/11/2024|10.5;08/11/2024|10.75");
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    preparaBanco();
    // The real tools, but the case's step stays at work until killed.
    QTemporaryDir ferramentas;
    const QString arquivoPid = ferramentas.filePath(QStringLiteral("pid"));
    for (const char *nome : {"gbak", "gfix"}) {
      QString script = QStringLiteral("#!/bin/sh\n");
      if (c.ferramenta && qstrcmp(nome, c.ferramenta) == 0)
        script += QStringLiteral("case \" $* \" in *\" %1 \"*) echo $$ > '%2.tmp'; mv '%2.tmp' '%2'; exec sleep 300;; esac\n")
                      .arg(QString::fromLatin1(c.opcao), arquivoPid);
      script += QStringLiteral("exec '%1' \"$@\"\n").arg(QStandardPaths::findExecutable(QString::fromLatin1(nome)));
      ASSERT_NO_FATAL_FAILURE(GravaArquivo(ferramentas.filePath(QString::fromLatin1(nome)), script.toUtf8(), true));
    }
    DefineProgramaCompactacao(QStringLiteral(CUIDADO_INTERROMPIDO),
                              {QStringLiteral("compactacao"), ferramentas.path(), QString::fromLatin1(c.etapa)});
    const qint64 cuidado = IniciaCompactacaoPendente();
    ASSERT_GT(cuidado, 0);
    if (c.ferramenta) {
      ASSERT_TRUE(aguarda([&] { return QFile::exists(arquivoPid); }, 60000)) << "the step never began";
      QFile f(arquivoPid);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      const qint64 ferramenta = f.readAll().trimmed().toLongLong();
      if (c.adia) {
        ASSERT_NO_FATAL_FAILURE(pedeAdiamento(cuidado));
      }
      // Asked during the restore, the care stops its tool and kills itself
      // at the case's step.
      if (qstrcmp(c.etapa, "-") == 0)
        ::kill(static_cast<pid_t>(cuidado), SIGKILL);
      EXPECT_TRUE(aguarda([&] { return !ProcessoVivo(ferramenta); })) << "the tool outlived the care";
    }
    const bool terminou = aguarda([&] { return !ProcessoVivo(cuidado); }, 60000);
    if (!terminou)
      ::kill(static_cast<pid_t>(cuidado), SIGKILL);
    ASSERT_TRUE(terminou);
    EXPECT_TRUE(VerCompactacaoPendente());

    entraSemSenha();
    EXPECT_EQ(inicia(), -1) << mensagens();
    EXPECT_TRUE(m_dialogos->texts().isEmpty()) << mensagens();
    EXPECT_EQ(restosDoCuidado(pastaDados()), QStringList());
    EXPECT_TRUE(VerCompactacaoPendente());
    EXPECT_EQ(cotacoesLocais(), esperadas);

    // A later end, with the tools as they are.
    DefineProgramaCompactacao(QStringLiteral(CUIDADO_INTERROMPIDO),
                              {QStringLiteral("compactacao"), QStringLiteral("-"), QStringLiteral("-")});
    ConcluiEncerramento();
    const qint64 seguinte = pidDoCuidado(pastaDados());
    ASSERT_GT(seguinte, 0);
    ASSERT_TRUE(aguarda([&] { return !ProcessoVivo(seguinte); }, 120000));
    EXPECT_FALSE(VerCompactacaoPendente());
    EXPECT_EQ(restosDoCuidado(pastaDados()), QStringList());
    EXPECT_TRUE(QFileInfo::exists(pastaDados() + QStringLiteral("ACOES.fbk")));
    EXPECT_EQ(cotacoes(), esperadas);
    EXPECT_EQ(ultimoRestore(), hoje());
    reinicia();
  }
}

// "Sair" stores the last user and profile, then, the compaction being due,
// closes the connections and starts the care, which runs to its end after
// the program has ended; with nothing due, no care starts.
TEST_F(CuidadoAoEncerrar, SairStartsTheCareWhenTheCompactionIsDue)
{
  for (const bool devida : {true, false}) {
    SCOPED_TRACE(devida ? "due" : "not due");
    preparaBanco();
    if (!devida)
      QFile::remove(pastaDados() + QStringLiteral("ACOES.FDB.compactar"));
    DefineProgramaCompactacao(QStringLiteral(CUIDADO_INTERROMPIDO),
                              {QStringLiteral("compactacao"), QStringLiteral("-"), QStringLiteral("-")});
    entraSemSenha();
    ASSERT_EQ(inicia(), -1) << mensagens();
    ASSERT_NE(frmMenuPrincipal, nullptr);
    EXPECT_EQ(CodigoDoFim([] { frmMenuPrincipal->miteSairClick(); }), 0);
    // The care needs the file to itself; without one the exit closes it.
    if (devida) {
      EXPECT_FALSE(m_dtm->ibdtbAcoes().Connected());
    }
    const qint64 cuidado = pidDoCuidado(pastaDados());
    EXPECT_EQ(cuidado > 0, devida);
    if (cuidado > 0) {
      ASSERT_TRUE(aguarda([&] { return !ProcessoVivo(cuidado); }, 120000));
    }
    EXPECT_FALSE(VerCompactacaoPendente());
    EXPECT_EQ(ultimoRestore(), devida ? hoje() : QStringLiteral("01/01/2024"));
    conecta();
    EXPECT_EQ(consultaLocal(QStringLiteral("select IDF_ULT_USUARIO, IDF_ULT_PERFIL from PARAMETRO_SISTEMA")),
              QStringLiteral("1|1"));
    m_dtm->FechaConexoes();
    reinicia();
  }
}

// The program's end starts the program itself as the care (no window, no
// server); a start while it runs waits for it saying which step of the care
// it waits for, is not told that the system already runs, and opens the
// database the care left: restored, its restore dated, the mark cleared.
TEST_F(CuidadoAoEncerrar, TheNextStartWaitsForTheCareTheLastEndStarted)
{
  preparaBanco();
  // gbak's backup waits until the start has been seen waiting (bounded, so
  // a wait that never comes cannot hang the test).
  QTemporaryDir ferramentas;
  const QString segue = ferramentas.filePath(QStringLiteral("segue"));
  ASSERT_NO_FATAL_FAILURE(GravaArquivo(
      ferramentas.filePath(QStringLiteral("gbak")),
      QStringLiteral("#!/bin/sh\ncase \" $* \" in *\" -b \"*) for i in $(seq 1200); do [ -e '%1' ] && break; "
                     "sleep 0.05; done;; esac\nexec '%2' \"$@\"\n")
          .arg(segue, QStandardPaths::findExecutable(QStringLiteral("gbak")))
          .toUtf8(),
      true));
  qputenv("PATH", encerraComFerramentas(ferramentas.path()));
  EXPECT_FALSE(m_dtm->ibdtbAcoes().Connected());
  const qint64 cuidado = pidDoCuidado(pastaDados());
  ASSERT_GT(cuidado, 0);
  const auto terminaCuidado = qScopeGuard([cuidado] { ::kill(static_cast<pid_t>(cuidado), SIGKILL); });
  // The start's process list sees the care as it runs.
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/%1").arg(cuidado), QDir(m_procVazio.path()).filePath(QString::number(cuidado))));
  ASSERT_TRUE(VerCompactacaoEmAndamento());

  // What the splash shows while the care still runs.
  // The window system's events are handled while it waits (a window manager
  // maps and exposes the splash only so): an event posted once the wait
  // began is delivered while the care still runs.
  bool postado = false;
  bool entregueDuranteCuidado = false;
  OlhoAbertura olho([&](const QString &texto) {
    if (texto.startsWith(QStringLiteral("Aguarde. Concluindo a cópia de segurança da sessão anterior... "
                                        "(etapa 1 de 2"))) {
      if (!postado) {
        postado = true;
        QTimer::singleShot(0, qApp, [&entregueDuranteCuidado] { entregueDuranteCuidado = VerCompactacaoEmAndamento(); });
      }
      criaArquivo(segue);
    }
  });
  EXPECT_EQ(iniciaVendo(olho), -1) << mensagens();
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << mensagens();
  EXPECT_TRUE(postado) << "the splash never said the backup's step: " << olho.vistos.join(u'|').toStdString();
  EXPECT_TRUE(entregueDuranteCuidado) << "the wait handled no event of the window system";
  EXPECT_FALSE(ProcessoVivo(cuidado)) << "the start went on before the care ended";
  EXPECT_FALSE(VerCompactacaoPendente());
  EXPECT_EQ(restosDoCuidado(pastaDados()), QStringList());
  m_dtm->FechaConexoes();
  EXPECT_EQ(cotacoes(), QStringLiteral("07/11/2024|10.5;08/11/2024|10.75"));
  EXPECT_EQ(ultimoRestore(), hoje());
}

// On a database large enough for its restore to make the user wait, a start
// while the last end's care runs asks it to put the restore off: it waits
// for the backup alone, saying so (one step), and opens the database as it
// was, the new backup whole and the care still due. The session's work then
// goes into the next end's backup, and that end restores from it.
TEST_F(CuidadoAoEncerrar, AStartPutsTheCaresRestoreOffAndTheNextEndRestores)
{
  preparaBanco();
  // gbak's backup waits until the start has been seen waiting for it; a
  // restore would leave its call in the log.
  QTemporaryDir ferramentas;
  const QString segue = ferramentas.filePath(QStringLiteral("segue"));
  const QString restauracoes = ferramentas.filePath(QStringLiteral("restauracoes"));
  ASSERT_NO_FATAL_FAILURE(GravaArquivo(
      ferramentas.filePath(QStringLiteral("gbak")),
      QStringLiteral("#!/bin/sh\ncase \" $* \" in *\" -b \"*) for i in $(seq 1200); do [ -e '%1' ] && break; "
                     "sleep 0.05; done;; *\" -rep \"*) echo rep >> '%2';; esac\nexec '%3' \"$@\"\n")
          .arg(segue, restauracoes, QStandardPaths::findExecutable(QStringLiteral("gbak")))
          .toUtf8(),
      true));
  const QByteArray caminhoAntes = encerraComFerramentas(ferramentas.path());
  const qint64 cuidado = pidDoCuidado(pastaDados());
  ASSERT_GT(cuidado, 0);
  const auto terminaCuidado = qScopeGuard([cuidado] { ::kill(static_cast<pid_t>(cuidado), SIGKILL); });
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/%1").arg(cuidado), QDir(m_procVazio.path()).filePath(QString::number(cuidado))));
  usaTamanhoAdiamento(1);

  struct Olho : QObject {
    QString segue;
    QStringList vistos;
    bool eventFilter(QObject *o, QEvent *e) override
    {
      if (e->type() == QEvent::Paint && frmAbertura && o == frmAbertura->lblAbertura_2) {
        const QString texto = frmAbertura->lblAbertura_2->text();
        if (vistos.isEmpty() || vistos.last() != texto)
          vistos << texto;
        if (texto.startsWith(QStringLiteral("Aguarde. Concluindo a cópia de segurança da sessão anterior... "
                                            "(etapa 1 de 1"))) {
          QFile f(segue);
          (void)f.open(QIODevice::WriteOnly);
        }
      }
      return false;
    }
  } olho;
  olho.segue = segue;
  qApp->installEventFilter(&olho);
  entraSemSenha();
  const int fim = inicia();
  qApp->removeEventFilter(&olho);
  usaTamanhoAdiamento(0);

  EXPECT_EQ(fim, -1) << mensagens();
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << mensagens();
  EXPECT_TRUE(QFile::exists(segue)) << "the splash never said the backup was the one step left: "
                                    << olho.vistos.join(u'|').toStdString();
  EXPECT_FALSE(olho.vistos.join(u'|').contains(QStringLiteral("restauração"))) << olho.vistos.join(u'|').toStdString();
  EXPECT_FALSE(ProcessoVivo(cuidado)) << "the start went on before the care ended";
  EXPECT_FALSE(QFile::exists(restauracoes)) << "the care restored all the same";
  EXPECT_TRUE(VerCompactacaoPendente());
  EXPECT_EQ(restosDoCuidado(pastaDados()), QStringList());
  EXPECT_EQ(cotacoesLocais(), QStringLiteral("07/11/2024|10.5;08/11/2024|10.75"));
  EXPECT_EQ(consultaLocal(QStringLiteral("select DAT_ULT_RESTORE from PARAMETRO_SISTEMA")),
            QStringLiteral("01/01/2024"));
  const QString prova = ferramentas.filePath(QStringLiteral("PROVA.FDB"));
  const Tools::Resultado r =
      Tools::Executa(Tools::Ferramenta::Gbak, {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-c"),
                                               pastaDados() + QStringLiteral("ACOES.fbk"), prova});
  EXPECT_TRUE(r.ok()) << r.saida.toStdString();

  // The session's work, then its end: the care backs it up and restores.
  executaLocal({QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) "
                               "values ('ABCD3', '2024-11-11', 11)")});
  ConcluiEncerramento();
  qputenv("PATH", caminhoAntes);
  const qint64 seguinte = pidDoCuidado(pastaDados());
  ASSERT_GT(seguinte, 0);
  ASSERT_TRUE(aguarda([&] { return !ProcessoVivo(seguinte); }, 120000));
  EXPECT_TRUE(QFile::exists(restauracoes)) << "the next end did not restore";
  EXPECT_FALSE(VerCompactacaoPendente());
  EXPECT_EQ(restosDoCuidado(pastaDados()), QStringList());
  EXPECT_EQ(cotacoes(), QStringLiteral("07/11/2024|10.5;08/11/2024|10.75;11/11/2024|11"));
  EXPECT_EQ(ultimoRestore(), hoje());
}

// The care after the end fails on a full disk (gbak asks for the next
// volume and, finding no answer, gives up): the next start tells the user
// once why the backup failed, in Portuguese (the disk is full), and logs the
// tool's own words without its question; the start after it says nothing
// more.
TEST_F(CuidadoAoEncerrar, AFailedCareIsToldAtTheNextStart)
{
  preparaBanco();
  QTemporaryDir ferramentas;
  ASSERT_NO_FATAL_FAILURE(GravaArquivo(
      ferramentas.filePath(QStringLiteral("gbak")),
      QStringLiteral("#!/bin/sh\ncase \" $* \" in *\" -b \"*) for a; do destino=$a; done\n"
                     "printf 'Done with volume #1, \"%s\"\\tPress return to reopen that file, or type a new\\n"
                     "\\tname followed by return to open a different file.  Name: \\n\\nERROR: Backup incomplete' "
                     "\"$destino\"\nexit 1;; esac\nexec '%1' \"$@\"\n")
          .arg(QStandardPaths::findExecutable(QStringLiteral("gbak")))
          .toUtf8(),
      true));
  Tools::usaPastaFerramentas(ferramentas.path());
  executaCentral(QStringLiteral("delete from log_erro_sistema"));
  EXPECT_EQ(ExecutaCompactacaoPendente({QStringLiteral("--compactacao"), g_dir_usuario, QStringLiteral("4096"),
                                        QDate::currentDate().toString(Qt::ISODate)}),
            1);
  Tools::usaPastaFerramentas(QString());
  EXPECT_TRUE(VerCompactacaoPendente());

  entraSemSenha();
  ASSERT_EQ(inicia(), -1) << mensagens();
  ASSERT_EQ(m_dialogos->shown().size(), 1) << mensagens();
  EXPECT_EQ(m_dialogos->shown()[0].kind, Dialogs::Kind::Error);
  const QString texto = m_dialogos->shown()[0].text;
  for (const QString &parte :
       {QStringLiteral("A manutenção do banco de dados local feita no último encerramento do sistema falhou."),
        QStringLiteral("A cópia de segurança \"") + pastaDados() + QStringLiteral("ACOES.fbk\" não pôde ser gravada."),
        QStringLiteral("Motivo: não há espaço livre no disco."), QStringLiteral("O banco de dados não foi alterado")})
    EXPECT_TRUE(texto.contains(parte)) << texto.toStdString();
  // The tool's English stays in the log.
  EXPECT_FALSE(texto.contains(QStringLiteral("ERROR"))) << texto.toStdString();
  const QString log = consultaCentral(
      QStringLiteral("select concat(count(*), '|', max(des_erro), '|', max(msg_erro)) from log_erro_sistema"));
  EXPECT_TRUE(log.startsWith(QStringLiteral("1|CompactaBanco|gbak -b: código de saída 1."))) << log.toStdString();
  EXPECT_TRUE(log.endsWith(QStringLiteral("ERROR: Backup incomplete"))) << log.toStdString();
  for (const QString &registro : {texto, log}) {
    EXPECT_FALSE(registro.contains(QStringLiteral("Press return"))) << registro.toStdString();
    EXPECT_FALSE(registro.contains(QStringLiteral("Name:"))) << registro.toStdString();
  }
  // The care stays due, for the next end to try again.
  EXPECT_TRUE(VerCompactacaoPendente());
  EXPECT_EQ(cotacoes(), QStringLiteral("07/11/2024|10.5;08/11/2024|10.75"));

  m_dtm->FechaConexoes();
  reinicia();
  entraSemSenha();
  ASSERT_EQ(inicia(), -1);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << mensagens();
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")), QStringLiteral("1"));
}

// The data folder takes no file at the program's end (a read-only disk):
// the care fails before any step, and with its mark unwritable it records
// the failure outside the folder; the next start tells it once, in
// Portuguese with the folder named, and logs it; the start after it says
// nothing. The care runs in a mount namespace of its own, where the data
// folder is mounted read-only.
TEST_F(CuidadoAoEncerrar, ACareThatCannotWriteTheDataFolderIsToldOnceAtTheNextStart)
{
  if (!DiscoPequenoPossivel())
    GTEST_SKIP() << "a read-only mount needs root and unshare";
  preparaBanco();
  executaCentral(QStringLiteral("delete from log_erro_sistema"));
  const QString pasta = QDir(pastaDados()).absolutePath();
  conecta();
  DefineProgramaCompactacao(
      QStandardPaths::findExecutable(QStringLiteral("unshare")),
      {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
       QStringLiteral("-c"),
       QStringLiteral("mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" || exit 97; shift; exec \"$@\""),
       QStringLiteral("sh"), pasta, QStringLiteral(PROGRAMA_VELBROOK)});
  ConcluiEncerramento();
  const qint64 cuidado = pidDoCuidado(pastaDados());
  ASSERT_GT(cuidado, 0);
  ASSERT_TRUE(aguarda([cuidado] { return !ProcessoVivo(cuidado); }, 60000));
  EXPECT_TRUE(VerCompactacaoPendente());
  EXPECT_TRUE(LeArquivo(pastaDados() + QStringLiteral("ACOES.FDB.compactar")).isEmpty());

  entraSemSenha();
  ASSERT_EQ(inicia(), -1) << mensagens();
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("A manutenção do banco de dados local feita no último encerramento do sistema "
                                       "falhou. Não foi possível gravar na pasta \"")
                        + pasta
                        + QStringLiteral("\": o disco é somente leitura. O banco de dados não foi alterado; a "
                                         "manutenção será feita de novo no próximo encerramento.")});
  EXPECT_EQ(consultaCentral(QStringLiteral("select concat(count(*), '|', max(des_erro)) from log_erro_sistema")),
            QStringLiteral("1|CompactaBanco"));
  EXPECT_TRUE(VerCompactacaoPendente());
  EXPECT_EQ(cotacoes(), QStringLiteral("07/11/2024|10.5;08/11/2024|10.75"));

  reinicia();
  entraSemSenha();
  ASSERT_EQ(inicia(), -1);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << mensagens();
}

// The restorer replaces ACOES.FDB while the program starts: the start waits
// for the restore under way (its mark names a running restorer), saying so on
// the splash, and opens the file the restore put in place, never the old one
// that the restore unlinks. A mark of a restorer that no longer runs is left
// over: it neither holds the start nor survives it.
TEST_F(CuidadoAoEncerrar, AStartDuringARestoreWaitsForIt)
{
  preparaBanco();
  QFile::remove(pastaDados() + QStringLiteral("ACOES.FDB.compactar"));
  // The restored file: the same database with a row the old one lacks.
  QTemporaryDir pastaPrograma;
  const QString restaurado = pastaPrograma.filePath(QStringLiteral("restaurado.fdb"));
  ASSERT_TRUE(QFile::copy(pastaDados() + QStringLiteral("ACOES.FDB"), restaurado));
  {
    const QString anterior = pastaDados() + QStringLiteral("ACOES.FDB");
    ASSERT_TRUE(QFile::rename(anterior, anterior + QStringLiteral(".guardado")));
    ASSERT_TRUE(QFile::copy(restaurado, anterior));
    conecta();
    executaLocal({QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) "
                                 "values ('ABCD3', '2024-11-11', 11.25)")});
    m_dtm->FechaConexoes();
    QFile::remove(restaurado);
    ASSERT_TRUE(QFile::rename(anterior, restaurado));
    ASSERT_TRUE(QFile::rename(anterior + QStringLiteral(".guardado"), anterior));
  }

  // The restorer: a "Quellor" (a copy of sh) that writes its mark, waits
  // until the start has been seen waiting (bounded), then puts the restored
  // file in ACOES.FDB's place as the restore does, in one rename.
  const QString programa = pastaPrograma.filePath(QStringLiteral("Quellor"));
  ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sh"), programa));
  const QString segue = pastaPrograma.filePath(QStringLiteral("segue"));
  const QString marca = pastaDados() + QStringLiteral("ACOES.FDB.restaurando.");
  const qint64 quellor = Processes::IniciaDesanexado(
      programa, {QStringLiteral("-c"),
                 QStringLiteral("cp '%1' '%2'$$ && for i in $(seq 1200); do [ -e '%3' ] && break; sleep 0.05; done; "
                                "mv '%2'$$ '%4'")
                     .arg(restaurado, marca, segue, pastaDados() + QStringLiteral("ACOES.FDB"))});
  ASSERT_GT(quellor, 0);
  const auto terminaQuellor = qScopeGuard([quellor] { ::kill(static_cast<pid_t>(quellor), SIGKILL); });
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/%1").arg(quellor),
                          QDir(m_procVazio.path()).filePath(QString::number(quellor))));
  // One left by a restorer killed long ago.
  GravaArquivo(marca + QStringLiteral("999999"), {});
  ASSERT_TRUE(aguarda([&] { return QFileInfo::exists(marca + QString::number(quellor)); }));
  ASSERT_TRUE(VerRestauracaoEmAndamento());

  OlhoAbertura olho([&](const QString &texto) {
    if (texto == QStringLiteral("Aguardando a restauração..."))
      criaArquivo(segue);
  });
  EXPECT_EQ(iniciaVendo(olho), -1) << mensagens();
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << mensagens();
  EXPECT_TRUE(olho.vistos.contains(QStringLiteral("Aguardando a restauração...")))
      << olho.vistos.join(u'|').toStdString();
  EXPECT_FALSE(ProcessoVivo(quellor)) << "the start went on before the restore ended";
  // The session works on the restored file, the one now in ACOES.FDB's place.
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from COTACAO where DAT_ACAO = '2024-11-11'")),
            QStringLiteral("1"));
  EXPECT_EQ(restosDoCuidado(pastaDados()), QStringList());
}

// A browser or viewer the program starts lives on after the program ended,
// as a first browser window does. The program connects, opens a file with the
// desktop's program (a stand-in opener that lists its descriptors and stays)
// and ends; the opener holds nothing of the database or the engine's locks,
// and the next start connects while it still runs.
TEST_F(Inicializacao, AShellOpenedProgramKeepsNoDescriptorOfTheDatabase)
{
  restauraBancoLocal();
  QTemporaryDir desktop;
  const QString descritores = desktop.filePath(QStringLiteral("descritores"));
  const QString arquivoPid = desktop.filePath(QStringLiteral("pid"));
  ASSERT_NO_FATAL_FAILURE(GravaArquivo(desktop.filePath(QStringLiteral("xdg-open")),
                                       QStringLiteral("#!/bin/sh\n"
                                                      "echo \"$1\" > '%1.tmp'; ls -l /proc/$$/fd >> '%1.tmp'; mv '%1.tmp' '%1'\n"
                                                      "echo $$ > '%2.tmp'; mv '%2.tmp' '%2'\n"
                                                      "exec sleep 300\n")
                                           .arg(descritores, arquivoPid)
                                           .toUtf8(),
                                       true));
  const QString planilha = desktop.filePath(QStringLiteral("Acoes.xlsx"));
  GravaArquivo(planilha, "PK");
  const QByteArray caminhoAntes = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(desktop.path()) + ':' + caminhoAntes);
  QProcess programa;
  Processes::PreparaFilho(programa);  // none of this test's own descriptors
  programa.start(QStringLiteral(ABRE_NO_DESKTOP), {g_dir_usuario, planilha});
  const bool terminou = programa.waitForFinished(60000);
  qputenv("PATH", caminhoAntes);
  ASSERT_TRUE(terminou);
  EXPECT_EQ(programa.exitCode(), 0) << "the program could not hand the file to the desktop";
  ASSERT_TRUE(aguarda([&] { return QFile::exists(arquivoPid); })) << "the opener never ran";
  QFile fp(arquivoPid);
  ASSERT_TRUE(fp.open(QIODevice::ReadOnly));
  const qint64 abridor = fp.readAll().trimmed().toLongLong();
  ASSERT_GT(abridor, 0);
  const auto terminaAbridor = qScopeGuard([abridor] { ::kill(static_cast<pid_t>(abridor), SIGKILL); });
  ASSERT_TRUE(ProcessoVivo(abridor));

  QFile fd(descritores);
  ASSERT_TRUE(fd.open(QIODevice::ReadOnly));
  const QStringList linhas = QString::fromLocal8Bit(fd.readAll()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(linhas.isEmpty());
  EXPECT_EQ(linhas.first(), planilha);
  const QString pastaTravas = QString::fromLocal8Bit(qgetenv("FIREBIRD_LOCK"));
  ASSERT_FALSE(pastaTravas.isEmpty());
  for (const QString &linha : linhas.mid(1)) {
    EXPECT_FALSE(linha.contains(ObtemArquivoBancoLocal())) << linha.toStdString();
    EXPECT_FALSE(linha.contains(pastaTravas)) << linha.toStdString();
  }

  entraSemSenha();
  EXPECT_EQ(inicia(), -1) << mensagens();
  EXPECT_TRUE(ProcessoVivo(abridor)) << "the opener ended before the next start";
}

// A person at the keyboard: the registration, then a restart that signs in.
TEST_F(Inicializacao, RegistersThenSignsInAfterARestart)
{
  restauraBancoLocal();
  m_dialogos->onModal([](QDialog &d) {
    EXPECT_EQ(d.objectName(), QStringLiteral("frmUsuario"));
    auto *f = static_cast<TfrmUsuario *>(&d);
    d.show();
    preencheCadastroAna(*f);
    SalvaImagemTela(&d, QStringLiteral("cadastro-usuario"));
    f->bbtnIncluiClick();
    d.hide();
    return d.result();
  });
  EXPECT_EQ(inicia(), -1) << mensagens();
  ASSERT_NE(frmMenuPrincipal, nullptr);
  EXPECT_TRUE(frmMenuPrincipal->isEnabled());
  EXPECT_EQ(frmMenuPrincipal->windowTitle(), QStringLiteral("Velbrook - Ana Souza - PRINCIPAL"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select concat_ws('|', nom_usuario, cod_senha > 0) from usuario "
                                           "where cpf_usuario = '52998224725'")),
            QStringLiteral("Ana Souza|1"));
  SalvaImagemTela(frmMenuPrincipal, QStringLiteral("menu-principal-usuario"));

  // The program ends and starts again: this time the user signs in.
  reinicia();
  entraComSenha(QStringLiteral("Cotação2025"), QStringLiteral("entrada-usuario"), QStringLiteral("52998224725"));
  EXPECT_EQ(inicia(), -1) << mensagens();
  ASSERT_NE(frmMenuPrincipal, nullptr);
  EXPECT_TRUE(frmMenuPrincipal->isEnabled());
  EXPECT_EQ(frmMenuPrincipal->windowTitle(), QStringLiteral("Velbrook - Ana Souza - PRINCIPAL"));
  EXPECT_EQ(g_cpf_usuario, QStringLiteral("52998224725"));
}

// The central seed holds the administrator's row without a password; a new
// installation registers that CPF (the central row takes the password, name
// and contact data typed), shows the administration items and signs in next
// time. A later installation registers it only with the password it has, and
// leaves the row as the first one wrote it.
TEST_F(Inicializacao, AdministratorRegistersOnAFreshInstallation)
{
  const QString cpf = cpfAdministrador();
  // The program ends; a new local database, the same central one.
  auto novaInstalacao = [this] {
    TearDownProgramState();
    m_dtm.reset();
    dtmTabelas = nullptr;
    ASSERT_TRUE(QFile::remove(pastaDados() + QStringLiteral("ACOES.FDB")));
    restauraBancoLocal();
    m_dtm = std::make_unique<TdtmTabelas>();
    dtmTabelas = m_dtm.get();
    m_dialogos->clear();
  };
  auto cadastra = [cpf](QDialog &d, const QString &senha, const QString &nome = QStringLiteral("Beatriz Lima")) {
    auto *f = static_cast<TfrmUsuario *>(&d);
    f->medtCPFUsuario->setText(cpf);
    f->editNomUsuario->setText(nome);
    f->editEMail->setText(QStringLiteral("admin@exemplo.com.br"));
    f->medtNroDDD->setText(QStringLiteral("21"));
    f->medtNroTelefone->setText(QStringLiteral("33334444"));
    f->editSenha->setText(senha);
    f->bbtnIncluiClick();
  };
  const QString linhaCentral = QStringLiteral("select concat_ws('|', nom_usuario, coalesce(des_e_mail, '-'), "
                                              "coalesce(cod_senha, 0) > 0) from usuario where cpf_usuario = '")
                               + cpf + QStringLiteral("'");
  ASSERT_EQ(consultaCentral(linhaCentral), QStringLiteral("Administrador|-|0"));

  restauraBancoLocal();
  m_dialogos->onModal([&](QDialog &d) {
    EXPECT_EQ(d.objectName(), QStringLiteral("frmUsuario"));
    d.show();
    cadastra(d, QStringLiteral("Pregão#2026"));
    d.hide();
    return d.result();
  });
  ASSERT_EQ(inicia(), -1) << mensagens();
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << mensagens();
  ASSERT_NE(frmMenuPrincipal, nullptr);
  EXPECT_TRUE(frmMenuPrincipal->isEnabled());
  EXPECT_EQ(g_cpf_usuario, cpf);
  EXPECT_EQ(usuariosLocais(), 1);
  for (QAction *a : {frmMenuPrincipal->miteZerarSenha, frmMenuPrincipal->miteRemover, frmMenuPrincipal->miteAlteraBanco,
                     frmMenuPrincipal->miteErrosSistema, frmMenuPrincipal->miteParSistema,
                     frmMenuPrincipal->miteFeriados, frmMenuPrincipal->miteSetores})
    EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
  EXPECT_EQ(consultaCentral(linhaCentral), QStringLiteral("Beatriz Lima|admin@exemplo.com.br|1"));
  SalvaImagemTela(frmMenuPrincipal, QStringLiteral("menu-principal-administrador"));

  // The next start signs the administrator in with the password chosen.
  reinicia();
  entraComSenha(QStringLiteral("Pregão#2026"));
  ASSERT_EQ(inicia(), -1) << mensagens();
  EXPECT_EQ(g_cpf_usuario, cpf);
  EXPECT_TRUE(frmMenuPrincipal->miteAlteraBanco->isVisible());

  // Another new installation: the CPF registers with that password only, and
  // three wrong ones close the registration as they close the sign-in.
  novaInstalacao();
  m_dialogos->onModal([&](QDialog &d) {
    d.show();
    cadastra(d, QStringLiteral("outra"), QStringLiteral("Outra Pessoa"));
    EXPECT_TRUE(d.isVisible());  // the dialog stays open for another try
    cadastra(d, QStringLiteral("Pregão#2026"), QStringLiteral("Outra Pessoa"));
    d.hide();
    return d.result();
  });
  ASSERT_EQ(inicia(), -1) << mensagens();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Senha incorreta.")});
  EXPECT_EQ(g_cpf_usuario, cpf);
  EXPECT_EQ(consultaCentral(linhaCentral), QStringLiteral("Beatriz Lima|admin@exemplo.com.br|1"));

  novaInstalacao();
  m_dialogos->onModal([&](QDialog &d) {
    d.show();
    for (int i = 0; i < 3; ++i)
      cadastra(d, QStringLiteral("errada%1").arg(i));
    d.hide();
    return d.result();
  });
  EXPECT_EQ(inicia(), 0);  // cancelled registration ends the program
  EXPECT_EQ(m_dialogos->texts().size(), 3);
  EXPECT_EQ(usuariosLocais(), 0);
  EXPECT_EQ(consultaCentral(linhaCentral), QStringLiteral("Beatriz Lima|admin@exemplo.com.br|1"));
}

TEST_F(Inicializacao, ResetPasswordAsksForANewOneBeforeTheSignIn)
{
  registraEReinicia();
  if (HasFatalFailure())
    return;
  executaCentral(QStringLiteral("update usuario set cod_senha = null where cpf_usuario = '52998224725'"));
  QStringList vistos;
  m_dialogos->onModal([&](QDialog &d) {
    vistos << d.objectName();
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(inicia(), 0);
  EXPECT_EQ(vistos, QStringList{QStringLiteral("frmNovaSenha")});
}

TEST_F(Inicializacao, UserGoneCentrallyIsRemovedLocallyAndRegistrationOpens)
{
  registraEReinicia();
  if (HasFatalFailure())
    return;
  EXPECT_EQ(usuariosLocais(), 1);
  executaCentral(QStringLiteral("delete from usuario where cpf_usuario = '52998224725'"));
  QStringList vistos;
  m_dialogos->onModal([&](QDialog &d) {
    vistos << d.objectName();
    EXPECT_TRUE(g_idc_novo_usuario);
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(inicia(), 0);
  EXPECT_EQ(vistos, QStringList{QStringLiteral("frmUsuario")});
  EXPECT_EQ(usuariosLocais(), 0);
}

TEST_F(Inicializacao, MenuAccessIsRecordedExceptForTheAdministrator)
{
  abreMenuPrincipal(QStringLiteral("12345678909"));
  g_parame.cod_mercado = 4;
  frmMenuPrincipal->miteManual->trigger();
  g_cpf_usuario = cpfAdministrador();
  frmMenuPrincipal->miteManual->trigger();
  EXPECT_EQ(consultaCentral(QStringLiteral("select concat_ws('|', cpf_usuario, cod_mercado, idf_item_menu) "
                                           "from acesso_item_menu")),
            QStringLiteral("12345678909|4|21"));
}

// "Manual do Usuário" opens the manual beside the program, and says where it
// looked when there is none; the build puts one beside the program.
TEST_F(Inicializacao, TheManualOpensFromBesideTheProgramOrItsAbsenceIsSaid)
{
  abreMenuPrincipal(cpfAdministrador());
  QStringList abertos;
  ShellOpen::setOpener([&abertos](const QString &caminho) { abertos << caminho; return true; });
  const QString manual = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ManualUsuario.pdf"));
  QFile::remove(manual);
  frmMenuPrincipal->miteManual->trigger();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Manual do usuário não encontrado: ") + manual});
  EXPECT_TRUE(abertos.isEmpty());

  m_dialogos->clear();
  {
    QFile f(manual);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
  }
  frmMenuPrincipal->miteManual->trigger();
  QFile::remove(manual);
  ShellOpen::setOpener({});
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
  EXPECT_EQ(abertos, QStringList{manual});

  QFile construido(qEnvironmentVariable("VELBROOK_BUILD_DIR") + QStringLiteral("/bin/ManualUsuario.pdf"));
  ASSERT_TRUE(construido.open(QIODevice::ReadOnly)) << construido.fileName().toStdString();
  EXPECT_TRUE(construido.read(5) == "%PDF-");
  EXPECT_GT(construido.size(), 10000);
}

TEST_F(Inicializacao, UncaughtExceptionIsLoggedAndEndsTheProgram)
{
  conecta();
  g_des_servidor = QStringLiteral("127.0.0.1");
  MostraMensagem(QStringLiteral("Aguarde. Calculando os indicadores..."));
  try {
    appevMenuPrincipalException(QStringLiteral("falha inesperada"));
    ADD_FAILURE() << "the program should have ended";
  } catch (const ProgramEnd::Encerrado &) {
  }
  EXPECT_EQ(frmMensagem, nullptr);
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("O sistema encontrou um erro inesperado e será encerrado.")});
  EXPECT_EQ(consultaCentral(QStringLiteral("select concat(des_erro, '|', msg_erro) from log_erro_sistema")),
            QStringLiteral("appevMenuPrincipal Exception|falha inesperada"));
}

// A large import killed during its load leaves the database full of its
// records and pages, which every later reader meets. The next start says on
// the splash what it does, step by step and how far (each text whole on its
// lines), and leaves the database as a restore leaves it: every row
// committed before the kill, nothing of the load, nothing for gfix to
// report; the file beside the database goes, the stored cache is back.
TEST_F(Inicializacao, AStartAfterAKilledLoadShowsItsWorkAndCleansTheDatabase)
{
  QString banco;
  ASSERT_NO_FATAL_FAILURE(cargaVolumosaMorta({QStringLiteral("2024-11-07|10.5"), QStringLiteral("2024-11-08|10.75")}, banco));
  ASSERT_TRUE(QFile::exists(banco + QStringLiteral(".cache-carga")));
  // The pages the killed load had taken and never linked.
  EXPECT_TRUE(validacao(banco).contains(QStringLiteral("page warnings")));

  QStringList cortados;
  OlhoAbertura olho([&](const QString &texto) {
    const QLabel *l = frmAbertura->lblAbertura_2;
    const QRect ocupado = QFontMetrics(l->font()).boundingRect(l->contentsRect(), Qt::TextWordWrap | Qt::AlignCenter, texto);
    if (ocupado.height() > l->contentsRect().height() || (!l->wordWrap() && ocupado.width() > l->contentsRect().width()))
      cortados << texto;
  });
  qApp->installEventFilter(&olho);
  entraSemSenha();
  EXPECT_EQ(inicia(), -1) << mensagens();
  qApp->removeEventFilter(&olho);

  const auto primeiro = [&](const QString &inicio) {
    for (int i = 0; i < olho.vistos.size(); ++i)
      if (olho.vistos[i].startsWith(inicio))
        return i;
    return -1;
  };
  const int copia = primeiro(QStringLiteral("Aguarde. Importação interrompida: copiando o banco de dados... (etapa 1 de 2"));
  const int restauracao =
      primeiro(QStringLiteral("Aguarde. Importação interrompida: restaurando o banco de dados... (etapa 2 de 2"));
  const QString vistos = olho.vistos.join(QLatin1Char('|'));
  EXPECT_GE(copia, 0) << vistos.toStdString();
  EXPECT_GT(restauracao, copia) << vistos.toStdString();
  // How far it is, then the usual status once it is done.
  EXPECT_TRUE(olho.vistos.last(2).first().endsWith(QStringLiteral("%)"))) << vistos.toStdString();
  EXPECT_EQ(olho.vistos.indexOf(QStringLiteral("Carregando..."), restauracao), olho.vistos.size() - 1)
      << vistos.toStdString();
  EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(QFile::exists(banco + QStringLiteral(".cache-carga")));

  m_dtm->FechaConexoes();
  EXPECT_EQ(validacao(banco), QString());
  conecta();
  EXPECT_EQ(cotacoesLocais(), QStringLiteral("07/11/2024|10.5;08/11/2024|10.75"));
  EXPECT_EQ(paginasGuardadas(), 0);
}

// A start killed during that rebuild (here in its restore) leaves the
// database as it was and the file beside it: the next start removes the
// rebuild's partial file and rebuilds it all again, losing nothing.
TEST_F(Inicializacao, AStartKilledDuringTheRebuildLeavesItToTheNextStart)
{
  QString banco;
  ASSERT_NO_FATAL_FAILURE(cargaVolumosaMorta({QStringLiteral("2024-11-08|10.75")}, banco));

  // The real tools, but the restore stays at work until it is stopped.
  QTemporaryDir ferramentas;
  const QString arquivoPid = ferramentas.filePath(QStringLiteral("pid"));
  ASSERT_NO_FATAL_FAILURE(restauracaoQue(ferramentas.path(),
                                         QStringLiteral("echo $$ > '%1.tmp'; mv '%1.tmp' '%1'; exec sleep 300").arg(arquivoPid)));
  QProcess programa;
  programa.start(QStringLiteral(CUIDADO_INTERROMPIDO), {g_dir_usuario, ferramentas.path(), QStringLiteral("recupera")});
  ASSERT_TRUE(programa.waitForStarted());
  ASSERT_TRUE(aguarda([&] { return QFile::exists(arquivoPid); }, 60000)) << "the restore never began";
  const QString parcial = banco + QStringLiteral(".restaurando.") + QString::number(programa.processId());
  ::kill(static_cast<pid_t>(programa.processId()), SIGKILL);
  programa.waitForFinished();
  EXPECT_TRUE(QFile::exists(parcial));
  EXPECT_TRUE(QFile::exists(banco + QStringLiteral(".cache-carga")));

  entraSemSenha();
  EXPECT_EQ(inicia(), -1) << mensagens();
  EXPECT_FALSE(QFile::exists(parcial));
  EXPECT_FALSE(QFile::exists(banco + QStringLiteral(".cache-carga")));
  m_dtm->FechaConexoes();
  EXPECT_EQ(validacao(banco), QString());
  conecta();
  EXPECT_EQ(cotacoesLocais(), QStringLiteral("08/11/2024|10.75"));
}

// A rebuild that fails (here its restore) is told in Portuguese and the
// start goes on, on the database as it was, every row there; the file
// beside it stays, and the next start, with the tools sound, rebuilds it.
TEST_F(Inicializacao, AFailedRebuildIsToldAndDoneAgainByTheNextStart)
{
  QString banco;
  ASSERT_NO_FATAL_FAILURE(cargaVolumosaMorta({QStringLiteral("2024-11-08|10.75")}, banco));

  QTemporaryDir ferramentas;
  ASSERT_NO_FATAL_FAILURE(restauracaoQue(ferramentas.path(), QStringLiteral("echo 'gbak: ERROR: disk full' >&2; exit 1")));
  Tools::usaPastaFerramentas(ferramentas.path());
  entraSemSenha();
  EXPECT_EQ(inicia(), -1) << mensagens();
  Tools::usaPastaFerramentas(QString());
  const QStringList textos = m_dialogos->texts();
  ASSERT_EQ(textos.size(), 1) << mensagens();
  EXPECT_TRUE(textos[0].startsWith(QStringLiteral("O banco de dados local não pôde ser recuperado da importação "
                                                  "interrompida. O arquivo de backup \"")))
      << mensagens();
  EXPECT_TRUE(textos[0].endsWith(QStringLiteral("Nenhum dado foi perdido; a recuperação será feita de novo no "
                                                "próximo início.")))
      << mensagens();
  EXPECT_FALSE(textos[0].contains(QStringLiteral("disk full")));
  EXPECT_TRUE(QFile::exists(banco + QStringLiteral(".cache-carga")));
  EXPECT_EQ(cotacoesLocais(), QStringLiteral("08/11/2024|10.75"));

  reinicia();
  entraSemSenha();
  EXPECT_EQ(inicia(), -1) << mensagens();
  EXPECT_FALSE(QFile::exists(banco + QStringLiteral(".cache-carga")));
  m_dtm->FechaConexoes();
  EXPECT_EQ(validacao(banco), QString());
}

}  // namespace
