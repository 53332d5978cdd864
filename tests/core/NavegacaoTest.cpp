/*
 * Drives a TControleNavegacao through searching, moving, inserting, editing, removing and closing,
 * with rows held in memory and dialogs answered by script. descricaoToy supplies the description
 * of a two-field register whose hooks write straight into the rows of the same OrigemMemoria that
 * the control reads, so a test can check both the screen state and the stored data. Rows have to
 * be filled before the search that is to find them, and a reply has to be set before the call that
 * asks the question. The fixture resets the global state around each test, and tables that loop
 * over cases reset it again between cases.
 */
#include "core/base/Global.h"
#include "core/data/Navegacao.h"
#include "tests/support/OrigemMemoria.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

// The keys have to match the columns named in descricaoToy, since a shown record's text is looked
// up by column. The default order 0 is also what an empty order text gives through toInt(), so a
// row inserted with only a name equals linha(name).
QVariantMap linha(const QString &des, int ordem = 0)
{
  return {{QStringLiteral("DES_SETOR"), des}, {QStringLiteral("NRO_ORDEM"), ordem}};
}

// The field `nome`, labelled `rotulo`, that shows and searches `coluna`.
TCampoNavegacao campoDaColuna(const char *nome, const char *rotulo, const char *coluna)
{
  TCampoNavegacao c;
  c.nome = QString::fromLatin1(nome);
  c.rotulo = QString::fromLatin1(rotulo);
  c.coluna = c.colunaPesquisa = QString::fromLatin1(coluna);
  return c;
}

// A toy register: a mandatory name searched accent-aware anywhere, and a
// number searched exactly.
TDescricaoNavegacao descricaoToy(OrigemMemoria &origem)
{
  // The hooks capture the source by reference, so the source must outlive every control built from
  // this description. The tests get that by using the fixture's member, or by declaring a local
  // source before its control.
  TDescricaoNavegacao d;
  d.classe = QStringLiteral("TfrmToy");
  d.select = QStringLiteral("select DES_SETOR, NRO_ORDEM\n  from TOY");
  d.selectListagem = QStringLiteral("select DES_SETOR\n  from TOY");
  // The name after the colon must be the one valoresFixos returns. The fixed scope stands first in
  // the where clause and the typed condition follows it after an "and", so a search with no
  // criteria still stays within the user's own rows.
  d.condicoesFixas = QStringLiteral("IDF_USUARIO = :IdfUsuario");
  d.valoresFixos = [] { return TValoresFixos{{QStringLiteral("IdfUsuario"), 7}}; };
  d.ordem = QStringLiteral("DES_SETOR");
  TCampoNavegacao nome = campoDaColuna("editDesSetor", "Setor", "DES_SETOR");
  // A blank name stops both an insertion and a change with a message, while in a search it just
  // adds no condition.
  nome.obrigatorio = true;
  TCampoNavegacao ordem = campoDaColuna("editNroOrdem", "Ordem", "NRO_ORDEM");
  ordem.tipo = QStringLiteral("N");
  d.campos = {nome, ordem};
  // The new row goes to the end whatever d.ordem says, so the tests can expect inserted rows in
  // the order they were typed. Returning true reports the insertion as done.
  d.inclui = [&origem](TControleNavegacao &c) {
    origem.linhas << linha(c.Texto(0), c.Texto(1).toInt());
    return true;
  };
  // origem.atual counts records from 1 and the list from 0, hence the - 1. Both this hook and the
  // removal need a current record: with record 3 showing they touch linhas[2].
  d.altera = [&origem](TControleNavegacao &c) { origem.linhas[origem.atual - 1] = linha(c.Texto(0), c.Texto(1).toInt()); };
  d.remove = [&origem](TControleNavegacao &) { origem.linhas.removeAt(origem.atual - 1); };
  return d;
}

// Gives each test its own source and dialogs plus freshly reset globals. The reset runs at both
// ends because tests assign globals such as g_cpf_usuario, which would otherwise carry over into
// whichever test runs next.
class Navegacao : public ::testing::Test {
protected:
  void SetUp() override { ReiniciaGlobal(); }
  void TearDown() override { ReiniciaGlobal(); }

  // A test's next case from scratch: the defaults, `n` rows, no text shown.
  void recomeca(int n)
  {
    // Call this before building the case's control. Dropping the recorded texts lets each case
    // compare the whole list of messages instead of only its newest ones. Other members of the
    // source, such as aberturas, are not touched here.
    ReiniciaGlobal();
    preenche(n);
    m_dialogos.clear();
  }
  void preenche(int n)
  {
    // Row i is named "SETOR i" and has order i, so the text on show tells the position: "SETOR 4"
    // means record 4. With n = 0 the list is left empty.
    m_origem.linhas.clear();
    for (int i = 1; i <= n; ++i)
      m_origem.linhas << linha(QStringLiteral("SETOR %1").arg(i), i);
  }

  // Calls the control's methods directly, without asking Habilitado first, so a step on a disabled
  // button tests the control's own guard. "Sel Ult Ant" over 5 rows goes to record 1, then 5, then
  // 4. An empty string runs nothing, and an unknown word is recorded as a failure while the
  // remaining steps still run.
  void executa(TControleNavegacao &c, const QString &passos)
  {
    for (const QString &p : passos.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      if (p == QLatin1String("Sel")) c.Seleciona();
      else if (p == QLatin1String("Pri")) c.Primeiro();
      else if (p == QLatin1String("prX")) c.Proximo();
      else if (p == QLatin1String("Ant")) c.Anterior();
      else if (p == QLatin1String("Ult")) c.Ultimo();
      else if (p == QLatin1String("Inc")) c.Inclui();
      else if (p == QLatin1String("Rem")) c.Remove();
      else if (p == QLatin1String("Lis")) c.Lista();
      else ADD_FAILURE() << "passo " << p.toStdString();
    }
  }

  // The words come out in the order of BotoesBarra(), not in the order they became enabled, so the
  // expected strings in the tables must keep that order: Sel Pri prX Ant Ult Inc Rem Lis.
  static QString habilitados(const TControleNavegacao &c)
  {
    QStringList h;
    for (const QString &b : TControleNavegacao::BotoesBarra())
      if (c.Habilitado(b))
        h << b;
    return h.join(QLatin1Char(' '));
  }

