#include "core/app/Inicializacao.h"
#include "core/app/MenuPrincipal.h"
#include "core/base/Global.h"
#include "core/data/PastaImportacao.h"
#include "core/session/EsqueciSenha.h"
#include "core/session/NovaSenha.h"
#include "core/session/SenhaUsuario.h"
#include "core/session/Usuario.h"
#include "core/widgets/Abertura.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/Processes.h"
#include "platform/Settings.h"
#include "platform/ShellOpen.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/inicio/InicioFixture.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

namespace {

using Inicializacao = InicioTest;

// The start-up goes on only on a machine whose short date is dd/MM/yyyy; any
// other format is refused with the message that says how to mend it. The
// programs run with the Brazilian time locale (as the tests do).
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
      EXPECT_TRUE(dialogos.texts().first().contains(QStringLiteral("\"dd/MM/aaaa\""))) << nome;
      EXPECT_EQ(dialogos.shown().first().kind, Dialogs::Kind::Error) << nome;
    }
  }
  EXPECT_TRUE(VerFormatoDataCurta()) << "the time locale the programs run with";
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

TEST_F(Inicializacao, MissingCentralDriverAndABusyDatabaseHaveTheirOwnTexts)
{
  restauraBancoLocal();
  TdtmTabelas::s_driverRemoto = QStringLiteral("QMYSQL_AUSENTE");
  m_dtm = std::make_unique<TdtmTabelas>();
  dtmTabelas = m_dtm.get();
  TdtmTabelas::s_driverRemoto = QStringLiteral("QMYSQL");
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

TEST_F(Inicializacao, KeepAliveReadsTheUserRowAndEndsWhenTheServerIsGone)
{
  conecta();
  g_des_servidor = QStringLiteral("127.0.0.1");
  frmMenuPrincipal = new TfrmMenuPrincipal();
  g_cpf_usuario = cpfAdministrador();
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
    g_cpf_usuario = QStringLiteral("12345678909");  // what a registration leaves behind
    g_idf_usuario = 1;
    g_idf_perfil = 1;
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(inicia(), -1);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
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
  QFile f(sobra);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, ' '));
  f.close();
  m_dialogos->onModal([](QDialog &) {
    g_cpf_usuario = QStringLiteral("12345678909");
    g_idf_usuario = 1;
    g_idf_perfil = 1;
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(inicia(), -1);
  EXPECT_FALSE(QFileInfo::exists(sobra));
  EXPECT_FALSE(QFileInfo::exists(ObtemPastaTemporariaImportacao()));
}

// A person at the keyboard: the registration, then a restart that signs in.
TEST_F(Inicializacao, RegistersThenSignsInAfterARestart)
{
  restauraBancoLocal();
  m_dialogos->onModal([](QDialog &d) {
    EXPECT_EQ(d.objectName(), QStringLiteral("frmUsuario"));
    auto *f = static_cast<TfrmUsuario *>(&d);
    d.show();
    f->medtCPFUsuario->setText(QStringLiteral("52998224725"));
    f->editNomUsuario->setText(QStringLiteral("Ana Souza"));
    f->editEMail->setText(QStringLiteral("ana@exemplo.com.br"));
    f->medtNroDDD->setText(QStringLiteral("11"));
    f->medtNroTelefone->setText(QStringLiteral("987654321"));
    f->editSenha->setText(QStringLiteral("Cotação2025"));
    SalvaImagemTela(&d, QStringLiteral("cadastro-usuario"));
    f->bbtnIncluiClick();
    d.hide();
    return d.result();
  });
  EXPECT_EQ(inicia(), -1) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  ASSERT_NE(frmMenuPrincipal, nullptr);
  EXPECT_TRUE(frmMenuPrincipal->isEnabled());
  EXPECT_EQ(frmMenuPrincipal->windowTitle(), QStringLiteral("Velbrook - Ana Souza - PRINCIPAL"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select concat_ws('|', nom_usuario, cod_senha > 0) from usuario "
                                           "where cpf_usuario = '52998224725'")),
            QStringLiteral("Ana Souza|1"));
  SalvaImagemTela(frmMenuPrincipal, QStringLiteral("menu-principal-usuario"));

  // The program ends and starts again: this time the user signs in.
  TearDownProgramState();
  m_dtm = std::make_unique<TdtmTabelas>();
  dtmTabelas = m_dtm.get();
  m_dialogos->clear();
  m_dialogos->onModal([](QDialog &d) {
    EXPECT_EQ(d.objectName(), QStringLiteral("frmSenhaUsuario"));
    auto *f = static_cast<TfrmSenhaUsuario *>(&d);
    d.show();
    EXPECT_EQ(f->cboxCPFUsuario->currentText().remove(QRegularExpression(QStringLiteral("\\D"))),
              QStringLiteral("52998224725"));
    f->editSenha->setText(QStringLiteral("Cotação2025"));
    SalvaImagemTela(&d, QStringLiteral("entrada-usuario"));
    f->btnOKClick();
    d.hide();
    return d.result();
  });
  EXPECT_EQ(inicia(), -1) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  ASSERT_NE(frmMenuPrincipal, nullptr);
  EXPECT_TRUE(frmMenuPrincipal->isEnabled());
  EXPECT_EQ(frmMenuPrincipal->windowTitle(), QStringLiteral("Velbrook - Ana Souza - PRINCIPAL"));
  EXPECT_EQ(g_cpf_usuario, QStringLiteral("52998224725"));
}

