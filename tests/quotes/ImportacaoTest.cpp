#include "core/app/MenuPrincipal.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/PastaImportacao.h"
#include "core/data/Tabelas.h"
#include "platform/Network.h"
#include "core/sync/Desdobramentos.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "platform/ShellOpen.h"
#include "quotes/import/Importacao.h"
#include "quotes/import/InclusaoCotacoes.h"
#include "quotes/screens/Registro.h"
#include "quotes/screens/SeriesHistoricas.h"
#include "tests/support/Arquivos.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/DiscoPequeno.h"
#include "tests/support/ServidorCongelavel.h"
#include "tests/support/cotahist/GeradorCotahist.h"

#include <QDir>
#include <QFileInfo>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QAbstractButton>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

using ComandosSql::escreve;

namespace {

const QString pastaReais = QStringLiteral("/work/shared/data/cotahist");

// A ZIP holding `membros` (stored name -> bytes), in order.
bool gravaZip(const QString &caminho, const QList<QPair<QString, QByteArray>> &membros)
{
  int erro = 0;
  zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
  if (!z)
    return false;
  QList<QByteArray> guardados;  // libzip reads the sources at close
  for (const auto &m : membros) {
    guardados.append(m.second);
    zip_source_t *fonte = zip_source_buffer(z, guardados.last().constData(),
                                            static_cast<zip_uint64_t>(guardados.last().size()), 0);
    if (!fonte || zip_file_add(z, m.first.toUtf8().constData(), fonte, ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(fonte);
      zip_discard(z);
      return false;
    }
  }
  return zip_close(z) == 0;
}

// The stocks and the (stock, day) pairs a quote file holds, read with the
// layout's columns.
struct ConteudoArquivo {
  QSet<QString> acoes;
  QSet<QString> cotacoes;
};

ConteudoArquivo conteudo(const QByteArray &texto)
{
  ConteudoArquivo c;
  for (QByteArray linha : texto.split('\n')) {
    if (!linha.startsWith("01"))
      continue;
    QString codigo = QString::fromLatin1(linha.mid(12, 12)).trimmed();
    const QString prazo = QString::fromLatin1(linha.mid(49, 3));
    if (prazo != QLatin1String("   ") && prazo != QLatin1String("000"))
      codigo += prazo;
    c.acoes.insert(codigo);
    c.cotacoes.insert(codigo + QLatin1Char('|') + QString::fromLatin1(linha.mid(2, 8)));
  }
  return c;
}

// Every file below a folder, by path and size.
QMap<QString, qint64> arquivosEm(const QString &pasta)
{
  QMap<QString, qint64> r;
  QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    if (it.filePath().contains(QLatin1String("/.config/")))  // the file dialog's own state
      continue;
    r.insert(it.filePath(), it.fileInfo().size());
  }
  return r;
}

class ImportacaoTeste : public DataModuleTest {
protected:
  void SetUp() override
  {
    DataModuleTest::SetUp();
    if (HasFatalFailure())
      return;
    Clock::fixa(QDateTime(QDate(2024, 11, 11), QTime(10, 0)));
    ShellOpen::setOpener([this](const QString &o) { m_abertos << o; return true; });
    restauraBancoLocal();
    conecta();
    executaCentral(QStringLiteral("delete from importacao; delete from log_erro_sistema"));
    executaLocal({
        QStringLiteral("insert into PARAMETRO_SISTEMA (DAT_ULT_RESTORE) values ('2024-11-11')"),
    });
    g_cpf_administrador = cpfAdministrador();
    g_cpf_usuario = cpfAdministrador();
    g_idc_atraso_atualizacao = false;
    g_dat_cot_maxima = 0;
    g_dat_cot_minima = 0;
    g_lis_feriados.clear();
    m_downloads = ObtemPastaDownloads();
    QDir().mkpath(m_downloads);
  }
  void TearDown() override
  {
    usaAntesDeVerificarCancelamento({});
    usaAoLerNomeArquivo({});
    ShellOpen::setOpener({});
    Clock::libera();
    DataModuleTest::TearDown();
  }

  qint64 contaLocal(const QString &tabela) { return consultaLocal(QStringLiteral("select count(*) from %1").arg(tabela)).toLongLong(); }

  // The user picks these files in the open dialog.
  void escolhe(const QStringList &caminhos)
  {
    m_dialogos->choosesFiles(caminhos);
  }
  bool importa(const QStringList &caminhos)
  {
    escolhe(caminhos);
    return ExecutaAbrirImporta(QStringLiteral("N"));
  }
  // A fresh local database in place of the current one.
  void recomecaBanco()
  {
    m_dtm->ibdtbAcoes().Close();
    QFile::remove(pastaDados() + QStringLiteral("ACOES.FDB"));
    restauraBancoLocal();
    conecta();
  }
  QString emDownloads(const QString &nome) const { return QDir(m_downloads).filePath(nome); }
  // The main window's download on Tuesday 12/11/2024: the class of the form
  // it shows (closed at once).
  QString formDoDownload()
  {
    Clock::fixa(QDateTime(QDate(2024, 11, 12), QTime(10, 0)));
    QString mostrada;
    m_dialogos->onModal([&mostrada](QDialog &d) {
      mostrada = d.metaObject()->className();
      return int(QDialog::Rejected);
    });
    frmMenuPrincipal->ExecutaAbrirDownload();
    return mostrada;
  }

  // A generated daily archive in the Downloads folder.
  QString geraDiario(QDate dia, int acoes, FalhaTexto falha = FalhaTexto::Nenhuma, FalhaZip falhaZip = FalhaZip::Nenhuma)
  {
    ParametrosCotahist p{.primeiraData = dia, .diasUteis = 1, .acoes = acoes, .falha = falha};
    GeradorCotahist g(p);
    const QString caminho = emDownloads(GeradorCotahist::nomeDiario(g.datas().first()));
    EXPECT_TRUE(g.gravaZip(caminho, falhaZip));
    return caminho;
  }

  QString m_downloads;
  QStringList m_abertos;
};

// ------------------------------------------------------------- real files

TEST_F(ImportacaoTeste, RealFilesImportWithTheirStocksQuotesAndValues)
{
  if (!QDir(pastaReais).exists())
    GTEST_SKIP() << "sem os arquivos reais";
  struct Caso {
    const char *arquivo;  // in the data folder
    const char *comoZip;  // the name it gets in Downloads (zipped when it is a text)
    struct Valor {
      const char *codigo, *data, *linha;  // linha: abertura|máximo|mínimo|fechamento|negócios|títulos|volume
    } valores[3];
  } casos[] = {
      {"COTAHIST_D08112024.ZIP", "COTAHIST_D08112024.ZIP",
       {{"PETR4", "2024-11-08", "35.8500|36.3200|35.5400|36.1800|80702|49792700|1790870570.00"},
        {"DEXP3", "2024-11-08", "8.6500|8.7000|8.5000|8.6100|483|77900|669681.00"},
        {"BBASC289", "2024-11-08", "0.4400|0.5000|0.4000|0.4300|8|7800|3378.00"}}},
      {"COTAHIST_A2016.ZIP", "COTAHIST_A2016.ZIP",
       {{"PETR4", "2016-01-04", "6.5700|7.0300|6.5500|6.8700|24012|45962100|314449892.00"},
        {"VALE5T030", "2016-01-04", "10.1000|10.1900|10.1000|10.1900|16|64900|657618.26"},
        {"VALE5T120", "2016-01-04", "10.5600|10.5700|10.5600|10.5700|4|65000|686633.35"}}},
      {"DemoCotacoesHistoricas12022003.txt", "COTAHIST_D12022003.ZIP",
       {{"CBEE3", "2003-02-12", "0.2400|0.2400|0.2400|0.2400|8|52000000|12480.00"},
        {"PETR4", "2003-02-12", "46.7000|47.1000|45.9000|46.8500|796|1291300|60205887.00"},
        {"VALE5T030", "2003-02-12", "101.9300|101.9400|101.9300|101.9400|2|1000|101933.46"}}},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.arquivo);
    recomecaBanco();
    executaCentral(QStringLiteral("delete from importacao"));
    g_dat_cot_maxima = g_dat_cot_minima = 0;
    const QString origem = QDir(pastaReais).filePath(QLatin1String(c.arquivo));
    const QString destino = emDownloads(QLatin1String(c.comoZip));
    QByteArray texto;
    if (origem.endsWith(QLatin1String(".ZIP"))) {
      QFile::copy(origem, destino);
      QTemporaryDir t;
      texto = LeArquivo(ExtraiArquivoZip(origem, t.path(), QString::fromLatin1(c.arquivo).replace(QLatin1String(".ZIP"), QLatin1String(".TXT"))));
    } else {
      texto = LeArquivo(origem);
      ASSERT_TRUE(gravaZip(destino, {{QString::fromLatin1(c.comoZip).replace(QLatin1String(".ZIP"), QLatin1String(".TXT")), texto}}));
    }
    const ConteudoArquivo esperado = conteudo(texto);
    m_dialogos->clear();
    QFile::remove(ObtemPastaDados() + QStringLiteral("ACOES.FDB.compactar"));
    ASSERT_TRUE(importa({destino})) << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();
    // The copy and the restore are the program's end's, not the import's.
    EXPECT_TRUE(VerCompactacaoPendente());
    EXPECT_EQ(contaLocal(QStringLiteral("ACAO")), esperado.acoes.size());
    EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), esperado.cotacoes.size());
    EXPECT_EQ(g_qtd_cotacoes_importadas, esperado.cotacoes.size());
    for (const auto &v : c.valores) {
      if (!v.codigo)
        continue;
      EXPECT_EQ(consultaLocal(QStringLiteral("select cast(VLR_ABERTURA as varchar(30)), cast(VLR_MAXIMO as varchar(30)),"
                                             " cast(VLR_MINIMO as varchar(30)), cast(VLR_FECHAMENTO as varchar(30)), QTD_NEGOCIOS,"
                                             " QTD_TITULOS, cast(VLR_VOLUME as varchar(30)) from COTACAO"
                                             " where COD_ACAO = '%1' and DAT_ACAO = '%2'")
                                  .arg(QLatin1String(v.codigo), QLatin1String(v.data))),
                QLatin1String(v.linha))
          << v.codigo;
    }
    // The archive is gone from Downloads, and no text file waits there.
    EXPECT_FALSE(QFile::exists(destino));
    EXPECT_TRUE(SemArquivoCotahist());
    EXPECT_NE(g_dat_cot_maxima, 0);
  }
}

TEST_F(ImportacaoTeste, CutDownloadIsRefusedAndNothingOfItIsStored)
{
  if (!QDir(pastaReais).exists())
    GTEST_SKIP() << "sem os arquivos reais";
  const QString zip = emDownloads(QStringLiteral("COTAHIST_D29022016.ZIP"));
  ASSERT_TRUE(gravaZip(zip, {{QStringLiteral("COTAHIST_D29022016.TXT"),
                              LeArquivo(QDir(pastaReais).filePath(QStringLiteral("COTAHIST_D29022016_EXCEPTION.TXT")))}}));
  EXPECT_FALSE(importa({zip}));
  EXPECT_EQ(m_dialogos->texts().last(),
            QStringLiteral("Arquivo de cotações \"COTAHIST_D29022016.ZIP\" incompleto. Efetue o download novamente."));
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 0);
  EXPECT_EQ(contaLocal(QStringLiteral("ACAO")), 0);
  EXPECT_FALSE(QFile::exists(zip));
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from importacao")), QStringLiteral("0"));
}

// ---------------------------------------------------------- hostile input

TEST_F(ImportacaoTeste, HostileFilesLeaveDatabaseAndDiskAsTheyWere)
{
  const QDate dia(2024, 11, 8);
  struct Caso {
    const char *nome;
    FalhaTexto texto;
    FalhaZip zip;
    const char *mensagem;  // %1: the archive's name
  } casos[] = {
      {"sem trailer", FalhaTexto::SemTrailer, FalhaZip::Nenhuma,
       "Arquivo de cotações \"%1\" incompleto. Efetue o download novamente."},
      {"contagem errada", FalhaTexto::ContagemErrada, FalhaZip::Nenhuma,
       "Arquivo de cotações \"%1\" incompleto. Efetue o download novamente."},
      {"cabeçalho", FalhaTexto::CabecalhoInvalido, FalhaZip::Nenhuma, "Arquivo de cotações \"%1\" corrompido."},
      {"linha truncada", FalhaTexto::LinhaTruncada, FalhaZip::Nenhuma, "Arquivo de cotações \"%1\" corrompido."},
      {"outro membro", FalhaTexto::Nenhuma, FalhaZip::MembroOutroNome, "Arquivo \"%1\" corrompido."},
      {"zip cortado", FalhaTexto::Nenhuma, FalhaZip::ArquivoCortado, "Arquivo \"%1\" corrompido."},
      {"zip corrompido", FalhaTexto::Nenhuma, FalhaZip::ArquivoCorrompido, "Arquivo \"%1\" corrompido."},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    const QString zip = geraDiario(dia, 30, c.texto, c.zip);
    const auto antesHome = arquivosEm(m_home.path());
    m_dialogos->clear();
    const bool resultado = importa({zip});
    EXPECT_FALSE(resultado);
    ASSERT_FALSE(m_dialogos->texts().isEmpty());
    EXPECT_EQ(m_dialogos->texts().last(), QString::fromUtf8(c.mensagem).arg(QFileInfo(zip).fileName()));
    EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 0);
    EXPECT_EQ(contaLocal(QStringLiteral("ACAO")), 0);
    EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from importacao")), QStringLiteral("0"));
    // The worthless archive is gone (a new download must find no file of
    // its name), nothing new appears, and nothing waits that would block the
    // next import.
    auto antes = antesHome;
    antes.remove(zip);
    auto depois = arquivosEm(m_home.path());
    EXPECT_EQ(depois.keys(), antes.keys());
    EXPECT_TRUE(SemArquivoCotahist());
    EXPECT_EQ(frmMensCancela, nullptr);
    QFile::remove(zip);
  }
  // The next import runs.
  EXPECT_TRUE(importa({geraDiario(dia, 5)}));
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 5);
}

// A real exchange archive holds its quote file only: any other member (a
// path out of the folder, a folder, a second file) or a member that is a link
// makes the archive a damaged one, refused before anything is read, unpacked
// or archived.
TEST_F(ImportacaoTeste, AnArchiveWithAnExtraMemberIsRefused)
{
  const QDate dia(2024, 11, 8);
  ParametrosCotahist p{.primeiraData = dia, .acoes = 30};
  const QByteArray texto = GeradorCotahist(p).texto();
  const QString membro = QStringLiteral("COTAHIST_D08112024.TXT");
  const QString pai = QFileInfo(m_home.path()).absolutePath();
  // A member stored as a link to another file of the machine.
  auto comLink = [membro](const QString &caminho) {
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    static const char alvo[] = "/etc/passwd";
    zip_source_t *fonte = zip_source_buffer(z, alvo, sizeof alvo - 1, 0);
    const zip_int64_t i = zip_file_add(z, membro.toUtf8().constData(), fonte, 0);
    return i >= 0
           && zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                               static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16) == 0
           && zip_close(z) == 0;
  };
  struct Caso {
    const char *nome;
    std::function<bool(const QString &)> grava;
  } casos[] = {
      {"membro ../x", [&](const QString &c) { return GeradorCotahist(p).gravaZip(c, FalhaZip::MembroRelativo); }},
      {"membro absoluto", [&](const QString &c) { return GeradorCotahist(p).gravaZip(c, FalhaZip::MembroAbsoluto); }},
      {"uma pasta antes", [&](const QString &c) { return gravaZip(c, {{QStringLiteral("dados/"), {}}, {membro, texto}}); }},
      {"um segundo arquivo", [&](const QString &c) { return gravaZip(c, {{membro, texto}, {QStringLiteral("LEIAME.TXT"), "x"}}); }},
      {"o membro é um link", comLink},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    QFile::remove(QStringLiteral("/tmp/x.txt"));
    const QString zip = emDownloads(GeradorCotahist::nomeDiario(dia));
    ASSERT_TRUE(c.grava(zip));
    m_dialogos->clear();
    EXPECT_FALSE(importa({zip}));
    EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Arquivo \"COTAHIST_D08112024.ZIP\" corrompido.")});
    EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 0);
    EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from importacao")), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/x.txt")));
    EXPECT_FALSE(QFile::exists(QDir(pai).filePath(QStringLiteral("x.txt"))));
    EXPECT_TRUE(arquivosEm(ObtemPastaTemporariaImportacao()).isEmpty());
    EXPECT_FALSE(QFile::exists(zip));  // worthless: a new download must find no file of its name
  }
  EXPECT_TRUE(importa({geraDiario(dia, 5)}));
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 5);
}

