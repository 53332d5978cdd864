// Publication into the central database: the portfolio stocks, the central
// temporary tables of the portfolio screens and the replacement of a
// published list.

#include "core/sync/Sincronizacao.h"

#include "core/base/Global.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/Tabelas.h"
#include "core/sync/TabelaAcaoCartRecom.h"
#include "core/sync/TabelaSincronizada.h"
#include "platform/Clock.h"

#include <QRegularExpression>

namespace {

TDateTime mesCorrente()
{
  const QDate hoje = Clock::hoje();
  return EncodeDate(hoje.year(), hoje.month(), 1);
}

// Table names reach the statement text: only plain identifiers pass.
QString identificador(const char *nome)
{
  static const QRegularExpression padrao(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  const QString texto = QString::fromLatin1(nome ? nome : "");
  if (!padrao.match(texto).hasMatch())
    throw EDatabaseError(QStringLiteral("Nome de tabela inválido: \"%1\".").arg(texto));
  return texto;
}

QString fragmento(const char *texto) { return QString::fromUtf8(texto ? texto : "").trimmed(); }

// Rolls the transaction back and keeps it going, as a caller that goes on
// with its own transaction expects; the local one keeps its open result sets.
void desfazMantendo(TTransacao &transacao)
{
  if (transacao.InTransaction())
    transacao.RollbackRetaining();
}

// ------------------------------------------------------- portfolio stocks

using sincronizacao::Coluna;
using sincronizacao::Lado;
using sincronizacao::Tabela;

using sincronizacao::acaoCartRecomCentral;
using sincronizacao::acaoCartRecomLocal;
using sincronizacao::colunasCarteira;
using sincronizacao::t_acacar;

// A portfolio: locally the user's, found by id; centrally the publisher's,
// found by description, name and market (never by the local id).
struct t_carrec {
  int32_t idf_cart_recom = 0, idf_usuario = 0, cod_mercado = 0;
  QString cpf_usuario, des_cart_recom, nom_cart_recom;
};
const Coluna<t_carrec> colunasCarRecLocal[] = {{"IDF_CART_RECOM", &t_carrec::idf_cart_recom},
    {"IDF_USUARIO", &t_carrec::idf_usuario}, {"COD_MERCADO", &t_carrec::cod_mercado},
    {"DES_CART_RECOM", &t_carrec::des_cart_recom}, {"NOM_CART_RECOM", &t_carrec::nom_cart_recom}};
const Tabela<t_carrec> carteiraLocal{"CARTEIRA_RECOMENDADA", nullptr, colunasCarRecLocal, 3};
const Coluna<t_carrec> colunasCarRecCentral[] = {{"DES_CART_RECOM", &t_carrec::des_cart_recom},
    {"NOM_CART_RECOM", &t_carrec::nom_cart_recom}, {"CPF_USUARIO", &t_carrec::cpf_usuario},
    {"COD_MERCADO", &t_carrec::cod_mercado}, {"IDF_CART_RECOM", &t_carrec::idf_cart_recom}};
const Tabela<t_carrec> carteiraCentral{nullptr, "carteira_recomendada", colunasCarRecCentral, 4};

// The row of the user's (local) or the publisher's (central) portfolio in
// the current market.
t_acacar acaoCarteira(int32_t idf_cart_recom, const QString &cod_acao = QString())
{
  return {.idf_cart_recom = idf_cart_recom, .idf_usuario = g_idf_usuario, .cod_mercado = g_parame.cod_mercado,
          .cpf_usuario = cpfPublicacao(), .cod_acao = cod_acao, .dat_cart_recom = mesCorrente()};
}

}  // namespace

// ------------------------------------------------------ publication rule

QString cpfPublicacao() { return g_cpf_administrador; }

bool republicaAoFechar(int entradaAlterou)
{
  if (entradaAlterou < 0 || entradaAlterou >= static_cast<int>(g_idc_alterou.size()))
    return false;
  return g_idc_alterou[static_cast<size_t>(entradaAlterou)] && VerUsuarioAdministrador();
}

void substituiListaCentral(const char *tabela, const std::function<void()> &substitui)
{
  const QString nome = identificador(tabela);
  // The published lists whose ids come from an auto-increment.
  static const QStringList listas{QStringLiteral("criterio_destaque"), QStringLiteral("link_acao"),
                                  QStringLiteral("carteira_recomendada")};
  if (!listas.contains(nome))
    throw EDatabaseError(QStringLiteral("Tabela \"%1\" não é uma lista publicada.").arg(nome));

  TGuardaTransacao transacao(dtmTabelas->fdtransRemoto());
  substitui();
  transacao.Confirma();
  // The server commits at this statement, so it runs only once the new list
  // is in; the counter goes back to just above the largest id.
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRT")};
  r.SqlAdd(QStringLiteral("alter table %1 auto_increment = 1").arg(nome));
  r.ExecSQL();
}

// ------------------------------------------------------------ portfolios

bool ExisteAcaoCartRecom(int32_t idf_cart_recom, const QString &cod_acao)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  return sincronizacao::existe(q, acaoCartRecomLocal, Lado::Local, acaoCarteira(idf_cart_recom, cod_acao));
}

