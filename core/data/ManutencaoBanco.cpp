#include "core/data/ManutencaoBanco.h"

#include "core/data/ComandosSql.h"
#include "core/data/Progresso.h"

#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/base/Processos.h"
#include "core/data/BancoDados.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/LeValor.h"
#include "core/data/Tabelas.h"
#include "platform/Clock.h"
#include "platform/ErrosSistema.h"
#include "platform/Exception.h"
#include "platform/Processes.h"
#include "platform/Tools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstdio>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

// The funds sector: the quote import assigns it by this id, so it stays even
// while no stock is in it.
constexpr int idfSetorFundos = 23;

constexpr int tempoMaximoFerramenta = 30 * 60 * 1000;

// From this size of ACOES.FDB on, a start puts the care's restore off: a
// year of every record (370 MB) spent 31 s of its 46 s care restoring on a
// busy machine; below this size the restore ends within about a second.
constexpr qint64 tamanhoMinimoAdiamento = 32LL * 1024 * 1024;

TDateTime hoje() { return FromQDate(Clock::hoje()); }

QString nomeFerramenta(Tools::Ferramenta f)
{
  return f == Tools::Ferramenta::Gbak ? QStringLiteral("gbak") : QStringLiteral("gfix");
}

// The words of the last tool step that failed in this program, for the
// care's message to the user.
QString s_falaFerramenta;

// Readable by the user alone: the database holds the user's data.
constexpr QFileDevice::Permissions somenteUsuario = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// One tool step; a step counts as done only with exit code 0. `erro` gets
// the step and the tool's own words; `resultado` what the tool did.
bool passo(Tools::Ferramenta f, const QString &usuario, const QStringList &argumentos,
           void (*aoEsperar)(), QString *erro, Tools::Resultado *resultado = nullptr,
           bool (*interromper)() = nullptr)
{
  const Tools::Resultado r = Tools::Executa(f, QStringList{QStringLiteral("-user"), usuario} + argumentos,
                                            tempoMaximoFerramenta, aoEsperar, interromper);
  if (resultado)
    *resultado = r;
  if (r.ok())
    return true;
  // Given up by its caller: no failure to report.
  if (r.interrompido)
    return false;
  s_falaFerramenta = LimpaSaidaFerramenta(r.saida);
  if (erro) {
    const QString etapa = nomeFerramenta(f) + QLatin1Char(' ') + argumentos.value(0);
    *erro = !r.iniciou ? QStringLiteral("%1: a ferramenta não pôde ser iniciada.").arg(etapa)
            : r.esgotouTempo
                ? QStringLiteral("%1: a ferramenta não terminou no tempo máximo e foi interrompida. %2")
                      .arg(etapa, s_falaFerramenta)
                : QStringLiteral("%1: código de saída %2. %3").arg(etapa).arg(r.codigoSaida).arg(s_falaFerramenta);
  }
  return false;
}

QString caminhoCompleto(const QString &arquivo)
{
  return QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath());
}

// What the user is told of a failed tool: `semExito` when it ran and
// failed; the tool's own output is not for the user.
QString falhaFerramenta(Tools::Ferramenta f, const Tools::Resultado &r, const QString &semExito)
{
  if (!r.iniciou)
    return QStringLiteral("A ferramenta \"%1\" não pôde ser iniciada.").arg(nomeFerramenta(f));
  if (r.esgotouTempo)
    return QStringLiteral("A ferramenta \"%1\" não terminou no tempo máximo e foi interrompida.").arg(nomeFerramenta(f));
  return semExito;
}

// The tool's words name a full disk (its system's text, as it wrote it).
bool saidaDiscoCheio(const Tools::Resultado &r) { return ErrosSistema::DiscoCheio(ErrosSistema::ErroTexto(r.saida)); }

// The reason a tool's words give, in Portuguese; empty when they name none.
// A backup that runs out of room asks for its next volume and, with nobody
// to answer, ends "Backup incomplete": the disk is full.
QString motivoFalaFerramenta(const QString &fala)
{
  if (const int erro = ErrosSistema::ErroTexto(fala))
    return ErrosSistema::Descricao(erro);
  if (fala.contains(QLatin1String("Backup incomplete"), Qt::CaseInsensitive)
      || fala.contains(QLatin1String("Done with volume"), Qt::CaseInsensitive))
    return ErrosSistema::Descricao(ENOSPC);
  return {};
}

// Puts `novo` in the place of `destino` in one step (the old file stays
// until then), readable by the user alone; `novo` is removed when that fails.
bool substitui(const QString &novo, const QString &destino, QString *erro)
{
  if (QFile::setPermissions(novo, somenteUsuario)
      && std::rename(QFile::encodeName(novo).constData(), QFile::encodeName(destino).constData()) == 0)
    return true;
  QFile::remove(novo);
  if (erro)
    *erro = QStringLiteral("Falha ao substituir %1.").arg(QFileInfo(destino).fileName());
  return false;
}

// During the compaction only the splash is repainted: no events run while the
// local connection is closed, so no handler can reopen it under the tools.
void repintaAbertura() { AvisaRepintura(); }

void mostraSituacao(const QString &texto) { AvisaSituacao(texto); }

int contaParametrosSistema()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  escreve(q, {"select count(*) as QTD",
              "  from PARAMETRO_SISTEMA"});
  return static_cast<int>(Conta(q));
}

