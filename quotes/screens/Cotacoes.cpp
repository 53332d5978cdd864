/*
 * Runs the stock indicator screen: it builds the tabs, sector combo and grid, and keeps inputs and
 * results in one state object that the grid reads through pointers. Opening the screen, switching
 * tabs, changing the date or N and choosing a sector all lead to a calculation on m_e->calculo and
 * then to mostraResultados, which refreshes totals, grid and status bar. Where the steps are
 * spelled out here, the stocks are counted first, then the progress maximum is set, the indicators
 * are computed and the results shown. The sector combo is refilled with its signals blocked, since
 * a change of its index would itself start a calculation.
 */
#include "quotes/screens/Cotacoes.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/Negrito.h"
#include "core/data/Tabelas.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/screens/GradeCotacoes.h"
#include "quotes/screens/MenuCotacoes.h"

#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

using ComandosSql::acrescenta;
using ComandosSql::escreve;

namespace {

const QString kAguardeCalculo = QStringLiteral("Aguarde. Calculando os indicadores...");
// Doubles as a marker in des_setor_acao: MontaComboSetores tests for this text and then looks for
// the previous sector instead.
const QString kSetorNaoEncontrado = QStringLiteral("SETOR NÃO ENCONTRADO");

}  // namespace

// ------------------------------------------------------------ construction

EstadoGrade EstadoGradeAcoes(t_estado_tela_cotacoes &estado)
{
  // Hands out addresses, not copies, so the grid sees each later change of the state. The state
  // must therefore outlive whatever holds this structure; the bold list is a global, shared beyond
  // this screen.
  return {&estado.nro_coluna_ordem,
          &estado.nro_linha_sel,
          &estado.calculo.nro_cotacoes,
          &estado.calculo.des_titulos_colunas,
          &g_lis_acoes_negrito,
          &estado.cod_acao_busca,
          &estado.calculo.nro_aba,
          &estado.calculo.sql_mercado};
}

// The state is created here, ahead of the main constructor, because the base class needs its
// fields and is built before the member m_e.
TfrmCotacoes::TfrmCotacoes() : TfrmCotacoes(std::make_unique<t_estado_tela_cotacoes>()) {}

// The base is initialised from *estado first and only then is the pointer moved into m_e. Moving a
// unique_ptr leaves the object where it is, so the addresses given to the base stay valid.
TfrmCotacoes::TfrmCotacoes(std::unique_ptr<t_estado_tela_cotacoes> estado)
    : TTelaIndicadores("frmCotacoes", "stgrCotacoes", "sbarCotacoes", SaborGrade::Acoes, EstadoGradeAcoes(*estado),
                       {estado->calculo.dat_acao, estado->calculo.dat_nro_cotacoes, estado->calculo.nro_cotacoes,
                        estado->nro_cotacoes_entrada, estado->des_valor_campo, estado->nom_campo_edicao,
                        estado->calculo.sql_mercado, estado->idc_filtro, g_idc_recalcula_acoes,
                        estado->nro_coluna_ordem, estado->nro_linha_sel, estado->cod_acao_busca, estado->des_palavra,
                        estado->idc_palavra_achada},
                       {QStringLiteral("Indicadores das Ações"), QStringLiteral("Data menor que o limite mínimo ("),
                        QStringLiteral("Data maior que o limite máximo (")}),
      m_e(std::move(estado))
{
  // Second names for the grid and status bar that the base class holds, not new widgets.
  stgrCotacoes = m_visao;
  sbarCotacoes = m_status;
  cboxDesSetor = new QComboBox(this);
  cboxDesSetor->setObjectName(QStringLiteral("cboxDesSetor"));
  cboxDesSetor->setMaxVisibleItems(22);
  // Stays disabled outside the Setores tab; cboxDesSetorClick also relies on this and computes
  // nothing while the combo is disabled.
  cboxDesSetor->setEnabled(false);

  pgctrlCotacoes = new QTabBar(this);
  pgctrlCotacoes->setObjectName(QStringLiteral("pgctrlCotacoes"));
  pgctrlCotacoes->setShape(QTabBar::RoundedSouth);
  pgctrlCotacoes->setDrawBase(true);
  pgctrlCotacoes->setExpanding(false);
  pgctrlCotacoes->setFocusPolicy(Qt::NoFocus);
  // The active tab's caption is bold.
  pgctrlCotacoes->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
  // The combo follows the window-start field in the tab order, as it sits on
  // the form.
  setTabOrder(medtDatNroCotacoes, cboxDesSetor);

  // The filter sees a key before the combo does, so the key flag is already set when the arrow
  // moves the selection.
  cboxDesSetor->installEventFilter(this);
  connect(pgctrlCotacoes, &QTabBar::currentChanged, this, &TfrmCotacoes::pgctrlCotacoesChange);
  // The combo reports an arrow key's change as a choice too: the click comes
  // first, while a key's flag still holds it back, and only then the choice
  // clears the flag, so that the arrows browse and Enter applies.
  connect(cboxDesSetor, &QComboBox::activated, this, [this] {
    cboxDesSetorClick();
    cboxDesSetorSelect();
  });
  // A mouse choice reaches cboxDesSetorClick twice, here and through activated. The first call
  // stores the new sector, so the second finds the same text and only moves the focus.
  connect(cboxDesSetor, &QComboBox::currentIndexChanged, this, &TfrmCotacoes::cboxDesSetorClick);
  connect(btnExportar, &QPushButton::clicked, this, &TfrmCotacoes::btnExportarClick);

  FormCreate();
}

