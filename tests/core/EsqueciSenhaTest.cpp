/*
 * Drives the forgotten-password dialog by typing and clicking, against a central database seeded
 * with two users. g_cpf_usuario chooses whose stored e-mail, DDD and telephone the answers have to
 * match. An incomplete answer is refused without counting, a wrong proof is counted and logged, a
 * failed query is logged but not counted, and the right answers close the dialog as accepted. The
 * count spans the clicks of one showing and starts again with the next.
 */
#include "core/session/EsqueciSenha.h"

#include "core/base/Global.h"
#include "tests/support/Imagens.h"
#include "tests/support/DataModuleFixture.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

const QString cpfMaria = QStringLiteral("12345678909");
const QString cpfJoao = QStringLiteral("98765432100");

struct Respostas {
  QString email, ddd, telefone;
};
// Maria's answers; the telephone of eight digits typed into the nine-digit
// mask, as she registered it.
const Respostas certas{QStringLiteral("maria@exemplo.com.br"), QStringLiteral("11"), QStringLiteral("12345678")};
// One text serves for any wrong field, so the user is not told which answer failed.
const QString naoConferem = QStringLiteral("Os dados informados não conferem.");

class EsqueciSenha : public ConnectedDataModuleTest {
protected:
  // The rows are deleted before they are inserted, so users left by an earlier test cannot clash.
  // The first telephone is stored with a blank in the first of its ten places; the second fills
  // all ten.
  void preparaTeste() override
  {
    // The central database lives as long as the suite.
    executaCentral(QStringLiteral("delete from log_erro_sistema; delete from usuario where cpf_usuario in ('%1', '%2');"
                                  "insert into usuario (cpf_usuario, nom_usuario, des_e_mail, nro_ddd, nro_telefone, "
                                  "cod_senha) values "
                                  "('%1', 'Maria Souza', 'maria@exemplo.com.br', '11', ' 1234-5678', 1234),"
                                  "('%2', 'João Lima', 'joao@exemplo.com.br', '21', '91234-5678', 4321)")
                       .arg(cpfMaria, cpfJoao));
    g_cpf_usuario = cpfMaria;
    m_form.show();
  }
  QString logs()
  {
    // The message is left out because its attempt number changes from row to row. Several rows
    // come back joined by line feeds, none as an empty string.
    return consultaCentral(QStringLiteral("select concat(des_erro, '|', cpf_usuario) from log_erro_sistema"));
  }
  // The user types the answers and clicks OK; -1 while the dialog stays open.
  int responde(const Respostas &r)
  {
    m_form.editEMail->setText(r.email);
    m_form.medtNroDDD->setText(r.ddd);
    m_form.medtNroTelefone->setText(r.telefone);
    QTest::mouseClick(m_form.btnOK, Qt::LeftButton);
    // QDialog::Rejected is 0 and Accepted is 1, so -1 cannot be taken for a result.
    return m_form.isVisible() ? -1 : m_form.result();
  }

  TfrmEsqueciSenha m_form;
};

TEST_F(EsqueciSenha, ShowingEmptiesTheFields)
{
  EXPECT_EQ(m_form.windowTitle(), QStringLiteral("Esqueci Minha Senha"));
  // At most the 50 characters of its column.
  QTest::keyClicks(m_form.editEMail, QString(51, u'a'));
  EXPECT_EQ(m_form.editEMail->text(), QString(50, u'a'));
  m_dialogos->clear();
  m_form.editEMail->setText(QStringLiteral("x@y"));
  m_form.medtNroDDD->setText(QStringLiteral("11"));
  // The fields are emptied on showing, so the form has to be hidden first: show() on a visible
  // widget changes nothing.
  m_form.hide();
  m_form.show();
  EXPECT_TRUE(m_form.editEMail->text().isEmpty());
  EXPECT_TRUE(m_form.medtNroDDD->text().isEmpty());
  EXPECT_EQ(m_form.medtNroTelefone->displayText(), QStringLiteral("     -    "));
  EXPECT_EQ(m_form.focusWidget(), m_form.editEMail);
  m_form.editEMail->setText(certas.email);
  m_form.medtNroDDD->setText(QStringLiteral("11"));
  m_form.medtNroTelefone->setText(QStringLiteral("12345678"));
  SalvaImagemTela(&m_form, QStringLiteral("esqueci-senha"));

  // Enter and the Down arrow move on as Tab.
  m_form.activateWindow();
  // QApplication::focusWidget() names a widget only while the application has the keyboard focus,
  // so the checks below need an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m_form));
  for (Qt::Key tecla : {Qt::Key_Return, Qt::Key_Down}) {
    m_form.editEMail->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(m_form.editEMail, tecla);
    EXPECT_EQ(QApplication::focusWidget(), m_form.medtNroDDD);
    QTest::keyClick(m_form.medtNroDDD, tecla);
    EXPECT_EQ(QApplication::focusWidget(), m_form.medtNroTelefone);
    QTest::keyClick(m_form.medtNroTelefone, tecla);
    EXPECT_EQ(QApplication::focusWidget(), m_form.btnOK);
  }
  // Return moved the focus without also pressing OK, which would have closed the dialog or shown a
  // message.
  EXPECT_TRUE(m_form.isVisible());
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
}

