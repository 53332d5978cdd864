/*
 * Exercises sign-up and maintenance of a user across two databases: the central one, read back
 * through usuarioCentral, and the installation's local one, read through linhas and contaLocal.
 * Two table tests check the plain text routines; the rest drive one frmUsuario, made afresh for
 * each test. Those that show it through abre do so without a modal loop, fill its fields, call its
 * button handlers directly, and then compare the message texts caught by m_dialogos, the dialog's
 * result and the rows left behind. The mode and the signed-in user travel in globals such as
 * g_idc_novo_usuario and g_idf_usuario, so they are set before the dialog is shown.
 */
#include "core/app/MenuPrincipal.h"
#include "core/base/Global.h"
#include "core/data/Tabelas.h"
#include "core/session/EsqueciSenha.h"
#include "core/session/SenhaUsuario.h"
#include "core/session/Usuario.h"
#include "core/widgets/Calendario.h"
#include "core/widgets/JanelaPrincipal.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Sobre.h"
#include "platform/Dialogs.h"
#include "platform/MaskedFields.h"
#include "tests/support/Imagens.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/NaTela.h"
#include "tests/support/inicio/InicioFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include <functional>

namespace {

// The password code as the sign-in computes it, written out here so that a
// wrong weight or a missing trim in the dialog shows.
int codigoEsperado(const QString &senha)
{
  // Character positions start at 0 and weights at 2, so a three-character password gives c0*2 +
  // c1*3 + c2*4. Swapping two different characters therefore changes the sum in most cases.
  // Nothing is trimmed here: callers pass the text as it should count, without outer blanks.
  int soma = 0;
  for (int i = 0; i < senha.size(); ++i)
    soma += ObtemCodigoCaractere(senha.mid(i, 1)) * (i + 2);
  // Keeps the low 16 bits, so a sum of 65536 becomes 0 and 65537 becomes 1.
  return soma & 0xFFFF;
}

// ------------------------------------------------------------ pure routines

TEST(UsuarioRotinas, CpfCheckDigits)
{
  // For 529982247 the weights 10 down to 2 sum to 295; 295 mod 11 is 9, and 11 - 9 gives the first
  // check digit 2. With that digit appended, the weights 11 down to 2 sum to 347; 347 mod 11 is 6,
  // which gives 5. The rows ending in 24 and 15 each spoil one of the two digits. Eleven equal
  // digits satisfy the arithmetic and count as valid, while punctuation, blanks, letters or a
  // length other than eleven are refused.
  const struct {
    const char *cpf;
    bool valido;
  } casos[] = {
      {"52998224725", true},   {"12345678909", true},  {"98765432100", true},   {"11111111111", true},
      {"00000000000", true},   {"52998224724", false}, {"52998224715", false},  {"12345678900", false},
      {"5299822472", false},   {"529982247250", false}, {"529.982.247-25", false}, {"52998 24725", false},
      {"", false},             {"5299822472a", false},
  };
  for (const auto &c : casos)
    EXPECT_EQ(VerCpfValido(QString::fromLatin1(c.cpf)), c.valido) << c.cpf;
}

TEST(UsuarioRotinas, TelephoneTextAndDigitCount)
{
  // The hyphen goes before the last four digits: "(11)9876-54321" reduces to 11987654321 and
  // becomes "1198765-4321". A blank in the input survives as one leading blank, so "12345678" and
  // "12345-678 " give different texts for the same eight digits. Three digits are too few for a
  // hyphen.
  const struct {
    const char *texto;
    const char *formatado;
  } casos[] = {
      {" 1234-5678", " 1234-5678"},  // eight digits in the ten-position mask
      {"12345-678 ", " 1234-5678"},  // typed from the left: the blank moves in front
      {"12345678", "1234-5678"},
      {"12345-6789", "12345-6789"},
      {"(11)9876-54321", "1198765-4321"},  // other characters dropped, one hyphen
      {"123", "123"},
      {"", ""},
  };
  for (const auto &c : casos)
    EXPECT_EQ(FormataTelefone(QString::fromLatin1(c.texto)), QString::fromLatin1(c.formatado)) << c.texto;
  // The count takes digits alone: blanks and the hyphen do not add to it, so ten characters of a
  // masked telephone can still count as eight.
  EXPECT_EQ(ObtemQtdDigitos(QStringLiteral(" 1234-5678")), 8);
  EXPECT_EQ(ObtemQtdDigitos(QStringLiteral("12 34-567")), 7);
  EXPECT_EQ(ObtemQtdDigitos(QString()), 0);
  // Outer blanks go together with the dots and the hyphen, leaving the bare eleven digits that
  // VerCpfValido accepts.
  EXPECT_EQ(RemoveFormatacaoCpf(QStringLiteral("  529.982.247-25 ")), QStringLiteral("52998224725"));
}

// ----------------------------------------------------------------- dialog

class Usuario : public LocalDataModuleTest {
protected:
  // The delete spares the administrator's own row and does not reset its columns, so a test that
  // depends on that row's password sets cod_senha itself before it starts.
  void preparaTeste() override
  {
    // The suite shares its central database: each test starts from the
    // administrator's seed rows and no other user.
    executaCentral(QStringLiteral("delete from usuario where cpf_usuario <> '%1'").arg(cpfAdministrador()));
    // parametro_usuario and param_relatorio are deliberately absent from this list: the
    // registration test compares the new user's parameters with the administrator's rows there,
    // and emptying them would leave it nothing to compare with.
    for (const char *t : {"criterio_destaque", "link_acao", "acao_lista_negra", "carteira_recomendada",
                          "acao_cart_recom", "param_link_acao", "log_erro_sistema"})
      executaCentral(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    frmUsuario = new TfrmUsuario();
  }
  void TearDown() override
  {
    // Runs before the base class teardown, so the windows go while the fixture's data module has
    // not yet been torn down. The tests leave frmUsuario and frmMenuPrincipal to this call and do
    // not delete them.
    LiberaJanelasPrograma();
    DataModuleTest::TearDown();
  }

  void local(const QString &sql) { ExecutaNaConsulta(m_dtm->ibqeryAuxiliarC2(), m_dtm->ibtransAcoes(), {sql}); }
  // Gives one string for each row, with the columns joined by tabs, so a whole result compares
  // with a QStringList and an extra or missing row fails the test too. A null column reads "NULL",
  // which keeps it apart from an empty string.
  QStringList linhas(const QString &sql)
  {
    return LinhasDaConsulta(m_dtm->ibqeryAuxiliarC2(), sql, u'\t', [](const TCampo &c, int) {
      return c.IsNull() ? QStringLiteral("NULL") : c.AsString();
    });
  }
  QString contaLocal(const char *tabela) { return linhas(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))).value(0); }
  // The columns come back joined by tabs, and callers pick them by position with section: 0 to 3
  // are name, e-mail, DDD and telephone, 4 the password code, 5 the last quotation date. The
  // brackets make the blank in front of an eight-digit telephone visible in the comparison. A CPF
  // without a row gives an empty string. Reordering the select breaks those positions.
  QString usuarioCentral(const QString &cpf)
  {
    return consultaCentral(QStringLiteral("select nom_usuario, des_e_mail, nro_ddd, concat('[', nro_telefone, ']'), "
                                          "cod_senha, dat_ult_cotacao from usuario where cpf_usuario = '%1'")
                               .arg(cpf));
  }

