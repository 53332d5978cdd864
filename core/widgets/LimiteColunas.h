#pragma once
// A field that writes or searches columns of the schemas takes no more
// characters than the narrowest of them (TamanhosColunas.h): typed, pasted or
// set by the program, a longer text is cut at the limit, so no statement
// ever gets a value its column cannot hold. The characters are counted as
// the columns count them, and a cut keeps whole characters: an emoji at the
// limit is taken whole or not at all, never half of it.

#include <QString>
#include <QStringView>

#include <initializer_list>

class QComboBox;
class QLineEdit;

// The one way a field gets a limit of characters: what a typed key, a paste
// or the program's text would add beyond `limite` is left out (the text
// around it kept); 0 takes the limit away. The field's own validator, if it
// has one, still runs first.
void LimitaCaracteres(QLineEdit *campo, int limite);
// The limit LimitaCaracteres gave the field; 0: none.
int LimiteCaracteres(const QLineEdit *campo);

// `proprio`: the field's own smaller limit, when it has one; the columns'
// limit otherwise. Returns the limit applied (0: none).
int LimitaAsColunas(QLineEdit *campo, std::initializer_list<QStringView> colunas, int proprio = 0);
// An editable combo box: its edit.
int LimitaAsColunas(QComboBox *campo, std::initializer_list<QStringView> colunas, int proprio = 0);

// A field whose text must never be cut, since a cut one would still pass its
// checks (an e-mail address without its domain): a typed or pasted text that
// does not fit is refused whole, the field keeps what it held and the user is
// told «O campo "<rotulo>" aceita no máximo <n> caracteres.». Returns the
// limit (0: none, the field left as it was).
int RecusaAlemDasColunas(QLineEdit *campo, const QString &rotulo, std::initializer_list<QStringView> colunas);
// The message of a refused text.
QString MsgTextoAlemDaColuna(const QString &rotulo, int limite);
