#pragma once
// "Rel-11", the splits and groupings applied to the local quotes: every row
// of CORRIGE_COTACAO, the newest start date first. No parameter dialog: the
// main window's item runs the query and previews the report at once.

#include "core/base/Currency.h"
#include "core/base/DateTime.h"
#include "platform/Listagem.h"

#include <QList>
#include <QString>

class QWidget;

struct t_linha_desdobra {
  TDateTime dat_inicio = 0;
  QString cod_acao;
  QString cod_operacao;  // "D" a split, anything else a grouping
  Currency vlr_proporcao;
};

// "DESDOBRAMENTO" for "D", "AGRUPAMENTO" otherwise.
QString ObtemOperacaoDesdobra(const QString &cod_operacao);
// "2:1" / "1,5:1" for a split, "1:10" for a grouping: the proportion in its
// shortest pt-BR text.
QString ObtemProporcaoDesdobra(const QString &cod_operacao, Currency vlr_proporcao);

// The rows of CORRIGE_COTACAO in the report's order.
QList<t_linha_desdobra> ObtemLinhasRelDesdobra();

Listagem::Definicao DefinicaoRelDesdobra(const QList<t_linha_desdobra> &linhas, QList<Listagem::Registro> &registros);
bool GravaPdfRelDesdobra(const QList<t_linha_desdobra> &linhas, const QString &caminho, QString &erro);

// The main window's action: reads the corrections and previews the report
// (a long one lays its pages out under a progress box).
void ExecutaAbrirRelDesdobra(QWidget *pai = nullptr);
