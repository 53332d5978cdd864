#pragma once
// A table whose rows the pulls and the publications move, described once: its
// local and central names, its columns in order with the record field each
// carries, how many of the first columns identify a row, and how the central
// rows are read. The statements are written from the description alone, so
// every name in their text is a constant of the program and every value a
// bound parameter.

#include "core/base/Currency.h"
#include "core/base/DateTime.h"
#include "core/data/BancoDados.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

namespace sincronizacao {

enum class Lado { Local, Central };

template <class R>
struct Coluna {
  using Campo = std::variant<QString R::*, TDateTime R::*, Currency R::*, int32_t R::*, qint64 R::*>;
  // Upper case, as the local table has it; the central table's column is its
  // lower-case form and the parameter its CamelCase one (COD_ACAO, :CodAcao).
  const char *nome;
  Campo campo;
  // A date bound with its (midnight) time, as the central portfolio rows
  // have always been written.
  bool comHora = false;
};

template <class R>
struct Tabela {
  const char *local;    // null without a local table
  const char *central;  // null without a central table
  std::span<const Coluna<R>> colunas;
  size_t chave;         // the first `chave` columns identify a row
  // The central read: its "order by" (null for none), and whether it reads
  // only the rows published under the publisher's CPF.
  const char *ordemCentral = nullptr;
  bool doPublicador = false;
};

namespace detalhe {

inline QString nomeColuna(const char *nome, Lado lado)
{
  const QString n = QString::fromLatin1(nome);
  return lado == Lado::Central ? n.toLower() : n;
}

inline QString parametro(const char *nome)
{
  QString texto;
  for (const QString &parte : QString::fromLatin1(nome).split(QLatin1Char('_')))
    texto += parte.left(1).toUpper() + parte.mid(1).toLower();
  return texto;
}

template <class R>
QString nomeTabela(const Tabela<R> &t, Lado lado)
{
  const char *nome = lado == Lado::Local ? t.local : t.central;
  if (!nome)
    throw EDatabaseError(QStringLiteral("Tabela sem correspondente %1.")
                             .arg(lado == Lado::Local ? QStringLiteral("local") : QStringLiteral("central")));
  return QString::fromLatin1(nome);
}

// " where COD_ACAO = :CodAcao and ..." over the first `n` columns.
template <class R>
QString condicao(const Tabela<R> &t, Lado lado, size_t n)
{
  QString texto;
  for (size_t i = 0; i < n; ++i) {
    const Coluna<R> &c = t.colunas[i];
    texto += (i == 0 ? QStringLiteral(" where ") : QStringLiteral(" and ")) + nomeColuna(c.nome, lado)
             + QStringLiteral(" = :") + parametro(c.nome);
  }
  return texto;
}

template <class R>
void vincula(TQuery &q, const Coluna<R> &c, const R &r)
{
  TParametro &p = q.ParamByName(parametro(c.nome));
  std::visit(
      [&](auto membro) {
        using Tipo = std::remove_cvref_t<decltype(r.*membro)>;
        if constexpr (std::is_same_v<Tipo, QString>)
          p.AsString(r.*membro);
        else if constexpr (std::is_same_v<Tipo, TDateTime>)
          c.comHora ? p.AsDateTime(r.*membro) : p.AsDate(r.*membro);
        else if constexpr (std::is_same_v<Tipo, Currency>)
          p.AsCurrency(r.*membro);
        else
          p.AsInteger(r.*membro);
      },
      c.campo);
}

template <class R>
void vinculaLinha(TQuery &q, const Tabela<R> &t, const R &r, size_t n)
{
  for (size_t i = 0; i < n; ++i)
    vincula(q, t.colunas[i], r);
}

// Texts trimmed, dates without their time.
template <class R>
void le(const TQuery &q, const Coluna<R> &c, R &r, Lado lado)
{
  const TCampo f = q.FieldByName(nomeColuna(c.nome, lado));
  std::visit(
      [&](auto membro) {
        using Tipo = std::remove_cvref_t<decltype(r.*membro)>;
        if constexpr (std::is_same_v<Tipo, QString>)
          r.*membro = f.AsString().trimmed();
        else if constexpr (std::is_same_v<Tipo, TDateTime>)
          r.*membro = DateOf(f.AsDateTime());
        else if constexpr (std::is_same_v<Tipo, Currency>)
          r.*membro = f.AsCurrency();
        else
          r.*membro = static_cast<Tipo>(f.AsInteger());
      },
      c.campo);
}

}  // namespace detalhe

// Every central row, each column into its field, read whole before anything
// is applied.
template <class R>
std::vector<R> leCentral(TQuery &q, const Tabela<R> &t, const QString &cpfPublicador = QString())
{
  QStringList colunas;
  for (const Coluna<R> &c : t.colunas)
    colunas << detalhe::nomeColuna(c.nome, Lado::Central);
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select ") + colunas.join(QStringLiteral(", ")));
  q.SqlAdd(QStringLiteral("  from ") + detalhe::nomeTabela(t, Lado::Central));
  if (t.doPublicador)
    q.SqlAdd(QStringLiteral(" where cpf_usuario = :CpfUsuario"));
  if (t.ordemCentral)
    q.SqlAdd(QStringLiteral(" order by ") + QString::fromLatin1(t.ordemCentral));
  if (t.doPublicador)
    q.ParamByName(QStringLiteral("CpfUsuario")).AsString(cpfPublicador);
  q.Open();
  std::vector<R> linhas;
  for (; !q.Eof(); q.Next()) {
    R r{};
    for (const Coluna<R> &c : t.colunas)
      detalhe::le(q, c, r, Lado::Central);
    linhas.push_back(r);
  }
  q.Close();
  return linhas;
}

// The row with the values of `r` in the key columns: its other columns go
// into `r`. False without one.
template <class R>
bool leLinha(TQuery &q, const Tabela<R> &t, Lado lado, R &r)
{
  QStringList colunas;
  for (size_t i = t.chave; i < t.colunas.size(); ++i)
    colunas << detalhe::nomeColuna(t.colunas[i].nome, lado);
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select ") + colunas.join(QStringLiteral(", ")));
  q.SqlAdd(QStringLiteral("  from ") + detalhe::nomeTabela(t, lado));
  q.SqlAdd(detalhe::condicao(t, lado, t.chave));
  detalhe::vinculaLinha(q, t, r, t.chave);
  q.Open();
  const bool achou = !q.Eof();
  if (achou)
    for (size_t i = t.chave; i < t.colunas.size(); ++i)
      detalhe::le(q, t.colunas[i], r, lado);
  q.Close();
  return achou;
}

// The rows, of their first `n` columns (all by default), by one statement
// executed once per row.
template <class R>
void insere(TQuery &q, const Tabela<R> &t, Lado lado, std::span<const R> linhas, size_t n = SIZE_MAX)
{
  n = std::min(n, t.colunas.size());
  QStringList colunas;
  QStringList parametros;
  for (size_t i = 0; i < n; ++i) {
    colunas << detalhe::nomeColuna(t.colunas[i].nome, lado);
    parametros << QLatin1Char(':') + detalhe::parametro(t.colunas[i].nome);
  }
  q.SqlClear();
  q.SqlAdd(QStringLiteral("insert into ") + detalhe::nomeTabela(t, lado));
  q.SqlAdd(QStringLiteral("  (") + colunas.join(QStringLiteral(", ")) + QLatin1Char(')'));
  q.SqlAdd(QStringLiteral("values"));
  q.SqlAdd(QStringLiteral("  (") + parametros.join(QStringLiteral(", ")) + QLatin1Char(')'));
  for (const R &r : linhas) {
    detalhe::vinculaLinha(q, t, r, n);
    q.ExecSQL();
  }
}

template <class R>
void insere(TQuery &q, const Tabela<R> &t, Lado lado, const R &linha)
{
  insere(q, t, lado, std::span<const R>(&linha, 1));
}

// A row has the values of `r` in the first `n` columns (the key by default).
template <class R>
bool existe(TQuery &q, const Tabela<R> &t, Lado lado, const R &r, size_t n = 0)
{
  n = n ? n : t.chave;
  q.SqlClear();
  q.SqlAdd(QStringLiteral("select count(*) as QTD"));
  q.SqlAdd(QStringLiteral("  from ") + detalhe::nomeTabela(t, lado));
  q.SqlAdd(detalhe::condicao(t, lado, n));
  detalhe::vinculaLinha(q, t, r, n);
  return Existe(q);
}

// Deletes the rows with the values of `r` in the first `n` columns.
template <class R>
void remove(TQuery &q, const Tabela<R> &t, Lado lado, const R &r, size_t n)
{
  q.SqlClear();
  q.SqlAdd(QStringLiteral("delete from ") + detalhe::nomeTabela(t, lado));
  q.SqlAdd(detalhe::condicao(t, lado, n));
  detalhe::vinculaLinha(q, t, r, n);
  q.ExecSQL();
}

}  // namespace sincronizacao
