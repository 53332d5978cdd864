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

// Enter answers the button the screen made the default: "Sim" unless the
// screen says "Não"; both keep their letters.
TEST(Dialogs, EnterAnswersTheConfirmationsDefaultButton)
{
  const QString texto = QStringLiteral("Confirma as alterações realizadas?");
  const struct {
    Dialogs::Padrao padrao;
    QMessageBox::ButtonRole respondido;
  } casos[] = {{Dialogs::Padrao::Sim, QMessageBox::YesRole}, {Dialogs::Padrao::Nao, QMessageBox::NoRole}};
  for (const auto &c : casos) {
    std::unique_ptr<QMessageBox> box(Dialogs::MontaConfirmacao(texto, c.padrao));
    QPushButton *sim = botao(*box, QMessageBox::YesRole);
    ASSERT_TRUE(sim);
    EXPECT_EQ(sim->text(), QStringLiteral("&Sim"));
    EXPECT_EQ(box->defaultButton(), botao(*box, c.respondido));
    box->show();
    QTest::keyClick(box.get(), Qt::Key_Return);
    EXPECT_EQ(box->clickedButton(), botao(*box, c.respondido));
  }
}

// The guarded confirmation (a change script for every installation): "Não"
// is the default, no letter answers "Sim", and what was typed or clicked as
// the box came up (the rest of a script, a second click) never answers it.
TEST(Dialogs, TheGuardedConfirmationDefaultsToNoAndTakesNoEarlyInput)
{
  const QString texto = QStringLiteral("Confirma a inclusão do registro?");
  // Up, but not yet for a moment (no event has run since it showed).
  std::unique_ptr<QMessageBox> box(Dialogs::MontaConfirmacao(texto, Dialogs::Padrao::Nao, true));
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
  std::unique_ptr<QMessageBox> pronta(Dialogs::MontaConfirmacao(texto, Dialogs::Padrao::Nao, true, 0));
  pronta->show();
  QCoreApplication::processEvents();
  QTest::keyClick(pronta.get(), Qt::Key_S);
  EXPECT_EQ(pronta->clickedButton(), nullptr);
  QTest::keyClick(pronta.get(), Qt::Key_Return);
  EXPECT_EQ(pronta->clickedButton(), botao(*pronta, QMessageBox::NoRole));
}

}  // namespace
