#include "core/app/MenuPrincipal.h"

#include "platform/Desktop.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

QImage figura(const QIcon &icone) { return icone.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32); }

bool temDesenho(const QImage &img)
{
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(img.pixel(x, y)) > 0)
        return true;
  return false;
}

class MenuPrincipal : public ::testing::Test {
protected:
  void SetUp() override { Desktop::InstalaTemaIcones(); }
  void TearDown() override { frmMenuPrincipal = nullptr; }
};

}  // namespace

// Each toolbar button shows a picture of the theme, its own one, and keeps
// its hint; the filter switch's two looks differ, and the menu item of the
// switch carries the same picture as its button.
TEST_F(MenuPrincipal, ToolbarButtonsDrawThemePicturesAndKeepTheirHints)
{
  TfrmMenuPrincipal menu;
  struct Botao {
    QAction *TfrmMenuPrincipal::*botao;
    const char *dica;
  };
  const Botao botoes[] = {
      {&TfrmMenuPrincipal::tbtnParametros, "Parâmetros"},
      {&TfrmMenuPrincipal::tbtnLinksAcoes, "Links de Ações"},
      {&TfrmMenuPrincipal::tbtnDestaques, "Filtros de Ações"},
      {&TfrmMenuPrincipal::tbtnAcoes, "Ações"},
      {&TfrmMenuPrincipal::tbtnSetores, "Setores"},
      {&TfrmMenuPrincipal::tbtnPerfis, "Perfis"},
      {&TfrmMenuPrincipal::tbtnListaNegra, "Ações Lista Negra"},
      {&TfrmMenuPrincipal::tbtnFeriados, "Feriados"},
      {&TfrmMenuPrincipal::tbtnCarteiras, "Carteiras Recomendadas"},
      {&TfrmMenuPrincipal::tbtnDownload, "Download Cotações"},
      {&TfrmMenuPrincipal::tbtnImporta, "Importar Cotações"},
      {&TfrmMenuPrincipal::tbtnCotacoes, "Indicadores das Ações"},
      {&TfrmMenuPrincipal::tbtnCotacoesSetores, "Indicadores dos Setores"},
      {&TfrmMenuPrincipal::tbtnFiltrosAcoes, "Desligar Filtros de Ações"},
      {&TfrmMenuPrincipal::tbtnTrocaPerfil, "Trocar Perfil"},
  };
  QList<QImage> vistas;
  for (const Botao &b : botoes) {
    QAction *a = menu.*b.botao;
    const QString dica = QString::fromUtf8(b.dica);
    EXPECT_EQ(a->toolTip(), dica);
    const QImage img = figura(a->icon());
    ASSERT_FALSE(img.isNull()) << b.dica;
    EXPECT_TRUE(temDesenho(img)) << b.dica << ": an empty picture";
    if (a != menu.tbtnFiltrosAcoes) {
      EXPECT_FALSE(a->icon().name().isEmpty()) << b.dica << ": not a picture of the theme";
    }
    for (int i = 0; i < vistas.size(); ++i)
      EXPECT_NE(img, vistas[i]) << b.dica << " looks like " << botoes[i].dica;
    vistas << img;
  }

  const QImage ligado = figura(menu.tbtnFiltrosAcoes->icon());
  EXPECT_EQ(figura(menu.miteFiltrosAcoes->icon()), ligado);
  menu.MostraChaveFiltros(QStringLiteral("N"));
  const QImage desligado = figura(menu.tbtnFiltrosAcoes->icon());
  EXPECT_TRUE(temDesenho(desligado));
  EXPECT_NE(desligado, ligado);
  EXPECT_EQ(figura(menu.miteFiltrosAcoes->icon()), desligado);
  EXPECT_EQ(menu.tbtnFiltrosAcoes->toolTip(), QStringLiteral("Ligar Filtros de Ações"));
  for (const QImage &outra : vistas)
    EXPECT_NE(desligado, outra);
}

