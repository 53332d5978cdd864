#include "registers/ParLinksAcoes.h"

#include "platform/Settings.h"
#include "platform/ShellOpen.h"
#include "registers/common/GradeEditavel.h"
#include "tests/registers/CadastroAcoesFixture.h"
#include "tests/support/Imagens.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

const QString kBase = QStringLiteral("https://br.investing.com/equities/");

TEST(ParLinksAcoesRegras, CarryOverDuplicatesPopupAndTitles)
{
  const struct {
    const char *anterior, *digitado, *guardado;
  } digitados[] = {
      {"", "https://br.investing.com/equities/petrobras", "petrobras"},
      {"  ", " https://br.investing.com/equities/petrobras ", "petrobras"},
      {"velho", "https://br.investing.com/equities/petrobras", "https://br.investing.com/equities/petrobras"},
      {"", "HTTPS://BR.INVESTING.COM/EQUITIES/petrobras", "HTTPS://BR.INVESTING.COM/EQUITIES/petrobras"},
      {"", "vale ", "vale"},
  };
  for (const auto &d : digitados)
    EXPECT_EQ(ParametroDigitado(QString::fromUtf8(d.anterior), QString::fromUtf8(d.digitado), kBase),
              QString::fromUtf8(d.guardado))
        << d.digitado;
  EXPECT_EQ(MsgParametroDuplicado(QStringLiteral("vale"), 3, 7),
            QStringLiteral("Parâmetro \"vale\" é o mesmo nos itens 3 e 7."));

  const struct {
    const char *des, *tipo;
    bool abre;
  } popups[] = {{"Investing", "I", true}, {"investing", "I", false}, {"Investing", "G", false},
                {"Investing ", "I", false}, {"Investing", "i", false}};
  for (const auto &p : popups)
    EXPECT_EQ(VerLinkInvesting(QString::fromUtf8(p.des), QString::fromUtf8(p.tipo)), p.abre) << p.des << p.tipo;

  const QList<int> larguras{47, 94, 157, 312};
  const struct {
    int x, esquerda, coluna;
  } titulos[] = {{0, 1, 0},   {47, 1, 0},  {48, 1, 1},  {142, 1, 1}, {143, 1, 2},
                 {301, 1, 3}, {613, 1, 3}, {614, 1, 0}, {48, 2, 2},  {48, 3, 3}};
  for (const auto &t : titulos)
    EXPECT_EQ(ObtemColunaCabecalho(t.x, larguras, t.esquerda), t.coluna) << t.x << "/" << t.esquerda;
  EXPECT_EQ(ObtemDesTipoLink(QStringLiteral("G")), QStringLiteral("Gráfico"));
  EXPECT_EQ(ObtemDesTipoLink(QStringLiteral("I")), QStringLiteral("Informação"));
  EXPECT_EQ(ObtemDesTipoLink(QStringLiteral("g")), QString());
}

class TelaParLinks : public CadastroAcoesTeste {
protected:
  void preparaTeste() override
  {
    CadastroAcoesTeste::preparaTeste();
    g_idf_usuario = 1;
    g_sql_tipo_mercado.clear();
    g_parlnk = {1, QStringLiteral("Investing"), QStringLiteral("I"), QStringLiteral("http://x/COD_ACAO"),
                QStringLiteral("S")};
    defineConfiguracao(Settings::PaginaCotacoes, kBase);
    // ABCD3 has this link's parameter, ABCD4 only another link's; ABCE3 has
    // this link's mark, EFGH3 another link's.
    executaLocal({QStringLiteral("insert into PARAM_LINK_ACAO values ('Investing', 'I', 'ABCD3', 'abcd-sa')"),
                  QStringLiteral("insert into PARAM_LINK_ACAO values ('Outro', 'G', 'ABCD4', 'outro')"),
                  QStringLiteral("insert into ACAO_LINK_VERIFICA values ('Investing', 'I', 'ABCE3')"),
                  QStringLiteral("insert into ACAO_LINK_VERIFICA values ('Outro', 'G', 'EFGH3')")});
  }
  void TearDown() override
  {
    ShellOpen::setOpener({});
    CadastroAcoesTeste::TearDown();
  }
  void maisDuas()
  {
    QStringList dados;
    for (const char *c : {"PQRS3", "TUVW3"}) {
      dados << QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR)"
                              " values ('%1', 'MAIS', 'ON', '010', 24)")
                   .arg(QLatin1String(c));
      dados << cotacao(c, 4);
    }
    executaLocal(dados);
  }
  QString parametros()
  {
    return consultaLocal(QStringLiteral("select DES_LINK_ACAO, COD_ACAO, PARAM_ACAO from PARAM_LINK_ACAO"
                                        " order by DES_LINK_ACAO, COD_ACAO"));
  }
  QString marcas()
  {
    return consultaLocal(QStringLiteral("select DES_LINK_ACAO, COD_ACAO from ACAO_LINK_VERIFICA"
                                        " order by DES_LINK_ACAO, COD_ACAO"));
  }
  static QStringList coluna(const TParLinksAcoes &r, int c)
  {
    QStringList t;
    for (int l = 1; l <= r.QtdAcoes(); ++l)
      t << r.Celula(l, c);
    return t;
  }
};

