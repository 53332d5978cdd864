/*
 * Sets up a disposable environment in which the timing programs run the application's own data
 * layer: a work folder, a freshly restored local Firebird database and, on request, a temporary
 * MySQL central database. A program enters through ExecutaProgramaBench, reads its options and
 * builds a TBancoBench, which publishes the connected data module in the global dtmTabelas. The
 * generators and readers after that work through dtmTabelas, so they need a live TBancoBench.
 * Market generation comes before PreparaPerfilBench, and both before the timed runs. The last
 * helpers time a function, pick the best run and print the comparison.
 */
#include "bench/AmbienteBench.h"

#include "core/base/DateTime.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/BancoDados.h"
#include "core/data/ClienteFirebird.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "platform/Tools.h"
#include "platform/Exception.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <cstdio>
#include <ctime>

using ComandosSql::escreve;

// Redirects the process to the work folder through environment variables and globals, so it must
// finish before the data module is created or a database attached. ReiniciaGlobal comes before
// g_dir_usuario is assigned, so that the reset cannot undo the assignment.
TAmbienteBench::TAmbienteBench(const QString &pasta, const QString &prefixo) : m_pasta(pasta)
{
  // With no folder given, m_temporaria owns a new one and QTemporaryDir deletes it along with this
  // object. A folder named by the caller is created if needed and stays afterwards.
  if (m_pasta.isEmpty()) {
    m_temporaria = std::make_unique<QTemporaryDir>(QDir::temp().filePath(prefixo + QStringLiteral("-XXXXXX")));
    if (!m_temporaria->isValid())
      throw Falha(QStringLiteral("pasta temporária: ") + m_temporaria->errorString());
    m_pasta = m_temporaria->path();
  }
  QDir().mkpath(m_pasta);
  const QDir dir(m_pasta);
  QDir().mkpath(dir.filePath(QStringLiteral("home/Documents/Velbrook")));
  QDir().mkpath(dir.filePath(QStringLiteral("lock")));
  // The variables are set before PreparaAmbienteFirebird, because a client library may read them
  // just once, when it starts. The lock folder of its own keeps the lock files apart from those of
  // other Firebird processes on the machine.
  qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.filePath(QStringLiteral("lock"))));
  qputenv("ISC_USER", "SYSDBA");
  qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
  Settings::usePath(dir.filePath(QStringLiteral("velbrook.ini")));
  ReiniciaGlobal();
  g_dir_usuario = dir.filePath(QStringLiteral("home"));
  PreparaAmbienteFirebird();
  // A request to end the program becomes an exception, so the stack unwinds and the destructors
  // still run; ExecutaProgramaBench catches it and returns 1.
  ProgramEnd::setHandler([](int codigo) { throw ProgramEnd::Encerrado(codigo); });
  TdtmTabelas::DefineDriverRemoto(QStringLiteral("QVELBROOK_SEM_CENTRAL"));
}

// Returns the code given by `corpo`, or 1 when an exception leaves it. The first matching handler
// wins, so the std::exception one stands last.
int ExecutaProgramaBench(int argc, char **argv, const char *nome,
                         const std::function<int(const QCoreApplication &)> &corpo)
{
  // Qt reads the platform name while QApplication is being constructed, so the default has to be
  // in place before that. A value already set by the user is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    return corpo(app);
  } catch (const Falha &e) {
    std::fprintf(stderr, "%s: %s\n", nome, e.what());
  } catch (const Exception &e) {
    std::fprintf(stderr, "%s: %s\n", nome, qPrintable(e.Message()));
  } catch (const ProgramEnd::Encerrado &) {
    std::fprintf(stderr, "%s: o programa seria encerrado\n", nome);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s: %s\n", nome, e.what());
  }
  return 1;
}

// Returns true whatever the dialog's kind, so a run doesn't wait for a person; the text goes to
// stderr and `mensagens` lets the caller notice that a dialog came up.
bool TRespostaBench::respond(Dialogs::Kind, const QString &texto)
{
  std::fprintf(stderr, "%s: dialog: %s\n", m_nome, qPrintable(texto));
  ++mensagens;
  return true;
}

