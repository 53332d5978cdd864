#include "registers/AlteraBanco.h"

#include "companions/launcher/AlteracoesBanco.h"
#include "core/data/AssinaturaScripts.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/Tabelas.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "registers/Registro.h"
#include "tests/support/ChavesScripts.h"
#include "tests/registers/CadastroAcoesFixture.h"
#include "tests/support/Imagens.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

namespace {

const QString kLinhas = QStringLiteral("Existem linhas que não terminam em \";\".");
const QString kUltima = QStringLiteral("A última linha deve terminar em \";\".");

// The format checks of a new script, with where the caret goes on a
// refused line end (counted in the field's text, a line end as one).
TEST(AlteraBancoRegras, TheScriptChecksInOrder)
{
  const QString longo = QString(kMaxDesSqlAlteraBanco - 1, u'X') + u';';
  // As long as allowed with LF, one more once stored with CR LF.
  const QString longoCrLf = QString(640, u'X') + QStringLiteral(";\n") + QString(642, u'Y') + u';';
  const struct {
    QString texto;
    QString mensagem;
    int posicao;
  } casos[] = {
      {QStringLiteral("ALTER TABLE ACAO ADD X INTEGER;"), {}, -1},
      {QStringLiteral("UPDATE A SET X = 1; UPDATE B SET Y = 2;"), {}, -1},
      {QStringLiteral("ALTER TABLE A ADD X INTEGER;\r\nALTER TABLE B ADD Y INTEGER;"), {}, -1},
      {QStringLiteral("A;\nB;\rC;"), {}, -1},
      {QStringLiteral("UPDATE A\r\n  SET X = 1\r\n  WHERE Y = 2;"), {}, -1},
      {QStringLiteral("\r\n\r\n  A;\r\nB;  \r\n\r\n"), {}, -1},
      {longo, {}, -1},
      {QStringLiteral(""), QStringLiteral("Campo \"SQL\" não pode ficar vazio."), 0},
      {QStringLiteral(" \r\n \t"), QStringLiteral("Campo \"SQL\" não pode ficar vazio."), 0},
      {longo + u'X', QStringLiteral("Número de caracteres no campo \"SQL\" excede o previsto."), 0},
      {longoCrLf, QStringLiteral("Número de caracteres no campo \"SQL\" excede o previsto."), 0},
      // A blank line between statements: the caret at the line after it.
      {QStringLiteral("A;\r\n\r\nB;"), kLinhas, 4},
      {QStringLiteral("A;\n\nB;"), kLinhas, 4},
      {QStringLiteral("A;\r\rB;"), kLinhas, 4},
      // "; " at a line end.
      {QStringLiteral("A; \r\nB;"), kLinhas, 4},
      {QStringLiteral("A;\r\nUPDATE B\r\n  SET Y = 1;"), kLinhas, 12},
      // Blank lines typed before the script count in the field.
      {QStringLiteral("\n\nA;\n\nB;"), kLinhas, 6},
      {QStringLiteral("UPDATE A SET X = 1"), kUltima, 0},
      {QStringLiteral("A;\r\nB;\r\nC"), kUltima, 0},
      {QStringLiteral("A; -- fim"), kUltima, 0},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.texto.left(40).toStdString());
    const t_verscr v = VerificaSqlAlteraBanco(c.texto);
    EXPECT_EQ(v.mensagem, c.mensagem);
    if (!c.mensagem.isEmpty()) {
      EXPECT_EQ(v.posicao, c.posicao);
    }
  }
  EXPECT_EQ(NormalizaSqlAlteraBanco(QStringLiteral("\n\n A;\nB;\rC;\r\n \n")), QStringLiteral("A;\r\nB;\r\nC;"));
}

