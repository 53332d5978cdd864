#include "core/sync/Desdobramentos.h"

#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GlobalPesquisa.h"
#include "core/data/Tabelas.h"
#include "platform/Dialogs.h"
#include "platform/ErrosSistema.h"
#include "platform/ShellOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using ComandosSql::acrescenta;
using ComandosSql::escreve;

namespace {

const QString s_nomeArquivo = QStringLiteral("DesdobraAgrupa.txt");

// Detection thresholds: whole percentages of the change between closes, and
// the smallest latest close (whole) worth reporting.
constexpr int64_t s_per_desdobramento = -45;
constexpr int64_t s_per_agrupamento = 95;
constexpr int64_t g_vlr_min_fechamento = 1;

// The shared whole-number rule (a fraction of 0.499 or more goes away from
// zero), worked on the exact four decimals: a binary floating-point copy of
// a value such as 0.499 may fall just below the threshold.
int64_t arredondaInteiro(Currency valor)
{
  const int64_t absoluto = valor.raw() < 0 ? -valor.raw() : valor.raw();
  int64_t inteiro = absoluto / Currency::Scale;
  if (absoluto % Currency::Scale >= 4990)
    ++inteiro;
  return valor.raw() < 0 ? -inteiro : inteiro;
}

// (c0 / c1 - 1) x 100 to the nearest four decimals, then whole.
int64_t percentualVariacao(Currency c0, Currency c1)
{
  const Int128 numerador = static_cast<Int128>(c0.raw() - c1.raw()) * 100 * Currency::Scale;
  return arredondaInteiro(Currency::fromRaw(DivideRoundHalfEven(numerador, c1.raw())));
}

QString linhaEvento(const char *evento, const QString &codigo, TDateTime data,
                    const QString &proporcao)
{
  return QStringLiteral("- %1 da ação \"%2 - %3\", a partir de %4, na proporção de %5")
      .arg(QLatin1String(evento), codigo, ObtemNomeAcao(codigo, g_sql_tipo_mercado),
           DateToStr(data), proporcao);
}

// A stock's latest quote (c0 on d0) against its previous one (c1 on d1).
void examinaPar(const gt_acao &ultima, const gt_acao &anterior, TDateTime datMaxima)
{
  const Currency c0 = ultima.vlr_fechamento;
  const Currency c1 = anterior.vlr_fechamento;
  // Without a previous close there is no change to measure.
  if (c0.isZero() || c1.isZero() || ultima.dat_acao != datMaxima)
    return;
  const int64_t percentual = percentualVariacao(c0, c1);
  if (arredondaInteiro(c0) < g_vlr_min_fechamento)
    return;
  if (percentual <= s_per_desdobramento)
    GravaDesdobraAgrupa(linhaEvento("DESDOBRAMENTO", ultima.cod_acao, anterior.dat_acao,
                                    QString::number(arredondaInteiro(c1 / c0)) + QStringLiteral(":1.")));
  if (percentual >= s_per_agrupamento)
    GravaDesdobraAgrupa(linhaEvento("AGRUPAMENTO", ultima.cod_acao, anterior.dat_acao,
                                    QStringLiteral("1:") + QString::number(arredondaInteiro(c0 / c1))
                                        + QLatin1Char('.')));
}

void leAcao(TQuery &q, gt_acao &acao)
{
  acao.cod_acao = q.FieldByName(QStringLiteral("COD_ACAO")).AsString().trimmed();
  acao.dat_acao = q.FieldByName(QStringLiteral("DAT_ACAO")).AsDateTime();
  acao.vlr_fechamento = q.FieldByName(QStringLiteral("VLR_FECHAMENTO")).AsCurrency();
}

}  // namespace

QString arquivoDesdobraAgrupa() { return ObtemPastaDados() + s_nomeArquivo; }

namespace {

// Beside the split file once the user was shown it: the file stays for the
// user to read, and the next line written starts a new one in its place.
QString marcaMostrado() { return arquivoDesdobraAgrupa() + QStringLiteral(".mostrado"); }

QString caminho(const QFileDevice &arquivo) { return QDir::toNativeSeparators(arquivo.fileName()); }

}  // namespace