void RestauraBancoVazioBench(const QString &arquivo)
{
  // gbak -c refuses to write over an existing database, and a kept work folder may still hold the
  // one from the last run.
  QFile::remove(arquivo);
  const Tools::Resultado r = Tools::Executa(
      Tools::Ferramenta::Gbak,
      {QStringLiteral("-c"), QStringLiteral("-p"), QStringLiteral("8192"), QStringLiteral(VELBROOK_BACKUP_LOCAL), arquivo});
  if (!r.ok())
    throw Falha(QStringLiteral("gbak -c falhou (%1): %2").arg(r.codigoSaida).arg(r.saida.trimmed()));
}

// The parameters are filled in before Open, which connects with them. The UTF8 character set makes
// text travel in the same encoding whatever the machine's locale.
void ConectaBancoBench(TdtmTabelas &dtm, const QString &arquivo)
{
  dtm.ibdtbAcoes().Parametros().DatabaseName = arquivo;
  dtm.ibdtbAcoes().Parametros().UserName = QStringLiteral("SYSDBA");
  dtm.ibdtbAcoes().Parametros().ConnectOptions = QStringLiteral("ISC_DPB_LC_CTYPE=UTF8");
  dtm.ibdtbAcoes().Open();
}

// The environment is ready before the body starts, as m_ambiente is built in the initializer list.
// The file is then restored before it is connected, which means that an ACOES.FDB left in a kept
// folder is replaced.
TBancoBench::TBancoBench(const QString &pasta, const char *nome, const QString &driverRemoto)
    : resposta(nome), m_ambiente(pasta, QString::fromLatin1(nome))
{
  // TAmbienteBench has just set its own driver name, so this one must come after it, and before
  // the data module is created.
  if (!driverRemoto.isEmpty())
    TdtmTabelas::DefineDriverRemoto(driverRemoto);
  m_dtm = std::make_unique<TdtmTabelas>();
  Dialogs::setResponder(&resposta);
  dtmTabelas = m_dtm.get();
  const QString arquivo = QDir(m_ambiente.Pasta()).filePath(QStringLiteral("ACOES.FDB"));
  RestauraBancoVazioBench(arquivo);
  ConectaBancoBench(*m_dtm, arquivo);
}

// Connections close while the module still exists, and the two global pointers are cleared before
// the members they point to are destroyed.
TBancoBench::~TBancoBench()
{
  m_dtm->FechaConexoes();
  dtmTabelas = nullptr;
  Dialogs::setResponder(nullptr);
}

namespace {

QString leArquivoCentral(const QString &nome)
{
  QFile f(QStringLiteral(VELBROOK_CENTRAL_DIR "/") + nome);
  if (!f.open(QIODevice::ReadOnly))
    throw Falha(QStringLiteral("arquivo não encontrado: ") + f.fileName());
  return QString::fromUtf8(f.readAll());
}

// The first statement of `texto` that matches `padrao`, without its ";".
QString trechoCentral(const QString &texto, const QString &padrao)
{
  // The dot has to match line breaks too, since a statement can span several lines.
  const QRegularExpressionMatch m =
      QRegularExpression(padrao, QRegularExpression::DotMatchesEverythingOption).match(texto);
  if (!m.hasMatch())
    throw Falha(QStringLiteral("não encontrado no banco central: ") + padrao);
  // Drops exactly one character, whatever it is, so `padrao` has to end at the semicolon.
  return m.captured(0).chopped(1);
}

}  // namespace

// The password is not required here: a server may accept the user without one, and the variable
// then reads as an empty string.
bool TBancoCentralBench::Disponivel()
{
  return !qEnvironmentVariableIsEmpty("VELBROOK_TEST_MYSQL_SOCKET")
         && !qEnvironmentVariableIsEmpty("VELBROOK_TEST_MYSQL_ADMIN_USER");
}