  // Opens the dialog as the start-up does, without a modal loop.
  void abre(bool registro)
  {
    // The flag has to be set before show, because opening the dialog is what picks between "Novo
    // Usuário" and "Atualizar Usuário" and prepares the fields.
    g_idc_novo_usuario = registro;
    // The same object is opened several times in one test, so an Accepted left by an earlier
    // opening must not pass for a new one. QDialog::Rejected is also 0, which means a check for
    // Rejected proves a close only together with isVisible.
    frmUsuario->setResult(0);
    frmUsuario->show();
    QCoreApplication::processEvents();
  }
  // Call it after abre, since opening loads or empties the fields. The texts are read as UTF-8,
  // which passwords such as "Pregão#2026" need.
  void preenche(const char *cpf, const char *nome, const char *email, const char *ddd, const char *tel,
                const char *senha)
  {
    frmUsuario->medtCPFUsuario->setText(QString::fromUtf8(cpf));
    frmUsuario->editNomUsuario->setText(QString::fromUtf8(nome));
    frmUsuario->editEMail->setText(QString::fromUtf8(email));
    frmUsuario->medtNroDDD->setText(QString::fromUtf8(ddd));
    frmUsuario->medtNroTelefone->setText(QString::fromUtf8(tel));
    frmUsuario->editSenha->setText(QString::fromUtf8(senha));
  }
};

// Passes the check digits, as the table above shows, and has no central row at the start of a
// test, so it can stand for a new user.
const QString kCpf = QStringLiteral("52998224725");

