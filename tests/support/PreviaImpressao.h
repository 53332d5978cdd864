#pragma once
// The print preview answered as a person who prints it to a PDF file and
// closes it, for a scripted modal form (ScriptedDialogs::onModal): a form
// that is no preview fails the test and is rejected.

#include <QDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QString>
#include <gtest/gtest.h>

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
