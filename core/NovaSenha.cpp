/*
 * Names the dialog object and defines its global pointer, initially null.
 */
#include "core/NovaSenha.h"

TfrmNovaSenha *frmNovaSenha = nullptr;

TfrmNovaSenha::TfrmNovaSenha() { setObjectName(QStringLiteral("frmNovaSenha")); }

bool ObtemNovaSenha(const QString &) { return false; }
