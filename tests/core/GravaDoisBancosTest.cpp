#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "platform/Exception.h"
#include "tests/support/DataModuleFixture.h"

namespace {

class GravaDoisBancosTeste : public LocalDataModuleTest {
protected:

  void limpa()
  {
    executaCentral(QStringLiteral("delete from feriado; delete from log_erro_sistema"));
    executaLocal({QStringLiteral("delete from FERIADO")});
    m_dialogos->clear();
  }

public:
  void gravaLocal()
  {
    TQuery &l = m_dtm->ibqeryAuxiliar;
    l.SqlClear();
    l.SqlAdd(QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO)"
                            " values ('2031-04-21', 'Tiradentes', 'S', 'S')"));
    l.ExecSQL();
  }
  void gravaCentral(const char *tabela = "feriado")
  {
    TQuery &r = m_dtm->fdqeryAuxiliarR;
    r.SqlClear();
    r.SqlAdd(QStringLiteral("insert into %1 (dat_feriado, des_feriado, idc_fixo, idc_ativo)"
                            " values ('2031-04-21', 'Tiradentes', 'S', 'S')")
                 .arg(QLatin1String(tabela)));
    r.ExecSQL();
  }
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
    EXPECT_EQ(log(), c.gravou ? QString() : QStringLiteral("TesteDoisBancos"));
    EXPECT_EQ(m_dialogos->texts(),
              c.gravou ? QStringList()
                       : QStringList{QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde.")});
  }
}

}  // namespace
