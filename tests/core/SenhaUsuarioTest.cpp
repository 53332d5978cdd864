#include "core/session/SenhaUsuario.h"
#include "platform/Processes.h"
#include <QTemporaryDir>

#include "core/app/Inicializacao.h"
#include "core/app/MenuPrincipal.h"
#include "core/base/Global.h"
#include "core/session/EsqueciSenha.h"
#include "core/session/NovaSenha.h"
#include "core/session/Usuario.h"
#include "core/widgets/Abertura.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/ShellOpen.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"
#include "tests/support/FalhasRegistro.h"
#include "tests/support/inicio/InicioFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

namespace {

QString vezes(QChar c, int n) { return QString(n, c); }

// --------------------------------------------------------------- password code

// The character table gives every Latin-1 character its Latin-1 value and
// every other character 1, so each character of a password counts (unlike a
// table where the blank and letters outside it weigh nothing).
TEST(SenhaUsuarioCodigo, WeightedSumOfTheCharacterCodes)
{
  struct Caso { const char *nome; QString texto; int32_t soma; Word codigo; };
  const Caso casos[] = {
      {"vazia", QString(), 0, 0},
      {"um caractere pesa 2", QStringLiteral("a"), 97 * 2, 194},
      {"o segundo pesa 3", QStringLiteral("ab"), 97 * 2 + 98 * 3, 488},
      {"a ordem conta", QStringLiteral("ba"), 98 * 2 + 97 * 3, 487},
      {"letras e dígito", QStringLiteral("Senha1"), 83 * 2 + 101 * 3 + 110 * 4 + 104 * 5 + 97 * 6 + 49 * 7, 2354},
      {"o branco conta", QStringLiteral("a b"), 97 * 2 + 32 * 3 + 98 * 4, 682},
      {"letra acentuada fora da lista antiga", QStringLiteral("Ö"), 0xD6 * 2, 428},
      {"cedilha", QStringLiteral("ç"), 0xE7 * 2, 462},
      {"fora do Latin-1 vale 1", QStringLiteral("€"), 2, 2},
      {"o caractere nulo vale 1", QString(QChar(u'\0')), 2, 2},
      {"256 caracteres: nenhum é tomado", vezes(u'a', 256), 0, 0},
      {"257 caracteres: só o primeiro", vezes(u'a', 257), 194, 194},
      {"soma acima de 16 bits", vezes(QChar(0xFF), 40), 255 * 860, static_cast<Word>(255 * 860 - 3 * 65536)},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(CalculaCodigoSenha(c.texto), c.soma);
    EXPECT_EQ(ObtemCodigoSenha(c.texto), c.codigo);
    EXPECT_EQ(VerSenhaAceitavel(c.texto), c.codigo != 0);
  }
  // What is stored is the code of the trimmed text.
  EXPECT_EQ(ObtemCodigoSenha(QStringLiteral("  ab \t")), 488);
  EXPECT_EQ(CalculaCodigoSenha(QStringLiteral(" ab")), 32 * 2 + 97 * 3 + 98 * 4);
  EXPECT_FALSE(VerSenhaAceitavel(QStringLiteral("    ")));
}

// ---------------------------------------------------------------- the dialog

const QString cpfMaria = QStringLiteral("12345678909");
const QString cpfJoao = QStringLiteral("98765432100");
const QString cpfSemCentral = QStringLiteral("11122233396");
const QString senhaMaria = QStringLiteral("Senha1");
const QString senhaJoao = QStringLiteral("joão 42");

class SenhaUsuario : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    g_parsen = t_parsen{};
    // Maria (1) has two profiles, the second her last; João (2) one; the
    // third local user no longer exists centrally.
    local({QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '%1')").arg(cpfMaria),
           QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (2, '%1')").arg(cpfJoao),
           QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (3, '%1')").arg(cpfSemCentral),
           QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'PADRÃO')"),
           QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (2, 1, 'AGRESSIVO')"),
           QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (3, 2, 'PADRÃO')"),
           QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, IDC_LEMBRAR_SENHA) values (1, 1, 'N')"),
           QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, IDC_LEMBRAR_SENHA) values (1, 2, 'N')"),
           QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, IDC_LEMBRAR_SENHA) values (2, 3, 'N')"),
           QStringLiteral("insert into PARAMETRO_SISTEMA (IDF_ULT_USUARIO, IDF_ULT_PERFIL, DAT_ULT_DELECAO) "
                          "values (1, 2, '%1')")
               .arg(Clock::hoje().toString(Qt::ISODate))});
    // The central database lives as long as the suite.
    executaCentral(QStringLiteral("delete from log_erro_sistema; delete from usuario where cpf_usuario in ('%1', '%2')")
                       .arg(cpfMaria, cpfJoao));
    executaCentral(QStringLiteral("insert into usuario (cpf_usuario, nom_usuario, des_e_mail, nro_ddd, "
                                  "nro_telefone, cod_senha) values "
                                  "('%1', 'Maria Souza', 'maria@exemplo.com.br', '11', ' 1234-5678', %2),"
                                  "('%3', 'João Lima', 'joao@exemplo.com.br', '21', '91234-5678', %4)")
                       .arg(cpfMaria)
                       .arg(ObtemCodigoSenha(senhaMaria))
                       .arg(cpfJoao)
                       .arg(ObtemCodigoSenha(senhaJoao)));
    frmEsqueciSenha = new TfrmEsqueciSenha();
    frmNovaSenha = new TfrmNovaSenha();
  }
  void TearDown() override
  {
    LiberaJanelasPrograma();
    DataModuleTest::TearDown();
  }

  void local(const QStringList &comandos) { executaLocal(comandos); }
  QString lembrar()
  {
    TQuery &q = m_dtm->ibqeryAuxiliar2();
    q.SqlClear();
    q.SqlAdd(QStringLiteral("select IDF_USUARIO, IDF_PERFIL, IDC_LEMBRAR_SENHA from PARAMETRO_USUARIO "
                            "order by IDF_USUARIO, IDF_PERFIL"));
    q.Open();
    QStringList linhas;
    for (; !q.Eof(); q.Next())
      linhas << q.Fields(0).AsString() + q.Fields(1).AsString() + q.Fields(2).AsString();
    q.Close();
    m_dtm->ibtransAcoes().Commit();
    return linhas.join(u' ');
  }
  QString logs()
  {
    return consultaCentral(QStringLiteral("select concat(des_erro, '|', cpf_usuario) from log_erro_sistema"));
  }

  // The dialog as the start-up shows it.
  void mostra()
  {
    m_form.show();
    ASSERT_TRUE(m_form.isVisible());
  }
  void digita(const QString &senha) { m_form.editSenha->setText(senha); }
  void ok() { QTest::mouseClick(m_form.btnOK, Qt::LeftButton); }
  bool aberto() const { return m_form.isVisible(); }
  // The error box as a real one is: a window of its own, active while up
  // (kept in `caixa` until the test lets it go).
  void caixaComJanelaPropria(std::unique_ptr<QWidget> &caixa)
  {
    m_dialogos->whileShown([&caixa](const ScriptedDialogs::Shown &) {
      caixa = std::make_unique<QWidget>();
      caixa->show();
      caixa->activateWindow();
      (void)QTest::qWaitForWindowActive(caixa.get());
    });
  }

  TfrmSenhaUsuario m_form;
};

