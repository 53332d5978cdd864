/*
 * Keeps the user's list of stocks with a quarterly review month, one market at a time: edits it in
 * a grid, stores it locally, prints it and copies it to the central database.
 * DescricaoAcoesListaNegra binds the free functions here to the generic grid screen as callbacks,
 * and TfrmAcoesListaNegra adds the code combo box, the type-ahead search and the hint.
 * PreparaAcoesListaNegra has to run before the other routines, because they read the market
 * condition and quote dates it leaves in globals. A save replaces the market's stored rows and
 * sets entry 5 of g_idc_alterou; closing commits, publishes when republicaAoFechar(5) agrees, and
 * then empties the table.
 */
#include "registers/AcoesListaNegra.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/DateTime.h"
#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/ListagemNavegacao.h"
#include "core/data/Tabelas.h"
#include "core/sync/Sincronizacao.h"
#include "core/widgets/CombosCotacoes.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "registers/common/MaiusculasDigitadas.h"
#include "registers/common/TelaMenu.h"

#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// A cell edited under this mask can hold the mask's own text instead of nothing, so the routines
// below test for emptiness both by trimming and by comparing with TextoVazioMascara.
const QString kMascaraRevisao = QStringLiteral("99/9999;1;_");
const QColor kVermelho(255, 0, 0);  // clRed

using ComandosSql::par;

// Replaces the whole statement text, so parameters have to be filled after this call. A statement
// written once can then be executed repeatedly with new values.
void escreve(TQuery &q, std::initializer_list<QString> linhas)
{
  q.SqlClear();
  for (const QString &l : linhas)
    q.SqlAdd(l);
}

// "mm/yyyy" of a date: characters 4 to 10 of its short-date text.
QString mesAno(TDateTime data) { return DateToStr(data).mid(3, 7); }

// The first day of the review month; 0 when the text is not a month.
TDateTime dataRevisao(const QString &revisao)
{
  // Putting "01/" in front makes a full date of the month: "06/2024" is read as "01/06/2024". The
  // 0 returned for unreadable text is still a number that compares and converts like a date, so
  // callers have to rule it out themselves.
  TDateTime data = 0;
  if (!TryStrToDate(QStringLiteral("01/") + revisao.trimmed(), data))
    return 0;
  return data;
}

// The label as the in-memory table keeps it: without the new-stock mark,
// which the fill adds again from the code (a label carried over from the
// grid would otherwise get it twice).
QString semMarca(const QString &rotulo)
{
  const QString t = rotulo.trimmed();
  // The last two characters are cut and the blank left behind is trimmed. A label without the mark
  // comes back as it was given, outer blanks included.
  return VerMarcaAsterisco(t) ? t.left(t.size() - 2).trimmed() : rotulo;
}

// The month and year of the newest recommended portfolios, which the stock
// screen reads.
void atualizaMesCartRecom()
{
  const TDateTime cart = ObtemDatCartRecom();
  g_mes_ano_cart_recom = {static_cast<SmallInt>(cart > 0 ? MonthOf(cart) : 0),
                          static_cast<SmallInt>(cart > 0 ? YearOf(cart) : 0)};
}

// Trimmed here so that lookups, the clipboard and the stored rows all use the same form of the
// code.
QString codigoLinha(const TGradeEditavel &grade, int linha) { return grade.Celula(linha, 1).trimmed(); }

}  // namespace

// ------------------------------------------------------------------ rules

bool VerTrimestral(const QString &revisao)
{
  // Months 3, 6, 9 and 12 pass: "06/2024" gives 6 % 3 = 0, "05/2024" gives 2. Zero is excluded
  // first because day 0 of Delphi's calendar falls in December 1899, whose month would count as
  // quarterly.
  const TDateTime data = dataRevisao(revisao);
  return data != 0 && MonthOf(data) % 3 == 0;
}

// Returns the first failing rule's message, or an empty string when the month is accepted. The
// order matters: the date comparison alone would let unreadable text through, since its date is 0.
// The current month is allowed, because its first day is not after today. These are the same rules
// and texts as the row checks in DescricaoAcoesListaNegra, so change both together.
QString VerificaRevisao(const QString &revisao)
{
  if (!VerMesAno(revisao))
    return QStringLiteral("Valor da coluna \"Revisão\" inválido.");
  if (!VerTrimestral(revisao))
    return QStringLiteral("Valor da coluna \"Revisão\" deve ser trimestral.");
  if (dataRevisao(revisao) > FromQDate(Clock::hoje()))
    return QStringLiteral("Valor da coluna \"Revisão\" deve ser MENOR OU IGUAL à data atual.");
  return QString();
}

