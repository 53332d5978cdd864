#include "registers/Acoes.h"

#include "core/data/GlobalPesquisa.h"
#include "registers/AcaoSemSetor.h"
#include "registers/Registro.h"
#include "tests/registers/CadastroAcoesFixture.h"
#include "tests/support/Imagens.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

// ------------------------------------------------------- rules without a DB

TEST(AcoesRegras, OperationGuardsInTheirOrder)
{
  struct Caso {
    const char *botao;
    int registros, setores;
    SmallInt mercado;
    const char16_t *recusa;
  } casos[] = {
      {"Desdobra", 1, 0, 0, u""},
      {"Desdobra", 1, 0, 4, u""},  // any market
      {"Desdobra", 2, 0, 0, u"Selecione apenas 1 ação específica."},
      {"Altera", 1, 0, 0, u""},
      {"Altera", 2, 0, 4, u"Selecione apenas 1 ação específica."},
      {"Altera", 1, 0, 3, u"Ação selecionada deve ser do Mercado À Vista."},
      {"Troca", 9, 1, 0, u""},
      {"Troca", 9, 0, 0, u"Selecione apenas ações com o mesmo setor."},
      {"Troca", 9, 2, 4, u"Selecione apenas ações com o mesmo setor."},
      {"Troca", 9, 1, 4, u"Ações selecionadas devem ser do Mercado À Vista."},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(RecusaOperacaoAcoes(QString::fromLatin1(c.botao), c.registros, c.setores, c.mercado),
              QString::fromUtf16(c.recusa))
        << c.botao << " " << c.registros << " " << c.setores << " " << c.mercado;
}

TEST(AcoesRegras, TheMarketsTypeCodesFromItsCondition)
{
  EXPECT_EQ(CodigosTipoMercado(ObtemSqlTipoMercado(0)), QStringList{QStringLiteral("010")});
  EXPECT_EQ(CodigosTipoMercado(ObtemSqlTipoMercado(4)),
            (QStringList{QStringLiteral("012"), QStringLiteral("013"), QStringLiteral("070"), QStringLiteral("080")}));
}

TEST(AcoesRegras, TheListingHeaderSaysTodosForWhatWasNotTyped)
{
  const Listagem::Definicao d =
      TfrmLisAcoes::Definicao(QStringLiteral("Mercado à Vista"), QString(), QStringLiteral("BANCOS"));
  ASSERT_EQ(d.cabecalho.size(), 1);
  QStringList textos;
  for (const Listagem::Celula &c : d.cabecalho.first())
    textos << c.texto;
  EXPECT_EQ(textos.join(u' '), QStringLiteral("Mercado : MERCADO À VISTA Tipo : TODOS Setor : BANCOS"));
  EXPECT_TRUE(d.cabecalho.first()[0].negrito);
  EXPECT_EQ(d.cabecalho.first()[1].cor, QColor(0, 0, 128));
}

// ---------------------------------------------------------- the screen

class TelaAcoes : public CadastroAcoesTeste {
protected:
  static QString itens(QComboBox *cb)
  {
    QStringList l;
    for (int i = 0; i < cb->count(); ++i)
      l << cb->itemText(i);
    return l.join(u' ');
  }
  static void clica(TfrmAcoes &f, const QString &botao) { f.Botao(botao)->click(); }
  static void digita(QComboBox *cb, const QString &texto) { cb->setEditText(texto); }
  static QString habilitados(TfrmAcoes &f)
  {
    QStringList out;
    for (const char *b : {"Sel", "Pri", "prX", "Ant", "Ult", "Inc", "Rem", "Lis", "Desdobra", "Altera", "Troca",
                          "Setores"})
      if (f.Botao(QString::fromLatin1(b))->isVisible() && f.Botao(QString::fromLatin1(b))->isEnabled())
        out << QString::fromLatin1(b);
    return out.join(u' ');
  }
  QString campos(TfrmAcoes &f) const
  {
    return QStringList{f.TextoCampo(0), f.TextoCampo(1), f.TextoCampo(2), f.TextoCampo(3)}.join(u'|');
  }
  // Selects with the texts typed into Ação, Tipo and Setor.
  void seleciona(TfrmAcoes &f, const QString &acao, const QString &tipo = {}, const QString &setor = {})
  {
    if (!f.Estado().idc_selecao)
      clica(f, QStringLiteral("Sel"));
    digita(f.cboxCodAcao(), acao);
    digita(f.cboxCodTipoAcao(), tipo);
    digita(f.cboxDesSetor(), setor);
    clica(f, QStringLiteral("Sel"));
  }
};

// The market's quoted codes, its types and every sector fill the combo
// boxes; a selection browses the stocks with their type, sector and
// new-stock mark, read-only. The operation buttons show for maintainers.
TEST_F(TelaAcoes, BrowsesTheMarketsStocksWithTypeSectorAndMark)
{
  for (const bool manutencao : {true, false}) {
    SCOPED_TRACE(manutencao);
    mantenedor(manutencao);
    g_cod_mercado_ant.fill(g_cod_mercado_nenhum);
    TfrmAcoes f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ações - Mercado à Vista"));
    // SEMC3 has no quote, ABCDA10 and ABCD3F are of other markets.
    EXPECT_EQ(itens(f.cboxCodAcao()), QStringLiteral("ABCD3 ABCD4 ABCE3 EFGH3 NOVA3"));
    EXPECT_EQ(itens(f.cboxCodTipoAcao()), QStringLiteral("ON PN"));
    EXPECT_EQ(itens(f.cboxDesSetor()), QStringLiteral("BANCOS ENERGIA FUNDOS VAZIO"));
    EXPECT_EQ(campos(f), QStringLiteral("|||"));
    EXPECT_EQ(g_cod_mercado_ant[3], 0);
    EXPECT_EQ(habilitados(f), manutencao ? QStringLiteral("Sel Setores") : QStringLiteral("Sel"));
    EXPECT_FALSE(f.Botao(QStringLiteral("Inc"))->isVisible());
    EXPECT_FALSE(f.Botao(QStringLiteral("Rem"))->isVisible());
    if (manutencao) {
      EXPECT_EQ(f.Botao(QStringLiteral("Desdobra"))->width(), 75);
      EXPECT_EQ(f.Botao(QStringLiteral("Desdobra"))->text(), QStringLiteral("&Desdobra"));
      EXPECT_EQ(f.Botao(QStringLiteral("Troca"))->toolTip(), QStringLiteral("Troca o setor dos registros selecionados"));
      f.cboxDesSetor()->showPopup();
      SalvaImagemTela(&f, QStringLiteral("acoes-setor-aberto"));
      f.cboxDesSetor()->hidePopup();
    }

    seleciona(f, QString());
    EXPECT_EQ(f.sbarNavegacao->currentMessage(), QStringLiteral("1/6 registro(s) selecionado(s)"));
    EXPECT_EQ(campos(f), QStringLiteral("ABCD3|ABCD ON|ON|BANCOS"));
    EXPECT_FALSE(f.editDesAcao()->isEnabled());
    EXPECT_EQ(habilitados(f), manutencao ? QStringLiteral("Sel prX Ult Lis Desdobra Altera Troca Setores")
                                         : QStringLiteral("Sel prX Ult Lis"));
    const char *const seguintes[] = {"ABCD4|ABCD PN|PN|BANCOS", "ABCE3|ABCE ON|ON|", "EFGH3|EFGH ON|ON|ENERGIA",
                                     "NOVA3|NOVA ON *|ON|BANCOS", "SEMC3|SEMC ON|ON|BANCOS"};
    for (const char *s : seguintes) {
      clica(f, QStringLiteral("prX"));
      EXPECT_EQ(campos(f), QString::fromUtf8(s));
    }
    if (manutencao) {
      clica(f, QStringLiteral("Ant"));
      SalvaImagemTela(&f, QStringLiteral("acoes-manutencao"));
    }
    // Type and sector are typed only as criteria: entered now, the focus
    // goes to the bar.
    EXPECT_EQ(f.Controle().EntraCampo(kCampoTipoAcao), QStringLiteral("Sel"));
    EXPECT_EQ(f.Controle().EntraCampo(kCampoDesSetor), QStringLiteral("Sel"));
    EXPECT_EQ(f.Controle().EntraCampo(kCampoCodAcao), QString());
    // Read-only: a text typed over a shown record is never asked about.
    m_dialogos->clear();
    digita(f.cboxCodAcao(), QStringLiteral("OUTRA3"));
    clica(f, QStringLiteral("Pri"));
    EXPECT_EQ(textos(), QString());
    EXPECT_EQ(f.TextoCampo(0), QStringLiteral("ABCD3"));

    // Type and sector are criteria only: exact, upper-cased.
    struct Caso {
      const char *acao, *tipo, *setor;
      const char *primeiro;
      int total;
    } casos[] = {
        {"", "", "bancos", "ABCD3", 4}, {"", "pn", "", "ABCD4", 1}, {"CD", "", "", "ABCD3", 2},
        {"", "O", "", nullptr, 0},      {"", "", "BANCO", nullptr, 0},
        // Longer than the column: searched by what the column holds of it.
        {"ABCD3ABCD3AB", "", "", nullptr, 0}, {"ABCD3ABCD3ABCD3", "", "", nullptr, 0},
        {"", "PNON", "", nullptr, 0},
        {"", "", "BANCOS BANCOS BANCOS BANCOS BANCOS BANCOS BANCOS BANCOS BANCOS BANCOS", nullptr, 0},
    };
    for (const Caso &c : casos) {
      SCOPED_TRACE(c.setor);
      m_dialogos->clear();
      seleciona(f, QString::fromUtf8(c.acao), QString::fromUtf8(c.tipo), QString::fromUtf8(c.setor));
      EXPECT_EQ(f.Estado().qtd_registros, c.total);
      EXPECT_EQ(f.TextoCampo(0), c.primeiro ? QString::fromLatin1(c.primeiro) : QString());
      EXPECT_EQ(textos(), c.total ? QString() : QStringLiteral("Nenhum registro encontrado."));
    }
    f.btnFecharClick();
    EXPECT_FALSE(f.isVisible());
    LiberaTelas();
  }
}

// Records, for every paint of the watched widget, the open wait box's text.
class PinturasComCaixa : public QObject {
public:
  QStringList textos;

protected:
  bool eventFilter(QObject *obj, QEvent *event) override
  {
    if (event->type() == QEvent::Paint)
      textos << (frmMensagem && frmMensagem->isVisible() ? frmMensagem->lblMensagem->text() : QString());
    return QObject::eventFilter(obj, event);
  }
};

// The codes are read once per market: a stock quoted later shows only after
// the market changed, and the options market reads them behind the wait box.
TEST_F(TelaAcoes, TheCodesAreReadOncePerMarket)
{
  TfrmAcoes f;
  f.show();
  EXPECT_EQ(itens(f.cboxCodAcao()), QStringLiteral("ABCD3 ABCD4 ABCE3 EFGH3 NOVA3"));
  f.btnFecharClick();
  executaLocal({cotacao("SEMC3", 8)});
  f.show();
  EXPECT_EQ(itens(f.cboxCodAcao()), QStringLiteral("ABCD3 ABCD4 ABCE3 EFGH3 NOVA3"));
  f.btnFecharClick();

  g_parame.cod_mercado = 4;
  QStringList opcoes;
  for (int i = 0; i < 450; ++i)
    opcoes << QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO)"
                             " values ('OPC%1', 'OPC', 'ON', '070')")
                  .arg(i, 3, 10, QLatin1Char('0'))
           << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('OPC%1', '2024-03-08', 1)")
                  .arg(i, 3, 10, QLatin1Char('0'));
  executaLocal(opcoes);
  // Each paint of the screen while the codes are read, with the wait box's text.
  PinturasComCaixa pinturas;
  f.installEventFilter(&pinturas);
  f.show();
  f.removeEventFilter(&pinturas);
  // Painted every 200 codes, the wait box up, and not for every code.
  EXPECT_EQ(pinturas.textos.count(QStringLiteral("Aguarde. Selecionando as ações...")), 2) << pinturas.textos.join(u'|').toStdString();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Ações - Mercado de Opções"));
  EXPECT_EQ(f.cboxCodAcao()->count(), 451);
  EXPECT_EQ(f.cboxCodAcao()->itemText(0), QStringLiteral("ABCDA10"));
  EXPECT_EQ(g_cod_mercado_ant[3], 4);
  // The wait box is closed again.
  EXPECT_TRUE(frmMensagem == nullptr || !frmMensagem->isVisible());
  f.btnFecharClick();

  g_parame.cod_mercado = 0;
  f.show();
  EXPECT_EQ(itens(f.cboxCodAcao()), QStringLiteral("ABCD3 ABCD4 ABCE3 EFGH3 NOVA3 SEMC3"));
}

