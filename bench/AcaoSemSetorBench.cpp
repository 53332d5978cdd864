// Timing program of the stocks-without-sector grid: loading 10,000 stocks
// without a sector, with their labels and new-stock marks, into the screen's
// grid model in one statement, against the literal way in the same run (a
// read of the codes, then ObtemNomeAcao per stock: its description and kind,
// and its first quote under its own market's condition). Both must give the
// same rows; the program prints the times, the statements and their ratio.
//
//   bench_acao_sem_setor [--acoes N] [--dias N] [--repeticoes N] [--pasta DIR]
//
// Run by hand; never by CI.

#include "bench/AmbienteBench.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "platform/Dialogs.h"
#include "registers/AcaoSemSetor.h"

#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

using ComandosSql::escreve;

namespace {

using Opcoes = TOpcoesCargaBench;

// Stocks of four market types (one no market lists), most without a sector;
// each quoted on `dias` business days from a start spread over two months,
// some never, so that marks fall on both sides of g_dat_acao_nova.
std::vector<QDate> geraAcoes(const Opcoes &o)
{
  const std::vector<QDate> dias = DiasUteisBench(QDate(2026, 1, 5), 40 + o.dias, {});
  TQuery &s = dtmTabelas->ibqeryAuxiliar2();
  escreve(s, {"insert into SETOR (IDF_SETOR, DES_SETOR) values (101, 'ENERGIA')"});
  s.ExecSQL();
  const char *tipos[] = {"010", "020", "070", "999"};
  TQuery &acao = PreparaInsercaoAcaoBench(
      QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR)"
                     " values (:CodAcao, :DesAcao, :CodTipoAcao, :CodTipoMercado, :IdfSetor)"));
  TQuery &q = dtmTabelas->ibqeryCotacoes();
  PreparaInsercaoFechamentoBench(q);
  // A tenth more with a sector, which the grid leaves out.
  const int total = o.acoes + o.acoes / 10;
  for (int i = 0; i < total; ++i) {
    const QString codigo = CodigoAcaoGeradaBench(i);
    acao.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
    acao.ParamByName(QStringLiteral("DesAcao")).AsString(QStringLiteral("EMPRESA%1").arg(i));
    acao.ParamByName(QStringLiteral("CodTipoAcao")).AsString(i % 2 ? QStringLiteral("ON") : QStringLiteral("PN"));
    acao.ParamByName(QStringLiteral("CodTipoMercado")).AsString(QLatin1String(tipos[i % 4]));
    if (i % 11 == 10)
      acao.ParamByName(QStringLiteral("IdfSetor")).AsInteger(101);
    else
      acao.ParamByName(QStringLiteral("IdfSetor")).Clear();
    acao.ExecSQL();
    if (i % 13 == 0)
      continue;  // never quoted
    const int inicio = (i * 7) % 40;
    for (int d = 0; d < o.dias; ++d) {
      q.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
      q.ParamByName(QStringLiteral("DatAcao")).AsDate(FromQDate(dias[size_t(inicio + d)]));
      q.ExecSQL();
    }
  }
  dtmTabelas->ibtransAcoes().Commit();
  escreve(s, {"set statistics index PK_COTACAO"});
  s.ExecSQL();
  dtmTabelas->ibtransAcoes().Commit();
  return dias;
}

// The literal way: the codes and market types, then a label per stock.
QList<t_linsem> literal()
{
  struct t_acasem {
    QString cod_acao, cod_tipo_mercado;
  };
  std::vector<t_acasem> acoes;
  TQuery &q = dtmTabelas->ibqeryAuxiliarC();
  escreve(q, {"select COD_ACAO, COD_TIPO_MERCADO",
              "  from ACAO",
              " where IDF_SETOR is null",
              " order by COD_ACAO"});
  q.Open();
  for (; !q.Eof(); q.Next())
    acoes.push_back({q.Fields(0).AsString().trimmed(), q.Fields(1).AsString()});
  q.Close();
  QList<t_linsem> linhas;
  for (const t_acasem &a : acoes)
    linhas << t_linsem{a.cod_acao, ObtemNomeAcao(a.cod_acao, ObtemSqlTipoMercado(ObtemIndiceMercado(a.cod_tipo_mercado))),
                       QString()};
  return linhas;
}

TMedidaBench mede(TModeloAcaoSemSetor &modelo, const std::function<QList<t_linsem>()> &carga)
{
  modelo.Limpa();
  return MedeBench([&] { modelo.Carrega(carga()); });
}

int executaBench(const Opcoes &o)
{
  TBancoBench banco(o.pasta, "bench_acao_sem_setor");

  std::printf("generating %d stocks without sector, %d quotes each...\n", o.acoes, o.dias);
  std::fflush(stdout);
  const std::vector<QDate> dias = geraAcoes(o);
  g_dat_cot_maxima = FromQDate(dias.back());
  g_dat_cot_minima = FromQDate(dias.front());
  // Stocks first quoted in the last 20 business days are new.
  g_dat_acao_nova = SomaDiasUteis(-20, QStringLiteral("N"), g_dat_cot_maxima, g_dat_cot_maxima, g_dat_cot_minima);

  TModeloAcaoSemSetor modelo;
  std::vector<TMedidaBench> mRapido, mLiteral;
  QList<t_linsem> rRapido, rLiteral;
  for (int i = 0; i < o.repeticoes; ++i) {
    mRapido.push_back(mede(modelo, SelecionaAcoesSemSetor));
    rRapido = modelo.Linhas();
    mLiteral.push_back(mede(modelo, literal));
    rLiteral = modelo.Linhas();
  }
  const TMedidaBench a = MelhorMedidaBench(mLiteral), b = MelhorMedidaBench(mRapido);
  long long marcas = 0;
  for (const t_linsem &l : rRapido)
    marcas += l.nom_acao.endsWith(QStringLiteral(" *"));
  std::printf("\n%lld stocks without sector (%lld marked new), best of %d runs\n",
              static_cast<long long>(rRapido.size()), marcas, o.repeticoes);
  ImprimeMedidasCargaBench("literal (codes, then the label per stock)", a, "grid load (one statement)", b, 42);
  const bool iguais = rRapido == rLiteral && !rRapido.isEmpty();
  std::printf("  rows equal (%lld rows)                      %s\n", static_cast<long long>(rRapido.size()),
              iguais ? "yes" : "NO");
  return iguais ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
  return ExecutaProgramaBench(argc, argv, "bench_acao_sem_setor", [](const QCoreApplication &app) {
    return executaBench(LeOpcoesCargaBench(app, QStringLiteral("stocks without sector"), 10000, 10));
  });
}
