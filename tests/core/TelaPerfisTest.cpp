/*
 * Drives the profile screen TfrmPerfis through its own buttons and checks what the user sees
 * together with what the database holds. A test seeds profiles with perfis(), fills their
 * dependent tables with dadosPerfil() and brings the criteria generator into line with
 * geradorCriterios(), in that order, since each step builds on the rows of the one before. It then
 * types and clicks through digita() and clica() and compares the form, the tables, the window
 * caption and globals such as g_idf_perfil. m_dialogos answers the dialogs and keeps their texts,
 * so a test clears it before a step whose messages it checks.
 */
#include "core/session/TelaPerfis.h"

#include "core/widgets/LimiteColunas.h"
#include "core/widgets/Mensagem.h"
#include "tests/core/PerfisFixture.h"
#include "tests/platform/LeitorPdf.h"
#include "tests/support/Imagens.h"
#include "tests/support/PreviaImpressao.h"

#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>

namespace {

// Every column the copy of a profile carries, written out here so that a
// column the copy leaves behind shows.
const char *const kColunasRelatorio =
    "R01_NRO_COTACOES, R01_INDICADOR, R01_ACOES, R02_NRO_COTACOES, R02_INDICADOR, R02_SETORES, "
    "R03_NRO_COTACOES, R04_NRO_COTACOES, R05_NRO_COTACOES, R05_VALORES, R05_NRO_MIN_VEZES";
// COD_MERCADO and IDC_FILTRO_ACOES are compared too, although dadosPerfil() does not set them;
// they keep what the row already held after perfis().
const char *const kColunasParametros =
    "COD_MERCADO, IDC_LEMBRAR_SENHA, NRO_DIAS_INDICES, NRO_DIAS_COTACOES, NRO_ACOES_NOVAS, "
    "IDC_ACAO_LISTA_NEGRA, IDC_ACAO_ESTAVEL, IDC_FILTRO_ACOES, IDC_A_VISTA, IDC_FUTURO, IDC_LEILAO, "
    "IDC_FRACIONARIO, IDC_DE_OPCOES, IDC_A_TERMO, VLR_ZOOM_GRAFICOS, IDC_ZOOM_GRAFICOS, VLR_NEGRITO_VAR, "
    "VLR_NEGRITO_VAR_N, VLR_NEGRITO_IL, PER_VERDE_IFR, PER_VERMELHO_IFR, VLR_NEGRITO_PV, PER_NEGRITO_NN_NP, "
    "PER_NEGRITO_SV, VLR_NEGRITO_DFM";
// IDF_CRITERIO and IDF_PERFIL are left out on purpose: a copied criterion has its own id and
// belongs to another profile, so with them no copy could equal its original.
const char *const kColunasCriterios =
    "DES_CRITERIO, COD_MERCADO, IDF_INDICADOR, IDT_TIPO, COD_OPERADOR, VLR_CRITERIO, NRO_DIAS_COTACOES, "
    "NRO_ITENS, IDC_DECRESCENTE, DES_OBSERVACAO, IDC_ATIVO";

// Adds to the shared profile fixture the rows, queries and screen gestures these tests need. The
// gesture helpers are static and take the form, because most tests build their own TfrmPerfis
// while the first one gets it from the menu.
class TelaPerfis : public PerfisTeste {
protected:
  void TearDown() override
  {
    // Comes before the base teardown, so a message window left by one test does not reach the
    // next.
    FechaMensagem();
    PerfisTeste::TearDown();
  }

