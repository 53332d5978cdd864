#include "core/app/MenuPrincipal.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Calendario.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/ServicosCotacoes.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/engine/Indicadores.h"
#include "quotes/import/InclusaoCotacoes.h"
#include "quotes/screens/Cotacoes.h"
#include "quotes/screens/GradeCotacoes.h"
#include "quotes/screens/Registro.h"
#include "tests/quotes/MercadoCotacoes.h"
#include "tests/quotes/TelaIndicadoresTeste.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"
#include "tests/support/cotahist/GeradorCotahist.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
// Input queued the way the window system queues it: only this kind of input
// is what a long run must leave waiting (posted and sent events are the
// program's own).
#include <qpa/qwindowsysteminterface.h>

#include <memory>

namespace {

using namespace cotacoes_teste;

// The screen's own state back to a first opening.
void zeraEstadoTela() { ZeraEstadoTelasIndicadores(); }

class CotacoesTela : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    zeraEstadoTela();
  }
  void TearDown() override
  {
    m_tela.reset();
    FechaMensGauge();
    FechaMensagem();
    DefineLarguraTelaCotacoes(0);
    DataModuleTest::TearDown();
  }

  // The small market on 13/03/2024 with N = 5 (CotacoesCalculoTest.cpp).
  void preparaMercadoPequeno()
  {
    PreparaMercadoTelas();
    executa({QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Principal')")});
    zeraEstadoTela();
  }

  TfrmCotacoes &abre(int largura = 1400) { return AbreTela(m_tela, largura); }
  // The recommended portfolio `idf` of `corretora`, holding the market's
  // first six stocks.
  static QStringList carteira(int idf, const char *corretora)
  {
    return {QStringLiteral("insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, DES_CART_RECOM, NOM_CART_RECOM,"
                           " IDF_USUARIO, COD_MERCADO, IDC_ATIVA) values (%1, '%2', 'MENSAL', 1, 0, 'S')")
                .arg(idf)
                .arg(QLatin1String(corretora)),
            QStringLiteral("insert into ACAO_CART_RECOM select first 6 %1, 1, 0, '2023-02-01', COD_ACAO, 10"
                           " from ACAO order by COD_ACAO")
                .arg(idf)};
  }
  // The highlight criterion "c1": the `itens` best of VAR%(20).
  static QString criterio(int itens)
  {
    return QStringLiteral("insert into CRITERIO_DESTAQUE (DES_CRITERIO, IDF_USUARIO, IDF_PERFIL, COD_MERCADO,"
                          " IDF_INDICADOR, IDT_TIPO, NRO_DIAS_COTACOES, NRO_ITENS, IDC_DECRESCENTE, IDC_ATIVO)"
                          " values ('c1', 1, 1, 0, 1, 'C', 20, %1, 'S', 'S')")
        .arg(itens);
  }
  // The small market, and the screen opened on it.
  TfrmCotacoes &abreMercadoPequeno()
  {
    preparaMercadoPequeno();
    return abre();
  }
  QStringList codigos() const { return CodigosGrade(*m_tela); }
  void digitaData(QLineEdit *campo, const QString &texto, bool comEnter = true)
  {
    DigitaData(*m_tela, campo, texto, comEnter);
  }
  void digitaN(const QString &texto, bool comEnter = true) { DigitaN(*m_tela, texto, comEnter); }

  std::unique_ptr<TfrmCotacoes> m_tela;
};

// Generated quotes of `acoes` cash-market stocks over `dias` business days
// ending before 2024, imported as the import would.
void insereCotacoesGeradas(int acoes, int dias, quint64 semente)
{
  ParametrosCotahist p{.primeiraData = QDate(2023, 1, 2), .diasUteis = dias, .acoes = acoes, .semente = semente,
                       .pctFracionario = 0, .pctOpcoes = 0, .pctTermo = 0, .pctFundos = 0};
  GeradorCotahist g(p);
  TInclusaoCotacoes inclusao;
  inclusao.Inicia();
  for (const QByteArray &l : g.linhas()) {
    if (LeLinhaCotahist(l) && !g_cothis.cod_acao.isEmpty()) {
      ASSERT_TRUE(inclusao.Inclui(g_cothis));
    }
  }
  // The quotes still waiting for their block.
  ASSERT_TRUE(inclusao.Conclui());
  dtmTabelas->ibtransAcoes().Commit();
}

void preparaMercadoGerado(int acoes, int dias, int n)
{
  insereCotacoesGeradas(acoes, dias, 7);
  executa({QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Principal')"),
           QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, NRO_DIAS_INDICES,"
                          " IDC_FILTRO_ACOES) values (1, 1, 0, %1, 'N')")
               .arg(n)});
  g_lis_feriados.clear();
  DefinePerfilMercadoLido({.var = 3, .var_n = 10, .il = 3, .pv = 10, .nn_np = 20, .sv = 30, .dfm = 5});
  g_mes_ano_cart_recom = {0, 0};
  CarregaCotMax();
  g_dat_cotacao = 0;
  g_nro_cotacoes = 0;
}

// ------------------------------------------------------------- opening

