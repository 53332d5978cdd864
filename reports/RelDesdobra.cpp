/*
 * Lists the splits and groupings of CORRIGE_COTACAO: the query fills typed rows, each row becomes
 * four finished texts, and a callback lays those out in columns. DefinicaoRelDesdobra returns the
 * layout and fills the records through its second argument, and both must go on together to the
 * preview or the PDF. The menu action reads the database itself, while the PDF function takes rows
 * its caller has already read.
 */
#include "reports/RelDesdobra.h"

#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/Tabelas.h"
#include "reports/common/PreviaRelatorio.h"

using ComandosSql::acrescenta;

namespace {

using Listagem::Banda;
using Listagem::Celula;
using Listagem::Coluna;
using Listagem::Linha;

// The columns start 150, 300 and 510 pixels in on the screen form (96 per
// inch); the proportion ends under its title.
constexpr double LarguraData = 39.7, LarguraAcao = 39.7, LarguraOperacao = 55.6, LarguraProporcao = 19.0;

}  // namespace

QString ObtemOperacaoDesdobra(const QString &cod_operacao)
{
  return cod_operacao == QLatin1String("D") ? QStringLiteral("DESDOBRAMENTO") : QStringLiteral("AGRUPAMENTO");
}

QString ObtemProporcaoDesdobra(const QString &cod_operacao, Currency vlr_proporcao)
{
  // The shortest text: no trailing zeros after the comma, no comma when whole.
  QString v = vlr_proporcao.toPlainString(4);
  // The loop relies on the decimal point to stop it: 10.0000 shrinks to "10." and then to "10",
  // whereas a text without a point would lose the zero of the 10 as well. 1.5000 stops at "1.5".
  while (v.endsWith(u'0'))
    v.chop(1);
  if (v.endsWith(u'.'))
    v.chop(1);
  // The comma comes last because the trimming above looks for a point.
  v.replace(u'.', u',');
  // The proportion stands on the left for a split and on the right for a grouping: 2 gives "2:1"
  // or "1:2".
  return cod_operacao == QLatin1String("D") ? v + QStringLiteral(":1") : QStringLiteral("1:") + v;
}

QList<t_linha_desdobra> ObtemLinhasRelDesdobra()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryRelAuxiliar")};
  acrescenta(q, {"select DAT_INICIO, COD_ACAO, COD_OPERACAO, VLR_PROPORCAO",
                 "  from CORRIGE_COTACAO",
                 "  order by DAT_INICIO desc, COD_ACAO"});
  q.Open();
  QList<t_linha_desdobra> linhas;
  // The codes are trimmed because a padded "D " would not equal "D" and the split would be shown
  // as a grouping.
  for (; !q.Eof(); q.Next())
    linhas << t_linha_desdobra{q.FieldByName(QStringLiteral("DAT_INICIO")).AsDateTime(),
                               q.FieldByName(QStringLiteral("COD_ACAO")).AsString().trimmed(),
                               q.FieldByName(QStringLiteral("COD_OPERACAO")).AsString().trimmed(),
                               q.FieldByName(QStringLiteral("VLR_PROPORCAO")).AsCurrency()};
  q.Close();
  return linhas;
}

Listagem::Definicao DefinicaoRelDesdobra(const QList<t_linha_desdobra> &linhas, QList<Listagem::Registro> &registros)
{
  Listagem::Definicao d;
  d.codigo = QStringLiteral("Rel-11");
  d.titulo = QStringLiteral("Desdobramentos e Agrupamentos");
  d.colunas = {Coluna(QStringLiteral("Data Início"), LarguraData), Coluna(QStringLiteral("Ação"), LarguraAcao),
               Coluna(QStringLiteral("Operação"), LarguraOperacao),
               Coluna(QStringLiteral("Proporção"), LarguraProporcao, Qt::AlignRight)};
  // Emptied first, so that a list used before does not keep its old rows.
  registros.clear();
  for (const t_linha_desdobra &l : linhas)
    registros << Listagem::Registro{DateToStr(l.dat_inicio), l.cod_acao, ObtemOperacaoDesdobra(l.cod_operacao),
                                    ObtemProporcaoDesdobra(l.cod_operacao, l.vlr_proporcao)};
  // The indexes 0 to 3 follow the order in which the record was filled above, and the widths are
  // those of the headings; a new column has to be added in all three places.
  d.detalhe = [](const Listagem::Registro &r, int) {
    return Banda({Linha{Celula(r[0].toString(), LarguraData), Celula(r[1].toString(), LarguraAcao),
                        Celula(r[2].toString(), LarguraOperacao),
                        Celula(r[3].toString(), LarguraProporcao, Qt::AlignRight)}});
  };
  d.rotuloTotal = QStringLiteral("Total de Itens :");
  d.mascaraTotal = QStringLiteral("##,###");
  return d;
}

bool GravaPdfRelDesdobra(const QList<t_linha_desdobra> &linhas, const QString &caminho, QString &erro)
{
  QList<Listagem::Registro> registros;
  const Listagem::Definicao d = DefinicaoRelDesdobra(linhas, registros);
  return Listagem::GravaPdf(d, registros, caminho, erro);
}

void ExecutaAbrirRelDesdobra(QWidget *pai)
{
  QList<Listagem::Registro> registros;
  const Listagem::Definicao d = DefinicaoRelDesdobra(ObtemLinhasRelDesdobra(), registros);
  PrevisualizaRelatorio(d, registros, pai);
}
