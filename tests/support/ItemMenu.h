#pragma once
// A menu item picked as the user picks it, with its screens registered
// beforehand: the object name of the window it showed (closed at once),
// empty when it showed none.

#include "core/widgets/Telas.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDialog>
#include <QString>
#include <gtest/gtest.h>

inline QString TelaDoItemMenu(ScriptedDialogs &dialogos, int item)
{
  QString mostrada;
  dialogos.onModal([&mostrada](QDialog &d) {
    mostrada = d.objectName();
    return int(QDialog::Rejected);
  });
  EXPECT_TRUE(ExecutaAcao(item)) << "menu item " << item;
  return mostrada;
}
