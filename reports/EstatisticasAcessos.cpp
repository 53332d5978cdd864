/*
 * Counts the central access records per menu item or per market and presents the counts, highest
 * first, as a report. OK in the dialog turns the checked radio button into a report type, reads
 * the rows through ObtemEstatisticasAcessos and, only when some were found, has
 * DefinicaoRelEstatisticas build the layout and records for the preview. The PDF path starts from
 * rows already read and uses the same definition, so both outputs have the same columns and total.
 * Reading and defining must get the same type, because it decides which key field of a row is
 * filled.
 */
#include "reports/EstatisticasAcessos.h"

#include "core/base/GlobalRotinas.h"
#include "core/data/BancoDados.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "platform/Dialogs.h"
#include "reports/common/PreviaRelatorio.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using ComandosSql::acrescenta;

namespace {

using Listagem::Banda;
using Listagem::Celula;
using Listagem::Coluna;
using Listagem::Linha;

// Shared by the column headings and the detail cells, so that the two stay aligned when a width
// changes.
constexpr double LarguraDescricao = 110, LarguraAcessos = 30;

}  // namespace

ResultadoEstatistica ObtemEstatisticasAcessos(TipoEstatistica tipo, QList<t_linha_estatistica> &linhas)
{
  // Rows of an earlier call go before anything can fail. A failure midway through the fetch can
  // leave part of the new rows here, so callers must go by the result and not by the list.
  linhas.clear();
  const bool itens = tipo == TipoEstatistica::ItensMenu;
  return RotinaRemota(itens ? "EstatisticasAcessos1" : "EstatisticasAcessos2", ResultadoEstatistica::Falhou, [&] {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryRelAuxiliarR")};
    q.SqlAdd(itens ? QStringLiteral("select b.des_item_menu, count(*) acessos")
                   : QStringLiteral("select a.cod_mercado, count(*) acessos"));
    // The join stays in the market count too: an access whose menu item is not in item_menu drops
    // out of both reports.
    acrescenta(q, {"  from acesso_item_menu a, item_menu b",
                   "  where a.idf_item_menu = b.idf_item_menu"});
    // Grouping is by the description, so menu items that share one are counted together on one
    // line.
    q.SqlAdd(itens ? QStringLiteral("  group by b.des_item_menu") : QStringLiteral("  group by a.cod_mercado"));
    // Position 2 is the count; equal counts follow the description or the market code.
    acrescenta(q, {"  order by 2 desc, 1"});
    q.Open();
    for (; !q.Eof(); q.Next()) {
      // Only the key of the chosen report is filled. Accesses with a null market form one group,
      // carried as -1.
      t_linha_estatistica l;
      if (itens)
        l.des_item_menu = q.Fields(0).AsString();
      else
        l.cod_mercado = q.Fields(0).IsNull() ? -1 : static_cast<int>(q.Fields(0).AsInteger());
      l.acessos = q.FieldByName(QStringLiteral("acessos")).AsInteger();
      linhas << l;
    }
    q.Close();
    return linhas.isEmpty() ? ResultadoEstatistica::Vazio : ResultadoEstatistica::Encontrou;
  });
}

Listagem::Definicao DefinicaoRelEstatisticas(TipoEstatistica tipo, const QList<t_linha_estatistica> &linhas,
                                             QList<Listagem::Registro> &registros)
{
  const bool itens = tipo == TipoEstatistica::ItensMenu;
  Listagem::Definicao d;
  d.codigo = itens ? QStringLiteral("Rel-09") : QStringLiteral("Rel-10");
  d.titulo = itens ? QStringLiteral("Acessos de Itens de Menu") : QStringLiteral("Acessos de Mercados");
  d.colunas = {Coluna(itens ? QStringLiteral("Item de Menu") : QStringLiteral("Mercado"), LarguraDescricao),
               Coluna(QStringLiteral("Acessos"), LarguraAcessos, Qt::AlignRight)};
  registros.clear();
  qint64 total = 0;
  for (const t_linha_estatistica &l : linhas) {
    // A market code outside the known ones prints an empty name.
    const QString des = itens ? l.des_item_menu : ObtemDesMercado(static_cast<SmallInt>(l.cod_mercado));
    registros << Listagem::Registro{des, Listagem::FormataMascara(l.acessos, QStringLiteral("#,##0"))};
    // Summed from the numbers, since the records hold only formatted text: rows of 1200 and 35
    // give 1235.
    total += l.acessos;
  }
  d.detalhe = [](const Listagem::Registro &r, int) {
    return Banda({Linha{Celula(r[0].toString(), LarguraDescricao),
                        Celula(r[1].toString(), LarguraAcessos, Qt::AlignRight)}});
  };
  // The total is captured by value because the definition is used after this function has
  // returned.
  d.resumo = [total](const Listagem::Totais &) {
    return QList<Banda>{Listagem::BandaTotal(QStringLiteral("Total de Acessos :"), total)};
  };
  return d;
}

