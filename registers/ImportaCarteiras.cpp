/*
 * Reads the pasted text into portfolios of weighted stocks, without writing anything. The reader
 * waits for a control phrase that settles the layout, then either walks the broker page line by
 * line against the table of headings or stores the ranking page's lines and reads them at the end.
 * A portfolio reaches the result only when its expected number of stocks has been read and
 * weighed. The first bad value stops the reading, and its message travels in the result beside the
 * portfolios completed before it. The name key, the stock check and the messages serve the import
 * that follows.
 */
#include "registers/ImportaCarteiras.h"

#include "core/base/GlobalRotinas.h"

#include <QRegularExpression>
#include <QSet>
#include <cstdlib>

namespace {

// The two control phrases are compared with an upper-cased line, so they must stay in capitals;
// the two words below are compared without regard to case.
const QString kFraseCorretoras = QStringLiteral("BUSCA DE AÇÕES, CRIPTOMOEDAS, ETFS, ÍNDICES");
const QString kFraseRanking = QStringLiteral("VARIAÇÃO NO MÊS");
const QString kDividendos = QStringLiteral("CARTEIRA DIVIDENDOS");
const QString kEmpresa = QStringLiteral("Empresa");
// The ranking page: the start line and ten pairs of code and count lines.
constexpr int kLinhasRanking = 21;

// Only a..z: the institution lines of the page carry their accented letters
// in capitals already, so "Itaú BBA" is not "ITAÚ BBA".
QString maiusculasAZ(const QString &texto)
{
  QString r = texto;
  for (QChar &c : r)
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - (u'a' - u'A'));
  return r;
}

// Builds one table row. `tipo` decides where the weights come from: "S" and "CI" share out 100 in
// proportion to the numbers read, "CP" takes the number read as the weight, "PC" gives every stock
// `peso`, and "PS" splits 100 equally. `peso` counts only for "PC".
t_cabcar linha(const char16_t *instituicao, std::initializer_list<const char16_t *> cabecalhos, int32_t idf,
               int nro, const char *tipo, int peso, const char16_t *nome, int ranking = 0)
{
  t_cabcar c;
  c.instituicao = QString::fromUtf16(instituicao);
  for (const char16_t *cab : cabecalhos)
    c.cabecalhos << QString::fromUtf16(cab);
  c.idf_cart_recom = idf;
  c.nro_acoes = nro;
  c.idt_peso = QString::fromLatin1(tipo);
  c.per_peso_fixo = peso;
  c.nom_mensagem = QString::fromUtf16(nome);
  c.ranking = ranking;
  return c;
}

}  // namespace

