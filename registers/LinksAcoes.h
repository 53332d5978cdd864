#pragma once
// The stock links register "Links de Ações": the current user's web links of
// the current market (at most ten, active or not), each a description, an
// address holding "COD_ACAO" where the stock goes, a type (chart or
// information page) and an active flag. A maintainer's active links are
// published to the central link_acao under the administrator's CPF, both
// databases or neither; deactivating or removing one withdraws it with its
// parameters. Importar copies the user's active links of the other markets
// into this one. Its listing is "Lis-05"; "&Param" opens the link's
// per-stock parameters.

#include "core/data/Navegacao.h"
#include "core/widgets/TelaNavegacao.h"
#include "platform/Listagem.h"

#include <QString>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
class TQuery;

// Links a user may keep per market: the stock screen's link menu has ten
// entries.
inline constexpr int kMaxLinksAcoes = 10;

// The link as the fields show it: the type as its word, the flag as
// "SIM"/"NÃO".
struct t_reglnk {
  int32_t idf_link_acao = 0;
  QString des_link_acao;
  QString link_acao;
  QString idt_tipo;
  QString idc_ativo;
};

// ------------------------------------------------------------------ rules

// "GRÁFICO" -> "G", "INFORMAÇÃO" -> "I" (upper-cased first); any other text
// unchanged.
QString ObtemLetraTipoLink(const QString &tipo);
// Exactly "GRÁFICO" or "INFORMAÇÃO".
bool VerTipoLinkValido(const QString &texto);
// The refusal of an address (empty or without "http://" / "https://",
// case-sensitive); empty when it passes.
QString MsgLinkAcaoInvalido(const QString &link);
// "Link ações com a descrição "…" já existe para o tipo "…".".
QString MsgLinkAcaoDuplicado(const QString &desLinkAcao, const QString &tipo);
// "Número máximo de "Links Ações atingido (10)." (one double-quote).
QString MsgLimiteLinks();

// The user's links in the current market.
int ContaLinksAcoes();
// False, after telling the user, when the market holds ten links or more.
bool VerLimiteLinks();
// Another link (id other than `idfLinkAcao`) of the user and market has this
// description and type (a word).
bool ExisteLinkAcao(const QString &desLinkAcao, const QString &tipo, int32_t idfLinkAcao);
// PARAM_LINK_ACAO has rows for the description and type (a word); the count
// also goes into g_qtd_itens.
bool VerLinkComParametros(const QString &desLinkAcao, const QString &tipo);

// The three writes; the server guard runs first for every user. False when
// a maintainer's publication failed (both databases as before, the user
// told).
bool IncluiLinkAcao(const t_reglnk &novo);
bool AtualizaLinkAcao(const t_reglnk &anterior, const t_reglnk &novo);
bool RemoveLinkAcao(const t_reglnk &anterior);
// Copies the user's active links of the other markets into the current one:
// a link the market has takes the address and is activated; a new one is
// added only while the market holds fewer than ten (the limit text shown
// once when one was left out). Local only; committed.
void ImportaLinksAcoes();

// The screen's description for the browse frame.
TDescricaoNavegacao DescricaoLinksAcoes();

// Menu item 2: records the access and shows the screen modally.
void ExecutaAbrirLinksAcoes();

// ---------------------------------------------------------------- screens

class TfrmLinksAcoes : public TfrmNavegacao {
  Q_OBJECT
public:
  explicit TfrmLinksAcoes(QWidget *parent = nullptr);

  QLineEdit *editDesLinkAcao() const;
  QLineEdit *editLinkAcoes() const;
  QComboBox *cboxIdtTipoLink() const;
  QComboBox *cboxIdcAtivo() const;
  QPushButton *bbtnParametros() const { return Botao(QStringLiteral("Param")); }
  QPushButton *btnImportar() const { return Botao(QStringLiteral("Importar")); }

  void done(int resultado) override;
};

// "Listagem de Links Ações" (Lis-05, landscape): the market in the header,
// one line per link, the count at the end.
namespace TfrmLisLinksAcoes {
Listagem::Definicao Definicao(const QString &desMercado);
// Description, address, type word and flag word ("-" for an empty one).
QList<Listagem::Registro> Registros(TQuery &relatorio);
}  // namespace TfrmLisLinksAcoes
