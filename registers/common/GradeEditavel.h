#pragma once
// The editable grid frame without widgets. A register edited in a grid
// (black list, portfolio stocks, holidays) describes itself once
// (TDescricaoGrade: columns, masks, combo columns, key, checks in order,
// defaults, colours, listing, save and publication as hooks); TGradeEditavel
// holds the cells, the counted rows, the loaded-row snapshot and the screen
// state over the screen's in-memory table, and runs the frame's routines.
// The dialog only forwards clicks and keys and paints what it reads here, so
// a test drives a whole visit by direct calls.
//
// Rows and columns are numbered as on the screen: row 0 holds the titles,
// column 0 the Item number; data cells are columns 1 .. n.

#include "core/base/TabelaMemoria.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class TGradeEditavel;

// The grid never shows fewer rows than this, the title row included.
inline constexpr int kLinhasMinimasGrade = 16;

// Texts of a masked in-place editor ("99/9999;1;_": literals kept, the
// blank shown as "_" and stored as a blank).
QString TextoVazioMascara(const QString &mascara);
// `digitado`'s digits, in order, in the mask's digit places; places left
// over stay blank ("99/9999", "0224" -> "02/24  ").
QString TextoMascara(const QString &mascara, const QString &digitado);

struct TColunaGrade {
  // Who edits the cell: the grid's own in-place editor, the screen's
  // in-place combo box, or the screen alone (a label it fills).
  enum class Editor { Grade, Combo, Tela };

  QString titulo;
  int largura = 0;
  Editor editor = Editor::Grade;
  QString mascara;       // "99/9999;1;_"; empty: none
  int tamanho = 0;       // the most characters the grid's editor takes; 0: the columns' own
  // The schema's columns the cell is stored in ("TABLE.COLUMN",
  // TamanhosColunas.h): the cell takes no more than the narrowest of them.
  QStringList colunasEsquema;
  QStringList itens;     // items of the combo box
  bool esquerda = false; // left-aligned (else centred)
  QString indice;        // ascending sort index ("indCodAcao"); the descending one adds "Desc"
  // The value an empty cell gets on a click in a row that holds text; none
  // when empty.
  std::function<QString()> padrao;
  // Whether a changed cell counts for the carry-over (an invalid date does
  // not); every text counts when empty.
  std::function<bool(const QString &texto)> valido;

  // A column by the properties every grid gives (the title in UTF-8, the
  // index in ASCII), the rest as above.
  // The most characters the cell's editor takes: its own limit within its
  // columns'; 0 without either.
  int Limite() const;

  static TColunaGrade De(const char *titulo, int largura, Editor editor, const char *indice, bool esquerda = false)
  {
    TColunaGrade c;
    c.titulo = QString::fromUtf8(titulo);
    c.largura = largura;
    c.editor = editor;
    c.indice = QString::fromLatin1(indice);
    c.esquerda = esquerda;
    return c;
  }
};

// One check of a complete row: the message when the row fails it (empty
// when it passes), and the column the cursor goes to.
struct TVerificacaoGrade {
  int coluna = 1;
  std::function<QString(const QStringList &celulas)> verifica;
};

struct TCorCelula {
  QColor fundo;  // invalid: the grid's own
  QColor fonte;
};

// A further duplicate rule after the key's: two complete rows whose `chave`
// agree (an empty one never does) give the message `rotulo`, `texto` in
// double quotes and " já existe.", and the cursor goes to `coluna`.
struct TDuplicadaGrade {
  std::function<QString(const QStringList &celulas)> chave;
  std::function<QString(const QStringList &celulas)> texto;
  int coluna = 1;
  QString rotulo;
};

struct TDescricaoGrade {
  QString classe;  // "TfrmAcoesListaNegra"
  QList<TColunaGrade> colunas;  // column 0 ("Item") first
  // Key of a row, from its data cells (index 0 = column 1); compared as text.
  std::function<QString(const QStringList &celulas)> chave;
  int colunaChave = 1;  // where the cursor goes after a duplicate
  // "Ação ": the duplicate message is this, the key in double quotes and
  // " já existe.".
  QString rotuloDuplicada;
  // The code combo box opens on the row to return to after a duplicate.
  bool comboNoDuplicado = false;
  QList<TVerificacaoGrade> verificacoes;
  // Holidays also check rows that are not complete.
  bool verificaIncompletas = false;
  // The row check on an arrow key or Enter runs only when this holds for the
  // current row (cells), and always on any key in `colunaVerificaTecla`.
  std::function<bool(const TGradeEditavel &, int linha)> verificaNaTecla;
  int colunaVerificaTecla = -1;
  int colunaExcluir = 2;  // selected before the Excluir button acts
  // The popup's remove item: its plain caption, and its caption on a complete
  // row (unset: the plain one, a blank and the trimmed key in double quotes).
  QString legendaExcluir = QStringLiteral("&Excluir a ação");
  std::function<QString(const QStringList &celulas)> legendaExcluirLinha;

