#pragma once
// The per-stock parameters of one link (g_parlnk): every stock quoted in the
// current market with its label and the text the stock screen puts in place
// of "COD_ACAO" for this link. Only "Parâmetro" is edited; the list sorts by
// its titles, finds a stock by typing, and, for the quotes site's information
// link, opens a stock's page there or puts the stock on the black list. OK
// stores the parameters locally; closing publishes the rows changed since the
// showing (a sort or a black-list inclusion in between loses none) when a
// maintainer stored parameters of an active link.
//
// TParLinksAcoes holds the rules without widgets: the rows over the data
// module's clidsParLinksAcoes, the snapshot g_altpar, the verification marks
// and every handler's effect. TfrmParLinksAcoes only shows it.

#include "registers/common/DigitacaoGrade.h"
#include "registers/common/ModeloLinhasGrade.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

class QMenu;
class QAction;
class QPushButton;
class QTableView;
class QTimer;
class TTabelaMemoria;

// The title row and 22 stock rows at least.
inline constexpr int kLinhasMinimasParLinks = 23;

// "Gráfico" for "G", "Informação" for "I", empty otherwise.
QString ObtemDesTipoLink(const QString &letra);
// The carry-over of a typed parameter: a first parameter loses every
// occurrence of the quotes site's base address (a pasted page address keeps
// only the page name); over an existing one the text stays whole. Trimmed.
QString ParametroDigitado(const QString &anterior, const QString &digitado, const QString &enderecoBase);
// "Parâmetro "…" é o mesmo nos itens r e k.".
QString MsgParametroDuplicado(const QString &parametro, int r, int k);
// The popup opens only for the quotes site's information link, named
// exactly "Investing".
bool VerLinkInvesting(const QString &desLinkAcao, const QString &idtTipo);
// The column under pixel `x` of the title row (widths in order, one pixel of
// grid line each, `esquerda` the leftmost scrolled data column); 0 for Item
// or outside.
int ObtemColunaCabecalho(int x, const QList<int> &larguras, int esquerda = 1);

class TParLinksAcoes {
public:
  enum Coluna { kItem = 0, kAcao = 1, kDescricao = 2, kParametro = 3 };
  struct Linha {
    QString cod_acao, des_acao, param_acao;
  };

  TParLinksAcoes();

  // ----------------------------------------------------------- showing
  // FormShow: state reset, the stocks loaded (CarregaRegistros), sorted by
  // code, the grid filled, the cursor on row 1, column 1.
  void Mostra();
  void CarregaRegistros();
  void PreencheGrade();
  QString Legenda() const;

  // ----------------------------------------------------------- the grid
  int QtdLinhas() const;  // with the title row
  int QtdAcoes() const { return static_cast<int>(m_linhas.size()); }
  QString Celula(int linha, int coluna) const;
  // Typing into a "Parâmetro" cell (not carried over yet).
  void DefineParametro(int linha, const QString &texto);
  // Orange code and description: no parameter and a verification mark.
  bool Laranja(int linha) const;
  bool VerLinkVerificado(const QString &codAcao) const { return m_verificados.contains(codAcao); }
  int ColunaOrdem() const { return m_colunaOrdem; }
  int LinhaAtual() const { return m_linha; }
  int ColunaAtual() const { return m_coluna; }
  bool Editando() const { return m_editando; }
  bool Gravou() const { return m_gravou; }
  QString Dica() const { return m_dica; }
  QString UltimoCopiado() const { return m_copiado; }

  // --------------------------------------------------------- handlers
  void SelecionaCelula(int linha, int coluna);
  // Carry-over of every changed row; returns the last row carried (0: none).
  void AtualizaParametrosEditados();
  // One of the five keys (Up, Down, Left, Right, Enter) or a left release
  // below the title: carry-over, then the mark of an edited row with a
  // parameter goes. True when the dialog should leave and re-enter the
  // cell editor.
  bool SaiLinhaEditada(bool teclaOuSoltura);
  // Title click on a column: sort by it (flipping its order) and refill.
  void ClicaTitulo(int coluna);
  // Mouse release on the current cell: the hint and the clipboard.
  void SoltaMouse();
  // Type-ahead: a released key; false with the "Parâmetro" sort column
  // after telling the user.
  bool TeclaDigitacao(int tecla);
  // The timer fired: goes to the first match; true when it moved.
  bool ConcluiDigitacao(const QString &palavra);
  TDigitacaoGrade &Digitacao() { return m_digitacao; }
  void DefineRelogioDigitacao(TDigitacaoGrade::Relogio relogio) { m_digitacao = TDigitacaoGrade(std::move(relogio)); }

