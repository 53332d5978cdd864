// A day committed locally whose upload to the central archive never ran (the
// program killed between the two) is uploaded at the next start, and another
// installation then imports it whole.

#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/Tabelas.h"
#include "platform/Settings.h"
#include "quotes/import/Importacao.h"
#include "quotes/screens/Registro.h"
#include "tests/support/cotahist/GeradorCotahist.h"
#include "tests/support/inicio/InicioFixture.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

namespace {

// The child's role: the folder of the installation it imports into and the
// archive it picks.
const char *const VariavelCasa = "VELBROOK_TESTE_ENVIO_CASA";
const char *const VariavelArquivo = "VELBROOK_TESTE_ENVIO_ARQUIVO";

const QDate DiaAnterior(2024, 11, 7);
const QDate Dia(2024, 11, 8);

class EnvioPendente : public InicioTest {
protected:
  // The day before the file's, so that the file is the next one expected
  // and the central archive has a day to serve after it.
  void poeDiaAnterior()
  {
    executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('ZZZZ3', '010')"),
                  QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) "
                                 "values ('ZZZZ3', '2024-11-07', 1)")});
  }
  void leLimites()
  {
    const QString mercado0 = ObtemSqlTipoMercado(0);
    g_dat_cot_maxima = ObtemDatCotMaxima(mercado0);
    g_dat_cot_minima = ObtemDatCotMinima(mercado0);
  }
  // The sign-in of the next start, with the registered user's password.
  void entraComSenha()
  {
    m_dialogos->onModal([](QDialog &d) {
      if (d.objectName() != QLatin1String("frmSenhaUsuario"))
        return int(QDialog::Rejected);
      auto *f = static_cast<TfrmSenhaUsuario *>(&d);
      d.show();
      f->editSenha->setText(QStringLiteral("Cotação2025"));
      f->btnOKClick();
      d.hide();
      return d.result();
    });
  }
  // A registered installation holding the day before the file's, whose
  // care of today has run: the purge at the next start would otherwise take
  // the quotes of 2024 before anything is uploaded.
  void preparaInstalacao()
  {
    executaCentral(QStringLiteral("delete from importacao; delete from log_erro_sistema"));
    registraEReinicia();
    if (HasFatalFailure())
      return;
    conecta();
    poeDiaAnterior();
    executaLocal({QStringLiteral("update PARAMETRO_SISTEMA set DAT_ULT_DELECAO = current_date")});
    m_dtm->FechaConexoes();
  }
  // The program ends; the next start signs in and runs through.
  void reiniciaEEntra()
  {
    TearDownProgramState();
    m_dtm = std::make_unique<TdtmTabelas>();
    dtmTabelas = m_dtm.get();
    m_dialogos->clear();
    entraComSenha();
    ASSERT_EQ(inicia(), -1) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  }
  QString cotacoesDoDia()
  {
    return consultaLocal(QStringLiteral(
        "select COD_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO, VLR_FECHAMENTO, QTD_NEGOCIOS, QTD_TITULOS, "
        "VLR_VOLUME from COTACAO where DAT_ACAO = '2024-11-08' order by COD_ACAO"));
  }
  QString acoes()
  {
    return consultaLocal(QStringLiteral(
        "select COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR from ACAO order by COD_ACAO"));
  }

  // In the child: the import of the archive into the parent's installation,
  // killed by the hook once its quotes are committed.
  void importaEMorre()
  {
    const QString casa = qEnvironmentVariable(VariavelCasa);
    const QString arquivo = qEnvironmentVariable(VariavelArquivo);
    // Nothing removes this run's own folder once it is killed.
    m_home.remove();
    qputenv("HOME", QFile::encodeName(casa));
    g_dir_usuario = casa;
    Settings::usePath(QDir(casa).filePath(QStringLiteral("velbrook.ini")));
    CarregaConstantesConfiguradas();
    conecta();
    g_cpf_usuario = QStringLiteral("52998224725");
    g_cpf_administrador = cpfAdministrador();
    g_lis_feriados.clear();
    leLimites();
    usaAntesDoEnvioCentral([] { ::kill(::getpid(), SIGKILL); });
    m_dialogos->choosesFiles({arquivo});
    ExecutaAbrirImporta(QStringLiteral("N"));
    FAIL() << "the import went on past its commit: "
           << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  }

  // A daily file imported by a program killed before its upload; the next
  // start uploads it; a second installation downloads and imports it. With
  // `semTexto` the text the import kept is gone before that start.
  void importaMorreEReinicia(bool semTexto)
  {
    if (!qEnvironmentVariableIsEmpty(VariavelCasa)) {
      importaEMorre();
      return;
    }
    preparaInstalacao();
    if (HasFatalFailure())
      return;

    ParametrosCotahist p{.primeiraData = Dia, .acoes = 40, .pctTermo = 20};
    const GeradorCotahist gerador(p);
    // Where the browser saved it: the import deletes it only after the
    // upload, so the kill leaves it there.
    ASSERT_TRUE(QDir().mkpath(ObtemPastaDownloads()));
    const QString zip = QDir(ObtemPastaDownloads()).filePath(GeradorCotahist::nomeDiario(Dia));
    ASSERT_TRUE(gerador.gravaZip(zip));

    const ::testing::TestInfo *teste = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QString::fromLatin1(VariavelCasa), m_home.path());
    ambiente.insert(QString::fromLatin1(VariavelArquivo), zip);
    QProcess filho;
    filho.setProcessEnvironment(ambiente);
    filho.setProcessChannelMode(QProcess::MergedChannels);
    filho.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromLatin1(teste->test_suite_name()), QString::fromLatin1(teste->name()))});
    ASSERT_TRUE(filho.waitForFinished(120000));
    const std::string saida = filho.readAll().toStdString();
    ASSERT_EQ(filho.exitStatus(), QProcess::CrashExit) << "the import was not killed:\n" << saida;

    // Killed after the commit: the quotes are here, the day is marked and
    // the central archive lacks it.
    conecta();
    const QString nome = GeradorCotahist::nomeDiario(Dia);
    EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from COTACAO where DAT_ACAO = '2024-11-08'")),
              QString::number(gerador.cotacoes().size()))
        << saida;
    EXPECT_EQ(consultaLocal(QStringLiteral("select NOM_ARQUIVO, DAT_ARQUIVO from IMPORTACAO_PENDENTE")),
              nome + QStringLiteral("|08/11/2024"));
    EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from importacao")), QStringLiteral("0"));
    EXPECT_TRUE(QFileInfo::exists(zip));
    const QString guardado = ObtemPastaEnvio() + QStringLiteral("COTAHIST_D08112024.TXT");
    ASSERT_TRUE(QFileInfo::exists(guardado));
    if (semTexto)
      QFile::remove(guardado);
    const QString cotacoes = cotacoesDoDia();
    const QString estoque = acoes();
    m_dtm->FechaConexoes();

    // The next start signs in and uploads the day.
    RegistraCotacoes();
    m_dtm = std::make_unique<TdtmTabelas>();
    dtmTabelas = m_dtm.get();
    entraComSenha();
    ASSERT_EQ(inicia(), -1) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(consultaCentral(QStringLiteral("select concat_ws('|', nom_arquivo, dat_arquivo) from importacao")),
              nome + QStringLiteral("|2024-11-08"));
    EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from IMPORTACAO_PENDENTE")), QStringLiteral("0"));
    EXPECT_FALSE(QFileInfo::exists(guardado));
    // The archive of the day uploaded goes from Downloads, as the import
    // would have removed it.
    EXPECT_FALSE(QFileInfo::exists(zip));
    EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")), QStringLiteral("0"))
        << consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")).toStdString();
    TearDownProgramState();

    // A second installation on the same central database: it has the day
    // before, downloads the day and imports every quote of it.
    m_dtm = std::make_unique<TdtmTabelas>();
    dtmTabelas = m_dtm.get();
    m_dialogos->clear();
    m_dialogos->onModal([](QDialog &) { return int(QDialog::Rejected); });
    QFile::remove(pastaDados() + QStringLiteral("ACOES.FDB"));
    restauraBancoLocal();
    conecta();
    poeDiaAnterior();
    g_cpf_usuario = cpfAdministrador();
    g_lis_feriados.clear();
    leLimites();
    ASSERT_TRUE(DownloadCotacoes());
    ASSERT_TRUE(ExecutaAbrirImporta(QStringLiteral("I"))) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(cotacoesDoDia(), cotacoes);
    EXPECT_EQ(acoes(), estoque);
    EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from IMPORTACAO_PENDENTE")), QStringLiteral("0"));
  }
};

