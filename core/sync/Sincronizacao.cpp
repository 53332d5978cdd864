// The pulls that bring the centrally published changes into the local
// database after every quote import, and the check of the link parameters.

#include "core/sync/Sincronizacao.h"

#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/Tabelas.h"
#include "core/sync/AlteracaoCodigo.h"
#include "core/sync/Desdobramentos.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Dialogs.h"

#include <QHash>
#include <vector>

namespace {

QString texto(const TQuery &q, const char *campo)
{
  return q.FieldByName(QLatin1String(campo)).AsString().trimmed();
}

// A published code selects local stocks by itself or as a prefix (every
// class of a company shares its first four characters): a shorter one, or
// none, would reach several companies or every stock.
bool codigoPublicadoValido(const QString &cod_acao)
{
  return cod_acao.size() >= 4;
}

void gravaRecusadas(const char *rotina, const QStringList &mensagens)
{
  for (const QString &mensagem : mensagens)
    GravaLogErroSistema(QString::fromLatin1(rotina), mensagem);
}

// The id of the sector with that description, created when missing.
int32_t obtemOuCriaSetor(const QString &des_setor)
{
  int32_t idf = ObtemIdfSetor(des_setor);
  if (idf != 0)
    return idf;
  TQuery &q = dtmTabelas->ibqeryAuxiliar2;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("insert into SETOR"));
  q.SqlAdd(QStringLiteral("  (DES_SETOR)"));
  q.SqlAdd(QStringLiteral("values"));
  q.SqlAdd(QStringLiteral("  (:DesSetor)"));
  q.ParamByName(QStringLiteral("DesSetor")).AsString(des_setor);
  q.ExecSQL();
  idf = ObtemIdfSetor(des_setor);
  if (idf == 0)
    throw EDatabaseError(QStringLiteral("Setor \"%1\" não incluído.").arg(des_setor));
  return idf;
}

// ------------------------------------------------------------ central reads
// The rows are read whole before anything is applied: the routines called
// per row use the shared queries themselves.

std::vector<t_atuset> leAlteracoesSetores()
{
  TQuery &r = dtmTabelas->fdqeryAuxiliarR;
  r.SqlClear();
  r.SqlAdd(QStringLiteral("select des_setor_de, des_setor_para"));
  r.SqlAdd(QStringLiteral("  from alteracao_setor"));
  r.SqlAdd(QStringLiteral(" order by idf_alt_setor"));
  r.Open();
  std::vector<t_atuset> linhas;
  for (; !r.Eof(); r.Next())
    linhas.push_back({texto(r, "des_setor_de"), texto(r, "des_setor_para")});
  r.Close();
  return linhas;
}

// The sector of each stock the central list assigns one, by code; a row
// whose code is not valid is left out and described in `recusadas`.
QHash<QString, QString> leSetoresAcoes(QStringList &recusadas)
{
  TQuery &r = dtmTabelas->fdqeryAuxiliarR;
  r.SqlClear();
  r.SqlAdd(QStringLiteral("select cod_acao, des_setor"));
  r.SqlAdd(QStringLiteral("  from acao_setor"));
  r.SqlAdd(QStringLiteral(" order by cod_acao"));
  r.Open();
  QHash<QString, QString> setores;
  for (; !r.Eof(); r.Next()) {
    const QString cod_acao = texto(r, "cod_acao");
    const QString des_setor = texto(r, "des_setor");
    if (codigoPublicadoValido(cod_acao))
      setores.insert(cod_acao, des_setor);
    else
      recusadas << QStringLiteral("Atribuição inválida do setor \"%1\" à ação \"%2\" ignorada.").arg(des_setor, cod_acao);
  }
  r.Close();
  return setores;
}

std::vector<t_troset> leTrocasSetores()
{
  TQuery &r = dtmTabelas->fdqeryAuxiliarR;
  r.SqlClear();
  r.SqlAdd(QStringLiteral("select cod_acao, des_setor_de, des_setor_para"));
  r.SqlAdd(QStringLiteral("  from troca_setor"));
  r.SqlAdd(QStringLiteral(" order by idf_tro_setor"));
  r.Open();
  std::vector<t_troset> linhas;
  for (; !r.Eof(); r.Next())
    linhas.push_back({texto(r, "cod_acao"), texto(r, "des_setor_de"), texto(r, "des_setor_para")});
  r.Close();
  return linhas;
}