// The process number in the database name keeps simultaneous runs apart: prefix "bench" in process
// 4321 gives bench_4321. The database doesn't exist at first, so one connection without a database
// creates it and a second one is opened on it.
TBancoCentralBench::TBancoCentralBench(const QString &prefixo)
    : m_socket(qEnvironmentVariable("VELBROOK_TEST_MYSQL_SOCKET")),
      m_usuario(qEnvironmentVariable("VELBROOK_TEST_MYSQL_ADMIN_USER")),
      m_senha(qEnvironmentVariable("VELBROOK_TEST_MYSQL_ADMIN_PASSWORD")),
      m_banco(QStringLiteral("%1_%2").arg(prefixo).arg(QCoreApplication::applicationPid()))
{
  if (!Disponivel())
    throw Falha(QStringLiteral("sem servidor central: defina VELBROOK_TEST_MYSQL_SOCKET, "
                               "VELBROOK_TEST_MYSQL_ADMIN_USER e VELBROOK_TEST_MYSQL_ADMIN_PASSWORD"));
  {
    // The block ends the life of `db`, and m_db is emptied inside it, because
    // QSqlDatabase::removeDatabase expects no copy of the connection to be left. m_db is lent to
    // this connection because Executa runs on it.
    QSqlDatabase db = abre(QStringLiteral("bench_servidor"), QString());
    m_db = db;
    Executa(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_banco));
    Executa(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_bin").arg(m_banco));
    m_db = QSqlDatabase();
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("bench_servidor"));
  m_db = abre(QStringLiteral("bench_central"), m_banco);
}

// Runs the DROP on a plain QSqlQuery instead of Executa, which throws on failure; an exception
// leaving a destructor would end the program. The handle is emptied before removeDatabase for the
// same reason as in the constructor.
TBancoCentralBench::~TBancoCentralBench()
{
  QSqlQuery(m_db).exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_banco));
  m_db.close();
  m_db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("bench_central"));
}

// Registers the connection under `nome`, which the caller later passes to removeDatabase. An empty
// `banco` connects to the server without choosing a database.
QSqlDatabase TBancoCentralBench::abre(const QString &nome, const QString &banco) const
{
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
  db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + m_socket);
  db.setUserName(m_usuario);
  db.setPassword(m_senha);
  if (!banco.isEmpty())
    db.setDatabaseName(banco);
  if (!db.open())
    throw Falha(QStringLiteral("servidor central: ") + db.lastError().text());
  return db;
}

void TBancoCentralBench::Executa(const QString &sql)
{
  QSqlQuery q(m_db);
  // The message quotes the first 60 characters of the statement, enough to recognise it without
  // printing a long seed insert.
  if (!q.exec(sql))
    throw Falha(sql.left(60) + QStringLiteral(": ") + q.lastError().text());
}

void TBancoCentralBench::CriaTabela(const QString &tabela)
{
  // The pattern ends at a closing parenthesis followed by no other parenthesis before a semicolon.
  // In "(A INT(10), B INT) ENGINE=InnoDB;" the one after 10 is passed over, because another
  // parenthesis comes before the semicolon, and the match runs to the end.
  Executa(trechoCentral(leArquivoCentral(QStringLiteral("schema.sql")),
                        QStringLiteral("CREATE TABLE %1 \\(.*?\\)[^()]*;").arg(tabela)));
}

void TBancoCentralBench::ExecutaDaCarga(const QString &padrao)
{
  Executa(trechoCentral(leArquivoCentral(QStringLiteral("seed.sql")), padrao));
}

// Points a connection of the program at the temporary database. The destructor drops that
// database, so `conexao` is of use only while this object lives.
void TBancoCentralBench::Conecta(TConexao &conexao) const
{
  conexao.Parametros().ConnectOptions = QStringLiteral("UNIX_SOCKET=") + m_socket;
  conexao.Parametros().DatabaseName = m_banco;
  conexao.Parametros().UserName = m_usuario;
  conexao.Parametros().Password = m_senha;
  conexao.Open();
}

// Runs the statements in order and commits once at the end; if one throws, the commit is not
// reached. It takes over ibqeryAuxiliar2, replacing the statement that query held.
void ExecutaComandosBench(const QStringList &comandos)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar2();
  for (const QString &sql : comandos) {
    q.SqlClear();
    q.SqlAdd(sql);
    q.ExecSQL();
  }
  dtmTabelas->ibtransAcoes().Commit();
}

// Both years are included, so 2022 to 2026 gives 5 x 8 = 40 dates. The dd/MM/yyyy text must match
// the format DiasUteisBench searches for.
QStringList FeriadosFixosBench(int primeiro, int ultimo)
{
  QStringList feriados;
  for (int ano = primeiro; ano <= ultimo; ++ano)
    for (const char *dm : {"01/01", "21/04", "01/05", "07/09", "12/10", "02/11", "15/11", "25/12"})
      feriados << QStringLiteral("%1/%2").arg(QLatin1String(dm)).arg(ano);
  return feriados;
}

