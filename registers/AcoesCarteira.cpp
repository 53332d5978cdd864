/*
 * Edits the composition of the open portfolio in a grid, one row per stock with month, code, label
 * and percentage weight, and keeps the local and central databases in step with it.
 * DescricaoAcoesCarteira ties the rules and the data functions together as callbacks, and
 * TfrmAcoesCarteira hands that description to its base grid screen. Rows go from the database to a
 * memory table, then to cells, and are saved from the grid as a whole. The globals g_acocar and
 * g_parame say which portfolio and market are meant. Loading clears the change flag, a committed
 * save sets it, and closing uses it to decide whether to publish.
 */
#include "registers/AcoesCarteira.h"

#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/UsuarioMercado.h"
#include "core/data/Tabelas.h"
#include "core/sync/Sincronizacao.h"
#include "core/widgets/CombosCotacoes.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/GuardaMensagem.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <memory>

using ComandosSql::escreve;

namespace {

// The second part of the mask keeps the literal slash in the text, so a month reads "03/2024"
// wherever a cell is parsed.
const QString kMascaraMes = QStringLiteral("99/9999;1;_");
// The underscore is the blank character, which is why VerPesoValido has to recognise "___" as an
// untouched weight.
const QString kMascaraPeso = QStringLiteral("999;1;_");

// Turns "03/2024" into the date 01/03/2024, the first day standing for the whole month. A failed
// parse is not reported to the caller, so the month should have been checked beforehand.
TDateTime dataMes(const QString &mesAno)
{
  TDateTime data = 0;
  TryStrToDate(QStringLiteral("01/") + mesAno.trimmed(), data);
  return data;
}

// Pads to three digits so that weights kept as text sort like numbers: "009" comes before "010",
// while "9" would come after "10". This holds for 0 to 999, the range the mask can hold.
QString formataPeso(int peso)
{
  return QStringLiteral("%1").arg(peso, 3, 10, QLatin1Char('0'));
}

// The label as the table keeps it: the new-stock mark belongs to the
// display and is added again at every fill.
QString rotuloSemMarca(const QString &rotulo)
{
  // The text is trimmed first so that the mark sits at the very end. Exactly two characters are
  // then cut, so a mark of another length would damage the label or leave a remnant.
  QString r = rotulo.trimmed();
  if (VerMarcaAsterisco(r))
    r = r.left(r.size() - 2).trimmed();
  return r;
}

// The open portfolio, the user and the market every statement on its
// stocks binds.
void carteiraUsuarioMercado(TQuery &q)
{
  // Statements passed here must name this parameter IdfCartRecom; the same name is used in the
  // select, the delete and the insert.
  q.ParamByName(QStringLiteral("IdfCartRecom")).AsInteger(g_acocar.idf_cart_recom);
  AtribuiUsuarioMercado(q);
}

}  // namespace

// ------------------------------------------------------------------ rules

QString MsgAcaoNaoEncontrada(const QString &cod_acao)
{
  return QStringLiteral("Ação \"") + cod_acao.trimmed() + QStringLiteral("\" não encontrada.");
}

// Today comes from Clock, the same source the month colouring uses, so the default month and its
// colour agree on the date.
QString MesAnoAtual()
{
  return Clock::hoje().toString(QStringLiteral("MM/yyyy"));
}

// Blank or partly typed weights fail, for instance "1_0", because the whole text must parse as an
// integer. Zero is valid here and there is no upper limit; the total of 100 is enforced separately
// by verificaOK.
bool VerPesoValido(const QString &texto)
{
  const QString t = texto.trimmed();
  if (t.isEmpty() || t == QStringLiteral("___"))
    return false;
  bool ok = false;
  t.toInt(&ok);
  return ok;
}

// An unusable weight counts as 0, so sums ignore it and LinhasGravadasCarteira drops its row.
// Leading zeros do no harm: "025" gives 25.
int PesoCelula(const QString &texto)
{
  return VerPesoValido(texto) ? texto.trimmed().toInt() : 0;
}

