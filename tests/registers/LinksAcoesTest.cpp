/*
 * Checks the register of links through its real screen: the tests fill the fields, click the
 * buttons, then read back the dialogs shown and the rows left in the local and central databases.
 * The fixture resets the globals the screen shares with its callers and offers helpers that seed
 * links, drive the buttons and flatten tables into one string for comparison. A record is typed
 * and then stored by Inc or by Fechar, while a search needs the screen in selection first. The
 * first test needs no screen and covers the word, address and message rules alone.
 */
#include "registers/LinksAcoes.h"

#include "registers/Registro.h"
#include "tests/registers/CadastroAcoesFixture.h"
#include "tests/support/Imagens.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

TEST(LinksAcoesRegras, TypeWordsAddressesAndTheLimitText)
{
  // Letter and validity are separate rules. The conversion ignores case and returns a word it
  // doesn't know as it came, so "gráfico" gives "G" and "GRAFICO" gives itself. Validity needs the
  // exact word with its accent and capitals, so the bare letter "G" is refused although it
  // converts to "G".
  const struct {
    const char *tipo, *letra;
    bool valido;
  } tipos[] = {
      {"GRÁFICO", "G", true}, {"INFORMAÇÃO", "I", true}, {"gráfico", "G", false},
      {"GRAFICO", "GRAFICO", false}, {"", "", false}, {"G", "G", false},
  };
  for (const auto &t : tipos) {
    EXPECT_EQ(ObtemLetraTipoLink(QString::fromUtf8(t.tipo)), QString::fromUtf8(t.letra)) << t.tipo;
    EXPECT_EQ(VerTipoLinkValido(QString::fromUtf8(t.tipo)), t.valido) << t.tipo;
  }
  const QString vazio = QStringLiteral("O campo \"Link Ações\" não pode ficar vazio.");
  const QString esquema = QStringLiteral("O campo \"Link Ações\" tem que ter o trecho \"http://\" ou \"https://\".");
  // The messages are held by reference. The QString() temporaries in the table stay alive as long
  // as the array, because aggregate initialization in braces extends their lifetime.
  const struct {
    const char *link;
    const QString &mensagem;
  } links[] = {
      {"   ", vazio},           {"HTTP://x", esquema},   {"Https://x", esquema}, {"ftp://x", esquema},
      {"http://x", QString()}, {"https://x", QString()}, {"ver http://x/COD_ACAO", QString()},
  };
  for (const auto &l : links)
    EXPECT_EQ(MsgLinkAcaoInvalido(QString::fromUtf8(l.link)), l.mensagem) << l.link;
  EXPECT_EQ(MsgLimiteLinks(), QStringLiteral("Número máximo de \"Links Ações atingido (10)."));
  EXPECT_EQ(MsgLinkAcaoDuplicado(QStringLiteral("Site"), QStringLiteral("GRÁFICO")),
            QStringLiteral("Link ações com a descrição \"Site\" já existe para o tipo \"GRÁFICO\"."));
}

