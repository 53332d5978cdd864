#include "quotes/screens/ExportaIndicadores.h"

#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/widgets/Mensagem.h"
#include "platform/Clock.h"
#include "platform/ShellOpen.h"
#include "platform/Spreadsheet.h"
#include "quotes/screens/RegrasGrade.h"
#include "tests/platform/LeitorXlsx.h"
#include "tests/quotes/MercadoCotacoes.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

const char *const Verde = "008000";
const char *const Vermelho = "FF0000";
const char *const Creme = "FFFBF0";

// The grid's texts of one row, columns 0 to 20, padded as the grid pads them.
QStringList linhaGrade(const QStringList &colunas)
{
  QStringList textos;
  for (const QString &t : colunas)
    textos << (t.isEmpty() ? t : QStringLiteral("  ") + t);
  while (textos.size() < QtdColunasCotacoes)
    textos << QString();
  return textos;
}

class ExportaIndicadores : public ::testing::Test {
protected:
  void SetUp() override
  {
    m_tmpAnterior = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
    m_parame = g_parame;
    m_maxima = g_dat_cot_maxima;
    m_minima = g_dat_cot_minima;
    m_atuRel = g_dat_cot_atu_rel;
    m_feriados = g_lis_feriados;

    // A spreadsheet program on the desktop.
    const QString entrada = m_dados.filePath(QStringLiteral("applications/calc.desktop"));
    QDir().mkpath(QFileInfo(entrada).path());
    QFile f(entrada);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Desktop Entry]\nType=Application\nMimeType=" + QByteArray(Spreadsheet::XlsxMimeType)
            + ";\n");
    f.close();
    Spreadsheet::usaPastasDados({m_dados.path()});
    ShellOpen::setOpener([this](const QString &arquivo) { abertos << arquivo; return true; });

    // Monday 18/03/2024: the newest business day is Friday 15/03.
    Clock::fixa(QDateTime(QDate(2024, 3, 18), QTime(10, 0)));
    g_lis_feriados.clear();
    g_dat_cot_minima = EncodeDate(2023, 1, 2);
    g_dat_cot_maxima = EncodeDate(2024, 3, 15);
    g_dat_cot_atu_rel = g_dat_cot_maxima;

    g_parame = gt_parame();
    cotacoes_teste::DefineLimitesNegrito(g_parame,
                                         {.var = 3, .var_n = 10, .il = 5, .pv = 20, .nn_np = 30, .sv = 40, .dfm = 8});
  }

  void TearDown() override
  {
    g_parame = m_parame;
    g_dat_cot_maxima = m_maxima;
    g_dat_cot_minima = m_minima;
    g_dat_cot_atu_rel = m_atuRel;
    g_lis_feriados = m_feriados;
    Clock::libera();
    ShellOpen::setOpener({});
    Spreadsheet::usaPastasDados({});
    if (m_tmpAnterior.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", m_tmpAnterior);
  }

  // The highlights tab of a 20-quote window: four stocks, then the blank
  // rows that fill the grid.
  ConteudoGradeIndicadores grade()
  {
    ConteudoGradeIndicadores g;
    g.des_titulo = QStringLiteral("Indicadores das Ações");
    g.dat_cotacao = EncodeDate(2024, 3, 15);
    g.des_dia_semana = QStringLiteral("Sexta-feira");
    g.des_nro_cotacoes = QStringLiteral("20");
    g.dat_nro_cotacoes = EncodeDate(2024, 2, 16);
    g.titulos = QStringList{QStringLiteral("Var%(20)"), QStringLiteral("IL(20)"),
                            QStringLiteral("IFR%(20)"), QStringLiteral("PV%(20)"),
                            QStringLiteral("NN(20)"),   QStringLiteral("NP(20)"),
                            QStringLiteral("SV(20)"),   QStringLiteral("DFM(20)"),
                            QStringLiteral("EC(20)")};
    // Item, code, description, Var%, VarN, IL, IFR, PV, NN, NP, SV, DFM, EC,
    // close, open, high, low, shares, volume, previous Var%, COD_COLUNA.
    g.linhas = {
        linhaGrade({"1", "PETR4", "PETROBRAS PN (2)", "-1,50", "12,30", "1,00", "75,00", "25,00",
                    "7", "0", "-9", "-8,00", "20", "38,12", "38,50", "39,00", "37,90",
                    "12.345.678", "470.617.245,36", "0,80", "05-12"}),
        linhaGrade({"2", "VALE3", "=1+1", "2,00", "-0,50", "0,50", "30,00", "-1,00", "0", "3",
                    "2", "1,00", "0", "1.061,00", "60,00", "61,00", "59,00", "500", "30.000,00",
                    "-0,10", ""}),
        linhaGrade({"3", "ITUB4", "ITAU UNIBANCO PN", "0,00", "0,00", "2,00", "50,00", "0,00",
                    "0", "0", "0", "0,00", "10", "33,00", "33,00", "33,00", "33,00", "1.000",
                    "33.000,00", "0,00", "06"}),
        linhaGrade({"4", "BBAS3", "BRASIL ON", "0,10", "0,00", "-0,50", "50,00", "0,00", "0", "0",
                    "0", "0,00", "5", "27,00", "27,00", "27,00", "27,00", "2.000", "54.000,00",
                    "0,00", ""}),
    };
    for (int i = 0; i < 14; ++i)
      g.linhas << linhaGrade({});
    g.idc_destaques = true;
    g.lis_negrito = QStringList{QStringLiteral("VALE3")};
    g.vlr_var_media = Currency::fromRaw(6700);  // 0,67
    g.qtd_alta = 1234;
    g.per_alta = 45;
    g.qtd_estavel = 2;
    g.per_estavel = 0;
    g.qtd_baixa = 1500;
    g.per_baixa = 55;
    g.qtd_acoes = 4;
    g.inclinacao = [this](const QString &codigo) {
      tendenciasPedidas << codigo;
      static const std::map<QString, SmallInt> tendencias{
          {QStringLiteral("PETR4"), 1}, {QStringLiteral("VALE3"), 0},
          {QStringLiteral("ITUB4"), -1}, {QStringLiteral("BBAS3"), -1}};
      return tendencias.at(codigo);
    };
    return g;
  }

  // Exports and reads the workbook back.
  LeitorXlsx::Pasta exporta(const ConteudoGradeIndicadores &g)
  {
    EXPECT_TRUE(ExportaGradeIndicadores(g));
    EXPECT_EQ(abertos.size(), 1);
    EXPECT_EQ(frmMensGauge, nullptr) << "the progress box stays open";
    const QString arquivo = abertos.value(0);
    EXPECT_TRUE(arquivo.startsWith(m_tmp.path())) << arquivo.toStdString();
    LeitorXlsx::Pasta x(arquivo);
    EXPECT_TRUE(x.erro.isEmpty()) << x.erro.toStdString();
    return x;
  }

  ScriptedDialogs dialogos;
  QStringList abertos;
  QStringList tendenciasPedidas;

private:
  QTemporaryDir m_tmp, m_dados;
  QByteArray m_tmpAnterior;
  gt_parame m_parame;
  TDateTime m_maxima = 0, m_minima = 0, m_atuRel = 0;
  QStringList m_feriados;
};

