#include "companions/launcher/AlteracoesBanco.h"

#include "core/data/Recusas.h"

#include "core/base/DateTime.h"
#include "core/data/AssinaturaScripts.h"
#include "core/data/ComandosSql.h"
#include "core/data/Global_DB.h"
#include "core/data/GuardaTransacao.h"
#include "core/data/Tabelas.h"

#include <QList>

#include <cstdint>
#include <exception>

namespace {

using ComandosSql::escreve;
using ComandosSql::par;

const QString kRotina = QStringLiteral("AplicaAlteracoesBanco");

// The script being applied.
struct t_alttab {
  TDateTime dat_alteracao = 0;
  int16_t nro_ordem = 0;
  QString des_sql;
};

QString chave(const t_alttab &s)
{
  return QStringLiteral("Script de %1, ordem %2")
      .arg(ToQDate(s.dat_alteracao).toString(QStringLiteral("dd/MM/yyyy")))
      .arg(s.nro_ordem);
}

// The central scripts in the order they apply, read whole before any of
// them runs: the error log writes on the same connection meanwhile.
QList<t_alttab> leScriptsCentrais()
{
  TQuery c{dtmTabelas->fdconRemoto(), QStringLiteral("fdqeryAuxiliarRC")};
  escreve(c, {"select dat_alteracao,", "       nro_ordem,", "       des_sql", "  from alteracao_banco",
              "  order by dat_alteracao, nro_ordem"});
  c.Open();
  QList<t_alttab> scripts;
  for (; !c.Eof(); c.Next())
    scripts << t_alttab{c.FieldByName(QStringLiteral("dat_alteracao")).AsDateTime(),
                        static_cast<int16_t>(c.FieldByName(QStringLiteral("nro_ordem")).AsInteger()),
                        c.FieldByName(QStringLiteral("des_sql")).AsString().trimmed()};
  c.Close();
  return scripts;
}

void defineChave(TQuery &q, const t_alttab &s)
{
  par(q, "DatAlteracao").AsDate(s.dat_alteracao);
  par(q, "NroOrdem").AsInteger(s.nro_ordem);
}

bool jaAplicado(TQuery &q, const t_alttab &s)
{
  escreve(q, {"select count(*)", "  from ALTERACAO_BANCO", "  where DAT_ALTERACAO = :DatAlteracao and",
              "        NRO_ORDEM = :NroOrdem"});
  defineChave(q, s);
  return Existe(q);
}

// One statement, run as written (a ":" in it is the script's, no parameter)
// and committed on its own so that the next one sees what it changed; a
// failure is logged and the script goes on.
void executaComando(TQuery &q, const t_alttab &s, int numero, const QString &comando)
{
  TTransacao &t = dtmTabelas->ibtransAcoes();
  QString erro;
  try {
    q.SqlClear();
    q.SqlAdd(comando);
    q.ExecSQL(TExecucao::Literal);
    if (t.InTransaction())
      t.Commit();
    return;
  } catch (const Exception &e) {
    erro = e.Message();
  } catch (const std::exception &e) {
    erro = QString::fromLocal8Bit(e.what());
  }
  // The statements before it are committed: whatever the failed one left
  // in the transaction goes, so the next commit stores only the next one.
  DesfazTransacao(t);
  GravaLogErroSistema(kRotina, QStringLiteral("%1, comando %2: %3").arg(chave(s)).arg(numero).arg(erro));
}

QString motivoRecusa(t_assinatura assinatura)
{
  switch (assinatura) {
  case t_assinatura::SemChave:
    return QStringLiteral("a chave pública da configuração assinatura/chave_publica_scripts está ausente ou "
                          "inválida");
  case t_assinatura::Ausente:
    return QStringLiteral("assinatura ausente");
  default:
    return QStringLiteral("assinatura inválida");
  }
}

void registraAplicado(TQuery &q, const t_alttab &s)
{
  escreve(q, {"insert into ALTERACAO_BANCO", "  (DAT_ALTERACAO,", "   NRO_ORDEM)", "  values (:DatAlteracao,",
              "          :NroOrdem)"});
  defineChave(q, s);
  q.ExecSQL();
  dtmTabelas->ibtransAcoes().Commit();
}

}  // namespace

void AplicaAlteracoesBanco()
{
  // Made once for the loop: each script's probe, statements and record run
  // on it.
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  for (const t_alttab &s : leScriptsCentrais()) {
    if (jaAplicado(q, s))
      continue;
    // Only the administrator's key makes a script run here; a refused one is
    // not recorded as applied, so that it runs once a signed version is
    // published, and is logged once for its text.
    const QDate data = ToQDate(s.dat_alteracao);
    const t_assinatura assinatura = ConfereAssinaturaScript(data, s.nro_ordem, s.des_sql);
    if (assinatura != t_assinatura::Valida) {
      Recusas::RegistraUmaVez(kRotina, Recusas::ChaveScript(data, s.nro_ordem, s.des_sql),
                              QStringLiteral("%1 não aplicado: %2.").arg(chave(s), motivoRecusa(assinatura)));
      continue;
    }
    // Each ";" ends a statement; what follows the last one (the signature
    // line among it) never runs.
    const QString script = SeparaAssinaturaScript(s.des_sql).script;
    QString comando;
    int numero = 0;
    for (const QChar c : script) {
      if (c != u';') {
        comando += c;
        continue;
      }
      executaComando(q, s, ++numero, comando.trimmed());
      comando.clear();
    }
    registraAplicado(q, s);
  }
}