TEST_F(CotacoesTela, OpeningComputesOnlyWhenTheSignalsSaySo)
{
  TfrmCotacoes &t = abreMercadoPequeno();
  // Creating the screen computes nothing: only its first showing does.
  EXPECT_EQ(m_dialogos->texts().join(QLatin1Char('|')), QString());
  EXPECT_EQ(codigos().join(QLatin1Char(' ')), QStringLiteral("AAAA3 BBBB4 CCCC3 DDDD11"));
  EXPECT_EQ(t.medtData->text(), QStringLiteral("13/03/2024"));
  EXPECT_EQ(t.medtNroCotacoes->text(), QStringLiteral("5"));
  EXPECT_EQ(t.medtDatNroCotacoes->text(), QStringLiteral("05/03/2024"));
  EXPECT_EQ(t.lblVlrVarMed->text(), QStringLiteral("0,67%"));
  EXPECT_EQ(t.lblQtdAcoesAlt->text(), QStringLiteral("1 (25%)"));
  EXPECT_EQ(t.lblQtdAcoesEst->text(), QStringLiteral("1 (25%)"));
  EXPECT_EQ(t.lblQtdAcoesBai->text(), QStringLiteral("2 (50%)"));
  EXPECT_EQ(g_dat_calc_acoes, g_dat_cot_maxima);
  EXPECT_FALSE(t.sbarCotacoes->currentMessage().isEmpty());

  // Opened again with nothing invalidated: the last results stay.
  t.hide();
  dtmTabelas->clidsCotacoes().EmptyDataSet();
  t.show();
  EXPECT_EQ(dtmTabelas->clidsCotacoes().RecordCount(), 0);
  EXPECT_EQ(t.grade->QtdLinhasDados(), 4);
  // A zeroed signal computes again.
  t.hide();
  g_dat_calc_acoes = 0;
  t.show();
  EXPECT_EQ(dtmTabelas->clidsCotacoes().RecordCount(), 4);
}

TEST_F(CotacoesTela, LayoutAndCaptionFollowTheScreenWidth)
{
  preparaMercadoPequeno();
  const struct {
    int largura;
    bool largo;
    int larguraForm;
    const char *titulo;
  } casos[] = {
      {1100, false, 966, "Indicadores das Ações - PRINCIPAL - Mercado à Vista"},
      {1101, true, 1240, "Indicadores das Ações - Mercado à Vista"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.largura);
    g_dat_calc_acoes = 0;
    TfrmCotacoes &t = abre(c.largura);
    ConfereLayout(t, c.largo, c.larguraForm, c.titulo);
    EXPECT_EQ(t.stgrCotacoes->width(), c.largo ? 950 + 274 : 950);
    EXPECT_EQ(t.stgrCotacoes->columnWidth(1), g_nro_base_largura + 82);
    EXPECT_EQ(t.stgrCotacoes->columnWidth(13), g_nro_base_largura + 70 + (c.largo ? 0 : 3));
    EXPECT_TRUE(t.stgrCotacoes->isColumnHidden(19));
    EXPECT_TRUE(t.stgrCotacoes->isColumnHidden(20));
  }
}

// ---------------------------------------------------------- the fields

TEST_F(CotacoesTela, DateFieldAppliesOnlyWithEnterAndWithinItsLimits)
{
  TfrmCotacoes &t = abreMercadoPequeno();
  // Quotes from Monday 04/03 to Friday 15/03; Tuesday 12/03 a holiday.
  const struct {
    const char *texto;
    bool enter;
    const char *mensagem;  // empty: accepted or put back without a word
    const char *campo;     // the field afterwards
    int dataAcao;          // the screen date's day afterwards
    int n;                 // N afterwards
  } casos[] = {
      {"04/03/2024", true, "Data menor que o limite mínimo (05/03/2024).", "05/03/2024", 13, 5},
      {"18/03/2024", true, "Data maior que o limite máximo (15/03/2024).", "15/03/2024", 13, 5},
      {"09/03/2024", true, "Data inválida.", "13/03/2024", 13, 5},  // a Saturday
      {"12/03/2024", true, "Data inválida.", "13/03/2024", 13, 5},  // the holiday
      {"31/02/2024", true, "Data vazia ou inválida.", "13/03/2024", 13, 5},
      {"14/03/2024", false, "", "13/03/2024", 13, 5},  // left with Tab: put back
      {"13/03/2024", true, "", "13/03/2024", 13, 5},   // unchanged: nothing
      {"14/03/2024", true, "", "14/03/2024", 14, 5},
      // Five business days back from 08/03 reach the first quote date: N
      // becomes the days available, 04/03 to 07/03.
      {"08/03/2024", true, "", "08/03/2024", 8, 4},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.texto);
    m_dialogos->clear();
    g_dat_calc_setores = 99;
    digitaData(t.medtData, QString::fromLatin1(c.texto), c.enter);
    EXPECT_EQ(m_dialogos->texts().join(QLatin1Char('|')), QString::fromUtf8(c.mensagem));
    EXPECT_EQ(t.medtData->text(), QLatin1String(c.campo));
    EXPECT_EQ(m_tela->Estado().calculo.dat_acao, dia(c.dataAcao));
    EXPECT_EQ(m_tela->Estado().calculo.nro_cotacoes, c.n);
    const bool aplicada = c.mensagem[0] == 0 && QLatin1String(c.campo) == QLatin1String(c.texto) && c.enter
                          && c.dataAcao != 13;
    EXPECT_EQ(g_dat_calc_setores == 0, aplicada);
    if (aplicada) {
      EXPECT_EQ(g_dat_cotacao, dia(c.dataAcao));
      EXPECT_EQ(g_nro_cotacoes, c.n);
    }
  }

  // After the lower limit was put in the field, Enter on it accepts it.
  digitaData(t.medtData, QStringLiteral("01/03/2024"));
  EXPECT_EQ(t.medtData->text(), QStringLiteral("05/03/2024"));
  m_dialogos->clear();
  EnterNaData(t);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(m_tela->Estado().calculo.dat_acao, dia(5));
  EXPECT_EQ(m_tela->Estado().calculo.nro_cotacoes, 1);
}

