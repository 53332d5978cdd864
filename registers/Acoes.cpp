/*
 * Defines the stock register as a description of fields, select, buttons and listing that the
 * TfrmNavegacao base runs, plus a subclass that fills its combos on showing. The current market
 * drives it all: showEvent turns it into g_sql_tipo_mercado, which feeds the combos, the sector
 * count and the new-stock mark, and whose codes are bound into the screen's select. Three of the
 * buttons ask RecusaOperacaoAcoes first and then open another screen, handing over the stock or
 * sector through globals. When that screen closes, the register either returns to selection mode
 * or reads its selection again. The type and sector criteria are also kept in g_regsel for the
 * listing's heading.
 */
#include "registers/Acoes.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/ListagemNavegacao.h"
#include "core/data/Tabelas.h"
#include "core/data/TamanhosColunas.h"
#include "core/widgets/CombosCotacoes.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Dialogs.h"
#include "registers/TrocaSetor.h"
#include "registers/common/MaiusculasDigitadas.h"
#include "registers/common/TelaMenu.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>

#include <optional>

using ComandosSql::acrescenta;

// Written while the type and sector conditions are built and read when the listing's heading is
// made.
t_regsel g_regsel;

namespace {

// The market's type codes are bound: at most four per market.
constexpr int kQtdTiposMercado = 4;
// The options market lists thousands of codes: the screen and the wait box
// are repainted once per this many.
constexpr int kCodigosPorPintura = 200;
constexpr SmallInt kMercadoAVista = 0;
constexpr SmallInt kMercadoOpcoes = 4;

// These words name the buttons: RecusaOperacaoAcoes compares the first three, and the constructor
// finds a button by the first. Using the constants everywhere keeps the two sides equal.
const QString kDesdobra = QStringLiteral("Desdobra");
const QString kAltera = QStringLiteral("Altera");
const QString kTroca = QStringLiteral("Troca");
const QString kSetores = QStringLiteral("Setores");

using ComandosSql::escreve;

// One column of texts, trimmed, nulls left out.
QStringList leTextos(TQuery &q, const std::function<void()> &aCadaLinha = {})
{
  QStringList textos;
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const TCampo c = q.Fields(0);
    if (!c.IsNull())
      textos << c.AsString().trimmed();
    // Called for every row read, nulls included, so a counter in the callback counts rows rather
    // than texts.
    if (aCadaLinha)
      aCadaLinha();
  }
  q.Close();
  return textos;
}

// The selection's market condition with the codes bound, the same for the
// listing: the screen is made once and the market may change between two
// showings.
QString condicaoMercadoFixa()
{
  // Gives b.COD_TIPO_MERCADO in (:TipoMercado1, :TipoMercado2, :TipoMercado3, :TipoMercado4). The
  // names count from 1 and must match the ones valoresMercado fills.
  QStringList p;
  for (int i = 1; i <= kQtdTiposMercado; ++i)
    p << QStringLiteral(":TipoMercado%1").arg(i);
  return QStringLiteral("b.COD_TIPO_MERCADO in (") + p.join(QStringLiteral(", ")) + QLatin1Char(')');
}

TValoresFixos valoresMercado()
{
  // Read from the global at each call, so the values follow the market in force at that moment.
  QStringList codigos = CodigosTipoMercado(g_sql_tipo_mercado);
  // The filling below calls first(), which needs at least one element.
  if (codigos.isEmpty())
    codigos << QString();
  TValoresFixos v;
  // Places left over repeat the first code: X and Y are bound as X, Y, X, X. A repeated value in
  // an "in" list does not change the result.
  for (int i = 0; i < kQtdTiposMercado; ++i)
    v << std::pair{QStringLiteral("TipoMercado%1").arg(i + 1), QVariant(codigos.value(i, codigos.first()))};
  return v;
}

// After an operation that changed the stocks: back to selection mode.
void voltaSelecao(TControleNavegacao &c)
{
  // The operation may have changed a code or a sector that the old criteria rested on, so the
  // fields are cleared rather than the selection read again.
  c.LimpaCampos(QStringLiteral("S"));
  c.DestacaBotao(QStringLiteral("Sel"));
  c.DefineFoco(QStringLiteral("cboxCodAcao"));
}

