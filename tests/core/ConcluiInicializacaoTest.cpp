/*
 * Exercises the last stage of start-up, once the user is known, against a real central and a real
 * local database. The fixture fixes the clock, seeds both databases and derives the quote date
 * globals from the seeded rows. A test then adjusts some rows and runs conclui(), which sets the
 * user globals, builds a new menu and calls ConcluiInicializacao(). Results are read back from the
 * menu's actions, the globals, the tables and the record of dialogs in m_dialogos. A few tests
 * call a single check directly and must set the globals it works with themselves.
 */
#include "core/app/ConcluiInicializacao.h"
#include "core/app/MenuPrincipal.h"
#include "core/base/Global.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/ShellOpen.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/FalhasRegistro.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The ordinary user, stored locally as user 1; the administrator is user 2, and SetUp() pairs each
// with the profile of the same number.
const QString cpfMaria = QStringLiteral("12345678909");

// Wednesday; five business days back is Wednesday 05/03/2031.
const QDate hojeTeste(2031, 3, 12);

// State that gives a quiet start for Maria: the administrator imported yesterday, the backup is
// from today, no central version is published and the error log is empty. Each test switches on
// only the condition it wants to see, so a new default here that causes a dialog would break the
// tests that expect none.
class ConcluiInicializacaoTeste : public DataModuleTest {
protected:
  // The clock is fixed before the databases are connected and filled, and the globals come last
  // because they are computed from the inserted quotes.
  void SetUp() override
  {
    DataModuleTest::SetUp();
    // A fatal assertion in the base SetUp() only leaves that function, so without this check the
    // code below would go on with a half-built fixture.
    if (HasFatalFailure())
      return;
    Clock::fixa(QDateTime(hojeTeste, QTime(10, 0)));
    // Nothing is really opened: the request is noted in m_abertos and reported as successful. The
    // lambda holds this, which is why TearDown() replaces it before the fixture goes away.
    ShellOpen::setOpener([this](const QString &what) { m_abertos << what; return true; });
    RegistraCotacoesSemImportacao();
    restauraBancoLocal();
    conecta();

    // The suite shares one central database: put the rows these tests read
    // back to a known state.
    executaCentral(QStringLiteral("delete from log_erro_sistema; update versao_banco set nro_versao_atual = '';"
                                  "delete from usuario where cpf_usuario = '%1';"
                                  "insert into usuario (cpf_usuario, nom_usuario, cod_senha) values ('%1', 'Maria Souza', 7);"
                                  "update usuario set dat_ult_cotacao = '2031-03-11' where cpf_usuario = '%2'")
                       .arg(cpfMaria, cpfAdministrador()));

    // PETR4F has market type '020' and serves as the stock outside the market under test. The two
    // PETR4 quotes give the history a first and a last day, 03/02 and 11/03/2031, the last being
    // the day before the fixed today.
    executaLocal({
        QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '%1')").arg(cpfMaria),
        QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (2, '%1')").arg(cpfAdministrador()),
        QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (1, 1, 'Principal')"),
        QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (2, 2, 'Gestão')"),
        parametros(1, 1),
        parametros(2, 2),
        QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_MERCADO) values ('PETR4', 'PETROBRAS', '010')"),
        QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_MERCADO) values ('VALE3', 'VALE', '010')"),
        QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_MERCADO) values ('ITSA4', 'ITAUSA', '010')"),
        QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_MERCADO) values ('PETR4F', 'PETROBRAS', '020')"),
        QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('PETR4', '2031-02-03', 30)"),
        QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('PETR4', '2031-03-11', 31)"),
        QStringLiteral("insert into PARAMETRO_SISTEMA (DAT_ULT_BACKUP) values ('2031-03-12')"),
    });
    // Both dates use the filter for market 0, the COD_MERCADO that parametros() stores, so they
    // match the market the profile starts with.
    g_dat_cot_maxima = ObtemDatCotMaxima(ObtemSqlTipoMercado(0));
    g_dat_cot_minima = ObtemDatCotMinima(ObtemSqlTipoMercado(0));
  }
  void TearDown() override
  {
    // The opener and the clock are process-wide and would otherwise leak into the next test.
    ShellOpen::setOpener({});
    Clock::libera();
    LiberaTelas();
    delete frmMenuPrincipal;
    // conclui() deletes whatever this pointer holds, so a stale value would be deleted twice by
    // the next test.
    frmMenuPrincipal = nullptr;
    DataModuleTest::TearDown();
  }

  // One settings row for market 0 with the filters off. The 3 in NRO_ACOES_NOVAS is the number of
  // business days that decides g_dat_acao_nova: counted back from the newest quote, Tuesday 11/03,
  // it passes 10/03 and 07/03 and lands on Thursday 06/03.
  static QString parametros(int usuario, int perfil)
  {
    return QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, NRO_DIAS_INDICES,"
                          " NRO_DIAS_COTACOES, NRO_ACOES_NOVAS, IDC_ACAO_LISTA_NEGRA, IDC_ACAO_ESTAVEL,"
                          " IDC_FILTRO_ACOES, VLR_ZOOM_GRAFICOS, IDC_ZOOM_GRAFICOS)"
                          " values (%1, %2, 0, 20, 250, 3, 'N', 'N', 'N', 100, 'S')")
        .arg(usuario)
        .arg(perfil);
  }


  // What the start-up does around the completion for the user.
  void conclui(int32_t usuario, const QString &cpf)
  {
    // The user number doubles as the profile number, which holds only for the pairs 1/1 and 2/2
    // that SetUp() inserts.
    g_idf_usuario = usuario;
    g_idf_perfil = usuario;
    g_cpf_usuario = cpf;
    // Computed again on each call and before the completion, so a test that has just changed the
    // administrator's central date sees the effect in the menu.
    g_idc_atraso_atualizacao = AtrazoAtualizacao();
    // Tests call this in loops; a new menu keeps captions and visibility from one case out of the
    // next. On the first call the pointer is null and the delete does nothing.
    delete frmMenuPrincipal;
    frmMenuPrincipal = new TfrmMenuPrincipal();
    frmMenuPrincipal->FormCreate();
    ConcluiInicializacao();
  }

  // Collects over the whole test and is not cleared between the cases of a loop.
  QStringList m_abertos;
};

