#include "core/data/CacheCarga.h"

#include "core/data/ClienteFirebird.h"
#include "core/data/Global_DB.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/Progresso.h"
#include "core/data/Tabelas.h"
#include "platform/Memoria.h"
#include "platform/Tools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

// How far the rebuild after a killed load is, for the splash: the step, the
// file its tool writes and the size that file is to reach.
struct Andamento {
  int etapa = 0;
  QString arquivo;
  qint64 esperado = 0;
  int mostrado = -2;
  QElapsedTimer desdeLeitura;
} s_andamento;

// A database restored from a backup is about this many times the backup's
// size (its indexes, which the backup holds as definitions alone): a year of
// every record backs up into 204 MB and restores into 368 MB.
constexpr double BancoPorCopia = 1.8;

void mostraAndamento(bool agora = false)
{
  Andamento &a = s_andamento;
  if (!agora && a.desdeLeitura.isValid() && !a.desdeLeitura.hasExpired(250)) {
    AvisaRepintura();
    return;
  }
  a.desdeLeitura.start();
  const qint64 escrito = QFileInfo(a.arquivo).size();
  // Never "100%" while the tool still writes: the estimate may fall short.
  const int percentual = a.esperado > 0 && QFileInfo::exists(a.arquivo)
                             ? static_cast<int>(std::min<qint64>(99, escrito * 100 / a.esperado))
                             : (a.esperado > 0 ? 0 : -1);
  if (percentual != a.mostrado) {
    a.mostrado = percentual;
    AvisaAndamento(TextoRecuperacaoCarga(a.etapa, percentual), percentual);
  } else {
    AvisaRepintura();
  }
}

void iniciaEtapa(int etapa, const QString &arquivo, qint64 esperado)
{
  s_andamento.etapa = etapa;
  s_andamento.arquivo = arquivo;
  s_andamento.esperado = esperado;
  s_andamento.mostrado = -2;
  mostraAndamento(true);
}

void aoEsperarEtapa() { mostraAndamento(); }

// The rebuild after a killed load, with the value the file names back in
// the header first (the backup carries the header's value into the
// restored file). The local connection is open at the end, whatever
// happened; false with the log's text in `erro` and the user's in
// `mensagem`.
bool reconstroi(int anterior, QString &erro, QString &mensagem)
{
  TConexao &banco = dtmTabelas->ibdtbAcoes();
  const QString usuario = banco.Parametros().UserName;
  const QString arquivoBanco = ObtemArquivoBancoLocal();
  const QString backup = ObtemArquivoBackupLocal();
  const qint64 copiaAnterior = QFileInfo(backup).size();

  iniciaEtapa(1, QString(), 0);
  if (leCache().guardadas != anterior && !guardaCache(anterior)) {
    erro.clear();  // logged by guardaCache
    mensagem = QStringLiteral("O tamanho do cache do banco de dados não pôde ser restabelecido.");
    return false;
  }
  // Closing would roll pending work back.
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().Commit();
  banco.Close();
  // The backup holds what was committed, as the last one did; without one,
  // about half the file (the other half being indexes and the load's rest).
  iniciaEtapa(1, ArquivoParcial(backup, QStringLiteral("copiando")),
              copiaAnterior > 0 ? copiaAnterior : QFileInfo(arquivoBanco).size() / 2);
  bool ok = CopiaBancoLocal(usuario, aoEsperarEtapa, &erro, &mensagem, t_coleta::Nenhuma);
  if (ok) {
    iniciaEtapa(2, ArquivoParcial(arquivoBanco, QStringLiteral("restaurando")),
                static_cast<qint64>(static_cast<double>(QFileInfo(backup).size()) * BancoPorCopia));
    ok = RestauraBancoLocal(usuario, backup, aoEsperarEtapa, &erro, &mensagem);
  }
  banco.Open();
  return ok;
}

// What the user is told of a failed rebuild, with its step's reason.
QString avisoFalha(const QString &motivo)
{
  return (QStringLiteral("O banco de dados local não pôde ser recuperado da importação interrompida. ") + motivo
          + QStringLiteral(" Nenhum dado foi perdido; a recuperação será feita de novo no próximo início."))
      .simplified();
}

}  // namespace

int LeValorCacheAnterior(const QByteArray &texto, int tamanhoPagina, int64_t bytesMemoria)
{
  bool ok = false;
  const qint64 paginas = texto.trimmed().toLongLong(&ok);
  if (!ok || paginas < 0 || paginas > std::numeric_limits<int>::max())
    return -1;
  if (paginas == 0)
    return 0;
  const int64_t memoria = bytesMemoria > 0 ? bytesMemoria : 16ll * 1024 * 1024 * 1024;
  if (paginas < MinPaginasCache || tamanhoPagina <= 0 || paginas > memoria / tamanhoPagina)
    return -1;
  return static_cast<int>(paginas);
}

QString TextoRecuperacaoCarga(int etapa, int percentual)
{
  QString texto = etapa == 2 ? QStringLiteral("Aguarde. Importação interrompida: restaurando o banco de dados...")
                             : QStringLiteral("Aguarde. Importação interrompida: copiando o banco de dados...");
  texto += QStringLiteral(" (etapa %1 de 2").arg(etapa == 2 ? 2 : 1);
  if (percentual >= 0)
    texto += QStringLiteral(", %1%").arg(percentual);
  return texto + QLatin1Char(')');
}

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

t_carga_interrompida RecuperaCargaInterrompida(QString *mensagem)
{
  try {
    QFile f(arquivoAnterior());
    if (!f.open(QIODevice::ReadOnly)) {
      const Cache c = leCache();
      if (c.guardadas != 0 && c.guardadas == PaginasCacheCarga(c.tamanhoPagina) &&
          !Tools::Caminho(Tools::Ferramenta::Gfix).isEmpty())
        guardaCache(0);
      return t_carga_interrompida::Nenhuma;
    }
    const QByteArray texto = f.read(64);
    f.close();
    const int anterior = LeValorCacheAnterior(texto, leCache().tamanhoPagina, Memoria::BytesTotais());
    if (anterior < 0) {
      // Not this program's: nothing is known of what the header held before.
      GravaLogErroSistema(rotina, QStringLiteral("%1 não contém um tamanho de cache (\"%2\"); arquivo removido, o "
                                                 "valor guardado no banco ficou como estava.")
                                      .arg(QFileInfo(arquivoAnterior()).fileName(),
                                           QString::fromLatin1(texto.trimmed().left(32).toPercentEncoding(" "))));
      QFile::remove(arquivoAnterior());
      return t_carga_interrompida::Nenhuma;
    }
    if (Tools::Caminho(Tools::Ferramenta::Gfix).isEmpty() || Tools::Caminho(Tools::Ferramenta::Gbak).isEmpty())
      return t_carga_interrompida::Nenhuma;
    QString erro;
    QString aviso;
    if (!reconstroi(anterior, erro, aviso)) {
      if (!erro.isEmpty())
        GravaLogErroSistema(rotina, erro);
      if (mensagem)
        *mensagem = avisoFalha(aviso);
      return t_carga_interrompida::Falhou;
    }
    QFile::remove(arquivoAnterior());
    GravaDatUltRestore();
    AvisaSituacao(QStringLiteral("Carregando..."));
    return t_carga_interrompida::Recuperada;
  } catch (const Exception &e) {
    GravaLogErroSistema(rotina, e.Message());
    // The engine's own words go to the log alone.
    if (mensagem)
      *mensagem = avisoFalha(QString());
    return t_carga_interrompida::Falhou;
  }
}