TEST_F(CotacoesTela, WindowStartFieldSetsNFromTheDaysBetween)
{
  TfrmCotacoes &t = abreMercadoPequeno();
  const struct {
    const char *texto;
    const char *mensagem;
    const char *campo;
    int n;
  } casos[] = {
      {"01/03/2024", "Data menor que o limite mínimo (04/03/2024).", "04/03/2024", 5},
      {"15/03/2024", "Data maior que o limite máximo (14/03/2024).", "14/03/2024", 5},
      {"14/03/2024", "Data inválida.", "05/03/2024", 5},  // not before the date
      {"12/03/2024", "Data inválida.", "05/03/2024", 5},  // no quotes
      {"07/03/2024", "", "07/03/2024", 3},  // 07, 08, 11
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.texto);
    m_dialogos->clear();
    digitaData(t.medtDatNroCotacoes, QString::fromLatin1(c.texto));
    EXPECT_EQ(m_dialogos->texts().join(QLatin1Char('|')), QString::fromUtf8(c.mensagem));
    EXPECT_EQ(t.medtDatNroCotacoes->text(), QLatin1String(c.campo));
    EXPECT_EQ(m_tela->Estado().calculo.nro_cotacoes, c.n);
    EXPECT_EQ(t.medtNroCotacoes->text(), QString::number(c.n));
  }
  EXPECT_EQ(consulta(QStringLiteral("select distinct NRO_DIAS_INDICES from PARAMETRO_USUARIO")), QStringLiteral("3"));
}

