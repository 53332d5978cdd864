#include "core/base/Global.h"
#include "platform/Clock.h"
#include "registers/Feriados.h"
#include "registers/Registro.h"
#include "tests/support/inicio/InicioFixture.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kMoveis =
    QStringLiteral("Altere TODOS os feriados móveis do ano corrente (no final da lista, em vermelho).");

struct Feriado {
  const char *data;
  const char *nome;
  const char *fixo;
};
using Calendario = std::vector<Feriado>;

// Last year's calendar; the clock stands in 2031. The movable ones are
// Carnival and Good Friday.
const Calendario kComMoveis = {{"2030-01-01", "CONFRATERNIZAÇÃO UNIVERSAL", "S"},
                               {"2030-03-05", "CARNAVAL", "N"},
                               {"2030-04-19", "PAIXÃO DE CRISTO", "N"},
                               {"2030-04-21", "TIRADENTES", "S"},
                               {"2030-12-25", "NATAL", "S"}};
const Calendario kSemMoveis = {{"2030-01-01", "CONFRATERNIZAÇÃO UNIVERSAL", "S"},
                               {"2030-04-21", "TIRADENTES", "S"},
                               {"2030-12-25", "NATAL", "S"}};

// Date cell text → new text; an empty new text deletes the row.
using Edicoes = std::vector<std::pair<const char *, const char *>>;

// The holiday editor in the start-up's mode, reached by a whole start-up.
class FeriadosInicio : public InicioTest {
protected:
  void SetUp() override
  {
    InicioTest::SetUp();
    if (HasFatalFailure())
      return;
    RegistraTelasCadastros();
  }
  void TearDown() override
  {
    Clock::libera();
    InicioTest::TearDown();
  }
  // Central and local hold `calendario` from 2030 on (the installation
  // copied it when it was current), the clock stands in 2031.
  void preparaCalendario(const Calendario &calendario)
  {
    Clock::fixa(QDateTime(QDate(2031, 1, 6), QTime(10, 0)));
    executaCentral(QStringLiteral("delete from feriado where year(dat_feriado) >= 2030"));
    conecta();
    executaLocal({QStringLiteral("delete from FERIADO")});
    for (const Feriado &f : calendario) {
      const QString valores = QStringLiteral("('%1', '%2', '%3', 'S')")
                                  .arg(QString::fromLatin1(f.data), QString::fromUtf8(f.nome),
                                       QString::fromLatin1(f.fixo));
      executaCentral(QStringLiteral("insert into feriado values ") + valores);
      executaLocal({QStringLiteral("insert into FERIADO values ") + valores});
    }
  }
  // The days ("dd/mm") of a year's central holidays, in date order.
  QString centrais(int ano)
  {
    return consultaCentral(QStringLiteral("select coalesce(group_concat(date_format(dat_feriado, '%d/%m') "
                                          "order by dat_feriado separator ','), '') from feriado "
                                          "where year(dat_feriado) = %1").arg(ano));
  }
  // Every central holiday before 2030.
  QString anosAnteriores()
  {
    return consultaCentral(QStringLiteral("select concat(count(*), '|', coalesce(group_concat(dat_feriado "
                                          "order by dat_feriado), '')) from feriado where year(dat_feriado) < 2030"));
  }
  QString locais(int ano)
  {
    QStringList dias;
    const QString datas = consultaLocal(QStringLiteral("select DAT_FERIADO from FERIADO where "
                                                       "extract(year from DAT_FERIADO) = %1 order by DAT_FERIADO")
                                            .arg(ano));
    for (const QString &d : datas.split(QLatin1Char(';'), Qt::SkipEmptyParts))
      dias << d.left(5);
    return dias.join(QLatin1Char(','));
  }
  // What the user types in the grid.
  static void edita(TfrmFeriados &f, const Edicoes &edicoes)
  {
    for (const auto &[de, para] : edicoes) {
      int linha = -1;
      for (int r = 0; r < f.stgrFeriados->rowCount(); ++r)
        if (f.stgrFeriados->item(r, 1)->text() == QString::fromLatin1(de))
          linha = r;
      EXPECT_GE(linha, 0) << de;
      if (linha < 0)
        continue;
      if (*para)
        f.stgrFeriados->item(linha, 1)->setText(QString::fromLatin1(para));
      else
        f.stgrFeriados->removeRow(linha);
    }
  }
  static QString naLista(int ano)
  {
    QStringList dias;
    for (const QString &d : g_lis_feriados)
      if (d.endsWith(QString::number(ano)))
        dias << d.left(5);
    return dias.join(QLatin1Char(','));
  }
};

