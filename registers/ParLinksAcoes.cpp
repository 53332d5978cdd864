/*
 * Lets the user give each stock of the current market its parameter for one web link, held in
 * g_parlnk, and publishes the changes centrally when an administrator closes the dialog. The rules
 * object loads stocks, parameters and marks into an in-memory table, copies them into grid rows,
 * and keeps g_altpar beside the rows to tell what changed. The model only reads those rows, and
 * the dialog turns keys, clicks and timers into calls on the rules, then reloads the model and
 * shows the cursor. Edits travel from the editor to the row, then to g_altpar and the table, and
 * reach the local database in OK. Fecha sends the flagged entries to the central database, so OK
 * has to come before it. Grid rows count from 1, with row 0 for the titles, while model rows count
 * from 0.
 */
#include "registers/ParLinksAcoes.h"

#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/Tabelas.h"
#include "core/widgets/FechaComEsc.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/LimiteColunas.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"
#include "platform/ShellOpen.h"
#include "registers/common/GradeEditavel.h"

#include <QBrush>
#include <QColor>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using ComandosSql::acrescenta;

namespace {

// Sort index by grid column. The first entry is blank because the item column cannot be sorted;
// ClicaTitulo adds "Desc" to a name for the opposite order.
const char *const kIndices[] = {"", "indCodAcao", "indDesAcao", "indParamAcao"};
// The most a parameter holds, as the in-memory table and the central column.
constexpr int kTamanhoParametro = 60;
// Column widths in the order item, stock, description, parameter. The dialog's minimum width
// repeats the same four numbers, so change both together.
const int kLarguras[] = {47, 94, 157, 312};

using ComandosSql::escreve;
using ComandosSql::par;

// Binds the two key parameters of the link being edited. The statement must already be written and
// must name :DesLinkAcao and :IdtTipo; the values come from g_parlnk, which has to be filled
// before the dialog is shown.
void chaveLink(TQuery &q)
{
  par(q, "DesLinkAcao").AsString(g_parlnk.des_link_acao);
  par(q, "IdtTipo").AsString(g_parlnk.idt_tipo);
}

// Commits the local work but keeps the transaction context open for what follows. With no
// transaction active it does nothing, so it can be called at any closing point.
void confirmaRetendo()
{
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().CommitRetaining();
}

// The market filter in force: the ready-made global condition when there is one, otherwise the one
// derived from the current market code.
QString condicaoMercado()
{
  return g_sql_tipo_mercado.isEmpty() ? ObtemSqlTipoMercado(g_parame.cod_mercado) : g_sql_tipo_mercado;
}

// The stored parameters of the link, by code, as the screen loaded or saved
// them: OK writes only what differs.
QHash<QString, QString> &gravados()
{
  // One map for the whole process, so it outlives a showing. CarregaRegistros clears it before
  // each load; otherwise OK would compare against the parameters of the link shown before.
  static QHash<QString, QString> h;
  return h;
}

}  // namespace

// ------------------------------------------------------------------ rules

QString ObtemDesTipoLink(const QString &letra)
{
  // Takes the stored letter, not the word, and matches it exactly: a lower-case "g" gives an empty
  // text.
  if (letra == QLatin1String("G"))
    return QStringLiteral("Gráfico");
  if (letra == QLatin1String("I"))
    return QStringLiteral("Informação");
  return QString();
}

// Cleans a typed parameter. While the stock had no parameter, each occurrence of the base address
// is cut out, so a whole pasted page address is reduced to its own part: base B and typed text "B"
// followed by "abc" give "abc". A stock that already had a parameter keeps the typed text, only
// trimmed.
QString ParametroDigitado(const QString &anterior, const QString &digitado, const QString &enderecoBase)
{
  QString texto = digitado;
  if (anterior.trimmed().isEmpty() && !enderecoBase.isEmpty())
    texto.remove(enderecoBase, Qt::CaseSensitive);
  return texto.trimmed();
}

// Both numbers are grid rows, counted from 1 as the item column shows them, first occurrence
// first.
QString MsgParametroDuplicado(const QString &parametro, int r, int k)
{
  return QStringLiteral("Parâmetro \"%1\" é o mesmo nos itens %2 e %3.").arg(parametro).arg(r).arg(k);
}

// Exact, case-sensitive match on the description and on the stored type letter. PermitePopup uses
// it to offer the context menu for this link only.
bool VerLinkInvesting(const QString &desLinkAcao, const QString &idtTipo)
{
  return desLinkAcao == QLatin1String("Investing") && idtTipo == QLatin1String("I");
}

// Finds the header column under a horizontal position. Each column takes its width plus one pixel
// of grid line, column 0 stays fixed, and counting resumes at `esquerda`, the first scrolled
// column shown. With widths 47, 94, 157 and 312 and `esquerda` 1, the limits are 48, 143, 301 and
// 614: x = 100 gives 1, x = 200 gives 2. With `esquerda` 3, x = 100 gives 3.
int ObtemColunaCabecalho(int x, const QList<int> &larguras, int esquerda)
{
  if (larguras.isEmpty() || x < larguras[0] + 1)
    return 0;
  int fim = larguras[0] + 1;
  for (int c = std::max(esquerda, 1); c < larguras.size(); ++c) {
    fim += larguras[c] + 1;
    if (x < fim)
      return c;
  }
  // Right of the last column counts as column 0, the same answer as for the item column.
  return 0;
}

// --------------------------------------------------------------- the rules

TParLinksAcoes::TParLinksAcoes() : m_tabela(dtmTabelas->clidsParLinksAcoes()) {}

// For example "Parâmetros Links Ações - Investing - Informação".
QString TParLinksAcoes::Legenda() const
{
  return QStringLiteral("Parâmetros Links Ações - ") + g_parlnk.des_link_acao + QStringLiteral(" - ")
         + ObtemDesTipoLink(g_parlnk.idt_tipo);
}

// Starts a showing from scratch; the object is reused, so whatever the last one left must be reset
// here. The order matters: the table is loaded, then given its index, and only then copied to the
// grid, which takes the rows in index order.
void TParLinksAcoes::Mostra()
{
  g_idc_alterou[0] = false;
  m_editando = false;
  m_gravou = false;
  m_lembrada = 0;
  m_copiado.clear();
  m_dica.clear();
  m_digitacao.Limpa();
  // Read again at each showing, so a changed setting takes effect the next time the dialog opens.
  m_enderecoBase = Settings::value(Settings::PaginaCotacoes);
  CarregaRegistros();
  m_tabela.setIndexName(QStringLiteral("indCodAcao"));
  m_colunaOrdem = kAcao;
  PreencheGrade();
}

