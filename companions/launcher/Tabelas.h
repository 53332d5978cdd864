#pragma once
// Tarnlow's data module: the local database open for the change scripts and
// the central connection prepared for them and for the program files. The
// connections themselves are core's holder, set as the global dtmTabelas,
// because the shared routines (the error log, the program-file download, the
// applier) work on that one.

#include "core/data/Tabelas.h"

#include <memory>

namespace Tarnlow {

class TdtmTabelas {
public:
  // Makes the holder and sets it as dtmTabelas; the previous one comes back
  // when this module goes.
  TdtmTabelas();
  ~TdtmTabelas();
  TdtmTabelas(const TdtmTabelas &) = delete;
  TdtmTabelas &operator=(const TdtmTabelas &) = delete;

  // Opens the local database and prepares the central connection; a
  // failure is reported through g_idc_erro_banco and g_cod_erro_banco
  // (1: the local database, 2: no central driver). An unreachable server
  // ends the program (the companions' guard). Sets g_cpf_usuario to the
  // installation's last user for the error log.
  void DataModuleCreate();

  // Closes both connections (the local transaction is rolled back).
  void FechaConexoes();

  ::TdtmTabelas &Conexoes() { return *m_conexoes; }

  // The members Tarnlow's routines use, by their names.
  TConexao &ibdtbAcoes() { return m_conexoes->ibdtbAcoes(); }
  TTransacao &ibtransAcoes() { return m_conexoes->ibtransAcoes(); }
  TConexao &fdconRemoto() { return m_conexoes->fdconRemoto(); }

private:
  std::unique_ptr<::TdtmTabelas> m_conexoes;
  ::TdtmTabelas *m_anterior = nullptr;
};

// The CPF of the installation's last user (PARAMETRO_SISTEMA.IDF_ULT_USUARIO),
// empty when there is none or it cannot be read. Reads on dtmTabelas' open
// local connection.
QString ObtemCpfUltimoUsuario();

}  // namespace Tarnlow
