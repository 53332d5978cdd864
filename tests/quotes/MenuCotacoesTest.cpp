/*
 * Checks the context menu of the quotes screen, from the items it shows for a stock on a tab to
 * the effect of running them. A test seeds rows through SQL, fills a menu or calls one of the
 * Executa functions directly, then compares the own list, the bold marks, the opened addresses and
 * the dialogs with fixed text. The menu and the functions work on the shared calculo, so its tab,
 * its date or its computed list must be set before the step that depends on it. Dialogs are
 * answered by m_dialogos and addresses are caught by a replaced opener, so no test waits for a
 * user or starts a browser.
 */
#include "quotes/screens/MenuCotacoes.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/Global.h"
#include "core/data/Negrito.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Desktop.h"
#include "platform/ShellOpen.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "tests/quotes/MercadoCotacoes.h"
#include "tests/support/DataModuleFixture.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The market of the stock computation's tests (CotacoesCalculoTest.cpp):
// user 1 on 13/03/2024; own list of profile 1 AAAA3, EEEE3, GGGG3, of
// profile 2 BBBB4.
using namespace cotacoes_teste;

// Fixture that adds profiles, bold marks and an address recorder to the market. Its helpers turn
// tables and menus into one-line strings, so that a single comparison covers content, order and
// absence of extras.
class MenuCotacoes : public LocalDataModuleTest {
protected:
  // The order matters: the market comes first, then the profiles and marks, and the bold list is
  // loaded only after its rows exist, since the tests compare g_lis_acoes_negrito with the table.
  void preparaTeste() override
  {
    PreparaMercadoCotacoes();
    // User 1 gets exactly two profiles, which is what lets a move go ahead without a question.
    // Profile 7 belongs to user 2 and must not count as a destination or appear among the choices.
    executa({QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Principal')"),
             QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (2, 1, 'Curto')"),
             QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (7, 2, 'Outro')"),
             QStringLiteral("insert into ACAO_NEGRITO values ('AAAA3', 1)"),
             QStringLiteral("insert into ACAO_NEGRITO values ('GGGG3', 1)")});
    CarregaAcoesNegrito();
    // Returning true reports the address as opened, so the code under test follows its success
    // path while the test only records the text.
    ShellOpen::setOpener([this](const QString &endereco) {
      m_abertos << endereco;
      return true;
    });
  }
  void TearDown() override
  {
    // The opener holds a pointer to this fixture, so it is removed before the fixture is
    // destroyed; a later call would otherwise write to a dead m_abertos.
    ShellOpen::setOpener({});
    FechaMensGauge();
    DataModuleTest::TearDown();
  }

