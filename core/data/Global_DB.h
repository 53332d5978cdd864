#pragma once
// Shared database routines: the server guard, the central error log and the
// convention every central routine follows (guard first, then its statements
// inside one handler that logs under the routine's own tag).

#include "core/base/Currency.h"
#include "core/base/DateTime.h"
#include "platform/Exception.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

class TQuery;

// Finds the server's address and tests its MySQL port; returns only when the
// server answers, else shows the message and ends the program.
void VerificaServidor();
// The companion programs' guard: the "IP não identificado" and "banco MySQL
// fora do ar" messages end with one blank. Set once at their start.
void UsaGuardaCompanheiro(bool companheiro);
// The guard's ending for a server that accepted the connection but no longer
// answers: the "banco MySQL fora do ar" message, then the program ends.
[[noreturn]] void EncerraServidorForaDoAr();
// What closes the open wait boxes before the guard's ending message, so that
// none stays drawn over it (they keep above every window); set by the boxes'
// level when it opens its first box.
void UsaAntesDoEncerramento(std::function<void()> fechaCaixas);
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

// The same with what the user is told of a failure: `aoFalhar` runs first
// (the message), then the failure is logged and `falha` returned.
template <class Resultado, class Corpo, class AoFalhar>
Resultado RotinaRemota(const char *rotina, Resultado falha, Corpo &&corpo, AoFalhar &&aoFalhar)
{
  VerificaServidor();
  try {
    return std::forward<Corpo>(corpo)();
  } catch (const Exception &e) {
    std::forward<AoFalhar>(aoFalhar)();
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

// A maintainer's change published at once: `corpo` writes its local and its
// central rows, each database in one transaction. The central one commits
// first, so that a refused central write leaves the local database as it was:
// both are rolled back, the failure is logged under `rotina` and the user
// reads "Não foi possível atualizar. Tente novamente mais tarde." right after
// `antesDaMensagem` (a wait box's closing, say). True when both committed.
bool GravaDoisBancos(const char *rotina, const std::function<void()> &corpo,
                     const std::function<void()> &antesDaMensagem = {});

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
// Stores the flag of the current user, profile and market and commits.
void GravaIdcFiltroAcoes(const QString &flag);

// The user's black-listed stocks of the current market (g_sql_tipo_mercado)
// whose review month lies before the first month of the previous review
// quarter: the ones more than a quarter overdue.
int16_t ContaRevisaoExpirada();

// Empties the computed highlights of the current market, user and profile
// (every date), so that the highlights tab computes them again.
void ZeraDestaques();

// A quote on that day of the market.
bool ExisteCotacaoData(const QString &condicaoMercado, TDateTime data);

// The stock's close `nroDias` business days from `data` (callers pass -1: the
// business day before), stepping one business day further back while there is
// no quote there; 0 once the probe reaches `limite` (a probe landing on it is
// still read) or can go no further back (the earliest quote date).
Currency ObtemVlrFechamento(const QString &cod_acao, int16_t nroDias,
                            const QString &condicaoMercado, TDateTime limite,
                            TDateTime data);

// One active filter row while the stock filter is built.
struct t_crides {
  QString cod_campo;
  QString cod_operador;
  Currency vlr_criterio;
};

// The stock filter: a condition over COTACAO under the alias "a" and the
// values of its parameters :VlrCriterio1.. in order. "1 = 1" filters nothing.
struct t_filaco {
  QString texto = QStringLiteral("1 = 1");
  QList<Currency> valores;
};

// The profile's active filters of market `cod_mercado` (with an operator and
// a value) as one condition; "1 = 1" unless the current market's filter
// switch is "S". Only catalogue columns and the six comparison operators
// reach the text: any other row is left out.
t_filaco GeraFiltroAcoes(int16_t cod_mercado);
// Binds the filter's values (as currency) to a statement that holds its text.
void AtribuiFiltroAcoes(TQuery &query, const t_filaco &filtro);

// Active criteria (filters and classification criteria) of the profile and
// the current market.
int ContaFiltrosAtivos();
// The indicator's IDF_INDICADOR as text; empty for an unknown label.
QString ObtemIdfIndicador(const QString &cod_indicador);
// The label exists in the catalogue; "TODOS" counts as valid for kind "T".
bool ValidaIndicador(const QString &cod_indicador, const QString &tipo);

// Stocks with that code (0 or 1).
int ContaAcao(const QString &cod_acao);
// The stock's description; empty when unknown.
QString ObtemDesAcao(const QString &cod_acao);
// Description, a blank, kind and the new-stock mark; empty when unknown.
QString ObtemNomeAcao(const QString &cod_acao, const QString &condicaoMercado);
// " *" when the stock's first quote of the market is on or after
// g_dat_acao_nova; empty otherwise (also without quotes).
QString ObtemMarcaAcaoNova(const QString &condicaoMercado, const QString &cod_acao);
// Month of the user's newest active recommended portfolios (any market); 0
// when none.
TDateTime ObtemDatCartRecom();

// The codes quoted on `datCotacao` under the market, filter and (when the
// profile leaves black-listed stocks out) black-list conditions, in order.
// With the stable-stock rule on (`idcAcaoEstavel` "S" and `regraEstavel`)
// only stocks with exactly `nroCotacoes` quotes since the business day after
// `datInicio` enter. Sets g_dat_acao_ini and reloads the per-stock quote
// counts; `aCadaLinha` runs after every row read (a long fill keeps its
// screen painted). The stock combo's fill (core/widgets/CombosCotacoes.h).
QStringList SelecionaAcoesCombo(const QString &condicaoMercado, const t_filaco &filtro,
                                const QString &condicaoListaNegra, TDateTime datInicio,
                                TDateTime datCotacao, int16_t nroCotacoes,
                                const QString &idcAcaoEstavel, bool regraEstavel,
                                const std::function<void()> &aCadaLinha = {});

// Sector description (trimmed) and its abbreviation; empty when none.
QString ObtemDesSetor(int32_t idf_setor);
QString ObtemSiglaSetor(int32_t idf_setor);
// The id of the sector with exactly that description; 0 when none.
int32_t ObtemIdfSetor(const QString &des_setor);
// The stock's sector under the market condition; "SETOR NÃO ENCONTRADO"
// when the stock is unknown there or has no sector.
QString ObtemSetorAcao(const QString &cod_acao, const QString &condicaoMercado);
// The sector descriptions in order: modes "A" (stock register) and "S"
// (stocks without a sector) every sector, mode "R" (sector change) all but
// g_des_setor_sel; another mode none.
QStringList SelecionaSetoresCombo(const QString &modo);

// Reloads g_lis_nro_cotacoes ("CODE count", ascending codes) with the quotes
// of every stock of the current market from `datInicial` to `datFinal`.
void CarregaNroCotacoesAcoes(TDateTime datInicial, TDateTime datFinal);
// The stock's count in g_lis_nro_cotacoes; 0 without a line.
int16_t ObtemNroCotacoesAcao(const QString &cod_acao);
// Counts that another reading of the same quotes already gives (the engine
// reads them with a run's windows): kept as CarregaNroCotacoesAcoes keeps its
// own, for the range and the market condition it would read them with, while
// no quote or stock changes. `lista` is in g_lis_nro_cotacoes's form.
void GuardaNroCotacoesAcoes(TDateTime datInicial, TDateTime datFinal, const QString &condicao,
                            const QStringList &lista);
// Whether CarregaNroCotacoesAcoes would find those counts kept.
bool NroCotacoesGuardadas(TDateTime datInicial, TDateTime datFinal, const QString &condicao);
