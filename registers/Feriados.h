#pragma once
// The holiday register: the central holiday calendar in an editable grid,
// written on OK to the central and the local table together. It saves and
// closes with OK only once every movable holiday of the current year has been
// moved off last year's day and month; a refused OK stores nothing.

#include <QDialog>
#include <QTableWidget>

class QPushButton;

class TfrmFeriados : public QDialog {
  Q_OBJECT
public:
  TfrmFeriados();

  QTableWidget *stgrFeriados;
  QPushButton *btnOK;
  QPushButton *btnCancelar;

  void FormShow();
  void FormActivate();
  void btnOKClick();
  // Whether the grid differs from what was loaded.
  bool Alterado() const;

protected:
  void showEvent(QShowEvent *event) override;
  bool event(QEvent *event) override;

private:
  void SelecionaDados();
  void PreencheGrade();
  void PintaMoveis();
  QList<QStringList> linhasCompletas() const;
  bool salva(const QList<QStringList> &linhas);

  QList<QStringList> m_carregadas;  // date, name, "SIM"/"NÃO", "SIM"/"NÃO"
  bool m_ativacaoTratada = false;
};
