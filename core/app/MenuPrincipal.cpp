/*
 * Builds the main window and connects its menu and toolbar to actions registered by number. The
 * constructor fills m_itens and m_botoes, ligaAcoes connects both to ExecutaAcao, and
 * HabilitaItensRegistrados disables the numbers nobody registered. The window starts disabled; the
 * start-up calls FormShow, and HabilitaMenuPrincipal enables it after the sign-in. Most actions
 * here first record their use through GravaAcessoItemMenu and then open a screen or switch a
 * setting. The last user and profile are saved on leaving, for the next start, and an unexpected
 * error rolls back both databases before the program ends.
 */
#include "core/app/MenuPrincipal.h"

#include "core/app/ConcluiInicializacao.h"
#include "core/app/Inicializacao.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/ItensMenu.h"
#include "core/data/Tabelas.h"
#include "core/session/Perfis.h"
#include "core/session/TelaPerfis.h"
#include "core/session/TrocaPerfil.h"
#include "core/session/Usuario.h"
#include "core/widgets/Abertura.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/ServicosCotacoes.h"
#include "core/widgets/Sobre.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "platform/ShellOpen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>
#include <algorithm>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

// Stays null until ExecutaInicializacao creates the window, hence the null tests in the free
// functions and registered actions.
TfrmMenuPrincipal *frmMenuPrincipal = nullptr;

