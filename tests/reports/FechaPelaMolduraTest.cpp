// The window's close box on the screens of every subsystem: this program
// links them all.

#include "core/base/Global.h"
#include "core/session/ParametrosUsuario.h"
#include "core/session/TelaPerfis.h"
#include "core/session/Usuario.h"
#include "platform/Settings.h"
#include "quotes/screens/Destaques.h"
#include "quotes/screens/Parametros.h"
#include "registers/AcoesListaNegra.h"
#include "registers/AlteraBanco.h"
#include "registers/Carteiras.h"
#include "registers/LinksAcoes.h"
#include "registers/ParSistema.h"
#include "registers/Setores.h"
#include "tests/registers/CadastroAcoesFixture.h"
#include "tests/registers/EdicoesCadastros.h"
#include "tests/support/ChavesScripts.h"
#include "tests/support/NaTela.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <memory>

namespace {

// Prepares one user with two profiles, the same user in the central database, and a key pair for
// the change scripts, so that each screen in the test has a record to open or the means to store a
// new one.
class Moldura : public CadastroAcoesTeste {
protected:
  void preparaTeste() override
  {
    CadastroAcoesTeste::preparaTeste();
    // Profile 1 is the current one and profile 2 is there to be renamed. The generator is set to
    // the last number used, so a generated profile number does not collide with these rows.
    executaLocal({QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '%1')").arg(g_cpf_usuario),
                  QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Principal')"),
                  QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (2, 1, 'Curto')"),
                  QStringLiteral("set generator GEN_PERFIL_ID to 2"), parametros(1), parametros(2)});
    // These name the user and profile inserted above, and are set before the parameters are loaded
    // below.
    g_idf_usuario = 1;
    g_idf_perfil = 1;
    g_idc_novo_usuario = false;
    g_idc_alterou.fill(false);
    g_sql_tipo_mercado.clear();
    CarregaParametrosUsuario();
    // The user is deleted before the insert, so a row left by an earlier run does not clash. One
    // arg() fills both places marked %1. The page size starts at 4096, which the system parameters
    // case changes to 8192.
    executaCentral(QStringLiteral("delete from usuario where cpf_usuario = '%1';"
                                  " insert into usuario (cpf_usuario, nom_usuario, des_e_mail, nro_ddd, nro_telefone,"
                                  " cod_senha, dat_ult_cotacao) values ('%1', 'Maria Souza', 'maria@example.com', '11',"
                                  " ' 1234-5678', 777, '2024-03-08');"
                                  " delete from alteracao_banco; delete from parametro_sistema;"
                                  " insert into parametro_sistema values ('https://cotacoes/', 'https://setores/', '4096')")
                       .arg(g_cpf_usuario));
    // The change scripts are signed as they are stored.
    const QString arquivoChave = m_home.filePath(QStringLiteral("scripts.chave"));
    ASSERT_TRUE(m_chaves.gravaPrivada(arquivoChave));
    // Both settings come from the same pair in m_chaves; a public key from another pair would not
    // match the signatures made with this file.
    defineConfiguracao(Settings::AssinaturaArquivoChaveScripts, arquivoChave);
    defineConfiguracao(Settings::AssinaturaChavePublicaScripts, m_chaves.publicaBase64());
  }
  // One parameter row for the given profile; the profiles differ only in IDF_PERFIL. The 250 days
  // of quotes are the value that the Parâmetros case changes to 300.
  static QString parametros(int perfil)
  {
    return QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, NRO_DIAS_INDICES,"
                          " NRO_DIAS_COTACOES, NRO_ACOES_NOVAS, IDC_ACAO_LISTA_NEGRA, IDC_ACAO_ESTAVEL,"
                          " IDC_FILTRO_ACOES, VLR_ZOOM_GRAFICOS, IDC_ZOOM_GRAFICOS, VLR_NEGRITO_VAR,"
                          " VLR_NEGRITO_VAR_N, VLR_NEGRITO_IL, PER_VERDE_IFR, PER_VERMELHO_IFR, VLR_NEGRITO_PV,"
                          " PER_NEGRITO_NN_NP, PER_NEGRITO_SV, VLR_NEGRITO_DFM)"
                          " values (1, %1, 0, 20, 250, 3, 'N', 'N', 'N', 100, 'S', 3, 10, 10, 70, 30, 20, 30, 30, 2)")
        .arg(perfil);
  }

  ChavesScripts m_chaves;
};

// The user clicks the window's close box: the window system asks the
// window to close.
void fechaPelaMoldura(QDialog &d)
{
  // Synchronous delivery handles the close before this call returns, so the answer to any question
  // must be queued beforehand. The dialog must have been shown at least once, since windowHandle()
  // is null until the native window exists.
  QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(d.windowHandle());
  QCoreApplication::processEvents();
}

