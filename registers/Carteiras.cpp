/*
 * Keeps the user's recommended portfolios of the current market and mirrors them between the local
 * database, owned by g_idf_usuario, and the server, owned by cpfPublicacao(). Ids may differ
 * between the two, so portfolios are matched by description, name and market. DescricaoCarteiras
 * gives the navigation screen its queries and callbacks, and TfrmCarteiras adds the month label
 * and two buttons. VerAtuCarteiras must find something newer before AtualizaCarteiras will pull
 * it; in the other direction, closing the screen after a change publishes through AtuCartRecom if
 * republicaAoFechar agrees. TfrmLisCarteiras prints the portfolios with their stocks.
 */
#include "registers/Carteiras.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/ListagemNavegacao.h"
#include "core/data/Tabelas.h"
#include "core/session/DadosUsuario.h"
#include "core/sync/Sincronizacao.h"
#include "core/sync/TabelaAcaoCartRecom.h"
#include "core/sync/TabelaSincronizada.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/ShellOpen.h"
#include "registers/ComandosLocais.h"
#include "registers/common/BotaoNavegador.h"
#include "registers/common/MaiusculasDigitadas.h"
#include "registers/common/TelaMenu.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>

#include <vector>

// True while the check for newer central portfolios is still due. Showing the screen sets it, and
// the first check clears it, so one showing asks the server once.
bool g_idc_ver_atu_carteiras = false;
// The outcome of the last VerAtuCarteiras. AtualizaCarteiras refuses to start while it is false.
bool g_idc_carteiras_atualizadas = false;

namespace {

const QString kAguardeAtualizando = QStringLiteral("Aguarde. Atualizando carteiras...");
const QString kAguardeVerificando = QStringLiteral("Aguarde. Verificando as carteiras...");

using ComandosLocais::confirmaRetendo;
using ComandosLocais::escreve;
using ComandosLocais::par;

// The administrator's CPF and the market every central statement binds.
void cpfMercado(TQuery &r)
{
  // The statement must hold both :CpfUsuario and :CodMercado. The query that reads the keys of all
  // markets therefore binds its CPF by itself.
  par(r, "CpfUsuario").AsString(cpfPublicacao());
  par(r, "CodMercado").AsInteger(g_parame.cod_mercado);
}

// Trimming removes padding, so that a key read from one database can be bound as a search value in
// the other.
QString texto(const TQuery &q, const char *coluna) { return q.FieldByName(QString::fromLatin1(coluna)).AsString().trimmed(); }

// A portfolio's key and link as read.
struct t_carteira {
  QString des_cart_recom;
  QString nom_cart_recom;
  QString link_cart_recom;
};

struct t_acao_carteira {
  TDateTime dat_cart_recom = 0;
  QString cod_acao;
  qint64 per_peso = 0;
};

// A portfolio's stock written on either side by the one description of
// the table: locally the user's, centrally the administrator's.
void insereAcao(TQuery &q, sincronizacao::Lado lado, int32_t idf_cart_recom, const t_acao_carteira &a)
{
  // Both owners, user id and CPF, are filled in whatever the side. The caller must pass the id the
  // portfolio has on that same side, since a local id means nothing centrally.
  const sincronizacao::t_acacar linha{.idf_cart_recom = idf_cart_recom, .idf_usuario = g_idf_usuario,
                                      .cod_mercado = g_parame.cod_mercado, .cpf_usuario = cpfPublicacao(),
                                      .cod_acao = a.cod_acao, .dat_cart_recom = a.dat_cart_recom,
                                      .per_peso = a.per_peso};
  sincronizacao::insere(q, sincronizacao::acaoCartRecom(lado), lado, linha);
}

// Between rows the register repaints and the wait box its caller opened
// shows again: the same box, never a new one.
void mostraAguarde(const QString &mensagem)
{
  // The callers loop without returning to the event loop, so without this call the window would
  // look frozen during a long update.
  AtualizaMensagem(mensagem);
  ProcessaPintura();
}

// A portfolio found by its key: description, name, owner (locally the
// user, centrally the administrator's CPF) and market; its id follows.
struct t_chave_carteira {
  QString des_cart_recom, nom_cart_recom, cpf_usuario;
  int32_t idf_usuario = 0, cod_mercado = 0, idf_cart_recom = 0;
};
using ColunaChave = sincronizacao::Coluna<t_chave_carteira>;
// The order matters: the 4 in the table below makes the first four columns the search key, and the
// fifth, the id, is what the search brings back. A new key column goes before the id and raises
// that number.
const ColunaChave colunasChaveLocal[] = {{"DES_CART_RECOM", &t_chave_carteira::des_cart_recom},
    {"NOM_CART_RECOM", &t_chave_carteira::nom_cart_recom}, {"IDF_USUARIO", &t_chave_carteira::idf_usuario},
    {"COD_MERCADO", &t_chave_carteira::cod_mercado}, {"IDF_CART_RECOM", &t_chave_carteira::idf_cart_recom}};
// The null stands for the other side's table name, so this description serves Lado::Local alone,
// as the central one serves Lado::Central.
const sincronizacao::Tabela<t_chave_carteira> chaveCarteiraLocal{"CARTEIRA_RECOMENDADA", nullptr,
                                                                 colunasChaveLocal, 4};
// The CPF takes the place of the user id here; the rest of the key is the same as on the local
// side.
const ColunaChave colunasChaveCentral[] = {{"DES_CART_RECOM", &t_chave_carteira::des_cart_recom},
    {"NOM_CART_RECOM", &t_chave_carteira::nom_cart_recom}, {"CPF_USUARIO", &t_chave_carteira::cpf_usuario},
    {"COD_MERCADO", &t_chave_carteira::cod_mercado}, {"IDF_CART_RECOM", &t_chave_carteira::idf_cart_recom}};
const sincronizacao::Tabela<t_chave_carteira> chaveCarteiraCentral{nullptr, "carteira_recomendada",
                                                                   colunasChaveCentral, 4};

// --------------------------------------------------------------- the update

// The user's local portfolio of the market with this key; 0 when there is
// none.
int32_t idfCarteiraLocal(const QString &des, const QString &nom)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  // Filled by position: description, name, CPF, user, market. The CPF stays empty because the
  // local key has no such column, and the id starts at 0.
  t_chave_carteira c{des, nom, QString(), g_idf_usuario, g_parame.cod_mercado};
  // Zero doubles as "not found", which relies on no portfolio having the id 0.
  return sincronizacao::leLinha(q, chaveCarteiraLocal, sincronizacao::Lado::Local, c) ? c.idf_cart_recom : 0;
}

// Clears one portfolio's stocks, either to make room for the server's list or before the portfolio
// itself is deleted.
void removeAcoesLocais(int32_t idf)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  escreve(q, {"delete from ACAO_CART_RECOM", "  where IDF_CART_RECOM = :IdfCartRecom and",
              "        IDF_USUARIO = :IdfUsuario and", "        COD_MERCADO = :CodMercado"});
  par(q, "IdfCartRecom").AsInteger(idf);
  AtribuiUsuarioMercado(q);
  q.ExecSQL();
}

std::vector<t_acao_carteira> acoesCentrais(const QString &des, const QString &nom)
{
  // Finds the stocks through the portfolio's key, so the caller needs no central id. The heaviest
  // stock comes first, and equal weights go by code.
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC1")};
  escreve(r, {"select B.dat_cart_recom,", "       B.cod_acao,", "       B.per_peso",
              "  from carteira_recomendada A, acao_cart_recom B", "  where A.idf_cart_recom = B.idf_cart_recom and",
              "        A.cpf_usuario = B.cpf_usuario and", "        A.cod_mercado = B.cod_mercado and",
              "        A.cpf_usuario = :CpfUsuario and", "        A.cod_mercado = :CodMercado and",
              "        A.des_cart_recom = :DesCartRecom and", "        A.nom_cart_recom = :NomCartRecom",
              "  order by A.idf_cart_recom, B.per_peso desc, B.cod_acao"});
  cpfMercado(r);
  par(r, "DesCartRecom").AsString(des);
  par(r, "NomCartRecom").AsString(nom);
  r.Open();
  // The rows are copied and the query closed before the caller starts its own writes.
  std::vector<t_acao_carteira> acoes;
  for (; !r.Eof(); r.Next())
    acoes.push_back({r.FieldByName(QStringLiteral("dat_cart_recom")).AsDateTime(), texto(r, "cod_acao"),
                     r.FieldByName(QStringLiteral("per_peso")).AsInteger()});
  r.Close();
  return acoes;
}