// The operation buttons check the selection and open their dialog by class
// name; on OK the screen is back in selection mode (the code change also
// reloads the codes), on Cancel it stays where it was.
TEST_F(TelaAcoes, TheOperationButtonsGuardTheSelectionAndOpenTheirDialogs)
{
  mantenedor(true);
  for (const char *classe : {"TfrmDesdobraAgrupa", "TfrmAlteraCodigo", "TfrmTrocaSetor", "TfrmAcaoSemSetor"}) {
    const QString nome = QString::fromLatin1(classe);
    RegistraTela(nome, [nome] {
      auto *d = new QDialog();
      d->setObjectName(nome);
      return d;
    });
  }
  TfrmAcoes f;
  f.show();

  struct Caso {
    const char *nome;
    SmallInt mercado;
    const char *acao, *setor;  // the selection typed
    const char *botao;
    int resultado;             // of the stand-in dialog
    const char16_t *mensagem;  // or the dialog opened
    const char *aberto;
    const char *selecionado;   // g_cod_acao_sel or g_des_setor_sel
    bool selecao;              // back in selection mode
  } casos[] = {
      {"split of one stock", 0, "ABCD3", "", "Desdobra", QDialog::Accepted, u"", "TfrmDesdobraAgrupa", "ABCD3", true},
      {"split cancelled", 0, "ABCD3", "", "Desdobra", QDialog::Rejected, u"", "TfrmDesdobraAgrupa", "ABCD3", false},
      {"split of two", 0, "ABCD", "", "Desdobra", 0, u"Selecione apenas 1 ação específica.", "", "", false},
      {"split of an option", 4, "ABCDA", "", "Desdobra", QDialog::Accepted, u"", "TfrmDesdobraAgrupa", "ABCDA10",
       true},
      {"code change", 0, "EFGH", "", "Altera", QDialog::Accepted, u"", "TfrmAlteraCodigo", "EFGH3", true},
      {"code change of two", 0, "ABCD", "", "Altera", 0, u"Selecione apenas 1 ação específica.", "", "", false},
      {"code change of an option", 4, "ABCDA", "", "Altera", 0, u"Ação selecionada deve ser do Mercado À Vista.", "",
       "", false},
      {"move of one sector", 0, "ABCD", "", "Troca", QDialog::Accepted, u"", "TfrmTrocaSetor", "BANCOS", true},
      // ABCE3 has no sector: not counted.
      {"one sector and a stock without", 0, "ABC", "", "Troca", QDialog::Rejected, u"", "TfrmTrocaSetor", "BANCOS",
       false},
      {"move of two sectors", 0, "3", "", "Troca", 0, u"Selecione apenas ações com o mesmo setor.", "", "", false},
      {"move on the options market", 4, "ABCDA", "", "Troca", 0, u"Ações selecionadas devem ser do Mercado À Vista.",
       "", "", false},
      {"stocks without sector", 0, "ABCD3", "", "Setores", QDialog::Accepted, u"", "TfrmAcaoSemSetor", "", false},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    if (g_parame.cod_mercado != c.mercado) {
      f.btnFecharClick();
      g_parame.cod_mercado = c.mercado;
      f.show();
    }
    g_cod_acao_sel.clear();
    g_des_setor_sel.clear();
    seleciona(f, QString::fromLatin1(c.acao), {}, QString::fromLatin1(c.setor));
    ASSERT_FALSE(f.Estado().idc_selecao);
    const QString antes = f.TextoCampo(0);
    QString aberto;
    m_dialogos->clear();
    const int modais = m_dialogos->modalsRun();
    if (*c.aberto)
      m_dialogos->onModal([this, &aberto, &c](QDialog &d) {
        aberto = d.objectName();
        // A dialog that ends its local transaction either way.
        executaLocal({});
        return c.resultado;
      });
    clica(f, QString::fromLatin1(c.botao));
    EXPECT_EQ(textos(), QString::fromUtf16(c.mensagem));
    EXPECT_EQ(aberto, QString::fromLatin1(c.aberto));
    EXPECT_EQ(m_dialogos->modalsRun(), modais + (*c.aberto ? 1 : 0));
    const QString selecionado = QLatin1String(c.botao) == QLatin1String("Troca") ? g_des_setor_sel : g_cod_acao_sel;
    if (*c.selecionado) {
      EXPECT_EQ(selecionado, QString::fromLatin1(c.selecionado));
    }
    EXPECT_EQ(f.Estado().idc_selecao, c.selecao);
    EXPECT_EQ(f.TextoCampo(0), c.selecao ? QString() : antes);
    if (!c.selecao && f.Estado().qtd_registros > 1) {
      // The selection is still there to step through.
      clica(f, QStringLiteral("prX"));
      EXPECT_FALSE(f.TextoCampo(0).isEmpty());
    }
    if (c.selecao) {
      EXPECT_TRUE(f.Botao(QStringLiteral("Sel"))->font().bold());
      EXPECT_FALSE(f.Botao(QStringLiteral("Desdobra"))->isEnabled());
      EXPECT_TRUE(f.Botao(QStringLiteral("Setores"))->isEnabled());
    }
  }
}