// A day picked in a date field's calendar is applied as the same day typed:
// the weekday, the window start, the grid's rows and what the export takes.
// The picker's window takes the focus as a window system gives it, so the
// field is left (unchanged) before the day comes back.
TEST_F(CotacoesTela, PickedDateIsAppliedLikeTheTypedOne)
{
  TfrmCotacoes &t = abreMercadoPequeno();
  const auto escolhe = [&](QLineEdit *campo, void (TfrmCotacoes::*clique)(), QDate diaEscolhido) {
    campo->setFocus();
    if (QApplication::focusWidget() != campo)  // no active window: entered by hand
      (campo == t.medtData) ? t.medtDataEnter() : t.medtDatNroCotacoesEnter();
    m_dialogos->onModal([&](QDialog &d) {
      auto &calendario = dynamic_cast<TfrmCalendario &>(d);
      QFocusEvent saida(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
      QCoreApplication::sendEvent(campo, &saida);
      calendario.calvCalendario->setSelectedDate(diaEscolhido);
      calendario.calvCalendarioDblClick();
      return calendario.result();
    });
    (t.*clique)();
  };
  const auto estado = [&] {
    const ConteudoGradeIndicadores c = t.ObtemConteudoGrade();
    QStringList linhas;
    for (const QStringList &l : c.linhas)
      linhas << l.join(QLatin1Char(';'));
    return QStringList{t.medtData->text(), t.lblDiaSemana->text(), t.medtNroCotacoes->text(),
                       t.medtDatNroCotacoes->text(), DateToStr(c.dat_cotacao), c.des_dia_semana,
                       c.des_nro_cotacoes, DateToStr(c.dat_nro_cotacoes), linhas.join(QLatin1Char('|'))};
  };
  const QStringList em13 = estado();

  // The date field: typed, then back, then picked.
  digitaData(t.medtData, QStringLiteral("08/03/2024"));
  const QStringList digitada = estado();
  ASSERT_NE(digitada, em13);
  EXPECT_EQ(digitada[1], QStringLiteral("Sex"));
  digitaData(t.medtData, QStringLiteral("13/03/2024"));
  digitaN(QStringLiteral("5"));
  t.stgrCotacoes->setFocus();
  ASSERT_EQ(estado(), em13);
  m_dialogos->clear();
  escolhe(t.medtData, &TfrmCotacoes::medtDataClick, QDate(2024, 3, 8));
  EXPECT_EQ(m_dialogos->texts().join(QLatin1Char('|')), QString());
  EXPECT_EQ(estado(), digitada);
  EXPECT_EQ(m_tela->Estado().calculo.dat_acao, dia(8));
  // Entering the field again after the picker keeps the applied day.
  t.medtDataEnter();
  EXPECT_EQ(m_tela->Estado().des_valor_campo, QStringLiteral("08/03/2024"));
  t.stgrCotacoes->setFocus();

  // The window-start field.
  digitaData(t.medtData, QStringLiteral("13/03/2024"));
  digitaN(QStringLiteral("5"));
  digitaData(t.medtDatNroCotacoes, QStringLiteral("07/03/2024"));
  const QStringList inicioDigitado = estado();
  ASSERT_NE(inicioDigitado, em13);
  digitaN(QStringLiteral("5"));
  t.stgrCotacoes->setFocus();
  ASSERT_EQ(estado(), em13);
  escolhe(t.medtDatNroCotacoes, &TfrmCotacoes::medtDatNroCotacoesClick, QDate(2024, 3, 7));
  EXPECT_EQ(estado(), inicioDigitado);
  EXPECT_EQ(m_tela->Estado().calculo.nro_cotacoes, 3);
}

TEST_F(CotacoesTela, NFieldRefusesWithItsMessagesAndStoresTheWindow)
{
  TfrmCotacoes &t = abreMercadoPequeno();
  // Six business days from 04/03 up to the day before 13/03.
  const struct {
    const char *texto;
    bool enter;
    const char *mensagem;
    const char *campo;
    int n;
  } casos[] = {
      {"0", true, "Valor deve que ser maior que 0.", "5", 5},
      {"", true, "Campo de digitação obrigatória.", "5", 5},
      {"400", true, "Valor deve que ser menor ou igual a 300.", "300", 5},
      {"9", true, "Valor deve que ser menor ou igual a 6.", "6", 5},
      {"3", false, "", "5", 5},
      {"5", true, "", "5", 5},
      {"4", true, "", "4", 4},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.texto);
    m_dialogos->clear();
    digitaN(QString::fromLatin1(c.texto), c.enter);
    EXPECT_EQ(m_dialogos->texts().join(QLatin1Char('|')), QString::fromUtf8(c.mensagem));
    EXPECT_EQ(t.medtNroCotacoes->text().trimmed(), QLatin1String(c.campo));
    EXPECT_EQ(m_tela->Estado().calculo.nro_cotacoes, c.n);
  }
  // The window is stored for every profile of the user; the results are of N = 4.
  EXPECT_EQ(consulta(QStringLiteral("select distinct NRO_DIAS_INDICES from PARAMETRO_USUARIO")), QStringLiteral("4"));
  EXPECT_EQ(g_nro_cotacoes, 4);
  EXPECT_EQ(t.grade->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Var%(4)"));
  EXPECT_EQ(t.medtDatNroCotacoes->text(), QStringLiteral("06/03/2024"));

  // The step buttons: down stops at 1, up at the days available.
  for (int i = 0; i < 5; ++i)
    t.btnNroCotacoesBaixoClick();
  EXPECT_EQ(m_tela->Estado().calculo.nro_cotacoes, 1);
  for (int i = 0; i < 8; ++i)
    t.btnNroCotacoesCimaClick();
  EXPECT_EQ(m_tela->Estado().calculo.nro_cotacoes, 6);
  t.btnDataCimaClick();
  EXPECT_EQ(m_tela->Estado().calculo.dat_acao, dia(14));
  t.btnUltimaClick();
  EXPECT_EQ(m_tela->Estado().calculo.dat_acao, dia(15));
  t.btnDataCimaClick();
  EXPECT_EQ(m_tela->Estado().calculo.dat_acao, dia(15));
}

// ----------------------------------------------------------- the grid

TEST_F(CotacoesTela, TypeAheadSelectsTheRowOrAsksForTheCodeOrder)
{
  TfrmCotacoes &t = abreMercadoPequeno();
  const struct {
    int colunaOrdem;  // header clicks until sorted by it
    const char *teclas;
    const char *mensagem;
    const char *codigo;  // the current row's code afterwards
  } casos[] = {
      {1, "BB", "", "BBBB4"},
      {1, "D", "", "DDDD11"},
      {1, "Z", "", "DDDD11"},  // nothing begins with it: the row stays
      {2, "GA", "", "CCCC3"},  // GAMA ON
      // Sorted by Var% (the first row BBBB4): no search.
      {3, "A", "Ordene pelas colunas \"Ação\" ou \"Descrição\".", "BBBB4"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.teclas);
    if (m_tela->Estado().nro_coluna_ordem != c.colunaOrdem)
      t.stgrCotacoesHeaderMouseDown(c.colunaOrdem);
    m_dialogos->clear();
    for (const char *k = c.teclas; *k; ++k)
      t.stgrCotacoesKeyUp(*k);
    // The timer's turn, without waiting for it.
    t.tmrMontaPalavraTimer();
    EXPECT_EQ(m_dialogos->texts().join(QLatin1Char('|')), QString::fromUtf8(c.mensagem));
    EXPECT_EQ(t.grade->Codigo(t.stgrCotacoes->currentIndex().row()), QLatin1String(c.codigo));
  }
  // What type-ahead found is shown and remembered, and survives a refill.
  t.stgrCotacoesHeaderMouseDown(1);
  t.stgrCotacoesKeyUp('C');
  t.tmrMontaPalavraTimer();
  EXPECT_EQ(m_tela->Estado().cod_acao_busca, QStringLiteral("CCCC3"));
  EXPECT_EQ(t.lblLetraBusca->text(), QStringLiteral("CCCC3"));
  t.MontaGradeCotacoes(false);
  EXPECT_EQ(t.grade->Codigo(t.stgrCotacoes->currentIndex().row()), QStringLiteral("CCCC3"));
  // The timer is the screen's 750 ms one, restarted by each key.
  EXPECT_EQ(t.tmrMontaPalavra->interval(), 750);
  t.stgrCotacoesKeyUp('A');
  EXPECT_TRUE(t.tmrMontaPalavra->isActive());
}

TEST_F(CotacoesTela, HeaderClicksSortTheGridAndDoubleClicksMarkBold)
{
  TfrmCotacoes &t = abreMercadoPequeno();
  t.stgrCotacoesHeaderMouseDown(3);
  EXPECT_EQ(codigos().join(QLatin1Char(' ')), QStringLiteral("BBBB4 DDDD11 CCCC3 AAAA3"));
  t.stgrCotacoesHeaderMouseDown(3);
  EXPECT_EQ(codigos().join(QLatin1Char(' ')), QStringLiteral("AAAA3 CCCC3 DDDD11 BBBB4"));
  EXPECT_EQ(m_tela->Estado().nro_coluna_ordem, 3);
  t.stgrCotacoesHeaderMouseDown(0);
  EXPECT_EQ(m_tela->Estado().nro_coluna_ordem, 3);

  // A double click on a data cell toggles the stock's bold mark; the item
  // column does not.
  t.stgrCotacoesDblClick(0, 1);
  EXPECT_TRUE(g_lis_acoes_negrito.isEmpty());
  t.stgrCotacoesDblClick(5, 1);
  EXPECT_EQ(g_lis_acoes_negrito, QStringList{QStringLiteral("CCCC3")});
  EXPECT_EQ(consulta(QStringLiteral("select COD_ACAO from ACAO_NEGRITO")), QStringLiteral("CCCC3"));
  EXPECT_TRUE(t.grade->data(t.grade->index(1, 1), Qt::FontRole).value<QFont>().bold());
  t.stgrCotacoesDblClick(2, 1);
  EXPECT_TRUE(g_lis_acoes_negrito.isEmpty());
  EXPECT_EQ(consulta(QStringLiteral("select COD_ACAO from ACAO_NEGRITO")), QString());
  // A blank row has nothing to mark.
  t.stgrCotacoesDblClick(1, 10);
  EXPECT_TRUE(g_lis_acoes_negrito.isEmpty());
}

TEST_F(CotacoesTela, TabsListTheirStocksAndTheSectorComboFollowsTheRow)
{
  TfrmCotacoes &t = abreMercadoPequeno();
  t.stgrCotacoes->setCurrentIndex(t.grade->index(3, 1));  // DDDD11, ENERGIA
  t.pgctrlCotacoes->setCurrentIndex(AbaSetores);
  EXPECT_TRUE(t.cboxDesSetor->isEnabled());
  EXPECT_EQ(t.cboxDesSetor->currentText(), QStringLiteral("ENERGIA"));
  EXPECT_EQ(codigos().join(QLatin1Char(' ')), QStringLiteral("DDDD11"));
  t.cboxDesSetor->setCurrentIndex(t.cboxDesSetor->findText(QStringLiteral("BANCOS")));
  EXPECT_EQ(codigos().join(QLatin1Char(' ')), QStringLiteral("AAAA3 BBBB4"));
  // A key other than Enter in the combo waits for Enter.
  t.cboxDesSetorKeyDown(Qt::Key_Up);
  t.cboxDesSetor->setCurrentIndex(t.cboxDesSetor->findText(QStringLiteral("ENERGIA")));
  EXPECT_EQ(codigos().join(QLatin1Char(' ')), QStringLiteral("AAAA3 BBBB4"));
  t.cboxDesSetorKeyDown(Qt::Key_Return);
  EXPECT_EQ(codigos().join(QLatin1Char(' ')), QStringLiteral("DDDD11"));
  // Real keys: the arrows browse the sectors without computing; Enter applies.
  QTest::keyClick(t.cboxDesSetor, Qt::Key_Up);
  EXPECT_EQ(t.cboxDesSetor->currentText(), QStringLiteral("BANCOS"));
  EXPECT_EQ(codigos().join(QLatin1Char(' ')), QStringLiteral("DDDD11"));
  QTest::keyClick(t.cboxDesSetor, Qt::Key_Return);
  EXPECT_EQ(codigos().join(QLatin1Char(' ')), QStringLiteral("AAAA3 BBBB4"));
  EXPECT_EQ(m_tela->Estado().calculo.des_setor, QStringLiteral("BANCOS"));

  t.pgctrlCotacoes->setCurrentIndex(AbaMinhaCarteira);
  EXPECT_FALSE(t.cboxDesSetor->isEnabled());
  EXPECT_EQ(t.cboxDesSetor->count(), 0);
  EXPECT_EQ(codigos().join(QLatin1Char(' ')), QStringLiteral("AAAA3 EEEE3"));
  t.pgctrlCotacoes->setCurrentIndex(AbaDestaques);
  EXPECT_FALSE(t.medtNroCotacoes->isEnabled());
  t.pgctrlCotacoes->setCurrentIndex(AbaTodas);
  EXPECT_TRUE(t.medtNroCotacoes->isEnabled());
}

TEST_F(CotacoesTela, ProfileSwitchWithOneProfileSaysSo)
{
  TfrmCotacoes &t = abreMercadoPequeno();
  m_dialogos->clear();
  t.sbtnTrocaPerfilClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Nenhum outro perfil encontrado.")});
  // Without an active filter the filter switch changes nothing.
  m_dialogos->clear();
  t.sbtnFiltrosAcoesClick();
  EXPECT_EQ(consulta(QStringLiteral("select distinct IDC_FILTRO_ACOES from PARAMETRO_USUARIO")), QStringLiteral("N"));
  EXPECT_EQ(g_dat_calc_acoes, g_dat_cot_maxima);
}

// The main window's action: the quote guard, then the screen, created once.
TEST_F(CotacoesTela, MenuActionOpensTheScreenAfterTheQuoteGuard)
{
  preparaMercadoPequeno();
  Clock::fixa(QDateTime(QDate(2024, 3, 15), QTime(18, 0)));
  RegistraCotacoes();
  DefineLarguraTelaCotacoes(1100);
  TfrmMenuPrincipal menu;
  EXPECT_TRUE(menu.miteCotacoes->isEnabled());
  EXPECT_TRUE(menu.tbtnCotacoes->isEnabled());
  QString titulo;
  int linhas = -1;
  for (int i = 0; i < 2; ++i)
    m_dialogos->onModal([&](QDialog &d) {
      auto *t = qobject_cast<TfrmCotacoes *>(&d);
      if (t) {
        t->show();
        titulo = t->windowTitle();
        linhas = t->grade->QtdLinhasDados();
        t->hide();
      }
      return int(QDialog::Rejected);
    });
  menu.miteCotacoes->trigger();
  EXPECT_EQ(titulo, QStringLiteral("Indicadores das Ações - PRINCIPAL - Mercado à Vista"));
  EXPECT_EQ(linhas, 4);
  QDialog *primeira = ObtemTela(QStringLiteral("TfrmCotacoes"));
  menu.tbtnCotacoes->trigger();
  EXPECT_EQ(ObtemTela(QStringLiteral("TfrmCotacoes")), primeira);
  EXPECT_EQ(m_dialogos->modalsRun(), 2);
  LiberaTelas();
  Clock::libera();
}

// The quote guard says no: the download comes instead and the screen stays
// closed; "Ignorar" on late quotes opens the screen all the same.
TEST_F(CotacoesTela, MenuActionRefusedByTheQuoteGuardGoesToTheDownload)
{
  preparaMercadoPequeno();
  RegistraCotacoes();
  QStringList servicos;
  ServicosCotacoes s;
  s.SemArquivoCotahist = [] { return true; };
  s.TemCotacao = [&] {
    servicos << QStringLiteral("TemCotacao");
    return true;
  };
  AnotaDownload(s, servicos);
  s.CarregaCotMax = Cotacoes().CarregaCotMax;
  s.EnviaArquivosPendentes = Cotacoes().EnviaArquivosPendentes;
  RegistraServicosCotacoes(s);
  // The latest quote is of Friday 15/03; on Thursday 21/03 it is late.
  Clock::fixa(QDateTime(QDate(2024, 3, 21), QTime(18, 0)));
  DefineLarguraTelaCotacoes(1100);
  TfrmMenuPrincipal menu;

  const QString atrasadas = QStringLiteral("Efetue o download e a importação das cotações. Última importação: 15/03/2024.");
  const QString download = QStringLiteral("TemCotacao DownloadCotacoes ExecutaAbrirImporta I");
  const struct {
    const char *nome;
    bool semCotacoes;
    const char *botao;  // the guard's box: the button pressed; empty when none is shown
    QString mensagens;
    bool telaMostrada;
    QString servicos;
  } casos[] = {
      {"late, OK", false, "OK", atrasadas, false, download},
      {"late, Ignorar", false, "Ignorar", atrasadas, true, QString()},
      {"no quote at all", true, "", QStringLiteral("Nenhuma cotação encontrada."), false, download},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.semCotacoes) {
      executa({QStringLiteral("delete from COTACAO")});
      g_dat_cot_maxima = 0;
    }
    m_dialogos->clear();
    servicos.clear();
    QStringList mensagens;
    bool telaMostrada = false;
    const auto responde = [&](QDialog &d) {
      if (auto *caixa = qobject_cast<QMessageBox *>(&d)) {
        mensagens << caixa->text();
        for (QAbstractButton *b : caixa->buttons())
          if (b->text() == QLatin1String(c.botao))
            b->click();
        return caixa->result();
      }
      if (auto *tela = qobject_cast<TfrmCotacoes *>(&d)) {
        telaMostrada = true;
        tela->show();
        tela->hide();
      }
      return int(QDialog::Rejected);
    };
    // The guard's box, then the screen when it opens.
    if (c.botao[0])
      m_dialogos->onModal(responde);
    if (c.telaMostrada)
      m_dialogos->onModal(responde);
    menu.miteCotacoes->trigger();
    mensagens << m_dialogos->texts();
    EXPECT_EQ(mensagens.join(QLatin1Char('|')), c.mensagens);
    EXPECT_EQ(telaMostrada, c.telaMostrada);
    EXPECT_EQ(servicos.join(QLatin1Char(' ')), c.servicos);
  }
  LiberaTelas();
  Clock::libera();
}

