/*
 * Presents the entry and exit points as a preview, a PDF and a spreadsheet. Preview and PDF share
 * DefinicaoRelPontoEntrada, which turns each row into seven texts and a colour for a callback to
 * lay out, while the spreadsheet writes the prices as numbers. Both paths colour rows through
 * CorPontoEntrada with the limit g_parame.vlr_negrito_var, which the closing notes quote. Market,
 * period and limit are read from globals while the output is built, so these must still be the
 * ones the rows were computed with.
 */
#include "reports/RelPontoEntrada.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"
#include "platform/Planilha.h"
#include "reports/common/CabecalhoRelatorio.h"
#include "reports/common/CoresRelatorio.h"
#include "reports/common/PlanilhaRelatorio.h"

#include <QHash>

namespace {

using Listagem::Banda;
using Listagem::Celula;
using Listagem::Coluna;
using Listagem::Linha;

using CabecalhoRelatorio::rotulo;
using CabecalhoRelatorio::valor;
using CabecalhoRelatorio::CelulasMercado;
using CabecalhoRelatorio::CelulasPerfil;
using CabecalhoRelatorio::CelulasPeriodo;

// Besides being printed, this text is a marker: the detail band compares cells with it to find
// missing values and centre them.
const QString SemSuporte = QStringLiteral("    -");
const QString SemSuportePlanilha = QStringLiteral("          -");

// "##0.00" with the decimal comma.
QString duasCasas(Currency v) { return v.toPlainString(2).replace(u'.', u','); }

QString suporte(Currency nivel, int dias)
{
  if (nivel <= Currency())
    return SemSuporte;
  return duasCasas(nivel) + QStringLiteral(" (") + QString::number(dias) + QLatin1Char(')');
}

// Any linha other than 1 yields the second note.
QString legenda(int linha, const QString &limite)
{
  const QString n = QString::number(g_nro_cotacoes_variacao);
  if (linha == 1)
    return QStringLiteral("1 - As ações em LARANJA são aquelas que tiveram uma DESVALORIZAÇÃO maior ou igual a ") + limite
           + QStringLiteral("% nas últimas ") + n + QStringLiteral(" cotações.");
  return QStringLiteral("2 - As ações em VERMELHO são aquelas que tiveram uma VALORIZAÇÃO maior ou igual a ") + limite
         + QStringLiteral("% nas últimas ") + n + QStringLiteral(" cotações.");
}

// Column widths of the detail band, in millimetres. The item number stands
// at the right of its column and the code at the left of the next: a gap
// keeps them apart.
constexpr double LarguraItem = 12, LarguraEspacoItem = 3, LarguraCodigo = 20, LarguraDescricao = 70,
                 LarguraSetor = 62, LarguraValor = 26, LarguraSuporte = 28;

}  // namespace

// Both limits are inclusive. With a limit of 5, -5 is orange, 5 is red and 4.99 gets an invalid
// QColor, which callers take as no colour. The fall is tested first, so with a limit of 0 an
// unchanged stock comes out orange.
QColor CorPontoEntrada(Currency vlr_per_var, Currency limite)
{
  if (vlr_per_var <= -limite)
    return CorLaranja;
  if (vlr_per_var >= limite)
    return CorVermelha;
  return {};
}

QString FormataCurtoMoeda(Currency v)
{
  QString t = v.toPlainString(4);
  // Zeros are cut only behind a decimal point, so a plain "10" would stay whole; 2.5000 becomes
  // "2,5" and 5.0000 becomes "5".
  if (t.contains(u'.')) {
    while (t.endsWith(u'0'))
      t.chop(1);
    if (t.endsWith(u'.'))
      t.chop(1);
  }
  return t.replace(u'.', u',');
}

