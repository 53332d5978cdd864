/*
 * Checks the central MySQL database at three levels: its structure, its first rows and what the
 * application's account may do in it. Structure is read from information_schema through the
 * administrator, while the other tests work through the connection the fixture opens, with the
 * rights the programs have. The expected tables, columns and keys are written out here, so a
 * schema change needs a matching change in these lists. Some tests undo their writes with a
 * rollback; those that write outside a transaction delete their rows by hand, since the tests
 * share the database's contents.
 */
#include "db/central/CalendarioFeriados.h"
#include "tests/support/CentralDatabase.h"

#include <QDate>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

// Adds query helpers to the fixture that provides the database. adminRows and rows report a failed
// query as a test failure, while exec hands the error back, because many tests here expect a
// statement to fail.
class CentralSchemaTest : public CentralDatabaseTest {
protected:
  // The rows of a query as the test administrator, each a list of texts.
  static QList<QStringList> adminRows(const QString &sql)
  {
    QString output, error;
    EXPECT_TRUE(runAsAdmin(sql, &output, &error)) << error.toStdString();
    QList<QStringList> rows;
    // One line is one row and tabs separate its fields. Blank lines are dropped but empty fields
    // are kept, so an empty value does not shift the columns after it; queries with nullable
    // columns turn null into '' with IFNULL for the same reason.
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      rows << line.split(QLatin1Char('\t'));
    return rows;
  }

  // Runs a statement on `db`; the error, or an empty error when it ran.
  static QSqlError exec(const QSqlDatabase &db, const QString &sql)
  {
    QSqlQuery q(db);
    q.exec(sql);
    // isValid() on the result means that the statement failed, so
    // EXPECT_FALSE(exec(...).isValid()) reads as "it ran".
    return q.lastError();
  }

  static QList<QVariantList> rows(const QSqlDatabase &db, const QString &sql)
  {
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    QList<QVariantList> result;
    // After a failed query next() returns false at once, so the caller gets an empty list beside
    // the reported failure. Callers that index the result check its size first.
    while (q.next()) {
      QVariantList row;
      for (int i = 0; i < q.record().count(); ++i)
        row << q.value(i);
      result << row;
    }
    return result;
  }

  // The first value of a query's first row; invalid when there is none.
  static QVariant scalar(const QSqlDatabase &db, const QString &sql)
  {
    const QList<QVariantList> r = rows(db, sql);
    // A null value in the first row also comes back as a QVariant whose toInt() is 0, so a count
    // of zero cannot be told from a missing row by number alone.
    return r.isEmpty() || r[0].isEmpty() ? QVariant() : r[0][0];
  }
};

// GoogleTest prints a std::string as text, which keeps the failure messages readable.
std::string str(const QString &s) { return s.toStdString(); }

// Types as the programs bind them: s text (with its width where one is
// stated), i integer, si smallint, c currency DECIMAL(18,4), d date,
// dt date-time, t long text, b blob.
const struct {
  const char *table;
  // Pairs of name:type separated by one space, in the table's column order, which is checked too.
  // In "cpf_usuario:s11" the type is s and the stated width 11; "nom_usuario:s" leaves the width
  // unchecked.
  const char *columns;
} kTables[] = {
    {"usuario", "cpf_usuario:s11 nom_usuario:s des_e_mail:s nro_ddd:s nro_telefone:s cod_senha:i "
                "dat_ult_cotacao:d idt_status:s1"},
    {"parametro_usuario",
     "cpf_usuario:s11 cod_mercado:si idc_lembrar_senha:s nro_dias_indices:i nro_dias_cotacoes:i "
     "nro_acoes_novas:i idc_acao_lista_negra:s idc_acao_estavel:s idc_filtro_acoes:s idc_a_vista:s "
     "idc_futuro:s idc_leilao:s idc_fracionario:s idc_de_opcoes:s idc_a_termo:s "
     "vlr_zoom_graficos:si vlr_negrito_var:c vlr_negrito_var_n:c vlr_negrito_il:c per_verde_ifr:i "
     "per_vermelho_ifr:i vlr_negrito_pv:c per_negrito_nn_np:i per_negrito_sv:i vlr_negrito_dfm:c"},
    {"param_relatorio",
     "cpf_usuario:s11 r01_nro_cotacoes:i r01_indicador:i r01_acoes:i r02_nro_cotacoes:i "
     "r02_indicador:i r02_setores:i r03_nro_cotacoes:i r04_nro_cotacoes:i r05_nro_cotacoes:i "
     "r05_valores:i r05_nro_min_vezes:i"},
    {"criterio_destaque",
     "idf_criterio:i des_criterio:s cpf_usuario:s11 idf_indicador:i idt_tipo:s cod_operador:s "
     "vlr_criterio:c nro_dias_cotacoes:i nro_itens:i idc_decrescente:s des_observacao:s"},
    {"link_acao", "idf_link_acao:i des_link_acao:s cpf_usuario:s11 idt_tipo:s link_acao:s"},
    {"param_link_acao", "des_link_acao:s idt_tipo:s cod_acao:s12 param_acao:s"},
    {"acao_lista_negra", "cod_acao:s12 cpf_usuario:s11 dat_revisao:dt"},
    {"carteira_recomendada", "idf_cart_recom:i des_cart_recom:s nom_cart_recom:s cpf_usuario:s11 "
                             "cod_mercado:si link_cart_recom:s"},
    {"acao_cart_recom", "idf_cart_recom:i cpf_usuario:s11 cod_mercado:si dat_cart_recom:dt "
                        "cod_acao:s12 per_peso:si"},
    {"feriado", "dat_feriado:d des_feriado:s30 idc_fixo:s idc_ativo:s"},
    {"alteracao_setor", "idf_alt_setor:i des_setor_de:s des_setor_para:s dat_inclusao:d"},
    {"acao_setor", "cod_acao:s12 des_setor:s dat_inclusao:d"},
    {"troca_setor", "idf_tro_setor:i cod_acao:s12 des_setor_de:s des_setor_para:s dat_inclusao:d"},
    {"corrige_cotacao",
     "cod_acao:s12 cod_operacao:s dat_inicio:dt vlr_proporcao:c idt_tipo:s"},
    {"alteracao_acao", "cod_acao_de:s12 cod_acao_para:s12 dat_inclusao:d"},
    {"alteracao_banco", "dat_alteracao:d nro_ordem:si des_sql:t"},
    {"acesso_item_menu", "cpf_usuario:s11 cod_mercado:si idf_item_menu:i dat_hor_acesso:dt"},
    {"item_menu", "idf_item_menu:i des_item_menu:s"},
    {"log_erro_sistema",
     "cpf_usuario:s dat_hor_erro:dt des_erro:s msg_erro:t des_versao:s dat_versao:d"},
    {"importacao", "nom_arquivo:s img_arquivo:b dat_arquivo:d"},
    {"aplicativo", "nom_aplicativo:s dat_hor_ult_alter:dt img_aplicativo:b"},
    {"versao_banco", "nro_versao_atual:s"},
    {"parametro_sistema", "link_cotacoes:s140 link_clas_setor:s140 vlr_page_size:s"},
};

