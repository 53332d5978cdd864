#include "companions/restorer/MenuPrincipal.h"

#include "companions/installer/Mensagem.h"
#include "companions/installer/Tabelas.h"

#include "core/base/Global.h"
#include "core/base/Processos.h"
#include "core/data/Aplicativo.h"
#include "core/data/ManutencaoBanco.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/Processes.h"
#include "platform/Settings.h"
#include "platform/Tools.h"
#include "tests/support/Aguarda.h"
#include "tests/support/Arquivos.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"
#include "tests/support/LocalDatabase.h"
#include "tests/support/ParChaves.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <sodium.h>

using Quellor::t_restauracao;
using Quellor::TfrmMenuPrincipal;

namespace {

const QString g_pergunta = QStringLiteral(
    "O banco de dados \"ACOES.FDB\" será restaurado. TODAS as alterações feitas após o último backup serão "
    "perdidas. Confirma?");
const QString g_concluida = QStringLiteral("Restauração concluída.");
const QString g_falha = QStringLiteral("Falha ao restaurar o banco de dados. O banco de dados anterior foi mantido.");

// Every file under `pasta`: its name, size, time and content hash, so that
// any change to any file shows.
QStringList quadroArquivos(const QString &pasta)
{
  QStringList linhas;
  QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString caminho = it.next();
    const QFileInfo fi(caminho);
    linhas << QStringLiteral("%1 %2 %3 %4")
                  .arg(QDir(pasta).relativeFilePath(caminho))
                  .arg(fi.size())
                  .arg(fi.lastModified().toMSecsSinceEpoch())
                  .arg(QString::fromLatin1(
                      QCryptographicHash::hash(LeArquivo(caminho), QCryptographicHash::Sha256).toHex()));
  }
  linhas.sort();
  return linhas;
}

