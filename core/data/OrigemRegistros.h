#pragma once
// Where a browse screen's records come from: the screen's own selection query,
// made by the data module, local (listings on ibqeryRelAuxiliar) or central
// (listings on fdqeryRelAuxiliarR). The frame's controller sees only this
// interface, so its rules run in tests over a list in memory.

#include "core/base/Global.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

class TQuery;

// The fixed conditions' values by parameter name (":IdfUsuario" -> "IdfUsuario").
using TValoresFixos = QList<std::pair<QString, QVariant>>;

class TOrigemRegistros {
public:
  virtual ~TOrigemRegistros() = default;
  // Opens the selection with the fixed values and the search condition's
  // values bound; the record count, or -1 when the query failed (the source
  // told the user or logged it).
  virtual int Abre(const QString &sql, const TValoresFixos &fixos, const QList<gt_parcon> &condicao) = 0;
  virtual void Fecha() = 0;
  // Shows record 1..N of the open selection.
  virtual void Posiciona(int registro) = 0;
  virtual QVariant Valor(const QString &coluna) const = 0;
  // Re-runs the open selection keeping the ordinal position; the new count.
  virtual int Reconta() = 0;
  // Opens the listing statement on the report query with the same values,
  // hands it to `relatorio`, closes it; `rotina` names a central failure in
  // the error log.
  virtual void Lista(const QString &sql, const TValoresFixos &fixos, const QList<gt_parcon> &condicao,
                     const QString &rotina, const std::function<void(TQuery *)> &relatorio) = 0;
};

// Over the screen's selection query, which it owns and keeps open between
// the user's steps, and the data module's report query, opened and closed
// within each listing. A failed statement is shown as an error (local) or
// written to the error log under `rotina` after the server guard (central).
class TOrigemConsulta : public TOrigemRegistros {
public:
  TOrigemConsulta(std::unique_ptr<TQuery> selecao, TQuery &relatorio, bool central, QString rotina);
  ~TOrigemConsulta() override;
  TOrigemConsulta(TOrigemConsulta &&) noexcept;

  int Abre(const QString &sql, const TValoresFixos &fixos, const QList<gt_parcon> &condicao) override;
  void Fecha() override;
  void Posiciona(int registro) override;
  QVariant Valor(const QString &coluna) const override;
  int Reconta() override;
  void Lista(const QString &sql, const TValoresFixos &fixos, const QList<gt_parcon> &condicao,
             const QString &rotina, const std::function<void(TQuery *)> &relatorio) override;

  TQuery &Selecao() { return *m_selecao; }

private:
  bool executa(const QString &rotina, const std::function<void()> &corpo);

  std::unique_ptr<TQuery> m_selecao;
  TQuery &m_relatorio;
  bool m_central;
  QString m_rotina;
};

// The local screens' source: a selection query named after the screen
// ("frmSetores") and ibqeryRelAuxiliar of dtmTabelas.
TOrigemConsulta OrigemLocal(const QString &tela);
// The central screens' source: a selection query named after the screen and
// fdqeryRelAuxiliarR; failures logged under `rotina`.
TOrigemConsulta OrigemCentral(const QString &tela, const QString &rotina);
