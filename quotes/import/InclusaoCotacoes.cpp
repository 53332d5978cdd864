/*
 * Writes quote records into COTACAO and creates the missing stocks in ACAO, either one record at a
 * time from the global g_cothis or in blocks through TInclusaoCotacoes. The block path begins with
 * Inicia, which loads the stocks into memory. Each record given to Inclui is then checked against
 * the stocks and the quotes of its day, queued, and written when a block is full. Conclui writes
 * the remainder, MarcaEnvioCentral records the file for sending, and Confirma commits, in that
 * order. Inicia also settles whether the statements go through the client library, in a
 * transaction of their own, or through the Qt driver; a non-null m_cliente tells the other methods
 * which.
 */
#include "quotes/import/InclusaoCotacoes.h"

#include "core/data/ClienteFirebird.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "quotes/import/Importacao.h"

#include <algorithm>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

// The statements of the cached path through the Qt driver.
const QString &sqlInsereAcao()
{
  // IDF_SETOR goes in with the stock itself, so this path needs no update afterwards, unlike
  // IncluiAcao.
  static const QString sql = QStringLiteral(
      "insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR)\n"
      "  values (:CodAcao, :DesAcao, :CodTipoAcao, :CodTipoMercado, :IdfSetor)");
  return sql;
}

const QString &sqlCotacoesDia()
{
  static const QString sql = QStringLiteral("select COD_ACAO\n  from COTACAO\n where DAT_ACAO = :DatAcao");
  return sql;
}

// The columns of a quote record with the types and names of their
// parameters and the value each column gets (%1: the parameter), in
// VinculaCotacao's order. The volume goes as whole cents: the driver hands
// a numeric parameter over through binary floating point, which keeps some
// 15 of the file's 18 digits (the prices have 13).
struct ColunaCotacao {
  const char *coluna;
  const char *tipo;
  const char *parametro;
  const char *valor;
};
// The order is binding: vinculaCliente and vinculaQt address the values by position, and
// sqlBlocoCotacoesFb changes the type of the last entry, which must remain the volume.
constexpr std::array<ColunaCotacao, 9> colunasCotacao{{
    {"COD_ACAO", "varchar(12) character set UTF8", "CodAcao", "%1"},
    {"DAT_ACAO", "date", "DatAcao", "%1"},
    {"VLR_ABERTURA", "numeric(18,4)", "VlrAbertura", "%1"},
    {"VLR_MAXIMO", "numeric(18,4)", "VlrMaximo", "%1"},
    {"VLR_MINIMO", "numeric(18,4)", "VlrMinimo", "%1"},
    {"VLR_FECHAMENTO", "numeric(18,4)", "VlrFechamento", "%1"},
    {"QTD_NEGOCIOS", "integer", "QtdNegocios", "%1"},
    {"QTD_TITULOS", "bigint", "QtdTitulos", "%1"},
    {"VLR_VOLUME", "bigint", "VlrVolumeCentavos", "%1 * 0.01"},
}};

