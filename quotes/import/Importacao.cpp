#include "quotes/import/Importacao.h"

#include "core/app/AcessoItemMenu.h"
#include "core/app/ConcluiInicializacao.h"
#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/CacheCarga.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/PastaImportacao.h"
#include "core/data/Tabelas.h"
#include "core/sql/ErrosBanco.h"
#include "core/sync/Desdobramentos.h"
#include "core/sync/Sincronizacao.h"
#include "core/widgets/GlobalRotinasTela.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/JanelaPrincipal.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ErrosSistema.h"
#include "platform/Settings.h"
#include "platform/ShellOpen.h"
#include "quotes/import/InclusaoCotacoes.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>

using ComandosSql::acrescenta;

int32_t g_qtd_linhas_lidas = 0;
int32_t g_qtd_cotacoes_importadas = 0;
TDateTime g_dat_prox_cotacao = 0;
QString g_des_dat_esperada;

namespace {

std::function<void(int32_t)> s_antesDeVerificar;
std::function<void()> s_antesDoEnvio;

// Lines between two looks at the Cancel button (and two repaints): often
// enough to answer at once, rare enough not to slow the loop.
constexpr int32_t LinhasPorVerificacao = 256;

QString aspas(const QString &nome) { return QLatin1Char('"') + nome + QLatin1Char('"'); }

// The files read go, but only from Downloads: one picked elsewhere is the
// user's own copy.
void excluiArquivos(const QList<TArquivoCotahist> &arquivos)
{
  for (const TArquivoCotahist &a : arquivos)
    if (VerArquivoDownloads(a.Caminho()))
      QFile::remove(a.Caminho());
}

// Business day `dias` away from `data`, with the quote-date bounds when there
// are quotes (the calendar refuses to count without them).
TDateTime diasUteis(SmallInt dias, const QString &limita, TDateTime data)
{
  if (g_dat_cot_maxima != 0 && g_dat_cot_minima != 0)
    return SomaDiasUteis(dias, limita, data, g_dat_cot_maxima, g_dat_cot_minima);
  return SomaDiasUteis(dias, QString(), data, data, data);
}

// The local database holds quotes of that day.
bool diaImportado(TDateTime dia)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryDiaImportado")};
  acrescenta(q, {"select count(*) as QTD",
                 "  from COTACAO",
                 " where DAT_ACAO = :DatAcao"});
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(dia);
  return Existe(q);
}

