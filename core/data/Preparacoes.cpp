#include "core/data/Preparacoes.h"

#include "core/data/ClienteFirebird.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

constexpr size_t MaxPreparacoesGuardadas = 4;

}  // namespace

TPreparacao::TPreparacao() = default;

TPreparacao::~TPreparacao() = default;

// The current preparation, while it can serve, goes to the front of the
// kept ones.
void TCachePreparacoes::guardaAtual(DoDono &d)
{
  if (d.atual && d.atual->q && !d.atual->texto.isEmpty()) {
    d.guardadas.insert(d.guardadas.begin(), std::move(d.atual));
    if (d.guardadas.size() > MaxPreparacoesGuardadas)
      d.guardadas.pop_back();
  }
  d.atual.reset();
}

TPreparacao *TCachePreparacoes::Procura(const void *dono, const QString &texto, bool unidirecional)
{
  const auto it = m_donos.find(dono);
  if (it == m_donos.end())
    return nullptr;
  DoDono &d = it->second;
  if (d.atual && d.atual->Serve(texto, unidirecional))
    return d.atual.get();
  const auto g = std::find_if(d.guardadas.begin(), d.guardadas.end(),
                              [&](const std::unique_ptr<TPreparacao> &p) { return p->Serve(texto, unidirecional); });
  if (g == d.guardadas.end())
    return nullptr;
  std::unique_ptr<TPreparacao> escolhida = std::move(*g);
  d.guardadas.erase(g);
  guardaAtual(d);
  d.atual = std::move(escolhida);
  return d.atual.get();
}

TPreparacao &TCachePreparacoes::Nova(const void *dono)
{
  DoDono &d = m_donos[dono];
  guardaAtual(d);
  d.atual = std::make_unique<TPreparacao>();
  return *d.atual;
}

void TCachePreparacoes::Esquece(const void *dono) { m_donos.erase(dono); }

void TCachePreparacoes::Limpa()
{
  for (auto it = m_donos.begin(); it != m_donos.end();) {
    DoDono &d = it->second;
    d.guardadas.clear();
    if (d.atual && d.atual->emLeitura) {
      d.atual->texto.clear();  // read on, never run again
      ++it;
    } else {
      it = m_donos.erase(it);
    }
  }
}

size_t TCachePreparacoes::Tamanho() const
{
  size_t n = 0;
  for (const auto &[dono, d] : m_donos)
    n += d.guardadas.size() + (d.atual && d.atual->q && !d.atual->texto.isEmpty() ? 1 : 0);
  return n;
}
