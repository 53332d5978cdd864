/*
 * Keeps a user's stock links for one market in the local LINK_ACAO table and, for the
 * administrator, publishes active ones in a central table keyed by description, type and CPF.
 * DescricaoLinksAcoes builds the register screen from callbacks that share one record, the link as
 * last shown. An edit is checked against that record, then passes with the typed texts to the
 * include, update or remove functions, which write either locally or to both databases. Type and
 * active state travel as screen words and become letters just before a query. Importing from other
 * markets and the printed listing complete the register.
 */
#include "registers/LinksAcoes.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/data/ListagemNavegacao.h"
#include "core/data/Tabelas.h"
#include "core/session/DadosUsuario.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Dialogs.h"
#include "registers/ComandosLocais.h"
#include "registers/common/MaiusculasDigitadas.h"
#include "registers/common/TelaMenu.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// These values are positions in d.campos, so the two orders have to agree: Texto, Lembrado and
// DefineTexto are all called with them, and gravaAlteracao walks 0 to 3 directly.
enum Campo { kDescricao = 0, kLink = 1, kTipo = 2, kAtivo = 3 };

// The words shown in the type combo. The tables hold the letter from ObtemLetraTipoLink instead,
// "G" or "I".
const QString kGrafico = QStringLiteral("GRÁFICO");
const QString kInformacao = QStringLiteral("INFORMAÇÃO");

using ComandosLocais::confirmaRetendo;
using ComandosLocais::escreve;
using ComandosLocais::par;

// ------------------------------------------------------------ local rows

void insereLocal(const t_reglnk &l)
{
  // The insert names no IDF_LINK_ACAO, so the database has to supply the identifier.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"insert into LINK_ACAO", "  (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO, IDC_ATIVO)",
              "  values (:DesLinkAcao, :IdfUsuario, :CodMercado, :IdtTipo, :LinkAcao, :IdcAtivo)"});
  par(q, "DesLinkAcao").AsString(l.des_link_acao);
  // Covers :IdfUsuario and :CodMercado, which no other line here binds; a statement used with this
  // call needs both names in its text.
  AtribuiUsuarioMercado(q);
  par(q, "IdtTipo").AsString(ObtemLetraTipoLink(l.idt_tipo));
  par(q, "LinkAcao").AsString(l.link_acao);
  par(q, "IdcAtivo").AsString(ConverteSN(l.idc_ativo));
  q.ExecSQL();
}

// Finds the row by its identifier, so the description and the type can themselves change. User and
// market are left as they were.
void atualizaLocal(int32_t idf, const t_reglnk &l)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"update LINK_ACAO", "  set DES_LINK_ACAO = :DesLinkAcao,", "      IDT_TIPO = :IdtTipo,",
              "      LINK_ACAO = :LinkAcao,", "      IDC_ATIVO = :IdcAtivo", "  where IDF_LINK_ACAO = :IdfLinkAcao"},
          "DesLinkAcao", l.des_link_acao, "IdtTipo", ObtemLetraTipoLink(l.idt_tipo), "LinkAcao", l.link_acao,
          "IdcAtivo", ConverteSN(l.idc_ativo), "IdfLinkAcao", idf)
      .ExecSQL();
}

void removeLocal(const t_reglnk &l)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // The parameters belong to the pair, whatever the user or the market.
  escreve(q, {"delete from PARAM_LINK_ACAO", "  where DES_LINK_ACAO = :DesLinkAcao and", "        IDT_TIPO = :IdtTipo"},
          "DesLinkAcao", l.des_link_acao, "IdtTipo", ObtemLetraTipoLink(l.idt_tipo))
      .ExecSQL();
  // Only this one row goes. The same description and type in another market or for another user
  // keeps its own LINK_ACAO row, though the shared parameters were deleted above.
  escreve(q, {"delete from LINK_ACAO", "  where IDF_LINK_ACAO = :IdfLinkAcao"},
          "IdfLinkAcao", l.idf_link_acao)
      .ExecSQL();
  AtualizaGenerator(QStringLiteral("GEN_LINK_ACAO_ID"), QStringLiteral("IDF_LINK_ACAO"), QStringLiteral("LINK_ACAO"));
}

