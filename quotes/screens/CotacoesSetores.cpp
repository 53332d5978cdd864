/*
 * Computes the indicators of each sector for one date and N, fills the grid and totals from them,
 * and answers clicks with a hint, a bold mark or an export. A run goes in a fixed order: the stock
 * count and progress maximum, AtualizaIndicadoresSetores for titles, results and totals, then the
 * grid built from the in-memory sector table. FormShow runs this only when g_dat_calc_setores
 * differs from the latest quote date, and puts the filter first; date and N changes start the run
 * directly. The grid, the base class and this screen work on one state object, which must outlive
 * the grid's model.
 */
#include "quotes/screens/CotacoesSetores.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/BancoDados.h"
#include "core/data/Global_DB.h"
#include "core/data/Negrito.h"
#include "core/data/Tabelas.h"
#include "core/session/ParametrosUsuario.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/engine/Indicadores.h"
#include "quotes/screens/GradeCotacoes.h"

#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace {

const QString kAguardeCalculo = QStringLiteral("Aguarde. Calculando os indicadores...");

// "##0 (##0%)": the sector counts are small, shown without thousands.
QString contagem(int32_t quantidade, SmallInt percentual)
{
  return QString::number(quantidade) + QStringLiteral(" (") + QString::number(percentual) + QStringLiteral("%)");
}

}  // namespace

// k counts the stocks read, dropped ones included, so the line breaks depend on a stock's place in
// the sector and not in the text. With eight stocks and the 5th dropped, stocks 1 to 4 and 6 to 8
// share one line, because only the 5th would have started a new one. A null `mantem` keeps every
// stock.
QString DicaAcoesSetor(const std::vector<t_acao> &acoes, const std::function<bool(const t_acao &)> &mantem,
                       int *tempo)
{
  static const QString separador = QStringLiteral("  /  ");
  QString texto;
  int k = 0;
  int linhas = 0;
  int restantes = 0;  // stocks kept beyond the last line shown
  for (const t_acao &a : acoes) {
    ++k;
    if (mantem && !mantem(a))
      continue;
    const bool novaLinha = texto.isEmpty() || (k - 1) % 4 == 0;
    // Once one stock is cut, every later one is only counted. Without the first test, a stock that
    // starts no line would be added to the end of the last line shown.
    if (restantes > 0 || (novaLinha && linhas == g_nro_max_linhas_dica_setor)) {
      ++restantes;
      continue;
    }
    const QString item = a.cod_acao + QStringLiteral(" - ") + a.des_acao + QLatin1Char(' ') + a.cod_tipo_acao + separador;
    if (novaLinha) {
      // Tooltips break lines at a line feed.
      if (!texto.isEmpty())
        texto += QLatin1Char('\n');
      ++linhas;
    }
    texto += item;
  }
  if (texto.endsWith(separador))
    texto.chop(3);
  if (restantes > 0)
    texto += QStringLiteral("\ne mais %1 ação(ões)").arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(restantes));
  // Dropped stocks lengthen the time too. Ten stocks read give 2500 + 900 * 9 = 10600 ms, none or
  // one gives 2501, and 32 would give 30400 and are held at 30000.
  if (tempo)
    *tempo = std::clamp(2500 + 900 * (k - 1), 2501, g_vlr_max_tempo_dica_setor);
  return texto;
}

// ------------------------------------------------------------ construction

TfrmCotacoesSetores::TfrmCotacoesSetores() : TfrmCotacoesSetores(std::make_unique<t_estado_tela_setores>()) {}

