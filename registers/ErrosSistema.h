#pragma once
// The system error log "Erros do Sistema": a central, read-only browse
// screen over log_erro_sistema, which every installation writes when a
// routine catches a failure. The administrator searches, reads, removes and
// lists the rows; a row is addressed by its user and its second, so a
// removal takes every row of that user and second. Its listing is "Lis-11".

#include "core/data/Navegacao.h"
#include "core/widgets/TelaNavegacao.h"
#include "platform/Listagem.h"

#include <QDateTime>
#include <QString>

class TQuery;

// ------------------------------------------------------------------ rules

// `valor` laid into a mask of '0' places and literal characters
// ("000.000.000-00"): each place takes the next character, places left
// over stay blank, characters left over are dropped.
QString FormataMascaraTexto(const QString &valor, const QString &mascara);
// Only the digits of a masked field's text.
QString SoDigitos(const QString &texto);

// Deletes every row of that user and second (logged on failure).
bool RemoveErrosSistema(const QString &cpfUsuario, const QDateTime &datHorErro);

// The screen's description for the browse frame.
TDescricaoNavegacao DescricaoErrosSistema();

// Menu item 33: records the access and shows the screen modally.
void ExecutaAbrirErrosSistema();

// ---------------------------------------------------------------- screens

class TfrmErrosSistema : public TfrmNavegacao {
  Q_OBJECT
public:
  explicit TfrmErrosSistema(QWidget *parent = nullptr);

  QWidget *medtCPFUsuario() const { return Campo(0); }
  QWidget *medtDatHorErro() const { return Campo(1); }
  QWidget *editDesErro() const { return Campo(2); }
  QWidget *reditMsgErro() const { return Campo(3); }
  QWidget *medtDesVersao() const { return Campo(4); }
  QWidget *medtDatVersao() const { return Campo(5); }
};

// "Listagem de Erros do Sistema" (Lis-11), landscape: per row the user, the
// moment, the routine, the version and its date, below them the message in
// a fixed area (a longer one is cut).
namespace TfrmLisErrosSistema {
Listagem::Definicao Definicao();
QList<Listagem::Registro> Registros(TQuery &relatorio);
}  // namespace TfrmLisErrosSistema
