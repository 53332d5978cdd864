/*
 * Runs the dialog that moves a stock to a new code against prepared local and central databases,
 * and checks its list, its refusals, a full move and a failed one. The fixture fixes the clock,
 * fills the globals and tables and only then builds the dialog; altera() drives it from show to
 * OK, and estado() and central() turn the tables into text for comparison. Refusals and failures
 * are proved by comparing snapshots taken before and after. The dialog reads its source code from
 * the global g_cod_acao_sel, so that must be set before altera() runs.
 */
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "registers/AlteraCodigo.h"
#include "registers/Registro.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"

#include <QComboBox>
#include <QLineEdit>

#include <map>
#include <memory>

namespace {

const QString kCpf = QStringLiteral("41809327504");
const QString kFalha = QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde.");
const QString kConcluida = QStringLiteral("Alteração do código da ação concluída.");

// ABCD3 (spot) with its odd lot ABCD3F, and WXYZ3, the code it now trades
// under, first quoted after g_dat_acao_nova (01/03/2025), like three other
// recent stocks. Today is 20/03/2025.
class TelaAlteraCodigo : public LocalDataModuleTest {
protected:
  // Globals and rows come before the dialog is built, and every test starts from this same state.
  // The codes differ in one respect each, first quote date, market or lack of quotes, so adding or
  // redating a quote can change the expected list of candidates.
  void preparaTeste() override
  {
    Clock::fixa(QDateTime(QDate(2025, 3, 20), QTime(10, 0)));
    g_idf_usuario = 1;
    g_idf_perfil = 1;
    // Both globals get the same value, so the current user is also the administrator.
    g_cpf_usuario = kCpf;
    g_cpf_administrador = kCpf;
    g_idc_atraso_atualizacao = false;
    g_parame.cod_mercado = 0;
    // Built for the same market 0 as g_parame.cod_mercado above; the two have to change together.
    g_sql_tipo_mercado = ObtemSqlTipoMercado(0);
    g_dat_acao_nova = EncodeDate(2025, 3, 1);
    g_cod_acao_sel = QStringLiteral("ABCD3");
    executaCentral(QStringLiteral("delete from alteracao_acao; delete from log_erro_sistema"));
    executaLocal({
        acao("ABCD3", "ABCD", "010"),
        acao("ABCD3F", "ABCD", "020"),
        acao("ABCD4", "ABCD", "010"),
        acao("WXYZ3", "WXYZ", "010"),
        acao("MNOP3", "MNOP", "010"),
        acao("QRST3", "QRST", "010"),
        acao("EFGH11", "EFGH", "010"),
        // Recent, but not on the spot market.
        acao("IJKL3F", "IJKL", "020"),
        // Registered without a single quote.
        acao("SEMC3", "SEMC", "010"),
        cotacao("ABCD3", "2024-06-03", "10"),
        cotacao("ABCD3", "2025-03-14", "11"),
        cotacao("ABCD3F", "2025-03-14", "10.5"),
        cotacao("ABCD4", "2024-06-03", "20"),
        cotacao("WXYZ3", "2025-03-17", "12.5"),
        cotacao("WXYZ3", "2025-03-18", "13"),
        cotacao("MNOP3", "2025-03-17", "5"),
        cotacao("QRST3", "2025-03-10", "6"),
        cotacao("EFGH11", "2025-03-18", "7"),
        cotacao("IJKL3F", "2025-03-18", "8"),
        QStringLiteral("insert into ACAO_LISTA_NEGRA values ('ABCD3', 1, '2025-03-01')"),
        QStringLiteral("insert into ACAO_LISTA_NEGRA values ('ABCD3F', 1, '2025-03-01')"),
        QStringLiteral("insert into ACAO_CART_RECOM values (1, 1, 0, '2025-03-01', 'ABCD3', 50)"),
        QStringLiteral("insert into ACAO_CART_RECOM values (2, 1, 3, '2025-03-01', 'ABCD3F', 25)"),
        QStringLiteral("insert into ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL,"
                       " VLR_FECHAMENTO) values (0, '2025-03-18', 'MNOP3', 1, 1, 5)"),
    });
    // Any nonzero value would do: a completed change must set both dates to 0, and a failed one
    // must leave the 45000 visible.
    g_dat_calc_acoes = 45000;
    g_dat_calc_setores = 45000;
    m_tela = std::make_unique<TfrmAlteraCodigo>();
  }
  // The dialog is destroyed first, while the fixture it was built on is still up, and the clock is
  // released so the fixed date does not leak into other tests.
  void TearDown() override
  {
    m_tela.reset();
    Clock::libera();
    DataModuleTest::TearDown();
  }