// What the fields of a dialog show, in the order of its children.
QStringList textosCampos(const QDialog &d)
{
  QStringList textos;
  // findChildren goes down through all levels, so fields inside panels and pages are read too. The
  // order is stable for one dialog, which lets two lists be compared directly.
  for (const QWidget *w : d.findChildren<QWidget *>()) {
    // An editable combo box has a line edit of its own as a child; it is skipped here because the
    // combo's currentText() already gives that text.
    if (auto *e = qobject_cast<const QLineEdit *>(w); e && !qobject_cast<const QComboBox *>(w->parentWidget()))
      textos << e->text();
    else if (auto *c = qobject_cast<const QComboBox *>(w))
      textos << c->currentText();
    else if (auto *m = qobject_cast<const QPlainTextEdit *>(w))
      textos << m->toPlainText();
  }
  return textos;
}

// One row of the table: how to create a screen, leave work on it, and read what it has stored. The
// loop in the test runs the same steps on every row and branches only on pergunta and on whether
// the window stayed open.
struct CasoMoldura {
  const char *tela;
  std::function<std::unique_ptr<QDialog>()> cria;
  // Leaves something typed and not stored on the shown screen.
  std::function<void(QDialog &)> trabalha;
  // Fechar's question; none: the close box leaves without a word and stores
  // nothing (the grid screens, the stock filters).
  const char16_t *pergunta;
  // Fechar's No keeps the window open with what was typed.
  bool naoMantem;
  // What the screen stores, and what it holds after the saving answer.
  std::function<QString()> gravado;
  // Left empty in the rows without a question, whose round ends before it is read.
  QString aposSim;
};

