// The pulls that bring the centrally published changes into the local
// database after every quote import, and the check of the link parameters.

#include "core/sync/Sincronizacao.h"

#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/Tabelas.h"
#include "core/data/TamanhosColunas.h"
#include "core/sync/AlteracaoCodigo.h"
#include "core/sync/Desdobramentos.h"
#include "core/sync/TabelaSincronizada.h"

#include <QHash>
#include <vector>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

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
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar2")};
  escreve(q, {"insert into SETOR",
              "  (DES_SETOR)",
              "values",
              "  (:DesSetor)"},
          "DesSetor", des_setor)
      .ExecSQL();
  idf = ObtemIdfSetor(des_setor);
  if (idf == 0)
    throw EDatabaseError(QStringLiteral("Setor \"%1\" não incluído.").arg(des_setor));
  return idf;
}

// ------------------------------------------------------------ descriptions

using sincronizacao::Coluna;
using sincronizacao::Lado;
using sincronizacao::Tabela;

// A stock's sector in the central list.
struct t_acaset {
  QString cod_acao;
  QString des_setor;
};

const Coluna<t_atuset> colunasAtuSet[] = {{"DES_SETOR_DE", &t_atuset::des_setor_de},
    {"DES_SETOR_PARA", &t_atuset::des_setor_para}};
const Tabela<t_atuset> alteracaoSetor{nullptr, "alteracao_setor", colunasAtuSet, 2, "idf_alt_setor"};

const Coluna<t_acaset> colunasAcaSet[] = {{"COD_ACAO", &t_acaset::cod_acao}, {"DES_SETOR", &t_acaset::des_setor}};
const Tabela<t_acaset> acaoSetor{nullptr, "acao_setor", colunasAcaSet, 1, "cod_acao"};

const Coluna<t_troset> colunasTroSet[] = {{"COD_ACAO", &t_troset::cod_acao}, {"DES_SETOR_DE", &t_troset::des_setor_de},
    {"DES_SETOR_PARA", &t_troset::des_setor_para}};
const Tabela<t_troset> trocaSetor{nullptr, "troca_setor", colunasTroSet, 3, "idf_tro_setor"};

// Applied once per installation: the key is every column but the type.
const Coluna<t_corcot> colunasCorCot[] = {{"COD_ACAO", &t_corcot::cod_acao}, {"COD_OPERACAO", &t_corcot::cod_operacao},
    {"DAT_INICIO", &t_corcot::dat_inicio}, {"VLR_PROPORCAO", &t_corcot::vlr_proporcao},
    {"IDT_TIPO", &t_corcot::idc_tipo}};
const Tabela<t_corcot> corrigeCotacao{"CORRIGE_COTACAO", "corrige_cotacao", colunasCorCot, 4,
                                      "dat_inicio, cod_acao, cod_operacao, vlr_proporcao"};

// A later change may start from the code an earlier one gave: read by date.
const Coluna<t_altaca> colunasAltAca[] = {{"COD_ACAO_DE", &t_altaca::cod_acao_de},
    {"COD_ACAO_PARA", &t_altaca::cod_acao_para}, {"DAT_INCLUSAO", &t_altaca::dat_inclusao}};
const Tabela<t_altaca> alteracaoAcao{"ALTERACAO_ACAO", "alteracao_acao", colunasAltAca, 3,
                                     "dat_inclusao, cod_acao_de, cod_acao_para"};

// The link, its type and the stock identify a parameter; the pairs looked at
// and the central keys of a pull have the same three columns.
const Coluna<t_parlnk> colunasParLnk[] = {{"DES_LINK_ACAO", &t_parlnk::des_link_acao},
    {"IDT_TIPO", &t_parlnk::idt_tipo}, {"COD_ACAO", &t_parlnk::cod_acao}, {"PARAM_ACAO", &t_parlnk::param_acao}};
const Tabela<t_parlnk> paramLinkAcao{"PARAM_LINK_ACAO", "param_link_acao", colunasParLnk, 3};
const Tabela<t_parlnk> acaoLinkVerifica{"ACAO_LINK_VERIFICA", nullptr, std::span(colunasParLnk).first(3), 3};
const Tabela<t_parlnk> tParamLinkAcao{"T_PARAM_LINK_ACAO", nullptr, std::span(colunasParLnk).first(3), 3};