// The local database rebuilt at the start from an ACOES.fbk made before the
// last session's import (the backup runs at the program's end, which that
// session never reached): the sign-in brings the day back from the central
// archive, as a second installation gets it.
TEST_F(EnvioPendente, ARestoreFromAnOlderBackupGetsTheMissingDaysFromTheCentralArchive)
{
  preparaInstalacao();
  if (HasFatalFailure())
    return;
  QString erro;
  ASSERT_TRUE(CopiaBancoLocal(QStringLiteral("SYSDBA"), nullptr, &erro)) << erro.toStdString();

  // The session then imports the day, which goes to the central archive.
  conecta();
  g_cpf_usuario = QStringLiteral("52998224725");
  g_cpf_administrador = cpfAdministrador();
  g_lis_feriados.clear();
  leLimites();
  ParametrosCotahist p{.primeiraData = Dia, .acoes = 40};
  const GeradorCotahist gerador(p);
  ASSERT_TRUE(QDir().mkpath(ObtemPastaDownloads()));
  const QString zip = QDir(ObtemPastaDownloads()).filePath(GeradorCotahist::nomeDiario(Dia));
  ASSERT_TRUE(gerador.gravaZip(zip));
  RegistraCotacoes();
  m_dialogos->choosesFiles({zip});
  ASSERT_TRUE(ExecutaAbrirImporta(QStringLiteral("N"))) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  const QString cotacoes = cotacoesDoDia();
  const QString estoque = acoes();
  ASSERT_EQ(consultaLocal(QStringLiteral("select count(*) from COTACAO where DAT_ACAO = '2024-11-08'")),
            QString::number(gerador.cotacoes().size()));
  ASSERT_EQ(consultaCentral(QStringLiteral("select nom_arquivo from importacao")), GeradorCotahist::nomeDiario(Dia));
  TearDownProgramState();

  // ACOES.FDB is lost; the next start rebuilds it from that backup and the
  // user signs in.
  ASSERT_TRUE(QFile::remove(pastaDados() + QStringLiteral("ACOES.FDB")));
  m_dtm = std::make_unique<TdtmTabelas>();
  dtmTabelas = m_dtm.get();
  m_dialogos->clear();
  entraComSenha();
  ASSERT_EQ(inicia(), -1) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(DateToStr(g_dat_cot_maxima), QStringLiteral("08/11/2024"));
  EXPECT_EQ(cotacoesDoDia(), cotacoes);
  EXPECT_EQ(acoes(), estoque);
  EXPECT_FALSE(QFileInfo::exists(zip));
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")), QStringLiteral("0"))
      << consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")).toStdString();
}