// A dialog closed without OK may still have committed or rolled back the
// local transaction, which closes the selection: read it again in place.
void retomaSelecao(TControleNavegacao &c)
{
  // In selection mode, or with no records, there is nothing on the screen to read again.
  if (!c.Estado().idc_selecao && c.Estado().qtd_registros > 0)
    c.Reconta();
}

TCampoNavegacao campo(const char *nome, const char16_t *rotulo, TCampoNavegacao::Controle controle,
                      const char *coluna, bool contem)
{
  // One column name yields three forms: COD_ACAO as such, b.COD_ACAO for the search and
  // ACAO.COD_ACAO for the schema. A field that comes from another table replaces its search column
  // afterwards.
  TCampoNavegacao c;
  c.nome = QString::fromLatin1(nome);
  c.rotulo = QString::fromUtf16(rotulo);
  c.controle = controle;
  c.coluna = QString::fromLatin1(coluna);
  c.colunaPesquisa = QStringLiteral("b.") + c.coluna;
  c.colunasEsquema = {QStringLiteral("ACAO.") + c.coluna};
  c.contem = contem;
  return c;
}

QComboBox *combo(QWidget *w) { return qobject_cast<QComboBox *>(w); }

}  // namespace

// ------------------------------------------------------------------ rules

QStringList CodigosTipoMercado(const QString &condicaoMercado)
{
  // Picks out whatever stands between single quotes, in order: "in ('A', 'B')" gives A and B. A
  // condition without quotes gives an empty list, which callers must allow for.
  QStringList codigos;
  static const QRegularExpression entreAspas(QStringLiteral("'([^']*)'"));
  for (auto it = entreAspas.globalMatch(condicaoMercado); it.hasNext();)
    codigos << it.next().captured(1);
  return codigos;
}

QStringList SelecionaCodAcoes(const QString &condicaoMercado, const std::function<void()> &aCadaCodigo)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select b.COD_ACAO",
              "  from ACAO b"});
  // The stock's first quote answers from the key: no scan of every quote.
  acrescenta(q, {"  where exists (select 1 from COTACAO a where a.COD_ACAO = b.COD_ACAO)"});
  // Continues the where clause opened just above, so it has to stay between that line and the
  // order by.
  AcrescentaCondicao(q, condicaoMercado);
  acrescenta(q, {"  order by b.COD_ACAO"});
  return leTextos(q, aCadaCodigo);
}

QStringList SelecionaTiposAcao(const QString &condicaoMercado)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select distinct b.COD_TIPO_ACAO",
              "  from ACAO b"});
  // The condition is pasted in as text and must fit the alias b of this statement. Unlike
  // SelecionaCodAcoes, no quote is required here.
  q.SqlAdd(QStringLiteral("  where ") + JuntaCondicoes({condicaoMercado}));
  acrescenta(q, {"  order by b.COD_TIPO_ACAO"});
  return leTextos(q);
}

int ContaAcoesSemSetor()
{
  // Counts over all markets with the same null test as SelecionaAcoesSemSetor, so the Setores
  // button opens its screen only when there is something to list.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select count(*)", "  from ACAO", "  where IDF_SETOR is null"});
  return static_cast<int>(Conta(q));
}

int ContaSetoresSelecao(const t_estado_navegacao &selecao, QString &desSetor)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // One row per distinct sector. The inner join leaves stocks without a sector out of the groups.
  escreve(q, {"select c.DES_SETOR,",
              "       count(*)",
              "  from ACAO b",
              "  join SETOR c on c.IDF_SETOR = b.IDF_SETOR"});
  // Joins the market with the user's own criteria. The criteria carry parameters, which
  // AtribuiCondicaoPesquisa fills once the text is complete.
  q.SqlAdd(QStringLiteral("  where ") + JuntaCondicoes({g_sql_tipo_mercado, selecao.des_condicao}));
  acrescenta(q, {"  group by c.DES_SETOR"});
  AtribuiCondicaoPesquisa(q, selecao);
  // The name kept is that of the last group read, so desSetor identifies the sector only when the
  // result is 1. With no groups it comes back empty.
  int grupos = 0;
  desSetor.clear();
  q.Open();
  for (; !q.Eof(); q.Next()) {
    ++grupos;
    desSetor = q.Fields(0).AsString().trimmed();
  }
  q.Close();
  return grupos;
}