void LimpaTCarteiraRecom(TQuery &q)
{
  // Empties the work table before use, against leftovers, and again afterwards.
  escreve(q, {"delete from T_CARTEIRA_RECOM"});
  q.ExecSQL();
}

// The user's portfolios of the market whose key the work table lacks,
// compared column by column: joined texts would let "AB" + "C" pass for
// "A" + "BC".
const char *const kSemChaveLocal = "        not exists (select 1 from T_CARTEIRA_RECOM t"
                                   " where t.DES_CART_RECOM = a.DES_CART_RECOM and"
                                   " t.NOM_CART_RECOM = a.NOM_CART_RECOM and"
                                   " t.COD_MERCADO = a.COD_MERCADO)";

// Works in two passes: first each central portfolio is brought in with its stocks, then the local
// ones without a central twin are removed. It commits nothing itself; AtualizaCarteiras wraps it
// in one transaction, so an exception halfway undoes both passes.
void atualizaDoServidor()
{
  // The administrator's portfolios of the market.
  std::vector<t_carteira> centrais;
  {
    // The list is read to its end and closed first, because the loop below runs further central
    // queries for each portfolio.
    TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
    escreve(r, {"select des_cart_recom,", "       nom_cart_recom,", "       link_cart_recom",
                "  from carteira_recomendada", "  where cpf_usuario = :CpfUsuario and",
                "        cod_mercado = :CodMercado"});
    cpfMercado(r);
    r.Open();
    for (; !r.Eof(); r.Next())
      centrais.push_back({texto(r, "des_cart_recom"), texto(r, "nom_cart_recom"), texto(r, "link_cart_recom")});
    r.Close();
  }
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar2")};
  for (const t_carteira &c : centrais) {
    int32_t idf = idfCarteiraLocal(c.des_cart_recom, c.nom_cart_recom);
    if (idf != 0) {
      // The local description, name and flag stay.
      escreve(q, {"update CARTEIRA_RECOMENDADA", "  set LINK_CART_RECOM = :LinkCartRecom",
                  "  where IDF_CART_RECOM = :IdfCartRecom"},
              "LinkCartRecom", c.link_cart_recom, "IdfCartRecom", idf)
          .ExecSQL();
      // The stocks are replaced as a whole rather than compared. If this side holds A and B and
      // the server holds B and C, both local rows go and B and C are inserted, so A does not
      // linger.
      removeAcoesLocais(idf);
    } else {
      // A portfolio new to this installation arrives active; for a known one the update above
      // leaves IDC_ATIVA alone, so a user's deactivation survives.
      escreve(q, {"insert into CARTEIRA_RECOMENDADA",
                  "  (DES_CART_RECOM, NOM_CART_RECOM, IDF_USUARIO, COD_MERCADO, LINK_CART_RECOM, IDC_ATIVA)",
                  "  values (:DesCartRecom, :NomCartRecom, :IdfUsuario, :CodMercado, :LinkCartRecom, 'S')"});
      par(q, "DesCartRecom").AsString(c.des_cart_recom);
      par(q, "NomCartRecom").AsString(c.nom_cart_recom);
      AtribuiUsuarioMercado(q);
      par(q, "LinkCartRecom").AsString(c.link_cart_recom);
      q.ExecSQL();
      // The insert does not hand back the id it was given, so it is looked up by the key just
      // written; the stocks need it.
      idf = idfCarteiraLocal(c.des_cart_recom, c.nom_cart_recom);
    }
    for (const t_acao_carteira &a : acoesCentrais(c.des_cart_recom, c.nom_cart_recom)) {
      // A stock this installation lacks is left out without a word.
      if (!ExisteAcao(a.cod_acao))
        continue;
      insereAcao(q, sincronizacao::Lado::Local, idf, a);
      mostraAguarde(kAguardeAtualizando);
    }
    mostraAguarde(kAguardeAtualizando);
  }

  // What the server no longer holds goes, with its stocks.
  LimpaTCarteiraRecom(q);
  {
    TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
    // This read takes in all markets of the CPF. That does no harm, as the comparison includes
    // COD_MERCADO and the deletions below are limited to the current market.
    escreve(r, {"select des_cart_recom,", "       nom_cart_recom,", "       cod_mercado",
                "  from carteira_recomendada", "  where cpf_usuario = :CpfUsuario"});
    par(r, "CpfUsuario").AsString(cpfPublicacao());
    r.Open();
    for (; !r.Eof(); r.Next()) {
      // escreve sets the statement, binds the name and value pairs that follow it and returns the
      // query, so that ExecSQL can be chained. Statements with user and market parameters bind
      // them in separate calls instead.
      escreve(q, {"insert into T_CARTEIRA_RECOM", "  (DES_CART_RECOM, NOM_CART_RECOM, COD_MERCADO)",
                  "  values (:DesCartRecom, :NomCartRecom, :CodMercado)"},
              "DesCartRecom", texto(r, "des_cart_recom"), "NomCartRecom", texto(r, "nom_cart_recom"),
              "CodMercado", r.FieldByName(QStringLiteral("cod_mercado")).AsInteger())
          .ExecSQL();
    }
    r.Close();
  }
  // The ids are gathered before anything is deleted. Stocks are removed by portfolio id, and once
  // the portfolio row is gone nothing here could tell which ids to clear.
  std::vector<int32_t> semTwin;
  {
    TQuery l{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
    // The shared condition speaks of the outer row as "a", so statements that use it must give
    // CARTEIRA_RECOMENDADA that alias.
    escreve(l, {"select a.IDF_CART_RECOM", "  from CARTEIRA_RECOMENDADA a", "  where a.IDF_USUARIO = :IdfUsuario and",
                "        a.COD_MERCADO = :CodMercado and", kSemChaveLocal});
    AtribuiUsuarioMercado(l);
    l.Open();
    for (; !l.Eof(); l.Next())
      semTwin.push_back(static_cast<int32_t>(l.Fields(0).AsInteger()));
    l.Close();
  }
  for (int32_t idf : semTwin)
    removeAcoesLocais(idf);
  // Repeats the condition of the select above. The work table must not change between the two, or
  // portfolios could go while their stocks stay.
  escreve(q, {"delete from CARTEIRA_RECOMENDADA a", "  where a.IDF_USUARIO = :IdfUsuario and",
              "        a.COD_MERCADO = :CodMercado and", kSemChaveLocal});
  AtribuiUsuarioMercado(q);
  q.ExecSQL();
  LimpaTCarteiraRecom(q);
  AtualizaGenerator(QStringLiteral("GEN_CARTEIRA_RECOMENDADA_ID"), QStringLiteral("IDF_CART_RECOM"),
                    QStringLiteral("CARTEIRA_RECOMENDADA"));
}

// ---------------------------------------------------------- the publication

std::vector<t_carteira> carteirasAtivas()
{
  // Inactive portfolios are left out, and that also takes them off the server: publica deletes
  // central portfolios whose key is not in this list.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  escreve(q, {"select DES_CART_RECOM,", "       NOM_CART_RECOM,", "       LINK_CART_RECOM",
              "  from CARTEIRA_RECOMENDADA", "  where IDF_USUARIO = :IdfUsuario and", "        COD_MERCADO = :CodMercado and",
              "        IDC_ATIVA = 'S'", "  order by DES_CART_RECOM, NOM_CART_RECOM"});
  AtribuiUsuarioMercado(q);
  q.Open();
  std::vector<t_carteira> ativas;
  for (; !q.Eof(); q.Next())
    ativas.push_back({texto(q, "DES_CART_RECOM"), texto(q, "NOM_CART_RECOM"), texto(q, "LINK_CART_RECOM")});
  q.Close();
  return ativas;
}

