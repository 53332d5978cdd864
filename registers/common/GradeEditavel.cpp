/*
 * Keeps the state of an editable register grid: cell texts, cursor, and the flags of editing and
 * adding. Row 0 holds the titles and column 0 the Item number, which a row gets when it is
 * counted. The in-memory table mirrors the counted rows and sorts them; m_instantaneo holds their
 * data as last carried there. Mostra loads the table and fills the cells. ValidaLinhas then checks
 * rows as the user moves, carries an edit to the table and counts a new row, and OK checks again
 * before the description's grava stores the grid.
 */
#include "registers/common/GradeEditavel.h"

#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/data/TamanhosColunas.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"

#include <algorithm>

namespace {

// The default colours of the grid's system colours, as the screens show them.
const QColor kCorLinhaPar(244, 247, 252);   // clInactiveBorder
const QColor kCorColunaOrdem(227, 227, 227); // cl3DLight

// The format is what comes before the first semicolon: "99/9999;1;_" gives "99/9999".
QString formatoMascara(const QString &mascara)
{
  return mascara.section(QLatin1Char(';'), 0, 0);
}

bool lugarMascara(QChar c)
{
  return QStringLiteral("90#LlAaCc").contains(c);
}

bool formatoCaixa(QChar c)
{
  return c == QLatin1Char('!') || c == QLatin1Char('>') || c == QLatin1Char('<');
}

}  // namespace

// The smallest positive size among `tamanho` and the schema columns, 0 when none gives one. With
// `tamanho` 0 and columns of 40 and 30, the limit becomes 40, then 30.
int TColunaGrade::Limite() const
{
  int limite = tamanho;
  for (const QString &c : colunasEsquema)
    if (const int t = TamanhoColuna(c); t > 0)
      limite = limite == 0 ? t : std::min(limite, t);
  return limite;
}

QString TextoVazioMascara(const QString &mascara)
{
  return TextoMascara(mascara, QString());
}

// Lays what was typed over the mask. With "99/9999", both "012024" and "01/2024" give "01/2024",
// since separators in the typed text are skipped; places left over become blanks, so an empty text
// gives the literals among spaces. ValidaLinhas relies on that form to recognise an untouched
// cell.
QString TextoMascara(const QString &mascara, const QString &digitado)
{
  const QString formato = formatoMascara(mascara);
  QString texto;
  int proximo = 0;
  for (int i = 0; i < formato.size(); ++i) {
    const QChar c = formato.at(i);
    if (formatoCaixa(c))
      continue;
    // An escaped character is a literal even if it would otherwise be a place: "\9" puts a 9 in
    // the text and takes nothing from what was typed.
    if (c == QLatin1Char('\\') && i + 1 < formato.size()) {
      texto += formato.at(++i);
    } else if (lugarMascara(c)) {
      while (proximo < digitado.size() && !digitado.at(proximo).isLetterOrNumber())
        ++proximo;
      texto += proximo < digitado.size() ? digitado.at(proximo++) : QLatin1Char(' ');
    } else {
      texto += c;
    }
  }
  return texto;
}

TGradeEditavel::TGradeEditavel(TDescricaoGrade descricao, TTabelaMemoria &tabela)
    : m_descricao(std::move(descricao)), m_tabela(tabela)
{
  redimensiona(kLinhasMinimasGrade);
}

// ------------------------------------------------------------------- cells

QString TGradeEditavel::Celula(int linha, int coluna) const
{
  // Title and cell are both read with value(), so a row or column outside the grid gives an empty
  // text instead of failing. SelecionaCelula and PressionaCelula can therefore ask freely.
  if (linha == 0)
    return m_descricao.colunas.value(coluna).titulo;
  return m_celulas.value(linha).value(coluna);
}

void TGradeEditavel::DefineCelula(int linha, int coluna, const QString &texto)
{
  if (linha < 1 || linha >= RowCount() || coluna < 0 || coluna >= ColCount())
    return;
  m_celulas[linha][coluna] = texto;
}

QStringList TGradeEditavel::CelulasDados(int linha) const
{
  // The Item cell is dropped, so grid column c is at index c - 1 here, in the snapshot and in the
  // descriptions' checks.
  return m_celulas.value(linha).mid(1);
}

