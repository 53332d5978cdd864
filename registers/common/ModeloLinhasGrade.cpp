/*
 * Row changes happen only at the tail, so indexes of the remaining rows stay valid.
 */
#include "registers/common/ModeloLinhasGrade.h"

void TModeloLinhasGrade::AjustaLinhas(int linhas, int colunas)
{
  if (linhas > m_linhas) {
    // Bounds are inclusive: 15 to 18 inserts 15..17.
    beginInsertRows({}, m_linhas, linhas - 1);
    m_linhas = linhas;
    endInsertRows();
  } else if (linhas < m_linhas) {
    beginRemoveRows({}, linhas, m_linhas - 1);
    m_linhas = linhas;
    endRemoveRows();
  }
  if (m_linhas > 0 && colunas > 0)
    emit dataChanged(index(0, 0), index(m_linhas - 1, colunas - 1));
}