struct Esperado {
  int linha, coluna;
  const char *texto;  // a text cell; null for a number cell
  double numero;
  const char *formato;
  bool negrito;
  const char *cor;
  const char *interior;
  const char *alinhamento;
};

void confere(const LeitorXlsx::Pasta &x, const Esperado &e)
{
  const QString ref = LeitorXlsx::referencia(e.linha, e.coluna);
  const LeitorXlsx::Celula *c = x.celula(e.linha, e.coluna);
  ASSERT_NE(c, nullptr) << ref.toStdString();
  EXPECT_FALSE(c->formula) << ref.toStdString();
  if (e.texto) {
    EXPECT_TRUE(c->ehTexto()) << ref.toStdString();
    EXPECT_EQ(c->texto, QString::fromUtf8(e.texto)) << ref.toStdString();
  } else {
    EXPECT_FALSE(c->ehTexto()) << ref.toStdString();
    EXPECT_DOUBLE_EQ(c->numero(), e.numero) << ref.toStdString();
  }
  const LeitorXlsx::Estilo s = x.estilo(e.linha, e.coluna);
  EXPECT_EQ(s.formato, QString::fromLatin1(e.formato)) << ref.toStdString();
  EXPECT_EQ(s.negrito, e.negrito) << ref.toStdString();
  EXPECT_EQ(s.corFonte, QString::fromLatin1(e.cor)) << ref.toStdString();
  EXPECT_EQ(s.corInterior, QString::fromLatin1(e.interior)) << ref.toStdString();
  EXPECT_EQ(s.alinhamento, QString::fromLatin1(e.alinhamento)) << ref.toStdString();
}

