#pragma once
// What every benchmark program sets up before its first database
// attachment: a private work folder, the embedded engine's lock folder and
// user, a HOME and a settings file of its own (the user's files are never
// read), the program's end as an exception, and a central driver that does
// not exist, so that anything reaching for the central database fails.

#include "core/base/DateTime.h"
#include "platform/Dialogs.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

class TdtmTabelas;

class Falha : public std::runtime_error {
public:
  explicit Falha(const QString &texto) : std::runtime_error(texto.toStdString()) {}
};

class TAmbienteBench {
public:
  // `pasta` empty: a temporary folder named after `prefixo`, removed at the end.
  TAmbienteBench(const QString &pasta, const QString &prefixo);
  const QString &Pasta() const { return m_pasta; }

private:
  std::unique_ptr<QTemporaryDir> m_temporaria;
  QString m_pasta;
};

// A benchmark program's whole main: the offscreen platform unless another
// is asked for, the application, and any failure printed under the
// program's name with exit code 1.
int ExecutaProgramaBench(int argc, char **argv, const char *nome,
                         const std::function<int(const QCoreApplication &)> &corpo);
// The same for a program that reads its options with `le` and runs with
// them through `executa`.
template <typename Opcoes>
int ExecutaProgramaBench(int argc, char **argv, const char *nome, Opcoes (*le)(const QCoreApplication &),
                         int (*executa)(const Opcoes &))
{
  return ExecutaProgramaBench(argc, argv, nome, [=](const QCoreApplication &app) { return executa(le(app)); });
}

// No window ever opens in a benchmark: a message goes to the standard error
// under the program's name and is counted, every dialog is cancelled.
class TRespostaBench : public Dialogs::Responder {
public:
  explicit TRespostaBench(const char *nome) : m_nome(nome) {}
  bool respond(Dialogs::Kind, const QString &texto) override;
  int runModal(QDialog &) override { return QDialog::Rejected; }
  int mensagens = 0;

private:
  const char *m_nome;
};

// A benchmark's database set-up: its folder, the dialog answers and a data
// module made the program's own (dtmTabelas) on the build's empty local
// database, restored as ACOES.FDB in the folder. Its central connection
// uses `driverRemoto` when given (a bench that does reach the central
// database), else a driver that does not exist.
class TBancoBench {
public:
  TBancoBench(const QString &pasta, const char *nome, const QString &driverRemoto = QString());
  ~TBancoBench();
  TdtmTabelas &Dtm() { return *m_dtm; }
  TRespostaBench resposta;

private:
  TAmbienteBench m_ambiente;
  std::unique_ptr<TdtmTabelas> m_dtm;
};

class TConexao;
// A central database of the bench's own on the test server: reached through
// the server's socket as the test administrator (VELBROOK_TEST_MYSQL_SOCKET,
// _ADMIN_USER and _ADMIN_PASSWORD, as scripts/test sets them), created empty
// as "<prefixo>_<pid>" and dropped at the end. Raises Falha without them.
class TBancoCentralBench {
public:
  static bool Disponivel();
  explicit TBancoCentralBench(const QString &prefixo);
  ~TBancoCentralBench();
  TBancoCentralBench(const TBancoCentralBench &) = delete;
  TBancoCentralBench &operator=(const TBancoCentralBench &) = delete;

  void Executa(const QString &sql);
  QSqlDatabase &Db() { return m_db; }
  // The central schema's CREATE TABLE of `tabela`, run here.
  void CriaTabela(const QString &tabela);
  // The first statement of the central seed that matches `padrao`, run here.
  void ExecutaDaCarga(const QString &padrao);
  // `conexao` (the data module's central connection) opened on this database.
  void Conecta(TConexao &conexao) const;

private:
  QSqlDatabase abre(const QString &nome, const QString &banco) const;

  QString m_socket, m_usuario, m_senha, m_banco;
  QSqlDatabase m_db;
};

