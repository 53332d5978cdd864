#pragma once
// The main window: the hub from which every screen is reached. Each menu item
// and its toolbar twin call one action routine, which records the access
// centrally and opens its screen.

#include "core/app/AcessoItemMenu.h"
#include "core/widgets/JanelaPrincipal.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QSet>
#include <QTimer>
#include <QToolBar>

class TfrmMenuPrincipal : public QMainWindow {
  Q_OBJECT
public:
  TfrmMenuPrincipal();

  // Menus and their items.
  QMenu *miteArquivo, *miteCadastros, *miteOperacoes, *miteAnalises, *miteRelatorios, *miteAjuda;
  QAction *miteParametros, *miteLinkAcoes, *miteCriteriosDestaques, *miteSair;
  QAction *miteAcoes, *miteSetores, *mitePerfis, *miteListaNegra, *miteFeriados, *miteCarteiras;
  QAction *miteDownload, *miteImporta;
  QAction *miteCotacoes, *miteCotacoesSetores;
  QAction *miteRankingAcoes, *miteRankingSetores, *miteAcoesAltaBaixa, *miteVariacaoMedia,
      *miteAcoesMaisRecom, *miteSetoresMaisRecom, *mitePontoEntrada, *miteEstatisticasAcessos,
      *miteDesdobra;
  QAction *miteManual, *miteAtualizar, *miteVerAtualiza, *miteFiltrosAcoes, *miteTrocar,
      *miteBackupRestore, *miteZerarSenha, *miteRemover, *miteAlteraBanco, *miteErrosSistema,
      *miteParSistema, *miteSobre;
  QAction *miteSeparador1, *miteSeparador2, *miteSeparador3, *miteSeparador4, *miteSeparador5,
      *miteSeparador6, *miteSeparador7, *miteSeparador8, *miteSeparador9;

  // Toolbar buttons.
  QToolBar *tbarMenuPrincipal;
  QAction *tbtnParametros, *tbtnLinksAcoes, *tbtnDestaques, *tbtnAcoes, *tbtnSetores, *tbtnPerfis,
      *tbtnListaNegra, *tbtnFeriados, *tbtnCarteiras, *tbtnDownload, *tbtnImporta, *tbtnCotacoes,
      *tbtnCotacoesSetores, *tbtnFiltrosAcoes, *tbtnTrocaPerfil;

  QWidget *pnlMenuPrincipal;
  QLabel *imgMenuPrincipal, *imgMenuPrincipal1;
  QTimer *tmrMenuPrincipal;

  // The menu item and (for 1 to 13) toolbar button of a menu number.
  // Every item but "Sair" has a number.
  QAction *ItemMenu(int numero) const { return m_itens.value(numero); }
  QAction *BotaoMenu(int numero) const { return m_botoes.value(numero); }
  // Appends " - NOVO" to the item's caption (and to its button's hint).
  void MarcaItemNovo(int numero);
  // The filter switch's look for the profile's flag ("S" on).
  void MostraChaveFiltros(const QString &flag);

  // Window events.
  void FormCreate();
  void FormShow();
  void FormResize();
  // True when the window may close.
  bool FormClose();
  void tmrMenuPrincipalTimer();
  void miteSairClick();

  // The menu numbers of the two items whose toolbar twins have no number
  // of their own.
  static constexpr int kItemTrocarPerfil = 23;
  static constexpr int kItemFiltrosAcoes = 36;
  // The split report records no access: its item has a number of its own,
  // outside the central list.
  static constexpr int kItemRelDesdobra = -1;

  // Enables exactly the items (and their toolbar twins) whose number has a
  // registered action; made at creation, again after a late registration.
  void HabilitaItensRegistrados();
  // The numbers of the enabled items, ascending.
  QList<int> ItensHabilitados() const;

  // Actions: the main window's own, and those that run the registered
  // action of their number (download 10, stock indicators 12).
  void ExecutaAbrirManual();
  void ExecutaFiltrosAcoes();
  void ExecutaVerAtualiza();
  void ExecutaAbrirAtualizarUsuario();
  void ExecutaAbrirDownload();
  bool ExecutaAbrirImporta(const QString &modo);
  bool ExecutaAbrirFeriados(const QString &modo);
  void ExecutaAbrirCotacoes();

protected:
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  QAction *item(QMenu *menu, const char *nome, const QString &texto, int numero);
  QAction *botao(const char *nome, const QString &dica, int imagem, int numero);
  QAction *separador(QMenu *menu, const char *nome);
  void ligaAcoes();

  QMap<int, QAction *> m_itens;
  QMap<int, QAction *> m_botoes;
  // The numbers MarcaItemNovo marked: a caption written again keeps the mark.
  QSet<int> m_novos;
  bool m_fechando = false;
};

extern TfrmMenuPrincipal *frmMenuPrincipal;

// Registers the main window's own actions (manual, about box, profiles and
// the profile switch) and the core's screens they open.
void RegistraAcoesMenuPrincipal();

// Centres the main window and sizes the two halves of its background picture.
void CentralizaMenuPrincipal();
// Enables the main window, shows and repaints it.
void HabilitaMenuPrincipal();
// Stores the last user and profile in the local single-row table.
void GravaUltUsuarioPerfil(int32_t idfUsuario, int32_t idfPerfil);

// The handler of every exception no routine caught: rolls back both
// transactions, logs, closes the wait boxes, tells the user and ends.
void appevMenuPrincipalException(const QString &mensagem);

// The toolbar's pictures, by index (36 and 37: the filter switch).
QIcon ImagemMenuPrincipal(int indice);
