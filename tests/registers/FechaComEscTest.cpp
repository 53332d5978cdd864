/*
 * Runs a table of cases, each a screen, a way to leave unsaved work on it, the question expected
 * and the answer given, through the same steps. Each screen is first closed by Esc with nothing
 * typed, then shown again, edited and sent Esc a second time, so the silent close and the question
 * are both seen on one dialog object. Row counts taken before the loop, and stored values read
 * after it, show that the edits did not reach the tables checked.
 */
#include "core/widgets/FechaComEsc.h"

#include "core/base/Global.h"
#include "core/session/Usuario.h"
#include "registers/AcaoSemSetor.h"
#include "registers/AcoesListaNegra.h"
#include "registers/AlteraBanco.h"
#include "registers/Feriados.h"
#include "registers/LinksAcoes.h"
#include "registers/ParLinksAcoes.h"
#include "registers/Setores.h"
#include "tests/registers/CadastroAcoesFixture.h"
#include "tests/registers/EdicoesCadastros.h"
#include "tests/support/NaTela.h"

#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Puts the globals and the table rows the cases rely on into a known state, so nothing left by
// another test shows up as unsaved or stored work.
class EscTeste : public CadastroAcoesTeste {
protected:
  void preparaTeste() override
  {
    CadastroAcoesTeste::preparaTeste();
    // These globals outlive a test, so they are set here rather than taken as found.
    g_idf_usuario = 1;
    g_idc_tela_aberta = false;
    g_idc_abertura_feriados = false;
    g_idc_alterou.fill(false);
    g_sql_tipo_mercado.clear();
    g_parlnk = {1, QStringLiteral("Investing"), QStringLiteral("I"), QStringLiteral("http://x/COD_ACAO"),
                QStringLiteral("N")};
    executaLocal({QStringLiteral("insert into ACAO_LISTA_NEGRA values ('ABCD3', 1, '2023-12-01')"),
                  QStringLiteral("delete from FERIADO"),
                  QStringLiteral("insert into FERIADO values ('2024-01-01', 'CONFRATERNIZAÇÃO UNIVERSAL', 'S', 'S')")});
    // alteracao_banco starts empty, so a count of 0 at the end means that the typed script was not
    // stored. The holiday row is the same as in the local table.
    executaCentral(QStringLiteral("delete from feriado; delete from alteracao_banco; "
                                  "insert into feriado values ('2024-01-01', 'CONFRATERNIZAÇÃO UNIVERSAL', 'S', 'S')"));
    g_idc_novo_usuario = false;
    // One arg fills both %1 marks, so the row deleted and the row inserted belong to the same
    // user, the one in g_cpf_usuario.
    executaCentral(QStringLiteral("delete from usuario where cpf_usuario = '%1';"
                                  " insert into usuario (cpf_usuario, nom_usuario, des_e_mail, nro_ddd, nro_telefone,"
                                  " cod_senha, dat_ult_cotacao) values ('%1', 'Maria Souza', 'maria@example.com', '11',"
                                  " ' 1234-5678', 777, '2024-03-08')")
                       .arg(g_cpf_usuario));
  }
};

// The user presses Esc where the focus is; the dialog gets it when the
// control passes it on.
void esc(QDialog &d)
{
  // With no focus widget the key goes to the dialog itself.
  QWidget *alvo = d.focusWidget() ? d.focusWidget() : &d;
  QTest::keyClick(alvo, Qt::Key_Escape);
  QCoreApplication::processEvents();
}

struct CasoEsc {
  const char *tela;
  // Makes a fresh dialog owned by the caller, so no case inherits the typing of another.
  std::function<std::unique_ptr<QDialog>()> cria;
  // Leaves something typed and not stored on the shown screen.
  std::function<void(QDialog &)> trabalha;
  const char16_t *pergunta;
  // The answer, and whether the screen is then closed.
  bool enter;
  // False only for the typed script, where Enter must leave the screen open with the text kept.
  bool fechaDepois;
};