// ---------------------------------------------------------- central rows
// Central links are met only under the administrator's CPF, by description
// and type.

bool existeCentral(const QString &des, const QString &letra)
{
  // Expects the type already as a letter, so callers convert it first. The central key has no
  // market: the same pair registered in two markets meets one central row.
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
  return Existe(escreve(r, {"select count(*)", "  from link_acao", "  where des_link_acao = :DesLinkAcao and",
                            "        idt_tipo = :IdtTipo and", "        cpf_usuario = :CpfUsuario"},
                       "DesLinkAcao", des, "IdtTipo", letra, "CpfUsuario", g_cpf_administrador));
}

// The central table is given neither market nor active flag. Being present there is what makes a
// link published, which is why deactivating one deletes its row rather than marking it.
void insereCentral(const t_reglnk &l)
{
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
  escreve(r, {"insert into link_acao", "  (des_link_acao, cpf_usuario, idt_tipo, link_acao)",
              "  values (:DesLinkAcao, :CpfUsuario, :IdtTipo, :LinkAcao)"},
          "DesLinkAcao", l.des_link_acao, "CpfUsuario", g_cpf_administrador,
          "IdtTipo", ObtemLetraTipoLink(l.idt_tipo), "LinkAcao", l.link_acao)
      .ExecSQL();
}

// Moves the central row of the old pair to the new values; when the old pair
// is not published, or the new pair already is, the new pair's row takes the
// address (or is inserted).
void publicaCentral(const t_reglnk &anterior, const t_reglnk &novo)
{
  // Suppose pair A is edited into pair B. With only A published, A's row is rewritten as B. With B
  // already there, B's row takes the new address and A's is not touched. With neither, B is
  // inserted.
  const QString letraDe = ObtemLetraTipoLink(anterior.idt_tipo);
  const QString letraPara = ObtemLetraTipoLink(novo.idt_tipo);
  // When only the address changed, both lookups find the same row; this flag keeps that from being
  // taken for a clash with another link.
  const bool mesmoPar = anterior.des_link_acao == novo.des_link_acao && letraDe == letraPara;
  const bool existeNovo = existeCentral(novo.des_link_acao, letraPara);
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
  if (existeCentral(anterior.des_link_acao, letraDe) && (mesmoPar || !existeNovo)) {
    escreve(r, {"update link_acao", "  set des_link_acao = :DesLinkAcao,", "      idt_tipo = :IdtTipo,",
                "      link_acao = :LinkAcao", "  where des_link_acao = :DesLinkAcao1 and",
                "        idt_tipo = :IdtTipo1 and", "        cpf_usuario = :CpfUsuario"});
    // The old pair needs its own parameter names, since the same statement already uses the plain
    // ones for the new values.
    par(r, "DesLinkAcao1").AsString(anterior.des_link_acao);
    par(r, "IdtTipo1").AsString(letraDe);
  } else if (existeNovo) {
    escreve(r, {"update link_acao", "  set link_acao = :LinkAcao", "  where des_link_acao = :DesLinkAcao and",
                "        idt_tipo = :IdtTipo and", "        cpf_usuario = :CpfUsuario"});
  } else {
    // insereCentral runs its own query, so the return skips the binding below, which is meant for
    // the two updates.
    insereCentral(novo);
    return;
  }
  // Both update texts contain these four names; a change to either statement has to keep them.
  par(r, "DesLinkAcao").AsString(novo.des_link_acao);
  par(r, "IdtTipo").AsString(letraPara);
  par(r, "LinkAcao").AsString(novo.link_acao);
  par(r, "CpfUsuario").AsString(g_cpf_administrador);
  r.ExecSQL();
}

// Withdraws a pair and its parameters from the central database.
void retiraCentral(const t_reglnk &l)
{
  // The parameters are deleted by pair alone, while the link row must also carry the
  // administrator's CPF. If the pair was not published, the second delete simply matches no row.
  const QString letra = ObtemLetraTipoLink(l.idt_tipo);
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
  escreve(r, {"delete from param_link_acao", "  where des_link_acao = :DesLinkAcao and", "        idt_tipo = :IdtTipo"},
          "DesLinkAcao", l.des_link_acao, "IdtTipo", letra)
      .ExecSQL();
  escreve(r, {"delete from link_acao", "  where des_link_acao = :DesLinkAcao and", "        idt_tipo = :IdtTipo and",
              "        cpf_usuario = :CpfUsuario"},
          "DesLinkAcao", l.des_link_acao, "IdtTipo", letra, "CpfUsuario", g_cpf_administrador)
      .ExecSQL();
}

