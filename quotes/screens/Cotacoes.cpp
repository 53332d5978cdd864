#include "quotes/screens/Cotacoes.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/BancoDados.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/Negrito.h"
#include "core/data/Tabelas.h"
#include "core/session/ParametrosUsuario.h"
#include "core/session/Perfis.h"
#include "core/widgets/Calendario.h"
#include "core/widgets/CombosCotacoes.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Dialogs.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/screens/GradeCotacoes.h"
#include "quotes/screens/MenuCotacoes.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyledItemDelegate>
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

int g_largura_tela_cotacoes = 0;

const QString kAguardeCalculo = QStringLiteral("Aguarde. Calculando os indicadores...");
const QString kSetorNaoEncontrado = QStringLiteral("SETOR NÃO ENCONTRADO");

// The design text of the type-ahead label, shown until it first finds a row.
const QString kTextoLetraBusca = QStringLiteral("X");

QLabel *rotulo(QWidget *dono, const char *nome, const QString &texto, int pixels = 11, bool negrito = false)
{
  auto *l = new QLabel(texto, dono);
  l->setObjectName(QString::fromLatin1(nome));
  QFont f = l->font();
  f.setPixelSize(pixels);
  f.setBold(negrito);
  l->setFont(f);
  return l;
}

QLineEdit *campo(QWidget *dono, const char *nome, const QString &dica)
{
  auto *e = new QLineEdit(dono);
  e->setObjectName(QString::fromLatin1(nome));
  e->setToolTip(dica);
  return e;
}

QToolButton *seta(QWidget *dono, const char *nome, Qt::ArrowType direcao, const QString &dica)
{
  auto *b = new QToolButton(dono);
  b->setObjectName(QString::fromLatin1(nome));
  b->setArrowType(direcao);
  b->setToolTip(dica);
  // A click leaves the focus where it was: the edit in progress is put back
  // by the button itself.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QPushButton *botao(QWidget *dono, const char *nome, const QString &texto, const QString &dica = QString())
{
  auto *b = new QPushButton(texto, dono);
  b->setObjectName(QString::fromLatin1(nome));
  b->setAutoDefault(false);
  if (!dica.isEmpty())
    b->setToolTip(dica);
  return b;
}

// The grid's cells keep their own colours when selected: the marked row and
// the current cell's focus frame show where the user is.
class DelegadoCotacoes : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override
  {
    QStyledItemDelegate::initStyleOption(opcao, indice);
    opcao->state &= ~QStyle::State_Selected;
  }
};

// A date field's text as a date; false when it is not one.
bool leData(const QString &texto, TDateTime &data)
{
  return VerData(texto) && TryStrToDate(texto.trimmed(), data);
}

void corFonte(QWidget *w, const QColor &cor)
{
  QPalette p = w->palette();
  p.setColor(QPalette::Text, cor);
  p.setColor(QPalette::WindowText, cor);
  w->setPalette(p);
}

}  // namespace

void DefineLarguraTelaCotacoes(int largura) { g_largura_tela_cotacoes = largura; }

int ObtemLarguraTelaCotacoes()
{
  if (g_largura_tela_cotacoes > 0)
    return g_largura_tela_cotacoes;
  QScreen *s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}

// ------------------------------------------------------------ construction