TEST_F(ExportaIndicadores, WritesTheGridAsTheSheetLayoutSays)
{
  const LeitorXlsx::Pasta x = exporta(grade());
  EXPECT_EQ(x.folhas, QStringList{QStringLiteral("Indicadores")});
  EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(u'|').toStdString();

  const char *G = "General", *D2 = "#,##0.00", *D0 = "#,##0", *DT = "dd/mm/yyyy";
  const Esperado celulas[] = {
      // Title, date line (the date is the newest business day: green).
      {1, 1, "Indicadores das Ações", 0, G, true, "", "", ""},
      {3, 1, "DATA:", 0, G, true, "", "", ""},
      {3, 2, nullptr, 45366, DT, true, Verde, "", "left"},
      {3, 3, "Sexta-feira", 0, G, true, Verde, "", ""},
      {3, 5, "NRO.COT.:", 0, G, true, "", "", ""},
      {3, 6, "20", 0, G, true, "", "", "left"},
      {3, 7, nullptr, 45338, DT, true, "", "", "left"},
      // Headers.
      {5, 1, "Item", 0, G, true, "", "", ""},
      {5, 2, "Ação", 0, G, true, "", "", ""},
      {5, 3, "Descrição", 0, G, true, "", "", ""},
      {5, 5, "Var%", 0, G, true, "", "", ""},
      {5, 6, "Var%(20)", 0, G, true, "", "", ""},
      {5, 14, "EC(20)", 0, G, true, "", "", ""},
      {5, 15, "Fechamento", 0, G, true, "", "", ""},
      {5, 18, "Mínimo", 0, G, true, "", "", ""},
      {5, 19, "Títulos", 0, G, true, "", "", ""},
      {5, 20, "Volume($)", 0, G, true, "", "", ""},
      // PETR4: falling, rising trend, highlighted by IL and EC.
      {6, 1, "1", 0, G, false, "", "", ""},
      {6, 2, "PETR4", 0, G, false, Vermelho, "", "center"},
      {6, 3, "PETROBRAS PN (2)", 0, G, false, "", "", ""},
      {6, 5, nullptr, -1.5, D2, false, Vermelho, "", ""},
      {6, 6, nullptr, 12.3, D2, true, Verde, "", ""},
      {6, 7, nullptr, 1, D2, false, Verde, Creme, ""},
      {6, 8, nullptr, 75, D2, true, Verde, "", ""},
      {6, 9, nullptr, 25, D2, true, Verde, "", ""},
      {6, 10, "7", 0, G, true, Verde, "", ""},
      {6, 11, "0", 0, G, false, "", "", ""},
      {6, 12, "-9", 0, G, true, Vermelho, "", ""},
      {6, 13, nullptr, -8, D2, true, Vermelho, "", ""},
      {6, 14, "20", 0, G, true, Verde, Creme, ""},
      {6, 15, nullptr, 38.12, D2, false, "", "", ""},
      {6, 19, nullptr, 12345678, D0, false, "", "", ""},
      {6, 20, nullptr, 470617245.36, D2, false, "", "", ""},
      // VALE3: in the bold list, rising; IL positive without a trend is
      // green in the export; low IFR on a day that turned up is bold.
      {7, 2, "VALE3", 0, G, true, Verde, "", "center"},
      {7, 3, "=1+1", 0, G, false, "", "", ""},
      {7, 5, nullptr, 2, D2, false, Verde, "", ""},
      {7, 6, nullptr, -0.5, D2, false, Vermelho, "", ""},
      {7, 7, nullptr, 0.5, D2, false, Verde, "", ""},
      {7, 8, nullptr, 30, D2, true, Vermelho, "", ""},
      {7, 9, nullptr, -1, D2, false, "", "", ""},
      {7, 14, "0", 0, G, true, Vermelho, "", ""},
      {7, 15, nullptr, 1061, D2, false, "", "", ""},
      {7, 19, "500", 0, G, false, "", "", ""},
      // ITUB4: unchanged; a positive IL with a falling trend is red; its
      // COD_COLUNA names grid column 6 (IFR, sheet column 8).
      {8, 2, "ITUB4", 0, G, false, "", "", "center"},
      {8, 5, nullptr, 0, D2, false, "", "", ""},
      {8, 7, nullptr, 2, D2, false, Vermelho, "", ""},
      {8, 8, nullptr, 50, D2, false, "", Creme, ""},
      {8, 14, "10", 0, G, false, Verde, "", ""},
      // BBAS3: a negative IL gets no colour and asks for no trend.
      {9, 7, nullptr, -0.5, D2, false, "", "", ""},
      // Totals: F = last item 4 + 7.
      {11, 1, "VARIAÇÃO MÉDIA :", 0, G, true, "", "", ""},
      {11, 3, nullptr, 0.0067, "0.00%", true, Verde, "", "left"},
      {13, 1, "AÇÕES EM ALTA :", 0, G, true, "", "", ""},
      {13, 3, "1.234 (45%)", 0, G, true, Verde, "", "left"},
      {13, 5, "AÇÕES ESTÁVEIS :", 0, G, true, "", "", ""},
      {13, 7, "2 (0%)", 0, G, true, "", "", "left"},
      {13, 9, "AÇÕES EM BAIXA :", 0, G, true, "", "", ""},
      {13, 12, "1.500 (55%)", 0, G, true, Vermelho, "", "left"},
  };
  for (const Esperado &e : celulas)
    confere(x, e);

  // The spacer column, the hidden columns and the blank rows stay empty.
  for (int linha = 5; linha <= 9; ++linha) {
    EXPECT_EQ(x.celula(linha, 4), nullptr) << linha;
    EXPECT_EQ(x.celula(linha, 21), nullptr) << linha;
    EXPECT_EQ(x.celula(linha, 22), nullptr) << linha;
  }
  EXPECT_EQ(x.celula(10, 1), nullptr);
  EXPECT_EQ(x.celula(10, 2), nullptr);
  EXPECT_EQ(x.ultimaLinha(), 13);
  // Only the cream cells of the highlighted columns: none on VALE3's row.
  for (int coluna = 1; coluna <= 20; ++coluna)
    EXPECT_EQ(x.estilo(7, coluna).corInterior, QString()) << coluna;

  EXPECT_EQ(tendenciasPedidas, (QStringList{QStringLiteral("PETR4"), QStringLiteral("VALE3"),
                                            QStringLiteral("ITUB4")}));

  // Widths: A and B as set after the fit; the fit ignores the totals, which
  // are written after it; the empty spacer keeps the standard width.
  EXPECT_NEAR(x.largura(1), 5.4, 0.1);
  EXPECT_NEAR(x.largura(2), 10.45, 0.1);
  EXPECT_GT(x.largura(3), 15.0);
  EXPECT_NEAR(x.largura(4), 8.43, 0.1);
  EXPECT_LT(x.largura(9), 12.0);  // "AÇÕES EM BAIXA :" is not counted
}