// What other installations download is what this one validated and imported:
// one member of the canonical name, the header, the records and a trailer
// that counts them; junk lines of the file that came in never travel.
TEST_F(ImportacaoTeste, TheUploadedArchiveHoldsOnlyTheValidatedText)
{
  ParametrosCotahist p{.primeiraData = QDate(2024, 11, 8), .acoes = 40};
  const QList<QByteArray> linhas = GeradorCotahist(p).linhas();
  const QByteArray cabecalho = linhas.first();
  const QList<QByteArray> registros = linhas.mid(1, linhas.size() - 2);
  QByteArray trailer = linhas.last();
  // Junk between the records and before the trailer, the trailer's count
  // "corrected" to include it, as a forger would.
  QByteArray entrada = cabecalho + "\r\n";
  for (int i = 0; i < registros.size(); ++i) {
    entrada += registros[i] + "\r\n";
    if (i == 10)
      entrada += "02 linha de outro tipo\r\n";
  }
  entrada += "XX#!/bin/sh rm -rf ~\r\n";
  trailer.replace(31, 11, QByteArray::number(registros.size() + 4).rightJustified(11, '0'));
  entrada += trailer + "\r\n";
  const QString zip = emDownloads(QStringLiteral("COTAHIST_D08112024.ZIP"));
  ASSERT_TRUE(gravaZip(zip, {{QStringLiteral("cotahist_d08112024.txt"), entrada}}));
  ASSERT_TRUE(importa({zip})) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(contaLocal(QStringLiteral("COTACAO")), registros.size());

  const QByteArray enviado = QByteArray::fromHex(
      consultaCentral(QStringLiteral("select hex(img_arquivo) from importacao where nom_arquivo = 'COTAHIST_D08112024.ZIP'"))
          .toLatin1());
  ASSERT_FALSE(enviado.isEmpty());
  QTemporaryDir t;
  const QString copia = t.filePath(QStringLiteral("enviado.zip"));
  GravaArquivo(copia, enviado);
  int erro = 0;
  zip_t *z = zip_open(QFile::encodeName(copia).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &erro);
  ASSERT_NE(z, nullptr);
  ASSERT_EQ(zip_get_num_entries(z, 0), 1);
  EXPECT_STREQ(zip_get_name(z, 0, 0), "COTAHIST_D08112024.TXT");
  zip_close(z);
  QByteArray esperado = cabecalho + "\r\n";
  for (const QByteArray &r : registros)
    esperado += r + "\r\n";
  trailer.replace(31, 11, QByteArray::number(registros.size() + 2).rightJustified(11, '0'));
  esperado += trailer + "\r\n";
  EXPECT_EQ(LeArquivo(ExtraiArquivoZip(copia, t.path(), QStringLiteral("COTAHIST_D08112024.TXT"))), esperado);

  // Another installation downloads it and imports every record.
  recomecaBanco();
  g_dat_cot_maxima = g_dat_cot_minima = 0;
  ASSERT_TRUE(QFile::copy(copia, zip));
  ASSERT_TRUE(importa({zip})) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), registros.size());
}

// The lines of the real day of 08/11/2024, without their line ends.
QList<QByteArray> linhasDiaReal()
{
  QTemporaryDir t;
  const QByteArray texto = LeArquivo(ExtraiArquivoZip(QDir(pastaReais).filePath(QStringLiteral("COTAHIST_D08112024.ZIP")),
                                                      t.path(), QStringLiteral("COTAHIST_D08112024.TXT")));
  QList<QByteArray> linhas;
  for (QByteArray l : texto.split('\n')) {
    if (l.endsWith('\r'))
      l.chop(1);
    if (!l.isEmpty())
      linhas << l;
  }
  return linhas;
}

// The header, these records and a trailer that counts them, CR LF ended.
// The header and the trailer are the real file's, made on the records'
// newest day as the exchange's are, or with columns 3-31 `feito` when given.
QByteArray textoCotahist(const QList<QByteArray> &real, const QList<QByteArray> &registros, const QByteArray &feito = {})
{
  QByteArray cabecalho = real.first();
  QByteArray trailer = real.last();
  QByteArray dia;
  for (const QByteArray &r : registros)
    dia = std::max(dia, r.mid(2, 8));
  for (QByteArray *l : {&cabecalho, &trailer}) {
    if (!feito.isEmpty())
      l->replace(2, feito.size(), feito);
    else if (!dia.isEmpty())
      l->replace(23, 8, dia);
  }
  trailer.replace(31, 11, QByteArray::number(registros.size() + 2).rightJustified(11, '0'));
  QByteArray texto = cabecalho + "\r\n";
  for (const QByteArray &r : registros)
    texto += r + "\r\n";
  return texto + trailer + "\r\n";
}

// Records with the trading date YYYYMMDD.
// A generated file's records with a repeated record and two short codes
// ("AB1", "AB") made from its first ones.
QList<QByteArray> comRepetidoECodigosCurtos(QList<QByteArray> linhas)
{
  linhas.insert(5, linhas[3]);
  QByteArray curta = linhas[2];
  curta.replace(12, 12, "AB1         ");
  linhas.insert(6, curta);
  curta.replace(12, 12, "AB          ");
  linhas.insert(7, curta);
  return linhas;
}

QList<QByteArray> redatados(QList<QByteArray> registros, const QByteArray &data)
{
  for (QByteArray &r : registros)
    r.replace(2, 8, data);
  return registros;
}

