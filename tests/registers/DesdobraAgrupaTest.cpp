/*
 * Exercises the dialog that rescales a stock's past quotes for a split or a grouping, from its
 * opening defaults through the date picker, the input checks and the confirmation to the rows it
 * writes. The fixture fills a local and a central database and sets the globals the dialog works
 * with, such as the selected stock, the market and the computed dates. Most tests then go through
 * one helper that opens the dialog, fills it in and presses OK. Results are read back as flat text
 * from both databases, next to the messages shown and the dialog's result, so a refusal can be
 * told from a success by what it left behind.
 */
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Telas.h"
#include "registers/DesdobraAgrupa.h"
#include "registers/Registro.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

namespace {

// Used for both the user and the administrator, so the two globals hold the same value throughout.
const QString kCpf = QStringLiteral("41809327504");
const QString kFalhaCentral = QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde.");

// The latest quote day is Monday 17/03/2025; the business day before it,
// the dialog's default, Friday 14/03/2025.
class TelaDesdobraAgrupa : public LocalDataModuleTest {
protected:
  // The globals and the rows are in place before the dialog is built, so nothing it reads can come
  // from an earlier test.
  void preparaTeste() override
  {
    // User 1 and profile 1 match the highlight row inserted by preparaDados.
    g_idf_usuario = 1;
    g_idf_perfil = 1;
    g_cpf_usuario = kCpf;
    g_cpf_administrador = kCpf;
    g_idc_atraso_atualizacao = false;
    // With no holidays listed, the business day before Monday 17/03/2025 is Friday 14/03/2025, the
    // default date the tests expect.
    g_lis_feriados.clear();
    g_dat_acao_nova = EncodeDate(2030, 1, 1);
    preparaDados();
    m_tela = std::make_unique<TfrmDesdobraAgrupa>();
  }
  void TearDown() override
  {
    // The dialog is destroyed before the fixture is torn down, so it does not outlive what the
    // fixture provides.
    m_tela.reset();
    DataModuleTest::TearDown();
  }

  // The stocks, their quotes and one highlight, on the spot market, with
  // ABCD3 selected in the stock register; no correction anywhere.
  void preparaDados()
  {
    mercado(0);
    g_cod_acao_sel = QStringLiteral("ABCD3");
    // The central tables are emptied here and the local ones by the list below. Both must start
    // clean, because a correction row left in either one makes the dialog refuse the next run.
    executaCentral(QStringLiteral("delete from corrige_cotacao; delete from log_erro_sistema"));
    // The deletes come first so that the whole list can be run again in the middle of a test, as
    // the table of proportions does for each case.
    QStringList linhas = {
        QStringLiteral("delete from COTACAO"), QStringLiteral("delete from ACAO_DESTAQUE"),
        QStringLiteral("delete from CORRIGE_COTACAO"), QStringLiteral("delete from ACAO"),
        acao("ABCD3", "010"), acao("ABCD3F", "020"), acao("ABCD4", "010"),
        // An option and another option whose code begins with it.
        acao("ABCDC20", "070"), acao("ABCDC200", "070"),
        QStringLiteral("insert into ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL,"
                       " VLR_FECHAMENTO) values (0, '2025-03-17', 'ABCD3', 1, 1, 12)"),
    };
    // Five codes on three days give fifteen quotes: two days that a correction from 14/03/2025
    // reaches and one, 17/03/2025, that it must leave alone.
    for (const char *codigo : {"ABCD3", "ABCD3F", "ABCD4", "ABCDC20", "ABCDC200"})
      for (const char *dia : {"2025-03-13", "2025-03-14", "2025-03-17"})
        linhas << cotacao(codigo, dia);
    executaLocal(linhas);
    // Nonzero marks: a completed correction sets both dates to 0, while a refused one must leave
    // them as they are here.
    g_dat_calc_acoes = 45000;
    g_dat_calc_setores = 45000;
  }