// Answers that cannot be right are refused before the server is asked, and
// do not count as attempts.
TEST_F(EsqueciSenha, IncompleteAnswersAreRefusedOnTheirField)
{
  struct Caso { Respostas r; QString mensagem; QLineEdit *campo; };
  const Caso casos[] = {
      {{QStringLiteral("  "), QStringLiteral("11"), QStringLiteral("12345678")},
       QStringLiteral("O campo \"E-Mail\" não pode ficar vazio."), m_form.editEMail},
      {{QStringLiteral("maria.exemplo.com.br"), QStringLiteral("11"), QStringLiteral("12345678")},
       QStringLiteral("O campo \"E-Mail\" tem que conter o caracter \"@\"."), m_form.editEMail},
      {{certas.email, QString(), QStringLiteral("12345678")}, QStringLiteral("O campo \"DDD\" não pode ficar vazio."),
       m_form.medtNroDDD},
      {{certas.email, QStringLiteral("1"), QStringLiteral("12345678")},
       QStringLiteral("O campo \"DDD\" tem que conter pelo menos 2 números."), m_form.medtNroDDD},
      {{certas.email, QStringLiteral("11"), QStringLiteral("1234567")},
       QStringLiteral("O campo \"Telefone\" tem que conter pelo menos 8 números."), m_form.medtNroTelefone},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.mensagem.toStdString());
    m_dialogos->clear();
    // Four rounds are one more than the three wrong proofs that close the dialog, so a refusal
    // counted as an attempt would show here.
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(responde(c.r), -1);
    EXPECT_EQ(m_dialogos->texts(), QStringList(4, c.mensagem));
    // The flag stays set after a refusal and is cleared once the answers pass the field checks.
    EXPECT_TRUE(g_idc_erro_validacao_esqueci);
    EXPECT_EQ(m_form.focusWidget(), c.campo);
  }
  EXPECT_EQ(g_qtd_erros_esqueci, 0);
  EXPECT_EQ(logs(), QString());
  // Twenty refused clicks, five cases of four, still leave the right answers accepted.
  EXPECT_EQ(responde(certas), QDialog::Accepted);
  EXPECT_FALSE(g_idc_erro_validacao_esqueci);
}

TEST_F(EsqueciSenha, RightAnswersPassInTheStoredTelephoneForm)
{
  EXPECT_EQ(responde({QStringLiteral(" maria@exemplo.com.br "), QStringLiteral("11"), QStringLiteral("12345678")}),
            QDialog::Accepted);
  // A nine-digit telephone fills the mask.
  g_cpf_usuario = cpfJoao;
  // Acceptance closed the form, so it is shown again for the second user.
  m_form.show();
  EXPECT_EQ(responde({QStringLiteral("joao@exemplo.com.br"), QStringLiteral("21"), QStringLiteral("912345678")}),
            QDialog::Accepted);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
  EXPECT_EQ(logs(), QString());
}

// The telephone typed shows whole after one blank, as it was registered.
TEST_F(EsqueciSenha, TheTelephoneTypedShowsWhole)
{
  for (const char *digitado : {"12345678", "1234-5678"}) {
    SCOPED_TRACE(digitado);
    m_form.medtNroTelefone->clear();
    // The first place of the mask stays blank, so eight digits fall as four and four, and a typed
    // hyphen meets the one in the mask.
    QTest::keyClicks(m_form.medtNroTelefone, QString::fromLatin1(digitado));
    EXPECT_EQ(m_form.medtNroTelefone->displayText(), QStringLiteral(" 1234-5678"));
  }
}

