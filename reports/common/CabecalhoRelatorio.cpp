/*
 * Builds the header cells shared by the reports from the session's globals, each group being a
 * label followed by its values, and joins the groups into a single line.
 */
#include "reports/common/CabecalhoRelatorio.h"

#include "core/base/DateTime.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/session/Perfis.h"
#include "reports/common/CoresRelatorio.h"

namespace CabecalhoRelatorio {

Listagem::Linha CelulasPerfil()
{
  return {rotulo(QStringLiteral("Perfil :")), valor(ObtemDesPerfil(g_idf_usuario, g_idf_perfil).toUpper())};
}

Listagem::Linha CelulasMercado()
{
  return {rotulo(QStringLiteral("Mercado :")), valor(ObtemDesMercado(g_parame.cod_mercado).toUpper())};
}

Listagem::Linha CelulasPeriodo()
{
  TDateTime fim = 0;
  TryStrToDate(g_percot.data_fim, fim);
  // Must be set before the check on the next line, which judges this global; building the cells
  // thus changes shared state.
  g_dat_cot_atu_rel = fim;
  const QColor corFim = VerRelatorioDesatualizado() ? CorVermelha : CorVerde;
  return {rotulo(QStringLiteral("Período Cotações :")), valor(g_percot.data_ini), valor(QStringLiteral("a")),
          valor(g_percot.data_fim, corFim)};
}

Listagem::Linha LinhaPeriodo(const QString &des_nro)
{
  // Joining lists gives one flat row of cells, with des_nro printed as received.
  return CelulasPerfil() + Listagem::Linha{espaco()} + CelulasMercado() + Listagem::Linha{espaco()}
         + CelulasPeriodo() + Listagem::Linha{espaco(), rotulo(QStringLiteral("Nro. Cotações :")), valor(des_nro)};
}

}  // namespace CabecalhoRelatorio
