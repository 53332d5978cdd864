#include "core/base/Global.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/sync/Desdobramentos.h"
#include "platform/ShellOpen.h"
#include "tests/support/DataModuleFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString cpfUsuario = QStringLiteral("12345678909");

class DesdobraAgrupaTeste : public DataModuleTest {
protected:
  void preparaTeste() override
  {
    ShellOpen::setOpener([this](const QString &arquivo) {
      m_abertos << arquivo;
      return m_abreArquivo;
    });
    restauraBancoLocal();
    conecta();

    g_idf_usuario = 1;
    g_idf_perfil = 1;
    g_cpf_usuario = cpfUsuario;
    g_parame.cod_mercado = 0;
    g_sql_tipo_mercado = ObtemSqlTipoMercado(0);
    g_dat_acao_nova = EncodeDate(2030, 1, 1);  // no stock counts as new
  }
  void TearDown() override
  {
    ShellOpen::setOpener({});
    DataModuleTest::TearDown();
  }


  static QString acao(const QString &codigo, const QString &descricao, const QString &tipo,
                      const QString &mercado = QStringLiteral("010"))
  {
    return QStringLiteral("insert into ACAO (COD_ACAO, DES_ACAO, COD_TIPO_ACAO, COD_TIPO_MERCADO)"
                          " values ('%1', '%2', '%3', '%4')")
        .arg(codigo, descricao, tipo, mercado);
  }
  static QString fechamento(const QString &codigo, const char *data, const char *valor)
  {
    return QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_FECHAMENTO) values ('%1', '%2', %3)")
        .arg(codigo, QLatin1String(data), QLatin1String(valor));
  }

  QByteArray conteudoArquivo() const
  {
    QFile f(arquivoDesdobraAgrupa());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void criaArquivo(const QByteArray &conteudo) const
  {
    QFile f(arquivoDesdobraAgrupa());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
  }

  bool m_abreArquivo = true;
  QStringList m_abertos;
};

// ---------------------------------------------------------------- detection

TEST_F(DesdobraAgrupaTeste, DetectionAppendsTheSplitAndTheGroupingLinesAsUtf8WithCrLf)
{
  executaLocal({
      acao(QStringLiteral("PETR4"), QStringLiteral("PETROBRAS"), QStringLiteral("PN")),
      // Its jump from 40 to 10 lies before the previous quote: not examined.
      fechamento(QStringLiteral("PETR4"), "2025-03-13", "40"),
      fechamento(QStringLiteral("PETR4"), "2025-03-14", "10.00"),
      fechamento(QStringLiteral("PETR4"), "2025-03-17", "5.00"),
      // A new stock (first quote after g_dat_acao_nova): its label carries " *".
      acao(QStringLiteral("VALE3"), QStringLiteral("VALE"), QStringLiteral("ON")),
      fechamento(QStringLiteral("VALE3"), "2025-03-14", "1.20"),
      fechamento(QStringLiteral("VALE3"), "2025-03-17", "12.00"),
      // A previous close of 0: nothing to measure.
      acao(QStringLiteral("ITSA4"), QStringLiteral("ITAUSA"), QStringLiteral("PN")),
      fechamento(QStringLiteral("ITSA4"), "2025-03-13", "9"),
      fechamento(QStringLiteral("ITSA4"), "2025-03-14", "0"),
      fechamento(QStringLiteral("ITSA4"), "2025-03-17", "9"),
      // A single quote, between two stocks in code order.
      acao(QStringLiteral("MGLU3"), QStringLiteral("MAGAZ LUIZA"), QStringLiteral("ON")),
      fechamento(QStringLiteral("MGLU3"), "2025-03-17", "4"),
      // Latest quote older than the latest quote date.
      acao(QStringLiteral("WEGE3"), QStringLiteral("WEG"), QStringLiteral("ON")),
      fechamento(QStringLiteral("WEGE3"), "2025-03-12", "40"),
      fechamento(QStringLiteral("WEGE3"), "2025-03-13", "20"),
      // Another market.
      acao(QStringLiteral("PETR4F"), QStringLiteral("PETROBRAS"), QStringLiteral("PN"), QStringLiteral("020")),
      fechamento(QStringLiteral("PETR4F"), "2025-03-14", "10"),
      fechamento(QStringLiteral("PETR4F"), "2025-03-17", "5"),
  });
  g_dat_cot_maxima = EncodeDate(2025, 3, 17);
  g_dat_acao_nova = EncodeDate(2025, 3, 14);
  criaArquivo(QByteArrayLiteral("linha anterior\r\n"));

  DetectaDesdobraAgrupa();

  // In the user's data folder, never beside the program.
  EXPECT_EQ(arquivoDesdobraAgrupa(), pastaDados() + QStringLiteral("DesdobraAgrupa.txt"));
  EXPECT_EQ(conteudoArquivo(),
            QByteArrayLiteral("linha anterior\r\n"
                              "- DESDOBRAMENTO da a\xC3\xA7\xC3\xA3o \"PETR4 - PETROBRAS PN\", a partir de 14/03/2025,"
                              " na propor\xC3\xA7\xC3\xA3o de 2:1.\r\n"
                              "- AGRUPAMENTO da a\xC3\xA7\xC3\xA3o \"VALE3 - VALE ON *\", a partir de 14/03/2025,"
                              " na propor\xC3\xA7\xC3\xA3o de 1:10.\r\n"));
  // A user without maintenance rights does not see it; the file waits.
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(m_abertos.isEmpty());
}

