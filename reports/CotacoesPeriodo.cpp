#include "reports/CotacoesPeriodo.h"

#include "core/base/DiasUteis.h"
#include "core/data/BancoDados.h"
#include "core/data/ClienteFirebird.h"
#include "core/data/Comando.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Tabelas.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "reports/common/ParamRelatorio.h"

#include <QHash>

#include <algorithm>

#include <functional>
#include <memory>
#include <vector>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

TDateTime somaDias(int dias, TDateTime data)
{
  return SomaDiasUteis(static_cast<SmallInt>(dias), QStringLiteral("N"), data, g_dat_cot_maxima, g_dat_cot_minima);
}

bool regraEstavel()
{
  return g_parame.idc_acao_estavel.toUpper() == QLatin1String("S") && g_idc_acoes_estaveis;
}

// Nothing but the market and the black list chooses the rows: one stock, or
// a profile without a stock filter.
bool semFiltro(const t_periodo_cotacoes &p) { return !p.cod_acao.isEmpty() || p.filtro.valores.isEmpty(); }

}  // namespace

t_periodo_cotacoes MontaPeriodoCotacoes(TDateTime datFim, int n, const QString &codAcao, const t_filaco &filtro)
{
  t_periodo_cotacoes p;
  p.dat_fim = datFim;
  p.n = n;
  p.dat_ini = somaDias(-n, datFim);
  if (p.dat_ini == g_dat_cot_minima && n > 1)
    p.n = ContaDiasUteis(g_dat_cot_minima, datFim);
  p.cod_acao = codAcao;
  p.filtro = filtro;
  return p;
}

void AcrescentaSelecaoPeriodo(TQuery &q, const t_periodo_cotacoes &p)
{
  // One stock's quotes need no filter.
  QStringList condicoes{QStringLiteral("a.DAT_ACAO between :DatAcaoIni and :DatAcaoFim")};
  if (!p.cod_acao.isEmpty())
    condicoes << QStringLiteral("a.COD_ACAO = :CodAcao");
  const QString filtro = p.cod_acao.isEmpty() ? p.filtro.texto : QString();
  AcrescentaCotacoesAcoes(q, condicoes + CondicoesEscopo(g_sql_tipo_mercado, filtro));
}

void AtribuiSelecaoPeriodo(TQuery &q, const t_periodo_cotacoes &p, TDateTime datAcaoIni)
{
  q.ParamByName(QStringLiteral("DatAcaoIni")).AsDate(datAcaoIni);
  q.ParamByName(QStringLiteral("DatAcaoFim")).AsDate(p.dat_fim);
  if (!p.cod_acao.isEmpty())
    q.ParamByName(QStringLiteral("CodAcao")).AsString(p.cod_acao);
  else
    AtribuiFiltroAcoes(q, p.filtro);
}

TLeituraPeriodo::TLeituraPeriodo() = default;
TLeituraPeriodo::~TLeituraPeriodo() = default;

bool TLeituraPeriodo::Abre(const t_periodo_cotacoes &p, TDateTime datAcaoIni)
{
  m_cliente.reset();
  // Le reads the selection opened here: the query is the reading's own.
  m_query = std::make_unique<TQuery>(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC"));
  TQuery &q = *m_query;
  if (semFiltro(p)) {
    // Through the client library when the data level can read the
    // statement so (its dates and the stock's code); else the driver's way
    // below.
    escreve(q, {"select a.DAT_ACAO, a.COD_ACAO, a.VLR_FECHAMENTO"});
    AcrescentaSelecaoPeriodo(q, p);
    acrescenta(q, {"  order by a.DAT_ACAO desc, a.COD_ACAO"});
    AtribuiSelecaoPeriodo(q, p, datAcaoIni);
    m_cliente = q.LeituraCliente();
    if (m_cliente) {
      q.SqlClear();
      m_cliente->Abre();
      if (m_cliente->Proxima())
        return true;
      m_cliente.reset();
      return false;
    }
  }
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select a.DAT_ACAO, a.COD_ACAO, ")
           + ColunaDecimalTexto(QStringLiteral("a."), QStringLiteral("VLR_FECHAMENTO")));
  AcrescentaSelecaoPeriodo(q, p);
  acrescenta(q, {"  order by a.DAT_ACAO desc, a.COD_ACAO"});
  AtribuiSelecaoPeriodo(q, p, datAcaoIni);
  q.Open();
  if (!q.Eof())
    return true;
  q.Close();
  return false;
}

QList<t_cotacao_periodo> TLeituraPeriodo::Le()
{
  QList<t_cotacao_periodo> linhas;
  if (m_cliente) {
    // A stock's code is made a text once per run of its rows' bytes.
    QByteArray bytes;
    QString codigo;
    do {
      const QByteArrayView v = m_cliente->CampoVista(1);
      if (v != bytes) {
        bytes = v.toByteArray();
        codigo = QString::fromUtf8(bytes).trimmed();
      }
      linhas.append({m_cliente->CampoData(0), codigo, m_cliente->CampoMoeda(2)});
    } while (m_cliente->Proxima());
    m_cliente.reset();
    return linhas;
  }
  if (!m_query || !m_query->Active())
    return linhas;
  TQuery &q = *m_query;
  for (; !q.Eof(); q.Next())
    linhas.append({q.Fields(0).AsDateTime(), q.Fields(1).AsString().trimmed(), q.Fields(2).AsCurrency()});
  m_query.reset();
  return linhas;
}