// ------------------------------------------------------------------- rights

TEST_F(ConcluiInicializacaoTeste, MenuItemsFollowTheUsersRights)
{
  // The last two fields are the expected rights: maintenance, and administration on top of it.
  struct Caso {
    const char *quem;
    int32_t usuario;
    QString cpf;
    const char *ultCotacaoAdmin;  // the administrator's central last quote date
    bool manutencao;
    bool admin;
  };
  // Counting back from Wednesday 12/03 gives 11, 10, 7, 6 and 05/03 as the fifth business day,
  // which is still in time; 04/03 is the sixth and hands the maintenance items to ordinary users.
  // A missing date counts as late too. The administrator has these items even with a fresh date.
  const Caso casos[] = {
      {"ordinary user, administrator exactly five business days back", 1, cpfMaria, "2031-03-05", false, false},
      {"ordinary user, administrator six business days back", 1, cpfMaria, "2031-03-04", true, false},
      {"ordinary user, administrator never imported", 1, cpfMaria, nullptr, true, false},
      {"administrator", 2, cpfAdministrador(), "2031-03-11", true, true},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.quem);
    // The quotes belong to the inserted value, so that a null pointer becomes the SQL null and not
    // the text 'null'.
    executaCentral(QStringLiteral("update usuario set dat_ult_cotacao = %1 where cpf_usuario = '%2'")
                       .arg(c.ultCotacaoAdmin ? QStringLiteral("'%1'").arg(QLatin1String(c.ultCotacaoAdmin))
                                              : QStringLiteral("null"),
                            cpfAdministrador()));
    m_dialogos->clear();
    conclui(c.usuario, c.cpf);
    // The flag stands for the delay alone. The administrator's maintenance rights do not come from
    // it, hence the exclusion.
    EXPECT_EQ(g_idc_atraso_atualizacao, c.manutencao && !c.admin);

    TfrmMenuPrincipal *m = frmMenuPrincipal;
    // These six appear for anyone with maintenance rights, the next six for the administrator
    // alone.
    for (QAction *a : {m->miteEstatisticasAcessos, m->miteDesdobra, m->tbtnSetores, m->miteSetores, m->tbtnFeriados,
                       m->miteFeriados})
      EXPECT_EQ(a->isVisible(), c.manutencao) << a->objectName().toStdString();
    for (QAction *a : {m->miteSeparador7, m->miteZerarSenha, m->miteRemover, m->miteAlteraBanco, m->miteErrosSistema,
                       m->miteParSistema})
      EXPECT_EQ(a->isVisible(), c.admin) << a->objectName().toStdString();
    EXPECT_TRUE(m->isEnabled());
    EXPECT_TRUE(m->tmrMenuPrincipal->isActive());
    EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  }
}

