#include "quotes/screens/CotacoesSetores.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/ServicosCotacoes.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/engine/Indicadores.h"
#include "quotes/import/Importacao.h"
#include "quotes/screens/Cotacoes.h"
#include "quotes/screens/GradeCotacoes.h"
#include "quotes/screens/Registro.h"
#include "tests/quotes/MercadoCotacoes.h"
#include "tests/quotes/TelaIndicadoresTeste.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using namespace cotacoes_teste;

// Counts the progress boxes shown while it lives.
struct ContaCaixas : QObject {
  ContaCaixas() { qApp->installEventFilter(this); }
  ~ContaCaixas() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject *o, QEvent *e) override
  {
    if (e->type() == QEvent::Show && o->objectName() == QLatin1String("frmMensGauge"))
      ++caixas;
    return false;
  }
  int caixas = 0;
};

// Both screens' own state back to a first opening.
void zeraEstadoTelas()
{
  ZeraEstadoTelasIndicadores();
  g_idc_recalcula_setores = false;
  g_lis_setores_negrito.clear();
}

class CotacoesSetoresTela : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    zeraEstadoTelas();
  }
  void TearDown() override
  {
    m_setores.reset();
    m_acoes.reset();
    FechaMensGauge();
    FechaMensagem();
    DefineLarguraTelaCotacoes(0);
    DataModuleTest::TearDown();
  }

  // The small market of the stock screen's tests on 13/03/2024 with N = 5:
  // BANCOS holds AAAA3 (+5,00 %), BBBB4 (-1,98 %), the black-listed EEEE3
  // and GGGG3 (no quote on 13/03); ENERGIA holds DDDD11 (-0,36 %); CCCC3 has
  // no sector. Two profiles.
  void prepara(const QStringList &extras = {})
  {
    PreparaMercadoTelas();
    executa(QStringList{QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Principal')"),
                        QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (2, 1, 'Segundo')")}
            + extras);
    zeraEstadoTelas();
  }

  TfrmCotacoesSetores &abre(int largura = 1400) { return AbreTela(m_setores, largura); }
  QString siglas() const { return CodigosGrade(*m_setores).join(QLatin1Char(' ')); }

  std::unique_ptr<TfrmCotacoesSetores> m_setores;
  std::unique_ptr<TfrmCotacoes> m_acoes;
};

// ------------------------------------------------------------- opening

