/*
 * Finishes what a successful sign-in or registration starts. ConcluiInicializacao is the hub: it
 * loads the user's name and parameters, sets menu visibility by rights, fills the global lists,
 * fetches missing quotes, enables the window, then shows the pending notices and starts the timer.
 * The smaller functions compare engine versions and backup or quote dates, and some also serve the
 * start-up and the menu. Central queries run inside RotinaRemota or RotinaRemotaSemResultado.
 * Results travel in globals, so the order of the steps matters.
 */
#include "core/app/ConcluiInicializacao.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/ItensMenu.h"
#include "core/data/Negrito.h"
#include "core/data/Tabelas.h"
#include "core/session/ParametrosUsuario.h"
#include "core/session/Perfis.h"
#include "core/session/Usuario.h"
#include "core/sync/Desdobramentos.h"
#include "core/sync/Sincronizacao.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/ServicosCotacoes.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ShellOpen.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QVersionNumber>

using ComandosSql::escreve;

namespace {

// The calendar refuses to count without quote-date bounds, and a database
// without quotes has none.
bool temCotacoes() { return g_dat_cot_maxima != 0 && g_dat_cot_minima != 0; }

// The business day `dias` days before `data`, clamped to the quote dates
// when there are quotes.
TDateTime diasUteisAntes(SmallInt dias, TDateTime data)
{
  if (temCotacoes())
    return SomaDiasUteis(static_cast<SmallInt>(-dias), QStringLiteral("N"), data, g_dat_cot_maxima,
                         g_dat_cot_minima);
  // Without quotes `data` itself serves as both bounds, since the two quote dates are zero.
  return SomaDiasUteis(static_cast<SmallInt>(-dias), QString(), data, data, data);
}

// Step 10: the quote files the installation lacks. True when something was
// downloaded.
bool importaCotacoesPendentes()
{
  if (!Cotacoes().SemArquivoCotahist())
    return false;
  // A database that has quotes downloads more only when they are late; an empty one skips this
  // test.
  if (temCotacoes() && !VerCotacoesAtrasadas())
    return false;
  if (!Cotacoes().TemCotacao())
    return false;
  bool baixou = false;
  {
    // The inner block destroys the wait box before the import or an error message opens.
    TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Verificando as cotações..."));
    baixou = Cotacoes().DownloadCotacoes();
  }
  if (baixou && !Cotacoes().ExecutaAbrirImporta(QStringLiteral("I")))
    Dialogs::Erro(QStringLiteral("Não foi possível importar as cotações."));
  return baixou;
}

void avisaRevisoesExpiradas()
{
  const int k = ContaRevisaoExpirada();
  if (k == 1)
    Dialogs::Informacao(QStringLiteral("Existe 1 ação com revisão expirada em Ações Lista Negra."));
  else if (k > 1)
    Dialogs::Informacao(QStringLiteral("Existem %1 ações com revisão expirada em Ações Lista Negra.").arg(k));
}

void ofereceReinstalacao()
{
  // The question is asked only when the local engine is older than the published one.
  if (VerVersaoBanco() || !PerguntaReinstalacao())
    return;
  // The completion still runs to its end; the message loop then ends as
  // soon as it starts.
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void lembraBackup()
{
  if (!VerBackupAtrasado())
    return;
  QMessageBox caixa;
  caixa.setIcon(QMessageBox::Information);
  caixa.setWindowTitle(QStringLiteral("Informação"));
  caixa.setText(QStringLiteral("Último backup do banco \"ACOES.FDB\" realizado há mais de %1 dias.")
                    .arg(g_nro_dias_backup));
  QPushButton *ok = caixa.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  QPushButton *ignorar = caixa.addButton(QStringLiteral("Ignorar"), QMessageBox::RejectRole);
  caixa.setDefaultButton(ok);
  // Escape counts as Ignorar, so leaving the box that way does not open the backup screen.
  caixa.setEscapeButton(ignorar);
  Dialogs::Executa(caixa);
  if (caixa.clickedButton() == ok)
    MostraTela(QStringLiteral("TfrmBackupRestore"));
}

// Version texts compare as numbers, part by part; what follows the numbers
// decides between equal numbers.
bool versaoMenor(const QString &a, const QString &b)
{
  // fromString stores in fimA and fimB where the numbers end. So "3.0.9" is less than "3.0.10"
  // because 9 < 10, though as text it would be greater; "3.0.10a" and "3.0.10b" tie on numbers and
  // their rests "a" and "b" decide.
  qsizetype fimA = 0, fimB = 0;
  const QVersionNumber na = QVersionNumber::fromString(a, &fimA);
  const QVersionNumber nb = QVersionNumber::fromString(b, &fimB);
  const int c = QVersionNumber::compare(na, nb);
  if (c != 0)
    return c < 0;
  return a.mid(fimA) < b.mid(fimB);
}

}  // namespace

bool AtrazoAtualizacao()
{
  return RotinaRemota("AtrazoAtualizacao", false, [] {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    const TDateTime ultima = PrimeiroValor(escreve(q, {"select dat_ult_cotacao",
                                                       "  from usuario",
                                                       " where cpf_usuario = :CpfUsuario"},
                                                   "CpfUsuario", g_cpf_administrador)).AsDateTime();
    // The test is strict: with g_nro_dias_atraso at 5, a last quote dated exactly on the limit is
    // not late yet.
    return ultima < diasUteisAntes(static_cast<SmallInt>(g_nro_dias_atraso), FromQDate(Clock::hoje()));
  });
}

void AtualizaDatUltCotacao()
{
  RotinaRemotaSemResultado("AtualizaDatUltCotacao", [] {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    escreve(q, {"update usuario",
                "   set dat_ult_cotacao = :DatUltCotacao",
                " where cpf_usuario = :CpfUsuario"});
    // Sends g_dat_cot_maxima as it stands, without its time part; after an import it must be
    // refreshed before this call.
    q.ParamByName(QStringLiteral("DatUltCotacao")).AsDate(DateOf(g_dat_cot_maxima));
    q.ParamByName(QStringLiteral("CpfUsuario")).AsString(g_cpf_usuario);
    q.ExecSQL();
  });
}

void VerificaParamLinks()
{
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem,
                         QStringLiteral("Aguarde. Verificando os parâmetros das ações..."));
  const int faltantes = ContaParamLinksFaltantes();
  // Closed by hand so that the wait box does not stand over the message or the register.
  espera.Fecha();
  if (faltantes == 0)
    return;
  Dialogs::Informacao(QStringLiteral("Existem %1 ações sem parâmetro no mercado atual.").arg(faltantes));
  // MostraTela blocks until the screen closes, so the flag is set for just that time.
  g_idc_tela_aberta = true;
  MostraTela(QStringLiteral("TfrmLinksAcoes"));
  g_idc_tela_aberta = false;
}