// The state is allocated before the base class is built, because the base receives addresses
// inside it. Moving the unique_ptr into m_e afterwards changes the owner but not the object's
// place in memory, so those addresses stay good. A plain member could not serve here, as members
// are built after the base.
TfrmCotacoesSetores::TfrmCotacoesSetores(std::unique_ptr<t_estado_tela_setores> estado)
    : TTelaIndicadores("frmCotacoesSetores", "stgrCotacoesSetores", "sbarCotacoesSetores", SaborGrade::Setores,
                       {&estado->nro_coluna_ordem, &estado->nro_linha_sel, &estado->calculo.nro_cotacoes,
                        &estado->des_titulos, &g_lis_setores_negrito, &estado->cod_acao_busca},
                       {estado->calculo.dat_acao, estado->calculo.dat_nro_cotacoes, estado->calculo.nro_cotacoes,
                        estado->nro_cotacoes_entrada, estado->des_valor_campo, estado->nom_campo_edicao,
                        estado->calculo.sql_mercado, estado->idc_filtro, g_idc_recalcula_setores,
                        estado->nro_coluna_ordem, estado->nro_linha_sel, estado->cod_acao_busca, estado->des_palavra,
                        estado->idc_palavra_achada},
                       {QStringLiteral("Indicadores dos Setores"), QStringLiteral("Data menor que a data mínima ("),
                        QStringLiteral("Data maior que a data máxima (")}),
      m_e(std::move(estado))
{
  stgrCotacoesSetores = m_visao;
  sbarCotacoesSetores = m_status;
  // No button is a tab stop: Tab and Enter go from field to field.
  for (QWidget *b : {static_cast<QWidget *>(btnUltima), static_cast<QWidget *>(btnExportar),
                     static_cast<QWidget *>(btnFechar), static_cast<QWidget *>(sbtnFiltrosAcoes),
                     static_cast<QWidget *>(sbtnTrocaPerfil)})
    b->setFocusPolicy(Qt::ClickFocus);
  connect(btnExportar, &QPushButton::clicked, this, &TfrmCotacoesSetores::btnExportarClick);
  FormCreate();
}

TfrmCotacoesSetores::~TfrmCotacoesSetores()
{
  // The grid reads the state this screen owns: it lets go of the model
  // before the state goes, and the window hides while both are there.
  hide();
  // m_e is destroyed after this body and before the base destructor runs, so a model still
  // attached could be asked to paint from freed state.
  m_visao->setModel(nullptr);
}

void TfrmCotacoesSetores::FormCreate()
{
  defineLargurasColunas(g_lar_colunas_setores);
  aplicaLayout();
  dtmTabelas->clidsCotacoesSetores().setIndexName(QStringLiteral("indCodAcao"));
  m_e->nro_coluna_ordem = 1;
  m_e->nro_linha_sel = 1;
  tmrMontaPalavra->setInterval(g_vlr_intervalo_digitacao);
}

void TfrmCotacoesSetores::aplicaLayout()
{
  // The design layout, 957 x 536: the stock screen's without the tabs and
  // the sector combo.
  posicionaControles();
  stgrCotacoesSetores->setGeometry(8, 38, 941, 371);
  btnFechar->move(btnFechar->x(), 489);
  // "SETORES" is longer than "AÇÕES": the count labels are wider.
  lblAcoesAlt->setGeometry(110, 434, 160, 18);
  lblQtdAcoesAlt->setGeometry(272, 434, 90, 18);
  lblAcoesEst->setGeometry(372, 434, 172, 18);
  lblQtdAcoesEst->setGeometry(546, 434, 90, 18);
  lblAcoesBai->setGeometry(646, 434, 166, 18);
  lblQtdAcoesBai->setGeometry(814, 434, 96, 18);
  int largura = 957;
  const int altura = 536;

  if (m_largo) {
    int soma = 0;
    // The base width added per column is taken off again below, so only the table of widths
    // counts. They sum to 1409, which makes the increase 1409 - 1125 = 284, the window 1241 wide
    // and the grid 1225.
    for (Word w : g_lar_colunas_setores)
      soma += g_nro_base_largura + w;
    const int acrescimo = soma - 19 * g_nro_base_largura - 1125;
    largura += acrescimo;
    stgrCotacoesSetores->resize(stgrCotacoesSetores->width() + acrescimo, stgrCotacoesSetores->height());
    const int larguraGrade = stgrCotacoesSetores->width();
    moveJuntos(lblCotacoes, (larguraGrade - lblCotacoes->x()) / 2 - 220,
               {lblCotacoes, medtData, lblDiaSemana, btnDataCima, btnDataBaixo, btnUltima, lblNroCotacoes,
                medtNroCotacoes, btnNroCotacoesCima, btnNroCotacoesBaixo, medtDatNroCotacoes});
    // The block of counts is centred as one piece: it runs from 110 to 910, so with a grid of 1225
    // the value is (1225 - 800) / 2 + 8 = 220. QRect::right() is the last pixel inside, hence the
    // + 1.
    moveJuntos(lblAcoesAlt,
               (larguraGrade - (lblQtdAcoesBai->geometry().right() + 1 - lblAcoesAlt->x())) / 2 + 8,
               {lblAcoesAlt, lblQtdAcoesAlt, lblAcoesEst, lblQtdAcoesEst, lblAcoesBai, lblQtdAcoesBai});
    btnFechar->move((larguraGrade - btnFechar->width()) / 2, btnFechar->y());
  }
  posicionaRodape(10, 11);
  sbarCotacoesSetores->setGeometry(0, altura - 20, largura, 20);
  setFixedSize(largura, altura);
}