// One click of the user in the editor, after the grid edits before it.
struct Passo {
  Edicoes edicoes;
  bool ok;               // OK, else Cancelar
  bool confirma = true;  // the answer to "Confirma as alterações realizadas?"
  bool recusado = false; // OK answered with the movable-holidays error, the editor stays open
};

struct Caso {
  const char *nome;
  const Calendario *anoPassado;
  std::vector<Passo> passos;
  bool seguiu;        // the start-up went on to the registration
  const char *ano;    // 2031 afterwards, centrally, locally and in g_lis_feriados (when it went on)
};

Passo Ok(Edicoes e = {}) { return {std::move(e), true}; }
Passo OkRecusado(Edicoes e = {}, bool confirma = true) { return {std::move(e), true, confirma, true}; }
const Passo kCancela{{}, false};

const Edicoes kMove = {{"05/03/2031", "25/02/2031"}, {"19/04/2031", "11/04/2031"}};
const char *const kMovidos = "01/01,25/02,11/04,21/04,25/12";

const Caso kCasos[] = {
    {"CancelAtOnce", &kComMoveis, {kCancela}, false, ""},
    {"UnchangedOkRefusedThenCancel", &kComMoveis, {OkRecusado(), kCancela}, false, ""},
    {"OnlyCarnivalMovedIsRefusedAndSavesNothingThenCancel", &kComMoveis,
     {OkRecusado({kMove[0]}), kCancela}, false, ""},
    {"FixedHolidayRemovedWithoutTheMovesIsRefusedThenCancel", &kComMoveis,
     {OkRecusado({{"21/04/2031", ""}}), kCancela}, false, ""},
    {"MovesNotConfirmedSaveNothingAndAreRefusedThenCancel", &kComMoveis,
     {OkRecusado(kMove, false), kCancela}, false, ""},
    {"BothMovedAreSavedAndTheStartGoesOn", &kComMoveis, {Ok(kMove)}, true, kMovidos},
    {"RefusedOkThenTheMissingMoveAndOk", &kComMoveis, {OkRecusado({kMove[0]}), Ok({kMove[1]})}, true, kMovidos},
    {"AFixedHolidayRemovedWithTheMovesIsSaved", &kComMoveis,
     {Ok({{"01/01/2031", ""}, kMove[0], kMove[1]})}, true, "25/02,11/04,21/04,25/12"},
    {"NoMovableHolidaysLastYearUnchangedOk", &kSemMoveis, {Ok()}, true, "01/01,21/04,25/12"},
};

// Names the case in test names and messages.
void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

class FeriadosInicioCasos : public FeriadosInicio, public ::testing::WithParamInterface<Caso> {};

// Whatever the user does in the editor, the calendar never ends with fewer
// holidays than it had, except those removed in a save whose movable
// holidays pass; Cancel takes back exactly the generated year.
TEST_P(FeriadosInicioCasos, TheEditorNeverLosesHolidays)
{
  const Caso &c = GetParam();
  restauraBancoLocal();
  preparaCalendario(*c.anoPassado);
  const QString central2030 = centrais(2030);
  const QString outrosAnos = anosAnteriores();
  const QString local2030 = locais(2030);
  ASSERT_FALSE(central2030.isEmpty());
  ASSERT_EQ(local2030, central2030);

  QStringList vistos;
  m_dialogos->onModal([&](QDialog &d) {
    vistos << d.objectName();
    EXPECT_TRUE(g_idc_abertura_feriados);
    auto &f = static_cast<TfrmFeriados &>(d);
    f.FormShow();
    f.FormActivate();
    EXPECT_EQ(m_dialogos->texts(), QStringList{kMoveis});  // the start-up mode's notice
    // The generated year, one year on from last year's.
    QStringList dias;
    for (int r = 0; r < f.stgrFeriados->rowCount(); ++r)
      if (f.stgrFeriados->item(r, 1)->text().endsWith(QStringLiteral("2031")))
        dias << f.stgrFeriados->item(r, 1)->text().left(5);
    EXPECT_EQ(dias.join(QLatin1Char(',')), central2030);
    for (const Passo &p : c.passos) {
      edita(f, p.edicoes);
      const qsizetype antes = m_dialogos->texts().size();
      if (!p.ok) {
        f.btnCancelar->click();
        break;
      }
      if (!p.confirma)
        m_dialogos->answer(false);  // the next box is the confirmation
      f.btnOK->click();
      const QStringList novos = m_dialogos->texts().mid(antes);
      EXPECT_EQ(novos.contains(kMoveis), p.recusado) << novos.join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(f.result() == QDialog::Accepted, !p.recusado);
      // The movable holidays passed or not, a refused OK has stored nothing.
      if (p.recusado) {
        EXPECT_EQ(centrais(2031), central2030);
        EXPECT_EQ(locais(2031), QString());
      }
      m_dialogos->clear();
      if (!p.recusado)
        break;
    }
    return f.result();
  });
  m_dialogos->onModal([&](QDialog &d) {
    vistos << d.objectName();
    return int(QDialog::Rejected);
  });

  EXPECT_EQ(inicia(), 0);
  EXPECT_EQ(vistos, c.seguiu ? (QStringList{QStringLiteral("frmFeriados"), QStringLiteral("frmUsuario")})
                             : QStringList{QStringLiteral("frmFeriados")});
  EXPECT_EQ(g_idc_erro_banco, !c.seguiu);
  EXPECT_EQ(centrais(2031), QString::fromLatin1(c.ano));
  EXPECT_EQ(locais(2031), QString::fromLatin1(c.ano));
  EXPECT_EQ(naLista(2031), c.seguiu ? QString::fromLatin1(c.ano) : QString());
  if (c.seguiu) {
    EXPECT_EQ(naLista(2030), local2030);
  }
  // Last year and the years before never change.
  EXPECT_EQ(centrais(2030), central2030);
  EXPECT_EQ(locais(2030), local2030);
  EXPECT_EQ(anosAnteriores(), outrosAnos);
}