  // Every stock gets the type ON, whatever its code, which is why even ABCD4 is later labelled
  // "ABCD ON".
  static QString acao(const char *codigo, const char *descricao, const char *mercado)
  {
    return QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO)"
                          " values ('%1', '%2', 'ON', '%3')")
        .arg(QLatin1String(codigo), QLatin1String(descricao), QLatin1String(mercado));
  }
  // The closing price goes in unquoted, as a number, so it needs a decimal point: "10.5" is read
  // back by estado() as 10.5000.
  static QString cotacao(const char *codigo, const char *dia, const char *fechamento)
  {
    return QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO, QTD_TITULOS)"
                          " values ('%1', '%2', %3, 100)")
        .arg(QLatin1String(codigo), QLatin1String(dia), QLatin1String(fechamento));
  }

  // Every table the change writes, row by row.
  std::map<QString, QString> estado()
  {
    // Every query but COTACAO's reads its whole table; that one is limited to the ABCD and WXYZ
    // families, the codes involved in the move. The cast gives prices a fixed text form, and the
    // ordering makes two snapshots comparable as strings.
    const std::pair<const char *, const char *> consultas[] = {
        {"ACAO", "select COD_ACAO, DES_ACAO, COD_TIPO_MERCADO from ACAO order by COD_ACAO"},
        {"COTACAO", "select COD_ACAO, DAT_ACAO, cast(VLR_FECHAMENTO as varchar(20)) from COTACAO"
                    " where COD_ACAO starting with 'ABCD' or COD_ACAO starting with 'WXYZ'"
                    " order by COD_ACAO, DAT_ACAO"},
        {"ACAO_LISTA_NEGRA", "select * from ACAO_LISTA_NEGRA order by COD_ACAO"},
        {"ACAO_CART_RECOM", "select IDF_CART_RECOM, COD_MERCADO, COD_ACAO from ACAO_CART_RECOM order by COD_ACAO"},
        {"ACAO_DESTAQUE", "select COD_ACAO from ACAO_DESTAQUE order by COD_ACAO"},
        {"ALTERACAO_ACAO", "select * from ALTERACAO_ACAO order by COD_ACAO_DE"},
    };
    std::map<QString, QString> tabelas;
    for (const auto &[tabela, sql] : consultas)
      tabelas[QLatin1String(tabela)] = consultaLocal(QLatin1String(sql));
    return tabelas;
  }
  // Without the coalesce an empty table would give NULL, as group_concat does over no rows; with
  // it the result is an empty string.
  QString central()
  {
    return consultaCentral(QStringLiteral(
        "select coalesce(group_concat(concat_ws('|', cod_acao_de, cod_acao_para, date_format(dat_inclusao, "
        "'%d/%m/%Y')) separator ';'), '') from alteracao_acao"));
  }

  // Shows the dialog as the stock register would, types and presses OK.
  void altera(const QString &para)
  {
    // The order matters: showing empties the code field, so the text is typed afterwards. Typing
    // can itself raise a message, so the dialogs are cleared after it and only those from OK
    // remain. The result is reset to Rejected so that Accepted can only come from this OK.
    m_tela->FormShow();
    m_tela->cboxCodAcao->setEditText(para);
    m_dialogos->clear();
    m_tela->setResult(QDialog::Rejected);
    m_tela->btnOKClick();
  }

  std::unique_ptr<TfrmAlteraCodigo> m_tela;
};

// The order goes by a code's first quote, not its last: EFGH11 on 18/03, MNOP3 and WXYZ3 on 17/03,
// QRST3 on 10/03. WXYZ3 is also quoted on 18/03, so sorting by the last quote would put it before
// MNOP3. SEMC3, with no quote at all, is left out too.
TEST_F(TelaAlteraCodigo, ShowingOffersTheRecentSpotCodesNewestFirst)
{
  m_tela->FormShow();
  EXPECT_EQ(m_tela->windowTitle(), QStringLiteral("Altera Código Ação"));
  EXPECT_EQ(m_tela->editCodigoDe->text(), QStringLiteral("ABCD3 - ABCD ON"));
  QStringList candidatos;
  for (int i = 0; i < m_tela->cboxCodAcao->count(); ++i)
    candidatos << m_tela->cboxCodAcao->itemText(i);
  // Same first day: by code. ABCD3 itself, the odd lots and the old stocks
  // are not offered.
  EXPECT_EQ(candidatos, (QStringList{QStringLiteral("EFGH11"), QStringLiteral("MNOP3"), QStringLiteral("WXYZ3"),
                                     QStringLiteral("QRST3")}));
  EXPECT_EQ(m_tela->cboxCodAcao->currentText(), QString());
  EXPECT_EQ(m_tela->editDesAcao->text(), QString());

  // The chosen code's label follows the text; a code of 13 characters goes
  // back to the first candidate.
  struct Caso {
    const char *texto;
    const char *combo;
    const char *descricao;
    QStringList mensagens;
  };
  // The recent codes carry " *" after the label and the older ABCD4 does not. An unregistered code
  // such as ZZZZ3 stays in the field with an empty label and no message; it is refused only at OK.
  const Caso casos[] = {
      {"WXYZ3", "WXYZ3", "WXYZ ON *", {}},
      {"ABCD4", "ABCD4", "ABCD ON", {}},
      {"ZZZZ3", "ZZZZ3", "", {}},
      {"ABCDEFGHIJKLM", "EFGH11", "EFGH ON *", {QStringLiteral("Código da ação maior que o permitido.")}},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.texto);
    m_dialogos->clear();
    m_tela->cboxCodAcao->setEditText(QLatin1String(c.texto));
    EXPECT_EQ(m_tela->cboxCodAcao->currentText(), QLatin1String(c.combo));
    EXPECT_EQ(m_tela->editDesAcao->text(), QLatin1String(c.descricao));
    EXPECT_EQ(m_dialogos->texts(), c.mensagens);
  }
}