// The row index identifies a portfolio while the page is read, and the first row that fits a line
// wins, so order matters where headings could overlap. Institutions must have their a..z letters
// in capitals, since the line is converted that way before an exact comparison. The last text is
// more than a message: the import looks up the user's portfolio by it, so changing it changes
// which portfolio is found. A row without headings starts at its institution's line.
const QList<t_cabcar> &CabecalhosCarteiras()
{
  // "\u2013" is the en dash the page prints in those headings; ITAÚ BBA's
  // "TOP 5" comes with either dash.
  static const QList<t_cabcar> tabela{
      linha(u"RANKING", {}, 15, 10, "S", 0, u"ADVFN RANKING MENSAL", 1),
      linha(u"RANKING", {}, 52, 10, "S", 0, u"ADVFN RANKING DIVIDENDOS", 2),
      linha(u"ÁGORA", {u"CARTEIRA RECOMENDADA MENSAL TOP 10"}, 2, 10, "CP", 0, u"ÁGORA CARTEIRA TOP 10"),
      linha(u"ÁGORA", {u"CARTEIRA ARROJADA"}, 20, 5, "CP", 0, u"ÁGORA CARTEIRA ARROJADA"),
      linha(u"ÁGORA", {u"CARTEIRA RECOMENDADA DE DIVIDENDOS"}, 1, 5, "CP", 0, u"ÁGORA CARTEIRA DIVIDENDOS"),
      linha(u"ATIVA", {u"CARTEIRA STRATEGY"}, 22, 15, "CI", 0, u"ATIVA CARTEIRA STRATEGY"),
      linha(u"ATIVA", {u"CARTEIRA MOMENTO"}, 23, 5, "CP", 0, u"ATIVA CARTEIRA MOMENTO"),
      linha(u"ATIVA", {u"CARTEIRA DE DIVIDENDOS"}, 53, 8, "PS", 0, u"ATIVA CARTEIRA DIVIDENDOS"),
      linha(u"BANCO SAFRA", {u"CARTEIRA RECOMENDADA"}, 36, 10, "PC", 10, u"SAFRA CARTEIRA RECOMENDADA"),
      linha(u"BB INVESTIMENTOS", {u"CARTEIRA FUNDAMENTALISTA"}, 7, 10, "CP", 0,
            u"BANCO DO BRASIL CARTEIRA FUNDAMENTALISTA"),
      linha(u"BB INVESTIMENTOS", {u"CARTEIRA 5+"}, 5, 5, "CP", 0, u"BANCO DO BRASIL CARTEIRA 5+"),
      linha(u"BB INVESTIMENTOS", {u"DIVIDENDOS"}, 6, 10, "CP", 0, u"BANCO DO BRASIL CARTEIRA DIVIDENDOS"),
      linha(u"BTG PACTUAL", {u"CARTEIRA 10SIM"}, 24, 10, "CP", 0, u"BTG PACTUAL CARTEIRA 10SIM"),
      linha(u"BTG PACTUAL", {u"DIVIDENDOS"}, 54, 13, "CI", 0, u"BTG PACTUAL CARTEIRA DIVIDENDOS"),
      linha(u"CM CAPITAL", {u"CARTEIRA RECOMENDADA"}, 44, 10, "CP", 0, u"CM CAPITAL CARTEIRA RECOMENDADA"),
      linha(u"CM CAPITAL", {u"CARTEIRA DE DIVIDENDOS"}, 46, 5, "CP", 0, u"CM CAPITAL CARTEIRA DE DIVIDENDOS"),
      linha(u"ELEVEN RESEARCH", {u"CARTEIRA MENSAL \u2013 CARTEIRA ACCESS PRO"}, 47, 10, "PC", 10,
            u"ELEVEN RESEARCH CARTEIRA ACCESS PRO"),
      linha(u"EMPIRICUS", {u"CARTEIRA RECOMENDADA 10 IDEIAS"}, 25, 10, "CI", 0, u"EMPIRICUS CARTEIRA 10 IDEIAS"),
      linha(u"EMPIRICUS", {u"CARTEIRA DE DIVIDENDOS"}, 55, 5, "CP", 0, u"EMPIRICUS CARTEIRA DIVIDENDOS"),
      linha(u"EQI INVESTIMENTOS", {}, 45, 11, "PS", 0, u"EQI INVESTIMENTOS CARTEIRA MENSAL"),
      linha(u"GENIAL", {u"CARTEIRA RECOMENDADA MENSAL"}, 26, 10, "CP", 0, u"GENIAL CARTEIRA RECOMENDADA MENSAL"),
      linha(u"GENIAL", {u"TOP IBOVESPA 5+"}, 27, 5, "CP", 0, u"GENIAL CARTEIRA TOP IBOVESPA 5+"),
      linha(u"GENIAL", {u"CARTEIRA RECOMENDADA DE DIVIDENDOS"}, 56, 5, "CP", 0, u"GENIAL CARTEIRA DIVIDENDOS"),
      linha(u"GUIDE", {u"TOP PICKS"}, 13, 10, "CP", 0, u"GUIDE CARTEIRA TOP PICKS"),
      linha(u"GUIDE", {u"CARTEIRA VALOR"}, 14, 5, "CP", 0, u"GUIDE CARTEIRA VALOR"),
      linha(u"GUIDE", {u"CARTEIRA RECOMENDADA DE DIVIDENDOS"}, 12, 8, "PS", 0, u"GUIDE CARTEIRA DIVIDENDOS"),
      linha(u"ITAÚ BBA", {u"RADAR DE PREFERÊNCIAS"}, 28, 19, "PS", 0, u"ITAÚ BBA CARTEIRA RADAR DE PREFERÊNCIAS"),
      linha(u"ITAÚ BBA", {u"CARTEIRA MENSAL - TOP 5", u"CARTEIRA MENSAL \u2013 TOP 5"}, 29, 5, "PS", 0,
            u"ITAÚ BBA CARTEIRA TOP 5"),
      linha(u"LEVANTE INVESTIMENTOS", {}, 48, 12, "PS", 0, u"LEVANTE INVESTIMENTOS CARTEIRA MENSAL"),
      linha(u"MIRAE ASSET", {u"CARTEIRA RECOMENDADA"}, 43, 10, "CP", 0, u"MIRAE ASSET CARTEIRA RECOMENDADA"),
      linha(u"MYCAP", {u"CARTEIRA TOP 10"}, 30, 10, "CP", 0, u"MYCAP CARTEIRA TOP 10"),
      linha(u"MYCAP", {u"CARTEIRA VALOR"}, 31, 5, "CP", 0, u"MYCAP CARTEIRA VALOR"),
      linha(u"MYCAP", {u"DIVIDENDOS"}, 57, 5, "CP", 0, u"MYCAP CARTEIRA DIVIDENDOS"),
      linha(u"NOVA FUTURA", {u"CARTEIRA RECOMENDADA MENSAL"}, 49, 10, "CP", 0,
            u"NOVA FUTURA CARTEIRA RECOMENDADA MENSAL"),
      linha(u"NOVA FUTURA", {u"CARTEIRA VALOR"}, 51, 5, "CP", 0, u"NOVA FUTURA CARTEIRA VALOR"),
      linha(u"NOVA FUTURA", {u"CARTEIRA DE DIVIDENDOS"}, 58, 10, "CP", 0, u"NOVA FUTURA CARTEIRA DIVIDENDOS"),
      linha(u"ÓRAMA", {u"CARTEIRA TOP PICKS"}, 32, 5, "CP", 0, u"ÓRAMA CARTEIRA TOP PICKS"),
      linha(u"PAGBANK", {u"CARTEIRA SUPERPAGS"}, 33, 10, "CP", 0, u"PAGBANK CARTEIRA SUPERPAGS"),
      linha(u"PAGBANK", {u"PAGBANK TOP 5"}, 34, 5, "CP", 0, u"PAGBANK CARTEIRA TOP 5"),
      linha(u"PAGBANK", {u"CARTEIRA DE DIVIDENDOS"}, 59, 5, "CP", 0, u"PAGBANK CARTEIRA DIVIDENDOS"),
      linha(u"PLANNER", {u"CARTEIRA RECOMENDADA"}, 17, 10, "CP", 0, u"PLANNER CARTEIRA RECOMENDADA"),
      linha(u"PLANNER", {u"CARTEIRA DE DIVIDENDOS"}, 16, 5, "CP", 0, u"PLANNER CARTEIRA DIVIDENDOS"),
      linha(u"RICO", {}, 35, 10, "CP", 0, u"RICO CARTEIRA MENSAL"),
      linha(u"SANTANDER", {u"CARTEIRA RECOMENDADA \u2013 IBOVESPA+"}, 37, 11, "CI", 0,
            u"SANTANDER CARTEIRA RECOMENDADA IBOVESPA+"),
      linha(u"SANTANDER", {u"CARTEIRA MENSAL \u2013 VALOR"}, 38, 5, "PC", 20, u"SANTANDER CARTEIRA RECOMENDADA VALOR"),
      linha(u"TERRA", {u"CARTEIRA RECOMENDADA"}, 39, 10, "CP", 0, u"TERRA CARTEIRA RECOMENDADA"),
      linha(u"TERRA", {u"CARTEIRA DE DIVIDENDOS"}, 60, 5, "CP", 0, u"TERRA CARTEIRA DIVIDENDOS"),
      linha(u"WARREN", {u"WARREN PICKS 10+"}, 40, 14, "CI", 0, u"WARREN CARTEIRA WARREN PICKS 10+"),
      linha(u"XP INVESTIMENTOS", {u"CARTEIRA BUNKER"}, 41, 10, "CI", 0, u"XP INVESTIMENTOS CARTEIRA BUNKER"),
      linha(u"XP INVESTIMENTOS", {u"CARTEIRA MENSAL GRÁFICA"}, 42, 10, "CP", 0,
            u"XP INVESTIMENTOS CARTEIRA MENSAL GRÁFICA"),
      linha(u"XP INVESTIMENTOS", {u"CARTEIRA XP TOP 10"}, 50, 10, "CP", 0, u"XP INVESTIMENTOS CARTEIRA XP TOP 10"),
  };
  return tabela;
}