// Compares the month texts of complete rows with the first one found; row 0 is the header. Months
// "03/2024", "03/2024" and "04/2024" fail at the third row, while a grid without complete rows
// passes.
bool VerMesUnico(const TGradeEditavel &grade)
{
  QString mes;
  for (int r = 1; r < grade.RowCount(); ++r) {
    if (!grade.Completa(r))
      continue;
    const QString m = grade.Celula(r, kColMesAno).trimmed();
    if (mes.isEmpty())
      mes = m;
    else if (m != mes)
      return false;
  }
  return true;
}

// Adds up complete rows only, so complete rows of 50 and 30 beside an unfinished row of 20 give
// 80. The screen's method of the same name displays this result.
int AtualizaTotalPesos(const TGradeEditavel &grade)
{
  int total = 0;
  for (int r = 1; r < grade.RowCount(); ++r)
    if (grade.Completa(r) && VerPesoValido(grade.Celula(r, kColPeso)))
      total += PesoCelula(grade.Celula(r, kColPeso));
  return total;
}

// Only exactly 100 is green; 99 and 101 are both red. An empty grid shows a red 0 although
// verificaOK accepts it.
QColor CorTotalPesos(int total)
{
  return total == 100 ? QColor(0, 128, 0) : QColor(255, 0, 0);
}

// An invalid month is red at once, so dataMes only receives text that passed VerMesAno.
bool VerMesCarteiraVermelho(const QString &mesAno, TDateTime datCartRecom, QDate hoje)
{
  if (!VerMesAno(mesAno))
    return true;
  // The month is compared as its first day. With today at 15/03/2024, `anterior` is 01/02/2024:
  // "02/2024" is red because its month number is not 3, and "03/2023" has the right number but is
  // red for being older than `anterior`. "03/2024" stays uncoloured unless the portfolio's date is
  // later than 01/03/2024.
  const TDateTime mes = dataMes(mesAno);
  const TDateTime anterior = FromQDate(QDate(hoje.year(), hoje.month(), 1).addMonths(-1));
  return mes < datCartRecom || mes < anterior || MonthOf(mes) != hoje.month();
}

// The first row gets 10 and later rows repeat the weight above, so ten rows filled by default
// reach 100. If the weight above is empty, so is the default.
QString PadraoPesoCarteira(const TGradeEditavel &grade, int linha)
{
  return linha <= 1 ? QStringLiteral("10") : grade.Celula(linha - 1, kColPeso).trimmed();
}

void ZeraPesoVazio(TGradeEditavel &grade, int linha)
{
  // The row number may be the header or lie outside the grid, and such rows are left alone.
  if (linha < 1 || linha >= grade.RowCount())
    return;
  // The weight is filled in only when the item, month, code and label are all present, so a row
  // still being entered keeps its blank weight.
  for (int c : {0, int(kColMesAno), int(kColCodAcao), int(kColDesAcao)})
    if (grade.Celula(linha, c).trimmed().isEmpty())
      return;
  // The "0" passes VerPesoValido, but the row is still left out when the composition is saved.
  if (grade.Celula(linha, kColPeso).trimmed().isEmpty())
    grade.DefineCelula(linha, kColPeso, QStringLiteral("0"));
}

// Both the local save and the publication take their rows from here, so the two databases get the
// same selection. Dropping zero weights does not change the total that verificaOK checked.
QList<t_acocar> LinhasGravadasCarteira(const TGradeEditavel &grade)
{
  QList<t_acocar> linhas;
  for (int r = 1; r < grade.RowCount(); ++r) {
    if (!grade.Completa(r))
      continue;
    // A weight of 0 (however typed) never reaches a table.
    const int peso = PesoCelula(grade.Celula(r, kColPeso));
    if (peso == 0)
      continue;
    t_acocar l;
    l.dat_cart_recom = dataMes(grade.Celula(r, kColMesAno));
    l.cod_acao = grade.Celula(r, kColCodAcao).trimmed();
    // The mask allows at most three digits, so a typed weight of up to 999 fits the narrower type.
    l.per_peso = static_cast<SmallInt>(peso);
    linhas << l;
  }
  return linhas;
}

