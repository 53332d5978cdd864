#include "core/data/ManutencaoBanco.h"
#include "core/widgets/Abertura.h"

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The text the label shows lies whole inside it, at its font: not cut at
// either side of its line, nor at its first or last line when it wraps.
::testing::AssertionResult cabe(const QLabel &rotulo)
{
  const QRect area = rotulo.contentsRect();
  const int modo = static_cast<int>(rotulo.alignment()) | (rotulo.wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
  const QRect texto = QFontMetrics(rotulo.font()).boundingRect(area, modo, rotulo.text());
  if (area.contains(texto))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << rotulo.text().toStdString() << "\" needs " << texto.width() << "x"
                                       << texto.height() << " in " << area.width() << "x" << area.height() << " at "
                                       << rotulo.font().pixelSize() << " px";
}

// Every step text the splash can show fits its label whole, at the label's
// real size and font: the start-up's steps on the status line, and the wait
// for the last session's care, each of its steps at its longest (step 2 of
// 2, 99%), on the splash's taller lines.
TEST(Abertura, EveryStepTextFitsItsLabel)
{
  TfrmAbertura abertura;
  abertura.show();
  for (const char *situacao : {"Carregando...", "Executando manutenção...", "Efetuando a compactação...",
                               "Aguardando a restauração...", "Atualizando..."}) {
    abertura.MostraSituacao(QString::fromUtf8(situacao));
    EXPECT_TRUE(cabe(*abertura.lblAbertura_2));
  }
  using E = t_andamento_cuidado::Etapa;
  const t_andamento_cuidado andamentos[] = {
      {E::Copia, 0, 0, -1}, {E::Copia, 1, 2, 99}, {E::Restauracao, 2, 2, 99}, {E::Adiamento, 0, 1, -1}};
  for (const t_andamento_cuidado &a : andamentos) {
    abertura.MostraAndamento(TextoAndamentoCompactacao(a), a.percentual);
    EXPECT_TRUE(cabe(*abertura.lblAbertura_2));
    // The bar below it, when it shows, stays clear of it.
    if (abertura.barAbertura->isVisible()) {
      EXPECT_LE(abertura.lblAbertura_2->geometry().bottom(), abertura.barAbertura->geometry().top());
    }
  }
  // Back to a step of one line, at its usual size.
  abertura.MostraSituacao(QStringLiteral("Carregando..."));
  EXPECT_TRUE(cabe(*abertura.lblAbertura_2));
  EXPECT_EQ(abertura.lblAbertura_2->font().pixelSize(), 11);
}

}  // namespace