// With every stock in a sector, Setores only informs; a code change that
// returned OK reloads the code items (the old code gone, the new one in).
TEST_F(TelaAcoes, SetoresInformsWhenNoneLacksASectorAndACodeChangeReloadsTheCodes)
{
  mantenedor(true);
  RegistraTela(QStringLiteral("TfrmAlteraCodigo"), [] { return new QDialog(); });
  TfrmAcoes f;
  f.show();
  executaLocal({QStringLiteral("update ACAO set IDF_SETOR = 25 where IDF_SETOR is null")});
  m_dialogos->clear();
  clica(f, QStringLiteral("Setores"));
  EXPECT_EQ(textos(), QStringLiteral("Nenhuma ação sem setor encontrada."));
  EXPECT_EQ(m_dialogos->modalsRun(), 0);

  seleciona(f, QStringLiteral("EFGH3"));
  m_dialogos->onModal([this](QDialog &) {
    // What the code change would have done.
    executaLocal({QStringLiteral("update ACAO set COD_ACAO = 'WXYZ3' where COD_ACAO = 'EFGH3'"),
                  QStringLiteral("update COTACAO set COD_ACAO = 'WXYZ3' where COD_ACAO = 'EFGH3'")});
    return int(QDialog::Accepted);
  });
  clica(f, QStringLiteral("Altera"));
  EXPECT_EQ(itens(f.cboxCodAcao()), QStringLiteral("ABCD3 ABCD4 ABCE3 NOVA3 WXYZ3"));
  EXPECT_TRUE(f.Estado().idc_selecao);
  EXPECT_EQ(f.Controle().Foco(), QStringLiteral("cboxCodAcao"));
}

