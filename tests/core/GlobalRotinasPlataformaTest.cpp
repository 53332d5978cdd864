/*
 * Exercises the global routines that touch widgets, files, drives and user dialogs, with real Qt
 * widgets and temporary folders. What would depend on the machine is swapped out first: Drives
 * reads a fake system tree, Spreadsheet reads a given data folder, and ScriptedDialogs records
 * messages and answers modal dialogs. Those replacements and the g_ globals outlive a single test,
 * so the tests that set them put them back at the end. Most checks run a table of cases through
 * one routine and name the failing row in the message.
 */
#include "core/base/Global.h"

#include "core/widgets/GlobalRotinasTela.h"
#include "platform/Drives.h"
#include "platform/Spreadsheet.h"
#include "tests/platform/FakeSysTree.h"
#include "tests/support/ScriptedDialogs.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <string>

namespace {

QString Q(const char *utf8) { return QString::fromUtf8(utf8); }
std::string S(const QString &text) { return text.toStdString(); }

TEST(GlobalRotinasPlataforma, RankingTitlePaintsTheLabel)
{
  QLabel label;
  const QColor antes = label.palette().color(QPalette::WindowText);
  // An index that is neither ranking gives an empty title and must leave the colour alone. It runs
  // first, while the palette still holds the colour saved in antes; after the other two calls the
  // comparison would mean nothing.
  EXPECT_EQ(S(ObtemTituloRanking(2, &label)), "");
  EXPECT_EQ(label.palette().color(QPalette::WindowText), antes);
  EXPECT_EQ(S(ObtemTituloRanking(0, &label)), "10 Melhores");
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 128, 0));
  EXPECT_EQ(S(ObtemTituloRanking(1, &label)), "10 Piores");
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST(GlobalRotinasPlataforma, ClipboardGetsTheTrimmedText)
{
  CopiaAreaTransferencia(Q("  PETR4 \t"));
  EXPECT_EQ(S(QGuiApplication::clipboard()->text()), "PETR4");
}

// A 5 x 4 string grid with its title row 0, shown inside a form.
class GradeTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    form.resize(500, 300);
    // The form is the parent and deletes the grid, so the fixture holds a plain pointer. gtest
    // builds a new fixture for each test, so changes to the cells don't carry over.
    grade = new QTableWidget(5, 4, &form);
    grade->setGeometry(20, 30, 400, 200);
    // Each text is "column,row", the reverse of the item(row, column) order: item(3, 2) holds
    // "2,3". A routine that swaps its two indexes is therefore visible in the text.
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 4; ++c)
        grade->setItem(r, c, new QTableWidgetItem(QStringLiteral("%1,%2").arg(c).arg(r)));
    // The form has to be shown, because a child widget such as the combo reports itself visible
    // only when its parents are.
    form.show();
  }

  QWidget form;
  QTableWidget *grade = nullptr;
};

TEST_F(GradeTest, SelectsClearsAndEmptiesBelowTheTitleRow)
{
  // The routine takes the column before the row, unlike Qt: 2, 3 selects row 3, column 2.
  SelecionaCelulaGrade(grade, 2, 3);
  EXPECT_EQ(grade->currentRow(), 3);
  EXPECT_EQ(grade->currentColumn(), 2);
  ASSERT_EQ(grade->selectedItems().size(), 1);
  EXPECT_EQ(grade->selectedItems()[0], grade->item(3, 2));
  SelecionaCelulaGrade(grade, 1, 1);
  EXPECT_EQ(grade->selectedItems().size(), 1);  // the old cell is no longer selected

  // Clearing has to drop the current cell as well as the selection; Qt keeps the two apart, so an
  // empty selection alone would still leave a valid current index.
  LimpaSelecaoGrade(grade);
  EXPECT_TRUE(grade->selectedItems().isEmpty());
  EXPECT_FALSE(grade->currentIndex().isValid());

  // Only the texts below row 0 are blanked. The item objects must survive, as the loop reads
  // text() through item(r, c) without a null check.
  LimpaGrade(grade);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(grade->item(0, c)->text(), QStringLiteral("%1,0").arg(c));
    for (int r = 1; r < 5; ++r)
      EXPECT_TRUE(grade->item(r, c)->text().isEmpty()) << c << "," << r;
  }
}

TEST_F(GradeTest, ClickLandsOnTheCell)
{
  QSignalSpy cliques(grade, &QTableWidget::cellClicked);
  // Column 3, row 2 goes in, while cellClicked reports the row first, so argument 0 is 2 and
  // argument 1 is 3. Exactly one signal is expected.
  SimulaCliqueGrade(grade, 3, 2);
  ASSERT_EQ(cliques.size(), 1);
  EXPECT_EQ(cliques[0][0].toInt(), 2);
  EXPECT_EQ(cliques[0][1].toInt(), 3);
  EXPECT_EQ(grade->currentRow(), 2);
  EXPECT_EQ(grade->currentColumn(), 3);
}

