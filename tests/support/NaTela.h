#pragma once
// What a test does on a screen as its user would: types into its fields,
// and opens a kept dialog again and again to see where it lands.

#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPoint>
#include <QTest>
#include <functional>
#include <memory>

// The text typed into an edit, an editable combo box or a memo.
inline void DigitaCampo(QWidget *campo, const QString &texto)
{
  if (auto *e = qobject_cast<QLineEdit *>(campo))
    e->setText(texto);
  else if (auto *c = qobject_cast<QComboBox *>(campo))
    c->setEditText(texto);
  else if (auto *m = qobject_cast<QPlainTextEdit *>(campo))
    m->setPlainText(texto);
}

template <typename Tela>
std::unique_ptr<QDialog> CriaTela()
{
  return std::make_unique<Tela>();
}

// Where the frame's centre of the modal form `abre` shows lands, at each of
// `vezes` openings; the user drags it away before closing it each time.
inline QList<QPoint> CentrosAoAbrir(ScriptedDialogs &dialogos, const std::function<void()> &abre, int vezes = 3)
{
  QList<QPoint> centros;
  for (int vez = 0; vez < vezes; ++vez) {
    dialogos.onModal([&centros](QDialog &d) {
      d.show();
      if (QTest::qWaitForWindowExposed(&d))
        centros << d.frameGeometry().center();
      d.move(d.pos() + QPoint(37, 23));
      d.hide();
      return int(QDialog::Rejected);
    });
    abre();
  }
  return centros;
}