TEST_F(SenhaUsuario, ShowingPresentsTheLastUserAndProfile)
{
  mostra();
  EXPECT_EQ(m_form.windowTitle(), QStringLiteral("Usuário"));
  QStringList cpfs;
  for (int i = 0; i < m_form.cboxCPFUsuario->count(); ++i)
    cpfs << m_form.cboxCPFUsuario->itemText(i);
  EXPECT_EQ(cpfs, (QStringList{QStringLiteral("123.456.789-09"), QStringLiteral("987.654.321-00"),
                               QStringLiteral("111.222.333-96")}));
  EXPECT_EQ(g_lis_idf_usuarios, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
  EXPECT_EQ(m_form.cboxCPFUsuario->currentIndex(), 0);
  EXPECT_EQ(m_form.editNomUsuario->text(), QStringLiteral("Maria Souza"));
  // Profiles by name; the last one selected.
  EXPECT_EQ(m_form.cboxDesPerfil->itemText(0), QStringLiteral("AGRESSIVO"));
  EXPECT_EQ(m_form.cboxDesPerfil->itemText(1), QStringLiteral("PADRÃO"));
  EXPECT_EQ(m_form.cboxDesPerfil->currentIndex(), 0);
  EXPECT_EQ(g_idf_usuario, 1);
  EXPECT_EQ(g_idf_perfil, 2);
  EXPECT_EQ(g_cpf_usuario, cpfMaria);
  EXPECT_FALSE(m_form.cboxSenha->isChecked());
  EXPECT_TRUE(m_form.editSenha->text().isEmpty());
  EXPECT_EQ(m_form.focusWidget(), m_form.editSenha);
  EXPECT_EQ(m_form.editSenha->echoMode(), QLineEdit::Password);
  // Opening in the password field is entering it.
  EXPECT_TRUE(m_form.cboxMostrarSenha->isVisible());
  EXPECT_TRUE(m_form.lblEsqueciSenha->isVisible());
  // Captions and the controls that are not tab stops.
  EXPECT_EQ(m_form.cboxSenha->text(), QStringLiteral("Lembrar senha"));
  EXPECT_EQ(m_form.cboxMostrarSenha->text(), QStringLiteral("Mostrar senha"));
  EXPECT_EQ(m_form.lblEsqueciSenha->text(), QStringLiteral("Esqueci minha senha"));
  EXPECT_TRUE(m_form.lblEsqueciSenha->font().underline());
  EXPECT_EQ(m_form.btnNovo->text(), QStringLiteral("Novo"));
  EXPECT_EQ(m_form.btnNovo->toolTip(), QStringLiteral("Inclui um novo usuário"));
  EXPECT_EQ(m_form.btnOK->text(), QStringLiteral("&OK"));
  EXPECT_EQ(m_form.btnCancelar->text(), QStringLiteral("&Cancelar"));
  EXPECT_TRUE(m_form.editNomUsuario->isReadOnly());
  for (QWidget *w : {static_cast<QWidget *>(m_form.editNomUsuario), static_cast<QWidget *>(m_form.cboxSenha),
                     static_cast<QWidget *>(m_form.cboxMostrarSenha), static_cast<QWidget *>(m_form.btnNovo)})
    EXPECT_FALSE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();

  // "Mostrar senha" shows the password in clear, and closing the dialog
  // puts the stars back.
  digita(QStringLiteral("segredo"));
  SalvaImagemTela(&m_form, QStringLiteral("senha-usuario"));
  m_form.cboxMostrarSenha->click();
  EXPECT_EQ(m_form.editSenha->echoMode(), QLineEdit::Normal);
  m_form.btnCancelar->click();
  EXPECT_EQ(m_form.result(), QDialog::Rejected);
  EXPECT_EQ(m_form.editSenha->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(m_form.cboxMostrarSenha->isChecked());
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
}

TEST_F(SenhaUsuario, ShowingWithoutALastUserLeavesEverythingEmpty)
{
  local({QStringLiteral("update PARAMETRO_SISTEMA set IDF_ULT_USUARIO = 0, IDF_ULT_PERFIL = 0")});
  g_idf_usuario = 7;
  g_cpf_usuario = cpfJoao;
  mostra();
  EXPECT_EQ(m_form.cboxCPFUsuario->currentText(), QString());
  EXPECT_TRUE(m_form.editNomUsuario->text().isEmpty());
  EXPECT_EQ(g_idf_usuario, 0);
  EXPECT_EQ(g_idf_perfil, 0);
  EXPECT_TRUE(g_cpf_usuario.isEmpty());
  EXPECT_EQ(m_form.focusWidget(), m_form.cboxCPFUsuario);
}

TEST_F(SenhaUsuario, RightPasswordSignsInWithTheChosenUserAndProfile)
{
  mostra();
  // The profile the combo selected by program is the one signed into.
  m_form.cboxSenha->click();
  EXPECT_EQ(g_parsen.idc_lembrar_senha, QStringLiteral("S"));
  digita(QStringLiteral("  ") + senhaMaria + QStringLiteral(" "));
  ok();
  EXPECT_FALSE(aberto());
  EXPECT_EQ(m_form.result(), QDialog::Accepted);
  EXPECT_EQ(g_idf_usuario, 1);
  EXPECT_EQ(g_cpf_usuario, cpfMaria);
  EXPECT_EQ(g_idf_perfil, 2);
  EXPECT_EQ(lembrar(), QStringLiteral("11N 12S 23N"));  // only the signed-in row
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
}

TEST_F(SenhaUsuario, PickingAnotherUserRebuildsTheProfilesAndChecksHisPassword)
{
  mostra();
  digita(QStringLiteral("qualquer"));
  m_form.cboxCPFUsuario->setCurrentIndex(1);
  m_form.cboxCPFUsuarioChange();
  EXPECT_EQ(m_form.editNomUsuario->text(), QStringLiteral("João Lima"));
  EXPECT_TRUE(m_form.editSenha->text().isEmpty());
  EXPECT_EQ(g_idf_usuario, 2);
  EXPECT_EQ(g_cpf_usuario, cpfJoao);
  ASSERT_EQ(m_form.cboxDesPerfil->count(), 1);
  EXPECT_EQ(g_lis_idf_perfis, QStringList{QStringLiteral("3")});

  digita(senhaMaria);  // another user's password
  ok();
  EXPECT_TRUE(aberto());
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Senha incorreta.")});
  digita(senhaJoao);
  ok();
  EXPECT_EQ(m_form.result(), QDialog::Accepted);
  EXPECT_EQ(g_idf_usuario, 2);
  EXPECT_EQ(g_idf_perfil, 3);
  EXPECT_EQ(g_cpf_usuario, cpfJoao);

  // A user unknown centrally keeps the previous choice.
  m_dialogos->clear();
  mostra();
  m_form.cboxCPFUsuario->setCurrentIndex(2);
  m_form.cboxCPFUsuarioChange();
  EXPECT_TRUE(m_form.editNomUsuario->text().isEmpty());
  EXPECT_EQ(g_idf_usuario, 1);
  EXPECT_EQ(g_cpf_usuario, cpfMaria);
}

TEST_F(SenhaUsuario, EmptyPasswordIsRefusedAndCounts)
{
  mostra();
  for (const QString &senha : {QString(), QStringLiteral("   ")}) {
    digita(senha);
    ok();
  }
  EXPECT_TRUE(aberto());
  EXPECT_EQ(m_dialogos->texts(), (QStringList{QStringLiteral("Campo \"Senha\" não pode ficar vazio."),
                                              QStringLiteral("Campo \"Senha\" não pode ficar vazio.")}));
  EXPECT_EQ(m_form.focusWidget(), m_form.editSenha);
  EXPECT_EQ(g_qtd_erros_senha, 2);
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")), QStringLiteral("0"));
}

// A reset password (0 or no value) is never matched by a typed one, not even
// by a text whose code is 0.
TEST_F(SenhaUsuario, AResetPasswordCannotBeMatched)
{
  for (const char *codigo : {"0", "null"}) {
    SCOPED_TRACE(codigo);
    executaCentral(QStringLiteral("update usuario set cod_senha = %1 where cpf_usuario = '%2'").arg(
        QLatin1String(codigo), cpfMaria));
    m_dialogos->clear();
    mostra();
    digita(vezes(u'a', 256));
    ok();
    EXPECT_TRUE(aberto());
    EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Senha incorreta.")});
    m_form.reject();
  }
}

// Users and passwords fail on separate counters; the third failure of either
// closes the dialog with Cancel.
TEST_F(SenhaUsuario, ThirdFailureOfEitherKindCancels)
{
  struct Caso { const char *passos; int fechaNoPasso; };  // 0: stays open
  const Caso casos[] = {
      {"SSS", 3},
      {"UUU", 3},
      {"UUSS", 0},
      {"UUSSU", 5},
      {"SSUUS", 5},
      {"SUSU", 0},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.passos);
    m_dialogos->clear();
    mostra();
    QStringList esperadas;
    int fechou = 0;
    for (int i = 0; c.passos[i]; ++i) {
      ASSERT_TRUE(aberto());
      if (c.passos[i] == 'S') {
        digita(QStringLiteral("errada"));
        esperadas << QStringLiteral("Senha incorreta.");
      } else if (i % 2 == 0) {  // an empty user, then a user unknown centrally
        m_form.cboxCPFUsuario->setCurrentIndex(-1);
        esperadas << QStringLiteral("Campo \"Usuário\" não pode ficar vazio.");
      } else {
        m_form.cboxCPFUsuario->setCurrentIndex(2);
        esperadas << QStringLiteral("Usuário não é válido.");
      }
      ok();
      if (!aberto() && !fechou)
        fechou = i + 1;
      m_form.cboxCPFUsuario->setCurrentIndex(0);
    }
    EXPECT_EQ(fechou, c.fechaNoPasso);
    EXPECT_EQ(m_dialogos->texts(), esperadas);
    if (fechou) {
      EXPECT_EQ(m_form.result(), QDialog::Rejected);
    }
    m_form.reject();
  }
  EXPECT_EQ(lembrar(), QStringLiteral("11N 12N 23N"));
}

TEST_F(SenhaUsuario, RememberedSignInNeedsNoCentralQueryUntilSomethingChanges)
{
  local({QStringLiteral("update PARAMETRO_USUARIO set IDC_LEMBRAR_SENHA = 'S' where IDF_PERFIL = 2")});
  // Without the column a central check would fail: the remembered sign-in
  // must not make one.
  const QString usuario = qEnvironmentVariable("VELBROOK_TEST_MYSQL_APP_USER");
  const auto restringe = [&](bool sim) {
    executaCentral(sim ? QStringLiteral("revoke select on `%1`.usuario from '%2'@'%';"
                                        "grant select (cpf_usuario, nom_usuario) on `%1`.usuario to '%2'@'%'")
                             .arg(databaseName(), usuario)
                       : QStringLiteral("revoke select (cpf_usuario, nom_usuario) on `%1`.usuario from '%2'@'%';"
                                        "grant select on `%1`.usuario to '%2'@'%'")
                             .arg(databaseName(), usuario));
  };
  restringe(true);
  mostra();
  EXPECT_TRUE(m_form.cboxSenha->isChecked());
  EXPECT_EQ(m_form.editSenha->text(), g_des_senha_mascara);
  EXPECT_EQ(m_form.focusWidget(), m_form.btnOK);
  SalvaImagemTela(&m_form, QStringLiteral("senha-usuario-lembrada"));
  ok();
  restringe(false);
  EXPECT_EQ(m_form.result(), QDialog::Accepted);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
  EXPECT_EQ(g_idf_usuario, 1);
  EXPECT_EQ(g_idf_perfil, 2);
  EXPECT_EQ(lembrar(), QStringLiteral("11N 12S 23N"));

  // Each of these brings the central check back: the mask is no password.
  struct Caso { const char *nome; std::function<void()> acao; QString mensagem; };
  const Caso casos[] = {
      {"entrar na senha", [&] { m_form.editSenhaEnter(); }, QStringLiteral("Campo \"Senha\" não pode ficar vazio.")},
      // Unticking moves into the password field, which empties the mask.
      {"desmarcar Lembrar", [&] { m_form.cboxSenha->click(); },
       QStringLiteral("Campo \"Senha\" não pode ficar vazio.")},
      {"desmarcar Lembrar e digitar a máscara",
       [&] {
         m_form.cboxSenha->click();
         digita(g_des_senha_mascara);
       },
       QStringLiteral("Senha incorreta.")},
      {"outro usuário",
       [&] {
         m_form.cboxCPFUsuario->setCurrentIndex(1);
         m_form.cboxCPFUsuarioChange();
         digita(g_des_senha_mascara);
       },
       QStringLiteral("Senha incorreta.")},
      {"senha digitada", [&] { digita(QStringLiteral("errada")); }, QStringLiteral("Senha incorreta.")},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    m_dialogos->clear();
    g_parsen.idc_lembrar_senha = QStringLiteral("S");
    mostra();
    // Focus moves by program reach a field only in the active window.
    m_form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_form));
    c.acao();
    ok();
    EXPECT_TRUE(aberto());
    EXPECT_EQ(m_dialogos->texts(), QStringList{c.mensagem});
    EXPECT_EQ(g_qtd_erros_senha, 1);
    m_form.reject();
  }

  // A password just chosen is shown in place of the mask.
  g_des_senha = QStringLiteral(" nova ");
  mostra();
  EXPECT_EQ(m_form.editSenha->text(), QStringLiteral("nova"));
  EXPECT_EQ(m_form.editSenha->cursorPosition(), 4);
}

