#pragma once
// Reading of a pasted page of recommended portfolios, as a browser copies it:
// which layout it is, which known portfolios it holds, their stock lines and
// the integer weights of each. No database here: the import screen
// (registers/ImportaAcoes.h) finds the portfolios and writes them.

#include "core/base/Currency.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// One stock of the portfolio being read.
struct t_indpes {
  QString cod_acao_aux;
  Currency nro_indicacoes;  // the raw share ("S" and "CI")
  Currency per_peso;        // the weight, a whole percentage once computed
};

// One heading row of the broker-list layout.
struct t_cabcar {
  QString instituicao;      // the institution line, in capitals
  QStringList cabecalhos;   // a line beginning with one (any case) starts the
                            // portfolio; none: the first line under the institution
  int32_t idf_cart_recom;   // the portfolio's place in the table
  int nro_acoes;            // stock lines to read
  QString idt_peso;         // "S", "CI", "CP", "PS" or "PC"
  int per_peso_fixo;        // every stock's weight for "PC"
  QString nom_mensagem;     // the name in messages, which also finds the portfolio
  int ranking;              // "RANKING" rows: 1 before a dividends line, 2 after; else 0
};

// The 51 rows in the order they are tested.
const QList<t_cabcar> &CabecalhosCarteiras();
// The single portfolio of the ranking layout.
const t_cabcar &CarteiraRanking();

enum class t_laycar { Nenhum, Corretoras, Ranking };

// A portfolio read through to its last expected stock, weights computed.
struct t_carimp {
  int32_t idf_cart_recom = 0;
  QString nom_mensagem;
  QList<t_indpes> acoes;  // text order
};

struct t_leicar {
  t_laycar leiaute = t_laycar::Nenhum;
  QList<t_carimp> carteiras;  // in the order they were completed
  // A share, weight or count that did not convert: its message. Reading
  // stopped there; the portfolios completed before it are kept above, since
  // their refusals come first.
  QString erro;
};

// The memo's lines: none for an empty text; a final line break ends the last
// line rather than starting an empty one; "\r" dropped.
QStringList LinhasTexto(const QString &texto);

// Reads the pasted lines.
t_leicar LeCarteirasImportadas(const QStringList &linhas);

// "S" and "CI": each weight ArredondaCasas(0, share × 100 / total), then the
// first stocks one point more (sum below 100) or the last ones one point
// less (above 100) until the sum is 100. Empty when the total is not above 0.
QList<Currency> PesosProporcionais(const QList<Currency> &cotas);
// "PS": 100 div n each, the first (100 mod n) one point more.
QList<Currency> PesosIguais(int n);
// A share, weight or count as typed, "," or "." as decimal mark.
bool ConverteValorImportado(const QString &texto, Currency &valor);

// A portfolio's name as it is compared: letters in capitals
// (ConverteMaiuscula), words joined by one blank, the word "CARTEIRA" left
// out. The local portfolio's institution and name, joined by a blank, meet a
// row's name in messages this way.
QString ChaveNomeCarteira(const QString &texto);

// The place of the first stock the portfolio cannot take (a code `existe`
// rejects, or one already taken earlier in the same portfolio); -1 when none.
int PrimeiraAcaoRecusada(const t_carimp &carteira, const std::function<bool(const QString &)> &existe);

// The messages of the refusals.
QString MsgAcaoRecusada(const QString &cod_acao, const QString &nom_mensagem);
QString MsgCarteiraNaoCadastrada(const QString &nom_mensagem);
QString MsgCarteiraSemServidor(const QString &nom_mensagem);
QString MsgValorInvalido(const QString &valor, const QString &nom_mensagem);