TfrmCotacoes::~TfrmCotacoes()
{
  // The grid reads the state this screen owns: it lets go of the model
  // before the state goes, and the window hides while both are there.
  hide();
  m_visao->setModel(nullptr);
}

void TfrmCotacoes::FormCreate()
{
  {
    // The first tab added becomes the current one: no tab change (and no
    // computation) before the screen is shown.
    const QSignalBlocker bloqueio(pgctrlCotacoes);
    // The order matters: a tab's position is the number stored in nro_aba and compared with the
    // Aba constants.
    for (const char *aba : {"Todas", "Minha Carteira   ", "  Destaques  ", "Carteiras ", "Setores"})
      pgctrlCotacoes->addTab(QString::fromUtf8(aba));
    pgctrlCotacoes->setCurrentIndex(AbaTodas);
  }
  // Set by hand, since the blocked signals kept pgctrlCotacoesChange from storing it.
  m_e->calculo.nro_aba = AbaTodas;
  defineLargurasColunas(g_lar_colunas_cotacoes);
  aplicaLayout();

  dtmTabelas->clidsCotacoes().setIndexName(QStringLiteral("indCodAcao"));
  m_e->nro_coluna_ordem = 1;
  m_e->nro_linha_sel = 1;
  tmrMontaPalavra->setInterval(g_vlr_intervalo_digitacao);
}

void TfrmCotacoes::aplicaLayout()
{
  // The design layout, 966 x 547.
  posicionaControles();
  cboxDesSetor->setGeometry(566, 7, 300, 24);
  stgrCotacoes->setGeometry(8, 38, 950, 345);
  pgctrlCotacoes->setGeometry(8, 383, 950, 26);
  int largura = 966;
  int altura = 547;

  if (m_largo) {
    int soma = 0;
    for (Word w : g_lar_colunas_cotacoes)
      soma += g_nro_base_largura + w;
    // With 19 column widths the base widths cancel out and the growth is the sum of the widths
    // less g_nro_ajuste_largura. Widths adding up to 300 with an adjustment of 40 give 260, and a
    // form 966 + 260 = 1226 wide. A change in the number of columns must change the 19 too.
    const int acrescimo = soma - 19 * g_nro_base_largura - g_nro_ajuste_largura;
    largura += acrescimo;
    stgrCotacoes->resize(stgrCotacoes->width() + acrescimo, stgrCotacoes->height());
    pgctrlCotacoes->resize(pgctrlCotacoes->width() + acrescimo, pgctrlCotacoes->height());
    const int larguraGrade = stgrCotacoes->width();
    // The top row centred over the grid, each control at its distance from
    // the date label.
    const auto centraliza = [larguraGrade](QWidget *primeiro, QWidget *ultimo, const QList<QWidget *> &todos) {
      // QRect::right() is the last pixel inside the widget, hence the + 1. A row spanning 750 in a
      // grid 950 wide puts its first control at (950 - 750) / 2 = 100.
      moveJuntos(primeiro, (larguraGrade - (ultimo->geometry().right() + 1 - primeiro->x())) / 2, todos);
    };
    centraliza(lblCotacoes, cboxDesSetor,
               {lblCotacoes, medtData, lblDiaSemana, btnDataCima, btnDataBaixo, btnUltima, lblNroCotacoes,
                medtNroCotacoes, btnNroCotacoesCima, btnNroCotacoesBaixo, medtDatNroCotacoes, cboxDesSetor});
    centraliza(lblAcoesAlt, lblQtdAcoesBai,
               {lblAcoesAlt, lblQtdAcoesAlt, lblAcoesEst, lblQtdAcoesEst, lblAcoesBai, lblQtdAcoesBai});
    btnFechar->move(stgrCotacoes->x() + (larguraGrade - btnFechar->width()) / 2, btnFechar->y());
  } else {
    // The narrow form closes up by 11 pixels: the button rises and the height falls from 547 to
    // 536, which puts the status bar at 516.
    btnFechar->move(btnFechar->x(), btnFechar->y() - 11);
    altura -= 11;
  }
  posicionaRodape(2, 3);
  // Placed only now, because the final width and height are known after the branches above.
  sbarCotacoes->setGeometry(0, altura - 20, largura, 20);
  setFixedSize(largura, altura);
}