TEST_F(SenhaUsuario, SignInWithoutParameterRowStoresNoFlag)
{
  local({QStringLiteral("delete from PARAMETRO_USUARIO where IDF_PERFIL = 2")});
  mostra();
  m_form.cboxSenha->click();
  digita(senhaMaria);
  ok();
  EXPECT_EQ(m_form.result(), QDialog::Accepted);
  EXPECT_EQ(g_idf_perfil, 2);
  EXPECT_EQ(lembrar(), QStringLiteral("11N 23N"));
}

TEST_F(SenhaUsuario, FailedCentralCheckIsShownLoggedAndNotCounted)
{
  const QString usuario = qEnvironmentVariable("VELBROOK_TEST_MYSQL_APP_USER");
  executaCentral(QStringLiteral("revoke select on `%1`.usuario from '%2'@'%';"
                                "grant select (cpf_usuario, nom_usuario) on `%1`.usuario to '%2'@'%'")
                     .arg(databaseName(), usuario));
  mostra();
  for (int i = 0; i < 3; ++i) {
    digita(senhaMaria);
    ok();
  }
  executaCentral(QStringLiteral("revoke select (cpf_usuario, nom_usuario) on `%1`.usuario from '%2'@'%';"
                                "grant select on `%1`.usuario to '%2'@'%'")
                     .arg(databaseName(), usuario));
  EXPECT_TRUE(aberto());
  EXPECT_EQ(g_qtd_erros_senha, 0);
  EXPECT_EQ(m_dialogos->texts(),
            QStringList(3, QStringLiteral("Não foi possível verificar a senha. Tente novamente mais tarde.")));
  EXPECT_EQ(logs(), (QStringList(3, QStringLiteral("VerificaSenha|") + cpfMaria).join(u'\n')));
  ok();  // the server answers again
  EXPECT_EQ(m_form.result(), QDialog::Accepted);
}