// Stays outside the table: with its empty institution, a row there would match every blank line.
const t_cabcar &CarteiraRanking()
{
  static const t_cabcar ranking = linha(u"", {}, 18, 10, "S", 0, u"VALOR ECONÔMICO CARTEIRA VALOR");
  return ranking;
}

// ------------------------------------------------------------ weights

QList<Currency> PesosProporcionais(const QList<Currency> &cotas)
{
  // Whole weights that add up to 100, in the order of the shares; an empty list when the total is
  // not above 0, which also avoids dividing by zero.
  Currency total;
  for (const Currency &c : cotas)
    total += c;
  if (total <= Currency())
    return {};
  QList<Currency> pesos;
  int64_t soma = 0;
  for (const Currency &c : cotas) {
    const auto peso = static_cast<int64_t>(ArredondaCasas(0, c.toLongDouble() * 100 / total.toLongDouble()));
    pesos << Currency::fromInt(peso);
    soma += peso;
  }
  // Rounding can miss 100, so the difference is spread one point at a time, added from the front
  // or taken from the back. Shares 1, 1, 1 give 33 each, 99 in all, and become 34, 33, 33; six
  // equal shares give 17 each, 102 in all, and the last two drop to 16. The limit n keeps both
  // indexes inside the list.
  const qsizetype n = pesos.size();
  const qsizetype d = std::min<qsizetype>(std::llabs(100 - soma), n);
  for (qsizetype i = 0; i < d; ++i) {
    if (soma < 100)
      pesos[i] += Currency::fromInt(1);
    else
      pesos[n - 1 - i] -= Currency::fromInt(1);
  }
  return pesos;
}

