// Every text field and editable combo box of the registers and of the
// sign-in, registration and forgotten-password dialogs, walked with a text
// one longer than the columns it writes or searches: the field holds no more
// than its columns, and the search, the inclusion or the OK that sends the
// text on raises nothing (a statement that raises ends the program).

#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/TamanhosColunas.h"
#include "core/session/EsqueciSenha.h"
#include "core/session/SenhaUsuario.h"
#include "core/session/TelaPerfis.h"
#include "core/session/Usuario.h"
#include "core/widgets/LimiteColunas.h"
#include "core/widgets/TelaNavegacao.h"
#include "registers/AcoesCarteira.h"
#include "registers/AcoesListaNegra.h"
#include "registers/Feriados.h"
#include "registers/Registro.h"
#include "tests/registers/CadastroAcoesFixture.h"
#include "tests/support/Imagens.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <map>
#include <memory>

namespace {

// What sends the typed text on: the browse frame's search, its inclusion
// (Inc, the text, Inc again: stored without a question), both, or a button
// of the screen's own (object name or caption).
enum class Envio { Nenhum, Sel, Inc, SelInc, Botao };

struct t_campo_coluna {
  const char *tela;
  const char *campo;
  // The columns the field writes or searches; none: the field writes no
  // column as typed (a password, a number, a masked field, a TEXT column).
  const char16_t *colunas[2];
  // The field itself holds no more than the columns. A criterion of a
  // screen that only reads may hold more (a list "A|B", a range "A:B", an
  // item's word "SIM"): the search cuts each value to its column instead.
  bool limitado;
  Envio envio;
  const char *botao = nullptr;
};

const t_campo_coluna kCampos[] = {
    {"TfrmSetores", "editDesSetor", {u"SETOR.DES_SETOR"}, true, Envio::SelInc},
    {"TfrmLinksAcoes", "editDesLinkAcao", {u"LINK_ACAO.DES_LINK_ACAO", u"link_acao.des_link_acao"}, true,
     Envio::SelInc},
    {"TfrmLinksAcoes", "editLinkAcoes", {u"LINK_ACAO.LINK_ACAO", u"link_acao.link_acao"}, true, Envio::SelInc},
    {"TfrmLinksAcoes", "cboxIdtTipoLink", {u"LINK_ACAO.IDT_TIPO"}, false, Envio::Sel},
    {"TfrmLinksAcoes", "cboxIdcAtivo", {u"LINK_ACAO.IDC_ATIVO"}, false, Envio::Sel},
    {"TfrmCarteiras", "editDesCarteira", {u"CARTEIRA_RECOMENDADA.DES_CART_RECOM", u"carteira_recomendada.des_cart_recom"},
     true, Envio::SelInc},
    {"TfrmCarteiras", "editNomCarteira", {u"CARTEIRA_RECOMENDADA.NOM_CART_RECOM", u"carteira_recomendada.nom_cart_recom"},
     true, Envio::SelInc},
    {"TfrmCarteiras", "editLinkCarteira",
     {u"CARTEIRA_RECOMENDADA.LINK_CART_RECOM", u"carteira_recomendada.link_cart_recom"}, true, Envio::SelInc},
    {"TfrmCarteiras", "cboxIdcAtiva", {u"CARTEIRA_RECOMENDADA.IDC_ATIVA"}, false, Envio::Sel},
    {"TfrmAcoes", "cboxCodAcao", {u"ACAO.COD_ACAO"}, false, Envio::Sel},
    {"TfrmAcoes", "editDesAcao", {u"ACAO.DES_ACAO"}, false, Envio::Sel},
    {"TfrmAcoes", "cboxCodTipoAcao", {u"ACAO.COD_TIPO_ACAO"}, false, Envio::Sel},
    {"TfrmAcoes", "cboxDesSetor", {u"SETOR.DES_SETOR"}, false, Envio::Sel},
    {"TfrmErrosSistema", "editDesErro", {u"log_erro_sistema.des_erro"}, true, Envio::Sel},
    {"TfrmErrosSistema", "reditMsgErro", {}, false, Envio::Nenhum},
    {"TfrmErrosSistema", "medtCPFUsuario", {}, false, Envio::Nenhum},
    {"TfrmErrosSistema", "medtDatHorErro", {}, false, Envio::Nenhum},
    {"TfrmErrosSistema", "medtDesVersao", {}, false, Envio::Nenhum},
    {"TfrmErrosSistema", "medtDatVersao", {}, false, Envio::Nenhum},
    {"TfrmAlteraBanco", "medtDatAlteracao", {}, false, Envio::Nenhum},
    {"TfrmAlteraBanco", "editNroOrdem", {}, false, Envio::Nenhum},
    {"TfrmAlteraBanco", "reditDesSQL", {}, false, Envio::Nenhum},
    {"TfrmPerfis", "editDesPerfil", {u"PERFIL.DES_PERFIL"}, true, Envio::SelInc},
    {"TfrmAcaoSemSetor", "cboxDesSetor", {u"SETOR.DES_SETOR"}, true, Envio::Botao, "btnOK"},
    {"TfrmTrocaSetor", "cboxDesSetor", {u"SETOR.DES_SETOR"}, true, Envio::Botao, "btnOK"},
    // A longer code gets the code check's own message ("Código da ação maior
    // que o permitido.") before any statement.
    {"TfrmAlteraCodigo", "cboxCodAcao", {u"ACAO.COD_ACAO"}, false, Envio::Botao, "OK"},
    {"TfrmDesdobraAgrupa", "medtData", {}, false, Envio::Nenhum},
    {"TfrmDesdobraAgrupa", "editProporcao", {}, false, Envio::Nenhum},
    {"TfrmParSistema", "editLinkCotacoes", {u"parametro_sistema.link_cotacoes"}, true, Envio::Nenhum},
    {"TfrmParSistema", "editLinkClasSetor", {u"parametro_sistema.link_clas_setor"}, true, Envio::Nenhum},
    {"TfrmParSistema", "editPageSize", {u"parametro_sistema.vlr_page_size"}, true, Envio::Botao, "btnFechar"},
    {"TfrmUsuario", "medtCPFUsuario", {}, false, Envio::Nenhum},
    {"TfrmUsuario", "editNomUsuario", {u"usuario.nom_usuario"}, true, Envio::Nenhum},
    {"TfrmUsuario", "editEMail", {u"usuario.des_e_mail"}, true, Envio::Nenhum},
    {"TfrmUsuario", "medtNroDDD", {}, false, Envio::Nenhum},
    {"TfrmUsuario", "medtNroTelefone", {}, false, Envio::Nenhum},
    {"TfrmUsuario", "editSenha", {}, false, Envio::Nenhum},
    {"TfrmEsqueciSenha", "editEMail", {u"usuario.des_e_mail"}, true, Envio::Botao, "btnOK"},
    {"TfrmEsqueciSenha", "medtNroDDD", {}, false, Envio::Nenhum},
    {"TfrmEsqueciSenha", "medtNroTelefone", {}, false, Envio::Nenhum},
    {"TfrmSenhaUsuario", "editSenha", {}, false, Envio::Nenhum},
};

int limiteDe(const t_campo_coluna &c)
{
  int limite = 0;
  for (const char16_t *coluna : c.colunas)
    if (coluna) {
      const int t = TamanhoColuna(QStringView(coluna));
      EXPECT_GT(t, 0) << "coluna sem tamanho: " << QString::fromUtf16(coluna).toStdString();
      limite = limite == 0 ? t : std::min(limite, t);
    }
  return limite;
}

// The editable line of a field: its own, or its combo box's.
QLineEdit *linhaDe(QWidget *w)
{
  if (auto *cb = qobject_cast<QComboBox *>(w))
    return cb->isEditable() ? cb->lineEdit() : nullptr;
  return qobject_cast<QLineEdit *>(w);
}

class LimitesCampos : public CadastroAcoesTeste {
protected:
  void preparaTeste() override
  {
    CadastroAcoesTeste::preparaTeste();
    g_cpf_usuario = cpfAdministrador();
    g_idf_usuario = 1;
    g_idf_perfil = 1;
    g_cod_acao_sel = QStringLiteral("ABCD3");
    g_des_setor_sel = QStringLiteral("BANCOS");
    RegistraTelasCadastros();
    RegistraTela(QStringLiteral("TfrmPerfis"), [] { return new TfrmPerfis(); });
  }
  void TearDown() override
  {
    m_proprias.clear();
    CadastroAcoesTeste::TearDown();
  }