TEST_F(Usuario, RegistrationWritesTheUserHereAndCentrallyAndSeedsTheFirstProfile)
{
  // What the administrator publishes: filters (one classification without
  // operator or value), links, link parameters, black list and portfolios.
  const QString adm = cpfAdministrador();
  // The name and the operator are padded with blanks to show that they arrive trimmed. The second
  // filter carries an empty operator, zero value and zero days, which must reach the local table
  // as nulls.
  executaCentral(QStringLiteral(
      "insert into criterio_destaque (des_criterio, cpf_usuario, idf_indicador, idt_tipo, cod_operador, vlr_criterio,"
      " nro_dias_cotacoes, nro_itens, idc_decrescente, des_observacao) values"
      " (' Alta forte ', '%1', 1, 'F', '> ', 3.5000, 20, 0, 'S', 'subiu'),"
      " ('Maiores volumes', '%1', 16, 'C', '', 0, 0, 10, '', '')").arg(adm));
  executaCentral(QStringLiteral(
      "insert into link_acao (des_link_acao, cpf_usuario, idt_tipo, link_acao) values"
      " ('Google', '%1', 'G', ' https://example.com/g?q=COD_ACAO '), ('Empresa', '%1', 'I', 'https://example.com/i')")
                     .arg(adm));
  // Three stocks under one link cover the three outcomes: PETR4 is copied, VALE3 already has a
  // local parameter that must win, and XPTO3 is not in the local ACAO table and is left out.
  executaCentral(QStringLiteral(
      "insert into param_link_acao (des_link_acao, idt_tipo, cod_acao, param_acao) values"
      " ('Google', 'G', 'PETR4', 'petr'), ('Google', 'G', 'VALE3', 'central'), ('Google', 'G', 'XPTO3', 'x'),"
      " ('Empresa', 'I', 'PETR4', 'petrobras')"));
  executaCentral(QStringLiteral(
      "insert into acao_lista_negra (cod_acao, cpf_usuario, dat_revisao) values"
      " ('PETR4', '%1', '2024-05-01'), ('XPTO3', '%1', '2024-06-01')").arg(adm));
  // Portfolio 8 belongs to market 4. Registration happens under market 0, so portfolio 7 is the
  // one expected to arrive.
  executaCentral(QStringLiteral(
      "insert into carteira_recomendada (idf_cart_recom, des_cart_recom, nom_cart_recom, cpf_usuario, cod_mercado,"
      " link_cart_recom) values (7, 'Corretora', 'Dividendos ', '%1', 0, 'https://example.com/c'),"
      " (8, 'Corretora', 'Opções', '%1', 4, '')").arg(adm));
  executaCentral(QStringLiteral(
      "insert into acao_cart_recom (idf_cart_recom, cpf_usuario, cod_mercado, dat_cart_recom, cod_acao, per_peso) values"
      " (7, '%1', 0, '2024-05-01', 'PETR4', 20), (7, '%1', 0, '2024-05-01', 'VALE3', 30),"
      " (7, '%1', 0, '2024-05-01', 'XPTO3', 50), (8, '%1', 4, '2024-05-01', 'PETR4', 10)").arg(adm));
  // The installation knows two of the stocks and already has one parameter.
  local(QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('PETR4', '010')"));
  local(QStringLiteral("insert into ACAO (COD_ACAO, COD_TIPO_MERCADO) values ('VALE3', '010')"));
  local(QStringLiteral("insert into PARAM_LINK_ACAO values ('Google', 'G', 'VALE3', 'local')"));
  // This date is expected in the new central row as dat_ult_cotacao, 2024-11-08.
  g_dat_cot_maxima = FromQDate(QDate(2024, 11, 8));

  abre(true);
  EXPECT_EQ(frmUsuario->windowTitle(), QStringLiteral("Novo Usuário"));
  EXPECT_TRUE(frmUsuario->bbtnInclui->isVisible());
  EXPECT_FALSE(frmUsuario->bbtnRemove->isVisible());
  EXPECT_TRUE(frmUsuario->medtCPFUsuario->isEnabled());
  EXPECT_FALSE(frmUsuario->cboxMostrarSenha->isVisible());
  // Name, e-mail and password have blanks around them, and the telephone is eight bare digits. The
  // stored row must hold the trimmed texts, the code of "segredo1" without blanks, and "
  // 1234-5678".
  preenche("52998224725", " Maria da Silva ", " maria@example.com ", "11", "12345678", " segredo1 ");
  SalvaImagemTela(frmUsuario, QStringLiteral("usuario-registro"));
  frmUsuario->bbtnIncluiClick();

  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(frmUsuario->result(), int(QDialog::Accepted));
  EXPECT_FALSE(frmUsuario->isVisible());
  EXPECT_EQ(frmMensagem, nullptr);
  EXPECT_EQ(g_idf_usuario, 1);
  EXPECT_EQ(g_cpf_usuario, kCpf);
  EXPECT_EQ(g_idf_perfil, 1);

  EXPECT_EQ(usuarioCentral(kCpf), QStringLiteral("Maria da Silva\tmaria@example.com\t11\t[ 1234-5678]\t%1\t2024-11-08")
                                      .arg(codigoEsperado(QStringLiteral("segredo1"))));
  EXPECT_EQ(linhas(QStringLiteral("select IDF_USUARIO, CPF_USUARIO from USUARIO")), QStringList{QStringLiteral("1\t52998224725")});
  EXPECT_EQ(linhas(QStringLiteral("select IDF_PERFIL, IDF_USUARIO, DES_PERFIL from PERFIL")),
            QStringList{QStringLiteral("1\t1\tPrincipal")});

  // Analysis and report parameters: the administrator's market-0 row.
  const QString colunasParametro = QStringLiteral(
      "idc_lembrar_senha, nro_dias_indices, nro_dias_cotacoes, nro_acoes_novas, idc_acao_lista_negra, idc_acao_estavel,"
      " idc_filtro_acoes, coalesce(idc_a_vista, ''), coalesce(idc_futuro, ''), coalesce(idc_leilao, ''),"
      " coalesce(idc_fracionario, ''), coalesce(idc_de_opcoes, ''), coalesce(idc_a_termo, ''), vlr_zoom_graficos,"
      " cast(vlr_negrito_var as char(20)), cast(vlr_negrito_var_n as char(20)), cast(vlr_negrito_il as char(20)),"
      " per_verde_ifr, per_vermelho_ifr, cast(vlr_negrito_pv as char(20)), per_negrito_nn_np, per_negrito_sv,"
      " cast(vlr_negrito_dfm as char(20))");
  const QString central = consultaCentral(QStringLiteral("select %1 from parametro_usuario where cpf_usuario = '%2' "
                                                         "and cod_mercado = 0").arg(colunasParametro, adm));
  // One column list serves both databases, but the cast type is swapped for the local one, where
  // char(20) would pad each number with blanks and the texts would differ. The coalesce calls in
  // the list make a null and an empty flag compare as equal.
  EXPECT_EQ(linhas(QStringLiteral("select %1 from PARAMETRO_USUARIO where IDF_USUARIO = 1 and IDF_PERFIL = 1")
                       .arg(QString(colunasParametro).replace(QStringLiteral("char(20)"), QStringLiteral("varchar(20)")))),
            QStringList{central});
  // The query has no where clause, so the single expected row also proves that no parameters were
  // written for another market or profile.
  EXPECT_EQ(linhas(QStringLiteral("select COD_MERCADO, IDC_ZOOM_GRAFICOS from PARAMETRO_USUARIO")),
            QStringList{QStringLiteral("0\tN")});
  const QString colunasRelatorio = QStringLiteral(
      "r01_nro_cotacoes, r01_indicador, r01_acoes, r02_nro_cotacoes, r02_indicador, r02_setores, r03_nro_cotacoes,"
      " r04_nro_cotacoes, r05_nro_cotacoes, r05_valores, r05_nro_min_vezes");
  // The new user's identifiers are written out as a prefix, and the rest must equal the
  // administrator's central row column by column, whatever values that row holds.
  EXPECT_EQ(linhas(QStringLiteral("select IDF_USUARIO, IDF_PERFIL, %1 from PARAM_RELATORIO").arg(colunasRelatorio)),
            QStringList{QStringLiteral("1\t1\t") + consultaCentral(QStringLiteral("select %1 from param_relatorio "
                                                                                  "where cpf_usuario = '%2'")
                                                                       .arg(colunasRelatorio, adm))});

  // Filters under the current market, active; empties and zeros stored as no value.
  EXPECT_EQ(linhas(QStringLiteral(
                "select DES_CRITERIO, IDF_USUARIO, IDF_PERFIL, COD_MERCADO, IDF_INDICADOR, IDT_TIPO, COD_OPERADOR,"
                " cast(VLR_CRITERIO as varchar(20)), NRO_DIAS_COTACOES, NRO_ITENS, IDC_DECRESCENTE, DES_OBSERVACAO,"
                " IDC_ATIVO from CRITERIO_DESTAQUE order by IDF_CRITERIO")),
            (QStringList{QStringLiteral("Alta forte\t1\t1\t0\t1\tF\t>\t3.5000\t20\tNULL\tS\tsubiu\tS"),
                         QStringLiteral("Maiores volumes\t1\t1\t0\t16\tC\tNULL\tNULL\tNULL\t10\tNULL\tNULL\tS")}));
  // The blanks around the Google address are gone, while the text COD_ACAO inside it is stored
  // unchanged.
  EXPECT_EQ(linhas(QStringLiteral("select DES_LINK_ACAO, IDF_USUARIO, COD_MERCADO, IDT_TIPO, LINK_ACAO, IDC_ATIVO"
                                  " from LINK_ACAO order by IDF_LINK_ACAO")),
            (QStringList{QStringLiteral("Google\t1\t0\tG\thttps://example.com/g?q=COD_ACAO\tS"),
                         QStringLiteral("Empresa\t1\t0\tI\thttps://example.com/i\tS")}));
  // Only the stocks the installation has; an existing parameter is kept.
  EXPECT_EQ(linhas(QStringLiteral("select DES_LINK_ACAO, IDT_TIPO, COD_ACAO, PARAM_ACAO from PARAM_LINK_ACAO"
                                  " order by DES_LINK_ACAO, COD_ACAO")),
            (QStringList{QStringLiteral("Empresa\tI\tPETR4\tpetrobras"), QStringLiteral("Google\tG\tPETR4\tpetr"),
                         QStringLiteral("Google\tG\tVALE3\tlocal")}));
  EXPECT_EQ(linhas(QStringLiteral("select COD_ACAO, IDF_USUARIO, cast(DAT_REVISAO as varchar(10)) from ACAO_LISTA_NEGRA")),
            QStringList{QStringLiteral("PETR4\t1\t2024-05-01")});
  const QStringList carteiras = linhas(QStringLiteral(
      "select IDF_CART_RECOM, DES_CART_RECOM, NOM_CART_RECOM, IDF_USUARIO, COD_MERCADO, LINK_CART_RECOM, IDC_ATIVA"
      " from CARTEIRA_RECOMENDADA"));
  // An ASSERT rather than an EXPECT, because the next lines index the first element and must not
  // run on an empty list.
  ASSERT_EQ(carteiras.size(), 1);
  // The local database numbers the portfolio itself, so the identifier is read back and used to
  // check that the stocks below hang on the same portfolio instead of expecting the central 7.
  const QString idCarteira = carteiras[0].section(QLatin1Char('\t'), 0, 0);
  EXPECT_EQ(carteiras[0].section(QLatin1Char('\t'), 1), QStringLiteral("Corretora\tDividendos\t1\t0\thttps://example.com/c\tS"));
  // Of the three stocks of portfolio 7, XPTO3 with weight 50 is unknown here and drops out; the
  // weights 30 and 20 stay as published and are not scaled up to fill the gap.
  EXPECT_EQ(linhas(QStringLiteral("select IDF_CART_RECOM, IDF_USUARIO, COD_MERCADO, cast(DAT_CART_RECOM as varchar(10)), COD_ACAO, PER_PESO"
                                  " from ACAO_CART_RECOM order by PER_PESO desc")),
            (QStringList{idCarteira + QStringLiteral("\t1\t0\t2024-05-01\tVALE3\t30"),
                         idCarteira + QStringLiteral("\t1\t0\t2024-05-01\tPETR4\t20")}));
}

// Each case starts from a form that would be accepted and spoils one field, so the message can
// come from that field alone. After the refusal the dialog must stay open with the focus where the
// user has to type, and neither database may have changed.
TEST_F(Usuario, RefusedRegistrationsLeaveBothDatabasesAsTheyWere)
{
  // A second user already registered centrally.
  executaCentral(QStringLiteral("insert into usuario (cpf_usuario, nom_usuario, cod_senha) values ('12345678909', 'Outro', 99)"));
  // The administrator has chosen a password (not "x") on another installation.
  const QString adm = cpfAdministrador();
  // Yields a code that cannot match "x" and is not zero: a code c from 0 to 65534 becomes c + 1,
  // and 65535 becomes 0 + 1 = 1.
  executaCentral(QStringLiteral("update usuario set cod_senha = %1 where cpf_usuario = '%2'")
                     .arg(ObtemCodigoSenha(QStringLiteral("x")) % 65535 + 1)
                     .arg(adm));
  // Count and sum together act as a fingerprint of the table: an added user changes the count, and
  // an altered password code changes the sum.
  const QString centralAntes = consultaCentral(QStringLiteral("select count(*), sum(cod_senha) from usuario"));
  // A registration filled in as it is accepted, but for one field.
  using Campo = QLineEdit *TfrmUsuario::*;
  // Pointers to members let the table name a field of the dialog without tying it to an instance;
  // they are applied to frmUsuario inside the loop.
  const Campo cpf = &TfrmUsuario::medtCPFUsuario, nome = &TfrmUsuario::editNomUsuario,
              email = &TfrmUsuario::editEMail, ddd = &TfrmUsuario::medtNroDDD, tel = &TfrmUsuario::medtNroTelefone,
              senha = &TfrmUsuario::editSenha;
  struct Caso {
    Campo campo;
    QString valor;
    QString mensagem;
    Campo foco = nullptr;  // where the refusal leaves the focus, when not in the field
  };
  const Caso casos[] = {
      {cpf, QString(), QStringLiteral("Campo \"Usuário\" não pode ficar vazio.")},
      {cpf, QStringLiteral("52998"), QStringLiteral("CPF inválido.")},
      {cpf, QStringLiteral("52998224724"), QStringLiteral("CPF inválido.")},
      {cpf, QStringLiteral("12345678909"), QStringLiteral("CPF do usuário já existe.")},
      {cpf, adm, QStringLiteral("Senha incorreta."), senha},
      {nome, QStringLiteral("  "), QStringLiteral("O campo \"Nome\" não pode ficar vazio.")},
      {email, QStringLiteral(" "), QStringLiteral("O campo \"E-Mail\" não pode ficar vazio.")},
      {email, QStringLiteral("ana.example.com"), QStringLiteral("O campo \"E-Mail\" tem que conter o caracter \"@\".")},
      {ddd, QString(), QStringLiteral("O campo \"DDD\" não pode ficar vazio.")},
      {ddd, QStringLiteral("1"), QStringLiteral("O campo \"DDD\" tem que conter pelo menos 2 números.")},
      {tel, QStringLiteral("1234567"), QStringLiteral("O campo \"Telefone\" tem que conter pelo menos 8 números.")},
      {tel, QString(), QStringLiteral("O campo \"Telefone\" tem que conter pelo menos 8 números.")},
      {senha, QStringLiteral("   "), QStringLiteral("O campo \"Senha\" não pode ficar vazio.")},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.mensagem.toStdString() + " / " + c.valor.toStdString());
    abre(true);
    preenche(qPrintable(kCpf), "Ana", "a@b", "11", "12345678", "x");
    (frmUsuario->*c.campo)->setText(c.valor);
    // Empties the recorded texts so that the comparison below sees the message of this case and
    // not those of earlier ones.
    m_dialogos->clear();
    frmUsuario->bbtnIncluiClick();
    EXPECT_EQ(m_dialogos->texts(), QStringList{c.mensagem});
    EXPECT_TRUE(frmUsuario->isVisible());
    EXPECT_TRUE(g_idc_erro_validacao_usuario);
    // In most cases the focus goes to the spoiled field. The administrator's CPF is the exception:
    // the CPF itself is acceptable and the password is what does not match, so foco sends the
    // check to the password field.
    EXPECT_EQ(frmUsuario->focusWidget(), frmUsuario->*(c.foco ? c.foco : c.campo));
    EXPECT_EQ(contaLocal("USUARIO"), QStringLiteral("0"));
    EXPECT_EQ(contaLocal("PERFIL"), QStringLiteral("0"));
    EXPECT_EQ(consultaCentral(QStringLiteral("select count(*), sum(cod_senha) from usuario")), centralAntes);
    // Closes the dialog that the refusal left open, so the next abre shows it anew.
    frmUsuario->reject();
  }
  EXPECT_EQ(g_idf_usuario, 0);
}

