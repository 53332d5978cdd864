#pragma once
// What the two indicator screens ("Indicadores das Ações" and "Indicadores
// dos Setores") share: the date and N fields with their edit protocol, the
// step buttons, the layout chosen by the screen width, the grid with its
// marked row, header sorting and type-ahead, the totals labels and the
// filter and profile switches. Each screen says what a change computes and
// keeps its state in a value of its own.
//
// The date and N fields apply a change only when left with Enter; leaving
// them otherwise puts the previous value back. A change made on one screen
// becomes the shared g_dat_cotacao and g_nro_cotacoes and zeroes the other
// screen's computed date, so the other computes again at its next opening.

#include "core/base/Global.h"
#include "core/widgets/DialogoCentrado.h"
#include "quotes/screens/ExportaIndicadores.h"
#include "quotes/screens/GradeCotacoes.h"

#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class QTimer;
class QToolButton;
class TTabelaMemoria;

// The state a screen's fields, grid and switches work on.
struct EstadoTelaIndicadores {
  TDateTime &dat_acao;          // the screen date: last day of the window
  TDateTime &dat_nro_cotacoes;  // the window start
  Word &nro_cotacoes_tela;      // N
  Word &nro_cotacoes_entrada;   // N when its field was entered
  QString &des_valor_campo;     // text of a date field when it was entered
  QString &nom_campo_edicao;    // the field being edited; empty when none
  QString &sql_mercado;         // the market's condition on ACAO b
  QString &idc_filtro;          // the profile's filter switch as last read
  bool &idc_recalcula;          // the main window switched the filters
  int &nro_coluna_ordem;        // the sorted column
  int &nro_linha_sel;           // the marked row
  QString &cod_acao_busca;      // the code type-ahead found
  QString &des_palavra;         // the letters typed so far
  bool &idc_palavra_achada;     // type-ahead found a row
};

// What differs in the texts of the two screens.
struct TextosTelaIndicadores {
  QString des_titulo;       // the caption before " - "
  QString des_data_minima;  // the date field's refusals, before the limit
  QString des_data_maxima;
};

// The screen width the layout is chosen by; 0 (the default) reads the
// primary screen. Tests set it before creating a screen.
void DefineLarguraTelaCotacoes(int largura);
int ObtemLarguraTelaCotacoes();

class TTelaIndicadores : public TDialogoCentrado {
  Q_OBJECT
public:
  QLabel *lblCotacoes;
  QLineEdit *medtData;
  QLabel *lblDiaSemana;
  QToolButton *btnDataCima, *btnDataBaixo;
  QPushButton *btnUltima;
  QLabel *lblNroCotacoes;
  QLineEdit *medtNroCotacoes;
  QToolButton *btnNroCotacoesCima, *btnNroCotacoesBaixo;
  QLineEdit *medtDatNroCotacoes;
  TGradeCotacoes *grade;
  QLabel *lblVarMed, *lblVlrVarMed;
  QLabel *lblAcoesAlt, *lblQtdAcoesAlt;
  QLabel *lblAcoesEst, *lblQtdAcoesEst;
  QLabel *lblAcoesBai, *lblQtdAcoesBai;
  QLabel *lblLetraBusca;
  QPushButton *btnExportar;
  QToolButton *sbtnFiltrosAcoes, *sbtnTrocaPerfil;
  QPushButton *btnFechar;
  QTimer *tmrMontaPalavra;

  // Handlers, public so that tests can act as the user would.
  void FormClose();
  void medtDataClick();
  void medtDataDblClick();
  void medtDataEnter();
  void medtDataExit();
  void medtDataKeyDown(int tecla);
  void medtDataKeyPress(int tecla);
  void medtDatNroCotacoesClick();
  void medtDatNroCotacoesEnter();
  void medtDatNroCotacoesExit();
  void medtNroCotacoesEnter();
  void medtNroCotacoesExit();
  void btnDataCimaClick();
  void btnDataBaixoClick();
  void btnUltimaClick();
  void btnNroCotacoesCimaClick();
  void btnNroCotacoesBaixoClick();
  void sbtnFiltrosAcoesClick();
  void sbtnTrocaPerfilClick();
  void btnFecharClick();
  void tmrMontaPalavraTimer();

  void AtualizaCorData();
  void SalvaValorCampo();
  void RestauraValorCampo();