  // Sets the market code and the SQL filter derived from it together. Changing one without the
  // other would leave the dialog with a mismatched pair.
  static void mercado(int cod_mercado)
  {
    g_parame.cod_mercado = static_cast<SmallInt>(cod_mercado);
    g_sql_tipo_mercado = ObtemSqlTipoMercado(static_cast<SmallInt>(cod_mercado));
  }
  static QString acao(const char *codigo, const char *mercado)
  {
    // The fixed description and type are what the dialog shows after the code, as in "ABCD3 - ABCD
    // ON".
    return QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO)"
                          " values ('%1', 'ABCD', 'ON', '%2')")
        .arg(QLatin1String(codigo), QLatin1String(mercado));
  }
  // Open 10, high 12, low 8, close 11: easy to follow through a split;
  // volumes 5000 and 300 shares.
  static QString cotacao(const char *codigo, const char *dia)
  {
    return QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                          " VLR_FECHAMENTO, QTD_NEGOCIOS, QTD_TITULOS, VLR_VOLUME)"
                          " values ('%1', '%2', 10, 12, 8, 11, 7, 300, 5000)")
        .arg(QLatin1String(codigo), QLatin1String(dia));
  }

  // Every quote: code, day, the four prices, trades, shares, volume.
  QString cotacoes()
  {
    // The casts to text keep the column's decimals, so a price compares as "10.0000" without
    // floating-point rounding. The ordering makes the joined rows comparable as one string.
    return consultaLocal(QStringLiteral(
        "select COD_ACAO, DAT_ACAO, cast(VLR_ABERTURA as varchar(20)), cast(VLR_MAXIMO as varchar(20)),"
        " cast(VLR_MINIMO as varchar(20)), cast(VLR_FECHAMENTO as varchar(20)), QTD_NEGOCIOS, QTD_TITULOS,"
        " cast(VLR_VOLUME as varchar(20)) from COTACAO order by COD_ACAO, DAT_ACAO"));
  }
  // The quotes of one code as "day prices" per row.
  QString precos(const char *codigo)
  {
    return consultaLocal(QStringLiteral("select DAT_ACAO, cast(VLR_ABERTURA as varchar(20)),"
                                        " cast(VLR_MAXIMO as varchar(20)), cast(VLR_MINIMO as varchar(20)),"
                                        " cast(VLR_FECHAMENTO as varchar(20)) from COTACAO"
                                        " where COD_ACAO = '%1' order by DAT_ACAO")
                             .arg(QLatin1String(codigo)));
  }
  QString corrigeLocal()
  {
    return consultaLocal(QStringLiteral("select COD_ACAO, COD_OPERACAO, DAT_INICIO,"
                                        " cast(VLR_PROPORCAO as varchar(20)), IDT_TIPO from CORRIGE_COTACAO"
                                        " order by COD_ACAO, DAT_INICIO"));
  }
  QString corrigeCentral()
  {
    // Formats the row just as the local query's text comes out, so one expected string serves both
    // databases. group_concat gives null when there are no rows, and coalesce turns that into the
    // empty text the tests compare with.
    return consultaCentral(QStringLiteral(
        "select coalesce(group_concat(concat_ws('|', cod_acao, cod_operacao, date_format(dat_inicio, '%d/%m/%Y'),"
        " vlr_proporcao, idt_tipo) order by cod_acao separator ';'), '') from corrige_cotacao"));
  }

  // Shows the dialog as the stock register would, types and presses OK.
  void aplica(const char *operacao, const char *data, const char *proporcao)
  {
    // Opening comes first because it puts the default date in the field. A null data then keeps
    // that default, while a given one replaces it.
    m_tela->FormShow();
    (QString::fromLatin1(operacao) == QLatin1String("A") ? m_tela->rbtnAgrupamento : m_tela->rbtnDesdobramento)
        ->setChecked(true);
    // Called by hand after the button is checked, so that the dialog follows the chosen operation
    // before OK is pressed.
    m_tela->rgrpFuncaoClick();
    if (data)
      m_tela->medtData->setText(QLatin1String(data));
    m_tela->editProporcao->setText(QString::fromUtf8(proporcao));
    // Messages and result are reset just before OK. Without this, a second run in the same test
    // could pass on the texts or the Accepted left by the first.
    m_dialogos->clear();
    m_tela->setResult(QDialog::Rejected);
    m_tela->btnOKClick();
  }

  // Built anew for each test but reused by successive runs within one, so state carried from one
  // run to the next is exercised too.
  std::unique_ptr<TfrmDesdobraAgrupa> m_tela;
};

