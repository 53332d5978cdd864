#include "core/base/Global.h"
#include "core/data/ManutencaoBanco.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Abertura.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "platform/Tools.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/EstadoProcesso.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

QByteArray hashOf(const QString &path)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

QByteArray readAll(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

unsigned modo(const QString &path)
{
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777u : 0u;
}

// A tool's words for the log and the user: its lines joined, the questions
// it puts to a terminal (gbak's next volume, on a full disk) left out.
TEST(SaidaFerramenta, TheToolsWordsWithoutTheQuestionsItAsks)
{
  const struct {
    const char *saida, *limpa;
  } casos[] = {
      {"Done with volume #1, \"/d/ACOES.fbk.copiando.7\"\tPress return to reopen that file, or type a new\n"
       "\tname followed by return to open a different file.  Name: \n\nERROR: Backup incomplete",
       "Done with volume #1, \"/d/ACOES.fbk.copiando.7\" ERROR: Backup incomplete"},
      {"gbak: ERROR:I/O error during \"write\" operation\ngbak: ERROR:    No space left on device\r\n"
       "gbak:Exiting before completion due to errors\n",
       "gbak: ERROR:I/O error during \"write\" operation gbak: ERROR: No space left on device "
       "gbak:Exiting before completion due to errors"},
      {"  \n\n", ""},
  };
  for (const auto &c : casos)
    EXPECT_EQ(LimpaSaidaFerramenta(QString::fromUtf8(c.saida)), QString::fromUtf8(c.limpa)) << c.saida;
}

// What a start waiting for the last session's care says of it: the step it
// is on, out of how many, and how far, each only once it is known.
TEST(AndamentoCuidado, TheSplashSaysTheStepAndHowFar)
{
  using E = t_andamento_cuidado::Etapa;
  const struct {
    t_andamento_cuidado a;
    const char *texto;
  } casos[] = {
      {{E::Copia, 0, 0, -1}, "Aguarde. Concluindo a cópia de segurança da sessão anterior..."},
      {{E::Copia, 1, 2, -1}, "Aguarde. Concluindo a cópia de segurança da sessão anterior... (etapa 1 de 2)"},
      {{E::Copia, 1, 1, 40}, "Aguarde. Concluindo a cópia de segurança da sessão anterior... (etapa 1 de 1, 40%)"},
      {{E::Copia, 1, 0, 7}, "Aguarde. Concluindo a cópia de segurança da sessão anterior... (7%)"},
      {{E::Restauracao, 2, 2, 99},
       "Aguarde. Concluindo a restauração do banco de dados da sessão anterior... (etapa 2 de 2, 99%)"},
      {{E::Adiamento, 0, 1, -1},
       "Aguarde. Interrompendo a restauração do banco de dados da sessão anterior; ela será feita num próximo "
       "encerramento..."},
  };
  for (const auto &c : casos)
    EXPECT_EQ(TextoAndamentoCompactacao(c.a), QString::fromUtf8(c.texto)) << c.texto;
}

// Wrappers around the real gbak and gfix, in a folder the tool search is
// pointed at: every call is logged as "<tool> <arguments>". The call whose
// tool and first option match `falha` ("gbak -rep") instead records the hash
// of the database file as it then stands and exits with 1.
class Ferramentas {
public:
  explicit Ferramentas(const QString &banco, const QString &falha = QString())
  {
    const QStringList partes = falha.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const char *nome : {"gbak", "gfix"}) {
      const QString tool = QString::fromLatin1(nome);
      QString script = QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n").arg(tool, log());
      if (partes.size() == 2 && partes[0] == tool)
        script += QStringLiteral("case \" $* \" in *\" %1 \"*) sha256sum '%2' | cut -d' ' -f1 > '%3'; exit 1;; esac\n")
                      .arg(partes[1], banco, m_dir.filePath(QStringLiteral("hash")));
      script += QStringLiteral("exec '%1' \"$@\"\n").arg(QStandardPaths::findExecutable(tool));
      QFile f(m_dir.filePath(tool));
      if (f.open(QIODevice::WriteOnly))
        f.write(script.toUtf8());
      f.close();
      f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    Tools::usaPastaFerramentas(m_dir.path());
  }
  ~Ferramentas() { Tools::usaPastaFerramentas(QString()); }

  // The calls so far, with `pasta` written as "D/".
  QStringList chamadas(const QString &pasta) const
  {
    return QString::fromUtf8(readAll(log()))
        .replace(pasta, QStringLiteral("D/"))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  QByteArray hashNaFalha() const { return readAll(m_dir.filePath(QStringLiteral("hash"))).trimmed(); }
  void limpa() const { QFile::remove(log()); }

private:
  QString log() const { return m_dir.filePath(QStringLiteral("chamadas.txt")); }
  QTemporaryDir m_dir;
};

// The status line of the splash each time it is painted.
class Pinturas : public QObject {
public:
  explicit Pinturas(QLabel *label) : m_label(label) { label->installEventFilter(this); }
  QStringList textos;

protected:
  bool eventFilter(QObject *, QEvent *e) override
  {
    if (e->type() == QEvent::Paint && (textos.isEmpty() || textos.last() != m_label->text()))
      textos << m_label->text();
    return false;
  }

private:
  QLabel *m_label;
};

class ManutencaoBanco : public LocalDataModuleTest {
protected:
  void TearDown() override
  {
    Clock::libera();
    Tools::usaPastaFerramentas(QString());
    DataModuleTest::TearDown();
  }

  void fixaDia(const QDate &dia) { Clock::fixa(QDateTime(dia, QTime(8, 30))); }
  QString banco() const { return pastaDados() + QStringLiteral("ACOES.FDB"); }
  // Back to a fresh file of 8192-byte pages, connected.
  void bancoNovo()
  {
    m_dtm->FechaConexoes();
    QFile::remove(banco());
    restauraBancoLocal();
    conecta();
  }
  // The tools' command lines of the copy and of the restore at 16384-byte
  // pages ("D" the data folder); the partial files carry this program's
  // process id.
  static QStringList chamadasCopia()
  {
    const QString id = QString::number(QCoreApplication::applicationPid());
    return {QStringLiteral("gbak -user SYSDBA -b D/ACOES.FDB D/ACOES.fbk.copiando.") + id};
  }
  static QStringList chamadasRestauracao()
  {
    const QString id = QString::number(QCoreApplication::applicationPid());
    return {QStringLiteral("gbak -user SYSDBA -rep -page 16384 D/ACOES.fbk D/ACOES.FDB.restaurando.") + id,
            QStringLiteral("gfix -user SYSDBA -h 0 D/ACOES.FDB.restaurando.") + id};
  }

  // Local statements, committed together.
  void local(const QStringList &comandos) { executaLocal(comandos); }
  // The rows of a local query, fields joined by blanks.
  QStringList linhas(const QString &sql)
  {
    const QStringList out = LinhasDaConsulta(m_dtm->ibqeryAuxiliar2(), sql, u' ');
    m_dtm->ibtransAcoes().Commit();
    return out;
  }
  QString datas()
  {
    return linhas(QStringLiteral("select DAT_ULT_DELECAO, DAT_ULT_RESTORE from PARAMETRO_SISTEMA"))
        .join(QLatin1Char('|'));
  }
  QString cotacoes() { return linhas(QStringLiteral("select count(*) from COTACAO")).join(QLatin1Char('|')); }
  QString marca() const { return pastaDados() + QStringLiteral("ACOES.FDB.compactar"); }
  // What the program's end gives the care program, on `dia`.
  QStringList argumentosCuidado(const QDate &dia, const QString &pageSize = QStringLiteral("8192")) const
  {
    return {QStringLiteral("--compactacao"), g_dir_usuario, pageSize, dia.toString(Qt::ISODate)};
  }
};

// ------------------------------------------------------------- daily care

TEST_F(ManutencaoBanco, DailyCareRunsThePurgeOrTheCompactionByTheDayBefore)
{
  const Ferramentas ferramentas(banco());
  local({QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '12345678909')"),
         QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('PETR4', 23)")});
  g_lis_feriados = {QStringLiteral("03/03/2031"), QStringLiteral("05/03/2031")};
  TfrmAbertura splash;
  splash.show();
  frmAbertura = &splash;
  Pinturas pinturas(splash.lblAbertura_2);

  struct Caso { QDate dia; const char *nome; t_manutencao esperada; };
  const Caso casos[] = {
      {QDate(2031, 3, 10), "segunda", t_manutencao::Compactacao},
      {QDate(2031, 3, 9), "domingo", t_manutencao::Compactacao},
      {QDate(2031, 3, 6), "quinta após feriado", t_manutencao::Compactacao},
      {QDate(2031, 3, 4), "terça após segunda de feriado", t_manutencao::Compactacao},
      {QDate(2031, 3, 11), "terça", t_manutencao::Expurgo},
      {QDate(2031, 3, 15), "sábado", t_manutencao::Expurgo},
      {QDate(2031, 3, 5), "feriado após dia útil", t_manutencao::Expurgo},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    fixaDia(c.dia);
    // Cared for yesterday, restored today (so a compaction only backs up);
    // without profiles a purge keeps only the latest quote date.
    const QString ontem = c.dia.addDays(-1).toString(Qt::ISODate);
    local({QStringLiteral("delete from PARAMETRO_SISTEMA"), QStringLiteral("delete from COTACAO"),
           QStringLiteral("insert into PARAMETRO_SISTEMA (DAT_ULT_DELECAO, DAT_ULT_RESTORE) values ('%1', '%2')")
               .arg(ontem, c.dia.toString(Qt::ISODate)),
           QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('PETR4', '%1')")
               .arg(c.dia.addDays(-10).toString(Qt::ISODate)),
           QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('PETR4', '%1')").arg(ontem)});
    ferramentas.limpa();
    pinturas.textos.clear();

    QFile::remove(marca());
    EXPECT_EQ(ExecutaManutencaoDiaria(), c.esperada);
    const bool compactou = c.esperada == t_manutencao::Compactacao;
    // The compaction is only marked due: the tools run after the program's end.
    EXPECT_TRUE(ferramentas.chamadas(pastaDados()).isEmpty());
    EXPECT_EQ(VerCompactacaoPendente(), compactou);
    EXPECT_EQ(cotacoes(), compactou ? QStringLiteral("2") : QStringLiteral("1"));
    EXPECT_EQ(linhas(QStringLiteral("select DAT_ULT_DELECAO from PARAMETRO_SISTEMA")),
              QStringList{c.dia.toString(QStringLiteral("dd/MM/yyyy"))});
    EXPECT_EQ(pinturas.textos, (QStringList{compactou ? QStringLiteral("Efetuando a compactação...")
                                                      : QStringLiteral("Executando manutenção..."),
                                            QStringLiteral("Carregando...")}));

    // A second start on the same day runs neither.
    ferramentas.limpa();
    EXPECT_EQ(ExecutaManutencaoDiaria(), t_manutencao::Nenhuma);
    EXPECT_TRUE(ferramentas.chamadas(pastaDados()).isEmpty());
    EXPECT_EQ(cotacoes(), compactou ? QStringLiteral("2") : QStringLiteral("1"));
  }
  frmAbertura = nullptr;
}

TEST_F(ManutencaoBanco, NoUserOrTheFirstDayOfAFreshDatabaseRunsNoCare)
{
  const Ferramentas ferramentas(banco());
  local({QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('PETR4', 23)"),
         QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('PETR4', '2031-03-03')"),
         QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('PETR4', '2031-03-10')")});
  fixaDia(QDate(2031, 3, 11));

  EXPECT_EQ(ExecutaManutencaoDiaria(), t_manutencao::Nenhuma);
  EXPECT_EQ(linhas(QStringLiteral("select count(*) from PARAMETRO_SISTEMA")), QStringList{QStringLiteral("0")});

  local({QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '12345678909')")});
  EXPECT_EQ(ExecutaManutencaoDiaria(), t_manutencao::Nenhuma);
  EXPECT_EQ(datas(), QStringLiteral("11/03/2031 "));
  EXPECT_EQ(cotacoes(), QStringLiteral("2"));

  fixaDia(QDate(2031, 3, 12));
  EXPECT_EQ(ExecutaManutencaoDiaria(), t_manutencao::Expurgo);
  EXPECT_EQ(cotacoes(), QStringLiteral("1"));
  EXPECT_TRUE(ferramentas.chamadas(pastaDados()).isEmpty());
}

TEST_F(ManutencaoBanco, FailuresOfTheDailyCareAreLoggedAndTheStartUpGoesOn)
{
  local({QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '12345678909')"),
         QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('PETR4', 23)"),
         QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('PETR4', '2031-03-03')"),
         QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('PETR4', '2031-03-07')"),
         QStringLiteral("insert into PARAMETRO_SISTEMA (DAT_ULT_DELECAO, DAT_ULT_RESTORE) "
                        "values ('2031-03-01', '2031-02-01')")});
  {
    // Monday: the compaction's backup fails in the care after the end, and
    // the next start logs it.
    const Ferramentas ferramentas(banco(), QStringLiteral("gbak -b"));
    fixaDia(QDate(2031, 3, 10));
    EXPECT_EQ(ExecutaManutencaoDiaria(), t_manutencao::Compactacao);
    EXPECT_EQ(datas(), QStringLiteral("10/03/2031 01/02/2031"));  // cared for today, never restored
    EXPECT_EQ(ExecutaManutencaoDiaria(), t_manutencao::Nenhuma);    // not marked again today
    m_dtm->FechaConexoes();
    EXPECT_EQ(ExecutaCompactacaoPendente(argumentosCuidado(QDate(2031, 3, 10))), 1);
    EXPECT_EQ(ferramentas.chamadas(pastaDados()).size(), 1);
    RegistraFalhaCompactacao();
    EXPECT_TRUE(VerCompactacaoPendente());
  }

  // Tuesday: the purge fails half-way and deletes nothing.
  local({QStringLiteral("drop table ACAO_NEGRITO")});
  fixaDia(QDate(2031, 3, 11));
  EXPECT_EQ(ExecutaManutencaoDiaria(), t_manutencao::Expurgo);
  EXPECT_EQ(cotacoes(), QStringLiteral("2"));
  EXPECT_EQ(datas(), QStringLiteral("11/03/2031 01/02/2031"));

  EXPECT_EQ(consultaCentral(QStringLiteral("select group_concat(des_erro order by des_erro) from log_erro_sistema")),
            QStringLiteral("CompactaBanco,ExpurgaCotacoes"));
  EXPECT_TRUE(m_dialogos->shown().isEmpty());
}

// -------------------------------------------------------------- compaction

TEST_F(ManutencaoBanco, WithoutGbakTheCompactionDoesNothing)
{
  QTemporaryDir vazia;
  Tools::usaPastaFerramentas(vazia.path());
  local({QStringLiteral("insert into PARAMETRO_SISTEMA (DAT_ULT_RESTORE) values ('2000-01-01')")});
  EXPECT_TRUE(CompactaBanco());
  EXPECT_TRUE(m_dtm->ibdtbAcoes().Connected());
  EXPECT_FALSE(QFileInfo::exists(pastaDados() + QStringLiteral("ACOES.fbk")));
  EXPECT_EQ(linhas(QStringLiteral("select DAT_ULT_RESTORE from PARAMETRO_SISTEMA")),
            QStringList{QStringLiteral("01/01/2000")});
}

TEST_F(ManutencaoBanco, RestoresEveryTenDaysAtTheServersPageSize)
{
  const Ferramentas ferramentas(banco());
  fixaDia(QDate(2031, 3, 20));
  g_vlr_page_size = QStringLiteral("16384");
  // A local password is configured; the exact command lines below carry none.
  Settings::setValue(Settings::FirebirdSenha, QStringLiteral("senha-local-secreta"));
  const QStringList copia = chamadasCopia(), restauracao = chamadasRestauracao();

  struct Caso { const char *ultimoRestore; bool restaura; };
  const Caso casos[] = {{"2031-03-11", false}, {"2031-03-10", true}, {nullptr, true}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.ultimoRestore ? c.ultimoRestore : "nunca");
    bancoNovo();
    const QString ultimo = c.ultimoRestore ? QStringLiteral("'%1'").arg(QString::fromLatin1(c.ultimoRestore))
                                           : QStringLiteral("null");
    local({QStringLiteral("insert into PARAMETRO_SISTEMA (DAT_ULT_RESTORE) values (%1)").arg(ultimo)});
    // Work still pending in the transaction goes into the copy.
    TQuery &q = m_dtm->ibqeryAuxiliar2();
    q.SqlClear();
    q.SqlAdd(QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO) "
                            "values ('2031-04-18', 'PAIXÃO DE CRISTO')"));
    q.ExecSQL();
    ferramentas.limpa();

    EXPECT_TRUE(CompactaBanco());
    EXPECT_EQ(ferramentas.chamadas(pastaDados()), c.restaura ? copia + restauracao : copia);
    EXPECT_EQ(linhas(QStringLiteral("select DAT_ULT_RESTORE from PARAMETRO_SISTEMA")),
              QStringList{c.restaura ? QStringLiteral("20/03/2031") : QStringLiteral("11/03/2031")});
    EXPECT_EQ(linhas(QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")),
              QStringList{c.restaura ? QStringLiteral("16384") : QStringLiteral("8192")});
    EXPECT_EQ(linhas(QStringLiteral("select DES_FERIADO from FERIADO where DAT_FERIADO = '2031-04-18'")),
              QStringList{QStringLiteral("PAIXÃO DE CRISTO")});
    EXPECT_TRUE(QFileInfo::exists(pastaDados() + QStringLiteral("ACOES.fbk")));
    for (const QString &resto : {ArquivoParcial(pastaDados() + QStringLiteral("ACOES.fbk"), QStringLiteral("copiando")),
                                 ArquivoParcial(banco(), QStringLiteral("restaurando"))})
      EXPECT_FALSE(QFileInfo::exists(resto)) << resto.toStdString();
  }
}

TEST_F(ManutencaoBanco, AFailedToolStepLeavesTheDatabaseAsItWasAndRecordsNoRestore)
{
  fixaDia(QDate(2031, 3, 20));
  struct Caso { const char *falha; bool copiaNova; };
  const Caso casos[] = {{"gbak -b", false}, {"gbak -rep", true}, {"gfix -h", true}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.falha);
    bancoNovo();
    local({QStringLiteral("insert into PARAMETRO_SISTEMA (DAT_ULT_RESTORE) values ('2031-03-01')"),
           QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO) "
                          "values ('2031-04-18', 'PAIXÃO DE CRISTO')")});
    QFile antiga(pastaDados() + QStringLiteral("ACOES.fbk"));
    ASSERT_TRUE(antiga.open(QIODevice::WriteOnly));
    antiga.write("a cópia anterior");
    antiga.close();
    executaCentral(QStringLiteral("delete from log_erro_sistema"));

    const Ferramentas ferramentas(banco(), QString::fromLatin1(c.falha));
    EXPECT_FALSE(CompactaBanco());
    // Hashed before anything opens the file again.
    const QByteArray depois = hashOf(banco());
    EXPECT_FALSE(ferramentas.hashNaFalha().isEmpty());
    EXPECT_EQ(depois, ferramentas.hashNaFalha());
    EXPECT_EQ(readAll(antiga.fileName()) != "a cópia anterior", c.copiaNova);
    for (const QString &resto : {ArquivoParcial(pastaDados() + QStringLiteral("ACOES.fbk"), QStringLiteral("copiando")),
                                 ArquivoParcial(banco(), QStringLiteral("restaurando"))})
      EXPECT_FALSE(QFileInfo::exists(resto)) << resto.toStdString();

    EXPECT_EQ(linhas(QStringLiteral("select DAT_ULT_RESTORE from PARAMETRO_SISTEMA")),
              QStringList{QStringLiteral("01/03/2031")});
    EXPECT_EQ(linhas(QStringLiteral("select DES_FERIADO from FERIADO where DAT_FERIADO = '2031-04-18'")),
              QStringList{QStringLiteral("PAIXÃO DE CRISTO")});
    EXPECT_EQ(consultaCentral(QStringLiteral("select concat(des_erro, '|', msg_erro like '%código de saída 1%') "
                                             "from log_erro_sistema")),
              QStringLiteral("CompactaBanco|1"));
  }
}

// -------------------------------------------------- care after the end

// The care program the program's end starts runs the compaction's steps in
// their order on the day it was given (not its own clock), at the page size
// it was given, and clears the mark only then; with nothing due, or with
// arguments it does not know, it runs no tool.
TEST_F(ManutencaoBanco, TheCareAfterTheEndRunsTheCompactionOnItsDayAndClearsTheMark)
{
  const Ferramentas ferramentas(banco());
  fixaDia(QDate(2031, 3, 12));
  const QString id = QString::number(QCoreApplication::applicationPid());
  const QStringList copia = chamadasCopia(), restauracao = chamadasRestauracao();

  struct Caso { const char *ultimoRestore; bool restaura; };
  // Ten days before the care's day, two before the clock's: the care's day decides.
  const Caso casos[] = {{"2031-03-11", false}, {"2031-03-10", true}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.ultimoRestore);
    bancoNovo();
    local({QStringLiteral("insert into PARAMETRO_SISTEMA (DAT_ULT_RESTORE) values ('%1')")
               .arg(QString::fromLatin1(c.ultimoRestore)),
           QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO) values ('2031-04-18', 'PAIXÃO DE CRISTO')")});
    MarcaCompactacaoPendente();
    ASSERT_TRUE(VerCompactacaoPendente());
    m_dtm->FechaConexoes();
    ferramentas.limpa();

    EXPECT_EQ(ExecutaCompactacaoPendente(argumentosCuidado(QDate(2031, 3, 20), QStringLiteral("16384"))), 0);
    EXPECT_EQ(ferramentas.chamadas(pastaDados()), c.restaura ? copia + restauracao : copia);
    EXPECT_FALSE(VerCompactacaoPendente());
    EXPECT_FALSE(VerCompactacaoEmAndamento());
    EXPECT_FALSE(QFileInfo::exists(pastaDados() + QStringLiteral("ACOES.FDB.compactando.") + id));
    EXPECT_EQ(linhas(QStringLiteral("select DAT_ULT_RESTORE, MON$PAGE_SIZE from PARAMETRO_SISTEMA, MON$DATABASE")),
              QStringList{c.restaura ? QStringLiteral("20/03/2031 16384") : QStringLiteral("11/03/2031 8192")});
    EXPECT_EQ(linhas(QStringLiteral("select DES_FERIADO from FERIADO where DAT_FERIADO = '2031-04-18'")),
              QStringList{QStringLiteral("PAIXÃO DE CRISTO")});
    EXPECT_TRUE(QFileInfo::exists(pastaDados() + QStringLiteral("ACOES.fbk")));
    // The user's data, whatever the tools and the umask made: the user's alone.
    EXPECT_EQ(modo(pastaDados() + QStringLiteral("ACOES.fbk")), 0600u);
    if (c.restaura) {
      EXPECT_EQ(modo(banco()), 0600u);
    }
  }

  // Nothing due, or arguments it does not know: no tool runs.
  m_dtm->FechaConexoes();
  ferramentas.limpa();
  EXPECT_EQ(ExecutaCompactacaoPendente(argumentosCuidado(QDate(2031, 3, 20))), 0);
  MarcaCompactacaoPendente();
  EXPECT_EQ(ExecutaCompactacaoPendente(argumentosCuidado(QDate(2031, 3, 20)).mid(0, 3)), 2);
  EXPECT_EQ(ExecutaCompactacaoPendente(QStringList{QStringLiteral("--outra")} + argumentosCuidado(QDate(2031, 3, 20)).mid(1)), 2);
  EXPECT_TRUE(ferramentas.chamadas(pastaDados()).isEmpty());
  EXPECT_TRUE(VerCompactacaoPendente());
  // Without a program to start, the end leaves the care due.
  EXPECT_EQ(IniciaCompactacaoPendente(), -1);
  EXPECT_TRUE(VerCompactacaoPendente());
}

// A start's request to put the restore off, seen before the restore, while
// gbak restores or while gfix works on the new file, stops it there: the tool
// stopped, its new file removed, ACOES.FDB and its restore date as they were,
// the new backup kept (and restorable), the mark kept with no failure in it
// and the request gone. The next care, with no request, restores.
TEST_F(ManutencaoBanco, ARestorePutOffAtAStartsRequestStaysDueForTheNextCare)
{
  fixaDia(QDate(2031, 3, 20));
  const QString id = QString::number(QCoreApplication::applicationPid());
  const QString pedido = banco() + QStringLiteral(".adiar.") + id;
  const QString copia = QStringLiteral("gbak -user SYSDBA -b D/ACOES.FDB D/ACOES.fbk.copiando.") + id;
  const QString restauracao = QStringLiteral("gbak -user SYSDBA -rep -page 16384 D/ACOES.fbk D/ACOES.FDB.restaurando.") + id;
  const QString gfix = QStringLiteral("gfix -user SYSDBA -h 0 D/ACOES.FDB.restaurando.") + id;
  struct Caso {
    const char *nome;
    const char *ferramenta, *opcao;  // the step during which the request comes; none: before the care
    QStringList chamadas;
  } casos[] = {
      {"before the care", nullptr, nullptr, {copia}},
      {"in gbak -rep", "gbak", "-rep", {copia, restauracao}},
      {"in gfix -h", "gfix", "-h", {copia, restauracao, gfix}},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    m_dtm->FechaConexoes();
    QFile::remove(banco());
    QFile::remove(pastaDados() + QStringLiteral("ACOES.fbk"));
    restauraBancoLocal();
    conecta();
    local({QStringLiteral("insert into PARAMETRO_SISTEMA (DAT_ULT_RESTORE) values ('2031-03-01')"),
           QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO) values ('2031-04-18', 'PAIXÃO DE CRISTO')")});
    MarcaCompactacaoPendente();
    m_dtm->FechaConexoes();

    // The tools log their calls; the case's step makes the request as the
    // start makes it and then works on until it is stopped.
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("chamadas.txt"));
    const QString pidFerramenta = dir.filePath(QStringLiteral("pid"));
    for (const char *nome : {"gbak", "gfix"}) {
      QString script = QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n").arg(QString::fromLatin1(nome), log);
      if (c.ferramenta && qstrcmp(nome, c.ferramenta) == 0)
        script += QStringLiteral("case \" $* \" in *\" %1 \"*) echo $$ > '%2'; : > '%3'; exec sleep 300;; esac\n")
                      .arg(QString::fromLatin1(c.opcao), pidFerramenta, pedido);
      script += QStringLiteral("exec '%1' \"$@\"\n").arg(QStandardPaths::findExecutable(QString::fromLatin1(nome)));
      QFile f(dir.filePath(QString::fromLatin1(nome)));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(script.toUtf8());
      f.close();
      f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    Tools::usaPastaFerramentas(dir.path());
    if (!c.ferramenta) {
      QFile f(pedido);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A restore puts its new file in the old one's place: another file.
    const auto arquivoDoBanco = [this] {
      struct stat st {};
      return ::stat(QFile::encodeName(banco()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t antes = arquivoDoBanco();

    EXPECT_EQ(ExecutaCompactacaoPendente(argumentosCuidado(QDate(2031, 3, 20), QStringLiteral("16384"))), 3);
    Tools::usaPastaFerramentas(QString());
    EXPECT_EQ(QString::fromUtf8(readAll(log)).replace(pastaDados(), QStringLiteral("D/")).split(u'\n', Qt::SkipEmptyParts),
              c.chamadas);
    if (c.ferramenta) {
      QFile f(pidFerramenta);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_FALSE(ProcessoVivo(f.readAll().trimmed().toLongLong())) << "the tool outlived the care";
    }
    EXPECT_EQ(arquivoDoBanco(), antes);
    EXPECT_TRUE(VerCompactacaoPendente());
    EXPECT_TRUE(readAll(marca()).isEmpty());
    for (const QString &resto : {pedido, ArquivoParcial(banco(), QStringLiteral("restaurando")),
                                 pastaDados() + QStringLiteral("ACOES.FDB.compactando.") + id})
      EXPECT_FALSE(QFileInfo::exists(resto)) << resto.toStdString();
    // The backup made before the restore was put off is whole: gbak restores it.
    const QString prova = dir.filePath(QStringLiteral("PROVA.FDB"));
    const Tools::Resultado r = Tools::Executa(
        Tools::Ferramenta::Gbak, {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-c"),
                                  pastaDados() + QStringLiteral("ACOES.fbk"), prova});
    EXPECT_TRUE(r.ok()) << r.saida.toStdString();
    conecta();
    EXPECT_EQ(linhas(QStringLiteral("select DAT_ULT_RESTORE, MON$PAGE_SIZE from PARAMETRO_SISTEMA, MON$DATABASE")),
              QStringList{QStringLiteral("01/03/2031 8192")});
    m_dtm->FechaConexoes();

    // The next end's care, not asked to put it off, restores.
    EXPECT_EQ(ExecutaCompactacaoPendente(argumentosCuidado(QDate(2031, 3, 21), QStringLiteral("16384"))), 0);
    EXPECT_FALSE(VerCompactacaoPendente());
    conecta();
    EXPECT_EQ(linhas(QStringLiteral("select DAT_ULT_RESTORE, MON$PAGE_SIZE from PARAMETRO_SISTEMA, MON$DATABASE")),
              QStringList{QStringLiteral("21/03/2031 16384")});
    EXPECT_EQ(linhas(QStringLiteral("select DES_FERIADO from FERIADO where DAT_FERIADO = '2031-04-18'")),
              QStringList{QStringLiteral("PAIXÃO DE CRISTO")});
  }
}

// A failed step of the care after the end keeps the mark, so the next end
// tries again, with the failure in it; the next start (which has the server)
// logs it once under "CompactaBanco" and the care stays due.
TEST_F(ManutencaoBanco, AFailedCareAfterTheEndStaysDueAndIsLoggedByTheNextStart)
{
  fixaDia(QDate(2031, 3, 20));
  local({QStringLiteral("insert into PARAMETRO_SISTEMA (DAT_ULT_RESTORE) values ('2031-03-01')"),
         QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO) values ('2031-04-18', 'PAIXÃO DE CRISTO')")});
  MarcaCompactacaoPendente();
  m_dtm->FechaConexoes();
  executaCentral(QStringLiteral("delete from log_erro_sistema"));
  {
    const Ferramentas ferramentas(banco(), QStringLiteral("gbak -rep"));
    EXPECT_EQ(ExecutaCompactacaoPendente(argumentosCuidado(QDate(2031, 3, 20))), 1);
    EXPECT_EQ(hashOf(banco()), ferramentas.hashNaFalha());
  }
  EXPECT_TRUE(VerCompactacaoPendente());
  EXPECT_TRUE(QString::fromUtf8(readAll(marca())).contains(QStringLiteral("gbak -rep: código de saída 1")));
  EXPECT_EQ(modo(marca()), 0600u);
  // Marking it due again keeps the failure for the start to log.
  MarcaCompactacaoPendente();
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")), QStringLiteral("0"));

  RegistraFalhaCompactacao();
  RegistraFalhaCompactacao();
  EXPECT_EQ(consultaCentral(QStringLiteral("select concat(count(*), '|', max(des_erro), '|', "
                                           "max(msg_erro like '%código de saída 1%')) from log_erro_sistema")),
            QStringLiteral("1|CompactaBanco|1"));
  EXPECT_TRUE(VerCompactacaoPendente());
  EXPECT_TRUE(readAll(marca()).isEmpty());
  EXPECT_EQ(linhas(QStringLiteral("select DAT_ULT_RESTORE from PARAMETRO_SISTEMA")),
            QStringList{QStringLiteral("01/03/2031")});
  EXPECT_EQ(linhas(QStringLiteral("select DES_FERIADO from FERIADO where DAT_FERIADO = '2031-04-18'")),
            QStringList{QStringLiteral("PAIXÃO DE CRISTO")});
}

// ------------------------------------------------------------------ purge

TEST_F(ManutencaoBanco, PurgeRemovesStocksWithoutQuotesButKeepsAppliedChangesAndTheFundsSector)
{
  // KEEP3 is quoted on six dates, OLD3 only on the first; ORFA3, not in ACAO,
  // on a later date that the cut-off does not count. The longest history is 3,
  // so the four latest dates stay: from 02/01/2031 on.
  QStringList inclusoes;
  for (const char *dia : {"2030-12-27", "2030-12-30", "2031-01-02", "2031-01-03", "2031-01-06", "2031-01-07"})
    inclusoes << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('KEEP3', '%1')")
                     .arg(QString::fromLatin1(dia));
  local(inclusoes + QStringList{
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('OLD3', '2030-12-27')"),
      QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('ORFA3', '2031-01-08')"),
      QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (40, 'Antigo')"),
      QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (41, 'Petróleo')"),
      QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('KEEP3', 41)"),
      QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('OLD3', 40)"),
      QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, NRO_DIAS_COTACOES) values (1, 1, 2)"),
      QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, NRO_DIAS_COTACOES) values (1, 2, 3)"),
      QStringLiteral("insert into FERIADO (DAT_FERIADO) values ('2029-11-15')"),
      QStringLiteral("insert into FERIADO (DAT_FERIADO) values ('2030-12-25')"),
      QStringLiteral("insert into FERIADO (DAT_FERIADO) values ('2031-01-01')"),
      QStringLiteral("insert into FERIADO (DAT_FERIADO) values ('2031-12-25')"),
      QStringLiteral("insert into ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL) "
                     "values (0, '2030-12-30', 'KEEP3', 1, 1)"),
      QStringLiteral("insert into ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL) "
                     "values (0, '2031-01-07', 'KEEP3', 1, 1)"),
      QStringLiteral("insert into ALTERACAO_ACAO (COD_ACAO_DE, COD_ACAO_PARA, DAT_INCLUSAO) "
                     "values ('OLD4', 'OLD3', '2001-01-01')"),
      QStringLiteral("insert into ALTERACAO_BANCO (DAT_ALTERACAO, NRO_ORDEM) values ('2001-01-01', 1)"),
  });
  // Every list that names a stock, for both stocks.
  QStringList listas;
  for (const char *acao : {"KEEP3", "OLD3"}) {
    const QString a = QString::fromLatin1(acao);
    listas << QStringLiteral("insert into ACAO_NEGRITO (COD_ACAO, IDF_USUARIO) values ('%1', 1)").arg(a)
           << QStringLiteral("insert into ACAO_LISTA_NEGRA (COD_ACAO, IDF_USUARIO) values ('%1', 1)").arg(a)
           << QStringLiteral("insert into ACAO_USUARIO (COD_ACAO, IDF_USUARIO, IDF_PERFIL) values ('%1', 1, 1)").arg(a)
           << QStringLiteral("insert into PARAM_LINK_ACAO (DES_LINK_ACAO, IDT_TIPO, COD_ACAO) "
                             "values ('Site', 'I', '%1')").arg(a)
           << QStringLiteral("insert into ACAO_LINK_VERIFICA (DES_LINK_ACAO, IDT_TIPO, COD_ACAO) "
                             "values ('Site', 'I', '%1')").arg(a)
           << QStringLiteral("insert into ACAO_CART_RECOM "
                             "(IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, DAT_CART_RECOM, COD_ACAO) "
                             "values (1, 1, 0, '2031-01-01', '%1')").arg(a)
           << QStringLiteral("insert into CORRIGE_COTACAO (COD_ACAO, COD_OPERACAO, DAT_INICIO, VLR_PROPORCAO) "
                             "values ('%1', 'D', '2001-01-01', 2)").arg(a);
  }
  local(listas);

  EXPECT_EQ(ObtemMaxNroDiasCotacoes(), 3);
  const TDateTime corte = ObtemDatInicioCotacoes(ObtemMaxNroDiasCotacoes(), EncodeDate(2031, 1, 10));
  EXPECT_EQ(DateToStr(corte), QStringLiteral("02/01/2031"));
  ExpurgaCotacoes(corte);

  EXPECT_EQ(linhas(QStringLiteral("select distinct COD_ACAO from COTACAO order by 1")),
            (QStringList{QStringLiteral("KEEP3"), QStringLiteral("ORFA3")}));
  EXPECT_EQ(linhas(QStringLiteral("select min(DAT_ACAO) from COTACAO")), QStringList{QStringLiteral("02/01/2031")});
  EXPECT_EQ(linhas(QStringLiteral("select COD_ACAO from ACAO")), QStringList{QStringLiteral("KEEP3")});
  for (const char *tabela : {"ACAO_NEGRITO", "ACAO_LISTA_NEGRA", "ACAO_USUARIO", "PARAM_LINK_ACAO",
                             "ACAO_LINK_VERIFICA", "ACAO_CART_RECOM"})
    EXPECT_EQ(linhas(QStringLiteral("select COD_ACAO from %1").arg(QString::fromLatin1(tabela))),
              QStringList{QStringLiteral("KEEP3")})
        << tabela;
  EXPECT_EQ(linhas(QStringLiteral("select DAT_ACAO from ACAO_DESTAQUE")), QStringList{QStringLiteral("07/01/2031")});
  // Records of applied central changes stay, whatever their age or stock.
  EXPECT_EQ(linhas(QStringLiteral("select COD_ACAO from CORRIGE_COTACAO order by 1")),
            (QStringList{QStringLiteral("KEEP3"), QStringLiteral("OLD3")}));
  EXPECT_EQ(linhas(QStringLiteral("select count(*) from ALTERACAO_ACAO")), QStringList{QStringLiteral("1")});
  EXPECT_EQ(linhas(QStringLiteral("select count(*) from ALTERACAO_BANCO")), QStringList{QStringLiteral("1")});
  // The funds sector stays without stocks; the emptied one goes.
  EXPECT_EQ(linhas(QStringLiteral("select IDF_SETOR from SETOR order by 1")),
            (QStringList{QStringLiteral("23"), QStringLiteral("41")}));
  EXPECT_EQ(linhas(QStringLiteral("select DAT_FERIADO from FERIADO order by 1")),
            (QStringList{QStringLiteral("01/01/2031"), QStringLiteral("25/12/2031")}));
}

TEST_F(ManutencaoBanco, CutOffCountsDistinctQuoteDatesOfKnownStocks)
{
  local({QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('KEEP3', 23)"),
         QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('VALE3', 23)"),
         QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('KEEP3', '2031-01-02')"),
         QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('VALE3', '2031-01-02')"),
         QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('KEEP3', '2031-01-03')"),
         QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('VALE3', '2031-01-06')"),
         QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('KEEP3', '2031-01-07')"),
         QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('ORFA3', '2031-01-08')"),
         QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('ORFA3', '2031-01-05')"),
         QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('ORFA3', '2031-01-03')")});
  struct Caso { int n; TDateTime data; const char *inicio; };
  const Caso casos[] = {
      {0, EncodeDate(2031, 1, 10), "07/01/2031"},  // the orphan's later date does not count
      {2, EncodeDate(2031, 1, 10), "03/01/2031"},  // nor its date between two others
      {3, EncodeDate(2031, 1, 10), "02/01/2031"},  // the day before a counted date counts
      {2, EncodeDate(2031, 1, 6), "02/01/2031"},   // counted back from the given date
      {9, EncodeDate(2031, 1, 10), "02/01/2031"},  // fewer dates: the earliest
      {2, EncodeDate(2031, 1, 1), "30/12/1899"},   // none: 0
  };
  for (const Caso &c : casos)
    EXPECT_EQ(DateToStr(ObtemDatInicioCotacoes(c.n, c.data)), QString::fromLatin1(c.inicio)) << c.n << ' ' << c.data;

  // Without profiles the purge keeps the latest date only.
  EXPECT_EQ(ObtemMaxNroDiasCotacoes(), 0);
  ExpurgaCotacoes(ObtemDatInicioCotacoes(ObtemMaxNroDiasCotacoes(), EncodeDate(2031, 1, 10)));
  EXPECT_EQ(linhas(QStringLiteral("select COD_ACAO, DAT_ACAO from COTACAO order by 1")),
            (QStringList{QStringLiteral("KEEP3 07/01/2031"), QStringLiteral("ORFA3 08/01/2031")}));
  EXPECT_EQ(linhas(QStringLiteral("select COD_ACAO from ACAO")), QStringList{QStringLiteral("KEEP3")});
}

// The purge leaves exactly what the plain statements leave (each table
// "where COD_ACAO not in (select COD_ACAO from COTACAO)", the sectors and
// holidays as the purge has them), run on the same fixture and rolled back,
// for cut-offs that delete no quote, some, most and all of them. The fixture
// holds a stock never quoted, quotes of a stock missing from ACAO, list rows
// of codes that exist nowhere else, codes that differ only in case or in
// trailing blanks, and a stock without a sector (which keeps every sector
// while it stays).
TEST_F(ManutencaoBanco, PurgeLeavesWhatThePlainStatementsLeave)
{
  const QStringList tabelas{"COTACAO", "ACAO_DESTAQUE", "ACAO_CART_RECOM", "ACAO_LISTA_NEGRA", "ACAO_USUARIO",
                            "ACAO_NEGRITO", "PARAM_LINK_ACAO", "ACAO_LINK_VERIFICA", "ACAO", "SETOR", "FERIADO"};
  const auto carrega = [&] {
    QStringList c;
    for (const QString &t : tabelas)
      c << QStringLiteral("delete from %1").arg(t) + (t == QLatin1String("SETOR") ? QStringLiteral(" where IDF_SETOR <> 23") : QString());
    const char *const cotacoes[][2] = {
        {"KEEP3", "2031-01-02"}, {"KEEP3", "2031-01-03"}, {"KEEP3", "2031-01-06"}, {"KEEP3", "2031-01-07"},
        {"OLD3", "2031-01-02"},  {"NULO3", "2031-01-03"}, {"ORFA3", "2031-01-06"}, {"MID3", "2031-01-03"},
        {"MID3", "2031-01-06"},
    };
    for (const auto &q : cotacoes)
      c << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO) values ('%1', '%2')")
               .arg(QLatin1String(q[0]), QLatin1String(q[1]));
    for (int setor : {40, 41, 42, 43, 44})
      c << QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (%1, 'S%1')").arg(setor);
    c << QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('KEEP3', 41)")
      << QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('OLD3', 40)")
      << QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('MID3', 44)")
      << QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('NUNCA3', 42)")
      << QStringLiteral("insert into ACAO (COD_ACAO, IDF_SETOR) values ('NULO3', null)");
    // Codes as the lists may hold them: quoted, quoted only before the
    // cut-off, quoted but not a stock, nowhere, another case, a blank after.
    const char *const codigos[] = {"KEEP3", "OLD3", "MID3", "ORFA3", "FANT3", "keep3", "KEEP3 ", "OLD3  "};
    int n = 0;
    for (const char *codigo : codigos) {
      const QString a = QString::fromLatin1(codigo);
      ++n;
      c << QStringLiteral("insert into ACAO_NEGRITO (COD_ACAO, IDF_USUARIO) values ('%1', %2)").arg(a).arg(n)
        << QStringLiteral("insert into ACAO_LISTA_NEGRA (COD_ACAO, IDF_USUARIO) values ('%1', %2)").arg(a).arg(n)
        << QStringLiteral("insert into ACAO_USUARIO (COD_ACAO, IDF_USUARIO, IDF_PERFIL) values ('%1', %2, 1)")
               .arg(a)
               .arg(n)
        << QStringLiteral("insert into PARAM_LINK_ACAO (DES_LINK_ACAO, IDT_TIPO, COD_ACAO) values ('S%2', 'I', '%1')")
               .arg(a)
               .arg(n)
        << QStringLiteral("insert into ACAO_LINK_VERIFICA (DES_LINK_ACAO, IDT_TIPO, COD_ACAO) "
                          "values ('S%2', 'I', '%1')")
               .arg(a)
               .arg(n)
        << QStringLiteral("insert into ACAO_CART_RECOM (IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, DAT_CART_RECOM, "
                          "COD_ACAO) values (1, %2, 0, '2031-01-01', '%1')")
               .arg(a)
               .arg(n);
      for (const char *dia : {"2031-01-02", "2031-01-06", "2031-01-07"})
        c << QStringLiteral("insert into ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL) "
                            "values (0, '%1', '%2', %3, 1)")
                 .arg(QLatin1String(dia), a)
                 .arg(n);
    }
    for (const char *dia : {"2029-11-15", "2030-12-25", "2031-01-01", "2031-12-25"})
      c << QStringLiteral("insert into FERIADO (DAT_FERIADO) values ('%1')").arg(QLatin1String(dia));
    local(c);
  };
  // Every row of every table the purge touches, without committing.
  const auto estado = [&] {
    QStringList linhasTodas;
    TQuery &q = m_dtm->ibqeryAuxiliar2();
    for (const QString &t : tabelas) {
      q.SqlClear();
      q.SqlAdd(QStringLiteral("select * from %1").arg(t));
      q.Open();
      QStringList deTabela;
      for (; !q.Eof(); q.Next()) {
        QStringList campos;
        for (int i = 0; i < q.FieldCount(); ++i)
          campos << QLatin1Char('[') + q.Fields(i).AsString() + QLatin1Char(']');
        deTabela << t + QLatin1Char(' ') + campos.join(QLatin1Char(' '));
      }
      q.Close();
      deTabela.sort();
      linhasTodas << deTabela;
    }
    return linhasTodas;
  };
  const auto simples = [&](const QString &corte) {
    QStringList c{QStringLiteral("delete from ACAO_DESTAQUE where DAT_ACAO < '%1'").arg(corte),
                  QStringLiteral("delete from COTACAO where DAT_ACAO < '%1'").arg(corte)};
    for (const char *t : {"ACAO_CART_RECOM", "ACAO_DESTAQUE", "ACAO_LISTA_NEGRA", "ACAO_USUARIO", "ACAO_NEGRITO",
                          "PARAM_LINK_ACAO", "ACAO_LINK_VERIFICA", "ACAO"})
      c << QStringLiteral("delete from %1 where COD_ACAO not in (select COD_ACAO from COTACAO)").arg(QLatin1String(t));
    c << QStringLiteral("delete from SETOR where IDF_SETOR not in (select IDF_SETOR from ACAO) and IDF_SETOR <> 23")
      << QStringLiteral("delete from FERIADO where extract (year from DAT_FERIADO) < "
                        "extract (year from (select min (DAT_ACAO) from COTACAO))");
    TQuery &q = m_dtm->ibqeryAuxiliar2();
    for (const QString &sql : c) {
      q.SqlClear();
      q.SqlAdd(sql);
      q.ExecSQL();
    }
  };

  const char *const cortes[] = {
      "2031-01-02",  // no quote goes; FANT3 and the other unknown codes still do
      "2031-01-03",  // OLD3's only quote goes
      "2031-01-07",  // only KEEP3 stays quoted; NULO3 goes, and with it every empty sector
      "2031-02-01",  // no quote stays: every stock and sector but the funds' goes, no holiday
  };
  qsizetype anterior = -1;
  for (const char *texto : cortes) {
    SCOPED_TRACE(texto);
    carrega();
    const QStringList antes = estado();
    simples(QString::fromLatin1(texto));
    const QStringList esperado = estado();
    m_dtm->ibtransAcoes().Rollback();
    ASSERT_EQ(estado(), antes);
    m_dtm->ibtransAcoes().Commit();
    // Each cut-off removes more than the one before: the cases differ.
    EXPECT_GT(antes.size() - esperado.size(), anterior);
    anterior = antes.size() - esperado.size();

    const QDate corte = QDate::fromString(QString::fromLatin1(texto), Qt::ISODate);
    ExpurgaCotacoes(EncodeDate(corte.year(), corte.month(), corte.day()));
    EXPECT_EQ(estado(), esperado);
    m_dtm->ibtransAcoes().Commit();
  }
}

// ------------------------------------------------------------------ dates

TEST_F(ManutencaoBanco, CareDatesLiveInOneRowCreatedByTheirFirstWriter)
{
  fixaDia(QDate(2031, 3, 10));
  QString dias = QStringLiteral("x");
  ObtemDiasUltBackup(dias);
  EXPECT_EQ(dias, QString());
  AtualizaDatUltBackup();  // creates no row
  EXPECT_EQ(linhas(QStringLiteral("select count(*) from PARAMETRO_SISTEMA")), QStringList{QStringLiteral("0")});

  GravaDatUltBackup();
  fixaDia(QDate(2031, 3, 12));
  GravaDatUltRestore();
  const QString todas =
      QStringLiteral("select DAT_ULT_DELECAO, DAT_ULT_BACKUP, DAT_ULT_RESTORE from PARAMETRO_SISTEMA");
  EXPECT_EQ(linhas(todas), QStringList{QStringLiteral(" 10/03/2031 12/03/2031")});
  EXPECT_EQ(ObtemDatUltDelecao(), 0);  // a row without the date is left as it is
  ObtemDiasUltBackup(dias);
  EXPECT_EQ(dias, QStringLiteral("2"));

  fixaDia(QDate(2031, 3, 17));
  AtualizaDatUltBackup();
  GravaDatUltDelecao();
  EXPECT_EQ(linhas(todas), QStringList{QStringLiteral("17/03/2031 17/03/2031 12/03/2031")});
  EXPECT_EQ(DateToStr(ObtemDatUltDelecao()), QStringLiteral("17/03/2031"));
  ObtemDiasUltBackup(dias);
  EXPECT_EQ(dias, QStringLiteral("0"));
}

}  // namespace