std::vector<t_acao_carteira> acoesLocais(const QString &des, const QString &nom)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  // The local counterpart of acoesCentrais, with the same order, but joined on the user id and
  // limited to active portfolios.
  escreve(q, {"select b.DAT_CART_RECOM,", "       b.COD_ACAO,", "       b.PER_PESO",
              "  from CARTEIRA_RECOMENDADA a, ACAO_CART_RECOM b", "  where a.IDF_CART_RECOM = b.IDF_CART_RECOM and",
              "        a.IDF_USUARIO = b.IDF_USUARIO and", "        a.COD_MERCADO = b.COD_MERCADO and",
              "        a.IDF_USUARIO = :IdfUsuario and", "        a.COD_MERCADO = :CodMercado and",
              "        a.DES_CART_RECOM = :DesCartRecom and", "        a.NOM_CART_RECOM = :NomCartRecom and",
              "        a.IDC_ATIVA = 'S'", "  order by a.IDF_CART_RECOM, b.PER_PESO desc, b.COD_ACAO"});
  AtribuiUsuarioMercado(q);
  par(q, "DesCartRecom").AsString(des);
  par(q, "NomCartRecom").AsString(nom);
  q.Open();
  std::vector<t_acao_carteira> acoes;
  for (; !q.Eof(); q.Next())
    acoes.push_back({q.FieldByName(QStringLiteral("DAT_CART_RECOM")).AsDateTime(), texto(q, "COD_ACAO"),
                     q.FieldByName(QStringLiteral("PER_PESO")).AsInteger()});
  q.Close();
  return acoes;
}

// The administrator's central portfolio of the market with this key; 0 when
// there is none.
int32_t idfCarteiraCentral(const QString &des, const QString &nom)
{
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR1")};
  // Here the CPF is filled and the user id stays 0, as the central key does not contain it.
  t_chave_carteira c{des, nom, cpfPublicacao(), 0, g_parame.cod_mercado};
  return sincronizacao::leLinha(r, chaveCarteiraCentral, sincronizacao::Lado::Central, c) ? c.idf_cart_recom : 0;
}

// The administrator's central portfolios of the market whose key the
// temporary table lacks, column by column.
const char *const kSemChaveCentral = "        not exists (select 1 from t_carteira_recom t"
                                     " where t.des_cart_recom = carteira_recomendada.des_cart_recom and"
                                     " t.nom_cart_recom = carteira_recomendada.nom_cart_recom and"
                                     " t.cod_mercado = carteira_recomendada.cod_mercado)";

// Sends the active portfolios, then deletes the central ones that have no twin among them.
// `tabelaCriada` tells the caller, should an exception leave this function, whether the temporary
// table is still there to be dropped.
void publica(bool &tabelaCriada)
{
  const std::vector<t_carteira> ativas = carteirasAtivas();
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
  for (const t_carteira &c : ativas) {
    const int32_t idf = idfCarteiraCentral(c.des_cart_recom, c.nom_cart_recom);
    if (idf != 0) {
      // Its central stocks are the stocks screen's and the import's.
      escreve(r, {"update carteira_recomendada", "  set link_cart_recom = :LinkCartRecom",
                  "  where idf_cart_recom = :IdfCartRecom"},
              "LinkCartRecom", c.link_cart_recom, "IdfCartRecom", idf)
          .ExecSQL();
    } else {
      // Only a portfolio the server does not know yet takes its local stocks along; for a known
      // one just the link is sent.
      escreve(r, {"insert into carteira_recomendada",
                  "  (des_cart_recom, nom_cart_recom, cpf_usuario, cod_mercado, link_cart_recom)",
                  "  values (:DesCartRecom, :NomCartRecom, :CpfUsuario, :CodMercado, :LinkCartRecom)"});
      par(r, "DesCartRecom").AsString(c.des_cart_recom);
      par(r, "NomCartRecom").AsString(c.nom_cart_recom);
      cpfMercado(r);
      par(r, "LinkCartRecom").AsString(c.link_cart_recom);
      r.ExecSQL();
      const int32_t novo = idfCarteiraCentral(c.des_cart_recom, c.nom_cart_recom);
      // Without the id the stocks would be written under portfolio 0. The exception abandons the
      // whole publication instead, and AtuCartRecom logs it.
      if (novo == 0)
        throw EDatabaseError(QStringLiteral("Carteira \"%1 %2\" não encontrada no servidor.")
                                 .arg(c.des_cart_recom, c.nom_cart_recom));
      for (const t_acao_carteira &a : acoesLocais(c.des_cart_recom, c.nom_cart_recom)) {
        insereAcao(r, sincronizacao::Lado::Central, novo, a);
        mostraAguarde(kAguardeAtualizando);
      }
    }
    mostraAguarde(kAguardeAtualizando);
  }

  // The table has to start empty, because a key found in it is what protects a central portfolio
  // from the deletion below.
  CriaTabelaTemporaria("t_carteira_recom", "des_cart_recom, nom_cart_recom, cod_mercado", "carteira_recomendada",
                       "false", nullptr, QString());
  // Set after the creation and cleared after the removal, so the caller's cleanup does not try to
  // drop a table that was never made.
  tabelaCriada = true;
  // With no active portfolio the table stays empty, and all the central portfolios of this CPF and
  // market are then deleted.
  for (const t_carteira &c : ativas) {
    escreve(r, {"insert into t_carteira_recom", "  (des_cart_recom, nom_cart_recom, cod_mercado)",
                "  values (:DesCartRecom, :NomCartRecom, :CodMercado)"},
            "DesCartRecom", c.des_cart_recom, "NomCartRecom", c.nom_cart_recom, "CodMercado", g_parame.cod_mercado)
        .ExecSQL();
  }
  // Removed, deactivated or renamed here: gone from the server with its
  // stocks. Other markets and other CPFs stay.
  std::vector<int32_t> semTwin;
  // The condition names the outer table in full, so carteira_recomendada must stand here without
  // an alias, unlike in the local statements.
  escreve(r, {"select idf_cart_recom", "  from carteira_recomendada", "  where cpf_usuario = :CpfUsuario and",
              "        cod_mercado = :CodMercado and", kSemChaveCentral});
  cpfMercado(r);
  r.Open();
  for (; !r.Eof(); r.Next())
    semTwin.push_back(static_cast<int32_t>(r.Fields(0).AsInteger()));
  r.Close();
  // Stocks go first, by id, for the same reason as in the local update: the portfolio row is the
  // link to them.
  for (int32_t idf : semTwin) {
    escreve(r, {"delete from acao_cart_recom", "  where idf_cart_recom = :IdfCartRecom and",
                "        cpf_usuario = :CpfUsuario and", "        cod_mercado = :CodMercado"});
    par(r, "IdfCartRecom").AsInteger(idf);
    cpfMercado(r);
    r.ExecSQL();
  }
  // Selects by the same keys as the query that gathered the ids, so this has to run before the
  // temporary table is dropped.
  escreve(r, {"delete from carteira_recomendada", "  where cpf_usuario = :CpfUsuario and",
              "        cod_mercado = :CodMercado and", kSemChaveCentral});
  cpfMercado(r);
  r.ExecSQL();
  RemoveTabelaTemporaria("t_carteira_recom");
  tabelaCriada = false;
}

}  // namespace

// ------------------------------------------------------------------ rules