// ------------------------------------------------------------------ show

void TfrmCotacoes::FormShow()
{
  preparaAbertura();
  // With no stock's sector to look for, MontaComboSetores goes back to the sector last chosen.
  m_e->des_setor_acao.clear();

  const bool destaquesPendentes = m_e->calculo.nro_aba == AbaDestaques && VerContrAcaoDestaque(m_e->calculo.dat_acao);
  // Reopening the screen shows the earlier results unless the latest quote date has changed since
  // they were computed, or the highlights tab is open and VerContrAcaoDestaque asks for a new run.
  if (g_dat_calc_acoes != g_dat_cot_maxima || destaquesPendentes) {
    TGuardaCalculo caixa(kAguardeCalculo);
    if (m_e->calculo.nro_aba == AbaSetores)
      MontaComboSetores();
    AtualizaCorData();
    m_e->calculo.filtro = GeraFiltroAcoes(g_parame.cod_mercado);
    m_e->dat_carteiras = ObtemDatCartRecom();
    g_mes_ano_cart_recom = {static_cast<SmallInt>(MonthOf(m_e->dat_carteiras)),
                            static_cast<SmallInt>(YearOf(m_e->dat_carteiras))};
    ObtemQtdAcoesCalculo(m_e->calculo, QStringLiteral("G"));
    DefineMaximoProgresso(g_qtd_itens);
    AtualizaIndicadoresAcoes(m_e->calculo);
    mostraResultados();
    // Recorded last: if a step above raises, the old date stays and the next opening computes
    // again.
    g_dat_calc_acoes = g_dat_cot_maxima;
  }
  stgrCotacoes->setFocus();
  sbarCotacoes->show();
}

// ---------------------------------------------------------- the results

void TfrmCotacoes::mostraTotais()
{
  const t_totcot totais = ObtemTotaisCotacoes(m_e->calculo);
  lblVlrVarMed->setText(totais.des_var_media);
  CorFonteIndicadores(lblVlrVarMed, CorCotacoes(totais.cor_var_media));
  lblQtdAcoesAlt->setText(totais.des_qtd_alta);
  lblQtdAcoesEst->setText(totais.des_qtd_estavel);
  lblQtdAcoesBai->setText(totais.des_qtd_baixa);
}

void TfrmCotacoes::mostraResultados(bool novoCalculo)
{
  mostraTotais();
  // With no stocks found, both fields keep their previous contents.
  if (m_e->calculo.qtd_acoes > 0) {
    medtNroCotacoes->setText(QString::number(m_e->calculo.nro_cotacoes));
    medtDatNroCotacoes->setText(DateToStr(m_e->calculo.dat_nro_cotacoes));
  }
  medtDatNroCotacoes->setToolTip(ObtemDicaDatNroCotacoes(m_e->calculo));
  btnFechar->setEnabled(true);
  MontaGradeCotacoes(novoCalculo);
  // The column titles belong to the state and change without the model's knowledge, so the view
  // has to be told to read them again.
  grade->headerDataChanged(Qt::Horizontal, 0, QtdColunasCotacoes - 1);
  mostraStatus(m_e->calculo.qtd_acoes);
  stgrCotacoes->horizontalScrollBar()->setValue(0);
}

