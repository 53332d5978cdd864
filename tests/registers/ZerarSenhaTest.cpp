#include "core/base/Global.h"
#include "registers/ZerarSenha.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

const QString kVazio = QStringLiteral("Campo \"Usuário\" não pode ficar vazio.");
const QString kInvalido = QStringLiteral("Usuário não é válido.");
const QString kPergunta = QStringLiteral("Zera a senha do usuário?");
const QString kZerada = QStringLiteral("Senha zerada.");

TEST(ZerarSenhaCpf, ElevenDigitsAreShownWithTheMask)
{
  EXPECT_EQ(FormataCpf(QStringLiteral("52998224725")), QStringLiteral("529.982.247-25"));
  EXPECT_EQ(FormataCpf(QStringLiteral(" 11144477735 ")), QStringLiteral("111.444.777-35"));
  EXPECT_EQ(FormataCpf(QStringLiteral("123")), QStringLiteral("123"));
}

class ZerarSenhaTeste : public ConnectedDataModuleTest {
protected:
  void preparaTeste() override
  {
    executaCentral(QStringLiteral(
        "delete from usuario where cpf_usuario in ('52998224725', '39053344705');"
        "delete from log_erro_sistema;"
        "insert into usuario (cpf_usuario, nom_usuario, cod_senha) values ('52998224725', 'Ana Souza', 4321);"
        // A row without a name: not a valid user to reset.
        "insert into usuario (cpf_usuario, nom_usuario, cod_senha) values ('39053344705', null, 77)"));
    g_cpf_usuario = cpfAdministrador();
    m_tela = std::make_unique<TfrmZerarSenha>();
    m_tela->show();
  }
  void TearDown() override
  {
    m_tela.reset();
    executaCentral(QStringLiteral("delete from usuario where cpf_usuario in ('52998224725', '39053344705')"));
    DataModuleTest::TearDown();
  }
  void escolhe(const QString &mascarado)
  {
    const int i = m_tela->cboxCPFUsuario->findText(mascarado);
    ASSERT_GE(i, 0) << mascarado.toStdString();
    m_tela->cboxCPFUsuario->setCurrentIndex(i);
  }
  QString senha(const char *cpf)
  {
    return consultaCentral(QStringLiteral("select coalesce(cod_senha, 'NULL') from usuario where cpf_usuario = '%1'")
                               .arg(QString::fromLatin1(cpf)));
  }

  std::unique_ptr<TfrmZerarSenha> m_tela;
};

// Every user is offered, masked and in order, the administrator included;
// nothing is chosen at first.
TEST_F(ZerarSenhaTeste, ListsEveryCpfMaskedWithNothingChosen)
{
  QStringList itens;
  for (int i = 0; i < m_tela->cboxCPFUsuario->count(); ++i)
    itens << m_tela->cboxCPFUsuario->itemText(i);
  EXPECT_TRUE(itens.contains(FormataCpf(cpfAdministrador())));
  EXPECT_TRUE(itens.contains(QStringLiteral("529.982.247-25")));
  QStringList ordenados = itens;
  ordenados.sort();
  EXPECT_EQ(itens, ordenados);
  EXPECT_EQ(m_tela->cboxCPFUsuario->currentIndex(), -1);
  EXPECT_TRUE(m_tela->editNomUsuario->text().isEmpty());
  escolhe(QStringLiteral("529.982.247-25"));
  EXPECT_EQ(m_tela->editNomUsuario->text(), QStringLiteral("Ana Souza"));
  SalvaImagemTela(m_tela.get(), QStringLiteral("zerarsenha"));
}

// A restore after minimising leaves the dialog as the user left it; only a
// new opening reads the users again with nothing chosen.
TEST_F(ZerarSenhaTeste, ARestoreKeepsTheChoiceANewOpeningClearsIt)
{
  escolhe(QStringLiteral("529.982.247-25"));
  m_tela->showMinimized();
  m_tela->showNormal();
  EXPECT_EQ(m_tela->cboxCPFUsuario->currentText(), QStringLiteral("529.982.247-25"));
  EXPECT_EQ(m_tela->editNomUsuario->text(), QStringLiteral("Ana Souza"));

  m_tela->hide();
  m_tela->show();
  EXPECT_EQ(m_tela->cboxCPFUsuario->currentIndex(), -1);
  EXPECT_TRUE(m_tela->editNomUsuario->text().isEmpty());
}

// The checks come in order and stop before the question; the question has
// No as its default, so Enter keeps the password.
TEST_F(ZerarSenhaTeste, ChecksThenAQuestionWhoseEnterAnswersNo)
{
  m_tela->btnOKClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{kVazio});

  m_dialogos->clear();
  escolhe(QStringLiteral("390.533.447-05"));
  m_tela->btnOKClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{kInvalido});
  EXPECT_EQ(senha("39053344705"), QStringLiteral("77"));

  m_dialogos->clear();
  escolhe(QStringLiteral("529.982.247-25"));
  m_dialogos->answerEnter();
  m_tela->btnOKClick();
  ASSERT_EQ(m_dialogos->texts(), QStringList{kPergunta});
  EXPECT_TRUE(m_dialogos->shown().first().defaultNo);
  EXPECT_EQ(senha("52998224725"), QStringLiteral("4321"));

  // Yes empties the code (no value, not 0) and the dialog stays for another.
  m_dialogos->clear();
  m_dialogos->answer(true);
  m_tela->btnOKClick();
  EXPECT_EQ(m_dialogos->texts(), (QStringList{kPergunta, kZerada}));
  EXPECT_EQ(senha("52998224725"), QStringLiteral("NULL"));
  EXPECT_TRUE(m_tela->isVisible());
}

}  // namespace
