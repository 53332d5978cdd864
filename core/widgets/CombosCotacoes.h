#pragma once
// The stock and sector combo boxes of the analysis and register screens,
// filled from the shared quote routines.

#include "core/base/Global.h"
#include "core/data/Global_DB.h"

class QComboBox;
class QWidget;

// Fills the stock combo with SelecionaAcoesCombo's codes, "TODAS" first in
// mode "T", and makes the first item current. On the options market a mode
// "T" fill shows the wait box and disables the two controls while it runs,
// and keeps `form` painted.
void PreencheComboAcoes(QComboBox *combo, QWidget *form, QWidget *controle1,
                        QWidget *controle2, const QString &condicaoMercado,
                        const t_filaco &filtro, const QString &condicaoListaNegra,
                        TDateTime datInicio, TDateTime datCotacao, int16_t nroCotacoes,
                        const QString &idcAcaoEstavel, bool regraEstavel,
                        const QString &modo);

// Fills the combo with SelecionaSetoresCombo's descriptions; another mode
// leaves the combo as it was.
void PreencheComboSetores(const QString &modo, QComboBox *combo);