  // Rows of every per-profile table for profile p, each value distinct.
  QStringList dadosPerfil(int p)
  {
    // Numbers are built on p * 100, so a value tells which profile it came from: profile 1 gets
    // report values 101 to 111 and criteria 101 to 103, profile 2 gets 201 to 211 and 201 to 203.
    // The ranges of two profiles don't meet, as the offsets stop at 14.
    const int b = p * 100;
    // PARAMETRO_USUARIO is updated, not inserted, so its row must exist already: call perfis()
    // first, or the update matches nothing and raises no error. In that statement %2 is followed
    // by different fractions, so for profile 1 the columns become 112.25, 112.5, 112.125, 112.0625
    // and 112.75, and two swapped columns would show.
    return {
        QStringLiteral("insert into PARAM_RELATORIO (IDF_USUARIO, IDF_PERFIL, %1) values (1, %2, %3, %4, %5, %6, %7,"
                       " %8, %9, %10, %11, %12, %13)")
            .arg(QLatin1String(kColunasRelatorio))
            .arg(p)
            .arg(b + 1).arg(b + 2).arg(b + 3).arg(b + 4).arg(b + 5).arg(b + 6).arg(b + 7).arg(b + 8).arg(b + 9)
            .arg(b + 10).arg(b + 11),
        QStringLiteral("update PARAMETRO_USUARIO set IDC_LEMBRAR_SENHA = 'S', NRO_DIAS_INDICES = %2,"
                       " NRO_DIAS_COTACOES = %3, NRO_ACOES_NOVAS = %4, IDC_ACAO_LISTA_NEGRA = 'S',"
                       " IDC_ACAO_ESTAVEL = 'S', IDC_A_VISTA = '0', IDC_FUTURO = '', IDC_LEILAO = '2',"
                       " IDC_FRACIONARIO = '3', IDC_DE_OPCOES = '', IDC_A_TERMO = '5', VLR_ZOOM_GRAFICOS = 125,"
                       " VLR_NEGRITO_VAR = %2.25, VLR_NEGRITO_VAR_N = %2.5, VLR_NEGRITO_IL = %2.125,"
                       " PER_VERDE_IFR = 70, PER_VERMELHO_IFR = 30, VLR_NEGRITO_PV = %2.0625,"
                       " PER_NEGRITO_NN_NP = 40, PER_NEGRITO_SV = 60, VLR_NEGRITO_DFM = %2.75"
                       " where IDF_USUARIO = 1 and IDF_PERFIL = %1")
            .arg(p)
            .arg(b + 12)
            .arg(b + 13)
            .arg(b + 14),
        criterio(b + 1, "ALTA", p, 0, "Sobe há três dias"),
        criterio(b + 2, "VOLUME", p, 0, "Negócios acima da média"),
        criterio(b + 3, "ALTA", p, 4, "Fracionário"),
        QStringLiteral("insert into ACAO_USUARIO (COD_ACAO, IDF_USUARIO, IDF_PERFIL) values ('PETR4', 1, %1)").arg(p),
        QStringLiteral("insert into ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL)"
                       " values (0, '2024-03-15', 'VALE3', 1, %1)")
            .arg(p),
        QStringLiteral("insert into CONTR_ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, IDF_USUARIO, IDF_PERFIL)"
                       " values (0, '2024-03-15', 1, %1)")
            .arg(p),
    };
  }
  // Builds one criterion whose numbers derive from its id. For id 101 the indicator is 101 % 7 + 1
  // = 4, the value 101.5, the days 101 % 30 + 1 = 12 and the items 101 % 10 + 1 = 2. The texts go
  // into the SQL between quotes as they are, so they must not contain an apostrophe.
  static QString criterio(int id, const char *des, int perfil, int mercado, const char *observacao)
  {
    // Each arg() fills the lowest marker still present, so the order of the calls below must
    // follow %1 to %9.
    return QStringLiteral("insert into CRITERIO_DESTAQUE (IDF_CRITERIO, DES_CRITERIO, IDF_USUARIO, IDF_PERFIL,"
                          " COD_MERCADO, IDF_INDICADOR, IDT_TIPO, COD_OPERADOR, VLR_CRITERIO, NRO_DIAS_COTACOES,"
                          " NRO_ITENS, IDC_DECRESCENTE, DES_OBSERVACAO, IDC_ATIVO)"
                          " values (%1, '%2', 1, %3, %4, %5, 'F', '>=', %6.5, %7, %8, 'S', '%9', 'S')")
        .arg(id)
        .arg(QLatin1String(des))
        .arg(perfil)
        .arg(mercado)
        .arg(id % 7 + 1)
        .arg(id)
        .arg(id % 30 + 1)
        .arg(id % 10 + 1)
        .arg(QString::fromUtf8(observacao));
  }
  // The rows are inserted with explicit ids, which leave the generator behind. Setting it to the
  // highest id makes the next generated one free; with an empty table coalesce gives 0. Call it
  // after the last criterion is inserted.
  void geradorCriterios()
  {
    executaLocal({QStringLiteral("set generator GEN_CRITERIO_DESTAQUE_ID to %1")
                      .arg(consultaLocal(QStringLiteral("select coalesce (max (IDF_CRITERIO), 0) from CRITERIO_DESTAQUE")))});
  }