TDateTime leDataSistema(const QString &coluna)
{
  return LeValor(dtmTabelas->ibqeryAuxiliar(),
                 {QStringLiteral("select ") + coluna, QStringLiteral("  from PARAMETRO_SISTEMA")}, {},
                 [](const TCampo &c) { return c.AsDateTime(); }, TDateTime(0));
}

// Today into one date column of the single row, created when the table is
// empty. Column and parameter names come from the callers below only.
void gravaDataSistema(const QString &coluna, const QString &parametro)
{
  const bool vazia = contaParametrosSistema() == 0;
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  q.SqlClear();
  if (vazia) {
    acrescenta(q, {"insert into PARAMETRO_SISTEMA"});
    q.SqlAdd(QStringLiteral("  (%1)").arg(coluna));
    acrescenta(q, {"values"});
    q.SqlAdd(QStringLiteral("  (:%1)").arg(parametro));
  } else {
    acrescenta(q, {"update PARAMETRO_SISTEMA"});
    q.SqlAdd(QStringLiteral("   set %1 = :%2").arg(coluna, parametro));
  }
  q.ParamByName(parametro).AsDate(hoje());
  q.ExecSQL();
  dtmTabelas->ibtransAcoes().Commit();
}

}  // namespace

// ------------------------------------------------------------ tool sequences