// After the commit: MariaDB commits on ALTER TABLE.
void reiniciaAutoIncremento()
{
  // Callers reach this only once GravaDoisBancos has returned true. Run inside the paired write,
  // the implicit commit would fix the central half before the outcome of the local half was known.
  AtualizaAutoIncremento(QStringLiteral("idf_link_acao"), QStringLiteral("link_acao"));
}

// Compares with the screen word, not the stored "S", so the record must come from the combo or
// from the remembered texts.
bool ativo(const t_reglnk &l) { return l.idc_ativo == QLatin1String("SIM"); }

}  // namespace

// ------------------------------------------------------------------ rules

QString ObtemLetraTipoLink(const QString &tipo)
{
  // Any case is accepted, so "gráfico" gives "G". Other text comes back unchanged, which lets a
  // value that is already a letter pass through: "G" stays "G".
  const QString maiusculo = tipo.toUpper();
  if (maiusculo == kGrafico)
    return QStringLiteral("G");
  if (maiusculo == kInformacao)
    return QStringLiteral("I");
  return tipo;
}

// An exact comparison, stricter than ObtemLetraTipoLink: "gráfico" in small letters is refused
// here.
bool VerTipoLinkValido(const QString &texto) { return texto == kGrafico || texto == kInformacao; }

QString MsgLinkAcaoInvalido(const QString &link)
{
  if (link.trimmed().isEmpty())
    return QStringLiteral("O campo \"Link Ações\" não pode ficar vazio.");
  if (!link.contains(QLatin1String("http://")) && !link.contains(QLatin1String("https://")))
    return QStringLiteral("O campo \"Link Ações\" tem que ter o trecho \"http://\" ou \"https://\".");
  return QString();
}

// Takes the type as the screen shows it, not the letter. Both values go into a single arg call, so
// a "%2" typed in the description is not mistaken for a placeholder.
QString MsgLinkAcaoDuplicado(const QString &desLinkAcao, const QString &tipo)
{
  return QStringLiteral("Link ações com a descrição \"%1\" já existe para o tipo \"%2\".").arg(desLinkAcao, tipo);
}

QString MsgLimiteLinks()
{
  return QStringLiteral("Número máximo de \"Links Ações atingido (%1).").arg(kMaxLinksAcoes);
}

// Inactive links count too, since the query does not look at IDC_ATIVO.
int ContaLinksAcoes()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select count(*)", "  from LINK_ACAO", "  where IDF_USUARIO = :IdfUsuario and", "        COD_MERCADO = :CodMercado"});
  AtribuiUsuarioMercado(q);
  return static_cast<int>(Conta(q));
}

// Shows the message itself, so callers only have to stop on false. One row below kMaxLinksAcoes
// still lets a link in; at kMaxLinksAcoes it is refused.
bool VerLimiteLinks()
{
  if (ContaLinksAcoes() < kMaxLinksAcoes)
    return true;
  Dialogs::Informacao(MsgLimiteLinks());
  return false;
}

// The identifier given is left out of the count, so a link being edited does not clash with
// itself. For a new link the screen passes 0, which leaves out no row unless one has that
// identifier.
bool ExisteLinkAcao(const QString &desLinkAcao, const QString &tipo, int32_t idfLinkAcao)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select count(*)", "  from LINK_ACAO", "  where IDF_USUARIO = :IdfUsuario and",
              "        COD_MERCADO = :CodMercado and", "        DES_LINK_ACAO = :DesLinkAcao and",
              "        IDT_TIPO = :IdtTipo and", "        IDF_LINK_ACAO <> :IdfLinkAcao"});
  AtribuiUsuarioMercado(q);
  par(q, "DesLinkAcao").AsString(desLinkAcao);
  par(q, "IdtTipo").AsString(ObtemLetraTipoLink(tipo));
  par(q, "IdfLinkAcao").AsInteger(idfLinkAcao);
  return Conta(q) > 0;
}

