/*
 * Fills the session's globals and fits the main window to the signed-in user, and tells whether
 * the administrator's quotes are out of date. ConcluiInicializacao reads g_cpf_usuario,
 * g_idf_usuario, g_idf_perfil and g_parame, so they must be set before the call, and
 * frmMenuPrincipal must exist. AtrazoAtualizacao only reads the central table, through the shared
 * query fdqeryAuxiliarR.
 */
#include "core/ConcluiInicializacao.h"

#include "core/DiasUteis.h"
#include "core/Global.h"
#include "core/Global_DB.h"
#include "core/MenuPrincipal.h"
#include "core/Perfis.h"
#include "core/Tabelas.h"
#include "core/Usuario.h"
#include "platform/Clock.h"

bool AtrazoAtualizacao()
{
  return RotinaRemota("AtrazoAtualizacao", false, [] {
    TQuery &q = dtmTabelas->fdqeryAuxiliarR;
    q.SqlClear();
    q.SqlAdd(QStringLiteral("select dat_ult_cotacao"));
    q.SqlAdd(QStringLiteral("  from usuario"));
    q.SqlAdd(QStringLiteral(" where cpf_usuario = :CpfUsuario"));
    q.ParamByName(QStringLiteral("CpfUsuario")).AsString(g_cpf_administrador);
    q.Open();
    // No row counts as date 0, far before the limit, so a missing administrator reads as late.
    const TDateTime ultima = q.Eof() ? 0 : q.FieldByName(QStringLiteral("dat_ult_cotacao")).AsDateTime();
    q.Close();
    const TDateTime limite = SomaDiasUteis(-static_cast<SmallInt>(g_nro_dias_atraso), QStringLiteral("N"),
                                           FromQDate(Clock::hoje()), g_dat_cot_maxima, g_dat_cot_minima);
    // The limit itself is still on time: with a limit of the 7th, the 7th gives false and the 6th
    // true.
    return ultima < limite;
  });
}

void ConcluiInicializacao()
{
  g_nom_usuario = TraduzUsuario(g_cpf_usuario);
  frmMenuPrincipal->setWindowTitle(QStringLiteral("Velbrook - ") + g_nom_usuario + QStringLiteral(" - ")
                                   + ObtemDesPerfil(g_idf_usuario, g_idf_perfil).toUpper());
  const bool manutencao = VerUsuarioAdministrador();
  for (QAction *a : {frmMenuPrincipal->miteSeparador7, frmMenuPrincipal->miteEstatisticasAcessos,
                     frmMenuPrincipal->miteDesdobra, frmMenuPrincipal->tbtnSetores,
                     frmMenuPrincipal->miteSetores, frmMenuPrincipal->tbtnFeriados,
                     frmMenuPrincipal->miteFeriados})
    a->setVisible(manutencao);
  const bool admin = VerUsuarioAdmin();
  // miteSeparador7 is in both lists, so this later pass decides whether it shows.
  for (QAction *a : {frmMenuPrincipal->miteSeparador7, frmMenuPrincipal->miteZerarSenha,
                     frmMenuPrincipal->miteRemover, frmMenuPrincipal->miteAlteraBanco,
                     frmMenuPrincipal->miteErrosSistema, frmMenuPrincipal->miteParSistema})
    a->setVisible(admin);
  HabilitaMenuPrincipal();
  g_cod_mercado_ant.fill(g_cod_mercado_nenhum);
  g_sql_tipo_mercado = ObtemSqlTipoMercado(g_parame.cod_mercado);
  // The user's id is fixed in the text, so another sign-in must rebuild it; the query must alias
  // its table as a.
  g_sql_lista_negra = QStringLiteral(" a.COD_ACAO not in   (select COD_ACAO      from ACAO_LISTA_NEGRA      where IDF_USUARIO = ")
                      + QString::number(g_idf_usuario) + QStringLiteral(")");
  frmMenuPrincipal->tmrMenuPrincipal->start();
}
