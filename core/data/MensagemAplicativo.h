#pragma once
// The message a program file's signature covers, shared by the program and
// the signing tool (plain C++: the tool links no Qt).
//
// Signed message: "velbrook-aplicativo" LF, the file's name as published in
// `aplicativo` (UTF-8, the bare name without folder) LF, then the file's
// bytes. The name is part of it, so that the signed bytes of one program
// published under another program's name do not verify; a name holds no LF
// (the launcher refuses control characters in names), so the bytes cannot
// shift into it.

#include <string>
#include <string_view>

inline constexpr std::string_view kPrefixoAssinaturaAplicativo = "velbrook-aplicativo\n";

inline std::string MensagemAssinaturaAplicativo(std::string_view nome, std::string_view bytes)
{
  std::string mensagem;
  mensagem.reserve(kPrefixoAssinaturaAplicativo.size() + nome.size() + 1 + bytes.size());
  mensagem.append(kPrefixoAssinaturaAplicativo).append(nome).append(1, '\n').append(bytes);
  return mensagem;
}