QString LimpaSaidaFerramenta(const QString &saida)
{
  // gbak's question for the name of the next volume, across its lines.
  static const QRegularExpression pergunta(QStringLiteral("Press return to reopen.*?Name:[ \\t]*"),
                                           QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression quebras(QStringLiteral("[\\r\\n]+"));
  QString texto = saida;
  texto.replace(pergunta, QStringLiteral("\n"));
  QStringList partes;
  for (const QString &linha : texto.split(quebras, Qt::SkipEmptyParts))
    if (const QString limpa = linha.simplified(); !limpa.isEmpty())
      partes << limpa;
  return partes.join(QLatin1Char(' '));
}

QString ArquivoParcial(const QString &destino, const QString &etapa, qint64 pid)
{
  return destino + QLatin1Char('.') + etapa + QLatin1Char('.')
         + QString::number(pid > 0 ? pid : QCoreApplication::applicationPid());
}

namespace {

std::function<void(const QString &)> s_aoAvancar;

// The test seam's point: a step about to take effect.
void avanca(const QString &etapa)
{
  if (s_aoAvancar)
    s_aoAvancar(etapa);
}

}  // namespace

void usaAoAvancarCompactacao(std::function<void(const QString &etapa)> chamada) { s_aoAvancar = std::move(chamada); }

void LimpaArquivosParciais()
{
  static const QRegularExpression parcial(
      QStringLiteral("^ACOES\\.(FDB|fbk)\\.(copiando|restaurando|recebendo|compactando|adiar)\\.([1-9][0-9]{0,9})$"));
  const QFileInfoList arquivos =
      QDir(ObtemPastaDados()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QFileInfo &arquivo : arquivos) {
    const QRegularExpressionMatch m = parcial.match(arquivo.fileName());
    if (m.hasMatch() && !VerEsteProgramaExecutando(m.captured(3).toLongLong()))
      QFile::remove(arquivo.absoluteFilePath());
  }
}

bool CopiaBancoLocal(const QString &usuario, void (*aoEsperar)(), QString *erro, QString *mensagem, t_coleta coleta)
{
  const QString backup = ObtemArquivoBackupLocal();
  const QString novo = ArquivoParcial(backup, QStringLiteral("copiando"));
  QFile::remove(novo);
  Tools::Resultado r;
  QStringList argumentos{QStringLiteral("-b")};
  if (coleta == t_coleta::Nenhuma)
    argumentos << QStringLiteral("-g");
  argumentos << ObtemArquivoBancoLocal() << novo;
  if (!passo(Tools::Ferramenta::Gbak, usuario, argumentos, aoEsperar, erro, &r)) {
    QFile::remove(novo);
    if (mensagem)
      *mensagem = falhaFerramenta(Tools::Ferramenta::Gbak, r,
                                  QStringLiteral("A cópia de segurança \"%1\" não pôde ser gravada.")
                                      .arg(caminhoCompleto(backup)));
    return false;
  }
  avanca(QStringLiteral("copia"));
  if (substitui(novo, backup, erro))
    return true;
  if (mensagem)
    *mensagem = QStringLiteral("Falha ao substituir o arquivo \"%1\".").arg(caminhoCompleto(backup));
  return false;
}

namespace {

// The restore of RestauraBancoLocal. With `adiar`, asked before it begins,
// while each tool runs and before the new file takes the old one's place: a
// restore put off there stops its tool, removes its new file and gives false
// with `adiada` set and no failure; ACOES.FDB is left as it was.
bool restaura(const QString &usuario, const QString &backup, void (*aoEsperar)(), QString *erro,
              QString *mensagem, bool (*adiar)(), bool *adiada)
{
  const auto falha = [&](const QString &texto) {
    if (mensagem)
      *mensagem = texto;
    return false;
  };
  const auto desiste = [&](const QString &novo) {
    avanca(QStringLiteral("adiamento"));
    if (!novo.isEmpty())
      QFile::remove(novo);
    if (adiada)
      *adiada = true;
    return false;
  };
  if (adiar && adiar())
    return desiste(QString());
  if (Tools::Caminho(Tools::Ferramenta::Gbak).isEmpty() || Tools::Caminho(Tools::Ferramenta::Gfix).isEmpty()) {
    if (erro)
      *erro = QStringLiteral("gbak ou gfix não encontrado.");
    return falha(QStringLiteral("As ferramentas \"gbak\" e \"gfix\" não foram encontradas."));
  }
  // The restore writes into its mark, which says from before the tool
  // starts until the new file takes its place that a restore runs.
  const QString novo = ArquivoParcial(ObtemArquivoBancoLocal(), QStringLiteral("restaurando"));
  if (!QFileInfo::exists(novo) && !ReservaRestauracao()) {
    if (erro)
      *erro = QStringLiteral("Falha ao criar %1.").arg(QFileInfo(novo).fileName());
    return falha(QStringLiteral("Falha ao criar o arquivo \"%1\".").arg(caminhoCompleto(novo)));
  }
  Tools::Resultado r;
  if (!passo(Tools::Ferramenta::Gbak, usuario,
             {QStringLiteral("-rep"), QStringLiteral("-page"), NormalizaPageSize(g_vlr_page_size), backup, novo},
             aoEsperar, erro, &r, adiar)) {
    if (r.interrompido)
      return desiste(novo);
    QFile::remove(novo);
    // A full disk is no fault of the backup: the user frees room and tries again.
    if (saidaDiscoCheio(r))
      return falha(QStringLiteral("O banco de dados não pôde ser restaurado na pasta \"%1\": %2.")
                       .arg(caminhoCompleto(QFileInfo(novo).path()), ErrosSistema::Descricao(ENOSPC)));
    return falha(falhaFerramenta(
        Tools::Ferramenta::Gbak, r,
        QStringLiteral("O arquivo de backup \"%1\" não pôde ser restaurado: ele pode estar danificado ou incompleto.")
            .arg(caminhoCompleto(backup))));
  }
  // No sweep after it: a file just restored holds no record version but the
  // last and no transaction between its oldest interesting and its oldest
  // active one, so a sweep would only read every page and change nothing.
  if (!passo(Tools::Ferramenta::Gfix, usuario, {QStringLiteral("-h"), QStringLiteral("0"), novo}, aoEsperar, erro,
             &r, adiar)) {
    if (r.interrompido)
      return desiste(novo);
    QFile::remove(novo);
    return falha(falhaFerramenta(
        Tools::Ferramenta::Gfix, r,
        QStringLiteral("O banco restaurado do arquivo \"%1\" não pôde ser preparado pela ferramenta \"gfix\".")
            .arg(caminhoCompleto(backup))));
  }
  // Any Firebird backup restores: a database of another system would take
  // the installation's place and every start would fail on it.
  if (!VerBancoVelbrook(novo)) {
    QFile::remove(novo);
    if (erro)
      *erro = QStringLiteral("%1 não é uma cópia de segurança de um banco de dados do Velbrook.")
                  .arg(QFileInfo(backup).fileName());
    return falha(QStringLiteral("O arquivo de backup \"%1\" não é uma cópia de segurança de um banco de dados do "
                                "Velbrook.")
                     .arg(caminhoCompleto(backup)));
  }
  // The last moment it can be put off: from the rename on it is done.
  if (adiar && adiar())
    return desiste(novo);
  avanca(QStringLiteral("restauracao"));
  if (!substitui(novo, ObtemArquivoBancoLocal(), erro))
    return falha(QStringLiteral("Falha ao substituir o arquivo \"%1\".").arg(caminhoCompleto(ObtemArquivoBancoLocal())));
  return true;
}

}  // namespace

bool VerBancoVelbrook(const QString &arquivo)
{
  const QString nome = QStringLiteral("verificaBanco") + QUuid::createUuid().toString(QUuid::Id128);
  TConexao conexao(nome, QStringLiteral("QIBASE"));
  TTransacao transacao(conexao);
  conexao.UsaTransacao(transacao, true);
  ConfiguraConexaoLocal(conexao);
  conexao.Parametros().DatabaseName = arquivo;
  try {
    conexao.Open();
    qint64 tabelas = 0;
    {
      TQuery q(conexao, QStringLiteral("ibqeryVerificaBanco"));
      acrescenta(q, {"select count(*) as QTD",
                     "  from RDB$RELATIONS",
                     " where trim(RDB$RELATION_NAME) in ('ACAO', 'COTACAO', 'PARAMETRO_SISTEMA', 'USUARIO')"});
      q.Open();
      tabelas = q.Eof() ? 0 : q.FieldByName(QStringLiteral("QTD")).AsInteger();
      q.Close();
    }
    if (transacao.InTransaction())
      transacao.Rollback();
    conexao.Close();
    return tabelas == 4;
  } catch (const Exception &) {
    conexao.Close();
    return false;
  }
}

bool RestauraBancoLocal(const QString &usuario, const QString &backup, void (*aoEsperar)(), QString *erro,
                        QString *mensagem)
{
  return restaura(usuario, backup, aoEsperar, erro, mensagem, nullptr, nullptr);
}

// ------------------------------------------------------ restore under way

namespace {

QString marcaRestauracao()
{
  return ArquivoParcial(ObtemArquivoBancoLocal(), QStringLiteral("restaurando"));
}

// The ids in the data folder's marks named by `marca` (the id its first
// capture) of the programs of this system that run now, this one left out.
QList<qint64> marcasDeOutrosProgramas(const QRegularExpression &marca)
{
  QList<qint64> pids;
  const QStringList nomes = QDir(ObtemPastaDados()).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QString &nome : nomes) {
    const QRegularExpressionMatch m = marca.match(nome);
    if (!m.hasMatch())
      continue;
    const qint64 pid = m.captured(1).toLongLong();
    if (pid != QCoreApplication::applicationPid() && VerEsteProgramaExecutando(pid))
      pids << pid;
  }
  return pids;
}

// The waits for another program's work on the database: while `emAndamento`
// holds, `aCadaVolta` (told whether it is the first turn), then `aoEsperar`,
// about every 50 ms; whether it had to wait.
bool esperaEnquanto(bool (*emAndamento)(), void (*aoEsperar)(),
                    const std::function<void(bool primeira)> &aCadaVolta = {})
{
  bool esperou = false;
  while (emAndamento()) {
    if (aCadaVolta)
      aCadaVolta(!esperou);
    esperou = true;
    if (aoEsperar)
      aoEsperar();
    QThread::msleep(50);
  }
  return esperou;
}

}  // namespace