  OrigemMemoria m_origem;
  ScriptedDialogs m_dialogos;
};

// Position alone does not decide the focus; the direction of the last move counts too. Record 4 of
// 5 has the focus on prX when reached by prX and on Ant when reached by Ult and Ant. At either end
// that button has nowhere left to go, so the focus turns to the opposite one: four prX after Sel
// end on 5/5 with Ant focused.
TEST_F(Navegacao, ButtonsFocusAndStatusByRecordCountAndPosition)
{
  struct Caso {
    int n;
    const char *passos;
    const char *habilitados;
    // Holds either a field's name or a button's word, since Foco() answers with both kinds:
    // "editDesSetor" while the user has to type, "prX" while moving.
    const char *foco;
    const char *destacado;
    const char16_t *status;
    const char *mostrado;
  } casos[] = {
      // No record: back to selection with the fields empty.
      {0, "Sel", "Sel Inc", "editDesSetor", "Sel", u"", ""},
      // One record: nowhere to move, the focus on Sel.
      {1, "Sel", "Sel Inc Rem Lis", "Sel", "Sel", u"1/1 registro(s) selecionado(s)", "SETOR 1"},
      {2, "Sel", "Sel prX Ult Inc Rem Lis", "prX", "prX", u"1/2 registro(s) selecionado(s)", "SETOR 1"},
      {2, "Sel prX", "Sel Pri Ant Inc Rem Lis", "Ant", "Ant", u"2/2 registro(s) selecionado(s)", "SETOR 2"},
      {2, "Sel Ult Ant", "Sel prX Ult Inc Rem Lis", "prX", "prX", u"1/2 registro(s) selecionado(s)", "SETOR 1"},
      // Many: positions 1, 2, N-1 and N, reached every way.
      {5, "Sel", "Sel prX Ult Inc Rem Lis", "prX", "prX", u"1/5 registro(s) selecionado(s)", "SETOR 1"},
      {5, "Sel prX", "Sel Pri prX Ant Ult Inc Rem Lis", "prX", "prX", u"2/5 registro(s) selecionado(s)", "SETOR 2"},
      {5, "Sel Ult Ant Ant Ant", "Sel Pri prX Ant Ult Inc Rem Lis", "Ant", "Ant", u"2/5 registro(s) selecionado(s)", "SETOR 2"},
      {5, "Sel Ult Ant", "Sel Pri prX Ant Ult Inc Rem Lis", "Ant", "Ant", u"4/5 registro(s) selecionado(s)", "SETOR 4"},
      {5, "Sel prX prX prX", "Sel Pri prX Ant Ult Inc Rem Lis", "prX", "prX", u"4/5 registro(s) selecionado(s)", "SETOR 4"},
      {5, "Sel Ult", "Sel Pri Ant Inc Rem Lis", "Ant", "Ant", u"5/5 registro(s) selecionado(s)", "SETOR 5"},
      {5, "Sel prX prX prX prX", "Sel Pri Ant Inc Rem Lis", "Ant", "Ant", u"5/5 registro(s) selecionado(s)", "SETOR 5"},
      {5, "Sel Ult Pri", "Sel prX Ult Inc Rem Lis", "prX", "prX", u"1/5 registro(s) selecionado(s)", "SETOR 1"},
      // A disabled button does nothing.
      {5, "Sel Ant Pri", "Sel prX Ult Inc Rem Lis", "prX", "prX", u"1/5 registro(s) selecionado(s)", "SETOR 1"},
      {1234, "Sel Ult", "Sel Pri Ant Inc Rem Lis", "Ant", "Ant", u"1.234/1.234 registro(s) selecionado(s)", "SETOR 1234"},
  };
  for (const Caso &k : casos) {
    const std::string caso = std::to_string(k.n) + " registro(s): " + k.passos;
    recomeca(k.n);
    TControleNavegacao c(descricaoToy(m_origem), m_origem);
    c.Mostra();
    executa(c, QString::fromLatin1(k.passos));
    EXPECT_EQ(habilitados(c), QString::fromLatin1(k.habilitados)) << caso;
    EXPECT_EQ(c.Foco(), QString::fromLatin1(k.foco)) << caso;
    EXPECT_EQ(c.Destacado(), QString::fromLatin1(k.destacado)) << caso;
    EXPECT_EQ(c.Status(), QString::fromUtf16(k.status)) << caso;
    EXPECT_EQ(c.Texto(0), QString::fromLatin1(k.mostrado)) << caso;
    EXPECT_EQ(c.Estado().qtd_registros, k.n) << caso;
    // An empty result leaves the control in selection mode and shows one message; a search that
    // finds something leaves that mode silently.
    EXPECT_EQ(c.Estado().idc_selecao, k.n == 0) << caso;
    EXPECT_FALSE(c.Estado().idc_inclusao) << caso;
    EXPECT_EQ(m_dialogos.texts(), k.n == 0 ? QStringList{QStringLiteral("Nenhum registro encontrado.")} : QStringList{})
        << caso;
  }
}

