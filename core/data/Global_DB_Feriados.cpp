// The yearly holiday set kept on the central server and its local copy.

#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/LeValor.h"
#include "core/data/Tabelas.h"
#include "platform/Clock.h"

using ComandosSql::escreve;

namespace {

// Dates that GeraFeriados inserted in this run: the only rows RemoveFeriados
// may take away again.
QList<TDateTime> g_feriados_gerados;

int anoCorrente() { return Clock::hoje().year(); }

// Closes the query it is handed before returning, so VerificaFeriadosMoveis can call it twice on
// the same one; the dates live on in the returned list.
QList<TDateTime> moveis(TQuery &q, int ano)
{
  escreve(q, {"select dat_feriado",
              "  from feriado",
              " where idc_fixo = 'N'",
              "   and year(dat_feriado) = :AnoFeriado",
              " order by dat_feriado"});
  q.ParamByName(QStringLiteral("AnoFeriado")).AsInteger(ano);
  q.Open();
  QList<TDateTime> datas;
  for (; !q.Eof(); q.Next())
    datas << q.FieldByName(QStringLiteral("dat_feriado")).AsDateTime();
  q.Close();
  return datas;
}

}  // namespace

void CarregaFeriados()
{
  // Emptied first, so a second load replaces the list instead of doubling its dates.
  g_lis_feriados.clear();
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  escreve(q, {"select DAT_FERIADO",
              "  from FERIADO",
              " where IDC_ATIVO = 'S'",
              " order by DAT_FERIADO"});
  q.Open();
  // The dates are kept as DateToStr text, so a date looked up in the list must be formatted the
  // same way.
  for (; !q.Eof(); q.Next())
    g_lis_feriados << DateToStr(q.FieldByName(QStringLiteral("DAT_FERIADO")).AsDateTime());
  q.Close();
}

// IDC_ATIVO is not tested, so an inactive holiday, which CarregaFeriados leaves out, still gives
// its description. A date without a row gives an empty string.
QString ObtemDesFeriado(TDateTime data)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  return LeValor(q,
                 {QStringLiteral("select DES_FERIADO"),
                  QStringLiteral("  from FERIADO"),
                  QStringLiteral(" where DAT_FERIADO = :DatFeriado")},
                 [&] { q.ParamByName(QStringLiteral("DatFeriado")).AsDate(data); },
                 [](const TCampo &c) { return c.AsString().trimmed(); });
}

t_atufer AtualizaFeriados()
{
  return RotinaRemota("AtualizaFeriados", t_atufer::Erro, [] {
    TQuery &r = dtmTabelas->fdqeryAuxiliarR();
    g_qtd_itens = static_cast<int32_t>(Conta(escreve(r, {"select count(*) as QTD",
                                                         "  from feriado",
                                                         " where year(dat_feriado) = :AnoCorrente"},
                                                     "AnoCorrente", anoCorrente())));
    // Returning before the delete keeps the local rows when the server has no holiday for the
    // current year.
    if (g_qtd_itens == 0)
      return t_atufer::AnoAusente;

    // The local list is replaced as a whole or not at all.
    TGuardaTransacao local(dtmTabelas->ibtransAcoes());
    TQuery &l = dtmTabelas->ibqeryAuxiliar();
    escreve(l, {"delete from FERIADO",
                " where 1 = 1"});
    l.ExecSQL();

    // Other years and inactive rows are copied too. g_lis_feriados is not touched here: it shows
    // the new rows only after CarregaFeriados runs again.
    escreve(r, {"select dat_feriado, des_feriado, idc_fixo, idc_ativo",
                "  from feriado",
                " order by dat_feriado"});
    r.Open();
    escreve(l, {"insert into FERIADO",
                "  (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO)",
                "values",
                "  (:DatFeriado, :DesFeriado, :IdcFixo, :IdcAtivo)"});
    // Prepared once and run per row; r stays open as the source meanwhile, so the two must be
    // separate queries.
    l.Prepare();
    for (; !r.Eof(); r.Next()) {
      l.ParamByName(QStringLiteral("DatFeriado")).AsDate(r.FieldByName(QStringLiteral("dat_feriado")).AsDateTime());
      l.ParamByName(QStringLiteral("DesFeriado")).AsString(r.FieldByName(QStringLiteral("des_feriado")).AsString().trimmed());
      l.ParamByName(QStringLiteral("IdcFixo")).AsString(r.FieldByName(QStringLiteral("idc_fixo")).AsString());
      l.ParamByName(QStringLiteral("IdcAtivo")).AsString(r.FieldByName(QStringLiteral("idc_ativo")).AsString());
      l.ExecSQL();
    }
    r.Close();
    local.Confirma();
    return t_atufer::Substituidos;
  });
}

