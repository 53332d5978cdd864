/*
 * Implements what the indicator screens for stocks and sectors share: the date, the number of
 * quotes N, the window's start date, the grid, its type-ahead and the footer. preparaAbertura
 * settles date and N from the session's g_ values, and montaGrade shows a calculated table. The
 * event filter turns focus, key and mouse events into Enter and Exit handlers; nom_campo_edicao
 * names the field under edit, whose old value is remembered until the new one is accepted or
 * dropped. Accepted values go to m_estado and the g_ values first, and then to the recalcula
 * methods.
 */
#include "quotes/screens/TelaIndicadores.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/base/TabelaMemoria.h"
#include "core/data/BancoDados.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/ItensMenu.h"
#include "core/session/ParametrosUsuario.h"
#include "core/session/Perfis.h"
#include "core/widgets/Calendario.h"
#include "core/widgets/CombosCotacoes.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace {

// Width set by DefineLarguraTelaCotacoes; at 0 or below the primary screen is measured instead.
// The constructor reads it once for the layout, so it must be set before a screen is created.
int g_largura_tela_cotacoes = 0;

const QString kAguardeCalculo = QStringLiteral("Aguarde. Calculando os indicadores...");

// The design text of the type-ahead label, shown until it first finds a row.
const QString kTextoLetraBusca = QStringLiteral("X");

// Font sizes are in pixels because posicionaControles also places the controls in fixed pixels.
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

QPushButton *botao(QWidget *dono, const char *nome, const QString &texto, const QString &dica = QString())
{
  auto *b = new QPushButton(texto, dono);
  b->setObjectName(QString::fromLatin1(nome));
  // Push buttons in a dialog are auto-default; without this an Enter typed in a field could also
  // press one of them.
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
    // The flag is cleared after the base class has filled the option, which would otherwise set it
    // again. The focus flag is left alone.
    opcao->state &= ~QStyle::State_Selected;
  }
};

}  // namespace

void DefineLarguraTelaCotacoes(int largura) { g_largura_tela_cotacoes = largura; }

int ObtemLarguraTelaCotacoes()
{
  if (g_largura_tela_cotacoes > 0)
    return g_largura_tela_cotacoes;
  QScreen *s = QGuiApplication::primaryScreen();
  // Without any screen the width is 0.
  return s ? s->geometry().width() : 0;
}

void CorFonteIndicadores(QWidget *w, const QColor &cor)
{
  // Line edits draw with the Text role and labels with WindowText, so setting both lets one
  // routine serve either. The rest of the widget's palette is kept.
  QPalette p = w->palette();
  p.setColor(QPalette::Text, cor);
  p.setColor(QPalette::WindowText, cor);
  w->setPalette(p);
}

bool LeDataCampoIndicadores(const QString &texto, TDateTime &data)
{
  // When VerData refuses the text, `data` is not touched, so callers give it a starting value
  // beforehand.
  return VerData(texto) && TryStrToDate(texto.trimmed(), data);
}

// ------------------------------------------------------------ construction

