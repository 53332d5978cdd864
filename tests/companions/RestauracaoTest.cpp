// What the companions leave of the local database when the restore cannot be
// trusted: a backup of another database, the care the program's end started
// still at work, a folder that refuses the files. Quellor and Merisk run
// through their library entries, the start-up rebuild through the core's
// data module; the Firebird tools are the real ones, or scripts standing in
// for them.

#include "companions/installer/Mensagem.h"
#include "companions/installer/Merisk.h"
#include "companions/installer/Tabelas.h"
#include "companions/launcher/Aplicativos.h"
#include "companions/restorer/MenuPrincipal.h"
#include "core/base/DateTime.h"
#include "core/base/Global.h"
#include "core/data/ManutencaoBanco.h"
#include "platform/Exception.h"
#include "platform/Processes.h"
#include "platform/Tools.h"
#include "tests/support/Aguarda.h"
#include "tests/support/Arquivos.h"
#include "tests/support/DataModuleFixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <sched.h>
#include <sys/mount.h>

namespace {

const QString g_pergunta = QStringLiteral(
    "O banco de dados \"ACOES.FDB\" será restaurado. TODAS as alterações feitas após o último backup serão "
    "perdidas. Confirma?");
const QString g_concluida = QStringLiteral("Restauração concluída.");
const QString g_falha =
    QStringLiteral("Falha ao restaurar o banco de dados. O banco de dados anterior foi mantido.\n");

QStringList arquivos(const QString &pasta)
{
  return QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class RestauracaoCompanheiros : public DataModuleTest {
protected:
  void preparaTeste() override
  {
    ASSERT_TRUE(m_atual.isValid() && m_proc.isValid() && m_ferramentas.isValid());
    executaCentral(QStringLiteral("update parametro_sistema set vlr_page_size = '4096'"));
    // The restore refuses while a Velbrook runs: this user may run one of
    // another build. The list shows what a test puts in it.
    Processes::usaRaizProc(m_proc.path());
  }
  void TearDown() override
  {
    Instalador::LiberaMensagem();
    Instalador::LiberaDataModule();
    Processes::usaRaizProc(QString());
    Tools::usaPastaFerramentas(QString());
    DataModuleTest::TearDown();
  }

  QString banco() const { return pastaDados() + QStringLiteral("ACOES.FDB"); }
  QString backup() const { return pastaDados() + QStringLiteral("ACOES.fbk"); }
  QString documentos() const { return m_home.filePath(QStringLiteral("Documents")); }

  // An installation with its backup and a holiday written after it, which a
  // restore from that backup loses; disconnected.
  void instalacao()
  {
    QFile::remove(banco());
    QFile::remove(backup());
    restauraBancoLocal();
    ASSERT_TRUE(gbak({QStringLiteral("-b"), banco(), backup()}));
    conecta();
    executaLocal({QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO)"
                                 " values ('2031-12-24', 'depois do backup', 'N', 'S')")});
    m_dtm->FechaConexoes();
  }
  QString feriado(const QString &data)
  {
    conecta();
    const QString linhas =
        consultaLocal(QStringLiteral("select DES_FERIADO from FERIADO where DAT_FERIADO = '%1'").arg(data));
    m_dtm->FechaConexoes();
    return linhas;
  }
  bool gbak(const QStringList &argumentos)
  {
    const Tools::Resultado r =
        Tools::Executa(Tools::Ferramenta::Gbak, QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA")} + argumentos);
    EXPECT_TRUE(r.ok()) << r.saida.toStdString();
    return r.ok();
  }

  // A backup of a Firebird database of another system, as `destino`.
  void backupEstrangeiro(const QString &destino)
  {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString outro = pasta.filePath(QStringLiteral("CLIENTES.FDB"));
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-q")});
    ASSERT_TRUE(isql.waitForStarted());
    isql.write(QStringLiteral("create database '%1';\n"
                              "create table CLIENTE (ID integer not null primary key, NOME varchar(40));\n"
                              "insert into CLIENTE values (1, 'Fulano');\n"
                              "commit;\n")
                   .arg(outro)
                   .toUtf8());
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(60000));
    ASSERT_EQ(isql.exitCode(), 0) << isql.readAll().toStdString();
    QFile::remove(destino);
    ASSERT_TRUE(gbak({QStringLiteral("-b"), outro, destino}));
  }