  // The screen of the registry, or one of the session's dialogs.
  QDialog *tela(const QString &classe)
  {
    if (auto it = m_proprias.find(classe); it != m_proprias.end())
      return it->second.get();
    std::unique_ptr<QDialog> propria;
    if (classe == u"TfrmUsuario")
      propria = std::make_unique<TfrmUsuario>();
    else if (classe == u"TfrmEsqueciSenha")
      propria = std::make_unique<TfrmEsqueciSenha>();
    else if (classe == u"TfrmSenhaUsuario")
      propria = std::make_unique<TfrmSenhaUsuario>();
    if (!propria)
      return ObtemTela(classe);
    return (m_proprias[classe] = std::move(propria)).get();
  }

  // The screen of the field, shown.
  QDialog *mostra(const t_campo_coluna &c)
  {
    QDialog *t = tela(QString::fromLatin1(c.tela));
    if (t)
      t->show();
    return t;
  }

  std::map<QString, std::unique_ptr<QDialog>> m_proprias;
};

// Each field the screens have is in the table above: a new field cannot
// slip in without the columns it takes its limit from.
TEST_F(LimitesCampos, EveryTextFieldOfTheScreensKnowsItsColumns)
{
  std::map<QString, QStringList> conhecidos;
  for (const t_campo_coluna &c : kCampos)
    conhecidos[QString::fromLatin1(c.tela)] << QString::fromLatin1(c.campo);
  g_idc_novo_usuario = true;
  for (const auto &[classe, campos] : conhecidos) {
    SCOPED_TRACE(classe.toStdString());
    QDialog *t = tela(classe);
    ASSERT_NE(t, nullptr);
    QStringList achados;
    for (QLineEdit *e : t->findChildren<QLineEdit *>()) {
      if (e->isReadOnly())
        continue;
      auto *cb = qobject_cast<QComboBox *>(e->parentWidget());
      achados << (cb ? cb->objectName() : e->objectName());
    }
    for (QPlainTextEdit *m : t->findChildren<QPlainTextEdit *>())
      if (!m->isReadOnly())
        achados << m->objectName();
    achados.sort();
    QStringList esperados = campos;
    esperados.sort();
    EXPECT_EQ(achados, esperados);
  }
  g_idc_novo_usuario = false;
}

TEST_F(LimitesCampos, ATextOneLongerThanItsColumnIsNeitherTakenNorFatal)
{
  g_idc_novo_usuario = true;
  for (const t_campo_coluna &c : kCampos) {
    const int limite = limiteDe(c);
    if (limite == 0)
      continue;
    SCOPED_TRACE(std::string(c.tela) + " " + c.campo);
    QDialog *t = mostra(c);
    ASSERT_NE(t, nullptr);
    auto *navegacao = qobject_cast<TfrmNavegacao *>(t);
    QWidget *w = t->findChild<QWidget *>(QString::fromLatin1(c.campo));
    ASSERT_NE(w, nullptr);
    QLineEdit *linha = linhaDe(w);
    ASSERT_NE(linha, nullptr);
    const QString longo(limite + 1, u'W');

    const auto digita = [&] {
      linha->setFocus();
      linha->clear();
      QTest::keyClicks(linha, longo);
      if (c.limitado) {
        EXPECT_LE(linha->text().size(), limite);
      }
    };
    m_dialogos->clear();
    EXPECT_NO_THROW({
      if (c.envio == Envio::Sel || c.envio == Envio::SelInc) {
        ASSERT_NE(navegacao, nullptr);
        digita();
        navegacao->Botao(QStringLiteral("Sel"))->click();
      }
      if (c.envio == Envio::Inc || c.envio == Envio::SelInc) {
        ASSERT_NE(navegacao, nullptr);
        navegacao->Botao(QStringLiteral("Inc"))->click();
        digita();
        navegacao->Botao(QStringLiteral("Inc"))->click();
      }
      if (c.envio == Envio::Nenhum || c.envio == Envio::Botao)
        digita();
      if (c.envio == Envio::Botao) {
        QPushButton *botao = t->findChild<QPushButton *>(QString::fromLatin1(c.botao));
        for (QPushButton *b : t->findChildren<QPushButton *>())
          if (!botao && b->text() == QLatin1String(c.botao))
            botao = b;
        ASSERT_NE(botao, nullptr);
        botao->click();
      }
    });
    // Only the system's own messages, none of a failure.
    for (const QString &texto : m_dialogos->texts())
      EXPECT_FALSE(texto.contains(QStringLiteral("inesperado"))) << texto.toStdString();
    t->hide();
  }
  g_idc_novo_usuario = false;
}

// An emoji is one character in the columns (UTF8, utf8mb4) and two halves
// in the field's text: at the limit it is taken whole, never half of it,
// typed or pasted, and the field holds as many characters as its columns.
// A profile so named is stored whole.
TEST_F(LimitesCampos, AFieldLimitNeverCutsACharacter)
{
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, two halves
  ASSERT_EQ(emoji.size(), 2);
  // One key that types the whole character, as a keyboard's input method does.
  const auto digita = [](QWidget *w, const QString &texto) {
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, texto, Qt::NoModifier);
  };
  const auto semMetade = [](const QString &t) {
    for (qsizetype i = 0; i < t.size(); ++i) {
      if (t[i].isHighSurrogate() && (i + 1 == t.size() || !t[i + 1].isLowSurrogate()))
        return false;
      if (t[i].isLowSurrogate() && (i == 0 || !t[i - 1].isHighSurrogate()))
        return false;
    }
    return true;
  };
  g_idc_novo_usuario = true;
  for (const t_campo_coluna &c : kCampos) {
    if (limiteDe(c) == 0 || !c.limitado)
      continue;
    SCOPED_TRACE(std::string(c.tela) + " " + c.campo);
    QDialog *t = mostra(c);
    ASSERT_NE(t, nullptr);
    QLineEdit *linha = linhaDe(t->findChild<QWidget *>(QString::fromLatin1(c.campo)));
    ASSERT_NE(linha, nullptr);
    // No length of the edit's own, which counts halves.
    EXPECT_EQ(linha->maxLength(), 32767);
    // The field's own limit within its columns'; an address, refused whole
    // when it does not fit, has a check of its own.
    const int limite = LimiteCaracteres(linha);
    if (limite == 0) {
      EXPECT_NE(linha->validator(), nullptr);
      t->hide();
      continue;
    }
    EXPECT_LE(limite, limiteDe(c));
    linha->setFocus();
    const QString antes(limite - 1, u'W');
    // Typed: the emoji fills the last place; nothing goes after it.
    linha->clear();
    QTest::keyClicks(linha, antes);
    digita(linha, emoji);
    QTest::keyClicks(linha, QStringLiteral("X"));
    EXPECT_EQ(linha->text(), antes + emoji);
    // Typed into the middle of a full field: refused, the text as it was.
    linha->setCursorPosition(3);
    digita(linha, emoji);
    EXPECT_EQ(linha->text(), antes + emoji);
    // Pasted: as much as fits, whole characters, the text after it kept.
    linha->setText(QStringLiteral("WW"));
    linha->setCursorPosition(1);
    linha->insert(QString(limite - 3, u'V') + emoji + emoji);
    EXPECT_EQ(linha->text(), QStringLiteral("W") + QString(limite - 3, u'V') + emoji + QStringLiteral("W"));
    EXPECT_EQ(linha->cursorPosition(), 1 + limite - 3 + 2);
    // Set by the program.
    linha->setText(antes + emoji + emoji);
    EXPECT_EQ(linha->text(), antes + emoji);
    EXPECT_TRUE(semMetade(linha->text()));
    EXPECT_EQ(QtdCaracteres(linha->text()), limite);
    t->hide();
  }
  g_idc_novo_usuario = false;

