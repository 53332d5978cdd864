#include "core/sync/AlteracaoCodigo.h"

#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/Tabelas.h"
#include "core/sync/Sincronizacao.h"

#include <QStringList>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

// A table whose rows follow the stock's code: the code column, every column
// the copy carries, and the other columns of its primary key.
struct TabelaCopiada {
  const char *tabela;
  const char *codigo;
  const char *colunas;
  const char *chave;
};

const TabelaCopiada s_copias[] = {
    {"COTACAO", "COD_ACAO",
     "COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO, VLR_FECHAMENTO, QTD_NEGOCIOS, "
     "QTD_TITULOS, VLR_VOLUME",
     "DAT_ACAO"},
    {"ACAO_LISTA_NEGRA", "COD_ACAO", "COD_ACAO, IDF_USUARIO, DAT_REVISAO", "IDF_USUARIO"},
    {"ACAO_USUARIO", "COD_ACAO", "COD_ACAO, IDF_USUARIO, IDF_PERFIL", "IDF_USUARIO, IDF_PERFIL"},
    {"ACAO_CART_RECOM", "COD_ACAO",
     "IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, DAT_CART_RECOM, COD_ACAO, PER_PESO",
     "IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, DAT_CART_RECOM"},
    {"PARAM_LINK_ACAO", "COD_ACAO", "DES_LINK_ACAO, IDT_TIPO, COD_ACAO, PARAM_ACAO",
     "DES_LINK_ACAO, IDT_TIPO"},
    {"ACAO_DESTAQUE", "COD_ACAO",
     "COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL, DES_ACAO, COD_TIPO_ACAO, VARIACAO, "
     "VAR_NRO_DIAS, IND_LAT, IFR, PV, NN, NP, SV, DFM, EC, VLR_FECHAMENTO, VLR_ABERTURA, VLR_MAXIMO, "
     "VLR_MINIMO, QTD_TITULOS, VLR_VOLUME, VARIACAO_ANT, QTD_CARTEIRAS, COD_COLUNA",
     "COD_MERCADO, DAT_ACAO, IDF_USUARIO, IDF_PERFIL"},
    {"CORRIGE_COTACAO", "COD_ACAO", "COD_ACAO, COD_OPERACAO, DAT_INICIO, VLR_PROPORCAO, IDT_TIPO",
     "COD_OPERACAO, DAT_INICIO, VLR_PROPORCAO"},
    // The second copy also sees the rows of the first, so a change whose two
    // codes both begin with the old code ends up with both moved.
    {"ALTERACAO_ACAO", "COD_ACAO_DE", "COD_ACAO_DE, COD_ACAO_PARA, DAT_INCLUSAO",
     "COD_ACAO_PARA, DAT_INCLUSAO"},
    {"ALTERACAO_ACAO", "COD_ACAO_PARA", "COD_ACAO_DE, COD_ACAO_PARA, DAT_INCLUSAO",
     "COD_ACAO_DE, DAT_INCLUSAO"},
};

// Bold marks and link verifications of the old codes are dropped.
const std::pair<const char *, const char *> s_exclusoes[] = {
    {"ACAO_LISTA_NEGRA", "COD_ACAO"}, {"ACAO_USUARIO", "COD_ACAO"},
    {"ACAO_NEGRITO", "COD_ACAO"},     {"ACAO_CART_RECOM", "COD_ACAO"},
    {"PARAM_LINK_ACAO", "COD_ACAO"},  {"ACAO_DESTAQUE", "COD_ACAO"},
    {"ACAO_LINK_VERIFICA", "COD_ACAO"}, {"CORRIGE_COTACAO", "COD_ACAO"},
    {"ALTERACAO_ACAO", "COD_ACAO_DE"}, {"ALTERACAO_ACAO", "COD_ACAO_PARA"},
    {"COTACAO", "COD_ACAO"},          {"ACAO", "COD_ACAO"},
};

// The parameter that selects the old rows by each code column.
QString parametroCodigo(const QString &coluna)
{
  if (coluna == QLatin1String("COD_ACAO_DE"))
    return QStringLiteral("CodAcaoDe");
  if (coluna == QLatin1String("COD_ACAO_PARA"))
    return QStringLiteral("CodAcaoPara");
  return QStringLiteral("CodAcao");
}

// The new code of a code: the new prefix, then the characters after it.
QString novoCodigo(const QString &coluna)
{
  return QStringLiteral("cast(:CodAcaoNovo as varchar(12)) || substring(%1 from cast(:NroPosicao as integer))")
      .arg(coluna);
}

// "Starting with" is the prefix match in which no character of a code acts
// as a wildcard.
QString condicaoAntigos(const QString &coluna)
{
  return QStringLiteral("%1 starting with :%2").arg(coluna, parametroCodigo(coluna));
}

class AlteracaoCodigo {
public:
  AlteracaoCodigo(const QString &de, const QString &para, bool interativo)
      : m_de(de), m_para(para), m_interativo(interativo)
  {
  }

  void executa()
  {
    const QString descricao = descricaoNova();
    criaAcoes(descricao);
    try {
      for (const TabelaCopiada &c : s_copias)
        copia(c);
    } catch (const Exception &e) {
      GravaLogErroSistema(QStringLiteral("AlteraCodigo"), e.Message());
      throw;
    }
    for (const auto &[tabela, coluna] : s_exclusoes)
      exclui(QLatin1String(tabela), QLatin1String(coluna));
  }

private:
  TQuery &q() { return m_q; }