// Fills the in-memory table with one record per stock of the market, and the sets of stored
// parameters and marks. The stocks come last because each record takes its parameter from the map
// filled before.
void TParLinksAcoes::CarregaRegistros()
{
  const QString aviso = QStringLiteral("Aguarde. Selecionando as ações...");
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, aviso);
  m_tabela.EmptyDataSet();
  // The negative count goes back that many business days from the latest quote date. A stock first
  // quoted on or after the resulting date is marked as new. Without both quote dates the limit
  // keeps the value it had.
  if (g_dat_cot_maxima != 0 && g_dat_cot_minima != 0)
    g_dat_acao_nova = SomaDiasUteis(static_cast<SmallInt>(-g_parame.nro_acoes_novas), QStringLiteral("N"),
                                    g_dat_cot_maxima, g_dat_cot_maxima, g_dat_cot_minima);
  const QString mercado = condicaoMercado();

  // Three statements for the whole market: the stocks with their labels
  // and first quote, the link's parameters and its marks.
  QHash<QString, QString> &parametros = gravados();
  // The same map OK compares with later: it must hold exactly what the database has for this link.
  parametros.clear();
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC1")};
  escreve(q, {"select COD_ACAO, PARAM_ACAO", "  from PARAM_LINK_ACAO", "  where DES_LINK_ACAO = :DesLinkAcao and",
              "        IDT_TIPO = :IdtTipo"});
  chaveLink(q);
  q.Open();
  for (; !q.Eof(); q.Next())
    parametros.insert(q.FieldByName(QStringLiteral("COD_ACAO")).AsString().trimmed(),
                      q.FieldByName(QStringLiteral("PARAM_ACAO")).AsString().trimmed());
  q.Close();
  // Marks of stocks already looked at for this link. They are kept in memory so that painting the
  // grid needs no query per row.
  m_verificados.clear();
  escreve(q, {"select COD_ACAO", "  from ACAO_LINK_VERIFICA", "  where DES_LINK_ACAO = :DesLinkAcao and",
              "        IDT_TIPO = :IdtTipo"});
  chaveLink(q);
  q.Open();
  for (; !q.Eof(); q.Next())
    m_verificados.insert(q.FieldByName(QStringLiteral("COD_ACAO")).AsString().trimmed());
  q.Close();

  // Grouping by stock leaves one row each, and the smallest quote date is the stock's first quote.
  // The market condition goes in through AcrescentaCotacoesAcoes.
  escreve(q, {"select b.COD_ACAO, b.DES_ACAO, b.COD_TIPO_ACAO, min (a.DAT_ACAO) as DAT_ACAO"});
  AcrescentaCotacoesAcoes(q, {mercado});
  acrescenta(q, {" group by b.COD_ACAO, b.DES_ACAO, b.COD_TIPO_ACAO",
                 " order by b.COD_ACAO"});
  q.Open();
  int lidas = 0;
  for (; !q.Eof(); q.Next()) {
    const QString cod = q.FieldByName(QStringLiteral("COD_ACAO")).AsString().trimmed();
    QString nome = q.FieldByName(QStringLiteral("DES_ACAO")).AsString().trimmed() + QLatin1Char(' ')
                   + q.FieldByName(QStringLiteral("COD_TIPO_ACAO")).AsString().trimmed();
    // The " *" becomes part of the description itself, and SoltaMouse later tests for this ending
    // to say "NOVA". A stock without a quote date gets no mark.
    if (!q.FieldByName(QStringLiteral("DAT_ACAO")).IsNull()
        && q.FieldByName(QStringLiteral("DAT_ACAO")).AsDateTime() >= g_dat_acao_nova)
      nome += QStringLiteral(" *");
    // A stock with no stored parameter gets an empty text. The order code, description, parameter
    // is fixed: substituiRegistro reads and appends the values by position.
    m_tabela.Append({cod, nome, parametros.value(cod)});
    // Refreshes the wait message at every 500 stocks read.
    if (++lidas % 500 == 0)
      AtualizaMensagem(aviso);
  }
  q.Close();
  g_qtd_itens = lidas;
  // Blank entries replace those of the previous showing, so that PreencheGrade finds no old change
  // flags to carry over.
  g_altpar.assign(static_cast<size_t>(lidas), gt_altpar{});
}

// Rebuilds the grid rows and g_altpar from the table in its current order. Entry i of g_altpar
// belongs to row i + 1 of the grid, and the change detection compares the two by position, so they
// must be filled together.
void TParLinksAcoes::PreencheGrade()
{
  // A refill in another order keeps the stocks changed since the showing:
  // the publication on closing takes them too.
  const QSet<QString> alterados = codigosAlterados();
  m_linhas.clear();
  m_linhas.reserve(static_cast<size_t>(m_tabela.RecordCount()));
  // May only be cleared once the changed codes have been read from it, as done above.
  g_altpar.clear();
  for (m_tabela.First(); !m_tabela.Eof(); m_tabela.Next()) {
    Linha l{m_tabela.FieldByName(QStringLiteral("COD_ACAO")).toString(),
            m_tabela.FieldByName(QStringLiteral("DES_ACAO")).toString(),
            m_tabela.FieldByName(QStringLiteral("PARAM_ACAO")).toString()};
    // The text stored here is the reference for the next comparison: a row counts as edited when
    // its trimmed parameter differs from it.
    g_altpar.push_back({l.cod_acao.trimmed(), l.param_acao.trimmed(), alterados.contains(l.cod_acao.trimmed())});
    m_linhas.push_back(std::move(l));
  }
  // The count includes title row 0, hence the + 1; a short list is padded with blank rows up to
  // the minimum.
  m_linhasGrade = std::max(QtdAcoes() + 1, kLinhasMinimasParLinks);
  SelecionaCelula(1, kAcao);
}

int TParLinksAcoes::QtdLinhas() const { return m_linhasGrade; }

// Text of any grid cell: row 0 gives the titles, the rows after the last stock and unknown columns
// give an empty text.
QString TParLinksAcoes::Celula(int linha, int coluna) const
{
  if (linha == 0) {
    static const char16_t *const titulos[] = {u"Item", u"Ação", u"Descrição", u"Parâmetro"};
    return coluna >= 0 && coluna < 4 ? QString::fromUtf16(titulos[coluna]) : QString();
  }
  if (linha < 1 || linha > QtdAcoes())
    return QString();
  const Linha &l = m_linhas[static_cast<size_t>(linha - 1)];
  switch (coluna) {
  case kItem:
    return TGradeEditavel::TextoItem(linha);
  case kAcao:
    return l.cod_acao;
  case kDescricao:
    return l.des_acao;
  case kParametro:
    return l.param_acao;
  default:
    return QString();
  }
}

// Stores the text as typed. Cleaning, flagging and the table follow in AtualizaParametrosEditados,
// which finds the edit by comparison; blank padding rows are ignored.
void TParLinksAcoes::DefineParametro(int linha, const QString &texto)
{
  if (linha >= 1 && linha <= QtdAcoes())
    m_linhas[static_cast<size_t>(linha - 1)].param_acao = texto;
}

