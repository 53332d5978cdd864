// Merisk run through its library entry, with the current folder, the tools'
// folder and HOME set by the test; the central server is the suite's, the
// Firebird tools are the real ones.

#include "companions/installer/Mensagem.h"
#include "companions/installer/Merisk.h"
#include "companions/installer/Tabelas.h"
#include "core/base/Processos.h"
#include "core/data/ManutencaoBanco.h"
#include "platform/Settings.h"
#include "platform/Processes.h"
#include "platform/Tools.h"
#include "tests/support/Aguarda.h"
#include "tests/support/Arquivos.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/platform/LeitorXlsx.h"
#include "tests/support/Imagens.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTcpServer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <sys/stat.h>
#include <optional>

namespace {

const QString restaurando = QStringLiteral("Aguarde. Restaurando o banco de dados...");
const QString falhaRestauracao =
    QStringLiteral("Falha ao restaurar o banco de dados. O banco de dados anterior foi mantido.\n");

unsigned modo(const QString &caminho)
{
  struct stat st {};
  return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? st.st_mode & 07777u : 0u;
}

QStringList arquivos(const QString &pasta)
{
  return QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The page size written in the database header, read by the engine's
// statistics tool; -1 when it cannot be read.
int paginaCabecalho(const QString &banco)
{
  QString programa = QStandardPaths::findExecutable(QStringLiteral("fbstat"));
  if (programa.isEmpty())
    programa = QStandardPaths::findExecutable(QStringLiteral("gstat"));
  if (programa.isEmpty())
    return -1;
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(programa, {QStringLiteral("-h"), banco});
  if (!p.waitForFinished(120000))
    return -1;
  const auto m = QRegularExpression(QStringLiteral("Page size\\s+(\\d+)")).match(QString::fromLocal8Bit(p.readAll()));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A port on this machine where nothing listens.
QString portaFechada()
{
  QTcpServer s;
  if (!s.listen(QHostAddress::LocalHost))
    return QStringLiteral("1");
  const QString porta = QString::number(s.serverPort());
  s.close();
  return porta;
}

class MeriskPrograma : public DataModuleTest {
protected:
  void preparaTeste() override
  {
    ASSERT_TRUE(m_atual.isValid());
    // Big enough for the copy to take several blocks.
    QByteArray banco(2'500'000, Qt::Uninitialized);
    QRandomGenerator(27).fillRange(reinterpret_cast<quint32 *>(banco.data()), banco.size() / 4);
    m_bancoEnviado = banco;
    m_planilhaEnviada = QByteArrayLiteral("PK\x03\x04 planilha enviada");
    GravaArquivo(atual(QStringLiteral("ACOES.FDB")), m_bancoEnviado);
    GravaArquivo(atual(QStringLiteral("Dravenna.xlsm")), m_planilhaEnviada);
    // The restore refuses while a Velbrook runs: this user may run one of
    // another build.
    Processes::usaRaizProc(m_procVazio.path());
  }

  void TearDown() override
  {
    Processes::usaRaizProc(QString());
    TdtmTabelas::DefineDriverRemoto(QStringLiteral("QMYSQL"));
    Instalador::LiberaDataModule();
    Instalador::LiberaMensagem();
    Tools::usaPastaFerramentas(QString());
    DataModuleTest::TearDown();
  }

  QString atual(const QString &nome = QString()) const { return QDir(m_atual.path()).filePath(nome); }
  QString documentos() const { return m_home.filePath(QStringLiteral("Documents")) + QLatin1Char('/'); }
  QString banco() const { return pastaDados() + QStringLiteral("ACOES.FDB"); }
  QString backup() const { return pastaDados() + QStringLiteral("ACOES.fbk"); }

  void executa(const QString &pastaFerramentas = QString())
  {
    Merisk::ExecutaMerisk({m_atual.path(), pastaFerramentas, m_home.path()});
  }

  // An installed database (page size `pagina`) and its backup; a row added
  // after the backup, which the rebuild loses.
  void instalacaoComBackup(int pagina = 16384)
  {
    restauraBancoLocal(pagina);
    ASSERT_TRUE(Tools::Executa(Tools::Ferramenta::Gbak,
                               {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-b"), banco(),
                                backup()})
                    .ok());
    conecta();
    executaLocal({QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO)"
                                 " values ('2031-01-01', 'Depois do backup', 'S', 'S')")});
    m_dtm->FechaConexoes();
  }

  // The installed workbook is the shipped one, and neither shipped file is
  // left in the current folder.
  void confereEntregues()
  {
    EXPECT_EQ(LeArquivo(documentos() + QStringLiteral("Dravenna.xlsm")), m_planilhaEnviada);
    EXPECT_EQ(arquivos(atual()), QStringList());
  }

  QTemporaryDir m_atual;
  QTemporaryDir m_procVazio;
  QByteArray m_bancoEnviado;
  QByteArray m_planilhaEnviada;
};

TEST_F(MeriskPrograma, NewInstallationPlacesTheShippedFilesWholeAndLeavesNoTemporaryFile)
{
  ASSERT_TRUE(QDir(pastaDados()).removeRecursively());
  GravaArquivo(documentos() + QStringLiteral("Dravenna.xlsm"), QByteArrayLiteral("planilha antiga"));

  executa();

  EXPECT_EQ(arquivos(pastaDados()), QStringList{QStringLiteral("ACOES.FDB")});
  EXPECT_EQ(LeArquivo(banco()), m_bancoEnviado);
  EXPECT_EQ(arquivos(documentos()), (QStringList{QStringLiteral("Dravenna.xlsm"), QStringLiteral("Velbrook")}));
  confereEntregues();
  // A new installation needs no server and shows nothing.
  EXPECT_EQ(m_dialogos->texts(), QStringList());
}

// The installed database is rebuilt from its backup with the server's page
// size; what was written after the backup is gone.
TEST_F(MeriskPrograma, ExistingInstallationIsRebuiltWithTheServersPageSize)
{
  struct Caso {
    const char *nome;
    std::optional<QString> paginaServidor;  // no row when empty
    int paginaCabecalho;
  };
  const Caso casos[] = {
      {"8192", QStringLiteral("8192"), 8192},
      {"não numérico", QStringLiteral("abc"), 4096},
      {"vazio", QString(), 4096},
      {"sem linha", std::nullopt, 4096},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    QFile::remove(banco());
    QFile::remove(backup());
    GravaArquivo(atual(QStringLiteral("ACOES.FDB")), m_bancoEnviado);
    GravaArquivo(atual(QStringLiteral("Dravenna.xlsm")), m_planilhaEnviada);
    m_dialogos->clear();
    executaCentral(QStringLiteral("delete from parametro_sistema"));
    if (c.paginaServidor)
      executaCentral(QStringLiteral("insert into parametro_sistema (vlr_page_size) values ('%1')")
                         .arg(*c.paginaServidor));
    instalacaoComBackup(16384);
    if (HasFatalFailure())
      return;
    const QByteArray backupAntes = ResumoArquivo(backup());

    executa();

    EXPECT_EQ(paginaCabecalho(banco()), c.paginaCabecalho);
    conecta();
    EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from FERIADO where DES_FERIADO = 'Depois do backup'")),
              QStringLiteral("0"));
    m_dtm->FechaConexoes();
    EXPECT_EQ(ResumoArquivo(backup()), backupAntes);
    EXPECT_EQ(arquivos(pastaDados()), (QStringList{QStringLiteral("ACOES.FDB"), QStringLiteral("ACOES.fbk")}));
    confereEntregues();
    EXPECT_EQ(m_dialogos->texts(), QStringList());
    EXPECT_EQ(Instalador::frmMensagem, nullptr);
  }
}

