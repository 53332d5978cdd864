#include "tests/support/cotahist/GeradorCotahist.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <zip.h>
#include <zlib.h>

namespace {

// splitmix64: small, fast and the same on every platform.
class Sorteio {
public:
  explicit Sorteio(quint64 semente) : m_estado(semente) {}

  quint64 proximo()
  {
    quint64 z = (m_estado += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Inclusive at both ends.
  qint64 entre(qint64 a, qint64 b)
  {
    return a + static_cast<qint64>(proximo() % static_cast<quint64>(b - a + 1));
  }
  bool chance(int pct) { return entre(0, 99) < pct; }

  template <typename T> void embaralha(QList<T> &lista)
  {
    for (qsizetype i = lista.size() - 1; i > 0; --i)
      lista.swapItemsAt(i, entre(0, i));
  }

private:
  quint64 m_estado;
};

enum class Tipo { Vista, Fracionario, Termo, Opcao, Fundo };

// One code of the file: a listed security with its fixed fields and its
// running price.
struct Papel {
  Tipo tipo = Tipo::Vista;
  QByteArray ticker;       // up to 12
  QByteArray bdi;          // 2
  QByteArray mercado;      // 3
  QByteArray nome;         // Latin-1, up to 12
  QByteArray especi;       // 10
  QByteArray prazo = "   ";
  QByteArray isin;         // 12
  int distribuicao = 100;
  int fator = 1;
  qint64 exercicio = 0;    // strike, cents
  QDate vencimento;        // options only
  qint64 base = 100;       // cents: the level the walk returns to
  qint64 fechamento = 100; // the last close

  // Filled once the fixed fields are: the record with every field that does
  // not change from day to day, and the texts of the expected records.
  QByteArray modelo;
  QString codAcao, codTipoMercado, desAcao, codTipoAcao;

  QString codigo() const
  {
    QString c = QString::fromLatin1(ticker).trimmed();
    if (prazo != "   " && prazo != "000")
      c += QString::fromLatin1(prazo);
    return c;
  }
};

constexpr qint64 PrecoMaximo = 99'999'999'999LL;  // fits the 13 digits with room for a day's move

// Words of the short names; some with accents, so the text is Latin-1 and not ASCII.
const char *const g_palavras[] = {
    "AÇÚCAR",   "ELÉTRICA", "MINERAÇÃO", "CONSTRUÇÃO", "SIDERÚRGICA", "PAPÉIS",   "TÊXTIL",
    "GÁS",      "ENERGIA",  "BANCO",     "SEGUROS",    "TELECOM",     "VAREJO",   "LOGÍSTICA",
    "PETRÓLEO", "ALIMENTOS", "SAÚDE",    "EDUCAÇÃO",   "IMÓVEIS",     "AGRÍCOLA", "METAIS",
    "QUÍMICA",  "TRANSPORTE", "CELULOSE", "FERROVIAS", "SANEAMENTO",  "ÁGUA",     "CIMENTO",
    "CALÇADOS", "MÁQUINAS",
};

QByteArray latin1(const char *utf8) { return QString::fromUtf8(utf8).toLatin1(); }

QByteArray preenche(QByteArray texto, int largura)
{
  texto.truncate(largura);
  return texto.leftJustified(largura, ' ');
}

QByteArray digitos(qint64 valor, int largura)
{
  Q_ASSERT(valor >= 0);
  QByteArray t = QByteArray::number(valor);
  Q_ASSERT(t.size() <= largura);
  return t.rightJustified(largura, '0');
}

// ISIN check digit: letters become two digits (A = 10), then the Luhn sum
// doubling from the rightmost digit.
char digitoIsin(const QByteArray &onze)
{
  QByteArray d;
  for (char c : onze)
    d += (c >= 'A' && c <= 'Z') ? QByteArray::number(c - 'A' + 10) : QByteArray(1, c);
  int soma = 0;
  bool dobra = true;
  for (qsizetype i = d.size() - 1; i >= 0; --i) {
    int v = d[i] - '0';
    if (dobra) {
      v *= 2;
      if (v > 9)
        v -= 9;
    }
    soma += v;
    dobra = !dobra;
  }
  return static_cast<char>('0' + (10 - soma % 10) % 10);
}

QByteArray isin(const QByteArray &raiz, const QByteArray &meio)
{
  QByteArray onze = "BR" + raiz + meio;
  Q_ASSERT(onze.size() == 11);
  return onze + digitoIsin(onze);
}

// value × (10000 + pontos) / 10000, rounded, never below one cent.
qint64 varia(qint64 valor, qint64 pontos)
{
  const qint64 v = (valor * (10000 + pontos) + 5000) / 10000;
  return std::clamp<qint64>(v, 1, PrecoMaximo);
}

// The same with the rounding drawn at random, so a price of a few cents
// still moves now and then instead of rounding back to itself every day.
qint64 varia(Sorteio &s, qint64 valor, qint64 pontos)
{
  const qint64 v = (valor * (10000 + pontos) + s.entre(0, 9999)) / 10000;
  return std::clamp<qint64>(v, 1, PrecoMaximo);
}

bool diaUtil(QDate d, const QSet<QDate> &feriados)
{
  return d.dayOfWeek() < 6 && !feriados.contains(d);
}

// Third Friday of the month, moved back to a business day.
QDate vencimentoOpcao(int ano, int mes, const QSet<QDate> &feriados)
{
  QDate d(ano, mes, 1);
  while (d.dayOfWeek() != 5)
    d = d.addDays(1);
  d = d.addDays(14);
  while (!diaUtil(d, feriados))
    d = d.addDays(-1);
  return d;
}

// A 245-character record, blanks where nothing is written.
class Linha {
public:
  Linha() : m_bytes(GeradorCotahist::TamanhoLinha, ' ') {}
  explicit Linha(const QByteArray &modelo) : m_bytes(modelo) { m_bytes.detach(); }
  // 1-based column, as the layout documents count.
  void poe(int coluna, const QByteArray &texto)
  {
    Q_ASSERT(coluna - 1 + texto.size() <= m_bytes.size());
    m_bytes.replace(coluna - 1, texto.size(), texto);
  }
  // Zero-padded digits, written in place: this runs for every field of every record.
  void poe(int coluna, int largura, qint64 valor)
  {
    Q_ASSERT(valor >= 0 && coluna - 1 + largura <= m_bytes.size());
    char *p = m_bytes.data() + coluna - 1 + largura;
    for (int i = 0; i < largura; ++i, valor /= 10)
      *--p = static_cast<char>('0' + valor % 10);
    Q_ASSERT(valor == 0);
  }
  const QByteArray &bytes() const { return m_bytes; }

private:
  QByteArray m_bytes;
};

qint64 negocios(Sorteio &s, Tipo tipo)
{
  switch (tipo) {
  case Tipo::Vista: {
    // Most stocks trade a little, a few a lot.
    const qint64 r = s.entre(0, 99);
    return s.entre(1, r < 30 ? 10 : r < 60 ? 100 : r < 85 ? 1000 : r < 97 ? 10000 : 20000);
  }
  case Tipo::Fracionario: return s.entre(1, s.chance(70) ? 30 : 500);
  case Tipo::Termo: return s.entre(1, 10);
  case Tipo::Opcao: return s.entre(1, s.chance(70) ? 50 : 2000);
  case Tipo::Fundo: return s.entre(1, s.chance(60) ? 100 : 3000);
  }
  return 1;
}

// Shares traded: each trade moves about one money value (a retail order on
// funds and options, larger ones on forwards), in whole lots, so that a
// R$ 2.000 stock trades fewer shares than a penny stock.
qint64 quantidade(Sorteio &s, const Papel &p, qint64 n, qint64 preco)
{
  qint64 lote = 1, valor = 0;  // valor in cents
  switch (p.tipo) {
  case Tipo::Vista:
    lote = p.fator == 1000 ? 1000 : 100;
    valor = s.chance(50) ? s.entre(50'000, 500'000) : s.entre(500'000, 5'000'000);
    break;
  case Tipo::Fracionario: valor = s.entre(5'000, 500'000); break;
  case Tipo::Termo: lote = 100; valor = s.entre(1'000'000, 100'000'000); break;
  case Tipo::Opcao: lote = 100; valor = s.entre(10'000, 1'000'000); break;
  case Tipo::Fundo: valor = s.entre(10'000, 500'000); break;
  }
  qint64 porNegocio = std::max(lote, valor * p.fator / preco / lote * lote);
  if (p.tipo == Tipo::Fracionario)
    porNegocio = std::min<qint64>(porNegocio, 99);
  return porNegocio * s.entre(n, 2 * n);
}

}  // namespace

GeradorCotahist::GeradorCotahist(const ParametrosCotahist &parametros) : m_parametros(parametros)
{
  const ParametrosCotahist &p = m_parametros;
  Sorteio s(p.semente);

  QDate d = p.primeiraData;
  while (d.isValid() && m_datas.size() < p.diasUteis) {
    if (diaUtil(d, p.feriados))
      m_datas << d;
    d = d.addDays(1);
  }

  // How many codes of each kind; the cash market takes what is left and at
  // least one, since the other kinds hang on cash stocks.
  const int total = std::max(0, p.acoes);
  auto parte = [&](int pct) { return (total * std::clamp(pct, 0, 100) + 50) / 100; };
  int nFundos = parte(p.pctFundos), nOpcoes = parte(p.pctOpcoes), nTermo = parte(p.pctTermo),
      nFrac = parte(p.pctFracionario);
  while (total > 0 && total - nFundos - nOpcoes - nTermo - nFrac < 1) {
    int *maior = std::max({&nFundos, &nOpcoes, &nTermo, &nFrac},
                          [](int *a, int *b) { return *a < *b; });
    --*maior;
  }
  int nVista = total - nFundos - nOpcoes - nTermo - nFrac;
  nFrac = std::min(nFrac, nVista);
  nTermo = std::min(nTermo, 3 * nVista);
  nVista = total - nFundos - nOpcoes - nTermo - nFrac;

  QSet<QByteArray> raizes;
  auto novaRaiz = [&] {
    for (;;) {
      QByteArray r;
      for (int i = 0; i < 4; ++i)
        r += static_cast<char>('A' + s.entre(0, 25));
      // Fund-like names get a sector of their own on import; keep them apart.
      if (r != "BOVA" && r != "SMAL" && !raizes.contains(r)) {
        raizes.insert(r);
        return r;
      }
    }
  };
  auto palavra = [&] { return latin1(g_palavras[s.entre(0, std::size(g_palavras) - 1)]); };

  QList<Papel> papeis;
  QList<int> vista;  // indices of the cash stocks in papeis

  // Cash stocks, one company giving one or two classes.
  while (vista.size() < nVista) {
    const QByteArray raiz = novaRaiz();
    QByteArray nome = palavra();
    if (nome.size() + 5 <= 12)
      nome += ' ' + raiz;
    static const char *const niveis[] = {"NM", "N1", "N2", "  "};
    const QByteArray nivel = niveis[s.entre(0, 3)];
    const int dismes = static_cast<int>(s.entre(100, 250));
    const int fator = s.chance(p.pctFatorMil) ? 1000 : 1;
    qint64 base;
    if (s.chance(p.pctAcimaDeMil))
      base = s.entre(100'000, 500'000);
    else if (s.chance(p.pctCentavos))
      base = s.entre(1, 99);
    else
      base = s.chance(30) ? s.entre(100, 999) : s.chance(70) ? s.entre(1000, 4999) : s.entre(5000, 15000);

    QList<QByteArray> classes;
    const qint64 r = s.entre(0, 99);
    if (r < 55)
      classes = {"3"};
    else if (r < 80)
      classes = {"3", "4"};
    else if (r < 92)
      classes = {"4"};
    else
      classes = {"11"};
    for (const QByteArray &classe : classes) {
      if (vista.size() == nVista)
        break;
      Papel a;
      a.tipo = Tipo::Vista;
      a.ticker = raiz + classe;
      a.bdi = "02";
      a.mercado = "010";
      a.nome = nome;
      const QByteArray especie = classe == "3" ? "ON" : classe == "4" ? "PN" : "UNT";
      a.especi = preenche(especie, 8) + nivel;
      a.isin = isin(raiz, classe == "3" ? "ACNOR" : classe == "4" ? "ACNPR" : "CDAM1");
      a.distribuicao = dismes;
      a.fator = fator;
      a.base = base == 1 ? 1 : varia(base, s.entre(-500, 500));
      vista << papeis.size();
      papeis << a;
    }
  }

  // Fractional lines of some cash stocks.
  QList<int> escolha = vista;
  s.embaralha(escolha);
  for (int i = 0; i < nFrac; ++i) {
    Papel f = papeis[escolha[i]];
    f.tipo = Tipo::Fracionario;
    f.ticker += 'F';
    f.bdi = "96";
    f.mercado = "020";
    papeis << f;
  }

  // Forwards: a cash stock and a term, each pair at most once.
  QList<QPair<int, int>> pares;
  for (int v : vista)
    for (int prazo : {30, 60, 90})
      pares << qMakePair(v, prazo);
  s.embaralha(pares);
  for (int i = 0; i < nTermo; ++i) {
    Papel t = papeis[pares[i].first];
    t.tipo = Tipo::Termo;
    t.ticker += 'T';
    t.bdi = "62";
    t.mercado = "030";
    t.prazo = digitos(pares[i].second, 3);
    t.base = varia(t.base, pares[i].second * 100 / 30);  // about 1% a month over the cash price
    papeis << t;
  }

  // Options expire after the last day of the file: the ticker's month letter
  // (calls A-L, puts M-X) then names a month still open.
  const QDate ultima = m_datas.isEmpty() ? p.primeiraData : m_datas.last();
  QSet<QByteArray> tickers;
  for (const Papel &a : papeis)
    tickers.insert(a.ticker);
  for (int i = 0; i < nOpcoes; ++i) {
    const Papel &objeto = papeis[vista[s.entre(0, vista.size() - 1)]];
    const bool compra = s.chance(50);
    const QDate mes = QDate(ultima.year(), ultima.month(), 1).addMonths(static_cast<int>(s.entre(1, 3)));
    Papel o = objeto;
    o.tipo = Tipo::Opcao;
    o.bdi = compra ? "78" : "82";
    o.mercado = compra ? "070" : "080";
    o.nome = preenche(objeto.ticker.left(4), 12).trimmed();
    o.prazo = "000";
    o.fator = 1;
    o.vencimento = vencimentoOpcao(mes.year(), mes.month(), p.feriados);
    const qint64 passo = objeto.base < 100 ? 1 : objeto.base < 1000 ? 10 : objeto.base < 10000 ? 50 : 100;
    o.exercicio = std::max<qint64>(passo, varia(objeto.base, s.entre(-1500, 1500)) / passo * passo);
    o.base = std::max<qint64>(1, objeto.base * s.entre(2, 12) / 100);
    const char letra = static_cast<char>((compra ? 'A' : 'M') + mes.month() - 1);
    qint64 serie = std::max<qint64>(1, (o.exercicio + 5) / 10);
    do
      o.ticker = objeto.ticker.left(4) + letra + QByteArray::number(serie++);
    while (tickers.contains(o.ticker));
    tickers.insert(o.ticker);
    papeis << o;
  }

  // Real-estate funds: companies of their own, quoted in units.
  for (int i = 0; i < nFundos; ++i) {
    const QByteArray raiz = novaRaiz();
    Papel f;
    f.tipo = Tipo::Fundo;
    f.ticker = raiz + "11";
    f.bdi = "12";
    f.mercado = "010";
    f.nome = preenche("FII " + palavra(), 12).trimmed();
    f.especi = s.chance(60) ? "CI  ER    " : "CI        ";
    f.isin = isin(raiz, "CTF00");
    f.distribuicao = static_cast<int>(s.entre(100, 250));
    f.base = s.entre(1000, 15000);
    papeis << f;
  }

  for (Papel &a : papeis)
    a.fechamento = a.base;
  // The exchange's order: ticker, then term.
  std::stable_sort(papeis.begin(), papeis.end(), [](const Papel &a, const Papel &b) {
    return a.ticker != b.ticker ? a.ticker < b.ticker : a.prazo < b.prazo;
  });

  for (Papel &a : papeis) {
    Linha l;
    l.poe(1, "01");
    l.poe(11, a.bdi);
    l.poe(13, preenche(a.ticker, 12));
    l.poe(25, a.mercado);
    l.poe(28, preenche(a.nome, 12));
    l.poe(40, a.especi);
    l.poe(50, a.prazo);
    l.poe(53, "R$  ");
    l.poe(189, 13, a.exercicio);
    l.poe(202, "0");
    l.poe(203, a.vencimento.isValid() ? a.vencimento.toString(QStringLiteral("yyyyMMdd")).toLatin1()
                                      : QByteArray("99991231"));
    l.poe(211, 7, a.fator);
    l.poe(218, 13, 0);
    l.poe(231, a.isin);
    l.poe(243, 3, a.distribuicao);
    a.modelo = l.bytes();
    a.codAcao = a.codigo();
    a.codTipoMercado = QString::fromLatin1(a.mercado);
    a.desAcao = QString::fromLatin1(a.nome).trimmed();
    a.codTipoAcao = QString::fromLatin1(a.especi.left(3));
  }

  m_registros.reserve(m_datas.size() * papeis.size());
  m_cotacoes.reserve(m_datas.size() * papeis.size());
  for (const QDate &data : m_datas) {
    const qint64 dataNumero = data.year() * 10000 + data.month() * 100 + data.day();
    for (Papel &a : papeis) {
      // A lot of an expensive stock is worth more: fewer trades.
      const qint64 n = std::max<qint64>(1, negocios(s, a.tipo) * 10'000 / std::max<qint64>(a.fechamento, 10'000));
      const qint64 abertura = varia(s, a.fechamento, s.entre(-100, 100));
      qint64 maximo = abertura, minimo = abertura, fechamento = abertura;
      if (n > 1) {
        // Drawn back towards the stock's level, so long runs stay plausible.
        const qint64 puxa = a.fechamento > 3 * a.base ? -60 : a.fechamento * 3 < a.base ? 60 : 0;
        fechamento = varia(s, abertura, s.entre(-300, 300) + puxa);
        maximo = varia(std::max(abertura, fechamento), s.entre(0, 150));
        minimo = varia(std::min(abertura, fechamento), -s.entre(0, 150));
      }
      const qint64 q = quantidade(s, a, n, std::max(abertura, fechamento));
      // The volume is what the day's trades add up to at an average price
      // inside the range; the written average is the volume per share.
      const qint64 medio4 = s.entre(minimo * 100, maximo * 100);
      const qint64 volume = (q * medio4 + 50 * a.fator) / (100 * a.fator);
      const qint64 medio = std::clamp<qint64>((volume * a.fator + q / 2) / q, minimo, maximo);
      qint64 oferCompra = 0, oferVenda = 0;
      if (a.tipo != Tipo::Termo) {
        const qint64 tique = std::max<qint64>(1, fechamento / 1000);
        if (!s.chance(10))
          oferCompra = std::max<qint64>(1, fechamento - s.entre(0, 2) * tique);
        if (!s.chance(10))
          oferVenda = fechamento + s.entre(1, 3) * tique;
      }
      a.fechamento = fechamento;

      Linha l(a.modelo);
      l.poe(3, 8, dataNumero);
      l.poe(57, 13, abertura);
      l.poe(70, 13, maximo);
      l.poe(83, 13, minimo);
      l.poe(96, 13, medio);
      l.poe(109, 13, fechamento);
      l.poe(122, 13, oferCompra);
      l.poe(135, 13, oferVenda);
      l.poe(148, 5, n);
      l.poe(153, 18, q);
      l.poe(171, 18, volume);
      m_registros << l.bytes();

      CotacaoEsperada e;
      e.codAcao = a.codAcao;
      e.datAcao = data;
      e.codTipoMercado = a.codTipoMercado;
      e.desAcao = a.desAcao;
      e.codTipoAcao = a.codTipoAcao;
      e.vlrAbertura = abertura;
      e.vlrMaximo = maximo;
      e.vlrMinimo = minimo;
      e.vlrFechamento = fechamento;
      e.qtdNegocios = static_cast<int>(n);
      e.qtdTitulos = q;
      e.vlrVolume = volume;
      e.fatorCotacao = a.fator;
      m_cotacoes << e;
    }
  }
}

QByteArray GeradorCotahist::cabecalho() const
{
  // The header and the trailer carry the file's year and the day it was made:
  // the last session it holds.
  const QDate ultima = m_datas.isEmpty() ? m_parametros.primeiraData : m_datas.last();
  const QDate primeira = m_datas.isEmpty() ? m_parametros.primeiraData : m_datas.first();
  Linha l;
  l.poe(1, "00");
  l.poe(3, "COTAHIST." + QByteArray::number(primeira.year()).rightJustified(4, '0'));
  l.poe(16, "BOVESPA ");
  l.poe(24, ultima.toString(QStringLiteral("yyyyMMdd")).toLatin1());
  return l.bytes();
}

QByteArray GeradorCotahist::trailer(int linhas) const
{
  QByteArray t = cabecalho();
  t.replace(0, 2, "99");
  t.replace(31, 11, digitos(linhas, 11));
  return t;
}

QList<QByteArray> GeradorCotahist::linhas() const
{
  QList<QByteArray> l;
  l.reserve(m_registros.size() + 2);
  l << cabecalho();
  l += m_registros;
  const int contagem = static_cast<int>(l.size()) + 1;
  switch (m_parametros.falha) {
  case FalhaTexto::Nenhuma:
    l << trailer(contagem);
    break;
  case FalhaTexto::SemTrailer:
    break;
  case FalhaTexto::ContagemErrada:
    l << trailer(contagem + 1);
    break;
  case FalhaTexto::CabecalhoInvalido:
    l.first().replace(2, 8, "COTAHISX");
    l << trailer(contagem);
    break;
  case FalhaTexto::LinhaTruncada:
    if (!m_registros.isEmpty())
      l.last().truncate(160);
    l << trailer(contagem);
    break;
  }
  return l;
}

QByteArray GeradorCotahist::texto(FimDeLinha fim) const
{
  const QByteArray fimLinha = fim == FimDeLinha::CrLf ? "\r\n" : "\n";
  const QList<QByteArray> l = linhas();
  QByteArray t;
  t.reserve(l.size() * (TamanhoLinha + 2));
  for (const QByteArray &linha : l) {
    t += linha;
    t += fimLinha;
  }
  return t;
}

bool GeradorCotahist::gravaTxt(const QString &caminho, QString *erro, FimDeLinha fim) const
{
  QSaveFile f(caminho);
  if (!f.open(QIODevice::WriteOnly) || f.write(texto(fim)) < 0 || !f.commit()) {
    if (erro)
      *erro = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(caminho, f.errorString());
    return false;
  }
  return true;
}

QString GeradorCotahist::nomeDiario(QDate data)
{
  return QStringLiteral("COTAHIST_D") + data.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".ZIP");
}

QString GeradorCotahist::nomeMensal(QDate data)
{
  return QStringLiteral("COTAHIST_M") + data.toString(QStringLiteral("MMyyyy")) + QStringLiteral(".ZIP");
}

QString GeradorCotahist::nomeAnual(int ano)
{
  return QStringLiteral("COTAHIST_A") + QString::number(ano).rightJustified(4, u'0') + QStringLiteral(".ZIP");
}

QString GeradorCotahist::nomeMembro(const QString &caminhoZip)
{
  return QFileInfo(caminhoZip).completeBaseName() + QStringLiteral(".TXT");
}

bool GeradorCotahist::gravaZip(const QString &caminho, FalhaZip falha, QString *erro) const
{
  auto falhou = [&](const QString &motivo) {
    if (erro)
      *erro = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(caminho, motivo);
    return false;
  };

  // The buffers must outlive zip_close, which is when libzip reads them.
  const QByteArray conteudo = texto();
  const QByteArray intruso = "x\r\n";
  QList<QPair<QByteArray, const QByteArray *>> membros;
  membros << qMakePair(falha == FalhaZip::MembroOutroNome ? QByteArray("COTACOES.TXT")
                                                          : nomeMembro(caminho).toUtf8(),
                       &conteudo);
  if (falha == FalhaZip::MembroRelativo)
    membros << qMakePair(QByteArray("../x.txt"), &intruso);
  if (falha == FalhaZip::MembroAbsoluto)
    membros << qMakePair(QByteArray("/tmp/x.txt"), &intruso);

  int codigo = 0;
  zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
  if (!z) {
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    const QString motivo = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return falhou(motivo);
  }
  // A fixed time stamp, so the same file gives the same archive bytes.
  const QDate dia = m_datas.isEmpty() ? m_parametros.primeiraData : m_datas.last();
  const time_t quando = QDateTime(dia, QTime(20, 0)).toSecsSinceEpoch();
  for (const auto &[nome, dados] : membros) {
    zip_source_t *fonte = zip_source_buffer(z, dados->constData(), static_cast<zip_uint64_t>(dados->size()), 0);
    const zip_int64_t indice = fonte ? zip_file_add(z, nome.constData(), fonte, ZIP_FL_ENC_UTF_8) : -1;
    if (indice < 0) {
      if (fonte)
        zip_source_free(fonte);
      const QString motivo = QString::fromUtf8(zip_strerror(z));
      zip_discard(z);
      return falhou(motivo);
    }
    zip_file_set_mtime(z, static_cast<zip_uint64_t>(indice), quando, 0);
    // Deflate like the exchange's archives, at the fastest level: benchmark
    // files run to tens of megabytes and no reader cares about the ratio.
    zip_set_file_compression(z, static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 1);
  }
  if (zip_close(z) < 0) {
    const QString motivo = QString::fromUtf8(zip_strerror(z));
    zip_discard(z);
    return falhou(motivo);
  }
  if (falha != FalhaZip::ArquivoCortado && falha != FalhaZip::ArquivoCorrompido)
    return true;

  QFile f(caminho);
  if (!f.open(QIODevice::ReadWrite))
    return falhou(f.errorString());
  QByteArray bytes = f.readAll();
  if (falha == FalhaZip::ArquivoCortado) {
    bytes.truncate(bytes.size() / 2);
  } else {
    // The first member's data follows its local header (30 bytes, the name,
    // the extra field), whose compressed size libzip fills in; flipping bytes
    // there keeps the directory readable and breaks the data.
    const auto octeto = [&](qsizetype pos) { return static_cast<quint32>(static_cast<uchar>(bytes[pos])); };
    const auto le16 = [&](qsizetype pos) { return octeto(pos) | octeto(pos + 1) << 8; };
    const auto le32 = [&](qsizetype pos) { return le16(pos) | le16(pos + 2) << 16; };
    if (bytes.size() < 30)
      return falhou(QStringLiteral("arquivo curto demais para danificar"));
    const qsizetype inicio = 30 + le16(26) + le16(28);
    const qsizetype tamanho = std::min<qsizetype>(le32(18), bytes.size() - inicio);
    if (tamanho <= 0)
      return falhou(QStringLiteral("arquivo sem dados para danificar"));
    const qsizetype meio = inicio + tamanho / 2;
    for (qsizetype i = std::max(inicio, meio - 8); i < std::min(meio + 8, inicio + tamanho); ++i)
      bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  }
  if (!f.resize(0) || !f.seek(0) || f.write(bytes) != bytes.size())
    return falhou(f.errorString());
  return true;
}

bool GravaZipExpansivel(const QString &caminho, const QString &membro, quint64 tamanho, quint64 declarado,
                        QString *erro)
{
  auto falhou = [&](const QString &motivo) {
    if (erro)
      *erro = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(caminho, motivo);
    return false;
  };
  constexpr quint64 pedaco = 1000000;
  if (tamanho == 0 || tamanho % pedaco != 0 || tamanho > 0xFFFFFFFFull || declarado > 0xFFFFFFFFull)
    return falhou(QStringLiteral("tamanho fora do que o arquivo guarda"));

  // A full flush empties the dictionary: the block for one million blanks
  // refers to nothing before it, so repeating it gives a valid stream.
  const QByteArray brancos(static_cast<qsizetype>(pedaco), ' ');
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    return falhou(QStringLiteral("deflate"));
  auto comprime = [&z](const QByteArray &entrada, int modo) {
    QByteArray saida(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(entrada.size())) + 64), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(entrada.constData()));
    z.avail_in = static_cast<uInt>(entrada.size());
    z.next_out = reinterpret_cast<Bytef *>(saida.data());
    z.avail_out = static_cast<uInt>(saida.size());
    deflate(&z, modo);
    saida.truncate(saida.size() - static_cast<qsizetype>(z.avail_out));
    return saida;
  };
  const QByteArray bloco = comprime(brancos, Z_FULL_FLUSH);
  const QByteArray fim = comprime(QByteArray(), Z_FINISH);
  deflateEnd(&z);

