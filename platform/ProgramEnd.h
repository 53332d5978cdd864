#pragma once
// Ends the program at once: no transaction rolled back, nothing stored, no
// window closed first. Tests replace the ending with one that throws, so the
// fatal paths can be followed to their end.

#include <functional>
#include <stdexcept>

namespace ProgramEnd {

using Handler = std::function<void(int exitCode)>;

// Installs the ending (an empty handler brings back the real one). Returns
// the previous handler.
Handler setHandler(Handler handler);

[[noreturn]] void Termina(int exitCode = 1);

// What the test ending throws.
class Encerrado : public std::runtime_error {
public:
  explicit Encerrado(int exitCode)
      : std::runtime_error("program ended"), codigo(exitCode) {}
  int codigo;
};

}  // namespace ProgramEnd