// The installation's data is the user's alone, whatever the umask: the data
// folder Merisk makes and the database it places or rebuilds.
TEST_F(MeriskPrograma, TheDataFolderAndItsDatabaseAreReadableByTheUserAlone)
{
  const mode_t umaskAnterior = ::umask(022);
  const auto volta = qScopeGuard([umaskAnterior] { ::umask(umaskAnterior); });
  ASSERT_TRUE(QDir(pastaDados()).removeRecursively());
  executa();
  EXPECT_EQ(modo(pastaDados()), 0700u);
  EXPECT_EQ(modo(banco()), 0600u);

  GravaArquivo(atual(QStringLiteral("ACOES.FDB")), m_bancoEnviado);
  GravaArquivo(atual(QStringLiteral("Dravenna.xlsm")), m_planilhaEnviada);
  QFile::remove(banco());
  instalacaoComBackup(4096);
  ASSERT_EQ(::chmod(QFile::encodeName(banco()).constData(), 0644), 0);
  executa();
  EXPECT_EQ(m_dialogos->texts(), QStringList());
  EXPECT_EQ(modo(banco()), 0600u);
}

// Started right after the program's end on a day of care, Merisk waits for
// the care under the care's own text, then restores under its own.
TEST_F(MeriskPrograma, WaitsForTheCareUnderTheCaresOwnText)
{
  instalacaoComBackup(4096);
  // The care: a "Velbrook" (a copy of sh) that ends once the wait has been
  // seen (bounded, so a wait that never comes cannot hang the test).
  QTemporaryDir pasta;
  const QString segue = pasta.filePath(QStringLiteral("segue"));
  const QString programa = pasta.filePath(QStringLiteral("Velbrook"));
  ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sh"), programa));
  const qint64 pid = Processes::IniciaDesanexado(
      programa, {QStringLiteral("-c"),
                 QStringLiteral("for i in $(seq 1200); do [ -e '%1' ] && exit 0; sleep 0.05; done").arg(segue)});
  ASSERT_GT(pid, 0);
  const auto termina = qScopeGuard([pid] { Processes::Termina(pid); });
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/%1").arg(pid), QDir(m_procVazio.path()).filePath(QString::number(pid))));
  GravaArquivo(pastaDados() + QStringLiteral("ACOES.FDB.compactando.") + QString::number(pid), {});
  ASSERT_TRUE(VerCompactacaoEmAndamento());

  QStringList vistos;
  QTimer olha;
  olha.setInterval(20);
  QObject::connect(&olha, &QTimer::timeout, [&] {
    if (!Instalador::frmMensagem || !Instalador::frmMensagem->isVisible())
      return;
    const QString texto = Instalador::frmMensagem->lblMensagem->text();
    if (vistos.isEmpty() || vistos.last() != texto)
      vistos << texto;
    if (texto == QStringLiteral("Aguarde. Efetuando a compactação..."))
      GravaArquivo(segue, "ok");
  });
  olha.start();
  executa();
  olha.stop();

  ASSERT_FALSE(vistos.isEmpty());
  EXPECT_EQ(vistos.first(), QStringLiteral("Aguarde. Efetuando a compactação...")) << vistos.join(u'|').toStdString();
  EXPECT_EQ(vistos.last(), restaurando) << vistos.join(u'|').toStdString();
  EXPECT_EQ(m_dialogos->texts(), QStringList());
  conecta();
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from FERIADO where DES_FERIADO = 'Depois do backup'")),
            QStringLiteral("0"));
  m_dtm->FechaConexoes();
}

