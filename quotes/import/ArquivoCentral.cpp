#include "quotes/import/ArquivoCentral.h"

#include "core/base/DiasUteis.h"
#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/PastaImportacao.h"
#include "core/data/Tabelas.h"
#include "core/widgets/GuardaMensagem.h"
#include "core/widgets/Mensagem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

using ComandosSql::escreve;
using ComandosSql::acrescenta;

namespace {

// The first business day the installation lacks; 0 without local quotes.
TDateTime proximoDiaCotacao()
{
  if (g_dat_cot_maxima == 0)
    return 0;
  return SomaDiasUteis(1, QStringLiteral("N"), g_dat_cot_maxima, g_dat_cot_maxima + 31,
                       g_dat_cot_minima);
}

// One row of the central archive, its name as the table holds it.
struct TArquivoCentral {
  QString nome;
  TDateTime data;
};

// The central archives the installation can import, in date order: from
// `inicio` (the first business day it lacks) on, each business day
// following the one before. The first business day the archive lacks
// before its newest row ends them, and is `lacuna` (0 when none is
// missing): the import takes no day after a missing one, so none of those
// is fetched. A row dated within the run but not on its next business day
// (a second row of a day, or a day this calendar holds no trading day) is
// taken as it is: the import judges its name and its day.
QList<TArquivoCentral> leArquivosCentrais(TDateTime inicio, TDateTime &lacuna)
{
  lacuna = 0;
  TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
  escreve(q, {"select nom_arquivo, dat_arquivo",
              "  from importacao",
              " where dat_arquivo between :DatArquivoIni and :DatArquivoFim",
              " order by dat_arquivo"});
  q.ParamByName(QStringLiteral("DatArquivoIni")).AsDate(inicio);
  q.ParamByName(QStringLiteral("DatArquivoFim")).AsDate(ObtemDatUltImportacao());
  q.Open();
  QList<TArquivoCentral> arquivos;
  TDateTime esperada = inicio;
  for (; !q.Eof(); q.Next()) {
    const TDateTime data = q.FieldByName(QStringLiteral("dat_arquivo")).AsDateTime();
    if (data > esperada) {
      lacuna = esperada;
      break;
    }
    arquivos.append({q.FieldByName(QStringLiteral("nom_arquivo")).AsString().trimmed(), data});
    if (data == esperada)
      esperada = SomaDiasUteis(1, QStringLiteral("S"), data, data, data);
  }
  q.Close();
  return arquivos;
}

// One fixed-width line of a quote file, blank where nothing is written.
class LinhaCotahist {
public:
  LinhaCotahist() : m_bytes(TamanhoRegistro, ' ') {}
  // `texto` from column `coluna` (1-based), cut or blank-padded to `largura`.
  void Texto(int coluna, int largura, const QByteArray &texto)
  {
    const QByteArray t = texto.left(largura).leftJustified(largura, ' ');
    m_bytes.replace(coluna - 1, largura, t);
  }
  // A number in `largura` digits; false when it does not fit.
  bool Numero(int coluna, int largura, int64_t valor)
  {
    const QByteArray digitos = QByteArray::number(static_cast<qlonglong>(valor));
    if (valor < 0 || digitos.size() > largura)
      return false;
    m_bytes.replace(coluna - 1, largura, digitos.rightJustified(largura, '0'));
    return true;
  }
  const QByteArray &Bytes() const { return m_bytes; }

private:
  QByteArray m_bytes;
};

// The header and trailer of a day's file, as the exchange writes them.
QByteArray marcaArquivo(const char *tipo, TDateTime data)
{
  const QDate dia = ToQDate(data);
  LinhaCotahist l;
  l.Texto(1, 2, tipo);
  l.Texto(3, 13, "COTAHIST." + QByteArray::number(dia.year()));
  l.Texto(16, 8, "BOVESPA ");
  l.Texto(24, 8, dia.toString(QStringLiteral("yyyyMMdd")).toLatin1());
  return l.Bytes();
}

void desmarcaEnvio(const QString &nome)
{
  TGuardaTransacao transacao(dtmTabelas->ibtransAcoes());
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryDesmarcaEnvio")};
  escreve(q, {"delete from IMPORTACAO_PENDENTE",
              " where NOM_ARQUIVO = :NomArquivo"},
          "NomArquivo", nome)
      .ExecSQL();
  transacao.Confirma();
}

// The central archive holds the day `nome`: it waits no more, and neither
// its kept text (`guardado`) nor the archive it came in, which an import that
// ended before its deletion left in Downloads (the import would have removed
// it), is of use.
void concluiEnvio(const QString &nome, const QString &guardado)
{
  desmarcaEnvio(nome);
  QFile::remove(guardado);
  QFile::remove(QDir(ObtemPastaDownloads()).filePath(nome));
}

// Uploads the archive at `caminho` as `nome`, a name already checked.
bool gravaArquivo(const QString &nome, const QString &caminho, TDateTime data)
{
  return RotinaRemotaSemResultado("GravaArquivoBanco", [&] {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    acrescenta(q, {"select nom_arquivo",
                   "  from importacao",
                   " where nom_arquivo = :NomArquivo"});
    q.ParamByName(QStringLiteral("NomArquivo")).AsString(nome);
    q.Open();
    const bool existe = !q.Eof();
    q.Close();
    if (existe)
      return;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
      throw EInOutError(caminho + QLatin1String(": ") + arquivo.errorString());
    const QByteArray bytes = arquivo.readAll();
    escreve(q, {"insert into importacao (nom_arquivo, img_arquivo, dat_arquivo)",
                "  values (:NomArquivo, :ImgArquivo, :DatArquivo)"});
    q.ParamByName(QStringLiteral("NomArquivo")).AsString(nome);
    q.ParamByName(QStringLiteral("ImgArquivo")).AsBytes(bytes);
    q.ParamByName(QStringLiteral("DatArquivo")).AsDate(data);
    q.ExecSQL();
  });
}

}  // namespace