// The Item cell is not looked at: a new row is complete as soon as its data cells are filled,
// before it has a number.
bool TGradeEditavel::Completa(int linha) const
{
  if (linha < 1 || linha >= RowCount())
    return false;
  for (int c = 1; c < ColCount(); ++c)
    if (m_celulas[linha][c].trimmed().isEmpty())
      return false;
  return true;
}

// The Item number is what tells a counted row from a complete one that is still being added.
bool TGradeEditavel::Contada(int linha) const
{
  return Completa(linha) && !m_celulas[linha][0].trimmed().isEmpty();
}

bool TGradeEditavel::TemTexto(int linha) const
{
  if (linha < 1 || linha >= RowCount())
    return false;
  for (int c = 1; c < ColCount(); ++c)
    if (!m_celulas[linha][c].trimmed().isEmpty())
      return true;
  return false;
}

QString TGradeEditavel::TextoItem(int numero)
{
  return PreencheEsquerda(QString::number(numero), 4);
}

// Rows are added or cut at the bottom, and the cursor is pulled up to the last row when its own
// row goes. The title row has an entry too, so `linhas` is one more than the number of data rows.
void TGradeEditavel::redimensiona(int linhas)
{
  const int colunas = std::max<int>(1, ColCount());
  m_celulas.resize(linhas);
  for (QStringList &linha : m_celulas)
    while (linha.size() < colunas)
      linha.append(QString());
  if (m_linha >= linhas)
    m_linha = linhas - 1;
}

void TGradeEditavel::AbreCombo(int linha, int coluna)
{
  m_linhaCombo = linha;
  m_colunaCombo = coluna;
}

// --------------------------------------------------------- in-memory table

int TGradeEditavel::indiceRegistro(const QString &chave) const
{
  // The key of each record is worked out from its cells with the same function used for grid rows,
  // so both sides compare alike. The search is linear.
  for (int i = 0; i < m_tabela.RecordCount(); ++i)
    if (m_descricao.chave(m_descricao.celulas(m_tabela, i)) == chave)
      return i;
  return -1;
}

// The table has no delete: it is refilled without the record, in its order.
void TGradeEditavel::removeRegistro(const QString &chave)
{
  const int alvo = indiceRegistro(chave);
  if (alvo < 0)
    return;
  const int campos = m_tabela.Campos().size();
  QVector<QVector<QVariant>> resto;
  for (int i = 0; i < m_tabela.RecordCount(); ++i) {
    if (i == alvo)
      continue;
    QVector<QVariant> valores(campos);
    for (int f = 0; f < campos; ++f)
      valores[f] = m_tabela.Valor(i, f);
    resto.append(valores);
  }
  // The values must all be copied out by now, since emptying the table destroys their source.
  m_tabela.EmptyDataSet();
  for (const QVector<QVariant> &valores : resto)
    m_tabela.Append(valores);
}

void TGradeEditavel::IncluiRegistro(const QStringList &celulas)
{
  // A key already in the table is not added again, so rows that share a key share one record.
  // Callers replacing a record must therefore remove the old one first.
  if (indiceRegistro(m_descricao.chave(celulas)) < 0)
    m_tabela.Append(m_descricao.registro(celulas));
}

// ------------------------------------------------------------------ events

void TGradeEditavel::Mostra()
{
  m_tabela.EmptyDataSet();
  if (m_descricao.carrega)
    m_descricao.carrega(m_tabela);
  // The index is set before the cells are filled, because PreencheGrade copies the records in the
  // table's current order.
  m_tabela.setIndexName(m_descricao.colunas.value(1).indice);
  m_colunaOrdem = 1;
  PreencheGrade();
  m_alterou = m_linhaContada = m_editando = m_inserindo = m_comboArmado = false;
  m_duplicada = 0;
  m_chave.clear();
  FechaCombo();
}

void TGradeEditavel::Fecha()
{
  if (m_descricao.fecha)
    m_descricao.fecha(*this);
  FechaCombo();
}

