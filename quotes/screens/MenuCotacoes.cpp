/*
 * Builds the popup menu of a quote grid for one stock and carries out its items: opening the
 * stock's links and changing the user's own list in ACAO_USUARIO. MontaMenuCotacoes fills the menu
 * and connects each item to an Executa function, which asks for a confirmation or a target profile
 * where one is needed, changes the list and then reports through the caller's AposItemMenu. User,
 * market and profile come from session globals read when the function runs, so a click acts on the
 * profile current at that moment, not on the one current when the menu was built.
 * ObtemItensLinksAcao leaves its count in g_qtd_itens and its addresses in g_parlin, so both
 * describe the last stock asked for.
 */
#include "quotes/screens/MenuCotacoes.h"

#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Negrito.h"
#include "core/data/Tabelas.h"
#include "core/session/DadosUsuario.h"
#include "core/session/Perfis.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/ShellOpen.h"
#include "quotes/engine/CotacoesCalculo.h"

#include <QMenu>
#include <QUrl>

t_parlin g_parlin;

namespace {

// Placeholder looked for inside LINK_ACAO, matched case-sensitively. Its presence also decides
// whether the item's text names the stock.
const QString kTexto = QStringLiteral("COD_ACAO");
const QChar kAspas = QLatin1Char('"');

using ComandosSql::escreve;
using ComandosSql::par;

// Commits only when a transaction is open, so the functions below can call it after a statement
// without knowing the transaction's state.
void confirma()
{
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().Commit();
}

QString entreAspas(const QString &codigo) { return kAspas + codigo + kAspas; }

// `i` must be 1 to 10, as it indexes the ten pointers directly; ObtemItensLinksAcao tests the
// range before calling. The result is a reference, so assigning to it writes into g_parlin.
QString &parametroLink(int i)
{
  QString *campos[] = {&g_parlin.parametro_01, &g_parlin.parametro_02, &g_parlin.parametro_03,
                       &g_parlin.parametro_04, &g_parlin.parametro_05, &g_parlin.parametro_06,
                       &g_parlin.parametro_07, &g_parlin.parametro_08, &g_parlin.parametro_09,
                       &g_parlin.parametro_10};
  return *campos[i - 1];
}

// The site's own identifier of the stock for that link, empty without one.
// The loop of links passes one query: the statement is written on its first
// row only.
QString parametroAcao(TQuery &q, const QString &des_link_acao, const QString &idt_tipo, const QString &cod_acao)
{
  if (q.SqlText().isEmpty())
    escreve(q, {"select PARAM_ACAO", "  from PARAM_LINK_ACAO", "  where DES_LINK_ACAO = :DesLinkAcao and",
                "        IDT_TIPO = :IdtTipo and", "        COD_ACAO = :CodAcao"});
  par(q, "DesLinkAcao").AsString(des_link_acao);
  par(q, "IdtTipo").AsString(idt_tipo);
  par(q, "CodAcao").AsString(cod_acao);
  q.Open();
  // Trimming makes a stored value of blanks count as no identifier, and the caller then falls back
  // to the stock's code.
  const QString valor = q.Eof() ? QString() : q.FieldByName(QStringLiteral("PARAM_ACAO")).AsString().trimmed();
  q.Close();
  return valor;
}

// The progress box of the own list's recomputation.
const QString kAguardeCalculo = QStringLiteral("Aguarde. Calculando os indicadores...");

// After a stock left the own list: its totals again, the grid left as it is.
void recalculaMinhaCarteira(t_estado_cotacoes &estado)
{
  // Runs after the deletion, so the progress maximum is the count of the stocks that remain, and
  // it has to be set before the recomputation starts. Both callers hold a TGuardaCalculo
  // meanwhile.
  DefineMaximoProgresso(ContaAcoesUsuario());
  AtualizaIndicadoresAcoes(estado);
}

// The menu's pictures by the index of the screen's image list, each as
// freedesktop icon names, most specific first.
QIcon imagem(int indice)
{
  // An index without a case, such as 3, gives an empty icon: the item then shows its text alone.
  switch (indice) {
  case 0: return Desktop::Icone({"office-chart-line", "x-office-spreadsheet"});       // chart link
  case 1: return Desktop::Icone({"list-add"});                                       // include
  case 2: return Desktop::Icone({"list-remove"});                                    // exclude
  case 6: return Desktop::Icone({"internet-web-browser", "web-browser", "go-jump"}); // the links
  case 7: return Desktop::Icone({"dialog-information", "help-about"});               // information link
  case 8: return Desktop::Icone({"edit-delete", "edit-clear"});                      // exclude all
  case 9: return Desktop::Icone({"go-jump", "go-next"});                             // move to a profile
  case 10: return Desktop::Icone({"edit-find-replace", "view-refresh"});             // replace all
  default: return QIcon();
  }
}

// The callback may be empty; the item then does its work without reporting.
void avisa(const AposItemMenu &apos, ItemMenuCotacoes item, const QString &cod_acao)
{
  if (apos)
    apos(item, cod_acao);
}

}  // namespace

