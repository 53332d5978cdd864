/*
 * Tests the sector screen by typing and clicking as a user would, then reading the local and
 * central databases back by SQL. setores(), gerador() and centrais() condense the stored state
 * into strings, while the scripted dialogs collect the messages shown. Sectors 23 to 26 are there
 * when a test begins, and the expected ids, counts and positions build on them. Steps inside a
 * test depend on the earlier ones, since a rename or removal changes what later searches find.
 */
#include "registers/Setores.h"

#include "core/widgets/LimiteColunas.h"
#include "platform/ShellOpen.h"
#include "registers/Registro.h"
#include "tests/registers/CadastroAcoesFixture.h"
#include "tests/support/Imagens.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

TEST(SetoresRegras, TheRemovalRefusalCountsInThousands)
{
  // Zero gives an empty message, meaning that nothing blocks the removal; 1 takes the singular
  // wording, and 1234 is written as 1.234.
  const struct {
    qint64 qtd;
    const char16_t *mensagem;
  } casos[] = {
      {0, u""},
      {1, u"Existe 1 ação que utiliza esse setor. Registro não removido."},
      {2, u"Existem 2 ações que utilizam esse setor. Registro não removido."},
      {1234, u"Existem 1.234 ações que utilizam esse setor. Registro não removido."},
  };
  for (const auto &c : casos)
    EXPECT_EQ(MsgSetorUtilizado(c.qtd), QString::fromUtf16(c.mensagem)) << c.qtd;
}

class TelaSetores : public CadastroAcoesTeste {
protected:
  void TearDown() override
  {
    // The opener is shared by the whole process, and the one set by the browser test refers to a
    // local list, so it must be dropped before another test runs.
    ShellOpen::setOpener({});
    CadastroAcoesTeste::TearDown();
  }
  // setText replaces the whole text without key events, so the cases arrive exactly as written.
  // QTest::keyClicks is used where the handling of typed letters is itself under test.
  static void digita(TfrmSetores &f, const QString &texto) { qobject_cast<QLineEdit *>(f.editDesSetor())->setText(texto); }
  static void clica(TfrmSetores &f, const char *botao) { f.Botao(QString::fromLatin1(botao))->click(); }
  static QString status(TfrmSetores &f) { return f.sbarNavegacao->currentMessage(); }
  QString setores() { return consultaLocal(QStringLiteral("select IDF_SETOR, DES_SETOR from SETOR order by IDF_SETOR")); }
  QString gerador()
  {
    // A step of 0 reads the generator without advancing it.
    return consultaLocal(QStringLiteral("select gen_id (GEN_SETOR_ID, 0) from rdb$database"));
  }
  QString centrais()
  {
    // Builds "old>new,...;code=sector,...". The aggregate returns one row even for an empty table
    // and coalesce turns null into '', so ";" means that both tables are empty.
    return consultaCentral(QStringLiteral("select concat(coalesce(group_concat(concat(des_setor_de, '>', des_setor_para)"
                                          " order by idf_alt_setor), ''), ';', coalesce((select group_concat("
                                          "concat(cod_acao, '=', des_setor) order by cod_acao) from acao_setor), ''))"
                                          " from alteracao_setor"));
  }
  void seleciona(TfrmSetores &f, const QString &texto)
  {
    // idc_selecao is true while the screen waits for search text. With a record on show, the first
    // Sel returns to that state and the second runs the search. Empty text selects every sector,
    // and "A" finds BANCOS, ENERGIA and VAZIO, so a match may lie anywhere in the name.
    if (!f.Estado().idc_selecao)
      clica(f, "Sel");
    digita(f, texto);
    clica(f, "Sel");
  }
};

