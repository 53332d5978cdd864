#include "core/widgets/Abertura.h"
#include "core/widgets/Mensagem.h"
#include "tests/support/Imagens.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Mensagem, BoxesShowTrimmedTextsAndCloseOnTheirOwn)
{
  MostraMensagem(QStringLiteral("   Aguarde. Calculando os indicadores...  "));
  ASSERT_NE(frmMensagem, nullptr);
  EXPECT_TRUE(frmMensagem->isVisible());
  EXPECT_EQ(frmMensagem->windowTitle(), QStringLiteral("Mensagem"));
  EXPECT_EQ(frmMensagem->lblMensagem->text(), QStringLiteral("Aguarde. Calculando os indicadores..."));
  EXPECT_EQ(frmMensagem->lblMensagem->alignment(), Qt::AlignCenter);
  SalvaImagemTela(frmMensagem, QStringLiteral("mensagem"));

  MostraMensGauge(QStringLiteral("Aguarde. Importando as cotações..."));
  ASSERT_NE(frmMensGauge, nullptr);
  ProgressoMensGauge().inicia(200);
  ProgressoMensGauge().avanca(90);
  AtualizaMensGauge(QStringLiteral(" Aguarde. Importando o arquivo COTAHIST_D08112024.ZIP... "));
  EXPECT_EQ(frmMensGauge->lblMensGauge->text(),
            QStringLiteral("Aguarde. Importando o arquivo COTAHIST_D08112024.ZIP..."));
  // A long text is shown whole, in a smaller font.
  const QLabel *label = frmMensGauge->lblMensGauge;
  EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width());
  AtualizaMensGauge(QStringLiteral("Aguarde. Atualizando as cotações e índices..."));
  EXPECT_TRUE(frmMensagem->isVisible());  // both stay up
  EXPECT_TRUE(frmMensGauge->isVisible());
  SalvaImagemTela(frmMensGauge, QStringLiteral("mensgauge"));

  FechaMensagem();
  EXPECT_EQ(frmMensagem, nullptr);
  ASSERT_NE(frmMensGauge, nullptr);
  EXPECT_TRUE(frmMensGauge->isVisible());
  FechaMensGauge();
  EXPECT_EQ(frmMensGauge, nullptr);
}

// A fresh box replaces the current one of its kind, and the replaced one
// goes: one close routine leaves none of them on the screen.
TEST(Mensagem, EachShowCreatesAFreshBox)
{
  MostraMensagem(QStringLiteral("Aguarde. Um..."));
  QPointer<TfrmMensagem> first = frmMensagem;
  MostraMensagem(QStringLiteral("Aguarde. Dois..."));
  EXPECT_NE(frmMensagem, first.data());
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(frmMensagem->lblMensagem->text(), QStringLiteral("Aguarde. Dois..."));
  FechaMensagem();
  delete first.data();

  MostraMensGauge(QStringLiteral("Aguarde. Um..."));
  QPointer<TfrmMensGauge> gauge = frmMensGauge;
  MostraMensCancela(QStringLiteral("Aguarde. Um..."));
  QPointer<TfrmMensCancela> cancela = frmMensCancela;
  MostraMensGauge(QStringLiteral("Aguarde. Dois..."));
  MostraMensCancela(QStringLiteral("Aguarde. Dois..."));
  EXPECT_TRUE(gauge.isNull());
  EXPECT_TRUE(cancela.isNull());
  FechaMensGauge();
  FechaMensCancela();
  for (QWidget *w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->isVisible() && w->windowTitle() == QLatin1String("Mensagem")) << w->metaObject()->className();
}

namespace {
// The positions the gauge box's bar shows each time it paints.
struct PinturasDoGauge : QObject {
  QList<int> vistas;
  bool eventFilter(QObject *objeto, QEvent *evento) override
  {
    if (evento->type() == QEvent::Paint && frmMensGauge && objeto == frmMensGauge->ggeMensGauge)
      vistas << frmMensGauge->ggeMensGauge->value();
    return false;
  }
};
}  // namespace

