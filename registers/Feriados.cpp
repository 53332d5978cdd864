#include "registers/Feriados.h"

#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Mensagem.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kMoveis =
    QStringLiteral("Altere TODOS os feriados móveis do ano corrente (no final da lista, em vermelho).");

// The movable dates the rows would store ('N' in IDC_FIXO).
QList<TDateTime> datasMoveis(const QList<QStringList> &linhas)
{
  QList<TDateTime> datas;
  for (const QStringList &l : linhas) {
    TDateTime data = 0;
    if (ConverteSN(l[2]) == u"N" && TryStrToDate(l[0], data))
      datas << data;
  }
  return datas;
}

}  // namespace

TfrmFeriados::TfrmFeriados()
{
  setObjectName(QStringLiteral("frmFeriados"));
  setWindowTitle(QStringLiteral("Feriados"));
  resize(560, 460);
  stgrFeriados = new QTableWidget(0, 5, this);
  stgrFeriados->setObjectName(QStringLiteral("stgrFeriados"));
  stgrFeriados->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Data"),
                                           QStringLiteral("Descrição"), QStringLiteral("Fixo?"),
                                           QStringLiteral("Ativo?")});
  stgrFeriados->verticalHeader()->hide();
  stgrFeriados->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  stgrFeriados->setColumnWidth(0, 45);
  stgrFeriados->setColumnWidth(1, 95);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btnOK);
  botoes->addWidget(btnCancelar);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(stgrFeriados);
  layout->addLayout(botoes);
  connect(btnOK, &QPushButton::clicked, this, &TfrmFeriados::btnOKClick);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(stgrFeriados, &QTableWidget::cellChanged, this, [this] { PintaMoveis(); });
}

void TfrmFeriados::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  FormShow();
}

bool TfrmFeriados::event(QEvent *e)
{
  const bool r = QDialog::event(e);
  if (e->type() == QEvent::WindowActivate && !m_ativacaoTratada) {
    m_ativacaoTratada = true;
    FormActivate();
  }
  return r;
}

void TfrmFeriados::FormShow()
{
  m_ativacaoTratada = false;
  SelecionaDados();
  PreencheGrade();
}

void TfrmFeriados::FormActivate()
{
  if (g_idc_abertura_feriados)
    Dialogs::Erro(kMoveis);
  g_idc_abertura_feriados = false;
}

void TfrmFeriados::SelecionaDados()
{
  m_carregadas.clear();
  VerificaServidor();
  try {
    TQuery &q = dtmTabelas->fdqeryAuxiliarRC;
    q.SqlClear();
    q.SqlAdd(QStringLiteral("select dat_feriado, des_feriado, idc_fixo, idc_ativo"));
    q.SqlAdd(QStringLiteral("  from feriado"));
    q.SqlAdd(QStringLiteral(" order by dat_feriado"));
    q.Open();
    QStringList datas;
    for (; !q.Eof(); q.Next()) {
      const QString data = DateToStr(q.FieldByName(QStringLiteral("dat_feriado")).AsDateTime());
      if (datas.contains(data))
        continue;
      datas << data;
      m_carregadas << QStringList{data, q.FieldByName(QStringLiteral("des_feriado")).AsString().trimmed(),
                                  ConverteSimNao(q.FieldByName(QStringLiteral("idc_fixo")).AsString()),
                                  ConverteSimNao(q.FieldByName(QStringLiteral("idc_ativo")).AsString())};
    }
    q.Close();
  } catch (const Exception &e) {
    GravaLogErroSistema(QStringLiteral("SelecionaDados"), e.Message());
    m_carregadas.clear();
  }
}

void TfrmFeriados::PreencheGrade()
{
  QSignalBlocker bloqueio(stgrFeriados);
  stgrFeriados->setRowCount(m_carregadas.size());
  for (int r = 0; r < m_carregadas.size(); ++r) {
    auto *item = new QTableWidgetItem(QString::number(r + 1));
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    stgrFeriados->setItem(r, 0, item);
    for (int c = 0; c < 4; ++c)
      stgrFeriados->setItem(r, c + 1, new QTableWidgetItem(m_carregadas[r][c]));
  }
  PintaMoveis();
}

// A movable date of this year that still shares day and month with another
// year's holiday is drawn red: the user has yet to move it.
void TfrmFeriados::PintaMoveis()
{
  QSignalBlocker bloqueio(stgrFeriados);
  const QString ano = QString::number(Clock::hoje().year());
  for (int r = 0; r < stgrFeriados->rowCount(); ++r) {
    QTableWidgetItem *data = stgrFeriados->item(r, 1);
    if (!data)
      continue;
    const QString texto = data->text().trimmed();
    bool vermelho = false;
    const QTableWidgetItem *fixo = stgrFeriados->item(r, 3);
    if (texto.size() == 10 && texto.mid(6, 4) == ano && (!fixo || fixo->text() != QLatin1String("SIM"))) {
      for (int o = 0; o < stgrFeriados->rowCount() && !vermelho; ++o) {
        const QTableWidgetItem *outra = stgrFeriados->item(o, 1);
        if (o != r && outra && outra->text().left(5) == texto.left(5) && outra->text().mid(6, 4) != ano)
          vermelho = true;
      }
    }
    data->setForeground(vermelho ? QBrush(Qt::red) : palette().brush(QPalette::Text));
  }
}

