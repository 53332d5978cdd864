#include "companions/launcher/Aplicativos.h"
#include "core/base/GlobalRotinas.h"
#include "platform/ErrosSistema.h"
#include "platform/Settings.h"
#include "tests/support/Arquivos.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/ParChaves.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct stat estado(const QString &caminho)
{
  struct stat st {};
  ::lstat(QFile::encodeName(caminho).constData(), &st);
  return st;
}

unsigned modo(const QString &caminho) { return estado(caminho).st_mode & 07777u; }

QDateTime dataHora(const char *texto)
{
  return QDateTime::fromString(QString::fromLatin1(texto), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Everything under `raiz`: path, kind, inode, mode, time and bytes of each
// entry, so that any write shows: in place, beside (the folder's time) or by
// a rename (the inode).
QStringList entradas(const QString &pasta)
{
  QStringList nomes = QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  nomes.sort();
  return nomes;
}

QStringList retrato(const QString &raiz)
{
  QStringList linhas;
  QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo e(it.next());
    const QString tipo = e.isSymLink() ? QStringLiteral("link ") + e.symLinkTarget()
                         : e.isDir()   ? QStringLiteral("dir")
                                       : QString::fromLatin1(QCryptographicHash::hash(LeArquivo(e.filePath()),
                                                                                      QCryptographicHash::Sha256)
                                                                 .toHex());
    const struct stat st = estado(e.filePath());
    linhas << QStringLiteral("%1 %2 %3 %4 %5")
                  .arg(QDir(raiz).relativeFilePath(e.filePath()), tipo, QString::number(st.st_ino),
                       QString::number(st.st_mode & 07777u, 8),
                       e.isSymLink() ? QString() : e.lastModified().toString(Qt::ISODateWithMs));
  }
  linhas.sort();
  return linhas;
}

// A program folder with a sibling folder beside it, both under one parent;
// the central list empty, no log rows, the signing key configured; the umask
// cleared, so that a mode left to it shows as group- and world-writable.
class AtualizacaoAplicativos : public ConnectedDataModuleTest {
protected:
  void preparaTeste() override
  {
    ASSERT_GE(sodium_init(), 0);
    executaCentral(QStringLiteral("delete from aplicativo; delete from log_erro_sistema"));
    defineConfiguracao(Settings::AssinaturaChavePublica, m_chave.publicaBase64());
    ASSERT_TRUE(m_raiz.isValid());
    ASSERT_TRUE(QDir(m_raiz.path()).mkpath(QStringLiteral("programa")));
    ASSERT_TRUE(QDir(m_raiz.path()).mkpath(QStringLiteral("vizinha")));
    m_umaskAnterior = ::umask(0);
  }
  void TearDown() override
  {
    ::umask(m_umaskAnterior);
    DataModuleTest::TearDown();
  }

  QString pasta() const { return m_raiz.filePath(QStringLiteral("programa")); }
  QString vizinha() const { return m_raiz.filePath(QStringLiteral("vizinha")); }
  QString naPasta(const QString &nome) const { return pasta() + u'/' + nome; }

  void publica(const QString &nome, const char *data, const QByteArray &bytes)
  {
    executaCentral(QStringLiteral("insert into aplicativo (nom_aplicativo, dat_hor_ult_alter, img_aplicativo)"
                                  " values (X'%1', '%2', X'%3')")
                       .arg(QString::fromLatin1(nome.toUtf8().toHex()), QString::fromLatin1(data),
                            QString::fromLatin1(bytes.toHex())));
  }
  void publicaAssinado(const QString &nome, const char *data, const QByteArray &bytes)
  {
    publica(nome, data, bytes);
    publica(nome + QStringLiteral(".sig"), data, m_chave.assina(nome, bytes));
  }

  void instala(const QString &caminho, const QByteArray &bytes, const QDateTime &data, unsigned permissao = 0750)
  {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.flush();
    ASSERT_TRUE(f.setFileTime(data, QFileDevice::FileModificationTime));
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(caminho).constData(), permissao), 0);
  }

  QStringList registros()
  {
    return consultaCentral(QStringLiteral("select msg_erro from log_erro_sistema"
                                          " where des_erro = 'AtualizaAplicativos' order by msg_erro"))
        .split(u'\n', Qt::SkipEmptyParts);
  }

  ParChaves m_chave;
  QTemporaryDir m_raiz;
  mode_t m_umaskAnterior = 0;
};

