#pragma once
// The user, profile and market a local row belongs to, bound the one way
// every statement on such rows binds them.

#include "core/base/Global.h"
#include "core/data/BancoDados.h"

// :IdfUsuario and :CodMercado, the current user and market.
inline void AtribuiUsuarioMercado(TQuery &q)
{
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.ParamByName(QStringLiteral("CodMercado")).AsInteger(g_parame.cod_mercado);
}

// :IdfUsuario and :IdfPerfil, the current user and profile.
inline void AtribuiUsuarioPerfil(TQuery &q)
{
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.ParamByName(QStringLiteral("IdfPerfil")).AsInteger(g_idf_perfil);
}

// The three: the current user, profile and market.
inline void AtribuiUsuarioPerfilMercado(TQuery &q)
{
  AtribuiUsuarioPerfil(q);
  q.ParamByName(QStringLiteral("CodMercado")).AsInteger(g_parame.cod_mercado);
}
