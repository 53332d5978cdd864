/*
 * Turns the records of an in-memory quotes table into the table model behind the stocks and
 * sectors grids, and supplies the header tips and sort index names. MontaGradeCotacoes copies the
 * records in their current order, together with the rule values, the new-stock mark and the trend,
 * and data() formats and colours them when the view asks. The selected row, tab, sort column and
 * titles are not copied: they are read through the pointers in m_estado, which must stay valid as
 * long as the model. Sorting therefore needs a refill after OrdenaColunaCotacoes, while a change
 * of that state needs only AtualizaMarcas.
 */
#include "quotes/screens/GradeCotacoes.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/base/TabelaMemoria.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/engine/Indicadores.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLocale>

using ComandosSql::acrescenta;


namespace {

// A TColor holds red in its low byte and blue in its third, so 0xFF0000 is blue and not red;
// CorCotacoes unpacks it.
constexpr TColor g_cor_azul = 0xFF0000;
constexpr TColor g_cor_laranja = 0x008CFF;
constexpr TColor g_cor_creme = 0xF0FBFF;
constexpr TColor g_cor_branca = 0xFFFFFF;
// The system colours the rows and the sorted column take (the desktop's
// standard scheme).
constexpr TColor g_cor_borda_inativa = 0xFCF7F4;  // COLOR_INACTIVEBORDER
constexpr TColor g_cor_3d_clara = 0xE3E3E3;       // COLOR_3DLIGHT
constexpr TColor g_cor_coluna_fixa = 0xF0F0F0;    // the fixed item column

// Captions may hold accents and are read as UTF-8; field and index names are plain ASCII and are
// read as Latin-1.
struct DefinicaoColuna {
  const char *cabecalho;  // drawn by the grid; empty: the computation writes it
  const char *campo;      // field of clidsCotacoes; empty for the item number
  const char *indice;     // ascending order; empty: the column does not sort
};

// The position in this table is the column number used everywhere else, so the order must follow
// ColunaCotacoes. Columns 4 to 12 have no caption here because headerData takes theirs from
// m_estado.
const DefinicaoColuna kColunas[QtdColunasCotacoes] = {
    {"Item", "", ""},
    {"Ação", "COD_ACAO", "indCodAcao"},
    {"Descrição", "DES_ACAO", "indDesAcao"},
    {"Var%", "VARIACAO", "indVariacao"},
    {"", "VAR_NRO_DIAS", "indVarNroDias"},
    {"", "IND_LAT", "indIndLat"},
    {"", "IFR", "indIFR"},
    {"", "PV", "indPV"},
    {"", "NN", "indNN"},
    {"", "NP", "indNP"},
    {"", "SV", "indSV"},
    {"", "DFM", "indDFM"},
    {"", "EC", "indEC"},
    {"Fechamento", "VLR_FECHAMENTO", "indVlrFechamento"},
    {"Abertura", "VLR_ABERTURA", "indVlrAbertura"},
    {"Máximo", "VLR_MAXIMO", "indVlrMaximo"},
    {"Mínimo", "VLR_MINIMO", "indVlrMinimo"},
    {"Títulos", "QTD_TITULOS", "indQtdTitulos"},
    {"Volume($)", "VLR_VOLUME", "indVlrVolume"},
    {"", "VARIACAO_ANT", ""},
    {"", "COD_COLUNA", ""},
};

const QLocale &localeBrasil()
{
  static const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
  return ptBr;
}

// The sign is put on by hand, so the locale only groups the digits: -1234567 gives "-1.234.567"
// with milhar and "-1234567" without.
QString inteiro(qlonglong n, bool milhar)
{
  const qlonglong absoluto = n < 0 ? -n : n;
  const QString digitos = milhar ? localeBrasil().toString(absoluto) : QString::number(absoluto);
  return (n < 0 ? QStringLiteral("-") : QString()) + digitos;
}

// Raw has four decimals, so the rounded raw divided by 100 is a count of cents. -1234,567 has raw
// -12345670, rounds to -12345700, gives -123457 cents and is written "-1.234,57" with milhar. A
// value that rounds to zero, such as -0,004, loses its minus sign.
QString duasCasas(Currency valor, bool milhar)
{
  const int64_t centavos = valor.rounded(2).raw() / 100;
  const int64_t absoluto = centavos < 0 ? -centavos : centavos;
  return (centavos < 0 ? QStringLiteral("-") : QString()) + inteiro(absoluto / 100, milhar)
         + QLatin1Char(',') + QStringLiteral("%1").arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

// The indicator label of a column's criteria (the highlights tab's window).
QString indicadorColuna(int coluna)
{
  // The entries follow columns 4 to 11 in order. Column 12 has no label here, so its tip keeps the
  // letter N in place of a window.
  static const char *const codigos[] = {"VAR%(N)", "IL(N)", "IFR%(N)", "PV%(N)",
                                        "NN(N)",   "NP(N)", "SV(N)",   "DFM(N)"};
  return coluna >= 4 && coluna <= 11 ? QString::fromLatin1(codigos[coluna - 4]) : QString();
}

// Column 0 is left out because data() aligns it separately; column 20 holds text.
bool numerica(int coluna) { return coluna >= 3 && coluna <= 19; }

// The codes of the market whose first quote is on or after g_dat_acao_nova:
// what ObtemMarcaAcaoNova answers " *" for, read for every stock at once. A
// stock is new when it has a quote and none before the threshold; both
// tests run on the quotes' key (code, date), so the cost grows with the
// stocks, not with their quotes.
QSet<QString> leAcoesNovas(const QString &condicaoMercado)
{
  // The test for an earlier quote is strict: a stock first quoted on the threshold date itself is
  // new, one with a quote on the day before is not. The threshold is the global g_dat_acao_nova,
  // which MontaGradeCotacoes sets before calling.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  acrescenta(q, {"select b.COD_ACAO",
                 "  from ACAO b",
                 " where exists (select a.COD_ACAO",
                 "                 from COTACAO a",
                 "                where a.COD_ACAO = b.COD_ACAO)",
                 "   and not exists (select a.COD_ACAO",
                 "                     from COTACAO a",
                 "                    where a.COD_ACAO = b.COD_ACAO",
                 "                      and a.DAT_ACAO < :DatAcaoNova)"});
  // Appended last, so that the market condition extends the where clause; it can refer to ACAO by
  // its alias b.
  AcrescentaCondicao(q, condicaoMercado);
  q.ParamByName(QStringLiteral("DatAcaoNova")).AsDate(g_dat_acao_nova);
  q.Open();
  // Codes are trimmed because they are compared with the trimmed code of each Linha.
  QSet<QString> novas;
  for (; !q.Eof(); q.Next())
    novas.insert(q.Fields(0).AsString().trimmed());
  q.Close();
  return novas;
}

}  // namespace

