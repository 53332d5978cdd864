/*
 * Carries a pasted page into both databases in three stages: the text is read into portfolios,
 * each one is matched to its local and central ids and its stocks are checked, and a single
 * writing step replaces the stocks. The second stage builds a list of targets pointing back into
 * the parsed result, and the writing step works from that list alone. The dialog only collects the
 * text, asks for confirmation and turns the result into accept or reject.
 */
#include "registers/ImportaAcoes.h"

#include "core/base/DateTime.h"
#include "core/base/Global.h"
#include "core/base/GlobalRotinas.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/sync/Sincronizacao.h"
#include "core/widgets/GuardaMensagem.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "registers/ImportaCarteiras.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using ComandosSql::escreve;

QHash<QString, int32_t> ObtemCarteirasPorNome()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliarC1")};
  // The order by id matters: the loop below keeps the first row of each key.
  escreve(q, {"select IDF_CART_RECOM, DES_CART_RECOM, NOM_CART_RECOM",
              "  from CARTEIRA_RECOMENDADA",
              " where IDF_USUARIO = :IdfUsuario",
              "   and COD_MERCADO = :CodMercado",
              " order by IDF_CART_RECOM"});
  q.ParamByName(QStringLiteral("IdfUsuario")).AsInteger(g_idf_usuario);
  q.ParamByName(QStringLiteral("CodMercado")).AsInteger(g_parame.cod_mercado);
  q.Open();
  QHash<QString, int32_t> carteiras;
  for (; !q.Eof(); q.Next()) {
    // "GUIDE" with either "CARTEIRA VALOR" or "VALOR" gives "GUIDE VALOR", the key the page's
    // "GUIDE CARTEIRA VALOR" also gets.
    const QString chave = ChaveNomeCarteira(q.FieldByName(QStringLiteral("DES_CART_RECOM")).AsString() +
                                            QLatin1Char(' ') +
                                            q.FieldByName(QStringLiteral("NOM_CART_RECOM")).AsString());
    if (!carteiras.contains(chave))
      carteiras.insert(chave, static_cast<int32_t>(q.FieldByName(QStringLiteral("IDF_CART_RECOM")).AsInteger()));
  }
  q.Close();
  return carteiras;
}

namespace {

// A portfolio of the page with the local and central portfolio it replaces.
struct t_desimp {
  // Points into the parsed result, which must outlive the list of targets and stay unchanged.
  const t_carimp *carteira;
  int32_t idf_cart_recom;
  int32_t idf_cart_recom_remoto;
};

}  // namespace

