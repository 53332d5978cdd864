// Timing program of the link-parameter grid: loading every quoted stock of a
// market of 20,000 with its label, this link's parameter and its
// verification mark (three statements for the market), against the literal
// way in the same run (the distinct quoted codes, then per stock its label
// by ObtemNomeAcao, its parameter and its mark, one statement each). Both
// must give the same grid; the program prints the times, the statements and
// their ratio.
//
//   bench_par_links [--acoes N] [--dias N] [--repeticoes N] [--pasta DIR]
//
// Run by hand; never by CI.

#include "bench/AmbienteBench.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "registers/ParLinksAcoes.h"

#include <QDate>

#include <algorithm>
#include <cstdio>
#include <vector>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

using Opcoes = TOpcoesCargaBench;

// One grid row as the screen shows it: code, label, parameter, orange.
struct Linha {
  QString cod, des, param;
  bool laranja = false;
  // The vectors of both ways are compared through this, position by position, so a single
  // differing label, parameter or mark makes the whole result unequal.
  bool operator==(const Linha &o) const
  {
    return cod == o.cod && des == o.des && param == o.param && laranja == o.laranja;
  }
};

// Fills the local database that both ways read, commits it and returns the generated days. The
// quote, parameter and mark inserts use separate shared queries, so their texts stay in place
// through the loop and just the bound values change.
std::vector<QDate> geraMercado(const Opcoes &o)
{
  // The 20 extra days leave room for the staggered starts below: the highest index used is 19 +
  // o.dias - 1, still inside the vector.
  const std::vector<QDate> dias = DiasUteisBench(QDate(2026, 1, 5), 20 + o.dias, {});
  TQuery &acao = PreparaInsercaoAcaoBench(
      QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO)"
                     " values (:CodAcao, :DesAcao, :CodTipoAcao, '010')"));
  TQuery &cot = dtmTabelas->ibqeryCotacoes();
  PreparaInsercaoFechamentoBench(cot);
  TQuery &par = dtmTabelas->ibqeryAuxiliar2();
  escreve(par, {"insert into PARAM_LINK_ACAO values ('Investing', 'I', :CodAcao, :ParamAcao)"});
  TQuery &marca = dtmTabelas->ibqeryAuxiliar();
  escreve(marca, {"insert into ACAO_LINK_VERIFICA values ('Investing', 'I', :CodAcao)"});
  for (int i = 0; i < o.acoes; ++i) {
    const QString codigo = CodigoAcaoGeradaBench(i);
    acao.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
    acao.ParamByName(QStringLiteral("DesAcao")).AsString(QStringLiteral("EMPRESA%1").arg(i));
    acao.ParamByName(QStringLiteral("CodTipoAcao")).AsString(i % 2 ? QStringLiteral("ON") : QStringLiteral("PN"));
    acao.ExecSQL();
    // Staggers the first quote by 0 to 19 days: stock 1 starts at day 7, stock 2 at 14, stock 3 at
    // 1 (21 % 20).
    const int inicio = (i * 7) % 20;
    for (int d = 0; d < o.dias; ++d) {
      cot.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
      cot.ParamByName(QStringLiteral("DatAcao")).AsDate(FromQDate(dias[size_t(inicio + d)]));
      cot.ExecSQL();
    }
    // Splits the stocks in thirds: 0, 3, 6 get a parameter, 1, 4, 7 get a verification mark and 2,
    // 5, 8 get neither, so the grid has plain, orange and empty rows to compare.
    if (i % 3 == 0) {
      par.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
      par.ParamByName(QStringLiteral("ParamAcao")).AsString(QStringLiteral("empresa-%1").arg(i));
      par.ExecSQL();
    } else if (i % 3 == 1) {
      marca.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
      marca.ExecSQL();
    }
  }
  dtmTabelas->ibtransAcoes().Commit();
  // Firebird does not refresh an index's stored selectivity as rows are inserted, and its
  // optimizer plans by that figure. It is recomputed here, once the quotes are committed, so that
  // neither way is timed on plans made for an empty table.
  TQuery &s = dtmTabelas->ibqeryAuxiliarC();
  escreve(s, {"set statistics index PK_COTACAO"});
  s.ExecSQL();
  dtmTabelas->ibtransAcoes().Commit();
  return dias;
}

// First column of the first row that `sql` gives for the stock, trimmed. No row and a blank value
// both come back empty. The text must have a :CodAcao parameter, and each call replaces whatever
// ibqeryAuxiliar held.
QString uma(const char *sql, const QString &cod)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  q.SqlClear();
  q.SqlAdd(QString::fromLatin1(sql));
  q.ParamByName(QStringLiteral("CodAcao")).AsString(cod);
  q.Open();
  const QString v = q.Eof() ? QString() : q.Fields(0).AsString().trimmed();
  q.Close();
  return v;
}