  // The shipped files Merisk finds beside itself.
  void conjuntoEnviado()
  {
    GravaArquivo(QDir(m_atual.path()).filePath(QStringLiteral("ACOES.FDB")), m_bancoEnviado);
    GravaArquivo(QDir(m_atual.path()).filePath(QStringLiteral("Dravenna.xlsm")), QByteArrayLiteral("PK\x03\x04 planilha"));
  }
  void executaMerisk(const QString &ferramentas = QString())
  {
    Merisk::ExecutaMerisk({m_atual.path(), ferramentas, m_home.path()});
  }
  // Quellor's "Restaurar Banco", answered Yes, after its start made its data
  // module.
  Quellor::t_restauracao executaQuellor()
  {
    Instalador::CriaDataModule();
    Instalador::CriaMensagem();
    m_dialogos->answer(true);
    return Quellor::RestauraBanco();
  }

  QTemporaryDir m_atual;
  QTemporaryDir m_proc;
  QTemporaryDir m_ferramentas;
  // Big enough for a copy of several blocks, and for a small disk to fill.
  QByteArray m_bancoEnviado = [] {
    QByteArray b(2'500'000, Qt::Uninitialized);
    QRandomGenerator(62).fillRange(reinterpret_cast<quint32 *>(b.data()), b.size() / 4);
    return b;
  }();
};

// ------------------------------------------------------- a foreign backup

// Any Firebird backup restores: one of another database lying as ACOES.fbk
// is restored beside ACOES.FDB, found not to be a database of this system
// and removed. Quellor and Merisk say so and keep the installed database;
// the start-up rebuild keeps the damaged file it found and reports the
// database as it would without a backup.
TEST_F(RestauracaoCompanheiros, AForeignBackupIsNotRestored)
{
  enum class Quem { Quellor, Merisk, Inicio };
  struct Caso {
    const char *nome;
    Quem quem;
  };
  const Caso casos[] = {
      {"Quellor", Quem::Quellor},
      {"Merisk", Quem::Merisk},
      {"the start-up rebuild", Quem::Inicio},
  };
  const QString recusa = QStringLiteral("O arquivo de backup \"%1\" não é uma cópia de segurança de um banco de dados "
                                        "do Velbrook.");
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    instalacao();
    if (HasFatalFailure())
      return;
    backupEstrangeiro(backup());
    if (HasFatalFailure())
      return;
    if (c.quem == Quem::Inicio) {
      // A zeroed header page: the database no longer opens, so the start rebuilds.
      QFile danificado(banco());
      ASSERT_TRUE(danificado.open(QIODevice::ReadWrite));
      danificado.write(QByteArray(1024, '\0'));
      danificado.close();
    }
    const QByteArray antes = ResumoArquivo(banco());
    const QByteArray backupAntes = ResumoArquivo(backup());
    m_dialogos->clear();

    switch (c.quem) {
    case Quem::Quellor:
      EXPECT_EQ(executaQuellor(), Quellor::t_restauracao::Falhou);
      EXPECT_EQ(m_dialogos->texts(), (QStringList{g_pergunta, g_falha + recusa.arg(backup())}));
      break;
    case Quem::Merisk:
      conjuntoEnviado();
      executaMerisk();
      EXPECT_EQ(m_dialogos->texts(), QStringList{g_falha + recusa.arg(backup())});
      // The installation's other steps still run.
      EXPECT_EQ(arquivos(m_atual.path()), QStringList());
      break;
    case Quem::Inicio:
      m_dtm->DataModuleCreate();
      EXPECT_TRUE(g_idc_erro_banco);
      EXPECT_EQ(g_cod_erro_banco, 1);
      EXPECT_EQ(m_dialogos->texts(), QStringList());
      break;
    }
    Instalador::LiberaMensagem();
    Instalador::LiberaDataModule();

    EXPECT_EQ(ResumoArquivo(banco()), antes);
    EXPECT_EQ(ResumoArquivo(backup()), backupAntes);
    EXPECT_EQ(arquivos(pastaDados()), (QStringList{QStringLiteral("ACOES.FDB"), QStringLiteral("ACOES.fbk")}));
    if (c.quem != Quem::Inicio) {
      EXPECT_EQ(feriado(QStringLiteral("2031-12-24")), QStringLiteral("depois do backup"));
    }
  }
}

