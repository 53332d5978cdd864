/*
 * Drives the new-password dialog and ObtemNovaSenha, the routine that shows it and stores the
 * result on the central database. The fixture resets one user row to a known code and creates the
 * global form that ObtemNovaSenha runs. The first two tests work on a form directly through
 * confirma, while the last two hook the modal dialog with onModal, so that the answer is given
 * inside ObtemNovaSenha's own call. An accepted password is left in g_des_senha, and codigo reads
 * back what the user row holds.
 */
#include "core/session/NovaSenha.h"

#include "core/base/Global.h"
#include "core/session/SenhaUsuario.h"
#include "tests/support/Imagens.h"
#include "tests/support/DataModuleFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

const QString cpfMaria = QStringLiteral("12345678909");
// Differs from 2354, the code the confirmed password gives below, so an untouched row and an
// updated one can't be confused.
constexpr int codigoAntigo = 1234;

class NovaSenha : public ConnectedDataModuleTest {
protected:
  // The delete and the insert both name the CPF as %1, which a single arg call fills in both
  // places. Emptying the log matters to the failure test, which expects its select to give back
  // one entry.
  void preparaTeste() override
  {
    // The central database lives as long as the suite.
    executaCentral(QStringLiteral("delete from log_erro_sistema; delete from usuario where cpf_usuario = '%1';"
                                  "insert into usuario (cpf_usuario, nom_usuario, cod_senha) "
                                  "values ('%1', 'Maria Souza', %2)")
                       .arg(cpfMaria)
                       .arg(codigoAntigo));
    // ObtemNovaSenha shows this global form and not one of its own, so it must exist before the
    // call.
    frmNovaSenha = new TfrmNovaSenha();
  }
  void TearDown() override
  {
    delete frmNovaSenha;
    frmNovaSenha = nullptr;
    DataModuleTest::TearDown();
  }
  // A NULL code comes back as the text 'null', so it can't pass for an empty or zero one.
  QString codigo(const QString &cpf)
  {
    return consultaCentral(QStringLiteral("select ifnull(cod_senha, 'null') from usuario where cpf_usuario = '%1'")
                               .arg(cpf));
  }
  // The user types both fields and clicks OK.
  static int confirma(TfrmNovaSenha &f, const QString &senha, const QString &confirmacao)
  {
    f.show();
    f.editDigiteSenha->setText(senha);
    f.editConfirmeSenha->setText(confirmacao);
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
    // Accepting or rejecting hides a QDialog, so a form still visible means that OK was refused.
    // That gives -1, distinct from Accepted (1) and Rejected (0), and it has to be read before
    // hide() below.
    const int r = f.isVisible() ? -1 : f.result();
    f.hide();
    return r;
  }
};

TEST_F(NovaSenha, OkTakesTheTrimmedPasswordOnlyWhenBothAgreeAndItCanBeStored)
{
  struct Caso { const char *nome; QString senha, confirmacao; QString mensagem; QString guardada; };
  const QString vazia = QStringLiteral("Campo \"Digite a Nova Senha\" não pode ficar vazio.");
  const QString diferentes = QStringLiteral("Senhas diferentes.");
  // An empty mensagem marks a case that must be accepted. Blanks against blanks, and an empty
  // field against "abc", both give the empty-field message, so trimming and the empty check come
  // before the comparison. "  Senha 1 " and "Senha 1" agree as "Senha 1", with the inner blank
  // kept.
  const Caso casos[] = {
      {"ambas vazias", QString(), QString(), vazia, QString()},
      {"só brancos", QStringLiteral("   "), QStringLiteral(" "), vazia, QString()},
      {"só a confirmação", QString(), QStringLiteral("abc"), vazia, QString()},
      {"diferentes", QStringLiteral("abc"), QStringLiteral("abd"), diferentes, QString()},
      {"maiúsculas contam", QStringLiteral("abc"), QStringLiteral("ABC"), diferentes, QString()},
      {"confirmação vazia", QStringLiteral("abc"), QString(), diferentes, QString()},
      {"brancos nas pontas não contam", QStringLiteral("  Senha 1 "), QStringLiteral("Senha 1"), QString(),
       QStringLiteral("Senha 1")},
      {"código 0", QString(256, u'a'), QString(256, u'a'), QStringLiteral("Senha não aceita. Escolha outra senha."),
       QString()},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    m_dialogos->clear();
    // A marker value: a refused password must leave it as it is.
    g_des_senha = QStringLiteral("anterior");
    // A new form for each case, since a mismatch leaves the check box ticked and would spoil the
    // echo checks of the next one.
    TfrmNovaSenha f;
    const int r = confirma(f, c.senha, c.confirmacao);
    if (c.mensagem.isEmpty()) {
      EXPECT_EQ(r, QDialog::Accepted);
      EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
      EXPECT_EQ(g_des_senha, c.guardada);
    } else {
      EXPECT_EQ(r, -1);  // stays open
      EXPECT_EQ(m_dialogos->texts(), QStringList{c.mensagem});
      EXPECT_EQ(g_des_senha, QStringLiteral("anterior"));
      EXPECT_EQ(f.focusWidget(), f.editDigiteSenha);
    }
    // Only a mismatch shows both fields in clear.
    const bool claro = c.mensagem == diferentes;
    EXPECT_EQ(f.cboxMostrarSenha->isChecked(), claro);
    EXPECT_EQ(f.editDigiteSenha->echoMode(), claro ? QLineEdit::Normal : QLineEdit::Password);
    EXPECT_EQ(f.editConfirmeSenha->echoMode(), claro ? QLineEdit::Normal : QLineEdit::Password);
  }
}

