// The program's messages for the files the system refuses. Here because
// this test program links every subsystem of the program whose messages
// are read: the import, the splits file, the backup screen, the sheets.

#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Tabelas.h"
#include "core/sync/Desdobramentos.h"
#include "platform/Planilha.h"
#include "platform/ShellOpen.h"
#include "quotes/import/ArquivoCotahist.h"
#include "registers/BackupRestore.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/cotahist/GeradorCotahist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <clocale>
#include <cstring>
#include <locale.h>

namespace {

class FalhasArquivos : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    ShellOpen::setOpener([](const QString &) { return true; });
    g_parame.cod_mercado = 0;
    g_sql_tipo_mercado = ObtemSqlTipoMercado(0);
    g_dat_acao_nova = EncodeDate(2030, 1, 1);
  }
  void TearDown() override
  {
    ShellOpen::setOpener({});
    LocalDataModuleTest::TearDown();
  }
  // The message the user reads of the one error dialog shown since `antes`.
  QString mostrada(qsizetype antes) const
  {
    const QStringList textos = m_dialogos->texts().mid(antes);
    return textos.size() == 1 ? textos.first() : textos.join(QStringLiteral(" | "));
  }
};

// What a message must not carry: the system's words for any errno, in this
// program's language and in the C library's English, nor Qt's or a
// library's own English for a failed file.
QString textoDoSistema(const QString &mensagem)
{
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  for (int erro = 1; erro < 134; ++erro)
    for (const QString &original : {qt_error_string(erro), QString::fromLocal8Bit(::strerror_l(erro, c))})
      if (!original.startsWith(QLatin1String("Unknown error")) && mensagem.contains(original, Qt::CaseInsensitive))
        return original;
  for (const char *ingles : {"Unknown error", "Erro desconhecido", "Cannot", "Failure", "Error", "error", "No such",
                             "denied", "for input", "for output", "Usually"})
    if (mensagem.contains(QLatin1String(ingles)))
      return QLatin1String(ingles);
  return {};
}

// Every file failure of the program that a user reads says in Portuguese
// what failed, on which file or folder, and why, never in the system's or
// a library's English: the import's unpacking on a full disk and into a
// folder that is gone, the splits file on a full disk and in the place of a
// folder (the import behind it goes on), the backup copy to a folder that
// is gone and over a folder, the restore of a file that is gone, a sheet
// into a folder that is gone.
TEST_F(FalhasArquivos, TheProgramsFileFailuresArePortuguese)
{
  QTemporaryDir pasta;
  const QString zip = pasta.filePath(GeradorCotahist::nomeDiario(QDate(2024, 11, 8)));
  ASSERT_TRUE(GeradorCotahist(ParametrosCotahist{.primeiraData = QDate(2024, 11, 8), .acoes = 3}).gravaZip(zip));
  const QString membro = GeradorCotahist::nomeMembro(zip);
  const auto extrai = [&](const QString &destino) {
    try {
      ExtraiArquivoZip(zip, destino, membro);
    } catch (const EInOutError &e) {
      return e.Message();
    }
    return QStringLiteral("(extraído)");
  };
  // A split for the detection to write.
  executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO) values "
                               "('PETR4', 'PETROBRAS', 'PN', '010')"),
                QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('PETR4', '2025-03-14', 10)"),
                QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('PETR4', '2025-03-17', 5)")});
  g_dat_cot_maxima = EncodeDate(2025, 3, 17);
  const auto detecta = [&] {
    const qsizetype antes = m_dialogos->texts().size();
    DetectaDesdobraAgrupa();  // raises nothing: the import behind it goes on
    return mostrada(antes);
  };
  const auto copia = [&](const QString &destino) {
    const qsizetype antes = m_dialogos->texts().size();
    EXPECT_FALSE(CopiaBancoBackup(destino));
    return mostrada(antes);
  };
  const QString cheia = pasta.filePath(QStringLiteral("cheia"));
  ASSERT_TRUE(QDir().mkpath(cheia));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), QDir(cheia).filePath(membro)));
  const QString ocupada = pasta.filePath(QStringLiteral("ocupada"));
  ASSERT_TRUE(QDir().mkpath(ocupada + QStringLiteral("/dentro")));
  const QString semPasta = pasta.filePath(QStringLiteral("nenhuma"));

  const struct {
    const char *caso;
    std::function<QString()> falha;
    QString arquivo;  // the file or folder the message names
    const char *motivo;
  } casos[] = {
      {"extração num disco cheio", [&] { return extrai(cheia); }, cheia, "não há espaço livre no disco"},
      {"extração numa pasta que não existe", [&] { return extrai(semPasta); }, semPasta,
       "o arquivo ou a pasta não existe"},
      {"desdobramentos num disco cheio",
       [&] {
         QFile::link(QStringLiteral("/dev/full"), arquivoDesdobraAgrupa());
         const QString m = detecta();
         QFile::remove(arquivoDesdobraAgrupa());
         return m;
       },
       arquivoDesdobraAgrupa(), "não há espaço livre no disco"},
      {"desdobramentos no lugar de uma pasta",
       [&] {
         QDir().mkpath(arquivoDesdobraAgrupa());
         const QString m = detecta();
         QDir().rmdir(arquivoDesdobraAgrupa());
         return m;
       },
       arquivoDesdobraAgrupa(), "é uma pasta, não um arquivo"},
      {"cópia de segurança para uma pasta que não existe",
       [&] { return copia(semPasta + QStringLiteral("/ACOES.FDB")); }, semPasta + QStringLiteral("/ACOES.FDB"),
       "o arquivo ou a pasta não existe"},
      {"cópia de segurança sobre uma pasta", [&] { return copia(ocupada); }, ocupada, "é uma pasta, não um arquivo"},
      {"restauração de um arquivo que não existe",
       [&] {
         const qsizetype antes = m_dialogos->texts().size();
         EXPECT_FALSE(RestauraBancoBackup(semPasta + QStringLiteral("/ACOES.FDB")));
         return mostrada(antes);
       },
       semPasta + QStringLiteral("/ACOES.FDB"), "o arquivo ou a pasta não existe"},
      {"planilha numa pasta que não existe",
       [&] {
         Planilha p;
         p.escreveTexto(1, 1, QStringLiteral("x"));
         QString erro;
         EXPECT_FALSE(p.grava(semPasta + QStringLiteral("/x.xlsx"), erro));
         return erro;
       },
       semPasta + QStringLiteral("/x.xlsx"), "o arquivo ou a pasta não existe"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    const QString mensagem = c.falha();
    EXPECT_EQ(textoDoSistema(mensagem), QString()) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(QLatin1Char('"') + QDir::toNativeSeparators(c.arquivo) + QLatin1Char('"')))
        << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(QString::fromUtf8(c.motivo))) << mensagem.toStdString();
  }
  // The database stays usable after the failed copies.
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from COTACAO")), QStringLiteral("2"));
}

}  // namespace
