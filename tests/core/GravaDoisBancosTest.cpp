/*
 * Checks that a change written to the local and the central database is stored in both or in
 * neither, and that a failure is logged and told to the user. Each case hands a body of writes to
 * GravaDoisBancos and then reads back tables and recorded dialogs. The writes run on the data
 * module's shared queries and do not commit, which leaves the outcome to GravaDoisBancos. Cases
 * share the tables, so limpa() must run before each one.
 */
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"
#include "platform/Exception.h"
#include "tests/support/DataModuleFixture.h"

#include <QLabel>
#include <functional>

using ComandosSql::escreve;

namespace {

class GravaDoisBancosTeste : public LocalDataModuleTest {
protected:

  // Also empties the central log and the recorded dialogs, since the tests compare their whole
  // content.
  void limpa()
  {
    executaCentral(QStringLiteral("delete from feriado; delete from log_erro_sistema"));
    executaLocal({QStringLiteral("delete from FERIADO")});
    m_dialogos->clear();
  }

public:
  // Public because the case lambdas call it through a reference to this class from inside a
  // derived test class, where protected access would be refused. The date is fixed, so a second
  // call collides with the first.
  void gravaLocal()
  {
    TQuery &l = m_dtm->ibqeryAuxiliar();
    l.SqlClear();
    l.SqlAdd(QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO)"
                            " values ('2031-04-21', 'Tiradentes', 'S', 'S')"));
    l.ExecSQL();
  }
  // Passing the name of a table that does not exist makes the statement fail in the middle of a
  // body.
  void gravaCentral(const char *tabela = "feriado")
  {
    TQuery &r = m_dtm->fdqeryAuxiliarR();
    r.SqlClear();
    r.SqlAdd(QStringLiteral("insert into %1 (dat_feriado, des_feriado, idc_fixo, idc_ativo)"
                            " values ('2031-04-21', 'Tiradentes', 'S', 'S')")
                 .arg(QLatin1String(tabela)));
    r.ExecSQL();
  }
  // A unique index over the repeated values of T_REPETIDOS: the local
  // engine builds it only at the commit, which it then refuses.
  void indiceRecusadoNaConfirmacao()
  {
    TQuery &l = m_dtm->ibqeryAuxiliar();
    escreve(l, {"create unique index IX_REPETIDOS on T_REPETIDOS (C)"});
    l.ExecSQL();
  }
  // The readers give an empty text when there is no row, so comparing with QString() means nothing
  // was stored.
  QString local() { return consultaLocal(QStringLiteral("select DES_FERIADO from FERIADO")); }
  QString central() { return consultaCentral(QStringLiteral("select des_feriado from feriado")); }
  QString log() { return consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")); }
};

TEST_F(GravaDoisBancosTeste, BothDatabasesOrNeither)
{
  struct Caso {
    const char *onde;
    std::function<void(GravaDoisBancosTeste &)> corpo;
    bool gravou;
  };
  // In both failing cases each database has already accepted a row when the error comes, so the
  // test shows that both are undone.
  const Caso casos[] = {
      {"both written", [](GravaDoisBancosTeste &t) { t.gravaLocal(); t.gravaCentral(); }, true},
      {"the central write refused",
       [](GravaDoisBancosTeste &t) {
         t.gravaLocal();
         t.gravaCentral();
         t.gravaCentral("feriado_inexistente");
       },
       false},
      {"the local write after the central one refused",
       [](GravaDoisBancosTeste &t) {
         t.gravaCentral();
         t.gravaLocal();
         t.gravaLocal();  // same date: the key refuses it
       },
       false},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.onde);
    limpa();
    EXPECT_EQ(GravaDoisBancos("TesteDoisBancos", [&] { c.corpo(*this); }), c.gravou);
    const QString esperado = c.gravou ? QStringLiteral("Tiradentes") : QString();
    EXPECT_EQ(local(), esperado);
    EXPECT_EQ(central(), esperado);
    // The log table is in the central database too, yet its entry must survive the undoing of the
    // holiday row there.
    EXPECT_EQ(log(), c.gravou ? QString() : QStringLiteral("TesteDoisBancos"));
    EXPECT_EQ(m_dialogos->texts(),
              c.gravou ? QStringList()
                       : QStringList{QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde.")});
  }
}

// The caller's wait box is closed by the time the failure is told, whether
// the body or a commit failed; a change that is stored leaves it open for the
// caller's closing steps.
TEST_F(GravaDoisBancosTeste, TheWaitBoxIsClosedBeforeTheFailureIsTold)
{
  // Two equal values are what make the unique index impossible to build. The table is created in a
  // call of its own, before the rows that need it.
  executaLocal({QStringLiteral("create table T_REPETIDOS (C integer)")});
  executaLocal({QStringLiteral("insert into T_REPETIDOS values (1)"), QStringLiteral("insert into T_REPETIDOS values (1)")});
  struct Caso {
    const char *onde;
    std::function<void(GravaDoisBancosTeste &)> corpo;
    bool gravou;
  };
  // The second body runs through without an error; its failure comes only when the local side
  // commits.
  const Caso casos[] = {
      {"the body failed",
       [](GravaDoisBancosTeste &t) {
         t.gravaLocal();
         t.gravaCentral("feriado_inexistente");
       },
       false},
      {"the local commit refused",
       [](GravaDoisBancosTeste &t) {
         t.gravaCentral();
         t.gravaLocal();
         t.indiceRecusadoNaConfirmacao();
       },
       false},
      {"both committed", [](GravaDoisBancosTeste &t) { t.gravaLocal(); t.gravaCentral(); }, true},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.onde);
    limpa();
    // Gets one entry per dialog: the text of the wait box if it is visible at that moment,
    // otherwise an empty text. One empty entry therefore means one message, shown with the box
    // closed.
    QStringList caixaNaMensagem;
    m_dialogos->whileShown([&](const ScriptedDialogs::Shown &) {
      caixaNaMensagem << (frmMensagem && frmMensagem->isVisible() ? frmMensagem->lblMensagem->text() : QString());
    });
    {
      TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Gravando..."));
      EXPECT_EQ(GravaDoisBancos("TesteDoisBancos", [&] { c.corpo(*this); }, [&] { espera.Fecha(); }), c.gravou);
      // Has to be checked inside this block, while the guard that owns the wait box still exists.
      EXPECT_EQ(frmMensagem && frmMensagem->isVisible(), c.gravou);
    }
    // Removes the callback, which refers to the local list and must not outlive this pass.
    m_dialogos->whileShown({});
    EXPECT_EQ(local(), c.gravou ? QStringLiteral("Tiradentes") : QString());
    EXPECT_EQ(m_dialogos->texts(),
              c.gravou ? QStringList()
                       : QStringList{QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde.")});
    EXPECT_EQ(caixaNaMensagem, c.gravou ? QStringList() : QStringList{QString()});
  }
  // limpa() does not touch this table, so it is dropped here.
  executaLocal({QStringLiteral("drop table T_REPETIDOS")});
}

}  // namespace