QString ObtemPastaDownloads()
{
  QString pasta = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (pasta.isEmpty())
    pasta = QDir(g_dir_usuario.isEmpty() ? QDir::homePath() : g_dir_usuario).filePath(QStringLiteral("Downloads"));
  return pasta;
}

bool VerArquivoDownloads(const QString &arquivo)
{
  // The folder as the file was picked in it (a link to a file elsewhere is
  // only a link: removing it leaves that file).
  const QString pasta = QFileInfo(ObtemPastaDownloads()).canonicalFilePath();
  const QString doArquivo = QFileInfo(QFileInfo(arquivo).absolutePath()).canonicalFilePath();
  return !pasta.isEmpty() && doArquivo == pasta;
}

bool SemArquivoCotahist()
{
  const QDir pasta(ObtemPastaDownloads());
  return pasta.entryList({QStringLiteral("COTAHIST*.TXT")}, QDir::Files).isEmpty();
}

bool TemCotacao()
{
  const TDateTime proximo = proximoDiaCotacao();
  if (proximo == 0)
    return false;
  return RotinaRemota("TemCotacao", false, [&] {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    acrescenta(q, {"select nom_arquivo",
                   "  from importacao",
                   " where dat_arquivo = :DatArquivo"});
    q.ParamByName(QStringLiteral("DatArquivo")).AsDate(proximo);
    q.Open();
    const bool tem = !q.Eof();
    q.Close();
    return tem;
  });
}

TDateTime ObtemDatUltImportacao()
{
  TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR1")};
  acrescenta(q, {"select max(dat_arquivo) as DAT_ARQUIVO",
                 "  from importacao"});
  q.Open();
  const TDateTime d = q.Eof() ? 0 : q.FieldByName(QStringLiteral("DAT_ARQUIVO")).AsDateTime();
  q.Close();
  return d;
}

