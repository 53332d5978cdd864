/*
 * Checks the move of stocks from one sector to another, from the grouping of codes by prefix up to
 * the dialog's OK button. The fixture seeds a few stocks in the local database and empties the
 * central tables; a test then builds a selection, opens the dialog on it, presses OK and compares
 * the messages, the local sectors and the central rows. Selection and recalculation marks live
 * partly in globals, so preparaTeste sets them anew for each test, and seleciona has to run before
 * abre.
 */
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/BancoDados.h"
#include "core/data/GlobalPesquisa.h"
#include "platform/Clock.h"
#include "registers/TrocaSetor.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kFalhaCentral = QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde.");
const QString kOutrosMercados = QStringLiteral("\nAs ações de outros mercados também serão atualizadas.");

TEST(TrocaSetor, OneMovePerFourCharacterPrefix)
{
  struct Caso {
    QStringList codigos;
    QStringList prefixos;
  };
  // The first code met stands for its prefix, in input order: ABCD3, ABCD4, EFGH3, EFGH4, EFGH11
  // give ABCD3 and EFGH3. "ABCD3 " comes back without its trailing space, and ABCE3 stays apart
  // because its fourth character differs.
  const Caso casos[] = {
      {{"ABCD3", "ABCD4"}, {"ABCD3"}},
      {{"ABCD3", "EFGH3"}, {"ABCD3", "EFGH3"}},
      {{"ABCD3", "ABCD4", "EFGH3", "EFGH4", "EFGH11"}, {"ABCD3", "EFGH3"}},
      {{"ABCD3 ", "ABCD4", "ABCE3"}, {"ABCD3", "ABCE3"}},
      {{}, {}},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(PrefixosTrocaSetor(c.codigos), c.prefixos) << c.codigos.join(u',').toStdString();
}

class TrocaSetorTeste : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    // The fixed date ends up in dat_inclusao, so the central rows can be compared as whole strings
    // ending in @2031-03-17.
    Clock::fixa(QDateTime(QDate(2031, 3, 17), QTime(10, 0)));
    const QStringList acoes = {
        "'ABCD3', '010', 101", "'ABCD4', '010', 101",
        "'ABCD11', '010', 102",  // same prefix, another sector
        "'ABCD3F', '020', 102",  // same prefix, another market
        "'EFGH3', '010', 101", "'WXYZ3', '010', 101",
    };
    QStringList sql = {QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (101, 'ENERGIA')"),
                       QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (102, 'BANCOS')"),
                       QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (103, 'VAREJO')")};
    for (const QString &a : acoes)
      sql << QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO, IDF_SETOR) values (%1)").arg(a);
    executaLocal(sql);
    executaCentral(QStringLiteral("delete from troca_setor; delete from log_erro_sistema"));
    g_cpf_administrador = cpfAdministrador();
    g_cpf_usuario = cpfAdministrador();
    // Both marks start at a nonzero value so that a test can tell a reset to 0 from a mark left
    // alone.
    g_dat_calc_acoes = 1;
    g_dat_calc_setores = 1;
  }
  void TearDown() override
  {
    // The dialog goes first, while the databases it works on are still set up; the base class
    // teardown comes last.
    m_tela.reset();
    if (m_renomeada)
      executaCentral(QStringLiteral("rename table troca_setor_fora to troca_setor"));
    Clock::libera();
    DataModuleTest::TearDown();
  }

  // The stock register's selection: the ENERGIA stocks of the spot market
  // whose code holds `codigo`.
  void seleciona(const QString &codigo, int quantidade)
  {
    g_sql_tipo_mercado = ObtemSqlTipoMercado(0);
    m_selecao = {};
    MontaCondicaoPesquisa(m_selecao, QStringLiteral("b.COD_ACAO"), codigo, QStringLiteral("C"), true, true);
    MontaCondicaoPesquisa(m_selecao, QStringLiteral("c.DES_SETOR"), QStringLiteral("ENERGIA"), QStringLiteral("C"),
                          true, false);
    // The count is given by the caller, not computed from the conditions. It decides the wording
    // of the question: 2 asks about "dos registros selecionados", 1 about "do registro
    // selecionado".
    m_selecao.qtd_registros = quantidade;
    g_des_setor_sel = QStringLiteral("ENERGIA");
  }
  TfrmTrocaSetor &abre()
  {
    m_tela = std::make_unique<TfrmTrocaSetor>();
    // The selection is copied in before show(), so later changes to m_selecao don't reach an open
    // dialog. The returned reference lasts until the next abre() or TearDown.
    m_tela->Selecao = m_selecao;
    m_tela->show();
    return *m_tela;
  }
  QString setores()
  {
    return consultaLocal(QStringLiteral("select COD_ACAO, IDF_SETOR from ACAO order by COD_ACAO"));
  }
  QString central()
  {
    // group_concat over no rows yields NULL; coalesce turns it into the empty text that
    // confereNadaEscrito compares with. Rows are joined by commas in the order of idf_tro_setor.
    return consultaCentral(QStringLiteral("select coalesce(group_concat(concat(cod_acao, ':', des_setor_de, '>', "
                                          "des_setor_para, '@', dat_inclusao) order by idf_tro_setor), '') from troca_setor"));
  }
  // OK with `setor` typed as the new sector.
  void okPara(TfrmTrocaSetor &t, const QString &setor)
  {
    // setEditText fills in the text without requiring a matching item, which lets a test enter
    // names that are not in the list.
    t.cboxDesSetor->setEditText(setor);
    // Drops the messages of earlier clicks, so texts() holds just those of this one.
    m_dialogos->clear();
    t.btnOKClick();
  }
  // Nothing written: the local sectors as `antes`, no central change.
  void confereNadaEscrito(const QString &antes)
  {
    EXPECT_EQ(setores(), antes);
    EXPECT_EQ(central(), QString());
  }

  t_estado_navegacao m_selecao;
  std::unique_ptr<TfrmTrocaSetor> m_tela;
  // True while troca_setor bears its other name; TearDown then renames it back, so that later
  // tests find the table.
  bool m_renomeada = false;
};