// Hostile files against a database holding a real day: each is refused, or
// imports without reaching the central archive, and never changes what the
// next genuine day finds.
TEST_F(ImportacaoTeste, HostileFilesAgainstARealDayNeverReachTheArchiveOrBlockTheNextDay)
{
  if (!QDir(pastaReais).exists())
    GTEST_SKIP() << "sem os arquivos reais";
  const QList<QByteArray> real = linhasDiaReal();
  ASSERT_EQ(real.size(), 12228);
  const QList<QByteArray> registros = real.mid(1, real.size() - 2);
  const QList<QByteArray> poucos = registros.mid(0, 50);             // of Friday 08/11
  const QList<QByteArray> segunda = redatados(poucos, "20241111");   // Monday 11/11, the next day
  auto alterado = [](QList<QByteArray> r, int i, int coluna, const QByteArray &valor) {
    r[i].replace(coluna - 1, valor.size(), valor);
    return r;
  };
  auto zip = [](const QString &membro, const QByteArray &texto) {
    return [membro, texto](const QString &caminho) { return gravaZip(caminho, {{membro, texto}}); };
  };
  auto texto = [](const QByteArray &bytes) {
    return [bytes](const QString &caminho) {
      QFile f(caminho);
      return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
  };
  QByteArray semFimDeLinha;
  for (const QByteArray &l : real)
    semFimDeLinha += l;
  QTemporaryDir anual;
  const QByteArray ano2016 = LeArquivo(ExtraiArquivoZip(QDir(pastaReais).filePath(QStringLiteral("COTAHIST_A2016.ZIP")),
                                                        anual.path(), QStringLiteral("COTAHIST_A2016.TXT")));

  // The yearly file with its first record again before the trailer, counted.
  const qsizetype primeiro = ano2016.indexOf("\n01") + 1;
  QByteArray anoComRepetido = ano2016;
  anoComRepetido.insert(ano2016.lastIndexOf("99COTAHIST"), ano2016.mid(primeiro, ano2016.indexOf('\n', primeiro) + 1 - primeiro));
  anoComRepetido.replace("2016010600000005222", "2016010600000005223");

  // The real day, imported and archived.
  const QString sexta = emDownloads(QStringLiteral("COTAHIST_D08112024.ZIP"));
  ASSERT_TRUE(QFile::copy(QDir(pastaReais).filePath(QStringLiteral("COTAHIST_D08112024.ZIP")), sexta));
  ASSERT_TRUE(importa({sexta})) << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();
  const qint64 acoes = contaLocal(QStringLiteral("ACAO"));
  const qint64 cotacoes = contaLocal(QStringLiteral("COTACAO"));
  ASSERT_EQ(cotacoes, 12226);
  const QString arquivados = QStringLiteral("select group_concat(nom_arquivo order by dat_arquivo) from importacao");
  ASSERT_EQ(consultaCentral(arquivados), QStringLiteral("COTAHIST_D08112024.ZIP"));

  const QString corrompido = QStringLiteral("Arquivo de cotações \"%1\" corrompido.");
  const QString zipCorrompido = QStringLiteral("Arquivo \"%1\" corrompido.");
  const QString importadas = QStringLiteral("50 nova(s) cotação(ões) importada(s)");
  struct Caso {
    const char *nome;
    QString arquivo;                            // in Downloads
    std::function<bool(const QString &)> grava;
    QString mensagem;                           // %1: the file; an import's only begins so
    int novas;                                  // quotes it adds; 0: refused
  } casos[] = {
      // Imported here, but under a name no other installation downloads.
      {"name with a prefix", QStringLiteral("evil_COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("evil_COTAHIST_D11112024.TXT"), textoCotahist(real, segunda)), importadas, 50},
      {"lower-case name", QStringLiteral("cotahist_d11112024.zip"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, segunda)), importadas, 50},
      {"text renamed .RAR", QStringLiteral("COTAHIST_D11112024.RAR"), texto(textoCotahist(real, segunda)), importadas, 50},
      // Records outside the name's period or after today.
      {"records of another day", QStringLiteral("COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, poucos)), corrompido, 0},
      {"one record in 2099", QStringLiteral("COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, alterado(segunda, 10, 3, "20991231"))),
       corrompido, 0},
      {"monthly file of another month", QStringLiteral("COTAHIST_M102024.ZIP"),
       zip(QStringLiteral("COTAHIST_M102024.TXT"), textoCotahist(real, poucos)), corrompido, 0},
      {"monthly file with a record of tomorrow", QStringLiteral("COTAHIST_M112024.ZIP"),
       zip(QStringLiteral("COTAHIST_M112024.TXT"), textoCotahist(real, poucos + redatados(registros.mid(60, 1), "20241112"))),
       corrompido, 0},
      {"yearly file of another year", QStringLiteral("COTAHIST_A2015.ZIP"), zip(QStringLiteral("COTAHIST_A2015.TXT"), ano2016),
       corrompido, 0},
      {"header and trailer only", QStringLiteral("COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, {})), QStringLiteral("Nenhum registro encontrado."), 0},
      // Work bounded by the honest size.
      {"zip bomb", QStringLiteral("COTAHIST_D11112024.ZIP"),
       [](const QString &c) { return GravaZipExpansivel(c, QStringLiteral("COTAHIST_D11112024.TXT"), 4000000000ull, 4000000000ull); },
       zipCorrompido, 0},
      {"member larger than it declares", QStringLiteral("COTAHIST_D11112024.ZIP"),
       [](const QString &c) { return GravaZipExpansivel(c, QStringLiteral("COTAHIST_D11112024.TXT"), 64000000ull, 3020316ull); },
       zipCorrompido, 0},
      {"member without line ends", QStringLiteral("COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), semFimDeLinha), corrompido, 0},
      // Values that do not fit, a control character.
      {"volume of eighteen 9s", QStringLiteral("COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, alterado(segunda, 20, 171, "999999999999999999"))),
       corrompido, 0},
      {"first volume past the largest amount", QStringLiteral("COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, alterado(segunda, 49, 171, "092233720368547759"))),
       corrompido, 0},
      {"NUL in a code", QStringLiteral("COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, alterado(segunda, 30, 15, QByteArray(1, '\0')))),
       corrompido, 0},
      // A header of another file, or damaged where no record is read.
      {"a 2016 header on a 2024 file", QStringLiteral("COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, segunda, ano2016.mid(2, 29))), corrompido, 0},
      {"a header of another year", QStringLiteral("COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, segunda, "COTAHIST.2016BOVESPA 20241111")),
       corrompido, 0},
      {"a header made before its records", QStringLiteral("COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, segunda, "COTAHIST.2024BOVESPA 20241108")),
       corrompido, 0},
      {"NUL in the header", QStringLiteral("COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, segunda).replace(40, 1, QByteArray(1, '\0'))),
       corrompido, 0},
      {"escape in the trailer", QStringLiteral("COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, segunda).replace("\r\n99COTAHIST", "\r\n99\x1B" "OTAHIST")),
       corrompido, 0},
      // Records the exchange never writes.
      {"a UTF-8 short name", QStringLiteral("COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, alterado(segunda, 12, 28, "A\xC3\x87\xC3\x83O ON   "))),
       corrompido, 0},
      {"a lower-case code", QStringLiteral("COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, alterado(segunda, 25, 13, "petr4       "))),
       corrompido, 0},
      {"a hyphen in a code", QStringLiteral("COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, alterado(segunda, 25, 13, "PETR-4      "))),
       corrompido, 0},
      {"the same stock twice on the day", QStringLiteral("COTAHIST_D11112024.ZIP"),
       zip(QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, segunda + segunda.mid(3, 1))), corrompido, 0},
      {"a yearly file with a stock of its first day again after the last", QStringLiteral("COTAHIST_A2016.ZIP"),
       zip(QStringLiteral("COTAHIST_A2016.TXT"), anoComRepetido), corrompido, 0},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    const QString caminho = emDownloads(c.arquivo);
    ASSERT_TRUE(c.grava(caminho));
    m_dialogos->clear();
    const bool importou = importa({caminho});
    ASSERT_FALSE(m_dialogos->texts().isEmpty());
    const QString mensagem = c.mensagem.contains(QLatin1String("%1")) ? c.mensagem.arg(c.arquivo) : c.mensagem;
    if (c.novas > 0) {
      EXPECT_TRUE(importou);
      EXPECT_TRUE(m_dialogos->texts().last().startsWith(mensagem)) << m_dialogos->texts().last().toStdString();
    } else {
      EXPECT_FALSE(importou);
      EXPECT_EQ(m_dialogos->texts().last(), mensagem);
    }
    EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), cotacoes + c.novas);
    EXPECT_EQ(contaLocal(QStringLiteral("ACAO")), acoes);
    EXPECT_EQ(consultaCentral(arquivados), QStringLiteral("COTAHIST_D08112024.ZIP"));
    // Read, so gone from Downloads; nothing unpacked stays behind.
    EXPECT_FALSE(QFile::exists(caminho));
    EXPECT_TRUE(SemArquivoCotahist());
    EXPECT_TRUE(arquivosEm(ObtemPastaTemporariaImportacao()).isEmpty());
    EXPECT_EQ(DateToStr(g_dat_cot_maxima), QString::fromLatin1(c.novas > 0 ? "11/11/2024" : "08/11/2024"));
    if (c.novas > 0) {
      executaLocal({QStringLiteral("delete from COTACAO where DAT_ACAO = '2024-11-11'")});
      g_dat_cot_maxima = FromQDate(QDate(2024, 11, 8));
    }
    QFile::remove(caminho);
  }

  // The genuine Monday then imports whole and is archived.
  const QString genuino = emDownloads(QStringLiteral("COTAHIST_D11112024.ZIP"));
  ASSERT_TRUE(gravaZip(genuino, {{QStringLiteral("COTAHIST_D11112024.TXT"), textoCotahist(real, redatados(registros, "20241111"))}}));
  m_dialogos->clear();
  ASSERT_TRUE(importa({genuino})) << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 2 * cotacoes);
  EXPECT_EQ(DateToStr(g_dat_cot_maxima), QStringLiteral("11/11/2024"));
  EXPECT_EQ(consultaCentral(arquivados), QStringLiteral("COTAHIST_D08112024.ZIP,COTAHIST_D11112024.ZIP"));
}

TEST_F(ImportacaoTeste, FileChecksGiveTheirMessages)
{
  executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR4', '010')"),
                QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('PETR4', '2024-11-07', 36)")});
  g_dat_cot_maxima = g_dat_cot_minima = FromQDate(QDate(2024, 11, 7));
  auto arquivo = [this](const QString &nome, const QByteArray &bytes = "x") {
    QFile f(emDownloads(nome));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
  };
  struct Caso {
    QString arquivo;
    QString mensagem;
  } casos[] = {
      {arquivo(QStringLiteral("COTAHIST_D08112024.TXT")), QStringLiteral("Arquivo \"COTAHIST_D08112024.TXT\" com extensão inválida.")},
      {arquivo(QStringLiteral("COTAHIST_D08112024.ZIP"), QByteArray()), QStringLiteral("Arquivo \"COTAHIST_D08112024.ZIP\" corrompido.")},
      // Friday 08/11 follows Thursday 07/11; Monday 11/11 skips it.
      {arquivo(QStringLiteral("COTAHIST_D11112024.ZIP")),
       QStringLiteral("Importação fora de sequência. Importe o arquivo do dia 08/11/2024.")},
      {arquivo(QStringLiteral("COTAHIST_D31112024.ZIP")), QStringLiteral("Arquivo \"COTAHIST_D31112024.ZIP\" com nome inválido.")},
      {arquivo(QStringLiteral("COTAHIST_M132023.ZIP")), QStringLiteral("Arquivo \"COTAHIST_M132023.ZIP\" com nome inválido.")},
      {arquivo(QStringLiteral("COTAHIST_AXXXX.ZIP")), QStringLiteral("Arquivo \"COTAHIST_AXXXX.ZIP\" com nome inválido.")},
      // A day after today (11/11): the machine's clock may be wrong, the file is kept.
      {arquivo(QStringLiteral("COTAHIST_D12112024.ZIP")),
       QStringLiteral("Arquivo \"COTAHIST_D12112024.ZIP\" é do dia 12/11/2024, posterior à data de hoje do sistema "
                      "(11/11/2024). Verifique a data do computador e importe o arquivo novamente.")},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.arquivo.toStdString());
    m_dialogos->clear();
    EXPECT_FALSE(importa({c.arquivo}));
    EXPECT_EQ(m_dialogos->texts(), QStringList{c.mensagem});
    EXPECT_TRUE(QFile::exists(c.arquivo));
  }
  // A second daily file must follow the first; a weekend between them is skipped.
  Clock::fixa(QDateTime(QDate(2024, 11, 13), QTime(10, 0)));
  m_dialogos->clear();
  EXPECT_FALSE(importa({arquivo(QStringLiteral("COTAHIST_D08112024.ZIP")), arquivo(QStringLiteral("COTAHIST_D12112024.ZIP"))}));
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Importação fora de sequência. Importe o arquivo do dia 11/11/2024.")});
}

// Twelve daily files picked at once across a month's end, as the open dialog
// lists them (by name: every day of December before any of November), import
// in the order of their days, and every one of them reaches the central
// archive.
TEST_F(ImportacaoTeste, FilesChosenTogetherAreImportedInDateOrder)
{
  executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR4', '010')"),
                QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('PETR4', '2024-11-22', 36)")});
  g_dat_cot_maxima = g_dat_cot_minima = FromQDate(QDate(2024, 11, 22));
  Clock::fixa(QDateTime(QDate(2024, 12, 11), QTime(10, 0)));
  QStringList escolhidos;
  for (QDate dia(2024, 11, 25); dia <= QDate(2024, 12, 10); dia = dia.addDays(1))
    if (dia.dayOfWeek() < 6)
      escolhidos << geraDiario(dia, 4);
  ASSERT_EQ(escolhidos.size(), 12);
  std::sort(escolhidos.begin(), escolhidos.end());
  ASSERT_TRUE(escolhidos.first().endsWith(QLatin1String("COTAHIST_D02122024.ZIP")));

  QStringList emOrdem;
  for (QDate dia(2024, 11, 25); dia <= QDate(2024, 12, 10); dia = dia.addDays(1))
    if (dia.dayOfWeek() < 6)
      emOrdem << GeradorCotahist::nomeDiario(dia);

  EXPECT_TRUE(importa(escolhidos)) << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(DateToStr(g_dat_cot_maxima), QStringLiteral("10/12/2024"));
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 1 + 12 * 4);
  EXPECT_EQ(consultaCentral(QStringLiteral("select group_concat(nom_arquivo order by dat_arquivo) from importacao")),
            emOrdem.join(QLatin1Char(',')));
  EXPECT_TRUE(m_dialogos->texts().last().startsWith(QStringLiteral("48 nova(s) cotação(ões) importada(s)")))
      << m_dialogos->texts().last().toStdString();

  // The order makes no sequence of a gap: a missing day is still asked for.
  Clock::fixa(QDateTime(QDate(2024, 12, 13), QTime(18, 0)));
  const QString sexta = geraDiario(QDate(2024, 12, 13), 4);
  const QString quarta = geraDiario(QDate(2024, 12, 11), 4);
  m_dialogos->clear();
  EXPECT_FALSE(importa({sexta, quarta}));
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Importação fora de sequência. Importe o arquivo do dia 12/12/2024.")});
}

// Every step of an import (the order, the checks, the unpacking, the reading,
// the upload of the first day) takes the name as it was read once: each file
// chosen, or listed from the central archive, is read once, and so is each
// day the upload after the commit finds waiting. Any other reading of a name
// fails here.
TEST_F(ImportacaoTeste, TheFileNameIsReadOnce)
{
  QMap<QString, int> lidos;
  usaAoLerNomeArquivo([&](const QString &nome) { ++lidos[nome]; });

  // Two days picked in reverse order: sorted, then checked in sequence; both
  // go to the central archive through the pending uploads.
  const QString quinta = geraDiario(QDate(2024, 11, 7), 5);
  const QString sexta = geraDiario(QDate(2024, 11, 8), 5);
  lidos.clear();
  ASSERT_TRUE(importa({sexta, quinta})) << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 10);
  EXPECT_EQ(consultaCentral(QStringLiteral("select group_concat(nom_arquivo order by dat_arquivo) from importacao")),
            QStringLiteral("COTAHIST_D07112024.ZIP,COTAHIST_D08112024.ZIP"));
  EXPECT_EQ(lidos, (QMap<QString, int>{{quinta, 1},
                                       {sexta, 1},
                                       {QStringLiteral("COTAHIST_D07112024.ZIP"), 1},
                                       {QStringLiteral("COTAHIST_D08112024.ZIP"), 1}}));

  // The next day from the central archive (mode "I"), which it holds.
  const QString segunda = geraDiario(QDate(2024, 11, 11), 5);
  ASSERT_TRUE(GravaArquivoBanco(QFileInfo(segunda).fileName(), segunda, FromQDate(QDate(2024, 11, 11))));
  QFile::remove(segunda);
  ASSERT_TRUE(DownloadCotacoes());
  lidos.clear();
  ASSERT_TRUE(ExecutaAbrirImporta(QStringLiteral("I"))) << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 15);
  EXPECT_EQ(lidos, (QMap<QString, int>{{segunda, 1}}));
}

// The import hands the main window back through what the window left with
// the levels below it: enabled and shown after a refused file, its panel
// focused when no file was chosen.
TEST_F(ImportacaoTeste, TheMainWindowIsGivenBackAfterAnImport)
{
  frmMenuPrincipal = new TfrmMenuPrincipal();
  const QString zip = geraDiario(QDate(2024, 11, 8), 5, FalhaTexto::SemTrailer);
  frmMenuPrincipal->setEnabled(false);
  EXPECT_FALSE(importa({zip}));
  EXPECT_TRUE(frmMenuPrincipal->isEnabled());
  EXPECT_TRUE(frmMenuPrincipal->isVisible());

  auto *outro = new QLineEdit(frmMenuPrincipal);
  outro->show();
  outro->setFocus();
  ASSERT_EQ(frmMenuPrincipal->focusWidget(), outro);
  m_dialogos->onModal([](QDialog &) { return int(QDialog::Rejected); });
  EXPECT_FALSE(ExecutaAbrirImporta(QStringLiteral("N")));
  EXPECT_EQ(frmMenuPrincipal->focusWidget(), frmMenuPrincipal->pnlMenuPrincipal);

  delete frmMenuPrincipal;
  frmMenuPrincipal = nullptr;
}

// The order of files picked together: by the day each name gives, a period's
// file by its first day and before a shorter one of that day; names without
// a date last, as they came. Folders play no part.
TEST(OrdemArquivosImportacao, FollowsTheDatesTheNamesGive)
{
  struct Caso {
    const char *nome;
    QStringList escolhidos;
    QStringList ordem;
  } casos[] = {
      {"days across a month's end",
       {"/d/COTAHIST_D02122024.ZIP", "/d/COTAHIST_D03122024.ZIP", "/d/COTAHIST_D28112024.ZIP", "/d/COTAHIST_D29112024.ZIP"},
       {"/d/COTAHIST_D28112024.ZIP", "/d/COTAHIST_D29112024.ZIP", "/d/COTAHIST_D02122024.ZIP", "/d/COTAHIST_D03122024.ZIP"}},
      {"days across a year's end, in lower case and from two folders",
       {"/a/cotahist_d02012025.zip", "/b/COTAHIST_D30122024.ZIP"},
       {"/b/COTAHIST_D30122024.ZIP", "/a/cotahist_d02012025.zip"}},
      {"a year, its months and a day",
       {"COTAHIST_D02012025.ZIP", "COTAHIST_M022024.ZIP", "COTAHIST_M012024.ZIP", "COTAHIST_A2024.ZIP", "COTAHIST_A2023.ZIP"},
       {"COTAHIST_A2023.ZIP", "COTAHIST_A2024.ZIP", "COTAHIST_M012024.ZIP", "COTAHIST_M022024.ZIP", "COTAHIST_D02012025.ZIP"}},
      {"a month and its first day",
       {"COTAHIST_D01112024.ZIP", "COTAHIST_M112024.ZIP"},
       {"COTAHIST_M112024.ZIP", "COTAHIST_D01112024.ZIP"}},
      {"names without a date go last, as they came",
       {"COTAHIST_D31112024.ZIP", "OUTRO.ZIP", "COTAHIST_D08112024.ZIP", "COTAHIST_M132023.ZIP", "COTAHIST_D07112024.ZIP"},
       {"COTAHIST_D07112024.ZIP", "COTAHIST_D08112024.ZIP", "COTAHIST_D31112024.ZIP", "OUTRO.ZIP", "COTAHIST_M132023.ZIP"}},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(OrdenaArquivosPorData(c.escolhidos), c.ordem) << c.nome;
}

// The open dialog starts in Downloads, which it makes when it is missing (a
// missing folder would open it in the program's), in the detail view.
TEST_F(ImportacaoTeste, TheOpenDialogStartsInDownloadsAndMakesItWhenMissing)
{
  ASSERT_TRUE(QDir(m_downloads).removeRecursively());
  QString pasta;
  bool existia = false;
  QFileDialog::ViewMode modo = QFileDialog::List;
  m_dialogos->onModal([&](QDialog &d) {
    if (auto *dialogo = qobject_cast<QFileDialog *>(&d)) {
      pasta = dialogo->directory().absolutePath();
      existia = QFileInfo(pasta).isDir();
      modo = dialogo->viewMode();
    }
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(ExecutaAbrirImporta(QStringLiteral("N")));
  EXPECT_EQ(pasta, QDir(m_downloads).absolutePath());
  EXPECT_TRUE(existia);
  EXPECT_EQ(modo, QFileDialog::Detail);
}

// A file refused for its content leaves Downloads, so that the download the
// message asks for is made; one refused for its name or place in the
// sequence is never read and stays.
TEST_F(ImportacaoTeste, FileRefusedForItsContentLeavesDownloadsAndCanBeDownloadedAgain)
{
  executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR4', '010')"),
                QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('PETR4', '2024-11-07', 36)")});
  g_dat_cot_maxima = g_dat_cot_minima = FromQDate(QDate(2024, 11, 7));
  const QString link = QStringLiteral("https://arquivos.bolsa.example/historico/");
  executaCentral(QStringLiteral("update parametro_sistema set link_cotacoes = '%1'").arg(link));
  const QDate sexta(2024, 11, 8);  // the business day expected next

  // Refused before reading: the file stays, whatever it holds.
  struct Recusa {
    const char *nome;
    QString arquivo;  // the incomplete archive renamed to this
    QString mensagem;
  } antesDeLer[] = {
      {"out of sequence", QStringLiteral("COTAHIST_D11112024.ZIP"),
       QStringLiteral("Importação fora de sequência. Importe o arquivo do dia 08/11/2024.")},
      {"invalid name", QStringLiteral("COTAHIST_D31112024.ZIP"),
       QStringLiteral("Arquivo \"COTAHIST_D31112024.ZIP\" com nome inválido.")},
  };
  for (const Recusa &c : antesDeLer) {
    SCOPED_TRACE(c.nome);
    const QString caminho = emDownloads(c.arquivo);
    ASSERT_TRUE(QFile::rename(geraDiario(sexta, 5, FalhaTexto::SemTrailer), caminho));
    m_dialogos->clear();
    EXPECT_FALSE(importa({caminho}));
    EXPECT_EQ(m_dialogos->texts(), QStringList{c.mensagem});
    EXPECT_TRUE(QFile::exists(caminho));
    QFile::remove(caminho);
  }

  // Read and refused: the archive goes and nothing of it is stored.
  const QString zip = emDownloads(GeradorCotahist::nomeDiario(sexta));
  struct Conteudo {
    const char *nome;
    std::function<void()> grava;
    QString mensagem;
  } lidos[] = {
      {"empty quote file", [&] { ASSERT_TRUE(gravaZip(zip, {{QStringLiteral("COTAHIST_D08112024.TXT"), QByteArray()}})); },
       QStringLiteral("Nenhum registro encontrado.")},
      {"incomplete", [&] { geraDiario(sexta, 5, FalhaTexto::SemTrailer); },
       QStringLiteral("Arquivo de cotações \"COTAHIST_D08112024.ZIP\" incompleto. Efetue o download novamente.")},
  };
  for (const Conteudo &c : lidos) {
    SCOPED_TRACE(c.nome);
    c.grava();
    ASSERT_TRUE(QFile::exists(zip));
    m_dialogos->clear();
    EXPECT_FALSE(importa({zip}));
    EXPECT_EQ(m_dialogos->texts(), QStringList{c.mensagem});
    EXPECT_FALSE(QFile::exists(zip));
    EXPECT_TRUE(SemArquivoCotahist());
    EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 1);
    EXPECT_EQ(contaLocal(QStringLiteral("ACAO")), 1);
    EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from importacao")), QStringLiteral("0"));
  }

  // The download dialog offers that same day and fetches it.
  m_dialogos->clear();
  TfrmSeriesHistoricas dialogo;
  dialogo.show();
  QTest::mouseClick(dialogo.btnOK, Qt::LeftButton);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(m_abertos, QStringList{link + QStringLiteral("COTAHIST_D08112024.ZIP")});
}

// The import deletes what it read only from Downloads, where the program's
// own download puts its archives: an archive the user keeps in a folder of
// their own stays there whole, imported or refused. The folders are compared
// by their real paths.
TEST_F(ImportacaoTeste, AnArchivePickedOutsideDownloadsIsKept)
{
  const QDir home(m_home.path());
  const QString proprias = home.filePath(QStringLiteral("Minhas cotações"));
  ASSERT_TRUE(QDir().mkpath(proprias));
  ASSERT_TRUE(QDir().mkpath(QDir(m_downloads).filePath(QStringLiteral("antigos"))));
  ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Documentos/Downloads"))));
  ASSERT_TRUE(QFile::link(m_downloads, home.filePath(QStringLiteral("atalho"))));
  ASSERT_TRUE(QFile::link(proprias, QDir(m_downloads).filePath(QStringLiteral("ligada"))));
  const QString nome = GeradorCotahist::nomeDiario(QDate(2024, 11, 8));
  struct Caso {
    const char *nome;
    QString caminho;
    bool emDownloads;
  } casos[] = {
      {"Downloads", QDir(m_downloads).filePath(nome), true},
      {"Downloads through ..", QDir(m_downloads).filePath(QStringLiteral("antigos/../") + nome), true},
      {"Downloads through a link to it", home.filePath(QStringLiteral("atalho/") + nome), true},
      {"a folder of the user's", QDir(proprias).filePath(nome), false},
      {"the user's folder through a link in Downloads", QDir(m_downloads).filePath(QStringLiteral("ligada/") + nome), false},
      {"a folder inside Downloads", QDir(m_downloads).filePath(QStringLiteral("antigos/") + nome), false},
      {"another folder named Downloads", home.filePath(QStringLiteral("Documentos/Downloads/") + nome), false},
      {"a folder that does not exist", home.filePath(QStringLiteral("nenhuma/") + nome), false},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(VerArquivoDownloads(c.caminho), c.emDownloads) << c.nome;

  auto gera = [&](const QString &caminho, FalhaTexto falha) {
    ParametrosCotahist p{.primeiraData = QDate(2024, 11, 8), .acoes = 5, .falha = falha};
    EXPECT_TRUE(GeradorCotahist(p).gravaZip(caminho));
    return LeArquivo(caminho);
  };
  // Refused for what it holds: the user's copy stays as it was.
  const QString propria = QDir(proprias).filePath(nome);
  QByteArray bytes = gera(propria, FalhaTexto::SemTrailer);
  m_dialogos->clear();
  EXPECT_FALSE(importa({propria}));
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Arquivo de cotações \"%1\" incompleto. Efetue o download novamente.").arg(nome)});
  EXPECT_EQ(LeArquivo(propria), bytes);
  // Imported and archived: it stays too.
  bytes = gera(propria, FalhaTexto::Nenhuma);
  m_dialogos->clear();
  ASSERT_TRUE(importa({propria})) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 5);
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from importacao")), QStringLiteral("1"));
  EXPECT_EQ(LeArquivo(propria), bytes);
  EXPECT_TRUE(SemArquivoCotahist());

  // The same archive in Downloads, picked through a link to the folder, is
  // the program's to delete.
  recomecaBanco();
  g_dat_cot_maxima = g_dat_cot_minima = 0;
  ASSERT_TRUE(QFile::copy(propria, QDir(m_downloads).filePath(nome)));
  ASSERT_TRUE(importa({home.filePath(QStringLiteral("atalho/") + nome)})) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 5);
  EXPECT_FALSE(QFile::exists(QDir(m_downloads).filePath(nome)));
  EXPECT_EQ(LeArquivo(propria), bytes);
}

TEST_F(ImportacaoTeste, ConsecutiveDailyFilesAcrossAHolidayImportAndTheFirstIsArchived)
{
  // Friday 15/11/2024 is a holiday: Thursday 14 is followed by Monday 18.
  executaLocal({QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO) values ('2024-11-15', 'REPÚBLICA', 'S', 'S')")});
  CarregaFeriados();
  Clock::fixa(QDateTime(QDate(2024, 11, 19), QTime(10, 0)));
  const QString quinta = geraDiario(QDate(2024, 11, 14), 20);
  ParametrosCotahist p{.primeiraData = QDate(2024, 11, 18), .acoes = 20};
  GeradorCotahist segunda(p);
  const QString zipSegunda = emDownloads(GeradorCotahist::nomeDiario(QDate(2024, 11, 18)));
  ASSERT_TRUE(segunda.gravaZip(zipSegunda));
  ASSERT_TRUE(importa({quinta}));
  EXPECT_EQ(DateToStr(g_dat_cot_maxima), QStringLiteral("14/11/2024"));
  ASSERT_TRUE(importa({zipSegunda})) << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(DateToStr(g_dat_cot_maxima), QStringLiteral("18/11/2024"));
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 40);
  EXPECT_EQ(consultaCentral(QStringLiteral("select group_concat(nom_arquivo order by dat_arquivo) from importacao")),
            QStringLiteral("COTAHIST_D14112024.ZIP,COTAHIST_D18112024.ZIP"));
  // The archive holds the day's text.
  EXPECT_GT(consultaCentral(QStringLiteral("select length(img_arquivo) from importacao where dat_arquivo = '2024-11-18'"))
                .toLongLong(),
            0);
  EXPECT_TRUE(m_dialogos->texts().last().startsWith(QStringLiteral("20 nova(s) cotação(ões) importada(s)")))
      << m_dialogos->texts().last().toStdString();
}

// A first session importing a past year: the holidays the start-up brings
// from the central seed (every year of the exchange's files) let its daily
// files follow one another across them, and a file that skips a trading day
// is refused naming a day the exchange traded.
TEST_F(ImportacaoTeste, APastYearImportsAcrossItsHolidays)
{
  Clock::fixa(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
  ASSERT_EQ(AtualizaFeriados(), t_atufer::Substituidos);
  CarregaFeriados();
  executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('ZZZZ3', '010')")});
  // The newest local quote, as an earlier import would have left it.
  const auto ultimoImportado = [this](QDate dia) {
    executaLocal({QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('ZZZZ3', '%1', 1)")
                      .arg(dia.toString(Qt::ISODate))});
    g_dat_cot_maxima = FromQDate(dia);
    if (g_dat_cot_minima == 0)
      g_dat_cot_minima = g_dat_cot_maxima;
  };
  struct Caso {
    QDate ultimo;        // set as the newest quote first; invalid: the previous case's
    QDate arquivo;       // the daily file offered
    const char *pedido;  // the day the refusal asks for; null: imported
  } casos[] = {
      {QDate(2019, 1, 24), QDate(2019, 1, 28), nullptr},       // over the city's anniversary of 2019
      {QDate(2023, 11, 17), QDate(2023, 11, 21), "20/11/2023"},  // the exchange traded on 20/11/2023
      {QDate(2024, 11, 14), QDate(2024, 11, 18), nullptr},     // over 15/11/2024
      {QDate(), QDate(2024, 11, 19), nullptr},
      {QDate(), QDate(2024, 11, 22), "21/11/2024"},            // 20/11 a holiday since 2024
      {QDate(2024, 12, 23), QDate(2024, 12, 27), "26/12/2024"},  // over Christmas Eve and Christmas
      {QDate(2024, 12, 30), QDate(2025, 1, 3), "02/01/2025"},    // over the year's last day and New Year
      {QDate(), QDate(2025, 1, 2), nullptr},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.arquivo.toString(Qt::ISODate).toStdString());
    if (c.ultimo.isValid())
      ultimoImportado(c.ultimo);
    const QString zip = geraDiario(c.arquivo, 5);
    m_dialogos->clear();
    if (c.pedido) {
      EXPECT_FALSE(importa({zip}));
      EXPECT_EQ(m_dialogos->texts(),
                QStringList{QStringLiteral("Importação fora de sequência. Importe o arquivo do dia %1.")
                                .arg(QLatin1String(c.pedido))});
      QFile::remove(zip);
    } else {
      EXPECT_TRUE(importa({zip})) << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();
      EXPECT_EQ(g_dat_cot_maxima, FromQDate(c.arquivo));
    }
  }
}

TEST_F(ImportacaoTeste, ReimportingInsertsNothingAndKeepsStoredValues)
{
  const QString zip = geraDiario(QDate(2024, 11, 8), 10);
  const QByteArray bytes = LeArquivo(zip);
  ASSERT_TRUE(importa({zip}));
  executaLocal({QStringLiteral("update COTACAO set VLR_FECHAMENTO = 1234.5678 where COD_ACAO = (select min(COD_ACAO) from COTACAO)"),
                QStringLiteral("update ACAO set IDF_SETOR = null")});
  QFile f(zip);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  f.close();
  g_dat_cot_maxima = FromQDate(QDate(2024, 11, 7));  // the sequence lets the same day through again
  m_dialogos->clear();
  ASSERT_TRUE(importa({zip}));
  EXPECT_EQ(g_qtd_cotacoes_importadas, 0);
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from COTACAO where VLR_FECHAMENTO = 1234.5678")), QStringLiteral("1"));
  EXPECT_EQ(m_dialogos->texts().last(),
            QStringLiteral("Nenhuma nova cotação importada e 10 ação(ões) sem SETOR correspondente."));
}

// An import that ended between its commit and the deletion of what it read
// leaves the archive in Downloads. The day picked again, alone, with other
// days already here or ahead of the next one, inserts nothing of its own and
// says so; a day missing before the newest is still asked for.
TEST_F(ImportacaoTeste, ADayAlreadyImportedIsNamedAsSuch)
{
  Clock::fixa(QDateTime(QDate(2024, 11, 12), QTime(18, 0)));
  const QDate sexta(2024, 11, 8), segunda(2024, 11, 11), terca(2024, 11, 12);
  QMap<QDate, QByteArray> arquivos;
  for (QDate dia : {sexta, segunda, terca}) {
    arquivos[dia] = LeArquivo(geraDiario(dia, 10));
    QFile::remove(emDownloads(GeradorCotahist::nomeDiario(dia)));
  }
  const auto poeEmDownloads = [&](QDate dia) {
    const QString caminho = emDownloads(GeradorCotahist::nomeDiario(dia));
    GravaArquivo(caminho, arquivos[dia]);
    return caminho;
  };
  for (QDate dia : {sexta, segunda})
    ASSERT_TRUE(importa({poeEmDownloads(dia)})) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  // Every stock with a sector, so that the message is the count alone; a
  // stored value the file does not have, which must stay.
  executaLocal({QStringLiteral("update ACAO set IDF_SETOR = 23"),
                QStringLiteral("update COTACAO set VLR_FECHAMENTO = 1234.5678 where DAT_ACAO = '2024-11-08'")});
  const QString todas = QStringLiteral("select COD_ACAO, DAT_ACAO, VLR_FECHAMENTO from COTACAO order by 1, 2");
  const QString antes = consultaLocal(todas);
  const QString arquivados = QStringLiteral("select group_concat(nom_arquivo order by dat_arquivo) from importacao");
  ASSERT_EQ(consultaCentral(arquivados), QStringLiteral("COTAHIST_D08112024.ZIP,COTAHIST_D11112024.ZIP"));

  struct Caso {
    const char *nome;
    QList<QDate> dias;
    QString mensagem;
  } casos[] = {
      {"the newest day", {segunda}, QStringLiteral("Nenhuma nova cotação importada.")},
      {"an earlier day", {sexta}, QStringLiteral("Nenhuma nova cotação importada.")},
      {"both days", {sexta, segunda}, QStringLiteral("Nenhuma nova cotação importada.")},
      {"an earlier day, then the next one", {sexta, terca}, QStringLiteral("10 nova(s) cotação(ões) importada(s).")},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    QStringList escolhidos;
    for (QDate dia : c.dias)
      escolhidos << poeEmDownloads(dia);
    m_dialogos->clear();
    ASSERT_TRUE(importa(escolhidos)) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
    // The import's report; the splits found follow it.
    EXPECT_EQ(m_dialogos->texts().value(0), c.mensagem);
    for (const QString &e : escolhidos)
      EXPECT_FALSE(QFile::exists(e));
  }
  // The days that were here kept their rows; the new one came whole and
  // went to the central archive.
  executaLocal({QStringLiteral("delete from COTACAO where DAT_ACAO = '2024-11-12'")});
  EXPECT_EQ(consultaLocal(todas), antes);
  EXPECT_EQ(consultaCentral(arquivados),
            QStringLiteral("COTAHIST_D08112024.ZIP,COTAHIST_D11112024.ZIP,COTAHIST_D12112024.ZIP"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")), QStringLiteral("0"));

  // A day that was never imported is no day already here: the sequence
  // still asks for the one after the newest quote.
  g_dat_cot_maxima = FromQDate(segunda);
  executaLocal({QStringLiteral("delete from COTACAO where DAT_ACAO = '2024-11-08'")});
  const QString lacuna = poeEmDownloads(sexta);
  m_dialogos->clear();
  EXPECT_FALSE(importa({lacuna}));
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Importação fora de sequência. Importe o arquivo do dia 12/11/2024.")});
  EXPECT_TRUE(QFile::exists(lacuna));
}

// A header made after today (a day of grace for the clock) is no file of the
// exchange, nor is a record with a price of nothing but nines: either is
// refused as damaged, stored nowhere and never archived.
TEST_F(ImportacaoTeste, AHeaderDatedAfterTodayIsRefused)
{
  // Today is 11/11/2024; the file is of Friday 08/11.
  ParametrosCotahist p{.primeiraData = QDate(2024, 11, 8), .acoes = 5};
  const QList<QByteArray> linhas = GeradorCotahist(p).linhas();
  ASSERT_EQ(linhas.size(), 7);
  const QString nome = GeradorCotahist::nomeDiario(p.primeiraData);
  const QString zip = emDownloads(nome);
  const auto feitoEm = [&](const QByteArray &dia) {
    QList<QByteArray> l = linhas;
    l.first().replace(23, 8, dia);
    l.last().replace(23, 8, dia);
    return l;
  };
  const auto preco = [&](std::initializer_list<int> colunas) {
    QList<QByteArray> l = linhas;
    for (int coluna : colunas)
      l[3].replace(coluna - 1, 13, "9999999999999");
    return l;
  };
  struct Caso {
    const char *nome;
    QList<QByteArray> linhas;
    bool importa;
  } casos[] = {
      {"made the day after its session", feitoEm("20241109"), true},
      {"made tomorrow, within the clock's grace", feitoEm("20241112"), true},
      {"made the day after tomorrow", feitoEm("20241113"), false},
      {"made a year on, in 2025", feitoEm("20251112"), false},
      {"made in 2099", feitoEm("20991231"), false},
      {"a record whose every price is nines", preco({57, 70, 83, 109}), false},
      {"a record whose close is nines", preco({109}), false},
      {"a record whose opening is nines", preco({57}), false},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    ASSERT_TRUE(gravaZip(zip, {{QStringLiteral("COTAHIST_D08112024.TXT"), c.linhas.join("\r\n") + "\r\n"}}));
    m_dialogos->clear();
    EXPECT_EQ(importa({zip}), c.importa);
    EXPECT_FALSE(QFile::exists(zip));
    if (c.importa) {
      EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 5);
      EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from importacao")), QStringLiteral("1"));
      recomecaBanco();
      g_dat_cot_maxima = g_dat_cot_minima = 0;
      executaCentral(QStringLiteral("delete from importacao"));
    } else {
      EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Arquivo de cotações \"%1\" corrompido.").arg(nome)});
      EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 0);
      EXPECT_EQ(contaLocal(QStringLiteral("ACAO")), 0);
      EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from importacao")), QStringLiteral("0"));
    }
  }
}

// Days picked together, one of them damaged: the import stops at it and
// takes nothing. Only that archive leaves Downloads (a new download of it is
// what the user needs); the others, read or never reached, stay and import
// with its sound copy.
TEST_F(ImportacaoTeste, OnlyTheArchivesReachedAreDeletedFromDownloads)
{
  Clock::fixa(QDateTime(QDate(2024, 11, 19), QTime(18, 0)));
  const QList<QDate> dias{QDate(2024, 11, 11), QDate(2024, 11, 12), QDate(2024, 11, 13),
                          QDate(2024, 11, 14), QDate(2024, 11, 15), QDate(2024, 11, 18)};
  const QDate danificado = dias[2];
  const QString nome = GeradorCotahist::nomeDiario(danificado);
  // The damaged day's text with its third record twice, counted.
  ParametrosCotahist p{.primeiraData = danificado, .acoes = 5};
  QList<QByteArray> repetido = GeradorCotahist(p).linhas();
  repetido.insert(4, repetido[3]);
  repetido.last().replace(31, 11, QByteArray::number(repetido.size()).rightJustified(11, '0'));
  struct Caso {
    const char *nome;
    std::function<void(const QString &)> danifica;
    QString mensagem;
  } casos[] = {
      {"an archive that does not unpack", [&](const QString &) { geraDiario(danificado, 5, FalhaTexto::Nenhuma, FalhaZip::ArquivoCorrompido); },
       QStringLiteral("Arquivo \"%1\" corrompido.").arg(nome)},
      {"a download cut short", [&](const QString &) { geraDiario(danificado, 5, FalhaTexto::SemTrailer); },
       QStringLiteral("Arquivo de cotações \"%1\" incompleto. Efetue o download novamente.").arg(nome)},
      {"a record twice, found while reading",
       [&](const QString &c) { ASSERT_TRUE(gravaZip(c, {{GeradorCotahist::nomeMembro(c), repetido.join("\r\n") + "\r\n"}})); },
       QStringLiteral("Arquivo de cotações \"%1\" corrompido.").arg(nome)},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    QStringList escolhidos;
    for (QDate dia : dias)
      escolhidos << geraDiario(dia, 5);
    const QString ruim = emDownloads(nome);
    c.danifica(ruim);
    m_dialogos->clear();
    EXPECT_FALSE(importa(escolhidos));
    EXPECT_EQ(m_dialogos->texts(), QStringList{c.mensagem});
    EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 0);
    EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from importacao")), QStringLiteral("0"));
    for (const QString &e : escolhidos)
      EXPECT_EQ(QFile::exists(e), e != ruim) << e.toStdString();
  }

  // Downloaded again, the day lets every one of them in; then they go.
  QStringList escolhidos;
  for (QDate dia : dias)
    escolhidos << emDownloads(GeradorCotahist::nomeDiario(dia));
  geraDiario(danificado, 5);
  m_dialogos->clear();
  ASSERT_TRUE(importa(escolhidos)) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 5 * dias.size());
  for (const QString &e : escolhidos)
    EXPECT_FALSE(QFile::exists(e)) << e.toStdString();
}

// The upload of a day an earlier run left waiting (the start-up's, as the
// import's) when the server froze after the sign-in: the wait box stays up
// while the program waits, for the connection's own time-out, after which
// the box closes and the guard's message ends the program.
TEST_F(ImportacaoTeste, AFrozenServerDuringTheRetriedUploadIsWaitedForBehindTheWaitBox)
{
  executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO) "
                               "values ('PETR4', 'PETROBRAS', 'PN ', '010')"),
                QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO, "
                               "VLR_FECHAMENTO, QTD_NEGOCIOS, QTD_TITULOS, VLR_VOLUME) "
                               "values ('PETR4', '2024-11-08', 36, 37, 35, 36, 10, 1000, 36000)"),
                QStringLiteral("insert into IMPORTACAO_PENDENTE (NOM_ARQUIVO, DAT_ARQUIVO) "
                               "values ('COTAHIST_D08112024.ZIP', '2024-11-08')")});
  defineConfiguracao(Settings::ServidorTempoLeitura, QStringLiteral("2"));
  defineConfiguracao(Settings::ServidorTempoEscrita, QStringLiteral("2"));
  const quint16 portaTeste = static_cast<quint16>(qEnvironmentVariableIntValue("VELBROOK_TEST_MYSQL_PORT"));
  ServidorCongelavel servidor(portaTeste, false);
  ASSERT_NE(servidor.porta(), 0);
  // The box the guard finds up as the upload starts: the one the user
  // waits behind.
  struct GuardaQueVeACaixa : GuardaQuePassa {
    QString caixa;
    bool ConectaTcp(const QString &host, quint16 porta, int ms) override
    {
      caixa = frmMensagem && frmMensagem->isVisible() ? frmMensagem->lblMensagem->text() : QString();
      return GuardaQuePassa::ConectaTcp(host, porta, ms);
    }
  } guarda;
  Network::setBackend(&guarda);
  ConfiguraConexaoRemota(QStringLiteral("127.0.0.1"), QString::number(servidor.porta()));
  TQuery &r = m_dtm->fdqeryAuxiliarR();
  escreve(r, {"select 1"});
  r.Open();
  r.Close();
  servidor.congela();

  QString caixaNaMensagem = QStringLiteral("(nenhuma mensagem)");
  m_dialogos->whileShown([&caixaNaMensagem](const ScriptedDialogs::Shown &) {
    caixaNaMensagem = frmMensagem && frmMensagem->isVisible() ? frmMensagem->lblMensagem->text() : QString();
  });
  QElapsedTimer relogio;
  relogio.start();
  const int fim = CodigoDoFim(EnviaArquivosPendentes);
  const qint64 ms = relogio.elapsed();
  Network::setBackend(nullptr);
  m_dtm->fdconRemoto().Close();
  ConfiguraConexaoRemota(QStringLiteral("127.0.0.1"), QString::number(portaTeste));
  m_dialogos->whileShown({});

  EXPECT_EQ(fim, 1);
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Falha ao tentar conectar o servidor, banco MySQL fora do ar.")});
  EXPECT_EQ(guarda.caixa, QStringLiteral("Aguarde. Finalizando a importação..."));
  EXPECT_EQ(caixaNaMensagem, QString());  // closed before the message, not drawn over it
  // Far above the two seconds set, and below the twenty the connection
  // takes when nothing is set: only another time-out, or none, breaks it.
  EXPECT_LT(ms, 15000);
  // The day stays marked for the next start.
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from IMPORTACAO_PENDENTE")), QStringLiteral("1"));
}

TEST_F(ImportacaoTeste, CancelRollsBackAndArchivesNothing)
{
  ParametrosCotahist p{.primeiraData = QDate(2024, 1, 2), .diasUteis = 20, .acoes = 100};
  GeradorCotahist g(p);
  const QString zip = emDownloads(GeradorCotahist::nomeAnual(2024));
  ASSERT_TRUE(g.gravaZip(zip));
  // The box's bar follows the lines read, out of the records the file holds.
  int barra = -1;
  int maximo = -1;
  usaAntesDeVerificarCancelamento([&](int32_t linhas) {
    if (linhas >= 1000 && frmMensCancela) {
      barra = frmMensCancela->ggeMensCancela->value();
      maximo = frmMensCancela->ggeMensCancela->maximum();
      frmMensCancela->btnCancelar->setFocus();
    }
  });
  m_dialogos->answer(true);  // "Cancela a importação?"
  EXPECT_TRUE(importa({zip}));
  EXPECT_GT(barra, 0);
  EXPECT_LE(barra, g_qtd_linhas_lidas);
  EXPECT_EQ(maximo, g_qtd_itens);
  EXPECT_TRUE(m_dialogos->texts().contains(QStringLiteral("Cancela a importação?")));
  EXPECT_GE(g_qtd_linhas_lidas, 1000);
  EXPECT_LT(g_qtd_linhas_lidas, 2000);
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 0);
  EXPECT_EQ(contaLocal(QStringLiteral("ACAO")), 0);
  EXPECT_FALSE(QFile::exists(zip));
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from importacao")), QStringLiteral("0"));
}

