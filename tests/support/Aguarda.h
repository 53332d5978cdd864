#pragma once
// Waits for what another process or thread does: polls `condicao` every 10 ms
// for at most `ms` milliseconds and says whether it came true. A bound, not a
// measure: no test times anything with it.

#include <QThread>
#include <functional>

inline bool Aguarda(const std::function<bool()> &condicao, int ms = 5000)
{
  for (int i = 0; i < ms / 10; ++i) {
    if (condicao())
      return true;
    QThread::msleep(10);
  }
  return condicao();
}
