/*
 * Checks the removal of a user's or a profile's data from the local and the central database,
 * including the id generators and counters that must follow the rows left. The local tests commit
 * their rows first through local(), call the removal, then read the tables back with valor() and
 * conta(). kTabelas drives both the seeding and the checks, so a table added there is covered by
 * both. Functions that take no ids work on the user and profile in the globals, which a test must
 * set before the call.
 */
#include "core/base/Global.h"
#include "core/data/Tabelas.h"
#include "core/session/DadosUsuario.h"
#include "core/widgets/Mensagem.h"
#include "tests/support/DataModuleFixture.h"

#include <functional>

namespace {

// The helpers share one auxiliary query, so each replaces the SQL text left by the one before;
// valor() also closes it once the value is copied out.
class DadosUsuario : public LocalDataModuleTest {
protected:

  // Commits by default, so that a later Rollback() undoes only what the code under test did and
  // not the seeded rows.
  void local(const QString &sql, bool confirma = true)
  {
    TQuery &q = m_dtm->ibqeryAuxiliarC2();
    q.SqlClear();
    q.SqlAdd(sql);
    q.ExecSQL();
    if (confirma)
      m_dtm->ibtransAcoes().Commit();
  }
  QString valor(const QString &sql)
  {
    TQuery &q = m_dtm->ibqeryAuxiliarC2();
    q.SqlClear();
    q.SqlAdd(sql);
    q.Open();
    const QString v = q.Eof() ? QStringLiteral("<none>") : q.Fields(0).IsNull() ? QStringLiteral("NULL") : q.Fields(0).AsString();
    q.Close();
    return v;
  }
  // Both arguments go into the SQL as they are, so a count of the whole table needs a condition
  // that holds for every row, such as 1 = 1.
  int conta(const QString &tabela, const QString &condicao)
  {
    return valor(QStringLiteral("select count(*) from %1 where %2").arg(tabela, condicao)).toInt();
  }
  // A step of 0 makes gen_id return the current value without advancing the generator, so reading
  // it does not disturb what is checked.
  QString gerador(const char *nome) { return valor(QStringLiteral("select gen_id (%1, 0) from rdb$database").arg(QLatin1String(nome))); }
};

// Every local table of a user, with one row's insert (%1 user, %2 profile,
// %3 a number unique to the row).
struct TabelaUsuario {
  const char *tabela;
  // True when the rows carry IDF_PERFIL and go with the profile; false when they belong to the
  // user as a whole and outlive a single profile.
  bool porPerfil;
  const char *insercao;
};
const TabelaUsuario kTabelas[] = {
    {"PARAM_RELATORIO", true, "insert into PARAM_RELATORIO (IDF_USUARIO, IDF_PERFIL) values (%1, %2)"},
    {"PARAMETRO_USUARIO", true, "insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL) values (%1, %2)"},
    {"CONTR_ACAO_DESTAQUE", true,
     "insert into CONTR_ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, IDF_USUARIO, IDF_PERFIL) values (0, '2024-05-02', %1, %2)"},
    {"CRITERIO_DESTAQUE", true,
     "insert into CRITERIO_DESTAQUE (IDF_CRITERIO, DES_CRITERIO, IDF_USUARIO, IDF_PERFIL, COD_MERCADO)"
     " values (%3, 'F%3', %1, %2, 0)"},
    {"ACAO_USUARIO", true, "insert into ACAO_USUARIO (COD_ACAO, IDF_USUARIO, IDF_PERFIL) values ('PETR4', %1, %2)"},
    {"ACAO_DESTAQUE", true,
     "insert into ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL)"
     " values (0, '2024-05-02', 'PETR4', %1, %2)"},
    {"PERFIL", true, "insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (%2, %1, 'P%2')"},
    {"ACAO_LISTA_NEGRA", false, "insert into ACAO_LISTA_NEGRA (COD_ACAO, IDF_USUARIO) values ('PETR4', %1)"},
    {"ACAO_CART_RECOM", false,
     "insert into ACAO_CART_RECOM (IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, DAT_CART_RECOM, COD_ACAO)"
     " values (%3, %1, 0, '2024-05-01', 'PETR4')"},
    {"CARTEIRA_RECOMENDADA", false,
     "insert into CARTEIRA_RECOMENDADA (IDF_CART_RECOM, DES_CART_RECOM, NOM_CART_RECOM, IDF_USUARIO, COD_MERCADO)"
     " values (%3, 'D', 'N%3', %1, 0)"},
    {"LINK_ACAO", false,
     "insert into LINK_ACAO (IDF_LINK_ACAO, DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO) values (%3, 'L', %1, 0, 'G')"},
    {"ACAO_NEGRITO", false, "insert into ACAO_NEGRITO (COD_ACAO, IDF_USUARIO) values ('PETR4', %1)"},
    {"SETOR_NEGRITO", false, "insert into SETOR_NEGRITO (COD_SETOR, IDF_USUARIO) values ('EneEle', %1)"},
};

// User 1 with profiles 1 and 2, user 2 with profile 3; the per-user rows
// once per user.
void preencheUsuarios(const std::function<void(const QString &)> &executa)
{
  // The ids overlap on purpose of the checks: 2 is both a profile of user 1 and the id of user 2,
  // so a removal that mixed up the two columns would show.
  const struct {
    int usuario, perfil;
  } perfis[] = {{1, 1}, {1, 2}, {2, 3}};
  // Advances once per executed insert. With 13 tables, 7 of them per profile, the three passes
  // start at 10, 23 and 30, so CRITERIO_DESTAQUE gets the ids 13, 26 and 33.
  int n = 10;
  // Tables without a profile column are skipped for profile 2, since profile 1 has already given
  // user 1 its single row there.
  for (const auto &p : perfis)
    for (const TabelaUsuario &t : kTabelas)
      if (t.porPerfil || p.perfil != 2)
        executa(QString::fromLatin1(t.insercao).arg(p.usuario).arg(p.perfil).arg(n++));
  executa(QStringLiteral("insert into USUARIO values (1, '52998224725')"));
  executa(QStringLiteral("insert into USUARIO values (2, '12345678909')"));
}

TEST_F(DadosUsuario, ProfileRemovalKeepsTheUsersListsUserRemovalTakesEverythingNeitherCommits)
{
  preencheUsuarios([this](const QString &sql) { local(sql); });

  // The first argument is a profile id with "P" and a user id with "U".
  RemoveDadosLocais(2, QStringLiteral("P"));
  for (const TabelaUsuario &t : kTabelas) {
    const QString tabela = QString::fromLatin1(t.tabela);
    SCOPED_TRACE(t.tabela);
    if (t.porPerfil) {
      EXPECT_EQ(conta(tabela, QStringLiteral("IDF_PERFIL = 2")), 0);
      EXPECT_EQ(conta(tabela, QStringLiteral("IDF_PERFIL = 1")), 1);
    } else {
      // The lists of user 1 have no profile, so they must survive while the user still has profile
      // 1.
      EXPECT_EQ(conta(tabela, QStringLiteral("IDF_USUARIO = 1")), 1);
    }
    // User 2 shares the number 2 with the removed profile and must lose nothing.
    EXPECT_EQ(conta(tabela, QStringLiteral("IDF_USUARIO = 2")), 1);
  }

  RemoveDadosLocais(1, QStringLiteral("U"));
  for (const TabelaUsuario &t : kTabelas) {
    const QString tabela = QString::fromLatin1(t.tabela);
    SCOPED_TRACE(t.tabela);
    EXPECT_EQ(conta(tabela, QStringLiteral("IDF_USUARIO = 1")), 0);
    EXPECT_EQ(conta(tabela, QStringLiteral("IDF_USUARIO = 2")), 1);
  }
  EXPECT_EQ(conta(QStringLiteral("USUARIO"), QStringLiteral("1 = 1")), 2);  // the user row is the caller's

  // The caller commits: a rollback brings everything back.
  m_dtm->ibtransAcoes().Rollback();
  // User 1 is back to one row per profile, so 2, or to one row in the per-user tables. This
  // includes the rows of profile 2, as neither removal was committed.
  for (const TabelaUsuario &t : kTabelas)
    EXPECT_EQ(conta(QString::fromLatin1(t.tabela), QStringLiteral("IDF_USUARIO = 1")), t.porPerfil ? 2 : 1) << t.tabela;
}

TEST_F(DadosUsuario, RemovingAGoneUserCommitsResetsTheGeneratorsAndTheLastOneEmptiesTheSharedLinks)
{
  preencheUsuarios([this](const QString &sql) { local(sql); });
  // Names user 1 as the last one used, which decides what happens to this row when a user is
  // removed.
  local(QStringLiteral("insert into PARAMETRO_SISTEMA (IDF_ULT_USUARIO, IDF_ULT_PERFIL, DAT_ULT_BACKUP) values (1, 1, '2024-05-01')"));
  local(QStringLiteral("insert into PARAM_LINK_ACAO values ('L', 'G', 'PETR4', 'p')"));
  local(QStringLiteral("insert into ACAO_LINK_VERIFICA values ('L', 'G', 'PETR4')"));
  // 90 is above every id seeded here, so a generator that is not reset cannot match the expected
  // value by chance.
  for (const char *g : {"GEN_USUARIO_ID", "GEN_PERFIL_ID", "GEN_LINK_ACAO_ID", "GEN_CRITERIO_DESTAQUE_ID",
                        "GEN_CARTEIRA_RECOMENDADA_ID"})
    local(QStringLiteral("set generator %1 to 90").arg(QLatin1String(g)));
  // The expected generator values are the highest ids of user 1, the only user left after the
  // first removal. For CRITERIO_DESTAQUE that is 26, down from the 33 of user 2.
  const QString maiorLink = valor(QStringLiteral("select max (IDF_LINK_ACAO) from LINK_ACAO where IDF_USUARIO = 1"));
  const QString maiorCriterio = valor(QStringLiteral("select max (IDF_CRITERIO) from CRITERIO_DESTAQUE where IDF_USUARIO = 1"));
  const QString maiorCarteira = valor(QStringLiteral("select max (IDF_CART_RECOM) from CARTEIRA_RECOMENDADA where IDF_USUARIO = 1"));

  // Another user is the last one: the installation's row stays.
  RemoveUsuarioLocal(2, QStringLiteral("E"));
  // Unlike RemoveDadosLocais, this function ends its own transaction.
  EXPECT_FALSE(m_dtm->ibtransAcoes().InTransaction());
  EXPECT_TRUE(m_dialogos->texts().isEmpty());
  // In SQL a null operand makes the whole concatenation null, so this one comparison also fails if
  // any of the three columns was cleared.
  EXPECT_EQ(valor(QStringLiteral("select IDF_ULT_USUARIO || '/' || IDF_ULT_PERFIL || '/' || DAT_ULT_BACKUP from PARAMETRO_SISTEMA")),
            QStringLiteral("1/1/2024-05-01"));
  EXPECT_EQ(conta(QStringLiteral("USUARIO"), QStringLiteral("IDF_USUARIO = 2")), 0);
  for (const TabelaUsuario &t : kTabelas)
    EXPECT_EQ(conta(QString::fromLatin1(t.tabela), QStringLiteral("IDF_USUARIO = 2")), 0) << t.tabela;
  EXPECT_EQ(conta(QStringLiteral("PARAM_LINK_ACAO"), QStringLiteral("1 = 1")), 1);  // one user is left
  EXPECT_EQ(conta(QStringLiteral("ACAO_LINK_VERIFICA"), QStringLiteral("1 = 1")), 1);
  // Each generator now holds the highest id still in use: user 1, and profile 2 of that user.
  EXPECT_EQ(gerador("GEN_USUARIO_ID"), QStringLiteral("1"));
  EXPECT_EQ(gerador("GEN_PERFIL_ID"), QStringLiteral("2"));
  EXPECT_EQ(gerador("GEN_LINK_ACAO_ID"), maiorLink);
  EXPECT_EQ(gerador("GEN_CRITERIO_DESTAQUE_ID"), maiorCriterio);
  EXPECT_EQ(gerador("GEN_CARTEIRA_RECOMENDADA_ID"), maiorCarteira);

  // The last user, named by the installation's row: everything goes.
  RemoveUsuarioLocal(1, QStringLiteral("E"));
  m_dtm->ibtransAcoes().Rollback();  // nothing pending: it committed
  EXPECT_EQ(valor(QStringLiteral("select count(*) from PARAMETRO_SISTEMA")), QStringLiteral("0"));
  for (const char *t : {"USUARIO", "PERFIL", "PARAM_LINK_ACAO", "ACAO_LINK_VERIFICA", "LINK_ACAO"})
    EXPECT_EQ(conta(QString::fromLatin1(t), QStringLiteral("1 = 1")), 0) << t;
  // With the tables empty the generators return to 0, so the next id taken with a step of 1 is 1.
  for (const char *g : {"GEN_USUARIO_ID", "GEN_PERFIL_ID", "GEN_LINK_ACAO_ID", "GEN_CRITERIO_DESTAQUE_ID",
                        "GEN_CARTEIRA_RECOMENDADA_ID"})
    EXPECT_EQ(gerador(g), QStringLiteral("0")) << g;
}

// Rows of a CPF in each central table the removal empties.
const char *const kTabelasCentrais[] = {"acesso_item_menu", "parametro_usuario", "param_relatorio",
                                        "criterio_destaque", "log_erro_sistema", "link_acao",
                                        "acao_lista_negra", "acao_cart_recom", "carteira_recomendada"};

TEST_F(DadosUsuario, TheSignedInUserRemovesThemselvesHereAndCentrallyAndTheProgramEnds)
{
  // outroUsuario adds a second local user who can take over as the last one; administrador runs
  // the removal with the administrator's CPF, whose central rows must stay.
  const struct {
    const char *caso;
    bool outroUsuario;
    bool administrador;
  } casos[] = {{"another user becomes the last", true, false},
               {"no user is left", false, false},
               {"the administrator keeps the central defaults", false, true}};
  const QString outroCpf = QStringLiteral("98765432100");
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    // The cases share one database, so the local rows that the previous case left must go before
    // the same ids are inserted again.
    for (const char *t : {"USUARIO", "PERFIL", "PARAMETRO_SISTEMA"})
      local(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    m_dialogos->clear();
    const QString cpf = c.administrador ? cpfAdministrador() : QStringLiteral("52998224725");
    // The other CPF gets the same central rows in every case, to show that the removal touches
    // only one user's. The usuario rows survive each removal, hence the insert ignore for them.
    for (const QString &u : {cpf, outroCpf}) {
      executaCentral(QStringLiteral(
          "insert ignore into usuario (cpf_usuario, nom_usuario) values ('%1', 'U');"
          "insert into acesso_item_menu values ('%1', 0, 1, now());"
          "insert ignore into parametro_usuario (cpf_usuario, cod_mercado) values ('%1', 1);"
          "insert ignore into param_relatorio (cpf_usuario) values ('%1');"
          "insert into criterio_destaque (des_criterio, cpf_usuario) values ('F', '%1');"
          "insert into log_erro_sistema (cpf_usuario, des_erro) values ('%1', 'Teste');"
          "insert ignore into link_acao (des_link_acao, cpf_usuario, idt_tipo) values ('L', '%1', 'G');"
          "insert ignore into acao_lista_negra (cod_acao, cpf_usuario) values ('PETR4', '%1');"
          "insert ignore into acao_cart_recom values (1, '%1', 0, '2024-05-01', 'PETR4', 10);"
          "insert ignore into carteira_recomendada (des_cart_recom, nom_cart_recom, cpf_usuario, cod_mercado)"
          " values ('D', 'N', '%1', 0);").arg(u));
    }
    // Gives the nine counts in the order of kTabelasCentrais, separated by spaces, so one string
    // comparison covers all the tables.
    auto linhasCentrais = [&](const QString &u) {
      QStringList contagens;
      for (const char *t : kTabelasCentrais)
        contagens << consultaCentral(QStringLiteral("select count(*) from %1 where cpf_usuario = '%2'").arg(QLatin1String(t), u));
      return contagens.join(QLatin1Char(' '));
    };
    // Counts are taken before the removal rather than written as constants, because rows kept from
    // an earlier case can add to them.
    const QString antes = linhasCentrais(cpf);
    const QString outroAntes = linhasCentrais(outroCpf);

    local(QStringLiteral("insert into USUARIO values (1, '%1')").arg(cpf));
    local(QStringLiteral("insert into PERFIL values (1, 1, 'Principal')"));
    local(QStringLiteral("insert into PARAMETRO_SISTEMA (IDF_ULT_USUARIO, IDF_ULT_PERFIL) values (1, 1)"));
    if (c.outroUsuario) {
      local(QStringLiteral("insert into USUARIO values (3, '%1')").arg(outroCpf));
      // Profile 5 goes in before profile 4, so taking the first one inserted would give the wrong
      // result. Profile 4 comes first both by id and by description.
      local(QStringLiteral("insert into PERFIL values (5, 3, 'B')"));
      local(QStringLiteral("insert into PERFIL values (4, 3, 'A')"));
    }
    // Makes user 1 the signed-in user, so the removal below is of the very user running the
    // program.
    g_idf_usuario = 1;
    g_cpf_usuario = cpf;

    // The removal ends the program, so it runs inside CodigoDoFim, whose result is compared with
    // exit code 0.
    EXPECT_EQ(CodigoDoFim([] { RemoveUsuarioLocal(1, QStringLiteral("N")); }), 0);
    EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Usuário atual removido. O sistema será encerrado.")});
    EXPECT_EQ(frmMensagem, nullptr);
    EXPECT_EQ(valor(QStringLiteral("select coalesce (IDF_ULT_USUARIO, -1) || '/' || coalesce (IDF_ULT_PERFIL, -1)"
                                   " from PARAMETRO_SISTEMA")),
              c.outroUsuario ? QStringLiteral("3/4") : QStringLiteral("-1/-1"));
    EXPECT_EQ(conta(QStringLiteral("USUARIO"), QStringLiteral("IDF_USUARIO = 1")), 0);
    EXPECT_EQ(conta(QStringLiteral("PERFIL"), QStringLiteral("IDF_USUARIO = 1")), 0);
    // The administrator's counts must equal those taken before; for anyone else all nine tables
    // are emptied.
    EXPECT_EQ(linhasCentrais(cpf), c.administrador ? antes : QStringLiteral("0 0 0 0 0 0 0 0 0"));
    EXPECT_EQ(linhasCentrais(outroCpf), outroAntes);
    // The usuario row stays, so the CPF cannot be registered again.
    EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from usuario where cpf_usuario = '%1'").arg(cpf)),
              QStringLiteral("1"));
  }
}