QString RecusaOperacaoAcoes(const QString &botao, int qtdRegistros, int qtdSetores, SmallInt codMercado)
{
  // An empty answer means the operation may go on. The count is checked before the market: Altera
  // with 3 records of the options market is refused for the count. Desdobra is accepted in any
  // market.
  if (botao == kDesdobra || botao == kAltera) {
    if (qtdRegistros > 1)
      return QStringLiteral("Selecione apenas 1 ação específica.");
    if (botao == kAltera && codMercado != kMercadoAVista)
      return QStringLiteral("Ação selecionada deve ser do Mercado À Vista.");
  } else if (botao == kTroca) {
    // The number of stocks does not matter here, only that they share one sector: 0 or 2 sectors
    // are both refused.
    if (qtdSetores != 1)
      return QStringLiteral("Selecione apenas ações com o mesmo setor.");
    if (codMercado != kMercadoAVista)
      return QStringLiteral("Ações selecionadas devem ser do Mercado À Vista.");
  }
  return QString();
}

// ------------------------------------------------------------ the screen

TDescricaoNavegacao DescricaoAcoes(std::function<void()> recarregaCodigos)
{
  using Controle = TCampoNavegacao::Controle;
  TDescricaoNavegacao d;
  d.classe = QStringLiteral("TfrmAcoes");
  d.nome = QStringLiteral("frmAcoes");
  // A function and not a fixed text, because the screen is made once while the market can change.
  d.legenda = [] { return QStringLiteral("Ações - ") + ObtemDesMercado(g_parame.cod_mercado); };

  TCampoNavegacao codigo = campo("cboxCodAcao", u"Ação", Controle::Combo, "COD_ACAO", true);
  TCampoNavegacao des = campo("editDesAcao", u"Descrição", Controle::Texto, "DES_ACAO", true);
  des.tamanho = 30;
  TCampoNavegacao tipo = campo("cboxCodTipoAcao", u"Tipo", Controle::Combo, "COD_TIPO_ACAO", false);
  tipo.soPesquisa = true;
  // Besides building the condition, keeps the text in g_regsel, from which the listing shows the
  // criterion in its heading.
  tipo.montaCondicao = [](t_estado_navegacao &estado, const QString &texto) {
    g_regsel.cod_tipo_acao = texto;
    MontaCondicaoPesquisa(estado, QStringLiteral("b.COD_TIPO_ACAO"), texto, QStringLiteral("C"), true, false,
                          TamanhoColuna(u"ACAO.COD_TIPO_ACAO"));
  };
  TCampoNavegacao setor = campo("cboxDesSetor", u"Setor", Controle::Combo, "DES_SETOR", false);
  // The description lives in the joined SETOR table, so the alias b set by the helper gives way to
  // c.
  setor.colunaPesquisa = QStringLiteral("c.DES_SETOR");
  setor.soPesquisa = true;
  setor.montaCondicao = [](t_estado_navegacao &estado, const QString &texto) {
    g_regsel.des_setor = texto;
    MontaCondicaoPesquisa(estado, QStringLiteral("c.DES_SETOR"), texto, QStringLiteral("C"), true, false,
                          TamanhoColuna(u"SETOR.DES_SETOR"));
  };
  d.campos = {codigo, des, tipo, setor};

  // The left join keeps stocks without a sector in the selection, with a null DES_SETOR; an inner
  // join would hide them.
  d.select = QStringLiteral(
      "select b.COD_ACAO,\n"
      "       b.DES_ACAO,\n"
      "       b.COD_TIPO_ACAO,\n"
      "       c.DES_SETOR,\n"
      "       b.COD_TIPO_MERCADO\n"
      "  from ACAO b\n"
      "  left join SETOR c on c.IDF_SETOR = b.IDF_SETOR");
  d.condicoesFixas = condicaoMercadoFixa();
  // Passed as a function, so that the fixed condition above can receive the codes of the current
  // market each time.
  d.valoresFixos = valoresMercado;
  d.ordem = QStringLiteral("b.COD_ACAO");
  // The register itself changes no stock; changes are made by the screens that its buttons open.
  d.inclusao = false;
  d.remocao = false;
  d.somenteLeitura = true;

  // Descrição is a criterion in selection mode; a shown stock's description
  // carries its type and new-stock mark and is not typed over. Type and
  // sector are criteria only: the screen stores nothing, so while a stock is
  // shown they are not to be changed either (a choice would be dropped).
  d.aposMostrar = [](TControleNavegacao &c) {
    // EMPRESA with type ON becomes "EMPRESA ON" plus the mark, if there is one. It has to run
    // after the record is shown, as it builds on the texts already in the fields.
    c.DefineTexto(kCampoDesAcao, c.Texto(kCampoDesAcao) + QLatin1Char(' ') + c.Texto(kCampoTipoAcao)
                                     + ObtemMarcaAcaoNova(g_sql_tipo_mercado, c.Texto(kCampoCodAcao)));
    for (const int campo : {kCampoDesAcao, kCampoTipoAcao, kCampoDesSetor})
      c.HabilitaCampo(campo, false);
  };

  // Fills in what the four buttons have in common. Setores is the only one made with vinculado
  // false, since it works on all stocks without a sector and not on the shown selection.
  const auto botao = [](const QString &palavra, const char *nome, const char16_t *legenda, const char16_t *dica,
                        bool vinculado, std::function<void(TControleNavegacao &)> acao) {
    TBotaoNavegacao b = TBotaoNavegacao::De(nome, palavra, legenda, dica);
    b.vinculado = vinculado;
    b.soManutencao = true;
    b.acao = std::move(acao);
    return b;
  };
  d.botoes << botao(kDesdobra, "bbtnDesdobra", u"&Desdobra", u"Desdobramento/Agrupamento das cotações da ação atual",
                    true, [](TControleNavegacao &c) {
                      // The sector count is passed as 0 because the rules for this button do not
                      // look at it.
                      const QString recusa =
                          RecusaOperacaoAcoes(kDesdobra, c.Estado().qtd_registros, 0, g_parame.cod_mercado);
                      if (!recusa.isEmpty()) {
                        Dialogs::Erro(recusa);
                        return;
                      }
                      // Handed over in a global, so it must be set before the other screen is
                      // shown.
                      g_cod_acao_sel = c.Texto(kCampoCodAcao).trimmed();
                      if (MostraTela(QStringLiteral("TfrmDesdobraAgrupa")) == QDialog::Accepted)
                        voltaSelecao(c);
                      else
                        retomaSelecao(c);
                    });
  d.botoes << botao(kAltera, "bbtnAltera", u"Alt&era", u"Altera o código da ação", true,
                    [recarregaCodigos](TControleNavegacao &c) {
                      // Same refusal pattern as Desdobra, with the cash market required as well.
                      const QString recusa =
                          RecusaOperacaoAcoes(kAltera, c.Estado().qtd_registros, 0, g_parame.cod_mercado);
                      if (!recusa.isEmpty()) {
                        Dialogs::Erro(recusa);
                        return;
                      }
                      g_cod_acao_sel = c.Texto(kCampoCodAcao).trimmed();
                      if (MostraTela(QStringLiteral("TfrmAlteraCodigo")) != QDialog::Accepted) {
                        retomaSelecao(c);
                        return;
                      }
                      // The clearing comes before the reload because the changed code makes both
                      // the shown stock and the combo's list out of date.
                      voltaSelecao(c);
                      // The function may be empty when the description is made without a screen,
                      // and calling an empty std::function throws.
                      if (recarregaCodigos)
                        recarregaCodigos();
                    });
  d.botoes << botao(kTroca, "bbtnTroca", u"T&roca", u"Troca o setor dos registros selecionados", true,
                    [](TControleNavegacao &c) {
                      QString desSetor;
                      // Counted in the database at each click, because the selection can hold many
                      // stocks and the fields show only one of them.
                      const int setores = ContaSetoresSelecao(c.Estado(), desSetor);
                      const QString recusa =
                          RecusaOperacaoAcoes(kTroca, c.Estado().qtd_registros, setores, g_parame.cod_mercado);
                      if (!recusa.isEmpty()) {
                        Dialogs::Erro(recusa);
                        return;
                      }
                      g_des_setor_sel = desSetor;
                      // The swap applies to the whole selection, so that screen receives its state
                      // and not a single code. It is set before MostraTela shows the same screen.
                      if (auto *troca = qobject_cast<TfrmTrocaSetor *>(ObtemTela(QStringLiteral("TfrmTrocaSetor"))))
                        troca->Selecao = c.Estado();
                      if (MostraTela(QStringLiteral("TfrmTrocaSetor")) == QDialog::Accepted)
                        voltaSelecao(c);
                      else
                        retomaSelecao(c);
                    });
  d.botoes << botao(kSetores, "bbtnSetores", u"Se&tores", u"Mostra ações sem setor definido", false,
                    [](TControleNavegacao &c) {
                      // Asked first so that the user gets a message instead of an empty grid.
                      if (ContaAcoesSemSetor() <= 0) {
                        Dialogs::Informacao(QStringLiteral("Nenhuma ação sem setor encontrada."));
                        return;
                      }
                      // Its closing commits the chosen sectors.
                      MostraTela(QStringLiteral("TfrmAcaoSemSetor"));
                      // Done whatever the result, because TfrmAcaoSemSetor closes with reject even
                      // after storing its choices.
                      retomaSelecao(c);
                    });

  // Two functions, one for the heading and one for the rows, so that the market and the criteria
  // are read when they are called and not when the screen is made.
  d.lista = ListaNavegacao(
      [] {
        return TfrmLisAcoes::Definicao(ObtemDesMercado(g_parame.cod_mercado), g_regsel.cod_tipo_acao,
                                       g_regsel.des_setor);
      },
      [](TQuery &relatorio) { return TfrmLisAcoes::Registros(relatorio, g_sql_tipo_mercado); });
  return d;
}