// The main window is centred on the screen above the task bar, but never
// placed with its title bar or its left edge off the screen.
TEST_F(MenuPrincipal, ItIsCentredButNeverPlacedOffTheScreen)
{
  TfrmMenuPrincipal menu;
  frmMenuPrincipal = &menu;
  const QRect tela = QGuiApplication::primaryScreen()->geometry();
  menu.resize(tela.width() / 2, tela.height() / 2);
  menu.show();
  CentralizaMenuPrincipal();
  // The margins of the window on the screen, the task bar's 27 pixels at the
  // bottom left out: equal on either side (a pixel apart for an odd rest),
  // none negative.
  const QRect janela = menu.frameGeometry();
  const int esquerda = janela.left() - tela.left(), direita = tela.right() - janela.right();
  const int cima = janela.top() - tela.top(), baixo = tela.bottom() - 27 - janela.bottom();
  EXPECT_NEAR(esquerda, direita, 1);
  EXPECT_NEAR(cima, baixo, 1);
  for (const int margem : {esquerda, direita, cima, baixo})
    EXPECT_GE(margem, 0);
  // As large as the screen, as the maximized window is before the window
  // manager says it is maximized.
  menu.resize(tela.width(), tela.height() - 10);
  CentralizaMenuPrincipal();
  EXPECT_EQ(menu.frameGeometry().topLeft(), QPoint(0, 0));
}

// The background picture shows once across the panel at the common screen
// width: the panel looks like the one picture stretched over it.
TEST_F(MenuPrincipal, TheBackgroundPictureShowsOnceAcrossThePanel)
{
  TfrmMenuPrincipal menu;
  frmMenuPrincipal = &menu;
  menu.setEnabled(true);
  menu.resize(1366, 700);
  menu.show();
  CentralizaMenuPrincipal();

  QWidget *painel = menu.pnlMenuPrincipal;
  const int altura = painel->height() - 6;
  ASSERT_GT(altura, 100);
  const QImage vista = painel->grab(QRect(0, 0, painel->width(), altura)).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage esperada = QPixmap(QStringLiteral(":/imagens/fundo.jpg"))
                              .toImage()
                              .scaled(vista.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(vista.size(), esperada.size());
  // Mean difference per channel over the whole panel, and the worst column:
  // two copies side by side differ everywhere, a gap between halves in one
  // column.
  double total = 0, piorColuna = 0;
  for (int x = 0; x < vista.width(); ++x) {
    double coluna = 0;
    for (int y = 0; y < vista.height(); ++y) {
      const QRgb a = vista.pixel(x, y), b = esperada.pixel(x, y);
      coluna += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    }
    coluna /= 3.0 * vista.height();
    total += coluna;
    piorColuna = std::max(piorColuna, coluna);
  }
  EXPECT_LT(total / vista.width(), 2.0);
  EXPECT_LT(piorColuna, 8.0);
}

// While the window is disabled (until the sign-in) each half of the
// background shows the style's disabled look of its part of the picture,
// as a plain label draws it, at every size it takes; enabled, exactly the
// plain label's picture.
TEST_F(MenuPrincipal, TheBackgroundHalvesLookAsPlainLabelsDisabledAndEnabled)
{
  TfrmMenuPrincipal menu;
  frmMenuPrincipal = &menu;
  ASSERT_FALSE(menu.isEnabled());
  menu.show();
  // The largest difference of any colour between the half and a plain
  // label with its picture, of the same size and state.
  const auto diferenca = [](QLabel *metade) {
    QLabel simples;
    simples.setPixmap(metade->pixmap());
    simples.setScaledContents(true);
    simples.resize(metade->size());
    simples.setEnabled(metade->isEnabled());
    const QImage a = metade->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage b = simples.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(a.size(), b.size());
    int pior = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
      for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
        const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
        pior = std::max({pior, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                         std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      }
    return pior;
  };
  for (const QSize &tamanho : {QSize(1366, 700), QSize(1920, 1040), QSize(1366, 700)}) {
    menu.resize(tamanho);
    CentralizaMenuPrincipal();
    for (QLabel *metade : {menu.imgMenuPrincipal, menu.imgMenuPrincipal1}) {
      ASSERT_GT(metade->width(), 300);
      EXPECT_LE(diferenca(metade), 3) << metade->objectName().toStdString() << " at " << tamanho.width();
    }
  }
  menu.setEnabled(true);
  for (QLabel *metade : {menu.imgMenuPrincipal, menu.imgMenuPrincipal1})
    EXPECT_EQ(diferenca(metade), 0) << metade->objectName().toStdString();
}
