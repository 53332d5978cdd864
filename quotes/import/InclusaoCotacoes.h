#pragma once
// The import's insertion of stocks and quotes. It gives exactly the rows that
// IncluiAcao's statements give record by record, but knows the stocks and the
// quotes of each day it meets from one read, and inserts the new quotes
// several to a statement.

#include "core/data/BancoDados.h"
#include "platform/TextoDecimal.h"
#include "quotes/import/ArquivoCotahist.h"

#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The funds sector, which a new fund without a sibling stock joins.
inline constexpr int IdfSetorFundos = 23;

// Quotes per insert statement: 16 and 32 insert a year the fastest, 16 on a
// little less of the processor, well under a statement of its own a quote;
// 8 and 64 cost more, and larger statements take longer to prepare than
// they save. The engine allows at most 256 tables in one statement, one per
// insert.
inline constexpr int CotacoesPorBloco = 16;
inline constexpr int MaximoCotacoesPorBloco = 256;

// A short name of a fund: begins with "FII " or "FIP ", or holds "BOVA" or "SMAL".
bool VerNomeFundo(const QString &desAcao);

// The quote insert with the nine columns of a record, and its values.
void PreparaInsercaoCotacao(TQuery &q);
void VinculaCotacao(TQuery &q, const t_cothis &cotacao, TDateTime data);

// The statements IncluiAcao runs, each with its text written once: a loop
// over records makes them once and lends them to every call, so each is
// prepared once for the loop, not once a record.
struct TConsultasIncluiAcao {
  TConsultasIncluiAcao();
  TQuery insereAcao;
  TQuery setorPrefixo;
  TQuery atualizaSetor;
  TQuery contaCotacao;
  TQuery insereCotacao;
};

// Inserts the stock of g_cothis when new (with the sector its code or name
// suggests) and its quote when absent; false when inserting the stock failed.
// One statement at a time: the import itself goes through a cached path that
// gives the same rows. Without `consultas`, the call makes its own.
bool IncluiAcao();
bool IncluiAcao(TConsultasIncluiAcao &consultas);

class TAnexoFb;
class TComandoFb;
class TTransacaoFb;

class TInclusaoCotacoes {
public:
  // How the statements reach the engine. Qt: through queries of its own on
  // the local connection, in its running transaction, which the caller
  // commits. Cliente: through the client library with values bound
  // in the engine's own forms, every statement of the insertion (the stocks'
  // and days' reads included) in a transaction of its own on the same
  // attachment, which Confirma commits and the destructor otherwise rolls
  // back; the Qt connection's transaction holds none of it.
  enum class Via { Qt, Cliente };

  // `cotacoesPorBloco` (1 to MaximoCotacoesPorBloco) quotes go to the table
  // in one statement.
  explicit TInclusaoCotacoes(int cotacoesPorBloco = CotacoesPorBloco, Via via = Via::Qt);
  ~TInclusaoCotacoes();
  TInclusaoCotacoes(const TInclusaoCotacoes &) = delete;
  TInclusaoCotacoes &operator=(const TInclusaoCotacoes &) = delete;

  // Reads the stocks and their sectors. The client library's way falls
  // back to the Qt one while some connection holds uncommitted writes to
  // the stocks or quotes: its own transaction would neither see them nor
  // get past their locks.
  void Inicia();
  // The stock of the record when new, and its quote when absent (inserted
  // with the next full block, or by Conclui). False when inserting the stock
  // or a block of quotes failed, logged under "IncluiAcao"; CodigoComErro
  // then names the record.
  bool Inclui(const TRegistroCotacao &registro);
  // The same for a record as LeLinhaCotahist fills it.
  bool Inclui(const t_cothis &cotacao);
  // Inserts the quotes still waiting for a full block. Must run before the
  // commit; false as for Inclui.
  bool Conclui();
  // Marks the day of `nome` as waiting for the central archive, in the
  // transaction of the quotes (the client library's or the local
  // connection's): the mark is committed with them or not at all. Raises
  // when the statement fails (the transaction stays usable).
  void MarcaEnvioCentral(const QString &nome, TDateTime data);
  // Commits the client library's transaction (after Conclui, before the
  // caller's commit); raises when that fails. Nothing to do on the Qt way.
  void Confirma();
  Via ViaUsada() const { return m_cliente ? Via::Cliente : Via::Qt; }
  // Quotes inserted so far (those waiting for their block not included).
  int32_t QuantidadeIncluida() const { return m_incluidas; }
  const QString &CodigoComErro() const { return m_codigoComErro; }
  // The engine's text of that failure.
  const QString &ErroBanco() const { return m_erroBanco; }

private:
  // A quote waiting for its block: its stock and its values, no text.
  struct Pendente {
    int acao;
    TDateTime data;
    std::array<int64_t, 7> valores;  // the prices and the volume in cents, the trades, the shares
  };
  // One prepared statement inserting `tamanho` quotes, with its parameters
  // looked up once: nine per quote, in VinculaCotacao's order.
  struct Bloco {
    std::unique_ptr<TQuery> query;
    std::vector<std::array<TParametro *, 9>> parametros;
  };
  // The Qt way's statements of one row at a time, each made and prepared
  // once for the insertion: a day's quotes, a new stock, a single quote.
  struct ConsultasQt {
    std::unique_ptr<TQuery> cotacoesDia;
    std::unique_ptr<TQuery> insereAcao;
    std::unique_ptr<TQuery> insereCotacao;
    std::array<TParametro *, 9> parametrosCotacao{};
  };

  int idAcao(QByteArrayView utf8) const;
  int64_t setorSugerido(const QString &codigo) const;
  void registraAcao(const QString &codigo, int64_t setor);
  std::vector<char> &cotacoesDia(int dia);
  void carregaDia(int dia, std::vector<char> &presentes);
  Bloco &bloco(int tamanho);
  TQuery &consultaQt(std::unique_ptr<TQuery> &query, const QString &nome, const QString &sql);
  bool gravaBloco(size_t inicio, int tamanho);
  bool gravaUmaAUma(size_t inicio, int tamanho);

  // The client library's attachment, transaction and statements.
  struct Cliente;

  void vinculaCliente(TComandoFb &comando, int primeiro, const Pendente &p);
  void vinculaQt(const std::array<TParametro *, 9> &parametros, const Pendente &p);

  // Looked up by the code's bytes, with no key made of them.
  struct HashCodigo {
    using is_transparent = void;
    size_t operator()(std::string_view codigo) const { return std::hash<std::string_view>{}(codigo); }
  };

  int m_porBloco;
  Via m_via;
  std::unique_ptr<Cliente> m_cliente;
  std::unordered_map<std::string, int, HashCodigo, std::equal_to<>> m_ids;  // UTF-8 code -> stock index
  std::vector<QString> m_codigos;           // each stock's code
  std::vector<QByteArray> m_codigosUtf8;    // the same as bound
  std::vector<int64_t> m_setores;           // sector of each stock (0: none)
  QHash<QString, int64_t> m_menorSetorPrefixo;  // first four characters -> smallest sector
  // By day read: which stocks have its quote, present or waiting (by
  // stock index; a stock past the end has none). The day of the last
  // record is kept at hand.
  std::unordered_map<int, std::vector<char>> m_dias;
  int m_diaAtual = 0;
  std::vector<char> *m_cotacoesDiaAtual = nullptr;
  std::vector<Pendente> m_pendentes;        // quotes waiting for their block
  std::map<int, Bloco> m_blocos;            // by number of quotes
  ConsultasQt m_qt;
  int32_t m_incluidas = 0;
  QString m_codigoComErro;
  QString m_erroBanco;
};
