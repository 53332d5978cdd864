/*
 * Tests the removal of a user from the central database, once through the screen and once by
 * calling RemoveUsuarioRemoto directly. The fixture registers Ana, gives her extra rows and signs
 * in the administrator. estado() condenses her row counts and status letter into one string, so a
 * removal or a rollback shows as a comparison of strings taken before and after. The per-user
 * tables have to carry their real names whenever estado() or the cleanup runs.
 */
#include "core/base/Global.h"
#include "core/session/DadosUsuario.h"
#include "registers/RemoverUsuario.h"
#include "registers/ZerarSenha.h"
#include "tests/support/inicio/InicioFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Digits only, the form the queries compare with cpf_usuario; the combo shows the same number
// punctuated.
const QString kAna = QStringLiteral("52998224725");
// estado() prints the counts in this order and the first test builds its expected string from the
// same array, so a table added here is counted, checked and cleaned together.
const char *const kTabelas[] = {"acesso_item_menu", "parametro_usuario", "param_relatorio",
                                "criterio_destaque", "log_erro_sistema", "link_acao",
                                "acao_lista_negra", "acao_cart_recom", "carteira_recomendada"};

// Ana registers through a whole start-up (which copies the administrator's
// defaults to her central rows); the administrator then removes her.
class RemoverUsuarioTeste : public InicioTest {
protected:
  void preparaTeste() override
  {
    InicioTest::preparaTeste();
    registraEReinicia();
    // A fatal assertion inside a called function ends only that function, so it is tested here
    // before rows are added for a user who may not exist.
    if (HasFatalFailure())
      return;
    executaCentral(QStringLiteral(
        "insert into acesso_item_menu (cpf_usuario, cod_mercado, idf_item_menu) values ('%1', 0, 4);"
        "insert into log_erro_sistema (cpf_usuario, des_erro) values ('%1', 'Teste')")
                       .arg(kAna));
    conecta();
    g_cpf_usuario = cpfAdministrador();
  }
  void TearDown() override
  {
    // As a fixture member the screen would otherwise outlive TearDown, so it is destroyed before
    // the database work and the base cleanup.
    m_tela.reset();
    // A test that stopped early may have left link_acao renamed; the delete loop below names it,
    // so the name comes back first.
    if (m_renomeada)
      executaCentral(QStringLiteral("rename table link_acao_fora to link_acao"));
    for (const char *t : kTabelas)
      executaCentral(QStringLiteral("delete from %1 where cpf_usuario = '%2'").arg(QString::fromLatin1(t), kAna));
    executaCentral(QStringLiteral("delete from usuario where cpf_usuario = '%1'").arg(kAna));
    InicioTest::TearDown();
  }
  // "tabela=linhas" for every per-user table, then the user's status.
  QString estado()
  {
    // Gives for example "acesso_item_menu=1 parametro_usuario=... A", with the status letter last.
    QStringList partes;
    for (const char *t : kTabelas)
      partes << QString::fromLatin1(t) + u'='
                    + consultaCentral(QStringLiteral("select count(*) from %1 where cpf_usuario = '%2'")
                                          .arg(QString::fromLatin1(t), kAna));
    partes << consultaCentral(QStringLiteral("select idt_status from usuario where cpf_usuario = '%1'").arg(kAna));
    return partes.join(u' ');
  }
  QStringList itens()
  {
    QStringList r;
    for (int i = 0; i < m_tela->cboxCPFUsuario->count(); ++i)
      r << m_tela->cboxCPFUsuario->itemText(i);
    return r;
  }
  void abre()
  {
    m_tela = std::make_unique<TfrmRemoverUsuario>();
    m_tela->show();
  }

  std::unique_ptr<TfrmRemoverUsuario> m_tela;
  bool m_renomeada = false;
};

