/*
 * Keeps the holiday calendar, loading it from the server into a memory table, letting the user
 * edit it in a grid and rewriting the server and local tables on OK. DescricaoFeriados supplies
 * the grid's rules as callbacks, and TfrmFeriados connects them to the window's events. Both share
 * one TEstadoFeriados, filled by d.carrega, which must run before the OK callbacks read it. At
 * start-up the screen also insists that the movable holidays of the current year have been moved.
 * GravaFeriados keeps g_lis_feriados in step with what was stored.
 */
#include "registers/Feriados.h"

#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/ListagemNavegacao.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Calendario.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "registers/common/MaiusculasDigitadas.h"

#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

// The grid cells hold "SIM" or "NÃO"; ConverteSN and ConverteSimNao translate them on the way to
// and from the tables.
const QString kSim = QStringLiteral("SIM");
const QString kDataInvalida = QStringLiteral("Valor da coluna \"Data\" inválido.");

int anoCorrente() { return Clock::hoje().year(); }

// The dates the complete rows would store as movable ('N' in "Fixo?").
QList<TDateTime> datasMoveis(const TGradeEditavel &grade)
{
  // Grid rows count from 1. Inactive holidays are included, since only "Fixo?" is tested, while
  // incomplete rows and unreadable dates are left out.
  QList<TDateTime> datas;
  for (int r = 1; r < grade.RowCount(); ++r) {
    TDateTime data = 0;
    if (grade.Completa(r) && grade.Celula(r, kColIdcFixo) != kSim &&
        TryStrToDate(grade.Celula(r, kColDatFeriado).trimmed(), data))
      datas << data;
  }
  return datas;
}

}  // namespace

QString MensagemFeriadosMoveis()
{
  // The wording depends on two other places: d.cor paints these dates red, and the default index
  // sorts by ascending date, which puts the latest ones at the end.
  return QStringLiteral("Altere TODOS os feriados móveis do ano corrente (no final da lista, em vermelho).");
}

void DefineTabelaFeriados(TTabelaMemoria &t)
{
  using T = TTabelaMemoria;
  // The order of the fields is a contract: Append in SelecionaDadosFeriados, d.registro and
  // d.celulas all address them by position, 0 to 3.
  t.DefineCampos({{QStringLiteral("DAT_FERIADO"), T::Tipo::Data, 0, true},
                  {QStringLiteral("DES_FERIADO"), T::Tipo::Texto, kTamDesFeriado},
                  {QStringLiteral("IDC_FIXO"), T::Tipo::Texto, 1},
                  {QStringLiteral("IDC_ATIVO"), T::Tipo::Texto, 1}});
  const QString data = QStringLiteral("DAT_FERIADO");
  QList<T::Indice> indices;
  // The index names must match those given to the columns in DescricaoFeriados; each has a twin
  // with the suffix "Desc" for the descending order.
  indices << T::Indice{QStringLiteral("indDatFeriado"), {{data, false}}}
          << T::Indice{QStringLiteral("indDatFeriadoDesc"), {{data, true}}};
  for (const auto &[nome, campo] : {std::pair{"indDesFeriado", "DES_FERIADO"}, std::pair{"indIdcFixo", "IDC_FIXO"},
                                    std::pair{"indIdcAtivo", "IDC_ATIVO"}}) {
    // Repeated flags and names are ordered by date, ascending either way.
    indices << T::Indice{QString::fromLatin1(nome), {{QString::fromLatin1(campo), false}, {data, false}}}
            << T::Indice{QString::fromLatin1(nome) + QStringLiteral("Desc"),
                         {{QString::fromLatin1(campo), true}, {data, false}}};
  }
  t.DefineIndices(indices, QStringLiteral("indDatFeriado"));
}