// Maria has to go first: once the administrator has run, the central version is filled and could
// no longer show that her run left it empty.
TEST_F(ConcluiInicializacaoTeste, OnlyTheAdministratorPublishesTheEngineVersionAndHearsOfErrors)
{
  QString local;
  VersaoBancoLocal(local);
  // With an empty local version, the comparison after the administrator's run would hold even if
  // nothing had been published.
  ASSERT_FALSE(local.isEmpty());
  // Dated the day before the fixed today, so it falls inside the "ontem ou hoje" of the message.
  executaCentral(QStringLiteral("insert into log_erro_sistema (cpf_usuario, dat_hor_erro, des_erro, msg_erro)"
                                " values ('%1', '2031-03-11 09:00:00', 'Teste', 'falha')")
                     .arg(cpfMaria));

  conclui(1, cpfMaria);
  EXPECT_EQ(consultaCentral(QStringLiteral("select nro_versao_atual from versao_banco")), QString());
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();

  conclui(2, cpfAdministrador());
  EXPECT_EQ(consultaCentral(QStringLiteral("select nro_versao_atual from versao_banco")), local);
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Encontrados erros de sistema ontem ou hoje.")});
}

// --------------------------------------------------------- global state

TEST_F(ConcluiInicializacaoTeste, SetsCaptionParametersListsAndFragments)
{
  // The rows are chosen to show the treatment of the lists: VALE3 goes in before ITSA4 but is
  // expected after it, 'PetGas ' is expected without its trailing blank, and the rows of user 2
  // must not turn up. The 300 index days exceed the 250 quote days on purpose.
  executaLocal({
      QStringLiteral("update PARAMETRO_USUARIO set IDC_FILTRO_ACOES = 'S', NRO_DIAS_INDICES = 300"
                     " where IDF_USUARIO = 1"),
      QStringLiteral("insert into ACAO_NEGRITO (COD_ACAO, IDF_USUARIO) values ('VALE3', 1)"),
      QStringLiteral("insert into ACAO_NEGRITO (COD_ACAO, IDF_USUARIO) values ('ITSA4', 1)"),
      QStringLiteral("insert into ACAO_NEGRITO (COD_ACAO, IDF_USUARIO) values ('PETR4', 2)"),
      QStringLiteral("insert into SETOR_NEGRITO (COD_SETOR, IDF_USUARIO) values ('PetGas ', 1)"),
      QStringLiteral("insert into SETOR_NEGRITO (COD_SETOR, IDF_USUARIO) values ('EneEle', 1)"),
      QStringLiteral("insert into SETOR_NEGRITO (COD_SETOR, IDF_USUARIO) values ('Banco', 2)"),
  });
  // Leftovers as from an earlier session; the completion has to empty both lists.
  g_lis_nro_cotacoes << QStringLiteral("PETR4=20");
  g_lis_arquivos_importacao << QStringLiteral("COTAHIST_D11032031.TXT");
  // Any value other than zero will do here, since zero is what the completion is expected to leave
  // behind.
  g_dat_calc_acoes = g_dat_calc_setores = 47000;

  conclui(1, cpfMaria);

  EXPECT_EQ(g_nom_usuario, QStringLiteral("Maria Souza"));
  // The profile is stored as 'Principal' and appears in capitals in the title.
  EXPECT_EQ(frmMenuPrincipal->windowTitle(), QStringLiteral("Velbrook - Maria Souza - PRINCIPAL"));
  EXPECT_EQ(g_parame.nro_dias_cotacoes, 250);
  EXPECT_EQ(g_sql_tipo_mercado, ObtemSqlTipoMercado(0));
  // Compared as text, so the runs of blanks inside the fragment count as well.
  EXPECT_EQ(g_sql_lista_negra, QStringLiteral(" a.COD_ACAO not in   (select COD_ACAO      from ACAO_LISTA_NEGRA"
                                              "      where IDF_USUARIO = 1)"));
  EXPECT_EQ(g_cod_mercado_ant, (std::array<SmallInt, 4>{99, 99, 99, 99}));
  // Three business days before the newest quote, Tuesday 11/03/2031.
  EXPECT_EQ(g_dat_acao_nova, EncodeDate(2031, 3, 6));

  EXPECT_EQ(g_lis_acoes_negrito, (QStringList{QStringLiteral("ITSA4"), QStringLiteral("VALE3")}));
  EXPECT_EQ(g_lis_setores_negrito, (QStringList{QStringLiteral("EneEle"), QStringLiteral("PetGas")}));
  EXPECT_TRUE(g_lis_nro_cotacoes.isEmpty());
  EXPECT_TRUE(g_lis_arquivos_importacao.isEmpty());

  // The filters are on: the toolbar and the menu offer to switch them off.
  EXPECT_EQ(frmMenuPrincipal->tbtnFiltrosAcoes->toolTip(), QStringLiteral("Desligar Filtros de Ações"));
  // The menu text carries the & that Qt turns into the keyboard mnemonic; the tooltip has none.
  EXPECT_EQ(frmMenuPrincipal->miteFiltrosAcoes->text(), QStringLiteral("&Desligar Filtros de Ações"));

  // A stored window longer than the history is cut down to it, and both
  // indicator screens compute again.
  EXPECT_EQ(consultaLocal(QStringLiteral("select NRO_DIAS_INDICES from PARAMETRO_USUARIO where IDF_USUARIO = 1")),
            QStringLiteral("250"));
  EXPECT_EQ(g_dat_calc_acoes, 0);
  EXPECT_EQ(g_dat_calc_setores, 0);
  EXPECT_TRUE(frmMenuPrincipal->isVisible());
  EXPECT_TRUE(frmMenuPrincipal->tmrMenuPrincipal->isActive());
}

