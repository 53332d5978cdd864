#include "core/widgets/TelaNavegacao.h"

#include "core/base/GlobalRotinas.h"
#include "core/data/GlobalPesquisa.h"
#include "core/widgets/LimiteColunas.h"
#include "core/widgets/FechaComEsc.h"
#include "core/widgets/JanelaPrincipal.h"
#include "core/widgets/Mensagem.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct t_botao_barra {
  const char *palavra;
  const char *nome;
  const char16_t *legenda;
  const char16_t *dica;
};

const t_botao_barra kBarra[] = {
    {"Sel", "bbtnSeleciona", u"&Sel", u"Seleciona registros de acordo com critérios"},
    {"Pri", "bbtnPrimeiro", u"&Pri", u"Mostra o primeiro registro"},
    {"prX", "bbtnProximo", u"pr&X", u"Mostra o próximo registro"},
    {"Ant", "bbtnAnterior", u"&Ant", u"Mostra o registro anterior"},
    {"Ult", "bbtnUltimo", u"&Ult", u"Mostra o último registro"},
    {"Inc", "bbtnInclui", u"&Inc", u"Inclui um novo registro"},
    {"Rem", "bbtnRemove", u"&Rem", u"Remove o registro atual"},
    {"Lis", "bbtnLista", u"&Lis", u"Lista os registros selecionados"},
};

constexpr int kLarguraBotao = 65;
const QColor kAzulMarinho(0, 0, 128);

QPushButton *criaBotao(const QString &nome, const QString &legenda, const QString &dica, QWidget *pai)
{
  auto *b = new QPushButton(legenda, pai);
  b->setObjectName(nome);
  b->setToolTip(dica);
  b->setFixedWidth(kLarguraBotao);
  // Enter moves between the fields; it never presses a button.
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

void destaca(QPushButton *b, bool sim)
{
  QFont f = b->font();
  f.setBold(sim);
  b->setFont(f);
  // The enabled groups only: a disabled button keeps its grey text.
  QPalette p = b->palette();
  for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
    p.setColor(g, QPalette::ButtonText, sim ? kAzulMarinho : QPalette().color(g, QPalette::WindowText));
  b->setPalette(p);
}

}  // namespace

TfrmNavegacao::TfrmNavegacao(TDescricaoNavegacao descricao, std::unique_ptr<TOrigemRegistros> origem,
                             QWidget *parent)
    : QDialog(parent), m_origem(std::move(origem))
{
  if (!m_origem) {
    // The selection stays open between the user's steps, so it sits on a
    // query of this screen's own, never on a shared one a helper may reuse.
    const QString tela = descricao.nome.isEmpty() ? descricao.classe : descricao.nome;
    m_origem = std::make_unique<TOrigemConsulta>(descricao.central ? OrigemCentral(tela, descricao.rotina)
                                                                   : OrigemLocal(tela));
  }
  m_controle = std::make_unique<TControleNavegacao>(std::move(descricao), *m_origem);
  m_controle->DefineAvisos({[this] {
                              mostraEstado();
                              ProcessaPintura();
                            },
                            [](const QString &texto) { MostraMensagem(texto); }, [] { FechaMensagem(); }});
  montaTela();
  if (m_controle->Descricao().molduraDescarta)
    FechaComEsc(*this, [this] { btnFecharClick(); });
  else
    FechaComoFechar(*this, [this] { btnFecharClick(); });
}

TfrmNavegacao::~TfrmNavegacao() = default;