bool SelecionaDadosFeriados(TTabelaMemoria &t)
{
  // Emptied before the query, so rows of an earlier load cannot mix with the new ones.
  t.EmptyDataSet();
  VerificaServidor();
  try {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
    escreve(q, {"select dat_feriado, des_feriado, idc_fixo, idc_ativo",
                "  from feriado",
                " order by dat_feriado"});
    q.Open();
    QList<TDateTime> datas;
    for (; !q.Eof(); q.Next()) {
      const TDateTime data = q.FieldByName(QStringLiteral("dat_feriado")).AsDateTime();
      // The date is the key of the grid (d.chave), so only the first row read for a date is kept.
      if (datas.contains(data))
        continue;
      datas << data;
      t.Append({data, q.FieldByName(QStringLiteral("des_feriado")).AsString().trimmed(),
                q.FieldByName(QStringLiteral("idc_fixo")).AsString(),
                q.FieldByName(QStringLiteral("idc_ativo")).AsString()});
    }
    q.Close();
    return true;
  } catch (const Exception &e) {
    GravaLogErroSistema(QStringLiteral("SelecionaDados"), e.Message());
    // Rows read before the failure are dropped, so a partial calendar cannot pass for a whole one.
    // The false result becomes cargaFalhou, which blocks saving; a server table that is merely
    // empty returns true.
    t.EmptyDataSet();
    return false;
  }
}

bool VerFeriadoMovelNaoAlterado(const TGradeEditavel &grade, int linha, int ano)
{
  // The tests work on the text in the form dd/mm/yyyy: left(5) is the day and month, mid(6, 4) the
  // year. A row that is fixed, of another year or not ten characters long is never reported.
  const QString data = grade.Celula(linha, kColDatFeriado).trimmed();
  if (data.size() != 10 || data.mid(6, 4) != QString::number(ano) || grade.Celula(linha, kColIdcFixo) == kSim)
    return false;
  for (int r = 1; r < grade.RowCount(); ++r) {
    const QString outra = grade.Celula(r, kColDatFeriado).trimmed();
    // The same day and month in a different year means the holiday was copied and not yet moved. A
    // movable row on 04/03 of ano is reported when another row has 04/03 in any other year,
    // whatever that row's name.
    if (r != linha && outra.size() == 10 && outra.left(5) == data.left(5) && outra.mid(6, 4) != data.mid(6, 4))
      return true;
  }
  return false;
}