TRecusaCarteira VerCampoCarteiras(int campo, const QString &texto, const QString &modo)
{
  const QString aparado = texto.trimmed();
  // An empty `mensagem` means that the text is accepted; unknown field numbers are accepted as
  // well.
  TRecusaCarteira r;
  switch (campo) {
  case kCampoDes:
    if (aparado.isEmpty())
      r.mensagem = QStringLiteral("Campo \"Instituição\" não pode ficar vazio.");
    break;
  case kCampoNom:
    if (aparado.isEmpty()) {
      r.mensagem = QStringLiteral("Campo \"Nome\" não pode ficar vazio.");
    } else if (!aparado.startsWith(QLatin1String("Carteira"))) {
      r.mensagem = QStringLiteral("O campo \"Nome\" deve se iniciar com \"Carteira\".");
      // During an inclusion, mode "I", the refusal brings a proposal: "Top 10" is refused and
      // "Carteira Top 10" offered. In an alteration the text stays as typed. The comparison above
      // is case-sensitive.
      r.substitui = modo == QLatin1String("I");
      if (r.substitui)
        r.novoTexto = QStringLiteral("Carteira ") + aparado;
    }
    break;
  case kCampoLink:
    // The scheme is looked for anywhere in the text, so this is a loose test. btnBrowserClick
    // applies its own before it opens the link.
    if (aparado.isEmpty())
      r.mensagem = QStringLiteral("O campo \"Link Carteira\" não pode ficar vazio.");
    else if (!aparado.contains(QLatin1String("http://")) && !aparado.contains(QLatin1String("https://")))
      r.mensagem = QStringLiteral("O campo \"Link Carteira\" tem que ter o trecho \"http://\" ou \"https://\".");
    break;
  case kCampoAtiva:
    // The raw text is tested here, not the trimmed one used for the other fields.
    if (!VerSimNao(texto))
      r.mensagem = QStringLiteral("Campo \"Ativa?\" vazio ou inválido.");
    break;
  default:
    break;
  }
  return r;
}

QString MsgNomCarteiraExiste(const QString &desCarteira)
{
  return QStringLiteral("Nome da carteira com a instituição \"%1\" já existe.").arg(desCarteira);
}

bool VerMesCarteiraEmDia(TDateTime mes, TDateTime datCartRecom, TDateTime primeiroDiaMesAnterior, QDate hoje)
{
  // All three must hold. With today in June, the limit at 1 May and the latest known month June, a
  // June portfolio passes and a May one fails. The last test compares month numbers without the
  // year; June of last year is stopped by the limit instead.
  return mes >= datCartRecom && mes >= primeiroDiaMesAnterior && ToQDate(mes).month() == hoje.month();
}

bool VerMesLisCarteirasEmDia(TDateTime mes, TDateTime datCartRecom, TDateTime primeiroDiaMesAnterior)
{
  // The limit is applied to the latest known month, not to the portfolio's own. If the limit is 1
  // May and the newest portfolio is from April, even that one is out of date. Today's date plays
  // no part, unlike in the label's rule above.
  return mes >= datCartRecom && datCartRecom >= primeiroDiaMesAnterior;
}

double PontosLinkCarteira(const QString &link)
{
  const qsizetype n = link.trimmed().size();
  // Longer links get a smaller font so that they fit the link column: 104 characters still print
  // at 10 points, 105 to 109 at 9, and 110 or more at 8.
  return n <= 104 ? 10 : n <= 109 ? 9 : 8;
}

// ------------------------------------------------------------------- data

TDateTime ObtemMesCarteira(int32_t idfCartRecom)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // The latest month first: the stocks screen keeps one per portfolio, and
  // when a portfolio holds more the newest is the one that counts.
  escreve(q, {"select distinct DAT_CART_RECOM", "  from ACAO_CART_RECOM", "  where IDF_CART_RECOM = :IdfCartRecom and",
              "        IDF_USUARIO = :IdfUsuario and", "        COD_MERCADO = :CodMercado",
              "  order by DAT_CART_RECOM desc"});
  par(q, "IdfCartRecom").AsInteger(idfCartRecom);
  AtribuiUsuarioMercado(q);
  q.Open();
  // Zero means that the portfolio has no stocks; MostraMesCarteira then hides the label.
  const TDateTime mes = q.Eof() ? 0 : q.Fields(0).AsDateTime();
  q.Close();
  return mes;
}

bool ExisteNomCarteira(const QString &desCarteira, const QString &nomCarteira, int32_t idfCartRecom)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // The portfolio's own row is left out, so saving number 7 with its name unchanged is not a
  // duplicate. An inclusion passes 0, which excludes nothing. Inactive portfolios count too.
  escreve(q, {"select count(*)", "  from CARTEIRA_RECOMENDADA", "  where IDF_CART_RECOM <> :IdfCartRecom and",
              "        IDF_USUARIO = :IdfUsuario and", "        COD_MERCADO = :CodMercado and",
              "        DES_CART_RECOM = :DesCartRecom and", "        NOM_CART_RECOM = :NomCartRecom"});
  par(q, "IdfCartRecom").AsInteger(idfCartRecom);
  AtribuiUsuarioMercado(q);
  par(q, "DesCartRecom").AsString(desCarteira);
  par(q, "NomCartRecom").AsString(nomCarteira);
  return Conta(q) > 0;
}

void IncluiCarteiras(const QString &desCarteira, const QString &nomCarteira, const QString &linkCarteira,
                     const QString &idcAtiva)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"insert into CARTEIRA_RECOMENDADA",
              "  (DES_CART_RECOM, NOM_CART_RECOM, IDF_USUARIO, COD_MERCADO, LINK_CART_RECOM, IDC_ATIVA)",
              "  values (:DesCartRecom, :NomCartRecom, :IdfUsuario, :CodMercado, :LinkCartRecom, :IdcAtiva)"});
  par(q, "DesCartRecom").AsString(desCarteira);
  par(q, "NomCartRecom").AsString(nomCarteira);
  AtribuiUsuarioMercado(q);
  par(q, "LinkCartRecom").AsString(linkCarteira);
  par(q, "IdcAtiva").AsString(idcAtiva);
  q.ExecSQL();
  // Committed before the server is contacted, so a central failure cannot take the local row with
  // it.
  confirmaRetendo();
  // Each function here that changes portfolios resets this date, so a new one should do the same.
  g_dat_calc_acoes = 0;
  // Other users' portfolios stay local. The administrator's row goes to the server at once,
  // without stocks, as a new portfolio has none yet.
  if (!VerUsuarioAdministrador())
    return;
  VerificaServidor();
  try {
    TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    escreve(r, {"insert into carteira_recomendada",
                "  (des_cart_recom, nom_cart_recom, cpf_usuario, cod_mercado, link_cart_recom)",
                "  values (:DesCartRecom, :NomCartRecom, :CpfUsuario, :CodMercado, :LinkCartRecom)"});
    par(r, "DesCartRecom").AsString(desCarteira);
    par(r, "NomCartRecom").AsString(nomCarteira);
    cpfMercado(r);
    par(r, "LinkCartRecom").AsString(linkCarteira);
    r.ExecSQL();
  } catch (const Exception &e) {
    // The local row stays; the publication on closing adds it centrally.
    GravaLogErroSistema(QStringLiteral("IncluiCarteiras"), e.Message());
  }
}

void AtualizaCarteira(int32_t idfCartRecom, const QString &desCarteira, const QString &nomCarteira,
                      const QString &linkCarteira, const QString &idcAtiva)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // Changes the local row alone; the server learns of it when the screen closes. As matching goes
  // by key, renaming "Carteira A" to "Carteira B" makes the publication insert B with its local
  // stocks and delete A.
  escreve(q, {"update CARTEIRA_RECOMENDADA", "  set DES_CART_RECOM = :DesCartRecom,",
              "      NOM_CART_RECOM = :NomCartRecom,", "      LINK_CART_RECOM = :LinkCartRecom,",
              "      IDC_ATIVA = :IdcAtiva", "  where IDF_CART_RECOM = :IdfCartRecom"},
          "DesCartRecom", desCarteira, "NomCartRecom", nomCarteira, "LinkCartRecom", linkCarteira,
          "IdcAtiva", idcAtiva, "IdfCartRecom", idfCartRecom)
      .ExecSQL();
  confirmaRetendo();
  g_dat_calc_acoes = 0;
}