// Only a capital 'S' means on. A lower-case 's' and an empty flag both read as off.
TEST_F(ConcluiInicializacaoTeste, FilterSwitchOffOrMissingShowsTheSwitchOnHint)
{
  for (const char *flag : {"N", "s", ""}) {
    SCOPED_TRACE(flag);
    executaLocal({QStringLiteral("update PARAMETRO_USUARIO set IDC_FILTRO_ACOES = '%1' where IDF_USUARIO = 1")
                      .arg(QLatin1String(flag))});
    conclui(1, cpfMaria);
    EXPECT_EQ(frmMenuPrincipal->tbtnFiltrosAcoes->toolTip(), QStringLiteral("Ligar Filtros de Ações"));
    EXPECT_EQ(frmMenuPrincipal->miteFiltrosAcoes->text(), QStringLiteral("&Ligar Filtros de Ações"));
  }
}

// The start-up marks a new feature before the sign-in; the completion's
// filter switch caption keeps the mark, whichever way the switch points.
TEST_F(ConcluiInicializacaoTeste, TheFilterSwitchKeepsItsNewFeatureMark)
{
  const struct {
    const char *flag, *legenda;
  } casos[] = {{"S", "&Desligar Filtros de Ações - NOVO"}, {"N", "&Ligar Filtros de Ações - NOVO"}};
  for (const auto &c : casos) {
    SCOPED_TRACE(c.flag);
    executaLocal({QStringLiteral("update PARAMETRO_USUARIO set IDC_FILTRO_ACOES = '%1' where IDF_USUARIO = 1")
                      .arg(QLatin1String(c.flag))});
    // These steps repeat conclui() by hand because the mark must be set between FormCreate() and
    // ConcluiInicializacao(); the helper leaves no room for that and would replace a menu marked
    // earlier.
    g_idf_usuario = g_idf_perfil = 1;
    g_cpf_usuario = cpfMaria;
    g_idc_atraso_atualizacao = AtrazoAtualizacao();
    delete frmMenuPrincipal;
    frmMenuPrincipal = new TfrmMenuPrincipal();
    frmMenuPrincipal->FormCreate();
    frmMenuPrincipal->MarcaItemNovo(TfrmMenuPrincipal::kItemFiltrosAcoes);
    ConcluiInicializacao();
    // The expected captions are plain char literals with accented letters, so they must be decoded
    // as UTF-8; Latin-1 would garble "Ações".
    EXPECT_EQ(frmMenuPrincipal->miteFiltrosAcoes->text(), QString::fromUtf8(c.legenda));
  }
}