// True for a stock that was looked at but still has no parameter; typing one ends the highlight at
// once, even before the mark is deleted.
bool TParLinksAcoes::Laranja(int linha) const
{
  if (linha < 1 || linha > QtdAcoes())
    return false;
  const Linha &l = m_linhas[static_cast<size_t>(linha - 1)];
  return l.param_acao.trimmed().isEmpty() && VerLinkVerificado(l.cod_acao);
}

// Sets the cursor without a range check, so callers that read m_linhas test the row first. Being
// in the parameter column counts as editing, whether or not an editor is open, and turns off the
// search by typing.
void TParLinksAcoes::SelecionaCelula(int linha, int coluna)
{
  m_linha = linha;
  m_coluna = coluna;
  m_editando = coluna == kParametro;
}

// The flags by stock code, since positions in g_altpar change with a sort or a removed row.
QSet<QString> TParLinksAcoes::codigosAlterados() const
{
  QSet<QString> codigos;
  for (const gt_altpar &s : g_altpar)
    if (s.idc_alterou)
      codigos.insert(s.cod_acao);
  return codigos;
}

// Record number in the table, counted from 0 in its current order, or -1 when the code is not
// there.
int TParLinksAcoes::linhaDoCodigo(const QString &codAcao) const
{
  for (int i = 0; i < m_tabela.RecordCount(); ++i)
    if (m_tabela.Valor(i, QStringLiteral("COD_ACAO")).toString() == codAcao)
      return i;
  return -1;
}

// The table has no delete: it is refilled without the stock's record, in its
// order, and the new record appended, so that sorting sees the change.
void TParLinksAcoes::substituiRegistro(const Linha &linha, bool remover)
{
  // When the code is not found this is -1, no record is left out, and without `remover` the line
  // is simply added.
  const int alvo = linhaDoCodigo(linha.cod_acao);
  // The records are copied out first because EmptyDataSet discards them.
  QVector<QVector<QVariant>> resto;
  resto.reserve(m_tabela.RecordCount());
  for (int i = 0; i < m_tabela.RecordCount(); ++i)
    if (i != alvo)
      resto.push_back({m_tabela.Valor(i, 0), m_tabela.Valor(i, 1), m_tabela.Valor(i, 2)});
  m_tabela.EmptyDataSet();
  for (const auto &r : resto)
    m_tabela.Append(r);
  if (!remover)
    m_tabela.Append({linha.cod_acao.trimmed(), linha.des_acao.trimmed(), linha.param_acao.trimmed()});
}

// Takes in the edits made since the last call, found by comparing each row with its g_altpar
// entry, so calling it again without new typing changes nothing. It runs when the cursor leaves a
// row, on a mouse press and before a sort. Nothing is written to the database here.
void TParLinksAcoes::AtualizaParametrosEditados()
{
  for (int i = 0; i < QtdAcoes() && i < static_cast<int>(g_altpar.size()); ++i) {
    Linha &l = m_linhas[static_cast<size_t>(i)];
    gt_altpar &s = g_altpar[static_cast<size_t>(i)];
    if (l.param_acao.trimmed() == s.param_acao)
      continue;
    // Needs the earlier text still in s.param_acao: only a stock without a parameter has the base
    // address cut out. The cut to 60 characters comes after the cleaning, so the address does not
    // use up the room.
    l.param_acao = PrimeirosCaracteres(ParametroDigitado(s.param_acao, l.param_acao, m_enderecoBase), kTamanhoParametro);
    s.param_acao = l.param_acao;
    s.idc_alterou = true;
    g_idc_alterou[0] = true;
    // Remembered as a grid row, from 1, for SaiLinhaEditada. If several rows changed, the last one
    // stays.
    m_lembrada = i + 1;
    // Updates the table only; the visible rows keep their places until the next click on a title.
    substituiRegistro(l, false);
  }
}

// Completes the edit of a row. When the remembered row now has a parameter, its mark is deleted,
// and the result tells the dialog to open the editor again if the cursor is in the parameter
// column. The caller must have set the new cursor position first.
bool TParLinksAcoes::SaiLinhaEditada(bool tecla)
{
  AtualizaParametrosEditados();
  bool reentra = false;
  const bool comParametro = m_lembrada >= 1 && m_lembrada <= QtdAcoes()
                            && !m_linhas[static_cast<size_t>(m_lembrada - 1)].param_acao.trimmed().isEmpty();
  if (comParametro) {
    removeVerifica(m_linhas[static_cast<size_t>(m_lembrada - 1)].cod_acao);
    reentra = m_coluna == kParametro;
  }
  // A key forgets the remembered row in any case; a mouse release keeps it while its parameter is
  // empty.
  if (tecla || comParametro)
    m_lembrada = 0;
  return reentra;
}

// Sorts by the clicked column. A first click sorts ascending and a second on the same title
// descending: "indCodAcao", then "indCodAcaoDesc", then "indCodAcao" again. The refill puts the
// cursor back on the first stock.
void TParLinksAcoes::ClicaTitulo(int coluna)
{
  // Pending edits must reach the table first: PreencheGrade rebuilds the rows from it and would
  // lose them.
  AtualizaParametrosEditados();
  m_editando = false;
  // The item column and anything outside the grid take in the edits but do not sort.
  if (coluna < kAcao || coluna > kParametro)
    return;
  const QString asc = QString::fromLatin1(kIndices[coluna]);
  m_tabela.setIndexName(m_tabela.IndexName() == asc ? asc + QStringLiteral("Desc") : asc);
  m_colunaOrdem = coluna;
  PreencheGrade();
}

// Keeps the copied code as well, so that SoltaMouse does not fill the clipboard again with the
// same stock.
void TParLinksAcoes::copia(const QString &codAcao)
{
  m_copiado = codAcao.trimmed();
  CopiaAreaTransferencia(m_copiado);
}

// Prepares the hint and the clipboard after a click. Only the description column has a hint: the
// sector, the sector with " - NOVA" for a new stock, or just "NOVA" when no sector is known.
void TParLinksAcoes::SoltaMouse()
{
  const bool acao = m_linha >= 1 && m_linha <= QtdAcoes();
  m_dica.clear();
  if (acao && m_coluna == kDescricao) {
    const Linha &l = m_linhas[static_cast<size_t>(m_linha - 1)];
    const QString setor = ObtemSetorAcao(l.cod_acao, condicaoMercado());
    m_dica = setor;
    if (l.des_acao.endsWith(QLatin1String(" *")))
      m_dica = setor.isEmpty() ? QStringLiteral("NOVA") : setor + QStringLiteral(" - NOVA");
  }
  // A click in the parameter column leaves the clipboard alone, so what the user copied elsewhere
  // can still be pasted there.
  if (acao && m_coluna != kParametro && m_linhas[static_cast<size_t>(m_linha - 1)].cod_acao != m_copiado)
    copia(m_linhas[static_cast<size_t>(m_linha - 1)].cod_acao);
}