void RemoveCarteira(int32_t idfCartRecom)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // Stocks go before their portfolio, so that no stock row is left pointing at an id that no
  // longer exists. The central copy is removed by the publication on closing.
  escreve(q, {"delete from ACAO_CART_RECOM", "  where IDF_CART_RECOM = :IdfCartRecom and",
              "        IDF_USUARIO = :IdfUsuario and", "        COD_MERCADO = :CodMercado"});
  par(q, "IdfCartRecom").AsInteger(idfCartRecom);
  AtribuiUsuarioMercado(q);
  q.ExecSQL();
  confirmaRetendo();
  escreve(q, {"delete from CARTEIRA_RECOMENDADA", "  where IDF_CART_RECOM = :IdfCartRecom"},
          "IdfCartRecom", idfCartRecom)
      .ExecSQL();
  confirmaRetendo();
  AtualizaGenerator(QStringLiteral("GEN_CARTEIRA_RECOMENDADA_ID"), QStringLiteral("IDF_CART_RECOM"),
                    QStringLiteral("CARTEIRA_RECOMENDADA"));
  confirmaRetendo();
  g_dat_calc_acoes = 0;
}

bool VerAtuCarteiras()
{
  bool resultado = false;
  // Cleared first, so an earlier "yes" cannot let AtualizaCarteiras through if this check ends
  // early.
  g_idc_carteiras_atualizadas = false;
  {
    // The inner block limits the life of the wait box: it is gone before the caller shows its
    // message.
    TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, kAguardeVerificando);
    VerificaServidor();
    try {
      struct t_mes {
        QString des, nom;
        TDateTime dat = 0;
      };
      // One entry per portfolio and month. Portfolios without stocks do not appear, because the
      // query joins the two tables.
      std::vector<t_mes> meses;
      TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
      // Active and inactive portfolios alike.
      escreve(q, {"select distinct a.DES_CART_RECOM,", "       a.NOM_CART_RECOM,", "       b.DAT_CART_RECOM",
                  "  from CARTEIRA_RECOMENDADA a, ACAO_CART_RECOM b", "  where a.IDF_CART_RECOM = b.IDF_CART_RECOM and",
                  "        a.IDF_USUARIO = :IdfUsuario and", "        a.COD_MERCADO = :CodMercado"});
      AtribuiUsuarioMercado(q);
      q.Open();
      for (; !q.Eof(); q.Next())
        meses.push_back({texto(q, "DES_CART_RECOM"), texto(q, "NOM_CART_RECOM"),
                         q.FieldByName(QStringLiteral("DAT_CART_RECOM")).AsDateTime()});
      q.Close();
      TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
      for (const t_mes &m : meses) {
        // Counts central months later than the local one. With May here and June on the server the
        // count is 1 and an update is offered; a portfolio the server does not have counts 0.
        escreve(r, {"select count(distinct B.dat_cart_recom)", "  from carteira_recomendada A, acao_cart_recom B",
                    "  where A.idf_cart_recom = B.idf_cart_recom and", "        A.cpf_usuario = B.cpf_usuario and",
                    "        A.cod_mercado = B.cod_mercado and", "        A.cpf_usuario = :CpfUsuario and",
                    "        A.cod_mercado = :CodMercado and", "        A.des_cart_recom = :DesCartRecom and",
                    "        A.nom_cart_recom = :NomCartRecom and", "        B.dat_cart_recom > :DatCartRecom"});
        cpfMercado(r);
        par(r, "DesCartRecom").AsString(m.des);
        par(r, "NomCartRecom").AsString(m.nom);
        par(r, "DatCartRecom").AsDate(m.dat);
        // One newer portfolio is enough, as the update brings in all of them.
        if (Conta(r) > 0) {
          resultado = true;
          break;
        }
        mostraAguarde(kAguardeVerificando);
      }
      // A user without portfolio stocks in the market is offered the
      // central ones.
      if (meses.empty())
        resultado = true;
    } catch (const Exception &e) {
      // A failed check is logged and treated as nothing new, so opening the screen does not bring
      // up an error message.
      GravaLogErroSistema(QStringLiteral("VerAtuCarteiras"), e.Message());
      resultado = false;
    }
  }
  // Remembered for the Atualizar button, which may be pressed much later or not at all.
  g_idc_carteiras_atualizadas = resultado;
  g_idc_ver_atu_carteiras = false;
  return resultado;
}

TAtualizacaoCarteiras AtualizaCarteiras()
{
  // Needs an earlier VerAtuCarteiras that found something; otherwise the user is told and neither
  // database is touched.
  if (!g_idc_carteiras_atualizadas) {
    Dialogs::Informacao(QStringLiteral("Nenhuma carteira recomendada desse mercado encontrada para atualizar."));
    return TAtualizacaoCarteiras::NadaAtualizar;
  }
  if (!Dialogs::Confirmacao(QStringLiteral("As carteiras recomendadas correspondentes com as do servidor "
                                                    "serão atualizadas para os valores mais recentes. Confirma?"), Dialogs::Padrao::Nao))
    return TAtualizacaoCarteiras::Recusada;
  {
    TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, kAguardeAtualizando);
    VerificaServidor();
    try {
      // The guard lives inside the try block. When an exception leaves it before Confirma, the
      // guard is destroyed first and the changes are undone by the time the handler shows its
      // message.
      TGuardaTransacao local(dtmTabelas->ibtransAcoes());
      atualizaDoServidor();
      // Every local change of the update at once.
      local.Confirma();
    } catch (const Exception &e) {
      // The box is closed by hand here, since it would otherwise stay up behind the error message
      // until the block ends.
      espera.Fecha();
      Dialogs::Erro(QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde."));
      GravaLogErroSistema(QStringLiteral("AtualizaCarteiras"), e.Message());
      return TAtualizacaoCarteiras::Falhou;
    }
  }
  // The update may have brought a newer month, and the label's colour and the listing compare with
  // this cached value.
  g_dat_cart_recom = ObtemDatCartRecom();
  g_dat_calc_acoes = 0;
  Dialogs::Informacao(QStringLiteral("Atualização concluída."));
  return TAtualizacaoCarteiras::Concluida;
}

void AtuCartRecom()
{
  VerificaServidor();
  // Declared outside the try block so that the handler can still see how far publica got.
  bool tabelaCriada = false;
  try {
    // One transaction; the auto-increment is reset only after its commit,
    // as the server commits at that statement.
    substituiListaCentral("carteira_recomendada", [&tabelaCriada] { publica(tabelaCriada); });
  } catch (const Exception &e) {
    // Still true just when publica failed between creating and dropping the table. Dropping it
    // frees the name for another publication on the same connection.
    if (tabelaCriada) {
      try {
        RemoveTabelaTemporaria("t_carteira_recom");
      } catch (const Exception &) {
        // The connection's end drops it anyway; the first failure is logged.
      }
    }
    // Logged without a message: this runs while the screen is closing, and the local data is
    // complete without it.
    GravaLogErroSistema(QStringLiteral("AtuCartRecom"), e.Message());
  }
}

// ------------------------------------------------------------ the screen

