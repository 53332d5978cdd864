#include "core/data/Aplicativo.h"

#include "core/base/Processos.h"
#include "core/data/AssinaturaScripts.h"
#include "core/data/ComandosSql.h"
#include "core/data/Progresso.h"
#include "core/data/Tabelas.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sodium.h>

using ComandosSql::escreve;

namespace {

const QString g_nom_launcher = QStringLiteral("Tarnlow");
const QString g_nom_velbrook = QStringLiteral("Velbrook");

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
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    return;
  // The mode is set, not left to the umask; a file whose mode or time
  // cannot be set is no download at all.
  const bool ok = f.write(*img) == img->size() && f.flush()
                  && f.setFileTime(ToQDateTime(dat_hor_ult_alter), QFileDevice::FileModificationTime)
                  && f.setPermissions(PermissoesAplicativo(*img));
  f.close();
  if (!ok)
    f.remove();
}

QFileDevice::Permissions PermissoesAplicativo(const QByteArray &bytes)
{
  QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                               | QFileDevice::ReadOther;
  if (bytes.startsWith(QByteArrayView("\x7f" "ELF")) || bytes.startsWith(QByteArrayView("#!")))
    p |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
  return p;
}

t_assinatura ConfereAssinaturaAplicativo(const QString &arquivo, const QString &nom_aplicativo)
{
  if (sodium_init() < 0)
    return t_assinatura::SemChave;
  unsigned char chave[crypto_sign_PUBLICKEYBYTES];
  if (!chavePublica(chave))
    return t_assinatura::SemChave;
  const std::optional<QByteArray> assinatura = ObtemImagemAplicativo(nom_aplicativo + QStringLiteral(".sig"));
  if (!assinatura || assinatura->size() != crypto_sign_BYTES)
    return t_assinatura::Ausente;
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    return t_assinatura::Ilegivel;
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError)
    return t_assinatura::Ilegivel;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(assinatura->constData()),
                                     reinterpret_cast<const unsigned char *>(bytes.constData()),
                                     static_cast<unsigned long long>(bytes.size()), chave)
                 == 0
             ? t_assinatura::Valida
             : t_assinatura::Invalida;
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
  struct RemoveNovo {
    QString caminho;
    bool ativo = true;
    ~RemoveNovo()
    {
      if (ativo)
        QFile::remove(caminho);
    }
  } guarda{novo};
  resultado.assinatura = ConfereAssinaturaAplicativo(novo, QFileInfo(arquivo).fileName());
  if (resultado.assinatura != t_assinatura::Valida)
    return resultado;
  // One rename replaces the installed file: there is never a moment without it.
  if (std::rename(QFile::encodeName(novo).constData(), QFile::encodeName(arquivo).constData()) != 0) {
    resultado.falhaRenomeacao = QString::fromLocal8Bit(std::strerror(errno));
    return resultado;
  }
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
  case t_assinatura::Valida:
    break;
  }
  return QStringLiteral("o arquivo instalado não pôde ser substituído (%1)").arg(instalacao.falhaRenomeacao);
}

bool ExecutaTrocaLauncher(const QString &pastaPrograma)
{
  const QString launcher = QDir(pastaPrograma).filePath(g_nom_launcher);
  if (!VerProgramaExecutando(g_nom_launcher) && QFileInfo(launcher).isFile()
      && ObtemQtdProcessos(g_nom_velbrook) <= 1) {
    fechaAbertura();
    const TDateTime central = ObtemDatAplicativo(g_nom_launcher);
    const QDateTime modificacao = QFileInfo(launcher).lastModified();
    if (!modificacao.isValid()
        || RemoveSegundos(central) > RemoveSegundos(FromQDateTime(modificacao)))
      BaixaAplicativo(launcher, central);
    InstalaAplicativoBaixado(launcher);
    if (QFileInfo(launcher).isFile())
      ExecutaPrograma(launcher, {g_nom_velbrook}, pastaPrograma);
    return true;
  }
  EncerraProcesso(g_nom_launcher);
  return false;
}
