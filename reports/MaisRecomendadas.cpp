/*
 * Ranks stocks or sectors with one query and turns the rows into a listing definition, a PDF or a
 * spreadsheet. ObtemMaisRecomendadas fills the rows in the database's order, and the output
 * functions number them in that order without sorting again. The setores flag has to be the same
 * in the query and in the output, because it decides which fields of a row are filled and which
 * columns show them. The sector form leaves the code, label and sector number at their defaults.
 */
#include "reports/MaisRecomendadas.h"

#include "core/base/GlobalRotinas.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Tabelas.h"
#include "core/session/Perfis.h"
#include "core/widgets/Mensagem.h"
#include "platform/Planilha.h"
#include "reports/common/CabecalhoRelatorio.h"
#include "reports/common/CoresRelatorio.h"

using ComandosSql::acrescenta;

namespace {

using Listagem::Banda;
using Listagem::Celula;
using Listagem::Coluna;
using Listagem::Linha;

using CabecalhoRelatorio::rotulo;
using CabecalhoRelatorio::valor;

// Widths in millimetres. The stock layout takes 12 + 22 + 62 + 60 + 30 = 186; the sector layout
// gives its name column 62 + 60 = 122 and has no code column, so it takes 164.
constexpr double LarguraItem = 12, LarguraCodigo = 22, LarguraDescricao = 62, LarguraSetor = 60,
                 LarguraRecomendacoes = 30;

QString mesAno(TDateTime mes) { return ToQDate(mes).toString(QStringLiteral("MM/yyyy")); }

}  // namespace

// The statement is put together in pieces whose order matters: select list, joins, the caller's
// filter, grouping. Parameters are set once the text is complete, and the fields are then read by
// position, so a change to either select list must be carried into the reading loop.
QList<t_linha_recomendada> ObtemMaisRecomendadas(bool setores, const t_param_recomendadas &p)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryRelAuxiliar")};
  if (setores) {
    // Both aggregates run over the joined rows, one per holding. A stock with volume 100 held by
    // three portfolios adds 3 to its sector's count and 300 to its sum.
    acrescenta(q, {"select e.DES_SETOR, sum (a.VLR_VOLUME), count(*)",
                   "  from COTACAO a, ACAO b, ACAO_CART_RECOM c, CARTEIRA_RECOMENDADA d, SETOR e"});
  } else {
    // The label's parts as ObtemNomeAcao reads them: description and kind,
    // and the first quote under market 0's condition for the new-stock mark
    // (the inner a and b are the subqueries' own). The condition sits in an
    // exists so that the minimum walks the key's index and stops at once.
    acrescenta(q, {"select c.COD_ACAO, b.IDF_SETOR, a.VLR_VOLUME, count(*), b.DES_ACAO, b.COD_TIPO_ACAO,",
                   "       (select e.DES_SETOR from SETOR e where e.IDF_SETOR = b.IDF_SETOR),",
                   "       (select min (a.DAT_ACAO)",
                   "          from COTACAO a",
                   "         where a.COD_ACAO = c.COD_ACAO",
                   "           and exists (select 1 from ACAO b",
                   "                        where b.COD_ACAO = a.COD_ACAO"});
    // The market condition has to enter here, inside the exists; the next piece starts with the
    // two parentheses that close the exists and the min subquery.
    AcrescentaCondicao(q, ObtemSqlTipoMercado(0));
    acrescenta(q, {"       ))",
                   "  from COTACAO a, ACAO b, ACAO_CART_RECOM c, CARTEIRA_RECOMENDADA d"});
  }
  // A portfolio is matched by number, user and market together, so holdings of another user or
  // market under the same number do not join.
  acrescenta(q, {"  where c.IDF_CART_RECOM = d.IDF_CART_RECOM and",
                 "        c.IDF_USUARIO = d.IDF_USUARIO and",
                 "        c.COD_MERCADO = d.COD_MERCADO and",
                 "        c.COD_ACAO = a.COD_ACAO and",
                 "        c.COD_ACAO = b.COD_ACAO and"});
  // This inner join drops stocks without a sector from the sector ranking. The stock ranking looks
  // the description up in a subselect instead, so such a stock stays and its description comes
  // back null.
  if (setores)
    acrescenta(q, {"        b.IDF_SETOR = e.IDF_SETOR and"});
  acrescenta(q, {"        d.IDC_ATIVA = 'S' and",
                 "        d.IDF_USUARIO = :IdfUsuario and",
                 "        d.COD_MERCADO = :CodMercado and",
                 "        c.DAT_CART_RECOM = :DatCartRecom and",
                 "        a.DAT_ACAO = :DatAcao"});
  // The filter's text must go in while the where clause is still the last thing written;
  // AtribuiFiltroAcoes later sets the parameters this text brings.
  AcrescentaCondicao(q, p.filtro.texto);
  if (setores) {
    // The order goes by select positions: 3 is the count and 2 the summed volume. In the stock
    // form the count is column 4 and the volume column 3, so moving a selected column changes the
    // ranking without an error.
    acrescenta(q, {"  group by e.DES_SETOR",
                   "  order by 3 desc, 2 desc"});
  } else {
    // The label's columns follow the code's, so the groups and their order
    // stay those of the code.
    acrescenta(q, {"  group by c.COD_ACAO, b.IDF_SETOR, a.VLR_VOLUME, b.DES_ACAO, b.COD_TIPO_ACAO",
                   "  order by 4 desc, 3 desc"});
  }
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(p.idf_usuario);
  q.ParamByName(QStringLiteral("CodMercado")).AsInteger(p.cod_mercado);
  q.ParamByName(QStringLiteral("DatCartRecom")).AsDate(p.dat_cart_recom);
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(p.dat_acao);
  AtribuiFiltroAcoes(q, p.filtro);
  q.Open();
  QList<t_linha_recomendada> linhas;
  for (; !q.Eof(); q.Next()) {
    t_linha_recomendada l;
    if (setores) {
      l.des_setor = q.Fields(0).AsString().trimmed();
      l.vlr_volume = q.Fields(1).AsCurrency();
      l.recomendacoes = static_cast<int>(q.Fields(2).AsInteger());
    } else {
      l.cod_acao = q.Fields(0).AsString().trimmed();
      // A stock without a sector gets number 0, the same value as the field's default.
      l.idf_setor = q.Fields(1).IsNull() ? 0 : static_cast<int>(q.Fields(1).AsInteger());
      l.vlr_volume = q.Fields(2).AsCurrency();
      l.recomendacoes = static_cast<int>(q.Fields(3).AsInteger());
      l.nom_acao = q.Fields(4).AsString().trimmed() + QLatin1Char(' ') + q.Fields(5).AsString().trimmed();
      // Field 7 is the stock's first quote under the market condition and is null when no quote
      // meets it, in which case there is no mark. A first quote exactly on g_dat_acao_nova is
      // marked.
      if (!q.Fields(7).IsNull() && q.Fields(7).AsDateTime() >= g_dat_acao_nova)
        l.nom_acao += QStringLiteral(" *");
      l.des_setor = q.Fields(6).IsNull() ? QString() : q.Fields(6).AsString().trimmed();
    }
    linhas << l;
  }
  q.Close();
  return linhas;
}