TDescricaoNavegacao DescricaoCarteiras(std::shared_ptr<t_regant_carteiras> regant, std::function<void()> mostraMes)
{
  // `regant` is shared by the callbacks and the form, and holds the portfolio on display.
  // aposMostrar fills it, aposLimpar empties it, and altering, removing, checking and editing
  // stocks read their id from it.
  TDescricaoNavegacao d;
  d.classe = QStringLiteral("TfrmCarteiras");
  d.nome = QStringLiteral("frmCarteiras");
  // A function rather than a text, so the market is looked up when the caption is asked for and
  // not when the description is built.
  d.legenda = [] { return QStringLiteral("Carteiras Recomendadas - ") + ObtemDesMercado(g_parame.cod_mercado); };

  const auto campo = [](const char *nome, const char16_t *rotulo, int tamanho, const char *coluna) {
    TCampoNavegacao c;
    c.nome = QString::fromLatin1(nome);
    c.rotulo = QString::fromUtf16(rotulo);
    c.tamanho = tamanho;
    c.coluna = QString::fromLatin1(coluna);
    // Published under the administrator's CPF: the central twin's columns too.
    c.colunasEsquema = {QStringLiteral("CARTEIRA_RECOMENDADA.") + c.coluna,
                        QStringLiteral("carteira_recomendada.") + c.coluna.toLower()};
    // The prefix must match the alias in the select statements below, since searches are added to
    // them as conditions.
    c.colunaPesquisa = QStringLiteral("a.") + c.coluna;
    // Plain upper case (a to z), anywhere in the column.
    c.acentos = false;
    return c;
  };
  TCampoNavegacao ativa = campo("cboxIdcAtiva", u"Ativa?", 0, "IDC_ATIVA");
  ativa.controle = TCampoNavegacao::Controle::Combo;
  ativa.itens = {QStringLiteral("SIM"), QStringLiteral("NÃO")};
  // Undoes the default set in campo, because the choice "NÃO" carries an accent.
  ativa.acentos = true;
  // The screen shows SIM and NÃO while the column holds S and N: this converts for searching, and
  // formata converts back for display.
  ativa.valorPesquisa = [](const QString &t) { return ConverteSN(t); };
  ativa.formata = [](const QVariant &v) { return ConverteSimNao(v.toString().trimmed()); };
  // The order here must follow kCampoDes, kCampoNom, kCampoLink and kCampoAtiva, as the callbacks
  // address the fields by those positions.
  d.campos = {campo("editDesCarteira", u"Instituição", 30, "DES_CART_RECOM"),
              campo("editNomCarteira", u"Nome", 30, "NOM_CART_RECOM"),
              campo("editLinkCarteira", u"Link Carteira", 140, "LINK_CART_RECOM"), ativa};

  // The id is selected though it has no field on the screen: aposMostrar reads it to know which
  // portfolio is shown.
  d.select = QStringLiteral("select a.IDF_CART_RECOM,\n       a.DES_CART_RECOM,\n       a.NOM_CART_RECOM,\n"
                            "       a.LINK_CART_RECOM,\n       a.IDC_ATIVA\n  from CARTEIRA_RECOMENDADA a");
  d.condicoesFixas = QStringLiteral("a.IDF_USUARIO = :IdfUsuario and a.COD_MERCADO = :CodMercado");
  d.valoresFixos = [] {
    return TValoresFixos{{QStringLiteral("IdfUsuario"), g_idf_usuario},
                         {QStringLiteral("CodMercado"), static_cast<int>(g_parame.cod_mercado)}};
  };
  d.ordem = QStringLiteral("a.DES_CART_RECOM, a.NOM_CART_RECOM");
  // The left join keeps portfolios without stocks in the listing; their month, code and weight
  // come out null, which the detail line has to allow for.
  d.selectListagem = QStringLiteral(
      "select a.DES_CART_RECOM,\n       a.NOM_CART_RECOM,\n       a.LINK_CART_RECOM,\n       a.IDC_ATIVA,\n"
      "       b.DAT_CART_RECOM,\n       b.COD_ACAO,\n       b.PER_PESO\n"
      "  from CARTEIRA_RECOMENDADA a\n  left join ACAO_CART_RECOM b on a.IDF_CART_RECOM = b.IDF_CART_RECOM and\n"
      "       a.IDF_USUARIO = b.IDF_USUARIO and a.COD_MERCADO = b.COD_MERCADO");
  // Description and name lead, so that the rows of one portfolio stay together and form a single
  // group.
  d.ordemListagem =
      QStringLiteral("a.DES_CART_RECOM, a.NOM_CART_RECOM, b.DAT_CART_RECOM, b.PER_PESO desc, b.COD_ACAO");

  TBotaoNavegacao acoes = TBotaoNavegacao::De("bbtnAcoes", u"Ações", u"Açõ&es", u"Edita as ações da carteira");
  acoes.vinculado = true;
  acoes.acao = [regant, mostraMes](TControleNavegacao &) {
    // The stocks screen receives its portfolio through this global, so it has to be filled before
    // the screen opens.
    g_acocar = gt_acocar{regant->idf_cart_recom, regant->des_cart_recom, regant->nom_cart_recom,
                         ConverteSN(regant->idc_ativa)};
    MostraTela(QStringLiteral("TfrmAcoesCarteira"));
    // Editing stocks can change the latest month, so it is read again before the label is drawn.
    g_dat_cart_recom = ObtemDatCartRecom();
    if (mostraMes)
      mostraMes();
  };
  TBotaoNavegacao importa = TBotaoNavegacao::De("bbtnImporta", u"Importa", u"I&mporta", u"Importa as ações de ADVFN");
  importa.soManutencao = true;
  importa.acao = [](TControleNavegacao &c) {
    const int resultado = MostraTela(QStringLiteral("TfrmImportaAcoes"));
    // The import may have brought a newer month, which the month label and
    // the listing compare with.
    g_dat_cart_recom = ObtemDatCartRecom();
    if (resultado != QDialog::Accepted)
      return;
    // After an import the screen goes back to an empty selection instead of showing data read
    // before it.
    c.LimpaCampos(QStringLiteral("S"));
    c.DefineFoco(QStringLiteral("editDesCarteira"));
    c.DestacaBotao(QStringLiteral("Sel"));
  };
  d.botoes = {acoes, importa};

  // The contents are reset and not the pointer, because the other callbacks and the form hold the
  // same object.
  d.aposLimpar = [regant, mostraMes](TControleNavegacao &, const QString &) {
    *regant = t_regant_carteiras{};
    if (mostraMes)
      mostraMes();
  };
  d.aposMostrar = [regant, mostraMes](TControleNavegacao &c) {
    // Copied from the record as read and not from the edit fields, so the id and old texts stay
    // available while the user types.
    regant->idf_cart_recom = static_cast<int32_t>(c.Valor(QStringLiteral("IDF_CART_RECOM")).toInt());
    regant->des_cart_recom = c.Lembrado(kCampoDes);
    regant->nom_cart_recom = c.Lembrado(kCampoNom);
    regant->link_cart_recom = c.Lembrado(kCampoLink);
    regant->idc_ativa = c.Lembrado(kCampoAtiva);
    if (mostraMes)
      mostraMes();
  };
  d.validaCampo = [](TControleNavegacao &c, int i, const QString &modo) {
    const TRecusaCarteira r = VerCampoCarteiras(i, c.Texto(i), modo);
    if (r.mensagem.isEmpty())
      return true;
    // The message comes first and the proposed text afterwards. The check still fails, so the user
    // sees the proposal before it is saved.
    c.FalhaCampo(i, r.mensagem);
    if (r.substitui)
      c.DefineTexto(i, r.novoTexto);
    return false;
  };
  d.validaRegistro = [regant](TControleNavegacao &c, const QString &modo) {
    // Only an alteration has a row of its own to leave out of the duplicate check; an inclusion
    // uses 0.
    const int32_t proprio = modo == QLatin1String("A") ? regant->idf_cart_recom : 0;
    if (ExisteNomCarteira(c.Texto(kCampoDes).trimmed(), c.Texto(kCampoNom).trimmed(), proprio))
      return c.FalhaCampo(kCampoNom, MsgNomCarteiraExiste(c.Texto(kCampoDes)));
    return true;
  };
  d.altera = [regant](TControleNavegacao &c) {
    AtualizaCarteira(regant->idf_cart_recom, c.Texto(kCampoDes).trimmed(), c.Texto(kCampoNom).trimmed(),
                     c.Texto(kCampoLink).trimmed(), ConverteSN(c.Texto(kCampoAtiva)));
    // FormClose passes this flag's index on to decide about publishing, so each callback that
    // changes a portfolio sets it.
    g_idc_alterou[kAlterouCarteiras] = true;
    // The new texts may move the record: the position is kept.
    c.Reconta();
  };
  d.inclui = [](TControleNavegacao &c) {
    IncluiCarteiras(c.Texto(kCampoDes).trimmed(), c.Texto(kCampoNom).trimmed(), c.Texto(kCampoLink).trimmed(),
                    ConverteSN(c.Texto(kCampoAtiva)));
    g_idc_alterou[kAlterouCarteiras] = true;
    return true;
  };
  d.remove = [regant](TControleNavegacao &) {
    RemoveCarteira(regant->idf_cart_recom);
    g_idc_alterou[kAlterouCarteiras] = true;
  };
  d.entraCampo = [](TControleNavegacao &c, int i) {
    // Fills in a starting text just for an empty field of a new record. "Carteira " spares the
    // user the refusal in VerCampoCarteiras, and text already typed is left alone.
    if (!c.Estado().idc_inclusao || !c.Texto(i).trimmed().isEmpty())
      return QString();
    if (i == kCampoNom)
      c.DefineTexto(i, QStringLiteral("Carteira "));
    else if (i == kCampoAtiva)
      c.DefineTexto(i, QStringLiteral("SIM"));
    return QString();
  };
  d.lista = [](TControleNavegacao &, TQuery *relatorio) {
    const TDateTime dat = ObtemDatCartRecom();
    const QDate mes = ToQDate(dat);
    // Month and year are both 0 when no portfolio has stocks, as a zero date has no meaningful
    // month.
    g_mes_ano_cart_recom = {static_cast<SmallInt>(dat > 0 ? mes.month() : 0),
                            static_cast<SmallInt>(dat > 0 ? mes.year() : 0)};
    // Without a query the preview still opens, with an empty list of rows.
    Listagem::Previsualiza(
        TfrmLisCarteiras::Definicao(ObtemDesMercado(g_parame.cod_mercado), g_dat_cart_recom,
                                    ObtemPrimeiroDiaMesAnterior()),
        relatorio ? TfrmLisCarteiras::Registros(*relatorio) : QList<Listagem::Registro>{});
  };
  return d;
}

