#pragma once
// The parameter panel every report dialog shares, without widgets: the
// report date D, the number of quotes N and the window start S (N business
// days before D), their checks and stepping, the entry checks of OK, the
// quote count, and the member's row of PARAM_RELATORIO. Each dialog is one
// member of the table below; the panel widget (TelaParamRelatorio.h) keeps
// its fields' texts here and calls these handlers.
//
// Every business-day step uses SomaDiasUteis with the flag "N" between the
// market's quote-date bounds (g_dat_cot_minima, g_dat_cot_maxima).

#include "core/base/Global.h"
#include "core/data/Global_DB.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

class TGuardaMensagem;
class TQuery;

// What the frame takes per dialog.
struct t_membro_relatorio {
  const char *classe;       // "TfrmRankingAcoes"
  const char *des_prefixo;  // caption before the market's name
  int item_menu;            // access item of its opener
  // The member's columns of PARAM_RELATORIO and their statement parameters;
  // the first is always N. Null entries are unused.
  std::array<const char *, 3> colunas;
  std::array<const char *, 3> parametros;
  int nro_padrao;            // N when none is stored; 0: ObtemNroDiasIndices
  Byte min_data;             // business days required after the earliest quote
  Byte min_nro;              // smallest N
  int dias_lim_maxima;       // latest typed S: this many business days before D
  int slot_importacao;       // of g_idc_nova_importacao
  bool dat_acao_nova;        // sets g_dat_acao_nova at showing
  const char *espera_mostra;  // wait box at showing on the options market; null: none
  const char *espera_ok;      // wait box of OK on the options market
  bool exportar;             // has "Exportar para Excel"
};

enum class MembroRelatorio : int {
  RankingAcoes = 0,
  RankingSetores,
  AcoesAltaBaixa,
  VariacaoMedia,
  PontoEntrada,
};

const t_membro_relatorio &ObtemMembroRelatorio(MembroRelatorio membro);

// The masked date fields' text before any date was put in.
inline const QString g_des_data_projeto = QStringLiteral("99/99/9999");

// The fields the entry checks name when they fail.
enum class CampoRelatorio { Nenhum, Data, Nro, DatNro };

// "Nenhuma ação encontrada para o Mercado à Vista." and the others.
QString ObtemMsgSemAcoes(SmallInt cod_mercado);

class TParamRelatorio {
public:
  explicit TParamRelatorio(MembroRelatorio membro);
  ~TParamRelatorio();
  TParamRelatorio(const TParamRelatorio &) = delete;
  TParamRelatorio &operator=(const TParamRelatorio &) = delete;
  const t_membro_relatorio &Membro() const { return m_membro; }

  // The fields' texts, as the panel shows them.
  QString data = g_des_data_projeto;     // D
  QString nro;                           // N
  QString dat_nro = g_des_data_projeto;  // S
  // D's colour: red while the report date is older than the newest business
  // day (VerRelatorioDesatualizado), green otherwise.
  bool data_desatualizada = false;

  // The member's stored values of PARAM_RELATORIO, 0 = none; [0] is N.
  std::array<int, 3> armazenados{};
  // The member's default N once put into the field (0 until then).
  int marcador_nro = 0;
  // The profile's stock filter, rebuilt at every showing.
  t_filaco filtro;

  // The showing: caption, stored values, bounds, D, N and S, filter. The
  // member fills its own fields after it (`campos` runs at that step).
  QString Mostra(const std::function<void()> &campos = {});

  // Field handlers. The exits return false after showing the check's error
  // and putting a valid value back; the panel then returns the focus.
  void EntraData();
  bool SaiData();
  void EntraDatNro();
  bool SaiDatNro();
  void EntraNro();
  bool SaiNro();
  // The date picker on D (mode "DR") or on S (mode "CR"); true when a day was
  // accepted and put into the field.
  bool EscolheData();
  bool EscolheDatNro();

  // The step buttons.
  void DataCima();
  void DataBaixo();
  void Ultima();
  void NroCima();
  void NroBaixo();

  // The entry checks of OK, in their order; the field that failed (its
  // error shown, its value put back) or Nenhum.
  CampoRelatorio VerificaEntrada();
  // Closes the options market's wait box that passed entry checks leave open.
  void FechaEspera();
  // Shows it again after a question asked in between.
  void MostraEspera();

  // The quote count over the rows `selecao` writes ("from ... where ..."
  // with every condition but the ordering) and binds: g_qtd_itens, the
  // stable window's counts and, under the stable-stocks rule, the rows of
  // stocks with a full window. `habilita` turns OK and "Fechar" off and on
  // around a long count.
  int ContaCotacoesValidas(const std::function<void(TQuery &)> &selecao,
                           const std::function<void(TQuery &)> &atribui,
                           const std::function<void(bool)> &habilita = {});
  // Off the stable-stocks rule the count C is the number of the rows
  // themselves: a member that reads them for its computation anyway counts
  // them in that read (nothing shown or written until it knows whether one
  // exists).
  bool ContagemNaLeitura() const;

  // N as the field holds it when that is a whole number, else the last valid N.
  int NroValido() const { return m_nro_valido; }
  TDateTime DataRelatorio() const;  // D as a date; 0 when none
  TDateTime DataNro() const;        // S as a date

  // PARAM_RELATORIO of the current user and profile: loads the member's
  // columns (a row that is missing keeps what was loaded before), and stores
  // them: N and the member's other values in `outros` (index 1 and 2).
  void CarregaParamRelatorio();
  void GravaParamRelatorio(const std::array<int, 3> &outros);

  void AtualizaDatNroCotacoes();
  void AtualizaCorDataCotacao();

private:
  // g_dat_acao_ini and the per-stock counts of the stable window ending on D.
  void CarregaContagemJanela();
  // The window's start date against the limits the report date sets
  // (g_des_dat_cotacao, g_des_dat_nro_cotacoes, g_dat_lim_*).
  bool DatNroValida();

  const t_membro_relatorio &m_membro;
  int m_nro_valido = 0;
  std::unique_ptr<TGuardaMensagem> m_espera;
};