// The comparison is strict: during May the limit is the first of April, so an April portfolio is
// still current and a March one is outdated.
bool VerMesCartRecomDesatualizado(TDateTime dat_cart_recom) { return dat_cart_recom < ObtemPrimeiroDiaMesAnterior(); }

// Returns the layout and fills registros with the matching values; the two belong together, since
// the detail function pairs them by position. The outdated month is red in both reports here,
// while the spreadsheet reddens it for stocks only.
Listagem::Definicao DefinicaoRelMaisRecom(bool setores, TDateTime dat_cart_recom,
                                          const QList<t_linha_recomendada> &linhas,
                                          QList<Listagem::Registro> &registros)
{
  Listagem::Definicao d;
  d.codigo = setores ? QStringLiteral("Rel-06") : QStringLiteral("Rel-02");
  d.titulo = setores ? QStringLiteral("Setores Mais Recomendados") : QStringLiteral("Ações Mais Recomendadas");
  d.cabecalho = {
      Linha{rotulo(QStringLiteral("Perfil :")),
            valor(ObtemDesPerfil(g_idf_usuario, g_idf_perfil).toUpper(), CorMarinho)},
      // The recommended portfolios are kept for the spot market's stocks.
      Linha{rotulo(QStringLiteral("Mercado :")), valor(QStringLiteral("MERCADO À VISTA"), CorMarinho)},
      Linha{rotulo(QStringLiteral("Mês/Ano :")),
            valor(mesAno(dat_cart_recom), VerMesCartRecomDesatualizado(dat_cart_recom) ? CorVermelha : CorMarinho)},
  };
  if (setores)
    d.colunas = {Coluna(QStringLiteral("Item"), LarguraItem, Qt::AlignHCenter),
                 Coluna(QStringLiteral("Setor"), LarguraDescricao + LarguraSetor),
                 Coluna(QStringLiteral("Recomendações"), LarguraRecomendacoes, Qt::AlignRight)};
  else
    d.colunas = {Coluna(QStringLiteral("Item"), LarguraItem, Qt::AlignHCenter),
                 Coluna(QStringLiteral("Ação"), LarguraCodigo), Coluna(QStringLiteral("Descrição"), LarguraDescricao),
                 Coluna(QStringLiteral("Setor"), LarguraSetor),
                 Coluna(QStringLiteral("Recomendações"), LarguraRecomendacoes, Qt::AlignRight)};
  // The caller's list is emptied first, so a list that was used before does not keep its old
  // records.
  registros.clear();
  // Values follow the order of the columns after Item. The item number is not stored in the
  // record; the detail function receives it.
  for (const t_linha_recomendada &l : linhas) {
    if (setores)
      registros << Listagem::Registro{l.des_setor, QString::number(l.recomendacoes)};
    else
      registros << Listagem::Registro{l.cod_acao, l.nom_acao, l.des_setor, QString::number(l.recomendacoes)};
  }
  // The detail function outlives this call, so it holds its own copy of the columns; a reference
  // to the local definition would dangle after the return.
  const QList<Coluna> colunas = d.colunas;
  d.detalhe = [colunas](const Listagem::Registro &reg, int item) {
    Linha linha{Celula(QString::number(item), colunas[0].larguraMm, Qt::AlignHCenter)};
    // Value i goes under column i + 1, because column 0 holds the item number. A stock record has
    // 4 values for columns 1 to 4, and the second test stops the loop if a record is longer than
    // the columns.
    for (int i = 0; i < reg.size() && i + 1 < colunas.size(); ++i)
      linha << Celula(reg[i].toString(), colunas[i + 1].larguraMm, colunas[i + 1].alinhamento);
    return Banda({linha});
  };
  // The ranking has no totals, so the summary gives back an empty list of bands.
  d.resumo = [](const Listagem::Totais &) { return QList<Banda>{}; };
  return d;
}

