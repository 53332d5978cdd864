/*
 * Renames stock codes through AlteraCodigo against a local database and compares the tables, row
 * by row as text, with what a rename should leave. The fixture seeds two families of codes that
 * partly overlap, and estado() turns the affected tables into one string each, so a test can
 * compare them with literals or with a snapshot taken earlier. AlteraCodigo works in the module's
 * open transaction: the two successful renames are committed by the test itself, and the failure
 * cases check that pending work of the caller survives. The failure cases also read the central
 * error log.
 */
#include "core/base/Global.h"
#include "core/data/Tabelas.h"
#include "core/sync/AlteracaoCodigo.h"
#include "tests/support/DataModuleFixture.h"

#include <map>

namespace {

// Holds the seed rows, the SQL builders for them and the snapshot of the tables. The expected
// strings in the tests are worked out from these seeds, so a changed or added row has to be
// followed through each of them.
class AlteraCodigoTeste : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    g_idf_usuario = 1;
    g_idf_perfil = 1;
    g_cpf_usuario = QStringLiteral("12345678909");

    // The seeds differ on purpose where the codes meet. ABCD3 has quotes for 13, 14 and 17 March
    // and WXYZ3 for 17 and 18, so only the 17th collides, with 12 against 12.5 showing which quote
    // survived. Sector 5 against 7 does the same for the ACAO row, and user 1 lists both codes,
    // which would give a duplicate after the rename.
    executaLocal({
        acao("ABCD3", "ABCD", "ON", 5, "010"),
        acao("ABCD4", "ABCD", "PN", 5, "010"),
        acao("ABCD11", "ABCD", "UNT", 5, "010"),
        acao("ABCD3F", "ABCD", "ON", 5, "020"),
        // The new code's stock, already imported with two quotes.
        acao("WXYZ3", "WXYZ", "ON", 7, "010"),
        // Holds the old code, but not at its start.
        acao("ZABCD3", "ZABCD", "ON", 9, "010"),
        cotacao("ABCD3", "2025-03-13", "10"),
        cotacao("ABCD3", "2025-03-14", "11"),
        cotacao("ABCD3", "2025-03-17", "12"),
        cotacao("ABCD4", "2025-03-14", "20"),
        cotacao("ABCD11", "2025-03-14", "30"),
        cotacao("ABCD3F", "2025-03-14", "10.5"),
        cotacao("WXYZ3", "2025-03-17", "12.5"),
        cotacao("WXYZ3", "2025-03-18", "13"),
        cotacao("ZABCD3", "2025-03-14", "1"),
        QStringLiteral("insert into ACAO_LISTA_NEGRA values ('ABCD3', 1, '2025-03-01')"),
        QStringLiteral("insert into ACAO_USUARIO values ('ABCD3', 1, 1)"),
        QStringLiteral("insert into ACAO_USUARIO values ('ABCD4', 1, 1)"),
        QStringLiteral("insert into ACAO_USUARIO values ('WXYZ3', 1, 1)"),
        QStringLiteral("insert into ACAO_NEGRITO values ('ABCD3', 1)"),
        QStringLiteral("insert into ACAO_CART_RECOM values (1, 1, 0, '2025-03-01', 'ABCD3', 50)"),
        QStringLiteral("insert into PARAM_LINK_ACAO values ('Site', 'G', 'ABCD3', 'abcd3')"),
        QStringLiteral("insert into ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL,"
                       " VLR_FECHAMENTO) values (0, '2025-03-17', 'ABCD3', 1, 1, 12)"),
        QStringLiteral("insert into ACAO_LINK_VERIFICA values ('Site', 'G', 'ABCD3')"),
        QStringLiteral("insert into CORRIGE_COTACAO values ('ABCD3', 'D', '2025-01-02', 2, 'U')"),
        QStringLiteral("insert into ALTERACAO_ACAO values ('QRST3', 'ABCD3', '2024-05-01')"),
        // Both codes begin with the old prefix.
        QStringLiteral("insert into ALTERACAO_ACAO values ('ABCD4', 'ABCD11', '2024-06-01')"),
    });
  }

  // The insert names no columns, so it relies on the column order of ACAO: code, description,
  // type, market, sector. The four texts are replaced in one pass, which leaves %5 as the lowest
  // marker for the number in the second arg call.
  static QString acao(const char *codigo, const char *descricao, const char *tipo, int setor, const char *mercado)
  {
    return QStringLiteral("insert into ACAO values ('%1', '%2', '%3', '%4', %5)")
        .arg(QLatin1String(codigo), QLatin1String(descricao), QLatin1String(tipo), QLatin1String(mercado))
        .arg(setor);
  }
  static QString cotacao(const char *codigo, const char *data, const char *fechamento)
  {
    return QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO, QTD_TITULOS)"
                          " values ('%1', '%2', %3, 100)")
        .arg(QLatin1String(codigo), QLatin1String(data), QLatin1String(fechamento));
  }

  // Runs the statements in the module's shared transaction. With confirma false they stay pending
  // there, which is how the failure test plays a caller with unfinished work.
  void executaLocal(const QStringList &comandos, bool confirma = true)
  {
    TQuery &q = m_dtm->ibqeryAuxiliar2();
    for (const QString &sql : comandos) {
      q.SqlClear();
      q.SqlAdd(sql);
      q.ExecSQL();
    }
    if (confirma)
      m_dtm->ibtransAcoes().Commit();
  }

  // Every table the change touches, row by row.
  std::map<QString, QString> estado()
  {
    // Rows are sorted because SQL promises no order of its own. Sorting by code alone is enough
    // while the seeds hold at most one row per code in those tables; a second one would need a
    // finer sort. The casts let the server write the decimals with their full scale, as in
    // 12.5000.
    const std::pair<const char *, const char *> consultas[] = {
        {"ACAO", "select * from ACAO order by COD_ACAO"},
        {"COTACAO", "select COD_ACAO, DAT_ACAO, cast(VLR_FECHAMENTO as varchar(20)), QTD_TITULOS from COTACAO"
                    " order by COD_ACAO, DAT_ACAO"},
        {"ACAO_LISTA_NEGRA", "select * from ACAO_LISTA_NEGRA order by COD_ACAO"},
        {"ACAO_USUARIO", "select * from ACAO_USUARIO order by COD_ACAO"},
        {"ACAO_NEGRITO", "select * from ACAO_NEGRITO order by COD_ACAO"},
        {"ACAO_CART_RECOM", "select * from ACAO_CART_RECOM order by COD_ACAO"},
        {"PARAM_LINK_ACAO", "select * from PARAM_LINK_ACAO order by COD_ACAO"},
        {"ACAO_DESTAQUE", "select COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL,"
                          " cast(VLR_FECHAMENTO as varchar(20)) from ACAO_DESTAQUE order by COD_ACAO"},
        {"ACAO_LINK_VERIFICA", "select * from ACAO_LINK_VERIFICA order by COD_ACAO"},
        {"CORRIGE_COTACAO", "select COD_ACAO, COD_OPERACAO, DAT_INICIO, cast(VLR_PROPORCAO as varchar(20)),"
                            " IDT_TIPO from CORRIGE_COTACAO order by COD_ACAO"},
        {"ALTERACAO_ACAO", "select * from ALTERACAO_ACAO order by COD_ACAO_DE, COD_ACAO_PARA"},
    };
    std::map<QString, QString> tabelas;
    for (const auto &[tabela, sql] : consultas)
      tabelas[QLatin1String(tabela)] = consultaLocal(QLatin1String(sql));
    return tabelas;
  }
};