class TelaLinksAcoes : public CadastroAcoesTeste {
protected:
  void preparaTeste() override
  {
    // The base preparation runs first and the globals are set after it. They outlive a test, so
    // each one starts from user 1, the owner of the rows link() inserts, with the open flag down
    // and no link handed over.
    CadastroAcoesTeste::preparaTeste();
    g_idf_usuario = 1;
    g_idc_tela_aberta = false;
    g_parlnk = {};
  }
  // A link of user 1: description, type letter, market, flag.
  static QString link(const char *des, const char *tipo, int mercado, const char *ativo = "S")
  {
    return QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO,"
                          " IDC_ATIVO) values ('%1', 1, %2, '%3', 'http://%1/%4/COD_ACAO', '%5')")
        .arg(QString::fromUtf8(des))
        .arg(mercado)
        .arg(QLatin1String(tipo))
        .arg(mercado)
        .arg(QLatin1String(ativo));
  }
  QString links(int mercado)
  {
    // The expected strings rely on this order, type letter before description. Columns are joined
    // by "|" and rows by ";".
    return consultaLocal(QStringLiteral("select DES_LINK_ACAO, IDT_TIPO, LINK_ACAO, IDC_ATIVO from LINK_ACAO"
                                        " where COD_MERCADO = %1 order by IDT_TIPO, DES_LINK_ACAO")
                             .arg(mercado));
  }
  QString centrais()
  {
    // Published links come before the "#" and their parameters after it. group_concat over no rows
    // is null and would turn the whole concat null, so each half is coalesced and two empty tables
    // read as "#".
    return consultaCentral(QStringLiteral(
        "select concat(coalesce((select group_concat(concat(des_link_acao, ',', idt_tipo, ',', cpf_usuario, ',',"
        " coalesce(link_acao, '')) order by des_link_acao, idt_tipo separator ';') from link_acao), ''), '#',"
        " coalesce((select group_concat(concat(des_link_acao, ',', idt_tipo, ',', cod_acao) order by des_link_acao,"
        " idt_tipo, cod_acao separator ';') from param_link_acao), ''))"));
  }
  static void clica(TfrmLinksAcoes &f, const char *botao) { f.Botao(QString::fromLatin1(botao))->click(); }
  // Fechar checks and stores the shown record; the screen is shown again.
  static void grava(TfrmLinksAcoes &f)
  {
    f.btnFecharClick();
    // Fechar leaves the screen open when a check fails, so a hidden screen shows that the record
    // was accepted.
    EXPECT_FALSE(f.isVisible());
    f.show();
  }
  static void digita(TfrmLinksAcoes &f, const QString &des, const QString &link, const QString &tipo,
                     const QString &ativo)
  {
    f.editDesLinkAcao()->setText(des);
    f.editLinkAcoes()->setText(link);
    f.cboxIdtTipoLink()->setEditText(tipo);
    f.cboxIdcAtivo()->setEditText(ativo);
  }
  void seleciona(TfrmLinksAcoes &f, const QString &des)
  {
    // Sel has two roles: the first click enters selection, the next one runs the search with what
    // was typed. Clicking it unconditionally would search too early when the screen is already in
    // selection. The other fields are blanked so that only the description filters.
    if (!f.Estado().idc_selecao)
      clica(f, "Sel");
    digita(f, des, QString(), QString(), QString());
    clica(f, "Sel");
  }
};

// Ten links of the market, one of them inactive: Inc tells the limit and
// stays out of inclusion. Importar updates the links the market has and adds
// new ones only up to ten; twice gives what once gave.
TEST_F(TelaLinksAcoes, TheLimitCountsInactiveLinksAndImportarNeverMakesAnEleventh)
{
  QStringList dados;
  // The temporary byte array behind constData() lives until the end of the statement, long enough
  // for link() to build its own string.
  for (int i = 0; i < 9; ++i)
    dados << link(QStringLiteral("L%1").arg(i).toUtf8().constData(), "G", 0);
  // Nine active links and this inactive one make ten, so the refusal below shows that inactive
  // ones count.
  dados << link("INATIVO", "I", 0, "N");
  executaLocal(dados);
  TfrmLinksAcoes f;
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Links de Ações - ") + ObtemDesMercado(0));
  m_dialogos->clear();
  clica(f, "Inc");
  EXPECT_EQ(textos(), MsgLimiteLinks());
  EXPECT_FALSE(f.Estado().idc_inclusao);
  EXPECT_TRUE(f.Estado().idc_selecao);

  // Market 2 holds the inactive one (active there), two new links and an
  // inactive one that is never copied.
  executaLocal({QStringLiteral("delete from LINK_ACAO where DES_LINK_ACAO = 'L8'"), link("INATIVO", "I", 2),
                link("NOVO1", "G", 2), link("NOVO2", "G", 2), link("NAOVAI", "G", 2, "N")});
  // No is the default answer: nothing imported.
  m_dialogos->clear();
  m_dialogos->answer(false);
  clica(f, "Importar");
  EXPECT_EQ(textos(), QStringLiteral("Os links de ações de outros mercados serão importados. Confirma?"));
  EXPECT_EQ(m_dialogos->shown().value(0).kind, Dialogs::Kind::Confirmation);
  EXPECT_EQ(f.focusWidget(), f.btnFechar);
  // Taken after the refused import. Had the refusal imported anything, this would already equal
  // the result of the first accepted run and the inequality below would fail.
  const QString antes = links(0);

  QString primeira;
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    m_dialogos->clear();
    clica(f, "Importar");
    // Market 0 now has nine links. INATIVO is updated in place, NOVO1 takes the tenth place and
    // NOVO2 finds no room. The second run meets NOVO2 again, so the limit message comes both
    // times.
    EXPECT_EQ(m_dialogos->texts(),
              (QStringList{QStringLiteral("Os links de ações de outros mercados serão importados. Confirma?"),
                           MsgLimiteLinks(), QStringLiteral("Importação concluída.")}));
    EXPECT_TRUE(f.Estado().idc_selecao);
    const QString depois = links(0);
    if (vez == 1) {
      primeira = depois;
      EXPECT_NE(depois, antes);
    }
    EXPECT_EQ(depois, primeira);
  }
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from LINK_ACAO where COD_MERCADO = 0")), QStringLiteral("10"));
  // INATIVO now has the address and flag of market 2: /0/ became /2/ and N became S. NOVO2 and
  // NAOVAI are missing from the result.
  EXPECT_EQ(consultaLocal(QStringLiteral("select LINK_ACAO, IDC_ATIVO from LINK_ACAO where COD_MERCADO = 0 and"
                                         " DES_LINK_ACAO in ('INATIVO', 'NOVO1', 'NOVO2', 'NAOVAI')"
                                         " order by DES_LINK_ACAO")),
            QStringLiteral("http://INATIVO/2/COD_ACAO|S;http://NOVO1/2/COD_ACAO|S"));
  EXPECT_EQ(centrais(), QStringLiteral("#"));
}