// The page size in a database's header.
int pageSizeDe(const QString &arquivo)
{
  QProcess p;
  p.start(QStringLiteral("fbstat"), {QStringLiteral("-h"), arquivo});
  if (!p.waitForFinished(60000))
    return -1;
  for (const QString &linha : QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n'))
    if (linha.trimmed().startsWith(QStringLiteral("Page size")))
      return linha.section(u'\t', -1).trimmed().section(u' ', -1).toInt();
  return 0;
}

// With VELBROOK_SCREENSHOT_DIR set: the screen around the window and the
// message box over it, as "<nome>.png".
void salvaJanelaComMensagem(QWidget &janela, const QString &nome)
{
  const QString dir = PastaImagensPronta();
  if (dir.isEmpty())
    return;
  QRect area = janela.frameGeometry();
  if (Instalador::frmMensagem)
    area |= Instalador::frmMensagem->frameGeometry();
  area.adjust(-20, -20, 20, 20);
  if (QScreen *s = QGuiApplication::primaryScreen())
    s->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(QDir(dir).filePath(nome + QStringLiteral(".png")));
}

const QByteArray g_launcher_instalado = "#!/bin/sh\necho instalado\n";
const QByteArray g_launcher_novo = "#!/bin/sh\necho novo\n";

// A program folder with the installed launcher, an installation's database
// and its backup, the signing key configured, and a process list that shows
// only what a test puts in it (this user may run a Velbrook of another build).
class QuellorTest : public DataModuleTest {
protected:
  void SetUp() override
  {
    DataModuleTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_GE(sodium_init(), 0);
    ASSERT_TRUE(m_pasta.isValid());
    conecta();
    executaCentral(QStringLiteral("delete from aplicativo"));
    executaCentral(QStringLiteral("update parametro_sistema set vlr_page_size = '4096'"));
    defineConfiguracao(Settings::AssinaturaChavePublica, m_chave.publicaBase64());
    Processes::usaRaizProc(m_raiz.path());
    GravaArquivo(launcher(), g_launcher_instalado, true);
    // Quellor's own data module, as its start makes it.
    Instalador::CriaDataModule();
  }
  void TearDown() override
  {
    fechaJanela();
    Instalador::LiberaDataModule();
    Processes::usaRaizProc(QString());
    Tools::usaPastaFerramentas(QString());
    Tools::limitaEspera(0);
    for (qint64 pid : m_filhos)
      Processes::Termina(pid);
    DataModuleTest::TearDown();
  }

  // The main window with its message box, as the program's start makes them.
  TfrmMenuPrincipal &janela()
  {
    fechaJanela();
    m_janela = std::make_unique<TfrmMenuPrincipal>(m_pasta.path());
    Instalador::CriaMensagem(m_janela.get());
    return *m_janela;
  }
  // The box belongs to the window: it goes first.
  void fechaJanela()
  {
    Instalador::LiberaMensagem();
    m_janela.reset();
  }
  bool mensagemVisivel() const { return Instalador::frmMensagem && Instalador::frmMensagem->isVisible(); }

  QString launcher() const { return m_pasta.filePath(QStringLiteral("Tarnlow")); }
  QString banco() const { return pastaDados() + QStringLiteral("ACOES.FDB"); }
  QString backup() const { return pastaDados() + QStringLiteral("ACOES.fbk"); }

  // The installation: ACOES.FDB with a holiday added after its backup, which
  // a restore from that backup loses. The local connection stays closed, as
  // Quellor has none.
  void instalacao(bool comBackup = true)
  {
    restauraBancoLocal();
    if (comBackup) {
      ASSERT_TRUE(QFile::copy(LocalDatabaseTest::backupPath(), backup()));
    }
    conecta();
    executaLocal({QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO)"
                                 " values ('2031-12-24', 'depois do backup', 'N', 'S')")});
    m_dtm->ibdtbAcoes().Close();
  }
  QString feriadoDepoisDoBackup()
  {
    conecta();
    const QString linhas =
        consultaLocal(QStringLiteral("select DES_FERIADO from FERIADO where DAT_FERIADO = '2031-12-24'"));
    m_dtm->ibdtbAcoes().Close();
    return linhas;
  }

  // A real process of this user named "Velbrook" (a copy of sleep), shown in
  // the process list.
  void velbrookExecutando()
  {
    const QString programa = m_outra.filePath(QStringLiteral("Velbrook"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), programa));
    const qint64 pid = Processes::IniciaDesanexado(programa, {QStringLiteral("30")});
    ASSERT_GT(pid, 0);
    m_filhos << pid;
    QFile::link(QStringLiteral("/proc/%1").arg(pid), m_raiz.filePath(QString::number(pid)));
    ASSERT_TRUE(Aguarda([] { return VerProgramaExecutando(QStringLiteral("Velbrook")); }));
  }

  // A tool folder: the real tools, or a script in place of one of them.
  void ferramentas(const QByteArray &gbak, const QByteArray &gfix)
  {
    const auto poe = [&](const char *nome, const QByteArray &script) {
      const QString caminho = m_ferramentas.filePath(QString::fromLatin1(nome));
      QFile::remove(caminho);
      if (script.isEmpty()) {
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/") + QString::fromLatin1(nome), caminho));
      } else {
        GravaArquivo(caminho, script, true);
      }
    };
    poe("gbak", gbak);
    poe("gfix", gfix);
    Tools::usaPastaFerramentas(m_ferramentas.path());
  }

  void publica(const QString &nome, const QByteArray &bytes)
  {
    executaCentral(QStringLiteral("insert into aplicativo (nom_aplicativo, dat_hor_ult_alter, img_aplicativo)"
                                  " values ('%1', '2024-05-10 11:00:00', X'%2')")
                       .arg(nome, QString::fromLatin1(bytes.toHex())));
  }

  ParChaves m_chave;
  QTemporaryDir m_pasta;
  QTemporaryDir m_raiz;
  QTemporaryDir m_outra;
  QTemporaryDir m_ferramentas;
  QList<qint64> m_filhos;
  std::unique_ptr<TfrmMenuPrincipal> m_janela;
};

// ------------------------------------------------------------ window opened

