/*
 * Finds the user's processes by executable name and starts or ends them through the platform
 * layer. Searches by name take a new snapshot from processos() and compare with mesmoNome. An id
 * travels as hexadecimal text from that snapshot to EncerraProcesso, which turns it back into a
 * number to end the process. The last two routines touch no process: one shortens a text, the
 * other a time.
 */
#include "core/base/Processos.h"

#include "platform/Dialogs.h"
#include "platform/Processes.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>

namespace {

bool mesmoNome(const QString &a, const QString &b)
{
  return a.toUpper() == b.toUpper();
}

QList<t_processo> processos()
{
  QList<t_processo> lista;
  for (const Processes::Info &p : Processes::Lista())
    lista.push_back({QString::number(p.pid, 16).toUpper(), p.nome});
  return lista;
}

}  // namespace

void ExecutaPrograma(const QString &programa, const QStringList &argumentos, const QString &pasta)
{
  (void)Processes::IniciaDesanexado(programa, argumentos, pasta);
}

bool VerProcessoAtivo(const QString &nom_executavel)
{
  for (const t_processo &p : processos())
    if (mesmoNome(p.nom_processo, nom_executavel))
      return true;
  return false;
}

bool VerProgramaExecutando(const QString &nom_executavel)
{
  // The upper-casing does not change the answer, since mesmoNome folds both names anyway.
  return VerProcessoAtivo(nom_executavel.toUpper());
}

bool VerEsteProgramaExecutando(qint64 pid)
{
  // The installer and the restorer write the same partial files as we do: a
  // restore under way in one of them is not left over.
  for (const QString &nome : {QFileInfo(QCoreApplication::applicationFilePath()).fileName(), QStringLiteral("Velbrook"),
                              QStringLiteral("Merisk"), QStringLiteral("Quellor")})
    if (Processes::Executando(pid, nome))
      return true;
  return false;
}

int ObtemQtdProcessos(const QString &nom_executavel)
{
  int qtd = 0;
  for (const t_processo &p : processos())
    if (mesmoNome(p.nom_processo, nom_executavel))
      ++qtd;
  return qtd;
}

void ObtemIdProcesso(const QString &nom_executavel, QString &nro_processo)
{
  nro_processo.clear();
  for (const t_processo &p : processos()) {
    if (mesmoNome(p.nom_processo, nom_executavel)) {
      nro_processo = p.nro_processo;
      return;
    }
  }
}

quint64 ConverteHexInteiro(const QString &texto)
{
  quint64 valor = 0;
  for (QChar c : texto) {
    const char16_t u = c.unicode();
    unsigned digito;
    if (u >= u'0' && u <= u'9')
      digito = u - u'0';
    else if (u >= u'A' && u <= u'F')
      digito = u - u'A' + 10;
    else if (u >= u'a' && u <= u'f')
      digito = u - u'a' + 10;
    else
      return 0;
    // "1F" gives 1, then 1 * 16 + 15 = 31. Beyond 16 significant digits the high ones are lost, as
    // unsigned arithmetic wraps.
    valor = valor * 16 + digito;
  }
  return valor;
}

void EncerraProcesso(const QString &nom_executavel)
{
  QString nro_processo;
  ObtemIdProcesso(nom_executavel, nro_processo);
  if (nro_processo.isEmpty())
    return;
  const auto pid = static_cast<qint64>(ConverteHexInteiro(nro_processo));
  if (Processes::Termina(pid))
    return;
  // A process that ended on its own between the list and the signal is not
  // a failure: only one that still runs is reported.
  for (const t_processo &p : processos()) {
    // Id and name must both match, because the system may already have given the id to another
    // program.
    if (p.nro_processo == nro_processo && mesmoNome(p.nom_processo, nom_executavel)) {
      Dialogs::Erro(QStringLiteral("Falha ao tentar matar o processo ID ") + nro_processo);
      return;
    }
  }
}

void RemoveExtensao(const QString &texto, Byte n, QString &resultado)
{
  // With n = 3, "dados.txt" has 9 - 4 = 5 characters left: "dados".
  const qsizetype resto = texto.size() - (static_cast<qsizetype>(n) + 1);
  resultado = resto > 0 ? texto.left(resto) : QString();
}

TDateTime RemoveSegundos(TDateTime data)
{
  constexpr qint64 msDia = 86400000;
  double dias = std::floor(data);
  // Rounded to whole milliseconds first: a fraction stored just under 10:30 would otherwise be cut
  // to 10:29.
  qint64 ms = std::llround((data - dias) * static_cast<double>(msDia));
  if (ms >= msDia) {  // rounded up into the next day
    dias += 1;
    ms -= msDia;
  }
  // 10:30:45 is 37,845,000 ms; the remainder 45,000 goes and 37,800,000 stays, 10:30:00.
  ms -= ms % 60000;
  return dias + static_cast<double>(ms) / static_cast<double>(msDia);
}
