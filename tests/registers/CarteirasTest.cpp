#include "registers/Carteiras.h"

#include "registers/AcoesCarteira.h"

#include "core/base/DateTime.h"
#include "core/widgets/Mensagem.h"
#include "platform/Desktop.h"
#include "platform/ShellOpen.h"
#include "registers/Registro.h"
#include "tests/registers/CadastroAcoesFixture.h"
#include "tests/reports/PaginaPdf.h"
#include "tests/support/Imagens.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

TDateTime dia(int ano, int mes, int d) { return FromQDate(QDate(ano, mes, d)); }

// The "Mensagem" wait boxes still on the screen.
int caixasNaTela()
{
  int n = 0;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (qobject_cast<TfrmMensagem *>(w) && w->isVisible())
      ++n;
  return n;
}

// The four fields' checks: the message, and the text a new name becomes.
TEST(CarteirasRegras, FieldChecksRefuseWithTheirMessages)
{
  const QString nome = QStringLiteral("O campo \"Nome\" deve se iniciar com \"Carteira\".");
  const QString esquema =
      QStringLiteral("O campo \"Link Carteira\" tem que ter o trecho \"http://\" ou \"https://\".");
  const QString ativa = QStringLiteral("Campo \"Ativa?\" vazio ou inválido.");
  const struct {
    int campo;
    const char *texto, *modo;
    QString mensagem;
    const char *novoTexto;  // null: the text is not replaced
  } casos[] = {
      {kCampoDes, "  ", "I", QStringLiteral("Campo \"Instituição\" não pode ficar vazio."), nullptr},
      {kCampoDes, "Ágora", "A", QString(), nullptr},
      {kCampoNom, " ", "I", QStringLiteral("Campo \"Nome\" não pode ficar vazio."), nullptr},
      {kCampoNom, "Top 10", "I", nome, "Carteira Top 10"},
      // The first word in lower case is refused the same way.
      {kCampoNom, "carteira Top 10 ", "I", nome, "Carteira carteira Top 10"},
      // An edited name is put back by the frame, not replaced.
      {kCampoNom, "Top 10", "A", nome, nullptr},
      {kCampoNom, "Carteira Top 10", "I", QString(), nullptr},
      {kCampoLink, " ", "I", QStringLiteral("O campo \"Link Carteira\" não pode ficar vazio."), nullptr},
      {kCampoLink, "www.agora.com.br/top10", "I", esquema, nullptr},
      {kCampoLink, "HTTPS://agora.com.br", "A", esquema, nullptr},
      {kCampoLink, "http://agora.com.br", "I", QString(), nullptr},
      {kCampoLink, "ver https://agora.com.br", "I", QString(), nullptr},
      {kCampoAtiva, "", "I", ativa, nullptr},
      {kCampoAtiva, "sim", "I", ativa, nullptr},
      {kCampoAtiva, "NAO", "A", ativa, nullptr},
      {kCampoAtiva, "NÃO", "A", QString(), nullptr},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.texto);
    const TRecusaCarteira r = VerCampoCarteiras(c.campo, QString::fromUtf8(c.texto), QString::fromLatin1(c.modo));
    EXPECT_EQ(r.mensagem, c.mensagem);
    EXPECT_EQ(r.substitui, c.novoTexto != nullptr);
    if (c.novoTexto) {
      EXPECT_EQ(r.novoTexto, QString::fromUtf8(c.novoTexto));
    }
  }
}

// Month colours (today 11/03/2024, latest active month 03/2024 unless said)
// and the link's font size by its length.
TEST(CarteirasRegras, MonthColoursAndLinkFont)
{
  const TDateTime anterior = dia(2024, 2, 1);
  const QDate hoje(2024, 3, 11);
  const struct {
    TDateTime mes, datCartRecom;
    bool rotulo, listagem;
  } meses[] = {
      {dia(2024, 3, 1), dia(2024, 3, 1), true, true},
      // Last month: red on the screen, and in the listing older than the
      // latest active month.
      {dia(2024, 2, 1), dia(2024, 3, 1), false, false},
      // The latest active month itself is last month: the screen still needs
      // today's month; the listing accepts it.
      {dia(2024, 2, 1), dia(2024, 2, 1), false, true},
      // Everything outdated.
      {dia(2024, 1, 1), dia(2024, 1, 1), false, false},
      // The same month number a year before.
      {dia(2023, 3, 1), dia(2023, 3, 1), false, false},
  };
  for (const auto &m : meses) {
    SCOPED_TRACE(ToQDate(m.mes).toString().toStdString() + " / " + ToQDate(m.datCartRecom).toString().toStdString());
    EXPECT_EQ(VerMesCarteiraEmDia(m.mes, m.datCartRecom, anterior, hoje), m.rotulo);
    EXPECT_EQ(VerMesLisCarteirasEmDia(m.mes, m.datCartRecom, anterior), m.listagem);
  }
  const struct {
    int tamanho;
    double pontos;
  } links[] = {{20, 10}, {104, 10}, {105, 9}, {109, 9}, {110, 8}, {140, 8}};
  for (const auto &l : links)
    EXPECT_EQ(PontosLinkCarteira(QStringLiteral("  ") + QString(l.tamanho, QLatin1Char('x')) + QStringLiteral(" ")),
              l.pontos)
        << l.tamanho;
}

