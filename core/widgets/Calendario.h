#pragma once
// The shared date picker of every date field: a modal month calendar that
// marks weekends and holidays, names a clicked holiday in a hint and accepts
// a double-clicked day only after the check of the mode its caller asked
// for. Inputs and output travel in the picker's globals (g_cod_calendario,
// g_dat_calendario, g_nro_cot_calendario, g_idc_calendario).

#include "core/base/Global.h"
#include "core/widgets/DialogoCentrado.h"

class QCalendarWidget;
class QPushButton;
class QTableView;

class TfrmCalendario : public TDialogoCentrado {
  Q_OBJECT
public:
  TfrmCalendario();

  QCalendarWidget *calvCalendario;
  QPushButton *btnHoje;

  // Handlers, public so that tests can act as the user would.
  void FormShow() override;
  void FormClose();
  void btnHojeClick();
  void calvCalendarioClick();
  // `naData`: the double click fell on a day (false: on the day names).
  void calvCalendarioDblClick(bool naData = true);
  // Gives the marked days of the page shown their red background.
  void calvCalendarioDrawDayItem();

  void done(int resultado) override;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  // The day the user last chose (or the one the picker opened on).
  TDateTime m_dat_lembrada = 0;
  // The year of the day the picker opened on.
  int m_ano_abertura = 0;
  QTableView *m_dias = nullptr;
};

extern TfrmCalendario *frmCalendario;

// Opens the picker on `data` in mode "FE", "DC", "CC", "DR" or "CR" (the
// number of quotes only matters to "DR"); true when a day was accepted, which
// is then in g_dat_calendario. The picker is created on first use and kept.
bool AbreCalendario(const QString &modo, Byte nroCotacoes, TDateTime data);

// The picker paints a day red when it is a Saturday, a Sunday or a holiday of
// g_lis_feriados, unless it is today.
bool VerDiaDestacado(TDateTime dia, TDateTime hoje);
