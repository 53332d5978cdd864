/*
 * Brings program files from the central table to disk and lets a download replace the installed
 * copy only after its signature verifies. AtualizaAplicativo first asks the server for the
 * version's digests and stops at one already refused; otherwise its callback writes the ".new"
 * file, which InstalaAplicativo checks and renames into place. The digests taken during that check
 * travel in t_instalacao to the refusal record, so what is remembered is what was really checked.
 * ExecutaTrocaLauncher takes the launcher through this path before starting it.
 */
#include "core/data/Aplicativo.h"

#include "core/base/Processos.h"
#include "core/data/AssinaturaScripts.h"
#include "core/data/ComandosSql.h"
#include "core/data/MensagemAplicativo.h"
#include "core/data/Progresso.h"
#include "core/data/Recusas.h"
#include "core/data/Tabelas.h"
#include "platform/ErrosSistema.h"
#include "platform/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <sodium.h>
#include <string>
#include <string_view>

using ComandosSql::escreve;

namespace {

const QString g_nom_launcher = QStringLiteral("Tarnlow");
const QString g_nom_velbrook = QStringLiteral("Velbrook");
const QString g_rotina_troca = QStringLiteral("ExecutaTrocaLauncher");

// The download stays in the folder of the installed file, so the later rename does not have to
// cross file systems, where it would fail.
QString arquivoNovo(const QString &arquivo) { return arquivo + QStringLiteral(".new"); }

bool chavePublica(unsigned char (&chave)[crypto_sign_PUBLICKEYBYTES])
{
  return DecodificaBase64(Settings::value(Settings::AssinaturaChavePublica).trimmed(), chave, sizeof chave);
}

void fechaAbertura() { AvisaEncerramento(); }

}  // namespace

std::optional<QByteArray> ObtemImagemAplicativo(const QString &nom_aplicativo)
{
  TQuery &q = dtmTabelas->fdqeryAuxiliarR();
  escreve(q, {"select img_aplicativo",
              "  from aplicativo",
              " where nom_aplicativo = :NomAplicativo"});
  q.ParamByName(QStringLiteral("NomAplicativo")).AsString(nom_aplicativo);
  q.Open();
  // Stays without a value only when there is no row, so a caller can tell a missing row from one
  // whose image is empty.
  std::optional<QByteArray> img;
  if (!q.Eof())
    img = q.FieldByName(QStringLiteral("img_aplicativo")).AsBytes();
  q.Close();
  return img;
}

TDateTime ObtemDatAplicativo(const QString &nom_aplicativo)
{
  TQuery &q = dtmTabelas->fdqeryAuxiliarR();
  return PrimeiroValor(escreve(q, {"select dat_hor_ult_alter",
                                   "  from aplicativo",
                                   " where nom_aplicativo = :NomAplicativo"},
                               "NomAplicativo", nom_aplicativo)).AsDateTime();
}

void BaixaAplicativo(const QString &arquivo, TDateTime dat_hor_ult_alter)
{
  const std::optional<QByteArray> img = ObtemImagemAplicativo(QFileInfo(arquivo).fileName());
  if (!img)
    return;
  const QString novo = arquivoNovo(arquivo);
  // A fresh file, never one that something else put under that name.
  QFile::remove(novo);
  QFile f(novo);
  // NewOnly makes the open fail when the name still exists or exists again after the removal;
  // nothing is written then.
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    return;
  // The mode is set, not left to the umask; a file whose mode or time
  // cannot be set is no download at all.
  const bool ok = f.write(*img) == img->size() && f.flush()
                  && f.setFileTime(ToQDateTime(dat_hor_ult_alter), QFileDevice::FileModificationTime)
                  && f.setPermissions(PermissoesAplicativo(*img));
  // The flush above has already emptied the buffer, so closing writes no more data that could move
  // the modification time just set.
  f.close();
  if (!ok)
    f.remove();
}