// The close box is Fechar on every screen that gives it no other
// rule: with nothing typed it closes without a word; with unsaved work it
// asks Fechar's question, and each answer does what it does on Fechar: No
// closes without storing, or keeps the window and the typed work where
// Fechar's No does; Yes stores and closes. The grid screens and the stock
// filters keep their close box, which leaves without saving.
TEST_F(Moldura, TheCloseBoxAsksAsFecharDoes)
{
  // Each gives back a function that runs the query when called, not when the table is built, so
  // the same field reads the state before and after an answer. Only the pointer to the SQL is
  // captured, which is enough because the texts are literals.
  const auto local = [this](const char *sql) { return [this, sql] { return consultaLocal(QString::fromUtf8(sql)); }; };
  const auto central = [this](const char *sql) {
    return [this, sql] { return consultaCentral(QString::fromUtf8(sql)); };
  };
  // The fields follow the order of CasoMoldura. In the first row, for example, the count of SAUDE
  // must be the same after No as before it, and 1 after Yes. Only the typed script has naoMantem
  // true. The rows share one database, so what an earlier row saved is still there for the later
  // ones.
  const CasoMoldura casos[] = {
      {"Setores, a new record", CriaTela<TfrmSetores>,
       [](QDialog &d) { IncluiSetorDigitado(d, QStringLiteral("SAUDE")); }, u"Confirma a inclusão do registro?", false, local("select count(*) from SETOR where DES_SETOR = 'SAUDE'"),
       QStringLiteral("1")},
      {"Setores, a changed record", CriaTela<TfrmSetores>,
       [](QDialog &d) { AlteraSetorDigitado(d, QStringLiteral("ENERGIA"), QStringLiteral("ENERGIA ELETRICA")); },
       u"Confirma a alteração do registro?", false, local("select DES_SETOR from SETOR where IDF_SETOR = 25"),
       QStringLiteral("ENERGIA ELETRICA")},
      {"Links de Ações, a new record", CriaTela<TfrmLinksAcoes>, IncluiLinkDigitado,
       u"Confirma a inclusão do registro?", false, local("select LINK_ACAO from LINK_ACAO where DES_LINK_ACAO = 'Gráficos'"),
       QStringLiteral("https://graficos/COD_ACAO")},
      {"Perfis, a profile renamed", CriaTela<TfrmPerfis>,
       [](QDialog &d) {
         // The cast holds because this row's cria builds a TfrmPerfis; the two fields must be
         // changed together. The stored name is read from profile 2, not from the current profile
         // 1.
         auto &f = static_cast<TfrmPerfis &>(d);
         f.Botao(QStringLiteral("Sel"))->click();
         DigitaCampo(f.Campo(0), QStringLiteral("Médio"));
       },
       u"Confirma a alteração do perfil?", false, local("select DES_PERFIL from PERFIL where IDF_PERFIL = 2"),
       QStringLiteral("Médio")},
      {"Carteiras, a new portfolio", CriaTela<TfrmCarteiras>,
       [](QDialog &d) {
         auto &f = static_cast<TfrmCarteiras &>(d);
         f.Botao(QStringLiteral("Inc"))->click();
         DigitaCampo(f.editDesCarteira(), QStringLiteral("XP"));
         DigitaCampo(f.editNomCarteira(), QStringLiteral("Carteira Top"));
         DigitaCampo(f.editLinkCarteira(), QStringLiteral("https://xp.example/top"));
         DigitaCampo(f.cboxIdcAtiva(), QStringLiteral("SIM"));
       },
       u"Confirma a inclusão do registro?", false,
       local("select NOM_CART_RECOM from CARTEIRA_RECOMENDADA where DES_CART_RECOM = 'XP'"),
       QStringLiteral("Carteira Top")},
      {"Alterar Banco, a typed script", CriaTela<TfrmAlteraBanco>, IncluiScriptDigitado,
       u"Confirma a inclusão do registro?", true, central("select count(*) from alteracao_banco"),
       QStringLiteral("1")},
      {"Parâmetros do Sistema, a page changed", CriaTela<TfrmParSistema>,
       [](QDialog &d) { static_cast<TfrmParSistema &>(d).editPageSize->setText(QStringLiteral("8192")); },
       u"Confirma a alteração dos parâmetros?", false, central("select vlr_page_size from parametro_sistema"),
       QStringLiteral("8192")},
      {"Atualizar Usuário, the name changed", CriaTela<TfrmUsuario>, MudaNomeUsuario,
       u"Confirma a alteração do usuário?", false,
       central("select nom_usuario from usuario where cpf_usuario = '11144477735'"), QStringLiteral("Maria Souza Lima")},
      {"Parâmetros, the days of quotes changed", CriaTela<TfrmParametros>,
       [](QDialog &d) { static_cast<TfrmParametros &>(d).editDiasCotacoes->setText(QStringLiteral("300")); },
       u"Confirma as alterações realizadas?", false,
       local("select NRO_DIAS_COTACOES from PARAMETRO_USUARIO where IDF_PERFIL = 1"), QStringLiteral("300")},
      {"Ações Lista Negra, a review changed: the grid's own close box", CriaTela<TfrmAcoesListaNegra>,
       [](QDialog &d) { static_cast<TfrmAcoesListaNegra &>(d).Grade().DefineCelula(1, 3, QStringLiteral("03/2024")); },
       nullptr, false, local("select DAT_REVISAO from ACAO_LISTA_NEGRA"), {}},
      {"Filtros, a new filter typed: the filters' own close box", CriaTela<TfrmDestaques>,
       [](QDialog &d) {
         auto &f = static_cast<TfrmDestaques &>(d);
         f.Botao(QStringLiteral("Inc"))->click();
         DigitaCampo(f.Campo(0), QStringLiteral("Alta forte"));
       },
       nullptr, false, local("select count(*) from CRITERIO_DESTAQUE"), {}},
  };
  // The row whose review date the black list case edits. It is inserted before the loop, in time
  // for the first reading of that case.
  executaLocal({QStringLiteral("insert into ACAO_LISTA_NEGRA values ('ABCD3', 1, '2023-12-01')")});
  for (const CasoMoldura &c : casos) {
    SCOPED_TRACE(c.tela);
    std::unique_ptr<QDialog> d = c.cria();
    // Read before the screen is shown, as the measure of what No must leave unchanged.
    const QString antes = c.gravado();
    // Shows the same dialog again for each pass and waits until it is really on screen. The clear
    // comes last, so that texts() afterwards holds only what the closing brought up. An ASSERT
    // that fails here leaves the lambda, not the test.
    const auto abre = [&] {
      d->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
      QCoreApplication::processEvents();
      m_dialogos->clear();
    };

    // First pass, with nothing typed: no answer is queued and no text may appear.
    abre();
    fechaPelaMoldura(*d);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(m_dialogos->texts(), QStringList());

    abre();
    c.trabalha(*d);
    // Taken before the close, to compare with the fields if No keeps the window open.
    const QStringList digitado = textosCampos(*d);
    // Queued also for the rows without a question; there the empty texts() shows that nothing was
    // asked.
    m_dialogos->answer(false);
    fechaPelaMoldura(*d);
    EXPECT_EQ(c.gravado(), antes);
    // The grid and filter screens end here: closed, silent and with the stored data as before. The
    // cleanup at the end of the loop is repeated because continue skips it.
    if (!c.pergunta) {
      EXPECT_EQ(m_dialogos->texts(), QStringList());
      EXPECT_FALSE(d->isVisible());
      d.reset();
      LiberaTelas();
      continue;
    }
    EXPECT_EQ(m_dialogos->texts(), QStringList{QString::fromUtf16(c.pergunta)});
    // After No the window is still visible only where naoMantem says so.
    EXPECT_EQ(d->isVisible(), c.naoMantem);
    if (d->isVisible())
      EXPECT_EQ(textosCampos(*d), digitado);
    else {
      // No closed the window, so it is shown again and the work is done a second time. Where the
      // window stayed open the typed work is still there and is used as it is.
      abre();
      c.trabalha(*d);
    }

    // Needed for the window that stayed open: abre did not run again, so the question from the No
    // pass is still recorded and would make two texts below.
    m_dialogos->clear();
    m_dialogos->answer(true);
    fechaPelaMoldura(*d);
    EXPECT_EQ(m_dialogos->texts(), QStringList{QString::fromUtf16(c.pergunta)});
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(c.gravado(), c.aposSim);
    // The dialog is destroyed before LiberaTelas runs, and the next row starts with a new one.
    d.reset();
    LiberaTelas();
  }
}

}  // namespace
