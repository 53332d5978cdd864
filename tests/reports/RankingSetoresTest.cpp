#include "reports/RankingSetores.h"

#include "core/base/DiasUteis.h"
#include "core/data/Global_DB.h"
#include "platform/Planilha.h"
#include "quotes/engine/CotacoesCalculo.h"
#include "reports/RelRankingAcoes.h"
#include "tests/platform/LeitorPdf.h"
#include "tests/platform/LeitorXlsx.h"
#include "tests/reports/MercadoRanking.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RankingSetores : public MercadoRankingTeste {
protected:
  QList<t_linha_ranking> calcula(int indicador, int ordem)
  {
    const t_calculo_ranking c = calculaIndicadores(indicador, ordem);
    CalculaRankingSetores(c);
    return SelecionaRankingSetores(indicador, ordem);
  }
  static QStringList setores(const QList<t_linha_ranking> &l)
  {
    QStringList out;
    for (const t_linha_ranking &r : l)
      out << QStringLiteral("%1:%2=%3").arg(r.idf_setor).arg(r.nro_acoes).arg(r.valor.toPlainString());
    return out;
  }
  // The sectors' report of `indicador`, five quotes up to 16/12/2024.
  t_rel_ranking relatorio(int indicador, const char *descricao)
  {
    t_rel_ranking r;
    r.indicador = indicador;
    r.des_indicador = QString::fromLatin1(descricao);
    r.ordem = 0;
    r.des_nro = QStringLiteral("5");
    r.linhas = calcula(indicador, 0);
    definePeriodo("09/12/2024");
    return r;
  }
  // Writes `r` as the PDF `nome` and reads its first page back into
  // `linhas`; what failed in `erro`.
  void gravaPdf(const t_rel_ranking &r, const char *nome, QStringList &linhas, QString &erro)
  {
    const QString arquivo = m_pasta.filePath(QString::fromLatin1(nome));
    ASSERT_TRUE(GravaPdfRelRanking(r, true, arquivo, erro)) << erro.toStdString();
    linhas = LeitorPdf::linhas(LeitorPdf::paginas(arquivo, erro).value(0));
  }
  QTemporaryDir m_pasta;
};

TEST_F(RankingSetores, AveragesPerSectorWithTheStocksWithoutOneAsSectorZero)
{
  // Kept stocks (LLLL3 is not stable): 101 AAAA3 BBBB3; 102 CCCC3 DDDD3 EEEE3;
  // 103 FFFF3 GGGG3; 104 HHHH3 alone; 0 IIII3 JJJJ3; 105 KKKK3.
  const struct {
    int indicador, ordem;
    QStringList esperado;
  } casos[] = {
      {1, 0, {"101:2=7.5000", "105:1=3.0000", "102:3=1.3333", "103:2=-2.0000", "0:2=-3.0000", "104:1=-6.0000"}},
      {1, 1, {"104:1=-6.0000", "0:2=-3.0000", "103:2=-2.0000", "102:3=1.3333", "105:1=3.0000", "101:2=7.5000"}},
      // SV averaged with four decimals: (1 + 1 + 0) / 3; equal values and
      // volumes keep the database's order (here listed by sector).
      {3, 0, {"0:2=0.0000", "101:2=1.0000", "102:3=0.6666", "103:2=-1.0000", "104:1=-1.0000", "105:1=1.0000"}},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.indicador * 10 + c.ordem);
    QStringList obtidos = setores(calcula(c.indicador, c.ordem));
    if (c.indicador == 3)
      obtidos.sort();
    EXPECT_EQ(obtidos, c.esperado);
    LimpaTRelIndicador();
    LimpaTAcaoIndicador();
  }
}