Listagem::Definicao DefinicaoRelPontoEntrada(const t_rel_ponto_entrada &r, QList<Listagem::Registro> &registros)
{
  Listagem::Definicao d;
  d.codigo = QStringLiteral("Rel-03");
  d.titulo = QStringLiteral("Pontos de Entrada e Saída");
  d.paisagem = true;

  d.cabecalho = {
      CelulasPerfil() + CelulasMercado(),
      CelulasPeriodo()
          + Linha{rotulo(QStringLiteral("Nro. Cotações :")), valor(r.des_nro), rotulo(QStringLiteral("Valores :")),
                  valor(r.des_valores), rotulo(QStringLiteral("Nro. Ações :")), valor(r.des_nro_acoes),
                  rotulo(QStringLiteral("Nro. Min. Vezes :")), valor(r.des_nro_min_vezes)},
  };
  d.colunas = {Coluna(QStringLiteral("Item"), LarguraItem, Qt::AlignRight),
               Coluna(QString(), LarguraEspacoItem),
               Coluna(QStringLiteral("Ação"), LarguraCodigo),
               Coluna(QStringLiteral("Descrição"), LarguraDescricao),
               Coluna(QStringLiteral("Setor"), LarguraSetor),
               Coluna(QStringLiteral("Dif.Fecham"), LarguraValor, Qt::AlignRight),
               Coluna(QStringLiteral("1° Suporte"), LarguraSuporte, Qt::AlignRight),
               Coluna(QStringLiteral("2° Suporte"), LarguraSuporte, Qt::AlignRight),
               Coluna(QStringLiteral("Resistência"), LarguraValor, Qt::AlignRight)};

  // Records: the seven texts after the item, then the row's colour.
  registros.clear();
  // Read once, so the row colours and the note about them use the same limit.
  const Currency limite = g_parame.vlr_negrito_var;
  // Hundreds of rows share a few sectors: each description read once.
  QHash<int32_t, QString> setores;
  // The description is returned by value, so later inserts that rearrange the hash cannot affect a
  // text already handed out.
  const auto setor = [&setores](int32_t idf) {
    auto it = setores.constFind(idf);
    if (it == setores.cend())
      it = setores.insert(idf, ObtemDesSetor(idf));
    return *it;
  };
  // The order of the texts is fixed by the columns: text i is printed in column i + 2, after the
  // item number and the gap. The colour must stay last, at index 7.
  for (const t_ponent &l : r.linhas) {
    registros << Listagem::Registro{l.cod_acao,
                                    ObtemNomeAcao(l.cod_acao, g_sql_tipo_mercado),
                                    setor(l.idf_setor),
                                    duasCasas(l.vlr_dif_fecham),
                                    suporte(l.vlr_suporte_1, l.nro_dias_1),
                                    suporte(l.vlr_suporte_2, l.nro_dias_2),
                                    l.vlr_maximo > Currency() ? duasCasas(l.vlr_maximo) : SemSuporte,
                                    CorPontoEntrada(l.vlr_per_var, limite)};
  }
  // The callback outlives this function inside d, so it holds its own copy of the columns instead
  // of a reference to d.
  const QList<Coluna> colunas = d.colunas;
  d.detalhe = [colunas](const Listagem::Registro &reg, int item) {
    // For an uncoloured row this is an invalid QColor, passed on to the cells as it is.
    const QColor cor = reg.value(7).value<QColor>();
    Linha linha{Celula(QString::number(item), colunas[0].larguraMm, Qt::AlignRight, 10, false, cor),
                Celula(QString(), colunas[1].larguraMm)};
    // Text 0, the code, goes to column 2 and text 6, the resistance, to column 8, the last one.
    for (int i = 0; i < 7; ++i) {
      const Listagem::Coluna &coluna = colunas[i + 2];
      const QString t = reg[i].toString();
      // A missing value is centred instead of following the right alignment of its column.
      const Qt::Alignment a = t == SemSuporte ? Qt::AlignHCenter : coluna.alinhamento;
      linha << Celula(t, coluna.larguraMm, a, 10, false, cor);
    }
    return Banda({linha});
  };
  const QString x = FormataCurtoMoeda(limite);
  // The limit's text is fixed when the definition is built, whereas the number of quotes is read
  // when the summary is laid out.
  d.resumo = [x](const Listagem::Totais &) {
    const QString n = QString::number(g_nro_cotacoes_variacao);
    const auto normal = [](const QString &t) { return Celula(t); };
    // Each note is cut into several cells so that the colour's name alone can be printed in that
    // colour; legenda() holds the same wording in one piece for the spreadsheet.
    Banda b({Linha{rotulo(QStringLiteral("Observações :"))},
             Linha{normal(QStringLiteral("1 - As ações em")), Celula(QStringLiteral("LARANJA"), Celula::Ajusta, Qt::AlignLeft, 10, false, CorLaranja),
                   normal(QStringLiteral("são aquelas que tiveram uma DESVALORIZAÇÃO maior ou igual a")), normal(x),
                   normal(QStringLiteral("% nas últimas")), normal(n), normal(QStringLiteral("cotações."))},
             Linha{normal(QStringLiteral("2 - As ações em")), Celula(QStringLiteral("VERMELHO"), Celula::Ajusta, Qt::AlignLeft, 10, false, CorVermelha),
                   normal(QStringLiteral("são aquelas que tiveram uma VALORIZAÇÃO maior ou igual a")), normal(x),
                   normal(QStringLiteral("% nas últimas")), normal(n), normal(QStringLiteral("cotações."))}});
    return QList<Banda>{b};
  };
  return d;
}

