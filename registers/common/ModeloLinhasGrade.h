#pragma once
// A grid model whose rows follow its rules behind the view's back. A refill
// adds or removes rows with their signals and repaints every cell, never a
// reset: an open cell editor and the view's cursor stay where they are.

#include <QAbstractTableModel>

class TModeloLinhasGrade : public QAbstractTableModel {
protected:
  using QAbstractTableModel::QAbstractTableModel;
  // The view now has `linhas` rows of `colunas` columns, every cell repainted.
  void AjustaLinhas(int linhas, int colunas);
  int m_linhas = 0;  // rows last reported to the views
};