QString formataQuantidade(int64_t n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

// The files the user picks in the main window's open dialog, each name read once.
QList<TArquivoCotahist> escolheArquivos()
{
  QFileDialog dialogo(JanelaPrincipal());
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  dialogo.setOption(QFileDialog::ReadOnly);
  dialogo.setFileMode(QFileDialog::ExistingFiles);
  dialogo.setAcceptMode(QFileDialog::AcceptOpen);
  dialogo.setNameFilter(QStringLiteral("Arquivos Cotações (*.zip *.rar *.ZIP *.RAR)"));
  dialogo.setSizeGripEnabled(true);
  // A folder that does not exist would open the dialog in the program's.
  const QString downloads = ObtemPastaDownloads();
  QDir().mkpath(downloads);
  dialogo.setDirectory(downloads);
  dialogo.selectFile(QString());
  AlteraModoExibicaoArquivos(&dialogo, QStringLiteral("Detalhes"));
  QObject::connect(&dialogo, &QFileDialog::directoryEntered, &dialogo,
                   [&dialogo] { AlteraModoExibicaoArquivos(&dialogo, QStringLiteral("Detalhes")); });
  if (Dialogs::Executa(dialogo) != QDialog::Accepted)
    return {};
  // The dialog gives its name order, where days sort before months.
  return OrdenaArquivosPorData(LeArquivosCotahist(dialogo.selectedFiles()));
}

// The checks every listed file passes before anything is read.
bool verificaArquivos(const QList<TArquivoCotahist> &arquivos)
{
  bool depoisDePeriodo = false;
  for (int i = 0; i < arquivos.size(); ++i) {
    const TArquivoCotahist &arquivo = arquivos[i];
    const QString &nome = arquivo.Nome();
    if (!arquivo.ExtensaoAceita()) {
      Dialogs::Erro(QStringLiteral("Arquivo %1 com extensão inválida.").arg(aspas(nome)));
      return false;
    }
    const QFileInfo info(arquivo.Caminho());
    if (!info.isFile() || info.size() == 0) {
      Dialogs::Erro(QStringLiteral("Arquivo %1 corrompido.").arg(aspas(nome)));
      return false;
    }
    const TipoCotahist tipo = arquivo.Tipo();
    if (tipo == TipoCotahist::Diario) {
      // After a monthly or yearly file of the same selection the dates that
      // precede a daily file are only known once that file is read: the
      // sequence is not checked there. Its name still gives the only day its
      // records may have.
      const TDateTime dia = arquivo.DataNome();
      if (depoisDePeriodo && dia == 0) {
        Dialogs::Erro(QStringLiteral("Arquivo %1 com nome inválido.").arg(aspas(nome)));
        return false;
      }
      // A day after the machine's today: the clock may be what is wrong, so
      // the file stays for when it is mended.
      const TDateTime hoje = FromQDate(Clock::hoje());
      if (dia > hoje) {
        Dialogs::Erro(QStringLiteral("Arquivo %1 é do dia %2, posterior à data de hoje do sistema (%3). "
                                     "Verifique a data do computador e importe o arquivo novamente.")
                          .arg(aspas(nome), DateToStr(dia), DateToStr(hoje)));
        return false;
      }
      if (!depoisDePeriodo && !VerificaSequenciaImportacao(arquivo, i)) {
        if (g_des_dat_esperada.isEmpty())
          Dialogs::Erro(QStringLiteral("Arquivo %1 com nome inválido.").arg(aspas(nome)));
        else
          Dialogs::Erro(QStringLiteral("Importação fora de sequência. Importe o arquivo do dia %1.")
                            .arg(g_des_dat_esperada));
        return false;
      }
    } else if (tipo == TipoCotahist::Mensal || tipo == TipoCotahist::Anual) {
      if (!arquivo.InicioPeriodo().isValid()) {
        Dialogs::Erro(QStringLiteral("Arquivo %1 com nome inválido.").arg(aspas(nome)));
        return false;
      }
      depoisDePeriodo = true;
    }
  }
  return true;
}

// "<oQue>." and, when the engine's failure was the system's on a file (a
// disk without room for the database to grow), why and on which file.
QString falhaBanco(const QString &oQue, const QString &erroBanco)
{
  QString arquivo;
  const int erro = ErroSistemaBanco(erroBanco, &arquivo);
  if (erro == 0)
    return oQue + QLatin1Char('.');
  if (arquivo.isEmpty())
    arquivo = ObtemArquivoBancoLocal();
  return FalhaArquivoImportacao(oQue + QStringLiteral(" no arquivo ") + aspas(QDir::toNativeSeparators(arquivo)),
                                ErrosSistema::Descricao(erro), erro);
}

QString erroInclusao(const QString &codigo, const QString &erroBanco)
{
  return falhaBanco(QStringLiteral("Erro ao incluir ação %1").arg(aspas(codigo)), erroBanco);
}

// Closes the wait box and gives the main window back, then shows the error.
bool encerraComErro(TGuardaMensagem &caixa, const QString &mensagem)
{
  caixa.Fecha();
  HabilitaJanelaPrincipal();
  Dialogs::Erro(mensagem);
  return false;
}

// Unpacks each chosen archive into `pasta` and checks every quote file
// whole before anything is read: the files to read in `textos`, their lines
// in g_qtd_itens; false with the message in `erro`, and `danificado` the
// position of the chosen file whose content is at fault (-1 when the fault
// is the disk's).
bool preparaTextos(const QList<TArquivoCotahist> &arquivos, const QString &pasta, QStringList &textos, QString &erro,
                   int &danificado)
{
  danificado = -1;
  g_qtd_itens = 0;
  for (int i = 0; i < arquivos.size(); ++i) {
    const TArquivoCotahist &arquivo = arquivos[i];
    const QString &nome = arquivo.Nome();
    QString texto = arquivo.Caminho();
    if (arquivo.Zip()) {
      try {
        texto = ExtraiArquivoZip(arquivo.Caminho(), pasta, arquivo.Membro());
      } catch (const EArquivoDanificado &e) {
        erro = e.Message();
        danificado = i;
        return false;
      } catch (const Exception &e) {
        erro = e.Message();
        return false;
      }
    }
    int32_t linhas = 0;
    switch (VerificaIntegridadeCotahist(texto, linhas, arquivo)) {
    case Integridade::Completo:
      break;
    case Integridade::Vazio:
      linhas = 0;
      break;
    case Integridade::CabecalhoInvalido:
    case Integridade::Danificado:
      erro = QStringLiteral("Arquivo de cotações %1 corrompido.").arg(aspas(nome));
      danificado = i;
      return false;
    case Integridade::Incompleto:
      erro = QStringLiteral("Arquivo de cotações %1 incompleto. Efetue o download novamente.").arg(aspas(nome));
      danificado = i;
      return false;
    }
    textos.append(texto);
    g_qtd_itens += linhas;
  }
  return true;
}

// How the reading of the quote files ended.
enum class Desfecho { Importada, Cancelada, Falhou };

// Reads the quote files into the local database in one transaction,
// committed only once every file went in; a failure (its message in `erro`)
// or the user's Cancel rolls it all back; `danificado` is then the position
// of the file refused for what it holds (-1 for any other failure).
// `registros` gets each file's quote records. Each file of `centrais` that
// had records has its day marked as waiting for the central archive in the
// same transaction and its text kept for the upload; those that could not
// be marked are in `semMarca`, to be uploaded at once.
Desfecho incluiCotacoes(const QList<TArquivoCotahist> &arquivos, const QStringList &textos, QString &erro,
                        int &danificado, QList<int32_t> &registros, const QList<int> &centrais,
                        QList<int> &semMarca)
{
  semMarca.clear();
  danificado = -1;
  registros.clear();
  ProgressoMensCancela().inicia(g_qtd_itens);
  g_qtd_linhas_lidas = 0;
  g_qtd_cotacoes_importadas = 0;
  // A large load runs on a page cache of its own, put back once both
  // transactions below have ended, whichever way.
  const TCacheCarga cache(g_qtd_itens, TCacheCarga::Tamanho::DaCarga);
  // Every statement of the insertion runs in the insertion's own
  // transaction, committed just before the local connection's; any other
  // way out rolls both back.
  TInclusaoCotacoes inclusao(CotacoesPorBloco, TInclusaoCotacoes::Via::Cliente);
  TGuardaTransacao transacao(dtmTabelas->ibtransAcoes());
  try {
    inclusao.Inicia();
  } catch (const Exception &e) {
    GravaLogErroSistema(QStringLiteral("ExecutaAbrirImporta"), e.Message());
    erro = QStringLiteral("Erro ao ler as ações do banco local.");
    return Desfecho::Falhou;
  }
  for (int i = 0; i < textos.size(); ++i) {
    const QString &nome = arquivos[i].Nome();
    const TPeriodoCotahist periodo = arquivos[i].Periodo();
    registros.append(0);
    LeitorLinhas leitor(textos[i]);
    if (!leitor.Abre()) {
      erro = QStringLiteral("Arquivo %1 corrompido.").arg(aspas(nome));
      return Desfecho::Falhou;
    }
    QByteArrayView linha;
    // One record for every line: its buffers are reused.
    TRegistroCotacao registro;
    TCotacoesArquivo lidas;
    while (leitor.Proxima(linha)) {
      const LeituraCotahist leitura = LeRegistroCotahist(linha, registro);
      if (leitura == LeituraCotahist::CabecalhoInvalido || leitura == LeituraCotahist::Danificada ||
          (leitura == LeituraCotahist::Cotacao && (!periodo.contem(registro.data) || !lidas.Registra(registro)))) {
        erro = QStringLiteral("Arquivo de cotações %1 corrompido.").arg(aspas(nome));
        danificado = i;
        return Desfecho::Falhou;
      }
      bool incluiu = true;
      QString codigo;
      QString erroBanco;
      if (leitura == LeituraCotahist::Cotacao) {
        ++registros.last();
        try {
          incluiu = inclusao.Inclui(registro);
          // A refused block names its own record, read some lines before.
          if (!incluiu)
            codigo = inclusao.CodigoComErro();
        } catch (const Exception &e) {
          GravaLogErroSistema(QStringLiteral("IncluiAcao"), e.Message());
          codigo = QString::fromUtf8(registro.Codigo());
          erroBanco = e.Message();
          incluiu = false;
        }
      }
      if (!incluiu) {
        erro = erroInclusao(codigo, erroBanco.isEmpty() ? inclusao.ErroBanco() : erroBanco);
        return Desfecho::Falhou;
      }
      ++g_qtd_linhas_lidas;
      if (g_qtd_linhas_lidas % LinhasPorVerificacao == 0) {
        ProgressoMensCancela().avanca(g_qtd_linhas_lidas);
        if (s_antesDeVerificar)
          s_antesDeVerificar(g_qtd_linhas_lidas);
        if (ConfirmaCancelaImportacao())
          return Desfecho::Cancelada;
      }
    }
    if (leitor.LinhaLonga()) {
      erro = QStringLiteral("Arquivo de cotações %1 corrompido.").arg(aspas(nome));
      danificado = i;
      return Desfecho::Falhou;
    }
  }
  if (!inclusao.Conclui()) {
    erro = erroInclusao(inclusao.CodigoComErro(), inclusao.ErroBanco());
    return Desfecho::Falhou;
  }
  g_qtd_cotacoes_importadas = inclusao.QuantidadeIncluida();
  // The program may end between the commit and the upload: the marks, in
  // the quotes' transaction, and the kept texts let a later run upload the
  // days. Without the table (a change script not applied yet) the import
  // goes on and uploads the rest at once, as before.
  bool marca = true;
  for (int i : centrais) {
    if (registros.value(i) == 0)
      continue;
    if (marca) {
      try {
        inclusao.MarcaEnvioCentral(arquivos[i].Nome(), arquivos[i].DataNome());
        const QString guardado = ObtemPastaEnvio() + arquivos[i].Membro();
        QDir().mkpath(ObtemPastaEnvio());
        QFile::remove(guardado);
        if (!QFile::rename(textos[i], guardado))
          QFile::copy(textos[i], guardado);
        continue;
      } catch (const Exception &e) {
        GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"), e.Message());
        marca = false;
      }
    }
    semMarca.append(i);
  }
  // The engine writes most of a large load's pages as it commits: a disk
  // that fills then is told as the inserts' failure is, and the whole
  // import is rolled back.
  try {
    inclusao.Confirma();
    transacao.Confirma();
  } catch (const Exception &e) {
    GravaLogErroSistema(QStringLiteral("IncluiAcao"), e.Message());
    erro = falhaBanco(QStringLiteral("Erro ao gravar as cotações importadas"), e.Message());
    return Desfecho::Falhou;
  }
  return Desfecho::Importada;
}

// Step after a completed import: what the installation pulls and reports.
void finalizaImportacao()
{
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Finalizando a importação..."));
  const QString mercado0 = ObtemSqlTipoMercado(0);
  g_dat_cot_maxima = ObtemDatCotMaxima(mercado0);
  g_dat_cot_minima = ObtemDatCotMinima(mercado0);
  g_dat_cotacao = 0;

  CorrigeCotacao();
  AlteraCodigoAcoes();
  AtuSetoresAcoes();
  AtuTrocaSetores();
  const bool manutencao = VerUsuarioAdministrador();
  if (!manutencao) {
    AtuLinksAcoes();
    AtuParamLinksAcoes();
  }
  AtualizaDatUltCotacao();

  AtualizaMensagem(QStringLiteral("Aguarde. Efetuando a compactação..."));
  // What the pulls left pending is committed here, as the copy did; the copy
  // and the restore themselves run at the program's end.
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().Commit();
  MarcaCompactacaoPendente();
  espera.Fecha();

  if (manutencao)
    VerificaParamLinks();
  g_dat_calc_acoes = 0;
  g_dat_calc_setores = 0;

  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAcoesSemSetor")};
  acrescenta(q, {"select count(*) as QTD",
                 "  from ACAO",
                 " where IDF_SETOR is null"});
  const int64_t semSetor = Conta(q);

  if (g_qtd_cotacoes_importadas > 0)
    g_idc_nova_importacao.fill(true);

  if (!manutencao)
    return;
  const QString n = formataQuantidade(g_qtd_cotacoes_importadas);
  const QString k = formataQuantidade(semSetor);
  if (g_qtd_cotacoes_importadas == 0 && semSetor == 0)
    Dialogs::Informacao(QStringLiteral("Nenhuma nova cotação importada."));
  else if (g_qtd_cotacoes_importadas == 0)
    Dialogs::Informacao(
        QStringLiteral("Nenhuma nova cotação importada e %1 ação(ões) sem SETOR correspondente.").arg(k));
  else if (semSetor == 0)
    Dialogs::Informacao(QStringLiteral("%1 nova(s) cotação(ões) importada(s).").arg(n));
  else {
    Dialogs::Informacao(
        QStringLiteral("%1 nova(s) cotação(ões) importada(s) e %2 ação(ões) sem SETOR correspondente.")
            .arg(n, k));
    if (TelaRegistrada(QStringLiteral("TfrmAcaoSemSetor"))) {
      g_idc_tela_aberta = true;
      MostraTela(QStringLiteral("TfrmAcaoSemSetor"));
      g_idc_tela_aberta = false;
    }
  }
  DetectaDesdobraAgrupa();
  const QString calendario = Settings::value(Settings::PaginaCalendarioDesdobramentos);
  if (!calendario.isEmpty())
    ShellOpen::AbreEndereco(calendario);
}

}  // namespace