// The listing's fixed area: a script's own lines, a long one broken at a
// blank, nothing past the area's lines.
TEST(AlteraBancoRegras, TheListingCutsTheScriptToItsArea)
{
  EXPECT_EQ(CortaTextoListagem(QStringLiteral("A;\r\nB;"), 100, 3), (QStringList{QStringLiteral("A;"), QStringLiteral("B;")}));
  const QString palavras = QStringLiteral("UPDATE ACAO SET X = 1 ").repeated(40);
  const QStringList cortado = CortaTextoListagem(palavras, 100, 3);
  ASSERT_EQ(cortado.size(), 3);
  for (const QString &l : cortado) {
    EXPECT_TRUE(palavras.contains(l));
    EXPECT_TRUE(l.endsWith(u'1') || l.endsWith(u'=') || l.endsWith(QLatin1String("SET")) || l.endsWith(QLatin1String("ACAO"))
                || l.endsWith(QLatin1String("UPDATE")) || l.endsWith(u'X'))
        << l.toStdString();
  }
  EXPECT_LT(cortado.join(u' ').size(), palavras.size() / 2);
}

class TelaAlteraBanco : public CadastroAcoesTeste {
protected:
  void preparaTeste() override
  {
    CadastroAcoesTeste::preparaTeste();
    mantenedor(true);
    executaCentral(QStringLiteral("delete from alteracao_banco; delete from log_erro_sistema;"
                                  " delete from acesso_item_menu"));
    // The administrator's key file for the scripts; every installation's
    // public key.
    m_arquivoChave = m_home.filePath(QStringLiteral("scripts.chave"));
    ASSERT_TRUE(m_chaves.gravaPrivada(m_arquivoChave));
    defineConfiguracao(Settings::AssinaturaArquivoChaveScripts, m_arquivoChave);
    defineConfiguracao(Settings::AssinaturaChavePublicaScripts, m_chaves.publicaBase64());
  }
  static void clica(TfrmAlteraBanco &f, const char *botao) { f.Botao(QString::fromLatin1(botao))->click(); }
  static void digita(TfrmAlteraBanco &f, const QString &sql) { f.reditDesSQL()->setPlainText(sql); }
  static QString status(TfrmAlteraBanco &f) { return f.sbarNavegacao->currentMessage(); }
  static QString ordem(TfrmAlteraBanco &f) { return qobject_cast<QLineEdit *>(f.editNroOrdem())->text(); }
  // The central scripts as "date#order#hex(script)" joined by ";", each
  // script without its signature line; "#sem assinatura" ends a row whose
  // signature does not verify.
  QString centrais()
  {
    QStringList saida;
    const QString linhas = consultaCentral(QStringLiteral("select dat_alteracao, nro_ordem, hex(des_sql)"
                                                          " from alteracao_banco order by dat_alteracao, nro_ordem"));
    for (const QString &linha : linhas.split(u'\n', Qt::SkipEmptyParts)) {
      const QStringList c = linha.split(u'\t');
      if (c.size() != 3)
        return linhas;
      const QString texto = QString::fromUtf8(QByteArray::fromHex(c[2].toLatin1()));
      const bool assinado = VerificaAssinaturaScript(QDate::fromString(c[0], Qt::ISODate), c[1].toInt(), texto);
      saida << c[0] + u'#' + c[1] + u'#' + hex(SeparaAssinaturaScript(texto).script)
                   + (assinado ? QString() : QStringLiteral("#sem assinatura"));
    }
    return saida.join(u';');
  }
  QString chaves()
  {
    return consultaLocal(QStringLiteral("select DAT_ALTERACAO, NRO_ORDEM from ALTERACAO_BANCO"
                                        " order by DAT_ALTERACAO, NRO_ORDEM"));
  }
  static QString hex(const QString &t) { return QString::fromLatin1(t.toUtf8().toHex().toUpper()); }

  ChavesScripts m_chaves;
  QString m_arquivoChave;
};

