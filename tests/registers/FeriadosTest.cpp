#include "core/base/DateTime.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/Global_DB.h"
#include "platform/Clock.h"
#include "registers/Feriados.h"
#include "registers/Registro.h"
#include "platform/Desktop.h"
#include "tests/support/Imagens.h"
#include "tests/platform/LeitorPdf.h"
#include "tests/support/PreviaImpressao.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/inicio/InicioFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

const QString kMoveis =
    QStringLiteral("Altere TODOS os feriados móveis do ano corrente (no final da lista, em vermelho).");
const QString kDataInvalida = QStringLiteral("Valor da coluna \"Data\" inválido.");

// The SIM/NÃO box left with `texto` in it.
void escolhe(TGradeEditavel &g, const QString &texto)
{
  AceitaComboFeriados(g, g.LinhaCombo(), g.ColunaCombo(), texto);
  g.FechaCombo();
}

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
  void preparaTeste() override
  {
    InicioTest::preparaTeste();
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
  // `calendario` in 2030 and, centrally and locally, its copy one year on
  // (as the start-up generates it).
  void preparaDoisAnos(const Calendario &calendario)
  {
    preparaCalendario(calendario);
    const QString copia = QStringLiteral("insert into %1 select %2, %3 from %1 where %4 = 2030");
    executaCentral(copia.arg(QStringLiteral("feriado"), QStringLiteral("date_add(dat_feriado, interval 1 year)"),
                             QStringLiteral("des_feriado, idc_fixo, idc_ativo"), QStringLiteral("year(dat_feriado)")));
    executaLocal({copia.arg(QStringLiteral("FERIADO"), QStringLiteral("dateadd(1 year to DAT_FERIADO)"),
                            QStringLiteral("DES_FERIADO, IDC_FIXO, IDC_ATIVO"),
                            QStringLiteral("extract(year from DAT_FERIADO)"))});
  }
  // On the restored local database, only the two years of `calendario`:
  // the central table keeps nothing before 2030.
  void preparaSoDoisAnos(const Calendario &calendario)
  {
    restauraBancoLocal();
    preparaDoisAnos(calendario);
    executaCentral(QStringLiteral("delete from feriado where year(dat_feriado) < 2030"));
  }
  // The screen shown as the user sees it, and its cells.
  void mostra(TfrmFeriados &f)
  {
    f.move(20, 20);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  }
  static void clica(TfrmFeriados &f, int linha, int coluna)
  {
    QTest::mouseClick(f.stgrGrade->viewport(), Qt::LeftButton, {},
                      f.stgrGrade->visualRect(f.Modelo()->index(linha - 1, coluna)).center());
  }
  static QLineEdit *editor(TfrmFeriados &f)
  {
    for (QLineEdit *e : f.stgrGrade->viewport()->findChildren<QLineEdit *>())
      if (e->isVisible())
        return e;
    return nullptr;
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
  // What the user types in the grid: a new date typed over the old one and
  // the cell left with the arrow key, or the row removed with the button.
  static void edita(TfrmFeriados &f, const Edicoes &edicoes)
  {
    TGradeEditavel &g = f.Grade();
    for (const auto &[de, para] : edicoes) {
      const int linha = linhaDaData(g, QString::fromLatin1(de));
      EXPECT_GE(linha, 1) << de;
      if (linha < 1)
        continue;
      SelecionaCelulaFeriados(g, linha, kColDatFeriado);
      if (*para) {
        g.DefineCelula(linha, kColDatFeriado, QString::fromLatin1(para));
        SelecionaCelulaFeriados(g, linha, kColDesFeriado);
        TeclaFeriados(g, Qt::Key_Right);
      } else {
        g.ExcluirPeloBotao();
      }
    }
  }
  static int linhaDaData(const TGradeEditavel &g, const QString &data)
  {
    for (int r = 1; r < g.RowCount(); ++r)
      if (g.Celula(r, kColDatFeriado) == data)
        return r;
    return -1;
  }
  // OK answered Yes and refused by the central database: the screen stays.
  void okFalhaNoCentral(TfrmFeriados &f)
  {
    m_dialogos->clear();
    f.btnOK->click();
    EXPECT_EQ(m_dialogos->texts(),
              (QStringList{QStringLiteral("Confirma as alterações realizadas?"),
                           QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde.")}));
    EXPECT_NE(f.result(), int(QDialog::Accepted));
  }
  // Every central or local holiday outside `ano`, whole rows.
  QString centraisFora(int ano)
  {
    return consultaCentral(QStringLiteral("select coalesce(group_concat(concat_ws('|', dat_feriado, des_feriado, "
                                          "idc_fixo, idc_ativo) order by dat_feriado separator ','), '') "
                                          "from feriado where year(dat_feriado) <> %1").arg(ano));
  }
  // The year's days in g_lis_feriados, by date (a save adds them in grid order).
  static QString naLista(int ano)
  {
    QStringList dias;
    for (const QString &d : g_lis_feriados)
      if (d.endsWith(QString::number(ano)))
        dias << d.left(5);
    std::sort(dias.begin(), dias.end(),
              [](const QString &a, const QString &b) { return a.mid(3) + a.left(2) < b.mid(3) + b.left(2); });
    return dias.join(QLatin1Char(','));
  }
};

// One click of the user in the editor, after the grid edits before it.
struct Passo {
  Edicoes edicoes;
  bool ok;               // OK, else the close box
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
    for (int r = 1; r <= f.Grade().QtdContadas(); ++r)
      if (f.Grade().Celula(r, kColDatFeriado).endsWith(QStringLiteral("2031")))
        dias << f.Grade().Celula(r, kColDatFeriado).left(5);
    EXPECT_EQ(dias.join(QLatin1Char(',')), central2030);
    for (const Passo &p : c.passos) {
      edita(f, p.edicoes);
      const qsizetype antes = m_dialogos->texts().size();
      if (!p.ok) {
        f.reject();  // the close box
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

// From the menu OK stores what the user confirms, some movable holidays
// still unmoved or not, and only then tests them: the message leaves the
// screen open on what was stored, and the next OK closes it once they pass.
TEST_F(FeriadosInicio, HolidaysFromTheMenuAreSavedBeforeTheMovableHolidaysAreTested)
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
    EXPECT_EQ(m_dialogos->texts(), QStringList());  // no start-up notice
    // Carnival back on last year's day, and a fixed holiday removed.
    edita(f, {{"25/02/2031", "05/03/2031"}, {"21/04/2031", ""}});
    f.btnOK->click();
    EXPECT_EQ(m_dialogos->texts(), (QStringList{QStringLiteral("Confirma as alterações realizadas?"), kMoveis}));
    EXPECT_NE(f.result(), QDialog::Accepted);
    const QString salvos = QStringLiteral("01/01,05/03,11/04,25/12");
    EXPECT_EQ(centrais(2031), salvos);
    EXPECT_EQ(locais(2031), salvos);
    EXPECT_EQ(naLista(2031), salvos);
    // Stored: nothing left to confirm; Carnival moved, the next OK asks again and closes.
    m_dialogos->clear();
    edita(f, {{"05/03/2031", "25/02/2031"}});
    f.btnOK->click();
    EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Confirma as alterações realizadas?")});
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

// A start-up by a user who has not signed in, so without maintenance
// rights: the save replaces centrally only the current year; last year's
// rows stay as they were, whatever the grid did to them.
TEST_F(FeriadosInicio, ANonMaintainersSaveLeavesTheOtherYearsCentralRowsIdentical)
{
  restauraBancoLocal();
  preparaCalendario(kComMoveis);
  executaCentral(QStringLiteral("insert into feriado values ('2029-11-15', 'REPÚBLICA', 'S', 'N')"));
  const QString fora = centraisFora(2031);
  ASSERT_NE(fora.indexOf(QStringLiteral("REPÚBLICA")), -1);
  m_dialogos->onModal([&](QDialog &d) {
    auto &f = static_cast<TfrmFeriados &>(d);
    f.FormShow();
    f.FormActivate();
    TGradeEditavel &g = f.Grade();
    // Last year's Christmas renamed, and an older inactive holiday removed.
    const int natal = linhaDaData(g, QStringLiteral("25/12/2030"));
    g.SelecionaCelula(natal, kColDesFeriado);
    g.DefineCelula(natal, kColDesFeriado, QStringLiteral("NATAL DE 2030"));
    g.Tecla(Qt::Key_Down);
    edita(f, {{"15/11/2029", ""}});
    edita(f, kMove);
    f.btnOK->click();
    EXPECT_EQ(f.result(), int(QDialog::Accepted)) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
    return f.result();
  });
  m_dialogos->onModal([](QDialog &) { return int(QDialog::Rejected); });
  EXPECT_EQ(inicia(), 0);
  EXPECT_EQ(centrais(2031), QString::fromLatin1(kMovidos));
  EXPECT_EQ(locais(2031), QString::fromLatin1(kMovidos));
  EXPECT_EQ(centraisFora(2031), fora);
}

// From the menu: a holiday switched off is stored and listed, but no longer
// counts in the calendar; a name typed in lower case is stored in upper case;
// the listing refuses while the grid is unsaved.
TEST_F(FeriadosInicio, AnInactiveHolidayAndATypedOneAreStoredAndListed)
{
  restauraBancoLocal();
  Calendario calendario = kSemMoveis;
  calendario.insert(calendario.end(), {{"2031-01-01", "CONFRATERNIZAÇÃO UNIVERSAL", "S"},
                                       {"2031-04-21", "TIRADENTES", "S"},
                                       {"2031-12-25", "NATAL", "S"}});
  preparaCalendario(calendario);
  executaCentral(QStringLiteral("delete from feriado where year(dat_feriado) < 2030"));
  g_cpf_usuario = cpfAdministrador();
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const QString pdf = pasta.filePath(QStringLiteral("lis-08.pdf"));

  TfrmFeriados f;
  f.FormShow();
  TGradeEditavel &g = f.Grade();
  const int tiradentes = linhaDaData(g, QStringLiteral("21/04/2031"));
  ASSERT_GE(tiradentes, 1);
  SelecionaCelulaFeriados(g, tiradentes, kColIdcAtivo);
  g.PressionaCelula(tiradentes, kColIdcAtivo);
  ASSERT_EQ(g.ColunaCombo(), int(kColIdcAtivo));  // the SIM/NÃO box opens over the cell
  escolhe(g, QStringLiteral("NÃO"));
  TeclaFeriados(g, Qt::Key_Up);  // leaves the row
  // A new holiday, its name typed in lower case.
  g.Incluir();
  const int nova = g.Linha();
  EXPECT_EQ(nova, 7);
  EXPECT_EQ(g.Coluna(), int(kColDatFeriado));
  g.DefineCelula(nova, kColDatFeriado, QStringLiteral("04/03/2031"));
  SelecionaCelulaFeriados(g, nova, kColDesFeriado);
  for (QChar c : QStringLiteral("carnaval"))
    g.DefineCelula(nova, kColDesFeriado, g.Celula(nova, kColDesFeriado) + TeclaDigitadaFeriados(kColDesFeriado, c));
  for (const auto &[coluna, escolha] : {std::pair{kColIdcFixo, "NÃO"}, std::pair{kColIdcAtivo, "SIM"}}) {
    SelecionaCelulaFeriados(g, nova, coluna);
    g.PressionaCelula(nova, coluna);
    escolhe(g, QString::fromUtf8(escolha));
  }
  EXPECT_EQ(g.QtdContadas(), 7);  // counted when its last flag was chosen
  g.ListaRegistros();
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("Clique em \"OK\" para salvar as alterações antes de listar as ações.")});
  m_dialogos->clear();
  f.btnOK->click();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Confirma as alterações realizadas?")});
  EXPECT_EQ(f.result(), int(QDialog::Accepted));
  EXPECT_EQ(consultaCentral(QStringLiteral("select idc_ativo from feriado where dat_feriado = '2031-04-21'")),
            QStringLiteral("N"));
  EXPECT_EQ(consultaLocal(QStringLiteral("select IDC_ATIVO from FERIADO where DAT_FERIADO = '2031-04-21'")),
            QStringLiteral("N"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select des_feriado from feriado where dat_feriado = '2031-03-04'")),
            QStringLiteral("CARNAVAL"));
  EXPECT_EQ(consultaLocal(QStringLiteral("select DES_FERIADO from FERIADO where DAT_FERIADO = '2031-03-04'")),
            QStringLiteral("CARNAVAL"));
  EXPECT_EQ(naLista(2031), QStringLiteral("01/01,04/03,25/12"));
  EXPECT_EQ(naLista(2030), QStringLiteral("01/01,21/04,25/12"));

  // The next showing lists what is stored.
  f.FormShow();
  m_dialogos->onModal([&](QDialog &d) { return ImprimePreviaEmPdf(d, pdf); });
  f.Grade().ListaRegistros();
  EXPECT_EQ(m_dialogos->modalsRun(), 1);
  // Kept for a person to look at, under Xvfb runs.
  if (const QString dir = qEnvironmentVariable("VELBROOK_SCREENSHOT_DIR"); !dir.isEmpty()) {
    QFile::remove(QDir(dir).filePath(QStringLiteral("feriados-lis08.pdf")));
    QFile::copy(pdf, QDir(dir).filePath(QStringLiteral("feriados-lis08.pdf")));
  }
  QString erro;
  const QStringList paginas = LeitorPdf::paginas(pdf, erro);
  ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
  ASSERT_EQ(paginas.size(), 1);
  const QStringList linhas = LeitorPdf::linhas(paginas.first());
  ASSERT_GE(linhas.size(), 2);
  EXPECT_TRUE(linhas[0].contains(QStringLiteral("Velbrook"))) << linhas[0].toStdString();
  EXPECT_TRUE(linhas[0].endsWith(QStringLiteral("Pág. 1"))) << linhas[0].toStdString();
  EXPECT_TRUE(linhas[1].contains(QStringLiteral("Listagem de Feriados"))) << linhas[1].toStdString();
  EXPECT_TRUE(linhas[1].endsWith(QStringLiteral("Lis-08"))) << linhas[1].toStdString();
  EXPECT_EQ(linhas.mid(2), (QStringList{QStringLiteral("Data Feriado Fixo? Ativo?"),
                                        QStringLiteral("01/01/2030 CONFRATERNIZAÇÃO UNIVERSAL SIM SIM"),
                                        QStringLiteral("21/04/2030 TIRADENTES SIM SIM"),
                                        QStringLiteral("25/12/2030 NATAL SIM SIM"),
                                        QStringLiteral("01/01/2031 CONFRATERNIZAÇÃO UNIVERSAL SIM SIM"),
                                        QStringLiteral("04/03/2031 CARNAVAL NÃO SIM"),
                                        QStringLiteral("21/04/2031 TIRADENTES SIM NÃO"),
                                        QStringLiteral("25/12/2031 NATAL SIM SIM"),
                                        QStringLiteral("Total de Feriados : 7")}));
}

// A grid that could not be loaded is empty: its OK never replaces the
// calendar, whatever the user typed into it.
TEST_F(FeriadosInicio, AFailedLoadNeverReplacesTheCalendar)
{
  restauraBancoLocal();
  preparaCalendario(kSemMoveis);
  g_cpf_usuario = cpfAdministrador();
  const QString antes = centraisFora(0);
  TfrmFeriados f;
  executaCentral(QStringLiteral("rename table feriado to feriado_fora"));
  f.FormShow();
  executaCentral(QStringLiteral("rename table feriado_fora to feriado"));
  TGradeEditavel &g = f.Grade();
  EXPECT_EQ(g.QtdContadas(), 0);
  g.Incluir();
  for (const auto &[coluna, texto] : {std::pair{kColDatFeriado, "07/09/2031"}, std::pair{kColDesFeriado, "INDEPENDÊNCIA"},
                                      std::pair{kColIdcFixo, "SIM"}, std::pair{kColIdcAtivo, "SIM"}}) {
    g.SelecionaCelula(g.Linha(), coluna);
    g.DefineCelula(g.Linha(), coluna, QString::fromUtf8(texto));
  }
  g.SoltaMouse(g.Linha(), true);
  ASSERT_EQ(g.QtdContadas(), 1);
  okFalhaNoCentral(f);
  EXPECT_EQ(centraisFora(0), antes);
  EXPECT_EQ(locais(2030), QStringLiteral("01/01,21/04,25/12"));
}

// ---------------------------------------------------------------------------
// The rules alone, on a grid loaded without any database; the clock stands
// in 2031.

struct Linha {
  const char *data;
  const char *nome;
  const char *fixo;  // "SIM"/"NÃO"
};

class FeriadosRegras : public ::testing::Test {
protected:
  void SetUp() override { Clock::fixa(QDateTime(QDate(2031, 1, 6), QTime(10, 0))); }
  void TearDown() override { Clock::libera(); }
  void carrega(const std::vector<Linha> &linhas)
  {
    DefineTabelaFeriados(tabela);
    TDescricaoGrade d = DescricaoFeriados(std::make_shared<TEstadoFeriados>());
    d.carrega = [linhas](TTabelaMemoria &t) {
      for (const Linha &l : linhas) {
        TDateTime data = 0;
        EXPECT_TRUE(TryStrToDate(QString::fromLatin1(l.data), data)) << l.data;
        t.Append({data, QString::fromUtf8(l.nome), ConverteSN(QString::fromUtf8(l.fixo)), QStringLiteral("S")});
      }
    };
    grade = std::make_unique<TGradeEditavel>(d, tabela);
    grade->Mostra();
  }
  ScriptedDialogs dialogos;
  TTabelaMemoria tabela{QStringLiteral("clidsFeriados")};
  std::unique_ptr<TGradeEditavel> grade;
};

const std::vector<Linha> kDoisAnos = {{"01/01/2030", "CONFRATERNIZAÇÃO", "SIM"}, {"25/12/2030", "NATAL", "SIM"},
                                      {"01/01/2031", "CONFRATERNIZAÇÃO", "SIM"}, {"25/12/2031", "NATAL", "SIM"}};

// A row typed below the loaded ones, then left: the first failing check
// speaks, in order, and puts the cursor on its column.
TEST_F(FeriadosRegras, TheRowChecksRunInOrderWithTheirTexts)
{
  struct Caso {
    const char *nome;
    std::array<const char *, 4> celulas;
    int colunaCursor;  // where the cursor stands when the check runs
    const char *mensagem;
    int colunaDepois;
  };
  const Caso casos[] = {
      {"impossible date", {"31/02/2025", "CARNAVAL", "NÃO", "SIM"}, kColDesFeriado, "Valor da coluna \"Data\" inválido.", 1},
      {"impossible date, incomplete row", {"31/02/2025", "", "", ""}, kColDesFeriado,
       "Valor da coluna \"Data\" inválido.", 1},
      {"a name without a date", {"  /  /    ", "CARNAVAL", "", ""}, kColIdcFixo, "Valor da coluna \"Data\" inválido.", 1},
      {"impossible date, cursor on a date cell", {"31/02/2025", "CARNAVAL", "NÃO", "SIM"}, kColDatFeriado, nullptr, 1},
      {"date twice", {"25/12/2031", "OUTRO", "SIM", "SIM"}, kColDesFeriado, "Data \"25/12/2031\" já existe.", 1},
      {"name twice in a year", {"24/12/2031", "NATAL ", "SIM", "SIM"}, kColIdcFixo, "Descrição \"NATAL\" já existe.", 2},
      {"name again another year", {"25/12/2032", "NATAL", "SIM", "SIM"}, kColDesFeriado, nullptr, kColDesFeriado},
      {"valid date, rest missing", {"31/12/2031", "", "", ""}, kColDesFeriado, nullptr, kColDesFeriado},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    carrega(kDoisAnos);
    for (int col = 1; col <= 4; ++col)
      grade->DefineCelula(5, col, QString::fromUtf8(c.celulas[col - 1]));
    grade->SelecionaCelula(1, c.colunaCursor);
    dialogos.clear();
    const bool passou = grade->ValidaLinhas();
    EXPECT_EQ(dialogos.texts(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
    EXPECT_EQ(grade->Coluna(), c.colunaDepois);
    if (c.mensagem || c.colunaDepois == kColDatFeriado) {
      EXPECT_FALSE(passou);
      EXPECT_TRUE(grade->Alterou());
    }
  }
}

// Every movable holiday of this year still on a day and month of another
// year is red, wherever the grid is sorted; fixed ones and other years never.
TEST_F(FeriadosRegras, UnmovedMovableDatesOfThisYearAreRed)
{
  carrega({{"05/03/2030", "CARNAVAL", "NÃO"},
           {"19/04/2030", "PAIXÃO DE CRISTO", "NÃO"},
           {"21/04/2030", "TIRADENTES", "SIM"},
           {"05/03/2031", "CARNAVAL", "NÃO"},
           {"11/04/2031", "PAIXÃO DE CRISTO", "NÃO"},
           {"21/04/2031", "TIRADENTES", "SIM"}});
  const auto vermelhas = [this] {
    QStringList datas;
    for (int r = 1; r < grade->RowCount(); ++r)
      for (int c = 1; c <= 4; ++c)
        if (grade->CorCelula(r, c).fonte == QColor(Qt::red))
          datas << QString::number(c) + QLatin1Char(':') + grade->Celula(r, kColDatFeriado);
    return datas.join(QLatin1Char(','));
  };
  EXPECT_EQ(vermelhas(), QStringLiteral("1:05/03/2031"));
  grade->ClicaTitulo(kColDatFeriado);  // by date descending
  EXPECT_EQ(grade->Celula(1, kColDatFeriado), QStringLiteral("21/04/2031"));
  EXPECT_EQ(vermelhas(), QStringLiteral("1:05/03/2031"));
  // Marked movable, this year's Tiradentes is no longer a fixed date.
  grade->DefineCelula(1, kColIdcFixo, QStringLiteral("NÃO"));
  EXPECT_EQ(vermelhas(), QStringLiteral("1:21/04/2031,1:05/03/2031"));
  // Carnival moved.
  for (int r = 1; r < grade->RowCount(); ++r)
    if (grade->Celula(r, kColDatFeriado) == QStringLiteral("05/03/2031"))
      grade->DefineCelula(r, kColDatFeriado, QStringLiteral("25/02/2031"));
  EXPECT_EQ(vermelhas(), QStringLiteral("1:21/04/2031"));
}

// Selecting a cell of a complete row whose date is no date sends the cursor
// back to the date cell, with the message unless that cell was the target;
// every selection forgets that the picker was opened.
TEST_F(FeriadosRegras, SelectingACellOfARowWithAnImpossibleDateGoesBackToIt)
{
  carrega(kDoisAnos);
  grade->DefineCelula(3, kColDatFeriado, QStringLiteral("31/02/2031"));
  g_idc_calendario = true;
  SelecionaCelulaFeriados(*grade, 3, kColIdcFixo);
  EXPECT_EQ(dialogos.texts(), QStringList{kDataInvalida});
  EXPECT_EQ(grade->Linha(), 3);
  EXPECT_EQ(grade->Coluna(), int(kColDatFeriado));
  EXPECT_TRUE(grade->Alterou());
  EXPECT_FALSE(g_idc_calendario);
  dialogos.clear();
  SelecionaCelulaFeriados(*grade, 3, kColDatFeriado);
  EXPECT_TRUE(dialogos.texts().isEmpty());
  SelecionaCelulaFeriados(*grade, 4, kColIdcFixo);
  EXPECT_TRUE(dialogos.texts().isEmpty());
  EXPECT_EQ(grade->Chave(), QStringLiteral("25/12/2031"));
}

// Enter on a valid date being edited opens the picker once per selection,
// and the chosen day replaces the text; an impossible date opens nothing.
TEST_F(FeriadosRegras, TheDatePickerOpensOnceOnAValidDateBeingEdited)
{
  carrega(kDoisAnos);
  TDateTime escolhida = 0;
  ASSERT_TRUE(TryStrToDate(QStringLiteral("02/01/2031"), escolhida));
  QStringList modos;
  dialogos.onModal([&](QDialog &) {
    modos << g_cod_calendario;
    g_dat_calendario = escolhida;
    return int(QDialog::Accepted);
  });
  SelecionaCelulaFeriados(*grade, 3, kColDatFeriado);
  grade->IniciaEdicao();
  TeclaFeriados(*grade, Qt::Key_Return);
  EXPECT_EQ(modos, QStringList{QStringLiteral("FE")});
  EXPECT_EQ(grade->Celula(3, kColDatFeriado), QStringLiteral("02/01/2031"));
  TeclaFeriados(*grade, Qt::Key_Return);
  EXPECT_EQ(dialogos.modalsRun(), 1);

  SelecionaCelulaFeriados(*grade, 4, kColDatFeriado);
  grade->DefineCelula(4, kColDatFeriado, QStringLiteral("31/02/2031"));
  TeclaFeriados(*grade, Qt::Key_Left);
  EXPECT_EQ(dialogos.modalsRun(), 1);
}

// Letters typed into the description turn upper case, accents included; the
// SIM/NÃO box hands only its two values to the cell.
TEST_F(FeriadosRegras, TypedNamesTurnUpperCaseAndTheBoxTakesOnlySimOrNao)
{
  QString nome, data;
  for (QChar c : QStringLiteral("paixão de cristo 2ª"))
    nome += TeclaDigitadaFeriados(kColDesFeriado, c);
  EXPECT_EQ(nome, QStringLiteral("PAIXÃO DE CRISTO 2ª"));
  EXPECT_EQ(TeclaDigitadaFeriados(kColDatFeriado, QLatin1Char('a')), QLatin1Char('a'));

  carrega(kDoisAnos);
  SelecionaCelulaFeriados(*grade, 2, kColIdcAtivo);
  grade->PressionaCelula(2, kColIdcAtivo);
  ASSERT_EQ(grade->LinhaCombo(), 2);
  escolhe(*grade, QStringLiteral("TALVEZ"));
  EXPECT_EQ(grade->Celula(2, kColIdcAtivo), QStringLiteral("SIM"));
  EXPECT_EQ(grade->LinhaCombo(), 0);
  grade->PressionaCelula(2, kColIdcAtivo);
  escolhe(*grade, QStringLiteral("NÃO"));
  EXPECT_EQ(grade->Celula(2, kColIdcAtivo), QStringLiteral("NÃO"));
}

// On the screen itself: a holiday added with the button, its date and its
// name typed in lower case, its flags chosen in the box, is stored in upper
// case in both tables.
TEST_F(FeriadosInicio, OnTheScreenANewHolidayIsTypedChosenAndStoredInUpperCase)
{
  preparaSoDoisAnos(kSemMoveis);
  g_cpf_usuario = cpfAdministrador();
  TfrmFeriados f;
  mostra(f);
  ASSERT_EQ(f.Grade().QtdContadas(), 6);
  f.btnIncluirAcao->click();
  const int nova = f.Grade().Linha();
  ASSERT_EQ(nova, 7);
  EXPECT_EQ(f.stgrGrade->currentIndex(), f.Modelo()->index(nova - 1, kColDatFeriado));

  QTest::keyClick(f.stgrGrade, Qt::Key_0);
  QLineEdit *data = editor(f);
  ASSERT_NE(data, nullptr);
  QTest::keyClicks(data, QStringLiteral("4032031"));
  clica(f, nova, kColDesFeriado);
  EXPECT_EQ(f.Grade().Celula(nova, kColDatFeriado), QStringLiteral("04/03/2031"));
  QTest::keyClick(f.stgrGrade, Qt::Key_C);
  QLineEdit *nome = editor(f);
  ASSERT_NE(nome, nullptr);
  EXPECT_EQ(nome->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  QTest::keyClicks(nome, QStringLiteral("arnaval"));
  EXPECT_EQ(nome->text(), QStringLiteral("CARNAVAL"));
  clica(f, nova, kColIdcFixo);
  EXPECT_EQ(f.Grade().Celula(nova, kColDesFeriado), QStringLiteral("CARNAVAL"));
  ASSERT_TRUE(f.cboxGrade->isVisible());
  EXPECT_EQ(f.cboxGrade->objectName(), QStringLiteral("cboxIdcSimNao"));
  QTest::keyClick(f.cboxGrade, Qt::Key_Down);  // "NÃO"
  QTest::keyClick(f.cboxGrade, Qt::Key_Return);
  EXPECT_EQ(f.Grade().Celula(nova, kColIdcFixo), QStringLiteral("NÃO"));
  clica(f, nova, kColIdcAtivo);
  ASSERT_TRUE(f.cboxGrade->isVisible());
  QTest::keyClick(f.cboxGrade, Qt::Key_Return);  // "SIM"
  EXPECT_EQ(f.Grade().QtdContadas(), 7);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();

  // Enter on the question answers its default, Yes.
  m_dialogos->answerEnter();
  f.btnOK->click();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Confirma as alterações realizadas?")});
  EXPECT_EQ(f.result(), int(QDialog::Accepted));
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(consultaCentral(QStringLiteral("select concat(des_feriado, idc_fixo, idc_ativo) from feriado "
                                           "where dat_feriado = '2031-03-04'")),
            QStringLiteral("CARNAVALNS"));
  EXPECT_EQ(consultaLocal(QStringLiteral("select DES_FERIADO || IDC_FIXO || IDC_ATIVO from FERIADO "
                                         "where DAT_FERIADO = '2031-03-04'")),
            QStringLiteral("CARNAVALNS"));
}

// The tables keep 30 characters of a name: the grid's editor takes no more,
// so a long name typed in is stored cut, not refused by the save.
TEST_F(FeriadosInicio, ATypedNameStopsAtTheThirtyCharactersTheTablesKeep)
{
  preparaSoDoisAnos(kSemMoveis);
  g_cpf_usuario = cpfAdministrador();
  TfrmFeriados f;
  mostra(f);
  const int natal = linhaDaData(f.Grade(), QStringLiteral("25/12/2031"));
  ASSERT_GE(natal, 1);
  clica(f, natal, kColDesFeriado);
  QTest::keyClick(f.stgrGrade, Qt::Key_N);
  QLineEdit *nome = editor(f);
  ASSERT_NE(nome, nullptr);
  QTest::keyClicks(nome, QStringLiteral("atal de nosso senhor jesus cristo"));
  const QString cortado = QStringLiteral("NATAL DE NOSSO SENHOR JESUS CR");
  EXPECT_EQ(nome->text(), cortado);
  clica(f, natal - 1, kColDesFeriado);
  EXPECT_EQ(f.Grade().Celula(natal, kColDesFeriado), cortado);
  m_dialogos->clear();
  f.btnOK->click();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Confirma as alterações realizadas?")});
  EXPECT_EQ(f.result(), int(QDialog::Accepted));
  EXPECT_EQ(consultaCentral(QStringLiteral("select des_feriado from feriado where dat_feriado = '2031-12-25'")), cortado);
  EXPECT_EQ(consultaLocal(QStringLiteral("select DES_FERIADO from FERIADO where DAT_FERIADO = '2031-12-25'")), cortado);
}

// Under Xvfb: the start-up's grid with this year's unmoved movable holidays in
// red and the SIM/NÃO box open.
TEST_F(FeriadosInicio, ScreenshotWithRedDatesAndTheBoxOpen)
{
  if (qEnvironmentVariableIsEmpty("VELBROOK_SCREENSHOT_DIR"))
    GTEST_SKIP() << "VELBROOK_SCREENSHOT_DIR não definido";
  Desktop::InstalaTemaIcones();
  preparaSoDoisAnos(kComMoveis);
  TfrmFeriados f;
  mostra(f);
  const int linha = linhaDaData(f.Grade(), QStringLiteral("19/04/2031"));
  ASSERT_GE(linha, 1);
  EXPECT_EQ(f.Grade().CorCelula(linha, kColDatFeriado).fonte, QColor(Qt::red));
  clica(f, linha, kColIdcAtivo);
  ASSERT_TRUE(f.cboxGrade->isVisible());
  f.cboxGrade->showPopup();
  SalvaImagemTela(&f, QStringLiteral("feriados-combo"));
  f.cboxGrade->hidePopup();
}

// A save that fails after its deletes and first inserts (a name longer than
// the tables take) leaves both tables as they were, and the holiday list as
// the local table holds it; the screen stays open with the grid.
TEST_F(FeriadosInicio, AFailedSaveLeavesBothTablesAndTheListAsStored)
{
  preparaSoDoisAnos(kSemMoveis);
  g_cpf_usuario = cpfAdministrador();
  CarregaFeriados();
  const QStringList lista = g_lis_feriados;
  ASSERT_EQ(lista.size(), 6);
  const QString central = centraisFora(0);
  const QString local = locais(2030) + QLatin1Char('|') + locais(2031);
  TfrmFeriados f;
  f.FormShow();
  edita(f, {{"21/04/2031", ""}});
  TGradeEditavel &g = f.Grade();
  const int natal = linhaDaData(g, QStringLiteral("25/12/2031"));
  ASSERT_EQ(natal, g.QtdContadas());  // the last row written
  SelecionaCelulaFeriados(g, natal, kColDesFeriado);
  g.DefineCelula(natal, kColDesFeriado, QStringLiteral("NATAL DE NOSSO SENHOR JESUS CRISTO"));
  TeclaFeriados(g, Qt::Key_Up);
  g_lis_feriados = QStringList{QStringLiteral("01/02/2031")};
  okFalhaNoCentral(f);
  EXPECT_EQ(centraisFora(0), central);
  EXPECT_EQ(locais(2030) + QLatin1Char('|') + locais(2031), local);
  EXPECT_EQ(g_lis_feriados, lista);
  EXPECT_EQ(g.QtdContadas(), 5);
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema where des_erro = 'Feriados'")),
            QStringLiteral("1"));
}

}  // namespace