QFileDevice::Permissions PermissoesAplicativo(const QByteArray &bytes)
{
  QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                               | QFileDevice::ReadOther;
  // The ELF literal is in two pieces because "E" is a hexadecimal digit and would otherwise be
  // read as part of the \x7f escape.
  if (bytes.startsWith(QByteArrayView("\x7f" "ELF")) || bytes.startsWith(QByteArrayView("#!")))
    p |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
  return p;
}

namespace {

// The text must equal what sha2() gives on the server: a refusal is recorded with digests made
// here and looked up with those of ObtemVersaoAplicativo.
QByteArray resumo(const QByteArray &bytes)
{
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// What a check found, and on which bytes.
struct t_conferencia {
  t_assinatura assinatura = t_assinatura::Valida;
  t_versao_aplicativo versao;
};

// Fills in the version's digests before it reaches a verdict, so that a failed check can still be
// recorded against the bytes it saw.
t_conferencia confere(const QString &arquivo, const QString &nom_aplicativo)
{
  t_conferencia c;
  const std::optional<QByteArray> assinatura = ObtemImagemAplicativo(nom_aplicativo + QStringLiteral(".sig"));
  // Without the row the digest stays unset, which differs from the digest of a row with empty
  // bytes.
  if (assinatura)
    c.versao.resumoAssinatura = resumo(*assinatura);
  QFile f(arquivo);
  QByteArray bytes;
  bool legivel = f.open(QIODevice::ReadOnly);
  if (legivel) {
    bytes = f.readAll();
    // readAll returns what it got even when it fails midway; only error() shows that. Without this
    // test a partial read would count as a wrong signature and be remembered as a refusal.
    legivel = f.error() == QFileDevice::NoError;
  }
  c.versao.resumoImagem = resumo(bytes);
  unsigned char chave[crypto_sign_PUBLICKEYBYTES];
  // The first condition that holds names the result: with neither key nor signature row the answer
  // is SemChave, not Ausente. sodium_init returns 1 when the library is already initialised, so
  // only a negative value is a failure.
  if (sodium_init() < 0 || !chavePublica(chave))
    c.assinatura = t_assinatura::SemChave;
  else if (!assinatura)
    c.assinatura = t_assinatura::Ausente;
  else if (!legivel)
    c.assinatura = t_assinatura::Ilegivel;
  else if (assinatura->size() != crypto_sign_BYTES)
    c.assinatura = t_assinatura::Invalida;  // a row, but no signature in it
  else {
    // Kept in a variable because the string_view passed below points into its buffer.
    const QByteArray nome = nom_aplicativo.toUtf8();
    const std::string mensagem = MensagemAssinaturaAplicativo(std::string_view(nome.constData(), nome.size()),
                                                              std::string_view(bytes.constData(), bytes.size()));
    // The call reads crypto_sign_BYTES bytes from the signature without being told its length; the
    // size test above guarantees they are there.
    c.assinatura = crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(assinatura->constData()),
                                               reinterpret_cast<const unsigned char *>(mensagem.data()),
                                               static_cast<unsigned long long>(mensagem.size()), chave)
                           == 0
                       ? t_assinatura::Valida
                       : t_assinatura::Invalida;
  }
  return c;
}

// A refusal is the version's own; an unreadable download or a failed rename
// may pass at the next start with the same bytes.
bool recusaDaVersao(const t_instalacao &instalacao)
{
  // SemChave, Ausente and Invalida give true. A failed rename happens only after a valid check, so
  // it gives false, as does Ilegivel.
  return instalacao.falhaRenomeacao.isEmpty() && instalacao.assinatura != t_assinatura::Ilegivel
         && instalacao.assinatura != t_assinatura::Valida;
}

}  // namespace

