#include "quotes/screens/Cotacoes.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/BancoDados.h"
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

Word g_nro_cotacoes_entrada = 0;
QString g_idc_filtro;
TDateTime g_dat_carteiras = 0;
QString g_des_setor_acao;
QString g_des_valor_campo;
QString g_nom_campo_edicao;

namespace {

const QString kAguardeCalculo = QStringLiteral("Aguarde. Calculando os indicadores...");
const QString kSetorNaoEncontrado = QStringLiteral("SETOR NÃO ENCONTRADO");

}  // namespace

// ------------------------------------------------------------ construction

TfrmCotacoes::TfrmCotacoes()
    : TTelaIndicadores("frmCotacoes", "stgrCotacoes", "sbarCotacoes", SaborGrade::Acoes, EstadoGradeAcoes(),
                       {g_dat_acao, g_dat_nro_cotacoes, g_nro_cotacoes_tela, g_nro_cotacoes_entrada,
                        g_des_valor_campo, g_nom_campo_edicao, g_sql_mercado, g_idc_filtro, g_idc_recalcula_acoes,
                        g_nro_coluna_ordem, g_nro_linha_sel, g_cod_acao_busca, g_des_palavra, g_idc_palavra_achada},
                       {QStringLiteral("Indicadores das Ações"), QStringLiteral("Data menor que o limite mínimo ("),
                        QStringLiteral("Data maior que o limite máximo (")})
{
  stgrCotacoes = m_visao;
  sbarCotacoes = m_status;
  cboxDesSetor = new QComboBox(this);
  cboxDesSetor->setObjectName(QStringLiteral("cboxDesSetor"));
  cboxDesSetor->setMaxVisibleItems(22);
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

  cboxDesSetor->installEventFilter(this);
  connect(pgctrlCotacoes, &QTabBar::currentChanged, this, &TfrmCotacoes::pgctrlCotacoesChange);
  // The combo reports an arrow key's change as a choice too: the click comes
  // first, while a key's flag still holds it back, and only then the choice
  // clears the flag, so that the arrows browse and Enter applies.
  connect(cboxDesSetor, &QComboBox::activated, this, [this] {
    cboxDesSetorClick();
    cboxDesSetorSelect();
  });
  connect(cboxDesSetor, &QComboBox::currentIndexChanged, this, &TfrmCotacoes::cboxDesSetorClick);
  connect(btnExportar, &QPushButton::clicked, this, &TfrmCotacoes::btnExportarClick);

  FormCreate();
}

void TfrmCotacoes::FormCreate()
{
  {
    // The first tab added becomes the current one: no tab change (and no
    // computation) before the screen is shown.
    const QSignalBlocker bloqueio(pgctrlCotacoes);
    for (const char *aba : {"Todas", "Minha Carteira   ", "  Destaques  ", "Carteiras ", "Setores"})
      pgctrlCotacoes->addTab(QString::fromUtf8(aba));
    pgctrlCotacoes->setCurrentIndex(AbaTodas);
  }
  g_nro_aba_cotacoes = AbaTodas;
  defineLargurasColunas(g_lar_colunas_cotacoes);
  aplicaLayout();

  dtmTabelas->clidsCotacoes.setIndexName(QStringLiteral("indCodAcao"));
  g_nro_coluna_ordem = 1;
  g_nro_linha_sel = 1;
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
    const int acrescimo = soma - 19 * g_nro_base_largura - g_nro_ajuste_largura;
    largura += acrescimo;
    stgrCotacoes->resize(stgrCotacoes->width() + acrescimo, stgrCotacoes->height());
    pgctrlCotacoes->resize(pgctrlCotacoes->width() + acrescimo, pgctrlCotacoes->height());
    const int larguraGrade = stgrCotacoes->width();
    // The top row centred over the grid, each control at its distance from
    // the date label.
    const auto centraliza = [larguraGrade](QWidget *primeiro, QWidget *ultimo, const QList<QWidget *> &todos) {
      moveJuntos(primeiro, (larguraGrade - (ultimo->geometry().right() + 1 - primeiro->x())) / 2, todos);
    };
    centraliza(lblCotacoes, cboxDesSetor,
               {lblCotacoes, medtData, lblDiaSemana, btnDataCima, btnDataBaixo, btnUltima, lblNroCotacoes,
                medtNroCotacoes, btnNroCotacoesCima, btnNroCotacoesBaixo, medtDatNroCotacoes, cboxDesSetor});
    centraliza(lblAcoesAlt, lblQtdAcoesBai,
               {lblAcoesAlt, lblQtdAcoesAlt, lblAcoesEst, lblQtdAcoesEst, lblAcoesBai, lblQtdAcoesBai});
    btnFechar->move(stgrCotacoes->x() + (larguraGrade - btnFechar->width()) / 2, btnFechar->y());
  } else {
    btnFechar->move(btnFechar->x(), btnFechar->y() - 11);
    altura -= 11;
  }
  posicionaRodape(2, 3);
  sbarCotacoes->setGeometry(0, altura - 20, largura, 20);
  setFixedSize(largura, altura);
}