// The switch changes the profile's flag only when a filter is active, and
// then shows the new state; the indicator screens compute again.
TEST_F(ConcluiInicializacaoTeste, TheFilterSwitchTurnsTheProfilesFlagOverWhenAFilterIsActive)
{
  // Each test that triggers a menu action makes this call before conclui() builds the menu.
  RegistraAcoesMenuPrincipal();
  executaLocal({QStringLiteral("update PARAMETRO_USUARIO set IDC_FILTRO_ACOES = 'S' where IDF_USUARIO = 1")});
  conclui(1, cpfMaria);
  // Reads the stored flag on every call, so the checks follow the database and not just the
  // captions.
  const auto flag = [&] {
    return consultaLocal(QStringLiteral("select IDC_FILTRO_ACOES from PARAMETRO_USUARIO "
                                        "where IDF_USUARIO = 1 and IDF_PERFIL = 1 and COD_MERCADO = %1")
                             .arg(g_parame.cod_mercado));
  };
  ASSERT_TRUE(frmMenuPrincipal->tbtnFiltrosAcoes->isEnabled());
  frmMenuPrincipal->tbtnFiltrosAcoes->trigger();  // no active filter: nothing
  EXPECT_EQ(flag(), QStringLiteral("S"));
  // An active row for this user, profile and market is what lets the switch take effect; the same
  // trigger did nothing a moment ago.
  executaLocal({QStringLiteral("insert into CRITERIO_DESTAQUE (DES_CRITERIO, IDF_USUARIO, IDF_PERFIL, COD_MERCADO, "
                               "IDC_ATIVO) values ('ALTA', 1, 1, %1, 'S')")
                    .arg(g_parame.cod_mercado)});
  // Both are set to the opposite of what the switch must leave, so the checks below cannot pass on
  // old values.
  g_dat_calc_acoes = 46000;
  g_idc_recalcula_acoes = false;
  frmMenuPrincipal->tbtnFiltrosAcoes->trigger();
  EXPECT_EQ(flag(), QStringLiteral("N"));
  EXPECT_EQ(frmMenuPrincipal->tbtnFiltrosAcoes->toolTip(), QStringLiteral("Ligar Filtros de Ações"));
  EXPECT_EQ(frmMenuPrincipal->miteFiltrosAcoes->text(), QStringLiteral("&Ligar Filtros de Ações"));
  EXPECT_TRUE(g_idc_recalcula_acoes);
  EXPECT_EQ(g_dat_calc_acoes, 0);
  // The menu item now turns the flag back, from N to S, which shows that it acts on the same
  // stored state as the toolbar button.
  frmMenuPrincipal->miteFiltrosAcoes->trigger();
  EXPECT_EQ(flag(), QStringLiteral("S"));
  EXPECT_EQ(frmMenuPrincipal->tbtnFiltrosAcoes->toolTip(), QStringLiteral("Desligar Filtros de Ações"));
}

// The switch is item 36 for the access statistics, from the toolbar and the
// menu alike, with or without an active filter (as the indicator screens'
// switch records it); the administrator's use is not recorded.
TEST_F(ConcluiInicializacaoTeste, TheFilterSwitchRecordsItsAccessExceptForTheAdministrator)
{
  RegistraAcoesMenuPrincipal();
  // Each access becomes one text of user, market and item, and several rows come back separated by
  // line breaks.
  const auto acessos = [&] {
    return consultaCentral(QStringLiteral("select concat_ws('|', cpf_usuario, cod_mercado, idf_item_menu) "
                                          "from acesso_item_menu order by dat_hor_acesso"));
  };
  conclui(1, cpfMaria);
  // Cleared after conclui(), so that only what the switch itself records is compared.
  executaCentral(QStringLiteral("delete from acesso_item_menu"));
  frmMenuPrincipal->tbtnFiltrosAcoes->trigger();  // no active filter
  executaLocal({QStringLiteral("insert into CRITERIO_DESTAQUE (DES_CRITERIO, IDF_USUARIO, IDF_PERFIL, COD_MERCADO, "
                               "IDC_ATIVO) values ('ALTA', 1, 1, %1, 'S')")
                    .arg(g_parame.cod_mercado)});
  frmMenuPrincipal->miteFiltrosAcoes->trigger();
  const QString acesso = QStringLiteral("%1|%2|36").arg(cpfMaria).arg(g_parame.cod_mercado);
  // Two equal rows: one from the toolbar without an active filter, one from the menu with one.
  // Being equal, their order in the result does not matter.
  EXPECT_EQ(acessos(), acesso + u'\n' + acesso);

  conclui(2, cpfAdministrador());
  frmMenuPrincipal->tbtnFiltrosAcoes->trigger();
  frmMenuPrincipal->miteFiltrosAcoes->trigger();
  // Still the same two rows, so neither of the administrator's triggers added one.
  EXPECT_EQ(acessos(), acesso + u'\n' + acesso);
}

// "Verificar Atualizações" with the local engine as new as the central one.
TEST_F(ConcluiInicializacaoTeste, CheckingForUpdatesWithNothingNewSaysSo)
{
  RegistraAcoesMenuPrincipal();
  conclui(1, cpfMaria);
  // True means that no newer version is published. SetUp() left the central version empty, which
  // counts as nothing new.
  ASSERT_TRUE(VerVersaoBanco());
  m_dialogos->clear();
  frmMenuPrincipal->miteVerAtualiza->trigger();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Nenhuma atualização disponível.")});
}

// --------------------------------------------------- black-list revisions

