// The installed local database, as the build's ACOES.fbk restores it: tables,
// keys, types, generators and their triggers, seed rows, page sizes, and the
// values and statement forms the programs rely on.

#include "tests/support/LocalDatabase.h"

#include <QDate>
#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include <string>

namespace {

// gtest compares and prints std::string readably, so the checks below convert their text through
// these two overloads. A null QVariant becomes an empty string here, so a check that must tell
// NULL from empty text has to ask isNull() separately.
std::string S(const QString &text) { return text.toStdString(); }
std::string S(const QVariant &value) { return value.toString().toStdString(); }

// Adds two shortcuts to the shared database fixture: scalar() for statements that give one value,
// and run() for statements with bound values. Both record a gtest failure with the SQL text and
// then return, so a test goes on after a failed statement unless the caller wraps the call in
// ASSERT_TRUE.
class LocalSchemaTest : public LocalDatabaseTest {
protected:
  // First column of the first row of `sql` as text.
  QString scalar(const QString &sql)
  {
    QSqlQuery q = exec(sql);
    // A query without rows is a test failure in itself. The null string returned then turns into
    // "" or, through toInt(), into 0, so the failure message is what tells it from a real empty or
    // zero result. A row whose first column is NULL also gives empty text, but records nothing.
    if (!q.next()) {
      ADD_FAILURE() << "no row: " << S(sql);
      return QString();
    }
    return q.value(0).toString();
  }

  // Prepares, binds and executes one statement, and returns false at the first step that fails.
  // Keys of `values` are written without the colon, so {"v", x} fills :v. Rows of a select are not
  // looked at, which is enough when a test only asks whether the database accepts the statement.
  bool run(const QString &sql, const QVariantMap &values = {})
  {
    QSqlQuery q(m_db);
    if (!q.prepare(sql)) {
      ADD_FAILURE() << S(sql) << "\n" << S(q.lastError().text());
      return false;
    }
    // Values are bound by name, so the alphabetical order in which QMap hands them out need not
    // match the order of the placeholders in the SQL.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
      q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) {
      ADD_FAILURE() << S(sql) << "\n" << S(q.lastError().text());
      return false;
    }
    return true;
  }
};

// Every table of the schema: columns in their order, primary key, unique key.
struct TableShape {
  const char *name;
  // Names are separated by exactly one space. The column test compares this string with a joined
  // list, and the type test counts columns by splitting at that space, so a double or trailing
  // space would break both.
  const char *columns;
  // Key columns stand in the order of the key's index segments, which can differ from the table's
  // column order: ACAO_USUARIO begins with COD_ACAO, while its key ends with it. An empty text
  // means the table must have no primary key.
  const char *primaryKey;
  // A table with several unique constraints would list them separated by ";", as the comparison
  // joins them that way. An empty text demands that there is none.
  const char *uniqueKey;
};