// Feeds a key to the search by typing. True tells the dialog to start its timer, false that the
// key does not belong to a word.
bool TParLinksAcoes::TeclaDigitacao(int tecla)
{
  if (m_editando)
    return false;
  if (m_colunaOrdem == kParametro) {
    // 48 to 90 run from the "0" key to the "Z" key, so arrows and function keys do not bring up
    // the message.
    if (tecla >= 48 && tecla <= 90)
      Dialogs::Informacao(QStringLiteral("Ordene pelas colunas \"Ação\" ou \"Descrição\"."));
    return false;
  }
  return m_digitacao.Tecla(tecla);
}

// Looks for the typed word in the sorted column and, when found, moves the cursor there and copies
// the stock's code. False leaves cursor and clipboard as they were.
bool TParLinksAcoes::ConcluiDigitacao(const QString &palavra)
{
  if (palavra.isEmpty())
    return false;
  QStringList textos;
  textos.reserve(QtdAcoes());
  for (int r = 1; r <= QtdAcoes(); ++r)
    textos << Celula(r, m_colunaOrdem);
  const int i = TDigitacaoGrade::Localiza(textos, palavra);
  if (i < 0)
    return false;
  // The list of texts counts from 0 and the grid from 1, hence the + 1.
  SelecionaCelula(i + 1, m_colunaOrdem);
  copia(m_linhas[static_cast<size_t>(i)].cod_acao);
  return true;
}

// Decides whether the context menu opens and records its target. The captions and both menu
// actions work on the code, parameter and row kept here, so this has to run before them.
bool TParLinksAcoes::PermitePopup(int linha)
{
  if (linha < 1 || linha > QtdAcoes())
    return false;
  const Linha &l = m_linhas[static_cast<size_t>(linha - 1)];
  m_codClicado = l.cod_acao.trimmed();
  m_paramClicado = l.param_acao.trimmed();
  m_lembrada = linha;
  if (!VerLinkInvesting(g_parlnk.des_link_acao, g_parlnk.idt_tipo) || m_codClicado.isEmpty())
    return false;
  SelecionaCelula(linha, m_coluna);
  copia(m_codClicado);
  return true;
}

// The order is the one AbrePopup relies on: first the site, then the black list.
QStringList TParLinksAcoes::LegendasPopup() const
{
  return {QStringLiteral("Abrir Site do Investing com \"%1\"").arg(m_codClicado),
          QStringLiteral("Incluir \"%1\" em Ações Lista Negra").arg(m_codClicado)};
}

// Adds the mark that the stock was looked at for this link, in the database and in memory. It does
// not commit: the caller does that after its own writes.
void TParLinksAcoes::incluiVerifica(const QString &codAcao)
{
  // A mark already present must not be inserted a second time.
  if (VerLinkVerificado(codAcao))
    return;
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"insert into ACAO_LINK_VERIFICA", "  (DES_LINK_ACAO, IDT_TIPO, COD_ACAO)",
              "  values (:DesLinkAcao, :IdtTipo, :CodAcao)"});
  chaveLink(q);
  par(q, "CodAcao").AsString(codAcao);
  q.ExecSQL();
  m_verificados.insert(codAcao);
}

// Deletes the mark and, unlike incluiVerifica, commits at once, together with anything else
// pending in the local transaction. A stock without a mark is no problem: the delete finds no row.
void TParLinksAcoes::removeVerifica(const QString &codAcao)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"delete from ACAO_LINK_VERIFICA", "  where DES_LINK_ACAO = :DesLinkAcao and",
              "        IDT_TIPO = :IdtTipo and", "        COD_ACAO = :CodAcao"});
  chaveLink(q);
  par(q, "CodAcao").AsString(codAcao);
  q.ExecSQL();
  confirmaRetendo();
  m_verificados.remove(codAcao);
}

// Opens the page of the clicked stock. If it has no parameter yet, the stock is also marked as
// looked at, which turns its row orange, and the cursor ends in the parameter cell.
void TParLinksAcoes::AbrirInvesting()
{
  const int linha = m_lembrada;
  // The code is percent-encoded: the page opens only as http or https.
  ShellOpen::AbreEndereco(m_enderecoBase + QString::fromLatin1(QUrl::toPercentEncoding(m_codClicado)));
  if (!m_paramClicado.isEmpty())
    return;
  incluiVerifica(m_codClicado);
  confirmaRetendo();
  SelecionaCelula(linha, kDescricao);
  SelecionaCelula(linha, kParametro);
}

// Puts the clicked stock on the user's black list and takes its row out of the grid. The local
// database is written first; for an administrator the central one follows, and the grid changes
// only after both.
void TParLinksAcoes::IncListaNegra()
{
  const int linha = m_lembrada;
  if (linha < 1 || linha > QtdAcoes())
    return;
  const QString cod = m_codClicado;
  const TDateTime inicio = ObtemInicioRevisao();
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"update ACAO_LISTA_NEGRA", "  set DAT_REVISAO = :DatRevisao", "  where COD_ACAO = :CodAcao and",
              "        IDF_USUARIO = :IdfUsuario"});
  par(q, "DatRevisao").AsDate(inicio);
  par(q, "CodAcao").AsString(cod);
  par(q, "IdfUsuario").AsInteger(g_idf_usuario);
  // No row updated means the stock is not on this user's list yet, so it is inserted. One already
  // listed just gets the new review date.
  if (q.ExecSQL() == 0) {
    escreve(q, {"insert into ACAO_LISTA_NEGRA", "  (COD_ACAO, IDF_USUARIO, DAT_REVISAO)",
                "  values (:CodAcao, :IdfUsuario, :DatRevisao)"});
    par(q, "CodAcao").AsString(cod);
    par(q, "IdfUsuario").AsInteger(g_idf_usuario);
    par(q, "DatRevisao").AsDate(inicio);
    q.ExecSQL();
  }
  // Its commit also makes the black list rows above permanent, so a failure in the central part
  // below does not undo them.
  removeVerifica(cod);

  if (VerUsuarioAdministrador()) {
    VerificaServidor();
    try {
      TGuardaTransacao remota(dtmTabelas->fdtransRemoto());
      TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
      escreve(r, {"update acao_lista_negra", "  set dat_revisao = :DatRevisao", "  where cod_acao = :CodAcao and",
                  "        cpf_usuario = :CpfUsuario"});
      par(r, "DatRevisao").AsDate(inicio);
      par(r, "CodAcao").AsString(cod);
      par(r, "CpfUsuario").AsString(g_cpf_administrador);
      if (r.ExecSQL() == 0) {
        // An update count of zero is not taken as proof that the row is missing. Counting the rows
        // first avoids inserting one that exists.
        if (Conta(escreve(r, {"select count(*)", "  from acao_lista_negra", "  where cod_acao = :CodAcao and",
                              "        cpf_usuario = :CpfUsuario"},
                          "CodAcao", cod, "CpfUsuario", g_cpf_administrador)) == 0) {
          escreve(r, {"insert into acao_lista_negra", "  (cod_acao, cpf_usuario, dat_revisao)",
                      "  values (:CodAcao, :CpfUsuario, :DatRevisao)"});
          par(r, "CodAcao").AsString(cod);
          par(r, "CpfUsuario").AsString(g_cpf_administrador);
          par(r, "DatRevisao").AsDate(inicio);
          r.ExecSQL();
        }
      }
      remota.Confirma();
    } catch (const Exception &e) {
      // The local black list keeps the stock; the grid keeps the row.
      GravaLogErroSistema(QStringLiteral("IncListaNegra"), e.Message());
      return;
    }
  }

  // Must be asked before the row is erased, while the count still includes it.
  const bool ultima = linha == QtdAcoes();
  m_linhas.erase(m_linhas.begin() + (linha - 1));
  m_linhasGrade = std::max(m_linhasGrade - 1, kLinhasMinimasParLinks);
  // For a removal only the code matters; the two empty texts are not used.
  substituiRegistro(Linha{cod, QString(), QString()}, true);
  // Read before g_altpar is cleared, so changes to the other stocks are still published on
  // closing.
  const QSet<QString> alterados = codigosAlterados();
  g_altpar.clear();
  for (m_tabela.First(); !m_tabela.Eof(); m_tabela.Next()) {
    const QString codigo = m_tabela.FieldByName(QStringLiteral("COD_ACAO")).toString().trimmed();
    g_altpar.push_back({codigo, m_tabela.FieldByName(QStringLiteral("PARAM_ACAO")).toString().trimmed(),
                        alterados.contains(codigo)});
  }
  // The cursor stays on the same row, where the next stock now stands; after the last row it moves
  // up one. Of 10 stocks, removing row 4 leaves it on 4 and removing row 10 puts it on 9. If the
  // only stock goes, it stays on 1 and nothing is copied.
  const int nova = ultima && linha > 1 ? linha - 1 : linha;
  SelecionaCelula(nova, m_coluna);
  m_lembrada = 0;
  if (nova <= QtdAcoes())
    copia(m_linhas[static_cast<size_t>(nova - 1)].cod_acao);
}