void usaAntesDeVerificarCancelamento(std::function<void(int32_t)> chamada)
{
  s_antesDeVerificar = std::move(chamada);
}

void usaAntesDoEnvioCentral(std::function<void()> chamada) { s_antesDoEnvio = std::move(chamada); }

bool VerificaSequenciaImportacao(const QString &arquivo, int posicao)
{
  return VerificaSequenciaImportacao(TArquivoCotahist(arquivo), posicao);
}

bool VerificaSequenciaImportacao(const TArquivoCotahist &arquivo, int posicao)
{
  const TDateTime data = arquivo.DataNome();
  if (data == 0) {
    g_des_dat_esperada.clear();
    return false;
  }
  // A day of the list that the database already holds moves the series on
  // no further than the newest local quote.
  const TDateTime base = posicao == 0 ? g_dat_cot_maxima : std::max(g_dat_prox_cotacao, g_dat_cot_maxima);
  if (base == 0) {
    // No local quote yet: any day may start the series.
    g_dat_prox_cotacao = data;
    return true;
  }
  // A day already imported (its archive picked again, say after a program
  // that ended between the commit and the deletion): it is read, inserts
  // nothing and the import says so, as for any file imported twice.
  if (data <= base && diaImportado(data)) {
    g_dat_prox_cotacao = data;
    return true;
  }
  g_dat_prox_cotacao = diasUteis(1, QStringLiteral("S"), base);
  if (data == g_dat_prox_cotacao)
    return true;
  g_des_dat_esperada = DateToStr(g_dat_prox_cotacao);
  return false;
}