// ------------------------------------------------------------ description

namespace {

// An empty `fixa` means the current market, looked up again at each call. The description is built
// once with the screen, so a condition computed then would miss a later change of market.
QString condicaoMercado(const QString &fixa)
{
  return fixa.isEmpty() ? ObtemSqlTipoMercado(g_parame.cod_mercado) : fixa;
}

}  // namespace

// Each callback left empty in `ambiente` gets a default that works on the database; the screen
// passes an empty one. The lambdas capture copies, because `ambiente` is a reference that need not
// outlive this call.
TDescricaoGrade DescricaoAcoesCarteira(const t_ambcar &ambiente)
{
  const QString condicao = ambiente.condicaoMercado;
  auto existeAcao = ambiente.existeAcao ? ambiente.existeAcao
                                        : std::function<bool(const QString &)>(
                                              [](const QString &cod) { return ContaAcao(cod) > 0; });
  // One look-up per code and showing: the table's rows are read again for
  // every key search.
  auto marcas = std::make_shared<QHash<QString, QString>>();
  auto marcaReal = ambiente.marcaAcaoNova ? ambiente.marcaAcaoNova
                                          : std::function<QString(const QString &)>([condicao](const QString &cod) {
                                              return ObtemMarcaAcaoNova(condicaoMercado(condicao), cod);
                                            });
  // The cache is shared between this lambda and d.carrega, and both outlive this function. An
  // empty mark is cached as well, which is why the test is for a missing key and not for an empty
  // value.
  auto marca = [marcas, marcaReal](const QString &cod) {
    auto it = marcas->constFind(cod);
    if (it == marcas->constEnd())
      it = marcas->insert(cod, marcaReal(cod));
    return *it;
  };

  TDescricaoGrade d;
  d.classe = QStringLiteral("TfrmAcoesCarteira");
  using E = TColunaGrade::Editor;
  const auto coluna = &TColunaGrade::De;
  // The order must follow the kCol constants, which index this list below. Item is column 0.
  d.colunas = {coluna("Item", 47, E::Tela, "", false),
               coluna("Mês/Ano", 70, E::Grade, "indMesAno", false),
               coluna("Ação", 94, E::Combo, "indCodAcao", true),
               coluna("Descrição", 157, E::Tela, "indDesAcao", true),
               coluna("Peso(%)", 60, E::Grade, "indPeso", false)};
  d.colunas[kColMesAno].mascara = kMascaraMes;
  d.colunas[kColMesAno].padrao = MesAnoAtual;
  d.colunas[kColMesAno].valido = VerMesAno;
  d.colunas[kColPeso].mascara = kMascaraPeso;
  d.padraoCelula = [](const TGradeEditavel &g, int linha, int col) {
    return col == kColPeso ? PadraoPesoCarteira(g, linha) : QString();
  };

  // The row lists passed to these callbacks start after the Item column, hence the "- 1" on every
  // index. The key joins month and code, as in "03/2024|ABCD3", so the same stock in two months is
  // not a duplicate; differing months are refused by verificaGrade instead.
  d.chave = [](const QStringList &c) {
    return c.value(kColMesAno - 1).trimmed() + QLatin1Char('|') + c.value(kColCodAcao - 1).trimmed();
  };
  d.textoDuplicada = [](const QStringList &c) { return c.value(kColCodAcao - 1).trimmed(); };
  d.colunaChave = kColCodAcao;
  d.rotuloDuplicada = QStringLiteral("Ação ");
  d.comboNoDuplicado = true;
  d.colunaExcluir = kColDesAcao;
  d.legendaExcluirLinha = [](const QStringList &c) {
    return QStringLiteral("&Excluir a ação \"") + c.value(kColCodAcao - 1).trimmed() + QLatin1Char('"');
  };

  // An empty text means the cell is accepted; any other text is the refusal shown to the user.
  d.verificacoes = {{kColMesAno, [](const QStringList &c) {
                       return VerMesAno(c.value(kColMesAno - 1))
                                  ? QString()
                                  : QStringLiteral("Valor da coluna \"Mês/Ano\" inválido.");
                     }}};
  // While the months differ, the user editing the month column is still
  // putting them right: only the duplicates are checked then.
  d.verificaGrade = [](const TGradeEditavel &g, int, bool ok) {
    // When `ok` is true the exception for the month column no longer applies, and differing months
    // are refused wherever the cursor is.
    if (VerMesUnico(g) || (!ok && g.Coluna() == kColMesAno))
      return QString();
    return QStringLiteral("Coluna \"Mês/Ano\" tem valores diferentes.");
  };
  d.colunaVerificaGrade = kColMesAno;
  // The month is tested first, so existeAcao, which queries the database by default, runs only for
  // rows with a usable month.
  d.verificaNaTecla = [existeAcao](const TGradeEditavel &g, int linha) {
    return VerMesAno(g.Celula(linha, kColMesAno)) && existeAcao(g.Celula(linha, kColCodAcao).trimmed()) &&
           VerPesoValido(g.Celula(linha, kColPeso)) && !g.Inserindo();
  };
  d.colunaVerificaTecla = kColPeso;
  // Complete weights of 60 and 40 pass, 60 and 30 are refused. A grid without complete rows also
  // passes, and saving it leaves the portfolio without stocks. A single complete row with weight 0
  // is refused, since `algum` is then true.
  d.verificaOK = [](const TGradeEditavel &g) {
    bool algum = false;
    int total = 0;
    for (int r = 1; r < g.RowCount(); ++r)
      if (g.Completa(r)) {
        algum = true;
        total += PesoCelula(g.Celula(r, kColPeso));
      }
    return algum && total != 100 ? QStringLiteral("Soma dos valores da coluna \"Peso(%)\" diferente de 100.")
                                 : QString();
  };

  // Converts cells to a table record, the reverse of d.celulas: the mark comes off the label and
  // the weight is padded, so "5" is stored as "005". A change to the field order must be made in
  // both, and in CarregaAcoesCarteira.
  d.registro = [](const QStringList &c) {
    const QString mes = c.value(kColMesAno - 1).trimmed();
    return QVector<QVariant>{mes, c.value(kColCodAcao - 1).trimmed(), rotuloSemMarca(c.value(kColDesAcao - 1)),
                             formataPeso(PesoCelula(c.value(kColPeso - 1)))};
  };
  // Field order is month, code, label, weight. The new-stock mark is appended here for display,
  // and going through an integer turns "005" back into "5".
  d.celulas = [marca](const TTabelaMemoria &t, int i) {
    const QString cod = t.Valor(i, 1).toString();
    return QStringList{t.Valor(i, 0).toString(), cod, t.Valor(i, 2).toString() + marca(cod),
                       QString::number(t.Valor(i, 3).toString().toInt())};
  };

  d.colunaAtualizacao = kColMesAno;
  d.padraoAtualizacao = MesAnoAtual;
  d.verificaAtualizacao = [](const QString &texto) {
    return VerMesAno(texto) ? QString() : QStringLiteral("Valor de \"Mês/Ano\" inválido.");
  };
  d.atualizacaoTransporta = true;

  // The portfolio's date and today are read at each call, so the colour follows the portfolio that
  // is open. An empty month keeps the default colour.
  d.cor = [](const TGradeEditavel &g, int linha, int col) {
    TCorCelula cor;
    if (col == kColMesAno && !g.Celula(linha, col).trimmed().isEmpty() &&
        VerMesCarteiraVermelho(g.Celula(linha, col), g_dat_cart_recom, Clock::hoje()))
      cor.fonte = QColor(255, 0, 0);
    return cor;
  };

  // `anterior` is the row being left, so a blank weight becomes 0 only once the user has moved
  // away from it.
  d.soltaMouse = [](TGradeEditavel &g, int anterior) { ZeraPesoVazio(g, anterior); };
  // Incluir: the new row starts with this month, then the code is chosen.
  d.iniciaInclusao = [](TGradeEditavel &g) {
    const int linha = g.Linha();
    g.DefineCelula(linha, kColMesAno, MesAnoAtual());
    g.SelecionaCelula(linha, kColCodAcao);
    g.PressionaCelula(linha, kColCodAcao);
  };

  std::function<void(TTabelaMemoria &)> carrega = ambiente.carrega;
  if (!carrega)
    carrega = [condicao](TTabelaMemoria &t) { CarregaAcoesCarteira(t, condicaoMercado(condicao)); };
  // The cached marks are dropped before the rows are read, so a stock that has stopped being new
  // does not keep its mark from an earlier showing.
  d.carrega = [carrega, marcas](TTabelaMemoria &t) {
    marcas->clear();
    carrega(t);
  };
  d.grava = ambiente.grava;
  // The default can return true without a check because GravaAcoesCarteira reports failure by
  // throwing.
  if (!d.grava)
    d.grava = [](TGradeEditavel &g) {
      GravaAcoesCarteira(g);
      return true;
    };
  d.fecha = ambiente.fecha;
  if (!d.fecha)
    d.fecha = [](TGradeEditavel &g) { FechaAcoesCarteira(g); };
  return d;
}