QString typeCode(const QStringList &c)  // data_type, char length, precision, scale
{
  const QString &t = c[0];
  if (t == QLatin1String("varchar") || t == QLatin1String("char"))
    return QStringLiteral("s");
  if (t == QLatin1String("int"))
    return QStringLiteral("i");
  if (t == QLatin1String("smallint"))
    return QStringLiteral("si");
  // Currency needs exactly 18 digits with 4 decimals. Another decimal falls through to the last
  // line and comes out as, for example, "decimal(10,2)", which matches no code in kTables and
  // shows the real type in the failure.
  if (t == QLatin1String("decimal") && c[2] == QLatin1String("18") && c[3] == QLatin1String("4"))
    return QStringLiteral("c");
  if (t == QLatin1String("date"))
    return QStringLiteral("d");
  if (t == QLatin1String("datetime"))
    return QStringLiteral("dt");
  if (t == QLatin1String("text"))
    return QStringLiteral("t");
  if (t == QLatin1String("longblob"))
    return QStringLiteral("b");
  return t + QLatin1Char('(') + c[2] + QLatin1Char(',') + c[3] + QLatin1Char(')');
}

// Compares in both directions: each listed column must exist with its type, and the full lists of
// columns and tables must be equal, so an extra column or table fails as well.
TEST_F(CentralSchemaTest, TabelasColunasMotorECharset)
{
  const QString db = databaseName();
  QMap<QString, QStringList> columns;  // table -> its columns in order
  QMap<QString, QString> types;        // "table.column" -> type code
  QMap<QString, QString> widths;       // "table.column" -> text width
  for (const QStringList &r : adminRows(
           QStringLiteral("SELECT table_name, column_name, data_type, "
                          "IFNULL(character_maximum_length, ''), IFNULL(numeric_precision, ''), "
                          "IFNULL(numeric_scale, ''), IFNULL(character_set_name, ''), "
                          "IFNULL(collation_name, '') FROM information_schema.columns "
                          "WHERE table_schema = '%1' ORDER BY table_name, ordinal_position")
               .arg(db))) {
    // The fields are read by position below; a value holding a tab or a line break would change
    // the count and stop the test here.
    ASSERT_EQ(r.size(), 8);
    const QString key = r[0] + QLatin1Char('.') + r[1];
    columns[r[0]] << r[1];
    // mid(2, 4) takes data type, text length, precision and scale, in the order typeCode expects.
    types[key] = typeCode(r.mid(2, 4));
    widths[key] = r[3];
    // Numbers, dates and blobs have no character set and come as empty text. Each text column must
    // use the binary collation itself, since a column can differ from its table's default.
    if (!r[6].isEmpty()) {
      EXPECT_EQ(str(r[6]), "utf8mb4") << str(key);
      EXPECT_EQ(str(r[7]), "utf8mb4_bin") << str(key);
    }
  }

  QStringList expectedTables;
  for (const auto &t : kTables) {
    const QString table = QString::fromLatin1(t.table);
    expectedTables << table;
    QStringList names;
    for (const QString &spec : QString::fromLatin1(t.columns).split(QLatin1Char(' '))) {
      const QString name = spec.section(QLatin1Char(':'), 0, 0);
      const QString type = spec.section(QLatin1Char(':'), 1);
      const QString key = table + QLatin1Char('.') + name;
      names << name;
      // Cuts the type at its first digit: "s11" gives the code "s", and "dt" stays whole. When the
      // two differ, the rest of the text is the width, here "11".
      const QString code = type.section(QRegularExpression(QStringLiteral("\\d")), 0, 0);
      EXPECT_EQ(str(types.value(key)), str(code)) << str(key);
      if (code != type) {  // a width is stated
        EXPECT_EQ(str(widths.value(key)), str(type.mid(code.size()))) << str(key);
      }
    }
    EXPECT_EQ(columns.value(table), names) << t.table;
  }
  // QMap returns its keys in ascending order, so the expected names are sorted the same way before
  // the lists are compared.
  expectedTables.sort();
  EXPECT_EQ(columns.keys(), expectedTables);

  for (const QStringList &r :
       adminRows(QStringLiteral("SELECT table_name, engine, table_collation, table_type "
                                "FROM information_schema.tables WHERE table_schema = '%1'")
                     .arg(db))) {
    EXPECT_EQ(str(r[1]), "InnoDB") << str(r[0]);
    EXPECT_EQ(str(r[2]), "utf8mb4_bin") << str(r[0]);
    // information_schema.tables lists views too; a view in place of a table fails here.
    EXPECT_EQ(str(r[3]), "BASE TABLE") << str(r[0]);
  }
}