bool DownloadCotacoes()
{
  const TDateTime inicio = proximoDiaCotacao();
  if (inicio == 0)
    return false;
  return RotinaRemota("DownloadCotacoes", false, [&] {
    TDateTime lacuna = 0;
    const QList<TArquivoCentral> arquivos = leArquivosCentrais(inicio, lacuna);
    // Each row's archive by its date, on one statement prepared for all.
    TQuery img{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC1")};
    acrescenta(img, {"select img_arquivo",
                     "  from importacao",
                     " where dat_arquivo = :DatArquivo"});
    QDir pasta(ObtemPastaDownloads());
    pasta.mkpath(QStringLiteral("."));
    for (const TArquivoCentral &a : arquivos) {
      // The name becomes a file name: only an archive name of its own date
      // is written (the import then refuses the row by name).
      if (!VerNomeArquivoCentral(a.nome, a.data)) {
        GravaLogErroSistema(QStringLiteral("DownloadCotacoes"),
                            QStringLiteral("Nome de arquivo inválido: %1").arg(a.nome));
        continue;
      }
      img.ParamByName(QStringLiteral("DatArquivo")).AsDate(a.data);
      img.Open();
      const QByteArray bytes = img.Eof() ? QByteArray() : img.FieldByName(QStringLiteral("img_arquivo")).AsBytes();
      img.Close();
      QFile saida(pasta.filePath(a.nome));
      if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) || saida.write(bytes) != bytes.size())
        throw EInOutError(saida.fileName() + QLatin1String(": ") + saida.errorString());
      saida.close();
      ProcessaPintura();
    }
    return !arquivos.isEmpty();
  });
}

void ListaArquivosCentrais(QList<TArquivoCotahist> &arquivos, QString &nomeInvalido, TDateTime &lacuna)
{
  lacuna = 0;
  const TDateTime inicio = proximoDiaCotacao();
  if (inicio == 0)
    return;
  RotinaRemotaSemResultado("ExecutaAbrirImporta", [&] {
    const QDir pasta(ObtemPastaDownloads());
    for (const TArquivoCentral &a : leArquivosCentrais(inicio, lacuna)) {
      // The row's name, with the folder it was saved in: only a bare name
      // of an archive of its own date was saved there.
      TArquivoCotahist arquivo(pasta.filePath(a.nome));
      if (arquivo.Nome() != a.nome || !VerNomeArquivoCentral(arquivo, a.data)) {
        nomeInvalido = a.nome;
        return;
      }
      arquivos.append(std::move(arquivo));
    }
  });
}

bool GravaArquivoBanco(const QString &nome, const QString &caminho, TDateTime data)
{
  const TArquivoCotahist arquivo(nome);
  if (!arquivo.SemPasta()) {
    GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"), QStringLiteral("Nome de arquivo inválido: %1").arg(nome));
    return false;
  }
  return GravaArquivoBanco(arquivo, caminho, data);
}

bool GravaArquivoBanco(const TArquivoCotahist &arquivo, const QString &caminho, TDateTime data)
{
  if (!VerNomeArquivoCentral(arquivo, data)) {
    GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"),
                        QStringLiteral("Nome de arquivo inválido: %1").arg(arquivo.Nome()));
    return false;
  }
  return gravaArquivo(arquivo.Nome(), caminho, data);
}

QString ObtemPastaEnvio() { return ObtemPastaDados() + QStringLiteral("Envio/"); }

