#pragma once
// The central archive of daily quote files (the table `importacao`): the
// upload of a day imported here, the days committed but not yet uploaded,
// and the download of the days an installation lacks into its Downloads
// folder.

#include "core/base/DateTime.h"
#include "quotes/import/ArquivoCotahist.h"

#include <QList>
#include <QString>

// The folder where the browser saves downloads and the import looks first.
QString ObtemPastaDownloads();
// The file lies in the Downloads folder itself (by their real paths, links
// and ".." resolved), where the program's own download puts its archives:
// only there does the import delete what it read.
bool VerArquivoDownloads(const QString &arquivo);
// No extracted quote file waits in the Downloads folder.
bool SemArquivoCotahist();

// The central archive holds the business day after the newest local quote.
bool TemCotacao();
// The newest date of the central archive; 0 without one.
TDateTime ObtemDatUltImportacao();
// Saves the central archives after the newest local quote into the Downloads
// folder, up to the first business day the archive lacks (no day after it
// could be imported); true when there was at least one.
bool DownloadCotacoes();
// The central archives after the newest local quote, in date order, as
// DownloadCotacoes saved them in the Downloads folder, each name read once;
// `lacuna` the first business day the archive lacks before its newest day,
// where the list ends (0 when it lacks none). A row whose name is not an
// archive name of its own date ends the list, its name in `nomeInvalido`
// (`arquivos` holds those saved before it). Errors are logged under
// "ExecutaAbrirImporta" and leave the list as far as it got.
void ListaArquivosCentrais(QList<TArquivoCotahist> &arquivos, QString &nomeInvalido, TDateTime &lacuna);

// Uploads one archive to the central archive unless one of that name exists.
// Only a name other installations accept for that date (VerNomeArquivoCentral)
// is ever written; any other is logged and left out. True when the central
// archive holds the name afterwards (written now or before).
bool GravaArquivoBanco(const QString &nome, const QString &caminho, TDateTime data);
// The same for the archive at `caminho` under the name of `arquivo`.
bool GravaArquivoBanco(const TArquivoCotahist &arquivo, const QString &caminho, TDateTime data);
// Uploads every day committed here and still waiting for the central
// archive (IMPORTACAO_PENDENTE), in date order, under the wait box "Aguarde.
// Finalizando a importação...", and unmarks each one the archive then holds,
// removing its archive from Downloads as the import would have. The archive
// is made by MontaArquivoCentral from the text the import kept
// (ObtemPastaEnvio) or, when that is gone, from the day's local quotes. A
// day that fails stays marked for the next start or import; failures are
// logged, never shown.
void EnviaArquivosPendentes();
// Where the import keeps the text of a day waiting for the central archive
// ("COTAHIST_D" + DDMMYYYY + ".TXT"), with its final separator.
QString ObtemPastaEnvio();
// Writes to `texto` the quote file of day `data` as the local quotes give
// it: a header, one "01" record a quote with every field the import reads,
// and the trailer counting the lines. False when the day has no quote or a
// value does not fit its field.
bool MontaTextoCotacoesLocais(TDateTime data, const QString &texto);