TEST_F(SenhaUsuario, KeysMoveOnAsTabAndEnterTogglesRememberPassword)
{
  mostra();
  m_form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m_form));
  struct Caso { QWidget *de; Qt::Key tecla; QWidget *para; };
  const Caso casos[] = {
      {m_form.cboxCPFUsuario, Qt::Key_Return, m_form.cboxDesPerfil},
      {m_form.cboxDesPerfil, Qt::Key_Enter, m_form.editSenha},
      {m_form.editSenha, Qt::Key_Down, m_form.btnOK},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.de->objectName().toStdString() + " " + std::to_string(c.tecla));
    c.de->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(c.de, c.tecla);
    EXPECT_EQ(QApplication::focusWidget(), c.para);
  }
  EXPECT_TRUE(aberto());  // Enter in a field is not OK
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();

  m_form.cboxSenha->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(m_form.cboxSenha, Qt::Key_Return);
  EXPECT_TRUE(m_form.cboxSenha->isChecked());
  EXPECT_EQ(g_parsen.idc_lembrar_senha, QStringLiteral("S"));
  EXPECT_EQ(QApplication::focusWidget(), m_form.editSenha);
  EXPECT_TRUE(aberto());
  m_form.cboxSenha->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(m_form.cboxSenha, Qt::Key_Enter);
  EXPECT_FALSE(m_form.cboxSenha->isChecked());
  EXPECT_EQ(g_parsen.idc_lembrar_senha, QStringLiteral("N"));
}

