/*
 * Builds a spreadsheet workbook from a snapshot of an indicators grid and opens it for the user.
 * ExportaGradeIndicadores drives the work in a fixed order: header, one sheet row for each grid
 * row with a code, column fitting, then the footer, whose long labels must not take part in the
 * fitting. Numbers are read back from the shown texts, while colours and bold come from the shared
 * grid rules applied to the row's values and g_parame. Grid columns are placed through
 * colunaPlanilha, and the header's fixed column numbers must agree with it.
 */
#include "quotes/screens/ExportaIndicadores.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"
#include "platform/Planilha.h"
#include "quotes/engine/Indicadores.h"
#include "quotes/screens/RegrasGrade.h"

#include <QLocale>

namespace {

using Alinhamento = Planilha::Alinhamento;

// The low byte holds the red part: 255 is full red, and 32768 is 0x008000, a half-strength green.
const QColor CorVermelha = Planilha::CorExcel(255);
const QColor CorVerde = Planilha::CorExcel(32768);
const QColor CorPreta = Planilha::CorExcel(0);
const QColor CorCreme = Planilha::CorExcel(0xF0FBFF);

// Patterns in Brazilian notation, with the comma as decimal mark, the dot for thousands and "aaaa"
// for the year.
const QString FormatoData = QStringLiteral("dd/mm/aaaa");
const QString FormatoPercentual = QStringLiteral("0,00%");
const QString FormatoDecimal = QStringLiteral("#.0,00");
const QString FormatoInteiro = QStringLiteral("#.0");

// Sheet rows and columns of the layout.
constexpr int LinhaTitulo = 1, LinhaData = 3, LinhaCabecalho = 5;
// These two must agree with colunaPlanilha: grid column 4 gives 6 and grid column 12 gives 14.
constexpr int ColunaTitulos = 6;  // first of the indicator titles (grid columns 4 to 12)
constexpr int ColunaTitulosFim = 14;

// Grid column -> sheet column: the first three side by side, then a blank
// spacer column.
int colunaPlanilha(int colunaGrade) { return colunaGrade < 3 ? colunaGrade + 1 : colunaGrade + 2; }

// Padrao gives an invalid QColor, meaning no colour of its own; escreveLinha tests for Padrao
// first and so never applies it.
QColor corDe(CorCotacoes cor)
{
  switch (cor) {
  case CorCotacoes::Vermelha: return CorVermelha;
  case CorCotacoes::Verde: return CorVerde;
  case CorCotacoes::Padrao: break;
  }
  return {};
}

void escreveNegrito(Planilha &p, int linha, int coluna, const QString &texto)
{
  p.escreveTexto(linha, coluna, texto);
  p.defineNegrito(linha, coluna, true);
}

void escreveCabecalho(Planilha &p, const ConteudoGradeIndicadores &g)
{
  escreveNegrito(p, LinhaTitulo, 1, g.des_titulo);

  // The date is red while the screen is not on the newest business day.
  const QColor corData = VerRelatorioDesatualizado() ? CorVermelha : CorVerde;
  escreveNegrito(p, LinhaData, 1, QStringLiteral("DATA:"));
  // Written as a date value, not as text, so the left alignment is set explicitly to keep it
  // beside its label.
  p.escreveData(LinhaData, 2, ToQDate(g.dat_cotacao));
  p.defineFormatoNumero(LinhaData, 2, FormatoData);
  p.defineNegrito(LinhaData, 2, true);
  p.defineAlinhamento(LinhaData, 2, Alinhamento::Esquerda);
  p.defineCorFonte(LinhaData, 2, corData);
  escreveNegrito(p, LinhaData, 3, g.des_dia_semana);
  p.defineCorFonte(LinhaData, 3, corData);
  escreveNegrito(p, LinhaData, 5, QStringLiteral("NRO.COT.:"));
  escreveNegrito(p, LinhaData, 6, g.des_nro_cotacoes);
  p.defineAlinhamento(LinhaData, 6, Alinhamento::Esquerda);
  p.escreveData(LinhaData, 7, ToQDate(g.dat_nro_cotacoes));
  p.defineFormatoNumero(LinhaData, 7, FormatoData);
  p.defineNegrito(LinhaData, 7, true);
  p.defineAlinhamento(LinhaData, 7, Alinhamento::Esquerda);

  escreveNegrito(p, LinhaCabecalho, 1, QStringLiteral("Item"));
  escreveNegrito(p, LinhaCabecalho, 2, g.idc_setores ? QStringLiteral("Setor") : QStringLiteral("Ação"));
  escreveNegrito(p, LinhaCabecalho, 3, QStringLiteral("Descrição"));
  escreveNegrito(p, LinhaCabecalho, 5, QStringLiteral("Var%"));
  // A titulos list with fewer than nine texts leaves empty headings instead of being read past its
  // end.
  for (int c = ColunaTitulos; c <= ColunaTitulosFim; ++c) {
    const int i = c - ColunaTitulos;
    escreveNegrito(p, LinhaCabecalho, c, i < g.titulos.size() ? g.titulos.at(i) : QString());
  }
  const QString finais[] = {QStringLiteral("Fechamento"), QStringLiteral("Abertura"),
                            QStringLiteral("Máximo"),     QStringLiteral("Mínimo"),
                            QStringLiteral("Títulos"),    QStringLiteral("Volume($)")};
  // Columns 15 to 20, where colunaPlanilha puts grid columns 13 to 18.
  int c = ColunaTitulosFim + 1;
  for (const QString &t : finais)
    escreveNegrito(p, LinhaCabecalho, c++, t);
}

// A text with "," or "." is a number in the pt-BR way: with a decimal comma
// a two-decimal value, otherwise a whole number (the shares count shown with
// thousands only). Anything else, small whole numbers included, stays text.
void escreveCelulaNumerica(Planilha &p, int linha, int colunaGrade, const QString &texto)
{
  const int coluna = colunaPlanilha(colunaGrade);
  const QString t = texto.trimmed();
  if (t.contains(u',') || t.contains(u'.')) {
    QString s = t;
    s.remove(u'.');
    if (s.contains(u',')) {
      // Currency keeps four decimals in raw: "1.234,56" loses its dot, parses to raw 12345600 and
      // is written with scale 4.
      if (const auto valor = Currency::parse(s)) {
        p.escreveDecimal(linha, coluna, valor->raw(), 4);
        p.defineFormatoNumero(linha, coluna, FormatoDecimal);
        return;
      }
    } else {
      bool ok = false;
      // Without a comma the dots can only be thousands marks: "1.234.567" becomes 1234567 with
      // scale 0.
      const qlonglong valor = s.toLongLong(&ok);
      if (ok) {
        p.escreveDecimal(linha, coluna, valor, 0);
        p.defineFormatoNumero(linha, coluna, colunaGrade == IndiceColuna(ColunaCotacoes::QtdTitulos)
                                                 ? FormatoInteiro
                                                 : FormatoDecimal);
        return;
      }
    }
  }
  // A text that fails to parse also ends here, so the cell still shows what the grid showed.
  p.escreveTexto(linha, coluna, t);
}

void escreveLinha(Planilha &p, int linha, const QStringList &textos, const ValoresLinhaCotacoes &valores,
                  const ConteudoGradeIndicadores &g, int n,
                  const std::function<SmallInt(const QString &)> &inclinacao)
{
  // A row shorter than the column asked for yields an empty text.
  auto texto = [&](ColunaCotacoes c) {
    const int i = IndiceColuna(c);
    return i < textos.size() ? textos.at(i) : QString();
  };
  const QString codigo = texto(ColunaCotacoes::Acao).trimmed();
  const QString cod_coluna = texto(ColunaCotacoes::CodColuna);
  // Only a stock's positive IL asks for the trend.
  const SmallInt tendencia =
      !g.idc_setores && valores.ind_lat > Currency() ? inclinacao(codigo) : SmallInt(0);

  // The loop stops at the volume; the columns after it, COD_COLUNA among them, get no sheet
  // column.
  for (int k = 0; k <= IndiceColuna(ColunaCotacoes::VlrVolume); ++k) {
    const auto coluna = static_cast<ColunaCotacoes>(k);
    const int c = colunaPlanilha(k);
    if (k < IndiceColuna(ColunaCotacoes::Variacao))
      p.escreveTexto(linha, c, texto(coluna).trimmed());
    else
      escreveCelulaNumerica(p, linha, k, texto(coluna));

    if (coluna == ColunaCotacoes::Acao) {
      p.defineAlinhamento(linha, c, Alinhamento::Centro);
      p.defineNegrito(linha, c, NegritoCodigoCotacoes(codigo, g.lis_negrito));
    }
    // Stocks use the export's own colour rule, which takes the trend found above; sectors have a
    // separate rule without a trend.
    const CorCotacoes cor = g.idc_setores ? CorCelulaSetores(coluna, valores, g_parame)
                                          : CorCelulaExportacao(coluna, valores, tendencia, g_parame);
    if (cor != CorCotacoes::Padrao)
      p.defineCorFonte(linha, c, corDe(cor));
    // This only switches bold on, so it cannot undo the bold that the code cell received from
    // lis_negrito.
    if (NegritoCelulaCotacoes(coluna, valores, g_parame, n))
      p.defineNegrito(linha, c, true);
    if (g.idc_destaques && !g.idc_setores && DestaqueColunaCotacoes(cod_coluna, coluna))
      p.defineCorInterior(linha, c, CorCreme);
  }
}

// "#,##0 (##0%)" for stocks, "##0 (##0%)" for sectors.
QString textoContagem(int quantidade, int percentual, bool milhar)
{
  const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
  // With thousands marks 1234 and 45 give "1.234 (45%)"; without them the same count gives "1234
  // (45%)".
  return (milhar ? ptBr.toString(quantidade) : QString::number(quantidade)) + QStringLiteral(" (")
         + QString::number(percentual) + QStringLiteral("%)");
}

// The average goes to row f and the counts two rows lower, with one blank row between them.
void escreveRodape(Planilha &p, int f, const ConteudoGradeIndicadores &g)
{
  escreveNegrito(p, f, 1, QStringLiteral("VARIAÇÃO MÉDIA :"));
  // The percentage as a fraction: the same digits, two places further.
  p.escreveDecimal(f, 3, g.vlr_var_media.raw(), 6);
  // An average of 1,50 has raw 15000; read with six decimals it is 0.015, which the percent format
  // shows as 1,50%.
  p.defineFormatoNumero(f, 3, FormatoPercentual);
  p.defineAlinhamento(f, 3, Alinhamento::Esquerda);
  p.defineNegrito(f, 3, true);
  const Currency zero;
  // The sign is tested on the unrounded value, so 0,004 is green although it shows as 0,00%.
  p.defineCorFonte(f, 3, g.vlr_var_media.isZero() ? CorPreta
                         : g.vlr_var_media > zero ? CorVerde
                                                  : CorVermelha);

  // One count of the footer with its label; an invalid cor leaves the font colour of the value
  // alone.
  struct Total {
    int colunaRotulo, colunaValor;
    QString rotulo;
    int quantidade, percentual;
    QColor cor;
  };
  const Total acoes[] = {
      {1, 3, QStringLiteral("AÇÕES EM ALTA :"), g.qtd_alta, g.per_alta, CorVerde},
      {5, 7, QStringLiteral("AÇÕES ESTÁVEIS :"), g.qtd_estavel, g.per_estavel, QColor()},
      {9, 12, QStringLiteral("AÇÕES EM BAIXA :"), g.qtd_baixa, g.per_baixa, CorVermelha},
  };
  const Total setores[] = {
      {1, 3, QStringLiteral("SETORES EM ALTA :"), g.qtd_alta, g.per_alta, CorVerde},
      {4, 6, QStringLiteral("SETORES ESTÁVEIS :"), g.qtd_estavel, g.per_estavel, QColor()},
      {8, 11, QStringLiteral("SETORES EM BAIXA :"), g.qtd_baixa, g.per_baixa, CorVermelha},
  };
  // Both arrays must keep the same length: the conditional yields an array that the loop can walk
  // only while the two types match.
  for (const Total &t : g.idc_setores ? setores : acoes) {
    escreveNegrito(p, f + 2, t.colunaRotulo, t.rotulo);
    escreveNegrito(p, f + 2, t.colunaValor, textoContagem(t.quantidade, t.percentual, !g.idc_setores));
    p.defineAlinhamento(f + 2, t.colunaValor, Alinhamento::Esquerda);
    if (t.cor.isValid())
      p.defineCorFonte(f + 2, t.colunaValor, t.cor);
  }
}

// The progress box of the export, closed on every way out; its bar counts
// the rows written.
struct CaixaProgresso {
  // The box is built by its member initialiser before this body runs, so the bar exists when its
  // maximum is set.
  explicit CaixaProgresso(int maximo) { caixa.Progresso().inicia(maximo); }
  void posicao(int r)
  {
    caixa.Progresso().avanca(r);
    ProcessaPintura();
  }
  TGuardaMensagem caixa{TGuardaMensagem::Caixa::MensGauge, QStringLiteral("Aguarde. Exportando para o Excel...")};
};

}  // namespace