// Inc numbers the scripts of the day; each goes trimmed, with CR LF, to the
// central table and its key to the local one. A refused script keeps the
// text and puts the caret on the line after the bad line end. After orders
// 1 and 2 are removed and 3 kept, the next is 4 in both tables.
TEST_F(TelaAlteraBanco, InclusionNumbersTheDaysScriptsAndRemovalTakesBothKeys)
{
  executaCentral(QStringLiteral("insert into alteracao_banco values ('2024-03-08', 1, 'ALTER TABLE A ADD X INTEGER;')"));
  TfrmAlteraBanco f;
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Alterar Banco"));
  EXPECT_EQ(f.sbarNavegacao->objectName(), QStringLiteral("sbarAlteraBanco"));
  clica(f, "Inc");
  EXPECT_EQ(qobject_cast<QLineEdit *>(f.medtDatAlteracao())->text(), QStringLiteral("11/03/2024"));
  EXPECT_EQ(ordem(f), QStringLiteral("1"));
  EXPECT_EQ(f.Controle().Foco(), QStringLiteral("reditDesSQL"));

  digita(f, QStringLiteral("UPDATE A SET X = 1;\n\nUPDATE B SET Y = 2;"));
  m_dialogos->clear();
  clica(f, "Inc");
  QCoreApplication::processEvents();
  EXPECT_EQ(textos(), kLinhas);
  EXPECT_EQ(f.reditDesSQL()->textCursor().position(), 21);
  SalvaImagemTela(&f, QStringLiteral("alterabanco-inclusao"));
  EXPECT_EQ(f.reditDesSQL()->toPlainText(), QStringLiteral("UPDATE A SET X = 1;\n\nUPDATE B SET Y = 2;"));
  EXPECT_EQ(centrais(), QStringLiteral("2024-03-08#1#") + hex(QStringLiteral("ALTER TABLE A ADD X INTEGER;"))
                            + QStringLiteral("#sem assinatura"));

  const QString scripts[] = {QStringLiteral("\n\n  UPDATE A SET X = 1;\nUPDATE B SET Y = 2;  \n"),
                             QStringLiteral("ALTER TABLE C\n  ADD Z INTEGER;"), QStringLiteral("DROP TABLE D;")};
  for (const QString &s : scripts) {
    digita(f, s);
    m_dialogos->clear();
    clica(f, "Inc");
    EXPECT_EQ(textos(), QString());
  }
  EXPECT_EQ(status(f), QStringLiteral("3 registro(s) incluído(s)"));
  EXPECT_EQ(ordem(f), QStringLiteral("4"));
  // Fechar during an inclusion with the text empty asks nothing.
  m_dialogos->clear();
  f.btnFecharClick();
  EXPECT_EQ(textos(), QString());
  EXPECT_FALSE(f.isVisible());
  const QString s1 = hex(QStringLiteral("UPDATE A SET X = 1;\r\nUPDATE B SET Y = 2;"));
  const QString s2 = hex(QStringLiteral("ALTER TABLE C\r\n  ADD Z INTEGER;"));
  const QString s3 = hex(QStringLiteral("DROP TABLE D;"));
  EXPECT_EQ(centrais(), QStringLiteral("2024-03-08#1#%1#sem assinatura;2024-03-11#1#%2;2024-03-11#2#%3;2024-03-11#3#%4")
                            .arg(hex(QStringLiteral("ALTER TABLE A ADD X INTEGER;")), s1, s2, s3));
  EXPECT_EQ(chaves(), QStringLiteral("11/03/2024|1;11/03/2024|2;11/03/2024|3"));

  // The day's first two removed: the screen steps on, both tables lose them.
  f.show();
  qobject_cast<QLineEdit *>(f.medtDatAlteracao())->setText(QStringLiteral("11/03/2024"));
  clica(f, "Sel");
  ASSERT_EQ(f.Estado().qtd_registros, 3);
  EXPECT_EQ(f.reditDesSQL()->toPlainText(), QStringLiteral("UPDATE A SET X = 1;\nUPDATE B SET Y = 2;"));
  for (int i = 0; i < 2; ++i) {
    m_dialogos->clear();
    clica(f, "Rem");
    EXPECT_EQ(textos(), QStringLiteral("Confirma a exclusão do registro?"));
  }
  EXPECT_EQ(ordem(f), QStringLiteral("3"));
  EXPECT_EQ(status(f), QStringLiteral("1/1 registro(s) selecionado(s)"));
  EXPECT_EQ(chaves(), QStringLiteral("11/03/2024|3"));
  clica(f, "Inc");
  EXPECT_EQ(ordem(f), QStringLiteral("4"));
  digita(f, QStringLiteral("DROP TABLE E;"));
  // Fechar with a typed script asks; the answer Yes includes it.
  m_dialogos->clear();
  f.btnFecharClick();
  EXPECT_EQ(textos(), QStringLiteral("Confirma a inclusão do registro?"));
  EXPECT_EQ(chaves(), QStringLiteral("11/03/2024|3;11/03/2024|4"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select group_concat(nro_ordem order by nro_ordem) from alteracao_banco"
                                           " where dat_alteracao = '2024-03-11'")),
            QStringLiteral("3,4"));
}