// A loop that moves the bar per row paints it now and then, not per row:
// its first position, the first after a new maximum and its last are
// always seen.
TEST(Mensagem, AGaugeMovedPerRowIsPaintedNowAndThen)
{
  PinturasDoGauge pinturas;
  MostraMensGauge(QStringLiteral("Aguarde. Selecionando as cotações..."));
  ASSERT_NE(frmMensGauge, nullptr);
  qApp->installEventFilter(&pinturas);
  // Events posted before each row are handled only when the loop lets the
  // boxes paint: the distinct rows at which they arrive count those times.
  struct Entregas : QObject {
    int linha = 0;
    std::set<int> linhas;
    bool event(QEvent *evento) override
    {
      if (evento->type() != QEvent::User)
        return QObject::event(evento);
      linhas.insert(linha);
      return true;
    }
  } entregas;
  constexpr int Linhas = 20000;
  TProgresso &progresso = ProgressoMensGauge();
  progresso.inicia(Linhas);
  for (int i = 1; i <= Linhas; ++i) {
    entregas.linha = i;
    QCoreApplication::postEvent(&entregas, new QEvent(QEvent::User));
    progresso.avanca(i);
  }
  EXPECT_LT(entregas.linhas.size(), size_t(Linhas / 10));
  progresso.inicia(10);
  progresso.avanca(1);
  progresso.avanca(1);  // the same position again paints nothing
  qApp->removeEventFilter(&pinturas);
  FechaMensGauge();

  ASSERT_GE(pinturas.vistas.size(), 3);
  EXPECT_EQ(pinturas.vistas.first(), 1);
  EXPECT_TRUE(pinturas.vistas.contains(Linhas));
  EXPECT_EQ(pinturas.vistas.last(), 1);
  EXPECT_EQ(pinturas.vistas.count(1), 2);
  ProgressoMensGauge().avanca(5);  // no box: nothing to move
}

// A second routine on the same box starts the bar again under the same
// maximum and runs it to the end again: its last position is painted,
// whether it moves there in one step or in several.
TEST(Mensagem, AGaugeResetByItsCallerPaintsItsLastPositionAgain)
{
  PinturasDoGauge pinturas;
  const QList<QList<int>> segundas{{3}, {1, 2, 3}};
  for (const QList<int> &passos : segundas) {
    SCOPED_TRACE(passos.size());
    MostraMensGauge(QStringLiteral("Aguarde. Calculando os indicadores..."));
    ASSERT_NE(frmMensGauge, nullptr);
    QProgressBar *barra = frmMensGauge->ggeMensGauge;
    TProgresso &progresso = ProgressoMensGauge();
    progresso.inicia(3);
    for (int i = 1; i <= 3; ++i)
      progresso.avanca(i);
    ASSERT_EQ(barra->value(), 3);

    progresso.inicia(3);
    ProcessaPintura();
    qApp->installEventFilter(&pinturas);
    pinturas.vistas.clear();
    for (int i : passos)
      progresso.avanca(i);
    qApp->removeEventFilter(&pinturas);
    EXPECT_EQ(barra->value(), 3);
    ASSERT_FALSE(pinturas.vistas.isEmpty());
    EXPECT_EQ(pinturas.vistas.last(), 3);
    FechaMensGauge();
  }
}

// Every position of a run painted at its own rhythm; a run's last position
// asked for is painted when it concludes; a position outside the bar's
// range shows at its end.
TEST(Mensagem, AProgressPaintsWhatItsRunAsksFor)
{
  struct Pinturas : QObject {
    QList<int> vistas;
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
      if (evento->type() == QEvent::Paint && frmMensGauge && objeto == frmMensGauge->ggeMensGauge
          && (vistas.isEmpty() || vistas.last() != frmMensGauge->ggeMensGauge->value()))
        vistas << frmMensGauge->ggeMensGauge->value();
      return false;
    }
  };
  const struct {
    const char *nome;
    int maximo;
    TProgresso::Ritmo ritmo;
    QList<int> passos;
    bool conclui;
    int barra;  // the bar's value at the end, and its last paint
  } casos[] = {
      {"each position", 5, TProgresso::Ritmo::CadaPosicao, {1, 2, 3, 4, 5}, false, 5},
      {"concluded short of the maximum", 100, TProgresso::Ritmo::Espacado, {1, 2, 3}, true, 3},
      {"beyond the maximum", 10, TProgresso::Ritmo::Espacado, {4, 25}, false, 10},
      {"below 0", 10, TProgresso::Ritmo::Espacado, {2, -3}, true, 0},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    MostraMensGauge(QStringLiteral("Aguarde. Exportando para o Excel..."));
    ASSERT_NE(frmMensGauge, nullptr);
    Pinturas pinturas;
    qApp->installEventFilter(&pinturas);
    TProgresso &progresso = ProgressoMensGauge();
    progresso.inicia(c.maximo, c.ritmo);
    for (int p : c.passos)
      progresso.avanca(p);
    if (c.conclui)
      progresso.conclui();
    qApp->removeEventFilter(&pinturas);
    EXPECT_EQ(frmMensGauge->ggeMensGauge->value(), c.barra);
    ASSERT_FALSE(pinturas.vistas.isEmpty());
    EXPECT_EQ(pinturas.vistas.last(), c.barra);
    if (c.ritmo == TProgresso::Ritmo::CadaPosicao) {
      EXPECT_EQ(pinturas.vistas, c.passos);
    }
    FechaMensGauge();
  }
}