// Five quoted stocks: 23 rows, five numbered, each with its label, this
// link's parameter and this link's mark (orange without a parameter).
TEST_F(TelaParLinks, LoadingShowsTheQuotedStocksWithParametersAndMarks)
{
  TParLinksAcoes r;
  r.Mostra();
  EXPECT_EQ(r.Legenda(), QStringLiteral("Parâmetros Links Ações - Investing - Informação"));
  EXPECT_EQ(r.QtdLinhas(), 23);
  ASSERT_EQ(r.QtdAcoes(), 5);
  EXPECT_EQ(coluna(r, 1), (QStringList{"ABCD3", "ABCD4", "ABCE3", "EFGH3", "NOVA3"}));
  EXPECT_EQ(coluna(r, 2), (QStringList{"ABCD ON", "ABCD PN", "ABCE ON", "EFGH ON", "NOVA ON *"}));
  EXPECT_EQ(coluna(r, 3), (QStringList{"abcd-sa", "", "", "", ""}));
  EXPECT_EQ(r.Celula(5, 0), TGradeEditavel::TextoItem(5));
  EXPECT_EQ(r.Celula(6, 0), QString());
  const bool laranja[] = {false, false, true, false, false};
  for (int l = 1; l <= 5; ++l)
    EXPECT_EQ(r.Laranja(l), laranja[l - 1]) << l;
  EXPECT_EQ(g_qtd_itens, 5);
  EXPECT_EQ(g_altpar.size(), 5u);
  EXPECT_EQ(m_dtm->clidsParLinksAcoes().NomesIndices().size(), 6);
  EXPECT_EQ(r.LinhaAtual(), 1);
  EXPECT_EQ(r.ColunaAtual(), 1);
  EXPECT_FALSE(r.Editando());
}

// A pasted page address becomes the page name only in an empty cell; the
// carried row loses its mark when left, and the sort sees the new text.
TEST_F(TelaParLinks, CarryOverKeepsThePageNameAndSortingSeesIt)
{
  executaLocal({QStringLiteral("insert into ACAO_LINK_VERIFICA values ('Investing', 'I', 'ABCD4')")});
  TParLinksAcoes r;
  r.Mostra();
  r.SelecionaCelula(2, 3);
  r.DefineParametro(2, kBase + QStringLiteral("petrobras"));
  r.DefineParametro(1, kBase + QStringLiteral("abcd"));
  EXPECT_TRUE(r.SaiLinhaEditada(true));
  EXPECT_EQ(r.Celula(2, 3), QStringLiteral("petrobras"));
  EXPECT_EQ(r.Celula(1, 3), kBase + QStringLiteral("abcd"));
  EXPECT_TRUE(g_idc_alterou[0]);
  EXPECT_TRUE(g_altpar[1].idc_alterou);
  EXPECT_EQ(g_altpar[1].param_acao, QStringLiteral("petrobras"));
  EXPECT_FALSE(g_altpar[2].idc_alterou);
  EXPECT_EQ(marcas(), QStringLiteral("Investing|ABCE3;Outro|EFGH3"));
  // No longer than a parameter holds.
  r.DefineParametro(3, kBase + QString(70, u'x'));
  r.SaiLinhaEditada(true);
  EXPECT_EQ(r.Celula(3, 3), QString(60, u'x'));
  r.DefineParametro(3, QString());
  r.SaiLinhaEditada(true);

  const struct {
    int coluna;
    QStringList codigos;
  } ordens[] = {
      {3, {"ABCE3", "EFGH3", "NOVA3", "ABCD3", "ABCD4"}},
      {3, {"ABCD4", "ABCD3", "NOVA3", "EFGH3", "ABCE3"}},
      {1, {"ABCD3", "ABCD4", "ABCE3", "EFGH3", "NOVA3"}},
      {1, {"NOVA3", "EFGH3", "ABCE3", "ABCD4", "ABCD3"}},
      {0, {"NOVA3", "EFGH3", "ABCE3", "ABCD4", "ABCD3"}},
  };
  for (const auto &o : ordens) {
    r.ClicaTitulo(o.coluna);
    EXPECT_EQ(coluna(r, 1), o.codigos) << o.coluna;
  }
  // A refill keeps the change marks: what was typed before a sort is
  // published with the rest.
  const auto marcada = [](const char *codigo) {
    for (const gt_altpar &s : g_altpar)
      if (s.cod_acao == QLatin1String(codigo))
        return s.idc_alterou;
    return false;
  };
  EXPECT_TRUE(marcada("ABCD4"));
  EXPECT_FALSE(marcada("EFGH3"));
}