// For example 0x008CFF gives red 255, green 140 and blue 0. The function shares its name with the
// enum of the colour rules; CorCotacoes::Vermelha still finds the enum, since lookup before "::"
// ignores functions.
QColor CorCotacoes(TColor cor)
{
  return QColor(static_cast<int>(cor & 0xFF), static_cast<int>((cor >> 8) & 0xFF),
                static_cast<int>((cor >> 16) & 0xFF));
}

// Empty for a column that cannot sort: the item number, the last two columns and numbers out of
// range.
QString IndiceOrdemColuna(int coluna)
{
  if (coluna < 1 || coluna >= QtdColunasCotacoes)
    return QString();
  return QString::fromLatin1(kColunas[coluna].indice);
}

// Selects the index only; the grid shows the new order after the next MontaGradeCotacoes. False
// means that the table was left untouched.
bool OrdenaColunaCotacoes(TTabelaMemoria &tabela, int coluna)
{
  const QString ascendente = IndiceOrdemColuna(coluna);
  if (ascendente.isEmpty())
    return false;
  // Only the ascending name is compared, so repeated calls alternate: "indPV", then "indPVDesc",
  // then "indPV" again. A change to another column starts ascending. Each sortable column needs
  // both indexes in the table.
  tabela.setIndexName(tabela.IndexName().compare(ascendente, Qt::CaseInsensitive) == 0
                          ? ascendente + QStringLiteral("Desc")
                          : ascendente);
  return true;
}