// The popup's exclusions on the own-list tab: the stock leaves ACAO_USUARIO
// with its bold mark, its row leaves the grid, the row above becomes the
// current one; the last exclusion leaves the blank grid.
TEST_F(CotacoesTela, PopupExclusionsTakeTheRowOutOfTheOwnList)
{
  TfrmCotacoes &t = abreMercadoPequeno();
  t.pgctrlCotacoes->setCurrentIndex(AbaMinhaCarteira);
  ASSERT_EQ(codigos().join(QLatin1Char(' ')), QStringLiteral("AAAA3 EEEE3"));
  t.stgrCotacoesDblClick(5, 1);
  ASSERT_EQ(g_lis_acoes_negrito, QStringList{QStringLiteral("EEEE3")});

  const struct {
    int linha;  // the row right-clicked
    const char *lista;
    const char *atual;  // the current row's code afterwards
    int qtd;            // stocks left
  } casos[] = {
      {1, "AAAA3", "AAAA3", 1},
      {0, "", "", 0},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.linha);
    const QString codigo = t.grade->Codigo(c.linha);
    QMenu menu;
    // What the right click does before the menu opens: the row's code
    // becomes the stock clicked.
    t.stgrCotacoes->setCurrentIndex(t.grade->index(c.linha, 3));
    t.stgrCotacoesMouseUp(3, c.linha);
    ASSERT_EQ(t.Estado().cod_acao_clicada, codigo);
    t.ppupCotacoesPopup(menu);
    QAction *excluir = menu.findChild<QAction *>(QStringLiteral("miteExcluirCarteira"));
    ASSERT_NE(excluir, nullptr);
    EXPECT_EQ(excluir->text(), QStringLiteral("&Excluir \"") + codigo + QStringLiteral("\" de Minha Carteira"));
    EXPECT_TRUE(excluir->isVisible());
    excluir->trigger();
    EXPECT_EQ(codigos().join(QLatin1Char(' ')), QLatin1String(c.lista));
    EXPECT_EQ(consulta(QStringLiteral("select COD_ACAO from ACAO_USUARIO where IDF_PERFIL = 1 and"
                                      " COD_ACAO in ('AAAA3', 'EEEE3') order by COD_ACAO")),
              QLatin1String(c.lista));
    EXPECT_EQ(t.grade->rowCount(), g_nro_min_linhas - 1);
    EXPECT_EQ(t.grade->Codigo(t.stgrCotacoes->currentIndex().row()), QLatin1String(c.atual));
    EXPECT_EQ(m_tela->Estado().cod_acao_busca, QLatin1String(c.atual));
    QString status;
    ObtemMsgRegistros(c.qtd, QStringLiteral("S"), status);
    EXPECT_EQ(t.sbarCotacoes->currentMessage(), status);
  }
  EXPECT_TRUE(g_lis_acoes_negrito.isEmpty());
  EXPECT_EQ(consulta(QStringLiteral("select COD_ACAO from ACAO_NEGRITO")), QString());
  EXPECT_EQ(t.lblQtdAcoesAlt->text(), QStringLiteral("0 (0%)"));
}