// Reference for three tests: the names, columns and keys, the total number of columns, and the
// list of tables that must be empty. The order of the rows is free because the names are sorted
// before they are compared, but the order of columns within a row is checked.
const TableShape kTables[] = {
    {"ACAO", "COD_ACAO DES_ACAO COD_TIPO_ACAO COD_TIPO_MERCADO IDF_SETOR", "COD_ACAO", ""},
    {"COTACAO",
     "COD_ACAO DAT_ACAO VLR_ABERTURA VLR_MAXIMO VLR_MINIMO VLR_FECHAMENTO QTD_NEGOCIOS QTD_TITULOS VLR_VOLUME",
     "COD_ACAO DAT_ACAO", ""},
    {"SETOR", "IDF_SETOR DES_SETOR", "IDF_SETOR", ""},
    {"FERIADO", "DAT_FERIADO DES_FERIADO IDC_FIXO IDC_ATIVO", "DAT_FERIADO", ""},
    {"INDICADOR", "IDF_INDICADOR COD_INDICADOR COD_CAMPO COD_COLUNA", "IDF_INDICADOR", "COD_INDICADOR"},
    {"USUARIO", "IDF_USUARIO CPF_USUARIO", "IDF_USUARIO", "CPF_USUARIO"},
    {"PERFIL", "IDF_PERFIL IDF_USUARIO DES_PERFIL", "IDF_PERFIL", "IDF_USUARIO DES_PERFIL"},
    {"PARAMETRO_USUARIO",
     "IDF_USUARIO IDF_PERFIL COD_MERCADO IDC_LEMBRAR_SENHA NRO_DIAS_INDICES NRO_DIAS_COTACOES "
     "NRO_ACOES_NOVAS IDC_ACAO_LISTA_NEGRA IDC_ACAO_ESTAVEL IDC_FILTRO_ACOES IDC_A_VISTA IDC_FUTURO "
     "IDC_LEILAO IDC_FRACIONARIO IDC_DE_OPCOES IDC_A_TERMO VLR_ZOOM_GRAFICOS IDC_ZOOM_GRAFICOS "
     "VLR_NEGRITO_VAR VLR_NEGRITO_VAR_N VLR_NEGRITO_IL PER_VERDE_IFR PER_VERMELHO_IFR VLR_NEGRITO_PV "
     "PER_NEGRITO_NN_NP PER_NEGRITO_SV VLR_NEGRITO_DFM",
     "IDF_USUARIO IDF_PERFIL", ""},
    {"PARAM_RELATORIO",
     "IDF_USUARIO IDF_PERFIL R01_NRO_COTACOES R01_INDICADOR R01_ACOES R02_NRO_COTACOES R02_INDICADOR "
     "R02_SETORES R03_NRO_COTACOES R04_NRO_COTACOES R05_NRO_COTACOES R05_VALORES R05_NRO_MIN_VEZES",
     "IDF_USUARIO IDF_PERFIL", ""},
    {"PARAMETRO_SISTEMA", "IDF_ULT_USUARIO IDF_ULT_PERFIL DAT_ULT_DELECAO DAT_ULT_BACKUP DAT_ULT_RESTORE",
     "", ""},
    {"ACAO_USUARIO", "COD_ACAO IDF_USUARIO IDF_PERFIL", "IDF_USUARIO IDF_PERFIL COD_ACAO", ""},
    {"ACAO_NEGRITO", "COD_ACAO IDF_USUARIO", "IDF_USUARIO COD_ACAO", ""},
    {"SETOR_NEGRITO", "COD_SETOR IDF_USUARIO", "IDF_USUARIO COD_SETOR", ""},
    {"ACAO_LISTA_NEGRA", "COD_ACAO IDF_USUARIO DAT_REVISAO", "IDF_USUARIO COD_ACAO", ""},
    {"CRITERIO_DESTAQUE",
     "IDF_CRITERIO DES_CRITERIO IDF_USUARIO IDF_PERFIL COD_MERCADO IDF_INDICADOR IDT_TIPO COD_OPERADOR "
     "VLR_CRITERIO NRO_DIAS_COTACOES NRO_ITENS IDC_DECRESCENTE DES_OBSERVACAO IDC_ATIVO",
     "IDF_CRITERIO", "IDF_USUARIO IDF_PERFIL COD_MERCADO DES_CRITERIO"},
    {"LINK_ACAO", "IDF_LINK_ACAO DES_LINK_ACAO IDF_USUARIO COD_MERCADO IDT_TIPO LINK_ACAO IDC_ATIVO",
     "IDF_LINK_ACAO", "IDF_USUARIO COD_MERCADO DES_LINK_ACAO IDT_TIPO"},
    {"PARAM_LINK_ACAO", "DES_LINK_ACAO IDT_TIPO COD_ACAO PARAM_ACAO", "DES_LINK_ACAO IDT_TIPO COD_ACAO", ""},
    {"ACAO_LINK_VERIFICA", "DES_LINK_ACAO IDT_TIPO COD_ACAO", "DES_LINK_ACAO IDT_TIPO COD_ACAO", ""},
    {"CARTEIRA_RECOMENDADA",
     "IDF_CART_RECOM DES_CART_RECOM NOM_CART_RECOM IDF_USUARIO COD_MERCADO LINK_CART_RECOM IDC_ATIVA",
     "IDF_CART_RECOM", "IDF_USUARIO COD_MERCADO DES_CART_RECOM NOM_CART_RECOM"},
    {"ACAO_CART_RECOM", "IDF_CART_RECOM IDF_USUARIO COD_MERCADO DAT_CART_RECOM COD_ACAO PER_PESO",
     "IDF_CART_RECOM IDF_USUARIO COD_MERCADO DAT_CART_RECOM COD_ACAO", ""},
    {"ACAO_DESTAQUE",
     "COD_MERCADO DAT_ACAO COD_ACAO IDF_USUARIO IDF_PERFIL DES_ACAO COD_TIPO_ACAO VARIACAO VAR_NRO_DIAS "
     "IND_LAT IFR PV NN NP SV DFM EC VLR_FECHAMENTO VLR_ABERTURA VLR_MAXIMO VLR_MINIMO QTD_TITULOS "
     "VLR_VOLUME VARIACAO_ANT QTD_CARTEIRAS COD_COLUNA",
     "COD_MERCADO DAT_ACAO IDF_USUARIO IDF_PERFIL COD_ACAO", ""},
    {"CONTR_ACAO_DESTAQUE", "COD_MERCADO DAT_ACAO IDF_USUARIO IDF_PERFIL",
     "COD_MERCADO DAT_ACAO IDF_USUARIO IDF_PERFIL", ""},
    {"IMPORTACAO_PENDENTE", "NOM_ARQUIVO DAT_ARQUIVO", "NOM_ARQUIVO", ""},
    {"CORRIGE_COTACAO", "COD_ACAO COD_OPERACAO DAT_INICIO VLR_PROPORCAO IDT_TIPO",
     "COD_ACAO COD_OPERACAO DAT_INICIO VLR_PROPORCAO", ""},
    {"ALTERACAO_ACAO", "COD_ACAO_DE COD_ACAO_PARA DAT_INCLUSAO", "COD_ACAO_DE COD_ACAO_PARA DAT_INCLUSAO", ""},
    {"ALTERACAO_BANCO", "DAT_ALTERACAO NRO_ORDEM", "DAT_ALTERACAO NRO_ORDEM", ""},
    {"ITEM_MENU", "IDF_ITEM_MENU DAT_ITEM_MENU", "IDF_ITEM_MENU", ""},
    {"T_ACAO_INDICADOR",
     "COD_ACAO NRO_DIAS_INDICES DES_ACAO COD_TIPO_ACAO VARIACAO VAR_NRO_DIAS IND_LAT IFR PV NN NP SV DFM "
     "EC VLR_FECHAMENTO VLR_ABERTURA VLR_MAXIMO VLR_MINIMO QTD_TITULOS VLR_VOLUME VARIACAO_ANT "
     "QTD_CARTEIRAS IDF_SETOR",
     "", ""},
    {"T_REL_INDICADOR", "COD_INDICADOR COD_ACAO IDF_SETOR VLR_VOLUME VLR_ACAO VLR_MEDIA NRO_ACOES VLR_100",
     "", ""},
    {"T_REL_ENTRADA",
     "COD_ACAO IDF_SETOR DAT_COTACAO VLR_SUPORTE_1 NRO_DIAS_1 VLR_SUPORTE_2 NRO_DIAS_2 VLR_MAXIMO "
     "VLR_VOLUME VLR_DIF_FECHAM VLR_PER_VAR",
     "", ""},
    {"T_REL_COTACAO", "DAT_ACAO PER_ACAO_ALTA PER_ACAO_BAIXA VLR_VARIACAO", "", ""},
    {"T_CARTEIRA_RECOM", "DES_CART_RECOM NOM_CART_RECOM COD_MERCADO", "", ""},
    {"T_PARAM_LINK_ACAO", "DES_LINK_ACAO IDT_TIPO COD_ACAO", "", ""},
};