TTelaIndicadores::TTelaIndicadores(const char *nomeForm, const char *nomeGrade, const char *nomeStatus,
                                   SaborGrade sabor, const EstadoGrade &estadoGrade,
                                   const EstadoTelaIndicadores &estado, const TextosTelaIndicadores &textos)
    : m_estado(estado), m_textos(textos)
{
  // Creates, names and wires the controls, with no positions, column widths or rows: those come
  // from posicionaControles, defineLargurasColunas and montaGrade.
  setObjectName(QString::fromLatin1(nomeForm));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  QFont fonte = font();
  fonte.setPixelSize(11);
  setFont(fonte);

  lblCotacoes = rotulo(this, "lblCotacoes", QStringLiteral("DATA:"), 16, true);
  medtData = campo(this, "medtData", QStringLiteral("Entre com a data desejada"));
  // With this mask an empty field still reads as "//", so an empty date is found by failing to
  // parse, not by isEmpty.
  medtData->setInputMask(QStringLiteral("99/99/9999;_"));
  QFont grande = medtData->font();
  grande.setPixelSize(16);
  grande.setBold(true);
  medtData->setFont(grande);
  lblDiaSemana = rotulo(this, "lblDiaSemana", QStringLiteral("Dom"), 13, true);
  btnDataCima = CriaBotaoSeta(this, "btnDataCima", Qt::UpArrow, QStringLiteral("Aumenta a data das cotações"));
  btnDataBaixo = CriaBotaoSeta(this, "btnDataBaixo", Qt::DownArrow, QStringLiteral("Diminui a data das cotações"));
  btnUltima = botao(this, "btnUltima", QStringLiteral("Última"), QStringLiteral("Vai para a data da última cotação"));
  lblNroCotacoes = rotulo(this, "lblNroCotacoes", QStringLiteral("COTAÇÕES:"), 13, true);
  lblNroCotacoes->setToolTip(QStringLiteral("Número de cotações"));
  medtNroCotacoes = campo(this, "medtNroCotacoes", QStringLiteral("Entre com o número de cotações desejado"));
  // Up to three digits, with blanks as spaces; an empty field reads as an empty text here, unlike
  // the date fields.
  medtNroCotacoes->setInputMask(QStringLiteral("999; "));
  medtNroCotacoes->setFont(grande);
  btnNroCotacoesCima = CriaBotaoSeta(this, "btnNroCotacoesCima", Qt::UpArrow, QStringLiteral("Aumenta o número de cotações"));
  btnNroCotacoesBaixo = CriaBotaoSeta(this, "btnNroCotacoesBaixo", Qt::DownArrow, QStringLiteral("Diminui o número de cotações"));
  medtDatNroCotacoes = campo(this, "medtDatNroCotacoes", QStringLiteral("Entre com a data desejada"));
  medtDatNroCotacoes->setInputMask(QStringLiteral("99/99/9999;_"));
  QFont media = medtDatNroCotacoes->font();
  media.setPixelSize(13);
  medtDatNroCotacoes->setFont(media);

  grade = new TGradeCotacoes(sabor, estadoGrade, this);
  m_visao = new QTableView(this);
  m_visao->setObjectName(QString::fromLatin1(nomeGrade));
  // The model has to be set before the selection model is connected below, because setModel gives
  // the view a new selection model.
  m_visao->setModel(grade);
  QFont fonteGrade = m_visao->font();
  fonteGrade.setPixelSize(13);
  m_visao->setFont(fonteGrade);
  m_visao->horizontalHeader()->setFont(fonteGrade);
  m_visao->verticalHeader()->hide();
  m_visao->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_visao->verticalHeader()->setDefaultSectionSize(18);
  m_visao->verticalHeader()->setMinimumSectionSize(18);
  m_visao->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_visao->horizontalHeader()->setSectionsClickable(true);
  m_visao->horizontalHeader()->setHighlightSections(false);
  m_visao->horizontalHeader()->setFixedHeight(20);
  m_visao->setSelectionMode(QAbstractItemView::SingleSelection);
  m_visao->setSelectionBehavior(QAbstractItemView::SelectItems);
  m_visao->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_visao->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_visao->setWordWrap(false);
  // Tab leaves the grid for the next control instead of walking through its cells.
  m_visao->setTabKeyNavigation(false);
  m_visao->setItemDelegate(new DelegadoCotacoes(m_visao));
  m_visao->setStyleSheet(QStringLiteral("QTableView { gridline-color: #a0a0a0; }"));

  // The flavour changes just the footer wording here; the controls are the same for both.
  const bool setores = sabor == SaborGrade::Setores;
  lblVarMed = rotulo(this, "lblVarMed", QStringLiteral("VARIAÇÃO MÉDIA :"), 13, true);
  lblVlrVarMed = rotulo(this, "lblVlrVarMed", QStringLiteral("0,00%"), 13, true);
  lblAcoesAlt = rotulo(this, "lblAcoesAlt", setores ? QStringLiteral("SETORES EM ALTA :") : QStringLiteral("AÇÕES EM ALTA :"), 13, true);
  lblQtdAcoesAlt = rotulo(this, "lblQtdAcoesAlt", QStringLiteral("0 (0%)"), 13, true);
  lblAcoesEst = rotulo(this, "lblAcoesEst", setores ? QStringLiteral("SETORES ESTÁVEIS :") : QStringLiteral("AÇÕES ESTÁVEIS :"), 13, true);
  lblQtdAcoesEst = rotulo(this, "lblQtdAcoesEst", QStringLiteral("0 (0%)"), 13, true);
  lblAcoesBai = rotulo(this, "lblAcoesBai", setores ? QStringLiteral("SETORES EM BAIXA :") : QStringLiteral("AÇÕES EM BAIXA :"), 13, true);
  lblQtdAcoesBai = rotulo(this, "lblQtdAcoesBai", QStringLiteral("0 (0%)"), 13, true);
  CorFonteIndicadores(lblQtdAcoesAlt, CorCotacoes(0x008000));
  CorFonteIndicadores(lblQtdAcoesEst, Qt::black);
  CorFonteIndicadores(lblQtdAcoesBai, Qt::red);
  lblLetraBusca = rotulo(this, "lblLetraBusca", kTextoLetraBusca, 13, true);
  CorFonteIndicadores(lblLetraBusca, CorCotacoes(0xFF0000));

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
  m_status = new QStatusBar(this);
  m_status->setObjectName(QString::fromLatin1(nomeStatus));
  m_status->setSizeGripEnabled(false);

  tmrMontaPalavra = new QTimer(this);
  tmrMontaPalavra->setObjectName(QStringLiteral("tmrMontaPalavra"));
  // Each letter restarts the timer, so it fires once, after a pause in the typing. The pause is
  // read here and not again.
  tmrMontaPalavra->setSingleShot(true);
  tmrMontaPalavra->setInterval(g_vlr_intervalo_digitacao);

  // How long each hint stays up while the pointer is over its control.
  for (QWidget *w : {static_cast<QWidget *>(medtData), static_cast<QWidget *>(btnDataCima),
                     static_cast<QWidget *>(btnDataBaixo), static_cast<QWidget *>(btnUltima),
                     static_cast<QWidget *>(btnNroCotacoesCima), static_cast<QWidget *>(btnNroCotacoesBaixo)})
    w->setToolTipDuration(2500);
  medtNroCotacoes->setToolTipDuration(5000);
  medtDatNroCotacoes->setToolTipDuration(5000);

  // Events.
  for (QObject *o : {static_cast<QObject *>(medtData), static_cast<QObject *>(medtNroCotacoes),
                     static_cast<QObject *>(medtDatNroCotacoes), static_cast<QObject *>(m_visao),
                     static_cast<QObject *>(m_visao->viewport()),
                     static_cast<QObject *>(m_visao->horizontalHeader()->viewport())})
    o->installEventFilter(this);
  connect(btnDataCima, &QToolButton::clicked, this, &TTelaIndicadores::btnDataCimaClick);
  connect(btnDataBaixo, &QToolButton::clicked, this, &TTelaIndicadores::btnDataBaixoClick);
  connect(btnUltima, &QPushButton::clicked, this, &TTelaIndicadores::btnUltimaClick);
  connect(btnNroCotacoesCima, &QToolButton::clicked, this, &TTelaIndicadores::btnNroCotacoesCimaClick);
  connect(btnNroCotacoesBaixo, &QToolButton::clicked, this, &TTelaIndicadores::btnNroCotacoesBaixoClick);
  connect(sbtnFiltrosAcoes, &QToolButton::clicked, this, &TTelaIndicadores::sbtnFiltrosAcoesClick);
  connect(sbtnTrocaPerfil, &QToolButton::clicked, this, &TTelaIndicadores::sbtnTrocaPerfilClick);
  connect(btnFechar, &QPushButton::clicked, this, &TTelaIndicadores::btnFecharClick);
  connect(tmrMontaPalavra, &QTimer::timeout, this, &TTelaIndicadores::tmrMontaPalavraTimer);
  // Covers moves by keyboard as well as by mouse: whichever way the current cell changes, its row
  // becomes the marked one.
  connect(m_visao->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &atual) {
    if (atual.isValid())
      selecionaLinhaGrade(atual.row());
  });
  connect(m_visao->horizontalHeader(), &QHeaderView::sectionPressed, this, &TTelaIndicadores::cabecalhoPressionado);
  connect(m_visao, &QTableView::clicked, this, [this](const QModelIndex &i) { cliqueGrade(i.column(), i.row()); });
  connect(m_visao, &QTableView::doubleClicked, this,
          [this](const QModelIndex &i) { duploCliqueGrade(i.column(), i.row()); });

  // Fixed for the life of the screen; posicionaRodape chooses its layout by it.
  m_largo = ObtemLarguraTelaCotacoes() > g_nro_largura_tela;
}

