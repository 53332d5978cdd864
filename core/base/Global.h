#pragma once
// Process-wide state of Velbrook: plain globals that every screen and routine
// reads and writes directly on the user-interface thread, the design
// constants, and the record types in which rows travel between routines.
// Everything starts zero, false or empty until a routine sets it.

#include "core/base/Currency.h"
#include "core/base/DateTime.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <vector>

using SmallInt = int16_t;
using Word = uint16_t;
using Byte = uint8_t;
using Extended = long double;
using TColor = uint32_t;  // 0x00BBGGRR, as the colour constants are written

// ---------------------------------------------------------------- records

struct gt_parame {
  SmallInt cod_mercado = 0;
  int32_t nro_dias_cotacoes = 0;
  SmallInt nro_acoes_novas = 0;
  QString idc_acao_lista_negra;
  QString idc_acao_estavel;
  SmallInt vlr_zoom_graficos = 0;
  Currency vlr_negrito_var;
  Currency vlr_negrito_var_n;
  Currency vlr_negrito_il;
  int32_t per_verde_ifr = 0;
  int32_t per_vermelho_ifr = 0;
  Currency vlr_negrito_pv;
  int32_t per_negrito_nn_np = 0;
  int32_t per_negrito_sv = 0;
  Currency vlr_negrito_dfm;
};

// A stock's indicators as the engine computes them for a row.
struct gt_indicadores {
  Currency variacao_ult;
  Currency var_nro_dias;
  Extended ind_lat = 0;
  Currency ifr;
  Currency pv;
  SmallInt nn = 0;
  SmallInt np = 0;
  SmallInt sv = 0;
  Currency dfm;
  SmallInt ec = 0;
  Currency variacao_ant;
};

// A stock's quote of the day: its prices, traded shares and volume.
struct gt_pregao {
  Currency vlr_fechamento;
  Currency vlr_abertura;
  Currency vlr_maximo;
  Currency vlr_minimo;
  int64_t qtd_titulos = 0;
  Currency vlr_volume;
};

struct gt_cotaco : gt_indicadores, gt_pregao {
  QString cod_acao;
  QString des_acao;
  QString cod_tipo_acao;
  QString cod_coluna;
  int32_t idf_setor = 0;
  SmallInt qtd_carteiras = 0;
};

struct gt_acao {
  QString cod_acao;
  TDateTime dat_acao = 0;
  Currency vlr_abertura;
  Currency vlr_maximo;
  Currency vlr_minimo;
  Currency vlr_fechamento;
};

struct gt_cotmax {
  QString cod_acao;
  Currency vlr_fechamento;
  Currency vlr_maximo;
  SmallInt vlr_inclinacao = 0;
};

struct gt_forcri {
  QString cod_acao;
  Byte nro_coluna = 0;
};

struct gt_feriad {
  TDateTime dat_feriado = 0;
  QString des_feriado;
  QString idc_fixo;
  QString idc_ativo;
};

struct gt_crides {
  QString des_criterio;
  int32_t idf_indicador = 0;
  QString idt_tipo;
  QString cod_operador;
  Currency vlr_criterio;
  SmallInt nro_dias_cotacoes = 0;
  SmallInt nro_itens = 0;
  QString idc_decrescente;
  QString des_observacao;
  QString idc_ativo;
};

struct gt_linaca {
  int32_t idf_link_acao = 0;
  QString des_link_acao;
  QString idt_tipo;
  QString link_acao;
  QString idc_ativo;
};

struct gt_parlnk {
  int32_t idf_link_acao = 0;
  QString des_link_acao;
  QString idt_tipo;
  QString link_acao;
  QString idc_ativo;
};

struct gt_linpar {
  QString des_link_acao;
  QString idt_tipo;
  QString cod_acao;
  QString param_acao;
};

struct gt_altpar {
  QString cod_acao;
  QString param_acao;
  bool idc_alterou = false;
};

struct gt_lisneg {
  QString cod_acao;
  TDateTime dat_revisao = 0;
};

