#pragma once
// The black list "Ações Lista Negra": the stocks a user keeps out of the
// analyses, one review month ("Revisão") each, edited in the editable grid
// frame. The screen shows and replaces only the current market's stocks of
// the user; a maintainer's visit that saved publishes the list centrally
// under the administrator's CPF when the screen closes. Its listing is
// "Lis-02".
//
// Everything but the widgets is here as functions over the grid model, so a
// test drives a whole visit without a window.

#include "core/base/DateTime.h"
#include "platform/Listagem.h"
#include "registers/common/DigitacaoGrade.h"
#include "registers/common/GradeEditavel.h"
#include "registers/common/TelaGradeEditavel.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTimer;
class TQuery;

// No statement binds more values than this; longer code lists are split
// over statements of the same transaction.
inline constexpr int kMaxValoresComando = 1000;

// ------------------------------------------------------------------ rules

// "mm/yyyy" whose month is 3, 6, 9 or 12 (the text must be a month first).
bool VerTrimestral(const QString &revisao);
// The review checks in their order: not a month, not a quarter month, after
// today. The message of the first that fails; empty when all pass.
QString VerificaRevisao(const QString &revisao);
// The first month of the current review quarter as "mm/yyyy".
QString ObtemRevisaoPadrao();
// "mm/yyyy" shown in red: a valid month before the current quarter's first.
bool VerRevisaoVencidaTexto(const QString &revisao);

// The screen's caption for the profile's market.
QString LegendaAcoesListaNegra();

// The in-memory table clidsAcoesListaNegra: COD_ACAO, DES_ACAO (the label,
// up to 40 characters), REVISAO ("mm/yyyy"); indexes indCodAcao, indDesAcao,
// indRevisao (then the code) and their "Desc" twins, whose first field
// alone is descending.
void DefineTabelaAcoesListaNegra(TTabelaMemoria &tabela);
// The member description of the grid frame, over such a table.
TDescricaoGrade DescricaoAcoesListaNegra();

// FormShow's own steps before the load: entry 5 of g_idc_alterou cleared,
// the market condition, the newest quote date and the new-stock threshold.
void PreparaAcoesListaNegra();

// The combo box's Exit with the chosen `codigo` on grid row `linha`. A code
// of 13 characters or more is refused with the message (false: item 0, the
// focus stays in the combo box); a stock the table holds fills the code and
// its label, and on the row being added the review's default as well; any
// other code leaves the cells as they are. True unless refused.
bool AceitaCodigoListaNegra(TGradeEditavel &grade, int linha, const QString &codigo);

// KeyPress of Enter: an empty "Revisão" cell of the row being added (the row
// above complete) gets the first month of the current review quarter.
void PadraoRevisaoNoEnter(TGradeEditavel &grade);

// MouseUp extras: the grid's hint for the cursor's cell (the stock's sector
// on column 2, " - NOVA" for a new stock; empty elsewhere), the code copied
// to the clipboard.
QString DicaListaNegra(const TGradeEditavel &grade);

// The type-ahead. A released key (the in-place editor closed) with a code
// from 48 to 90: with the grid sorted by "Ação" or "Descrição" it extends
// the word (true: the screen restarts its timer); with another sort column
// the user is told to sort by one of them.
bool TeclaDigitacaoListaNegra(const TGradeEditavel &grade, TDigitacaoGrade &digitacao, int tecla);
// The timer fired with `palavra`: the first row whose sort-column text, in
// plain ASCII, begins with it becomes the current row (its sort-column cell
// selected); the current row's code goes to the clipboard. The row found,
// -1 when none.
int ConcluiDigitacaoListaNegra(TGradeEditavel &grade, const QString &palavra);

// ------------------------------------------------------------ the database

// The user's black-listed stocks of the market (g_sql_tipo_mercado) into
// the in-memory table: code, label (description, a blank, kind), "mm/yyyy".
void CarregaRegistros(TTabelaMemoria &tabela);
// OK's save: the user's rows of the market's stocks replaced by the complete
// rows, committed, then the after-save steps (entry 5 of g_idc_alterou, the
// computed dates, the highlights cache).
void GravaAcoesListaNegra(const TGradeEditavel &grade);

// The local codes of the market (condition over alias b of ACAO), ascending.
QStringList SelecionaCodigosMercado(const QString &condicaoMercado);

// One published row.
struct t_lisneg {
  QString cod_acao;
  TDateTime dat_revisao = 0;
};
// The complete rows of the grid as published rows.
QList<t_lisneg> LinhasListaNegra(const TGradeEditavel &grade);

// In one central transaction: the administrator's rows of `codigos` deleted
// (`maxValores` bound values per statement at most, the CPF included), then
// one row per entry of `linhas` under the administrator's CPF; committed.
// Raises on failure, everything rolled back.
void SubstituiListaNegraCentral(const QStringList &codigos, const QList<t_lisneg> &linhas,
                                int maxValores = kMaxValoresComando);
// The publication on closing: the server guard, then the replacement for
// the market's codes; a failure is logged as "AtuListaNegra" and nothing
// else happens (the local save stays).
void AtuListaNegra(const TGradeEditavel &grade);
// FormClose's steps: commit, the publication when this visit saved and the
// user has maintenance rights (behind the wait box), the in-memory table
// emptied.
void FechaAcoesListaNegra(TGradeEditavel &grade);

// Menu item 7: records the access and shows the screen modally.
void ExecutaAbrirListaNegra();

// ---------------------------------------------------------------- screen

class TfrmAcoesListaNegra : public TfrmGradeEditavel {
  Q_OBJECT
public:
  explicit TfrmAcoesListaNegra(QWidget *parent = nullptr);

  QTimer *tmrMontaPalavra;
  void tmrMontaPalavraTimer();
  // The type-ahead's clock (tests drive it).
  void DefineRelogioDigitacao(TDigitacaoGrade::Relogio relogio) { m_digitacao = TDigitacaoGrade(std::move(relogio)); }

protected:
  void FormShow() override;
  void FormClose() override;
  bool AceitaCombo(int linha, int coluna, const QString &valor) override;
  bool TeclaDigitada(QKeyEvent *evento) override;
  void TeclaSolta(QKeyEvent *evento) override;
  void SoltaMouse(int linha, int coluna, Qt::MouseButton botao) override;

private:
  TDigitacaoGrade m_digitacao;
  bool m_codigosCarregados = false;
};

// "Listagem de Ações Lista Negra" (Lis-02): code, label, sector and review
// month per stock, the overdue reviews in red, the count at the end.
namespace TfrmLisAcoesListaNegra {
Listagem::Definicao Definicao(const QString &desMercado);
// Records: code, label, sector, review "mm/yyyy", overdue (bool).
QList<Listagem::Registro> Registros(TQuery &relatorio, const QString &condicaoMercado);
// The listing query of the user's rows of the market, opened on the
// caller's query.
void AbreConsulta(TQuery &q, const QString &condicaoMercado);
}  // namespace TfrmLisAcoesListaNegra