TEST_F(DesdobraAgrupaTeste, DetectionThresholdsAndProportionsRoundByTheSharedRule)
{
  struct Caso {
    const char *codigo;
    const char *anterior;
    const char *ultimo;
    const char *proporcao;  // the line's ending; nullptr: nothing reported
  };
  const Caso casos[] = {
      {"CASO01", "10.00", "5.55", "2:1."},    // -44.50 % -> -45
      {"CASO02", "10.00", "5.5501", "2:1."},  // -44.499 % -> -45 (0.499 goes away from zero)
      {"CASO03", "10.00", "5.5502", nullptr}, // -44.498 % -> -44
      {"CASO04", "10.00", "5.56", nullptr},   // -44.40 %
      {"CASO05", "1.00", "0.40", nullptr},    // latest close rounds to 0
      {"CASO06", "1.00", "0.499", "2:1."},    // ... but 0.499 rounds to 1
      {"CASO07", "30.00", "10.00", "3:1."},
      {"CASO08", "26.00", "10.00", "3:1."},   // ratio 2.6
      {"CASO09", "24.00", "10.00", "2:1."},   // ratio 2.4
      {"CASO10", "10.00", "19.50", "1:2."},   // +95 %
      {"CASO11", "10.00", "19.44", nullptr},  // +94.4 %
      {"CASO12", "1.00", "10.00", "1:10."},
  };
  QStringList comandos;
  QStringList esperadas;
  for (const Caso &c : casos) {
    const QString codigo = QLatin1String(c.codigo);
    comandos << acao(codigo, QStringLiteral("CASO"), QStringLiteral("ON"))
             << fechamento(codigo, "2025-03-14", c.anterior) << fechamento(codigo, "2025-03-17", c.ultimo);
    if (c.proporcao)
      esperadas << QStringLiteral("- %1 da ação \"%2 - CASO ON\", a partir de 14/03/2025, na proporção de %3")
                       .arg(QLatin1String(c.proporcao).startsWith(QLatin1String("1:")) ? "AGRUPAMENTO"
                                                                                       : "DESDOBRAMENTO",
                            codigo, QLatin1String(c.proporcao));
  }
  executaLocal(comandos);
  g_dat_cot_maxima = EncodeDate(2025, 3, 17);

  DetectaDesdobraAgrupa();

  QStringList linhas = QString::fromUtf8(conteudoArquivo()).split(QStringLiteral("\r\n"));
  EXPECT_EQ(linhas.takeLast(), QString());
  EXPECT_EQ(linhas, esperadas);
}