// ------------------------------------------------------------------- data

void CarregaAcoesCarteira(TTabelaMemoria &tabela, const QString &condicaoMercado)
{
  // Freshly loaded rows equal what is stored, so closing without a save has nothing to publish.
  g_idc_alterou[kAlterouAcoesCarteira] = false;
  // FormShow passes this date to the code combo's fill, so loading has to come first.
  g_dat_cot_maxima = ObtemDatCotMaxima(condicaoMercado);

  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC1")};
  // The inner join returns only rows whose code exists in ACAO. Within a month the heaviest stocks
  // come first, and the code settles ties.
  escreve(q, {"select a.DAT_CART_RECOM, a.COD_ACAO, b.DES_ACAO, b.COD_TIPO_ACAO, a.PER_PESO",
              "  from ACAO_CART_RECOM a",
              "  join ACAO b on b.COD_ACAO = a.COD_ACAO",
              " where a.IDF_CART_RECOM = :IdfCartRecom",
              "   and a.IDF_USUARIO = :IdfUsuario",
              "   and a.COD_MERCADO = :CodMercado",
              " order by a.DAT_CART_RECOM, a.PER_PESO desc, a.COD_ACAO"});
  carteiraUsuarioMercado(q);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    // The day is lost in the "MM/yyyy" text; a later save writes the first of the month.
    const QDate mes = ToQDate(q.FieldByName(QStringLiteral("DAT_CART_RECOM")).AsDateTime());
    const QString rotulo = q.FieldByName(QStringLiteral("DES_ACAO")).AsString().trimmed() + QLatin1Char(' ') +
                           q.FieldByName(QStringLiteral("COD_TIPO_ACAO")).AsString().trimmed();
    tabela.Append({mes.toString(QStringLiteral("MM/yyyy")), q.FieldByName(QStringLiteral("COD_ACAO")).AsString().trimmed(),
                   rotulo, formataPeso(int(q.FieldByName(QStringLiteral("PER_PESO")).AsInteger()))});
  }
  q.Close();
}