// The default goes through mesAno so that it has the same "MM/YYYY" form as a typed or loaded
// cell.
QString ObtemRevisaoPadrao() { return mesAno(ObtemInicioRevisao()); }

// The text is tested first so that a half-typed month does not reach VerRevisaoVencida as date 0.
bool VerRevisaoVencidaTexto(const QString &revisao)
{
  return VerMesAno(revisao) && VerRevisaoVencida(dataRevisao(revisao));
}

QString LegendaAcoesListaNegra()
{
  return QStringLiteral("Ações Lista Negra - ") + ObtemDesMercado(g_parame.cod_mercado);
}

void PreparaAcoesListaNegra()
{
  // The entry tells whether this visit saved something, so it starts false at each load and
  // GravaAcoesListaNegra sets it.
  g_idc_alterou[5] = false;
  // The condition comes first because the newest quote date is looked up with it, and the
  // new-stock date below is counted back from that quote date.
  g_sql_tipo_mercado = ObtemSqlTipoMercado(g_parame.cod_mercado);
  g_dat_cot_maxima = ObtemDatCotMaxima(g_sql_tipo_mercado);
  // Without quotes there is no business day to count back from.
  g_dat_acao_nova = g_dat_cot_maxima > 0 && g_dat_cot_minima > 0
                        ? SomaDiasUteis(static_cast<SmallInt>(-g_parame.nro_acoes_novas), QStringLiteral("N"),
                                        g_dat_cot_maxima, g_dat_cot_maxima, g_dat_cot_minima)
                        : TDateTime(0);
}

void DefineTabelaAcoesListaNegra(TTabelaMemoria &tabela)
{
  using T = TTabelaMemoria;
  const auto texto = [](const char *nome, int tamanho) {
    return T::Campo{QString::fromLatin1(nome), T::Tipo::Texto, tamanho, true};
  };
  // Field positions are a contract: the description's registro builds its values in this order and
  // celulas reads them back as 0, 1 and 2. The review is kept as text, not as a date.
  tabela.DefineCampos({texto("COD_ACAO", 12), texto("DES_ACAO", 40), texto("REVISAO", 7)});
  QList<T::Indice> indices;
  // Each entry yields an ascending index and a "Desc" twin. The names have to match those given to
  // the grid columns in DescricaoAcoesListaNegra.
  for (const auto &[nome, campos] : std::initializer_list<std::pair<const char *, QStringList>>{
           {"indCodAcao", {QStringLiteral("COD_ACAO")}},
           {"indDesAcao", {QStringLiteral("DES_ACAO")}},
           {"indRevisao", {QStringLiteral("REVISAO"), QStringLiteral("COD_ACAO")}}}) {
    T::Indice crescente{QString::fromLatin1(nome), {}};
    for (const QString &c : campos)
      crescente.partes.append({c, false});
    T::Indice decrescente{crescente.nome + QStringLiteral("Desc"), crescente.partes};
    // Just the first field is reversed: in "indRevisaoDesc" the reviews run downwards while stocks
    // with the same review stay in ascending code order.
    decrescente.partes[0].decrescente = true;
    indices << crescente << decrescente;
  }
  tabela.DefineIndices(indices, QStringLiteral("indCodAcao"));
}