// A damaged backup fails inside gbak: the installed file stays byte for
// byte, the user reads why, and the remaining steps still run.
// Started while the program runs, Merisk refuses the rebuild and installs
// nothing: the shipped files stay in its folder for a run once the program
// is closed, the workbook in Documents is not replaced, and it says it failed.
TEST_F(MeriskPrograma, WhileTheProgramRunsNothingOfTheSetIsUsed)
{
  instalacaoComBackup(4096);
  QTemporaryDir pasta;
  const QString programa = pasta.filePath(QStringLiteral("Velbrook"));
  ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), programa));
  const qint64 pid = Processes::IniciaDesanexado(programa, {QStringLiteral("30")});
  ASSERT_GT(pid, 0);
  const auto termina = qScopeGuard([pid] { Processes::Termina(pid); });
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/%1").arg(pid), QDir(m_procVazio.path()).filePath(QString::number(pid))));
  ASSERT_TRUE(Aguarda([] { return VerProgramaExecutando(QStringLiteral("Velbrook")); }));
  const QByteArray antes = ResumoArquivo(banco());

  EXPECT_FALSE(Merisk::ExecutaMerisk({m_atual.path(), QString(), m_home.path()}));

  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Feche a aplicação \"Velbrook\" antes de restaurar o banco.")});
  EXPECT_EQ(ResumoArquivo(banco()), antes);
  EXPECT_EQ(arquivos(atual()), (QStringList{QStringLiteral("ACOES.FDB"), QStringLiteral("Dravenna.xlsm")}));
  EXPECT_EQ(LeArquivo(atual(QStringLiteral("ACOES.FDB"))), m_bancoEnviado);
  EXPECT_FALSE(QFileInfo::exists(documentos() + QStringLiteral("Dravenna.xlsm")));
}

