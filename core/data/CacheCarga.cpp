#include "core/data/CacheCarga.h"

#include "core/data/ClienteFirebird.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "platform/Memoria.h"
#include "platform/Tools.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <limits>

#include <unistd.h>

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
  TAnexoFb anexo(dtmTabelas->ibdtbAcoes());
  return {anexo.TamanhoPagina(), anexo.PaginasCacheGuardadas()};
}

// Stores `paginas` in the header with the local connection closed (the tool
// cannot open a file this process holds), then reopens it, so that the
// engine sizes its cache anew. Pending work is committed first.
bool guardaCache(int paginas)
{
  TConexao &banco = dtmTabelas->ibdtbAcoes();
  dtmTabelas->ibtransAcoes().Commit();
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

// The file beside the database that holds the value stored before a load's.
QString arquivoAnterior() { return dtmTabelas->ibdtbAcoes().Parametros().DatabaseName + QStringLiteral(".cache-carga"); }

// Written whole and on the disk before the load's value is stored: a kill
// at any moment after it finds it.
bool gravaAnterior(int paginas)
{
  QSaveFile f(arquivoAnterior());
  if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray::number(paginas) + '\n') < 0 || !f.flush() ||
      ::fsync(f.handle()) != 0 || !f.commit()) {
    GravaLogErroSistema(rotina, QStringLiteral("Falha ao gravar %1.").arg(arquivoAnterior()));
    return false;
  }
  return true;
}

// The value the file holds; -1 without a file (or with one unreadable).
int leAnterior()
{
  QFile f(arquivoAnterior());
  if (!f.open(QIODevice::ReadOnly))
    return -1;
  bool ok = false;
  const int paginas = f.readAll().trimmed().toInt(&ok);
  return ok && paginas >= 0 ? paginas : -1;
}

}  // namespace

int PaginasCacheCarga(int tamanhoPagina)
{
  return tamanhoPagina > 0 ? static_cast<int>(BytesCacheCarga / tamanhoPagina) : 0;
}

int PaginasCacheDimensionada(int64_t registros, int tamanhoPagina, int64_t bytesDisponiveis)
{
  const int fixo = PaginasCacheCarga(tamanhoPagina);
  if (fixo == 0 || bytesDisponiveis <= 0)
    return fixo;
  const int64_t daCarga = (std::max<int64_t>(registros, 0) * BytesPorCotacaoCarga + tamanhoPagina - 1) / tamanhoPagina;
  const int64_t limite = bytesDisponiveis / 4 / tamanhoPagina;
  return static_cast<int>(std::clamp<int64_t>(std::min(daCarga, limite), fixo, std::numeric_limits<int>::max()));
}

TCacheCarga::TCacheCarga(int64_t registros, Tamanho tamanho)
{
  if (registros < RegistrosCargaGrande || Tools::Caminho(Tools::Ferramenta::Gfix).isEmpty())
    return;
  try {
    const Cache c = leCache();
    const int paginas = tamanho == Tamanho::Fixo
                            ? PaginasCacheCarga(c.tamanhoPagina)
                            : PaginasCacheDimensionada(registros, c.tamanhoPagina, Memoria::BytesDisponiveis());
    if (c.guardadas >= paginas || !gravaAnterior(c.guardadas))
      return;
    m_anterior = c.guardadas;
    m_ativo = guardaCache(paginas);
    if (!m_ativo)
      QFile::remove(arquivoAnterior());
  } catch (const Exception &e) {
    GravaLogErroSistema(rotina, e.Message());
  }
}

TCacheCarga::~TCacheCarga()
{
  if (!m_ativo)
    return;
  try {
    // Kept when the value could not go back: the next start tries again.
    if (guardaCache(m_anterior))
      QFile::remove(arquivoAnterior());
  } catch (const Exception &e) {
    GravaLogErroSistema(rotina, e.Message());
  }
}

void RepoeCacheBancoLocal()
{
  try {
    const int anterior = leAnterior();
    if (anterior < 0 && !QFile::exists(arquivoAnterior())) {
      const Cache c = leCache();
      if (c.guardadas != 0 && c.guardadas == PaginasCacheCarga(c.tamanhoPagina) &&
          !Tools::Caminho(Tools::Ferramenta::Gfix).isEmpty())
        guardaCache(0);
      return;
    }
    if (Tools::Caminho(Tools::Ferramenta::Gfix).isEmpty())
      return;
    // An unreadable file: the engine's default, as without the file.
    const int valor = std::max(anterior, 0);
    if (leCache().guardadas == valor || guardaCache(valor))
      QFile::remove(arquivoAnterior());
  } catch (const Exception &e) {
    GravaLogErroSistema(rotina, e.Message());
  }
}
