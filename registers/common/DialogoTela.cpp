/*
 * Opens the small dialogs and routes focus and keys between their fields. PassaFoco and
 * AvancaComEnter record a field in a hash and install the dialog as its event filter; eventFilter
 * then looks up the object an event came from in those hashes. Each opening goes through showEvent
 * to the derived dialog's FormShow.
 */
#include "registers/common/DialogoTela.h"

#include "core/widgets/JanelaPrincipal.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

TDialogoTela::TDialogoTela(const QString &nome, const QString &legenda, QWidget *pai) : QDialog(pai)
{
  setObjectName(nome);
  if (!legenda.isEmpty())
    setWindowTitle(legenda);
}

void TDialogoTela::showEvent(QShowEvent *evento)
{
  QDialog::showEvent(evento);
  // A restore after minimising is no new opening: what the user chose stays.
  if (evento->spontaneous())
    return;
  FormShow();
}

bool TDialogoTela::eventFilter(QObject *objeto, QEvent *evento)
{
  // The event goes on to the shown field even though the focus has already moved.
  if (evento->type() == QEvent::FocusIn)
    if (QWidget *destino = m_destinos.value(objeto))
      destino->setFocus();
  if (evento->type() == QEvent::KeyPress && m_avancos.contains(objeto)) {
    if (VerTeclaAvanca(static_cast<QKeyEvent *>(evento), m_avancos.value(objeto))) {
      focusNextChild();
      // Consumed, so that the same Enter reaches neither the field nor a default button.
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

QPushButton *TDialogoTela::Botao(const QString &legenda, const char *nome, bool enterAciona)
{
  auto *b = new QPushButton(legenda, this);
  b->setObjectName(QString::fromLatin1(nome));
  if (!enterAciona)
    b->setAutoDefault(false);
  return b;
}

QHBoxLayout *TDialogoTela::LinhaBotoes(std::initializer_list<QPushButton *> botoes, Alinhamento alinhamento)
{
  auto *linha = new QHBoxLayout;
  linha->addStretch();
  for (QPushButton *b : botoes)
    linha->addWidget(b);
  // Equal stretches on both sides centre the row; the leading one alone pushes it right.
  if (alinhamento == Alinhamento::Centro)
    linha->addStretch();
  return linha;
}

void TDialogoTela::PassaFoco(QWidget *mostrado, QWidget *destino)
{
  m_destinos.insert(mostrado, destino);
  mostrado->installEventFilter(this);
}

void TDialogoTela::AvancaComEnter(QWidget *campo, bool tambemSeta)
{
  m_avancos.insert(campo, tambemSeta);
  campo->installEventFilter(this);
}