// The central seed holds the administrator's row without a password; a new
// installation registers that CPF (nothing else is written centrally but the
// password chosen), shows the administration items and signs in next time.
// A later installation registers it only with the password it has.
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
  auto cadastra = [cpf](QDialog &d, const QString &senha) {
    auto *f = static_cast<TfrmUsuario *>(&d);
    f->medtCPFUsuario->setText(cpf);
    f->editNomUsuario->setText(QStringLiteral("Administrador"));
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
  ASSERT_EQ(inicia(), -1) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  ASSERT_NE(frmMenuPrincipal, nullptr);
  EXPECT_TRUE(frmMenuPrincipal->isEnabled());
  EXPECT_EQ(g_cpf_usuario, cpf);
  EXPECT_EQ(usuariosLocais(), 1);
  for (QAction *a : {frmMenuPrincipal->miteZerarSenha, frmMenuPrincipal->miteRemover, frmMenuPrincipal->miteAlteraBanco,
                     frmMenuPrincipal->miteErrosSistema, frmMenuPrincipal->miteParSistema,
                     frmMenuPrincipal->miteFeriados, frmMenuPrincipal->miteSetores})
    EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
  // Only the password code was written: the contact data typed stayed local.
  EXPECT_EQ(consultaCentral(linhaCentral), QStringLiteral("Administrador|-|1"));
  SalvaImagemTela(frmMenuPrincipal, QStringLiteral("menu-principal-administrador"));

  // The next start signs the administrator in with the password chosen.
  TearDownProgramState();
  m_dtm = std::make_unique<TdtmTabelas>();
  dtmTabelas = m_dtm.get();
  m_dialogos->clear();
  m_dialogos->onModal([](QDialog &d) {
    EXPECT_EQ(d.objectName(), QStringLiteral("frmSenhaUsuario"));
    auto *f = static_cast<TfrmSenhaUsuario *>(&d);
    d.show();
    f->editSenha->setText(QStringLiteral("Pregão#2026"));
    f->btnOKClick();
    d.hide();
    return d.result();
  });
  ASSERT_EQ(inicia(), -1) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(g_cpf_usuario, cpf);
  EXPECT_TRUE(frmMenuPrincipal->miteAlteraBanco->isVisible());

  // Another new installation: the CPF registers with that password only, and
  // three wrong ones close the registration as they close the sign-in.
  novaInstalacao();
  m_dialogos->onModal([&](QDialog &d) {
    d.show();
    cadastra(d, QStringLiteral("outra"));
    EXPECT_TRUE(d.isVisible());  // the dialog stays open for another try
    cadastra(d, QStringLiteral("Pregão#2026"));
    d.hide();
    return d.result();
  });
  ASSERT_EQ(inicia(), -1) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Senha incorreta.")});
  EXPECT_EQ(g_cpf_usuario, cpf);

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
  EXPECT_EQ(consultaCentral(linhaCentral), QStringLiteral("Administrador|-|1"));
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
  conecta();
  g_des_servidor = QStringLiteral("127.0.0.1");
  frmMenuPrincipal = new TfrmMenuPrincipal();
  g_cpf_usuario = QStringLiteral("12345678909");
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
  conecta();
  g_des_servidor = QStringLiteral("127.0.0.1");
  frmMenuPrincipal = new TfrmMenuPrincipal();
  g_cpf_usuario = cpfAdministrador();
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

}  // namespace