bool ExportaGradeIndicadores(const ConteudoGradeIndicadores &grade)
{
  if (!VerExcelInstalado())
    return false;

  // Declared outside the block so that erro survives it: the progress box is destroyed at the
  // closing brace, before the error dialog opens.
  QString caminho, erro;
  {
    CaixaProgresso progresso(grade.qtd_acoes);
    Planilha planilha(QStringLiteral("Indicadores"));
    escreveCabecalho(planilha, grade);

    // The window for the bold rules; a text that is not a number gives 0.
    const int n = grade.des_nro_cotacoes.trimmed().toInt();
    const std::function<SmallInt(const QString &)> inclinacao =
        grade.inclinacao ? grade.inclinacao : std::function<SmallInt(const QString &)>(ObtemInclinacaoCotMax);
    int ultimoItem = 0;
    // r counts blank rows too, so a skipped row leaves an empty sheet row and the others keep
    // their grid position.
    for (int r = 1; r <= grade.linhas.size(); ++r) {
      const QStringList &textos = grade.linhas.at(r - 1);
      if (textos.size() <= IndiceColuna(ColunaCotacoes::Acao)
          || textos.at(IndiceColuna(ColunaCotacoes::Acao)).trimmed().isEmpty())
        continue;
      bool ok = false;
      const int item = textos.at(IndiceColuna(ColunaCotacoes::Item)).trimmed().toInt(&ok);
      // The shown item number, or the row's position when that text is not a number; only the
      // footer's place depends on it.
      ultimoItem = ok ? item : r;
      const ValoresLinhaCotacoes valores =
          r - 1 < grade.valores.size() ? grade.valores.at(r - 1) : LeValoresLinhaCotacoes(textos);
      escreveLinha(planilha, LinhaCabecalho + r, textos, valores, grade, n, inclinacao);
      progresso.posicao(r);
    }

    // Fitted before the footer is written, or its labels would widen the columns. The title in
    // column 1 does take part, which the fixed width set below overrides.
    planilha.ajustaColunas();
    // Grid row r sits on sheet row 5 + r, so with 30 items the last is on row 35, the average on
    // 37 and the counts on 39.
    escreveRodape(planilha, ultimoItem + 7, grade);
    planilha.defineLarguraColuna(1, 5.4);
    if (planilha.larguraColuna(2) < 10.45)
      planilha.defineLarguraColuna(2, 10.45);

    // Returning from here also destroys the progress box; on failure erro holds the text for the
    // dialog below.
    if (planilha.gravaEAbre(caminho, erro))
      return true;
  }
  Dialogs::Erro(erro);
  return false;
}