TEST_F(RankingSetores, TodosRescalesTheSectorAveragesAndTheLargerVolumeBreaksATie)
{
  // Per indicator the best sector average gets 100 and the worst 0:
  // VAR%(N) 7,5 .. -6 (a = 100 / 13,5 = 7,4074, b = 44,4445: the worst gets
  // 0,0001); IFR%(N) 100 .. 0; SV(N) 1 .. -1; DFM(N) 0,625 .. -0,5.
  const QList<t_linha_ranking> l = calcula(0, 0);
  ASSERT_EQ(l.size(), 6);
  EXPECT_EQ(l.first().idf_setor, 101);
  EXPECT_EQ(l.first().valor.toPlainString(), QStringLiteral("100.0000"));
  EXPECT_EQ(l.last().idf_setor, 104);
  EXPECT_EQ(l.last().valor.toPlainString(), QStringLiteral("0.0000"));  // (0,0001 + 0 + 0 + 0) / 4
  EXPECT_EQ(tabela(QStringLiteral("select COD_INDICADOR, cast(min(VLR_100) as varchar(24)),"
                                  " cast(max(VLR_100) as varchar(24)) from T_REL_INDICADOR"
                                  " group by 1 order by 1")),
            QStringLiteral("DFM(N)|0.0000|100.0000;IFR%(N)|0.0000|100.0000;SV(N)|0.0000|100.0000;"
                           "VAR%(N)|0.0001|100.0000"));

  // Two sectors of equal value: HHHH3 alone against FFFF3 with its volume raised.
  LimpaTRelIndicador();
  LimpaTAcaoIndicador();
  executaLocal({QStringLiteral("update ACAO set IDF_SETOR = 105 where COD_ACAO = 'HHHH3'"),
                QStringLiteral("update ACAO set IDF_SETOR = 104 where COD_ACAO in ('KKKK3', 'GGGG3')"),
                QStringLiteral("update COTACAO set VLR_VOLUME = 900000 where COD_ACAO = 'GGGG3' and DAT_ACAO = '2024-12-16'")});
  // 105 = HHHH3 -6; 104 = KKKK3 3 and GGGG3 -3: 0; 102: 1,3333; 103 FFFF3 -1 ...
  QStringList codigos;
  for (const t_linha_ranking &r : calcula(1, 0))
    codigos << QString::number(r.idf_setor);
  EXPECT_EQ(codigos.join(u' '), QStringLiteral("101 102 104 103 0 105"));
}

// A sector's SV(N) is an average with decimals: the report's "##0" shows it
// rounded, halves away from zero, as the sheet's "#.0" and the chart do;
// and the average volume that breaks a tie keeps its four decimals.
TEST_F(RankingSetores, SectorRankingRoundsLikeItsMask)
{
  const struct {
    const char *valor, *texto;
  } mascaras[] = {{"2.6667", "3"}, {"2.5", "3"},   {"2.4999", "2"}, {"0.6666", "1"},
                  {"-2.5", "-3"},  {"-0.3333", "0"}, {"-1", "-1"},  {"0", "0"}};
  for (const auto &m : mascaras)
    EXPECT_EQ(FormataValorRanking(3, *Currency::parse(QString::fromLatin1(m.valor))), QLatin1String(m.texto)) << m.valor;

  // Energia Elétrica's SV (1 + 1 + 0) / 3 = 0,6666, third of the best.
  QStringList linhas;
  QString erro;
  ASSERT_NO_FATAL_FAILURE(gravaPdf(relatorio(3, "SV(N)"), "rel05sv.pdf", linhas, erro));
  EXPECT_TRUE(linhas.contains(QStringLiteral("3 EneEle Energia Elétrica 3 1"))) << linhas.join(u'\n').toStdString();
  LimpaTRelIndicador();
  LimpaTAcaoIndicador();

  // Two sectors of SV 1: Bancos (AAAA3, BBBB3) with volumes averaging
  // 100.000,005 and Energia Elétrica (CCCC3, DDDD3, KKKK3) 100.000,0066. At
  // two decimals both would be 100.000,01 (or ,00) and the tie left to the
  // database's order.
  executaLocal({QStringLiteral("update ACAO set IDF_SETOR = 102 where COD_ACAO = 'KKKK3'"),
                QStringLiteral("update ACAO set IDF_SETOR = 105 where COD_ACAO = 'EEEE3'"),
                QStringLiteral("update COTACAO set VLR_VOLUME = 100000.01 where DAT_ACAO = '2024-12-16'"
                               " and COD_ACAO in ('AAAA3', 'CCCC3', 'DDDD3')"),
                QStringLiteral("update COTACAO set VLR_VOLUME = 100000 where DAT_ACAO = '2024-12-16'"
                               " and COD_ACAO in ('BBBB3', 'KKKK3')")});
  const QList<t_linha_ranking> l = calcula(3, 0);
  ASSERT_GE(l.size(), 2);
  EXPECT_EQ(l[0].idf_setor, 102);
  EXPECT_EQ(l[0].volume.toPlainString(), QStringLiteral("100000.0066"));
  EXPECT_EQ(l[1].idf_setor, 101);
  EXPECT_EQ(l[1].volume.toPlainString(), QStringLiteral("100000.0050"));
}

