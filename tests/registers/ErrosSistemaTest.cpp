/*
 * Tests the screen that shows logged system errors, against rows the fixture inserts into the
 * central database. The mask functions are checked alone first; then one test selects, walks and
 * deletes rows and compares both the screen and the table, and another takes the listing and
 * compares its text. The four rows are chosen so that user, second, version length and message
 * length each matter to some expected result.
 */
#include "registers/ErrosSistema.h"

#include "registers/Registro.h"
#include "tests/registers/CadastroAcoesFixture.h"
#include "tests/support/Imagens.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

// The listing's masks lay the stored digits into their places; a version
// of another length shows its dots misplaced.
TEST(ErrosSistemaRegras, MasksLayTheDigitsIntoTheirPlaces)
{
  // The mask fixes the length of the result: 10023 runs out of digits and ends in a blank, 1000234
  // loses its seventh digit, and an empty value leaves the dots and the dash between blanks.
  const struct {
    const char *valor, *mascara, *esperado;
  } casos[] = {
      {"11144477735", "000.000.000-00", "111.444.777-35"},
      {"100023", "0.0.0.000", "1.0.0.023"},
      {"10023", "0.0.0.000", "1.0.0.23 "},
      {"1000234", "0.0.0.000", "1.0.0.023"},
      {"", "000.000.000-00", "   .   .   -  "},
  };
  for (const auto &c : casos)
    EXPECT_EQ(FormataMascaraTexto(QString::fromLatin1(c.valor), QString::fromLatin1(c.mascara)),
              QString::fromLatin1(c.esperado))
        << c.valor;
  EXPECT_EQ(SoDigitos(QStringLiteral("111.444.7  -  ")), QStringLiteral("1114447"));
}

// Gives the tests the same four log rows, and short helpers to press a button, read the status bar
// and read the table back.
class TelaErrosSistema : public CadastroAcoesTeste {
protected:
  void preparaTeste() override
  {
    CadastroAcoesTeste::preparaTeste();
    mantenedor(true);
    // Twelve copies of one sentence, each holding "servidor remoto" once, so counting those words
    // tells how much of the message is shown.
    const QString longa = QStringLiteral("Falha ao abrir a consulta de cotações do servidor remoto. ").repeated(12);
    // Rows one and two share user and second, the third is one second later, and the fourth has
    // the same second but another user; a removal keyed on too little or too much changes what is
    // left.
    executaCentral(QStringLiteral("delete from acesso_item_menu; delete from log_erro_sistema;"
                                  " insert into log_erro_sistema values"
                                  " ('11144477735', '2024-03-08 10:15:30', 'AtualizaFeriados', 'sem resposta', '100023', '2024-02-01'),"
                                  " ('11144477735', '2024-03-08 10:15:30', 'CarregaFeriados', 'tabela ausente', '100023', '2024-02-01'),"
                                  " ('11144477735', '2024-03-08 10:15:31', 'AtualizaFeriados', 'sem resposta', '100023', '2024-02-01'),"
                                  " ('22233344405', '2024-03-08 10:15:30', 'SelecionaAcoes', '%1', '10023', '2024-01-15')")
                       .arg(longa.trimmed()));
  }
  static void clica(TfrmErrosSistema &f, const char *botao) { f.Botao(QString::fromLatin1(botao))->click(); }
  static QLineEdit *edit(QWidget *w) { return qobject_cast<QLineEdit *>(w); }
  static QString status(TfrmErrosSistema &f) { return f.sbarNavegacao->currentMessage(); }
  QString linhasLog()
  {
    // The order by inside group_concat makes the text independent of the order in which the rows
    // are read, so it can be compared whole.
    return consultaCentral(QStringLiteral("select group_concat(concat(cpf_usuario, ' ', date_format(dat_hor_erro, '%T'), ' ',"
                                          " des_erro) order by cpf_usuario, dat_hor_erro, des_erro separator ';')"
                                          " from log_erro_sistema"));
  }
};