// Gives the text of one value without the new-stock mark, which texto adds. An invalid variant
// converts to a default value, so a number column would show zero; texto avoids that for columns
// whose field the table lacks.
QString FormataCelulaCotacoes(ColunaCotacoes coluna, const QVariant &valor)
{
  switch (coluna) {
  case ColunaCotacoes::Acao:
  case ColunaCotacoes::Descricao:
  case ColunaCotacoes::CodColuna:
    return valor.toString().trimmed();
  // This column goes through its own rounding rule before the two-decimal format.
  case ColunaCotacoes::IndLat:
    return duasCasas(ArredondaIndLat(valor.value<Currency>()), false);
  case ColunaCotacoes::Variacao:
  case ColunaCotacoes::Ifr:
  case ColunaCotacoes::VariacaoAnt:
    return duasCasas(valor.value<Currency>(), false);
  // These amounts carry thousands marks, as in "1.234,56"; the cases above show 1234,56.
  case ColunaCotacoes::VarNroDias:
  case ColunaCotacoes::Pv:
  case ColunaCotacoes::Dfm:
  case ColunaCotacoes::VlrFechamento:
  case ColunaCotacoes::VlrAbertura:
  case ColunaCotacoes::VlrMaximo:
  case ColunaCotacoes::VlrMinimo:
  case ColunaCotacoes::VlrVolume:
    return duasCasas(valor.value<Currency>(), true);
  case ColunaCotacoes::Nn:
  case ColunaCotacoes::Np:
  case ColunaCotacoes::Sv:
  case ColunaCotacoes::Ec:
    return inteiro(valor.toLongLong(), false);
  case ColunaCotacoes::QtdTitulos:
    return inteiro(valor.toLongLong(), true);
  case ColunaCotacoes::Item:
    break;
  }
  return valor.toString();
}

// Returns the tip of columns 3 to 12 and, if tempo is given, its display time. Column 6 with n
// "21" gives "Índice de Força Relativa nas últimas 21 cotações"; column 3 has no window and
// ignores n. For another column the text is empty and tempo keeps its value.
QString DicaCabecalhoCotacoes(int coluna, const QString &n, int *tempo)
{
  struct Dica {
    const char *antes;
    int tempo;
  };
  static const Dica dicas[] = {
      {"Última Variação", 2500},
      {"Variação nas Últimas ", 5000},
      {"Índice de Lateralidade nas últimas ", 7500},
      {"Índice de Força Relativa nas últimas ", 5000},
      {"Potencial de Valorização nas últimas ", 5000},
      {"Número de Variações Negativas Antes da Última Positiva nas últimas ", 7500},
      {"Número de Variações Positivas Consecutivas nas últimas ", 7500},
      {"Saldo do Número de Variações Positivas e Negativas nas últimas ", 7500},
      {"Diferença entre o Último Fechamento e a Média dos Fechamentos nas últimas ", 7500},
      {"Estabilidade das Cotações nas últimas ", 5000},
  };
  if (coluna < 3 || coluna > 12)
    return QString();
  const Dica &d = dicas[coluna - 3];
  if (tempo)
    *tempo = d.tempo;
  if (coluna == 3)
    return QString::fromUtf8(d.antes);
  return QString::fromUtf8(d.antes) + n + QStringLiteral(" cotações");
}

