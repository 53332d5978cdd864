#include "core/sql/AlteracoesVigiadas.h"

namespace {

// Constant-initialised, so that an installation made while the program's
// static objects are built finds them ready.
TAlteracoesVigiadas::Vigia g_vigia = nullptr;
quint64 g_geracao = 0;
int g_conexoes_pendentes = 0;  // connections whose transaction holds such writes

}  // namespace

void TAlteracoesVigiadas::InstalaVigia(Vigia vigia) { g_vigia = vigia; }

bool TAlteracoesVigiadas::Altera(const QString &sql) { return g_vigia && g_vigia(sql); }

quint64 TAlteracoesVigiadas::Geracao() { return g_geracao; }

void TAlteracoesVigiadas::NovaGeracao() { ++g_geracao; }

bool TAlteracoesVigiadas::Pendentes() { return g_conexoes_pendentes > 0; }

void TAlteracoesVigiadas::MarcaAlteradas()
{
  NovaGeracao();
  if (!m_pendentes) {
    m_pendentes = true;
    ++g_conexoes_pendentes;
  }
}

void TAlteracoesVigiadas::Conclui(bool desfaz)
{
  if (!desfaz && !m_pendentes)
    return;
  NovaGeracao();
  if (m_pendentes) {
    m_pendentes = false;
    --g_conexoes_pendentes;
  }
}