  const quint64 blocos = tamanho / pedaco;
  const uLong crcPedaco = crc32(0, reinterpret_cast<const Bytef *>(brancos.constData()), static_cast<uInt>(pedaco));
  uLong crc = 0;
  for (quint64 i = 0; i < blocos; ++i)
    crc = crc32_combine(crc, crcPedaco, static_cast<z_off_t>(pedaco));
  const quint64 comprimido = blocos * static_cast<quint64>(bloco.size()) + static_cast<quint64>(fim.size());
  if (comprimido > 0xFFFFFFFFull)
    return falhou(QStringLiteral("dados comprimidos grandes demais"));

  const QByteArray nome = membro.toUtf8();
  auto le16 = [](QByteArray &b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
  auto le32 = [&](QByteArray &b, quint32 v) { le16(b, v & 0xFFFF); le16(b, v >> 16); };
  // The fields local and central headers share, from "version needed" on.
  auto comuns = [&](QByteArray &b) {
    le16(b, 20);      // version needed
    le16(b, 0);       // flags
    le16(b, 8);       // deflate
    le16(b, 0xA000);  // 20:00
    le16(b, 0x5968);  // 08/11/2024
    le32(b, static_cast<quint32>(crc));
    le32(b, static_cast<quint32>(comprimido));
    le32(b, static_cast<quint32>(declarado));
    le16(b, static_cast<quint32>(nome.size()));
    le16(b, 0);       // extra field
  };
  QByteArray local;
  le32(local, 0x04034b50);
  comuns(local);
  local += nome;
  QByteArray central;
  le32(central, 0x02014b50);
  le16(central, 20);  // made by
  comuns(central);
  le16(central, 0);   // comment
  le16(central, 0);   // disk
  le16(central, 0);   // internal attributes
  le32(central, 0);   // external attributes
  le32(central, 0);   // offset of the local header
  central += nome;
  QByteArray final;
  le32(final, 0x06054b50);
  le16(final, 0);
  le16(final, 0);
  le16(final, 1);
  le16(final, 1);
  le32(final, static_cast<quint32>(central.size()));
  le32(final, static_cast<quint32>(static_cast<quint64>(local.size()) + comprimido));
  le16(final, 0);

  QFile f(caminho);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(local) != local.size())
    return falhou(f.errorString());
  for (quint64 i = 0; i < blocos; ++i)
    if (f.write(bloco) != bloco.size())
      return falhou(f.errorString());
  if (f.write(fim) != fim.size() || f.write(central) != central.size() || f.write(final) != final.size())
    return falhou(f.errorString());
  return true;
}
