#pragma once
// The database-change scripts "Alterar Banco": a central browse screen over
// alteracao_banco without alteration. The administrator writes SQL for the
// local databases; every installation applies each script once at its next
// launch, in the order of date and order number. Each script written or
// removed here also writes or deletes its local ALTERACAO_BANCO key, so the
// author's own database never runs it: the key is committed before the
// central script, and taken back when the central write fails. Every script is
// stored signed (core/data/AssinaturaScripts.h); the screen and its listing
// "Lis-10" never show the signature line.

#include "core/data/Navegacao.h"
#include "core/widgets/TelaNavegacao.h"
#include "platform/Listagem.h"

#include <QDate>
#include <QString>

#include <functional>

class QPlainTextEdit;
class QTimer;
class TQuery;

// The longest script text, line ends stored as CR LF.
inline constexpr int kMaxDesSqlAlteraBanco = 1285;

// ------------------------------------------------------------------ rules

// What the format checks of a new script found: an empty message when the
// text may be included, else the message and where the caret goes (an
// offset in the text with every line end counted as one character).
struct t_verscr {
  QString mensagem;
  int posicao = -1;
};

// The checks on the SQL text, in order: not empty, not longer than the
// limit, one statement per line when there is more than one ";" (each line
// end preceded by ";"), the last line ended by ";". CR LF, LF and CR each
// end a line.
t_verscr VerificaSqlAlteraBanco(const QString &sql);
// The text as stored: trimmed of blanks and line breaks, lines ended by CR LF.
QString NormalizaSqlAlteraBanco(const QString &sql);

// The next order number of `data`: the largest stored + 1, 1 for a date
// without scripts; -1 when the read failed (logged).
int ObtemProximaOrdemAlteraBanco(const QDate &data);
// True when the central table holds that key (false also after a failed
// read, logged).
bool VerificaChaveAlteraBanco(int nroOrdem, const QDate &data);
// Signs the script with the key file of `assinatura/arquivo_chave_scripts`
// and writes it centrally and its local key: the central insert runs first
// (a key taken or a refusal ends it before anything is committed), then the
// local key is committed, then the central script. Without a readable key
// nothing is written and the user is told; when the central write fails the
// local key is removed again (the user told, logged). True when both
// committed.
bool IncluiAlteraBanco(const QDate &data, int nroOrdem, const QString &desSql);
// Called by the inclusion with "local" once the local key is committed and
// with "central" once the central script is (empty: none). For the tests
// that cut an inclusion short.
void usaAoAvancarInclusaoAlteraBanco(std::function<void(const char *etapa)> chamada);
// Deletes the script centrally, then its local key; neither when the central
// delete fails. Other installations keep their keys.
bool RemoveAlteraBanco(const QDate &data, int nroOrdem);

// The screen's description for the browse frame. `posicaoCursor`, when
// given, receives where the caret goes after a refused script.
TDescricaoNavegacao DescricaoAlteraBanco(std::function<void(int)> posicaoCursor = {});

// Menu item 28: records the access and shows the screen modally.
void ExecutaAbrirAlteraBanco();

// ---------------------------------------------------------------- screens

class TfrmAlteraBanco : public TfrmNavegacao {
  Q_OBJECT
public:
  explicit TfrmAlteraBanco(QWidget *parent = nullptr);

  QWidget *medtDatAlteracao() const { return Campo(0); }
  QWidget *editNroOrdem() const { return Campo(1); }
  QPlainTextEdit *reditDesSQL() const;

protected:
  bool eventFilter(QObject *obj, QEvent *event) override;

private:
  int m_posicaoCursor = -1;
};

// "Listagem de Alterações no Banco" (Lis-10), landscape: the date and the
// order, below them the script in a fixed area (a longer one is cut).
namespace TfrmLisAlteraBanco {
Listagem::Definicao Definicao();
QList<Listagem::Registro> Registros(TQuery &relatorio);
}  // namespace TfrmLisAlteraBanco

// The lines of `texto` as they fit a fixed area `larguraMm` wide and
// `linhas` lines high in Arial `pontos`: its own lines, a long one broken at
// the width (at a blank where there is one), what is past the area left out.
QStringList CortaTextoListagem(const QString &texto, double larguraMm, int linhas, double pontos = 10);
// `texto` cut by CortaTextoListagem into exactly `linhas` lines of `banda`,
// the first behind a dash: the band keeps its height whatever the text.
void AcrescentaTextoCortado(Listagem::Banda &banda, const QString &texto, double larguraMm, int linhas);
