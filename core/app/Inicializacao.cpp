#include "core/app/Inicializacao.h"

#include "core/app/ConcluiInicializacao.h"
#include "core/app/MenuPrincipal.h"
#include "core/base/Global.h"
#include "core/base/Processos.h"
#include "core/data/Aplicativo.h"
#include "core/data/CacheCarga.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/ItensMenu.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/Progresso.h"
#include "core/data/PastaImportacao.h"
#include "core/data/Tabelas.h"
#include "core/session/DadosUsuario.h"
#include "core/session/EsqueciSenha.h"
#include "core/session/NovaSenha.h"
#include "core/session/SenhaUsuario.h"
#include "core/session/Usuario.h"
#include "core/sync/Sincronizacao.h"
#include "core/widgets/Abertura.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Planilha.h"
#include "platform/ProgramEnd.h"
#include "platform/ShellOpen.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>

#include <memory>

using ComandosSql::escreve;

namespace {

void fechaAbertura()
{
  delete frmAbertura;
  frmAbertura = nullptr;
}

// Waits, saying so on the splash, while another program of the system works
// on the database file: the care after the last end, or a restore.
void aguardaCuidadosBanco()
{
  bool esperou = false;
  for (;;) {
    if (VerCompactacaoEmAndamento()) {
      // The user is waiting: the restore is put off to a later end, and the
      // wait is the backup's rest alone.
      AdiaRestauracaoEmAndamento();
      AguardaCompactacao(AvisaReexibicao, [](const t_andamento_cuidado &a) {
        AvisaAndamento(TextoAndamentoCompactacao(a), a.percentual);
      });
    } else if (VerRestauracaoEmAndamento()) {
      AvisaSituacao(QStringLiteral("Aguardando a restauração..."));
      AguardaRestauracao(AvisaReexibicao);
    } else {
      break;
    }
    esperou = true;
  }
  if (esperou)
    AvisaSituacao(QStringLiteral("Carregando..."));
}

[[noreturn]] void encerra(int codigo)
{
  fechaAbertura();
  ProgramEnd::Termina(codigo);
}

void abreSite()
{
  if (!g_des_site.isEmpty())
    ShellOpen::AbreEndereco(QStringLiteral("https://") + g_des_site);
}

void falhaBanco()
{
  // The splash goes first: nothing stands over the message.
  fechaAbertura();
  const QString inicio = QStringLiteral("Falha ao tentar conectar o banco \"") + ObtemArquivoBancoLocal()
                         + QStringLiteral("\". ");
  const QString reinstale = QStringLiteral(
      "Verifique o ANTIVÍRUS. Se não resolver, faça o download da nova versão e reinstale o sistema.");
  switch (g_cod_erro_banco) {
  case 2:
    Dialogs::Erro(QStringLiteral("Falha ao tentar conectar o banco MySQL. ") + reinstale);
    abreSite();
    break;
  case 3:
    Dialogs::Erro(inicio + QStringLiteral("O sistema já está sendo executado."));
    break;
  case 4:
    Dialogs::Erro(QStringLiteral("Não há espaço livre na pasta temporária \"%1\": o banco de dados local precisa de "
                                 "ao menos 4 MB livres nela para ser aberto. Libere espaço nessa pasta e inicie o "
                                 "sistema novamente.")
                      .arg(PastaTemporariaSemEspaco()));
    break;
  default:
    Dialogs::Erro(inicio + reinstale);
    abreSite();
    break;
  }
  encerra(1);
}

qint64 leInteiro(const QString &sql, const QString &parametro = QString(), qint64 valor = 0)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  q.SqlClear();
  q.SqlAdd(sql);
  if (!parametro.isEmpty())
    q.ParamByName(parametro).AsInteger(valor);
  return PrimeiroValor(q).AsInteger();
}

void registraNovoUsuario()
{
  g_idc_novo_usuario = true;
  if (Dialogs::Executa(*frmUsuario) != QDialog::Accepted)
    encerra(0);
  g_idc_novo_usuario = false;
}