QList<QStringList> TfrmFeriados::linhasCompletas() const
{
  QList<QStringList> linhas;
  for (int r = 0; r < stgrFeriados->rowCount(); ++r) {
    QStringList l;
    for (int c = 1; c <= 4; ++c) {
      const QTableWidgetItem *i = stgrFeriados->item(r, c);
      l << (i ? i->text().trimmed() : QString());
    }
    if (!l.contains(QString()))
      linhas << l;
  }
  return linhas;
}

bool TfrmFeriados::Alterado() const { return linhasCompletas() != m_carregadas; }

bool TfrmFeriados::salva(const QList<QStringList> &linhas)
{
  VerificaServidor();
  MostraMensagem(QStringLiteral("Aguarde. Atualizando feriados..."));
  try {
    // Both lists or neither.
    TGuardaTransacao remota(dtmTabelas->fdtransRemoto);
    TGuardaTransacao local(dtmTabelas->ibtransAcoes);
    TQuery &r = dtmTabelas->fdqeryAuxiliarR;
    TQuery &l = dtmTabelas->ibqeryAuxiliar;
    r.SqlClear();
    r.SqlAdd(QStringLiteral("delete from feriado where 1 = 1"));
    r.ExecSQL();
    l.SqlClear();
    l.SqlAdd(QStringLiteral("delete from FERIADO where 1 = 1"));
    l.ExecSQL();
    g_lis_feriados.clear();
    r.SqlClear();
    r.SqlAdd(QStringLiteral("insert into feriado (dat_feriado, des_feriado, idc_fixo, idc_ativo)"));
    r.SqlAdd(QStringLiteral("  values (:DatFeriado, :DesFeriado, :IdcFixo, :IdcAtivo)"));
    l.SqlClear();
    l.SqlAdd(QStringLiteral("insert into FERIADO (DAT_FERIADO, DES_FERIADO, IDC_FIXO, IDC_ATIVO)"));
    l.SqlAdd(QStringLiteral("  values (:DatFeriado, :DesFeriado, :IdcFixo, :IdcAtivo)"));
    for (const QStringList &linha : linhas) {
      TDateTime data = 0;
      TryStrToDate(linha[0], data);
      for (TQuery *q : {&r, &l}) {
        q->ParamByName(QStringLiteral("DatFeriado")).AsDate(data);
        q->ParamByName(QStringLiteral("DesFeriado")).AsString(linha[1]);
        q->ParamByName(QStringLiteral("IdcFixo")).AsString(ConverteSN(linha[2]));
        q->ParamByName(QStringLiteral("IdcAtivo")).AsString(ConverteSN(linha[3]));
        q->ExecSQL();
      }
      if (linha[3] == QStringLiteral("SIM"))
        g_lis_feriados << linha[0];
    }
    local.Confirma();
    remota.Confirma();
    g_dat_calc_acoes = 0;
    g_dat_calc_setores = 0;
    ZeraDestaques();
    FechaMensagem();
    m_carregadas = linhas;
    return true;
  } catch (const Exception &e) {
    // The guards took both lists back; what the highlights' reset left
    // pending after the commits goes too.
    DesfazTransacao(dtmTabelas->ibtransAcoes);
    GravaLogErroSistema(QStringLiteral("Feriados"), e.Message());
    FechaMensagem();
    CarregaFeriados();  // the list stays what the local table holds
    return false;
  }
}

void TfrmFeriados::btnOKClick()
{
  const QList<QStringList> linhas = linhasCompletas();
  QStringList datas;
  for (const QStringList &l : linhas) {
    if (!VerData(l[0])) {
      Dialogs::Erro(QStringLiteral("Valor da coluna \"Data\" inválido."));
      return;
    }
    if (datas.contains(l[0])) {
      Dialogs::Erro(QStringLiteral("Data \"%1\" já existe.").arg(l[0]));
      return;
    }
    datas << l[0];
  }
  // The movable holidays are checked on the rows before they are stored: a
  // refused OK writes nothing, so that the start-up's Cancel, which takes the
  // generated year away again, never meets a half-saved year.
  const bool alterado = linhas != m_carregadas;
  if (alterado && !FeriadosMoveisAlterados(datasMoveis(linhas), Clock::hoje().year())) {
    Dialogs::Erro(kMoveis);
    return;
  }
  if (alterado && Dialogs::Confirmacao(QStringLiteral("Confirma as alterações realizadas?"))) {
    if (!salva(linhas))
      return;
  } else if (!VerificaFeriadosMoveis()) {
    // Nothing saved: what the server holds decides.
    Dialogs::Erro(kMoveis);
    return;
  }
  accept();
}