  // A per-profile table's rows of profile p, without the ids.
  QString copiados(const char *tabela, const char *colunas, int p)
  {
    // Sorting by the compared columns themselves makes the result independent of ids and insertion
    // order, so the text for a copy can be compared directly with the text for its source.
    return consultaLocal(QStringLiteral("select %1 from %2 where IDF_USUARIO = 1 and IDF_PERFIL = %3 order by %1")
                             .arg(QLatin1String(colunas), QLatin1String(tabela))
                             .arg(p));
  }
  // Counts a profile's rows per table, joined in the order of the list below. "1 1 3 0 0 0 1"
  // reads as one report row, one parameter row, three criteria, nothing in the three stock tables
  // and the profile itself. The count doesn't filter by user, so it relies on profile ids not
  // being shared between users.
  QString linhasPerfil(int p)
  {
    QStringList contagens;
    for (const char *t : {"PARAM_RELATORIO", "PARAMETRO_USUARIO", "CRITERIO_DESTAQUE", "ACAO_USUARIO", "ACAO_DESTAQUE",
                          "CONTR_ACAO_DESTAQUE", "PERFIL"})
      contagens << consultaLocal(QStringLiteral("select count(*) from %1 where IDF_PERFIL = %2")
                                     .arg(QLatin1String(t))
                                     .arg(p));
    return contagens.join(u' ');
  }

  // setText() replaces the whole content, so a test need not empty the field first.
  static void digita(TfrmPerfis &f, const QString &texto) { qobject_cast<QLineEdit *>(f.editDesPerfil())->setText(texto); }
  // click() on a disabled Qt button does nothing. A button that is wrongly disabled therefore
  // shows up in the expectations after the click, not here.
  static void clica(TfrmPerfis &f, const char *botao) { f.Botao(QString::fromLatin1(botao))->click(); }
  // The enabled bar buttons, as "Sel Inc".
  static QString habilitados(TfrmPerfis &f)
  {
    // The result follows the order of BotoesBarra(), so the expected strings must list the buttons
    // in that order.
    QStringList out;
    for (const QString &b : TControleNavegacao::BotoesBarra())
      if (f.Botao(b)->isEnabled())
        out << b;
    return out.join(u' ');
  }
  static QString status(TfrmPerfis &f) { return f.sbarNavegacao->currentMessage(); }
  // Joins the texts with a bar, so comparing with a single message also proves that no second
  // dialog appeared, and an empty string that there was none.
  QString textos() const { return m_dialogos->texts().join(u'|'); }
};

// One profile: the screen refuses its removal, the switch has nowhere to go.
// The menu's Perfis opens the screen, created once and in search mode at
// every opening.
TEST_F(TelaPerfis, TheOnlyProfileStaysAndTheMenuOpensTheScreen)
{
  perfis({{1, "Principal"}});
  ASSERT_TRUE(m_menu->mitePerfis->isEnabled());
  ASSERT_TRUE(m_menu->tbtnPerfis->isEnabled());
  QDialog *primeira = nullptr;
  // The first pass opens the screen from the menu item and the second from the toolbar button. The
  // first pass leaves a record on display, so the second shows that reopening really returns to an
  // empty search.
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    m_dialogos->clear();
    m_dialogos->onModal([&](QDialog &d) {
      // The cast is to a reference, so a dialog of another type throws instead of leading to a
      // null pointer.
      auto &f = dynamic_cast<TfrmPerfis &>(d);
      if (!primeira)
        primeira = &f;
      EXPECT_EQ(&f, primeira);
      f.show();
      EXPECT_EQ(f.windowTitle(), QStringLiteral("Perfis"));
      EXPECT_TRUE(f.TextoCampo(0).isEmpty());
      EXPECT_EQ(habilitados(f), QStringLiteral("Sel Inc"));
      EXPECT_EQ(LimiteCaracteres(qobject_cast<QLineEdit *>(f.editDesPerfil())), 15);
      clica(f, "Sel");
      EXPECT_EQ(f.TextoCampo(0), QStringLiteral("Principal"));
      EXPECT_EQ(habilitados(f), QStringLiteral("Sel Inc Rem Lis"));
      m_dialogos->clear();
      clica(f, "Rem");
      EXPECT_EQ(textos(), QStringLiteral("Único perfil do usuário, remoção não permitida."));
      f.btnFecharClick();
      return f.result();
    });
    (vez == 0 ? m_menu->mitePerfis : m_menu->tbtnPerfis)->trigger();
    EXPECT_EQ(nomes(), QStringLiteral("1|Principal"));
  }
  // The count survives the calls to clear() in between, and the refusal message shown in each pass
  // is not part of it: two openings, two modals.
  EXPECT_EQ(m_dialogos->modalsRun(), 2);