// One statement inserting `tamanho` quotes: a block whose input variables
// are the bound values (declared with the columns' own types, so that every
// value is converted exactly as the single insert converts it), one insert
// per quote. Inside the block a variable is written ": V3_1": the space
// keeps the parameter parser from taking it for a parameter of the
// statement, and the engine reads it as the variable.
QString sqlBlocoCotacoes(int tamanho)
{
  // For quote 1 the code is declared as "V1_0 varchar(12) character set UTF8 = :CodAcao1" and used
  // as ": V1_0"; its volume enters the insert as ": V1_8 * 0.01".
  QString declaracoes, insercoes;
  QString colunas;
  for (const ColunaCotacao &c : colunasCotacao)
    colunas += (colunas.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(c.coluna);
  for (int i = 0; i < tamanho; ++i) {
    QString valores;
    for (size_t k = 0; k < colunasCotacao.size(); ++k) {
      const QString variavel = QStringLiteral("V%1_%2").arg(i).arg(k);
      // The first arg call fills %1 to %4 together and leaves %5 for the quote's number, which
      // ends the parameter's name. The method bloco builds the same names to look the parameters
      // up.
      declaracoes += QStringLiteral("%1%2 %3 = :%4%5")
                         .arg(declaracoes.isEmpty() ? QStringLiteral("  ") : QStringLiteral(",\n  "), variavel,
                              QLatin1String(colunasCotacao[k].tipo), QLatin1String(colunasCotacao[k].parametro))
                         .arg(i);
      valores += (k == 0 ? QString() : QStringLiteral(", ")) +
                 QString::fromLatin1(colunasCotacao[k].valor).arg(QStringLiteral(": ") + variavel);
    }
    insercoes += QStringLiteral("  insert into COTACAO (%1) values (%2);\n").arg(colunas, valores);
  }
  return QStringLiteral("execute block (\n") + declaracoes + QStringLiteral(")\nas\nbegin\n") + insercoes +
         QStringLiteral("end");
}

// The client library's statements. The quote's columns take the record's
// numbers as they are: prices in cents and the volume in cents as scaled
// integers (the engine scales them to the columns exactly), so neither a
// decimal text nor a double is ever made of them.
const char *const sqlAcoesFb = "select COD_ACAO, IDF_SETOR from ACAO";
const char *const sqlCotacoesDiaFb = "select COD_ACAO from COTACAO where DAT_ACAO = ?";
const char *const sqlInsereAcaoFb =
    "insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR) values (?, ?, ?, ?, ?)";
// The nine markers follow colunasCotacao's order, because vinculaCliente binds by position.
const char *const sqlInsereCotacaoFb =
    "insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO, VLR_FECHAMENTO, QTD_NEGOCIOS,"
    " QTD_TITULOS, VLR_VOLUME) values (?, ?, ?, ?, ?, ?, ?, ?, ?)";

// Marking a file name that is already there updates its date instead of adding a second row.
const char *const sqlMarcaEnvioFb =
    "update or insert into IMPORTACAO_PENDENTE (NOM_ARQUIVO, DAT_ARQUIVO) values (?, ?) matching (NOM_ARQUIVO)";

QString sqlBlocoCotacoesFb(int tamanho)
{
  std::vector<std::pair<QString, QString>> colunas;
  for (const ColunaCotacao &c : colunasCotacao)
    colunas.emplace_back(QLatin1String(c.coluna), QLatin1String(c.tipo));
  // The volume's bigint and its "%1 * 0.01" belong to the Qt statement. Here vinculaCliente hands
  // over an integer with scale 2, so the variable takes a type with two decimals and no
  // multiplication is needed.
  colunas.back().second = QStringLiteral("numeric(18,2)");
  return SqlBlocoInsercao(QStringLiteral("COTACAO"), colunas, tamanho);
}

// The record's digits (the reading let nothing else through) as a number.
int64_t numeroDigitos(const QString &digitos)
{
  // Leading zeros vanish and an empty text gives 0: "0001250" becomes 1250. Eighteen digits still
  // fit in 64 bits.
  int64_t n = 0;
  for (QChar c : digitos)
    n = n * 10 + (c.unicode() - u'0');
  return n;
}

// The view borrows the caller's bytes, which is enough for a lookup; registraAcao copies them into
// a std::string because the key has to outlive them.
std::string_view chaveCodigo(QByteArrayView utf8) { return {utf8.data(), static_cast<size_t>(utf8.size())}; }

// The Qt driver takes the prices as decimal texts, as the single insert does.
QString textoCentavos(int64_t centavos) { return TextoDecimalFixo(centavos, 2); }

}  // namespace

// What the client library way needs for one import. The order of the members matters: the
// transaction is built on the attachment and the statements on the transaction, and destruction
// runs the other way round, statements first.
struct TInclusaoCotacoes::Cliente {
  explicit Cliente(TConexao &conexao) : anexo(conexao), transacao(anexo) {}
  TAnexoFb anexo;
  TTransacaoFb transacao;
  std::unique_ptr<TComandoFb> cotacoesDia;
  std::unique_ptr<TComandoFb> insereAcao;
  std::unique_ptr<TComandoFb> insereCotacao;
  std::map<int, std::unique_ptr<TComandoFb>> blocos;  // by number of quotes

  // Creates the statement on its first use and returns the same one afterwards, so `sql` counts
  // only in the first call for a given `c`.
  TComandoFb &comando(std::unique_ptr<TComandoFb> &c, const char *sql)
  {
    if (!c)
      c = std::make_unique<TComandoFb>(transacao, QString::fromLatin1(sql));
    return *c;
  }
};

// Tells by the name whether a stock gets the sector IdfSetorFundos when its code prefix suggests
// none. The comparison is case-sensitive, and "FII " and "FIP " must open the text, blank
// included, so the callers trim the name first.
bool VerNomeFundo(const QString &desAcao)
{
  return desAcao.startsWith(QLatin1String("FII ")) || desAcao.startsWith(QLatin1String("FIP ")) ||
         desAcao.contains(QLatin1String("BOVA")) || desAcao.contains(QLatin1String("SMAL"));
}

