/*
 * Shows, searches, lists and deletes rows of the server table log_erro_sistema.
 * DescricaoErrosSistema describes the fields, query, removal and listing, and TfrmErrosSistema
 * hands that description to the browse frame that runs the screen. The user code and the version
 * are held as plain characters and shown through masks: FormataMascaraTexto adds the literals for
 * display, and SoDigitos takes them out again for searches and removals. The listing prints five
 * columns per row with the message underneath, and its headings, widths and values must keep the
 * same order.
 */
#include "registers/ErrosSistema.h"

#include "core/app/MenuPrincipal.h"
#include "core/base/DateTime.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/ListagemNavegacao.h"
#include "core/data/Tabelas.h"
#include "core/widgets/Telas.h"
#include "registers/AlteraBanco.h"
#include "registers/common/TelaMenu.h"

#include <QLayout>
#include <QPlainTextEdit>

namespace {

// Positions in d.campos, so the values must follow its order; the accessors of TfrmErrosSistema
// count the same way.
enum Campo { kCpf = 0, kDatHor = 1, kDesErro = 2, kMsgErro = 3, kVersao = 4, kDatVersao = 5 };

// Each '0' is a place for one character: eleven for the user here, six for the version below.
const QString kMascaraCpf = QStringLiteral("000.000.000-00");
const QString kMascaraVersao = QStringLiteral("0.0.0.000");
// Prints the moment in the listing and reads it back from the screen in d.remove. MM is the month
// and mm the minute.
const QString kFormatoDataHora = QStringLiteral("dd/MM/yyyy hh:mm:ss");

using ComandosSql::par;

// The field's text for a masked column: empty stays empty (no literals).
QString mascarado(const QVariant &v, const QString &mascara)
{
  // Without the empty test a blank version would show as bare dots.
  const QString t = v.toString().trimmed();
  return t.isEmpty() ? QString() : FormataMascaraTexto(t, mascara);
}

TCampoNavegacao campo(const char *nome, const char16_t *rotulo, const char *coluna, const char *tipo)
{
  TCampoNavegacao c = TCampoNavegacao::DaColuna(nome, rotulo, coluna);
  // The table name in front of the column gives the full name, as in log_erro_sistema.des_erro.
  c.colunasEsquema = {QStringLiteral("log_erro_sistema.") + c.coluna};
  c.tipo = QString::fromLatin1(tipo);
  // Rows are only read: every field is a criterion.
  c.soPesquisa = true;
  return c;
}

// A field typed through the input mask `edicao`.
TCampoNavegacao campoMascara(const char *nome, const char16_t *rotulo, const char *coluna, const char *tipo,
                             const QString &edicao)
{
  TCampoNavegacao c = campo(nome, rotulo, coluna, tipo);
  c.controle = TCampoNavegacao::Controle::Mascara;
  c.mascara = edicao;
  return c;
}

// A column of digits shown in `mascara`; its mask keeps no literals, so the
// search takes the bare digits.
TCampoNavegacao campoDigitos(const char *nome, const char16_t *rotulo, const char *coluna, const QString &edicao,
                             const QString &mascara)
{
  TCampoNavegacao c = campoMascara(nome, rotulo, coluna, "M", edicao);
  c.valorPesquisa = SoDigitos;
  // The mask is captured by value because the function outlives this call and its reference
  // parameter.
  c.formata = [mascara](const QVariant &v) { return mascarado(v, mascara); };
  return c;
}

}  // namespace

// ------------------------------------------------------------------ rules

QString FormataMascaraTexto(const QString &valor, const QString &mascara)
{
  QString saida;
  qsizetype k = 0;
  for (QChar m : mascara)
    if (m == u'0')
      saida += k < valor.size() ? valor[k++] : QChar(u' ');
    else
      saida += m;
  return saida;
}

QString SoDigitos(const QString &texto)
{
  QString d;
  // Blanks left by the mask go as well as its literals, so a gap in the middle closes up: "1. .3"
  // gives "13".
  for (QChar c : texto)
    if (c >= u'0' && c <= u'9')
      d += c;
  return d;
}

