#include "companions/installer/Tabelas.h"

#include "companions/installer/Mensagem.h"
#include "core/base/Global.h"
#include "core/base/Processos.h"
#include "core/data/BancoDados.h"
#include "core/data/Global_DB.h"
#include "core/data/ManutencaoBanco.h"
#include "platform/Dialogs.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "platform/Tools.h"

#include <QDir>

#include <cstdio>

namespace Instalador {

TdtmTabelas *dtmTabelas = nullptr;

TdtmTabelas::TdtmTabelas()
    : m_nucleo(std::make_unique<::TdtmTabelas>()),
      m_anterior(::dtmTabelas)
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
  fdconRemoto().Close();
  UsaGuardaCompanheiro(true);
  CarregaConstantesConfiguradas();
  g_des_servidor = Settings::value(Settings::ServidorEndereco).trimmed();
  VerificaServidor();
  ConfiguraConexaoRemota(g_ip_servidor, ObtemPortaServidor());
  if (!fdconRemoto().DriverDisponivel()) {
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
  return ::LePageSize();
}

bool VerFerramentasBanco()
{
  return !Tools::Caminho(Tools::Ferramenta::Gbak).isEmpty() && !Tools::Caminho(Tools::Ferramenta::Gfix).isEmpty();
}

void AguardaCuidadosBanco()
{
  for (;;) {
    QString texto;
    if (VerCompactacaoEmAndamento()) {
      // This program restores from the care's backup: the care's own
      // restore would be done again at once, so only its backup is awaited.
      AdiaRestauracaoDoCuidado();
      texto = QStringLiteral("Aguarde. Efetuando a compactação...");
    } else if (VerRestauracaoEmAndamento()) {
      texto = QStringLiteral("Aguarde. Restaurando o banco de dados...");
    } else {
      return;
    }
    ExibeMensagem(texto);
    AguardaCompactacao(RepintaEspera);
    AguardaRestauracao(RepintaEspera);
  }
}

bool RestauraBanco()
{
  // The care the program started at its end, or a restore of the other
  // companion, still writes ACOES.fbk and ACOES.FDB: this restore takes them
  // once it has ended, under the text of what it waits for.
  AguardaCuidadosBanco();
  ExibeMensagem(QStringLiteral("Aguarde. Restaurando o banco de dados..."));
  // From here on a start of the program or of the launcher waits for this
  // restore; one that began before is running now, and the file it holds
  // must not be replaced under it.
  if (QString motivo; !ReservaRestauracao(&motivo)) {
    OcultaMensagem();
    Dialogs::Erro(QStringLiteral("Falha ao restaurar o banco de dados. O banco de dados anterior foi mantido.\n"
                                 "Não foi possível criar arquivos na pasta \"%1\": %2.")
                      .arg(QDir::toNativeSeparators(ObtemPastaDados()), motivo));
    return false;
  }
  if (VerProgramaExecutando(QStringLiteral("Velbrook")) || VerProgramaExecutando(QStringLiteral("Tarnlow"))) {
    LiberaRestauracao();
    OcultaMensagem();
    Dialogs::Erro(QStringLiteral("Feche a aplicação \"Velbrook\" antes de restaurar o banco."));
    return false;
  }

  QString pageSize;
  try {
    pageSize = ObtemPageSize();
  } catch (...) {
    LiberaRestauracao();
    OcultaMensagem();
    throw;
  }
  g_vlr_page_size = pageSize.isEmpty() ? QStringLiteral("4096") : NormalizaPageSize(pageSize);

  // The tools attach with this process's lock folder and user.
  PreparaAmbienteFirebird();
  QString erro;
  QString motivo;
  const bool restaurou =
      RestauraBancoLocal(Settings::value(Settings::FirebirdUsuario, QStringLiteral("SYSDBA")),
                         ObtemArquivoBackupLocal(), RepintaEspera, &erro, &motivo);
  OcultaMensagem();
  if (!restaurou) {
    // The companions write nothing to the central error log: the tools'
    // own words go to the program's error output, for whoever looks into it.
    std::fprintf(stderr, "RestauraBanco: %s\n", erro.toLocal8Bit().constData());
    Dialogs::Erro(QStringLiteral("Falha ao restaurar o banco de dados. O banco de dados anterior foi mantido.\n")
                  + motivo);
  }
  return restaurou;
}

}  // namespace Instalador