// OK is the default button: Enter in the password field signs in, and so
// does Enter on the remembered password's OK.
TEST_F(SenhaUsuario, EnterInThePasswordFieldPressesOK)
{
  mostra();
  m_form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m_form));
  EXPECT_TRUE(m_form.btnOK->isDefault());
  digita(QStringLiteral("errada"));
  QTest::keyClick(m_form.editSenha, Qt::Key_Return);
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Senha incorreta.")});
  EXPECT_EQ(g_qtd_erros_senha, 1);
  digita(senhaMaria);
  QTest::keyClick(m_form.editSenha, Qt::Key_Enter);
  EXPECT_FALSE(aberto());
  EXPECT_EQ(m_form.result(), QDialog::Accepted);
}

// After "Senha incorreta." the password typed again replaces the wrong one,
// whether the box stayed within the window (Enter in the field) or took the
// window's activation (OK clicked), and signs in as the second try.
TEST_F(SenhaUsuario, AWrongPasswordIsReplacedWhenRetyped)
{
  for (const bool caixaPropria : {false, true}) {
    SCOPED_TRACE(caixaPropria ? "caixa com janela própria" : "caixa na janela");
    g_qtd_erros_senha = 0;
    m_dialogos->clear();
    mostra();
    m_form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_form));
    std::unique_ptr<QWidget> caixa;
    if (caixaPropria)
      caixaComJanelaPropria(caixa);
    m_form.editSenha->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(m_form.editSenha, QStringLiteral("errada"));
    if (caixaPropria)
      QTest::mouseClick(m_form.btnOK, Qt::LeftButton);
    else
      QTest::keyClick(m_form.editSenha, Qt::Key_Return);
    ASSERT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Senha incorreta.")});
    caixa.reset();
    m_form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_form));
    ASSERT_EQ(QApplication::focusWidget(), m_form.editSenha);
    EXPECT_EQ(m_form.editSenha->selectedText(), QStringLiteral("errada"));

    QTest::keyClicks(m_form.editSenha, senhaMaria);
    EXPECT_EQ(m_form.editSenha->text(), senhaMaria);
    SalvaImagemTela(&m_form, QStringLiteral("entrada-senha-redigitada"));
    m_dialogos->whileShown({});
    QTest::keyClick(m_form.editSenha, Qt::Key_Return);
    EXPECT_FALSE(aberto());
    EXPECT_EQ(m_form.result(), QDialog::Accepted);
    EXPECT_EQ(g_qtd_erros_senha, 1);
  }
}