  // The profile stored as typed, its emoji whole.
  auto *perfis = qobject_cast<TfrmNavegacao *>(tela(QStringLiteral("TfrmPerfis")));
  ASSERT_NE(perfis, nullptr);
  perfis->show();
  const int limite = TamanhoColuna(u"PERFIL.DES_PERFIL");
  const QString nome = QString(limite - 1, u'P') + emoji;
  perfis->Botao(QStringLiteral("Inc"))->click();
  auto *des = qobject_cast<QLineEdit *>(perfis->findChild<QWidget *>(QStringLiteral("editDesPerfil")));
  ASSERT_NE(des, nullptr);
  des->setFocus();
  QTest::keyClicks(des, QString(limite - 1, u'P'));
  digita(des, emoji);
  digita(des, emoji);
  m_dialogos->clear();
  perfis->Botao(QStringLiteral("Inc"))->click();
  EXPECT_EQ(consultaLocal(QStringLiteral("select DES_PERFIL from PERFIL where DES_PERFIL starting with 'PPP'")), nome);
  perfis->hide();
}

// The grids' typed cells (their own editor without a mask, or the in-place
// combo box over a code) take no more than the columns they are stored in;
// a code combo takes any text, which the code check refuses past 12
// characters with its own message before any statement (0: no limit).
TEST(LimitesGrades, EveryTypedCellKnowsItsColumns)
{
  const struct {
    const char *grade;
    TDescricaoGrade descricao;
    std::map<int, int> limites;  // column -> its most characters
  } casos[] = {
      {"Feriados", DescricaoFeriados(std::make_shared<TEstadoFeriados>()), {{kColDesFeriado, 30}}},
      {"AcoesListaNegra", DescricaoAcoesListaNegra(), {{1, 0}}},
      {"AcoesCarteira", DescricaoAcoesCarteira(t_ambcar{}), {{kColCodAcao, 0}}},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.grade);
    std::map<int, int> achados;
    for (int col = 1; col < c.descricao.colunas.size(); ++col) {
      const TColunaGrade &coluna = c.descricao.colunas[col];
      const bool digitada = (coluna.editor == TColunaGrade::Editor::Grade && coluna.mascara.isEmpty())
                            || (coluna.editor == TColunaGrade::Editor::Combo && coluna.itens.isEmpty());
      if (digitada)
        achados[col] = coluna.Limite();
    }
    EXPECT_EQ(achados, c.limites);
  }
}