// Builds definition and records together and hands both to the PDF writer, whose result is
// returned as it is and which receives the caller's erro.
bool GravaPdfRelMaisRecom(bool setores, TDateTime dat_cart_recom, const QList<t_linha_recomendada> &linhas,
                          const QString &caminho, QString &erro)
{
  QList<Listagem::Registro> registros;
  const Listagem::Definicao d = DefinicaoRelMaisRecom(setores, dat_cart_recom, linhas, registros);
  return Listagem::GravaPdf(d, registros, caminho, erro);
}

void PreenchePlanilhaMaisRecom(Planilha &p, bool setores, TDateTime dat_cart_recom,
                               const QList<t_linha_recomendada> &linhas)
{
  using Alinhamento = Planilha::Alinhamento;
  const auto negrito = [&p](int l, int c, const QString &t) {
    p.escreveTexto(l, c, t);
    p.defineNegrito(l, c, true);
  };
  p.defineNomeFolha(setores ? QStringLiteral("Setores Mais Recomendados") : QStringLiteral("Ações Mais Recomendadas"));
  negrito(1, 1, QStringLiteral("Mercado:"));
  p.escreveTexto(1, 2, QStringLiteral("MERCADO À VISTA"));
  p.defineCorFonte(1, 2, CorMarinho);
  negrito(1, 5, QStringLiteral("Mês/Ano:"));
  // The leading blank keeps the month a text.
  p.escreveTexto(1, 6, QLatin1Char(' ') + mesAno(dat_cart_recom));
  p.defineCorFonte(1, 6, !setores && VerMesCartRecomDesatualizado(dat_cart_recom) ? CorVermelha : CorMarinho);

  // Texts start in narrow columns followed by blank ones, over which a long text can run: the
  // sector name has 3 to 6 free after it, the stock's label 4 and 5, its sector 7 to 10. The count
  // comes after that room, in column 7 or 11.
  const int colunaRecom = setores ? 7 : 11;
  negrito(3, 1, QStringLiteral("Item"));
  if (setores) {
    negrito(3, 2, QStringLiteral("Setor"));
  } else {
    negrito(3, 2, QStringLiteral("Ação"));
    negrito(3, 3, QStringLiteral("Descrição"));
    negrito(3, 6, QStringLiteral("Setor"));
  }
  negrito(3, colunaRecom, QStringLiteral("Recomendações"));
  for (int i = 1; i <= linhas.size(); ++i) {
    const t_linha_recomendada &l = linhas.at(i - 1);
    // Rows count from 1 and the titles are in row 3, so the first ranked line goes to row 4.
    const int r = i + 3;
    p.escreveNumero(r, 1, i);
    p.defineAlinhamento(r, 1, Alinhamento::Centro);
    if (setores) {
      p.escreveTexto(r, 2, l.des_setor.trimmed());
    } else {
      p.escreveTexto(r, 2, l.cod_acao.trimmed());
      p.escreveTexto(r, 3, l.nom_acao);
      p.escreveTexto(r, 6, l.des_setor);
    }
    p.escreveNumero(r, colunaRecom, l.recomendacoes);
    p.defineAlinhamento(r, colunaRecom, Alinhamento::Centro);
    // The export's progress box, when open, shows the rows written.
    ProgressoMensGauge().avanca(i);
  }
  // The automatic fit comes first and the fixed widths then replace it; in the other order the fit
  // would undo them. The count's column, 7 or 11, is not set below and keeps its fitted width.
  p.ajustaColunas();
  p.defineLarguraColuna(1, 8.45);
  if (setores) {
    for (int c = 2; c <= 5; ++c)
      p.defineLarguraColuna(c, 8.09);
  } else {
    p.defineLarguraColuna(2, 7.45);
    for (int c = 3; c <= 10; ++c)
      p.defineLarguraColuna(c, 8.09);
  }
}