bool ReservaRestauracao(QString *motivo)
{
  QDir().mkpath(ObtemPastaDados());
  QFile f(marcaRestauracao());
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, somenteUsuario)) {
    if (QFileInfo(f.fileName()).isFile())
      return true;
    if (motivo)
      *motivo = ErrosSistema::DescricaoArquivo(f);
    return false;
  }
  f.close();
  return true;
}

void LiberaRestauracao() { QFile::remove(marcaRestauracao()); }

bool VerRestauracaoEmAndamento()
{
  static const QRegularExpression marca(QStringLiteral("^ACOES\\.FDB\\.restaurando\\.([1-9][0-9]{0,9})$"));
  return !marcasDeOutrosProgramas(marca).isEmpty();
}

bool AguardaRestauracao(void (*aoEsperar)()) { return esperaEnquanto(VerRestauracaoEmAndamento, aoEsperar); }

// ------------------------------------------------------------------- care

namespace {

// The compaction's steps; false with the failed step in `erro` (for the
// log) and what the user is to be told in `mensagem`. With `adiar`, the
// restore may be put off (restaura): true then, with `adiada` set and no
// restore date recorded.
bool compacta(QString *erro, QString *mensagem = nullptr, const std::function<void(int etapas)> &aoDecidir = {},
              bool (*adiar)() = nullptr, bool *adiada = nullptr)
{
  if (Tools::Caminho(Tools::Ferramenta::Gbak).isEmpty())
    return true;
  TConexao &banco = dtmTabelas->ibdtbAcoes();
  // Closing would roll pending work back; the copy is to hold it.
  if (dtmTabelas->ibtransAcoes().InTransaction())
    dtmTabelas->ibtransAcoes().Commit();

  // Whether the restore follows is read before the copy, so that a start
  // waiting for the care can say how many steps there are.
  const TDateTime ultRestore = leDataSistema(QStringLiteral("DAT_ULT_RESTORE"));
  const bool restauraDevida = ultRestore == 0 || ultRestore <= hoje() - g_nro_dias_restore;
  banco.Close();
  if (aoDecidir)
    aoDecidir(restauraDevida ? 2 : 1);

  if (!CopiaBancoLocal(banco.Parametros().UserName, repintaAbertura, erro, mensagem))
    return false;
  if (!restauraDevida)
    return true;

  banco.Close();
  const QString backup = ObtemArquivoBackupLocal();
  bool foiAdiada = false;
  if (!restaura(banco.Parametros().UserName, backup, repintaAbertura, erro, mensagem, adiar, &foiAdiada)) {
    if (adiada)
      *adiada = foiAdiada;
    return foiAdiada;
  }
  GravaDatUltRestore();
  return true;
}

}  // namespace

bool CompactaBanco()
{
  QString erro;
  if (compacta(&erro))
    return true;
  GravaLogErroSistema(QStringLiteral("CompactaBanco"), erro);
  return false;
}

// ------------------------------------------------- compaction at the end

namespace {

QString s_programaCompactacao;
QStringList s_argumentosPrograma;

QString arquivoMarca() { return ObtemPastaDados() + QStringLiteral("ACOES.FDB.compactar"); }

QString arquivoEmAndamento(qint64 pid)
{
  return ArquivoParcial(ObtemArquivoBancoLocal(), QStringLiteral("compactando"), pid);
}

// A start's request that the care program `pid` put its restore off.
QString arquivoAdiamento(qint64 pid)
{
  return ArquivoParcial(ObtemArquivoBancoLocal(), QStringLiteral("adiar"), pid);
}

bool restauracaoAdiadaPedida() { return QFileInfo::exists(arquivoAdiamento(QCoreApplication::applicationPid())); }

// `conteudo` in the place of `arquivo`, whole or not at all, readable by
// the user alone.
bool gravaInteiro(const QString &arquivo, const QString &conteudo)
{
  QDir().mkpath(QFileInfo(arquivo).absolutePath());
  QSaveFile f(arquivo);
  f.setDirectWriteFallback(false);
  if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(somenteUsuario))
    return false;
  f.write(conteudo.toUtf8());
  return f.commit();
}

// The mark holds the last failure of the care, empty when none: on its
// first line what the user is told, then what the log gets.
bool gravaMarca(const QString &falha) { return gravaInteiro(arquivoMarca(), falha); }

// Where the care records its failure when the data folder takes nothing
// (read-only, or without room even for the mark): beside the user's other
// state, outside Documents, for the next start to tell.
QString arquivoFalhaFora()
{
  return QDir(g_dir_usuario).filePath(QStringLiteral(".local/state/Velbrook/ACOES.FDB.falha-manutencao"));
}