bool MontaTextoCotacoesLocais(TDateTime data, const QString &texto)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryCotacoesDia")};
  acrescenta(q, {"select c.COD_ACAO, a.DES_ACAO, a.COD_TIPO_ACAO, a.COD_TIPO_MERCADO,",
                 "       cast(c.VLR_ABERTURA * 100 as bigint) as ABERTURA,",
                 "       cast(c.VLR_MAXIMO * 100 as bigint) as MAXIMO,",
                 "       cast(c.VLR_MINIMO * 100 as bigint) as MINIMO,",
                 "       cast(c.VLR_FECHAMENTO * 100 as bigint) as FECHAMENTO,",
                 "       c.QTD_NEGOCIOS, c.QTD_TITULOS,",
                 "       cast(c.VLR_VOLUME * 100 as bigint) as VOLUME",
                 "  from COTACAO c",
                 "  left join ACAO a on a.COD_ACAO = c.COD_ACAO",
                 " where c.DAT_ACAO = :DatAcao",
                 " order by c.COD_ACAO"});
  q.ParamByName(QStringLiteral("DatAcao")).AsDate(data);
  q.Open();
  const QByteArray dia = ToQDate(data).toString(QStringLiteral("yyyyMMdd")).toLatin1();
  QByteArray conteudo = marcaArquivo("00", data) + "\r\n";
  int64_t linhas = 1;
  bool cabe = true;
  for (; !q.Eof() && cabe; q.Next()) {
    // A forward contract's code already holds its term and fits the ticker
    // column whole (a code has at most its 12 characters): the import reads
    // it back as it is, with the term left blank.
    LinhaCotahist l;
    l.Texto(1, 2, "01");
    l.Texto(3, 8, dia);
    l.Texto(13, 12, q.FieldByName(QStringLiteral("COD_ACAO")).AsString().toLatin1());
    l.Texto(25, 3, q.FieldByName(QStringLiteral("COD_TIPO_MERCADO")).AsString().toLatin1());
    l.Texto(28, 12, q.FieldByName(QStringLiteral("DES_ACAO")).AsString().toLatin1());
    l.Texto(40, 3, q.FieldByName(QStringLiteral("COD_TIPO_ACAO")).AsString().toLatin1());
    cabe = l.Numero(57, 13, q.FieldByName(QStringLiteral("ABERTURA")).AsInt64()) &&
           l.Numero(70, 13, q.FieldByName(QStringLiteral("MAXIMO")).AsInt64()) &&
           l.Numero(83, 13, q.FieldByName(QStringLiteral("MINIMO")).AsInt64()) &&
           l.Numero(109, 13, q.FieldByName(QStringLiteral("FECHAMENTO")).AsInt64()) &&
           l.Numero(148, 5, q.FieldByName(QStringLiteral("QTD_NEGOCIOS")).AsInt64()) &&
           l.Numero(153, 18, q.FieldByName(QStringLiteral("QTD_TITULOS")).AsInt64()) &&
           l.Numero(171, 18, q.FieldByName(QStringLiteral("VOLUME")).AsInt64());
    conteudo += l.Bytes() + "\r\n";
    ++linhas;
  }
  q.Close();
  if (!cabe || linhas == 1)
    return false;
  LinhaCotahist trailer;
  trailer.Texto(1, 31, marcaArquivo("99", data).left(31));
  trailer.Numero(32, 11, linhas + 1);
  conteudo += trailer.Bytes() + "\r\n";
  QFile saida(texto);
  return saida.open(QIODevice::WriteOnly | QIODevice::Truncate) && saida.write(conteudo) == conteudo.size();
}

