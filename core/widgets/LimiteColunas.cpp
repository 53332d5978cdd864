#include "core/widgets/LimiteColunas.h"

#include "core/base/GlobalRotinas.h"
#include "core/data/TamanhosColunas.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include <algorithm>

namespace {

// The edit's own maximum counts halves of characters, and cutting there
// could split one: the limit is this validator's instead. It knows the text
// it last let through, so the part an edit added is the part it shortens.
class TLimiteCaracteres : public QValidator {
public:
  TLimiteCaracteres(int limite, QLineEdit *campo, const QValidator *proprio)
      : QValidator(campo), m_limite(limite), m_anterior(campo->text()), m_proprio(proprio)
  {
  }

  int Limite() const { return m_limite; }
  const QValidator *Proprio() const { return m_proprio; }

  State validate(QString &texto, int &pos) const override
  {
    const State estado = m_proprio ? m_proprio->validate(texto, pos) : Acceptable;
    if (estado == Invalid)
      return estado;
    if (QtdCaracteres(texto) > m_limite)
      corta(texto, pos);
    m_anterior = texto;
    return estado;
  }

private:
  void corta(QString &texto, int &pos) const
  {
    // An edit adds text just before the caret; what follows the caret is
    // the old text's end.
    qsizetype sufixo = std::clamp<qsizetype>(texto.size() - pos, 0, m_anterior.size());
    if (!texto.endsWith(QStringView(m_anterior).right(sufixo)))
      sufixo = 0;
    const qsizetype limitePrefixo = std::min<qsizetype>(texto.size() - sufixo, m_anterior.size() - sufixo);
    qsizetype prefixo = 0;
    while (prefixo < limitePrefixo && texto[prefixo] == m_anterior[prefixo])
      ++prefixo;
    // A half character is not common to both.
    if (prefixo > 0 && texto[prefixo - 1].isHighSurrogate())
      --prefixo;
    if (sufixo > 0 && texto[texto.size() - sufixo].isLowSurrogate())
      --sufixo;
    const QString antes = texto.left(prefixo);
    const QString depois = texto.right(sufixo);
    const qsizetype resto = m_limite - QtdCaracteres(antes) - QtdCaracteres(depois);
    if (resto < 0) {
      texto = PrimeirosCaracteres(texto, m_limite);
      pos = static_cast<int>(std::min<qsizetype>(pos, texto.size()));
      return;
    }
    const QString inserido = PrimeirosCaracteres(texto.mid(prefixo, texto.size() - sufixo - prefixo), resto);
    texto = antes + inserido + depois;
    pos = static_cast<int>(antes.size() + inserido.size());
  }

  int m_limite;
  mutable QString m_anterior;
  QPointer<const QValidator> m_proprio;
};

TLimiteCaracteres *limitador(const QLineEdit *campo)
{
  return campo ? dynamic_cast<TLimiteCaracteres *>(const_cast<QValidator *>(campo->validator())) : nullptr;
}

}  // namespace

void LimitaCaracteres(QLineEdit *campo, int limite)
{
  if (!campo)
    return;
  TLimiteCaracteres *atual = limitador(campo);
  if (atual && atual->Limite() == limite)
    return;
  const QValidator *proprio = atual ? atual->Proprio() : campo->validator();
  if (limite > 0) {
    // The validator replaces the edit's own maximum, which would cut first.
    campo->setMaxLength(32767);
    campo->setValidator(new TLimiteCaracteres(limite, campo, proprio));
    // The text it holds already obeys the limit too.
    if (QtdCaracteres(campo->text()) > limite)
      campo->setText(PrimeirosCaracteres(campo->text(), limite));
  } else {
    campo->setValidator(proprio);
  }
  delete atual;
}

int LimiteCaracteres(const QLineEdit *campo)
{
  const TLimiteCaracteres *l = limitador(campo);
  return l ? l->Limite() : 0;
}

int LimitaAsColunas(QLineEdit *campo, std::initializer_list<QStringView> colunas, int proprio)
{
  int limite = TamanhoColunas(colunas);
  if (proprio > 0)
    limite = limite == 0 ? proprio : std::min(limite, proprio);
  if (limite > 0)
    LimitaCaracteres(campo, limite);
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
    return QtdCaracteres(texto) > m_limite ? Invalid : Acceptable;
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