  // Right click on a row: true when the popup opens.
  bool PermitePopup(int linha);
  QStringList LegendasPopup() const;
  void AbrirInvesting();
  void IncListaNegra();

  // OK: true when the screen closes.
  bool OK();
  // FormClose: commit and, for a maintainer's saved active link, the
  // publication.
  void Fecha();

  // The quotes site's base address (a setting ending with "/").
  QString EnderecoBase() const { return m_enderecoBase; }
  void DefineEnderecoBase(const QString &endereco) { m_enderecoBase = endereco; }

private:
  void copia(const QString &codAcao);
  void incluiVerifica(const QString &codAcao);
  void removeVerifica(const QString &codAcao);
  void substituiRegistro(const Linha &linha, bool remover);
  int linhaDoCodigo(const QString &codAcao) const;
  // The stocks whose snapshot element is marked changed.
  QSet<QString> codigosAlterados() const;

  TTabelaMemoria &m_tabela;
  std::vector<Linha> m_linhas;  // grid rows 1..N
  QSet<QString> m_verificados;
  TDigitacaoGrade m_digitacao;
  QString m_enderecoBase;
  int m_colunaOrdem = kAcao;
  int m_linha = 1;
  int m_coluna = 1;
  bool m_editando = false;
  bool m_gravou = false;
  int m_lembrada = 0;
  QString m_codClicado, m_paramClicado;
  QString m_copiado;
  QString m_dica;
  int m_linhasGrade = kLinhasMinimasParLinks;
};

// The publication of the changed rows (g_altpar) to the central
// param_link_acao, in one central transaction: rows of this link whose
// stock this installation holds and whose local row is gone are deleted
// too. A failure is rolled back and logged; false then.
bool AtuParamLinkAcao();

// The grid as a model: four columns, colours from the rules.
class TModeloParLinksAcoes : public TModeloLinhasGrade {
  Q_OBJECT
public:
  explicit TModeloParLinksAcoes(TParLinksAcoes &regras, QObject *parent = nullptr);
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &indice, int papel) const override;
  QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;
  Qt::ItemFlags flags(const QModelIndex &indice) const override;
  bool setData(const QModelIndex &indice, const QVariant &valor, int papel) override;
  // After the rules changed the grid: rows added or removed with their
  // signals, then every cell repainted. No reset: an open cell editor and
  // the cursor stay where they are.
  void Recarrega();

private:
  TParLinksAcoes &m_regras;
};

class TfrmParLinksAcoes : public QDialog {
  Q_OBJECT
public:
  explicit TfrmParLinksAcoes(QWidget *parent = nullptr);
  TParLinksAcoes &Regras() { return m_regras; }
  TModeloParLinksAcoes *Modelo() const { return m_modelo; }

  QTableView *stgrParLinksAcoes = nullptr;
  QPushButton *btnOK = nullptr;
  QMenu *ppupParLinksAcoes = nullptr;
  QAction *miteAbrirInvesting = nullptr;
  QAction *miteIncListaNegra = nullptr;
  QTimer *tmrMontaPalavra = nullptr;

  // The right click on a grid row: opens the popup (not modal: tests look
  // at it and close it).
  bool AbrePopup(int linha, const QPoint &global);
  // The type-ahead's pause is over: the row found goes to the top.
  void tmrMontaPalavraTimer();
  void btnOKClick();
  void done(int resultado) override;

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *obj, QEvent *event) override;

private:
  void mostraCursor();

  TParLinksAcoes m_regras;
  TModeloParLinksAcoes *m_modelo = nullptr;
};