void GravaAcoesCarteira(const TGradeEditavel &grade)
{
  // The stored composition is replaced as a whole: every row of this portfolio, user and market is
  // deleted and the grid's rows are inserted in the same transaction. With no rows to insert, only
  // the delete takes effect.
  TTransacao &transacao = dtmTabelas->ibtransAcoes();
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  try {
    escreve(q, {"delete from ACAO_CART_RECOM",
                " where IDF_CART_RECOM = :IdfCartRecom",
                "   and IDF_USUARIO = :IdfUsuario",
                "   and COD_MERCADO = :CodMercado"});
    carteiraUsuarioMercado(q);
    q.ExecSQL();

    escreve(q, {"insert into ACAO_CART_RECOM",
                "  (IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, DAT_CART_RECOM, COD_ACAO, PER_PESO)",
                "values",
                "  (:IdfCartRecom, :IdfUsuario, :CodMercado, :DatCartRecom, :CodAcao, :PerPeso)"});
    for (const t_acocar &l : LinhasGravadasCarteira(grade)) {
      carteiraUsuarioMercado(q);
      q.ParamByName(QStringLiteral("DatCartRecom")).AsDate(l.dat_cart_recom);
      q.ParamByName(QStringLiteral("CodAcao")).AsString(l.cod_acao);
      q.ParamByName(QStringLiteral("PerPeso")).AsInteger(l.per_peso);
      q.ExecSQL();
    }
    transacao.CommitRetaining();
  } catch (...) {
    // Never half a composition: the delete goes back with the failed insert.
    DesfazTransacao(transacao);
    // Passing the error on keeps the default d.grava from returning true and skips the two
    // assignments below.
    throw;
  }
  // Set only after the commit, so a failed save neither triggers a publication nor resets the
  // calculation date.
  g_idc_alterou[kAlterouAcoesCarteira] = true;
  g_dat_calc_acoes = 0;
}

