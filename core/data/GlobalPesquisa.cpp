// Search conditions of the browse screens and their status-bar texts.

#include "core/data/GlobalPesquisa.h"

#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/BancoDados.h"

#include <QLocale>
#include <cmath>

namespace {

// With `total` false only a-z change, so "ação" becomes "AçãO"; with it true QString::toUpper
// gives "AÇÃO". That full mapping can also lengthen a text ("ß" becomes "SS"), which is why
// callers cut to the column's length after this step and not before it.
QString maiuscula(const QString &texto, bool total)
{
  if (total)
    return texto.toUpper();
  QString t = texto;
  for (QChar &c : t)
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - (u'a' - u'A'));
  return t;
}

// Shared by ObtemOperador, which measures the leading run, and semOperadores, which drops these
// characters wherever they stand.
bool caractereOperador(QChar c) { return c == u'=' || c == u'<' || c == u'>'; }

// Text values keep their dots ("S.A.", addresses); only the operator
// characters go.
QString semOperadores(QString texto)
{
  texto.removeIf(caractereOperador);
  return texto;
}

// The operator becomes statement text: a run such as "=<=>" or "=>" that is
// none of the six comparisons compares with "=", as a value without one.
QString operadorSeguro(const QString &operador)
{
  // The list is the whole set of operators that can enter the statement, since
  // MontaCondicaoPesquisa passes every typed operator through here. Thus "<=" is kept, while "<=>"
  // matches none and becomes "=".
  for (const char *o : {"=", "<>", ">", "<", ">=", "<="})
    if (operador == QLatin1String(o))
      return operador;
  return QStringLiteral("=");
}

qsizetype caracteres(const QString &texto) { return QtdCaracteres(texto); }

// The first `tamanho` characters of the text (0: the whole text). A column
// holds that many and the database describes the value it is compared with
// by the column, so a longer value would fail the statement instead of
// comparing.
QString cabe(const QString &texto, int tamanho)
{
  return tamanho <= 0 ? texto : PrimeirosCaracteres(texto, tamanho);
}

// The pattern of a text searched anywhere in the column, within the column's
// length: a text as long as the column can only be the whole value, one a
// character shorter keeps the room for one wildcard, after it.
QString padraoContem(const QString &w, int tamanho)
{
  // With a column of 5 characters, "ABC" gives "%ABC%", which just fits; "ABCD" would need 6 and
  // gives "ABCD%"; "ABCDE" has no room for a wildcard and stays whole, and "ABCDEF" is cut to
  // "ABCDE".
  const QString padrao = QLatin1Char('%') + w + QLatin1Char('%');
  if (tamanho <= 0 || caracteres(padrao) <= tamanho)
    return padrao;
  if (caracteres(w) < tamanho)
    return w + QLatin1Char('%');
  return cabe(w, tamanho);
}

// A new parameter of the search; its name as the text writes it.
QString novoParametro(QList<gt_parcon> &parametros, const QString &tipo, const QVariant &valor)
{
  // The number comes from the list's size, so names stay unique only while the list grows. Two
  // values already stored make the next one :Pesquisa3. Whoever empties par_condicao must empty
  // des_condicao with it, or the text would name parameters that no longer have values.
  gt_parcon p;
  p.nome = QStringLiteral("Pesquisa") + QString::number(parametros.size() + 1);
  p.tipo = tipo;
  p.valor = valor;
  parametros << p;
  return QLatin1Char(':') + p.nome;
}

// Whole numbers stay exact; a text that is no number is kept as typed (the
// binding refuses it).
QVariant numero(const QString &item)
{
  const QString t = item.trimmed();
  bool ok = false;
  // The integer is tried first because a double holds every whole number only up to 2^53:
  // 9007199254740993 would lose its last digit.
  const qlonglong inteiro = t.toLongLong(&ok);
  if (ok)
    return inteiro;
  const double real = t.toDouble(&ok);
  if (ok && std::isfinite(real))
    return real;
  return item;
}

// Splits at the first blank: what precedes it is the date, what follows is the time, and a date
// alone means midnight. `dataHora` is written only on success, so the caller must supply its own
// value on false.
bool paraDataHora(const QString &texto, QDateTime &dataHora)
{
  const QString t = texto.trimmed();
  const qsizetype branco = t.indexOf(u' ');
  TDateTime data = 0;
  if (!TryStrToDate(branco < 0 ? t : t.left(branco), data))
    return false;
  QTime hora(0, 0, 0);
  if (branco >= 0) {
    const QString h = t.mid(branco + 1).trimmed();
    // Seconds are optional: "14:30:15" matches this form, "14:30" fails it and is taken by the
    // next one.
    hora = QTime::fromString(h, QStringLiteral("H:m:s"));
    if (!hora.isValid())
      hora = QTime::fromString(h, QStringLiteral("H:m"));
    if (!hora.isValid())
      return false;
  }
  dataHora = QDateTime(ToQDate(data), hora);
  return true;
}