// ---------------------------------------------------------- the fast path

// The cached insertion gives the rows of the record-by-record statements:
// existing stocks with sectors (inherited by new codes of the same four
// letters, the smallest sector when they differ), funds, short codes, a day
// already partly present with other values, a record repeated in the file.
// So it does whatever the number of quotes per statement: one, a few, blocks
// that the new quotes fill exactly, one quote over a block, no full block.
TEST_F(ImportacaoTeste, CachedInsertionGivesTheRowsOfTheStatementByStatementOne)
{
  ParametrosCotahist p{.primeiraData = QDate(2024, 10, 1), .diasUteis = 2, .acoes = 100, .pctFundos = 10};
  GeradorCotahist g(p);
  QList<QByteArray> linhas = comRepetidoECodigosCurtos(g.linhas());

  // Quotes already stored: one on the first day, three on the last.
  QList<CotacaoEsperada> presentes{g.cotacoes()[10]};
  for (const CotacaoEsperada &c : g.cotacoes())
    if (presentes.size() < 4 && c.datAcao == g.datas().last() && c.codAcao != presentes.first().codAcao)
      presentes << c;
  QStringList preparo;
  const CotacaoEsperada &a = g.cotacoes()[0];
  preparo << QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (40, 'QUARENTA')")
          << QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (41, 'QUARENTA E UM')")
          << QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO, IDF_SETOR) values ('%1X', '010', 41)").arg(a.codAcao.left(4))
          << QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO, IDF_SETOR) values ('%1Y', '010', 40)").arg(a.codAcao.left(4))
          << QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO, IDF_SETOR) values ('AB1Z9', '010', 41)");
  for (const CotacaoEsperada &c : presentes)
    preparo << QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('%1', '010')").arg(c.codAcao)
            << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('%1', '%2', 1)")
                   .arg(c.codAcao, c.datAcao.toString(Qt::ISODate));
  executaLocal(preparo);

  // Each way runs inside the transaction and is rolled back, so every one
  // starts from the same tables.
  auto estado = [this] {
    return consultaLocal(QStringLiteral("select COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR from ACAO order by 1")) +
           QLatin1Char('#') +
           consultaLocal(QStringLiteral("select * from COTACAO order by COD_ACAO, DAT_ACAO"));
  };

  // Record by record.
  g_qtd_cotacoes_importadas = 0;
  for (const QByteArray &l : linhas) {
    ASSERT_TRUE(LeLinhaCotahist(l));
    if (!g_cothis.cod_acao.isEmpty()) {
      ASSERT_TRUE(IncluiAcao());
    }
  }
  const int32_t novas = g_qtd_cotacoes_importadas;
  const QString literal = estado();
  m_dtm->ibtransAcoes().Rollback();
  // The case the fixture was made for did happen.
  EXPECT_NE(literal.indexOf(QStringLiteral("|40;")), -1);
  EXPECT_NE(literal.indexOf(QStringLiteral("AB1|")), -1);
  ASSERT_LT(novas + 1, MaximoCotacoesPorBloco);

  struct Caso {
    const char *nome;
    int porBloco;
  } casos[] = {
      {"one quote per statement", 1},
      {"seven per statement", 7},
      {"the new quotes fill one block exactly", novas},
      {"one quote over a block", novas - 1},
      {"no full block", novas + 1},
      {"the import's size", CotacoesPorBloco},
      {"the largest size", MaximoCotacoesPorBloco},
  };
  for (const Caso &caso : casos) {
    SCOPED_TRACE(caso.nome);
    TInclusaoCotacoes inclusao(caso.porBloco);
    inclusao.Inicia();
    for (const QByteArray &l : linhas) {
      ASSERT_TRUE(LeLinhaCotahist(l));
      if (!g_cothis.cod_acao.isEmpty()) {
        ASSERT_TRUE(inclusao.Inclui(g_cothis)) << inclusao.CodigoComErro().toStdString();
      }
    }
    // Only full blocks are in before the end.
    EXPECT_EQ(inclusao.QuantidadeIncluida(), novas / caso.porBloco * caso.porBloco);
    ASSERT_TRUE(inclusao.Conclui()) << inclusao.CodigoComErro().toStdString();
    EXPECT_EQ(inclusao.QuantidadeIncluida(), novas);
    EXPECT_EQ(estado(), literal);
    m_dtm->ibtransAcoes().Rollback();
  }
}