void TfrmCotacoes::MontaGradeCotacoes(bool novoCalculo) { montaGrade(dtmTabelas->clidsCotacoes(), novoCalculo); }

TTabelaMemoria &TfrmCotacoes::tabelaGrade() { return dtmTabelas->clidsCotacoes(); }

// What a change of the date or N computes here; the sector screen computes
// at its next opening.

void TfrmCotacoes::zeraCalculoOutraTela() { g_dat_calc_setores = 0; }

void TfrmCotacoes::GeraFiltro() { m_e->calculo.filtro = GeraFiltroAcoes(g_parame.cod_mercado); }

// The sector list holds only sectors with a quote on the chosen date, so a new date needs a new
// list as well as new indicators.
void TfrmCotacoes::recalculaData()
{
  ObtemQtdAcoesCalculo(m_e->calculo, QStringLiteral("G"));
  DefineMaximoProgresso(g_qtd_itens);
  if (m_e->calculo.nro_aba == AbaSetores)
    MontaComboSetores();
  AtualizaIndicadoresAcoes(m_e->calculo);
  mostraResultados();
}

void TfrmCotacoes::recalculaNroCotacoes()
{
  // The display is passed as a callback for the calculation to run, unlike the other paths, which
  // call it themselves.
  ExecutaCalculoIndicadoresAcoes(m_e->calculo, [this] { mostraResultados(); });
  // N matters to the sector list when only stable stocks are wanted, because the query then counts
  // each stock's quotes in the window.
  if (m_e->calculo.nro_aba == AbaSetores)
    MontaComboSetores();
}

// ------------------------------------------------------------ the tabs

void TfrmCotacoes::pgctrlCotacoesChange(int aba)
{
  m_e->idc_palavra_achada = false;
  lblLetraBusca->hide();
  // A flag left by a key pressed in the combo would otherwise hold back the next choice of a
  // sector.
  m_idc_tecla_setor = false;
  m_e->calculo.nro_aba = aba;
  if (aba == AbaSetores) {
    // The stock selected in the tab being left decides which sector opens, so its code is read
    // before the calculation replaces the rows. Without a current cell the first row serves.
    const QModelIndex atual = stgrCotacoes->currentIndex();
    const QString codigo = grade->Codigo(atual.isValid() ? atual.row() : 0);
    m_e->des_setor_acao = codigo.isEmpty() ? kSetorNaoEncontrado : ObtemSetorAcao(codigo, m_e->calculo.sql_mercado);
    if (m_e->des_setor_acao.isEmpty())
      m_e->des_setor_acao = kSetorNaoEncontrado;
    MontaComboSetores();
    // The combo was filled with its signals blocked, so cboxDesSetorClick did not store the
    // selected sector; the calculation below needs it.
    m_e->calculo.des_setor = cboxDesSetor->currentText();
    cboxDesSetor->setEnabled(true);
  } else {
    m_e->cod_acao_clicada.clear();
    // Clearing an enabled combo would otherwise reach cboxDesSetorClick with an empty text and
    // start a calculation for no sector.
    const QSignalBlocker bloqueio(cboxDesSetor);
    cboxDesSetor->clear();
    cboxDesSetor->setEnabled(false);
  }
  {
    // The guard lives in this inner block so that it is released before the message below can
    // open.
    TGuardaCalculo caixa(kAguardeCalculo);
    ObtemQtdAcoesCalculo(m_e->calculo, QStringLiteral("N"));
    DefineMaximoProgresso(g_qtd_itens);
    AtualizaCorData();
    AtualizaIndicadoresAcoes(m_e->calculo);
    // The highlights tab does not let the user change N, so its controls are disabled there and
    // enabled again on leaving.
    const bool comN = aba != AbaDestaques;
    for (QWidget *w : {static_cast<QWidget *>(lblNroCotacoes), static_cast<QWidget *>(medtNroCotacoes),
                       static_cast<QWidget *>(btnNroCotacoesCima), static_cast<QWidget *>(btnNroCotacoesBaixo),
                       static_cast<QWidget *>(medtDatNroCotacoes)})
      w->setEnabled(comN);
    mostraResultados();
  }
  if (aba == AbaCarteiras && m_e->calculo.qtd_acoes > 0 && ObtemPrimeiroDiaMesAnterior() > m_e->dat_carteiras)
    Dialogs::Informacao(QStringLiteral("Carteiras recomendadas vencidas há mais de um mês."));
}