std::vector<t_corcot> leCorrecoes()
{
  TQuery &r = dtmTabelas->fdqeryAuxiliarR;
  r.SqlClear();
  r.SqlAdd(QStringLiteral("select cod_acao, cod_operacao, dat_inicio, vlr_proporcao, idt_tipo"));
  r.SqlAdd(QStringLiteral("  from corrige_cotacao"));
  r.SqlAdd(QStringLiteral(" order by dat_inicio, cod_acao, cod_operacao, vlr_proporcao"));
  r.Open();
  std::vector<t_corcot> linhas;
  for (; !r.Eof(); r.Next()) {
    t_corcot c;
    c.cod_acao = texto(r, "cod_acao");
    c.cod_operacao = texto(r, "cod_operacao");
    c.dat_inicio = DateOf(r.FieldByName(QStringLiteral("dat_inicio")).AsDateTime());
    c.vlr_proporcao = r.FieldByName(QStringLiteral("vlr_proporcao")).AsCurrency();
    c.idc_tipo = texto(r, "idt_tipo");
    linhas.push_back(c);
  }
  r.Close();
  return linhas;
}

std::vector<t_altaca> leAlteracoesAcoes()
{
  TQuery &r = dtmTabelas->fdqeryAuxiliarR;
  r.SqlClear();
  r.SqlAdd(QStringLiteral("select cod_acao_de, cod_acao_para, dat_inclusao"));
  r.SqlAdd(QStringLiteral("  from alteracao_acao"));
  // A later change may start from the code an earlier one gave.
  r.SqlAdd(QStringLiteral(" order by dat_inclusao, cod_acao_de, cod_acao_para"));
  r.Open();
  std::vector<t_altaca> linhas;
  for (; !r.Eof(); r.Next())
    linhas.push_back({texto(r, "cod_acao_de"), texto(r, "cod_acao_para"),
                      DateOf(r.FieldByName(QStringLiteral("dat_inclusao")).AsDateTime())});
  r.Close();
  return linhas;
}

std::vector<t_parlnk> leParamLinks()
{
  TQuery &r = dtmTabelas->fdqeryAuxiliarR;
  r.SqlClear();
  r.SqlAdd(QStringLiteral("select des_link_acao, idt_tipo, cod_acao, param_acao"));
  r.SqlAdd(QStringLiteral("  from param_link_acao"));
  r.Open();
  std::vector<t_parlnk> linhas;
  for (; !r.Eof(); r.Next())
    linhas.push_back({texto(r, "des_link_acao"), texto(r, "idt_tipo"), texto(r, "cod_acao"), texto(r, "param_acao")});
  r.Close();
  return linhas;
}

// ------------------------------------------------------------- local twins

bool existeCorrecaoAplicada(const t_corcot &c)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar2;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select count(*) as QTD"));
  q.SqlAdd(QStringLiteral("  from CORRIGE_COTACAO"));
  q.SqlAdd(QStringLiteral(" where COD_ACAO = :CodAcao"));
  q.SqlAdd(QStringLiteral("   and COD_OPERACAO = :CodOperacao"));
  q.SqlAdd(QStringLiteral("   and DAT_INICIO = :DatInicio"));
  q.SqlAdd(QStringLiteral("   and VLR_PROPORCAO = :VlrProporcao"));
  q.ParamByName(QStringLiteral("CodAcao")).AsString(c.cod_acao);
  q.ParamByName(QStringLiteral("CodOperacao")).AsString(c.cod_operacao);
  q.ParamByName(QStringLiteral("DatInicio")).AsDate(c.dat_inicio);
  q.ParamByName(QStringLiteral("VlrProporcao")).AsCurrency(c.vlr_proporcao);
  return Existe(q);
}

