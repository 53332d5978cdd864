#pragma once
// The small market the stock computation, the grid, the screens and the
// highlight selection are tested on (rows and routines in
// CotacoesCalculoTest.cpp), and the thresholds a test profile shows in bold.

#include "core/base/Currency.h"
#include "core/base/Global.h"
#include "quotes/engine/CotacoesCalculo.h"

#include <QString>
#include <QStringList>

namespace cotacoes_teste {

// A day of March 2024.
TDateTime dia(int d);
// Runs local statements on the data module's second auxiliary and commits.
void executa(const QStringList &comandos);
// The rows of a local query, trimmed fields joined by "|", rows by ";".
QString consulta(const QString &sql);
// The stock screen's state the engine tests compute with.
extern t_estado_cotacoes calculo;
// The market's rows and user 1's globals on 13/03/2024, N = 5; `calculo`
// on that date and N, tab "Todas".
void PreparaMercadoCotacoes();
// The grid table's codes in its current order.
QStringList codigosListados();
// A criterion of user 1, profile 1, market 0 (ids in insertion order).
void criterio(int indicador, const char *operador, const char *valor, int nroDias = 0, int nroItens = 0,
              const char *decrescente = nullptr, const char *ativo = "S");

// User 1 in profile 1 on the spot market, the parameters back to their
// defaults but for the black-list rule ("S" or "N") and the stable-stocks one.
inline void DefineUsuarioPerfil1(const char *listaNegra, const char *estavel = "N")
{
  g_idf_usuario = 1;
  g_idf_perfil = 1;
  g_parame = gt_parame();
  g_parame.cod_mercado = 0;
  g_parame.idc_acao_lista_negra = QString::fromLatin1(listaNegra);
  g_parame.idc_acao_estavel = QString::fromLatin1(estavel);
}

// The bold thresholds of a profile, whole numbers; the IFR colours are
// always green from 70 and red up to 30.
struct LimitesNegrito {
  int var, var_n, il, pv, nn_np, sv, dfm;
};
inline void DefineLimitesNegrito(gt_parame &p, const LimitesNegrito &l)
{
  p.vlr_negrito_var = Currency::fromInt(l.var);
  p.vlr_negrito_var_n = Currency::fromInt(l.var_n);
  p.vlr_negrito_il = Currency::fromInt(l.il);
  p.per_verde_ifr = 70;
  p.per_vermelho_ifr = 30;
  p.vlr_negrito_pv = Currency::fromInt(l.pv);
  p.per_negrito_nn_np = l.nn_np;
  p.per_negrito_sv = l.sv;
  p.vlr_negrito_dfm = Currency::fromInt(l.dfm);
}

}  // namespace cotacoes_teste