TEST_F(TelaAlteraCodigo, OkRefusesTheNewCodeInOrderAndWritesNothing)
{
  struct Caso {
    const char *de;
    const char *para;
    const char *mensagem;
  };
  // Each case passes the checks tested before it. EFGH11 is registered but has six characters
  // against five; WXYZ3 has the right length, so the last case fails on its source, SEMC3, which
  // is in ACAO but has no quotes.
  const Caso casos[] = {
      {"ABCD3", "", "Campo \"Para Código\" vazio ou inválido."},
      // Typed, but not a registered stock.
      {"ABCD3", "ZZZZ3", "Campo \"Para Código\" vazio ou inválido."},
      // Onto itself: nothing to move.
      {"ABCD3", "ABCD3", "Campo \"Para Código\" vazio ou inválido."},
      {"ABCD3", "EFGH11", "Códigos das ações não têm o mesmo tamanho."},
      {"SEMC3", "WXYZ3", "Ação \"SEMC3\" não encontrada."},
  };
  const std::map<QString, QString> antes = estado();
  for (const Caso &c : casos) {
    SCOPED_TRACE(std::string(c.de) + " -> " + c.para);
    g_cod_acao_sel = QLatin1String(c.de);
    altera(QLatin1String(c.para));
    EXPECT_EQ(m_dialogos->texts(), QStringList{QString::fromUtf8(c.mensagem)});
    // A refusal empties the field and its label, unlike a failed update, which keeps what was
    // typed.
    EXPECT_EQ(m_tela->cboxCodAcao->currentText(), QString());
    EXPECT_EQ(m_tela->editDesAcao->text(), QString());
    EXPECT_EQ(m_tela->result(), QDialog::Rejected);
  }
  // One comparison after the loop covers all the cases, since none of them may write.
  EXPECT_EQ(estado(), antes);
  EXPECT_EQ(central(), QString());
}

TEST_F(TelaAlteraCodigo, TheChangeMovesTheStockAndItsOddLotWithEverythingInBothDatabases)
{
  // Typed in lower case on purpose: messages and tables must show WXYZ3.
  altera(QStringLiteral("wxyz3"));

  EXPECT_EQ(m_dialogos->texts(),
            (QStringList{QStringLiteral("Confirma a alteração do código da ação de \"ABCD3\" para \"WXYZ3\"? "
                                        "As ações de outros mercados também serão alteradas."),
                         kConcluida}));
  EXPECT_EQ(m_tela->result(), QDialog::Accepted);
  // WXYZ3 keeps its own row and gains the two older quotes of ABCD3. WXYZ3F did not exist before
  // and takes the description WXYZ, not ABCD. ABCD4 shares the prefix but is another stock, so it
  // stays. The history gets a single row for the pair, none for the odd lot.
  const std::map<QString, QString> esperado = {
      {"ACAO", "ABCD4|ABCD|010;EFGH11|EFGH|010;IJKL3F|IJKL|020;MNOP3|MNOP|010;QRST3|QRST|010;SEMC3|SEMC|010;"
               "WXYZ3|WXYZ|010;WXYZ3F|WXYZ|020"},
      {"COTACAO", "ABCD4|03/06/2024|20.0000;WXYZ3|03/06/2024|10.0000;WXYZ3|14/03/2025|11.0000;"
                  "WXYZ3|17/03/2025|12.5000;WXYZ3|18/03/2025|13.0000;WXYZ3F|14/03/2025|10.5000"},
      {"ACAO_LISTA_NEGRA", "WXYZ3|1|01/03/2025;WXYZ3F|1|01/03/2025"},
      {"ACAO_CART_RECOM", "1|0|WXYZ3;2|3|WXYZ3F"},
      // The user's highlights of the market start again.
      {"ACAO_DESTAQUE", ""},
      {"ALTERACAO_ACAO", "ABCD3|WXYZ3|20/03/2025"},
  };
  const std::map<QString, QString> obtido = estado();
  for (const auto &[tabela, linhas] : esperado)
    EXPECT_EQ(obtido.at(tabela), linhas) << tabela.toStdString();
  EXPECT_EQ(central(), QStringLiteral("ABCD3|WXYZ3|20/03/2025"));
  EXPECT_EQ(g_dat_calc_acoes, 0);
  EXPECT_EQ(g_dat_calc_setores, 0);
}