// The engine's description of one column, as "NUMERIC(18,4)", "VARCHAR(12)";
// a character set other than UTF8 is appended.
QString TypeText(int type, int subType, int scale, int precision, int length, int charset)
{
  // Scaled numbers are stored as integers and share their type codes, so the scale has to be
  // tested before the plain integer branches. Type 16 with precision 18 and scale -4 gives
  // NUMERIC(18,4); tested the other way round it would come out as BIGINT. Subtype 2 separates
  // DECIMAL from NUMERIC.
  QString text;
  if ((type == 7 || type == 8 || type == 16) && scale < 0)
    text = QStringLiteral("%1(%2,%3)")
               .arg(subType == 2 ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC"))
               .arg(precision)
               .arg(-scale);
  else if (type == 7)
    text = QStringLiteral("SMALLINT");
  else if (type == 8)
    text = QStringLiteral("INTEGER");
  else if (type == 16)
    text = QStringLiteral("BIGINT");
  else if (type == 12)
    text = QStringLiteral("DATE");
  else if (type == 35)
    text = QStringLiteral("TIMESTAMP");
  else if (type == 37)
    text = QStringLiteral("VARCHAR(%1)").arg(length);
  else if (type == 14)
    text = QStringLiteral("CHAR(%1)").arg(length);
  else
    text = QStringLiteral("type %1").arg(type);
  // 4 is the engine's id for UTF8. Only text columns are checked, since the character set means
  // nothing for the other types and arrives as 0 for them from the query.
  const int utf8 = 4;
  if ((type == 37 || type == 14) && charset != utf8)
    text += QStringLiteral(" charset %1").arg(charset);
  // A code without a branch above comes back as "type N", which matches no expected name, so a
  // column of an unforeseen type fails its rule with the code visible in the message.
  return text;
}

// The type a column must have, from its name and the program's expectations;
// empty where no rule applies.
QString ExpectedType(const QString &table, const QString &column)
{
  // Rules by column name alone, valid in whichever table the column appears. A new column that
  // reuses one of these names therefore takes on its type, unless an exception for its table is
  // added below.
  static const QMap<QString, QString> exact = {
      // Fixed widths the programs rely on.
      {QStringLiteral("COD_ACAO"), QStringLiteral("VARCHAR(12)")},
      {QStringLiteral("COD_ACAO_DE"), QStringLiteral("VARCHAR(12)")},
      {QStringLiteral("COD_ACAO_PARA"), QStringLiteral("VARCHAR(12)")},
      {QStringLiteral("DES_ACAO"), QStringLiteral("VARCHAR(12)")},
      {QStringLiteral("COD_TIPO_ACAO"), QStringLiteral("VARCHAR(3)")},
      {QStringLiteral("COD_TIPO_MERCADO"), QStringLiteral("VARCHAR(3)")},
      {QStringLiteral("DES_PERFIL"), QStringLiteral("VARCHAR(15)")},
      {QStringLiteral("DES_FERIADO"), QStringLiteral("VARCHAR(30)")},
      {QStringLiteral("CPF_USUARIO"), QStringLiteral("VARCHAR(11)")},
      {QStringLiteral("COD_OPERACAO"), QStringLiteral("VARCHAR(1)")},
      // Counts.
      {QStringLiteral("QTD_TITULOS"), QStringLiteral("BIGINT")},
      {QStringLiteral("QTD_NEGOCIOS"), QStringLiteral("INTEGER")},
      {QStringLiteral("COD_MERCADO"), QStringLiteral("SMALLINT")},
      {QStringLiteral("NN"), QStringLiteral("INTEGER")},
      {QStringLiteral("NP"), QStringLiteral("INTEGER")},
      {QStringLiteral("SV"), QStringLiteral("INTEGER")},
      {QStringLiteral("EC"), QStringLiteral("INTEGER")},
      {QStringLiteral("QTD_CARTEIRAS"), QStringLiteral("SMALLINT")},
      {QStringLiteral("PER_PESO"), QStringLiteral("SMALLINT")},
      {QStringLiteral("NRO_ORDEM"), QStringLiteral("SMALLINT")},
      {QStringLiteral("IDF_ITEM_MENU"), QStringLiteral("SMALLINT")},
      {QStringLiteral("NRO_DIAS_1"), QStringLiteral("SMALLINT")},
      {QStringLiteral("NRO_DIAS_2"), QStringLiteral("SMALLINT")},
      {QStringLiteral("PER_ACAO_ALTA"), QStringLiteral("SMALLINT")},
      {QStringLiteral("PER_ACAO_BAIXA"), QStringLiteral("SMALLINT")},
      {QStringLiteral("VLR_ZOOM_GRAFICOS"), QStringLiteral("SMALLINT")},
      // Stored volumes carry two decimals; the indicator values four.
      {QStringLiteral("VLR_VOLUME"), QStringLiteral("NUMERIC(18,2)")},
      {QStringLiteral("VARIACAO"), QStringLiteral("NUMERIC(18,4)")},
      {QStringLiteral("VAR_NRO_DIAS"), QStringLiteral("NUMERIC(18,4)")},
      {QStringLiteral("IND_LAT"), QStringLiteral("NUMERIC(18,4)")},
      {QStringLiteral("IFR"), QStringLiteral("NUMERIC(18,4)")},
      {QStringLiteral("PV"), QStringLiteral("NUMERIC(18,4)")},
      {QStringLiteral("DFM"), QStringLiteral("NUMERIC(18,4)")},
      {QStringLiteral("VARIACAO_ANT"), QStringLiteral("NUMERIC(18,4)")},
  };
  // Exceptions for a single table come before the general map. VLR_VOLUME is in the map as
  // NUMERIC(18,2), so the two work tables that need four decimals would never reach their rule if
  // the map were asked first. COD_COLUNA has no general rule, and in INDICADOR it goes unchecked
  // by name.
  if (table == QLatin1String("ACAO_DESTAQUE") && column == QLatin1String("COD_COLUNA"))
    return QStringLiteral("VARCHAR(26)");
  // The sector averages of the work table are taken in the database and keep
  // the column's scale: two decimals there would cut the average volume.
  if (table == QLatin1String("T_ACAO_INDICADOR") && column == QLatin1String("VLR_VOLUME"))
    return QStringLiteral("NUMERIC(18,4)");
  // The sector ranking keeps those averages as they come, ties broken on them.
  if (table == QLatin1String("T_REL_INDICADOR") && column == QLatin1String("VLR_VOLUME"))
    return QStringLiteral("NUMERIC(18,4)");
  // Exact names win over the prefixes that follow. VLR_ZOOM_GRAFICOS and IDF_ITEM_MENU are both
  // SMALLINT, but the prefix rules would demand NUMERIC(18,4) for the first and INTEGER for the
  // second.
  if (exact.contains(column))
    return exact.value(column);
  // Flags and one-letter types must not come back padded, as CHAR(1) does.
  if (column.startsWith(QLatin1String("IDC_")) || column.startsWith(QLatin1String("IDT_")))
    return QStringLiteral("VARCHAR(1)");
  // Catches the prices, limits and differences that have no entry of their own. Any new VLR_
  // column must have four decimals or be listed above.
  if (column.startsWith(QLatin1String("VLR_")))
    return QStringLiteral("NUMERIC(18,4)");
  if (column.startsWith(QLatin1String("IDF_")))
    return QStringLiteral("INTEGER");
  if (column.startsWith(QLatin1String("DAT_"))) {
    // These two work table columns hold a date with a time. DAT_ACAO is a plain DATE in the other
    // tables that have it, so the decision needs the table as well as the column name.
    const bool dateTime = (table == QLatin1String("T_REL_ENTRADA") && column == QLatin1String("DAT_COTACAO"))
                          || (table == QLatin1String("T_REL_COTACAO") && column == QLatin1String("DAT_ACAO"));
    return dateTime ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATE");
  }
  // Reached by columns such as DES_SETOR or NRO_ITENS. The caller takes the empty text as "no
  // rule" and skips the comparison of types, though its checks on character set and padding still
  // apply.
  return QString();
}

// Reads tables, columns and keys back from the engine's system tables and compares them with
// kTables in both directions, so a missing table and an unexpected one both fail.
TEST_F(LocalSchemaTest, TablesHaveTheirColumnsAndKeys)
{
  QMap<QString, QStringList> columns;
  // The system tables keep names padded with blanks, and without trim() they would match no key
  // built from kTables. System tables and views are filtered out, and the field position puts the
  // columns in the order in which they were declared.
  QSqlQuery q = exec(QStringLiteral(
      "select trim(rf.RDB$RELATION_NAME), trim(rf.RDB$FIELD_NAME)"
      "  from RDB$RELATION_FIELDS rf"
      "  join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME"
      "  where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 and r.RDB$VIEW_BLR is null"
      "  order by rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION"));
  while (q.next())
    columns[q.value(0).toString()] << q.value(1).toString();

  QMap<QString, QString> primaryKeys;
  QMap<QString, QStringList> uniqueKeys;
  // Remembers the constraint of the previous row. It starts empty, which no constraint name
  // equals, so the first unique key opens a new entry.
  QString lastConstraint;
  // One row arrives per key column. The order by constraint name and then segment position keeps
  // the columns of a key together and in key order, and the loop below depends on both.
  q = exec(QStringLiteral(
      "select trim(rc.RDB$RELATION_NAME), trim(rc.RDB$CONSTRAINT_TYPE), trim(rc.RDB$CONSTRAINT_NAME),"
      "       trim(s.RDB$FIELD_NAME)"
      "  from RDB$RELATION_CONSTRAINTS rc"
      "  join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME"
      "  where rc.RDB$CONSTRAINT_TYPE in ('PRIMARY KEY', 'UNIQUE')"
      "  order by rc.RDB$RELATION_NAME, rc.RDB$CONSTRAINT_NAME, s.RDB$FIELD_POSITION"));
  while (q.next()) {
    const QString table = q.value(0).toString();
    const QString field = q.value(3).toString();
    // A table has at most one primary key, so its columns can be appended to a single string.
    // Unique keys may be several and have to be kept apart by constraint name.
    if (q.value(1).toString() == QLatin1String("PRIMARY KEY")) {
      QString &key = primaryKeys[table];
      key += (key.isEmpty() ? QString() : QStringLiteral(" ")) + field;
    } else {
      QStringList &keys = uniqueKeys[table];
      // A changed name starts a new key, and the same name extends the last one. For PERFIL the
      // first row adds "IDF_USUARIO" and the second turns it into "IDF_USUARIO DES_PERFIL". last()
      // always has an element here, because an equal name means the previous row has already added
      // one.
      if (q.value(2).toString() != lastConstraint)
        keys << field;
      else
        keys.last() += QLatin1Char(' ') + field;
    }
    // Updated after primary key rows too, so the value always describes the row just read.
    lastConstraint = q.value(2).toString();
  }

  QStringList expectedTables;
  for (const TableShape &t : kTables) {
    const QString name = QString::fromLatin1(t.name);
    SCOPED_TRACE(t.name);
    expectedTables << name;
    // A table absent from the database yields an empty list from value(), so it fails here with
    // its name in the trace and the loop carries on with the others.
    EXPECT_EQ(S(columns.value(name).join(QLatin1Char(' '))), t.columns);
    EXPECT_EQ(S(primaryKeys.value(name)), t.primaryKey);
    EXPECT_EQ(S(uniqueKeys.value(name).join(QLatin1Char(';'))), t.uniqueKey);
  }
  // QMap returns its keys in ascending order, while kTables is in an order of its own, so the
  // expected names have to be sorted before the two lists can be compared.
  expectedTables.sort();
  EXPECT_EQ(S(columns.keys().join(QLatin1Char(' '))), S(expectedTables.join(QLatin1Char(' '))));
  // A count independent of kTables: adding or removing a table means changing the row and this
  // number together.
  EXPECT_EQ(columns.size(), 33);
}

TEST_F(LocalSchemaTest, ColumnTypesFollowTheNamingRules)
{
  // The type of a column is kept in RDB$FIELDS and reached through the column's FIELD_SOURCE. The
  // length read is the one in characters, so a VARCHAR(12) gives 12 and not its size in bytes. The
  // coalesces turn the NULLs of columns without a precision, length or character set into 0.
  QSqlQuery q = exec(QStringLiteral(
      "select trim(rf.RDB$RELATION_NAME), trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE,"
      "       coalesce(f.RDB$FIELD_SUB_TYPE, 0), f.RDB$FIELD_SCALE, coalesce(f.RDB$FIELD_PRECISION, 0),"
      "       coalesce(f.RDB$CHARACTER_LENGTH, 0), coalesce(f.RDB$CHARACTER_SET_ID, 0)"
      "  from RDB$RELATION_FIELDS rf"
      "  join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
      "  join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME"
      "  where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 and r.RDB$VIEW_BLR is null"));
  int columns = 0;
  while (q.next()) {
    ++columns;
    const QString table = q.value(0).toString();
    const QString column = q.value(1).toString();
    const QString actual = TypeText(q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                                    q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt());
    // Whatever its rule, text is UTF8 and no column is a padded CHAR.
    EXPECT_FALSE(actual.contains(QLatin1String("charset"))) << S(table + QLatin1Char('.') + column);
    // startsWith() is needed here, because a search anywhere in the text would also hit the
    // "CHAR(" inside "VARCHAR(".
    EXPECT_FALSE(actual.startsWith(QLatin1String("CHAR("))) << S(table + QLatin1Char('.') + column);
    const QString expected = ExpectedType(table, column);
    if (expected.isEmpty())
      continue;
    EXPECT_EQ(S(actual), S(expected)) << S(table + QLatin1Char('.') + column);
  }
  // The query saw the whole schema.
  int expectedColumns = 0;
  // An empty or partial result would let the loop above pass with little or nothing checked.
  // Comparing the number of rows read with the number of names in kTables rules that out.
  for (const TableShape &t : kTables)
    expectedColumns += int(QString::fromLatin1(t.columns).split(QLatin1Char(' ')).size());
  EXPECT_EQ(columns, expectedColumns);
}

// Checks the names of the generators and then their positions. The positions must be read before
// the last two statements, which move two of the generators.
TEST_F(LocalSchemaTest, GeneratorsStartWhereTheSeedLeavesThem)
{
  QStringList generators;
  QSqlQuery q = exec(QStringLiteral(
      "select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS"
      "  where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1"));
  while (q.next())
    generators << q.value(0).toString();
  EXPECT_EQ(S(generators.join(QLatin1Char(' '))),
            "GEN_CARTEIRA_RECOMENDADA_ID GEN_CRITERIO_DESTAQUE_ID GEN_LINK_ACAO_ID GEN_PERFIL_ID "
            "GEN_SETOR_ID GEN_USUARIO_ID");

  // gen_id with a step of 0 reads a generator without moving it. GEN_SETOR_ID stands at 23 because
  // the seeded sector has that id, while the others start at 0 because their tables are delivered
  // empty.
  const struct { const char *generator; const char *current; } starts[] = {
      {"GEN_USUARIO_ID", "0"},   {"GEN_PERFIL_ID", "0"},           {"GEN_SETOR_ID", "23"},
      {"GEN_LINK_ACAO_ID", "0"}, {"GEN_CRITERIO_DESTAQUE_ID", "0"}, {"GEN_CARTEIRA_RECOMENDADA_ID", "0"},
  };
  for (const auto &s : starts)
    EXPECT_EQ(S(scalar(QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(QLatin1String(s.generator)))),
              s.current)
        << s.generator;

  // Users and profiles read their id before the insert.
  EXPECT_EQ(S(scalar(QStringLiteral("select gen_id (GEN_USUARIO_ID, 1) from rdb$database"))), "1");
  EXPECT_EQ(S(scalar(QStringLiteral("select gen_id (GEN_PERFIL_ID, 1) from rdb$database"))), "1");
}

// Runs each table through three inserts: without an id, without an id after the generator was
// moved, and with an explicit id. The ids grow from step to step, for SETOR 24, 41 and 500, so
// max() always finds the row just inserted.
TEST_F(LocalSchemaTest, InsertsWithoutIdTakeTheGeneratorsNextValue)
{
  struct Case {
    const char *table;
    const char *idColumn;
    const char *generator;
    const char *insert;  // %1: the id column and a comma, or nothing; %2: its value and a comma; %3 a tag
    // The generator's starting value plus one: 23 + 1 for SETOR, whose generator begins at the
    // seeded row, and 0 + 1 for the other three.
    int firstId;
  };
  const Case cases[] = {
      {"SETOR", "IDF_SETOR", "GEN_SETOR_ID", "insert into SETOR (%1 DES_SETOR) values (%2 'Setor %3')", 24},
      {"LINK_ACAO", "IDF_LINK_ACAO", "GEN_LINK_ACAO_ID",
       "insert into LINK_ACAO (%1 DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO, IDC_ATIVO)"
       " values (%2 'Link %3', 1, 0, 'G', 'https://exemplo.com.br/COD_ACAO', 'S')",
       1},
      {"CRITERIO_DESTAQUE", "IDF_CRITERIO", "GEN_CRITERIO_DESTAQUE_ID",
       "insert into CRITERIO_DESTAQUE (%1 DES_CRITERIO, IDF_USUARIO, IDF_PERFIL, COD_MERCADO, IDF_INDICADOR,"
       " IDT_TIPO, IDC_ATIVO) values (%2 'Filtro %3', 1, 1, 0, 4, 'C', 'S')",
       1},
      {"CARTEIRA_RECOMENDADA", "IDF_CART_RECOM", "GEN_CARTEIRA_RECOMENDADA_ID",
       "insert into CARTEIRA_RECOMENDADA (%1 DES_CART_RECOM, NOM_CART_RECOM, IDF_USUARIO, COD_MERCADO, IDC_ATIVA)"
       " values (%2 'Corretora', 'Carteira %3', 1, 0, 'S')",
       1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.table);
    const QString insert = QString::fromLatin1(c.insert);
    // The comma belongs to the argument, so that leaving the id out removes it as well. With empty
    // arguments the statement reads "insert into SETOR ( DES_SETOR) values ( 'Setor 1')"; with an
    // id it begins "(IDF_SETOR, DES_SETOR) values (500, ...".
    const QString idColumn = QString::fromLatin1(c.idColumn) + QLatin1Char(',');
    const QString generator = QString::fromLatin1(c.generator);
    const QString maxId = QStringLiteral("select max(%1) from %2").arg(QLatin1String(c.idColumn), QLatin1String(c.table));
    const QString current = QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(generator);

    // The tag changes with each insert because some of these tables have a unique key that
    // includes the description or the name.
    ASSERT_TRUE(run(insert.arg(QString(), QString(), QStringLiteral("1"))));
    EXPECT_EQ(scalar(maxId).toInt(), c.firstId);

    // What AtualizaGenerator does after deletions: the next id follows.
    ASSERT_TRUE(run(QStringLiteral("set generator %1 to 40").arg(generator)));
    // The generator holds the last value given out, so after being set to 40 it must deliver 41.
    ASSERT_TRUE(run(insert.arg(QString(), QString(), QStringLiteral("2"))));
    EXPECT_EQ(scalar(maxId).toInt(), 41);

    // An id given explicitly is kept and leaves the generator alone.
    ASSERT_TRUE(run(insert.arg(idColumn, QStringLiteral("500,"), QStringLiteral("3"))));
    EXPECT_EQ(scalar(maxId).toInt(), 500);
    EXPECT_EQ(S(scalar(current)), "41");
  }
}

TEST_F(LocalSchemaTest, IndicatorCatalogueHoldsTheSharedRows)
{
  // The ids travel between installations through the central filters.
  const struct { int id; const char *label; const char *field; int column; } expected[] = {
      {1, "VAR%", "VARIACAO", 3},           {2, "VAR%(N)", "VAR_NRO_DIAS", 4},
      {3, "IL(N)", "IND_LAT", 5},           {4, "IFR%(N)", "IFR", 6},
      {5, "PV%(N)", "PV", 7},               {6, "NN(N)", "NN", 8},
      {7, "NP(N)", "NP", 9},                {8, "SV(N)", "SV", 10},
      {9, "DFM(N)", "DFM", 11},             {10, "EC(N)", "EC", 12},
      {11, "FECHAMENTO", "VLR_FECHAMENTO", 13}, {12, "ABERTURA", "VLR_ABERTURA", 14},
      {13, "MÁXIMO", "VLR_MAXIMO", 15},     {14, "MÍNIMO", "VLR_MINIMO", 16},
      {15, "TÍTULOS", "QTD_TITULOS", 17},   {16, "VOLUME($)", "VLR_VOLUME", 18},
  };
  // Ordering by id lets each row be compared with the array entry at the same position.
  QSqlQuery q = exec(QStringLiteral(
      "select IDF_INDICADOR, COD_INDICADOR, COD_CAMPO, COD_COLUNA from INDICADOR order by IDF_INDICADOR"));
  int row = 0;
  while (q.next()) {
    // Must stop the test and not merely record a failure, because the next line would otherwise
    // read past the end of the array. Missing rows are caught by the count after the loop.
    ASSERT_LT(row, int(std::size(expected))) << "extra row " << S(q.value(1));
    const auto &e = expected[row++];
    EXPECT_EQ(q.value(0).toInt(), e.id);
    EXPECT_EQ(S(q.value(1)), e.label);
    EXPECT_EQ(S(q.value(2)), e.field);
    EXPECT_EQ(q.value(3).toInt(), e.column);
  }
  EXPECT_EQ(row, int(std::size(expected)));

  // Labels are found as typed, accents included (ObtemIdfIndicador).
  QSqlQuery lookup(m_db);
  ASSERT_TRUE(lookup.prepare(QStringLiteral("select IDF_INDICADOR from INDICADOR where COD_INDICADOR = :CodIndicador")));
  for (const auto &e : expected) {
    // The labels are UTF-8 literals. Read as Latin-1, the accented letter in "MÁXIMO" would become
    // two characters and the lookup would find nothing.
    lookup.bindValue(QStringLiteral(":CodIndicador"), QString::fromUtf8(e.label));
    ASSERT_TRUE(lookup.exec()) << S(lookup.lastError().text());
    ASSERT_TRUE(lookup.next()) << e.label;
    EXPECT_EQ(lookup.value(0).toInt(), e.id) << e.label;
  }

  // Conditions and orderings are built from COD_CAMPO: over the work table and
  // the highlights for every row, over the quotes for the six filter rows.
  for (const auto &e : expected) {
    // A column name cannot be a bound parameter, so it is placed into the SQL text and only the
    // limit value is bound. The tables hold no rows at this point: what is tested is that each
    // COD_CAMPO names a real column that accepts a comparison and an ordering.
    const QString field = QString::fromLatin1(e.field);
    SCOPED_TRACE(e.label);
    EXPECT_TRUE(run(QStringLiteral("delete from T_ACAO_INDICADOR where not (%1 >= :VlrCriterio1)").arg(field),
                    {{QStringLiteral("VlrCriterio1"), 0}}));
    EXPECT_TRUE(run(QStringLiteral("select first 5 COD_ACAO from T_ACAO_INDICADOR order by %1 desc, VLR_VOLUME desc")
                        .arg(field)));
    EXPECT_TRUE(run(QStringLiteral("select count(*) from ACAO_DESTAQUE where %1 is not null").arg(field)));
    // Rows 11 to 16 are columns that COTACAO has itself. The fields of rows 1 to 10 do not exist
    // there, so the statement could not even be prepared for them.
    if (e.id >= 11) {
      EXPECT_TRUE(run(QStringLiteral("select count(*) from COTACAO a where a.%1 > :VlrCriterio1").arg(field),
                      {{QStringLiteral("VlrCriterio1"), 5}}));
    }
  }
}

TEST_F(LocalSchemaTest, OnlyTheCatalogueAndTheFundsSectorAreSeeded)
{
  // Count, id and name are joined into one text, so a single comparison shows that there is one
  // sector, that its id is 23 and that it is FUNDOS.
  EXPECT_EQ(S(scalar(QStringLiteral("select count(*) || ':' || min(IDF_SETOR) || ':' || min(DES_SETOR) from SETOR"))),
            "1:23:FUNDOS");
  // A new sector never takes the funds sector's id.
  ASSERT_TRUE(run(QStringLiteral("insert into SETOR (DES_SETOR) values ('Bancos')")));
  EXPECT_EQ(S(scalar(QStringLiteral("select IDF_SETOR from SETOR where DES_SETOR = 'Bancos'"))), "24");

  for (const TableShape &t : kTables) {
    const QString name = QString::fromLatin1(t.name);
    // The catalogue has its own test and SETOR was checked above; it also holds the extra row just
    // inserted. All other tables must be delivered without rows.
    if (name == QLatin1String("INDICADOR") || name == QLatin1String("SETOR"))
      continue;
    EXPECT_EQ(S(scalar(QStringLiteral("select count(*) from %1").arg(name))), "0") << t.name;
  }
}

TEST_F(LocalSchemaTest, BackupRestoresWithEveryAcceptedPageSize)
{
  for (int pageSize : {4096, 8192, 16384}) {
    SCOPED_TRACE(pageSize);
    // Each page size is restored into a file of its own, so no restore meets the database left by
    // the previous one.
    const QString file = homePath() + QStringLiteral("/RESTORE_%1.FDB").arg(pageSize);
    QString error;
    ASSERT_TRUE(restoreBackup(file, pageSize, &error)) << S(error);
    QSqlDatabase db = openConnection(file, &error);
    ASSERT_TRUE(db.isOpen()) << S(error);
    {
      // The inner block ends the query's life before the connection is closed. Qt expects no query
      // to be alive on a connection that is being removed.
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(QStringLiteral(
          "select m.MON$PAGE_SIZE, (select count(*) from INDICADOR), (select count(*) from SETOR)"
          "  from MON$DATABASE m")))
          << S(q.lastError().text());
      ASSERT_TRUE(q.next());
      // The size is read from the restored database itself, so a restore that ignored the
      // requested page size would fail here. The two counts show that the seed rows, 16 indicators
      // and one sector, came along.
      EXPECT_EQ(q.value(0).toInt(), pageSize);
      EXPECT_EQ(q.value(1).toInt(), 16);
      EXPECT_EQ(q.value(2).toInt(), 1);
    }
    closeConnection(db);
  }
}