// ------------------------------------------------------------------ show

void TfrmCotacoesSetores::FormShow()
{
  preparaAbertura();
  // A zero date, as InvalidaDestaques sets it, never matches a real quote date and forces a run.
  // The date is recorded only after the results are shown, so a run that throws is tried again at
  // the next opening.
  if (g_dat_calc_setores != g_dat_cot_maxima) {
    TGuardaCalculo caixa(kAguardeCalculo);
    AtualizaCorData();
    GeraFiltro();
    ObtemQtdAcoesCalculoSetores(m_e->calculo, QStringLiteral("G"));
    DefineMaximoProgresso(g_qtd_itens);
    AtualizaIndicadoresSetores();
    mostraResultados();
    g_dat_calc_setores = g_dat_cot_maxima;
  }
  stgrCotacoesSetores->setFocus();
  sbarCotacoesSetores->show();
}

// ---------------------------------------------------------- the results

void TfrmCotacoesSetores::AtualizaIndicadoresSetores()
{
  t_estado_setores &c = m_e->calculo;
  // Closing is blocked until the totals are on screen. The last statement enables the button
  // again, so a new early return has to do that too.
  btnFechar->setEnabled(false);
  const QString n = QString::number(c.nro_cotacoes);
  medtDatNroCotacoes->setToolTip(QStringLiteral("Data correspondente a ") + n + QStringLiteral(" cotações atrás"));
  static const char *const indicadores[] = {"Var%", "IL", "IFR%", "PV%", "NN", "NP", "SV", "DFM", "EC"};
  for (int k = 0; k < 9; ++k) {
    const int coluna = k + 4;
    // Title k belongs to grid column k + 4 and is centred for that column's width. With N = 21, k
    // = 0 gives "Var%(21)" over column 4.
    QString titulo = CentralizaTexto(QString::fromLatin1(indicadores[k]) + QLatin1Char('(') + n + QLatin1Char(')'),
                                     static_cast<Word>(g_nro_base_largura + g_lar_colunas_setores[coluna]));
    if (coluna == IndiceColuna(ColunaCotacoes::IndLat))
      titulo = QStringLiteral("  ") + titulo;
    m_e->des_titulos[static_cast<size_t>(k)] = titulo;
  }

  // The totals are taken from the results the computation has just left in c, so the two calls
  // cannot change places.
  calculaSetores(c);
  CalculaTotaisSetores(c);
  // With no sector the totals become zero, but the N fields, the window start and the shared
  // g_nro_cotacoes keep their values, so an empty run does not replace the N in use.
  if (c.qtd_setores <= 0) {
    lblVlrVarMed->setText(QStringLiteral("0,00%"));
    CorFonteIndicadores(lblVlrVarMed, Qt::black);
    for (QLabel *l : {lblQtdAcoesAlt, lblQtdAcoesEst, lblQtdAcoesBai})
      l->setText(QStringLiteral("0 (0%)"));
  } else {
    lblVlrVarMed->setText(FormataCelulaCotacoes(ColunaCotacoes::VarNroDias, QVariant::fromValue(c.vlr_var_media))
                          + QLatin1Char('%'));
    const Currency zero;
    CorFonteIndicadores(lblVlrVarMed, c.vlr_var_media == zero  ? QColor(Qt::black)
                                      : c.vlr_var_media > zero ? CorCotacoes(0x008000)
                                                               : QColor(Qt::red));
    lblQtdAcoesAlt->setText(contagem(c.qtd_alta, c.per_alta));
    lblQtdAcoesEst->setText(contagem(c.qtd_estavel, c.per_estavel));
    lblQtdAcoesBai->setText(contagem(c.qtd_baixa, c.per_baixa));
    // The window starts N business days before the quote date: N = 21 asks for -21 days. The
    // oldest and latest quote dates go along as bounds.
    c.dat_nro_cotacoes = SomaDiasUteis(static_cast<SmallInt>(-static_cast<int>(c.nro_cotacoes)), QStringLiteral("N"),
                                       c.dat_acao, g_dat_cot_maxima, g_dat_cot_minima);
    medtNroCotacoes->setText(n);
    g_nro_cotacoes = c.nro_cotacoes;
    medtDatNroCotacoes->setText(DateToStr(c.dat_nro_cotacoes));
  }
  btnFechar->setEnabled(true);
}