// The data folder takes a new file: empty when it does, otherwise why not
// (the reason in Portuguese).
QString motivoPastaSemGravacao()
{
  QFile teste(ArquivoParcial(ObtemArquivoBackupLocal(), QStringLiteral("copiando")));
  if (teste.open(QIODevice::WriteOnly | QIODevice::NewOnly, somenteUsuario)) {
    teste.close();
    teste.remove();
    return {};
  }
  // One left by this very id is no fault of the folder.
  if (QFileInfo(teste.fileName()).isFile() && QFile::remove(teste.fileName()))
    return {};
  return ErrosSistema::DescricaoArquivo(teste);
}

// The process ids of the care programs that run now.
QList<qint64> compactacoesAtivas()
{
  static const QRegularExpression ativo(QStringLiteral("^ACOES\\.FDB\\.compactando\\.([1-9][0-9]{0,9})$"));
  return marcasDeOutrosProgramas(ativo);
}

}  // namespace

void MarcaCompactacaoPendente()
{
  if (QFileInfo::exists(arquivoMarca()))
    return;  // a failure recorded there stays for the next start to log
  if (!gravaMarca(QString()))
    GravaLogErroSistema(QStringLiteral("CompactaBanco"),
                        QStringLiteral("Falha ao gravar %1.").arg(QFileInfo(arquivoMarca()).fileName()));
}

bool VerCompactacaoPendente() { return QFileInfo::exists(arquivoMarca()); }

void DefineProgramaCompactacao(const QString &programa, const QStringList &argumentosAntes)
{
  s_programaCompactacao = programa;
  s_argumentosPrograma = argumentosAntes;
}

qint64 IniciaCompactacaoPendente()
{
  if (!VerCompactacaoPendente())
    return 0;
  if (s_programaCompactacao.isEmpty())
    return -1;
  const qint64 pid = Processes::IniciaDesanexado(
      s_programaCompactacao, s_argumentosPrograma + QStringList{QStringLiteral("--compactacao"), g_dir_usuario,
                                                   NormalizaPageSize(g_vlr_page_size),
                                                   Clock::hoje().toString(Qt::ISODate)});
  if (pid <= 0)
    return -1;
  // Written before this program ends: a start that follows finds it. The
  // care may have written its steps there already: that stays.
  QFile f(arquivoEmAndamento(pid));
  if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, somenteUsuario))
    f.close();
  return pid;
}

int ExecutaCompactacaoPendente(const QStringList &argumentos)
{
  if (argumentos.size() != 4 || argumentos[0] != QLatin1String("--compactacao"))
    return 2;
  g_dir_usuario = argumentos[1];
  g_vlr_page_size = NormalizaPageSize(argumentos[2]);
  // The day of the program that ended decides whether the restore is due.
  const QDate dia = QDate::fromString(argumentos[3], Qt::ISODate);
  if (dia.isValid())
    Clock::fixa(QDateTime(dia, QTime::currentTime()));
  const auto conclui = [](int codigo) {
    QFile::remove(arquivoAdiamento(QCoreApplication::applicationPid()));
    QFile::remove(arquivoEmAndamento(QCoreApplication::applicationPid()));
    return codigo;
  };
  if (!VerCompactacaoPendente())
    return conclui(0);

  const QString aviso = QStringLiteral("A manutenção do banco de dados local feita no último encerramento do "
                                       "sistema falhou. ");
  const QString repete = QStringLiteral(" O banco de dados não foi alterado; a manutenção será feita de novo no "
                                        "próximo encerramento.");
  // Recorded in the mark, or, when the data folder takes nothing, outside
  // it: either way the next start tells it.
  const auto registraFalha = [](const QString &falha) {
    if (!gravaMarca(falha))
      gravaInteiro(arquivoFalhaFora(), falha);
  };
  // A folder the care cannot write in fails every step; it is said so,
  // before the tools add their own words.
  if (const QString motivo = motivoPastaSemGravacao(); !motivo.isEmpty()) {
    const QString pasta = QDir::toNativeSeparators(QDir(ObtemPastaDados()).absolutePath());
    registraFalha(aviso + QStringLiteral("Não foi possível gravar na pasta \"%1\": %2.").arg(pasta, motivo) + repete
                  + QLatin1Char('\n') + QStringLiteral("Pasta de dados sem gravação: %1: %2").arg(pasta, motivo));
    return conclui(1);
  }

  TdtmTabelas tabelas;
  TdtmTabelas *anterior = dtmTabelas;
  dtmTabelas = &tabelas;
  PreparaAmbienteFirebird();
  ConfiguraConexaoLocal(tabelas.ibdtbAcoes());
  QString erro;
  QString mensagem;
  bool ok = false;
  bool adiada = false;
  s_falaFerramenta.clear();
  // A start that waits for this care reads its number of steps here.
  const auto anunciaEtapas = [](int etapas) {
    QSaveFile f(arquivoEmAndamento(QCoreApplication::applicationPid()));
    f.setDirectWriteFallback(false);
    if (f.open(QIODevice::WriteOnly) && f.setPermissions(somenteUsuario)) {
      f.write("etapas=" + QByteArray::number(etapas) + '\n');
      f.commit();
    }
  };
  try {
    ok = compacta(&erro, &mensagem, anunciaEtapas, restauracaoAdiadaPedida, &adiada);
  } catch (const Exception &e) {
    DesfazTransacao(tabelas.ibtransAcoes());
    erro = e.Message();
    mensagem = QStringLiteral("Erro do banco de dados local: %1").arg(e.Message());
    s_falaFerramenta.clear();
  }
  tabelas.FechaConexoes();
  dtmTabelas = anterior;
  if (ok && adiada) {
    // The backup is kept; the mark stays, so the next end backs up again
    // (the session's work included) and restores from that.
    return conclui(3);
  }
  if (ok) {
    avanca(QStringLiteral("marca"));
    QFile::remove(arquivoMarca());
  } else {
    // Logged and told by the next start, which has the server; the care
    // stays due.
    QString texto = aviso + (mensagem.isEmpty() ? QStringLiteral("Falha na compactação.") : mensagem);
    // The tool's own words go to the log (in `erro`); the user reads their
    // reason.
    if (const QString motivo = motivoFalaFerramenta(s_falaFerramenta); !motivo.isEmpty())
      texto += QStringLiteral(" Motivo: %1.").arg(motivo);
    texto += repete;
    registraFalha(texto.simplified() + QLatin1Char('\n')
                  + (erro.isEmpty() ? QStringLiteral("Falha na compactação.") : erro));
  }
  return conclui(ok ? 0 : 1);
}