void TfrmNavegacao::montaTela()
{
  const TDescricaoNavegacao &d = m_controle->Descricao();
  setObjectName(d.nome);
  setWindowTitle(d.legenda ? d.legenda() : QString());

  pnlBotoes = new QFrame(this);
  pnlBotoes->setObjectName(QStringLiteral("pnlBotoes"));
  pnlBotoes->setFrameShape(QFrame::Panel);
  pnlBotoes->setFrameShadow(QFrame::Sunken);
  auto *barra = new QHBoxLayout(pnlBotoes);
  barra->setContentsMargins(4, 4, 4, 4);
  barra->setSpacing(2);
  QList<QPushButton *> doRodape;
  auto adiciona = [&](const QString &palavra, QPushButton *b, const std::function<void()> &acao,
                      bool rodape = false) {
    m_botoes << b;
    m_palavras << palavra;
    if (rodape)
      doRodape << b;
    else
      barra->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, acao] { executa(acao); });
  };
  TControleNavegacao &c = *m_controle;
  const std::function<void()> acoes[] = {
      [&c] { c.Seleciona(); }, [&c] { c.Primeiro(); }, [&c] { c.Proximo(); }, [&c] { c.Anterior(); },
      [&c] { c.Ultimo(); },    [&c] { c.Inclui(); },   [&c] { c.Remove(); },  [&c] { c.Lista(); },
  };
  for (size_t i = 0; i < std::size(kBarra); ++i) {
    const t_botao_barra &b = kBarra[i];
    adiciona(QString::fromLatin1(b.palavra),
             criaBotao(QString::fromLatin1(b.nome), QString::fromUtf16(b.legenda), QString::fromUtf16(b.dica),
                       pnlBotoes),
             acoes[i]);
  }
  for (const TBotaoNavegacao &b : d.botoes) {
    const QString palavra = b.palavra;
    QPushButton *botao = criaBotao(b.nome, b.legenda, b.dica, b.rodape ? static_cast<QWidget *>(this) : pnlBotoes);
    if (b.rodape) {
      // Sized by its caption, as Fechar beside it.
      botao->setMinimumWidth(0);
      botao->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    adiciona(palavra, botao, [&c, palavra] { c.BotaoExtra(palavra); }, b.rodape);
  }
  barra->addStretch();

  auto *grade = new QGridLayout;
  grade->setContentsMargins(8, 8, 8, 8);
  for (int i = 0; i < d.campos.size(); ++i) {
    const TCampoNavegacao &campo = d.campos[i];
    auto *rotulo = new QLabel(campo.rotulo, this);
    rotulo->setObjectName(QStringLiteral("lbl") + campo.nome.mid(campo.nome.indexOf(QRegularExpression(QStringLiteral("[A-Z]")))));
    QWidget *w = nullptr;
    switch (campo.controle) {
    case TCampoNavegacao::Controle::Combo: {
      auto *cb = new QComboBox(this);
      cb->setEditable(true);
      cb->setInsertPolicy(QComboBox::NoInsert);
      // A search criterion is what was typed: a completed "PETR" would
      // search for one code instead of every code containing it.
      cb->setCompleter(nullptr);
      cb->addItems(campo.itens);
      cb->setCurrentIndex(-1);
      w = cb;
      break;
    }
    case TCampoNavegacao::Controle::Memo: {
      auto *m = new QPlainTextEdit(this);
      m->setTabChangesFocus(true);
      m->setFixedHeight(m->fontMetrics().lineSpacing() * 3 + 10);
      if (campo.tamanho > 0) {
        const int limite = campo.tamanho;
        // Typed or pasted past the limit: the excess goes, as in an edit.
        connect(m, &QPlainTextEdit::textChanged, m, [m, limite] {
          const QString texto = m->toPlainText();
          if (QtdCaracteres(texto) <= limite)
            return;
          QSignalBlocker bloqueio(m);
          m->setPlainText(PrimeirosCaracteres(texto, limite));
          m->moveCursor(QTextCursor::End);
        });
      }
      w = m;
      break;
    }
    default: {
      auto *e = new QLineEdit(this);
      // A mask sets the field's length itself.
      if (!campo.mascara.isEmpty())
        e->setInputMask(campo.mascara);
      else
        LimitaCaracteres(e, campo.tamanho);
      w = e;
      break;
    }
    }
    w->setObjectName(campo.nome);
    w->installEventFilter(this);
    if (auto *cb = qobject_cast<QComboBox *>(w))
      cb->lineEdit()->installEventFilter(this);
    rotulo->setBuddy(w);
    grade->addWidget(rotulo, i, 0);
    grade->addWidget(w, i, 1);
    m_rotulos << rotulo;
    m_campos << w;
  }
  grade->setColumnStretch(1, 1);

  btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  btnFechar->setAutoDefault(false);
  connect(btnFechar, &QPushButton::clicked, this, [this] { btnFecharClick(); });
  auto *rodape = new QHBoxLayout;
  rodape->setContentsMargins(8, 0, 8, 4);
  rodape->addStretch();
  for (QPushButton *b : doRodape)
    rodape->addWidget(b);
  rodape->addWidget(btnFechar);

  sbarNavegacao = new QStatusBar(this);
  sbarNavegacao->setObjectName(QStringLiteral("sbar") + d.classe.mid(4));
  sbarNavegacao->setSizeGripEnabled(false);

  auto *principal = new QVBoxLayout(this);
  principal->setContentsMargins(0, 0, 0, 0);
  principal->setSpacing(4);
  principal->addWidget(pnlBotoes);
  principal->addLayout(grade);
  principal->addStretch();
  principal->addLayout(rodape);
  principal->addWidget(sbarNavegacao);
  setMinimumWidth(static_cast<int>(m_botoes.size() - doRodape.size()) * (kLarguraBotao + 2) + 24);
  resize(sizeHint());
}