TEST_F(GradeTest, ComboCoversTheCurrentCell)
{
  auto *painel = new QWidget(&form);  // the combo may sit deeper in the form
  painel->setGeometry(5, 7, 480, 280);
  painel->show();
  auto *combo = new QComboBox(painel);
  combo->hide();
  grade->setCurrentCell(2, 1);
  // The combo starts hidden and its parent is painel, not the form. Its position must allow for
  // painel's offset of 5, 7, or it would land that far from the cell.
  PosicionaComboGrade(&form, grade, combo);

  const QRect celula = grade->visualRect(grade->currentIndex());
  // Both corners are compared in form coordinates: the cell's is mapped from the viewport, because
  // visualRect is relative to it and not to the grid's frame or headers.
  const QPoint canto = grade->viewport()->mapTo(&form, celula.topLeft());
  EXPECT_EQ(combo->mapTo(&form, QPoint(0, 0)), canto);
  EXPECT_EQ(combo->size(), celula.size() + QSize(1, 1));
  EXPECT_TRUE(combo->isVisible());
}

TEST(GlobalRotinasPlataforma, ComboIndexOfAnExactItem)
{
  QComboBox combo;
  // 65535 is the answer for "not found", an empty combo included, so callers must test for it and
  // not for a negative index.
  EXPECT_EQ(ObtemIndiceCombo(&combo, Q("A")), 65535);
  // Matching is case-sensitive and the first duplicate wins: "B" stands at 1 and 3 and gives 1,
  // while "b" gives 2.
  combo.addItems({Q("A"), Q("B"), Q("b"), Q("B")});
  EXPECT_EQ(ObtemIndiceCombo(&combo, Q("B")), 1);
  EXPECT_EQ(ObtemIndiceCombo(&combo, Q("b")), 2);
  EXPECT_EQ(ObtemIndiceCombo(&combo, Q("C")), 65535);
  EXPECT_EQ(ObtemIndiceCombo(&combo, Q("")), 65535);
}

TEST(GlobalRotinasPlataforma, FileNameAndFolderParts)
{
  const std::string longo(300, 'p');
  struct Case { std::string caminho; std::string nome; std::string pasta; };
  // The folder keeps its closing separator, so folder plus name gives back the path in these rows.
  // A backslash separates when the path has no slash, but in "/a\b/c.txt" it stays inside the
  // folder. The last row, with parts of 300 characters, shows that long ones aren't cut.
  const Case cases[] = {
      {"/home/ana/Downloads/COTAHIST_A2024.ZIP", "COTAHIST_A2024.ZIP", "/home/ana/Downloads/"},
      {"C:\\Dados\\ACOES.FDB", "ACOES.FDB", "C:\\Dados\\"},
      {"/a\\b/c.txt", "c.txt", "/a\\b/"},
      {"ACOES.FDB", "ACOES.FDB", ""},
      {"/home/ana/", "", "/home/ana/"},
      {"", "", ""},
      {"/" + longo + "/" + longo + ".txt", longo + ".txt", "/" + longo + "/"},
  };
  for (const Case &c : cases) {
    const QString caminho = QString::fromStdString(c.caminho);
    EXPECT_EQ(S(ExtraiNomeArquivo(caminho)), c.nome) << c.caminho;
    EXPECT_EQ(S(ExtraiCaminhoArquivo(caminho)), c.pasta) << c.caminho;
  }
}