TEST_F(AlteraCodigoTeste, APrefixMovesEveryStockWithItsWholeHistoryAndItsUserRows)
{
  // ABCD is only a prefix here, so ABCD3, ABCD4, ABCD11 and ABCD3F all move, while ZABCD3 must
  // stay.
  AlteraCodigo(QStringLiteral("ABCD"), QStringLiteral("WXYZ"), QStringLiteral("A"));
  m_dtm->ibtransAcoes().Commit();

  // The ABCD3 rows in ACAO_NEGRITO and ACAO_LINK_VERIFICA are dropped, not moved, hence the two
  // empty strings. ALTERACAO_ACAO is rewritten in both columns: ABCD4 to ABCD11 becomes WXYZ4 to
  // WXYZ11, and QRST3 stays as the origin of WXYZ3. WXYZ11 sorts before WXYZ3 because codes
  // compare as text.
  const std::map<QString, QString> esperado = {
      // No second WXYZ3; the stocks made under the new prefix take the
      // description of a stock named by the bare prefix: none.
      {"ACAO", "WXYZ11||UNT|010|5;WXYZ3|WXYZ|ON|010|7;WXYZ3F||ON|020|5;WXYZ4||PN|010|5;ZABCD3|ZABCD|ON|010|9"},
      // The day both codes had keeps the new code's quote; every other day
      // of the old history joins it.
      {"COTACAO", "WXYZ11|14/03/2025|30.0000|100;"
                  "WXYZ3|13/03/2025|10.0000|100;WXYZ3|14/03/2025|11.0000|100;"
                  "WXYZ3|17/03/2025|12.5000|100;WXYZ3|18/03/2025|13.0000|100;"
                  "WXYZ3F|14/03/2025|10.5000|100;WXYZ4|14/03/2025|20.0000|100;ZABCD3|14/03/2025|1.0000|100"},
      {"ACAO_LISTA_NEGRA", "WXYZ3|1|01/03/2025"},
      // The list already held WXYZ3: one entry.
      {"ACAO_USUARIO", "WXYZ3|1|1;WXYZ4|1|1"},
      {"ACAO_NEGRITO", ""},
      {"ACAO_CART_RECOM", "1|1|0|01/03/2025|WXYZ3|50"},
      {"PARAM_LINK_ACAO", "Site|G|WXYZ3|abcd3"},
      {"ACAO_DESTAQUE", "0|17/03/2025|WXYZ3|1|1|12.0000"},
      {"ACAO_LINK_VERIFICA", ""},
      {"CORRIGE_COTACAO", "WXYZ3|D|02/01/2025|2.0000|U"},
      {"ALTERACAO_ACAO", "QRST3|WXYZ3|01/05/2024;WXYZ4|WXYZ11|01/06/2024"},
  };
  const std::map<QString, QString> obtido = estado();
  // The loop follows the expected tables, so one added only to estado() would go unchecked here. A
  // name that estado() lacks makes at() throw.
  for (const auto &[tabela, linhas] : esperado)
    EXPECT_EQ(obtido.at(tabela), linhas) << tabela.toStdString();
}