// ------------------------------------------------------------------ links

std::vector<t_itelin> ObtemItensLinksAcao(const QString &cod_acao)
{
  // Cleared before the early return below, so a market without links does not keep the addresses
  // of the stock asked for before.
  g_parlin = t_parlin();
  std::vector<t_itelin> itens;

  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // Counts active links only, while the returned list also holds separators: two links of one type
  // and one of another give 3 here and 4 entries in the list.
  g_qtd_itens = static_cast<int32_t>(Conta(escreve(q, {"select count(*)",
                                                       "  from LINK_ACAO",
                                                       "  where IDF_USUARIO = :IdfUsuario and",
                                                       "        COD_MERCADO = :CodMercado and", "        IDC_ATIVO = 'S'"},
                                                   "IdfUsuario", g_idf_usuario, "CodMercado", g_parame.cod_mercado)));
  if (g_qtd_itens < 1)
    return itens;

  // The order by IDT_TIPO is what groups the links; the separator test further down compares
  // neighbours and would scatter separators without it.
  escreve(q, {"select IDF_LINK_ACAO,", "       DES_LINK_ACAO,", "       LINK_ACAO,", "       IDT_TIPO",
              "  from LINK_ACAO", "  where IDF_USUARIO = :IdfUsuario and", "        COD_MERCADO = :CodMercado and",
              "        IDC_ATIVO = :IdcAtivo", "  order by IDT_TIPO,", "           DES_LINK_ACAO"});
  par(q, "IdfUsuario").AsInteger(g_idf_usuario);
  par(q, "CodMercado").AsInteger(g_parame.cod_mercado);
  par(q, "IdcAtivo").AsString(QStringLiteral("S"));
  q.Open();
  // The links are read in full and the query closed before the identifiers are looked up through a
  // second query.
  std::vector<gt_linaca> links;
  for (; !q.Eof(); q.Next()) {
    gt_linaca l;
    l.idf_link_acao = static_cast<int32_t>(q.FieldByName(QStringLiteral("IDF_LINK_ACAO")).AsInteger());
    l.des_link_acao = q.FieldByName(QStringLiteral("DES_LINK_ACAO")).AsString();
    l.link_acao = q.FieldByName(QStringLiteral("LINK_ACAO")).AsString().trimmed();
    l.idt_tipo = q.FieldByName(QStringLiteral("IDT_TIPO")).AsString().trimmed();
    links.push_back(std::move(l));
  }
  q.Close();

  TQuery parametros{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar1")};
  for (std::size_t k = 0; k < links.size(); ++k) {
    const gt_linaca &l = links[k];
    // Position among the links, from 1; separators do not count towards the limit of ten.
    const int i = static_cast<int>(k) + 1;
    if (k > 0 && l.idt_tipo != links[k - 1].idt_tipo) {
      t_itelin separador;
      separador.separador = true;
      itens.push_back(separador);
    }
    t_itelin item;
    // Only G, in either case, is a chart; any other type is shown as an information link.
    const bool grafico = l.idt_tipo.toUpper() == QLatin1String("G");
    item.des_item = (grafico ? QStringLiteral("&Gráfico ") : QStringLiteral("&Informação ")) + l.des_link_acao.trimmed();
    item.nro_imagem = grafico ? 0 : 7;
    // An address without the placeholder is the same for every stock, so its text does not name
    // one.
    if (l.link_acao.contains(kTexto))
      item.des_item += QStringLiteral(" de ") + entreAspas(cod_acao);
    if (i <= 10) {
      // The value lands inside a web address: encoded, it can change neither
      // the host nor the path around it.
      const QString parametro = parametroAcao(parametros, l.des_link_acao, l.idt_tipo, cod_acao);
      const QString valor = parametro.isEmpty() ? cod_acao : parametro;
      QString endereco = l.link_acao;
      // With the value "AB C", "papel=COD_ACAO" becomes "papel=AB%20C"; each occurrence in the
      // address is replaced.
      endereco.replace(kTexto, QString::fromLatin1(QUrl::toPercentEncoding(valor)), Qt::CaseSensitive);
      parametroLink(i) = endereco;
      item.endereco = endereco;
    }
    itens.push_back(std::move(item));
  }
  return itens;
}

// The permission test comes first, so a refused address never reaches AbreEndereco. False means
// that nothing was opened and the user has already been told why.
bool AbreLinkAcao(const QString &endereco)
{
  if (!ShellOpen::EnderecoPermitido(endereco)) {
    // One arg call only: a second one could take a sequence such as %20 in the encoded address for
    // a place marker.
    Dialogs::Erro(QStringLiteral("O endereço \"%1\" não pode ser aberto: somente endereços http ou https são abertos. "
                                 "Corrija-o no cadastro de links.")
                      .arg(endereco));
    return false;
  }
  if (!ShellOpen::AbreEndereco(endereco)) {
    Dialogs::Erro(QStringLiteral("Não foi possível abrir o endereço \"%1\".").arg(endereco));
    return false;
  }
  return true;
}

// --------------------------------------------------------- the own list

bool TemAcaoUsuario(const QString &cod_acao)
{
  // No condition on IDF_PERFIL: a stock held in any of the user's profiles counts, not just in the
  // current one.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select *", "  from ACAO_USUARIO", "  where COD_ACAO = :CodAcao and", "        IDF_USUARIO = :IdfUsuario"});
  par(q, "CodAcao").AsString(cod_acao);
  par(q, "IdfUsuario").AsInteger(g_idf_usuario);
  q.Open();
  const bool existe = !q.Eof();
  q.Close();
  return existe;
}

// The profile is a parameter because a move writes to the chosen target while g_idf_perfil stays
// as it is. An empty code is not tested here; the Executa functions turn it away first.
void IncluiAcaoMinhaCarteira(const QString &cod_acao, int32_t idf_perfil)
{
  // The key is the whole row: a stock the profile already holds is matched
  // and left as it is, so a move into such a profile cannot fail.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"update or insert into ACAO_USUARIO", "  (COD_ACAO,", "   IDF_USUARIO,", "   IDF_PERFIL)",
              "  values (:CodAcao,", "          :IdfUsuario,", "          :IdfPerfil)",
              "  matching (COD_ACAO, IDF_USUARIO, IDF_PERFIL)"},
          "CodAcao", cod_acao, "IdfUsuario", g_idf_usuario, "IdfPerfil", idf_perfil)
      .ExecSQL();
  confirma();
}