// The literal way: the codes, then three statements per stock.
std::vector<Linha> literal()
{
  const QString mercado = ObtemSqlTipoMercado(g_parame.cod_mercado);
  QStringList codigos;
  TQuery &q = dtmTabelas->ibqeryAuxiliarC1();
  escreve(q, {"select distinct a.COD_ACAO",
              "  from COTACAO a, ACAO b",
              " where a.COD_ACAO = b.COD_ACAO"});
  // The market's condition is joined straight after "and", so it must bring its own separator and
  // fit the aliases a and b.
  q.SqlAdd(QStringLiteral("   and") + mercado);
  // The order must match the grid's index on the code, since rows are compared by position.
  acrescenta(q, {" order by a.COD_ACAO"});
  q.Open();
  for (; !q.Eof(); q.Next())
    codigos << q.Fields(0).AsString().trimmed();
  q.Close();
  std::vector<Linha> linhas;
  linhas.reserve(size_t(codigos.size()));
  for (const QString &c : codigos) {
    Linha l{c, ObtemNomeAcao(c, mercado),
            uma("select PARAM_ACAO from PARAM_LINK_ACAO where DES_LINK_ACAO = 'Investing' and IDT_TIPO = 'I'"
                " and COD_ACAO = :CodAcao",
                c)};
    // A parameter rules out orange, and the && then skips the mark's statement: of 20,000 stocks,
    // the 6,667 with a parameter need no such lookup and 13,333 do.
    l.laranja = l.param.isEmpty()
                && !uma("select COD_ACAO from ACAO_LINK_VERIFICA where DES_LINK_ACAO = 'Investing' and"
                        " IDT_TIPO = 'I' and COD_ACAO = :CodAcao",
                        c)
                        .isEmpty();
    linhas.push_back(std::move(l));
  }
  return linhas;
}

// Loads and fills the grid anew on each call, then copies its cells out; that copying is part of
// the measured time. Grid rows and columns are read from 1.
std::vector<Linha> daGrade(TParLinksAcoes &r)
{
  r.CarregaRegistros();
  // Chosen before the filling, so that the rows come out in code order like those of the literal
  // way.
  dtmTabelas->clidsParLinksAcoes().setIndexName(QStringLiteral("indCodAcao"));
  r.PreencheGrade();
  std::vector<Linha> linhas;
  linhas.reserve(size_t(r.QtdAcoes()));
  for (int i = 1; i <= r.QtdAcoes(); ++i)
    linhas.push_back({r.Celula(i, 1), r.Celula(i, 2), r.Celula(i, 3), r.Laranja(i)});
  return linhas;
}

int executaBench(const Opcoes &o)
{
  TBancoBench banco(o.pasta, "bench_par_links");
  std::printf("generating %d quoted stocks, %d quotes each...\n", o.acoes, o.dias);
  std::fflush(stdout);
  const std::vector<QDate> dias = geraMercado(o);
  // Both ways depend on these globals, so they are set before the first run. The date limits come
  // before g_dat_acao_nova, which is counted back from them.
  g_parame.cod_mercado = 0;
  g_parame.nro_acoes_novas = 5;
  g_dat_cot_maxima = FromQDate(dias.back());
  g_dat_cot_minima = FromQDate(dias.front());
  g_dat_acao_nova = SomaDiasUteis(-5, QStringLiteral("N"), g_dat_cot_maxima, g_dat_cot_maxima, g_dat_cot_minima);
  // Must name the same link and type, 'Investing' and 'I', as the generated rows and the literal
  // way's statements, or the grid would show other parameters and marks.
  g_parlnk = {1, QStringLiteral("Investing"), QStringLiteral("I"), QString(), QStringLiteral("S")};

  TParLinksAcoes r;
  std::vector<TMedidaBench> mRapido, mLiteral;
  std::vector<Linha> rRapido, rLiteral;
  // The two ways alternate, so a change in the machine's load tends to touch both. Each run
  // overwrites the rows, which leaves the last pair for the comparison.
  for (int i = 0; i < o.repeticoes; ++i) {
    mRapido.push_back(MedeBench([&] { rRapido = daGrade(r); }));
    mLiteral.push_back(MedeBench([&] { rLiteral = literal(); }));
  }
  const TMedidaBench a = MelhorMedidaBench(mLiteral), b = MelhorMedidaBench(mRapido);
  std::printf("\n%lld quoted stocks, best of %d runs\n", static_cast<long long>(rRapido.size()), o.repeticoes);
  ImprimeMedidasCargaBench("literal (codes, then label, parameter, mark per stock)", a, "grid load (three statements)",
                           b, 54);
  // Two empty results would also be equal, so an empty grid counts as a failure and the program
  // returns 1.
  const bool iguais = rRapido == rLiteral && !rRapido.empty();
  std::printf("  rows equal                                             %s\n", iguais ? "yes" : "NO");
  return iguais ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
  return ExecutaProgramaBench(argc, argv, "bench_par_links", [](const QCoreApplication &app) {
    return executaBench(LeOpcoesCargaBench(app, QStringLiteral("quoted stocks"), 20000, 5));
  });
}