TEST_F(AlteraCodigoTeste, AFullCodeJoinsTheExistingStockAndLeavesItsSiblingsAlone)
{
  AlteraCodigo(QStringLiteral("ABCD3"), QStringLiteral("WXYZ3"), QStringLiteral("N"));
  m_dtm->ibtransAcoes().Commit();

  const std::map<QString, QString> obtido = estado();
  // ABCD3F begins with ABCD3 and moves too, described as the existing WXYZ3.
  EXPECT_EQ(obtido.at(QStringLiteral("ACAO")),
            QStringLiteral("ABCD11|ABCD|UNT|010|5;ABCD4|ABCD|PN|010|5;WXYZ3|WXYZ|ON|010|7;"
                           "WXYZ3F|WXYZ|ON|020|5;ZABCD3|ZABCD|ON|010|9"));
  EXPECT_EQ(obtido.at(QStringLiteral("COTACAO")),
            QStringLiteral("ABCD11|14/03/2025|30.0000|100;ABCD4|14/03/2025|20.0000|100;"
                           "WXYZ3|13/03/2025|10.0000|100;WXYZ3|14/03/2025|11.0000|100;"
                           "WXYZ3|17/03/2025|12.5000|100;WXYZ3|18/03/2025|13.0000|100;"
                           "WXYZ3F|14/03/2025|10.5000|100;ZABCD3|14/03/2025|1.0000|100"));
  // The pair ABCD4 to ABCD11 keeps both codes, since neither begins with ABCD3.
  EXPECT_EQ(obtido.at(QStringLiteral("ALTERACAO_ACAO")),
            QStringLiteral("ABCD4|ABCD11|01/06/2024;QRST3|WXYZ3|01/05/2024"));
}

