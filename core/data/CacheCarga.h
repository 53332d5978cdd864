#pragma once
// The page cache of the local database for the length of a large load.
//
// The engine sizes its page cache when the file is opened, from the value
// stored in the file's header (none stored: a small default); a value asked
// for by a later attachment is ignored while the file is open. A load of
// hundreds of thousands of quotes outgrows the default cache: the pages of
// the quote indexes are written out and read back over and over, many times
// the data itself. So, for the length of such a load, the header holds a
// cache of the load's own and the local connection is opened anew with it;
// the old value goes back afterwards, on every way out, before anything
// copies the file (a backup keeps the header's value). Nothing else of the
// file changes, and what other programs read of it (page size, data) stays.
//
// While the load's value is stored, a file beside the database (its name
// and ".cache-carga") holds the value stored before it. A program killed
// during the load leaves both, and a database full of the killed load's
// records and pages, which every later reader would meet: the start-up puts
// the value back and rebuilds the database (RecuperaCargaInterrompida).

#include <QByteArray>
#include <QString>

#include <cstdint>

// Records from which a load gets a cache of its own. Below, the default
// cache holds the indexes well enough: a daily file, or a real yearly file
// of 435,000 records, takes as long with it, and the switch (two short
// tool runs, two reconnections) would only add its own time.
constexpr int64_t RegistrosCargaGrande = 1000000;

// The load's cache for a page size: a fixed amount of memory (256 MB), in
// pages. A stored value equal to it, with no file of the value before, is
// taken as left by a load.
int PaginasCacheCarga(int tamanhoPagina);

// What a load of quotes leaves in the file per quote, indexes included, with
// some room to spare: a yearly file of 3,056,500 quotes into an empty
// database leaves 391 MB, 128 bytes a quote.
constexpr int64_t BytesPorCotacaoCarga = 160;

// The cache sized to a load of `registros` quotes: pages enough to hold what
// it leaves in the file, so that no index page is written out and read back
// while it runs; never below PaginasCacheCarga, never above a quarter of
// `bytesDisponiveis`, the memory the system could give now (0: unknown, the
// fixed cache).
int PaginasCacheDimensionada(int64_t registros, int tamanhoPagina, int64_t bytesDisponiveis);

// For the life of the object, the local database's stored page cache is the
// load's one. Nothing changes below RegistrosCargaGrande records, without
// gfix, or when the stored value is already as large. Work pending in the
// local transaction is committed first (closing would roll it back). A
// failure is logged under "CacheCarga" and the load goes on as before.
class TCacheCarga {
public:
  // Fixo: PaginasCacheCarga; DaCarga: PaginasCacheDimensionada with the
  // memory available now.
  enum class Tamanho { Fixo, DaCarga };
  explicit TCacheCarga(int64_t registros, Tamanho tamanho = Tamanho::Fixo);
  ~TCacheCarga();
  TCacheCarga(const TCacheCarga &) = delete;
  TCacheCarga &operator=(const TCacheCarga &) = delete;

  // The load's cache is stored now (and goes back at the end).
  bool Ativo() const { return m_ativo; }

private:
  bool m_ativo = false;
  int m_anterior = 0;
};

// The engine's smallest page cache; a stored value below it, 0 aside (the
// engine's default), is not a cache size.
constexpr int MinPaginasCache = 50;

// The page cache that `texto`, the contents of the file beside the
// database, names, when it is one a database of `tamanhoPagina` could run
// with on this system: 0 (the engine's default), or from MinPaginasCache
// pages up to the system's whole memory (`bytesMemoria`; 0 unknown: 16 GB).
// -1 for anything else (empty, text, negative, beyond an integer, a cache
// larger than the memory): the engine would try to allocate such a cache at
// each attachment.
int LeValorCacheAnterior(const QByteArray &texto, int tamanhoPagina, int64_t bytesMemoria);

// What the start-up found of a large load that never ended.
enum class t_carga_interrompida {
  Nenhuma,    // no file beside the database (or one not of a load)
  Recuperada, // the value went back and the database was rebuilt
  Falhou,     // a step failed; the file stays for the next start
};

// The start-up's care after a large load that never ended, which its file
// beside the database tells. The value the file names goes back into the
// header; then the database is rebuilt from a fresh backup of itself as it
// is (every committed row; the killed load's records and pages stay behind),
// which is ACOES.fbk from then on, the splash telling each step and how far.
// The file goes only once the rebuilt database took its place: a start
// killed on the way does it all again, on the database as it was. A file
// whose value is not a page-cache size is logged and removed, and the
// stored value left as it is. Without the file, a stored value equal to the
// fixed load's (left by a load before these files) goes back to the
// engine's default; any other stays. One question to the open local
// connection when nothing is left. The local connection is open afterwards.
// Failures are logged under "CacheCarga"; `mensagem` gets what the user is
// to be told of one.
t_carga_interrompida RecuperaCargaInterrompida(QString *mensagem = nullptr);

// The splash's text for the rebuild's step (1 the backup, 2 the restore)
// and how far it is (-1 unknown): "Aguarde. Importação interrompida:
// copiando o banco de dados... (etapa 1 de 2, 40%)".
QString TextoRecuperacaoCarga(int etapa, int percentual);
