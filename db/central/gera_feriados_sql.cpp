// Writes to standard output the INSERT statements of the exchange's holidays
// for each year given as an argument:  gera_feriados_sql 2025 2026 | mysql ...

#include "db/central/CalendarioFeriados.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "uso: %s ANO [ANO...]\n", argv[0]);
    return 2;
  }
  std::string sql = "SET NAMES utf8mb4;\n";
  for (int i = 1; i < argc; ++i) {
    char *fim = nullptr;
    const long ano = std::strtol(argv[i], &fim, 10);
    // The Gregorian Easter rule holds from 1583; the column is a DATE.
    if (fim == argv[i] || *fim != '\0' || ano < 1583 || ano > 9999) {
      std::fprintf(stderr, "ano inválido: %s\n", argv[i]);
      return 2;
    }
    sql += SqlFeriadosDoAno(static_cast<int>(ano));
  }
  std::fputs(sql.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
