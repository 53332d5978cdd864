#include "registers/AcoesListaNegra.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/Global.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Telas.h"
#include "platform/Desktop.h"
#include "registers/Registro.h"
#include "tests/registers/CadastroAcoesFixture.h"
#include "tests/reports/PaginaPdf.h"
#include "tests/support/Imagens.h"
#include "tests/support/ScriptedDialogs.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kInvalido = QStringLiteral("Valor da coluna \"Revisão\" inválido.");
const QString kTrimestral = QStringLiteral("Valor da coluna \"Revisão\" deve ser trimestral.");
const QString kFutura = QStringLiteral("Valor da coluna \"Revisão\" deve ser MENOR OU IGUAL à data atual.");

class RelogioFixo {
public:
  explicit RelogioFixo(QDate dia) { Clock::fixa(QDateTime(dia, QTime(10, 0))); }
  ~RelogioFixo() { Clock::libera(); }
};

// --------------------------------------------------------- rules, no database

TEST(AcoesListaNegraRegras, ReviewChecksGiveTheFirstFailingMessage)
{
  const RelogioFixo relogio(QDate(2024, 3, 11));
  struct Caso {
    const char *revisao;
    const QString &mensagem;
  };
  const QString ok;
  const Caso casos[] = {
      {"02/2024", kTrimestral}, {"12/2099", kFutura},   {"13/2024", kInvalido},
      {"  /    ", kInvalido},   {"3/2024", kInvalido},  {"00/2024", kInvalido},
      // A quarter month of this year still to come, and one of today's month.
      {"06/2024", kFutura},     {"03/2024", ok},        {"12/2023", ok},
      {" 09/2023 ", ok},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(VerificaRevisao(QString::fromLatin1(c.revisao)), c.mensagem) << c.revisao;
}

// The default review and the red ones follow the quarter of the day.
TEST(AcoesListaNegraRegras, DefaultReviewAndOverdueFollowTheQuarterOfTheDay)
{
  struct Caso {
    QDate dia;
    const char *padrao;
    const char *vencida;  // a review shown in red that day
    const char *emDia;    // and the one before the default that is not
  };
  const Caso casos[] = {
      {QDate(2024, 1, 15), "12/2023", "09/2023", "12/2023"},
      {QDate(2024, 2, 29), "12/2023", "09/2023", "12/2023"},
      {QDate(2024, 3, 1), "03/2024", "12/2023", "03/2024"},
      {QDate(2024, 5, 31), "03/2024", "12/2023", "03/2024"},
      {QDate(2024, 6, 1), "06/2024", "03/2024", "06/2024"},
      {QDate(2024, 11, 30), "09/2024", "06/2024", "09/2024"},
      {QDate(2024, 12, 31), "12/2024", "09/2024", "12/2024"},
  };
  for (const Caso &c : casos) {
    const RelogioFixo relogio(c.dia);
    SCOPED_TRACE(c.dia.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(ObtemRevisaoPadrao(), QString::fromLatin1(c.padrao));
    EXPECT_TRUE(VerRevisaoVencidaTexto(QString::fromLatin1(c.vencida)));
    EXPECT_FALSE(VerRevisaoVencidaTexto(QString::fromLatin1(c.emDia)));
    // The default always passes the checks.
    EXPECT_EQ(VerificaRevisao(ObtemRevisaoPadrao()), QString());
  }
  const RelogioFixo relogio(QDate(2024, 1, 15));
  EXPECT_FALSE(VerRevisaoVencidaTexto(QStringLiteral("  /    ")));
}

// ------------------------------------------------------- against the database

// The spot market of the register fixture; the user's black list holds
// ABCD3 (03/2024) and EFGH3 (12/2023, overdue on 11/03/2024) of the spot
// market and ABCDA10 of the options market, another user ABCD4.
class ListaNegraTeste : public CadastroAcoesTeste {
protected:
  void preparaTeste() override
  {
    CadastroAcoesTeste::preparaTeste();
    g_idf_usuario = 1;
    g_idc_alterou.fill(false);
    executaLocal({QStringLiteral("insert into ACAO_LISTA_NEGRA values ('ABCD3', 1, '2024-03-01')"),
                  QStringLiteral("insert into ACAO_LISTA_NEGRA values ('EFGH3', 1, '2023-12-01')"),
                  QStringLiteral("insert into ACAO_LISTA_NEGRA values ('ABCDA10', 1, '2023-09-01')"),
                  QStringLiteral("insert into ACAO_LISTA_NEGRA values ('ABCD4', 2, '2023-06-01')")});
    executaCentral(QStringLiteral("delete from acao_lista_negra; delete from log_erro_sistema"));
    DefineTabelaAcoesListaNegra(tabela);
    grade = std::make_unique<TGradeEditavel>(DescricaoAcoesListaNegra(), tabela);
  }

  QStringList codigosGrade() const
  {
    QStringList out;
    for (int r = 1; r <= grade->QtdContadas(); ++r)
      out << grade->Celula(r, 1) + QLatin1Char('|') + grade->Celula(r, 2) + QLatin1Char('|') + grade->Celula(r, 3);
    return out;
  }
  // A new row as a person adds it: Incluir, the code chosen in the combo, a
  // click on the empty review cell (the default), the mouse released.
  void inclui(const QString &codigo)
  {
    grade->Incluir();
    const int linha = grade->Linha();
    ASSERT_EQ(grade->LinhaCombo(), linha);
    ASSERT_TRUE(AceitaCodigoListaNegra(*grade, linha, codigo));
    grade->FechaCombo();
    grade->SelecionaCelula(linha, 3);
    grade->PressionaCelula(linha, 3);
    grade->SoltaMouse(linha, true);
    ASSERT_TRUE(grade->Contada(linha)) << codigo.toStdString();
  }
  // A maintainer's visit that adds NOVA3 and saves it, Yes to the question;
  // the close publishes the list.
  void publicaNova3()
  {
    mantenedor(true);
    grade->Mostra();
    inclui(QStringLiteral("NOVA3"));
    m_dialogos->answer(true);
    ASSERT_TRUE(grade->OK());
    grade->Fecha();
  }
  int linhaDe(const QString &codigo) const
  {
    for (int r = 1; r < grade->RowCount(); ++r)
      if (grade->Celula(r, 1) == codigo)
        return r;
    return -1;
  }
  QString locais()
  {
    return consultaLocal(QStringLiteral(
        "select IDF_USUARIO, COD_ACAO, DAT_REVISAO from ACAO_LISTA_NEGRA order by IDF_USUARIO, COD_ACAO"));
  }
  QString centrais()
  {
    return consultaCentral(QStringLiteral("select cpf_usuario, cod_acao, date(dat_revisao) from acao_lista_negra"
                                          " order by cpf_usuario, cod_acao"))
        .replace(u'\t', u'|')
        .replace(u'\n', u';');
  }

  TTabelaMemoria tabela{QStringLiteral("clidsAcoesListaNegra")};
  std::unique_ptr<TGradeEditavel> grade;
};

TEST_F(ListaNegraTeste, ShowingLoadsTheMarketsRowsWithLabelsMarksAndOverdueRed)
{
  executaLocal({QStringLiteral("insert into ACAO_LISTA_NEGRA values ('NOVA3', 1, '2024-03-01')")});
  g_idc_alterou[5] = true;
  grade->Mostra();
  EXPECT_EQ(LegendaAcoesListaNegra(), QStringLiteral("Ações Lista Negra - Mercado à Vista"));
  EXPECT_FALSE(g_idc_alterou[5]);
  EXPECT_EQ(codigosGrade(), (QStringList{"ABCD3|ABCD ON|03/2024", "EFGH3|EFGH ON|12/2023", "NOVA3|NOVA ON *|03/2024"}));
  EXPECT_EQ(tabela.RecordCount(), 3);
  EXPECT_EQ(grade->RowCount(), 16);

  // Only the overdue review is red, and only its text.
  EXPECT_EQ(grade->CorCelula(2, 3).fonte, QColor(255, 0, 0));
  EXPECT_FALSE(grade->CorCelula(1, 3).fonte.isValid());
  EXPECT_FALSE(grade->CorCelula(3, 3).fonte.isValid());
  EXPECT_FALSE(grade->CorCelula(2, 1).fonte.isValid());

  // Sorted by description descending and back: the new stock's mark is
  // not doubled by the refill.
  grade->ClicaTitulo(2);
  grade->ClicaTitulo(2);
  EXPECT_EQ(grade->Celula(1, 2), QStringLiteral("NOVA ON *"));
  EXPECT_EQ(tabela.IndexName(), QStringLiteral("indDesAcaoDesc"));

  // The review sorts as text, month first; descending keeps the codes of
  // one month ascending.
  const auto codigos = [this] {
    QStringList out;
    for (int r = 1; r <= grade->QtdContadas(); ++r)
      out << grade->Celula(r, 1);
    return out;
  };
  grade->ClicaTitulo(3);
  EXPECT_EQ(codigos(), (QStringList{"ABCD3", "NOVA3", "EFGH3"}));
  grade->ClicaTitulo(3);
  EXPECT_EQ(codigos(), (QStringList{"EFGH3", "ABCD3", "NOVA3"}));
}

// The combo's Exit: too long a code is refused; an unknown one changes
// nothing; a known one brings its label with the new-stock mark.
TEST_F(ListaNegraTeste, LeavingTheComboTakesOnlyAStockTheTableHolds)
{
  grade->Mostra();
  grade->Incluir();
  const int linha = grade->Linha();
  ASSERT_EQ(linha, 3);
  struct Caso {
    const char *codigo;
    bool aceito;
    const char *acao, *descricao, *mensagem;
  };
  const Caso casos[] = {
      {"ABCDEFGHIJKLM", false, "", "", "Código da ação maior que o permitido."},
      {"ABCDEFGHIJKL", true, "", "", nullptr},
      {"NOVA3", true, "NOVA3", "NOVA ON *", nullptr},
      {"XYZW3", true, "NOVA3", "NOVA ON *", nullptr},
      {"ABCE3", true, "ABCE3", "ABCE ON", nullptr},
  };
  for (const Caso &c : casos) {
    m_dialogos->clear();
    EXPECT_EQ(AceitaCodigoListaNegra(*grade, linha, QString::fromLatin1(c.codigo)), c.aceito) << c.codigo;
    EXPECT_EQ(grade->Celula(linha, 1), QString::fromLatin1(c.acao)) << c.codigo;
    EXPECT_EQ(grade->Celula(linha, 2), QString::fromLatin1(c.descricao)) << c.codigo;
    EXPECT_EQ(m_dialogos->texts(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList())
        << c.codigo;
  }
}

// Enter in the empty review cell of the row being added writes the quarter's
// first month; once the row is counted, Enter writes nothing.
TEST_F(ListaNegraTeste, EnterInTheNewRowsEmptyReviewWritesTheDefault)
{
  grade->Mostra();
  grade->Incluir();
  const int linha = grade->Linha();
  ASSERT_TRUE(AceitaCodigoListaNegra(*grade, linha, QStringLiteral("NOVA3")));
  grade->SelecionaCelula(linha, 3);
  grade->DefineCelula(linha, 3, TextoVazioMascara(QStringLiteral("99/9999;1;_")));
  PadraoRevisaoNoEnter(*grade);
  EXPECT_EQ(grade->Celula(linha, 3), QStringLiteral("03/2024"));
  grade->SoltaMouse(linha, true);
  ASSERT_TRUE(grade->Contada(linha));
  ASSERT_FALSE(grade->Inserindo());

  grade->SelecionaCelula(2, 3);
  grade->DefineCelula(2, 3, QString());
  PadraoRevisaoNoEnter(*grade);
  EXPECT_EQ(grade->Celula(2, 3), QString());
}

// The hint on the description names the sector ("NOVA" for a new stock),
// the code goes to the clipboard.
TEST_F(ListaNegraTeste, ReleasingTheMouseOnTheDescriptionHintsTheSector)
{
  executaLocal({QStringLiteral("insert into ACAO_LISTA_NEGRA values ('NOVA3', 1, '2024-03-01')"),
                QStringLiteral("insert into ACAO_LISTA_NEGRA values ('ABCE3', 1, '2024-03-01')")});
  grade->Mostra();
  QClipboard *area = QGuiApplication::clipboard();
  ASSERT_NE(area, nullptr);
  struct Caso {
    const char *codigo;
    int coluna;
    const char *dica;
  };
  const Caso casos[] = {
      {"ABCD3", 2, "BANCOS"}, {"NOVA3", 2, "BANCOS - NOVA"}, {"ABCE3", 2, "SETOR NÃO ENCONTRADO"},
      {"EFGH3", 3, ""},       {"ABCD3", 1, ""},
  };
  for (const Caso &c : casos) {
    const int linha = linhaDe(QString::fromLatin1(c.codigo));
    ASSERT_GT(linha, 0) << c.codigo;
    grade->SelecionaCelula(linha, c.coluna);
    EXPECT_EQ(DicaListaNegra(*grade), QString::fromUtf8(c.dica)) << c.codigo;
    EXPECT_EQ(area->text(), QString::fromLatin1(c.codigo));
  }
  // An empty row hints nothing and copies nothing.
  grade->SelecionaCelula(10, 2);
  EXPECT_EQ(DicaListaNegra(*grade), QString());
  EXPECT_EQ(area->text(), QStringLiteral("ABCD3"));
}

TEST_F(ListaNegraTeste, TypeAheadFindsTheSortColumnsTextOrAsksForAnotherSort)
{
  executaLocal({QStringLiteral("insert into ACAO_LISTA_NEGRA values ('NOVA3', 1, '2024-03-01')")});
  grade->Mostra();
  int64_t agora = 0;
  TDigitacaoGrade digitacao([&agora] { return agora; });

  for (int tecla : {int('E'), int('F')})
    EXPECT_TRUE(TeclaDigitacaoListaNegra(*grade, digitacao, tecla));
  agora += 2000;
  EXPECT_EQ(ConcluiDigitacaoListaNegra(*grade, digitacao.Conclui()), 2);
  EXPECT_EQ(grade->Linha(), 2);
  EXPECT_EQ(grade->Coluna(), 1);
  EXPECT_EQ(grade->Chave(), QStringLiteral("EFGH3"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("EFGH3"));

  // By description: "NOVA ON *".
  grade->ClicaTitulo(2);
  EXPECT_TRUE(TeclaDigitacaoListaNegra(*grade, digitacao, 'N'));
  agora += 2000;
  EXPECT_EQ(ConcluiDigitacaoListaNegra(*grade, digitacao.Conclui()), 3);
  EXPECT_EQ(grade->Celula(grade->Linha(), 1), QStringLiteral("NOVA3"));
  EXPECT_EQ(grade->Coluna(), 2);
  // No row begins with the word: the cursor stays.
  EXPECT_EQ(ConcluiDigitacaoListaNegra(*grade, QStringLiteral("Q")), -1);
  EXPECT_EQ(grade->Linha(), 3);
  EXPECT_TRUE(m_dialogos->texts().isEmpty());

  // Sorted by review: the keys only ask for another sort.
  grade->ClicaTitulo(3);
  EXPECT_FALSE(TeclaDigitacaoListaNegra(*grade, digitacao, 'A'));
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Ordene pelas colunas \"Ação\" ou \"Descrição\".")});
  EXPECT_TRUE(digitacao.Palavra().isEmpty());
  // Keys outside 48..90 and keys with the editor open are not the type-ahead's.
  grade->ClicaTitulo(1);
  EXPECT_FALSE(TeclaDigitacaoListaNegra(*grade, digitacao, Qt::Key_Space));
  grade->IniciaEdicao();
  EXPECT_FALSE(TeclaDigitacaoListaNegra(*grade, digitacao, 'A'));
}

// The column update asks again after a refused value and writes the
// accepted one into every complete row.
TEST_F(ListaNegraTeste, ColumnUpdateStartsAtTheQuarterAndRefusesWhatTheChecksRefuse)
{
  grade->Mostra();
  QStringList oferecidos;
  QStringList respostas{QStringLiteral("02/2024"), QStringLiteral("12/2099"), QStringLiteral("12/2023")};
  grade->DefineEditaMesAno([&](QString &texto) {
    oferecidos << texto;
    texto = respostas.takeFirst();
    return true;
  });
  grade->AtualizaColuna();
  EXPECT_EQ(oferecidos.first(), QStringLiteral("03/2024"));
  EXPECT_EQ(m_dialogos->texts(), (QStringList{kTrimestral, kFutura}));
  EXPECT_EQ(codigosGrade(), (QStringList{"ABCD3|ABCD ON|12/2023", "EFGH3|EFGH ON|12/2023"}));
  EXPECT_TRUE(grade->Alterou());
}

// OK checks every row (the duplicate at its second row), asks, and
// replaces only the spot market's rows of the user.
TEST_F(ListaNegraTeste, SpotSaveReplacesOnlyTheMarketsRowsOfTheUser)
{
  const QString antes = locais();
  grade->Mostra();
  inclui(QStringLiteral("NOVA3"));
  EXPECT_EQ(grade->Celula(3, 3), QStringLiteral("03/2024"));

  // A typed review that is not a quarter month stops OK on its cell.
  grade->DefineCelula(1, 3, QStringLiteral("02/2024"));
  EXPECT_FALSE(grade->OK());
  EXPECT_EQ(m_dialogos->texts(), QStringList{kTrimestral});
  EXPECT_EQ(grade->Linha(), 1);
  EXPECT_EQ(grade->Coluna(), 3);
  grade->DefineCelula(1, 3, QStringLiteral("12/2023"));

  // Answered No: the screen closes and nothing is stored.
  m_dialogos->clear();
  m_dialogos->answer(false);
  EXPECT_TRUE(grade->OK());
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Confirma as alterações realizadas?")});
  EXPECT_EQ(locais(), antes);
  EXPECT_FALSE(g_idc_alterou[5]);

  grade->Mostra();
  inclui(QStringLiteral("NOVA3"));
  grade->SelecionaCelula(2, 2);
  grade->ExcluirPeloBotao();
  grade->DefineCelula(1, 3, QStringLiteral("12/2023"));
  m_dialogos->clear();
  m_dialogos->answer(true);
  EXPECT_TRUE(grade->OK());
  EXPECT_EQ(locais(), QStringLiteral("1|ABCD3|01/12/2023;1|ABCDA10|01/09/2023;1|NOVA3|01/03/2024;2|ABCD4|01/06/2023"));
  EXPECT_TRUE(g_idc_alterou[5]);
  EXPECT_EQ(g_dat_calc_acoes, 0);
  EXPECT_EQ(g_dat_calc_setores, 0);

  // A non-maintainer's close writes nothing centrally.
  executaCentral(QStringLiteral("insert into acao_lista_negra values ('ABCD3', '%1', '2023-06-01')")
                     .arg(cpfAdministrador()));
  const QString central = centrais();
  grade->Fecha();
  EXPECT_EQ(centrais(), central);
  EXPECT_EQ(tabela.RecordCount(), 0);

  // The next showing reads what was stored.
  grade->Mostra();
  EXPECT_EQ(codigosGrade(), (QStringList{"ABCD3|ABCD ON|12/2023", "NOVA3|NOVA ON *|03/2024"}));
}

// Enter on "Confirma as alterações realizadas?" answers its default, Yes:
// the entry just typed is stored, a maintainer's too (whose list the close
// publishes).
TEST_F(ListaNegraTeste, EnterOnTheGridConfirmationSavesTheChanges)
{
  for (const bool eMantenedor : {false, true}) {
    SCOPED_TRACE(eMantenedor ? "mantenedor" : "usuário");
    executaLocal({QStringLiteral("delete from ACAO_LISTA_NEGRA where COD_ACAO = 'NOVA3'")});
    mantenedor(eMantenedor);
    grade->Mostra();
    inclui(QStringLiteral("NOVA3"));
    ASSERT_NO_FATAL_FAILURE(okComEnter(*grade));
    EXPECT_EQ(locais(), QStringLiteral("1|ABCD3|01/03/2024;1|ABCDA10|01/09/2023;1|EFGH3|01/12/2023;1|NOVA3|01/03/2024;"
                                       "2|ABCD4|01/06/2023"));
    grade->Fecha();
  }
}

// A new row whose review is wrong (its check stays quiet while the row is
// being added) is not dropped by OK: the message is told, the row stays with
// the cursor on its review, and once corrected OK stores it.
TEST_F(ListaNegraTeste, OkTellsOfANewRowsInvalidReviewAndKeepsTheRow)
{
  const struct {
    const char *revisao;
    const QString &mensagem;
  } casos[] = {{"02/2024", kTrimestral}, {"13/2024", kInvalido}, {"12/2099", kFutura}, {"03/20__", kInvalido}};
  for (const auto &c : casos) {
    SCOPED_TRACE(c.revisao);
    grade->Mostra();
    grade->Incluir();
    const int linha = grade->Linha();
    ASSERT_TRUE(AceitaCodigoListaNegra(*grade, linha, QStringLiteral("NOVA3")));
    grade->FechaCombo();
    grade->SelecionaCelula(linha, 3);
    grade->DefineCelula(linha, 3, QString::fromLatin1(c.revisao));
    grade->SoltaMouse(linha, true);
    ASSERT_FALSE(grade->Contada(linha));
    m_dialogos->clear();
    EXPECT_FALSE(grade->OK());
    EXPECT_EQ(m_dialogos->texts(), QStringList{c.mensagem});
    EXPECT_EQ(grade->Celula(linha, 1), QStringLiteral("NOVA3"));
    EXPECT_EQ(grade->Celula(linha, 3), QString::fromLatin1(c.revisao));
    EXPECT_EQ(grade->Linha(), linha);
    EXPECT_EQ(grade->Coluna(), 3);
  }
  // Corrected, the row is stored with the others.
  grade->DefineCelula(grade->Linha(), 3, QStringLiteral("12/2023"));
  m_dialogos->clear();
  m_dialogos->answer(true);
  EXPECT_TRUE(grade->OK());
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Confirma as alterações realizadas?")});
  EXPECT_EQ(locais(), QStringLiteral("1|ABCD3|01/03/2024;1|ABCDA10|01/09/2023;1|EFGH3|01/12/2023;1|NOVA3|01/12/2023;"
                                     "2|ABCD4|01/06/2023"));
}

TEST_F(ListaNegraTeste, OkStopsAtTheSecondRowOfADuplicatedCode)
{
  grade->Mostra();
  grade->DefineCelula(3, 1, QStringLiteral("ABCD3"));
  grade->DefineCelula(3, 2, QStringLiteral("ABCD ON"));
  grade->DefineCelula(3, 3, QStringLiteral("03/2024"));
  grade->DefineCelula(3, 0, TGradeEditavel::TextoItem(3));
  EXPECT_FALSE(grade->OK());
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Ação \"ABCD3\" já existe.")});
  EXPECT_EQ(grade->Linha(), 3);
  EXPECT_EQ(grade->LinhaCombo(), 3);
}