void TfrmCotacoesSetores::MontaGradeCotacoesSetores()
{
  montaGrade(dtmTabelas->clidsCotacoesSetores(), true);
  // The titles live in des_titulos, outside the table, so the header view has to be told to read
  // them again.
  grade->headerDataChanged(Qt::Horizontal, 0, QtdColunasCotacoes - 1);
}

void TfrmCotacoesSetores::mostraResultados()
{
  MontaGradeCotacoesSetores();
  mostraStatus(m_e->calculo.qtd_setores);
  // A new result starts at the first column. ExecutaCalculoIndicadoresSetores leaves this out and
  // keeps the horizontal position.
  stgrCotacoesSetores->horizontalScrollBar()->setValue(0);
}

TTabelaMemoria &TfrmCotacoesSetores::tabelaGrade() { return dtmTabelas->clidsCotacoesSetores(); }

// What a change of the date or N computes here; the stock screen computes
// at its next opening.

void TfrmCotacoesSetores::zeraCalculoOutraTela() { g_dat_calc_acoes = 0; }

void TfrmCotacoesSetores::GeraFiltro() { m_e->calculo.filtro = GeraFiltroAcoes(g_parame.cod_mercado); }

void TfrmCotacoesSetores::recalculaData()
{
  // The filter is not rebuilt here: the count and the computation use the one GeraFiltro last
  // stored in calculo.
  ObtemQtdAcoesCalculoSetores(m_e->calculo, QStringLiteral("G"));
  DefineMaximoProgresso(g_qtd_itens);
  AtualizaIndicadoresSetores();
  mostraResultados();
}

void TfrmCotacoesSetores::ExecutaCalculoIndicadoresSetores()
{
  {
    // The inner block closes the wait box before the focus goes back to the grid.
    TGuardaCalculo caixa(kAguardeCalculo);
    AtualizaNroDiasIndices(g_nro_cotacoes);
    ObtemQtdAcoesCalculoSetores(m_e->calculo, QStringLiteral("G"));
    DefineMaximoProgresso(g_qtd_itens);
    AtualizaIndicadoresSetores();
    MontaGradeCotacoesSetores();
    SalvaValorCampo();
    mostraStatus(m_e->calculo.qtd_setores);
  }
  stgrCotacoesSetores->setFocus();
}

// ------------------------------------------------------------ the grid

void TfrmCotacoesSetores::stgrCotacoesSetoresMouseDown(int coluna, int linha)
{
  if (linha < 0) {
    cabecalhoPressionado(coluna);
    return;
  }
  // The double click reads this pair to tell whether a data cell was pressed.
  m_linha_clicada = linha;
  m_coluna_clicada = coluna;
}

