#pragma once
// The print preview answered as a person who prints it to a PDF file and
// closes it, or who looks at it, for a scripted modal form
// (ScriptedDialogs::onModal): a form that is no preview fails the test.

#include "tests/support/Imagens.h"

#include <QDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSize>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

// Printed to `pdf`; the form is rejected.
inline int ImprimePreviaEmPdf(QDialog &d, const QString &pdf)
{
  auto *previa = qobject_cast<QPrintPreviewDialog *>(&d);
  EXPECT_NE(previa, nullptr);
  if (!previa)
    return int(QDialog::Rejected);
  previa->printer()->setOutputFormat(QPrinter::PdfFormat);
  previa->printer()->setOutputFileName(pdf);
  previa->findChild<QPrintPreviewWidget *>()->print();
  return int(QDialog::Rejected);
}

// The preview answered with a look at it: shown at `tamanho` and saved as
// the screenshot `imagem` when one is named, then accepted.
inline std::function<int(QDialog &)> OlhaPrevia(const QString &imagem, QSize tamanho)
{
  return [imagem, tamanho](QDialog &d) {
    EXPECT_NE(qobject_cast<QPrintPreviewDialog *>(&d), nullptr);
    if (!imagem.isEmpty()) {
      d.resize(tamanho);
      d.show();
      SalvaImagemTela(&d, imagem);
      d.hide();
    }
    return int(QDialog::Accepted);
  };
}