// Deletes from the current profile only. `modo` "E" is a plain exclusion and also drops the
// stock's bold mark; a move passes "M" and keeps it, since the stock stays in one of the user's
// lists.
void ExcluiAcaoMinhaCarteira(const QString &cod_acao, const QString &modo)
{
  if (cod_acao.isEmpty())
    return;
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"delete from ACAO_USUARIO", "  where COD_ACAO = :CodAcao and", "        IDF_USUARIO = :IdfUsuario and",
              "        IDF_PERFIL = :IdfPerfil"},
          "CodAcao", cod_acao, "IdfUsuario", g_idf_usuario, "IdfPerfil", g_idf_perfil)
      .ExecSQL();
  confirma();
  if (modo == QLatin1String("E"))
    RemoveAcaoNegrito(cod_acao);
}

// ------------------------------------------------------ the menu's items

bool ExecutaIncluirCarteira(const QString &cod_acao, const AposItemMenu &apos)
{
  // False, here and in the other Executa functions, means that nothing was changed and the
  // callback was not called.
  if (cod_acao.isEmpty())
    return false;
  IncluiAcaoMinhaCarteira(cod_acao, g_idf_perfil);
  avisa(apos, ItemMenuCotacoes::Incluir, cod_acao);
  return true;
}

bool ExecutaExcluirCarteira(t_estado_cotacoes &estado, const QString &cod_acao, const AposItemMenu &apos)
{
  if (cod_acao.isEmpty())
    return false;
  // Held until the function returns, so it spans the deletion, the recomputation and the callback.
  TGuardaCalculo caixa(kAguardeCalculo);
  ExcluiAcaoMinhaCarteira(cod_acao, QStringLiteral("E"));
  recalculaMinhaCarteira(estado);
  // Called last, so that the callback finds `estado` already recomputed.
  avisa(apos, ItemMenuCotacoes::Excluir, cod_acao);
  return true;
}