const char *const kIntocada = "13/03/2025|10.0000|12.0000|8.0000|11.0000;14/03/2025|10.0000|12.0000|8.0000|11.0000;"
                              "17/03/2025|10.0000|12.0000|8.0000|11.0000";
// The prices after a 2:1 split from 14/03/2025: 10, 12, 8 and 11 become 5, 6, 4 and 5.5 on the
// first two days, and 17/03/2025 keeps its own.
const char *const kMetade = "13/03/2025|5.0000|6.0000|4.0000|5.5000;14/03/2025|5.0000|6.0000|4.0000|5.5000;"
                            "17/03/2025|10.0000|12.0000|8.0000|11.0000";

TEST_F(TelaDesdobraAgrupa, ShowingOffersTheSplitOnTheBusinessDayBeforeTheLatestQuote)
{
  m_tela->FormShow();
  EXPECT_EQ(m_tela->windowTitle(), QStringLiteral("Desdobra/Agrupa"));
  EXPECT_EQ(m_tela->editDesAcao->text(), QStringLiteral("ABCD3 - ABCD ON"));
  EXPECT_EQ(m_tela->Operacao(), QStringLiteral("DESDOBRAMENTO"));
  EXPECT_EQ(m_tela->medtData->text(), QStringLiteral("14/03/2025"));
  // Opening the dialog also leaves the latest quote day in this global.
  EXPECT_EQ(g_dat_cot_maxima, EncodeDate(2025, 3, 17));
  EXPECT_EQ(m_tela->editProporcao->text(), QString());
  EXPECT_EQ(m_tela->editProporcao->maxLength(), 6);

  // The proportion's side labels follow the operation.
  struct Caso {
    // A pointer to member lets the table name a button without tying the row to a particular
    // dialog object.
    QRadioButton *TfrmDesdobraAgrupa::*botao;
    int xRotulo;
    bool antes;   // "  1 :"
    bool depois;  // "  : 1"
  };
  // The dialog opens on the split, so taking the grouping first makes both rows a real change of
  // operation.
  const Caso casos[] = {{&TfrmDesdobraAgrupa::rbtnAgrupamento, 210, true, false},
                        {&TfrmDesdobraAgrupa::rbtnDesdobramento, 224, false, true}};
  for (const Caso &c : casos) {
    (m_tela.get()->*c.botao)->setChecked(true);
    m_tela->rgrpFuncaoClick();
    EXPECT_EQ(m_tela->lblProporcao->x(), c.xRotulo);
    // isVisibleTo tells whether the label would show if the dialog did, so the check works without
    // putting the dialog on screen.
    EXPECT_EQ(m_tela->lblUm->isVisibleTo(m_tela.get()), c.antes);
    EXPECT_EQ(m_tela->lblDois->isVisibleTo(m_tela.get()), c.depois);
    EXPECT_EQ(m_tela->lblUm->text(), QStringLiteral("  1 :"));
    EXPECT_EQ(m_tela->lblDois->text(), QStringLiteral("  : 1"));
  }
}