// Ações Sem Setor reads its stocks on a query of its own: closed by OK
// without a choice or by its close box, the register is back on the record
// it showed, with the selection still there to step through.
TEST_F(TelaAcoes, StockRegisterComesBackFromStocksWithoutSector)
{
  mantenedor(true);
  RegistraTelasCadastros();
  TfrmAcoes f;
  f.show();
  for (const bool peloOK : {true, false}) {
    SCOPED_TRACE(peloOK ? "OK" : "close box");
    seleciona(f, QStringLiteral("ABCD"));
    ASSERT_EQ(f.Estado().qtd_registros, 2);
    clica(f, QStringLiteral("prX"));
    int linhas = -1;
    m_dialogos->onModal([&](QDialog &d) {
      d.show();
      auto *t = qobject_cast<TfrmAcaoSemSetor *>(&d);
      EXPECT_NE(t, nullptr);
      if (!t)
        return int(QDialog::Rejected);
      linhas = static_cast<int>(t->modelo->Linhas().size());
      if (peloOK)
        t->btnOKClick();
      else
        t->close();
      return t->result();
    });
    m_dialogos->clear();
    clica(f, QStringLiteral("Setores"));
    EXPECT_EQ(linhas, 2);  // ABCE3 and the fractional ABCD3F
    EXPECT_EQ(textos(), QString());
    EXPECT_FALSE(f.Estado().idc_selecao);
    EXPECT_EQ(campos(f), QStringLiteral("ABCD4|ABCD PN|PN|BANCOS"));
    EXPECT_EQ(f.sbarNavegacao->currentMessage(), QStringLiteral("2/2 registro(s) selecionado(s)"));
    if (peloOK)
      SalvaImagemTela(&f, QStringLiteral("acoes-apos-setores"));
    clica(f, QStringLiteral("Ant"));
    EXPECT_EQ(campos(f), QStringLiteral("ABCD3|ABCD ON|ON|BANCOS"));
  }
}