TEST_F(QuellorTest, OpeningCompletesAPendingLauncherOnlyWhenItsSignatureVerifies)
{
  enum class Assinatura { Valida, Ausente, OutraChave, OutrosBytes };
  struct Caso {
    const char *nome;
    Assinatura assinatura;
    bool instala;
  };
  const Caso casos[] = {
      {"signed", Assinatura::Valida, true},
      {"no signature row", Assinatura::Ausente, false},
      {"signed with another key", Assinatura::OutraChave, false},
      {"signature of other bytes", Assinatura::OutrosBytes, false},
  };
  const ParChaves outra;
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    executaCentral(QStringLiteral("delete from aplicativo"));
    GravaArquivo(launcher(), g_launcher_instalado, true);
    GravaArquivo(launcher() + QStringLiteral(".new"), g_launcher_novo, true);
    switch (c.assinatura) {
    case Assinatura::Valida: publica(QStringLiteral("Tarnlow.sig"), m_chave.assina(QStringLiteral("Tarnlow"), g_launcher_novo)); break;
    case Assinatura::Ausente: break;
    case Assinatura::OutraChave: publica(QStringLiteral("Tarnlow.sig"), outra.assina(QStringLiteral("Tarnlow"), g_launcher_novo)); break;
    case Assinatura::OutrosBytes: publica(QStringLiteral("Tarnlow.sig"), m_chave.assina(QStringLiteral("Tarnlow"), g_launcher_instalado)); break;
    }

    janela().show();

    EXPECT_EQ(LeArquivo(launcher()), c.instala ? g_launcher_novo : g_launcher_instalado);
    EXPECT_TRUE(QFileInfo(launcher()).isExecutable());
    EXPECT_EQ(QDir(m_pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tarnlow")});
    EXPECT_EQ(m_dialogos->texts(), QStringList());
  }
}

// A pending launcher refused is logged once, and its version is remembered
// as refused: Velbrook's hand-off does not download it again.
TEST_F(QuellorTest, ARefusedPendingLauncherIsLoggedOnceAndRememberedAsRefused)
{
  executaCentral(QStringLiteral("delete from log_erro_sistema"));
  const ParChaves outra;
  publica(QStringLiteral("Tarnlow"), g_launcher_novo);
  publica(QStringLiteral("Tarnlow.sig"), outra.assina(QStringLiteral("Tarnlow"), g_launcher_novo));
  for (int abertura = 0; abertura < 2; ++abertura) {
    SCOPED_TRACE(abertura);
    GravaArquivo(launcher() + QStringLiteral(".new"), g_launcher_novo, true);
    janela().show();
    EXPECT_EQ(LeArquivo(launcher()), g_launcher_instalado);
    EXPECT_EQ(QDir(m_pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tarnlow")});
    EXPECT_EQ(consultaCentral(QStringLiteral("select msg_erro from log_erro_sistema"
                                             " where des_erro = 'InstalaLauncherPendente'")),
              QStringLiteral("Arquivo \"Tarnlow\" não atualizado: assinatura inválida. O arquivo baixado foi "
                             "excluído."));
  }
  const std::optional<t_versao_aplicativo> versao = ObtemVersaoAplicativo(QStringLiteral("Tarnlow"));
  ASSERT_TRUE(versao.has_value());
  EXPECT_TRUE(VersaoRecusada(QStringLiteral("Tarnlow"), *versao));
}

// The program itself: its data module made, its window shown, the pending
// launcher of its own folder completed.
TEST_F(QuellorTest, TheProgramCompletesThePendingLauncherOfItsOwnFolder)
{
  struct Caso {
    const char *nome;
    bool assinado;
  };
  const Caso casos[] = {{"signed", true}, {"unsigned", false}};
  const QString quellor = m_pasta.filePath(QStringLiteral("Quellor"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VELBROOK_PASTA_PROGRAMAS "/Quellor"), quellor));
  ASSERT_TRUE(QFile::setPermissions(quellor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    executaCentral(QStringLiteral("delete from aplicativo"));
    if (c.assinado)
      publica(QStringLiteral("Tarnlow.sig"), m_chave.assina(QStringLiteral("Tarnlow"), g_launcher_novo));
    GravaArquivo(launcher(), g_launcher_instalado, true);
    GravaArquivo(launcher() + QStringLiteral(".new"), g_launcher_novo, true);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELBROOK_SETTINGS"), m_arquivoConfiguracao);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_home.path());  // not the program folder
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(quellor, {});
    ASSERT_TRUE(p.waitForStarted());

    EXPECT_TRUE(Aguarda([&] { return !QFile::exists(launcher() + QStringLiteral(".new")); }, 60000));
    EXPECT_EQ(p.state(), QProcess::Running) << p.readAll().toStdString();
    p.terminate();
    p.waitForFinished(10000);
    EXPECT_EQ(LeArquivo(launcher()), c.assinado ? g_launcher_novo : g_launcher_instalado);
    EXPECT_EQ(QDir(m_pasta.path()).entryList(QDir::Files), (QStringList{QStringLiteral("Quellor"), QStringLiteral("Tarnlow")}));
  }
}

TEST_F(QuellorTest, OpeningAndClosingWithoutARestoreTouchesNoFile)
{
  instalacao();
  const QStringList programa = quadroArquivos(m_pasta.path());
  const QStringList dados = quadroArquivos(pastaDados());
  ASSERT_EQ(dados.size(), 2);

  TfrmMenuPrincipal &w = janela();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // The window as the user sees it: caption, fixed client area, the restore
  // button above the closing one, both bold.
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Quellor"));
  EXPECT_EQ(w.size(), QSize(428, 196));
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  EXPECT_EQ(w.btnRestaurar->text(), QStringLiteral("Restaurar Banco"));
  EXPECT_EQ(w.btnFechar->text(), QStringLiteral("Fechar"));
  EXPECT_TRUE(w.btnRestaurar->font().bold());
  EXPECT_TRUE(w.btnFechar->font().bold());
  EXPECT_LT(w.btnRestaurar->geometry().bottom(), w.btnFechar->geometry().top());
  SalvaImagemTela(&w, QStringLiteral("quellor"));

  QTest::mouseClick(w.btnFechar, Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(quadroArquivos(m_pasta.path()), programa);
  EXPECT_EQ(quadroArquivos(pastaDados()), dados);
  EXPECT_EQ(m_dialogos->texts(), QStringList());
}

// ------------------------------------------------------------ the checks

TEST_F(QuellorTest, VelbrookRunningGivesOnlyItsMessageAndAsksNothing)
{
  instalacao();
  velbrookExecutando();
  const QStringList dados = quadroArquivos(pastaDados());

  TfrmMenuPrincipal &w = janela();
  w.show();
  QTest::mouseClick(w.btnRestaurar, Qt::LeftButton);

  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Feche a aplicação \"Velbrook\" antes de restaurar o banco.")});
  EXPECT_EQ(m_dialogos->shown().value(0).kind, Dialogs::Kind::Error);
  EXPECT_EQ(quadroArquivos(pastaDados()), dados);
}

TEST_F(QuellorTest, EachCheckStopsBeforeTheRestoreAndTouchesNothing)
{
  enum class Resposta { Enter, Nao, Sim };
  struct Caso {
    const char *nome;
    Resposta resposta;
    bool comFerramentas;
    bool comBackup;
    t_restauracao resultado;
    QStringList textos;
  };
  const QString semFerramentas = QStringLiteral("Arquivo \"gbak\" ou \"gfix\" não encontrado.");
  const QString semBackup = QStringLiteral("Arquivo \"ACOES.fbk\" não encontrado.");
  const Caso casos[] = {
      {"Enter at the question", Resposta::Enter, true, true, t_restauracao::NaoConfirmada, {g_pergunta}},
      {"No at the question", Resposta::Nao, true, true, t_restauracao::NaoConfirmada, {g_pergunta}},
      {"no tools", Resposta::Sim, false, true, t_restauracao::FerramentasAusentes, {g_pergunta, semFerramentas}},
      {"no backup", Resposta::Sim, true, false, t_restauracao::BackupAusente, {g_pergunta, semBackup}},
      {"neither tools nor backup", Resposta::Sim, false, false, t_restauracao::FerramentasAusentes,
       {g_pergunta, semFerramentas}},
  };
  instalacao(false);
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    QFile::remove(backup());
    if (c.comBackup) {
      ASSERT_TRUE(QFile::copy(LocalDatabaseTest::backupPath(), backup()));
    }
    Tools::usaPastaFerramentas(c.comFerramentas ? QString() : m_ferramentas.path());
    m_dialogos->clear();
    switch (c.resposta) {
    case Resposta::Enter: m_dialogos->answerEnter(); break;
    case Resposta::Nao: m_dialogos->answer(false); break;
    case Resposta::Sim: m_dialogos->answer(true); break;
    }
    const QStringList dados = quadroArquivos(pastaDados());

    EXPECT_EQ(Quellor::RestauraBanco(), c.resultado);
    EXPECT_EQ(m_dialogos->texts(), c.textos);
    ASSERT_FALSE(m_dialogos->shown().isEmpty());
    EXPECT_TRUE(m_dialogos->shown().front().defaultNo);
    EXPECT_EQ(quadroArquivos(pastaDados()), dados);
  }
  EXPECT_EQ(feriadoDepoisDoBackup(), QStringLiteral("depois do backup"));
}