// ------------------------------------------------------------------ show

void TfrmCotacoes::FormShow()
{
  preparaAbertura();
  g_des_setor_acao.clear();

  const bool destaquesPendentes = g_nro_aba_cotacoes == AbaDestaques && VerContrAcaoDestaque();
  if (g_dat_calc_acoes != g_dat_cot_maxima || destaquesPendentes) {
    TGuardaCalculo caixa(kAguardeCalculo);
    if (g_nro_aba_cotacoes == AbaSetores)
      MontaComboSetores();
    AtualizaCorData();
    g_sql_filtro = GeraFiltroAcoes(g_parame.cod_mercado);
    g_dat_carteiras = ObtemDatCartRecom();
    g_mes_ano_cart_recom = {static_cast<SmallInt>(MonthOf(g_dat_carteiras)),
                            static_cast<SmallInt>(YearOf(g_dat_carteiras))};
    ObtemQtdAcoesCalculo(QStringLiteral("G"));
    DefineMaximoProgresso(g_qtd_itens);
    AtualizaIndicadoresAcoes();
    mostraResultados();
    g_dat_calc_acoes = g_dat_cot_maxima;
  }
  stgrCotacoes->setFocus();
  sbarCotacoes->show();
}

// ---------------------------------------------------------- the results

void TfrmCotacoes::mostraTotais()
{
  const t_totcot totais = ObtemTotaisCotacoes();
  lblVlrVarMed->setText(totais.des_var_media);
  CorFonteIndicadores(lblVlrVarMed, CorCotacoes(totais.cor_var_media));
  lblQtdAcoesAlt->setText(totais.des_qtd_alta);
  lblQtdAcoesEst->setText(totais.des_qtd_estavel);
  lblQtdAcoesBai->setText(totais.des_qtd_baixa);
}

void TfrmCotacoes::mostraResultados(bool novoCalculo)
{
  mostraTotais();
  if (g_qtd_acoes > 0) {
    medtNroCotacoes->setText(QString::number(g_nro_cotacoes_tela));
    medtDatNroCotacoes->setText(DateToStr(g_dat_nro_cotacoes));
  }
  medtDatNroCotacoes->setToolTip(ObtemDicaDatNroCotacoes());
  btnFechar->setEnabled(true);
  MontaGradeCotacoes(novoCalculo);
  grade->headerDataChanged(Qt::Horizontal, 0, QtdColunasCotacoes - 1);
  mostraStatus(g_qtd_acoes);
  stgrCotacoes->horizontalScrollBar()->setValue(0);
}

void TfrmCotacoes::MontaGradeCotacoes(bool novoCalculo) { montaGrade(dtmTabelas->clidsCotacoes, novoCalculo); }

TTabelaMemoria &TfrmCotacoes::tabelaGrade() { return dtmTabelas->clidsCotacoes; }

