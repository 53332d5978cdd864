#pragma once
// Hands the core the screens and actions of the registers subsystem.

void RegistraTelasCadastros();
