#include "registers/AlteraBanco.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/DateTime.h"
#include "core/data/AssinaturaScripts.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/ListagemNavegacao.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Telas.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"
#include "registers/common/TelaMenu.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kMsgNaoAltera =
    QStringLiteral("O registro não pode ser alterado. Ao invés de alterar, inclua um novo registro.");

enum Campo { kData = 0, kOrdem = 1, kSql = 2 };

using ComandosSql::escreve;
using ComandosSql::par;

bool ehFimLinha(QChar c) { return c == u'\r' || c == u'\n'; }

// Every line end as one LF: the text as the multi-line field holds it.
QString comLF(const QString &texto)
{
  QString t = texto;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  return t;
}

QDate dataCampo(const QString &texto) { return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy")); }

// A stored script as the screen and its listing show it: without its
// signature line.
QString semAssinatura(const QString &desSql) { return SeparaAssinaturaScript(desSql).script; }

}  // namespace

// ------------------------------------------------------------------ rules

QString NormalizaSqlAlteraBanco(const QString &sql)
{
  QString t = comLF(sql).trimmed();
  t.replace(u'\n', QStringLiteral("\r\n"));
  return t;
}

t_verscr VerificaSqlAlteraBanco(const QString &sql)
{
  const QString texto = sql.trimmed();
  if (texto.isEmpty())
    return {QStringLiteral("Campo \"SQL\" não pode ficar vazio."), 0};
  if (NormalizaSqlAlteraBanco(texto).size() > kMaxDesSqlAlteraBanco)
    return {QStringLiteral("Número de caracteres no campo \"SQL\" excede o previsto."), 0};
  if (texto.count(u';') > 1) {
    // `posicao` counts a line end as one character, as the field does, from
    // the field's first character (blanks before the script included).
    const QString lf = comLF(sql);
    int posicao = 0;
    while (posicao < lf.size() && lf[posicao].isSpace())
      ++posicao;
    for (qsizetype i = 0; i < texto.size(); ++i, ++posicao) {
      if (!ehFimLinha(texto[i]))
        continue;
      const bool crlf = texto[i] == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n';
      if (i == 0 || texto[i - 1] != u';')
        return {QStringLiteral("Existem linhas que não terminam em \";\"."), posicao + 1};
      if (crlf)
        ++i;
    }
  }
  if (!texto.endsWith(u';'))
    return {QStringLiteral("A última linha deve terminar em \";\"."), 0};
  return {};
}

int ObtemProximaOrdemAlteraBanco(const QDate &data)
{
  return RotinaRemota("InicializaFormAlteraBanco", -1, [&] {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    escreve(q, {"select max(nro_ordem) as nro_ordem", "  from alteracao_banco",
                "  where dat_alteracao = :DatAlteracao"});
    par(q, "DatAlteracao").AsDate(FromQDate(data));
    q.Open();
    const TCampo maximo = q.FieldByName(QStringLiteral("nro_ordem"));
    const int proximo = maximo.IsNull() ? 1 : static_cast<int>(maximo.AsInteger()) + 1;
    q.Close();
    return proximo;
  });
}

bool VerificaChaveAlteraBanco(int nroOrdem, const QDate &data)
{
  return RotinaRemota("VerificaChaveAlteraBanco", false, [&] {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryRelAuxiliarR")};
    escreve(q, {"select count(*)", "  from alteracao_banco", "  where dat_alteracao = :DatAlteracao and",
                "        nro_ordem = :NroOrdem"});
    par(q, "DatAlteracao").AsDate(FromQDate(data));
    par(q, "NroOrdem").AsInteger(nroOrdem);
    return Conta(q) > 0;
  });
}

namespace {

std::function<void(const char *)> s_aoAvancarInclusao;

void avanca(const char *etapa)
{
  if (s_aoAvancarInclusao)
    s_aoAvancarInclusao(etapa);
}

void gravaChaveLocal(const QDate &data, int nroOrdem)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // A key left by an inclusion cut short before its central commit names no
  // central script: the same key written again takes it over.
  escreve(q, {"update or insert into ALTERACAO_BANCO", "  (DAT_ALTERACAO,", "   NRO_ORDEM)",
              "  values (:DatAlteracao,", "          :NroOrdem)", "  matching (DAT_ALTERACAO, NRO_ORDEM)"});
  par(q, "DatAlteracao").AsDate(FromQDate(data));
  par(q, "NroOrdem").AsInteger(nroOrdem);
  q.ExecSQL();
}

