#pragma once
// The small market of the ranking tests: twelve stocks over the 30 business
// days from Monday 04/11/2024 to Monday 16/12/2024, with the holiday on
// Friday 15/11 (no quote that day). Every close is 10,00 but the one of
// 16/12, which is 10,00 + delta; with D = 16/12 and N = 5 the window holds
// 09/12 .. 16/12 (six quotes) and the engine gives
//   VAR%(5) = 10 x delta, IFR 100 for a rise, 0 for a fall, 50 unchanged,
//   SV +1 / -1 / 0, DFM = 5/6 x delta (two decimals).
// LLLL3 has no quote on 11/12: under the stable-stocks rule (N = 5 stable
// quotes) it is dropped. DDDD3 is CCCC3's twin with twice the volume.
//
//   code   delta  VAR%(5)  IFR  SV   DFM   sector
//   AAAA3  +1,00   10,00   100   1   0,83  101 Bancos
//   BBBB3  +0,50    5,00   100   1   0,42  101 Bancos
//   CCCC3  +0,20    2,00   100   1   0,17  102 Energia Elétrica
//   DDDD3  +0,20    2,00   100   1   0,17  102 Energia Elétrica (volume 200.000)
//   EEEE3   0,00    0,00    50   0   0,00  102 Energia Elétrica
//   FFFF3  -0,10   -1,00     0  -1  -0,08  103 Mineração e Siderurgia
//   GGGG3  -0,30   -3,00     0  -1  -0,25  103 Mineração e Siderurgia
//   HHHH3  -0,60   -6,00     0  -1  -0,50  104 Saúde (its only stock)
//   IIII3  -1,20  -12,00     0  -1  -1,00  none
//   JJJJ3  +0,60    6,00   100   1   0,50  none
//   KKKK3  +0,30    3,00   100   1   0,25  105 Varejo
//   LLLL3  +2,00   20,00   100   1   1,67  101 Bancos (no quote on 11/12)

#include "core/base/Global.h"
#include "reports/RankingAcoes.h"
#include "tests/support/DataModuleFixture.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class TfrmParamRelatorio;

class MercadoRankingTeste : public LocalDataModuleTest {
protected:
  void preparaTeste() override;
  void TearDown() override;

  // The profile's stable-stocks rule ("S" or "N"); the market is always
  // chosen for it.
  void defineRegraEstavel(const QString &regra);
  // Rows of a work table, "|"-joined fields, ";"-joined rows.
  QString tabela(const QString &sql) { return consultaLocal(sql); }
  int linhas(const char *tabela);
  // The stock loop of one run as the dialogs make it for D = 16/12 and
  // N = 5, T_ACAO_INDICADOR filled; the run's values for the ranking stage.
  t_calculo_ranking calculaIndicadores(int indicador, int ordem, const t_filaco &filtro = {});

  // A screen made at its first opening, and shown.
  template <typename Tela>
  static Tela &abreTela(std::unique_ptr<Tela> &tela)
  {
    if (!tela)
      tela = std::make_unique<Tela>();
    tela->show();
    return *tela;
  }
  static TDateTime dia(int d, int m = 12) { return EncodeDate(2024, m, d); }
  // The quote period the reports print.
  static void definePeriodo(const char *inicio, const char *fim = "16/12/2024")
  {
    g_percot.data_ini = QString::fromLatin1(inicio);
    g_percot.data_fim = QString::fromLatin1(fim);
  }
  // Runs an export that writes its sheet into `pasta` and hands it to the
  // desktop; `aberto` is the one file it handed.
  // The N field of a report's screen `t`, typed with `defineNro`: from one
  // above `minimo` the down button stops at it (the window then starting on
  // `inicio`), one below it is refused with `recusa`, and only Fechar stores
  // N, in the column `coluna` of PARAM_RELATORIO.
  void confereNroCotacoes(TfrmParamRelatorio &t, const std::function<void(const QString &)> &defineNro, int minimo,
                          const char *inicio, const QString &recusa, const char *coluna);
  // The text of a one-page PDF, its lines joined by line ends.
  static QString textoPdf(const QString &arquivo);
  static void exportaPlanilha(const QTemporaryDir &pasta, const std::function<bool()> &exporta, QString &aberto);
};