// "Mostrar senha" and "Esqueci minha senha" come with the focus in the
// password field: when the dialog opens there, and when the caret goes back
// there after "Senha incorreta.", whose box took the window's activation
// (the focus comes back with the window, not by entering the field), so that
// a user who forgot the password sees the link before the third try.
TEST_F(SenhaUsuario, ThePasswordLinksShowWhenTheSignInOpensInThePasswordField)
{
  const auto links = [this] { return m_form.cboxMostrarSenha->isVisible() && m_form.lblEsqueciSenha->isVisible(); };
  mostra();
  m_form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m_form));
  ASSERT_EQ(QApplication::focusWidget(), m_form.editSenha);
  EXPECT_TRUE(links());
  SalvaImagemTela(&m_form, QStringLiteral("entrada-abre-na-senha"));

  std::unique_ptr<QWidget> caixa;
  caixaComJanelaPropria(caixa);
  // Hidden, as a dialog that never saw the field entered has them, and the
  // password confirmed from OK.
  m_form.cboxMostrarSenha->hide();
  m_form.lblEsqueciSenha->hide();
  digita(QStringLiteral("errada"));
  m_form.btnOK->setFocus(Qt::TabFocusReason);
  QTest::keyClick(m_form.btnOK, Qt::Key_Space);
  ASSERT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Senha incorreta.")});
  caixa.reset();
  m_form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m_form));
  EXPECT_EQ(QApplication::focusWidget(), m_form.editSenha);
  EXPECT_TRUE(links());
  EXPECT_EQ(m_form.editSenha->text(), QStringLiteral("errada"));
  SalvaImagemTela(&m_form, QStringLiteral("entrada-apos-senha-incorreta"));
  m_dialogos->whileShown({});
  m_form.reject();

  // A remembered password opens on OK: the links wait for the field, whose
  // entering empties the mask.
  local({QStringLiteral("update PARAMETRO_USUARIO set IDC_LEMBRAR_SENHA = 'S' where IDF_USUARIO = 1 and IDF_PERFIL = 2")});
  g_des_senha.clear();
  mostra();
  m_form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m_form));
  EXPECT_EQ(QApplication::focusWidget(), m_form.btnOK);
  EXPECT_FALSE(links());
  m_form.editSenha->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(links());
  EXPECT_TRUE(m_form.editSenha->text().isEmpty());
}