void ExecutaAbrirCarteiras() { AbreTelaItemMenu(9, QStringLiteral("TfrmCarteiras")); }

// Creates the shared record before the base class is built, because the description handed to the
// base constructor already needs it.
TfrmCarteiras::TfrmCarteiras(QWidget *parent) : TfrmCarteiras(std::make_shared<t_regant_carteiras>(), parent) {}

// The base is built before the members, so `regant` is copied into the description first and only
// then moved into m_regant.
TfrmCarteiras::TfrmCarteiras(std::shared_ptr<t_regant_carteiras> regant, QWidget *parent)
    : TfrmNavegacao(DescricaoCarteiras(regant, [this] { MostraMesCarteira(); }), nullptr, parent),
      m_regant(std::move(regant))
{
  if (auto *cb = qobject_cast<QComboBox *>(cboxIdcAtiva()))
    MaiusculasAoDigitar(cb);

  lblMesAno = new QLabel(this);
  lblMesAno->setObjectName(QStringLiteral("lblMesAno"));
  QFont negrito = lblMesAno->font();
  negrito.setBold(true);
  lblMesAno->setFont(negrito);
  lblMesAno->hide();

  btnBrowser = CriaBotaoNavegador(this, QStringLiteral("Abre o link da carteira"));
  btnBrowser->setEnabled(false);
  connect(btnBrowser, &QPushButton::clicked, this, [this] { btnBrowserClick(); });

  btnAtualizar = new QPushButton(QStringLiteral("Atualizar"), this);
  btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
  btnAtualizar->setToolTip(QStringLiteral("Atualiza as carteiras recomendadas para os valores mais recentes"));
  btnAtualizar->setAutoDefault(false);
  // A click leaves the focus in the field being edited, so it does not count as leaving that
  // field.
  btnAtualizar->setFocusPolicy(Qt::NoFocus);
  connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });

  // The month beside the name, the browser button beside the link, in the
  // frame's field grid; Atualizar beside Fechar.
  for (int i = 0; layout() && i < layout()->count(); ++i) {
    // The base class gives no handle to its layouts, so they are told apart by type: the grid
    // holds the fields, and the horizontal box with btnFechar is the footer. A change in that
    // structure would leave these widgets unplaced.
    QLayout *l = layout()->itemAt(i)->layout();
    if (auto *grade = qobject_cast<QGridLayout *>(l)) {
      grade->addWidget(lblMesAno, kCampoNom, 2);
      grade->addWidget(btnBrowser, kCampoLink, 2);
    } else if (auto *rodape = qobject_cast<QHBoxLayout *>(l); rodape && rodape->indexOf(btnFechar) >= 0) {
      rodape->insertWidget(rodape->indexOf(btnFechar), btnAtualizar);
    }
  }
}

void TfrmCarteiras::MostraMesCarteira()
{
  // The callback is handed over during base construction and may come before the label and the
  // button exist. Both pointers must be null until then.
  if (!lblMesAno || !btnBrowser)
    return;
  btnBrowser->setEnabled(m_regant->idf_cart_recom != 0);
  const TDateTime mes = m_regant->idf_cart_recom != 0 ? ObtemMesCarteira(m_regant->idf_cart_recom) : 0;
  if (mes == 0) {
    lblMesAno->hide();
    return;
  }
  lblMesAno->setText(ToQDate(mes).toString(QStringLiteral("MM/yyyy")));
  const bool emDia = VerMesCarteiraEmDia(mes, g_dat_cart_recom, ObtemPrimeiroDiaMesAnterior(), Clock::hoje());
  // The colour is set in both cases; otherwise the red of one outdated portfolio would stay on for
  // the next record.
  QPalette p = lblMesAno->palette();
  p.setColor(QPalette::WindowText, emDia ? QPalette().color(QPalette::WindowText) : QColor(Qt::red));
  lblMesAno->setPalette(p);
  lblMesAno->show();
}

