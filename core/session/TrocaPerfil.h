#pragma once
// The profile dialog: in mode "M" (g_idt_troca_perfil) it switches the
// current profile, in any other mode it chooses the profile a stock is
// moved to (g_idf_perfil_destino). It lists the user's other profiles by
// name, rebuilt at every opening.

#include "core/widgets/DialogoCentrado.h"

#include <QList>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmTrocaPerfil : public TDialogoCentrado {
  Q_OBJECT
public:
  explicit TfrmTrocaPerfil(QWidget *parent = nullptr);

  QLabel *lblPerfilDe;
  QLineEdit *editPerfilDe;
  QLabel *lblDesPerfil;
  QComboBox *cboxDesPerfil;
  QPushButton *btnOK;
  QPushButton *btnFechar;

  // Handlers, public so that tests act as the user would.
  void FormShow() override;
  void MontaComboTrocaPerfil();
  void btnOKClick();
  void btnFecharClick();

  // The ids of the combo box's items, in the same order.
  const QList<int32_t> &IdfsPerfis() const { return m_idfs; }

protected:
  bool eventFilter(QObject *obj, QEvent *event) override;

private:
  QList<int32_t> m_idfs;
};