  // In-memory table: a record from the data cells, the data cells of a record.
  std::function<QVector<QVariant>(const QStringList &celulas)> registro;
  std::function<QStringList(const TTabelaMemoria &, int linha)> celulas;

  // Column update ("Revisão", "Mês/Ano"); -1: none.
  int colunaAtualizacao = -1;
  std::function<QString()> padraoAtualizacao;
  std::function<QString(const QString &texto)> verificaAtualizacao;

  // Member colours of a data cell, chosen before the frame's own.
  std::function<TCorCelula(const TGradeEditavel &, int linha, int coluna)> cor;

  // The screen's routines.
  std::function<void(TTabelaMemoria &)> carrega;       // FormShow's load
  std::function<void(TGradeEditavel &)> iniciaInclusao; // the member's start in Incluir
  std::function<void(TGradeEditavel &)> lista;          // empty: no listing
  // OK's save after Yes (delete the member's rows, one insert per complete
  // row, commit, after-save steps); false keeps the screen open.
  std::function<bool(TGradeEditavel &)> grava;
  // FormClose: commit, publication when allowed.
  std::function<void(TGradeEditavel &)> fecha;

  // ---- TfrmAcoesCarteira
  // A check of a complete row that needs the whole grid (the portfolio's
  // single month). The row check runs it after `verificacoes`, before the
  // duplicate check, which it thereby gates; OK runs it after the duplicate
  // check (`ok` true). Empty message: passes; the cursor goes to
  // `colunaVerificaGrade`.
  std::function<QString(const TGradeEditavel &, int linha, bool ok)> verificaGrade;
  int colunaVerificaGrade = 1;
  // Default of an empty cell that depends on its row (the weight copies the
  // row above); used for columns without `padrao`. Empty: no default.
  std::function<QString(const TGradeEditavel &, int linha, int coluna)> padraoCelula;
  // OK's last check once every row passed (the weights' sum): a message
  // keeps the screen open.
  std::function<QString(const TGradeEditavel &)> verificaOK;
  // MouseUp's member step before the clicked rows shift; it gets the row
  // clicked before the last one.
  std::function<void(TGradeEditavel &, int clicadaAnterior)> soltaMouse;
  // The column update also moves every counted row's in-memory record and
  // snapshot to the new value (the value is part of the key).
  bool atualizacaoTransporta = false;
  // The text in double quotes of the duplicate message (the portfolio names
  // the code, not its month and code); unset: the trimmed key.
  std::function<QString(const QStringList &celulas)> textoDuplicada;

  // ---- TfrmFeriados
  // Duplicate rules checked after the key's (a description within a year).
  QList<TDuplicadaGrade> duplicadas;
  // Whether a failing row check keeps its message to itself, the cursor on
  // (linha, coluna) being about to move to the failing cell; unset: the
  // frame's rule (editor open, inserting, or already on that cell).
  std::function<bool(const TGradeEditavel &, int linha, int coluna)> calaVerificacao;
  // OK, after the row check when changed, before the question: false ends
  // OK with the screen open (the rows about to be stored break a rule).
  std::function<bool(TGradeEditavel &)> antesConfirmacao;
  // Whether the screen closes once OK went through, saved or not (not after
  // a failed save); unset: it closes.
  std::function<bool(TGradeEditavel &)> fechaAposOK;
};

class TGradeEditavel {
public:
  TGradeEditavel(TDescricaoGrade descricao, TTabelaMemoria &tabela);

  const TDescricaoGrade &Descricao() const { return m_descricao; }
  TTabelaMemoria &Tabela() { return m_tabela; }
  // The month/year dialog of the column update; the real one when unset.
  void DefineEditaMesAno(std::function<bool(QString &)> edita) { m_editaMesAno = std::move(edita); }

  // ---------------------------------------------------------------- cells
  int RowCount() const { return m_celulas.size(); }
  int ColCount() const { return m_descricao.colunas.size(); }
  QString Celula(int linha, int coluna) const;
  void DefineCelula(int linha, int coluna, const QString &texto);
  QStringList CelulasDados(int linha) const;
  bool Completa(int linha) const;   // every data cell holds text
  bool Contada(int linha) const;    // complete and carrying an Item number
  bool TemTexto(int linha) const;   // any data cell holds text
  int QtdContadas() const { return m_contadas; }
  const QVector<QStringList> &Instantaneo() const { return m_instantaneo; }
  static QString TextoItem(int numero);