// A maintainer's close after a save replaces the administrator's central
// rows of the market's 70,000 codes (more than a statement may bind), and
// nothing of other users or of codes outside the market.
TEST_F(ListaNegraTeste, MaintainersCloseOnSeventyThousandCodesReplacesOnlyTheAdministratorsRowsOfThem)
{
  muitasAcoes(69994, 24, 5, "");
  ASSERT_EQ(SelecionaCodigosMercado(ObtemSqlTipoMercado(0)).size(), 70000);

  const QString adm = cpfAdministrador();
  const QString outro = QStringLiteral("11144477735");
  for (const auto &[cpf, codigo] : std::initializer_list<std::pair<QString, const char *>>{
           {adm, "ABCD3"}, {adm, "Z00000"}, {adm, "Z34567"}, {adm, "Z69993"},  // the market's: replaced
           {adm, "ABCDA10"}, {adm, "FORA3"},                                     // other codes: kept
           {outro, "ABCD3"}, {outro, "Z69993"}})                                 // other CPF: kept
    executaCentral(QStringLiteral("insert into acao_lista_negra values ('%1', '%2', '2023-06-01')")
                       .arg(QLatin1String(codigo), cpf));

  ASSERT_NO_FATAL_FAILURE(publicaNova3());
  EXPECT_EQ(centrais(), QStringLiteral("%2|ABCD3|2023-06-01;%2|Z69993|2023-06-01;%1|ABCD3|2024-03-01;"
                                       "%1|ABCDA10|2023-06-01;%1|EFGH3|2023-12-01;%1|FORA3|2023-06-01;"
                                       "%1|NOVA3|2024-03-01")
                            .arg(adm, outro));
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Confirma as alterações realizadas?")});
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")), QStringLiteral("0"));

  // A visit that saved nothing publishes nothing.
  executaCentral(QStringLiteral("delete from acao_lista_negra"));
  grade->Mostra();
  grade->Fecha();
  EXPECT_EQ(centrais(), QString());
}

