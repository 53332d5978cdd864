#pragma once
// Fields that take their text in upper case, like the stored names: what is
// typed turns at once into its stored form, the cursor left where it was.

#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <functional>

// The sector fields: the combo box's line, always written back.
inline void MaiusculasAoDigitar(QComboBox *caixa)
{
  QObject::connect(caixa->lineEdit(), &QLineEdit::textEdited, caixa, [caixa](const QString &texto) {
    QLineEdit *e = caixa->lineEdit();
    const int cursor = e->cursorPosition();
    e->setText(texto.toUpper());
    e->setCursorPosition(cursor);
  });
}

// `campo` shows what `converte` makes of the typed text; written back only
// when that differs from what was typed.
inline void ConverteAoDigitar(QLineEdit *campo, std::function<QString(const QString &)> converte)
{
  QObject::connect(campo, &QLineEdit::textEdited, campo, [campo, converte = std::move(converte)](const QString &texto) {
    const QString convertido = converte(texto);
    if (convertido == texto)
      return;
    const int cursor = campo->cursorPosition();
    campo->setText(convertido);
    campo->setCursorPosition(cursor);
  });
}

inline void MaiusculasAoDigitar(QLineEdit *campo)
{
  ConverteAoDigitar(campo, [](const QString &texto) { return texto.toUpper(); });
}