void TfrmCotacoesSetores::stgrCotacoesSetoresMouseUp(int coluna, int linha)
{
  const QModelIndex atual = stgrCotacoesSetores->currentIndex();
  // The row comes from the current cell when there is one; the row passed in is only the fallback.
  // The column is the one passed in.
  const int r = atual.isValid() ? atual.row() : linha;
  const QString descricao = grade->Texto(r, IndiceColuna(ColunaCotacoes::Descricao)).trimmed();
  QWidget *area = stgrCotacoesSetores->viewport();
  if (coluna == IndiceColuna(ColunaCotacoes::Descricao) && !descricao.isEmpty()) {
    try {
      const bool estaveis = g_parame.idc_acao_estavel.toUpper() == QLatin1String("S") && g_idc_acoes_estaveis;
      const Word n = m_e->calculo.nro_cotacoes;
      int tempo = 2501;
      // With the stable-stocks option on, the hint keeps only stocks with exactly N quotes. The
      // sector is found by its description, as the grid row shows it.
      const QString dica = DicaAcoesSetor(ObtemAcoesSetor(m_e->calculo, ObtemIdfSetor(descricao)),
                                          [estaveis, n](const t_acao &a) {
                                            return !estaveis || ObtemNroCotacoesAcao(a.cod_acao) == n;
                                          },
                                          &tempo);
      // The hint stays on the viewport for later hovering; showText also shows it at once, but not
      // for a hidden screen.
      area->setToolTip(dica);
      area->setToolTipDuration(tempo);
      if (isVisible())
        QToolTip::showText(QCursor::pos(), dica, area, QRect(), tempo);
    } catch (const Exception &e) {
      // A failed lookup costs only the hint: it is logged and the click goes on to the type-ahead
      // part.
      GravaLogErroSistema(QStringLiteral("stgrCotacoesSetoresMouseUp"), e.Message());
    }
  } else {
    // Clears the hint of the last description clicked, which would otherwise appear over other
    // cells.
    area->setToolTip(QString());
  }
  if (m_e->idc_palavra_achada) {
    const QString codigo = grade->Codigo(r).trimmed();
    if (!codigo.isEmpty()) {
      // After a type-ahead match, a click makes the clicked row's code the search position and
      // shows it in the letter label.
      m_e->cod_acao_busca = codigo;
      lblLetraBusca->setText(codigo);
    }
  }
}

void TfrmCotacoesSetores::stgrCotacoesSetoresDblClick(int /*coluna*/, int linha)
{
  // Only after a press on a data cell: the header and the item column mark nothing.
  if (m_linha_clicada < 0 || m_coluna_clicada <= 0)
    return;
  const QModelIndex atual = stgrCotacoesSetores->currentIndex();
  const QString codigo = grade->Codigo(atual.isValid() ? atual.row() : linha).trimmed();
  if (codigo.isEmpty())
    return;
  // The mark belongs to the abbreviation: sectors that share one share it.
  if (g_lis_setores_negrito.contains(codigo)) {
    g_lis_setores_negrito.removeAll(codigo);
    RemoveSetorNegrito(codigo);
  } else {
    g_lis_setores_negrito.append(codigo);
    InsereSetorNegrito(codigo);
  }
  // The grid was given the address of g_lis_setores_negrito at construction, so refreshing the
  // marks is enough and no row is rebuilt.
  grade->AtualizaMarcas();
}

// -------------------------------------------------------------- export

ConteudoGradeIndicadores TfrmCotacoesSetores::ObtemConteudoGrade() const
{
  const t_estado_setores &c = m_e->calculo;
  ConteudoGradeIndicadores g = cabecalhoExportacao(c.dat_nro_cotacoes);
  for (const QString &t : m_e->des_titulos)
    g.titulos << t;
  for (int r = 0; r < grade->QtdLinhasDados(); ++r) {
    // Texts and values are appended in step, so index r means the same sector in both lists.
    g.linhas << grade->TextosLinha(r);
    g.valores << grade->ValoresLinha(r);
  }
  g.idc_setores = true;
  g.lis_negrito = g_lis_setores_negrito;
  g.vlr_var_media = c.vlr_var_media;
  g.qtd_alta = c.qtd_alta;
  g.qtd_estavel = c.qtd_estavel;
  g.qtd_baixa = c.qtd_baixa;
  g.per_alta = c.per_alta;
  g.per_estavel = c.per_estavel;
  g.per_baixa = c.per_baixa;
  // The field named for stocks carries the number of sectors here; idc_setores tells the export
  // which of the two it is.
  g.qtd_acoes = c.qtd_setores;
  return g;
}

void TfrmCotacoesSetores::btnExportarClick()
{
  ExportaGradeIndicadores(ObtemConteudoGrade());
  stgrCotacoesSetores->setFocus();
}