// The build's empty local database restored into `arquivo`, replacing it.
void RestauraBancoVazioBench(const QString &arquivo);
// `dtm`'s local database attached to `arquivo`, as the program attaches it.
void ConectaBancoBench(TdtmTabelas &dtm, const QString &arquivo);
// Each statement run on the local database, then one commit.
void ExecutaComandosBench(const QStringList &comandos);

// The fixed holidays of the years `primeiro`..`ultimo`, as "dd/MM/yyyy".
QStringList FeriadosFixosBench(int primeiro, int ultimo);
// `quantos` business days from `inicio` on, skipping `feriados`.
std::vector<QDate> DiasUteisBench(const QDate &inicio, int quantos, const QStringList &feriados);

// The user and profile 1, the sectors 101..130, and `acoes` cash-market
// stocks AAAX3, AABX3, ... (every seventeenth without sector); their codes.
// Without `comSetores`, no sector and no stock with one.
QStringList InsereAcoesBench(int acoes, bool comSetores = true);
// `acoes` cash-market stocks AAAX3, AABX3, ... ("EMPRESA<i>", kind ON),
// stock i in sector `setor(i)` (0: none); their codes.
QStringList InsereAcoesSetorBench(int acoes, const std::function<int(int)> &setor);

namespace Firebird {
class IAttachment;
class IStatus;
class ITransaction;
}  // namespace Firebird
// The local database `caminho` attached through the client library's object
// interface (nothing of the program's) as `usuario`, with `senha` when one is
// given, in UTF8, and a transaction of `tpb` (`tamanho` bytes) started on it;
// a failure of the library is thrown as its Firebird::FbException.
void AnexaFbBench(Firebird::IStatus *estado, const QByteArray &caminho, const QByteArray &usuario,
                  const QByteArray &senha, const unsigned char *tpb, unsigned tamanho, Firebird::IAttachment *&anexo,
                  Firebird::ITransaction *&transacao);

class TQuery;
// `sql`, an insertion into ACAO, prepared in the data module's
// ibqeryAuxiliar1, which it answers.
TQuery &PreparaInsercaoAcaoBench(const QString &sql);
// `q` prepared with the quote insertion of the generated markets (one
// business and 1,000 shares a day; the volume is bound).
void PreparaInsercaoCotacaoBench(TQuery &q);
// `q` prepared with the insertion of a quote closing at 10 (code and date
// bound), for the grids that only ask which days a stock has.
void PreparaInsercaoFechamentoBench(TQuery &q);
// One day's quote of `codigo` through `q`; prices and volume in cents.
void InsereCotacaoBench(TQuery &q, const QString &codigo, const QDate &dia, int64_t abertura,
                        int64_t maximo, int64_t minimo, int64_t fechamento, int64_t volume);
// The first closes of `acoes` generated stocks, in cents: each `minimo` plus
// a draw of `aleatorio` below `faixa`.
std::vector<int64_t> FechamentosIniciaisBench(std::mt19937_64 &aleatorio, int acoes, int64_t minimo, int64_t faixa);
// The generated cash market of the report benches: `acoes` stocks
// (InsereAcoesBench) quoted on `dias` business days from 02/01/2023, with the
// fixed holidays of 2022 to 2026 in g_lis_feriados; a random walk in cents of
// 2 % a day from a price of R$ 5 to R$ 100, each day's maximum and minimum
// `folga` cents beyond its opening and close; committed, the indices'
// statistics refreshed. The last day.
QDate GeraPasseioBench(int acoes, int dias, int64_t folga);
// User and profile 1 on the cash market over `dias` days, black list on and
// `estavel` as the stable-stock rule, with the market's first and last dates
// read from the generated quotes.
void PreparaPerfilBench(int dias, const QString &estavel = QStringLiteral("N"));

// The rows of the local `select`, each its first `colunas` columns joined by
// "|", a null shown as `nulo`.
QStringList LinhasBench(const QString &select, int colunas, const QString &nulo = QString());

// A line on stderr, with the seconds since the run's first one: where a long
// run stands.
void ProgressoBench(const QString &texto);
// The process's processor time so far, in seconds (the embedded engine runs
// inside the process).
double CpuProcessoBench();
// A count as the tables print it: "12,345".
QString InteiroBench(qint64 n);
// The median of `v`; 0 for none.
double MedianaBench(std::vector<double> v);