void TTelaIndicadores::defineLargurasColunas(const std::array<Word, 19> &larguras)
{
  // The array covers the visible columns 0 to 18; columns 19 and 20 are hidden below and take no
  // width from it.
  for (int c = 0; c < 19; ++c)
    m_visao->setColumnWidth(c, g_nro_base_largura + larguras[static_cast<size_t>(c)]);
  // The designed width, kept as the floor for montaGrade when it fits the column to its texts.
  m_largura_descricao = m_visao->columnWidth(IndiceColuna(ColunaCotacoes::Descricao));
  // Every row counts when the description column fits its texts.
  m_visao->horizontalHeader()->setResizeContentsPrecision(-1);
  m_visao->setColumnHidden(IndiceColuna(ColunaCotacoes::VariacaoAnt), true);
  m_visao->setColumnHidden(IndiceColuna(ColunaCotacoes::CodColuna), true);
  m_visao->clearSelection();
}

void TTelaIndicadores::moveJuntos(QWidget *primeiro, int novo, const QList<QWidget *> &todos)
{
  // Read before the loop, since `primeiro` may itself be in the list and move. With it at 140 and
  // `novo` at 200, a control at 274 goes to 334: the distances within the group stay the same.
  const int esquerda = primeiro->x();
  for (QWidget *w : todos)
    w->move(w->x() - esquerda + novo, w->y());
}

// Adjusts the footer to the screen's width, starting from the positions the controls have now. So
// posicionaControles has to run first: afterwards it would overwrite the result.
void TTelaIndicadores::posicionaRodape(int recuoVarMed, int extra)
{
  if (m_largo) {
    // Taken before either label moves. With the positions of posicionaControles it is 544 - 392 =
    // 152, and a `recuoVarMed` of 0 puts the label at 390 and its value at 542.
    const int distancia = lblVlrVarMed->x() - lblVarMed->x();
    lblVarMed->move(lblAcoesEst->x() + recuoVarMed, lblVarMed->y());
    lblVlrVarMed->move(lblVarMed->x() + distancia, lblVlrVarMed->y());
    sbtnFiltrosAcoes->move(btnExportar->x() + 82, btnExportar->y());
    sbtnTrocaPerfil->move(btnExportar->x() + 125, btnExportar->y());
    return;
  }
  // On the narrower screen the filter and profile buttons go below Exportar, and the type-ahead
  // label moves down to 423.
  lblLetraBusca->move(lblLetraBusca->x(), 423);
  sbtnFiltrosAcoes->move(btnExportar->x(), btnExportar->y() + 30);
  sbtnTrocaPerfil->move(sbtnFiltrosAcoes->x() + 43, sbtnFiltrosAcoes->y());
  for (int c = 13; c <= 18; ++c) {
    // The price columns 13 to 16 gain `extra`, the quantity one pixel more and the volume two. The
    // gain is added to the current width, so a second call would widen them again.
    const int mais = c <= 16 ? extra : c == 17 ? extra + 1 : extra + 2;
    m_visao->setColumnWidth(c, m_visao->columnWidth(c) + mais);
  }
}

void TTelaIndicadores::posicionaControles()
{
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
}

// ------------------------------------------------------------------ show

void TTelaIndicadores::closeEvent(QCloseEvent *event)
{
  FormClose();
  QDialog::closeEvent(event);
}

// Drops a type-ahead search still waiting, so that it does not run after the screen has closed.
void TTelaIndicadores::FormClose() { tmrMontaPalavra->stop(); }

void TTelaIndicadores::btnFecharClick() { reject(); }

void TTelaIndicadores::mostraChaveFiltro()
{
  // The icon shows the present state while the hint names what a click will do. Any value other
  // than "S" counts as off.
  const bool ligado = m_estado.idc_filtro == QLatin1String("S");
  sbtnFiltrosAcoes->setIcon(ImagemMenuPrincipal(ligado ? 36 : 37));
  sbtnFiltrosAcoes->setToolTip(ligado ? QStringLiteral("Desligar Filtros de Ações")
                                      : QStringLiteral("Ligar Filtros de Ações"));
}

void TTelaIndicadores::mostraDiaSemana(TDateTime data)
{
  lblDiaSemana->setText(ObtemDiaSemana(QStringLiteral("AB"), data));
}

void TTelaIndicadores::mostraStatus(int qtd)
{
  QString texto;
  ObtemMsgRegistros(qtd, QStringLiteral("S"), texto);
  m_status->showMessage(texto);
}

// Brings the screen to the session's market, filter, date and N before anything is calculated. The
// order counts: the window's start is worked out last, from the date and N settled above it.
void TTelaIndicadores::preparaAbertura()
{
  const QString mercado = ObtemDesMercado(g_parame.cod_mercado);
  // Where the width does not exceed g_nro_largura_tela, the title also carries the profile's name.
  if (ObtemLarguraTelaCotacoes() > g_nro_largura_tela)
    setWindowTitle(m_textos.des_titulo + QStringLiteral(" - ") + mercado);
  else
    setWindowTitle(m_textos.des_titulo + QStringLiteral(" - ")
                   + ObtemDesPerfil(g_idf_usuario, g_idf_perfil).toUpper() + QStringLiteral(" - ") + mercado);

  m_estado.sql_mercado = ObtemSqlTipoMercado(g_parame.cod_mercado);
  m_idc_tecla_setor = false;
  m_idc_alterou = false;
  // The label is cleared on the first opening, while it still has its design text, or when
  // idc_recalcula asks for it; that request is then used up. On other openings the last code found
  // stays on show.
  if (lblLetraBusca->text() == kTextoLetraBusca || m_estado.idc_recalcula) {
    lblLetraBusca->hide();
    m_estado.idc_palavra_achada = false;
    m_estado.idc_recalcula = false;
  }

  m_estado.idc_filtro = ObtemIdcFiltroAcoes();
  mostraChaveFiltro();
  ProcessaPintura();

  g_idc_acoes_estaveis = VerMercadoHabilitado(g_parame.cod_mercado);

  // A date already chosen in the session wins. Otherwise the last import's date is used or, if
  // that text is no date, the latest quote's; the choice is stored in g_dat_cotacao for the next
  // opening.
  if (g_dat_cotacao != 0) {
    medtData->setText(DateToStr(g_dat_cotacao));
    m_estado.dat_acao = g_dat_cotacao;
    mostraDiaSemana(g_dat_cotacao);
  } else {
    medtData->setText(g_dat_ult_importacao);
    TDateTime d = 0;
    if (!LeDataCampoIndicadores(g_dat_ult_importacao, d))
      d = g_dat_cot_maxima;
    g_dat_cotacao = m_estado.dat_acao = d;
    mostraDiaSemana(g_dat_cot_maxima);
  }

  // The same for N: 0 means none chosen yet, and the default is stored for the next opening.
  if (g_nro_cotacoes != 0) {
    m_estado.nro_cotacoes_tela = g_nro_cotacoes;
  } else {
    m_estado.nro_cotacoes_tela = static_cast<Word>(ObtemNroDiasIndices());
    g_nro_cotacoes = m_estado.nro_cotacoes_tela;
  }
  // The start lies N business days before the date: with N = 5 and Friday the 12th it is Friday
  // the 5th, if no holiday comes between.
  m_estado.dat_nro_cotacoes =
      SomaDiasUteis(static_cast<SmallInt>(-static_cast<int>(m_estado.nro_cotacoes_tela)), QStringLiteral("N"),
                    m_estado.dat_acao, g_dat_cot_maxima, g_dat_cot_minima);
  medtNroCotacoes->setText(QString::number(m_estado.nro_cotacoes_tela));
  medtDatNroCotacoes->setText(DateToStr(m_estado.dat_nro_cotacoes));
}

