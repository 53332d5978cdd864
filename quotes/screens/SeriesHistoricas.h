#pragma once
// The quote-file download dialog: the user picks one of the exchange's quote
// files (a day of the current year, one of the last twelve months, or a year)
// and the browser is sent to its address, so that it saves the archive into
// the Downloads folder for the import. It stays open after OK, so several
// files can be requested one after the other.

#include "core/widgets/DialogoCentrado.h"

#include <QString>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;

class TfrmSeriesHistoricas : public TDialogoCentrado {
  Q_OBJECT
public:
  TfrmSeriesHistoricas();

  QLabel *lblSerieDiaria;
  QComboBox *cboxMesSerieDiaria;
  QComboBox *cboxDiaSerieDiaria;
  QLabel *lblSerieMensal;
  QComboBox *cboxSerieMensal;
  QLabel *lblSerieAnual;
  QComboBox *cboxSerieAnual;
  QPushButton *btnOK;
  QPushButton *btnFechar;

  // Handlers, public so that tests can act as the user would.
  void FormShow() override;
  void btnOKClick();
  void btnFecharClick();
  void cboxMesSerieDiariaChange();
  void cboxMesSerieDiariaEnter();
  void cboxDiaSerieDiariaEnter();
  void cboxSerieMensalEnter();
  void cboxSerieAnualEnter();
  // Fills the day combo with the business days of the chosen month, latest
  // first.
  void MontaDiasSerieDiaria();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  // The next expected quote date's month and day selected, the monthly and
  // yearly texts empty, OK focused.
  void MostraPadrao();

  // Month name and two-digit day of the business day after the latest quote,
  // taken each time the dialog is shown.
  QString m_nomMes;
  QString m_nroDia;
};