TEST_F(ConcluiInicializacaoTeste, OverdueBlackListReviewsAreAnnounced)
{
  // Today (March) counts reviews before December 2030.
  struct Caso {
    // One date per black-listed stock, and the notices expected for them; with nothing expired
    // there is no notice at all, and one or several stocks use different wording.
    QStringList revisoes;
    QStringList avisos;
  };
  const Caso casos[] = {
      {{QStringLiteral("2030-12-01")}, {}},
      {{QStringLiteral("2030-11-01")},
       {QStringLiteral("Existe 1 ação com revisão expirada em Ações Lista Negra.")}},
      {{QStringLiteral("2030-11-01"), QStringLiteral("2029-06-01")},
       {QStringLiteral("Existem 2 ações com revisão expirada em Ações Lista Negra.")}},
  };
  // Indexed by the position of the review date, so a case can have at most two dates unless more
  // stocks are added here.
  const QString acoes[] = {QStringLiteral("VALE3"), QStringLiteral("ITSA4")};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.revisoes.join(QLatin1Char(',')).toStdString());
    // The table is emptied for each case, because the rows of the previous one would otherwise be
    // counted again.
    QStringList sql{QStringLiteral("delete from ACAO_LISTA_NEGRA")};
    for (int i = 0; i < c.revisoes.size(); ++i)
      sql << QStringLiteral("insert into ACAO_LISTA_NEGRA (COD_ACAO, IDF_USUARIO, DAT_REVISAO) values ('%1', 1, '%2')")
                 .arg(acoes[i], c.revisoes[i]);
    // Neither another user's row nor another market's stock counts.
    sql << QStringLiteral("insert into ACAO_LISTA_NEGRA values ('PETR4', 2, '2020-01-01')")
        << QStringLiteral("insert into ACAO_LISTA_NEGRA values ('PETR4F', 1, '2020-01-01')");
    executaLocal(sql);
    m_dialogos->clear();
    conclui(1, cpfMaria);
    EXPECT_EQ(m_dialogos->texts(), c.avisos);
  }
}

TEST_F(ConcluiInicializacaoTeste, ExpiredReviewsAreCountedOneQuarterLate)
{
  // Each row: today, the newest review month still not counted and the one
  // before it, which is.
  struct Caso {
    QDate hoje;
    QString naoConta;
    QString conta;
  };
  // The limit moves only on the first of March, June, September and December, and lies three
  // months before the latest of these. On 15/01/2025 the latest is December 2024, so reviews
  // before September 2024 count: August does, September does not. The pairs 28/02 and 01/03, 31/05
  // and 01/06, and so on test both sides of each change.
  const Caso casos[] = {
      {QDate(2025, 1, 15), QStringLiteral("2024-09-01"), QStringLiteral("2024-08-01")},
      {QDate(2025, 2, 28), QStringLiteral("2024-09-01"), QStringLiteral("2024-08-01")},
      {QDate(2025, 3, 1), QStringLiteral("2024-12-01"), QStringLiteral("2024-11-01")},
      {QDate(2025, 5, 31), QStringLiteral("2024-12-01"), QStringLiteral("2024-11-01")},
      {QDate(2025, 6, 1), QStringLiteral("2025-03-01"), QStringLiteral("2025-02-01")},
      {QDate(2025, 8, 31), QStringLiteral("2025-03-01"), QStringLiteral("2025-02-01")},
      {QDate(2025, 9, 1), QStringLiteral("2025-06-01"), QStringLiteral("2025-05-01")},
      {QDate(2025, 11, 30), QStringLiteral("2025-06-01"), QStringLiteral("2025-05-01")},
      {QDate(2025, 12, 1), QStringLiteral("2025-09-01"), QStringLiteral("2025-08-01")},
  };
  // ContaRevisaoExpirada() is called without conclui(), so the user and the market filter have to
  // be set here.
  g_idf_usuario = 1;
  g_sql_tipo_mercado = ObtemSqlTipoMercado(0);
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.hoje.toString(Qt::ISODate).toStdString());
    Clock::fixa(QDateTime(c.hoje, QTime(10, 0)));
    executaLocal({QStringLiteral("delete from ACAO_LISTA_NEGRA"),
                  QStringLiteral("insert into ACAO_LISTA_NEGRA values ('VALE3', 1, '%1')").arg(c.naoConta)});
    // The row on the limit stays in place when the older one is added, so the later count of 1
    // also shows that it is still left out.
    EXPECT_EQ(ContaRevisaoExpirada(), 0);
    executaLocal({QStringLiteral("insert into ACAO_LISTA_NEGRA values ('ITSA4', 1, '%1')").arg(c.conta)});
    EXPECT_EQ(ContaRevisaoExpirada(), 1);
  }
}