TEST_F(TrocaSetorTeste, MoveOfAbcd3AndAbcd4IsOneUpdateAndOneCentralRow)
{
  seleciona(QStringLiteral("ABCD"), 2);
  // ABCD11 and ABCD3F match the code but belong to BANCOS, so they aren't selected. They still
  // move below, because the update goes by prefix.
  EXPECT_EQ(SelecionaAcoesTrocaSetor(m_selecao), (QStringList{QStringLiteral("ABCD3"), QStringLiteral("ABCD4")}));
  TfrmTrocaSetor &t = abre();
  EXPECT_EQ(t.editSetorDe->text(), QStringLiteral("ENERGIA"));
  // BANCOS and VAREJO come from preparaTeste, FUNDOS was there before it; the current sector,
  // ENERGIA, is not offered as a target.
  EXPECT_EQ(t.cboxDesSetor->count(), 3);  // BANCOS, FUNDOS, VAREJO
  EXPECT_EQ(t.cboxDesSetor->findText(QStringLiteral("ENERGIA")), -1);
  EXPECT_EQ(t.cboxDesSetor->currentText(), QString());
  okPara(t, QStringLiteral("VAREJO"));
  EXPECT_EQ(m_dialogos->texts(),
            (QStringList{QStringLiteral("Confirma a troca de setor dos registros selecionados?") + kOutrosMercados,
                         QStringLiteral("Troca de setor concluída.")}));
  EXPECT_EQ(t.result(), int(QDialog::Accepted));
  // Every stock of the prefix moved, of any sector and market; no other.
  EXPECT_EQ(setores(), QStringLiteral("ABCD11|103;ABCD3|103;ABCD3F|103;ABCD4|103;EFGH3|101;WXYZ3|101"));
  EXPECT_EQ(central(), QStringLiteral("ABCD3:ENERGIA>VAREJO@2031-03-17"));
  EXPECT_EQ(g_dat_calc_acoes, 0);
  EXPECT_EQ(g_dat_calc_setores, 0);
}