// Insertion: the checks in order, the duplicate of the same pair (another
// type or another market is no duplicate), and Fechar with only "Ativo?"
// entered (it selects "SIM") runs the checks.
TEST_F(TelaLinksAcoes, InsertionChecksEachFieldInOrder)
{
  executaLocal({link("SITE", "G", 0), link("OUTRO", "G", 1)});
  TfrmLinksAcoes f;
  f.show();
  clica(f, "Inc");
  ASSERT_TRUE(f.Estado().idc_inclusao);
  // Each refused row breaks a single rule and keeps the other fields valid, so the message can
  // come from that rule alone. An empty message means the record was stored. SITE passes with
  // another type, and OUTRO passes because its twin belongs to market 1.
  const struct {
    const char *des, *link, *tipo, *ativo, *mensagem;
  } casos[] = {
      {"", "http://a", "GRÁFICO", "SIM", "Campo \"Descrição\" não pode ficar vazio."},
      {"NOVO", "", "GRÁFICO", "SIM", "O campo \"Link Ações\" não pode ficar vazio."},
      {"NOVO", "HTTP://a", "GRÁFICO", "SIM", "O campo \"Link Ações\" tem que ter o trecho \"http://\" ou \"https://\"."},
      {"NOVO", "http://a", "GRAFICO", "SIM", "Campo \"Tipo Link\" vazio ou inválido."},
      {"NOVO", "http://a", "GRÁFICO", "S", "Campo \"Ativo?\" vazio ou inválido."},
      {"SITE", "http://a", "GRÁFICO", "SIM", "Link ações com a descrição \"SITE\" já existe para o tipo \"GRÁFICO\"."},
      {"SITE", "http://a", "INFORMAÇÃO", "SIM", ""},
      {"OUTRO", "http://b", "GRÁFICO", "NÃO", ""},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.mensagem);
    m_dialogos->clear();
    // All four fields are typed again for each row, so nothing depends on what the previous Inc
    // left in them. The screen stays in inclusion after a refusal and after a stored record, so
    // one click per row is enough.
    digita(f, QString::fromUtf8(c.des), QString::fromUtf8(c.link), QString::fromUtf8(c.tipo), QString::fromUtf8(c.ativo));
    clica(f, "Inc");
    EXPECT_EQ(textos(), QString::fromUtf8(c.mensagem));
  }
  EXPECT_EQ(links(0), QStringLiteral("OUTRO|G|http://b|N;SITE|G|http://SITE/0/COD_ACAO|S;SITE|I|http://a|S"));
  // Entering "Ativo?" of an empty record selects "SIM"; Fechar then checks.
  f.cboxIdcAtivo()->setFocus();
  // Lets pending events run, so the reaction to the focus change is complete before the text is
  // read.
  QApplication::processEvents();
  EXPECT_EQ(f.cboxIdcAtivo()->currentText(), QStringLiteral("SIM"));
  m_dialogos->clear();
  f.btnFecharClick();
  EXPECT_EQ(textos(), QStringLiteral("Campo \"Descrição\" não pode ficar vazio."));
  EXPECT_TRUE(f.isVisible());
}