  m_dialogos->clear();
  m_menu->tbtnTrocaPerfil->trigger();
  EXPECT_EQ(textos(), QStringLiteral("Nenhum outro perfil encontrado."));
  EXPECT_EQ(m_dialogos->modalsRun(), 2);
  EXPECT_EQ(g_idf_perfil, 1);
  EXPECT_EQ(legenda(), QStringLiteral("Velbrook - Maria Souza - PRINCIPAL"));
}

// A rename is checked when the record is left: an empty or a taken name is
// refused and put back, the own name is no change, a new one is asked for.
TEST_F(TelaPerfis, RenamingRefusesTakenNamesAndAsksOnlyForAChange)
{
  // Records are walked by name, not by id: Curto, Longo, Principal. That is why the first one
  // shown is profile 2.
  perfis({{1, "Principal"}, {2, "Curto"}, {3, "Longo"}});
  TfrmPerfis f;
  f.show();
  clica(f, "Sel");
  ASSERT_EQ(f.TextoCampo(0), QStringLiteral("Curto"));
  ASSERT_EQ(status(f), QStringLiteral("1/3 registro(s) selecionado(s)"));

  struct Caso {
    const char *nome;
    const char *digitado;
    bool resposta;
    const char *mensagens;
    const char *mostrado;  // after prX
    const char *gravados;
  };
  // The rows form one walk, each starting on the record where the previous one stopped. The two
  // refusals stay on Curto, its own name lets the move to Longo happen without a question, and
  // answering No drops "Médio" and still moves on to Principal. Reordering the rows changes the
  // expected values.
  const Caso casos[] = {
      {"another profile's name", "Longo", true, "Perfil com a descrição \"Longo\" já existe.", "Curto",
       "1|Principal;2|Curto;3|Longo"},
      {"blanks", "   ", true, "Campo \"Perfil\" não pode ficar vazio.", "Curto", "1|Principal;2|Curto;3|Longo"},
      {"its own name", "Curto", true, "", "Longo", "1|Principal;2|Curto;3|Longo"},
      {"a new name, answered No", "Médio", false, "Confirma a alteração do perfil?", "Principal",
       "1|Principal;2|Curto;3|Longo"},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    m_dialogos->clear();
    digita(f, QString::fromUtf8(c.digitado));
    // An answer is scripted just for the No case; without one the question counts as confirmed, as
    // the rename after the loop shows.
    if (!c.resposta)
      m_dialogos->answer(false);
    clica(f, "prX");
    EXPECT_EQ(textos(), QString::fromUtf8(c.mensagens));
    EXPECT_EQ(f.TextoCampo(0), QString::fromUtf8(c.mostrado));
    EXPECT_EQ(nomes(), QString::fromUtf8(c.gravados));
  }
  EXPECT_EQ(legenda(), QStringLiteral("Velbrook - Maria Souza - PRINCIPAL"));

  // The current profile renamed: stored, committed, and the caption follows.
  m_dialogos->clear();
  digita(f, QStringLiteral("Outro"));  // another user's name is free
  // The walk ended on Principal, which is the current profile, so this is the rename that has to
  // reach the caption. Leaving by Pri shows that the check is not tied to prX.
  clica(f, "Pri");
  EXPECT_EQ(textos(), QStringLiteral("Confirma a alteração do perfil?"));
  EXPECT_EQ(f.TextoCampo(0), QStringLiteral("Curto"));
  m_dtm->ibtransAcoes().Rollback();
  EXPECT_EQ(nomes(), QStringLiteral("1|Outro;2|Curto;3|Longo"));
  EXPECT_EQ(legenda(), QStringLiteral("Velbrook - Maria Souza - OUTRO"));
}