// Rebuilds the cells, the snapshot and the count from the table alone, so text not yet carried to
// the table is gone afterwards. The cursor returns to row 1, column 1.
void TGradeEditavel::PreencheGrade()
{
  m_celulas.clear();
  redimensiona(std::max(kLinhasMinimasGrade, m_tabela.RecordCount() + 1));
  m_instantaneo.clear();
  int r = 1;
  for (m_tabela.First(); !m_tabela.Eof(); m_tabela.Next(), ++r) {
    // RecNo counts from 1 and the record index from 0. The snapshot is filled in the same pass,
    // which sets the rule the other methods depend on: the entry of row r is at r - 1.
    const QStringList dados = m_descricao.celulas(m_tabela, m_tabela.RecNo() - 1);
    m_celulas[r][0] = TextoItem(r);
    for (int c = 1; c < ColCount(); ++c)
      m_celulas[r][c] = dados.value(c - 1);
    m_instantaneo.append(dados);
  }
  // The loop leaves r one past the last filled row: three records end it at 4, hence three counted
  // rows.
  m_contadas = r - 1;
  m_linhaContada = false;
  m_linha = m_coluna = 1;
}

void TGradeEditavel::SelecionaCelula(int linha, int coluna)
{
  const bool completa = Completa(linha);
  // Row 1's row above is the title row, whose Item cell holds its title.
  const bool liga = completa || (m_inserindo && linha >= 1 && !Celula(linha - 1, 0).trimmed().isEmpty());
  // Typing in place needs a complete row or, while adding, a row just below a numbered one.
  // Columns with another editor never turn it on, nor does the Item column.
  m_edicaoGrade = liga && m_descricao.colunas.value(coluna).editor == TColunaGrade::Editor::Grade &&
                  coluna >= 1;
  if (completa || m_inserindo) {
    // The combo is armed by a selection, so a press opens it only after one has taken place since
    // Mostra. On an incomplete row outside an inclusion, the flag and m_chave stay as they were.
    m_comboArmado = true;
    m_chave = completa ? m_descricao.chave(CelulasDados(linha)) : QString();
  }
  m_linha = linha;
  m_coluna = coluna;
}

void TGradeEditavel::PressionaCelula(int linha, int coluna)
{
  if (linha < 1 || linha >= RowCount())
    return;
  const TColunaGrade col = m_descricao.colunas.value(coluna);
  if (TemTexto(linha) && m_comboArmado && col.editor == TColunaGrade::Editor::Combo)
    AbreCombo(linha, coluna);
  // The default goes only into an empty cell of a row that already has some text, so pressing a
  // blank row does not start one.
  if (TemTexto(linha) && Celula(linha, coluna).trimmed().isEmpty()) {
    const QString padrao = PadraoCelula(linha, coluna);
    if (!padrao.isEmpty())
      DefineCelula(linha, coluna, padrao);
  }
}

QString TGradeEditavel::PadraoCelula(int linha, int coluna) const
{
  // The column's own default goes before the description's general one.
  const TColunaGrade col = m_descricao.colunas.value(coluna);
  if (col.padrao)
    return col.padrao();
  return m_descricao.padraoCelula ? m_descricao.padraoCelula(*this, linha, coluna) : QString();
}

// Each column takes its width plus one pixel of grid line, and the Item column stays fixed while
// the others scroll. With widths 40, 100 and 80 and no scrolling, x up to 40 is column 0, 41 to
// 141 column 1, 142 to 222 column 2, and 223 gives -1.
int TGradeEditavel::ColunaNoPonto(int x) const
{
  int fim = m_descricao.colunas.value(0).largura + 1;
  if (x < fim)
    return 0;
  for (int c = std::max(1, m_colunaEsquerda); c < ColCount(); ++c) {
    fim += m_descricao.colunas[c].largura + 1;
    if (x < fim)
      return c;
  }
  return -1;
}

void TGradeEditavel::PressionaTitulo(int x)
{
  ClicaTitulo(ColunaNoPonto(x));
}