TEST_F(MeriskPrograma, DamagedBackupKeepsTheInstalledDatabaseAndShowsTheReason)
{
  restauraBancoLocal();
  GravaArquivo(backup(), QByteArray(64 * 1024, 'x'));
  const QByteArray antes = ResumoArquivo(banco());
  executaCentral(QStringLiteral("delete from log_erro_sistema"));

  executa();

  EXPECT_EQ(ResumoArquivo(banco()), antes);
  EXPECT_EQ(arquivos(pastaDados()), (QStringList{QStringLiteral("ACOES.FDB"), QStringLiteral("ACOES.fbk")}));
  ASSERT_EQ(m_dialogos->shown().size(), 1);
  EXPECT_EQ(m_dialogos->shown()[0].kind, Dialogs::Kind::Error);
  const QString texto = m_dialogos->shown()[0].text;
  // The reason in Portuguese, the backup by its full path; gbak's own words
  // go to the error output, and nothing to the central error log.
  EXPECT_EQ(texto, falhaRestauracao + QStringLiteral("O arquivo de backup \"") + backup()
                       + QStringLiteral("\" não pôde ser restaurado: ele pode estar danificado ou incompleto."));
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")), QStringLiteral("0"));
  confereEntregues();
}

// Without gbak and gfix, or without a backup, the installed database is left
// alone and no server is asked (the port given is closed: asking would end
// the program).
TEST_F(MeriskPrograma, ExistingInstallationWithoutToolsOrBackupIsLeftAsItIs)
{
  QTemporaryDir semFerramentas;
  struct Caso {
    const char *nome;
    bool comBackup;
    QString pastaFerramentas;
  };
  const Caso casos[] = {
      {"sem ACOES.fbk", false, QString()},
      {"sem gbak e gfix", true, semFerramentas.path()},
  };
  defineConfiguracao(Settings::ServidorPorta, portaFechada());
  restauraBancoLocal();
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    QFile::remove(backup());
    if (c.comBackup)
      GravaArquivo(backup(), QByteArrayLiteral("backup"));
    GravaArquivo(atual(QStringLiteral("ACOES.FDB")), m_bancoEnviado);
    GravaArquivo(atual(QStringLiteral("Dravenna.xlsm")), m_planilhaEnviada);
    const QByteArray antes = ResumoArquivo(banco());

    executa(c.pastaFerramentas);

    EXPECT_EQ(ResumoArquivo(banco()), antes);
    confereEntregues();
    EXPECT_EQ(m_dialogos->texts(), QStringList());
  }
}

