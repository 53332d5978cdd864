#include "companions/launcher/Tabelas.h"

#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "platform/Exception.h"
#include "platform/Settings.h"

#include <QFileInfo>

using ComandosSql::escreve;

namespace Tarnlow {

TdtmTabelas::TdtmTabelas()
    : m_conexoes(std::make_unique<::TdtmTabelas>()),
      m_anterior(::dtmTabelas)
{
  ::dtmTabelas = m_conexoes.get();
}

TdtmTabelas::~TdtmTabelas()
{
  m_conexoes->FechaConexoes();
  if (::dtmTabelas == m_conexoes.get())
    ::dtmTabelas = m_anterior;
}

void TdtmTabelas::FechaConexoes() { m_conexoes->FechaConexoes(); }

void TdtmTabelas::DataModuleCreate()
{
  FechaConexoes();
  g_idc_erro_banco = false;
  g_cod_erro_banco = 0;
  g_cpf_usuario.clear();

  // Unlike Velbrook, any failure to open is the same error: Tarnlow neither
  // tells a file in use apart nor rebuilds the database.
  PreparaAmbienteFirebird();
  ConfiguraConexaoLocal(ibdtbAcoes());
  if (QFileInfo::exists(ibdtbAcoes().Parametros().DatabaseName)) {
    try {
      ibdtbAcoes().Open();
    } catch (const Exception &) {
      g_idc_erro_banco = true;
    }
  } else {
    g_idc_erro_banco = true;
  }
  if (g_idc_erro_banco) {
    g_cod_erro_banco = 1;
    return;
  }

  g_cpf_usuario = ObtemCpfUltimoUsuario();

  // The only server test of the run: the applier and the refresh do not
  // test it again.
  g_des_servidor = Settings::value(Settings::ServidorEndereco).trimmed();
  UsaGuardaCompanheiro(true);
  VerificaServidor();
  ConfiguraConexaoRemota(g_ip_servidor, ObtemPortaServidor());
  if (!fdconRemoto().DriverDisponivel()) {
    g_idc_erro_banco = true;
    g_cod_erro_banco = 2;
  }
  // The local connection stays open for the applier; the central one opens
  // on first use.
}

QString ObtemCpfUltimoUsuario()
{
  TQuery q{::dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  QString cpf;
  try {
    escreve(q, {"select U.CPF_USUARIO",
                "  from PARAMETRO_SISTEMA P",
                "  join USUARIO U on U.IDF_USUARIO = P.IDF_ULT_USUARIO"});
    cpf = PrimeiroValor(q).AsString().trimmed();
  } catch (const Exception &) {
    // The log rows then go without a CPF.
    q.Close();
    cpf.clear();
  }
  // Leave no read transaction open under the applier's work.
  TTransacao &t = ::dtmTabelas->ibtransAcoes();
  if (t.InTransaction()) {
    try {
      t.Commit();
    } catch (const Exception &) {
      try {
        t.Rollback();
      } catch (const Exception &) {
      }
    }
  }
  return cpf;
}

}  // namespace Tarnlow