// Only the IND_LAT column has a different meaning for sectors; the remaining columns share the
// stocks' tips.
QString DicaCabecalhoSetores(int coluna, const QString &n, int *tempo)
{
  if (coluna == IndiceColuna(ColunaCotacoes::IndLat)) {
    if (tempo)
      *tempo = 7500;
    return QStringLiteral("Variação Média entre Máximos Atuais e Fechamentos Anteriores nas últimas ") + n
           + QStringLiteral(" cotações");
  }
  return DicaCabecalhoCotacoes(coluna, n, tempo);
}

// The first line joins the sector, the month of the recommended portfolios if the description has
// a "(", and NOVA if it carries the asterisk. One further line follows for each active portfolio
// of the user and market that holds the stock in that month.
QString DicaDescricaoCotacoes(const QString &cod_acao, const QString &des_acao, const QString &sql_mercado, int *tempo)
{
  QString dica = ObtemSetorAcao(cod_acao, sql_mercado).trimmed();
  if (des_acao.contains(QLatin1Char('(')))
    dica += QStringLiteral(" - ") + QStringLiteral("%1").arg(g_mes_ano_cart_recom[0], 2, 10, QLatin1Char('0'))
            + QLatin1Char('/') + QString::number(g_mes_ano_cart_recom[1]);
  // The separator is left out when nothing precedes the word.
  if (VerMarcaAsterisco(des_acao))
    dica += dica.isEmpty() ? QStringLiteral("NOVA") : QStringLiteral(" - NOVA");

  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC1")};
  // Portfolios are joined on number, user and market together, so that equal numbers of different
  // users or markets do not mix.
  acrescenta(q, {"select a.DES_CART_RECOM,",
                 "       a.NOM_CART_RECOM,",
                 "       b.PER_PESO",
                 "  from CARTEIRA_RECOMENDADA a, ACAO_CART_RECOM b",
                 "  where a.IDF_CART_RECOM = b.IDF_CART_RECOM and",
                 "        a.IDF_USUARIO = b.IDF_USUARIO and",
                 "        a.COD_MERCADO = b.COD_MERCADO and",
                 "        extract (YEAR from b.DAT_CART_RECOM) = :AnoCart and",
                 "        extract (MONTH from b.DAT_CART_RECOM) = :MesCart and",
                 "        a.IDC_ATIVA = 'S' and",
                 "        b.COD_ACAO = :CodAcao and",
                 "        a.IDF_USUARIO = :IdfUsuario and",
                 "        a.COD_MERCADO = :CodMercado",
                 "  order by a.DES_CART_RECOM,",
                 "           a.NOM_CART_RECOM"});
  // Element 1 of g_mes_ano_cart_recom is the year and element 0 the month, the same pair that the
  // first line shows.
  q.ParamByName(QStringLiteral("AnoCart")).AsInteger(g_mes_ano_cart_recom[1]);
  q.ParamByName(QStringLiteral("MesCart")).AsInteger(g_mes_ano_cart_recom[0]);
  q.ParamByName(QStringLiteral("CodAcao")).AsString(cod_acao);
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.ParamByName(QStringLiteral("CodMercado")).AsInteger(g_parame.cod_mercado);
  q.Open();
  int carteiras = 0;
  for (; !q.Eof(); q.Next()) {
    // Tooltips break lines at a line feed.
    dica += QLatin1Char('\n') + q.Fields(0).AsString().trimmed() + QStringLiteral(" - ")
            + q.Fields(1).AsString().trimmed() + QStringLiteral(" - ") + q.Fields(2).AsString().trimmed()
            + QLatin1Char('%');
    ++carteiras;
  }
  q.Close();
  // The display time grows with the lines to read: one portfolio gives 4500, three give 8500, none
  // gives 2501.
  if (tempo)
    *tempo = carteiras == 0 ? 2501 : 2500 + 2000 * carteiras;
  return dica;
}

// ----------------------------------------------------------------- model

TGradeCotacoes::TGradeCotacoes(SaborGrade sabor, const EstadoGrade &estado, QObject *pai)
    : QAbstractTableModel(pai), m_sabor(sabor), m_estado(estado)
{
}

