/*
 * Builds and runs the about box. The constructor lays out the fixed parts and leaves the version
 * and date labels empty; FormShow fills them from the file named by arquivoPrograma, so that path
 * can be changed between construction and showing. A left click on the site label arrives through
 * the event filter and opens the address. MostraSobre creates the single box on demand and reuses
 * it afterwards.
 */
#include "core/widgets/Sobre.h"

#include "core/base/Global.h"
#include "core/data/Global_DB.h"
#include "core/widgets/Abertura.h"
#include "core/widgets/JanelaPrincipal.h"
#include "platform/Dialogs.h"
#include "platform/FileVersion.h"
#include "platform/ShellOpen.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

TfrmSobre *frmSobre = nullptr;

namespace {

// Product texts of the box.
const QString textoDireitos = QStringLiteral("© Velbrook. Todos os direitos reservados.");
const QString textoSuporte = QStringLiteral("Suporte: suporte@velbrook.com.br");

// Width of the logo: the version line is centred on the text beside it.
constexpr int larguraLogo = 80;

QLabel *rotulo(QWidget *dono, const char *nome, const QString &texto, int y, int pixels, bool negrito = false)
{
  auto *l = new QLabel(texto, dono);
  l->setObjectName(QString::fromLatin1(nome));
  // The labels share one column, x 100 to 274, right of the logo; the height follows the font, so
  // 16 pixels give a label 24 high.
  l->setGeometry(100, y, 174, pixels + 8);
  l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  QFont fonte(QStringLiteral("DejaVu Sans"));
  fonte.setPixelSize(pixels);
  fonte.setBold(negrito);
  l->setFont(fonte);
  return l;
}

}  // namespace

TfrmSobre::TfrmSobre() : TDialogoCentrado(nullptr, Centro::Tela), arquivoPrograma(FileVersion::ProgramaAtual())
{
  InicializaRecursos();
  fixaDialogo(QStringLiteral("frmSobre"), QStringLiteral("Sobre"), 298, 235);

  pnlSobre = new QFrame(this);
  pnlSobre->setObjectName(QStringLiteral("pnlSobre"));
  pnlSobre->setGeometry(8, 8, 281, 182);
  pnlSobre->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  // A child widget paints its palette's Window colour only with this on; without it the white set
  // below would not show.
  pnlSobre->setAutoFillBackground(true);
  QPalette branco = pnlSobre->palette();
  branco.setColor(QPalette::Window, Qt::white);
  branco.setColor(QPalette::WindowText, Qt::black);
  pnlSobre->setPalette(branco);

  shpSobre = new QFrame(pnlSobre);
  shpSobre->setObjectName(QStringLiteral("shpSobre"));
  // One pixel larger than the logo on each side: 82 by 102 at (11, 30) around 80 by 100 at (12,
  // 31).
  shpSobre->setGeometry(11, 30, larguraLogo + 2, 102);
  shpSobre->setFrameStyle(QFrame::Box | QFrame::Plain);
  imgSobre = new QLabel(pnlSobre);
  imgSobre->setObjectName(QStringLiteral("imgSobre"));
  imgSobre->setGeometry(12, 31, larguraLogo, 100);
  imgSobre->setScaledContents(true);
  imgSobre->setPixmap(QPixmap(QStringLiteral(":/imagens/abertura.jpg")));

  lblNomeProduto_1 = rotulo(pnlSobre, "lblNomeProduto_1", QStringLiteral("Velbrook"), 14, 16, true);
  lblVersao = rotulo(pnlSobre, "lblVersao", QString(), 44, 11);
  lblData = rotulo(pnlSobre, "lblData", QString(), 62, 11);
  lblDireitos = rotulo(pnlSobre, "lblDireitos", textoDireitos, 88, 10);
  lblDireitos->setWordWrap(true);
  lblDireitos->setFixedHeight(30);
  // The site is read once, here; as the box is kept, a later change of g_des_site does not reach
  // the label.
  lblSite = rotulo(pnlSobre, "lblSite", g_des_site, 128, 11);
  QFont sublinhado = lblSite->font();
  sublinhado.setUnderline(true);
  lblSite->setFont(sublinhado);
  QPalette azul = lblSite->palette();
  azul.setColor(QPalette::WindowText, Qt::blue);
  lblSite->setPalette(azul);
  // The hand over the site while the pointer is on it, the default elsewhere.
  lblSite->setCursor(Qt::PointingHandCursor);
  // QLabel has no clicked signal, so the click is caught in eventFilter.
  lblSite->installEventFilter(this);
  lblSuporte = rotulo(pnlSobre, "lblSuporte", textoSuporte, 148, 10);

  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setGeometry(111, 201, 75, 25);
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

bool TfrmSobre::eventFilter(QObject *objeto, QEvent *evento)
{
  // Acts on the release of the left button and consumes it; other events go on to the base class.
  if (objeto == lblSite && evento->type() == QEvent::MouseButtonRelease
      && static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
    lblSiteClick();
    return true;
  }
  return TDialogoCentrado::eventFilter(objeto, evento);
}

void TfrmSobre::FormShow()
{
  QString versao;
  // A failed read does not stop the box: after the error the labels are still filled in.
  if (!ObtemVersaoArquivo(arquivoPrograma, versao))
    Dialogs::Erro(QStringLiteral("Inclua informações sobre a versão nas opções do Projeto."));
  lblVersao->setText(QStringLiteral("Versão: ") + versao);
  // The label shrinks to its text first, as the centring below needs the real width. With a width
  // of 101: (281 - 101) / 2 + 40 + 8 - 2 = 136, which puts its middle at about 187, the centre of
  // the other labels' column.
  lblVersao->adjustSize();
  const int largura = lblVersao->width();
  lblVersao->move((pnlSobre->width() - largura) / 2 + larguraLogo / 2 + pnlSobre->x() - 2, lblVersao->y());
  lblData->setText(QStringLiteral("Data: ")
                   + QFileInfo(arquivoPrograma).lastModified().date().toString(QStringLiteral("dd/MM/yyyy")));
  if (QWidget *principal = JanelaPrincipal())
    principal->repaint();
  repaint();
}

void TfrmSobre::lblSiteClick()
{
  const QString site = lblSite->text().trimmed();
  if (site.isEmpty())
    return;
  // The site is kept as a host name, as the start-up opens it.
  const QString endereco = site.contains(QLatin1String("://")) ? site : QStringLiteral("https://") + site;
  // The error quotes the site as the label shows it, without the prefix added above.
  if (!ShellOpen::AbreEndereco(endereco))
    Dialogs::Erro(QStringLiteral("Não foi possível abrir o site \"%1\".").arg(site));
}

void MostraSobre()
{
  if (!frmSobre)
    frmSobre = new TfrmSobre();
  Dialogs::Executa(*frmSobre);
}
