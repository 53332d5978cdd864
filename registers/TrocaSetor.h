#pragma once
// "Troca Setor": moves the stocks selected in the stock register, all of one
// sector, to another sector, with every stock of any market that shares the
// first four characters of a selected code, and publishes one move per
// prefix for the other installations. Opened by the stock register, which
// leaves the selection's sector in g_des_setor_sel and hands the dialog its
// selection (condition and count) before showing it; the market is
// g_sql_tipo_mercado.

#include "core/data/GlobalPesquisa.h"
#include "registers/common/DialogoTela.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

// A SETOR row has exactly that description.
bool ExisteSetor(const QString &des_setor);

// The codes, in their order, whose first four characters differ from the
// code before them (the first always counts): one move per prefix.
QStringList PrefixosTrocaSetor(const QStringList &codigos);

// The codes of the register's selection that have a sector, in code order.
QStringList SelecionaAcoesTrocaSetor(const t_estado_navegacao &selecao);

// Moves every stock whose code begins with the prefix of one of `codigos`
// (as PrefixosTrocaSetor gives them) to `para`, and for a maintainer
// (`publica`) records each move in troca_setor: both databases or neither.
// False when nothing was written (the failure told and logged).
bool TrocaSetorAcoes(const QStringList &codigos, const QString &de, const QString &para, bool publica);

class TfrmTrocaSetor : public TDialogoTela {
  Q_OBJECT
public:
  TfrmTrocaSetor();

  QLineEdit *editSetorDe;
  QComboBox *cboxDesSetor;
  QPushButton *btnOK;
  QPushButton *btnFechar;

  // The stock register's selection the move applies to.
  t_estado_navegacao Selecao;

  void FormShow() override;
  void btnOKClick();
};
