#pragma once
// What the tests of both indicator screens (stocks and sectors) do to them
// as a person would, on the small market of MercadoCotacoes.h.

#include "core/base/DateTime.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/widgets/ServicosCotacoes.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/screens/GradeCotacoes.h"
#include "quotes/screens/TelaIndicadores.h"
#include "tests/quotes/MercadoCotacoes.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <memory>
#include <gtest/gtest.h>

namespace cotacoes_teste {

// The market with the screens' day: 13/03 with N = 5, the last import on the
// newest quote day, 300 days of quotes kept.
inline void PreparaMercadoTelas()
{
  PreparaMercadoCotacoes();
  g_parame.nro_dias_cotacoes = 300;
  g_dat_ult_importacao = DateToStr(g_dat_cot_maxima);
  g_dat_cotacao = dia(13);
  g_nro_cotacoes = 5;
  g_cpf_usuario = QStringLiteral("12345678909");
}

// User 1's profile 1 on the spot market, black list on, stable stocks off,
// 300 days kept, with these bold thresholds; the market's first and last
// quote days read from the database, the last import on the last.
inline void DefinePerfilMercadoLido(const LimitesNegrito &limites)
{
  DefineUsuarioPerfil1("S");
  g_parame.nro_dias_cotacoes = 300;
  DefineLimitesNegrito(g_parame, limites);
  g_sql_tipo_mercado = ObtemSqlTipoMercado(0);
  g_sql_lista_negra.clear();
  g_dat_cot_maxima = ObtemDatCotMaxima(g_sql_tipo_mercado);
  g_dat_cot_minima = ObtemDatCotMinima(g_sql_tipo_mercado);
  g_dat_ult_importacao = DateToStr(g_dat_cot_maxima);
}

// What both screens share between openings back to a first opening's
// (each screen's own state starts afresh with the screen).
inline void ZeraEstadoTelasIndicadores()
{
  g_dat_calc_acoes = 0;
  g_dat_calc_setores = 0;
  g_idc_recalcula_acoes = false;
  g_lis_acoes_negrito.clear();
  g_cor_linha_marcada = g_cor_linha_marcada_padrao;
  DefineLarguraTelaCotacoes(0);
}

// The screen opened and shown at a screen width of `largura`.
template <typename Tela>
Tela &AbreTela(std::unique_ptr<Tela> &tela, int largura)
{
  DefineLarguraTelaCotacoes(largura);
  tela = std::make_unique<Tela>();
  tela->show();
  return *tela;
}

// The layout the screen width gave `t`: wide or not, the form's width and
// its caption.
inline void ConfereLayout(const TTelaIndicadores &t, bool largo, int larguraForm, const char *titulo)
{
  EXPECT_EQ(t.LayoutLargo(), largo);
  EXPECT_EQ(t.width(), larguraForm);
  EXPECT_EQ(t.windowTitle(), QString::fromUtf8(titulo));
}

// The download and the import it opens, written down in `servicos` in
// the order called instead of being done.
inline void AnotaDownload(ServicosCotacoes &s, QStringList &servicos)
{
  s.DownloadCotacoes = [&servicos] {
    servicos << QStringLiteral("DownloadCotacoes");
    return true;
  };
  s.ExecutaAbrirImporta = [&servicos](const QString &modo) {
    servicos << QStringLiteral("ExecutaAbrirImporta ") + modo;
    return true;
  };
}

// The grid's codes in their order.
inline QStringList CodigosGrade(const TTelaIndicadores &t)
{
  QStringList l;
  for (int r = 0; r < t.grade->QtdLinhasDados(); ++r)
    l << t.grade->Codigo(r);
  return l;
}

// Types the text into a date field of `t` and leaves it with Enter (or Tab).
// A refusal keeps the focus in the field: it is not entered again.
inline void DigitaData(TTelaIndicadores &t, QLineEdit *campo, const QString &texto, bool comEnter = true)
{
  if (QApplication::focusWidget() != campo)
    (campo == t.medtData) ? t.medtDataEnter() : t.medtDatNroCotacoesEnter();
  campo->setText(texto);
  t.medtDataKeyPress(comEnter ? Qt::Key_Return : Qt::Key_Tab);
  (campo == t.medtData) ? t.medtDataExit() : t.medtDatNroCotacoesExit();
}

// Enter in the date field as it stands, and out of it.
inline void EnterNaData(TTelaIndicadores &t)
{
  if (QApplication::focusWidget() != t.medtData)
    t.medtDataEnter();
  t.medtDataKeyPress(Qt::Key_Return);
  t.medtDataExit();
}

// Types N and leaves the field with Enter (or Tab).
inline void DigitaN(TTelaIndicadores &t, const QString &texto, bool comEnter = true)
{
  t.medtNroCotacoesEnter();
  t.medtNroCotacoes->setText(texto);
  t.medtDataKeyPress(comEnter ? Qt::Key_Return : Qt::Key_Tab);
  t.medtNroCotacoesExit();
}

}  // namespace cotacoes_teste
