/*
 * Checks a generator of synthetic COTAHIST quote files by reading its output back with parsing
 * code kept here. A parameter set goes into GeradorCotahist, whose lines, dates, expected quotes
 * and written files are then compared with one another and with fixed column positions. The column
 * helpers use 1-based inclusive positions throughout. Archive checks run the external unzip
 * command, and the comparison with the exchange's demo file needs that file on disk; without them
 * these tests skip.
 */
#include "tests/support/cotahist/GeradorCotahist.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

std::string texto(const QByteArray &b) { return b.toStdString(); }

// Columns count from 1 and both ends are included, so campo(l, 3, 10) becomes mid(2, 8) and gives
// the eight digits of the date.
QByteArray campo(const QByteArray &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

bool soDigitos(const QByteArray &t)
{
  // The empty check is needed because all_of is true for an empty range, so a field beyond the end
  // of a short line would otherwise pass as numeric.
  return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The numeric fields of a quote record (1-based, inclusive): zero-padded
// digits, never blanks.
struct Faixa {
  const char *nome;
  int de, ate;
};
// Columns 50-52 are left out because the term may be blank, and 53-56 and 231-242 because they
// hold text such as the currency and the ISIN.
const Faixa g_numericos[] = {
    {"data", 3, 10},        {"bdi", 11, 12},      {"abertura", 57, 69},  {"maximo", 70, 82},
    {"minimo", 83, 95},     {"medio", 96, 108},   {"ultimo", 109, 121},  {"oferta compra", 122, 134},
    {"oferta venda", 135, 147}, {"negocios", 148, 152}, {"titulos", 153, 170}, {"volume", 171, 188},
    {"exercicio", 189, 201}, {"indopc", 202, 202}, {"vencimento", 203, 210}, {"fatcot", 211, 217},
    {"pontos", 218, 230},   {"dismes", 243, 245},
};

// A quote record read the way the importer reads it.
CotacaoEsperada le(const QByteArray &l)
{
  CotacaoEsperada c;
  c.codAcao = QString::fromLatin1(campo(l, 13, 24)).trimmed();
  const QByteArray prazo = campo(l, 50, 52);
  // A filled term becomes part of the code, so a forward ticker ending in T with term 030 ends in
  // T030. Without it, different terms of one share would get the same code on the same day. Blanks
  // and 000 add nothing.
  if (prazo != "   " && prazo != "000")
    c.codAcao += QString::fromLatin1(prazo);
  c.datAcao = QDate::fromString(QString::fromLatin1(campo(l, 3, 10)), QStringLiteral("yyyyMMdd"));
  c.codTipoMercado = QString::fromLatin1(campo(l, 25, 27));
  c.desAcao = QString::fromLatin1(campo(l, 28, 39)).trimmed();
  // Kept untrimmed, unlike the code and the name, so the expected quote must carry the same three
  // characters, padding included.
  c.codTipoAcao = QString::fromLatin1(campo(l, 40, 42));
  c.vlrAbertura = campo(l, 57, 69).toLongLong();
  c.vlrMaximo = campo(l, 70, 82).toLongLong();
  c.vlrMinimo = campo(l, 83, 95).toLongLong();
  c.vlrFechamento = campo(l, 109, 121).toLongLong();
  c.qtdNegocios = campo(l, 148, 152).toInt();
  c.qtdTitulos = campo(l, 153, 170).toLongLong();
  c.vlrVolume = campo(l, 171, 188).toLongLong();
  c.fatorCotacao = campo(l, 211, 217).toInt();
  return c;
}

QString mostra(const CotacaoEsperada &c)
{
  // Turns a quote into one string so that a failed comparison prints every field at once. The
  // brackets make leading and trailing blanks in the name and kind visible.
  return QStringLiteral("%1 %2 %3 [%4] [%5] %6 %7 %8 %9 %10 %11 %12 f%13")
      .arg(c.codAcao, c.datAcao.toString(Qt::ISODate), c.codTipoMercado, c.desAcao, c.codTipoAcao)
      .arg(c.vlrAbertura).arg(c.vlrMaximo).arg(c.vlrMinimo).arg(c.vlrFechamento)
      .arg(c.qtdNegocios).arg(c.qtdTitulos).arg(c.vlrVolume).arg(c.fatorCotacao);
}

// Two weeks of November 2024 with its two holidays, a broad mix.
ParametrosCotahist misto()
{
  ParametrosCotahist p;
  p.primeiraData = QDate(2024, 11, 4);
  // Twelve trading days from Monday 4 November end on the 21st, since the 15th and the 20th are
  // skipped; without the holidays they would end on the 19th. The header and trailer checks rely
  // on that last date.
  p.diasUteis = 12;
  p.acoes = 200;
  p.feriados = {QDate(2024, 11, 15), QDate(2024, 11, 20)};
  p.semente = 20241108;
  p.pctFatorMil = 20;
  return p;
}

// The same market on Friday 08/11/2024 alone, as a daily file holds it.
ParametrosCotahist diaMisto()
{
  ParametrosCotahist p = misto();
  // With a single day the first date is also the last, so the archive name can be built from
  // primeiraData.
  p.diasUteis = 1;
  p.primeiraData = QDate(2024, 11, 8);
  return p;
}

struct Saida {
  int codigo = -1;
  QByteArray texto;
};

Saida unzip(const QStringList &argumentos)
{
  QProcess p;
  p.start(QStringLiteral("unzip"), argumentos);
  p.waitForFinished(30000);
  // A crashed process yields -1, so its exit code is never taken for a result of unzip. Only
  // standard output is kept; messages on standard error do not reach the comparisons.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
}

}  // namespace

TEST(GeradorCotahist, LinesHaveTheExchangeLayout)
{
  const GeradorCotahist g(misto());
  const QList<QByteArray> linhas = g.linhas();
  // One header, one trailer and 200 quotes on each of 12 days make 2402 lines, the same number the
  // trailer must state.
  ASSERT_EQ(linhas.size(), 2 + 12 * 200);

  for (const QByteArray &l : linhas)
    ASSERT_EQ(l.size(), GeradorCotahist::TamanhoLinha) << texto(l);

  // The year comes from the first trading day and the full date from the last one. With the
  // two-digit record type in front this fills columns 1-31, and the trailer's count follows in
  // 32-42.
  const QByteArray alto = "COTAHIST.2024BOVESPA 20241121";
  EXPECT_EQ(texto(linhas.first().left(31)), texto("00" + alto));
  EXPECT_EQ(texto(linhas.last().left(42)), texto("99" + alto + "00000002402"));
  EXPECT_EQ(linhas.first().mid(31).count(' '), 245 - 31);
  EXPECT_EQ(linhas.last().mid(42).count(' '), 245 - 42);

  const QByteArray crlf = g.texto();
  // 245 columns plus CR and LF make 247 bytes per line. The product holds only if the last line is
  // terminated too.
  EXPECT_EQ(crlf.size(), linhas.size() * 247);
  EXPECT_EQ(crlf.count("\r\n"), linhas.size());
  const QByteArray lf = g.texto(FimDeLinha::Lf);
  EXPECT_EQ(lf.size(), linhas.size() * 246);
  EXPECT_FALSE(lf.contains('\r'));

  const QDate ultima = g.datas().last();
  // Starts after the header and stops before the trailer, so the body sees quote records only.
  for (qsizetype i = 1; i + 1 < linhas.size(); ++i) {
    const QByteArray &l = linhas[i];
    SCOPED_TRACE(texto(l));
    ASSERT_EQ(texto(l.left(2)), "01");
    for (const Faixa &f : g_numericos)
      EXPECT_TRUE(soDigitos(campo(l, f.de, f.ate))) << f.nome;
    EXPECT_EQ(texto(campo(l, 53, 56)), "R$  ");
    EXPECT_EQ(texto(campo(l, 202, 202)), "0");
    EXPECT_EQ(texto(campo(l, 218, 230)), "0000000000000");
    EXPECT_TRUE(campo(l, 211, 217) == "0000001" || campo(l, 211, 217) == "0001000");
    EXPECT_EQ(texto(campo(l, 231, 232)), "BR");

    const QByteArray mercado = campo(l, 25, 27);
    const QByteArray prazo = campo(l, 50, 52);
    const bool opcao = mercado == "070" || mercado == "080";
    if (opcao) {
      EXPECT_EQ(texto(prazo), "000");
      EXPECT_GT(campo(l, 189, 201).toLongLong(), 0);
      const QDate vence = QDate::fromString(QString::fromLatin1(campo(l, 203, 210)), QStringLiteral("yyyyMMdd"));
      // Expiry is compared with the last day of the whole file, not the record's own date, so no
      // option expires while it is still being quoted.
      EXPECT_GT(vence, ultima);
      // dayOfWeek counts from Monday as 1, so below 6 means Monday to Friday.
      EXPECT_LT(vence.dayOfWeek(), 6);
    } else {
      EXPECT_EQ(texto(campo(l, 203, 210)), "99991231");
      EXPECT_EQ(texto(campo(l, 189, 201)), "0000000000000");
      if (mercado == "030") {
        EXPECT_TRUE(prazo == "030" || prazo == "060" || prazo == "090") << texto(prazo);
      } else {
        EXPECT_EQ(texto(prazo), "   ");
      }
    }

    const qint64 ab = campo(l, 57, 69).toLongLong(), ma = campo(l, 70, 82).toLongLong(),
                 mi = campo(l, 83, 95).toLongLong(), me = campo(l, 96, 108).toLongLong(),
                 fe = campo(l, 109, 121).toLongLong(), n = campo(l, 148, 152).toLongLong(),
                 q = campo(l, 153, 170).toLongLong(), vol = campo(l, 171, 188).toLongLong(),
                 fator = campo(l, 211, 217).toLongLong();
    EXPECT_GE(mi, 1);
    EXPECT_TRUE(mi <= ab && ab <= ma && mi <= fe && fe <= ma && mi <= me && me <= ma);
    EXPECT_GE(n, 1);
    // Each trade moves at least one share, so the quantity can never be below the number of
    // trades.
    EXPECT_GE(q, n);
    // The volume is the quantity at a price inside the day's range.
    EXPECT_GE(vol * fator + fator, q * mi);
    EXPECT_LE(vol * fator - fator, q * ma);
    // A single trade has a single price, so open, high, low and close must coincide.
    if (n == 1) {
      EXPECT_TRUE(ab == ma && ma == mi && mi == fe);
    }
  }
}

TEST(GeradorCotahist, RecordsReadBackAsExpectedAndNeverRepeat)
{
  const GeradorCotahist g(misto());
  const QList<QByteArray> linhas = g.linhas();
  const QList<CotacaoEsperada> &esperadas = g.cotacoes();
  ASSERT_EQ(esperadas.size(), linhas.size() - 2);

  QSet<QString> chaves;
  QSet<QString> codigos;
  for (qsizetype i = 0; i < esperadas.size(); ++i) {
    EXPECT_EQ(mostra(le(linhas[i + 1])), mostra(esperadas[i]));
    const QString chave = esperadas[i].codAcao + esperadas[i].datAcao.toString(Qt::ISODate);
    EXPECT_FALSE(chaves.contains(chave)) << chave.toStdString();
    chaves.insert(chave);
    codigos.insert(esperadas[i].codAcao);
  }
  // The acoes parameter counts distinct codes, with forwards and options included. As code and
  // date never repeat, 200 codes over 12 days fill all 2400 quotes only if every code trades every
  // day.
  EXPECT_EQ(codigos.size(), 200);

  // The mix the importer has to cope with.
  QMap<QString, int> mercados;
  bool fundo = false, acento = false, acimaDeMil = false, centavos = false, fatorMil = false,
       termoNoCodigo = false;
  for (const CotacaoEsperada &c : esperadas) {
    ++mercados[c.codTipoMercado];
    fundo |= c.desAcao.startsWith(QStringLiteral("FII "));
    acento |= c.desAcao.contains(QChar(0xC7)) || c.desAcao.contains(QChar(0xDA));  // Ç, Ú
    // Prices are whole hundredths, so 100000 stands for 1000.00 and values below 100 are under
    // 1.00. Quotes with factor 1000 are excluded because their price refers to a thousand shares.
    acimaDeMil |= c.vlrFechamento > 100000 && c.fatorCotacao == 1;
    centavos |= c.vlrFechamento < 100 && c.fatorCotacao == 1;
    fatorMil |= c.fatorCotacao == 1000;
    termoNoCodigo |= c.codTipoMercado == u"030" && c.codAcao.endsWith(QStringLiteral("T030"));
  }
  for (const char *m : {"010", "020", "030", "070", "080"})
    EXPECT_GT(mercados.value(QString::fromLatin1(m)), 0) << m;
  EXPECT_GT(mercados.value(QStringLiteral("010")), esperadas.size() / 2);
  EXPECT_TRUE(fundo);
  EXPECT_TRUE(acento);
  EXPECT_TRUE(acimaDeMil);
  EXPECT_TRUE(centavos);
  EXPECT_TRUE(fatorMil);
  EXPECT_TRUE(termoNoCodigo);
  // Latin-1 on disk: one byte per accented letter.
  EXPECT_TRUE(g.texto().contains('\xC7') || g.texto().contains('\xDA'));
  // These two bytes are Ç in UTF-8. Such an encoding would also lengthen the name and push the
  // later columns out of place.
  EXPECT_FALSE(g.texto().contains("\xC3\x87"));
}

TEST(GeradorCotahist, SameSeedGivesTheSameBytes)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const GeradorCotahist a(misto()), b(misto());
  EXPECT_TRUE(a.texto() == b.texto());
  // Both archives share a base name and differ only in directory, because the member's name is
  // derived from the archive's and a different one would change the bytes.
  const QString za = dir.filePath(QStringLiteral("a/COTAHIST_D19112024.ZIP"));
  const QString zb = dir.filePath(QStringLiteral("b/COTAHIST_D19112024.ZIP"));
  QDir(dir.path()).mkpath(QStringLiteral("a"));
  QDir(dir.path()).mkpath(QStringLiteral("b"));
  QString erro;
  ASSERT_TRUE(a.gravaZip(za, FalhaZip::Nenhuma, &erro)) << erro.toStdString();
  ASSERT_TRUE(b.gravaZip(zb, FalhaZip::Nenhuma, &erro)) << erro.toStdString();
  QFile fa(za), fb(zb);
  ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
  // Whole archives are compared, headers included, so a timestamp taken from the clock would break
  // this even with equal contents.
  EXPECT_TRUE(fa.readAll() == fb.readAll());

  ParametrosCotahist outra = misto();
  outra.semente += 1;
  EXPECT_FALSE(GeradorCotahist(outra).texto() == a.texto());
}

