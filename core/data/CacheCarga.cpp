#include "core/data/CacheCarga.h"

#include "core/data/ClienteFirebird.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "platform/Tools.h"

namespace {

constexpr int64_t BytesCacheCarga = 256ll * 1024 * 1024;
constexpr int tempoMaximoGfix = 60 * 1000;

const QString rotina = QStringLiteral("CacheCarga");

struct Cache {
  int tamanhoPagina = 0;
  int guardadas = 0;
};

Cache leCache()
{
  TAnexoFb anexo(dtmTabelas->ibdtbAcoes);
  return {anexo.TamanhoPagina(), anexo.PaginasCacheGuardadas()};
}

// Stores `paginas` in the header with the local connection closed (the tool
// cannot open a file this process holds), then reopens it, so that the
// engine sizes its cache anew. Pending work is committed first.
bool guardaCache(int paginas)
{
  TConexao &banco = dtmTabelas->ibdtbAcoes;
  dtmTabelas->ibtransAcoes.Commit();
  banco.Close();
  const TParametrosConexao &p = banco.Parametros();
  const Tools::Resultado r = Tools::Executa(
      Tools::Ferramenta::Gfix,
      {QStringLiteral("-user"), p.UserName, QStringLiteral("-buffers"), QString::number(paginas), p.DatabaseName},
      tempoMaximoGfix);
  banco.Open();
  if (r.ok())
    return true;
  GravaLogErroSistema(rotina, QStringLiteral("gfix -buffers %1: %2")
                                  .arg(paginas)
                                  .arg(!r.iniciou ? QStringLiteral("a ferramenta não pôde ser iniciada.")
                                                  : QStringLiteral("código de saída %1. %2")
                                                        .arg(r.codigoSaida)
                                                        .arg(r.saida.trimmed())));
  return false;
}

}  // namespace

int PaginasCacheCarga(int tamanhoPagina)
{
  return tamanhoPagina > 0 ? static_cast<int>(BytesCacheCarga / tamanhoPagina) : 0;
}

TCacheCarga::TCacheCarga(int64_t registros)
{
  if (registros < RegistrosCargaGrande || Tools::Caminho(Tools::Ferramenta::Gfix).isEmpty())
    return;
  try {
    const Cache c = leCache();
    const int paginas = PaginasCacheCarga(c.tamanhoPagina);
    if (c.guardadas >= paginas)
      return;
    m_anterior = c.guardadas;
    m_ativo = guardaCache(paginas);
  } catch (const Exception &e) {
    GravaLogErroSistema(rotina, e.Message());
  }
}

TCacheCarga::~TCacheCarga()
{
  if (!m_ativo)
    return;
  try {
    guardaCache(m_anterior);
  } catch (const Exception &e) {
    GravaLogErroSistema(rotina, e.Message());
  }
}

void RepoeCacheBancoLocal()
{
  try {
    const Cache c = leCache();
    if (c.guardadas != 0 && c.guardadas == PaginasCacheCarga(c.tamanhoPagina) &&
        !Tools::Caminho(Tools::Ferramenta::Gfix).isEmpty())
      guardaCache(0);
  } catch (const Exception &e) {
    GravaLogErroSistema(rotina, e.Message());
  }
}
