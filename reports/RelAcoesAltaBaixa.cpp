/*
 * Builds the report on rising and falling stocks as a Listagem definition without columns or
 * detail rows; the whole body comes from the summary callback. Preview and PDF both go through
 * DefinicaoRelAcoesAltaBaixa, so a change there reaches the two outputs. The figures arrive
 * already computed in the structure, and nothing is recalculated here.
 */
#include "reports/RelAcoesAltaBaixa.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "reports/common/CabecalhoRelatorio.h"
#include "reports/common/CoresRelatorio.h"

namespace {

using Listagem::Banda;
using Listagem::Celula;
using Listagem::Linha;

const QColor CorAlta(60, 179, 113);
const QColor CorBaixa(240, 128, 128);

using CabecalhoRelatorio::rotulo;
using CabecalhoRelatorio::valor;
using CabecalhoRelatorio::LinhaPeriodo;
using CabecalhoRelatorio::LarguraPaisagemMm;

}  // namespace

t_grafico_relatorio GraficoRelAcoesAltaBaixa(const t_rel_acoes_alta_baixa &r)
{
  t_grafico_relatorio g = GraficoDias(QStringLiteral("Ações em Alta e Baixa"), 395, 525, 655);
  g.eixo_y = QStringLiteral("Valor (%)");
  t_serie_grafico alta{QStringLiteral("Em Alta"), CorAlta, {}};
  t_serie_grafico baixa{QStringLiteral("Em Baixa"), CorBaixa, {}};
  // Labels and both value lists grow together, so one index means the same day in all three; the
  // order of r.dias becomes the order of the chart.
  for (const t_dia_alta_baixa &d : r.dias) {
    g.rotulos << DateToStr(d.dat_acao);
    alta.valores << Currency::fromInt(d.per.alta);
    baixa.valores << Currency::fromInt(d.per.baixa);
  }
  g.series = {alta, baixa};
  return g;
}

Listagem::Definicao DefinicaoRelAcoesAltaBaixa(const t_rel_acoes_alta_baixa &r)
{
  Listagem::Definicao d;
  d.codigo = QStringLiteral("Rel-01");
  d.titulo = QStringLiteral("Ações em Alta e Baixa");
  d.paisagem = true;

  d.cabecalho = {LinhaPeriodo(r.des_nro)};

  // The callback is stored in the returned definition and can outlive r, so it captures copies of
  // the chart and of the period's shares.
  const t_grafico_relatorio grafico = GraficoRelAcoesAltaBaixa(r);
  const t_percentuais periodo = r.periodo;
  d.resumo = [grafico, periodo](const Listagem::Totais &) {
    // The title band's line, the chart, then the period's shares.
    Banda fio;
    fio.linhaAbaixo = true;
    Banda totais({Linha{Celula(QString(), 60), rotulo(QStringLiteral("Em Alta no Período :")),
                        valor(QString::number(periodo.alta) + u'%', CorVerde), Celula(QString(), 30),
                        rotulo(QStringLiteral("Em Baixa no Período :")),
                        valor(QString::number(periodo.baixa) + u'%', CorVermelha)}});
    // The scale is derived from the same width that BandaGrafico receives; change the two
    // together.
    const double mmPorPixel = MmPorPixelGraficoDias(grafico, LarguraPaisagemMm);
    return QList<Banda>{fio, BandaGrafico(grafico, LarguraPaisagemMm, mmPorPixel), totais};
  };
  return d;
}

int PrevisualizaRelAcoesAltaBaixa(const t_rel_acoes_alta_baixa &r, QWidget *pai)
{
  // The record list is empty because the report has no detail rows.
  return Listagem::Previsualiza(DefinicaoRelAcoesAltaBaixa(r), {}, pai);
}

bool GravaPdfRelAcoesAltaBaixa(const t_rel_acoes_alta_baixa &r, const QString &caminho, QString &erro)
{
  return Listagem::GravaPdf(DefinicaoRelAcoesAltaBaixa(r), {}, caminho, erro);
}