QPushButton *TfrmNavegacao::Botao(const QString &palavra) const
{
  const qsizetype i = m_palavras.indexOf(palavra);
  return i < 0 ? nullptr : m_botoes[i];
}

QString TfrmNavegacao::TextoCampo(int indice) const
{
  QWidget *w = m_campos.value(indice);
  if (auto *e = qobject_cast<QLineEdit *>(w)) {
    // A masked field holding only its literals ("/ /") is empty.
    if (!e->inputMask().isEmpty() && VerAlfanumerico(e->text()).isEmpty())
      return QString();
    return e->text();
  }
  if (auto *cb = qobject_cast<QComboBox *>(w))
    return cb->currentText();
  if (auto *m = qobject_cast<QPlainTextEdit *>(w))
    return m->toPlainText();
  return QString();
}

void TfrmNavegacao::defineTextoCampo(int indice, const QString &texto)
{
  if (TextoCampo(indice) == texto)
    return;
  QWidget *w = m_campos.value(indice);
  if (auto *e = qobject_cast<QLineEdit *>(w))
    e->setText(texto);
  else if (auto *cb = qobject_cast<QComboBox *>(w)) {
    const int i = cb->findText(texto);
    cb->setCurrentIndex(i);
    if (i < 0)
      cb->setEditText(texto);
  } else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
    m->setPlainText(texto);
}

void TfrmNavegacao::puxaTextos()
{
  for (int i = 0; i < m_campos.size(); ++i)
    m_controle->DefineTexto(i, TextoCampo(i));
}

QWidget *TfrmNavegacao::alvoFoco(const QString &foco) const
{
  if (foco == QLatin1String("Fechar"))
    return btnFechar;
  if (QPushButton *b = Botao(foco))
    return b;
  const int i = m_controle->IndiceCampo(foco);
  return i < 0 ? nullptr : m_campos[i];
}

void TfrmNavegacao::mostraCampos()
{
  const TControleNavegacao &c = *m_controle;
  // Every text first, then the fields turned on before those turned off:
  // disabling the field that has the focus moves it to the next usable one,
  // which copies the texts back into the controller as it is entered.
  for (int i = 0; i < m_campos.size(); ++i)
    defineTextoCampo(i, c.Texto(i));
  for (const bool habilita : {true, false})
    for (int i = 0; i < m_campos.size(); ++i) {
      if (c.CampoHabilitado(i) != habilita)
        continue;
      m_campos[i]->setEnabled(habilita);
      // Enabled fields in the window colour, disabled ones in the 3-D face.
      QPalette p = m_campos[i]->palette();
      p.setColor(QPalette::Base, QPalette().color(habilita ? QPalette::Base : QPalette::Button));
      m_campos[i]->setPalette(p);
    }
}

void TfrmNavegacao::mostraEstado()
{
  const TControleNavegacao &c = *m_controle;
  mostraCampos();
  for (int i = 0; i < m_botoes.size(); ++i) {
    m_botoes[i]->setVisible(c.Visivel(m_palavras[i]));
    m_botoes[i]->setEnabled(c.Habilitado(m_palavras[i]));
    destaca(m_botoes[i], m_palavras[i] == c.Destacado());
  }
  if (sbarNavegacao->currentMessage() != c.Status())
    sbarNavegacao->showMessage(c.Status());
  if (QWidget *alvo = alvoFoco(c.Foco()); alvo && alvo->isEnabled() && alvo->isVisible() && !alvo->hasFocus())
    alvo->setFocus();
}