bool ConfirmaCancelaImportacao()
{
  ProcessaPinturaCancela();
  if (!VerCancelarFocado())
    return false;
  if (Dialogs::Confirmacao(QStringLiteral("Cancela a importação?")))
    return true;
  if (frmMensCancela) {
    frmMensCancela->pnlMensCancela->setFocus();
    frmMensCancela->btnCancelar->repaint();
  }
  return false;
}

bool VerificaCotacoes()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryTotalCotacoes")};
  acrescenta(q, {"select count(*) as QTD",
                 "  from COTACAO"});
  const int64_t total = Conta(q);
  if (total == 0) {
    Dialogs::Erro(QStringLiteral("Nenhuma cotação encontrada."));
    return false;
  }
  if (g_dat_cotacao == 0)
    g_dat_cotacao = g_dat_cot_maxima;
  g_dat_ult_importacao = DateToStr(g_dat_cot_maxima);
  if (VerCotacoesAtrasadas()) {
    // OK (the default) sends the user to the download; Ignorar goes on.
    QMessageBox caixa(QMessageBox::Information, QStringLiteral("Informação"),
                      QStringLiteral("Efetue o download e a importação das cotações. Última importação: %1.")
                          .arg(g_dat_ult_importacao),
                      QMessageBox::NoButton, JanelaPrincipal());
    QPushButton *ok = caixa.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton *ignorar = caixa.addButton(QStringLiteral("Ignorar"), QMessageBox::RejectRole);
    caixa.setDefaultButton(ok);
    caixa.setEscapeButton(ignorar);
    Dialogs::Executa(caixa);
    return caixa.clickedButton() != ok;
  }
  return true;
}