// Inc inserts one profile per press without asking; each copy of the
// current profile becomes current. Fechar with a typed name asks.
TEST_F(TelaPerfis, InsertionCopiesTheCurrentProfileAndMakesItCurrent)
{
  perfis({{1, "Principal", 2, "S"}, {2, "Curto"}});
  QStringList dados = dadosPerfil(1);
  dados << dadosPerfil(2);
  executaLocal(dados);
  // The seeded criteria end at 203, so the generator stands there and the copies take higher ids.
  // Six seeded rows plus three for each of the two new profiles give the 12 distinct ids expected
  // below.
  geradorCriterios();
  // The source rows are read before the insertions, so the copies are held against what profile 1
  // had at the start.
  const QString relatorio1 = copiados("PARAM_RELATORIO", kColunasRelatorio, 1);
  const QString parametros1 = copiados("PARAMETRO_USUARIO", kColunasParametros, 1);
  const QString criterios1 = copiados("CRITERIO_DESTAQUE", kColunasCriterios, 1);
  // Profiles 1 and 2 must differ here, otherwise a copy taken from the wrong profile would pass
  // unnoticed.
  ASSERT_NE(relatorio1, copiados("PARAM_RELATORIO", kColunasRelatorio, 2));
  ASSERT_NE(criterios1, copiados("CRITERIO_DESTAQUE", kColunasCriterios, 2));
  // Any nonzero value would do: the three dates are expected to be 0 once the current profile has
  // changed.
  g_dat_calc_acoes = g_dat_calc_setores = g_dat_cotacao = 45000;

  TfrmPerfis f;
  f.show();
  SalvaImagemTela(&f, QStringLiteral("perfis-selecao"));
  // The first press merely switches to insertion mode. The presses in the loop, with a name typed,
  // do the inserting.
  clica(f, "Inc");
  EXPECT_EQ(habilitados(f), QStringLiteral("Sel Inc"));
  for (const char *nome : {"Novo", "Segundo"}) {
    SCOPED_TRACE(nome);
    digita(f, QString::fromUtf8(nome));
    if (QLatin1String(nome) == QLatin1String("Novo"))
      SalvaImagemTela(&f, QStringLiteral("perfis-inclusao"));
    clica(f, "Inc");
  }
  EXPECT_EQ(textos(), QString());
  EXPECT_EQ(m_dialogos->modalsRun(), 0);
  EXPECT_EQ(status(f), QStringLiteral("2 registro(s) incluído(s)"));
  EXPECT_TRUE(f.TextoCampo(0).isEmpty());
  EXPECT_TRUE(f.Estado().idc_inclusao);
  // Both committed: a rollback now takes nothing back.
  m_dtm->ibtransAcoes().Rollback();
  EXPECT_EQ(nomes(), QStringLiteral("1|Principal;2|Curto;10|Novo;11|Segundo"));
  // Segundo is copied from Novo, which had become current by then, so its equality with profile 1
  // also shows that nothing gets lost in a second copy.
  for (int novo : {10, 11}) {
    SCOPED_TRACE(novo);
    EXPECT_EQ(copiados("PARAM_RELATORIO", kColunasRelatorio, novo), relatorio1);
    EXPECT_EQ(copiados("PARAMETRO_USUARIO", kColunasParametros, novo), parametros1);
    EXPECT_EQ(copiados("CRITERIO_DESTAQUE", kColunasCriterios, novo), criterios1);
    // The own list and the highlights are not copied.
    EXPECT_EQ(linhasPerfil(novo), QStringLiteral("1 1 3 0 0 0 1"));
  }
  // The criteria took new ids.
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(distinct IDF_CRITERIO) from CRITERIO_DESTAQUE")),
            QStringLiteral("12"));
  EXPECT_EQ(g_idf_perfil, 11);
  EXPECT_EQ(legenda(), QStringLiteral("Velbrook - Maria Souza - SEGUNDO"));
  EXPECT_EQ(g_parame.cod_mercado, 2);
  EXPECT_EQ(g_dat_calc_acoes, 0);
  EXPECT_EQ(g_dat_calc_setores, 0);
  EXPECT_EQ(g_dat_cotacao, 0);

  // A taken name or none: refused, nothing written, the name stays typed.
  const struct {
    const char *digitado, *mensagem;
  } recusas[] = {
      {"Principal", "Perfil com a descrição \"Principal\" já existe."},
      {"", "Campo \"Perfil\" não pode ficar vazio."},
  };
  for (const auto &r : recusas) {
    SCOPED_TRACE(r.digitado);
    m_dialogos->clear();
    digita(f, QString::fromUtf8(r.digitado));
    clica(f, "Inc");
    EXPECT_EQ(textos(), QString::fromUtf8(r.mensagem));
    EXPECT_EQ(f.TextoCampo(0), QString::fromUtf8(r.digitado));
    // The counter still shows the two earlier insertions, so a refusal neither raises nor resets
    // it.
    EXPECT_EQ(status(f), QStringLiteral("2 registro(s) incluído(s)"));
  }
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from PERFIL where IDF_USUARIO = 1")), QStringLiteral("4"));

  // Fechar with the field empty closes at once.
  m_dialogos->clear();
  f.btnFecharClick();
  EXPECT_EQ(textos(), QString());
  EXPECT_FALSE(f.isVisible());

  // Fechar with a name typed asks; No closes without it, Yes inserts it.
  for (const bool sim : {false, true}) {
    SCOPED_TRACE(sim);
    f.show();
    // The screen was closed in insertion mode, yet showing it again starts in search mode, hence
    // the new press of Inc.
    EXPECT_TRUE(f.Estado().idc_selecao);
    clica(f, "Inc");
    m_dialogos->clear();
    digita(f, QStringLiteral("Terceiro"));
    m_dialogos->answer(sim);
    f.btnFecharClick();
    EXPECT_EQ(textos(), QStringLiteral("Confirma a inclusão do perfil?"));
    EXPECT_FALSE(f.isVisible());
    // The No pass has to run first: after a Yes the name would be stored and the expected 0 could
    // not hold.
    EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from PERFIL where DES_PERFIL = 'Terceiro'")),
              sim ? QStringLiteral("1") : QStringLiteral("0"));
  }
  EXPECT_EQ(legenda(), QStringLiteral("Velbrook - Maria Souza - TERCEIRO"));
}