// The README's recipe: the install set's Merisk, then the set-up, then the
// user's first day (registered, a profile, a change script applied; the care
// makes no backup on an installation's first day). Merisk run again from a
// fresh copy of the set, with the tools at hand, keeps all of it: there is
// no backup it could restore over it, and none appears.
TEST_F(MeriskPrograma, MeriskKeepsWhatTheUserMadeBeforeTheFirstBackup)
{
  const QDir conjunto(QStringLiteral(VELBROOK_PASTA_INSTALACAO));
  const auto copiaConjunto = [&] {
    for (const QString &nome : {QStringLiteral("ACOES.FDB"), QStringLiteral("Dravenna.xlsm")}) {
      QFile::remove(atual(nome));
      ASSERT_TRUE(QFile::copy(conjunto.filePath(nome), atual(nome))) << nome.toStdString();
    }
  };
  ASSERT_TRUE(QDir(pastaDados()).removeRecursively());
  copiaConjunto();
  executa();

  QProcess preparacao;
  preparacao.setProcessChannelMode(QProcess::MergedChannels);
  preparacao.start(QStringLiteral("bash"),
                   {QStringLiteral("-c"), QStringLiteral("source \"$1\" && place_local_database \"$2\" \"$3\" \"$4\""),
                    QStringLiteral("bash"), QStringLiteral(VELBROOK_PREPARACAO), pastaDados(),
                    QStringLiteral(VELBROOK_BANCO_GERADO), QStringLiteral(VELBROOK_BACKUP_GERADO)});
  ASSERT_TRUE(preparacao.waitForFinished(60000));
  EXPECT_EQ(preparacao.exitCode(), 0) << preparacao.readAll().toStdString();

  const QStringList feito = {QStringLiteral("select CPF_USUARIO from USUARIO"),
                             QStringLiteral("select DES_PERFIL from PERFIL"),
                             QStringLiteral("select IDF_ULT_USUARIO || '/' || IDF_ULT_PERFIL from PARAMETRO_SISTEMA"),
                             QStringLiteral("select NRO_ORDEM from ALTERACAO_BANCO")};
  conecta();
  executaLocal({QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '52998224725')"),
                QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Padrão')"),
                QStringLiteral("insert into PARAMETRO_SISTEMA (IDF_ULT_USUARIO, IDF_ULT_PERFIL) values (1, 1)"),
                QStringLiteral("insert into ALTERACAO_BANCO (DAT_ALTERACAO, NRO_ORDEM) values ('2026-01-05', 3)")});
  QStringList antes;
  for (const QString &sql : feito)
    antes << consultaLocal(sql);
  m_dtm->FechaConexoes();
  EXPECT_EQ(antes, (QStringList{QStringLiteral("52998224725"), QStringLiteral("Padrão"), QStringLiteral("1/1"),
                                QStringLiteral("3")}));
  ASSERT_EQ(arquivos(pastaDados()), QStringList{QStringLiteral("ACOES.FDB")});

  // Nothing to restore, so no server is asked: a closed port would end it.
  defineConfiguracao(Settings::ServidorPorta, portaFechada());
  copiaConjunto();
  executa();

  EXPECT_EQ(arquivos(pastaDados()), QStringList{QStringLiteral("ACOES.FDB")});
  EXPECT_EQ(arquivos(atual()), QStringList());
  EXPECT_EQ(m_dialogos->texts(), QStringList());
  conecta();
  QStringList depois;
  for (const QString &sql : feito)
    depois << consultaLocal(sql);
  EXPECT_EQ(depois, antes);
}

