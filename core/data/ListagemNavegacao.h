#pragma once
// A register's listing over the selection its browse frame opened: the
// records read from it, and the frame's "Lis" that shows the listing's pages.

#include "core/data/BancoDados.h"
#include "core/data/Navegacao.h"
#include "platform/Listagem.h"

#include <functional>

// One record per row by `registro`, from the current row on; none while
// the selection is closed.
inline QList<Listagem::Registro> LeRegistrosListagem(TQuery &relatorio,
                                                     const std::function<Listagem::Registro(TQuery &)> &registro)
{
  QList<Listagem::Registro> registros;
  if (!relatorio.Active())
    return registros;
  for (; !relatorio.Eof(); relatorio.Next())
    registros << registro(relatorio);
  return registros;
}

// The frame's "Lis": the listing `definicao` describes over the records
// `registros` reads from the frame's selection (an empty listing without one).
inline std::function<void(TControleNavegacao &, TQuery *)> ListaNavegacao(
    std::function<Listagem::Definicao()> definicao, std::function<QList<Listagem::Registro>(TQuery &)> registros)
{
  return [definicao = std::move(definicao), registros = std::move(registros)](TControleNavegacao &, TQuery *relatorio) {
    const QList<Listagem::Registro> lidos = relatorio ? registros(*relatorio) : QList<Listagem::Registro>{};
    Listagem::Previsualiza(definicao(), lidos);
  };
}