TEST_F(Navegacao, TheConditionComesFromTheTypedFieldsAndItsValuesAreBound)
{
  preenche(3);
  TControleNavegacao c(descricaoToy(m_origem), m_origem);
  c.Mostra();
  // Sel depends on the mode: while selecting it runs the search, and with records showing it goes
  // back to selection. That is why a second call comes before the new criteria are typed and a
  // third one after them.
  c.Seleciona();
  // Nothing typed: every record of the fixed scope.
  EXPECT_EQ(c.Estado().des_condicao, QStringLiteral("1 = 1"));
  EXPECT_EQ(m_origem.sql, QStringLiteral("select DES_SETOR, NRO_ORDEM\n  from TOY\n"
                                         "  where IDF_USUARIO = :IdfUsuario and 1 = 1\n  order by DES_SETOR"));
  EXPECT_EQ(m_origem.fixos, (TValoresFixos{{QStringLiteral("IdfUsuario"), 7}}));
  EXPECT_TRUE(m_origem.condicao.isEmpty());
  EXPECT_EQ(c.Estado().qtd_registros, 3);

  // A quote in the typed text stays a value.
  c.Seleciona();
  c.DefineTexto(0, QStringLiteral("o'ção"));
  c.DefineTexto(1, QStringLiteral(">=2"));
  c.Seleciona();
  // The typed ">=2" is split in two: the operator becomes part of the SQL text, and the 2 is bound
  // as a qlonglong. The name becomes an upper-case value between two % signs, so the statement
  // holds placeholders and none of the typed text.
  EXPECT_EQ(c.Estado().des_condicao, QStringLiteral("upper (DES_SETOR) like :Pesquisa1 and NRO_ORDEM >= :Pesquisa2"));
  EXPECT_FALSE(m_origem.sql.contains(QStringLiteral("ção"))) << m_origem.sql.toStdString();
  // The size is asserted, not just expected, because the next lines index into the list and would
  // read past its end if a parameter were missing.
  ASSERT_EQ(m_origem.condicao.size(), 2);
  EXPECT_EQ(m_origem.condicao[0].valor, QVariant(QStringLiteral("%O'ÇÃO%")));
  EXPECT_EQ(m_origem.condicao[1].valor, QVariant(qlonglong(2)));

  // The listing runs its own select with the same scope and condition, and
  // changes neither the mode nor the position.
  c.Proximo();
  // The move to record 2 just before makes the later position check meaningful: had the listing
  // gone back to the first record, nro_registro would be 1. Only the highlight changes, to Lis.
  c.Lista();
  EXPECT_EQ(m_origem.sqlListagem, QStringLiteral("select DES_SETOR\n  from TOY\n"
                                                 "  where IDF_USUARIO = :IdfUsuario and upper (DES_SETOR) like "
                                                 ":Pesquisa1 and NRO_ORDEM >= :Pesquisa2\n  order by DES_SETOR"));
  EXPECT_EQ(m_origem.fixosListagem, m_origem.fixos);
  ASSERT_EQ(m_origem.condicaoListagem.size(), 2);
  EXPECT_EQ(m_origem.condicaoListagem[0].valor, m_origem.condicao[0].valor);
  EXPECT_EQ(m_origem.condicaoListagem[1].valor, m_origem.condicao[1].valor);
  EXPECT_EQ(c.Estado().nro_registro, 2);
  EXPECT_FALSE(c.Estado().idc_selecao);
  EXPECT_EQ(c.Destacado(), QStringLiteral("Lis"));
}

// A selection screen opened from a register's button runs its own search;
// the register comes back with its own condition, count and position, so
// its listing and its moves go on where they were.
TEST_F(Navegacao, AScreenOpenedFromAnotherKeepsItsOwnConditionAndPosition)
{
  preenche(5);
  OrigemMemoria origemSelecao;
  for (int i = 1; i <= 3; ++i)
    origemSelecao.linhas << linha(QStringLiteral("BANCO %1").arg(i), 10 + i);
  // This control has its own source and state, though its description has the same fields as the
  // register's. Its rows are named "BANCO", so a mix-up between the two screens would show in the
  // texts as well as in the counts.
  TControleNavegacao selecao(descricaoToy(origemSelecao), origemSelecao);

  TDescricaoNavegacao d = descricaoToy(m_origem);
  TBotaoNavegacao abre = TBotaoNavegacao::De("btnSelecao", u"Selecao", u"Seleção", u"Abre a seleção");
  // A linked button is enabled only while a record is showing, so the register has to be searched
  // before BotaoExtra can run the action.
  abre.vinculado = true;
  // The whole second search runs inside the register's own button call. Its condition starts again
  // at :Pesquisa1, a name the register's condition also uses, so the two sets of parameters must
  // stay apart.
  abre.acao = [&](TControleNavegacao &) {
    selecao.Mostra();
    selecao.DefineTexto(0, QStringLiteral("banco"));
    selecao.Seleciona();
    selecao.Ultimo();
  };
  d.botoes << abre;
  TControleNavegacao registro(d, m_origem);
  registro.Mostra();
  registro.DefineTexto(0, QStringLiteral("setor"));
  registro.DefineTexto(1, QStringLiteral(">=2"));
  registro.Seleciona();
  registro.Proximo();
  const QString condicao = QStringLiteral("upper (DES_SETOR) like :Pesquisa1 and NRO_ORDEM >= :Pesquisa2");
  ASSERT_EQ(registro.Estado().des_condicao, condicao);

  registro.BotaoExtra(QStringLiteral("Selecao"));
  EXPECT_EQ(selecao.Estado().des_condicao, QStringLiteral("upper (DES_SETOR) like :Pesquisa1"));
  ASSERT_EQ(selecao.Estado().par_condicao.size(), 1);
  EXPECT_EQ(selecao.Estado().par_condicao[0].valor, QVariant(QStringLiteral("%BANCO%")));
  EXPECT_EQ(selecao.Estado().qtd_registros, 3);
  EXPECT_EQ(selecao.Estado().nro_registro, 3);

  const t_estado_navegacao &e = registro.Estado();
  EXPECT_EQ(e.des_condicao, condicao);
  ASSERT_EQ(e.par_condicao.size(), 2);
  EXPECT_EQ(e.par_condicao[0].valor, QVariant(QStringLiteral("%SETOR%")));
  EXPECT_EQ(e.par_condicao[1].valor, QVariant(qlonglong(2)));
  // The source in memory does not apply the condition: with "NRO_ORDEM >= 2" bound, all 5 rows
  // still count. These tests therefore check the SQL and its values, not which rows a real
  // database would return.
  EXPECT_EQ(e.qtd_registros, 5);
  EXPECT_EQ(e.nro_registro, 2);
  EXPECT_FALSE(e.idc_selecao);

  registro.Lista();
  EXPECT_TRUE(m_origem.sqlListagem.contains(condicao)) << m_origem.sqlListagem.toStdString();
  ASSERT_EQ(m_origem.condicaoListagem.size(), 2);
  EXPECT_EQ(m_origem.condicaoListagem[0].valor, QVariant(QStringLiteral("%SETOR%")));
  registro.Proximo();
  EXPECT_EQ(registro.Texto(0), QStringLiteral("SETOR 3"));
  EXPECT_EQ(registro.Status(), QStringLiteral("3/5 registro(s) selecionado(s)"));
}

