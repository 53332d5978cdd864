#include "core/data/AssinaturaScripts.h"

#include "platform/Settings.h"
#include "tests/support/ChavesScripts.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QDate kData(2024, 3, 11);
const QString kScript = QStringLiteral("CREATE TABLE T (A INTEGER);\r\nINSERT INTO T VALUES (1);");

// A settings file of its own and the scripts' key pair: the secret key as a
// file, the public key configured.
class AssinaturaScripts : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_pasta.isValid());
    Settings::usePath(m_pasta.filePath(QStringLiteral("velbrook.ini")));
    m_arquivoChave = m_pasta.filePath(QStringLiteral("scripts.chave"));
    ASSERT_TRUE(m_chaves.gravaPrivada(m_arquivoChave));
    Settings::setValue(Settings::AssinaturaChavePublicaScripts, m_chaves.publicaBase64());
  }
  void TearDown() override { Settings::usePath(QString()); }

  QString assinado(const QString &script, const QDate &data = kData, int ordem = 2) const
  {
    return AssinaScript(m_arquivoChave, data, ordem, script).value_or(QString());
  }
  QString arquivo(const QString &nome, const QByteArray &conteudo) const
  {
    const QString caminho = m_pasta.filePath(nome);
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
      f.write(conteudo);
    return caminho;
  }

  QTemporaryDir m_pasta;
  ChavesScripts m_chaves;
  QString m_arquivoChave;
};

// The message both sides sign and verify: a stored format, fixed here.
TEST_F(AssinaturaScripts, TheSignedMessageFraming)
{
  EXPECT_EQ(MensagemAssinaturaScript(QDate(2024, 3, 8), 7, QStringLiteral("\r\n A;\r\nB; \r\n")),
            QByteArray("velbrook-alteracao-banco\n2024-03-08\n7\nA;\r\nB;"));
  EXPECT_EQ(MensagemAssinaturaScript(QDate(2024, 12, 31), 120, QStringLiteral("UPDATE X SET D = 'ção';")),
            QByteArray("velbrook-alteracao-banco\n2024-12-31\n120\nUPDATE X SET D = '") + QString(QStringLiteral("ção")).toUtf8()
                + "';");
}

// The keys of both settings and the signature lines are read by one
// decoder: exactly the bytes asked for, in standard padded base64, with
// nothing around them; anything lenient would let a mangled key through.
TEST(AssinaturaBase64, OnlyExactlyTheBytesAskedForInStandardBase64)
{
  // 0xFB bytes encode to "+/v7...": both characters the URL alphabet swaps.
  const QByteArray bytes(32, static_cast<char>(0xFB));
  const QString texto = QString::fromLatin1(bytes.toBase64());
  ASSERT_EQ(texto.size(), 44);
  unsigned char saida[32];
  ASSERT_TRUE(DecodificaBase64(texto, saida, sizeof saida));
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(saida), sizeof saida), bytes);

  const struct {
    const char *caso;
    QString texto;
  } recusados[] = {
      {"empty", QString()},
      {"one byte short", QString::fromLatin1(bytes.chopped(1).toBase64())},
      {"one byte more", QString::fromLatin1((bytes + 'x').toBase64())},
      {"without its padding", texto.chopped(1)},
      {"blank before", u' ' + texto},
      {"line end after", texto + u'\n'},
      {"more after the padding", texto + QStringLiteral("AAAA")},
      {"URL alphabet", QString(texto).replace(u'+', u'-').replace(u'/', u'_')},
      {"a character beyond Latin-1", QString(texto).replace(0, 1, QStringLiteral("\u0142"))},
  };
  for (const auto &c : recusados) {
    SCOPED_TRACE(c.caso);
    EXPECT_FALSE(DecodificaBase64(c.texto, saida, sizeof saida));
  }
}

