// The browse screens' selection over the data module's queries.

#include "core/data/OrigemRegistros.h"

#include "core/data/BancoDados.h"
#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "platform/Dialogs.h"

#include <algorithm>

namespace {

// Writes the statement line by line and binds every value by name: the
// typed values never become statement text.
void preparaConsulta(TQuery &query, const QString &sql, const TValoresFixos &fixos,
                     const QList<gt_parcon> &condicao)
{
  query.Close();
  query.SqlClear();
  for (const QString &linha : sql.split(QLatin1Char('\n')))
    query.SqlAdd(linha);
  for (const auto &[nome, valor] : fixos)
    query.ParamByName(nome).AsVariant(valor);
  for (const gt_parcon &p : condicao)
    query.ParamByName(p.nome).AsVariant(p.valor);
}

}  // namespace

TOrigemConsulta::TOrigemConsulta(std::unique_ptr<TQuery> selecao, TQuery &relatorio, bool central, QString rotina)
    : m_selecao(std::move(selecao)), m_relatorio(relatorio), m_central(central), m_rotina(std::move(rotina))
{
}

TOrigemConsulta::~TOrigemConsulta() = default;
TOrigemConsulta::TOrigemConsulta(TOrigemConsulta &&) noexcept = default;

bool TOrigemConsulta::executa(const QString &rotina, const std::function<void()> &corpo)
{
  if (m_central) {
    // Outside the handler: an unreachable server ends the program.
    VerificaServidor();
    try {
      corpo();
      return true;
    } catch (const Exception &e) {
      GravaLogErroSistema(rotina, e.Message());
      return false;
    }
  }
  try {
    corpo();
    return true;
  } catch (const Exception &e) {
    Dialogs::Erro(e.Message());
    return false;
  }
}

int TOrigemConsulta::Abre(const QString &sql, const TValoresFixos &fixos, const QList<gt_parcon> &condicao)
{
  int total = -1;
  executa(m_rotina, [&] {
    preparaConsulta(*m_selecao, sql, fixos, condicao);
    m_selecao->Open();
    total = m_selecao->RecordCount();
    if (total > 0)
      m_selecao->First();
  });
  return total;
}

void TOrigemConsulta::Fecha() { m_selecao->Close(); }

void TOrigemConsulta::Posiciona(int registro)
{
  if (m_selecao->Active())
    m_selecao->MoveTo(std::max(1, registro));
}

QVariant TOrigemConsulta::Valor(const QString &coluna) const
{
  return m_selecao->FieldByName(coluna).Value();
}

int TOrigemConsulta::Reconta()
{
  int total = 0;
  if (!executa(m_rotina, [&] { total = ContaRegistrosLocal(*m_selecao); }))
    return 0;
  return total;
}

void TOrigemConsulta::Lista(const QString &sql, const TValoresFixos &fixos, const QList<gt_parcon> &condicao,
                            const QString &rotina, const std::function<void(TQuery *)> &relatorio)
{
  executa(rotina.isEmpty() ? m_rotina : rotina, [&] {
    preparaConsulta(m_relatorio, sql, fixos, condicao);
    m_relatorio.Open();
  });
  // The listing prints even when the query is empty or failed.
  if (relatorio)
    relatorio(&m_relatorio);
  m_relatorio.Close();
}

TOrigemConsulta OrigemLocal(const QString &tela)
{
  return TOrigemConsulta(dtmTabelas->CriaConsultaLocal(tela), dtmTabelas->ibqeryRelAuxiliar(), false, QString());
}

TOrigemConsulta OrigemCentral(const QString &tela, const QString &rotina)
{
  return TOrigemConsulta(dtmTabelas->CriaConsultaRemota(tela), dtmTabelas->fdqeryRelAuxiliarR(), true, rotina);
}