// Parameters typed before a sort or a black-list inclusion refilled the
// grid reach the server with those typed after it.
TEST_F(TelaParLinks, ParametersTypedBeforeARefillArePublished)
{
  mantenedor(true);
  const QString centrais = QStringLiteral(
      "select group_concat(concat(cod_acao, '|', param_acao) order by cod_acao separator ';') from param_link_acao");
  TParLinksAcoes r;
  r.Mostra();
  const auto linha = [&r](const char *codigo) {
    return static_cast<int>(coluna(r, 1).indexOf(QString::fromLatin1(codigo))) + 1;
  };
  r.DefineParametro(linha("ABCD4"), QStringLiteral("abcd4"));
  r.SaiLinhaEditada(true);
  r.ClicaTitulo(2);
  r.ClicaTitulo(2);
  r.DefineParametro(linha("NOVA3"), QStringLiteral("nova"));
  r.SaiLinhaEditada(true);
  ASSERT_TRUE(r.PermitePopup(linha("EFGH3")));
  r.IncListaNegra();
  r.DefineParametro(linha("ABCE3"), QStringLiteral("abce"));
  EXPECT_TRUE(r.OK());
  r.Fecha();
  EXPECT_EQ(consultaCentral(centrais), QStringLiteral("ABCD4|abcd4;ABCE3|abce;NOVA3|nova"));
  executaCentral(QStringLiteral("delete from param_link_acao; delete from acao_lista_negra"));
}

// Enter on "Confirma as alterações realizadas?" answers its default, Yes:
// a maintainer's parameter of the active link is stored.
TEST_F(TelaParLinks, EnterOnTheGridConfirmationSavesTheChanges)
{
  mantenedor(true);
  TParLinksAcoes r;
  r.Mostra();
  r.DefineParametro(2, QStringLiteral("novo"));
  ASSERT_NO_FATAL_FAILURE(okComEnter(r));
  EXPECT_TRUE(r.Gravou());
  EXPECT_EQ(parametros(), QStringLiteral("Investing|ABCD3|abcd-sa;Investing|ABCD4|novo;Outro|ABCD4|outro"));
  r.Fecha();
  executaCentral(QStringLiteral("delete from param_link_acao"));
}