// The remainder goes to the first stocks: for 8 stocks 100 / 8 is 12 with 4 left, so four get 13
// and four get 12. With n = 0 the loop never runs, so nothing is divided by zero.
QList<Currency> PesosIguais(int n)
{
  QList<Currency> pesos;
  for (int i = 0; i < n; ++i)
    pesos << Currency::fromInt(100 / n + (i < 100 % n ? 1 : 0));
  return pesos;
}

// Accepts "12,5", "12.5" and ",5"; refuses an empty text, "12," and "1.234,56", which has two
// separators. `valor` is changed only on success.
bool ConverteValorImportado(const QString &texto, Currency &valor)
{
  // The page may come from a browser of either locale; a single separator
  // is always the decimal mark.
  static const QRegularExpression numero(QStringLiteral("^[-+]?[0-9]*[,.]?[0-9]+$"));
  const QString t = texto.trimmed();
  if (!numero.match(t).hasMatch())
    return false;
  // The pattern sets no limit on the digits, so the conversion can still refuse a text that
  // matched.
  const std::optional<Currency> v = Currency::parse(t);
  if (!v)
    return false;
  valor = *v;
  return true;
}

// ------------------------------------------------------------ names

QString ChaveNomeCarteira(const QString &texto)
{
  // Both sides of a comparison must pass through here. Runs of blanks count as one, and CARTEIRA
  // is dropped wherever it stands as a whole word: "ATIVA CARTEIRA  MOMENTO" becomes "ATIVA
  // MOMENTO", while a word such as CARTEIRAS stays.
  QString maiusculas;
  maiusculas.reserve(texto.size());
  for (QChar c : texto)
    maiusculas += ConverteMaiuscula(c);
  static const QRegularExpression brancos(QStringLiteral("\\s+"));
  QStringList palavras = maiusculas.split(brancos, Qt::SkipEmptyParts);
  palavras.removeAll(QStringLiteral("CARTEIRA"));
  return palavras.join(u' ');
}

