#pragma once
// The exchange's non-trading days of a year, as rows of the central `feriado`
// table. Plain C++ (no Qt): the build runs it to write the holiday seed.

#include <string>
#include <vector>

struct DataCivil {
  int ano = 0;
  int mes = 0;
  int dia = 0;
  friend bool operator==(const DataCivil &, const DataCivil &) = default;
};

struct FeriadoGerado {
  DataCivil data;
  std::string des_feriado;  // upper case, at most 30 characters
  char idc_fixo = 'S';      // 'N' for a day that moves from year to year
  char idc_ativo = 'S';
};

// The first year of the exchange's quote-history files (COTAHIST): the
// import takes files of any year, and the central seed holds the holidays of
// every year from this one on, so that a past year imports day after day.
inline constexpr int g_primeiro_ano_cotahist = 1986;

// Easter Sunday of a Gregorian year (anonymous Gregorian algorithm).
DataCivil DataPascoa(int ano);

// The year's holidays in date order, at most one per date: the days the
// exchange did not trade in that year.
std::vector<FeriadoGerado> FeriadosDoAno(int ano);

// One INSERT into `feriado` holding the year's holidays.
std::string SqlFeriadosDoAno(int ano);
