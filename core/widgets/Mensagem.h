#pragma once
// The three modeless wait boxes captioned "Mensagem" (a text; a text with a
// progress bar; a text, a progress bar and a Cancel button) and the routines
// that show, update and close them. The caller drives the progress bar and
// keeps the box painted by processing pending paint events between steps.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

class QFrame;

class TfrmMensagem : public QWidget {
  Q_OBJECT
public:
  TfrmMensagem();
  QLabel *lblMensagem;
};

class TfrmMensGauge : public QWidget {
  Q_OBJECT
public:
  TfrmMensGauge();
  QLabel *lblMensGauge;
  QProgressBar *ggeMensGauge;
  void FormCreate();
};

class TfrmMensCancela : public QWidget {
  Q_OBJECT
public:
  TfrmMensCancela();
  QFrame *pnlMensCancela;
  QLabel *lblMensCancela;
  QProgressBar *ggeMensCancela;
  QPushButton *btnCancelar;
  void FormCreate();
  void FormShow();

protected:
  void showEvent(QShowEvent *event) override;
};

// The current box of each kind; null while none is open.
extern TfrmMensagem *frmMensagem;
extern TfrmMensGauge *frmMensGauge;
extern TfrmMensCancela *frmMensCancela;

// Each show routine opens a fresh box of its kind in place of the current
// one, which it closes: a box never stays behind. Pair it with its close
// routine on every path (TGuardaMensagem does); a long loop shows the same
// box again through the update routine.
void MostraMensagem(const QString &texto);
void AtualizaMensagem(const QString &texto);
void FechaMensagem();
void MostraMensGauge(const QString &texto);
void AtualizaMensGauge(const QString &texto);
void FechaMensGauge();
void MostraMensCancela(const QString &texto);
void FechaMensCancela();

// Paints what is pending (boxes, the screen behind them) without taking user
// input, so a long loop never runs a nested action.
void ProcessaPintura();

// Moves the open progress box's bar to `posicao` and paints what is
// pending, at most every few hundredths of a second (the bar shows the
// position of its last paint): a loop that reports each of its rows spends
// its time on the rows, not on painting the box.
// A bar's first position, the first after its maximum changes or after the
// caller set its value itself, and its last are always painted. Nothing
// when no progress box is open.
void AvancaMensGauge(int posicao);

// Like ProcessaPintura, but lets keyboard and mouse reach the open
// cancellable box (and only it), so its Cancel button can be clicked.
void ProcessaPinturaCancela();

// The cancellable box's Cancel button holds the focus (it was clicked).
bool VerCancelarFocado();

// For its lifetime, keyboard and mouse input aimed at the windows open when it
// was made is dropped: a computation that keeps its screen painted starts no
// other change meanwhile, and what the user typed or clicked during the wait
// (put off by ProcessaPintura) is dropped when it ends, not run afterwards
// against what the screen then shows. A window opened meanwhile (a message)
// takes its input as usual.
class TBloqueiaEntrada {
public:
  TBloqueiaEntrada();
  ~TBloqueiaEntrada();
  TBloqueiaEntrada(const TBloqueiaEntrada &) = delete;
  TBloqueiaEntrada &operator=(const TBloqueiaEntrada &) = delete;

private:
  class Filtro;
  Filtro *m_filtro;
};

// The gauge look shared by the progress boxes: light blue bar, bold percentage.
void ConfiguraGauge(QProgressBar *gauge);