void TfrmNavegacao::executa(const std::function<void()> &evento)
{
  puxaTextos();
  evento();
  mostraEstado();
}

void TfrmNavegacao::FormShow()
{
  setWindowTitle(m_controle->Descricao().legenda ? m_controle->Descricao().legenda() : QString());
  executa([this] { m_controle->Mostra(); });
}

void TfrmNavegacao::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (!event->spontaneous())
    FormShow();
}

void TfrmNavegacao::btnFecharClick()
{
  puxaTextos();
  const bool fecha = m_controle->Fecha();
  mostraEstado();
  if (fecha)
    done(QDialog::Rejected);
}

bool TfrmNavegacao::eventFilter(QObject *obj, QEvent *event)
{
  auto *w = qobject_cast<QWidget *>(obj);
  auto *combo = w ? qobject_cast<QComboBox *>(w->parentWidget()) : nullptr;
  const int indice = static_cast<int>(m_campos.indexOf(combo && m_campos.contains(combo) ? combo : w));
  if (indice < 0)
    return QDialog::eventFilter(obj, event);
  if (event->type() == QEvent::KeyPress) {
    const auto *tecla = static_cast<QKeyEvent *>(event);
    // A script field: every Enter is a new line (a bare LF, whatever the
    // modifier), never a step towards the buttons.
    if (m_controle->Descricao().campos[indice].novaLinha) {
      auto *m = qobject_cast<QPlainTextEdit *>(m_campos[indice]);
      if (m && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
        if (!m->isReadOnly())
          m->insertPlainText(QStringLiteral("\n"));
        return true;
      }
      return QDialog::eventFilter(obj, event);
    }
    // Enter in every field, and Down too in the edit fields, act as Tab.
    const bool ehCombo = qobject_cast<QComboBox *>(m_campos[indice]) != nullptr;
    if (VerTeclaAvanca(tecla, !ehCombo)) {
      focusNextChild();
      return true;
    }
  } else if (event->type() == QEvent::FocusIn) {
    puxaTextos();
    const QString antes = m_controle->Texto(indice);
    const QString desvio = m_controle->EntraCampo(indice);
    // A default the screen gave the field on entering it.
    for (int i = 0; i < m_campos.size(); ++i)
      defineTextoCampo(i, m_controle->Texto(i));
    auto *caixa = qobject_cast<QComboBox *>(m_campos[indice]);
    if (!desvio.isEmpty()) {
      if (QWidget *alvo = alvoFoco(desvio))
        QTimer::singleShot(0, alvo, [alvo] { alvo->setFocus(); });
    } else if (caixa && caixa->isEditable() && m_controle->Texto(indice) != antes) {
      // A choice the screen made for the user ("SIM"): selected, so that
      // the value typed replaces it, however the box was entered (after the
      // click's own placing of the caret).
      QLineEdit *linha = caixa->lineEdit();
      QTimer::singleShot(0, linha, [linha] { linha->selectAll(); });
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
      // After the edit's own focus handling, which would select the text.
      QTimer::singleShot(0, e, [e] {
        e->deselect();
        e->end(false);
      });
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
      m->moveCursor(QTextCursor::End);
    }
  } else if (event->type() == QEvent::FocusOut) {
    // Left for another control of this dialog: not for a combo box's list
    // or another window, nor when the window loses the activation.
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    QWidget *campo = m_campos[indice];
    QWidget *novo = QApplication::focusWidget();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || !novo
        || novo->window() != window() || novo == campo || campo->isAncestorOf(novo))
      return QDialog::eventFilter(obj, event);
    puxaTextos();
    const QString desvio = m_controle->SaiCampo(indice);
    if (desvio.isEmpty())
      return QDialog::eventFilter(obj, event);
    mostraCampos();
    // After the focus change under way, unless something moved it since.
    QPointer<QWidget> destino = QApplication::focusWidget();
    if (QWidget *alvo = alvoFoco(desvio))
      QTimer::singleShot(0, alvo, [alvo, destino] {
        if (QApplication::focusWidget() == destino && alvo->isEnabled())
          alvo->setFocus();
      });
  }
  return QDialog::eventFilter(obj, event);
}