// Replaces the stored calendar with the complete rows of the grid. The local table is always
// rewritten whole; with soAnoCorrente the server loses and regains only the rows of the current
// year.
bool GravaFeriados(const TGradeEditavel &grade, bool soAnoCorrente)
{
  // Read once, so that the server's delete and the choice of rows to insert use the same year even
  // if it changes meanwhile.
  const int ano = anoCorrente();
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Atualizando feriados..."));
  const bool gravou = GravaDoisBancos("Feriados", [&] {
    TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    TQuery l{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
    r.SqlClear();
    if (soAnoCorrente) {
      acrescenta(r, {"delete from feriado where year(dat_feriado) = :AnoFeriado"});
      r.ParamByName(QStringLiteral("AnoFeriado")).AsInteger(ano);
    } else {
      acrescenta(r, {"delete from feriado where 1 = 1"});
    }
    r.ExecSQL();
    escreve(l, {"delete from FERIADO where 1 = 1"});
    l.ExecSQL();
    // The list is rebuilt along with the tables; if the write fails, CarregaFeriados below
    // restores it.
    g_lis_feriados.clear();
    // Each insert is prepared once here and run again for every row with new parameter values.
    escreve(r, {"insert into feriado (dat_feriado, des_feriado, idc_fixo, idc_ativo)",
                "  values (:DatFeriado, :DesFeriado, :IdcFixo, :IdcAtivo)"});
    escreve(l, {"insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO)",
                "  values (:DatFeriado, :DesFeriado, :IdcFixo, :IdcAtivo)"});
    for (int linha = 1; linha < grade.RowCount(); ++linha) {
      if (!grade.Completa(linha))
        continue;
      const QString texto = grade.Celula(linha, kColDatFeriado).trimmed();
      TDateTime data = 0;
      TryStrToDate(texto, data);
      QList<TQuery *> destinos;
      // With soAnoCorrente the server still holds the other years, so inserting them again would
      // duplicate them. They go to the local table alone, which was emptied completely.
      if (!soAnoCorrente || texto.mid(6, 4) == QString::number(ano))
        destinos << &r;
      destinos << &l;
      for (TQuery *q : destinos) {
        q->ParamByName(QStringLiteral("DatFeriado")).AsDate(data);
        q->ParamByName(QStringLiteral("DesFeriado")).AsString(grade.Celula(linha, kColDesFeriado));
        q->ParamByName(QStringLiteral("IdcFixo")).AsString(ConverteSN(grade.Celula(linha, kColIdcFixo)));
        q->ParamByName(QStringLiteral("IdcAtivo")).AsString(ConverteSN(grade.Celula(linha, kColIdcAtivo)));
        q->ExecSQL();
      }
      // Only active holidays enter the list, as dd/mm/yyyy text; inactive ones are stored but not
      // listed.
      if (grade.Celula(linha, kColIdcAtivo) == kSim)
        g_lis_feriados << texto;
    }
  });
  if (gravou) {
    // Cleared before ZeraDestaques, so the new calculation is due even when that call throws.
    g_dat_calc_acoes = 0;
    g_dat_calc_setores = 0;
    try {
      ZeraDestaques();
    } catch (const Exception &e) {
      // The calendar is stored; the highlights are computed again anyway
      // once the dates above are cleared.
      DesfazTransacao(dtmTabelas->ibtransAcoes());
      GravaLogErroSistema(QStringLiteral("Feriados"), e.Message());
    }
  } else {
    // Both tables are as they were: so is the list.
    CarregaFeriados();
  }
  // A failure of ZeraDestaques does not change this result, which tells only whether the calendar
  // was stored.
  return gravou;
}

// Builds the grid's columns, checks and actions. The callbacks hold copies of the shared pointer,
// so the state lives as long as they do and changes made by one are seen by the others and by the
// window.
TDescricaoGrade DescricaoFeriados(std::shared_ptr<TEstadoFeriados> estado)
{
  using E = TColunaGrade::Editor;
  TDescricaoGrade d;
  d.classe = QStringLiteral("TfrmFeriados");
  const auto coluna = &TColunaGrade::De;
  // The order here gives the kCol positions: "Item" is column 0 and "Data" column 1.
  d.colunas = {coluna("Item", 47, E::Tela, "", false), coluna("Data", 85, E::Grade, "indDatFeriado", false),
               coluna("Descrição", 260, E::Grade, "indDesFeriado", false),
               coluna("Fixo?", 60, E::Combo, "indIdcFixo", false),
               coluna("Ativo?", 60, E::Combo, "indIdcAtivo", false)};
  d.colunas[kColDatFeriado].mascara = QStringLiteral("99/99/9999;1;_");
  // A date being typed counts as a change only once it is a date.
  d.colunas[kColDatFeriado].valido = VerData;
  d.colunas[kColDesFeriado].esquerda = true;
  d.colunas[kColDesFeriado].colunasEsquema = {QStringLiteral("FERIADO.DES_FERIADO"), QStringLiteral("feriado.des_feriado")};
  for (int c : {kColIdcFixo, kColIdcAtivo})
    d.colunas[c].itens = {kSim, QStringLiteral("NÃO")};

  // The cell lists given to these callbacks leave out the "Item" column, hence the - 1: the date
  // is grid column 1 but entry 0 of the list.
  d.chave = [](const QStringList &c) { return c.value(kColDatFeriado - 1).trimmed(); };
  d.colunaChave = kColDatFeriado;
  d.rotuloDuplicada = QStringLiteral("Data ");
  // The same name twice in one year; in two years it is the same holiday.
  d.duplicadas = {{[](const QStringList &c) {
                     // The key joins name and year, so NATAL|2024 and NATAL|2025 do not clash
                     // while two NATAL rows of one year do. A row without a name gives an empty
                     // key.
                     const QString des = c.value(kColDesFeriado - 1).trimmed();
                     return des.isEmpty() ? QString()
                                          : des + QLatin1Char('|') + c.value(kColDatFeriado - 1).trimmed().mid(6, 4);
                   },
                   [](const QStringList &c) { return c.value(kColDesFeriado - 1); }, kColDesFeriado,
                   QStringLiteral("Descrição ")}};
  // An empty result means the cell is good; any other text is the message to show.
  d.verificacoes = {{kColDatFeriado, [](const QStringList &c) {
                       return VerData(c.value(kColDatFeriado - 1)) ? QString() : kDataInvalida;
                     }}};
  // Rows with text but no valid date are checked too.
  d.verificaIncompletas = true;
  // Stays silent while a cell is being edited or the cursor is in the date column, where the user
  // can still correct the value.
  d.calaVerificacao = [](const TGradeEditavel &g, int, int colunaAtual) {
    return g.Editando() || colunaAtual == kColDatFeriado;
  };
  // A row being inserted is not checked on the key; AceitaComboFeriados validates it once its last
  // column has been chosen.
  d.verificaNaTecla = [](const TGradeEditavel &g, int) { return !g.Inserindo(); };
  d.colunaVerificaTecla = kColIdcAtivo;
  d.colunaExcluir = kColDesFeriado;
  d.legendaExcluir = QStringLiteral("&Excluir o feriado");
  d.legendaExcluirLinha = [](const QStringList &c) {
    return QStringLiteral("&Excluir o feriado do dia \"") + c.value(kColDatFeriado - 1).trimmed() + QLatin1Char('"');
  };

  // The inverse of d.celulas: it turns the texts of a row into the values of the memory table, in
  // the field order of DefineTabelaFeriados.
  d.registro = [](const QStringList &c) {
    TDateTime data = 0;
    TryStrToDate(c.value(kColDatFeriado - 1).trimmed(), data);
    return QVector<QVariant>{data, c.value(kColDesFeriado - 1), ConverteSN(c.value(kColIdcFixo - 1)),
                             ConverteSN(c.value(kColIdcAtivo - 1))};
  };
  d.celulas = [](const TTabelaMemoria &t, int i) {
    return QStringList{DateToStr(t.Valor(i, 0).toDouble()), t.Valor(i, 1).toString(),
                       ConverteSimNao(t.Valor(i, 2).toString()), ConverteSimNao(t.Valor(i, 3).toString())};
  };

  d.cor = [](const TGradeEditavel &g, int linha, int c) {
    TCorCelula cor;
    // Only the date cell turns red. The test compares the row with all the others, so moving one
    // date can also change the colour of another row.
    if (c == kColDatFeriado && VerFeriadoMovelNaoAlterado(g, linha, anoCorrente()))
      cor.fonte = Qt::red;
    return cor;
  };

  d.carrega = [estado](TTabelaMemoria &t) {
    // Copied because FormActivate clears the global flag, while the checks on OK and the Esc key
    // still need to know later that this is the start-up.
    estado->abertura = g_idc_abertura_feriados;
    DefineTabelaFeriados(t);
    estado->cargaFalhou = !SelecionaDadosFeriados(t);
  };
  d.iniciaInclusao = [](TGradeEditavel &g) {
    g.SelecionaCelula(g.Linha(), kColDatFeriado);
    g.PressionaCelula(g.Linha(), kColDatFeriado);
  };
  d.lista = [](TGradeEditavel &) {
    // Reads the local table and not the grid, so edits not yet saved are missing from the listing.
    // The rows are copied out before the query closes and the preview opens.
    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryRelAuxiliar")};
    escreve(q, {"select DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO",
                "  from FERIADO",
                " order by DAT_FERIADO"});
    q.Open();
    const QList<Listagem::Registro> registros = TfrmLisFeriados::Registros(q);
    q.Close();
    Listagem::Previsualiza(TfrmLisFeriados::Definicao(), registros);
  };
  // At start-up the rows about to be stored must have every movable holiday
  // of the year moved: a refused OK stores nothing, so the start-up's Cancel,
  // which takes the generated year away again, never meets a half-saved
  // year. From the menu what the user confirms is stored, and the test after
  // it tells what is still to move.
  d.antesConfirmacao = [estado](TGradeEditavel &g) {
    // Outside start-up the rows always pass here. At start-up they pass only when
    // FeriadosMoveisAlterados accepts the movable dates of the current year.
    if (!estado->abertura || FeriadosMoveisAlterados(datasMoveis(g), anoCorrente()))
      return true;
    Dialogs::Erro(MensagemFeriadosMoveis());
    g.FocaGrade();
    return false;
  };
  d.grava = [estado](TGradeEditavel &g) {
    // An empty grid from a failed load never replaces the calendar.
    if (estado->cargaFalhou) {
      Dialogs::Erro(QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde."));
      return false;
    }
    // At start-up nobody has signed in yet: no maintenance rights then.
    const bool mantenedor = !g_cpf_usuario.isEmpty() && VerUsuarioAdministrador();
    // Only a signed-in administrator replaces the whole server table; for anyone else the rows of
    // other years on the server stay untouched.
    return GravaFeriados(g, !mantenedor);
  };
  // Saved or not, what the server holds decides.
  d.fechaAposOK = [](TGradeEditavel &) {
    if (VerificaFeriadosMoveis())
      return true;
    Dialogs::Erro(MensagemFeriadosMoveis());
    return false;
  };
  return d;
}

// The selection and its follow-up rules in one call. The window calls ExtrasSelecaoFeriados alone,
// from currentChanged, because its view has already moved by then.
void SelecionaCelulaFeriados(TGradeEditavel &g, int linha, int coluna)
{
  g.SelecionaCelula(linha, coluna);
  ExtrasSelecaoFeriados(g, linha, coluna);
}

void ExtrasSelecaoFeriados(TGradeEditavel &g, int linha, int coluna)
{
  // Lets the next Enter or Left on a date open the calendar; ExtrasTeclaFeriados does not open it
  // while this flag is set.
  g_idc_calendario = false;
  if (g.Completa(linha) && !VerData(g.Celula(linha, kColDatFeriado))) {
    // A complete row with an invalid date pulls the cursor back to that date. The message appears
    // only when the user was going to another column, so landing on the date itself brings no
    // complaint.
    g.SelecionaCelula(linha, kColDatFeriado);
    if (coluna != kColDatFeriado)
      Dialogs::Erro(kDataInvalida);
    g.DefineAlterou();
  }
}

void TeclaFeriados(TGradeEditavel &g, int tecla)
{
  // The grid handles the key first, so the extra rules act on the cell where the key left the
  // cursor.
  g.Tecla(tecla);
  ExtrasTeclaFeriados(g, tecla);
}

void ExtrasTeclaFeriados(TGradeEditavel &g, int tecla)
{
  if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter && tecla != Qt::Key_Left)
    return;
  const int linha = g.Linha();
  // The row must be complete, be the first one, or be a new row under a complete one; elsewhere
  // the key opens nothing.
  if (!(g.Completa(linha) || (g.Inserindo() && g.Completa(linha - 1)) || linha == 1))
    return;
  if (g.Coluna() == kColDatFeriado) {
    const QString texto = g.Celula(linha, kColDatFeriado).trimmed();
    TDateTime data = 0;
    // The calendar opens only over a date that is already valid and being edited. Cancelling it
    // leaves the cell as typed.
    if (g.Editando() && !g_idc_calendario && VerData(texto) && TryStrToDate(texto, data) &&
        AbreCalendario(QStringLiteral("FE"), 0, data))
      g.DefineCelula(linha, kColDatFeriado, DateToStr(g_dat_calendario));
  } else if (g.Coluna() == kColIdcFixo || g.Coluna() == kColIdcAtivo) {
    g.AbreCombo(linha, g.Coluna());
  }
}

QChar TeclaDigitadaFeriados(int coluna, QChar c)
{
  // Only the description is turned to upper case as it is typed; other columns take the character
  // unchanged.
  return coluna == kColDesFeriado ? ConverteMaiuscula(c) : c;
}

void AceitaComboFeriados(TGradeEditavel &g, int linha, int coluna, const QString &texto)
{
  // A text other than the two answers is ignored, but the check below still runs.
  if (VerSimNao(texto))
    g.DefineCelula(linha, coluna, texto);
  // "Ativo?" is the last column, so a complete new row is finished at this point and can be
  // validated.
  if (g.Completa(g.Linha()) && g.Inserindo() && g.Coluna() == kColIdcAtivo)
    g.ValidaLinhas();
}

// ------------------------------------------------------------ the listing

namespace TfrmLisFeriados {

Listagem::Definicao Definicao()
{
  Listagem::Definicao d;
  d.codigo = QStringLiteral("Lis-08");
  d.titulo = QStringLiteral("Listagem de Feriados");
  // The columns must keep the order in which Registros fills its values.
  d.colunas << Listagem::Coluna{QStringLiteral("Data"), 25} << Listagem::Coluna{QStringLiteral("Feriado"), 90}
            << Listagem::Coluna{QStringLiteral("Fixo?"), 18, Qt::AlignHCenter}
            << Listagem::Coluna{QStringLiteral("Ativo?"), 18, Qt::AlignHCenter};
  d.rotuloTotal = QStringLiteral("Total de Feriados :");
  return d;
}

QList<Listagem::Registro> Registros(TQuery &relatorio)
{
  return LeRegistrosListagem(relatorio, [](TQuery &r) {
    // The values are read from the open query into plain text, so the records no longer need it
    // once it is closed.
    return Listagem::Registro{DateToStr(r.FieldByName(QStringLiteral("DAT_FERIADO")).AsDateTime()),
                              r.FieldByName(QStringLiteral("DES_FERIADO")).AsString().trimmed(),
                              ConverteSimNao(r.FieldByName(QStringLiteral("IDC_FIXO")).AsString()),
                              ConverteSimNao(r.FieldByName(QStringLiteral("IDC_ATIVO")).AsString())};
  });
}

}  // namespace TfrmLisFeriados

// ------------------------------------------------------------- the screen

TfrmFeriados::TfrmFeriados() : TfrmFeriados(std::make_shared<TEstadoFeriados>()) {}

// The base class is built before m_estado, so DescricaoFeriados has taken its copies of the
// pointer by the time it is moved from.
TfrmFeriados::TfrmFeriados(std::shared_ptr<TEstadoFeriados> estado)
    : TfrmGradeEditavel(DescricaoFeriados(estado), QStringLiteral("stgrFeriados"), QStringLiteral("cboxIdcSimNao"), 55),
      m_estado(std::move(estado))
{
  setObjectName(QStringLiteral("frmFeriados"));
  setWindowTitle(QStringLiteral("Feriados"));
  ppupGrade->setObjectName(QStringLiteral("ppupFeriados"));
  // Gives the memory table its fields and indexes already at construction; d.carrega defines them
  // again before each load.
  DefineTabelaFeriados(Tabela());
  btnIncluirAcao->setToolTip(QStringLiteral("Incluir um feriado"));
  miteIncluirAcao->setText(QStringLiteral("&Incluir um feriado"));
  btnExcluirAcao->setToolTip(QStringLiteral("Excluir o feriado"));
  btnListarAcoes->setToolTip(QStringLiteral("Listar os feriados cadastrados"));
  miteListarAcoes->setText(QStringLiteral("&Listar os feriados cadastrados"));
  // OK closes with the result OK (the start-up goes on), not the frame's Cancel.
  disconnect(btnOK, nullptr, this, nullptr);
  connect(btnOK, &QPushButton::clicked, this, &TfrmFeriados::btnOKClick);
  connect(stgrGrade->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &atual) {
            // The current index is invalid when nothing is selected, for instance after the model
            // has been reset.
            if (!atual.isValid())
              return;
            // Noted before the rules run, to tell below whether they moved the cursor.
            const int linha = Grade().Linha(), coluna = Grade().Coluna();
            // Model rows count from 0 and grid rows from 1, hence the + 1.
            ExtrasSelecaoFeriados(Grade(), atual.row() + 1, atual.column());
            if (Grade().Linha() != linha || Grade().Coluna() != coluna || Grade().Alterou())
              Sincroniza();
          });
}