// The order of columns in a key matters as much as the columns themselves, because MySQL can use
// an index only from its leftmost columns. A key on (cod_acao, cpf_usuario) would therefore not
// pass for (cpf_usuario, cod_acao).
TEST_F(CentralSchemaTest, ChavesEAutoIncremento)
{
  // table -> key columns in key order; "" for none
  const QMap<QString, QString> primary = {
      {"usuario", "cpf_usuario"},
      {"parametro_usuario", "cpf_usuario cod_mercado"},
      {"param_relatorio", "cpf_usuario"},
      {"criterio_destaque", "idf_criterio"},
      {"link_acao", "idf_link_acao"},
      {"param_link_acao", "des_link_acao idt_tipo cod_acao"},
      {"acao_lista_negra", "cpf_usuario cod_acao"},
      {"carteira_recomendada", "idf_cart_recom"},
      {"acao_cart_recom", "idf_cart_recom cpf_usuario cod_mercado dat_cart_recom cod_acao"},
      {"feriado", "dat_feriado"},
      {"alteracao_setor", "idf_alt_setor"},
      {"acao_setor", "cod_acao"},
      {"troca_setor", "idf_tro_setor"},
      {"corrige_cotacao", "cod_acao cod_operacao dat_inicio vlr_proporcao"},
      {"alteracao_acao", "cod_acao_de cod_acao_para dat_inclusao"},
      {"alteracao_banco", "dat_alteracao nro_ordem"},
      {"item_menu", "idf_item_menu"},
      {"importacao", "nom_arquivo"},
      {"aplicativo", "nom_aplicativo"},
  };
  const QMap<QString, QString> unique = {
      {"link_acao", "cpf_usuario des_link_acao idt_tipo"},
      {"carteira_recomendada", "cpf_usuario cod_mercado des_cart_recom nom_cart_recom"},
  };
  // Each index column arrives as its own row, ordered by seq_in_index, so appending rebuilds the
  // key in order. Unique columns are gathered per table and not per index: a second unique index
  // on the same table would lengthen the list and fail the comparison.
  QMap<QString, QStringList> gotPrimary, gotUnique;
  for (const QStringList &r : adminRows(
           QStringLiteral("SELECT table_name, index_name, non_unique, column_name "
                          "FROM information_schema.statistics WHERE table_schema = '%1' "
                          "ORDER BY table_name, index_name, seq_in_index")
               .arg(databaseName()))) {
    if (r[1] == QLatin1String("PRIMARY"))
      gotPrimary[r[0]] << r[3];
    else if (r[2] == QLatin1String("0"))
      gotUnique[r[0]] << r[3];
  }
  for (auto it = primary.begin(); it != primary.end(); ++it)
    EXPECT_EQ(gotPrimary.value(it.key()).join(QLatin1Char(' ')), it.value()) << str(it.key());
  // Catches a key on a table that is expected to have none: acesso_item_menu, log_erro_sistema,
  // versao_banco and parametro_sistema are in kTables but not in this list.
  EXPECT_EQ(gotPrimary.size(), primary.size()) << "tabelas com chave primária a mais";
  EXPECT_EQ(gotUnique.size(), unique.size());
  for (auto it = unique.begin(); it != unique.end(); ++it)
    EXPECT_EQ(gotUnique.value(it.key()).join(QLatin1Char(' ')), it.value()) << str(it.key());

  QStringList autoIncrement;
  // arg() replaces only numbered markers, so the doubled percent signs reach MySQL as they are; in
  // LIKE, two wildcards in a row match the same as one.
  for (const QStringList &r : adminRows(
           QStringLiteral("SELECT concat(table_name, '.', column_name) FROM information_schema.columns "
                          "WHERE table_schema = '%1' AND extra LIKE '%%auto_increment%%' "
                          "ORDER BY 1")
               .arg(databaseName())))
    autoIncrement << r[0];
  EXPECT_EQ(autoIncrement,
            (QStringList{"alteracao_setor.idf_alt_setor", "carteira_recomendada.idf_cart_recom",
                         "criterio_destaque.idf_criterio", "link_acao.idf_link_acao",
                         "troca_setor.idf_tro_setor"}));
}

// Runs on the binary collation checked above. Under a collation that ignores case or accents, the
// second insert would already be refused as a duplicate of 'abc'.
TEST_F(CentralSchemaTest, ChavesDeTextoComparamExatamente)
{
  QSqlDatabase db = connection();
  // The rows added here would break the counts of other tests, so they live in a transaction that
  // ends in a rollback.
  ASSERT_TRUE(db.transaction());
  for (const char *code : {"abc", "ABC", "ábc", "Abc"})
    EXPECT_FALSE(exec(db, QStringLiteral("insert into acao_setor (cod_acao, des_setor) values ('%1', 'X')")
                              .arg(QString::fromUtf8(code)))
                     .isValid())
        << code;
  // 1062 is MySQL's duplicate key error. It undoes only the failing statement, so the transaction
  // goes on and the later checks still see the four codes.
  EXPECT_EQ(exec(db, QStringLiteral("insert into acao_setor (cod_acao) values ('abc')"))
                .nativeErrorCode(),
            QStringLiteral("1062"));
  // The unique name of a link also tells letter case apart.
  const QString link = QStringLiteral(
      "insert into link_acao (des_link_acao, cpf_usuario, idt_tipo, link_acao) values ('%1', '%2', 'G', 'https://x')");
  EXPECT_FALSE(exec(db, link.arg(QStringLiteral("Google"), cpfAdministrador())).isValid());
  EXPECT_FALSE(exec(db, link.arg(QStringLiteral("google"), cpfAdministrador())).isValid());
  EXPECT_EQ(exec(db, link.arg(QStringLiteral("Google"), cpfAdministrador())).nativeErrorCode(),
            QStringLiteral("1062"));
  // The comparison in a where clause must be exact too: of the four spellings stored, one matches.
  EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from acao_setor where cod_acao = 'abc'")).toInt(), 1);
  db.rollback();
}