void TGradeEditavel::ClicaTitulo(int coluna)
{
  m_edicaoGrade = false;
  // Sorting refills the grid, so it waits while a cell is being edited.
  if (m_editando || coluna < 1 || coluna >= ColCount())
    return;
  const QString crescente = m_descricao.colunas[coluna].indice;
  if (crescente.isEmpty())
    return;
  m_colunaOrdem = coluna;
  // A second click on a column in ascending order turns it to the "Desc" index; from any other
  // index the click gives ascending.
  m_tabela.setIndexName(m_tabela.IndexName() == crescente ? crescente + QStringLiteral("Desc")
                                                          : crescente);
  PreencheGrade();
}

void TGradeEditavel::SoltaMouse(int linha, bool esquerdo)
{
  // The hook runs before the clicks are shifted, so it receives the row as it stood before this
  // release.
  if (m_descricao.soltaMouse)
    m_descricao.soltaMouse(*this, m_clicadaAnterior);
  // The last two clicked rows are kept because the cursor may already be elsewhere when a
  // duplicate is found. ValidaLinhas picks between them, so the shift has to come first.
  m_clicadaAnterior = m_clicadaUltima;
  m_clicadaUltima = m_linha;
  if (esquerdo && linha >= 1)
    ValidaLinhas();
}

void TGradeEditavel::Tecla(int tecla)
{
  const bool seta = tecla == Qt::Key_Up || tecla == Qt::Key_Down || tecla == Qt::Key_Left ||
                    tecla == Qt::Key_Right;
  const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
  // Arrows and Enter may leave the row, so they validate unless the hook declines; in
  // colunaVerificaTecla every key validates.
  if (((seta || enter) && (!m_descricao.verificaNaTecla || m_descricao.verificaNaTecla(*this, m_linha))) ||
      m_coluna == m_descricao.colunaVerificaTecla)
    ValidaLinhas();
  // Read after the validation, which may have moved the cursor to a failing row; the combo then
  // opens there.
  const bool pode = Completa(m_linha) || (m_inserindo && Completa(m_linha - 1)) || m_linha == 1;
  if (pode && enter && m_descricao.colunas.value(m_coluna).editor == TColunaGrade::Editor::Combo) {
    AbreCombo(m_linha, m_coluna);
    m_edicaoGrade = false;
  }
}

// ----------------------------------------------------- the frame's routines

void TGradeEditavel::LimpaLinhasIncompletas()
{
  int incompletas = 0;
  for (int r = 1; r < RowCount(); ++r) {
    // A complete row without an Item number is cleared as well, which is why OK counts such rows
    // before calling this.
    if (Completa(r) && !m_celulas[r][0].trimmed().isEmpty())
      continue;
    for (int c = 1; c < ColCount(); ++c)
      m_celulas[r][c].clear();
    ++incompletas;
  }
  // Only rows past the counted ones go, so no counted row is lost.
  while (m_contadas >= kLinhasMinimasGrade && incompletas-- > 0 && RowCount() > m_contadas + 1 &&
         RowCount() > kLinhasMinimasGrade)
    redimensiona(RowCount() - 1);
}

void TGradeEditavel::Incluir()
{
  // While a duplicate is unresolved no new row is opened; the user is sent back to correct it.
  if (m_duplicada != 0) {
    FocaGrade();
    return;
  }
  // Set before the selections below, which read it to allow typing in a row that is not complete.
  m_inserindo = true;
  LimpaLinhasIncompletas();
  SelecionaCelula(1, 1);
  // Guarantees a row past the counted ones: with 12 counted and 13 rows, title included, a 14th is
  // added. The search below can then stop at the last row without landing on a counted one.
  if (m_contadas >= RowCount() - 1)
    redimensiona(RowCount() + 1);
  auto cheia = [this](int r) {
    for (int c = 0; c < ColCount(); ++c)
      if (m_celulas[r][c].trimmed().isEmpty())
        return false;
    return true;
  };
  int r = 1;
  while (r < RowCount() - 1 && cheia(r))
    SelecionaCelula(++r, 1);
  if (m_coluna == 1)
    for (int c = 0; c < ColCount(); ++c)
      m_celulas[m_linha][c].clear();
  if (m_descricao.iniciaInclusao)
    m_descricao.iniciaInclusao(*this);
}