bool TLeituraPeriodo::PeloDriver() const { return m_query && m_query->Active(); }

QList<t_cotacao_periodo> TLeituraPeriodo::Le(TProgresso &progresso)
{
  progresso.inicia(1);
  QList<t_cotacao_periodo> linhas = Le();
  g_qtd_itens = static_cast<int32_t>(linhas.size());
  progresso.inicia(g_qtd_itens);
  return linhas;
}

void TLeituraPeriodo::Calcula(const QString &mensagem, const Calculo &calcula)
{
  TGuardaMensagem caixa(TGuardaMensagem::Caixa::MensGauge, mensagem);
  TProgresso &progresso = caixa.Progresso();
  const QList<t_cotacao_periodo> linhas = Le(progresso);
  int lidas = 0;
  calcula(linhas, [&progresso, &lidas] { progresso.avanca(++lidas); });
  progresso.conclui();
}

QList<t_cotacao_periodo> LeCotacoesPeriodo(const t_periodo_cotacoes &p, TDateTime datAcaoIni)
{
  TLeituraPeriodo leitura;
  leitura.Abre(p, datAcaoIni);
  return leitura.Le();
}

int ContaCotacoesPeriodo(TParamRelatorio &param, const t_periodo_cotacoes &p, TDateTime datAcaoIni,
                         TLeituraPeriodo &leitura, const std::function<void(bool)> &habilita)
{
  // Off the rule nothing of this path reads the window's counts: the read
  // itself tells whether a row exists.
  if (param.ContagemNaLeitura())
    return leitura.Abre(p, datAcaoIni) ? 1 : 0;
  const int contadas = param.ContaCotacoesValidas([&p](TQuery &q) { AcrescentaSelecaoPeriodo(q, p); },
                                                  [&p, datAcaoIni](TQuery &q) { AtribuiSelecaoPeriodo(q, p, datAcaoIni); },
                                                  habilita);
  if (contadas > 0)
    leitura.Abre(p, datAcaoIni);
  return contadas;
}

t_fonte_dias FonteCotacoesPeriodo(const t_periodo_cotacoes &p, const QList<t_cotacao_periodo> &linhas,
                                  const std::function<void()> &progresso)
{
  // The stock's nearest earlier row of the selection stands for the probe
  // of ObtemVlrFechamento when nothing but the market and the black list
  // chose the rows: both keep or drop a stock whole, so no quote of the
  // stock lies between the two rows. A stock's oldest row still asks the
  // database, and so does every row under a filter, which may drop single
  // quotes. Each row's earlier row is found once, by its place in the rows
  // (newest day first: a stock's earlier row comes after it); a row the loop
  // hands over from elsewhere asks the database.
  struct t_anteriores {
    QList<t_cotacao_periodo> linhas;  // shares the caller's rows, not a copy
    std::vector<qsizetype> anterior;  // each row's earlier row, or -1
    qsizetype indice(const t_cotacao_periodo &r) const
    {
      const t_cotacao_periodo *base = linhas.constData();
      if (std::less<const t_cotacao_periodo *>()(&r, base) || !std::less<const t_cotacao_periodo *>()(&r, base + linhas.size()))
        return -1;
      return &r - base;
    }
  };
  auto anteriores = std::make_shared<t_anteriores>();
  const bool soMercado = semFiltro(p);
  if (soMercado) {
    anteriores->linhas = linhas;
    anteriores->anterior.assign(static_cast<size_t>(linhas.size()), -1);
    QHash<QString, qsizetype> ultimo;
    for (qsizetype i = linhas.size() - 1; i >= 0; --i) {
      const auto u = ultimo.find(linhas[i].cod_acao);
      if (u != ultimo.end()) {
        anteriores->anterior[static_cast<size_t>(i)] = *u;
        *u = i;
      } else {
        ultimo.insert(linhas[i].cod_acao, i);
      }
    }
  }

  // The day's search bound, shared by the lambdas of one loop.
  auto limite = std::make_shared<TDateTime>(p.dat_ini);
  const bool estavel = regraEstavel();
  t_fonte_dias f;
  f.novo_dia = [limite, p, estavel](TDateTime dia, bool primeiro) {
    *limite = primeiro ? p.dat_ini : somaDias(-p.n, dia);
    if (estavel)
      CarregaNroCotacoesAcoes(somaDias(1, somaDias(-g_nro_cotacoes, dia)), dia);
  };
  f.fechamento_anterior = [limite, anteriores, soMercado](const t_cotacao_periodo &r) {
    if (soMercado) {
      const qsizetype i = anteriores->indice(r);
      const qsizetype a = i < 0 ? -1 : anteriores->anterior[static_cast<size_t>(i)];
      if (a >= 0) {
        const t_cotacao_periodo &e = anteriores->linhas.at(a);
        return e.dat_acao >= *limite ? e.vlr_fechamento : Currency();
      }
    }
    return ObtemVlrFechamento(r.cod_acao, -1, g_sql_tipo_mercado, *limite, r.dat_acao);
  };
  f.conta = [estavel](const t_cotacao_periodo &r) {
    // Off the rule the counts are not loaded; the rule itself needs none.
    return ContaAcaoEstavel(g_parame.idc_acao_estavel, g_idc_acoes_estaveis,
                            estavel ? ObtemNroCotacoesAcao(r.cod_acao) : g_nro_cotacoes, g_nro_cotacoes);
  };
  f.progresso = progresso;
  return f;
}