TEST_F(RemoverUsuarioTeste, RemovesEveryRowMarksTheUserAndSheRegistersAgainAtHerNextStart)
{
  const QString antes = estado();
  EXPECT_TRUE(antes.contains(QStringLiteral("acesso_item_menu=1")));
  EXPECT_TRUE(antes.endsWith(QStringLiteral(" A")));

  abre();
  EXPECT_FALSE(itens().contains(FormataCpf(cpfAdministrador())));  // never the signed-in administrator
  ASSERT_TRUE(itens().contains(QStringLiteral("529.982.247-25")));
  EXPECT_EQ(m_tela->cboxCPFUsuario->currentIndex(), -1);

  // "&Rem" before a choice removes nothing.
  m_tela->bbtnRemoveClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Escolha um usuário para remover.")});
  EXPECT_EQ(estado(), antes);

  m_tela->cboxCPFUsuario->setCurrentIndex(m_tela->cboxCPFUsuario->findText(QStringLiteral("529.982.247-25")));
  EXPECT_EQ(m_tela->CpfEscolhido(), kAna);  // bound as digits
  EXPECT_EQ(m_tela->editNomUsuario->text(), QStringLiteral("Ana Souza"));
  EXPECT_EQ(m_tela->editEMail->text(), QStringLiteral("ana@exemplo.com.br"));
  EXPECT_EQ(m_tela->medtNroDDD->text(), QStringLiteral("11"));
  SalvaImagemTela(m_tela.get(), QStringLiteral("removerusuario"));

  m_dialogos->clear();
  // No answer is scripted, and the removal still goes ahead: the scripted dialogs accept by
  // default.
  m_tela->bbtnRemoveClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Confirma a exclusão do usuário do banco REMOTO?")});
  QString depois;
  // Each piece ends in a space, so adding 'R' gives the same spacing as the join in estado().
  for (const char *t : kTabelas)
    depois += QString::fromLatin1(t) + QStringLiteral("=0 ");
  EXPECT_EQ(estado(), depois + u'R');
  // The row stays, so the list still offers her; the fields are empty again.
  EXPECT_TRUE(itens().contains(QStringLiteral("529.982.247-25")));
  EXPECT_TRUE(m_tela->CpfEscolhido().isEmpty());
  EXPECT_TRUE(m_tela->editNomUsuario->text().isEmpty());
  m_tela.reset();

  // Her next start: a removed user is no user, so the registration opens,
  // and registering again makes her a user again.
  reinicia();
  QStringList vistos;
  // Records every modal dialog that opens and rejects those other than the registration, so the
  // list compared below proves that only frmUsuario appeared.
  m_dialogos->onModal([&vistos](QDialog &d) {
    vistos << d.objectName();
    auto *f = dynamic_cast<TfrmUsuario *>(&d);
    if (!f)
      return int(QDialog::Rejected);
    preencheCadastroAna(*f);
    f->bbtnIncluiClick();
    return d.result();
  });
  EXPECT_EQ(inicia(), -1) << m_dialogos->texts().join(u'|').toStdString();
  EXPECT_EQ(vistos, QStringList{QStringLiteral("frmUsuario")});
  EXPECT_EQ(consultaCentral(QStringLiteral("select idt_status from usuario where cpf_usuario = '%1'").arg(kAna)),
            QStringLiteral("A"));
}

// A statement failing midway takes the earlier deletions back with it.
TEST_F(RemoverUsuarioTeste, AFailureMidwayLeavesEverythingAsBefore)
{
  const QString antes = estado();
  executaCentral(QStringLiteral("rename table link_acao to link_acao_fora"));
  m_renomeada = true;
  // Leaves the log empty, so the single row read below must come from the failure. This also
  // deletes Ana's 'Teste' row, which is inserted again before the states are compared.
  executaCentral(QStringLiteral("delete from log_erro_sistema"));
  EXPECT_FALSE(RemoveUsuarioRemoto(kAna));
  executaCentral(QStringLiteral("rename table link_acao_fora to link_acao"));
  m_renomeada = false;
  // The error row is there although the deletions were undone, so logging must not be rolled back
  // with them.
  EXPECT_EQ(consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")),
            QStringLiteral("RemoveUsuarioRemoto"));
  executaCentral(QStringLiteral("insert into log_erro_sistema (cpf_usuario, des_erro) values ('%1', 'Teste')").arg(kAna));
  EXPECT_EQ(estado(), antes);
  EXPECT_TRUE(m_dialogos->texts().isEmpty());
}

}  // namespace