TEST_F(LocalSchemaTest, NumbersKeepTheirDecimalsAndRange)
{
  // Bound the way the programs bind them. The driver reads scaled numbers
  // through a double, so the cast to text shows what the database holds.
  struct Case {
    const char *insert;
    const char *select;
    // Decimals are bound as text and the count of titles as a 64-bit integer, hence a QVariant.
    // 9000000000 lies beyond the 32-bit limit of 2147483647, and 0.0001 is the smallest step that
    // four decimals can hold.
    QVariant value;
    const char *expected;
  };
  const Case cases[] = {
      {"insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('PRC1', '2024-01-02', :v)",
       "select cast(VLR_FECHAMENTO as varchar(40)) from COTACAO where COD_ACAO = 'PRC1'", QStringLiteral("12.3456"), "12.3456"},
      {"insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_MAXIMO) values ('PRC2', '2024-01-02', :v)",
       "select cast(VLR_MAXIMO as varchar(40)) from COTACAO where COD_ACAO = 'PRC2'", QStringLiteral("987654321.1234"), "987654321.1234"},
      {"insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, VLR_NEGRITO_VAR) values (1, 1, :v)",
       "select cast(VLR_NEGRITO_VAR as varchar(40)) from PARAMETRO_USUARIO", QStringLiteral("-12.3456"), "-12.3456"},
      {"insert into CRITERIO_DESTAQUE (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, VLR_CRITERIO) values (1, 1, 0, :v)",
       "select cast(VLR_CRITERIO as varchar(40)) from CRITERIO_DESTAQUE", QStringLiteral("0.0001"), "0.0001"},
      {"insert into T_ACAO_INDICADOR (COD_ACAO, IND_LAT) values ('IND1', :v)",
       "select cast(IND_LAT as varchar(40)) from T_ACAO_INDICADOR", QStringLiteral("-1234.5678"), "-1234.5678"},
      {"insert into COTACAO (COD_ACAO, DAT_ACAO, QTD_TITULOS) values ('QTD1', '2024-01-02', :v)",
       "select cast(QTD_TITULOS as varchar(40)) from COTACAO where COD_ACAO = 'QTD1'", QVariant(qlonglong(9000000000LL)), "9000000000"},
      {"insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_VOLUME) values ('VOL1', '2024-01-02', :v)",
       "select cast(VLR_VOLUME as varchar(40)) from COTACAO where COD_ACAO = 'VOL1'", QStringLiteral("12345678901234.56"),
       "12345678901234.56"},
  };
  // The quotes use a code of their own in each case, which keeps them apart under the key of
  // COD_ACAO and DAT_ACAO and lets the select find its row. The selects without a condition rely
  // on their table having been empty before the insert.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.insert);
    ASSERT_TRUE(run(QString::fromLatin1(c.insert), {{QStringLiteral("v"), c.value}}));
    EXPECT_EQ(S(scalar(QString::fromLatin1(c.select))), c.expected);
  }
}