TEST(GeradorCotahist, SkipsWeekendsAndHolidays)
{
  ParametrosCotahist p;
  p.primeiraData = QDate(2024, 12, 21);  // a Saturday
  p.diasUteis = 6;
  p.acoes = 5;
  p.feriados = {QDate(2024, 12, 24), QDate(2024, 12, 25), QDate(2025, 1, 1)};
  const GeradorCotahist g(p);
  // The Saturday start moves to Monday the 23rd; the 24th and 25th are holidays, the 28th and 29th
  // a weekend, and 1 January a holiday. Skipped days do not count towards the six.
  const QList<QDate> esperadas = {QDate(2024, 12, 23), QDate(2024, 12, 26), QDate(2024, 12, 27),
                                  QDate(2024, 12, 30), QDate(2024, 12, 31), QDate(2025, 1, 2)};
  EXPECT_EQ(g.datas(), esperadas);

  // Reads the dates from the records themselves, so datas() and the written lines are checked
  // separately. A set is used because five records share each date.
  QSet<QDate> noArquivo;
  for (const QByteArray &l : g.linhas())
    if (l.startsWith("01"))
      noArquivo.insert(QDate::fromString(QString::fromLatin1(campo(l, 3, 10)), QStringLiteral("yyyyMMdd")));
  EXPECT_EQ(noArquivo, QSet<QDate>(esperadas.begin(), esperadas.end()));
  // Header and trailer: the first day's year, the last day's date.
  EXPECT_EQ(texto(g.linhas().first().mid(2, 29)), "COTAHIST.2024BOVESPA 20250102");
}