TEST_F(DadosUsuario, TheProfilesOwnListIsCountedAndEmptiedWithTheUsersBoldMarks)
{
  // Two rows for user 1 with profile 1, then one for another profile of that user and one for
  // another user. The last two must survive, which gives the final count of 2.
  local(QStringLiteral("insert into ACAO_USUARIO values ('PETR4', 1, 1)"));
  local(QStringLiteral("insert into ACAO_USUARIO values ('VALE3', 1, 1)"));
  local(QStringLiteral("insert into ACAO_USUARIO values ('PETR4', 1, 2)"));
  local(QStringLiteral("insert into ACAO_USUARIO values ('PETR4', 2, 3)"));
  local(QStringLiteral("insert into ACAO_NEGRITO values ('PETR4', 1)"));
  local(QStringLiteral("insert into ACAO_NEGRITO values ('PETR4', 2)"));
  g_idf_usuario = 1;
  g_idf_perfil = 1;
  // The in-memory copy of the bold marks has to be emptied along with the table, or it would still
  // name stocks that have no row.
  g_lis_acoes_negrito = QStringList{QStringLiteral("PETR4")};
  EXPECT_EQ(ContaAcoesUsuario(), 2);
  RemoveAcoesUsuario();
  EXPECT_FALSE(m_dtm->ibtransAcoes().InTransaction());
  EXPECT_TRUE(g_lis_acoes_negrito.isEmpty());
  EXPECT_EQ(ContaAcoesUsuario(), 0);
  EXPECT_EQ(conta(QStringLiteral("ACAO_USUARIO"), QStringLiteral("1 = 1")), 2);
  // Bold marks have no profile, so emptying the list of one profile clears them for the whole
  // user, but not for user 2.
  EXPECT_EQ(conta(QStringLiteral("ACAO_NEGRITO"), QStringLiteral("IDF_USUARIO = 1")), 0);
  EXPECT_EQ(conta(QStringLiteral("ACAO_NEGRITO"), QStringLiteral("IDF_USUARIO = 2")), 1);
}