// The local key follows only a central statement that succeeded: a refused
// insert leaves neither, the typed script stays and the failure is logged;
// a key taken meanwhile on the server is refused before anything is written.
TEST_F(TelaAlteraBanco, ARefusedCentralInsertLeavesNoLocalKey)
{
  TfrmAlteraBanco f;
  f.show();
  clica(f, "Inc");
  ASSERT_EQ(ordem(f), QStringLiteral("1"));
  digita(f, QStringLiteral("DROP TABLE D;"));
  executaCentral(QStringLiteral("create trigger recusa_alteracao_banco before insert on alteracao_banco for each row"
                                " signal sqlstate '45000' set message_text = 'recusado'"));
  m_dialogos->clear();
  clica(f, "Inc");
  executaCentral(QStringLiteral("drop trigger recusa_alteracao_banco"));
  EXPECT_EQ(textos(), QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde."));
  EXPECT_EQ(chaves(), QString());
  EXPECT_EQ(centrais(), QString());
  EXPECT_EQ(consultaCentral(QStringLiteral("select des_erro from log_erro_sistema")), QStringLiteral("IncluiAlteraBanco"));
  EXPECT_EQ(f.reditDesSQL()->toPlainText(), QStringLiteral("DROP TABLE D;"));
  EXPECT_EQ(ordem(f), QStringLiteral("1"));
  EXPECT_EQ(status(f), QString());

  // Another administrator took order 1 meanwhile.
  executaCentral(QStringLiteral("insert into alteracao_banco values ('2024-03-11', 1, 'X;')"));
  m_dialogos->clear();
  clica(f, "Inc");
  EXPECT_EQ(textos(), QStringLiteral("Registro com a chave atual já existe."));
  EXPECT_EQ(f.Controle().Foco(), QStringLiteral("medtDatAlteracao"));
  EXPECT_EQ(chaves(), QString());
  // A removal the server refuses keeps the local key too.
  executaLocal({QStringLiteral("insert into ALTERACAO_BANCO values ('2024-03-11', 1)")});
  clica(f, "Sel");
  clica(f, "Sel");
  ASSERT_EQ(f.Estado().qtd_registros, 1);
  executaCentral(QStringLiteral("create trigger recusa_remocao before delete on alteracao_banco for each row"
                                " signal sqlstate '45000' set message_text = 'recusado'"));
  m_dialogos->clear();
  clica(f, "Rem");
  executaCentral(QStringLiteral("drop trigger recusa_remocao"));
  EXPECT_EQ(m_dialogos->texts(), (QStringList{QStringLiteral("Confirma a exclusão do registro?"),
                                              QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde.")}));
  EXPECT_EQ(chaves(), QStringLiteral("11/03/2024|1"));
}

// The program ended at once right after an inclusion's central commit
// (nothing after it runs, nothing uncommitted survives): the script is
// central and signed, yet this installation's launcher never runs it at its
// next start, while an installation without its key does.
TEST_F(TelaAlteraBanco, TheWritersScriptIsNeverRunByItsOwnInstallation)
{
  const QString script = QStringLiteral("CREATE TABLE T_ESCRITOR (A INTEGER);");
  const auto existe = [this] {
    return consultaLocal(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'T_ESCRITOR'"))
           == QLatin1String("1");
  };
  usaAoAvancarInclusaoAlteraBanco([](const char *etapa) {
    if (QLatin1String(etapa) != QLatin1String("central"))
      return;
    DesfazTransacao(dtmTabelas->ibtransAcoes());
    throw ProgramEnd::Encerrado(9);
  });
  EXPECT_THROW(IncluiAlteraBanco(QDate(2024, 3, 11), 1, script), ProgramEnd::Encerrado);
  usaAoAvancarInclusaoAlteraBanco({});
  ASSERT_EQ(centrais(), QStringLiteral("2024-03-11#1#") + hex(script));

  AplicaAlteracoesBanco();
  EXPECT_FALSE(existe());
  EXPECT_EQ(chaves(), QStringLiteral("11/03/2024|1"));
  EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from log_erro_sistema")), QStringLiteral("0"));

  executaLocal({QStringLiteral("delete from ALTERACAO_BANCO")});
  AplicaAlteracoesBanco();
  EXPECT_TRUE(existe());
  if (existe())
    executaLocal({QStringLiteral("DROP TABLE T_ESCRITOR")});
}

// Ended between the local key's commit and the central one: the server
// drops the script, and the key it left blocks nothing (the same key is
// written again).
TEST_F(TelaAlteraBanco, AKeyLeftByAnInclusionCutShortBlocksNothing)
{
  usaAoAvancarInclusaoAlteraBanco([](const char *etapa) {
    if (QLatin1String(etapa) == QLatin1String("local"))
      throw ProgramEnd::Encerrado(9);
  });
  EXPECT_THROW(IncluiAlteraBanco(QDate(2024, 3, 11), 1, QStringLiteral("DROP TABLE D;")), ProgramEnd::Encerrado);
  EXPECT_EQ(centrais(), QString());
  EXPECT_EQ(chaves(), QStringLiteral("11/03/2024|1"));

  usaAoAvancarInclusaoAlteraBanco({});
  EXPECT_TRUE(IncluiAlteraBanco(QDate(2024, 3, 11), 1, QStringLiteral("DROP TABLE E;")));
  EXPECT_EQ(centrais(), QStringLiteral("2024-03-11#1#") + hex(QStringLiteral("DROP TABLE E;")));
  EXPECT_EQ(chaves(), QStringLiteral("11/03/2024|1"));
}

// Without a readable key file for the scripts nothing is written, in
// neither database, and the user reads why; the typed script stays.
TEST_F(TelaAlteraBanco, WithoutTheScriptsKeyNothingIsWritten)
{
  const QString curta = m_home.filePath(QStringLiteral("curta.chave"));
  {
    QFile f(curta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(reinterpret_cast<const char *>(m_chaves.privada), 32));
  }
  const QString kSemChave = QStringLiteral("Chave de assinatura dos scripts não encontrada. Script não incluído.");
  const struct {
    const char *caso;
    QString arquivo;
  } casos[] = {
      {"no setting", QString()},
      {"missing file", m_home.filePath(QStringLiteral("nao-existe.chave"))},
      {"not a whole key", curta},
  };
  TfrmAlteraBanco f;
  f.show();
  clica(f, "Inc");
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    defineConfiguracao(Settings::AssinaturaArquivoChaveScripts, c.arquivo);
    digita(f, QStringLiteral("DROP TABLE D;"));
    m_dialogos->clear();
    clica(f, "Inc");
    EXPECT_EQ(textos(), kSemChave);
    EXPECT_EQ(centrais(), QString());
    EXPECT_EQ(chaves(), QString());
    EXPECT_EQ(f.reditDesSQL()->toPlainText(), QStringLiteral("DROP TABLE D;"));
    EXPECT_EQ(ordem(f), QStringLiteral("1"));
    EXPECT_EQ(status(f), QString());
  }
  // Fechar asks, Yes tries the inclusion: still nothing written.
  m_dialogos->clear();
  f.btnFecharClick();
  EXPECT_EQ(m_dialogos->texts(), (QStringList{QStringLiteral("Confirma a inclusão do registro?"), kSemChave}));
  EXPECT_EQ(centrais(), QString());
  EXPECT_EQ(chaves(), QString());
}

// An included script is stored signed (its signature line last) and
// verifies; the screen, its navigation and its listing never show that line.
TEST_F(TelaAlteraBanco, AnIncludedScriptIsSignedAndShownWithoutItsSignature)
{
  TfrmAlteraBanco f;
  f.show();
  clica(f, "Inc");
  for (const QString &s : {QStringLiteral("\n ALTER TABLE C\n  ADD Z INTEGER;\n"),
                           QStringLiteral("UPDATE A SET X = 1;\nUPDATE B SET Y = 2;")}) {
    digita(f, s);
    m_dialogos->clear();
    clica(f, "Inc");
    EXPECT_EQ(textos(), QString());
  }
  const QString s1 = QStringLiteral("ALTER TABLE C\r\n  ADD Z INTEGER;");
  const QString s2 = QStringLiteral("UPDATE A SET X = 1;\r\nUPDATE B SET Y = 2;");
  EXPECT_EQ(centrais(), QStringLiteral("2024-03-11#1#%1;2024-03-11#2#%2").arg(hex(s1), hex(s2)));
  const QString armazenado = QString::fromUtf8(QByteArray::fromHex(
      consultaCentral(QStringLiteral("select hex(des_sql) from alteracao_banco where nro_ordem = 1")).toLatin1()));
  EXPECT_TRUE(armazenado.startsWith(s1 + QStringLiteral("\r\n-- assinatura: "))) << armazenado.toStdString();
  EXPECT_EQ(armazenado.count(u'\n'), 2);
  EXPECT_EQ(chaves(), QStringLiteral("11/03/2024|1;11/03/2024|2"));

  clica(f, "Sel");
  clica(f, "Sel");
  ASSERT_EQ(f.Estado().qtd_registros, 2);
  EXPECT_EQ(f.reditDesSQL()->toPlainText(), QStringLiteral("ALTER TABLE C\n  ADD Z INTEGER;"));
  SalvaImagemTela(&f, QStringLiteral("alterabanco-assinado"));
  // The untouched script moves on without a word.
  m_dialogos->clear();
  clica(f, "prX");
  EXPECT_EQ(textos(), QString());
  EXPECT_EQ(f.reditDesSQL()->toPlainText(), QStringLiteral("UPDATE A SET X = 1;\nUPDATE B SET Y = 2;"));

  const QStringList linhas = listagem(QStringLiteral("alterabanco-assinado-lis-10"),
                                      QStringLiteral("Listagem de Alterações no Banco"), QStringLiteral("Lis-10"),
                                      [&] { clica(f, "Lis"); });
  const QString tudo = linhas.join(u'\n');
  EXPECT_TRUE(tudo.contains(QStringLiteral("- ALTER TABLE C"))) << tudo.toStdString();
  EXPECT_TRUE(tudo.contains(QStringLiteral("UPDATE B SET Y = 2;"))) << tudo.toStdString();
  EXPECT_FALSE(tudo.contains(QStringLiteral("assinatura"))) << tudo.toStdString();
}

// A shown script is never changed: an edited text comes back with the
// message and the selection stays; an untouched script of several lines
// (stored with CR LF) moves without a word.
TEST_F(TelaAlteraBanco, AShownScriptIsNeverChanged)
{
  executaCentral(QStringLiteral("insert into alteracao_banco values ('2024-03-08', 1, 'UPDATE A\\r\\n  SET X = 1;'),"
                                " ('2024-03-08', 2, 'A;\\r\\nB;'), ('2024-03-09', 1, 'C;')"));
  TfrmAlteraBanco f;
  f.show();
  clica(f, "Sel");
  ASSERT_EQ(f.Estado().qtd_registros, 3);
  SalvaImagemTela(&f, QStringLiteral("alterabanco-consulta"));
  m_dialogos->clear();
  clica(f, "prX");
  EXPECT_EQ(textos(), QString());
  EXPECT_EQ(f.reditDesSQL()->toPlainText(), QStringLiteral("A;\nB;"));
  digita(f, QStringLiteral("A;\nB;\nC;"));
  clica(f, "prX");
  EXPECT_EQ(textos(), QStringLiteral("O registro não pode ser alterado. Ao invés de alterar, inclua um novo registro."));
  EXPECT_EQ(f.reditDesSQL()->toPlainText(), QStringLiteral("A;\nB;"));
  EXPECT_EQ(status(f), QStringLiteral("2/3 registro(s) selecionado(s)"));
  // The key fields cannot be entered outside selection mode.
  EXPECT_EQ(f.Controle().EntraCampo(0), QStringLiteral("Sel"));
  EXPECT_EQ(f.Controle().EntraCampo(1), QStringLiteral("Sel"));
  m_dialogos->clear();
  f.btnFecharClick();
  EXPECT_EQ(textos(), QString());
  EXPECT_FALSE(f.isVisible());
}

// The SQL field takes every Enter (bare, with Shift, Ctrl or from the
// keypad) as a new line and keeps the focus, so nothing ever steps on to
// "Fechar"; Down moves within the text. The date and order fields still
// move on with Enter.
TEST_F(TelaAlteraBanco, EnterInTheScriptFieldIsANewLine)
{
  TfrmAlteraBanco f;
  f.show();
  clica(f, "Inc");
  QPlainTextEdit *sql = f.reditDesSQL();
  sql->setFocus();
  m_dialogos->clear();
  const struct {
    Qt::Key tecla;
    Qt::KeyboardModifiers modificadores;
    const char *depois;
  } enters[] = {{Qt::Key_Return, Qt::NoModifier, "  SET X = 1"},
                {Qt::Key_Return, Qt::ShiftModifier, "  WHERE Y = 2"},
                {Qt::Key_Return, Qt::ControlModifier, "  AND Z = 3"},
                {Qt::Key_Enter, Qt::KeypadModifier, "  AND S = 4;"}};
  QTest::keyClicks(sql, QStringLiteral("UPDATE A"));
  for (const auto &e : enters) {
    QTest::keyClick(sql, e.tecla, e.modificadores);
    QTest::keyClicks(sql, QString::fromLatin1(e.depois));
  }
  EXPECT_EQ(sql->toPlainText(), QStringLiteral("UPDATE A\n  SET X = 1\n  WHERE Y = 2\n  AND Z = 3\n  AND S = 4;"));
  QTest::keyClick(sql, Qt::Key_Down);
  QTest::keyClick(sql, Qt::Key_Up);
  EXPECT_EQ(sql->textCursor().blockNumber(), 3);
  EXPECT_EQ(f.focusWidget(), sql);
  EXPECT_EQ(textos(), QString());
  EXPECT_EQ(centrais(), QString());

  clica(f, "Sel");
  auto *data = qobject_cast<QLineEdit *>(f.medtDatAlteracao());
  data->setFocus();
  QTest::keyClick(data, Qt::Key_Return);
  EXPECT_EQ(f.focusWidget(), f.editNroOrdem());
}

// Only the question that publishes a script to every installation is the
// guarded one, "Não" its default: Enter on Fechar's "Confirma a inclusão do
// registro?" writes nothing and keeps the screen open with the script as
// typed. The removal's keeps "Sim": Enter removes.
TEST_F(TelaAlteraBanco, OnlyTheInclusionsQuestionIsGuarded)
{
  executaCentral(QStringLiteral("insert into alteracao_banco values ('2024-03-08', 1, 'A;')"));
  executaLocal({QStringLiteral("insert into ALTERACAO_BANCO values ('2024-03-08', 1)")});
  TfrmAlteraBanco f;
  f.show();
  clica(f, "Inc");
  digita(f, QStringLiteral("DROP TABLE D;"));
  m_dialogos->clear();
  m_dialogos->answerEnter();
  f.btnFecharClick();
  ASSERT_EQ(m_dialogos->shown().size(), 1);
  EXPECT_EQ(m_dialogos->shown().first().text, QStringLiteral("Confirma a inclusão do registro?"));
  EXPECT_TRUE(m_dialogos->shown().first().guarded);
  EXPECT_EQ(chaves(), QStringLiteral("08/03/2024|1"));
  EXPECT_EQ(centrais(), QStringLiteral("2024-03-08#1#%1#sem assinatura").arg(hex(QStringLiteral("A;"))));
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.Estado().idc_inclusao);
  EXPECT_EQ(f.TextoCampo(2), QStringLiteral("DROP TABLE D;"));

  clica(f, "Sel");
  clica(f, "Sel");
  ASSERT_EQ(f.Estado().qtd_registros, 1);
  m_dialogos->clear();
  m_dialogos->answerEnter();
  clica(f, "Rem");
  ASSERT_EQ(m_dialogos->shown().size(), 1);
  EXPECT_EQ(m_dialogos->shown().first().text, QStringLiteral("Confirma a exclusão do registro?"));
  EXPECT_FALSE(m_dialogos->shown().first().defaultNo);
  EXPECT_EQ(chaves(), QString());
  EXPECT_EQ(centrais(), QString());
}

// Lis-10 lists the selection in landscape, each script cut to its area;
// menu item 28 opens the screen and records the access.
TEST_F(TelaAlteraBanco, TheListingAndMenuItem28)
{
  const QString longo = QStringLiteral("UPDATE ACAO SET DES_ACAO = 'ABCDEFGHIJ' WHERE COD_ACAO = 'ABCD3'; ").repeated(20).trimmed();
  executaCentral(QStringLiteral("insert into alteracao_banco values ('2024-03-08', 1, 'ALTER TABLE A\\r\\n  ADD X INTEGER;'),"
                                " ('2024-03-09', 2, '%1')").arg(QString(longo).replace(u'\'', QLatin1String("''"))));
  TfrmAlteraBanco f;
  f.show();
  clica(f, "Sel");
  ASSERT_EQ(f.Estado().qtd_registros, 2);
  const QStringList linhas = listagem(QStringLiteral("alterabanco-lis-10"), QStringLiteral("Listagem de Alterações no Banco"),
                                      QStringLiteral("Lis-10"), [&] { clica(f, "Lis"); });
  ASSERT_GE(linhas.size(), 6);
  const QString tudo = linhas.join(u'\n');
  EXPECT_TRUE(tudo.contains(QStringLiteral("08/03/2024 1"))) << tudo.toStdString();
  EXPECT_TRUE(tudo.contains(QStringLiteral("- ALTER TABLE A"))) << tudo.toStdString();
  EXPECT_TRUE(tudo.contains(QStringLiteral("ADD X INTEGER;"))) << tudo.toStdString();
  EXPECT_TRUE(tudo.contains(QStringLiteral("09/03/2024 2"))) << tudo.toStdString();
  EXPECT_EQ(linhas.last(), QStringLiteral("Total de Registros : 2"));
  // The long script is cut: far less of it than its 20 statements.
  EXPECT_LT(tudo.count(QStringLiteral("COD_ACAO")), 12) << tudo.toStdString();
  EXPECT_GE(tudo.count(QStringLiteral("COD_ACAO")), 3) << tudo.toStdString();
  f.btnFecharClick();

  confereItemMenuDeOutroUsuario(28, QStringLiteral("frmAlteraBanco"));
}

}  // namespace