  // Own list of user 1 over all profiles, columns joined by "|" and rows by ";", for example
  // "1|AAAA3;2|BBBB4". The ordering makes the text independent of the order of insertion.
  static QString listaPropria()
  {
    return consulta(QStringLiteral("select IDF_PERFIL, COD_ACAO from ACAO_USUARIO where IDF_USUARIO = 1"
                                   " order by IDF_PERFIL, COD_ACAO"));
  }
  // "Label|Label" of the visible own-list items, "(off)" after a disabled one.
  static QString itensVisiveis(const QMenu &menu)
  {
    // The links item is left out by its object name, because it is checked apart and its
    // visibility depends on the links in the table, not on the tab.
    QStringList itens;
    for (QAction *a : menu.actions())
      if (a->isVisible() && a->objectName() != QLatin1String("miteVerCotacao"))
        itens << a->text() + (a->isEnabled() ? QString() : QStringLiteral("(off)"));
    return itens.join(QLatin1Char('|'));
  }
  // Finds the submenu through its owning item, even when that item is hidden. Null means that the
  // menu has no such item, so a test that may meet this must assert before using the result.
  static QMenu *submenuLinks(const QMenu &menu)
  {
    for (QAction *a : menu.actions())
      if (a->objectName() == QLatin1String("miteVerCotacao"))
        return a->menu();
    return nullptr;
  }
  // Inserts one link; the defaults (market 0, active "S", user 1) are those of a link the menu
  // shows. The values go straight into the SQL text, so a single quote inside an address has to be
  // written doubled by the caller.
  static void link(const char *des, const char *tipo, const char *endereco, int mercado = 0, const char *ativo = "S",
                   int usuario = 1)
  {
    // The last three values share one arg call, which fills their places in a single pass; a
    // percent sequence inside an address is therefore not mistaken for another placeholder.
    executa({QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO,"
                            " IDC_ATIVO) values ('%1', %2, %3, '%4', '%5', '%6')")
                 .arg(QString::fromUtf8(des))
                 .arg(usuario)
                 .arg(mercado)
                 .arg(QLatin1String(tipo), QLatin1String(endereco), QLatin1String(ativo))});
  }
  void terceiroPerfil()
  {
    executa({QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (3, 1, 'Longo')")});
  }
  // The menu of the stock on tab `aba`, whose items compute `calculo`.
  static void montaMenu(QMenu &menu, const QString &cod_acao, int aba, const AposItemMenu &apos = {})
  {
    // The tab is set before the fill because it decides which items are visible. It stays in the
    // shared calculo afterwards, so items triggered later still see it.
    calculo.nro_aba = aba;
    MontaMenuCotacoes(menu, calculo, cod_acao, apos);
  }
  // The own-list tab computed, as the screen shows it.
  static void calculaMinhaCarteira()
  {
    // Needed before a test looks at codigosListados or qtd_acoes, which describe the last
    // computation and not the table itself.
    calculo.nro_aba = AbaMinhaCarteira;
    AtualizaIndicadoresAcoes(calculo);
  }

  // Addresses in the order in which they were opened; tests clear it between rounds.
  QStringList m_abertos;
};

// Inclusion is offered outside the own-list tab and is disabled when any profile of the user holds
// the stock. Replacing all appears only on the highlights tab, while excluding and moving belong
// to the own-list tab.
TEST_F(MenuCotacoes, OwnListItemsPerTab)
{
  struct Caso {
    int aba;
    const char *acao;
    bool tresPerfis;
    const char *itens;
  };
  const Caso casos[] = {
      {AbaTodas, "CCCC3", false, "&Incluir \"CCCC3\" em Minha Carteira"},
      // In the own list of this profile, and of the other one only.
      {AbaTodas, "AAAA3", false, "&Incluir \"AAAA3\" em Minha Carteira(off)"},
      {AbaCarteiras, "BBBB4", false, "&Incluir \"BBBB4\" em Minha Carteira(off)"},
      {AbaSetores, "DDDD11", false, "&Incluir \"DDDD11\" em Minha Carteira"},
      {AbaDestaques, "DDDD11", false,
       "&Incluir \"DDDD11\" em Minha Carteira|&Substituir TODAS as Ações de Minha Carteira"},
      {AbaMinhaCarteira, "AAAA3", false,
       "&Excluir \"AAAA3\" de Minha Carteira|&Mover \"AAAA3\" para Perfil...|"
       "Excluir &TODAS as Ações de Minha Carteira"},
  };
  for (const Caso &c : casos) {
    QMenu menu;
    montaMenu(menu, QLatin1String(c.acao), c.aba);
    EXPECT_EQ(itensVisiveis(menu), QString::fromUtf8(c.itens)) << "tab " << c.aba << " " << c.acao;
  }

  // One profile only: nowhere to move to. A second fill replaces the first.
  executa({QStringLiteral("delete from PERFIL where IDF_PERFIL = 2")});
  // Profile 7 of user 2 still exists here, so the missing move item also shows that only the
  // user's own profiles are counted.
  QMenu menu;
  montaMenu(menu, QStringLiteral("AAAA3"), AbaTodas);
  montaMenu(menu, QStringLiteral("AAAA3"), AbaMinhaCarteira);
  EXPECT_EQ(itensVisiveis(menu),
            QStringLiteral("&Excluir \"AAAA3\" de Minha Carteira|Excluir &TODAS as Ações de Minha Carteira"));
  // Hidden items count too: the links item plus the five own-list items make 6. Had the second
  // fill added to the first, there would be 12.
  EXPECT_EQ(menu.actions().size(), 6);
}

// Covers which links are listed, their order and labels, and how the stock or its parameter is put
// into the address.
TEST_F(MenuCotacoes, LinksGroupedByKindWithTheStockValueEncoded)
{
  // Of the seven links, the first four qualify. The other three each fail on one condition:
  // inactive, another market, another user. "Anual" is inserted after "Diário" so that the sorting
  // by name is visible.
  link("Diário", "G", "https://graficos.example.com/d?papel=COD_ACAO");
  link("Empresa", "I", "https://info.example.com/empresa/COD_ACAO/resumo");
  link("Notícias", "I", "https://noticias.example.com/hoje");
  link("Anual", "G", "http://graficos.example.com/a/COD_ACAO-COD_ACAO");
  link("Inativo", "G", "https://x.example.com/COD_ACAO", 0, "N");
  link("Opções", "G", "https://x.example.com/COD_ACAO", 1);
  link("De outro", "G", "https://x.example.com/COD_ACAO", 0, "S", 2);
  // The site's own identifier, for one link of one stock.
  executa({QStringLiteral("insert into PARAM_LINK_ACAO values ('Empresa', 'I', 'AAAA3', ' alfa s/a?x=1&y# ')")});

  QMenu menu;
  montaMenu(menu, QStringLiteral("AAAA3"), AbaTodas);
  QMenu *links = submenuLinks(menu);
  ASSERT_NE(links, nullptr);
  EXPECT_TRUE(links->menuAction()->isVisible());
  EXPECT_EQ(links->title(), QStringLiteral("&Ver Gráficos/Informações de \"AAAA3\""));
  // Counts links only; the separator between charts and information is not included.
  EXPECT_EQ(g_qtd_itens, 4);

  QStringList textos;
  for (QAction *a : links->actions())
    textos << (a->isSeparator() ? QStringLiteral("-") : a->text());
  // Charts come before information, each group by name. The stock is named only where the address
  // contains COD_ACAO, which is why "Notícias" has no code in its label.
  EXPECT_EQ(textos.join(QLatin1Char('|')),
            QStringLiteral("&Gráfico Anual de \"AAAA3\"|&Gráfico Diário de \"AAAA3\"|-|"
                           "&Informação Empresa de \"AAAA3\"|&Informação Notícias"));

  for (QAction *a : links->actions())
    a->trigger();
  // The "Anual" address holds COD_ACAO twice and both places are replaced. "Notícias" has none and
  // is opened as stored.
  EXPECT_EQ(m_abertos.join(QLatin1Char('\n')),
            QStringLiteral("http://graficos.example.com/a/AAAA3-AAAA3\n"
                           "https://graficos.example.com/d?papel=AAAA3\n"
                           "https://info.example.com/empresa/alfa%20s%2Fa%3Fx%3D1%26y%23/resumo\n"
                           "https://noticias.example.com/hoje"));
  // "Empresa" is the third link in menu order and its final address is in parametro_03. With four
  // links there is no fifth, and parametro_05 is empty.
  EXPECT_EQ(g_parlin.parametro_03, QStringLiteral("https://info.example.com/empresa/alfa%20s%2Fa%3Fx%3D1%26y%23/resumo"));
  EXPECT_TRUE(g_parlin.parametro_05.isEmpty());
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();

  // Another stock of the same link has no parameter: its own code.
  m_abertos.clear();
  montaMenu(menu, QStringLiteral("BBBB4"), AbaTodas);
  // The submenu is looked up again after the refill instead of going through the earlier pointer,
  // since a fill replaces what the menu held.
  for (QAction *a : submenuLinks(menu)->actions())
    if (a->text().startsWith(QStringLiteral("&Informação Empresa")))
      a->trigger();
  EXPECT_EQ(m_abertos, QStringList{QStringLiteral("https://info.example.com/empresa/BBBB4/resumo")});
}

// Every item draws a picture of the theme: one for the links submenu, one per
// kind of link, one for each own-list item.
TEST_F(MenuCotacoes, EveryItemHasItsPicture)
{
  // Must come before the menus are filled: an icon has a name here only if the theme supplies it,
  // and the checks below compare names.
  Desktop::InstalaTemaIcones();
  link("Diário", "G", "https://graficos.example.com/d?papel=COD_ACAO");
  link("Anual", "G", "https://graficos.example.com/a/COD_ACAO");
  link("Empresa", "I", "https://info.example.com/empresa/COD_ACAO");

  QMap<QString, QString> figuras;  // item -> picture name
  // These two tabs are enough because hidden items are collected as well. Own-list items are keyed
  // by object name, links by their label.
  for (const int aba : {AbaDestaques, AbaMinhaCarteira}) {
    QMenu menu;
    montaMenu(menu, QStringLiteral("AAAA3"), aba);
    for (QAction *a : menu.actions())
      if (!a->objectName().isEmpty())
        figuras.insert(a->objectName(), a->icon().name());
    for (QAction *a : submenuLinks(menu)->actions())
      if (!a->isSeparator())
        figuras.insert(a->text(), a->icon().name());
  }
  const QStringList itens = {QStringLiteral("miteVerCotacao"),      QStringLiteral("miteIncluirCarteira"),
                             QStringLiteral("miteExcluirCarteira"), QStringLiteral("miteMoverPerfil"),
                             QStringLiteral("miteExcluirTodas"),    QStringLiteral("miteSubstituirTodas")};
  QStringList vistas;
  // Each name is compared with all those before it, so the six items must have six different
  // pictures.
  for (const QString &item : itens) {
    const QString nome = figuras.value(item);
    EXPECT_FALSE(nome.isEmpty()) << item.toStdString() << ": no picture of the theme";
    EXPECT_FALSE(vistas.contains(nome)) << item.toStdString() << " repeats " << nome.toStdString();
    vistas << nome;
  }
  const QString grafico = figuras.value(QStringLiteral("&Gráfico Diário de \"AAAA3\""));
  const QString informacao = figuras.value(QStringLiteral("&Informação Empresa de \"AAAA3\""));
  EXPECT_FALSE(grafico.isEmpty());
  EXPECT_FALSE(informacao.isEmpty());
  // Both chart links share one picture, information has another, and neither is used by an
  // own-list item: eight different pictures in all.
  EXPECT_EQ(figuras.value(QStringLiteral("&Gráfico Anual de \"AAAA3\"")), grafico);
  EXPECT_NE(grafico, informacao);
  EXPECT_FALSE(vistas.contains(grafico) || vistas.contains(informacao));
}

// The submenu still exists when no link qualifies; only its item is hidden. Code that looks it up
// therefore gets a valid pointer and a count of 0.
TEST_F(MenuCotacoes, NoActiveLinkHidesTheLinks)
{
  link("Inativo", "G", "https://x.example.com/COD_ACAO", 0, "N");
  QMenu menu;
  montaMenu(menu, QStringLiteral("AAAA3"), AbaTodas);
  QMenu *links = submenuLinks(menu);
  ASSERT_NE(links, nullptr);
  EXPECT_FALSE(links->menuAction()->isVisible());
  EXPECT_EQ(g_qtd_itens, 0);
}

// The scheme decides, whatever its letter case: "HTTPS:" is accepted and "FILE:" refused. An
// address without a scheme is refused too, not completed.
TEST_F(MenuCotacoes, OnlyWebAddressesAreOpened)
{
  struct Caso {
    const char *des;
    const char *endereco;
    bool abre;
  };
  const Caso casos[] = {
      {"Arquivo", "file:///home/COD_ACAO/.bashrc", false},
      {"Arquivo local", "FILE:/etc/passwd", false},
      {"Script", "javascript:alert(''COD_ACAO'')", false},
      {"Transferencia", "ftp://ftp.example.com/COD_ACAO", false},
      {"Sem esquema", "www.example.com/COD_ACAO", false},
      {"Seguro", "HTTPS://www.example.com/COD_ACAO", true},
  };
  for (const Caso &c : casos) {
    // Leaves one link per round, so the submenu has exactly one action. A refused address is still
    // listed; the refusal comes when the item is triggered, with one error dialog.
    executa({QStringLiteral("delete from LINK_ACAO")});
    link(c.des, "I", c.endereco);
    m_abertos.clear();
    m_dialogos->clear();
    QMenu menu;
    montaMenu(menu, QStringLiteral("AAAA3"), AbaTodas);
    ASSERT_EQ(submenuLinks(menu)->actions().size(), 1) << c.endereco;
    submenuLinks(menu)->actions().front()->trigger();
    EXPECT_EQ(m_abertos.size(), c.abre ? 1 : 0) << c.endereco;
    EXPECT_EQ(m_dialogos->shown().size(), c.abre ? 0 : 1) << c.endereco;
    if (!c.abre && !m_dialogos->shown().isEmpty()) {
      EXPECT_EQ(m_dialogos->shown().front().kind, Dialogs::Kind::Error);
      EXPECT_TRUE(m_dialogos->shown().front().text.contains(QStringLiteral("somente endereços http ou https")));
    }
  }
  EXPECT_FALSE(AbreLinkAcao(QStringLiteral("file:///etc/passwd")));
  EXPECT_TRUE(m_abertos.size() == 1 && m_abertos.front().startsWith(QLatin1String("https://")));
}

// Follows one stock into the list and another out of it, checking that table, bold marks, computed
// list and notification stay in step.
TEST_F(MenuCotacoes, IncludeAndExclude)
{
  std::vector<std::pair<ItemMenuCotacoes, QString>> avisos;
  const AposItemMenu apos = [&](ItemMenuCotacoes item, const QString &cod) { avisos.emplace_back(item, cod); };

  EXPECT_FALSE(TemAcaoUsuario(QStringLiteral("CCCC3")));
  EXPECT_TRUE(TemAcaoUsuario(QStringLiteral("BBBB4")));  // profile 2
  EXPECT_TRUE(ExecutaIncluirCarteira(QStringLiteral("CCCC3"), apos));
  EXPECT_TRUE(TemAcaoUsuario(QStringLiteral("CCCC3")));
  // An empty code is refused and gives no notice, which is why only two notices are expected at
  // the end.
  EXPECT_FALSE(ExecutaIncluirCarteira(QString(), apos));
  EXPECT_EQ(listaPropria(), QStringLiteral("1|AAAA3;1|CCCC3;1|EEEE3;1|GGGG3;2|BBBB4"));

  // Excluded through the menu item: the bold mark goes, the list is
  // recomputed without the stock, and the screen is told.
  calculaMinhaCarteira();
  const int antes = calculo.qtd_acoes;
  ASSERT_TRUE(codigosListados().contains(QStringLiteral("AAAA3")));
  QMenu menu;
  montaMenu(menu, QStringLiteral("AAAA3"), AbaMinhaCarteira, apos);
  menu.findChild<QAction *>(QStringLiteral("miteExcluirCarteira"))->trigger();
  EXPECT_EQ(listaPropria(), QStringLiteral("1|CCCC3;1|EEEE3;1|GGGG3;2|BBBB4"));
  // The mark has to leave both the list in memory and the table; GGGG3 shows that other marks are
  // not touched.
  EXPECT_EQ(g_lis_acoes_negrito, QStringList{QStringLiteral("GGGG3")});
  EXPECT_EQ(consulta(QStringLiteral("select COD_ACAO from ACAO_NEGRITO")), QStringLiteral("GGGG3"));
  EXPECT_EQ(calculo.qtd_acoes, antes - 1);
  EXPECT_FALSE(codigosListados().contains(QStringLiteral("AAAA3")));
  EXPECT_TRUE(codigosListados().contains(QStringLiteral("CCCC3")));
  ASSERT_EQ(avisos.size(), 2u);
  EXPECT_EQ(avisos[0].first, ItemMenuCotacoes::Incluir);
  EXPECT_EQ(avisos[1].first, ItemMenuCotacoes::Excluir);
  EXPECT_EQ(avisos[1].second, QStringLiteral("AAAA3"));

  // The exclusion step of a move keeps the bold mark.
  ExcluiAcaoMinhaCarteira(QStringLiteral("GGGG3"), QStringLiteral("M"));
  EXPECT_EQ(consulta(QStringLiteral("select COD_ACAO from ACAO_NEGRITO")), QStringLiteral("GGGG3"));
  EXPECT_EQ(listaPropria(), QStringLiteral("1|CCCC3;1|EEEE3;2|BBBB4"));
}

// With two profiles the only possible destination is the other one, so the move takes profile 2 by
// itself and opens no dialog.
TEST_F(MenuCotacoes, MoveWithTwoProfilesAsksNothing)
{
  calculaMinhaCarteira();
  QString aviso;
  EXPECT_TRUE(ExecutaMoverPerfil(calculo, QStringLiteral("AAAA3"),
                                 [&](ItemMenuCotacoes, const QString &cod) { aviso = cod; }));
  EXPECT_EQ(m_dialogos->modalsRun(), 0);
  EXPECT_EQ(g_idf_perfil_destino, 2);
  EXPECT_EQ(listaPropria(), QStringLiteral("1|EEEE3;1|GGGG3;2|AAAA3;2|BBBB4"));
  EXPECT_EQ(aviso, QStringLiteral("AAAA3"));
  EXPECT_FALSE(codigosListados().contains(QStringLiteral("AAAA3")));
  // The bold mark stays with a moved stock.
  EXPECT_EQ(consulta(QStringLiteral("select COD_ACAO from ACAO_NEGRITO order by COD_ACAO")),
            QStringLiteral("AAAA3;GGGG3"));
}

TEST_F(MenuCotacoes, MoveIntoAProfileThatAlreadyHoldsTheStock)
{
  // GGGG3 is now in profiles 1 and 2. The move must drop the row of profile 1 and keep a single
  // row in profile 2, without an error over the duplicate.
  executa({QStringLiteral("insert into ACAO_USUARIO values ('GGGG3', 1, 2)")});
  calculaMinhaCarteira();
  EXPECT_NO_THROW(EXPECT_TRUE(ExecutaMoverPerfil(calculo, QStringLiteral("GGGG3"))));
  EXPECT_EQ(listaPropria(), QStringLiteral("1|AAAA3;1|EEEE3;2|BBBB4;2|GGGG3"));
  // Including a held stock again is no error either.
  EXPECT_NO_THROW(IncluiAcaoMinhaCarteira(QStringLiteral("AAAA3"), 1));
  EXPECT_EQ(listaPropria(), QStringLiteral("1|AAAA3;1|EEEE3;2|BBBB4;2|GGGG3"));
}

// With more than one possible destination the dialog decides, and leaving it without OK must
// cancel the move.
TEST_F(MenuCotacoes, MoveWithThreeProfilesUsesTheChoiceOfTheDialog)
{
  terceiroPerfil();
  calculaMinhaCarteira();
  RegistraAcoesMenuPrincipal();  // the profile dialog

  // Closed with "Fechar": nothing moves.
  QStringList escolhas;
  // The handler stands in for the user: it acts on the dialog, and the result it returns is what
  // the caller sees as the outcome. The choices are copied out because they are compared after the
  // dialog has ended.
  m_dialogos->onModal([&](QDialog &d) {
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Mover para Perfil"));
    EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("editPerfilDe"))->text(), QStringLiteral("Principal"));
    auto *combo = d.findChild<QComboBox *>(QStringLiteral("cboxDesPerfil"));
    for (int i = 0; i < combo->count(); ++i)
      escolhas << combo->itemText(i);
    d.findChild<QPushButton *>(QStringLiteral("btnFechar"))->click();
    return d.result();
  });
  EXPECT_FALSE(ExecutaMoverPerfil(calculo, QStringLiteral("AAAA3")));
  // The current profile "Principal" is not offered, nor is "Outro" of user 2. "Curto" has index 0
  // and "Longo" index 1, the index chosen below.
  EXPECT_EQ(escolhas, (QStringList{QStringLiteral("Curto"), QStringLiteral("Longo")}));
  EXPECT_EQ(listaPropria(), QStringLiteral("1|AAAA3;1|EEEE3;1|GGGG3;2|BBBB4"));

  // "Longo" chosen and OK.
  m_dialogos->onModal([](QDialog &d) {
    d.show();
    d.findChild<QComboBox *>(QStringLiteral("cboxDesPerfil"))->setCurrentIndex(1);
    d.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    return d.result();
  });
  EXPECT_TRUE(ExecutaMoverPerfil(calculo, QStringLiteral("AAAA3")));
  EXPECT_EQ(m_dialogos->modalsRun(), 2);
  EXPECT_EQ(listaPropria(), QStringLiteral("1|EEEE3;1|GGGG3;2|BBBB4;3|AAAA3"));
  LiberaTelas();
}

