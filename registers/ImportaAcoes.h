#pragma once
// "Importa Ações": a maintainer pastes the page of a market-news site that
// lists the brokers' recommended portfolios of the month (or its ranking of
// the most recommended stocks), and each known portfolio found there gets
// this month's stocks, locally and on the server at once. Opened by the
// portfolio register; the page is read by registers/ImportaCarteiras.h.

#include "registers/common/DialogoTela.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QPlainTextEdit;
class QPushButton;

// The user's portfolios of the current market, by ChaveNomeCarteira of
// institution and name joined by a blank; the lowest id when two meet.
QHash<QString, int32_t> ObtemCarteirasPorNome();

// The whole import of the pasted lines: the portfolios found by name, their
// central twins, their stocks checked, and then every portfolio's stocks
// replaced in one local and one central transaction (the central committed
// first). Any refusal or failure leaves both databases as they were and is
// told (after `antesDaMensagem`, which closes the wait box); true when the
// page was recognised and everything was written.
bool ImportaCarteiras(const QStringList &linhas, const std::function<void()> &antesDaMensagem = {});

// The question asked before an import, with this month's name.
QString MsgConfirmaImportacao();

class TfrmImportaAcoes : public TDialogoTela {
  Q_OBJECT
public:
  TfrmImportaAcoes();

  QPlainTextEdit *memImportaAcoes;
  QPushButton *btnOK;

  void FormShow() override;
  void btnOKClick();
};
