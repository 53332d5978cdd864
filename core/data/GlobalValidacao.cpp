#include "core/data/GlobalValidacao.h"

#include "core/base/DiasUteis.h"
#include "core/data/Global_DB.h"

#include <QRegularExpression>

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

bool ValidaNroCotacoes(Byte minimo)
{
  // Only a whole number with an optional sign: "1.5" or "1e2" are refused,
  // as is one that no small integer holds.
  static const QRegularExpression inteiro(QStringLiteral("^[-+]?[0-9]{1,9}$"));
  const QString texto = g_des_nro_cotacoes.trimmed();
  bool ok = inteiro.match(texto).hasMatch();
  const int nro = ok ? texto.toInt(&ok) : 0;
  if (!ok || nro > 32767 || nro < -32768) {
    g_des_msg_validacao = QStringLiteral("Campo \"Nro. Cotações\" vazio ou inválido.");
    g_des_nro_cotacoes = QString::number(g_nro_cotacoes_ant);
    return false;
  }
  if (nro < minimo) {
    g_des_msg_validacao = minimo == 0   ? QStringLiteral("Campo \"Nro. Cotações\" não pode ser negativo.")
                          : minimo == 1 ? QStringLiteral("Campo \"Nro. Cotações\" não pode ser zero ou negativo.")
                                        : QStringLiteral("Campo \"Nro. Cotações\" não pode ser menor que 2.");
    g_des_nro_cotacoes = QString::number(minimo);
    return false;
  }
  if (nro > g_parame.nro_dias_cotacoes) {
    g_des_msg_validacao = QStringLiteral("O campo \"Nro. Cotações\" não pode ser maior que %1.")
                              .arg(g_parame.nro_dias_cotacoes);
    g_des_nro_cotacoes = QString::number(g_parame.nro_dias_cotacoes);
    return false;
  }
  TDateTime data = 0;
  converteData(g_des_dat_cotacao, data);
  g_nro_cotacoes_disp = static_cast<Word>(ContaDiasUteis(g_dat_cot_minima, data));
  if (nro > g_nro_cotacoes_disp) {
    g_des_msg_validacao =
        QStringLiteral("O campo \"Nro. Cotações\" não pode ser maior que %1 para essa \"Data Cotação\".")
            .arg(g_nro_cotacoes_disp);
    g_des_nro_cotacoes = QString::number(g_nro_cotacoes_disp);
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
