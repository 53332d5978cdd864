/*
 * Builds the start-up splash and ties it to the data level's progress notices. The constructor
 * registers the notice routines but does not set frmAbertura, so its creator must. Each routine
 * tests that pointer when it runs, and so can still be called before the assignment or after the
 * splash is gone.
 */
#include "core/widgets/Abertura.h"

#include "core/data/Progresso.h"
#include "core/widgets/Mensagem.h"

#include <QPixmap>

TfrmAbertura *frmAbertura = nullptr;

// The macro declares a function of its own, so it must be expanded outside any namespace.
static void initResources() { Q_INIT_RESOURCE(Velbrook); }

void InicializaRecursos()
{
  static bool feito = false;
  if (!feito) {
    initResources();
    feito = true;
  }
}

// The resources are registered before the picture is read from them.
static QPixmap imagemAbertura()
{
  InicializaRecursos();
  return QPixmap(QStringLiteral(":/imagens/abertura.jpg"));
}

TfrmAbertura::TfrmAbertura() : JanelaAbertura(imagemAbertura(), QStringLiteral("Carregando..."))
{
  InstalaAvisosAbertura();
  pnlAbertura->setFocusPolicy(Qt::StrongFocus);

  shpAbertura = new QFrame(pnlAbertura);
  shpAbertura->setGeometry(35, 20, 98, 122);
  shpAbertura->setFrameStyle(QFrame::Box | QFrame::Plain);
  shpAbertura->stackUnder(imgAbertura);

  pnlAbertura->setFocus();
}

void ReexibeAbertura()
{
  if (frmAbertura) {
    frmAbertura->show();
    frmAbertura->repaint();
  }
  ProcessaPintura();
}

void InstalaAvisosAbertura()
{
  AvisosProgresso a;
  a.Situacao = [](const QString &texto) {
    if (frmAbertura)
      frmAbertura->MostraSituacao(texto);
  };
  a.Repinta = [] {
    if (frmAbertura)
      frmAbertura->repaint();
  };
  a.Andamento = [](const QString &texto, int percentual) {
    if (frmAbertura)
      frmAbertura->MostraAndamento(texto, percentual);
  };
  a.Reexibe = ReexibeAbertura;
  a.Encerra = [] {
    if (frmAbertura) {
      frmAbertura->close();
      delete frmAbertura;
      // Later notices then find null instead of the deleted splash.
      frmAbertura = nullptr;
    }
  };
  DefineAvisosProgresso(std::move(a));
}
