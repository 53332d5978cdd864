/*
 * Runs the checks of the quotation date, the number of quotes and the date that stands for that
 * number against a small local table of quotes. The checks share globals with their caller: a test
 * sets the field's text and the last valid value, clears the message, calls the check, then reads
 * the message and the text to put back. The fixture inserts the quotes before it asks for the
 * oldest and newest dates, because the limits quoted in the messages depend on them. Cases sit in
 * tables, and the globals are set again for each case since a check may overwrite them.
 */
#include "core/data/GlobalValidacao.h"

#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/data/Global_DB.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

namespace {

// A field's text, the least number of quotes the check takes, the message
// it gives and the text the field is put back to.
struct CasoValidacao {
  const char *texto;
  // Handed to the check as a Byte, so a value here has to stay within 0 to 255.
  int minimo;
  const char *mensagem;  // null: valid
  // For a valid case this is the typed text itself, spaces included (" 8 "): an accepted text is
  // not tidied.
  const char *devolvido;
};

// One stock quoted on every business day of November 2024 from Monday 04 to
// Friday 29, with the holiday on Friday 15/11 (no quote that day): 19 quote
// days. The earliest allowed report date with one quote before it is 05/11.
class ValidacaoCampos : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    // Has to come before the loop below, which asks VerFeriado whether to leave a day without a
    // quote.
    g_lis_feriados = {QStringLiteral("15/11/2024")};
    QStringList sql = {QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO)"
                                      " values ('PETR4', 'PETROBRAS', 'PN', '010')")};
    for (TDateTime d = EncodeDate(2024, 11, 4); d <= EncodeDate(2024, 11, 29); d += 1) {
      // DayOfWeek runs from 1 for Sunday to 7 for Saturday. Of the 26 days walked, six fall on
      // weekends and one is the holiday, which leaves 19.
      if (DayOfWeek(d) == 1 || DayOfWeek(d) == 7 || VerFeriado(d))
        continue;
      sql << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                            " VLR_FECHAMENTO, QTD_TITULOS, VLR_VOLUME) values ('PETR4', '%1', 30, 30, 30, 30, 100,"
                            " 3000)")
                 .arg(ToQDate(d).toString(Qt::ISODate));
    }
    executaLocal(sql);
    // The market filter comes first, since both date queries take it, and all three need the
    // quotes already inserted.
    g_sql_tipo_mercado = ObtemSqlTipoMercado(0);
    g_dat_cot_maxima = ObtemDatCotMaxima(g_sql_tipo_mercado);
    g_dat_cot_minima = ObtemDatCotMinima(g_sql_tipo_mercado);
    g_parame = gt_parame();
    // Larger than the 8 quote days before 14/11, so a count can break this limit (11) or only the
    // date's own limit (9).
    g_parame.nro_dias_cotacoes = 10;
  }
  void TearDown() override
  {
    // These globals outlive the fixture, so they are emptied before the next test can read them.
    g_lis_feriados.clear();
    g_parame = gt_parame();
    DataModuleTest::TearDown();
  }
};

TEST_F(ValidacaoCampos, DataCotacaoGivesEachMessageAndTheTextToPutBack)
{
  // Asserted, not just expected: the cases below spell these two dates out or derive from them, so
  // they mean nothing if the fixture differs.
  ASSERT_EQ(DateToStr(g_dat_cot_minima), QStringLiteral("04/11/2024"));
  ASSERT_EQ(DateToStr(g_dat_cot_maxima), QStringLiteral("29/11/2024"));
  // The limits are tried before the business day: 30/11 is a Saturday, yet it gets the upper
  // limit's message. The minimum moves the lower limit: one earlier quote allows 05/11, two (04
  // and 05) allow 06/11. A date past a limit becomes that limit, while an unreadable or
  // non-business date goes back to the last valid text.
  const CasoValidacao casos[] = {
      {"14/11/2024", 1, nullptr, "14/11/2024"},
      {"05/11/2024", 1, nullptr, "05/11/2024"},
      {"30/11/2024", 1, "Campo \"Data Cotação\" maior que o limite máximo (29/11/2024).", "29/11/2024"},
      {"04/11/2024", 1, "Campo \"Data Cotação\" menor que o limite mínimo (05/11/2024).", "05/11/2024"},
      {"05/11/2024", 2, "Campo \"Data Cotação\" menor que o limite mínimo (06/11/2024).", "06/11/2024"},
      {"15/11/2024", 1, "Campo \"Data Cotação\" inválido.", "12/11/2024"},  // the holiday
      {"16/11/2024", 1, "Campo \"Data Cotação\" inválido.", "12/11/2024"},  // a Saturday
      {"  /  /    ", 1, "Campo \"Data Cotação\" vazio ou inválido.", "12/11/2024"},
      {"31/11/2024", 1, "Campo \"Data Cotação\" vazio ou inválido.", "12/11/2024"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.texto);
    g_des_dat_cotacao_ant = QStringLiteral("12/11/2024");
    g_des_dat_cotacao = QString::fromUtf8(c.texto);
    // Without this a valid case would still see the message of the case before it.
    g_des_msg_validacao.clear();
    EXPECT_EQ(ValidaDataCotacao(static_cast<Byte>(c.minimo)), c.mensagem == nullptr);
    EXPECT_EQ(g_des_msg_validacao, c.mensagem ? QString::fromUtf8(c.mensagem) : QString());
    EXPECT_EQ(g_des_dat_cotacao, QString::fromUtf8(c.devolvido));
    // The last valid text is the caller's to keep.
    EXPECT_EQ(g_des_dat_cotacao_ant, QStringLiteral("12/11/2024"));
  }
  EXPECT_TRUE(m_dialogos->shown().isEmpty());
}

