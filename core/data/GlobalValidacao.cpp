#include "core/data/GlobalValidacao.h"

#include "core/base/DiasUteis.h"
#include "core/data/Global_DB.h"

namespace {

bool converteData(const QString &texto, TDateTime &data) { return TryStrToDate(texto.trimmed(), data); }

}  // namespace

bool ValidaDataCotacao(Byte nroCotacoes)
{
  TDateTime data = 0;
  if (!converteData(g_des_dat_cotacao, data)) {
    g_des_msg_validacao = QStringLiteral("Campo \"Data Cotação\" vazio ou inválido.");
    g_des_dat_cotacao = g_des_dat_cotacao_ant;
    return false;
  }
  if (data > g_dat_cot_maxima) {
    g_des_msg_validacao = QStringLiteral("Campo \"Data Cotação\" maior que o limite máximo (%1).")
                              .arg(DateToStr(g_dat_cot_maxima));
    g_des_dat_cotacao = DateToStr(g_dat_cot_maxima);
    return false;
  }
  g_dat_cot_lim_minima = SomaDiasUteis(nroCotacoes, QStringLiteral("N"), g_dat_cot_minima, g_dat_cot_maxima,
                                       g_dat_cot_minima);
  if (data < g_dat_cot_lim_minima) {
    g_des_msg_validacao = QStringLiteral("Campo \"Data Cotação\" menor que o limite mínimo (%1).")
                              .arg(DateToStr(g_dat_cot_lim_minima));
    g_des_dat_cotacao = DateToStr(g_dat_cot_lim_minima);
    return false;
  }
  if (!ExisteCotacaoData(g_sql_tipo_mercado, data)) {
    g_des_msg_validacao = QStringLiteral("Campo \"Data Cotação\" inválido.");
    g_des_dat_cotacao = g_des_dat_cotacao_ant;
    return false;
  }
  return true;
}

bool ValidaDataNroCotacoes()
{
  TDateTime data = 0;
  if (!converteData(g_des_dat_nro_cotacoes, data)) {
    g_des_msg_validacao = QStringLiteral("Data do campo \"Nro. Cotações\" vazia ou inválida.");
    g_des_dat_nro_cotacoes = g_des_dat_nro_cotacoes_ant;
    return false;
  }
  if (data > g_dat_lim_maxima) {
    g_des_msg_validacao = QStringLiteral("Data do campo \"Nro. Cotações\" maior que o limite máximo (%1).")
                              .arg(DateToStr(g_dat_lim_maxima));
    g_des_dat_nro_cotacoes = DateToStr(g_dat_lim_maxima);
    return false;
  }
  if (data < g_dat_lim_minima) {
    g_des_msg_validacao = QStringLiteral("Data do campo \"Nro. Cotações\" menor que o limite mínimo (%1).")
                              .arg(DateToStr(g_dat_lim_minima));
    g_des_dat_nro_cotacoes = DateToStr(g_dat_lim_minima);
    return false;
  }
  if (!ExisteCotacaoData(g_sql_tipo_mercado, data)) {
    g_des_msg_validacao = QStringLiteral("Data do campo \"Nro. Cotações\" inválida.");
    g_des_dat_nro_cotacoes = g_des_dat_nro_cotacoes_ant;
    return false;
  }
  return true;
}