// Only the administrator's links are the published list.
const Coluna<gt_linaca> colunasLinAca[] = {{"DES_LINK_ACAO", &gt_linaca::des_link_acao},
    {"IDT_TIPO", &gt_linaca::idt_tipo}, {"LINK_ACAO", &gt_linaca::link_acao}};
const Tabela<gt_linaca> linkAcao{nullptr, "link_acao", colunasLinAca, 2, nullptr, true};

// ------------------------------------------------------------ central reads

// The sector of each stock the central list assigns one, by code; a row
// whose code is not valid is left out and described in `recusadas`.
QHash<QString, QString> leSetoresAcoes(QStringList &recusadas)
{
  QHash<QString, QString> setores;
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
  for (const t_acaset &a : sincronizacao::leCentral(r, acaoSetor)) {
    if (codigoPublicadoValido(a.cod_acao))
      setores.insert(a.cod_acao, a.des_setor);
    else
      recusadas << QStringLiteral("Atribuição inválida do setor \"%1\" à ação \"%2\" ignorada.")
                       .arg(a.des_setor, a.cod_acao);
  }
  return setores;
}

// The local stocks without a sector among the codes `setorCentral`
// assigns, in code order. Only those are looked up, a few hundred codes to a
// statement: after an import into a year of every record ten thousand
// stocks have no sector (options, terms, funds nobody assigned), and
// fetching them one row at a time took longer than the rest of the pull.
QStringList acoesSemSetorEntre(const QHash<QString, QString> &setorCentral)
{
  constexpr int CodigosPorConsulta = 250;
  QStringList codigos;
  for (auto it = setorCentral.cbegin(); it != setorCentral.cend(); ++it)
    if (CabeNaColuna(it.key(), u"ACAO.COD_ACAO"))
      codigos << it.key();
  QStringList semSetor;
  if (codigos.isEmpty())
    return semSetor;
  QStringList marcadores;
  for (int i = 0; i < CodigosPorConsulta; ++i)
    marcadores << QStringLiteral(":C%1").arg(i);
  TQuery l{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
  escreve(l, {"select COD_ACAO",
              "  from ACAO",
              " where IDF_SETOR is null"});
  l.SqlAdd(QStringLiteral("   and COD_ACAO in (%1)").arg(marcadores.join(QStringLiteral(", "))));
  for (qsizetype inicio = 0; inicio < codigos.size(); inicio += CodigosPorConsulta) {
    // The last statement repeats its last code, so one preparation serves all.
    for (int i = 0; i < CodigosPorConsulta; ++i)
      l.Params(i).AsString(codigos[std::min<qsizetype>(inicio + i, codigos.size() - 1)]);
    for (l.Open(); !l.Eof(); l.Next())
      semSetor << texto(l, "COD_ACAO");
    l.Close();
  }
  semSetor.sort();
  return semSetor;
}

// ------------------------------------------------------------- local twins

// Stocks whose code begins with `cod_acao`. After a code change there are
// none left (the new code has the same length and differs).
bool restamAcoesCodigo(const QString &cod_acao)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar2")};
  return Existe(escreve(q, {"select count(*) as QTD",
                            "  from ACAO",
                            " where COD_ACAO starting with :CodAcao"},
                       "CodAcao", cod_acao));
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

// A pull of central changes applied once per installation and remembered in
// the local twin, in the order they were read: a row already remembered is
// passed over; one that `recusa` describes can never be applied and is
// remembered with that description logged; any other goes through `aplica`,
// and is remembered when that says so. A failure undoes the whole pull. The
// refusals are logged only once remembered, so a pull undone logs nothing and
// the next one logs them when it keeps them. Empties the highlights when it
// applied a change.
template <class R, class Recusa, class Aplica>
void puxaLembrando(const char *rotina, const Tabela<R> &tabela, Recusa recusa, Aplica aplica)
{
  RotinaRemotaSemResultado(rotina, [&] {
    bool aplicou = false;
    QStringList recusadas;
    TGuardaTransacao local(dtmTabelas->ibtransAcoes());
    TQuery central{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    const std::vector<R> linhas = sincronizacao::leCentral(central, tabela);
    // The twin's probe and its insert, each prepared once for the pull.
    TQuery lembrada{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar2")};
    TQuery lembra{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar2")};
    for (const R &linha : linhas) {
      if (sincronizacao::existe(lembrada, tabela, Lado::Local, linha))
        continue;
      const QString recusada = recusa(linha);
      if (!recusada.isEmpty()) {
        sincronizacao::insere(lembra, tabela, Lado::Local, linha);
        recusadas << recusada;
        continue;
      }
      if (aplica(linha)) {
        sincronizacao::insere(lembra, tabela, Lado::Local, linha);
        aplicou = true;
      }
    }
    local.Confirma();
    gravaRecusadas(rotina, recusadas);
    if (aplicou)
      ZeraDestaques();
  });
}

AvisosSincronizacao &avisosInstalados()
{
  static AvisosSincronizacao a{[](const QString &) {}, [] {}, [] {}};
  return a;
}

}  // namespace

// ---------------------------------------------------------------- progress

void DefineAvisosSincronizacao(AvisosSincronizacao avisos)
{
  AvisosSincronizacao &a = avisosInstalados();
  a.Andamento = avisos.Andamento ? std::move(avisos.Andamento) : [](const QString &) {};
  a.Reexibe = avisos.Reexibe ? std::move(avisos.Reexibe) : [] {};
  a.Repinta = avisos.Repinta ? std::move(avisos.Repinta) : [] {};
}

const AvisosSincronizacao &avisosSincronizacao() { return avisosInstalados(); }

// ------------------------------------- price corrections and code changes

bool ExisteCorrecaoAplicada(const t_corcot &c)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar2")};
  return sincronizacao::existe(q, corrigeCotacao, Lado::Local, c);
}
namespace {

// One row written on its side, on a query of its own.
template <class R>
void insereNoLado(const Tabela<R> &tabela, Lado lado, const R &linha)
{
  const bool local = lado == Lado::Local;
  TQuery q{local ? dtmTabelas->ibdtbAcoes() : dtmTabelas->fdconRemoto(),
           local ? QStringLiteral("ibqeryAuxiliar2") : QStringLiteral("fdqeryAuxiliarR")};
  sincronizacao::insere(q, tabela, lado, linha);
}

}  // namespace

void GravaCorrecaoAplicada(const t_corcot &c) { insereNoLado(corrigeCotacao, Lado::Local, c); }
void GravaAlteracaoAplicada(const t_altaca &a) { insereNoLado(alteracaoAcao, Lado::Local, a); }
void PublicaCorrecaoCotacao(const t_corcot &c) { insereNoLado(corrigeCotacao, Lado::Central, c); }
void PublicaAlteracaoAcao(const t_altaca &a) { insereNoLado(alteracaoAcao, Lado::Central, a); }

// ---------------------------------------------------------------- lookups

bool ExisteAcao(const QString &cod_acao)
{
  return ContaAcao(cod_acao) > 0;
}

bool FaltaParamLinkAcao(TQuery &q, const QString &des_link_acao, const QString &idt_tipo,
                        const QString &cod_acao)
{
  const t_parlnk chave{des_link_acao, idt_tipo, cod_acao, {}};
  return !sincronizacao::existe(q, paramLinkAcao, Lado::Local, chave);
}

bool ExisteLinkVerifica(TQuery &q, const QString &des_link_acao, const QString &idt_tipo,
                        const QString &cod_acao)
{
  const t_parlnk chave{des_link_acao, idt_tipo, cod_acao, {}};
  return sincronizacao::existe(q, acaoLinkVerifica, Lado::Local, chave);
}

void LimpaTParamLinkAcao()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"delete from T_PARAM_LINK_ACAO"});
  q.ExecSQL();
}