// The file the user is shown stays in the data folder for the user to read,
// whatever the program that took it does with it (a terminal program with
// no terminal shows nothing and still says it opened it): nothing deletes
// it later. Seen, it is not shown again; the next line written starts a new
// list in its place. A file no program took is shown again next time.
TEST_F(DesdobraAgrupaTeste, TheSplitsFileStaysForTheUser)
{
  // No file: nothing to show.
  MostraDesdobraAgrupa();
  EXPECT_TRUE(m_dialogos->texts().isEmpty());
  EXPECT_TRUE(m_abertos.isEmpty());

  // A user with maintenance rights sees it at the end of the detection.
  executaLocal({
      acao(QStringLiteral("PETR4"), QStringLiteral("PETROBRAS"), QStringLiteral("PN")),
      fechamento(QStringLiteral("PETR4"), "2025-03-14", "10.00"),
      fechamento(QStringLiteral("PETR4"), "2025-03-17", "5.00"),
  });
  g_dat_cot_maxima = EncodeDate(2025, 3, 17);
  g_cpf_usuario = cpfAdministrador();
  DetectaDesdobraAgrupa();
  const QString aviso = QStringLiteral("Desdobramentos/Agrupamentos encontrados em \"DesdobraAgrupa.txt\".");
  EXPECT_EQ(m_dialogos->texts(), QStringList{aviso});
  EXPECT_EQ(m_abertos, QStringList{arquivoDesdobraAgrupa()});
  const QByteArray lista = conteudoArquivo();
  ASSERT_TRUE(lista.startsWith("- DESDOBRAMENTO da a\xC3\xA7\xC3\xA3o \"PETR4 - PETROBRAS PN\"")) << lista.toStdString();

  // Past the second the file used to be given before it was deleted, with
  // the events of that time run: still there, whole.
  QTest::qWait(1100);
  EXPECT_EQ(conteudoArquivo(), lista);

  // Seen: the next sign-in or import has nothing to show, and the file stays.
  m_dialogos->clear();
  MostraDesdobraAgrupa();
  EXPECT_TRUE(m_dialogos->texts().isEmpty());
  EXPECT_EQ(m_abertos.size(), 1);
  EXPECT_EQ(conteudoArquivo(), lista);

  // The next event found starts a new list in its place, shown in its turn.
  GravaDesdobraAgrupa(QStringLiteral("- nova"));
  EXPECT_EQ(conteudoArquivo(), QByteArrayLiteral("- nova\r\n"));
  GravaDesdobraAgrupa(QStringLiteral("- outra"));
  EXPECT_EQ(conteudoArquivo(), QByteArrayLiteral("- nova\r\n- outra\r\n"));
  MostraDesdobraAgrupa();
  EXPECT_EQ(m_dialogos->texts(), QStringList{aviso});
  EXPECT_EQ(m_abertos.size(), 2);

  // Another user of this machine has a file of their own.
  const QString proprio = arquivoDesdobraAgrupa();
  QTemporaryDir outraCasa;
  const QString casa = g_dir_usuario;
  g_dir_usuario = outraCasa.path();
  EXPECT_NE(arquivoDesdobraAgrupa(), proprio);
  MostraDesdobraAgrupa();
  g_dir_usuario = casa;
  EXPECT_EQ(m_abertos.size(), 2);

  // A file that no program opened keeps its lines for the next time, and
  // the user is told where it is.
  GravaDesdobraAgrupa(QStringLiteral("x"));
  m_dialogos->clear();
  m_abreArquivo = false;
  MostraDesdobraAgrupa();
  EXPECT_EQ(m_dialogos->texts(),
            (QStringList{aviso, QStringLiteral("Não foi possível abrir o arquivo: ") + proprio}));
  m_abreArquivo = true;
  m_dialogos->clear();
  MostraDesdobraAgrupa();
  EXPECT_EQ(m_dialogos->texts(), QStringList{aviso});
  EXPECT_EQ(conteudoArquivo(), QByteArrayLiteral("x\r\n"));
}