// Checks and saves the parameters. False means that two stocks share a parameter and the dialog
// must stay open. With nothing changed, or when the user answers no, it returns true without
// writing.
bool TParLinksAcoes::OK()
{
  // A text longer than a parameter holds is stored cut, as the table keeps it.
  for (Linha &l : m_linhas)
    if (QtdCaracteres(l.param_acao.trimmed()) > kTamanhoParametro)
      l.param_acao = PrimeirosCaracteres(l.param_acao.trimmed(), kTamanhoParametro);
  // Equal parameters of two stocks: the second row gets the cursor.
  QHash<QString, int> vistos;
  for (int r = 1; r <= QtdAcoes(); ++r) {
    const Linha &l = m_linhas[static_cast<size_t>(r - 1)];
    // Rows without a parameter are left out: many stocks may have none.
    if (l.param_acao.trimmed().isEmpty() || l.cod_acao.isEmpty() || l.des_acao.isEmpty())
      continue;
    const auto it = vistos.constFind(l.param_acao);
    if (it != vistos.constEnd()) {
      // With the same text in rows 3 and 8, the message names 3 and 8 and the cursor goes to row
      // 8.
      Dialogs::Erro(MsgParametroDuplicado(l.param_acao.trimmed(), it.value(), r));
      SelecionaCelula(r, kParametro);
      return false;
    }
    vistos.insert(l.param_acao, r);
  }
  // Catches an edit that no key or click has yet passed to AtualizaParametrosEditados, such as the
  // text of an editor closed by the OK button itself.
  for (int i = 0; i < QtdAcoes() && i < static_cast<int>(g_altpar.size()); ++i) {
    const QString t = m_linhas[static_cast<size_t>(i)].param_acao.trimmed();
    gt_altpar &s = g_altpar[static_cast<size_t>(i)];
    if (t == s.param_acao)
      continue;
    s.param_acao = t;
    s.idc_alterou = true;
    g_idc_alterou[0] = true;
  }
  if (g_idc_alterou[0] && Dialogs::Confirmacao(QStringLiteral("Confirma as alterações realizadas?"))) {
    QHash<QString, QString> &banco = gravados();
    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
    for (int i = 0; i < QtdAcoes(); ++i) {
      const Linha &l = m_linhas[static_cast<size_t>(i)];
      const QString cod = l.cod_acao.trimmed();
      const auto it = banco.constFind(cod);
      const bool existe = it != banco.constEnd();
      // Blanks count as text: stored empty, then deleted below.
      if (!l.param_acao.isEmpty() && (!existe || it.value() != l.param_acao.trimmed() || l.param_acao.trimmed().isEmpty())) {
        // The map loaded from the database tells an update from an insert, so no query per stock
        // is needed.
        if (existe)
          escreve(q, {"update PARAM_LINK_ACAO", "  set PARAM_ACAO = :ParamAcao", "  where DES_LINK_ACAO = :DesLinkAcao and",
                      "        IDT_TIPO = :IdtTipo and", "        COD_ACAO = :CodAcao"});
        else
          escreve(q, {"insert into PARAM_LINK_ACAO", "  (DES_LINK_ACAO, IDT_TIPO, COD_ACAO, PARAM_ACAO)",
                      "  values (:DesLinkAcao, :IdtTipo, :CodAcao, :ParamAcao)"});
        chaveLink(q);
        par(q, "CodAcao").AsString(cod);
        par(q, "ParamAcao").AsString(l.param_acao.trimmed());
        q.ExecSQL();
        // The map follows each write, so pressing OK again in the same showing writes only newer
        // differences.
        banco.insert(cod, l.param_acao.trimmed());
      } else if (l.param_acao.isEmpty() && existe) {
        escreve(q, {"delete from PARAM_LINK_ACAO", "  where DES_LINK_ACAO = :DesLinkAcao and",
                    "        IDT_TIPO = :IdtTipo and", "        COD_ACAO = :CodAcao"});
        chaveLink(q);
        par(q, "CodAcao").AsString(cod);
        q.ExecSQL();
        banco.remove(cod);
      }
      // A cleared parameter records that the stock was looked at.
      if (i < static_cast<int>(g_altpar.size()) && g_altpar[static_cast<size_t>(i)].idc_alterou
          && l.param_acao.trimmed().isEmpty())
        incluiVerifica(cod);
    }
    // There is no link key here: empty parameters of all links are deleted. The loop below takes
    // the same entries out of the map.
    escreve(q, {"delete from PARAM_LINK_ACAO", "  where PARAM_ACAO = ''"});
    q.ExecSQL();
    for (auto it = banco.begin(); it != banco.end();)
      it = it.value().isEmpty() ? banco.erase(it) : std::next(it);
    // One commit for the parameters and the marks, as incluiVerifica leaves its inserts open.
    confirmaRetendo();
    // Without a save in this showing, Fecha has nothing to publish.
    m_gravou = true;
  }
  return true;
}