// The administrator's seed row has no password: the first installation to
// register the CPF gives it the password and the contact data typed, so the
// forgotten-password check can pass for the administrator. An installation
// that finds the password set by another one when it writes (the two raced
// past the check) registers only with that password, and writes nothing.
TEST_F(Usuario, TheAdministratorsSeedRowTakesTheFirstRegistrationThenOnlyItsPassword)
{
  const QString adm = cpfAdministrador();
  // Puts the row back to having no password, since another test may have given it one, and clears
  // the contact data so that what is read later can come from this registration alone.
  executaCentral(QStringLiteral("update usuario set nom_usuario = 'Administrador', des_e_mail = null, nro_ddd = null,"
                                " nro_telefone = null, cod_senha = null where cpf_usuario = '%1'")
                     .arg(adm));
  abre(true);
  preenche("", " Beatriz Lima ", " bia@example.com ", "21", "33334444", "Pregão#2026");
  frmUsuario->medtCPFUsuario->setText(adm);
  frmUsuario->bbtnIncluiClick();
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(frmUsuario->result(), int(QDialog::Accepted));
  // Stops at the password code; the quotation date is left out here and in the comparisons below,
  // which take sections 0 to 4.
  const QString primeira = QStringLiteral("Beatriz Lima\tbia@example.com\t21\t[ 3333-4444]\t%1")
                               .arg(codigoEsperado(QStringLiteral("Pregão#2026")));
  EXPECT_EQ(usuarioCentral(adm).section(QLatin1Char('\t'), 0, 4), primeira);

  {
    // The forgotten-password dialog needs to know whose row to check. The bare digits 33334444
    // typed there must match the stored " 3333-4444".
    g_cpf_usuario = adm;
    TfrmEsqueciSenha esqueci;
    esqueci.show();
    esqueci.editEMail->setText(QStringLiteral("bia@example.com"));
    esqueci.medtNroDDD->setText(QStringLiteral("21"));
    esqueci.medtNroTelefone->setText(QStringLiteral("33334444"));
    EXPECT_TRUE(esqueci.VerificaDadosEsqueciSenha()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  }

  // The other installation's writes: its check saw no password yet.
  const struct {
    const char *senha;
    TfrmUsuario::t_inclusao resultado;
  } casos[] = {
      {"outra", TfrmUsuario::t_inclusao::SenhaRecusada},
      {"Pregão#2026", TfrmUsuario::t_inclusao::Incluido},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.senha);
    abre(true);
    preenche("", "Outra Pessoa", "outra@example.com", "11", "99998888", c.senha);
    frmUsuario->medtCPFUsuario->setText(adm);
    g_des_msg_validacao.clear();
    // Calling IncluiUsuario directly skips the checks that the button handler makes first, which
    // reproduces an installation that passed them before the password was set. The refusal then
    // has to come from the write itself, with its text left in g_des_msg_validacao.
    EXPECT_EQ(frmUsuario->IncluiUsuario(), c.resultado);
    if (c.resultado == TfrmUsuario::t_inclusao::SenhaRecusada) {
      EXPECT_EQ(g_des_msg_validacao, QStringLiteral("Senha incorreta."));
    }
    // Holds for both cases: even when the password matches and the result is Incluido, the name
    // and contact data of the first registration stay, and "Outra Pessoa" is not written.
    EXPECT_EQ(usuarioCentral(adm).section(QLatin1Char('\t'), 0, 4), primeira);
    frmUsuario->reject();
  }
}

