#pragma once
// A register's selection held in memory, for the rules of the navigation
// controller without a database.

#include "core/data/Navegacao.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

// The selection in memory: every row comes back whatever the condition (the
// statement and its values are recorded for the tests to read); the toy
// screen's hooks write to the same rows.
class OrigemMemoria : public TOrigemRegistros {
public:
  QList<QVariantMap> linhas;
  int aberturas = 0;
  QString sql;
  TValoresFixos fixos;
  QList<gt_parcon> condicao;
  QString sqlListagem;
  TValoresFixos fixosListagem;
  QList<gt_parcon> condicaoListagem;
  int listagens = 0;
  int atual = 0;

  int Abre(const QString &s, const TValoresFixos &f, const QList<gt_parcon> &c) override
  {
    ++aberturas;
    sql = s;
    fixos = f;
    condicao = c;
    atual = linhas.isEmpty() ? 0 : 1;
    return static_cast<int>(linhas.size());
  }
  void Fecha() override { atual = 0; }
  void Posiciona(int registro) override { atual = registro; }
  QVariant Valor(const QString &coluna) const override
  {
    return atual >= 1 && atual <= linhas.size() ? linhas[atual - 1].value(coluna) : QVariant();
  }
  int Reconta() override { return static_cast<int>(linhas.size()); }
  void Lista(const QString &s, const TValoresFixos &f, const QList<gt_parcon> &c, const QString &,
             const std::function<void(TQuery *)> &relatorio) override
  {
    ++listagens;
    sqlListagem = s;
    fixosListagem = f;
    condicaoListagem = c;
    relatorio(nullptr);
  }
};
