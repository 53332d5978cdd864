#pragma once
// Shared database routines: the server guard, the central error log and the
// convention every central routine follows (guard first, then its statements
// inside one handler that logs under the routine's own tag).

#include "core/DateTime.h"
#include "platform/Exception.h"

#include <QString>
#include <cstdint>
#include <utility>

// Finds the server's address and tests its MySQL port; returns only when the
// server answers, else shows the message and ends the program.
void VerificaServidor();
// Fills g_ip_servidor by echo (the configured address, then the web site
// host, four rounds one second apart) or ends the program.
void ObtemIPServidor();
// One echo to `host`; the reply's address goes to g_ip_servidor ("" when
// unanswered). An echo that cannot be sent ends the program.
void ObtemIPHost(const QString &host);

// Writes one row to the central error log; never raises.
void GravaLogErroSistema(const QString &rotina, const QString &mensagem);

// The version text of a program file ("0.0.0.0" and false without one).
bool ObtemVersaoArquivo(const QString &arquivo, QString &versao);

// The central port of the settings (3306 when not set).
QString ObtemPortaServidor();

// Runs `corpo` as a central routine tagged `rotina`: the server guard first
// (outside the handler, so an unreachable server ends the program), then the
// statements; an Exception is logged under the tag and `falha` returned.
template <class Resultado, class Corpo>
Resultado RotinaRemota(const char *rotina, Resultado falha, Corpo &&corpo)
{
  VerificaServidor();
  try {
    return std::forward<Corpo>(corpo)();
  } catch (const Exception &e) {
    GravaLogErroSistema(QString::fromLatin1(rotina), e.Message());
    return falha;
  }
}

// The same for a routine without a result; true when it ran through.
template <class Corpo>
bool RotinaRemotaSemResultado(const char *rotina, Corpo &&corpo)
{
  return RotinaRemota(rotina, false, [&] {
    std::forward<Corpo>(corpo)();
    return true;
  });
}

// ------------------------------------------------------------------ holidays

// Refills g_lis_feriados with the active local holidays, in date order.
void CarregaFeriados();
// The local holiday's name on that date (active or not); empty when none.
QString ObtemDesFeriado(TDateTime data);

// What AtualizaFeriados found: the local holidays were replaced by the
// central ones; the server has no holiday of the current year; or an error
// (logged) left everything as it was.
enum class t_atufer { Substituidos, AnoAusente, Erro };
t_atufer AtualizaFeriados();
// Copies last year's central holidays to the current year, one year later.
// True when the year was generated (and remembered for RemoveFeriados).
bool GeraFeriados();
// Deletes from the server the holidays that GeraFeriados generated in this
// run, and nothing else.
void RemoveFeriados();
// False while a movable holiday of this year still has last year's day and
// month (true on error and when either year has none).
bool VerificaFeriadosMoveis();

// ------------------------------------------------------------ quote routines

// The newest and oldest quote dates of the market (its condition as
// ObtemSqlTipoMercado gives it); 0 when there is none.
TDateTime ObtemDatCotMaxima(const QString &condicaoMercado);
TDateTime ObtemDatCotMinima(const QString &condicaoMercado);

// The profile's stock-filter switch for the current market ("S": on); empty
// without a parameter row.
QString ObtemIdcFiltroAcoes();

// The user's black-listed stocks of the current market (g_sql_tipo_mercado)
// whose review month lies before the first month of the previous review
// quarter: the ones more than a quarter overdue.
int16_t ContaRevisaoExpirada();

// Empties the computed highlights of the current market, user and profile
// (every date), so that the highlights tab computes them again.
void ZeraDestaques();
