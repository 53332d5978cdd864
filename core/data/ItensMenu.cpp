/*
 * Keeps a local record of when each central menu item was first seen, and reads a few values from
 * the central database. For the menu marks, the central numbers are read, the missing ones are
 * inserted locally and committed, and the recent ones are then selected and handed to the caller.
 * The helpers share one central and one local query, so each result is copied out before the next
 * statement is written.
 */
#include "core/data/ItensMenu.h"

#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/Tabelas.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QList>
#include <QSet>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

// A feature counts as new on the day it is first seen and the three after.
constexpr int diasItemNovo = 3;

TDateTime hoje() { return FromQDate(Clock::hoje()); }

// The item numbers of the statement the caller wrote, its first column, in
// its order; the statement is opened and closed here.
QList<int> leNumeros(TQuery &q)
{
  q.Open();
  QList<int> numeros;
  for (; !q.Eof(); q.Next())
    numeros << static_cast<int>(q.Fields(0).AsInteger());
  q.Close();
  return numeros;
}

QList<int> itensMenuCentrais()
{
  TQuery &r = dtmTabelas->fdqeryAuxiliarR();
  escreve(r, {"select idf_item_menu",
              "  from item_menu"});
  return leNumeros(r);
}

QSet<int> itensMenuLocais()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  escreve(q, {"select IDF_ITEM_MENU",
              "  from ITEM_MENU"});
  const QList<int> numeros = leNumeros(q);
  return QSet<int>(numeros.begin(), numeros.end());
}

// Numbers already stored are skipped and keep their first date; dating them again would make them
// look new forever. Numbers gone from the centre are not deleted.
void incluiItensMenu(const QList<int> &centrais)
{
  // Must be read before the insert is written, because both use the same local query. The set is
  // not updated in the loop, so `centrais` must hold no number twice.
  const QSet<int> locais = itensMenuLocais();
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  escreve(q, {"insert into ITEM_MENU",
              "  (IDF_ITEM_MENU, DAT_ITEM_MENU)",
              "values",
              "  (:IdfItemMenu, :DatItemMenu)"});
  for (int numero : centrais) {
    if (locais.contains(numero))
      continue;
    q.ParamByName(QStringLiteral("IdfItemMenu")).AsInteger(numero);
    q.ParamByName(QStringLiteral("DatItemMenu")).AsDate(hoje());
    q.ExecSQL();
  }
}

QList<int> itensMenuNovos()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  escreve(q, {"select IDF_ITEM_MENU",
              "  from ITEM_MENU",
              " where DAT_ITEM_MENU >= :DatItemMenu",
              " order by IDF_ITEM_MENU"});
  // On the 10th the limit is the 7th: an item dated the 7th is still new, one dated the 6th is
  // not.
  q.ParamByName(QStringLiteral("DatItemMenu")).AsDate(hoje() - diasItemNovo);
  return leNumeros(q);
}

// `coluna` goes into the statement as text, since a column name cannot be a parameter; pass only
// fixed names from the code, as the callers below do.
QString primeiroTexto(const QString &coluna)
{
  TQuery &r = dtmTabelas->fdqeryAuxiliarR();
  r.SqlClear();
  r.SqlAdd(QStringLiteral("select ") + coluna);
  acrescenta(r, {"  from parametro_sistema"});
  return PrimeiroValor(r).AsString().trimmed();
}

}  // namespace

void VerItemMenuNovo(const std::function<void(int numero)> &marca)
{
  // The numbers are collected first and marked only when everything ran
  // through, so a failure leaves the menus as they were.
  const QList<int> novos = RotinaRemota("VerItemMenuNovo", QList<int>(), [] {
    const QList<int> centrais = itensMenuCentrais();
    g_qtd_itens = static_cast<int32_t>(centrais.size());
    TGuardaTransacao local(dtmTabelas->ibtransAcoes());
    // With an empty local table every central number is dated today, so all of them are marked on
    // the first run.
    incluiItensMenu(centrais);
    local.Confirma();
    return itensMenuNovos();
  });
  // Runs outside RotinaRemota, so an exception from `marca` goes straight to the caller.
  for (int numero : novos)
    marca(numero);
}

QString ObtemLinkCotacoes()
{
  return RotinaRemota("ObtemLinkCotacoes", QString(), [] { return primeiroTexto(QStringLiteral("link_cotacoes")); });
}

QString ObtemLinkClasSetor()
{
  return RotinaRemota("ObtemLinkClasSetor", QString(),
                      [] { return primeiroTexto(QStringLiteral("link_clas_setor")); });
}

void VerLogErroSistema()
{
  RotinaRemotaSemResultado("VerLogErroSistema", [] {
    TQuery &r = dtmTabelas->fdqeryAuxiliarR();
    escreve(r, {"select count(*) as QTD",
                "  from log_erro_sistema",
                " where dat_hor_erro >= :DatHorErro"});
    // Counts from the start of yesterday, not the last 24 hours: at 15:00 on the 10th, an error
    // from 00:30 on the 9th still counts.
    r.ParamByName(QStringLiteral("DatHorErro")).AsDateTime(hoje() - 1);
    if (Existe(r))
      Dialogs::Erro(QStringLiteral("Encontrados erros de sistema ontem ou hoje."));
  });
}