// A thousand stocks at N = 250: keyboard input that arrives during the run
// waits until the run is over, and a header click sorts the thousand rows.
TEST_F(CotacoesTela, AThousandStocksComputeWithoutTakingInputMidRun)
{
  preparaMercadoGerado(1000, 252, 20);
  TfrmCotacoes &t = abre();
  ASSERT_EQ(m_tela->Estado().calculo.nro_cotacoes, 20);
  ASSERT_EQ(t.grade->QtdLinhasDados(), 1000);

  struct Observador : QObject {
    bool durante = false, depois = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
      if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F5)
        (frmMensGauge ? durante : depois) = true;
      return false;
    }
  } observador;
  qApp->installEventFilter(&observador);
  QWindow *janela = t.windowHandle();
  ASSERT_NE(janela, nullptr);
  QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
      janela, QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, QString(), false, 1);
  QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
      janela, QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier, QString(), false, 1);

  digitaN(QStringLiteral("250"));
  EXPECT_EQ(m_tela->Estado().calculo.nro_cotacoes, 250);
  EXPECT_EQ(t.grade->QtdLinhasDados(), 1000);
  EXPECT_FALSE(observador.durante);
  QCoreApplication::processEvents();
  qApp->removeEventFilter(&observador);
  EXPECT_FALSE(observador.durante);
  EXPECT_TRUE(observador.depois);
  EXPECT_EQ(consulta(QStringLiteral("select NRO_DIAS_INDICES from PARAMETRO_USUARIO")), QStringLiteral("250"));

  // Sorted by the volume, both ways, over the thousand rows.
  t.stgrCotacoesHeaderMouseDown(18);
  t.stgrCotacoesHeaderMouseDown(18);
  ASSERT_EQ(t.grade->QtdLinhasDados(), 1000);
  const auto volume = [&](int r) { return LeValorCelulaCotacoes(t.grade->TextosLinha(r).at(18)); };
  bool ordenada = true;
  for (int r = 1; r < 1000; ++r)
    ordenada = ordenada && volume(r - 1) >= volume(r);
  EXPECT_TRUE(ordenada);
  EXPECT_EQ(t.grade->data(t.grade->index(999, 0)).toString(), QStringLiteral("1000"));
}