// Wall time of `f`, in seconds.
double SegundosBench(const std::function<void()> &f);
// The best of a run's times.
double MelhorTempoBench(const std::vector<double> &tempos);

// The plain read a run is held against: one select of the quote rows of
// [inicio, fim] under `condicao` (a condition on ACAO b; empty for every
// stock), through the client library on an attachment of its own, in one
// thread, each row's code, date and the prices in `precos` (columns of
// COTACAO) taken from its buffer. What reading exactly those rows costs, at
// the least. Its wall time in seconds; the rows it read in `linhas`.
double LeituraSimplesBench(TDateTime inicio, TDateTime fim, const QString &condicao, const QStringList &precos,
                           int64_t &linhas);

// One timed run: its wall time and the statements it sent.
struct TMedidaBench {
  double segundos = 0;
  quint64 comandos = 0;
};
TMedidaBench MedeBench(const std::function<void()> &f);
// The fastest of a run's measures.
TMedidaBench MelhorMedidaBench(const std::vector<TMedidaBench> &medidas);
// The lines of a grid-load program's two ways: the literal way's best
// measure, the grid load's, then their ratio; each text padded to `largura`.
void ImprimeMedidasCargaBench(const char *literal, const TMedidaBench &a, const char *carga, const TMedidaBench &b,
                              int largura);

// The code of generated stock `i`: four letters counting up from AAAA, then
// a digit 3..11 so that codes spread over the kinds.
QString CodigoAcaoGeradaBench(int i);

// A timing program's command line: what it times, and --help.
void DescreveOpcoesBench(QCommandLineParser &p, const QString &descricao);
// --pasta DIR: the work folder, kept afterwards (default: a temporary one,
// removed).
QCommandLineOption OpcaoPastaBench();
// The value of `opcao` as a whole number of at least `minimo` (an int, or a
// qint64), `atual` when it is not given; Falha when it is no such number.
int NumeroOpcaoBench(const QCommandLineParser &p, const QCommandLineOption &opcao, int atual, int minimo);
qint64 NumeroOpcaoBench(const QCommandLineParser &p, const QCommandLineOption &opcao, qint64 atual, qint64 minimo);

// The options of the grid-load programs, read from the command line:
// --acoes N, --dias N (at least 1), --repeticoes N (at least 1), --pasta DIR,
// and the program's own switches `interruptores` (name, description), those
// given in `ligados`.
struct TOpcoesCargaBench {
  int acoes = 0;
  int dias = 1;
  int repeticoes = 3;
  QString pasta;
  QStringList ligados;
};
TOpcoesCargaBench LeOpcoesCargaBench(const QCoreApplication &app, const QString &descricaoAcoes, int acoes,
                                     int dias, const QList<QPair<QString, QString>> &interruptores = {});

// The options of the report programs over a generated market, read from the
// command line: --acoes N, --dias N, --n N (`descricaoN`), the program's own
// options `proprias` (read from `p` afterwards), --repeticoes N (at least 1)
// and --pasta DIR; the defaults of the first three given, three runs.
struct TOpcoesMercadoBench {
  int acoes = 1000;
  int dias = 250;
  int n = 248;
  int repeticoes = 3;
  QString pasta;
};
// The market of a report program: "generating ..." printed, `gera` run (it
// answers the last day), the profile prepared over the options' days
// (PreparaPerfilBench) and g_nro_cotacoes set to their N. The last day.
TDateTime GeraMercadoPerfilBench(const TOpcoesMercadoBench &o, const std::function<QDate()> &gera);
TOpcoesMercadoBench LeOpcoesMercadoBench(QCommandLineParser &p, const QCoreApplication &app, int acoes, int dias,
                                         int n, const QString &descricaoN,
                                         const QList<QCommandLineOption> &proprias = {});
// The same for a program with no option of its own.
TOpcoesMercadoBench LeOpcoesMercadoBench(const QCoreApplication &app, int acoes, int dias, int n,
                                         const QString &descricaoN);