bool TGradeEditavel::verificaLinha(int linha, bool suprime)
{
  const QStringList dados = CelulasDados(linha);
  for (const TVerificacaoGrade &v : m_descricao.verificacoes) {
    const QString mensagem = v.verifica(dados);
    if (mensagem.isEmpty())
      continue;
    // A check is quiet while the user is still editing or adding, or stands on the very cell at
    // fault. The description's rule, when given, replaces this one entirely. It has to be
    // evaluated here, because the lines below move the cursor.
    const bool cala = suprime && (m_descricao.calaVerificacao
                                      ? m_descricao.calaVerificacao(*this, m_linha, m_coluna)
                                      : m_editando || m_inserindo || (m_linha == linha && m_coluna == v.coluna));
    if (!cala)
      Dialogs::Erro(mensagem);
    // Even a quiet failure moves the cursor to the faulty cell and stops the caller.
    m_linha = linha;
    m_coluna = v.coluna;
    m_alterou = true;
    return false;
  }
  return true;
}

bool TGradeEditavel::verificaGrade(int linha, bool ok)
{
  if (!m_descricao.verificaGrade)
    return true;
  // `ok` tells the description whether the check comes from OK or from moving about the grid.
  const QString mensagem = m_descricao.verificaGrade(*this, linha, ok);
  if (mensagem.isEmpty())
    return true;
  Dialogs::Erro(mensagem);
  m_linha = linha;
  m_coluna = m_descricao.colunaVerificaGrade;
  m_alterou = true;
  return false;
}

bool TGradeEditavel::ValidaLinhas()
{
  // A masked cell left with only its literals is empty.
  for (int c = 1; c < ColCount(); ++c) {
    // Done before anything asks whether a row is complete: the "/" of an untouched date mask would
    // otherwise count as content.
    const QString &mascara = m_descricao.colunas[c].mascara;
    if (mascara.isEmpty())
      continue;
    const QString vazio = TextoVazioMascara(mascara);
    for (int r = 1; r < RowCount(); ++r)
      if (m_celulas[r][c] == vazio)
        m_celulas[r][c].clear();
  }

  for (int r = 1; r < RowCount(); ++r) {
    // An incomplete row is checked only if the description asks for it and something was typed;
    // the whole-grid and duplicate checks below still skip it.
    if (!Completa(r) && !(m_descricao.verificaIncompletas && TemTexto(r)))
      continue;
    if (!verificaLinha(r, true))
      return false;
    if (!Completa(r))
      continue;
    if (!verificaGrade(r, false))
      return false;
    const QStringList dados = CelulasDados(r);
    for (const TDuplicadaGrade &regra : regrasDuplicada()) {
      const QString chave = regra.chave(dados);
      if (chave.isEmpty())
        continue;
      // All other rows are compared, above and below, so the clash shows up at the first row of
      // the pair; which row the user must correct is decided separately.
      for (int s = 1; s < RowCount(); ++s) {
        if (s == r || !Completa(s) || regra.chave(CelulasDados(s)) != chave)
          continue;
        // No message is repeated while the cursor stays on the cell already marked for correction.
        if (!(m_duplicada != 0 && m_linha == m_duplicada && m_coluna == regra.coluna))
          Dialogs::Erro(regra.rotulo + QLatin1Char('"') + regra.texto(dados).trimmed() +
                        QStringLiteral("\" já existe."));
        if (m_duplicada == 0) {
          // Guesses the row just typed. With 5 counted rows and the cursor on row 6, it is the new
          // row, the last one clicked; with the cursor on a counted row, the user has probably
          // moved there, so the click before counts. Without a click to go by, row r is taken.
          m_duplicada = m_contadas < m_linha ? m_clicadaUltima : m_clicadaAnterior;
          if (m_duplicada < 1)
            m_duplicada = r;
        }
        m_linha = m_duplicada;
        m_coluna = regra.coluna;
        if (m_descricao.comboNoDuplicado)
          AbreCombo(m_linha, m_coluna);
        m_alterou = true;
        return false;
      }
    }
  }
  // Reached only when no row clashes, so the pending duplicate is over.
  m_duplicada = 0;

  if (!m_editando) {
    for (int i = 0; i < m_contadas && i < m_instantaneo.size(); ++i) {
      const QStringList dados = CelulasDados(i + 1);
      bool mudou = false;
      for (int c = 1; c < ColCount(); ++c) {
        const TColunaGrade &col = m_descricao.colunas[c];
        const QString &texto = dados.value(c - 1);
        // A text the column does not accept is not seen as a change, so it does not reach the
        // table by itself.
        if (texto != m_instantaneo[i].value(c - 1) && (!col.valido || col.valido(texto)))
          mudou = true;
      }
      if (!mudou)
        continue;
      // The old record must go first. If only a quantity changed, the key is the same and
      // IncluiRegistro would skip the new data, leaving the removal to lose the row.
      removeRegistro(m_descricao.chave(m_instantaneo[i]));
      m_instantaneo[i] = dados;
      IncluiRegistro(dados);
      m_alterou = true;
      // One changed row is carried in each call; the next call finds the next one.
      break;
    }
  }

  // Below the minimum size blank rows follow the counted ones, so the candidate is the row under
  // the cursor; from there on it is the last row, which Incluir adds.
  const int alvo = m_contadas < kLinhasMinimasGrade ? m_linha : RowCount() - 1;
  m_linhaContada = Completa(alvo) && m_celulas[alvo][0].trimmed().isEmpty();
  if (m_linhaContada)
    contaLinha(alvo);
  return true;
}

