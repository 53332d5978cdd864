#include "core/widgets/LimiteColunas.h"

#include "core/data/TamanhosColunas.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

int LimitaAsColunas(QLineEdit *campo, std::initializer_list<QStringView> colunas, int proprio)
{
  int limite = TamanhoColunas(colunas);
  if (proprio > 0)
    limite = limite == 0 ? proprio : std::min(limite, proprio);
  if (campo && limite > 0)
    campo->setMaxLength(limite);
  return limite;
}

int LimitaAsColunas(QComboBox *campo, std::initializer_list<QStringView> colunas, int proprio)
{
  return LimitaAsColunas(campo && campo->isEditable() ? campo->lineEdit() : nullptr, colunas, proprio);
}

namespace {

class TValidadorTamanho : public QValidator {
public:
  TValidadorTamanho(int limite, QObject *dono) : QValidator(dono), m_limite(limite) {}
  State validate(QString &texto, int &) const override
  {
    return texto.size() > m_limite ? Invalid : Acceptable;
  }

private:
  int m_limite;
};

}  // namespace

QString MsgTextoAlemDaColuna(const QString &rotulo, int limite)
{
  return QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres.").arg(rotulo).arg(limite);
}

int RecusaAlemDasColunas(QLineEdit *campo, const QString &rotulo, std::initializer_list<QStringView> colunas)
{
  const int limite = TamanhoColunas(colunas);
  if (!campo || limite <= 0)
    return 0;
  // No length of the edit's own, which would cut a longer paste before the
  // validator sees it: the validator refuses the whole edit, and the edit
  // is undone instead of stored cut.
  campo->setValidator(new TValidadorTamanho(limite, campo));
  QObject::connect(campo, &QLineEdit::inputRejected, campo,
                   [rotulo, limite] { Dialogs::Erro(MsgTextoAlemDaColuna(rotulo, limite)); });
  return limite;
}
