#include "companions/installer/Tabelas.h"

#include "companions/installer/Mensagem.h"
#include "core/base/Global.h"
#include "core/data/BancoDados.h"
#include "core/data/Global_DB.h"
#include "core/data/ManutencaoBanco.h"
#include "platform/Dialogs.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "platform/Tools.h"

namespace Instalador {

TdtmTabelas *dtmTabelas = nullptr;

TdtmTabelas::TdtmTabelas()
    : m_nucleo(std::make_unique<::TdtmTabelas>()),
      m_anterior(::dtmTabelas),
      fdconRemoto(m_nucleo->fdconRemoto),
      fdqeryAuxiliarR(m_nucleo->fdqeryAuxiliarR)
{
  ::dtmTabelas = m_nucleo.get();
}

TdtmTabelas::~TdtmTabelas()
{
  m_nucleo.reset();
  ::dtmTabelas = m_anterior;
  if (dtmTabelas == this)
    dtmTabelas = nullptr;
}

void TdtmTabelas::DataModuleCreate()
{
  fdconRemoto.Close();
  UsaGuardaCompanheiro(true);
  CarregaConstantesConfiguradas();
  g_des_servidor = Settings::value(Settings::ServidorEndereco).trimmed();
  VerificaServidor();
  ConfiguraConexaoRemota(g_ip_servidor, ObtemPortaServidor());
  if (!fdconRemoto.DriverDisponivel()) {
    Dialogs::Erro(QStringLiteral("Falha ao tentar conectar o banco MySQL."));
    ProgramEnd::Termina(2);
  }
}

void CriaDataModule()
{
  if (dtmTabelas)
    return;
  dtmTabelas = new TdtmTabelas();
  dtmTabelas->DataModuleCreate();
}

void LiberaDataModule()
{
  TdtmTabelas *dtm = dtmTabelas;
  dtmTabelas = nullptr;
  delete dtm;
}

QString ObtemPageSize()
{
  VerificaServidor();
  if (!dtmTabelas)
    throw Exception(QStringLiteral("Módulo de dados não criado."));
  TQuery &q = dtmTabelas->fdqeryAuxiliarR;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select vlr_page_size"));
  q.SqlAdd(QStringLiteral("  from parametro_sistema"));
  q.Open();
  const QString page = q.Eof() ? QString() : q.FieldByName(QStringLiteral("vlr_page_size")).AsString().trimmed();
  q.Close();
  return page;
}

bool VerFerramentasBanco()
{
  return !Tools::Caminho(Tools::Ferramenta::Gbak).isEmpty() && !Tools::Caminho(Tools::Ferramenta::Gfix).isEmpty();
}

bool RestauraBanco()
{
  QString pageSize;
  try {
    pageSize = ObtemPageSize();
  } catch (...) {
    OcultaMensagem();
    throw;
  }
  g_vlr_page_size = pageSize.isEmpty() ? QStringLiteral("4096") : NormalizaPageSize(pageSize);

  // A compaction the program started at its end still writes ACOES.fbk
  // and ACOES.FDB: the restore takes them once it has ended.
  AguardaCompactacao(RepintaEspera);
  // The tools attach with this process's lock folder and user.
  PreparaAmbienteFirebird();
  QString erro;
  QString motivo;
  const bool restaurou =
      RestauraBancoLocal(Settings::value(Settings::FirebirdUsuario, QStringLiteral("SYSDBA")),
                         ObtemPastaDados() + QStringLiteral("ACOES.fbk"), RepintaEspera, &erro, &motivo);
  OcultaMensagem();
  if (!restaurou) {
    // The tools' own words are for whoever looks into the failure.
    GravaLogErroSistema(QStringLiteral("RestauraBanco"), erro);
    Dialogs::Erro(QStringLiteral("Falha ao restaurar o banco de dados. O banco de dados anterior foi mantido.\n")
                  + motivo);
  }
  return restaurou;
}

}  // namespace Instalador