void ExecutaAbrirAcoes() { AbreTelaItemMenu(4, QStringLiteral("TfrmAcoes")); }

// ----------------------------------------------------------- the widgets

TfrmAcoes::TfrmAcoes(QWidget *parent) : TfrmNavegacao(DescricaoAcoes([this] { PreencheComboCodAcoes(); }), nullptr, parent)
{
  // The base constructor has built the buttons and fields from the description by now. The
  // function given to it captures this, but runs only from the Altera button, after construction.
  Botao(kDesdobra)->setFixedWidth(75);
  // The three combo boxes take upper case only, as typed.
  for (QComboBox *cb : {cboxCodAcao(), cboxCodTipoAcao(), cboxDesSetor()})
    MaiusculasAoDigitar(cb->lineEdit());
  setMinimumWidth(minimumWidth() + 10);
}

QComboBox *TfrmAcoes::cboxCodAcao() const { return combo(Campo(kCampoCodAcao)); }
QComboBox *TfrmAcoes::cboxCodTipoAcao() const { return combo(Campo(kCampoTipoAcao)); }
QComboBox *TfrmAcoes::cboxDesSetor() const { return combo(Campo(kCampoDesSetor)); }

void TfrmAcoes::PreencheComboCodAcoes()
{
  QComboBox *cb = cboxCodAcao();
  // Only the options market gets the wait box and the periodic repaint; the other lists are read
  // without either.
  const bool longo = g_parame.cod_mercado == kMercadoOpcoes;
  // The optional lets the guard exist only for the long list and still live until the function
  // ends.
  std::optional<TGuardaMensagem> espera;
  if (longo)
    espera.emplace(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Selecionando as ações..."));
  int lidos = 0;
  const QStringList codigos = SelecionaCodAcoes(g_sql_tipo_mercado, [&] {
    // The counter moves only for the long list, and the repaint comes at 200, 400 and so on: 450
    // codes repaint twice.
    if (!longo || ++lidos % kCodigosPorPintura != 0)
      return;
    repaint();
    // The repaint concerns this window, so the wait box, if there is one, is raised again above
    // it.
    if (frmMensagem)
      frmMensagem->raise();
    ProcessaPintura();
  });
  // Emptied only after the read has finished, so a query that fails leaves the previous list in
  // place.
  cb->clear();
  cb->addItems(codigos);
  // Filling an empty combo selects its first item, which would look like a criterion the user had
  // chosen.
  cb->setCurrentIndex(-1);
}

void TfrmAcoes::PreencheComboTiposAcao()
{
  // Run by showEvent while the list is empty, so a read that found no types is tried again at the
  // next showing.
  QComboBox *cb = cboxCodTipoAcao();
  cb->clear();
  cb->addItems(SelecionaTiposAcao(g_sql_tipo_mercado));
  cb->setCurrentIndex(-1);
}

void TfrmAcoes::showEvent(QShowEvent *event)
{
  // A spontaneous event comes from the window system, as when a minimized window is restored, and
  // needs no reload.
  if (!event->spontaneous()) {
    const SmallInt mercado = g_parame.cod_mercado;
    // Must precede the combos below, which filter by this condition, and the base call that ends
    // the method.
    g_sql_tipo_mercado = ObtemSqlTipoMercado(mercado);
    // A screen made after the last market change has not loaded them yet.
    if (mercado != g_cod_mercado_ant[3] || !m_codigosCarregados) {
      PreencheComboCodAcoes();
      // The flag and the last market are recorded after the load, so if it throws, the next
      // showing tries again.
      m_codigosCarregados = true;
      g_cod_mercado_ant[3] = mercado;
    }
    // The sectors do not depend on the market, so one load serves for as long as the list has
    // items.
    if (cboxDesSetor()->count() == 0) {
      PreencheComboSetores(QStringLiteral("A"), cboxDesSetor());
      cboxDesSetor()->setCurrentIndex(-1);
    }
    if (cboxCodTipoAcao()->count() == 0)
      PreencheComboTiposAcao();
    // Without quotes there is no business day to count back from.
    g_dat_acao_nova = g_dat_cot_maxima > 0 && g_dat_cot_minima > 0
                          ? SomaDiasUteis(static_cast<SmallInt>(-g_parame.nro_acoes_novas), QStringLiteral("N"),
                                          g_dat_cot_maxima, g_dat_cot_maxima, g_dat_cot_minima)
                          : TDateTime(0);
  }
  // Last, once the market condition, the combos and the new-stock limit are in place; spontaneous
  // events come here too.
  TfrmNavegacao::showEvent(event);
}

// ----------------------------------------------------------- the listing

namespace TfrmLisAcoes {

Listagem::Definicao Definicao(const QString &desMercado, const QString &codTipoAcao, const QString &desSetor)
{
  using namespace Listagem;
  const QColor azulMarinho(0, 0, 128);
  const auto ouTodos = [](const QString &t) { return t.trimmed().isEmpty() ? QStringLiteral("TODOS") : t.trimmed(); };
  Listagem::Definicao d;
  d.codigo = QStringLiteral("Lis-01");
  d.titulo = QStringLiteral("Listagem de Ações");
  d.cabecalho << Linha{{QStringLiteral("Mercado :"), Celula::Ajusta, Qt::AlignLeft, 10, true},
                       {desMercado.toUpper(), 62, Qt::AlignLeft, 10, false, azulMarinho},
                       {QStringLiteral("Tipo :"), Celula::Ajusta, Qt::AlignLeft, 10, true},
                       {ouTodos(codTipoAcao), 22, Qt::AlignLeft, 10, false, azulMarinho},
                       {QStringLiteral("Setor :"), Celula::Ajusta, Qt::AlignLeft, 10, true},
                       {ouTodos(desSetor), Celula::Resto, Qt::AlignLeft, 10, false, azulMarinho}};
  // The four columns must stay in the order of the four texts that Registros returns for each
  // stock.
  d.colunas << Coluna{QStringLiteral("Ação"), 24} << Coluna{QStringLiteral("Descrição"), 62}
            << Coluna{QStringLiteral("Tipo"), 20} << Coluna{QStringLiteral("Setor"), Celula::Resto};
  d.rotuloTotal = QStringLiteral("Total de Ações :");
  return d;
}

QList<Listagem::Registro> Registros(TQuery &relatorio, const QString &condicaoMercado)
{
  // Reads the current row of the same query that LeRegistrosListagem walks through, which is why
  // the callback below can ignore its own argument.
  const auto texto = [&relatorio](const char *coluna) {
    return relatorio.FieldByName(QString::fromLatin1(coluna)).AsString().trimmed();
  };
  return LeRegistrosListagem(relatorio, [&](TQuery &) {
    // The row already carries the description and type: only the mark is read.
    const QString codigo = texto("COD_ACAO");
    const QString tipo = texto("COD_TIPO_ACAO");
    // The type is used twice, inside the description as on the screen and again in a column of its
    // own.
    return Listagem::Registro{codigo,
                              texto("DES_ACAO") + QLatin1Char(' ') + tipo
                                  + ObtemMarcaAcaoNova(condicaoMercado, codigo),
                              tipo, texto("DES_SETOR")};
  });
}

}  // namespace TfrmLisAcoes