// Rows from m_linhas.size() up to this count are blank fillers without a Linha, so code that
// receives a row number must check it before reading m_linhas. A valid parent has no children, as
// the table is flat.
int TGradeCotacoes::rowCount(const QModelIndex &pai) const
{
  if (pai.isValid())
    return 0;
  // The grid never shows fewer rows than its minimum (the title row counts).
  return std::max(static_cast<int>(m_linhas.size()), g_nro_min_linhas - 1);
}

int TGradeCotacoes::columnCount(const QModelIndex &pai) const
{
  return pai.isValid() ? 0 : QtdColunasCotacoes;
}

// Cells can be selected but not edited. Blank filler rows are selectable too, so a selected row
// may have an empty Codigo.
Qt::ItemFlags TGradeCotacoes::flags(const QModelIndex &indice) const
{
  if (!indice.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// The item number is the row's present position, not stored data, so it renumbers itself after a
// sort or a removal.
QString TGradeCotacoes::texto(const Linha &l, int linha, int coluna) const
{
  if (coluna == 0)
    return PreencheEsquerda(QString::number(linha + 1), 4);
  if (coluna < 0 || coluna >= QtdColunasCotacoes)
    return QString();
  // A field missing from the table gives an empty cell instead of a formatted zero.
  const QString t = m_temCampo[static_cast<size_t>(coluna)]
                        ? FormataCelulaCotacoes(static_cast<ColunaCotacoes>(coluna), l.valores.at(coluna))
                        : QString();
  // The mark is part of the text, so Texto, TextosLinha and LocalizaPalavra see it as well.
  if (coluna == IndiceColuna(ColunaCotacoes::Descricao) && l.nova)
    return t + QStringLiteral(" *");
  return t;
}

QString TGradeCotacoes::Texto(int linha, int coluna) const
{
  return linha >= 0 && linha < m_linhas.size() ? texto(m_linhas.at(linha), linha, coluna) : QString();
}

// The list has one text for each column even for a blank or invalid row, whose texts are all
// empty; callers can index it by column.
QStringList TGradeCotacoes::TextosLinha(int linha) const
{
  QStringList textos;
  textos.reserve(QtdColunasCotacoes);
  for (int c = 0; c < QtdColunasCotacoes; ++c)
    textos << Texto(linha, c);
  return textos;
}

// A blank or invalid row yields default values instead of failing.
ValoresLinhaCotacoes TGradeCotacoes::ValoresLinha(int linha) const
{
  return linha >= 0 && linha < m_linhas.size() ? m_linhas.at(linha).regras : ValoresLinhaCotacoes();
}

QString TGradeCotacoes::Codigo(int linha) const
{
  return linha >= 0 && linha < m_linhas.size() ? m_linhas.at(linha).codigo : QString();
}

// Returns the first row, in shown order, whose text starts with palavra, or -1. The cell text
// passes through ConverteAscii but palavra does not, and the comparison is case-sensitive, so the
// caller must supply it already in that form.
int TGradeCotacoes::LocalizaPalavra(const QString &palavra, int coluna) const
{
  if (palavra.isEmpty() || coluna < 0 || coluna >= QtdColunasCotacoes)
    return -1;
  for (int r = 0; r < m_linhas.size(); ++r)
    if (ConverteAscii(texto(m_linhas.at(r), r, coluna).trimmed()).startsWith(palavra))
      return r;
  return -1;
}

// Refills the model from the table in its current index order and returns the row whose code
// equals *cod_acao_busca, or -1. With novoCalculo the set of new stocks is read again; without it,
// as suits a mere change of order, the set already read is reused and no query runs for it.
int TGradeCotacoes::MontaGradeCotacoes(const TTabelaMemoria &tabela, bool novoCalculo)
{
  // Counts nro_acoes_novas business days back from the newest quote date. It must come before
  // leAcoesNovas, which binds this global as its threshold.
  g_dat_acao_nova = SomaDiasUteis(static_cast<SmallInt>(-g_parame.nro_acoes_novas), QStringLiteral("N"),
                                  g_dat_cot_maxima, g_dat_cot_maxima, g_dat_cot_minima);
  const int total = tabela.RecordCount();
  if (novoCalculo)
    m_acoesNovasLidas = false;
  // Read before the reset begins, so that a failure leaves the rows shown
  // (the next refill reads again); an empty list needs no marks.
  if (m_sabor == SaborGrade::Acoes && total > 0 && !m_acoesNovasLidas) {
    m_acoesNovas = leAcoesNovas(*m_estado.sql_mercado);
    m_acoesNovasLidas = true;
  }
  // From here to endResetModel the view must not read the model, and indexes taken earlier become
  // invalid.
  beginResetModel();
  m_linhas.clear();
  int posicoes[QtdColunasCotacoes];
  m_temCampo.fill(false);
  // Field positions are looked up once, not for each record. posicoes[0] stays unset because the
  // item number has no field, so the loops over columns start at 1.
  for (int c = 1; c < QtdColunasCotacoes; ++c) {
    posicoes[c] = tabela.IndiceCampo(QLatin1String(kColunas[c].campo));
    m_temCampo[static_cast<size_t>(c)] = posicoes[c] >= 0;
  }
  const int colunaCodigo = IndiceColuna(ColunaCotacoes::Acao);
  int encontrada = -1;
  m_linhas.reserve(total);
  for (int r = 0; r < total; ++r) {
    Linha l;
    l.valores.reserve(QtdColunasCotacoes);
    // A placeholder for the item number, so that the position in valores equals the column number.
    l.valores << QVariant();
    for (int c = 1; c < QtdColunasCotacoes; ++c)
      l.valores << (posicoes[c] < 0 ? QVariant() : tabela.Valor(r, posicoes[c]));
    // Formatting trims the code, which the set lookup and the search comparison below depend on.
    l.codigo = m_temCampo[colunaCodigo]
                   ? FormataCelulaCotacoes(ColunaCotacoes::Acao, l.valores.at(colunaCodigo))
                   : QString();
    // For sectors the set is never filled, so no sector is marked.
    l.nova = m_acoesNovas.contains(l.codigo);
    // The rule values are worked out once here and reused at each repaint by corFonte and negrito,
    // and by the export through ValoresLinha.
    l.regras = ValoresMostradosCotacoes(l.valores);
    // A sector has no trend of its own.
    l.inclinacao = m_sabor == SaborGrade::Acoes ? ObtemInclinacaoCotMax(l.codigo) : SmallInt(0);
    const QString &busca = *m_estado.cod_acao_busca;
    // Keeps the first match when a code occurs more than once; an empty search text finds nothing.
    if (encontrada < 0 && !busca.isEmpty() && l.codigo == busca)
      encontrada = r;
    m_linhas.push_back(std::move(l));
  }
  endResetModel();
  return encontrada;
}

// The view still shows the minimum number of blank rows. The set of new stocks is kept for the
// next refill.
void TGradeCotacoes::LimpaGrade()
{
  beginResetModel();
  m_linhas.clear();
  endResetModel();
}

// Takes out one shown row without touching the table, so a refill from the same table would bring
// it back. If g_nro_min_linhas were 21, removing one of 21 rows would shrink the model to 20,
// while removing one of 20 would leave the count at 20 with a blank last row.
void TGradeCotacoes::RemoveLinha(int linha)
{
  if (linha < 0 || linha >= m_linhas.size())
    return;
  const bool encolhe = m_linhas.size() > g_nro_min_linhas - 1;
  if (encolhe) {
    // The view must be told before the list changes, and only when rowCount really drops;
    // otherwise its count and the model's would disagree.
    beginRemoveRows(QModelIndex(), linha, linha);
    m_linhas.removeAt(linha);
    endRemoveRows();
  } else {
    // The row count stays at its minimum: the rows below move up and the
    // last one becomes blank.
    m_linhas.removeAt(linha);
    // No row leaves the model here, so everything from the removed position to the bottom is
    // reported as changed.
    emit dataChanged(index(linha, 0), index(rowCount() - 1, QtdColunasCotacoes - 1));
  }
  // The item numbers below are the rows' new positions.
  if (linha < m_linhas.size())
    emit dataChanged(index(linha, 0), index(static_cast<int>(m_linhas.size()) - 1, 0));
}

// The model gets no notice when the values behind m_estado change, so this must be called after a
// new selected row or sort column to have the cells repainted.
void TGradeCotacoes::AtualizaMarcas()
{
  emit dataChanged(index(0, 0), index(rowCount() - 1, QtdColunasCotacoes - 1));
}

// Tells whether the cell belongs to a stock listed in g_forcri, which matters only for stocks on
// the AbaMinhaCarteira tab. The description is marked along with the column that the entry names.
bool TGradeCotacoes::foraCriterio(const Linha &l, int coluna) const
{
  if (m_sabor != SaborGrade::Acoes || *m_estado.nro_aba != AbaMinhaCarteira)
    return false;
  // g_qtd_forcri is the number of entries in use; the size test also keeps the index inside the
  // container.
  for (size_t i = 0; i < g_forcri.size() && i < g_qtd_forcri; ++i)
    if (g_forcri[i].cod_acao == l.codigo && (coluna == 2 || coluna == g_forcri[i].nro_coluna))
      return true;
  return false;
}

// An invalid QVariant leaves the view's default text colour, as for the Padrao result and the
// columns outside 1 to 12.
QVariant TGradeCotacoes::corFonte(const Linha &l, int coluna) const
{
  if (coluna < 1 || coluna > 12)
    return QVariant();
  const auto c = static_cast<ColunaCotacoes>(coluna);
  // Declared with auto because the function CorCotacoes hides the enum of that name when it stands
  // alone.
  const auto cor = m_sabor == SaborGrade::Setores ? CorCelulaSetores(c, l.regras, g_parame)
                                                         : CorCelulaCotacoes(c, l.regras, l.inclinacao, g_parame);
  switch (cor) {
  case CorCotacoes::Vermelha:
    return QColor(Qt::red);
  case CorCotacoes::Verde:
    return CorCotacoes(0x008000);
  case CorCotacoes::Padrao:
    break;
  }
  return QVariant();
}

// The code is bold by the screen's list, columns 3 to 12 by the shared rule with the current
// window; other columns stay normal.
bool TGradeCotacoes::negrito(const Linha &l, int coluna) const
{
  if (coluna == 1)
    return NegritoCodigoCotacoes(l.codigo, *m_estado.lis_negrito);
  if (coluna >= 3 && coluna <= 12)
    return NegritoCelulaCotacoes(static_cast<ColunaCotacoes>(coluna), l.regras, g_parame,
                                 *m_estado.nro_cotacoes);
  return false;
}

// Later assignments win: row stripe, sorted column, highlighted column, selected row, and last the
// orange of foraCriterio, which therefore shows even on the selected row. Column 0 follows its own
// rule and turns white only on a selected row that holds data.
QVariant TGradeCotacoes::fundo(int linha, int coluna, const Linha *l) const
{
  // nro_linha_sel counts the title row as 0, so model row 0 is grid row 1 and the stripe falls on
  // model rows 1, 3, 5 and so on.
  const int linhaGrade = linha + 1;
  if (coluna == 0)
    return CorCotacoes(linhaGrade == *m_estado.nro_linha_sel && l ? g_cor_branca : g_cor_coluna_fixa);
  TColor cor = g_cor_branca;
  if (linhaGrade % 2 == 0)
    cor = g_cor_borda_inativa;
  if (coluna == *m_estado.nro_coluna_ordem)
    cor = g_cor_3d_clara;
  // The row's own COD_COLUNA text decides which of its columns are highlighted, so the marked
  // cells may differ from row to row.
  if (l && m_sabor == SaborGrade::Acoes && *m_estado.nro_aba == AbaDestaques
      && DestaqueColunaCotacoes(texto(*l, linha, IndiceColuna(ColunaCotacoes::CodColuna)),
                                static_cast<ColunaCotacoes>(coluna)))
    cor = g_cor_creme;
  if (linhaGrade == *m_estado.nro_linha_sel)
    cor = g_cor_linha_marcada;
  if (l && foraCriterio(*l, coluna))
    cor = g_cor_laranja;
  return CorCotacoes(cor);
}

// Serves filler rows as well: l is null for them, which gives empty text and default font and
// colour, but the background is still computed so that stripes and selection run to the bottom.
QVariant TGradeCotacoes::data(const QModelIndex &indice, int papel) const
{
  if (!indice.isValid())
    return QVariant();
  const int linha = indice.row();
  const int coluna = indice.column();
  const Linha *l = linha < m_linhas.size() ? &m_linhas.at(linha) : nullptr;
  switch (papel) {
  case Qt::DisplayRole:
    // Trimming removes the padding of the item number, while the " *" of a new stock stays.
    return l ? texto(*l, linha, coluna).trimmed() : QString();
  case Qt::TextAlignmentRole:
    if (numerica(coluna) || coluna == 0)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  case Qt::ForegroundRole:
    if (!l)
      return QVariant();
    if (coluna == 0)
      return linha + 1 == *m_estado.nro_linha_sel ? QVariant(CorCotacoes(g_cor_azul)) : QVariant();
    return corFonte(*l, coluna);
  case Qt::BackgroundRole:
    return QBrush(fundo(linha, coluna, l).value<QColor>());
  case Qt::FontRole: {
    if (!l)
      return QVariant();
    const bool b = coluna == 0 ? linha + 1 == *m_estado.nro_linha_sel : negrito(*l, coluna);
    if (!b)
      return QVariant();
    // Only the weight is set; Qt's standard delegate takes family and size from the view's font.
    QFont f;
    f.setBold(true);
    return f;
  }
  default:
    return QVariant();
  }
}

// Vertical headers and sections out of range go to the base class.
QVariant TGradeCotacoes::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
  if (orientacao != Qt::Horizontal || secao < 0 || secao >= QtdColunasCotacoes)
    return QAbstractTableModel::headerData(secao, orientacao, papel);
  switch (papel) {
  case Qt::DisplayRole:
    // Element 0 of titulos belongs to column 4, so the nine titles end at column 12.
    if (secao >= 4 && secao <= 12)
      return (*m_estado.titulos)[static_cast<size_t>(secao - 4)].trimmed();
    if (m_sabor == SaborGrade::Setores && secao == IndiceColuna(ColunaCotacoes::Acao))
      return QStringLiteral("Setor");
    return QString::fromUtf8(kColunas[secao].cabecalho);
  case Qt::TextAlignmentRole:
    return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignTop);
  case Qt::ToolTipRole: {
    if (secao < 3 || secao > 12)
      return QVariant();
    QString n = QString::number(*m_estado.nro_cotacoes);
    if (m_sabor == SaborGrade::Setores)
      return DicaCabecalhoSetores(secao, n);
    // On this tab each indicator may have its own window, so the screen's number of quotes does
    // not apply. The window is looked up by the column's label; if no criterion is found the tip
    // keeps the letter, as in "Variação nas Últimas N cotações".
    if (*m_estado.nro_aba == AbaDestaques) {
      n = QStringLiteral("N");
      const QString indicador = indicadorColuna(secao);
      SmallInt janela = 0;
      if (!indicador.isEmpty() && ObtemNroDiasCriterio(indicador, janela))
        n = QString::number(janela);
    }
    return DicaCabecalhoCotacoes(secao, n);
  }
  default:
    return QVariant();
  }
}