// ------------------------------------------------------------ the restore

// The data folder is the one under HOME, whatever folder Quellor was started
// from: its own folder (no data folder there) or one that holds a data folder
// of its own, which is never touched. A backup that does not restore is told
// in Portuguese by its full path; the tool's own output goes to the log.
TEST_F(QuellorTest, QuellorFindsTheBackupFromAnyWorkingFolder)
{
  QTemporaryDir chamariz;
  ASSERT_TRUE(chamariz.isValid());
  const QString dadosChamariz = chamariz.filePath(QStringLiteral("Documents/Velbrook"));
  ASSERT_TRUE(QDir().mkpath(dadosChamariz));
  ASSERT_TRUE(QFile::copy(LocalDatabaseTest::backupPath(), dadosChamariz + QStringLiteral("/ACOES.fbk")));
  GravaArquivo(dadosChamariz + QStringLiteral("/ACOES.FDB"), "outro banco");
  const QStringList chamarizAntes = quadroArquivos(chamariz.path());

  const QString atualAnterior = QDir::currentPath();
  struct Volta {
    QString pasta;
    ~Volta() { QDir::setCurrent(pasta); }
  } volta{atualAnterior};

  struct Caso {
    const char *nome;
    QString atual;
    bool truncado;
  };
  const Caso casos[] = {
      {"started from its own folder", m_pasta.path(), false},
      {"started from a folder with a data folder of its own", chamariz.path(), false},
      {"a truncated backup, from that folder", chamariz.path(), true},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    QFile::remove(banco());
    QFile::remove(backup());
    instalacao();
    if (c.truncado)
      GravaArquivo(backup(), LeArquivo(backup()).left(static_cast<int>(QFileInfo(backup()).size() / 2)));
    const QStringList dadosAntes = quadroArquivos(pastaDados());
    executaCentral(QStringLiteral("delete from log_erro_sistema"));
    ASSERT_TRUE(QDir::setCurrent(c.atual));
    // A new process: nothing knows the user's folder yet.
    g_dir_usuario.clear();
    fechaJanela();
    m_janela = Quellor::IniciaQuellor(m_pasta.path());
    m_janela->show();
    m_dialogos->clear();
    m_dialogos->answer(true);

    QTest::mouseClick(m_janela->btnRestaurar, Qt::LeftButton);

    const QStringList textos = m_dialogos->texts();
    ASSERT_EQ(textos.size(), 2) << textos.join(u'|').toStdString();
    EXPECT_EQ(textos[0], g_pergunta);
    if (c.truncado) {
      EXPECT_EQ(textos[1], g_falha + QStringLiteral("\nO arquivo de backup \"") + QDir(m_home.path()).filePath(
                                         QStringLiteral("Documents/Velbrook/ACOES.fbk"))
                               + QStringLiteral("\" não pôde ser restaurado: ele pode estar danificado ou incompleto."));
      EXPECT_EQ(quadroArquivos(pastaDados()), dadosAntes);
      EXPECT_EQ(feriadoDepoisDoBackup(), QStringLiteral("depois do backup"));
      // The companions write nothing to the central error log.
      EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")), QStringLiteral("0"));
    } else {
      EXPECT_EQ(textos[1], g_concluida);
      EXPECT_EQ(feriadoDepoisDoBackup(), QString());
    }
    EXPECT_EQ(quadroArquivos(chamariz.path()), chamarizAntes);
  }
}