// Publishes the given rows to the central database, replacing what it holds for this portfolio,
// user and market. There the user is identified by cpf_usuario and not by the local IDF_USUARIO.
bool AtuAcoesCarteira(const QList<t_acocar> &linhas)
{
  return RotinaRemota("AtuAcoesCarteira", false, [&] {
    // The central database has its own portfolio ids, so the local one must be translated first; 0
    // means there is no counterpart.
    const int32_t idf = ObtemIdfCartRecomRemoto(g_acocar.idf_cart_recom);
    if (idf == 0) {
      // Never rows under another portfolio's id, nor under none.
      GravaLogErroSistema(QStringLiteral("AtuAcoesCarteira"),
                          QStringLiteral("Carteira \"%1\" / \"%2\" sem correspondente no banco central: "
                                         "ações não publicadas.")
                              .arg(g_acocar.des_cart_recom.trimmed(), g_acocar.nom_cart_recom.trimmed()));
      return false;
    }
    // The delete and all inserts belong to one guarded transaction, confirmed only after the last
    // insert.
    TGuardaTransacao remota(dtmTabelas->fdtransRemoto());
    TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    escreve(r, {"delete from acao_cart_recom",
                " where idf_cart_recom = :IdfCartRecom",
                "   and cpf_usuario = :CpfUsuario",
                "   and cod_mercado = :CodMercado"},
            "IdfCartRecom", idf, "CpfUsuario", cpfPublicacao(), "CodMercado", g_parame.cod_mercado)
        .ExecSQL();

    escreve(r, {"insert into acao_cart_recom",
                "  (idf_cart_recom, cpf_usuario, cod_mercado, dat_cart_recom, cod_acao, per_peso)",
                "values",
                "  (:IdfCartRecom, :CpfUsuario, :CodMercado, :DatCartRecom, :CodAcao, :PerPeso)"});
    for (const t_acocar &l : linhas) {
      r.ParamByName(QStringLiteral("IdfCartRecom")).AsInteger(idf);
      r.ParamByName(QStringLiteral("CpfUsuario")).AsString(cpfPublicacao());
      r.ParamByName(QStringLiteral("CodMercado")).AsInteger(g_parame.cod_mercado);
      r.ParamByName(QStringLiteral("DatCartRecom")).AsDateTime(l.dat_cart_recom);
      r.ParamByName(QStringLiteral("CodAcao")).AsString(l.cod_acao);
      r.ParamByName(QStringLiteral("PerPeso")).AsInteger(l.per_peso);
      r.ExecSQL();
    }
    remota.Confirma();
    return true;
  });
}

