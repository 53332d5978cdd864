/*
 * Checks the about box: the version and date it takes from a program file, the site label that
 * opens a browser, and the reuse of one box between openings. Modal dialogs go to a scripted
 * handler that inspects the form and presses OK, while message texts are collected for comparison.
 * The first test goes through MostraSobre and the shared frmSobre pointer; the others build a form
 * of their own to change its file or site.
 */
#include "core/base/Global.h"
#include "core/widgets/Sobre.h"
#include "platform/FileVersion.h"
#include "platform/ShellOpen.h"
#include "tests/support/Imagens.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Sobre : public ::testing::Test {
protected:
  void SetUp() override
  {
    ReiniciaGlobal();
    g_des_site = QStringLiteral("www.velbrook.com.br");
  }
  // The opener set by the click test captures a local list by reference. Resetting it here, even
  // after a failed assertion, keeps later tests from calling into a dead frame.
  void TearDown() override { ShellOpen::setOpener({}); }
  ScriptedDialogs m_dialogos;
};

TEST_F(Sobre, ShowsTheProgramsVersionAndDateAndClosesWithOK)
{
  QString versao;
  ASSERT_TRUE(FileVersion::Le(FileVersion::ProgramaAtual(), versao)) << "test programs carry a version stamp";
  const QString data = QFileInfo(FileVersion::ProgramaAtual()).lastModified().date().toString(QStringLiteral("dd/MM/yyyy"));

  m_dialogos.onModal([&](QDialog &d) {
    auto &f = dynamic_cast<TfrmSobre &>(d);
    f.show();
    EXPECT_EQ(f.lblVersao->text(), QStringLiteral("Versão: ") + versao);
    EXPECT_EQ(f.lblData->text(), QStringLiteral("Data: ") + data);
    EXPECT_EQ(f.lblSite->text(), QStringLiteral("www.velbrook.com.br"));
    // Centred on the text beside the logo, whatever the version's length.
    const int centro = f.lblVersao->x() + f.lblVersao->width() / 2;
    EXPECT_NEAR(centro, f.lblNomeProduto_1->geometry().center().x(), 3);
    SalvaImagemTela(&f, QStringLiteral("sobre"));
    f.btnOK->click();
    return f.result();
  });
  MostraSobre();
  EXPECT_EQ(m_dialogos.modalsRun(), 1);
  EXPECT_TRUE(m_dialogos.texts().isEmpty()) << m_dialogos.texts().join(u'|').toStdString();

  // The box is kept for the next opening.
  TfrmSobre *primeiro = frmSobre;
  MostraSobre();
  EXPECT_EQ(frmSobre, primeiro);
}

TEST_F(Sobre, AFileWithoutVersionIsReportedAndShownAsZeros)
{
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath(QStringLiteral("Velbrook"));
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("sem marca de versao");
  // The bytes must be on disk before the time is set: written later, at close, they would move the
  // modification time to now.
  f.flush();
  // So late an hour exposes a date taken in UTC: at UTC-3, 23:30 on the 2nd is already 02:30 on
  // the 3rd, and the label would read 03/01/2024.
  ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 1, 2), QTime(23, 30)), QFileDevice::FileModificationTime));
  f.close();

  TfrmSobre sobre;
  sobre.arquivoPrograma = arquivo;
  sobre.show();
  EXPECT_EQ(m_dialogos.texts(),
            QStringList{QStringLiteral("Inclua informações sobre a versão nas opções do Projeto.")});
  EXPECT_EQ(sobre.lblVersao->text(), QStringLiteral("Versão: 0.0.0.0"));
  EXPECT_EQ(sobre.lblData->text(), QStringLiteral("Data: 02/01/2024"));
}

TEST_F(Sobre, ClickingTheSiteOpensItInTheBrowser)
{
  QStringList abertos;
  ShellOpen::setOpener([&](const QString &endereco) {
    abertos << endereco;
    return true;
  });
  TfrmSobre sobre;
  sobre.show();
  QTest::mouseClick(sobre.lblSite, Qt::LeftButton);
  EXPECT_EQ(abertos, QStringList{QStringLiteral("https://www.velbrook.com.br")});
  EXPECT_EQ(sobre.lblSite->cursor().shape(), Qt::PointingHandCursor);

  // A site the browser may not be given is refused with a message.
  sobre.lblSite->setText(QStringLiteral("file:///etc/passwd"));
  // The slot is called directly; the list keeps its one entry from the earlier click, so a size of
  // 1 means nothing more was opened.
  sobre.lblSiteClick();
  EXPECT_EQ(abertos.size(), 1);
  EXPECT_EQ(m_dialogos.texts(), QStringList{QStringLiteral("Não foi possível abrir o site \"file:///etc/passwd\".")});
}

}  // namespace