// The index of the first stock that is unknown or repeats an earlier one, -1 when there is none:
// for codes A, B, A, all known, it is 2. An empty portfolio gives -1.
int PrimeiraAcaoRecusada(const t_carimp &carteira, const std::function<bool(const QString &)> &existe)
{
  QSet<QString> vistas;
  for (int i = 0; i < carteira.acoes.size(); ++i) {
    const QString &cod = carteira.acoes[i].cod_acao_aux;
    if (!existe(cod) || vistas.contains(cod))
      return i;
    vistas.insert(cod);
  }
  return -1;
}

// One text for both reasons, since the check above returns only the position.
QString MsgAcaoRecusada(const QString &cod_acao, const QString &nom_mensagem)
{
  return QStringLiteral("Ação \"") + cod_acao + QStringLiteral("\" da ") + nom_mensagem +
         QStringLiteral(" duplicada ou não encontrada.");
}

QString MsgCarteiraNaoCadastrada(const QString &nom_mensagem)
{
  return QStringLiteral("Carteira \"") + nom_mensagem + QStringLiteral("\" não cadastrada.");
}

QString MsgCarteiraSemServidor(const QString &nom_mensagem)
{
  return QStringLiteral("Carteira \"") + nom_mensagem + QStringLiteral("\" não encontrada no servidor.");
}

QString MsgValorInvalido(const QString &valor, const QString &nom_mensagem)
{
  return QStringLiteral("Valor \"") + valor + QStringLiteral("\" da ") + nom_mensagem + QStringLiteral(" inválido.");
}

// ------------------------------------------------------------ reading

QStringList LinhasTexto(const QString &texto)
{
  // Without this test, splitting an empty text would give one empty line, and the screen would
  // take it for input.
  if (texto.isEmpty())
    return {};
  QString t = texto;
  // Texts with CR LF and with LF alone then split alike.
  t.remove(u'\r');
  QStringList linhas = t.split(u'\n');
  // Only the piece after a final line break is dropped: "a\nb\n" gives two lines, "a\n\n" gives
  // "a" and an empty one.
  if (linhas.size() > 1 && linhas.last().isEmpty())
    linhas.removeLast();
  return linhas;
}

namespace {

// Reads one page: its state is never reset as a whole, so each page needs a new reader. On the
// broker page the state is the institution, the current table row and the stocks gathered for it;
// on the ranking page it is the stored lines.
class TLeitorCarteiras {
public:
  t_leicar leitura;