bool TfrmFeriados::event(QEvent *e)
{
  const bool r = TfrmGradeEditavel::event(e);
  if (e->type() == QEvent::WindowActivate && !m_ativacaoTratada) {
    // Set before FormActivate, because closing its message box activates this window again and
    // would otherwise bring the message back.
    m_ativacaoTratada = true;
    FormActivate();
  }
  return r;
}

void TfrmFeriados::FormShow()
{
  // Reset on each showing, so the activation rule runs once per showing and not each time the
  // window regains the focus.
  m_ativacaoTratada = false;
  TfrmGradeEditavel::FormShow();
}

void TfrmFeriados::FormActivate()
{
  if (g_idc_abertura_feriados)
    Dialogs::Erro(MensagemFeriadosMoveis());
  // Cleared after the first activation, so opening the screen later from the menu does not repeat
  // the start-up warning.
  g_idc_abertura_feriados = false;
}

void TfrmFeriados::btnOKClick()
{
  const bool fecha = Grade().OK();
  // The view is refreshed even when OK is refused, since the checks may have moved the cursor or
  // changed the grid.
  Sincroniza();
  if (fecha)
    done(QDialog::Accepted);
}

void TfrmFeriados::FechaPorEsc()
{
  // At start-up Esc goes through the same checks as OK, so the key cannot skip the update of the
  // movable holidays.
  if (m_estado->abertura)
    btnOKClick();
  else
    TfrmGradeEditavel::FechaPorEsc();
}