// Inc adds sectors without asking, refusing an empty or a taken name;
// Fechar with a typed one asks. A rename is checked and asked for; renamed
// to a taken name it is refused and the old name shown again.
TEST_F(TelaSetores, InsertionAndRenameRefuseEmptyAndTakenNames)
{
  TfrmSetores f;
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Setores"));
  EXPECT_EQ(LimiteCaracteres(qobject_cast<QLineEdit *>(f.editDesSetor())), 30);
  clica(f, "Inc");
  // Typed in upper case for a record.
  QTest::keyClicks(f.editDesSetor(), QStringLiteral("saude"));
  EXPECT_EQ(f.TextoCampo(0), QStringLiteral("SAUDE"));
  SalvaImagemTela(&f, QStringLiteral("setores-inclusao"));
  // The first Inc opened a blank record; this one stores SAUDE and leaves the screen ready for the
  // next name.
  clica(f, "Inc");
  const struct {
    const char *digitado, *mensagem;
  } recusas[] = {
      {"BANCOS", "Setor com a descrição \"BANCOS\" já existe."},
      {"  ", "Campo \"Setor\" não pode ficar vazio."},
  };
  // A refusal keeps the typed text and the insertion open. Two spaces count as empty.
  for (const auto &r : recusas) {
    SCOPED_TRACE(r.digitado);
    m_dialogos->clear();
    digita(f, QString::fromUtf8(r.digitado));
    clica(f, "Inc");
    EXPECT_EQ(textos(), QString::fromUtf8(r.mensagem));
    EXPECT_EQ(f.TextoCampo(0), QString::fromUtf8(r.digitado));
  }
  digita(f, QStringLiteral("TECNOLOGIA"));
  m_dialogos->clear();
  clica(f, "Inc");
  EXPECT_EQ(textos(), QString());
  // SAUDE and TECNOLOGIA make two; the refused names are not counted, and they use up no id
  // either, as 27, 28 and 29 below show.
  EXPECT_EQ(status(f), QStringLiteral("2 registro(s) incluído(s)"));
  digita(f, QStringLiteral("VAREJO"));
  m_dialogos->answer(true);
  f.btnFecharClick();
  EXPECT_EQ(textos(), QStringLiteral("Confirma a inclusão do registro?"));
  EXPECT_FALSE(f.isVisible());
  // Discards whatever this transaction still holds uncommitted, so the rows read next are those
  // the screen really committed.
  m_dtm->ibtransAcoes().Rollback();
  EXPECT_EQ(setores(), QStringLiteral("23|FUNDOS;24|BANCOS;25|ENERGIA;26|VAZIO;27|SAUDE;28|TECNOLOGIA;29|VAREJO"));
  // A stored change resets both values to 0; the maintainer test shows a refused rename leaving
  // g_dat_calc_setores as it was.
  EXPECT_EQ(g_dat_calc_acoes, 0);
  EXPECT_EQ(g_dat_calc_setores, 0);

  // Letters as typed while searching.
  f.show();
  QTest::keyClicks(f.editDesSetor(), QStringLiteral("ban"));
  EXPECT_EQ(f.TextoCampo(0), QStringLiteral("ban"));
  clica(f, "Sel");
  ASSERT_EQ(f.TextoCampo(0), QStringLiteral("BANCOS"));
  // Fechar checks the shown record: a refusal keeps the dialog open.
  const struct {
    const char *digitado;
    bool resposta;
    // mostrado is compared only when the dialog stayed open, gravados after every case.
    const char *mensagens, *mostrado, *gravados;
  } casos[] = {
      {"ENERGIA", true, "Setor com a descrição \"ENERGIA\" já existe.", "BANCOS", "BANCOS"},
      {"", true, "Campo \"Setor\" não pode ficar vazio.", "BANCOS", "BANCOS"},
      {"BANCOS", true, "", "BANCOS", "BANCOS"},
      {"FINANÇAS", false, "Confirma a alteração do registro?", "BANCOS", "BANCOS"},
      {"FINANÇAS", true, "Confirma a alteração do registro?", "FINANÇAS", "FINANÇAS"},
  };
  // The accepted rename has to stay last: each pass searches for "BAN" and expects BANCOS, which
  // no longer exists once FINANÇAS is stored.
  for (const auto &c : casos) {
    SCOPED_TRACE(c.digitado);
    seleciona(f, QStringLiteral("BAN"));
    ASSERT_EQ(f.TextoCampo(0), QStringLiteral("BANCOS"));
    m_dialogos->clear();
    digita(f, QString::fromUtf8(c.digitado));
    // Only a refusal needs scripting, because an unscripted question is accepted.
    if (!c.resposta)
      m_dialogos->answer(false);
    f.btnFecharClick();
    EXPECT_EQ(textos(), QString::fromUtf8(c.mensagens));
    EXPECT_EQ(consultaLocal(QStringLiteral("select DES_SETOR from SETOR where IDF_SETOR = 24")),
              QString::fromUtf8(c.gravados));
    if (f.isVisible()) {
      EXPECT_EQ(f.TextoCampo(0), QString::fromUtf8(c.mostrado));
    }
    f.show();
  }
  // Not a maintainer: nothing central.
  EXPECT_EQ(centrais(), QStringLiteral(";"));
}