TfrmCotacoes::TfrmCotacoes()
{
  setObjectName(QStringLiteral("frmCotacoes"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  QFont fonte = font();
  fonte.setPixelSize(11);
  setFont(fonte);

  lblCotacoes = rotulo(this, "lblCotacoes", QStringLiteral("DATA:"), 16, true);
  medtData = campo(this, "medtData", QStringLiteral("Entre com a data desejada"));
  medtData->setInputMask(QStringLiteral("99/99/9999;_"));
  QFont grande = medtData->font();
  grande.setPixelSize(16);
  grande.setBold(true);
  medtData->setFont(grande);
  lblDiaSemana = rotulo(this, "lblDiaSemana", QStringLiteral("Dom"), 13, true);
  btnDataCima = seta(this, "btnDataCima", Qt::UpArrow, QStringLiteral("Aumenta a data das cotações"));
  btnDataBaixo = seta(this, "btnDataBaixo", Qt::DownArrow, QStringLiteral("Diminui a data das cotações"));
  btnUltima = botao(this, "btnUltima", QStringLiteral("Última"), QStringLiteral("Vai para a data da última cotação"));
  lblNroCotacoes = rotulo(this, "lblNroCotacoes", QStringLiteral("COTAÇÕES:"), 13, true);
  lblNroCotacoes->setToolTip(QStringLiteral("Número de cotações"));
  medtNroCotacoes = campo(this, "medtNroCotacoes", QStringLiteral("Entre com o número de cotações desejado"));
  medtNroCotacoes->setInputMask(QStringLiteral("999; "));
  medtNroCotacoes->setFont(grande);
  btnNroCotacoesCima = seta(this, "btnNroCotacoesCima", Qt::UpArrow, QStringLiteral("Aumenta o número de cotações"));
  btnNroCotacoesBaixo = seta(this, "btnNroCotacoesBaixo", Qt::DownArrow, QStringLiteral("Diminui o número de cotações"));
  medtDatNroCotacoes = campo(this, "medtDatNroCotacoes", QStringLiteral("Entre com a data desejada"));
  medtDatNroCotacoes->setInputMask(QStringLiteral("99/99/9999;_"));
  QFont media = medtDatNroCotacoes->font();
  media.setPixelSize(13);
  medtDatNroCotacoes->setFont(media);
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

  grade = new TGradeCotacoes(this);
  stgrCotacoes = new QTableView(this);
  stgrCotacoes->setObjectName(QStringLiteral("stgrCotacoes"));
  stgrCotacoes->setModel(grade);
  QFont fonteGrade = stgrCotacoes->font();
  fonteGrade.setPixelSize(13);
  stgrCotacoes->setFont(fonteGrade);
  stgrCotacoes->horizontalHeader()->setFont(fonteGrade);
  stgrCotacoes->verticalHeader()->hide();
  stgrCotacoes->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  stgrCotacoes->verticalHeader()->setDefaultSectionSize(18);
  stgrCotacoes->verticalHeader()->setMinimumSectionSize(18);
  stgrCotacoes->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  stgrCotacoes->horizontalHeader()->setSectionsClickable(true);
  stgrCotacoes->horizontalHeader()->setHighlightSections(false);
  stgrCotacoes->horizontalHeader()->setFixedHeight(20);
  stgrCotacoes->setSelectionMode(QAbstractItemView::SingleSelection);
  stgrCotacoes->setSelectionBehavior(QAbstractItemView::SelectItems);
  stgrCotacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  stgrCotacoes->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  stgrCotacoes->setWordWrap(false);
  stgrCotacoes->setTabKeyNavigation(false);
  stgrCotacoes->setItemDelegate(new DelegadoCotacoes(stgrCotacoes));
  stgrCotacoes->setStyleSheet(QStringLiteral("QTableView { gridline-color: #a0a0a0; }"));

  lblVarMed = rotulo(this, "lblVarMed", QStringLiteral("VARIAÇÃO MÉDIA :"), 13, true);
  lblVlrVarMed = rotulo(this, "lblVlrVarMed", QStringLiteral("0,00%"), 13, true);
  lblAcoesAlt = rotulo(this, "lblAcoesAlt", QStringLiteral("AÇÕES EM ALTA :"), 13, true);
  lblQtdAcoesAlt = rotulo(this, "lblQtdAcoesAlt", QStringLiteral("0 (0%)"), 13, true);
  lblAcoesEst = rotulo(this, "lblAcoesEst", QStringLiteral("AÇÕES ESTÁVEIS :"), 13, true);
  lblQtdAcoesEst = rotulo(this, "lblQtdAcoesEst", QStringLiteral("0 (0%)"), 13, true);
  lblAcoesBai = rotulo(this, "lblAcoesBai", QStringLiteral("AÇÕES EM BAIXA :"), 13, true);
  lblQtdAcoesBai = rotulo(this, "lblQtdAcoesBai", QStringLiteral("0 (0%)"), 13, true);
  corFonte(lblQtdAcoesAlt, CorCotacoes(0x008000));
  corFonte(lblQtdAcoesEst, Qt::black);
  corFonte(lblQtdAcoesBai, Qt::red);
  lblLetraBusca = rotulo(this, "lblLetraBusca", kTextoLetraBusca, 13, true);
  corFonte(lblLetraBusca, CorCotacoes(0xFF0000));

  btnExportar = botao(this, "btnExportar", QStringLiteral("Exportar"), QStringLiteral("Exportar os indicadores para o Excel"));
  sbtnFiltrosAcoes = new QToolButton(this);
  sbtnFiltrosAcoes->setObjectName(QStringLiteral("sbtnFiltrosAcoes"));
  sbtnFiltrosAcoes->setAutoRaise(true);
  sbtnFiltrosAcoes->setIconSize(QSize(20, 20));
  sbtnTrocaPerfil = new QToolButton(this);
  sbtnTrocaPerfil->setObjectName(QStringLiteral("sbtnTrocaPerfil"));
  sbtnTrocaPerfil->setAutoRaise(true);
  sbtnTrocaPerfil->setIconSize(QSize(20, 20));
  sbtnTrocaPerfil->setIcon(ImagemMenuPrincipal(13));
  sbtnTrocaPerfil->setToolTip(QStringLiteral("Trocar Perfil"));
  btnFechar = botao(this, "btnFechar", QStringLiteral("Fechar"));
  sbarCotacoes = new QStatusBar(this);
  sbarCotacoes->setObjectName(QStringLiteral("sbarCotacoes"));
  sbarCotacoes->setSizeGripEnabled(false);

  tmrMontaPalavra = new QTimer(this);
  tmrMontaPalavra->setObjectName(QStringLiteral("tmrMontaPalavra"));
  tmrMontaPalavra->setSingleShot(true);

  // How long each hint stays up while the pointer is over its control.
  for (QWidget *w : {static_cast<QWidget *>(medtData), static_cast<QWidget *>(btnDataCima),
                     static_cast<QWidget *>(btnDataBaixo), static_cast<QWidget *>(btnUltima),
                     static_cast<QWidget *>(btnNroCotacoesCima), static_cast<QWidget *>(btnNroCotacoesBaixo)})
    w->setToolTipDuration(2500);
  medtNroCotacoes->setToolTipDuration(5000);
  medtDatNroCotacoes->setToolTipDuration(5000);

  // Events.
  for (QObject *o : {static_cast<QObject *>(medtData), static_cast<QObject *>(medtNroCotacoes),
                     static_cast<QObject *>(medtDatNroCotacoes), static_cast<QObject *>(cboxDesSetor),
                     static_cast<QObject *>(stgrCotacoes), static_cast<QObject *>(stgrCotacoes->viewport()),
                     static_cast<QObject *>(stgrCotacoes->horizontalHeader()->viewport())})
    o->installEventFilter(this);
  connect(btnDataCima, &QToolButton::clicked, this, &TfrmCotacoes::btnDataCimaClick);
  connect(btnDataBaixo, &QToolButton::clicked, this, &TfrmCotacoes::btnDataBaixoClick);
  connect(btnUltima, &QPushButton::clicked, this, &TfrmCotacoes::btnUltimaClick);
  connect(btnNroCotacoesCima, &QToolButton::clicked, this, &TfrmCotacoes::btnNroCotacoesCimaClick);
  connect(btnNroCotacoesBaixo, &QToolButton::clicked, this, &TfrmCotacoes::btnNroCotacoesBaixoClick);
  connect(pgctrlCotacoes, &QTabBar::currentChanged, this, &TfrmCotacoes::pgctrlCotacoesChange);
  // The combo reports an arrow key's change as a choice too: the click comes
  // first, while a key's flag still holds it back, and only then the choice
  // clears the flag, so that the arrows browse and Enter applies.
  connect(cboxDesSetor, &QComboBox::activated, this, [this] {
    cboxDesSetorClick();
    cboxDesSetorSelect();
  });
  connect(cboxDesSetor, &QComboBox::currentIndexChanged, this, &TfrmCotacoes::cboxDesSetorClick);
  connect(sbtnFiltrosAcoes, &QToolButton::clicked, this, &TfrmCotacoes::sbtnFiltrosAcoesClick);
  connect(sbtnTrocaPerfil, &QToolButton::clicked, this, &TfrmCotacoes::sbtnTrocaPerfilClick);
  connect(btnFechar, &QPushButton::clicked, this, &TfrmCotacoes::btnFecharClick);
  connect(btnExportar, &QPushButton::clicked, this, &TfrmCotacoes::btnExportarClick);
  connect(tmrMontaPalavra, &QTimer::timeout, this, &TfrmCotacoes::tmrMontaPalavraTimer);
  connect(stgrCotacoes->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &atual) {
            if (atual.isValid())
              stgrCotacoesSelectCell(atual.column(), atual.row());
          });
  connect(stgrCotacoes->horizontalHeader(), &QHeaderView::sectionPressed, this,
          &TfrmCotacoes::stgrCotacoesHeaderMouseDown);
  connect(stgrCotacoes, &QTableView::clicked, this,
          [this](const QModelIndex &i) { stgrCotacoesMouseUp(i.column(), i.row()); });
  connect(stgrCotacoes, &QTableView::doubleClicked, this,
          [this](const QModelIndex &i) { stgrCotacoesDblClick(i.column(), i.row()); });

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
  m_largo = ObtemLarguraTelaCotacoes() > g_nro_largura_tela;
  for (int c = 0; c < 19; ++c)
    stgrCotacoes->setColumnWidth(c, g_nro_base_largura + g_lar_colunas_cotacoes[static_cast<size_t>(c)]);
  stgrCotacoes->setColumnHidden(IndiceColuna(ColunaCotacoes::VariacaoAnt), true);
  stgrCotacoes->setColumnHidden(IndiceColuna(ColunaCotacoes::CodColuna), true);
  stgrCotacoes->clearSelection();
  aplicaLayout();

  dtmTabelas->clidsCotacoes.setIndexName(QStringLiteral("indCodAcao"));
  g_nro_coluna_ordem = 1;
  g_nro_linha_sel = 1;
  tmrMontaPalavra->setInterval(g_vlr_intervalo_digitacao);
}

void TfrmCotacoes::aplicaLayout()
{
  // The design layout, 966 x 547.
  lblCotacoes->setGeometry(8, 10, 54, 20);
  medtData->setGeometry(62, 6, 106, 26);
  lblDiaSemana->setGeometry(172, 10, 38, 20);
  btnDataCima->setGeometry(210, 5, 20, 14);
  btnDataBaixo->setGeometry(210, 19, 20, 14);
  btnUltima->setGeometry(236, 6, 56, 26);
  lblNroCotacoes->setGeometry(306, 10, 80, 20);
  medtNroCotacoes->setGeometry(388, 6, 44, 26);
  btnNroCotacoesCima->setGeometry(434, 5, 20, 14);
  btnNroCotacoesBaixo->setGeometry(434, 19, 20, 14);
  medtDatNroCotacoes->setGeometry(462, 7, 94, 24);
  cboxDesSetor->setGeometry(566, 7, 300, 24);
  stgrCotacoes->setGeometry(8, 38, 950, 345);
  pgctrlCotacoes->setGeometry(8, 383, 950, 26);
  lblLetraBusca->setGeometry(8, 414, 120, 20);
  lblVarMed->setGeometry(392, 414, 150, 18);
  lblVlrVarMed->setGeometry(544, 414, 90, 18);
  lblAcoesAlt->setGeometry(140, 434, 132, 18);
  lblQtdAcoesAlt->setGeometry(274, 434, 96, 18);
  lblAcoesEst->setGeometry(390, 434, 152, 18);
  lblQtdAcoesEst->setGeometry(544, 434, 96, 18);
  lblAcoesBai->setGeometry(660, 434, 142, 18);
  lblQtdAcoesBai->setGeometry(804, 434, 96, 18);
  btnExportar->setGeometry(8, 462, 75, 25);
  sbtnFiltrosAcoes->setGeometry(100, 462, 28, 26);
  sbtnTrocaPerfil->setGeometry(143, 462, 28, 26);
  btnFechar->setGeometry(445, 500, 75, 25);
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
      const int esquerda = primeiro->x();
      const int novo = (larguraGrade - (ultimo->geometry().right() + 1 - esquerda)) / 2;
      for (QWidget *w : todos)
        w->move(w->x() - esquerda + novo, w->y());
    };
    centraliza(lblCotacoes, cboxDesSetor,
               {lblCotacoes, medtData, lblDiaSemana, btnDataCima, btnDataBaixo, btnUltima, lblNroCotacoes,
                medtNroCotacoes, btnNroCotacoesCima, btnNroCotacoesBaixo, medtDatNroCotacoes, cboxDesSetor});
    centraliza(lblAcoesAlt, lblQtdAcoesBai,
               {lblAcoesAlt, lblQtdAcoesAlt, lblAcoesEst, lblQtdAcoesEst, lblAcoesBai, lblQtdAcoesBai});
    const int distancia = lblVlrVarMed->x() - lblVarMed->x();
    lblVarMed->move(lblAcoesEst->x() + 2, lblVarMed->y());
    lblVlrVarMed->move(lblVarMed->x() + distancia, lblVlrVarMed->y());
    sbtnFiltrosAcoes->move(btnExportar->x() + 82, btnExportar->y());
    sbtnTrocaPerfil->move(btnExportar->x() + 125, btnExportar->y());
    btnFechar->move(stgrCotacoes->x() + (larguraGrade - btnFechar->width()) / 2, btnFechar->y());
  } else {
    lblLetraBusca->move(lblLetraBusca->x(), 423);
    sbtnFiltrosAcoes->move(btnExportar->x(), btnExportar->y() + 30);
    sbtnTrocaPerfil->move(sbtnFiltrosAcoes->x() + 43, sbtnFiltrosAcoes->y());
    btnFechar->move(btnFechar->x(), btnFechar->y() - 11);
    altura -= 11;
    for (int c = 13; c <= 18; ++c) {
      const int extra = c <= 16 ? 3 : c == 17 ? 4 : 5;
      stgrCotacoes->setColumnWidth(c, stgrCotacoes->columnWidth(c) + extra);
    }
  }
  sbarCotacoes->setGeometry(0, altura - 20, largura, 20);
  setFixedSize(largura, altura);
}