// ----------------------------------------------------- the sector combo

void TfrmCotacoes::cboxDesSetorKeyDown(int tecla)
{
  // Any key but Enter sets the flag, Tab included. Pressing Down twice and then Enter thus
  // computes once, for the sector reached, and not for the one passed on the way.
  if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
    m_idc_tecla_setor = false;
    cboxDesSetorClick();
  } else {
    m_idc_tecla_setor = true;
  }
}

void TfrmCotacoes::cboxDesSetorSelect() { m_idc_tecla_setor = false; }

void TfrmCotacoes::cboxDesSetorClick()
{
  if (m_idc_tecla_setor)
    return;
  // Comparing with the stored sector makes repeated signals harmless: only a text that differs
  // starts a calculation.
  if (cboxDesSetor->isEnabled() && cboxDesSetor->currentText() != m_e->calculo.des_setor) {
    TGuardaCalculo caixa(kAguardeCalculo);
    m_e->calculo.des_setor = cboxDesSetor->currentText();
    ObtemQtdAcoesCalculo(m_e->calculo, QStringLiteral("N"));
    DefineMaximoProgresso(g_qtd_itens);
    AtualizaIndicadoresAcoes(m_e->calculo);
    mostraResultados();
  }
  // The focus goes to the grid even when the sector is unchanged, except while a key's flag holds
  // the call back.
  stgrCotacoes->setFocus();
}

