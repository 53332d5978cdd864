/*
 * Signs database-change scripts and checks them again from their stored text. Signing and checking
 * both build the signed bytes with MensagemAssinaturaScript, so any change to its format makes the
 * signatures already stored fail. SeparaAssinaturaScript takes apart what AssinaScript joins, and
 * both sides trim the script so that the bytes agree. The strict base64 decoder here also reads
 * the public key for program files.
 */
#include "core/data/AssinaturaScripts.h"

#include "platform/Settings.h"

#include <QFile>

#include <cstring>

#include <sodium.h>

namespace {

const QByteArray kContexto = QByteArrayLiteral("velbrook-alteracao-banco");

bool ehFimLinha(QChar c) { return c == u'\r' || c == u'\n'; }

// The secret key and what is derived from it, wiped on every way out.
struct Segredo {
  unsigned char chave[crypto_sign_SECRETKEYBYTES];
  unsigned char conferencia[crypto_sign_SECRETKEYBYTES];
  // One byte longer than a key, so that a longer file shows itself: it reads as 65 bytes and is
  // refused, where a 64-byte buffer would accept its beginning.
  char lido[crypto_sign_SECRETKEYBYTES + 1];
  // Zeroes the whole object, which is right only while its members are plain arrays; a member with
  // a destructor would be corrupted.
  ~Segredo() { sodium_memzero(this, sizeof *this); }
};

// Exactly one secret key's bytes and nothing after them, whose seed makes
// the same key again (else the file is damaged or no key at all).
bool leChaveSecreta(const QString &arquivo, Segredo &segredo)
{
  if (arquivo.trimmed().isEmpty())
    return false;
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    return false;
  const qint64 lidos = f.read(segredo.lido, sizeof segredo.lido);
  f.close();
  if (lidos != static_cast<qint64>(sizeof segredo.chave))
    return false;
  std::memcpy(segredo.chave, segredo.lido, sizeof segredo.chave);
  unsigned char publica[crypto_sign_PUBLICKEYBYTES];
  // A libsodium secret key is the 32-byte seed followed by the public key. Rebuilding the pair
  // from the seed therefore exposes damage in either half.
  return crypto_sign_seed_keypair(publica, segredo.conferencia, segredo.chave) == 0
         && sodium_memcmp(segredo.chave, segredo.conferencia, sizeof segredo.chave) == 0;
}

}  // namespace

bool DecodificaBase64(const QString &texto, unsigned char *saida, size_t tamanho)
{
  const QByteArray b = texto.toLatin1();
  if (b.isEmpty() || texto.size() != b.size())
    return false;
  size_t lidos = 0;
  const char *fim = nullptr;
  if (sodium_base642bin(saida, tamanho, b.constData(), static_cast<size_t>(b.size()), nullptr, &lidos, &fim,
                        sodium_base64_VARIANT_ORIGINAL)
      != 0)
    return false;
  // Given an end pointer, the decoder stops at a foreign character without failing, so the end
  // must be checked here. For a 32-byte key all 44 characters must be used.
  return lidos == tamanho && fim == b.constData() + b.size();
}

QByteArray MensagemAssinaturaScript(const QDate &data, int nroOrdem, const QString &script)
{
  // Trims the script itself, so the raw text from AssinaScript and the separated text from the
  // check give the same bytes.
  return kContexto + '\n' + data.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + '\n'
         + QByteArray::number(nroOrdem) + '\n' + script.trimmed().toUtf8();
}

t_scrass SeparaAssinaturaScript(const QString &desSql)
{
  const QString texto = desSql.trimmed();
  qsizetype inicio = texto.size();
  // Walks back to the last line break; a text of one line ends at 0 and is its own last line.
  while (inicio > 0 && !ehFimLinha(texto[inicio - 1]))
    --inicio;
  const QString ultima = texto.mid(inicio);
  const QLatin1String prefixo(kPrefixoAssinaturaScript);
  // The prefix ends in a blank that trimming removes from a line with nothing after it, so such a
  // line counts as script, not as an empty signature.
  if (!ultima.startsWith(prefixo))
    return {texto, {}};
  return {texto.left(inicio).trimmed(), ultima.mid(prefixo.size())};
}

std::optional<QString> AssinaScript(const QString &arquivoChave, const QDate &data, int nroOrdem,
                                    const QString &script)
{
  if (sodium_init() < 0)
    return std::nullopt;
  Segredo segredo;
  if (!leChaveSecreta(arquivoChave, segredo))
    return std::nullopt;
  const QByteArray mensagem = MensagemAssinaturaScript(data, nroOrdem, script);
  unsigned char assinatura[crypto_sign_BYTES];
  crypto_sign_detached(assinatura, nullptr, reinterpret_cast<const unsigned char *>(mensagem.constData()),
                       static_cast<unsigned long long>(mensagem.size()), segredo.chave);
  // The length macro includes the closing NUL, 89 bytes for 88 characters, which QLatin1String
  // needs to find the end.
  char texto[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(texto, sizeof texto, assinatura, sizeof assinatura, sodium_base64_VARIANT_ORIGINAL);
  const QString linha = QLatin1String(kPrefixoAssinaturaScript) + QLatin1String(texto);
  const QString corpo = script.trimmed();
  return corpo.isEmpty() ? linha : corpo + QStringLiteral("\r\n") + linha;
}

t_assinatura ConfereAssinaturaScript(const QDate &data, int nroOrdem, const QString &desSql)
{
  if (sodium_init() < 0)
    return t_assinatura::SemChave;
  unsigned char chave[crypto_sign_PUBLICKEYBYTES];
  if (!DecodificaBase64(Settings::value(Settings::AssinaturaChavePublicaScripts).trimmed(), chave, sizeof chave))
    return t_assinatura::SemChave;
  const t_scrass partes = SeparaAssinaturaScript(desSql);
  if (partes.assinatura.isEmpty())
    return t_assinatura::Ausente;
  unsigned char assinatura[crypto_sign_BYTES];
  // An invalid date would become an empty field in the message, so it is refused before anything
  // is verified.
  if (!data.isValid() || !DecodificaBase64(partes.assinatura, assinatura, sizeof assinatura))
    return t_assinatura::Invalida;
  const QByteArray mensagem = MensagemAssinaturaScript(data, nroOrdem, partes.script);
  return crypto_sign_verify_detached(assinatura, reinterpret_cast<const unsigned char *>(mensagem.constData()),
                                     static_cast<unsigned long long>(mensagem.size()), chave)
                 == 0
             ? t_assinatura::Valida
             : t_assinatura::Invalida;
}

bool VerificaAssinaturaScript(const QDate &data, int nroOrdem, const QString &desSql)
{
  return ConfereAssinaturaScript(data, nroOrdem, desSql) == t_assinatura::Valida;
}
