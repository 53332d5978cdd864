/*
 * Loads the configured constants and returns the process-wide variables to their empty state. The
 * release step frees the arrays and clears the records and some texts; the full reset runs it
 * first and then handles the remaining scalars, dates, lists and flags by hand. A variable added
 * to the header therefore has to be added to one of the two lists here, or it keeps its old value
 * across a restart.
 */
#include "core/base/Global.h"

#include "platform/Settings.h"

#include <QFile>

void CarregaConstantesConfiguradas()
{
  // Trimmed, so blanks around a value in the settings file do not reach later comparisons.
  g_cpf_administrador = Settings::value(Settings::GeralCpfAdministrador).trimmed();
  g_des_site = Settings::value(Settings::GeralSite).trimmed();
  g_ip_desenvolvimento = Settings::value(Settings::ServidorEnderecoDesenvolvimento).trimmed();
}

void FinalizaGlobal()
{
  // Swapping with an empty temporary gives the memory back; clear() alone may keep the capacity.
  std::vector<gt_forcri>().swap(g_forcri);
  std::vector<gt_altpar>().swap(g_altpar);
  std::vector<gt_cotmax>().swap(g_cotmax);
  // Assigning an empty record restores the member defaults of its declaration.
  g_parame = {};
  g_parlnk = {};
  g_acao = {};
  g_cotaco = {};
  g_percot = {};
  g_acocar = {};
  g_cpf_usuario.clear();
  g_nom_usuario.clear();
  g_idt_troca_perfil.clear();
  g_des_senha.clear();
  g_sql_tipo_mercado.clear();
  g_sql_lista_negra.clear();
}

void ReiniciaGlobal()
{
  FinalizaGlobal();
  g_idf_usuario = 0;
  g_idf_perfil = 0;
  g_qtd_perfis = 0;
  g_idf_perfil_destino = 0;
  g_idc_novo_usuario = false;
  g_idc_atraso_atualizacao = false;

  // Going through pointers lets one loop reset the variables themselves and not copies.
  for (TDateTime *d : {&g_dat_cot_maxima, &g_dat_cot_minima, &g_dat_cot_atu_rel, &g_dat_cotacao,
                       &g_dat_acao_nova, &g_dat_ini_nro_cotacoes, &g_dat_acao_ini,
                       &g_dat_cot_lim_minima, &g_dat_lim_maxima, &g_dat_lim_minima,
                       &g_dat_cart_recom, &g_dat_calendario, &g_dat_calc_acoes,
                       &g_dat_calc_setores})
    *d = 0;

  for (QStringList *l : {&g_lis_feriados, &g_lis_nro_cotacoes, &g_lis_arquivos_importacao,
                         &g_lis_acoes_negrito, &g_lis_setores_negrito})
    l->clear();
  g_ind_cotmax = 0;
  g_qtd_forcri = 0;

  g_idc_recalcula_acoes = false;
  g_idc_recalcula_setores = false;
  g_idc_nova_importacao.fill(false);
  // Zero is the declared start value and also a valid market index; it is not
  // g_cod_mercado_nenhum, which forces a reload.
  g_cod_mercado_ant.fill(0);
  g_idc_alterou.fill(false);
  g_idc_mercado_atual_alterado = false;

  g_nro_cotacoes = 0;
  g_nro_cotacoes_ant = 0;
  g_nro_cotacoes_disp = 0;
  for (QString *s : {&g_des_dat_cotacao, &g_des_dat_cotacao_ant, &g_des_nro_cotacoes,
                     &g_des_dat_nro_cotacoes, &g_des_dat_nro_cotacoes_ant, &g_des_msg_validacao,
                     &g_cod_calendario, &g_dir_usuario, &g_des_servidor, &g_ip_servidor,
                     &g_vlr_page_size, &g_dat_ult_importacao, &g_cod_acao_sel, &g_des_setor_sel})
    s->clear();
  g_idc_calendario = false;
  g_nro_cot_calendario = 0;

  g_idc_erro_banco = false;
  g_cod_erro_banco = 0;
  g_idc_abertura_feriados = false;

  g_qtd_itens = 0;
  g_idc_acoes_estaveis = false;
  g_vlr_soma_variacao = {};
  g_per_alta_baixa.fill(0);
  g_vlr_variacao_periodo = {};
  g_vlr_fech_ini_acao = {};
  g_vlr_fech_fim_acao = {};
  g_idc_relatorio_vazio = false;
  g_mes_ano_cart_recom.fill(0);
  g_nro_linha_grade.fill(0);
  g_cor_linha_marcada = 0;
  g_vlr_celula_planilha = 0;
  g_idc_tela_aberta = false;
}