bool VerCompactacaoEmAndamento() { return !compactacoesAtivas().isEmpty(); }

namespace {

qint64 s_tamanhoAdiamento = 0;

}  // namespace

void usaTamanhoAdiamento(qint64 bytes) { s_tamanhoAdiamento = bytes; }

bool AdiaRestauracaoEmAndamento()
{
  const qint64 minimo = s_tamanhoAdiamento > 0 ? s_tamanhoAdiamento : tamanhoMinimoAdiamento;
  if (QFileInfo(ObtemArquivoBancoLocal()).size() < minimo)
    return false;
  return AdiaRestauracaoDoCuidado();
}

bool AdiaRestauracaoDoCuidado()
{
  const QList<qint64> pids = compactacoesAtivas();
  for (const qint64 pid : pids) {
    QFile f(arquivoAdiamento(pid));
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, somenteUsuario))
      f.close();
  }
  return !pids.isEmpty();
}

bool AguardaCompactacao(void (*aoEsperar)())
{
  return AguardaCompactacao(aoEsperar, {});
}

bool AguardaCompactacao(void (*aoEsperar)(), const std::function<void(const t_andamento_cuidado &)> &andamento)
{
  t_andamento_cuidado mostrado;
  QElapsedTimer desdeLeitura;
  QList<qint64> cuidados;
  const bool esperou = esperaEnquanto(VerCompactacaoEmAndamento, aoEsperar, [&](bool primeira) {
    for (const qint64 pid : compactacoesAtivas())
      if (!cuidados.contains(pid))
        cuidados << pid;
    if (!andamento || !(primeira || desdeLeitura.hasExpired(250)))
      return;
    const t_andamento_cuidado atual = LeAndamentoCompactacao();
    if (primeira || !(atual == mostrado))
      andamento(atual);
    mostrado = atual;
    desdeLeitura.start();
  });
  // The care removes its mark a moment before its process ends; until then
  // it is still a "Velbrook" of this user, which Quellor and Merisk would
  // take for the program the user must close.
  QElapsedTimer fim;
  fim.start();
  while (!fim.hasExpired(10000) && std::any_of(cuidados.cbegin(), cuidados.cend(), VerEsteProgramaExecutando)) {
    if (aoEsperar)
      aoEsperar();
    QThread::msleep(20);
  }
  return esperou;
}

namespace {

qint64 tamanho(const QString &arquivo) { return QFileInfo(arquivo).size(); }

int percentualEscrito(qint64 escrito, qint64 esperado)
{
  if (esperado <= 0)
    return -1;
  // Never "100%" while the tool still writes: the estimate may fall short.
  return static_cast<int>(std::min<qint64>(99, escrito * 100 / esperado));
}

}  // namespace

t_andamento_cuidado LeAndamentoCompactacao()
{
  t_andamento_cuidado a;
  const QList<qint64> pids = compactacoesAtivas();
  if (pids.isEmpty())
    return a;
  const qint64 pid = pids.first();
  QFile f(arquivoEmAndamento(pid));
  if (f.open(QIODevice::ReadOnly)) {
    const QByteArray linha = f.readLine().trimmed();
    if (linha.startsWith("etapas="))
      a.total = std::clamp(linha.mid(7).toInt(), 0, 2);
  }
  // The tool's output grows toward the size of what it copies: the last
  // backup for a new backup (half the database when there is none yet), the
  // database itself for the file restored from it.
  const QString banco = ObtemArquivoBancoLocal();
  const QString backup = ObtemArquivoBackupLocal();
  const QString restaurado = ArquivoParcial(banco, QStringLiteral("restaurando"), pid);
  const QString copia = ArquivoParcial(backup, QStringLiteral("copiando"), pid);
  // Asked to put its restore off, the care has the backup alone left.
  const bool adiada = QFileInfo::exists(arquivoAdiamento(pid));
  if (adiada)
    a.total = std::min(a.total, 1);
  if (adiada && QFileInfo::exists(restaurado)) {
    a.etapa = t_andamento_cuidado::Etapa::Adiamento;
  } else if (QFileInfo::exists(restaurado)) {
    a.etapa = t_andamento_cuidado::Etapa::Restauracao;
    a.numero = 2;
    a.total = 2;
    a.percentual = percentualEscrito(tamanho(restaurado), tamanho(banco));
  } else if (QFileInfo::exists(copia)) {
    a.etapa = t_andamento_cuidado::Etapa::Copia;
    a.numero = 1;
    const qint64 anterior = tamanho(backup);
    a.percentual = percentualEscrito(tamanho(copia), anterior > 0 ? anterior : tamanho(banco) / 2);
  } else if (a.total > 0) {
    // About to copy, or between its steps.
    a.numero = 1;
  }
  return a;
}