// Stocks whose code begins with `cod_acao`. After a code change there are
// none left (the new code has the same length and differs).
bool restamAcoesCodigo(const QString &cod_acao)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar2;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select count(*) as QTD"));
  q.SqlAdd(QStringLiteral("  from ACAO"));
  q.SqlAdd(QStringLiteral(" where COD_ACAO starting with :CodAcao"));
  q.ParamByName(QStringLiteral("CodAcao")).AsString(cod_acao);
  return Existe(q);
}

// The installation has a stock that the correction reaches: the code itself
// or, outside mode "U", a code that begins with it. Only then is the
// correction remembered, so that it is applied at most once to any quote.
bool existeAcaoCorrecao(const t_corcot &c)
{
  if (c.idc_tipo == QLatin1String("U"))
    return ExisteAcao(c.cod_acao);
  return restamAcoesCodigo(c.cod_acao);
}

// One correction row, for the local record (CORRIGE_COTACAO) and for the
// central list (corrige_cotacao) alike.
void insereCorrecao(TQuery &q, const QString &tabela, const t_corcot &c)
{
  q.SqlClear();
  q.SqlAdd(QStringLiteral("insert into ") + tabela);
  q.SqlAdd(QStringLiteral("  (COD_ACAO, COD_OPERACAO, DAT_INICIO, VLR_PROPORCAO, IDT_TIPO)"));
  q.SqlAdd(QStringLiteral("values"));
  q.SqlAdd(QStringLiteral("  (:CodAcao, :CodOperacao, :DatInicio, :VlrProporcao, :IdtTipo)"));
  q.ParamByName(QStringLiteral("CodAcao")).AsString(c.cod_acao);
  q.ParamByName(QStringLiteral("CodOperacao")).AsString(c.cod_operacao);
  q.ParamByName(QStringLiteral("DatInicio")).AsDate(c.dat_inicio);
  q.ParamByName(QStringLiteral("VlrProporcao")).AsCurrency(c.vlr_proporcao);
  q.ParamByName(QStringLiteral("IdtTipo")).AsString(c.idc_tipo);
  q.ExecSQL();
}

void gravaCorrecaoAplicada(const t_corcot &c)
{
  insereCorrecao(dtmTabelas->ibqeryAuxiliar2, QStringLiteral("CORRIGE_COTACAO"), c);
}

bool existeAlteracaoAplicada(const t_altaca &a)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar2;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select count(*) as QTD"));
  q.SqlAdd(QStringLiteral("  from ALTERACAO_ACAO"));
  q.SqlAdd(QStringLiteral(" where COD_ACAO_DE = :CodAcaoDe"));
  q.SqlAdd(QStringLiteral("   and COD_ACAO_PARA = :CodAcaoPara"));
  q.SqlAdd(QStringLiteral("   and DAT_INCLUSAO = :DatInclusao"));
  q.ParamByName(QStringLiteral("CodAcaoDe")).AsString(a.cod_acao_de);
  q.ParamByName(QStringLiteral("CodAcaoPara")).AsString(a.cod_acao_para);
  q.ParamByName(QStringLiteral("DatInclusao")).AsDate(a.dat_inclusao);
  return Existe(q);
}

// One code change row, local record and central list alike.
void insereAlteracao(TQuery &q, const QString &tabela, const t_altaca &a)
{
  q.SqlClear();
  q.SqlAdd(QStringLiteral("insert into ") + tabela);
  q.SqlAdd(QStringLiteral("  (COD_ACAO_DE, COD_ACAO_PARA, DAT_INCLUSAO)"));
  q.SqlAdd(QStringLiteral("values"));
  q.SqlAdd(QStringLiteral("  (:CodAcaoDe, :CodAcaoPara, :DatInclusao)"));
  q.ParamByName(QStringLiteral("CodAcaoDe")).AsString(a.cod_acao_de);
  q.ParamByName(QStringLiteral("CodAcaoPara")).AsString(a.cod_acao_para);
  q.ParamByName(QStringLiteral("DatInclusao")).AsDate(a.dat_inclusao);
  q.ExecSQL();
}

void gravaAlteracaoAplicada(const t_altaca &a)
{
  insereAlteracao(dtmTabelas->ibqeryAuxiliar2, QStringLiteral("ALTERACAO_ACAO"), a);
}

}  // namespace

// ------------------------------------- price corrections and code changes