const char *const g_dat_instalado = "2024-05-10 10:20:05";

// Each case is one central row, all refreshed by one run: a refusal or a
// failed signature must not stop the rows after it.
TEST_F(AtualizacaoAplicativos, EachCentralRowIsWrittenRefusedOrLeftByItsRule)
{
  enum class Conteudo { Elf, Script, Dados };
  enum class Assinatura { Valida, OutroConteudo, OutraChave, Ausente };
  enum class Fim { Substituido, Mantido, Recusado };
  struct Caso {
    const char *nome;
    const char *datCentral;
    Conteudo conteudo;
    Assinatura assinatura;
    const char *datInstalado;  // not installed when null
    Fim fim;
    bool registrado;  // a row of the central error log names it
  };
  using enum Conteudo;
  using enum Assinatura;
  using enum Fim;
  const Caso casos[] = {
      {"Velbrook", "2024-05-10 10:25:00", Elf, Valida, g_dat_instalado, Substituido, false},
      {"Merisk", "2024-06-01 09:30:00", Elf, Valida, nullptr, Substituido, false},
      {"atualiza.sh", "2024-06-01 09:30:00", Script, Valida, nullptr, Substituido, false},
      {"Leiame.txt", "2024-06-01 09:30:00", Dados, Valida, nullptr, Substituido, false},
      {"planilha.xlsx", "2024-05-11 08:00:00", Dados, Valida, g_dat_instalado, Substituido, false},
      // Seconds apart either way: the same minute, no download.
      {"Quellor", "2024-05-10 10:20:59", Elf, Valida, g_dat_instalado, Mantido, false},
      {"fontes.dat", "2024-05-10 10:20:00", Dados, Valida, g_dat_instalado, Mantido, false},
      {"antigo.dat", "2024-05-09 23:59:00", Dados, Valida, g_dat_instalado, Mantido, false},
      // Newer but not verified: the installed file stays, byte for byte.
      {"adulterado", "2024-05-10 10:25:00", Elf, OutroConteudo, g_dat_instalado, Mantido, true},
      {"adulterado.txt", "2024-05-10 10:25:00", Dados, OutroConteudo, g_dat_instalado, Mantido, true},
      {"outra_chave.txt", "2024-05-10 10:25:00", Dados, OutraChave, g_dat_instalado, Mantido, true},
      {"sem_assinatura", "2024-05-10 10:25:00", Elf, Ausente, nullptr, Mantido, true},
      {"Tarnlow", "2024-05-10 10:25:00", Elf, Valida, g_dat_instalado, Mantido, false},
      // Passes the query's "<> 'Tarnlow'", trims to the launcher's name.
      {" Tarnlow", "2024-05-10 10:25:00", Elf, Valida, nullptr, Recusado, false},
      // Signed as a file ("notas.sig.sig"): still a signature, never written.
      {"notas.sig", "2024-06-01 09:30:00", Dados, Valida, nullptr, Recusado, false},
      // Not bare names of the program folder, or reserved ones.
      {"Velbrook.new", "2024-06-01 09:30:00", Elf, Valida, nullptr, Recusado, true},
      {"../x", "2024-06-01 09:30:00", Dados, Valida, nullptr, Recusado, true},
      {"../vizinha/y", "2024-06-01 09:30:00", Elf, Valida, nullptr, Recusado, true},
      {"@VIZINHA@/z", "2024-06-01 09:30:00", Elf, Valida, nullptr, Recusado, true},
      {"/etc/x", "2024-06-01 09:30:00", Dados, Valida, nullptr, Recusado, true},
      {"a/b", "2024-06-01 09:30:00", Dados, Valida, nullptr, Recusado, true},
      {".", "2024-06-01 09:30:00", Dados, Valida, nullptr, Recusado, true},
      {"..", "2024-06-01 09:30:00", Dados, Valida, nullptr, Recusado, true},
      {"", "2024-06-01 09:30:00", Dados, Valida, nullptr, Recusado, true},
      {"com\x01" "controle", "2024-06-01 09:30:00", Dados, Valida, nullptr, Recusado, true},
  };
  ASSERT_FALSE(QFile::exists(QStringLiteral("/etc/x")));
  const ParChaves outra;
  const auto nomeDe = [&](const Caso &c) {
    return QString::fromUtf8(c.nome).replace(QStringLiteral("@VIZINHA@"), vizinha());
  };
  const auto bytesDe = [](const Caso &c) {
    const QByteArray nome(c.nome);
    switch (c.conteudo) {
    case Conteudo::Elf: return QByteArray("\x7f" "ELF\x02\x01\x01\0", 8) + nome;
    case Conteudo::Script: return QByteArray("#!/bin/sh\necho ") + nome + '\n';
    case Conteudo::Dados: break;
    }
    return QByteArray("# dados de ") + nome;  // a "#" that is no "#!"
  };
  const QByteArray instalado("instalado");
  QByteArray assinaturaVelbrook;
  for (const Caso &c : casos) {
    const QString nome = nomeDe(c);
    const QByteArray bytes = bytesDe(c);
    publica(nome, c.datCentral, bytes);
    QByteArray assinatura = m_chave.assina(nome, bytes);
    if (c.assinatura == Assinatura::OutroConteudo)
      assinatura = m_chave.assina(nome, bytes + '\n');
    else if (c.assinatura == Assinatura::OutraChave)
      assinatura = outra.assina(nome, bytes);
    if (c.assinatura != Assinatura::Ausente)
      publica(nome + QStringLiteral(".sig"), c.datCentral, assinatura);
    if (nome == QLatin1String("Velbrook"))
      assinaturaVelbrook = assinatura;
    if (c.datInstalado)
      instala(naPasta(nome), instalado, dataHora(c.datInstalado));
  }
  // The signature row itself signed: were it taken for a file, it would pass.
  publica(QStringLiteral("Velbrook.sig.sig"), "2024-05-10 10:25:00",
          m_chave.assina(QStringLiteral("Velbrook.sig"), assinaturaVelbrook));
  ASSERT_TRUE(QDir(pasta()).mkdir(QStringLiteral("a")));
  // A hard link beside the installed file: a write in place would change it
  // too, a rename leaves it the old file.
  ASSERT_EQ(::link(QFile::encodeName(naPasta(QStringLiteral("Velbrook"))).constData(),
                   QFile::encodeName(vizinha() + QStringLiteral("/Velbrook.antigo")).constData()),
            0);
  // A leftover "<file>.new" that points elsewhere: the download never writes
  // through it.
  instala(vizinha() + QStringLiteral("/alvo"), "alvo", dataHora(g_dat_instalado), 0644);
  ASSERT_TRUE(QFile::link(QStringLiteral("../vizinha/alvo"), naPasta(QStringLiteral("Merisk.new"))));
  const QStringList vizinhaAntes = retrato(vizinha());
  const QStringList raizAntes = entradas(m_raiz.path());

  AtualizaAplicativos(pasta());

  QStringList esperados{QStringLiteral("a")};
  for (const Caso &c : casos) {
    const QString nome = nomeDe(c);
    SCOPED_TRACE(nome.toStdString());
    const QString arquivo = naPasta(nome);
    if (c.fim == Fim::Substituido) {
      esperados << nome;
      EXPECT_EQ(LeArquivo(arquivo), bytesDe(c));
      EXPECT_EQ(QFileInfo(arquivo).lastModified(), dataHora(c.datCentral));
      EXPECT_EQ(modo(arquivo), c.conteudo == Conteudo::Dados ? 0644u : 0755u);
    } else if (c.datInstalado) {
      esperados << nome;
      EXPECT_EQ(LeArquivo(arquivo), instalado);
      EXPECT_EQ(QFileInfo(arquivo).lastModified(), dataHora(c.datInstalado));
      EXPECT_EQ(modo(arquivo), 0750u);
    }
    const QString citado = u'"' + nome + u'"';
    EXPECT_EQ(registros().filter(citado).size(), c.registrado ? 1 : 0)
        << registros().join(u'\n').toStdString();
  }
  // Nothing else in the program folder (no ".new", no signature, nothing
  // under "a"), nothing new beside it.
  esperados.sort();
  EXPECT_EQ(entradas(pasta()), esperados);
  EXPECT_EQ(entradas(naPasta(QStringLiteral("a"))), QStringList());
  EXPECT_EQ(retrato(vizinha()), vizinhaAntes);
  EXPECT_EQ(entradas(m_raiz.path()), raizAntes);
  EXPECT_FALSE(QFile::exists(QStringLiteral("/etc/x")));
  if (QFile::exists(QStringLiteral("/etc/x")))
    QFile::remove(QStringLiteral("/etc/x"));
  int recusas = 0;
  for (const Caso &c : casos)
    recusas += c.registrado ? 1 : 0;
  EXPECT_EQ(registros().size(), recusas) << registros().join(u'\n').toStdString();

  // The next start finds every time equal to the minute: nothing written,
  // not even a download beside. (A download that failed its check is tried
  // again at every start: those rows go first.)
  for (const Caso &c : casos)
    if (c.assinatura != Assinatura::Valida)
      executaCentral(
          QStringLiteral("delete from aplicativo where nom_aplicativo = '%1'").arg(QLatin1String(c.nome)));
  const QStringList tudo = retrato(m_raiz.path());
  AtualizaAplicativos(pasta());
  EXPECT_EQ(retrato(m_raiz.path()), tudo);
}

