#include "companions/restorer/MenuPrincipal.h"

#include "companions/installer/Mensagem.h"
#include "companions/installer/Tabelas.h"
#include "core/base/Global.h"
#include "core/base/Processos.h"
#include "core/data/Aplicativo.h"
#include "core/data/ManutencaoBanco.h"
#include "platform/Dialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <exception>

namespace Quellor {

namespace {

const QString g_nom_launcher = QStringLiteral("Tarnlow");

}  // namespace

bool InstalaLauncherPendente(const QString &pastaPrograma)
{
  // A refusal is remembered as Velbrook's own would be: that launcher is not
  // downloaded again.
  return InstalaAplicativoRegistrando(QDir(pastaPrograma).filePath(g_nom_launcher),
                                      QStringLiteral("InstalaLauncherPendente"))
      .instalado;
}

t_restauracao RestauraBanco()
{
  // The compaction Velbrook started at its end runs as a "Velbrook" of its
  // own: it is waited for, not taken for the program the user must close.
  // Its backup is the one restored here, so it restores nothing itself.
  if (VerCompactacaoEmAndamento()) {
    Instalador::ExibeMensagem(QStringLiteral("Aguarde. Efetuando a compactação..."));
    AdiaRestauracaoDoCuidado();
    AguardaCompactacao(Instalador::RepintaEspera);
    Instalador::OcultaMensagem();
  }
  if (VerProgramaExecutando(QStringLiteral("Velbrook"))) {
    Dialogs::Erro(QStringLiteral("Feche a aplicação \"Velbrook\" antes de restaurar o banco."));
    return t_restauracao::VelbrookExecutando;
  }
  // What is lost cannot be had back: Enter must not be a Yes.
  if (!Dialogs::Confirmacao(
          QStringLiteral("O banco de dados \"ACOES.FDB\" será restaurado. TODAS as alterações feitas após o "
                         "último backup serão perdidas. Confirma?"), Dialogs::Padrao::Nao))
    return t_restauracao::NaoConfirmada;
  if (!Instalador::VerFerramentasBanco()) {
    Dialogs::Erro(QStringLiteral("Arquivo \"gbak\" ou \"gfix\" não encontrado."));
    return t_restauracao::FerramentasAusentes;
  }
  if (!QFileInfo(ObtemArquivoBackupLocal()).isFile()) {
    Dialogs::Erro(QStringLiteral("Arquivo \"ACOES.fbk\" não encontrado."));
    return t_restauracao::BackupAusente;
  }
  Instalador::ExibeMensagem(QStringLiteral("Aguarde. Restaurando o banco de dados..."));
  // The same restore as the installer's: the installed file is replaced only
  // by a restore that succeeded, and a failure says so with its reason.
  if (!Instalador::RestauraBanco())
    return t_restauracao::Falhou;
  Dialogs::Informacao(QStringLiteral("Restauração concluída."));
  return t_restauracao::Concluida;
}

TfrmMenuPrincipal::TfrmMenuPrincipal(const QString &pastaPrograma, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_pastaPrograma(pastaPrograma.isEmpty() ? QCoreApplication::applicationDirPath() : pastaPrograma)
{
  setObjectName(QStringLiteral("frmMenuPrincipal"));
  setWindowTitle(QStringLiteral("Quellor"));
  setFixedSize(428, 196);

  QFont negrito = font();
  negrito.setBold(true);
  const auto botao = [&](const char *nome, const QString &texto, int y) {
    auto *b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nome));
    b->setFont(negrito);
    b->setGeometry(134, y, 160, 40);
    return b;
  };
  btnRestaurar = botao("btnRestaurar", QStringLiteral("Restaurar Banco"), 48);
  btnFechar = botao("btnFechar", QStringLiteral("Fechar"), 108);
  connect(btnRestaurar, &QPushButton::clicked, this, [this] { btnRestaurarClick(); });
  connect(btnFechar, &QPushButton::clicked, this, [this] { btnFecharClick(); });

  if (const QScreen *tela = QGuiApplication::primaryScreen()) {
    const QRect area = tela->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void TfrmMenuPrincipal::FormShow() { InstalaLauncherPendente(m_pastaPrograma); }

void TfrmMenuPrincipal::btnRestaurarClick()
{
  if (m_restaurando)
    return;
  // The buttons are the window's only input: disabled, they drop every click
  // and key, and a close request is refused below; the window and the message
  // box go on painting. Input that waited while the tools ran reaches the
  // still disabled buttons before they take input again, so nothing queued
  // can start a second restore.
  struct Guarda {
    TfrmMenuPrincipal *w;
    ~Guarda()
    {
      if (std::uncaught_exceptions() == 0)
        QCoreApplication::processEvents();
      w->m_restaurando = false;
      w->btnRestaurar->setEnabled(true);
      w->btnFechar->setEnabled(true);
    }
  };
  m_restaurando = true;
  btnRestaurar->setEnabled(false);
  btnFechar->setEnabled(false);
  Guarda guarda{this};
  RestauraBanco();
}

void TfrmMenuPrincipal::btnFecharClick() { close(); }

std::unique_ptr<TfrmMenuPrincipal> IniciaQuellor(const QString &pastaPrograma)
{
  g_dir_usuario = QDir::homePath();
  auto frmMenuPrincipal = std::make_unique<TfrmMenuPrincipal>(pastaPrograma);
  Instalador::CriaMensagem(frmMenuPrincipal.get());
  Instalador::CriaDataModule();
  return frmMenuPrincipal;
}

void TfrmMenuPrincipal::showEvent(QShowEvent *event)
{
  QWidget::showEvent(event);
  // A window brought back from the task bar is no new opening.
  if (!event->spontaneous())
    FormShow();
}

void TfrmMenuPrincipal::closeEvent(QCloseEvent *event)
{
  if (m_restaurando)
    event->ignore();
  else
    QWidget::closeEvent(event);
}

}  // namespace Quellor