bool ValidaAcaoVariacao(const QString &texto)
{
  if (texto == g_des_todas)
    return true;
  if (texto.trimmed().isEmpty())
    return false;
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  acrescenta(q, {"select count(*)"});
  AcrescentaCotacoesAcoes(q, QStringList{QStringLiteral("a.COD_ACAO = :CodAcao")}
                                 + CondicoesEscopo(g_sql_tipo_mercado, QString()));
  q.ParamByName(QStringLiteral("CodAcao")).AsString(texto);
  return Conta(q) > 0;
}

void LimpaTRelCotacao() { EsvaziaTabelaTrabalho(QStringLiteral("T_REL_COTACAO")); }

QString TextoGravaDiaAltaBaixa()
{
  return QStringLiteral("insert into T_REL_COTACAO (DAT_ACAO, PER_ACAO_ALTA, PER_ACAO_BAIXA)\n"
                        "  values (:DatAcao, :PerAcaoAlta, :PerAcaoBaixa)");
}

t_resultado_alta_baixa CalculaAcoesAltaBaixa(const t_periodo_cotacoes &p, const std::function<void()> &progresso)
{
  return CalculaAcoesAltaBaixa(p, LeCotacoesPeriodo(p, somaDias(-1, p.dat_ini)), progresso);
}

t_resultado_alta_baixa CalculaAcoesAltaBaixa(const t_periodo_cotacoes &p, const QList<t_cotacao_periodo> &linhas,
                                             const std::function<void()> &progresso)
{
  LimpaTRelCotacao();
  const t_resultado_alta_baixa r = ApuraAcoesAltaBaixa(linhas, FonteCotacoesPeriodo(p, linhas, progresso));
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  GravaDiasAltaBaixa(q, r.dias);
  dtmTabelas->ibtransAcoes().Commit();
  return r;
}

void GravaDiasAltaBaixa(TQuery &q, const QList<t_dia_alta_baixa> &dias)
{
  q.SqlClear();
  q.SqlAdd(TextoGravaDiaAltaBaixa());
  for (const t_dia_alta_baixa &d : dias) {
    q.ParamByName(QStringLiteral("DatAcao")).AsDate(d.dat_acao);
    q.ParamByName(QStringLiteral("PerAcaoAlta")).AsInteger(d.per.alta);
    q.ParamByName(QStringLiteral("PerAcaoBaixa")).AsInteger(d.per.baixa);
    q.ExecSQL();
  }
}

QList<t_dia_alta_baixa> SelecionaRelAcoesAltaBaixa()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryRelAuxiliar")};
  acrescenta(q, {"select DAT_ACAO, PER_ACAO_ALTA, PER_ACAO_BAIXA",
                 "  from T_REL_COTACAO",
                 "  order by DAT_ACAO"});
  q.Open();
  QList<t_dia_alta_baixa> dias;
  for (; !q.Eof(); q.Next()) {
    t_dia_alta_baixa d;
    d.dat_acao = q.Fields(0).AsDateTime();
    d.per.alta = static_cast<SmallInt>(q.Fields(1).AsInteger());
    d.per.baixa = static_cast<SmallInt>(q.Fields(2).AsInteger());
    dias << d;
  }
  q.Close();
  return dias;
}

t_resultado_variacao CalculaVariacaoMedia(const t_periodo_cotacoes &p, const std::function<void()> &progresso)
{
  return CalculaVariacaoMedia(p, LeCotacoesPeriodo(p, p.dat_ini), progresso);
}

t_resultado_variacao CalculaVariacaoMedia(const t_periodo_cotacoes &p, const QList<t_cotacao_periodo> &linhas,
                                          const std::function<void()> &progresso)
{
  LimpaTRelCotacao();
  const t_resultado_variacao r = ApuraVariacaoMedia(linhas, FonteCotacoesPeriodo(p, linhas, progresso),
                                                    !p.cod_acao.isEmpty(), p.dat_ini, p.dat_fim);
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  acrescenta(q, {"insert into T_REL_COTACAO (DAT_ACAO, VLR_VARIACAO)",
                 "  values (:DatAcao, :VlrVariacao)"});
  for (const t_dia_variacao &d : r.dias) {
    q.ParamByName(QStringLiteral("DatAcao")).AsDate(d.dat_acao);
    q.ParamByName(QStringLiteral("VlrVariacao")).AsCurrency(d.vlr_variacao);
    q.ExecSQL();
  }
  dtmTabelas->ibtransAcoes().Commit();
  return r;
}
