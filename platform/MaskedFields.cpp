#include "platform/MaskedFields.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <utility>

namespace MaskedFields {

namespace {

// What an empty field of the mask shows: its literals and blank characters.
QString textoVazio(const QString &mascara)
{
  static QHash<QString, QString> vazios;
  auto it = vazios.constFind(mascara);
  if (it != vazios.constEnd())
    return *it;
  QLineEdit modelo;
  modelo.setInputMask(mascara);
  return *vazios.insert(mascara, modelo.displayText());
}

bool editavelVazio(const QLineEdit *campo)
{
  return campo && campo->isEnabled() && !campo->isReadOnly() && Vazio(*campo);
}

class Filtro : public QObject {
public:
  using QObject::QObject;

  bool eventFilter(QObject *obj, QEvent *event) override
  {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        break;
      auto *campo = qobject_cast<QLineEdit *>(obj);
      if (!editavelVazio(campo))
        break;
      // The press would put the caret under the mouse; in an empty mask
      // the digits belong at its start.
      if (!campo->hasFocus() && (campo->focusPolicy() & Qt::ClickFocus))
        campo->setFocus(Qt::MouseFocusReason);
      campo->deselect();
      campo->setCursorPosition(0);
      return true;
    }
    case QEvent::FocusIn: {
      // Entering by the keyboard Qt moves to the first blank itself; a
      // focus set by the program leaves the caret where it last was.
      auto *campo = qobject_cast<QLineEdit *>(obj);
      if (editavelVazio(campo) && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
        campo->setCursorPosition(0);
      break;
    }
    default:
      break;
    }
    return QObject::eventFilter(obj, event);
  }
};

QString soDigitos(QStringView texto)
{
  QString d;
  for (const QChar c : texto)
    if (c >= u'0' && c <= u'9')
      d += c;
  return d;
}

// The mask's part before ';' and its blank character.
std::pair<QString, QChar> partes(const QString &mascara)
{
  const qsizetype fim = mascara.indexOf(QLatin1Char(';'));
  if (fim < 0)
    return {mascara, QChar(u' ')};
  return {mascara.left(fim), fim + 1 < mascara.size() ? mascara.at(fim + 1) : QChar(u' ')};
}

bool posicaoDigito(QChar m) { return m == u'0' || m == u'9'; }

// The number of digit positions of the mask.
int posicoes(const QString &mascara)
{
  const QString corpo = partes(mascara).first;
  int n = 0;
  for (qsizetype i = 0; i < corpo.size(); ++i) {
    if (corpo.at(i) == u'\\')
      ++i;  // an escaped character is a literal
    else if (posicaoDigito(corpo.at(i)))
      ++n;
  }
  return n;
}

class DaDireita : public QObject {
public:
  static constexpr const char *kNome = "preencheDaDireita";

  explicit DaDireita(QLineEdit &campo) : QObject(&campo), m_campo(campo)
  {
    setObjectName(QLatin1String(kNome));
    campo.installEventFilter(this);
    connect(&campo, &QLineEdit::textChanged, this, [this] {
      if (!m_dispondo)
        dispoe(soDigitos(m_campo.displayText()));
    });
    dispoe(soDigitos(campo.displayText()));
  }

  bool eventFilter(QObject *obj, QEvent *event) override
  {
    if (obj != &m_campo || event->type() != QEvent::KeyPress || m_campo.isReadOnly())
      return QObject::eventFilter(obj, event);
    const auto *tecla = static_cast<QKeyEvent *>(event);
    if (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
      return QObject::eventFilter(obj, event);
    const QString texto = m_campo.displayText();
    // The digits outside the selection stay.
    QString digitos = soDigitos(texto);
    const bool selecao = m_campo.hasSelectedText();
    if (selecao) {
      const int inicio = m_campo.selectionStart();
      digitos = soDigitos(QStringView(texto).left(inicio))
                + soDigitos(QStringView(texto).mid(inicio + m_campo.selectedText().size()));
    }
    if (tecla->key() == Qt::Key_Backspace || tecla->key() == Qt::Key_Delete) {
      if (!selecao)
        digitos.chop(1);
      dispoe(digitos);
      return true;
    }
    const QString digitado = tecla->text();
    if (digitado.isEmpty() || !digitado.at(0).isPrint())
      return QObject::eventFilter(obj, event);
    const QString novos = soDigitos(digitado);
    if (!novos.isEmpty() && digitos.size() < posicoes(m_campo.inputMask()))
      digitos += novos;
    else if (!selecao)
      return true;  // a character that is no digit, or no room left
    dispoe(digitos);
    return true;
  }

private:
  void dispoe(const QString &digitos)
  {
    const QString mascara = m_campo.inputMask();
    if (mascara.isEmpty())
      return;
    const QString texto = TextoDaDireita(mascara, digitos);
    if (texto != m_campo.displayText()) {
      m_dispondo = true;
      m_campo.setText(texto);
      m_dispondo = false;
    }
    m_campo.deselect();
    m_campo.end(false);
  }

  QLineEdit &m_campo;
  bool m_dispondo = false;
};

}  // namespace

void PreencheDaDireita(QLineEdit &campo)
{
  if (!campo.findChild<QObject *>(QLatin1String(DaDireita::kNome), Qt::FindDirectChildrenOnly))
    new DaDireita(campo);
}

QString TextoDaDireita(const QString &mascara, const QString &digitos)
{
  const auto [corpo, branco] = partes(mascara);
  const QString usados = digitos.left(posicoes(mascara));
  // The mask's characters as shown, from the right: a digit position takes
  // the next digit from the right, a literal stays.
  QString saida;
  qsizetype resta = usados.size();
  for (qsizetype i = corpo.size() - 1; i >= 0; --i) {
    const QChar m = corpo.at(i);
    if (i > 0 && corpo.at(i - 1) == u'\\') {
      saida.prepend(m);
      --i;
    } else if (posicaoDigito(m)) {
      saida.prepend(resta > 0 ? usados.at(--resta) : branco);
    } else if (m != u'<' && m != u'>' && m != u'!') {
      saida.prepend(m);
    }
  }
  return saida;
}

void Instala(QApplication &app)
{
  static Filtro *filtro = nullptr;
  if (filtro)
    return;
  filtro = new Filtro(&app);
  app.installEventFilter(filtro);
}

bool Vazio(const QLineEdit &campo)
{
  const QString mascara = campo.inputMask();
  return !mascara.isEmpty() && campo.displayText() == textoVazio(mascara);
}

}  // namespace MaskedFields