std::optional<t_versao_aplicativo> ObtemVersaoAplicativo(const QString &nom_aplicativo)
{
  TQuery &q = dtmTabelas->fdqeryAuxiliarR();
  escreve(q, {"select nom_aplicativo, sha2(img_aplicativo, 256) as resumo",
              "  from aplicativo",
              " where nom_aplicativo in (:NomAplicativo, :NomAssinatura)"});
  q.ParamByName(QStringLiteral("NomAplicativo")).AsString(nom_aplicativo);
  q.ParamByName(QStringLiteral("NomAssinatura")).AsString(nom_aplicativo + QStringLiteral(".sig"));
  q.Open();
  std::optional<t_versao_aplicativo> versao;
  // The two rows may come in either order, so the signature's digest waits here until the loop
  // ends. A signature row alone yields no version.
  std::optional<QByteArray> assinatura;
  for (; !q.Eof(); q.Next()) {
    // A row without bytes is downloaded as an empty file.
    const TCampo campo = q.FieldByName(QStringLiteral("resumo"));
    // For an empty file confere computes this same digest, so the refusal keys of both sides still
    // match.
    const QByteArray r = campo.IsNull() ? resumo(QByteArray()) : campo.AsString().toLatin1();
    if (q.FieldByName(QStringLiteral("nom_aplicativo")).AsString() == nom_aplicativo)
      versao = t_versao_aplicativo{r, std::nullopt};
    else
      assinatura = r;
  }
  q.Close();
  if (versao)
    versao->resumoAssinatura = assinatura;
  return versao;
}

t_assinatura ConfereAssinaturaAplicativo(const QString &arquivo, const QString &nom_aplicativo)
{
  return confere(arquivo, nom_aplicativo).assinatura;
}

bool VerificaAssinaturaAplicativo(const QString &arquivo, const QString &nom_aplicativo)
{
  return ConfereAssinaturaAplicativo(arquivo, nom_aplicativo) == t_assinatura::Valida;
}

t_instalacao InstalaAplicativo(const QString &arquivo)
{
  t_instalacao resultado;
  const QString novo = arquivoNovo(arquivo);
  if (!QFileInfo::exists(novo))
    return resultado;
  resultado.baixado = true;
  // Deletes the download on each early return below and also when the signature query inside
  // confere throws.
  struct RemoveNovo {
    QString caminho;
    bool ativo = true;
    ~RemoveNovo()
    {
      if (ativo)
        QFile::remove(caminho);
    }
  } guarda{novo};
  // The check uses the installed name, not the temporary one: "Tarnlow.new" is verified as
  // "Tarnlow", the name that its signature covers.
  const t_conferencia conferencia = confere(novo, QFileInfo(arquivo).fileName());
  resultado.assinatura = conferencia.assinatura;
  resultado.versao = conferencia.versao;
  if (resultado.assinatura != t_assinatura::Valida)
    return resultado;
  // One rename replaces the installed file: there is never a moment without it.
  if (std::rename(QFile::encodeName(novo).constData(), QFile::encodeName(arquivo).constData()) != 0) {
    // errno keeps the reason of the rename only until a later call changes it, so it is turned
    // into text first.
    resultado.falhaRenomeacao = ErrosSistema::Descricao(errno);
    return resultado;
  }
  // The ".new" name no longer exists after the rename; the guard must not delete a file that
  // appears under it later.
  guarda.ativo = false;
  resultado.instalado = true;
  return resultado;
}

bool InstalaAplicativoBaixado(const QString &arquivo) { return InstalaAplicativo(arquivo).instalado; }

QString MotivoRecusaAplicativo(const t_instalacao &instalacao)
{
  if (instalacao.instalado || !instalacao.baixado)
    return {};
  switch (instalacao.assinatura) {
  case t_assinatura::SemChave:
    return QStringLiteral("a chave pública da configuração assinatura/chave_publica está ausente ou inválida");
  case t_assinatura::Ausente:
    return QStringLiteral("assinatura ausente");
  case t_assinatura::Invalida:
    return QStringLiteral("assinatura inválida");
  case t_assinatura::Ilegivel:
    return QStringLiteral("o arquivo baixado não pôde ser lido");
  // Valid yet not installed leaves only the rename as the cause, described after the switch.
  case t_assinatura::Valida:
    break;
  }
  return QStringLiteral("o arquivo instalado não pôde ser substituído (%1)").arg(instalacao.falhaRenomeacao);
}

