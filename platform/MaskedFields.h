#pragma once
// Masked fields (CPF, dates, telephone): a click into an empty one puts the
// caret at its first position, so the typed digits fill the mask from its
// start wherever the click landed; a field that holds something keeps the
// click position. Entering by the keyboard already starts at the first
// position (Qt's own behaviour).
//
// One filter on the application serves every QLineEdit with an input mask,
// in every screen, without a widget class of its own.

class QApplication;
class QLineEdit;

namespace MaskedFields {

// Installs the filter on the application, once.
void Instala(QApplication &app);

// Whether the field has a mask and none of its positions holds a character.
bool Vazio(const QLineEdit &campo);

}  // namespace MaskedFields
