/*
 * Looks users up in two databases: ObtemCpfUsuario turns a local id into a CPF, and TraduzUsuario
 * turns a CPF into the name held centrally. Both borrow a query owned by dtmTabelas, so they clear
 * its SQL first and close it after reading.
 */
#include "core/Usuario.h"

#include "core/Global.h"
#include "core/Global_DB.h"
#include "core/Tabelas.h"

TfrmUsuario *frmUsuario = nullptr;

TfrmUsuario::TfrmUsuario() { setObjectName(QStringLiteral("frmUsuario")); }

QString ObtemCpfUsuario(int32_t idfUsuario)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select CPF_USUARIO"));
  q.SqlAdd(QStringLiteral("  from USUARIO"));
  q.SqlAdd(QStringLiteral(" where IDF_USUARIO = :IdfUsuario"));
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(idfUsuario);
  q.Open();
  const QString cpf = q.Eof() ? QString() : q.FieldByName(QStringLiteral("CPF_USUARIO")).AsString().trimmed();
  q.Close();
  return cpf;
}

QString TraduzUsuario(const QString &cpf)
{
  // The empty string is the fallback result, so callers cannot tell a failed call from an unknown
  // CPF.
  return RotinaRemota("TraduzUsuario", QString(), [&] {
    TQuery &q = dtmTabelas->fdqeryAuxiliarR;
    q.SqlClear();
    q.SqlAdd(QStringLiteral("select nom_usuario"));
    q.SqlAdd(QStringLiteral("  from usuario"));
    q.SqlAdd(QStringLiteral(" where cpf_usuario = :CpfUsuario"));
    q.ParamByName(QStringLiteral("CpfUsuario")).AsString(cpf);
    q.Open();
    const QString nome = q.Eof() ? QString() : q.FieldByName(QStringLiteral("nom_usuario")).AsString().trimmed();
    q.Close();
    return nome;
  });
}