INSTANTIATE_TEST_SUITE_P(, FeriadosInicioCasos, ::testing::ValuesIn(kCasos));

// From the menu the editor follows the same order: a refused OK stores
// nothing, a passing one stores what the user removed.
TEST_F(FeriadosInicio, TheMenuModeChecksTheRowsBeforeSaving)
{
  restauraBancoLocal();
  Calendario calendario = kComMoveis;
  calendario.insert(calendario.end(), {{"2031-01-01", "CONFRATERNIZAÇÃO UNIVERSAL", "S"},
                                       {"2031-02-25", "CARNAVAL", "N"},
                                       {"2031-04-11", "PAIXÃO DE CRISTO", "N"},
                                       {"2031-04-21", "TIRADENTES", "S"},
                                       {"2031-12-25", "NATAL", "S"}});
  preparaCalendario(calendario);
  const QString central2030 = centrais(2030);
  g_cpf_usuario = cpfAdministrador();
  frmMenuPrincipal = new TfrmMenuPrincipal();
  m_dialogos->onModal([&](QDialog &d) {
    auto &f = static_cast<TfrmFeriados &>(d);
    f.FormShow();
    f.FormActivate();
    edita(f, {{"25/02/2031", "05/03/2031"}});  // Carnival back on last year's day
    f.btnOK->click();
    EXPECT_EQ(m_dialogos->texts(), QStringList{kMoveis});  // not even asked to confirm
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(centrais(2031), QString::fromLatin1(kMovidos));
    EXPECT_EQ(locais(2031), QString::fromLatin1(kMovidos));
    edita(f, {{"05/03/2031", "25/02/2031"}, {"21/04/2031", ""}});
    f.btnOK->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    return f.result();
  });
  EXPECT_TRUE(frmMenuPrincipal->ExecutaAbrirFeriados(QStringLiteral("N")));
  const QString salvos = QStringLiteral("01/01,25/02,11/04,25/12");
  EXPECT_EQ(centrais(2031), salvos);
  EXPECT_EQ(locais(2031), salvos);
  EXPECT_EQ(naLista(2031), salvos);
  EXPECT_EQ(centrais(2030), central2030);
  EXPECT_EQ(locais(2030), central2030);
}

// The menu's "Feriados" opens today's editor in the menu's mode.
TEST_F(FeriadosInicio, TheMenuItemOpensTheEditorInMenuMode)
{
  restauraBancoLocal();
  conecta();
  g_des_servidor = QStringLiteral("127.0.0.1");
  g_cpf_usuario = cpfAdministrador();
  g_idc_abertura_feriados = false;
  frmMenuPrincipal = new TfrmMenuPrincipal();
  // Shown to users with maintenance rights, as the sign-in's completion does.
  frmMenuPrincipal->miteFeriados->setVisible(true);
  ASSERT_TRUE(frmMenuPrincipal->miteFeriados->isEnabled());
  QStringList vistos;
  m_dialogos->onModal([&](QDialog &d) {
    vistos << d.objectName();
    EXPECT_FALSE(g_idc_abertura_feriados);
    return int(QDialog::Rejected);
  });
  frmMenuPrincipal->miteFeriados->trigger();
  EXPECT_EQ(vistos, QStringList{QStringLiteral("frmFeriados")});
}

}  // namespace