TEST_F(CotacoesSetoresTela, OpeningShowsTheSectorsAndComputesOnlyWhenTheSignalSaysSo)
{
  prepara();
  ContaCaixas contador;
  TfrmCotacoesSetores &t = abre();
  EXPECT_EQ(contador.caixas, 1);
  EXPECT_EQ(m_dialogos->texts().join(QLatin1Char('|')), QString());
  EXPECT_EQ(t.windowTitle(), QStringLiteral("Indicadores dos Setores - Mercado à Vista"));
  EXPECT_EQ(siglas(), QStringLiteral("BANCOS ENERGI"));
  EXPECT_EQ(t.grade->Texto(0, 2), QStringLiteral("BANCOS"));
  // BANCOS: (5,00 - 1,98) / 2 = 1,51; the average of the sectors
  // (1,51 - 0,36) / 2 = 0,575.
  EXPECT_EQ(t.grade->Texto(0, 3), QStringLiteral("1,51"));
  EXPECT_EQ(t.grade->Texto(1, 3), QStringLiteral("-0,36"));
  EXPECT_EQ(t.lblVlrVarMed->text(), QStringLiteral("0,58%"));
  EXPECT_EQ(t.lblAcoesAlt->text(), QStringLiteral("SETORES EM ALTA :"));
  EXPECT_EQ(t.lblQtdAcoesAlt->text(), QStringLiteral("1 (50%)"));
  EXPECT_EQ(t.lblQtdAcoesEst->text(), QStringLiteral("0 (0%)"));
  EXPECT_EQ(t.lblQtdAcoesBai->text(), QStringLiteral("1 (50%)"));
  QString status;
  ObtemMsgRegistros(2, QStringLiteral("S"), status);
  EXPECT_EQ(t.sbarCotacoesSetores->currentMessage(), status);
  EXPECT_EQ(t.medtDatNroCotacoes->toolTip(), QStringLiteral("Data correspondente a 5 cotações atrás"));
  EXPECT_EQ(t.grade->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Setor"));
  EXPECT_EQ(t.grade->headerData(5, Qt::Horizontal).toString(), QStringLiteral("IL(5)"));
  EXPECT_EQ(t.grade->headerData(5, Qt::Horizontal, Qt::ToolTipRole).toString(),
            QStringLiteral("Variação Média entre Máximos Atuais e Fechamentos Anteriores nas últimas 5 cotações"));
  EXPECT_EQ(g_dat_calc_setores, g_dat_cot_maxima);

  // What the export takes: the sector variant with the sector list.
  g_lis_setores_negrito = {QStringLiteral("ENERGI")};
  const ConteudoGradeIndicadores c = t.ObtemConteudoGrade();
  EXPECT_TRUE(c.idc_setores);
  EXPECT_FALSE(c.idc_destaques);
  EXPECT_EQ(c.lis_negrito, g_lis_setores_negrito);
  EXPECT_EQ(c.linhas.size(), 2);
  EXPECT_EQ(c.titulos.value(0).trimmed(), QStringLiteral("Var%(5)"));
  EXPECT_EQ(c.qtd_alta, 1);
  EXPECT_EQ(c.per_baixa, 50);

  // Opened again twice with nothing invalidated: no box, the grid and its
  // order stay.
  t.stgrCotacoesSetoresMouseDown(3, -1);
  ASSERT_EQ(siglas(), QStringLiteral("ENERGI BANCOS"));
  for (int i = 0; i < 2; ++i) {
    t.hide();
    dtmTabelas->clidsCotacoesSetores().EmptyDataSet();
    t.show();
  }
  EXPECT_EQ(contador.caixas, 1);
  EXPECT_EQ(siglas(), QStringLiteral("ENERGI BANCOS"));
  EXPECT_EQ(t.Estado().nro_coluna_ordem, 3);
}

TEST_F(CotacoesSetoresTela, ADayWithoutSectorsShowsZerosAndNoRecord)
{
  prepara({QStringLiteral("update ACAO set IDF_SETOR = null")});
  TfrmCotacoesSetores &t = abre();
  EXPECT_EQ(t.grade->QtdLinhasDados(), 0);
  EXPECT_EQ(t.grade->rowCount(), g_nro_min_linhas - 1);
  EXPECT_EQ(t.lblVlrVarMed->text(), QStringLiteral("0,00%"));
  for (QLabel *l : {t.lblQtdAcoesAlt, t.lblQtdAcoesEst, t.lblQtdAcoesBai})
    EXPECT_EQ(l->text(), QStringLiteral("0 (0%)")) << l->objectName().toStdString();
  EXPECT_EQ(t.sbarCotacoesSetores->currentMessage(), QStringLiteral("Nenhum registro encontrado"));
}

TEST_F(CotacoesSetoresTela, LayoutCaptionAndColumnsFollowTheScreenWidth)
{
  prepara();
  const struct {
    int largura;
    bool largo;
    int larguraForm;
    int extraFechamento, extraVolume;
    const char *titulo;
  } casos[] = {
      {1100, false, 957, 11, 13, "Indicadores dos Setores - PRINCIPAL - Mercado à Vista"},
      {1101, true, 957 + 284, 0, 0, "Indicadores dos Setores - Mercado à Vista"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.largura);
    g_dat_calc_setores = 0;
    TfrmCotacoesSetores &t = abre(c.largura);
    ConfereLayout(t, c.largo, c.larguraForm, c.titulo);
    EXPECT_EQ(t.stgrCotacoesSetores->columnWidth(2), g_nro_base_largura + 265);
    EXPECT_EQ(t.stgrCotacoesSetores->columnWidth(13), g_nro_base_largura + 70 + c.extraFechamento);
    EXPECT_EQ(t.stgrCotacoesSetores->columnWidth(18), g_nro_base_largura + 114 + c.extraVolume);
    EXPECT_TRUE(t.stgrCotacoesSetores->isColumnHidden(19));
    // The filter and profile buttons beside "Exportar" or under it.
    EXPECT_EQ(t.sbtnFiltrosAcoes->y() == t.btnExportar->y(), c.largo);
  }
}

// ---------------------------------------------------------- the fields

// The date and N are the stock screen's: a change on either screen makes the
// other compute at its next opening with that date and N.
TEST_F(CotacoesSetoresTela, DateAndNAreSharedWithTheStockScreenBothWays)
{
  prepara();
  ContaCaixas contador;
  DefineLarguraTelaCotacoes(1400);
  m_acoes = std::make_unique<TfrmCotacoes>();
  m_acoes->show();
  TfrmCotacoesSetores &s = abre();
  ASSERT_EQ(contador.caixas, 2);
  s.hide();

  // The stock screen moves to 14/03.
  DigitaData(*m_acoes, m_acoes->medtData, QStringLiteral("14/03/2024"));
  ASSERT_EQ(m_acoes->Estado().calculo.dat_acao, dia(14));
  m_acoes->hide();
  EXPECT_EQ(g_dat_calc_setores, 0);
  contador.caixas = 0;
  s.show();
  EXPECT_EQ(contador.caixas, 1);
  EXPECT_EQ(s.medtData->text(), QStringLiteral("14/03/2024"));
  EXPECT_EQ(s.Estado().calculo.dat_acao, dia(14));
  EXPECT_EQ(s.Estado().calculo.nro_cotacoes, 5);
  // BANCOS on 14/03: AAAA3 10,50 -> 10,60 (+0,9524), BBBB4 19,80 -> 19,90
  // (+0,5051); their mean 0,72875 truncated to 0,7287.
  EXPECT_EQ(s.grade->Texto(0, 3), QStringLiteral("0,73"));

  // The sector screen changes N; the stock screen was not touched.
  const TDateTime calculoAcoes = g_dat_calc_acoes;
  ASSERT_EQ(calculoAcoes, g_dat_cot_maxima);
  DigitaN(s, QStringLiteral("4"));
  EXPECT_EQ(g_nro_cotacoes, 4);
  EXPECT_EQ(g_dat_calc_acoes, 0);
  EXPECT_EQ(g_dat_calc_setores, g_dat_cot_maxima);
  EXPECT_EQ(consulta(QStringLiteral("select distinct NRO_DIAS_INDICES from PARAMETRO_USUARIO")), QStringLiteral("4"));
  EXPECT_EQ(s.grade->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Var%(4)"));
  s.hide();
  contador.caixas = 0;
  m_acoes->show();
  EXPECT_EQ(contador.caixas, 1);
  EXPECT_EQ(m_acoes->Estado().calculo.nro_cotacoes, 4);
  EXPECT_EQ(m_acoes->medtNroCotacoes->text(), QStringLiteral("4"));
  EXPECT_EQ(m_acoes->grade->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Var%(4)"));

  // And a date changed here reaches the stock screen.
  m_acoes->hide();
  s.show();
  s.btnDataBaixoClick();
  EXPECT_EQ(g_dat_cotacao, dia(13));
  EXPECT_EQ(g_dat_calc_acoes, 0);
  s.hide();
  m_acoes->show();
  EXPECT_EQ(m_acoes->Estado().calculo.dat_acao, dia(13));
  EXPECT_EQ(m_acoes->medtData->text(), QStringLiteral("13/03/2024"));

  // Two openings of each without a change: nothing computes.
  contador.caixas = 0;
  for (int i = 0; i < 2; ++i) {
    m_acoes->hide();
    s.show();
    s.hide();
    m_acoes->show();
  }
  EXPECT_EQ(contador.caixas, 0);
}

// What the screen shows: the date, its weekday, every grid line and the totals.
QStringList mostrado(const TfrmCotacoesSetores &t)
{
  QStringList l = {t.medtData->text(), t.lblDiaSemana->text(), t.lblVlrVarMed->text(), t.lblQtdAcoesAlt->text(),
                   t.lblQtdAcoesBai->text()};
  for (int r = 0; r < t.grade->QtdLinhasDados(); ++r)
    l << t.grade->TextosLinha(r).join(QLatin1Char('|'));
  return l;
}

// A click on "Última" while the screen computes another date reaches nothing,
// neither during the computation nor after it: the screen ends on the date it
// computed, with that date's values.
TEST_F(CotacoesSetoresTela, SectorScreenShowsTheValuesOfItsDate)
{
  prepara();
  // 14/03 computed on its own, from 13/03.
  QStringList de14;
  {
    TfrmCotacoesSetores &t = abre();
    ASSERT_EQ(t.medtData->text(), QStringLiteral("13/03/2024"));
    t.btnDataCimaClick();
    de14 = mostrado(t);
    ASSERT_EQ(de14.first(), QStringLiteral("14/03/2024"));
    ASSERT_GT(t.grade->QtdLinhasDados(), 0);
  }

  // The click as it would arrive were events dispatched inside the
  // computation (at once), and as the window system hands it over (queued).
  for (const bool naHora : {true, false}) {
    SCOPED_TRACE(naHora ? "at once" : "queued");
    g_dat_cotacao = dia(13);
    g_dat_calc_setores = 0;
    TfrmCotacoesSetores &t = abre();
    ASSERT_EQ(t.medtData->text(), QStringLiteral("13/03/2024"));
    bool clicou = false;
    QTimer durante;
    durante.setInterval(0);
    QObject::connect(&durante, &QTimer::timeout, [&] {
      // Once the stock loop has begun.
      if (clicou || !frmMensGauge || frmMensGauge->ggeMensGauge->value() == 0)
        return;
      clicou = true;
      const QPoint centro = t.btnUltima->rect().center();
      if (naHora) {
        QTest::mouseClick(t.btnUltima, Qt::LeftButton, {}, centro);
      } else {
        QWindow *janela = t.windowHandle();
        const QPointF local = t.btnUltima->mapTo(&t, QPointF(centro));
        const QPointF global = t.mapToGlobal(local);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            janela, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            janela, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
      }
    });
    durante.start();
    t.btnDataCimaClick();
    durante.stop();
    QCoreApplication::processEvents();  // what the screen's event loop does next
    EXPECT_TRUE(clicou);
    EXPECT_EQ(mostrado(t), de14);
    EXPECT_EQ(t.Estado().calculo.dat_acao, dia(14));
    EXPECT_EQ(g_dat_cotacao, dia(14));
  }
}

TEST_F(CotacoesSetoresTela, FieldMessagesOfThisScreen)
{
  prepara();
  TfrmCotacoesSetores &t = abre();
  // Quotes from Monday 04/03 to Friday 15/03; Tuesday 12/03 a holiday.
  enum Campo { Data, Inicio, N };
  const struct {
    Campo campo;
    const char *texto;
    const char *mensagem;  // empty: accepted or put back without a word
    const char *depois;    // the field afterwards
    bool calcula;          // the change was applied
  } casos[] = {
      {Data, "04/03/2024", "Data menor que a data mínima (05/03/2024).", "05/03/2024", false},
      {Data, "18/03/2024", "Data maior que a data máxima (15/03/2024).", "15/03/2024", false},
      {Data, "09/03/2024", "Data inválida.", "13/03/2024", false},
      {Data, "31/02/2024", "Data vazia ou inválida.", "13/03/2024", false},
      {Inicio, "01/03/2024", "Data menor que o limite mínimo (04/03/2024).", "04/03/2024", false},
      {Inicio, "15/03/2024", "Data maior que o limite máximo (14/03/2024).", "14/03/2024", false},
      {Inicio, "13/03/2024", "Data inválida.", "05/03/2024", false},
      {N, "0", "Valor deve que ser maior que 0.", "5", false},
      {N, "", "Campo de digitação obrigatória.", "5", false},
      {N, "400", "Valor deve que ser menor ou igual a 300.", "300", false},
      {N, "9", "Valor deve que ser menor ou igual a 6.", "6", false},
      {Data, "14/03/2024", "", "14/03/2024", true},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.texto);
    m_dialogos->clear();
    g_dat_calc_acoes = 99;
    const TDateTime calculoSetores = g_dat_calc_setores;
    QLineEdit *campo = c.campo == Data ? t.medtData : c.campo == Inicio ? t.medtDatNroCotacoes : t.medtNroCotacoes;
    if (c.campo == N)
      DigitaN(t, QString::fromLatin1(c.texto));
    else
      DigitaData(t, campo, QString::fromLatin1(c.texto));
    EXPECT_EQ(m_dialogos->texts().join(QLatin1Char('|')), QString::fromUtf8(c.mensagem));
    EXPECT_EQ(campo->text().trimmed(), QLatin1String(c.depois));
    // A change here zeroes the stock screen's computed date, never its own.
    EXPECT_EQ(g_dat_calc_acoes == 0, c.calcula);
    EXPECT_EQ(g_dat_calc_setores, calculoSetores);
    EXPECT_EQ(t.Estado().calculo.nro_cotacoes, 5);
    if (c.campo == Data && !c.calcula) {
      EXPECT_EQ(t.Estado().calculo.dat_acao, dia(13));
    }
  }
  EXPECT_EQ(t.Estado().calculo.dat_acao, dia(14));
  EXPECT_EQ(g_dat_cotacao, dia(14));

  // The lower limit put in the field is accepted by Enter on it.
  DigitaData(t, t.medtData, QStringLiteral("01/03/2024"));
  ASSERT_EQ(t.medtData->text(), QStringLiteral("05/03/2024"));
  m_dialogos->clear();
  EnterNaData(t);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(t.Estado().calculo.dat_acao, dia(5));
  EXPECT_EQ(t.Estado().calculo.nro_cotacoes, 1);
}

// ------------------------------------------------------------ the grid

// The hint of a sector's stocks: four to a line while none is dropped; a
// dropped stock still counts for the line breaks and the time.
TEST(DicaAcoesSetor, FourStocksALineEndingWithTwoBlanks)
{
  std::vector<t_acao> nove;
  for (int i = 1; i <= 9; ++i)
    nove.push_back({QStringLiteral("ACAO%1").arg(i), QStringLiteral("NOME%1").arg(i), QStringLiteral("ON")});
  const auto sem = [](const std::set<int> &fora) {
    return [fora](const t_acao &a) { return !fora.count(a.cod_acao.mid(4).toInt()); };
  };
  const struct {
    const char *caso;
    std::vector<t_acao> acoes;
    std::function<bool(const t_acao &)> mantem;
    std::vector<int> porLinha;  // items on each line
    const char *primeiraLinha;
    int tempo;
  } casos[] = {
      {"nine kept", nove, {}, {4, 4, 1},
       "ACAO1 - NOME1 ON  /  ACAO2 - NOME2 ON  /  ACAO3 - NOME3 ON  /  ACAO4 - NOME4 ON  /  ", 9700},
      {"the fifth dropped", nove, sem({5}), {7, 1},
       "ACAO1 - NOME1 ON  /  ACAO2 - NOME2 ON  /  ACAO3 - NOME3 ON  /  ACAO4 - NOME4 ON  /  "
       "ACAO6 - NOME6 ON  /  ACAO7 - NOME7 ON  /  ACAO8 - NOME8 ON  /  ",
       9700},
      {"the first dropped", nove, sem({1}), {3, 4, 1},
       "ACAO2 - NOME2 ON  /  ACAO3 - NOME3 ON  /  ACAO4 - NOME4 ON  /  ", 9700},
      {"the last dropped", nove, sem({9}), {4, 4}, nullptr, 9700},
      {"one stock", {nove[0]}, {}, {1}, "ACAO1 - NOME1 ON  ", 2501},
      {"two stocks", {nove[0], nove[1]}, {}, {2}, nullptr, 3400},
      {"none", {}, {}, {}, "", 2501},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    int tempo = 0;
    const QString dica = DicaAcoesSetor(c.acoes, c.mantem, &tempo);
    EXPECT_EQ(tempo, c.tempo);
    const QStringList linhas = dica.isEmpty() ? QStringList() : dica.split(QLatin1Char('\n'));
    std::vector<int> porLinha;
    for (const QString &l : linhas)
      porLinha.push_back(static_cast<int>(l.count(QStringLiteral(" - "))));
    EXPECT_EQ(porLinha, c.porLinha) << dica.toStdString();
    if (c.primeiraLinha) {
      EXPECT_EQ(linhas.value(0), QString::fromLatin1(c.primeiraLinha));
    }
    if (!dica.isEmpty()) {
      EXPECT_TRUE(dica.endsWith(QStringLiteral("ON  "))) << dica.toStdString();
      EXPECT_FALSE(dica.endsWith(QStringLiteral("   "))) << dica.toStdString();
    }
  }
}

// A sector of 308 stocks: twenty lines of four, a line for the other 228,
// and 30 s on the screen rather than more than four minutes.
TEST(DicaAcoesSetor, ALargeSectorIsCutToTwentyLinesAndThirtySeconds)
{
  std::vector<t_acao> acoes;
  for (int i = 1; i <= 308; ++i)
    acoes.push_back({QStringLiteral("AC%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("NOME"), QStringLiteral("ON")});
  int tempo = 0;
  const QStringList linhas = DicaAcoesSetor(acoes, {}, &tempo).split(QLatin1Char('\n'));
  ASSERT_EQ(linhas.size(), g_nro_max_linhas_dica_setor + 1);
  EXPECT_TRUE(linhas[19].endsWith(QStringLiteral("AC080 - NOME ON  "))) << linhas[19].toStdString();
  EXPECT_EQ(linhas.last(), QStringLiteral("e mais 228 ação(ões)"));
  EXPECT_EQ(tempo, 30000);
  // Stocks dropped among the first eighty make no room for later ones: the
  // lines follow the stocks read.
  const std::set<QString> fora = {QStringLiteral("AC002"), QStringLiteral("AC003")};
  const QStringList menos =
      DicaAcoesSetor(acoes, [&](const t_acao &a) { return !fora.count(a.cod_acao); }).split(QLatin1Char('\n'));
  EXPECT_EQ(menos.last(), QStringLiteral("e mais 228 ação(ões)"));
}

TEST_F(CotacoesSetoresTela, DescriptionClickListsTheSectorsStocksOfTheDay)
{
  prepara();
  TfrmCotacoesSetores &t = abre();
  QWidget *area = t.stgrCotacoesSetores->viewport();
  t.stgrCotacoesSetores->setCurrentIndex(t.grade->index(0, 2));
  t.stgrCotacoesSetoresMouseUp(2, 0);
  // EEEE3 is black-listed, GGGG3 has no quote on 13/03; two rows read.
  EXPECT_EQ(area->toolTip(), QStringLiteral("AAAA3 - ALFA ON  /  BBBB4 - BETA PN  "));
  EXPECT_EQ(area->toolTipDuration(), 3400);

  // With the stable-stocks rule BBBB4 (no quote on 07/03) is dropped, and
  // still counts for the time.
  g_parame.idc_acao_estavel = QStringLiteral("S");
  g_idc_acoes_estaveis = true;
  t.stgrCotacoesSetoresMouseUp(2, 0);
  EXPECT_EQ(area->toolTip(), QStringLiteral("AAAA3 - ALFA ON  "));
  EXPECT_EQ(area->toolTipDuration(), 3400);

  // Any other cell clears it.
  t.stgrCotacoesSetores->setCurrentIndex(t.grade->index(0, 3));
  t.stgrCotacoesSetoresMouseUp(3, 0);
  EXPECT_EQ(area->toolTip(), QString());
}

TEST_F(CotacoesSetoresTela, DoubleClickTogglesTheBoldMarkOfTheAbbreviation)
{
  // CCCC3 in "ENERGIAS": abbreviated "ENERGI" like "ENERGIA".
  prepara({QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (32, 'ENERGIAS')"),
           QStringLiteral("update ACAO set IDF_SETOR = 32 where COD_ACAO = 'CCCC3'")});
  TfrmCotacoesSetores &t = abre();
  ASSERT_EQ(siglas(), QStringLiteral("BANCOS ENERGI ENERGI"));
  const auto negritos = [&] {
    QStringList l;
    for (int r = 0; r < t.grade->QtdLinhasDados(); ++r)
      l << (t.grade->data(t.grade->index(r, 1), Qt::FontRole).value<QFont>().bold() ? QStringLiteral("B")
                                                                                      : QStringLiteral("-"));
    return l.join(QString());
  };
  const QString marcados = QStringLiteral("select COD_SETOR from SETOR_NEGRITO where IDF_USUARIO = 1");

  const struct {
    const char *caso;
    int coluna, linha;  // the press, then the double click on the same cell
    const char *negrito;
    const char *gravados;
  } casos[] = {
      {"header", 3, -1, "---", ""},
      {"item column", 0, 1, "---", ""},
      {"a sector sharing its abbreviation", 5, 1, "-BB", "ENERGI"},
      {"the other one takes it away", 2, 2, "---", ""},
      {"a blank row", 4, 10, "---", ""},
      {"another sector", 1, 0, "B--", "BANCOS"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    t.stgrCotacoesSetoresMouseDown(c.coluna, c.linha);
    if (c.linha >= 0)
      t.stgrCotacoesSetores->setCurrentIndex(t.grade->index(c.linha, c.coluna));
    t.stgrCotacoesSetoresDblClick(c.coluna, std::max(c.linha, 0));
    // The header press sorted by Var%: back to the abbreviations.
    if (c.linha < 0) {
      t.stgrCotacoesSetoresMouseDown(1, -1);
      if (siglas() != QStringLiteral("BANCOS ENERGI ENERGI"))
        t.stgrCotacoesSetoresMouseDown(1, -1);
    }
    EXPECT_EQ(negritos(), QLatin1String(c.negrito));
    EXPECT_EQ(consulta(marcados), QLatin1String(c.gravados));
    EXPECT_EQ(g_lis_setores_negrito.join(QLatin1Char(' ')), QLatin1String(c.gravados));
  }
}

TEST_F(CotacoesSetoresTela, HeaderClicksSortAndTypeAheadAsksForTheCodeOrder)
{
  prepara({QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (32, 'ENERGIAS')"),
           QStringLiteral("update ACAO set IDF_SETOR = 32 where COD_ACAO = 'CCCC3'")});
  TfrmCotacoesSetores &t = abre();
  // Var%: BANCOS 1,51, ENERGIA -0,36, ENERGIAS 0,00 (volume 1500 against 124550).
  const struct {
    int coluna;
    const char *ordem;
    const char *descricoes;
  } cliques[] = {
      {1, "ENERGI ENERGI BANCOS", nullptr},  // the code column right after creation: descending
      {3, "ENERGI ENERGI BANCOS", "ENERGIA ENERGIAS BANCOS"},
      {3, "BANCOS ENERGI ENERGI", "BANCOS ENERGIAS ENERGIA"},
      {3, "ENERGI ENERGI BANCOS", "ENERGIA ENERGIAS BANCOS"},
      {2, "BANCOS ENERGI ENERGI", "BANCOS ENERGIA ENERGIAS"},
  };
  for (const auto &c : cliques) {
    SCOPED_TRACE(c.coluna);
    t.stgrCotacoesSetoresMouseDown(c.coluna, -1);
    EXPECT_EQ(siglas(), QLatin1String(c.ordem));
    if (c.descricoes) {
      QStringList d;
      for (int r = 0; r < t.grade->QtdLinhasDados(); ++r)
        d << t.grade->Texto(r, 2);
      EXPECT_EQ(d.join(QLatin1Char(' ')), QLatin1String(c.descricoes));
    }
  }
  // By description: type-ahead finds the row.
  t.stgrCotacoesSetoresKeyUp('E');
  t.stgrCotacoesSetoresKeyUp('N');
  t.tmrMontaPalavraTimer();
  EXPECT_EQ(t.grade->Texto(t.stgrCotacoesSetores->currentIndex().row(), 2), QStringLiteral("ENERGIA"));
  EXPECT_EQ(t.lblLetraBusca->text(), QStringLiteral("ENERGI"));
  // By Var%: one message per letter key.
  t.stgrCotacoesSetoresMouseDown(3, -1);
  m_dialogos->clear();
  for (int tecla : {int('B'), int('1'), int(Qt::Key_Space)})
    t.stgrCotacoesSetoresKeyUp(tecla);
  EXPECT_EQ(m_dialogos->texts(), QStringList(2, QStringLiteral("Ordene pelas colunas \"Ação\" ou \"Descrição\".")));
}

// ---------------------------------------------------- switches and menu

TEST_F(CotacoesSetoresTela, ProfileSwitchWithTwoProfilesComputesForTheOther)
{
  prepara();
  ContaCaixas contador;
  TfrmCotacoesSetores &t = abre(1100);
  ASSERT_EQ(t.windowTitle(), QStringLiteral("Indicadores dos Setores - PRINCIPAL - Mercado à Vista"));
  contador.caixas = 0;
  m_dialogos->clear();
  t.sbtnTrocaPerfilClick();
  EXPECT_EQ(m_dialogos->texts().join(QLatin1Char('|')), QString());
  EXPECT_EQ(g_idf_perfil, 2);
  EXPECT_EQ(t.windowTitle(), QStringLiteral("Indicadores dos Setores - SEGUNDO - Mercado à Vista"));
  EXPECT_EQ(contador.caixas, 1);
  EXPECT_EQ(g_dat_calc_setores, g_dat_cot_maxima);
  // The stock screen computes again at its next opening.
  EXPECT_EQ(g_dat_calc_acoes, 0);

  // The filter switch without an active filter only records the access.
  contador.caixas = 0;
  t.sbtnFiltrosAcoesClick();
  EXPECT_EQ(contador.caixas, 0);
  EXPECT_EQ(consulta(QStringLiteral("select distinct IDC_FILTRO_ACOES from PARAMETRO_USUARIO")), QStringLiteral("N"));
}

// The main window's item and button: the quote guard, then the screen,
// created once; a refusal of the guard just leaves it closed.
TEST_F(CotacoesSetoresTela, MenuItemAndButtonOpenTheScreenAfterTheQuoteGuard)
{
  prepara();
  RegistraCotacoes();
  DefineLarguraTelaCotacoes(1100);
  QStringList servicos;
  ServicosCotacoes s = Cotacoes();
  AnotaDownload(s, servicos);
  RegistraServicosCotacoes(s);
  TfrmMenuPrincipal menu;
  EXPECT_TRUE(menu.miteCotacoesSetores->isEnabled());
  EXPECT_TRUE(menu.tbtnCotacoesSetores->isEnabled());

  const auto abreTela = [&](QAction *acao, QString *titulo, QString *siglasVistas) {
    m_dialogos->onModal([&, titulo, siglasVistas](QDialog &d) {
      if (auto *caixa = qobject_cast<QMessageBox *>(&d)) {
        for (QAbstractButton *b : caixa->buttons())
          if (b->text() == QLatin1String("OK"))
            b->click();
        return caixa->result();
      }
      if (auto *t = qobject_cast<TfrmCotacoesSetores *>(&d)) {
        t->show();
        *titulo = t->windowTitle();
        QStringList l;
        for (int r = 0; r < t->grade->QtdLinhasDados(); ++r)
          l << t->grade->Codigo(r);
        *siglasVistas = l.join(QLatin1Char(' '));
        t->hide();
      }
      return int(QDialog::Rejected);
    });
    acao->trigger();
  };

  Clock::fixa(QDateTime(QDate(2024, 3, 15), QTime(18, 0)));
  QString titulo, vistas;
  abreTela(menu.miteCotacoesSetores, &titulo, &vistas);
  EXPECT_EQ(titulo, QStringLiteral("Indicadores dos Setores - PRINCIPAL - Mercado à Vista"));
  EXPECT_EQ(vistas, QStringLiteral("BANCOS ENERGI"));
  QDialog *primeira = ObtemTela(QStringLiteral("TfrmCotacoesSetores"));
  ASSERT_NE(primeira, nullptr);
  titulo.clear();
  abreTela(menu.tbtnCotacoesSetores, &titulo, &vistas);
  EXPECT_FALSE(titulo.isEmpty());
  EXPECT_EQ(ObtemTela(QStringLiteral("TfrmCotacoesSetores")), primeira);

  // On Thursday 21/03 the quotes are late: OK on the guard's box, and
  // neither the screen nor the download comes.
  Clock::fixa(QDateTime(QDate(2024, 3, 21), QTime(18, 0)));
  titulo.clear();
  m_dialogos->clear();
  abreTela(menu.miteCotacoesSetores, &titulo, &vistas);
  EXPECT_EQ(titulo, QString());
  EXPECT_EQ(servicos.join(QLatin1Char(' ')), QString());
  LiberaTelas();
  Clock::libera();
}

// The screen at 1100 (narrow) and 1280 (wide) pixels on the exchange's real
// quotes of January 2016 (three sessions), imported as the user imports
// them, for a person to look at: colours, bold sectors, the footer and the
// hint listing a sector's stocks.
TEST_F(CotacoesSetoresTela, ScreenshotsOnRealQuotes)
{
  const QString real = QStringLiteral("/work/shared/data/cotahist/COTAHIST_A2016.ZIP");
  if (qEnvironmentVariableIsEmpty("VELBROOK_SCREENSHOT_DIR"))
    GTEST_SKIP() << "VELBROOK_SCREENSHOT_DIR não definido";
  if (!QFile::exists(real))
    GTEST_SKIP() << "sem os arquivos reais";
  Clock::fixa(QDateTime(QDate(2016, 1, 7), QTime(10, 0)));
  executaCentral(QStringLiteral("delete from importacao; delete from log_erro_sistema"));
  executaLocal({QStringLiteral("insert into PARAMETRO_SISTEMA (DAT_ULT_RESTORE) values ('2016-01-07')")});
  g_cpf_administrador = cpfAdministrador();
  g_cpf_usuario = cpfAdministrador();
  g_idc_atraso_atualizacao = false;
  g_dat_cot_maxima = g_dat_cot_minima = 0;
  g_lis_feriados.clear();
  const QString downloads = ObtemPastaDownloads();
  QDir().mkpath(downloads);
  const QString arquivo = QDir(downloads).filePath(QStringLiteral("COTAHIST_A2016.ZIP"));
  ASSERT_TRUE(QFile::copy(real, arquivo));
  m_dialogos->choosesFiles({arquivo});
  ASSERT_TRUE(ExecutaAbrirImporta(QStringLiteral("N"))) << m_dialogos->texts().join(u'\n').toStdString();

  // Sectors for the companies by their names, as the central register gives them.
  const struct {
    int idf;
    const char *setor;
    const char *nomes;
  } setores[] = {
      {101, "BANCOS", "'ITAUUNIBANCO%', 'BRADESCO%', 'BRASIL%', 'SANTANDER%', 'BANRISUL%', 'ABC BRASIL%', 'BTGP%'"},
      {102, "PETRÓLEO, GÁS E BIOCOMBUSTÍVEIS", "'PETROBRAS%', 'ULTRAPAR%', 'COSAN%', 'QGEP%', 'PETRORIO%'"},
      {103, "MINERAÇÃO", "'VALE%', 'BRADESPAR%', 'MMX%'"},
      {104, "ENERGIA ELÉTRICA", "'CEMIG%', 'COPEL%', 'ELETROBRAS%', 'CPFL%', 'ENERGIAS BR%', 'TRAN PAULIST%', 'TAESA%', 'EQUATORIAL%', 'LIGHT%', 'ENGIE%', 'TRACTEBEL%', 'CESP%', 'AES TIETE%'"},
      {105, "SIDERURGIA E METALURGIA", "'GERDAU%', 'USIMINAS%', 'SID NACIONAL%', 'MET GERDAU%'"},
      {106, "COMÉRCIO", "'LOJAS AMERIC%', 'LOJAS RENNER%', 'MAGAZ LUIZA%', 'B2W%', 'P.ACUCAR%', 'HERING%', 'GUARARAPES%'"},
      {107, "CONSTRUÇÃO CIVIL", "'CYRELA%', 'MRV%', 'GAFISA%', 'EVEN%', 'EZTEC%', 'DIRECIONAL%', 'TECNISA%', 'ROSSI%', 'HELBOR%', 'PDG%'"},
      {108, "TELECOMUNICAÇÕES", "'TELEF BRASIL%', 'TIM PART%', 'OI%'"},
      {109, "ALIMENTOS E BEBIDAS", "'AMBEV%', 'BRF%', 'JBS%', 'MARFRIG%', 'MINERVA%', 'M.DIASBRANCO%'"},
  };
  QStringList sql;
  for (const auto &s : setores) {
    sql << QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (%1, '%2')").arg(s.idf).arg(QString::fromUtf8(s.setor));
    for (const QString &nome : QString::fromLatin1(s.nomes).split(QStringLiteral(", ")))
      sql << QStringLiteral("update ACAO set IDF_SETOR = %1 where DES_ACAO like %2").arg(s.idf).arg(nome);
  }
  sql << QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Principal')")
      << QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, NRO_DIAS_INDICES,"
                        " IDC_FILTRO_ACOES) values (1, 1, 0, 2, 'N')");
  executa(sql);
  ASSERT_GT(consulta(QStringLiteral("select count(*) from ACAO where IDF_SETOR is not null")).toInt(), 30);

  DefinePerfilMercadoLido({.var = 2, .var_n = 3, .il = 3, .pv = 5, .nn_np = 20, .sv = 30, .dfm = 1});
  g_dat_cotacao = 0;
  g_nro_cotacoes = 2;
  CarregaCotMax();
  zeraEstadoTelas();
  g_lis_setores_negrito = {QStringLiteral("BANCOS"), QStringLiteral("MINERA")};

  for (int largura : {1100, 1280}) {
    g_dat_calc_setores = 0;
    TfrmCotacoesSetores &t = abre(largura);
    t.move(0, 0);
    ASSERT_GT(t.grade->QtdLinhasDados(), 5);
    // The hint of the third sector's stocks, the pointer over its description.
    const QModelIndex descricao = t.grade->index(2, 2);
    t.stgrCotacoesSetores->setCurrentIndex(descricao);
    SalvaImagemTela(&t, QStringLiteral("setores_%1").arg(largura));
    QCursor::setPos(t.stgrCotacoesSetores->viewport()->mapToGlobal(
        t.stgrCotacoesSetores->visualRect(descricao).center()));
    t.stgrCotacoesSetoresMouseUp(2, 2);
    EXPECT_FALSE(t.stgrCotacoesSetores->viewport()->toolTip().isEmpty());
    SalvaImagemTela(&t, QStringLiteral("setores_%1_dica").arg(largura));
    if (largura == 1280) {
      // A date change: the grid of the day before, under its date.
      t.stgrCotacoesSetores->viewport()->setToolTip(QString());
      QToolTip::hideText();
      const QString antes = t.medtData->text();
      t.btnDataBaixoClick();
      EXPECT_NE(t.medtData->text(), antes);
      SalvaImagemTela(&t, QStringLiteral("setores-apos-data"));
    }
    m_setores.reset();
  }
  Clock::libera();
}

}  // namespace