TEST_F(Usuario, ClosingAsksBeforeRegisteringUnlessTheKeyFieldsAreEmpty)
{
  // E-mail and telephone alone: closes at once, nothing asked.
  abre(true);
  // The three key fields CPF, name and password are empty, so what was typed in the others is
  // dropped without a question.
  preenche("", "", "a@b", "11", "12345678", "");
  frmUsuario->btnFecharClick();
  EXPECT_TRUE(m_dialogos->texts().isEmpty());
  EXPECT_EQ(frmUsuario->result(), int(QDialog::Rejected));
  EXPECT_FALSE(frmUsuario->isVisible());

  // Any of CPF, name or password typed: the question; No closes unsaved.
  abre(true);
  preenche("", "Ana", "", "", "", "");
  frmUsuario->btnFecharClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Campo \"Usuário\" não pode ficar vazio.")});
  EXPECT_TRUE(frmUsuario->isVisible());  // the checks come first
  m_dialogos->clear();
  // The form is complete now, so the checks pass and the confirmation is reached; the No given
  // next decides the outcome.
  preenche("52998224725", "Ana", "a@b", "11", "12345678", "x");
  m_dialogos->answer(false);
  frmUsuario->btnFecharClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Confirma a inclusão do usuário?")});
  EXPECT_EQ(frmUsuario->result(), int(QDialog::Rejected));
  EXPECT_FALSE(frmUsuario->isVisible());
  EXPECT_EQ(contaLocal("USUARIO"), QStringLiteral("0"));
  EXPECT_EQ(usuarioCentral(kCpf), QString());

  // Yes registers, as "Inc" does.
  abre(true);
  preenche("52998224725", "Ana", "a@b", "11", "12345678", "x");
  m_dialogos->clear();
  m_dialogos->answer(true);
  frmUsuario->btnFecharClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Confirma a inclusão do usuário?")});
  EXPECT_EQ(frmUsuario->result(), int(QDialog::Accepted));
  EXPECT_EQ(contaLocal("USUARIO"), QStringLiteral("1"));
}