// -------------------------------------------------------------- application

class DesdobraAgrupaAplicacaoTeste : public DesdobraAgrupaTeste {
protected:
  void preparaTeste() override
  {
    DesdobraAgrupaTeste::preparaTeste();
    if (HasFatalFailure())
      return;
    executaLocal({
        acao(QStringLiteral("ABCD3"), QStringLiteral("ABCD"), QStringLiteral("ON")),
        acao(QStringLiteral("ABCD3F"), QStringLiteral("ABCD"), QStringLiteral("ON"), QStringLiteral("020")),
        acao(QStringLiteral("ABCD4"), QStringLiteral("ABCD"), QStringLiteral("PN")),
    });
    repoeCotacoes();
  }

  void repoeCotacoes()
  {
    QStringList comandos{QStringLiteral("delete from COTACAO")};
    for (const char *codigo : {"ABCD3", "ABCD3F", "ABCD4"})
      for (const char *data : {"2025-03-13", "2025-03-14", "2025-03-17"})
        comandos << QStringLiteral("insert into COTACAO (COD_ACAO, DAT_ACAO, VLR_ABERTURA, VLR_MAXIMO, VLR_MINIMO,"
                                   " VLR_FECHAMENTO, QTD_NEGOCIOS, QTD_TITULOS, VLR_VOLUME)"
                                   " values ('%1', '%2', 10.0001, 10.0003, 9.9999, 10.0000, 123, 4567, 45678.91)")
                        .arg(QLatin1String(codigo), QLatin1String(data));
    executaLocal(comandos);
  }

  // Every quote as "code date: open max min close trades shares volume".
  QStringList cotacoes()
  {
    return consultaLocal(QStringLiteral(
                             "select COD_ACAO || ' ' || DAT_ACAO || ': ' || VLR_ABERTURA || ' ' || VLR_MAXIMO"
                             " || ' ' || VLR_MINIMO || ' ' || VLR_FECHAMENTO || ' ' || QTD_NEGOCIOS || ' '"
                             " || QTD_TITULOS || ' ' || VLR_VOLUME from COTACAO order by COD_ACAO, DAT_ACAO"))
        .split(QLatin1Char(';'));
  }

  static QStringList esperadas(const QStringList &alteradas, const char *precos)
  {
    QStringList linhas;
    for (const char *codigo : {"ABCD3", "ABCD3F", "ABCD4"})
      for (const char *data : {"2025-03-13", "2025-03-14", "2025-03-17"}) {
        const QString chave = QStringLiteral("%1 %2").arg(QLatin1String(codigo), QLatin1String(data));
        linhas << chave + QStringLiteral(": ")
                      + (alteradas.contains(chave) ? QLatin1String(precos)
                                                   : QLatin1String("10.0001 10.0003 9.9999 10.0000"))
                      + QStringLiteral(" 123 4567 45678.91");
      }
    return linhas;
  }
};