  void Le(const QStringList &linhas)
  {
    for (const QString &l : linhas) {
      if (!leitura.erro.isEmpty())
        return;
      const QString linha = l.trimmed();
      if (leitura.leiaute == t_laycar::Nenhum) {
        const QString maiuscula = linha.toUpper();
        if (maiuscula.startsWith(kFraseCorretoras))
          leitura.leiaute = t_laycar::Corretoras;
        else if (maiuscula.startsWith(kFraseRanking))
          leitura.leiaute = t_laycar::Ranking;
      }
      if (leitura.leiaute == t_laycar::Corretoras)
        LinhaCorretoras(linha);
      else if (leitura.leiaute == t_laycar::Ranking) {
        if (m_guardadas.size() >= kLinhasRanking)
          break;
        m_guardadas << linha;
      }
    }
    // Also runs when the text ended early; the lines that are missing then read as empty.
    if (leitura.leiaute == t_laycar::Ranking && leitura.erro.isEmpty())
      FechaRanking();
  }

private:
  void LinhaCorretoras(const QString &linha)
  {
    // From this line on, the second RANKING row may start instead of the first. If RANKING is
    // still the current institution, it starts on this very line.
    if (linha.startsWith(kDividendos, Qt::CaseInsensitive))
      m_idcRanking = false;

    const QList<t_cabcar> &tabela = CabecalhosCarteiras();
    const QString instituicaoLinha = maiusculasAZ(linha);
    for (int r = 0; r < tabela.size(); ++r) {
      const t_cabcar &cab = tabela[r];
      // The institution holds until a line equals another one of the table, so headings further
      // down are matched only against that institution's rows.
      if (instituicaoLinha == cab.instituicao)
        m_instituicao = cab.instituicao;
      // A row starts once per page: a heading repeated later neither restarts its portfolio nor
      // discards the stocks already read.
      if (m_instituicao != cab.instituicao || m_iniciadas.contains(r))
        continue;
      bool inicia = false;
      // Without headings the institution is enough, except for the two RANKING rows: number 1
      // starts while m_idcRanking is true, number 2 once it is false.
      if (cab.cabecalhos.isEmpty())
        inicia = cab.ranking == 0 || (cab.ranking == 1) == m_idcRanking;
      else
        for (const QString &c : cab.cabecalhos)
          inicia = inicia || linha.startsWith(c, Qt::CaseInsensitive);
      // Starting a row abandons a portfolio still short of its count. Collecting waits for the
      // next "Empresa" line, and the return keeps the heading itself from being read as a stock.
      if (inicia) {
        m_iniciadas.insert(r);
        m_atual = r;
        m_lidas = 0;
        m_coleta = false;
        return;
      }
    }

    if (linha.startsWith(kEmpresa, Qt::CaseInsensitive))
      m_coleta = true;
    // The test for -1 must come before the table is indexed. Comparing institutions stops the
    // lines of a new institution from going to the previous one's portfolio.
    if (m_coleta && m_atual >= 0 && m_instituicao == tabela[m_atual].instituicao)
      ImportaLinhaCarteira(tabela[m_atual], linha);
  }

  // One candidate stock line of the current portfolio; the portfolio is
  // complete at its n-th accepted line.
  void ImportaLinhaCarteira(const t_cabcar &cab, const QString &linha)
  {
    QString cod_acao;
    QString valor;
    // A line without a stock is skipped and does not count towards the n.
    if (!ExtraiAcaoPercentual(linha, cab.idt_peso, cod_acao, valor))
      return;
    // Clears what an abandoned portfolio may have left behind.
    if (m_lidas == 0) {
      m_indpes.clear();
      m_valores.clear();
    }
    t_indpes a;
    a.cod_acao_aux = cod_acao;
    if (cab.idt_peso == u"S" || cab.idt_peso == u"CI" || cab.idt_peso == u"CP") {
      Currency v;
      // The percent sign is removed from a copy, so the message shows the value as the page wrote
      // it.
      if (!ConverteValorImportado(QString(valor).remove(u'%'), v)) {
        leitura.erro = MsgValorInvalido(valor, cab.nom_mensagem);
        return;
      }
      // "CP" weights are final here: "9,8%" becomes 10, and nothing later makes them add up to
      // 100. For "S" and "CI" the number is only a share, weighed once the list is complete.
      if (cab.idt_peso == u"CP")
        a.per_peso = Currency::fromInt(static_cast<int64_t>(ArredondaCasas(0, v.toLongDouble())));
      else
        a.nro_indicacoes = v;
    } else if (cab.idt_peso == u"PC") {
      // In the table the fixed weight times the number of stocks makes 100: 10 stocks at 10, or 5
      // at 20. "PS" stocks get no weight yet.
      a.per_peso = Currency::fromInt(cab.per_peso_fixo);
    }
    m_indpes << a;
    m_valores << valor;
    if (++m_lidas < cab.nro_acoes)
      return;

    if (!CalculaPesos(cab))
      return;
    Completa(cab);
    // Further lines are ignored until another row starts, even though collecting is still on.
    m_atual = -1;
  }