// The box sits one pixel into the cell, one pixel wider and taller.
void TfrmFeriados::PosicionaCombo()
{
  const QModelIndex celula = Modelo()->index(Grade().LinhaCombo() - 1, Grade().ColunaCombo());
  // Scrolling comes first because visualRect depends on the scroll position.
  stgrGrade->scrollTo(celula);
  const QRect area = stgrGrade->visualRect(celula);
  // The rectangle is relative to the viewport while the box is placed in the window, so the corner
  // has to be mapped.
  const QPoint canto = stgrGrade->viewport()->mapTo(this, area.topLeft()) + QPoint(1, 1);
  cboxGrade->setGeometry(QRect(canto, QSize(area.width() + 1, area.height() + 1)));
  cboxGrade->raise();
  cboxGrade->show();
  cboxGrade->setFocus();
}

// Anything but "SIM" or "NÃO" leaves the cell as it was; the box closes either way.
bool TfrmFeriados::AceitaCombo(int linha, int coluna, const QString &valor)
{
  AceitaComboFeriados(Grade(), linha, coluna, valor);
  return true;
}

bool TfrmFeriados::TeclaDigitada(QKeyEvent *evento)
{
  // Noted before the key acts; 0 means that no box was open. The result is true only when this
  // very key opened one.
  const int linha = Grade().LinhaCombo();
  ExtrasTeclaFeriados(Grade(), evento->key());
  // The box opened by Left: the cursor stays on its cell.
  return linha == 0 && Grade().LinhaCombo() > 0;
}

void TfrmFeriados::PreparaEditor(QLineEdit *editor, int coluna)
{
  if (coluna != kColDesFeriado)
    return;
  editor->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Converts the whole text character by character, so pasted text is turned to upper case like
  // typed text.
  ConverteAoDigitar(editor, [](const QString &texto) {
    QString maiusculas = texto;
    for (QChar &c : maiusculas)
      c = TeclaDigitadaFeriados(kColDesFeriado, c);
    return maiusculas;
  });
}