bool ImportaCarteiras(const QStringList &linhas, const std::function<void()> &antesDaMensagem)
{
  // Returns false so that a refusal is one return statement. The callback runs before the dialog
  // opens, and is tested first because calling an empty std::function throws.
  const auto recusa = [&](const QString &mensagem) {
    if (antesDaMensagem)
      antesDaMensagem();
    Dialogs::Erro(mensagem);
    return false;
  };

  VerificaServidor();
  const t_leicar leitura = LeCarteirasImportadas(linhas);
  if (leitura.leiaute == t_laycar::Nenhum)
    return recusa(QStringLiteral("Frase de controle não encontrada."));

  // Every refusal is found before anything is written, in the order the
  // page gives them, so that a refused import writes nothing at all.
  QList<t_desimp> destinos;
  // Only lookups happen in here, so a database failure is logged and told with nothing to undo.
  try {
    const QHash<QString, int32_t> locais = ObtemCarteirasPorNome();
    for (const t_carimp &c : leitura.carteiras) {
      // 0 stands for "not found", here and for the central id below.
      const int32_t local = locais.value(ChaveNomeCarteira(c.nom_mensagem), 0);
      if (local == 0)
        return recusa(MsgCarteiraNaoCadastrada(c.nom_mensagem));
      const int32_t remoto = ObtemIdfCartRecomRemoto(local);
      if (remoto == 0)
        return recusa(MsgCarteiraSemServidor(c.nom_mensagem));
      const int recusada = PrimeiraAcaoRecusada(c, [](const QString &cod) { return ExisteAcao(cod); });
      if (recusada >= 0)
        return recusa(MsgAcaoRecusada(c.acoes[recusada].cod_acao_aux, c.nom_mensagem));
      destinos << t_desimp{&c, local, remoto};
    }
  } catch (const Exception &e) {
    GravaLogErroSistema(QStringLiteral("ImportaAcoes"), e.Message());
    return recusa(QStringLiteral("Não foi possível atualizar. Tente novamente mais tarde."));
  }
  // Tested after the portfolios because reading stopped at the bad value: those in the list come
  // before it on the page, so their refusals are told first. One bad value still stops the whole
  // import.
  if (!leitura.erro.isEmpty())
    return recusa(leitura.erro);

  return GravaDoisBancos(
      "ImportaAcoes",
      [&] {
        for (const t_desimp &d : std::as_const(destinos)) {
          // The old stocks go first, then the page's are inserted; throwing on a refused insert
          // makes the whole write fail instead of leaving a portfolio half filled.
          RemoveAcoesCartRecom(d.idf_cart_recom, d.idf_cart_recom_remoto);
          for (const t_indpes &a : d.carteira->acoes)
            // Checked above: only a change made meanwhile gets here.
            if (!InsereAcaoCartRecom(d.idf_cart_recom, a.cod_acao_aux, d.idf_cart_recom_remoto, a.per_peso))
              throw EDatabaseError(MsgAcaoRecusada(a.cod_acao_aux, d.carteira->nom_mensagem));
        }
      },
      antesDaMensagem);
}

QString MsgConfirmaImportacao()
{
  // The month comes from today's date, not from the page: a page of March pasted on 1 April is
  // confirmed as April.
  return QStringLiteral("Confirma a importação das Carteiras Recomendadas para o mês de ") +
         ObtemNomeMes(QStringLiteral("C"), QStringLiteral("M"), FromQDate(Clock::hoje())) + QLatin1Char('?');
}

// ------------------------------------------------------------------ screen

TfrmImportaAcoes::TfrmImportaAcoes() : TDialogoTela(QStringLiteral("frmImportaAcoes"), QStringLiteral("Importa Ações"))
{
  memImportaAcoes = new QPlainTextEdit(this);
  memImportaAcoes->setObjectName(QStringLiteral("memImportaAcoes"));
  memImportaAcoes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memImportaAcoes->setMinimumSize(640, 420);
  btnOK = Botao(QStringLiteral("OK"), "btnOK");

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(memImportaAcoes);
  layout->addLayout(LinhaBotoes({btnOK}, Alinhamento::Centro));
  connect(btnOK, &QPushButton::clicked, this, &TfrmImportaAcoes::btnOKClick);
}

void TfrmImportaAcoes::FormShow()
{
  // Each showing starts empty, so an earlier page can't be imported again by mistake.
  memImportaAcoes->clear();
  memImportaAcoes->setFocus();
}

void TfrmImportaAcoes::btnOKClick()
{
  const QStringList linhas = LinhasTexto(memImportaAcoes->toPlainText());
  // The import replaces the month's stocks in both databases.
  if (linhas.isEmpty() || !Dialogs::Confirmacao(MsgConfirmaImportacao())) {
    // An empty box closes the dialog without the question, as the first test short-circuits the
    // second.
    reject();
    return;
  }
  TGuardaMensagem espera(TGuardaMensagem::Caixa::Mensagem, QStringLiteral("Aguarde. Efetuando a importação..."));
  const bool importou = ImportaCarteiras(linhas, [&] { espera.Fecha(); });
  // Closes the box when no message did; after a refusal this is a second call, which Fecha has to
  // tolerate.
  espera.Fecha();
  if (importou)
    accept();
  else
    reject();
}
