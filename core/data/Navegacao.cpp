// The browse frame's rules: modes, position, buttons, focus and status texts.

#include "core/data/Navegacao.h"

#include "core/data/GlobalPesquisa.h"
#include "core/data/TamanhosColunas.h"
#include "platform/Dialogs.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

namespace {

const QString kSelecao = QStringLiteral("S");
const QString kInclusao = QStringLiteral("I");
const QString kAlteracao = QStringLiteral("A");
const QString kFechar = QStringLiteral("F");
const QString kNavegacao = QStringLiteral("N");

// MostraRegistro falls back on this text when a field has no formata. The field's tipo matters for
// date-times alone: 5 March 2024 14:30 shows as "05/03/2024" in a "D" field and as "05/03/2024
// 14:30:00" in a "DT" field, while a plain date carries no time in either. A null or invalid value
// becomes an empty text.
QString textoPadrao(const TCampoNavegacao &campo, const QVariant &valor)
{
  if (valor.isNull() || !valor.isValid())
    return QString();
  const bool comHora = campo.tipo == QLatin1String("DT");
  switch (valor.typeId()) {
  case QMetaType::QDate: return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  case QMetaType::QDateTime:
    return valor.toDateTime().toString(comHora ? QStringLiteral("dd/MM/yyyy hh:mm:ss")
                                               : QStringLiteral("dd/MM/yyyy"));
  default: return valor.toString().trimmed();
  }
}

}  // namespace

const QStringList &TControleNavegacao::BotoesBarra()
{
  // The order is binding: a word's place here is its index in m_botoesHabilitados, and the
  // screen's own buttons are numbered from 8 on, right after "Lis".
  static const QStringList botoes{QStringLiteral("Sel"), QStringLiteral("Pri"), QStringLiteral("prX"),
                                  QStringLiteral("Ant"), QStringLiteral("Ult"), QStringLiteral("Inc"),
                                  QStringLiteral("Rem"), QStringLiteral("Lis")};
  return botoes;
}

void AplicaTamanhosColunas(TDescricaoNavegacao &descricao)
{
  for (TCampoNavegacao &c : descricao.campos) {
    if (c.colunasEsquema.isEmpty())
      continue;
    // Set before the test for stored fields, because MontaCondicao passes it on for each field
    // searched through MontaCondicaoPesquisa, including those that only search or that sit on a
    // read-only screen.
    c.tamanhoColuna = TamanhoColuna(c.colunasEsquema.first());
    // A criterion may hold more than one value ("A|B", "A:B"), and the
    // masks and the combos' items set their own texts.
    const bool grava = !descricao.somenteLeitura && !c.soPesquisa
                       && (c.controle == TCampoNavegacao::Controle::Texto
                           || c.controle == TCampoNavegacao::Controle::Memo);
    if (!grava)
      continue;
    // Zero stands for "no size found yet", and a column whose size is 0 is skipped, since it would
    // otherwise win as the narrowest. Sizes 0, 40 and 20 give 20.
    int menor = 0;
    for (const QString &coluna : c.colunasEsquema)
      if (const int t = TamanhoColuna(coluna); t > 0)
        menor = menor == 0 ? t : std::min(menor, t);
    // A tamanho of 0 means unlimited, so it needs its own test beside the comparison. With a
    // narrowest column of 20, a field's 0 or 25 becomes 20 and its 10 stays 10.
    if (menor > 0 && (c.tamanho == 0 || c.tamanho > menor))
      c.tamanho = menor;
  }
}

// The three field lists run parallel to campos and share its index, so the number of fields is
// fixed from here on. The origin is held by reference and must outlive the controller. Every
// button starts disabled until Mostra, through LimpaCampos, sets the first real states.
TControleNavegacao::TControleNavegacao(TDescricaoNavegacao descricao, TOrigemRegistros &origem)
    : m_descricao(std::move(descricao)), m_origem(origem)
{
  AplicaTamanhosColunas(m_descricao);
  const auto n = m_descricao.campos.size();
  for (qsizetype i = 0; i < n; ++i) {
    m_textos << QString();
    m_lembrados << QString();
    m_camposHabilitados << true;
  }
  for (qsizetype i = 0; i < BotoesBarra().size() + m_descricao.botoes.size(); ++i)
    m_botoesHabilitados << false;
}

