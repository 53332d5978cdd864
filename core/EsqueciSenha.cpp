/*
 * Names the dialog object and defines its global pointer, null at start.
 */
#include "core/EsqueciSenha.h"

TfrmEsqueciSenha *frmEsqueciSenha = nullptr;

TfrmEsqueciSenha::TfrmEsqueciSenha() { setObjectName(QStringLiteral("frmEsqueciSenha")); }
