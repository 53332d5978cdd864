#pragma once
// The register browse frame without widgets. A register screen describes
// itself once (TDescricaoNavegacao: caption, fields, select, fixed conditions,
// order, capabilities, its own routines as hooks); TControleNavegacao owns
// the screen's state (t_estado_navegacao: the mode, the search condition, the
// position and the record count), the field texts and the remembered ones,
// and answers which buttons are enabled, which one is pressed, where the focus
// goes and what the status bar says. The dialog (core/widgets/TelaNavegacao.h)
// only copies the typed texts in, forwards each event and shows the state.
//
// Modes "S" (selection) and "I" (inclusion) of LimpaCampos, "A" (alteration)
// and "I" of ValidaCampos, and its origins "N" (a move or Inc) and "F"
// (Fechar) keep their one-letter values: the members' own routines take them.

#include "core/data/GlobalPesquisa.h"
#include "core/data/OrigemRegistros.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <array>
#include <functional>
#include <initializer_list>

class TControleNavegacao;

// One field of a browse screen, in screen order.
struct TCampoNavegacao {
  enum class Controle { Texto, Mascara, Combo, Memo };

  QString nome;    // the widget's name ("editDesPerfil")
  QString rotulo;  // its label ("Perfil"), also in the messages
  Controle controle = Controle::Texto;
  int tamanho = 0;         // most characters; 0 without a limit
  QString mascara;         // input mask of a masked field
  QStringList itens;       // items of a combo box
  QString coluna;          // the selection's column shown in the field
  // The expression the search compares ("b.COD_ACAO"); empty: the field is
  // not a search criterion.
  QString colunaPesquisa;
  QString tipo = QStringLiteral("C");  // "C", "N", "D", "DT", "M", "O"
  // The schema's columns the field's text is searched in and written to,
  // "TABLE.COLUMN" (TamanhosColunas.h), the searched one first. The frame
  // takes the field's limits from them: the search's values from the first,
  // and a field that stores takes no more than the narrowest of them.
  QStringList colunasEsquema;
  // Characters the searched text column holds (0: no limit); the search
  // never sends a longer value (MontaCondicaoPesquisa). Set by the frame
  // from colunasEsquema.
  int tamanhoColuna = 0;
  bool acentos = true;  // upper-cases accented letters too (else a to z only)
  bool contem = true;   // a bare text matches anywhere in the column
  bool obrigatorio = false;  // "Campo "…" não pode ficar vazio."
  // Typed only as a criterion: entered outside selection mode, the focus
  // goes to the button bar.
  bool soPesquisa = false;
  // A multi-line field that takes Enter, with any modifier or from the
  // keypad, as a new line; neither Enter nor Down leaves it.
  bool novaLinha = false;
  // The value searched for the typed text ("SIM" -> "S"); the text itself
  // when empty.
  std::function<QString(const QString &texto)> valorPesquisa;
  // The field's text for the column's value; trimmed text, dates in
  // dd/MM/yyyy (and hh:mm:ss for "DT") when empty.
  std::function<QString(const QVariant &valor)> formata;
  // Appends the field's condition itself (to the state's des_condicao and
  // par_condicao, values bound) in place of MontaCondicaoPesquisa: a value
  // MontaCondicaoPesquisa cannot take, such as an operator symbol.
  std::function<void(t_estado_navegacao &estado, const QString &texto)> montaCondicao;

  // The field showing `coluna` and searching by it, with its schema columns
  // and its own most characters (0: the columns' own); the rest as above.
  static TCampoNavegacao DaColuna(const char *nome, const char16_t *rotulo, const char *coluna,
                                  std::initializer_list<const char *> esquema = {}, int tamanho = 0)
  {
    TCampoNavegacao c;
    c.nome = QString::fromLatin1(nome);
    c.rotulo = QString::fromUtf16(rotulo);
    c.tamanho = tamanho;
    c.coluna = c.colunaPesquisa = QString::fromLatin1(coluna);
    for (const char *e : esquema)
      c.colunasEsquema << QString::fromLatin1(e);
    return c;
  }
};

// A screen-specific button; it follows "Lis" on the bar.
struct TBotaoNavegacao {
  QString nome;     // the widget's name ("btnImportar")
  QString palavra;  // its name for DestacaBotao ("Importar")
  QString legenda;
  QString dica;
  bool vinculado = false;     // acts on the shown record: enabled in browse mode only
  bool soManutencao = false;  // shown to users with maintenance rights only
  // Sits by Fechar instead of on the bar (a button of the whole register).
  bool rodape = false;
  std::function<void(TControleNavegacao &)> acao;

