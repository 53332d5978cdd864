// A program that links only the data level, as the companion programs will:
// the settings, the server guard, the page size of a rebuild and the restore
// of the local database, run without any of Velbrook's windows. The test
// "estrutura.ProgramaSoComDados" runs it; "estrutura.SoDadosSemJanelas"
// checks that its file holds no main window, splash or pictures.

#include "core/base/Global.h"
#include "core/data/Global_DB.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/Tabelas.h"
#include "platform/Dialogs.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int g_falhas = 0;

void confere(bool ok, const char *oque)
{
  std::printf("%s: %s\n", ok ? "ok" : "FALHOU", oque);
  if (!ok)
    ++g_falhas;
}

// The guard ends the program when the server does not answer; here the end
// throws, so that the program can tell.
bool servidorResponde()
{
  try {
    VerificaServidor();
    return true;
  } catch (const ProgramEnd::Encerrado &) {
    return false;
  }
}

// The dialog layer without windows: every message is kept.
class Mensagens : public Dialogs::Responder {
public:
  bool respond(Dialogs::Kind, const QString &texto) override
  {
    textos << texto;
    return true;
  }
  int runModal(QDialog &) override { return 0; }
  QStringList textos;
};

}  // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QTemporaryDir casa;
  if (!casa.isValid())
    return 2;
  qputenv("HOME", QFile::encodeName(casa.path()));
  const QString ini = QDir(casa.path()).filePath(QStringLiteral("velbrook.ini"));
  qputenv("VELBROOK_SETTINGS", QFile::encodeName(ini));
  ProgramEnd::setHandler([](int codigo) { throw ProgramEnd::Encerrado(codigo); });
  Mensagens mensagens;
  Dialogs::setResponder(&mensagens);

  QTcpServer servidor;
  confere(servidor.listen(QHostAddress::LocalHost), "porta local aberta");
  Settings::setValue(Settings::ServidorEndereco, QStringLiteral("127.0.0.1"));
  Settings::setValue(Settings::ServidorPorta, QString::number(servidor.serverPort()));
  confere(Settings::value(Settings::ServidorPorta) == QString::number(servidor.serverPort()),
          "configuração lida de volta");
  CarregaConstantesConfiguradas();
  g_des_servidor = Settings::value(Settings::ServidorEndereco);
  confere(servidorResponde(), "o servidor que escuta é aceito");
  servidor.close();
  confere(!servidorResponde(), "o servidor fora do ar encerra");
  confere(mensagens.textos.value(0).startsWith(QLatin1String("Falha ao tentar conectar o servidor")),
          "com a mensagem do servidor fora do ar");

  confere(NormalizaPageSize(QStringLiteral("16384")) == QLatin1String("16384"), "página de 16384 mantida");
  confere(NormalizaPageSize(QStringLiteral("2048")) == QLatin1String("4096"), "página inválida vira 4096");

  QDir().mkpath(ObtemPastaDados());
  PreparaAmbienteFirebird();
  g_vlr_page_size = QStringLiteral("8192");
  QString erro;
  const bool restaurou = RestauraBancoLocal(QStringLiteral("SYSDBA"),
                                            QStringLiteral(VELBROOK_BACKUP_LOCAL), nullptr, &erro);
  confere(restaurou, "restauração do banco local");
  if (!restaurou)
    std::printf("  %s\n", qUtf8Printable(erro));
  confere(QFileInfo(ObtemArquivoBancoLocal()).size() > 0, "ACOES.FDB restaurado na pasta de dados");
  return g_falhas == 0 ? 0 : 1;
}
