/*
 * Steps through the calendar one day at a time, testing each day against the weekend and the
 * holiday list, to shift dates and count business days. The two staleness checks build on that
 * shift: they take the business day before today and compare it with a global quote date. The
 * holiday list and the quote bounds must be loaded before the results mean anything.
 */
#include "core/base/DiasUteis.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <algorithm>
#include <cmath>

namespace {

// A bound of the quotes is 0 only while the database has no quote at all:
// the variable's name tells a newcomer nothing, so a first line says what to
// do.
void semCotacoes(const char *variavel)
{
  Dialogs::Erro(QStringLiteral("Ainda não há cotações no banco de dados: importe as cotações primeiro "
                               "(menu \"Operações\", \"Importar Cotações\").\n")
                + QStringLiteral("Variável \"%1\" não inicializada.").arg(QLatin1String(variavel)));
}

bool diaUtil(TDateTime d)
{
  const int dia = DayOfWeek(d);
  return dia != 1 && dia != 7 && !VerFeriado(d);
}

}  // namespace

bool VerFeriado(TDateTime data)
{
  // The lookup is by text, so the list must hold dates exactly as DateToStr writes them; the time
  // of day plays no part.
  return g_lis_feriados.contains(DateToStr(data));
}

TDateTime SomaDiasUteis(SmallInt quantidade, const QString &limita, TDateTime data,
                        TDateTime maxima, TDateTime minima)
{
  if (maxima == 0) {
    semCotacoes("g_dat_cot_maxima");
    return 0;
  }
  if (minima == 0) {
    semCotacoes("g_dat_cot_minima");
    return 0;
  }
  // A zero shift returns the date as given, even on a weekend or outside the bounds.
  if (quantidade == 0)
    return data;
  const int passo = quantidade > 0 ? 1 : -1;
  int faltam = std::abs(static_cast<int>(quantidade));
  // Only business days use up the count: one day after a Friday is Monday, or Tuesday when Monday
  // is a holiday.
  while (faltam > 0) {
    data += passo;
    if (diaUtil(data))
      --faltam;
  }
  // Only the bound in the direction of travel is applied.
  if (limita == QLatin1String("N")) {
    if (passo > 0 && data > maxima)
      return maxima;
    if (passo < 0 && data < minima)
      return minima;
  }
  return data;
}

int ContaDiasUteis(TDateTime anterior, TDateTime posterior)
{
  if (anterior >= posterior)
    return 0;
  int total = 0;
  // Starts the day before `posterior`, so Friday to Monday counts 1, the Friday itself.
  for (TDateTime d = posterior - 1; d >= anterior; d -= 1)
    if (diaUtil(d))
      ++total;
  return total;
}

bool VerCotacoesAtrasadas()
{
  const TDateTime hoje = FromQDate(Clock::hoje());
  const TDateTime d = SomaDiasUteis(-1, QStringLiteral("N"), hoje, g_dat_cot_maxima, g_dat_cot_minima);
  // With a bound still 0 the shift returns 0 after its dialog, so this gives false.
  return d > g_dat_cot_maxima;
}

bool VerRelatorioDesatualizado()
{
  if (g_dat_cot_atu_rel == 0) {
    Dialogs::Erro(QStringLiteral("Variável \"g_dat_cot_atu_rel\" não inicializada."));
    return false;
  }
  const TDateTime hoje = FromQDate(Clock::hoje());
  const TDateTime d = SomaDiasUteis(-1, QStringLiteral("N"), hoje, g_dat_cot_maxima, g_dat_cot_minima);
  return d > g_dat_cot_atu_rel;
}

bool FeriadosMoveisAlterados(const QList<TDateTime> &moveis, int ano)
{
  QList<TDateTime> anterior, corrente;
  for (TDateTime d : moveis) {
    if (YearOf(d) == ano - 1)
      anterior << d;
    else if (YearOf(d) == ano)
      corrente << d;
  }
  std::sort(anterior.begin(), anterior.end());
  std::sort(corrente.begin(), corrente.end());
  // One unchanged pair is enough to fail; with no dates in either year nothing is compared and the
  // result is true.
  for (qsizetype i = 0; i < std::min(anterior.size(), corrente.size()); ++i)
    if (MonthOf(anterior[i]) == MonthOf(corrente[i]) && DayOf(anterior[i]) == DayOf(corrente[i]))
      return false;
  return true;
}