// Every number of the sheet is the decimal the grid shows, written as such:
// the average change 0,56 % is the fraction 0.0056, not a division's
// 0.005600000000000001.
TEST_F(ExportaIndicadores, ExportedNumbersAreExactDecimals)
{
  ConteudoGradeIndicadores g = grade();
  g.linhas[0][IndiceColuna(ColunaCotacoes::IndLat)] = QStringLiteral("  0,56");
  g.vlr_var_media = Currency::fromRaw(5600);
  const LeitorXlsx::Pasta x = exporta(g);
  const struct {
    int linha, coluna;
    const char *valor;
  } numeros[] = {{6, 5, "-1.5"}, {6, 7, "0.56"}, {6, 15, "38.12"}, {6, 19, "12345678"},
                 {6, 20, "470617245.36"}, {7, 15, "1061"}, {3, 2, "45366"}, {11, 3, "0.0056"}};
  for (const auto &n : numeros) {
    const LeitorXlsx::Celula *c = x.celula(n.linha, n.coluna);
    ASSERT_NE(c, nullptr) << n.valor;
    EXPECT_FALSE(c->ehTexto()) << n.valor;
    EXPECT_EQ(c->valor, QLatin1String(n.valor));
  }
}

// The screen hands over the grid's values with its texts: each row is
// coloured and bolded by its own values (here PETR4's and VALE3's swapped),
// its cells written from its texts.
TEST_F(ExportaIndicadores, EachRowTakesTheRuleValuesTheGridGaveIt)
{
  ConteudoGradeIndicadores g = grade();
  for (int r = 0; r < 4; ++r)
    g.valores << LeValoresLinhaCotacoes(g.linhas.at(r));
  std::swap(g.valores[0], g.valores[1]);
  const LeitorXlsx::Pasta x = exporta(g);

  const char *G = "General", *D2 = "#,##0.00";
  const Esperado celulas[] = {
      {6, 2, "PETR4", 0, G, false, Verde, "", "center"},
      {6, 5, nullptr, -1.5, D2, false, Verde, "", ""},
      {6, 6, nullptr, 12.3, D2, false, Vermelho, "", ""},
      {6, 7, nullptr, 1, D2, false, Verde, Creme, ""},
      {7, 2, "VALE3", 0, G, true, Vermelho, "", "center"},
      {7, 5, nullptr, 2, D2, false, Vermelho, "", ""},
      {7, 6, nullptr, -0.5, D2, true, Verde, "", ""},
      // ITUB4 keeps its own.
      {8, 7, nullptr, 2, D2, false, Vermelho, "", ""},
  };
  for (const Esperado &e : celulas)
    confere(x, e);
}