bool VersaoRecusada(const QString &nom_aplicativo, const t_versao_aplicativo &versao)
{
  return Recusas::Registrada(Recusas::ChaveAplicativo(nom_aplicativo, versao.resumoImagem, versao.resumoAssinatura));
}

t_instalacao InstalaAplicativoRegistrando(const QString &arquivo, const QString &rotina)
{
  const t_instalacao instalacao = InstalaAplicativo(arquivo);
  if (instalacao.instalado || !instalacao.baixado)
    return instalacao;
  const QString nome = QFileInfo(arquivo).fileName();
  const QString chave =
      Recusas::ChaveAplicativo(nome, instalacao.versao.resumoImagem, instalacao.versao.resumoAssinatura);
  // VersaoRecusada looks up only the plain key. A passing failure goes under the ChaveFalha key
  // instead, so it is logged once without blocking the next download.
  Recusas::RegistraUmaVez(rotina, recusaDaVersao(instalacao) ? chave : Recusas::ChaveFalha(chave),
                          QStringLiteral("Arquivo \"%1\" não atualizado: %2. O arquivo baixado foi excluído.")
                              .arg(nome, MotivoRecusaAplicativo(instalacao)));
  return instalacao;
}

t_instalacao AtualizaAplicativo(const QString &arquivo, const QString &rotina, const std::function<void()> &baixa)
{
  const QString nome = QFileInfo(arquivo).fileName();
  const std::optional<t_versao_aplicativo> versao = ObtemVersaoAplicativo(nome);
  if (versao && VersaoRecusada(nome, *versao)) {
    // What an earlier run left is that version or an older one.
    QFile::remove(arquivoNovo(arquivo));
    // The default result has baixado false, which callers read as nothing to install.
    return {};
  }
  if (versao)
    baixa();
  // If the callback wrote nothing and no earlier download is left, this finds no ".new" file and
  // returns without logging.
  return InstalaAplicativoRegistrando(arquivo, rotina);
}

bool ExecutaTrocaLauncher(const QString &pastaPrograma)
{
  const QString launcher = QDir(pastaPrograma).filePath(g_nom_launcher);
  // This process is itself in the count, so 1 means that no other Velbrook runs.
  if (!VerProgramaExecutando(g_nom_launcher) && QFileInfo(launcher).isFile()
      && ObtemQtdProcessos(g_nom_velbrook) <= 1) {
    fechaAbertura();
    // Without a central row this is 0, which is not newer than the file, so no download is tried.
    const TDateTime central = ObtemDatAplicativo(g_nom_launcher);
    const QDateTime modificacao = QFileInfo(launcher).lastModified();
    // Seconds are dropped on both sides: 10:05:40 against 10:05:10 is no update, 10:06:00 against
    // 10:05:59 is one. BaixaAplicativo gives the file the central time and the rename keeps it, so
    // an installed version compares equal at the next start. The other branch still installs a
    // download left waiting.
    if (!modificacao.isValid()
        || RemoveSegundos(central) > RemoveSegundos(FromQDateTime(modificacao)))
      AtualizaAplicativo(launcher, g_rotina_troca, [&] { BaixaAplicativo(launcher, central); });
    else
      InstalaAplicativoRegistrando(launcher, g_rotina_troca);
    // A refused or failed update leaves the earlier launcher in place, and that one is started.
    if (QFileInfo(launcher).isFile())
      ExecutaPrograma(launcher, {g_nom_velbrook}, pastaPrograma);
    return true;
  }
  EncerraProcesso(g_nom_launcher);
  return false;
}