TEST_F(AlteraCodigoTeste, AFailureLeavesBothCodesAndTheCallersWorkAsTheyWere)
{
  // Two triggers break the rename at different points. The first rejects the copied
  // CORRIGE_COTACAO row when the new code starts with WXYZ; a rename to QQQQ passes it and gets as
  // far as deleting ABCD11 from ACAO, where the second one fires.
  executaLocal({
      QStringLiteral("create exception E_FALHA_TESTE 'falha forçada'"),
      QStringLiteral("create trigger TRG_TESTE_COPIA for CORRIGE_COTACAO active before insert position 0 as"
                     " begin if (new.COD_ACAO starting with 'WXYZ') then exception E_FALHA_TESTE; end"),
      QStringLiteral("create trigger TRG_TESTE_EXCLUSAO for ACAO active before delete position 0 as"
                     " begin if (old.COD_ACAO = 'ABCD11') then exception E_FALHA_TESTE; end"),
  });
  struct Caso {
    const char *onde;
    const char *para;
    bool registrado;  // in the central error log under the routine's tag
  };
  const Caso casos[] = {
      {"a copy", "WXYZ", true},
      {"the last deletion", "QQQQ", false},
  };
  const std::map<QString, QString> antes = estado();
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.onde);
    // Emptied for each case, so the query below sees only what this rename logged.
    executaCentral(QStringLiteral("delete from log_erro_sistema"));
    // The caller's own pending change in the same transaction.
    executaLocal({QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (99, 'Pendente')")}, false);

    EXPECT_THROW(AlteraCodigo(QStringLiteral("ABCD"), QLatin1String(c.para), QStringLiteral("A")), EDatabaseError);

    // The snapshot is read before any rollback by the test, so AlteraCodigo must have undone its
    // own changes by then. Rolling back the whole transaction would pass this check but lose
    // sector 99, which the next one looks for.
    EXPECT_EQ(estado(), antes);
    EXPECT_EQ(consultaLocal(QStringLiteral("select DES_SETOR from SETOR where IDF_SETOR = 99")),
              QStringLiteral("Pendente"));
    EXPECT_EQ(consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")),
              c.registrado ? QStringLiteral("AlteraCodigo") : QString());
    // Drops the pending sector, so the next case starts from the same state and can insert number
    // 99 again.
    m_dtm->ibtransAcoes().Rollback();
  }
}

TEST_F(AlteraCodigoTeste, RefusesEmptyEqualOrUnevenCodesBeforeAnyChange)
{
  struct Caso {
    const char *de;
    const char *para;
    const char *mensagem;
  };
  // Three blanks count as an empty code, and that check wins over the length check, which 3
  // against 4 characters would also fail. The last two cases cover a new code that is shorter than
  // a prefix and than a full code.
  const Caso casos[] = {
      {"", "WXYZ", "Informe o código atual e o novo código da ação."},
      {"ABCD", "   ", "Informe o código atual e o novo código da ação."},
      {"ABCD", "ABCD", "O novo código da ação deve ser diferente do código atual."},
      {"ABCD", "WXY", "O novo código da ação deve ter o mesmo número de caracteres do código atual."},
      {"ABCD3", "WXYZ", "O novo código da ação deve ter o mesmo número de caracteres do código atual."},
  };
  const std::map<QString, QString> antes = estado();
  for (const Caso &c : casos) {
    try {
      AlteraCodigo(QLatin1String(c.de), QLatin1String(c.para), QStringLiteral("N"));
      // Reached only when nothing was thrown. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted '" << c.de << "' -> '" << c.para << "'";
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.mensagem)) << c.de << " -> " << c.para;
    }
  }
  // One comparison after the loop is enough: nothing is rolled back between the cases, so a change
  // left by an earlier one would still show.
  EXPECT_EQ(estado(), antes);
}

}  // namespace
