#include "core/data/GlobalValidacao.h"

#include "core/base/DiasUteis.h"
#include "core/data/Global_DB.h"

#include <QRegularExpression>
#include <functional>

namespace {

bool converteData(const QString &texto, TDateTime &data) { return TryStrToDate(texto.trimmed(), data); }

// The checks of both quote-date fields: a date, not after `maxima`, not
// before the lower limit (`minima` works it out once the upper one passed),
// a day with quotes of the market. `nome` opens the messages, their
// adjectives agree with it (`feminino`); a refused text becomes the limit it
// passed, or `anterior`.
bool validaDataLimites(QString &texto, const QString &anterior, const QString &nome, bool feminino,
                       TDateTime maxima, const std::function<TDateTime()> &minima)
{
  const auto recusa = [&](const QString &mensagem, const QString &volta) {
    g_des_msg_validacao = nome + QLatin1Char(' ') + mensagem;
    texto = volta;
    return false;
  };
  const QString invalido = feminino ? QStringLiteral("inválida") : QStringLiteral("inválido");
  TDateTime data = 0;
  if (!converteData(texto, data))
    return recusa((feminino ? QStringLiteral("vazia ou ") : QStringLiteral("vazio ou ")) + invalido + u'.',
                  anterior);
  if (data > maxima)
    return recusa(QStringLiteral("maior que o limite máximo (%1).").arg(DateToStr(maxima)), DateToStr(maxima));
  const TDateTime limite = minima();
  if (data < limite)
    return recusa(QStringLiteral("menor que o limite mínimo (%1).").arg(DateToStr(limite)), DateToStr(limite));
  if (!ExisteCotacaoData(g_sql_tipo_mercado, data))
    return recusa(invalido + u'.', anterior);
  return true;
}

}  // namespace

bool ValidaDataCotacao(Byte nroCotacoes)
{
  return validaDataLimites(g_des_dat_cotacao, g_des_dat_cotacao_ant, QStringLiteral("Campo \"Data Cotação\""),
                           false, g_dat_cot_maxima, [nroCotacoes] {
                             g_dat_cot_lim_minima = SomaDiasUteis(nroCotacoes, QStringLiteral("N"), g_dat_cot_minima,
                                                                  g_dat_cot_maxima, g_dat_cot_minima);
                             return g_dat_cot_lim_minima;
                           });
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
    // "maior que 0" tells a newcomer with one day of quotes nothing: a first
    // line says what the report needs.
    g_des_msg_validacao =
        (g_nro_cotacoes_disp == 0 ? QStringLiteral("Não há cotações de dias anteriores a essa data: importe mais "
                                                   "dias de cotações ou escolha uma data posterior.\n")
                                  : QString())
        + QStringLiteral("O campo \"Nro. Cotações\" não pode ser maior que %1 para essa \"Data Cotação\".")
              .arg(g_nro_cotacoes_disp);
    g_des_nro_cotacoes = QString::number(g_nro_cotacoes_disp);
    return false;
  }
  return true;
}

bool ValidaDataNroCotacoes()
{
  return validaDataLimites(g_des_dat_nro_cotacoes, g_des_dat_nro_cotacoes_ant,
                           QStringLiteral("Data do campo \"Nro. Cotações\""), true, g_dat_lim_maxima,
                           [] { return g_dat_lim_minima; });
}