// Signs the last user in (or registers anew when the central user is gone).
void entraUsuario()
{
  g_idc_novo_usuario = false;
  qint64 idfUsuario = leInteiro(QStringLiteral("select IDF_ULT_USUARIO from PARAMETRO_SISTEMA"));
  if (idfUsuario == 0) {
    idfUsuario = leInteiro(QStringLiteral("select min (IDF_USUARIO) from USUARIO"));
    const qint64 idfPerfil = leInteiro(QStringLiteral("select min (IDF_PERFIL) from PERFIL where IDF_USUARIO = :IdfUsuario"),
                                       QStringLiteral("IdfUsuario"), idfUsuario);
    GravaUltUsuarioPerfil(static_cast<int32_t>(idfUsuario), static_cast<int32_t>(idfPerfil));
  }
  const QString cpf = ObtemCpfUsuario(static_cast<int32_t>(idfUsuario));
  VerificaServidor();

  enum class Passo { Entrar, NovaSenha, Registrar, Falha };
  const Passo passo = RotinaRemota("VerificaSenha", Passo::Falha, [&] {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    escreve(q, {"select cod_senha",
                "  from usuario",
                " where cpf_usuario = :CpfUsuario and",
                "       idt_status = 'A'"});
    q.ParamByName(QStringLiteral("CpfUsuario")).AsString(cpf);
    q.Open();
    const bool existe = !q.Eof();
    const qint64 codigo = existe ? q.FieldByName(QStringLiteral("cod_senha")).AsInteger() : 0;
    q.Close();
    if (!existe)
      return Passo::Registrar;
    return codigo == 0 ? Passo::NovaSenha : Passo::Entrar;
  });

  switch (passo) {
  case Passo::Falha:
    // Never leave the user before a disabled window: end, as the other
    // fatal conditions do.
    Dialogs::Erro(QStringLiteral("Falha ao verificar o usuário no servidor. O sistema será encerrado."));
    encerra(1);
  case Passo::Registrar:
    g_idf_usuario = static_cast<int32_t>(idfUsuario);
    RemoveUsuarioLocal(QStringLiteral("E"));
    registraNovoUsuario();
    ConcluiInicializacao();
    return;
  case Passo::NovaSenha:
    g_idc_atraso_atualizacao = AtrazoAtualizacao();
    g_des_senha.clear();
    if (!ObtemNovaSenha(cpf))
      encerra(0);
    break;
  case Passo::Entrar:
    g_idc_atraso_atualizacao = AtrazoAtualizacao();
    g_des_senha.clear();
    break;
  }
  if (Dialogs::Executa(*frmSenhaUsuario) != QDialog::Accepted)
    encerra(0);
  ConcluiInicializacao();
}

// Between two paintings of a wait box that a pull keeps alive.
constexpr qint64 IntervaloPinturaMs = 50;

}  // namespace

void InstalaAvisosSincronizacao()
{
  // The pulls call these once per stock, ten thousand times after an import
  // into a year of every record: the box is painted again at most every
  // IntervaloPinturaMs (a new text at once), which still looks alive.
  struct Pintura {
    QElapsedTimer desde;
    QString texto;
    bool devida()
    {
      if (desde.isValid() && desde.elapsed() < IntervaloPinturaMs)
        return false;
      desde.start();
      return true;
    }
  };
  const auto pintura = std::make_shared<Pintura>();
  AvisosSincronizacao a;
  a.Andamento = [pintura](const QString &texto) {
    if (texto != pintura->texto) {
      pintura->texto = texto;
      pintura->desde.start();
      AtualizaMensagem(texto);
    } else if (pintura->devida()) {
      AtualizaMensagem(texto);
    }
  };
  a.Reexibe = [] {
    if (frmMensagem)
      frmMensagem->show();
    ProcessaPintura();
  };
  a.Repinta = [pintura] {
    if (pintura->devida())
      ProcessaPintura();
  };
  DefineAvisosSincronizacao(std::move(a));
}

void ConcluiEncerramento()
{
  if (!dtmTabelas || !VerCompactacaoPendente())
    return;
  dtmTabelas->FechaConexoes();
  IniciaCompactacaoPendente();
}

void DefineFormatoData() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

bool VerFormatoDataCurta(const QLocale &local)
{
  return local.dateFormat(QLocale::ShortFormat) == QLatin1String("dd/MM/yyyy");
}

bool VerificaFormatoData(const QLocale &local)
{
  if (VerFormatoDataCurta(local))
    return true;
  // The program chose its locale itself: what is left to mend is the Qt
  // library that describes it.
  Dialogs::Erro(QStringLiteral("O formato da data abreviada está incorreto: as datas aparecem como \"%1\" e não "
                               "no formato \"dd/MM/aaaa\" (\"31/12/2024\"). Para corrigir esse problema, atualize "
                               "os pacotes do Qt 6 do sistema ou faça o download da nova versão e reinstale o "
                               "sistema.")
                    .arg(local.toString(QDate(2024, 12, 31), QLocale::ShortFormat)));
  return false;
}

