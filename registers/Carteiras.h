#pragma once
// The recommended portfolios register "Carteiras Recomendadas": a browse
// screen over the user's local CARTEIRA_RECOMENDADA rows of the current
// market (search, browse, add, edit, remove, list as "Lis-03"), the entry to
// the portfolio's stocks and, for maintainers, to the pasted-text import.
//
// Portfolios travel between the databases in three ways, all under the
// administrator's CPF and with the key (institution, name, market) compared
// column by column, never as one joined text:
// - VerAtuCarteiras tells a user without maintenance rights that the server
//   holds newer months (or that the user has none at all);
// - AtualizaCarteiras ("Atualizar") replaces the user's portfolios of the
//   market by the central ones, locally only, in one commit;
// - AtuCartRecom publishes a maintainer's active portfolios when the
//   register closes after changes, in one central transaction, removing the
//   central ones the maintainer no longer has active.
// A maintainer's new portfolio is also inserted centrally at once.

#include "core/base/DateTime.h"
#include "core/data/Navegacao.h"
#include "core/widgets/TelaNavegacao.h"
#include "platform/Listagem.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QWidget;
class TQuery;

// The screen's entry of g_idc_alterou.
inline constexpr int kAlterouCarteiras = 3;

// The check for newer central portfolios is still to run in this showing.
extern bool g_idc_ver_atu_carteiras;
// The check found newer portfolios: "Atualizar" works only then.
extern bool g_idc_carteiras_atualizadas;

// The record the screen shows: its id (0 in selection and inclusion mode)
// and the four texts as last shown, the flag as "SIM"/"NÃO".
struct t_regant_carteiras {
  int32_t idf_cart_recom = 0;
  QString des_cart_recom;
  QString nom_cart_recom;
  QString link_cart_recom;
  QString idc_ativa;
};

// ------------------------------------------------------------------ rules

// The fields in screen order.
enum CampoCarteiras { kCampoDes = 0, kCampoNom, kCampoLink, kCampoAtiva };

// The refusal of a field's text; an empty message accepts it. In inclusion
// mode a name that does not begin with "Carteira" becomes `novoTexto`.
struct TRecusaCarteira {
  QString mensagem;
  bool substitui = false;
  QString novoTexto;
};
TRecusaCarteira VerCampoCarteiras(int campo, const QString &texto, const QString &modo);
// The refusal of a name the user already has with this institution.
QString MsgNomCarteiraExiste(const QString &desCarteira);

// The month label is in the window-text colour (else red) when the month is
// not before the latest active month, not before the first day of the
// previous month, and is today's month number.
bool VerMesCarteiraEmDia(TDateTime mes, TDateTime datCartRecom, TDateTime primeiroDiaMesAnterior, QDate hoje);
// The listing's month is in the window-text colour (else red) when it is not
// before the latest active month and that month is not before the first day
// of the previous month.
bool VerMesLisCarteirasEmDia(TDateTime mes, TDateTime datCartRecom, TDateTime primeiroDiaMesAnterior);
// The listing's link font: 10 points up to 104 characters, 9 up to 109, 8
// from 110 (trimmed length).
double PontosLinkCarteira(const QString &link);

// ------------------------------------------------------------------- data
// Every statement binds the user (g_idf_usuario) and the current market.

// A month of the portfolio's stocks (its first day); 0 when it has none.
TDateTime ObtemMesCarteira(int32_t idfCartRecom);
// Another portfolio than `idfCartRecom` has this institution and name.
bool ExisteNomCarteira(const QString &desCarteira, const QString &nomCarteira, int32_t idfCartRecom);
// Inserts the portfolio locally, committed; a maintainer's also centrally
// under the administrator's CPF (a failure there is logged under
// "IncluiCarteiras" and the publication on closing adds it).
void IncluiCarteiras(const QString &desCarteira, const QString &nomCarteira, const QString &linkCarteira,
                     const QString &idcAtiva);
// Updates the shown portfolio locally, committed.
void AtualizaCarteira(int32_t idfCartRecom, const QString &desCarteira, const QString &nomCarteira,
                      const QString &linkCarteira, const QString &idcAtiva);
// Deletes the portfolio and its stocks locally and resets the generator.
void RemoveCarteira(int32_t idfCartRecom);

// True when the server holds a month newer than one of the user's, or the
// user has no portfolio stocks in the market; sets g_idc_carteiras_atualizadas
// then. Always clears g_idc_ver_atu_carteiras. A failure is logged under
// "VerAtuCarteiras" and answers false.
bool VerAtuCarteiras();
// "Atualizar": asks (No the default), then replaces the user's portfolios of
// the market by the administrator's central ones in one local commit. Every
// outcome but the refusal is told to the user.
enum class TAtualizacaoCarteiras { NadaAtualizar, Recusada, Falhou, Concluida };
TAtualizacaoCarteiras AtualizaCarteiras();
// Publishes the maintainer's active portfolios of the market in one central
// transaction; a failure is rolled back and logged under "AtuCartRecom".
void AtuCartRecom();

// The screen's description for the browse frame; `regant` is the shown
// record and `mostraMes` is called whenever it changes (the month label and
// the browser button follow it).
TDescricaoNavegacao DescricaoCarteiras(std::shared_ptr<t_regant_carteiras> regant,
                                       std::function<void()> mostraMes);

// Menu item 9: records the access and shows the screen modally.
void ExecutaAbrirCarteiras();

// ---------------------------------------------------------------- screens

class TfrmCarteiras : public TfrmNavegacao {
  Q_OBJECT
public:
  explicit TfrmCarteiras(QWidget *parent = nullptr);

  QWidget *editDesCarteira() const { return Campo(kCampoDes); }
  QWidget *editNomCarteira() const { return Campo(kCampoNom); }
  QWidget *editLinkCarteira() const { return Campo(kCampoLink); }
  QWidget *cboxIdcAtiva() const { return Campo(kCampoAtiva); }
  QLabel *lblMesAno = nullptr;
  QPushButton *btnBrowser = nullptr;
  QPushButton *btnAtualizar = nullptr;

  const t_regant_carteiras &RegistroMostrado() const { return *m_regant; }

  // The check for newer portfolios, at most once per showing.
  void FormActivate();
  void btnBrowserClick();
  void btnAtualizarClick();
  // The publication of a maintainer's changes.
  void FormClose();

  void done(int resultado) override;

protected:
  void showEvent(QShowEvent *event) override;
  bool event(QEvent *e) override;

private:
  TfrmCarteiras(std::shared_ptr<t_regant_carteiras> regant, QWidget *parent);
  void MostraMesCarteira();

  std::shared_ptr<t_regant_carteiras> m_regant;
};

// "Listagem de Carteiras" (Lis-03, landscape): a group line per portfolio,
// a line per stock under it, the number of portfolios at the end.
namespace TfrmLisCarteiras {
// Columns of a record: institution, name, link, flag, month (null when
// none), code, weight (null when none), the stock's label.
Listagem::Definicao Definicao(const QString &desMercado, TDateTime datCartRecom,
                              TDateTime primeiroDiaMesAnterior);
QList<Listagem::Registro> Registros(TQuery &relatorio);
}  // namespace TfrmLisCarteiras
