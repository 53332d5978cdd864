#pragma once
// User registration and update, and the user lookups.

#include <QDialog>
#include <QString>
#include <cstdint>

class TfrmUsuario : public QDialog {
  Q_OBJECT
public:
  TfrmUsuario();
};

extern TfrmUsuario *frmUsuario;

// The local user's CPF; empty when unknown.
QString ObtemCpfUsuario(int32_t idfUsuario);
// The central user's name; empty when unknown (errors logged).
QString TraduzUsuario(const QString &cpf);
