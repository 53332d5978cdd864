/*
 * Offers the user's other profiles in a small dialog and either switches to the chosen one or only
 * reports it as a destination, depending on g_idt_troca_perfil. That global has to be set before
 * the dialog is shown, since both the title and the effect of OK follow it. Each showing refills
 * the combo box together with a parallel list of ids, and OK turns the selected row into an id
 * through that list. In destination mode the caller reads g_idf_perfil_destino after an accepted
 * result.
 */
#include "core/session/TrocaPerfil.h"

#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Tabelas.h"
#include "core/data/UsuarioMercado.h"
#include "core/session/Perfis.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/JanelaPrincipal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using ComandosSql::escreve;

TfrmTrocaPerfil::TfrmTrocaPerfil(QWidget *parent) : TDialogoCentrado(parent, Centro::JanelaPrincipalAposFormShow)
{
  setObjectName(QStringLiteral("frmTrocaPerfil"));
  setWindowTitle(QStringLiteral("Trocar Perfil"));

  editPerfilDe = new QLineEdit(this);
  editPerfilDe->setObjectName(QStringLiteral("editPerfilDe"));
  editPerfilDe->setReadOnly(true);
  // Out of the tab order; a click into it goes on to "Para Perfil".
  editPerfilDe->setFocusPolicy(Qt::ClickFocus);
  editPerfilDe->setMinimumWidth(150);
  lblPerfilDe = new QLabel(QStringLiteral("De Perfil"), this);
  lblPerfilDe->setObjectName(QStringLiteral("lblPerfilDe"));
  lblPerfilDe->setBuddy(editPerfilDe);

  cboxDesPerfil = new QComboBox(this);
  cboxDesPerfil->setObjectName(QStringLiteral("cboxDesPerfil"));
  cboxDesPerfil->setEditable(false);
  cboxDesPerfil->setMinimumWidth(150);
  lblDesPerfil = new QLabel(QStringLiteral("Para Perfil"), this);
  lblDesPerfil->setObjectName(QStringLiteral("lblDesPerfil"));
  lblDesPerfil->setBuddy(cboxDesPerfil);

  btnOK = CriaBotao(this, QStringLiteral("OK"), QStringLiteral("btnOK"));
  btnFechar = CriaBotao(this, QStringLiteral("Fechar"), QStringLiteral("btnFechar"));

  auto *campos = new QFormLayout;
  campos->addRow(lblPerfilDe, editPerfilDe);
  campos->addRow(lblDesPerfil, cboxDesPerfil);
  // A fixed dialog: its size follows the longest name at each opening.
  MontaDialogoFixo(this, campos, {btnOK, btnFechar});
  // editPerfilDe is left out, in keeping with its click-only focus policy.
  DefineOrdemTab({cboxDesPerfil, btnOK, btnFechar});

  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnFechar, &QPushButton::clicked, this, [this] { btnFecharClick(); });
  // Both fields send their events through eventFilter, which tells them apart by pointer.
  editPerfilDe->installEventFilter(this);
  cboxDesPerfil->installEventFilter(this);
}

void TfrmTrocaPerfil::FormShow()
{
  setWindowTitle(g_idt_troca_perfil == QLatin1String("M") ? QStringLiteral("Trocar Perfil")
                                                          : QStringLiteral("Mover para Perfil"));
  editPerfilDe->setText(ObtemDesPerfil(g_idf_usuario, g_idf_perfil));
  MontaComboTrocaPerfil();
  // The combo box already has its first profile selected, so the user can confirm at once.
  btnOK->setFocus();
}

void TfrmTrocaPerfil::MontaComboTrocaPerfil()
{
  cboxDesPerfil->clear();
  // Cleared together with the combo box: row i of the combo must always correspond to m_idfs[i].
  m_idfs.clear();
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select DES_PERFIL,",
              "       IDF_PERFIL",
              "  from PERFIL",
              "  where IDF_USUARIO = :IdfUsuario and",
              "        IDF_PERFIL <> :IdfPerfil",
              "  order by DES_PERFIL"});
  // Fills both query parameters, so it must come before Open. The current profile is left out
  // because moving to it would change nothing.
  AtribuiUsuarioPerfil(q);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    cboxDesPerfil->addItem(q.FieldByName(QStringLiteral("DES_PERFIL")).AsString().trimmed());
    m_idfs << static_cast<int32_t>(q.FieldByName(QStringLiteral("IDF_PERFIL")).AsInteger());
  }
  q.Close();
  // With no other profile the index is -1, which btnOKClick treats as a cancel.
  cboxDesPerfil->setCurrentIndex(m_idfs.isEmpty() ? -1 : 0);
}

void TfrmTrocaPerfil::btnOKClick()
{
  const int i = cboxDesPerfil->currentIndex();
  // Nothing to choose: OK does what Fechar does.
  if (i < 0 || i >= m_idfs.size()) {
    done(QDialog::Rejected);
    return;
  }
  // The row number leads to the id. If the combo shows "Alfa" (id 8) and "Zeta" (id 5), m_idfs is
  // {8, 5} and choosing row 1 gives 5.
  const int32_t idfPerfil = m_idfs[i];
  // Mode "M" carries out the switch here, before the dialog closes. In any other mode the current
  // profile stays as it is and only the destination is recorded.
  if (g_idt_troca_perfil == QLatin1String("M"))
    TrocaPerfil(idfPerfil);
  else
    g_idf_perfil_destino = idfPerfil;
  done(QDialog::Accepted);
}

// Leaves g_idf_perfil_destino as it was, so callers must check the dialog's result before using
// it.
void TfrmTrocaPerfil::btnFecharClick() { done(QDialog::Rejected); }

bool TfrmTrocaPerfil::eventFilter(QObject *obj, QEvent *event)
{
  // Focus is passed on, but the event is not swallowed: returning false lets the field finish its
  // own focus handling.
  if (obj == editPerfilDe && event->type() == QEvent::FocusIn) {
    cboxDesPerfil->setFocus();
    return false;
  }
  // A key that avancaComTecla handled is stopped here, so the combo box does not act on it as
  // well.
  if (obj == cboxDesPerfil && event->type() == QEvent::KeyPress
      && avancaComTecla(static_cast<QKeyEvent *>(event), false))
    return true;
  return TDialogoCentrado::eventFilter(obj, event);
}
