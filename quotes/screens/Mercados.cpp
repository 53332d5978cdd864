/*
 * Lets the user tick which of six markets take part in the stable-stock rule and keeps the ticks
 * as flag columns of PARAMETRO_USUARIO. FormShow reads the row into m_retrato and sets the boxes
 * from it; btnFecharClick compares the boxes with that snapshot, and only a difference leads to a
 * write, a commit and the dropping of highlights and calculation dates. The numbers 0 to 5 index
 * the columns, the flags and the boxes alike, so the three orders must stay the same. The
 * comparison also sets g_idc_mercado_atual_alterado, which the parameters screen reads later.
 */
#include "quotes/screens/Mercados.h"

#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/session/ParametrosUsuario.h"
#include "core/widgets/FechaComEsc.h"
#include "core/widgets/JanelaPrincipal.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using ComandosSql::acrescenta;

namespace {

// The flag columns of markets 0..5: the only names that reach the text.
const char *const kColunas[] = {"IDC_A_VISTA",     "IDC_FUTURO",    "IDC_LEILAO",
                                "IDC_FRACIONARIO", "IDC_DE_OPCOES", "IDC_A_TERMO"};

// ZeraDestaques works on the profile's market; this one on any.
void zeraDestaquesMercado(SmallInt mercado)
{
  // ZeraDestaques takes no market, so g_parame is switched for the length of the call. Both the
  // normal and the throwing path put the old number back; otherwise the program would go on under
  // the wrong market.
  const SmallInt perfil = g_parame.cod_mercado;
  g_parame.cod_mercado = mercado;
  try {
    ZeraDestaques();
  } catch (...) {
    g_parame.cod_mercado = perfil;
    throw;
  }
  g_parame.cod_mercado = perfil;
}

}  // namespace

const QString &t_merdes::flag(int mercado) const
{
  // Borrows the other overload so that the mapping exists once. That overload only picks a member
  // and writes nothing, and the result leaves as const again.
  return const_cast<t_merdes *>(this)->flag(mercado);
}

QString &t_merdes::flag(int mercado)
{
  // Whatever is not 0 to 4 ends at idc_a_termo, so callers have to keep to 0..5 themselves.
  switch (mercado) {
  case 0: return idc_a_vista;
  case 1: return idc_futuro;
  case 2: return idc_leilao;
  case 3: return idc_fracionario;
  case 4: return idc_de_opcoes;
  default: return idc_a_termo;
  }
}

bool VerAlteracaoMercados(const t_merdes &retrato, const std::array<bool, 6> &marcados, SmallInt mercadoPerfil,
                          SmallInt mercadoTela, bool &mercadoAtualAlterado)
{
  // Cleared first, so that a call without differences also overwrites what an earlier one left
  // there.
  mercadoAtualAlterado = false;
  bool alterou = false;
  for (int i = 0; i < 6; ++i) {
    // The box was shown ticked exactly when the flag named its market.
    const bool antes = retrato.flag(i) == QString::number(i);
    // Flag "3" with box 3 ticked is no change; an empty flag with box 3 ticked is one, and with
    // mercadoPerfil 3 it sets the output too.
    if (antes == marcados[static_cast<size_t>(i)])
      continue;
    alterou = true;
    if (i == mercadoPerfil || i == mercadoTela)
      mercadoAtualAlterado = true;
  }
  return alterou;
}

t_merdes LeMercadosEstaveis()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  acrescenta(q, {"select IDC_A_VISTA, IDC_FUTURO, IDC_LEILAO, IDC_FRACIONARIO, IDC_DE_OPCOES, IDC_A_TERMO",
                 "  from PARAMETRO_USUARIO"});
  FiltraPerfil(q);
  q.Open();
  t_merdes m;
  // Without a row the six flags stay empty, which the dialog shows as six clear boxes.
  if (!q.Eof())
    for (int i = 0; i < 6; ++i)
      m.flag(i) = q.FieldByName(QLatin1String(kColunas[i])).AsString().trimmed();
  q.Close();
  return m;
}

void GravaMercadosEstaveis(const std::array<bool, 6> &marcados)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  acrescenta(q, {"update PARAMETRO_USUARIO"});
  for (int i = 0; i < 6; ++i)
    q.SqlAdd(QStringLiteral("   %1 %2 = :Flag%3").arg(i == 0 ? QStringLiteral("set") : QStringLiteral("   ,"),
                                                      QLatin1String(kColunas[i]), QString::number(i)));
  FiltraPerfil(q);
  for (int i = 0; i < 6; ++i) {
    TParametro &p = q.ParamByName(QStringLiteral("Flag") + QString::number(i));
    // A ticked market stores its own number, market 3 the text "3"; a clear one has its parameter
    // cleared. FormShow and VerAlteracaoMercados depend on exactly this form.
    if (marcados[static_cast<size_t>(i)])
      p.AsString(QString::number(i));
    else
      p.Clear();
  }
  q.ExecSQL();
  // The parameters screen behind keeps its state; nothing of it is closed.
  dtmTabelas->ibtransAcoes().CommitRetaining();
}

