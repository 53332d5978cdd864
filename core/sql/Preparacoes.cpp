/*
 * Preparations move between a held list and a free one, and Toma searches only the free one. Nova
 * adds an empty preparation to the held list, Devolve frees or destroys it, and Limpa spares only
 * open readings. Callers' raw pointers survive list growth because the vectors store unique_ptrs.
 */
#include "core/sql/Preparacoes.h"

#include "core/sql/ClienteFirebird.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// Enough for the routines that alternate two or three statements on one
// query, row after row, and for the texts of several routines in one
// transaction.
constexpr size_t MaxPreparacoesLivres = 32;

}  // namespace

TPreparacao::TPreparacao() = default;

TPreparacao::~TPreparacao() = default;

TCachePreparacoes::TCachePreparacoes() = default;

TCachePreparacoes::~TCachePreparacoes() = default;

TPreparacao *TCachePreparacoes::Toma(const QString &texto, bool unidirecional)
{
  const auto it = std::find_if(m_livres.begin(), m_livres.end(),
                               [&](const std::unique_ptr<TPreparacao> &p) { return p->Serve(texto, unidirecional); });
  if (it == m_livres.end())
    return nullptr;
  m_emUso.push_back(std::move(*it));
  m_livres.erase(it);
  return m_emUso.back().get();
}

TPreparacao &TCachePreparacoes::Nova()
{
  m_emUso.push_back(std::make_unique<TPreparacao>());
  return *m_emUso.back();
}

void TCachePreparacoes::Devolve(TPreparacao *p)
{
  const auto it = std::find_if(m_emUso.begin(), m_emUso.end(),
                               [p](const std::unique_ptr<TPreparacao> &u) { return u.get() == p; });
  // Only addresses are compared, without dereferencing p, so null matches nothing.
  if (it == m_emUso.end())
    return;
  // Held order carries no meaning, so the last entry fills the gap; if this is the last, the move
  // is null onto itself.
  std::unique_ptr<TPreparacao> devolvida = std::move(*it);
  *it = std::move(m_emUso.back());
  m_emUso.pop_back();
  if (!devolvida->PodeServir())
    return;
  devolvida->emLeitura = false;
  m_livres.insert(m_livres.begin(), std::move(devolvida));
  // Each call inserts one, so dropping one suffices: a 33rd evicts the oldest.
  if (m_livres.size() > MaxPreparacoesLivres)
    m_livres.pop_back();
}

void TCachePreparacoes::Limpa()
{
  m_livres.clear();
  std::erase_if(m_emUso, [](std::unique_ptr<TPreparacao> &p) {
    if (!p->emLeitura)
      return true;
    // With an empty text PodeServir is false, so Devolve destroys it.
    p->texto.clear();  // read on, never run again
    return false;
  });
}

size_t TCachePreparacoes::Tamanho() const
{
  auto conta = [](const std::vector<std::unique_ptr<TPreparacao>> &v) {
    return static_cast<size_t>(std::count_if(v.begin(), v.end(), [](const auto &p) { return p->PodeServir(); }));
  };
  return conta(m_emUso) + conta(m_livres);
}