// Gives "CAMPO in (:Pesquisa1, :Pesquisa2)" from the parameter names, colons included, never from
// the typed values.
QString lista(const QString &campo, const QStringList &parametros)
{
  return campo + QStringLiteral(" in (") + parametros.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// "between P1 and P2"; further items go on with " and ".
QString faixa(const QString &campo, const QStringList &parametros)
{
  return campo + QStringLiteral(" between ") + parametros.join(QStringLiteral(" and "));
}

// Builds a list, a range or a single comparison from text whose operators and dots are already
// gone. A list or a range ignores `op`; only the plain value uses it.
QString condicaoNumero(QList<gt_parcon> &valores, const QString &campo, QString w, const QString &op,
                       const QString &tipo)
{
  // The thousands dots were removed by ObtemValorSemOperador, so the comma left is the decimal
  // one: "1.234,56" arrives as "1234,56" and becomes "1234.56", the form the number conversion
  // reads. Replacing it earlier would let the dot removal turn it into 123456.
  w.replace(u',', u'.');
  const auto parametros = [&](QChar separador) {
    QStringList p;
    for (const QString &item : w.split(separador))
      p << novoParametro(valores, tipo, numero(item));
    return p;
  };
  // Both separators are tested, so a text holding both yields two conditions, each splitting the
  // whole text again; an item that still contains the other separator is no number and is refused
  // at binding.
  QStringList partes;
  if (w.contains(u'|'))
    partes << lista(campo, parametros(u'|'));
  if (w.contains(u':'))
    partes << faixa(campo, parametros(u':'));
  if (partes.isEmpty())
    partes << campo + QLatin1Char(' ') + op + QLatin1Char(' ') + novoParametro(valores, tipo, numero(w));
  return partes.join(QStringLiteral(" and "));
}

QString condicaoTexto(QList<gt_parcon> &valores, const QString &campo, const QString &w, const QString &op,
                      const QString &tipo, bool total, bool contem, int tamanho)
{
  // Each item is cut to the column's length by itself, so a list may be longer than the column as
  // a whole.
  const auto parametros = [&](QChar separador) {
    QStringList p;
    for (const QString &item : w.split(separador))
      p << novoParametro(valores, tipo, cabe(item, tamanho));
    return p;
  };
  // A list or range compares the bare column with the items as typed: neither upper case, `op` nor
  // `contem` plays a part. The list is tested first, so in "A|B:C" the second item is "B:C".
  if (w.contains(u'|'))
    return lista(campo, parametros(u'|'));
  if (w.contains(u':'))
    return faixa(campo, parametros(u':'));
  const QString coluna = QStringLiteral("upper (") + campo + QStringLiteral(") ");
  // An explicit comparison other than "=" takes precedence over `contem`, because a pattern makes
  // sense only with like: "<>ABC" compares with the whole value ABC.
  if (op != QLatin1String("="))
    return coluna + op + QLatin1Char(' ') + novoParametro(valores, tipo, cabe(maiuscula(w, total), tamanho));
  if (contem)
    return coluna + QStringLiteral("like ") + novoParametro(valores, tipo, padraoContem(maiuscula(w, total), tamanho));
  return coluna + QStringLiteral("= ") + novoParametro(valores, tipo, cabe(maiuscula(w, total), tamanho));
}

QString condicaoData(QList<gt_parcon> &valores, const QString &campo, const QString &w, const QString &op,
                     const QString &tipo)
{
  // Only one separator is used and "|" wins; a ":" inside a list item then makes that item an
  // invalid date.
  const QChar separador = w.contains(u'|') ? u'|' : w.contains(u':') ? u':' : QChar();
  const QStringList itens = separador.isNull() ? QStringList{w} : w.split(separador);
  // Every item is converted before a parameter is created. Were they created along the way, a bad
  // second date would leave the first one in par_condicao without a place in the statement.
  QList<QDate> datas;
  for (const QString &item : itens) {
    TDateTime d = 0;
    // One bad item replaces the whole list or range with a single comparison on the stand-by date.
    if (!TryStrToDate(item, d))
      // An impossible date matches nothing.
      return campo + QLatin1Char(' ') + op + QLatin1Char(' ')
             + novoParametro(valores, tipo, QDate(1900, 1, 1));
    datas << ToQDate(d);
  }
  QStringList parametros;
  for (const QDate &d : datas)
    parametros << novoParametro(valores, tipo, d);
  if (separador == u'|')
    return lista(campo, parametros);
  if (separador == u':')
    return faixa(campo, parametros);
  return campo + QLatin1Char(' ') + op + QLatin1Char(' ') + parametros.first();
}

// 1234567 gives "1.234.567".
QString formataMilhar(int32_t n)
{
  // "###,###": pt-BR groups, and no digit at all for zero.
  if (n == 0)
    return QString();
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n);
}

}  // namespace