// Checks the rows a new database starts with: one user, that user's parameters and report
// settings, the menu items and one system row. Values are held to ranges and not to fixed numbers
// where a default may change without harm.
TEST_F(CentralSchemaTest, LinhasIniciais)
{
  QSqlDatabase db = connection();
  const QString cpf = cpfAdministrador();

  const auto usuarios = rows(db, QStringLiteral("select cpf_usuario, nom_usuario, cod_senha from usuario"));
  ASSERT_EQ(usuarios.size(), 1);
  EXPECT_EQ(usuarios[0][0].toString(), cpf);
  EXPECT_FALSE(usuarios[0][1].toString().trimmed().isEmpty());
  EXPECT_TRUE(usuarios[0][2].isNull()) << "a primeira entrada deve pedir uma senha";

  // The defaults must pass the parameters screen's checks, or "Restaurar"
  // would bring back values the screen then refuses.
  const auto par = rows(db, QStringLiteral(
      "select cpf_usuario, cod_mercado, nro_dias_cotacoes, nro_acoes_novas, nro_dias_indices, "
      "idc_lembrar_senha, idc_acao_lista_negra, idc_acao_estavel, idc_filtro_acoes, vlr_zoom_graficos, "
      "per_verde_ifr, per_vermelho_ifr, per_negrito_nn_np, per_negrito_sv, "
      "vlr_negrito_var > 0 and vlr_negrito_var_n > 0 and vlr_negrito_il > 0 and "
      "vlr_negrito_pv > 0 and vlr_negrito_dfm > 0 "
      "from parametro_usuario"));
  ASSERT_EQ(par.size(), 1);
  // Indexes follow the select list above. Position 14 is one truth value for the five bold
  // thresholds: it is 1 when each is above zero, and 0 or null otherwise, which toInt() reads as
  // 0.
  const QVariantList &p = par[0];
  EXPECT_EQ(p[0].toString(), cpf);
  EXPECT_EQ(p[1].toInt(), 0);
  const int dias = p[2].toInt();
  EXPECT_GE(dias, 30);
  EXPECT_LE(dias, 999);
  EXPECT_GT(p[3].toInt(), 0);
  // The number of new shares is limited by the quote days and by 99: with 250 days the limit is
  // 99, with 30 days it is 30.
  EXPECT_LE(p[3].toInt(), std::min(dias, 99));
  EXPECT_GT(p[4].toInt(), 0);
  // The index days cannot exceed the quote days.
  EXPECT_LE(p[4].toInt(), dias);
  for (int i = 5; i <= 8; ++i)
    EXPECT_TRUE(p[i].toString() == "S" || p[i].toString() == "N") << i;
  EXPECT_TRUE(QSet<int>({100, 125, 150}).contains(p[9].toInt()));
  EXPECT_GE(p[10].toInt(), 50);
  EXPECT_LE(p[10].toInt(), 99);
  EXPECT_GT(p[11].toInt(), 0);
  EXPECT_LE(p[11].toInt(), 50);
  EXPECT_GT(p[12].toInt(), 0);
  EXPECT_GT(p[13].toInt(), 0);
  EXPECT_EQ(p[14].toInt(), 1) << "limiar de negrito zero ou negativo";

  const auto rel = rows(db, QStringLiteral(
      "select cpf_usuario, r01_nro_cotacoes, r02_nro_cotacoes, r03_nro_cotacoes, r04_nro_cotacoes, "
      "r05_nro_cotacoes, r05_valores, r05_nro_min_vezes from param_relatorio"));
  ASSERT_EQ(rel.size(), 1);
  EXPECT_EQ(rel[0][0].toString(), cpf);
  for (int i = 1; i <= 5; ++i) {
    // Columns 1 to 5 are the quote counts of reports r01 to r05. The fifth needs at least two
    // quotes, the others one, and none may ask for more days than the user's parameters keep.
    EXPECT_GE(rel[0][i].toInt(), i == 5 ? 2 : 1) << i;
    EXPECT_LE(rel[0][i].toInt(), dias) << i;
  }
  EXPECT_TRUE(rel[0][6].toInt() == 0 || rel[0][6].toInt() == 1);
  EXPECT_GE(rel[0][7].toInt(), 2);

  QList<int> ids;
  QSet<QString> nomes;
  for (const QVariantList &r :
       rows(db, QStringLiteral("select idf_item_menu, des_item_menu from item_menu order by 1"))) {
    ids << r[0].toInt();
    EXPECT_FALSE(r[1].toString().isEmpty());
    nomes << r[1].toString();
  }
  // The numbering has gaps at 26, 30 and 31. The exact list matters because acesso_item_menu
  // stores these numbers, and renumbering an item would move its recorded accesses to another
  // name.
  EXPECT_EQ(ids, (QList<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                             18, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29, 32, 33, 34, 35, 36}));
  // The statistics group by the name: two items must never share one.
  EXPECT_EQ(nomes.size(), ids.size());

  const auto sis = rows(db, QStringLiteral(
      "select link_cotacoes, link_clas_setor, vlr_page_size from parametro_sistema"));
  ASSERT_EQ(sis.size(), 1);
  for (int i = 0; i < 2; ++i)
    EXPECT_TRUE(sis[0][i].toString().startsWith(QStringLiteral("https://"))) << i;
  EXPECT_EQ(sis[0][2].toString(), QStringLiteral("8192"));

  // One row exactly: the update of versao_banco in the account test has no where clause and would
  // change each row there is.
  EXPECT_EQ(rows(db, QStringLiteral("select nro_versao_atual from versao_banco")).size(), 1);
}