bool RemoveErrosSistema(const QString &cpfUsuario, const QDateTime &datHorErro)
{
  return RotinaRemotaSemResultado("RemoveErrosSistema", [&] {
    TQuery r{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    r.SqlClear();
    for (const char *l : {"delete from log_erro_sistema", "  where cpf_usuario = :CpfUsuario and",
                          "        dat_hor_erro = :DatHorErro"})
      r.SqlAdd(QString::fromLatin1(l));
    // cpfUsuario must arrive as bare digits, without the mask, because the column is compared by
    // equality.
    par(r, "CpfUsuario").AsString(cpfUsuario);
    par(r, "DatHorErro").AsDateTime(FromQDateTime(datHorErro));
    r.ExecSQL();
  });
}

// ------------------------------------------------------------ the screen

TDescricaoNavegacao DescricaoErrosSistema()
{
  TDescricaoNavegacao d;
  d.classe = QStringLiteral("TfrmErrosSistema");
  d.nome = QStringLiteral("frmErrosSistema");
  d.legenda = [] { return QStringLiteral("Erros do Sistema"); };
  d.central = true;
  d.rotina = QStringLiteral("SelecionaErrosSistema");
  d.rotinaListagem = QStringLiteral("LisErrosSistema");
  d.inclusao = false;
  d.somenteLeitura = true;

  const TCampoNavegacao cpf = campoDigitos("medtCPFUsuario", u"Usuário", "cpf_usuario",
                                           QStringLiteral("999.999.999-99;_"), kMascaraCpf);
  const TCampoNavegacao datHor = campoMascara("medtDatHorErro", u"Data/Hora Erro", "dat_hor_erro", "DT",
                                              QStringLiteral("99/99/9999 99:99:99;_"));
  TCampoNavegacao desErro = campo("editDesErro", u"Descrição Erro", "des_erro", "C");
  desErro.tamanho = 40;
  TCampoNavegacao msgErro = campo("reditMsgErro", u"Mensagem Erro", "msg_erro", "C");
  // The constructor of TfrmErrosSistema relies on this choice when it casts the control to
  // QPlainTextEdit.
  msgErro.controle = TCampoNavegacao::Controle::Memo;
  msgErro.tamanho = 1285;
  const TCampoNavegacao versao = campoDigitos("medtDesVersao", u"Versão", "des_versao",
                                              QStringLiteral("9.9.9.999;_"), kMascaraVersao);
  const TCampoNavegacao datVersao = campoMascara("medtDatVersao", u"Data Versão", "dat_versao", "D",
                                                 QStringLiteral("99/99/9999;_"));
  d.campos = {cpf, datHor, desErro, msgErro, versao, datVersao};

  d.select = QStringLiteral("select cpf_usuario,\n       dat_hor_erro,\n       des_erro,\n       msg_erro,\n"
                            "       des_versao,\n       dat_versao\n  from log_erro_sistema");
  d.ordem = QStringLiteral("cpf_usuario, dat_hor_erro, des_erro, msg_erro");

  d.remove = [](TControleNavegacao &c) {
    // The key is rebuilt from the text on the screen: the user loses its literals and the moment
    // is parsed to the second, so the field must keep showing the layout of kFormatoDataHora.
    RemoveErrosSistema(SoDigitos(c.Texto(kCpf)), QDateTime::fromString(c.Texto(kDatHor).trimmed(), kFormatoDataHora));
  };
  d.lista = ListaNavegacao(TfrmLisErrosSistema::Definicao, TfrmLisErrosSistema::Registros);
  return d;
}

// The name is the same string as d.classe, so the two must change together.
void ExecutaAbrirErrosSistema() { AbreTelaItemMenu(33, QStringLiteral("TfrmErrosSistema")); }

TfrmErrosSistema::TfrmErrosSistema(QWidget *parent) : TfrmNavegacao(DescricaoErrosSistema(), nullptr, parent)
{
  auto *m = qobject_cast<QPlainTextEdit *>(reditMsgErro());
  // Eight lines of text plus 10 pixels: a line spacing of 16 gives a height of 138.
  m->setFixedHeight(m->fontMetrics().lineSpacing() * 8 + 10);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m->setMinimumWidth(520);
  // The frame sized the dialog before the field grew.
  layout()->activate();
  resize(sizeHint());
}

// ----------------------------------------------------------- the listing

namespace TfrmLisErrosSistema {

namespace {
// The message has a width of its own, more than the 205 the five columns add up to.
constexpr double kLarguraMensagem = 265;
constexpr int kLinhasMensagem = 2;
// Used for both headings and cells, which keeps them aligned; there must be one width for each
// heading.
const double kLarguras[] = {35, 40, 80, 25, 25};
}  // namespace

Listagem::Definicao Definicao()
{
  Listagem::Definicao d;
  d.codigo = QStringLiteral("Lis-11");
  d.titulo = QStringLiteral("Listagem de Erros do Sistema");
  d.paisagem = true;
  const char16_t *titulos[] = {u"Usuário", u"Data/Hora Erro", u"Descrição Erro", u"Versão", u"Data Versão"};
  for (int i = 0; i < 5; ++i)
    d.colunas << Listagem::Coluna{QString::fromUtf16(titulos[i]), kLarguras[i]};
  d.rotuloTotal = QStringLiteral("Total de Registros :");
  // Values 0 to 4 fill the column line; value 5, the message, goes below it, cut to
  // kLinhasMensagem lines.
  d.detalhe = [](const Listagem::Registro &r, int) {
    Listagem::Banda b;
    Listagem::Linha linha;
    for (int i = 0; i < 5; ++i)
      linha << Listagem::Celula{r.value(i).toString(), kLarguras[i]};
    b.linhas << linha;
    AcrescentaTextoCortado(b, r.value(5).toString(), kLarguraMensagem, kLinhasMensagem);
    return b;
  };
  return d;
}

QList<Listagem::Registro> Registros(TQuery &relatorio)
{
  // Reads from relatorio and not from the callback's r, so it relies on both being the same query.
  auto texto = [&](const char *coluna) { return relatorio.FieldByName(QString::fromLatin1(coluna)).AsString().trimmed(); };
  return LeRegistrosListagem(relatorio, [&texto](TQuery &r) {
    const TCampo datHor = r.FieldByName(QStringLiteral("dat_hor_erro"));
    const TCampo datVersao = r.FieldByName(QStringLiteral("dat_versao"));
    // The first five values follow the headings in Definicao and the sixth is the message. A null
    // date prints blank instead of the day that zero would give.
    return Listagem::Registro{
        FormataMascaraTexto(texto("cpf_usuario"), kMascaraCpf),
        datHor.IsNull() ? QString() : ToQDateTime(datHor.AsDateTime()).toString(kFormatoDataHora),
        texto("des_erro"),
        FormataMascaraTexto(texto("des_versao"), kMascaraVersao),
        datVersao.IsNull() ? QString() : ToQDate(datVersao.AsDateTime()).toString(QStringLiteral("dd/MM/yyyy")),
        texto("msg_erro")};
  });
}

}  // namespace TfrmLisErrosSistema
