#include "reports/RelVariacaoMedia.h"

#include "core/base/DateTime.h"
#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/session/Perfis.h"
#include "core/widgets/GlobalRotinasTela.h"

namespace {

using Listagem::Banda;
using Listagem::Celula;
using Listagem::Linha;

const QColor CorVerde(0, 128, 0);
const QColor CorVermelha(255, 0, 0);
const QColor CorMarinho(0, 0, 128);
const QColor CorPreta(0, 0, 0);

// The line under the chart is laid out in the form's screen pixels.
double mmDePixels(int pixels) { return pixels * 25.4 / 96.0; }

Celula rotulo(const QString &t) { return Celula(t, Celula::Ajusta, Qt::AlignLeft, 10, true); }
Celula valor(const QString &t, QColor cor = CorMarinho) { return Celula(t, Celula::Ajusta, Qt::AlignLeft, 10, false, cor); }

// The period's variation and, for one stock, its first and last closes.
Banda bandaPeriodo(const t_rel_variacao &r)
{
  const int esquerda = r.uma_acao ? 416 : 466;
  const int numero = r.uma_acao ? 562 : 612;
  Linha l{Celula(QString(), mmDePixels(esquerda)),
          Celula(QStringLiteral("Variação no Período :"), mmDePixels(numero - esquerda), Qt::AlignLeft, 10, true)};
  const QString periodo = FormataDuasCasas(r.periodo) + QLatin1Char('%');
  const QColor cor = CorVariacao(r.periodo, CorPreta);
  if (r.uma_acao) {
    l << Celula(periodo, mmDePixels(620 - numero), Qt::AlignLeft, 10, true, cor)
      << Celula(QLatin1Char('(') + FormataDuasCasas(r.primeiro) + QStringLiteral(" => ")
                    + FormataDuasCasas(r.ultimo) + QLatin1Char(')'),
                Celula::Resto, Qt::AlignLeft, 10, true);
  } else {
    l << Celula(periodo, Celula::Resto, Qt::AlignLeft, 10, true, cor);
  }
  return Banda({Linha{}, l});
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
  t_grafico_relatorio g;
  g.titulo = QStringLiteral("Variacão Média das Ações");
  g.eixo_x = QStringLiteral("Data Cotação");
  g.zoom = g_parame.vlr_zoom_graficos;
  g.cod_mercado = g_parame.cod_mercado;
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

  TDateTime fim = 0;
  TryStrToDate(g_percot.data_fim, fim);
  g_dat_cot_atu_rel = fim;
  const QColor corFim = VerRelatorioDesatualizado() ? CorVermelha : CorVerde;
  d.cabecalho = {Linha{rotulo(QStringLiteral("Perfil :")), valor(ObtemDesPerfil(g_idf_usuario, g_idf_perfil).toUpper()),
                       rotulo(QStringLiteral("Mercado :")), valor(ObtemDesMercado(g_parame.cod_mercado).toUpper()),
                       rotulo(QStringLiteral("Período Cotações :")), valor(g_percot.data_ini),
                       valor(QStringLiteral("a")), valor(g_percot.data_fim, corFim),
                       rotulo(QStringLiteral("Nro. Cotações :")), valor(r.des_nro), rotulo(QStringLiteral("Ação :")),
                       valor(r.des_acao, CorVariacao(r.periodo, CorMarinho))}};

  // The days are the chart's; the detail band prints nothing.
  registros.clear();
  d.detalhe = [](const Listagem::Registro &, int) { return Banda(); };
  const t_grafico_relatorio grafico = GraficoRelVariacao(r);
  d.resumo = [grafico, r](const Listagem::Totais &) {
    return QList<Banda>{BandaGrafico(grafico), bandaPeriodo(r)};
  };
  return d;
}

int PrevisualizaRelVariacao(const t_rel_variacao &r, QWidget *pai)
{
  QList<Listagem::Registro> registros;
  const Listagem::Definicao d = DefinicaoRelVariacao(r, registros);
  return Listagem::Previsualiza(d, registros, pai);
}

bool GravaPdfRelVariacao(const t_rel_variacao &r, const QString &caminho, QString &erro)
{
  QList<Listagem::Registro> registros;
  const Listagem::Definicao d = DefinicaoRelVariacao(r, registros);
  return Listagem::GravaPdf(d, registros, caminho, erro);
}