// A link with parameters keeps its description and type (old text back);
// its address and flag still change. Removal deletes the pair's parameters
// for every stock, whoever shares the pair.
TEST_F(TelaLinksAcoes, ParametersLockTheKeyAndRemovalDeletesThem)
{
  executaLocal({link("SITE", "G", 0), link("SITE", "G", 3),
                QStringLiteral("insert into PARAM_LINK_ACAO values ('SITE', 'G', 'ABCD3', 'abcd')"),
                QStringLiteral("insert into PARAM_LINK_ACAO values ('SITE', 'G', 'EFGH3', 'efgh')"),
                QStringLiteral("insert into PARAM_LINK_ACAO values ('SITE', 'I', 'ABCD3', 'outro')")});
  TfrmLinksAcoes f;
  f.show();
  seleciona(f, QStringLiteral("SITE"));
  ASSERT_EQ(f.editLinkAcoes()->text(), QStringLiteral("http://SITE/0/COD_ACAO"));
  EXPECT_EQ(f.cboxIdtTipoLink()->currentText(), QStringLiteral("GRÁFICO"));
  EXPECT_EQ(f.cboxIdcAtivo()->currentText(), QStringLiteral("SIM"));
  const struct {
    const char *des, *tipo, *mensagem;
  } recusas[] = {
      {"SITE2", "GRÁFICO", "Esse link tem parâmetros, alteração do campo \"Descrição\" não permitida."},
      {"SITE", "INFORMAÇÃO", "Esse link tem parâmetros, alteração do campo \"Tipo Link\" não permitida."},
  };
  for (const auto &r : recusas) {
    SCOPED_TRACE(r.mensagem);
    m_dialogos->clear();
    f.editDesLinkAcao()->setText(QString::fromUtf8(r.des));
    f.cboxIdtTipoLink()->setEditText(QString::fromUtf8(r.tipo));
    f.btnFecharClick();
    EXPECT_EQ(textos(), QString::fromUtf8(r.mensagem));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.editDesLinkAcao()->text(), QStringLiteral("SITE"));
    // Puts the type back by hand, so the save after the loop changes just the address and the
    // flag.
    f.cboxIdtTipoLink()->setEditText(QStringLiteral("GRÁFICO"));
  }
  f.editLinkAcoes()->setText(QStringLiteral("https://novo/COD_ACAO"));
  f.cboxIdcAtivo()->setEditText(QStringLiteral("NÃO"));
  m_dialogos->clear();
  grava(f);
  EXPECT_EQ(textos(), QStringLiteral("Confirma a alteração do registro?"));
  EXPECT_EQ(links(0), QStringLiteral("SITE|G|https://novo/COD_ACAO|N"));

  seleciona(f, QStringLiteral("SITE"));
  m_dialogos->clear();
  clica(f, "Rem");
  EXPECT_EQ(textos(), QStringLiteral("Confirma a exclusão do registro?"));
  EXPECT_TRUE(f.Estado().idc_selecao);
  EXPECT_EQ(links(0), QString());
  // The link of market 3 stays although the parameters of its pair are gone, since the removal
  // deletes the link of the shown market only.
  EXPECT_EQ(links(3), QStringLiteral("SITE|G|http://SITE/3/COD_ACAO|S"));
  EXPECT_EQ(consultaLocal(QStringLiteral("select DES_LINK_ACAO, IDT_TIPO, COD_ACAO from PARAM_LINK_ACAO")),
            QStringLiteral("SITE|I|ABCD3"));
  EXPECT_EQ(centrais(), QStringLiteral("#"));
}