TEST_F(Navegacao, ANumberFieldThatIsNoNumberStopsTheSearch)
{
  preenche(3);
  // Three of these texts begin like a valid criterion: "1|x" and "2:" have a good first number and
  // ">=1a" a good operator. The whole text has to parse, so a good beginning is not enough.
  for (const char16_t *valor : {u"abc", u"1|x", u"2:", u">=1a"}) {
    ReiniciaGlobal();
    m_dialogos.clear();
    // Reset by hand because the source lives through the whole loop; the zero expected below means
    // that a refused search never opens it.
    m_origem.aberturas = 0;
    TControleNavegacao c(descricaoToy(m_origem), m_origem);
    c.Mostra();
    // This first criterion is valid on purpose. Its part of the condition is built before the
    // order is refused, so the empty des_condicao and par_condicao below show that nothing half
    // built is left behind.
    c.DefineTexto(0, QStringLiteral("setor"));
    c.DefineTexto(1, QString::fromUtf16(valor));
    c.Seleciona();
    const std::string caso = QString::fromUtf16(valor).toStdString();
    EXPECT_EQ(m_dialogos.texts(), QStringList{QStringLiteral("Campo \"Ordem\" vazio ou inválido.")}) << caso;
    EXPECT_EQ(m_origem.aberturas, 0) << caso;
    EXPECT_TRUE(c.Estado().idc_selecao) << caso;
    EXPECT_TRUE(c.Estado().des_condicao.isEmpty()) << caso;
    EXPECT_TRUE(c.Estado().par_condicao.isEmpty()) << caso;
    EXPECT_EQ(c.Foco(), QStringLiteral("editNroOrdem")) << caso;
    // The typed criteria stay for the user to mend.
    EXPECT_EQ(c.Texto(1), QString::fromUtf16(valor)) << caso;
  }
}

TEST_F(Navegacao, EachFieldSearchesItsColumnByItsKindAndOptions)
{
  TDescricaoNavegacao d;
  // Only the search column is set, since this test builds conditions and shows no records. With
  // acentos accented letters are put in upper case too; with contem a text field is searched by
  // like between % signs instead of by equality.
  const auto campo = [](const char *coluna, const char *tipo, bool acentos, bool contem) {
    TCampoNavegacao c;
    c.nome = c.colunaPesquisa = QString::fromLatin1(coluna);
    c.tipo = QString::fromLatin1(tipo);
    c.acentos = acentos;
    c.contem = contem;
    return c;
  };
  d.campos = {campo("b.COD_ACAO", "C", true, true),    campo("DES_LINK_ACAO", "C", false, true),
              campo("b.COD_TIPO_ACAO", "C", true, false), campo("nro_ordem", "N", true, true),
              campo("dat_alteracao", "D", true, true),  campo("dat_hor_erro", "DT", true, true),
              campo("cpf_usuario", "M", true, true),    campo("IDC_ATIVO", "C", true, true)};
  // Index 7 is IDC_ATIVO. The conversion runs before the % signs are added, so the typed "NÃO"
  // becomes "N" and is bound as "%N%".
  d.campos[7].valorPesquisa = [](const QString &t) { return ConverteSN(t); };
  // A field that builds its own condition, numbered along with the others.
  TCampoNavegacao operador;
  operador.nome = QStringLiteral("cboxCodOperador");
  // A hook that builds its own condition must do what the control does for other fields: add " and
  // " only when something precedes it, and append exactly one parameter per placeholder. A text
  // with no known operator leaves both the condition and the list as they were.
  operador.montaCondicao = [](t_estado_navegacao &e, const QString &texto) {
    const QString simbolo = ConverteTextoOperador(texto);
    if (simbolo.isEmpty())
      return;
    if (!e.des_condicao.isEmpty())
      e.des_condicao += QStringLiteral(" and ");
    // The number comes from the list's size before the append, so the placeholder and the
    // parameter's name agree. With eight parameters already there, both are Pesquisa9.
    e.des_condicao += QStringLiteral("COD_OPERADOR = :Pesquisa%1").arg(e.par_condicao.size() + 1);
    e.par_condicao << gt_parcon{QStringLiteral("Pesquisa%1").arg(e.par_condicao.size() + 1), QStringLiteral("O"),
                                simbolo};
  };
  d.campos << operador;
  // A field the screen shows but does not search.
  TCampoNavegacao soMostra;
  // Without a colunaPesquisa the field takes no part in the search: ten texts are typed below, but
  // only nine parameters result.
  soMostra.nome = QStringLiteral("editObservacao");
  soMostra.coluna = QStringLiteral("DES_OBSERVACAO");
  d.campos << soMostra;
  TControleNavegacao c(d, m_origem);
  const char16_t *textos[] = {u"petr", u"ação", u"on", u"<=12", u"01/02/2024", u"05/03/2024 14:30:15",
                              u"123", u"NÃO", u"MAIOR OU IGUAL A", u"ignorado"};
  for (int i = 0; i < 10; ++i)
    c.DefineTexto(i, QString::fromUtf16(textos[i]));
  ASSERT_TRUE(c.MontaCondicao());
  EXPECT_EQ(c.Estado().des_condicao, QStringLiteral("upper (b.COD_ACAO) like :Pesquisa1 and "
                                           "upper (DES_LINK_ACAO) like :Pesquisa2 and "
                                           "upper (b.COD_TIPO_ACAO) = :Pesquisa3 and "
                                           "nro_ordem <= :Pesquisa4 and "
                                           "dat_alteracao = :Pesquisa5 and "
                                           "dat_hor_erro = :Pesquisa6 and "
                                           "upper (cpf_usuario) = :Pesquisa7 and "
                                           "upper (IDC_ATIVO) like :Pesquisa8 and "
                                           "COD_OPERADOR = :Pesquisa9"));
  // The kind decides the bound type: numbers arrive as qlonglong, dates as QDate read day first,
  // so 01/02/2024 is 1 February. The second field ignores accents, so "ação" has only its plain
  // letters raised, giving "AçãO". The "M" field is compared whole although contem is set.
  const QList<QVariant> esperados = {QStringLiteral("%PETR%"),
                                     QString::fromUtf16(u"%AçãO%"),
                                     QStringLiteral("ON"),
                                     qlonglong(12),
                                     QDate(2024, 2, 1),
                                     QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)),
                                     QStringLiteral("123"),
                                     QStringLiteral("%N%"),
                                     QStringLiteral(">=")};
  ASSERT_EQ(c.Estado().par_condicao.size(), esperados.size());
  for (qsizetype i = 0; i < esperados.size(); ++i)
    EXPECT_EQ(c.Estado().par_condicao[i].valor, esperados[i]) << i;

  // Empty fields add nothing; only the typed one remains.
  for (int i = 0; i < 10; ++i)
    c.DefineTexto(i, i == 2 ? QStringLiteral("pn") : QString());
  // Each call builds the condition from nothing, so numbering restarts: the field that was
  // :Pesquisa3 before is :Pesquisa1 now that it stands alone.
  ASSERT_TRUE(c.MontaCondicao());
  EXPECT_EQ(c.Estado().des_condicao, QStringLiteral("upper (b.COD_TIPO_ACAO) = :Pesquisa1"));
}