// Unlike a refused field, a failure while writing closes the dialog as Rejected. The local user,
// the profile and the parameters must all vanish with the filter that failed, and the central row
// must not appear, so the same CPF can be registered again later.
TEST_F(Usuario, AFailedSeedingRollsTheLocalUserBackAndWritesNothingCentrally)
{
  // Two published filters of one name cannot both live under one profile.
  executaCentral(QStringLiteral("insert into criterio_destaque (des_criterio, cpf_usuario, idf_indicador, idt_tipo)"
                                " values ('Duplo', '%1', 1, 'C'), ('Duplo', '%1', 2, 'C')").arg(cpfAdministrador()));
  abre(true);
  preenche("52998224725", "Ana", "a@b", "11", "12345678", "x");
  frmUsuario->bbtnIncluiClick();
  EXPECT_EQ(m_dialogos->texts(),
            QStringList{QStringLiteral("Não foi possível incluir o novo usuário, servidor fora do ar. Tente novamente mais tarde.")});
  EXPECT_EQ(frmUsuario->result(), int(QDialog::Rejected));
  EXPECT_FALSE(frmUsuario->isVisible());
  EXPECT_EQ(frmMensagem, nullptr);
  // Covers the tables filled before and during the copying of the filters; a row left in one of
  // them would mean that part of the work was committed separately.
  for (const char *t : {"USUARIO", "PERFIL", "PARAMETRO_USUARIO", "PARAM_RELATORIO", "CRITERIO_DESTAQUE"})
    EXPECT_EQ(contaLocal(t), QStringLiteral("0")) << t;
  EXPECT_EQ(usuarioCentral(kCpf), QString());
  EXPECT_EQ(g_idf_usuario, 0);
}

// The CPF exists here but not centrally. The user keeps local identifier 4 and both profiles,
// nothing is seeded a second time, and profile 7, "Principal", becomes the current one although 9
// was inserted first.
TEST_F(Usuario, RegisteringAKnownLocalCpfOnlyWritesTheCentralRow)
{
  local(QStringLiteral("insert into USUARIO values (4, '52998224725')"));
  local(QStringLiteral("insert into PERFIL values (9, 4, 'Outro')"));
  local(QStringLiteral("insert into PERFIL values (7, 4, 'Principal')"));
  abre(true);
  preenche("52998224725", "Ana", "a@b", "21", "987654321", "x");
  frmUsuario->bbtnIncluiClick();
  EXPECT_EQ(frmUsuario->result(), int(QDialog::Accepted));
  EXPECT_EQ(contaLocal("USUARIO"), QStringLiteral("1"));
  EXPECT_EQ(contaLocal("PERFIL"), QStringLiteral("2"));
  EXPECT_EQ(contaLocal("PARAMETRO_USUARIO"), QStringLiteral("0"));
  EXPECT_EQ(g_idf_usuario, 4);
  EXPECT_EQ(g_idf_perfil, 7);
  // Nine digits fill the mask, so no blank stands in front: 987654321 becomes 98765-4321.
  EXPECT_EQ(usuarioCentral(kCpf).section(QLatin1Char('\t'), 0, 3), QStringLiteral("Ana\ta@b\t21\t[98765-4321]"));
}

