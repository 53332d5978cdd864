/*
 * Keeps the local SETOR table through a generic browse screen and holds the rules for renaming,
 * adding and removing its rows. DescricaoSetores ties the two together: its callbacks share one
 * t_regant, filled when a record is shown, and pass its id and loaded name to the rule functions.
 * An administrator's rename is written to the local and the remote database as one unit, while
 * other changes touch the local one only. Each successful change also clears the two global
 * calculation dates. The listing has its own column definition and row reader at the end.
 */
#include "registers/Setores.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/DateTime.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "core/data/ItensMenu.h"
#include "core/data/ListagemNavegacao.h"
#include "core/data/Tabelas.h"
#include "core/session/DadosUsuario.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ShellOpen.h"
#include "registers/ComandosLocais.h"
#include "registers/common/BotaoNavegador.h"
#include "registers/common/MaiusculasDigitadas.h"
#include "registers/common/TelaMenu.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <memory>

namespace {

// The record the screen shows: its id (0: none) and its description as
// loaded.
struct t_regant {
  int32_t idf_setor = 0;
  // The old name is needed after the user has typed over it: the remote rows are found by name,
  // not by id.
  QString des_setor;
};

using ComandosLocais::confirmaRetendo;
using ComandosLocais::escreve;
using ComandosLocais::par;

// Called after each successful change in these rules, and skipped when a rename or a removal is
// refused. The sector move dialog resets the same two globals itself.
void zeraDatasCalculo()
{
  g_dat_calc_setores = 0;
  g_dat_calc_acoes = 0;
}

void renomeiaLocal(int32_t idfSetor, const QString &desSetor)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"update SETOR", "  set DES_SETOR = :DesSetor", "  where IDF_SETOR = :IdfSetor"},
          "DesSetor", desSetor, "IdfSetor", idfSetor)
      .ExecSQL();
}

// The remote side knows sectors by description, so the rename is sent as a pair of names: one new
// row in alteracao_setor, then every acao_setor row with the old name moved to the new one. It
// commits nothing itself; the caller runs it inside GravaDoisBancos.
void publicaRenomeacao(const QString &desSetorDe, const QString &desSetorPara)
{
  // Read once, so both statements carry the same date even if midnight passes between them.
  const TDateTime hoje = FromQDate(Clock::hoje());
  TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
  escreve(r, {"insert into alteracao_setor", "  (des_setor_de,", "   des_setor_para,", "   dat_inclusao)",
              "  values (:DesSetorDe,", "          :DesSetorPara,", "          :DatInclusao)"});
  par(r, "DesSetorDe").AsString(desSetorDe.trimmed());
  par(r, "DesSetorPara").AsString(desSetorPara.trimmed());
  par(r, "DatInclusao").AsDate(hoje);
  r.ExecSQL();
  // The same query object takes a second statement, so its parameters are all set again.
  escreve(r, {"update acao_setor", "  set des_setor = :DesSetorPara,", "      dat_inclusao = :DatInclusao",
              "  where des_setor = :DesSetorDe"});
  par(r, "DesSetorPara").AsString(desSetorPara.trimmed());
  par(r, "DatInclusao").AsDate(hoje);
  par(r, "DesSetorDe").AsString(desSetorDe.trimmed());
  r.ExecSQL();
}

// The generator never goes below the funds sector: a new sector must never
// take the id the quote import gives the funds.
void pisoGeradorSetor()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // A step of 0 reads the generator without advancing it.
  escreve(q, {"select gen_id (GEN_SETOR_ID, 0)", "  from rdb$database"});
  if (Conta(q) >= kIdfSetorFundos)
    return;
  // With the generator at 23 the next id drawn in steps of one is 24. If it stood at 7, for
  // instance, later insertions would in time reach 23.
  escreve(q, {"set generator GEN_SETOR_ID to 23"});
  q.ExecSQL();
}

}  // namespace

// ------------------------------------------------------------------ rules

bool ExisteDesSetor(const QString &desSetor, int32_t idfSetor)
{
  // The record's own id is left out so that saving it with an unchanged name is not taken for a
  // duplicate. With id 0, as for a new record, the name is compared with every sector that has a
  // real id.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  return Conta(escreve(q, {"select count(*)",
                           "  from SETOR",
                           "  where IDF_SETOR <> :IdfSetor and",
                           "        DES_SETOR = :DesSetor"},
                       "IdfSetor", idfSetor, "DesSetor", desSetor)) > 0;
}