TEST_F(ValidacaoCampos, NroCotacoesGivesEachMessageAndTheValueToPutBack)
{
  // Report date 14/11: eight business days from 04/11 up to the day before.
  const CasoValidacao casos[] = {
      {"5", 1, nullptr, "5"},
      {" 8 ", 1, nullptr, " 8 "},
      {"0", 0, nullptr, "0"},
      {"1.5", 1, "Campo \"Nro. Cotações\" vazio ou inválido.", "3"},
      {"", 1, "Campo \"Nro. Cotações\" vazio ou inválido.", "3"},
      {"1,5", 2, "Campo \"Nro. Cotações\" vazio ou inválido.", "3"},
      {"99999", 1, "Campo \"Nro. Cotações\" vazio ou inválido.", "3"},
      {"-1", 0, "Campo \"Nro. Cotações\" não pode ser negativo.", "0"},
      {"0", 1, "Campo \"Nro. Cotações\" não pode ser zero ou negativo.", "1"},
      {"1", 2, "Campo \"Nro. Cotações\" não pode ser menor que 2.", "2"},
      {"11", 1, "O campo \"Nro. Cotações\" não pode ser maior que 10.", "10"},
      {"9", 1, "O campo \"Nro. Cotações\" não pode ser maior que 8 para essa \"Data Cotação\".", "8"},
  };
  // The fixed limit is tried before the date's: 11 breaks both, but is answered with 10, not 8.
  // Too small a number is put back to the minimum asked for, and an unreadable one to the last
  // valid value, 3.
  for (const auto &c : casos) {
    SCOPED_TRACE(c.texto);
    g_des_dat_cotacao = QStringLiteral("14/11/2024");
    g_nro_cotacoes_ant = 3;
    // Zeroed in each round, so the 8 expected after the loop can only come from the last case.
    g_nro_cotacoes_disp = 0;
    g_des_nro_cotacoes = QString::fromUtf8(c.texto);
    g_des_msg_validacao.clear();
    EXPECT_EQ(ValidaNroCotacoes(static_cast<Byte>(c.minimo)), c.mensagem == nullptr);
    EXPECT_EQ(g_des_msg_validacao, c.mensagem ? QString::fromUtf8(c.mensagem) : QString());
    EXPECT_EQ(g_des_nro_cotacoes, QString::fromUtf8(c.devolvido));
    EXPECT_EQ(g_nro_cotacoes_ant, 3);
  }
  EXPECT_EQ(g_nro_cotacoes_disp, 8);

  // On the oldest quote's day no day comes before: the message first says
  // what the report needs, then gives the field's limit as always.
  g_des_dat_cotacao = QStringLiteral("04/11/2024");
  // The limit wins over the minimum: one quote is asked for and none is available, so the field is
  // put back to 0.
  g_des_nro_cotacoes = QStringLiteral("1");
  EXPECT_FALSE(ValidaNroCotacoes(1));
  EXPECT_EQ(g_des_msg_validacao,
            QStringLiteral("Não há cotações de dias anteriores a essa data: importe mais dias de cotações ou escolha "
                           "uma data posterior.\nO campo \"Nro. Cotações\" não pode ser maior que 0 para essa "
                           "\"Data Cotação\"."));
  EXPECT_EQ(g_des_nro_cotacoes, QStringLiteral("0"));
  EXPECT_TRUE(m_dialogos->shown().isEmpty());
}

TEST_F(ValidacaoCampos, DataNroCotacoesGivesEachMessageAndTheTextToPutBack)
{
  // Report date 14/11, at most five quotes back: S within 07/11 .. 13/11.
  g_parame.nro_dias_cotacoes = 5;
  const TDateTime d = EncodeDate(2024, 11, 14);
  // Going back from 14/11, one business day gives 13/11; five (13, 12, 11, 08, 07) give 07/11,
  // with the weekend skipped.
  g_dat_lim_maxima = SomaDiasUteis(-1, QStringLiteral("N"), d, g_dat_cot_maxima, g_dat_cot_minima);
  g_dat_lim_minima = SomaDiasUteis(-5, QStringLiteral("N"), d, g_dat_cot_maxima, g_dat_cot_minima);
  // No minimum here: the check takes no argument and works from the two limit dates set above.
  const struct {
    const char *texto;
    const char *mensagem;  // null: valid
    const char *devolvido;
  } casos[] = {
      {"08/11/2024", nullptr, "08/11/2024"},
      {"14/11/2024", "Data do campo \"Nro. Cotações\" maior que o limite máximo (13/11/2024).", "13/11/2024"},
      {"06/11/2024", "Data do campo \"Nro. Cotações\" menor que o limite mínimo (07/11/2024).", "07/11/2024"},
      {"09/11/2024", "Data do campo \"Nro. Cotações\" inválida.", "11/11/2024"},
      {"", "Data do campo \"Nro. Cotações\" vazia ou inválida.", "11/11/2024"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.texto);
    // A date within the limits that no case types, so finding it in the field proves it was put
    // back.
    g_des_dat_nro_cotacoes_ant = QStringLiteral("11/11/2024");
    g_des_dat_nro_cotacoes = QString::fromUtf8(c.texto);
    g_des_msg_validacao.clear();
    EXPECT_EQ(ValidaDataNroCotacoes(), c.mensagem == nullptr);
    EXPECT_EQ(g_des_msg_validacao, c.mensagem ? QString::fromUtf8(c.mensagem) : QString());
    EXPECT_EQ(g_des_dat_nro_cotacoes, QString::fromUtf8(c.devolvido));
  }
  EXPECT_TRUE(m_dialogos->shown().isEmpty());
}

}  // namespace
