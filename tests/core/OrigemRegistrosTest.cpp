/*
 * Tests TControleNavegacao over real queries, taken from OrigemLocal for the local database and
 * from OrigemCentral for the central one. Two toy descriptions supply the SQL, the search fields
 * and the actions, and the controller turns typed text into a selection, steps through it, removes
 * and lists. Each origin owns a selection query named after its screen and kept out of the shared
 * ones. The last test relies on that separation: it reuses the shared queries while a selection is
 * open and checks that the user's position holds.
 */
#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Navegacao.h"
#include "core/data/OrigemRegistros.h"
#include "core/data/Tabelas.h"
#include "tests/support/DataModuleFixture.h"

using ComandosSql::escreve;

namespace {

// A sector register over the local SETOR table.
TDescricaoNavegacao descricaoSetores()
{
  TDescricaoNavegacao d;
  d.classe = QStringLiteral("TfrmToySetores");
  d.select = QStringLiteral("select IDF_SETOR,\n       DES_SETOR\n  from SETOR");
  d.selectListagem = QStringLiteral("select DES_SETOR\n  from SETOR");
  // The parameter named here gets its value from valoresFixos by the same name, so the two must
  // change together. With 23 bound, that sector stays out of the selections and of the listing.
  d.condicoesFixas = QStringLiteral("IDF_SETOR <> :IdfFundos");
  d.valoresFixos = [] { return TValoresFixos{{QStringLiteral("IdfFundos"), 23}}; };
  d.ordem = QStringLiteral("DES_SETOR");
  TCampoNavegacao c;
  c.nome = QStringLiteral("editDesSetor");
  c.rotulo = QStringLiteral("Setor");
  // The column shown is also the one searched.
  c.coluna = c.colunaPesquisa = QStringLiteral("DES_SETOR");
  c.obrigatorio = true;
  d.campos = {c};
  // The key is read from the current record although no field shows it, which works because the
  // select brings IDF_SETOR. CommitRetaining makes the delete permanent while the transaction goes
  // on, so the controller can run the selection again afterwards.
  d.remove = [](TControleNavegacao &ctl) {
    TQuery &q = dtmTabelas->ibqeryAuxiliar();
    escreve(q, {"delete from SETOR where IDF_SETOR = :IdfSetor"});
    q.ParamByName(QStringLiteral("IdfSetor")).AsInteger(ctl.Valor(QStringLiteral("IDF_SETOR")).toLongLong());
    q.ExecSQL();
    dtmTabelas->ibtransAcoes().CommitRetaining();
  };
  return d;
}

// A register of the central change scripts by date and order.
TDescricaoNavegacao descricaoAlteracoes()
{
  TDescricaoNavegacao d;
  // The last test chooses between the two origins by this flag.
  d.central = true;
  // A statement that fails is logged under this name, which the failure test looks for.
  d.rotina = QStringLiteral("SelecionaToyAlteraBanco");
  d.select = QStringLiteral("select dat_alteracao, nro_ordem, des_sql\n  from alteracao_banco");
  d.ordem = QStringLiteral("dat_alteracao, nro_ordem");
  TCampoNavegacao data;
  data.nome = QStringLiteral("medtDatAlteracao");
  data.rotulo = QStringLiteral("Data");
  data.coluna = data.colunaPesquisa = QStringLiteral("dat_alteracao");
  // The field takes and shows dates day first: 01/02/2024 finds the rows of 2024-02-01.
  data.tipo = QStringLiteral("D");
  TCampoNavegacao ordem;
  ordem.nome = QStringLiteral("editNroOrdem");
  ordem.rotulo = QStringLiteral("Ordem");
  ordem.coluna = ordem.colunaPesquisa = QStringLiteral("nro_ordem");
  ordem.tipo = QStringLiteral("N");
  d.campos = {data, ordem};
  return d;
}

class OrigemRegistros : public LocalDataModuleTest {
protected:
  // Three change scripts on the central database, two on one day.
  void insereAlteracoes()
  {
    // The central database outlives a test, so rows left there would upset the exact counts.
    executaCentral(QStringLiteral("delete from alteracao_banco"));
    executaCentral(QStringLiteral("insert into alteracao_banco (dat_alteracao, nro_ordem, des_sql) values "
                                  "('2024-02-01', 1, 'update A'), ('2024-02-01', 2, 'update B'), "
                                  "('2024-03-05', 1, 'update C')"));
  }
};

TEST_F(OrigemRegistros, LocalSelectionFiltersByBoundValuesStepsRemovesAndLists)
{
  executaLocal({QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (30, 'Energia Elétrica')"),
                QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (31, 'Caixa D''Água')"),
                QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (32, 'Bancos')"),
                QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (33, 'Elétricas do Sul')")});
  // Both controllers of this test work on this one origin and so on the same selection query.
  TOrigemConsulta origem = OrigemLocal(QStringLiteral("frmToySetores"));
  TControleNavegacao c(descricaoSetores(), origem);
  c.Mostra();

  // Nothing typed: every sector but the fixed condition's, on the screen's
  // own query.
  c.Seleciona();
  EXPECT_EQ(c.Estado().qtd_registros, 4);
  EXPECT_EQ(c.Texto(0), QStringLiteral("Bancos"));
  // The frm of the screen's name gives way to ibqery for a local query, and to fdqery for a
  // central one.
  EXPECT_EQ(origem.Selecao().Nome(), QStringLiteral("ibqeryToySetores"));
  EXPECT_FALSE(m_dtm->Compartilhadas().contains(&origem.Selecao()));

  // Accents upper-cased on both sides; a quote is a value like any other.
  struct Caso {
    // The typed text matches anywhere in the name and in either case: "elétric" finds "Elétricas
    // do Sul" and "Energia Elétrica", and the first follows the order by. The text with or 1 = 1
    // finds nothing because it is bound as a value. Where nothing is found, primeiro is empty, so
    // the typed text is gone too.
    const char16_t *digitado;
    int total;
    const char16_t *primeiro;
  } casos[] = {
      {u"elétric", 2, u"Elétricas do Sul"},
      {u"d'água", 1, u"Caixa D'Água"},
      {u"' or 1 = 1 or '", 0, u""},
      {u"fundos", 0, u""},
  };
  for (const Caso &k : casos) {
    // Seleciona works as a switch: with records on show it goes back to selection, and from there
    // it runs the search. After an empty result the controller is already in selection, so a
    // further call would search before the new text is set.
    if (!c.Estado().idc_selecao)
      c.Seleciona();  // back to selection
    c.DefineTexto(0, QString::fromUtf16(k.digitado));
    // Cleared just before the search, so the dialogs checked below come from this case alone.
    m_dialogos->clear();
    c.Seleciona();
    const std::string caso = QString::fromUtf16(k.digitado).toStdString();
    EXPECT_EQ(c.Estado().qtd_registros, k.total) << caso;
    EXPECT_EQ(c.Texto(0), QString::fromUtf16(k.primeiro)) << caso;
    EXPECT_EQ(m_dialogos->texts(), k.total ? QStringList{} : QStringList{QStringLiteral("Nenhum registro encontrado.")})
        << caso;
  }

  ASSERT_TRUE(c.Estado().idc_selecao);
  c.DefineTexto(0, QStringLiteral("i"));
  c.Seleciona();
  ASSERT_EQ(c.Estado().qtd_registros, 3);  // Caixa D'Água, Elétricas do Sul, Energia Elétrica
  c.Ultimo();
  EXPECT_EQ(c.Texto(0), QStringLiteral("Energia Elétrica"));
  // From the third of three records back to the second, "Elétricas do Sul" with key 33, which is
  // the one removed next.
  c.Anterior();
  EXPECT_EQ(c.Valor(QStringLiteral("IDF_SETOR")).toInt(), 33);

  // The removal re-runs the selection and shows the record before.
  c.Remove();
  EXPECT_EQ(c.Estado().qtd_registros, 2);
  EXPECT_EQ(c.Estado().nro_registro, 1);
  EXPECT_EQ(c.Texto(0), QStringLiteral("Caixa D'Água"));
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from SETOR where IDF_SETOR = 33")), QStringLiteral("0"));

  // The listing reads the same scope and condition on the report query.
  QStringList listados;
  TDescricaoNavegacao d = descricaoSetores();
  // ASSERT_EQ returns without a value, so it can stand here only because the lambda returns
  // nothing. The loop starts without a First, so the query must arrive open and on its first
  // record.
  d.lista = [&](TControleNavegacao &, TQuery *relatorio) {
    ASSERT_EQ(relatorio, &m_dtm->ibqeryRelAuxiliar());
    for (; !relatorio->Eof(); relatorio->Next())
      listados << relatorio->FieldByName(QStringLiteral("DES_SETOR")).AsString().trimmed();
  };
  TControleNavegacao lista(d, origem);
  lista.Mostra();
  // The same "i" as before now finds two names, since record 33 is gone.
  lista.DefineTexto(0, QStringLiteral("i"));
  lista.Seleciona();
  lista.Lista();
  EXPECT_EQ(listados, (QStringList{QStringLiteral("Caixa D'Água"), QStringLiteral("Energia Elétrica")}));
  // The report query has to be closed once the listing ends, while the selection stays open for
  // the screen.
  EXPECT_FALSE(m_dtm->ibqeryRelAuxiliar().Active());
  EXPECT_TRUE(origem.Selecao().Active());
}

TEST_F(OrigemRegistros, CentralSelectionAndAFailureLoggedUnderTheRoutine)
{
  insereAlteracoes();
  TDescricaoNavegacao d = descricaoAlteracoes();

  TOrigemConsulta origem = OrigemCentral(QStringLiteral("frmToyAlteraBanco"), d.rotina);
  TControleNavegacao c(d, origem);
  c.Mostra();
  c.DefineTexto(0, QStringLiteral("01/02/2024"));
  c.Seleciona();
  // Two of the three scripts are of that day; the one of 5 March stays out.
  EXPECT_EQ(c.Estado().qtd_registros, 2);
  EXPECT_EQ(c.Texto(0), QStringLiteral("01/02/2024"));
  EXPECT_EQ(c.Texto(1), QStringLiteral("1"));
  c.Proximo();
  EXPECT_EQ(c.Texto(1), QStringLiteral("2"));
  EXPECT_EQ(origem.Selecao().Nome(), QStringLiteral("fdqeryToyAlteraBanco"));
  EXPECT_FALSE(m_dtm->Compartilhadas().contains(&origem.Selecao()));

  // A statement the server refuses: logged under the routine, no dialog, the
  // screen stays in selection with what was typed.
  d.select = QStringLiteral("select dat_alteracao, nro_ordem, coluna_inexistente\n  from alteracao_banco");
  // A second controller takes the changed description, with a column the table lacks, on the same
  // origin.
  TControleNavegacao falha(d, origem);
  falha.Mostra();
  falha.DefineTexto(1, QStringLiteral("1"));
  m_dialogos->clear();
  falha.Seleciona();
  EXPECT_TRUE(falha.Estado().idc_selecao);
  // Unlike a search that finds nothing, a failed one keeps the typed text, so the user can try
  // again.
  EXPECT_EQ(falha.Texto(1), QStringLiteral("1"));
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema where des_erro = "
                                           "'SelecionaToyAlteraBanco'")),
            QStringLiteral("1"));
}