// A central insert refused after the deletes: the publication is rolled
// back whole and logged, the local save stays, the user is told nothing.
TEST_F(ListaNegraTeste, RefusedCentralInsertRollsThePublicationBackAndKeepsTheLocalSave)
{
  executaCentral(QStringLiteral("insert into acao_lista_negra values ('EFGH3', '%1', '2023-06-01')")
                     .arg(cpfAdministrador()));
  executaCentral(QStringLiteral("create trigger recusa_lista_negra before insert on acao_lista_negra for each row"
                                " signal sqlstate '45000' set message_text = 'recusada'"));
  ASSERT_NO_FATAL_FAILURE(publicaNova3());
  executaCentral(QStringLiteral("drop trigger recusa_lista_negra"));
  EXPECT_EQ(centrais(), QStringLiteral("%1|EFGH3|2023-06-01").arg(cpfAdministrador()));
  EXPECT_EQ(consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")), QStringLiteral("AtuListaNegra"));
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Confirma as alterações realizadas?")});
  EXPECT_EQ(locais(), QStringLiteral("1|ABCD3|01/03/2024;1|ABCDA10|01/09/2023;1|EFGH3|01/12/2023;1|NOVA3|01/03/2024;"
                                     "2|ABCD4|01/06/2023"));
}

// Lis-02 lists every black-listed stock of the market, one without a
// sector with the sector empty.
TEST_F(ListaNegraTeste, BlackListListingShowsStocksWithoutSector)
{
  executaLocal({QStringLiteral("insert into ACAO_LISTA_NEGRA values ('ABCE3', 1, '2024-03-01')")});
  grade->Mostra();
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryRelAuxiliar")};
  TfrmLisAcoesListaNegra::AbreConsulta(q, g_sql_tipo_mercado);
  QStringList linhas;
  for (const Listagem::Registro &r : TfrmLisAcoesListaNegra::Registros(q, g_sql_tipo_mercado))
    linhas << QStringList{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString()}
                  .join(u'|');
  q.Close();
  EXPECT_EQ(linhas, (QStringList{"ABCD3|ABCD ON|BANCOS|03/2024", "ABCE3|ABCE ON||03/2024",
                                 "EFGH3|EFGH ON|ENERGIA|12/2023"}));
}

// Lis-02: the user's rows of the market with their sectors, the overdue
// review in red.
TEST_F(ListaNegraTeste, ListingShowsTheMarketsRowsWithTheOverdueReviewRed)
{
  grade->Mostra();
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const QString pdf = pasta.filePath(QStringLiteral("lis-02.pdf"));
  const QStringList linhas = listaPdf(pdf, [&] { grade->ListaRegistros(); });
  salvaPagina(pdf, QStringLiteral("listanegra-lis-02"));
  ASSERT_EQ(linhas.size(), 7) << linhas.join(u'\n').toStdString();
  EXPECT_TRUE(linhas[0].contains(QStringLiteral("Velbrook"))) << linhas[0].toStdString();
  EXPECT_TRUE(linhas[1].contains(QStringLiteral("Listagem de Ações Lista Negra"))) << linhas[1].toStdString();
  EXPECT_TRUE(linhas[1].endsWith(QStringLiteral("Lis-02"))) << linhas[1].toStdString();
  EXPECT_EQ(linhas.mid(2), (QStringList{QStringLiteral("Mercado : MERCADO À VISTA"),
                                        QStringLiteral("Ação Descrição Setor Revisão"),
                                        QStringLiteral("ABCD3 ABCD ON BANCOS 03/2024"),
                                        QStringLiteral("EFGH3 EFGH ON ENERGIA 12/2023"),
                                        QStringLiteral("Total de Ações : 2")}));

  // Red only on one line: the second row's review, at the right.
  const QImage pagina = paginaPdf(pdf, 100);
  ASSERT_FALSE(pagina.isNull());
  const QRect vermelho = areaCor(pagina, QColor(255, 0, 0), {}, 60);
  ASSERT_FALSE(vermelho.isEmpty());
  EXPECT_LT(vermelho.height(), 20);
  EXPECT_GT(vermelho.left(), pagina.width() / 2);

  // Edited and not saved: the listing waits for OK.
  grade->DefineAlterou();
  m_dialogos->clear();
  grade->ListaRegistros();
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("Clique em \"OK\" para salvar as alterações antes de listar as ações.")});
}

