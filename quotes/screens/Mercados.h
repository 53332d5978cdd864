#pragma once
// The markets in which the stable-stock rule applies, chosen from the
// parameters screen. The choice is stored as soon as the dialog closes, and
// the highlights computed under the old choice are dropped.

#include "core/base/Global.h"

#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QPushButton;

// The six market flags of the profile's row as the dialog read them; a
// chosen market's flag holds its own number ('0'..'5'), another is empty.
struct t_merdes {
  QString idc_a_vista;
  QString idc_futuro;
  QString idc_leilao;
  QString idc_fracionario;
  QString idc_de_opcoes;
  QString idc_a_termo;

  // The flag of market 0..5.
  const QString &flag(int mercado) const;
  QString &flag(int mercado);
};

// Whether the ticked boxes (markets 0..5) differ from the flags as read;
// `mercadoAtualAlterado` tells whether a market that changed is the
// profile's market or the one chosen on the parameters screen.
bool VerAlteracaoMercados(const t_merdes &retrato, const std::array<bool, 6> &marcados, SmallInt mercadoPerfil,
                          SmallInt mercadoTela, bool &mercadoAtualAlterado);

// Reads the profile's six flags; stores them as the boxes say.
t_merdes LeMercadosEstaveis();
void GravaMercadosEstaveis(const std::array<bool, 6> &marcados);

class TfrmMercados : public QDialog {
  Q_OBJECT
public:
  explicit TfrmMercados(QWidget *pai = nullptr);

  QCheckBox *cboxVista, *cboxFuturo, *cboxLeilao, *cboxFracionario, *cboxOpcoes, *cboxTermo;
  QPushButton *btnFechar;

  // The market chosen on the parameters screen while the dialog is open.
  SmallInt MercadoTela = 0;
  // Whether the parameters screen's visit changed the markets: handed in
  // when the dialog opens, set by every Fechar to whether it stored a change.
  bool Alterou = false;

  void FormShow();
  void btnFecharClick();
  // Compares the boxes with the flags read at opening; sets
  // g_idc_mercado_atual_alterado.
  bool VerAlteracaoMercados();

  // The box of market 0..5, and what the six say.
  QCheckBox *Caixa(int mercado) const;
  std::array<bool, 6> Marcados() const;

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  t_merdes m_retrato;
};