bool ExecutaAbrirImporta(const QString &modo)
{
  GravaAcessoItemMenu(11);
  g_lis_arquivos_importacao.clear();

  // Each file's name is read once, here; every step after takes the value.
  QList<TArquivoCotahist> arquivos;
  const bool puxada = modo == QLatin1String("I");
  // The pull's archives are the program's copies of central ones: whatever
  // the import's end, none is left in Downloads (the next pull fetches what
  // was not imported again).
  const struct LimpaPuxada {
    const bool puxada;
    const QList<TArquivoCotahist> &arquivos;
    ~LimpaPuxada()
    {
      if (puxada)
        excluiArquivos(arquivos);
    }
  } limpaPuxada{puxada, arquivos};
  // The first business day the central archive lacks, where the pull stops.
  TDateTime lacuna = 0;
  if (puxada) {
    QString nomeInvalido;
    ListaArquivosCentrais(arquivos, nomeInvalido, lacuna);
    if (!nomeInvalido.isEmpty()) {
      Dialogs::Erro(QStringLiteral("Arquivo %1 com nome inválido.").arg(aspas(nomeInvalido)));
      FocaPainelJanelaPrincipal();
      return false;
    }
  } else {
    arquivos = escolheArquivos();
  }
  g_lis_arquivos_importacao = CaminhosArquivos(arquivos);
  if (arquivos.isEmpty()) {
    FocaPainelJanelaPrincipal();
    return false;
  }
  if (!verificaArquivos(arquivos))
    return false;

  TGuardaMensagem caixa(TGuardaMensagem::Caixa::MensCancela,
                        QStringLiteral("Aguarde. Efetuando a importação das cotações..."));

  // Every recent daily file of the list goes to the central archive, so
  // that a batch of days reaches the other installations whole: a day no
  // earlier than five business days before the newest local quote as the
  // import began (any day while there is none), and only once it imported
  // with records of its own day (the reading refuses any other). Every
  // other installation downloads what is there under its stored name, so
  // only a name they import is sent. The pull's files came from there.
  QList<int> centrais;
  if (!puxada) {
    const TDateTime limite = g_dat_cot_maxima == 0 ? 0 : diasUteis(-5, QStringLiteral("N"), g_dat_cot_maxima);
    for (int i = 0; i < arquivos.size(); ++i)
      if (VerNomeArquivoCentral(arquivos[i], arquivos[i].DataNome()) && arquivos[i].DataNome() >= limite)
        centrais.append(i);
  }

  // Archives are unpacked into a private folder that disappears with the
  // import, so nothing of a failed or cancelled one is left behind; what a
  // program that ended halfway left there goes at the next start.
  const QString pastaImportacao = ObtemPastaTemporariaImportacao();
  QDir().mkpath(pastaImportacao);
  QFile::setPermissions(pastaImportacao, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QTemporaryDir temporaria(pastaImportacao + QStringLiteral("XXXXXX"));
  if (!temporaria.isValid())
    return encerraComErro(caixa, QStringLiteral("Não foi possível criar a pasta temporária da importação."));
  QStringList textos;
  QString erro;
  int danificado = -1;
  // A file refused for what it holds goes from Downloads, or the new download
  // the message asks for would find it there and fetch nothing. The others
  // stay: nothing of them was imported, and they import once it is replaced.
  if (!preparaTextos(arquivos, temporaria.path(), textos, erro, danificado)) {
    if (danificado >= 0)
      excluiArquivos({arquivos[danificado]});
    return encerraComErro(caixa, erro);
  }
  if (g_qtd_itens == 0) {
    excluiArquivos(arquivos);
    caixa.Fecha();
    HabilitaJanelaPrincipal();
    Dialogs::Informacao(QStringLiteral("Nenhum registro encontrado."));
    return false;
  }

  QList<int32_t> registros;
  QList<int> semMarca;
  switch (incluiCotacoes(arquivos, textos, erro, danificado, registros, centrais, semMarca)) {
  case Desfecho::Falhou:
    if (danificado >= 0)
      excluiArquivos({arquivos[danificado]});
    return encerraComErro(caixa, erro);
  case Desfecho::Cancelada:
    excluiArquivos(arquivos);
    return true;
  case Desfecho::Importada:
    break;
  }
  caixa.Fecha();
  HabilitaJanelaPrincipal();
  if (s_antesDoEnvio)
    s_antesDoEnvio();
  // The days just marked go with any an earlier run left waiting.
  EnviaArquivosPendentes();
  for (int i : semMarca) {
    // Other installations get the text just imported, in an archive of our
    // own making, never the bytes that came in.
    const TArquivoCotahist &arquivo = arquivos[i];
    const QString arquivoCentral = QDir(temporaria.path()).filePath(QStringLiteral("central/") + arquivo.Nome());
    QDir().mkpath(QFileInfo(arquivoCentral).absolutePath());
    if (MontaArquivoCentral(textos[i], arquivoCentral))
      GravaArquivoBanco(arquivo, arquivoCentral, arquivo.DataNome());
    else
      GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"),
                          QStringLiteral("Não foi possível montar o arquivo %1.").arg(arquivo.Nome()));
    QFile::remove(arquivoCentral);
  }
  excluiArquivos(arquivos);
  // Nothing unpacked waits through the care step that follows.
  temporaria.remove();

  finalizaImportacao();
  // The days after a missing one wait for it: the user is told which.
  if (lacuna != 0)
    Dialogs::Informacao(QStringLiteral("O arquivo de cotações do dia %1 não está disponível no servidor; as "
                                       "cotações foram importadas até o dia %2. Efetue o download e a importação "
                                       "das cotações a partir do dia %1.")
                            .arg(DateToStr(lacuna), DateToStr(g_dat_cot_maxima)));
  FocaPainelJanelaPrincipal();
  return true;
}