// The server guard and the driver check run before anything is touched:
// the program ends with their message, every file where it was.
TEST_F(MeriskPrograma, ServerOrDriverMissingEndsBeforeAnyFileIsTouched)
{
  struct Caso {
    const char *nome;
    std::function<void()> prepara;
    QString mensagem;
    int codigo;
  };
  const Caso casos[] = {
      {"porta fechada", [&] { defineConfiguracao(Settings::ServidorPorta, portaFechada()); },
       QStringLiteral("Falha ao tentar conectar o servidor, banco MySQL fora do ar. "), 1},
      {"sem driver", [] { TdtmTabelas::DefineDriverRemoto(QStringLiteral("QMYSQL_AUSENTE")); },
       QStringLiteral("Falha ao tentar conectar o banco MySQL."), 2},
  };
  instalacaoComBackup();
  if (HasFatalFailure())
    return;
  const QString porta = Settings::value(Settings::ServidorPorta);
  const QByteArray banco0 = ResumoArquivo(banco()), backup0 = ResumoArquivo(backup());
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    m_dialogos->clear();
    c.prepara();
    try {
      executa();
      ADD_FAILURE() << "the program went on";
    } catch (const ProgramEnd::Encerrado &e) {
      EXPECT_EQ(e.codigo, c.codigo);
    }
    EXPECT_EQ(m_dialogos->texts(), QStringList{c.mensagem});
    EXPECT_EQ(ResumoArquivo(banco()), banco0);
    EXPECT_EQ(ResumoArquivo(backup()), backup0);
    EXPECT_EQ(arquivos(pastaDados()), (QStringList{QStringLiteral("ACOES.FDB"), QStringLiteral("ACOES.fbk")}));
    EXPECT_EQ(arquivos(atual()), (QStringList{QStringLiteral("ACOES.FDB"), QStringLiteral("Dravenna.xlsm")}));
    EXPECT_FALSE(QFileInfo::exists(documentos() + QStringLiteral("Dravenna.xlsm")));
    TdtmTabelas::DefineDriverRemoto(QStringLiteral("QMYSQL"));
    defineConfiguracao(Settings::ServidorPorta, porta);
  }
}

// A file to copy that is missing, a folder that cannot be made and a copy
// that fails end the program with a message naming it; the steps after it
// do not run and no temporary file is left behind.
TEST_F(MeriskPrograma, MissingFileOrFailedCopyEndsWithAMessageNamingIt)
{
  struct Caso {
    const char *nome;
    std::function<void()> prepara;
    QString mensagem;  // %1 current folder, %2 data folder, %3 Documents
    QStringList dados;        // what the data folder holds afterwards
    QStringList atualDepois;  // what the current folder holds afterwards
  };
  const Caso casos[] = {
      {"sem ACOES.FDB enviado", [&] { QFile::remove(atual(QStringLiteral("ACOES.FDB"))); },
       QStringLiteral("Arquivo \"ACOES.FDB\" não encontrado na pasta \"%1\"."), {},
       {QStringLiteral("Dravenna.xlsm")}},
      {"sem Dravenna.xlsm", [&] { QFile::remove(atual(QStringLiteral("Dravenna.xlsm"))); },
       QStringLiteral("Arquivo \"Dravenna.xlsm\" não encontrado na pasta \"%1\"."), {QStringLiteral("ACOES.FDB")},
       {}},
      {"sem a pasta Documents", [&] { ASSERT_TRUE(QDir(documentos()).removeRecursively()); },
       QStringLiteral("Falha ao criar a pasta \"%2\": a pasta \"%3\" não existe."), {},
       {QStringLiteral("ACOES.FDB"), QStringLiteral("Dravenna.xlsm")}},
      {"cópia da planilha falha",
       [&] { ASSERT_TRUE(QDir().mkpath(documentos() + QStringLiteral("Dravenna.xlsm/x"))); },
       QStringLiteral("Falha ao copiar o arquivo \"Dravenna.xlsm\" para a pasta \"%3\": "),
       {QStringLiteral("ACOES.FDB")}, {QStringLiteral("Dravenna.xlsm")}},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    QDir(documentos()).removeRecursively();
    QDir().mkpath(documentos());
    GravaArquivo(atual(QStringLiteral("ACOES.FDB")), m_bancoEnviado);
    GravaArquivo(atual(QStringLiteral("Dravenna.xlsm")), m_planilhaEnviada);
    m_dialogos->clear();
    c.prepara();

    EXPECT_THROW(executa(), ProgramEnd::Encerrado);

    const QString esperado = QString(c.mensagem)
                                 .replace(QStringLiteral("%1"), QDir::cleanPath(atual()))
                                 .replace(QStringLiteral("%2"), QDir::cleanPath(pastaDados()))
                                 .replace(QStringLiteral("%3"), QDir::cleanPath(documentos()));
    ASSERT_EQ(m_dialogos->texts().size(), 1);
    const QString texto = m_dialogos->texts()[0];
    EXPECT_TRUE(texto.startsWith(esperado)) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(QStringLiteral(" O programa \"Merisk\" será encerrado."))) << texto.toStdString();
    EXPECT_EQ(arquivos(pastaDados()), c.dados);
    EXPECT_EQ(arquivos(atual()), c.atualDepois);
    EXPECT_FALSE(QFileInfo(documentos() + QStringLiteral("Dravenna.xlsm")).isFile());
    if (QFileInfo::exists(documentos())) {
      EXPECT_LE(arquivos(documentos()).size(), 2) << arquivos(documentos()).join(u' ').toStdString();
    }
  }
}

