#pragma once
// The dialogs of the most recommended stocks and sectors: no parameter
// fields, only "Exportar para Excel", OK and "Fechar". The month, the quote
// date, the market and the filter come from the session at showing and OK.

#include "core/data/Global_DB.h"

#include "registers/common/DialogoTela.h"

class QCheckBox;
class QPushButton;

class TfrmMaisRecom : public TDialogoTela {
  Q_OBJECT
public:
  explicit TfrmMaisRecom(bool setores);

  QCheckBox *cboxExportar;
  QPushButton *btnOK;
  QPushButton *btnFechar;

  void FormShow() override;
  void cboxExportarClick();
  void btnOKClick();
  void btnFecharClick();

  TDateTime DatCartRecom() const { return m_dat_cart_recom; }

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  const bool m_setores;
  t_filaco m_filtro;
  TDateTime m_dat_cart_recom = 0;
};

class TfrmAcoesMaisRecom : public TfrmMaisRecom {
  Q_OBJECT
public:
  TfrmAcoesMaisRecom() : TfrmMaisRecom(false) {}
};

class TfrmSetoresMaisRecom : public TfrmMaisRecom {
  Q_OBJECT
public:
  TfrmSetoresMaisRecom() : TfrmMaisRecom(true) {}
};