void VersaoBancoLocal(QString &versao)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // In Firebird rdb$database holds a single row, so this select yields one value.
  versao = PrimeiroValor(escreve(q, {"select rdb$get_context (:System, :EngineVersion) as VERSAO",
                                     "  from rdb$database"},
                                 "System", QStringLiteral("SYSTEM"), "EngineVersion", QStringLiteral("ENGINE_VERSION"))).AsString();
}

void VersaoBancoRemoto(QString &versao)
{
  versao = RotinaRemota("VersaoBancoRemoto", QString(), [] {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    escreve(q, {"select nro_versao_atual",
                "  from versao_banco"});
    return PrimeiroValor(q).AsString();
  });
}

void AtuVersaoBanco()
{
  QString versao;
  VersaoBancoLocal(versao);
  // Stops here so that an unknown local version cannot overwrite the published text with an empty
  // one.
  if (versao.isEmpty())
    return;
  RotinaRemotaSemResultado("AtuVersaoBanco", [&versao] {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    // With no where clause the update reaches every row of versao_banco; it inserts nothing when
    // the table is empty.
    escreve(q, {"update versao_banco",
                "   set nro_versao_atual = :NroVersaoAtual"},
            "NroVersaoAtual", versao)
        .ExecSQL();
  });
}

bool PerguntaReinstalacao()
{
  if (!Dialogs::Confirmacao(QStringLiteral(
          "Existe uma nova versão do sistema disponível. Deseja fazer o download e a reinstalação?")))
    return false;
  if (!g_des_site.isEmpty())
    ShellOpen::AbreEndereco(QStringLiteral("https://") + g_des_site);
  Dialogs::Informacao(QStringLiteral("O sistema será encerrado para a reinstalação."));
  return true;
}