void FechaAcoesCarteira(const TGradeEditavel &grade)
{
  // A retaining commit keeps the transaction open, so one may still be active after a load or
  // save; it is ended here before any remote work.
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().CommitRetaining();
  // Publication needs both a change to report and an active portfolio, marked "S".
  if (!republicaAoFechar(kAlterouAcoesCarteira) || g_acocar.idc_ativa != QStringLiteral("S"))
    return;
  // The wait message lasts until the end of the function, covering the remote call. The rows are
  // read from the grid, which must therefore still be filled when the screen closes.
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Atualizando ações..."));
  AtuAcoesCarteira(LinhasGravadasCarteira(grade));
}

// ----------------------------------------------------------------- screen

TfrmAcoesCarteira::TfrmAcoesCarteira(QWidget *parent)
    : TfrmGradeEditavel(DescricaoAcoesCarteira({}), QStringLiteral("stgrAcoesCarteira"),
                        QStringLiteral("cboxCodAcao"), 75, parent)
{
  // A neutral title for the time no portfolio is shown; FormShow puts in the portfolio's name and
  // FormClose restores this one.
  setWindowTitle(QStringLiteral("Ações da Carteira"));
  // The data module's table: its fields and its month, code, label and
  // weight orders.
  Tabela() = dtmTabelas->clidsAcoesCarteira();
  // The copied table may bring rows along; only its structure is wanted here.
  Tabela().EmptyDataSet();
  // The labels must exist before the connection below is made, because its handler writes to
  // lblVlrTotal.
  lblTotal = new QLabel(QStringLiteral("Total"), this);
  lblTotal->setObjectName(QStringLiteral("lblTotal"));
  lblVlrTotal = new QLabel(this);
  lblVlrTotal->setObjectName(QStringLiteral("lblVlrTotal"));
  QFont negrito = lblVlrTotal->font();
  negrito.setBold(true);
  lblVlrTotal->setFont(negrito);
  lblTotal->setFont(negrito);
  Rodape()->addWidget(lblTotal);
  Rodape()->addWidget(lblVlrTotal);
  Rodape()->addStretch();
  // Every refresh of the cells follows a row check, a removal or a load.
  connect(Modelo(), &QAbstractItemModel::dataChanged, this, [this] { AtualizaTotalPesos(); });
}

void TfrmAcoesCarteira::AtualizaTotalPesos()
{
  // The leading "::" is required: inside the class the method's own name hides the free function
  // that does the sum.
  const int total = ::AtualizaTotalPesos(Grade());
  lblVlrTotal->setText(QString::number(total));
  QPalette p = lblVlrTotal->palette();
  p.setColor(QPalette::WindowText, CorTotalPesos(total));
  lblVlrTotal->setPalette(p);
}

void TfrmAcoesCarteira::FormShow()
{
  setWindowTitle(QStringLiteral("Ações da ") + g_acocar.nom_cart_recom);
  TfrmGradeEditavel::FormShow();
  // The combo is refilled only when the market differs from that of the last fill, which slot 2
  // remembers. The slot is updated after the fill, so a fill that throws is tried again at the
  // next showing.
  if (g_parame.cod_mercado != g_cod_mercado_ant[2]) {
    PreencheComboAcoes(cboxGrade, this, nullptr, nullptr, ObtemSqlTipoMercado(g_parame.cod_mercado), t_filaco{},
                       QString(), g_dat_cot_maxima, g_dat_cot_maxima, 0, QStringLiteral("N"), false,
                       QStringLiteral("A"));
    g_cod_mercado_ant[2] = g_parame.cod_mercado;
  }
  // Shows the right total even if loading changed no cell, as with an empty portfolio.
  AtualizaTotalPesos();
}

void TfrmAcoesCarteira::FormClose()
{
  TfrmGradeEditavel::FormClose();
  setWindowTitle(QStringLiteral("Ações da Carteira"));
}

