/*
 * Builds a ranking report from rows already read, for stocks or for sectors according to the
 * setores flag. DefinicaoRelRanking produces the header, columns, records and the function that
 * lays out a row, and hangs the chart of GraficoRelRanking on the summary, so rows and bars come
 * from the same list in the same order. The preview and the PDF both pass that one builder to
 * Listagem, which keeps their content equal. The texts come partly from session globals such as
 * g_parame and g_percot, so these must be set before a report is built.
 */
#include "reports/RelRankingAcoes.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/session/Perfis.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "reports/common/CabecalhoRelatorio.h"
#include "reports/common/CoresRelatorio.h"

namespace {

using Listagem::Banda;
using Listagem::Celula;
using Listagem::Coluna;
using Listagem::Linha;

using CabecalhoRelatorio::rotulo;
// Differs from the valor of CabecalhoRelatorio, which is navy by default: here the default is an
// invalid colour, meaning normal text. That is why only rotulo is imported from there.
Celula valor(const QString &t, QColor cor = {}) { return Celula(t, Celula::Ajusta, Qt::AlignLeft, 10, false, cor); }

// Column widths of the detail band, in millimetres.
constexpr double LarguraItem = 12, LarguraCodigo = 22, LarguraDescricao = 62, LarguraSetor = 60, LarguraValor = 30;

}  // namespace

QString FormataValorRanking(int indicador, Currency v)
{
  // "##0" rounds to the nearest whole number, halves away from zero, as
  // the spreadsheet's "#.0" shows the same value; a sector's SV is an
  // average with decimals.
  if (ObtemIndicadorRanking(indicador).inteiro) {
    // Works on the scaled integer, so no floating point takes part. Half a unit is added to the
    // magnitude and the sign put back afterwards: 2,5 gives 3 and -2,5 gives -3, while -0,4 gives
    // a plain 0 without a sign.
    const int64_t r = v.raw();
    const int64_t inteiro = (r < 0 ? -1 : 1) * (((r < 0 ? -r : r) + Currency::Scale / 2) / Currency::Scale);
    return QString::number(inteiro);
  }
  // Rounding comes first so that ArredondaCasas, not the formatting of a binary double, decides
  // the halves. The result has a decimal comma and no thousands separator: 1234.5 prints as
  // 1234,50.
  const Extended x = ArredondaCasas(2, v.toLongDouble());
  return QString::number(static_cast<double>(x), 'f', 2).replace(u'.', u',');
}

t_grafico_relatorio GraficoRelRanking(const t_rel_ranking &r, bool setores)
{
  t_grafico_relatorio g;
  g.titulo = ObtemTituloRanking(static_cast<SmallInt>(r.ordem), nullptr);
  g.titulo_verde = r.ordem != 1;
  g.eixo_x = setores ? QStringLiteral("Setor") : QStringLiteral("Ação");
  g.eixo_y = QString::fromUtf8(ObtemIndicadorRanking(r.indicador).des_valor);
  g.zoom = g_parame.vlr_zoom_graficos;
  g.cod_mercado = g_parame.cod_mercado;
  for (const t_linha_ranking &l : r.linhas) {
    // Heights keep two decimals even for an indicator whose rows print whole numbers: a sector
    // average of 2,5 is listed as 3 but its bar stands at 2,5.
    const Currency altura = Currency::fromDouble(ArredondaCasas(2, l.valor.toLongDouble()));
    g.barras << t_barra_grafico{setores ? ObtemSiglaSetor(l.idf_setor) : l.cod_acao, altura};
  }
  return g;
}