TDescricaoGrade DescricaoAcoesListaNegra()
{
  // The new-stock mark of each code, read once per showing: the fill asks
  // for it on every sort and every key lookup.
  auto marcas = std::make_shared<QHash<QString, QString>>();
  // The hash is held by shared pointer because the callbacks below outlive this function; celulas
  // fills it through this lambda and carrega clears it.
  const auto marca = [marcas](const QString &codigo) {
    auto it = marcas->constFind(codigo);
    if (it == marcas->constEnd())
      it = marcas->insert(codigo, ObtemMarcaAcaoNova(g_sql_tipo_mercado, codigo));
    return *it;
  };

  using E = TColunaGrade::Editor;
  const auto coluna = &TColunaGrade::De;

  TDescricaoGrade d;
  d.classe = QStringLiteral("TfrmAcoesListaNegra");
  // The position in this list is the column number used throughout: 0 "Item", 1 code, 2
  // description, 3 review.
  d.colunas = {coluna("Item", 47, E::Tela, "", false), coluna("Ação", 94, E::Combo, "indCodAcao", true),
               coluna("Descrição", 157, E::Tela, "indDesAcao", true),
               coluna("Revisão", 70, E::Grade, "indRevisao", false)};
  d.colunas[3].mascara = kMascaraRevisao;
  d.colunas[3].padrao = ObtemRevisaoPadrao;
  d.colunas[3].valido = [](const QString &t) { return VerMesAno(t); };

  // The cell lists handed to these callbacks leave out "Item", so value(0) is grid column 1 and
  // value(2) is column 3. The code alone is the key, which means a stock can be listed once.
  d.chave = [](const QStringList &c) { return c.value(0).trimmed(); };
  d.colunaChave = 1;
  d.rotuloDuplicada = QStringLiteral("Ação ");
  d.comboNoDuplicado = true;
  // The leading number is the grid column each check belongs to. Keep the readable-month check
  // first: the last one passes unreadable text, because its date 0 is not after today.
  d.verificacoes = {
      {3, [](const QStringList &c) {
         return VerMesAno(c.value(2)) ? QString() : QStringLiteral("Valor da coluna \"Revisão\" inválido.");
       }},
      {3, [](const QStringList &c) {
         return VerTrimestral(c.value(2)) ? QString()
                                          : QStringLiteral("Valor da coluna \"Revisão\" deve ser trimestral.");
       }},
      {3, [](const QStringList &c) {
         return dataRevisao(c.value(2)) <= FromQDate(Clock::hoje())
                    ? QString()
                    : QStringLiteral("Valor da coluna \"Revisão\" deve ser MENOR OU IGUAL à data atual.");
       }},
  };
  // The stock lookup stands last, so it runs just for an existing row whose review is already a
  // full month, not for half-typed text or a row being inserted.
  d.verificaNaTecla = [](const TGradeEditavel &g, int linha) {
    return VerMesAno(g.Celula(linha, 3)) && !g.Inserindo() && ContaAcao(codigoLinha(g, linha)) > 0;
  };
  d.colunaVerificaTecla = 3;
  d.colunaExcluir = 2;

  // Inverse of celulas below: the mark shown in the grid is taken off before the label goes back
  // to the table.
  d.registro = [](const QStringList &c) {
    return QVector<QVariant>{c.value(0).trimmed(), semMarca(c.value(1)), c.value(2).trimmed()};
  };
  // The mark is appended for display alone; the table keeps the plain label, so sorting by
  // description is not affected by it.
  d.celulas = [marca](const TTabelaMemoria &t, int i) {
    const QString codigo = t.Valor(i, 0).toString();
    return QStringList{codigo, t.Valor(i, 1).toString() + marca(codigo), t.Valor(i, 2).toString()};
  };

  d.colunaAtualizacao = 3;
  d.padraoAtualizacao = ObtemRevisaoPadrao;
  d.verificaAtualizacao = VerificaRevisao;

  // Colours the font of the review cell alone; other cells return the default colours.
  d.cor = [](const TGradeEditavel &g, int linha, int col) {
    TCorCelula cor;
    if (col == 3 && VerRevisaoVencidaTexto(g.Celula(linha, 3)))
      cor.fonte = kVermelho;
    return cor;
  };

  // A new row starts in the code combo box.
  d.iniciaInclusao = [](TGradeEditavel &g) { g.AbreCombo(g.Linha(), 1); };
  // The marks are dropped first because they depend on the market and its dates, which may differ
  // from the last showing. PreparaAcoesListaNegra has to precede CarregaRegistros, whose select
  // contains g_sql_tipo_mercado.
  d.carrega = [marcas](TTabelaMemoria &tabela) {
    marcas->clear();
    PreparaAcoesListaNegra();
    CarregaRegistros(tabela);
  };
  // The report reads the stored rows through its own query, so changes still waiting in the grid
  // are not in it. The records are copied into a list before the query is closed and the preview
  // opens.
  d.lista = [](TGradeEditavel &) {
    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryRelAuxiliar")};
    TfrmLisAcoesListaNegra::AbreConsulta(q, g_sql_tipo_mercado);
    const QList<Listagem::Registro> registros = TfrmLisAcoesListaNegra::Registros(q, g_sql_tipo_mercado);
    q.Close();
    // The report's header refreshes the month the stock screen reads.
    atualizaMesCartRecom();
    Listagem::Previsualiza(TfrmLisAcoesListaNegra::Definicao(ObtemDesMercado(g_parame.cod_mercado)), registros);
  };
  d.grava = [](TGradeEditavel &g) {
    GravaAcoesListaNegra(g);
    return true;
  };
  d.fecha = FechaAcoesListaNegra;
  return d;
}

