#pragma once
// The exported sheets of the rankings and of the entry point lay out their
// columns alike: fitted to their texts, then the item, the code (at least
// its width) and every value column up to the last at the report's widths.

#include "core/widgets/Mensagem.h"
#include "platform/Planilha.h"

#include <functional>

inline void AjustaLargurasPlanilhaRelatorio(Planilha &p, int ultimaColuna)
{
  p.ajustaColunas();
  p.defineLarguraColuna(1, 8.18);
  if (p.larguraColuna(2) < 6.65)
    p.defineLarguraColuna(2, 6.65);
  for (int c = 3; c <= ultimaColuna; ++c)
    p.defineLarguraColuna(c, 8.09);
}

// The sheet `preenche` fills, written and opened under the export box, its
// bar up to `passos`; false, the error shown, when it could not be.
bool ExportaPlanilhaRelatorio(int passos, const std::function<void(Planilha &)> &preenche,
                              TProgresso::Ritmo ritmo = TProgresso::Ritmo::Espacado);