bool ExisteCorrecaoAplicada(const t_corcot &c) { return existeCorrecaoAplicada(c); }
void GravaCorrecaoAplicada(const t_corcot &c) { gravaCorrecaoAplicada(c); }
void GravaAlteracaoAplicada(const t_altaca &a) { gravaAlteracaoAplicada(a); }
void PublicaCorrecaoCotacao(const t_corcot &c)
{
  insereCorrecao(dtmTabelas->fdqeryAuxiliarR, QStringLiteral("corrige_cotacao"), c);
}
void PublicaAlteracaoAcao(const t_altaca &a)
{
  insereAlteracao(dtmTabelas->fdqeryAuxiliarR, QStringLiteral("alteracao_acao"), a);
}

// ---------------------------------------------------------------- lookups

bool ExisteAcao(const QString &cod_acao)
{
  return ContaAcao(cod_acao) > 0;
}

bool FaltaParamLinkAcao(const QString &des_link_acao, const QString &idt_tipo, const QString &cod_acao)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select count(*) as QTD"));
  q.SqlAdd(QStringLiteral("  from PARAM_LINK_ACAO"));
  q.SqlAdd(QStringLiteral(" where DES_LINK_ACAO = :DesLinkAcao"));
  q.SqlAdd(QStringLiteral("   and IDT_TIPO = :IdtTipo"));
  q.SqlAdd(QStringLiteral("   and COD_ACAO = :CodAcao"));
  q.ParamByName(QStringLiteral("DesLinkAcao")).AsString(des_link_acao);
  q.ParamByName(QStringLiteral("IdtTipo")).AsString(idt_tipo);
  q.ParamByName(QStringLiteral("CodAcao")).AsString(cod_acao);
  return !Existe(q);
}

bool ExisteLinkVerifica(const QString &des_link_acao, const QString &idt_tipo, const QString &cod_acao)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select count(*) as QTD"));
  q.SqlAdd(QStringLiteral("  from ACAO_LINK_VERIFICA"));
  q.SqlAdd(QStringLiteral(" where DES_LINK_ACAO = :DesLinkAcao"));
  q.SqlAdd(QStringLiteral("   and IDT_TIPO = :IdtTipo"));
  q.SqlAdd(QStringLiteral("   and COD_ACAO = :CodAcao"));
  q.ParamByName(QStringLiteral("DesLinkAcao")).AsString(des_link_acao);
  q.ParamByName(QStringLiteral("IdtTipo")).AsString(idt_tipo);
  q.ParamByName(QStringLiteral("CodAcao")).AsString(cod_acao);
  return Existe(q);
}

void LimpaTParamLinkAcao()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("delete from T_PARAM_LINK_ACAO"));
  q.ExecSQL();
}

// ------------------------------------------------------------------ links

void AtuLinksAcoes()
{
  RotinaRemotaSemResultado("AtuLinksAcoes", [] {
    TGuardaTransacao local(dtmTabelas->ibtransAcoes);
    TQuery &r = dtmTabelas->fdqeryAuxiliarR;
    r.SqlClear();
    r.SqlAdd(QStringLiteral("select des_link_acao, idt_tipo, link_acao"));
    r.SqlAdd(QStringLiteral("  from link_acao"));
    r.SqlAdd(QStringLiteral(" where cpf_usuario = :CpfUsuario"));
    r.ParamByName(QStringLiteral("CpfUsuario")).AsString(cpfPublicacao());
    r.Open();
    std::vector<gt_linaca> links;
    for (; !r.Eof(); r.Next()) {
      gt_linaca l;
      l.des_link_acao = texto(r, "des_link_acao");
      l.idt_tipo = texto(r, "idt_tipo");
      l.link_acao = texto(r, "link_acao");
      links.push_back(l);
    }
    r.Close();

    // Only the address of a link the user has: none is created, and the
    // user's own links stay.
    TQuery &q = dtmTabelas->ibqeryAuxiliar2;
    q.SqlClear();
    q.SqlAdd(QStringLiteral("update LINK_ACAO"));
    q.SqlAdd(QStringLiteral("   set LINK_ACAO = :LinkAcao"));
    q.SqlAdd(QStringLiteral(" where IDF_USUARIO = :IdfUsuario"));
    q.SqlAdd(QStringLiteral("   and COD_MERCADO = :CodMercado"));
    q.SqlAdd(QStringLiteral("   and DES_LINK_ACAO = :DesLinkAcao"));
    q.SqlAdd(QStringLiteral("   and IDT_TIPO = :IdtTipo"));
    for (const gt_linaca &l : links) {
      q.ParamByName(QStringLiteral("LinkAcao")).AsString(l.link_acao);
      q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
      q.ParamByName(QStringLiteral("CodMercado")).AsInteger(g_parame.cod_mercado);
      q.ParamByName(QStringLiteral("DesLinkAcao")).AsString(l.des_link_acao);
      q.ParamByName(QStringLiteral("IdtTipo")).AsString(l.idt_tipo);
      q.ExecSQL();
    }
    local.Confirma();
  });
}

