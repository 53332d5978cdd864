/*
 * Lets the signed-in user browse, add, rename, remove and list profiles, with the database work in
 * free functions and the screen described by data plus lambdas. The lambdas share one small
 * record: showing a row stores its id there, and the later rename or removal acts on that id.
 * Adding inserts the PERFIL row, copies the dependent tables from the current profile and only
 * then makes the new one current. Additions, renames and removals finish their database work with
 * a retaining commit. The globals g_idf_usuario and g_idf_perfil decide whose rows are read and
 * which profile is the source of a copy.
 */
#include "core/session/TelaPerfis.h"

#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Tabelas.h"
#include "core/session/DadosUsuario.h"
#include "core/session/ParametrosUsuario.h"
#include "core/session/Perfis.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "platform/Dialogs.h"

#include <memory>

using ComandosSql::acrescenta;

namespace {

// The record the screen shows: its id (0: none) and its name as loaded.
struct t_regant {
  int32_t idf_perfil = 0;
  QString des_perfil;
};

using ComandosSql::escreve;
using ComandosSql::par;

// The copy keeps the wait box up and the screen painted between statements.
void reexibeMensagem()
{
  // Without a wait box the pending painting is still processed, so the copy also works when none
  // was created.
  if (frmMensagem)
    frmMensagem->show();
  ProcessaPintura();
}

// One copy statement: the table's columns from the current profile's rows
// into the new profile's, the user and profile ids replaced.
void copiaTabela(const QString &tabela, const QStringList &colunas, int32_t idfPerfilNovo)
{
  // Builds an insert ... select, so the rows are copied inside the database and never fetched
  // here. A source profile with no rows in the table simply inserts nothing, which is not an
  // error.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  q.SqlClear();
  q.SqlAdd(QStringLiteral("insert into ") + tabela);
  acrescenta(q, {"  (IDF_USUARIO,",
                 "   IDF_PERFIL,"});
  // The last column closes the parenthesis instead of adding a comma: for A and B the lines are
  // "A," and "B)". The list must therefore not be empty.
  for (qsizetype i = 0; i < colunas.size(); ++i)
    q.SqlAdd(QStringLiteral("   ") + colunas[i] + (i + 1 < colunas.size() ? QStringLiteral(",") : QStringLiteral(")")));
  // Firebird needs the type of a value in a select list.
  acrescenta(q, {"  select cast (:IdfUsuario as integer),",
                 "         cast (:IdfPerfil as integer),"});
  // The same columns in the same order as in the insert list, since SQL pairs the two by position.
  // The last one has no comma because "from" follows.
  for (qsizetype i = 0; i < colunas.size(); ++i)
    q.SqlAdd(QStringLiteral("         ") + colunas[i] + (i + 1 < colunas.size() ? QStringLiteral(",") : QString()));
  q.SqlAdd(QStringLiteral("    from ") + tabela);
  acrescenta(q, {"    where IDF_USUARIO = :IdfUsuario and",
                 "          IDF_PERFIL = :IdfPerfilAtu"});
  // IdfUsuario appears twice in the statement, as the value written and as the filter, so a copy
  // stays within one user. IdfPerfil is the target and IdfPerfilAtu the source.
  par(q, "IdfUsuario").AsInteger(g_idf_usuario);
  par(q, "IdfPerfil").AsInteger(idfPerfilNovo);
  par(q, "IdfPerfilAtu").AsInteger(g_idf_perfil);
  q.ExecSQL();
}

// Makes the work permanent but keeps the transaction context open, so later statements can go on
// without starting a new one. Does nothing when no transaction is active.
void confirmaRetendo()
{
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().CommitRetaining();
}

// Stored at once: the removed profile may have been the one the next
// sign-in would open.
void gravaUltPerfil(int32_t idfPerfil)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // The count decides between insert and update, so the value is stored even when the table is
  // still empty. The update has no where clause and relies on the table holding a single row of
  // system parameters.
  escreve(q, {"select count(*)", "  from PARAMETRO_SISTEMA"});
  const qint64 linhas = Conta(q);
  if (linhas == 0)
    escreve(q, {"insert into PARAMETRO_SISTEMA", "  (IDF_ULT_PERFIL)", "values", "  (:IdfUltPerfil)"});
  else
    escreve(q, {"update PARAMETRO_SISTEMA", "  set IDF_ULT_PERFIL = :IdfUltPerfil"});
  // An id of 0 stands for no profile and is stored as null.
  if (idfPerfil == 0)
    par(q, "IdfUltPerfil").Clear();
  else
    par(q, "IdfUltPerfil").AsInteger(idfPerfil);
  q.ExecSQL();
}

}  // namespace

// ------------------------------------------------------------------ rules

