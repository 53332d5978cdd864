#pragma once
// Hands the core the report dialogs and the menu actions that open them.

void RegistraRelatorios();