QString TextoAndamentoCompactacao(const t_andamento_cuidado &a)
{
  if (a.etapa == t_andamento_cuidado::Etapa::Adiamento)
    return QStringLiteral("Aguarde. Interrompendo a restauração do banco de dados da sessão anterior; ela será "
                          "feita num próximo encerramento...");
  QString texto = a.etapa == t_andamento_cuidado::Etapa::Restauracao
                      ? QStringLiteral("Aguarde. Concluindo a restauração do banco de dados da sessão anterior...")
                      : QStringLiteral("Aguarde. Concluindo a cópia de segurança da sessão anterior...");
  QStringList partes;
  if (a.numero > 0 && a.total >= a.numero)
    partes << QStringLiteral("etapa %1 de %2").arg(a.numero).arg(a.total);
  if (a.percentual >= 0)
    partes << QStringLiteral("%1%").arg(a.percentual);
  if (!partes.isEmpty())
    texto += QStringLiteral(" (") + partes.join(QStringLiteral(", ")) + QLatin1Char(')');
  return texto;
}

QString RegistraFalhaCompactacao()
{
  const auto le = [](const QString &arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
  };
  // What the care could not write in the data folder waits outside it.
  const QString fora = le(arquivoFalhaFora());
  QFile::remove(arquivoFalhaFora());
  const QString naMarca = le(arquivoMarca());
  const QString falha = naMarca.isEmpty() ? fora : naMarca;
  if (falha.isEmpty())
    return {};
  const qsizetype fim = falha.indexOf(QLatin1Char('\n'));
  // A mark of one line holds only what the log gets.
  const QString aviso = fim < 0 ? QStringLiteral("A manutenção do banco de dados local feita no último "
                                                 "encerramento do sistema falhou: %1").arg(falha)
                                : falha.left(fim).trimmed();
  GravaLogErroSistema(QStringLiteral("CompactaBanco"), fim < 0 ? falha : falha.mid(fim + 1).trimmed());
  if (!naMarca.isEmpty())
    gravaMarca(QString());
  return aviso;
}

void ExpurgaCotacoes(TDateTime datCorte)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  const auto executa = [&q](const QStringList &linhas) {
    q.SqlClear();
    for (const QString &linha : linhas)
      q.SqlAdd(linha);
    return &q;
  };
  TGuardaTransacao transacao(dtmTabelas->ibtransAcoes());
  for (const char *tabela : {"ACAO_DESTAQUE", "COTACAO"}) {
    executa({QStringLiteral("delete from %1").arg(QLatin1String(tabela)),
             QStringLiteral(" where DAT_ACAO < :DatAcao")});
    q.ParamByName(QStringLiteral("DatAcao")).AsDate(datCorte);
    q.ExecSQL();
    AvisaReexibicao();
  }

  // Stocks left without quotes. CORRIGE_COTACAO is left out: its rows
  // record price corrections already applied.
  // The same rows as "where COD_ACAO not in (select COD_ACAO from
  // COTACAO)": COD_ACAO is NOT NULL in each of these tables and in COTACAO,
  // so no NULL makes NOT IN unknown, and with no quote at all both delete
  // every row. The engine's NOT IN collects every index entry of the stock
  // (a year of them) before its first record; "first 1 ... order by" walks
  // the key's index and stops at its first quote.
  for (const char *tabela : {"ACAO_CART_RECOM", "ACAO_DESTAQUE", "ACAO_LISTA_NEGRA", "ACAO_USUARIO",
                             "ACAO_NEGRITO", "PARAM_LINK_ACAO", "ACAO_LINK_VERIFICA", "ACAO"}) {
    executa({QStringLiteral("delete from %1 x").arg(QLatin1String(tabela)),
             QStringLiteral(" where not exists"),
             QStringLiteral("  (select first 1 1"),
             QStringLiteral("     from COTACAO c"),
             QStringLiteral("    where c.COD_ACAO = x.COD_ACAO"),
             QStringLiteral("    order by c.COD_ACAO)")})
        ->ExecSQL();
    AvisaReexibicao();
  }

  // Sectors without stocks; while any stock has no sector, NOT IN keeps
  // them all.
  executa({QStringLiteral("delete from SETOR"), QStringLiteral(" where IDF_SETOR not in"),
           QStringLiteral("  (select IDF_SETOR"), QStringLiteral("     from ACAO)"),
           QStringLiteral("   and IDF_SETOR <> :IdfSetorFundos")});
  q.ParamByName(QStringLiteral("IdfSetorFundos")).AsInteger(idfSetorFundos);
  q.ExecSQL();
  AvisaReexibicao();

  executa({QStringLiteral("delete from FERIADO"),
           QStringLiteral(" where extract (year from DAT_FERIADO) <"),
           QStringLiteral("       extract (year from (select min (DAT_ACAO) from COTACAO))")})
      ->ExecSQL();
  AvisaReexibicao();

  transacao.Confirma();
}

