#pragma once
// The one dialog of the register browse screens: it lays out a screen's
// description (the button bar, the labelled fields, Fechar, the status bar),
// copies the typed texts into the controller before every event and shows
// the controller's state after it. The rules live in core/data/Navegacao.h.

#include "core/data/Navegacao.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;

class TfrmNavegacao : public QDialog {
  Q_OBJECT
public:
  // Over the data module's query of the description's database, or over
  // `origem` when given (owned).
  explicit TfrmNavegacao(TDescricaoNavegacao descricao, std::unique_ptr<TOrigemRegistros> origem = nullptr,
                         QWidget *parent = nullptr);
  ~TfrmNavegacao() override;

  TControleNavegacao &Controle() { return *m_controle; }
  const t_estado_navegacao &Estado() const { return m_controle->Estado(); }

  QFrame *pnlBotoes = nullptr;
  // The bar's buttons by their words ("Sel" ... "Lis") and the screen's own
  // after them; bbtnSeleciona ... bbtnLista by object name.
  QPushButton *Botao(const QString &palavra) const;
  QWidget *Campo(int indice) const { return m_campos.value(indice); }
  QLabel *Rotulo(int indice) const { return m_rotulos.value(indice); }
  QPushButton *btnFechar = nullptr;
  QStatusBar *sbarNavegacao = nullptr;

  // The typed text of a field as the controller takes it.
  QString TextoCampo(int indice) const;

  void FormShow();
  void btnFecharClick();

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *obj, QEvent *event) override;

private:
  void montaTela();
  // Runs one event of the controller between the two copies.
  void executa(const std::function<void()> &evento);
  void puxaTextos();
  // The fields' texts and states; mostraEstado also the buttons, the status
  // and the focus.
  void mostraCampos();
  void mostraEstado();
  void defineTextoCampo(int indice, const QString &texto);
  QWidget *alvoFoco(const QString &foco) const;

  std::unique_ptr<TOrigemRegistros> m_origem;
  std::unique_ptr<TControleNavegacao> m_controle;
  QList<QPushButton *> m_botoes;  // bar, then the screen's own
  QStringList m_palavras;         // parallel to m_botoes
  QList<QWidget *> m_campos;
  QList<QLabel *> m_rotulos;
};