// Type and sector are criteria: while a stock is shown they cannot be
// changed (the register would drop the choice), and Sel gives them back.
TEST_F(TelaAcoes, TypeAndSectorCannotChangeWhileBrowsing)
{
  TfrmAcoes f;
  f.show();
  const auto habilitados = [&f] {
    return QStringList{f.cboxCodTipoAcao()->isEnabled() ? "Tipo" : "-", f.cboxDesSetor()->isEnabled() ? "Setor" : "-"}
        .join(u' ');
  };
  EXPECT_EQ(habilitados(), QStringLiteral("Tipo Setor"));
  seleciona(f, QStringLiteral("ABCD"));
  ASSERT_FALSE(f.Estado().idc_selecao);
  EXPECT_EQ(habilitados(), QStringLiteral("- -"));
  clica(f, QStringLiteral("prX"));
  EXPECT_EQ(habilitados(), QStringLiteral("- -"));
  clica(f, QStringLiteral("Sel"));
  ASSERT_TRUE(f.Estado().idc_selecao);
  EXPECT_EQ(habilitados(), QStringLiteral("Tipo Setor"));
}

// A search field takes what is typed: "ABCD" is not completed to a code,
// so the contains search finds both ABCD stocks.
TEST_F(TelaAcoes, TheSearchFieldsNeverCompleteWhatIsTyped)
{
  TfrmAcoes f;
  f.show();
  QTest::keyClicks(f.cboxCodAcao()->lineEdit(), QStringLiteral("abcd"));
  EXPECT_EQ(f.cboxCodAcao()->currentText(), QStringLiteral("ABCD"));
  clica(f, QStringLiteral("Sel"));
  EXPECT_EQ(f.Estado().qtd_registros, 2);
}

