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
class QString;
class QLineEdit;

namespace MaskedFields {

// Installs the filter on the application, once.
void Instala(QApplication &app);

// Whether the field has a mask and none of its positions holds a character.
bool Vazio(const QLineEdit &campo);

// The digits of a masked number field fill its mask from the right, as on a
// calculator, so that a number shorter than the mask shows whole: eight
// digits in the telephone's "00000-0000" read " 3333-4444", never with a
// blank between them. A digit typed goes after the last one wherever the
// caret is; Backspace and Delete take the last one (or the selected ones)
// away; other characters typed are passed over; a text set or pasted is laid
// out the same way.
void PreencheDaDireita(QLineEdit &campo);

// The mask (Qt's input mask, its blank character after ';') with `digitos`
// in its last digit positions and blanks before them; digits past the
// mask's positions are left out.
QString TextoDaDireita(const QString &mascara, const QString &digitos);

}  // namespace MaskedFields
