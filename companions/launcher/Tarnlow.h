#pragma once
// Tarnlow's run: wait for the target program to end, bring the local
// database and the program files up to the server, start the target again
// and stay alive until terminated (the running Tarnlow tells Velbrook that
// it was started through the launcher).

#include "companions/launcher/Abertura.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace Tarnlow {

// The target: the first argument after the program's name. Without it the
// message is shown and the program ends.
QString VerificaAlvo(const QStringList &argumentos);

// The splash's title for the target: Velbrook keeps the design text, any
// other target is shown by its whole name.
QString TextoAbertura(const QString &alvo);

// The splash for the target, shown and painted once.
std::unique_ptr<TfrmAbertura> MostraAbertura(const QString &alvo);

// Returns once no process of ours runs the target; looks every 100 ms.
void AguardaAlvo(const QString &alvo);

// The change scripts, then the program files of `pastaPrograma`, in one
// guard: any failure stops both, rolls the local transaction back and shows
// nothing (the target is started all the same).
void ExecutaAtualizacoes(const QString &pastaPrograma,
                         const std::function<void()> &aplica = {},
                         const std::function<void(const QString &)> &atualiza = {});

// The run up to the target's start: the arguments (without the program's
// name), the program folder where the files are refreshed and the target is
// started. Returns after the target was started and both connections were
// closed; a failure shows its message and ends the program.
void IniciaTarnlow(const QStringList &argumentos, const QString &pastaPrograma);

// Stays alive, doing nothing, until the process is terminated (SIGTERM).
[[noreturn]] void AguardaTermino();

}  // namespace Tarnlow