void TGradeEditavel::contaLinha(int linha)
{
  // Raised first, as the new count is also the row's number: 3 counted rows make this one Item 4.
  // Its snapshot goes to the end, index 3, which keeps entry r - 1 for row r.
  ++m_contadas;
  m_celulas[linha][0] = TextoItem(m_contadas);
  IncluiRegistro(CelulasDados(linha));
  m_instantaneo.append(CelulasDados(linha));
  m_inserindo = false;
  m_alterou = true;
}

void TGradeEditavel::Excluir()
{
  // The clean-up may drop the uncounted row under the cursor and leave it on
  // the counted row above, which the user never chose to remove.
  const int linhaAntes = m_linha;
  const bool contadaAntes = Contada(linhaAntes);
  const int linhasAntes = RowCount();
  LimpaLinhasIncompletas();
  const int r = m_linha;
  // The clean-up has already removed the row the user meant, so nothing else is deleted and only
  // the cursor and m_chave are settled.
  if (!contadaAntes && RowCount() < linhasAntes) {
    m_linha = RowCount() - 1;
    m_chave = Completa(m_linha) ? m_descricao.chave(CelulasDados(m_linha)) : QString();
  } else if (Contada(r)) {
    const QString chave = m_descricao.chave(CelulasDados(r));
    // The in-memory record is under the row's last carried key: a cell
    // edited since (the row not left yet) must not keep it there, or the
    // next sort would bring the removed row back.
    const QString guardada = r - 1 < m_instantaneo.size() ? m_descricao.chave(m_instantaneo[r - 1]) : chave;
    int iguais = 0;
    for (int s = 1; s < RowCount(); ++s)
      if (Completa(s) && m_descricao.chave(CelulasDados(s)) == chave)
        ++iguais;
    // Rows with equal keys share one record, which stays while another row still needs it. If the
    // key was edited, the record under the old key goes in any case.
    if (iguais == 1 || guardada != chave) {
      try {
        removeRegistro(guardada);
      } catch (const Exception &e) {
        // The grid still loses the row; OK rewrites the stored list from it.
        GravaLogErroSistema(QStringLiteral("Excluir") + m_descricao.classe.mid(4), e.Message());
      }
    }
    m_alterou = true;
    const int ultima = m_contadas;
    // The data move up and the Item numbers stay. Removing row 2 of 5 copies rows 3 to 5 into 2 to
    // 4 and clears row 5, Item included.
    for (int s = r; s < ultima; ++s)
      for (int c = 1; c < ColCount(); ++c)
        m_celulas[s][c] = m_celulas[s + 1][c];
    for (int c = 0; c < ColCount(); ++c)
      m_celulas[ultima][c].clear();
    // The snapshot loses the same position, or every later row would be compared with its
    // neighbour's data.
    if (r - 1 < m_instantaneo.size())
      m_instantaneo.remove(r - 1);
    if (RowCount() > kLinhasMinimasGrade)
      redimensiona(RowCount() - 1);
    m_contadas = ultima - 1;
    for (int s = 1; s <= m_contadas; ++s)
      m_celulas[s][0] = TextoItem(s);
    // Removing the last counted row would leave the cursor on a blank one, so it goes up;
    // otherwise it stays on the row that moved in.
    if (r == ultima && r != 1)
      m_linha = r - 1;
    m_chave = Completa(m_linha) ? m_descricao.chave(CelulasDados(m_linha)) : QString();
  } else if (m_contadas > kLinhasMinimasGrade) {
    redimensiona(RowCount() - 1);
  } else {
    for (int c = 1; c < ColCount(); ++c)
      m_celulas[r][c].clear();
    m_linha = std::max(1, r - 1);
  }
  // With the clashing row gone, Incluir must not stay blocked by it.
  if (m_duplicada == r || m_duplicada == linhaAntes)
    m_duplicada = 0;
}

