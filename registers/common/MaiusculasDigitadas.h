#pragma once
// The sector fields take their names in upper case, like the stored sector
// names: what is typed into the combo box's line turns to upper case at once,
// the cursor left where it was.

#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QString>

inline void MaiusculasAoDigitar(QComboBox *caixa)
{
  QObject::connect(caixa->lineEdit(), &QLineEdit::textEdited, caixa, [caixa](const QString &texto) {
    QLineEdit *e = caixa->lineEdit();
    const int cursor = e->cursorPosition();
    e->setText(texto.toUpper());
    e->setCursorPosition(cursor);
  });
}
