/*
 * Finds column limits by a linear, case-sensitive search of the build's table; the other functions
 * derive the narrowest limit and the fit of a text from it.
 */
#include "core/data/TamanhosColunas.h"

#include "core/base/GlobalRotinas.h"

#include <algorithm>

int TamanhoColuna(QStringView coluna)
{
  for (int i = 0; i < kQtdTamanhosColunasEsquema; ++i)
    if (coluna == QStringView(kTamanhosColunasEsquema[i].coluna))
      return kTamanhosColunasEsquema[i].tamanho;
  return 0;
}

int TamanhoColunas(std::initializer_list<QStringView> colunas)
{
  int menor = 0;
  for (QStringView c : colunas) {
    const int t = TamanhoColuna(c);
    // Columns without a limit are skipped: 40, 0 and 15 give 15.
    if (t > 0)
      menor = menor == 0 ? t : std::min(menor, t);
  }
  return menor;
}

bool CabeNaColuna(const QString &texto, QStringView coluna)
{
  const int tamanho = TamanhoColuna(coluna);
  return tamanho == 0 || QtdCaracteres(texto) <= tamanho;
}
