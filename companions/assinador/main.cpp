// velbrook-assina: the publisher's tool for program files.
//
//   velbrook-assina gera-chave <arquivo-chave-privada>
//     makes an Ed25519 key pair, writes the secret key (64 bytes) to a new
//     file of mode 0600 and prints the public key in standard base64, the
//     form the public-key settings take. The tool does not know which pair
//     it makes, so it names both settings: assinatura/chave_publica for the
//     program files' pair, assinatura/chave_publica_scripts for the change
//     scripts' pair, whose secret key file is the setting
//     assinatura/arquivo_chave_scripts of the administrator's installation.
//   velbrook-assina assina <arquivo-chave-privada> <arquivo>
//     writes <arquivo>.sig, the 64-byte detached signature of the file's
//     name (without its folder) and bytes, to be published as the central
//     row "<name>.sig" beside the file's row "<name>": under another name
//     the file does not verify.
//
// The secret key is never printed; its buffers are wiped before exit.

#include "core/data/MensagemAplicativo.h"

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int SaidaErro = 1;
constexpr int SaidaUso = 2;

int uso()
{
  std::fputs("Uso:\n"
             "  velbrook-assina gera-chave <arquivo-chave-privada>\n"
             "  velbrook-assina assina <arquivo-chave-privada> <arquivo>\n"
             "O par de chaves dos scripts de alteração do banco também se gera com\n"
             "gera-chave: o arquivo vai na configuração assinatura/arquivo_chave_scripts\n"
             "do administrador e a chave pública em assinatura/chave_publica_scripts.\n",
             stderr);
  return SaidaUso;
}

int falha(const std::string &texto)
{
  std::fprintf(stderr, "velbrook-assina: %s\n", texto.c_str());
  return SaidaErro;
}

std::string motivo(int erro = errno) { return std::strerror(erro); }

// Closes `fd` after a write; the reason of the first failure, empty when
// everything was written and closed.
std::string fechaGravacao(int fd, bool gravou)
{
  const int erroGravacao = gravou ? 0 : errno;
  if (::close(fd) != 0 && gravou)
    return motivo();
  return gravou ? std::string() : motivo(erroGravacao);
}

bool gravaTudo(int fd, const unsigned char *dados, size_t tamanho)
{
  while (tamanho > 0) {
    const ssize_t n = ::write(fd, dados, tamanho);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    dados += n;
    tamanho -= static_cast<size_t>(n);
  }
  return true;
}

bool leTudo(int fd, std::vector<unsigned char> &dados)
{
  unsigned char bloco[65536];
  for (;;) {
    const ssize_t n = ::read(fd, bloco, sizeof bloco);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    if (n == 0)
      return true;
    dados.insert(dados.end(), bloco, bloco + n);
  }
}

// The secret key and everything derived from it, wiped on every way out.
struct Segredo {
  unsigned char chave[crypto_sign_SECRETKEYBYTES];
  unsigned char conferencia[crypto_sign_SECRETKEYBYTES];
  ~Segredo() { sodium_memzero(this, sizeof *this); }
};