TEST_F(SenhaUsuario, NewUserButtonRegistersInstead)
{
  TfrmUsuario cadastro;
  frmUsuario = &cadastro;
  mostra();
  m_dialogos->onModal([](QDialog &d) {
    EXPECT_EQ(d.objectName(), QStringLiteral("frmUsuario"));
    EXPECT_TRUE(g_idc_novo_usuario);
    return int(QDialog::Rejected);
  });
  m_form.btnNovo->click();
  EXPECT_TRUE(aberto());
  EXPECT_FALSE(g_idc_novo_usuario);
  EXPECT_EQ(m_form.focusWidget(), m_form.btnOK);

  m_dialogos->onModal([](QDialog &) {
    g_idf_usuario = 4;  // what a registration leaves behind
    g_idf_perfil = 5;
    return int(QDialog::Accepted);
  });
  m_form.btnNovo->click();
  frmUsuario = nullptr;
  EXPECT_EQ(m_form.result(), QDialog::Accepted);
  EXPECT_FALSE(g_idc_novo_usuario);
  EXPECT_EQ(g_idf_usuario, 4);
  EXPECT_EQ(g_idf_perfil, 5);
  EXPECT_EQ(m_dialogos->modalsRun(), 2);
}

TEST_F(SenhaUsuario, ForgottenPasswordLeadsToANewOneAndSignsInWithIt)
{
  mostra();
  m_form.editSenhaEnter();
  // Cancelling the proof changes nothing.
  m_dialogos->onModal([](QDialog &d) {
    EXPECT_EQ(d.objectName(), QStringLiteral("frmEsqueciSenha"));
    return int(QDialog::Rejected);
  });
  digita(QStringLiteral("antiga"));
  QTest::mouseClick(m_form.lblEsqueciSenha, Qt::LeftButton);
  EXPECT_EQ(m_form.editSenha->text(), QStringLiteral("antiga"));

  m_dialogos->onModal([](QDialog &d) {
    auto &esqueci = dynamic_cast<TfrmEsqueciSenha &>(d);
    esqueci.show();
    esqueci.editEMail->setText(QStringLiteral("maria@exemplo.com.br"));
    esqueci.medtNroDDD->setText(QStringLiteral("11"));
    esqueci.medtNroTelefone->setText(QStringLiteral("12345678"));
    esqueci.btnOK->click();
    return esqueci.result();
  });
  m_dialogos->onModal([](QDialog &d) {
    auto &nova = dynamic_cast<TfrmNovaSenha &>(d);
    nova.show();
    nova.editDigiteSenha->setText(QStringLiteral(" Nova9 "));
    nova.editConfirmeSenha->setText(QStringLiteral("Nova9"));
    nova.btnOK->click();
    return nova.result();
  });
  QTest::mouseClick(m_form.lblEsqueciSenha, Qt::LeftButton);
  EXPECT_EQ(m_dialogos->modalsRun(), 3);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
  EXPECT_EQ(consultaCentral(QStringLiteral("select cod_senha from usuario where cpf_usuario = '%1'").arg(cpfMaria)),
            QString::number(ObtemCodigoSenha(QStringLiteral("Nova9"))));
  EXPECT_EQ(m_form.editSenha->text(), QStringLiteral("Nova9"));
  EXPECT_EQ(m_form.focusWidget(), m_form.editSenha);
  ok();
  EXPECT_EQ(m_form.result(), QDialog::Accepted);
  EXPECT_EQ(g_cpf_usuario, cpfMaria);
}