// The seed holds the holidays of every year of the exchange's quote files up
// to next year, each year as the generator makes it.
TEST_F(CentralSchemaTest, FeriadosDeTodosOsAnosDosArquivosAteOProximo)
{
  QSqlDatabase db = connection();
  // Years are counted from today, so a seed made in an earlier year fails here until it is
  // generated again.
  const int ano = QDate::currentDate().year();
  // A sample of years with different rules: the first of the files, 2021 as the last with the city
  // and state days, 2024 as the first with the national 20 November, then this year and the next.
  for (int y : {g_primeiro_ano_cotahist, 2021, 2024, ano, ano + 1}) {
    // Read as the start-up reads a year: year() of the date, bound.
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(QStringLiteral("select dat_feriado, des_feriado, idc_fixo, idc_ativo "
                                         "from feriado where year(dat_feriado) = :AnoFeriado "
                                         "order by dat_feriado")));
    q.bindValue(QStringLiteral(":AnoFeriado"), y);
    ASSERT_TRUE(q.exec()) << str(q.lastError().text());
    // Each row becomes one text, such as "21/04/2025 TIRADENTES SS", with the fixed and active
    // flags at the end. Comparing the lists covers order, missing rows and extra rows at once.
    QStringList got, want;
    while (q.next())
      got << q.value(0).toDate().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
                 q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString() +
                 q.value(3).toString();
    for (const FeriadoGerado &f : FeriadosDoAno(y))
      want << QDate(f.data.ano, f.data.mes, f.data.dia).toString(QStringLiteral("dd/MM/yyyy")) +
                  QLatin1Char(' ') + QString::fromStdString(f.des_feriado) + QLatin1Char(' ') +
                  QLatin1Char(f.idc_fixo) + QLatin1Char(f.idc_ativo);
    EXPECT_EQ(got, want) << y;
    EXPECT_GE(got.size(), 14);
  }
  // The years between the samples are covered by the total, while the smallest and largest year
  // show that no row lies outside the range.
  int total = 0;
  for (int y = g_primeiro_ano_cotahist; y <= ano + 1; ++y)
    total += static_cast<int>(FeriadosDoAno(y).size());
  EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from feriado")).toInt(), total);
  EXPECT_EQ(scalar(db, QStringLiteral("select min(year(dat_feriado)) from feriado")).toInt(), g_primeiro_ano_cotahist);
  EXPECT_EQ(scalar(db, QStringLiteral("select max(year(dat_feriado)) from feriado")).toInt(), ano + 1);
}

// A connection sees no t_carteira_recom but its own: reading one fails, and
// creating one succeeds (it would fail with "already exists" otherwise).
TEST_F(CentralSchemaTest, TabelaTemporariaSoExisteNaPropriaConexao)
{
  // "where false" copies the column definitions of carteira_recomendada without its rows, so the
  // temporary table starts empty and takes the same text types and collation.
  const QString cria = QStringLiteral(
      "create temporary table t_carteira_recom as select des_cart_recom, nom_cart_recom, cod_mercado "
      "from carteira_recomendada where false");
  const QString conta = QStringLiteral("select count(*) from t_carteira_recom");
  const QString remove = QStringLiteral("drop temporary table t_carteira_recom");

  QSqlDatabase a = connection();
  QSqlDatabase b = openConnection(QStringLiteral("segunda"));
  ASSERT_TRUE(a.isOpen() && b.isOpen());

  const QSqlError criou = exec(a, cria);
  ASSERT_FALSE(criou.isValid()) << str(criou.text());
  // Filled and used as the portfolio publication does.
  EXPECT_FALSE(exec(a, QStringLiteral("insert into t_carteira_recom (des_cart_recom, nom_cart_recom, "
                                      "cod_mercado) values ('CORRETORA', 'Carteira Mensal', 0)"))
                   .isValid());
  EXPECT_EQ(scalar(a, conta).toInt(), 1);
  // Removes the user's portfolios of market 0 that are missing from the temporary table. Names and
  // market are joined into one text for the comparison, such as "CORRETORACarteira Mensal0".
  EXPECT_FALSE(exec(a, QStringLiteral("delete from carteira_recomendada where cpf_usuario = '%1' "
                                      "and cod_mercado = 0 and concat(des_cart_recom, nom_cart_recom, "
                                      "cod_mercado) not in (select concat(des_cart_recom, "
                                      "nom_cart_recom, cod_mercado) from t_carteira_recom)")
                              .arg(cpfAdministrador()))
                   .isValid());
  // MySQL does not list temporary tables in information_schema.tables, so a count of 0 shows that
  // the name exists only inside the connection. If the query returned no row, value(0) would give
  // an empty text and the check would fail.
  EXPECT_EQ(adminRows(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE "
                                     "table_schema = '%1' AND table_name = 't_carteira_recom'")
                          .arg(databaseName())).value(0).value(0),
            QStringLiteral("0"))
      << "criada como tabela permanente";

  EXPECT_TRUE(exec(b, conta).isValid()) << "visível na outra conexão";
  EXPECT_FALSE(exec(b, cria).isValid()) << "a outra conexão não cria a sua";
  // Both connections now hold a table of the same name: the second one's is empty while the first
  // still has its row.
  EXPECT_EQ(scalar(b, conta).toInt(), 0);
  EXPECT_EQ(scalar(a, conta).toInt(), 1);

  EXPECT_FALSE(exec(a, remove).isValid());
  EXPECT_TRUE(exec(a, conta).isValid()) << "ficou depois do drop";
  // The table created again here is still present when the connection closes below; that closing,
  // and not a drop, has to remove it.
  EXPECT_FALSE(exec(a, cria).isValid()) << "ficou depois do drop";

  // Qt requires that no QSqlDatabase copy is left when a connection is removed, so the handle is
  // emptied before closing. The same order is kept for the second connection at the end.
  a = QSqlDatabase();
  closeConnection(QString());
  a = connection();
  ASSERT_TRUE(a.isOpen());
  EXPECT_TRUE(exec(a, conta).isValid()) << "ficou depois de fechar a conexão";
  EXPECT_FALSE(exec(a, cria).isValid()) << "ficou depois de fechar a conexão";
  EXPECT_FALSE(exec(a, remove).isValid());
  b = QSqlDatabase();
  closeConnection(QStringLiteral("segunda"));
}

