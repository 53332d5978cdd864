// Writes to standard output the INSERT statements of the exchange's holidays
// for each year given as an argument:  gera_feriados_sql 2025 2026 | mysql ...
// or, with --ate, for every year of the exchange's quote files up to the one
// given:  gera_feriados_sql --ate 2026 | mysql ...

#include "db/central/CalendarioFeriados.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A year argument; 0 when it is not one. The Gregorian Easter rule holds
// from 1583; the column is a DATE.
int leAno(const char *texto)
{
  char *fim = nullptr;
  const long ano = std::strtol(texto, &fim, 10);
  if (fim == texto || *fim != '\0' || ano < 1583 || ano > 9999) {
    std::fprintf(stderr, "ano inválido: %s\n", texto);
    return 0;
  }
  return static_cast<int>(ano);
}

}  // namespace

int main(int argc, char **argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "uso: %s ANO [ANO...] | --ate ANO\n", argv[0]);
    return 2;
  }
  std::vector<int> anos;
  if (std::string(argv[1]) == "--ate") {
    const int ultimo = argc == 3 ? leAno(argv[2]) : 0;
    if (ultimo < g_primeiro_ano_cotahist) {
      std::fprintf(stderr, "uso: %s --ate ANO (a partir de %d)\n", argv[0], g_primeiro_ano_cotahist);
      return 2;
    }
    for (int ano = g_primeiro_ano_cotahist; ano <= ultimo; ++ano)
      anos.push_back(ano);
  } else {
    for (int i = 1; i < argc; ++i) {
      const int ano = leAno(argv[i]);
      if (ano == 0)
        return 2;
      anos.push_back(ano);
    }
  }
  std::string sql = "SET NAMES utf8mb4;\n";
  for (int ano : anos)
    sql += SqlFeriadosDoAno(ano);
  std::fputs(sql.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