// ------------------------------------------------------------------ links

void AtuLinksAcoes()
{
  RotinaRemotaSemResultado("AtuLinksAcoes", [] {
    TGuardaTransacao local(dtmTabelas->ibtransAcoes());
    TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    const std::vector<gt_linaca> links = sincronizacao::leCentral(r, linkAcao, cpfPublicacao());

    // Only the address of a link the user has: none is created, and the
    // user's own links stay.
    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar2")};
    escreve(q, {"update LINK_ACAO",
                "   set LINK_ACAO = :LinkAcao",
                " where IDF_USUARIO = :IdfUsuario",
                "   and COD_MERCADO = :CodMercado",
                "   and DES_LINK_ACAO = :DesLinkAcao",
                "   and IDT_TIPO = :IdtTipo"});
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
  TGuardaTransacao local(dtmTabelas->ibtransAcoes());
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
  const std::vector<t_parlnk> centrais = sincronizacao::leCentral(r, paramLinkAcao);

  TQuery falta{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar2")};
  for (const t_parlnk &p : centrais) {
    // A parameter that differs locally keeps the local value.
    if (!ExisteAcao(p.cod_acao) || !FaltaParamLinkAcao(falta, p.des_link_acao, p.idt_tipo, p.cod_acao))
      continue;
    sincronizacao::insere(q, paramLinkAcao, Lado::Local, p);
  }

  // The central keys, to delete the local parameters the list no longer has.
  LimpaTParamLinkAcao();
  sincronizacao::insere(q, tParamLinkAcao, Lado::Local, std::span<const t_parlnk>(centrais));
  // Compared column by column: a concatenated key could take one key for
  // another.
  escreve(q, {"delete from PARAM_LINK_ACAO a",
              " where not exists",
              "  (select 1",
              "     from T_PARAM_LINK_ACAO b",
              "    where b.DES_LINK_ACAO = a.DES_LINK_ACAO",
              "      and b.IDT_TIPO = a.IDT_TIPO",
              "      and b.COD_ACAO = a.COD_ACAO)"});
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
      TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
      const std::vector<t_atuset> renomeacoes = sincronizacao::leCentral(r, alteracaoSetor);
      TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar2")};
      escreve(q, {"update SETOR",
                  "   set DES_SETOR = :DesSetorPara",
                  " where DES_SETOR = :DesSetorDe"});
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

    const QStringList semSetor = acoesSemSetorEntre(setorCentral);

    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar2")};
    escreve(q, {"update ACAO",
                "   set IDF_SETOR = :IdfSetor",
                " where COD_ACAO = :CodAcao"});
    for (const QString &cod_acao : semSetor) {
      try {
        const QString des_setor = setorCentral.value(cod_acao);
        if (!des_setor.isEmpty()) {
          const int32_t idf_setor = obtemOuCriaSetor(des_setor);
          q.ParamByName(QStringLiteral("IdfSetor")).AsInteger(idf_setor);
          q.ParamByName(QStringLiteral("CodAcao")).AsString(cod_acao);
          q.ExecSQL();
        }
      } catch (const Exception &e) {
        GravaLogErroSistema(QStringLiteral("AtuSetoresAcoes"), e.Message());
      }
      avisosSincronizacao().Repinta();
    }
    dtmTabelas->ibtransAcoes().Commit();
    gravaRecusadas("AtuSetoresAcoes", recusadas);
  });
}

void AtuTrocaSetores()
{
  RotinaRemotaSemResultado("AtuTrocaSetores", [] {
    QStringList recusadas;
    TGuardaTransacao local(dtmTabelas->ibtransAcoes());
    TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    const std::vector<t_troset> trocas = sincronizacao::leCentral(r, trocaSetor);
    // Every share class of the company still in the old sector; a stock the
    // user moved elsewhere stays where it is.
    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar2")};
    escreve(q, {"update ACAO",
                "   set IDF_SETOR = :IdfSetorPara",
                " where COD_ACAO like :CodAcao",
                "   and IDF_SETOR = :IdfSetorDe"});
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
  puxaLembrando(
      "CorrigeCotacao", corrigeCotacao,
      [](const t_corcot &c) {
        // Remembered as settled, as a refused code change is: logged once.
        return codigoPublicadoValido(c.cod_acao)
                   ? QString()
                   : QStringLiteral("Correção inválida das cotações da ação \"%1\" de %2 ignorada.")
                         .arg(c.cod_acao, DateToStr(c.dat_inicio));
      },
      [](const t_corcot &c) {
        AplicaDesdobraAgrupa(c.cod_operacao, c.cod_acao, DateToStr(c.dat_inicio), c.vlr_proporcao.toPlainString(4),
                             c.idc_tipo, QStringLiteral("C"));
        // Without the stock nothing changed: the correction waits for it.
        return existeAcaoCorrecao(c);
      });
}

void AlteraCodigoAcoes()
{
  puxaLembrando(
      "AlteraCodigoAcoes", alteracaoAcao,
      [](const t_altaca &a) {
        // A change that can never be applied is remembered as settled, with
        // the log row as its note: it no longer holds back the changes after
        // it, and no later pull tries or logs it again.
        const bool valida = codigoPublicadoValido(a.cod_acao_de) && a.cod_acao_de != a.cod_acao_para
                            && a.cod_acao_de.size() == a.cod_acao_para.size();
        return valida ? QString()
                      : QStringLiteral("Alteração inválida do código da ação \"%1\" para \"%2\" de %3 ignorada.")
                            .arg(a.cod_acao_de, a.cod_acao_para, DateToStr(a.dat_inclusao));
      },
      [](const t_altaca &a) {
        AlteraCodigo(a.cod_acao_de, a.cod_acao_para, QStringLiteral("A"));
        // A change abandoned on the way is not remembered: the whole pull is
        // undone and the next one tries again.
        if (restamAcoesCodigo(a.cod_acao_de))
          throw EDatabaseError(QStringLiteral("Alteração do código da ação \"%1\" para \"%2\" não concluída.")
                                   .arg(a.cod_acao_de, a.cod_acao_para));
        return true;
      });
}

// -------------------------------------------------------- link parameters

int ContaParamLinksFaltantes()
{
  if (g_dat_cot_maxima != 0 && g_dat_cot_minima != 0)
    g_dat_acao_nova = SomaDiasUteis(static_cast<SmallInt>(-g_parame.nro_acoes_novas), QStringLiteral("N"),
                                    g_dat_cot_maxima, g_dat_cot_maxima, g_dat_cot_minima);
  const QString mercado = ObtemSqlTipoMercado(g_parame.cod_mercado);

  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
  escreve(q, {"delete from ACAO_LINK_VERIFICA",
              " where COD_ACAO in",
              "  (select COD_ACAO",
              "     from PARAM_LINK_ACAO)"});
  q.ExecSQL();
  dtmTabelas->ibtransAcoes().Commit();

  // The links that have parameters for some stock of the market; the same
  // for every stock without, so read once.
  struct Par {
    QString des_link_acao;
    QString idt_tipo;
  };
  std::vector<Par> pares;
  escreve(q, {"select distinct c.DES_LINK_ACAO, c.IDT_TIPO",
              "  from PARAM_LINK_ACAO c, ACAO b",
              " where c.COD_ACAO = b.COD_ACAO"});
  if (!mercado.isEmpty())
    q.SqlAdd(QStringLiteral("   and") + mercado);
  acrescenta(q, {" order by c.DES_LINK_ACAO, c.IDT_TIPO"});
  q.Open();
  for (; !q.Eof(); q.Next())
    pares.push_back({texto(q, "DES_LINK_ACAO"), texto(q, "IDT_TIPO")});
  q.Close();

  // Without such a link no pair can be missing: the stocks need not be
  // read (ten thousand after an import into a year of every record).
  if (pares.empty())
    return 0;

  // The stocks quoted in the market, each with its parameters (or one row
  // without).
  struct Linha {
    QString cod_acao;
    bool comParametro;
  };
  std::vector<Linha> linhas;
  escreve(q, {"select b.COD_ACAO, c.DES_LINK_ACAO",
              "  from ACAO b",
              "  left join PARAM_LINK_ACAO c on c.COD_ACAO = b.COD_ACAO",
              " where exists",
              "  (select 1",
              "     from COTACAO a",
              "    where a.COD_ACAO = b.COD_ACAO)"});
  if (!mercado.isEmpty())
    q.SqlAdd(QStringLiteral("   and") + mercado);
  acrescenta(q, {" order by b.COD_ACAO"});
  q.Open();
  for (; !q.Eof(); q.Next())
    linhas.push_back({texto(q, "COD_ACAO"), !q.FieldByName(QStringLiteral("DES_LINK_ACAO")).IsNull()});
  q.Close();

  int comParametro = 0;
  int faltantes = 0;
  TQuery verifica{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  for (const Linha &l : linhas) {
    if (l.comParametro) {
      ++comParametro;
    } else {
      for (const Par &p : pares)
        if (!ExisteLinkVerifica(verifica, p.des_link_acao, p.idt_tipo, l.cod_acao))
          ++faltantes;
    }
    avisosSincronizacao().Andamento(QStringLiteral("Aguarde. Verificando os parâmetros das ações..."));
  }
  return comParametro == 0 ? 0 : faltantes;
}
