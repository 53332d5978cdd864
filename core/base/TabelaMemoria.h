#pragma once
// In-memory grid tables: typed fields, rows appended in memory, and named
// sort orders switched by name (each with its descending twin). Rows are
// sorted by the current order before they are read; rows that tie on every
// field of the order keep their order of arrival.

#include "core/base/Currency.h"
#include "core/base/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TTabelaMemoria {
public:
  enum class Tipo { Texto, Inteiro, Int64, Decimal, Data };

  struct Campo {
    QString nome;
    Tipo tipo = Tipo::Texto;
    int tamanho = 0;  // texts: the most characters kept
    bool obrigatorio = false;
  };
  struct ParteIndice {
    QString campo;
    bool decrescente = false;
  };
  struct Indice {
    QString nome;
    QList<ParteIndice> partes;
  };

  explicit TTabelaMemoria(QString nome = QString()) : m_nome(std::move(nome)) {}

  const QString &Nome() const { return m_nome; }
  void DefineCampos(const QList<Campo> &campos);
  void DefineIndices(const QList<Indice> &indices, const QString &padrao);
  const QList<Campo> &Campos() const { return m_campos; }
  QStringList NomesIndices() const;
  int IndiceCampo(const QString &nome) const;  // -1 when absent

  // Rows.
  void EmptyDataSet();
  // Appends a row (values by field order; missing ones are null). Throws
  // EDatabaseError when a required field has no value.
  void Append(const QVector<QVariant> &valores);
  int RecordCount() const { return m_linhas.size(); }
  QVariant Valor(int linha, const QString &campo) const;
  QVariant Valor(int linha, int campo) const { ordenaSePreciso(); return m_linhas.at(linha).at(campo); }
  void DefineValor(int linha, const QString &campo, const QVariant &valor);

  // The current sort order; setting it re-sorts the rows.
  const QString &IndexName() const { return m_indice; }
  void setIndexName(const QString &nome);

  // Cursor, as the screens walk the table.
  void First() { ordenaSePreciso(); m_atual = 0; }
  void Next() { if (m_atual < m_linhas.size()) ++m_atual; }
  bool Eof() const { return m_atual >= m_linhas.size(); }
  int RecNo() const { return m_atual + 1; }
  QVariant FieldByName(const QString &campo) const { return Valor(m_atual, campo); }

private:
  QVariant normaliza(int campo, const QVariant &valor) const;
  void ordena();
  void ordenaSePreciso() const;

  QString m_nome;
  QList<Campo> m_campos;
  QList<Indice> m_indices;
  QString m_indice;
  QVector<QVector<QVariant>> m_linhas;
  int m_atual = 0;
  bool m_desordenada = false;
  qint64 m_proximaSequencia = 0;
};

// Compares two values of one field type (null before any value).
int ComparaValores(TTabelaMemoria::Tipo tipo, const QVariant &a, const QVariant &b);