// ------------------------------------------------------------------ state

int TControleNavegacao::IndiceCampo(const QString &nome) const
{
  // The -1 for an unknown name may be passed on as it is: DefineTexto and HabilitaCampo ignore an
  // index out of range, and Texto answers an empty string for it.
  for (int i = 0; i < m_descricao.campos.size(); ++i)
    if (m_descricao.campos[i].nome == nome)
      return i;
  return -1;
}

void TControleNavegacao::DefineTexto(int campo, const QString &texto)
{
  if (campo >= 0 && campo < m_textos.size())
    m_textos[campo] = texto;
}

void TControleNavegacao::HabilitaCampo(int campo, bool sim)
{
  if (campo >= 0 && campo < m_camposHabilitados.size())
    m_camposHabilitados[campo] = sim;
}

int TControleNavegacao::indiceBotao(const QString &botao) const
{
  // Bar words are looked up first, so a screen button that reused one of them would resolve to the
  // bar's button. The third screen button, k = 2, gets index 10.
  const int i = static_cast<int>(BotoesBarra().indexOf(botao));
  if (i >= 0)
    return i;
  for (int k = 0; k < m_descricao.botoes.size(); ++k)
    if (m_descricao.botoes[k].palavra == botao)
      return static_cast<int>(BotoesBarra().size()) + k;
  return -1;
}

bool TControleNavegacao::Visivel(const QString &botao) const
{
  // Visibility follows from the description and the user's rights, not from the mode; what the
  // mode allows is kept in m_botoesHabilitados.
  const int i = indiceBotao(botao);
  if (i < 0)
    return false;
  if (botao == QLatin1String("Inc"))
    return m_descricao.inclusao;
  if (botao == QLatin1String("Rem"))
    return m_descricao.remocao;
  if (i >= BotoesBarra().size())
    return !m_descricao.botoes[i - BotoesBarra().size()].soManutencao || m_manutencao;
  return true;
}

bool TControleNavegacao::Habilitado(const QString &botao) const
{
  const int i = indiceBotao(botao);
  // The visibility test is needed here because LimpaCampos and Seleciona switch on Inc and Rem
  // without looking at inclusao and remocao. The event routines for those buttons start with this
  // test, so a screen without them ignores the event.
  return i >= 0 && Visivel(botao) && m_botoesHabilitados[i];
}

void TControleNavegacao::HabilitaBotao(const QString &botao, bool sim)
{
  const int i = indiceBotao(botao);
  if (i >= 0)
    m_botoesHabilitados[i] = sim;
}

void TControleNavegacao::status(const QString &texto) { m_status = texto; }

void TControleNavegacao::aviso() const
{
  if (m_avisos.atualiza)
    m_avisos.atualiza();
}

TValoresFixos TControleNavegacao::valoresFixos() const
{
  // The function is asked again for each selection and each listing, so the values are those of
  // that moment.
  return m_descricao.valoresFixos ? m_descricao.valoresFixos() : TValoresFixos{};
}

// ------------------------------------------------------ the frame's routines

void TControleNavegacao::LimpaCampos(const QString &modo)
{
  // No record is on show after a clearing, so there is nothing to move to, remove or list.
  // Seleciona switches these on again once it has found records.
  for (const char *b : {"Pri", "prX", "Ant", "Ult", "Rem", "Lis"})
    HabilitaBotao(QString::fromLatin1(b), false);
  HabilitaBotao(QStringLiteral("Inc"), true);
  HabilitaBotao(QStringLiteral("Sel"), true);
  for (const TBotaoNavegacao &b : m_descricao.botoes)
    HabilitaBotao(b.palavra, !b.vinculado);
  for (int i = 0; i < QtdCampos(); ++i) {
    // When Inclui asks for the criteria to be kept, a field typed only as a criterion is still
    // emptied, as it has no place in a new record.
    if (!m_mantemCriterios || m_descricao.campos[i].soPesquisa)
      m_textos[i].clear();
    m_lembrados[i].clear();
    m_camposHabilitados[i] = true;
  }
  if (modo == kSelecao) {
    m_estado.idc_selecao = true;
    m_estado.idc_inclusao = false;
    status(QString());
  } else {
    m_estado.idc_selecao = false;
    m_estado.idc_inclusao = true;
    // In inclusion mode nro_registro counts the records stored so far. Above zero, the text Inclui
    // has just set must survive this call, so the status is cleared only at zero.
    if (m_estado.nro_registro == 0)
      status(QString());
  }
  // Runs last, so that the screen's own texts and field states override the generic ones set
  // above.
  if (m_descricao.aposLimpar)
    m_descricao.aposLimpar(*this, modo);
}