// Gives the query the single insert's text, used by both IncluiAcao and gravaUmaAUma. The volume's
// parameter is cast to bigint so that it is taken as whole cents before the scaling: 123456 is
// stored as 1234.56.
void PreparaInsercaoCotacao(TQuery &q)
{
  escreve(q, {"insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,",
              "                     VLR_FECHAMENTO, QTD_NEGOCIOS, QTD_TITULOS, VLR_VOLUME)",
              "  values (:CodAcao, :DatAcao, :VlrAbertura, :VlrMaximo, :VlrMinimo,",
              "          :VlrFechamento, :QtdNegocios, :QtdTitulos, cast(:VlrVolumeCentavos as bigint) * 0.01)"});
}

// Binds a text record to the parameters named by PreparaInsercaoCotacao. The prices are digits
// whose last two are decimals, so a text ending in 1250 stands for 12.50; the volume remains in
// cents because the statement scales it.
void VinculaCotacao(TQuery &q, const t_cothis &c, TDateTime data)
{
  q.ParamByName(QStringLiteral("CodAcao")).AsString(c.cod_acao);
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(data);
  q.ParamByName(QStringLiteral("VlrAbertura")).AsString(TextoDecimal(c.vlr_abertura, 2));
  q.ParamByName(QStringLiteral("VlrMaximo")).AsString(TextoDecimal(c.vlr_maximo, 2));
  q.ParamByName(QStringLiteral("VlrMinimo")).AsString(TextoDecimal(c.vlr_minimo, 2));
  q.ParamByName(QStringLiteral("VlrFechamento")).AsString(TextoDecimal(c.vlr_fechamento, 2));
  q.ParamByName(QStringLiteral("QtdNegocios")).AsInteger(c.qtd_negocios.toLongLong());
  q.ParamByName(QStringLiteral("QtdTitulos")).AsInt64(c.qtd_titulos.toLongLong());
  q.ParamByName(QStringLiteral("VlrVolumeCentavos")).AsInt64(c.vlr_volume.toLongLong());
}