// A quote the engine refuses rolls the whole import back and is the one the
// message names: inside a full block (refused some lines after its own) and
// among the last quotes, inserted after the reading. The file is sound and
// nothing of it was imported: it stays for the next try.
TEST_F(ImportacaoTeste, RefusedQuoteIsNamedAndTheImportRolledBack)
{
  const int acoes = 2 * CotacoesPorBloco + 20;
  struct Caso {
    const char *nome;
    int indice;  // of the refused quote in the file
  } casos[] = {
      {"inside the first block", 5},
      {"among the last quotes", acoes - 3},
  };
  for (const Caso &caso : casos) {
    SCOPED_TRACE(caso.nome);
    ParametrosCotahist p{.primeiraData = QDate(2024, 11, 8), .acoes = acoes};
    const QString recusada = GeradorCotahist(p).cotacoes()[caso.indice].codAcao;
    executaLocal({QStringLiteral("alter table COTACAO add constraint CK_RECUSA check (COD_ACAO <> '%1')").arg(recusada)});
    executaCentral(QStringLiteral("delete from log_erro_sistema"));
    const QString zip = geraDiario(QDate(2024, 11, 8), acoes);
    m_dialogos->clear();

    EXPECT_FALSE(importa({zip}));
    EXPECT_TRUE(m_dialogos->texts().contains(QStringLiteral("Erro ao incluir ação \"%1\".").arg(recusada)))
        << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 0);
    EXPECT_EQ(contaLocal(QStringLiteral("ACAO")), 0);
    EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema where des_erro = 'IncluiAcao'")),
              QStringLiteral("1"));
    EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from importacao")), QStringLiteral("0"));
    EXPECT_TRUE(QFile::exists(zip));
    executaLocal({QStringLiteral("alter table COTACAO drop constraint CK_RECUSA")});
  }
}

// The disk fills during an import: while the archive is unpacked, or while
// the database grows with the day's quotes. The message says that the disk
// is full and where; nothing is lost: the archive stays in Downloads, the
// database holds what it held, and the same import goes in once there is
// room. The disk is a small one of a child of this test.
TEST_F(ImportacaoTeste, AFullDiskDuringAnImportIsToldAndLosesNothing)
{
  const QString pequeno = PastaDiscoPequeno();
  if (pequeno.isEmpty()) {
    if (!DiscoPequenoPossivel())
      GTEST_SKIP() << "a small disk needs root and unshare";
    RodaComDiscoPequeno(12 * 1024);
    return;
  }
  ASSERT_TRUE(importa({geraDiario(QDate(2024, 11, 7), 30)})) << m_dialogos->texts().join(u'|').toStdString();
  const qint64 antes = contaLocal(QStringLiteral("COTACAO"));
  const QString zip = geraDiario(QDate(2024, 11, 8), 3000);
  const QString cheio = QStringLiteral(": não há espaço livre no disco. Libere espaço nesse disco e importe o "
                                       "arquivo novamente.");
  const QString enchimento = pequeno + QStringLiteral("/.enchimento");

  // The unpacking, into the import's folder on the small disk, full.
  const QString importacoes = pastaDados() + QStringLiteral("Importacao");
  QDir(importacoes).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(pequeno + QStringLiteral("/Importacao")));
  ASSERT_TRUE(QFile::link(pequeno + QStringLiteral("/Importacao"), importacoes));
  ASSERT_NO_FATAL_FAILURE(EnchePasta(pequeno));
  m_dialogos->clear();
  EXPECT_FALSE(importa({zip}));
  ASSERT_EQ(m_dialogos->texts().size(), 1) << m_dialogos->texts().join(u'|').toStdString();
  const QString extracao = m_dialogos->texts().first();
  EXPECT_TRUE(extracao.startsWith(QStringLiteral("Não foi possível extrair o arquivo \"COTAHIST_D08112024.TXT\" na "
                                                 "pasta \"")
                                  + importacoes + QLatin1Char('/')))
      << extracao.toStdString();
  EXPECT_TRUE(extracao.endsWith(QLatin1Char('"') + cheio)) << extracao.toStdString();
  EXPECT_TRUE(QFile::exists(zip));
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), antes);
  QFile::remove(importacoes);
  QFile::remove(enchimento);

  // The database, moved to the small disk, full: it cannot grow.
  m_dtm->FechaConexoes();
  const QString banco = pastaDados() + QStringLiteral("ACOES.FDB");
  ASSERT_TRUE(QFile::copy(banco, pequeno + QStringLiteral("/ACOES.FDB")));
  ASSERT_TRUE(QFile::remove(banco));
  ASSERT_TRUE(QFile::link(pequeno + QStringLiteral("/ACOES.FDB"), banco));
  conecta();
  ASSERT_NO_FATAL_FAILURE(EnchePasta(pequeno));
  m_dialogos->clear();
  EXPECT_FALSE(importa({zip}));
  ASSERT_EQ(m_dialogos->texts().size(), 1) << m_dialogos->texts().join(u'|').toStdString();
  const QString gravacao = m_dialogos->texts().first();
  EXPECT_TRUE(gravacao.startsWith(QStringLiteral("Erro ao "))) << gravacao.toStdString();
  EXPECT_TRUE(gravacao.endsWith(QStringLiteral("ACOES.FDB\"") + cheio)) << gravacao.toStdString();
  EXPECT_TRUE(QFile::exists(zip));

  // Room again: nothing was lost, and the same file goes in.
  QFile::remove(enchimento);
  m_dtm->FechaConexoes();
  conecta();
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), antes);
  m_dialogos->clear();
  EXPECT_TRUE(importa({zip})) << m_dialogos->texts().join(u'|').toStdString();
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), antes + 3000);
}