// A refused version is logged once, saying why (no signature, a wrong one,
// the installed file that could not be replaced), and is not downloaded
// again at the next starts; a new version of it is checked and, refused,
// logged once more.
TEST_F(AtualizacaoAplicativos, ARefusedFileIsLoggedOnce)
{
  const ParChaves outra;
  publica(QStringLiteral("sem_assinatura"), "2024-06-01 09:30:00", "# dados sem assinatura");
  publica(QStringLiteral("adulterado"), "2024-06-01 09:30:00", "# dados adulterados");
  publica(QStringLiteral("adulterado.sig"), "2024-06-01 09:30:00",
          outra.assina(QStringLiteral("adulterado"), "# dados adulterados"));
  // Signed and newer than what holds its name, a folder: the rename cannot
  // replace it.
  publicaAssinado(QStringLiteral("ocupado"), "2031-06-01 09:30:00", "# dados");
  ASSERT_TRUE(QDir(pasta()).mkpath(QStringLiteral("ocupado/dentro")));
  const QStringList esperados{
      QStringLiteral("Arquivo \"adulterado\" não atualizado: assinatura inválida. O arquivo baixado foi excluído."),
      QStringLiteral("Arquivo \"ocupado\" não atualizado: o arquivo instalado não pôde ser substituído (%1). "
                     "O arquivo baixado foi excluído.")
          .arg(ErrosSistema::Descricao(EISDIR)),
      QStringLiteral("Arquivo \"sem_assinatura\" não atualizado: assinatura ausente. O arquivo baixado foi "
                     "excluído.")};

  for (int inicio = 0; inicio < 3; ++inicio) {
    SCOPED_TRACE(inicio);
    AtualizaAplicativos(pasta());
    EXPECT_EQ(registros(), esperados);
    EXPECT_EQ(entradas(pasta()), QStringList{QStringLiteral("ocupado")});
  }
  // Not downloaded again either: a folder where its download is written
  // would make a download raise.
  ASSERT_TRUE(QDir(pasta()).mkdir(QStringLiteral("adulterado.new")));
  EXPECT_NO_THROW(AtualizaAplicativos(pasta()));
  EXPECT_EQ(registros(), esperados);
  ASSERT_TRUE(QDir(pasta()).rmdir(QStringLiteral("adulterado.new")));

  // A new version: checked again, and logged when refused again.
  executaCentral(QStringLiteral("update aplicativo set dat_hor_ult_alter = '2024-06-02 09:30:00',"
                                " img_aplicativo = '# outra versao' where nom_aplicativo = 'sem_assinatura'"));
  AtualizaAplicativos(pasta());
  AtualizaAplicativos(pasta());
  EXPECT_EQ(registros().size(), esperados.size() + 1);
  EXPECT_EQ(registros().count(esperados.last()), 2);
}

