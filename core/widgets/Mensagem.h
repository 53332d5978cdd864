#pragma once
// The three modeless wait boxes captioned "Mensagem" (a text; a text with a
// progress bar; a text, a progress bar and a Cancel button) and the routines
// that show, update and close them. The progress box's bar moves only through
// its progress (TProgresso), which keeps the box painted between steps.

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

class QFrame;

// The progress of a bar: a run from 0 to a maximum, moved by its routine a
// step at a time. A loop that reports each of its rows spends its time on
// the rows, not on painting the box: between the run's first position and
// its last (the maximum) the bar is painted at most every few hundredths of
// a second, and shows the position of its last paint. Without a bar (no box
// open) every call does nothing.
class TProgresso {
public:
  // How often the positions between the first and the last are painted.
  enum class Ritmo { Espacado, CadaPosicao };

  explicit TProgresso(QProgressBar *barra = nullptr) : m_barra(barra) {}
  TProgresso(const TProgresso &) = delete;
  TProgresso &operator=(const TProgresso &) = delete;

  // The one without a bar, for a routine with no box open.
  static TProgresso &Nenhum();

  // A fresh run: the bar at 0 of `maximo` (none below 0); the next position
  // is painted, whatever was painted before.
  void inicia(int maximo, Ritmo ritmo = Ritmo::Espacado);
  // Moves the bar to `posicao` (kept within its range) and paints what is
  // pending when the position is due to be seen.
  void avanca(int posicao);
  // Paints the last position asked for, when it was not painted yet.
  void conclui();

private:
  void pinta(int posicao);

  QProgressBar *m_barra;
  Ritmo m_ritmo = Ritmo::Espacado;
  bool m_pintou = false;  // a position of this run was painted
  int m_pintada = 0;
  int m_pedida = 0;
  QElapsedTimer m_desde;
};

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
  TProgresso progresso;  // the only writer of ggeMensGauge
  void FormCreate();
};

class TfrmMensCancela : public QWidget {
  Q_OBJECT
public:
  TfrmMensCancela();
  QFrame *pnlMensCancela;
  QLabel *lblMensCancela;
  QProgressBar *ggeMensCancela;
  TProgresso progresso;  // the only writer of ggeMensCancela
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

// The progress of the open progress box, for a routine that runs inside a
// box its caller opened; one that does nothing when no progress box is open.
// Ask again after the box may have closed.
TProgresso &ProgressoMensGauge();
// The same for the open cancellable box.
TProgresso &ProgressoMensCancela();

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