// A copy that fails takes the new profile back with everything already
// copied; the current profile stays, and the next insertion works.
TEST_F(TelaPerfis, AFailedCopyRollsTheNewProfileBack)
{
  perfis({{1, "Principal"}, {2, "Curto"}});
  executaLocal(dadosPerfil(1));
  // A leftover criterion under the id the next profile takes (10): the copy
  // of the criteria clashes with it, after the report inputs and the
  // parameters were copied.
  executaLocal({criterio(900, "ALTA", 10, 0, "sobra")});
  // Called after the leftover is in, so the generator stands at 900 and the clash can't come from
  // the criterion's id. It comes from the leftover sharing ALTA, market 0 and profile 10 with the
  // first criterion copied.
  geradorCriterios();
  TfrmPerfis f;
  f.show();
  clica(f, "Inc");
  digita(f, QStringLiteral("Novo"));
  clica(f, "Inc");
  EXPECT_EQ(textos(),
            QStringLiteral("Não foi possível incluir o novo perfil, servidor fora do ar. Tente novamente mais tarde."));
  EXPECT_EQ(nomes(), QStringLiteral("1|Principal;2|Curto"));
  // The single criterion is the leftover itself; the report and parameter rows copied before the
  // clash are gone.
  EXPECT_EQ(linhasPerfil(10), QStringLiteral("0 0 1 0 0 0 0"));
  EXPECT_EQ(g_idf_perfil, 1);
  EXPECT_EQ(legenda(), QStringLiteral("Velbrook - Maria Souza - PRINCIPAL"));
  EXPECT_TRUE(frmMensagem == nullptr || !frmMensagem->isVisible());
  // Not counted as inserted, and the typed name stays for another try.
  EXPECT_EQ(status(f), QString());
  EXPECT_EQ(f.TextoCampo(0), QStringLiteral("Novo"));

  executaLocal({QStringLiteral("delete from CRITERIO_DESTAQUE where IDF_PERFIL = 10")});
  m_dialogos->clear();
  clica(f, "Inc");
  EXPECT_EQ(textos(), QString());
  EXPECT_EQ(status(f), QStringLiteral("1 registro(s) incluído(s)"));
  // The new profile gets 11, not 10, because a generator is not wound back by a rollback.
  EXPECT_EQ(nomes(), QStringLiteral("1|Principal;2|Curto;11|Novo"));
  EXPECT_EQ(linhasPerfil(11), QStringLiteral("1 1 3 0 0 0 1"));
  EXPECT_EQ(g_idf_perfil, 11);
}