// ------------------------------------------------------------------ show

void TfrmCotacoes::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (!event->spontaneous()) {
    CentralizaNaJanelaPrincipal(this);
    FormShow();
  }
}

void TfrmCotacoes::mostraChaveFiltro()
{
  const bool ligado = g_idc_filtro == QLatin1String("S");
  sbtnFiltrosAcoes->setIcon(ImagemMenuPrincipal(ligado ? 36 : 37));
  sbtnFiltrosAcoes->setToolTip(ligado ? QStringLiteral("Desligar Filtros de Ações")
                                      : QStringLiteral("Ligar Filtros de Ações"));
}

void TfrmCotacoes::mostraDiaSemana(TDateTime data)
{
  lblDiaSemana->setText(ObtemDiaSemana(QStringLiteral("AB"), data));
}

void TfrmCotacoes::FormShow()
{
  const QString mercado = ObtemDesMercado(g_parame.cod_mercado);
  if (ObtemLarguraTelaCotacoes() > g_nro_largura_tela)
    setWindowTitle(QStringLiteral("Indicadores das Ações - ") + mercado);
  else
    setWindowTitle(QStringLiteral("Indicadores das Ações - ") + ObtemDesPerfil(g_idf_usuario, g_idf_perfil).toUpper()
                   + QStringLiteral(" - ") + mercado);

  g_sql_mercado = ObtemSqlTipoMercado(g_parame.cod_mercado);
  m_idc_tecla_setor = false;
  m_idc_alterou = false;
  if (lblLetraBusca->text() == kTextoLetraBusca || g_idc_recalcula_acoes) {
    lblLetraBusca->hide();
    g_idc_palavra_achada = false;
    g_idc_recalcula_acoes = false;
  }
  g_des_setor_acao.clear();

  g_idc_filtro = ObtemIdcFiltroAcoes();
  mostraChaveFiltro();
  ProcessaPintura();

  g_idc_acoes_estaveis = VerMercadoHabilitado(g_parame.cod_mercado);

  if (g_dat_cotacao != 0) {
    medtData->setText(DateToStr(g_dat_cotacao));
    g_dat_acao = g_dat_cotacao;
    mostraDiaSemana(g_dat_cotacao);
  } else {
    medtData->setText(g_dat_ult_importacao);
    TDateTime d = 0;
    if (!leData(g_dat_ult_importacao, d))
      d = g_dat_cot_maxima;
    g_dat_cotacao = g_dat_acao = d;
    mostraDiaSemana(g_dat_cot_maxima);
  }

  if (g_nro_cotacoes != 0) {
    g_nro_cotacoes_tela = g_nro_cotacoes;
  } else {
    g_nro_cotacoes_tela = static_cast<Word>(ObtemNroDiasIndices());
    g_nro_cotacoes = g_nro_cotacoes_tela;
  }
  g_dat_nro_cotacoes = SomaDiasUteis(static_cast<SmallInt>(-static_cast<int>(g_nro_cotacoes_tela)), QStringLiteral("N"),
                                     g_dat_acao, g_dat_cot_maxima, g_dat_cot_minima);
  medtNroCotacoes->setText(QString::number(g_nro_cotacoes_tela));
  medtDatNroCotacoes->setText(DateToStr(g_dat_nro_cotacoes));

  const bool destaquesPendentes = g_nro_aba_cotacoes == AbaDestaques && VerContrAcaoDestaque();
  if (g_dat_calc_acoes != g_dat_cot_maxima || destaquesPendentes) {
    TGuardaMensagem caixa(TGuardaMensagem::Caixa::MensGauge, kAguardeCalculo);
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

void TfrmCotacoes::closeEvent(QCloseEvent *event)
{
  FormClose();
  QDialog::closeEvent(event);
}

void TfrmCotacoes::FormClose() { tmrMontaPalavra->stop(); }

void TfrmCotacoes::btnFecharClick() { reject(); }

// ---------------------------------------------------------- the results

void TfrmCotacoes::mostraStatus()
{
  QString texto;
  ObtemMsgRegistros(g_qtd_acoes, QStringLiteral("S"), texto);
  sbarCotacoes->showMessage(texto);
}

void TfrmCotacoes::mostraResultados(bool novoCalculo)
{
  const t_totcot totais = ObtemTotaisCotacoes();
  lblVlrVarMed->setText(totais.des_var_media);
  corFonte(lblVlrVarMed, CorCotacoes(totais.cor_var_media));
  lblQtdAcoesAlt->setText(totais.des_qtd_alta);
  lblQtdAcoesEst->setText(totais.des_qtd_estavel);
  lblQtdAcoesBai->setText(totais.des_qtd_baixa);
  if (g_qtd_acoes > 0) {
    medtNroCotacoes->setText(QString::number(g_nro_cotacoes_tela));
    medtDatNroCotacoes->setText(DateToStr(g_dat_nro_cotacoes));
  }
  medtDatNroCotacoes->setToolTip(ObtemDicaDatNroCotacoes());
  btnFechar->setEnabled(true);
  MontaGradeCotacoes(novoCalculo);
  grade->headerDataChanged(Qt::Horizontal, 0, QtdColunasCotacoes - 1);
  mostraStatus();
  stgrCotacoes->horizontalScrollBar()->setValue(0);
}

void TfrmCotacoes::atualizaTela(const QString &modoQtd, bool comboSetores)
{
  {
    TGuardaMensagem caixa(TGuardaMensagem::Caixa::MensGauge, kAguardeCalculo);
    ObtemQtdAcoesCalculo(modoQtd);
    DefineMaximoProgresso(g_qtd_itens);
    if (comboSetores && g_nro_aba_cotacoes == AbaSetores)
      MontaComboSetores();
    AtualizaIndicadoresAcoes();
    mostraResultados();
  }
  stgrCotacoes->setFocus();
}

void TfrmCotacoes::selecionaCelula(int linha, int coluna, bool noTopo)
{
  const QModelIndex i = grade->index(linha, coluna);
  if (!i.isValid())
    return;
  if (noTopo)
    stgrCotacoes->scrollTo(i, QAbstractItemView::PositionAtTop);
  stgrCotacoes->setCurrentIndex(i);
  stgrCotacoesSelectCell(coluna, linha);
}

void TfrmCotacoes::MontaGradeCotacoes(bool novoCalculo)
{
  const int achada = grade->MontaGradeCotacoes(dtmTabelas->clidsCotacoes, novoCalculo);
  stgrCotacoes->scrollToTop();
  selecionaCelula(0, 1, false);
  if (g_idc_palavra_achada && achada >= 0 && (g_nro_coluna_ordem == 1 || g_nro_coluna_ordem == 2))
    selecionaCelula(achada, g_nro_coluna_ordem, true);
}

// -------------------------------------------------------- field routines

void TfrmCotacoes::AtualizaCorData()
{
  TDateTime d = 0;
  if (leData(medtData->text(), d))
    g_dat_cot_atu_rel = d;
  const QColor cor = VerRelatorioDesatualizado() ? QColor(Qt::red) : CorCotacoes(0x008000);
  corFonte(medtData, cor);
  corFonte(lblDiaSemana, cor);
}

void TfrmCotacoes::SalvaValorCampo()
{
  if (g_nom_campo_edicao == QLatin1String("medtData"))
    g_des_valor_campo = medtData->text();
  else if (g_nom_campo_edicao == QLatin1String("medtDatNroCotacoes"))
    g_des_valor_campo = medtDatNroCotacoes->text();
  else if (g_nom_campo_edicao == QLatin1String("medtNroCotacoes"))
    g_nro_cotacoes_entrada = static_cast<Word>(medtNroCotacoes->text().trimmed().toInt());
}

void TfrmCotacoes::RestauraValorCampo()
{
  QLineEdit *e = nullptr;
  if (g_nom_campo_edicao == QLatin1String("medtData"))
    e = medtData;
  else if (g_nom_campo_edicao == QLatin1String("medtDatNroCotacoes"))
    e = medtDatNroCotacoes;
  else if (g_nom_campo_edicao == QLatin1String("medtNroCotacoes"))
    e = medtNroCotacoes;
  if (!e)
    return;
  if (e == medtNroCotacoes) {
    if (e->text().trimmed() != QString::number(g_nro_cotacoes_entrada)) {
      e->setText(QString::number(g_nro_cotacoes_entrada));
      e->selectAll();
      g_nro_cotacoes = g_nro_cotacoes_entrada;
    }
    return;
  }
  if (e->text() != g_des_valor_campo) {
    e->setText(g_des_valor_campo);
    e->selectAll();
    if (e == medtData)
      AtualizaCorData();
  }
}

void TfrmCotacoes::devolveFoco(QLineEdit *c)
{
  // At once, not from the event loop: a run's paint processing must find no
  // pending screen action.
  c->setFocus();
  c->selectAll();
}

void TfrmCotacoes::encurtaNroCotacoes()
{
  if (g_nro_cotacoes_tela <= 1)
    return;
  const TDateTime inicio = SomaDiasUteis(static_cast<SmallInt>(-static_cast<int>(g_nro_cotacoes_tela)),
                                         QStringLiteral("N"), g_dat_acao, g_dat_cot_maxima, g_dat_cot_minima);
  if (inicio != g_dat_cot_minima)
    return;
  g_nro_cotacoes_tela = static_cast<Word>(ContaDiasUteis(g_dat_cot_minima, g_dat_acao));
  medtNroCotacoes->setText(QString::number(g_nro_cotacoes_tela));
  g_nro_cotacoes = g_nro_cotacoes_tela;
}

// --------------------------------------------------------- date field

// A date field's click: the picker in `modo` from the field's date (else
// `padrao`); a new day is applied as if typed and left with Enter.
void TfrmCotacoes::escolheDataCampo(QLineEdit *e, const QString &modo, TDateTime padrao, void (TfrmCotacoes::*saida)())
{
  TDateTime d = 0;
  if (!leData(e->text(), d))
    d = padrao;
  if (AbreCalendario(modo, 0, d)) {
    if (g_dat_calendario != d) {
      // The picker's window took the focus, so the field was left (and holds
      // its remembered value again): the picked day is a new edit of it.
      if (g_nom_campo_edicao != e->objectName()) {
        g_nom_campo_edicao = e->objectName();
        g_des_valor_campo = e->text();
      }
      e->setText(DateToStr(g_dat_calendario));
      e->end(false);
      medtDataKeyPress(Qt::Key_Return);
      (this->*saida)();
    } else {
      stgrCotacoes->setFocus();
    }
  } else {
    e->selectAll();
  }
}

void TfrmCotacoes::medtDataClick()
{
  escolheDataCampo(medtData, QStringLiteral("DC"), g_dat_acao, &TfrmCotacoes::medtDataExit);
}

void TfrmCotacoes::medtDataDblClick() { corFonte(medtData, Qt::black); }

void TfrmCotacoes::medtDataEnter()
{
  g_nom_campo_edicao = QStringLiteral("medtData");
  if (m_idc_limite)
    m_idc_limite = false;
  else
    g_des_valor_campo = medtData->text();
}

void TfrmCotacoes::medtDataKeyDown(int tecla)
{
  if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down)
    focusNextChild();
}

void TfrmCotacoes::medtDataKeyPress(int tecla) { m_idc_enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter; }

// The steps both date fields take when left: only the field being edited
// counts (a focus change while its value is applied is not an exit); an
// unchanged text, or a field left without Enter, keeps the remembered value;
// an empty or invalid date and one outside [minimo, maximo] are refused with
// their messages (a date beyond a bound puts the bound in the field). True
// with the typed date in `d` when the caller goes on checking it.
bool TfrmCotacoes::leDataEditada(QLineEdit *e, const QString &campo, TDateTime minimo, TDateTime maximo,
                                 TDateTime &d)
{
  if (g_nom_campo_edicao != campo)
    return false;
  e->setText(NormalizaDataDigitada(e->text()));
  if (e->text() == g_des_valor_campo) {
    AtualizaCorData();
    g_nom_campo_edicao.clear();
    return false;
  }
  if (!m_idc_enter || QApplication::focusWidget() == btnFechar) {
    e->setText(g_des_valor_campo);
    AtualizaCorData();
    g_nom_campo_edicao.clear();
    return false;
  }
  m_idc_enter = false;
  if (!leData(e->text(), d)) {
    Dialogs::Erro(QStringLiteral("Data vazia ou inválida."));
    e->setText(g_des_valor_campo);
    devolveFoco(e);
    return false;
  }
  if (d < minimo || d > maximo) {
    const TDateTime limite = d < minimo ? minimo : maximo;
    Dialogs::Erro((d < minimo ? QStringLiteral("Data menor que o limite mínimo (")
                              : QStringLiteral("Data maior que o limite máximo ("))
                  + DateToStr(limite) + QStringLiteral(")."));
    e->setText(DateToStr(limite));
    m_idc_limite = true;
    devolveFoco(e);
    return false;
  }
  return true;
}

void TfrmCotacoes::medtDataExit()
{
  TDateTime d = 0;
  const TDateTime minimo = SomaDiasUteis(1, QStringLiteral("N"), g_dat_cot_minima, g_dat_cot_maxima, g_dat_cot_minima);
  if (!leDataEditada(medtData, QStringLiteral("medtData"), minimo, g_dat_cot_maxima, d))
    return;
  if (!ExisteCotacaoData(g_sql_mercado, d)) {
    Dialogs::Erro(QStringLiteral("Data inválida."));
    medtData->setText(g_des_valor_campo);
    devolveFoco(medtData);
    return;
  }
  aplicaData(d);
  g_nom_campo_edicao.clear();
}

void TfrmCotacoes::aplicaData(TDateTime d)
{
  {
    TGuardaMensagem caixa(TGuardaMensagem::Caixa::MensGauge, kAguardeCalculo);
    m_idc_alterou = true;
    g_dat_cotacao = d;
    mostraDiaSemana(d);
    g_dat_calc_setores = 0;
    AtualizaCorData();
    g_dat_acao = d;
    encurtaNroCotacoes();
    ObtemQtdAcoesCalculo(QStringLiteral("G"));
    DefineMaximoProgresso(g_qtd_itens);
    if (g_nro_aba_cotacoes == AbaSetores)
      MontaComboSetores();
    AtualizaIndicadoresAcoes();
    mostraResultados();
  }
  stgrCotacoes->setFocus();
  AtualizaCorData();
}

// ------------------------------------------------- window-start field

void TfrmCotacoes::medtDatNroCotacoesClick()
{
  escolheDataCampo(medtDatNroCotacoes, QStringLiteral("CC"), g_dat_nro_cotacoes,
                   &TfrmCotacoes::medtDatNroCotacoesExit);
}

void TfrmCotacoes::medtDatNroCotacoesEnter()
{
  g_nom_campo_edicao = QStringLiteral("medtDatNroCotacoes");
  if (m_idc_limite)
    m_idc_limite = false;
  else
    g_des_valor_campo = medtDatNroCotacoes->text();
}

void TfrmCotacoes::medtDatNroCotacoesExit()
{
  QLineEdit *e = medtDatNroCotacoes;
  TDateTime d = 0;
  const TDateTime maximo = SomaDiasUteis(-1, QStringLiteral("N"), g_dat_cot_maxima, g_dat_cot_maxima, g_dat_cot_minima);
  if (!leDataEditada(e, QStringLiteral("medtDatNroCotacoes"), g_dat_cot_minima, maximo, d))
    return;
  const int n = ContaDiasUteis(d, g_dat_acao);
  if (!ExisteCotacaoData(g_sql_mercado, d) || d >= g_dat_acao || n > g_parame.nro_dias_cotacoes) {
    Dialogs::Erro(QStringLiteral("Data inválida."));
    e->setText(g_des_valor_campo);
    devolveFoco(e);
    return;
  }
  g_dat_nro_cotacoes = d;
  g_nro_cotacoes_tela = static_cast<Word>(n);
  medtNroCotacoes->setText(QString::number(n));
  g_nro_cotacoes = g_nro_cotacoes_tela;
  m_idc_alterou = true;
  g_dat_calc_setores = 0;
  ExecutaCalculoIndicadoresAcoes([this] { mostraResultados(); });
  if (g_nro_aba_cotacoes == AbaSetores)
    MontaComboSetores();
  stgrCotacoes->setFocus();
  g_nom_campo_edicao.clear();
}

// ------------------------------------------------------------- N field

void TfrmCotacoes::medtNroCotacoesEnter()
{
  g_nom_campo_edicao = QStringLiteral("medtNroCotacoes");
  medtNroCotacoes->selectAll();
  g_nro_cotacoes_entrada = g_nro_cotacoes_tela;
}

void TfrmCotacoes::medtNroCotacoesExit()
{
  // Only a field being edited is left: a focus change while its accepted
  // value is being applied (the progress box appearing) is not an exit.
  if (g_nom_campo_edicao != QLatin1String("medtNroCotacoes"))
    return;
  QLineEdit *e = medtNroCotacoes;
  const QString texto = e->text().trimmed();
  if (texto == QString::number(g_nro_cotacoes_entrada)) {
    g_nom_campo_edicao.clear();
    return;
  }
  if (!m_idc_enter || QApplication::focusWidget() == btnFechar) {
    e->setText(QString::number(g_nro_cotacoes_entrada));
    g_nro_cotacoes = g_nro_cotacoes_entrada;
    g_nom_campo_edicao.clear();
    return;
  }
  m_idc_enter = false;
  const auto recusa = [&](const QString &mensagem, const QString &textoCampo) {
    Dialogs::Erro(mensagem);
    e->setText(textoCampo);
    devolveFoco(e);
  };
  if (texto.isEmpty()) {
    recusa(QStringLiteral("Campo de digitação obrigatória."), QString::number(g_nro_cotacoes_entrada));
    return;
  }
  const int valor = texto.toInt();
  if (valor == 0) {
    recusa(QStringLiteral("Valor deve que ser maior que 0."), QString::number(g_nro_cotacoes_entrada));
    return;
  }
  if (valor > g_parame.nro_dias_cotacoes) {
    const QString limite = QString::number(g_parame.nro_dias_cotacoes);
    recusa(QStringLiteral("Valor deve que ser menor ou igual a ") + limite + QLatin1Char('.'), limite);
    return;
  }
  const int disponiveis = ContaDiasUteis(g_dat_cot_minima, g_dat_acao);
  if (valor > disponiveis) {
    const QString limite = QString::number(disponiveis);
    recusa(QStringLiteral("Valor deve que ser menor ou igual a ") + limite + QLatin1Char('.'), limite);
    return;
  }
  g_nom_campo_edicao.clear();
  if (valor != g_nro_cotacoes_entrada)
    aplicaNroCotacoes(static_cast<Word>(valor));
}

void TfrmCotacoes::aplicaNroCotacoes(Word n)
{
  medtNroCotacoes->setText(QString::number(n));
  g_nro_cotacoes = n;
  g_nro_cotacoes_tela = n;
  m_idc_alterou = true;
  g_dat_calc_setores = 0;
  ExecutaCalculoIndicadoresAcoes([this] { mostraResultados(); });
  if (g_nro_aba_cotacoes == AbaSetores)
    MontaComboSetores();
  stgrCotacoes->setFocus();
}

// ------------------------------------------------------- step buttons

void TfrmCotacoes::btnDataCimaClick()
{
  if (!g_nom_campo_edicao.isEmpty())
    RestauraValorCampo();
  TDateTime d = 0;
  if (leData(medtData->text(), d) && d < g_dat_cot_maxima) {
    {
      TGuardaMensagem caixa(TGuardaMensagem::Caixa::MensGauge, kAguardeCalculo);
      m_idc_alterou = true;
      g_dat_acao = SomaDiasUteis(1, QStringLiteral("N"), d, g_dat_cot_maxima, g_dat_cot_minima);
      medtData->setText(DateToStr(g_dat_acao));
      g_dat_cotacao = g_dat_acao;
      mostraDiaSemana(g_dat_acao);
      g_dat_calc_setores = 0;
      AtualizaCorData();
      ObtemQtdAcoesCalculo(QStringLiteral("G"));
      DefineMaximoProgresso(g_qtd_itens);
      if (g_nro_aba_cotacoes == AbaSetores)
        MontaComboSetores();
      AtualizaIndicadoresAcoes();
      mostraResultados();
      SalvaValorCampo();
    }
  }
  stgrCotacoes->setFocus();
}

void TfrmCotacoes::btnDataBaixoClick()
{
  if (!g_nom_campo_edicao.isEmpty())
    RestauraValorCampo();
  TDateTime d = 0;
  const TDateTime minimo = SomaDiasUteis(1, QStringLiteral("N"), g_dat_cot_minima, g_dat_cot_maxima, g_dat_cot_minima);
  if (leData(medtData->text(), d) && d > minimo) {
    {
      TGuardaMensagem caixa(TGuardaMensagem::Caixa::MensGauge, kAguardeCalculo);
      m_idc_alterou = true;
      g_dat_acao = SomaDiasUteis(-1, QStringLiteral("N"), d, g_dat_cot_maxima, g_dat_cot_minima);
      medtData->setText(DateToStr(g_dat_acao));
      g_dat_cotacao = g_dat_acao;
      mostraDiaSemana(g_dat_acao);
      g_dat_calc_setores = 0;
      AtualizaCorData();
      encurtaNroCotacoes();
      ObtemQtdAcoesCalculo(QStringLiteral("G"));
      DefineMaximoProgresso(g_qtd_itens);
      if (g_nro_aba_cotacoes == AbaSetores)
        MontaComboSetores();
      AtualizaIndicadoresAcoes();
      mostraResultados();
      SalvaValorCampo();
    }
  }
  stgrCotacoes->setFocus();
}

void TfrmCotacoes::btnUltimaClick()
{
  TDateTime d = 0;
  if (!leData(medtData->text(), d) || d != g_dat_cot_maxima) {
    medtData->setText(DateToStr(g_dat_cot_maxima));
    mostraDiaSemana(g_dat_cot_maxima);
    g_dat_cotacao = g_dat_acao = g_dat_cot_maxima;
    g_dat_calc_setores = 0;
    atualizaTela(QStringLiteral("G"), true);
  }
  stgrCotacoes->setFocus();
}

void TfrmCotacoes::btnNroCotacoesCimaClick()
{
  if (!g_nom_campo_edicao.isEmpty())
    RestauraValorCampo();
  const int n = g_nro_cotacoes_tela + 1;
  if (n <= ContaDiasUteis(g_dat_cot_minima, g_dat_acao) && n <= g_parame.nro_dias_cotacoes)
    aplicaNroCotacoes(static_cast<Word>(n));
  stgrCotacoes->setFocus();
}

void TfrmCotacoes::btnNroCotacoesBaixoClick()
{
  if (!g_nom_campo_edicao.isEmpty())
    RestauraValorCampo();
  if (g_nro_cotacoes_tela > 1)
    aplicaNroCotacoes(static_cast<Word>(g_nro_cotacoes_tela - 1));
  stgrCotacoes->setFocus();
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
    TGuardaMensagem caixa(TGuardaMensagem::Caixa::MensGauge, kAguardeCalculo);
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
    TGuardaMensagem caixa(TGuardaMensagem::Caixa::MensGauge, kAguardeCalculo);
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
  q.SqlAdd(QStringLiteral("        a.DAT_ACAO = :DatAcao and "));
  if (estaveis) {
    q.SqlAdd(QStringLiteral("       (select count(*)"));
    q.SqlAdd(QStringLiteral("          from COTACAO"));
    q.SqlAdd(QStringLiteral("          where DAT_ACAO between :DatCotacao1 and :DatCotacao2 and"));
    q.SqlAdd(QStringLiteral("                COD_ACAO = a.COD_ACAO) = :NroCotacoes and "));
  }
  // The market and black-list conditions are built by the program from the
  // market index and the user's id; the filter carries its values bound.
  q.SqlAdd(g_sql_mercado + QStringLiteral(" and "));
  q.SqlAdd(g_sql_filtro.texto);
  if (g_parame.idc_acao_lista_negra.toUpper() == QLatin1String("N") && !g_sql_lista_negra.trimmed().isEmpty())
    q.SqlAdd(QStringLiteral(" and ") + g_sql_lista_negra);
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

// -------------------------------------------- filter and profile switch

void TfrmCotacoes::sbtnFiltrosAcoesClick()
{
  GravaAcessoItemMenu(36);
  if (ContaFiltrosAtivos() <= 0)
    return;
  lblLetraBusca->hide();
  g_idc_palavra_achada = false;
  GravaIdcFiltroAcoes(g_idc_filtro == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S"));
  g_dat_calc_acoes = 0;
  g_dat_calc_setores = 0;
  FormShow();
}

void TfrmCotacoes::sbtnTrocaPerfilClick()
{
  GravaAcessoItemMenu(23);
  lblLetraBusca->hide();
  g_idc_palavra_achada = false;
  // The switch itself (parameters, signals) happens there; with fewer than
  // two profiles nothing else does.
  if (EscolheOutroPerfil(QStringLiteral("M"))) {
    g_sql_filtro = GeraFiltroAcoes(g_parame.cod_mercado);
    FormShow();
  } else if (g_qtd_perfis < 2) {
    return;
  }
  g_idc_filtro = ObtemIdcFiltroAcoes();
  mostraChaveFiltro();
  ProcessaPintura();
}

// -------------------------------------------------------------- export

ConteudoGradeIndicadores TfrmCotacoes::ObtemConteudoGrade() const
{
  ConteudoGradeIndicadores g;
  g.des_titulo = windowTitle();
  TDateTime d = 0;
  leData(medtData->text(), d);
  g.dat_cotacao = d;
  g.des_dia_semana = lblDiaSemana->text();
  g.des_nro_cotacoes = medtNroCotacoes->text();
  g.dat_nro_cotacoes = g_dat_nro_cotacoes;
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

void TfrmCotacoes::stgrCotacoesSelectCell(int /*coluna*/, int linha)
{
  g_nro_linha_sel = linha + 1;
  grade->AtualizaMarcas();
}

void TfrmCotacoes::stgrCotacoesHeaderMouseDown(int coluna)
{
  m_linha_clicada = -1;
  m_coluna_clicada = coluna;
  lblLetraBusca->hide();
  m_idc_clique_cabecalho = true;
  g_idc_palavra_achada = false;
  QToolTip::hideText();
  if (coluna >= 1 && coluna <= 18 && OrdenaColunaCotacoes(dtmTabelas->clidsCotacoes, coluna)) {
    g_nro_coluna_ordem = coluna;
    MontaGradeCotacoes(false);
  }
}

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

void TfrmCotacoes::stgrCotacoesKeyUp(int tecla)
{
  if (tecla >= 48 && tecla <= 90) {
    if ((g_nro_coluna_ordem != 1 && g_nro_coluna_ordem != 2) || m_idc_tecla_setor) {
      Dialogs::Informacao(QStringLiteral("Ordene pelas colunas \"Ação\" ou \"Descrição\"."));
    } else {
      g_des_palavra += QChar(tecla);
      tmrMontaPalavra->start();
    }
  }
  atualizaBusca();
}

void TfrmCotacoes::tmrMontaPalavraTimer()
{
  tmrMontaPalavra->stop();
  if (!g_des_palavra.isEmpty()) {
    const int r = grade->LocalizaPalavra(g_des_palavra, g_nro_coluna_ordem);
    if (r >= 0) {
      lblLetraBusca->hide();
      selecionaCelula(r, g_nro_coluna_ordem, true);
      lblLetraBusca->show();
      g_idc_palavra_achada = true;
    }
    g_des_palavra.clear();
  }
  atualizaBusca();
}

void TfrmCotacoes::atualizaBusca()
{
  const QModelIndex atual = stgrCotacoes->currentIndex();
  if (g_idc_palavra_achada && atual.isValid() && !m_idc_alterou) {
    const QString codigo = grade->Codigo(atual.row()).trimmed();
    if (!codigo.isEmpty()) {
      g_cod_acao_busca = codigo;
      lblLetraBusca->setText(codigo);
      CopiaAreaTransferencia(codigo);
    }
  }
  m_idc_tecla_setor = false;
  m_idc_alterou = false;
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
    const t_totcot totais = ObtemTotaisCotacoes();
    lblVlrVarMed->setText(totais.des_var_media);
    corFonte(lblVlrVarMed, CorCotacoes(totais.cor_var_media));
    lblQtdAcoesAlt->setText(totais.des_qtd_alta);
    lblQtdAcoesEst->setText(totais.des_qtd_estavel);
    lblQtdAcoesBai->setText(totais.des_qtd_baixa);
    mostraStatus();
  } else if (escolha == ItemMenuCotacoes::ExcluirTodas) {
    grade->LimpaGrade();
    selecionaCelula(0, 1, false);
    lblVlrVarMed->setText(QStringLiteral("0,00%"));
    corFonte(lblVlrVarMed, Qt::black);
    for (QLabel *l : {lblQtdAcoesAlt, lblQtdAcoesEst, lblQtdAcoesBai})
      l->setText(QStringLiteral("0 (0%)"));
    QString texto;
    ObtemMsgRegistros(0, QStringLiteral("S"), texto);
    sbarCotacoes->showMessage(texto);
  }
}

// --------------------------------------------------------------- events

bool TfrmCotacoes::eventFilter(QObject *objeto, QEvent *evento)
{
  const QEvent::Type tipo = evento->type();
  auto *campoEdicao = qobject_cast<QLineEdit *>(objeto);
  if (campoEdicao == medtData || campoEdicao == medtDatNroCotacoes || campoEdicao == medtNroCotacoes) {
    switch (tipo) {
    case QEvent::FocusIn:
      if (campoEdicao == medtData)
        medtDataEnter();
      else if (campoEdicao == medtDatNroCotacoes)
        medtDatNroCotacoesEnter();
      else
        QTimer::singleShot(0, this, [this] { medtNroCotacoesEnter(); });
      break;
    case QEvent::FocusOut:
      if (campoEdicao == medtData)
        medtDataExit();
      else if (campoEdicao == medtDatNroCotacoes)
        medtDatNroCotacoesExit();
      else
        medtNroCotacoesExit();
      break;
    case QEvent::KeyPress: {
      const int tecla = static_cast<QKeyEvent *>(evento)->key();
      medtDataKeyPress(tecla);
      if (VerTeclaAvanca(static_cast<QKeyEvent *>(evento))) {
        medtDataKeyDown(tecla);
        return true;
      }
      break;
    }
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton && campoEdicao != medtNroCotacoes) {
        // The picker opens on the click; the field is entered first.
        QTimer::singleShot(0, this, [this, campoEdicao] {
          if (campoEdicao == medtData)
            medtDataClick();
          else
            medtDatNroCotacoesClick();
        });
      }
      break;
    case QEvent::MouseButtonDblClick:
      if (campoEdicao == medtData)
        medtDataDblClick();
      break;
    case QEvent::Enter:
      break;
    default:
      break;
    }
    return false;
  }
  if (objeto == cboxDesSetor && tipo == QEvent::KeyPress) {
    cboxDesSetorKeyDown(static_cast<QKeyEvent *>(evento)->key());
    return false;
  }
  if (objeto == stgrCotacoes) {
    if (tipo == QEvent::KeyPress) {
      auto *k = static_cast<QKeyEvent *>(evento);
      // Letters and digits belong to the type-ahead, not to the view's own search.
      if (k->key() >= 48 && k->key() <= 90 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return true;
    } else if (tipo == QEvent::KeyRelease) {
      auto *k = static_cast<QKeyEvent *>(evento);
      if (!k->isAutoRepeat())
        stgrCotacoesKeyUp(k->key());
    } else if (tipo == QEvent::Leave) {
      m_idc_clique_cabecalho = false;
    }
    return false;
  }
  if (objeto == stgrCotacoes->viewport()) {
    if (tipo == QEvent::ContextMenu) {
      auto *c = static_cast<QContextMenuEvent *>(evento);
      const QModelIndex i = stgrCotacoes->indexAt(c->pos());
      if (i.isValid())
        stgrCotacoesContextPopup(i.row(), c->globalPos(), i.column());
      return true;
    }
    if (tipo == QEvent::Enter) {
      stgrCotacoes->viewport()->setToolTip(QString());
    } else if (tipo == QEvent::Leave) {
      m_idc_clique_cabecalho = false;
    } else if (tipo == QEvent::MouseButtonPress) {
      const QModelIndex i = stgrCotacoes->indexAt(static_cast<QMouseEvent *>(evento)->pos());
      m_linha_clicada = i.isValid() ? i.row() : -1;
      m_coluna_clicada = i.isValid() ? i.column() : -1;
    }
    return false;
  }
  if (objeto == stgrCotacoes->horizontalHeader()->viewport()) {
    if (tipo == QEvent::ToolTip) {
      auto *h = static_cast<QHelpEvent *>(evento);
      if (!m_idc_clique_cabecalho) {
        const int secao = stgrCotacoes->horizontalHeader()->logicalIndexAt(h->pos());
        const QString dica = grade->headerData(secao, Qt::Horizontal, Qt::ToolTipRole).toString();
        int tempo = 2500;
        DicaCabecalhoCotacoes(secao, QString(), &tempo);
        if (!dica.isEmpty())
          QToolTip::showText(h->globalPos(), dica, stgrCotacoes->horizontalHeader(), QRect(), tempo);
        else
          QToolTip::hideText();
      }
      return true;
    }
    if (tipo == QEvent::Leave)
      m_idc_clique_cabecalho = false;
    return false;
  }
  return QDialog::eventFilter(objeto, evento);
}