// The tables, every column as the engine's own text (so that no conversion
// of a driver stands between the stored value and the comparison), as a
// new transaction of the local connection reads them.
QString tabelasComoTexto(const std::function<QString(const QString &)> &consulta)
{
  auto texto = [](const char *coluna) {
    return QStringLiteral("coalesce(cast(%1 as varchar(40)), '~')").arg(QLatin1String(coluna));
  };
  QStringList acao, cotacao;
  for (const char *c : {"COD_ACAO", "DES_ACAO", "COD_TIPO_ACAO", "COD_TIPO_MERCADO", "IDF_SETOR"})
    acao << texto(c);
  for (const char *c : {"COD_ACAO", "DAT_ACAO", "VLR_ABERTURA", "VLR_MAXIMO", "VLR_MINIMO", "VLR_FECHAMENTO",
                        "QTD_NEGOCIOS", "QTD_TITULOS", "VLR_VOLUME"})
    cotacao << texto(c);
  return consulta(QStringLiteral("select %1 from ACAO order by COD_ACAO").arg(acao.join(QStringLiteral(", ")))) +
         QLatin1Char('#') +
         consulta(QStringLiteral("select %1 from COTACAO order by COD_ACAO, DAT_ACAO").arg(cotacao.join(QStringLiteral(", "))));
}

// The client library's way leaves the Qt way's tables, field by field, and
// counts the same new quotes: on the exchange's real files and on a
// generated one with the awkward cases (sectors inherited from the first
// four letters, the smallest when they differ, funds, short codes, a day
// partly present with other values, a repeated record, volumes past 2^53
// cents, 18-digit share counts, blocks and the quotes after the last one).
TEST_F(ImportacaoTeste, ClientLibraryInsertionGivesTheRowsOfTheQtOne)
{
  ParametrosCotahist p{.primeiraData = QDate(2024, 10, 1), .diasUteis = 3, .acoes = 150, .pctFundos = 10,
                       .pctFatorMil = 5};
  GeradorCotahist g(p);
  QList<QByteArray> gerado = comRepetidoECodigosCurtos(g.linhas());
  gerado[9].replace(170, 18, "092233720368547758");
  gerado[10].replace(170, 18, "090071992547409993");
  gerado[11].replace(152, 18, "999999999999999999");
  const CotacaoEsperada &a = g.cotacoes()[0];
  QStringList preparoGerado{
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO, IDF_SETOR) values ('%1X', '010', 41)").arg(a.codAcao.left(4)),
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO, IDF_SETOR) values ('%1Y', '010', 40)").arg(a.codAcao.left(4)),
      QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO, IDF_SETOR) values ('AB1Z9', '010', 41)")};
  for (int i : {10, 40, 400}) {
    const CotacaoEsperada &c = g.cotacoes()[i];
    preparoGerado << QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('%1', '010')").arg(c.codAcao)
                  << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('%1', '%2', 1)")
                         .arg(c.codAcao, c.datAcao.toString(Qt::ISODate));
  }
  executaLocal({QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (40, 'QUARENTA')"),
                QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (41, 'QUARENTA E UM')")});

  struct Caso {
    QString nome;
    QList<QByteArray> linhas;
    QStringList preparo;
  };
  std::vector<Caso> casos{{QStringLiteral("generated"), gerado, preparoGerado}};
  if (QDir(pastaReais).exists()) {
    QTemporaryDir t;
    for (const char *zip : {"COTAHIST_D08112024.ZIP", "COTAHIST_A2016.ZIP"}) {
      const QString nome = QString::fromLatin1(zip);
      const QByteArray texto = LeArquivo(ExtraiArquivoZip(QDir(pastaReais).filePath(nome), t.path(),
                                                          QString(nome).replace(QLatin1String(".ZIP"), QLatin1String(".TXT"))));
      casos.push_back({nome, texto.split('\n'), {}});
    }
    for (const char *txt : {"DemoCotacoesHistoricas12022003.txt", "COTAHIST_D29022016_EXCEPTION.TXT"})
      casos.push_back({QString::fromLatin1(txt), LeArquivo(QDir(pastaReais).filePath(QLatin1String(txt))).split('\n'), {}});
  }
  const auto consulta = [this](const QString &sql) { return consultaLocal(sql); };
  for (const Caso &caso : casos) {
    SCOPED_TRACE(caso.nome.toStdString());
    QString tabelas[2];
    int32_t incluidas[2] = {};
    const TInclusaoCotacoes::Via vias[2] = {TInclusaoCotacoes::Via::Qt, TInclusaoCotacoes::Via::Cliente};
    for (int v = 0; v < 2; ++v) {
      executaLocal(QStringList{QStringLiteral("delete from COTACAO"), QStringLiteral("delete from ACAO")} + caso.preparo);
      TInclusaoCotacoes inclusao(CotacoesPorBloco, vias[v]);
      inclusao.Inicia();
      ASSERT_EQ(inclusao.ViaUsada(), vias[v]);
      for (QByteArray l : caso.linhas) {
        if (l.endsWith('\r'))
          l.chop(1);
        if (LeLinhaCotahist(l) && !g_cothis.cod_acao.isEmpty()) {
          ASSERT_TRUE(inclusao.Inclui(g_cothis)) << inclusao.CodigoComErro().toStdString();
        }
      }
      ASSERT_TRUE(inclusao.Conclui()) << inclusao.CodigoComErro().toStdString();
      inclusao.Confirma();
      m_dtm->ibtransAcoes().Commit();
      incluidas[v] = inclusao.QuantidadeIncluida();
      tabelas[v] = tabelasComoTexto(consulta);
      m_dtm->ibtransAcoes().Commit();
    }
    EXPECT_GT(incluidas[0], 0);
    EXPECT_EQ(incluidas[1], incluidas[0]);
    EXPECT_EQ(tabelas[1].size(), tabelas[0].size());
    EXPECT_TRUE(tabelas[1] == tabelas[0]);
    if (tabelas[1] != tabelas[0]) {
      const QStringList q = tabelas[0].split(QLatin1Char(';')), c = tabelas[1].split(QLatin1Char(';'));
      for (qsizetype i = 0; i < std::min(q.size(), c.size()); ++i)
        if (q[i] != c[i]) {
          ADD_FAILURE() << "first difference: Qt " << q[i].toStdString() << " / client " << c[i].toStdString();
          break;
        }
    }
  }
}

// A stock or a quote the engine refuses on the client library's way, inside
// a full block (refused some lines after its own record), among the quotes
// after the last block, or a new stock: the message names its code, the
// failure is logged, and the tables are exactly those of before the import.
TEST_F(ImportacaoTeste, RefusalOnTheClientWayNamesTheCodeAndLeavesTheTablesAsTheyWere)
{
  const int acoes = 2 * CotacoesPorBloco + 20;
  ParametrosCotahist p{.primeiraData = QDate(2024, 11, 8), .acoes = acoes};
  const QList<CotacaoEsperada> cotacoes = GeradorCotahist(p).cotacoes();
  // The day before holds half of the stocks, with their quotes.
  QStringList preparo;
  for (int i = 0; i < acoes; i += 2)
    preparo << QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('%1', '010')").arg(cotacoes[i].codAcao)
            << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO, VLR_VOLUME) values ('%1', '2024-11-07', 1.25, 3)")
                   .arg(cotacoes[i].codAcao);
  executaLocal(preparo);
  const auto consulta = [this](const QString &sql) { return consultaLocal(sql); };
  const QString antes = tabelasComoTexto(consulta);
  m_dtm->ibtransAcoes().Commit();

  struct Caso {
    const char *nome;
    const char *tabela;
    int indice;  // of the refused record in the file
  } casos[] = {
      {"a quote inside the first block", "COTACAO", 4},
      {"a quote among the last ones", "COTACAO", acoes - 2},
      {"a new stock", "ACAO", 7},
  };
  for (const Caso &caso : casos) {
    SCOPED_TRACE(caso.nome);
    const QString recusada = cotacoes[caso.indice].codAcao;
    executaLocal({QStringLiteral("alter table %1 add constraint CK_RECUSA check (COD_ACAO <> '%2')")
                      .arg(QLatin1String(caso.tabela), recusada)});
    executaCentral(QStringLiteral("delete from log_erro_sistema"));
    g_dat_cot_maxima = g_dat_cot_minima = FromQDate(QDate(2024, 11, 7));
    const QString zip = geraDiario(QDate(2024, 11, 8), acoes);
    m_dialogos->clear();
    ASSERT_FALSE(TAlteracoesCotacoes::CotacoesPendentes());

    EXPECT_FALSE(importa({zip}));
    EXPECT_TRUE(m_dialogos->texts().contains(QStringLiteral("Erro ao incluir ação \"%1\".").arg(recusada)))
        << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema where des_erro = 'IncluiAcao'")),
              QStringLiteral("1"));
    m_dtm->ibtransAcoes().Rollback();
    EXPECT_TRUE(tabelasComoTexto(consulta) == antes);
    m_dtm->ibtransAcoes().Commit();
    executaLocal({QStringLiteral("alter table %1 drop constraint CK_RECUSA").arg(QLatin1String(caso.tabela))});
  }
}

// A volume reaches the table to the cent whatever its digits (binary
// floating point keeps only 15 or 16 of the file's 18), in a block of the
// import and alone among its last quotes.
TEST_F(ImportacaoTeste, LargeVolumesAreStoredToTheCent)
{
  ParametrosCotahist p{.primeiraData = QDate(2024, 11, 8), .acoes = CotacoesPorBloco + 1};
  GeradorCotahist g(p);
  QList<QByteArray> linhas = g.linhas();
  struct Caso {
    int registro;
    const char *volume;   // columns 171-188, in cents
    const char *guardado;
  } casos[] = {
      {0, "092233720368547758", "922337203685477.58"},                 // the largest amount, in the first block
      {CotacoesPorBloco, "090071992547409993", "900719925474099.93"},  // past 2^53 cents, inserted alone
  };
  for (const Caso &c : casos)
    linhas[1 + c.registro].replace(170, 18, c.volume);
  const QString zip = emDownloads(GeradorCotahist::nomeDiario(p.primeiraData));
  ASSERT_TRUE(gravaZip(zip, {{GeradorCotahist::nomeMembro(zip), linhas.join("\r\n") + "\r\n"}}));
  ASSERT_TRUE(importa({zip})) << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();
  for (const Caso &c : casos)
    EXPECT_EQ(consultaLocal(QStringLiteral("select cast(VLR_VOLUME as varchar(30)) from COTACAO where COD_ACAO = '%1'")
                                .arg(g.cotacoes()[c.registro].codAcao)),
              QLatin1String(c.guardado));
}

// ---------------------------------------------------------- central archive

TEST_F(ImportacaoTeste, CentralArchiveServesTheMissingDaysAndRefusesBadNames)
{
  executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR4', '010')"),
                QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('PETR4', '2024-11-06', 36)")});
  g_dat_cot_maxima = g_dat_cot_minima = FromQDate(QDate(2024, 11, 6));
  EXPECT_FALSE(TemCotacao());
  EXPECT_EQ(ObtemDatUltImportacao(), 0);

  // Two days published by another installation.
  for (QDate dia : {QDate(2024, 11, 7), QDate(2024, 11, 8)}) {
    const QString zip = geraDiario(dia, 8);
    GravaArquivoBanco(QFileInfo(zip).fileName(), zip, FromQDate(dia));
    QFile::remove(zip);
  }
  EXPECT_TRUE(TemCotacao());
  EXPECT_EQ(DateToStr(ObtemDatUltImportacao()), QStringLiteral("08/11/2024"));
  ASSERT_TRUE(DownloadCotacoes());
  EXPECT_FALSE(SemArquivoCotahist() && !QFile::exists(emDownloads(QStringLiteral("COTAHIST_D07112024.ZIP"))));
  ASSERT_TRUE(ExecutaAbrirImporta(QStringLiteral("I"))) << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(DateToStr(g_dat_cot_maxima), QStringLiteral("08/11/2024"));
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 17);

  // A row whose name would write outside the Downloads folder.
  executaCentral(QStringLiteral("insert into importacao (nom_arquivo, img_arquivo, dat_arquivo) values ('../../COTAHIST_D11112024.ZIP', 'x', '2024-11-11')"));
  const auto antes = arquivosEm(m_home.path());
  m_dialogos->clear();
  EXPECT_TRUE(TemCotacao());
  EXPECT_TRUE(DownloadCotacoes());
  EXPECT_EQ(arquivosEm(m_home.path()), antes);
  EXPECT_FALSE(ExecutaAbrirImporta(QStringLiteral("I")));
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Arquivo \"../../COTAHIST_D11112024.ZIP\" com nome inválido.")});
  EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 17);
}

TEST_F(ImportacaoTeste, CentralNameRuleAndNameDates)
{
  const TDateTime dia = FromQDate(QDate(2024, 11, 8));
  struct Caso {
    const char *nome;
    bool central;
  } casos[] = {
      {"COTAHIST_D08112024.ZIP", true},   {"COTAHIST_D09112024.ZIP", false}, {"cotahist_d08112024.zip", false},
      {"COTAHIST_D08112024.ZIP.exe", false}, {"../COTAHIST_D08112024.ZIP", false}, {"COTAHIST_D0811202.ZIP", false},
  };
  // Only a central name is uploaded, whoever asks.
  const QString zip = geraDiario(QDate(2024, 11, 8), 3);
  for (const Caso &c : casos) {
    EXPECT_EQ(VerNomeArquivoCentral(QString::fromLatin1(c.nome), dia), c.central) << c.nome;
    GravaArquivoBanco(QString::fromLatin1(c.nome), zip, dia);
  }
  EXPECT_EQ(consultaCentral(QStringLiteral("select group_concat(nom_arquivo) from importacao")),
            QStringLiteral("COTAHIST_D08112024.ZIP"));
  EXPECT_EQ(ObtemDataNomeArquivo(QStringLiteral("/x/COTAHIST_D08112024.ZIP")), dia);
  EXPECT_EQ(ObtemDataNomeArquivo(QStringLiteral("COTAHIST_D30022024.ZIP")), 0);
  EXPECT_EQ(ObtemDataNomeArquivo(QStringLiteral("COTAHIST_A2024.ZIP")), 0);
}