TEST_F(QuellorTest, AFailedRestoreKeepsTheDatabaseAndNeverSaysItIsDone)
{
  const QByteArray falha = "#!/bin/sh\necho 'falha simulada' >&2\nexit 1\n";
  struct Caso {
    const char *nome;
    QByteArray gbak, gfix;  // empty: the real tool
    bool backupDanificado;
    const char *saidaFerramenta;  // never in the message
  };
  const Caso casos[] = {
      {"gbak fails", falha, {}, false, "falha simulada"},
      {"gfix fails after gbak restored", {}, falha, false, "falha simulada"},
      {"damaged backup", {}, {}, true, "gbak:"},
  };
  instalacao();
  const QByteArray backupBom = LeArquivo(backup());
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    GravaArquivo(backup(), c.backupDanificado ? backupBom.left(backupBom.size() / 2) : backupBom);
    ferramentas(c.gbak, c.gfix);
    const QStringList dados = quadroArquivos(pastaDados());
    executaCentral(QStringLiteral("delete from log_erro_sistema"));
    janela().show();
    m_dialogos->clear();

    QTest::mouseClick(m_janela->btnRestaurar, Qt::LeftButton);

    const QStringList textos = m_dialogos->texts();
    ASSERT_EQ(textos.size(), 2) << textos.join(u'|').toStdString();
    EXPECT_EQ(textos[0], g_pergunta);
    EXPECT_TRUE(textos[1].startsWith(g_falha + u'\n')) << textos[1].toStdString();
    EXPECT_GT(textos[1].size(), g_falha.size() + 1);  // the reason follows
    const QString saida = QString::fromLatin1(c.saidaFerramenta);
    EXPECT_FALSE(textos[1].contains(saida)) << textos[1].toStdString();
    // The tool's words go to the error output: the companions write nothing
    // to the central error log.
    EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")), QStringLiteral("0"));
    EXPECT_EQ(m_dialogos->shown()[1].kind, Dialogs::Kind::Error);
    EXPECT_FALSE(textos.contains(g_concluida));
    // The installed database as it was, nothing left beside it.
    EXPECT_EQ(quadroArquivos(pastaDados()), dados);
    EXPECT_FALSE(mensagemVisivel());
    EXPECT_TRUE(m_janela->btnRestaurar->isEnabled());
  }
  EXPECT_EQ(feriadoDepoisDoBackup(), QStringLiteral("depois do backup"));
}