// Ends the showing. The parameters are published only for an administrator, only after a confirmed
// save and only when the link is active ("S"), after the local work is committed.
void TParLinksAcoes::Fecha()
{
  confirmaRetendo();
  if (VerUsuarioAdministrador() && m_gravou && g_parlnk.idc_ativo == QLatin1String("S")) {
    TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Atualizando parâmetros..."));
    AtuParamLinkAcao();
  }
  m_editando = false;
  m_dica.clear();
}

// Brings the central parameters of this link in line with the local ones, in one central
// transaction. The flagged entries of g_altpar are applied first, then leftover central rows are
// removed. An error is logged and reported as false, without a message to the user.
bool AtuParamLinkAcao()
{
  VerificaServidor();
  try {
    TGuardaTransacao remota(dtmTabelas->fdtransRemoto());
    TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    // Codes that have a central row. The set is kept up to date through the loop because the
    // search for leftovers below starts from it.
    QSet<QString> centrais;
    escreve(r, {"select cod_acao", "  from param_link_acao", "  where des_link_acao = :DesLinkAcao and",
                "        idt_tipo = :IdtTipo", "  order by cod_acao"});
    chaveLink(r);
    r.Open();
    for (; !r.Eof(); r.Next())
      centrais.insert(r.FieldByName(QStringLiteral("cod_acao")).AsString());
    r.Close();

    for (const gt_altpar &s : g_altpar) {
      if (!s.idc_alterou)
        continue;
      const bool existe = centrais.contains(s.cod_acao);
      if (s.param_acao.isEmpty()) {
        // Cleared here and not present centrally: there is nothing to delete.
        if (!existe)
          continue;
        escreve(r, {"delete from param_link_acao", "  where des_link_acao = :DesLinkAcao and",
                    "        idt_tipo = :IdtTipo and", "        cod_acao = :CodAcao"});
        centrais.remove(s.cod_acao);
      } else if (existe) {
        escreve(r, {"update param_link_acao", "  set param_acao = :ParamAcao", "  where des_link_acao = :DesLinkAcao and",
                    "        idt_tipo = :IdtTipo and", "        cod_acao = :CodAcao"});
        par(r, "ParamAcao").AsString(s.param_acao);
      } else {
        escreve(r, {"insert into param_link_acao", "  (des_link_acao, idt_tipo, cod_acao, param_acao)",
                    "  values (:DesLinkAcao, :IdtTipo, :CodAcao, :ParamAcao)"});
        par(r, "ParamAcao").AsString(s.param_acao);
        centrais.insert(s.cod_acao);
      }
      // The three statements share these keys; the parameter text is bound above, only where the
      // statement has it.
      chaveLink(r);
      par(r, "CodAcao").AsString(s.cod_acao);
      r.ExecSQL();
      AtualizaMensagem(QStringLiteral("Aguarde. Atualizando parâmetros..."));
    }

    // Central rows of this link missing locally go, but only for stocks this
    // installation holds: another market's or link's rows stay.
    QSet<QString> locais, acoes;
    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC2")};
    escreve(q, {"select COD_ACAO", "  from PARAM_LINK_ACAO", "  where DES_LINK_ACAO = :DesLinkAcao and",
                "        IDT_TIPO = :IdtTipo"});
    chaveLink(q);
    q.Open();
    for (; !q.Eof(); q.Next())
      locais.insert(q.FieldByName(QStringLiteral("COD_ACAO")).AsString().trimmed());
    q.Close();
    escreve(q, {"select COD_ACAO", "  from ACAO"});
    q.Open();
    for (; !q.Eof(); q.Next())
      acoes.insert(q.FieldByName(QStringLiteral("COD_ACAO")).AsString().trimmed());
    q.Close();
    QStringList sobras;
    // Example: central rows for A, B and C, local parameters only for A, local stocks A and B. B
    // is deleted, while C stays because this installation does not know the stock.
    for (const QString &c : centrais)
      if (acoes.contains(c) && !locais.contains(c))
        sobras << c;
    // A set has no fixed order; sorting makes the deletes run in the same order each time.
    std::sort(sobras.begin(), sobras.end());
    escreve(r, {"delete from param_link_acao", "  where des_link_acao = :DesLinkAcao and", "        idt_tipo = :IdtTipo and",
                "        cod_acao = :CodAcao"});
    // The statement was written once above, and each pass only binds new values.
    for (const QString &c : sobras) {
      chaveLink(r);
      par(r, "CodAcao").AsString(c);
      r.ExecSQL();
      AtualizaMensagem(QStringLiteral("Aguarde. Atualizando parâmetros..."));
    }
    // Reached only when all statements went through; an exception jumps past it.
    remota.Confirma();
    return true;
  } catch (const Exception &e) {
    GravaLogErroSistema(QStringLiteral("AtuParamLinkAcao"), e.Message());
    return false;
  }
}

// ---------------------------------------------------------------- the model

TModeloParLinksAcoes::TModeloParLinksAcoes(TParLinksAcoes &regras, QObject *parent)
    : TModeloLinhasGrade(parent), m_regras(regras)
{
  // The title row is shown by the header, so the model has one row fewer than the grid.
  m_linhas = std::max(0, regras.QtdLinhas() - 1);
}

int TModeloParLinksAcoes::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_linhas; }

int TModeloParLinksAcoes::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 4; }

// Reads straight from the rules object and keeps no copy. Model row 0 is grid row 1, hence the + 1
// on each call.
QVariant TModeloParLinksAcoes::data(const QModelIndex &indice, int papel) const
{
  if (!indice.isValid())
    return {};
  const int linha = indice.row() + 1;
  const int coluna = indice.column();
  switch (papel) {
  case Qt::DisplayRole:
  case Qt::EditRole:
    return m_regras.Celula(linha, coluna);
  case Qt::ForegroundRole:
    if ((coluna == TParLinksAcoes::kAcao || coluna == TParLinksAcoes::kDescricao) && m_regras.Laranja(linha))
      return QBrush(QColor(255, 140, 0));
    return {};
  case Qt::BackgroundRole:
    if (coluna == TParLinksAcoes::kItem)
      return {};
    // Tested before the striping, so the sorted column is grey from top to bottom of the stocks,
    // and the padding rows below keep their stripes.
    if (coluna == m_regras.ColunaOrdem() && linha <= m_regras.QtdAcoes())
      return QBrush(QColor(227, 227, 227));
    if (linha % 2 == 0)
      return QBrush(QColor(244, 247, 252));
    return {};
  default:
    return {};
  }
}

QVariant TModeloParLinksAcoes::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
  if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole)
    return m_regras.Celula(0, secao);
  return {};
}