// `quantos` counts the days kept, not the calendar days passed. Six days from Monday 02/01/2023
// are the 2nd to the 6th and then the 9th. Zero or less gives an empty vector.
std::vector<QDate> DiasUteisBench(const QDate &inicio, int quantos, const QStringList &feriados)
{
  std::vector<QDate> dias;
  for (QDate d = inicio; int(dias.size()) < quantos; d = d.addDays(1))
    if (d.dayOfWeek() <= 5 && !feriados.contains(d.toString(QStringLiteral("dd/MM/yyyy"))))
      dias.push_back(d);
  return dias;
}

// User 1 and profile 1 are the ones PreparaPerfilBench later selects. The sectors go in before the
// stocks that refer to them.
QStringList InsereAcoesBench(int acoes, bool comSetores)
{
  QStringList sql = {
      QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '12345678909')"),
      QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Principal')"),
  };
  for (int s = 0; comSetores && s < 30; ++s)
    sql << QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (%1, 'Setor %2')").arg(101 + s).arg(s + 1);
  ExecutaComandosBench(sql);
  // Zero stands for no sector. With sectors on, stock 17 has none, stock 1 gets 102 and stock 30
  // gets 101 again, within the 101 to 130 inserted above.
  return InsereAcoesSetorBench(acoes, [comSetores](int i) { return !comSetores || i % 17 == 0 ? 0 : 101 + i % 30; });
}

// Leaves the inserts uncommitted for the caller to commit, and returns the codes in insertion
// order, so that codigos[i] belongs to stock i.
QStringList InsereAcoesSetorBench(int acoes, const std::function<int(int)> &setor)
{
  TQuery &acao = PreparaInsercaoAcaoBench(
      QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR)"
                     " values (:CodAcao, :DesAcao, 'ON', '010', :IdfSetor)"));
  QStringList codigos;
  for (int i = 0; i < acoes; ++i) {
    // Counts in base 26 with three letters: 0 is AAAX3, 27 is ABBX3 and 676 is BAAX3. The codes
    // are distinct up to 17,576 stocks, after which they start over.
    const QString codigo = QString(QChar(u'A' + (i / 676) % 26)) + QChar(u'A' + (i / 26) % 26) + QChar(u'A' + i % 26)
                           + QStringLiteral("X3");
    codigos << codigo;
    acao.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
    acao.ParamByName(QStringLiteral("DesAcao")).AsString(QStringLiteral("EMPRESA%1").arg(i));
    const int idfSetor = setor(i);
    // The same prepared query serves all the rows, so a stock without a sector must clear the
    // parameter explicitly or it could keep the previous stock's value.
    if (idfSetor == 0)
      acao.ParamByName(QStringLiteral("IdfSetor")).Clear();
    else
      acao.ParamByName(QStringLiteral("IdfSetor")).AsInteger(idfSetor);
    acao.ExecSQL();
  }
  return codigos;
}

// Attaches through Firebird's object interface. ThrowStatusWrapper turns an error status into a
// C++ exception. The caller owns both results; `anexo` is assigned before the transaction starts,
// so it can still be released if that start fails.
void AnexaFbBench(Firebird::IStatus *estado, const QByteArray &caminho, const QByteArray &usuario,
                  const QByteArray &senha, const unsigned char *tpb, unsigned tamanho, Firebird::IAttachment *&anexo,
                  Firebird::ITransaction *&transacao)
{
  Firebird::IMaster *mestre = Firebird::fb_get_master_interface();
  Firebird::ThrowStatusWrapper s(estado);
  Firebird::IXpbBuilder *dpb = mestre->getUtilInterface()->getXpbBuilder(&s, Firebird::IXpbBuilder::DPB, nullptr, 0);
  dpb->insertString(&s, isc_dpb_user_name, usuario.constData());
  if (!senha.isEmpty())
    dpb->insertString(&s, isc_dpb_password, senha.constData());
  dpb->insertString(&s, isc_dpb_lc_ctype, "UTF8");
  Firebird::IProvider *provedor = mestre->getDispatcher();
  // The buffer belongs to `dpb`, so the builder is disposed of only after the attachment has been
  // made.
  anexo = provedor->attachDatabase(&s, caminho.constData(), dpb->getBufferLength(&s), dpb->getBuffer(&s));
  provedor->release();
  dpb->dispose();
  transacao = anexo->startTransaction(&s, tamanho, tpb);
}