TEST(GlobalRotinasPlataforma, LineCountsAndFileChecks)
{
  QTemporaryDir dir;
  // The QFile is local, so it is closed and flushed on return, before the caller reads the file by
  // the returned path.
  const auto escreve = [&](const char *nome, const QByteArray &conteudo) {
    QFile f(dir.filePath(Q(nome)));
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
    return f.fileName();
  };
  QByteArray grande;
  // Each line has 2 + 8 + 2 = 12 bytes, 360000 in total, so line ends also fall near the edges of
  // the reads.
  for (int i = 0; i < 30000; ++i)  // several read blocks
    grande += "01" + QByteArray::number(i).rightJustified(8, ' ') + "\r\n";
  struct Case { const char *nome; QByteArray conteudo; int linhas; bool valido; };
  // A last line without a line end still counts, so "a\r\nb" gives 2, and blank lines count too.
  // The empty file has 0 lines and is the one invalid row.
  const Case cases[] = {
      {"vazio.txt", "", 0, false},          {"uma.txt", "a\r\n", 1, true},
      {"sem_fim.txt", "a\r\nb", 2, true},   {"duas.txt", "a\nb\n", 2, true},
      {"brancas.txt", "\n\n\n", 3, true},   {"cotahist.txt", grande, 30000, true},
  };
  for (const Case &c : cases) {
    const QString arquivo = escreve(c.nome, c.conteudo);
    EXPECT_EQ(ObtemNroLinhasArquivo(arquivo), c.linhas) << c.nome;
    EXPECT_EQ(VerArquivoValido(arquivo), c.valido) << c.nome;
  }
  const QString ausente = dir.filePath(Q("ausente.txt"));
  EXPECT_EQ(ObtemNroLinhasArquivo(ausente), 0);
  // A missing file is told apart from an empty one here: counting gives 0 for both, but the
  // validity check throws for the missing file and returns false for the empty one. A folder
  // throws too.
  EXPECT_THROW(VerArquivoValido(ausente), EInOutError);
  EXPECT_THROW(VerArquivoValido(dir.path()), EInOutError);
}

TEST(GlobalRotinasPlataforma, FileDialogViewModes)
{
  QFileDialog dialogo;
  // With a native dialog the Qt view behind viewMode() would not be the one on screen, so Qt's own
  // dialog is forced.
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  AlteraModoExibicaoArquivos(&dialogo, Q("Detalhes"));
  EXPECT_EQ(dialogo.viewMode(), QFileDialog::Detail);
  AlteraModoExibicaoArquivos(&dialogo, Q("Desconhecido"));
  EXPECT_EQ(dialogo.viewMode(), QFileDialog::Detail);
  for (const char *modo : {"Lista", "Ícones", "Lado a lado", "Miniaturas"}) {
    // Going back to the details first makes each name prove its own change; otherwise the list
    // mode left by the previous name would pass the check.
    AlteraModoExibicaoArquivos(&dialogo, Q("Detalhes"));
    AlteraModoExibicaoArquivos(&dialogo, Q(modo));
    EXPECT_EQ(dialogo.viewMode(), QFileDialog::List) << modo;
  }
}

// The detail view opens with every column as wide as its title and its
// entries, all of them inside the list; a folder entered later is fitted too.
TEST(GlobalRotinasPlataforma, TheDetailViewShowsItsColumnsWhole)
{
  QTemporaryDir primeira, segunda;
  // ASSERT_TRUE may stand here because the lambda returns void; when it fails it leaves the
  // lambda, not the test.
  const auto cria = [](const QTemporaryDir &pasta, const char *nome) {
    QFile f(pasta.filePath(Q(nome)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(123456, 'x'));
  };
  cria(primeira, "COTAHIST_D08112024.ZIP");
  cria(primeira, "COTAHIST_M102024.ZIP");
  // This name is much longer than those in the first folder, so widths fitted there would be too
  // narrow here and the columns have to be fitted again.
  cria(segunda, "COTAHIST_A2023_copia_guardada_antes_da_reinstalacao.ZIP");

  QFileDialog dialogo;
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  dialogo.setDirectory(primeira.path());
  AlteraModoExibicaoArquivos(&dialogo, Q("Detalhes"));
  QObject::connect(&dialogo, &QFileDialog::directoryEntered, &dialogo,
                   [&dialogo] { AlteraModoExibicaoArquivos(&dialogo, Q("Detalhes")); });
  dialogo.show();
  auto *lista = dialogo.findChild<QTreeView *>(Q("treeView"));
  ASSERT_NE(lista, nullptr);
  QHeaderView *cabecalho = lista->header();
  const QAbstractItemView *vista = lista;  // the content widths are public here
  // True once the folder shows the expected number of rows, each visible column is at least as
  // wide as its title and entries, and the columns together fit in the viewport.
  const auto inteiras = [&](int linhas) {
    // The row count is checked first because a list that is still empty could meet the width
    // conditions before there is anything to fit.
    if (!lista->model() || lista->model()->rowCount(lista->rootIndex()) != linhas)
      return false;
    for (int c = 0; c < cabecalho->count(); ++c)
      if (!cabecalho->isSectionHidden(c)
          && cabecalho->sectionSize(c) < std::max(vista->sizeHintForColumn(c), cabecalho->sectionSizeHint(c)))
        return false;
    return cabecalho->length() <= lista->viewport()->width();
  };
  // The entries arrive from a thread: wait for them, not for a time.
  EXPECT_TRUE(QTest::qWaitFor([&] { return inteiras(2); }, 10000));
  dialogo.setDirectory(segunda.path());
  EXPECT_TRUE(QTest::qWaitFor([&] { return inteiras(1); }, 10000));
  // The dialog may grow to hold the long name, but not beyond the usable width of the screen.
  EXPECT_LE(dialogo.width(), dialogo.screen()->availableGeometry().width());
}

class DriveUsbTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // One partition is on SATA and one on USB, so a test can tell whether the bus was looked at
    // and not merely the mount.
    tree.addBlockDevice(QStringLiteral("sda2"), kSataPartition);
    tree.addBlockDevice(QStringLiteral("sdb1"), kUsbPartition);
    Drives::usaRaiz(tree.root());
  }
  // Runs before tree is destroyed, so Drives lets go of the fake root while it still exists and
  // later tests don't inherit it.
  void TearDown() override { Drives::usaRaiz(QString()); }

  FakeSysTree tree;
};