// Each tab at 1100 (narrow) and 1280 (wide) pixels, on generated quotes, for
// a person to look at; the rows carry colours and bold marks.
// A name as wide as the exchange's twelve characters allow, held by two
// portfolios: on every tab the description column is as wide as its widest
// text, none cut.
TEST_F(CotacoesTela, TheDescriptionColumnFitsItsTextsOnEveryTab)
{
  preparaMercadoGerado(20, 40, 20);
  const QStringList listas{
      QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (30, 'BANCOS')"),
      QStringLiteral("update ACAO set IDF_SETOR = 30"),
      QStringLiteral("insert into ACAO_USUARIO select first 8 COD_ACAO, 1, 1 from ACAO order by COD_ACAO")};
  const QString largas = QStringLiteral("update ACAO set DES_ACAO = 'MMMMWWWWMMMM', COD_TIPO_ACAO = 'PNB'"
                                        " where COD_ACAO in (select first 6 COD_ACAO from ACAO order by COD_ACAO)");
  executa(listas + carteira(101, "CORRETORA A") + carteira(102, "CORRETORA B") + QStringList{criterio(20), largas});
  g_dat_calc_acoes = 0;
  TfrmCotacoes &t = abre();
  const int coluna = IndiceColuna(ColunaCotacoes::Descricao);
  const QFontMetrics medida(t.stgrCotacoes->font());
  for (int aba = AbaTodas; aba <= AbaSetores; ++aba) {
    SCOPED_TRACE(aba);
    if (aba != AbaTodas)
      t.pgctrlCotacoes->setCurrentIndex(aba);
    ASSERT_GT(t.grade->QtdLinhasDados(), 0);
    int maior = 0;
    for (int r = 0; r < t.grade->QtdLinhasDados(); ++r)
      maior = std::max(maior, medida.horizontalAdvance(t.grade->index(r, coluna).data().toString()));
    EXPECT_GT(maior, 157);  // wider than the column's design
    EXPECT_GE(t.stgrCotacoes->columnWidth(coluna), maior + 4);
  }
}