// ------------------------------------------------------------------ dialog

TfrmMercados::TfrmMercados(QWidget *pai) : QDialog(pai)
{
  setObjectName(QStringLiteral("frmMercados"));
  setWindowTitle(QStringLiteral("Mercados"));

  auto caixa = [this](const char *nome, const QString &texto) {
    auto *c = new QCheckBox(texto, this);
    c->setObjectName(QString::fromLatin1(nome));
    // Needed for Enter: eventFilter sees the box's keys before the box does.
    c->installEventFilter(this);
    return c;
  };
  cboxVista = caixa("cboxVista", QStringLiteral("Mercado À Vista"));
  cboxFuturo = caixa("cboxFuturo", QStringLiteral("Mercado Futuro"));
  cboxLeilao = caixa("cboxLeilao", QStringLiteral("Mercaod Leilão"));
  cboxFracionario = caixa("cboxFracionario", QStringLiteral("Mercado Fracionário"));
  cboxOpcoes = caixa("cboxOpcoes", QStringLiteral("Mercado de Opções"));
  cboxTermo = caixa("cboxTermo", QStringLiteral("Mercado a Termo"));
  btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  // Enter belongs to the boxes.
  btnFechar->setAutoDefault(false);

  auto *tudo = new QVBoxLayout(this);
  tudo->setSizeConstraint(QLayout::SetFixedSize);
  tudo->setContentsMargins(16, 12, 16, 12);
  for (int i = 0; i < 6; ++i)
    tudo->addWidget(Caixa(i));
  tudo->addSpacing(10);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btnFechar);
  tudo->addLayout(botoes);

  connect(btnFechar, &QPushButton::clicked, this, [this] { btnFecharClick(); });
  FechaComEsc(*this, [this] { btnFecharClick(); });
}

QCheckBox *TfrmMercados::Caixa(int mercado) const
{
  QCheckBox *const caixas[] = {cboxVista, cboxFuturo, cboxLeilao, cboxFracionario, cboxOpcoes, cboxTermo};
  // The callers here stay within 0 to 5 and use the pointer directly.
  return mercado >= 0 && mercado < 6 ? caixas[mercado] : nullptr;
}

std::array<bool, 6> TfrmMercados::Marcados() const
{
  std::array<bool, 6> m{};
  for (int i = 0; i < 6; ++i)
    m[static_cast<size_t>(i)] = Caixa(i)->isChecked();
  return m;
}

void TfrmMercados::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for example when a minimised window returns.
  // Reading the row again then would throw away ticks not yet stored.
  if (event->spontaneous())
    return;
  if (QWidget *pai = parentWidget(); pai && pai->isVisible())
    CentralizaNaJanela(this, pai);
  else
    CentralizaNaJanelaPrincipal(this);
  FormShow();
}

bool TfrmMercados::eventFilter(QObject *objeto, QEvent *evento)
{
  if (evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent *>(evento)->key();
    if (auto *c = qobject_cast<QCheckBox *>(objeto); c && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
      c->toggle();
      // Consumes the key, so QDialog's own handling of Enter does not see it.
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmMercados::FormShow()
{
  // The parameters screen reuses one dialog object, so each opening starts again from the stored
  // row.
  m_retrato = LeMercadosEstaveis();
  for (int i = 0; i < 6; ++i)
    Caixa(i)->setChecked(m_retrato.flag(i) == QString::number(i));
}

bool TfrmMercados::VerAlteracaoMercados()
{
  // The leading :: picks the free function; without it the name would find this member, which
  // takes no arguments.
  return ::VerAlteracaoMercados(m_retrato, Marcados(), g_parame.cod_mercado, MercadoTela,
                                g_idc_mercado_atual_alterado);
}

void TfrmMercados::btnFecharClick()
{
  const std::array<bool, 6> marcados = Marcados();
  bool algum = false;
  for (bool m : marcados)
    algum = algum || m;
  // With no box ticked the dialog stays open and nothing is compared or stored.
  if (!algum) {
    Dialogs::Erro(QStringLiteral("Escolha pelo menos um mercado."));
    return;
  }
  Alterou = VerAlteracaoMercados();
  if (Alterou) {
    GravaMercadosEstaveis(marcados);
    // The highlights were computed under the old choice. A market chosen on
    // the screen but not yet saved is the profile's next one: its
    // highlights go too.
    ZeraDestaques();
    // With the profile on market 0 and the screen on 1, both lose their highlights. The first test
    // keeps out the -1 that stands for no radio button chosen.
    if (MercadoTela >= 0 && MercadoTela != g_parame.cod_mercado)
      zeraDestaquesMercado(MercadoTela);
    g_dat_calc_acoes = 0;
    g_dat_calc_setores = 0;
  }
  // The result code says nothing about a change; the parameters screen reads Alterou instead.
  done(QDialog::Rejected);
}