TEST_F(ExportaIndicadores, WithoutRowsTheTotalsStartAtRowSeven)
{
  ConteudoGradeIndicadores g = grade();
  g.linhas = {linhaGrade({}), linhaGrade({})};
  g.vlr_var_media = Currency();
  g.idc_destaques = false;
  g_dat_cot_atu_rel = EncodeDate(2024, 3, 14);  // a day behind: red date
  const LeitorXlsx::Pasta x = exporta(g);

  const char *G = "General";
  const Esperado celulas[] = {
      {3, 2, nullptr, 45366, "dd/mm/yyyy", true, Vermelho, "", "left"},
      {3, 3, "Sexta-feira", 0, G, true, Vermelho, "", ""},
      {7, 1, "VARIAÇÃO MÉDIA :", 0, G, true, "", "", ""},
      {7, 3, nullptr, 0, "0.00%", true, "000000", "", "left"},
      {9, 1, "AÇÕES EM ALTA :", 0, G, true, "", "", ""},
  };
  for (const Esperado &e : celulas)
    confere(x, e);
  EXPECT_EQ(x.celula(6, 1), nullptr);
  EXPECT_EQ(x.ultimaLinha(), 9);

  // A falling average is red.
  abertos.clear();
  g.vlr_var_media = Currency::fromRaw(-2500);
  const LeitorXlsx::Pasta negativa = exporta(g);
  confere(negativa, {7, 3, nullptr, -0.0025, "0.00%", true, Vermelho, "", "left"});
}