// A field that knows its column's length never searches with a longer
// value: the database would refuse the statement.
TEST_F(Navegacao, ASearchTextLongerThanItsColumnIsCutToIt)
{
  TDescricaoNavegacao d;
  const auto campo = [](const char *coluna, int tamanhoColuna, bool contem) {
    TCampoNavegacao c;
    c.nome = c.colunaPesquisa = QString::fromLatin1(coluna);
    c.tamanhoColuna = tamanhoColuna;
    c.contem = contem;
    return c;
  };
  // The middle argument is the column's length, and 0 means no limit, so the last field keeps all
  // 300 letters and both % signs.
  d.campos = {campo("DES_SETOR", 60, true), campo("b.COD_ACAO", 12, true), campo("b.COD_TIPO_ACAO", 3, false),
              campo("IDC_ATIVO", 1, true), campo("DES_OBSERVACAO", 0, true)};
  d.campos[3].valorPesquisa = [](const QString &t) { return ConverteSN(t); };
  TControleNavegacao c(d, m_origem);
  const QString textos[] = {QString(59, u'a'), QStringLiteral("petr4petr4petr4"), QStringLiteral("onpn"),
                            QStringLiteral("SIM"), QString(300, u'o')};
  for (int i = 0; i < 5; ++i)
    c.DefineTexto(i, textos[i]);
  ASSERT_TRUE(c.MontaCondicao());
  // The % signs count towards the length. 59 letters with both signs make 61 for a column of 60,
  // so the leading one is given up and the trailing one kept. "PETR4PETR4PE" fills its 12 places,
  // and "S" its single one, leaving no room for either sign.
  const QList<QVariant> esperados = {QString(59, u'A') + QLatin1Char('%'), QStringLiteral("PETR4PETR4PE"),
                                     QStringLiteral("ONP"), QStringLiteral("S"),
                                     QLatin1Char('%') + QString(300, u'O') + QLatin1Char('%')};
  ASSERT_EQ(c.Estado().par_condicao.size(), esperados.size());
  for (qsizetype i = 0; i < esperados.size(); ++i)
    EXPECT_EQ(c.Estado().par_condicao[i].valor, esperados[i]) << i;
}

TEST_F(Navegacao, IncPressedThreeTimesInsertsTwoWithoutAsking)
{
  preenche(0);
  TControleNavegacao c(descricaoToy(m_origem), m_origem);
  c.Mostra();
  // The first Inc only opens an empty record for typing; each later one stores what was typed and
  // clears the fields for the next. Three presses therefore make two rows.
  c.Inclui();
  EXPECT_TRUE(c.Estado().idc_inclusao);
  EXPECT_FALSE(c.Estado().idc_selecao);
  EXPECT_EQ(habilitados(c), QStringLiteral("Sel Inc"));
  EXPECT_EQ(c.Foco(), QStringLiteral("editDesSetor"));
  c.DefineTexto(0, QStringLiteral("BANCOS"));
  c.Inclui();
  EXPECT_EQ(c.Status(), QStringLiteral("1 registro(s) incluído(s)"));
  c.DefineTexto(0, QStringLiteral("ENERGIA"));
  c.Inclui();
  EXPECT_EQ(m_origem.linhas, (QList<QVariantMap>{linha(QStringLiteral("BANCOS")), linha(QStringLiteral("ENERGIA"))}));
  EXPECT_EQ(c.Status(), QStringLiteral("2 registro(s) incluído(s)"));
  // While inserting, nro_registro counts the rows stored so far, which is the number the status
  // shows.
  EXPECT_EQ(c.Estado().nro_registro, 2);
  EXPECT_TRUE(c.VerCamposVazios());
  EXPECT_EQ(c.Foco(), QStringLiteral("editDesSetor"));
  EXPECT_TRUE(m_dialogos.texts().isEmpty());

  // An empty mandatory field: nothing inserted, the count stays.
  c.DefineTexto(1, QStringLiteral("3"));
  c.Inclui();
  EXPECT_EQ(m_dialogos.texts(), QStringList{QStringLiteral("Campo \"Setor\" não pode ficar vazio.")});
  EXPECT_EQ(m_origem.linhas.size(), 2);
  EXPECT_EQ(c.Status(), QStringLiteral("2 registro(s) incluído(s)"));
  EXPECT_EQ(c.Texto(1), QStringLiteral("3"));

  // Sel leaves the inclusion without saving; the record limit is tested first.
  c.Seleciona();
  // The order "3" is still typed at this point, yet leaving by Sel neither asks nor stores it.
  // Closing the screen behaves differently and asks about a typed record.
  EXPECT_TRUE(c.Estado().idc_selecao);
  EXPECT_EQ(c.Status(), QString());
  EXPECT_EQ(m_origem.linhas.size(), 2);
}

TEST_F(Navegacao, AFieldWithoutAColumnKeepsNoStaleTextWhenARecordShows)
{
  preenche(2);
  TDescricaoNavegacao d = descricaoToy(m_origem);
  TCampoNavegacao nota;
  // With neither column set, no record can supply this field's text. The draft typed into it has
  // to be blanked when a record appears, or it would look like an edit of that record on the next
  // move.
  nota.nome = QStringLiteral("editNota");
  d.campos << nota;
  TControleNavegacao c(d, m_origem);
  c.Mostra();
  c.DefineTexto(2, QStringLiteral("rascunho"));
  c.Seleciona();
  EXPECT_EQ(c.Texto(0), QStringLiteral("SETOR 1"));
  EXPECT_TRUE(c.Texto(2).isEmpty());
  // Nothing changed, so the move asks nothing.
  c.Proximo();
  EXPECT_TRUE(m_dialogos.texts().isEmpty());
}