TEST_F(DesdobraAgrupaAplicacaoTeste, PricesUpToTheDateAreDividedOrMultipliedToFourExactDecimals)
{
  struct Caso {
    const char *tipo;
    const char *data;
    const char *proporcao;
    const char *modoCodigo;
    QStringList alteradas;
    const char *precos;  // the four prices of the changed quotes
  };
  // The four-decimal columns take each exact result rounded once, halves
  // away from zero: 10.0001 / 2 = 5.00005 is stored as 5.0001.
  const Caso casos[] = {
      {"D", "14/03/2025", "2", "U", {"ABCD3 2025-03-13", "ABCD3 2025-03-14"}, "5.0001 5.0002 5.0000 5.0000"},
      {"AGRUPAMENTO", "14/03/2025", "3", "V",
       {"ABCD3 2025-03-13", "ABCD3 2025-03-14", "ABCD3F 2025-03-13", "ABCD3F 2025-03-14"},
       "30.0003 30.0009 29.9997 30.0000"},
      {"DESDOBRAMENTO", "13/03/2025", "1,5", "U", {"ABCD3 2025-03-13"}, "6.6667 6.6669 6.6666 6.6667"},
      {"A", "17/03/2025", "1,5", "V",
       {"ABCD3 2025-03-13", "ABCD3 2025-03-14", "ABCD3 2025-03-17", "ABCD3F 2025-03-13", "ABCD3F 2025-03-14",
        "ABCD3F 2025-03-17"},
       "15.0002 15.0005 14.9999 15.0000"},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.tipo, c.data, c.proporcao, c.modoCodigo).toStdString());
    repoeCotacoes();
    AplicaDesdobraAgrupa(QLatin1String(c.tipo), QStringLiteral("ABCD3"), QLatin1String(c.data),
                         QLatin1String(c.proporcao), QLatin1String(c.modoCodigo), QStringLiteral("C"));
    EXPECT_EQ(cotacoes(), esperadas(c.alteradas, c.precos));
  }
}

TEST_F(DesdobraAgrupaAplicacaoTeste, CommitModeNCommitsAndEmptiesTheHighlightsOtherModesLeaveBoth)
{
  const QString destaques = QStringLiteral("select COD_ACAO, IDF_USUARIO from ACAO_DESTAQUE order by IDF_USUARIO");
  for (const char *modo : {"N", "C"}) {
    SCOPED_TRACE(modo);
    repoeCotacoes();
    executaLocal({
        QStringLiteral("delete from ACAO_DESTAQUE"),
        QStringLiteral("insert into ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL)"
                       " values (0, '2025-03-17', 'ABCD3', 1, 1)"),
        QStringLiteral("insert into ACAO_DESTAQUE (COD_MERCADO, DAT_ACAO, COD_ACAO, IDF_USUARIO, IDF_PERFIL)"
                       " values (0, '2025-03-17', 'ABCD3', 2, 2)"),
    });
    AplicaDesdobraAgrupa(QStringLiteral("D"), QStringLiteral("ABCD3"), QStringLiteral("17/03/2025"),
                         QStringLiteral("2"), QStringLiteral("U"), QLatin1String(modo));
    m_dtm->ibtransAcoes().Rollback();
    const bool confirmado = QLatin1String(modo) == QLatin1String("N");
    EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from COTACAO where VLR_FECHAMENTO = 5")),
              confirmado ? QStringLiteral("3") : QStringLiteral("0"));
    EXPECT_EQ(consultaLocal(destaques), confirmado ? QStringLiteral("ABCD3|2") : QStringLiteral("ABCD3|1;ABCD3|2"));
  }
}

TEST_F(DesdobraAgrupaAplicacaoTeste, ArgumentsThatNoCallerPassesAreRefusedBeforeAnyChange)
{
  struct Caso {
    const char *tipo;
    const char *data;
    const char *proporcao;
    const char *mensagem;
  };
  const Caso casos[] = {
      {"X", "14/03/2025", "2", "Tipo de correção de cotações inválido: \"X\"."},
      {"D", "14/03/2025", "dois", "Proporção inválida: \"dois\"."},
      {"D", "14/03/2025", "1.000,5", "Proporção inválida: \"1.000,5\"."},
      {"D", "14/03/2025", "0", "Proporção inválida: \"0\"."},
      {"A", "31/02/2025", "2", "Data inválida: \"31/02/2025\"."},
  };
  const QStringList antes = cotacoes();
  for (const Caso &c : casos) {
    try {
      AplicaDesdobraAgrupa(QString::fromUtf8(c.tipo), QStringLiteral("ABCD3"), QLatin1String(c.data),
                           QString::fromUtf8(c.proporcao), QStringLiteral("U"), QStringLiteral("N"));
      ADD_FAILURE() << "accepted " << c.tipo << " " << c.data << " " << c.proporcao;
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.mensagem));
    }
  }
  EXPECT_EQ(cotacoes(), antes);
}

}  // namespace