void ExecutaInicializacao()
{
  // 1-2. The application, the windows the start-up creates, the data module.
  QApplication::setApplicationDisplayName(QString());
  qApp->setApplicationName(QStringLiteral("Velbrook"));
  DefineFormatoData();
  g_dir_usuario = QDir::homePath();
  g_idc_erro_banco = false;
  CarregaConstantesConfiguradas();
  InstalaAvisosSincronizacao();
  if (!frmMenuPrincipal)
    frmMenuPrincipal = new TfrmMenuPrincipal();
  // Made ahead of their first use, when their subsystem is there.
  for (const char *tela : {"TfrmParSistema", "TfrmImportaAcoes", "TfrmRelDesdobra"})
    if (TelaRegistrada(QString::fromLatin1(tela)))
      ObtemTela(QString::fromLatin1(tela));
  frmAbertura = new TfrmAbertura();
  frmAbertura->show();
  frmAbertura->repaint();
  ProcessaPintura();
  // The compaction after the last end may still run, or the installer or
  // the restorer may be replacing the database: it is theirs alone until
  // they end.
  aguardaCuidadosBanco();
  if (!dtmTabelas)
    dtmTabelas = new TdtmTabelas();
  dtmTabelas->DataModuleCreate();

  // 3. Start-up failures.
  if (g_idc_erro_banco)
    falhaBanco();

  // 4. Started directly: hand the start over to the launcher.
  const QString pasta = QCoreApplication::applicationDirPath();
  if (ExecutaTrocaLauncher(pasta))
    encerra(0);

  // What a run killed halfway left: the files an import unpacked, the
  // partial copies of the database care. A program still running keeps its
  // own.
  LimpaPastaTemporariaImportacao();
  LimpaArquivosParciais();
  // A large import killed during its load: its page cache goes back and the
  // database is rebuilt without what the load left, before anything reads
  // the quotes (every reader would meet the killed load's records).
  QString falhaRecuperacao;
  if (RecuperaCargaInterrompida(&falhaRecuperacao) == t_carga_interrompida::Falhou && !falhaRecuperacao.isEmpty())
    Dialogs::Erro(falhaRecuperacao);
  // A care after the last end that failed is told once, and logged.
  if (const QString falhaCuidado = RegistraFalhaCompactacao(); !falhaCuidado.isEmpty())
    Dialogs::Erro(falhaCuidado);

  // 5. Date format.
  if (!VerificaFormatoData())
    encerra(1);

  // 6. Sign-in forms and wait boxes.
  if (!frmSenhaUsuario)
    frmSenhaUsuario = new TfrmSenhaUsuario();
  if (!frmUsuario)
    frmUsuario = new TfrmUsuario();
  if (!frmNovaSenha)
    frmNovaSenha = new TfrmNovaSenha();
  if (!frmEsqueciSenha)
    frmEsqueciSenha = new TfrmEsqueciSenha();

  // 7. New-feature marks.
  VerItemMenuNovo([](int numero) { frmMenuPrincipal->MarcaItemNovo(numero); });

  // 8. Holidays of the current year.
  g_lis_feriados.clear();
  switch (AtualizaFeriados()) {
  case t_atufer::Substituidos:
    CarregaFeriados();
    break;
  case t_atufer::AnoAusente:
    if (GeraFeriados()) {
      fechaAbertura();
      if (!frmMenuPrincipal->ExecutaAbrirFeriados(QStringLiteral("F"))) {
        RemoveFeriados();
        g_idc_erro_banco = true;
        encerra(0);
      }
      // An OK without changes saved nothing: the local table and the list
      // take the year from the server either way.
      AtualizaFeriados();
      CarregaFeriados();
      frmAbertura = new TfrmAbertura();
      frmAbertura->show();
    } else {
      CarregaFeriados();
    }
    break;
  case t_atufer::Erro:
    // Nothing generated or removed: the local calendar stays as it was.
    CarregaFeriados();
    break;
  }

  // 9. Daily care of the local database.
  ExecutaManutencaoDiaria();

  // 10. The installer is not needed once the program runs.
  QFile::remove(QDir(pasta).filePath(QStringLiteral("Merisk")));
  // Nor are the exported sheets of earlier days.
  Planilha::RemovePlanilhasAntigas(Clock::agora());

  // 11. The main window, still disabled.
  fechaAbertura();
  frmMenuPrincipal->show();
  frmMenuPrincipal->FormShow();
  frmMenuPrincipal->repaint();
  ProcessaPintura();

  // 12. Registration or sign-in.
  if (ContaUsuarios() == 0) {
    registraNovoUsuario();
    GravaDatUltBackup();
    ConcluiInicializacao();
  } else {
    entraUsuario();
  }
}