void TGradeEditavel::ExcluirPeloBotao()
{
  if (m_coluna != m_descricao.colunaExcluir)
    SelecionaCelula(m_linha, m_descricao.colunaExcluir);
  Excluir();
  FocaGrade();
}

bool TGradeEditavel::PreparaPopup(QString &legenda)
{
  legenda = m_descricao.legendaExcluir;
  // False tells the caller that there is no complete row to remove; the caption then stays
  // general.
  if (!Completa(m_linha)) {
    m_chave.clear();
    return false;
  }
  const QStringList dados = CelulasDados(m_linha);
  legenda = m_descricao.legendaExcluirLinha
                ? m_descricao.legendaExcluirLinha(dados)
                : legenda + QStringLiteral(" \"") + m_descricao.chave(dados).trimmed() + QLatin1Char('"');
  return true;
}

void TGradeEditavel::AtualizaColuna()
{
  const int coluna = m_descricao.colunaAtualizacao;
  if (coluna < 1)
    return;
  LimpaLinhasIncompletas();
  QString texto = m_descricao.padraoAtualizacao ? m_descricao.padraoAtualizacao() : QString();
  for (;;) {
    // `texto` survives a refused value, so the user corrects what was typed instead of starting
    // over. Cancelling leaves without changing the column.
    const bool aceito = m_editaMesAno ? m_editaMesAno(texto) : EditaMesAno(texto);
    if (!aceito)
      return;
    const QString mensagem =
        m_descricao.verificaAtualizacao ? m_descricao.verificaAtualizacao(texto) : QString();
    if (mensagem.isEmpty())
      break;
    Dialogs::Erro(mensagem);
  }
  for (int r = 1; r < RowCount(); ++r)
    if (Completa(r))
      m_celulas[r][coluna] = texto;
  if (m_descricao.atualizacaoTransporta) {
    // Every record leaves under its old key first, so that no new key meets
    // a record that is about to go.
    for (int i = 0; i < m_contadas && i < m_instantaneo.size(); ++i)
      removeRegistro(m_descricao.chave(m_instantaneo[i]));
    for (int i = 0; i < m_contadas && i < m_instantaneo.size(); ++i) {
      m_instantaneo[i] = CelulasDados(i + 1);
      IncluiRegistro(m_instantaneo[i]);
    }
  }
  m_alterou = true;
  FocaGrade();
}

void TGradeEditavel::ListaRegistros()
{
  if (m_contadas == 0)
    return;
  if (m_alterou) {
    Dialogs::Erro(QStringLiteral(
        "Clique em \"OK\" para salvar as alterações antes de listar as ações."));
    return;
  }
  if (m_descricao.lista)
    m_descricao.lista(*this);
}