// ---------------------------------------------------------- new version

TEST_F(ConcluiInicializacaoTeste, AnOlderLocalEngineOffersTheReinstallation)
{
  QString local;
  VersaoBancoLocal(local);
  const QStringList partes = local.split(QLatin1Char('.'));
  // Protects the access to partes[2] below.
  ASSERT_GE(partes.size(), 3) << local.toStdString();
  const QString pergunta =
      QStringLiteral("Existe uma nova versão do sistema disponível. Deseja fazer o download e a reinstalação?");
  const int patch = partes[2].toInt();
  const QString base = partes[0] + QLatin1Char('.') + partes[1] + QLatin1Char('.');
  struct Caso {
    QString publicada;
    bool pergunta;
  };
  // Built from the installed engine's own version, so the cases do not depend on one release. With
  // a local 3.0.7, the versions 3.0.8, 4.0 and 13.0 lead to the question, while an empty value,
  // 3.0.7 with or without blanks around it, and 1.5 do not. As text, 13.0 would sort before 3.0.7.
  const Caso casos[] = {
      {QString(), false},
      {local, false},
      {QStringLiteral(" %1 ").arg(local), false},
      {base + QString::number(patch + 1), true},
      {QString::number(partes[0].toInt() + 1) + QStringLiteral(".0"), true},
      // Parts compare as numbers: a two-digit major version is newer although
      // its text sorts before the local one.
      {QString::number(partes[0].toInt() + 10) + QStringLiteral(".0"), true},
      {QStringLiteral("1.5"), false},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.publicada.toStdString());
    executaCentral(QStringLiteral("update versao_banco set nro_versao_atual = '%1'").arg(c.publicada));
    // The function answers whether the local engine is up to date, the reverse of whether the user
    // is asked.
    EXPECT_EQ(VerVersaoBanco(), !c.pergunta);
    m_dialogos->clear();
    m_dialogos->answer(false);
    conclui(1, cpfMaria);
    EXPECT_EQ(m_dialogos->texts(), c.pergunta ? QStringList{pergunta} : QStringList{});
    // No goes on as if nothing had been asked.
    EXPECT_TRUE(m_abertos.isEmpty());
    EXPECT_TRUE(frmMenuPrincipal->tmrMenuPrincipal->isActive());
  }
}

TEST_F(ConcluiInicializacaoTeste, YesOpensTheSiteAndTheRemainingStepsStillRun)
{
  executaCentral(QStringLiteral("update versao_banco set nro_versao_atual = '999.0'"));
  // Makes the backup reminder due as well, to prove that the steps after the version question are
  // still reached.
  executaLocal({QStringLiteral("update PARAMETRO_SISTEMA set DAT_ULT_BACKUP = '2031-01-01'")});
  m_dialogos->answer(true);
  conclui(1, cpfMaria);
  EXPECT_EQ(m_abertos, QStringList{QStringLiteral("https://localhost")});
  // The question and the closing notice; the backup reminder is counted under modalsRun() and not
  // among these texts.
  ASSERT_EQ(m_dialogos->texts().size(), 2);
  EXPECT_EQ(m_dialogos->texts()[1], QStringLiteral("O sistema será encerrado para a reinstalação."));
  EXPECT_EQ(m_dialogos->modalsRun(), 1);  // the backup reminder came after it
  EXPECT_TRUE(frmMenuPrincipal->tmrMenuPrincipal->isActive());
}

// Clearing the administrator's date gives Maria maintenance rights. The published 999.0 would
// otherwise bring up the question, as in the test above.
TEST_F(ConcluiInicializacaoTeste, UsersWithMaintenanceRightsAreNotAskedToReinstall)
{
  executaCentral(QStringLiteral("update versao_banco set nro_versao_atual = '999.0';"
                                "update usuario set dat_ult_cotacao = null where cpf_usuario = '%1'")
                     .arg(cpfAdministrador()));
  conclui(1, cpfMaria);
  EXPECT_TRUE(g_idc_atraso_atualizacao);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
}

// --------------------------------------------------------------- backup