// A maintainer's links: an active new one is published under the
// administrator's CPF, an inactive one is not until set to "SIM";
// deactivating withdraws it with its parameters. Removal touches the
// central tables only for an active link of the spot market, and the
// auto-increment follows.
TEST_F(TelaLinksAcoes, MaintainersPublishActiveSpotMarketLinksOnly)
{
  // Set before the screen is shown, as the parameter button appears for maintainers. It stays
  // disabled here because no link is on display yet.
  mantenedor(true);
  const QString cpf = cpfAdministrador();
  TfrmLinksAcoes f;
  f.show();
  EXPECT_TRUE(f.bbtnParametros()->isVisible());
  EXPECT_FALSE(f.bbtnParametros()->isEnabled());
  // The first Inc enters inclusion and the next two store one record each. Sel then leaves
  // inclusion.
  clica(f, "Inc");
  digita(f, QStringLiteral("ATIVO"), QStringLiteral("http://a/COD_ACAO"), QStringLiteral("GRÁFICO"), QStringLiteral("SIM"));
  clica(f, "Inc");
  digita(f, QStringLiteral("PAUSA"), QStringLiteral("http://p/COD_ACAO"), QStringLiteral("INFORMAÇÃO"), QStringLiteral("NÃO"));
  clica(f, "Inc");
  clica(f, "Sel");
  EXPECT_EQ(centrais(), QStringLiteral("ATIVO,G,%1,http://a/COD_ACAO#").arg(cpf));

  seleciona(f, QStringLiteral("PAUSA"));
  f.cboxIdcAtivo()->setEditText(QStringLiteral("SIM"));
  grava(f);
  EXPECT_EQ(centrais(), QStringLiteral("ATIVO,G,%1,http://a/COD_ACAO;PAUSA,I,%1,http://p/COD_ACAO#").arg(cpf));

  // Both links get a parameter, so withdrawing ATIVO has to take its own and leave the one of
  // PAUSA.
  executaCentral(QStringLiteral("insert into param_link_acao values ('ATIVO', 'G', 'ABCD3', 'abcd'),"
                                " ('PAUSA', 'I', 'ABCD3', 'x')"));
  seleciona(f, QStringLiteral("ATIVO"));
  f.cboxIdcAtivo()->setEditText(QStringLiteral("NÃO"));
  grava(f);
  EXPECT_EQ(centrais(), QStringLiteral("PAUSA,I,%1,http://p/COD_ACAO#PAUSA,I,ABCD3").arg(cpf));
  // The next number must be one above the highest link still published.
  EXPECT_EQ(consultaCentral(QStringLiteral("select auto_increment from information_schema.tables"
                                           " where table_schema = database() and table_name = 'link_acao'")),
            consultaCentral(QStringLiteral("select max(idf_link_acao) + 1 from link_acao")));

  // Removals: the inactive link and an active one of the options market (4) leave
  // the central tables alone; the active spot-market one takes both.
  executaLocal({link("PAUSA", "I", 4)});
  // The order matters. ATIVO was deactivated above and PAUSA of market 4 is outside the spot
  // market, so both must leave the published PAUSA in place for the last row to remove.
  const struct {
    int mercado;
    const char *des;
    const char *centrais;
  } remocoes[] = {
      {0, "ATIVO", "PAUSA,I,%1,http://p/COD_ACAO#PAUSA,I,ABCD3"},
      {4, "PAUSA", "PAUSA,I,%1,http://p/COD_ACAO#PAUSA,I,ABCD3"},
      {0, "PAUSA", "#"},
  };
  for (const auto &r : remocoes) {
    SCOPED_TRACE(r.des);
    // The market is changed while the screen is closed and reopened, so that the selection works
    // on the links of the new market.
    g_parame.cod_mercado = static_cast<SmallInt>(r.mercado);
    f.done(QDialog::Rejected);
    f.show();
    seleciona(f, QString::fromUtf8(r.des));
    ASSERT_EQ(f.editDesLinkAcao()->text(), QString::fromUtf8(r.des));
    clica(f, "Rem");
    const QString esperado = QString::fromUtf8(r.centrais);
    // Arg is called only when there is a %1 to fill, since Qt warns about an argument without a
    // marker. The "#" of the last row has none.
    EXPECT_EQ(centrais(), esperado.contains(u'%') ? esperado.arg(cpf) : esperado);
  }
}

