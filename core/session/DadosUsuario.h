#pragma once
// A user's data: seeding a new user from the administrator's defaults and
// removing a user's or a profile's rows, locally and centrally; the current
// profile's own stock list; resetting id counters after deletions.

#include <QString>
#include <cstdint>

// Inserts the administrator's central defaults (report and analysis
// parameters, filters, black list, recommended portfolios with their stocks,
// links and link parameters) for the new user and profile, inside the local
// transaction and without committing. False when anything failed: the caller
// rolls back. Expects the wait box to be open.
bool CopiaDadosIniciaisUsuario(int32_t idfUsuario, int32_t idfPerfil);

// Deletes the local rows of a user (mode "U": `id` is IDF_USUARIO) or of one
// profile (any other mode: `id` is IDF_PERFIL). Does not commit.
void RemoveDadosLocais(int32_t id, const QString &modo);

// Removes a local user and commits. Mode "N": the signed-in user removes
// themselves (the next user becomes the last one, the central rows go too,
// and the program ends). Mode "E": the central user is gone; the start-up
// goes on to the registration.
void RemoveUsuarioLocal(int32_t idfUsuario, const QString &modo);
// The same for the user in g_idf_usuario.
void RemoveUsuarioLocal(const QString &modo);

// Deletes the user's rows from the central per-user tables and marks the
// usuario row as removed ('R'), in one transaction. False on failure (logged,
// never shown; nothing changed). The caller has tested the server.
bool RemoveUsuarioRemoto(const QString &cpf);

// Rows of the current profile's own list ("Minha Carteira").
int ContaAcoesUsuario();
// Empties the current profile's own list and the user's bold stocks, commits
// and empties g_lis_acoes_negrito.
void RemoveAcoesUsuario();

// Sets the local generator to the highest value of the column (0 for an
// empty table). Does not commit. The names are constants of the caller.
void AtualizaGenerator(const QString &generator, const QString &coluna, const QString &tabela);
// The same for the tables of a profile's rows (filters, portfolios, links,
// profiles), after a profile's or a user's rows were removed.
void AtualizaGeneratorsPerfil();
// Sets the central table's auto-increment counter to the highest value of
// the column plus 1. The names are constants of the caller.
void AtualizaAutoIncremento(const QString &coluna, const QString &tabela);