// Returns the run as typed, valid or not: ">=10" gives ">=", "<=>5" gives "<=>". operadorSeguro
// must filter it before it becomes statement text.
QString ObtemOperador(const QString &valor)
{
  qsizetype n = 0;
  while (n < valor.size() && caractereOperador(valor[n]))
    ++n;
  return n == 0 ? QStringLiteral("=") : valor.left(n);
}

// Characters are removed wherever they stand, not just at the start. That suits numbers, where
// dots group thousands; the text types use semOperadores, which keeps them.
QString ObtemValorSemOperador(const QString &texto)
{
  QString t = semOperadores(texto);
  t.remove(u'.');
  return t;
}

// Guards against fields holding only operators, wildcards or blanks: ">=" or "*" gives an empty
// text and so no condition. Accented letters do not count, so "é" alone is empty as well.
QString VerAlfanumerico(const QString &texto)
{
  for (QChar c : texto)
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
      return texto;
  return QString();
}

// For the column b.X, the text ">=1.234,5" and type "N", des_condicao gains "b.X >= :Pesquisa1"
// and par_condicao the value 1234.5. Text and values grow together, so calling this once per field
// builds the whole criteria, and both must start empty for a new search.
void MontaCondicaoPesquisa(t_estado_navegacao &estado, const QString &campo, const QString &valor,
                           const QString &tipo, bool maiusculaTotal, bool contem, int tamanhoColuna)
{
  QList<gt_parcon> &valores = estado.par_condicao;
  QString v = VerAlfanumerico(valor);
  if (v.isEmpty())
    return;
  // One final wildcard is dropped because padraoContem adds its own: "PETR*" searched anywhere
  // becomes "%PETR%". Those left inside turn into "%", the wildcard of like, so "PE*4" becomes
  // "%PE%4%".
  if (v.endsWith(u'*') || v.endsWith(u'%'))
    v.chop(1);
  v.replace(u'*', u'%');
  const QString op = operadorSeguro(ObtemOperador(v));

  QString condicao;
  if (tipo == QLatin1String("N"))
    condicao = condicaoNumero(valores, campo, ObtemValorSemOperador(v.trimmed()), op, tipo);
  else if (tipo == QLatin1String("C"))
    condicao = condicaoTexto(valores, campo, semOperadores(v.trimmed()), op, tipo, maiusculaTotal, contem,
                             tamanhoColuna);
  else if (tipo == QLatin1String("O"))
    condicao = QStringLiteral("upper (") + campo + QStringLiteral(") = ")
               + novoParametro(valores, tipo, cabe(v, tamanhoColuna));
  else if (tipo == QLatin1String("M"))
    condicao = QStringLiteral("upper (") + campo + QStringLiteral(") ") + op + QLatin1Char(' ')
               + novoParametro(valores, tipo, cabe(maiuscula(semOperadores(v), maiusculaTotal), tamanhoColuna));
  else if (tipo == QLatin1String("D"))
    condicao = condicaoData(valores, campo, ObtemValorSemOperador(v.trimmed()), op, tipo);
  else if (tipo == QLatin1String("DT")) {
    QDateTime dataHora;
    // An unreadable date and time still needs a value, since the condition below always names one
    // parameter.
    if (!paraDataHora(ObtemValorSemOperador(v.trimmed()), dataHora))
      dataHora = QDateTime(QDate(1900, 1, 1), QTime(0, 0, 0));
    condicao = campo + QLatin1Char(' ') + op + QLatin1Char(' ') + novoParametro(valores, tipo, dataHora);
  }
  // An unknown `tipo` ends here, with neither text nor parameter added.
  if (condicao.isEmpty())
    return;
  if (!estado.des_condicao.isEmpty())
    estado.des_condicao += QStringLiteral(" and ");
  estado.des_condicao += condicao;
}

// Binds by name, so the order of the parameters in the statement does not matter. The statement
// text must be complete before this call.
void AtribuiCondicaoPesquisa(TQuery &query, const t_estado_navegacao &estado)
{
  for (const gt_parcon &p : estado.par_condicao) {
    // A number field holds a QString only when numero() could not convert the text. Stopping here
    // lets the message quote what the user typed.
    if (p.tipo == QLatin1String("N") && p.valor.typeId() == QMetaType::QString)
      throw EDatabaseError(QStringLiteral("O valor \"%1\" não é um número válido.")
                               .arg(p.valor.toString().trimmed()));
    query.ParamByName(p.nome).AsVariant(p.valor);
  }
}