// Removing the current profile makes the lowest other id current (not the
// first by name) and stores it; the profile's rows go, the counters follow.
// The last record of a selection removed: back to search mode.
TEST_F(TelaPerfis, RemovalMovesTheCurrentProfileToTheLowestOther)
{
  // By name the order is Alfa, Beta, Meio, Zeta, while the lowest id is Zeta's 2. The two orders
  // disagree on purpose, and each profile has its own market number, so the market loaded later
  // tells which one became current.
  perfis({{5, "Meio", 1}, {3, "Alfa", 3}, {2, "Zeta", 2}, {7, "Beta", 4}});
  QStringList dados;
  for (int p : {5, 3, 2})
    dados << dadosPerfil(p);
  dados << QStringLiteral("insert into PARAMETRO_SISTEMA (IDF_ULT_USUARIO, IDF_ULT_PERFIL) values (1, 5)");
  executaLocal(dados);
  geradorCriterios();
  ASSERT_EQ(generator("GEN_CRITERIO_DESTAQUE_ID"), QStringLiteral("503"));

  TfrmPerfis f;
  f.show();
  clica(f, "Sel");
  // Two steps lead from Alfa over Beta to Meio, the third of four.
  clica(f, "prX");
  clica(f, "prX");
  ASSERT_EQ(f.TextoCampo(0), QStringLiteral("Meio"));
  SalvaImagemTela(&f, QStringLiteral("perfis-consulta"));
  m_dialogos->clear();
  clica(f, "Rem");
  EXPECT_EQ(textos(), QStringLiteral("Confirma a exclusão do perfil?"));
  // After the removal the screen shows the record before the removed one, so position 3 of 4
  // becomes 2 of 3.
  EXPECT_EQ(f.TextoCampo(0), QStringLiteral("Beta"));
  EXPECT_EQ(status(f), QStringLiteral("2/3 registro(s) selecionado(s)"));
  // Undoes whatever is still pending, so the counts below rest on what the removal committed.
  m_dtm->ibtransAcoes().Rollback();
  EXPECT_EQ(linhasPerfil(5), QStringLiteral("0 0 0 0 0 0 0"));
  EXPECT_EQ(linhasPerfil(3), QStringLiteral("1 1 3 1 1 1 1"));
  EXPECT_EQ(linhasPerfil(2), QStringLiteral("1 1 3 1 1 1 1"));
  EXPECT_EQ(g_idf_perfil, 2);
  EXPECT_EQ(consultaLocal(QStringLiteral("select IDF_ULT_USUARIO, IDF_ULT_PERFIL from PARAMETRO_SISTEMA")),
            QStringLiteral("1|2"));
  EXPECT_EQ(legenda(), QStringLiteral("Velbrook - Maria Souza - ZETA"));
  EXPECT_EQ(g_parame.cod_mercado, 2);
  EXPECT_EQ(generator("GEN_PERFIL_ID"), QStringLiteral("9"));  // the other user's profile 9
  // The generator drops to the highest criterion left: 503 went with profile 5, and profile 3 ends
  // at 303. Removing profile 3 later takes it to 203.
  EXPECT_EQ(generator("GEN_CRITERIO_DESTAQUE_ID"), QStringLiteral("303"));

  // A selection of one, removed: search mode, only Sel and Inc.
  clica(f, "Sel");
  // The press before this went back to search mode and the next one runs the search. Lower-case
  // "alf" finds Alfa, so case doesn't matter.
  digita(f, QStringLiteral("alf"));
  clica(f, "Sel");
  ASSERT_EQ(f.TextoCampo(0), QStringLiteral("Alfa"));
  m_dialogos->clear();
  clica(f, "Rem");
  EXPECT_EQ(textos(), QStringLiteral("Confirma a exclusão do perfil?"));
  EXPECT_TRUE(f.Estado().idc_selecao);
  EXPECT_TRUE(f.TextoCampo(0).isEmpty());
  EXPECT_EQ(habilitados(f), QStringLiteral("Sel Inc"));
  EXPECT_TRUE(f.Botao(QStringLiteral("Sel"))->font().bold());
  EXPECT_EQ(nomes(), QStringLiteral("2|Zeta;7|Beta"));
  // Not the current one: the current profile and the stored one stay.
  EXPECT_EQ(g_idf_perfil, 2);
  EXPECT_EQ(consultaLocal(QStringLiteral("select IDF_ULT_PERFIL from PARAMETRO_SISTEMA")), QStringLiteral("2"));
  EXPECT_EQ(generator("GEN_CRITERIO_DESTAQUE_ID"), QStringLiteral("203"));
}