TEST_F(DriveUsbTest, FirstMountedUsbFolder)
{
  struct Case { const char *nome; QByteArray mounts; const char *drive; };
  // A mount row holds the device, the folder, the file system and its options. The table writes a
  // blank in a folder name as \040, which must be decoded. In the /mnt row the SATA partition is
  // mounted later on the same folder and covers the USB one, so no drive is reported. The result
  // ends in a slash although the table has none.
  const Case cases[] = {
      {"no usb", "/dev/sda2 / ext4 rw 0 0\ntmpfs /run tmpfs rw 0 0\n", ""},
      {"usb stick", "/dev/sda2 / ext4 rw 0 0\n/dev/sdb1 /media/ana/PEN vfat rw 0 0\n",
       "/media/ana/PEN/"},
      {"blank in its name", "/dev/sdb1 /media/ana/MEU\\040PEN vfat rw 0 0\n",
       "/media/ana/MEU PEN/"},
      {"hidden by a later mount", "/dev/sdb1 /mnt vfat rw 0 0\n/dev/sda2 /mnt ext4 rw 0 0\n", ""},
      {"no mount table", "", ""},
  };
  for (const Case &c : cases) {
    tree.setMounts(c.mounts);
    EXPECT_EQ(S(ObtemDriveUsb()), c.drive) << c.nome;
  }
}

