#include "quotes/import/InclusaoCotacoes.h"

#include "core/data/ClienteFirebird.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"

#include <algorithm>

namespace {

// The statements of the cached path; each component is rewritten only when
// another routine left a different text in it.
const QString &sqlInsereAcao()
{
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

void usaSql(TQuery &q, const QString &sql)
{
  if (q.SqlText() == sql)
    return;
  q.SqlClear();
  for (const QString &linha : sql.split(QLatin1Char('\n')))
    q.SqlAdd(linha);
}

quint64 chave(int dia, int acao) { return (static_cast<quint64>(static_cast<quint32>(dia)) << 32) | static_cast<quint32>(acao); }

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
  QString declaracoes, insercoes;
  QString colunas;
  for (const ColunaCotacao &c : colunasCotacao)
    colunas += (colunas.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(c.coluna);
  for (int i = 0; i < tamanho; ++i) {
    QString valores;
    for (size_t k = 0; k < colunasCotacao.size(); ++k) {
      const QString variavel = QStringLiteral("V%1_%2").arg(i).arg(k);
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
const char *const sqlInsereCotacaoFb =
    "insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO, VLR_FECHAMENTO, QTD_NEGOCIOS,"
    " QTD_TITULOS, VLR_VOLUME) values (?, ?, ?, ?, ?, ?, ?, ?, ?)";

QString sqlBlocoCotacoesFb(int tamanho)
{
  std::vector<std::pair<QString, QString>> colunas;
  for (const ColunaCotacao &c : colunasCotacao)
    colunas.emplace_back(QLatin1String(c.coluna), QLatin1String(c.tipo));
  colunas.back().second = QStringLiteral("numeric(18,2)");
  return SqlBlocoInsercao(QStringLiteral("COTACAO"), colunas, tamanho);
}

// The record's digits (the reading let nothing else through) as a number.
int64_t numeroDigitos(const QString &digitos)
{
  int64_t n = 0;
  for (QChar c : digitos)
    n = n * 10 + (c.unicode() - u'0');
  return n;
}

}  // namespace

struct TInclusaoCotacoes::Cliente {
  explicit Cliente(TConexao &conexao) : anexo(conexao), transacao(anexo) {}
  TAnexoFb anexo;
  TTransacaoFb transacao;
  std::unique_ptr<TComandoFb> cotacoesDia;
  std::unique_ptr<TComandoFb> insereAcao;
  std::unique_ptr<TComandoFb> insereCotacao;
  std::map<int, std::unique_ptr<TComandoFb>> blocos;  // by number of quotes

  TComandoFb &comando(std::unique_ptr<TComandoFb> &c, const char *sql)
  {
    if (!c)
      c = std::make_unique<TComandoFb>(transacao, QString::fromLatin1(sql));
    return *c;
  }
};

bool VerNomeFundo(const QString &desAcao)
{
  return desAcao.startsWith(QLatin1String("FII ")) || desAcao.startsWith(QLatin1String("FIP ")) ||
         desAcao.contains(QLatin1String("BOVA")) || desAcao.contains(QLatin1String("SMAL"));
}

QString TextoDecimal(const QString &digitos, int casas)
{
  QString d = digitos;
  while (d.length() > casas + 1 && d.startsWith(QLatin1Char('0')))
    d.remove(0, 1);
  while (d.length() < casas + 1)
    d.prepend(QLatin1Char('0'));
  return d.left(d.length() - casas) + QLatin1Char('.') + d.right(casas);
}

void PreparaInsercaoCotacao(TQuery &q)
{
  q.SqlClear();
  q.SqlAdd(QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"));
  q.SqlAdd(QStringLiteral("                     VLR_FECHAMENTO, QTD_NEGOCIOS, QTD_TITULOS, VLR_VOLUME)"));
  q.SqlAdd(QStringLiteral("  values (:CodAcao, :DatAcao, :VlrAbertura, :VlrMaximo, :VlrMinimo,"));
  q.SqlAdd(QStringLiteral("          :VlrFechamento, :QtdNegocios, :QtdTitulos, cast(:VlrVolumeCentavos as bigint) * 0.01)"));
}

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

TInclusaoCotacoes::TInclusaoCotacoes(int cotacoesPorBloco, Via via)
    : m_porBloco(std::clamp(cotacoesPorBloco, 1, MaximoCotacoesPorBloco)), m_via(via)
{
}

TInclusaoCotacoes::~TInclusaoCotacoes() = default;

void TInclusaoCotacoes::Inicia()
{
  m_ids.clear();
  m_setores.clear();
  m_menorSetorPrefixo.clear();
  m_diasLidos.clear();
  m_cotacoes.clear();
  m_pendentes.clear();
  m_incluidas = 0;
  m_codigoComErro.clear();
  m_insercaoPreparada = false;
  m_cliente.reset();
  if (m_via == Via::Cliente && !TConexao::CotacoesPendentes()) {
    m_cliente = std::make_unique<Cliente>(dtmTabelas->ibdtbAcoes);
    TComandoFb acoes(m_cliente->transacao, QString::fromLatin1(sqlAcoesFb));
    acoes.Abre();
    while (acoes.Proxima())
      registraAcao(acoes.CampoTexto(0), acoes.CampoNulo(1) ? 0 : acoes.CampoInteiro(1));
    return;
  }
  TQuery &q = dtmTabelas->ibqeryAuxiliar;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select COD_ACAO, IDF_SETOR"));
  q.SqlAdd(QStringLiteral("  from ACAO"));
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const TCampo setor = q.FieldByName(QStringLiteral("IDF_SETOR"));
    registraAcao(q.FieldByName(QStringLiteral("COD_ACAO")).AsString(), setor.IsNull() ? 0 : setor.AsInteger());
  }
  q.Close();
}

void TInclusaoCotacoes::registraAcao(const QString &codigo, int64_t setor)
{
  m_ids.insert(codigo, static_cast<int>(m_setores.size()));
  m_setores.push_back(setor);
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
  const QString prefixo = codigo.left(4);
  if (prefixo.length() == 4)
    return m_menorSetorPrefixo.value(prefixo, 0);
  int64_t menor = 0;
  for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it) {
    const int64_t setor = m_setores[static_cast<size_t>(it.value())];
    if (setor != 0 && it.key().startsWith(prefixo) && (menor == 0 || setor < menor))
      menor = setor;
  }
  return menor;
}

void TInclusaoCotacoes::carregaDia(int dia)
{
  if (m_cliente) {
    TComandoFb &c = m_cliente->comando(m_cliente->cotacoesDia, sqlCotacoesDiaFb);
    c.Data(0, dia);
    c.Abre();
    while (c.Proxima()) {
      const int acao = idAcao(c.CampoTexto(0));
      if (acao >= 0)
        m_cotacoes.insert(chave(dia, acao));
    }
    m_diasLidos.insert(dia);
    return;
  }
  TQuery &q = dtmTabelas->ibqeryAuxiliar1;
  usaSql(q, sqlCotacoesDia());
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(dia);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const int acao = idAcao(q.Fields(0).AsString());
    if (acao >= 0)
      m_cotacoes.insert(chave(dia, acao));
  }
  q.Close();
  m_diasLidos.insert(dia);
}

bool TInclusaoCotacoes::Inclui(const t_cothis &c)
{
  int acao = idAcao(c.cod_acao);
  if (acao < 0) {
    const QString des = c.des_acao.trimmed();
    int64_t setor = setorSugerido(c.cod_acao);
    if (setor == 0 && VerNomeFundo(des))
      setor = IdfSetorFundos;
    TQuery &q = dtmTabelas->ibqeryAuxiliar2;
    try {
      if (m_cliente) {
        TComandoFb &f = m_cliente->comando(m_cliente->insereAcao, sqlInsereAcaoFb);
        f.Texto(0, c.cod_acao);
        f.Texto(1, des);
        f.Texto(2, c.cod_tipo_acao);
        f.Texto(3, c.cod_tipo_merc);
        if (setor != 0)
          f.Inteiro(4, setor);
        else
          f.Nulo(4);
        f.Executa();
      } else {
        usaSql(q, sqlInsereAcao());
        q.ParamByName(QStringLiteral("CodAcao")).AsString(c.cod_acao);
        q.ParamByName(QStringLiteral("DesAcao")).AsString(des);
        q.ParamByName(QStringLiteral("CodTipoAcao")).AsString(c.cod_tipo_acao);
        q.ParamByName(QStringLiteral("CodTipoMercado")).AsString(c.cod_tipo_merc);
        if (setor != 0)
          q.ParamByName(QStringLiteral("IdfSetor")).AsInteger(setor);
        else
          q.ParamByName(QStringLiteral("IdfSetor")).Clear();
        q.ExecSQL();
      }
    } catch (const Exception &e) {
      GravaLogErroSistema(QStringLiteral("IncluiAcao"), e.Message());
      m_codigoComErro = c.cod_acao;
      return false;
    }
    registraAcao(c.cod_acao, setor);
    acao = idAcao(c.cod_acao);
  }
  TDateTime data = 0;
  TryStrToDate(c.dat_acao, data);
  const int dia = static_cast<int>(data);
  if (!m_diasLidos.contains(dia))
    carregaDia(dia);
  const quint64 k = chave(dia, acao);
  if (m_cotacoes.contains(k))
    return true;
  m_cotacoes.insert(k);
  m_pendentes.push_back({c, data});
  if (static_cast<int>(m_pendentes.size()) < m_porBloco)
    return true;
  const bool ok = gravaBloco(0, m_porBloco);
  m_pendentes.clear();
  return ok;
}

// The quotes short of a block go one by one: preparing a statement for
// each smaller size costs more than it saves.
bool TInclusaoCotacoes::Conclui()
{
  const bool ok = gravaUmaAUma(0, static_cast<int>(m_pendentes.size()));
  m_pendentes.clear();
  return ok;
}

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
  const t_cothis &c = p.cotacao;
  f.Texto(primeiro, c.cod_acao);
  f.Data(primeiro + 1, p.data);
  f.Escalado(primeiro + 2, numeroDigitos(c.vlr_abertura), 2);
  f.Escalado(primeiro + 3, numeroDigitos(c.vlr_maximo), 2);
  f.Escalado(primeiro + 4, numeroDigitos(c.vlr_minimo), 2);
  f.Escalado(primeiro + 5, numeroDigitos(c.vlr_fechamento), 2);
  f.Inteiro(primeiro + 6, numeroDigitos(c.qtd_negocios));
  f.Inteiro(primeiro + 7, numeroDigitos(c.qtd_titulos));
  f.Escalado(primeiro + 8, numeroDigitos(c.vlr_volume), 2);
}

TInclusaoCotacoes::Bloco &TInclusaoCotacoes::bloco(int tamanho)
{
  auto it = m_blocos.find(tamanho);
  if (it != m_blocos.end())
    return it->second;
  Bloco &b = m_blocos[tamanho];
  // A component of its own: no other routine rewrites its text, so the
  // parameters looked up here stay valid.
  b.query = std::make_unique<TQuery>(dtmTabelas->ibdtbAcoes, QStringLiteral("ibqeryBlocoCotacoes"));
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
      std::unique_ptr<TComandoFb> &f = m_cliente->blocos[tamanho];
      if (!f)
        f = std::make_unique<TComandoFb>(m_cliente->transacao, sqlBlocoCotacoesFb(tamanho));
      for (int i = 0; i < tamanho; ++i)
        vinculaCliente(*f, i * static_cast<int>(colunasCotacao.size()), m_pendentes[inicio + static_cast<size_t>(i)]);
      f->Executa();
    } else {
      Bloco &b = bloco(tamanho);
      for (int i = 0; i < tamanho; ++i) {
        const Pendente &p = m_pendentes[inicio + static_cast<size_t>(i)];
        const t_cothis &c = p.cotacao;
        const std::array<TParametro *, 9> &v = b.parametros[static_cast<size_t>(i)];
        v[0]->AsString(c.cod_acao);
        v[1]->AsDate(p.data);
        v[2]->AsString(TextoDecimal(c.vlr_abertura, 2));
        v[3]->AsString(TextoDecimal(c.vlr_maximo, 2));
        v[4]->AsString(TextoDecimal(c.vlr_minimo, 2));
        v[5]->AsString(TextoDecimal(c.vlr_fechamento, 2));
        v[6]->AsInteger(c.qtd_negocios.toLongLong());
        v[7]->AsInt64(c.qtd_titulos.toLongLong());
        v[8]->AsInt64(c.vlr_volume.toLongLong());
      }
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
    m_codigoComErro = m_pendentes[inicio].cotacao.cod_acao;
    return false;
  }
  m_incluidas += tamanho;
  return true;
}

// Inserts the waiting quotes [inicio, inicio + tamanho) one by one; false
// at the first the engine refuses, which is then the record named.
bool TInclusaoCotacoes::gravaUmaAUma(size_t inicio, int tamanho)
{
  TQuery &q = dtmTabelas->ibqeryCotacoes;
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
      if (!m_insercaoPreparada || q.SqlText() != m_sqlCotacao) {
        PreparaInsercaoCotacao(q);
        m_sqlCotacao = q.SqlText();
        m_insercaoPreparada = true;
      }
      VinculaCotacao(q, p.cotacao, p.data);
      q.ExecSQL();
    } catch (const Exception &e) {
      GravaLogErroSistema(QStringLiteral("IncluiAcao"), e.Message());
      m_codigoComErro = p.cotacao.cod_acao;
      return false;
    }
    ++m_incluidas;
  }
  return true;
}