// ----------------------------------------------------------- the grid

void TTelaIndicadores::selecionaCelula(int linha, int coluna, bool noTopo)
{
  const QModelIndex i = grade->index(linha, coluna);
  // An empty grid has no valid cell, so callers may ask for row 0 without counting the rows first.
  if (!i.isValid())
    return;
  // Scrolled first, so that the row is already in view when it becomes current and setCurrentIndex
  // has no reason to scroll again.
  if (noTopo)
    m_visao->scrollTo(i, QAbstractItemView::PositionAtTop);
  m_visao->setCurrentIndex(i);
  // Making a cell current marks its row through currentChanged, but that signal is not sent when
  // the cell already was the current one; hence the direct call.
  selecionaLinhaGrade(linha);
}

void TTelaIndicadores::montaGrade(const TTabelaMemoria &tabela, bool novoCalculo)
{
  const int achada = grade->MontaGradeCotacoes(tabela, novoCalculo);
  // The description column as wide as its widest text on every tab (a long
  // name with its portfolio count and new-stock mark), never narrower than
  // designed.
  const int descricao = IndiceColuna(ColunaCotacoes::Descricao);
  // Called through the base class because QTableView declares this method protected while
  // QAbstractItemView has it public.
  m_visao->setColumnWidth(descricao, std::max(m_largura_descricao, static_cast<QAbstractItemView *>(m_visao)->sizeHintForColumn(descricao)));
  m_visao->scrollToTop();
  // The first row's code is the default place. The row of the last search replaces it below, if
  // there was a hit and the table is ordered by code or description, the two columns a search can
  // use.
  selecionaCelula(0, 1, false);
  if (m_estado.idc_palavra_achada && achada >= 0
      && (m_estado.nro_coluna_ordem == 1 || m_estado.nro_coluna_ordem == 2))
    selecionaCelula(achada, m_estado.nro_coluna_ordem, true);
}

void TTelaIndicadores::selecionaLinhaGrade(int linha)
{
  // The state counts rows from 1 and the model from 0: the top row is stored as 1.
  m_estado.nro_linha_sel = linha + 1;
  grade->AtualizaMarcas();
}

void TTelaIndicadores::cabecalhoPressionado(int coluna)
{
  // Row -1 stands for the header, as it does for a press outside the cells.
  m_linha_clicada = -1;
  m_coluna_clicada = coluna;
  lblLetraBusca->hide();
  // Keeps the header hints away after a click until the pointer leaves the header or the grid.
  m_idc_clique_cabecalho = true;
  m_estado.idc_palavra_achada = false;
  QToolTip::hideText();
  // The item number and the hidden columns cannot be sorted. The order column changes only after
  // OrdenaColunaCotacoes has returned true, and before the grid is filled again.
  if (coluna >= 1 && coluna <= 18 && OrdenaColunaCotacoes(tabelaGrade(), coluna)) {
    m_estado.nro_coluna_ordem = coluna;
    MontaGradeOrdenada();
  }
}

void TTelaIndicadores::teclaSoltaGrade(int tecla)
{
  // Key codes from "0" to "Z". They are those of the capitals whatever the Shift state, so typing
  // "pe4" collects "PE4".
  if (tecla >= 48 && tecla <= 90) {
    // A word can be looked up only in the column the rows are ordered by, and only codes and
    // descriptions are searched. m_idc_tecla_setor refuses the key even then.
    if ((m_estado.nro_coluna_ordem != 1 && m_estado.nro_coluna_ordem != 2) || m_idc_tecla_setor) {
      Dialogs::Informacao(QStringLiteral("Ordene pelas colunas \"Ação\" ou \"Descrição\"."));
    } else {
      m_estado.des_palavra += QChar(tecla);
      tmrMontaPalavra->start();
    }
  }
  // Runs after every key release, arrows included, so the label goes on following the current row
  // once a search has succeeded.
  atualizaBusca();
}

void TTelaIndicadores::tmrMontaPalavraTimer()
{
  tmrMontaPalavra->stop();
  if (!m_estado.des_palavra.isEmpty()) {
    const int r = grade->LocalizaPalavra(m_estado.des_palavra, m_estado.nro_coluna_ordem);
    // Without a match the current row and the result of an earlier search stay as they are. The
    // word is cleared either way, so the next letter starts a new one.
    if (r >= 0) {
      lblLetraBusca->hide();
      selecionaCelula(r, m_estado.nro_coluna_ordem, true);
      lblLetraBusca->show();
      // Must be set before atualizaBusca runs below, which writes the found code into the label
      // only when this is true.
      m_estado.idc_palavra_achada = true;
    }
    m_estado.des_palavra.clear();
  }
  atualizaBusca();
}

void TTelaIndicadores::atualizaBusca()
{
  const QModelIndex atual = m_visao->currentIndex();
  // After a new date or N the first call skips the label, since m_idc_alterou is still set; the
  // flags cleared at the end let the next call update it.
  if (m_estado.idc_palavra_achada && atual.isValid() && !m_idc_alterou) {
    const QString codigo = grade->Codigo(atual.row()).trimmed();
    if (!codigo.isEmpty()) {
      m_estado.cod_acao_busca = codigo;
      lblLetraBusca->setText(codigo);
      codigoEncontrado(codigo);
    }
  }
  m_idc_tecla_setor = false;
  m_idc_alterou = false;
}

// Does nothing by default; it is called with the code of the current row each time the type-ahead
// label is updated.
void TTelaIndicadores::codigoEncontrado(const QString &) {}

// By default there is no menu. The event filter ignores the result and swallows the right click in
// either case.
bool TTelaIndicadores::menuGrade(int, int, const QPoint &) { return false; }

// -------------------------------------------------------- field routines