TEST_F(ImportacaoTeste, LineReaderFillsTheRecordFromItsColumns)
{
  const QByteArray termo =
      "012003021262VALE5T      030VALE        PNA       030R$  000000001019300000000101940000000010193000000001019300000000101940000"
      "000000000000000000000000002000000000000001000000000000010193346000000000000009999123100000010000000000000BRVALEACNPA3160";
  ASSERT_EQ(termo.size(), 245);
  ASSERT_TRUE(LeLinhaCotahist(termo));
  EXPECT_EQ(g_cothis.cod_acao, QStringLiteral("VALE5T030"));
  EXPECT_EQ(g_cothis.dat_acao, QStringLiteral("12/02/2003"));
  EXPECT_EQ(g_cothis.cod_tipo_merc, QStringLiteral("030"));
  EXPECT_EQ(g_cothis.des_acao, QStringLiteral("VALE"));
  EXPECT_EQ(g_cothis.cod_tipo_acao, QStringLiteral("PNA"));
  EXPECT_EQ(g_cothis.vlr_abertura, QStringLiteral("0000000010193"));
  EXPECT_EQ(g_cothis.vlr_fechamento, QStringLiteral("0000000010194"));
  EXPECT_EQ(g_cothis.qtd_negocios, QStringLiteral("00002"));
  EXPECT_EQ(TextoDecimal(g_cothis.vlr_volume, 2), QStringLiteral("101933.46"));
  EXPECT_EQ(TextoDecimal(QStringLiteral("0000000000005"), 2), QStringLiteral("0.05"));
  EXPECT_FALSE(LeLinhaCotahist("00COTAHISX.2016BOVESPA 20160106"));
  EXPECT_TRUE(LeLinhaCotahist("99COTAHIST.2016BOVESPA 2016010600000005222"));
  EXPECT_TRUE(g_cothis.cod_acao.isEmpty());
  // A Latin-1 short name.
  QByteArray acento = termo;
  acento.replace(27, 12, "A\xC7UCAR      ");
  acento.replace(49, 3, "000");
  ASSERT_TRUE(LeLinhaCotahist(acento));
  EXPECT_EQ(g_cothis.des_acao, QStringLiteral("AÇUCAR"));
  EXPECT_EQ(g_cothis.cod_acao, QStringLiteral("VALE5T"));
}

// The forward-market record of the line reader's test, with fields replaced
// at their 1-based columns.
QByteArray registroTermo(std::initializer_list<std::pair<int, QByteArray>> campos = {})
{
  QByteArray l =
      "012003021262VALE5T      030VALE        PNA       030R$  000000001019300000000101940000000010193000000001019300000000101940000"
      "000000000000000000000000002000000000000001000000000000010193346000000000000009999123100000010000000000000BRVALEACNPA3160";
  for (const auto &[coluna, texto] : campos)
    l.replace(coluna - 1, texto.size(), texto);
  return l;
}

TEST(RegistroCotahist, ReadsTheFieldsAndRefusesWhatIsNoRecord)
{
  const QByteArray base = registroTermo();
  TRegistroCotacao r;
  ASSERT_EQ(LeRegistroCotahist(base, r), LeituraCotahist::Cotacao);
  EXPECT_EQ(r.Codigo(), "VALE5T030");
  EXPECT_EQ(r.data, FromQDate(QDate(2003, 2, 12)));
  EXPECT_EQ(r.tipoMercado, "030");
  EXPECT_EQ(r.nome, "VALE");
  EXPECT_EQ(r.tipoAcao, "PNA");
  EXPECT_EQ((std::vector<int64_t>{r.abertura, r.maximo, r.minimo, r.fechamento, r.negocios, r.titulos, r.volume}),
            (std::vector<int64_t>{10193, 10194, 10193, 10194, 2, 1000, 10193346}));

  struct Caso {
    const char *nome;
    QByteArray linha;
    LeituraCotahist leitura;
    QByteArray codigo = {};  // UTF-8
    QByteArray nomeAcao = {};  // Latin-1
    QDate data = {};
    int64_t abertura = 0, fechamento = 0, volume = 0;
  };
  const QByteArray brancos(12, ' ');
  const Caso casos[] = {
      {"term 000: the ticker alone", registroTermo({{50, "000"}}), LeituraCotahist::Cotacao, "VALE5T", "VALE",
       QDate(2003, 2, 12), 10193, 10194, 10193346},
      {"blank term: the ticker alone", registroTermo({{50, "   "}}), LeituraCotahist::Cotacao, "VALE5T", "VALE",
       QDate(2003, 2, 12), 10193, 10194, 10193346},
      {"accented short name, kept in Latin-1", registroTermo({{28, "A\xC7UCAR      "}}), LeituraCotahist::Cotacao,
       "VALE5T030", "A\xC7UCAR", QDate(2003, 2, 12), 10193, 10194, 10193346},
      {"accented ticker, in UTF-8", registroTermo({{13, "A\xC7UC3       "}}), LeituraCotahist::Cotacao,
       "A\xC3\x87UC3030", "VALE", QDate(2003, 2, 12), 10193, 10194, 10193346},
      {"blanks and a no-break space around the ticker", registroTermo({{13, "  VALE5\xA0    "}}),
       LeituraCotahist::Cotacao, "VALE5030", "VALE", QDate(2003, 2, 12), 10193, 10194, 10193346},
      {"zero prices and volume", registroTermo({{57, "0000000000000"}, {109, "0000000000000"}, {171, QByteArray(18, '0')}}),
       LeituraCotahist::Cotacao, "VALE5T030", "VALE", QDate(2003, 2, 12), 0, 0, 0},
      {"the largest volume a currency amount holds", registroTermo({{171, "092233720368547758"}}),
       LeituraCotahist::Cotacao, "VALE5T030", "VALE", QDate(2003, 2, 12), 10193, 10194, 92233720368547758},
      {"a date with a blank reads as its text does", registroTermo({{3, "2003 212"}}), LeituraCotahist::Cotacao,
       "VALE5T030", "VALE", QDate(2003, 2, 12), 10193, 10194, 10193346},
      {"a volume one cent larger", registroTermo({{171, "092233720368547759"}}), LeituraCotahist::Danificada},
      {"negative opening price", registroTermo({{57, "-000000010193"}}), LeituraCotahist::Danificada},
      {"blank inside the closing price", registroTermo({{109, "00000000 0194"}}), LeituraCotahist::Danificada},
      {"letter in the trades", registroTermo({{148, "0000O"}}), LeituraCotahist::Danificada},
      {"impossible date", registroTermo({{3, "20030230"}}), LeituraCotahist::Danificada},
      {"no ticker and no term", registroTermo({{13, brancos}, {50, "000"}}), LeituraCotahist::Danificada},
      {"NUL inside the ticker", registroTermo({{15, QByteArray(1, '\0')}}), LeituraCotahist::Danificada},
      {"a UTF-8 short name: Latin-1's second controls", registroTermo({{28, "A\xC3\x87\xC3\x83O ON   "}}),
       LeituraCotahist::Danificada},
      {"a second control where no field is read", registroTermo({{200, "\x9F"}}), LeituraCotahist::Danificada},
      {"a lower-case ticker", registroTermo({{13, "vale5t      "}}), LeituraCotahist::Danificada},
      {"a lower-case accented letter in the ticker", registroTermo({{13, "A\xE7UC3       "}}), LeituraCotahist::Danificada},
      {"a hyphen in the ticker", registroTermo({{13, "VALE-5T     "}}), LeituraCotahist::Danificada},
      {"a blank inside the ticker", registroTermo({{13, "VALE 5T     "}}), LeituraCotahist::Danificada},
      {"a lower-case letter in the term", registroTermo({{50, "03a"}}), LeituraCotahist::Danificada},
      {"one character short", base.left(244), LeituraCotahist::Danificada},
      {"one character long", base + ' ', LeituraCotahist::Danificada},
      {"a quote type on a short line", "01", LeituraCotahist::Danificada},
      {"header", "00COTAHIST.2003BOVESPA 20030212", LeituraCotahist::Ignorada},
      {"trailer", "99COTAHIST.2003BOVESPA 2003021200000000553", LeituraCotahist::Ignorada},
      {"empty line", "", LeituraCotahist::Ignorada},
      {"header of another kind of file", "00COTAHISX.2003BOVESPA 20030212", LeituraCotahist::CabecalhoInvalido},
      {"header cut short", "00COTA", LeituraCotahist::CabecalhoInvalido},
  };
  for (const Caso &c : casos) {
    TRegistroCotacao registro;
    ASSERT_EQ(LeRegistroCotahist(c.linha, registro), c.leitura) << c.nome;
    if (c.leitura != LeituraCotahist::Cotacao)
      continue;
    EXPECT_EQ(registro.Codigo(), c.codigo) << c.nome;
    EXPECT_EQ(registro.nome, c.nomeAcao) << c.nome;
    EXPECT_EQ(registro.data, FromQDate(c.data)) << c.nome;
    EXPECT_EQ(registro.abertura, c.abertura) << c.nome;
    EXPECT_EQ(registro.fechamento, c.fechamento) << c.nome;
    EXPECT_EQ(registro.volume, c.volume) << c.nome;
  }

  // One record for a file's lines: each line gets its own date, and a
  // date once read does not let an impossible one through.
  ASSERT_EQ(LeRegistroCotahist(registroTermo({{3, "20030213"}}), r), LeituraCotahist::Cotacao);
  EXPECT_EQ(r.data, FromQDate(QDate(2003, 2, 13)));
  ASSERT_EQ(LeRegistroCotahist(base, r), LeituraCotahist::Cotacao);
  EXPECT_EQ(r.data, FromQDate(QDate(2003, 2, 12)));
  EXPECT_EQ(LeRegistroCotahist(registroTermo({{3, "20030230"}}), r), LeituraCotahist::Danificada);
  ASSERT_EQ(LeRegistroCotahist(base, r), LeituraCotahist::Cotacao);
  EXPECT_EQ(r.data, FromQDate(QDate(2003, 2, 12)));
}

// The exchange writes one record a stock a day: a second one of the same
// code (the term's "000" and blanks give the same code) on a day the file
// already gave is refused, whatever lies between them, other days included;
// each file starts afresh. The exchange's own files never repeat one.
TEST(CotacoesArquivo, ARepeatedStockOnADayIsRefused)
{
  struct Passo {
    const char *nome;
    QByteArray linha;
    bool aceita;
  };
  const Passo passos[] = {
      {"a forward contract", registroTermo(), true},
      {"its stock, term 000: another code", registroTermo({{50, "000"}}), true},
      {"the stock again, blank term", registroTermo({{50, "   "}}), false},
      {"the contract on the next day", registroTermo({{3, "20030213"}}), true},
      {"another stock, back on the first day", registroTermo({{3, "20030212"}, {13, "PETR4       "}, {50, "000"}}), true},
      {"the contract again on the first day, other days between", registroTermo(), false},
      {"the other stock on the next day", registroTermo({{3, "20030213"}, {13, "PETR4       "}, {50, "000"}}), true},
      {"a stock new to the file on the next day", registroTermo({{3, "20030213"}, {13, "BBAS3       "}, {50, "000"}}), true},
      {"that stock again", registroTermo({{3, "20030213"}, {13, "BBAS3       "}, {50, "000"}}), false},
  };
  TCotacoesArquivo lidas;
  for (const Passo &p : passos) {
    TRegistroCotacao r;
    ASSERT_EQ(LeRegistroCotahist(p.linha, r), LeituraCotahist::Cotacao) << p.nome;
    EXPECT_EQ(lidas.Registra(r), p.aceita) << p.nome;
  }
  TCotacoesArquivo outroArquivo;
  TRegistroCotacao r;
  ASSERT_EQ(LeRegistroCotahist(registroTermo(), r), LeituraCotahist::Cotacao);
  EXPECT_TRUE(outroArquivo.Registra(r));

  if (!QDir(pastaReais).exists())
    GTEST_SKIP() << "sem os arquivos reais";
  QTemporaryDir t;
  for (const char *nome : {"COTAHIST_D08112024", "COTAHIST_A2016"}) {
    LeitorLinhas leitor(ExtraiArquivoZip(QDir(pastaReais).filePath(QLatin1String(nome) + QStringLiteral(".ZIP")), t.path(),
                                         QLatin1String(nome) + QStringLiteral(".TXT")));
    ASSERT_TRUE(leitor.Abre()) << nome;
    TCotacoesArquivo real;
    QByteArrayView linha;
    int registros = 0, recusados = 0;
    while (leitor.Proxima(linha)) {
      if (LeRegistroCotahist(linha, r) != LeituraCotahist::Cotacao)
        continue;
      ++registros;
      recusados += real.Registra(r) ? 0 : 1;
    }
    EXPECT_GT(registros, 5000) << nome;
    EXPECT_EQ(recusados, 0) << nome;
  }
}

// The header of a quote file carries its year and the day the exchange made
// it. The year must be the one of the file's name (of its day, month or
// year); the day may follow the records (a past year is made in the next
// one, the exchange's demonstration file of 2003 was made in 2004) but never
// precede the newest of them. A file picked under one name and read under
// another is judged by the name picked.
TEST(IntegridadeCotahist, AHeaderDatedOtherThanItsFileIsRefused)
{
  auto registro = [](const char *dia) { return QByteArray("01") + dia + QByteArray(235, ' '); };
  struct Caso {
    const char *nome;
    const char *arquivo;  // the text's name
    const char *escolhido;  // the file picked, when another
    const char *cabecalho;  // columns 3-31
    QList<const char *> dias;  // of the records
    Integridade esperada;
  };
  const Caso casos[] = {
      {"a day's file of its day", "COTAHIST_D08112024.TXT", "", "COTAHIST.2024BOVESPA 20241108", {"20241108"},
       Integridade::Completo},
      {"a day's file made again later", "COTAHIST_D08112024.TXT", "", "COTAHIST.2024BOVESPA 20241231", {"20241108"},
       Integridade::Completo},
      {"a 2016 header on a 2024 file", "COTAHIST_D08112024.TXT", "", "COTAHIST.2016BOVESPA 20160106", {"20241108"},
       Integridade::CabecalhoInvalido},
      {"the day's date, another year", "COTAHIST_D08112024.TXT", "", "COTAHIST.2016BOVESPA 20241108", {"20241108"},
       Integridade::CabecalhoInvalido},
      {"made the day before its records", "COTAHIST_D08112024.TXT", "", "COTAHIST.2024BOVESPA 20241107", {"20241108"},
       Integridade::CabecalhoInvalido},
      {"a date that is none", "COTAHIST_D08112024.TXT", "", "COTAHIST.2024BOVESPA 20241131", {"20241108"},
       Integridade::CabecalhoInvalido},
      {"no date", "COTAHIST_D08112024.TXT", "", "COTAHIST.2024BOVESPA         ", {"20241108"},
       Integridade::CabecalhoInvalido},
      {"a month made on its last session", "COTAHIST_M112024.TXT", "", "COTAHIST.2024BOVESPA 20241129",
       {"20241101", "20241129"}, Integridade::Completo},
      {"a month whose header was made before its last session", "COTAHIST_M112024.TXT", "",
       "COTAHIST.2024BOVESPA 20241108", {"20241101", "20241129"}, Integridade::CabecalhoInvalido},
      {"a month under another year's header", "COTAHIST_M112024.TXT", "", "COTAHIST.2023BOVESPA 20241129",
       {"20241101"}, Integridade::CabecalhoInvalido},
      {"a year taken early in it", "COTAHIST_A2016.TXT", "", "COTAHIST.2016BOVESPA 20160106", {"20160104", "20160106"},
       Integridade::Completo},
      {"a past year made early in the next one", "COTAHIST_A2023.TXT", "", "COTAHIST.2023BOVESPA 20240102",
       {"20230102", "20231228"}, Integridade::Completo},
      {"a 2016 yearly header on a 2024 yearly file", "COTAHIST_A2024.TXT", "", "COTAHIST.2016BOVESPA 20160106",
       {"20240102"}, Integridade::CabecalhoInvalido},
      {"the year of the name picked, not of the text's", "COTAHIST_D08112024.TXT", "COTAHIST_D08112023.RAR",
       "COTAHIST.2024BOVESPA 20241108", {"20241108"}, Integridade::CabecalhoInvalido},
      {"a name of no kind gives no year", "cotacoes.TXT", "", "COTAHIST.2003BOVESPA 20040531", {"20030212"},
       Integridade::Completo},
      {"nor a day before the records", "cotacoes.TXT", "", "COTAHIST.2003BOVESPA 20030211", {"20030212"},
       Integridade::CabecalhoInvalido},
  };
  QTemporaryDir pasta;
  for (const Caso &c : casos) {
    QByteArray cabecalho = QByteArray("00") + c.cabecalho;
    cabecalho = cabecalho.leftJustified(245, ' ');
    QByteArray texto = cabecalho + "\r\n";
    for (const char *dia : c.dias)
      texto += registro(dia) + "\r\n";
    QByteArray trailer = cabecalho.left(31).replace(0, 2, "99");
    trailer += QByteArray::number(c.dias.size() + 2).rightJustified(11, '0');
    texto += trailer.leftJustified(245, ' ') + "\r\n";
    const QString caminho = pasta.filePath(QLatin1String(c.arquivo));
    GravaArquivo(caminho, texto);
    int32_t linhas = 0;
    const QString escolhido = *c.escolhido ? pasta.filePath(QLatin1String(c.escolhido)) : QString();
    EXPECT_EQ(VerificaIntegridadeCotahist(caminho, linhas, escolhido), c.esperada) << c.nome;
  }

  // A control byte in the header or the trailer, which no record reading
  // looks at, is damage; in a record it is left to the reading.
  const QList<QByteArray> dia{QByteArray("00COTAHIST.2024BOVESPA 20241108").leftJustified(245, ' '), registro("20241108"),
                              QByteArray("99COTAHIST.2024BOVESPA 2024110800000000003").leftJustified(245, ' ')};
  struct Controle {
    const char *nome;
    int linha, coluna;
    char byte;
    Integridade esperada;
  } controles[] = {
      {"none", 0, 0, ' ', Integridade::Completo},
      {"NUL in the header", 0, 41, '\0', Integridade::Danificado},
      {"a second control in the header", 0, 100, '\x85', Integridade::Danificado},
      {"escape in the trailer", 2, 50, '\x1B', Integridade::Danificado},
      {"a second control in the trailer", 2, 245, '\x9F', Integridade::Danificado},
      {"NUL in a record", 1, 100, '\0', Integridade::Completo},
  };
  for (const Controle &c : controles) {
    QList<QByteArray> linhas = dia;
    if (c.coluna > 0)
      linhas[c.linha][c.coluna - 1] = c.byte;
    const QString caminho = pasta.filePath(QStringLiteral("COTAHIST_D08112024.TXT"));
    GravaArquivo(caminho, linhas.join("\r\n") + "\r\n");
    int32_t n = 0;
    EXPECT_EQ(VerificaIntegridadeCotahist(caminho, n), c.esperada) << c.nome;
  }
}

