#pragma once
// Stands in for the user in front of every dialog: records each text shown and
// answers from a queue (Yes when the queue is empty). Installed for the life
// of the object.

#include "platform/Dialogs.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>

class ScriptedDialogs : public Dialogs::Responder {
public:
  struct Shown {
    Dialogs::Kind kind;
    QString text;
    bool defaultNo = false;  // a confirmation whose default button is No
    bool guarded = false;    // the guarded one (Dialogs::ConfirmacaoPadraoNao)
  };

  ScriptedDialogs();
  ~ScriptedDialogs() override;

  void answer(bool yes) { m_answers.push_back(yes ? kSim : kNao); }
  // The user presses Enter: the box's default button answers.
  void answerEnter() { m_answers.push_back(kEnter); }
  // The next modal form is handed to `script`, whose return value is the
  // form's result. Without a script a form is rejected.
  void onModal(std::function<int(QDialog &)> script) { m_modals.push_back(std::move(script)); }
  // The next modal form, an open dialog, is answered with these files of
  // one folder picked together; any other form is rejected.
  void choosesFiles(const QStringList &paths);
  // Looks at the screen while each text is up (what stands around the box).
  void whileShown(std::function<void(const Shown &)> look) { m_look = std::move(look); }
  int modalsRun() const { return m_modalsRun; }
  const QList<Shown> &shown() const { return m_shown; }
  QStringList texts() const;
  void clear() { m_shown.clear(); }

  bool respond(Dialogs::Kind kind, const QString &text) override;
  bool respondDefaultNo(Dialogs::Kind kind, const QString &text) override;
  bool respondGuarded(Dialogs::Kind kind, const QString &text) override;
  int runModal(QDialog &dialog) override;

private:
  Dialogs::Responder *m_previous = nullptr;
  enum Resposta { kNao, kSim, kEnter };
  bool responde(Dialogs::Kind kind, const QString &text, bool defaultNo, bool guarded = false);
  std::deque<Resposta> m_answers;
  QList<Shown> m_shown;
  std::deque<std::function<int(QDialog &)>> m_modals;
  int m_modalsRun = 0;
  std::function<void(const Shown &)> m_look;
};
