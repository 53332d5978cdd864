#pragma once
// The dialog of the registers edited in a grid (black list, portfolio stocks,
// holidays). It renders a TGradeEditavel: a table view over a model adapter,
// the grid's masked in-place editor, the in-place combo box, the tool buttons,
// the popup menu, a footer and OK. Every click and key goes to the grid model
// first; the dialog then shows what the model asks for (rows, cursor, combo,
// focus) in Sincroniza().
//
// A member subclasses it (class TfrmAcoesListaNegra : public TfrmGradeEditavel),
// passes its description, sets its hints and captions in its constructor and
// overrides the hooks below where it differs from the frame.

#include "registers/common/ModeloLinhasGrade.h"
#include "registers/common/GradeEditavel.h"

#include <QDialog>
#include <QStyledItemDelegate>
#include <QTableView>

#include <memory>

class QAction;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TfrmGradeEditavel;

// The grid model's cells for a view: view row r is grid row r + 1 (grid row 0,
// the titles, is the horizontal header); column 0 is "Item".
class TModeloGradeEditavel : public TModeloLinhasGrade {
  Q_OBJECT
public:
  explicit TModeloGradeEditavel(TGradeEditavel &grade, QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

  // After the grid model changed behind the view's back: rows added or
  // removed with their signals, then every cell and title repainted.
  void Atualiza();

private:
  TGradeEditavel &m_grade;
};

// Qt's input mask for a grid mask ("99/9999;1;_" -> "00/0000;_").
QString MascaraEntrada(const QString &mascara);

// The grid's own in-place editor: a line edit with the column's mask, text
// centred; opening it is GetEditText, handing its text back SetEditText.
class TDelegadoGradeEditavel : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TDelegadoGradeEditavel(TfrmGradeEditavel &tela);

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
  void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  TfrmGradeEditavel &m_tela;
};

// The string grid: mouse, keys and wheel go to the dialog before (or after,
// as the grid did) the view's own handling.
class TVisaoGradeEditavel : public QTableView {
  Q_OBJECT
public:
  explicit TVisaoGradeEditavel(TfrmGradeEditavel &tela);
  bool Editando() const { return state() == EditingState; }
  // Closes the open in-place editor without handing its text to the cell.
  void LargaEditor();

protected:
  void mousePressEvent(QMouseEvent *evento) override;
  void mouseReleaseEvent(QMouseEvent *evento) override;
  void keyPressEvent(QKeyEvent *evento) override;
  void keyReleaseEvent(QKeyEvent *evento) override;
  void wheelEvent(QWheelEvent *evento) override;
  void contextMenuEvent(QContextMenuEvent *evento) override;
  void currentChanged(const QModelIndex &atual, const QModelIndex &anterior) override;
  QModelIndex moveCursor(CursorAction acao, Qt::KeyboardModifiers modificadores) override;
  bool viewportEvent(QEvent *evento) override;

private:
  TfrmGradeEditavel &m_tela;
  QPersistentModelIndex m_celulaPressionada;
};

class TfrmGradeEditavel : public QDialog {
  Q_OBJECT
public:
  // `nomeGrade` and `nomeCombo` are the widgets' names ("stgrAcoesListaNegra",
  // "cboxCodAcao"); `larguraCombo` the combo's own width before it is placed
  // over a cell (75 for codes, 55 for "SIM"/"NÃO"). The combo takes typed
  // text in upper case.
  TfrmGradeEditavel(TDescricaoGrade descricao, const QString &nomeGrade, const QString &nomeCombo,
                    int larguraCombo = 75, QWidget *parent = nullptr);
  ~TfrmGradeEditavel() override;

  TGradeEditavel &Grade() { return *m_grade; }
  TTabelaMemoria &Tabela() { return m_tabela; }
  TModeloGradeEditavel *Modelo() { return m_modelo; }