TEST_F(Usuario, UpdateShowsTheCentralRowAndWritesOnlyConfirmedChanges)
{
  // 777 is just a recognisable code: it must survive the updates that do not touch the password.
  executaCentral(QStringLiteral("insert into usuario (cpf_usuario, nom_usuario, des_e_mail, nro_ddd, nro_telefone, cod_senha, "
                                "dat_ult_cotacao) values ('%1', 'Ana', 'ana@example.com', '11', ' 1234-5678', 777, "
                                "'2024-01-02')").arg(kCpf));
  g_cpf_usuario = kCpf;
  g_idf_usuario = 1;
  g_idf_perfil = 1;
  local(QStringLiteral("insert into USUARIO values (1, '52998224725')"));
  local(QStringLiteral("insert into PERFIL values (1, 1, 'Principal')"));
  // The main window must exist because a confirmed change of name is expected to show in its
  // caption.
  frmMenuPrincipal = new TfrmMenuPrincipal();

  abre(false);
  EXPECT_EQ(frmUsuario->windowTitle(), QStringLiteral("Atualizar Usuário"));
  EXPECT_FALSE(frmUsuario->bbtnInclui->isVisible());
  EXPECT_TRUE(frmUsuario->bbtnRemove->isVisible());
  EXPECT_FALSE(frmUsuario->medtCPFUsuario->isEnabled());
  EXPECT_EQ(frmUsuario->TextoCpf(), kCpf);
  EXPECT_EQ(frmUsuario->editNomUsuario->text(), QStringLiteral("Ana"));
  EXPECT_EQ(frmUsuario->editEMail->text(), QStringLiteral("ana@example.com"));
  EXPECT_EQ(frmUsuario->medtNroDDD->text(), QStringLiteral("11"));
  EXPECT_EQ(frmUsuario->TextoTelefone(), QStringLiteral(" 1234-5678"));
  // The table holds a code and not the password, so the field shows a fixed mask. Finding that
  // mask unchanged on closing is what tells the dialog to keep the stored code.
  EXPECT_EQ(frmUsuario->editSenha->text(), g_des_senha_mascara);
  EXPECT_EQ(frmUsuario->sbarUsuario->currentMessage(), QStringLiteral("1/1 registro(s) selecionado(s)"));
  SalvaImagemTela(frmUsuario, QStringLiteral("usuario-atualizacao"));
  const QString antes = usuarioCentral(kCpf);

  // No change: nothing asked, nothing written, closes.
  frmUsuario->btnFecharClick();
  EXPECT_TRUE(m_dialogos->texts().isEmpty());
  EXPECT_EQ(frmUsuario->result(), int(QDialog::Rejected));
  EXPECT_EQ(usuarioCentral(kCpf), antes);

  // A changed field that fails gets its loaded value back; the dialog stays.
  abre(false);
  frmUsuario->editEMail->setText(QStringLiteral("sem-arroba"));
  frmUsuario->btnFecharClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("O campo \"E-Mail\" tem que conter o caracter \"@\".")});
  EXPECT_EQ(frmUsuario->editEMail->text(), QStringLiteral("ana@example.com"));
  EXPECT_TRUE(frmUsuario->isVisible());

  // Answered No: closes, nothing written.
  m_dialogos->clear();
  frmUsuario->editNomUsuario->setText(QStringLiteral("Ana Maria"));
  m_dialogos->answer(false);
  frmUsuario->btnFecharClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Confirma a alteração do usuário?")});
  EXPECT_FALSE(frmUsuario->isVisible());
  EXPECT_EQ(usuarioCentral(kCpf), antes);

  // Name and telephone changed, the password left as the mask: its code stays.
  abre(false);
  // No answer is set in this step; the row below is expected to change, so the question counts as
  // answered with Yes.
  m_dialogos->clear();
  frmUsuario->editNomUsuario->setText(QStringLiteral(" Ana Maria "));
  frmUsuario->medtNroTelefone->setText(QStringLiteral("987654321"));
  frmUsuario->btnFecharClick();
  EXPECT_EQ(m_dialogos->texts(), QStringList{QStringLiteral("Confirma a alteração do usuário?")});
  // Name and telephone are new, the name trimmed. Code 777 and the date 2024-01-02 are the old
  // ones, so an update must leave the quotation date alone.
  EXPECT_EQ(usuarioCentral(kCpf), QStringLiteral("Ana Maria\tana@example.com\t11\t[98765-4321]\t777\t2024-01-02"));
  EXPECT_EQ(frmMenuPrincipal->windowTitle(), QStringLiteral("Velbrook - Ana Maria - PRINCIPAL"));

  // A new password: its code replaces the stored one.
  abre(false);
  frmUsuario->editSenha->setText(QStringLiteral("nova"));
  frmUsuario->btnFecharClick();
  EXPECT_EQ(usuarioCentral(kCpf).section(QLatin1Char('\t'), 4, 4),
            QString::number(codigoEsperado(QStringLiteral("nova"))));
}

// Each of these dialogs is made once and shown again at every opening: it
// lands on the same spot each time, wherever it was dragged meanwhile,
// centred on the main window or, the about box and the calendar, on the screen.
TEST_F(Usuario, KeptDialogsOpenCentredAtEveryOpening)
{
  QWidget principal;
  principal.setGeometry(100, 80, 900, 600);
  principal.show();
  // Waits until the window is on screen, because the expected centre comes from frameGeometry,
  // which includes the frame. A failure here returns before the window is registered as the main
  // one.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
  DefineJanelaPrincipal(&principal);
  const QPoint centroTela = QGuiApplication::primaryScreen()->availableGeometry().center();
  const struct {
    const char *dialogo;
    std::function<void()> abre;
    QPoint centro;
  } casos[] = {
      {"Atualizar Usuário", [] { Dialogs::Executa(*frmUsuario); }, principal.frameGeometry().center()},
      {"Sobre", [] { MostraSobre(); }, centroTela},
      {"Calendário", [] { AbreCalendario(QStringLiteral("DC"), 0, FromQDate(QDate(2024, 3, 8))); }, centroTela},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.dialogo);
    // Three openings are expected to give the same centre three times, so a dialog that kept the
    // place it was dragged to would fail from the second one on.
    EXPECT_EQ(CentrosAoAbrir(*m_dialogos, c.abre), QList<QPoint>(3, c.centro));
  }
  // principal is a local object, so the global reference to it has to be dropped before the test
  // returns and destroys it.
  DefineJanelaPrincipal(nullptr);
  // The about box and the calendar are kept in globals after their first opening. They are deleted
  // and set to null here, so no later code finds a pointer to a destroyed window.
  delete frmSobre;
  frmSobre = nullptr;
  delete frmCalendario;
  frmCalendario = nullptr;
}

