#include "db/central/CalendarioFeriados.h"

#include <algorithm>
#include <cstdio>

namespace {

// Days since 01/01/1970 of a Gregorian date, and back.
long DiasDesdeEpoca(const DataCivil &d)
{
  const int y = d.mes <= 2 ? d.ano - 1 : d.ano;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned mp = static_cast<unsigned>(d.mes > 2 ? d.mes - 3 : d.mes + 9);
  const unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(d.dia) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

DataCivil DataDosDias(long z)
{
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const int dia = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int mes = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int ano = static_cast<int>(yoe + era * 400) + (mes <= 2 ? 1 : 0);
  return {ano, mes, dia};
}

DataCivil SomaDias(const DataCivil &d, int dias) { return DataDosDias(DiasDesdeEpoca(d) + dias); }

// 0 = Sunday ... 6 = Saturday (01/01/1970 was a Thursday).
int DiaDaSemana(const DataCivil &d)
{
  const long w = (DiasDesdeEpoca(d) + 4) % 7;
  return static_cast<int>(w < 0 ? w + 7 : w);
}

}  // namespace

DataCivil DataPascoa(int ano)
{
  const int a = ano % 19;
  const int b = ano / 100;
  const int c = ano % 100;
  const int d = b / 4;
  const int e = b % 4;
  const int f = (b + 8) / 25;
  const int g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4;
  const int k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int mes = (h + l - 7 * m + 114) / 31;
  const int dia = (h + l - 7 * m + 114) % 31 + 1;
  return {ano, mes, dia};
}

std::vector<FeriadoGerado> FeriadosDoAno(int ano)
{
  std::vector<FeriadoGerado> lista = {
      {{ano, 1, 1}, "CONFRATERNIZAÇÃO UNIVERSAL", 'S', 'S'},
      {{ano, 4, 21}, "TIRADENTES", 'S', 'S'},
      {{ano, 5, 1}, "DIA DO TRABALHO", 'S', 'S'},
      {{ano, 9, 7}, "INDEPENDÊNCIA DO BRASIL", 'S', 'S'},
      {{ano, 10, 12}, "NOSSA SENHORA APARECIDA", 'S', 'S'},
      {{ano, 11, 2}, "FINADOS", 'S', 'S'},
      {{ano, 11, 15}, "PROCLAMAÇÃO DA REPÚBLICA", 'S', 'S'},
      {{ano, 12, 24}, "VÉSPERA DE NATAL", 'S', 'S'},
      {{ano, 12, 25}, "NATAL", 'S', 'S'},
  };
  // The exchange closed on the holidays of its city and state until 2021:
  // the city's anniversary, the state's 9 July (a holiday from 1997) and the
  // city's Black Consciousness Day (from 2004). It has traded on them since
  // 2022; 20 November is a national holiday from 2024 on.
  if (ano <= 2021) {
    lista.push_back({{ano, 1, 25}, "ANIVERSÁRIO DE SÃO PAULO", 'S', 'S'});
    if (ano >= 1997)
      lista.push_back({{ano, 7, 9}, "REVOLUÇÃO CONSTITUCIONALISTA", 'S', 'S'});
  }
  if ((ano >= 2004 && ano <= 2021) || ano >= 2024)
    lista.push_back({{ano, 11, 20}, "ZUMBI E CONSCIÊNCIA NEGRA", 'S', 'S'});

  // The exchange closes on the last weekday of the year. On 31/12 it is a fixed
  // holiday; when 31/12 falls on a weekend the closing moves to the Friday
  // before and is marked movable, so that the year generated from this one
  // asks for it to be adjusted. Marking 31/12 itself movable would make two
  // consecutive years share a movable day and month, which the holiday
  // register refuses.
  DataCivil fimDoAno{ano, 12, 31};
  char fixoFimDoAno = 'S';
  while (DiaDaSemana(fimDoAno) == 0 || DiaDaSemana(fimDoAno) == 6) {
    fimDoAno = SomaDias(fimDoAno, -1);
    fixoFimDoAno = 'N';
  }
  lista.push_back({fimDoAno, "ÚLTIMO DIA ÚTIL DO ANO", fixoFimDoAno, 'S'});

  const DataCivil pascoa = DataPascoa(ano);
  lista.push_back({SomaDias(pascoa, -48), "CARNAVAL (SEGUNDA-FEIRA)", 'N', 'S'});
  lista.push_back({SomaDias(pascoa, -47), "CARNAVAL (TERÇA-FEIRA)", 'N', 'S'});
  lista.push_back({SomaDias(pascoa, -2), "SEXTA-FEIRA DA PAIXÃO", 'N', 'S'});
  lista.push_back({SomaDias(pascoa, 60), "CORPUS CHRISTI", 'N', 'S'});

  // The date is the table's key: when a movable day falls on a fixed one
  // (Good Friday on 21/04), the fixed holiday keeps the date.
  std::vector<FeriadoGerado> unicos;
  for (const FeriadoGerado &f : lista) {
    const bool repetido = std::any_of(unicos.begin(), unicos.end(),
                                      [&](const FeriadoGerado &u) { return u.data == f.data; });
    if (!repetido)
      unicos.push_back(f);
  }
  std::sort(unicos.begin(), unicos.end(), [](const FeriadoGerado &x, const FeriadoGerado &y) {
    return DiasDesdeEpoca(x.data) < DiasDesdeEpoca(y.data);
  });
  return unicos;
}

std::string SqlFeriadosDoAno(int ano)
{
  std::string sql = "INSERT INTO feriado (dat_feriado, des_feriado, idc_fixo, idc_ativo) VALUES\n";
  const std::vector<FeriadoGerado> feriados = FeriadosDoAno(ano);
  for (size_t i = 0; i < feriados.size(); ++i) {
    const FeriadoGerado &f = feriados[i];
    char data[16];
    std::snprintf(data, sizeof data, "%04d-%02d-%02d", f.data.ano, f.data.mes, f.data.dia);
    // The descriptions are constants of this file: no quote to escape.
    sql += "  ('" + std::string(data) + "', '" + f.des_feriado + "', '" + f.idc_fixo + "', '" +
           f.idc_ativo + "')";
    sql += i + 1 < feriados.size() ? ",\n" : ";\n";
  }
  return sql;
}