TEST_F(LocalSchemaTest, TextKeepsItsAccentsAndFlagsComeBackUnpadded)
{
  // Thirty characters, nine of them accented: the width counts characters.
  const QString holiday = QStringLiteral("Proclamação da República ÁÉÍÓÚ");
  // Makes sure the text fills DES_FERIADO, a VARCHAR(30), to its last character. In UTF-8 it takes
  // 38 bytes, so a width counted in bytes would not hold it.
  ASSERT_EQ(holiday.size(), 30);
  ASSERT_TRUE(run(QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO)"
                                 " values ('2024-11-15', :DesFeriado, 'S', 'N')"),
                  {{QStringLiteral("DesFeriado"), holiday}}));
  QSqlQuery q(m_db);
  // Searching by the same accented text checks the comparison inside the database too, not just
  // the way there and back.
  ASSERT_TRUE(q.prepare(QStringLiteral("select DES_FERIADO, IDC_FIXO, IDC_ATIVO from FERIADO where DES_FERIADO = :DesFeriado")));
  q.bindValue(QStringLiteral(":DesFeriado"), holiday);
  ASSERT_TRUE(q.exec()) << S(q.lastError().text());
  ASSERT_TRUE(q.next());
  EXPECT_EQ(S(q.value(0)), S(holiday));
  EXPECT_EQ(S(q.value(1)), "S");
  EXPECT_EQ(S(q.value(2)), "N");

  // A market flag holds the market's index, or an empty text.
  ASSERT_TRUE(run(QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, IDC_LEMBRAR_SENHA, IDC_A_VISTA, IDC_FUTURO)"
                                 " values (1, 1, :IdcLembrarSenha, :IdcAVista, :IdcFuturo)"),
                  {{QStringLiteral("IdcLembrarSenha"), QStringLiteral("S")},
                   {QStringLiteral("IdcAVista"), QStringLiteral("0")},
                   {QStringLiteral("IdcFuturo"), QStringLiteral("")}}));
  // IDC_LEILAO was left out of the insert and must come back NULL, whereas IDC_FUTURO was given an
  // empty text and must come back empty but not NULL. S() turns both into "", so only isNull()
  // tells them apart.
  q = exec(QStringLiteral("select IDC_LEMBRAR_SENHA, IDC_A_VISTA, IDC_FUTURO, IDC_LEILAO from PARAMETRO_USUARIO"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(S(q.value(0)), "S");
  EXPECT_EQ(S(q.value(1)), "0");
  EXPECT_FALSE(q.value(2).isNull());
  EXPECT_EQ(S(q.value(2)), "");
  EXPECT_TRUE(q.value(3).isNull());
}

TEST_F(LocalSchemaTest, StatementFormsOfTheProgramsRun)
{
  // Several rows go in with one statement by joining selects with union all. rdb$database has a
  // single row, so each select contributes exactly one.
  ASSERT_TRUE(run(QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR)"
                                 " select 'PETR4', 'PETROBRAS', 'PN', '010', 23 from rdb$database union all"
                                 " select 'VALE3', 'VALE', 'ON', '010', 23 from rdb$database")));
  // The data is chosen for the cases below: a single newest date, two codes sharing 2024-01-03 so
  // that the second sort column decides, and first closes of 10 and 50 that add up to 60.
  const struct { const char *code; const char *date; const char *close; } quotes[] = {
      {"PETR4", "2024-01-02", "10"}, {"PETR4", "2024-01-03", "11"},
      {"PETR4", "2024-02-01", "12"}, {"VALE3", "2024-01-03", "50"},
  };
  for (const auto &quote : quotes)
    ASSERT_TRUE(run(QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values (:CodAcao, :DatAcao, :VlrFechamento)"),
                    {{QStringLiteral("CodAcao"), QString::fromLatin1(quote.code)},
                     {QStringLiteral("DatAcao"), QDate::fromString(QString::fromLatin1(quote.date), Qt::ISODate)},
                     {QStringLiteral("VlrFechamento"), QString::fromLatin1(quote.close)}}));
  // Two portfolios are stored and only the first also goes into the work table, so the "not in"
  // case below has exactly one left to find.
  ASSERT_TRUE(run(QStringLiteral("insert into CARTEIRA_RECOMENDADA (DES_CART_RECOM, NOM_CART_RECOM, IDF_USUARIO, COD_MERCADO)"
                                 " select 'Corretora', 'Carteira A', 1, 0 from rdb$database union all"
                                 " select 'Corretora', 'Carteira B', 1, 0 from rdb$database")));
  ASSERT_TRUE(run(QStringLiteral("insert into T_CARTEIRA_RECOM (DES_CART_RECOM, NOM_CART_RECOM, COD_MERCADO)"
                                 " values ('Corretora', 'Carteira A', 0)")));

  // Depends on the day the test runs, so the number is worked out here and compared with the
  // engine's own datediff.
  const QString daysSinceNewest = QString::number(QDate(2024, 2, 1).daysTo(QDate::currentDate()));
  // Sorted by date and code, the third quote is VALE3, after the two of PETR4. The ranking keeps
  // row 1 of each code: two rows, 10 + 50, and the sum keeps the column's four decimals as
  // 60.0000. The month number is 2024 * 100 + 2 = 202402, and lpad turns ids 1 and 16 into 01-16.
  const struct { const char *sql; QString expected; } cases[] = {
      {"select first 1 COD_ACAO || ' ' || DAT_ACAO from COTACAO order by DAT_ACAO desc",
       QStringLiteral("PETR4 2024-02-01")},
      {"select COD_ACAO from COTACAO order by DAT_ACAO, COD_ACAO rows 3 to 3", QStringLiteral("VALE3")},
      {"with ranked_cotacao as ("
       "  select a.COD_ACAO, a.VLR_FECHAMENTO,"
       "         row_number() over (partition by a.COD_ACAO order by a.DAT_ACAO) AS row_num"
       "    from COTACAO a, ACAO b"
       "    where a.COD_ACAO = b.COD_ACAO and b.COD_TIPO_MERCADO in ('010'))"
       " select count(*) || ' ' || sum(VLR_FECHAMENTO) from ranked_cotacao where row_num = 1",
       QStringLiteral("2 60.0000")},
      {"select extract(year from max(DAT_ACAO)) * 100 + extract(month from max(DAT_ACAO)) from COTACAO",
       QStringLiteral("202402")},
      {"select lpad(min(IDF_INDICADOR), 2, '0') || '-' || lpad(max(IDF_INDICADOR), 2, '0') from INDICADOR",
       QStringLiteral("01-16")},
      {"select datediff(day from max(DAT_ACAO) to current_date) from COTACAO", daysSinceNewest},
      {"select min(NOM_CART_RECOM) from CARTEIRA_RECOMENDADA"
       "  where DES_CART_RECOM || NOM_CART_RECOM || COD_MERCADO not in"
       "        (select DES_CART_RECOM || NOM_CART_RECOM || COD_MERCADO from T_CARTEIRA_RECOM)",
       QStringLiteral("Carteira B")},
  };
  for (const auto &c : cases)
    EXPECT_EQ(S(scalar(QString::fromLatin1(c.sql))), S(c.expected)) << c.sql;

  // Only the part before the first dot counts. The row_number() window used above needs at least
  // major version 3.
  const QString version = scalar(QStringLiteral("select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database"));
  EXPECT_GE(version.section(QLatin1Char('.'), 0, 0).toInt(), 3) << S(version);
}