// Each publication is refused at first and corrected afterwards in one of
// the ways an administrator mends it; the refusal is logged once and the
// refused version is not downloaded again, and the start after the
// correction installs it. A failed rename is tried again at every start.
TEST_F(AtualizacaoAplicativos, ACorrectedPublicationIsInstalledAtTheNextStart)
{
  enum class Falha { SemAssinatura, OutraChave, OutrosBytes, AssinaturaCurta, RenomeacaoFalha };
  struct Caso {
    const char *nome;
    Falha falha;
    const char *motivo;
  };
  const QString ocupado = ErrosSistema::Descricao(EISDIR);
  const Caso casos[] = {
      {"sem_assinatura", Falha::SemAssinatura, "assinatura ausente"},
      {"outra_chave", Falha::OutraChave, "assinatura inválida"},
      {"outros_bytes", Falha::OutrosBytes, "assinatura inválida"},
      // A row there, but no signature in it.
      {"assinatura_curta", Falha::AssinaturaCurta, "assinatura inválida"},
      {"ocupado", Falha::RenomeacaoFalha, nullptr},
  };
  const ParChaves outra;
  // Later than the folder in the way of "ocupado".
  const char *const data = "2031-06-01 09:30:00";
  const auto bytesDe = [](const Caso &c) { return QByteArray("\x7f" "ELF versao corrigida de ") + c.nome; };
  const auto mensagem = [&](const Caso &c) {
    const QString motivo = c.motivo ? QString::fromUtf8(c.motivo)
                                    : QStringLiteral("o arquivo instalado não pôde ser substituído (%1)").arg(ocupado);
    return QStringLiteral("Arquivo \"%1\" não atualizado: %2. O arquivo baixado foi excluído.")
        .arg(QLatin1String(c.nome), motivo);
  };
  for (const Caso &c : casos) {
    const QString nome = QString::fromLatin1(c.nome);
    const QByteArray certos = bytesDe(c);
    switch (c.falha) {
    case Falha::SemAssinatura: publica(nome, data, certos); break;
    case Falha::OutraChave:
      publica(nome, data, certos);
      publica(nome + QStringLiteral(".sig"), data, outra.assina(nome, certos));
      break;
    case Falha::OutrosBytes:
      publica(nome, data, certos + "adulterado");
      publica(nome + QStringLiteral(".sig"), data, m_chave.assina(nome, certos));
      break;
    case Falha::AssinaturaCurta:
      publica(nome, data, certos);
      publica(nome + QStringLiteral(".sig"), data, m_chave.assina(nome, certos).left(40));
      break;
    case Falha::RenomeacaoFalha:
      publicaAssinado(nome, data, certos);
      ASSERT_TRUE(QDir(pasta()).mkpath(nome + QStringLiteral("/dentro")));
      break;
    }
  }
  QStringList esperados;
  for (const Caso &c : casos)
    esperados << mensagem(c);
  esperados.sort();

  for (int inicio = 0; inicio < 2; ++inicio) {
    SCOPED_TRACE(inicio);
    AtualizaAplicativos(pasta());
    EXPECT_EQ(registros(), esperados);
    EXPECT_EQ(entradas(pasta()), QStringList{QStringLiteral("ocupado")});
  }
  // Published again as it was, at a later time: still the refused version.
  executaCentral(QStringLiteral("update aplicativo set dat_hor_ult_alter = '2031-06-02 10:00:00'"
                                " where nom_aplicativo = 'outra_chave'"));
  // A refused version is not downloaded again: a folder where its download
  // would be written makes a download raise. The failed rename is tried
  // again, and installs once its folder is gone.
  ASSERT_TRUE(QDir(naPasta(QStringLiteral("ocupado"))).removeRecursively());
  for (const Caso &c : casos) {
    if (c.falha != Falha::RenomeacaoFalha) {
      ASSERT_TRUE(QDir(pasta()).mkdir(QLatin1String(c.nome) + QStringLiteral(".new")));
    }
  }
  EXPECT_NO_THROW(AtualizaAplicativos(pasta()));
  EXPECT_EQ(registros(), esperados);
  EXPECT_EQ(LeArquivo(naPasta(QStringLiteral("ocupado"))), bytesDe(casos[4]));
  for (const Caso &c : casos) {
    if (c.falha != Falha::RenomeacaoFalha) {
      ASSERT_TRUE(QDir(pasta()).rmdir(QLatin1String(c.nome) + QStringLiteral(".new")));
    }
  }

  // The corrections, each under the time the file had.
  for (const Caso &c : casos) {
    const QString nome = QString::fromLatin1(c.nome);
    const QString sig = nome + QStringLiteral(".sig");
    const QString assinatura = QString::fromLatin1(m_chave.assina(nome, bytesDe(c)).toHex());
    switch (c.falha) {
    case Falha::SemAssinatura:
      publica(sig, data, m_chave.assina(nome, bytesDe(c)));
      break;
    case Falha::OutraChave:
    case Falha::AssinaturaCurta:
      executaCentral(QStringLiteral("update aplicativo set img_aplicativo = X'%1' where nom_aplicativo = '%2'")
                         .arg(assinatura, sig));
      break;
    case Falha::OutrosBytes:
      executaCentral(QStringLiteral("update aplicativo set img_aplicativo = X'%1' where nom_aplicativo = '%2'")
                         .arg(QString::fromLatin1(bytesDe(c).toHex()), nome));
      break;
    case Falha::RenomeacaoFalha: break;
    }
  }
  AtualizaAplicativos(pasta());
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(LeArquivo(naPasta(QLatin1String(c.nome))), bytesDe(c));
  }
  EXPECT_EQ(registros(), esperados);
}

