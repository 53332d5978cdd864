#pragma once
// Care of the local database: the daily purge of old quotes, the compaction
// (a backup and, every g_nro_dias_restore days, a restore with housekeeping
// reset), the restore sequence that the start-up rebuild shares,
// and the care dates kept in PARAMETRO_SISTEMA.
//
// The tools never overwrite what they read: the backup is written beside
// ACOES.fbk and the restore beside ACOES.FDB, and each new file takes the old
// one's place only after every step of its sequence ended with exit code 0.
// Those partial files carry the writing program's process id, so that the
// next start removes what a killed run left and nothing of a running one.
//
// The compaction itself runs after the program's end, in a program of its
// own started then (this program's file with the argument "--compactacao"):
// the start-up's compaction day and every import only mark it due, in the
// file ACOES.FDB.compactar of the data folder, which the care removes only
// once all its steps succeeded. A care killed or failed leaves the mark, so
// the next end runs it again. While it runs, the file
// ACOES.FDB.compactando.<its process id> says so, and every program that
// opens or replaces the local database, or reads ACOES.fbk, waits for it.
// A start of the program that finds it running on a large database asks it
// to put its restore off (AdiaRestauracaoEmAndamento): the backup ends and is
// kept, the restore stops where it is, and the mark stays for a later end to
// run both again.

#include "core/base/DateTime.h"

#include <QString>
#include <QStringList>

#include <functional>

// ------------------------------------------------------------ tool sequences

// The partial file that is to take the place of `destino`, in its folder:
// `destino` + "." + `etapa` + "." + this program's process id. Steps:
// "copiando" (a backup), "restaurando" (a restore), "recebendo" (a copy
// brought back by the user), "compactando" (the care program at work),
// "adiar" (a start's request that the care program of that id put its
// restore off).
// With `pid`, another program's (a care program's, as its waiter reads it).
QString ArquivoParcial(const QString &destino, const QString &etapa, qint64 pid = 0);

// Removes from the data folder the partial files of ACOES.FDB and
// ACOES.fbk whose program no longer runs (killed before its step ended),
// also when their process id now belongs to another program. Any other
// file, and the partial files of a running program, stay.
void LimpaArquivosParciais();

// A tool's output as words for a log or a message: its lines joined by one
// blank, without the questions it asks of a terminal nobody watches (gbak
// on a full disk asks for the name of its next volume).
QString LimpaSaidaFerramenta(const QString &saida);

// Backs ACOES.FDB up into a new file that then replaces ACOES.fbk, readable
// by the user alone. The local connection must be closed. False when a step
// failed, with the step and the tool's words in `erro` (for the error log)
// and what to tell the user in `mensagem`; the old ACOES.fbk is then left as
// it was. t_coleta::Nenhuma reads past the record versions nobody can see
// any more instead of removing them on the way (gbak -g): a database left by
// a killed load holds millions, whose removal would take minutes, and the
// restore from the copy leaves them behind anyway.
enum class t_coleta { Normal, Nenhuma };
bool CopiaBancoLocal(const QString &usuario, void (*aoEsperar)(), QString *erro = nullptr,
                     QString *mensagem = nullptr, t_coleta coleta = t_coleta::Normal);

// Whether the file opens as a database holding this system's tables.
bool VerBancoVelbrook(const QString &arquivo);

// Restores `backup` into a new file at the page size g_vlr_page_size (only
// 4096, 8192 or 16384; anything else gives 4096) and resets its housekeeping
// (a file just restored has nothing to sweep); the new file then replaces
// ACOES.FDB, readable by the user alone, once it is a database of this
// system (VerBancoVelbrook): any Firebird backup restores, and one of
// another database must never take the installation's place. The new file is this program's
// restore mark (ReservaRestauracao), made here when the caller did not. The
// local connection must be closed. False when a tool is missing or a step
// failed, with the step and the tool's words in `erro` (for the error log)
// and what to tell the user in `mensagem` (Portuguese, the files by their
// full paths); ACOES.FDB is then left as it was and the mark is gone.
bool RestauraBancoLocal(const QString &usuario, const QString &backup, void (*aoEsperar)(),
                        QString *erro = nullptr, QString *mensagem = nullptr);

// ------------------------------------------------------ restore under way

// While a program restores ACOES.FDB, the file the restore writes,
// ACOES.FDB.restaurando.<its process id>, says so; the start of the program
// and of the launcher wait for it, so that nothing attaches the old file
// that the restore is about to replace.
//
// Makes that file (empty, readable by the user alone) before the restore's
// checks, so that a start that follows sees the restore from then on; false
// when it cannot be made, with the reason in Portuguese in `motivo`.
bool ReservaRestauracao(QString *motivo = nullptr);
// Removes this program's mark of a restore that is not going to run.
void LiberaRestauracao();
// Another program of the system restores ACOES.FDB now.
bool VerRestauracaoEmAndamento();
// Waits while another program restores ACOES.FDB, calling `aoEsperar` about
// every 50 ms; whether it had to wait.
bool AguardaRestauracao(void (*aoEsperar)());

// ------------------------------------------------------------------- care

// Backs the local database up and, when the last restore is
// g_nro_dias_restore days old or more (or never happened), restores it from
// that backup and records the restore date. Without gbak it does nothing.
// Work pending in the local transaction is committed first, so the copy
// holds it. A failed tool is logged under "CompactaBanco" and gives false;
// no restore date is then recorded. Errors of the local database raise.
bool CompactaBanco();

// ------------------------------------------------- compaction at the end

// Marks the compaction due (kept when already due).
void MarcaCompactacaoPendente();
// The compaction is due: marked and not yet done.
bool VerCompactacaoPendente();