// Counts by pair, without user or market, the same reach as the delete in removeLocal. The count
// also stays in the global g_qtd_itens, overwritten at each call.
bool VerLinkComParametros(const QString &desLinkAcao, const QString &tipo)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  g_qtd_itens = static_cast<int32_t>(Conta(escreve(q, {"select count(*)",
                                                       "  from PARAM_LINK_ACAO",
                                                       "  where DES_LINK_ACAO = :DesLinkAcao and",
                                                       "        IDT_TIPO = :IdtTipo"},
                                                   "DesLinkAcao", desLinkAcao, "IdtTipo", ObtemLetraTipoLink(tipo))));
  return g_qtd_itens > 0;
}

// Only an administrator's active link goes to both databases; any other is written and confirmed
// locally. An inactive one is published later, if an edit turns it active.
bool IncluiLinkAcao(const t_reglnk &novo)
{
  VerificaServidor();
  if (VerUsuarioAdministrador() && ativo(novo))
    return GravaDoisBancos("IncluiLinkAcao", [&] {
      // Both writes sit inside the function handed to GravaDoisBancos, so they share one outcome,
      // returned to the caller.
      insereLocal(novo);
      // A pair published before (from another market) stays as it is.
      if (!existeCentral(novo.des_link_acao, ObtemLetraTipoLink(novo.idt_tipo)))
        insereCentral(novo);
    });
  insereLocal(novo);
  confirmaRetendo();
  return true;
}

// The previous record must hold the values from before the edit: its identifier finds the local
// row, and its description and type find the central one.
bool AtualizaLinkAcao(const t_reglnk &anterior, const t_reglnk &novo)
{
  VerificaServidor();
  if (!VerUsuarioAdministrador()) {
    atualizaLocal(anterior.idf_link_acao, novo);
    confirmaRetendo();
    return true;
  }
  // The new state alone decides. Going from "NÃO" to "SIM" publishes the link; going from "SIM" to
  // "NÃO" withdraws the old pair, under which it was published.
  const bool publica = ativo(novo);
  const bool gravou = GravaDoisBancos("AtualizaLinkAcao", [&] {
    atualizaLocal(anterior.idf_link_acao, novo);
    if (publica)
      publicaCentral(anterior, novo);
    else
      retiraCentral(anterior);
  });
  // Only a withdrawal deletes central rows, so publishing leaves the numbering alone.
  if (gravou && !publica)
    reiniciaAutoIncremento();
  return gravou;
}

// For an administrator, an inactive link or one of another market is removed only locally, and the
// central row of the same pair stays.
bool RemoveLinkAcao(const t_reglnk &anterior)
{
  VerificaServidor();
  // Only an active link of the spot market is the published one.
  if (VerUsuarioAdministrador() && ativo(anterior) && g_parame.cod_mercado == 0) {
    const bool gravou = GravaDoisBancos("RemoveLinkAcao", [&] {
      removeLocal(anterior);
      retiraCentral(anterior);
    });
    if (gravou)
      reiniciaAutoIncremento();
    return gravou;
  }
  removeLocal(anterior);
  confirmaRetendo();
  return true;
}