// Only the profile in use is emptied; BBBB4 of profile 2 stays. The notice is sent once, for the
// confirmed run and not for the refused one.
TEST_F(MenuCotacoes, ExcludeAll)
{
  std::vector<ItemMenuCotacoes> avisos;
  const AposItemMenu apos = [&](ItemMenuCotacoes item, const QString &) { avisos.push_back(item); };
  calculaMinhaCarteira();
  ASSERT_GT(calculo.qtd_acoes, 0);

  m_dialogos->answer(false);
  EXPECT_FALSE(ExecutaExcluirTodas(calculo, apos));
  EXPECT_EQ(listaPropria(), QStringLiteral("1|AAAA3;1|EEEE3;1|GGGG3;2|BBBB4"));

  m_dialogos->answer(true);
  EXPECT_TRUE(ExecutaExcluirTodas(calculo, apos));
  // Two identical texts, one per call: each run asks again, and no further message follows a
  // confirmed exclusion.
  EXPECT_EQ(m_dialogos->texts(),
            (QStringList{QStringLiteral("Confirma a exclusão de TODAS as ações desse perfil?"),
                         QStringLiteral("Confirma a exclusão de TODAS as ações desse perfil?")}));
  EXPECT_EQ(listaPropria(), QStringLiteral("2|BBBB4"));
  // Both marked stocks, AAAA3 and GGGG3, were in the emptied profile, so no mark is left.
  EXPECT_EQ(consulta(QStringLiteral("select count(*) from ACAO_NEGRITO")), QStringLiteral("0"));
  EXPECT_TRUE(g_lis_acoes_negrito.isEmpty());
  // An empty list must still give totals: zero counts and percentages instead of a division by
  // zero. The three texts are joined without a separator, hence "0 (0%)" three times in a row.
  const t_totcot totais = ObtemTotaisCotacoes(calculo);
  EXPECT_EQ(totais.des_var_media, QStringLiteral("0,00%"));
  EXPECT_EQ(totais.des_qtd_alta + totais.des_qtd_estavel + totais.des_qtd_baixa, QStringLiteral("0 (0%)0 (0%)0 (0%)"));
  EXPECT_EQ(avisos, std::vector<ItemMenuCotacoes>{ItemMenuCotacoes::ExcluirTodas});
}