int geraChave(const std::string &arquivoChave)
{
  Segredo segredo;
  unsigned char publica[crypto_sign_PUBLICKEYBYTES];
  crypto_sign_keypair(publica, segredo.chave);

  // A new file only: an existing key is never overwritten.
  const int fd = ::open(arquivoChave.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST)
      return falha("o arquivo \"" + arquivoChave + "\" já existe; nenhuma chave foi gerada.");
    return falha("não foi possível criar o arquivo \"" + arquivoChave + "\": " + motivo());
  }
  const std::string erro = fechaGravacao(
      fd, ::fchmod(fd, 0600) == 0 && gravaTudo(fd, segredo.chave, sizeof segredo.chave)
              && ::fsync(fd) == 0);
  if (!erro.empty()) {
    ::unlink(arquivoChave.c_str());
    return falha("não foi possível gravar a chave privada em \"" + arquivoChave + "\": " + erro);
  }

  char texto[sodium_base64_ENCODED_LEN(crypto_sign_PUBLICKEYBYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(texto, sizeof texto, publica, sizeof publica, sodium_base64_VARIANT_ORIGINAL);
  std::printf("Chave privada gravada em \"%s\". Guarde-a em local seguro e não a distribua.\n"
              "Chave pública (configuração assinatura/chave_publica para o par dos arquivos de programa,\n"
              "ou assinatura/chave_publica_scripts para o par dos scripts de alteração do banco):\n%s\n",
              arquivoChave.c_str(), texto);
  return 0;
}

int assina(const std::string &arquivoChave, const std::string &arquivo)
{
  Segredo segredo;
  {
    const int fd = ::open(arquivoChave.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      return falha("não foi possível abrir a chave privada \"" + arquivoChave + "\": " + motivo());
    ssize_t lidos = 0;
    unsigned char sobra = 0;
    do
      lidos = ::read(fd, segredo.chave, sizeof segredo.chave);
    while (lidos < 0 && errno == EINTR);
    // Exactly one key's bytes and nothing after them.
    const bool inteira = lidos == static_cast<ssize_t>(sizeof segredo.chave) && ::read(fd, &sobra, 1) == 0;
    ::close(fd);
    // The secret key holds its seed: a key made again from the seed must be
    // the same key, or the file is damaged.
    unsigned char publica[crypto_sign_PUBLICKEYBYTES];
    if (!inteira || crypto_sign_seed_keypair(publica, segredo.conferencia, segredo.chave) != 0
        || sodium_memcmp(segredo.chave, segredo.conferencia, sizeof segredo.chave) != 0)
      return falha("o arquivo \"" + arquivoChave + "\" não contém uma chave privada válida.");
  }

  std::vector<unsigned char> dados;
  {
    const int fd = ::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      return falha("não foi possível abrir o arquivo \"" + arquivo + "\": " + motivo());
    const bool ok = leTudo(fd, dados);
    const std::string erro = ok ? std::string() : motivo();
    ::close(fd);
    if (!ok)
      return falha("não foi possível ler o arquivo \"" + arquivo + "\": " + erro);
  }

  // The name it is published under is the file's own.
  const std::string::size_type barra = arquivo.rfind('/');
  const std::string nome = barra == std::string::npos ? arquivo : arquivo.substr(barra + 1);
  if (nome.empty())
    return falha("\"" + arquivo + "\" não é o nome de um arquivo.");
  const std::string mensagem = MensagemAssinaturaAplicativo(
      nome, std::string_view(reinterpret_cast<const char *>(dados.data()), dados.size()));
  unsigned char assinatura[crypto_sign_BYTES];
  crypto_sign_detached(assinatura, nullptr, reinterpret_cast<const unsigned char *>(mensagem.data()),
                       mensagem.size(), segredo.chave);

  const std::string arquivoAssinatura = arquivo + ".sig";
  const int fd = ::open(arquivoAssinatura.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return falha("não foi possível criar o arquivo \"" + arquivoAssinatura + "\": " + motivo());
  const std::string erro = fechaGravacao(fd, gravaTudo(fd, assinatura, sizeof assinatura));
  if (!erro.empty()) {
    ::unlink(arquivoAssinatura.c_str());
    return falha("não foi possível gravar a assinatura em \"" + arquivoAssinatura + "\": " + erro);
  }
  std::printf("Assinatura de \"%s\" gravada em \"%s\": publique-a como \"%s.sig\" junto ao arquivo \"%s\".\n",
              nome.c_str(), arquivoAssinatura.c_str(), nome.c_str(), nome.c_str());
  return 0;
}

}  // namespace

int main(int argc, char **argv)
{
  if (sodium_init() < 0)
    return falha("a biblioteca de criptografia não pôde ser iniciada.");
  const std::string comando = argc > 1 ? argv[1] : "";
  if (comando == "gera-chave" && argc == 3)
    return geraChave(argv[2]);
  if (comando == "assina" && argc == 4)
    return assina(argv[2], argv[3]);
  return uso();
}