void AtuParamLinksAcoes()
{
  VerificaServidor();
  TGuardaTransacao local(dtmTabelas->ibtransAcoes);
  const std::vector<t_parlnk> centrais = leParamLinks();

  TQuery &q = dtmTabelas->ibqeryAuxiliar2;
  for (const t_parlnk &p : centrais) {
    // A parameter that differs locally keeps the local value.
    if (!ExisteAcao(p.cod_acao) || !FaltaParamLinkAcao(p.des_link_acao, p.idt_tipo, p.cod_acao))
      continue;
    q.SqlClear();
    q.SqlAdd(QStringLiteral("insert into PARAM_LINK_ACAO"));
    q.SqlAdd(QStringLiteral("  (DES_LINK_ACAO, IDT_TIPO, COD_ACAO, PARAM_ACAO)"));
    q.SqlAdd(QStringLiteral("values"));
    q.SqlAdd(QStringLiteral("  (:DesLinkAcao, :IdtTipo, :CodAcao, :ParamAcao)"));
    q.ParamByName(QStringLiteral("DesLinkAcao")).AsString(p.des_link_acao);
    q.ParamByName(QStringLiteral("IdtTipo")).AsString(p.idt_tipo);
    q.ParamByName(QStringLiteral("CodAcao")).AsString(p.cod_acao);
    q.ParamByName(QStringLiteral("ParamAcao")).AsString(p.param_acao);
    q.ExecSQL();
  }

  // The central keys, to delete the local parameters the list no longer has.
  LimpaTParamLinkAcao();
  q.SqlClear();
  q.SqlAdd(QStringLiteral("insert into T_PARAM_LINK_ACAO"));
  q.SqlAdd(QStringLiteral("  (DES_LINK_ACAO, IDT_TIPO, COD_ACAO)"));
  q.SqlAdd(QStringLiteral("values"));
  q.SqlAdd(QStringLiteral("  (:DesLinkAcao, :IdtTipo, :CodAcao)"));
  for (const t_parlnk &p : centrais) {
    q.ParamByName(QStringLiteral("DesLinkAcao")).AsString(p.des_link_acao);
    q.ParamByName(QStringLiteral("IdtTipo")).AsString(p.idt_tipo);
    q.ParamByName(QStringLiteral("CodAcao")).AsString(p.cod_acao);
    q.ExecSQL();
  }
  // Compared column by column: a concatenated key could take one key for
  // another.
  q.SqlClear();
  q.SqlAdd(QStringLiteral("delete from PARAM_LINK_ACAO a"));
  q.SqlAdd(QStringLiteral(" where not exists"));
  q.SqlAdd(QStringLiteral("  (select 1"));
  q.SqlAdd(QStringLiteral("     from T_PARAM_LINK_ACAO b"));
  q.SqlAdd(QStringLiteral("    where b.DES_LINK_ACAO = a.DES_LINK_ACAO"));
  q.SqlAdd(QStringLiteral("      and b.IDT_TIPO = a.IDT_TIPO"));
  q.SqlAdd(QStringLiteral("      and b.COD_ACAO = a.COD_ACAO)"));
  q.ExecSQL();

  LimpaTParamLinkAcao();
  local.Confirma();
}

