#pragma once
// The one settings file that the four programs read (INI format): its path is
// $VELBROOK_SETTINGS, else "velbrook.ini" in the program folder. It holds the
// addresses, accounts and secrets the programs need; no secret is ever logged,
// shown or put on a command line.

#include <QSettings>
#include <QString>
#include <memory>

namespace Settings {

// Keys, as "group/name".
inline constexpr const char *ServidorEndereco = "servidor/endereco";
inline constexpr const char *ServidorPorta = "servidor/porta";
inline constexpr const char *ServidorBanco = "servidor/banco";
inline constexpr const char *ServidorEnderecoDesenvolvimento = "servidor/endereco_desenvolvimento";
inline constexpr const char *ServidorContaProducao = "servidor/conta_producao";
inline constexpr const char *ServidorContaDesenvolvimento = "servidor/conta_desenvolvimento";
inline constexpr const char *ServidorSenha = "servidor/senha";
// Seconds the central connection waits for the server to answer a read or
// to take a write before it counts the server as gone.
inline constexpr const char *ServidorTempoLeitura = "servidor/tempo_leitura";
inline constexpr const char *ServidorTempoEscrita = "servidor/tempo_escrita";
inline constexpr const char *FirebirdUsuario = "firebird/usuario";
inline constexpr const char *FirebirdSenha = "firebird/senha";
inline constexpr const char *GeralCpfAdministrador = "geral/cpf_administrador";
inline constexpr const char *GeralSite = "geral/site";
// The web search page (its address ends in the query key, "q=") and the
// site's name that the menus show beside it.
inline constexpr const char *PaginaPesquisa = "paginas/pesquisa";
inline constexpr const char *PaginaPesquisaNome = "paginas/pesquisa_nome";
inline constexpr const char *PaginaCotacoes = "paginas/cotacoes";
inline constexpr const char *PaginaCalendarioDesdobramentos = "paginas/calendario_desdobramentos";
inline constexpr const char *PaginaHostCotacoesHistoricas = "paginas/host_cotacoes_historicas";
inline constexpr const char *AssinaturaChavePublica = "assinatura/chave_publica";
// The change scripts' own key pair: the secret key file (64 bytes, on the
// administrator's installation only) and the public key every installation
// verifies the scripts with, in the same base64 form as the one above.
inline constexpr const char *AssinaturaArquivoChaveScripts = "assinatura/arquivo_chave_scripts";
inline constexpr const char *AssinaturaChavePublicaScripts = "assinatura/chave_publica_scripts";

// Path of the settings file in use.
QString path();

// Reads one value; a missing key gives `fallback`.
QString value(const char *key, const QString &fallback = QString());
int intValue(const char *key, int fallback);

// Writes one value (the file is created with mode 0600).
void setValue(const char *key, const QString &value);

// Points the settings at another file (tests), or back at the default when
// `filePath` is empty.
void usePath(const QString &filePath);

}  // namespace Settings
