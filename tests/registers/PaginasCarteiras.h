#pragma once
// Pasted pages of recommended portfolios, as a browser copies them, for the
// reader's tests and the import's.
//
// The broker list holds: both RANKING portfolios ("S", told apart by the
// dividends line), ÁGORA's "Carteira Arrojada" ("CP": a "BOV:" prefix, a
// decimal weight, a highlight line, weights totalling 101), ATIVA's
// "Carteira Strategy" ("CI", 15 × 5,6 % written with either mark), its
// "Carteira Momento" (cut short by the next heading: not read), its dividend
// portfolio ("PS", 8 stocks), SANTANDER's "Carteira Mensal – Valor" ("PC"
// 20, en dash) and ITAÚ BBA's "Carteira Mensal - Top 5" ("PS", plain hyphen).
// An "S" share is the line's first number outside the code's brackets, so no
// company name there carries a digit.

#include <QString>
#include <QStringList>

#include "registers/ImportaCarteiras.h"

inline QStringList PaginaCorretoras()
{
  return LinhasTexto(QString::fromUtf8(R"(Busca de ações, criptomoedas, ETFs, índices
Carteiras recomendadas: as ações indicadas para dezembro
RANKING
Ações mais indicadas pelas corretoras
Empresa	Indicações
Petrobras (PETR4)	3
Vale (VALE3)	3
Itaú Unibanco (ITUB4)	3
Bradesco (BBDC4)	3
Banco do Brasil (BBAS3)	3
Ambev (ABEV3)	3
WEG (WEGE3)	3
Localiza (RENT3)	3
Suzano (SUZB3)	3
Gerdau (GGBR4)	2
Carteira Dividendos
Empresa	Indicações
Taesa (TAEE11)	6
Banco do Brasil (BBAS3)	5
Petrobras (PETR4)	4
Cemig (CMIG4)	3
Vivo (VIVT3)	3
Itaú Unibanco (ITUB4)	2
Klabin (KLBN11)	2
Brasil Bolsa Balcão (B3SA3)	2
Eletrobras (ELET3)	1
Equatorial (EQTL3)	1
ÁGORA
Carteira Arrojada
Empresa	Peso
Petrobras (BOV:PETR4)	25%
Vale (VALE3)	12,5%
Itaú Unibanco (ITUB4)	20%
Destaque do mês: Bradesco (BBDC4) 30%
Bradesco (BBDC4)	22.5%
WEG (WEGE3)	20%
ATIVA
Carteira Strategy
Empresa	Setor	Peso
Petrobras (PETR4)	Petróleo	5,6%
Vale (VALE3)	Mineração	5.6%
Itaú Unibanco (ITUB4)	Bancos	5,6%
Bradesco (BBDC4)	Bancos	5.6%
Banco do Brasil (BBAS3)	Bancos	5,6%
Ambev (ABEV3)	Bebidas	5.6%
WEG (WEGE3)	Máquinas	5,6%
Localiza (RENT3)	Aluguel	5.6%
Suzano (SUZB3)	Papel	5,6%
Gerdau (GGBR4)	Siderurgia	5.6%
Eletrobras (ELET3)	Energia	5,6%
Equatorial (EQTL3)	Energia	5.6%
Raia Drogasil (RADL3)	Varejo	5,6%
PRIO (PRIO3)	Petróleo	5.6%
Cemig (CMIG4)	Energia	5,6%
Carteira Momento
Empresa	Peso
Petrobras (PETR4)	40%
Vale (VALE3)	30%
Carteira de Dividendos
Empresa
Taesa (TAEE11)
Banco do Brasil (BBAS3)
Petrobras (PETR4)
Cemig (CMIG4)
Vivo (VIVT3)
Itaú Unibanco (ITUB4)
Klabin (KLBN11)
B3 (B3SA3)
SANTANDER
Carteira Mensal – Valor
Empresa
Petrobras (PETR4)
Vale (VALE3)
Gerdau (GGBR4)
Suzano (SUZB3)
Klabin (KLBN11)
ITAÚ BBA
Carteira Mensal - Top 5
Empresa
Itaú Unibanco (ITUB4)
Localiza (RENT3)
Raia Drogasil (RADL3)
PRIO (PRIO3)
Lojas Renner (LREN3)
)"));
}

// The ranking page: ten codes, each with its count of recommendations
// (8, 6, 5, 4, 3, 3, 2, 2, 1, 1); the lines after the tenth count are not
// read.
inline QStringList PaginaRanking()
{
  return LinhasTexto(QString::fromUtf8(R"(Ranking das ações mais recomendadas
Variação no mês
PETR4
8 recomendações
VALE3
6 recomendações
ITUB4
5 recomendações
BBDC4
4 recomendações
BBAS3
3 recomendações
ABEV3
3 recomendações
WEGE3
2 recomendações
RENT3
2 recomendações
SUZB3
1 recomendação
GGBR4
1 recomendação
ELET3
9 recomendações
)"));
}
