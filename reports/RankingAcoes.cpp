/*
 * Ranks the stocks quoted on the report date by one indicator, or by the average of four rescaled
 * ones, then previews the result and can export it. The dialog's OK gathers the window, filter,
 * indicator and order into one t_calculo_ranking. The engine step must come first, as it fills
 * T_ACAO_INDICADOR; from that table the ranking step builds T_REL_INDICADOR, and a select takes
 * the first ten rows. The engine works through the global g_cotaco, so stocks are handled one at a
 * time. A scope guard empties both work tables once preview and export are over.
 */
#include "reports/RankingAcoes.h"

#include "core/base/DiasUteis.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"
#include "platform/Planilha.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "quotes/engine/Indicadores.h"
#include "registers/common/MaiusculasDigitadas.h"
#include "reports/RelRankingAcoes.h"
#include "reports/common/CoresRelatorio.h"
#include "reports/common/PlanilhaRelatorio.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

using ComandosSql::acrescenta;

namespace {

// The position in this list is the indicator's number throughout: it indexes valores, drives
// ValorIndicadorCotaco's switch, and equals the item index in the combo. A new or moved entry has
// to be matched in those places, in leTAcaoIndicador and in the 1 to 4 loop of
// CalculaRankingAcoes.
const std::array<t_indicador_ranking, g_qtd_indicadores_ranking> g_indicadores = {{
    {"TODOS", nullptr, "Valor (%)", false},
    {"VAR%(N)", "VAR_NRO_DIAS", "Variação (%)", false},
    {"IFR%(N)", "IFR", "Valor (%)", false},
    {"SV(N)", "SV", "Valor", true},
    {"DFM(N)", "DFM", "Valor", false},
}};

// One kept stock's values, as T_ACAO_INDICADOR holds them.
struct t_linha_acao_ranking {
  QString cod_acao;
  int32_t idf_setor = 0;
  Currency vlr_volume;
  std::array<Currency, g_qtd_indicadores_ranking> valores;  // by index; [0] unused
};

// One row of T_REL_INDICADOR.
struct t_linha_rel_indicador {
  QString cod_indicador;
  QString cod_acao;
  int32_t idf_setor = 0;
  Currency vlr_volume;
  Currency vlr_acao;
  bool tem_100 = false;
  Currency vlr_100;
};

// T_REL_INDICADOR's rows many per statement (a union of rows, every value a
// parameter: 6 x 64 stays under the 1,000 values of a statement).
void gravaTRelIndicador(const std::vector<t_linha_rel_indicador> &linhas)
{
  constexpr int PorComando = 64;
  // The SQL type of each inserted column, in the order of the insert's column list. A bare
  // parameter in a select list gives Firebird no type to work with, hence the cast around each
  // one.
  static const char *const tipos[] = {"varchar(20)", "varchar(12)", "integer",
                                      "numeric(18,4)", "numeric(18,4)", "numeric(18,4)"};
  // Builds the insert for n rows. Row 1, column 5 becomes "cast(:L1C5 as numeric(18,4))", and each
  // row selects from RDB$DATABASE, Firebird's one-row table, so it yields exactly one record.
  const auto texto = [](int n) {
    QString t = QStringLiteral(
        "insert into T_REL_INDICADOR (COD_INDICADOR, COD_ACAO, IDF_SETOR, VLR_VOLUME, VLR_ACAO, VLR_100)");
    for (int l = 0; l < n; ++l) {
      t += l ? QStringLiteral("\n  union all select ") : QStringLiteral("\n  select ");
      for (int c = 0; c < 6; ++c)
        t += (c ? QStringLiteral(", ") : QString())
             + QStringLiteral("cast(:L%1C%2 as %3)").arg(l).arg(c).arg(QLatin1String(tipos[c]));
      t += QStringLiteral(" from RDB$DATABASE");
    }
    return t;
  };
  // Full batches share one statement whose text is set once; the shorter last batch needs another
  // text and so its own query. With 150 rows, cheio runs twice with 64 rows and resto once with
  // 22. An empty list runs neither.
  TQuery cheio(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryLoteRelIndicador"));
  TQuery resto(dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryLoteRelIndicadorResto"));
  for (size_t inicio = 0; inicio < linhas.size(); inicio += PorComando) {
    const int n = static_cast<int>(std::min<size_t>(PorComando, linhas.size() - inicio));
    TQuery &q = n == PorComando ? cheio : resto;
    if (q.SqlText().isEmpty())
      q.SqlAdd(texto(n));
    for (int l = 0; l < n; ++l) {
      const t_linha_rel_indicador &r = linhas[inicio + static_cast<size_t>(l)];
      // Parameters are addressed by position, in the order the text names them: row 2, column 3 is
      // parameter 2 x 6 + 3 = 15.
      const auto p = [&](int c) -> TParametro & { return q.Params(l * 6 + c); };
      p(0).AsString(r.cod_indicador);
      p(1).AsString(r.cod_acao);
      p(2).AsInteger(r.idf_setor);
      p(3).AsCurrency(r.vlr_volume);
      p(4).AsCurrency(r.vlr_acao);
      if (r.tem_100)
        p(5).AsCurrency(r.vlr_100);
      else
        p(5).Clear();
    }
    q.ExecSQL();
  }
}

// Loads the kept stocks into memory. The select has no order, so callers may not count on one.
std::vector<t_linha_acao_ranking> leTAcaoIndicador()
{
  std::vector<t_linha_acao_ranking> linhas;
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
  q.SqlAdd(QStringLiteral("select COD_ACAO, IDF_SETOR, ") + ColunaDecimalTexto(QString(), QStringLiteral("VLR_VOLUME"))
           + QLatin1Char(','));
  // These four columns are read by position below, fields 3 to 6 going to valores[1] to
  // valores[4]; their order must stay that of g_indicadores. SV alone is read as an integer and
  // converted.
  q.SqlAdd(QStringLiteral("       ") + ColunaDecimalTexto(QString(), QStringLiteral("VAR_NRO_DIAS")) + QStringLiteral(", ")
           + ColunaDecimalTexto(QString(), QStringLiteral("IFR")) + QStringLiteral(", SV, ")
           + ColunaDecimalTexto(QString(), QStringLiteral("DFM")));
  acrescenta(q, {"  from T_ACAO_INDICADOR"});
  q.Open();
  for (; !q.Eof(); q.Next()) {
    t_linha_acao_ranking l;
    l.cod_acao = q.Fields(0).AsString().trimmed();
    l.idf_setor = static_cast<int32_t>(q.Fields(1).AsInteger());
    l.vlr_volume = q.Fields(2).AsCurrency();
    l.valores[1] = q.Fields(3).AsCurrency();
    l.valores[2] = q.Fields(4).AsCurrency();
    l.valores[3] = Currency::fromInt(q.Fields(5).AsInteger());
    l.valores[4] = q.Fields(6).AsCurrency();
    linhas.push_back(std::move(l));
  }
  q.Close();
  return linhas;
}

}  // namespace

const t_indicador_ranking &ObtemIndicadorRanking(int indice)
{
  return g_indicadores[static_cast<size_t>(std::clamp(indice, 0, g_qtd_indicadores_ranking - 1))];
}

Currency ValorIndicadorCotaco(int indice, const gt_cotaco &c)
{
  switch (indice) {
  case 1: return c.var_nro_dias;
  case 2: return c.ifr;
  case 3: return Currency::fromInt(c.sv);
  case 4: return c.dfm;
  default: return {};
  }
}

t_varset CalculaCoeficientes100(Currency maximo, Currency minimo)
{
  t_varset v;
  v.vlr_maximo = maximo;
  v.vlr_minimo = minimo;
  const Currency amplitude = maximo - minimo;
  // With maximum 50 and minimum 10, a = 100 / 40 = 2,5 and b = 100 - 2,5 x 50 = -25, so 30 becomes
  // 50. When all values are equal the division is avoided: a is 0 and b is 100.
  v.vlr_a = amplitude > Currency() ? Currency::fromInt(100) / amplitude : Currency();
  // Taking b from the maximum makes the largest value land on exactly 100, even when a was
  // rounded; the remainder shows at the low end. For 30 and 0, a is 3,3333 and b is 0,0010, so the
  // minimum becomes 0,0010.
  v.vlr_b = Currency::fromInt(100) - v.vlr_a * maximo;
  return v;
}

Currency CalculaValor100(const t_varset &v, Currency valor) { return v.vlr_a * valor + v.vlr_b; }

void AcrescentaSelecaoRanking(TQuery &q, const t_filaco &filtro)
{
  AcrescentaCotacoesAcoes(q, QStringList{QStringLiteral("a.DAT_ACAO = :DatAcao")}
                                 + CondicoesEscopo(g_sql_tipo_mercado, filtro.texto));
}

void AtribuiSelecaoRanking(TQuery &q, TDateTime datAcao, const t_filaco &filtro)
{
  // Pairs with AcrescentaSelecaoRanking: the text must already be on the query, and the same
  // filter has to be given to both, or the parameters won't match the conditions.
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(datAcao);
  AtribuiFiltroAcoes(q, filtro);
}

void LimpaTRelIndicador() { EsvaziaTabelaTrabalho(QStringLiteral("T_REL_INDICADOR")); }

LimpezaTabelasRanking::~LimpezaTabelasRanking()
{
  // A destructor is noexcept by default, so an exception leaving it would end the program;
  // database errors are therefore caught here.
  try {
    // After a failed run the transaction may still be open with part of the rows written. It is
    // rolled back first, so that the emptying starts afresh and its commit doesn't keep them.
    if (dtmTabelas->ibtransAcoes().InTransaction())
      dtmTabelas->ibtransAcoes().Rollback();
    LimpaTRelIndicador();
    LimpaTAcaoIndicador();
  } catch (const std::exception &) {
    // A run that failed on the database reaches the program's handler with
    // its own error; this one would only hide it.
  }
}

int CalculaIndicadoresRanking(const t_calculo_ranking &c, const std::function<void(int)> &progresso)
{
  LimpaTAcaoIndicador();

  struct t_acao {
    QString cod_acao, des_acao;
    Currency vlr_fechamento, vlr_volume;
    int32_t idf_setor = 0;
  };
  // The list is read completely and its query closed before the engine starts on the first stock.
  std::vector<t_acao> acoes;
  {
    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
    q.SqlAdd(QStringLiteral("select a.COD_ACAO, b.DES_ACAO, ")
             + ColunaDecimalTexto(QStringLiteral("a."), QStringLiteral("VLR_FECHAMENTO")) + QStringLiteral(", b.IDF_SETOR, ")
             + ColunaDecimalTexto(QStringLiteral("a."), QStringLiteral("VLR_VOLUME")));
    AcrescentaSelecaoRanking(q, c.filtro);
    acrescenta(q, {"  order by a.COD_ACAO"});
    AtribuiSelecaoRanking(q, c.dat_fim, c.filtro);
    q.Open();
    // The initialiser follows the order of t_acao's members, volume before sector, which is why
    // field 4 comes ahead of field 3.
    for (; !q.Eof(); q.Next())
      acoes.push_back({q.Fields(0).AsString().trimmed(), q.Fields(1).AsString(), q.Fields(2).AsCurrency(),
                       q.Fields(4).AsCurrency(), static_cast<int32_t>(q.Fields(3).AsInteger())});
    q.Close();
  }

  // The engine measures its streaks against the global quote date.
  const TDateTime datCotacao = g_dat_cotacao;
  g_dat_cotacao = c.dat_fim;
  int mantidas = 0;
  {
    LoteAcaoIndicador lote(true);
    JanelasIndicadores janelas(acoes.empty(), g_sql_tipo_mercado, c.n, c.dat_ini, c.dat_fim);
    int lidas = 0;
    for (const t_acao &a : acoes) {
      // The engine call gets no stock as argument; it works on g_cotaco. Resetting the whole
      // record first keeps the previous stock's values out of this one's result.
      g_cotaco = gt_cotaco();
      g_cotaco.cod_acao = a.cod_acao;
      g_cotaco.des_acao = a.des_acao;
      g_cotaco.vlr_fechamento = a.vlr_fechamento;
      g_cotaco.idf_setor = a.idf_setor;
      g_cotaco.vlr_volume = a.vlr_volume;
      ApuraIndicadoresAcao(g_sql_tipo_mercado, c.n, c.dat_ini, c.dat_fim);
      // The stability test needs the ec left by the engine call above, and measures it against the
      // global g_nro_cotacoes, not the N of this run.
      if (VerAcaoEstavel(g_cotaco.ec, g_nro_cotacoes)) {
        lote.Inclui(c.n);
        ++mantidas;
      }
      // Rejected stocks count too, so the gauge follows the stocks read, while the return value
      // counts only those kept.
      if (progresso)
        progresso(++lidas);
    }
    // Must come before the commit below, so that the batch's rows are part of it.
    lote.Grava();
  }
  g_dat_cotacao = datCotacao;
  dtmTabelas->ibtransAcoes().Commit();
  return mantidas;
}

void CalculaRankingAcoes(const t_calculo_ranking &c)
{
  LimpaTRelIndicador();
  // With no valid index the work table stays empty, as it was just cleared, and the selection then
  // returns no rows.
  if (c.indicador < 0 || c.indicador >= g_qtd_indicadores_ranking)
    return;
  const std::vector<t_linha_acao_ranking> acoes = leTAcaoIndicador();
  std::vector<t_linha_rel_indicador> linhas;
  const bool todos = c.indicador == 0;
  const int primeiro = todos ? 1 : c.indicador;
  const int ultimo = todos ? 4 : c.indicador;
  for (int i = primeiro; i <= ultimo; ++i)
    for (const t_linha_acao_ranking &a : acoes)
      linhas.push_back({QString::fromLatin1(g_indicadores[static_cast<size_t>(i)].cod_indicador), a.cod_acao,
                        a.idf_setor, a.vlr_volume, a.valores[static_cast<size_t>(i)], false, {}});

  if (todos && !acoes.empty()) {
    // Overwrites the global item count with the number of rows to rescale, which also decides
    // whether the gauge is worth showing.
    g_qtd_itens = static_cast<int32_t>(linhas.size());
    const bool mostra = g_qtd_itens > g_qtd_lim_progresso;
    TProgresso &progresso = ProgressoMensGauge();
    if (mostra) {
      AtualizaMensGauge(QStringLiteral("Aguarde. Totalizando os indicadores..."));
      progresso.inicia(g_qtd_itens);
    }
    // Each indicator's rows lie together, in the order of the list.
    int posicao = 0;
    // Each step covers one indicator's block, so the scale of one indicator doesn't affect
    // another's.
    for (size_t inicio = 0; inicio < linhas.size(); inicio += acoes.size()) {
      // Starting from the block's first value rather than 0 keeps the extremes right when all
      // values are negative.
      Currency maximo = linhas[inicio].vlr_acao, minimo = maximo;
      for (size_t k = inicio; k < inicio + acoes.size(); ++k) {
        maximo = std::max(maximo, linhas[k].vlr_acao);
        minimo = std::min(minimo, linhas[k].vlr_acao);
      }
      const t_varset v = CalculaCoeficientes100(maximo, minimo);
      // A second pass is needed because the coefficients depend on the extremes of the whole
      // block.
      for (size_t k = inicio; k < inicio + acoes.size(); ++k) {
        linhas[k].vlr_100 = CalculaValor100(v, linhas[k].vlr_acao);
        linhas[k].tem_100 = true;
        if (mostra)
          progresso.avanca(++posicao);
      }
    }
    if (mostra)
      progresso.conclui();
  }
  gravaTRelIndicador(linhas);
  dtmTabelas->ibtransAcoes().Commit();
}

QList<t_linha_ranking> SelecionaRankingAcoes(int indicador, int ordem)
{
  // Order 1, the worst, starts from the smallest value. Equal values are settled by the larger
  // volume in both directions.
  const QString sentido = ordem == 1 ? QStringLiteral("asc") : QStringLiteral("desc");
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryRelAuxiliar")};
  // Each stock has four rows here, and its result is the mean of their VLR_100: 100, 50, 25 and 25
  // give 50. The volume is repeated on all four, so its mean is the volume itself.
  if (indicador == 0) {
    acrescenta(q, {"select first 10 COD_ACAO, IDF_SETOR,",
                   "       cast(sum(VLR_100) / count(*) as varchar(24)) as VALOR,",
                   "       cast(sum(VLR_VOLUME) / count(*) as varchar(24)) as VOLUME",
                   "  from T_REL_INDICADOR",
                   "  group by COD_ACAO, IDF_SETOR"});
    // Sorts by the numeric expression and not by the selected VALOR, which is text and would put
    // "9" after "10".
    q.SqlAdd(QStringLiteral("  order by sum(VLR_100) / count(*) ") + sentido
             + QStringLiteral(", sum(VLR_VOLUME) / count(*) desc"));
  } else {
    // There is no condition on COD_INDICADOR: a single-indicator run leaves only that indicator's
    // rows in the table. The index must therefore be the one given to CalculaRankingAcoes.
    acrescenta(q, {"select first 10 COD_ACAO, IDF_SETOR,",
                   "       cast(VLR_ACAO as varchar(24)) as VALOR,",
                   "       cast(VLR_VOLUME as varchar(24)) as VOLUME",
                   "  from T_REL_INDICADOR"});
    q.SqlAdd(QStringLiteral("  order by VLR_ACAO ") + sentido + QStringLiteral(", VLR_VOLUME desc"));
  }
  q.Open();
  QList<t_linha_ranking> linhas;
  for (; !q.Eof(); q.Next()) {
    t_linha_ranking l;
    l.cod_acao = q.Fields(0).AsString().trimmed();
    l.idf_setor = static_cast<int32_t>(q.Fields(1).AsInteger());
    l.valor = q.Fields(2).AsCurrency();
    l.volume = q.Fields(3).AsCurrency();
    linhas << l;
  }
  q.Close();
  return linhas;
}

// ------------------------------------------------------------------ export

void PreenchePlanilhaRanking(Planilha &p, const t_exportacao_ranking &e)
{
  using Alinhamento = Planilha::Alinhamento;
  const auto negrito = [&p](int l, int c, const QString &t) {
    p.escreveTexto(l, c, t);
    p.defineNegrito(l, c, true);
  };
  const auto marinho = [&p](int l, int c) { p.defineCorFonte(l, c, CorMarinho); };

  p.defineNomeFolha(e.setores ? QStringLiteral("Ranking dos Setores") : QStringLiteral("Ranking das Ações"));
  negrito(1, 1, QStringLiteral("Mercado:"));
  p.escreveTexto(1, 3, ObtemDesMercado(g_parame.cod_mercado).toUpper());
  marinho(1, 3);
  negrito(2, 1, QStringLiteral("Período Cotações:"));
  p.escreveTexto(2, 3, g_percot.data_ini + QStringLiteral(" a ") + g_percot.data_fim);
  marinho(2, 3);
  negrito(2, 6, QStringLiteral("Nro.Cotações:"));
  bool numero = false;
  const int n = e.des_nro.trimmed().toInt(&numero);
  // N is written as a number when the whole typed text parses as one, otherwise as the text
  // itself; the alignment set next makes both look alike.
  if (numero)
    p.escreveNumero(2, 8, n);
  else
    p.escreveTexto(2, 8, e.des_nro);
  p.defineAlinhamento(2, 8, Alinhamento::Esquerda);
  marinho(2, 8);
  negrito(2, 10, QStringLiteral("Indicador:"));
  p.escreveTexto(2, 11, e.des_indicador);
  marinho(2, 11);
  negrito(2, 13, e.setores ? QStringLiteral("Setores: ") : QStringLiteral("Ações: "));
  p.escreveTexto(2, 14, ObtemTituloRanking(static_cast<SmallInt>(e.ordem), nullptr));
  p.defineCorFonte(2, 14, e.ordem == 1 ? Planilha::CorExcel(255) : Planilha::CorExcel(32768));

  const t_indicador_ranking &ind = ObtemIndicadorRanking(e.indicador);
  // Stocks and sectors use different columns: the sector sheet has its stock count in column 8 and
  // the value in 9, the stock sheet the sector name in 6 and the value in 11. Titles and rows must
  // agree on them.
  const int colunaValor = e.setores ? 9 : 11;
  negrito(4, 1, QStringLiteral("Item"));
  negrito(4, 2, e.setores ? QStringLiteral("Setor") : QStringLiteral("Ação"));
  negrito(4, 3, QStringLiteral("Descrição"));
  if (e.setores)
    negrito(4, 8, QStringLiteral("Ações"));
  else
    negrito(4, 6, QStringLiteral("Setor"));
  negrito(4, colunaValor, QString::fromUtf8(ind.des_valor));

  const QString formato = ind.inteiro ? QStringLiteral("#.0") : QStringLiteral("#.0,00");
  for (int i = 1; i <= e.linhas.size(); ++i) {
    const t_linha_ranking &l = e.linhas.at(i - 1);
    // Rows 1 to 4 hold the heading and the column titles, so item 1 goes to row 5.
    const int r = i + 4;
    p.escreveNumero(r, 1, i);
    p.defineAlinhamento(r, 1, Alinhamento::Centro);
    if (e.setores) {
      p.escreveTexto(r, 2, ObtemSiglaSetor(l.idf_setor));
      p.escreveTexto(r, 3, ObtemDesSetor(l.idf_setor));
      p.escreveNumero(r, 8, l.nro_acoes);
      p.defineAlinhamento(r, 8, Alinhamento::Centro);
    } else {
      p.escreveTexto(r, 2, l.cod_acao.trimmed());
      p.escreveTexto(r, 3, ObtemNomeAcao(l.cod_acao, g_sql_tipo_mercado));
      p.escreveTexto(r, 6, ObtemDesSetor(l.idf_setor));
    }
    // Passes the scaled integer with its four decimals, so the value reaches the sheet without
    // going through floating point here; a raw 123456 stands for 12,3456.
    p.escreveDecimal(r, colunaValor, l.valor.raw(), 4);
    p.defineFormatoNumero(r, colunaValor, formato);
    ProgressoMensGauge().avanca(i);
  }

  AjustaLargurasPlanilhaRelatorio(p, 8);
}

bool ExportaRanking(const t_exportacao_ranking &e)
{
  return ExportaPlanilhaRelatorio(10, [&e](Planilha &p) { PreenchePlanilhaRanking(p, e); });
}

// ------------------------------------------------------------------ dialog

QComboBox *CriaComboIndicador(QWidget *pai)
{
  auto *combo = new QComboBox(pai);
  combo->setObjectName(QStringLiteral("cboxCodIndicador"));
  // Makes the line edit exist, which the completer and upper-case calls below depend on.
  combo->setEditable(true);
  // Typed text is never added as an item, so item indices keep matching g_indicadores.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setCompleter(nullptr);
  for (const t_indicador_ranking &i : g_indicadores)
    combo->addItem(QString::fromLatin1(i.cod_indicador));
  // Qt selects the first item added to an empty combo. Clearing that leaves the field blank, which
  // is how MostraCampos knows that nothing has been chosen yet.
  combo->setCurrentIndex(-1);
  // The typed text in upper case.
  MaiusculasAoDigitar(combo->lineEdit());
  return combo;
}

int IndiceComboIndicador(const QComboBox *combo)
{
  // Surrounding blanks are ignored, but the rest must equal an item: " SV(N) " gives 3, "SV" gives
  // -1.
  return combo->findText(combo->currentText().trimmed(), Qt::MatchExactly);
}

QGroupBox *CriaGrupoRanking(QWidget *pai, const QString &titulo, QButtonGroup *&grupo)
{
  auto *caixa = new QGroupBox(titulo, pai);
  grupo = new QButtonGroup(caixa);
  int y = 20;
  int id = 0;
  for (const QString &t : {QStringLiteral("10 Melhores"), QStringLiteral("10 Piores")}) {
    auto *b = new QRadioButton(t, caixa);
    b->setGeometry(12, y, 120, 20);
    // The ids 0 and 1 are the values of ordem used by the selection and the export, so the order
    // of the two captions matters.
    grupo->addButton(b, id++);
    y += 22;
  }
  return caixa;
}

TfrmRanking::TfrmRanking(MembroRelatorio membro, const QString &tituloGrupo, const QString &nomeGrupo, bool setores)
    : TfrmParamRelatorio(membro), m_setores(setores)
{
  lblCodIndicador = Rotulo(this, "lblCodIndicador", QStringLiteral("Indicador"));
  lblCodIndicador->setGeometry(8, 82, 92, 20);
  cboxCodIndicador = CriaComboIndicador(this);
  cboxCodIndicador->setGeometry(106, 80, 110, 24);
  cboxCodIndicador->installEventFilter(this);
  // While typing, the keys go to the line edit inside the combo, so both objects need the filter.
  cboxCodIndicador->lineEdit()->installEventFilter(this);
  m_rgrpOrdem = CriaGrupoRanking(this, tituloGrupo, m_grupoOrdem);
  m_rgrpOrdem->setObjectName(nomeGrupo);
  m_rgrpOrdem->setGeometry(106, 112, 150, 70);
  FinalizaLayout(192);
}

int TfrmRanking::IndiceIndicador() const { return IndiceComboIndicador(cboxCodIndicador); }

void TfrmRanking::MostraCampos()
{
  // The stored choice is applied only to an untouched field; text already typed stays, even when
  // it matches no item. A stored -1 becomes item 0.
  if (cboxCodIndicador->currentIndex() < 0 && cboxCodIndicador->currentText().isEmpty())
    cboxCodIndicador->setCurrentIndex(std::clamp(m_param.armazenados[1], 0, g_qtd_indicadores_ranking - 1));
  if (m_grupoOrdem->checkedId() < 0)
    m_grupoOrdem->button(m_param.armazenados[2] == 1 ? 1 : 0)->setChecked(true);
}

std::array<int, 3> TfrmRanking::ValoresParametros() const
{
  // Positions 1 and 2 are those MostraCampos reads back. With no button checked the id is -1,
  // stored as 0.
  return {0, IndiceIndicador(), std::max(m_grupoOrdem->checkedId(), 0)};
}

bool TfrmRanking::eventFilter(QObject *objeto, QEvent *evento)
{
  if ((objeto == cboxCodIndicador || objeto == cboxCodIndicador->lineEdit()) && evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent *>(evento)->key();
    // Return and the keypad's Enter move to the next field; returning true stops the key from
    // being handled any further.
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  }
  return TfrmParamRelatorio::eventFilter(objeto, evento);
}

void TfrmRanking::btnOKClick()
{
  if (!VerificaEntrada())
    return;
  TParamRelatorio &p = m_param;

  t_calculo_ranking c;
  c.n = static_cast<Word>(p.NroValido());
  c.dat_fim = p.DataRelatorio();
  // The window's start, N business days back from the report date, with the earliest and latest
  // quote dates passed along.
  c.dat_ini = SomaDiasUteis(-static_cast<SmallInt>(c.n), QStringLiteral("N"), c.dat_fim, g_dat_cot_maxima,
                            g_dat_cot_minima);
  // A second window start, counted with the global g_nro_cotacoes instead of the N of this run.
  g_dat_ini_nro_cotacoes = SomaDiasUteis(-static_cast<SmallInt>(g_nro_cotacoes), QStringLiteral("N"), c.dat_fim,
                                         g_dat_cot_maxima, g_dat_cot_minima);
  p.FechaEspera();
  // The spreadsheet heading takes its period from g_percot, so it is set before any output.
  g_percot.data_ini = DateToStr(c.dat_ini);
  g_percot.data_fim = p.data;
  c.filtro = p.filtro;
  c.ordem = std::max(m_grupoOrdem->checkedId(), 0);

  // The check uses the same selection text and parameters as CalculaIndicadoresRanking, so it
  // looks at the very rows the run would read.
  if (!HaCotacoesValidas([&c](TQuery &q) { AcrescentaSelecaoRanking(q, c.filtro); },
                         [&c](TQuery &q) { AtribuiSelecaoRanking(q, c.dat_fim, c.filtro); }))
    return;
  const QString des_indicador = cboxCodIndicador->currentText().trimmed();
  if (!ValidaIndicador(des_indicador, QStringLiteral("T"))) {
    HabilitaBotoes(true);
    Dialogs::Erro(QStringLiteral("Campo \"Indicador\" vazio ou inválido."));
    cboxCodIndicador->setCurrentIndex(0);
    cboxCodIndicador->setFocus();
    return;
  }
  c.indicador = IndiceIndicador();

  HabilitaBotoes(false);
  QList<t_linha_ranking> linhas;
  {
    // Declared before the first calculation, so the tables are emptied on a normal end as well as
    // on an exception, and only after the preview and export below.
    LimpezaTabelasRanking limpeza;
    {
      // The inner block ends the message box before the preview opens.
      TGuardaMensagem caixa(TGuardaMensagem::Caixa::MensGauge, QStringLiteral("Aguarde. Calculando os indicadores..."));
      TProgresso &progresso = caixa.Progresso();
      progresso.inicia(g_qtd_itens);
      CalculaIndicadoresRanking(c, [&progresso](int lidas) { progresso.avanca(lidas); });
      progresso.conclui();
      // Reads what the previous call left in T_ACAO_INDICADOR, so the two can't change places.
      // Which ranking is computed depends on the derived dialog.
      linhas = CalculaRanking(c);
    }
    t_rel_ranking r;
    r.indicador = c.indicador;
    r.des_indicador = des_indicador;
    r.ordem = c.ordem;
    r.des_nro = editDiasCotacoes->text().trimmed();
    r.linhas = linhas;
    PrevisualizaRelRanking(r, m_setores, this);
    // The export box may not exist, hence the pointer test. The export reuses the rows already
    // previewed; nothing is computed again.
    if (cboxExportar && cboxExportar->isChecked()) {
      t_exportacao_ranking e;
      e.setores = m_setores;
      e.des_indicador = des_indicador;
      e.indicador = c.indicador;
      e.ordem = c.ordem;
      e.des_nro = r.des_nro;
      e.linhas = linhas;
      ExportaRanking(e);
    }
  }
  HabilitaBotoes(true);
  btnOK->setFocus();
}

TfrmRankingAcoes::TfrmRankingAcoes()
    : TfrmRanking(MembroRelatorio::RankingAcoes, QStringLiteral(" Ações "), QStringLiteral("rgrpAcoes"), false)
{
  // Second names for the base class's group box and button group, not separate widgets.
  rgrpAcoes = m_rgrpOrdem;
  grupoAcoes = m_grupoOrdem;
}

QList<t_linha_ranking> TfrmRankingAcoes::CalculaRanking(const t_calculo_ranking &c)
{
  // Fills and commits T_REL_INDICADOR, which the selection then reads; both need the same
  // indicator.
  CalculaRankingAcoes(c);
  return SelecionaRankingAcoes(c.indicador, c.ordem);
}