// An address must never be stored cut, as a cut one still has its "@": one
// that does not fit is refused whole, with a word to the user.
TEST_F(LimitesCampos, AnEMailThatDoesNotFitIsRefusedWhole)
{
  g_idc_novo_usuario = true;
  TfrmUsuario usuario;
  TfrmEsqueciSenha esqueci;
  for (QLineEdit *campo : {usuario.editEMail, esqueci.editEMail}) {
    SCOPED_TRACE(campo->window()->objectName().toStdString());
    campo->window()->show();
    const QString cabe = QStringLiteral("maria.souza@") + QString(50 - 12 - 7, u'x') + QStringLiteral(".com.br");
    ASSERT_EQ(cabe.size(), 50);
    m_dialogos->clear();
    campo->clear();
    QTest::keyClicks(campo, cabe);
    EXPECT_EQ(campo->text(), cabe);
    EXPECT_TRUE(m_dialogos->texts().isEmpty());
    QTest::keyClicks(campo, QStringLiteral("r"));
    EXPECT_EQ(campo->text(), cabe);
    SalvaImagemTela(campo->window(), campo->window()->objectName() + QStringLiteral("-email-de-51-caracteres"));
    // Pasted over a shorter text, a longer address leaves that text alone.
    campo->setText(QStringLiteral("a@b"));
    campo->selectAll();
    campo->insert(QStringLiteral("maria.souza.de.oliveira.santos@empresa-de-exemplo.com.br"));
    EXPECT_EQ(campo->text(), QStringLiteral("a@b"));
    EXPECT_EQ(m_dialogos->texts(), QStringList(2, MsgTextoAlemDaColuna(QStringLiteral("E-Mail"), 50)));
  }
  g_idc_novo_usuario = false;
}

}  // namespace