// Copies the user's active links from the other markets into the current one, in the local
// database only. Rows are matched by description and type: a match takes the address, and a
// missing pair is inserted while there is room.
void ImportaLinksAcoes()
{
  const QString aviso = QStringLiteral("Aguarde. Importando os registros...");
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, aviso);
  struct Link {
    QString des, tipo, link;
  };
  // The whole selection is read and closed before any write, because the loop below changes the
  // same table.
  std::vector<Link> outros;
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC1")};
  // The market order settles repeated pairs. If markets 1 and 2 both hold the pair, market 1's
  // address is written first and market 2's then replaces it.
  escreve(q, {"select DES_LINK_ACAO, IDT_TIPO, LINK_ACAO", "  from LINK_ACAO", "  where IDF_USUARIO = :IdfUsuario and",
              "        COD_MERCADO <> :CodMercado and", "        IDC_ATIVO = 'S'", "  order by COD_MERCADO"});
  AtribuiUsuarioMercado(q);
  q.Open();
  for (; !q.Eof(); q.Next())
    outros.push_back({q.FieldByName(QStringLiteral("DES_LINK_ACAO")).AsString().trimmed(),
                      q.FieldByName(QStringLiteral("IDT_TIPO")).AsString(),
                      q.FieldByName(QStringLiteral("LINK_ACAO")).AsString().trimmed()});
  q.Close();

  bool limite = false;
  TQuery w{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  for (const Link &l : outros) {
    // A link that exists here but is inactive becomes active again, as well as taking the imported
    // address.
    escreve(w, {"update LINK_ACAO", "  set LINK_ACAO = :LinkAcao,", "      IDC_ATIVO = 'S'",
                "  where DES_LINK_ACAO = :DesLinkAcao and", "        IDF_USUARIO = :IdfUsuario and",
                "        COD_MERCADO = :CodMercado and", "        IDT_TIPO = :IdtTipo"});
    par(w, "LinkAcao").AsString(l.link);
    par(w, "DesLinkAcao").AsString(l.des);
    AtribuiUsuarioMercado(w);
    par(w, "IdtTipo").AsString(l.tipo);
    // ExecSQL gives the number of rows changed; 0 means the pair is not in this market yet.
    if (w.ExecSQL() == 0) {
      // The stock screen's link menu holds ten: a new link only below that.
      if (ContaLinksAcoes() < kMaxLinksAcoes) {
        // The same query object takes a new text here, so every parameter is bound again,
        // including those just used by the update.
        escreve(w, {"insert into LINK_ACAO",
                    "  (DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO, IDC_ATIVO)",
                    "  values (:DesLinkAcao, :IdfUsuario, :CodMercado, :IdtTipo, :LinkAcao, 'S')"});
        par(w, "DesLinkAcao").AsString(l.des);
        AtribuiUsuarioMercado(w);
        par(w, "IdtTipo").AsString(l.tipo);
        par(w, "LinkAcao").AsString(l.link);
        w.ExecSQL();
      } else {
        // The loop goes on after the limit is reached, since later pairs that already exist can
        // still be updated. The flag leaves a single notice for the end.
        limite = true;
      }
    }
    AtualizaMensagem(aviso);
  }
  // One commit covers the whole import. The waiting message is closed before the limit notice
  // opens.
  dtmTabelas->ibtransAcoes().Commit();
  espera.Fecha();
  if (limite)
    Dialogs::Informacao(MsgLimiteLinks());
}

// ------------------------------------------------------------ the screen