// ---------------------------------------------------------------- sectors

void AtuSetoresAcoes()
{
  RotinaRemotaSemResultado("AtuSetoresAcoes", [] {
    // Renames; the assignments run even when they fail.
    try {
      const std::vector<t_atuset> renomeacoes = leAlteracoesSetores();
      TQuery &q = dtmTabelas->ibqeryAuxiliar2;
      q.SqlClear();
      q.SqlAdd(QStringLiteral("update SETOR"));
      q.SqlAdd(QStringLiteral("   set DES_SETOR = :DesSetorPara"));
      q.SqlAdd(QStringLiteral(" where DES_SETOR = :DesSetorDe"));
      for (const t_atuset &a : renomeacoes) {
        q.ParamByName(QStringLiteral("DesSetorPara")).AsString(a.des_setor_para);
        q.ParamByName(QStringLiteral("DesSetorDe")).AsString(a.des_setor_de);
        q.ExecSQL();
      }
    } catch (const Exception &e) {
      GravaLogErroSistema(QStringLiteral("AtuSetoresAcoes"), e.Message());
    }

    // Assignments of the stocks without a sector. The central list is read
    // once: the pull asks nothing of the server per stock. Without it no
    // stock gets a sector, and the renames are kept.
    QHash<QString, QString> setorCentral;
    QStringList recusadas;
    try {
      setorCentral = leSetoresAcoes(recusadas);
    } catch (const Exception &e) {
      GravaLogErroSistema(QStringLiteral("AtuSetoresAcoes"), e.Message());
    }

    QStringList semSetor;
    TQuery &l = dtmTabelas->ibqeryAuxiliarC;
    l.SqlClear();
    l.SqlAdd(QStringLiteral("select COD_ACAO"));
    l.SqlAdd(QStringLiteral("  from ACAO"));
    l.SqlAdd(QStringLiteral(" where IDF_SETOR is null"));
    l.SqlAdd(QStringLiteral(" order by COD_ACAO"));
    l.Open();
    for (; !l.Eof(); l.Next())
      semSetor << texto(l, "COD_ACAO");
    l.Close();

    for (const QString &cod_acao : semSetor) {
      try {
        const QString des_setor = setorCentral.value(cod_acao);
        if (!des_setor.isEmpty()) {
          const int32_t idf_setor = obtemOuCriaSetor(des_setor);
          TQuery &q = dtmTabelas->ibqeryAuxiliar2;
          q.SqlClear();
          q.SqlAdd(QStringLiteral("update ACAO"));
          q.SqlAdd(QStringLiteral("   set IDF_SETOR = :IdfSetor"));
          q.SqlAdd(QStringLiteral(" where COD_ACAO = :CodAcao"));
          q.ParamByName(QStringLiteral("IdfSetor")).AsInteger(idf_setor);
          q.ParamByName(QStringLiteral("CodAcao")).AsString(cod_acao);
          q.ExecSQL();
        }
      } catch (const Exception &e) {
        GravaLogErroSistema(QStringLiteral("AtuSetoresAcoes"), e.Message());
      }
      ProcessaPintura();
    }
    dtmTabelas->ibtransAcoes.Commit();
    gravaRecusadas("AtuSetoresAcoes", recusadas);
  });
}

