/*
 * Seeds a local user and profile from the administrator's central rows, and removes users and
 * profiles again, locally and centrally. The copy routines share one path: select the rows of
 * g_cpf_administrador, bind each to a local insert under the ids received, and repaint the wait
 * box. Removal goes from the dependent tables to the user's own row, then sets the generators back
 * to the highest ids left. The seeding and RemoveDadosLocais commit nothing themselves, while
 * RemoveUsuarioLocal and RemoveAcoesUsuario commit their work.
 */
#include "core/session/DadosUsuario.h"

#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/Tabelas.h"
#include "core/data/UsuarioMercado.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"
#include "platform/ProgramEnd.h"

#include <optional>

using ComandosSql::acrescenta;

namespace {

const QString kSim = QStringLiteral("S");

using ComandosSql::par;
TCampo campo(const TQuery &q, const char *nome) { return q.FieldByName(QString::fromLatin1(nome)); }

using ComandosSql::escreve;

// The seeding keeps the wait box up and the screen painted after each row.
void reexibeMensagem()
{
  // The wait box may not exist; the painting is processed either way.
  if (frmMensagem)
    frmMensagem->show();
  ProcessaPintura();
}

// The per-row probes run on a query their caller's loop made once.
bool existeAcao(TQuery &q, const QString &codAcao)
{
  // The copiers use this to leave out central rows whose stock the local ACAO table does not have.
  return TemLinha(escreve(q, {"select COD_ACAO", "  from ACAO", "  where COD_ACAO = :CodAcao"},
                          "CodAcao", codAcao));
}

// True when the parameter is not there yet. The table is searched without a user, so the row may
// come from another user's seeding.
bool faltaParamLinkAcao(TQuery &q, const QString &desLink, const QString &idtTipo, const QString &codAcao)
{
  escreve(q, {"select COD_ACAO", "  from PARAM_LINK_ACAO",
              "  where DES_LINK_ACAO = :DesLinkAcao and", "        IDT_TIPO = :IdtTipo and",
              "        COD_ACAO = :CodAcao"});
  par(q, "DesLinkAcao").AsString(desLink);
  par(q, "IdtTipo").AsString(idtTipo);
  par(q, "CodAcao").AsString(codAcao);
  q.Open();
  // Read before Close, while the selection can still tell whether it has a row.
  const bool falta = q.Eof();
  q.Close();
  return falta;
}

// A central value copied as it is, no value included.
void copiaValor(TParametro &p, const TCampo &c)
{
  if (c.IsNull())
    p.Clear();
  else
    p.AsVariant(c.Value());
}

void copiaData(TParametro &p, const TCampo &c)
{
  if (c.IsNull())
    p.Clear();
  else
    p.AsDate(c.AsDateTime());
}

// A seeded filter stores an empty text or a zero as no value.
void textoOuNulo(TParametro &p, const QString &v)
{
  if (v.isEmpty())
    p.Clear();
  else
    p.AsString(v);
}

void inteiroOuNulo(TParametro &p, qint64 v)
{
  if (v == 0)
    p.Clear();
  else
    p.AsInteger(v);
}

void copiaParamRelatorio(int32_t idfUsuario, int32_t idfPerfil)
{
  // One list drives both statements and the copy. "r01_indicador" is the central field,
  // R01_INDICADOR the local column and :r01_indicador the parameter, so a name added here must
  // exist in both schemas.
  static const char *const colunas[] = {"r01_nro_cotacoes", "r01_indicador",    "r01_acoes",
                                        "r02_nro_cotacoes", "r02_indicador",    "r02_setores",
                                        "r03_nro_cotacoes", "r04_nro_cotacoes", "r05_nro_cotacoes",
                                        "r05_valores",      "r05_nro_min_vezes"};
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
  r.SqlClear();
  QStringList lista;
  for (const char *c : colunas)
    lista << QString::fromLatin1(c);
  r.SqlAdd(QStringLiteral("select ") + lista.join(QStringLiteral(", ")));
  acrescenta(r, {"  from param_relatorio",
                 "  where cpf_usuario = :CpfUsuario"});
  par(r, "CpfUsuario").AsString(g_cpf_administrador);
  r.Open();

  TQuery l{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // The two lists are filled side by side: position n of the names must match position n of the
  // values.
  QStringList nomes{QStringLiteral("IDF_USUARIO"), QStringLiteral("IDF_PERFIL")};
  QStringList valores{QStringLiteral(":IdfUsuario"), QStringLiteral(":IdfPerfil")};
  for (const QString &c : lista) {
    nomes << c.toUpper();
    valores << QLatin1Char(':') + c;
  }
  l.SqlClear();
  l.SqlAdd(QStringLiteral("insert into PARAM_RELATORIO (") + nomes.join(QStringLiteral(", ")) + QLatin1Char(')'));
  l.SqlAdd(QStringLiteral("  values (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
  // The insert is written once and bound anew for each row.
  while (!r.Eof()) {
    par(l, "IdfUsuario").AsInteger(idfUsuario);
    par(l, "IdfPerfil").AsInteger(idfPerfil);
    for (const QString &c : lista)
      copiaValor(l.ParamByName(c), r.FieldByName(c));
    l.ExecSQL();
    reexibeMensagem();
    r.Next();
  }
  r.Close();
}

// The analysis parameters travel as the t_parame record does: texts, small
// integers and currency values.
void copiaParametroUsuario(int32_t idfUsuario, int32_t idfPerfil)
{
  // The kind of a column chooses its conversion in the loop below, so a new column must be entered
  // with the right one.
  enum class Tipo { Texto, Inteiro, Moeda };
  struct Coluna {
    const char *nome;
    Tipo tipo;
  };
  static const Coluna colunas[] = {
      {"idc_lembrar_senha", Tipo::Texto},    {"nro_dias_indices", Tipo::Inteiro},
      {"nro_dias_cotacoes", Tipo::Inteiro},  {"nro_acoes_novas", Tipo::Inteiro},
      {"idc_acao_lista_negra", Tipo::Texto}, {"idc_acao_estavel", Tipo::Texto},
      {"idc_filtro_acoes", Tipo::Texto},     {"idc_a_vista", Tipo::Texto},
      {"idc_futuro", Tipo::Texto},           {"idc_leilao", Tipo::Texto},
      {"idc_fracionario", Tipo::Texto},      {"idc_de_opcoes", Tipo::Texto},
      {"idc_a_termo", Tipo::Texto},          {"vlr_zoom_graficos", Tipo::Inteiro},
      {"vlr_negrito_var", Tipo::Moeda},      {"vlr_negrito_var_n", Tipo::Moeda},
      {"vlr_negrito_il", Tipo::Moeda},       {"per_verde_ifr", Tipo::Inteiro},
      {"per_vermelho_ifr", Tipo::Inteiro},   {"vlr_negrito_pv", Tipo::Moeda},
      {"per_negrito_nn_np", Tipo::Inteiro},  {"per_negrito_sv", Tipo::Inteiro},
      {"vlr_negrito_dfm", Tipo::Moeda}};

  QStringList lista;
  for (const Coluna &c : colunas)
    lista << QString::fromLatin1(c.nome);

  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
  r.SqlClear();
  r.SqlAdd(QStringLiteral("select cod_mercado, ") + lista.join(QStringLiteral(", ")));
  // Only the administrator's row for market 0 is read, and the insert writes COD_MERCADO as the
  // constant 0 to match.
  acrescenta(r, {"  from parametro_usuario",
                 "  where cpf_usuario = :CpfUsuario and",
                 "        cod_mercado = 0"});
  par(r, "CpfUsuario").AsString(g_cpf_administrador);
  r.Open();

  QStringList nomes{QStringLiteral("IDF_USUARIO"), QStringLiteral("IDF_PERFIL"), QStringLiteral("COD_MERCADO")};
  QStringList valores{QStringLiteral(":IdfUsuario"), QStringLiteral(":IdfPerfil"), QStringLiteral("0")};
  for (const QString &c : lista) {
    nomes << c.toUpper();
    valores << QLatin1Char(':') + c;
  }
  // This column is not in the central selection. It is added to the local insert by hand and
  // starts as "N" for every seeded row.
  nomes << QStringLiteral("IDC_ZOOM_GRAFICOS");
  valores << QStringLiteral(":IdcZoomGraficos");
  TQuery l{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  l.SqlClear();
  l.SqlAdd(QStringLiteral("insert into PARAMETRO_USUARIO (") + nomes.join(QStringLiteral(", ")) + QLatin1Char(')'));
  l.SqlAdd(QStringLiteral("  values (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
  while (!r.Eof()) {
    par(l, "IdfUsuario").AsInteger(idfUsuario);
    par(l, "IdfPerfil").AsInteger(idfPerfil);
    for (const Coluna &c : colunas) {
      const QString nome = QString::fromLatin1(c.nome);
      const TCampo v = r.FieldByName(nome);
      TParametro &p = l.ParamByName(nome);
      // Values pass through typed conversions here, not through copiaValor, so a missing one is
      // not handed on with Clear.
      switch (c.tipo) {
      case Tipo::Texto: p.AsString(v.AsString()); break;
      case Tipo::Inteiro: p.AsInteger(v.AsInteger()); break;
      case Tipo::Moeda: p.AsCurrency(v.AsCurrency()); break;
      }
    }
    par(l, "IdcZoomGraficos").AsString(QStringLiteral("N"));
    l.ExecSQL();
    reexibeMensagem();
    r.Next();
  }
  r.Close();
}

void copiaCriteriosDestaque(int32_t idfUsuario, int32_t idfPerfil)
{
  // The insert names no IDF_CRITERIO, leaving the number to the local database; reading in the
  // order of idf_criterio keeps the criteria in their central sequence.
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
  escreve(r, {"select des_criterio,", "       idf_indicador,", "       idt_tipo,", "       cod_operador,",
              "       vlr_criterio,", "       nro_dias_cotacoes,", "       nro_itens,",
              "       idc_decrescente,", "       des_observacao", "  from criterio_destaque",
              "  where cpf_usuario = :CpfUsuario", "  order by idf_criterio"});
  par(r, "CpfUsuario").AsString(g_cpf_administrador);
  r.Open();

  TQuery l{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(l, {"insert into CRITERIO_DESTAQUE (DES_CRITERIO, IDF_USUARIO, IDF_PERFIL, COD_MERCADO,",
              "    IDF_INDICADOR, IDT_TIPO, COD_OPERADOR, VLR_CRITERIO, NRO_DIAS_COTACOES, NRO_ITENS,",
              "    IDC_DECRESCENTE, DES_OBSERVACAO, IDC_ATIVO)",
              "  values (:DesCriterio, :IdfUsuario, :IdfPerfil, :CodMercado,",
              "    :IdfIndicador, :IdtTipo, :CodOperador, :VlrCriterio, :NroDiasCotacoes, :NroItens,",
              "    :IdcDecrescente, :DesObservacao, :IdcAtivo)"});
  while (!r.Eof()) {
    gt_crides c;
    c.des_criterio = campo(r, "des_criterio").AsString().trimmed();
    c.idf_indicador = static_cast<int32_t>(campo(r, "idf_indicador").AsInteger());
    c.idt_tipo = campo(r, "idt_tipo").AsString();
    c.cod_operador = campo(r, "cod_operador").AsString().trimmed();
    c.vlr_criterio = campo(r, "vlr_criterio").AsCurrency();
    c.nro_dias_cotacoes = static_cast<SmallInt>(campo(r, "nro_dias_cotacoes").AsInteger());
    c.nro_itens = static_cast<SmallInt>(campo(r, "nro_itens").AsInteger());
    c.idc_decrescente = campo(r, "idc_decrescente").AsString();
    c.des_observacao = campo(r, "des_observacao").AsString();

    par(l, "DesCriterio").AsString(c.des_criterio);
    par(l, "IdfUsuario").AsInteger(idfUsuario);
    par(l, "IdfPerfil").AsInteger(idfPerfil);
    // The central selection has no market, so the criteria go to the current one.
    // g_parame.cod_mercado must be set before the seeding.
    par(l, "CodMercado").AsInteger(g_parame.cod_mercado);
    par(l, "IdfIndicador").AsInteger(c.idf_indicador);
    par(l, "IdtTipo").AsString(c.idt_tipo);
    textoOuNulo(par(l, "CodOperador"), c.cod_operador);
    // The same rule as the helpers apply, written out because this is a currency value. A
    // criterion with value 0 and 10 days is stored with no value in VLR_CRITERIO and 10 in
    // NRO_DIAS_COTACOES.
    if (c.vlr_criterio.isZero())
      par(l, "VlrCriterio").Clear();
    else
      par(l, "VlrCriterio").AsCurrency(c.vlr_criterio);
    inteiroOuNulo(par(l, "NroDiasCotacoes"), c.nro_dias_cotacoes);
    inteiroOuNulo(par(l, "NroItens"), c.nro_itens);
    textoOuNulo(par(l, "IdcDecrescente"), c.idc_decrescente);
    textoOuNulo(par(l, "DesObservacao"), c.des_observacao);
    par(l, "IdcAtivo").AsString(kSim);
    l.ExecSQL();
    reexibeMensagem();
    r.Next();
  }
  r.Close();
}

void copiaListaNegra(int32_t idfUsuario)
{
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
  escreve(r, {"select cod_acao,", "       dat_revisao", "  from acao_lista_negra",
              "  where cpf_usuario = :CpfUsuario", "  order by cod_acao"});
  par(r, "CpfUsuario").AsString(g_cpf_administrador);
  r.Open();

  // The probe has its own query because `l` holds the insert; sharing one would overwrite its
  // statement.
  TQuery acao{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  TQuery l{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  while (!r.Eof()) {
    const QString codAcao = campo(r, "cod_acao").AsString().trimmed();
    if (existeAcao(acao, codAcao)) {
      escreve(l, {"insert into ACAO_LISTA_NEGRA (COD_ACAO, IDF_USUARIO, DAT_REVISAO)",
                  "  values (:CodAcao, :IdfUsuario, :DatRevisao)"});
      par(l, "CodAcao").AsString(codAcao);
      par(l, "IdfUsuario").AsInteger(idfUsuario);
      // A revision without a date stays without one.
      copiaData(par(l, "DatRevisao"), campo(r, "dat_revisao"));
      l.ExecSQL();
    }
    reexibeMensagem();
    r.Next();
  }
  r.Close();
}

void copiaCarteiras(int32_t idfUsuario)
{
  // Has to run before copiaAcoesCarteiras, which looks each portfolio up by the texts stored here.
  // The insert names no IDF_CART_RECOM, so the local number may differ from the central one.
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
  escreve(r, {"select des_cart_recom,", "       nom_cart_recom,", "       cod_mercado,",
              "       link_cart_recom", "  from carteira_recomendada",
              "  where cpf_usuario = :CpfUsuario and", "        cod_mercado = 0",
              "  order by idf_cart_recom"});
  par(r, "CpfUsuario").AsString(g_cpf_administrador);
  r.Open();

  TQuery l{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(l, {"insert into CARTEIRA_RECOMENDADA (DES_CART_RECOM, NOM_CART_RECOM, IDF_USUARIO,",
              "    COD_MERCADO, LINK_CART_RECOM, IDC_ATIVA)",
              "  values (:DesCartRecom, :NomCartRecom, :IdfUsuario, :CodMercado, :LinkCartRecom, :IdcAtiva)"});
  while (!r.Eof()) {
    // The description is stored as it comes and the name trimmed, and copiaAcoesCarteiras prepares
    // its search values the same way. Trimming one side only could make that search find nothing.
    par(l, "DesCartRecom").AsString(campo(r, "des_cart_recom").AsString());
    par(l, "NomCartRecom").AsString(campo(r, "nom_cart_recom").AsString().trimmed());
    par(l, "IdfUsuario").AsInteger(idfUsuario);
    par(l, "CodMercado").AsInteger(campo(r, "cod_mercado").AsInteger());
    par(l, "LinkCartRecom").AsString(campo(r, "link_cart_recom").AsString().trimmed());
    par(l, "IdcAtiva").AsString(kSim);
    l.ExecSQL();
    reexibeMensagem();
    r.Next();
  }
  r.Close();
}

void copiaAcoesCarteiras(int32_t idfUsuario)
{
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
  // The join yields one row per stock, each repeating its portfolio's description and name,
  // because those texts are what identifies the portfolio locally.
  escreve(r, {"select A.des_cart_recom,", "       A.nom_cart_recom,", "       A.cod_mercado,",
              "       B.dat_cart_recom,", "       B.cod_acao,", "       B.per_peso",
              "  from carteira_recomendada A",
              "  join acao_cart_recom B on B.idf_cart_recom = A.idf_cart_recom and",
              "                            B.cpf_usuario = A.cpf_usuario and",
              "                            B.cod_mercado = A.cod_mercado",
              "  where A.cpf_usuario = :CpfUsuario and", "        A.cod_mercado = 0",
              "  order by A.idf_cart_recom, B.per_peso desc, B.cod_acao"});
  par(r, "CpfUsuario").AsString(g_cpf_administrador);
  r.Open();

  TQuery acao{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  // Bears the same name as the query above but is a separate object, so each keeps its own
  // statement.
  TQuery id{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  TQuery l{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  while (!r.Eof()) {
    gt_caraca a;
    a.des_cart_recom = campo(r, "des_cart_recom").AsString();
    a.nom_cart_recom = campo(r, "nom_cart_recom").AsString().trimmed();
    a.cod_mercado = static_cast<SmallInt>(campo(r, "cod_mercado").AsInteger());
    a.dat_cart_recom = campo(r, "dat_cart_recom").AsDateTime();
    a.cod_acao = campo(r, "cod_acao").AsString().trimmed();
    a.per_peso = static_cast<SmallInt>(campo(r, "per_peso").AsInteger());
    // A stock unknown locally is skipped before its portfolio is looked up, so a missing portfolio
    // is noticed only through a stock that exists.
    if (existeAcao(acao, a.cod_acao)) {
      // Translates the central portfolio into its local number: one numbered 7 centrally may be 31
      // here, and the stock row has to carry 31.
      escreve(id, {"select IDF_CART_RECOM", "  from CARTEIRA_RECOMENDADA",
                   "  where DES_CART_RECOM = :DesCartRecom and", "        NOM_CART_RECOM = :NomCartRecom and",
                   "        IDF_USUARIO = :IdfUsuario and", "        COD_MERCADO = :CodMercado"});
      par(id, "DesCartRecom").AsString(a.des_cart_recom);
      par(id, "NomCartRecom").AsString(a.nom_cart_recom);
      par(id, "IdfUsuario").AsInteger(idfUsuario);
      par(id, "CodMercado").AsInteger(a.cod_mercado);
      id.Open();
      // Ends the whole seeding: CopiaDadosIniciaisUsuario catches this and returns false, and the
      // links are not copied.
      if (id.Eof())
        throw EDatabaseError(QStringLiteral("Carteira recomendada não encontrada: ") + a.nom_cart_recom);
      // The number is taken before Close, while the row is still current.
      const qint64 idfCartRecom = campo(id, "IDF_CART_RECOM").AsInteger();
      id.Close();

      escreve(l, {"insert into ACAO_CART_RECOM (IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO,",
                  "    DAT_CART_RECOM, COD_ACAO, PER_PESO)",
                  "  values (:IdfCartRecom, :IdfUsuario, :CodMercado, :DatCartRecom, :CodAcao, :PerPeso)"});
      par(l, "IdfCartRecom").AsInteger(idfCartRecom);
      par(l, "IdfUsuario").AsInteger(idfUsuario);
      par(l, "CodMercado").AsInteger(a.cod_mercado);
      par(l, "DatCartRecom").AsDate(a.dat_cart_recom);
      par(l, "CodAcao").AsString(a.cod_acao);
      par(l, "PerPeso").AsInteger(a.per_peso);
      l.ExecSQL();
    }
    reexibeMensagem();
    r.Next();
  }
  r.Close();
}

void copiaLinks(int32_t idfUsuario)
{
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
  escreve(r, {"select des_link_acao,", "       idt_tipo,", "       link_acao", "  from link_acao",
              "  where cpf_usuario = :CpfUsuario", "  order by idf_link_acao"});
  par(r, "CpfUsuario").AsString(g_cpf_administrador);
  r.Open();

  TQuery l{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(l, {"insert into LINK_ACAO (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO, IDC_ATIVO)",
              "  values (:DesLinkAcao, :IdfUsuario, :CodMercado, :IdtTipo, :LinkAcao, :IdcAtivo)"});
  while (!r.Eof()) {
    // Trimmed exactly as copiaParamLinks trims it, since the description and kind are what ties a
    // parameter to its link.
    par(l, "DesLinkAcao").AsString(campo(r, "des_link_acao").AsString().trimmed());
    par(l, "IdfUsuario").AsInteger(idfUsuario);
    // As with the criteria, the links go to the current market, not to one read from the centre.
    par(l, "CodMercado").AsInteger(g_parame.cod_mercado);
    par(l, "IdtTipo").AsString(campo(r, "idt_tipo").AsString());
    par(l, "LinkAcao").AsString(campo(r, "link_acao").AsString().trimmed());
    par(l, "IdcAtivo").AsString(kSim);
    l.ExecSQL();
    reexibeMensagem();
    r.Next();
  }
  r.Close();
}

void copiaParamLinks()
{
  // Takes no user id: these rows are keyed by link, kind and stock and serve every local user.
  // This is why RemoveUsuarioLocal empties the table only once no user is left.
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
  escreve(r, {"select A.des_link_acao,", "       A.idt_tipo,", "       B.cod_acao,", "       B.param_acao",
              "  from link_acao A",
              "  join param_link_acao B on B.des_link_acao = A.des_link_acao and",
              "                            B.idt_tipo = A.idt_tipo",
              "  where A.cpf_usuario = :CpfUsuario", "  order by A.idf_link_acao, B.cod_acao"});
  par(r, "CpfUsuario").AsString(g_cpf_administrador);
  r.Open();

  TQuery acao{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  TQuery falta{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  TQuery l{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  while (!r.Eof()) {
    gt_linpar p;
    p.des_link_acao = campo(r, "des_link_acao").AsString().trimmed();
    p.idt_tipo = campo(r, "idt_tipo").AsString();
    p.cod_acao = campo(r, "cod_acao").AsString().trimmed();
    p.param_acao = campo(r, "param_acao").AsString().trimmed();
    // The second probe runs only when the stock exists. A parameter already present is left as it
    // is, so seeding a second user neither duplicates nor overwrites it.
    if (existeAcao(acao, p.cod_acao) && faltaParamLinkAcao(falta, p.des_link_acao, p.idt_tipo, p.cod_acao)) {
      escreve(l, {"insert into PARAM_LINK_ACAO (DES_LINK_ACAO, IDT_TIPO, COD_ACAO, PARAM_ACAO)",
                  "  values (:DesLinkAcao, :IdtTipo, :CodAcao, :ParamAcao)"},
              "DesLinkAcao", p.des_link_acao, "IdtTipo", p.idt_tipo, "CodAcao", p.cod_acao, "ParamAcao", p.param_acao)
          .ExecSQL();
    }
    reexibeMensagem();
    r.Next();
  }
  r.Close();
}

// Runs one local statement with the removal key on the caller's query.
void removeLocal(TQuery &q, const QString &tabela, const QString &coluna, int32_t id)
{
  // Table and column names cannot be bound as parameters, so they are joined into the text; the
  // callers pass fixed names only. The id is bound.
  q.SqlClear();
  q.SqlAdd(QStringLiteral("delete from ") + tabela);
  q.SqlAdd(QStringLiteral("  where ") + coluna + QStringLiteral(" = :IdfRemocao"));
  par(q, "IdfRemocao").AsInteger(id);
  q.ExecSQL();
}

void confirmaLocal()
{
  // Commits only when a transaction is active, so it may be called after work that started none.
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().Commit();
}

}  // namespace

bool CopiaDadosIniciaisUsuario(int32_t idfUsuario, int32_t idfPerfil)
{
  // The server is checked first because every step below begins with a central selection.
  VerificaServidor();
  try {
    // The steps stop at the first failure, and false does not tell which one it was. Nothing is
    // committed or rolled back here, so rows inserted before a failure are the caller's to deal
    // with. copiaCarteiras must stay ahead of copiaAcoesCarteiras; the lookup of portfolio numbers
    // depends on it.
    copiaParamRelatorio(idfUsuario, idfPerfil);
    copiaParametroUsuario(idfUsuario, idfPerfil);
    copiaCriteriosDestaque(idfUsuario, idfPerfil);
    copiaListaNegra(idfUsuario);
    copiaCarteiras(idfUsuario);
    copiaAcoesCarteiras(idfUsuario);
    copiaLinks(idfUsuario);
    copiaParamLinks();
  } catch (const Exception &) {
    return false;
  }
  return true;
}

void RemoveDadosLocais(int32_t id, const QString &modo)
{
  // With "U" the id is a user and the rows of all their profiles go; with any other mode it is a
  // profile. So id 3 means IDF_USUARIO = 3 in one case and IDF_PERFIL = 3 in the other. Passing
  // the wrong mode deletes someone else's rows.
  const bool usuario = modo == QLatin1String("U");
  const QString chave = usuario ? QStringLiteral("IDF_USUARIO") : QStringLiteral("IDF_PERFIL");
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // These tables are deleted by either key, so each must have both an IDF_USUARIO and an
  // IDF_PERFIL column.
  for (const char *t : {"PARAM_RELATORIO", "PARAMETRO_USUARIO", "CONTR_ACAO_DESTAQUE", "CRITERIO_DESTAQUE",
                        "ACAO_USUARIO"})
    removeLocal(q, QString::fromLatin1(t), chave, id);
  // Black list, portfolios, links and bold marks belong to the user, not to
  // a profile.
  if (usuario)
    for (const char *t : {"ACAO_LISTA_NEGRA", "ACAO_CART_RECOM", "CARTEIRA_RECOMENDADA", "LINK_ACAO",
                          "ACAO_NEGRITO", "SETOR_NEGRITO"})
      removeLocal(q, QString::fromLatin1(t), QStringLiteral("IDF_USUARIO"), id);
  removeLocal(q, QStringLiteral("ACAO_DESTAQUE"), chave, id);
  // The profile goes last, after the tables whose rows carry its id. There is no commit here,
  // which lets RemoveUsuarioLocal join this to the rest of its work.
  removeLocal(q, QStringLiteral("PERFIL"), chave, id);
}

void RemoveUsuarioLocal(int32_t idfUsuario, const QString &modo)
{
  // "N" removes the user who is working now: another user is made the last one, the central rows
  // are removed too, and the program ends. Any other mode removes local rows only and returns.
  const bool proprio = modo == QLatin1String("N");
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // Optional so that the box appears in mode "N" only and can be taken down before the function
  // ends.
  std::optional<TGuardaMensagem> espera;
  if (proprio) {
    espera.emplace(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Removendo o usuário..."));
    // The successor is the lowest id left: with users 2, 5 and 8, removing 2 chooses 5. A result
    // of 0 is taken as nobody left.
    const qint64 proximo = Conta(escreve(q, {"select min (IDF_USUARIO)",
                                             "  from USUARIO",
                                             "  where IDF_USUARIO <> :IdfUsuario"},
                                         "IdfUsuario", idfUsuario));
    qint64 perfil = 0;
    if (proximo != 0) {
      // The successor's lowest profile; the query is used again, as the earlier result is already
      // in `proximo`.
      perfil = Conta(escreve(q, {"select min (IDF_PERFIL)", "  from PERFIL", "  where IDF_USUARIO = :IdfUsuario"},
                             "IdfUsuario", proximo));
    }
    // The last user and profile are changed before the deletions, so the row no longer names the
    // user who is going.
    escreve(q, {"update PARAMETRO_SISTEMA", "  set IDF_ULT_USUARIO = :IdfUltUsuario,",
                "      IDF_ULT_PERFIL = :IdfUltPerfil"});
    if (proximo != 0) {
      par(q, "IdfUltUsuario").AsInteger(proximo);
      par(q, "IdfUltPerfil").AsInteger(perfil);
    } else {
      // With nobody left both are stored as no value, not as 0.
      par(q, "IdfUltUsuario").Clear();
      par(q, "IdfUltPerfil").Clear();
    }
    q.ExecSQL();
  } else {
    // The installation's row goes with its care dates; their writers insert
    // it again when missing.
    escreve(q, {"delete from PARAMETRO_SISTEMA", "  where IDF_ULT_USUARIO = :IdfUltUsuario"},
            "IdfUltUsuario", idfUsuario)
        .ExecSQL();
  }

  // The user's dependent rows go before the row in USUARIO itself.
  RemoveDadosLocais(idfUsuario, QStringLiteral("U"));
  escreve(q, {"delete from USUARIO", "  where IDF_USUARIO = :IdfUsuario"},
          "IdfUsuario", idfUsuario)
      .ExecSQL();

  // Counted after the deletion, so 0 means that this was the last user. These two tables are
  // deleted whole, without a user key, and must stay as long as anyone else is there.
  if (ContaUsuarios() == 0) {
    escreve(q, {"delete from PARAM_LINK_ACAO"});
    q.ExecSQL();
    escreve(q, {"delete from ACAO_LINK_VERIFICA"});
    q.ExecSQL();
  }

  // Needs the deletions done, since the generators are set from the ids that remain.
  AtualizaGeneratorsPerfil();
  AtualizaGenerator(QStringLiteral("GEN_USUARIO_ID"), QStringLiteral("IDF_USUARIO"), QStringLiteral("USUARIO"));
  // Commits the local removal before the central one is tried; a failure at the centre does not
  // bring the local rows back.
  confirmaLocal();

  if (!proprio)
    return;
  // The administrator's central rows are the published defaults: they stay.
  if (g_cpf_usuario != g_cpf_administrador)
    RemoveUsuarioRemoto(g_cpf_usuario);
  // The wait box is taken down before the dialog opens.
  espera.reset();
  Dialogs::Erro(QStringLiteral("Usuário atual removido. O sistema será encerrado."));
  // The session's user no longer exists in the local database, so the program does not go on with
  // it.
  ProgramEnd::Termina(0);
}

void RemoveUsuarioLocal(const QString &modo) { RemoveUsuarioLocal(g_idf_usuario, modo); }

bool RemoveUsuarioRemoto(const QString &cpf)
{
  // A failure is logged and returned as false. RemoveUsuarioLocal does not look at the result, so
  // the program still ends as planned when the centre fails.
  try {
    // All or nothing: a half-removed user would keep some defaults and lose
    // others.
    TGuardaTransacao transacao(dtmTabelas->fdtransRemoto());
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    // acao_cart_recom comes before carteira_recomendada, whose idf_cart_recom its rows carry. Each
    // table here must have a cpf_usuario column.
    for (const char *t : {"acesso_item_menu", "parametro_usuario", "param_relatorio", "criterio_destaque",
                          "log_erro_sistema", "link_acao", "acao_lista_negra", "acao_cart_recom",
                          "carteira_recomendada"}) {
      q.SqlClear();
      q.SqlAdd(QStringLiteral("delete from ") + QString::fromLatin1(t));
      acrescenta(q, {"  where cpf_usuario = :CpfUsuario"});
      par(q, "CpfUsuario").AsString(cpf);
      q.ExecSQL();
    }
    // The row stays (the CPF keeps its history) but counts as no user.
    escreve(q, {"update usuario",
                "   set idt_status = 'R'",
                " where cpf_usuario = :CpfUsuario"},
            "CpfUsuario", cpf)
        .ExecSQL();
    // Reached only when every statement succeeded; an exception on the way leaves the block
    // without confirming.
    transacao.Confirma();
    return true;
  } catch (const Exception &e) {
    GravaLogErroSistema(QStringLiteral("RemoveUsuarioRemoto"), e.Message());
    return false;
  }
}

int ContaAcoesUsuario()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // The parameter names are fixed by AtribuiUsuarioPerfil, so the text must use exactly
  // :IdfUsuario and :IdfPerfil.
  escreve(q, {"select count(*)", "  from ACAO_USUARIO", "  where IDF_USUARIO = :IdfUsuario and",
              "        IDF_PERFIL = :IdfPerfil"});
  AtribuiUsuarioPerfil(q);
  return static_cast<int>(Conta(q));
}

void RemoveAcoesUsuario()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // Removes the stocks of the current profile only, while the bold marks below are kept per user:
  // emptying one profile also clears the marks seen in the user's other profiles.
  escreve(q, {"delete from ACAO_USUARIO", "  where IDF_USUARIO = :IdfUsuario and", "        IDF_PERFIL = :IdfPerfil"});
  AtribuiUsuarioPerfil(q);
  q.ExecSQL();
  escreve(q, {"delete from ACAO_NEGRITO", "  where IDF_USUARIO = :IdfUsuario"},
          "IdfUsuario", g_idf_usuario)
      .ExecSQL();
  confirmaLocal();
  // The list in memory is emptied after the commit, so an exception in a deletion leaves it
  // unchanged.
  g_lis_acoes_negrito.clear();
}

void AtualizaGeneratorsPerfil()
{
  // Covers the tables that removing a profile or a user can shrink. The generator of USUARIO is
  // not among them; RemoveUsuarioLocal sets it itself.
  AtualizaGenerator(QStringLiteral("GEN_CRITERIO_DESTAQUE_ID"), QStringLiteral("IDF_CRITERIO"),
                    QStringLiteral("CRITERIO_DESTAQUE"));
  AtualizaGenerator(QStringLiteral("GEN_CARTEIRA_RECOMENDADA_ID"), QStringLiteral("IDF_CART_RECOM"),
                    QStringLiteral("CARTEIRA_RECOMENDADA"));
  AtualizaGenerator(QStringLiteral("GEN_LINK_ACAO_ID"), QStringLiteral("IDF_LINK_ACAO"), QStringLiteral("LINK_ACAO"));
  AtualizaGenerator(QStringLiteral("GEN_PERFIL_ID"), QStringLiteral("IDF_PERFIL"), QStringLiteral("PERFIL"));
}

void AtualizaGenerator(const QString &generator, const QString &coluna, const QString &tabela)
{
  // `coluna` and `tabela` become part of the statement as they are, so they must be names from the
  // schema and not text typed by a user.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select max (") + coluna + QLatin1Char(')'));
  q.SqlAdd(QStringLiteral("  from ") + tabela);
  const qint64 maximo = Conta(q);
  q.SqlClear();
  // Set to the highest id itself, because Firebird adds the step before it hands out a number:
  // with 12 as the highest, the next row gets 13. Numbers above the highest remaining id are thus
  // given out again.
  q.SqlAdd(QStringLiteral("set generator ") + generator + QStringLiteral(" to ") + QString::number(maximo));
  q.ExecSQL();
}

void AtualizaAutoIncremento(const QString &coluna, const QString &tabela)
{
  TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select max(") + coluna + QLatin1Char(')'));
  q.SqlAdd(QStringLiteral("  from ") + tabela);
  const qint64 maximo = Conta(q);
  q.SqlClear();
  // Here the value is the next id to be given, hence the + 1: with 41 as the highest, the next row
  // gets 42. MySQL commits an open transaction implicitly on ALTER TABLE, so this must not be
  // called in the middle of work that may have to be rolled back.
  q.SqlAdd(QStringLiteral("alter table ") + tabela + QStringLiteral(" AUTO_INCREMENT = ") + QString::number(maximo + 1));
  q.ExecSQL();
}
