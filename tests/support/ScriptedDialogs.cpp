/*
 * Answers message boxes and modal forms from two separate queues, each entry used once and in
 * order, while this object is the installed responder. The three box entry points meet in one
 * routine that records the box before answering it. The previous responder returns on destruction,
 * so nested objects must end in reverse order.
 */
#include "tests/support/ScriptedDialogs.h"

#include "tests/support/SelecoesCompartilhadas.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

ScriptedDialogs::ScriptedDialogs() : m_previous(Dialogs::responder())
{
  Dialogs::setResponder(this);
}

ScriptedDialogs::~ScriptedDialogs() { Dialogs::setResponder(m_previous); }

QStringList ScriptedDialogs::texts() const
{
  QStringList out;
  for (const Shown &s : m_shown)
    out << s.text;
  return out;
}

bool ScriptedDialogs::respond(Dialogs::Kind kind, const QString &text) { return responde(kind, text, false); }

bool ScriptedDialogs::respondDefaultNo(Dialogs::Kind kind, const QString &text) { return responde(kind, text, true); }

bool ScriptedDialogs::respondGuarded(Dialogs::Kind kind, const QString &text) { return responde(kind, text, true, true); }

bool ScriptedDialogs::responde(Dialogs::Kind kind, const QString &text, bool defaultNo, bool guarded)
{
  m_shown.push_back({kind, text, defaultNo, guarded});
  if (m_look) {
    // The routine that shows the box is still running.
    const TDentroDeRotina dentro;
    m_look(m_shown.back());
  }
  if (m_answers.empty())
    return true;
  const Resposta a = m_answers.front();
  m_answers.pop_front();
  // Enter takes the default button: with defaultNo true it gives false, with defaultNo false it
  // gives true. A queued yes or no ignores the default.
  return a == kEnter ? !defaultNo : a == kSim;
}

int ScriptedDialogs::runModal(QDialog &dialog)
{
  ++m_modalsRun;
  if (m_modals.empty())
    return QDialog::Rejected;
  auto script = std::move(m_modals.front());
  // Taken off the queue before it runs, so a form opened from inside the script gets the next
  // entry.
  m_modals.pop_front();
  // The user's steps on the form are inside the routine that opened it.
  const TDentroDeRotina dentro;
  return script(dialog);
}

void ScriptedDialogs::choosesFiles(const QStringList &paths)
{
  onModal([paths](QDialog &d) {
    auto *dialogo = qobject_cast<QFileDialog *>(&d);
    if (!dialogo || paths.isEmpty())
      return int(QDialog::Rejected);
    QStringList nomes;
    // One path gives a.txt bare; two give "a.txt" "b.txt", the quoted form the dialog splits into
    // several names.
    for (const QString &c : paths)
      nomes << (paths.size() == 1 ? QFileInfo(c).fileName() : QLatin1Char('"') + QFileInfo(c).fileName() + QLatin1Char('"'));
    dialogo->setDirectory(QFileInfo(paths.first()).absolutePath());
    dialogo->selectFile(nomes.join(QLatin1Char(' ')));
    return int(QDialog::Accepted);
  });
}