ConteudoGradeIndicadores TTelaIndicadores::cabecalhoExportacao(TDateTime dat_nro_cotacoes) const
{
  ConteudoGradeIndicadores g;
  g.des_titulo = windowTitle();
  // The starting 0 is what goes into the export when VerData refuses the field's text.
  TDateTime d = 0;
  LeDataCampoIndicadores(medtData->text(), d);
  g.dat_cotacao = d;
  g.des_dia_semana = lblDiaSemana->text();
  g.des_nro_cotacoes = medtNroCotacoes->text();
  g.dat_nro_cotacoes = dat_nro_cotacoes;
  return g;
}

void TTelaIndicadores::AtualizaCorData()
{
  // A text that is no date leaves g_dat_cot_atu_rel at its last value. The colour is set in any
  // case, the same for the date and its weekday.
  TDateTime d = 0;
  if (LeDataCampoIndicadores(medtData->text(), d))
    g_dat_cot_atu_rel = d;
  const QColor cor = VerRelatorioDesatualizado() ? QColor(Qt::red) : CorCotacoes(0x008000);
  CorFonteIndicadores(medtData, cor);
  CorFonteIndicadores(lblDiaSemana, cor);
}

// Makes the field's present content its remembered value. The date buttons need this after
// changing a field under edit: leaving it would otherwise look like an edit without Enter and
// bring the old date back.
void TTelaIndicadores::SalvaValorCampo()
{
  if (m_estado.nom_campo_edicao == QLatin1String("medtData"))
    m_estado.des_valor_campo = medtData->text();
  else if (m_estado.nom_campo_edicao == QLatin1String("medtDatNroCotacoes"))
    m_estado.des_valor_campo = medtDatNroCotacoes->text();
  else if (m_estado.nom_campo_edicao == QLatin1String("medtNroCotacoes"))
    m_estado.nro_cotacoes_entrada = static_cast<Word>(medtNroCotacoes->text().trimmed().toInt());
}

// Drops a half-typed value before a step button acts, so the step starts from the last accepted
// one. With no field under edit nothing happens.
void TTelaIndicadores::RestauraValorCampo()
{
  QLineEdit *e = nullptr;
  if (m_estado.nom_campo_edicao == QLatin1String("medtData"))
    e = medtData;
  else if (m_estado.nom_campo_edicao == QLatin1String("medtDatNroCotacoes"))
    e = medtDatNroCotacoes;
  else if (m_estado.nom_campo_edicao == QLatin1String("medtNroCotacoes"))
    e = medtNroCotacoes;
  if (!e)
    return;
  // N is remembered as a number rather than a text, and its session value goes back together with
  // the field.
  if (e == medtNroCotacoes) {
    if (e->text().trimmed() != QString::number(m_estado.nro_cotacoes_entrada)) {
      e->setText(QString::number(m_estado.nro_cotacoes_entrada));
      e->selectAll();
      g_nro_cotacoes = m_estado.nro_cotacoes_entrada;
    }
    return;
  }
  if (e->text() != m_estado.des_valor_campo) {
    e->setText(m_estado.des_valor_campo);
    e->selectAll();
    // The colour depends on the date shown, so it follows the restored text.
    if (e == medtData)
      AtualizaCorData();
  }
}

void TTelaIndicadores::devolveFoco(QLineEdit *c)
{
  // At once, not from the event loop: a run's paint processing must find no
  // pending screen action.
  c->setFocus();
  c->selectAll();
}

void TTelaIndicadores::encurtaNroCotacoes()
{
  // A reference: the assignment below changes the screen's own N.
  Word &n = m_estado.nro_cotacoes_tela;
  if (n <= 1)
    return;
  // A start that falls on the first quote date means the window takes in all there is, so N
  // becomes the number of business days actually available. With 8 of them an N of 20 becomes 8.
  // An N of 1 is never shortened.
  const TDateTime inicio = SomaDiasUteis(static_cast<SmallInt>(-static_cast<int>(n)), QStringLiteral("N"),
                                         m_estado.dat_acao, g_dat_cot_maxima, g_dat_cot_minima);
  if (inicio != g_dat_cot_minima)
    return;
  n = static_cast<Word>(ContaDiasUteis(g_dat_cot_minima, m_estado.dat_acao));
  medtNroCotacoes->setText(QString::number(n));
  g_nro_cotacoes = n;
}

// --------------------------------------------------------- date field

// A date field's click: the picker in `modo` from the field's date (else
// `padrao`); a new day is applied as if typed and left with Enter.
void TTelaIndicadores::escolheDataCampo(QLineEdit *e, const QString &modo, TDateTime padrao,
                                        void (TTelaIndicadores::*saida)())
{
  TDateTime d = 0;
  if (!LeDataCampoIndicadores(e->text(), d))
    d = padrao;
  if (AbreCalendario(modo, 0, d)) {
    // The picked day comes back in g_dat_calendario. Picking the date the field already had
    // changes nothing and just returns to the grid.
    if (g_dat_calendario != d) {
      // The picker's window took the focus, so the field was left (and holds
      // its remembered value again): the picked day is a new edit of it.
      if (m_estado.nom_campo_edicao != e->objectName()) {
        m_estado.nom_campo_edicao = e->objectName();
        m_estado.des_valor_campo = e->text();
      }
      e->setText(DateToStr(g_dat_calendario));
      e->end(false);
      // Stands for the Enter key: the exit handler applies a changed text only when m_idc_enter is
      // set, and would otherwise put the old one back.
      medtDataKeyPress(Qt::Key_Return);
      (this->*saida)();
    } else {
      m_visao->setFocus();
    }
  } else {
    e->selectAll();
  }
}

void TTelaIndicadores::medtDataClick()
{
  escolheDataCampo(medtData, QStringLiteral("DC"), m_estado.dat_acao, &TTelaIndicadores::medtDataExit);
}

void TTelaIndicadores::medtDataDblClick() { CorFonteIndicadores(medtData, Qt::black); }

void TTelaIndicadores::medtDataEnter()
{
  m_estado.nom_campo_edicao = QStringLiteral("medtData");
  // leDataEditada has just put a bound in the field. Remembering that as the old value would make
  // an Enter on it look like no change, and the bound would never be applied; so the earlier value
  // is kept this once.
  if (m_idc_limite)
    m_idc_limite = false;
  else
    m_estado.des_valor_campo = medtData->text();
}

void TTelaIndicadores::medtDataKeyDown(int tecla)
{
  // Moving the focus is what applies the value, through the exit handler. Down moves on as well,
  // but it is not an Enter, so a changed text is put back.
  if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down)
    focusNextChild();
}