// The signature covers the name a file is published under: the signed bytes
// of one program published as another do not verify, and neither does a
// signature of the bytes alone.
TEST_F(AtualizacaoAplicativos, ASignatureCoversTheFilesName)
{
  const QByteArray launcher("\x7f" "ELF o launcher");
  const QByteArray programa("\x7f" "ELF o programa");
  instala(naPasta(QStringLiteral("Velbrook")), "instalado", dataHora(g_dat_instalado));
  instala(naPasta(QStringLiteral("Merisk")), "instalado", dataHora(g_dat_instalado));
  // The launcher's bytes with the launcher's valid signature, as "Velbrook".
  publica(QStringLiteral("Velbrook"), "2024-06-01 09:30:00", launcher);
  publica(QStringLiteral("Velbrook.sig"), "2024-06-01 09:30:00", m_chave.assina(QStringLiteral("Tarnlow"), launcher));
  // The way files were signed before: the bytes alone.
  publica(QStringLiteral("Merisk"), "2024-06-01 09:30:00", programa);
  publica(QStringLiteral("Merisk.sig"), "2024-06-01 09:30:00", m_chave.assinaSoBytes(programa));
  publicaAssinado(QStringLiteral("Quellor"), "2024-06-01 09:30:00", programa);

  AtualizaAplicativos(pasta());

  EXPECT_EQ(LeArquivo(naPasta(QStringLiteral("Velbrook"))), QByteArray("instalado"));
  EXPECT_EQ(LeArquivo(naPasta(QStringLiteral("Merisk"))), QByteArray("instalado"));
  EXPECT_EQ(LeArquivo(naPasta(QStringLiteral("Quellor"))), programa);
  EXPECT_EQ(registros(),
            (QStringList{QStringLiteral("Arquivo \"Merisk\" não atualizado: assinatura inválida. O arquivo baixado foi "
                                        "excluído."),
                         QStringLiteral("Arquivo \"Velbrook\" não atualizado: assinatura inválida. O arquivo baixado "
                                        "foi excluído.")}));
}