void EnviaArquivosPendentes()
{
  struct Pendente {
    TArquivoCotahist arquivo;  // its name as the table holds it
    TDateTime data;
  };
  QList<Pendente> pendentes;
  try {
    TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryPendentes")};
    acrescenta(q, {"select NOM_ARQUIVO, DAT_ARQUIVO",
                   "  from IMPORTACAO_PENDENTE",
                   " order by DAT_ARQUIVO, NOM_ARQUIVO"});
    q.Open();
    for (; !q.Eof(); q.Next())
      pendentes.append({TArquivoCotahist(q.FieldByName(QStringLiteral("NOM_ARQUIVO")).AsString().trimmed()),
                        q.FieldByName(QStringLiteral("DAT_ARQUIVO")).AsDateTime()});
    q.Close();
  } catch (const Exception &e) {
    GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"), e.Message());
    return;
  }
  // A text kept by an import that never committed has no day waiting.
  QSet<QString> textos;
  for (const Pendente &p : pendentes)
    textos.insert(p.arquivo.Membro());
  const QDir pastaEnvio(ObtemPastaEnvio());
  for (const QString &arquivo : pastaEnvio.entryList(QDir::Files | QDir::Hidden))
    if (!textos.contains(arquivo))
      QFile::remove(pastaEnvio.filePath(arquivo));
  if (pendentes.isEmpty())
    return;

  // The upload waits on the server, the start-up's as the import's.
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Finalizando a importação..."));
  // The days another installation sent meanwhile (a batch picked again,
  // say) need no archive of ours: one read tells them all.
  const QSet<QString> jaArquivados = RotinaRemota("GravaArquivoBanco", QSet<QString>(), [&] {
    TQuery q{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarR")};
    acrescenta(q, {"select nom_arquivo",
                   "  from importacao",
                   " where dat_arquivo between :DatArquivoIni and :DatArquivoFim"});
    q.ParamByName(QStringLiteral("DatArquivoIni")).AsDate(pendentes.first().data);
    q.ParamByName(QStringLiteral("DatArquivoFim")).AsDate(pendentes.last().data);
    q.Open();
    QSet<QString> nomes;
    for (; !q.Eof(); q.Next())
      nomes.insert(q.FieldByName(QStringLiteral("nom_arquivo")).AsString());
    q.Close();
    return nomes;
  });
  const QString pastaImportacao = ObtemPastaTemporariaImportacao();
  QDir().mkpath(pastaImportacao);
  QTemporaryDir temporaria(pastaImportacao + QStringLiteral("XXXXXX"));
  for (const Pendente &p : pendentes) {
    try {
      if (!p.arquivo.SemPasta() || !VerNomeArquivoCentral(p.arquivo, p.data)) {
        GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"),
                            QStringLiteral("Nome de arquivo inválido: %1").arg(p.arquivo.Caminho()));
        desmarcaEnvio(p.arquivo.Caminho());
        continue;
      }
      const QString &nome = p.arquivo.Nome();
      const QString guardado = pastaEnvio.filePath(p.arquivo.Membro());
      if (jaArquivados.contains(nome)) {
        concluiEnvio(nome, guardado);
        continue;
      }
      if (!temporaria.isValid())
        throw EInOutError(QStringLiteral("Não foi possível criar a pasta temporária da importação."));
      const QString central = QDir(temporaria.path()).filePath(nome);
      bool montado = QFileInfo::exists(guardado) && MontaArquivoCentral(guardado, central);
      if (!montado) {
        const QString local = QDir(temporaria.path()).filePath(p.arquivo.Membro());
        if (!MontaTextoCotacoesLocais(p.data, local)) {
          // Neither the text nor the quotes of that day are here any more
          // (or a stored value fits no record): nothing whole is left to
          // upload, now or later.
          GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"),
                              QStringLiteral("Não foi possível montar o arquivo %1 das cotações locais.").arg(nome));
          desmarcaEnvio(nome);
          continue;
        }
        montado = MontaArquivoCentral(local, central);
        QFile::remove(local);
      }
      if (!montado) {
        GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"),
                            QStringLiteral("Não foi possível montar o arquivo %1.").arg(nome));
        continue;
      }
      const bool enviado = GravaArquivoBanco(p.arquivo, central, p.data);
      QFile::remove(central);
      if (enviado)
        concluiEnvio(nome, guardado);
    } catch (const Exception &e) {
      GravaLogErroSistema(QStringLiteral("GravaArquivoBanco"), e.Message());
    }
  }
}
