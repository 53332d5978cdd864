#pragma once
// The sector register "Setores": a browse screen over the local SETOR rows
// (search, browse, add, rename, remove, list). A maintainer's rename is
// published to the central alteracao_setor and acao_setor in the same step
// as the local one (both databases or neither); insertions and removals stay
// local. The funds sector 23, which the quote import assigns, is never
// removed. Its listing is "Lis-06".

#include "core/data/Navegacao.h"
#include "core/widgets/TelaNavegacao.h"
#include "platform/Listagem.h"

#include <QString>
#include <cstdint>

class QPushButton;
class QWidget;
class TQuery;

// The sector the quote import puts the funds in.
inline constexpr int32_t kIdfSetorFundos = 23;

// ------------------------------------------------------------------ rules

// A sector other than `idfSetor` has exactly this description.
bool ExisteDesSetor(const QString &desSetor, int32_t idfSetor);
// Renames the sector from `desSetorDe` to `desSetorPara`. A maintainer's
// rename also goes to the central alteracao_setor and acao_setor, all of it
// or nothing (the user told, false). The computed dates are cleared.
bool AtualizaSetores(int32_t idfSetor, const QString &desSetorDe, const QString &desSetorPara);
// Adds a local sector, committed; the computed dates are cleared.
void IncluiSetor(const QString &desSetor);
// Removes a sector no stock uses and sets its generator back (never below
// the funds sector); otherwise tells the user why not and returns false.
bool RemoveSetor(int32_t idfSetor);
// The refusal of removing a sector used by `qtdAcoes` stocks; empty for none.
QString MsgSetorUtilizado(qint64 qtdAcoes);

// The screen's description for the browse frame.
TDescricaoNavegacao DescricaoSetores();

// Menu item 5: records the access and shows the screen modally.
void ExecutaAbrirSetores();
// The sector classification page in the browser.
void AbreLinkClasSetor();

// ---------------------------------------------------------------- screens

class TfrmSetores : public TfrmNavegacao {
  Q_OBJECT
public:
  explicit TfrmSetores(QWidget *parent = nullptr);

  QWidget *editDesSetor() const { return Campo(0); }
  QPushButton *btnBrowser = nullptr;
};

// "Listagem de Setores" (Lis-06): one line per sector, the count at the end.
namespace TfrmLisSetores {
Listagem::Definicao Definicao();
QList<Listagem::Registro> Registros(TQuery &relatorio);
}  // namespace TfrmLisSetores