// The signed text is the trimmed script, CR LF and one signature line;
// split again it gives back the script; and it verifies only for its own
// date, order, text and key.
TEST_F(AssinaturaScripts, ASignatureVerifiesOnlyForItsScriptKeyDateAndOrder)
{
  const QString texto = assinado(QStringLiteral("\r\n  ") + kScript + QStringLiteral("  \r\n"));
  ASSERT_TRUE(texto.startsWith(kScript + QStringLiteral("\r\n-- assinatura: "))) << texto.toStdString();
  const t_scrass partes = SeparaAssinaturaScript(texto);
  EXPECT_EQ(partes.script, kScript);
  EXPECT_EQ(partes.assinatura.size(), 88);
  EXPECT_EQ(texto.count(u'\n'), 2);
  ASSERT_TRUE(VerificaAssinaturaScript(kData, 2, texto));

  ChavesScripts outras;
  const QString outraChave = m_pasta.filePath(QStringLiteral("outra.chave"));
  ASSERT_TRUE(outras.gravaPrivada(outraChave));
  const QString assinatura = partes.assinatura;
  const QString linha = QStringLiteral("\r\n-- assinatura: ") + assinatura;
  const struct {
    const char *caso;
    QDate data;
    int ordem;
    QString texto;
  } recusados[] = {
      {"another date", kData.addDays(1), 2, texto},
      {"another order", kData, 3, texto},
      {"edited script", kData, 2, QString(texto).replace(QStringLiteral("(1)"), QStringLiteral("(2)"))},
      {"a statement added", kData, 2, QStringLiteral("DROP TABLE T;\r\n") + texto},
      {"line ends changed", kData, 2, QString(kScript).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + linha},
      {"other key", kData, 2, AssinaScript(outraChave, kData, 2, kScript).value_or(QString())},
      {"no signature", kData, 2, kScript},
      {"signature after the ';' on its line", kData, 2, kScript + QStringLiteral(" -- assinatura: ") + assinatura},
      {"a line after the signature", kData, 2, texto + QStringLiteral("\r\nSELECT 1 FROM RDB$DATABASE;")},
      {"truncated signature", kData, 2, kScript + linha.chopped(4)},
      {"signature with a tail", kData, 2, texto + QStringLiteral("AAAA")},
      {"not base64", kData, 2, kScript + QStringLiteral("\r\n-- assinatura: ") + QString(88, u'*')},
      {"invalid date", QDate(), 2, texto},
  };
  for (const auto &c : recusados) {
    SCOPED_TRACE(c.caso);
    EXPECT_FALSE(VerificaAssinaturaScript(c.data, c.ordem, c.texto));
  }

  // The verifying key is only the configured one, whole.
  for (const QString &chave : {QString(), outras.publicaBase64(), m_chaves.publicaBase64().chopped(2),
                               m_chaves.publicaBase64() + QStringLiteral("AA")}) {
    Settings::setValue(Settings::AssinaturaChavePublicaScripts, chave);
    EXPECT_FALSE(VerificaAssinaturaScript(kData, 2, texto)) << chave.toStdString();
  }
  Settings::setValue(Settings::AssinaturaChavePublicaScripts, m_chaves.publicaBase64());
  EXPECT_TRUE(VerificaAssinaturaScript(kData, 2, texto));
}

// Without a file holding a whole, valid secret key nothing is signed.
TEST_F(AssinaturaScripts, NoSignatureWithoutAReadableKey)
{
  const QByteArray chave(reinterpret_cast<const char *>(m_chaves.privada), crypto_sign_SECRETKEYBYTES);
  QByteArray trocada = chave;
  trocada[40] = static_cast<char>(trocada[40] ^ 0x01);
  const QString semLeitura = arquivo(QStringLiteral("sem-leitura.chave"), chave);
  QFile::setPermissions(semLeitura, QFileDevice::WriteOwner);
  const struct {
    const char *caso;
    QString arquivo;
  } casos[] = {
      {"no setting", QString()},
      {"missing file", m_pasta.filePath(QStringLiteral("nao-existe.chave"))},
      {"a folder", m_pasta.path()},
      {"empty file", arquivo(QStringLiteral("vazia.chave"), {})},
      {"short file", arquivo(QStringLiteral("curta.chave"), chave.left(63))},
      {"long file", arquivo(QStringLiteral("longa.chave"), chave + '\n')},
      {"public half damaged", arquivo(QStringLiteral("trocada.chave"), trocada)},
      {"public key as text", arquivo(QStringLiteral("publica.chave"), m_chaves.publicaBase64().toLatin1())},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_FALSE(AssinaScript(c.arquivo, kData, 1, kScript).has_value());
  }
  // Root reads any file: that case says nothing there.
  if (::geteuid() != 0) {
    EXPECT_FALSE(AssinaScript(semLeitura, kData, 1, kScript).has_value());
  }
}

// The publisher's tool makes the scripts' key pair too: its key file signs,
// its printed public key verifies, and its text names the scripts' setting.
TEST_F(AssinaturaScripts, TheSigningToolMakesTheScriptsKeyPair)
{
  const QString chave = m_pasta.filePath(QStringLiteral("ferramenta.chave"));
  QProcess p;
  p.start(qEnvironmentVariable("VELBROOK_BUILD_DIR") + QStringLiteral("/companions/assinador/velbrook-assina"),
          {QStringLiteral("gera-chave"), chave});
  ASSERT_TRUE(p.waitForFinished(30000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QString saida = QString::fromUtf8(p.readAllStandardOutput());
  // Whoever makes the scripts' pair is told the setting its public key goes to.
  EXPECT_TRUE(saida.contains(QStringLiteral("assinatura/chave_publica_scripts"))) << saida.toStdString();
  const QString publica = saida.split(u'\n', Qt::SkipEmptyParts).last();
  Settings::setValue(Settings::AssinaturaChavePublicaScripts, publica);
  const std::optional<QString> texto = AssinaScript(chave, kData, 1, kScript);
  ASSERT_TRUE(texto.has_value());
  EXPECT_TRUE(VerificaAssinaturaScript(kData, 1, *texto));
}

}  // namespace