TEST_F(TelaDesdobraAgrupa, ThePickerOpensInModeDcOnTheFieldsDateOrTheDefault)
{
  struct Caso {
    const char *campo;
    TDateTime abertura;
    bool aceita;
    const char *depois;  // null: as it was
  };
  // In the last row the handler still writes 17/03/2025 to the global before rejecting, which
  // proves that a cancelled picker's date is not copied to the field.
  const Caso casos[] = {
      {"13/03/2025", EncodeDate(2025, 3, 13), true, "17/03/2025"},
      // No valid date to open on: the default day.
      {"31/02/2025", EncodeDate(2025, 3, 14), true, "17/03/2025"},
      {"", EncodeDate(2025, 3, 14), false, nullptr},
  };
  m_tela->FormShow();
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.campo);
    m_tela->medtData->setText(QLatin1String(c.campo));
    // Read back from the field rather than taken from the table, so the comparison holds even if
    // the field presents the text differently.
    const QString antes = m_tela->medtData->text();
    TDateTime aberta = 0;
    QString modo;
    // Stands in for the user at the picker. The dialog and the picker talk through globals: the
    // handler records the day and mode set on opening, then leaves the chosen day in the same
    // global.
    m_dialogos->onModal([&](QDialog &) {
      aberta = g_dat_calendario;
      modo = g_cod_calendario;
      g_dat_calendario = EncodeDate(2025, 3, 17);
      return c.aceita ? QDialog::Accepted : QDialog::Rejected;
    });
    m_tela->medtDataClick();
    EXPECT_EQ(modo, QStringLiteral("DC"));
    EXPECT_EQ(aberta, c.abertura);
    EXPECT_EQ(m_tela->medtData->text(), c.depois ? QLatin1String(c.depois) : antes);
  }
}

TEST_F(TelaDesdobraAgrupa, OkRefusesBadInputsInOrderAndWritesNothing)
{
  struct Caso {
    const char *data;
    const char *proporcao;
    const char *mensagem;
    const char *dataDepois;
    const char *proporcaoDepois;
  };
  // The date is checked before the proportion: the second row has both wrong and gets the date
  // message alone. A bad date is replaced by the default and the proportion is kept, whereas a bad
  // proportion is cleared. Text such as "2a" is invalid, while "0,5" and "-3" are read as numbers
  // and fail for not exceeding 1.
  const Caso casos[] = {
      {"31/02/2025", "2", "Campo \"A Partir De\" vazio ou inválido.", "14/03/2025", "2"},
      {"  /  /    ", "x", "Campo \"A Partir De\" vazio ou inválido.", "14/03/2025", "x"},
      // Saturday.
      {"15/03/2025", "2", "Não existe cotação na data escolhida.", "14/03/2025", "2"},
      {"14/03/2025", "", "Campo \"Proporção  1 :\" vazio ou inválido.", "14/03/2025", ""},
      {"14/03/2025", "2a", "Campo \"Proporção  1 :\" vazio ou inválido.", "14/03/2025", ""},
      {"14/03/2025", "1.2.3", "Campo \"Proporção  1 :\" vazio ou inválido.", "14/03/2025", ""},
      {"14/03/2025", "1", "Campo \"Proporção  1 :\" deve ser maior que 1.", "14/03/2025", ""},
      {"14/03/2025", "0,5", "Campo \"Proporção  1 :\" deve ser maior que 1.", "14/03/2025", ""},
      {"14/03/2025", "1.0", "Campo \"Proporção  1 :\" deve ser maior que 1.", "14/03/2025", ""},
      {"14/03/2025", "-3", "Campo \"Proporção  1 :\" deve ser maior que 1.", "14/03/2025", ""},
  };
  const QString antes = cotacoes();
  for (const Caso &c : casos) {
    SCOPED_TRACE(std::string(c.data) + " / " + c.proporcao);
    aplica("D", c.data, c.proporcao);
    // Comparing the whole list also proves that the confirmation was not reached.
    EXPECT_EQ(m_dialogos->texts(), QStringList{QString::fromUtf8(c.mensagem)});
    EXPECT_EQ(m_tela->medtData->text(), QLatin1String(c.dataDepois));
    EXPECT_EQ(m_tela->editProporcao->text(), QString::fromUtf8(c.proporcaoDepois));
    EXPECT_EQ(m_tela->result(), QDialog::Rejected);
  }
  // Checked once after the loop: a write by any of the cases would still show here.
  EXPECT_EQ(cotacoes(), antes);
  EXPECT_EQ(corrigeLocal(), QString());
  EXPECT_EQ(corrigeCentral(), QString());
}