// Holds the five queries of IncluiAcao with their texts already written, so that a loop over many
// records can reuse them.
TConsultasIncluiAcao::TConsultasIncluiAcao()
    : insereAcao(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryInsereAcao")),
      setorPrefixo(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqerySetorPrefixo")),
      atualizaSetor(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAtualizaSetor")),
      contaCotacao(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryContaCotacao")),
      insereCotacao(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryInsereCotacao"))
{
  acrescenta(insereAcao, {"insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO)",
                          "  values (:CodAcao, :DesAcao, :CodTipoAcao, :CodTipoMercado)"});
  // The ascending order makes the first row the smallest sector, the only row IncluiAcao reads.
  acrescenta(setorPrefixo, {"select distinct IDF_SETOR",
                            "  from ACAO",
                            " where IDF_SETOR is not null",
                            "   and COD_ACAO like :CodAcao",
                            " order by 1"});
  acrescenta(atualizaSetor, {"update ACAO",
                             "  set IDF_SETOR = :IdfSetor",
                             " where COD_ACAO = :CodAcao"});
  acrescenta(contaCotacao, {"select count(*) as QTD",
                            "  from COTACAO",
                            " where COD_ACAO = :CodAcao",
                            "   and DAT_ACAO = :DatAcao"});
  PreparaInsercaoCotacao(insereCotacao);
}

// Builds all five queries for a single record; a loop should keep its own TConsultasIncluiAcao and
// call the other overload.
bool IncluiAcao()
{
  TConsultasIncluiAcao consultas;
  return IncluiAcao(consultas);
}

// Inserts the record in g_cothis, and its stock when the code is new. A refused stock insert is
// logged and gives false; exceptions from the later statements are not caught here and reach the
// caller. True also covers a quote that was already there.
bool IncluiAcao(TConsultasIncluiAcao &consultas)
{
  const QString codigo = g_cothis.cod_acao;
  if (ContaAcao(codigo) == 0) {
    try {
      TQuery &q = consultas.insereAcao;
      q.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
      q.ParamByName(QStringLiteral("DesAcao")).AsString(g_cothis.des_acao.trimmed());
      q.ParamByName(QStringLiteral("CodTipoAcao")).AsString(g_cothis.cod_tipo_acao);
      q.ParamByName(QStringLiteral("CodTipoMercado")).AsString(g_cothis.cod_tipo_merc);
      q.ExecSQL();
    } catch (const Exception &e) {
      GravaLogErroSistema(QStringLiteral("IncluiAcao"), e.Message());
      return false;
    }
    TQuery &q = consultas.setorPrefixo;
    // For PETR4 the pattern is "PETR%". The stock just inserted matches it too, but its sector is
    // still null and the statement leaves nulls out.
    q.ParamByName(QStringLiteral("CodAcao")).AsString(codigo.left(4) + QLatin1Char('%'));
    q.Open();
    int64_t setor = q.Eof() ? 0 : q.FieldByName(QStringLiteral("IDF_SETOR")).AsInteger();
    q.Close();
    // The name decides only when no stock with the same prefix has a sector.
    if (setor == 0 && VerNomeFundo(g_cothis.des_acao.trimmed()))
      setor = IdfSetorFundos;
    // Zero stands for no sector, and the column then stays null.
    if (setor != 0) {
      TQuery &u = consultas.atualizaSetor;
      u.ParamByName(QStringLiteral("IdfSetor")).AsInteger(setor);
      u.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
      u.ExecSQL();
    }
  }
  TDateTime data = 0;
  TryStrToDate(g_cothis.dat_acao, data);
  TQuery &q = consultas.contaCotacao;
  q.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(data);
  const bool existe = Existe(q);
  // An existing quote is left as it is, not updated, and does not count as imported.
  if (!existe) {
    VinculaCotacao(consultas.insereCotacao, g_cothis, data);
    consultas.insereCotacao.ExecSQL();
    ++g_qtd_cotacoes_importadas;
  }
  return true;
}

// The block size is forced into 1 to MaximoCotacoesPorBloco, so zero or a negative number becomes
// 1 and every queued quote is then written at once.
TInclusaoCotacoes::TInclusaoCotacoes(int cotacoesPorBloco, Via via)
    : m_porBloco(std::clamp(cotacoesPorBloco, 1, MaximoCotacoesPorBloco)), m_via(via)
{
}

// Defined here, where Cliente is a complete type, as the destruction of its unique_ptr requires.
TInclusaoCotacoes::~TInclusaoCotacoes() = default;

// Starts an import from a clean state and loads every stock with its sector. The Qt queries in
// m_qt and m_blocos are not cleared, so a later import on the same object reuses them.
void TInclusaoCotacoes::Inicia()
{
  m_ids.clear();
  m_codigos.clear();
  m_codigosUtf8.clear();
  m_setores.clear();
  m_menorSetorPrefixo.clear();
  m_dias.clear();
  // It points into m_dias, which has just been emptied, so it must not survive.
  m_cotacoesDiaAtual = nullptr;
  m_pendentes.clear();
  m_pendentes.reserve(static_cast<size_t>(m_porBloco));
  m_incluidas = 0;
  m_codigoComErro.clear();
  m_erroBanco.clear();
  m_cliente.reset();
  // When quote changes are pending the Qt way is taken even if the client library was asked for.
  // m_cliente then stays null, and that is what the other methods test.
  if (m_via == Via::Cliente && !TAlteracoesCotacoes::CotacoesPendentes()) {
    m_cliente = std::make_unique<Cliente>(dtmTabelas->ibdtbAcoes());
    TComandoFb acoes(m_cliente->transacao, QString::fromLatin1(sqlAcoesFb));
    acoes.Abre();
    // A null sector is registered as 0, the value that means none throughout this class.
    while (acoes.Proxima())
      registraAcao(acoes.CampoTexto(0), acoes.CampoNulo(1) ? 0 : acoes.CampoInteiro(1));
    return;
  }
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAcoes")};
  acrescenta(q, {"select COD_ACAO, IDF_SETOR",
                 "  from ACAO"});
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const TCampo setor = q.FieldByName(QStringLiteral("IDF_SETOR"));
    registraAcao(q.FieldByName(QStringLiteral("COD_ACAO")).AsString(), setor.IsNull() ? 0 : setor.AsInteger());
  }
  q.Close();
}

// Returns the stock's id, which is its position in m_codigos, m_codigosUtf8 and m_setores, or -1
// for an unknown code.
int TInclusaoCotacoes::idAcao(QByteArrayView utf8) const
{
  const auto it = m_ids.find(chaveCodigo(utf8));
  return it == m_ids.end() ? -1 : it->second;
}

// Gives the stock the next id, the size of the vectors before they grow; the three must always
// grow together. It also keeps the smallest sector of each four-character prefix, so setorSugerido
// rarely has to scan the stocks.
void TInclusaoCotacoes::registraAcao(const QString &codigo, int64_t setor)
{
  const QByteArray utf8 = codigo.toUtf8();
  m_ids.emplace(std::string(chaveCodigo(utf8)), static_cast<int>(m_setores.size()));
  m_codigos.push_back(codigo);
  m_codigosUtf8.push_back(utf8);
  m_setores.push_back(setor);
  // A shorter code cannot begin with a four-character prefix, so it has no place in this map.
  if (setor != 0 && codigo.length() >= 4) {
    auto it = m_menorSetorPrefixo.find(codigo.left(4));
    if (it == m_menorSetorPrefixo.end())
      m_menorSetorPrefixo.insert(codigo.left(4), setor);
    else if (setor < *it)
      *it = setor;
  }
}

// The smallest sector among the stocks whose code begins with the code's
// first four characters, as the statement "like first four + %" orders them.
int64_t TInclusaoCotacoes::setorSugerido(const QString &codigo) const
{
  // If PETR3 has sector 7 and PETR4 sector 5, a new PETR11 gets 5. The result is 0 when no such
  // stock has a sector.
  const QString prefixo = codigo.left(4);
  if (prefixo.length() == 4)
    return m_menorSetorPrefixo.value(prefixo, 0);
  // A code under four characters is a shorter prefix that the map does not hold, so all stocks are
  // scanned: "ABC" also matches "ABCD3".
  int64_t menor = 0;
  for (size_t i = 0; i < m_codigos.size(); ++i) {
    const int64_t setor = m_setores[i];
    if (setor != 0 && m_codigos[i].startsWith(prefixo) && (menor == 0 || setor < menor))
      menor = setor;
  }
  return menor;
}

// The day's presence of quotes, read from the database the first time.
std::vector<char> &TInclusaoCotacoes::cotacoesDia(int dia)
{
  // Consecutive records of the same day skip the map. The kept pointer stays valid while other
  // days are added, because the map does not move its elements.
  if (m_cotacoesDiaAtual && dia == m_diaAtual)
    return *m_cotacoesDiaAtual;
  const auto [it, novo] = m_dias.try_emplace(dia);
  if (novo)
    carregaDia(dia, it->second);
  m_diaAtual = dia;
  m_cotacoesDiaAtual = &it->second;
  return it->second;
}

void TInclusaoCotacoes::carregaDia(int dia, std::vector<char> &presentes)
{
  // One flag per stock id known at this moment. Stocks registered later lie past the end, and
  // Inclui extends the vector when it needs to.
  presentes.assign(m_setores.size(), 0);
  auto marca = [&](QByteArrayView utf8) {
    const int acao = idAcao(utf8);
    // A quote whose code was not among the loaded stocks has no id and is passed over.
    if (acao >= 0)
      presentes[static_cast<size_t>(acao)] = 1;
  };
  if (m_cliente) {
    TComandoFb &c = m_cliente->comando(m_cliente->cotacoesDia, sqlCotacoesDiaFb);
    c.Data(0, dia);
    c.Abre();
    while (c.Proxima())
      marca(c.CampoTexto(0).toUtf8());
    return;
  }
  TQuery &q = consultaQt(m_qt.cotacoesDia, QStringLiteral("ibqeryCotacoesDia"), sqlCotacoesDia());
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(dia);
  q.Open();
  for (; !q.Eof(); q.Next())
    marca(q.Fields(0).AsString().toUtf8());
  q.Close();
}

// Takes one record: creates its stock if the code is unknown, skips the quote if the day already
// has it, and otherwise queues it. True therefore does not mean written, since a quote may wait
// until its block fills or Conclui runs. On false, m_codigoComErro and m_erroBanco name the record
// and the engine's message.
bool TInclusaoCotacoes::Inclui(const TRegistroCotacao &r)
{
  int acao = idAcao(r.Codigo());
  if (acao < 0) {
    const QString codigo = QString::fromUtf8(r.Codigo());
    const QString des = QString::fromLatin1(r.nome).trimmed();
    const QString tipoAcao = QString::fromLatin1(r.tipoAcao);
    const QString tipoMercado = QString::fromLatin1(r.tipoMercado);
    // The sector is worked out from memory before the insert, so the stock is written once and
    // complete.
    int64_t setor = setorSugerido(codigo);
    if (setor == 0 && VerNomeFundo(des))
      setor = IdfSetorFundos;
    try {
      if (m_cliente) {
        TComandoFb &f = m_cliente->comando(m_cliente->insereAcao, sqlInsereAcaoFb);
        f.Texto(0, codigo);
        f.Texto(1, des);
        f.Texto(2, tipoAcao);
        f.Texto(3, tipoMercado);
        if (setor != 0)
          f.Inteiro(4, setor);
        else
          f.Nulo(4);
        f.Executa();
      } else {
        TQuery &q = consultaQt(m_qt.insereAcao, QStringLiteral("ibqeryInsereAcao"), sqlInsereAcao());
        q.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
        q.ParamByName(QStringLiteral("DesAcao")).AsString(des);
        q.ParamByName(QStringLiteral("CodTipoAcao")).AsString(tipoAcao);
        q.ParamByName(QStringLiteral("CodTipoMercado")).AsString(tipoMercado);
        if (setor != 0)
          q.ParamByName(QStringLiteral("IdfSetor")).AsInteger(setor);
        else
          q.ParamByName(QStringLiteral("IdfSetor")).Clear();
        q.ExecSQL();
      }
    } catch (const Exception &e) {
      GravaLogErroSistema(QStringLiteral("IncluiAcao"), e.Message());
      m_codigoComErro = codigo;
      m_erroBanco = e.Message();
      return false;
    }
    // Registered only after the insert succeeded, so a refused stock never gets an id.
    registraAcao(codigo, setor);
    acao = static_cast<int>(m_setores.size()) - 1;
  }
  std::vector<char> &presentes = cotacoesDia(static_cast<int>(r.data));
  const auto i = static_cast<size_t>(acao);
  // An id past the end belongs to a stock created after the day was loaded, so the day cannot hold
  // a quote of it yet.
  if (i < presentes.size() && presentes[i])
    return true;
  if (i >= presentes.size())
    presentes.resize(m_setores.size(), 0);
  // Marked when queued, not when written: a second record of the same stock and day is then
  // skipped even while the first still waits, and cannot break the block with a duplicate.
  presentes[i] = 1;
  // The seven values keep this order for vinculaCliente and vinculaQt: 0 to 3 are the prices in
  // cents, 4 the trades, 5 the shares and 6 the volume in cents.
  m_pendentes.push_back({acao, r.data, {r.abertura, r.maximo, r.minimo, r.fechamento, r.negocios, r.titulos, r.volume}});
  if (static_cast<int>(m_pendentes.size()) < m_porBloco)
    return true;
  // The queue holds exactly m_porBloco quotes here. It is emptied whatever the outcome, as
  // gravaBloco has already recorded any error.
  const bool ok = gravaBloco(0, m_porBloco);
  m_pendentes.clear();
  return ok;
}

// Turns a text record into the numeric form and passes it to the other overload, so both kinds of
// input follow the same checks and queue.
bool TInclusaoCotacoes::Inclui(const t_cothis &c)
{
  TRegistroCotacao r;
  const QByteArray codigo = c.cod_acao.toUtf8();
  r.codigo.append(codigo.constData(), codigo.size());
  TryStrToDate(c.dat_acao, r.data);
  r.abertura = numeroDigitos(c.vlr_abertura);
  r.maximo = numeroDigitos(c.vlr_maximo);
  r.minimo = numeroDigitos(c.vlr_minimo);
  r.fechamento = numeroDigitos(c.vlr_fechamento);
  r.negocios = numeroDigitos(c.qtd_negocios);
  r.titulos = numeroDigitos(c.qtd_titulos);
  r.volume = numeroDigitos(c.vlr_volume);
  // LeLinhaCotahist's texts come from Latin-1.
  const QByteArray nome = c.des_acao.toLatin1();
  const QByteArray tipoAcao = c.cod_tipo_acao.toLatin1();
  const QByteArray tipoMercado = c.cod_tipo_merc.toLatin1();
  // The three arrays are named locals so that their bytes last through the call to Inclui below.
  r.nome = nome;
  r.tipoAcao = tipoAcao;
  r.tipoMercado = tipoMercado;
  return Inclui(r);
}

// The quotes short of a block go one by one: preparing a statement for
// each smaller size costs more than it saves.
bool TInclusaoCotacoes::Conclui()
{
  // Must run after the last Inclui and before Confirma, or the quotes still queued would miss the
  // commit. With an empty queue it writes nothing and returns true.
  const bool ok = gravaUmaAUma(0, static_cast<int>(m_pendentes.size()));
  m_pendentes.clear();
  return ok;
}

// On the client way the mark goes into the same transaction as the quotes, so Confirma makes both
// permanent together or neither. It has to be called before Confirma. Exceptions reach the caller.
void TInclusaoCotacoes::MarcaEnvioCentral(const QString &nome, TDateTime data)
{
  if (m_cliente) {
    TComandoFb marca(m_cliente->transacao, QString::fromLatin1(sqlMarcaEnvioFb));
    marca.Texto(0, nome);
    marca.Data(1, data);
    marca.Executa();
    return;
  }
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryMarcaEnvio")};
  acrescenta(q, {"update or insert into IMPORTACAO_PENDENTE (NOM_ARQUIVO, DAT_ARQUIVO)",
                 "  values (:NomArquivo, :DatArquivo)",
                 "  matching (NOM_ARQUIVO)"});
  q.ParamByName(QStringLiteral("NomArquivo")).AsString(nome);
  q.ParamByName(QStringLiteral("DatArquivo")).AsDate(data);
  q.ExecSQL();
}

// Commits the client library's transaction. On the Qt way it does nothing, and the commit of that
// connection is left to the caller.
void TInclusaoCotacoes::Confirma()
{
  if (!m_cliente)
    return;
  // The statements go before their transaction.
  m_cliente->cotacoesDia.reset();
  m_cliente->insereAcao.reset();
  m_cliente->insereCotacao.reset();
  m_cliente->blocos.clear();
  m_cliente->transacao.Confirma();
}

// The quote's nine values from parameter `primeiro` on, in the columns'
// order.
void TInclusaoCotacoes::vinculaCliente(TComandoFb &f, int primeiro, const Pendente &p)
{
  // In a block the quote i starts at parameter i * 9: the second one has its code at 9, its prices
  // from 11 to 14 and its volume at 17.
  f.Texto(primeiro, m_codigosUtf8[static_cast<size_t>(p.acao)]);
  f.Data(primeiro + 1, p.data);
  // Scale 2 tells the engine that the integer is in cents: 1250 means 12.50.
  for (int k = 0; k < 4; ++k)
    f.Escalado(primeiro + 2 + k, p.valores[static_cast<size_t>(k)], 2);
  f.Inteiro(primeiro + 6, p.valores[4]);
  f.Inteiro(primeiro + 7, p.valores[5]);
  f.Escalado(primeiro + 8, p.valores[6], 2);
}

// The same values for the Qt driver, in VinculaCotacao's forms.
void TInclusaoCotacoes::vinculaQt(const std::array<TParametro *, 9> &v, const Pendente &p)
{
  // The parameters must come in colunasCotacao's order, as bloco and gravaUmaAUma collect them.
  v[0]->AsString(m_codigos[static_cast<size_t>(p.acao)]);
  v[1]->AsDate(p.data);
  for (size_t k = 0; k < 4; ++k)
    v[2 + k]->AsString(textoCentavos(p.valores[k]));
  v[6]->AsInteger(p.valores[4]);
  v[7]->AsInt64(p.valores[5]);
  // The volume goes as whole cents; both Qt statements multiply it by 0.01.
  v[8]->AsInt64(p.valores[6]);
}

// The query `query` of the Qt way, made with its text the first time.
TQuery &TInclusaoCotacoes::consultaQt(std::unique_ptr<TQuery> &query, const QString &nome, const QString &sql)
{
  // The name and the text count only in the first call; later calls get the same query with its
  // earlier parameter values, which the callers bind again.
  if (!query) {
    query = std::make_unique<TQuery>(dtmTabelas->ibdtbAcoes(), nome);
    for (const QString &linha : sql.split(QLatin1Char('\n')))
      query->SqlAdd(linha);
  }
  return *query;
}

// Returns the block statement for this size, built on first request and kept with pointers to its
// parameters, so filling a block needs no lookup by name.
TInclusaoCotacoes::Bloco &TInclusaoCotacoes::bloco(int tamanho)
{
  auto it = m_blocos.find(tamanho);
  if (it != m_blocos.end())
    return it->second;
  Bloco &b = m_blocos[tamanho];
  // Its text is never rewritten, so the parameters looked up here stay valid.
  b.query = std::make_unique<TQuery>(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryBlocoCotacoes"));
  b.query->SqlAdd(sqlBlocoCotacoes(tamanho));
  b.parametros.resize(static_cast<size_t>(tamanho));
  for (int i = 0; i < tamanho; ++i)
    for (size_t k = 0; k < colunasCotacao.size(); ++k)
      b.parametros[static_cast<size_t>(i)][k] =
          &b.query->ParamByName(QLatin1String(colunasCotacao[k].parametro) + QString::number(i));
  return b;
}

// Inserts the waiting quotes [inicio, inicio + tamanho) in one statement.
bool TInclusaoCotacoes::gravaBloco(size_t inicio, int tamanho)
{
  try {
    if (m_cliente) {
      // The map creates an empty entry for a new size, and the statement is then prepared once and
      // reused for the following blocks.
      std::unique_ptr<TComandoFb> &f = m_cliente->blocos[tamanho];
      if (!f)
        f = std::make_unique<TComandoFb>(m_cliente->transacao, sqlBlocoCotacoesFb(tamanho));
      for (int i = 0; i < tamanho; ++i)
        vinculaCliente(*f, i * static_cast<int>(colunasCotacao.size()), m_pendentes[inicio + static_cast<size_t>(i)]);
      f->Executa();
    } else {
      Bloco &b = bloco(tamanho);
      for (int i = 0; i < tamanho; ++i)
        vinculaQt(b.parametros[static_cast<size_t>(i)], m_pendentes[inicio + static_cast<size_t>(i)]);
      b.query->ExecSQL();
    }
  } catch (const Exception &e) {
    // The engine undid the whole statement: the quotes go again one by one
    // to find the one it refuses. When it refuses none, the block's own
    // failure stands, under the block's first record; the import is rolled
    // back either way.
    if (!gravaUmaAUma(inicio, tamanho))
      return false;
    GravaLogErroSistema(QStringLiteral("IncluiAcao"), e.Message());
    m_codigoComErro = m_codigos[static_cast<size_t>(m_pendentes[inicio].acao)];
    m_erroBanco = e.Message();
    return false;
  }
  // Counted only when the whole block went in; after a failure, gravaUmaAUma counts the quotes it
  // manages to insert itself.
  m_incluidas += tamanho;
  return true;
}

// Inserts the waiting quotes [inicio, inicio + tamanho) one by one; false
// at the first the engine refuses, which is then the record named.
bool TInclusaoCotacoes::gravaUmaAUma(size_t inicio, int tamanho)
{
  // Serves both Conclui and the search for the refused quote after a failed block. It stops at the
  // first refusal, and the quotes inserted before it remain counted in m_incluidas.
  for (int i = 0; i < tamanho; ++i) {
    const Pendente &p = m_pendentes[inicio + static_cast<size_t>(i)];
    try {
      if (m_cliente) {
        TComandoFb &f = m_cliente->comando(m_cliente->insereCotacao, sqlInsereCotacaoFb);
        vinculaCliente(f, 0, p);
        f.Executa();
        ++m_incluidas;
        continue;
      }
      if (!m_qt.insereCotacao) {
        // Its text is never rewritten: the parameters are looked up once.
        m_qt.insereCotacao = std::make_unique<TQuery>(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryCotacoes"));
        TQuery &q = *m_qt.insereCotacao;
        PreparaInsercaoCotacao(q);
        // The list must repeat colunasCotacao's order, because vinculaQt fills it by position.
        m_qt.parametrosCotacao = {
            &q.ParamByName(QStringLiteral("CodAcao")),       &q.ParamByName(QStringLiteral("DatAcao")),
            &q.ParamByName(QStringLiteral("VlrAbertura")),   &q.ParamByName(QStringLiteral("VlrMaximo")),
            &q.ParamByName(QStringLiteral("VlrMinimo")),     &q.ParamByName(QStringLiteral("VlrFechamento")),
            &q.ParamByName(QStringLiteral("QtdNegocios")),   &q.ParamByName(QStringLiteral("QtdTitulos")),
            &q.ParamByName(QStringLiteral("VlrVolumeCentavos"))};
      }
      vinculaQt(m_qt.parametrosCotacao, p);
      m_qt.insereCotacao->ExecSQL();
    } catch (const Exception &e) {
      GravaLogErroSistema(QStringLiteral("IncluiAcao"), e.Message());
      m_codigoComErro = m_codigos[static_cast<size_t>(p.acao)];
      m_erroBanco = e.Message();
      return false;
    }
    ++m_incluidas;
  }
  return true;
}