TEST_F(DadosUsuario, TheCentralCounterFollowsTheHighestIdLeft)
{
  const QString adm = cpfAdministrador();
  executaCentral(QStringLiteral("delete from link_acao"));
  executaCentral(QStringLiteral("insert into link_acao (idf_link_acao, des_link_acao, cpf_usuario, idt_tipo) values"
                                " (1, 'A', '%1', 'G'), (2, 'B', '%1', 'G'), (9, 'C', '%1', 'G')").arg(adm));
  // Deleting the highest row does not lower the auto-increment counter: without the call below the
  // next id would be 10, not 3.
  executaCentral(QStringLiteral("delete from link_acao where idf_link_acao = 9"));
  AtualizaAutoIncremento(QStringLiteral("idf_link_acao"), QStringLiteral("link_acao"));
  executaCentral(QStringLiteral("insert into link_acao (des_link_acao, cpf_usuario, idt_tipo) values ('D', '%1', 'G')").arg(adm));
  EXPECT_EQ(consultaCentral(QStringLiteral("select max(idf_link_acao) from link_acao")), QStringLiteral("3"));

  // An empty table has no highest id, and numbering must then start again at 1.
  executaCentral(QStringLiteral("delete from link_acao"));
  AtualizaAutoIncremento(QStringLiteral("idf_link_acao"), QStringLiteral("link_acao"));
  executaCentral(QStringLiteral("insert into link_acao (des_link_acao, cpf_usuario, idt_tipo) values ('E', '%1', 'G')").arg(adm));
  EXPECT_EQ(consultaCentral(QStringLiteral("select idf_link_acao from link_acao")), QStringLiteral("1"));
}

}  // namespace