void TControleNavegacao::DestacaBotao(const QString &botao)
{
  m_destacado = botao;
  aviso();
}

void TControleNavegacao::MostraRegistro()
{
  for (int i = 0; i < QtdCampos(); ++i) {
    const TCampoNavegacao &c = m_descricao.campos[i];
    // A field without a column shows nothing of its own (the screen's hook
    // may fill it); never the criterion typed before.
    const QVariant valor = c.coluna.isEmpty() ? QVariant() : m_origem.Valor(c.coluna);
    m_textos[i] = c.formata ? c.formata(valor) : textoPadrao(c, valor);
    // This copy is the base for ValidaCampos: a field whose text still equals it counts as
    // unchanged, and FalhaCampo puts it back after a refused alteration.
    m_lembrados[i] = m_textos[i];
  }
  if (m_descricao.aposMostrar)
    m_descricao.aposMostrar(*this);
}

bool TControleNavegacao::VerCamposVazios() const
{
  // Blanks count as empty, and a screen without fields counts as empty too.
  return std::all_of(m_textos.begin(), m_textos.end(), [](const QString &t) { return t.trimmed().isEmpty(); });
}

bool TControleNavegacao::FalhaCampo(int campo, const QString &mensagem)
{
  Dialogs::Erro(mensagem);
  // Depends on m_modoValidacao, which ValidaCampos and MontaCondicao set beforehand. Only an
  // alteration has a stored text to go back to; in the other modes the typed text stays for the
  // user to correct. An index out of range just shows the message.
  if (m_modoValidacao == kAlteracao && campo >= 0 && campo < QtdCampos())
    m_textos[campo] = m_lembrados[campo];
  if (campo >= 0 && campo < QtdCampos())
    m_foco = m_descricao.campos[campo].nome;
  return false;
}

bool TControleNavegacao::ValidaCampos(const QString &modo, const QString &origem)
{
  // A result of true means that the caller may go on, not that something was stored: an unchanged
  // record and a declined alteration also give true. The flag is worked out afresh on each call,
  // so no earlier answer lingers.
  m_estado.idc_alteracao = false;
  m_modoValidacao = modo;
  const bool alteracao = modo == kAlteracao;
  if (alteracao) {
    m_estado.idc_alteracao = m_textos != m_lembrados;
    if (!m_estado.idc_alteracao)
      return true;
  }
  for (int i = 0; i < QtdCampos(); ++i) {
    // Fields left alone are not checked again, so an old record with an empty mandatory field does
    // not block a change to another field. validaRegistro below still runs for the record as a
    // whole.
    if (alteracao && m_textos[i] == m_lembrados[i])
      continue;
    const TCampoNavegacao &c = m_descricao.campos[i];
    if (c.obrigatorio && m_textos[i].trimmed().isEmpty())
      return FalhaCampo(i, QStringLiteral("Campo \"%1\" não pode ficar vazio.").arg(c.rotulo));
    if (m_descricao.validaCampo && !m_descricao.validaCampo(*this, i, modo))
      return false;
  }
  if (m_descricao.validaRegistro && !m_descricao.validaRegistro(*this, modo))
    return false;
  if (alteracao) {
    // Declining gives the change up: the move goes on and MostraRegistro overwrites the typed
    // texts, or the dialog closes.
    if (!Dialogs::Confirmacao(m_descricao.msgConfirmaAlteracao))
      return true;
    if (m_descricao.gravaAlteracao) {
      if (m_descricao.gravaAlteracao(*this))
        return true;
      for (int i = 0; i < QtdCampos(); ++i)
        if (m_textos[i] != m_lembrados[i]) {
          m_foco = m_descricao.campos[i].nome;
          break;
        }
      return false;
    }
    if (m_descricao.altera)
      m_descricao.altera(*this);
    return true;
  }
  // Only closing asks before it stores a new record; pressing Inc is itself the confirmation. On a
  // No the record is not stored, and naoMantemInclusao decides whether the dialog closes or stays
  // open on it.
  if (origem == kFechar) {
    const QString &pergunta = m_descricao.msgConfirmaInclusao;
    if (!(m_descricao.confirmaInclusao ? m_descricao.confirmaInclusao(pergunta) : Dialogs::Confirmacao(pergunta))) {
      if (!m_descricao.naoMantemInclusao)
        return true;
      m_foco = !m_descricao.focoInclusao.isEmpty() ? m_descricao.focoInclusao : m_descricao.campos.first().nome;
      return false;
    }
  }
  return !m_descricao.inclui || m_descricao.inclui(*this);
}