class TelaCarteiras : public CadastroAcoesTeste {
protected:
  void preparaTeste() override
  {
    CadastroAcoesTeste::preparaTeste();
    g_idf_usuario = 1;
    executaCentral(QStringLiteral("delete from acao_cart_recom; delete from carteira_recomendada;"
                                  " delete from log_erro_sistema"));
  }
  void TearDown() override
  {
    ShellOpen::setOpener({});
    CadastroAcoesTeste::TearDown();
  }

  static QString outroCpf() { return QStringLiteral("52998224725"); }

  // "ABCD3=50,EFGH3=30" as stock rows of the month.
  static QList<std::pair<QString, int>> acoes(const char *lista)
  {
    QList<std::pair<QString, int>> out;
    for (const QString &a : QString::fromLatin1(lista).split(u',', Qt::SkipEmptyParts)) {
      const QStringList p = a.split(u'=');
      out << std::pair{p[0], p[1].toInt()};
    }
    return out;
  }
  void carteiraLocal(int idf, int usuario, int mercado, const char *des, const char *nom, const char *ativa,
                     const char *lista = "", const char *mes = "2024-03-01")
  {
    QStringList sql{QStringLiteral("insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, DES_CART_RECOM, NOM_CART_RECOM,"
                                   " IDF_USUARIO, COD_MERCADO, LINK_CART_RECOM, IDC_ATIVA)"
                                   " values (%1, '%2', '%3', %4, %5, 'https://local.example/%1', '%6')")
                        .arg(idf)
                        .arg(QString::fromUtf8(des), QString::fromUtf8(nom))
                        .arg(usuario)
                        .arg(mercado)
                        .arg(QLatin1String(ativa))};
    for (const auto &[codigo, peso] : acoes(lista))
      sql << QStringLiteral("insert into ACAO_CART_RECOM (IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, DAT_CART_RECOM,"
                            " COD_ACAO, PER_PESO) values (%1, %2, %3, '%4', '%5', %6)")
                 .arg(idf)
                 .arg(usuario)
                 .arg(mercado)
                 .arg(QLatin1String(mes), codigo)
                 .arg(peso);
    sql << QStringLiteral("set generator GEN_CARTEIRA_RECOMENDADA_ID to 20");
    executaLocal(sql);
  }
  void carteiraCentral(int idf, const QString &cpf, int mercado, const char *des, const char *nom,
                       const char *lista = "", const char *mes = "2024-03-01")
  {
    QString sql = QStringLiteral("insert into carteira_recomendada (idf_cart_recom, des_cart_recom, nom_cart_recom,"
                                 " cpf_usuario, cod_mercado, link_cart_recom)"
                                 " values (%1, '%2', '%3', '%4', %5, 'https://central.example/%1');")
                      .arg(idf)
                      .arg(QString::fromUtf8(des), QString::fromUtf8(nom), cpf)
                      .arg(mercado);
    for (const auto &[codigo, peso] : acoes(lista))
      sql += QStringLiteral(" insert into acao_cart_recom (idf_cart_recom, cpf_usuario, cod_mercado, dat_cart_recom,"
                            " cod_acao, per_peso) values (%1, '%2', %3, '%4', '%5', %6);")
                 .arg(idf)
                 .arg(cpf)
                 .arg(mercado)
                 .arg(QLatin1String(mes), codigo)
                 .arg(peso);
    executaCentral(sql);
  }
  // "institution/name/flag:stock=weight,..." per portfolio of the user and
  // market, in key order.
  QString locais(int usuario, int mercado)
  {
    const QString carteiras = consultaLocal(
        QStringLiteral("select IDF_CART_RECOM, DES_CART_RECOM || '/' || NOM_CART_RECOM || '/' || IDC_ATIVA"
                       " from CARTEIRA_RECOMENDADA where IDF_USUARIO = %1 and COD_MERCADO = %2"
                       " order by DES_CART_RECOM, NOM_CART_RECOM")
            .arg(usuario)
            .arg(mercado));
    QStringList out;
    for (const QString &c : carteiras.split(u';', Qt::SkipEmptyParts)) {
      const QStringList p = c.split(u'|');
      out << p[1] + QLatin1Char(':')
                 + consultaLocal(QStringLiteral("select COD_ACAO || '=' || PER_PESO from ACAO_CART_RECOM"
                                                " where IDF_CART_RECOM = %1 and IDF_USUARIO = %2 and COD_MERCADO = %3"
                                                " order by COD_ACAO")
                                     .arg(p[0])
                                     .arg(usuario)
                                     .arg(mercado))
                       .replace(u';', u',');
    }
    return out.join(u';');
  }
  QString centrais(const QString &cpf, int mercado)
  {
    return consultaCentral(
               QStringLiteral("select concat(a.des_cart_recom, '/', a.nom_cart_recom, ':',"
                              " coalesce((select group_concat(concat(b.cod_acao, '=', b.per_peso) order by b.cod_acao)"
                              " from acao_cart_recom b where b.idf_cart_recom = a.idf_cart_recom"
                              " and b.cpf_usuario = a.cpf_usuario and b.cod_mercado = a.cod_mercado), ''))"
                              " from carteira_recomendada a where a.cpf_usuario = '%1' and a.cod_mercado = %2"
                              " order by a.des_cart_recom, a.nom_cart_recom")
                   .arg(cpf)
                   .arg(mercado))
        .replace(u'\n', u';');
  }
  // Central stock rows whose portfolio is gone.
  QString orfas()
  {
    return consultaCentral(QStringLiteral("select count(*) from acao_cart_recom b where not exists (select 1 from"
                                          " carteira_recomendada a where a.idf_cart_recom = b.idf_cart_recom)"));
  }
  QString erros() { return consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")).replace(u'\n', u';'); }

  static void digita(TfrmCarteiras &f, int campo, const QString &texto)
  {
    if (auto *e = qobject_cast<QLineEdit *>(f.Campo(campo)))
      e->setText(texto);
    else if (auto *cb = qobject_cast<QComboBox *>(f.Campo(campo)))
      cb->setEditText(texto);
  }
  static void clica(TfrmCarteiras &f, const char *botao) { f.Botao(QString::fromUtf8(botao))->click(); }
  // Shows the dialog and lets its activation run.
  static void abre(TfrmCarteiras &f)
  {
    f.show();
    QCoreApplication::processEvents();
  }
};

// A user without maintenance rights and without portfolio stocks in the
// market is told on opening; "Atualizar" asks, and copies the
// administrator's portfolios of the market (link, stocks the installation
// has) in one commit, removing the portfolios only the user had. The key is
// compared column by column: "BBCarteira"/"Carteira X" is not the central
// "BB"/"CarteiraCarteira X". Other markets, other users and other CPFs
// stay; a failure on the way leaves nothing behind.
TEST_F(TelaCarteiras, UpdateCopiesTheAdministratorsPortfoliosOfTheMarket)
{
  carteiraLocal(1, 1, 0, "Minha", "Carteira Própria", "S");
  carteiraLocal(2, 1, 0, "BBCarteira", "Carteira X", "N");
  carteiraLocal(3, 1, 1, "Minha", "Carteira M1", "S", "ABCDA10=100");
  carteiraLocal(4, 2, 0, "Ágora", "Carteira Top 10", "S", "ABCD3=100");
  carteiraLocal(5, 1, 0, "Ágora", "Carteira Top 10", "N");
  // The stock XXXX3 is not in this installation.
  carteiraCentral(10, cpfAdministrador(), 0, "Ágora", "Carteira Top 10", "ABCD3=50,EFGH3=30,XXXX3=20");
  carteiraCentral(11, cpfAdministrador(), 0, "BB", "CarteiraCarteira X", "ABCD4=100");
  carteiraCentral(12, cpfAdministrador(), 1, "Ágora", "Carteira M1 Central", "ABCDA10=100");
  carteiraCentral(13, outroCpf(), 0, "Alheia", "Carteira Alheia", "EFGH3=100");
  const QString antes = locais(1, 0);
  const QString outros = locais(1, 1) + u'#' + locais(2, 0);

  TfrmCarteiras f;
  // No portfolio stocks in this market: the server's are offered.
  abre(f);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Carteiras Recomendadas - Mercado à Vista"));
  EXPECT_EQ(textos(), QStringLiteral("Existem carteiras atualizadas disponíveis."));
  EXPECT_FALSE(f.Botao(QStringLiteral("Importa"))->isVisible());

  const QString pergunta = QStringLiteral("As carteiras recomendadas correspondentes com as do servidor serão "
                                          "atualizadas para os valores mais recentes. Confirma?");
  m_dialogos->clear();
  m_dialogos->answer(false);
  f.btnAtualizar->click();
  EXPECT_EQ(textos(), pergunta);
  EXPECT_EQ(locais(1, 0), antes);

  // The central stocks cannot be read: what was updated before is undone.
  executaCentral(QStringLiteral("rename table acao_cart_recom to acao_cart_recom_x"));
  m_dialogos->clear();
  f.btnAtualizar->click();
  executaCentral(QStringLiteral("rename table acao_cart_recom_x to acao_cart_recom"));
  EXPECT_EQ(textos(), pergunta + QStringLiteral("|Não foi possível atualizar. Tente novamente mais tarde."));
  EXPECT_EQ(locais(1, 0), antes);
  EXPECT_EQ(erros(), QStringLiteral("AtualizaCarteiras"));
  EXPECT_EQ(caixasNaTela(), 0);

  m_dialogos->clear();
  f.btnAtualizar->click();
  EXPECT_EQ(textos(), pergunta + QStringLiteral("|Atualização concluída."));
  // No "Aguarde. Atualizando carteiras..." box stays behind, however many
  // rows the update went through.
  EXPECT_EQ(caixasNaTela(), 0);
  // The local flag stays; the link and the stocks follow the server.
  EXPECT_EQ(locais(1, 0), QStringLiteral("BB/CarteiraCarteira X/S:ABCD4=100;Ágora/Carteira Top 10/N:ABCD3=50,EFGH3=30"));
  EXPECT_EQ(consultaLocal(QStringLiteral("select LINK_CART_RECOM from CARTEIRA_RECOMENDADA where IDF_CART_RECOM = 5")),
            QStringLiteral("https://central.example/10"));
  EXPECT_EQ(locais(1, 1) + u'#' + locais(2, 0), outros);
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from T_CARTEIRA_RECOM")), QStringLiteral("0"));
  // The generator follows the largest remaining id.
  EXPECT_EQ(consultaLocal(QStringLiteral("select gen_id (GEN_CARTEIRA_RECOMENDADA_ID, 0) from rdb$database")),
            consultaLocal(QStringLiteral("select max (IDF_CART_RECOM) from CARTEIRA_RECOMENDADA")));
  EXPECT_EQ(g_dat_cart_recom, dia(2024, 3, 1));
  EXPECT_EQ(g_dat_calc_acoes, 0);
  EXPECT_TRUE(f.Estado().idc_selecao);
  f.btnFecharClick();
  EXPECT_EQ(centrais(cpfAdministrador(), 0), QStringLiteral("BB/CarteiraCarteira X:ABCD4=100;"
                                                            "Ágora/Carteira Top 10:ABCD3=50,EFGH3=30,XXXX3=20"));

  // A maintainer never runs the check, so there is nothing to update.
  mantenedor(true);
  abre(f);
  m_dialogos->clear();
  f.btnAtualizar->click();
  EXPECT_EQ(textos(), QStringLiteral("Nenhuma carteira recomendada desse mercado encontrada para atualizar."));
}

// The check compares the months of each portfolio: the same month on the
// server is not newer; another CPF's newer month does not count.
TEST_F(TelaCarteiras, TheCheckLooksForANewerMonthUnderTheAdministrator)
{
  const struct {
    const char *mes;
    bool doAdministrador, novas;
  } casos[] = {
      {"2024-03-01", true, false},
      {"2024-04-01", true, true},
      {"2024-04-01", false, false},
  };
  carteiraLocal(1, 1, 0, "Ágora", "Carteira Top 10", "S", "ABCD3=100");
  for (const auto &c : casos) {
    SCOPED_TRACE(c.mes);
    executaCentral(QStringLiteral("delete from acao_cart_recom; delete from carteira_recomendada"));
    carteiraCentral(10, c.doAdministrador ? cpfAdministrador() : outroCpf(), 0, "Ágora", "Carteira Top 10",
                    "ABCD3=100", c.mes);
    g_idc_ver_atu_carteiras = true;
    EXPECT_EQ(VerAtuCarteiras(), c.novas);
    EXPECT_EQ(g_idc_carteiras_atualizadas, c.novas);
    EXPECT_FALSE(g_idc_ver_atu_carteiras);
  }
}

// A maintainer's visit: a rename and a deactivation are published when the
// register closes, in one go: the new name with its local stocks, the old
// name and the deactivated portfolio gone with their stocks; the central
// "BB"/"CarteiraCarteira X" is not taken for the local
// "BBCarteira"/"Carteira X". Other markets and other CPFs stay. Closing
// after only browsing publishes nothing; a reactivation publishes anew.
TEST_F(TelaCarteiras, AMaintainersCloseRepublishesTheActivePortfolios)
{
  mantenedor(true);
  carteiraLocal(1, 1, 0, "ADVFN", "Carteira Ranking", "S", "ABCD4=100");
  carteiraLocal(2, 1, 0, "AGORA", "Carteira Top 10", "S", "ABCD3=60,EFGH3=40");
  carteiraLocal(3, 1, 0, "BBCarteira", "Carteira X", "S", "ABCD3=100");
  carteiraLocal(4, 1, 1, "AGORA", "Carteira M1", "S", "ABCDA10=100");
  carteiraCentral(10, cpfAdministrador(), 0, "ADVFN", "Carteira Ranking", "ABCD4=100");
  carteiraCentral(11, cpfAdministrador(), 0, "AGORA", "Carteira Top 10", "ABCD3=60,EFGH3=40");
  carteiraCentral(12, cpfAdministrador(), 0, "BB", "CarteiraCarteira X", "EFGH3=100");
  carteiraCentral(13, cpfAdministrador(), 1, "AGORA", "Carteira M1", "ABCDA10=100");
  carteiraCentral(14, outroCpf(), 0, "AGORA", "Carteira Top 10", "ABCD3=100");
  const QString outros = centrais(cpfAdministrador(), 1) + u'#' + centrais(outroCpf(), 0);

  TfrmCarteiras f;
  abre(f);
  EXPECT_EQ(textos(), QString());
  EXPECT_TRUE(f.Botao(QStringLiteral("Importa"))->isVisible());
  clica(f, "Sel");
  ASSERT_EQ(f.TextoCampo(kCampoDes), QStringLiteral("ADVFN"));
  digita(f, kCampoNom, QStringLiteral("Carteira Ranking Mensal"));
  clica(f, "prX");
  ASSERT_EQ(f.TextoCampo(kCampoDes), QStringLiteral("AGORA"));
  digita(f, kCampoAtiva, QStringLiteral("NÃO"));
  // Nothing central while the register stays open.
  EXPECT_EQ(centrais(cpfAdministrador(), 0),
            QStringLiteral("ADVFN/Carteira Ranking:ABCD4=100;AGORA/Carteira Top 10:ABCD3=60,EFGH3=40;"
                           "BB/CarteiraCarteira X:EFGH3=100"));
  f.btnFecharClick();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(textos(), QStringLiteral("Confirma a alteração do registro?|Confirma a alteração do registro?"));
  EXPECT_EQ(locais(1, 0), QStringLiteral("ADVFN/Carteira Ranking Mensal/S:ABCD4=100;"
                                         "AGORA/Carteira Top 10/N:ABCD3=60,EFGH3=40;BBCarteira/Carteira X/S:ABCD3=100"));
  EXPECT_EQ(centrais(cpfAdministrador(), 0),
            QStringLiteral("ADVFN/Carteira Ranking Mensal:ABCD4=100;BBCarteira/Carteira X:ABCD3=100"));
  EXPECT_EQ(centrais(cpfAdministrador(), 1) + u'#' + centrais(outroCpf(), 0), outros);
  EXPECT_EQ(orfas(), QStringLiteral("0"));
  EXPECT_EQ(erros(), QString());

  // Browsing only: a row added on the server meanwhile stays.
  carteiraCentral(20, cpfAdministrador(), 0, "EXTRA", "Carteira Extra");
  abre(f);
  clica(f, "Sel");
  f.btnFecharClick();
  EXPECT_EQ(centrais(cpfAdministrador(), 0), QStringLiteral("ADVFN/Carteira Ranking Mensal:ABCD4=100;"
                                                            "BBCarteira/Carteira X:ABCD3=100;EXTRA/Carteira Extra:"));

  abre(f);
  digita(f, kCampoDes, QStringLiteral("agora"));
  clica(f, "Sel");
  ASSERT_EQ(f.TextoCampo(kCampoDes), QStringLiteral("AGORA"));
  digita(f, kCampoAtiva, QStringLiteral("SIM"));
  m_dialogos->clear();
  f.btnFecharClick();
  EXPECT_EQ(textos(), QStringLiteral("Confirma a alteração do registro?"));
  EXPECT_EQ(centrais(cpfAdministrador(), 0),
            QStringLiteral("ADVFN/Carteira Ranking Mensal:ABCD4=100;AGORA/Carteira Top 10:ABCD3=60,EFGH3=40;"
                           "BBCarteira/Carteira X:ABCD3=100"));
  EXPECT_EQ(centrais(cpfAdministrador(), 1) + u'#' + centrais(outroCpf(), 0), outros);
  EXPECT_EQ(orfas(), QStringLiteral("0"));
}

// A maintainer's import sends the register back to selection; removing a
// portfolio takes it and its stocks from both databases once the register
// closes.
TEST_F(TelaCarteiras, AMaintainersRemovalLeavesTheServerOnClosing)
{
  mantenedor(true);
  carteiraLocal(1, 1, 0, "AGORA", "Carteira Top 10", "S", "ABCD3=60,EFGH3=40");
  carteiraLocal(2, 1, 0, "XP", "Carteira Mensal", "S", "ABCD4=100");
  carteiraCentral(10, cpfAdministrador(), 0, "AGORA", "Carteira Top 10", "ABCD3=60,EFGH3=40");
  carteiraCentral(11, cpfAdministrador(), 0, "XP", "Carteira Mensal", "ABCD4=100");
  // A stand-in for the import, which the register opens by name.
  RegistraTela(QStringLiteral("TfrmImportaAcoes"), [] { return new QDialog; });
  TfrmCarteiras f;
  abre(f);
  digita(f, kCampoDes, QStringLiteral("XP"));
  clica(f, "Sel");
  SalvaImagemTela(&f, QStringLiteral("carteiras-mantenedor"));
  // An import that went through sends the register back to selection.
  m_dialogos->onModal([](QDialog &) { return int(QDialog::Accepted); });
  clica(f, "Importa");
  EXPECT_EQ(m_dialogos->modalsRun(), 1);
  EXPECT_TRUE(f.Estado().idc_selecao);
  EXPECT_EQ(f.TextoCampo(kCampoDes), QString());
  EXPECT_FALSE(f.Botao(QStringLiteral("Ações"))->isEnabled());
  digita(f, kCampoDes, QStringLiteral("XP"));
  clica(f, "Sel");
  clica(f, "Rem");
  EXPECT_EQ(textos(), QStringLiteral("Confirma a exclusão do registro?"));
  EXPECT_TRUE(f.Estado().idc_selecao);
  EXPECT_EQ(locais(1, 0), QStringLiteral("AGORA/Carteira Top 10/S:ABCD3=60,EFGH3=40"));
  EXPECT_EQ(consultaLocal(QStringLiteral("select gen_id (GEN_CARTEIRA_RECOMENDADA_ID, 0) from rdb$database")),
            QStringLiteral("1"));
  f.btnFecharClick();
  EXPECT_EQ(centrais(cpfAdministrador(), 0), QStringLiteral("AGORA/Carteira Top 10:ABCD3=60,EFGH3=40"));
  EXPECT_EQ(orfas(), QStringLiteral("0"));
}

// Inc: the checks in field order, a name turned into "Carteira " + text,
// the conveniences, a duplicate refused (the same pair in another market is
// fine); a maintainer's new portfolio reaches the server at once, and a
// refused central insert is logged while the local row stays.
TEST_F(TelaCarteiras, NewPortfoliosAreCheckedAndAMaintainersGoToTheServerAtOnce)
{
  mantenedor(true);
  carteiraLocal(1, 1, 1, "XP", "Carteira Top", "S");
  carteiraCentral(10, cpfAdministrador(), 0, "DUP", "Carteira Dup");
  TfrmCarteiras f;
  abre(f);
  clica(f, "Inc");
  TControleNavegacao &c = f.Controle();
  c.EntraCampo(kCampoNom);
  c.EntraCampo(kCampoAtiva);
  EXPECT_EQ(c.Texto(kCampoNom), QStringLiteral("Carteira "));
  EXPECT_EQ(c.Texto(kCampoAtiva), QStringLiteral("SIM"));

  const struct {
    const char *des, *nom, *link, *ativa;
    const char *mensagem;
    const char *nomDepois;
  } recusas[] = {
      {"", "Top", "www.xp.com", "", "Campo \"Instituição\" não pode ficar vazio.", "Top"},
      {"XP", "Top", "www.xp.com", "", "O campo \"Nome\" deve se iniciar com \"Carteira\".", "Carteira Top"},
      {"XP", "Carteira Top", "www.xp.com", "", "O campo \"Link Carteira\" tem que ter o trecho \"http://\" ou "
                                                "\"https://\".", "Carteira Top"},
      {"XP", "Carteira Top", "https://xp.example/top", "", "Campo \"Ativa?\" vazio ou inválido.", "Carteira Top"},
  };
  for (const auto &r : recusas) {
    SCOPED_TRACE(r.mensagem);
    digita(f, kCampoDes, QString::fromUtf8(r.des));
    digita(f, kCampoNom, QString::fromUtf8(r.nom));
    digita(f, kCampoLink, QString::fromUtf8(r.link));
    digita(f, kCampoAtiva, QString::fromUtf8(r.ativa));
    m_dialogos->clear();
    clica(f, "Inc");
    EXPECT_EQ(textos(), QString::fromUtf8(r.mensagem));
    EXPECT_EQ(f.TextoCampo(kCampoNom), QString::fromUtf8(r.nomDepois));
  }
  digita(f, kCampoAtiva, QStringLiteral("SIM"));
  m_dialogos->clear();
  clica(f, "Inc");
  EXPECT_EQ(textos(), QString());
  EXPECT_EQ(f.sbarNavegacao->currentMessage(), QStringLiteral("1 registro(s) incluído(s)"));
  EXPECT_EQ(centrais(cpfAdministrador(), 0), QStringLiteral("DUP/Carteira Dup:;XP/Carteira Top:"));

  digita(f, kCampoDes, QStringLiteral("XP"));
  digita(f, kCampoNom, QStringLiteral("Carteira Top"));
  digita(f, kCampoLink, QStringLiteral("https://xp.example/top"));
  digita(f, kCampoAtiva, QStringLiteral("NÃO"));
  clica(f, "Inc");
  EXPECT_EQ(textos(), QStringLiteral("Nome da carteira com a instituição \"XP\" já existe."));

  // The server has it already: logged, kept locally.
  digita(f, kCampoDes, QStringLiteral("DUP"));
  digita(f, kCampoNom, QStringLiteral("Carteira Dup"));
  m_dialogos->clear();
  clica(f, "Inc");
  EXPECT_EQ(textos(), QString());
  EXPECT_EQ(erros(), QStringLiteral("IncluiCarteiras"));
  EXPECT_EQ(locais(1, 0), QStringLiteral("DUP/Carteira Dup/N:;XP/Carteira Top/S:"));
  EXPECT_EQ(g_dat_calc_acoes, 0);
  // All four fields empty: Fechar closes at once.
  f.btnFecharClick();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(textos(), QString());
  // The inactive one is not published.
  EXPECT_EQ(centrais(cpfAdministrador(), 0), QStringLiteral("XP/Carteira Top:"));
}

// Lis-03 right after an import reads the newest portfolio month again: the
// month just imported is the current one and prints in black, not red.
TEST_F(TelaCarteiras, ListingAfterAnImportReadsTheNewestMonthAgain)
{
  mantenedor(true);
  carteiraLocal(1, 1, 0, "AGORA", "Carteira Top 10", "S", "ABCD3=100", "2024-01-01");
  // A stand-in for the import: this month's stocks in place of January's.
  RegistraTela(QStringLiteral("TfrmImportaAcoes"), [] { return new QDialog; });
  TfrmCarteiras f;
  abre(f);
  m_dialogos->onModal([this](QDialog &) {
    executaLocal({QStringLiteral("update ACAO_CART_RECOM set DAT_CART_RECOM = '2024-03-01' where IDF_CART_RECOM = 1")});
    return int(QDialog::Accepted);
  });
  clica(f, "Importa");
  clica(f, "Sel");
  ASSERT_EQ(f.TextoCampo(kCampoDes), QStringLiteral("AGORA"));
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const QString pdf = pasta.filePath(QStringLiteral("lis-03.pdf"));
  const QStringList linhas = listaPdf(pdf, [&] { clica(f, "Lis"); });
  EXPECT_TRUE(linhas.contains(QStringLiteral("- 03/2024 - ABCD3 ABCD ON 100%"))) << linhas.join(u'\n').toStdString();
  const QImage pagina = paginaPdf(pdf, 100);
  ASSERT_FALSE(pagina.isNull());
  EXPECT_TRUE(areaCor(pagina, QColor(255, 0, 0), {}, 60).isEmpty());
  f.btnFecharClick();
}

// The month label and the browser button follow the shown portfolio;
// "Ações" hands it to the stocks screen by name; Lis-03 prints a group per
// portfolio, one without stocks as one empty line, and the count.
TEST_F(TelaCarteiras, MonthLabelStocksScreenAndListing)
{
  carteiraLocal(1, 1, 0, "AGORA", "Carteira Top 10", "S", "ABCD3=50,EFGH3=30,ABCD4=20");
  carteiraLocal(2, 1, 0, "BANCO", "Carteira Vazia", "N");
  carteiraLocal(3, 1, 0, "CORRETORA", "Carteira Antiga", "S", "ABCD3=100", "2024-02-01");
  carteiraCentral(10, cpfAdministrador(), 0, "AGORA", "Carteira Top 10", "ABCD3=50,EFGH3=30,ABCD4=20");
  const QString longo = QStringLiteral("https://corretora.example/") + QString(84, QLatin1Char('a'));
  executaLocal({QStringLiteral("update CARTEIRA_RECOMENDADA set LINK_CART_RECOM = '%1' where IDF_CART_RECOM = 3")
                    .arg(longo)});
  // A stand-in for the stocks screen, which reads the portfolio from g_acocar.
  RegistraTela(QStringLiteral("TfrmAcoesCarteira"), [] { return new QDialog; });
  QStringList abertos;
  ShellOpen::setOpener([&abertos](const QString &a) {
    abertos << a;
    return true;
  });

  TfrmCarteiras f;
  abre(f);
  // Every portfolio of the user has March or February stocks: nothing newer.
  EXPECT_EQ(textos(), QString());
  EXPECT_FALSE(f.lblMesAno->isVisible());
  EXPECT_FALSE(f.btnBrowser->isEnabled());
  clica(f, "Sel");
  ASSERT_EQ(f.TextoCampo(kCampoDes), QStringLiteral("AGORA"));
  const QColor texto = QPalette().color(QPalette::WindowText);
  const struct {
    const char *des;
    bool visivel;
    const char *mes;
    bool vermelho;
  } meses[] = {{"AGORA", true, "03/2024", false}, {"BANCO", false, "", false}, {"CORRETORA", true, "02/2024", true}};
  for (const auto &m : meses) {
    SCOPED_TRACE(m.des);
    ASSERT_EQ(f.TextoCampo(kCampoDes), QString::fromLatin1(m.des));
    EXPECT_EQ(f.lblMesAno->isVisible(), m.visivel);
    EXPECT_TRUE(f.btnBrowser->isEnabled());
    if (m.visivel) {
      EXPECT_EQ(f.lblMesAno->text(), QString::fromLatin1(m.mes));
      EXPECT_EQ(f.lblMesAno->palette().color(QPalette::WindowText), m.vermelho ? QColor(Qt::red) : texto);
    }
    if (m.des == std::string("AGORA"))
      SalvaImagemTela(&f, QStringLiteral("carteiras"));
    if (m.des != std::string("CORRETORA"))
      clica(f, "prX");
  }
  SalvaImagemTela(&f, QStringLiteral("carteiras-mes-anterior"));
  f.btnBrowser->click();
  EXPECT_EQ(abertos, QStringList{longo});

  gt_acocar recebida;
  m_dialogos->onModal([&recebida](QDialog &) {
    recebida = g_acocar;
    return int(QDialog::Rejected);
  });
  clica(f, "Ações");
  EXPECT_EQ(recebida.idf_cart_recom, 3);
  EXPECT_EQ(recebida.des_cart_recom, QStringLiteral("CORRETORA"));
  EXPECT_EQ(recebida.nom_cart_recom, QStringLiteral("Carteira Antiga"));
  EXPECT_EQ(recebida.idc_ativa, QStringLiteral("S"));
  EXPECT_EQ(f.lblMesAno->text(), QStringLiteral("02/2024"));

  const QStringList linhas = listagem(QStringLiteral("carteiras-lis-03-pagina1"), QStringLiteral("Listagem de Carteiras"),
                                      QStringLiteral("Lis-03"), [&] { clica(f, "Lis"); });
  ASSERT_GE(linhas.size(), 2);
  EXPECT_EQ(linhas.mid(2).join(u'\n'),
            (QStringList{QStringLiteral("Mercado : MERCADO À VISTA"),
                         QStringLiteral("Instituição Nome Link Carteira Ativa?"),
                         QStringLiteral("AGORA Carteira Top 10 https://local.example/1 SIM"),
                         QStringLiteral("- 03/2024 - ABCD3 ABCD ON 50%"), QStringLiteral("- 03/2024 - EFGH3 EFGH ON 30%"),
                         QStringLiteral("- 03/2024 - ABCD4 ABCD PN 20%"),
                         QStringLiteral("BANCO Carteira Vazia https://local.example/2 NÃO"),
                         QStringLiteral("CORRETORA Carteira Antiga ") + longo + QStringLiteral(" SIM"),
                         QStringLiteral("- 02/2024 - ABCD3 ABCD ON 100%"), QStringLiteral("Total de Carteiras : 3")})
                .join(u'\n'));
  EXPECT_EQ(g_mes_ano_cart_recom, (std::array<SmallInt, 2>{3, 2024}));

  // The portfolio without stocks prints one line with nothing on it; a
  // February stock under a March latest month is red.
  const Listagem::Definicao d =
      TfrmLisCarteiras::Definicao(QStringLiteral("Mercado À Vista"), dia(2024, 3, 1), dia(2024, 2, 1));
  const Listagem::Banda vazia = d.detalhe(Listagem::Registro{QStringLiteral("BANCO"), QStringLiteral("Carteira Vazia"),
                                                              QStringLiteral("https://x"), QStringLiteral("N"),
                                                              QVariant(), QString(), QVariant(), QString()},
                                          1);
  ASSERT_EQ(vazia.linhas.size(), 1);
  for (const Listagem::Celula &celula : vazia.linhas[0])
    EXPECT_EQ(celula.texto, QString());
  const Listagem::Banda antiga = d.detalhe(
      Listagem::Registro{QStringLiteral("C"), QStringLiteral("Carteira A"), QString(), QStringLiteral("S"),
                         QVariant(dia(2024, 2, 1)), QStringLiteral("ABCD3"), QVariant(100), QStringLiteral("ABCD ON")},
      1);
  bool vermelho = false;
  for (const Listagem::Celula &celula : antiga.linhas[0])
    if (celula.texto == QStringLiteral("02/2024"))
      vermelho = celula.cor == QColor(Qt::red);
  EXPECT_TRUE(vermelho);
  // The long link prints smaller.
  const Listagem::Banda grupo = d.cabecalhoGrupo(Listagem::Registro{
      QStringLiteral("C"), QStringLiteral("Carteira A"), longo, QStringLiteral(""), QVariant(), QString(), QVariant(),
      QString()});
  EXPECT_EQ(grupo.linhas[0][2].pontos, 8);
  EXPECT_EQ(grupo.linhas[0][3].texto, QStringLiteral("-"));
  f.btnFecharClick();

  // Menu item 9 records the access and shows the register.
  EXPECT_EQ(telaDoItemMenu(9), QStringLiteral("frmCarteiras"));
  EXPECT_EQ(acessoDoItemMenu(9), QStringLiteral("11144477735\t0"));
}

// The profile every user starts with leaves black-listed stocks out
// ("Mostrar Ações Lista Negra?" NÃO), and the stocks screen fills its code
// combo with no filter and no black-list condition: every stock of the market
// quoted on the latest day, black-listed ones too, as on the black list.
TEST_F(TelaCarteiras, PortfolioStocksOpenWithTheDefaultProfile)
{
  carteiraLocal(1, 1, 0, "AGORA", "Carteira Top 10", "S", "ABCD3=50,EFGH3=50");
  executaLocal({QStringLiteral("insert into ACAO_LISTA_NEGRA (COD_ACAO, IDF_USUARIO, DAT_REVISAO)"
                               " values ('EFGH3', 1, '2024-03-01')")});
  g_parame.idc_acao_lista_negra = QStringLiteral("N");
  g_sql_lista_negra = QStringLiteral(" a.COD_ACAO not in (select COD_ACAO from ACAO_LISTA_NEGRA where IDF_USUARIO = 1)");
  Desktop::InstalaTemaIcones();
  RegistraTelasCadastros();

  TfrmCarteiras f;
  abre(f);
  clica(f, "Sel");
  ASSERT_EQ(f.TextoCampo(kCampoDes), QStringLiteral("AGORA"));
  QStringList codigos;
  QString titulo;
  m_dialogos->onModal([&](QDialog &d) {
    auto *tela = qobject_cast<TfrmAcoesCarteira *>(&d);
    EXPECT_NE(tela, nullptr);
    if (!tela)
      return int(QDialog::Rejected);
    tela->move(20, 20);
    tela->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(tela));
    titulo = tela->windowTitle();
    for (int i = 0; i < tela->cboxGrade->count(); ++i)
      codigos << tela->cboxGrade->itemText(i);
    // The code combo open over the first row's code.
    QTableView *grade = tela->stgrGrade;
    const QModelIndex codigo = tela->Modelo()->index(0, kColCodAcao);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(codigo).center());
    tela->cboxGrade->showPopup();
    SalvaImagemTela(tela, QStringLiteral("carteira-acoes"));
    tela->cboxGrade->hidePopup();
    tela->ComboSai();
    tela->reject();
    return int(QDialog::Rejected);
  });
  clica(f, "Ações");
  EXPECT_EQ(m_dialogos->modalsRun(), 1);
  EXPECT_EQ(titulo, QStringLiteral("Ações da Carteira Top 10"));
  EXPECT_EQ(codigos, (QStringList{QStringLiteral("ABCD3"), QStringLiteral("ABCD4"), QStringLiteral("ABCE3"),
                                  QStringLiteral("EFGH3"), QStringLiteral("NOVA3")}));
  EXPECT_EQ(textos(), QString());
}

}  // namespace