// The sector count of a selection reads the same bound condition as the
// selection: a typed quote or operator is a text, never statement text.
TEST_F(TelaAcoes, TheSectorCountBindsTheTypedTexts)
{
  g_sql_tipo_mercado = ObtemSqlTipoMercado(0);
  struct Caso {
    const char *acao;
    int setores;
    const char *ultimo;
  } casos[] = {{"ABCD", 1, "BANCOS"}, {"", 2, "ENERGIA"}, {"ABCE3", 0, ""}, {"' or ''='", 0, ""}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.acao);
    t_estado_navegacao selecao;
    MontaCondicaoPesquisa(selecao, QStringLiteral("b.COD_ACAO"), QString::fromLatin1(c.acao), QStringLiteral("C"),
                          true, true);
    QString ultimo = QStringLiteral("?");
    EXPECT_EQ(ContaSetoresSelecao(selecao, ultimo), c.setores);
    EXPECT_EQ(ultimo, QString::fromLatin1(c.ultimo));
  }
  EXPECT_EQ(ContaAcoesSemSetor(), 2);  // ABCE3 and the fractional ABCD3F
}

// Lis lists the selection under the market, the typed type and sector (or
// TODOS), each stock's name with its mark, and the count.
TEST_F(TelaAcoes, TheListingHeaderNamesTheMarketTypeAndSector)
{
  muitasAcoes(1228, 24);
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  TfrmAcoes f;
  f.show();

  seleciona(f, QString());
  ASSERT_EQ(f.Estado().qtd_registros, 1234);
  const QString todos = pasta.filePath(QStringLiteral("lis-01.pdf"));
  const QStringList linhas = listaPdf(todos, [&] { clica(f, QStringLiteral("Lis")); });
  salvaPagina(todos, QStringLiteral("lis-01-pagina1"));
  ASSERT_GE(linhas.size(), 8);
  EXPECT_TRUE(linhas[0].contains(QStringLiteral("Velbrook"))) << linhas[0].toStdString();
  EXPECT_TRUE(linhas[1].contains(QStringLiteral("Listagem de Ações"))) << linhas[1].toStdString();
  EXPECT_TRUE(linhas[1].endsWith(QStringLiteral("Lis-01"))) << linhas[1].toStdString();
  EXPECT_EQ(linhas[2], QStringLiteral("Mercado : MERCADO À VISTA Tipo : TODOS Setor : TODOS"));
  EXPECT_EQ(linhas[3], QStringLiteral("Ação Descrição Tipo Setor"));
  EXPECT_EQ(linhas[4], QStringLiteral("ABCD3 ABCD ON ON BANCOS"));
  EXPECT_TRUE(linhas.contains(QStringLiteral("ABCE3 ABCE ON ON")));
  EXPECT_TRUE(linhas.contains(QStringLiteral("NOVA3 NOVA ON * ON BANCOS")));
  EXPECT_EQ(linhas.last(), QStringLiteral("Total de Ações : 1.234"));

  seleciona(f, QStringLiteral("ABCD"), QStringLiteral("PN"), QStringLiteral("BANCOS"));
  const QStringList um = listaPdf(pasta.filePath(QStringLiteral("lis-01-pn.pdf")), [&] { clica(f, QStringLiteral("Lis")); });
  EXPECT_EQ(um.mid(2), (QStringList{QStringLiteral("Mercado : MERCADO À VISTA Tipo : PN Setor : BANCOS"),
                                    QStringLiteral("Ação Descrição Tipo Setor"),
                                    QStringLiteral("ABCD4 ABCD PN PN BANCOS"), QStringLiteral("Total de Ações : 1")}));
  // Lis leaves the selection as it was.
  EXPECT_FALSE(f.Estado().idc_selecao);
  EXPECT_EQ(f.TextoCampo(0), QStringLiteral("ABCD4"));
}