TEST_F(NovaSenha, FieldsKeepTextAndDisplayForTheNextShowing)
{
  TfrmNovaSenha &f = *frmNovaSenha;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Nova Senha"));
  EXPECT_EQ(f.cboxMostrarSenha->text(), QStringLiteral("Mostrar senhas"));
  // Tab has to go from the fields to the buttons without stopping at the check box.
  EXPECT_FALSE(f.cboxMostrarSenha->focusPolicy() & Qt::TabFocus);
  // confirma hides the refused form, so the show() that follows is a second showing and must find
  // the texts and the clear display of the first.
  EXPECT_EQ(confirma(f, QStringLiteral("um"), QStringLiteral("dois")), -1);
  f.show();
  EXPECT_EQ(f.editDigiteSenha->text(), QStringLiteral("um"));
  EXPECT_EQ(f.editConfirmeSenha->text(), QStringLiteral("dois"));
  EXPECT_EQ(f.editDigiteSenha->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(f.focusWidget(), f.editDigiteSenha);
  SalvaImagemTela(&f, QStringLiteral("nova-senha"));
  f.cboxMostrarSenha->click();
  EXPECT_EQ(f.editDigiteSenha->echoMode(), QLineEdit::Password);
  EXPECT_EQ(f.editConfirmeSenha->echoMode(), QLineEdit::Password);

  // Enter and the Down arrow move on as Tab.
  f.activateWindow();
  // QApplication::focusWidget() is null while no window of the program is active, so the key
  // checks below depend on this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  for (Qt::Key tecla : {Qt::Key_Return, Qt::Key_Down}) {
    f.editDigiteSenha->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f.editDigiteSenha, tecla);
    EXPECT_EQ(QApplication::focusWidget(), f.editConfirmeSenha);
    QTest::keyClick(f.editConfirmeSenha, tecla);
    EXPECT_EQ(QApplication::focusWidget(), f.btnOK);
  }
  // Return on a field must not have pressed OK on its way through the loop.
  EXPECT_TRUE(f.isVisible());
  f.btnCancelar->click();
  EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST_F(NovaSenha, ObtemNovaSenhaStoresTheCodeOfTheConfirmedPassword)
{
  const QString cpfAdm = cpfAdministrador();
  // Kept to prove later that the update is limited to the CPF asked for.
  const QString antesAdm = codigo(cpfAdm);

  // Cancelled: nothing stored.
  m_dialogos->onModal([](QDialog &d) {
    EXPECT_EQ(&d, frmNovaSenha);
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(ObtemNovaSenha(cpfMaria));
  EXPECT_EQ(codigo(cpfMaria), QString::number(codigoAntigo));

  // Confirmed: the code of the trimmed password, for that CPF only.
  m_dialogos->onModal([](QDialog &d) {
    // The cast to a reference throws if another dialog turns up. The blanks stand on opposite ends
    // of the two texts, so they agree as "Senha1" only after trimming.
    return confirma(dynamic_cast<TfrmNovaSenha &>(d), QStringLiteral(" Senha1"), QStringLiteral("Senha1 "));
  });
  EXPECT_TRUE(ObtemNovaSenha(cpfMaria));
  EXPECT_EQ(g_des_senha, QStringLiteral("Senha1"));
  EXPECT_EQ(codigo(cpfMaria), QStringLiteral("2354"));
  EXPECT_EQ(codigo(cpfAdm), antesAdm);

  // A CPF without a central row changes nothing and still succeeds.
  m_dialogos->onModal([](QDialog &d) {
    return confirma(dynamic_cast<TfrmNovaSenha &>(d), QStringLiteral("outra"), QStringLiteral("outra"));
  });
  // The count of 0 below shows that the routine updates and never inserts a row for this CPF.
  EXPECT_TRUE(ObtemNovaSenha(QStringLiteral("11122233396")));
  EXPECT_EQ(codigo(cpfMaria), QStringLiteral("2354"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from usuario where cpf_usuario = '11122233396'")),
            QStringLiteral("0"));
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
}

TEST_F(NovaSenha, FailedUpdateIsLoggedAndAnswersFalseWithoutAMessage)
{
  const QString usuario = qEnvironmentVariable("VELBROOK_TEST_MYSQL_APP_USER");
  executaCentral(QStringLiteral("revoke update on `%1`.usuario from '%2'@'%'").arg(databaseName(), usuario));
  m_dialogos->onModal([](QDialog &d) {
    return confirma(dynamic_cast<TfrmNovaSenha &>(d), QStringLiteral("Senha1"), QStringLiteral("Senha1"));
  });
  // The answer is kept and the privilege given back before anything is checked, because the
  // central database is shared with the tests that follow.
  const bool resultado = ObtemNovaSenha(cpfMaria);
  executaCentral(QStringLiteral("grant update on `%1`.usuario to '%2'@'%'").arg(databaseName(), usuario));
  EXPECT_FALSE(resultado);
  EXPECT_EQ(codigo(cpfMaria), QString::number(codigoAntigo));
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
  EXPECT_EQ(consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")), QStringLiteral("ObtemNovaSenha"));
}

}  // namespace