// "Lis" lists the selection's profiles with the search's condition, under
// the user's name, with their count.
TEST_F(TelaPerfis, TheListingHasTheSelectionsProfilesAndTheirCount)
{
  perfis({{1, "Principal"}, {2, "Curto"}, {3, "Longo"}, {4, "Análise"}});
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  TfrmPerfis f;
  f.show();
  const auto lista = [&](const QString &criterio) {
    // After a listing the form still shows its selection, so a press of Sel is needed to get back
    // to the search before a new condition can be typed.
    if (!f.Estado().idc_selecao)
      clica(f, "Sel");
    digita(f, criterio);
    clica(f, "Sel");
    const QString pdf = pasta.filePath(QStringLiteral("lis-%1.pdf").arg(criterio.isEmpty() ? QStringLiteral("todos") : criterio));
    // The preview opens as a modal dialog inside the click on Lis, so its handler must be in place
    // before the click. The PDF is read once the click has returned.
    m_dialogos->onModal([&](QDialog &d) { return ImprimePreviaEmPdf(d, pdf); });
    clica(f, "Lis");
    QString erro;
    const QStringList paginas = LeitorPdf::paginas(pdf, erro);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    // An unreadable PDF gives an empty list, which keeps first() from being called on nothing.
    return paginas.isEmpty() ? QStringList() : LeitorPdf::linhas(paginas.first());
  };

  const QStringList todos = lista(QString());
  ASSERT_GE(todos.size(), 4);
  EXPECT_TRUE(todos[0].contains(QStringLiteral("Velbrook"))) << todos[0].toStdString();
  EXPECT_TRUE(todos[0].endsWith(QStringLiteral("Pág. 1"))) << todos[0].toStdString();
  EXPECT_TRUE(todos[1].contains(QStringLiteral("Listagem de Perfis"))) << todos[1].toStdString();
  EXPECT_TRUE(todos[1].endsWith(QStringLiteral("Lis-07"))) << todos[1].toStdString();
  EXPECT_EQ(todos.mid(2), (QStringList{QStringLiteral("Usuário : Maria Souza"), QStringLiteral("Descrição"),
                                       QStringLiteral("Análise"), QStringLiteral("Curto"), QStringLiteral("Longo"),
                                       QStringLiteral("Principal"), QStringLiteral("Total de Perfis : 4")}));

  // Neither name starts with "o", so the condition matches inside the name. Principal and Análise
  // have no "o" and drop out, and the total follows the selection.
  const QStringList comO = lista(QStringLiteral("o"));
  EXPECT_EQ(comO.mid(2), (QStringList{QStringLiteral("Usuário : Maria Souza"), QStringLiteral("Descrição"),
                                      QStringLiteral("Curto"), QStringLiteral("Longo"),
                                      QStringLiteral("Total de Perfis : 2")}));
  EXPECT_EQ(m_dialogos->modalsRun(), 2);
}

}  // namespace
