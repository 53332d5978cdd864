// Shared routines of unit Global that work on files, drives and the desktop:
// file names and lines, the removable-drive lookup, the administrator tests
// and the spreadsheet check.

#include "core/base/Global.h"

#include "platform/Dialogs.h"
#include "platform/Drives.h"
#include "platform/Spreadsheet.h"

#include <QFile>

#include <algorithm>

// -------------------------------------------------------------------- files

QString ExtraiNomeArquivo(const QString &caminho)
{
  const qsizetype barra = std::max(caminho.lastIndexOf(u'/'), caminho.lastIndexOf(u'\\'));
  return caminho.mid(barra + 1);
}

QString ExtraiCaminhoArquivo(const QString &caminho)
{
  const qsizetype barra = std::max(caminho.lastIndexOf(u'/'), caminho.lastIndexOf(u'\\'));
  return caminho.left(barra + 1);
}

int ObtemNroLinhasArquivo(const QString &arquivo)
{
  QFile entrada(arquivo);
  if (!entrada.open(QIODevice::ReadOnly))
    return 0;
  // Quote files run to millions of lines: count line ends block by block.
  int linhas = 0;
  char ultimo = '\n';
  for (QByteArray bloco = entrada.read(1 << 16); !bloco.isEmpty();
       bloco = entrada.read(1 << 16)) {
    linhas += static_cast<int>(bloco.count('\n'));
    ultimo = bloco.back();
  }
  if (ultimo != '\n')
    ++linhas;  // a last line without its line end
  return linhas;
}

bool VerArquivoValido(const QString &arquivo)
{
  QFile entrada(arquivo);
  if (!entrada.open(QIODevice::ReadOnly))
    throw EInOutError(arquivo + QLatin1String(": ") + entrada.errorString());
  const qint64 tamanho = entrada.size();
  entrada.close();
  return tamanho > 0;
}

// ------------------------------------------------------------------- drives

namespace {

QString SemBarraFinal(const QString &pasta)
{
  QString resultado = pasta;
  while (resultado.size() > 1 && resultado.endsWith(u'/'))
    resultado.chop(1);
  return resultado;
}

// A folder mounted on more than once shows the last filesystem mounted on it.
int TipoBarramentoPasta(const QList<Drives::Montagem> &montagens, const QString &pasta)
{
  const QString alvo = SemBarraFinal(pasta);
  const Drives::Montagem *visivel = nullptr;
  for (const Drives::Montagem &m : montagens)
    if (SemBarraFinal(m.pasta) == alvo)
      visivel = &m;
  return visivel ? Drives::TipoBarramento(visivel->dispositivo) : Drives::BusTypeUnknown;
}

}  // namespace

int ObtemTipoBarramento(const QString &pasta)
{
  if (pasta.isEmpty())
    return Drives::BusTypeUnknown;
  return TipoBarramentoPasta(Drives::Montagens(), pasta);
}

QString ObtemDriveUsb()
{
  const QList<Drives::Montagem> montagens = Drives::Montagens();
  for (const Drives::Montagem &m : montagens)
    if (TipoBarramentoPasta(montagens, m.pasta) == Drives::BusTypeUsb)
      return SemBarraFinal(m.pasta) == u"/" ? m.pasta : SemBarraFinal(m.pasta) + u'/';
  return QString();
}

// ------------------------------------------------------ administrator tests

namespace {

bool CpfUsuarioIniciado()
{
  if (g_cpf_usuario.isEmpty()) {
    Dialogs::Erro(QStringLiteral("Variável \"g_cpf_usuario\" não inicializada."));
    return false;
  }
  return true;
}

}  // namespace

bool VerUsuarioAdmin()
{
  return CpfUsuarioIniciado() && g_cpf_usuario == g_cpf_administrador;
}

bool VerUsuarioAdministrador()
{
  return CpfUsuarioIniciado()
         && (g_idc_atraso_atualizacao || g_cpf_usuario == g_cpf_administrador);
}

// -------------------------------------------------------------- spreadsheet

bool VerProgIdRegistrado(const QString &prog_id)
{
  // An automation class stands for the program that opens its documents;
  // the spreadsheet is the only one the programs drive.
  if (prog_id.compare(QLatin1String("Excel.Application"), Qt::CaseInsensitive) == 0)
    return Spreadsheet::ProgramaAssociado(QLatin1String(Spreadsheet::XlsxMimeType));
  return false;
}

bool VerExcelInstalado()
{
  if (VerProgIdRegistrado(QStringLiteral("Excel.Application")))
    return true;
  Dialogs::Erro(MsgSemProgramaPlanilhas());
  return false;
}