// Hands back the shared ibqeryAuxiliar1, ready for binding. Another use of that query before the
// inserts end would replace the statement.
TQuery &PreparaInsercaoAcaoBench(const QString &sql)
{
  TQuery &q = dtmTabelas->ibqeryAuxiliar1();
  q.SqlClear();
  q.SqlAdd(sql);
  return q;
}

void PreparaInsercaoFechamentoBench(TQuery &q)
{
  escreve(q, {"insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values (:CodAcao, :DatAcao, 10)"});
}

// Trades and shares are fixed at 1 and 1000; the remaining parameters are the ones
// InsereCotacaoBench binds, so the names in both must agree.
void PreparaInsercaoCotacaoBench(TQuery &q)
{
  q.SqlClear();
  q.SqlAdd(QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                          " VLR_FECHAMENTO, QTD_NEGOCIOS, QTD_TITULOS, VLR_VOLUME)"
                          " values (:CodAcao, :DatAcao, :VlrAbertura, :VlrMaximo, :VlrMinimo, :VlrFechamento, 1,"
                          " 1000, :VlrVolume)"));
}

void InsereCotacaoBench(TQuery &q, const QString &codigo, const QDate &dia, int64_t abertura,
                        int64_t maximo, int64_t minimo, int64_t fechamento, int64_t volume)
{
  // Currency keeps four decimal places in an integer, so a cent is 100 raw units: 1234 cents
  // become 123400, which is 12.34. Staying in integers avoids rounding.
  const auto centavos = [](int64_t c) { return Currency::fromRaw(c * 100); };
  q.ParamByName(QStringLiteral("CodAcao")).AsString(codigo);
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(FromQDate(dia));
  q.ParamByName(QStringLiteral("VlrAbertura")).AsCurrency(centavos(abertura));
  q.ParamByName(QStringLiteral("VlrMaximo")).AsCurrency(centavos(maximo));
  q.ParamByName(QStringLiteral("VlrMinimo")).AsCurrency(centavos(minimo));
  q.ParamByName(QStringLiteral("VlrFechamento")).AsCurrency(centavos(fechamento));
  q.ParamByName(QStringLiteral("VlrVolume")).AsCurrency(centavos(volume));
  q.ExecSQL();
}

// Each close falls between `minimo` and `minimo` + `faixa` - 1: 500 and 9500 give 500 to 9999
// cents. `faixa` must be above zero, being the divisor. The draws advance the caller's generator,
// so moving this call changes the market that follows.
std::vector<int64_t> FechamentosIniciaisBench(std::mt19937_64 &aleatorio, int acoes, int64_t minimo, int64_t faixa)
{
  std::vector<int64_t> fechamento(static_cast<size_t>(acoes));
  for (auto &f : fechamento)
    f = minimo + int64_t(aleatorio() % uint64_t(faixa));
  return fechamento;
}

// The fixed seed repeats the same sequence of draws, so runs with the same arguments can be
// compared. It also replaces the global holiday list, keeping the program's business-day rules in
// step with the generated dates.
QDate GeraPasseioBench(int acoes, int dias, int64_t folga)
{
  g_lis_feriados = FeriadosFixosBench(2022, 2026);
  const std::vector<QDate> datas = DiasUteisBench(QDate(2023, 1, 2), dias, g_lis_feriados);
  const QStringList codigos = InsereAcoesBench(acoes);
  std::mt19937_64 aleatorio(20241216);
  std::normal_distribution<double> passo(0.0, 0.02);
  std::vector<int64_t> fechamento = FechamentosIniciaisBench(aleatorio, acoes, 500, 9500);
  TQuery &q = dtmTabelas->ibqeryCotacoes();
  PreparaInsercaoCotacaoBench(q);
  for (const QDate &d : datas) {
    for (int i = 0; i < acoes; ++i) {
      const int64_t abertura = fechamento[size_t(i)];
      // Each day opens at the previous close and moves by a normal step, never below one cent.
      // Opening at 1000 with a step of 0.013 closes at 1013; a `folga` of 5 then gives a high of
      // 1018 and a low of 995.
      const int64_t f = std::max<int64_t>(1, std::llround(double(abertura) * (1.0 + passo(aleatorio))));
      fechamento[size_t(i)] = f;
      InsereCotacaoBench(q, codigos[i], d, abertura, std::max(abertura, f) + folga,
                         std::max<int64_t>(1, std::min(abertura, f) - folga), f, f * (1000 + i % 7));
    }
  }
  dtmTabelas->ibtransAcoes().Commit();
  // Firebird's optimizer relies on stored index statistics, which bulk inserts do not refresh;
  // without this step its plans would rest on the state before the load.
  ExecutaComandosBench({QStringLiteral("set statistics index PK_COTACAO"), QStringLiteral("set statistics index PK_ACAO")});
  return datas.back();
}

