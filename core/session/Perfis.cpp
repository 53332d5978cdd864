#include "core/session/Perfis.h"

#include "core/data/Tabelas.h"

QString ObtemDesPerfil(int32_t idfUsuario, int32_t idfPerfil)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select DES_PERFIL"));
  q.SqlAdd(QStringLiteral("  from PERFIL"));
  q.SqlAdd(QStringLiteral(" where IDF_USUARIO = :IdfUsuario"));
  q.SqlAdd(QStringLiteral("   and IDF_PERFIL = :IdfPerfil"));
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(idfUsuario);
  q.ParamByName(QStringLiteral("IdfPerfil")).AsInteger(idfPerfil);
  q.Open();
  const QString des = q.Eof() ? QString() : q.FieldByName(QStringLiteral("DES_PERFIL")).AsString().trimmed();
  q.Close();
  return des;
}