// Removal: a sector in use is refused with the count, the funds sector is
// never removed, an unused one goes and the generator follows, never below
// the funds sector. The frame steps back one record either way.
TEST_F(TelaSetores, RemovalRefusesSectorsInUseAndTheFundsSector)
{
  // The generator is set to the new id, so that removing sector 27 later can be seen to lower it
  // to 26.
  executaLocal({QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (27, 'MUITOS')"),
                QStringLiteral("set generator GEN_SETOR_ID to 27")});
  muitasAcoes(1234, 27);
  // The funds sector gets an action too, which shows that its own refusal takes precedence over
  // the count of actions.
  executaLocal({QStringLiteral("update ACAO set IDF_SETOR = 23 where COD_ACAO = 'ABCD3F'"),
                QStringLiteral("update ACAO set IDF_SETOR = 26 where COD_ACAO = 'ABCE3'")});
  TfrmSetores f;
  f.show();
  seleciona(f, QString());
  // BANCOS ENERGIA FUNDOS MUITOS VAZIO
  ASSERT_EQ(f.Estado().qtd_registros, 5);
  SalvaImagemTela(&f, QStringLiteral("setores-consulta"));

  const struct {
    int posicao;  // 1-based, before Rem
    const char16_t *mensagem;
    const char *mostrado;
  } casos[] = {
      {3, u"Setor utilizado pela importação. Registro não removido.", "ENERGIA"},
      {4, u"Existem 1.234 ações que utilizam esse setor. Registro não removido.", "FUNDOS"},
      {5, u"Existe 1 ação que utiliza esse setor. Registro não removido.", "MUITOS"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.posicao);
    clica(f, "Pri");
    // Pri stands on position 1, so position 4 takes three steps: BANCOS, ENERGIA, FUNDOS, MUITOS.
    // After the refusal the frame shows position 3, FUNDOS.
    for (int i = 1; i < c.posicao; ++i)
      clica(f, "prX");
    m_dialogos->clear();
    clica(f, "Rem");
    // The question comes before the refusal, so the checks run only once the user has confirmed.
    EXPECT_EQ(m_dialogos->texts(),
              (QStringList{QStringLiteral("Confirma a exclusão do registro?"), QString::fromUtf16(c.mensagem)}));
    EXPECT_EQ(f.TextoCampo(0), QString::fromLatin1(c.mostrado));
    EXPECT_EQ(f.Estado().qtd_registros, 5);
  }
  EXPECT_EQ(setores(), QStringLiteral("23|FUNDOS;24|BANCOS;25|ENERGIA;26|VAZIO;27|MUITOS"));

  // The last sector unused: removed, the generator back to the largest id.
  // (The test's commit closed the screen's selection: selected again.)
  executaLocal({QStringLiteral("delete from ACAO where IDF_SETOR = 27")});
  seleciona(f, QString());
  // Ult stands on VAZIO, the fifth by name, and Ant steps back to MUITOS, the fourth. Removing it
  // leaves FUNDOS on show as 3 of 4.
  clica(f, "Ult");
  clica(f, "Ant");
  ASSERT_EQ(f.TextoCampo(0), QStringLiteral("MUITOS"));
  m_dialogos->clear();
  clica(f, "Rem");
  EXPECT_EQ(textos(), QStringLiteral("Confirma a exclusão do registro?"));
  EXPECT_EQ(f.TextoCampo(0), QStringLiteral("FUNDOS"));
  EXPECT_EQ(status(f), QStringLiteral("3/4 registro(s) selecionado(s)"));
  m_dtm->ibtransAcoes().Rollback();
  EXPECT_EQ(setores(), QStringLiteral("23|FUNDOS;24|BANCOS;25|ENERGIA;26|VAZIO"));
  EXPECT_EQ(gerador(), QStringLiteral("26"));

  // Without the funds row the generator still stays at 23.
  executaLocal({QStringLiteral("update ACAO set IDF_SETOR = null"), QStringLiteral("delete from SETOR where IDF_SETOR in (23, 25, 26)")});
  // BANCOS is now the only sector and no action refers to it. Its removal empties the table, so
  // the screen goes back to waiting for search text.
  seleciona(f, QStringLiteral("BANCOS"));
  m_dialogos->clear();
  clica(f, "Rem");
  EXPECT_EQ(textos(), QStringLiteral("Confirma a exclusão do registro?"));
  EXPECT_TRUE(f.Estado().idc_selecao);
  EXPECT_EQ(setores(), QString());
  // With no ids left there is no largest one to follow, and the lower limit of 23 applies.
  EXPECT_EQ(gerador(), QStringLiteral("23"));
}