// An installation made before the table of the days waiting for the central
// archive gets it from its change script, statement by statement as the
// applier runs them, with the columns, types and key the schema gives it.
TEST_F(LocalSchemaTest, TheChangeScriptGivesAnEarlierDatabaseThePendingUploadsTable)
{
  // Describes the table as one line per column: name, type code, length in bytes, not-null flag,
  // and 1 or 0 for being part of the primary key. Two tables with equal lists agree in all of
  // these and in column order, so one comparison covers them.
  const auto forma = [this] {
    QStringList linhas;
    QSqlQuery q = exec(QStringLiteral(
        "select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$FIELD_LENGTH, coalesce(rf.RDB$NULL_FLAG, 0),"
        "       (select count(*) from RDB$RELATION_CONSTRAINTS rc"
        "          join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME"
        "         where rc.RDB$RELATION_NAME = rf.RDB$RELATION_NAME and rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"
        "           and s.RDB$FIELD_NAME = rf.RDB$FIELD_NAME)"
        "  from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
        " where rf.RDB$RELATION_NAME = 'IMPORTACAO_PENDENTE' order by rf.RDB$FIELD_POSITION"));
    while (q.next())
      linhas << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString());
    return linhas;
  };
  // Taken before the drop, because the table as installed is the standard the script's result is
  // measured against.
  const QStringList esquema = forma();
  ASSERT_EQ(esquema.size(), 2);
  exec(QStringLiteral("drop table IMPORTACAO_PENDENTE"));
  // Proves that the table is really gone. If the drop had no effect, the comparison at the end
  // would pass without the script having created anything.
  ASSERT_TRUE(forma().isEmpty());

  // The script is read from the source tree, whose root comes from the environment. With the
  // variable unset the path starts at "/db/local" and the open is what fails.
  QFile arquivo(qEnvironmentVariable("VELBROOK_SOURCE_DIR") +
                QStringLiteral("/db/local/alteracoes/2026-12-IMPORTACAO_PENDENTE.sql"));
  ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << S(arquivo.fileName());
  // The split knows nothing of SQL: every ";" ends a statement, even one inside a comment, a
  // quoted text or a trigger body. Scripts run this way have to keep the character for the ends of
  // statements.
  const QStringList comandos = QString::fromUtf8(arquivo.readAll()).split(QLatin1Char(';'));
  // Text after the last ";" never runs.
  for (qsizetype i = 0; i + 1 < comandos.size(); ++i)
    exec(comandos[i].trimmed());
  EXPECT_EQ(forma(), esquema);
  // Beyond its description in the system tables, the new table must also accept a row with a file
  // name and a date.
  EXPECT_TRUE(run(QStringLiteral("insert into IMPORTACAO_PENDENTE (NOM_ARQUIVO, DAT_ARQUIVO) "
                                 "values ('COTAHIST_D08112024.ZIP', '2024-11-08')")));
}

}  // namespace
