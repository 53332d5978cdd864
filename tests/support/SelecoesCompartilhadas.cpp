#include "tests/support/SelecoesCompartilhadas.h"

#include "core/data/Tabelas.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>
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

QString descreve(const QObject *receptor, const QEvent *evento)
{
  const QString nome = receptor->objectName().isEmpty() ? QString::fromLatin1(receptor->metaObject()->className())
                                                        : receptor->objectName();
  return QStringLiteral("evento %1 em %2").arg(static_cast<int>(evento->type())).arg(nome);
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
    ADD_FAILURE() << q->Nome().toStdString() << " ficou com uma seleção aberta (" << momento.toStdString()
                  << "): quem a abre a fecha na mesma rotina, ou a tela a mantém numa consulta própria\n  "
                  << q->SqlText().simplified().left(300).toStdString();
  }
}

TDentroDeRotina::TDentroDeRotina() { ++g_profundidade; }

TDentroDeRotina::~TDentroDeRotina() { --g_profundidade; }

TAplicacaoTestes::TAplicacaoTestes(int &argc, char **argv) : QApplication(argc, argv) {}

bool TAplicacaoTestes::notify(QObject *receptor, QEvent *evento)
{
  const QEvent::Type tipo = evento->type();
  // A button gets its checks around a click made by a test through
  // click(), which sends no event: after the screen's own handlers, which
  // are connected when the screen is built, before its first show.
  if (tipo == QEvent::Polish) {
    if (auto *botao = qobject_cast<QAbstractButton *>(receptor);
        botao && !botao->property("_vigiaSelecoes").toBool()) {
      botao->setProperty("_vigiaSelecoes", true);
      // click() announces itself by `pressed` first, which no handler here
      // uses: the check before.
      QObject::connect(botao, &QAbstractButton::pressed, botao, [botao] {
        if (g_profundidade == 0)
          VerificaCompartilhadasFechadas(QStringLiteral("antes do clique em %1").arg(botao->objectName()));
      });
      QObject::connect(botao, &QAbstractButton::clicked, botao, [botao] {
        if (g_profundidade == 0)
          VerificaCompartilhadasFechadas(QStringLiteral("ao fim do clique em %1").arg(botao->objectName()));
      });
    }
  }
  const bool verifica = g_profundidade == 0 && eventoDoUsuario(tipo);
  QString momento;
  if (verifica) {
    momento = descreve(receptor, evento);
    VerificaCompartilhadasFechadas(QStringLiteral("antes do ") + momento);
  }
  bool resultado = false;
  {
    const TDentroDeRotina dentro;
    resultado = QApplication::notify(receptor, evento);
  }
  if (verifica)
    VerificaCompartilhadasFechadas(QStringLiteral("ao fim do ") + momento);
  return resultado;
}

void InstalaVigiaSelecoesTestes()
{
  ::testing::UnitTest::GetInstance()->listeners().Append(new Reinicio);
}