// The masked fields search by their bare digits and show the stored digits
// masked; Rem takes every row of that user and second, no other.
TEST_F(TelaErrosSistema, RemovalTakesEveryRowOfThatUserAndSecond)
{
  TfrmErrosSistema f;
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Erros do Sistema"));
  EXPECT_FALSE(f.Botao(QStringLiteral("Inc"))->isVisible());
  EXPECT_EQ(f.Controle().Foco(), QStringLiteral("medtCPFUsuario"));
  edit(f.medtCPFUsuario())->setText(QStringLiteral("11144477735"));
  edit(f.medtDesVersao())->setText(QStringLiteral("100023"));
  SalvaImagemTela(&f, QStringLiteral("errossistema-selecao"));
  clica(f, "Sel");
  // The fourth row has another CPF and another version, so three of the four match.
  ASSERT_EQ(f.Estado().qtd_registros, 3);
  EXPECT_EQ(f.TextoCampo(0), QStringLiteral("111.444.777-35"));
  EXPECT_EQ(f.TextoCampo(1), QStringLiteral("08/03/2024 10:15:30"));
  EXPECT_EQ(f.TextoCampo(2), QStringLiteral("AtualizaFeriados"));
  EXPECT_EQ(f.TextoCampo(3), QStringLiteral("sem resposta"));
  EXPECT_EQ(f.TextoCampo(4), QStringLiteral("1.0.0.023"));
  EXPECT_EQ(f.TextoCampo(5), QStringLiteral("01/02/2024"));
  // Read only: no field is entered outside selection mode.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(f.Controle().EntraCampo(i), QStringLiteral("Sel")) << i;
  SalvaImagemTela(&f, QStringLiteral("errossistema-consulta"));

  clica(f, "prX");
  // Rem is pressed on the second row, so the first row going too shows that the whole user and
  // second is taken, not the current row alone. The assert stops the test if the walk ended
  // elsewhere.
  ASSERT_EQ(f.TextoCampo(2), QStringLiteral("CarregaFeriados"));
  m_dialogos->clear();
  clica(f, "Rem");
  EXPECT_EQ(textos(), QStringLiteral("Confirma a exclusão do registro?"));
  EXPECT_EQ(linhasLog(), QStringLiteral("11144477735 10:15:31 AtualizaFeriados;22233344405 10:15:30 SelecionaAcoes"));
  // Two of the three selected rows went at once, so the screen stands on the remaining one, 1 of
  // 1.
  EXPECT_EQ(status(f), QStringLiteral("1/1 registro(s) selecionado(s)"));
  EXPECT_EQ(f.TextoCampo(1), QStringLiteral("08/03/2024 10:15:31"));
  // The last row of the selection gone: back to an empty selection.
  clica(f, "Rem");
  EXPECT_TRUE(f.Estado().idc_selecao);
  EXPECT_EQ(f.TextoCampo(0), QString());
  EXPECT_FALSE(f.Botao(QStringLiteral("Rem"))->isEnabled());
  EXPECT_EQ(linhasLog(), QStringLiteral("22233344405 10:15:30 SelecionaAcoes"));
  m_dialogos->clear();
  f.btnFecharClick();
  EXPECT_FALSE(f.isVisible());
}

// Lis-11 lists in landscape with the CPF and the version masked and each
// message cut to its area; menu item 33 opens the screen and records it.
TEST_F(TelaErrosSistema, TheListingAndMenuItem33)
{
  TfrmErrosSistema f;
  f.show();
  clica(f, "Sel");
  ASSERT_EQ(f.Estado().qtd_registros, 4);
  // The press of Lis is handed over as a lambda, and the listing comes back as lines of text.
  const QStringList linhas = listagem(QStringLiteral("errossistema-lis-11"), QStringLiteral("Listagem de Erros do Sistema"),
                                      QStringLiteral("Lis-11"), [&] { clica(f, "Lis"); });
  ASSERT_GE(linhas.size(), 6);
  const QString tudo = linhas.join(u'\n');
  EXPECT_TRUE(tudo.contains(QStringLiteral("Usuário Data/Hora Erro Descrição Erro Versão Data Versão"))) << tudo.toStdString();
  EXPECT_TRUE(tudo.contains(QStringLiteral("111.444.777-35 08/03/2024 10:15:30 AtualizaFeriados 1.0.0.023 01/02/2024")))
      << tudo.toStdString();
  EXPECT_TRUE(tudo.contains(QStringLiteral("- sem resposta"))) << tudo.toStdString();
  // Five digits: the dots misplaced.
  EXPECT_TRUE(tudo.contains(QStringLiteral("222.333.444-05 08/03/2024 10:15:30 SelecionaAcoes 1.0.0.23 15/01/2024")))
      << tudo.toStdString();
  // The long message is cut: far fewer than its twelve sentences.
  EXPECT_GE(tudo.count(QStringLiteral("servidor remoto")), 2) << tudo.toStdString();
  EXPECT_LT(tudo.count(QStringLiteral("servidor remoto")), 8) << tudo.toStdString();
  EXPECT_EQ(linhas.last(), QStringLiteral("Total de Registros : 4"));
  // Shown whole on the screen.
  clica(f, "Ult");
  // The last row is the one with the long message; all twelve copies must be in the field, so the
  // cut belongs to the listing alone.
  EXPECT_EQ(f.TextoCampo(3).count(QStringLiteral("servidor remoto")), 12);
  f.btnFecharClick();

  confereItemMenuDeOutroUsuario(33, QStringLiteral("frmErrosSistema"));
}

}  // namespace