TEST_F(Navegacao, ARecordLimitStopsIncBeforeAnythingElse)
{
  TDescricaoNavegacao d = descricaoToy(m_origem);
  int consultas = 0;
  // Returning false refuses the insertion. The counter shows that one press asks once, and the
  // mode and the highlight stay as they were before it.
  d.verLimite = [&](TControleNavegacao &) {
    ++consultas;
    return false;
  };
  TControleNavegacao c(d, m_origem);
  c.Mostra();
  c.Inclui();
  EXPECT_EQ(consultas, 1);
  EXPECT_FALSE(c.Estado().idc_inclusao);
  EXPECT_EQ(c.Destacado(), QStringLiteral("Sel"));
}

// Removing record p shows record p - 1, or the new first one when p was 1. From 4 rows, removing
// the third shows "SETOR 2" as 2/3; from 2 rows, removing the first shows "SETOR 2" as 1/1.
TEST_F(Navegacao, RemovalShowsThePreviousRecordOrTheNewFirstAndRecounts)
{
  struct Caso {
    int n;
    const char *passos;
    const char *mostrado;
    const char16_t *status;
    const char *habilitados;
    bool selecao;
  } casos[] = {
      {3, "Sel Rem", "SETOR 2", u"1/2 registro(s) selecionado(s)", "Sel prX Ult Inc Rem Lis", false},
      {3, "Sel prX Rem", "SETOR 1", u"1/2 registro(s) selecionado(s)", "Sel prX Ult Inc Rem Lis", false},
      {3, "Sel Ult Rem", "SETOR 2", u"2/2 registro(s) selecionado(s)", "Sel Pri Ant Inc Rem Lis", false},
      {4, "Sel prX prX Rem", "SETOR 2", u"2/3 registro(s) selecionado(s)", "Sel Pri prX Ant Ult Inc Rem Lis", false},
      {2, "Sel Rem", "SETOR 2", u"1/1 registro(s) selecionado(s)", "Sel Inc Rem Lis", false},
      {2, "Sel Ult Rem", "SETOR 1", u"1/1 registro(s) selecionado(s)", "Sel Inc Rem Lis", false},
      // The only record: back to selection with empty fields.
      {1, "Sel Rem", "", u"", "Sel Inc", true},
  };
  for (const Caso &k : casos) {
    const std::string caso = std::to_string(k.n) + ": " + k.passos;
    recomeca(k.n);
    TControleNavegacao c(descricaoToy(m_origem), m_origem);
    c.Mostra();
    executa(c, QString::fromLatin1(k.passos));
    // No reply is set for these cases, and the scripted dialogs then answer yes, so the removal
    // goes ahead.
    EXPECT_EQ(m_dialogos.texts(), QStringList{QStringLiteral("Confirma a exclusão do registro?")}) << caso;
    EXPECT_EQ(c.Estado().qtd_registros, k.n - 1) << caso;
    EXPECT_EQ(c.Texto(0), QString::fromLatin1(k.mostrado)) << caso;
    EXPECT_EQ(c.Status(), QString::fromUtf16(k.status)) << caso;
    EXPECT_EQ(habilitados(c), QString::fromLatin1(k.habilitados)) << caso;
    EXPECT_EQ(c.Estado().idc_selecao, k.selecao) << caso;
  }

  // No keeps the record; the screen's own refusal comes before the question.
  recomeca(2);
  TDescricaoNavegacao d = descricaoToy(m_origem);
  // Captured by reference, so the same control can be allowed first and refused later. The list
  // still holds a single question at the end because the refused removal never gets as far as
  // asking.
  bool permite = true;
  d.permiteRemocao = [&](TControleNavegacao &) { return permite; };
  TControleNavegacao c(d, m_origem);
  c.Mostra();
  c.Seleciona();
  m_dialogos.answer(false);
  c.Remove();
  EXPECT_EQ(m_origem.linhas.size(), 2);
  permite = false;
  c.Remove();
  EXPECT_EQ(m_dialogos.texts(), QStringList{QStringLiteral("Confirma a exclusão do registro?")});
  EXPECT_EQ(m_origem.linhas.size(), 2);
}

TEST_F(Navegacao, AnEditedRecordIsValidatedBeforeEveryMove)
{
  preenche(3);
  TControleNavegacao c(descricaoToy(m_origem), m_origem);
  c.Mostra();
  c.Seleciona();

  // Unchanged: moves without a question.
  c.Proximo();
  EXPECT_TRUE(m_dialogos.texts().isEmpty());
  EXPECT_EQ(c.Estado().nro_registro, 2);

  // Changed, answered No: moves on, the database keeps the old text.
  c.DefineTexto(0, QStringLiteral("OUTRO"));
  m_dialogos.answer(false);
  c.Proximo();
  EXPECT_EQ(m_dialogos.texts(), QStringList{QStringLiteral("Confirma a alteração do registro?")});
  EXPECT_EQ(c.Estado().nro_registro, 3);
  // linhas[1] is record 2, the one being left. The move has already gone on to record 3, so the
  // text now on show says nothing about what was stored.
  EXPECT_EQ(m_origem.linhas[1].value(QStringLiteral("DES_SETOR")), QVariant(QStringLiteral("SETOR 2")));
  EXPECT_EQ(c.Texto(0), QStringLiteral("SETOR 3"));
  EXPECT_TRUE(c.Estado().idc_alteracao);

  // An emptied mandatory field: the message, the text back, no move.
  m_dialogos.clear();
  // Blanks alone count as empty. The check comes before the confirmation, so the user is never
  // asked to confirm a change that cannot be stored.
  c.DefineTexto(0, QStringLiteral("  "));
  c.Anterior();
  EXPECT_EQ(m_dialogos.texts(), QStringList{QStringLiteral("Campo \"Setor\" não pode ficar vazio.")});
  EXPECT_EQ(c.Estado().nro_registro, 3);
  EXPECT_EQ(c.Texto(0), QStringLiteral("SETOR 3"));
  EXPECT_EQ(c.Foco(), QStringLiteral("editDesSetor"));

  // Answered Yes: saved, then the move.
  m_dialogos.clear();
  c.DefineTexto(0, QStringLiteral("NOVO"));
  c.Primeiro();
  EXPECT_EQ(m_dialogos.texts(), QStringList{QStringLiteral("Confirma a alteração do registro?")});
  // The change has to be stored before the move: the hook writes to the current position, so after
  // moving to the first record it would overwrite "SETOR 1" instead of record 3.
  EXPECT_EQ(m_origem.linhas[2].value(QStringLiteral("DES_SETOR")), QVariant(QStringLiteral("NOVO")));
  EXPECT_EQ(c.Estado().nro_registro, 1);

  // A screen's own check refuses a value.
  TDescricaoNavegacao d = descricaoToy(m_origem);
  // True accepts the field. Other fields and other names pass at once; only "SETOR 2" reaches
  // FalhaCampo, which shows the message and whose result refuses the value. The refusal ends in
  // the old text and no move, as with an empty mandatory field.
  d.validaCampo = [](TControleNavegacao &ctl, int campo, const QString &) {
    return campo != 0 || ctl.Texto(0) != QLatin1String("SETOR 2")
           || ctl.FalhaCampo(0, QStringLiteral("Setor com a descrição \"SETOR 2\" já existe."));
  };
  TControleNavegacao outro(d, m_origem);
  outro.Mostra();
  outro.Seleciona();
  m_dialogos.clear();
  outro.DefineTexto(0, QStringLiteral("SETOR 2"));
  outro.Ultimo();
  EXPECT_EQ(m_dialogos.texts(), QStringList{QStringLiteral("Setor com a descrição \"SETOR 2\" já existe.")});
  EXPECT_EQ(outro.Texto(0), QStringLiteral("SETOR 1"));
  EXPECT_EQ(outro.Estado().nro_registro, 1);

  // A read-only screen neither asks nor saves on a move.
  d.somenteLeitura = true;
  TControleNavegacao leitura(d, m_origem);
  leitura.Mostra();
  leitura.Seleciona();
  m_dialogos.clear();
  leitura.DefineTexto(0, QStringLiteral("X"));
  leitura.Proximo();
  EXPECT_TRUE(m_dialogos.texts().isEmpty());
  EXPECT_EQ(leitura.Estado().nro_registro, 2);
}