// What a change of the date or N computes here; the sector screen computes
// at its next opening.

void TfrmCotacoes::zeraCalculoOutraTela() { g_dat_calc_setores = 0; }

void TfrmCotacoes::GeraFiltro() { g_sql_filtro = GeraFiltroAcoes(g_parame.cod_mercado); }

void TfrmCotacoes::recalculaData()
{
  ObtemQtdAcoesCalculo(QStringLiteral("G"));
  DefineMaximoProgresso(g_qtd_itens);
  if (g_nro_aba_cotacoes == AbaSetores)
    MontaComboSetores();
  AtualizaIndicadoresAcoes();
  mostraResultados();
}

void TfrmCotacoes::recalculaNroCotacoes()
{
  ExecutaCalculoIndicadoresAcoes([this] { mostraResultados(); });
  if (g_nro_aba_cotacoes == AbaSetores)
    MontaComboSetores();
}

// ------------------------------------------------------------ the tabs

void TfrmCotacoes::pgctrlCotacoesChange(int aba)
{
  g_idc_palavra_achada = false;
  lblLetraBusca->hide();
  m_idc_tecla_setor = false;
  g_nro_aba_cotacoes = aba;
  if (aba == AbaSetores) {
    const QModelIndex atual = stgrCotacoes->currentIndex();
    const QString codigo = grade->Codigo(atual.isValid() ? atual.row() : 0);
    g_des_setor_acao = codigo.isEmpty() ? kSetorNaoEncontrado : ObtemSetorAcao(codigo, g_sql_mercado);
    if (g_des_setor_acao.isEmpty())
      g_des_setor_acao = kSetorNaoEncontrado;
    MontaComboSetores();
    g_des_setor = cboxDesSetor->currentText();
    cboxDesSetor->setEnabled(true);
  } else {
    g_cod_acao_clicada.clear();
    const QSignalBlocker bloqueio(cboxDesSetor);
    cboxDesSetor->clear();
    cboxDesSetor->setEnabled(false);
  }
  {
    TGuardaCalculo caixa(kAguardeCalculo);
    ObtemQtdAcoesCalculo(QStringLiteral("N"));
    DefineMaximoProgresso(g_qtd_itens);
    AtualizaCorData();
    AtualizaIndicadoresAcoes();
    const bool comN = aba != AbaDestaques;
    for (QWidget *w : {static_cast<QWidget *>(lblNroCotacoes), static_cast<QWidget *>(medtNroCotacoes),
                       static_cast<QWidget *>(btnNroCotacoesCima), static_cast<QWidget *>(btnNroCotacoesBaixo),
                       static_cast<QWidget *>(medtDatNroCotacoes)})
      w->setEnabled(comN);
    mostraResultados();
  }
  if (aba == AbaCarteiras && g_qtd_acoes > 0 && ObtemPrimeiroDiaMesAnterior() > g_dat_carteiras)
    Dialogs::Informacao(QStringLiteral("Carteiras recomendadas vencidas há mais de um mês."));
}

// ----------------------------------------------------- the sector combo

void TfrmCotacoes::cboxDesSetorKeyDown(int tecla)
{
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
  if (cboxDesSetor->isEnabled() && cboxDesSetor->currentText() != g_des_setor) {
    TGuardaCalculo caixa(kAguardeCalculo);
    g_des_setor = cboxDesSetor->currentText();
    ObtemQtdAcoesCalculo(QStringLiteral("N"));
    DefineMaximoProgresso(g_qtd_itens);
    AtualizaIndicadoresAcoes();
    mostraResultados();
  }
  stgrCotacoes->setFocus();
}

