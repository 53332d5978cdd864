#pragma once
// What a successful sign-in or registration completes, and the small
// routines only it and the import use.

// The post-login completion.
void ConcluiInicializacao();
// The administrator's quote updates are more than five business days late.
bool AtrazoAtualizacao();
