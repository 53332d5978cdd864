#pragma once
// The characters each text column of the two schemas holds, read by the
// build from db/local/schema.sql and db/central/schema.sql: the one place the
// fields and the searches take their limits from. A column is named
// "TABLE.COLUMN" as its schema writes it, the local ones in upper case
// ("SETOR.DES_SETOR"), the central ones in lower case ("usuario.des_e_mail").
//
// Both schemas store text in Unicode (UTF8, utf8mb4), whose columns count
// characters, not bytes: an emoji is one character there, as QtdCaracteres
// (GlobalRotinas.h) counts it, though a QString holds it in two halves.

#include <QString>
#include <QStringView>

#include <initializer_list>

struct TTamanhoColuna {
  const char16_t *coluna;
  int tamanho;
};
// Written by the build (TamanhosColunasEsquema.cpp).
extern const TTamanhoColuna kTamanhosColunasEsquema[];
extern const int kQtdTamanhosColunasEsquema;

// The characters the column holds; 0 for a column without a character limit
// (a number, a date, a TEXT) or one that neither schema has.
int TamanhoColuna(QStringView coluna);
// The characters a text bound for all of these columns may have: the
// narrowest of them (0: none has a limit).
int TamanhoColunas(std::initializer_list<QStringView> colunas);
// The text fits the column (always, for a column without a limit). A text
// that does not can equal no value of it, and the database refuses it as a
// parameter outright.
bool CabeNaColuna(const QString &texto, QStringView coluna);
