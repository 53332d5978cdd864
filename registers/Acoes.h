#pragma once
// The stock register "Ações": a read-only browse screen over the current
// market's ACAO rows with their type and sector, its listing "Lis-01" and,
// for maintainers, the entry to the four stock operations (split or
// grouping, code change, sector move, stocks without sector), reached by
// class name through the screen registry.

#include "core/base/Global.h"
#include "core/data/Navegacao.h"
#include "core/widgets/TelaNavegacao.h"
#include "platform/Listagem.h"

#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QWidget;
class TQuery;

// The texts typed into Tipo and Setor at the last selection, for the
// listing's header.
struct t_regsel {
  QString cod_tipo_acao;
  QString des_setor;
};
extern t_regsel g_regsel;

// Field order of the screen.
enum t_campo_acoes { kCampoCodAcao, kCampoDesAcao, kCampoTipoAcao, kCampoDesSetor };

// ------------------------------------------------------------------ rules

// The market's type codes as its condition (ObtemSqlTipoMercado) lists them.
QStringList CodigosTipoMercado(const QString &condicaoMercado);
// The codes of the market's stocks that have quotes, in order; `aCadaCodigo`
// runs after every code read.
QStringList SelecionaCodAcoes(const QString &condicaoMercado, const std::function<void()> &aCadaCodigo = {});
// The market's stock types, in order.
QStringList SelecionaTiposAcao(const QString &condicaoMercado);
// Stocks of every market without a sector.
int ContaAcoesSemSetor();
// The sectors of the selected stocks (market g_sql_tipo_mercado, the
// selection's condition with its values bound); stocks without a sector are
// not counted. The number of sectors, the last one's description in
// `desSetor`.
int ContaSetoresSelecao(const t_estado_navegacao &selecao, QString &desSetor);

// The refusal of an operation button ("Desdobra", "Altera", "Troca") for
// the selection's record count, its number of sectors and the market; empty
// when the operation may go on.
QString RecusaOperacaoAcoes(const QString &botao, int qtdRegistros, int qtdSetores, SmallInt codMercado);

// The screen's description; `recarregaCodigos` refills the Ação items after
// a code change.
TDescricaoNavegacao DescricaoAcoes(std::function<void()> recarregaCodigos);

// Menu item 4: records the access and shows the screen modally.
void ExecutaAbrirAcoes();

// ---------------------------------------------------------------- screens

class TfrmAcoes : public TfrmNavegacao {
  Q_OBJECT
public:
  explicit TfrmAcoes(QWidget *parent = nullptr);

  QComboBox *cboxCodAcao() const;
  QWidget *editDesAcao() const { return Campo(kCampoDesAcao); }
  QComboBox *cboxCodTipoAcao() const;
  QComboBox *cboxDesSetor() const;

  // Fills the Ação items with the market's quoted codes; on the options
  // market behind the wait box, the screen repainted now and then.
  void PreencheComboCodAcoes();
  void PreencheComboTiposAcao();

protected:
  void showEvent(QShowEvent *event) override;

private:
  bool m_codigosCarregados = false;
};

// "Listagem de Ações" (Lis-01): market, type and sector under the titles,
// one line per stock, the count at the end.
namespace TfrmLisAcoes {
Listagem::Definicao Definicao(const QString &desMercado, const QString &codTipoAcao, const QString &desSetor);
// The stocks of the open report query: code, name (as ObtemNomeAcao labels it),
// type, sector.
QList<Listagem::Registro> Registros(TQuery &relatorio, const QString &condicaoMercado);
}  // namespace TfrmLisAcoes