  // Sets the weights that depend on the whole list; "CP" and "PC" stocks already have theirs and
  // pass through. False means the error is set and the portfolio must not be delivered.
  bool CalculaPesos(const t_cabcar &cab)
  {
    if (cab.idt_peso == u"S" || cab.idt_peso == u"CI") {
      QList<Currency> cotas;
      for (const t_indpes &a : std::as_const(m_indpes))
        cotas << a.nro_indicacoes;
      const QList<Currency> pesos = PesosProporcionais(cotas);
      // No share above 0: there is nothing to weigh by.
      if (pesos.isEmpty()) {
        leitura.erro = MsgValorInvalido(m_valores.value(0), cab.nom_mensagem);
        return false;
      }
      // The weights come back in the order of the stocks, one for each.
      for (int i = 0; i < pesos.size(); ++i)
        m_indpes[i].per_peso = pesos[i];
    } else if (cab.idt_peso == u"PS") {
      const QList<Currency> pesos = PesosIguais(static_cast<int>(m_indpes.size()));
      for (int i = 0; i < pesos.size(); ++i)
        m_indpes[i].per_peso = pesos[i];
    }
    return true;
  }

  // Delivers the gathered stocks under the row's id and name, then empties the buffers for the
  // next portfolio.
  void Completa(const t_cabcar &cab)
  {
    t_carimp c;
    c.idf_cart_recom = cab.idf_cart_recom;
    c.nom_mensagem = cab.nom_mensagem;
    c.acoes = m_indpes;
    leitura.carteiras << c;
    m_indpes.clear();
    m_valores.clear();
    m_lidas = 0;
  }

  // Codes on the 1st, 3rd, ... 19th line after the start line, each count
  // (the first two characters) on the line after its code.
  void FechaRanking()
  {
    const t_cabcar &cab = CarteiraRanking();
    m_indpes.clear();
    for (int i = 0; i < cab.nro_acoes; ++i) {
      t_indpes a;
      a.cod_acao_aux = m_guardadas.value(1 + 2 * i);
      // "12 vezes" gives "12" and "7 vezes" gives "7", the blank being trimmed.
      const QString contagem = m_guardadas.value(2 + 2 * i).left(2).trimmed();
      if (!ConverteValorImportado(contagem, a.nro_indicacoes)) {
        leitura.erro = MsgValorInvalido(contagem, cab.nom_mensagem);
        return;
      }
      m_indpes << a;
      m_valores << contagem;
    }
    if (CalculaPesos(cab))
      Completa(cab);
  }

  // True until a line starting with kDividendos; never set back.
  bool m_idcRanking = true;
  // True from an "Empresa" line until the next portfolio starts.
  bool m_coleta = false;
  int m_atual = -1;  // row of the current portfolio; -1: none
  // Stock lines accepted for the current portfolio.
  int m_lidas = 0;
  QString m_instituicao;
  // Table rows already started, whether completed or not.
  QSet<int> m_iniciadas;
  QList<t_indpes> m_indpes;  // g_indpes
  QStringList m_valores;     // the values as written, for the messages
  QStringList m_guardadas;   // the ranking page's lines from its start line
};

}  // namespace

// The caller must test both the layout and the error: an unknown page returns no error text, only
// the layout Nenhum, and after an error the list may still hold the portfolios read before it.
t_leicar LeCarteirasImportadas(const QStringList &linhas)
{
  TLeitorCarteiras leitor;
  leitor.Le(linhas);
  return leitor.leitura;
}