// The sector grid's export: "Setor" heads the codes, the codes are bold by
// the sector list, IL is never coloured and no column is cream (even with a
// COD_COLUNA), and the footer counts sectors in its own cells, without
// thousands separators.
TEST_F(ExportaIndicadores, SectorGridHasItsHeaderFooterAndUncolouredIL)
{
  ConteudoGradeIndicadores g = grade();
  g.des_titulo = QStringLiteral("Indicadores dos Setores");
  g.linhas[0][IndiceColuna(ColunaCotacoes::Acao)] = QStringLiteral("  PETROL");
  g.linhas[0][IndiceColuna(ColunaCotacoes::Descricao)] = QStringLiteral("  PETRÓLEO E GÁS");
  g.linhas[1][IndiceColuna(ColunaCotacoes::Acao)] = QStringLiteral("  MINERA");
  g.idc_setores = true;
  g.lis_negrito = QStringList{QStringLiteral("PETROL")};
  const LeitorXlsx::Pasta x = exporta(g);
  EXPECT_EQ(x.folhas, QStringList{QStringLiteral("Indicadores")});
  EXPECT_TRUE(tendenciasPedidas.isEmpty()) << tendenciasPedidas.join(u' ').toStdString();

  const char *G = "General", *D2 = "#,##0.00";
  const Esperado celulas[] = {
      {1, 1, "Indicadores dos Setores", 0, G, true, "", "", ""},
      {5, 2, "Setor", 0, G, true, "", "", ""},
      {5, 3, "Descrição", 0, G, true, "", "", ""},
      {5, 6, "Var%(20)", 0, G, true, "", "", ""},
      {6, 2, "PETROL", 0, G, true, Vermelho, "", "center"},
      {6, 3, "PETRÓLEO E GÁS", 0, G, false, "", "", ""},
      // IL 1,00: no colour, no cream (its COD_COLUNA names it); EC 20 neither.
      {6, 7, nullptr, 1, D2, false, "", "", ""},
      {6, 14, "20", 0, G, true, Verde, "", ""},
      {6, 8, nullptr, 75, D2, true, Verde, "", ""},
      {7, 2, "MINERA", 0, G, false, Verde, "", "center"},
      {7, 7, nullptr, 0.5, D2, false, "", "", ""},
      {8, 7, nullptr, 2, D2, false, "", "", ""},
      // Totals: F = 4 + 7; labels in A, D and H, values in C, F and K.
      {11, 1, "VARIAÇÃO MÉDIA :", 0, G, true, "", "", ""},
      {11, 3, nullptr, 0.0067, "0.00%", true, Verde, "", "left"},
      {13, 1, "SETORES EM ALTA :", 0, G, true, "", "", ""},
      {13, 3, "1234 (45%)", 0, G, true, Verde, "", "left"},
      {13, 4, "SETORES ESTÁVEIS :", 0, G, true, "", "", ""},
      {13, 6, "2 (0%)", 0, G, true, "", "", "left"},
      {13, 8, "SETORES EM BAIXA :", 0, G, true, "", "", ""},
      {13, 11, "1500 (55%)", 0, G, true, Vermelho, "", "left"},
  };
  for (const Esperado &e : celulas)
    confere(x, e);
  // Nothing in the stock footer's other cells.
  for (int coluna : {5, 7, 9, 12})
    EXPECT_EQ(x.celula(13, coluna), nullptr) << coluna;
  for (int linha = 6; linha <= 9; ++linha)
    for (int coluna = 1; coluna <= 20; ++coluna)
      EXPECT_EQ(x.estilo(linha, coluna).corInterior, QString()) << linha << "," << coluna;
}

TEST_F(ExportaIndicadores, WithoutASpreadsheetProgramOnlyTellsTheUser)
{
  QTemporaryDir vazia;
  Spreadsheet::usaPastasDados({vazia.path()});
  EXPECT_FALSE(ExportaGradeIndicadores(grade()));
  EXPECT_EQ(dialogos.texts(), QStringList{MsgSemProgramaPlanilhas()});
  EXPECT_TRUE(abertos.isEmpty());
  EXPECT_TRUE(tendenciasPedidas.isEmpty());
  EXPECT_EQ(frmMensGauge, nullptr);
}

TEST_F(ExportaIndicadores, AWorkbookTheDesktopCannotOpenIsReported)
{
  ShellOpen::setOpener([this](const QString &arquivo) { abertos << arquivo; return false; });
  EXPECT_FALSE(ExportaGradeIndicadores(grade()));
  ASSERT_EQ(abertos.size(), 1);
  EXPECT_EQ(dialogos.texts(),
            QStringList{QStringLiteral("Não foi possível abrir a planilha \"%1\" com o programa de "
                                       "planilhas.")
                            .arg(abertos.at(0))});
  EXPECT_EQ(frmMensGauge, nullptr);
}

}  // namespace