TEST(GeradorCotahist, TextFaultsBreakOnlyWhatTheyName)
{
  ParametrosCotahist p = misto();
  p.diasUteis = 2;
  p.acoes = 20;
  // Header and trailer plus 20 quotes on each of two days: 42 lines, of which index 41 is the
  // trailer and index 40 the last quote.
  const int sadias = 2 + 2 * 20;
  struct Caso {
    FalhaTexto falha;
    int linhas;
    const char *cabecalho;  // columns 3-10
    const char *ultima;     // record type of the last line
    int contagem;           // the trailer's count, -1 without trailer
    int truncada;           // index of the short line, -1 for none
  };
  const Caso casos[] = {
      {FalhaTexto::Nenhuma, sadias, "COTAHIST", "99", sadias, -1},
      {FalhaTexto::SemTrailer, sadias - 1, "COTAHIST", "01", -1, -1},
      {FalhaTexto::ContagemErrada, sadias, "COTAHIST", "99", sadias + 1, -1},
      {FalhaTexto::CabecalhoInvalido, sadias, "COTAHISX", "99", sadias, -1},
      {FalhaTexto::LinhaTruncada, sadias, "COTAHIST", "99", sadias, sadias - 2},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(static_cast<int>(c.falha));
    p.falha = c.falha;
    const GeradorCotahist g(p);
    const QList<QByteArray> l = g.linhas();
    ASSERT_EQ(l.size(), c.linhas);
    EXPECT_EQ(texto(campo(l.first(), 3, 10)), c.cabecalho);
    EXPECT_EQ(texto(l.last().left(2)), c.ultima);
    if (c.contagem >= 0) {
      EXPECT_EQ(campo(l.last(), 32, 42).toInt(), c.contagem);
    }
    for (qsizetype i = 0; i < l.size(); ++i)
      EXPECT_EQ(l[i].size(), i == c.truncada ? 160 : 245) << i;
    // A fault touches the text only: the expected quotes stay at 40 even when the last record is
    // cut short or the trailer is absent.
    EXPECT_EQ(g.cotacoes().size(), 40);
  }
}