  void repinta()
  {
    if (m_interativo)
      avisosSincronizacao().Reexibe();
  }

  void vincula(const QStringList &parametros)
  {
    for (const QString &p : parametros) {
      if (p.compare(QLatin1String("CodAcaoNovo"), Qt::CaseInsensitive) == 0)
        q().ParamByName(p).AsString(m_para);
      else if (p.compare(QLatin1String("NroPosicao"), Qt::CaseInsensitive) == 0)
        q().ParamByName(p).AsInteger(m_para.size() + 1);
      else if (p.startsWith(QLatin1String("CodAcao"), Qt::CaseInsensitive))
        q().ParamByName(p).AsString(m_de);
    }
  }

  QString descricaoNova()
  {
    escreve(q(), {"select DES_ACAO",
                  "  from ACAO",
                  " where COD_ACAO = :CodAcaoNovo"});
    q().ParamByName(QStringLiteral("CodAcaoNovo")).AsString(m_para);
    return PrimeiroValor(q()).AsString().trimmed();
  }

  // A stock under each new code that does not exist yet, with the kind,
  // sector and market of its old stock.
  void criaAcoes(const QString &descricao)
  {
    escreve(q(), {"insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, IDF_SETOR, COD_TIPO_MERCADO)"});
    q().SqlAdd(QStringLiteral("select ") + novoCodigo(QStringLiteral("a.COD_ACAO")) + QLatin1Char(','));
    acrescenta(q(), {"       cast(:DesAcao as varchar(12)), a.COD_TIPO_ACAO, a.IDF_SETOR, a.COD_TIPO_MERCADO",
                     "  from ACAO a"});
    q().SqlAdd(QStringLiteral(" where ") + condicaoAntigos(QStringLiteral("a.COD_ACAO")));
    acrescenta(q(), {"   and not exists (select 1 from ACAO n"});
    q().SqlAdd(QStringLiteral("                    where n.COD_ACAO = ") + novoCodigo(QStringLiteral("a.COD_ACAO"))
               + QLatin1Char(')'));
    vincula(q().ParamNames());
    q().ParamByName(QStringLiteral("DesAcao")).AsString(descricao);
    q().ExecSQL();
    repinta();
  }

  // One insert-from-select per table. A row whose key the new code already
  // has is not copied: the new code's row stays (for quotes, the day keeps
  // the quote imported under the new code) and the old one goes with the
  // deletions, so no day and no entry is lost and no key collides.
  void copia(const TabelaCopiada &c)
  {
    const QString tabela = QLatin1String(c.tabela);
    const QString codigo = QLatin1String(c.codigo);
    const QStringList colunas = QString::fromLatin1(c.colunas).split(QStringLiteral(", "));
    QStringList selecao;
    for (const QString &coluna : colunas)
      selecao << (coluna == codigo ? novoCodigo(QStringLiteral("a.") + coluna) : QStringLiteral("a.") + coluna);
    QString mesmaChave = QStringLiteral("n.%1 = %2").arg(codigo, novoCodigo(QStringLiteral("a.") + codigo));
    for (const QString &coluna : QString::fromLatin1(c.chave).split(QStringLiteral(", ")))
      mesmaChave += QStringLiteral(" and n.%1 = a.%1").arg(coluna);

    q().SqlClear();
    q().SqlAdd(QStringLiteral("insert into %1 (%2)").arg(tabela, colunas.join(QStringLiteral(", "))));
    q().SqlAdd(QStringLiteral("select ") + selecao.join(QStringLiteral(", ")));
    q().SqlAdd(QStringLiteral("  from %1 a").arg(tabela));
    q().SqlAdd(QStringLiteral(" where ") + condicaoAntigos(QStringLiteral("a.") + codigo));
    q().SqlAdd(QStringLiteral("   and not exists (select 1 from %1 n where %2)").arg(tabela, mesmaChave));
    vincula(q().ParamNames());
    q().ExecSQL();
    repinta();
  }

  void exclui(const QString &tabela, const QString &coluna)
  {
    q().SqlClear();
    q().SqlAdd(QStringLiteral("delete from %1").arg(tabela));
    q().SqlAdd(QStringLiteral(" where ") + condicaoAntigos(coluna));
    vincula(q().ParamNames());
    q().ExecSQL();
    repinta();
  }

  QString m_de;
  QString m_para;
  bool m_interativo;
  TQuery m_q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
};

}  // namespace

void AlteraCodigo(const QString &codigoDe, const QString &codigoPara, const QString &modo)
{
  const QString de = codigoDe.trimmed();
  const QString para = codigoPara.trimmed();
  if (de.isEmpty() || para.isEmpty())
    throw Exception(QStringLiteral("Informe o código atual e o novo código da ação."));
  if (de == para)
    throw Exception(QStringLiteral("O novo código da ação deve ser diferente do código atual."));
  if (de.size() != para.size())
    throw Exception(
        QStringLiteral("O novo código da ação deve ter o mesmo número de caracteres do código atual."));

  // The change is one unit inside the caller's transaction: a failure takes
  // back every row it touched and nothing the caller did before it.
  TGuardaSavepoint savepoint(dtmTabelas->ibtransAcoes(), QStringLiteral("ALTERA_CODIGO"));
  AlteracaoCodigo(de, para, modo == QLatin1String("N")).executa();
  savepoint.Confirma();
}