bool VerVersaoBanco()
{
  QString local, remota;
  VersaoBancoLocal(local);
  VersaoBancoRemoto(remota);
  // An empty published version is never the greater one, so a failed remote read counts as up to
  // date and no reinstallation is offered.
  return !versaoMenor(local.trimmed(), remota.trimmed());
}

bool VerBackupAtrasado()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"select DAT_ULT_BACKUP",
              "  from PARAMETRO_SISTEMA"});
  // With g_nro_dias_backup at 7, the limit is midnight seven days ago: a backup made eight days
  // ago is late, one made six days ago is not.
  return PrimeiroValor(q).AsDateTime() < FromQDate(Clock::hoje()) - g_nro_dias_backup;
}

void ConcluiInicializacao()
{
  TfrmMenuPrincipal *menu = frmMenuPrincipal;

  // 1-3: who is signed in, and the profile's parameters.
  g_nom_usuario = TraduzUsuario(g_cpf_usuario);
  MostraLegendaPrincipal();
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Concluindo a inicialização..."));
  CarregaParametrosUsuario();

  // 4: the filter switch, on the toolbar and in the menu, says what it will do.
  menu->MostraChaveFiltros(ObtemIdcFiltroAcoes());

  // 5: rights. The separator ends up visible for the administrator only.
  const bool manutencao = VerUsuarioAdministrador();
  // FormCreate hid the sector and holiday entries; a maintainer gets them back here.
  for (QAction *a : {menu->miteSeparador7, menu->miteEstatisticasAcessos, menu->miteDesdobra, menu->tbtnSetores,
                     menu->miteSetores, menu->tbtnFeriados, menu->miteFeriados})
    a->setVisible(manutencao);
  const bool admin = VerUsuarioAdmin();
  for (QAction *a : {menu->miteSeparador7, menu->miteZerarSenha, menu->miteRemover, menu->miteAlteraBanco,
                     menu->miteErrosSistema, menu->miteParSistema})
    a->setVisible(admin);
  // The administrator's installation sets the version that VerVersaoBanco compares the others
  // with.
  if (admin)
    AtuVersaoBanco();
  ProcessaPintura();

  // 6-9: the engine's references, the global lists, the market fragment.
  Cotacoes().CarregaCotMax();
  g_lis_arquivos_importacao.clear();
  g_lis_nro_cotacoes.clear();
  g_lis_acoes_negrito.clear();
  g_lis_setores_negrito.clear();
  CarregaAcoesNegrito();
  CarregaSetoresNegrito();
  g_sql_tipo_mercado = ObtemSqlTipoMercado(g_parame.cod_mercado);
  // Closed before the steps below, which open wait boxes and dialogs of their own.
  espera.Fecha();

  // 10-16. First what an earlier run committed but never uploaded: the
  // server has just answered the sign-in.
  Cotacoes().EnviaArquivosPendentes();
  const bool baixou = importaCotacoesPendentes();
  // Waits for the import to end, so the user cannot start a menu action in the middle of it.
  HabilitaMenuPrincipal();
  AtualizaZoomGraficos();
  // Worked out after the import, which may have brought newer quotes; zero means there are none to
  // count back from.
  g_dat_acao_nova = temCotacoes() ? diasUteisAntes(g_parame.nro_acoes_novas, g_dat_cot_maxima) : 0;
  g_cod_mercado_ant.fill(g_cod_mercado_nenhum);
  // A ready-made condition to paste into a query: that query must give the alias `a` to the table
  // holding COD_ACAO. The user id is fixed in the text, so it must be rebuilt when g_idf_usuario
  // changes.
  g_sql_lista_negra = QStringLiteral(" a.COD_ACAO not in   (select COD_ACAO      from ACAO_LISTA_NEGRA      where IDF_USUARIO = ")
                      + QString::number(g_idf_usuario) + QStringLiteral(")");
  AjustaNroDiasIndices();

  // 17-21: the pending notices, then the keep-alive.
  avisaRevisoesExpiradas();
  if (manutencao) {
    // After an import the split detection has shown the file already.
    if (!baixou)
      MostraDesdobraAgrupa();
  } else {
    ofereceReinstalacao();
  }
  if (admin)
    VerLogErroSistema();
  lembraBackup();
  // Started last, once the notices above have been answered.
  menu->tmrMenuPrincipal->start();
}