TEST(GeradorCotahist, ZipHoldsOneMemberNamedLikeTheArchive)
{
  EXPECT_EQ(GeradorCotahist::nomeDiario(QDate(2024, 11, 8)), u"COTAHIST_D08112024.ZIP");
  EXPECT_EQ(GeradorCotahist::nomeMensal(QDate(2024, 3, 1)), u"COTAHIST_M032024.ZIP");
  EXPECT_EQ(GeradorCotahist::nomeAnual(2016), u"COTAHIST_A2016.ZIP");
  EXPECT_EQ(GeradorCotahist::nomeMembro(QStringLiteral("/x/COTAHIST_M032024.ZIP")), u"COTAHIST_M032024.TXT");

  // The skip comes after the name checks, so those run even on machines without unzip.
  if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
    GTEST_SKIP() << "unzip not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const ParametrosCotahist p = diaMisto();
  const GeradorCotahist g(p);
  const QString zip = dir.filePath(GeradorCotahist::nomeDiario(p.primeiraData));
  QString erro;
  ASSERT_TRUE(g.gravaZip(zip, FalhaZip::Nenhuma, &erro)) << erro.toStdString();
  EXPECT_EQ(texto(unzip({QStringLiteral("-Z1"), zip}).texto), "COTAHIST_D08112024.TXT\n");
  // With -p the member goes to standard output unchanged, so its bytes, CRLF included, can be
  // compared directly with texto().
  const Saida conteudo = unzip({QStringLiteral("-p"), zip});
  EXPECT_EQ(conteudo.codigo, 0);
  EXPECT_TRUE(conteudo.texto == g.texto());

  const QString txt = dir.filePath(QStringLiteral("COTAHIST_D08112024.TXT"));
  ASSERT_TRUE(g.gravaTxt(txt, &erro)) << erro.toStdString();
  QFile f(txt);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll() == g.texto());
}