// The conditions are joined without parentheses. As "and" binds tighter than "or", a condition
// with a top-level "or" must bring its own, or the next condition would apply to its last part
// only.
QString JuntaCondicoes(const QStringList &condicoes)
{
  QStringList partes;
  for (const QString &c : condicoes)
    if (!c.trimmed().isEmpty())
      partes << c.trimmed();
  return partes.isEmpty() ? QStringLiteral("1 = 1") : partes.join(QStringLiteral(" and "));
}

// The line starts with "and", so it must follow a where that already has a condition. A blank
// condition gives an empty list, not a blank line, and callers can append the result without
// testing it.
QStringList LinhasCondicao(const QString &condicao)
{
  if (condicao.trimmed().isEmpty())
    return {};
  return {QStringLiteral("   and ") + condicao.trimmed()};
}

void AcrescentaCondicao(TQuery &query, const QString &condicao)
{
  for (const QString &linha : LinhasCondicao(condicao))
    query.SqlAdd(linha);
}

// Conditions must name the columns through the aliases fixed here, a for COTACAO and b for ACAO.
// The join is the first condition, which is what lets each later line start with "and". Extra
// tables are only listed, so their own joins must come in `condicoes`.
QStringList LinhasCotacoesAcoes(const QStringList &condicoes, const QString &outrasTabelas)
{
  QStringList linhas{outrasTabelas.isEmpty() ? QStringLiteral("  from COTACAO a, ACAO b")
                                             : QStringLiteral("  from COTACAO a, ACAO b, ") + outrasTabelas,
                     QStringLiteral(" where a.COD_ACAO = b.COD_ACAO")};
  for (const QString &c : condicoes)
    linhas += LinhasCondicao(c);
  return linhas;
}

void AcrescentaCotacoesAcoes(TQuery &query, const QStringList &condicoes, const QString &outrasTabelas)
{
  for (const QString &linha : LinhasCotacoesAcoes(condicoes, outrasTabelas))
    query.SqlAdd(linha);
}

// Any value other than "N" or "n", an empty one included, keeps the black-listed stocks in the
// selection.
bool OcultaListaNegra() { return g_parame.idc_acao_lista_negra.toUpper() == QLatin1String("N"); }

// Either entry may be empty; JuntaCondicoes and LinhasCondicao skip empty ones, so no test is
// needed here.
QStringList CondicoesFiltro(const QString &filtro, const QString &listaNegra)
{
  if (OcultaListaNegra())
    return {filtro, listaNegra};
  return {filtro};
}

// g_sql_lista_negra and the profile are read at each call, so a change in them takes effect on the
// next statement built.
QStringList CondicoesEscopo(const QString &mercado, const QString &filtro)
{
  return QStringList{mercado} + CondicoesFiltro(filtro, g_sql_lista_negra);
}

// The text is cleared first, so an unknown mode leaves it empty. Selected counts are grouped
// ("1.234"), included ones are plain digits ("1234").
void ObtemMsgRegistros(int32_t qtd, const QString &modo, QString &texto)
{
  texto.clear();
  if (modo == QLatin1String("S"))
    texto = qtd <= 0 ? QStringLiteral("Nenhum registro encontrado")
                     : formataMilhar(qtd) + QStringLiteral(" registro(s) selecionado(s)");
  else if (modo == QLatin1String("I"))
    texto = qtd <= 0 ? QStringLiteral("Nenhum registro incluído")
                     : QString::number(qtd) + QStringLiteral(" registro(s) incluído(s)");
}

// Both numbers are grouped, as in "12/1.234 registro(s) selecionado(s)". Only the total decides
// the empty message; a position of zero shows no digit before the slash, "/1.234".
void ObtemMsgPosicaoRegistros(int32_t posicao, int32_t total, const QString &modo, QString &texto)
{
  texto.clear();
  const QString posicoes = formataMilhar(posicao) + QLatin1Char('/') + formataMilhar(total);
  if (modo == QLatin1String("S"))
    texto = total <= 0 ? QStringLiteral("Nenhum registro encontrado")
                       : posicoes + QStringLiteral(" registro(s) selecionado(s)");
  else if (modo == QLatin1String("I"))
    texto = total <= 0 ? QStringLiteral("Nenhum registro incluído")
                       : posicoes + QStringLiteral(" registro(s) incluído(s)");
}
