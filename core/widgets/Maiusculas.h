#pragma once
// A field whose typed letters show in upper case, accented ones too: the
// yes/no boxes and the combo boxes whose items are all in upper case.

#include <QValidator>

class TMaiusculas : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString &texto, int &) const override
  {
    texto = texto.toUpper();
    return Acceptable;
  }
};