// Esc is each screen's own close: with nothing typed it closes without a
// word; with unsaved work it asks the screen's question first, as its
// Fechar or OK does, and does what that answer does there.
TEST_F(EscTeste, EscapeAsksBeforeDroppingUnsavedWork)
{
  const CasoEsc casos[] = {
      {"Setores, a new record", CriaTela<TfrmSetores>,
       [](QDialog &d) { IncluiSetorDigitado(d, QStringLiteral("SAUDE")); }, u"Confirma a inclusão do registro?", false,
       true},
      {"Setores, a changed record", CriaTela<TfrmSetores>,
       [](QDialog &d) { AlteraSetorDigitado(d, QStringLiteral("BANCOS"), QStringLiteral("BANCOS E SEGUROS")); },
       u"Confirma a alteração do registro?", false, true},
      {"Links de Ações, a new record", CriaTela<TfrmLinksAcoes>, IncluiLinkDigitado,
       u"Confirma a inclusão do registro?", false, true},
      {"Alterar Banco, a typed script; Enter is No", CriaTela<TfrmAlteraBanco>, IncluiScriptDigitado,
       u"Confirma a inclusão do registro?", true, false},
      {"Ações Sem Setor, a sector chosen", CriaTela<TfrmAcaoSemSetor>,
       [](QDialog &d) {
         // The order follows a user's: the cell is made current and pressed, the sector is typed
         // in the combo box, and leaving the box comes last.
         auto &f = static_cast<TfrmAcaoSemSetor &>(d);
         const QModelIndex celula = f.modelo->index(0, TModeloAcaoSemSetor::ColSetor);
         f.stgrAcaoSemSetor->setCurrentIndex(celula);
         f.stgrAcaoSemSetorMouseDown(celula);
         f.cboxDesSetor->setEditText(QStringLiteral("ENERGIA"));
         f.cboxDesSetorExit();
       },
       u"Confirma as alterações realizadas?", false, true},
      {"Parâmetros Links Ações, a parameter entered", CriaTela<TfrmParLinksAcoes>,
       [](QDialog &d) {
         auto &f = static_cast<TfrmParLinksAcoes &>(d);
         f.Modelo()->setData(f.Modelo()->index(1, TParLinksAcoes::kParametro), QStringLiteral("abcd-pn"),
                             Qt::EditRole);
       },
       u"Confirma as alterações realizadas?", false, true},
      {"Ações Lista Negra, a review changed", CriaTela<TfrmAcoesListaNegra>,
       [](QDialog &d) { static_cast<TfrmAcoesListaNegra &>(d).Grade().DefineCelula(1, 3, QStringLiteral("03/2024")); },
       u"Confirma as alterações realizadas?", false, true},
      {"Atualizar Usuário, the name changed", CriaTela<TfrmUsuario>, MudaNomeUsuario,
       u"Confirma a alteração do usuário?", false, true},
      {"Atualizar Usuário, the e-mail changed", CriaTela<TfrmUsuario>,
       [](QDialog &d) { static_cast<TfrmUsuario &>(d).editEMail->setText(QStringLiteral("maria@example.org")); },
       u"Confirma a alteração do usuário?", false, true},
      {"Feriados from the menu, a name changed", CriaTela<TfrmFeriados>,
       [](QDialog &d) {
         static_cast<TfrmFeriados &>(d).Grade().DefineCelula(1, kColDesFeriado, QStringLiteral("ANO NOVO"));
       },
       u"Confirma as alterações realizadas?", false, true},
  };
  // The three counts are joined with slashes, so one comparison covers all three tables.
  const QString antes = consultaLocal(QStringLiteral("select count(*) from SETOR")) + QLatin1Char('/') +
                        consultaLocal(QStringLiteral("select count(*) from LINK_ACAO")) + QLatin1Char('/') +
                        consultaLocal(QStringLiteral("select count(*) from PARAM_LINK_ACAO"));
  for (const CasoEsc &c : casos) {
    SCOPED_TRACE(c.tela);
    std::unique_ptr<QDialog> d = c.cria();
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    esc(*d);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(m_dialogos->texts(), QStringList());

    d->show();
    c.trabalha(*d);
    // The answer is set before Esc is pressed, because the question comes up while the key is
    // handled.
    if (c.enter)
      m_dialogos->answerEnter();
    else
      m_dialogos->answer(false);
    esc(*d);
    // The list must hold exactly one text, so a question asked twice fails too.
    EXPECT_EQ(m_dialogos->texts(), QStringList{QString::fromUtf16(c.pergunta)});
    EXPECT_EQ(d->isVisible(), !c.fechaDepois);
    // The cast fits only the script screen, the one case expected to stay open; another such case
    // needs its own check here.
    if (d->isVisible()) {
      // Kept as typed.
      EXPECT_EQ(static_cast<TfrmAlteraBanco &>(*d).TextoCampo(2), ScriptDigitado);
    }
    // Cleared so that the next case's first Esc can be checked against an empty list.
    m_dialogos->clear();
    d.reset();
    LiberaTelas();
  }
  // No was the answer everywhere: nothing was stored.
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from SETOR")) + QLatin1Char('/') +
                consultaLocal(QStringLiteral("select count(*) from LINK_ACAO")) + QLatin1Char('/') +
                consultaLocal(QStringLiteral("select count(*) from PARAM_LINK_ACAO")),
            antes);
  // A rename leaves the row count as it was, so the sector's name is read as well.
  EXPECT_EQ(consultaLocal(QStringLiteral("select DES_SETOR from SETOR where IDF_SETOR = 24")), QStringLiteral("BANCOS"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from alteracao_banco")), QStringLiteral("0"));
  // Covers both user cases: name and e-mail must still be those inserted by the fixture.
  EXPECT_EQ(consultaCentral(QStringLiteral("select concat(nom_usuario, '/', des_e_mail) from usuario"
                                           " where cpf_usuario = '%1'").arg(g_cpf_usuario)),
            QStringLiteral("Maria Souza/maria@example.com"));
}

}  // namespace