bool ExistePerfil(const QString &desPerfil, int32_t idfPerfil)
{
  // The count leaves out the row with the given id, so a profile does not clash with itself.
  // Passing 0 leaves out no real profile, which is what an insertion needs.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  return Existe(escreve(q, {"select count(*)", "  from PERFIL", "  where IDF_USUARIO = :IdfUsuario and",
                            "        IDF_PERFIL <> :IdfPerfil and", "        DES_PERFIL = :DesPerfil"},
                       "IdfUsuario", g_idf_usuario, "IdfPerfil", idfPerfil, "DesPerfil", desPerfil));
}

bool CopiaPerfil(int32_t idfPerfilNovo)
{
  // The three lists omit IDF_USUARIO and IDF_PERFIL because copiaTabela writes those itself;
  // naming them here would put the same column twice in the insert. A column added to one of these
  // tables is copied only once it is listed here.
  const QStringList relatorio{QStringLiteral("R01_NRO_COTACOES"), QStringLiteral("R01_INDICADOR"),
                              QStringLiteral("R01_ACOES"),        QStringLiteral("R02_NRO_COTACOES"),
                              QStringLiteral("R02_INDICADOR"),    QStringLiteral("R02_SETORES"),
                              QStringLiteral("R03_NRO_COTACOES"), QStringLiteral("R04_NRO_COTACOES"),
                              QStringLiteral("R05_NRO_COTACOES"), QStringLiteral("R05_VALORES"),
                              QStringLiteral("R05_NRO_MIN_VEZES")};
  const QStringList parametros{
      QStringLiteral("COD_MERCADO"),       QStringLiteral("IDC_LEMBRAR_SENHA"),    QStringLiteral("NRO_DIAS_INDICES"),
      QStringLiteral("NRO_DIAS_COTACOES"), QStringLiteral("NRO_ACOES_NOVAS"),      QStringLiteral("IDC_ACAO_LISTA_NEGRA"),
      QStringLiteral("IDC_ACAO_ESTAVEL"),  QStringLiteral("IDC_FILTRO_ACOES"),     QStringLiteral("IDC_A_VISTA"),
      QStringLiteral("IDC_FUTURO"),        QStringLiteral("IDC_LEILAO"),           QStringLiteral("IDC_FRACIONARIO"),
      QStringLiteral("IDC_DE_OPCOES"),     QStringLiteral("IDC_A_TERMO"),          QStringLiteral("VLR_ZOOM_GRAFICOS"),
      QStringLiteral("IDC_ZOOM_GRAFICOS"), QStringLiteral("VLR_NEGRITO_VAR"),      QStringLiteral("VLR_NEGRITO_VAR_N"),
      QStringLiteral("VLR_NEGRITO_IL"),    QStringLiteral("PER_VERDE_IFR"),        QStringLiteral("PER_VERMELHO_IFR"),
      QStringLiteral("VLR_NEGRITO_PV"),    QStringLiteral("PER_NEGRITO_NN_NP"),    QStringLiteral("PER_NEGRITO_SV"),
      QStringLiteral("VLR_NEGRITO_DFM")};
  // IDF_CRITERIO left out: the trigger takes new ids from the generator.
  const QStringList criterios{QStringLiteral("DES_CRITERIO"),      QStringLiteral("COD_MERCADO"),
                              QStringLiteral("IDF_INDICADOR"),     QStringLiteral("IDT_TIPO"),
                              QStringLiteral("COD_OPERADOR"),      QStringLiteral("VLR_CRITERIO"),
                              QStringLiteral("NRO_DIAS_COTACOES"), QStringLiteral("NRO_ITENS"),
                              QStringLiteral("IDC_DECRESCENTE"),   QStringLiteral("DES_OBSERVACAO"),
                              QStringLiteral("IDC_ATIVO")};
  // The first failing statement ends the copy. Rows already inserted stay pending in the
  // transaction, so the caller has to roll back when this returns false.
  try {
    copiaTabela(QStringLiteral("PARAM_RELATORIO"), relatorio, idfPerfilNovo);
    reexibeMensagem();
    copiaTabela(QStringLiteral("PARAMETRO_USUARIO"), parametros, idfPerfilNovo);
    reexibeMensagem();
    copiaTabela(QStringLiteral("CRITERIO_DESTAQUE"), criterios, idfPerfilNovo);
    reexibeMensagem();
  } catch (const Exception &) {
    return false;
  }
  return true;
}

