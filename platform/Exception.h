#pragma once
// The base of the errors that routines catch and turn into a failure result,
// a message and a log row. Other raised objects (the program's end in tests)
// pass through those handlers.

#include <QString>
#include <stdexcept>

class Exception : public std::runtime_error {
public:
  explicit Exception(const QString &message)
      : std::runtime_error(message.toStdString()), m_message(message) {}
  const QString &Message() const { return m_message; }

private:
  QString m_message;
};

// A failed statement, connection or transaction.
class EDatabaseError : public Exception {
public:
  using Exception::Exception;
};