namespace {

// A half of the background, stretched over its part of the panel. The
// window stays disabled until the sign-in, and the style's disabled look,
// made pixel by pixel on the stretched picture at every paint, cost a
// tenth of a second per half on a desktop's screen, before the sign-in
// could show and at every repaint behind it. The look is made once on the
// picture itself, then stretched once per size; the two orders differ by
// no more than 3 in 255 in any colour.
class TImagemFundo : public QLabel {
public:
  using QLabel::QLabel;

protected:
  void paintEvent(QPaintEvent *evento) override
  {
    // Once the window is enabled, or while there is no picture, the ordinary label painting is
    // enough.
    if (isEnabled() || pixmap().isNull()) {
      QLabel::paintEvent(evento);
      return;
    }
    QPainter pintor(this);
    drawFrame(&pintor);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // The stretched copy is made in device pixels: an area of 800 x 600 at ratio 1.5 needs 1200 x
    // 900. Giving the copy the same ratio afterwards makes it draw as 800 x 600 again, without
    // being scaled a second time.
    const qreal escala = devicePixelRatio();
    const QSize tamanho = area.size() * escala;
    // The cache key changes with the label's pixmap, so a new picture is noticed here. The
    // stretched copy came from the old picture and has to go with it.
    if (m_desabilitada.isNull() || m_origem != pixmap().cacheKey()) {
      QStyleOption opcao;
      opcao.initFrom(this);
      m_desabilitada = style()->generatedIconPixmap(QIcon::Disabled, pixmap(), &opcao).toImage();
      m_origem = pixmap().cacheKey();
      m_esticada = QPixmap();
    }
    // A resize or a move to a screen of another ratio repeats only the stretching; the greyed
    // picture is kept.
    if (m_esticada.isNull() || m_esticada.size() != tamanho) {
      m_esticada = QPixmap::fromImage(m_desabilitada.scaled(tamanho, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
      m_esticada.setDevicePixelRatio(escala);
    }
    style()->drawItemPixmap(&pintor, area, QStyle::visualAlignment(layoutDirection(), alignment()), m_esticada);
  }

  void changeEvent(QEvent *evento) override
  {
    // The disabled look follows the palette and the style.
    if (evento->type() == QEvent::PaletteChange || evento->type() == QEvent::StyleChange) {
      // Both copies are emptied, since the stretched one derives from the greyed one; the next
      // disabled paint makes them again.
      m_desabilitada = QImage();
      m_esticada = QPixmap();
    }
    QLabel::changeEvent(evento);
  }

private:
  // The greyed picture at its own size; null means it must be made again.
  QImage m_desabilitada;
  // The greyed picture at the size of the panel part, in device pixels.
  QPixmap m_esticada;
  // Cache key of the pixmap that m_desabilitada was made from.
  qint64 m_origem = 0;
};

// The toolbar's pictures by index, each as freedesktop icon names, most
// specific first; the desktop's theme answers, else the installed fallback.
QStringList nomesImagem(int indice)
{
  // Indices without a case give an empty list. The filter switch's 36 and 37 do not get here:
  // ImagemMenuPrincipal draws them itself.
  switch (indice) {
  case 0: return {"preferences-system", "configure", "document-properties"};  // Parâmetros
  case 1: return {"insert-link", "internet-web-browser"};                    // Links de Ações
  case 2: return {"view-filter", "edit-find"};                                // Filtros de Ações
  case 3: return {"view-list-details", "x-office-spreadsheet"};               // Ações
  case 4: return {"view-list-tree", "folder"};                                // Setores
  case 5: return {"user-identity", "system-users"};                           // Perfis
  case 6: return {"dialog-cancel", "process-stop"};                           // Ações Lista Negra
  case 7: return {"x-office-calendar", "office-calendar"};                    // Feriados
  case 8: return {"emblem-favorite", "bookmarks"};                            // Carteiras Recomendadas
  case 9: return {"download", "folder-download", "go-down"};                  // Download Cotações
  case 10: return {"document-import", "document-open"};                       // Importar Cotações
  case 11: return {"office-chart-line", "x-office-spreadsheet"};              // Indicadores das Ações
  case 12: return {"office-chart-bar", "office-chart-pie"};                   // Indicadores dos Setores
  case 13: return {"system-switch-user", "system-users"};                     // Trocar Perfil
  default: return {};
  }
}

// The filter switch: the filter's picture with a mark of its state, a tick
// while the filters are on, a cross while they are off. No theme has a
// picture of a filter that is switched off.
QIcon imagemChaveFiltros(bool ligado)
{
  const QIcon filtro = Desktop::Icone({"view-filter", "edit-find"});
  const QIcon marca = ligado ? Desktop::Icone({"emblem-checked", "emblem-default", "dialog-ok"})
                             : Desktop::Icone({"emblem-error", "emblem-unavailable", "process-stop"});
  // Without a filter picture the mark alone still tells on from off.
  if (filtro.isNull())
    return marca;
  QIcon icone;
  // Drawn once for each common size, so that QIcon can pick a close match instead of shrinking or
  // blowing up a single drawing.
  for (const int lado : {16, 22, 32, 48}) {
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // A theme of fixed sizes may give a smaller picture: centred.
    const QPixmap base = filtro.pixmap(lado, lado);
    // Measured in device-independent units, as the painter's coordinates are. A 16 pixel picture
    // on the 22 pixel canvas is drawn at (22 - 16) / 2 = 3 from the left and the top.
    const QSizeF tamanho = base.deviceIndependentSize();
    p.drawPixmap(QPointF((lado - tamanho.width()) / 2, (lado - tamanho.height()) / 2), base);
    // The mark takes a little over half the side and touches the bottom right corner: for 32 it is
    // 17 wide and starts at 15, ending exactly at 32.
    const int m = lado / 2 + 1;
    p.drawPixmap(lado - m, lado - m, marca.pixmap(m, m));
    // The painter must let go of the pixmap before the icon takes it.
    p.end();
    icone.addPixmap(pm);
  }
  return icone;
}

void registraAcessoSemErro(int idfItemMenu)
{
  // Has no error handling of its own, so call it inside a RotinaRemotaSemResultado, as
  // GravaAcessoItemMenu does.
  TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
  escreve(q, {"insert into acesso_item_menu",
              "  (cpf_usuario, cod_mercado, idf_item_menu, dat_hor_acesso)",
              "values",
              "  (:CpfUsuario, :CodMercado, :IdfItemMenu, :DatHorAcesso)"});
  q.ParamByName(QStringLiteral("CpfUsuario")).AsString(g_cpf_usuario);
  q.ParamByName(QStringLiteral("CodMercado")).AsInteger(g_parame.cod_mercado);
  q.ParamByName(QStringLiteral("IdfItemMenu")).AsInteger(idfItemMenu);
  q.ParamByName(QStringLiteral("DatHorAcesso")).AsDateTime(FromQDateTime(Clock::agora()));
  q.ExecSQL();
}

}  // namespace

QIcon ImagemMenuPrincipal(int indice)
{
  // 36 is the switch with the filters on, 37 with them off; other numbers are plain theme
  // pictures.
  if (indice == 36 || indice == 37)
    return imagemChaveFiltros(indice == 36);
  return Desktop::Icone(nomesImagem(indice));
}

void GravaAcessoItemMenu(int idfItemMenu)
{
  if (VerUsuarioAdmin())
    return;
  RotinaRemotaSemResultado("GravaAcessoItemMenu", [&] { registraAcessoSemErro(idfItemMenu); });
}

void GravaUltUsuarioPerfil(int32_t idfUsuario, int32_t idfPerfil)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // The table is used as a single row: the first call on an empty table inserts it, later ones
  // update it without a where clause. entraUsuario reads IDF_ULT_USUARIO back at the next start to
  // know whom to sign in.
  escreve(q, {"select count(*) as QTD",
              "  from PARAMETRO_SISTEMA"});
  const qint64 linhas = Conta(q);
  q.SqlClear();
  if (linhas == 0) {
    acrescenta(q, {"insert into PARAMETRO_SISTEMA",
                   "  (IDF_ULT_USUARIO, IDF_ULT_PERFIL)",
                   "values",
                   "  (:IdfUltUsuario, :IdfUltPerfil)"});
  } else {
    acrescenta(q, {"update PARAMETRO_SISTEMA",
                   "   set IDF_ULT_USUARIO = :IdfUltUsuario,",
                   "       IDF_ULT_PERFIL = :IdfUltPerfil"});
  }
  q.ParamByName(QStringLiteral("IdfUltUsuario")).AsInteger(idfUsuario);
  q.ParamByName(QStringLiteral("IdfUltPerfil")).AsInteger(idfPerfil);
  q.ExecSQL();
  // Committed at once because the callers that end the program do so right after this. The commit
  // covers whatever else is pending in the same local transaction too.
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().Commit();
}

void CentralizaMenuPrincipal()
{
  TfrmMenuPrincipal *w = frmMenuPrincipal;
  // Resize events can arrive while the constructor is still running; the global is not assigned
  // yet then, and there is nothing to lay out.
  if (!w)
    return;
  if (!w->isMaximized() && QGuiApplication::primaryScreen()) {
    // A window as large as the screen, such as the maximized one while the
    // window manager has not yet said so, stays at the screen's top left
    // corner: centred it would put its title bar out of reach.
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    // A framed window of 1024 x 700 on a 1920 x 1080 screen goes to x = (1920 - 1024) / 2 = 448
    // and y = (1080 - 27 - 700) / 2 = 176, rounded down. The max with 0 catches windows larger
    // than the screen.
    w->move(std::max(0, (tela.width() - w->frameGeometry().width()) / 2),
            std::max(0, (tela.height() - 27 - w->frameGeometry().height()) / 2));
  }
  // The two images hold the two halves of one picture and meet without a
  // gap, so the picture shows once across the panel.
  const int metade = w->pnlMenuPrincipal->width() / 2;
  const int altura = w->pnlMenuPrincipal->height() - 6;
  // The second image takes the rest of the width, not another half: a panel of 1025 splits into
  // 512 and 513, so an odd width leaves no uncovered column.
  w->imgMenuPrincipal->setGeometry(0, 0, metade, altura);
  w->imgMenuPrincipal1->setGeometry(metade, 0, w->pnlMenuPrincipal->width() - metade, altura);
}

void HabilitaMenuPrincipal()
{
  if (!frmMenuPrincipal)
    return;
  // Undoes the setEnabled(false) of FormCreate. It is also handed to DefineRetornoJanelaPrincipal,
  // so it can run many times and must stay harmless when the window is already enabled and
  // visible.
  frmMenuPrincipal->setEnabled(true);
  frmMenuPrincipal->show();
  frmMenuPrincipal->repaint();
}

namespace {

void focaPainelMenuPrincipal()
{
  if (frmMenuPrincipal && frmMenuPrincipal->pnlMenuPrincipal)
    frmMenuPrincipal->pnlMenuPrincipal->setFocus();
}

}  // namespace

void appevMenuPrincipalException(const QString &mensagem)
{
  // The rollback comes first, so that the log entry is not written inside a transaction the error
  // left half done. The data module may not exist yet when the error strikes early in the
  // start-up.
  if (dtmTabelas) {
    for (TTransacao *t : {&dtmTabelas->ibtransAcoes(), &dtmTabelas->fdtransRemoto()})
      DesfazTransacao(*t);
  }
  GravaLogErroSistema(QStringLiteral("appevMenuPrincipal Exception"), mensagem);
  // The wait boxes are closed before the error dialog, so none of them is left standing over it.
  FechaMensagem();
  FechaMensGauge();
  FechaMensCancela();
  Dialogs::Erro(QStringLiteral("O sistema encontrou um erro inesperado e será encerrado."));
  ProgramEnd::Termina(1);
}

TfrmMenuPrincipal::TfrmMenuPrincipal()
{
  // Has to precede the first use of a ":/" path, which is the background picture below.
  InicializaRecursos();
  DefineJanelaPrincipal(this);
  // The routines below the window give it back through these.
  DefineRetornoJanelaPrincipal({HabilitaMenuPrincipal, focaPainelMenuPrincipal});
  setObjectName(QStringLiteral("frmMenuPrincipal"));
  setWindowTitle(QStringLiteral("Velbrook"));
  resize(1024, 700);

  pnlMenuPrincipal = new QWidget(this);
  pnlMenuPrincipal->setObjectName(QStringLiteral("pnlMenuPrincipal"));
  setCentralWidget(pnlMenuPrincipal);
  imgMenuPrincipal = new TImagemFundo(pnlMenuPrincipal);
  imgMenuPrincipal1 = new TImagemFundo(pnlMenuPrincipal);
  const QPixmap fundo(QStringLiteral(":/imagens/fundo.jpg"));
  // Cut in the same way as CentralizaMenuPrincipal places the labels: when the width is odd, the
  // right half gets the extra column.
  const int metade = fundo.width() / 2;
  imgMenuPrincipal->setPixmap(fundo.copy(0, 0, metade, fundo.height()));
  imgMenuPrincipal1->setPixmap(fundo.copy(metade, 0, fundo.width() - metade, fundo.height()));
  for (QLabel *img : {imgMenuPrincipal, imgMenuPrincipal1})
    img->setScaledContents(true);
  imgMenuPrincipal->setObjectName(QStringLiteral("imgMenuPrincipal"));
  imgMenuPrincipal1->setObjectName(QStringLiteral("imgMenuPrincipal1"));

  QMenuBar *mm = menuBar();
  mm->setObjectName(QStringLiteral("mmMenuPrincipal"));
  miteArquivo = mm->addMenu(QStringLiteral("&Arquivo"));
  miteParametros = item(miteArquivo, "miteParametros", QStringLiteral("&Parâmetros"), 1);
  miteLinkAcoes = item(miteArquivo, "miteLinkAcoes", QStringLiteral("&Links de Ações"), 2);
  miteCriteriosDestaques = item(miteArquivo, "miteCriteriosDestaques", QStringLiteral("&Filtros de Ações"), 3);
  miteSeparador1 = separador(miteArquivo, "miteSeparador1");
  // Number 0 keeps this item out of m_itens: ligaAcoes connects it directly, and
  // HabilitaItensRegistrados cannot disable it, so the user can leave even when nothing is
  // registered.
  miteSair = item(miteArquivo, "miteSair", QStringLiteral("&Sair"), 0);

  miteCadastros = mm->addMenu(QStringLiteral("&Cadastros"));
  miteAcoes = item(miteCadastros, "miteAcoes", QStringLiteral("&Ações"), 4);
  miteSetores = item(miteCadastros, "miteSetores", QStringLiteral("&Setores"), 5);
  mitePerfis = item(miteCadastros, "mitePerfis", QStringLiteral("&Perfis"), 6);
  miteSeparador2 = separador(miteCadastros, "miteSeparador2");
  miteListaNegra = item(miteCadastros, "miteListaNegra", QStringLiteral("&Ações Lista Negra"), 7);
  miteFeriados = item(miteCadastros, "miteFeriados", QStringLiteral("&Feriados"), 8);
  miteCarteiras = item(miteCadastros, "miteCarteiras", QStringLiteral("&Carteiras Recomendadas"), 9);

  miteOperacoes = mm->addMenu(QStringLiteral("&Operações"));
  miteDownload = item(miteOperacoes, "miteDownload", QStringLiteral("&Download Cotações"), 10);
  miteImporta = item(miteOperacoes, "miteImporta", QStringLiteral("&Importar Cotações"), 11);

  miteAnalises = mm->addMenu(QStringLiteral("A&nálises"));
  miteCotacoes = item(miteAnalises, "miteCotacoes", QStringLiteral("&Indicadores das Ações"), 12);
  miteCotacoesSetores = item(miteAnalises, "miteCotacoesSetores", QStringLiteral("In&dicadores dos Setores"), 13);

  miteRelatorios = mm->addMenu(QStringLiteral("Relatórios"));
  miteRankingAcoes = item(miteRelatorios, "miteRankingAcoes", QStringLiteral("&Ranking das Ações"), 14);
  miteRankingSetores = item(miteRelatorios, "miteRankingSetores", QStringLiteral("Ran&king dos Setores"), 15);
  miteSeparador3 = separador(miteRelatorios, "miteSeparador3");
  miteAcoesAltaBaixa = item(miteRelatorios, "miteAcoesAltaBaixa", QStringLiteral("&Ações em Alta e Baixa"), 16);
  miteVariacaoMedia = item(miteRelatorios, "miteVariacaoMedia", QStringLiteral("&Variação Média das Ações"), 17);
  miteSeparador4 = separador(miteRelatorios, "miteSeparador4");
  miteAcoesMaisRecom = item(miteRelatorios, "miteAcoesMaisRecom", QStringLiteral("Ações &Mais Recomendadas"), 18);
  miteSetoresMaisRecom = item(miteRelatorios, "miteSetoresMaisRecom", QStringLiteral("&Setores Mais Recomendados"), 19);
  miteSeparador6 = separador(miteRelatorios, "miteSeparador6");
  mitePontoEntrada = item(miteRelatorios, "mitePontoEntrada", QStringLiteral("&Pontos de Entrada e Saída"), 20);
  miteSeparador7 = separador(miteRelatorios, "miteSeparador7");
  miteEstatisticasAcessos = item(miteRelatorios, "miteEstatisticasAcessos", QStringLiteral("&Estatísiticas de Acessos"), 32);
  miteDesdobra = item(miteRelatorios, "miteDesdobra", QStringLiteral("&Desdobramentos e Agrupamentos"), kItemRelDesdobra);

  miteAjuda = mm->addMenu(QStringLiteral("A&juda"));
  miteManual = item(miteAjuda, "miteManual", QStringLiteral("&Manual do Usuário"), 21);
  miteAtualizar = item(miteAjuda, "miteAtualizar", QStringLiteral("&Atualizar Usuário"), 22);
  miteVerAtualiza = item(miteAjuda, "miteVerAtualiza", QStringLiteral("&Verificar Atualizações"), 29);
  miteSeparador9 = separador(miteAjuda, "miteSeparador9");
  miteFiltrosAcoes = item(miteAjuda, "miteFiltrosAcoes", QStringLiteral("&Desligar Filtros de Ações"), 36);
  miteTrocar = item(miteAjuda, "miteTrocar", QStringLiteral("&Trocar Perfil"), 23);
  miteSeparador5 = separador(miteAjuda, "miteSeparador5");
  miteBackupRestore = item(miteAjuda, "miteBackupRestore", QStringLiteral("&Backup/Restore"), 34);
  miteZerarSenha = item(miteAjuda, "miteZerarSenha", QStringLiteral("&Zerar Senha"), 25);
  miteRemover = item(miteAjuda, "miteRemover", QStringLiteral("&Remover Usuário"), 27);
  miteAlteraBanco = item(miteAjuda, "miteAlteraBanco", QStringLiteral("A&lterar Banco"), 28);
  miteErrosSistema = item(miteAjuda, "miteErrosSistema", QStringLiteral("&Erros do Sistema"), 33);
  miteParSistema = item(miteAjuda, "miteParSistema", QStringLiteral("&Parâmetros do Sistema"), 35);
  miteSeparador8 = separador(miteAjuda, "miteSeparador8");
  miteSobre = item(miteAjuda, "miteSobre", QStringLiteral("&Sobre"), 24);
  // Text and picture start as if the filters were on; MostraChaveFiltros puts the real state in
  // place after the sign-in.
  miteFiltrosAcoes->setIcon(ImagemMenuPrincipal(36));

  tbarMenuPrincipal = addToolBar(QStringLiteral("tbarMenuPrincipal"));
  tbarMenuPrincipal->setObjectName(QStringLiteral("tbarMenuPrincipal"));
  tbarMenuPrincipal->setIconSize(QSize(32, 32));
  tbarMenuPrincipal->setToolButtonStyle(Qt::ToolButtonIconOnly);
  tbarMenuPrincipal->setMovable(false);
  // The last two arguments are the picture index and then the item number, which are easy to swap:
  // Setores is picture 4 but item 5.
  tbtnParametros = botao("tbtnParametros", QStringLiteral("Parâmetros"), 0, 1);
  tbtnLinksAcoes = botao("tbtnLinksAcoes", QStringLiteral("Links de Ações"), 1, 2);
  tbtnDestaques = botao("tbtnDestaques", QStringLiteral("Filtros de Ações"), 2, 3);
  tbarMenuPrincipal->addSeparator();
  tbtnAcoes = botao("tbtnAcoes", QStringLiteral("Ações"), 3, 4);
  tbtnSetores = botao("tbtnSetores", QStringLiteral("Setores"), 4, 5);
  tbtnPerfis = botao("tbtnPerfis", QStringLiteral("Perfis"), 5, 6);
  tbtnListaNegra = botao("tbtnListaNegra", QStringLiteral("Ações Lista Negra"), 6, 7);
  tbtnFeriados = botao("tbtnFeriados", QStringLiteral("Feriados"), 7, 8);
  tbtnCarteiras = botao("tbtnCarteiras", QStringLiteral("Carteiras Recomendadas"), 8, 9);
  tbarMenuPrincipal->addSeparator();
  tbtnDownload = botao("tbtnDownload", QStringLiteral("Download Cotações"), 9, 10);
  tbtnImporta = botao("tbtnImporta", QStringLiteral("Importar Cotações"), 10, 11);
  tbarMenuPrincipal->addSeparator();
  tbtnCotacoes = botao("tbtnCotacoes", QStringLiteral("Indicadores das Ações"), 11, 12);
  tbtnCotacoesSetores = botao("tbtnCotacoesSetores", QStringLiteral("Indicadores dos Setores"), 12, 13);
  tbarMenuPrincipal->addSeparator();
  // Number 0 keeps both switches out of m_botoes. ligaAcoes connects them by hand, so with their
  // item's number they would be connected twice and one click would run the action twice.
  tbtnFiltrosAcoes = botao("tbtnFiltrosAcoes", QStringLiteral("Desligar Filtros de Ações"), 36, 0);
  tbtnTrocaPerfil = botao("tbtnTrocaPerfil", QStringLiteral("Trocar Perfil"), 13, 0);

  tmrMenuPrincipal = new QTimer(this);
  tmrMenuPrincipal->setObjectName(QStringLiteral("tmrMenuPrincipal"));
  // Five minutes in milliseconds. The timer is not started here: ConcluiInicializacao does that
  // once a user is signed in.
  tmrMenuPrincipal->setInterval(300000);
  connect(tmrMenuPrincipal, &QTimer::timeout, this, &TfrmMenuPrincipal::tmrMenuPrincipalTimer);

  // Both calls need the complete menu and toolbar: ligaAcoes walks the two maps, and FormCreate
  // hides actions created above.
  ligaAcoes();
  FormCreate();
}

QAction *TfrmMenuPrincipal::item(QMenu *menu, const char *nome, const QString &texto, int numero)
{
  QAction *a = menu->addAction(texto);
  a->setObjectName(QString::fromLatin1(nome));
  // Each number must be used once: a second insert under the same number would replace the first
  // item, which would then be neither connected nor enabled by its registration.
  if (numero != 0)
    m_itens.insert(numero, a);
  return a;
}

QAction *TfrmMenuPrincipal::botao(const char *nome, const QString &dica, int imagem, int numero)
{
  // The hint is the text too: a machine without any icon theme shows it.
  QAction *a = tbarMenuPrincipal->addAction(ImagemMenuPrincipal(imagem), dica);
  a->setObjectName(QString::fromLatin1(nome));
  a->setToolTip(dica);
  a->setStatusTip(dica);
  if (numero > 0)
    m_botoes.insert(numero, a);
  return a;
}

QAction *TfrmMenuPrincipal::separador(QMenu *menu, const char *nome)
{
  QAction *a = menu->addSeparator();
  a->setObjectName(QString::fromLatin1(nome));
  return a;
}

void TfrmMenuPrincipal::ligaAcoes()
{
  connect(miteSair, &QAction::triggered, this, &TfrmMenuPrincipal::miteSairClick);
  // Every numbered item and its toolbar twin run the action registered under
  // the number; an item without one stays disabled.
  for (auto it = m_itens.constBegin(); it != m_itens.constEnd(); ++it) {
    const int numero = it.key();
    // Items without a button give a null second entry, which the test skips. The number is
    // captured by value because the iterator moves on, and ExecutaAcao looks the action up at the
    // click.
    for (QAction *a : {it.value(), m_botoes.value(numero)})
      if (a)
        connect(a, &QAction::triggered, this, [numero] { ExecutaAcao(numero); });
  }
  connect(tbtnFiltrosAcoes, &QAction::triggered, this, [] { ExecutaAcao(kItemFiltrosAcoes); });
  connect(tbtnTrocaPerfil, &QAction::triggered, this, [] { ExecutaAcao(kItemTrocarPerfil); });
  HabilitaItensRegistrados();
}

void TfrmMenuPrincipal::HabilitaItensRegistrados()
{
  for (auto it = m_itens.constBegin(); it != m_itens.constEnd(); ++it) {
    // Reads the registrations as they are at this moment; actions registered after the window was
    // built need another call before their items can be used.
    const bool registrada = AcaoRegistrada(it.key());
    it.value()->setEnabled(registrada);
    if (QAction *b = m_botoes.value(it.key()))
      b->setEnabled(registrada);
  }
  // Buttons without an item of their own (the filter switch, the profile
  // switch) follow their item's number.
  tbtnFiltrosAcoes->setEnabled(AcaoRegistrada(kItemFiltrosAcoes));
  tbtnTrocaPerfil->setEnabled(AcaoRegistrada(kItemTrocarPerfil));
}

QList<int> TfrmMenuPrincipal::ItensHabilitados() const
{
  QList<int> itens;
  for (auto it = m_itens.constBegin(); it != m_itens.constEnd(); ++it)
    if (it.value()->isEnabled())
      itens << it.key();
  return itens;
}

void TfrmMenuPrincipal::MarcaItemNovo(int numero)
{
  // Remembered because MostraChaveFiltros rewrites the filter item's whole text and has to put the
  // mark back. Call this once per number, as each call appends the mark again.
  m_novos.insert(numero);
  if (QAction *a = m_itens.value(numero))
    a->setText(a->text() + QStringLiteral(" - NOVO"));
  // The buttons kept in m_botoes carry the numbers 1 to 13; higher items have a menu entry to mark
  // and no button.
  if (numero >= 1 && numero <= 13)
    if (QAction *b = m_botoes.value(numero)) {
      b->setToolTip(b->toolTip() + QStringLiteral(" - NOVO"));
      b->setStatusTip(b->toolTip());
    }
}

void TfrmMenuPrincipal::MostraChaveFiltros(const QString &flag)
{
  // "S" means on and any other text, an empty one included, means off. The hint names the opposite
  // action: with "S" it offers Desligar.
  const bool ligado = flag == QLatin1String("S");
  const QString dica = ligado ? QStringLiteral("Desligar Filtros de Ações") : QStringLiteral("Ligar Filtros de Ações");
  tbtnFiltrosAcoes->setIcon(ImagemMenuPrincipal(ligado ? 36 : 37));
  tbtnFiltrosAcoes->setToolTip(dica);
  // The menu item says what it will do, as the button does, in every state.
  miteFiltrosAcoes->setIcon(ImagemMenuPrincipal(ligado ? 36 : 37));
  miteFiltrosAcoes->setText((ligado ? QStringLiteral("&Desligar Filtros de Ações")
                                    : QStringLiteral("&Ligar Filtros de Ações"))
                            + (m_novos.contains(kItemFiltrosAcoes) ? QStringLiteral(" - NOVO") : QString()));
}

void TfrmMenuPrincipal::FormCreate()
{
  // Hidden until ConcluiInicializacao knows the rights and shows them again to a maintainer.
  for (QAction *a : {tbtnSetores, miteSetores, tbtnFeriados, miteFeriados})
    a->setVisible(false);
  g_cor_linha_marcada = g_cor_linha_marcada_padrao;
  setEnabled(false);
}

void TfrmMenuPrincipal::FormShow()
{
  // A database error recorded earlier ends the program here, before the quote dates are read.
  if (g_idc_erro_banco)
    ProgramEnd::Termina(1);
  if (!isMaximized())
    showMaximized();
  CentralizaMenuPrincipal();
  g_idc_nova_importacao.fill(false);
  const QString mercado0 = ObtemSqlTipoMercado(0);
  // These two dates are what temCotacoes tests, so FormShow has to run before
  // ConcluiInicializacao. Both are read for market 0, whatever market the profile uses.
  g_dat_cot_maxima = ObtemDatCotMaxima(mercado0);
  g_dat_cot_minima = ObtemDatCotMinima(mercado0);
}

void TfrmMenuPrincipal::FormResize() { CentralizaMenuPrincipal(); }

bool TfrmMenuPrincipal::FormClose()
{
  // Answering no changes nothing; the last user and profile are saved only when the program is
  // really going to close.
  if (!Dialogs::Confirmacao(QStringLiteral("Tem certeza que quer sair do sistema?")))
    return false;
  GravaUltUsuarioPerfil(g_idf_usuario, g_idf_perfil);
  return true;
}

void TfrmMenuPrincipal::miteSairClick()
{
  // Sair asks no question. The order matters: the save needs the local connection, which
  // ConcluiEncerramento may close before it starts the compaction.
  GravaUltUsuarioPerfil(g_idf_usuario, g_idf_perfil);
  ConcluiEncerramento();
  ProgramEnd::Termina(0);
}

void TfrmMenuPrincipal::tmrMenuPrincipalTimer()
{
  RotinaRemotaSemResultado("tmrMenuPrincipal", [] {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRT")};
    // The row is fetched and thrown away: the point is the traffic, which keeps the central
    // connection from going idle while the user only reads the screen.
    escreve(q, {"select cpf_usuario",
                "  from usuario",
                " where cpf_usuario = :CpfUsuario"});
    q.ParamByName(QStringLiteral("CpfUsuario")).AsString(g_cpf_usuario);
    q.Open();
    q.Close();
  });
}

bool TfrmMenuPrincipal::ExecutaAbrirFeriados(const QString &modo)
{
  // "N" is an ordinary opening and is recorded as an access. Any other mode, such as the
  // start-up's "F", sets g_idc_abertura_feriados instead. The start-up relies on the answer: on
  // false it removes the holidays it generated and ends the program.
  if (modo == QLatin1String("N"))
    GravaAcessoItemMenu(8);
  else
    g_idc_abertura_feriados = true;
  return MostraTela(QStringLiteral("TfrmFeriados")) != QDialog::Rejected;
}

void TfrmMenuPrincipal::ExecutaAbrirManual()
{
  GravaAcessoItemMenu(21);
  const QString manual =
      QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ManualUsuario.pdf")));
  // Without the file the desktop would open nothing and say nothing.
  if (!QFileInfo(manual).isFile()) {
    Dialogs::Erro(QStringLiteral("Manual do usuário não encontrado: ") + manual);
    return;
  }
  if (!ShellOpen::AbreArquivo(manual))
    Dialogs::Erro(QStringLiteral("Não foi possível abrir o manual do usuário: ") + manual);
}

// Goes through the registered action, so this window needs no knowledge of the screen behind the
// number.
void TfrmMenuPrincipal::ExecutaAbrirDownload() { ExecutaAcao(10); }

void TfrmMenuPrincipal::ExecutaAbrirCotacoes() { ExecutaAcao(12); }

bool TfrmMenuPrincipal::ExecutaAbrirImporta(const QString &modo)
{
  return Cotacoes().ExecutaAbrirImporta(modo);
}

void TfrmMenuPrincipal::ExecutaFiltrosAcoes()
{
  GravaAcessoItemMenu(kItemFiltrosAcoes);
  // With no active filter there is nothing to switch, so the flag stays as it was; the access has
  // been recorded all the same.
  if (ContaFiltrosAtivos() <= 0)
    return;
  g_idc_recalcula_acoes = true;
  g_idc_recalcula_setores = true;
  // Flips the stored flag: "S" becomes "N", and anything else becomes "S". The new value is saved
  // before MostraChaveFiltros shows it, so the switch and the database agree.
  const QString novo = ObtemIdcFiltroAcoes() == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S");
  GravaIdcFiltroAcoes(novo);
  MostraChaveFiltros(novo);
  ProcessaPintura();
  // Zeroing the calculation dates goes with the two recalculation flags above: figures worked out
  // under the previous filter state must not pass for current.
  g_dat_calc_acoes = 0;
  g_dat_calc_setores = 0;
}

void TfrmMenuPrincipal::ExecutaVerAtualiza()
{
  GravaAcessoItemMenu(29);
  if (VerVersaoBanco()) {
    Dialogs::Informacao(QStringLiteral("Nenhuma atualização disponível."));
    return;
  }
  // PerguntaReinstalacao only asks, opens the site and announces the end; ending the program is
  // left to this line.
  if (PerguntaReinstalacao())
    ProgramEnd::Termina(0);
}

void TfrmMenuPrincipal::ExecutaAbrirAtualizarUsuario()
{
  GravaAcessoItemMenu(22);
  // The same form serves registration and update. The start-up sets this flag to true to register;
  // here it must be false.
  g_idc_novo_usuario = false;
  VerificaServidor();
  // The start-up normally creates the form already; this covers a call made without it.
  if (!frmUsuario)
    frmUsuario = new TfrmUsuario();
  Dialogs::Executa(*frmUsuario);
}

namespace {

void ExecutaAbrirPerfis()
{
  GravaAcessoItemMenu(6);
  MostraTela(QStringLiteral("TfrmPerfis"));
}

void ExecutaTrocarPerfil()
{
  GravaAcessoItemMenu(TfrmMenuPrincipal::kItemTrocarPerfil);
  // Returns after the choice is made or dropped. Reading the flag again below is right in both
  // cases, since without a change it shows the same state.
  EscolheOutroPerfil(QStringLiteral("M"));
  // The filter switch follows the new profile's flag.
  if (frmMenuPrincipal)
    frmMenuPrincipal->MostraChaveFiltros(ObtemIdcFiltroAcoes());
}

}  // namespace

void RegistraAcoesMenuPrincipal()
{
  // Only the factories are stored here; the dialogs are built by the first ObtemTela or MostraTela
  // with that name.
  RegistraTela(QStringLiteral("TfrmPerfis"), [] { return new TfrmPerfis(); });
  RegistraTela(QStringLiteral("TfrmTrocaPerfil"), [] { return new TfrmTrocaPerfil(); });
  RegistraAcao(6, QStringLiteral("TfrmPerfis"), [] { ExecutaAbrirPerfis(); });
  RegistraAcao(TfrmMenuPrincipal::kItemTrocarPerfil, QStringLiteral("TfrmTrocaPerfil"), [] { ExecutaTrocarPerfil(); });
  // The window is looked up when the action runs, not captured now, so registering before the
  // window exists works; without a window the action does nothing. The same holds for the other
  // actions below that test the pointer.
  RegistraAcao(22, QStringLiteral("TfrmUsuario"), [] {
    if (frmMenuPrincipal)
      frmMenuPrincipal->ExecutaAbrirAtualizarUsuario();
  });
  RegistraAcao(29, QString(), [] {
    if (frmMenuPrincipal)
      frmMenuPrincipal->ExecutaVerAtualiza();
  });
  RegistraAcao(TfrmMenuPrincipal::kItemFiltrosAcoes, QString(), [] {
    if (frmMenuPrincipal)
      frmMenuPrincipal->ExecutaFiltrosAcoes();
  });
  RegistraAcao(21, QString(), [] {
    if (frmMenuPrincipal)
      frmMenuPrincipal->ExecutaAbrirManual();
  });
  RegistraAcao(24, QStringLiteral("TfrmSobre"), [] {
    GravaAcessoItemMenu(24);
    MostraSobre();
  });
}

void TfrmMenuPrincipal::showEvent(QShowEvent *event)
{
  // FormShow is deliberately not called from here: ExecutaInicializacao calls it after show().
  // Restoring a minimized window therefore does not clear the import flags or read the quote dates
  // again.
  QMainWindow::showEvent(event);
}

void TfrmMenuPrincipal::resizeEvent(QResizeEvent *event)
{
  QMainWindow::resizeEvent(event);
  // Runs after the base class has laid out the central widget, whose new size decides where the
  // two background halves go.
  FormResize();
}

void TfrmMenuPrincipal::closeEvent(QCloseEvent *event)
{
  // Once the user has agreed, m_fechando stays true, so a further close event while the program is
  // ending is accepted without asking or saving again.
  if (m_fechando || FormClose()) {
    m_fechando = true;
    event->accept();
  } else {
    event->ignore();
  }
}