void removeChaveLocal(const QDate &data, int nroOrdem)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"delete from ALTERACAO_BANCO", "  where DAT_ALTERACAO = :DatAlteracao and",
              "        NRO_ORDEM = :NroOrdem"});
  par(q, "DatAlteracao").AsDate(FromQDate(data));
  par(q, "NroOrdem").AsInteger(nroOrdem);
  q.ExecSQL();
}

}  // namespace

void usaAoAvancarInclusaoAlteraBanco(std::function<void(const char *etapa)> chamada)
{
  s_aoAvancarInclusao = std::move(chamada);
}

// The one place a script is written: signed, then the central row, the
// local key, the central commit.
bool IncluiAlteraBanco(const QDate &data, int nroOrdem, const QString &desSql)
{
  const std::optional<QString> assinado = AssinaScript(Settings::value(Settings::AssinaturaArquivoChaveScripts), data,
                                                       nroOrdem, NormalizaSqlAlteraBanco(desSql));
  if (!assinado) {
    Dialogs::Erro(QStringLiteral("Chave de assinatura dos scripts não encontrada. Script não incluído."));
    return false;
  }
  // The local key is committed before the central script: from the moment
  // any installation can see the script, this one holds its key, so its own
  // launcher never runs it, however the program ends. A central commit that
  // fails takes the key back.
  VerificaServidor();
  bool chaveLocal = false;
  try {
    TGuardaTransacao remota(dtmTabelas->fdtransRemoto());
    TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    escreve(r, {"insert into alteracao_banco", "  (dat_alteracao,", "   nro_ordem,", "   des_sql)",
                "  values (:DatAlteracao,", "          :NroOrdem,", "          :DesSQL)"});
    par(r, "DatAlteracao").AsDate(FromQDate(data));
    par(r, "NroOrdem").AsInteger(nroOrdem);
    par(r, "DesSQL").AsString(*assinado);
    r.ExecSQL();
    {
      TGuardaTransacao local(dtmTabelas->ibtransAcoes());
      gravaChaveLocal(data, nroOrdem);
      local.Confirma();
      chaveLocal = true;
    }
    avanca("local");
    remota.Confirma();
    avanca("central");
    return true;
  } catch (const Exception &e) {
    QString mensagem = e.Message();
    if (chaveLocal) {
      try {
        TGuardaTransacao local(dtmTabelas->ibtransAcoes());
        removeChaveLocal(data, nroOrdem);
        local.Confirma();
      } catch (const Exception &f) {
        mensagem += QStringLiteral(" A chave local do script não pôde ser removida: ") + f.Message();
      }
    }
    GravaLogErroSistema(QStringLiteral("IncluiAlteraBanco"), mensagem);
    Dialogs::Erro(QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde."));
    return false;
  }
}

bool RemoveAlteraBanco(const QDate &data, int nroOrdem)
{
  return GravaDoisBancos("RemoveAlteraBanco", [&] {
    TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    escreve(r, {"delete from alteracao_banco", "  where dat_alteracao = :DatAlteracao and",
                "        nro_ordem = :NroOrdem"});
    par(r, "DatAlteracao").AsDate(FromQDate(data));
    par(r, "NroOrdem").AsInteger(nroOrdem);
    r.ExecSQL();
    removeChaveLocal(data, nroOrdem);
  });
}

// ------------------------------------------------------------ the screen

TDescricaoNavegacao DescricaoAlteraBanco(std::function<void(int)> posicaoCursor)
{
  TDescricaoNavegacao d;
  d.classe = QStringLiteral("TfrmAlteraBanco");
  d.nome = QStringLiteral("frmAlteraBanco");
  d.legenda = [] { return QStringLiteral("Alterar Banco"); };
  d.central = true;
  d.rotina = QStringLiteral("SelecionaAltBanco");
  d.rotinaListagem = QStringLiteral("LisAlteraBanco");

  TCampoNavegacao data = TCampoNavegacao::DaColuna("medtDatAlteracao", u"Data Alteração", "dat_alteracao");
  data.controle = TCampoNavegacao::Controle::Mascara;
  data.mascara = QStringLiteral("99/99/9999;_");
  data.tipo = QStringLiteral("D");
  // A new script always carries today's date and the computed order.
  data.soPesquisa = true;
  TCampoNavegacao ordem = TCampoNavegacao::DaColuna("editNroOrdem", u"Ordem", "nro_ordem", {}, 3);
  ordem.tipo = QStringLiteral("N");
  ordem.soPesquisa = true;
  TCampoNavegacao sql = TCampoNavegacao::DaColuna("reditDesSQL", u"SQL", "des_sql", {"alteracao_banco.des_sql"}, kMaxDesSqlAlteraBanco);
  sql.controle = TCampoNavegacao::Controle::Memo;
  // Enter is a new line of the script: a key that stepped on to Fechar
  // once published half-typed scripts.
  sql.novaLinha = true;
  // Stored with CR LF; the field holds LF, so an untouched script compares equal.
  sql.formata = [](const QVariant &v) { return comLF(semAssinatura(v.toString())).trimmed(); };
  d.campos = {data, ordem, sql};

  d.select = QStringLiteral("select dat_alteracao,\n       nro_ordem,\n       des_sql\n  from alteracao_banco");
  d.ordem = QStringLiteral("dat_alteracao, nro_ordem");
  d.focoInclusao = sql.nome;
  // Every script included runs on every installation: its question is the
  // guarded one.
  d.confirmaInclusao = [](const QString &texto) { return Dialogs::ConfirmacaoPadraoNao(texto); };
  // That No is the key that Enter presses: it keeps the script as typed.
  d.naoMantemInclusao = true;
  d.camposVazios = [](const TControleNavegacao &c) { return c.Texto(kSql).trimmed().isEmpty(); };

  // InicializaFormAlteraBanco: the frame empties the fields; an inclusion
  // gets today's date and the next order number of that date.
  d.aposLimpar = [](TControleNavegacao &c, const QString &modo) {
    if (modo != QLatin1String("I"))
      return;
    const QDate hoje = Clock::hoje();
    c.DefineTexto(kData, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    const int proxima = ObtemProximaOrdemAlteraBanco(hoje);
    c.DefineTexto(kOrdem, proxima > 0 ? QString::number(proxima) : QString());
  };
  d.validaCampo = [posicaoCursor](TControleNavegacao &c, int campo, const QString &modo) {
    if (campo != kSql)
      return true;
    if (modo == QLatin1String("A"))
      return c.FalhaCampo(kSql, kMsgNaoAltera);
    if (modo != QLatin1String("I"))
      return true;
    const t_verscr v = VerificaSqlAlteraBanco(c.Texto(kSql));
    if (v.mensagem.isEmpty())
      return true;
    c.FalhaCampo(kSql, v.mensagem);
    if (posicaoCursor && v.posicao > 0)
      posicaoCursor(v.posicao);
    return false;
  };
  d.validaRegistro = [](TControleNavegacao &c, const QString &modo) {
    if (modo != QLatin1String("I"))
      return true;
    bool numero = false;
    const int nroOrdem = c.Texto(kOrdem).trimmed().toInt(&numero);
    // The order read failed: nothing to key the script with.
    if (!numero || nroOrdem <= 0 || !dataCampo(c.Texto(kData)).isValid())
      return c.FalhaCampo(kOrdem, QStringLiteral("Campo \"Ordem\" vazio ou inválido."));
    if (VerificaChaveAlteraBanco(nroOrdem, dataCampo(c.Texto(kData))))
      return c.FalhaCampo(kData, QStringLiteral("Registro com a chave atual já existe."));
    return true;
  };
  d.inclui = [](TControleNavegacao &c) {
    return IncluiAlteraBanco(dataCampo(c.Texto(kData)), c.Texto(kOrdem).trimmed().toInt(), c.Texto(kSql));
  };
  d.remove = [](TControleNavegacao &c) {
    RemoveAlteraBanco(c.Valor(QStringLiteral("dat_alteracao")).toDate(),
                      c.Valor(QStringLiteral("nro_ordem")).toInt());
  };
  d.lista = ListaNavegacao(TfrmLisAlteraBanco::Definicao, TfrmLisAlteraBanco::Registros);
  return d;
}

void ExecutaAbrirAlteraBanco() { AbreTelaItemMenu(28, QStringLiteral("TfrmAlteraBanco")); }

TfrmAlteraBanco::TfrmAlteraBanco(QWidget *parent)
    : TfrmNavegacao(DescricaoAlteraBanco([this](int posicao) { m_posicaoCursor = posicao; }), nullptr, parent)
{
  QPlainTextEdit *m = reditDesSQL();
  m->setFixedHeight(m->fontMetrics().lineSpacing() * 10 + 10);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m->setLineWrapMode(QPlainTextEdit::NoWrap);
  m->setMinimumWidth(560);
  m->viewport()->installEventFilter(this);
  // After the frame's own handling, which focuses the field with the caret
  // at its end: the caret goes to the line the refusal names.
  for (const char *b : {"Inc", "Fechar"}) {
    QPushButton *botao = QLatin1String(b) == QLatin1String("Fechar") ? btnFechar : Botao(QString::fromLatin1(b));
    connect(botao, &QPushButton::clicked, this, [this] {
      const int posicao = m_posicaoCursor;
      m_posicaoCursor = -1;
      if (posicao < 0)
        return;
      QTimer::singleShot(0, this, [this, posicao] {
        QTextCursor cursor = reditDesSQL()->textCursor();
        cursor.setPosition(std::min(posicao, static_cast<int>(reditDesSQL()->toPlainText().size())));
        reditDesSQL()->setTextCursor(cursor);
      });
    });
  }
  // The frame sized the dialog before the field grew.
  layout()->activate();
  resize(sizeHint());
}

QPlainTextEdit *TfrmAlteraBanco::reditDesSQL() const { return qobject_cast<QPlainTextEdit *>(Campo(kSql)); }

bool TfrmAlteraBanco::eventFilter(QObject *obj, QEvent *event)
{
  // reditDesSQLMouseDown: a shown script is never edited.
  if (obj == reditDesSQL()->viewport() && event->type() == QEvent::MouseButtonPress
      && !Estado().idc_selecao && !Estado().idc_inclusao) {
    Dialogs::Erro(kMsgNaoAltera);
    Botao(QStringLiteral("Sel"))->setFocus();
    return true;
  }
  return TfrmNavegacao::eventFilter(obj, event);
}

// ----------------------------------------------------------- the listing

QStringList CortaTextoListagem(const QString &texto, double larguraMm, int linhas, double pontos)
{
  // Measured at a high resolution, as the page is; a little short of the
  // area, so that the renderer never clips what is left.
  QImage medida(1, 1, QImage::Format_Mono);
  const double dpi = 600;
  medida.setDotsPerMeterX(qRound(dpi / 0.0254));
  medida.setDotsPerMeterY(qRound(dpi / 0.0254));
  const QFontMetricsF fm(Listagem::Fonte(pontos), &medida);
  const double largura = larguraMm / 25.4 * dpi * 0.97;

  QStringList saida;
  for (QString linha : comLF(texto).split(u'\n')) {
    do {
      if (saida.size() >= linhas)
        return saida;
      qsizetype cabe = linha.size();
      while (cabe > 0 && fm.horizontalAdvance(linha.left(cabe)) > largura)
        --cabe;
      if (cabe < linha.size()) {
        const qsizetype branco = linha.lastIndexOf(u' ', cabe);
        if (branco > 0)
          cabe = branco + 1;
        cabe = std::max<qsizetype>(cabe, 1);
      }
      saida << linha.left(cabe).trimmed();
      linha = linha.mid(cabe);
    } while (!linha.isEmpty());
  }
  return saida;
}

void AcrescentaTextoCortado(Listagem::Banda &banda, const QString &texto, double larguraMm, int linhas)
{
  constexpr double kLarguraTraco = 5;
  const QStringList cortado = CortaTextoListagem(texto, larguraMm, linhas);
  for (int i = 0; i < linhas; ++i)
    banda.linhas << Listagem::Linha{{i == 0 ? QStringLiteral("-") : QString(), kLarguraTraco},
                                    {cortado.value(i), larguraMm}};
}

namespace TfrmLisAlteraBanco {

namespace {
constexpr double kLarguraScript = 265;
constexpr int kLinhasScript = 3;
}  // namespace

Listagem::Definicao Definicao()
{
  Listagem::Definicao d;
  d.codigo = QStringLiteral("Lis-10");
  d.titulo = QStringLiteral("Listagem de Alterações no Banco");
  d.paisagem = true;
  d.colunas << Listagem::Coluna{QStringLiteral("Data"), 25} << Listagem::Coluna{QStringLiteral("Ordem"), 15, Qt::AlignRight};
  d.rotuloTotal = QStringLiteral("Total de Registros :");
  d.detalhe = [](const Listagem::Registro &r, int) {
    Listagem::Banda b;
    b.linhas << Listagem::Linha{{r.value(0).toString(), 25}, {r.value(1).toString(), 15, Qt::AlignRight}};
    AcrescentaTextoCortado(b, r.value(2).toString(), kLarguraScript, kLinhasScript);
    return b;
  };
  return d;
}

QList<Listagem::Registro> Registros(TQuery &relatorio)
{
  return LeRegistrosListagem(relatorio, [](TQuery &r) {
    return Listagem::Registro{
        ToQDate(r.FieldByName(QStringLiteral("dat_alteracao")).AsDateTime()).toString(QStringLiteral("dd/MM/yyyy")),
        r.FieldByName(QStringLiteral("nro_ordem")).AsInteger(),
        semAssinatura(r.FieldByName(QStringLiteral("des_sql")).AsString())};
  });
}

}  // namespace TfrmLisAlteraBanco