// Takes a code chosen or typed in the combo box into the row. False means the length was refused.
// A code of valid length that matches no stock returns true but leaves the row's cells untouched.
bool AceitaCodigoListaNegra(TGradeEditavel &grade, int linha, const QString &codigo)
{
  const QString cod = codigo.trimmed();
  if (!VerTamanhoCodAcao(cod))
    return false;
  if (ContaAcao(cod) > 0) {
    grade.DefineCelula(linha, 1, cod);
    grade.DefineCelula(linha, 2, ObtemNomeAcao(cod, g_sql_tipo_mercado));
    // A new row chosen by the keyboard alone gets its review's default with
    // its code, as a click on the empty cell would give it: complete, the row
    // is counted and stored like the others, never dropped by an OK or Esc
    // that comes before the user reached the review.
    const QString revisao = grade.Celula(linha, 3);
    // Limited to a row being inserted with an empty review, so changing the code of an existing
    // row keeps its month.
    if (grade.Inserindo() && (revisao.trimmed().isEmpty() || revisao == TextoVazioMascara(kMascaraRevisao)))
      grade.DefineCelula(linha, 3, ObtemRevisaoPadrao());
  }
  return true;
}

// Gives the review its default when Enter is pressed on it. It acts on the current cell and does
// nothing unless that is an empty review cell of a row being inserted.
void PadraoRevisaoNoEnter(TGradeEditavel &grade)
{
  const int linha = grade.Linha();
  const QString atual = grade.Celula(linha, 3);
  const bool vazia = atual.trimmed().isEmpty() || atual == TextoVazioMascara(kMascaraRevisao);
  if (grade.Coluna() != 3 || !grade.Inserindo() || !vazia)
    return;
  // Row 1's "row above" is the title row, whose cells all hold text.
  if (linha > 1 && !grade.Completa(linha - 1))
    return;
  grade.DefineCelula(linha, 3, ObtemRevisaoPadrao());
}

QString DicaListaNegra(const TGradeEditavel &grade)
{
  const int linha = grade.Linha();
  const QString codigo = codigoLinha(grade, linha);
  QString dica;
  // The hint belongs to the description column. A stock with sector "Bancos" and the mark gives
  // "Bancos - NOVA", without the mark "Bancos", and with the mark but no sector "NOVA".
  if (linha >= 1 && grade.Coluna() == 2 && !codigo.isEmpty()) {
    dica = ObtemSetorAcao(codigo, g_sql_tipo_mercado);
    if (VerMarcaAsterisco(grade.Celula(linha, 2)))
      dica = dica.isEmpty() ? QStringLiteral("NOVA") : dica + QStringLiteral(" - NOVA");
    atualizaMesCartRecom();
  }
  // Separate from the hint: the code is copied whichever column is current, as long as the row has
  // one.
  if (linha >= 1 && !codigo.isEmpty())
    CopiaAreaTransferencia(codigo);
  return dica;
}

bool TeclaDigitacaoListaNegra(const TGradeEditavel &grade, TDigitacaoGrade &digitacao, int tecla)
{
  // Qt's codes 48 to 90 run from the digit 0 to the letter Z, with a few punctuation keys in
  // between. While a cell is being edited, keys belong to the editor and not to the search.
  if (grade.Editando() || tecla < 48 || tecla > 90)
    return false;
  // The search runs in the column the grid is sorted by, so it is offered for code and description
  // alone.
  if (grade.ColunaOrdem() != 1 && grade.ColunaOrdem() != 2) {
    Dialogs::Informacao(QStringLiteral("Ordene pelas colunas \"Ação\" ou \"Descrição\"."));
    return false;
  }
  // The result tells TeclaSolta whether to restart the timer that ends the word.
  return digitacao.Tecla(tecla);
}

