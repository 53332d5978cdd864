// The black list's publication on closing over a market of 20,000 stock
// codes: the administrator's central rows of those codes deleted in
// statements of at most 1,000 bound values, against the same routine with
// one statement binding every code. Same run, same rows: both start from the
// same central table and must leave the same one.
//
// Unlike the other benches it needs the central server: it reads the test
// server's settings from the environment that scripts/test exports
// (VELBROOK_TEST_MYSQL_SOCKET, VELBROOK_TEST_MYSQL_ADMIN_USER,
// VELBROOK_TEST_MYSQL_ADMIN_PASSWORD), connects as the test administrator
// through the server's socket and works in a database of its own, dropped at
// the end.
//
//   bench_lista_negra [codes] [repetitions]

#include "bench/AmbienteBench.h"
#include "core/base/DateTime.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Tabelas.h"
#include "registers/AcoesListaNegra.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <limits>

namespace {

const char *const kNome = "bench_lista_negra";
const QString kCpfAdministrador = QStringLiteral("41809327504");
const QString kCpfOutro = QStringLiteral("11144477735");

// The bench's own central database with the black list's table.
class TCentralBench {
public:
  TCentralBench() : m_banco(QStringLiteral("velbrook_bench_lista_negra")) { m_banco.CriaTabela(QStringLiteral("acao_lista_negra")); }

  // The data module's central connection on the bench's database.
  void conecta(TConexao &conexao) const { m_banco.Conecta(conexao); }

  // Every code under the administrator's CPF, every tenth under another.
  void semeia(const QStringList &codigos)
  {
    m_banco.Executa(QStringLiteral("DELETE FROM acao_lista_negra"));
    for (qsizetype inicio = 0; inicio < codigos.size(); inicio += 500) {
      QStringList valores;
      for (qsizetype i = inicio; i < std::min<qsizetype>(inicio + 500, codigos.size()); ++i) {
        valores << QStringLiteral("('%1', '%2', '2023-06-01')").arg(codigos[i], kCpfAdministrador);
        if (i % 10 == 0)
          valores << QStringLiteral("('%1', '%2', '2023-09-01')").arg(codigos[i], kCpfOutro);
      }
      m_banco.Executa(QStringLiteral("INSERT INTO acao_lista_negra VALUES ") + valores.join(QStringLiteral(", ")));
    }
  }

  // The table's rows as one text: count and a sum of row checksums.
  QString resumo()
  {
    QSqlQuery q(m_banco.Db());
    if (!q.exec(QStringLiteral("SELECT count(*), sum(crc32(concat(cpf_usuario, '|', cod_acao, '|', dat_revisao)))"
                               " FROM acao_lista_negra")) ||
        !q.next())
      throw Falha(QStringLiteral("resumo: ") + q.lastError().text());
    return q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
  }

private:
  TBancoCentralBench m_banco;
};

// `quantos` cash-market stocks "L00000" .. (five digits: more codes than
// the shared set-up's three letters give).
void insereAcoes(int quantos)
{
  TQuery &q = PreparaInsercaoAcaoBench(
      QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR)"
                     " values (:CodAcao, 'EMPRESA', 'ON', '010', null)"));
  for (int i = 0; i < quantos; ++i) {
    q.ParamByName(QStringLiteral("CodAcao")).AsString(QStringLiteral("L%1").arg(i, 5, 10, QLatin1Char('0')));
    q.ExecSQL();
  }
  dtmTabelas->ibtransAcoes().Commit();
}

}  // namespace

int main(int argc, char **argv)
{
  return ExecutaProgramaBench(argc, argv, kNome, [](const QCoreApplication &app) {
    QCommandLineParser p;
    DescreveOpcoesBench(p, QStringLiteral("Benchmark of the black list's publication on closing; needs the tests' "
                                          "central server (run by hand, never in CI)."));
    p.addPositionalArgument(QStringLiteral("codes"), QStringLiteral("stock codes of the market (20000)"),
                            QStringLiteral("[codes]"));
    p.addPositionalArgument(QStringLiteral("repetitions"), QStringLiteral("runs of each way (5)"),
                            QStringLiteral("[repetitions]"));
    p.process(app);
    const QStringList args = p.positionalArguments();
    const int qtdCodigos = args.size() > 0 ? args[0].toInt() : 20000;
    const int repeticoes = args.size() > 1 ? args[1].toInt() : 5;

    TAmbienteBench ambiente(QString(), QString::fromLatin1(kNome));
    // This bench does reach the central database.
    TdtmTabelas::DefineDriverRemoto(QStringLiteral("QMYSQL"));
    TRespostaBench resposta(kNome);
    Dialogs::setResponder(&resposta);
    TdtmTabelas dtm;
    dtmTabelas = &dtm;
    const QString arquivo = QDir(ambiente.Pasta()).filePath(QStringLiteral("ACOES.FDB"));
    RestauraBancoVazioBench(arquivo);
    ConectaBancoBench(dtm, arquivo);
    insereAcoes(qtdCodigos);

    TCentralBench central;
    central.conecta(dtm.fdconRemoto());
    g_cpf_administrador = kCpfAdministrador;

    const QStringList codigos = SelecionaCodigosMercado(ObtemSqlTipoMercado(0));
    if (codigos.size() != qtdCodigos)
      throw Falha(QStringLiteral("%1 códigos no mercado, esperados %2").arg(codigos.size()).arg(qtdCodigos));
    // The grid's rows: a hundred of the market's stocks, reviewed in March.
    QList<t_lisneg> linhas;
    for (int i = 0; i < 100 && i < codigos.size(); ++i)
      linhas << t_lisneg{codigos[i * (codigos.size() / 100)], EncodeDate(2024, 3, 1)};

    struct Modo {
      const char *nome;
      int maxValores;
      std::vector<double> tempos;
      QString resultado;
    };
    Modo modos[] = {{"em lotes de 1.000 valores", kMaxValoresComando, {}, {}},
                    {"um comando com todos os códigos", std::numeric_limits<int>::max(), {}, {}}};
    for (int r = 0; r < repeticoes; ++r)
      for (Modo &m : modos) {
        central.semeia(codigos);
        m.tempos.push_back(SegundosBench([&] { SubstituiListaNegraCentral(codigos, linhas, m.maxValores); }));
        const QString resultado = central.resumo();
        if (!m.resultado.isEmpty() && m.resultado != resultado)
          throw Falha(QStringLiteral("%1: resultado mudou entre repetições").arg(QString::fromLatin1(m.nome)));
        m.resultado = resultado;
      }
    if (modos[0].resultado != modos[1].resultado)
      throw Falha(QStringLiteral("resultados diferentes: %1 e %2").arg(modos[0].resultado, modos[1].resultado));

    std::printf("%s: publicação de %d linhas sobre %d códigos (%d repetições, melhor tempo)\n", kNome,
                int(linhas.size()), qtdCodigos, repeticoes);
    for (const Modo &m : modos)
      std::printf("  %-34s %8.3f s\n", m.nome, MelhorTempoBench(m.tempos));
    std::printf("  razão lotes / um comando: %.2f (mesmas linhas: %s)\n",
                MelhorTempoBench(modos[0].tempos) / MelhorTempoBench(modos[1].tempos),
                qPrintable(modos[0].resultado));
    dtm.FechaConexoes();
    dtmTabelas = nullptr;
    Dialogs::setResponder(nullptr);
    return resposta.mensagens == 0 ? 0 : 1;
  });
}