// Only the parameter cell of a real stock can be edited; setData relies on this same test to
// refuse anything else.
Qt::ItemFlags TModeloParLinksAcoes::flags(const QModelIndex &indice) const
{
  if (!indice.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (indice.column() == TParLinksAcoes::kParametro && indice.row() + 1 <= m_regras.QtdAcoes())
    f |= Qt::ItemIsEditable;
  return f;
}

bool TModeloParLinksAcoes::setData(const QModelIndex &indice, const QVariant &valor, int papel)
{
  if (papel != Qt::EditRole || !(flags(indice) & Qt::ItemIsEditable))
    return false;
  m_regras.DefineParametro(indice.row() + 1, valor.toString());
  // The whole row is announced because a new parameter also changes the orange colour of the code
  // and description.
  emit dataChanged(index(indice.row(), 0), index(indice.row(), 3));
  return true;
}

// Has to follow any rules call that may add, remove or reorder rows, since the model does not
// notice such changes by itself.
void TModeloParLinksAcoes::Recarrega()
{
  AjustaLinhas(std::max(0, m_regras.QtdLinhas() - 1), 4);
}

// ------------------------------------------------------------- the editor

namespace {

// The parameter cell's editor, as the other editable grids have it: it
// opens with the cell's text selected (a typed key replaces it), keeps what
// is typed while the grid repaints, and hands Up, Down and Enter back to the
// grid, so that the cursor moves on from an edited cell.
class TDelegadoParLinksAcoes : public QStyledItemDelegate {
public:
  TDelegadoParLinksAcoes(QTableView *grade, QObject *parent) : QStyledItemDelegate(parent), m_grade(grade) {}

  // The delegate filters the editor's events to see the keys first. The const_cast is needed
  // because Qt declares this method const while installEventFilter takes a non-const object.
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
  {
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    // The length limit comes from both the local and the central column.
    LimitaAsColunas(editor, {u"PARAM_LINK_ACAO.PARAM_ACAO", u"param_link_acao.param_acao"});
    editor->installEventFilter(const_cast<TDelegadoParLinksAcoes *>(this));
    return editor;
  }
  void setEditorData(QWidget *editor, const QModelIndex &indice) const override
  {
    auto *linha = static_cast<QLineEdit *>(editor);
    // Qt calls this again when the cell's data changes while the editor is open. The property
    // marks an editor already filled, so the later calls leave the typing alone.
    if (linha->property("velbrookAberto").toBool())
      return;
    linha->setProperty("velbrookAberto", true);
    linha->setText(indice.data(Qt::EditRole).toString());
    linha->selectAll();
  }

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override
  {
    auto *editor = qobject_cast<QLineEdit *>(objeto);
    if (editor && evento->type() == QEvent::KeyPress) {
      const auto *tecla = static_cast<QKeyEvent *>(evento);
      const int k = tecla->key();
      if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Return || k == Qt::Key_Enter) {
        // The order matters: the text goes to the model first, then the editor closes, and only
        // then does the grid get the key. Sent earlier, the grid would move on before the cell had
        // its new text.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        m_grade->setFocus();
        QKeyEvent copia(QEvent::KeyPress, k, tecla->modifiers(), tecla->text());
        QCoreApplication::sendEvent(m_grade, &copia);
        // The key is used up here, so the line edit does not handle it a second time.
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(objeto, evento);
  }

private:
  QTableView *m_grade;
};

}  // namespace

// --------------------------------------------------------------- the dialog

TfrmParLinksAcoes::TfrmParLinksAcoes(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmParLinksAcoes"));
  setWindowTitle(QStringLiteral("Parâmetros Links Ações"));
  m_modelo = new TModeloParLinksAcoes(m_regras, this);
  stgrParLinksAcoes = new QTableView(this);
  stgrParLinksAcoes->setObjectName(QStringLiteral("stgrParLinksAcoes"));
  stgrParLinksAcoes->setModel(m_modelo);
  stgrParLinksAcoes->verticalHeader()->hide();
  stgrParLinksAcoes->verticalHeader()->setDefaultSectionSize(18);
  stgrParLinksAcoes->horizontalHeader()->setFixedHeight(19);
  stgrParLinksAcoes->setSelectionMode(QAbstractItemView::SingleSelection);
  stgrParLinksAcoes->setSelectionBehavior(QAbstractItemView::SelectItems);
  stgrParLinksAcoes->setItemDelegate(new TDelegadoParLinksAcoes(stgrParLinksAcoes, this));
  // As in the other editable grids: typing, F2, a click on the current cell
  // or a double click open the parameter cell.
  stgrParLinksAcoes->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                     | QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked);
  stgrParLinksAcoes->setContextMenuPolicy(Qt::CustomContextMenu);
  for (int c = 0; c < 4; ++c)
    stgrParLinksAcoes->setColumnWidth(c, kLarguras[c]);
  // The four widths add up to 610, with 24 to spare. The height below allows for the 19-pixel
  // header and 22 rows of 18, plus 4.
  stgrParLinksAcoes->setMinimumWidth(47 + 94 + 157 + 312 + 24);
  stgrParLinksAcoes->setMinimumHeight(19 + 22 * 18 + 4);
  // Both objects are watched because Qt sends keys to the view and mouse events to its viewport.
  stgrParLinksAcoes->installEventFilter(this);
  stgrParLinksAcoes->viewport()->installEventFilter(this);

  connect(stgrParLinksAcoes->horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int secao) {
    m_regras.ClicaTitulo(secao);
    m_modelo->Recarrega();
    mostraCursor();
  });
  connect(stgrParLinksAcoes, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
    // A right click beside the cells gives no valid index and opens no menu.
    const QModelIndex i = stgrParLinksAcoes->indexAt(p);
    if (i.isValid())
      AbrePopup(i.row() + 1, stgrParLinksAcoes->viewport()->mapToGlobal(p));
  });

  ppupParLinksAcoes = new QMenu(this);
  ppupParLinksAcoes->setObjectName(QStringLiteral("ppupParLinksAcoes"));
  miteAbrirInvesting = ppupParLinksAcoes->addAction(QStringLiteral("Abrir Site do Investing"));
  miteAbrirInvesting->setObjectName(QStringLiteral("miteAbrirInvesting"));
  miteAbrirInvesting->setIcon(style()->standardIcon(QStyle::SP_DirLinkIcon));
  miteIncListaNegra = ppupParLinksAcoes->addAction(QStringLiteral("Incluir em Ações Lista Negra"));
  miteIncListaNegra->setObjectName(QStringLiteral("miteIncListaNegra"));
  miteIncListaNegra->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  connect(miteAbrirInvesting, &QAction::triggered, this, [this] {
    m_regras.AbrirInvesting();
    m_modelo->Recarrega();
    mostraCursor();
  });
  connect(miteIncListaNegra, &QAction::triggered, this, [this] {
    m_regras.IncListaNegra();
    m_modelo->Recarrega();
    mostraCursor();
  });

  tmrMontaPalavra = new QTimer(this);
  tmrMontaPalavra->setObjectName(QStringLiteral("tmrMontaPalavra"));
  // Fires once after a pause: each further key of the word starts it anew.
  tmrMontaPalavra->setSingleShot(true);
  tmrMontaPalavra->setInterval(g_vlr_intervalo_digitacao);
  connect(tmrMontaPalavra, &QTimer::timeout, this, &TfrmParLinksAcoes::tmrMontaPalavraTimer);

  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  // Otherwise Enter could press this button and close the dialog while the user is moving through
  // the grid.
  btnOK->setAutoDefault(false);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  // Esc is OK: typed parameters are asked about, never dropped.
  FechaComEsc(*this, [this] { btnOKClick(); });

  auto *rodape = new QHBoxLayout;
  rodape->addStretch();
  rodape->addWidget(btnOK);
  auto *principal = new QVBoxLayout(this);
  principal->addWidget(stgrParLinksAcoes);
  principal->addLayout(rodape);
}