bool TControleNavegacao::MontaCondicao()
{
  // The condition and its values are rebuilt together from nothing, in field order, so values of
  // an earlier search cannot mix with the new condition.
  m_estado.des_condicao.clear();
  m_estado.par_condicao.clear();
  for (int i = 0; i < QtdCampos(); ++i) {
    const TCampoNavegacao &c = m_descricao.campos[i];
    if (c.colunaPesquisa.isEmpty() && !c.montaCondicao)
      continue;
    // Marks where this field's values begin. The check below then looks at those alone and can
    // name the right field in its message.
    const qsizetype antes = m_estado.par_condicao.size();
    if (c.montaCondicao)
      c.montaCondicao(m_estado, m_textos[i]);
    else
      MontaCondicaoPesquisa(m_estado, c.colunaPesquisa, c.valorPesquisa ? c.valorPesquisa(m_textos[i]) : m_textos[i],
                            c.tipo, c.acentos, c.contem, c.tamanhoColuna);
    // A number the statement could not compare: no search at all.
    for (qsizetype k = antes; k < m_estado.par_condicao.size(); ++k) {
      const gt_parcon &p = m_estado.par_condicao[k];
      if (p.tipo == QLatin1String("N") && p.valor.typeId() == QMetaType::QString) {
        // Fields before this one may already have added their parts; both halves are emptied so
        // that no partial condition remains in the state.
        m_estado.des_condicao.clear();
        m_estado.par_condicao.clear();
        // The mode may still be "A" from an earlier move, and FalhaCampo would then replace the
        // typed criterion with the remembered text.
        m_modoValidacao = kSelecao;
        return FalhaCampo(i, QStringLiteral("Campo \"%1\" vazio ou inválido.").arg(c.rotulo));
      }
    }
  }
  // With no criterion typed, a condition that holds for every row keeps the where clause complete,
  // and the search brings all rows the fixed conditions admit.
  if (m_estado.des_condicao.isEmpty())
    m_estado.des_condicao = QStringLiteral("1 = 1");
  return true;
}

namespace {

// Builds the text alone. The values for its parameters travel beside it, as valoresFixos and
// par_condicao, in the calls to Abre and Lista.
QString monta(const QString &select, const QString &fixas, const QString &condicao, const QString &ordem)
{
  // An empty search condition adds nothing to the fixed ones.
  QString sql = select + QStringLiteral("\n  where ") + JuntaCondicoes({fixas, condicao});
  if (!ordem.isEmpty())
    sql += QStringLiteral("\n  order by ") + ordem;
  return sql;
}

}  // namespace

QString TControleNavegacao::SqlSelecao() const
{
  return monta(m_descricao.select, m_descricao.condicoesFixas, m_estado.des_condicao, m_descricao.ordem);
}

QString TControleNavegacao::SqlListagem() const
{
  // Select and order fall back separately, so a listing select without its own order is sorted by
  // the selection's order and must be able to resolve those columns.
  return monta(m_descricao.selectListagem.isEmpty() ? m_descricao.select : m_descricao.selectListagem,
               m_descricao.condicoesFixas, m_estado.des_condicao,
               m_descricao.ordemListagem.isEmpty() ? m_descricao.ordem : m_descricao.ordemListagem);
}