// The stock register lost its records to a helper that reused the query its
// selection was open on: each shared query, opened, read and closed by a
// helper as a routine does, leaves a local and a central screen's selection
// where the user was.
TEST_F(OrigemRegistros, HelpersOnEverySharedQueryLeaveTheScreensSelectionInPlace)
{
  executaLocal({QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (30, 'Energia Elétrica')"),
                QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (31, 'Caixa D''Água')"),
                QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (32, 'Bancos')")});
  insereAlteracoes();

  struct Caso {
    const char *tela;
    TDescricaoNavegacao descricao;
    const char *coluna;
    // Indexed from 0 by passo below, so the list must follow the ordem of the description.
    QStringList valores;  // of the records in the selection's order
  } casos[] = {
      {"frmToySetores",
       descricaoSetores(),
       "DES_SETOR",
       {QStringLiteral("Bancos"), QStringLiteral("Caixa D'Água"), QStringLiteral("Energia Elétrica")}},
      {"frmToyAlteraBanco",
       descricaoAlteracoes(),
       "des_sql",
       {QStringLiteral("update A"), QStringLiteral("update B"), QStringLiteral("update C")}},
  };
  for (const Caso &k : casos) {
    SCOPED_TRACE(k.tela);
    // The central origin also needs the routine name for its log; the local one takes just the
    // screen's name.
    TOrigemConsulta origem = k.descricao.central ? OrigemCentral(QString::fromLatin1(k.tela), k.descricao.rotina)
                                                 : OrigemLocal(QString::fromLatin1(k.tela));
    TControleNavegacao c(k.descricao, origem);
    c.Mostra();
    c.Seleciona();
    ASSERT_EQ(c.Estado().qtd_registros, 3);
    int passo = 0;
    for (TQuery *q : m_dtm->Compartilhadas()) {
      q->SqlClear();
      // The prefix of the query's name tells its database: ib queries read the local SETOR, the
      // others the central alteracao_banco. Both tables were filled above, so the count can't be
      // 0.
      q->SqlAdd(q->Nome().startsWith(QLatin1String("ib")) ? QStringLiteral("select count(*) from SETOR")
                                                          : QStringLiteral("select count(*) from alteracao_banco"));
      q->Open();
      EXPECT_GT(q->Fields(0).AsInteger(), 0) << q->Nome().toStdString();
      q->Close();

      // passo runs 1, 2, 0, 1 and so on. At 0 the controller goes back with Primeiro, as there is
      // no fourth record to step to. nro_registro counts from 1, so passo 2 is record 3.
      passo = (passo + 1) % 3;
      if (passo == 0)
        c.Primeiro();
      else
        c.Proximo();
      EXPECT_EQ(c.Estado().nro_registro, passo + 1) << q->Nome().toStdString();
      // Reading the value as well as the number shows that the query itself still stands on the
      // right row.
      EXPECT_EQ(c.Valor(QString::fromLatin1(k.coluna)).toString().trimmed(), k.valores[passo])
          << q->Nome().toStdString();
    }
    EXPECT_TRUE(origem.Selecao().Active());
  }
}

}  // namespace