  // The wide layout was chosen at creation.
  bool LayoutLargo() const { return m_largo; }

protected:
  TTelaIndicadores(const char *nomeForm, const char *nomeGrade, const char *nomeStatus, SaborGrade sabor,
                   const EstadoGrade &estadoGrade, const EstadoTelaIndicadores &estado,
                   const TextosTelaIndicadores &textos);

  // What a change on this screen computes. A date change: inside the
  // progress box, after the date was set, the count and the refresh. An N
  // or window-start change: the whole run that also stores N.
  virtual void recalculaData() = 0;
  virtual void recalculaNroCotacoes() = 0;
  // What the export shows above the grid: the title, the date and its day,
  // N and the date it counts from.
  ConteudoGradeIndicadores cabecalhoExportacao(TDateTime dat_nro_cotacoes) const;

  // Zeroes the other screen's computed date.
  virtual void zeraCalculoOutraTela() = 0;
  // The filter condition of the (new) profile's market.
  virtual void GeraFiltro() = 0;
  // The table the grid shows, and its refill after a header click.
  virtual TTabelaMemoria &tabelaGrade() = 0;
  virtual void MontaGradeOrdenada() = 0;
  // The grid's click and double click (model rows: 0 the first data row).
  virtual void cliqueGrade(int coluna, int linha) = 0;
  virtual void duploCliqueGrade(int coluna, int linha) = 0;
  // A right click on a cell; true when it was handled.
  virtual bool menuGrade(int linha, int coluna, const QPoint &posicaoGlobal);
  // Type-ahead found `codigo` (the stock screen copies it).
  virtual void codigoEncontrado(const QString &codigo);

  // The grid's events the screens forward under their own names.
  void selecionaLinhaGrade(int linha);
  void cabecalhoPressionado(int coluna);
  void teclaSoltaGrade(int tecla);

  // Steps of the showing both screens take (caption, market, type-ahead
  // label, filter switch, stable-stocks flag, date, N and window start).
  void preparaAbertura();
  void mostraChaveFiltro();
  void mostraDiaSemana(TDateTime data);
  void mostraStatus(int qtd);
  // The grid from `tabela` in its order, the first cell selected, the row
  // type-ahead found selected again while sorted by code or description.
  void montaGrade(const TTabelaMemoria &tabela, bool novoCalculo);
  void selecionaCelula(int linha, int coluna, bool noTopo);
  void atualizaBusca();
  void defineLargurasColunas(const std::array<Word, 19> &larguras);
  // Moves `todos` so that the span from `primeiro` to `ultimo` starts at `novo`.
  static void moveJuntos(QWidget *primeiro, int novo, const QList<QWidget *> &todos);
  // The design places of the top row, the totals and the buttons.
  void posicionaControles();
  // After the grid's width is set: when wide, V%Med. `recuoVarMed` right of
  // the stable count and the two switches beside "Exportar"; when narrow, the
  // type-ahead label lower, the switches under "Exportar" and the last six
  // columns `extra` wider (17 and 18 one and two more).
  void posicionaRodape(int recuoVarMed, int extra);

  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

  QTableView *m_visao;
  QStatusBar *m_status;
  EstadoTelaIndicadores m_estado;
  TextosTelaIndicadores m_textos;
  bool m_largo = false;
  int m_largura_descricao = 0;      // the description column's designed width
  bool m_idc_enter = false;         // the last key in a field was Enter
  bool m_idc_limite = false;        // the date field was set to a limit after a refusal
  bool m_idc_alterou = false;       // the user just changed the date or N
  bool m_idc_tecla_setor = false;   // a key other than Enter was pressed in a sector combo
  bool m_idc_clique_cabecalho = false;
  int m_linha_clicada = -1;         // the mouse-down cell (model row; -1 the header)
  int m_coluna_clicada = -1;

private:
  void aplicaData(TDateTime d);
  void aplicaNroCotacoes(Word n);
  void encurtaNroCotacoes();
  void devolveFoco(QLineEdit *campo);
  bool leDataEditada(QLineEdit *e, const QString &campo, TDateTime minimo, TDateTime maximo,
                     const QString &mensagemMinimo, const QString &mensagemMaximo, TDateTime &d);
  void escolheDataCampo(QLineEdit *e, const QString &modo, TDateTime padrao, void (TTelaIndicadores::*saida)());
};

// Colours a label's or a field's text.
void CorFonteIndicadores(QWidget *w, const QColor &cor);
// A date field's text as a date; false when it is not one.
bool LeDataCampoIndicadores(const QString &texto, TDateTime &data);