void TControleNavegacao::atualizaBotoesPosicao()
{
  // Positions count from 1. At 1 of 5 only prX and Ult are on, at 5 of 5 only Pri and Ant, and at
  // 1 of 1 none of the four.
  const bool depoisDoPrimeiro = m_estado.nro_registro > 1;
  const bool antesDoUltimo = m_estado.nro_registro < m_estado.qtd_registros;
  HabilitaBotao(QStringLiteral("Pri"), depoisDoPrimeiro);
  HabilitaBotao(QStringLiteral("Ant"), depoisDoPrimeiro);
  HabilitaBotao(QStringLiteral("prX"), antesDoUltimo);
  HabilitaBotao(QStringLiteral("Ult"), antesDoUltimo);
  QString texto;
  ObtemMsgPosicaoRegistros(m_estado.nro_registro, m_estado.qtd_registros, kSelecao, texto);
  status(texto);
}

void TControleNavegacao::Reconta()
{
  m_estado.qtd_registros = m_origem.Reconta();
  // Rows may have gone since the last count: position 5 with 3 rows left becomes 3. With no rows
  // left the position becomes 0, and the texts and buttons are left as they are.
  m_estado.nro_registro = std::min(m_estado.nro_registro, m_estado.qtd_registros);
  if (m_estado.qtd_registros > 0) {
    m_origem.Posiciona(m_estado.nro_registro);
    MostraRegistro();
    atualizaBotoesPosicao();
  }
}

// ------------------------------------------------------------------ events

void TControleNavegacao::Mostra()
{
  m_estado.nro_registro = 0;
  m_estado.qtd_registros = 0;
  // The user's rights are asked for only when the screen has a maintenance button; otherwise the
  // first operand already settles it.
  m_manutencao = std::any_of(m_descricao.botoes.begin(), m_descricao.botoes.end(),
                             [](const TBotaoNavegacao &b) { return b.soManutencao; })
                 && VerUsuarioAdministrador();
  LimpaCampos(kSelecao);
  DestacaBotao(QStringLiteral("Sel"));
  m_foco = m_descricao.campos.isEmpty() ? QStringLiteral("Sel") : m_descricao.campos.first().nome;
}

void TControleNavegacao::Seleciona()
{
  DestacaBotao(QStringLiteral("Sel"));
  const QString primeiro = m_descricao.campos.isEmpty() ? QString() : m_descricao.campos.first().nome;
  // Sel works in two steps: outside selection mode it only empties the fields for new criteria,
  // and the next press runs the search with what was typed.
  if (!m_estado.idc_selecao) {
    LimpaCampos(kSelecao);
    m_foco = primeiro;
    return;
  }
  if (!MontaCondicao())
    return;
  int total = -1;
  {
    // The wait box closes on every path, a read that throws included.
    struct Espera {
      const TAvisosNavegacao &avisos;
      ~Espera()
      {
        if (avisos.fechaMensagem)
          avisos.fechaMensagem();
      }
    } espera{m_avisos};
    // The box's guard is declared before it opens, and the block ends before any dialog below, so
    // the box is gone by the time "Nenhum registro encontrado." appears.
    if (m_avisos.mostraMensagem)
      m_avisos.mostraMensagem(QStringLiteral("Aguarde. Selecionando os registros..."));
    total = m_origem.Abre(SqlSelecao(), valoresFixos(), m_estado.par_condicao);
  }
  // A negative count means that the selection did not open. The screen stays in selection mode
  // with the criteria still typed.
  if (total < 0)
    return;
  m_estado.qtd_registros = total;
  if (total == 0) {
    m_estado.nro_registro = 0;
    // Set and shown before the dialog, so that the bar carries the text while the dialog is open;
    // LimpaCampos clears it afterwards.
    status(QStringLiteral("Nenhum registro encontrado"));
    aviso();
    Dialogs::Informacao(QStringLiteral("Nenhum registro encontrado."));
    m_origem.Fecha();
    LimpaCampos(kSelecao);
    m_foco = primeiro;
    return;
  }
  m_estado.nro_registro = 1;
  m_origem.Posiciona(1);
  MostraRegistro();
  atualizaBotoesPosicao();
  HabilitaBotao(QStringLiteral("Rem"), true);
  HabilitaBotao(QStringLiteral("Lis"), true);
  for (const TBotaoNavegacao &b : m_descricao.botoes)
    if (b.vinculado)
      HabilitaBotao(b.palavra, true);
  // Both flags off is the browse mode: a record is on show, moves are possible and Fecha checks it
  // as an alteration.
  m_estado.idc_selecao = false;
  m_estado.idc_inclusao = false;
  // A single record leaves all four moves disabled, so the focus goes to Sel for the next search
  // instead of to a disabled prX.
  if (total == 1) {
    m_foco = QStringLiteral("Sel");
  } else {
    DestacaBotao(QStringLiteral("prX"));
    m_foco = QStringLiteral("prX");
  }
}