TEST_F(CotacoesTela, ScreenshotsOfEveryTab)
{
  if (qEnvironmentVariableIsEmpty("VELBROOK_SCREENSHOT_DIR"))
    GTEST_SKIP() << "VELBROOK_SCREENSHOT_DIR não definido";
  preparaMercadoGerado(60, 40, 20);
  // An own list, a sector, a recommended portfolio and a highlight criterion.
  const QStringList listas{
      QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (30, 'BANCOS')"),
      QStringLiteral("update ACAO set IDF_SETOR = 30"
                     " where COD_ACAO in (select first 12 COD_ACAO from ACAO order by COD_ACAO)"),
      QStringLiteral("insert into ACAO_USUARIO select first 8 COD_ACAO, 1, 1 from ACAO order by COD_ACAO desc")};
  // The longest description the exchange gives a stock, held by a portfolio.
  const QString longa = QStringLiteral("update ACAO set DES_ACAO = 'ITAUUNIBANCO', COD_TIPO_ACAO = 'PN'"
                                       " where COD_ACAO in (select first 6 COD_ACAO from ACAO order by COD_ACAO)");
  executa(listas + carteira(101, "CORRETORA A") + QStringList{criterio(60), longa});
  g_lis_acoes_negrito = {consulta(QStringLiteral("select first 1 skip 2 COD_ACAO from ACAO order by COD_ACAO"))};
  for (int largura : {1100, 1280}) {
    g_dat_calc_acoes = 0;
    TfrmCotacoes &t = abre(largura);
    t.move(0, 0);
    for (int aba = AbaTodas; aba <= AbaSetores; ++aba) {
      if (aba != AbaTodas)
        t.pgctrlCotacoes->setCurrentIndex(aba);
      t.stgrCotacoes->setCurrentIndex(t.grade->index(2, 1));
      SalvaImagemTela(&t, QStringLiteral("cotacoes_aba%1_%2").arg(aba).arg(largura));
    }
    m_tela.reset();
  }
}

}  // namespace
