#pragma once
// The stock and sector registers' small market on a restored local database:
// sectors BANCOS (24), ENERGIA (25), VAZIO (26, no stock) beside the funds
// sector 23; spot-market stocks ABCD3 and ABCD4 (BANCOS), EFGH3 (ENERGIA),
// ABCE3 (no sector), NOVA3 (BANCOS, first quoted on the last day: new) and
// SEMC3 (BANCOS, never quoted); the option ABCDA10 (ENERGIA) and the
// fractional ABCD3F. Quotes from 04/03/2024 to 08/03/2024.

#include "core/base/Global.h"
#include "core/widgets/Mensagem.h"
#include "core/widgets/Telas.h"
#include "registers/Registro.h"
#include "platform/Clock.h"
#include "tests/platform/LeitorPdf.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/ItemMenu.h"
#include "tests/support/PreviaImpressao.h"

#include <QDate>
#include <QDialog>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class CadastroAcoesTeste : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    Clock::fixa(QDateTime(QDate(2024, 3, 11), QTime(10, 0)));
    LimpaRegistro();
    QStringList dados{
        QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (24, 'BANCOS')"),
        QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (25, 'ENERGIA')"),
        QStringLiteral("insert into SETOR (IDF_SETOR, DES_SETOR) values (26, 'VAZIO')"),
        QStringLiteral("set generator GEN_SETOR_ID to 26"),
    };
    const struct {
      const char *codigo, *descricao, *tipo, *mercado;
      int setor;  // 0: none
    } acoes[] = {
        {"ABCD3", "ABCD", "ON", "010", 24},     {"ABCD4", "ABCD", "PN", "010", 24},
        {"EFGH3", "EFGH", "ON", "010", 25},     {"ABCE3", "ABCE", "ON", "010", 0},
        {"NOVA3", "NOVA", "ON", "010", 24},     {"SEMC3", "SEMC", "ON", "010", 24},
        {"ABCDA10", "ABCD", "ON", "070", 25},   {"ABCD3F", "ABCD", "ON", "020", 0},
    };
    for (const auto &a : acoes)
      dados << QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR)"
                              " values ('%1', '%2', '%3', '%4', %5)")
                   .arg(QLatin1String(a.codigo), QLatin1String(a.descricao), QLatin1String(a.tipo),
                        QLatin1String(a.mercado), a.setor ? QString::number(a.setor) : QStringLiteral("null"));
    for (int dia = 4; dia <= 8; ++dia)
      for (const char *codigo : {"ABCD3", "ABCD4", "EFGH3", "ABCE3", "ABCDA10", "ABCD3F"})
        dados << cotacao(codigo, dia);
    dados << cotacao("NOVA3", 8);
    executaLocal(dados);

    g_parame = gt_parame{};
    g_parame.cod_mercado = 0;
    g_parame.nro_acoes_novas = 2;
    g_cod_mercado_ant.fill(g_cod_mercado_nenhum);
    g_dat_cot_maxima = FromQDate(QDate(2024, 3, 8));
    g_dat_cot_minima = FromQDate(QDate(2024, 3, 4));
    g_lis_feriados.clear();
    g_idc_atraso_atualizacao = false;
    g_cpf_administrador = cpfAdministrador();
    g_cpf_usuario = QStringLiteral("11144477735");
    g_nom_usuario = QStringLiteral("Maria Souza");
    g_dat_calc_acoes = g_dat_calc_setores = 45000;
  }
  void TearDown() override
  {
    LiberaTelas();
    LimpaRegistro();
    FechaMensagem();
    Clock::libera();
    DataModuleTest::TearDown();
  }

  static QString cotacao(const char *codigo, int dia)
  {
    return QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                          " VLR_FECHAMENTO, QTD_NEGOCIOS, QTD_TITULOS, VLR_VOLUME)"
                          " values ('%1', '2024-03-%2', 10, 11, 9, 10.5, 100, 1000, 10500)")
        .arg(QLatin1String(codigo))
        .arg(dia, 2, 10, QLatin1Char('0'));
  }

  void mantenedor(bool sim) { g_cpf_usuario = sim ? cpfAdministrador() : QStringLiteral("11144477735"); }

  // `quantos` spot-market stocks of the sector, in one statement: "Z", the
  // number in `algarismos` digits, then `sufixo` ("Z00003", "Z00013" ..).
  void muitasAcoes(int quantos, int setor, int algarismos = 4, const char *sufixo = "3")
  {
    QStringList digitos;
    for (int d = 0; d < 10; ++d)
      digitos << QStringLiteral("select %1 as x from rdb$database").arg(d);
    const QString d = QLatin1Char('(') + digitos.join(QStringLiteral(" union all ")) + QLatin1Char(')');
    QStringList tabelas, parcelas;
    for (int i = 0, peso = 1; i < algarismos; ++i, peso *= 10) {
      tabelas << QStringLiteral("%1 a%2").arg(d).arg(i);
      parcelas.prepend(QStringLiteral("a%1.x * %2").arg(i).arg(peso));
    }
    const QString numero = parcelas.join(QStringLiteral(" + "));
    executaLocal({QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO, IDF_SETOR)"
                                 " select 'Z' || lpad(%1, %2, '0') || '%3', 'MUITAS', 'ON', '010', %4"
                                 " from %5 where %1 < %6")
                      .arg(numero)
                      .arg(algarismos)
                      .arg(QLatin1String(sufixo))
                      .arg(setor)
                      .arg(tabelas.join(QStringLiteral(", ")))
                      .arg(quantos)});
  }

  QString textos() const { return m_dialogos->texts().join(u'|'); }

  // The grid's OK with Enter pressed on its one question, "Confirma as
  // alterações realizadas?", whose default is Yes.
  template <typename Grade>
  void okComEnter(Grade &grade)
  {
    m_dialogos->clear();
    m_dialogos->answerEnter();
    EXPECT_TRUE(grade.OK());
    ASSERT_EQ(m_dialogos->shown().size(), 1);
    EXPECT_EQ(m_dialogos->shown().first().text, QStringLiteral("Confirma as alterações realizadas?"));
    EXPECT_FALSE(m_dialogos->shown().first().defaultNo);
  }

  // Menu item `item` run with the registers' screens known: the object name
  // of the window it showed (closed at once), empty when it showed none.
  QString telaDoItemMenu(int item)
  {
    RegistraTelasCadastros();
    return TelaDoItemMenu(*m_dialogos, item);
  }
  // Who used menu item `item`, on which market: "cpf\tmercado".
  QString acessoDoItemMenu(int item)
  {
    return consultaCentral(
        QStringLiteral("select cpf_usuario, cod_mercado from acesso_item_menu where idf_item_menu = %1").arg(item));
  }
  // Menu item `item` shows `tela` and, for a user other than the
  // administrator (whose own accesses are not recorded), counts the access.
  void confereItemMenuDeOutroUsuario(int item, const QString &tela)
  {
    mantenedor(false);
    EXPECT_EQ(telaDoItemMenu(item), tela);
    EXPECT_EQ(consultaCentral(QStringLiteral("select count(*) from acesso_item_menu where idf_item_menu = %1").arg(item)),
              QStringLiteral("1"));
  }

  // Runs `lista` (a press of Lis) with the print preview scripted to write
  // the listing into `pdf`; the text lines of every page.
  QStringList listaPdf(const QString &pdf, const std::function<void()> &lista)
  {
    m_dialogos->onModal([pdf](QDialog &d) { return ImprimePreviaEmPdf(d, pdf); });
    lista();
    QString erro;
    const QStringList paginas = LeitorPdf::paginas(pdf, erro);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    QStringList linhas;
    for (const QString &p : paginas)
      linhas << LeitorPdf::linhas(p);
    return linhas;
  }
  // listaPdf into a temporary folder, the first page kept as `nome` (see
  // salvaPagina); the second line, the header, must name the listing by its
  // title and end with its code.
  QStringList listagem(const QString &nome, const QString &titulo, const QString &codigo,
                       const std::function<void()> &lista)
  {
    QTemporaryDir pasta;
    EXPECT_TRUE(pasta.isValid());
    const QString pdf = pasta.filePath(nome + QStringLiteral(".pdf"));
    const QStringList linhas = listaPdf(pdf, lista);
    salvaPagina(pdf, nome);
    if (linhas.size() < 2) {
      ADD_FAILURE() << "listing " << codigo.toStdString() << " without a header: " << linhas.join(u'\n').toStdString();
      return linhas;
    }
    EXPECT_TRUE(linhas[1].contains(titulo)) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[1].endsWith(codigo)) << linhas[1].toStdString();
    return linhas;
  }
  // The first page of the PDF as a PNG, and the PDF itself, in
  // VELBROOK_SCREENSHOT_DIR, for a person to look at.
  static void salvaPagina(const QString &pdf, const QString &nome)
  {
    const QString dir = qEnvironmentVariable("VELBROOK_SCREENSHOT_DIR");
    if (dir.isEmpty())
      return;
    QString erro;
    LeitorPdf::executa(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                        QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                        pdf, dir + QLatin1Char('/') + nome},
                       erro);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    const QString copia = dir + QLatin1Char('/') + nome + QStringLiteral(".pdf");
    QFile::remove(copia);
    QFile::copy(pdf, copia);
  }
};