void TfrmParLinksAcoes::tmrMontaPalavraTimer()
{
  // A timer a little early waits on: otherwise the word is left over and
  // the grid stays where its own search scrolled it, at the bottom.
  const QString palavra = m_regras.Digitacao().ConcluiNoTimer(*tmrMontaPalavra);
  // An empty word or one without a match leaves the cursor and the scroll position as they are.
  if (m_regras.ConcluiDigitacao(palavra)) {
    mostraCursor();
    stgrParLinksAcoes->scrollTo(m_modelo->index(m_regras.LinhaAtual() - 1, 0), QAbstractItemView::PositionAtTop);
  }
}

// Carries the cursor from the rules to the view, the opposite way to atualizaCursor in
// eventFilter. It is called after Recarrega, so that the index is built on the current rows.
void TfrmParLinksAcoes::mostraCursor()
{
  const QModelIndex i = m_modelo->index(m_regras.LinhaAtual() - 1, m_regras.ColunaAtual());
  if (!i.isValid())
    return;
  stgrParLinksAcoes->setCurrentIndex(i);
  stgrParLinksAcoes->setToolTip(m_regras.Dica());
}

// Shows the context menu for a grid row, counted from 1, and returns whether it was shown.
bool TfrmParLinksAcoes::AbrePopup(int linha, const QPoint &global)
{
  // Whatever is typed in an open editor stays in the cell first.
  if (m_regras.Editando())
    stgrParLinksAcoes->setCurrentIndex(m_modelo->index(m_regras.LinhaAtual() - 1, TParLinksAcoes::kDescricao));
  if (!m_regras.PermitePopup(linha))
    return false;
  // Only valid after PermitePopup has accepted the row: the captions contain the code it recorded.
  const QStringList legendas = m_regras.LegendasPopup();
  miteAbrirInvesting->setText(legendas.value(0));
  miteIncListaNegra->setText(legendas.value(1));
  mostraCursor();
  ppupParLinksAcoes->popup(global);
  return true;
}

// Handles both the button and Esc.
void TfrmParLinksAcoes::btnOKClick()
{
  // Close an open editor so its text is in the cell.
  stgrParLinksAcoes->setCurrentIndex(m_modelo->index(m_regras.LinhaAtual() - 1, TParLinksAcoes::kAcao));
  if (!m_regras.OK()) {
    // A refused save keeps the dialog open, with the cursor on the second of the two equal
    // parameters.
    m_modelo->Recarrega();
    mostraCursor();
    return;
  }
  setWindowTitle(QStringLiteral("Parâmetros Links Ações"));
  // The result is Rejected even after a save, so a caller cannot use it to tell whether something
  // was written.
  done(QDialog::Rejected);
}

void TfrmParLinksAcoes::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, for example when a minimised window is
  // restored. Loading again then would discard what was typed.
  if (event->spontaneous())
    return;
  setWindowTitle(m_regras.Legenda());
  m_regras.Mostra();
  m_modelo->Recarrega();
  stgrParLinksAcoes->scrollToTop();
  mostraCursor();
  // Closing left the focus on OK; every opening types into the grid.
  stgrParLinksAcoes->setFocus();
}

// Publishing and the last commit happen before QDialog::done hides the window.
void TfrmParLinksAcoes::done(int resultado)
{
  m_regras.Fecha();
  stgrParLinksAcoes->setToolTip(QString());
  btnOK->setFocus();
  QDialog::done(resultado);
}

bool TfrmParLinksAcoes::eventFilter(QObject *obj, QEvent *event)
{
  const bool grade = obj == stgrParLinksAcoes || obj == stgrParLinksAcoes->viewport();
  if (!grade)
    return QDialog::eventFilter(obj, event);
  // Takes the view's current cell over into the rules. Without a valid cell the previous cursor
  // stays.
  const auto atualizaCursor = [this] {
    const QModelIndex i = stgrParLinksAcoes->currentIndex();
    if (i.isValid())
      m_regras.SelecionaCelula(i.row() + 1, i.column());
  };
  switch (event->type()) {
  case QEvent::KeyPress: {
    const int tecla = static_cast<QKeyEvent *>(event)->key();
    if (tecla == Qt::Key_Up || tecla == Qt::Key_Down || tecla == Qt::Key_Left || tecla == Qt::Key_Right
        || tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      // At this moment the view has not handled the key yet. The zero timer runs the step after it
      // has moved, so the rules get the new cell while the edits of the row just left are
      // completed.
      QTimer::singleShot(0, this, [this, atualizaCursor] {
        atualizaCursor();
        const bool reentra = m_regras.SaiLinhaEditada(true);
        m_modelo->Recarrega();
        mostraCursor();
        // Only after a parameter was entered: the next parameter cell opens at once, so a column
        // can be filled without further clicks.
        if (reentra)
          stgrParLinksAcoes->edit(stgrParLinksAcoes->currentIndex());
      });
      // Enter stays in the grid: the dialog's buttons never take it.
      if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
        return true;
    }
    break;
  }
  case QEvent::KeyRelease: {
    // Read on release and only from the grid itself. A true answer starts the timer, or starts it
    // again if it is running.
    if (obj == stgrParLinksAcoes && m_regras.TeclaDigitacao(static_cast<QKeyEvent *>(event)->key()))
      tmrMontaPalavra->start();
    break;
  }
  case QEvent::MouseButtonPress:
    // Registers the edits already in the cells before this press moves the cursor to another row.
    if (obj == stgrParLinksAcoes->viewport())
      m_regras.AtualizaParametrosEditados();
    break;
  case QEvent::MouseButtonRelease:
    // Only the left button; the right one belongs to the context menu.
    if (obj == stgrParLinksAcoes->viewport() && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
      QTimer::singleShot(0, this, [this, atualizaCursor] {
        atualizaCursor();
        // Comes after the cursor update, because the hint and the copied code depend on the cell
        // just clicked.
        m_regras.SoltaMouse();
        const bool reentra = m_regras.SaiLinhaEditada(false);
        m_modelo->Recarrega();
        mostraCursor();
        if (reentra)
          stgrParLinksAcoes->edit(stgrParLinksAcoes->currentIndex());
      });
    }
    break;
  default:
    break;
  }
  return QDialog::eventFilter(obj, event);
}