bool TControleNavegacao::validaMovimento()
{
  return m_descricao.somenteLeitura || ValidaCampos(kAlteracao, kNavegacao);
}

void TControleNavegacao::Primeiro()
{
  if (!Habilitado(QStringLiteral("Pri")))
    return;
  DestacaBotao(QStringLiteral("Pri"));
  // Validation comes before the position changes, as the hooks that store an alteration work while
  // the origin still stands on the record being left. A refusal leaves everything in place.
  if (!validaMovimento())
    return;
  m_estado.nro_registro = 1;
  m_origem.Posiciona(m_estado.nro_registro);
  MostraRegistro();
  atualizaBotoesPosicao();
  // Pri and Ant have just been disabled on the first record, so the highlight passes to the move
  // that is still possible.
  DestacaBotao(QStringLiteral("prX"));
  m_foco = QStringLiteral("prX");
}

void TControleNavegacao::Proximo()
{
  if (!Habilitado(QStringLiteral("prX")))
    return;
  DestacaBotao(QStringLiteral("prX"));
  if (!validaMovimento())
    return;
  // The Habilitado test above stands in for a range check: atualizaBotoesPosicao leaves prX on
  // only below the last record.
  ++m_estado.nro_registro;
  m_origem.Posiciona(m_estado.nro_registro);
  MostraRegistro();
  atualizaBotoesPosicao();
  // Moving from 4 to 5 of 5 disables prX, so the highlight and the focus turn to Ant; at 4 of 5
  // they would stay on prX.
  const QString proximo =
      m_estado.nro_registro == m_estado.qtd_registros ? QStringLiteral("Ant") : QStringLiteral("prX");
  DestacaBotao(proximo);
  m_foco = proximo;
}

void TControleNavegacao::Anterior()
{
  if (!Habilitado(QStringLiteral("Ant")))
    return;
  DestacaBotao(QStringLiteral("Ant"));
  if (!validaMovimento())
    return;
  --m_estado.nro_registro;
  m_origem.Posiciona(m_estado.nro_registro);
  MostraRegistro();
  atualizaBotoesPosicao();
  // The mirror of Proximo: arriving at record 1 turns the user round to prX, as Ant is now
  // disabled.
  const QString proximo = m_estado.nro_registro == 1 ? QStringLiteral("prX") : QStringLiteral("Ant");
  DestacaBotao(proximo);
  m_foco = proximo;
}

void TControleNavegacao::Ultimo()
{
  if (!Habilitado(QStringLiteral("Ult")))
    return;
  DestacaBotao(QStringLiteral("Ult"));
  if (!validaMovimento())
    return;
  // Read after the validation, so that a recount made by an alteration hook is already in the
  // count.
  m_estado.nro_registro = m_estado.qtd_registros;
  m_origem.Posiciona(m_estado.nro_registro);
  MostraRegistro();
  atualizaBotoesPosicao();
  DestacaBotao(QStringLiteral("Ant"));
  m_foco = QStringLiteral("Ant");
}

void TControleNavegacao::Inclui()
{
  if (!Habilitado(QStringLiteral("Inc")))
    return;
  if (m_descricao.verLimite && !m_descricao.verLimite(*this))
    return;
  DestacaBotao(QStringLiteral("Inc"));
  const QString primeiro = !m_descricao.focoInclusao.isEmpty() ? m_descricao.focoInclusao
                           : m_descricao.campos.isEmpty()      ? QString()
                                                               : m_descricao.campos.first().nome;
  // Inc also works in two steps: the first press opens a new record, and each later one stores
  // what was typed and opens the next.
  if (!m_estado.idc_inclusao) {
    m_estado.nro_registro = 0;
    // What was typed for a search (one that found nothing, say) is not
    // thrown away: the new record starts from it.
    m_mantemCriterios = m_descricao.incluiDosCriterios && m_estado.idc_selecao;
    // The flag must be worked out before this call, which switches idc_selecao off, and it is
    // dropped right after so that later clearings empty the fields.
    LimpaCampos(kInclusao);
    m_mantemCriterios = false;
    m_foco = primeiro;
    return;
  }
  if (!ValidaCampos(kInclusao, kNavegacao))
    return;
  // Here the number counts records stored in this run of inclusions: 1 after the first, 2 after
  // the second. Being above zero, it also makes LimpaCampos keep the status text set below.
  ++m_estado.nro_registro;
  QString texto;
  ObtemMsgRegistros(m_estado.nro_registro, kInclusao, texto);
  status(texto);
  LimpaCampos(kInclusao);
  m_foco = primeiro;
}