// Call it after the quotes are loaded, since the date limits are obtained for the market
// condition. That condition is assigned first because both date calls take it. Starting from an
// empty gt_parame keeps values of an earlier profile out.
void PreparaPerfilBench(int dias, const QString &estavel)
{
  g_idf_usuario = 1;
  g_idf_perfil = 1;
  g_parame = gt_parame();
  g_parame.cod_mercado = 0;
  g_parame.nro_dias_cotacoes = static_cast<SmallInt>(dias);
  g_parame.idc_acao_lista_negra = QStringLiteral("S");
  g_parame.idc_acao_estavel = estavel;
  g_sql_tipo_mercado = ObtemSqlTipoMercado(0);
  g_dat_cot_maxima = ObtemDatCotMaxima(g_sql_tipo_mercado);
  g_dat_cot_minima = ObtemDatCotMinima(g_sql_tipo_mercado);
}

void ProgressoBench(const QString &texto)
{
  // The clock is shared by all the calls and starts at the first one, so the first message shows
  // about 0 s and later ones the time since then.
  static QElapsedTimer desdeInicio;
  if (!desdeInicio.isValid())
    desdeInicio.start();
  std::fprintf(stderr, "... [%6.0f s] %s\n", static_cast<double>(desdeInicio.elapsed()) / 1000.0, qPrintable(texto));
  std::fflush(stderr);
}