TDescricaoNavegacao DescricaoLinksAcoes()
{
  // The link as last shown, shared by the callbacks below. They outlive this function, so each
  // holds the pointer rather than a reference to a local.
  auto regant = std::make_shared<t_reglnk>();

  TDescricaoNavegacao d;
  d.classe = QStringLiteral("TfrmLinksAcoes");
  d.nome = QStringLiteral("frmLinksAcoes");
  // A function rather than a fixed text, so the market is read when the caption is asked for.
  d.legenda = [] { return QStringLiteral("Links de Ações - ") + ObtemDesMercado(g_parame.cod_mercado); };

  TCampoNavegacao des = TCampoNavegacao::DaColuna("editDesLinkAcao", u"Descrição", "DES_LINK_ACAO",
                                                      {"LINK_ACAO.DES_LINK_ACAO", "link_acao.des_link_acao"}, 30);
  des.acentos = false;
  des.obrigatorio = true;
  TCampoNavegacao link = TCampoNavegacao::DaColuna("editLinkAcoes", u"Link Ações", "LINK_ACAO",
                                                       {"LINK_ACAO.LINK_ACAO", "link_acao.link_acao"}, 140);
  link.acentos = false;
  // The column holds a letter and the screen a word: valorPesquisa turns the word into the letter
  // for searching, and formata does the reverse for display.
  TCampoNavegacao tipo = TCampoNavegacao::DaColuna("cboxIdtTipoLink", u"Tipo Link", "IDT_TIPO", {"LINK_ACAO.IDT_TIPO"});
  tipo.controle = TCampoNavegacao::Controle::Combo;
  tipo.itens = {kGrafico, kInformacao};
  tipo.valorPesquisa = [](const QString &t) { return ObtemLetraTipoLink(t); };
  tipo.formata = [](const QVariant &v) { return ConverteTipoLink(v.toString().trimmed()); };
  TCampoNavegacao ativa = TCampoNavegacao::DaColuna("cboxIdcAtivo", u"Ativo?", "IDC_ATIVO", {"LINK_ACAO.IDC_ATIVO"});
  ativa.controle = TCampoNavegacao::Controle::Combo;
  ativa.itens = {QStringLiteral("SIM"), QStringLiteral("NÃO")};
  // When ConverteSN gives nothing for the text, the search uses it as typed instead of an empty
  // value.
  ativa.valorPesquisa = [](const QString &t) {
    const QString sn = ConverteSN(t.toUpper());
    return sn.isEmpty() ? t : sn;
  };
  ativa.formata = [](const QVariant &v) { return ConverteSimNao(v.toString().trimmed()); };
  d.campos = {des, link, tipo, ativa};

  d.select = QStringLiteral(
      "select IDF_LINK_ACAO,\n       DES_LINK_ACAO,\n       LINK_ACAO,\n       IDT_TIPO,\n       IDC_ATIVO\n"
      "  from LINK_ACAO");
  // Limits the register to the current user and market. The names here must match those supplied
  // by valoresFixos, which reads the globals each time it is called.
  d.condicoesFixas = QStringLiteral("IDF_USUARIO = :IdfUsuario and COD_MERCADO = :CodMercado");
  d.valoresFixos = [] {
    return TValoresFixos{{QStringLiteral("IdfUsuario"), g_idf_usuario},
                         {QStringLiteral("CodMercado"), static_cast<int>(g_parame.cod_mercado)}};
  };
  d.ordem = QStringLiteral("IDT_TIPO, DES_LINK_ACAO");

  // Leaves idf_link_acao unset, because the controls do not hold it; an update takes the
  // identifier from the remembered record.
  const auto texto = [](TControleNavegacao &c) {
    t_reglnk l;
    l.des_link_acao = c.Texto(kDescricao).trimmed();
    l.link_acao = c.Texto(kLink).trimmed();
    l.idt_tipo = c.Texto(kTipo);
    l.idc_ativo = c.Texto(kAtivo);
    return l;
  };

  // Clearing the screen also blanks the remembered link, so nothing from the previous one is left
  // in it.
  d.aposLimpar = [regant](TControleNavegacao &, const QString &) { *regant = t_reglnk{}; };
  // Takes the remembered texts, in their screen form ("GRÁFICO", "SIM"), which is the form ativo()
  // and ObtemLetraTipoLink work with.
  d.aposMostrar = [regant](TControleNavegacao &c) {
    regant->idf_link_acao = static_cast<int32_t>(c.Valor(QStringLiteral("IDF_LINK_ACAO")).toInt());
    regant->des_link_acao = c.Lembrado(kDescricao);
    regant->link_acao = c.Lembrado(kLink);
    regant->idt_tipo = c.Lembrado(kTipo);
    regant->idc_ativo = c.Lembrado(kAtivo);
  };
  d.validaCampo = [regant](TControleNavegacao &c, int campo, const QString &modo) {
    const bool alteracao = modo == QLatin1String("A");
    // Parameters are tied to a link by description and type, so changing either would separate
    // them. The lookup uses the old pair, not the typed one, and runs only in mode "A".
    const auto travado = [&] { return alteracao && VerLinkComParametros(regant->des_link_acao, regant->idt_tipo); };
    switch (campo) {
    case kDescricao:
      if (travado())
        return c.FalhaCampo(
            campo, QStringLiteral("Esse link tem parâmetros, alteração do campo \"Descrição\" não permitida."));
      return true;
    case kLink: {
      const QString recusa = MsgLinkAcaoInvalido(c.Texto(kLink));
      return recusa.isEmpty() || c.FalhaCampo(campo, recusa);
    }
    case kTipo:
      // Validity comes before the lock, so an empty or unknown type gets its own message and costs
      // no query.
      if (!VerTipoLinkValido(c.Texto(kTipo)))
        return c.FalhaCampo(campo, QStringLiteral("Campo \"Tipo Link\" vazio ou inválido."));
      if (travado())
        return c.FalhaCampo(
            campo, QStringLiteral("Esse link tem parâmetros, alteração do campo \"Tipo Link\" não permitida."));
      return true;
    case kAtivo:
      return VerSimNao(c.Texto(kAtivo)) || c.FalhaCampo(campo, QStringLiteral("Campo \"Ativo?\" vazio ou inválido."));
    default:
      return true;
    }
  };
  // The limit matters only when a row is added; an alteration skips it, so a full register can
  // still be edited. The duplicate check applies to both.
  d.validaRegistro = [regant](TControleNavegacao &c, const QString &modo) {
    const bool alteracao = modo == QLatin1String("A");
    if (!alteracao && !VerLimiteLinks())
      return false;
    const QString descricao = c.Texto(kDescricao).trimmed();
    if (ExisteLinkAcao(descricao, c.Texto(kTipo), alteracao ? regant->idf_link_acao : 0))
      return c.FalhaCampo(kDescricao, MsgLinkAcaoDuplicado(descricao, c.Texto(kTipo)));
    return true;
  };
  d.gravaAlteracao = [regant, texto](TControleNavegacao &c) {
    t_reglnk novo = texto(c);
    if (!AtualizaLinkAcao(*regant, novo)) {
      // The rollback closed the selection: read again, the typed texts kept.
      const QStringList digitados{c.Texto(0), c.Texto(1), c.Texto(2), c.Texto(3)};
      c.Reconta();
      for (int i = 0; i < digitados.size(); ++i)
        c.DefineTexto(i, digitados[i]);
      return false;
    }
    c.Reconta();
    return true;
  };
  d.inclui = [texto](TControleNavegacao &c) { return IncluiLinkAcao(texto(c)); };
  d.verLimite = [](TControleNavegacao &) { return VerLimiteLinks(); };
  d.remove = [regant](TControleNavegacao &) { RemoveLinkAcao(*regant); };
  d.lista = ListaNavegacao([] { return TfrmLisLinksAcoes::Definicao(ObtemDesMercado(g_parame.cod_mercado)); },
                           TfrmLisLinksAcoes::Registros);
  // Proposes "SIM" when a new link's active field is entered empty. A value already chosen is
  // kept.
  d.entraCampo = [](TControleNavegacao &c, int campo) {
    if (campo == kAtivo && c.Estado().idc_inclusao && c.Texto(kAtivo).isEmpty())
      c.DefineTexto(kAtivo, QStringLiteral("SIM"));
    return QString();
  };

  TBotaoNavegacao param = TBotaoNavegacao::De("bbtnParametros", u"Param", u"&Param", u"Edita os parâmetros do link");
  param.vinculado = true;
  param.soManutencao = true;
  param.acao = [regant](TControleNavegacao &) {
    // The link as last shown, not the unsaved edits.
    g_parlnk.idf_link_acao = regant->idf_link_acao;
    // The parameters screen receives the link through this global, so it is filled before
    // MostraTela. Type and state go as letters here, unlike in the remembered record.
    g_parlnk.des_link_acao = regant->des_link_acao;
    g_parlnk.idt_tipo = ObtemLetraTipoLink(regant->idt_tipo);
    g_parlnk.link_acao = regant->link_acao;
    g_parlnk.idc_ativo = ConverteSN(regant->idc_ativo);
    MostraTela(QStringLiteral("TfrmParLinksAcoes"));
  };
  TBotaoNavegacao importar = TBotaoNavegacao::De("btnImportar", u"Importar", u"Importar",
                                                 u"Importa os links de ações de outros mercados");
  importar.rodape = true;
  importar.acao = [](TControleNavegacao &c) {
    // "No" is the preselected answer, because the import overwrites addresses in the current
    // market. A refusal changes nothing and moves the focus to the close button.
    if (!Dialogs::Confirmacao(
            QStringLiteral("Os links de ações de outros mercados serão importados. Confirma?"), Dialogs::Padrao::Nao)) {
      c.DefineFoco(QStringLiteral("Fechar"));
      return;
    }
    ImportaLinksAcoes();
    // The rows may have changed under the screen, so the record position and the fields are reset
    // and a new selection has to be made.
    c.Estado().nro_registro = 0;
    c.LimpaCampos(QStringLiteral("S"));
    c.DestacaBotao(QStringLiteral("Sel"));
    c.DefineFoco(QStringLiteral("editDesLinkAcao"));
    Dialogs::Informacao(QStringLiteral("Importação concluída."));
  };
  d.botoes = {param, importar};
  return d;
}