TEST_F(QuellorTest, AGoodRestoreRebuildsTheDatabaseFromTheBackupAtTheServersPageSize)
{
  struct Caso {
    const char *nome;
    const char *pageSizeServidor;
    int pageSize;
  };
  const Caso casos[] = {
      {"empty page size", "", 4096},
      {"16384 on the server", "16384", 16384},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    QFile::remove(banco());
    QFile::remove(backup());
    instalacao();
    executaCentral(QStringLiteral("update parametro_sistema set vlr_page_size = '%1'")
                       .arg(QString::fromLatin1(c.pageSizeServidor)));
    const QByteArray antes = LeArquivo(banco());
    janela().show();
    m_dialogos->clear();

    QTest::mouseClick(m_janela->btnRestaurar, Qt::LeftButton);

    EXPECT_EQ(m_dialogos->texts(), (QStringList{g_pergunta, g_concluida}));
    EXPECT_EQ(m_dialogos->shown().value(1).kind, Dialogs::Kind::Information);
    EXPECT_NE(LeArquivo(banco()), antes);
    EXPECT_EQ(pageSizeDe(banco()), c.pageSize);
    EXPECT_EQ(QDir(pastaDados()).entryList(QDir::Files), (QStringList{QStringLiteral("ACOES.fbk"), QStringLiteral("ACOES.FDB")}));
    EXPECT_EQ(LeArquivo(backup()), LeArquivo(LocalDatabaseTest::backupPath()));
    // What was written after the backup is gone: the file came from it.
    EXPECT_EQ(feriadoDepoisDoBackup(), QString());
    EXPECT_FALSE(mensagemVisivel());
  }
}

