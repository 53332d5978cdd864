#pragma once
// "Parâmetros do Sistema": the administrator edits the central
// parametro_sistema row (quote-file page, sector-classification page, page
// size of the local rebuild). The checks run on "&Fechar"; only a change is
// written, after a confirmation.

#include "registers/common/DialogoTela.h"

#include <QString>

class QLineEdit;
class QPushButton;
class QStatusBar;

struct TParSistema {
  QString link_cotacoes;
  QString link_clas_setor;
  QString vlr_page_size;
  bool operator==(const TParSistema &) const = default;
};

// The first failing check of the three fields: the field's number (0 links,
// 1 classification, 2 page size) and the message; -1 and empty when all pass.
struct TFalhaParSistema {
  int campo = -1;
  QString mensagem;
};
TFalhaParSistema VerificaParSistema(const TParSistema &p);

// The central row, trimmed; empty texts without a row. False on failure
// (logged under "InicializaFormParSistema"), the values empty.
bool LeParSistema(TParSistema &p);

// Writes the trimmed values to every central row, or inserts the first one
// into an empty table. False on failure, logged under "AtualizaParSistema"
// and not shown.
bool AtualizaParSistema(const TParSistema &p);

// Menu item 35.
void ExecutaAbrirParSistema();

class TfrmParSistema : public TDialogoTela {
  Q_OBJECT
public:
  explicit TfrmParSistema(QWidget *parent = nullptr);

  QLineEdit *editLinkCotacoes;
  QLineEdit *editLinkClasSetor;
  QLineEdit *editPageSize;
  QPushButton *btnFechar;
  QStatusBar *sbarParSistema;

  void FormShow() override;
  void btnFecharClick();

protected:
  bool eventFilter(QObject *objeto, QEvent *event) override;

private:
  void InicializaFormParSistema();
  void MostraRegistroParSistema(const TParSistema &p);
  TParSistema Campos() const;
  QLineEdit *Campo(int i) const;

  TParSistema t_regant;  // the values as shown, to detect changes and undo a failed check
};