TEST_F(ConcluiInicializacaoTeste, ABackupOlderThanSevenDaysIsSuggested)
{
  int aberturas = 0;
  // A bare dialog stands in for the backup screen and is recognised by its object name.
  RegistraTela(QStringLiteral("TfrmBackupRestore"), [] {
    auto *d = new QDialog;
    d->setObjectName(QStringLiteral("frmBackupRestore"));
    return d;
  });
  const QString texto = QStringLiteral("Último backup do banco \"ACOES.FDB\" realizado há mais de 7 dias.");
  struct Caso {
    const char *ultimo;
    bool pergunta;
    const char *botao;  // what the user clicks
    bool abre;
  };
  // Seven days before 12/03 is 05/03, which is not yet too old; 04/03 is eight days back and
  // brings the reminder. A missing date does the same, with the same text.
  const Caso casos[] = {
      {"2031-03-05", false, nullptr, false},
      {"2031-03-04", true, "Ignorar", false},
      {"2031-03-04", true, "OK", true},
      {nullptr, true, "Ignorar", false},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.ultimo ? c.ultimo : "none");
    executaLocal({QStringLiteral("update PARAMETRO_SISTEMA set DAT_ULT_BACKUP = %1")
                      .arg(c.ultimo ? QStringLiteral("'%1'").arg(QLatin1String(c.ultimo)) : QStringLiteral("null"))});
    EXPECT_EQ(VerBackupAtrasado(), c.pergunta);
    QStringList vistos;
    if (c.pergunta) {
      // Handlers are used up in the order they are added, one per dialog: this one serves the
      // reminder, the next one the backup screen.
      m_dialogos->onModal([&](QDialog &d) {
        auto *caixa = qobject_cast<QMessageBox *>(&d);
        EXPECT_NE(caixa, nullptr);
        // A fatal assertion cannot be used in a lambda that returns a value, so the null case is
        // left by hand after the failed expectation.
        if (!caixa)
          return int(QDialog::Rejected);
        vistos << caixa->text();
        QStringList botoes;
        for (QAbstractButton *b : caixa->buttons())
          botoes << b->text();
        // Qt orders the buttons by platform style, so they are sorted before the comparison.
        botoes.sort();
        EXPECT_EQ(botoes, (QStringList{QStringLiteral("Ignorar"), QStringLiteral("OK")}));
        EXPECT_EQ(caixa->defaultButton() ? caixa->defaultButton()->text() : QString(), QStringLiteral("OK"));
        for (QAbstractButton *b : caixa->buttons())
          if (b->text() == QLatin1String(c.botao))
            b->click();
        return caixa->result();
      });
      // Added only where OK is clicked, since "Ignorar" must not lead to the backup screen.
      if (c.abre)
        m_dialogos->onModal([&aberturas](QDialog &d) {
          EXPECT_EQ(d.objectName(), QStringLiteral("frmBackupRestore"));
          ++aberturas;
          return int(QDialog::Accepted);
        });
    }
    // Neither counter is reset between cases, so each case compares the increase: 0 without a
    // reminder, 1 for "Ignorar", 2 for OK.
    const int antes = m_dialogos->modalsRun();
    const int abertasAntes = aberturas;
    conclui(1, cpfMaria);
    EXPECT_EQ(vistos, c.pergunta ? QStringList{texto} : QStringList{});
    EXPECT_EQ(m_dialogos->modalsRun() - antes, (c.pergunta ? 1 : 0) + (c.abre ? 1 : 0));
    EXPECT_EQ(aberturas - abertasAntes, c.abre ? 1 : 0);
    EXPECT_TRUE(frmMenuPrincipal->tmrMenuPrincipal->isActive());
  }
}

// ------------------------------------------------------ central last quote

TEST_F(ConcluiInicializacaoTeste, LastQuoteDateIsStoredForTheSignedInUserOnly)
{
  // A date that differs from both written below, so that an update reaching the wrong user would
  // show.
  executaCentral(QStringLiteral("update usuario set dat_ult_cotacao = '2031-01-02' where cpf_usuario = '%1'")
                     .arg(cpfAdministrador()));
  const QString consulta = QStringLiteral("select dat_ult_cotacao from usuario where cpf_usuario = '%1'");
  g_cpf_usuario = cpfMaria;
  // The date part only: the time of day never reaches the server.
  for (const TDateTime maxima : {EncodeDate(2031, 3, 11) + 0.75, EncodeDate(2031, 3, 12)}) {
    // The first value is 11/03 at 18:00, as 0.75 of a day, and must be stored as 2031-03-11. The
    // second then has to replace it with the next day.
    g_dat_cot_maxima = maxima;
    AtualizaDatUltCotacao();
    EXPECT_EQ(consultaCentral(consulta.arg(cpfMaria)), ToQDate(DateOf(maxima)).toString(Qt::ISODate));
  }
  EXPECT_EQ(consultaCentral(consulta.arg(cpfAdministrador())), QStringLiteral("2031-01-02"));
  // SetUp() emptied this table, so a count of zero means that neither update logged an error.
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")), QStringLiteral("0"));
}

}  // namespace