  // The button by its names and texts; the rest as above.
  static TBotaoNavegacao De(const char *nome, QStringView palavra, QStringView legenda, QStringView dica)
  {
    TBotaoNavegacao b;
    b.nome = QString::fromLatin1(nome);
    b.palavra = palavra.toString();
    b.legenda = legenda.toString();
    b.dica = dica.toString();
    return b;
  }
};

struct TDescricaoNavegacao {
  QString classe;  // "TfrmPerfis"
  QString nome;    // the dialog's object name ("frmPerfis")
  std::function<QString()> legenda;
  bool central = false;
  // The error-log routine of the central selection.
  QString rotina;
  QList<TCampoNavegacao> campos;

  // "select ... from ..." without where and order; the listing's own one
  // (empty: the same) runs with the same fixed conditions and condition.
  QString select;
  QString condicoesFixas;  // "IDF_USUARIO = :IdfUsuario"; empty: none
  std::function<TValoresFixos()> valoresFixos;
  QString ordem;
  QString selectListagem;
  QString ordemListagem;
  // The error-log routine of the central listing.
  QString rotinaListagem;

  bool inclusao = true;
  bool remocao = true;
  // No validation on moves and Fechar closes at once.
  bool somenteLeitura = false;
  // The window's close box leaves without a check or a question (the stock
  // filters); unset: the close box is Fechar.
  bool molduraDescarta = false;
  QList<TBotaoNavegacao> botoes;

  QString msgConfirmaAlteracao = QStringLiteral("Confirma a alteração do registro?");
  QString msgConfirmaInclusao = QStringLiteral("Confirma a inclusão do registro?");
  QString msgConfirmaExclusao = QStringLiteral("Confirma a exclusão do registro?");
  // Asks the inclusion's question; unset: Dialogs::Confirmacao, "Sim" the
  // default, as the alteration's and the removal's always are.
  std::function<bool(const QString &texto)> confirmaInclusao;
  // No to the inclusion's question on Fechar keeps the dialog open with the
  // typed record (the change scripts, whose question defaults to No); unset:
  // either answer closes.
  bool naoMantemInclusao = false;
  // Inc from selection mode starts the new record from the criteria typed
  // (fields typed only as criteria excepted); unset: the fields are emptied.
  bool incluiDosCriterios = false;

  // The screen's routines. A validation hook that refuses calls
  // TControleNavegacao::FalhaCampo (message, field put back, focus) or tells
  // the user itself, and returns false.
  std::function<bool(TControleNavegacao &, int campo, const QString &modo)> validaCampo;
  // After every field passed: duplicate keys and the like.
  std::function<bool(TControleNavegacao &, const QString &modo)> validaRegistro;
  std::function<void(TControleNavegacao &)> altera;
  // In place of `altera`, a change that may not be stored (a refused
  // publication): false (the hook told the user) keeps the typed texts, the
  // focus on the first changed field and the record where it is.
  std::function<bool(TControleNavegacao &)> gravaAlteracao;
  // False when the record could not be stored (the hook told the user): the
  // typed texts stay and nothing is counted.
  std::function<bool(TControleNavegacao &)> inclui;
  // Inc: a record limit, tested before anything else; false stops.
  std::function<bool(TControleNavegacao &)> verLimite;
  // Rem: the screen's own refusal, before the question; false stops.
  std::function<bool(TControleNavegacao &)> permiteRemocao;
  std::function<void(TControleNavegacao &)> remove;
  // Lis: the listing of the open report query.
  std::function<void(TControleNavegacao &, TQuery *relatorio)> lista;
  // After the generic LimpaCampos and MostraRegistro (field states).
  std::function<void(TControleNavegacao &, const QString &modo)> aposLimpar;
  std::function<void(TControleNavegacao &)> aposMostrar;
  // Entering and leaving a field: the screen's own field rules (defaults,
  // layouts). Each may change texts and field states and answers where the
  // focus goes instead (a field's name or a button's word); empty: it stays.
  std::function<QString(TControleNavegacao &, int campo)> entraCampo;
  std::function<QString(TControleNavegacao &, int campo)> saiCampo;

  // TfrmAlteraBanco: the field Inc focuses (its name; empty: the first
  // field), and the test of Fechar during an inclusion in place of "every
  // field empty" (the fields the screen fills itself do not count).
  QString focoInclusao;
  std::function<bool(const TControleNavegacao &)> camposVazios;
};

