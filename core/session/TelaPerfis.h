#pragma once
// The profiles screen "Perfis": a browse screen over the signed-in user's
// PERFIL rows (search, browse, add, rename, remove, list), the routines it
// runs (the copy of the current profile into a new one, the removal that
// moves the current profile on) and its listing "Lis-07".

#include "core/data/Navegacao.h"
#include "core/widgets/TelaNavegacao.h"
#include "platform/Listagem.h"

#include <QString>
#include <cstdint>

class QWidget;
class TQuery;

// ------------------------------------------------------------------ rules

// Another profile of the signed-in user, not `idfPerfil`, has exactly this
// name.
bool ExistePerfil(const QString &desPerfil, int32_t idfPerfil);
// Copies the current profile's report inputs, analysis parameters and
// filters of every market to the new profile, inside the local transaction
// and without committing. False when a statement failed.
bool CopiaPerfil(int32_t idfPerfilNovo);
// Adds a profile of that name as a copy of the current one and makes it the
// current profile (caption, computed dates cleared), committed. On a failed
// copy everything is rolled back, the user is told, and 0 is returned; else
// the new id.
int32_t IncluiPerfil(const QString &desPerfil);
// Renames the profile and commits; the caption follows when it is the
// current one.
void AlteraPerfil(int32_t idfPerfil, const QString &desPerfil);
// Removes the profile and its rows. When it is the current one, the user's
// lowest other profile becomes current and is stored as the last profile.
// Commits and reloads the parameters.
void RemovePerfil(int32_t idfPerfil);

// The screen's validation on a move (mode "A"), an Inc or Fechar (mode "I",
// origin "N" or "F"): empty and duplicate names refused, the rename or the
// insertion carried out. False keeps the user on the field.
bool ConfirmaAlteracaoPerfil(TControleNavegacao &controle, const QString &modo, const QString &origem);

// The screen's description for the browse frame.
TDescricaoNavegacao DescricaoPerfis();

// ---------------------------------------------------------------- screens

class TfrmPerfis : public TfrmNavegacao {
  Q_OBJECT
public:
  explicit TfrmPerfis(QWidget *parent = nullptr);

  QWidget *editDesPerfil() const { return Campo(0); }
};

// "Listagem de Perfis" (Lis-07): the user's name under the titles, one line
// per profile name, the count at the end.
namespace TfrmLisPerfis {
Listagem::Definicao Definicao();
// The names of the open report query.
QList<Listagem::Registro> Registros(TQuery &relatorio);
}  // namespace TfrmLisPerfis