// ------------------------------------------------------------ in the start-up

class SenhaUsuarioInicio : public SenhaUsuario {
protected:
  void preparaTeste() override
  {
    SenhaUsuario::preparaTeste();
    if (HasFatalFailure())
      return;
    ShellOpen::setOpener([](const QString &) { return true; });
    RegistraCotacoesSemImportacao();
    // The start-up ends any launcher of this user: let it see none.
    Processes::usaRaizProc(m_procVazio.path());
  }
  void TearDown() override
  {
    Processes::usaRaizProc(QString());
    ShellOpen::setOpener({});
    LiberaJanelasPrograma();
    SenhaUsuario::TearDown();
  }
  // Runs the start-up with the sign-in typed by `senhas`, one OK each; the
  // code the program ended with, or -1 when it went on.
  QTemporaryDir m_procVazio;
  int entraCom(const QStringList &senhas, int &resultado)
  {
    m_dialogos->onModal([&](QDialog &d) {
      EXPECT_EQ(&d, frmSenhaUsuario);
      auto &f = dynamic_cast<TfrmSenhaUsuario &>(d);
      f.show();
      for (const QString &s : senhas)
        if (f.isVisible()) {
          f.editSenha->setText(s);
          f.btnOK->click();
        }
      resultado = f.result();
      return resultado;
    });
    return CodigoDoFim(ExecutaInicializacao);
  }
};

// The start-up shows the dialog and reads its result: Cancel ends the
// program, OK goes on to the main window.
TEST_F(SenhaUsuarioInicio, ThreeWrongPasswordsEndTheProgram)
{
  int resultado = -2;
  EXPECT_EQ(entraCom({QStringLiteral("um"), QStringLiteral("dois"), QStringLiteral("três")}, resultado), 0);
  EXPECT_EQ(resultado, QDialog::Rejected);
  EXPECT_EQ(m_dialogos->texts(), QStringList(3, QStringLiteral("Senha incorreta.")));
  ASSERT_NE(frmMenuPrincipal, nullptr);
  EXPECT_FALSE(frmMenuPrincipal->isEnabled());
}

TEST_F(SenhaUsuarioInicio, RightPasswordAfterTwoWrongOnesReachesTheMainWindow)
{
  int resultado = -2;
  EXPECT_EQ(entraCom({QStringLiteral("um"), QStringLiteral("dois"), senhaMaria}, resultado), -1);
  EXPECT_EQ(resultado, QDialog::Accepted);
  EXPECT_EQ(m_dialogos->texts().mid(0, 2), QStringList(2, QStringLiteral("Senha incorreta.")));
  ASSERT_NE(frmMenuPrincipal, nullptr);
  EXPECT_TRUE(frmMenuPrincipal->isEnabled());
  EXPECT_EQ(g_idf_usuario, 1);
  EXPECT_EQ(g_idf_perfil, 2);
  EXPECT_EQ(g_cpf_usuario, cpfMaria);
}

}  // namespace