// ----------------------------------------------------------------- screen

class TelaListaNegraTeste : public ListaNegraTeste {
protected:
  void abre()
  {
    tela = std::make_unique<TfrmAcoesListaNegra>();
    tela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tela.get()));
  }
  void TearDown() override
  {
    tela.reset();
    ListaNegraTeste::TearDown();
  }
  QModelIndex celula(int linha, int coluna) const { return tela->Modelo()->index(linha - 1, coluna); }
  void clica(int linha, int coluna)
  {
    QTest::mouseClick(tela->stgrGrade->viewport(), Qt::LeftButton, {},
                      tela->stgrGrade->visualRect(celula(linha, coluna)).center());
  }
  QStringList itens() const
  {
    QStringList out;
    for (int i = 0; i < tela->cboxGrade->count(); ++i)
      out << tela->cboxGrade->itemText(i);
    return out;
  }

  std::unique_ptr<TfrmAcoesListaNegra> tela;
};

// A visit as a person makes it: the caption, the market's quoted codes in
// the combo box, a stock typed into it, the review's default by a click,
// the sector in the hint, OK.
TEST_F(TelaListaNegraTeste, AStockTypedIntoTheComboIsAddedWithItsDefaultReviewAndSaved)
{
  abre();
  EXPECT_EQ(tela->windowTitle(), QStringLiteral("Ações Lista Negra - Mercado à Vista"));
  EXPECT_EQ(tela->stgrGrade->objectName(), QStringLiteral("stgrAcoesListaNegra"));
  EXPECT_EQ(itens(), (QStringList{"ABCD3", "ABCD4", "ABCE3", "EFGH3", "NOVA3"}));
  EXPECT_EQ(g_cod_mercado_ant[1], 0);
  ASSERT_NE(tela->btnListarAcoes, nullptr);
  EXPECT_EQ(tela->btnListarAcoes->toolTip(), QStringLiteral("Listar as ações da lista negra"));
  EXPECT_EQ(tela->btnAtualizarAcao->toolTip(), QStringLiteral("Atualizar a coluna \"Revisão\""));

  tela->btnIncluirAcao->click();
  ASSERT_TRUE(tela->cboxGrade->isVisible());
  EXPECT_EQ(tela->Grade().LinhaCombo(), 3);
  tela->cboxGrade->lineEdit()->clear();
  QTest::keyClicks(tela->cboxGrade->lineEdit(), QStringLiteral("nova3"));
  EXPECT_EQ(tela->cboxGrade->currentText(), QStringLiteral("NOVA3"));
  QTest::keyClick(tela->cboxGrade, Qt::Key_Return);
  EXPECT_FALSE(tela->cboxGrade->isVisible());
  EXPECT_EQ(celula(3, 1).data().toString(), QStringLiteral("NOVA3"));
  EXPECT_EQ(celula(3, 2).data().toString(), QStringLiteral("NOVA ON *"));

  clica(3, 3);
  EXPECT_EQ(celula(3, 3).data().toString(), QStringLiteral("03/2024"));
  EXPECT_TRUE(tela->Grade().Contada(3));
  clica(3, 2);
  EXPECT_EQ(tela->stgrGrade->toolTip(), QStringLiteral("BANCOS - NOVA"));

  m_dialogos->answer(true);
  tela->btnOK->click();
  EXPECT_FALSE(tela->isVisible());
  EXPECT_EQ(locais(), QStringLiteral("1|ABCD3|01/03/2024;1|ABCDA10|01/09/2023;1|EFGH3|01/12/2023;1|NOVA3|01/03/2024;"
                                     "2|ABCD4|01/06/2023"));
}