// Builds the current year by moving last year's rows on by one year: in 2025, 2024-12-25 becomes
// 2025-12-25. Movable holidays also keep their day and month, so their new dates still need
// checking. With no rows last year it inserts nothing and still returns true.
bool GeraFeriados()
{
  return RotinaRemota("GeraFeriados", false, [] {
    TQuery &r = dtmTabelas->fdqeryAuxiliarR();
    QList<TDateTime> gerados;
    TGuardaTransacao transacao(dtmTabelas->fdtransRemoto());
    // Must keep the same date expression and year filter as the insert below, since this list
    // stands for the rows that the insert creates.
    escreve(r, {"select date_add(dat_feriado, interval 1 year) as dat_feriado",
                "  from feriado",
                " where year(dat_feriado) = :AnoFeriado"});
    r.ParamByName(QStringLiteral("AnoFeriado")).AsInteger(anoCorrente() - 1);
    r.Open();
    for (; !r.Eof(); r.Next())
      gerados << r.FieldByName(QStringLiteral("dat_feriado")).AsDateTime();
    r.Close();

    escreve(r, {"insert into feriado",
                "  (dat_feriado, des_feriado, idc_fixo, idc_ativo)",
                "select date_add(dat_feriado, interval 1 year), des_feriado, idc_fixo, idc_ativo",
                "  from feriado",
                " where year(dat_feriado) = :AnoFeriado"},
            "AnoFeriado", anoCorrente() - 1)
        .ExecSQL();
    transacao.Confirma();
    // Set only after the commit, so a failed run never lists dates that were not stored.
    g_feriados_gerados = gerados;
    return true;
  });
}

void RemoveFeriados()
{
  if (g_feriados_gerados.isEmpty())
    return;
  RotinaRemotaSemResultado("RemoveFeriados", [] {
    TQuery &r = dtmTabelas->fdqeryAuxiliarR();
    // The year test limits the removal to the current year: dates generated for 2025 match nothing
    // once the clock says 2026.
    escreve(r, {"delete from feriado",
                " where dat_feriado = :DatFeriado",
                "   and year(dat_feriado) = :AnoCorrente"});
    r.Prepare();
    for (TDateTime d : g_feriados_gerados) {
      r.ParamByName(QStringLiteral("DatFeriado")).AsDate(d);
      r.ParamByName(QStringLiteral("AnoCorrente")).AsInteger(anoCorrente());
      r.ExecSQL();
    }
    // Reached only when each delete ran; after an error the dates stay listed for another call.
    g_feriados_gerados.clear();
  });
}

// An error gives true, the same answer as a positive comparison.
bool VerificaFeriadosMoveis()
{
  return RotinaRemota("VerificaFeriadosMoveis", true, [] {
    TQuery &r = dtmTabelas->fdqeryAuxiliarR();
    // Last year's dates come first in the joined list, whichever call runs first.
    return FeriadosMoveisAlterados(moveis(r, anoCorrente() - 1) + moveis(r, anoCorrente()), anoCorrente());
  });
}