bool AtualizaSetores(int32_t idfSetor, const QString &desSetorDe, const QString &desSetorPara)
{
  if (VerUsuarioAdministrador()) {
    // Both writes go in one function so that GravaDoisBancos can keep or undo them together; a
    // failure in the remote part must not leave the local name changed.
    const bool gravou = GravaDoisBancos("AtualizaSetores", [&] {
      renomeiaLocal(idfSetor, desSetorPara);
      publicaRenomeacao(desSetorDe, desSetorPara);
    });
    // Leaves before the dates are cleared, since no name has changed.
    if (!gravou)
      return false;
  } else {
    renomeiaLocal(idfSetor, desSetorPara);
    confirmaRetendo();
  }
  zeraDatasCalculo();
  return true;
}

void IncluiSetor(const QString &desSetor)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"insert into SETOR", "  (DES_SETOR)", "  values (:DesSetor)"},
          "DesSetor", desSetor)
      .ExecSQL();
  confirmaRetendo();
  zeraDatasCalculo();
}

// Builds the text only, so RemoveSetor can use an empty result as leave to go on. A count of 1
// gives "Existe 1 ação", 2 gives "Existem 2 ações", and 0 or less gives no text.
QString MsgSetorUtilizado(qint64 qtdAcoes)
{
  if (qtdAcoes <= 0)
    return QString();
  const QString qtd = Listagem::FormataMascara(qtdAcoes, QStringLiteral("##,##0"));
  return qtdAcoes == 1
             ? QStringLiteral("Existe %1 ação que utiliza esse setor. Registro não removido.").arg(qtd)
             : QStringLiteral("Existem %1 ações que utilizam esse setor. Registro não removido.").arg(qtd);
}

bool RemoveSetor(int32_t idfSetor)
{
  // Tested before the stock count, because this sector has to stay even when no stock uses it.
  if (idfSetor == kIdfSetorFundos) {
    Dialogs::Erro(QStringLiteral("Setor utilizado pela importação. Registro não removido."));
    return false;
  }
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // Counts the ACAO rows pointing at the sector; a single one is enough to refuse the removal.
  const QString recusa = MsgSetorUtilizado(Conta(escreve(q, {"select count(*)",
                                                             "  from ACAO",
                                                             "  where IDF_SETOR = :IdfSetor"},
                                                         "IdfSetor", idfSetor)));
  if (!recusa.isEmpty()) {
    Dialogs::Erro(recusa);
    return false;
  }
  escreve(q, {"delete from SETOR", "  where IDF_SETOR = :IdfSetor"},
          "IdfSetor", idfSetor)
      .ExecSQL();
  confirmaRetendo();
  // Comes after the delete, so that the generator is set from the rows that remain. The floor has
  // to follow it, because this step may bring the generator below 23.
  AtualizaGenerator(QStringLiteral("GEN_SETOR_ID"), QStringLiteral("IDF_SETOR"), QStringLiteral("SETOR"));
  pisoGeradorSetor();
  confirmaRetendo();
  zeraDatasCalculo();
  return true;
}

void AbreLinkClasSetor()
{
  // The address is checked before it is handed over, and a refused one ends in a message instead
  // of a browser window.
  const QString link = ObtemLinkClasSetor();
  if (!ShellOpen::EnderecoPermitido(link)) {
    Dialogs::Erro(QStringLiteral("Link de classificação setorial inválido."));
    return;
  }
  ShellOpen::AbreEndereco(link);
}

// ------------------------------------------------------------ the screen