// Counts processor time over all threads of the process, not elapsed time; subtract two readings
// to measure a stretch of work.
double CpuProcessoBench()
{
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

QString InteiroBench(qint64 n) { return QLocale(QLocale::English).toString(n); }

// Takes a copy, so sorting leaves the caller's order alone. The values 4, 1, 3, 2 give (2 + 3) / 2
// = 2.5, and an empty vector gives 0.
double MedianaBench(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

double SegundosBench(const std::function<void()> &f)
{
  QElapsedTimer t;
  t.start();
  f();
  return double(t.nsecsElapsed()) / 1e9;
}

// The shortest time is the one least disturbed by other load. The vector must not be empty, as the
// iterator is dereferenced unchecked.
double MelhorTempoBench(const std::vector<double> &tempos)
{
  return *std::min_element(tempos.begin(), tempos.end());
}

namespace {
// Where the plain read leaves what it took from its rows, so that no read
// of it is left out.
volatile int64_t g_soma_leitura = 0;
}  // namespace

// Gives the baseline cost of fetching the rows. `condicao` is appended as SQL text and may name
// columns through the aliases a and b; a blank one adds no filter. `linhas` restarts at zero on
// each call, so it doesn't add up over repetitions.
double LeituraSimplesBench(TDateTime inicio, TDateTime fim, const QString &condicao, const QStringList &precos,
                           int64_t &linhas)
{
  QString sql = QStringLiteral("select a.COD_ACAO, a.DAT_ACAO");
  for (const QString &p : precos)
    sql += QStringLiteral(", a.") + p;
  sql += QStringLiteral(" from COTACAO a, ACAO b where b.COD_ACAO = a.COD_ACAO and a.DAT_ACAO between ? and ?");
  if (!condicao.trimmed().isEmpty())
    sql += QStringLiteral(" and ") + condicao.trimmed();
  linhas = 0;
  return SegundosBench([&] {
    TLeituraFb c(dtmTabelas->ibdtbAcoes(), sql);
    c.Data(0, inicio);
    c.Data(1, fim);
    c.Abre();
    int64_t soma = 0;
    while (c.Proxima()) {
      // Every selected field is read, so the time includes converting the values and not just
      // moving the cursor. Prices start at column 2, after the code and the date.
      soma += c.CampoVista(0).size() + static_cast<int64_t>(c.CampoData(1));
      for (int k = 0; k < precos.size(); ++k)
        soma += c.CampoMoeda(2 + k).raw();
      ++linhas;
    }
    g_soma_leitura = soma;
  });
}

TMedidaBench MedeBench(const std::function<void()> &f)
{
  const quint64 antes = ContagemComandos::Executados();
  QElapsedTimer t;
  t.start();
  f();
  // Values in braces are evaluated from left to right, so the time is taken before the statement
  // counter is read.
  return {double(t.nsecsElapsed()) / 1e9, ContagemComandos::Executados() - antes};
}

// Returns the fastest run whole, so its statement count belongs to the same run as its time. Needs
// at least one measurement.
TMedidaBench MelhorMedidaBench(const std::vector<TMedidaBench> &medidas)
{
  return *std::min_element(medidas.begin(), medidas.end(),
                           [](const TMedidaBench &a, const TMedidaBench &b) { return a.segundos < b.segundos; });
}

// Four letters in base 26 and a number from 3 to 11: 0 is AAAA3, 8 is AAAI11 and 30 is AABE6. The
// code therefore has five or six characters.
QString CodigoAcaoGeradaBench(int i)
{
  return QString(QChar(u'A' + (i / 17576) % 26)) + QChar(u'A' + (i / 676) % 26) + QChar(u'A' + (i / 26) % 26)
         + QChar(u'A' + i % 26) + QString::number(3 + i % 9);
}

void DescreveOpcoesBench(QCommandLineParser &p, const QString &descricao)
{
  p.setApplicationDescription(descricao);
  p.addHelpOption();
}

QCommandLineOption OpcaoPastaBench()
{
  return QCommandLineOption(QStringLiteral("pasta"),
                            QStringLiteral("Work folder, kept afterwards (default: a temporary one, removed)."),
                            QStringLiteral("DIR"));
}

namespace {

// `converte` reads the text as the type asked for (toInt, toLongLong).
template <typename T, typename Converte>
T numeroOpcao(const QCommandLineParser &p, const QCommandLineOption &opcao, T atual, T minimo, Converte converte)
{
  // An option that is absent keeps `atual`, which is not compared with `minimo`; only typed values
  // are checked.
  if (!p.isSet(opcao))
    return atual;
  bool ok = false;
  const T v = converte(p.value(opcao), &ok);
  // Text that is not a number, or is too large for the type, leaves `ok` false and ends in the
  // same message as a value below the minimum.
  if (!ok || v < minimo)
    throw Falha(QStringLiteral("--%1 precisa de um número a partir de %2.").arg(opcao.names().first()).arg(minimo));
  return v;
}

}  // namespace

int NumeroOpcaoBench(const QCommandLineParser &p, const QCommandLineOption &opcao, int atual, int minimo)
{
  return numeroOpcao(p, opcao, atual, minimo, [](const QString &t, bool *ok) { return t.toInt(ok); });
}

qint64 NumeroOpcaoBench(const QCommandLineParser &p, const QCommandLineOption &opcao, qint64 atual, qint64 minimo)
{
  return numeroOpcao(p, opcao, atual, minimo, [](const QString &t, bool *ok) { return t.toLongLong(ok); });
}

// Options in `interruptores` take no value; the ones present on the command line are returned by
// name in `ligados`, in the order they were declared.
TOpcoesCargaBench LeOpcoesCargaBench(const QCoreApplication &app, const QString &descricaoAcoes, int acoes,
                                     int dias, const QList<QPair<QString, QString>> &interruptores)
{
  QCommandLineParser p;
  p.addHelpOption();
  p.addOption({QStringLiteral("acoes"), descricaoAcoes, QStringLiteral("N"), QString::number(acoes)});
  p.addOption({QStringLiteral("dias"), QStringLiteral("quotes per stock"), QStringLiteral("N"), QString::number(dias)});
  p.addOption({QStringLiteral("repeticoes"), QStringLiteral("runs of each way"), QStringLiteral("N"), QStringLiteral("3")});
  p.addOption({QStringLiteral("pasta"), QStringLiteral("work folder"), QStringLiteral("DIR")});
  for (const auto &[nome, descricao] : interruptores)
    p.addOption({nome, descricao});
  // On --help or an unknown option, process() prints its message and exits the program here, so
  // the options have to be declared before it.
  p.process(app);
  TOpcoesCargaBench o;
  o.acoes = p.value(QStringLiteral("acoes")).toInt();
  o.dias = std::max(1, p.value(QStringLiteral("dias")).toInt());
  // toInt gives 0 for text that is not a number, which becomes one run here; the vectors of
  // measurements are then never empty.
  o.repeticoes = std::max(1, p.value(QStringLiteral("repeticoes")).toInt());
  o.pasta = p.value(QStringLiteral("pasta"));
  for (const auto &interruptor : interruptores)
    if (p.isSet(interruptor.first))
      o.ligados << interruptor.first;
  return o;
}

TOpcoesMercadoBench LeOpcoesMercadoBench(const QCoreApplication &app, int acoes, int dias, int n,
                                         const QString &descricaoN)
{
  QCommandLineParser p;
  return LeOpcoesMercadoBench(p, app, acoes, dias, n, descricaoN);
}

// The parser belongs to the caller, who reads the values of its `proprias` options from it
// afterwards; the overload above suits programs that have none.
TOpcoesMercadoBench LeOpcoesMercadoBench(QCommandLineParser &p, const QCoreApplication &app, int acoes, int dias,
                                         int n, const QString &descricaoN,
                                         const QList<QCommandLineOption> &proprias)
{
  p.addHelpOption();
  p.addOption({QStringLiteral("acoes"), QStringLiteral("stocks"), QStringLiteral("N"), QString::number(acoes)});
  p.addOption({QStringLiteral("dias"), QStringLiteral("business days"), QStringLiteral("N"), QString::number(dias)});
  p.addOption({QStringLiteral("n"), descricaoN, QStringLiteral("N"), QString::number(n)});
  for (const QCommandLineOption &opcao : proprias)
    p.addOption(opcao);
  p.addOption({QStringLiteral("repeticoes"), QStringLiteral("runs of each way"), QStringLiteral("N"), QStringLiteral("3")});
  p.addOption({QStringLiteral("pasta"), QStringLiteral("work folder"), QStringLiteral("DIR")});
  p.process(app);
  TOpcoesMercadoBench o;
  o.acoes = p.value(QStringLiteral("acoes")).toInt();
  o.dias = p.value(QStringLiteral("dias")).toInt();
  o.n = p.value(QStringLiteral("n")).toInt();
  o.repeticoes = std::max(1, p.value(QStringLiteral("repeticoes")).toInt());
  o.pasta = p.value(QStringLiteral("pasta"));
  return o;
}

// Rows keep the order of the select, so two results compare equal only if both selects order them
// alike. `nulo` marks a null field; choose text that cannot occur as a value to tell the two
// apart.
QStringList LinhasBench(const QString &select, int colunas, const QString &nulo)
{
  QStringList linhas;
  TQuery &q = dtmTabelas->ibqeryAuxiliar();
  q.SqlClear();
  q.SqlAdd(select);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    QStringList campos;
    for (int i = 0; i < colunas; ++i)
      campos << (q.Fields(i).IsNull() ? nulo : q.Fields(i).AsString());
    linhas << campos.join(u'|');
  }
  q.Close();
  return linhas;
}

// `gera` must have loaded the quotes before PreparaPerfilBench looks up their date limits.
TDateTime GeraMercadoPerfilBench(const TOpcoesMercadoBench &o, const std::function<QDate()> &gera)
{
  std::printf("generating %d stocks over %d business days...\n", o.acoes, o.dias);
  // Generation can take long, and a redirected stdout is buffered, so the line is pushed out
  // before it starts.
  std::fflush(stdout);
  const QDate ultimo = gera();
  PreparaPerfilBench(o.dias);
  g_nro_cotacoes = static_cast<Word>(o.n);
  return FromQDate(ultimo);
}

void ImprimeMedidasCargaBench(const char *literal, const TMedidaBench &a, const char *carga, const TMedidaBench &b,
                              int largura)
{
  std::printf("  %-*s %8.3f s  %8llu statements\n", largura, literal, a.segundos,
              static_cast<unsigned long long>(a.comandos));
  std::printf("  %-*s %8.3f s  %8llu statements\n", largura, carga, b.segundos,
              static_cast<unsigned long long>(b.comandos));
  // The literal time is divided by the load's: 6.0 s against 0.5 s prints 12.0 x, and a figure
  // below 1 means that the load was slower.
  std::printf("  %-*s %8.1f x\n", largura, "ratio literal / grid load", a.segundos / b.segundos);
}