bool ExecutaMoverPerfil(t_estado_cotacoes &estado, const QString &cod_acao, const AposItemMenu &apos)
{
  // The code is tested first, so no profile is asked for without a stock. g_idf_perfil_destino is
  // read only after the choice has returned true.
  if (cod_acao.isEmpty() || !EscolheOutroPerfil(QStringLiteral("C")))
    return false;
  TGuardaCalculo caixa(kAguardeCalculo);
  // Into the target first: should the exclusion fail, the stock is in both
  // lists rather than in none.
  IncluiAcaoMinhaCarteira(cod_acao, g_idf_perfil_destino);
  // The inclusion has already been committed on its own; the two steps are not one transaction.
  ExcluiAcaoMinhaCarteira(cod_acao, QStringLiteral("M"));
  recalculaMinhaCarteira(estado);
  avisa(apos, ItemMenuCotacoes::Mover, cod_acao);
  return true;
}

bool ExecutaExcluirTodas(t_estado_cotacoes &estado, const AposItemMenu &apos)
{
  if (!Dialogs::Confirmacao(QStringLiteral("Confirma a exclusão de TODAS as ações desse perfil?")))
    return false;
  RemoveAcoesUsuario();
  // The totals of an empty list: "0,00%" and "0 (0%)" three times.
  estado.qtd_acoes = estado.qtd_alta = estado.qtd_estavel = estado.qtd_baixa = 0;
  estado.per_alta = estado.per_estavel = estado.per_baixa = 0;
  estado.vlr_var_media = Currency();
  // The code is empty because the item concerns the whole list, not one stock.
  avisa(apos, ItemMenuCotacoes::ExcluirTodas, QString());
  return true;
}

bool ExecutaSubstituirTodas(const t_estado_cotacoes &estado, const AposItemMenu &apos)
{
  if (!Dialogs::Confirmacao(
          QStringLiteral("Confirma a substituição de TODAS as ações desse perfil da aba Minha Carteira?")))
    return false;
  // The list must be emptied first: the insert below is a plain one, and a row already present
  // would clash with the table's key.
  RemoveAcoesUsuario();
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // Copies the highlights of one market, date, user and profile; the date is that of the screen's
  // state, not today's.
  escreve(q, {"insert into ACAO_USUARIO", "  (COD_ACAO,", "   IDF_USUARIO,", "   IDF_PERFIL)", "  select COD_ACAO,",
              "         IDF_USUARIO,", "         IDF_PERFIL", "    from ACAO_DESTAQUE",
              "    where COD_MERCADO = :CodMercado and", "          DAT_ACAO = :DatAcao and",
              "          IDF_USUARIO = :IdfUsuario and", "          IDF_PERFIL = :IdfPerfil", "    order by COD_ACAO"});
  par(q, "CodMercado").AsInteger(g_parame.cod_mercado);
  par(q, "DatAcao").AsDate(estado.dat_acao);
  par(q, "IdfUsuario").AsInteger(g_idf_usuario);
  par(q, "IdfPerfil").AsInteger(g_idf_perfil);
  q.ExecSQL();
  confirma();
  Dialogs::Informacao(QStringLiteral("Substituição efetuada."));
  avisa(apos, ItemMenuCotacoes::SubstituirTodas, QString());
  return true;
}

// ------------------------------------------------------------ the menu