// A maintainer's rename goes to alteracao_setor and acao_setor with the
// local one; a refused central insert leaves the local name, the central
// rows, the typed text and the shown record as they were.
TEST_F(TelaSetores, AMaintainersRenameWritesBothDatabasesOrNeither)
{
  mantenedor(true);
  // Only ABCD3 carries the sector to be renamed, and both rows have an old date, so the checks can
  // tell a changed row from an untouched one.
  executaCentral(QStringLiteral("delete from alteracao_setor; delete from acao_setor; delete from log_erro_sistema;"
                                " insert into acao_setor (cod_acao, des_setor, dat_inclusao) values"
                                " ('ABCD3', 'BANCOS', '2024-01-02'), ('EFGH3', 'ENERGIA', '2024-01-02')"));
  TfrmSetores f;
  f.show();
  seleciona(f, QStringLiteral("A"));  // BANCOS ENERGIA VAZIO
  ASSERT_EQ(f.TextoCampo(0), QStringLiteral("BANCOS"));

  // The signal makes the server reject every insert into alteracao_setor, which forces the central
  // half of the rename to fail.
  executaCentral(QStringLiteral("create trigger recusa_alteracao_setor before insert on alteracao_setor for each row"
                                " signal sqlstate '45000' set message_text = 'recusado'"));
  m_dialogos->clear();
  digita(f, QStringLiteral("FINANÇAS"));
  clica(f, "prX");
  // Dropped straight after the click, before any check, so the trigger cannot remain on the server
  // and the second attempt can succeed.
  executaCentral(QStringLiteral("drop trigger recusa_alteracao_setor"));
  EXPECT_EQ(m_dialogos->texts(), (QStringList{QStringLiteral("Confirma a alteração do registro?"),
                                              QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde.")}));
  EXPECT_EQ(f.TextoCampo(0), QStringLiteral("FINANÇAS"));
  // prX saves a pending change before it moves, so the failed save holds the screen on record 1 of
  // 3.
  EXPECT_EQ(status(f), QStringLiteral("1/3 registro(s) selecionado(s)"));
  EXPECT_EQ(f.Controle().Foco(), QStringLiteral("editDesSetor"));
  EXPECT_EQ(consultaLocal(QStringLiteral("select DES_SETOR from SETOR where IDF_SETOR = 24")), QStringLiteral("BANCOS"));
  EXPECT_EQ(centrais(), QStringLiteral(";ABCD3=BANCOS,EFGH3=ENERGIA"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")), QStringLiteral("AtualizaSetores"));
  EXPECT_EQ(g_dat_calc_setores, 45000);
  // The selection is still there: the old name typed back, prX moves on.
  digita(f, QStringLiteral("BANCOS"));
  // The text equals the stored name again, so there is nothing to save and prX simply advances.
  clica(f, "prX");
  EXPECT_EQ(f.TextoCampo(0), QStringLiteral("ENERGIA"));
  clica(f, "Ant");
  ASSERT_EQ(f.TextoCampo(0), QStringLiteral("BANCOS"));

  // Again with the server accepting: both written, the record shown renamed.
  digita(f, QStringLiteral("FINANÇAS"));
  m_dialogos->clear();
  clica(f, "prX");
  EXPECT_EQ(textos(), QStringLiteral("Confirma a alteração do registro?"));
  EXPECT_EQ(consultaLocal(QStringLiteral("select DES_SETOR from SETOR where IDF_SETOR = 24")), QStringLiteral("FINANÇAS"));
  EXPECT_EQ(centrais(), QStringLiteral("BANCOS>FINANÇAS;ABCD3=FINANÇAS,EFGH3=ENERGIA"));
  // The rename also gives the ABCD3 row a new date; EFGH3 keeps 2024-01-02, hence a count of 1.
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from acao_setor where dat_inclusao = '2024-03-11'")),
            QStringLiteral("1"));
  EXPECT_EQ(f.TextoCampo(0), QStringLiteral("FINANÇAS"));
  EXPECT_EQ(g_dat_calc_setores, 0);
  EXPECT_EQ(g_dat_calc_acoes, 0);
}

// The browser button opens the central classification address, only as
// http or https.
TEST_F(TelaSetores, TheBrowserButtonOpensTheClassificationPage)
{
  QStringList abertos;
  // Stands in for the real opener: it notes the address and reports success, so no browser starts.
  ShellOpen::setOpener([&](const QString &a) {
    abertos << a;
    return true;
  });
  TfrmSetores f;
  f.show();
  EXPECT_EQ(f.btnBrowser->toolTip(), QStringLiteral("Abre o link de classificação setorial"));
  for (const char *link : {"https://exemplo.com.br/setores", "file:///etc/passwd"}) {
    SCOPED_TRACE(link);
    // The address changes while the screen is already open, so the button has to read it at each
    // click.
    executaCentral(QStringLiteral("update parametro_sistema set link_clas_setor = '%1'").arg(QLatin1String(link)));
    abertos.clear();
    m_dialogos->clear();
    f.btnBrowser->click();
    const bool http = QLatin1String(link).startsWith(QLatin1String("https"));
    EXPECT_EQ(abertos, http ? QStringList{QString::fromLatin1(link)} : QStringList());
    EXPECT_EQ(textos(), http ? QString() : QStringLiteral("Link de classificação setorial inválido."));
  }
}

// Lis lists the selected sectors and their count; menu item 5 opens the
// screen and records the access.
TEST_F(TelaSetores, TheListingAndMenuItemFive)
{
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  TfrmSetores f;
  f.show();
  seleciona(f, QString());
  const QString pdf = pasta.filePath(QStringLiteral("lis-06.pdf"));
  // listaPdf runs the click and returns the text lines of the PDF it produced.
  const QStringList linhas = listaPdf(pdf, [&] { clica(f, "Lis"); });
  salvaPagina(pdf, QStringLiteral("lis-06-pagina1"));
  // Fatal, because linhas[1] is read next.
  ASSERT_GE(linhas.size(), 2);
  EXPECT_TRUE(linhas[1].contains(QStringLiteral("Listagem de Setores"))) << linhas[1].toStdString();
  EXPECT_TRUE(linhas[1].endsWith(QStringLiteral("Lis-06"))) << linhas[1].toStdString();
  // Skips the first two lines, leaving the column title, the sectors in name order and the total.
  EXPECT_EQ(linhas.mid(2), (QStringList{QStringLiteral("Setor"), QStringLiteral("BANCOS"), QStringLiteral("ENERGIA"),
                                        QStringLiteral("FUNDOS"), QStringLiteral("VAZIO"),
                                        QStringLiteral("Total de Setores : 4")}));
  f.btnFecharClick();

  EXPECT_EQ(telaDoItemMenu(5), QStringLiteral("frmSetores"));
  EXPECT_EQ(acessoDoItemMenu(5), QStringLiteral("11144477735\t0"));
}

}  // namespace