// Moves the selection to the row matching the typed word and returns its grid row, or -1 for an
// empty word or no match.
int ConcluiDigitacaoListaNegra(TGradeEditavel &grade, const QString &palavra)
{
  if (palavra.isEmpty())
    return -1;
  const int coluna = grade.ColunaOrdem();
  // The data rows only: the title row is no row to go to.
  QStringList textos;
  for (int r = 1; r < grade.RowCount(); ++r)
    textos << grade.Celula(r, coluna);
  const int achada = TDigitacaoGrade::Localiza(textos, palavra);
  // The list starts at grid row 1, so index 0 found means row 1 and one is added both here and in
  // the result.
  if (achada >= 0)
    grade.SelecionaCelula(achada + 1, coluna);
  // Read from the current row after the move; when nothing matched, it is the code of the row that
  // was already selected.
  const QString codigo = codigoLinha(grade, grade.Linha());
  if (!codigo.isEmpty())
    CopiaAreaTransferencia(codigo);
  return achada >= 0 ? achada + 1 : -1;
}

// ------------------------------------------------------------ the database

void CarregaRegistros(TTabelaMemoria &tabela)
{
  // This routine only appends; FechaAcoesListaNegra empties the table. The new-stock mark is left
  // out of the label because celulas adds it at display time.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC1")};
  escreve(q, {QStringLiteral("select a.COD_ACAO,"), QStringLiteral("       b.DES_ACAO,"),
              QStringLiteral("       b.COD_TIPO_ACAO,"), QStringLiteral("       a.DAT_REVISAO"),
              QStringLiteral("  from ACAO_LISTA_NEGRA a, ACAO b"), QStringLiteral(" where a.COD_ACAO = b.COD_ACAO"),
              QStringLiteral("   and a.IDF_USUARIO = :IdfUsuario"),
              QStringLiteral("   and ") + JuntaCondicoes({g_sql_tipo_mercado}),
              QStringLiteral(" order by a.COD_ACAO")});
  par(q, "IdfUsuario").AsInteger(g_idf_usuario);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const QString rotulo = q.FieldByName(QStringLiteral("DES_ACAO")).AsString().trimmed() + QLatin1Char(' ') +
                           q.FieldByName(QStringLiteral("COD_TIPO_ACAO")).AsString().trimmed();
    // The user's rows are keyed by stock: no code comes twice.
    tabela.Append({q.FieldByName(QStringLiteral("COD_ACAO")).AsString().trimmed(), rotulo,
                   mesAno(q.FieldByName(QStringLiteral("DAT_REVISAO")).AsDateTime())});
  }
  q.Close();
}

// Replaces the market's rows with the grid's complete rows: delete, then insert, then one commit.
// A stock removed from the grid disappears because it is deleted and not inserted again.
void GravaAcoesListaNegra(const TGradeEditavel &grade)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // Only the market's stocks: the user's other markets keep their rows.
  escreve(q, {QStringLiteral("delete from ACAO_LISTA_NEGRA"), QStringLiteral(" where IDF_USUARIO = :IdfUsuario"),
              QStringLiteral("   and COD_ACAO in (select b.COD_ACAO"), QStringLiteral("                      from ACAO b"),
              QStringLiteral("                     where") + g_sql_tipo_mercado + QLatin1Char(')')});
  par(q, "IdfUsuario").AsInteger(g_idf_usuario);
  q.ExecSQL();
  escreve(q, {QStringLiteral("insert into ACAO_LISTA_NEGRA"), QStringLiteral("  (COD_ACAO, IDF_USUARIO, DAT_REVISAO)"),
              QStringLiteral("  values (:CodAcao, :IdfUsuario, :DatRevisao)")});
  // The insert is written once above and executed per row with fresh values. LinhasListaNegra
  // leaves out incomplete rows, so the key and the date are filled.
  for (const t_lisneg &l : LinhasListaNegra(grade)) {
    par(q, "CodAcao").AsString(l.cod_acao);
    par(q, "IdfUsuario").AsInteger(g_idf_usuario);
    par(q, "DatRevisao").AsDate(l.dat_revisao);
    q.ExecSQL();
  }
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().Commit();
  // These shared marks change after the commit, so a write that fails by exception does not leave
  // entry 5 announcing a saved change.
  g_idc_alterou[5] = true;
  g_dat_calc_acoes = 0;
  g_dat_calc_setores = 0;
  ZeraDestaques();
}