void AplicaDesdobraAgrupa(const QString &tipo, const QString &codigo, const QString &data,
                          const QString &proporcao, const QString &modoCodigo, const QString &modoCommit)
{
  QString operador;
  const QString t = tipo.trimmed();
  if (t == QLatin1String("DESDOBRAMENTO") || t == QLatin1String("D"))
    operador = QStringLiteral("/");
  else if (t == QLatin1String("AGRUPAMENTO") || t == QLatin1String("A"))
    operador = QStringLiteral("*");
  else
    throw Exception(QStringLiteral("Tipo de correção de cotações inválido: \"%1\".").arg(tipo));

  QString texto = proporcao.trimmed();
  texto.replace(QLatin1Char(','), QLatin1Char('.'));
  const std::optional<Currency> p = texto.count(QLatin1Char('.')) <= 1 ? Currency::parse(texto)
                                                                         : std::nullopt;
  if (!p || *p <= Currency())
    throw Exception(QStringLiteral("Proporção inválida: \"%1\".").arg(proporcao));

  TDateTime datAcao = 0;
  if (!TryStrToDate(data.trimmed(), datAcao))
    throw Exception(QStringLiteral("Data inválida: \"%1\".").arg(data));

  // The proportion enters as an exact numeric: the engine divides or
  // multiplies without binary floating point, and the four-decimal columns
  // round each result once as they store it (halves away from zero).
  const QString fator = operador + QStringLiteral(" cast(:VlrProporcao as numeric(18,4))");
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  escreve(q, {"update COTACAO"});
  q.SqlAdd(QStringLiteral("   set VLR_ABERTURA = VLR_ABERTURA ") + fator + QLatin1Char(','));
  q.SqlAdd(QStringLiteral("       VLR_MAXIMO = VLR_MAXIMO ") + fator + QLatin1Char(','));
  q.SqlAdd(QStringLiteral("       VLR_MINIMO = VLR_MINIMO ") + fator + QLatin1Char(','));
  q.SqlAdd(QStringLiteral("       VLR_FECHAMENTO = VLR_FECHAMENTO ") + fator);
  // "Starting with" is the prefix match without any character of the code
  // acting as a wildcard.
  if (modoCodigo == QLatin1String("U"))
    acrescenta(q, {" where COD_ACAO = :CodAcao"});
  else
    acrescenta(q, {" where COD_ACAO starting with :CodAcao"});
  acrescenta(q, {"   and DAT_ACAO <= :DatAcao"});
  q.ParamByName(QStringLiteral("VlrProporcao")).AsCurrency(*p);
  q.ParamByName(QStringLiteral("CodAcao")).AsString(codigo.trimmed());
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(datAcao);
  q.ExecSQL();

  if (modoCommit == QLatin1String("N")) {
    dtmTabelas->ibtransAcoes().CommitRetaining();
    ZeraDestaques();
  }
}

void DetectaDesdobraAgrupa()
{
  const TDateTime datMaxima = g_dat_cot_maxima;

  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC")};
  escreve(q, {"select a.COD_ACAO,",
              "       a.DAT_ACAO,",
              "       a.VLR_FECHAMENTO"});
  AcrescentaCotacoesAcoes(q, {QStringLiteral("b.COD_TIPO_MERCADO = :CodTipoMercado")});
  acrescenta(q, {" order by a.COD_ACAO, a.DAT_ACAO desc"});
  // The spot market, whatever the profile's market is.
  q.ParamByName(QStringLiteral("CodTipoMercado")).AsString(QStringLiteral("010"));
  q.Open();

  // Only the first two rows of each stock count: its latest quote and the
  // one before it.
  gt_acao ultima;
  bool esperaAnterior = false;
  bool primeira = true;
  // A file that cannot be written is told once; the import behind the
  // detection is committed already, and the program goes on.
  QString falha;
  for (; !q.Eof(); q.Next()) {
    leAcao(q, g_acao);
    if (primeira || g_acao.cod_acao != ultima.cod_acao) {
      ultima = g_acao;
      esperaAnterior = true;
      primeira = false;
    } else if (esperaAnterior) {
      esperaAnterior = false;
      if (falha.isEmpty()) {
        try {
          examinaPar(ultima, g_acao, datMaxima);
        } catch (const EInOutError &e) {
          falha = e.Message();
        }
      }
    }
  }
  q.Close();
  if (!falha.isEmpty()) {
    GravaLogErroSistema(QStringLiteral("DetectaDesdobraAgrupa"), falha);
    Dialogs::Erro(falha);
  }

  if (VerUsuarioAdministrador())
    MostraDesdobraAgrupa();
}

void GravaDesdobraAgrupa(const QString &linha)
{
  // The list the user was shown gives way to the new one.
  if (QFileInfo::exists(marcaMostrado())) {
    QFile::remove(arquivoDesdobraAgrupa());
    QFile::remove(marcaMostrado());
  }
  g_arq_desdobra_agrupa.setFileName(arquivoDesdobraAgrupa());
  QDir().mkpath(QFileInfo(g_arq_desdobra_agrupa.fileName()).absolutePath());
  if (!g_arq_desdobra_agrupa.open(QIODevice::WriteOnly | QIODevice::Append))
    throw EInOutError(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2.")
                          .arg(caminho(g_arq_desdobra_agrupa), ErrosSistema::DescricaoArquivo(g_arq_desdobra_agrupa)));
  // UTF-8, which every editor of this desktop reads, with CR LF line ends.
  const QByteArray bytes = linha.toUtf8() + QByteArrayLiteral("\r\n");
  const bool gravou = ErrosSistema::GravaTudo(g_arq_desdobra_agrupa, bytes.constData(), bytes.size());
  const QString motivo = ErrosSistema::DescricaoArquivo(g_arq_desdobra_agrupa);
  g_arq_desdobra_agrupa.close();
  if (!gravou)
    throw EInOutError(
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(caminho(g_arq_desdobra_agrupa), motivo));
}

void MostraDesdobraAgrupa()
{
  const QString arquivo = arquivoDesdobraAgrupa();
  if (!QFile::exists(arquivo) || QFileInfo::exists(marcaMostrado()))
    return;
  Dialogs::Informacao(
      QStringLiteral("Desdobramentos/Agrupamentos encontrados em \"DesdobraAgrupa.txt\"."));
  // A file that no program took is shown again next time, so its lines are
  // not lost: the user is told where it is.
  if (!ShellOpen::AbreArquivo(arquivo)) {
    Dialogs::Erro(QStringLiteral("Não foi possível abrir o arquivo: ") + QDir::toNativeSeparators(arquivo));
    return;
  }
  // The program that took it may read it late, or show nothing (a terminal
  // program with no terminal): the file stays in the data folder for the
  // user, marked as seen so that it is not shown again.
  QFile marca(marcaMostrado());
  if (marca.open(QIODevice::WriteOnly))
    marca.close();
}