void MontaMenuCotacoes(QMenu &menu, t_estado_cotacoes &estado, const QString &cod_acao, const AposItemMenu &apos)
{
  const int aba = estado.nro_aba;
  // QMenu::clear does not delete submenus, and addMenu does not take ownership of them. Without
  // this loop each rebuild would leave one more links submenu as a child of the menu.
  for (QMenu *antigo : menu.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
    delete antigo;
  // Deletes the actions the menu owns, and their connections go with them, so a rebuilt menu does
  // not run an item twice.
  menu.clear();

  // Links.
  auto *miteVerCotacao = new QMenu(QStringLiteral("&Ver Gráficos/Informações"), &menu);
  miteVerCotacao->setIcon(imagem(6));
  miteVerCotacao->menuAction()->setObjectName(QStringLiteral("miteVerCotacao"));
  menu.addMenu(miteVerCotacao);
  // Must come before g_qtd_itens is read, as this call sets it.
  const std::vector<t_itelin> links = ObtemItensLinksAcao(cod_acao);
  miteVerCotacao->menuAction()->setVisible(g_qtd_itens >= 1);
  if (g_qtd_itens >= 1) {
    miteVerCotacao->setTitle(QStringLiteral("&Ver Gráficos/Informações de ") + entreAspas(cod_acao));
    for (const t_itelin &item : links) {
      if (item.separador) {
        miteVerCotacao->addSeparator();
        continue;
      }
      QAction *acao = miteVerCotacao->addAction(imagem(item.nro_imagem), item.des_item);
      // Beyond the tenth link an item has no address and does nothing.
      if (!item.endereco.isEmpty()) {
        // Copied for the lambda: `links` is gone by the time the user clicks.
        const QString endereco = item.endereco;
        QObject::connect(acao, &QAction::triggered, acao, [endereco, cod_acao] {
          if (!cod_acao.isEmpty())
            AbreLinkAcao(endereco);
        });
      }
    }
  }

  // Own list.
  const bool minhaCarteira = aba == AbaMinhaCarteira;
  // Each item is created on every tab and merely hidden where it does not apply, so its object
  // name can be found whatever the tab.
  const auto adiciona = [&menu](const char *nome, int indice, const QString &texto, bool visivel) {
    QAction *acao = menu.addAction(imagem(indice), texto);
    acao->setObjectName(QLatin1String(nome));
    acao->setVisible(visivel);
    return acao;
  };
  QAction *incluir = adiciona("miteIncluirCarteira", 1,
                              minhaCarteira ? QStringLiteral("&Incluir em Minha Carteira")
                                            : QStringLiteral("&Incluir ") + entreAspas(cod_acao) +
                                                  QStringLiteral(" em Minha Carteira"),
                              !minhaCarteira);
  // The lookup is made only where the item is shown; a stock the user already holds leaves it
  // visible but disabled.
  if (!minhaCarteira)
    incluir->setEnabled(!TemAcaoUsuario(cod_acao));
  QAction *excluir = adiciona("miteExcluirCarteira", 2,
                              minhaCarteira ? QStringLiteral("&Excluir ") + entreAspas(cod_acao) +
                                                  QStringLiteral(" de Minha Carteira")
                                            : QStringLiteral("&Excluir de Minha Carteira"),
                              minhaCarteira);
  // Needs a second profile to move to. The profiles are counted only on the own-list tab, as the
  // && stops before that elsewhere.
  QAction *mover = adiciona("miteMoverPerfil", 9,
                            minhaCarteira ? QStringLiteral("&Mover ") + entreAspas(cod_acao) +
                                                QStringLiteral(" para Perfil...")
                                          : QStringLiteral("&Mover para Perfil..."),
                            minhaCarteira && ContaPerfisUsuario() > 1);
  QAction *excluirTodas =
      adiciona("miteExcluirTodas", 8, QStringLiteral("Excluir &TODAS as Ações de Minha Carteira"), minhaCarteira);
  QAction *substituirTodas = adiciona("miteSubstituirTodas", 10, QStringLiteral("&Substituir TODAS as Ações de Minha Carteira"),
                                      !minhaCarteira && aba == AbaDestaques);

  // The code and the callback are copied into the lambdas, but `estado` is held by reference, so
  // it must outlive the menu's actions. The returned bool is dropped: the screen learns of a
  // change through `apos`.
  QObject::connect(incluir, &QAction::triggered, incluir, [cod_acao, apos] { ExecutaIncluirCarteira(cod_acao, apos); });
  QObject::connect(excluir, &QAction::triggered, excluir, [&estado, cod_acao, apos] { ExecutaExcluirCarteira(estado, cod_acao, apos); });
  QObject::connect(mover, &QAction::triggered, mover, [&estado, cod_acao, apos] { ExecutaMoverPerfil(estado, cod_acao, apos); });
  QObject::connect(excluirTodas, &QAction::triggered, excluirTodas, [&estado, apos] { ExecutaExcluirTodas(estado, apos); });
  QObject::connect(substituirTodas, &QAction::triggered, substituirTodas, [&estado, apos] { ExecutaSubstituirTodas(estado, apos); });
}
