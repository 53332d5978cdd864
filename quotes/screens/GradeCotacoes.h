#pragma once
// The grid of the indicator screens: one row per listed stock of
// dtmTabelas->clidsCotacoes (or per sector of clidsCotacoesSetores) in the
// table's current sort order. The model
// holds the table's typed values and formats a cell's text only when it is
// asked for (shown or exported); the colour, bold and background rules of
// RegrasGrade, fed with the values, are the model's roles. Sorting is the
// table's named orders, switched by a header click; type-ahead looks rows up
// by the sorted column's text folded to ASCII.

#include "core/base/Global.h"
#include "quotes/screens/RegrasGrade.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

class TTabelaMemoria;

// The ascending order of a sortable column (1 to 18); empty for the item
// column and the hidden ones.
QString IndiceOrdemColuna(int coluna);
// A header click on `coluna`: its descending order when its ascending one is
// the table's current order, its ascending one otherwise. False (nothing
// changed) for a column that does not sort.
bool OrdenaColunaCotacoes(TTabelaMemoria &tabela, int coluna);

// A value of clidsCotacoes as its grid column shows it: Brazilian separators,
// two decimals for the values ("##0.00" without, "#,##0.00" with thousands
// dots), whole numbers for the counts.
QString FormataCelulaCotacoes(ColunaCotacoes coluna, const QVariant &valor);

// The header hint of a column (3 to 12) for the window n (a number, or "N"),
// and how long it stays up; empty for the other columns.
QString DicaCabecalhoCotacoes(int coluna, const QString &n, int *tempo = nullptr);

// The click hint of a description cell: the stock's sector (of the market
// `sql_mercado`, a condition on ACAO b), the month of the
// portfolios in use when the description names a portfolio count, " - NOVA"
// for a new stock, then one line per active recommended portfolio of the
// month holding it; `tempo` the time it stays up.
QString DicaDescricaoCotacoes(const QString &cod_acao, const QString &des_acao, const QString &sql_mercado,
                              int *tempo = nullptr);

// The header hint of the sector grid: the stock grid's, except that IL
// explains itself as an average variation and N is always the number.
QString DicaCabecalhoSetores(int coluna, const QString &n, int *tempo = nullptr);

// Colours the model hands out (Windows values $00BBGGRR turned into QColor).
QColor CorCotacoes(TColor cor);

// Which screen a grid belongs to: the stocks' (tabs, new-stock marks, trends,
// own-list and highlight backgrounds) or the sectors' (one row per sector,
// IL never coloured, the bold-sector list).
enum class SaborGrade { Acoes, Setores };

// The screen state a grid paints and refills by, kept by its screen.
struct EstadoGrade {
  int *nro_coluna_ordem;                  // the sorted column
  int *nro_linha_sel;                     // the marked row, 1 the first data row
  Word *nro_cotacoes;                     // N, for the bold limits and the hints
  const std::array<QString, 9> *titulos;  // header texts of columns 4 to 12
  const QStringList *lis_negrito;         // codes shown bold
  const QString *cod_acao_busca;          // the code type-ahead found
  // The stock grid's only: the tab shown (AbaCotacoes) and the market's
  // condition on ACAO b, for the new-stock marks.
  const int *nro_aba = nullptr;
  const QString *sql_mercado = nullptr;
};

class TGradeCotacoes : public QAbstractTableModel {
  Q_OBJECT
public:
  TGradeCotacoes(SaborGrade sabor, const EstadoGrade &estado, QObject *pai = nullptr);
  SaborGrade Sabor() const { return m_sabor; }

  int rowCount(const QModelIndex &pai = QModelIndex()) const override;
  int columnCount(const QModelIndex &pai = QModelIndex()) const override;
  QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
  QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &indice) const override;

  // Copies the table in its current order (MontaGradeCotacoes). The
  // new-stock marks of the market are read again, in one statement, only
  // when `novoCalculo` or not read yet, and only for a table with rows (a
  // sort refill reuses them). Returns the row of the state's cod_acao_busca,
  // -1 when absent.
  int MontaGradeCotacoes(const TTabelaMemoria &tabela, bool novoCalculo = true);
  // Empties every data row (the blank rows remain).
  void LimpaGrade();
  // Takes a data row out: the rows below move up and the item numbers are
  // written again.
  void RemoveLinha(int linha);

  // Stocks listed (rows with a code); the model has at least
  // g_nro_min_linhas - 1 rows, the rest blank.
  int QtdLinhasDados() const { return static_cast<int>(m_linhas.size()); }
  // The text of a cell as the grid holds it (the item number padded, the
  // description with its new-stock mark); empty on a blank row.
  QString Texto(int linha, int coluna) const;
  // The texts of columns 0 to 20 of a row (Texto); empty texts on a blank row.
  QStringList TextosLinha(int linha) const;
  // The values the colour and bold rules read of a row (zeros on a blank row).
  ValoresLinhaCotacoes ValoresLinha(int linha) const;
  QString Codigo(int linha) const;
  // The first row whose text in `coluna`, folded to ASCII, begins with
  // `palavra` (case-sensitive); -1 when none.
  int LocalizaPalavra(const QString &palavra, int coluna) const;

  // The marked row and the sorted column moved: every cell repaints.
  void AtualizaMarcas();

private:
  struct Linha {
    QVariantList valores;  // by grid column, as the table holds them (column 0 unused)
    QString codigo;
    bool nova = false;  // the description takes the new-stock mark
    ValoresLinhaCotacoes regras;
    SmallInt inclinacao = 0;
  };
  QString texto(const Linha &l, int linha, int coluna) const;
  QVariant corFonte(const Linha &l, int coluna) const;
  QVariant fundo(int linha, int coluna, const Linha *l) const;
  bool negrito(const Linha &l, int coluna) const;
  bool foraCriterio(const Linha &l, int coluna) const;

  SaborGrade m_sabor = SaborGrade::Acoes;
  EstadoGrade m_estado;
  QList<Linha> m_linhas;
  // The columns whose field the last table copied had (a missing one shows empty).
  std::array<bool, QtdColunasCotacoes> m_temCampo{};
  QSet<QString> m_acoesNovas;  // codes of the market that take " *"
  bool m_acoesNovasLidas = false;
};
