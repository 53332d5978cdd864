#include "platform/LegendasJanelas.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A dialog as narrow as a short label and a button, laid out the way the
// screens do it; its caption may be set only as it shows (the screens'
// FormShow).
class Dialogo : public QDialog {
public:
  enum class Tamanho { PeloConteudo, Fixo, Livre };

  // `depoisDeCentrar`: the caption is set once QDialog has placed the window.
  Dialogo(Tamanho tamanho, QString legendaAoMostrar = {}, QWidget *pai = nullptr, bool depoisDeCentrar = false)
      : QDialog(pai), m_legenda(std::move(legendaAoMostrar)), m_depois(depoisDeCentrar)
  {
    rotulo = new QLabel(QStringLiteral("Banco"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rotulo, 0, Qt::AlignHCenter);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), this), 0, Qt::AlignHCenter);
    if (tamanho == Tamanho::PeloConteudo)
      layout->setSizeConstraint(QLayout::SetFixedSize);
    else if (tamanho == Tamanho::Fixo)
      setFixedSize(120, 80);
  }
  QLabel *rotulo = nullptr;

protected:
  void showEvent(QShowEvent *e) override
  {
    if (!m_legenda.isEmpty() && !m_depois)
      setWindowTitle(m_legenda);
    QDialog::showEvent(e);
    if (!m_legenda.isEmpty() && m_depois)
      setWindowTitle(m_legenda);
  }

private:
  QString m_legenda;
  bool m_depois = false;
};

// The distance between a window's centre and its parent's.
QPoint foraDoCentro(const QWidget &janela, const QWidget &pai)
{
  const QPoint d = janela.frameGeometry().center() - pai.frameGeometry().center();
  return {std::abs(d.x()), std::abs(d.y())};
}

}  // namespace

// Shown, a dialog is as wide as its caption needs, however its size is
// set; one fixed by its content keeps the content centred; one already wide
// enough keeps its width.
TEST(LegendasJanelas, ADialogIsAsWideAsItsCaptionNeeds)
{
  LegendasJanelas::Instala(*qApp);
  const QString legenda = QStringLiteral("Backup/Restore");
  using T = Dialogo::Tamanho;
  for (const T tamanho : {T::PeloConteudo, T::Fixo, T::Livre})
    for (const bool aoMostrar : {false, true}) {
      SCOPED_TRACE(static_cast<int>(tamanho) * 10 + aoMostrar);
      Dialogo d(tamanho, aoMostrar ? legenda : QString());
      if (!aoMostrar)
        d.setWindowTitle(legenda);
      d.show();
      QCoreApplication::processEvents();
      EXPECT_GE(d.width(), LegendasJanelas::Largura(d));
      if (tamanho == T::PeloConteudo) {
        EXPECT_LE(std::abs(d.rotulo->geometry().center().x() - d.rect().center().x()), 1);
        EXPECT_EQ(d.minimumWidth(), d.maximumWidth());
      }
    }

  Dialogo largo(T::Livre);
  largo.setWindowTitle(legenda);
  largo.resize(LegendasJanelas::Largura(largo) + 200, 100);
  largo.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(largo.width(), LegendasJanelas::Largura(largo) + 200);
  Dialogo maior(T::Livre);
  maior.setWindowTitle(QStringLiteral("Backup/Restore de todos os bancos"));
  EXPECT_GT(LegendasJanelas::Largura(maior), LegendasJanelas::Largura(largo));
}

// Every window and message box comes up as wide as its caption needs and
// centred on its parent, also when its caption is set only as it shows,
// before or after the dialog places itself ("Mais Recomendados").
TEST(LegendasJanelas, AWindowOrMessageBoxIsAsWideAsItsCaptionAndCentredOnItsParent)
{
  LegendasJanelas::Instala(*qApp);
  QWidget pai;
  pai.setGeometry(50, 40, 700, 500);  // within the offscreen screen (800 by 600)
  pai.show();
  QCoreApplication::processEvents();
  const QString legenda = QStringLiteral("Setores Mais Recomendados - Mercado à Vista");
  using T = Dialogo::Tamanho;
  for (const T tamanho : {T::PeloConteudo, T::Fixo, T::Livre})
    for (const bool depois : {false, true}) {
      Dialogo d(tamanho, legenda, &pai, depois);
      for (int vez = 0; vez < 2; ++vez) {  // a kept dialog, shown again
        SCOPED_TRACE(static_cast<int>(tamanho) * 100 + depois * 10 + vez);
        d.show();
        QCoreApplication::processEvents();
        EXPECT_GE(d.width(), LegendasJanelas::Largura(d));
        EXPECT_LE(foraDoCentro(d, pai).x(), 1);
        EXPECT_LE(foraDoCentro(d, pai).y(), 1);
        d.hide();
      }
    }

  struct Caixa {
    const char *legenda;
    const char *texto;
  } caixas[] = {{"Informação", "Senha zerada."},
                {"Backup/Restore de todos os bancos de dados", "OK."},
                // A text wider than its caption, set after the caption.
                {"Informação", "Último backup do banco \"ACOES.FDB\" realizado há mais de 7 dias."}};
  for (const Caixa &c : caixas) {
    SCOPED_TRACE(c.legenda);
    QMessageBox caixa(&pai);
    caixa.setIcon(QMessageBox::Information);
    caixa.setWindowTitle(QString::fromUtf8(c.legenda));
    caixa.setText(QString::fromUtf8(c.texto));
    caixa.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    caixa.show();
    QCoreApplication::processEvents();
    EXPECT_GE(caixa.width(), LegendasJanelas::Largura(caixa));
    // The whole text shows, on one line or wrapped.
    const auto *texto = caixa.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(texto, nullptr);
    EXPECT_GE(texto->width(), texto->minimumSizeHint().width());
    EXPECT_LE(foraDoCentro(caixa, pai).x(), 1);
    EXPECT_LE(foraDoCentro(caixa, pai).y(), 1);
  }
}