// A change the screen could not store (its hook said so) keeps the typed
// text and the record, on a move and on Fechar; stored, the move goes on.
TEST_F(Navegacao, AChangeThatCouldNotBeStoredKeepsTheTextAndTheRecord)
{
  preenche(3);
  bool grava = false;
  TDescricaoNavegacao d = descricaoToy(m_origem);
  // The plain hook returns nothing and so cannot report a failure. It is removed here to make
  // gravaAlteracao, whose result decides whether the move goes on, the only way to store.
  d.altera = nullptr;
  d.gravaAlteracao = [this, &grava](TControleNavegacao &c) {
    if (grava)
      m_origem.linhas[m_origem.atual - 1] = linha(c.Texto(0), c.Texto(1).toInt());
    return grava;
  };
  TControleNavegacao c(d, m_origem);
  c.Mostra();
  c.Seleciona();
  c.Proximo();
  c.DefineTexto(1, QStringLiteral("9"));
  c.Proximo();
  EXPECT_EQ(m_dialogos.texts(), QStringList{QStringLiteral("Confirma a alteração do registro?")});
  EXPECT_EQ(c.Estado().nro_registro, 2);
  EXPECT_EQ(c.Texto(1), QStringLiteral("9"));
  EXPECT_EQ(c.Foco(), QStringLiteral("editNroOrdem"));
  // Fechar tries to store again, fails again and returns false, so the screen stays open with the
  // typed 9. After grava turns true the same pending edit is asked about once more and saved.
  EXPECT_FALSE(c.Fecha());
  EXPECT_EQ(c.Texto(1), QStringLiteral("9"));

  grava = true;
  m_dialogos.clear();
  c.Proximo();
  EXPECT_EQ(m_dialogos.texts(), QStringList{QStringLiteral("Confirma a alteração do registro?")});
  EXPECT_EQ(c.Estado().nro_registro, 3);
  EXPECT_EQ(m_origem.linhas[1].value(QStringLiteral("NRO_ORDEM")), QVariant(9));
}

TEST_F(Navegacao, FecharByMode)
{
  struct Caso {
    const char *passos;
    // A null pointer leaves the field as the steps left it, while an empty string overwrites it
    // with nothing.
    const char *digitado;  // typed into the name before Fechar
    bool somenteLeitura;
    bool resposta;
    bool fecha;
    // The one text the dialogs should record, be it a question or a message; null means that
    // closing stays silent.
    const char16_t *pergunta;
    int linhas;  // rows afterwards (3 before)
  } casos[] = {
      {"", "X", false, true, true, nullptr, 3},
      {"Inc", "", false, true, true, nullptr, 3},
      {"Inc", "NOVO", false, true, true, u"Confirma a inclusão do registro?", 4},
      {"Inc", "NOVO", false, false, true, u"Confirma a inclusão do registro?", 3},
      {"Sel", nullptr, false, true, true, nullptr, 3},
      {"Sel", "MUDADO", false, false, true, u"Confirma a alteração do registro?", 3},
      {"Sel", " ", false, true, false, u"Campo \"Setor\" não pode ficar vazio.", 3},
      {"Sel", " ", true, true, true, nullptr, 3},
  };
  // A criterion typed in selection mode is no change, and an insertion with nothing typed is
  // dropped silently. Answering no discards the typing but still closes. Only a blank mandatory
  // name keeps the screen open, and a read-only screen skips even that check.
  for (const Caso &k : casos) {
    const std::string caso = std::string(k.passos) + " / " + (k.digitado ? k.digitado : "(nada)");
    recomeca(3);
    TDescricaoNavegacao d = descricaoToy(m_origem);
    d.somenteLeitura = k.somenteLeitura;
    TControleNavegacao c(d, m_origem);
    c.Mostra();
    executa(c, QString::fromLatin1(k.passos));
    if (k.digitado)
      c.DefineTexto(0, QString::fromLatin1(k.digitado));
    if (k.pergunta)
      m_dialogos.answer(k.resposta);
    EXPECT_EQ(c.Fecha(), k.fecha) << caso;
    EXPECT_EQ(m_dialogos.texts(), k.pergunta ? QStringList{QString::fromUtf16(k.pergunta)} : QStringList{}) << caso;
    EXPECT_EQ(m_origem.linhas.size(), k.linhas) << caso;
  }
}