// The error log has no primary key, which lets two errors of the same user in the same second both
// be stored. A unique key on CPF and time would refuse the second row below.
TEST_F(CentralSchemaTest, LogDeErroNuncaRecusaUmaLinha)
{
  QSqlDatabase db = connection();
  QSqlQuery q(db);
  ASSERT_TRUE(q.prepare(QStringLiteral(
      "insert into log_erro_sistema (cpf_usuario, dat_hor_erro, des_erro, msg_erro, des_versao, "
      "dat_versao) values (:CpfUsuario, :DatHorErro, :DesErro, :MsgErro, :DesVersao, :DatVersao)")));
  // One fixed time is bound to the three rows, so the first two share CPF and second, and the
  // delete further down can match both.
  const QDateTime quando(QDate(2026, 3, 2), QTime(10, 0, 0));
  struct Linha { QString cpf; QString tag; QString msg; QVariant data; };
  const Linha linhas[] = {
      {cpfAdministrador(), "AtualizaFeriados", "primeira", QDate(2026, 1, 5)},
      {cpfAdministrador(), "AtualizaFeriados", "segunda, no mesmo segundo", QDate(2026, 1, 5)},
      // Before sign-in: no CPF; a long message; no program date.
      {QString(""), "appevMenuPrincipal Exception", QString(20000, QChar(u'é')),
       QVariant(QMetaType(QMetaType::QDate))},
  };
  for (const Linha &l : linhas) {
    q.bindValue(QStringLiteral(":CpfUsuario"), l.cpf);
    q.bindValue(QStringLiteral(":DatHorErro"), quando);
    q.bindValue(QStringLiteral(":DesErro"), l.tag);
    q.bindValue(QStringLiteral(":MsgErro"), l.msg);
    q.bindValue(QStringLiteral(":DesVersao"), QStringLiteral("102345"));
    q.bindValue(QStringLiteral(":DatVersao"), l.data);
    EXPECT_TRUE(q.exec()) << str(l.tag) << ": " << str(q.lastError().text());
  }
  // char_length counts characters, not bytes: 20,000 times "é" takes 40,000 bytes in UTF-8, which
  // still fits the 65,535 bytes of a text column. A smaller count would mean that the message was
  // cut.
  EXPECT_EQ(scalar(db, QStringLiteral("select max(char_length(msg_erro)) from log_erro_sistema")).toInt(),
            20000);

  // The error-log screen deletes by CPF and time: both rows of that second go.
  QSqlQuery del(db);
  ASSERT_TRUE(del.prepare(QStringLiteral(
      "delete from log_erro_sistema where cpf_usuario = :CpfUsuario and dat_hor_erro = :DatHorErro")));
  del.bindValue(QStringLiteral(":CpfUsuario"), cpfAdministrador());
  del.bindValue(QStringLiteral(":DatHorErro"), quando);
  ASSERT_TRUE(del.exec()) << str(del.lastError().text());
  EXPECT_EQ(del.numRowsAffected(), 2);
  // The row left is the one written before sign-in, whose CPF differs from the administrator's.
  EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from log_erro_sistema")).toInt(), 1);
  // This test uses no transaction, so its last row is deleted here.
  exec(db, QStringLiteral("delete from log_erro_sistema"));
}