TDateTime ObtemDatInicioCotacoes(int nroCotacoes, TDateTime data)
{
  // The distinct dates one at a time, down the descending date index: each
  // probe stops at the first quote of a known stock, where a distinct over
  // the join read every quote of the period. Each next probe asks for dates
  // up to the day before the last one found: a "<" would start the index
  // scan at the found date and walk through all of its quotes first.
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  escreve(q, {"select first 1 a.DAT_ACAO",
              "  from COTACAO a",
              " where a.DAT_ACAO <= :DatAcao",
              "   and exists (select 1",
              "                 from ACAO b",
              "                where b.COD_ACAO = a.COD_ACAO)",
              " order by a.DAT_ACAO desc"});
  TDateTime inicio = 0;
  TDateTime limite = data;
  for (int i = 0; i <= nroCotacoes; ++i) {
    q.ParamByName(QStringLiteral("DatAcao")).AsDate(limite);
    q.Open();
    const bool achou = !q.Eof();
    if (achou)
      inicio = q.FieldByName(QStringLiteral("DAT_ACAO")).AsDateTime();
    q.Close();
    if (!achou)
      break;
    limite = inicio - 1;
  }
  return inicio;
}

int ObtemMaxNroDiasCotacoes()
{
  return LeValor(dtmTabelas->ibqeryAuxiliar(),
                 {QStringLiteral("select max (NRO_DIAS_COTACOES) as NRO_DIAS_COTACOES"),
                  QStringLiteral("  from PARAMETRO_USUARIO")},
                 {}, [](const TCampo &c) { return static_cast<int>(c.AsInteger()); });
}

t_manutencao ExecutaManutencaoDiaria()
{
  t_manutencao feita = t_manutencao::Nenhuma;
  try {
    if (ContaUsuarios() <= 0)
      return feita;
    const TDateTime ultima = ObtemDatUltDelecao();
    const TDateTime dia = hoje();
    if (ultima != 0 && ultima >= dia)
      return feita;
    const int semana = DayOfWeek(dia);
    if (!VerFeriado(dia - 1) && semana != 1 && semana != 2) {
      mostraSituacao(QStringLiteral("Executando manutenção..."));
      feita = t_manutencao::Expurgo;
      ExpurgaCotacoes(ObtemDatInicioCotacoes(ObtemMaxNroDiasCotacoes(), dia));
    } else {
      mostraSituacao(QStringLiteral("Efetuando a compactação..."));
      feita = t_manutencao::Compactacao;
      // Done by the care program at the program's end.
      MarcaCompactacaoPendente();
    }
  } catch (const Exception &e) {
    DesfazTransacao(dtmTabelas->ibtransAcoes());
    GravaLogErroSistema(feita == t_manutencao::Expurgo       ? QStringLiteral("ExpurgaCotacoes")
                        : feita == t_manutencao::Compactacao ? QStringLiteral("CompactaBanco")
                                                             : QStringLiteral("ExecutaManutencaoDiaria"),
                        e.Message());
  }
  if (feita == t_manutencao::Nenhuma)
    return feita;
  try {
    GravaDatUltDelecao();
  } catch (const Exception &e) {
    GravaLogErroSistema(QStringLiteral("GravaDatUltDelecao"), e.Message());
  }
  mostraSituacao(QStringLiteral("Carregando..."));
  return feita;
}

int ContaUsuarios()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  escreve(q, {"select count(*) as QTD",
              "  from USUARIO"});
  return static_cast<int>(Conta(q));
}

// ------------------------------------------------------------------ dates

TDateTime ObtemDatUltDelecao()
{
  if (contaParametrosSistema() == 0) {
    TQuery &q = dtmTabelas->ibqeryAuxiliar();
    escreve(q, {"insert into PARAMETRO_SISTEMA",
                "  (DAT_ULT_DELECAO)",
                "values",
                "  (:DatUltDelecao)"});
    q.ParamByName(QStringLiteral("DatUltDelecao")).AsDate(hoje());
    q.ExecSQL();
    dtmTabelas->ibtransAcoes().Commit();
  }
  return leDataSistema(QStringLiteral("DAT_ULT_DELECAO"));
}

void GravaDatUltDelecao() { gravaDataSistema(QStringLiteral("DAT_ULT_DELECAO"), QStringLiteral("DatUltDelecao")); }

void GravaDatUltRestore() { gravaDataSistema(QStringLiteral("DAT_ULT_RESTORE"), QStringLiteral("DatUltRestore")); }

void GravaDatUltBackup() { gravaDataSistema(QStringLiteral("DAT_ULT_BACKUP"), QStringLiteral("DatUltBackup")); }

void AtualizaDatUltBackup()
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  escreve(q, {"update PARAMETRO_SISTEMA",
              "   set DAT_ULT_BACKUP = :DatUltBackup"});
  q.ParamByName(QStringLiteral("DatUltBackup")).AsDate(hoje());
  q.ExecSQL();
  dtmTabelas->ibtransAcoes().Commit();
}

void ObtemDiasUltBackup(QString &dias)
{
  // Today from the program's clock, as every other date of the program.
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  dias = LeValor(q,
                 {QStringLiteral("select datediff (day, DAT_ULT_BACKUP, cast(:DatAtual as date)) as NRO_DIAS"),
                  QStringLiteral("  from PARAMETRO_SISTEMA")},
                 [&] { q.ParamByName(QStringLiteral("DatAtual")).AsDate(hoje()); },
                 [](const TCampo &c) { return c.AsString(); });
}