TEST_F(DriveUsbTest, BusTypeOfAMountFolder)
{
  tree.setMounts("/dev/sda2 / ext4 rw 0 0\n/dev/sdb1 /media/ana/PEN vfat rw 0 0\n");
  struct Case { const char *pasta; int tipo; };
  // 7 comes back for the folder where the USB partition is mounted, with or without a closing
  // slash. A parent such as /media/ana is not a mount folder and gives 0, as do the root on the
  // SATA partition and an empty path.
  const Case cases[] = {
      {"/media/ana/PEN", 7}, {"/media/ana/PEN/", 7}, {"/", 0},
      {"/media/ana", 0},     {"", 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ObtemTipoBarramento(Q(c.pasta)), c.tipo) << c.pasta;
}

class AdministradorTest : public ::testing::Test {
protected:
  void SetUp() override { g_cpf_administrador = QStringLiteral("11122233344"); }
  // The three globals are shared by the whole program, so a value left here would change the
  // rights seen by later tests.
  void TearDown() override
  {
    g_cpf_usuario.clear();
    g_cpf_administrador.clear();
    g_idc_atraso_atualizacao = false;
  }
};

TEST_F(AdministradorTest, RightsFollowTheCpfAndTheLateUpdates)
{
  struct Case { const char *cpf; bool atraso; bool admin; bool administrador; };
  // VerUsuarioAdmin looks at the CPF alone. VerUsuarioAdministrador also accepts any user while
  // updates are late, which is the last row: false for the first, true for the second.
  const Case cases[] = {
      {"11122233344", false, true, true},
      {"11122233344", true, true, true},
      {"99988877766", false, false, false},
      {"99988877766", true, false, true},
  };
  ScriptedDialogs dialogs;
  for (const Case &c : cases) {
    g_cpf_usuario = Q(c.cpf);
    g_idc_atraso_atualizacao = c.atraso;
    EXPECT_EQ(VerUsuarioAdmin(), c.admin) << c.cpf << " " << c.atraso;
    EXPECT_EQ(VerUsuarioAdministrador(), c.administrador) << c.cpf << " " << c.atraso;
  }
  EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(AdministradorTest, EmptyCpfIsReportedAndRefused)
{
  // Late updates would let another user through, so this shows that the empty CPF is refused
  // before that rule is applied.
  g_idc_atraso_atualizacao = true;
  g_cpf_administrador.clear();  // an empty setting must not match an empty CPF
  ScriptedDialogs dialogs;
  EXPECT_FALSE(VerUsuarioAdmin());
  EXPECT_FALSE(VerUsuarioAdministrador());
  // Each of the two calls reports once, so neither fails silently and neither repeats the message.
  ASSERT_EQ(dialogs.shown().size(), 2);
  for (const ScriptedDialogs::Shown &s : dialogs.shown()) {
    EXPECT_EQ(s.kind, Dialogs::Kind::Error);
    EXPECT_EQ(S(s.text), "Variável \"g_cpf_usuario\" não inicializada.");
  }
}

TEST(GlobalRotinasPlataforma, SpreadsheetCheckTellsTheUserWhenThereIsNone)
{
  QTemporaryDir data;
  // Pointing the search at an empty folder keeps programs installed on the machine from changing
  // the answer.
  Spreadsheet::usaPastasDados({data.path()});
  ScriptedDialogs dialogs;
  EXPECT_FALSE(VerExcelInstalado());
  // What is missing is a program for the file type, not a product this
  // system never had.
  EXPECT_EQ(dialogs.texts(), QStringList{Q("Nenhum programa de planilhas para arquivos .xlsx foi encontrado. "
                                           "Instale um, como o LibreOffice Calc ou o Gnumeric, e tente de novo.")});
  EXPECT_FALSE(MsgSemProgramaPlanilhas().contains(Q("Excel")));

  // The entry is added to the same data folder after a negative answer, so the second check must
  // search again and not reuse the first result.
  QDir(data.path()).mkpath(QStringLiteral("applications"));
  QFile entrada(data.filePath(QStringLiteral("applications/calc.desktop")));
  entrada.open(QIODevice::WriteOnly);
  entrada.write(QByteArray("[Desktop Entry]\nType=Application\nMimeType=")
                + Spreadsheet::XlsxMimeType + ";\n");
  // Closing writes the buffered text to disk; the next check reads the file through its own
  // handle.
  entrada.close();
  dialogs.clear();
  EXPECT_TRUE(VerExcelInstalado());
  // The name is matched without regard to case, and a name for another kind of program is refused
  // even though a spreadsheet program is now found.
  EXPECT_TRUE(VerProgIdRegistrado(Q("excel.application")));
  EXPECT_FALSE(VerProgIdRegistrado(Q("Word.Application")));
  EXPECT_TRUE(dialogs.texts().isEmpty());
  // The folder list is static state in Spreadsheet, and data is deleted when the test ends, so the
  // list must not keep pointing to it.
  Spreadsheet::usaPastasDados({});
}

TEST(GlobalRotinasPlataforma, MonthYearDialogReturnsTheEditedTextOnOk)
{
  ScriptedDialogs dialogs;
  // The handler must be registered before EditaMesAno, which blocks until the modal dialog has an
  // answer. The value returned here is the dialog's result.
  dialogs.onModal([](QDialog &dialogo) {
    EXPECT_EQ(S(dialogo.windowTitle()), "Alterar");
    EXPECT_EQ(dialogo.size(), QSize(200, 150));
    auto *campo = dialogo.findChild<QLineEdit *>();
    // ASSERT_NE can't be used in a lambda that returns a value, so the null check is repeated
    // below and the dialog is rejected.
    EXPECT_NE(campo, nullptr);
    if (!campo)
      return int(QDialog::Rejected);
    EXPECT_EQ(S(campo->text()), "03/2024");
    EXPECT_EQ(S(campo->inputMask()), "99/9999;_");
    campo->selectAll();
    campo->insert(QStringLiteral("042025"));  // typed: the mask adds the "/"
    for (QPushButton *botao : dialogo.findChildren<QPushButton *>())
      if (botao->text() == QStringLiteral("OK"))
        botao->click();
    return dialogo.result();
  });
  QString texto = Q("03/2024");
  EXPECT_TRUE(EditaMesAno(texto));
  EXPECT_EQ(S(texto), "04/2025");

  // The field is changed before cancelling to prove that texto, passed by reference, is written on
  // OK alone: it stays "04/2025".
  dialogs.onModal([](QDialog &dialogo) {
    dialogo.findChild<QLineEdit *>()->setText(QStringLiteral("05/2026"));
    for (QPushButton *botao : dialogo.findChildren<QPushButton *>())
      if (botao->text() == QStringLiteral("Cancelar"))
        botao->click();
    return dialogo.result();
  });
  EXPECT_FALSE(EditaMesAno(texto));
  EXPECT_EQ(S(texto), "04/2025");
  EXPECT_EQ(dialogs.modalsRun(), 2);
}

}  // namespace