// The fields' limits from their schema columns (TCampoNavegacao::
// colunasEsquema); the controller applies it to its description.
void AplicaTamanhosColunas(TDescricaoNavegacao &descricao);

// What the widgets do for the controller: show the state now (a pressed
// button, a status text under a dialog) and the wait box.
struct TAvisosNavegacao {
  std::function<void()> atualiza;
  std::function<void(const QString &texto)> mostraMensagem;
  std::function<void()> fechaMensagem;
};

class TControleNavegacao {
public:
  // The bar's buttons by their DestacaBotao names.
  static const QStringList &BotoesBarra();

  TControleNavegacao(TDescricaoNavegacao descricao, TOrigemRegistros &origem);

  const TDescricaoNavegacao &Descricao() const { return m_descricao; }
  TOrigemRegistros &Origem() { return m_origem; }
  void DefineAvisos(TAvisosNavegacao avisos) { m_avisos = std::move(avisos); }

  // ---------------------------------------------------------------- state
  // The screen's mode, condition and position. The screens' hooks read it;
  // one that rereads or empties the selection itself sets the position.
  const t_estado_navegacao &Estado() const { return m_estado; }
  t_estado_navegacao &Estado() { return m_estado; }
  int QtdCampos() const { return static_cast<int>(m_textos.size()); }
  int IndiceCampo(const QString &nome) const;
  QString Texto(int campo) const { return m_textos.value(campo); }
  void DefineTexto(int campo, const QString &texto);
  QString Lembrado(int campo) const { return m_lembrados.value(campo); }
  bool CampoHabilitado(int campo) const { return m_camposHabilitados.value(campo); }
  void HabilitaCampo(int campo, bool sim);

  // A bar button ("Sel" ... "Lis") or a screen button (its word). A button
  // the screen leaves out is never visible nor enabled.
  bool Visivel(const QString &botao) const;
  bool Habilitado(const QString &botao) const;
  void HabilitaBotao(const QString &botao, bool sim);
  QString Destacado() const { return m_destacado; }
  // A button's word, a field's name or "Fechar".
  QString Foco() const { return m_foco; }
  void DefineFoco(const QString &foco) { m_foco = foco; }
  QString Status() const { return m_status; }
  // A column of the shown record.
  QVariant Valor(const QString &coluna) const { return m_origem.Valor(coluna); }

  // --------------------------------------------------------------- events
  void Mostra();
  void Seleciona();
  void Primeiro();
  void Proximo();
  void Anterior();
  void Ultimo();
  void Inclui();
  void Remove();
  void Lista();
  void BotaoExtra(const QString &palavra);
  // True when the dialog may close.
  bool Fecha();
  // Where the focus goes when the field is entered; empty: it stays.
  QString EntraCampo(int campo);
  // The field was left (the texts copied in): where the focus goes; empty:
  // where the user sent it.
  QString SaiCampo(int campo);

  // ------------------------------------------------- the frame's routines
  void LimpaCampos(const QString &modo);
  void DestacaBotao(const QString &botao);
  void MostraRegistro();
  bool ValidaCampos(const QString &modo, const QString &origem);
  bool VerCamposVazios() const;
  // Builds the state's condition and its values from the typed fields; false
  // (message shown, field focused, no condition) when a number field holds
  // something that is not a number.
  bool MontaCondicao();
  // The statement of the selection or of the listing with the fixed
  // conditions and the state's condition.
  QString SqlSelecao() const;
  QString SqlListagem() const;

  // For the screens' hooks: the error dialog, the remembered text put back
  // in mode "A", the field focused; false.
  bool FalhaCampo(int campo, const QString &mensagem);
  // Re-runs the selection keeping the position and shows the record (a
  // rename that changes the order).
  void Reconta();

private:
  int indiceBotao(const QString &botao) const;
  void atualizaBotoesPosicao();
  bool validaMovimento();
  void status(const QString &texto);
  void aviso() const;
  TValoresFixos valoresFixos() const;

  TDescricaoNavegacao m_descricao;
  TOrigemRegistros &m_origem;
  TAvisosNavegacao m_avisos;
  t_estado_navegacao m_estado;
  QStringList m_textos;
  QStringList m_lembrados;
  QList<bool> m_camposHabilitados;
  QList<bool> m_botoesHabilitados;  // bar, then the screen's buttons
  QString m_destacado;
  QString m_foco;
  QString m_status;
  QString m_modoValidacao;  // of the running ValidaCampos
  bool m_mantemCriterios = false;  // LimpaCampos keeps the typed texts
  bool m_manutencao = false;  // the maintainer-only buttons show
};