// Returns every code of the market, not just the listed ones, because the central delete also has
// to reach stocks that have left the list.
QStringList SelecionaCodigosMercado(const QString &condicaoMercado)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
  // ACAO has the alias b here as in the other statements that take the market's condition; keep
  // it, since the condition's text is built elsewhere.
  escreve(q, {QStringLiteral("select b.COD_ACAO"), QStringLiteral("  from ACAO b"),
              QStringLiteral(" where ") + JuntaCondicoes({condicaoMercado}), QStringLiteral(" order by b.COD_ACAO")});
  // Placed before Open, as the result is read once from start to end.
  const TLeituraUnidirecional umaVia(q);
  q.Open();
  QStringList codigos;
  for (; !q.Eof(); q.Next())
    codigos << q.Fields(0).AsString().trimmed();
  return codigos;
}

// Shared by the local save and the publication, so both apply the same choice of rows. Row 0 is
// the title, and incomplete rows are skipped before their review is converted.
QList<t_lisneg> LinhasListaNegra(const TGradeEditavel &grade)
{
  QList<t_lisneg> linhas;
  for (int r = 1; r < grade.RowCount(); ++r)
    if (grade.Completa(r))
      linhas << t_lisneg{codigoLinha(grade, r), dataRevisao(grade.Celula(r, 3))};
  return linhas;
}

// Replaces the publication user's central rows for the given codes. Deletes and inserts share one
// transaction, and Confirma is the last step, reached when every statement has succeeded. With no
// codes nothing is deleted, but the rows are still inserted.
void SubstituiListaNegraCentral(const QStringList &codigos, const QList<t_lisneg> &linhas, int maxValores)
{
  TGuardaTransacao transacao(dtmTabelas->fdtransRemoto());
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
  const QString cpf = cpfPublicacao();
  // The CPF is one of the statement's values.
  const int porComando = std::max(1, maxValores - 1);
  qsizetype preparados = -1;  // codes of the statement written in r
  for (qsizetype inicio = 0; inicio < codigos.size(); inicio += porComando) {
    const qsizetype n = std::min<qsizetype>(porComando, codigos.size() - inicio);
    // The text depends on the number of codes alone, so it is rewritten just when that changes: in
    // the example for the first 99 and for the final 52. The starting -1 equals no batch size and
    // forces the first writing.
    if (n != preparados) {
      QString lista;
      lista.reserve(n * 12);
      for (qsizetype i = 0; i < n; ++i)
        lista += (i ? QStringLiteral(", :CodAcao") : QStringLiteral(":CodAcao")) + QString::number(i);
      escreve(r, {QStringLiteral("delete from acao_lista_negra"), QStringLiteral(" where cpf_usuario = :CpfUsuario"),
                  QStringLiteral("   and cod_acao in (") + lista + QLatin1Char(')')});
      preparados = n;
    }
    par(r, "CpfUsuario").AsString(cpf);
    // Parameter names restart at CodAcao0 in each batch while the codes continue from inicio: with
    // batches of 99, CodAcao0 of the second batch receives code 99.
    for (qsizetype i = 0; i < n; ++i)
      r.ParamByName(QStringLiteral("CodAcao") + QString::number(i)).AsString(codigos.at(inicio + i));
    r.ExecSQL();
  }
  escreve(r, {QStringLiteral("insert into acao_lista_negra"), QStringLiteral("  (cod_acao, cpf_usuario, dat_revisao)"),
              QStringLiteral("  values (:CodAcao, :CpfUsuario, :DatRevisao)")});
  for (const t_lisneg &l : linhas) {
    par(r, "CodAcao").AsString(l.cod_acao);
    par(r, "CpfUsuario").AsString(cpf);
    par(r, "DatRevisao").AsDateTime(l.dat_revisao);
    r.ExecSQL();
  }
  transacao.Confirma();
}

void AtuListaNegra(const TGradeEditavel &grade)
{
  // The grid is read before entering the remote routine; the market's codes come from the local
  // database inside it.
  const QList<t_lisneg> linhas = LinhasListaNegra(grade);
  RotinaRemotaSemResultado("AtuListaNegra", [&] {
    SubstituiListaNegraCentral(SelecionaCodigosMercado(g_sql_tipo_mercado), linhas);
  });
}

// The order matters: the local transaction is committed first, the publication then reads the
// grid, and the table is emptied last. The waiting message lasts as long as its block, which
// covers the publication.
void FechaAcoesListaNegra(TGradeEditavel &grade)
{
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().Commit();
  if (republicaAoFechar(5)) {
    TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Atualizando ações..."));
    AtuListaNegra(grade);
  }
  grade.Tabela().EmptyDataSet();
}