TEST(GeradorCotahist, ZipFaultsAreWhatUnzipSees)
{
  if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
    GTEST_SKIP() << "unzip not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const GeradorCotahist g(diaMisto());
  const QString zip = dir.filePath(QStringLiteral("COTAHIST_D08112024.ZIP"));
  struct Caso {
    FalhaZip falha;
    const char *membros;  // unzip -Z1; empty when the archive cannot be listed
    bool testaBem;        // unzip -t finds every member sound
  };
  // A zip keeps its directory at the end, so a cut archive cannot even be listed. In the corrupted
  // one the directory still reads and only the test of the data fails.
  const Caso casos[] = {
      {FalhaZip::MembroRelativo, "COTAHIST_D08112024.TXT\n../x.txt\n", true},
      {FalhaZip::MembroAbsoluto, "COTAHIST_D08112024.TXT\n/tmp/x.txt\n", true},
      {FalhaZip::MembroOutroNome, "COTACOES.TXT\n", true},
      {FalhaZip::ArquivoCortado, "", false},
      {FalhaZip::ArquivoCorrompido, "COTAHIST_D08112024.TXT\n", false},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(static_cast<int>(c.falha));
    QString erro;
    // Every case writes to the same path, so gravaZip must replace the previous archive entirely;
    // a leftover member would show up in the next listing.
    ASSERT_TRUE(g.gravaZip(zip, c.falha, &erro)) << erro.toStdString();
    const Saida lista = unzip({QStringLiteral("-Z1"), zip});
    if (*c.membros) {
      EXPECT_EQ(lista.codigo, 0);
      EXPECT_EQ(texto(lista.texto), c.membros);
    } else {
      EXPECT_NE(lista.codigo, 0);
    }
    // Testing with -t decompresses and checks members without writing them, so the ../ and /tmp
    // names never create files.
    EXPECT_EQ(unzip({QStringLiteral("-tq"), zip}).codigo == 0, c.testaBem);
  }
}