  // Widgets (the update and list buttons and menu items exist only when the
  // member has a column update or a listing).
  TVisaoGradeEditavel *stgrGrade;
  QComboBox *cboxGrade;
  QToolButton *btnIncluirAcao;
  QToolButton *btnExcluirAcao;
  QToolButton *btnAtualizarAcao = nullptr;
  QToolButton *btnListarAcoes = nullptr;
  QPushButton *btnOK;
  QMenu *ppupGrade;
  QAction *miteIncluirAcao;
  QAction *miteExcluirAcao;
  QAction *miteAtualizarAcao = nullptr;
  QAction *miteListarAcoes = nullptr;

  // Where a member puts its labels below the grid, left of OK.
  QHBoxLayout *Rodape() { return m_rodape; }
  // The grid's hint (MouseUp extras set it; entering the grid clears it).
  void DefineDica(const QString &dica);

  // Shows what the grid model asks for: rows, cells, cursor, the combo box
  // opening or closing, the focus. Every handler ends with it; a member calls
  // it after changing the model on its own (type-ahead, total).
  void Sincroniza();

  // The handlers, callable as the events run them.
  void btnIncluirAcaoClick();
  void btnExcluirAcaoClick();
  void btnAtualizarAcaoClick();
  void btnListarAcoesClick();
  void btnOKClick();
  // ContextPopup at a point of the grid's viewport: true when the row under
  // it has a key, the cell was selected and the menu opened (at `global`).
  bool ContextPopup(const QPoint &ponto, const QPoint &global);
  // OnPopup: the remove item's caption and whether it is enabled.
  void ppupGradePopup();
  // Combo box events.
  void ComboEntra();
  void ComboSai();

protected:
  // ------------------------------------------------------------ member hooks
  // FormShow / FormClose: the frame's own steps; a member adds before or
  // after calling these.
  virtual void FormShow();
  virtual void FormClose();
  // The combo's items for a column: the column's own items by default (the
  // stock screens fill their code combo themselves and leave `itens` empty).
  virtual void PreencheCombo(QComboBox *combo, int coluna);
  // Places the combo over the current cell (one pixel wider and taller),
  // shows and focuses it; holidays place it their own way.
  virtual void PosicionaCombo();
  // Exit's acceptance of the chosen or typed value: by default it becomes the
  // cell's text; the stock screens also fill the label column. False keeps
  // the combo open with the focus (a code too long).
  virtual bool AceitaCombo(int linha, int coluna, const QString &valor);
  // ContextPopup opened the menu on this grid row (the black list copies the
  // code to the clipboard).
  virtual void PopupAberto(int linha);
  // KeyPress on the grid (not in the editor): true when handled.
  virtual bool TeclaDigitada(QKeyEvent *evento);
  // KeyUp on the grid (the black list's type-ahead).
  virtual void TeclaSolta(QKeyEvent *evento);
  // MouseUp extras (hint, clipboard, defaults), before the frame's row shift
  // and row check.
  virtual void SoltaMouse(int linha, int coluna, Qt::MouseButton botao);
  // The in-place editor was created for a column (upper case, validators).
  virtual void PreparaEditor(QLineEdit *editor, int coluna);

  // Esc, the screen's close: OK when something typed is not stored yet
  // (it asks first), else the close box's way out.
  virtual void FechaPorEsc();

  void showEvent(QShowEvent *evento) override;
  void done(int resultado) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  friend class TVisaoGradeEditavel;
  friend class TDelegadoGradeEditavel;

  QModelIndex indiceDaCelula(int linha, int coluna) const;
  void pressionaGrade(QMouseEvent *evento);
  void soltaGrade(QMouseEvent *evento);
  bool teclaGrade(QKeyEvent *evento);
  void mudaCelula(const QModelIndex &atual);
  // Excluir's first step: the editor and the combo box over the cursor's
  // row let go without their texts.
  void largaEditores();
  void excluir(bool peloBotao);

  TTabelaMemoria m_tabela;
  std::unique_ptr<TGradeEditavel> m_grade;
  TModeloGradeEditavel *m_modelo;
  TDelegadoGradeEditavel *m_delegado;
  QHBoxLayout *m_rodape;
  int m_focosVistos = 0;
  bool m_comboAberto = false;
  QPoint m_celulaCombo;  // column, row the open combo box was placed over
  bool m_preenchendoCombo = false;
  bool m_fechando = false;
};