TEST_F(Navegacao, CapabilitiesAndScreenButtons)
{
  preenche(2);
  TDescricaoNavegacao d = descricaoToy(m_origem);
  // With insertion turned off the button is hidden and disabled, and calling Inclui() directly
  // further down does not enter the insertion mode either.
  d.inclusao = false;
  int importacoes = 0;
  TBotaoNavegacao desdobra;
  desdobra.palavra = QStringLiteral("Desdobra");
  desdobra.vinculado = true;
  TBotaoNavegacao importa;
  importa.palavra = QStringLiteral("Importar");
  importa.acao = [&](TControleNavegacao &) { ++importacoes; };
  TBotaoNavegacao param;
  param.palavra = QStringLiteral("Param");
  param.soManutencao = true;
  d.botoes = {desdobra, importa, param};
  d.campos[1].soPesquisa = true;
  // The two values differ, so the current user is not the administrator and the soManutencao
  // button stays hidden. Making them equal has its effect at the next Mostra().
  g_cpf_administrador = QStringLiteral("41809327504");
  g_cpf_usuario = QStringLiteral("11144477735");
  TControleNavegacao c(d, m_origem);
  c.Mostra();
  EXPECT_FALSE(c.Visivel(QStringLiteral("Inc")));
  EXPECT_FALSE(c.Habilitado(QStringLiteral("Inc")));
  EXPECT_TRUE(c.Visivel(QStringLiteral("Rem")));
  // The maintainer-only button shows by the rights at each showing.
  EXPECT_FALSE(c.Visivel(QStringLiteral("Param")));
  g_cpf_usuario = g_cpf_administrador;
  c.Mostra();
  EXPECT_TRUE(c.Visivel(QStringLiteral("Param")));
  EXPECT_TRUE(m_dialogos.texts().isEmpty()) << m_dialogos.texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(c.Habilitado(QStringLiteral("Desdobra")));
  EXPECT_TRUE(c.Habilitado(QStringLiteral("Importar")));
  // An empty answer means the focus may stay in the field; otherwise the answer names where it has
  // to go. The same field returns "Sel" once records are showing, because it is only a search
  // criterion.
  EXPECT_TRUE(c.EntraCampo(1).isEmpty());
  c.Inclui();
  EXPECT_FALSE(c.Estado().idc_inclusao);

  c.Seleciona();
  EXPECT_TRUE(c.Habilitado(QStringLiteral("Desdobra")));
  // Typed only as a criterion: outside selection the focus goes to the bar.
  EXPECT_EQ(c.EntraCampo(1), QStringLiteral("Sel"));
  EXPECT_TRUE(c.EntraCampo(0).isEmpty());
  c.BotaoExtra(QStringLiteral("Importar"));
  EXPECT_EQ(importacoes, 1);
  EXPECT_EQ(c.Destacado(), QStringLiteral("Importar"));
  c.Seleciona();
  EXPECT_FALSE(c.Habilitado(QStringLiteral("Desdobra")));
}

TEST_F(Navegacao, TheScreensOwnRulesOnEnteringAndLeavingAField)
{
  preenche(2);
  TDescricaoNavegacao d = descricaoToy(m_origem);
  // Entering the order without a name goes back to the name; an empty
  // order gets 1. Leaving a typed name locks the order and sends the focus
  // to the bar.
  d.entraCampo = [](TControleNavegacao &c, int campo) {
    // The default order is filled in before the name is tested, so it stays even when the focus is
    // sent back: entering with both fields empty gives "1" in the order and "editDesSetor" as the
    // answer.
    if (campo != 1)
      return QString();
    if (c.Texto(1).isEmpty())
      c.DefineTexto(1, QStringLiteral("1"));
    return c.Texto(0).isEmpty() ? QStringLiteral("editDesSetor") : QString();
  };
  // Leaving the name empty changes nothing. Otherwise the order is locked and the returned word
  // becomes the new focus, which Foco() then reports.
  d.saiCampo = [](TControleNavegacao &c, int campo) {
    if (campo != 0 || c.Texto(0).isEmpty())
      return QString();
    c.HabilitaCampo(1, false);
    return QStringLiteral("Inc");
  };
  TControleNavegacao c(d, m_origem);
  c.Mostra();
  EXPECT_EQ(c.EntraCampo(1), QStringLiteral("editDesSetor"));
  EXPECT_EQ(c.Texto(1), QStringLiteral("1"));
  c.DefineTexto(0, QStringLiteral("BANCOS"));
  EXPECT_TRUE(c.EntraCampo(1).isEmpty());
  // The register has only fields 0 and 1. An index outside them, like the -1 further down, gets an
  // empty answer instead of an error.
  EXPECT_TRUE(c.EntraCampo(5).isEmpty());
  // A rule that says nothing leaves the focus where the frame had it.
  EXPECT_TRUE(c.SaiCampo(1).isEmpty());
  EXPECT_EQ(c.Foco(), QStringLiteral("editDesSetor"));
  EXPECT_EQ(c.SaiCampo(0), QStringLiteral("Inc"));
  EXPECT_EQ(c.Foco(), QStringLiteral("Inc"));
  EXPECT_FALSE(c.CampoHabilitado(1));
  EXPECT_TRUE(c.SaiCampo(-1).isEmpty());

  // A criterion-only field goes to the bar before the screen is asked.
  d.campos[1].soPesquisa = true;
  TControleNavegacao so(d, m_origem);
  so.Mostra();
  so.Seleciona();
  // The order is emptied so that the screen's rule would leave a trace: had entraCampo run, the
  // text would now be "1". It stays empty, so the frame decided first.
  so.DefineTexto(1, QString());
  EXPECT_EQ(so.EntraCampo(1), QStringLiteral("Sel"));
  EXPECT_TRUE(so.Texto(1).isEmpty());
  // Without rules of its own a screen keeps the frame's behaviour.
  TControleNavegacao sem(descricaoToy(m_origem), m_origem);
  sem.Mostra();
  EXPECT_TRUE(sem.EntraCampo(1).isEmpty());
  EXPECT_TRUE(sem.SaiCampo(0).isEmpty());
  EXPECT_TRUE(sem.Texto(1).isEmpty());
}

}  // namespace
