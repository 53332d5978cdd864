/*
 * Finds the database server, ends the program when it cannot be reached, and on that basis writes
 * to the local and remote databases together and logs errors. A check pings the configured hosts,
 * leaves the address that answered in g_ip_servidor and then tries the database port there. Both
 * writing routines run this check before touching a query or transaction, so an unreachable server
 * does not return to them. A failed double write is rolled back, logged and reported, in that
 * order.
 */
#include "core/data/Global_DB.h"

#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/Tabelas.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileVersion.h"
#include "platform/Network.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"

#include <QFileInfo>
#include <QThread>

using ComandosSql::escreve;

namespace {

bool enderecoValido(const QString &ip)
{
  return !ip.isEmpty() && ip != QLatin1String("0.0.0.0");
}

// The companion programs end two of the guard's messages with one blank.
bool g_idc_guarda_companheiro = false;

QString fimGuarda() { return g_idc_guarda_companheiro ? QStringLiteral(" ") : QString(); }

// The function-local static is built on first use, so the hook can be set or read at any moment of
// the start-up. It stays empty until UsaAntesDoEncerramento fills it.
std::function<void()> &antesDoEncerramento()
{
  static std::function<void()> fechaCaixas;
  return fechaCaixas;
}

// The hook runs before the message so that it can clear open boxes first. It is tested because
// calling an empty std::function throws. Callers rely on this not returning: ObtemIPServidor has
// nothing after it.
[[noreturn]] void encerraComErro(const QString &mensagem)
{
  if (antesDoEncerramento())
    antesDoEncerramento()();
  Dialogs::Erro(mensagem);
  ProgramEnd::Termina(1);
}

}  // namespace

void UsaGuardaCompanheiro(bool companheiro) { g_idc_guarda_companheiro = companheiro; }

void UsaAntesDoEncerramento(std::function<void()> fechaCaixas) { antesDoEncerramento() = std::move(fechaCaixas); }

// A port outside 1..65535 falls back to 3306, so VerificaServidor can narrow the number to 16 bits
// without changing it.
QString ObtemPortaServidor()
{
  const int port = Settings::intValue(Settings::ServidorPorta, 3306);
  return QString::number(port > 0 && port < 65536 ? port : 3306);
}

// Always rewrites g_ip_servidor: a host that stays silent leaves it empty, so no address from an
// earlier call survives. Silence lets the caller try another host, while an error of the ping
// itself ends the program.
void ObtemIPHost(const QString &host)
{
  if (host.trimmed().isEmpty()) {  // a setting left empty answers nothing
    g_ip_servidor.clear();
    return;
  }
  const Network::Eco eco = Network::Ping(host, 2000);
  if (eco.erro)
    encerraComErro(QStringLiteral("Falha ao tentar obter o IP do servidor. "));
  g_ip_servidor = eco.respondeu ? eco.endereco : QString();
}

void ObtemIPServidor()
{
  // Four rounds, each trying g_des_servidor and then g_des_site. The pause comes before rounds two
  // to four, so a first answer costs no wait and a total failure adds three seconds to the pings.
  for (int tentativa = 1; tentativa < 5; ++tentativa) {
    if (tentativa > 1)
      QThread::msleep(1000);
    ObtemIPHost(g_des_servidor);
    if (enderecoValido(g_ip_servidor))
      return;
    ObtemIPHost(g_des_site);
    if (enderecoValido(g_ip_servidor))
      return;
  }
  encerraComErro(QStringLiteral("Falha ao tentar conectar o servidor, IP não identificado.") + fimGuarda());
}

void EncerraServidorForaDoAr()
{
  encerraComErro(QStringLiteral("Falha ao tentar conectar o servidor, banco MySQL fora do ar.") + fimGuarda());
}

// The address must be found first, since the connection test reads the g_ip_servidor it leaves. A
// host may answer the ping while its database is down, hence the second test.
void VerificaServidor()
{
  ObtemIPServidor();
  const quint16 porta = static_cast<quint16>(ObtemPortaServidor().toUInt());
  if (!Network::ConectaTcp(g_ip_servidor, porta, 2000))
    EncerraServidorForaDoAr();
}

bool ObtemVersaoArquivo(const QString &arquivo, QString &versao)
{
  return FileVersion::Le(arquivo, versao);
}

void GravaLogErroSistema(const QString &rotina, const QString &mensagem)
{
  QString versao;
  const QString programa = FileVersion::ProgramaAtual();
  ObtemVersaoArquivo(programa, versao);
  // A version such as "1.2.3" is stored as "123".
  for (QChar c : {u'.', u'=', u'<', u'>'})
    versao.remove(c);
  const QDate datVersao = QFileInfo(programa).lastModified().date();

  // Outside the try on purpose of effect: an unreachable server ends the program even while
  // logging, whereas a failed insert is swallowed. Without dtmTabelas there is no query to use and
  // the log is skipped.
  VerificaServidor();
  if (!dtmTabelas)
    return;
  try {
    TQuery &q = dtmTabelas->fdqeryAuxiliarR1();
    escreve(q, {"insert into log_erro_sistema",
                "  (cpf_usuario, dat_hor_erro, des_erro, msg_erro, des_versao, dat_versao)",
                "values",
                "  (:CpfUsuario, :DatHorErro, :DesErro, :MsgErro, :DesVersao, :DatVersao)"});
    q.Prepare();
    q.ParamByName(QStringLiteral("CpfUsuario")).AsString(g_cpf_usuario);
    q.ParamByName(QStringLiteral("DatHorErro")).AsDateTime(FromQDateTime(Clock::agora()));
    q.ParamByName(QStringLiteral("DesErro")).AsString(rotina);
    q.ParamByName(QStringLiteral("MsgErro")).AsString(mensagem);
    q.ParamByName(QStringLiteral("DesVersao")).AsString(versao);
    q.ParamByName(QStringLiteral("DatVersao")).AsDate(FromQDate(datVersao));
    q.ExecSQL();
  } catch (const ProgramEnd::Encerrado &) {
    throw;  // a lost server ends the program here too (the tests' ending)
  } catch (...) {
    // Logging never fails its caller.
  }
}

// Runs `corpo` inside a transaction on each database and returns true only after both commits.
// dtmTabelas must exist. Only an Exception becomes false; anything else thrown passes on to the
// caller once the guards have unwound.
bool GravaDoisBancos(const char *rotina, const std::function<void()> &corpo,
                     const std::function<void()> &antesDaMensagem)
{
  VerificaServidor();
  try {
    TGuardaTransacao local(dtmTabelas->ibtransAcoes());
    TGuardaTransacao remota(dtmTabelas->fdtransRemoto());
    corpo();
    // The remote commit goes first: if it throws, the local change is still unconfirmed and is
    // taken back with it.
    remota.Confirma();
    local.Confirma();
    return true;
  } catch (const Exception &e) {
    // The guards have taken both back by now; the log row is not part of
    // the change.
    GravaLogErroSistema(QString::fromLatin1(rotina), e.Message());
    // Whether the body or a commit failed, no wait box is left over the message.
    if (antesDaMensagem)
      antesDaMensagem();
    // The user gets a general text; the exception's own message is kept in the log row.
    Dialogs::Erro(QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde."));
    return false;
  }
}