// ------------------------------------------------ during the end's care

// Started right after the program's end on a day of restore, Quellor and
// Merisk find the care at work: they have it put its restore off, wait for
// its backup alone and restore from that backup once. The session's work,
// in the care's backup, stays; the care stays due for a later end.
TEST_F(RestauracaoCompanheiros, ACompanionDuringTheCareRestoresOnce)
{
  enum class Quem { Quellor, Merisk };
  struct Caso {
    const char *nome;
    Quem quem;
  };
  const Caso casos[] = {{"Quellor", Quem::Quellor}, {"Merisk", Quem::Merisk}};
  const QString id = QString::number(QCoreApplication::applicationPid());
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // An installation with an earlier backup, then the session's work; the
    // restore is due, so the care backs up and restores.
    instalacao();
    if (HasFatalFailure())
      return;
    conecta();
    executaLocal({QStringLiteral("insert into PARAMETRO_SISTEMA (DAT_ULT_RESTORE) values ('2024-01-01')"),
                  QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO)"
                                 " values ('2031-12-25', 'na sessão', 'N', 'S')")});
    MarcaCompactacaoPendente();
    m_dtm->FechaConexoes();

    // The real tools, each call logged; the first restore (the care's) works
    // on for 20 s before it restores, unless it is stopped.
    const QDir dir(m_ferramentas.path());
    const QString log = dir.filePath(QStringLiteral("chamadas.txt"));
    const QString bloqueia = dir.filePath(QStringLiteral("bloqueia"));
    const QString comecou = dir.filePath(QStringLiteral("comecou"));
    QFile::remove(log);
    QFile::remove(comecou);
    GravaArquivo(bloqueia, {});
    for (const char *nome : {"gbak", "gfix"}) {
      QString script = QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n").arg(QString::fromLatin1(nome), log);
      if (qstrcmp(nome, "gbak") == 0)
        script += QStringLiteral("case \" $* \" in *\" -rep \"*)\n"
                                 "  if mv '%1' '%1'.$$ 2>/dev/null; then\n"
                                 "    : > '%2'; i=0\n"
                                 "    while [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
                                 "  fi;;\nesac\n")
                      .arg(bloqueia, comecou);
      script += QStringLiteral("exec '%1' \"$@\"\n").arg(QStandardPaths::findExecutable(QString::fromLatin1(nome)));
      GravaArquivo(dir.filePath(QString::fromLatin1(nome)), script.toUtf8(), true);
    }

    // The care the program's end starts: the program itself, its tools the
    // scripts; shown in the companion's process list.
    QProcess cuidado;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), m_ferramentas.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    cuidado.setProcessEnvironment(env);
    cuidado.setProcessChannelMode(QProcess::MergedChannels);
    cuidado.start(QStringLiteral(PROGRAMA_VELBROOK),
                  {QStringLiteral("--compactacao"), g_dir_usuario, QStringLiteral("4096"),
                   QDate::currentDate().toString(Qt::ISODate)});
    ASSERT_TRUE(cuidado.waitForStarted());
    const auto termina = qScopeGuard([&cuidado] {
      cuidado.kill();
      cuidado.waitForFinished(10000);
    });
    const QString pidCuidado = QString::number(cuidado.processId());
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/") + pidCuidado, QDir(m_proc.path()).filePath(pidCuidado)));
    // From its restore on.
    ASSERT_TRUE(Aguarda([&] { return QFileInfo::exists(comecou); }, 60000)) << cuidado.readAll().toStdString();
    ASSERT_TRUE(VerCompactacaoEmAndamento());
    m_dialogos->clear();

    if (c.quem == Quem::Quellor) {
      Tools::usaPastaFerramentas(m_ferramentas.path());
      EXPECT_EQ(executaQuellor(), Quellor::t_restauracao::Concluida);
      EXPECT_EQ(m_dialogos->texts(), (QStringList{g_pergunta, g_concluida}));
    } else {
      conjuntoEnviado();
      executaMerisk(m_ferramentas.path());
      EXPECT_EQ(m_dialogos->texts(), QStringList());
    }
    Instalador::LiberaMensagem();
    Instalador::LiberaDataModule();
    Tools::usaPastaFerramentas(QString());

    // The care put its restore off (its code 3) and restored nothing.
    // Waited for by the companion: it may be over and collected already.
    cuidado.waitForFinished(60000);
    ASSERT_EQ(cuidado.state(), QProcess::NotRunning);
    EXPECT_EQ(cuidado.exitCode(), 3) << cuidado.readAll().toStdString();
    QStringList chamadas = QString::fromUtf8(LeArquivo(log)).replace(pastaDados(), QStringLiteral("D/")).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(chamadas.filter(QStringLiteral("gfix")),
              QStringList{QStringLiteral("gfix -user SYSDBA -h 0 D/ACOES.FDB.restaurando.") + id})
        << chamadas.join(u'\n').toStdString();
    EXPECT_EQ(chamadas.filter(QStringLiteral(" -rep ")).size(), 2) << chamadas.join(u'\n').toStdString();
    // Restored from the care's backup: the session's work is there, what
    // came after the earlier backup too, as the care's backup holds it.
    EXPECT_EQ(feriado(QStringLiteral("2031-12-25")), QStringLiteral("na sessão"));
    EXPECT_TRUE(VerCompactacaoPendente());
    EXPECT_EQ(arquivos(pastaDados()),
              (QStringList{QStringLiteral("ACOES.FDB"), QStringLiteral("ACOES.FDB.compactar"), QStringLiteral("ACOES.fbk")}));
    QFile::remove(pastaDados() + QStringLiteral("ACOES.FDB.compactar"));
    QFile::remove(QDir(m_proc.path()).filePath(pidCuidado));
  }
}