// Param hands the link as last shown (not the unsaved edits) to the
// parameter screen; closing the register clears the flag the link check
// waits on.
TEST_F(TelaLinksAcoes, ParamHandsOverTheShownLinkAndClosingClearsTheFlag)
{
  executaLocal({link("Investing", "I", 0)});
  gt_parlnk recebido;
  // An empty dialog stands in for the parameter screen. The global is copied while that dialog is
  // open, which is the moment the real screen would read it.
  RegistraTela(QStringLiteral("TfrmParLinksAcoes"), [] { return new QDialog(); });
  m_dialogos->onModal([&recebido](QDialog &) {
    recebido = g_parlnk;
    return int(QDialog::Rejected);
  });
  TfrmLinksAcoes f;
  f.show();
  EXPECT_FALSE(f.bbtnParametros()->isVisible());
  // Closed and shown again so that the maintainer's rights take effect on the button.
  f.done(QDialog::Rejected);
  mantenedor(true);
  g_idc_tela_aberta = true;
  f.show();
  // The start of the description is enough to find "Investing".
  seleciona(f, QStringLiteral("Invest"));
  ASSERT_TRUE(f.bbtnParametros()->isEnabled());
  f.editLinkAcoes()->setText(QStringLiteral("http://editado"));
  f.bbtnParametros()->click();
  EXPECT_EQ(recebido.des_link_acao, QStringLiteral("Investing"));
  EXPECT_EQ(recebido.idt_tipo, QStringLiteral("I"));
  EXPECT_EQ(recebido.link_acao, QStringLiteral("http://Investing/0/COD_ACAO"));
  EXPECT_EQ(recebido.idc_ativo, QStringLiteral("S"));
  // The insert gives no number, so a positive one shows that the identifier was read from the
  // stored row.
  EXPECT_GT(recebido.idf_link_acao, 0);
  // Restores the stored address, leaving Fechar no change to save before it closes.
  f.editLinkAcoes()->setText(QStringLiteral("http://Investing/0/COD_ACAO"));
  f.btnFecharClick();
  EXPECT_FALSE(f.isVisible());
  EXPECT_FALSE(g_idc_tela_aberta);

  // Menu item 2 opens the register and records the access (not for the
  // administrator).
  confereItemMenuDeOutroUsuario(2, QStringLiteral("frmLinksAcoes"));
}

// Lis-05: landscape, the market in the header, the type and flag words, "-"
// for an empty one, the count.
TEST_F(TelaLinksAcoes, TheListingShowsWordsOrADash)
{
  executaLocal({link("SITE", "G", 0), link("INFO", "I", 0, "N"),
                QStringLiteral("insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO,"
                               " IDC_ATIVO) values ('VAZIO', 1, 0, '', 'http://v', '')")});
  TfrmLinksAcoes f;
  f.show();
  // An empty description filters nothing, so all three links are selected for the listing.
  seleciona(f, QString());
  ASSERT_EQ(f.Estado().qtd_registros, 3);
  SalvaImagemTela(&f, QStringLiteral("links-acoes"));
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("lis05.pdf"));
  const QStringList linhas = listaPdf(pdf, [&] { clica(f, "Lis"); });
  salvaPagina(pdf, QStringLiteral("lis-05"));
  const QString texto = linhas.join(u'\n');
  EXPECT_TRUE(texto.contains(QStringLiteral("Listagem de Links Ações"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("Lis-05")));
  EXPECT_TRUE(texto.contains(QStringLiteral("Mercado :")));
  EXPECT_TRUE(texto.contains(ObtemDesMercado(0).toUpper()));
  // The gaps between columns vary in the extracted text, hence \s+. VAZIO has neither type nor
  // flag and shows two dashes, and the total of 3 includes the inactive link.
  const QStringList esperadas{QStringLiteral("VAZIO\\s+http://v\\s+-\\s+-"),
                              QStringLiteral("SITE\\s+http://SITE/0/COD_ACAO\\s+GRÁFICO\\s+SIM"),
                              QStringLiteral("INFO\\s+http://INFO/0/COD_ACAO\\s+INFORMAÇÃO\\s+NÃO"),
                              QStringLiteral("Total de Links Ações :\\s+3")};
  for (const QString &e : esperadas)
    EXPECT_TRUE(texto.contains(QRegularExpression(e))) << e.toStdString() << "\n" << texto.toStdString();
  // The orientation is read from the listing's definition, not from the PDF made above.
  const QPageLayout pagina = Listagem::LayoutPagina(TfrmLisLinksAcoes::Definicao(QStringLiteral("x")));
  EXPECT_EQ(pagina.orientation(), QPageLayout::Landscape);
}

}  // namespace