// OK: equal parameters at rows 3 and 7 stop it naming both; then the
// cleared parameter is deleted and marked (orange next time), blanks only
// are stored empty and deleted, the rest stored; No stores nothing.
TEST_F(TelaParLinks, OKRefusesEqualParametersAndStoresTheRest)
{
  maisDuas();
  TParLinksAcoes r;
  r.Mostra();
  ASSERT_EQ(r.QtdAcoes(), 7);
  r.DefineParametro(3, QStringLiteral("igual"));
  r.DefineParametro(7, QStringLiteral("igual"));
  EXPECT_FALSE(r.OK());
  EXPECT_EQ(textos(), QStringLiteral("Parâmetro \"igual\" é o mesmo nos itens 3 e 7."));
  EXPECT_EQ(r.LinhaAtual(), 7);
  EXPECT_EQ(r.ColunaAtual(), 3);

  // No: nothing stored, the screen closes.
  m_dialogos->clear();
  r.DefineParametro(7, QStringLiteral("tuvw"));
  m_dialogos->answer(false);
  EXPECT_TRUE(r.OK());
  EXPECT_EQ(textos(), QStringLiteral("Confirma as alterações realizadas?"));
  EXPECT_EQ(parametros(), QStringLiteral("Investing|ABCD3|abcd-sa;Outro|ABCD4|outro"));

  r.Mostra();
  r.DefineParametro(1, QString());
  r.DefineParametro(2, QStringLiteral("   "));
  r.DefineParametro(3, QStringLiteral("igual"));
  r.DefineParametro(7, QStringLiteral("tuvw"));
  m_dialogos->clear();
  EXPECT_TRUE(r.OK());
  EXPECT_EQ(textos(), QStringLiteral("Confirma as alterações realizadas?"));
  EXPECT_TRUE(r.Gravou());
  EXPECT_EQ(parametros(), QStringLiteral("Investing|ABCE3|igual;Investing|TUVW3|tuvw;Outro|ABCD4|outro"));
  EXPECT_EQ(marcas(), QStringLiteral("Investing|ABCD3;Investing|ABCE3;Outro|EFGH3"));
  r.Mostra();
  EXPECT_TRUE(r.Laranja(1));
  EXPECT_FALSE(r.Laranja(3));
}

// The popup opens only for "Investing" of type "I" on a stock row; the
// opener takes base address + code and marks a stock without parameter;
// the black list takes the stock at the quarter start, the grid keeps 23
// rows and renumbers.
TEST_F(TelaParLinks, PopupOpensThePageAndBlackListsTheStock)
{
  const struct {
    const char *des, *tipo;
    int linha;
    bool abre;
  } casos[] = {{"investing", "I", 1, false}, {"Investing", "G", 1, false}, {"Investing", "I", 6, false},
               {"Investing", "I", 1, true}};
  TParLinksAcoes r;
  for (const auto &c : casos) {
    g_parlnk.des_link_acao = QString::fromUtf8(c.des);
    g_parlnk.idt_tipo = QString::fromUtf8(c.tipo);
    r.Mostra();
    EXPECT_EQ(r.PermitePopup(c.linha), c.abre) << c.des << c.tipo << c.linha;
  }
  EXPECT_EQ(r.LegendasPopup(), (QStringList{QStringLiteral("Abrir Site do Investing com \"ABCD3\""),
                                            QStringLiteral("Incluir \"ABCD3\" em Ações Lista Negra")}));

  QStringList abertos;
  ShellOpen::setOpener([&abertos](const QString &a) {
    abertos << a;
    return true;
  });
  ASSERT_TRUE(r.PermitePopup(4));  // EFGH3, no parameter
  r.AbrirInvesting();
  EXPECT_EQ(abertos, QStringList{kBase + QStringLiteral("EFGH3")});
  EXPECT_EQ(marcas(), QStringLiteral("Investing|ABCE3;Investing|EFGH3;Outro|EFGH3"));
  EXPECT_EQ(r.LinhaAtual(), 4);
  EXPECT_EQ(r.ColunaAtual(), 3);
  EXPECT_TRUE(r.Editando());
  ASSERT_TRUE(r.PermitePopup(1));  // with a parameter: only the page
  r.AbrirInvesting();
  EXPECT_EQ(abertos.size(), 2);
  EXPECT_EQ(marcas(), QStringLiteral("Investing|ABCE3;Investing|EFGH3;Outro|EFGH3"));

  mantenedor(true);
  ASSERT_TRUE(r.PermitePopup(4));
  r.IncListaNegra();
  EXPECT_EQ(r.QtdLinhas(), 23);
  EXPECT_EQ(coluna(r, 1), (QStringList{"ABCD3", "ABCD4", "ABCE3", "NOVA3"}));
  EXPECT_EQ(coluna(r, 0), (QStringList{TGradeEditavel::TextoItem(1), TGradeEditavel::TextoItem(2),
                                       TGradeEditavel::TextoItem(3), TGradeEditavel::TextoItem(4)}));
  EXPECT_EQ(r.Celula(5, 1), QString());
  EXPECT_EQ(r.LinhaAtual(), 4);
  EXPECT_EQ(g_altpar.size(), 4u);
  EXPECT_EQ(consultaLocal(QStringLiteral("select COD_ACAO, IDF_USUARIO, DAT_REVISAO from ACAO_LISTA_NEGRA")),
            QStringLiteral("EFGH3|1|01/03/2024"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select concat(cod_acao, '|', cpf_usuario, '|', date(dat_revisao))"
                                           " from acao_lista_negra")),
            QStringLiteral("EFGH3|%1|2024-03-01").arg(cpfAdministrador()));
  EXPECT_EQ(marcas(), QStringLiteral("Investing|ABCE3;Outro|EFGH3"));
  // The last stock row: the cursor goes up one.
  ASSERT_TRUE(r.PermitePopup(4));
  r.IncListaNegra();
  EXPECT_EQ(r.LinhaAtual(), 3);
  EXPECT_EQ(coluna(r, 1), (QStringList{"ABCD3", "ABCD4", "ABCE3"}));
}