int32_t ObtemIdfCartRecomRemoto(int32_t idf_cart_recom)
{
  t_carrec c;
  c.idf_cart_recom = idf_cart_recom;
  c.idf_usuario = g_idf_usuario;
  c.cod_mercado = g_parame.cod_mercado;
  c.cpf_usuario = cpfPublicacao();
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  if (!sincronizacao::leLinha(q, carteiraLocal, Lado::Local, c))
    return 0;
  c.idf_cart_recom = 0;
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
  return sincronizacao::leLinha(r, carteiraCentral, Lado::Central, c) ? c.idf_cart_recom : 0;
}

void RemoveAcoesCartRecom(int32_t idf_cart_recom, int32_t idf_cart_recom_remoto)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  sincronizacao::remove(q, acaoCartRecomLocal, Lado::Local, acaoCarteira(idf_cart_recom), colunasCarteira);
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
  sincronizacao::remove(r, acaoCartRecomCentral, Lado::Central, acaoCarteira(idf_cart_recom_remoto),
                        colunasCarteira);
}

bool InsereAcaoCartRecom(int32_t idf_cart_recom, const QString &cod_acao, int32_t idf_cart_recom_remoto,
                         Currency per_peso)
{
  if (!ExisteAcao(cod_acao) || ExisteAcaoCartRecom(idf_cart_recom, cod_acao)) {
    desfazMantendo(dtmTabelas->ibtransAcoes());
    desfazMantendo(dtmTabelas->fdtransRemoto());
    return false;
  }
  t_acacar a = acaoCarteira(idf_cart_recom, cod_acao);
  // The weight is a whole percentage in both tables.
  a.per_peso = per_peso.rounded(0).trunc();
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  sincronizacao::insere(q, acaoCartRecomLocal, Lado::Local, a);
  a.idf_cart_recom = idf_cart_recom_remoto;
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
  sincronizacao::insere(r, acaoCartRecomCentral, Lado::Central, a);
  return true;
}

// ------------------------------------------------------ temporary tables

void CriaTabelaTemporaria(const char *tabela, const char *colunas, const char *origem, const char *condicao,
                          const char *ordem, const QString &modo)
{
  const QString nome = identificador(tabela);
  const QString cols = fragmento(colunas);
  const QString cond = fragmento(condicao);
  const QString ord = fragmento(ordem);

  // Temporary tables belong to the connection's session, not to a query.
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRT")};
  if (modo == QLatin1String("N")) {
    r.SqlAdd(QStringLiteral("create temporary table ") + nome);
    r.SqlAdd(QStringLiteral("  (") + cols + QLatin1Char(')'));
  } else if (!cols.isEmpty() || !cond.isEmpty() || !ord.isEmpty()) {
    r.SqlAdd(QStringLiteral("create temporary table ") + nome + QStringLiteral(" as"));
    r.SqlAdd(QStringLiteral("  select ") + cols);
    r.SqlAdd(QStringLiteral("    from ") + identificador(origem));
    if (!cond.isEmpty())
      r.SqlAdd(QStringLiteral("    where ") + cond);
    if (!ord.isEmpty())
      r.SqlAdd(QStringLiteral("    order by ") + ord);
  } else {
    r.SqlAdd(QStringLiteral("create temporary table ") + nome);
    r.SqlAdd(QStringLiteral("  like ") + identificador(origem));
  }
  r.ExecSQL();
}

void RemoveTabelaTemporaria(const char *tabela)
{
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRT")};
  r.SqlAdd(QStringLiteral("drop temporary table ") + identificador(tabela));
  r.ExecSQL();
}