// Each wrong proof is logged under the user's CPF; the third one closes the
// dialog with Cancel, and a new showing starts counting again.
TEST_F(EsqueciSenha, ThreeWrongProofsAreRefusedAndLogged)
{
  struct Caso { const char *nome; Respostas r; };
  // The e-mail is compared with its letter case, and another user's complete answers do not serve
  // for this CPF. In the last case the leading 0 gives 01234-5678, which differs from the stored
  // number with its blank in front.
  const Caso errados[] = {
      {"e-mail em outra caixa", {QStringLiteral("Maria@exemplo.com.br"), certas.ddd, certas.telefone}},
      {"outro DDD", {certas.email, QStringLiteral("12"), certas.telefone}},
      {"outro telefone", {certas.email, certas.ddd, QStringLiteral("12345679")}},
      {"os dados de outro usuário", {QStringLiteral("joao@exemplo.com.br"), QStringLiteral("21"),
                                     QStringLiteral("912345678")}},
      {"o telefone sem o branco à frente", {certas.email, certas.ddd, QStringLiteral("012345678")}},
  };
  for (const Caso &c : errados) {
    SCOPED_TRACE(c.nome);
    m_dialogos->clear();
    executaCentral(QStringLiteral("delete from log_erro_sistema"));
    // Needed after the Cancel of the case before, and it starts the count again. In the first pass
    // the form is already visible.
    m_form.show();
    EXPECT_EQ(responde(c.r), -1);
    EXPECT_EQ(responde(c.r), -1);
    EXPECT_EQ(responde(c.r), QDialog::Rejected);
    EXPECT_EQ(m_dialogos->texts(), QStringList(3, naoConferem));
    EXPECT_EQ(logs(), QStringList(3, QStringLiteral("EsqueciSenha|") + cpfMaria).join(u'\n'));
  }
  // These are the rows of the last case, because the log is emptied at the start of each.
  EXPECT_EQ(consultaCentral(QStringLiteral("select msg_erro from log_erro_sistema order by msg_erro")),
            QStringLiteral("Dados de confirmação não conferem (tentativa 1 de 3).\n"
                           "Dados de confirmação não conferem (tentativa 2 de 3).\n"
                           "Dados de confirmação não conferem (tentativa 3 de 3)."));

  // Two failures leave the third attempt to the right answers.
  m_dialogos->clear();
  m_form.show();
  // The count does not depend on which field was wrong: a bad DDD and then a bad telephone make
  // two failures.
  EXPECT_EQ(responde(errados[1].r), -1);
  EXPECT_EQ(responde(errados[2].r), -1);
  EXPECT_EQ(responde(certas), QDialog::Accepted);
  EXPECT_EQ(m_dialogos->texts(), QStringList(2, naoConferem));
}

TEST_F(EsqueciSenha, FailedProofQueryIsLoggedAndNotCounted)
{
  const QString usuario = qEnvironmentVariable("VELBROOK_TEST_MYSQL_APP_USER");
  // Without the right to read usuario the proof query fails, while the log can still be written.
  executaCentral(QStringLiteral("revoke select on `%1`.usuario from '%2'@'%'").arg(databaseName(), usuario));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(responde(certas), -1);
  // The right is given back before the checks, since later tests of the suite need the table. The
  // loop above uses EXPECT and not ASSERT, so a failure there does not skip this line.
  executaCentral(QStringLiteral("grant select on `%1`.usuario to '%2'@'%'").arg(databaseName(), usuario));
  EXPECT_EQ(m_dialogos->texts(),
            QStringList(3, QStringLiteral("Não foi possível verificar os dados. Tente novamente mais tarde.")));
  EXPECT_EQ(g_qtd_erros_esqueci, 0);
  EXPECT_EQ(logs(), QStringList(3, QStringLiteral("EsqueciSenha|") + cpfMaria).join(u'\n'));
  EXPECT_EQ(responde(certas), QDialog::Accepted);
}

}  // namespace