// The publication mirrors the changed rows of this link; central rows of
// other links and of stocks this installation lacks stay; an inactive link
// publishes nothing.
TEST_F(TelaParLinks, PublicationMirrorsOnlyThisLinksRowsOfLocalStocks)
{
  mantenedor(true);
  executaCentral(QStringLiteral("insert into param_link_acao values ('Investing', 'I', 'ABCD3', 'velho'),"
                                " ('Investing', 'I', 'EFGH3', 'sumiu'), ('Investing', 'I', 'ZZZZ3', 'alheio'),"
                                " ('Outro', 'G', 'EFGH3', 'x')"));
  const QString centrais = QStringLiteral(
      "select group_concat(concat(des_link_acao, '|', cod_acao, '|', param_acao) order by des_link_acao, cod_acao"
      " separator ';') from param_link_acao");
  const QString antes = consultaCentral(centrais);
  g_parlnk.idc_ativo = QStringLiteral("N");
  TParLinksAcoes r;
  r.Mostra();
  r.DefineParametro(2, QStringLiteral("abcd4"));
  EXPECT_TRUE(r.OK());
  r.Fecha();
  EXPECT_EQ(consultaCentral(centrais), antes);

  g_parlnk.idc_ativo = QStringLiteral("S");
  r.Mostra();
  r.DefineParametro(4, QStringLiteral("efgh"));
  r.DefineParametro(4, QString());
  r.DefineParametro(5, QStringLiteral("nova"));
  EXPECT_TRUE(r.OK());
  r.Fecha();
  EXPECT_EQ(consultaCentral(centrais),
            QStringLiteral("Investing|ABCD3|velho;Investing|NOVA3|nova;Investing|ZZZZ3|alheio;Outro|EFGH3|x"));

  // A refused central statement takes the whole publication back and is
  // logged; the local parameters stay stored.
  executaCentral(QStringLiteral("delete from log_erro_sistema"));
  executaCentral(QStringLiteral("insert into param_link_acao values ('Investing', 'I', 'ABCE3', 'sem local')"));
  executaCentral(QStringLiteral("create trigger recusa_remocao before delete on param_link_acao for each row"
                                " signal sqlstate '45000' set message_text = 'remoção recusada'"));
  const QString antesDaFalha = consultaCentral(centrais);
  r.Mostra();
  r.DefineParametro(2, QStringLiteral("outro4"));
  EXPECT_TRUE(r.OK());
  r.Fecha();
  executaCentral(QStringLiteral("drop trigger recusa_remocao"));
  EXPECT_EQ(consultaCentral(centrais), antesDaFalha);
  EXPECT_EQ(consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")), QStringLiteral("AtuParamLinkAcao"));
  EXPECT_EQ(consultaLocal(QStringLiteral("select PARAM_ACAO from PARAM_LINK_ACAO where COD_ACAO = 'ABCD4' and"
                                         " DES_LINK_ACAO = 'Investing'")),
            QStringLiteral("outro4"));
}

// The grid's keys as in the other editable grids: typing opens the
// parameter cell, Enter hands the text back and the arrows go on moving the
// cursor; F2 and a double click open a cell with its text.
TEST_F(TelaParLinks, TheGridsKeysWorkAsInTheOtherEditableGrids)
{
  TfrmParLinksAcoes f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  QTableView *g = f.stgrParLinksAcoes;
  TParLinksAcoes &r = f.Regras();
  const auto celula = [&](int linha, int c) { return f.Modelo()->index(linha - 1, c); };
  const auto editor = [&]() -> QLineEdit * {
    for (QLineEdit *e : g->viewport()->findChildren<QLineEdit *>())
      if (e->isVisible())
        return e;
    return nullptr;
  };
  // A key goes where the user's would: to the widget with the focus, or to
  // the window when none has it.
  const auto tecla = [&](Qt::Key k) {
    QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
    QTest::keyClick(alvo, k);
    QCoreApplication::processEvents();
  };
  QApplication::setActiveWindow(&f);
  g->setFocus();
  g->setCurrentIndex(celula(2, 3));
  QCoreApplication::processEvents();
  tecla(Qt::Key_P);
  QLineEdit *e = editor();
  ASSERT_NE(e, nullptr);
  QTest::keyClicks(e, QStringLiteral("etr"));
  tecla(Qt::Key_Return);
  EXPECT_EQ(r.Celula(2, 3), QStringLiteral("petr"));
  EXPECT_TRUE(g_altpar[1].idc_alterou);
  for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
    tecla(k);
  EXPECT_EQ(g->currentIndex(), celula(3, 3));
  EXPECT_EQ(r.LinhaAtual(), 3);
  tecla(Qt::Key_Left);
  EXPECT_EQ(g->currentIndex(), celula(3, 2));
  EXPECT_EQ(r.Celula(2, 3), QStringLiteral("petr"));

  // F2 opens row 1's parameter with its text.
  if (QLineEdit *aberto = editor())
    QTest::keyClick(aberto, Qt::Key_Escape);
  g->setFocus();
  g->setCurrentIndex(celula(1, 3));
  QCoreApplication::processEvents();
  tecla(Qt::Key_F2);
  e = editor();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->text(), QStringLiteral("abcd-sa"));
  QTest::keyClick(e, Qt::Key_Escape);
  QCoreApplication::processEvents();

  // A double click opens row 2's with the text typed before.
  const QPoint ponto = g->visualRect(celula(2, 3)).center();
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, ponto);
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, ponto);
  QCoreApplication::processEvents();
  e = editor();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->text(), QStringLiteral("petr"));
}

