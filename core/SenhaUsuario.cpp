/*
 * Names the dialog object and defines its global pointer, initially null.
 */
#include "core/SenhaUsuario.h"

TfrmSenhaUsuario *frmSenhaUsuario = nullptr;

TfrmSenhaUsuario::TfrmSenhaUsuario() { setObjectName(QStringLiteral("frmSenhaUsuario")); }
