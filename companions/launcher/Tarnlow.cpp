#include "companions/launcher/Tarnlow.h"

#include "companions/launcher/AlteracoesBanco.h"
#include "companions/launcher/Aplicativos.h"
#include "companions/launcher/Tabelas.h"
#include "core/base/Global.h"
#include "core/base/Processos.h"
#include "core/data/ManutencaoBanco.h"
#include "platform/Dialogs.h"
#include "platform/Processes.h"
#include "platform/ProgramEnd.h"

#include <QDir>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace Tarnlow {

namespace {

const QString nomeVelbrook = QStringLiteral("Velbrook");

[[noreturn]] void falhaBanco()
{
  const QString reinstale = QStringLiteral(
      "Verifique o ANTIVÍRUS. Se não resolver, faça o download da nova versão e reinstale o sistema.");
  if (g_cod_erro_banco == 2)
    Dialogs::Erro(QStringLiteral("Falha ao tentar conectar o banco MySQL. ") + reinstale);
  else
    Dialogs::Erro(QStringLiteral("Falha ao tentar conectar o banco \"") + ObtemArquivoBancoLocal()
                  + QStringLiteral("\". ") + reinstale);
  ProgramEnd::Termina(1);
}

// The database library takes SIGTERM for itself and does not end the
// process: the default ending is what Velbrook's termination expects.
void restauraTermino()
{
  struct sigaction padrao {};
  padrao.sa_handler = SIG_DFL;
  sigemptyset(&padrao.sa_mask);
  ::sigaction(SIGTERM, &padrao, nullptr);
  sigset_t termino;
  sigemptyset(&termino);
  sigaddset(&termino, SIGTERM);
  ::pthread_sigmask(SIG_UNBLOCK, &termino, nullptr);
}

}  // namespace

QString VerificaAlvo(const QStringList &argumentos)
{
  const QString alvo = argumentos.value(0);
  if (alvo.isEmpty()) {
    Dialogs::Erro(QStringLiteral(
        "Nome do aplicativo não foi passado como parâmetro. O programa \"Tarnlow\" será encerrado."));
    ProgramEnd::Termina(1);
  }
  return alvo;
}

QString TextoAbertura(const QString &alvo)
{
  // Program names carry no extension here, so nothing is cut off.
  return alvo == nomeVelbrook ? nomeVelbrook : alvo;
}

std::unique_ptr<TfrmAbertura> MostraAbertura(const QString &alvo)
{
  auto abertura = std::make_unique<TfrmAbertura>();
  abertura->lblAbertura_1->setText(TextoAbertura(alvo));
  abertura->MostraUmaVez();
  return abertura;
}

void AguardaAlvo(const QString &alvo)
{
  // The whole process list is read again only when the process watched has
  // ended: reading it every 100 ms would keep the processor busy.
  for (;;) {
    QString nro_processo;
    ObtemIdProcesso(alvo, nro_processo);
    if (nro_processo.isEmpty())
      return;
    const auto pid = static_cast<qint64>(ConverteHexInteiro(nro_processo));
    while (Processes::Executando(pid, alvo))
      QThread::msleep(100);
  }
}

void ExecutaAtualizacoes(const QString &pastaPrograma, const std::function<void()> &aplica,
                         const std::function<void(const QString &)> &atualiza)
{
  try {
    if (aplica)
      aplica();
    else
      AplicaAlteracoesBanco();
    if (atualiza)
      atualiza(pastaPrograma);
    else
      AtualizaAplicativos(pastaPrograma);
  } catch (const ProgramEnd::Encerrado &) {
    throw;  // the tests' ending of a lost server, not a failure of the work
  } catch (...) {
    if (::dtmTabelas && ::dtmTabelas->ibtransAcoes().InTransaction()) {
      try {
        ::dtmTabelas->ibtransAcoes().Rollback();
      } catch (...) {
        // Closing the connection takes it back all the same.
      }
    }
  }
}

void IniciaTarnlow(const QStringList &argumentos, const QString &pastaPrograma)
{
  const QString alvo = VerificaAlvo(argumentos);
  AguardaAlvo(alvo);

  g_dir_usuario = QDir::homePath();
  CarregaConstantesConfiguradas();
  std::unique_ptr<TfrmAbertura> abertura = MostraAbertura(alvo);
  // The installer or the restorer may be replacing the database: the
  // scripts go into the file that stays.
  if (VerRestauracaoEmAndamento()) {
    abertura->MostraSituacao(QStringLiteral("Aguardando a restauração..."));
    AguardaRestauracao(nullptr);
    abertura->MostraSituacao(QStringLiteral("Atualizando..."));
  }

  TdtmTabelas dtm;
  dtm.DataModuleCreate();
  if (g_idc_erro_banco) {
    abertura.reset();
    falhaBanco();
  }

  ExecutaAtualizacoes(pastaPrograma);

  QThread::msleep(1000);
  abertura.reset();

  // The embedded engine holds the database file for as long as this process
  // is attached: the target must find it free.
  dtm.FechaConexoes();
  // From here on the target may end Tarnlow at any moment.
  restauraTermino();
  // An empty second argument is no argument, as on the target's command
  // line of old (its name followed by one blank).
  QStringList parametros;
  if (!argumentos.value(1).isEmpty())
    parametros << argumentos.at(1);
  ExecutaPrograma(QDir(pastaPrograma).filePath(alvo), parametros);
}

void AguardaTermino()
{
  restauraTermino();
  for (;;)
    ::pause();
}

}  // namespace Tarnlow
