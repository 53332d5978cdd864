#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

QPushButton *botao(QMessageBox &box, QMessageBox::ButtonRole papel)
{
  for (QAbstractButton *b : box.buttons())
    if (box.buttonRole(b) == papel)
      return qobject_cast<QPushButton *>(b);
  return nullptr;
}

// A confirmation that publishes or deletes: "Não" is the default, no letter
// answers "Sim", and what was typed or clicked as the box came up (the rest
// of a script, a second click) never answers it. The ordinary one keeps
// "Sim" as its default.
TEST(Dialogs, ASafeConfirmationDefaultsToNoAndTakesNoEarlyInput)
{
  const QString texto = QStringLiteral("Confirma a inclusão do registro?");
  std::unique_ptr<QMessageBox> comum(Dialogs::MontaConfirmacao(texto, false));
  EXPECT_EQ(comum->defaultButton(), botao(*comum, QMessageBox::YesRole));

  // Up, but not yet for a moment (no event has run since it showed).
  std::unique_ptr<QMessageBox> box(Dialogs::MontaConfirmacao(texto, true));
  QPushButton *sim = botao(*box, QMessageBox::YesRole);
  QPushButton *nao = botao(*box, QMessageBox::NoRole);
  ASSERT_TRUE(sim && nao);
  EXPECT_EQ(box->defaultButton(), nao);
  EXPECT_EQ(sim->text(), QStringLiteral("Sim"));
  box->show();
  QTest::keyClick(box.get(), Qt::Key_S);
  QTest::keyClick(box.get(), Qt::Key_S, Qt::AltModifier);
  QTest::keyClick(box.get(), Qt::Key_Return);
  QTest::keyClick(box.get(), Qt::Key_Space);
  QTest::mouseClick(sim, Qt::LeftButton);
  EXPECT_EQ(box->clickedButton(), nullptr);
  EXPECT_TRUE(box->isVisible());

  // Up for its moment: a letter still answers nothing, Enter answers "Não".
  std::unique_ptr<QMessageBox> pronta(Dialogs::MontaConfirmacao(texto, true, 0));
  pronta->show();
  QCoreApplication::processEvents();
  QTest::keyClick(pronta.get(), Qt::Key_S);
  EXPECT_EQ(pronta->clickedButton(), nullptr);
  QTest::keyClick(pronta.get(), Qt::Key_Return);
  EXPECT_EQ(pronta->clickedButton(), botao(*pronta, QMessageBox::NoRole));
}

}  // namespace
