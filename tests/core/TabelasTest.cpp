/*
 * Runs the data module against real databases, a local Firebird file and a central MySQL schema.
 * The query tests restore the local file where they need it, connect, and refill the module's
 * shared auxiliary queries through escreve. The start-up tests arrange files on disk or the
 * central parameter row, call DataModuleCreate, and read the outcome from the globals
 * g_idc_erro_banco, g_cod_erro_banco and g_vlr_page_size. Where a start-up must not touch the
 * database, its file is hashed before and after.
 */
#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/Tabelas.h"
#include "platform/Settings.h"
#include "platform/Tools.h"
#include "tests/support/Arquivos.h"
#include "tests/support/DataModuleFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

using ComandosSql::escreve;

namespace {

class Tabelas : public DataModuleTest {};

// Compares content, not times or sizes. A file that cannot be opened gives an empty array rather
// than a digest, so a database that vanished between two calls still compares as changed.
QByteArray hashOf(const QString &path)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Asks the engine itself, through its monitoring table, so the answer is the page size the file
// was really built with and not the one requested. It needs an open connection, and closes the
// shared query for the next user.
int localPageSize(TdtmTabelas &dtm)
{
  TQuery &q = dtm.ibqeryAuxiliar();
  escreve(q, {"select MON$PAGE_SIZE as PAGE_SIZE",
              "  from MON$DATABASE"});
  q.Open();
  const int size = static_cast<int>(q.FieldByName(QStringLiteral("PAGE_SIZE")).AsInteger());
  q.Close();
  return size;
}

TEST_F(Tabelas, LocalQueriesBindNamedParametersAndKeepExactValues)
{
  restauraBancoLocal();
  conecta();
  TQuery &q = m_dtm->ibqeryAuxiliar();
  escreve(q, {"insert into COTACAO",
              "  (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO, VLR_FECHAMENTO,",
              "   QTD_NEGOCIOS, QTD_TITULOS, VLR_VOLUME)",
              "values",
              "  (:CodAcao, :DatAcao, :VlrAbertura, :VlrMaximo, :VlrMinimo, :VlrFechamento,",
              "   :QtdNegocios, :QtdTitulos, :VlrVolume)"});
  EXPECT_EQ(q.ParamNames().size(), 9);
  EXPECT_FALSE(q.Prepared());
  // Prepared once, outside the loop; each pass then only changes the values and executes the same
  // statement again.
  q.Prepare();
  EXPECT_TRUE(q.Prepared());
  struct Row { const char *codigo; int dia; const char *fechamento; qint64 titulos; const char *volume; };
  // The rows sit at the edges of the types: 9000000000 does not fit in 32 bits, 123456789012,34
  // would lose its cents in a single-precision float, 0,0001 is the smallest step of a
  // four-decimal amount, and the last row brings a negative price and zeros.
  const Row rows[] = {{"PETR4", 4, "38,1234", 9000000000LL, "123456789012,34"},
                      {"VALE3", 4, "0,0001", 1, "0,01"},
                      {"PETR4", 5, "-1,5", 0, "0"}};
  for (const Row &r : rows) {
    // The statement spells this marker CodAcao; finding it in lower case shows that the lookup
    // ignores case.
    q.ParamByName(QStringLiteral("codacao")).AsString(QString::fromLatin1(r.codigo));
    q.ParamByName(QStringLiteral("DatAcao")).AsDate(EncodeDate(2024, 11, r.dia));
    for (const char *p : {"VlrAbertura", "VlrMaximo", "VlrMinimo", "VlrFechamento"})
      q.ParamByName(QString::fromLatin1(p)).AsCurrency(*Currency::parse(QString::fromLatin1(r.fechamento)));
    q.ParamByName(QStringLiteral("QtdNegocios")).AsInteger(7);
    q.ParamByName(QStringLiteral("QtdTitulos")).AsInt64(r.titulos);
    q.ParamByName(QStringLiteral("VlrVolume")).AsCurrency(*Currency::parse(QString::fromLatin1(r.volume)));
    EXPECT_EQ(q.ExecSQL(), 1);
  }
  EXPECT_THROW(q.ParamByName(QStringLiteral("Inexistente")), EDatabaseError);

  // One name used twice, a literal colon inside a string left alone.
  TQuery &s = m_dtm->ibqeryAuxiliar1();
  // With PETR4 bound, the first condition yields two rows and the second adds VALE3. Three rows
  // therefore come back only if the one value reached both places where the name stands.
  escreve(s, {"select COD_ACAO, DAT_ACAO, VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME, ':x' as LIT",
              "  from COTACAO",
              " where COD_ACAO = :CodAcao or (COD_ACAO = 'VALE3' and :CodAcao = 'PETR4')",
              " order by COD_ACAO, DAT_ACAO"});
  EXPECT_EQ(s.ParamNames(), QStringList{QStringLiteral("CodAcao")});
  s.ParamByName(QStringLiteral("CodAcao")).AsString(QStringLiteral("PETR4"));
  s.Open();
  EXPECT_EQ(s.RecordCount(), 3);
  QStringList seen;
  for (; !s.Eof(); s.Next())
    seen << s.FieldByName(QStringLiteral("COD_ACAO")).AsString() + QLatin1Char(' ')
                + s.FieldByName(QStringLiteral("DAT_ACAO")).AsString() + QLatin1Char(' ')
                + s.FieldByName(QStringLiteral("VLR_FECHAMENTO")).AsCurrency().toPlainString(4) + QLatin1Char(' ')
                + QString::number(s.FieldByName(QStringLiteral("QTD_TITULOS")).AsInt64()) + QLatin1Char(' ')
                + s.FieldByName(QStringLiteral("VLR_VOLUME")).AsCurrency().toPlainString(2) + QLatin1Char(' ')
                + s.FieldByName(QStringLiteral("LIT")).AsString();
  // Amounts were parsed with a decimal comma and are printed with a point and fixed decimals, so
  // -1,5 returns as -1.5000 and a volume of 0 as 0.00.
  const QStringList expected{QStringLiteral("PETR4 04/11/2024 38.1234 9000000000 123456789012.34 :x"),
                             QStringLiteral("PETR4 05/11/2024 -1.5000 0 0.00 :x"),
                             QStringLiteral("VALE3 04/11/2024 0.0001 1 0.01 :x")};
  EXPECT_EQ(seen.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
  EXPECT_THROW(s.FieldByName(QStringLiteral("NAO_EXISTE")), EDatabaseError);

  // The record count reopens the query and comes back to the same row.
  s.First();
  s.Next();
  EXPECT_EQ(ContaRegistrosLocal(s), 3);
  EXPECT_EQ(s.RecNo(), 2);
  EXPECT_EQ(s.FieldByName(QStringLiteral("DAT_ACAO")).AsString(), QStringLiteral("05/11/2024"));
}

TEST_F(Tabelas, LocalTransactionStartsByItselfAndEndsAsTheRoutineSays)
{
  restauraBancoLocal();
  conecta();
  TQuery &q = m_dtm->ibqeryAuxiliar();
  // Counts through a query of its own, so the insert statement held in q is not overwritten.
  auto count = [&] {
    TQuery &c = m_dtm->ibqeryAuxiliar2();
    escreve(c, {"select count(*) as N from FERIADO"});
    c.Open();
    const qint64 n = c.FieldByName(QStringLiteral("N")).AsInteger();
    c.Close();
    return n;
  };
  // Leaves the transaction open on purpose: each caller decides whether the row is rolled back,
  // committed or committed with retention.
  auto insert = [&](int day) {
    escreve(q, {"insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO)",
                "  values (:DatFeriado, :DesFeriado, 'S', 'S')"});
    q.ParamByName(QStringLiteral("DatFeriado")).AsDate(EncodeDate(2025, 12, day));
    q.ParamByName(QStringLiteral("DesFeriado")).AsString(QStringLiteral("Véspera de Natal"));
    q.ExecSQL();
  };
  const qint64 before = count();
  insert(24);
  // Nothing in the test starts a transaction explicitly; running statements is enough to open one.
  EXPECT_TRUE(m_dtm->ibtransAcoes().InTransaction());
  m_dtm->ibtransAcoes().Rollback();
  EXPECT_EQ(count(), before);

  insert(24);
  m_dtm->ibtransAcoes().Commit();
  EXPECT_FALSE(m_dtm->ibtransAcoes().InTransaction());

  // Committing with retention keeps an open result set readable.
  TQuery &open = m_dtm->ibqeryAuxiliarC();
  escreve(open, {"select DES_FERIADO from FERIADO where DAT_FERIADO = :DatFeriado"});
  open.ParamByName(QStringLiteral("DatFeriado")).AsDate(EncodeDate(2025, 12, 24));
  open.Open();
  insert(25);
  m_dtm->ibtransAcoes().CommitRetaining();
  EXPECT_TRUE(open.Active());
  EXPECT_EQ(open.FieldByName(QStringLiteral("DES_FERIADO")).AsString(), QStringLiteral("Véspera de Natal"));
  m_dtm->ibtransAcoes().Commit();
  EXPECT_FALSE(open.Active());  // a plain commit closes it

  // Closing the connections drops whatever was not committed, so the two extra rows, the 24th and
  // the 25th, can only come from the file.
  m_dtm->FechaConexoes();
  EXPECT_EQ(count(), before + 2);  // both committed rows are there after reconnecting
}

TEST_F(Tabelas, CentralQueriesBindValuesAndRefuseBrokenStatements)
{
  conecta();
  TQuery &q = m_dtm->fdqeryAuxiliarR();
  escreve(q, {"insert into corrige_cotacao",
              "  (cod_acao, cod_operacao, dat_inicio, vlr_proporcao, idt_tipo)",
              "values (:CodAcao, :CodOperacao, :DatInicio, :VlrProporcao, :IdtTipo)"});
  // The quote, parenthesis and comment marker would end the statement early if the text were
  // pasted into it. Bound as a value, it must read back character for character.
  q.ParamByName(QStringLiteral("CodAcao")).AsString(QStringLiteral("X');--"));
  q.ParamByName(QStringLiteral("CodOperacao")).AsString(QStringLiteral("D"));
  q.ParamByName(QStringLiteral("DatInicio")).AsDateTime(EncodeDate(2024, 11, 8));
  q.ParamByName(QStringLiteral("VlrProporcao")).AsCurrency(*Currency::parse(QStringLiteral("12345678,1234")));
  q.ParamByName(QStringLiteral("IdtTipo")).AsString(QStringLiteral("C"));
  q.ExecSQL();
  EXPECT_EQ(consultaCentral(QStringLiteral("select concat(cod_acao, '|', vlr_proporcao) from corrige_cotacao")),
            QStringLiteral("X');--|12345678.1234"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from usuario")), QStringLiteral("1"));

  escreve(q, {"select vlr_proporcao from corrige_cotacao where cod_operacao = :CodOperacao"});
  q.ParamByName(QStringLiteral("CodOperacao")).AsString(QStringLiteral("D"));
  q.Open();
  // The raw value counts ten-thousandths: 12345678.1234 is 123456781234. Comparing integers leaves
  // no room for a rounding tolerance.
  EXPECT_EQ(q.FieldByName(QStringLiteral("vlr_proporcao")).AsCurrency().raw(), 123456781234LL);
  q.Close();

  escreve(q, {"select nada from tabela_que_nao_existe where x = :X"});
  // Writing the text and closing the former query raise nothing; the server's refusal surfaces
  // when the query is opened.
  EXPECT_THROW(q.Open(), EDatabaseError);
}

TEST_F(Tabelas, InMemoryTablesSortByTheirNamedOrders)
{
  // This table lives in memory, so the test restores no database and makes no connection.
  TTabelaMemoria &t = m_dtm->clidsCotacoes();
  auto cur = [](const char *v) { return QVariant::fromValue(*Currency::parse(QString::fromLatin1(v))); };
  struct Row { const char *codigo; const char *variacao; const char *volume; qint64 titulos; };
  const Row rows[] = {{"BBB3", "1,5", "100", 10}, {"AAA3", "1,5", "300", 30},
                      {"CCC3", "-2", "200", 20},  {"DDD3", "1,5", "300", 40}};
  for (const Row &r : rows) {
    // Values are placed by field name, so the test does not depend on column order. The four
    // prices get a plain 1 because Append refuses a row without them, as the end of the test
    // shows.
    QVector<QVariant> v(t.Campos().size());
    v[t.IndiceCampo(QStringLiteral("COD_ACAO"))] = QString::fromLatin1(r.codigo);
    v[t.IndiceCampo(QStringLiteral("VARIACAO"))] = cur(r.variacao);
    for (const char *f : {"VLR_FECHAMENTO", "VLR_ABERTURA", "VLR_MAXIMO", "VLR_MINIMO"})
      v[t.IndiceCampo(QString::fromLatin1(f))] = cur("1");
    v[t.IndiceCampo(QStringLiteral("VLR_VOLUME"))] = cur(r.volume);
    v[t.IndiceCampo(QStringLiteral("QTD_TITULOS"))] = r.titulos;
    t.Append(v);
  }
  // The walk must restart with First after the index changes, since the cursor may still be at the
  // end from the previous order.
  auto order = [&](const QString &index) {
    t.setIndexName(index);
    QStringList codes;
    for (t.First(); !t.Eof(); t.Next())
      codes << t.FieldByName(QStringLiteral("COD_ACAO")).toString();
    return codes.join(QLatin1Char(' '));
  };
  struct Case { const char *index; const char *codes; };
  // Three rows share the variation 1,5. Ascending, CCC3 at -2 comes first, then AAA3 and DDD3 with
  // volume 300, then BBB3 with 100; descending moves CCC3 to the end but leaves the other three as
  // they were. By volume, DDD3 with 40 shares stays ahead of AAA3 with 30 in both directions.
  const Case cases[] = {
      {"indCodAcao", "AAA3 BBB3 CCC3 DDD3"},
      {"indCodAcaoDesc", "DDD3 CCC3 BBB3 AAA3"},
      // ties in the variation go by the volume, highest first, in both directions
      {"indVariacao", "CCC3 AAA3 DDD3 BBB3"},
      {"indVariacaoDesc", "AAA3 DDD3 BBB3 CCC3"},
      // ties in the volume go by the share count
      {"indVlrVolume", "BBB3 CCC3 DDD3 AAA3"},
      {"indVlrVolumeDesc", "DDD3 AAA3 CCC3 BBB3"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(order(QString::fromLatin1(c.index)), QString::fromLatin1(c.codes)) << c.index;
  EXPECT_EQ(t.NomesIndices().size(), 2 * 18);

  QVector<QVariant> missing(t.Campos().size());
  missing[0] = QStringLiteral("EEE3");
  EXPECT_THROW(t.Append(missing), EDatabaseError);  // required prices absent
}

// --------------------------------------------------------- start-up codes

TEST_F(Tabelas, NoDatabaseAndNoBackupGivesCodeOne)
{
  m_dtm->DataModuleCreate();
  EXPECT_TRUE(g_idc_erro_banco);
  EXPECT_EQ(g_cod_erro_banco, 1);
  EXPECT_FALSE(m_dtm->ibdtbAcoes().Connected());
  EXPECT_FALSE(m_dtm->fdconRemoto().Connected());
}

TEST_F(Tabelas, MissingDatabaseIsRebuiltFromItsBackupAtTheCentralPageSize)
{
  // The backup, made as the installer leaves it.
  restauraBancoLocal();
  // The backup has to be taken before the database is removed, as gbak reads from it.
  ASSERT_TRUE(Tools::Executa(Tools::Ferramenta::Gbak,
                             {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-b"),
                              pastaDados() + QStringLiteral("ACOES.FDB"), pastaDados() + QStringLiteral("ACOES.fbk")})
                  .ok());
  QFile::remove(pastaDados() + QStringLiteral("ACOES.FDB"));
  // The value differs from the 4096 used as fallback, so a rebuild that ignored the central
  // setting would not pass.
  executaCentral(QStringLiteral("update parametro_sistema set vlr_page_size = '16384'"));

  // Wrappers that record every tool command line, then run the real tool.
  QTemporaryDir tools;
  const QString log = tools.filePath(QStringLiteral("linhas.txt"));
  for (const char *tool : {"gbak", "gfix"}) {
    QFile f(tools.filePath(QString::fromLatin1(tool)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The arguments are logged as one line, then handed on with their quoting intact. The real
    // tool is named by its full path, so the wrapper cannot call itself, and exec makes its exit
    // code the one the caller sees.
    f.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\nexec '%3' \"$@\"\n")
                .arg(QString::fromLatin1(tool), log,
                     QStandardPaths::findExecutable(QString::fromLatin1(tool)))
                .toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  Settings::setValue(Settings::FirebirdSenha, QStringLiteral("senha-local-secreta"));
  Tools::usaPastaFerramentas(tools.path());
  m_dtm->DataModuleCreate();
  // Put back straight after the call, before any assertion can leave the test, because the setting
  // outlives it and the folder is deleted at the end.
  Tools::usaPastaFerramentas(QString());

  EXPECT_FALSE(g_idc_erro_banco) << int(g_cod_erro_banco);
  EXPECT_EQ(g_vlr_page_size, QStringLiteral("16384"));
  EXPECT_TRUE(QFileInfo::exists(pastaDados() + QStringLiteral("ACOES.FDB")));
  // The restore is written under a partial name first; after success no such file may remain.
  EXPECT_FALSE(QFileInfo::exists(ArquivoParcial(pastaDados() + QStringLiteral("ACOES.FDB"), QStringLiteral("restaurando"))));
  EXPECT_TRUE(m_dialogos->shown().isEmpty());
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString lines = QString::fromUtf8(f.readAll());
  // One line per tool run: the whole start-up takes two.
  EXPECT_EQ(lines.count(QLatin1Char('\n')), 2) << lines.toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("-page 16384"))) << lines.toStdString();
  // The trailing space in "-pa " matters: without it the text would also match the "-page" option
  // that must be present.
  for (const char *secret : {"-pas", "-pa ", "senha-local-secreta", "-password"})
    EXPECT_FALSE(lines.contains(QString::fromLatin1(secret))) << lines.toStdString();

  conecta();
  // Confirms the size in the rebuilt file itself, beyond what the command line asked for.
  EXPECT_EQ(localPageSize(*m_dtm), 16384);
}

TEST_F(Tabelas, FailedRebuildKeepsTheOldFile)
{
  // A damaged database and a backup that is not one: nothing replaces it.
  QFile bad(pastaDados() + QStringLiteral("ACOES.FDB"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("isto não é um banco de dados");
  bad.close();
  GravaArquivo(pastaDados() + QStringLiteral("ACOES.fbk"), "nem isto é uma cópia");
  // Hashed after closing, so that buffered bytes are already in the file.
  const QByteArray before = hashOf(bad.fileName());
  m_dtm->DataModuleCreate();
  EXPECT_TRUE(g_idc_erro_banco);
  EXPECT_EQ(g_cod_erro_banco, 1);
  EXPECT_EQ(hashOf(bad.fileName()), before);
  EXPECT_FALSE(QFileInfo::exists(ArquivoParcial(pastaDados() + QStringLiteral("ACOES.FDB"), QStringLiteral("restaurando"))));
}

// A backup cut short makes gbak ask for its next volume. The rebuild must not
// wait for an answer: it fails at once with gbak's own error, and the damaged
// database it was to replace stays as it was.
TEST_F(Tabelas, RebuildFromATruncatedBackupFailsAtOnceAndKeepsTheOldFile)
{
  restauraBancoLocal();
  const QString banco = pastaDados() + QStringLiteral("ACOES.FDB");
  const QString copia = pastaDados() + QStringLiteral("ACOES.fbk");
  ASSERT_TRUE(Tools::Executa(Tools::Ferramenta::Gbak,
                             {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-b"), banco, copia})
                  .ok());
  QFile fbk(copia);
  // Half the file keeps a valid beginning, so gbak accepts it as a backup and runs out of data
  // midway.
  ASSERT_TRUE(fbk.resize(fbk.size() / 2));
  // A zeroed header page: the database no longer opens, so the start-up rebuilds.
  QFile danificado(banco);
  // ReadWrite keeps the existing content, whereas WriteOnly alone would empty the file. Only the
  // first 1024 bytes change and the rest of the database stays in place.
  ASSERT_TRUE(danificado.open(QIODevice::ReadWrite));
  danificado.write(QByteArray(1024, '\0'));
  danificado.close();
  const QByteArray antes = hashOf(banco);
  // Should the tools wait again, this fails within a minute, not half an hour.
  struct Limite {
    Limite() { Tools::limitaEspera(60 * 1000); }
    ~Limite() { Tools::limitaEspera(0); }
  } limite;

  m_dtm->DataModuleCreate();
  EXPECT_TRUE(g_idc_erro_banco);
  EXPECT_EQ(g_cod_erro_banco, 1);
  EXPECT_EQ(hashOf(banco), antes);
  EXPECT_FALSE(QFileInfo::exists(ArquivoParcial(banco, QStringLiteral("restaurando"))));

  // The reason is gbak's own failure, not a tool stopped after its time.
  QString erro;
  // Start-up reports just a number, so the restore is called directly to obtain its message. The
  // damaged file is still the target and must survive this second attempt too.
  EXPECT_FALSE(RestauraBancoLocal(QStringLiteral("SYSDBA"), copia, nullptr, &erro));
  EXPECT_TRUE(erro.startsWith(QStringLiteral("gbak -rep: código de saída 1."))) << erro.toStdString();
  EXPECT_EQ(hashOf(banco), antes);
  EXPECT_FALSE(QFileInfo::exists(ArquivoParcial(banco, QStringLiteral("restaurando"))));
}

TEST_F(Tabelas, DatabaseHeldByAnotherProcessGivesCodeThreeAndIsLeftAlone)
{
  restauraBancoLocal();
  const QString file = pastaDados() + QStringLiteral("ACOES.FDB");
  QFile::copy(file, pastaDados() + QStringLiteral("ACOES.fbk"));  // a rebuild would have material
  // A second program holding the database open.
  QProcess holder;
  holder.start(QStandardPaths::findExecutable(QStringLiteral("isql-fb")),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), file});
  ASSERT_TRUE(holder.waitForStarted());
  holder.write("select 1 from rdb$database;\n");
  // Output arrives once isql has attached, so from here on the file is really held. Hashing
  // earlier could catch it before the attachment had changed it.
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  QThread::msleep(200);
  const QByteArray before = hashOf(file);

  m_dtm->DataModuleCreate();
  EXPECT_TRUE(g_idc_erro_banco);
  // Code 3 keeps a busy database apart from a missing or damaged one, which gives 1 and would lead
  // to a rebuild.
  EXPECT_EQ(g_cod_erro_banco, 3);
  EXPECT_EQ(hashOf(file), before);  // neither deleted nor restored over

  // The holder is released after the second hash, since detaching may itself write to the file.
  holder.write("quit;\n");
  holder.closeWriteChannel();
  holder.waitForFinished(10000);
}

TEST_F(Tabelas, MissingCentralDriverGivesCodeTwo)
{
  restauraBancoLocal();
  // The driver name belongs to the class and is picked up when a module is built. It is therefore
  // set before dtm is constructed and put back at once, leaving dtm with the missing driver and
  // later modules with the usual one.
  TdtmTabelas::DefineDriverRemoto(QStringLiteral("QMYSQL_AUSENTE"));
  TdtmTabelas dtm;
  TdtmTabelas::DefineDriverRemoto(QStringLiteral("QMYSQL"));
  dtmTabelas = &dtm;
  dtm.DataModuleCreate();
  // The global pointer must return to the fixture's module before dtm is destroyed at the end of
  // the test, or it would dangle.
  dtmTabelas = m_dtm.get();
  EXPECT_TRUE(g_idc_erro_banco);
  EXPECT_EQ(g_cod_erro_banco, 2);
  EXPECT_TRUE(g_vlr_page_size.isEmpty());  // not read
}

TEST_F(Tabelas, PageSizeOfTheServerIsCheckedBeforeUse)
{
  restauraBancoLocal();
  struct Case { const char *stored; const char *used; };
  // Blanks around a number are trimmed, so " 16384 " is used as 16384. Text, an empty value and
  // 32768, a number outside the accepted sizes, fall back to 4096 without raising a start-up
  // error.
  const Case cases[] = {{"8192", "8192"}, {" 16384 ", "16384"}, {"abc", "4096"},
                        {"32768", "4096"}, {"", "4096"},       {"4096", "4096"}};
  for (const Case &c : cases) {
    executaCentral(QStringLiteral("update parametro_sistema set vlr_page_size = '%1'")
                       .arg(QString::fromLatin1(c.stored)));
    // The same module goes through start-up again on each pass and must read the stored value
    // afresh.
    m_dtm->DataModuleCreate();
    EXPECT_FALSE(g_idc_erro_banco);
    EXPECT_EQ(g_vlr_page_size, QString::fromLatin1(c.used)) << c.stored;
  }
  // With no parameter row at all the result is the same fallback.
  executaCentral(QStringLiteral("delete from parametro_sistema"));
  m_dtm->DataModuleCreate();
  EXPECT_EQ(g_vlr_page_size, QStringLiteral("4096"));
}

TEST_F(Tabelas, DevelopmentAddressUsesTheDevelopmentAccount)
{
  g_ip_desenvolvimento = QStringLiteral("10.9.9.9");
  // The account follows from comparing the given address with g_ip_desenvolvimento: equal selects
  // the development user, and the second call, with another address, must switch back to the
  // normal one.
  ConfiguraConexaoRemota(QStringLiteral("10.9.9.9"), QStringLiteral("3306"));
  EXPECT_EQ(m_dtm->fdconRemoto().Parametros().UserName, QStringLiteral("conta_inexistente"));
  ConfiguraConexaoRemota(QStringLiteral("127.0.0.1"), QStringLiteral("3306"));
  EXPECT_EQ(m_dtm->fdconRemoto().Parametros().UserName, qEnvironmentVariable("VELBROOK_TEST_MYSQL_APP_USER"));
  EXPECT_EQ(m_dtm->fdconRemoto().Parametros().DatabaseName, databaseName());
  // Cleared because the global would otherwise carry the development address beyond this test.
  g_ip_desenvolvimento.clear();
}

}  // namespace
