#include "platform/LegendasJanelas.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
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

  Dialogo(Tamanho tamanho, QString legendaAoMostrar = {}) : m_legenda(std::move(legendaAoMostrar))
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
    if (!m_legenda.isEmpty())
      setWindowTitle(m_legenda);
    QDialog::showEvent(e);
  }

private:
  QString m_legenda;
};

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