TEST(Mensagem, OnlyTheFocusedCancelButtonCancels)
{
  QLineEdit other;  // a window behind the box that must not take input
  other.show();
  MostraMensCancela(QStringLiteral("Aguarde. Importando as cotações..."));
  ASSERT_NE(frmMensCancela, nullptr);
  frmMensCancela->activateWindow();
  QApplication::setActiveWindow(frmMensCancela);
  ProcessaPinturaCancela();
  EXPECT_FALSE(VerCancelarFocado());
  SalvaImagemTela(frmMensCancela, QStringLiteral("menscancela"));

  auto post = [](QWidget *to, QEvent *e) { QCoreApplication::postEvent(to, e); };
  post(frmMensCancela->pnlMensCancela,
       new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
  ProcessaPinturaCancela();
  EXPECT_FALSE(VerCancelarFocado());

  // Typing into another window during the loop goes nowhere.
  post(&other, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
  ProcessaPinturaCancela();
  EXPECT_TRUE(other.text().isEmpty());

  QTest::mouseClick(frmMensCancela->btnCancelar, Qt::LeftButton);
  ProcessaPinturaCancela();
  EXPECT_TRUE(VerCancelarFocado());

  // "No" gives the focus back to the panel and the import goes on.
  frmMensCancela->pnlMensCancela->setFocus();
  EXPECT_FALSE(VerCancelarFocado());
  FechaMensCancela();
  EXPECT_EQ(frmMensCancela, nullptr);
  EXPECT_FALSE(VerCancelarFocado());
}

TEST(Abertura, ShowsPictureNameAndStatus)
{
  TfrmAbertura splash;
  EXPECT_FALSE(splash.imgAbertura->pixmap().isNull());
  EXPECT_EQ(splash.lblAbertura_1->text(), QStringLiteral("Velbrook"));
  EXPECT_EQ(splash.lblAbertura_2->text(), QStringLiteral("Carregando..."));
  EXPECT_EQ(splash.size(), QSize(168, 231));
  const int usual = splash.lblAbertura_2->font().pixelSize();
  splash.show();
  splash.MostraSituacao(QStringLiteral("Executando manutenção..."));
  EXPECT_EQ(splash.lblAbertura_2->text(), QStringLiteral("Executando manutenção..."));
  SalvaImagemTela(&splash, QStringLiteral("abertura"));
  // Every status of the start-up holds on its one line, the longest in a
  // smaller size than "Carregando...".
  for (const char *situacao : {"Carregando...", "Executando manutenção...", "Efetuando a compactação..."}) {
    const QString texto = QString::fromUtf8(situacao);
    splash.MostraSituacao(texto);
    EXPECT_EQ(splash.lblAbertura_2->text(), texto);
    EXPECT_LE(QFontMetrics(splash.lblAbertura_2->font()).horizontalAdvance(texto),
              splash.lblAbertura_2->contentsRect().width())
        << situacao;
  }
  EXPECT_LT(splash.lblAbertura_2->font().pixelSize(), usual);
  splash.MostraSituacao(QStringLiteral("Carregando..."));
  EXPECT_EQ(splash.lblAbertura_2->font().pixelSize(), usual);
  splash.MostraSituacao(QStringLiteral("Efetuando a compactação..."));
  SalvaImagemTela(&splash, QStringLiteral("abertura-compactacao"));
}

// A wait for the last session's care: its whole text on the lines it needs
// and a bar below, the picture where it was; the usual status puts the
// splash back as it was.
TEST(Abertura, ALongWaitShowsItsWholeTextAndABar)
{
  TfrmAbertura splash;
  splash.show();
  const QPoint centro = splash.geometry().center();
  const QString texto =
      QStringLiteral("Aguarde. Concluindo a restauração do banco de dados da sessão anterior... (etapa 2 de 2, 40%)");
  splash.MostraAndamento(texto, 40);
  EXPECT_EQ(splash.lblAbertura_2->text(), texto);
  const QRect ocupado = QFontMetrics(splash.lblAbertura_2->font())
                            .boundingRect(splash.lblAbertura_2->contentsRect(), Qt::TextWordWrap | Qt::AlignCenter, texto);
  EXPECT_LE(ocupado.height(), splash.lblAbertura_2->contentsRect().height());
  EXPECT_TRUE(splash.barAbertura->isVisible());
  EXPECT_EQ(splash.barAbertura->value(), 40);
  EXPECT_LE(splash.lblAbertura_2->geometry().bottom(), splash.barAbertura->geometry().top());
  EXPECT_LE(splash.barAbertura->geometry().bottom(), splash.pnlAbertura->height());
  EXPECT_LE((splash.geometry().center() - centro).manhattanLength(), 1);
  SalvaImagemTela(&splash, QStringLiteral("abertura-andamento"));
  splash.MostraAndamento(texto, -1);
  EXPECT_FALSE(splash.barAbertura->isVisible());
  splash.MostraSituacao(QStringLiteral("Carregando..."));
  EXPECT_EQ(splash.size(), QSize(168, 231));
  EXPECT_FALSE(splash.barAbertura->isVisible());
  EXPECT_LE((splash.geometry().center() - centro).manhattanLength(), 1);
}

}  // namespace