void TTelaIndicadores::medtDataKeyPress(int tecla)
{
  // Set anew at each key, so an Enter counts only if no other key followed it in the field.
  m_idc_enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

// The steps both date fields take when left: only the field being edited
// counts (a focus change while its value is applied is not an exit); an
// unchanged text, or a field left without Enter, keeps the remembered value;
// an empty or invalid date and one outside [minimo, maximo] are refused with
// their messages (a date beyond a bound puts the bound in the field). True
// with the typed date in `d` when the caller goes on checking it.
bool TTelaIndicadores::leDataEditada(QLineEdit *e, const QString &campo, TDateTime minimo, TDateTime maximo,
                                     const QString &mensagemMinimo, const QString &mensagemMaximo, TDateTime &d)
{
  if (m_estado.nom_campo_edicao != campo)
    return false;
  // The rewritten text is the one compared and parsed from here on.
  e->setText(NormalizaDataDigitada(e->text()));
  if (e->text() == m_estado.des_valor_campo) {
    AtualizaCorData();
    m_estado.nom_campo_edicao.clear();
    return false;
  }
  // Going to Fechar counts as giving up the edit, even after an Enter: closing must not start a
  // calculation.
  if (!m_idc_enter || QApplication::focusWidget() == btnFechar) {
    e->setText(m_estado.des_valor_campo);
    AtualizaCorData();
    m_estado.nom_campo_edicao.clear();
    return false;
  }
  // Used up here, so a refused date needs a new Enter. After a refusal nom_campo_edicao stays set,
  // because the edit goes on; after a success it is the caller who clears it.
  m_idc_enter = false;
  if (!LeDataCampoIndicadores(e->text(), d)) {
    Dialogs::Erro(QStringLiteral("Data vazia ou inválida."));
    e->setText(m_estado.des_valor_campo);
    devolveFoco(e);
    return false;
  }
  // Both bounds are themselves accepted. A date beyond one is replaced by that bound, which a
  // further Enter then applies.
  if (d < minimo || d > maximo) {
    const TDateTime limite = d < minimo ? minimo : maximo;
    Dialogs::Erro((d < minimo ? mensagemMinimo : mensagemMaximo) + DateToStr(limite) + QStringLiteral(")."));
    e->setText(DateToStr(limite));
    m_idc_limite = true;
    devolveFoco(e);
    return false;
  }
  return true;
}

void TTelaIndicadores::medtDataExit()
{
  TDateTime d = 0;
  // The earliest date allowed is the business day after the first quote, so that at least one
  // quote day lies before it for the window.
  const TDateTime minimo = SomaDiasUteis(1, QStringLiteral("N"), g_dat_cot_minima, g_dat_cot_maxima, g_dat_cot_minima);
  if (!leDataEditada(medtData, QStringLiteral("medtData"), minimo, g_dat_cot_maxima, m_textos.des_data_minima,
                     m_textos.des_data_maxima, d))
    return;
  // A date may lie within the bounds and still have no quotes in this market; then the old date
  // returns to the field.
  if (!ExisteCotacaoData(m_estado.sql_mercado, d)) {
    Dialogs::Erro(QStringLiteral("Data inválida."));
    medtData->setText(m_estado.des_valor_campo);
    devolveFoco(medtData);
    return;
  }
  aplicaData(d);
  m_estado.nom_campo_edicao.clear();
}

void TTelaIndicadores::aplicaData(TDateTime d)
{
  {
    // The inner block limits the life of the waiting box: it is gone before the focus goes to the
    // grid.
    TGuardaCalculo caixa(kAguardeCalculo);
    m_idc_alterou = true;
    g_dat_cotacao = d;
    mostraDiaSemana(d);
    zeraCalculoOutraTela();
    AtualizaCorData();
    // The new date has to be in the state before encurtaNroCotacoes, which measures the window
    // from it, and N has to be final before the recalculation.
    m_estado.dat_acao = d;
    encurtaNroCotacoes();
    recalculaData();
  }
  m_visao->setFocus();
  AtualizaCorData();
}

// ------------------------------------------------- window-start field

void TTelaIndicadores::medtDatNroCotacoesClick()
{
  escolheDataCampo(medtDatNroCotacoes, QStringLiteral("CC"), m_estado.dat_nro_cotacoes,
                   &TTelaIndicadores::medtDatNroCotacoesExit);
}

void TTelaIndicadores::medtDatNroCotacoesEnter()
{
  m_estado.nom_campo_edicao = QStringLiteral("medtDatNroCotacoes");
  if (m_idc_limite)
    m_idc_limite = false;
  else
    m_estado.des_valor_campo = medtDatNroCotacoes->text();
}

void TTelaIndicadores::medtDatNroCotacoesExit()
{
  QLineEdit *e = medtDatNroCotacoes;
  TDateTime d = 0;
  // The latest start allowed is one business day before the last quote, so the window never
  // shrinks to nothing.
  const TDateTime maximo = SomaDiasUteis(-1, QStringLiteral("N"), g_dat_cot_maxima, g_dat_cot_maxima, g_dat_cot_minima);
  // Both screens keep the "limite" wording here.
  if (!leDataEditada(e, QStringLiteral("medtDatNroCotacoes"), g_dat_cot_minima, maximo,
                     QStringLiteral("Data menor que o limite mínimo ("),
                     QStringLiteral("Data maior que o limite máximo ("), d))
    return;
  // Here the typed start decides N, the reverse of preparaAbertura, where N decides the start.
  const int n = ContaDiasUteis(d, m_estado.dat_acao);
  // The start needs quotes of its own, must come before the screen's date and may not make the
  // window longer than the profile's nro_dias_cotacoes.
  if (!ExisteCotacaoData(m_estado.sql_mercado, d) || d >= m_estado.dat_acao || n > g_parame.nro_dias_cotacoes) {
    Dialogs::Erro(QStringLiteral("Data inválida."));
    e->setText(m_estado.des_valor_campo);
    devolveFoco(e);
    return;
  }
  m_estado.dat_nro_cotacoes = d;
  m_estado.nro_cotacoes_tela = static_cast<Word>(n);
  medtNroCotacoes->setText(QString::number(n));
  g_nro_cotacoes = m_estado.nro_cotacoes_tela;
  m_idc_alterou = true;
  zeraCalculoOutraTela();
  recalculaNroCotacoes();
  m_visao->setFocus();
  m_estado.nom_campo_edicao.clear();
}

// ------------------------------------------------------------- N field

void TTelaIndicadores::medtNroCotacoesEnter()
{
  m_estado.nom_campo_edicao = QStringLiteral("medtNroCotacoes");
  medtNroCotacoes->selectAll();
  // The number in force is remembered, not the field's text. So when a refusal has put a limit in
  // the field, that limit still differs from it and an Enter applies it.
  m_estado.nro_cotacoes_entrada = m_estado.nro_cotacoes_tela;
}

void TTelaIndicadores::medtNroCotacoesExit()
{
  // Only a field being edited is left: a focus change while its accepted
  // value is being applied (the progress box appearing) is not an exit.
  if (m_estado.nom_campo_edicao != QLatin1String("medtNroCotacoes"))
    return;
  QLineEdit *e = medtNroCotacoes;
  const QString texto = e->text().trimmed();
  if (texto == QString::number(m_estado.nro_cotacoes_entrada)) {
    m_estado.nom_campo_edicao.clear();
    return;
  }
  // As in the date fields, a change left without Enter or towards Fechar is dropped.
  if (!m_idc_enter || QApplication::focusWidget() == btnFechar) {
    e->setText(QString::number(m_estado.nro_cotacoes_entrada));
    g_nro_cotacoes = m_estado.nro_cotacoes_entrada;
    m_estado.nom_campo_edicao.clear();
    return;
  }
  m_idc_enter = false;
  // Leaves nom_campo_edicao set, so the field is still under edit when the focus returns. The text
  // put back is the old number, or the limit when the typed one was too high.
  const auto recusa = [&](const QString &mensagem, const QString &textoCampo) {
    Dialogs::Erro(mensagem);
    e->setText(textoCampo);
    devolveFoco(e);
  };
  if (texto.isEmpty()) {
    recusa(QStringLiteral("Campo de digitação obrigatória."), QString::number(m_estado.nro_cotacoes_entrada));
    return;
  }
  const int valor = texto.toInt();
  // The mask lets in digits alone, so 0 here means that just zeros were typed.
  if (valor == 0) {
    recusa(QStringLiteral("Valor deve que ser maior que 0."), QString::number(m_estado.nro_cotacoes_entrada));
    return;
  }
  if (valor > g_parame.nro_dias_cotacoes) {
    const QString limite = QString::number(g_parame.nro_dias_cotacoes);
    recusa(QStringLiteral("Valor deve que ser menor ou igual a ") + limite + QLatin1Char('.'), limite);
    return;
  }
  // The second ceiling is the number of business days between the first quote and the screen's
  // date. With a profile limit of 60 and 22 days available, typing 80 offers 60, and an Enter on
  // that offers 22.
  const int disponiveis = ContaDiasUteis(g_dat_cot_minima, m_estado.dat_acao);
  if (valor > disponiveis) {
    const QString limite = QString::number(disponiveis);
    recusa(QStringLiteral("Valor deve que ser menor ou igual a ") + limite + QLatin1Char('.'), limite);
    return;
  }
  m_estado.nom_campo_edicao.clear();
  // The texts were compared above, the numbers are compared here: "05" typed over 5 gets this far
  // but starts no new calculation.
  if (valor != m_estado.nro_cotacoes_entrada)
    aplicaNroCotacoes(static_cast<Word>(valor));
}

// The common path of the typed number and of the step buttons. It checks no limits: the callers
// have done so.
void TTelaIndicadores::aplicaNroCotacoes(Word n)
{
  medtNroCotacoes->setText(QString::number(n));
  g_nro_cotacoes = n;
  m_estado.nro_cotacoes_tela = n;
  m_idc_alterou = true;
  zeraCalculoOutraTela();
  recalculaNroCotacoes();
  m_visao->setFocus();
}

// ------------------------------------------------------- step buttons

void TTelaIndicadores::btnDataCimaClick()
{
  if (!m_estado.nom_campo_edicao.isEmpty())
    RestauraValorCampo();
  TDateTime d = 0;
  // The step starts from the date shown in the field and stops at the last quote. N needs no
  // shortening, since a later date has no fewer days behind it.
  if (LeDataCampoIndicadores(medtData->text(), d) && d < g_dat_cot_maxima) {
    TGuardaCalculo caixa(kAguardeCalculo);
    m_idc_alterou = true;
    m_estado.dat_acao = SomaDiasUteis(1, QStringLiteral("N"), d, g_dat_cot_maxima, g_dat_cot_minima);
    medtData->setText(DateToStr(m_estado.dat_acao));
    g_dat_cotacao = m_estado.dat_acao;
    mostraDiaSemana(m_estado.dat_acao);
    zeraCalculoOutraTela();
    AtualizaCorData();
    recalculaData();
    // The field may still be under edit; its new date becomes the remembered one.
    SalvaValorCampo();
  }
  m_visao->setFocus();
}

void TTelaIndicadores::btnDataBaixoClick()
{
  if (!m_estado.nom_campo_edicao.isEmpty())
    RestauraValorCampo();
  TDateTime d = 0;
  // The same lower bound as for a typed date.
  const TDateTime minimo = SomaDiasUteis(1, QStringLiteral("N"), g_dat_cot_minima, g_dat_cot_maxima, g_dat_cot_minima);
  if (LeDataCampoIndicadores(medtData->text(), d) && d > minimo) {
    TGuardaCalculo caixa(kAguardeCalculo);
    m_idc_alterou = true;
    m_estado.dat_acao = SomaDiasUteis(-1, QStringLiteral("N"), d, g_dat_cot_maxima, g_dat_cot_minima);
    medtData->setText(DateToStr(m_estado.dat_acao));
    g_dat_cotacao = m_estado.dat_acao;
    mostraDiaSemana(m_estado.dat_acao);
    zeraCalculoOutraTela();
    AtualizaCorData();
    // Going back can leave fewer days than N: if the window already began at the first quote with
    // N = 20, the day before has 19 behind it and N follows.
    encurtaNroCotacoes();
    recalculaData();
    SalvaValorCampo();
  }
  m_visao->setFocus();
}

void TTelaIndicadores::btnUltimaClick()
{
  TDateTime d = 0;
  // An unreadable text also leads to the last date; when the field already shows it, nothing is
  // recalculated.
  if (!LeDataCampoIndicadores(medtData->text(), d) || d != g_dat_cot_maxima) {
    medtData->setText(DateToStr(g_dat_cot_maxima));
    mostraDiaSemana(g_dat_cot_maxima);
    g_dat_cotacao = m_estado.dat_acao = g_dat_cot_maxima;
    zeraCalculoOutraTela();
    TGuardaCalculo caixa(kAguardeCalculo);
    recalculaData();
  }
  m_visao->setFocus();
}

void TTelaIndicadores::btnNroCotacoesCimaClick()
{
  if (!m_estado.nom_campo_edicao.isEmpty())
    RestauraValorCampo();
  const int n = m_estado.nro_cotacoes_tela + 1;
  // The two ceilings of a typed N apply here as well, but silently: at the limit the click just
  // returns to the grid.
  if (n <= ContaDiasUteis(g_dat_cot_minima, m_estado.dat_acao) && n <= g_parame.nro_dias_cotacoes)
    aplicaNroCotacoes(static_cast<Word>(n));
  m_visao->setFocus();
}

void TTelaIndicadores::btnNroCotacoesBaixoClick()
{
  if (!m_estado.nom_campo_edicao.isEmpty())
    RestauraValorCampo();
  // A window has at least one day, so at 1 the button does nothing more than focus the grid.
  if (m_estado.nro_cotacoes_tela > 1)
    aplicaNroCotacoes(static_cast<Word>(m_estado.nro_cotacoes_tela - 1));
  m_visao->setFocus();
}

// -------------------------------------------- filter and profile switch

void TTelaIndicadores::sbtnFiltrosAcoesClick()
{
  GravaAcessoItemMenu(36);
  // With no active filter there is nothing to switch, so the stored setting, the search and the
  // grid stay as they are.
  if (ContaFiltrosAtivos() <= 0)
    return;
  lblLetraBusca->hide();
  m_estado.idc_palavra_achada = false;
  GravaIdcFiltroAcoes(m_estado.idc_filtro == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S"));
  // The setting affects stocks and sectors alike, so both calculation dates go back to 0 before
  // the screen is prepared again.
  g_dat_calc_acoes = 0;
  g_dat_calc_setores = 0;
  FormShow();
}

void TTelaIndicadores::sbtnTrocaPerfilClick()
{
  GravaAcessoItemMenu(23);
  lblLetraBusca->hide();
  m_estado.idc_palavra_achada = false;
  // The switch itself (parameters, computed dates) is the profile routine's.
  if (EscolheOutroPerfil(QStringLiteral("M"))) {
    // The filter is made again for the new profile before FormShow uses it.
    GeraFiltro();
    FormShow();
  } else if (g_qtd_perfis < 2) {
    return;
  }
  // Reached after a switch, and also when the user had other profiles to choose from but kept this
  // one: the filter button is then drawn from the stored setting.
  m_estado.idc_filtro = ObtemIdcFiltroAcoes();
  mostraChaveFiltro();
  ProcessaPintura();
}

// --------------------------------------------------------------- events

bool TTelaIndicadores::eventFilter(QObject *objeto, QEvent *evento)
{
  // Every branch for the edit fields returns false except an advancing key, so the fields still do
  // their own work after the handlers.
  const QEvent::Type tipo = evento->type();
  auto *campoEdicao = qobject_cast<QLineEdit *>(objeto);
  if (campoEdicao == medtData || campoEdicao == medtDatNroCotacoes || campoEdicao == medtNroCotacoes) {
    switch (tipo) {
    case QEvent::FocusIn:
      // N's handler waits for the event loop because a mouse press places the cursor after the
      // focus event and would undo its selectAll.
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
      // Has to come before medtDataKeyDown, which moves the focus and so runs the exit handler
      // that reads m_idc_enter. The key is then swallowed, so the dialog does not act on the Enter
      // too.
      medtDataKeyPress(tecla);
      if (VerTeclaAvanca(static_cast<QKeyEvent *>(evento))) {
        medtDataKeyDown(tecla);
        return true;
      }
      break;
    }
    case QEvent::MouseButtonPress:
      // N has no picker, so a click there merely enters the field.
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
    default:
      break;
    }
    return false;
  }
  if (objeto == m_visao) {
    if (tipo == QEvent::KeyPress) {
      auto *k = static_cast<QKeyEvent *>(evento);
      // Letters and digits belong to the type-ahead, not to the view's own search.
      if (k->key() >= 48 && k->key() <= 90 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return true;
    } else if (tipo == QEvent::KeyRelease) {
      auto *k = static_cast<QKeyEvent *>(evento);
      // A key held down sends repeated releases; just the real one counts, so a letter enters the
      // word once.
      if (!k->isAutoRepeat())
        teclaSoltaGrade(k->key());
    } else if (tipo == QEvent::Leave) {
      m_idc_clique_cabecalho = false;
    }
    return false;
  }
  if (objeto == m_visao->viewport()) {
    // Swallowed also outside the cells, where no menu is asked for.
    if (tipo == QEvent::ContextMenu) {
      auto *c = static_cast<QContextMenuEvent *>(evento);
      const QModelIndex i = m_visao->indexAt(c->pos());
      if (i.isValid())
        menuGrade(i.row(), i.column(), c->globalPos());
      return true;
    }
    if (tipo == QEvent::Enter) {
      m_visao->viewport()->setToolTip(QString());
    } else if (tipo == QEvent::Leave) {
      m_idc_clique_cabecalho = false;
    } else if (tipo == QEvent::MouseButtonPress) {
      // The filter runs before the view handles the press, so the clicked row and column are
      // already known when the view's own signals arrive. Outside the cells both are -1.
      const QModelIndex i = m_visao->indexAt(static_cast<QMouseEvent *>(evento)->pos());
      m_linha_clicada = i.isValid() ? i.row() : -1;
      m_coluna_clicada = i.isValid() ? i.column() : -1;
    }
    return false;
  }
  if (objeto == m_visao->horizontalHeader()->viewport()) {
    if (tipo == QEvent::ToolTip) {
      auto *h = static_cast<QHelpEvent *>(evento);
      if (!m_idc_clique_cabecalho) {
        const int secao = m_visao->horizontalHeader()->logicalIndexAt(h->pos());
        const QString dica = grade->headerData(secao, Qt::Horizontal, Qt::ToolTipRole).toString();
        // The hint's text comes from the model. The DicaCabecalho routines are called just for the
        // time it stays up, which is 2500 ms unless they change it.
        int tempo = 2500;
        if (grade->Sabor() == SaborGrade::Setores)
          DicaCabecalhoSetores(secao, QString(), &tempo);
        else
          DicaCabecalhoCotacoes(secao, QString(), &tempo);
        if (!dica.isEmpty())
          QToolTip::showText(h->globalPos(), dica, m_visao->horizontalHeader(), QRect(), tempo);
        else
          QToolTip::hideText();
      }
      // Swallowed even when no hint is shown, so the header does not put up its own with another
      // duration.
      return true;
    }
    if (tipo == QEvent::Leave)
      m_idc_clique_cabecalho = false;
    return false;
  }
  return TDialogoCentrado::eventFilter(objeto, evento);
}
