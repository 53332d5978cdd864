#pragma once
// The stock grid's popup menu: the user's web links for the clicked stock and
// the edits of the current profile's own list ("Minha Carteira", table
// ACAO_USUARIO).
//
// Wiring, in the screen's contextMenuEvent: find the row under the mouse; with
// a code in column 1, copy it to the clipboard, make that cell the current
// one, then
//
//   QMenu menu(this);
//   MontaMenuCotacoes(menu, estado, codAcao,
//                     [this](ItemMenuCotacoes item, const QString &cod) { ... });
//   menu.exec(event->globalPos());
//
// and open no menu on a row without a code. The menu is rebuilt at every
// popup, so link changes made in the registers show at once. Every edit is
// committed at once; the own-list tab shows it at its next computation (a tab
// change always recomputes), except the exclusions, after which the screen
// edits its grid itself in the callback.
//
// Dialogs (confirmations, the profile choice of a move, "Substituição
// efetuada.") go through platform/Dialogs.h; links open through
// ShellOpen::AbreEndereco (http and https only). Database errors are not
// caught here: they reach the application-wide handler.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

struct t_estado_cotacoes;

class QMenu;

// ------------------------------------------------------------------ links

// The final addresses of the first ten link items of the last popup.
struct t_parlin {
  QString parametro_01;
  QString parametro_02;
  QString parametro_03;
  QString parametro_04;
  QString parametro_05;
  QString parametro_06;
  QString parametro_07;
  QString parametro_08;
  QString parametro_09;
  QString parametro_10;
};
extern t_parlin g_parlin;

// One item of the links submenu.
struct t_itelin {
  bool separador = false;  // between the chart links and the information links
  QString des_item;        // "&Gráfico Diário de \"PETR4\"", "&Informação Empresa"
  int nro_imagem = 0;      // index in the shared image list: 0 chart, 7 information
  QString endereco;        // final address; empty on a separator and beyond the tenth link
};

// The links submenu for the stock from the user's active links of the market
// (g_parame.cod_mercado): charts first, then information pages, each group by
// label. "COD_ACAO" in an address becomes the stock's PARAM_LINK_ACAO value,
// else its code, percent-encoded. Also refills g_parlin and g_qtd_itens (the
// number of active links).
std::vector<t_itelin> ObtemItensLinksAcao(const QString &cod_acao);

// Opens a link address in the browser. Only http and https addresses are
// opened; anything else (file:, javascript:, ftp:, no scheme) gets an error
// naming the address and asking for its correction in the links register,
// and nothing opens. False when nothing opened.
bool AbreLinkAcao(const QString &endereco);

// --------------------------------------------------------- the own list

// The stock is in the user's own list in any profile.
bool TemAcaoUsuario(const QString &cod_acao);

// Puts the stock in the user's own list of the profile and commits. A stock
// the profile already holds stays as it is (no error).
void IncluiAcaoMinhaCarteira(const QString &cod_acao, int32_t idf_perfil);

// Takes the stock out of the current profile's own list and commits. Mode "E"
// (exclusion) also drops its bold mark; mode "M" (move) keeps it.
void ExcluiAcaoMinhaCarteira(const QString &cod_acao, const QString &modo);

// ------------------------------------------------------ the menu's items

// What the user chose; passed to the screen after an item did its work.
enum class ItemMenuCotacoes {
  Incluir,          // the stock went into the current profile's own list
  Excluir,          // the stock left the own list (own-list tab: remove its grid row)
  Mover,            // the stock moved to another profile (own-list tab: remove its grid row)
  ExcluirTodas,     // the own list is empty (own-list tab: empty the grid, zero the totals)
  SubstituirTodas,  // the own list now holds the day's highlights
};

// Called after an item did its work; not called when the user cancelled.
// After Excluir and Mover the own list and its totals were recomputed
// (AtualizaIndicadoresAcoes, the state's qtd_acoes is the new count) but the
// grid was not refilled: the screen removes the row of `cod_acao` itself.
using AposItemMenu = std::function<void(ItemMenuCotacoes item, const QString &cod_acao)>;

// The items as plain routines, each asking what the menu item asks. Each
// returns true when it changed the own list (and then calls `apos`).
bool ExecutaIncluirCarteira(const QString &cod_acao, const AposItemMenu &apos = {});
// Behind the progress box: exclusion in mode "E", then the own list's
// recomputation.
bool ExecutaExcluirCarteira(t_estado_cotacoes &estado, const QString &cod_acao, const AposItemMenu &apos = {});
// The target profile: the other one with exactly two profiles, else the
// choice of the profile dialog (false when it is closed without OK or there
// is no other profile). Then exclusion in mode "M", recomputation, and
// inclusion in the target.
bool ExecutaMoverPerfil(t_estado_cotacoes &estado, const QString &cod_acao, const AposItemMenu &apos = {});
// Asks "Confirma a exclusão de TODAS as ações desse perfil?"; the state keeps
// the totals of an empty list.
bool ExecutaExcluirTodas(t_estado_cotacoes &estado, const AposItemMenu &apos = {});
// Asks "Confirma a substituição de TODAS as ações desse perfil da aba Minha
// Carteira?", replaces the list by the highlights of the state's date, then
// "Substituição efetuada.".
bool ExecutaSubstituirTodas(const t_estado_cotacoes &estado, const AposItemMenu &apos = {});

// ------------------------------------------------------------ the menu

// Empties `menu` and fills it for the stock on the state's tab (AbaCotacoes),
// whose computation the own-list items run again:
//   "&Ver Gráficos/Informações de \"X\"" with the links (hidden without an
//   active link), then on the own-list tab "&Excluir \"X\" de Minha
//   Carteira", "&Mover \"X\" para Perfil..." (only with more than one
//   profile) and "Excluir &TODAS as Ações de Minha Carteira"; on the other
//   tabs "&Incluir \"X\" em Minha Carteira" (disabled when any profile of the
//   user holds X) and, on the highlights tab, "&Substituir TODAS as Ações de
//   Minha Carteira".
// Hidden items stay in the menu, invisible, under their object names
// (miteVerCotacao, miteIncluirCarteira, miteExcluirCarteira, miteMoverPerfil,
// miteExcluirTodas, miteSubstituirTodas).
void MontaMenuCotacoes(QMenu &menu, t_estado_cotacoes &estado, const QString &cod_acao,
                       const AposItemMenu &apos = {});