// The two cases fail on opposite sides: the first in the central database, where the same row
// already exists, the second in the local one, through a trigger on the odd lot's new row. Either
// way neither database may keep part of the change.
TEST_F(TelaAlteraCodigo, AFailedChangeOrARefusedCentralRowLeavesEverythingAsItWas)
{
  struct Caso {
    const char *onde;
    QStringList preparo;  // empty: the central table already holds the row
  };
  // The refused central row first: the forced failure stays in place.
  const Caso casos[] = {
      {"the central row refused", {}},
      {"a failure inside the move",
       {QStringLiteral("create exception E_FALHA_TESTE 'falha forçada'"),
        QStringLiteral("create trigger TRG_TESTE_FALHA for ACAO_CART_RECOM active before insert position 0 as"
                       " begin if (new.COD_ACAO = 'WXYZ3F') then exception E_FALHA_TESTE; end")}},
  };
  const std::map<QString, QString> antes = estado();
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.onde);
    // The log is emptied for each case, so an entry found below belongs to that case.
    executaCentral(QStringLiteral("delete from alteracao_acao; delete from log_erro_sistema"));
    if (c.preparo.isEmpty())
      executaCentral(QStringLiteral("insert into alteracao_acao values ('ABCD3', 'WXYZ3', '2025-03-20')"));
    else
      executaLocal(c.preparo);

    altera(QStringLiteral("WXYZ3"));

    // The error instead of the success; the dialog keeps its inputs.
    EXPECT_EQ(m_dialogos->texts().value(1), kFalha);
    EXPECT_FALSE(m_dialogos->texts().contains(kConcluida));
    EXPECT_EQ(m_tela->result(), QDialog::Rejected);
    EXPECT_EQ(m_tela->cboxCodAcao->currentText(), QStringLiteral("WXYZ3"));
    EXPECT_EQ(estado(), antes);
    // In the first case the row is the one inserted beforehand, still alone; in the second the
    // central table must end empty.
    EXPECT_EQ(central(), c.preparo.isEmpty() ? QStringLiteral("ABCD3|WXYZ3|20/03/2025") : QString());
    // The log entry has to outlive the undoing of the change itself.
    EXPECT_TRUE(consultaCentral(QStringLiteral("select group_concat(distinct des_erro) from log_erro_sistema"))
                    .contains(QStringLiteral("AlteraCodigo")));
    EXPECT_EQ(g_dat_calc_acoes, 45000);
  }
}

TEST_F(TelaAlteraCodigo, IsRegisteredForTheStockRegister)
{
  // The registry is shared, so it is cleared before, to prove that RegistraTelasCadastros() alone
  // supplies the screen, and again after, to leave nothing for other tests.
  LimpaRegistro();
  RegistraTelasCadastros();
  EXPECT_NE(qobject_cast<TfrmAlteraCodigo *>(ObtemTela(QStringLiteral("TfrmAlteraCodigo"))), nullptr);
  LiberaTelas();
  LimpaRegistro();
}

TEST_F(TelaAlteraCodigo, Screenshot)
{
  // Also true when the variable is unset, so an ordinary run skips this test.
  if (qEnvironmentVariableIsEmpty("VELBROOK_SCREENSHOT_DIR"))
    GTEST_SKIP() << "VELBROOK_SCREENSHOT_DIR não definido";
  m_tela->show();
  m_tela->cboxCodAcao->setEditText(QStringLiteral("WXYZ3"));
  SalvaImagemTela(m_tela.get(), QStringLiteral("altera-codigo"));
  // The second image needs the list open; it is closed again before the dialog is hidden.
  m_tela->cboxCodAcao->showPopup();
  SalvaImagemTela(m_tela.get(), QStringLiteral("altera-codigo-lista"));
  m_tela->cboxCodAcao->hidePopup();
  m_tela->hide();
}

}  // namespace
