#pragma once
// Hands the core the screens and entry points of the quotes subsystem.

void RegistraCotacoes();