void AtuTrocaSetores()
{
  RotinaRemotaSemResultado("AtuTrocaSetores", [] {
    QStringList recusadas;
    TGuardaTransacao local(dtmTabelas->ibtransAcoes);
    const std::vector<t_troset> trocas = leTrocasSetores();
    for (const t_troset &t : trocas) {
      // Kept by no twin: refused (and logged) again at every pull.
      if (!codigoPublicadoValido(t.cod_acao)) {
        recusadas << QStringLiteral("Troca inválida de setor da ação \"%1\" de \"%2\" para \"%3\" ignorada.")
                         .arg(t.cod_acao, t.des_setor_de, t.des_setor_para);
        continue;
      }
      // A move to no sector is none.
      if (t.des_setor_para.isEmpty())
        continue;
      const int32_t para = obtemOuCriaSetor(t.des_setor_para);
      const int32_t de = ObtemIdfSetor(t.des_setor_de);
      // Every share class of the company still in the old sector; a stock
      // the user moved elsewhere stays where it is.
      TQuery &q = dtmTabelas->ibqeryAuxiliar2;
      q.SqlClear();
      q.SqlAdd(QStringLiteral("update ACAO"));
      q.SqlAdd(QStringLiteral("   set IDF_SETOR = :IdfSetorPara"));
      q.SqlAdd(QStringLiteral(" where COD_ACAO like :CodAcao"));
      q.SqlAdd(QStringLiteral("   and IDF_SETOR = :IdfSetorDe"));
      q.ParamByName(QStringLiteral("IdfSetorPara")).AsInteger(para);
      q.ParamByName(QStringLiteral("CodAcao")).AsString(t.cod_acao.left(4) + QLatin1Char('%'));
      q.ParamByName(QStringLiteral("IdfSetorDe")).AsInteger(de);
      q.ExecSQL();
    }
    local.Confirma();
    gravaRecusadas("AtuTrocaSetores", recusadas);
  });
}

// ------------------------------------------------- corrections and codes

void CorrigeCotacao()
{
  RotinaRemotaSemResultado("CorrigeCotacao", [] {
    bool corrigiu = false;
    QStringList recusadas;
    TGuardaTransacao local(dtmTabelas->ibtransAcoes);
    const std::vector<t_corcot> correcoes = leCorrecoes();
    for (const t_corcot &c : correcoes) {
      if (existeCorrecaoAplicada(c))
        continue;
      if (!codigoPublicadoValido(c.cod_acao)) {
        // Remembered as settled, as a refused code change is: logged once.
        gravaCorrecaoAplicada(c);
        recusadas << QStringLiteral("Correção inválida das cotações da ação \"%1\" de %2 ignorada.")
                         .arg(c.cod_acao, DateToStr(c.dat_inicio));
        continue;
      }
      AplicaDesdobraAgrupa(c.cod_operacao, c.cod_acao, DateToStr(c.dat_inicio), c.vlr_proporcao.toPlainString(4),
                           c.idc_tipo, QStringLiteral("C"));
      // Without the stock nothing changed: the correction waits for it.
      if (existeAcaoCorrecao(c)) {
        gravaCorrecaoAplicada(c);
        corrigiu = true;
      }
    }
    local.Confirma();
    gravaRecusadas("CorrigeCotacao", recusadas);
    if (corrigiu)
      ZeraDestaques();
  });
}

void AlteraCodigoAcoes()
{
  RotinaRemotaSemResultado("AlteraCodigoAcoes", [] {
    bool alterou = false;
    QStringList recusadas;
    TGuardaTransacao local(dtmTabelas->ibtransAcoes);
    const std::vector<t_altaca> alteracoes = leAlteracoesAcoes();
    for (const t_altaca &a : alteracoes) {
      if (existeAlteracaoAplicada(a))
        continue;
      if (!codigoPublicadoValido(a.cod_acao_de) || a.cod_acao_de == a.cod_acao_para
          || a.cod_acao_de.size() != a.cod_acao_para.size()) {
        // A change that can never be applied is remembered as settled, with
        // the log row as its note: it no longer holds back the changes after
        // it, and no later pull tries or logs it again.
        gravaAlteracaoAplicada(a);
        recusadas << QStringLiteral("Alteração inválida do código da ação \"%1\" para \"%2\" de %3 ignorada.")
                         .arg(a.cod_acao_de, a.cod_acao_para, DateToStr(a.dat_inclusao));
        continue;
      }
      AlteraCodigo(a.cod_acao_de, a.cod_acao_para, QStringLiteral("A"));
      // A change abandoned on the way is not remembered: the whole pull is
      // undone and the next one tries again.
      if (restamAcoesCodigo(a.cod_acao_de))
        throw EDatabaseError(QStringLiteral("Alteração do código da ação \"%1\" para \"%2\" não concluída.")
                                 .arg(a.cod_acao_de, a.cod_acao_para));
      gravaAlteracaoAplicada(a);
      alterou = true;
    }
    local.Confirma();
    // Logged only once remembered: a pull undone by a failure logs nothing,
    // and the next one logs the refusal when it keeps it.
    gravaRecusadas("AlteraCodigoAcoes", recusadas);
    if (alterou)
      ZeraDestaques();
  });
}

