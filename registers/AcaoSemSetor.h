#pragma once
// "Ações Sem Setor": every local stock without a sector, of all markets, in
// a grid where the user picks a sector for each from an in-place combo. OK
// stores the choices locally and, for a maintainer, publishes each one to
// acao_setor (both databases or neither), from which every installation
// gives the stock that sector after its next quote import. To help classify,
// a click copies the code or description, the grid's menu searches the web
// for it and Classifica opens the sector classification page.
//
// Opened by the stock register and, with g_idc_tela_aberta set, by a quote
// import of a maintainer, which waits on it; closing clears the flag.

#include "registers/common/DialogoTela.h"
#include "registers/common/DigitacaoGrade.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;

// One stock of the grid: its code, its label (description, kind and the
// new-stock mark of its own market) and the sector chosen (empty at first).
struct t_linsem {
  QString cod_acao;
  QString nom_acao;
  QString des_setor;
  bool operator==(const t_linsem &) const = default;
};

// The stocks without a sector in code order, with their labels, in one
// statement. Expects g_dat_acao_nova set.
QList<t_linsem> SelecionaAcoesSemSetor();

// One choice of OK: a stock and the registered sector picked for it.
struct t_escsetor {
  QString cod_acao;
  QString des_setor;
};
// Stores the choices locally and, for a maintainer (`publica`), in
// acao_setor (a code already there is updated): both databases or neither.
// False when nothing was written (the failure told and logged).
bool GravaAcoesSemSetor(const QList<t_escsetor> &escolhas, bool publica);

// The menu item's caption for `texto` (code or description).
QString LegendaSitePesquisa(const QString &nomeSite, const QString &texto);
// The search page's address (ending in its query key) with `texto`
// percent-encoded after it.
QString EnderecoPesquisa(const QString &pagina, const QString &texto);

// The grid: a header row, then at least 22 rows (23 with the header), the
// stocks first, numbered; the rest entirely empty.
class TModeloAcaoSemSetor : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Coluna { ColItem, ColAcao, ColDescricao, ColSetor, QtdColunas };
  static constexpr int QtdMinimaLinhas = 23;  // with the header

  using QAbstractTableModel::QAbstractTableModel;

  void Carrega(QList<t_linsem> linhas);
  void Limpa() { Carrega({}); }
  const QList<t_linsem> &Linhas() const { return m_linhas; }
  // The row holds a stock.
  bool Preenchida(int linha) const { return linha >= 0 && linha < m_linhas.size(); }
  QString Codigo(int linha) const { return Preenchida(linha) ? m_linhas.at(linha).cod_acao : QString(); }
  QString Setor(int linha) const { return Preenchida(linha) ? m_linhas.at(linha).des_setor : QString(); }
  void DefineSetor(int linha, const QString &setor);
  QStringList Codigos() const;

  int rowCount(const QModelIndex &pai = {}) const override;
  int columnCount(const QModelIndex &pai = {}) const override;
  QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
  QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
  QList<t_linsem> m_linhas;
};

class TfrmAcaoSemSetor : public TDialogoTela {
  Q_OBJECT
public:
  TfrmAcaoSemSetor();

  QTableView *stgrAcaoSemSetor;
  TModeloAcaoSemSetor *modelo;
  QComboBox *cboxDesSetor;
  QPushButton *btnOK;
  QPushButton *btnClassifica;
  QMenu *pmnuAcaoSemSetor;
  QAction *mnuAbrirSite;
  QTimer *tmrMontaPalavra;

  void FormShow() override;
  void FormClose();
  void btnOKClick();
  void btnClassificaClick();
  // A mouse button pressed on a cell: the combo over a sector cell.
  void stgrAcaoSemSetorMouseDown(const QModelIndex &indice);
  // A click: the code or description copied for a search.
  void stgrAcaoSemSetorClick(const QModelIndex &indice);
  // The right button over a cell: the search menu (returns whether it would
  // pop up; `mostra` false for tests, which never wait on a menu).
  bool stgrAcaoSemSetorMenu(const QModelIndex &indice, bool mostra = true);
  void mnuAbrirSiteClick();
  void stgrAcaoSemSetorWheel();
  void stgrAcaoSemSetorKeyUp(int tecla);
  void tmrMontaPalavraTimer();
  void cboxDesSetorExit();

  // Test seam: the type-ahead's clock.
  void DefineRelogioDigitacao(TDigitacaoGrade::Relogio relogio) { m_digitacao = TDigitacaoGrade(std::move(relogio)); }
  const QString &CodigoCopiado() const { return m_cod_copiado; }

  void done(int resultado) override;

protected:
  bool eventFilter(QObject *objeto, QEvent *event) override;

private:
  void posicionaCombo(const QModelIndex &indice);
  void copiaParaPesquisa(int linha, int coluna);

  TDigitacaoGrade m_digitacao;
  QString m_cod_copiado;          // the code last copied to the clipboard
  QString m_cod_clicado;          // the code under the last right click
  int m_col_clicada = -1;         // and its column
  bool m_idc_selecionou = false;  // a cell was selected since the last wheel turn
  int m_linha_combo = -1;         // the row the combo stands over
};