// At the program's end, with the local connection closed: when the
// compaction is due, starts the care program (DefineProgramaCompactacao),
// detached, for this user folder, the page size g_vlr_page_size and today.
// Its process id; 0 when nothing is due, -1 when it could not be started
// (the mark stays).
qint64 IniciaCompactacaoPendente();

// The care program's body, `argumentos` being "--compactacao", the user
// folder, the page size and the day (yyyy-MM-dd): the steps of CompactaBanco
// on that day; the mark removed when they all succeeded, otherwise kept
// with the failure for the next start to log (a data folder that takes no
// file fails before any step, and its failure goes outside it, see
// RegistraFalhaCompactacao). A start's request to put the
// restore off, seen before the restored file takes its place, stops the
// restore with ACOES.FDB as it was and no restore date, the new backup kept
// and the mark kept with no failure. 0 done (or nothing due), 1 a step
// failed, 2 wrong arguments, 3 the restore put off.
int ExecutaCompactacaoPendente(const QStringList &argumentos);

// A care program runs now on this data folder.
bool VerCompactacaoEmAndamento();
// When ACOES.FDB is large enough for its restore to make a start wait
// (32 MB), asks the care programs that run now to put their restore off, so
// that the start waits for the backup alone and a later end restores; whether
// it asked any.
bool AdiaRestauracaoEmAndamento();
// Test seam: the size from which AdiaRestauracaoEmAndamento asks (0 brings
// back its own).
void usaTamanhoAdiamento(qint64 bytes);
// Asks the care programs that run now to put their restore off whatever the
// database's size: for Quellor and Merisk, which restore from the care's
// backup themselves, the care's own restore would be the same work done
// twice. Whether it asked any.
bool AdiaRestauracaoDoCuidado();
// Waits while a care program runs, to the end of its process, calling
// `aoEsperar` about every 50 ms; whether it had to wait.
bool AguardaCompactacao(void (*aoEsperar)());

// How far the care program of this data folder is: its step (1 the backup,
// 2 the restore from it), how many it has (0 until it has said; 1 once its
// restore is to be put off), and the share of the step's file written,
// estimated from the size it is to reach (-1 when there is nothing to
// measure yet). Adiamento: its restore being stopped (no step, no share).
struct t_andamento_cuidado {
  enum class Etapa { Copia, Restauracao, Adiamento };
  Etapa etapa = Etapa::Copia;
  int numero = 0;
  int total = 0;
  int percentual = -1;
  bool operator==(const t_andamento_cuidado &) const = default;
};
t_andamento_cuidado LeAndamentoCompactacao();
// What the splash says of it: "Aguarde. Concluindo a cópia de segurança da
// sessão anterior... (etapa 1 de 2, 40%)".
QString TextoAndamentoCompactacao(const t_andamento_cuidado &andamento);
// As above, also calling `andamento` at once and whenever what it reads
// changes (read about every 250 ms).
bool AguardaCompactacao(void (*aoEsperar)(), const std::function<void(const t_andamento_cuidado &)> &andamento);

// Logs under "CompactaBanco" the failure the last care program recorded in
// the mark (then empties it; the care stays due), or, when the data folder
// took nothing (read-only, full), in its file outside it (then removes it),
// and gives what the user is to be told of it, once; empty when there was
// none. Needs the server.
QString RegistraFalhaCompactacao();

// The program IniciaCompactacaoPendente starts, and the arguments put
// before the care's own; set by the program's main (its own file). Without
// one no care program starts.
void DefineProgramaCompactacao(const QString &programa, const QStringList &argumentosAntes = {});

// Test seam: a call made as each step is about to take effect ("copia",
// "restauracao": before the new file takes the old one's place; "marca":
// before the mark is removed; "adiamento": a restore put off, before its new
// file is removed).
void usaAoAvancarCompactacao(std::function<void(const QString &etapa)> chamada);

// Deletes the quotes and highlights before `datCorte`, then everything that
// hangs on stocks left without quotes, sectors left without stocks and the
// holidays of years before the first quote year; one commit at the end, a
// rollback (and the error raised again) on failure. The records of applied
// central changes (CORRIGE_COTACAO, ALTERACAO_ACAO, ALTERACAO_BANCO) are
// never deleted, so no change is ever applied twice, nor is the funds sector
// (IDF_SETOR 23), which the quote import assigns by its id.
void ExpurgaCotacoes(TDateTime datCorte);

// The (N+1)-th latest distinct quote date on or before `data` among the
// stocks in ACAO (the earliest there is when fewer exist); 0 without any.
TDateTime ObtemDatInicioCotacoes(int nroCotacoes, TDateTime data);

// The longest history length of any user and profile; 0 without profiles.
int ObtemMaxNroDiasCotacoes();

// What the daily care ran.
enum class t_manutencao { Nenhuma, Expurgo, Compactacao };

// The daily care of the start-up. With at least one local user and a last
// care date before today (or none): the purge on Tuesday to Saturday after a
// business day, the compaction (marked due, run at the program's end) on
// Sunday, Monday and after a holiday; then today becomes the care date. The
// splash (when shown) tells what runs. A failure of the purge is logged and
// the start-up goes on; the care date is stored all the same.
t_manutencao ExecutaManutencaoDiaria();

// Local users (rows of USUARIO).
int ContaUsuarios();

// ------------------------------------------------------------------ dates

// The last care date; a fresh database gets a row holding today, so that its
// first day runs no care. 0 when the date is not set.
TDateTime ObtemDatUltDelecao();
// Today as the last care, restore or backup date (the row created when the
// table is empty).
void GravaDatUltDelecao();
void GravaDatUltRestore();
void GravaDatUltBackup();
// Today as the last backup date of an existing row (none is created).
void AtualizaDatUltBackup();
// Days since the last backup, as text; empty without a row or a date.
void ObtemDiasUltBackup(QString &dias);