void ExecutaAbrirListaNegra() { AbreTelaItemMenu(7, QStringLiteral("TfrmAcoesListaNegra")); }

// ------------------------------------------------------------ the screen

TfrmAcoesListaNegra::TfrmAcoesListaNegra(QWidget *parent)
    : TfrmGradeEditavel(DescricaoAcoesListaNegra(), QStringLiteral("stgrAcoesListaNegra"),
                        QStringLiteral("cboxCodAcao"), 75, parent)
{
  // The fields and indexes have to exist before the first load appends rows.
  DefineTabelaAcoesListaNegra(Tabela());
  ppupGrade->setObjectName(QStringLiteral("ppupAcoesListaNegra"));
  miteAtualizarAcao->setObjectName(QStringLiteral("miteAtualizarRevisao"));
  btnListarAcoes->setToolTip(QStringLiteral("Listar as ações da lista negra"));
  miteListarAcoes->setText(QStringLiteral("&Listar as ações da lista negra"));
  // Codes are chosen or typed, in upper case.
  cboxGrade->setEditable(true);
  // A typed code is handed to AceitaCombo without becoming a new item of the list.
  cboxGrade->setInsertPolicy(QComboBox::NoInsert);
  MaiusculasAoDigitar(cboxGrade);

  tmrMontaPalavra = new QTimer(this);
  tmrMontaPalavra->setObjectName(QStringLiteral("tmrMontaPalavra"));
  // Single shot and restarted by each accepted key, the timer fires once typing has paused for the
  // whole interval.
  tmrMontaPalavra->setSingleShot(true);
  tmrMontaPalavra->setInterval(g_vlr_intervalo_digitacao);
  connect(tmrMontaPalavra, &QTimer::timeout, this, &TfrmAcoesListaNegra::tmrMontaPalavraTimer);
}

void TfrmAcoesListaNegra::FormShow()
{
  setWindowTitle(LegendaAcoesListaNegra());
  // The base showing comes before the combo box is filled, because the filling uses
  // g_sql_tipo_mercado and g_dat_cot_maxima, which the description's load sets.
  TfrmGradeEditavel::FormShow();
  // The codes quoted on the market's newest day, once per market.
  const SmallInt mercado = g_parame.cod_mercado;
  // The remembered market is global and can outlive this screen, while the combo box belongs to
  // it. The member flag therefore makes a new screen fill its list even when the market has not
  // changed.
  if (mercado != g_cod_mercado_ant[1] || !m_codigosCarregados) {
    PreencheComboAcoes(cboxGrade, this, nullptr, nullptr, g_sql_tipo_mercado, t_filaco{}, QStringLiteral("1 = 1"),
                       g_dat_cot_maxima, g_dat_cot_maxima, 0, QStringLiteral("N"), false, QStringLiteral("N"));
    g_cod_mercado_ant[1] = mercado;
    m_codigosCarregados = true;
  }
}

void TfrmAcoesListaNegra::FormClose()
{
  // A word still being typed is discarded before the base closes, so the timer cannot fire a
  // search on a grid that has been emptied.
  tmrMontaPalavra->stop();
  m_digitacao.Limpa();
  TfrmGradeEditavel::FormClose();
}

bool TfrmAcoesListaNegra::AceitaCombo(int linha, int, const QString &valor)
{
  if (AceitaCodigoListaNegra(Grade(), linha, valor))
    return true;
  // Refused: item 0, and the combo box stays open on the same cell.
  cboxGrade->setCurrentIndex(cboxGrade->count() > 0 ? 0 : -1);
  return false;
}

bool TfrmAcoesListaNegra::TeclaDigitada(QKeyEvent *evento)
{
  // The default is written here and the function still returns false, so Enter is not claimed by
  // this screen.
  if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)
    PadraoRevisaoNoEnter(Grade());
  return false;
}

void TfrmAcoesListaNegra::TeclaSolta(QKeyEvent *evento)
{
  // Starting a running timer restarts it, so each accepted key gives the user a full interval for
  // the next one.
  if (TeclaDigitacaoListaNegra(Grade(), m_digitacao, evento->key()))
    tmrMontaPalavra->start(g_vlr_intervalo_digitacao);
}