void ExecutaAbrirLinksAcoes() { AbreTelaItemMenu(2, QStringLiteral("TfrmLinksAcoes")); }

TfrmLinksAcoes::TfrmLinksAcoes(QWidget *parent) : TfrmNavegacao(DescricaoLinksAcoes(), nullptr, parent)
{
  MaiusculasAoDigitar(cboxIdtTipoLink());
  MaiusculasAoDigitar(cboxIdcAtivo());
  // A button of the whole register, reached by the mouse only.
  btnImportar()->setFocusPolicy(Qt::ClickFocus);
  editLinkAcoes()->setMinimumWidth(560);
}

// These casts give null when the control is of another class, so they depend on the description:
// the two fields marked Combo have to remain combos.
QLineEdit *TfrmLinksAcoes::editDesLinkAcao() const { return qobject_cast<QLineEdit *>(Campo(kDescricao)); }
QLineEdit *TfrmLinksAcoes::editLinkAcoes() const { return qobject_cast<QLineEdit *>(Campo(kLink)); }
QComboBox *TfrmLinksAcoes::cboxIdtTipoLink() const { return qobject_cast<QComboBox *>(Campo(kTipo)); }
QComboBox *TfrmLinksAcoes::cboxIdcAtivo() const { return qobject_cast<QComboBox *>(Campo(kAtivo)); }

