#pragma once
// The import's insertion of stocks and quotes. It gives exactly the rows that
// IncluiAcao's statements give record by record, but knows the stocks and the
// quotes of each day it meets from one read, so a quote costs one prepared
// insert.

#include "core/BancoDados.h"
#include "quotes/Importacao.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <vector>

// The funds sector, which a new fund without a sibling stock joins.
inline constexpr int IdfSetorFundos = 23;

// A short name of a fund: begins with "FII " or "FIP ", or holds "BOVA" or "SMAL".
bool VerNomeFundo(const QString &desAcao);

// The quote insert with the nine columns of a record, and its values.
void PreparaInsercaoCotacao(TQuery &q);
void VinculaCotacao(TQuery &q, const t_cothis &cotacao, TDateTime data);

// A number with `casas` implied decimals from its digit text, as an exact
// decimal text ("000000001019" with 2 gives "10.19").
QString TextoDecimal(const QString &digitos, int casas);

class TInclusaoCotacoes {
public:
  // Reads the stocks and their sectors.
  void Inicia();
  // The stock of the record when new, and its quote when absent; false when
  // inserting the stock failed (logged under "IncluiAcao").
  bool Inclui(const t_cothis &cotacao);
  int32_t QuantidadeIncluida() const { return m_incluidas; }

private:
  int idAcao(const QString &codigo) const { return m_ids.value(codigo, -1); }
  int64_t setorSugerido(const QString &codigo) const;
  void registraAcao(const QString &codigo, int64_t setor);
  void carregaDia(int dia);

  QHash<QString, int> m_ids;                 // code -> index into m_setores
  std::vector<int64_t> m_setores;           // sector of each stock (0: none)
  QHash<QString, int64_t> m_menorSetorPrefixo;  // first four characters -> smallest sector
  QSet<int> m_diasLidos;                    // days whose quotes are in m_cotacoes
  QSet<quint64> m_cotacoes;                 // (day, stock) pairs present
  int32_t m_incluidas = 0;
  bool m_insercaoPreparada = false;
  QString m_sqlCotacao;
};