// ------------------------------------------------ the files refused

// A private mount namespace for this thread and the tools it starts, where a
// test may mount small file systems of its own; false where the system does
// not allow it.
bool montagensPrivadas()
{
  static const bool ok =
      ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return ok;
}

// A file system mounted on `ponto` for as long as it lives: a tmpfs of
// `kb` KB, or (kb 0) `ponto` itself again, read-only.
class Montagem {
public:
  Montagem(const QString &ponto, int kb, bool somenteLeitura) : m_ponto(QFile::encodeName(ponto))
  {
    if (!montagensPrivadas())
      return;
    if (kb > 0) {
      const QByteArray opcoes = "size=" + QByteArray::number(kb) + "k,mode=0700";
      m_ok = ::mount("tmpfs", m_ponto.constData(), "tmpfs", somenteLeitura ? MS_RDONLY : 0, opcoes.constData()) == 0;
    } else {
      m_ok = ::mount(m_ponto.constData(), m_ponto.constData(), nullptr, MS_BIND, nullptr) == 0;
      if (m_ok && ::mount(nullptr, m_ponto.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        ::umount2(m_ponto.constData(), MNT_DETACH);
        m_ok = false;
      }
    }
  }
  ~Montagem()
  {
    if (m_ok)
      ::umount2(m_ponto.constData(), MNT_DETACH);
  }
  Montagem(const Montagem &) = delete;
  Montagem &operator=(const Montagem &) = delete;
  bool ok() const { return m_ok; }

private:
  QByteArray m_ponto;
  bool m_ok = false;
};

// The system's or Qt's English text in what the user reads (the part before
// the original the log keeps in brackets); empty when there is none.
QString textoIngles(const QString &texto)
{
  const QString portugues = texto.section(QStringLiteral(" ["), 0, 0);
  for (int erro = 1; erro < 134; ++erro) {
    const QString sistema = qt_error_string(erro);
    if (sistema.size() > 3 && portugues.contains(sistema, Qt::CaseInsensitive))
      return sistema;
  }
  for (const char *qt : {"Unknown error", "No file engine", "Cannot ", "Could not", "Unable to", "Error"})
    if (portugues.contains(QLatin1String(qt), Qt::CaseInsensitive))
      return QString::fromLatin1(qt);
  return {};
}

// Every file failure of the companions tells the user (and the log) in
// Portuguese what failed, on which file or folder and why: a file missing,
// the Documents folder missing, a read-only disk, a full disk; and the files
// are left as they were.
TEST_F(RestauracaoCompanheiros, TheCompanionsFileFailuresArePortuguese)
{
  enum class Disco { Proprio, SomenteLeitura, Cheio };
  struct Caso {
    const char *nome;
    std::function<QString()> ponto;  // where the case's disk is mounted
    Disco disco;
    int kb;  // the size of a full disk
    std::function<void()> prepara;
    std::function<QString()> executa;  // the text read
    std::function<QString()> esperado;
  };
  QTemporaryDir programa;
  ASSERT_TRUE(programa.isValid());
  const QString novo = programa.filePath(QStringLiteral("Programa.new"));
  const QString docs = documentos();
  const auto dados = [this] { return QDir::cleanPath(pastaDados()); };
  const auto merisk = [this] {
    m_dialogos->clear();
    EXPECT_EQ(CodigoDoFim([this] { executaMerisk(); }), 1);
    return m_dialogos->texts().value(0);
  };
  const auto quellor = [this] {
    m_dialogos->clear();
    EXPECT_EQ(executaQuellor(), Quellor::t_restauracao::Falhou);
    Instalador::LiberaMensagem();
    Instalador::LiberaDataModule();
    return m_dialogos->texts().value(1);
  };
  const auto novaInstalacao = [this] {
    QDir(pastaDados()).removeRecursively();
    conjuntoEnviado();
  };
  // A program file of 300 KB in the central table, which Tarnlow writes.
  const auto tarnlow = [&] {
    conecta();
    executaCentral(QStringLiteral("delete from aplicativo"));
    executaCentral(QStringLiteral("insert into aplicativo (nom_aplicativo, dat_hor_ult_alter, img_aplicativo)"
                                  " values ('Programa', '2024-05-10 11:00:00', X'%1')")
                       .arg(QString::fromLatin1(m_bancoEnviado.left(300'000).toHex())));
    try {
      GravaAplicativo(novo, QStringLiteral("Programa"), EncodeDate(2024, 5, 10));
    } catch (const Exception &e) {
      m_dtm->FechaConexoes();
      return e.Message();
    }
    m_dtm->FechaConexoes();
    return QStringLiteral("(gravado)");
  };
  const QString fim = QStringLiteral(" O programa \"Merisk\" será encerrado.");
  const Caso casos[] = {
      {"Merisk: the shipped database missing", {}, Disco::Proprio, 0,
       [&] {
         novaInstalacao();
         QFile::remove(QDir(m_atual.path()).filePath(QStringLiteral("ACOES.FDB")));
       },
       merisk,
       [&] { return QStringLiteral("Arquivo \"ACOES.FDB\" não encontrado na pasta \"%1\".").arg(QDir::cleanPath(m_atual.path())) + fim; }},
      {"Merisk: no Documents folder", {}, Disco::Proprio, 0,
       [&] {
         novaInstalacao();
         QDir(docs).removeRecursively();
       },
       merisk,
       [&] { return QStringLiteral("Falha ao criar a pasta \"%1\": a pasta \"%2\" não existe.").arg(dados(), docs) + fim; }},
      {"Merisk: Documents on a read-only disk", [&] { return docs; }, Disco::SomenteLeitura, 64, novaInstalacao,
       merisk,
       [&] { return QStringLiteral("Falha ao criar a pasta \"%1\": o disco é somente leitura.").arg(dados()) + fim; }},
      {"Merisk: Documents on a full disk", [&] { return docs; }, Disco::Cheio, 1024, novaInstalacao, merisk,
       [&] {
         return QStringLiteral("Falha ao copiar o arquivo \"ACOES.FDB\" para a pasta \"%1\": não há espaço livre no "
                               "disco.").arg(dados()) + fim;
       }},
      {"Quellor: the data folder on a read-only disk", dados, Disco::SomenteLeitura, 0, [&] { instalacao(); },
       quellor,
       [&] {
         return g_falha + QStringLiteral("Não foi possível criar arquivos na pasta \"%1/\": o disco é somente leitura.")
                              .arg(dados());
       }},
      {"Quellor: the data folder on a full disk", dados, Disco::Cheio, -1, [&] { instalacao(); }, quellor,
       [&] {
         return g_falha + QStringLiteral("O banco de dados não pôde ser restaurado na pasta \"%1\": não há espaço "
                                         "livre no disco.").arg(dados());
       }},
      {"Tarnlow: the program folder on a read-only disk", [&] { return programa.path(); }, Disco::SomenteLeitura,
       64, {}, tarnlow,
       [&] { return QStringLiteral("Não foi possível gravar o arquivo \"%1\": o disco é somente leitura.").arg(novo); }},
      {"Tarnlow: the program folder on a full disk", [&] { return programa.path(); }, Disco::Cheio, 128, {},
       tarnlow,
       [&] { return QStringLiteral("Não foi possível gravar o arquivo \"%1\": não há espaço livre no disco.").arg(novo); }},
      {"Tarnlow: the program folder missing", {}, Disco::Proprio, 0, [&] { QDir(programa.path()).removeRecursively(); },
       tarnlow,
       [&] {
         return QStringLiteral("Não foi possível gravar o arquivo \"%1\": o arquivo ou a pasta não existe.").arg(novo);
       }},
  };
  QStringList semMontagem;
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    QDir().mkpath(pastaDados());
    QDir().mkpath(programa.path());
    if (c.prepara)
      c.prepara();
    if (HasFatalFailure())
      return;
    std::unique_ptr<Montagem> montagem;
    if (c.disco != Disco::Proprio) {
      const QString ponto = c.ponto();
      // A full data folder holds the installation and little more.
      QMap<QString, QByteArray> conteudo;
      int kb = c.kb;
      if (kb < 0) {
        for (const QString &nome : arquivos(ponto))
          conteudo[nome] = LeArquivo(QDir(ponto).filePath(nome));
        kb = static_cast<int>((QFileInfo(banco()).size() + QFileInfo(backup()).size()) / 1024) + 256;
      }
      montagem = std::make_unique<Montagem>(ponto, c.disco == Disco::SomenteLeitura && c.ponto() == dados() ? 0 : kb,
                                            c.disco == Disco::SomenteLeitura);
      if (!montagem->ok()) {
        semMontagem << QString::fromLatin1(c.nome);
        continue;
      }
      for (auto it = conteudo.cbegin(); it != conteudo.cend(); ++it)
        GravaArquivo(QDir(ponto).filePath(it.key()), it.value());
    }
    const QStringList antes = c.ponto ? arquivos(c.ponto()) : QStringList();

    const QString texto = c.executa();

    EXPECT_TRUE(texto.startsWith(c.esperado())) << texto.toStdString();
    EXPECT_EQ(textoIngles(texto), QString()) << texto.toStdString();
    if (c.ponto) {
      EXPECT_EQ(arquivos(c.ponto()), antes);
    }
  }
  if (!semMontagem.isEmpty())
    GTEST_SKIP() << "sem montagens próprias neste sistema: " << semMontagem.join(QStringLiteral("; ")).toStdString();
}

}  // namespace