// The demo file the exchange publishes and a generated file agree on where
// the fixed fields sit, market by market.
TEST(GeradorCotahist, FixedFieldsSitWhereTheExchangePutsThem)
{
  QFile real(QStringLiteral("/work/shared/data/cotahist/DemoCotacoesHistoricas12022003.txt"));
  if (!real.open(QIODevice::ReadOnly))
    GTEST_SKIP() << "the exchange's demo file is not here";
  const QList<QByteArray> reais = real.readAll().split('\n');
  ParametrosCotahist p = misto();
  p.diasUteis = 1;
  const QList<QByteArray> geradas = GeradorCotahist(p).linhas();

  auto primeira = [](const QList<QByteArray> &linhas, const QByteArray &mercado, const QByteArray &bdi) {
    for (const QByteArray &l : linhas)
      if (l.startsWith("01") && campo(l, 25, 27) == mercado && campo(l, 11, 12) == bdi)
        return l.left(245);
    // An empty result means no such record; the size assertions below then stop the test before
    // the shapes are compared.
    return QByteArray();
  };
  // Blank, digit or other, column by column, over the fields whose content
  // does not depend on the security.
  auto forma = [](const QByteArray &l) {
    QByteArray f = l;
    // The currency field "R$  " becomes "xx__" and any date becomes eight nines, so files from
    // different years can still match.
    for (char &c : f)
      c = c == ' ' ? '_' : (c >= '0' && c <= '9') ? '9' : 'x';
    // Ticker, name and kind are free text; the ISIN's middle depends on the kind.
    for (const auto &[de, ate] : {std::pair{13, 49}, {233, 242}})
      f.replace(de - 1, ate - de + 1, QByteArray(ate - de + 1, '.'));
    return f;
  };
  for (const auto &[mercado, bdi] : {std::pair{"010", "02"}, {"020", "96"}, {"030", "62"}, {"070", "78"}}) {
    SCOPED_TRACE(mercado);
    const QByteArray r = primeira(reais, mercado, bdi), g = primeira(geradas, mercado, bdi);
    ASSERT_EQ(r.size(), 245);
    ASSERT_EQ(g.size(), 245);
    EXPECT_EQ(texto(forma(g)), texto(forma(r)));
    // These fields are compared literally because the shape hides their values: BDI codes 02 and
    // 96 both turn into 99.
    for (const auto &[de, ate] : {std::pair{11, 12}, {25, 27}, {53, 56}, {202, 202}})
      EXPECT_EQ(texto(campo(g, de, ate)), texto(campo(r, de, ate))) << de;
    if (QByteArray(mercado) != "070") {
      EXPECT_EQ(texto(campo(g, 203, 210)), "99991231");
    }
  }
  for (int i : {0, 1}) {
    // The real file ends with a line break, so split leaves an empty last element and the trailer
    // is the one before it. Taking 245 columns also drops a trailing CR.
    const QByteArray r = i ? reais[reais.size() - 2].left(245) : reais.first().left(245);
    const QByteArray g = i ? geradas.last() : geradas.first();
    EXPECT_EQ(texto(forma(g)), texto(forma(r)));
    EXPECT_EQ(texto(g.left(11)), texto(r.left(11)));
    EXPECT_EQ(texto(campo(g, 16, 23)), "BOVESPA ");
  }
}