// Daily files chosen together: every day of the batch reaches the central
// archive, and an installation lacking them gets them all at its sign-in.
// Picked again once the archive lost them, each day goes again, each under
// the rule of a recent day: none earlier than five business days before the
// newest local quote as the import began.
TEST_F(EnvioPendente, EveryDayOfABatchReachesTheCentralArchive)
{
  preparaInstalacao();
  if (HasFatalFailure())
    return;
  conecta();
  // An older day of its own, for the rule at the end.
  executaLocal({QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) "
                               "values ('ZZZZ3', '2024-11-05', 1)")});
  g_cpf_usuario = QStringLiteral("52998224725");
  g_cpf_administrador = cpfAdministrador();
  g_lis_feriados.clear();
  leLimites();
  RegistraCotacoes();
  const QList<QDate> lote{QDate(2024, 11, 8), QDate(2024, 11, 11), QDate(2024, 11, 12), QDate(2024, 11, 13)};
  ASSERT_TRUE(QDir().mkpath(ObtemPastaDownloads()));
  const auto poeEmDownloads = [](const QList<QDate> &dias) {
    QStringList zips;
    for (QDate dia : dias) {
      ParametrosCotahist p{.primeiraData = dia, .acoes = 15, .semente = quint64(dia.day())};
      zips << QDir(ObtemPastaDownloads()).filePath(GeradorCotahist::nomeDiario(dia));
      EXPECT_TRUE(GeradorCotahist(p).gravaZip(zips.last()));
    }
    return zips;
  };
  const auto arquivados = [this] {
    return consultaCentral(QStringLiteral(
        "select group_concat(concat_ws('|', nom_arquivo, dat_arquivo) order by dat_arquivo) from importacao"));
  };
  const QString todoOLote = QStringLiteral(
      "COTAHIST_D08112024.ZIP|2024-11-08,COTAHIST_D11112024.ZIP|2024-11-11,"
      "COTAHIST_D12112024.ZIP|2024-11-12,COTAHIST_D13112024.ZIP|2024-11-13");
  const QString doLote = QStringLiteral(
      "select COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME from COTACAO "
      "where DAT_ACAO > '2024-11-07' order by DAT_ACAO, COD_ACAO");
  const auto semCotahistEmDownloads = [] {
    return QDir(ObtemPastaDownloads()).entryList({QStringLiteral("COTAHIST*")}, QDir::Files).isEmpty();
  };

  m_dialogos->choosesFiles(poeEmDownloads(lote));
  ASSERT_TRUE(ExecutaAbrirImporta(QStringLiteral("N"))) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(arquivados(), todoOLote);
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from IMPORTACAO_PENDENTE")), QStringLiteral("0"));
  EXPECT_TRUE(QDir(ObtemPastaEnvio()).isEmpty());
  EXPECT_TRUE(semCotahistEmDownloads());
  const QString cotacoes = consultaLocal(doLote);
  ASSERT_EQ(consultaLocal(QStringLiteral("select count(*) from COTACAO where DAT_ACAO > '2024-11-07'")),
            QStringLiteral("60"));
  TearDownProgramState();

  // An installation that lacks the four days signs in: the pull brings
  // every one of them, and leaves nothing in Downloads.
  conecta();
  executaLocal({QStringLiteral("delete from COTACAO where DAT_ACAO > '2024-11-07'")});
  reiniciaEEntra();
  if (HasFatalFailure())
    return;
  EXPECT_EQ(DateToStr(g_dat_cot_maxima), QStringLiteral("13/11/2024"));
  EXPECT_EQ(consultaLocal(doLote), cotacoes);
  EXPECT_FALSE(m_dialogos->texts().contains(QStringLiteral("Não foi possível importar as cotações.")))
      << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(semCotahistEmDownloads());

  // The archive lost them; the lot picked again, with an older day of the
  // installation's: every day of the lot goes again, the older one does not
  // (13/11 less five business days is 06/11).
  executaCentral(QStringLiteral("delete from importacao"));
  m_dialogos->clear();
  m_dialogos->choosesFiles(poeEmDownloads(QList<QDate>{QDate(2024, 11, 5)} + lote));
  ASSERT_TRUE(ExecutaAbrirImporta(QStringLiteral("N"))) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(arquivados(), todoOLote);
  EXPECT_TRUE(semCotahistEmDownloads());
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")), QStringLiteral("0"))
      << consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")).toStdString();
}