// The type-ahead puts the row found on top of the view, far down a long
// list as near its start, also when its timer fires a little early.
TEST_F(TelaParLinks, TypeAheadPutsTheRowFoundOnTop)
{
  QStringList dados;
  for (int i = 0; i < 60; ++i) {
    const QString codigo = QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')) + QLatin1Char('3');
    dados << QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR)"
                            " values ('%1', 'MUITAS', 'ON', '010', 24)")
                 .arg(codigo);
    dados << cotacao(codigo.toLatin1().constData(), 4);
  }
  executaLocal(dados);
  TfrmParLinksAcoes f;
  int64_t agora = 0;
  f.Regras().DefineRelogioDigitacao([&agora] { return agora; });
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  QTableView *g = f.stgrParLinksAcoes;
  // Rows: four stocks of the fixture, M0003 .. M0593, then NOVA3.
  for (const auto &[palavra, linha] : std::initializer_list<std::pair<const char *, int>>{{"M030", 35}, {"M01", 15}}) {
    SCOPED_TRACE(palavra);
    g->setFocus();
    for (const char *c = palavra; *c; ++c)
      QTest::keyClick(g, Qt::Key(QChar::fromLatin1(*c).unicode()));
    ASSERT_TRUE(f.tmrMontaPalavra->isActive());
    // Fired before the pause is over: it waits on.
    f.tmrMontaPalavra->stop();
    agora += g_vlr_intervalo_digitacao - 10;
    f.tmrMontaPalavraTimer();
    ASSERT_TRUE(f.tmrMontaPalavra->isActive());
    agora += 1000;
    f.tmrMontaPalavraTimer();
    EXPECT_FALSE(f.tmrMontaPalavra->isActive());
    ASSERT_EQ(f.Regras().LinhaAtual(), linha);
    EXPECT_EQ(g->rowAt(0), linha - 1);
    EXPECT_EQ(g->currentIndex().row(), linha - 1);
  }

  // Opened again after OK, the grid has the keys at once.
  f.btnOK->click();
  ASSERT_FALSE(f.isVisible());
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  ASSERT_EQ(f.focusWidget(), g);
  for (const char *c = "EF"; *c; ++c)
    QTest::keyClick(f.focusWidget(), Qt::Key(QChar::fromLatin1(*c).unicode()));
  ASSERT_TRUE(f.tmrMontaPalavra->isActive());
  agora += 1000;
  f.tmrMontaPalavraTimer();
  EXPECT_EQ(f.Regras().Celula(f.Regras().LinhaAtual(), TParLinksAcoes::kAcao), QStringLiteral("EFGH3"));
}