TEST_F(TelaDesdobraAgrupa, ASpotSplitHalvesTheStockAndItsOddLotUpToTheDateInBothDatabases)
{
  // The null date leaves the default, 14/03/2025, as the last day corrected.
  aplica("D", nullptr, "2");

  EXPECT_EQ(m_dialogos->texts(),
            (QStringList{QStringLiteral("Confirma o DESDOBRAMENTO da ação \"ABCD3\" a partir de 14/03/2025, "
                                        "na proporção de 2:1?"),
                         QStringLiteral("Desdobramento concluído.")}));
  EXPECT_EQ(m_tela->result(), QDialog::Accepted);
  // Latest day untouched, volumes and quantities untouched, ABCD4 (no
  // prefix of ABCD3) and the options untouched.
  EXPECT_EQ(cotacoes(),
            QStringLiteral("ABCD3|13/03/2025|5.0000|6.0000|4.0000|5.5000|7|300|5000.00;"
                           "ABCD3|14/03/2025|5.0000|6.0000|4.0000|5.5000|7|300|5000.00;"
                           "ABCD3|17/03/2025|10.0000|12.0000|8.0000|11.0000|7|300|5000.00;"
                           "ABCD3F|13/03/2025|5.0000|6.0000|4.0000|5.5000|7|300|5000.00;"
                           "ABCD3F|14/03/2025|5.0000|6.0000|4.0000|5.5000|7|300|5000.00;"
                           "ABCD3F|17/03/2025|10.0000|12.0000|8.0000|11.0000|7|300|5000.00;"
                           "ABCD4|13/03/2025|10.0000|12.0000|8.0000|11.0000|7|300|5000.00;"
                           "ABCD4|14/03/2025|10.0000|12.0000|8.0000|11.0000|7|300|5000.00;"
                           "ABCD4|17/03/2025|10.0000|12.0000|8.0000|11.0000|7|300|5000.00;"
                           "ABCDC20|13/03/2025|10.0000|12.0000|8.0000|11.0000|7|300|5000.00;"
                           "ABCDC20|14/03/2025|10.0000|12.0000|8.0000|11.0000|7|300|5000.00;"
                           "ABCDC20|17/03/2025|10.0000|12.0000|8.0000|11.0000|7|300|5000.00;"
                           "ABCDC200|13/03/2025|10.0000|12.0000|8.0000|11.0000|7|300|5000.00;"
                           "ABCDC200|14/03/2025|10.0000|12.0000|8.0000|11.0000|7|300|5000.00;"
                           "ABCDC200|17/03/2025|10.0000|12.0000|8.0000|11.0000|7|300|5000.00"));
  // One row is recorded, under the code asked for, although the odd lot ABCD3F was corrected with
  // it.
  EXPECT_EQ(corrigeLocal(), QStringLiteral("ABCD3|D|14/03/2025|2.0000|V"));
  EXPECT_EQ(corrigeCentral(), QStringLiteral("ABCD3|D|14/03/2025|2.0000|V"));
  // The highlights and the computed dates start again.
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from ACAO_DESTAQUE")), QStringLiteral("0"));
  EXPECT_EQ(g_dat_calc_acoes, 0);
  EXPECT_EQ(g_dat_calc_setores, 0);

  // The same correction again would halve the prices a second time.
  aplica("D", nullptr, "2");
  // A single message means the repeat is refused before the confirmation is asked.
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("Operação já aplicada à ação nessa data e proporção.")});
  EXPECT_EQ(m_tela->result(), QDialog::Rejected);
  EXPECT_EQ(precos("ABCD3"), QLatin1String(kMetade));
  EXPECT_EQ(precos("ABCD3F"), QLatin1String(kMetade));
  EXPECT_EQ(corrigeCentral(), QStringLiteral("ABCD3|D|14/03/2025|2.0000|V"));
}