void TfrmLinksAcoes::done(int resultado)
{
  // The link-parameter check waits on this flag while the screen is open.
  g_idc_tela_aberta = false;
  TfrmNavegacao::done(resultado);
}

// ----------------------------------------------------------- the listing

namespace TfrmLisLinksAcoes {

// The columns must stay in the order in which Registros fills its values. The first three have
// fixed widths, and the last takes whatever remains.
Listagem::Definicao Definicao(const QString &desMercado)
{
  using Listagem::Celula;
  using Listagem::Coluna;
  using Listagem::Linha;
  Listagem::Definicao d;
  d.codigo = QStringLiteral("Lis-05");
  d.titulo = QStringLiteral("Listagem de Links Ações");
  d.paisagem = true;
  d.cabecalho << Linha{{QStringLiteral("Mercado :"), Celula::Ajusta, Qt::AlignLeft, 10, true},
                       {desMercado.toUpper(), Celula::Resto, Qt::AlignLeft, 10, false, QColor(0, 0, 128)}};
  d.colunas << Coluna{QStringLiteral("Descrição"), 54} << Coluna{QStringLiteral("Link Ações"), 172}
            << Coluna{QStringLiteral("Tipo Link"), 28} << Coluna{QStringLiteral("Ativo?"), Celula::Resto, Qt::AlignHCenter};
  d.rotuloTotal = QStringLiteral("Total de Links Ações :");
  return d;
}

// Turns each row into display texts in column order. Type and active state show "-" in two cases:
// the column is empty, or its letter converts to an empty text.
QList<Listagem::Registro> Registros(TQuery &relatorio)
{
  const auto ouTraco = [](const QString &t) { return t.isEmpty() ? QStringLiteral("-") : t; };
  return LeRegistrosListagem(relatorio, [&ouTraco](TQuery &r) {
    const QString tipo = r.FieldByName(QStringLiteral("IDT_TIPO")).AsString().trimmed();
    const QString ativo = r.FieldByName(QStringLiteral("IDC_ATIVO")).AsString().trimmed();
    return Listagem::Registro{r.FieldByName(QStringLiteral("DES_LINK_ACAO")).AsString().trimmed(),
                              r.FieldByName(QStringLiteral("LINK_ACAO")).AsString().trimmed(),
                              tipo.isEmpty() ? QStringLiteral("-") : ouTraco(ConverteTipoLink(tipo)),
                              ativo.isEmpty() ? QStringLiteral("-") : ouTraco(ConverteSimNao(ativo))};
  });
}

}  // namespace TfrmLisLinksAcoes