// Merisk run as a user whose HOME is `home`: on the offscreen platform, with
// its settings file in that HOME.
QProcessEnvironment ambienteDoUsuario(const QTemporaryDir &home)
{
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("VELBROOK_SETTINGS"), home.filePath(QStringLiteral("velbrook.ini")));
  return env;
}

// The program itself takes the shipped files from its own folder and the
// data and Documents folders from HOME.
TEST(MeriskProcesso, NewInstallationFromTheProgramsOwnFolder)
{
  QTemporaryDir programa, home;
  ASSERT_TRUE(programa.isValid() && home.isValid());
  const QString merisk = programa.filePath(QStringLiteral("Merisk"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VELBROOK_MERISK), merisk));
  ASSERT_TRUE(QFile::setPermissions(merisk, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  GravaArquivo(programa.filePath(QStringLiteral("ACOES.FDB")), QByteArrayLiteral("banco enviado"));
  GravaArquivo(programa.filePath(QStringLiteral("Dravenna.xlsm")), QByteArrayLiteral("planilha enviada"));
  ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Documents"))));

  QProcess p;
  p.setProcessEnvironment(ambienteDoUsuario(home));
  p.setWorkingDirectory(home.path());  // not where the shipped files lie
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(merisk, {});
  ASSERT_TRUE(p.waitForFinished(120000)) << "Merisk did not end";
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();

  EXPECT_EQ(LeArquivo(home.filePath(QStringLiteral("Documents/Velbrook/ACOES.FDB"))), QByteArrayLiteral("banco enviado"));
  EXPECT_EQ(LeArquivo(home.filePath(QStringLiteral("Documents/Dravenna.xlsm"))), QByteArrayLiteral("planilha enviada"));
  EXPECT_EQ(arquivos(programa.path()), QStringList{QStringLiteral("Merisk")});
}

// The install set the build makes, copied where an installation runs it:
// Merisk places the shipped database (the one the build generated, readable
// by the user alone) and the workbook (a spreadsheet the build wrote), and
// leaves only itself behind.
TEST(MeriskProcesso, TheBuildsInstallSetMakesANewInstallation)
{
  QTemporaryDir programa, home;
  ASSERT_TRUE(programa.isValid() && home.isValid());
  const QDir conjunto(QStringLiteral(VELBROOK_PASTA_INSTALACAO));
  EXPECT_EQ(arquivos(conjunto.path()),
            (QStringList{QStringLiteral("ACOES.FDB"), QStringLiteral("Dravenna.xlsm"), QStringLiteral("Merisk")}));
  for (const QString &nome : arquivos(conjunto.path())) {
    ASSERT_TRUE(QFile::copy(conjunto.filePath(nome), programa.filePath(nome)));
    ASSERT_TRUE(QFile::setPermissions(programa.filePath(nome), QFile(conjunto.filePath(nome)).permissions()));
  }
  ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Documents"))));

  QProcess p;
  p.setProcessEnvironment(ambienteDoUsuario(home));
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(programa.filePath(QStringLiteral("Merisk")), {});
  ASSERT_TRUE(p.waitForFinished(120000)) << "Merisk did not end";
  EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();

  const QString banco = home.filePath(QStringLiteral("Documents/Velbrook/ACOES.FDB"));
  EXPECT_EQ(ResumoArquivo(banco), ResumoArquivo(QStringLiteral(VELBROOK_BANCO_GERADO)));
  EXPECT_EQ(modo(banco), 0600u);
  // A workbook whose package says what its .xlsm name says.
  const QString planilha = home.filePath(QStringLiteral("Documents/Dravenna.xlsm"));
  QString erro;
  EXPECT_EQ(LeitorXlsx::tipoDaParte(planilha, QStringLiteral("/xl/workbook.xml"), erro),
            QStringLiteral("application/vnd.ms-excel.sheet.macroEnabled.main+xml"))
      << erro.toStdString();
  const LeitorXlsx::Pasta livro(planilha);
  EXPECT_TRUE(livro.erro.isEmpty()) << livro.erro.toStdString();
  EXPECT_EQ(livro.folhas, QStringList{QStringLiteral("Velbrook")});
  EXPECT_EQ(livro.texto(1, 1), QStringLiteral("Velbrook"));
  EXPECT_EQ(arquivos(programa.path()), QStringList{QStringLiteral("Merisk")});
}

// The wait box: its look, its place, and no input reaching the program
// while it waits.
TEST(MeriskMensagem, BoxIsCentredAndItsWaitDropsTheUsersInput)
{
  Instalador::ExibeMensagem(QStringLiteral("  ") + restaurando + QStringLiteral(" "));
  Instalador::TfrmMensagem *box = Instalador::frmMensagem;
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Mensagem"));
  EXPECT_EQ(box->size(), QSize(314, 73));
  EXPECT_EQ(box->minimumSize(), box->maximumSize());
  const Qt::WindowFlags flags = box->windowFlags();
  EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                        | Qt::WindowSystemMenuHint));
  EXPECT_EQ(box->lblMensagem->text(), restaurando);
  EXPECT_EQ(box->lblMensagem->alignment(), Qt::AlignCenter);
  EXPECT_EQ(box->lblMensagem->geometry().left(), 0);
  EXPECT_EQ(box->lblMensagem->width(), 314);
  EXPECT_LE(QFontMetrics(box->lblMensagem->font()).horizontalAdvance(restaurando), box->lblMensagem->width());
  const QPoint meioTela = QGuiApplication::primaryScreen()->availableGeometry().center();
  EXPECT_LE((box->frameGeometry().center() - meioTela).manhattanLength(), 2);
  SalvaImagemTela(box, QStringLiteral("merisk-mensagem"));
  Instalador::OcultaMensagem();
  EXPECT_FALSE(box->isVisible());
  Instalador::LiberaMensagem();

  // With an owner window: centred on it; typing into it during the wait
  // goes nowhere, and reaches it again afterwards.
  QLineEdit dono;
  dono.setGeometry(100, 120, 400, 300);
  dono.show();
  Instalador::CriaMensagem(&dono);
  Instalador::ExibeMensagem(restaurando);
  box = Instalador::frmMensagem;
  EXPECT_LE((box->frameGeometry().center() - dono.frameGeometry().center()).manhattanLength(), 2);
  const auto tecla = [&dono] {
    QCoreApplication::postEvent(&dono, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
  };
  tecla();
  Instalador::RepintaEspera();
  EXPECT_EQ(dono.text(), QString());
  EXPECT_TRUE(box->isVisible());
  Instalador::OcultaMensagem();
  tecla();
  QCoreApplication::processEvents();
  EXPECT_EQ(dono.text(), QStringLiteral("x"));
  Instalador::LiberaMensagem();
}

}  // namespace