// After a published list is replaced, the counter is set back to follow the
// largest id left, so the next row does not take the id after the largest
// ever used.
TEST_F(CentralSchemaTest, AutoIncrementoVoltaAoMaiorIdRestante)
{
  QSqlDatabase db = connection();
  // A CPF other than the administrator's, so that the delete at the end of each round takes only
  // the rows made here.
  const QString cpf = QStringLiteral("11144477735");
  const struct {
    const char *table;
    const char *id;
    const char *insert;  // %1 the CPF, %2 a distinct number
  } casos[] = {
      {"link_acao", "idf_link_acao",
       "insert into link_acao (des_link_acao, cpf_usuario, idt_tipo, link_acao) "
       "values ('Link %2', '%1', 'G', 'https://x/COD_ACAO')"},
      {"criterio_destaque", "idf_criterio",
       "insert into criterio_destaque (des_criterio, cpf_usuario, idf_indicador, idt_tipo) "
       "values ('Filtro %2', '%1', 2, 'C')"},
      {"carteira_recomendada", "idf_cart_recom",
       "insert into carteira_recomendada (des_cart_recom, nom_cart_recom, cpf_usuario, cod_mercado) "
       "values ('CORRETORA', 'Carteira %2', '%1', 0)"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.table);
    // arg() fills the lowest marker left, whatever its place in the text: the first call replaces
    // %1 with the CPF, although '%2' comes earlier in the statement, and the second puts in the
    // number.
    for (int n = 1; n <= 3; ++n)
      ASSERT_FALSE(exec(db, QString::fromLatin1(c.insert).arg(cpf).arg(n)).isValid());
    const int maior = scalar(db, QStringLiteral("select max(%1) from %2").arg(c.id, c.table)).toInt();
    // With new ids 1, 2 and 3 the largest is 3, ids above 1 are deleted and 1 remains. The counter
    // is then set to 2, and the next insert must take 2 instead of 4.
    ASSERT_FALSE(exec(db, QStringLiteral("delete from %1 where %2 > %3").arg(c.table, c.id).arg(maior - 2)).isValid());
    const int restante = scalar(db, QStringLiteral("select max(%1) from %2").arg(c.id, c.table)).toInt();
    // The delete has to come first: InnoDB does not set the counter below the largest id still in
    // the table. Alter table also commits on its own in MySQL, so a rollback could not undo this
    // test, and the rows are deleted by hand below.
    const QSqlError alter =
        exec(db, QStringLiteral("alter table %1 AUTO_INCREMENT = %2").arg(c.table).arg(restante + 1));
    ASSERT_FALSE(alter.isValid()) << str(alter.text());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QString::fromLatin1(c.insert).arg(cpf).arg(9))) << str(q.lastError().text());
    EXPECT_EQ(q.lastInsertId().toInt(), restante + 1);
    exec(db, QStringLiteral("delete from %1 where cpf_usuario = '%2'").arg(c.table, cpf));
  }
}

// Statements of every kind the programs run, on every table they write.
// Run inside a transaction that is rolled back: only the right to run them
// is tested here.
TEST_F(CentralSchemaTest, ContaDaAplicacaoFazOQueOsProgramasFazem)
{
  // In the statements %1 stands for this CPF, which the first insert registers, and %2 for the
  // administrator, who already has parameters and portfolios' rights of use.
  const QString cpf = QStringLiteral("11144477735");
  const QString adm = cpfAdministrador();
  // The order counts: later statements work on rows of earlier ones, such as the link 'Grafico',
  // which is inserted, updated and then deleted. New entries must avoid statements that commit by
  // themselves, such as create or alter, or the rollback would no longer undo the list.
  const QStringList statements = {
      "insert into usuario (cpf_usuario, nom_usuario, des_e_mail, nro_ddd, nro_telefone, cod_senha) "
      "values ('%1', 'Fulano', 'f@x.com.br', '11', '99999-9999', 1234)",
      "update usuario set cod_senha = null where cpf_usuario = '%1'",
      "update usuario set dat_ult_cotacao = '2026-01-02' where cpf_usuario = '%1'",
      "select cpf_usuario from usuario where cpf_usuario = '%1'",
      "update parametro_usuario set cod_mercado = 0, nro_dias_cotacoes = 250, vlr_negrito_var = 3.5 "
      "where cpf_usuario = '%2'",
      "delete from parametro_usuario where cpf_usuario = '%1'",
      "delete from param_relatorio where cpf_usuario = '%1'",
      "insert into criterio_destaque (des_criterio, cpf_usuario, idf_indicador, idt_tipo, cod_operador, "
      "vlr_criterio) values ('IFR baixo', '%2', 6, 'F', '<=', 30.5)",
      "delete from criterio_destaque where cpf_usuario = '%2'",
      "insert into link_acao (des_link_acao, cpf_usuario, idt_tipo, link_acao) "
      "values ('Grafico', '%2', 'G', 'https://x/COD_ACAO')",
      "update link_acao set link_acao = 'https://y/COD_ACAO' where des_link_acao = 'Grafico' and idt_tipo = 'G'",
      "insert into param_link_acao values ('Grafico', 'G', 'PETR4', 'petrobras')",
      "update param_link_acao set param_acao = 'petr' where cod_acao = 'PETR4'",
      "delete from param_link_acao where des_link_acao = 'Grafico' and idt_tipo = 'G'",
      "delete from link_acao where des_link_acao = 'Grafico' and idt_tipo = 'G'",
      "insert into acao_lista_negra values ('OIBR3', '%2', '2026-03-01')",
      "update acao_lista_negra set dat_revisao = '2026-04-01' where cpf_usuario = '%2' and cod_acao = 'OIBR3'",
      "delete from acao_lista_negra where cpf_usuario = '%2'",
      "insert into carteira_recomendada (des_cart_recom, nom_cart_recom, cpf_usuario, cod_mercado, "
      "link_cart_recom) values ('CORRETORA', 'Carteira Mensal', '%2', 0, 'https://c')",
      "update carteira_recomendada set link_cart_recom = 'https://d' where des_cart_recom = 'CORRETORA'",
      "insert into acao_cart_recom values (1, '%2', 0, '2026-03-01', 'VALE3', 100)",
      "delete from acao_cart_recom where idf_cart_recom = 1 and cpf_usuario = '%2' and cod_mercado = 0",
      "delete from carteira_recomendada where cpf_usuario = '%2'",
      "insert into feriado select date_add(dat_feriado, interval 1 year), des_feriado, idc_fixo, "
      "idc_ativo from feriado where year(dat_feriado) = year(current_date) + 1",
      "delete from feriado where year(dat_feriado) = year(current_date) + 2",
      "insert into alteracao_setor (des_setor_de, des_setor_para, dat_inclusao) values ('A', 'B', current_date)",
      "insert into acao_setor values ('WEGE3', 'Bens Industriais', current_date)",
      "update acao_setor set des_setor = 'Industria', dat_inclusao = current_date where des_setor = 'Bens Industriais'",
      "insert into troca_setor (cod_acao, des_setor_de, des_setor_para, dat_inclusao) "
      "values ('WEGE3', 'A', 'B', current_date)",
      "insert into corrige_cotacao values ('MGLU3', 'A', '2026-01-02', 10.0000, 'U')",
      "insert into alteracao_acao values ('ELET3', 'AXIA3', current_date)",
      "insert into alteracao_banco values ('2026-03-02', 1, 'ALTER TABLE ACAO ADD X INTEGER;')",
      "delete from alteracao_banco where dat_alteracao = '2026-03-02' and nro_ordem = 1",
      "insert into acesso_item_menu values ('%1', 0, 12, now())",
      "delete from acesso_item_menu where cpf_usuario = '%1'",
      "select b.des_item_menu, count(*) acessos from acesso_item_menu a, item_menu b "
      "where a.idf_item_menu = b.idf_item_menu group by 1",
      "insert into log_erro_sistema values ('%1', now(), 'Teste', 'mensagem', '102345', current_date)",
      "delete from log_erro_sistema where cpf_usuario = '%1'",
      "insert into importacao values ('COTAHIST_D02012026.ZIP', x'504b0304', '2026-01-02')",
      "select nom_aplicativo, dat_hor_ult_alter, img_aplicativo from aplicativo",
      "update versao_banco set nro_versao_atual = '3.0.11'",
      "update parametro_sistema set vlr_page_size = '8192'",
      "insert into parametro_sistema values ('https://a', 'https://b', '4096')",
  };
  QSqlDatabase db = connection();
  ASSERT_TRUE(db.transaction());
  // Each statement is copied because the markers are replaced in place. replace() is used instead
  // of arg() since many statements lack one or both markers, and arg() warns when its marker is
  // missing.
  for (QString s : statements) {
    s.replace(QLatin1String("%1"), cpf).replace(QLatin1String("%2"), adm);
    const QSqlError e = exec(db, s);
    // A refused statement is reported and the loop goes on, so one run shows each missing right.
    EXPECT_FALSE(e.isValid()) << str(s) << ": " << str(e.text());
  }
  db.rollback();
}