void TfrmCotacoes::MontaComboSetores()
{
  // Market and filter are rebuilt here from the current parameters, so callers need not prepare
  // them; both stay in the state for later calculations.
  m_e->calculo.sql_mercado = ObtemSqlTipoMercado(g_parame.cod_mercado);
  m_e->calculo.filtro = GeraFiltroAcoes(g_parame.cod_mercado);
  const bool estaveis = g_parame.idc_acao_estavel.toUpper() == QLatin1String("S") && g_idc_acoes_estaveis;
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC1")};
  QStringList condicoes{QStringLiteral("b.IDF_SETOR = c.IDF_SETOR"), QStringLiteral("a.DAT_ACAO = :DatAcao")};
  // Keeps only stocks whose number of quotes in the window equals N. With N = 10, a stock that
  // missed one day counts 9 and drops out, and its sector goes too if no other stock holds it.
  if (estaveis)
    condicoes << QStringLiteral("(select count(*) from COTACAO where DAT_ACAO between :DatCotacao1 and :DatCotacao2"
                                " and COD_ACAO = a.COD_ACAO) = :NroCotacoes");
  // The market and black-list conditions are built by the program from the
  // market index and the user's id; the filter carries its values bound.
  escreve(q, {"select distinct c.DES_SETOR"});
  AcrescentaCotacoesAcoes(q, condicoes + CondicoesEscopo(m_e->calculo.sql_mercado, m_e->calculo.filtro.texto),
                          QStringLiteral("SETOR c"));
  acrescenta(q, {"  order by c.DES_SETOR"});
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(m_e->calculo.dat_acao);
  // These parameters exist in the text only when the condition was added, so the same test guards
  // both places.
  if (estaveis) {
    q.ParamByName(QStringLiteral("DatCotacao1")).AsDate(m_e->calculo.dat_nro_cotacoes);
    // The window ends the day before the chosen date, whose own quote is already required by the
    // DatAcao condition.
    q.ParamByName(QStringLiteral("DatCotacao2")).AsDate(m_e->calculo.dat_acao - 1);
    q.ParamByName(QStringLiteral("NroCotacoes")).AsInteger(m_e->calculo.nro_cotacoes);
  }
  AtribuiFiltroAcoes(q, m_e->calculo.filtro);
  q.Open();
  QStringList setores;
  // Trimmed because the lookups below compare whole texts, where trailing blanks would prevent a
  // match.
  for (; !q.Eof(); q.Next())
    setores << q.Fields(0).AsString().trimmed();
  q.Close();

  // Both clear and the first item added change the current index, and each change would otherwise
  // call cboxDesSetorClick.
  const QSignalBlocker bloqueio(cboxDesSetor);
  cboxDesSetor->clear();
  ProcessaPintura();
  cboxDesSetor->addItems(setores);
  // The selected stock's sector comes first and the previously chosen one next. If neither is in
  // the new list, the first entry is taken, or index -1 when the list is empty.
  const QString alvo = !m_e->des_setor_acao.isEmpty() && m_e->des_setor_acao != kSetorNaoEncontrado ? m_e->des_setor_acao
                                                                                               : m_e->calculo.des_setor;
  int i = cboxDesSetor->findText(alvo, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (i < 0)
    i = cboxDesSetor->findText(m_e->calculo.des_setor, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  cboxDesSetor->setCurrentIndex(i >= 0 ? i : (setores.isEmpty() ? -1 : 0));
  // Serves one refill only; later ones follow the user's own choice.
  m_e->des_setor_acao.clear();
}

// -------------------------------------------------------------- export

ConteudoGradeIndicadores TfrmCotacoes::ObtemConteudoGrade() const
{
  ConteudoGradeIndicadores g = cabecalhoExportacao(m_e->calculo.dat_nro_cotacoes);
  // The calculated titles start at grid column 4: column 4 takes entry 0 and column 12 entry 8.
  for (int c = 4; c <= 12; ++c)
    g.titulos << m_e->calculo.des_titulos_colunas[static_cast<size_t>(c - 4)];
  // Texts and values are appended together, so the same index in both lists means the same grid
  // row.
  for (int r = 0; r < grade->QtdLinhasDados(); ++r) {
    g.linhas << grade->TextosLinha(r);
    g.valores << grade->ValoresLinha(r);
  }
  g.idc_destaques = m_e->calculo.nro_aba == AbaDestaques;
  g.lis_negrito = g_lis_acoes_negrito;
  g.vlr_var_media = m_e->calculo.vlr_var_media;
  g.qtd_alta = m_e->calculo.qtd_alta;
  g.qtd_estavel = m_e->calculo.qtd_estavel;
  g.qtd_baixa = m_e->calculo.qtd_baixa;
  g.per_alta = m_e->calculo.per_alta;
  g.per_estavel = m_e->calculo.per_estavel;
  g.per_baixa = m_e->calculo.per_baixa;
  g.qtd_acoes = m_e->calculo.qtd_acoes;
  return g;
}

void TfrmCotacoes::btnExportarClick()
{
  ExportaGradeIndicadores(ObtemConteudoGrade());
  stgrCotacoes->setFocus();
}

// ------------------------------------------------------------ the grid

void TfrmCotacoes::stgrCotacoesMouseUp(int coluna, int linha)
{
  m_linha_clicada = linha;
  m_coluna_clicada = coluna;
  const QModelIndex atual = stgrCotacoes->currentIndex();
  // The current cell's row wins over the row of the mouse release; the latter serves only when no
  // cell is current.
  const int r = atual.isValid() ? atual.row() : linha;
  m_e->cod_acao_clicada = grade->Codigo(r).trimmed();
  if (!m_e->cod_acao_clicada.isEmpty())
    CopiaAreaTransferencia(m_e->cod_acao_clicada);
  if (coluna == IndiceColuna(ColunaCotacoes::Descricao) && !m_e->cod_acao_clicada.isEmpty()) {
    try {
      // The starting display time in milliseconds; DicaDescricaoCotacoes receives its address and
      // may change it.
      int tempo = 2501;
      const QString dica =
          DicaDescricaoCotacoes(m_e->cod_acao_clicada, grade->Texto(r, IndiceColuna(ColunaCotacoes::Descricao)),
                                m_e->calculo.sql_mercado, &tempo);
      stgrCotacoes->viewport()->setToolTip(dica);
      if (isVisible())
        QToolTip::showText(QCursor::pos(), dica, stgrCotacoes->viewport(), QRect(), tempo);
    } catch (const Exception &e) {
      // A failed hint is only logged, so the click still goes on to update the search below.
      GravaLogErroSistema(QStringLiteral("stgrCotacoesMouseUp"), e.Message());
    }
  } else {
    // Removes the former hint, which would otherwise appear over cells of other stocks.
    stgrCotacoes->viewport()->setToolTip(QString());
  }
  // After a successful search, a click on another stock makes that stock the searched one.
  if (m_e->idc_palavra_achada && !m_e->cod_acao_clicada.isEmpty()) {
    m_e->cod_acao_busca = m_e->cod_acao_clicada;
    lblLetraBusca->setText(m_e->cod_acao_busca);
    CopiaAreaTransferencia(m_e->cod_acao_busca);
  }
}

void TfrmCotacoes::stgrCotacoesDblClick(int coluna, int linha)
{
  if (linha < 0 || coluna <= 0)
    return;
  const QString codigo = grade->Codigo(linha).trimmed();
  if (codigo.isEmpty())
    return;
  // Works as a toggle: a second double-click on the same stock undoes the first.
  if (g_lis_acoes_negrito.contains(codigo))
    RemoveAcaoNegrito(codigo);
  else
    InsereAcaoNegrito(codigo);
  grade->AtualizaMarcas();
}

// ------------------------------------------------------- the popup menu

bool TfrmCotacoes::stgrCotacoesContextPopup(int linha, const QPoint &posicaoGlobal, int coluna)
{
  // An empty row has no stock to act on: returning false tells the caller that no menu was shown.
  m_e->cod_acao_clicada = grade->Codigo(linha).trimmed();
  if (m_e->cod_acao_clicada.isEmpty())
    return false;
  CopiaAreaTransferencia(m_e->cod_acao_clicada);
  selecionaCelula(linha, coluna, false);
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("ppupCotacoes"));
  ppupCotacoesPopup(menu);
  // exec waits until the menu closes, so the local menu lives as long as it is needed.
  menu.exec(posicaoGlobal);
  return true;
}

void TfrmCotacoes::ppupCotacoesPopup(QMenu &menu)
{
  MontaMenuCotacoes(menu, m_e->calculo, m_e->cod_acao_clicada,
                    [this](ItemMenuCotacoes item, const QString &cod) { aposItemMenu(static_cast<int>(item), cod); });
}

void TfrmCotacoes::aposItemMenu(int item, const QString &cod_acao)
{
  const auto escolha = static_cast<ItemMenuCotacoes>(item);
  // Only the user's own list loses rows through the menu; on the other tabs the grid stays as it
  // is.
  if (m_e->calculo.nro_aba != AbaMinhaCarteira)
    return;
  if (escolha == ItemMenuCotacoes::Excluir || escolha == ItemMenuCotacoes::Mover) {
    // The own list was recomputed without a refill: the stock's row goes.
    int linha = -1;
    for (int r = 0; r < grade->QtdLinhasDados() && linha < 0; ++r)
      if (grade->Codigo(r) == cod_acao)
        linha = r;
    if (linha < 0)
      return;
    // Must be worked out before RemoveLinha, which changes the number of rows.
    const bool ultima = linha == grade->QtdLinhasDados() - 1;
    grade->RemoveLinha(linha);
    // Of rows 0 to 4, removing row 2 selects row 2 again, now the following stock, while removing
    // row 4 selects row 3. Removing the only row leaves 0, where the code is empty and the
    // clipboard is not touched.
    const int atual = ultima && linha > 0 ? linha - 1 : linha;
    selecionaCelula(atual, IndiceColuna(ColunaCotacoes::Acao), false);
    m_e->cod_acao_busca = grade->Codigo(atual);
    if (!m_e->cod_acao_busca.isEmpty())
      CopiaAreaTransferencia(m_e->cod_acao_busca);
    mostraTotais();
    mostraStatus(m_e->calculo.qtd_acoes);
  } else if (escolha == ItemMenuCotacoes::ExcluirTodas) {
    // The totals are written directly as zeros here, without asking mostraTotais for them.
    grade->LimpaGrade();
    selecionaCelula(0, 1, false);
    lblVlrVarMed->setText(QStringLiteral("0,00%"));
    CorFonteIndicadores(lblVlrVarMed, Qt::black);
    for (QLabel *l : {lblQtdAcoesAlt, lblQtdAcoesEst, lblQtdAcoesBai})
      l->setText(QStringLiteral("0 (0%)"));
    mostraStatus(0);
  }
}

// --------------------------------------------------------------- events

void TfrmCotacoes::codigoEncontrado(const QString &codigo) { CopiaAreaTransferencia(codigo); }

bool TfrmCotacoes::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == cboxDesSetor && evento->type() == QEvent::KeyPress) {
    cboxDesSetorKeyDown(static_cast<QKeyEvent *>(evento)->key());
    // Returning false lets the combo handle the key as usual; the filter only takes note of it.
    return false;
  }
  return TTelaIndicadores::eventFilter(objeto, evento);
}
