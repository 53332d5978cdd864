#pragma once
// "Rel-03" "Pontos de Entrada e Saída" and its sheet: the listed stocks with
// their supports and resistance, each coloured by its close's change over
// the last 5 quotes against the profile's "Valor Negrito Var%" x: dark
// orange at -x or below, red at x or above, the normal colour otherwise.

#include "platform/Listagem.h"
#include "reports/PontoEntrada.h"

#include <QColor>
#include <QList>
#include <QString>

class Planilha;
class QWidget;

struct t_rel_ponto_entrada {
  QString des_nro;            // the dialog's fields as typed
  QString des_valores;
  QString des_nro_acoes;
  QString des_nro_min_vezes;
  QList<t_ponent> linhas;
};

// The colour rule; an invalid colour for the normal text. The first test
// wins: with x = 0 a change of 0 is orange.
QColor CorPontoEntrada(Currency vlr_per_var, Currency limite);
// A currency value in its shortest pt-BR form: 3, 2,5, 0,25.
QString FormataCurtoMoeda(Currency valor);

Listagem::Definicao DefinicaoRelPontoEntrada(const t_rel_ponto_entrada &r, QList<Listagem::Registro> &registros);
int PrevisualizaRelPontoEntrada(const t_rel_ponto_entrada &r, QWidget *pai = nullptr);
bool GravaPdfRelPontoEntrada(const t_rel_ponto_entrada &r, const QString &caminho, QString &erro);

// The workbook alone, for the export and its tests.
void PreenchePlanilhaPontoEntrada(Planilha &planilha, const t_rel_ponto_entrada &r);
// Writes the sheet and opens it with the desktop's program; false when
// nothing was opened (the user was told why).
bool ExportaPontoEntrada(const t_rel_ponto_entrada &r);
