#include "platform/MaskedFields.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A window with one masked field and a plain one to take the focus from it.
class Janela {
public:
  explicit Janela(const QString &mascara)
  {
    MaskedFields::Instala(*qApp);
    campo = new QLineEdit(&w);
    campo->setInputMask(mascara);
    // As narrow as the program's fields, so that a click in the middle
    // lands inside the mask.
    campo->setFixedWidth(campo->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (mascara.size() + 2));
    outro = new QLineEdit(&w);
    auto *layout = new QVBoxLayout(&w);
    layout->addWidget(campo);
    layout->addWidget(outro);
    w.resize(400, 80);
    w.show();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
  }
  void clicaNoMeio() { QTest::mouseClick(campo, Qt::LeftButton, {}, campo->rect().center()); }

  QWidget w;
  QLineEdit *campo = nullptr;
  QLineEdit *outro = nullptr;
};

struct Mascara {
  const char *mascara;
  const char *digitado;
  const char *esperado;
};

// The program's masks: CPF, dates, month and year, area code and telephone.
const Mascara kMascaras[] = {
    {"000.000.000-00;_", "11144477735", "111.444.777-35"},
    {"99/99/9999;_", "08112024", "08/11/2024"},
    {"99/9999;_", "112024", "11/2024"},
    {"00;_", "11", "11"},
    {"00000-0000; ", "912345678", "91234-5678"},
};

}  // namespace

// A click in the middle of an empty field starts the digits at its first
// position, whether the click gives the field the focus or it had it.
TEST(MaskedFields, AClickIntoAnEmptyFieldTypesFromTheStart)
{
  for (const Mascara &m : kMascaras) {
    for (const bool focado : {false, true}) {
      Janela j(QString::fromLatin1(m.mascara));
      (focado ? j.campo : j.outro)->setFocus();
      j.clicaNoMeio();
      EXPECT_TRUE(j.campo->hasFocus()) << m.mascara;
      EXPECT_EQ(j.campo->cursorPosition(), 0) << m.mascara << (focado ? " focused" : "");
      QTest::keyClicks(j.campo, QString::fromLatin1(m.digitado));
      EXPECT_EQ(j.campo->text(), QString::fromLatin1(m.esperado)) << m.mascara << (focado ? " focused" : "");
    }
  }
}

// Something typed: the click position stands, so a digit can be mended in
// place. A field without a mask is left alone too.
TEST(MaskedFields, AFilledFieldKeepsTheClickPosition)
{
  Janela j(QStringLiteral("000.000.000-00;_"));
  j.campo->setFocus();
  QTest::keyClicks(j.campo, QStringLiteral("11144477735"));
  const QPoint meio = j.campo->rect().center();
  j.clicaNoMeio();
  EXPECT_EQ(j.campo->cursorPosition(), j.campo->cursorPositionAt(meio));
  EXPECT_GT(j.campo->cursorPosition(), 0);

  j.outro->setText(QStringLiteral("livre"));
  QTest::mouseClick(j.outro, Qt::LeftButton, {}, j.outro->rect().center());
  EXPECT_EQ(j.outro->cursorPosition(), j.outro->cursorPositionAt(j.outro->rect().center()));
}

// Entering an empty field otherwise than by a click (the keyboard, the
// program) also starts at its first position, wherever the caret was left.
TEST(MaskedFields, EnteringAnEmptyFieldStartsAtItsFirstPosition)
{
  for (const Qt::FocusReason razao : {Qt::TabFocusReason, Qt::OtherFocusReason}) {
    Janela j(QStringLiteral("99/99/9999;_"));
    j.campo->setFocus();
    j.campo->setCursorPosition(6);
    j.outro->setFocus();
    j.campo->setFocus(razao);
    EXPECT_EQ(j.campo->cursorPosition(), 0) << razao;
    QTest::keyClicks(j.campo, QStringLiteral("08112024"));
    EXPECT_EQ(j.campo->text(), QStringLiteral("08/11/2024")) << razao;
  }
}

TEST(MaskedFields, EmptyMeansNoPositionHoldsACharacter)
{
  QLineEdit campo;
  EXPECT_FALSE(MaskedFields::Vazio(campo)) << "no mask";
  campo.setInputMask(QStringLiteral("00000-0000; "));
  EXPECT_TRUE(MaskedFields::Vazio(campo));
  campo.setText(QStringLiteral("9"));
  EXPECT_FALSE(MaskedFields::Vazio(campo));
  campo.clear();
  EXPECT_TRUE(MaskedFields::Vazio(campo));
}

// A number field filled from the right: the telephone's eight digits show
// whole after one blank however they were typed (a hyphen typed among them
// too), nine fill the mask; Backspace takes the last digit, a selection
// typed over goes; a text set is laid out the same way.
TEST(MaskedFields, ANumberFilledFromTheRightShowsWithoutAGap)
{
  EXPECT_EQ(MaskedFields::TextoDaDireita(QStringLiteral("00000-0000; "), QStringLiteral("33334444")),
            QStringLiteral(" 3333-4444"));
  EXPECT_EQ(MaskedFields::TextoDaDireita(QStringLiteral("00000-0000; "), QString()), QStringLiteral("     -    "));
  EXPECT_EQ(MaskedFields::TextoDaDireita(QStringLiteral("99/9999;_"), QStringLiteral("3202412")),
            QStringLiteral("32/0241"));

  Janela j(QStringLiteral("00000-0000; "));
  MaskedFields::PreencheDaDireita(*j.campo);
  const struct {
    const char *digitado;
    const char *mostrado;
  } casos[] = {
      {"33334444", " 3333-4444"}, {"3333-4444", " 3333-4444"}, {"333 34444", " 3333-4444"},
      {"912345678", "91234-5678"}, {"9123456789", "91234-5678"}, {"123", "     - 123"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.digitado);
    j.campo->clear();
    j.campo->setFocus();
    j.clicaNoMeio();
    QTest::keyClicks(j.campo, QString::fromLatin1(c.digitado));
    EXPECT_EQ(j.campo->displayText(), QString::fromLatin1(c.mostrado));
  }
  QTest::keyClick(j.campo, Qt::Key_Backspace);
  EXPECT_EQ(j.campo->displayText(), QStringLiteral("     -  12"));
  j.campo->selectAll();
  QTest::keyClicks(j.campo, QStringLiteral("7"));
  EXPECT_EQ(j.campo->displayText(), QStringLiteral("     -   7"));
  j.campo->setText(QStringLiteral("33334444"));
  EXPECT_EQ(j.campo->displayText(), QStringLiteral(" 3333-4444"));
}