  // ---------------------------------------------------------------- state
  int Linha() const { return m_linha; }
  int Coluna() const { return m_coluna; }
  bool Alterou() const { return m_alterou; }
  bool LinhaContada() const { return m_linhaContada; }
  bool Editando() const { return m_editando; }
  bool Inserindo() const { return m_inserindo; }
  bool ComboArmado() const { return m_comboArmado; }
  int LinhaDuplicada() const { return m_duplicada; }
  int ColunaOrdem() const { return m_colunaOrdem; }
  QString Chave() const { return m_chave; }
  // The grid's own editing of the current cell.
  bool EdicaoGrade() const { return m_edicaoGrade; }
  // The open combo box's cell; row 0 when closed.
  int LinhaCombo() const { return m_linhaCombo; }
  int ColunaCombo() const { return m_colunaCombo; }
  void AbreCombo(int linha, int coluna);
  void FechaCombo() { m_linhaCombo = m_colunaCombo = 0; }
  // Counts each time the grid should take the focus.
  int FocosGrade() const { return m_focosGrade; }
  void FocaGrade() { ++m_focosGrade; }
  void DefineAlterou() { m_alterou = true; }
  // The default of an empty cell on a click (the column's, else the
  // member's per row); empty when none.
  QString PadraoCelula(int linha, int coluna) const;

  // --------------------------------------------------------------- events
  void Mostra();                              // FormShow
  void Fecha();                               // FormClose
  void SelecionaCelula(int linha, int coluna); // SelectCell, then the cursor moves
  void IniciaEdicao() { m_editando = true; }  // GetEditText
  void TerminaEdicao() { m_editando = false; } // SetEditText
  // Mouse down below the title row on a cell.
  void PressionaCelula(int linha, int coluna);
  // Mouse down on the title row at x pixels from the grid's left edge.
  void PressionaTitulo(int x);
  void ClicaTitulo(int coluna);
  void SoltaMouse(int linha, bool esquerdo);   // MouseUp
  void Tecla(int tecla);                       // KeyDown (Qt key)
  void RodaMouse() { FechaCombo(); m_comboArmado = false; }
  // The first visible scrolling column (the grid's LeftCol).
  void DefineColunaEsquerda(int coluna) { m_colunaEsquerda = coluna; }
  // The column under x on the title row: widths plus one pixel of line
  // each, column 0 fixed, then from the leftmost visible one; -1 past the end.
  int ColunaNoPonto(int x) const;

  // ---------------------------------------------------- the frame's routines
  void PreencheGrade();
  void LimpaLinhasIncompletas();
  // Appends unless the table already holds a record with the same key.
  void IncluiRegistro(const QStringList &celulas);
  void Incluir();
  bool ValidaLinhas();
  void Excluir();
  // btnExcluirAcaoClick: the description column is selected first (which
  // takes the row's key), then Excluir, then the grid takes the focus.
  void ExcluirPeloBotao();
  // The popup's OnPopup: the remove item's caption, and whether it is
  // enabled (a complete current row); otherwise the current key is cleared.
  bool PreparaPopup(QString &legenda);
  void AtualizaColuna();
  void ListaRegistros();
  // True when the screen closes.
  bool OK();
  // Something typed is not stored: changed is set, or a complete row was
  // never counted or differs from its snapshot.
  bool TemAlteracao() const;

  TCorCelula CorCelula(int linha, int coluna) const;

private:
  int indiceRegistro(const QString &chave) const;
  void removeRegistro(const QString &chave);
  bool verificaLinha(int linha, bool suprime);
  // The new row gets the next Item number and enters the in-memory table.
  void contaLinha(int linha);
  bool verificaGrade(int linha, bool ok);
  // The key's rule, then the member's further ones.
  QList<TDuplicadaGrade> regrasDuplicada() const;
  void redimensiona(int linhas);

  TDescricaoGrade m_descricao;
  TTabelaMemoria &m_tabela;
  std::function<bool(QString &)> m_editaMesAno;
  QVector<QStringList> m_celulas;  // one per grid row, ColCount() texts each
  QVector<QStringList> m_instantaneo;
  int m_contadas = 0;
  int m_linha = 1;
  int m_coluna = 1;
  bool m_alterou = false;
  bool m_linhaContada = false;
  bool m_editando = false;
  bool m_inserindo = false;
  bool m_comboArmado = false;
  bool m_edicaoGrade = false;
  int m_duplicada = 0;
  int m_colunaOrdem = 1;
  int m_clicadaAnterior = 0;
  int m_clicadaUltima = 0;
  int m_colunaEsquerda = 1;
  int m_linhaCombo = 0;
  int m_colunaCombo = 0;
  int m_focosGrade = 0;
  QString m_chave;
};