// Two codes of one prefix cost the statements of one: one update, one insert.
TEST_F(TrocaSetorTeste, StatementsGrowWithThePrefixesNotTheCodes)
{
  // Returns how far the statement counter advanced during one move. Only the difference is used,
  // so statements run by the setup don't matter.
  const auto comandos = [&](const QStringList &codigos) {
    const quint64 antes = ContagemComandos::Executados();
    EXPECT_TRUE(TrocaSetorAcoes(codigos, QStringLiteral("ENERGIA"), QStringLiteral("VAREJO"), true));
    return ContagemComandos::Executados() - antes;
  };
  const quint64 um = comandos({QStringLiteral("ABCD3")});
  EXPECT_EQ(comandos({QStringLiteral("ABCD3"), QStringLiteral("ABCD4")}), um);
  // EFGH3 brings a second prefix, hence one more update and one more insert: um + 2.
  EXPECT_EQ(comandos({QStringLiteral("ABCD3"), QStringLiteral("ABCD4"), QStringLiteral("EFGH3")}), um + 2);
  // The three calls add 1, 1 and 2 rows, four in all. Repeating a move already made still adds its
  // central row.
  EXPECT_EQ(central(), QStringLiteral("ABCD3:ENERGIA>VAREJO@2031-03-17,ABCD3:ENERGIA>VAREJO@2031-03-17,"
                                      "ABCD3:ENERGIA>VAREJO@2031-03-17,EFGH3:ENERGIA>VAREJO@2031-03-17"));
}

TEST_F(TrocaSetorTeste, AnUnregisteredTargetIsRefusedBeforeAnythingIsWritten)
{
  seleciona(QStringLiteral("ABCD"), 2);
  TfrmTrocaSetor &t = abre();
  const QString antes = setores();
  // Nothing typed, a name cut short, one too long, another case and a leading space: the name must
  // match a registered sector exactly.
  for (const char *digitado : {"", "VAREJ", "VAREJOS", "varejo", " VAREJO"}) {
    SCOPED_TRACE(digitado);
    okPara(t, QString::fromUtf8(digitado));
    // A single message means the check comes before the question. The field is emptied after each
    // refusal while the dialog stays open.
    EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Campo \"Setor Para\" vazio ou inválido.")});
    EXPECT_EQ(t.cboxDesSetor->currentText(), QString());
    EXPECT_TRUE(t.isVisible());
  }
  confereNadaEscrito(antes);
}

TEST_F(TrocaSetorTeste, AnsweringNoKeepsTheDialogAndWritesNothing)
{
  seleciona(QStringLiteral("EFGH"), 1);
  TfrmTrocaSetor &t = abre();
  const QString antes = setores();
  // The answer is set before okPara, so it has to outlast the clear() done there.
  m_dialogos->answer(false);
  okPara(t, QStringLiteral("BANCOS"));
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("Confirma a troca de setor do registro selecionado?") + kOutrosMercados});
  EXPECT_TRUE(t.isVisible());
  EXPECT_EQ(t.cboxDesSetor->currentText(), QStringLiteral("BANCOS"));
  confereNadaEscrito(antes);
}

TEST_F(TrocaSetorTeste, RefusedCentralInsertLeavesTheLocalDatabaseAsItWas)
{
  seleciona(QStringLiteral("ABCD"), 2);
  TfrmTrocaSetor &t = abre();
  const QString antes = setores();
  // With the table renamed, the central insert fails after the user has confirmed. central() can't
  // be used from here on, since it reads the same table.
  executaCentral(QStringLiteral("rename table troca_setor to troca_setor_fora"));
  // Set only after the rename, so TearDown has something to undo.
  m_renomeada = true;
  okPara(t, QStringLiteral("VAREJO"));
  EXPECT_EQ(m_dialogos->texts(),
            (QStringList{QStringLiteral("Confirma a troca de setor dos registros selecionados?") + kOutrosMercados,
                         kFalhaCentral}));
  EXPECT_EQ(setores(), antes);
  // preparaTeste emptied the log, so this entry comes from the failed move.
  EXPECT_EQ(consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")), QStringLiteral("AtuTrocaSetor"));
  EXPECT_TRUE(t.isVisible());
  EXPECT_EQ(t.cboxDesSetor->currentText(), QStringLiteral("VAREJO"));
  // A failed move leaves the recalculation mark at 1, where a completed one sets it to 0.
  EXPECT_EQ(g_dat_calc_acoes, 1);
}

TEST_F(TrocaSetorTeste, Screenshot)
{
  seleciona(QStringLiteral("ABCD"), 2);
  TfrmTrocaSetor &t = abre();
  t.move(20, 20);
  // The list is opened so that the picture shows the sectors on offer, and closed again before the
  // dialog is destroyed.
  t.cboxDesSetor->showPopup();
  SalvaImagemTela(&t, QStringLiteral("troca_setor_combo"));
  t.cboxDesSetor->hidePopup();
  EXPECT_EQ(t.editSetorDe->text(), QStringLiteral("ENERGIA"));
}

}  // namespace
