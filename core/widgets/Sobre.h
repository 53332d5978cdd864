#pragma once
// The about box: the product's logo and name, the program file's version and
// date, the rights notice, the site and the support address.

#include "core/widgets/DialogoCentrado.h"

#include <QString>

class QFrame;
class QLabel;
class QPushButton;

class TfrmSobre : public TDialogoCentrado {
  Q_OBJECT
public:
  TfrmSobre();

  QFrame *pnlSobre;
  QFrame *shpSobre;
  QLabel *imgSobre;
  QLabel *lblNomeProduto_1;
  QLabel *lblVersao;
  QLabel *lblData;
  QLabel *lblDireitos;
  QLabel *lblSite;
  QLabel *lblSuporte;
  QPushButton *btnOK;

  // The program file whose version and date are shown; the running program
  // unless a test points it elsewhere.
  QString arquivoPrograma;

  // Handlers, public so that tests can act as the user would.
  void FormShow() override;
  void lblSiteClick();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;
};

extern TfrmSobre *frmSobre;

// The menu's "Sobre": creates the box on first use (it is kept) and shows it
// modally.
void MostraSobre();