// The central archive lacks a day in the middle of those another
// installation published: the sign-in pull imports the days before it, names
// the missing day, and fetches nothing after it. Once the user imports that
// day from the exchange it goes to the archive, and the next pull brings the
// rest.
TEST_F(EnvioPendente, ThePullStopsAtAGapAndNamesTheMissingDay)
{
  preparaInstalacao();
  if (HasFatalFailure())
    return;
  // Published elsewhere: Friday 8, Monday 11, then Wednesday 13 and
  // Thursday 14; Tuesday 12 never was.
  conecta();
  g_cpf_usuario = QStringLiteral("52998224725");
  g_cpf_administrador = cpfAdministrador();
  QTemporaryDir outra;
  ASSERT_TRUE(outra.isValid());
  const auto gera = [&outra](QDate dia) {
    ParametrosCotahist p{.primeiraData = dia, .acoes = 10, .semente = quint64(dia.day())};
    const QString zip = outra.filePath(GeradorCotahist::nomeDiario(dia));
    EXPECT_TRUE(GeradorCotahist(p).gravaZip(zip));
    return zip;
  };
  for (QDate dia : {QDate(2024, 11, 8), QDate(2024, 11, 11), QDate(2024, 11, 13), QDate(2024, 11, 14)})
    ASSERT_TRUE(GravaArquivoBanco(GeradorCotahist::nomeDiario(dia), gera(dia), FromQDate(dia)));
  m_dtm->FechaConexoes();
  const auto diasLocais = [this] {
    return consultaLocal(QStringLiteral("select distinct DAT_ACAO from COTACAO order by DAT_ACAO"));
  };
  const auto cotahistEmDownloads = [] {
    return QDir(ObtemPastaDownloads()).entryList({QStringLiteral("COTAHIST*")}, QDir::Files);
  };
  const QString aviso = QStringLiteral(
      "O arquivo de cotações do dia 12/11/2024 não está disponível no servidor; as cotações foram importadas até "
      "o dia 11/11/2024. Efetue o download e a importação das cotações a partir do dia 12/11/2024.");

  RegistraCotacoes();
  reiniciaEEntra();
  if (HasFatalFailure())
    return;
  const QStringList textos = m_dialogos->texts();
  EXPECT_EQ(DateToStr(g_dat_cot_maxima), QStringLiteral("11/11/2024"));
  EXPECT_EQ(diasLocais(), QStringLiteral("07/11/2024;08/11/2024;11/11/2024"));
  EXPECT_TRUE(textos.contains(aviso)) << textos.join(QLatin1Char('|')).toStdString();
  for (const QString &t : textos) {
    EXPECT_FALSE(t.startsWith(QStringLiteral("Importação fora de sequência"))) << t.toStdString();
    EXPECT_NE(t, QStringLiteral("Não foi possível importar as cotações."));
  }
  EXPECT_EQ(cotahistEmDownloads(), QStringList());
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")), QStringLiteral("0"))
      << consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")).toStdString();

  // The user imports the missing day, downloaded from the exchange: the
  // archive has it now, and the next sign-in brings the two days after it.
  const QString terca = QDir(ObtemPastaDownloads()).filePath(GeradorCotahist::nomeDiario(QDate(2024, 11, 12)));
  ParametrosCotahist p{.primeiraData = QDate(2024, 11, 12), .acoes = 10, .semente = 12};
  ASSERT_TRUE(GeradorCotahist(p).gravaZip(terca));
  m_dialogos->clear();
  m_dialogos->choosesFiles({terca});
  ASSERT_TRUE(ExecutaAbrirImporta(QStringLiteral("N"))) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from importacao where nom_arquivo = 'COTAHIST_D12112024.ZIP'")),
            QStringLiteral("1"));
  reiniciaEEntra();
  if (HasFatalFailure())
    return;
  EXPECT_EQ(DateToStr(g_dat_cot_maxima), QStringLiteral("14/11/2024"));
  EXPECT_EQ(diasLocais(), QStringLiteral("07/11/2024;08/11/2024;11/11/2024;12/11/2024;13/11/2024;14/11/2024"));
  EXPECT_FALSE(m_dialogos->texts().join(QLatin1Char('|')).contains(QStringLiteral("não está disponível")))
      << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(cotahistEmDownloads(), QStringList());
}

TEST_F(EnvioPendente, ADayNotUploadedBeforeAKillIsUploadedAtTheNextStart) { importaMorreEReinicia(false); }

// The text the import kept is gone: the day's archive is written from the
// local quotes, and another installation's import still gets every quote.
TEST_F(EnvioPendente, ADayWhoseKeptTextIsGoneIsRebuiltFromTheLocalQuotes) { importaMorreEReinicia(true); }

}  // namespace