TEST_F(Usuario, PasswordFieldAndShowPasswordBox)
{
  abre(false);  // the signed-in user has no central row here: empty fields
  frmUsuario->editSenha->setText(g_des_senha_mascara);
  frmUsuario->activateWindow();
  frmUsuario->editSenha->setFocus();
  // The focus event is sent by hand because setFocus delivers one only in an active window, and
  // this test does not wait for activation.
  QFocusEvent entrada(QEvent::FocusIn);
  QCoreApplication::sendEvent(frmUsuario->editSenha, &entrada);
  EXPECT_EQ(frmUsuario->editSenha->text(), QString());  // the mask goes on entry
  EXPECT_FALSE(frmUsuario->cboxMostrarSenha->isHidden());
  frmUsuario->editSenha->setText(QStringLiteral("abc"));
  QTest::mouseClick(frmUsuario->cboxMostrarSenha, Qt::LeftButton);
  EXPECT_EQ(frmUsuario->editSenha->echoMode(), QLineEdit::Normal);
  SalvaImagemTela(frmUsuario, QStringLiteral("usuario-senha"));
  // Closing must undo the display of the password, otherwise the kept dialog would open next time
  // with it readable.
  frmUsuario->reject();
  EXPECT_EQ(frmUsuario->editSenha->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(frmUsuario->cboxMostrarSenha->isChecked());
}

// The registration form opens with the caret in the empty CPF field; a
// click into its middle still types the CPF from its start.
TEST_F(Usuario, ACpfTypedAfterAClickInTheMiddleOfTheEmptyFieldIsWhole)
{
  MaskedFields::Instala(*qApp);
  abre(true);
  frmUsuario->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frmUsuario));
  // Covers both ways into the field: a click when it already has the focus, and a click that
  // brings the focus from the name field.
  for (const bool focado : {true, false}) {
    frmUsuario->medtCPFUsuario->clear();
    (focado ? frmUsuario->medtCPFUsuario : frmUsuario->editNomUsuario)->setFocus();
    QCoreApplication::processEvents();
    QTest::mouseClick(frmUsuario->medtCPFUsuario, Qt::LeftButton, {}, frmUsuario->medtCPFUsuario->rect().center());
    QCoreApplication::processEvents();
    QTest::keyClicks(frmUsuario->medtCPFUsuario, QStringLiteral("11144477735"));
    EXPECT_EQ(frmUsuario->medtCPFUsuario->text(), QStringLiteral("111.444.777-35")) << (focado ? "focused" : "not focused");
  }
  frmUsuario->reject();
}

// A telephone of eight digits shows whole after one blank however it was
// typed, entering the field as a person does (its text selected), and is
// stored as shown.
TEST_F(Usuario, TheTelephoneTypedShowsWholeAndIsStoredAsShown)
{
  abre(true);
  frmUsuario->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frmUsuario));
  preenche("52998224725", "Maria da Silva", "maria@example.com", "11", "", "segredo1");
  for (const char *digitado : {"33334444", "3333-4444", "99999999"}) {
    SCOPED_TRACE(digitado);
    frmUsuario->editEMail->setFocus();
    // Entering with the Tab reason makes the line edit select its whole text, so the typing
    // replaces the number of the previous round. The focus goes to the e-mail field first so that
    // this counts as a new entry.
    frmUsuario->medtNroTelefone->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClicks(frmUsuario->medtNroTelefone, QString::fromLatin1(digitado));
    const QString esperado = digitado[0] == '9' ? QStringLiteral(" 9999-9999") : QStringLiteral(" 3333-4444");
    EXPECT_EQ(frmUsuario->medtNroTelefone->displayText(), esperado);
  }
  // Backspace takes the last 9 and the 0 takes its place, so the last digit can be corrected
  // without disturbing the blank and the hyphen.
  QTest::keyClick(frmUsuario->medtNroTelefone, Qt::Key_Backspace);
  QTest::keyClick(frmUsuario->medtNroTelefone, Qt::Key_0);
  EXPECT_EQ(frmUsuario->medtNroTelefone->displayText(), QStringLiteral(" 9999-9990"));
  frmUsuario->bbtnIncluiClick();
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(usuarioCentral(kCpf).contains(QStringLiteral("\t[ 9999-9990]\t"))) << usuarioCentral(kCpf).toStdString();
}

TEST_F(Usuario, LookupsOfTheUser)
{
  local(QStringLiteral("insert into USUARIO values (3, '52998224725')"));
  EXPECT_EQ(ObtemCpfUsuario(3), kCpf);
  EXPECT_EQ(ObtemCpfUsuario(4), QString());
  executaCentral(QStringLiteral("insert into usuario (cpf_usuario, nom_usuario) values ('%1', ' Ana ')").arg(kCpf));
  EXPECT_EQ(TraduzUsuario(kCpf), QStringLiteral("Ana"));
  EXPECT_EQ(TraduzUsuario(QStringLiteral("12345678909")), QString());
  // True means that the CPF is already taken, not that it is acceptable. The text is left in
  // g_des_msg_validacao for the caller to show, which is why no dialog is recorded below.
  EXPECT_TRUE(VerificaCpfUsuario(kCpf));
  EXPECT_EQ(g_des_msg_validacao, QStringLiteral("CPF do usuário já existe."));
  EXPECT_FALSE(VerificaCpfUsuario(QStringLiteral("12345678909")));
  EXPECT_TRUE(m_dialogos->texts().isEmpty());
}

}  // namespace