bool GravaPdfRelEstatisticas(TipoEstatistica tipo, const QList<t_linha_estatistica> &linhas, const QString &caminho,
                             QString &erro)
{
  QList<Listagem::Registro> registros;
  const Listagem::Definicao d = DefinicaoRelEstatisticas(tipo, linhas, registros);
  return Listagem::GravaPdf(d, registros, caminho, erro);
}

TfrmEstatisticasAcessos::TfrmEstatisticasAcessos(QWidget *pai)
    : TDialogoTela(QStringLiteral("frmEstatisticasAcessos"), QStringLiteral("Estatísticas de Acessos"), pai)
{
  // Room in the title bar for the caption and the window buttons.
  setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 110);
  rgrpEstatisticasAcessos = new QGroupBox(QStringLiteral(" Tipo "), this);
  rgrpEstatisticasAcessos->setObjectName(QStringLiteral("rgrpEstatisticasAcessos"));
  m_grupoTipo = new QButtonGroup(this);
  auto *tipos = new QVBoxLayout(rgrpEstatisticasAcessos);
  // The ids follow the order of the captions and must match TipoEstatistica (0 menu items, 1
  // markets), as btnOKClick casts the checked id straight to it.
  int id = 0;
  for (const QString &t : {QStringLiteral("Itens de Menu"), QStringLiteral("Mercados")}) {
    auto *r = new QRadioButton(t, rgrpEstatisticasAcessos);
    m_grupoTipo->addButton(r, id++);
    tipos->addWidget(r);
  }
  btnOK = Botao(QStringLiteral("OK"), "btnOK", true);
  btnFechar = Botao(QStringLiteral("Fechar"), "btnFechar", true);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(rgrpEstatisticasAcessos);
  layout->addLayout(LinhaBotoes({btnOK, btnFechar}, Alinhamento::Direita));
  connect(btnOK, &QPushButton::clicked, this, &TfrmEstatisticasAcessos::btnOKClick);
  connect(btnFechar, &QPushButton::clicked, this, &TfrmEstatisticasAcessos::btnFecharClick);
}

void TfrmEstatisticasAcessos::FormShow()
{
  // The choice is kept between openings; the first item until there is one.
  if (m_grupoTipo->checkedId() < 0)
    m_grupoTipo->button(0)->setChecked(true);
  btnOK->setFocus();
}

void TfrmEstatisticasAcessos::btnOKClick()
{
  // checkedId gives -1 when no button is checked, which is no valid type; the menu items then
  // stand in.
  const auto tipo = static_cast<TipoEstatistica>(m_grupoTipo->checkedId() < 0 ? 0 : m_grupoTipo->checkedId());
  QList<t_linha_estatistica> linhas;
  switch (ObtemEstatisticasAcessos(tipo, linhas)) {
  case ResultadoEstatistica::Falhou:
    // Logged already; a failed count is neither "no access" nor a report.
    return;
  case ResultadoEstatistica::Vazio:
    Dialogs::Informacao(QStringLiteral("Nenhum acesso de usuário encontrado."));
    return;
  case ResultadoEstatistica::Encontrou:
    break;
  }
  QList<Listagem::Registro> registros;
  const Listagem::Definicao d = DefinicaoRelEstatisticas(tipo, linhas, registros);
  PrevisualizaRelatorio(d, registros, this);
  btnOK->setFocus();
}

void TfrmEstatisticasAcessos::btnFecharClick() { reject(); }