void TfrmAcoesListaNegra::tmrMontaPalavraTimer()
{
  const QString palavra = m_digitacao.ConcluiNoTimer(*tmrMontaPalavra);
  if (palavra.isEmpty())
    return;
  const int linha = ConcluiDigitacaoListaNegra(Grade(), palavra);
  // The search moves the selection in the grid object, so the view is synchronised before it is
  // scrolled. The model has no title row: grid row 5 is model row 4.
  Sincroniza();
  if (linha > 0)
    stgrGrade->scrollTo(Modelo()->index(linha - 1, Grade().Coluna()), QAbstractItemView::PositionAtTop);
}

void TfrmAcoesListaNegra::SoltaMouse(int, int, Qt::MouseButton)
{
  // The event's coordinates are not used; the hint follows the grid's current cell.
  DefineDica(DicaListaNegra(Grade()));
}

// ----------------------------------------------------------- the listing

namespace TfrmLisAcoesListaNegra {

Listagem::Definicao Definicao(const QString &desMercado)
{
  using namespace Listagem;
  const QColor azulMarinho(0, 0, 128);
  Listagem::Definicao d;
  d.codigo = QStringLiteral("Lis-02");
  d.titulo = QStringLiteral("Listagem de Ações Lista Negra");
  d.cabecalho << Linha{{QStringLiteral("Mercado :"), Celula::Ajusta, Qt::AlignLeft, 10, true},
                       {desMercado.toUpper(), Celula::Resto, Qt::AlignLeft, 10, false, azulMarinho}};
  d.colunas << Coluna{QStringLiteral("Ação"), 24} << Coluna{QStringLiteral("Descrição"), 45}
            << Coluna{QStringLiteral("Setor"), 95} << Coluna{QStringLiteral("Revisão"), Celula::Resto};
  // Reads a record by position: code, description, sector, review text and, at 4, the overdue flag
  // that turns the review red. Registros has to build records in this order, and the widths repeat
  // those of the column headings.
  d.detalhe = [](const Registro &r, int) {
    const QColor cor = r.value(4).toBool() ? kVermelho : QColor(Qt::black);
    return Banda{{Linha{{r.value(0).toString(), 24}, {r.value(1).toString(), 45}, {r.value(2).toString(), 95},
                        {r.value(3).toString(), Celula::Resto, Qt::AlignLeft, 10, false, cor}}}};
  };
  d.rotuloTotal = QStringLiteral("Total de Ações :");
  return d;
}

void AbreConsulta(TQuery &q, const QString &condicaoMercado)
{
  // The sector is looked up, never required: a stock without one is listed
  // with the sector empty.
  escreve(q, {QStringLiteral("select a.COD_ACAO,"), QStringLiteral("       c.DES_SETOR,"),
              QStringLiteral("       a.DAT_REVISAO"), QStringLiteral("  from ACAO_LISTA_NEGRA a"),
              QStringLiteral("  join ACAO b on a.COD_ACAO = b.COD_ACAO"),
              QStringLiteral("  left join SETOR c on b.IDF_SETOR = c.IDF_SETOR"),
              QStringLiteral(" where a.IDF_USUARIO = :IdfUsuario"),
              QStringLiteral("   and ") + JuntaCondicoes({condicaoMercado}),
              QStringLiteral(" order by a.COD_ACAO")});
  par(q, "IdfUsuario").AsInteger(g_idf_usuario);
  q.Open();
}

QList<Listagem::Registro> Registros(TQuery &relatorio, const QString &condicaoMercado)
{
  // Expects a query already opened by AbreConsulta and given the same market condition, which is
  // used again to look up each stock's name.
  return LeRegistrosListagem(relatorio, [&condicaoMercado](TQuery &r) {
    const QString codigo = r.FieldByName(QStringLiteral("COD_ACAO")).AsString().trimmed();
    const TDateTime revisao = r.FieldByName(QStringLiteral("DAT_REVISAO")).AsDateTime();
    // The overdue flag is computed from the stored date itself, not from the month text beside it.
    return Listagem::Registro{codigo, ObtemNomeAcao(codigo, condicaoMercado),
                              r.FieldByName(QStringLiteral("DES_SETOR")).AsString().trimmed(), mesAno(revisao),
                              VerRevisaoVencida(revisao)};
  });
}

}  // namespace TfrmLisAcoesListaNegra