void TfrmCarteiras::showEvent(QShowEvent *event)
{
  // Spontaneous events come from the window system, for example on restoring a minimised window.
  // The setup runs just when the program itself shows the screen, so a restore does not repeat the
  // server check or forget pending changes.
  if (!event->spontaneous()) {
    g_idc_ver_atu_carteiras = true;
    g_idc_carteiras_atualizadas = false;
    g_dat_cart_recom = ObtemDatCartRecom();
    // Steps back from the latest quote by nro_acoes_novas business days: with 5, to the fifth
    // business day before it. Without quotes, when either date is 0, the previous value stays.
    if (g_dat_cot_maxima != 0 && g_dat_cot_minima != 0)
      g_dat_acao_nova = SomaDiasUteis(static_cast<SmallInt>(-g_parame.nro_acoes_novas), QStringLiteral("N"),
                                      g_dat_cot_maxima, g_dat_cot_maxima, g_dat_cot_minima);
    // Starts clean, so that closing publishes for changes made during this showing alone.
    g_idc_alterou[kAlterouCarteiras] = false;
  }
  TfrmNavegacao::showEvent(event);
  if (!event->spontaneous())
    // Once the dialog is up, as its activation does.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

bool TfrmCarteiras::event(QEvent *e)
{
  // Activation and the timer in showEvent may both arrive here; the flag tested in FormActivate
  // lets the first one do the work.
  if (e->type() == QEvent::WindowActivate && isVisible())
    FormActivate();
  return TfrmNavegacao::event(e);
}

void TfrmCarteiras::FormActivate()
{
  // The administrator is left out because the central portfolios are published under that account,
  // so there is nothing to fetch.
  if (!g_idc_ver_atu_carteiras || !isVisible() || VerUsuarioAdministrador())
    return;
  // The wait box may activate the dialog again meanwhile.
  g_idc_ver_atu_carteiras = false;
  if (VerAtuCarteiras())
    Dialogs::Informacao(QStringLiteral("Existem carteiras atualizadas disponíveis."));
}

void TfrmCarteiras::btnBrowserClick()
{
  // Takes the text on the screen, so a link just typed can be tried before it is saved.
  const QString link = TextoCampo(kCampoLink).trimmed();
  if (link.isEmpty())
    return;
  // Only web addresses leave for the desktop.
  if (!ShellOpen::EnderecoPermitido(link)) {
    Dialogs::Erro(QStringLiteral("Link da carteira inválido."));
    return;
  }
  ShellOpen::AbreEndereco(link);
}

void TfrmCarteiras::btnAtualizarClick()
{
  TControleNavegacao &c = Controle();
  switch (AtualizaCarteiras()) {
  case TAtualizacaoCarteiras::Concluida:
    // The update may have changed or removed the portfolio on display, so the screen returns to an
    // empty selection.
    c.LimpaCampos(QStringLiteral("S"));
    c.DefineFoco(QStringLiteral("editDesCarteira"));
    c.DestacaBotao(QStringLiteral("Sel"));
    break;
  case TAtualizacaoCarteiras::Recusada:
    btnFechar->setFocus();
    break;
  case TAtualizacaoCarteiras::Falhou:
    // The rollback closed the selection: read again where it was.
    if (const t_estado_navegacao &e = c.Estado(); !e.idc_selecao && !e.idc_inclusao && e.qtd_registros > 0) {
      c.Reconta();
      c.DestacaBotao(c.Destacado());
    }
    break;
  case TAtualizacaoCarteiras::NadaAtualizar:
    break;
  }
}

void TfrmCarteiras::FormClose()
{
  if (!republicaAoFechar(kAlterouCarteiras))
    return;
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Atualizando carteiras..."));
  AtuCartRecom();
}

void TfrmCarteiras::done(int resultado)
{
  // Accepting, rejecting and closing the window all pass through done, so this is the one place
  // for the closing work. It runs before the base class hides the dialog, and the test keeps a
  // call on a hidden screen from publishing.
  if (isVisible())
    FormClose();
  TfrmNavegacao::done(resultado);
}

// ----------------------------------------------------------- the listing

namespace TfrmLisCarteiras {

namespace {

// These are positions in a row of the listing and must keep the order in which Registros builds
// it.
enum { kDes, kNom, kLink, kAtiva, kMes, kCodigo, kPeso, kNomeAcao };
// Shared by the column titles and the group line, so that the two stay aligned.
constexpr double kLarguraDes = 45, kLarguraNom = 50, kLarguraLink = 165;

}  // namespace

Listagem::Definicao Definicao(const QString &desMercado, TDateTime datCartRecom, TDateTime primeiroDiaMesAnterior)
{
  using Listagem::Celula;
  using Listagem::Coluna;
  using Listagem::Linha;
  const QColor azulMarinho(0, 0, 128);

  Listagem::Definicao d;
  d.codigo = QStringLiteral("Lis-03");
  d.titulo = QStringLiteral("Listagem de Carteiras");
  d.paisagem = true;
  d.cabecalho << Linha{{QStringLiteral("Mercado :"), Celula::Ajusta, Qt::AlignLeft, 10, true},
                       {desMercado.toUpper(), Celula::Resto, Qt::AlignLeft, 10, false, azulMarinho}};
  d.colunas << Coluna{QStringLiteral("Instituição"), kLarguraDes} << Coluna{QStringLiteral("Nome"), kLarguraNom}
            << Coluna{QStringLiteral("Link Carteira"), kLarguraLink} << Coluna{QStringLiteral("Ativa?"), Celula::Resto};
  d.chaveGrupo = [](const Listagem::Registro &r) {
    // The fields kept apart, so that no two portfolios join into one key.
    return QStringList{r[kDes].toString(), r[kNom].toString(), r[kLink].toString(), r[kAtiva].toString()}.join(
        QChar(0x1f));
  };
  d.cabecalhoGrupo = [](const Listagem::Registro &r) {
    const QString link = r[kLink].toString();
    // A value that is neither yes nor no converts to an empty text and prints as "-".
    const QString ativa = ConverteSimNao(r[kAtiva].toString());
    return Listagem::Banda({Linha{{r[kDes].toString(), kLarguraDes},
                                  {r[kNom].toString(), kLarguraNom},
                                  {link, kLarguraLink, Qt::AlignLeft, PontosLinkCarteira(link)},
                                  {ativa.isEmpty() ? QStringLiteral("-") : ativa, Celula::Resto}}});
  };
  d.detalhe = [datCartRecom, primeiroDiaMesAnterior](const Listagem::Registro &r, int) {
    // A portfolio without stocks reaches this point as one row with null month and empty code, and
    // prints as a blank line.
    const bool temMes = !r[kMes].isNull();
    const QString codigo = r[kCodigo].toString();
    const bool temCodigo = !codigo.isEmpty();
    // The hyphens and "%" only on a whole stock line.
    const bool inteira = temMes && temCodigo;
    QString mes;
    QColor cor;
    if (temMes) {
      const TDateTime m = r[kMes].toDouble();
      // Skips the three characters of "dd/" and takes the next seven, which leaves "MM/yyyy".
      mes = ToQDate(m).toString(QStringLiteral("dd/MM/yyyy")).mid(3, 7);
      if (!VerMesLisCarteirasEmDia(m, datCartRecom, primeiroDiaMesAnterior))
        cor = QColor(Qt::red);
    }
    // A null weight and a weight of 0 both print as blank, and the "%" is dropped with them.
    const qint64 peso = r[kPeso].isNull() ? 0 : r[kPeso].toLongLong();
    const QString hifen = inteira ? QStringLiteral("-") : QString();
    return Listagem::Banda({Linha{{QString(), 6},
                                  {hifen, 4, Qt::AlignCenter},
                                  {mes, 17, Qt::AlignLeft, 10, false, cor},
                                  {hifen, 4, Qt::AlignCenter},
                                  {temCodigo ? codigo : QString(), 22},
                                  {temCodigo ? r[kNomeAcao].toString() : QString(), 80},
                                  {peso != 0 ? QString::number(peso) : QString(), 12, Qt::AlignRight},
                                  {inteira && peso != 0 ? QStringLiteral("%") : QString(), Celula::Resto}}});
  };
  d.rotuloTotal = QStringLiteral("Total de Carteiras :");
  d.mascaraTotal = QStringLiteral("##,##0");
  // The total counts portfolios and not stock rows: three portfolios with ten stocks each give 3.
  d.totalPorGrupos = true;
  return d;
}

QList<Listagem::Registro> Registros(TQuery &relatorio)
{
  // A query that was not opened gives an empty list instead of an error.
  if (!relatorio.Active())
    return {};
  // Stock labels as the spot market names them.
  const QString condicaoVista = ObtemSqlTipoMercado(0);
  return LeRegistrosListagem(relatorio, [&condicaoVista](TQuery &r) {
    // Nulls are passed on as empty variants, so the detail line can tell a missing month or weight
    // from a stored 0.
    const TCampo mes = r.FieldByName(QStringLiteral("DAT_CART_RECOM"));
    const TCampo peso = r.FieldByName(QStringLiteral("PER_PESO"));
    const QString codigo = texto(r, "COD_ACAO");
    return Listagem::Registro{texto(r, "DES_CART_RECOM"),
                              texto(r, "NOM_CART_RECOM"),
                              texto(r, "LINK_CART_RECOM"),
                              texto(r, "IDC_ATIVA"),
                              mes.IsNull() ? QVariant() : QVariant(mes.AsDateTime()),
                              codigo,
                              peso.IsNull() ? QVariant() : QVariant(peso.AsInteger()),
                              codigo.isEmpty() ? QString() : ObtemNomeAcao(codigo, condicaoVista)};
  });
}

}  // namespace TfrmLisCarteiras