// The dialog: the grid as a model (widths, orange rows, even-row and sort
// colours), the sort-column rule of the type-ahead, the sector hint, and
// the popup open on the screen.
TEST_F(TelaParLinks, TheDialogShowsOrangeRowsAndThePopup)
{
  executaLocal({QStringLiteral("insert into ACAO_LINK_VERIFICA values ('Investing', 'I', 'NOVA3')")});
  TfrmParLinksAcoes f;
  QAbstractItemModelTester tester(f.Modelo(), QAbstractItemModelTester::FailureReportingMode::Warning);
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Parâmetros Links Ações - Investing - Informação"));
  QTableView *g = f.stgrParLinksAcoes;
  EXPECT_EQ(f.Modelo()->rowCount(), 22);
  const int larguras[] = {47, 94, 157, 312};
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(g->columnWidth(c), larguras[c]) << c;
  EXPECT_EQ(f.Modelo()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Parâmetro"));
  const auto cor = [&](int linha, int c, int papel) {
    return f.Modelo()->data(f.Modelo()->index(linha - 1, c), papel).value<QBrush>().color();
  };
  EXPECT_EQ(cor(3, 1, Qt::ForegroundRole), QColor(255, 140, 0));
  EXPECT_EQ(cor(5, 2, Qt::ForegroundRole), QColor(255, 140, 0));
  EXPECT_NE(cor(4, 1, Qt::ForegroundRole), QColor(255, 140, 0));
  EXPECT_EQ(cor(2, 2, Qt::BackgroundRole), QColor(244, 247, 252));
  EXPECT_EQ(cor(3, 1, Qt::BackgroundRole), QColor(227, 227, 227));
  const auto editavel = [&](int linha, int c) {
    return bool(f.Modelo()->flags(f.Modelo()->index(linha - 1, c)) & Qt::ItemIsEditable);
  };
  EXPECT_TRUE(editavel(1, 3));
  EXPECT_FALSE(editavel(1, 2));
  EXPECT_FALSE(editavel(6, 3));
  SalvaImagemTela(&f, QStringLiteral("par-links-acoes"));

  TParLinksAcoes &r = f.Regras();
  const struct {
    int linha;
    const char16_t *dica;
  } dicas[] = {{5, u"BANCOS - NOVA"}, {3, u"SETOR NÃO ENCONTRADO"}, {1, u"BANCOS"}};
  for (const auto &d : dicas) {
    r.SelecionaCelula(d.linha, 2);
    r.SoltaMouse();
    EXPECT_EQ(r.Dica(), QString::fromUtf16(d.dica));
    EXPECT_EQ(r.UltimoCopiado(), r.Celula(d.linha, 1));
  }
  r.SelecionaCelula(1, 1);
  EXPECT_TRUE(r.ConcluiDigitacao(QStringLiteral("EF")));
  EXPECT_EQ(r.LinhaAtual(), 4);
  r.ClicaTitulo(3);
  m_dialogos->clear();
  EXPECT_FALSE(r.TeclaDigitacao(Qt::Key_A));
  EXPECT_EQ(textos(), QStringLiteral("Ordene pelas colunas \"Ação\" ou \"Descrição\"."));
  r.ClicaTitulo(1);
  f.Modelo()->Recarrega();

  ASSERT_TRUE(f.AbrePopup(2, g->viewport()->mapToGlobal(g->visualRect(f.Modelo()->index(1, 1)).center())));
  EXPECT_TRUE(f.ppupParLinksAcoes->isVisible());
  EXPECT_EQ(f.miteAbrirInvesting->text(), QStringLiteral("Abrir Site do Investing com \"ABCD4\""));
  EXPECT_EQ(f.miteIncListaNegra->text(), QStringLiteral("Incluir \"ABCD4\" em Ações Lista Negra"));
  SalvaImagemTela(&f, QStringLiteral("par-links-acoes-popup"));
  f.ppupParLinksAcoes->close();
  f.btnOKClick();
  EXPECT_FALSE(f.isVisible());
}

}  // namespace