int32_t IncluiPerfil(const QString &desPerfil)
{
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Incluindo o novo perfil..."));
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // The id is drawn first because both the PERFIL row and the copied rows need it. rdb$database
  // has exactly one row, so the generator advances once. Generators stand outside transactions: an
  // id drawn for an addition that is rolled back is not reused and leaves a gap.
  escreve(q, {"select gen_id (GEN_PERFIL_ID, 1)", "  from rdb$database"});
  const auto idfPerfil = static_cast<int32_t>(Conta(q));
  escreve(q, {"insert into PERFIL", "  (IDF_PERFIL,", "   IDF_USUARIO,", "   DES_PERFIL)", "  values (:IdfPerfil,",
              "          :IdfUsuario,", "          :DesPerfil)"},
          "IdfPerfil", idfPerfil, "IdfUsuario", g_idf_usuario, "DesPerfil", desPerfil)
      .ExecSQL();
  // The PERFIL row was inserted in the same transaction as the copies, so the rollback removes it
  // too and no half-filled profile remains. g_idf_perfil has not changed yet: the copy reads it as
  // its source, and after a failure the user stays on the old profile.
  if (!CopiaPerfil(idfPerfil)) {
    if (dtmTabelas->ibtransAcoes().InTransaction())
      dtmTabelas->ibtransAcoes().Rollback();
    // Closed explicitly so that the wait box is gone before the error dialog asks for an answer.
    espera.Fecha();
    Dialogs::Erro(QStringLiteral(
        "Não foi possível incluir o novo perfil, servidor fora do ar. Tente novamente mais tarde."));
    return 0;
  }
  // The new profile holds the same parameters: g_parame stays as it is.
  g_idf_perfil = idfPerfil;
  MostraLegendaPrincipal();
  confirmaRetendo();
  // Reached only after a successful copy; a failed one returns earlier and leaves the three dates
  // untouched.
  g_dat_calc_acoes = 0;
  g_dat_calc_setores = 0;
  g_dat_cotacao = 0;
  return idfPerfil;
}

// Does not look for duplicate names itself; the screen does that in validaRegistro, and any other
// caller must call ExistePerfil first.
void AlteraPerfil(int32_t idfPerfil, const QString &desPerfil)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"update PERFIL", "  set DES_PERFIL = :DesPerfil", "  where IDF_PERFIL = :IdfPerfil"},
          "DesPerfil", desPerfil, "IdfPerfil", idfPerfil)
      .ExecSQL();
  confirmaRetendo();
  if (idfPerfil == g_idf_perfil)
    MostraLegendaPrincipal();
}

void RemovePerfil(int32_t idfPerfil)
{
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Removendo o perfil..."));
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // The successor is chosen while the old profile still exists, and before its rows go. With
  // profiles 3, 5 and 8, removing the current 3 moves to 5, and removing the current 8 moves to 3.
  // Removing a profile that is not current skips this block.
  if (idfPerfil == g_idf_perfil) {
    const auto outro = static_cast<int32_t>(Conta(escreve(q, {"select min (IDF_PERFIL)",
                                                              "  from PERFIL",
                                                              "  where IDF_USUARIO = :IdfUsuario and",
                                                              "        IDF_PERFIL <> :IdfPerfil"},
                                                          "IdfUsuario", g_idf_usuario, "IdfPerfil", idfPerfil)));
    if (outro != 0) {
      g_idf_perfil = outro;
      MostraLegendaPrincipal();
    }
    gravaUltPerfil(g_idf_perfil);
  }
  RemoveDadosLocais(idfPerfil, QStringLiteral("P"));
  AtualizaGeneratorsPerfil();
  confirmaRetendo();
  g_dat_calc_acoes = 0;
  g_dat_calc_setores = 0;
  g_dat_cotacao = 0;
  // Unlike an added profile, which starts with identical parameters, the successor has its own, so
  // they are loaded again after the switch and the commit.
  CarregaParametrosUsuario();
}

// Only forwards to the frame's field validation; the rule on duplicate names comes from the
// validaRegistro lambda below.
bool ConfirmaAlteracaoPerfil(TControleNavegacao &controle, const QString &modo, const QString &origem)
{
  return controle.ValidaCampos(modo, origem);
}

// ------------------------------------------------------------ the screen