void TfrmAcoesCarteira::PreencheCombo(QComboBox *, int)
{
  // The codes were filled at showing, for the market.
}

bool TfrmAcoesCarteira::AceitaCombo(int linha, int coluna, const QString &valor)
{
  // Codes are compared and stored in upper case, so " abcd3 " becomes "ABCD3". An empty entry is
  // accepted without touching the cell; returning false keeps the combo open.
  const QString cod = valor.trimmed().toUpper();
  if (cod.isEmpty())
    return true;
  // A code too long keeps the combo open for another try.
  if (!VerTamanhoCodAcao(cod)) {
    if (cboxGrade->count() > 0)
      cboxGrade->setCurrentIndex(0);
    return false;
  }
  // A code no stock has: said, and the combo stays open with the text
  // selected for another try; never an empty cell without a word.
  if (ContaAcao(cod) == 0) {
    Dialogs::Erro(MsgAcaoNaoEncontrada(cod));
    // Puts the normalised code back after the message, so the user corrects the text that was
    // refused.
    cboxGrade->setEditText(cod);
    cboxGrade->lineEdit()->selectAll();
    // Left by Tab, the box unselects its text once the focus is back.
    QMetaObject::invokeMethod(cboxGrade->lineEdit(), &QLineEdit::selectAll, Qt::QueuedConnection);
    return false;
  }
  // Code and label are written together so the row never shows one stock's code beside another's
  // name, and the grid is then marked as changed.
  Grade().DefineCelula(linha, coluna, cod);
  Grade().DefineCelula(linha, kColDesAcao, ObtemNomeAcao(cod, ObtemSqlTipoMercado(g_parame.cod_mercado)));
  Grade().DefineAlterou();
  return true;
}

bool TfrmAcoesCarteira::TeclaDigitada(QKeyEvent *evento)
{
  // Enter on an empty month or weight while inserting, below a complete row.
  const int linha = Grade().Linha();
  const int coluna = Grade().Coluna();
  const bool enter = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
  // Row 1 has no row above it, so completeness is only asked for from row 2 on. Returning false
  // leaves the key to its normal handling.
  if (!enter || !Grade().Inserindo() || (linha > 1 && !Grade().Completa(linha - 1)) ||
      !Grade().Celula(linha, coluna).trimmed().isEmpty())
    return false;
  // An empty month takes the current one and an empty weight takes the weight above: Enter in row
  // 3 under a weight of 25 fills in 25. Columns without a default give an empty text and are left
  // alone.
  const QString padrao = Grade().PadraoCelula(linha, coluna);
  if (padrao.isEmpty())
    return false;
  Grade().DefineCelula(linha, coluna, padrao);
  Sincroniza();
  return true;
}

void TfrmAcoesCarteira::SoltaMouse(int linha, int coluna, Qt::MouseButton)
{
  QString dica;
  const QString cod = Grade().Celula(linha, kColCodAcao).trimmed();
  // The sector is looked up only for a click on the label of a row that has a code, and belongs to
  // the clicked row.
  if (coluna == kColDesAcao && linha >= 1 && !cod.isEmpty())
    dica = ObtemSetorAcao(cod, ObtemSqlTipoMercado(g_parame.cod_mercado));
  // The mark is read from the grid's current row. A new stock with a known sector gives the sector
  // followed by " - NOVA", otherwise just "NOVA".
  if (VerMarcaAsterisco(Grade().Celula(Grade().Linha(), kColDesAcao)))
    dica = dica.isEmpty() ? QStringLiteral("NOVA") : dica + QStringLiteral(" - NOVA");
  // Set even when empty, so the hint of an earlier click does not linger.
  DefineDica(dica);
  // The current row's code goes to the clipboard, except during an insertion, when the row may not
  // be final yet.
  const QString atual = Grade().Celula(Grade().Linha(), kColCodAcao).trimmed();
  if (!atual.isEmpty() && !Grade().Inserindo())
    CopiaAreaTransferencia(atual);
}