int PrevisualizaRelPontoEntrada(const t_rel_ponto_entrada &r, QWidget *pai)
{
  // The builder is handed over instead of a finished definition, and the records are filled when
  // it runs. It refers to r directly, so r must stay alive until then.
  return Listagem::PrevisualizaMontagem([&r](auto &registros) { return DefinicaoRelPontoEntrada(r, registros); }, pai);
}

bool GravaPdfRelPontoEntrada(const t_rel_ponto_entrada &r, const QString &caminho, QString &erro)
{
  return Listagem::GravaPdfMontagem([&r](auto &registros) { return DefinicaoRelPontoEntrada(r, registros); }, caminho, erro);
}

// Fills the sheet from fixed positions: parameters in rows 1 and 2, titles in row 4, one row per
// stock from row 5, then the notes. Rows and columns are numbered from 1.
void PreenchePlanilhaPontoEntrada(Planilha &p, const t_rel_ponto_entrada &r)
{
  using Alinhamento = Planilha::Alinhamento;
  const auto negrito = [&p](int l, int c, const QString &t) {
    p.escreveTexto(l, c, t);
    p.defineNegrito(l, c, true);
  };
  const auto marinho = [&p](int l, int c, const QString &t) {
    p.escreveTexto(l, c, t);
    p.defineCorFonte(l, c, CorMarinho);
  };
  // A field typed as a whole number goes in as a number.
  const auto campo = [&p](int l, int c, const QString &t) {
    // "30" is stored as the number 30, while an empty field or one such as "10 a 20" fails the
    // conversion and stays text. The left alignment makes both look alike.
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    if (ok)
      p.escreveNumero(l, c, n);
    else
      p.escreveTexto(l, c, t);
    p.defineCorFonte(l, c, CorMarinho);
    p.defineAlinhamento(l, c, Alinhamento::Esquerda);
  };

  p.defineNomeFolha(QStringLiteral("Pontos de Entrada e Saída"));
  negrito(1, 1, QStringLiteral("Mercado:"));
  marinho(1, 3, ObtemDesMercado(g_parame.cod_mercado).toUpper());
  negrito(2, 1, QStringLiteral("Período Cotações:"));
  marinho(2, 3, g_percot.data_ini + QStringLiteral(" a ") + g_percot.data_fim);
  negrito(2, 6, QStringLiteral("Nro. Cotações:"));
  campo(2, 8, r.des_nro);
  negrito(2, 10, QStringLiteral("Valores:"));
  marinho(2, 11, r.des_valores);
  negrito(2, 13, QStringLiteral("Nro.Ações:"));
  campo(2, 14, r.des_nro_acoes);
  negrito(2, 16, QStringLiteral("Nro.Min.Vezes:"));
  campo(2, 17, r.des_nro_min_vezes);

  // The numbers skip columns 4, 5 and 7 to 10. The data rows and the colouring loop below repeat
  // these positions, so a column moved here must be moved there too.
  const std::pair<int, const char *> titulos[] = {
      {1, "Item"}, {2, "Ação"}, {3, "Descrição"}, {6, "Setor"}, {11, "Dif.Fec"}, {12, "Suporte 1"},
      {13, "Nr.Vezes 1"}, {14, "Suporte 2"}, {15, "Nr.Vezes 2"}, {16, "Resistência"}};
  for (const auto &[c, t] : titulos)
    negrito(4, c, QString::fromUtf8(t));

  const Currency limite = g_parame.vlr_negrito_var;
  const QString formato = QStringLiteral("#.0,00");
  const int total = static_cast<int>(r.linhas.size());
  for (int i = 1; i <= total; ++i) {
    const t_ponent &l = r.linhas.at(i - 1);
    // Stock 1 lands in row 5, right below the titles.
    const int x = i + 4;
    p.escreveNumero(x, 1, i);
    p.defineAlinhamento(x, 1, Alinhamento::Centro);
    p.escreveTexto(x, 2, l.cod_acao);
    p.escreveTexto(x, 3, ObtemNomeAcao(l.cod_acao, g_sql_tipo_mercado));
    p.escreveTexto(x, 6, ObtemDesSetor(l.idf_setor));
    // The raw value is passed with its four decimals, so the price reaches the cell without going
    // through a floating-point number.
    const auto numero = [&](int c, Currency v) {
      p.escreveDecimal(x, c, v.raw(), 4);
      p.defineFormatoNumero(x, c, formato);
    };
    numero(11, l.vlr_dif_fecham);
    numero(12, l.vlr_suporte_1);
    p.escreveNumero(x, 13, l.nro_dias_1);
    p.defineAlinhamento(x, 13, Alinhamento::Centro);
    // The second support's level and count are tested separately, and each gets its own dash. The
    // first support and the resistance are written as numbers even when zero, where the printed
    // report shows a dash.
    if (l.vlr_suporte_2 > Currency())
      numero(14, l.vlr_suporte_2);
    else
      p.escreveTexto(x, 14, SemSuportePlanilha);
    if (l.nro_dias_2 > 0) {
      p.escreveNumero(x, 15, l.nro_dias_2);
      p.defineAlinhamento(x, 15, Alinhamento::Centro);
    } else {
      p.escreveTexto(x, 15, SemSuportePlanilha);
    }
    numero(16, l.vlr_maximo);
    // Uncoloured rows keep the automatic font colour.
    const QColor cor = CorPontoEntrada(l.vlr_per_var, limite);
    // The list names the ten columns filled above; the empty ones between them are left alone.
    if (cor.isValid())
      for (int c : {1, 2, 3, 6, 11, 12, 13, 14, 15, 16})
        p.defineCorFonte(x, c, cor);
    // Advances by the row's number, counted against the same total that ExportaPontoEntrada passes
    // on.
    ProgressoMensGauge().avanca(i);
  }

  AjustaLargurasPlanilhaRelatorio(p, 9);

  const QString x = FormataCurtoMoeda(limite);
  // The notes move with the data: three stocks fill rows 5 to 7, the heading goes to row 9 and the
  // notes to rows 11 and 12. With no stocks the heading stands in row 6, still clear of the
  // titles.
  negrito(total + 6, 1, QStringLiteral("Observações:"));
  p.escreveTexto(total + 8, 1, legenda(1, x));
  p.escreveTexto(total + 9, 1, legenda(2, x));
}

bool ExportaPontoEntrada(const t_rel_ponto_entrada &r)
{
  // The row count goes along separately from the callback that fills the sheet; it must match the
  // rows the callback loops over.
  return ExportaPlanilhaRelatorio(static_cast<int>(r.linhas.size()),
                                  [&r](Planilha &p) { PreenchePlanilhaPontoEntrada(p, r); });
}
