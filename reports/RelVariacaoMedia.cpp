#include "reports/RelVariacaoMedia.h"

#include "core/base/DateTime.h"
#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "reports/common/CabecalhoRelatorio.h"
#include "reports/common/CoresRelatorio.h"

namespace {

using Listagem::Banda;
using Listagem::Celula;
using Listagem::Linha;

const QColor CorPreta(0, 0, 0);

using CabecalhoRelatorio::rotulo;
using CabecalhoRelatorio::valor;
using CabecalhoRelatorio::espaco;
using CabecalhoRelatorio::LinhaPeriodo;
using CabecalhoRelatorio::LarguraPaisagemMm;

// The period's variation and, for one stock, its first and last closes. The
// line starts where the form puts it, in the chart's pixels at the chart's
// scale, so that it stands under the chart's middle; its texts follow one
// another, since a 10-point label can be wider than the form's slot.
Banda bandaPeriodo(const t_rel_variacao &r, double mmPorPixel)
{
  const int esquerda = r.uma_acao ? 416 : 466;
  Linha l{Celula(QString(), esquerda * mmPorPixel), rotulo(QStringLiteral("Variação no Período :")),
          Celula(FormataDuasCasas(r.periodo) + QLatin1Char('%'), Celula::Ajusta, Qt::AlignLeft, 10, true,
                 CorVariacao(r.periodo, CorPreta))};
  if (r.uma_acao)
    l << Celula(QLatin1Char('(') + FormataDuasCasas(r.primeiro) + QStringLiteral(" => ") + FormataDuasCasas(r.ultimo)
                    + QLatin1Char(')'),
                Celula::Ajusta, Qt::AlignLeft, 10, true);
  return Banda({l});
}

}  // namespace

QString FormataDuasCasas(Currency v)
{
  const int64_t centavos = v.rounded(2).raw() / 100;
  const int64_t absoluto = centavos < 0 ? -centavos : centavos;
  return (centavos < 0 ? QStringLiteral("-") : QString())
         + Listagem::FormataMascara(absoluto / 100, QStringLiteral("###,###,###,###,##0")) + QLatin1Char(',')
         + QStringLiteral("%1").arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

QColor CorVariacao(Currency v, QColor zero)
{
  if (v > Currency())
    return CorVerde;
  if (v < Currency())
    return CorVermelha;
  return zero;
}

t_grafico_relatorio GraficoRelVariacao(const t_rel_variacao &r)
{
  t_grafico_relatorio g = GraficoDias(QStringLiteral("Variacão Média das Ações"), 375, 505, 635);
  // The averages are kept with two decimals and marked with both ("1,20").
  g.decimais_marcas = 2;
  for (const t_dia_variacao &d : r.dias)
    g.barras << t_barra_grafico{DateToStr(d.dat_acao), d.vlr_variacao.rounded(2)};
  return g;
}

Listagem::Definicao DefinicaoRelVariacao(const t_rel_variacao &r, QList<Listagem::Registro> &registros)
{
  Listagem::Definicao d;
  d.codigo = QStringLiteral("Rel-07");
  d.titulo = QStringLiteral("Variacão Média das Ações");
  d.paisagem = true;

  d.cabecalho = {LinhaPeriodo(r.des_nro)
                 + Linha{espaco(), rotulo(QStringLiteral("Ação :")),
                         valor(r.des_acao, CorVariacao(r.periodo, CorMarinho))}};

  // The days are the chart's; the detail band prints nothing.
  registros.clear();
  d.detalhe = [](const Listagem::Registro &, int) { return Banda(); };
  const t_grafico_relatorio grafico = GraficoRelVariacao(r);
  d.resumo = [grafico, r](const Listagem::Totais &) {
    // The title band's line, the chart, then the period's variation.
    Banda fio;
    fio.linhaAbaixo = true;
    const double mmPorPixel = MmPorPixelGraficoDias(grafico, LarguraPaisagemMm);
    return QList<Banda>{fio, BandaGrafico(grafico, LarguraPaisagemMm, mmPorPixel), bandaPeriodo(r, mmPorPixel)};
  };
  return d;
}

int PrevisualizaRelVariacao(const t_rel_variacao &r, QWidget *pai)
{
  return Listagem::PrevisualizaMontagem([&r](auto &registros) { return DefinicaoRelVariacao(r, registros); }, pai);
}

bool GravaPdfRelVariacao(const t_rel_variacao &r, const QString &caminho, QString &erro)
{
  return Listagem::GravaPdfMontagem([&r](auto &registros) { return DefinicaoRelVariacao(r, registros); }, caminho, erro);
}