TDescricaoNavegacao DescricaoSetores()
{
  // Shared ownership keeps the record alive for the callbacks, which outlive this function. Each
  // call makes a new one, so two descriptions never share a record.
  auto regant = std::make_shared<t_regant>();

  TDescricaoNavegacao d;
  d.classe = QStringLiteral("TfrmSetores");
  d.nome = QStringLiteral("frmSetores");
  d.legenda = [] { return QStringLiteral("Setores"); };
  TCampoNavegacao des = TCampoNavegacao::DaColuna("editDesSetor", u"Setor", "DES_SETOR", {"SETOR.DES_SETOR"}, 30);
  des.obrigatorio = true;
  d.campos = {des};

  d.select = QStringLiteral("select IDF_SETOR,\n       DES_SETOR\n  from SETOR");
  d.ordem = QStringLiteral("DES_SETOR");
  d.selectListagem = QStringLiteral("select DES_SETOR\n  from SETOR");

  // Back to id 0 and an empty name, so that no callback works with the record shown before.
  d.aposLimpar = [regant](TControleNavegacao &, const QString &) { *regant = t_regant{}; };
  d.aposMostrar = [regant](TControleNavegacao &c) {
    regant->idf_setor = static_cast<int32_t>(c.Valor(QStringLiteral("IDF_SETOR")).toInt());
    // The remembered text of field 0 is the loaded name, later used as the old name of a rename.
    regant->des_setor = c.Lembrado(0);
  };
  d.validaRegistro = [regant](TControleNavegacao &c, const QString &modo) {
    const QString texto = c.Texto(0);
    // Mode "A" changes the shown record, so its own id is left out of the duplicate check; any
    // other mode passes 0.
    const int32_t proprio = modo == QLatin1String("A") ? regant->idf_setor : 0;
    // Compared without outer blanks because the writes below trim the name too; the message quotes
    // it as typed.
    if (ExisteDesSetor(texto.trimmed(), proprio))
      return c.FalhaCampo(0, QStringLiteral("Setor com a descrição \"%1\" já existe.").arg(texto));
    return true;
  };
  d.gravaAlteracao = [regant](TControleNavegacao &c) {
    if (!AtualizaSetores(regant->idf_setor, regant->des_setor, c.Texto(0).trimmed())) {
      // The rollback closed the selection: read again, the typed name kept.
      const QString digitado = c.Texto(0);
      c.Reconta();
      c.DefineTexto(0, digitado);
      return false;
    }
    // The new name may move the record: the position is kept, as the list
    // is ordered by name.
    c.Reconta();
    return true;
  };
  d.inclui = [](TControleNavegacao &c) {
    IncluiSetor(c.Texto(0).trimmed());
    return true;
  };
  // The result is not needed here, as RemoveSetor gives the user the reason for a refusal itself.
  d.remove = [regant](TControleNavegacao &) { RemoveSetor(regant->idf_setor); };
  d.lista = ListaNavegacao(TfrmLisSetores::Definicao, TfrmLisSetores::Registros);
  return d;
}

void ExecutaAbrirSetores() { AbreTelaItemMenu(5, QStringLiteral("TfrmSetores")); }

TfrmSetores::TfrmSetores(QWidget *parent) : TfrmNavegacao(DescricaoSetores(), nullptr, parent)
{
  auto *e = qobject_cast<QLineEdit *>(editDesSetor());
  // Letters as typed while searching, upper case for a record.
  ConverteAoDigitar(e, [this](const QString &texto) { return Estado().idc_selecao ? texto : texto.toUpper(); });

  btnBrowser = CriaBotaoNavegador(this, QStringLiteral("Abre o link de classificação setorial"));
  connect(btnBrowser, &QPushButton::clicked, this, [] { AbreLinkClasSetor(); });
  // Beside the field, in the frame's field grid.
  for (int i = 0; layout() && i < layout()->count(); ++i)
    if (auto *grade = qobject_cast<QGridLayout *>(layout()->itemAt(i)->layout())) {
      // Only the first grid found takes the button: row 0 is the row of the single field, and
      // column 2 lies to its right.
      grade->addWidget(btnBrowser, 0, 2);
      break;
    }
}

// ----------------------------------------------------------- the listing

namespace TfrmLisSetores {

Listagem::Definicao Definicao()
{
  Listagem::Definicao d;
  d.codigo = QStringLiteral("Lis-06");
  d.titulo = QStringLiteral("Listagem de Setores");
  d.colunas << Listagem::Coluna{QStringLiteral("Setor"), 80};
  d.rotuloTotal = QStringLiteral("Total de Setores :");
  return d;
}

// The reader sets one value per row, matching the single column in Definicao; a column added there
// needs its value here in the same position.
QList<Listagem::Registro> Registros(TQuery &relatorio)
{
  return LeRegistrosListagem(relatorio, [](TQuery &r) {
    return Listagem::Registro{r.FieldByName(QStringLiteral("DES_SETOR")).AsString().trimmed()};
  });
}

}  // namespace TfrmLisSetores