bool TGradeEditavel::OK()
{
  // A new row that holds every cell but was never counted (its check failed
  // while it was being added, when the messages stay quiet, or OK came
  // before the row was left) is not dropped without a word: a failed check
  // is told and keeps the row for correction; a row that passes is counted
  // as leaving it would have counted it.
  for (int r = 1; r < RowCount(); ++r) {
    if (!Completa(r) || !m_celulas[r][0].trimmed().isEmpty())
      continue;
    if (!verificaLinha(r, false)) {
      FocaGrade();
      return false;
    }
    // Only the row right after the counted ones can take the next number without leaving a gap.
    if (r == m_contadas + 1)
      contaLinha(r);
  }
  LimpaLinhasIncompletas();
  for (int r = 1; r < RowCount(); ++r) {
    if (!Completa(r) && !(m_descricao.verificaIncompletas && TemTexto(r)))
      continue;
    if (!verificaLinha(r, false)) {
      FocaGrade();
      return false;
    }
    if (!Completa(r))
      continue;
    const QStringList dados = CelulasDados(r);
    for (const TDuplicadaGrade &regra : regrasDuplicada()) {
      const QString chave = regra.chave(dados);
      if (chave.isEmpty())
        continue;
      // Only rows above are compared, so each pair is found once and the cursor goes to the lower
      // row.
      for (int s = 1; s < r; ++s) {
        if (!Completa(s) || regra.chave(CelulasDados(s)) != chave)
          continue;
        Dialogs::Erro(regra.rotulo + QLatin1Char('"') + regra.texto(dados).trimmed() +
                      QStringLiteral("\" já existe."));
        m_linha = r;
        m_coluna = regra.coluna;
        if (m_descricao.comboNoDuplicado)
          AbreCombo(m_linha, m_coluna);
        FocaGrade();
        return false;
      }
    }
    if (!verificaGrade(r, true)) {
      FocaGrade();
      return false;
    }
  }
  if (m_descricao.verificaOK) {
    const QString mensagem = m_descricao.verificaOK(*this);
    if (!mensagem.isEmpty()) {
      Dialogs::Erro(mensagem);
      return false;
    }
  }
  // Carries a pending edit to the table and may set m_alterou, which the next two tests read.
  ValidaLinhas();
  if (m_alterou && m_descricao.antesConfirmacao && !m_descricao.antesConfirmacao(*this))
    return false;
  // Answering no stores nothing and keeps m_alterou set, but does not stop the return below; a
  // failed grava does.
  if (m_alterou && Dialogs::Confirmacao(QStringLiteral("Confirma as alterações realizadas?")) && m_descricao.grava) {
    if (!m_descricao.grava(*this))
      return false;
    // Stored: a screen that stays open has nothing unsaved until the next edit.
    m_alterou = false;
  }
  return !m_descricao.fechaAposOK || m_descricao.fechaAposOK(*this);
}

bool TGradeEditavel::TemAlteracao() const
{
  if (m_alterou)
    return true;
  // A counted row that differs from what was loaded or carried over, or a
  // complete row below them never counted.
  for (int r = 1; r < RowCount(); ++r) {
    // The snapshot is compared directly, so an edit shows up even before ValidaLinhas has carried
    // it.
    if (r <= m_contadas && r <= m_instantaneo.size() ? CelulasDados(r) != m_instantaneo[r - 1] : Completa(r))
      return true;
  }
  return false;
}

QList<TDuplicadaGrade> TGradeEditavel::regrasDuplicada() const
{
  // The key's own rule comes first in the list, so a repeated key is reported before the
  // description's other duplicates.
  TDuplicadaGrade chave{m_descricao.chave,
                        m_descricao.textoDuplicada ? m_descricao.textoDuplicada : m_descricao.chave,
                        m_descricao.colunaChave, m_descricao.rotuloDuplicada};
  return QList<TDuplicadaGrade>{chave} + m_descricao.duplicadas;
}

TCorCelula TGradeEditavel::CorCelula(int linha, int coluna) const
{
  TCorCelula cor;
  if (linha < 1 || coluna < 1)
    return cor;
  if (m_descricao.cor)
    cor = m_descricao.cor(*this, linha, coluna);
  // Later rules win over the background only: even rows replace the description's, and a filled
  // cell of the sorted column replaces both. Anything else the description set in the colour
  // remains.
  if (linha % 2 == 0)
    cor.fundo = kCorLinhaPar;
  if (coluna == m_colunaOrdem && !Celula(linha, coluna).trimmed().isEmpty())
    cor.fundo = kCorColunaOrdem;
  return cor;
}