// A row typed by the keyboard alone (Incluir, the code, Enter) is whole at
// once, its review the quarter's default and its Item given; OK, or Esc,
// asks and stores it with the others.
TEST_F(TelaListaNegraTeste, ATypedBlackListRowIsNeverDroppedSilently)
{
  for (const bool esc : {false, true}) {
    SCOPED_TRACE(esc ? "Esc" : "OK");
    executaLocal({QStringLiteral("delete from ACAO_LISTA_NEGRA where COD_ACAO = 'NOVA3'")});
    m_dialogos->clear();
    abre();
    tela->btnIncluirAcao->click();
    ASSERT_TRUE(tela->cboxGrade->isVisible());
    QTest::keyClicks(tela->cboxGrade->lineEdit(), QStringLiteral("nova3"));
    QTest::keyClick(tela->cboxGrade, Qt::Key_Return);
    EXPECT_EQ(tela->Grade().CelulasDados(3), (QStringList{"NOVA3", "NOVA ON *", "03/2024"}));
    EXPECT_EQ(celula(3, 0).data().toString(), TGradeEditavel::TextoItem(3));
    EXPECT_TRUE(m_dialogos->texts().isEmpty()) << textos().toStdString();

    m_dialogos->answer(true);
    if (esc)
      QTest::keyClick(tela->stgrGrade, Qt::Key_Escape);
    else
      tela->btnOK->click();
    EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Confirma as alterações realizadas?")});
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(locais(), QStringLiteral("1|ABCD3|01/03/2024;1|ABCDA10|01/09/2023;1|EFGH3|01/12/2023;"
                                       "1|NOVA3|01/03/2024;2|ABCD4|01/06/2023"));
  }
}