// -------------------------------------------------------- link parameters

void VerificaParamLinks()
{
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem,
                         QStringLiteral("Aguarde. Verificando os parâmetros das ações..."));
  if (g_dat_cot_maxima != 0 && g_dat_cot_minima != 0)
    g_dat_acao_nova = SomaDiasUteis(static_cast<SmallInt>(-g_parame.nro_acoes_novas), QStringLiteral("N"),
                                    g_dat_cot_maxima, g_dat_cot_maxima, g_dat_cot_minima);
  const QString mercado = ObtemSqlTipoMercado(g_parame.cod_mercado);

  TQuery &q = dtmTabelas->ibqeryAuxiliarC;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("delete from ACAO_LINK_VERIFICA"));
  q.SqlAdd(QStringLiteral(" where COD_ACAO in"));
  q.SqlAdd(QStringLiteral("  (select COD_ACAO"));
  q.SqlAdd(QStringLiteral("     from PARAM_LINK_ACAO)"));
  q.ExecSQL();
  dtmTabelas->ibtransAcoes.Commit();

  // The stocks quoted in the market, each with its parameters (or one row
  // without).
  struct Linha {
    QString cod_acao;
    bool comParametro;
  };
  std::vector<Linha> linhas;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select b.COD_ACAO, c.DES_LINK_ACAO"));
  q.SqlAdd(QStringLiteral("  from ACAO b"));
  q.SqlAdd(QStringLiteral("  left join PARAM_LINK_ACAO c on c.COD_ACAO = b.COD_ACAO"));
  q.SqlAdd(QStringLiteral(" where exists"));
  q.SqlAdd(QStringLiteral("  (select 1"));
  q.SqlAdd(QStringLiteral("     from COTACAO a"));
  q.SqlAdd(QStringLiteral("    where a.COD_ACAO = b.COD_ACAO)"));
  if (!mercado.isEmpty())
    q.SqlAdd(QStringLiteral("   and") + mercado);
  q.SqlAdd(QStringLiteral(" order by b.COD_ACAO"));
  q.Open();
  for (; !q.Eof(); q.Next())
    linhas.push_back({texto(q, "COD_ACAO"), !q.FieldByName(QStringLiteral("DES_LINK_ACAO")).IsNull()});
  q.Close();

  // The links that have parameters for some stock of the market; the same
  // for every stock without, so read once.
  struct Par {
    QString des_link_acao;
    QString idt_tipo;
  };
  std::vector<Par> pares;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select distinct c.DES_LINK_ACAO, c.IDT_TIPO"));
  q.SqlAdd(QStringLiteral("  from PARAM_LINK_ACAO c, ACAO b"));
  q.SqlAdd(QStringLiteral(" where c.COD_ACAO = b.COD_ACAO"));
  if (!mercado.isEmpty())
    q.SqlAdd(QStringLiteral("   and") + mercado);
  q.SqlAdd(QStringLiteral(" order by c.DES_LINK_ACAO, c.IDT_TIPO"));
  q.Open();
  for (; !q.Eof(); q.Next())
    pares.push_back({texto(q, "DES_LINK_ACAO"), texto(q, "IDT_TIPO")});
  q.Close();

  int comParametro = 0;
  int faltantes = 0;
  for (const Linha &l : linhas) {
    if (l.comParametro) {
      ++comParametro;
    } else {
      for (const Par &p : pares)
        if (!ExisteLinkVerifica(p.des_link_acao, p.idt_tipo, l.cod_acao))
          ++faltantes;
    }
    AtualizaMensagem(QStringLiteral("Aguarde. Verificando os parâmetros das ações..."));
  }
  espera.Fecha();

  if (comParametro == 0 || faltantes == 0)
    return;
  Dialogs::Informacao(QStringLiteral("Existem %1 ações sem parâmetro no mercado atual.").arg(faltantes));
  g_idc_tela_aberta = true;
  MostraTela(QStringLiteral("TfrmLinksAcoes"));
  g_idc_tela_aberta = false;
}