// The backup the care leaves (the compaction's copy, and the file its
// restore cycle rebuilt from it) is one Quellor restores: what the copy held
// comes back, what was written after it goes.
TEST_F(QuellorTest, RestoresABackupOfTheNewCare)
{
  QFile::remove(banco());
  QFile::remove(backup());
  restauraBancoLocal();
  conecta();
  // No restore recorded: the compaction copies and restores.
  executaLocal({QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO)"
                               " values ('2031-12-25', 'na cópia', 'N', 'S')")});
  // The care runs after Velbrook's end, in the program of its own that the
  // end starts, on its own data module.
  TdtmTabelas *quellor = dtmTabelas;
  dtmTabelas = m_dtm.get();
  MarcaCompactacaoPendente();
  m_dtm->FechaConexoes();
  const int cuidado = ExecutaCompactacaoPendente({QStringLiteral("--compactacao"), g_dir_usuario,
                                                  QStringLiteral("4096"), QDate::currentDate().toString(Qt::ISODate)});
  Clock::libera();
  dtmTabelas = quellor;
  ASSERT_EQ(cuidado, 0);
  ASSERT_FALSE(VerCompactacaoPendente());
  ASSERT_TRUE(QFileInfo::exists(backup()));
  executaLocal({QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO)"
                               " values ('2031-12-24', 'depois do backup', 'N', 'S')")});
  m_dtm->ibdtbAcoes().Close();
  const QByteArray copia = LeArquivo(backup());
  janela().show();
  m_dialogos->clear();

  QTest::mouseClick(m_janela->btnRestaurar, Qt::LeftButton);

  EXPECT_EQ(m_dialogos->texts(), (QStringList{g_pergunta, g_concluida}));
  EXPECT_EQ(pageSizeDe(banco()), 4096);
  EXPECT_EQ(LeArquivo(backup()), copia);
  EXPECT_EQ(feriadoDepoisDoBackup(), QString());
  conecta();
  EXPECT_EQ(consultaLocal(QStringLiteral("select DES_FERIADO from FERIADO where DAT_FERIADO = '2031-12-25'")),
            QStringLiteral("na cópia"));
  m_dtm->ibdtbAcoes().Close();
}

// The compaction Velbrook starts at its end runs as a process named
// "Velbrook" and writes ACOES.fbk and ACOES.FDB: Quellor waits for it under
// its message, does not take it for the program the user must close, and
// then restores as always.
TEST_F(QuellorTest, WaitsForTheCompactionVelbrookStartedAtItsEnd)
{
  instalacao();
  // The compaction: a "Velbrook" (a copy of sh) that ends once the test has
  // seen the wait (bounded, so a wait that never comes cannot hang the test).
  const QString segue = m_outra.filePath(QStringLiteral("segue"));
  const QString programa = m_outra.filePath(QStringLiteral("Velbrook"));
  ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sh"), programa));
  const qint64 pid = Processes::IniciaDesanexado(
      programa, {QStringLiteral("-c"),
                 QStringLiteral("for i in $(seq 1200); do [ -e '%1' ] && exit 0; sleep 0.05; done").arg(segue)});
  ASSERT_GT(pid, 0);
  m_filhos << pid;
  QFile::link(QStringLiteral("/proc/%1").arg(pid), m_raiz.filePath(QString::number(pid)));
  GravaArquivo(pastaDados() + QStringLiteral("ACOES.FDB.compactando.") + QString::number(pid), {});
  ASSERT_TRUE(Aguarda([] { return VerCompactacaoEmAndamento(); }));

  TfrmMenuPrincipal &w = janela();
  w.show();
  QString durante;
  QTimer olha;
  olha.setInterval(20);
  QObject::connect(&olha, &QTimer::timeout, [&] {
    if (!durante.isEmpty() || !mensagemVisivel())
      return;
    durante = Instalador::frmMensagem->lblMensagem->text();
    GravaArquivo(segue, "ok");
  });
  olha.start();
  QTest::mouseClick(w.btnRestaurar, Qt::LeftButton);
  olha.stop();

  EXPECT_EQ(durante, QStringLiteral("Aguarde. Efetuando a compactação..."));
  EXPECT_EQ(m_dialogos->texts(), (QStringList{g_pergunta, g_concluida}));
  EXPECT_FALSE(VerCompactacaoEmAndamento());
  EXPECT_EQ(feriadoDepoisDoBackup(), QString());
}