void TControleNavegacao::Remove()
{
  if (!Habilitado(QStringLiteral("Rem")))
    return;
  DestacaBotao(QStringLiteral("Rem"));
  if (m_descricao.permiteRemocao && !m_descricao.permiteRemocao(*this))
    return;
  if (!Dialogs::Confirmacao(m_descricao.msgConfirmaExclusao))
    return;
  if (m_descricao.remove)
    m_descricao.remove(*this);
  // The remove hook returns nothing, so the count is read again instead of being lowered by one.
  m_estado.qtd_registros = m_origem.Reconta();
  if (m_estado.qtd_registros > 0) {
    // The record before the removed one; the new first when it was the first.
    if (m_estado.nro_registro > 1)
      --m_estado.nro_registro;
    m_estado.nro_registro = std::min(m_estado.nro_registro, m_estado.qtd_registros);
    m_origem.Posiciona(m_estado.nro_registro);
    MostraRegistro();
    atualizaBotoesPosicao();
    return;
  }
  m_estado.nro_registro = 0;
  LimpaCampos(kSelecao);
  DestacaBotao(QStringLiteral("Sel"));
  m_foco = m_descricao.campos.isEmpty() ? QString() : m_descricao.campos.first().nome;
}

void TControleNavegacao::Lista()
{
  if (!Habilitado(QStringLiteral("Lis")))
    return;
  DestacaBotao(QStringLiteral("Lis"));
  // The condition is not rebuilt, because the fields now show a record and not the criteria. The
  // listing uses the condition and values left by the last search.
  m_origem.Lista(SqlListagem(), valoresFixos(), m_estado.par_condicao, m_descricao.rotinaListagem,
                 [this](TQuery *relatorio) {
                   if (m_descricao.lista)
                     m_descricao.lista(*this, relatorio);
                 });
}

void TControleNavegacao::BotaoExtra(const QString &palavra)
{
  if (!Habilitado(palavra))
    return;
  DestacaBotao(palavra);
  for (const TBotaoNavegacao &b : m_descricao.botoes)
    if (b.palavra == palavra && b.acao)
      b.acao(*this);
}

bool TControleNavegacao::Fecha()
{
  if (m_descricao.somenteLeitura || m_estado.idc_selecao)
    return true;
  // The empty test comes first, so an untouched new record closes without messages or questions.
  // With something typed, ValidaCampos checks it, asks and stores.
  if (m_estado.idc_inclusao)
    return (m_descricao.camposVazios ? m_descricao.camposVazios(*this) : VerCamposVazios())
           || ValidaCampos(kInclusao, kFechar);
  return ValidaCampos(kAlteracao, kFechar);
}

QString TControleNavegacao::EntraCampo(int campo)
{
  if (campo < 0 || campo >= QtdCampos())
    return QString();
  // This rule comes before the screen's hook, which is not called for such a field outside
  // selection mode. The answer is only returned; unlike SaiCampo, this routine leaves m_foco
  // alone.
  if (m_descricao.campos[campo].soPesquisa && !m_estado.idc_selecao)
    return QStringLiteral("Sel");
  return m_descricao.entraCampo ? m_descricao.entraCampo(*this, campo) : QString();
}

QString TControleNavegacao::SaiCampo(int campo)
{
  if (campo < 0 || campo >= QtdCampos() || !m_descricao.saiCampo)
    return QString();
  const QString foco = m_descricao.saiCampo(*this, campo);
  // An empty answer must not overwrite m_foco, since it means that the focus stays where the user
  // sent it.
  if (!foco.isEmpty())
    m_foco = foco;
  return foco;
}