TDescricaoNavegacao DescricaoPerfis()
{
  // Held by shared pointer because the lambdas outlive this function and must all see the same
  // record. Each call creates a new one, so two screens do not mix their ids.
  auto regant = std::make_shared<t_regant>();

  TDescricaoNavegacao d;
  d.classe = QStringLiteral("TfrmPerfis");
  d.nome = QStringLiteral("frmPerfis");
  d.legenda = [] { return QStringLiteral("Perfis"); };
  TCampoNavegacao des;
  des.nome = QStringLiteral("editDesPerfil");
  des.rotulo = QStringLiteral("Perfil");
  des.coluna = des.colunaPesquisa = QStringLiteral("DES_PERFIL");
  des.colunasEsquema = {QStringLiteral("PERFIL.DES_PERFIL")};
  des.obrigatorio = true;
  d.campos = {des};

  // IDF_PERFIL has no field on the screen but must stay in the select, because aposMostrar reads
  // it from the row shown.
  d.select = QStringLiteral("select IDF_PERFIL,\n       DES_PERFIL\n  from PERFIL");
  d.condicoesFixas = QStringLiteral("IDF_USUARIO = :IdfUsuario");
  // A function and not a stored value, so the user id is read when the query needs it. The key
  // must match the :IdfUsuario parameter in condicoesFixas.
  d.valoresFixos = [] { return TValoresFixos{{QStringLiteral("IdfUsuario"), g_idf_usuario}}; };
  d.ordem = QStringLiteral("DES_PERFIL");
  d.selectListagem = QStringLiteral("select DES_PERFIL\n  from PERFIL");

  d.msgConfirmaAlteracao = QStringLiteral("Confirma a alteração do perfil?");
  d.msgConfirmaInclusao = QStringLiteral("Confirma a inclusão do perfil?");
  d.msgConfirmaExclusao = QStringLiteral("Confirma a exclusão do perfil?");

  d.aposLimpar = [regant](TControleNavegacao &, const QString &) { *regant = t_regant{}; };
  d.aposMostrar = [regant](TControleNavegacao &c) {
    regant->idf_perfil = static_cast<int32_t>(c.Valor(QStringLiteral("IDF_PERFIL")).toInt());
    regant->des_perfil = c.Lembrado(0);
  };
  // In mode "A" the record's own id is left out of the search: saving profile 7 as "Base" when it
  // is already called "Base" passes. In other modes the id is 0, so an existing "Base" refuses the
  // insertion and the message goes to the name field.
  d.validaRegistro = [regant](TControleNavegacao &c, const QString &modo) {
    const QString nome = c.Texto(0);
    const int32_t proprio = modo == QLatin1String("A") ? regant->idf_perfil : 0;
    if (ExistePerfil(nome, proprio))
      return c.FalhaCampo(0, QStringLiteral("Perfil com a descrição \"%1\" já existe.").arg(nome));
    return true;
  };
  d.altera = [regant](TControleNavegacao &c) {
    AlteraPerfil(regant->idf_perfil, c.Texto(0));
    // The new name may move the record: the position is kept, as the list
    // is ordered by name.
    c.Reconta();
  };
  // IncluiPerfil returns 0 after telling the user of a failed copy, which becomes false here.
  d.inclui = [](TControleNavegacao &c) { return IncluiPerfil(c.Texto(0)) != 0; };
  // Refusing the last profile keeps the precondition of RemovePerfil, which needs another profile
  // to make current.
  d.permiteRemocao = [](TControleNavegacao &) {
    if (ContaPerfisUsuario() <= 1) {
      Dialogs::Erro(QStringLiteral("Único perfil do usuário, remoção não permitida."));
      return false;
    }
    return true;
  };
  d.remove = [regant](TControleNavegacao &) { RemovePerfil(regant->idf_perfil); };
  // Without a query the preview still opens, with the headings and no profile lines.
  d.lista = [](TControleNavegacao &, TQuery *relatorio) {
    Listagem::Previsualiza(TfrmLisPerfis::Definicao(),
                           relatorio ? TfrmLisPerfis::Registros(*relatorio) : QList<Listagem::Registro>{});
  };
  return d;
}

TfrmPerfis::TfrmPerfis(QWidget *parent) : TfrmNavegacao(DescricaoPerfis(), nullptr, parent) {}

// ----------------------------------------------------------- the listing

namespace TfrmLisPerfis {

Listagem::Definicao Definicao()
{
  Listagem::Definicao d;
  d.codigo = QStringLiteral("Lis-07");
  d.titulo = QStringLiteral("Listagem de Perfis");
  d.cabecalho << Listagem::Linha{{QStringLiteral("Usuário :"), Listagem::Celula::Ajusta, Qt::AlignLeft, 10, true},
                                 {g_nom_usuario, Listagem::Celula::Resto}};
  d.colunas << Listagem::Coluna{QStringLiteral("Descrição"), 60};
  d.rotuloTotal = QStringLiteral("Total de Perfis :");
  return d;
}

// Reads from the query's current position to its end without rewinding, so it expects a freshly
// opened query and leaves it at the end. A closed query gives an empty list.
QList<Listagem::Registro> Registros(TQuery &relatorio)
{
  QList<Listagem::Registro> registros;
  if (!relatorio.Active())
    return registros;
  for (; !relatorio.Eof(); relatorio.Next())
    registros << Listagem::Registro{relatorio.FieldByName(QStringLiteral("DES_PERFIL")).AsString().trimmed()};
  return registros;
}

}  // namespace TfrmLisPerfis