TEST_F(QuellorTest, WhileRestoringTheWindowStaysPaintedAndTakesNoInput)
{
  instalacao();
  // gbak waits until the test has looked at the window in the middle of the
  // restore (bounded, so a wait that never comes cannot hang the test).
  const QString segue = m_ferramentas.filePath(QStringLiteral("segue"));
  ferramentas(QStringLiteral("#!/bin/sh\nfor i in $(seq 600); do [ -e '%1' ] && break; sleep 0.05; done\n"
                             "exec /usr/bin/gbak \"$@\"\n")
                  .arg(segue)
                  .toUtf8(),
              {});
  TfrmMenuPrincipal &w = janela();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  struct Durante {
    bool visto = false;
    bool restaurando = false, botoesAtivos = true, fechou = true, janelaVisivel = false;
    QString texto;
  } durante;
  QTimer olha;
  olha.setInterval(20);
  QObject::connect(&olha, &QTimer::timeout, [&] {
    if (durante.visto || !mensagemVisivel())
      return;
    durante.visto = true;
    durante.restaurando = w.restaurando();
    durante.botoesAtivos = w.btnRestaurar->isEnabled() || w.btnFechar->isEnabled();
    durante.texto = Instalador::frmMensagem->lblMensagem->text();
    salvaJanelaComMensagem(w, QStringLiteral("quellor-restaurando"));
    // The user tries again, presses keys and closes the window.
    QTest::mouseClick(w.btnRestaurar, Qt::LeftButton);
    QTest::keyClick(w.btnFechar, Qt::Key_Space);
    w.btnRestaurarClick();
    w.close();
    QCloseEvent pedido;
    QCoreApplication::sendEvent(&w, &pedido);
    durante.fechou = pedido.isAccepted();
    durante.janelaVisivel = w.isVisible();
    GravaArquivo(segue, "ok");
  });
  olha.start();
  Tools::limitaEspera(120000);

  QTest::mouseClick(w.btnRestaurar, Qt::LeftButton);
  olha.stop();

  ASSERT_TRUE(durante.visto);
  EXPECT_TRUE(durante.restaurando);
  EXPECT_FALSE(durante.botoesAtivos);
  EXPECT_EQ(durante.texto, QStringLiteral("Aguarde. Restaurando o banco de dados..."));
  EXPECT_FALSE(durante.fechou);
  EXPECT_TRUE(durante.janelaVisivel);
  // One question, one restore.
  EXPECT_EQ(m_dialogos->texts(), (QStringList{g_pergunta, g_concluida}));
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(w.restaurando());
  EXPECT_TRUE(w.btnRestaurar->isEnabled());
  EXPECT_TRUE(w.btnFechar->isEnabled());
  EXPECT_FALSE(mensagemVisivel());
}

TEST_F(QuellorTest, AFailedPageSizeReadRaisesWithTheDatabaseInPlace)
{
  instalacao();
  const QStringList dados = quadroArquivos(pastaDados());
  janela().show();
  Instalador::dtmTabelas->fdconRemoto().Close();
  Instalador::dtmTabelas->fdconRemoto().Parametros().Port = 1;

  EXPECT_THROW(Quellor::RestauraBanco(), Exception);

  EXPECT_EQ(m_dialogos->texts(), QStringList{g_pergunta});
  EXPECT_EQ(quadroArquivos(pastaDados()), dados);
  EXPECT_FALSE(mensagemVisivel());
}

}  // namespace