// The lines of a file written with `texto`, and whether reading stopped at
// a long one; both ways of reading must agree.
std::pair<QList<QByteArray>, bool> linhasDoArquivo(const QByteArray &texto)
{
  QTemporaryDir pasta;
  const QString caminho = pasta.filePath(QStringLiteral("linhas.txt"));
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(texto) != texto.size())
    return {};
  arquivo.close();
  LeitorLinhas leitor(caminho), copias(caminho);
  if (!leitor.Abre() || !copias.Abre())
    return {};
  QList<QByteArray> linhas;
  QByteArrayView vista;
  QByteArray copia;
  while (leitor.Proxima(vista)) {
    linhas.append(vista.toByteArray());
    if (!copias.Proxima(copia) || copia != linhas.last())
      return {};
  }
  if (copias.Proxima(copia) || copias.LinhaLonga() != leitor.LinhaLonga())
    return {};
  return {linhas, leitor.LinhaLonga()};
}

TEST(LeitorLinhas, GivesEveryLineWithoutItsEndAndStopsAtALongOne)
{
  // A megabyte of lines of every length up to a record's and past it, the
  // longest there is among them, CR LF and LF ends taking turns: lines cross
  // the ends of the pieces the file is read in. Then an empty line, and the
  // last without an end.
  const QByteArray ate(LeitorLinhas::TamanhoMaximoLinha, 'x');
  QByteArray texto;
  QList<QByteArray> esperadas;
  for (int i = 0; texto.size() < (1 << 20); ++i) {
    const bool crlf = i % 2 == 1;
    const QByteArray linha = i % 7 == 0 ? ate.left(crlf ? ate.size() - 1 : ate.size())
                                        : QByteArray(i * 37 % 300, static_cast<char>('a' + i % 26));
    texto += linha + (crlf ? "\r\n" : "\n");
    esperadas << linha;
  }
  texto += "\nfim";
  esperadas << QByteArray() << QByteArray("fim");
  EXPECT_EQ(linhasDoArquivo(texto), std::make_pair(esperadas, false));

  struct Caso {
    const char *nome;
    QByteArray texto;
    QList<QByteArray> linhas;
    bool longa;
  };
  const Caso casos[] = {
      {"nothing", "", {}, false},
      {"one end only", "\n", {""}, false},
      {"the longest line with CR LF is long", "a\r\n" + ate + "\r\nb\r\n", {"a"}, true},
      {"one more than the longest with LF is long", "a\n" + ate + "x\nb\n", {"a"}, true},
      {"the longest at the end, without its end", "a\n" + ate, {"a", ate}, false},
      {"the longest at the end, with a CR only", "a\n" + ate + "\r", {"a", ate}, false},
      {"a CR inside a line stays", "a\rb\r\n", {"a\rb"}, false},
      {"no line end at all", QByteArray(1 << 20, 'z'), {}, true},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(linhasDoArquivo(c.texto), std::make_pair(c.linhas, c.longa)) << c.nome;
}

TEST_F(ImportacaoTeste, GuardOfTheIndicatorScreens)
{
  m_dialogos->clear();
  EXPECT_FALSE(VerificaCotacoes());
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Nenhuma cotação encontrada.")});
  executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR4', '010')"),
                QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('PETR4', '2024-11-01', 36)")});
  g_dat_cot_maxima = g_dat_cot_minima = FromQDate(QDate(2024, 11, 1));
  g_dat_cotacao = 0;
  // Out of date: OK sends the user to the download, Ignorar goes on.
  QString texto;
  m_dialogos->onModal([&texto](QDialog &d) {
    auto &caixa = static_cast<QMessageBox &>(d);
    texto = caixa.text();
    for (QAbstractButton *b : caixa.buttons())
      if (b->text() == QLatin1String("OK"))
        b->click();
    return int(QDialog::Accepted);
  });
  EXPECT_FALSE(VerificaCotacoes());
  EXPECT_EQ(texto, QStringLiteral("Efetue o download e a importação das cotações. Última importação: 01/11/2024."));
  EXPECT_EQ(g_dat_cotacao, g_dat_cot_maxima);
  m_dialogos->onModal([](QDialog &d) {
    for (QAbstractButton *b : static_cast<QMessageBox &>(d).buttons())
      if (b->text() == QLatin1String("Ignorar"))
        b->click();
    return int(QDialog::Rejected);
  });
  EXPECT_TRUE(VerificaCotacoes());
  g_dat_cot_maxima = FromQDate(QDate(2024, 11, 8));
  EXPECT_TRUE(VerificaCotacoes());
}

// ------------------------------------------------------ the download action

TEST_F(ImportacaoTeste, DownloadActionTakesTheArchiveFirstThenTheDialogOrThePage)
{
  RegistraCotacoes();
  frmMenuPrincipal = new TfrmMenuPrincipal();
  executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR4', '010')"),
                QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('PETR4', '2024-11-07', 36)")});
  g_dat_cot_maxima = g_dat_cot_minima = FromQDate(QDate(2024, 11, 7));
  executaCentral(QStringLiteral("update parametro_sistema set link_cotacoes = 'https://arquivos.bolsa.example/historico/'"));
  defineConfiguracao(Settings::PaginaHostCotacoesHistoricas, QStringLiteral("arquivos.bolsa.example"));

  // An extracted quote file waits: an import is under way.
  QFile espera(emDownloads(QStringLiteral("COTAHIST_D08112024.TXT")));
  ASSERT_TRUE(espera.open(QIODevice::WriteOnly));
  espera.close();
  frmMenuPrincipal->ExecutaAbrirDownload();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Importação em andamento.")});
  QFile::remove(espera.fileName());

  // Out of date and the archive holds Friday 08/11: it is imported, no page opens.
  const QString zip = geraDiario(QDate(2024, 11, 8), 6);
  GravaArquivoBanco(QFileInfo(zip).fileName(), zip, FromQDate(QDate(2024, 11, 8)));
  QFile::remove(zip);
  m_dialogos->clear();
  frmMenuPrincipal->ExecutaAbrirDownload();
  EXPECT_EQ(DateToStr(g_dat_cot_maxima), QStringLiteral("08/11/2024"));
  EXPECT_EQ(m_dialogos->modalsRun(), 0);
  EXPECT_TRUE(m_abertos.isEmpty());
  EXPECT_TRUE(frmMenuPrincipal->isEnabled());

  // Nothing more in the archive: the exchange's page gets the dialog...
  EXPECT_EQ(formDoDownload(), QStringLiteral("TfrmSeriesHistoricas"));
  EXPECT_TRUE(m_abertos.isEmpty());

  // ...and any other page is opened as it is.
  executaCentral(QStringLiteral("update parametro_sistema set link_cotacoes = 'https://outra.example/cotacoes'"));
  frmMenuPrincipal->ExecutaAbrirDownload();
  EXPECT_EQ(m_abertos, QStringList{QStringLiteral("https://outra.example/cotacoes")});

  LiberaTelas();
  delete frmMenuPrincipal;
  frmMenuPrincipal = nullptr;
}

// With the settings scripts/run writes and the central quote page of the
// seed, a user out of date whom the archive cannot serve gets the download
// dialog, not the bare page.
TEST_F(ImportacaoTeste, TheRunScriptsSettingsGiveTheDownloadDialog)
{
  const QString fontes = qEnvironmentVariable("VELBROOK_SOURCE_DIR");
  QTemporaryDir pasta;
  const QString ini = pasta.filePath(QStringLiteral("velbrook.ini"));
  QProcess bash;
  bash.start(QStringLiteral("bash"), {QStringLiteral("-c"),
                                      QStringLiteral("source \"$1/scripts/lib/common.sh\" && ensure_settings \"$2\" 52998224725"),
                                      QStringLiteral("bash"), fontes, ini});
  ASSERT_TRUE(bash.waitForFinished(60000));
  ASSERT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
  const QString host = QSettings(ini, QSettings::IniFormat).value(QStringLiteral("paginas/host_cotacoes_historicas")).toString();
  QFile seed(fontes + QStringLiteral("/db/central/seed.sql"));
  ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
  const QRegularExpressionMatch pagina =
      QRegularExpression(QStringLiteral("INSERT INTO parametro_sistema[^;]*VALUES \\('([^']*)'"))
          .match(QString::fromUtf8(seed.readAll()));
  ASSERT_TRUE(pagina.hasMatch());
  executaCentral(QStringLiteral("delete from importacao; update parametro_sistema set link_cotacoes = '%1'")
                     .arg(pagina.captured(1)));
  defineConfiguracao(Settings::PaginaHostCotacoesHistoricas, host);

  RegistraCotacoes();
  frmMenuPrincipal = new TfrmMenuPrincipal();
  executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR4', '010')"),
                QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('PETR4', '2024-11-07', 36)")});
  g_dat_cot_maxima = g_dat_cot_minima = FromQDate(QDate(2024, 11, 7));
  EXPECT_EQ(formDoDownload(), QStringLiteral("TfrmSeriesHistoricas")) << host.toStdString();
  EXPECT_TRUE(m_abertos.isEmpty()) << m_abertos.join(u' ').toStdString();

  LiberaTelas();
  delete frmMenuPrincipal;
  frmMenuPrincipal = nullptr;
}

// The same import by the administrator and by a user without maintenance
// rights: only the user pulls the links and their parameters; only the
// administrator is told the counts, gets the split detection and the
// split calendar's page.
TEST_F(ImportacaoTeste, UserWithoutMaintenanceRightsPullsLinksAndIsAskedNothing)
{
  Clock::fixa(QDateTime(QDate(2024, 11, 15), QTime(10, 0)));
  const QString paginaDesdobra = QStringLiteral("https://desdobramentos.example/agenda");
  defineConfiguracao(Settings::PaginaCalendarioDesdobramentos, paginaDesdobra);

  const struct {
    bool administrador;
    const char *link;  // the local link's address afterwards
    int parametros;    // local link parameters afterwards
    bool avisado;      // the counts' message
    bool desdobramento;
  } casos[] = {
      {true, "http://antigo.example/COD_ACAO", 0, true, true},
      {false, "http://novo.example/COD_ACAO", 1, false, false},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.administrador ? "administrador" : "usuário");
    recomecaBanco();
    executaCentral(QStringLiteral("delete from importacao; delete from param_link_acao;"
                                  " delete from link_acao where cpf_usuario = '%1';"
                                  " insert into link_acao (des_link_acao, cpf_usuario, idt_tipo, link_acao)"
                                  " values ('GRAFICO', '%1', 'G', 'http://novo.example/COD_ACAO')")
                       .arg(cpfAdministrador()));
    g_cpf_usuario = c.administrador ? cpfAdministrador() : QStringLiteral("11144477735");
    g_idf_usuario = 1;
    g_parame.cod_mercado = 0;
    g_dat_cot_maxima = g_dat_cot_minima = 0;
    m_abertos.clear();

    // The day's file; its first spot stock closed three times higher the day
    // before (a split).
    const QString zip = geraDiario(QDate(2024, 11, 14), 10);
    QString codigo, centavos;
    {
      ParametrosCotahist p{.primeiraData = QDate(2024, 11, 14), .acoes = 10};
      for (const QByteArray &l : GeradorCotahist(p).linhas())
        if (LeLinhaCotahist(l) && g_cothis.cod_tipo_merc == QLatin1String("010") && !g_cothis.cod_acao.isEmpty()) {
          codigo = g_cothis.cod_acao;
          centavos = QString::number(g_cothis.vlr_fechamento.toLongLong());
          break;
        }
    }
    ASSERT_FALSE(codigo.isEmpty());
    executaLocal({
        QStringLiteral("insert into ACAO values ('%1', 'ANTERIOR', 'ON', '010', null)").arg(codigo),
        QStringLiteral("insert into COTACAO values ('%1', '2024-11-13', 1, 1, 1, %2 * 3 / 100.00, 1, 1, 1)")
            .arg(codigo, centavos),
        QStringLiteral("insert into LINK_ACAO (IDF_LINK_ACAO, DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO,"
                       " LINK_ACAO, IDC_ATIVO) values (1, 'GRAFICO', 1, 0, 'G', 'http://antigo.example/COD_ACAO', 'S')"),
    });
    executaCentral(QStringLiteral("insert into param_link_acao values ('GRAFICO', 'G', '%1', 'P-%1')").arg(codigo));

    m_dialogos->clear();
    ASSERT_TRUE(importa({zip})) << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(contaLocal(QStringLiteral("COTACAO")), 11);

    EXPECT_EQ(consultaLocal(QStringLiteral("select LINK_ACAO from LINK_ACAO")), QLatin1String(c.link));
    EXPECT_EQ(contaLocal(QStringLiteral("PARAM_LINK_ACAO")), c.parametros);
    const QString textos = m_dialogos->texts().join(QLatin1Char('|'));
    EXPECT_EQ(textos.contains(QStringLiteral("nova(s) cotação(ões) importada(s)")), c.avisado) << textos.toStdString();
    EXPECT_EQ(textos.contains(QStringLiteral("Desdobramentos/Agrupamentos encontrados")), c.desdobramento)
        << textos.toStdString();
    if (!c.administrador) {
      EXPECT_EQ(textos, QString());
    }
    const QString arquivo = arquivoDesdobraAgrupa();
    EXPECT_EQ(arquivo, pastaDados() + QStringLiteral("DesdobraAgrupa.txt"));
    EXPECT_EQ(QFile::exists(arquivo), c.desdobramento);
    if (c.desdobramento) {
      EXPECT_TRUE(LeArquivo(arquivo).startsWith(
          QStringLiteral("- DESDOBRAMENTO da ação \"%1 - ").arg(codigo).toUtf8()))
          << LeArquivo(arquivo).toStdString();
      EXPECT_EQ(m_abertos, (QStringList{arquivo, paginaDesdobra}));
    } else {
      EXPECT_TRUE(m_abertos.isEmpty()) << m_abertos.join(QLatin1Char(' ')).toStdString();
    }
    QFile::remove(arquivo);
    QFile::remove(arquivo + QStringLiteral(".mostrado"));
  }
  defineConfiguracao(Settings::PaginaCalendarioDesdobramentos, QString());
}

}  // namespace