TEST_F(TelaListaNegraTeste, ACodeTooLongIsRefusedAndTheComboOpensAgain)
{
  abre();
  tela->btnIncluirAcao->click();
  ASSERT_TRUE(tela->cboxGrade->isVisible());
  tela->cboxGrade->lineEdit()->clear();
  QTest::keyClicks(tela->cboxGrade->lineEdit(), QStringLiteral("ABCDEFGHIJKLM"));
  QTest::keyClick(tela->cboxGrade, Qt::Key_Return);
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Código da ação maior que o permitido.")});
  QTest::qWait(20);
  EXPECT_TRUE(tela->cboxGrade->isVisible());
  EXPECT_EQ(tela->cboxGrade->currentText(), QStringLiteral("ABCD3"));
  EXPECT_EQ(celula(3, 1).data().toString(), QString());
}

// Typing on the grid goes to the first code that begins with the word once
// the typing pauses.
TEST_F(TelaListaNegraTeste, TypingOnTheGridGoesToTheCodeAfterThePause)
{
  abre();
  int64_t agora = 0;
  tela->DefineRelogioDigitacao([&agora] { return agora; });
  tela->stgrGrade->setFocus();
  QTest::keyClick(tela->stgrGrade, Qt::Key_E);
  EXPECT_TRUE(tela->tmrMontaPalavra->isActive());
  agora += 1000;
  tela->tmrMontaPalavraTimer();
  EXPECT_EQ(tela->stgrGrade->currentIndex(), celula(2, 1));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("EFGH3"));
}