TEST_F(RankingSetores, Rel05AndItsSheet)
{
  const t_rel_ranking r = relatorio(1, "VAR%(N)");
  QStringList linhas;
  QString erro;
  ASSERT_NO_FATAL_FAILURE(gravaPdf(r, "rel05.pdf", linhas, erro));
  const QString texto = linhas.join(u'\n');
  ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
  for (const char *t : {"Rel-05", "Ranking dos Setores", "Mercado : MERCADO À VISTA",
                        "Período Cotações : 09/12/2024 a 16/12/2024", "Setores : 10 Melhores",
                        "Item Setor Descrição Ações Variação (%)", "1 Bancos Bancos 2 7,50",
                        "3 EneEle Energia Elétrica 3 1,33", "6 Saude Saúde 1 -6,00"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();

  Planilha p;
  t_exportacao_ranking e;
  e.setores = true;
  e.des_indicador = r.des_indicador;
  e.indicador = 1;
  e.des_nro = r.des_nro;
  e.linhas = r.linhas;
  PreenchePlanilhaRanking(p, e);
  const QString xlsx = m_pasta.filePath(QStringLiteral("setores.xlsx"));
  ASSERT_TRUE(p.grava(xlsx, erro)) << erro.toStdString();
  const LeitorXlsx::Pasta lida(xlsx);
  ASSERT_TRUE(lida.erro.isEmpty()) << lida.erro.toStdString();
  EXPECT_EQ(lida.folhas, QStringList{QStringLiteral("Ranking dos Setores")});
  const struct {
    int linha, coluna;
    const char *texto;
  } textos[] = {{2, 13, "Setores: "}, {4, 1, "Item"}, {4, 2, "Setor"}, {4, 3, "Descrição"},
                {4, 8, "Ações"},      {4, 9, "Variação (%)"}, {5, 2, "Bancos"}, {7, 3, "Energia Elétrica"}};
  for (const auto &t : textos) {
    SCOPED_TRACE(t.texto);
    EXPECT_EQ(lida.texto(t.linha, t.coluna), QString::fromUtf8(t.texto));
    if (t.linha == 4 || t.linha == 2) {
      EXPECT_TRUE(lida.estilo(t.linha, t.coluna).negrito);
    }
  }
  // The one-stock sector shows 1 in "Ações".
  ASSERT_NE(lida.celula(10, 8), nullptr);
  EXPECT_EQ(lida.celula(10, 8)->numero(), 1);
  EXPECT_EQ(lida.estilo(10, 8).alinhamento, QStringLiteral("center"));
  EXPECT_EQ(lida.celula(10, 9)->numero(), -6);
  EXPECT_EQ(lida.estilo(10, 9).formato, QStringLiteral("#,##0.00"));
  // The file keeps whole pixels of the width.
  EXPECT_NEAR(lida.largura(1), 8.18, 0.08);
  EXPECT_NEAR(lida.largura(8), 8.09, 0.08);
  EXPECT_EQ(p.larguraColuna(1), 8.18);
  EXPECT_EQ(p.larguraColuna(8), 8.09);
}

}  // namespace