TEST_F(TelaDesdobraAgrupa, ProportionsOperationsAndMarketsDecideWhatChanges)
{
  struct Caso {
    const char *onde;
    int mercado;
    const char *codigo;
    const char *operacao;
    const char *proporcao;
    const char *confirmacao;
    const char *conclusao;
    const char *corrigida;  // the code asked for
    const char *irma;       // a code beginning with it
    const char *precosCorrigidos;
    const char *precosIrma;
    const char *registro;
  };
  // Dividing by 1.5 takes 10 to 6.6667, 12 to 8, 8 to 5.3333 and 11 to 7.3333, rounded to four
  // decimals; a grouping of 10 takes 10 to 100. On the spot market the longer code ABCD3F follows
  // ABCD3, but on market 4 ABCDC200 must not follow ABCDC20. The recorded type differs as well, V
  // against U.
  const Caso casos[] = {
      {"a point read as the decimal comma", 0, "ABCD3", "D", "1.5",
       "Confirma o DESDOBRAMENTO da ação \"ABCD3\" a partir de 14/03/2025, na proporção de 1,5:1?",
       "Desdobramento concluído.", "ABCD3", "ABCD3F",
       "13/03/2025|6.6667|8.0000|5.3333|7.3333;14/03/2025|6.6667|8.0000|5.3333|7.3333;"
       "17/03/2025|10.0000|12.0000|8.0000|11.0000",
       "13/03/2025|6.6667|8.0000|5.3333|7.3333;14/03/2025|6.6667|8.0000|5.3333|7.3333;"
       "17/03/2025|10.0000|12.0000|8.0000|11.0000",
       "ABCD3|D|14/03/2025|1.5000|V"},
      {"a grouping multiplies", 0, "ABCD3", "A", "10",
       "Confirma o AGRUPAMENTO da ação \"ABCD3\" a partir de 14/03/2025, na proporção de 1:10?",
       "Agrupamento concluído.", "ABCD3", "ABCD3F",
       "13/03/2025|100.0000|120.0000|80.0000|110.0000;14/03/2025|100.0000|120.0000|80.0000|110.0000;"
       "17/03/2025|10.0000|12.0000|8.0000|11.0000",
       "13/03/2025|100.0000|120.0000|80.0000|110.0000;14/03/2025|100.0000|120.0000|80.0000|110.0000;"
       "17/03/2025|10.0000|12.0000|8.0000|11.0000",
       "ABCD3|A|14/03/2025|10.0000|V"},
      {"an option: only its own code", 4, "ABCDC20", "D", "2",
       "Confirma o DESDOBRAMENTO da ação \"ABCDC20\" a partir de 14/03/2025, na proporção de 2:1?",
       "Desdobramento concluído.", "ABCDC20", "ABCDC200", kMetade, kIntocada, "ABCDC20|D|14/03/2025|2.0000|U"},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.onde);
    // Each case writes to both databases, so the data is rebuilt first. This also puts back the
    // spot market and ABCD3, which is why the case's own market and code are set afterwards.
    preparaDados();
    mercado(c.mercado);
    g_cod_acao_sel = QLatin1String(c.codigo);
    aplica(c.operacao, nullptr, c.proporcao);
    EXPECT_EQ(m_dialogos->texts(),
              (QStringList{QString::fromUtf8(c.confirmacao), QString::fromUtf8(c.conclusao)}));
    EXPECT_EQ(precos(c.corrigida), QLatin1String(c.precosCorrigidos));
    EXPECT_EQ(precos(c.irma), QLatin1String(c.precosIrma));
    // ABCD4 shares the first four letters with the corrected codes, so a match that is too broad
    // would show here.
    EXPECT_EQ(precos("ABCD4"), QLatin1String(kIntocada));
    EXPECT_EQ(corrigeLocal(), QLatin1String(c.registro));
    EXPECT_EQ(corrigeCentral(), QLatin1String(c.registro));
  }
}