// Every form stays above the window it was opened over while it is open: the
// stock register above the main window, "Troca Setor" above the register,
// so that a click on the main window behind never raises it over them; the
// messages of "Troca Setor" go above it. Closed, each lets go.
TEST_F(TelaAcoes, ADialogStaysAboveItsParent)
{
  mantenedor(true);
  RegistraTelasCadastros();
  QMainWindow principal;
  principal.show();
  auto dono = [](QDialog &d) { return d.windowHandle() ? d.windowHandle()->transientParent() : nullptr; };

  QDialog *acoes = nullptr;
  QDialog *troca = nullptr;
  QWindow *donoAcoes = nullptr;
  QWindow *donoTroca = nullptr;
  QWidget *donoMensagens = nullptr;
  m_dialogos->onModal([&](QDialog &d) {
    acoes = &d;
    donoAcoes = dono(d);
    auto &f = static_cast<TfrmAcoes &>(d);
    f.show();
    seleciona(f, QStringLiteral("ABCD"));
    m_dialogos->onModal([&](QDialog &t) {
      troca = &t;
      donoTroca = dono(t);
      donoMensagens = Dialogs::JanelaDona();
      return int(QDialog::Rejected);
    });
    clica(f, QStringLiteral("Troca"));
    f.hide();
    return int(QDialog::Rejected);
  });
  ASSERT_TRUE(ExecutaAcao(4));
  ASSERT_NE(acoes, nullptr);
  ASSERT_NE(troca, nullptr) << textos().toStdString();
  EXPECT_EQ(troca->objectName(), QStringLiteral("frmTrocaSetor"));
  EXPECT_EQ(donoAcoes, principal.windowHandle());
  EXPECT_EQ(donoTroca, acoes->windowHandle());
  EXPECT_EQ(donoMensagens, troca);

  EXPECT_EQ(dono(*acoes), nullptr);
  EXPECT_EQ(dono(*troca), nullptr);
  EXPECT_EQ(Dialogs::JanelaDona(), &principal);
  // With no window on the screen a form has no owner: it opens on its own,
  // centred on the screen.
  principal.hide();
  EXPECT_EQ(Dialogs::JanelaDona(), nullptr);
}

// Menu item 4 records the access and shows the screen modally.
TEST_F(TelaAcoes, MenuItemFourRecordsTheAccessAndShowsTheScreen)
{
  EXPECT_EQ(telaDoItemMenu(4), QStringLiteral("frmAcoes"));
  EXPECT_EQ(m_dialogos->modalsRun(), 1);
  EXPECT_EQ(acessoDoItemMenu(4), QStringLiteral("11144477735\t0"));
  EXPECT_EQ(ClasseAcao(4), QStringLiteral("TfrmAcoes"));
  EXPECT_EQ(ClasseAcao(5), QStringLiteral("TfrmSetores"));
}

}  // namespace
