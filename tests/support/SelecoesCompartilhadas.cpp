#include "tests/support/SelecoesCompartilhadas.h"

#include "core/data/Tabelas.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Events being delivered, plus routines answering a scripted dialog: a check
// runs only at zero.
int g_profundidade = 0;
// The shared queries already reported, until seen closed.
QSet<const TQuery *> g_relatadas;

bool eventoDoUsuario(QEvent::Type tipo)
{
  switch (tipo) {
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::Wheel:
  case QEvent::Shortcut:
    return true;
  default:
    return false;
  }
}

QString descreve(const QString &nome, const char *classe, QEvent::Type tipo)
{
  return QStringLiteral("evento %1 em %2")
      .arg(static_cast<int>(tipo))
      .arg(nome.isEmpty() ? QString::fromLatin1(classe) : nome);
}

// VerificaCompartilhadasFechadas with `momento` making its text: most
// checks find nothing open, and every user event runs two.
template <typename F>
void verificaFechadas(const F &momento)
{
  if (!dtmTabelas)
    return;
  for (const TQuery *q : dtmTabelas->Compartilhadas()) {
    if (!q->Active()) {
      g_relatadas.remove(q);
      continue;
    }
    if (g_relatadas.contains(q))
      continue;
    g_relatadas.insert(q);
    ADD_FAILURE() << q->Nome().toStdString() << " ficou com uma seleção aberta (" << momento().toStdString()
                  << "): quem a abre a fecha na mesma rotina, ou a tela a mantém numa consulta própria\n  "
                  << q->SqlText().simplified().left(300).toStdString();
  }
}

// A property marks what is already watched.
constexpr char kVigiado[] = "_vigiaSelecoes";

bool marca(QObject *o)
{
  if (!o || o->property(kVigiado).toBool())
    return false;
  o->setProperty(kVigiado, true);
  return true;
}

void vigiaBotao(QAbstractButton *botao)
{
  if (!marca(botao))
    return;
  // click() announces itself by `pressed` first, which no handler here
  // uses: the check before.
  QObject::connect(botao, &QAbstractButton::pressed, botao, [botao] {
    if (g_profundidade == 0)
      verificaFechadas([botao] { return QStringLiteral("antes do clique em %1").arg(botao->objectName()); });
  });
  QObject::connect(botao, &QAbstractButton::clicked, botao, [botao] {
    if (g_profundidade == 0)
      verificaFechadas([botao] { return QStringLiteral("ao fim do clique em %1").arg(botao->objectName()); });
  });
}

void vigiaAcao(QAction *acao)
{
  if (!marca(acao))
    return;
  QObject::connect(acao, &QAction::triggered, acao, [acao] {
    if (g_profundidade == 0)
      verificaFechadas([acao] {
        return QStringLiteral("ao fim de %1").arg(acao->objectName().isEmpty() ? acao->text() : acao->objectName());
      });
  });
}

class Reinicio : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo &) override { g_relatadas.clear(); }
};

}  // namespace

QStringList CompartilhadasAbertas()
{
  QStringList abertas;
  if (!dtmTabelas)
    return abertas;
  for (const TQuery *q : dtmTabelas->Compartilhadas())
    if (q->Active())
      abertas << q->Nome();
  return abertas;
}

void VerificaCompartilhadasFechadas(const QString &momento)
{
  verificaFechadas([&momento] { return momento; });
}

TDentroDeRotina::TDentroDeRotina() { ++g_profundidade; }

TDentroDeRotina::~TDentroDeRotina() { --g_profundidade; }

TAplicacaoTestes::TAplicacaoTestes(int &argc, char **argv) : QApplication(argc, argv) {}

bool TAplicacaoTestes::notify(QObject *receptor, QEvent *evento)
{
  const QEvent::Type tipo = evento->type();
  // Clicks and menu items a test runs through click() or trigger(), which
  // send no event, get their checks from the signals: after the screen's own
  // handlers, which are connected when it is built, before its first show.
  if (tipo == QEvent::Polish && receptor->isWidgetType()) {
    auto *widget = static_cast<QWidget *>(receptor);
    if (auto *botao = qobject_cast<QAbstractButton *>(widget))
      vigiaBotao(botao);
    for (QAction *acao : widget->actions())
      vigiaAcao(acao);
  }
  const bool verifica = g_profundidade == 0 && eventoDoUsuario(tipo);
  // The receiver's name taken before the event, which may delete it; the
  // text made only for a failure.
  QString nome;
  const char *classe = nullptr;
  if (verifica) {
    nome = receptor->objectName();
    classe = receptor->metaObject()->className();
    verificaFechadas([&] { return QStringLiteral("antes do ") + descreve(nome, classe, tipo); });
  }
  bool resultado = false;
  {
    const TDentroDeRotina dentro;
    resultado = QApplication::notify(receptor, evento);
  }
  if (verifica)
    verificaFechadas([&] { return QStringLiteral("ao fim do ") + descreve(nome, classe, tipo); });
  return resultado;
}

void InstalaVigiaSelecoesTestes()
{
  ::testing::UnitTest::GetInstance()->listeners().Append(new Reinicio);
}