struct gt_carcom {
  int32_t idf_cart_recom = 0;
  QString des_cart_recom;
  QString nom_cart_recom;
  SmallInt cod_mercado = 0;
  QString link_cart_recom;
  QString idc_ativa;
};

struct gt_acocar {
  int32_t idf_cart_recom = 0;
  QString des_cart_recom;
  QString nom_cart_recom;
  QString idc_ativa;
};

struct gt_caraca {
  QString des_cart_recom;
  QString nom_cart_recom;
  SmallInt cod_mercado = 0;
  TDateTime dat_cart_recom = 0;
  QString cod_acao;
  SmallInt per_peso = 0;
};

struct gt_percot {
  QString data_ini;
  QString data_fim;
};

// One bound value of the browse screens' search condition.
struct gt_parcon {
  QString nome;   // parameter name without the colon: "Pesquisa1", ...
  QString tipo;   // kind of the field: "N", "C", "O", "M", "D", "DT"
  QVariant valor;
};

// ------------------------------------------------ signed-in user and profile
inline int32_t g_idf_usuario = 0;
inline QString g_cpf_usuario;
inline QString g_nom_usuario;
inline int32_t g_idf_perfil = 0;
inline SmallInt g_qtd_perfis = 0;
inline QString g_idt_troca_perfil;
inline int32_t g_idf_perfil_destino = 0;
inline gt_parame g_parame;
inline bool g_idc_novo_usuario = false;
inline QString g_des_senha;
inline bool g_idc_atraso_atualizacao = false;

// --------------------------------------------------- market and SQL fragments
inline QString g_sql_tipo_mercado;
inline QString g_sql_lista_negra;

// ----------------------------------------------------------------- quote dates
inline TDateTime g_dat_cot_maxima = 0;
inline TDateTime g_dat_cot_minima = 0;
inline TDateTime g_dat_cot_atu_rel = 0;
inline TDateTime g_dat_cotacao = 0;
inline TDateTime g_dat_acao_nova = 0;
inline TDateTime g_dat_ini_nro_cotacoes = 0;
inline TDateTime g_dat_acao_ini = 0;
inline TDateTime g_dat_cot_lim_minima = 0;
inline TDateTime g_dat_lim_maxima = 0;
inline TDateTime g_dat_lim_minima = 0;
inline TDateTime g_dat_cart_recom = 0;
inline TDateTime g_dat_calendario = 0;
inline TDateTime g_dat_calc_acoes = 0;
inline TDateTime g_dat_calc_setores = 0;

// ------------------------------------------------------ lists and work records
inline QStringList g_lis_feriados;
inline QStringList g_lis_nro_cotacoes;
inline QStringList g_lis_arquivos_importacao;
inline QStringList g_lis_acoes_negrito;
inline QStringList g_lis_setores_negrito;
inline gt_cotaco g_cotaco;
inline gt_acao g_acao;
inline std::vector<gt_cotmax> g_cotmax;
inline int32_t g_ind_cotmax = 0;
inline std::vector<gt_forcri> g_forcri;
inline Byte g_qtd_forcri = 0;
inline std::vector<gt_altpar> g_altpar;
inline gt_parlnk g_parlnk;
inline gt_acocar g_acocar;
inline gt_percot g_percot;

// ------------------------------------------------ recompute and reload signals
inline bool g_idc_recalcula_acoes = false;
inline bool g_idc_recalcula_setores = false;
// 0 stock ranking, 1 sector ranking, 2 stocks up and down,
// 3 average variation, 4 entry and exit points.
inline std::array<bool, 5> g_idc_nova_importacao{};
// 0 average variation, 1 black list, 2 portfolio stocks, 3 stocks register;
// 99 forces a reload.
inline std::array<SmallInt, 4> g_cod_mercado_ant{};
inline constexpr SmallInt g_cod_mercado_nenhum = 99;
// 0 link parameters, 1 not used, 2 portfolio stocks, 3 portfolios,
// 4 stock filters, 5 black list, 6 analysis parameters.
inline std::array<bool, 7> g_idc_alterou{};
inline bool g_idc_mercado_atual_alterado = false;