// The counterpart of the test above: the account may insert and delete rows of feriado or
// criterio_destaque, but not update them, and may add to histories such as troca_setor without
// changing or deleting what is there. A right granted later has to move its statement from this
// list to the other.
TEST_F(CentralSchemaTest, ContaDaAplicacaoNaoFazMaisQueIsso)
{
  const QStringList statements = {
      "drop table feriado",
      "truncate table log_erro_sistema",
      "create table extra (a int)",
      "create table extra as select * from feriado",
      "create view extra as select 1",
      "alter table feriado add column extra int",
      "alter table usuario comment = 'x'",
      "create index extra on usuario (nom_usuario)",
      "rename table feriado to extra",
      "delete from usuario where cpf_usuario = '11144477735'",
      "insert into parametro_usuario (cpf_usuario, cod_mercado) values ('11144477735', 1)",
      "insert into param_relatorio (cpf_usuario) values ('11144477735')",
      "update param_relatorio set r01_acoes = 1",
      "update criterio_destaque set des_criterio = 'x'",
      "update acao_cart_recom set per_peso = 1",
      "update feriado set idc_ativo = 'N'",
      "update alteracao_setor set des_setor_para = 'x'",
      "delete from alteracao_setor",
      "delete from acao_setor",
      "update troca_setor set des_setor_para = 'x'",
      "delete from troca_setor",
      "update corrige_cotacao set vlr_proporcao = 2",
      "delete from corrige_cotacao",
      "update alteracao_acao set cod_acao_para = 'x'",
      "delete from alteracao_acao",
      "update alteracao_banco set des_sql = ''",
      "update acesso_item_menu set cod_mercado = 1",
      "update log_erro_sistema set msg_erro = ''",
      "insert into item_menu values (99, 'Extra')",
      "update item_menu set des_item_menu = 'x'",
      "delete from item_menu",
      "update importacao set dat_arquivo = current_date",
      "delete from importacao",
      "insert into aplicativo (nom_aplicativo) values ('Velbrook')",
      "update aplicativo set dat_hor_ult_alter = now()",
      "delete from aplicativo",
      "insert into versao_banco values ('9')",
      "delete from versao_banco",
      "delete from parametro_sistema",
      "create database extra",
      "drop database `" + databaseName() + "`",
      "grant select on `" + databaseName() + "`.feriado to current_user",
      "select user from mysql.user",
  };
  // MySQL's refusals for lack of rights: on a database, a table, a column, or for a privilege the
  // operation needs. A statement that fails for another cause, such as a syntax error or a
  // duplicate key, does not count as denied.
  const QSet<QString> denied = {"1044", "1142", "1143", "1227"};
  QSqlDatabase db = connection();
  // The rollback takes back row changes that were accepted by mistake. Statements such as drop
  // table or create table commit on their own, so if one were accepted its effect would remain for
  // the tests that follow.
  ASSERT_TRUE(db.transaction());
  for (const QString &s : statements) {
    const QSqlError e = exec(db, s);
    // An accepted statement has an empty error code, which is not in the set, so it fails the
    // check and is shown as "aceito".
    EXPECT_TRUE(denied.contains(e.nativeErrorCode()))
        << str(s) << ": " << (e.isValid() ? str(e.nativeErrorCode() + " " + e.text()) : "aceito");
  }
  db.rollback();
}

}  // namespace