// Refills registros, dropping what it held, and returns the definition that goes with it. The two
// belong together, because the row layout relies on the order in which the record fields are
// written here.
Listagem::Definicao DefinicaoRelRanking(const t_rel_ranking &r, bool setores, QList<Listagem::Registro> &registros)
{
  Listagem::Definicao d;
  d.codigo = setores ? QStringLiteral("Rel-05") : QStringLiteral("Rel-04");
  d.titulo = setores ? QStringLiteral("Ranking dos Setores") : QStringLiteral("Ranking das Ações");

  // The period's end is the report date shown: red while out of date.
  TDateTime fim = 0;
  // The parsed date has to reach g_dat_cot_atu_rel before VerRelatorioDesatualizado is called,
  // since the check works on that global. Building a definition therefore also changes shared
  // state.
  TryStrToDate(g_percot.data_fim, fim);
  g_dat_cot_atu_rel = fim;
  const QColor corFim = VerRelatorioDesatualizado() ? CorVermelha : CorVerde;
  const QString titulo = ObtemTituloRanking(static_cast<SmallInt>(r.ordem), nullptr);
  d.cabecalho = {
      Linha{rotulo(QStringLiteral("Mercado :")), valor(ObtemDesMercado(g_parame.cod_mercado).toUpper())},
      Linha{rotulo(QStringLiteral("Perfil :")), valor(ObtemDesPerfil(g_idf_usuario, g_idf_perfil).toUpper())},
      Linha{rotulo(QStringLiteral("Período Cotações :")), valor(g_percot.data_ini), valor(QStringLiteral("a")),
            valor(g_percot.data_fim, corFim)},
      Linha{rotulo(QStringLiteral("Nro. Cotações :")), valor(r.des_nro)},
      Linha{rotulo(QStringLiteral("Indicador :")), valor(r.des_indicador)},
      Linha{rotulo(setores ? QStringLiteral("Setores :") : QStringLiteral("Ações :")),
            valor(titulo, r.ordem == 1 ? CorVermelha : CorVerde)},
  };
  const QString cabecalhoValor = QString::fromUtf8(ObtemIndicadorRanking(r.indicador).des_valor);
  // Both layouts add up to 186 mm. The sector report has no Setor text column, so its description
  // takes that width less the 20 mm given to the stock count: 62 + 60 - 20 = 102.
  if (setores)
    d.colunas = {Coluna(QStringLiteral("Item"), LarguraItem, Qt::AlignHCenter), Coluna(QStringLiteral("Setor"), LarguraCodigo),
                 Coluna(QStringLiteral("Descrição"), LarguraDescricao + LarguraSetor - 20),
                 Coluna(QStringLiteral("Ações"), 20, Qt::AlignHCenter), Coluna(cabecalhoValor, LarguraValor, Qt::AlignRight)};
  else
    d.colunas = {Coluna(QStringLiteral("Item"), LarguraItem, Qt::AlignHCenter), Coluna(QStringLiteral("Ação"), LarguraCodigo),
                 Coluna(QStringLiteral("Descrição"), LarguraDescricao), Coluna(QStringLiteral("Setor"), LarguraSetor),
                 Coluna(cabecalhoValor, LarguraValor, Qt::AlignRight)};

  // Records: the texts of the detail band, in the columns' order.
  registros.clear();
  // The item number is left out of the records; the row layout below receives it as an argument
  // and puts it in the first column.
  for (const t_linha_ranking &l : r.linhas) {
    if (setores)
      registros << Listagem::Registro{ObtemSiglaSetor(l.idf_setor), ObtemDesSetor(l.idf_setor), l.nro_acoes,
                                      FormataValorRanking(r.indicador, l.valor)};
    else
      registros << Listagem::Registro{l.cod_acao, ObtemNomeAcao(l.cod_acao, g_sql_tipo_mercado),
                                      ObtemDesSetor(l.idf_setor), FormataValorRanking(r.indicador, l.valor)};
  }
  const QList<Coluna> colunas = d.colunas;
  // The columns are captured by value because the function is stored in the definition and
  // outlives this call. Field i goes to column i + 1, after the item, and the double bound stops
  // at whichever list ends first.
  d.detalhe = [colunas](const Listagem::Registro &reg, int item) {
    Linha linha{Celula(QString::number(item), colunas[0].larguraMm, Qt::AlignHCenter)};
    for (int i = 0; i < reg.size() && i + 1 < colunas.size(); ++i)
      linha << Celula(reg[i].toString(), colunas[i + 1].larguraMm, colunas[i + 1].alinhamento);
    return Banda({linha});
  };
  const t_grafico_relatorio grafico = GraficoRelRanking(r, setores);
  // Holds its own copy of the chart for the same reason; the totals are ignored.
  d.resumo = [grafico](const Listagem::Totais &) { return QList<Banda>{BandaGrafico(grafico)}; };
  return d;
}

int PrevisualizaRelRanking(const t_rel_ranking &r, bool setores, QWidget *pai)
{
  return Listagem::PrevisualizaMontagem([&r, setores](auto &registros) { return DefinicaoRelRanking(r, setores, registros); }, pai);
}

bool GravaPdfRelRanking(const t_rel_ranking &r, bool setores, const QString &caminho, QString &erro)
{
  return Listagem::GravaPdfMontagem([&r, setores](auto &registros) { return DefinicaoRelRanking(r, setores, registros); }, caminho, erro);
}