// Menu item 7 records the access and shows the screen modally.
TEST_F(TelaListaNegraTeste, MenuItemSevenRecordsTheAccessAndShowsTheScreen)
{
  EXPECT_EQ(telaDoItemMenu(7), QStringLiteral("frmAcoesListaNegra"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select cpf_usuario from acesso_item_menu where idf_item_menu = 7")),
            QStringLiteral("11144477735"));
  EXPECT_EQ(ClasseAcao(7), QStringLiteral("TfrmAcoesListaNegra"));
}

// Under Xvfb: the combo box open on a new row, the overdue review red.
TEST_F(TelaListaNegraTeste, Screenshot)
{
  if (qEnvironmentVariableIsEmpty("VELBROOK_SCREENSHOT_DIR"))
    GTEST_SKIP() << "VELBROOK_SCREENSHOT_DIR não definido";
  Desktop::InstalaTemaIcones();
  executaLocal({QStringLiteral("insert into ACAO_LISTA_NEGRA values ('NOVA3', 1, '2023-09-01')")});
  abre();
  tela->move(20, 20);
  tela->btnIncluirAcao->click();
  tela->cboxGrade->showPopup();
  SalvaImagemTela(tela.get(), QStringLiteral("listanegra-combo"));
  tela->cboxGrade->hidePopup();
  EXPECT_TRUE(tela->cboxGrade->isVisible());
}

}  // namespace