TEST_F(MenuCotacoes, ReplaceAllByTheDaysHighlights)
{
  // The day is written without padding, so it needs two digits to make a valid date.
  const auto destaque = [](const char *acao, int dia, int perfil, int mercado = 0) {
    return QStringLiteral("insert into ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL)"
                          " values (%1, '2024-03-%2', '%3', 1, %4)")
        .arg(mercado)
        .arg(dia)
        .arg(QLatin1String(acao))
        .arg(perfil);
  };
  // Only DDDD11 and BBBB4 match the day, profile and market in use. The other rows differ in one
  // respect each: day 11, profile 2, market 1.
  executa({destaque("DDDD11", 13, 1), destaque("BBBB4", 13, 1), destaque("CCCC3", 11, 1),
           destaque("CCCC3", 13, 2), destaque("FFFF3", 13, 1, 1)});
  // Selects the day whose highlights are taken; without it the rows of the 13th would not be tied
  // to this run.
  calculo.dat_acao = dia(13);

  m_dialogos->answer(false);
  EXPECT_FALSE(ExecutaSubstituirTodas(calculo));
  EXPECT_EQ(listaPropria(), QStringLiteral("1|AAAA3;1|EEEE3;1|GGGG3;2|BBBB4"));

  bool avisado = false;
  // No answer is set for this call: the refusal above served one question only, and the next
  // confirmation is accepted by default.
  EXPECT_TRUE(ExecutaSubstituirTodas(calculo, [&](ItemMenuCotacoes item, const QString &) {
    avisado = item == ItemMenuCotacoes::SubstituirTodas;
  }));
  EXPECT_TRUE(avisado);
  // BBBB4 ends up in both profiles: the highlights replace profile 1 alone, and a stock held by
  // another profile is not skipped.
  EXPECT_EQ(listaPropria(), QStringLiteral("1|BBBB4;1|DDDD11;2|BBBB4"));
  // The three dialogs are the refused question, the accepted question and the closing message, so
  // the refused run showed nothing after its question.
  ASSERT_EQ(m_dialogos->shown().size(), 3);
  EXPECT_EQ(m_dialogos->shown()[1].text,
            QStringLiteral("Confirma a substituição de TODAS as ações desse perfil da aba Minha Carteira?"));
  EXPECT_EQ(m_dialogos->shown()[2].kind, Dialogs::Kind::Information);
  EXPECT_EQ(m_dialogos->shown()[2].text, QStringLiteral("Substituição efetuada."));
}

}  // namespace
