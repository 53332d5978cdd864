/*
 * Inserts imported quotes, and the stocks they name, while keeping in memory what the database
 * already holds. Inicia must run first: it resets the caches and loads the stocks with their
 * sectors. Inclui then takes one record at a time, adds an unknown stock, loads a day's quotes the
 * first time that day appears, and inserts the quote only when its pair of day and stock is
 * absent. A cache entry is added after its insert has run, so a failed statement leaves none
 * behind.
 */
#include "quotes/InclusaoCotacoes.h"

#include "core/Global_DB.h"
#include "core/Tabelas.h"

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

// Day in the high 32 bits, stock index in the low 32. The casts through quint32 keep a negative
// value from spreading its sign bits into the other half; day 2 and stock 5 give 8589934597.
quint64 chave(int dia, int acao) { return (static_cast<quint64>(static_cast<quint32>(dia)) << 32) | static_cast<quint32>(acao); }

}  // namespace

bool VerNomeFundo(const QString &desAcao)
{
  return desAcao.startsWith(QLatin1String("FII ")) || desAcao.startsWith(QLatin1String("FIP ")) ||
         desAcao.contains(QLatin1String("BOVA")) || desAcao.contains(QLatin1String("SMAL"));
}

// Leading zeros go only while more than casas + 1 digits remain, and a shorter text is padded to
// that length, so at least one digit stands before the point: with 2 places "5" becomes "005" and
// then "0.05", and an empty text gives "0.00".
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
  q.SqlAdd(QStringLiteral("          :VlrFechamento, :QtdNegocios, :QtdTitulos, :VlrVolume)"));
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
  q.ParamByName(QStringLiteral("VlrVolume")).AsString(TextoDecimal(c.vlr_volume, 2));
}

void TInclusaoCotacoes::Inicia()
{
  m_ids.clear();
  m_setores.clear();
  m_menorSetorPrefixo.clear();
  m_diasLidos.clear();
  m_cotacoes.clear();
  m_incluidas = 0;
  m_insercaoPreparada = false;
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

// The index is taken before the push, so it is the position the sector is about to fill. Sector 0
// means none and stays out of the prefix map; for codes sharing four characters with sectors 7 and
// 3, the map ends at 3 in either order.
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
  // Four characters are answered from the map; a shorter code is not covered by it and scans the
  // known stocks, with 0 standing for no match.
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
  // Marked only after the whole read, and also for a day without quotes, so that an empty day is
  // not read again.
  m_diasLidos.insert(dia);
}

bool TInclusaoCotacoes::Inclui(const t_cothis &c)
{
  int acao = idAcao(c.cod_acao);
  if (acao < 0) {
    const QString des = c.des_acao.trimmed();
    int64_t setor = setorSugerido(c.cod_acao);
    // The fund rule applies only when no sibling stock gave a sector; with neither, IDF_SETOR is
    // bound as null.
    if (setor == 0 && VerNomeFundo(des))
      setor = IdfSetorFundos;
    TQuery &q = dtmTabelas->ibqeryAuxiliar2;
    try {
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
    } catch (const Exception &e) {
      GravaLogErroSistema(QStringLiteral("IncluiAcao"), e.Message());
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
  // A repeated record counts as success and leaves m_incluidas alone.
  if (m_cotacoes.contains(k))
    return true;
  TQuery &q = dtmTabelas->ibqeryCotacoes;
  // Another routine may have left its own text in this shared query, so it is compared with the
  // text saved after the last preparation.
  if (!m_insercaoPreparada || q.SqlText() != m_sqlCotacao) {
    PreparaInsercaoCotacao(q);
    m_sqlCotacao = q.SqlText();
    m_insercaoPreparada = true;
  }
  VinculaCotacao(q, c, data);
  q.ExecSQL();
  m_cotacoes.insert(k);
  ++m_incluidas;
  return true;
}