TEST_F(AtualizacaoAplicativos, CentralFailureRaisesAndWritesNothing)
{
  instala(naPasta(QStringLiteral("Velbrook")), "instalado", dataHora(g_dat_instalado));
  publicaAssinado(QStringLiteral("Velbrook"), "2024-05-10 10:25:00", QByteArray("\x7f" "ELF novo"));
  const QStringList antes = retrato(m_raiz.path());
  m_dtm->fdconRemoto().Close();
  m_dtm->fdconRemoto().Parametros().Port = 1;

  EXPECT_THROW(AtualizaAplicativos(pasta()), EDatabaseError);
  EXPECT_EQ(retrato(m_raiz.path()), antes);
}

TEST_F(AtualizacaoAplicativos, FileThatCannotBeWrittenRaisesAndLeavesTheInstalledOne)
{
  instala(naPasta(QStringLiteral("Velbrook")), "instalado", dataHora(g_dat_instalado));
  publicaAssinado(QStringLiteral("Velbrook"), "2024-05-10 10:25:00", QByteArray("\x7f" "ELF novo"));
  // A folder where the download goes (its owner cannot matter: the tests may
  // run as root).
  ASSERT_TRUE(QDir(pasta()).mkpath(QStringLiteral("Velbrook.new/ocupado")));
  const QStringList antes = retrato(m_raiz.path());

  EXPECT_THROW(AtualizaAplicativos(pasta()), EInOutError);
  EXPECT_EQ(retrato(m_raiz.path()), antes);
}

}  // namespace