TEST_F(TelaDesdobraAgrupa, NoOrARefusedCentralRowLeavesTheLocalDatabaseAsItWas)
{
  const QString antes = cotacoes();

  // No: nothing happens, the dialog waits on the proportion.
  m_dialogos->answer(false);
  aplica("D", nullptr, "2");
  // The confirmation itself is the one message; neither a conclusion nor an error follows a No.
  EXPECT_EQ(m_dialogos->texts().size(), 1);
  EXPECT_EQ(m_tela->result(), QDialog::Rejected);
  EXPECT_EQ(cotacoes(), antes);

  // The central table already holds the row (published by somebody else's
  // run that never reached this database): the insert is refused.
  executaCentral(QStringLiteral("insert into corrige_cotacao values ('ABCD3', 'D', '2025-03-14', 2, 'V')"));
  aplica("D", nullptr, "2");
  // The confirmation is at index 0 and the failure at 1. value() gives an empty string if the list
  // is too short, so a missing message fails the comparison instead of reading out of range.
  EXPECT_EQ(m_dialogos->texts().value(1), kFalhaCentral);
  EXPECT_EQ(m_dialogos->texts().size(), 2);
  EXPECT_EQ(m_tela->result(), QDialog::Rejected);
  // Date and proportion stay as typed, so the user can try again without filling them in anew.
  EXPECT_EQ(m_tela->medtData->text(), QStringLiteral("14/03/2025"));
  EXPECT_EQ(m_tela->editProporcao->text(), QStringLiteral("2"));
  EXPECT_EQ(cotacoes(), antes);
  EXPECT_EQ(corrigeLocal(), QString());
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from ACAO_DESTAQUE")), QStringLiteral("1"));
  // The refusal is logged in the central database under the dialog's name, even though the
  // correction itself was not recorded.
  EXPECT_EQ(consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")),
            QStringLiteral("DesdobraAgrupa"));
  EXPECT_EQ(g_dat_calc_acoes, 45000);
}

TEST_F(TelaDesdobraAgrupa, IsRegisteredForTheStockRegister)
{
  // The registry is emptied first, so the dialog can be found only if the registration call below
  // puts it there.
  LimpaRegistro();
  RegistraTelasCadastros();
  // The cast gives null both when nothing is found under the name and when the screen found is of
  // another class.
  EXPECT_NE(qobject_cast<TfrmDesdobraAgrupa *>(ObtemTela(QStringLiteral("TfrmDesdobraAgrupa"))), nullptr);
  // The screens are released before the registry is cleared again, so that this test leaves
  // nothing registered for the next.
  LiberaTelas();
  LimpaRegistro();
}

TEST_F(TelaDesdobraAgrupa, Screenshot)
{
  // Skipped unless the variable is set, since this test saves images and checks nothing.
  if (qEnvironmentVariableIsEmpty("VELBROOK_SCREENSHOT_DIR"))
    GTEST_SKIP() << "VELBROOK_SCREENSHOT_DIR não definido";
  m_tela->show();
  m_tela->editProporcao->setText(QStringLiteral("2"));
  SalvaImagemTela(m_tela.get(), QStringLiteral("desdobra-agrupa"));
  m_tela->rbtnAgrupamento->setChecked(true);
  // Brings the labels beside the proportion in line with the grouping before the second image is
  // taken.
  m_tela->rgrpFuncaoClick();
  SalvaImagemTela(m_tela.get(), QStringLiteral("desdobra-agrupa-agrupamento"));
  m_tela->hide();
}

}  // namespace