void TfrmCotacoes::MontaComboSetores()
{
  g_sql_mercado = ObtemSqlTipoMercado(g_parame.cod_mercado);
  g_sql_filtro = GeraFiltroAcoes(g_parame.cod_mercado);
  const bool estaveis = g_parame.idc_acao_estavel.toUpper() == QLatin1String("S") && g_idc_acoes_estaveis;
  TQuery &q = dtmTabelas->ibqeryAuxiliarC1;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select distinct c.DES_SETOR"));
  q.SqlAdd(QStringLiteral("  from COTACAO a, ACAO b, SETOR c"));
  q.SqlAdd(QStringLiteral("  where a.COD_ACAO = b.COD_ACAO and"));
  q.SqlAdd(QStringLiteral("        b.IDF_SETOR = c.IDF_SETOR and"));
  q.SqlAdd(QStringLiteral("        a.DAT_ACAO = :DatAcao"));
  if (estaveis) {
    q.SqlAdd(QStringLiteral("   and (select count(*)"));
    q.SqlAdd(QStringLiteral("          from COTACAO"));
    q.SqlAdd(QStringLiteral("          where DAT_ACAO between :DatCotacao1 and :DatCotacao2 and"));
    q.SqlAdd(QStringLiteral("                COD_ACAO = a.COD_ACAO) = :NroCotacoes"));
  }
  // The market and black-list conditions are built by the program from the
  // market index and the user's id; the filter carries its values bound.
  AcrescentaCondicao(q, g_sql_mercado);
  AcrescentaCondicao(q, g_sql_filtro.texto);
  if (g_parame.idc_acao_lista_negra.toUpper() == QLatin1String("N"))
    AcrescentaCondicao(q, g_sql_lista_negra);
  q.SqlAdd(QStringLiteral("  order by c.DES_SETOR"));
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(g_dat_acao);
  if (estaveis) {
    q.ParamByName(QStringLiteral("DatCotacao1")).AsDate(g_dat_nro_cotacoes);
    q.ParamByName(QStringLiteral("DatCotacao2")).AsDate(g_dat_acao - 1);
    q.ParamByName(QStringLiteral("NroCotacoes")).AsInteger(g_nro_cotacoes_tela);
  }
  AtribuiFiltroAcoes(q, g_sql_filtro);
  q.Open();
  QStringList setores;
  for (; !q.Eof(); q.Next())
    setores << q.Fields(0).AsString().trimmed();
  q.Close();

  const QSignalBlocker bloqueio(cboxDesSetor);
  cboxDesSetor->clear();
  ProcessaPintura();
  cboxDesSetor->addItems(setores);
  const QString alvo = !g_des_setor_acao.isEmpty() && g_des_setor_acao != kSetorNaoEncontrado ? g_des_setor_acao
                                                                                               : g_des_setor;
  int i = cboxDesSetor->findText(alvo, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (i < 0)
    i = cboxDesSetor->findText(g_des_setor, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  cboxDesSetor->setCurrentIndex(i >= 0 ? i : (setores.isEmpty() ? -1 : 0));
  g_des_setor_acao.clear();
}

// -------------------------------------------------------------- export

ConteudoGradeIndicadores TfrmCotacoes::ObtemConteudoGrade() const
{
  ConteudoGradeIndicadores g = cabecalhoExportacao(g_dat_nro_cotacoes);
  for (int c = 4; c <= 12; ++c)
    g.titulos << g_des_titulos_colunas[static_cast<size_t>(c - 4)];
  for (int r = 0; r < grade->QtdLinhasDados(); ++r) {
    g.linhas << grade->TextosLinha(r);
    g.valores << grade->ValoresLinha(r);
  }
  g.idc_destaques = g_nro_aba_cotacoes == AbaDestaques;
  g.lis_negrito = g_lis_acoes_negrito;
  g.vlr_var_media = g_vlr_var_media;
  g.qtd_alta = g_qtd_alta;
  g.qtd_estavel = g_qtd_estavel;
  g.qtd_baixa = g_qtd_baixa;
  g.per_alta = g_per_alta;
  g.per_estavel = g_per_estavel;
  g.per_baixa = g_per_baixa;
  g.qtd_acoes = g_qtd_acoes;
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
  const int r = atual.isValid() ? atual.row() : linha;
  g_cod_acao_clicada = grade->Codigo(r).trimmed();
  if (!g_cod_acao_clicada.isEmpty())
    CopiaAreaTransferencia(g_cod_acao_clicada);
  if (coluna == IndiceColuna(ColunaCotacoes::Descricao) && !g_cod_acao_clicada.isEmpty()) {
    try {
      int tempo = 2501;
      const QString dica = DicaDescricaoCotacoes(
          g_cod_acao_clicada, grade->Texto(r, IndiceColuna(ColunaCotacoes::Descricao)), &tempo);
      stgrCotacoes->viewport()->setToolTip(dica);
      if (isVisible())
        QToolTip::showText(QCursor::pos(), dica, stgrCotacoes->viewport(), QRect(), tempo);
    } catch (const Exception &e) {
      GravaLogErroSistema(QStringLiteral("stgrCotacoesMouseUp"), e.Message());
    }
  } else {
    stgrCotacoes->viewport()->setToolTip(QString());
  }
  if (g_idc_palavra_achada && !g_cod_acao_clicada.isEmpty()) {
    g_cod_acao_busca = g_cod_acao_clicada;
    lblLetraBusca->setText(g_cod_acao_busca);
    CopiaAreaTransferencia(g_cod_acao_busca);
  }
}

void TfrmCotacoes::stgrCotacoesDblClick(int coluna, int linha)
{
  if (linha < 0 || coluna <= 0)
    return;
  const QString codigo = grade->Codigo(linha).trimmed();
  if (codigo.isEmpty())
    return;
  if (g_lis_acoes_negrito.contains(codigo))
    RemoveAcaoNegrito(codigo);
  else
    InsereAcaoNegrito(codigo);
  grade->AtualizaMarcas();
}

// ------------------------------------------------------- the popup menu

bool TfrmCotacoes::stgrCotacoesContextPopup(int linha, const QPoint &posicaoGlobal, int coluna)
{
  g_cod_acao_clicada = grade->Codigo(linha).trimmed();
  if (g_cod_acao_clicada.isEmpty())
    return false;
  CopiaAreaTransferencia(g_cod_acao_clicada);
  selecionaCelula(linha, coluna, false);
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("ppupCotacoes"));
  ppupCotacoesPopup(menu);
  menu.exec(posicaoGlobal);
  return true;
}

void TfrmCotacoes::ppupCotacoesPopup(QMenu &menu)
{
  MontaMenuCotacoes(menu, g_cod_acao_clicada, g_nro_aba_cotacoes,
                    [this](ItemMenuCotacoes item, const QString &cod) { aposItemMenu(static_cast<int>(item), cod); });
}

void TfrmCotacoes::aposItemMenu(int item, const QString &cod_acao)
{
  const auto escolha = static_cast<ItemMenuCotacoes>(item);
  if (g_nro_aba_cotacoes != AbaMinhaCarteira)
    return;
  if (escolha == ItemMenuCotacoes::Excluir || escolha == ItemMenuCotacoes::Mover) {
    // The own list was recomputed without a refill: the stock's row goes.
    int linha = -1;
    for (int r = 0; r < grade->QtdLinhasDados() && linha < 0; ++r)
      if (grade->Codigo(r) == cod_acao)
        linha = r;
    if (linha < 0)
      return;
    const bool ultima = linha == grade->QtdLinhasDados() - 1;
    grade->RemoveLinha(linha);
    const int atual = ultima && linha > 0 ? linha - 1 : linha;
    selecionaCelula(atual, IndiceColuna(ColunaCotacoes::Acao), false);
    g_cod_acao_busca = grade->Codigo(atual);
    if (!g_cod_acao_busca.isEmpty())
      CopiaAreaTransferencia(g_cod_acao_busca);
    mostraTotais();
    mostraStatus(g_qtd_acoes);
  } else if (escolha == ItemMenuCotacoes::ExcluirTodas) {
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
    return false;
  }
  return TTelaIndicadores::eventFilter(objeto, evento);
}