// --------------------------------------------------------------- report fields
inline Word g_nro_cotacoes = 0;
inline QString g_des_dat_cotacao;
inline QString g_des_dat_cotacao_ant;
inline QString g_des_nro_cotacoes;
inline Word g_nro_cotacoes_ant = 0;
inline Word g_nro_cotacoes_disp = 0;
inline QString g_des_dat_nro_cotacoes;
inline QString g_des_dat_nro_cotacoes_ant;
inline QString g_des_msg_validacao;

// ----------------------------------------------------------------- date picker
inline bool g_idc_calendario = false;
inline QString g_cod_calendario;
inline Byte g_nro_cot_calendario = 0;

// ---------------------------------------------------- start-up, server, files
inline QString g_dir_usuario;
inline bool g_idc_erro_banco = false;
inline Byte g_cod_erro_banco = 0;
inline QString g_des_servidor;
inline QString g_ip_servidor;
inline QString g_vlr_page_size;
inline QString g_dat_ult_importacao;
inline bool g_idc_abertura_feriados = false;
// The split file ("DesdobraAgrupa.txt"), named and opened by its writer.
inline QFile g_arq_desdobra_agrupa;

// ------------------------------------------------ work values of screens/reports
inline int32_t g_qtd_itens = 0;
inline bool g_idc_acoes_estaveis = false;
inline Currency g_vlr_soma_variacao;
inline std::array<SmallInt, 2> g_per_alta_baixa{};
inline Currency g_vlr_variacao_periodo;
inline Currency g_vlr_fech_ini_acao;
inline Currency g_vlr_fech_fim_acao;
inline bool g_idc_relatorio_vazio = false;
inline std::array<SmallInt, 2> g_mes_ano_cart_recom{};
inline std::array<SmallInt, 2> g_nro_linha_grade{};
inline TColor g_cor_linha_marcada = 0;
inline QString g_cod_acao_sel;
inline QString g_des_setor_sel;
inline double g_vlr_celula_planilha = 0;
inline bool g_idc_tela_aberta = false;

// ------------------------------------------------------------ typed constants
inline constexpr Word g_qtd_lim_progresso = 750;
inline const QString g_des_senha_mascara = QStringLiteral("**********");
inline constexpr Word g_nro_cotacoes_desvalorizacao = 5;
inline constexpr Word g_nro_largura_tela = 1100;
inline constexpr Word g_nro_dias_atraso = 5;
inline constexpr TColor g_cor_gauge = 0xF0CAA6;
inline constexpr TColor g_cor_linha_marcada_padrao = 0xFADFC6;
inline constexpr Word g_nro_dias_restore = 10;
inline constexpr Word g_nro_dias_backup = 7;
inline constexpr int32_t g_vlr_intervalo_digitacao = 750;
inline constexpr Word g_nro_anos_janela = 10;
inline const Currency g_vlr_faixa_lateralidade = Currency::fromRaw(100);  // 0.01
inline constexpr int32_t g_nro_min_linhas = 18;
inline constexpr int32_t g_nro_base_largura = 12;
inline constexpr int32_t g_nro_ajuste_largura = 1015;

// The three constants whose values are settings; filled from the settings
// file by CarregaConstantesConfiguradas before anything reads them.
inline QString g_cpf_administrador;
inline QString g_des_site;
inline QString g_ip_desenvolvimento;

// Reads the configured constants from the settings file.
void CarregaConstantesConfiguradas();

// Releases the arrays and managed record fields at program end; the string
// lists live until the process ends.
void FinalizaGlobal();

// Puts every variable back to its start value (tests and a restart of the
// start-up sequence in one process).
void ReiniciaGlobal();

// ------------------------------------------------------------ shared routines
#include "core/base/GlobalRotinas.h"
