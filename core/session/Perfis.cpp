/*
 * Answers questions about a user's profiles and moves the program from one to another.
 * EscolheOutroPerfil is the entry for screens: it counts the profiles and then refuses, takes the
 * other one through SelecionaOutroPerfil, or leaves the choice to a dialog. A switch ends in
 * TrocaPerfil, which changes g_idf_perfil and refreshes what depends on it. The mode and the
 * target of a move pass through globals, so they must be set before the step that reads them.
 */
#include "core/session/Perfis.h"

#include "core/base/Global.h"
#include "core/data/ComandosSql.h"
#include "core/data/Tabelas.h"
#include "core/session/ParametrosUsuario.h"
#include "core/widgets/JanelaPrincipal.h"
#include "core/widgets/Telas.h"
#include "platform/Dialogs.h"

#include <QDialog>

#include <QWidget>

using ComandosSql::escreve;

QString ObtemDesPerfil(int32_t idfUsuario, int32_t idfPerfil)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  return PrimeiroValor(escreve(q, {"select DES_PERFIL",
                                   "  from PERFIL",
                                   " where IDF_USUARIO = :IdfUsuario",
                                   "   and IDF_PERFIL = :IdfPerfil"},
                               "IdfUsuario", idfUsuario, "IdfPerfil", idfPerfil)).AsString().trimmed();
}

int ContaPerfisUsuario()
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  return static_cast<int>(Conta(escreve(q, {"select count(*)",
                                            "  from PERFIL",
                                            "  where IDF_USUARIO = :IdfUsuario"},
                                        "IdfUsuario", g_idf_usuario)));
}

int32_t ObtemPrimeiroPerfil(int32_t idfUsuario)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // An aggregate returns a row even when the user has no profile; its null is what arrives as 0.
  return static_cast<int32_t>(PrimeiroValor(escreve(q, {"select min (IDF_PERFIL) as IDF_PERFIL",
                                                        "  from PERFIL",
                                                        "  where IDF_USUARIO = :IdfUsuario"},
                                                    "IdfUsuario", idfUsuario)).AsInteger());
}

void MostraLegendaPrincipal(const QString &nomUsuario)
{
  // Before the main window exists there is no caption to set, and the call does nothing.
  QWidget *principal = JanelaPrincipal();
  if (!principal)
    return;
  // Only the name can be replaced; the profile part comes from the current user and profile in any
  // case.
  const QString nome = nomUsuario.isEmpty() ? g_nom_usuario : nomUsuario;
  principal->setWindowTitle(QStringLiteral("Velbrook - ") + nome + QStringLiteral(" - ")
                            + ObtemDesPerfil(g_idf_usuario, g_idf_perfil).toUpper());
}

void TrocaPerfil(int32_t idfPerfil)
{
  // First of all, because both the caption and CarregaParametrosUsuario look the profile up
  // through this global.
  g_idf_perfil = idfPerfil;
  MostraLegendaPrincipal();
  g_dat_calc_acoes = 0;
  g_dat_calc_setores = 0;
  g_cod_mercado_ant.fill(99);
  CarregaParametrosUsuario();
}

void SelecionaOutroPerfil(int32_t idfPerfil)
{
  TQuery q{dtmTabelas->ibdtbAcoes(), QStringLiteral("ibqeryAuxiliar")};
  // Takes the first row without an order, so the answer is certain only when the user has exactly
  // one other profile.
  const auto outro = static_cast<int32_t>(PrimeiroValor(escreve(q, {"select IDF_PERFIL",
                                                                     "  from PERFIL",
                                                                     "  where IDF_PERFIL <> :IdfPerfil and",
                                                                     "        IDF_USUARIO = :IdfUsuario"},
                                                                 "IdfPerfil", idfPerfil, "IdfUsuario", g_idf_usuario))
                                               .AsInteger());
  // No other profile: both the current one and the move's target stay as they were.
  if (outro == 0)
    return;
  if (g_idt_troca_perfil == QLatin1String("M"))
    TrocaPerfil(outro);
  else
    g_idf_perfil_destino = outro;
}

bool EscolheOutroPerfil(const QString &modo)
{
  // Counted afresh at each call, so profiles added or removed in the meantime are seen.
  g_qtd_perfis = static_cast<SmallInt>(ContaPerfisUsuario());
  if (g_qtd_perfis < 2) {
    Dialogs::Informacao(QStringLiteral("Nenhum outro perfil encontrado."));
    return false;
  }
  // Must precede both branches: SelecionaOutroPerfil reads it to tell a switch from the choice of
  // a target. With profiles 4 and 9 and 4 current, mode "M" makes 9 current, while "C" only puts 9
  // into g_idf_perfil_destino.
  g_idt_troca_perfil = modo;
  if (g_qtd_perfis == 2) {
    SelecionaOutroPerfil(g_idf_perfil);
    return true;
  }
  return MostraTela(QStringLiteral("TfrmTrocaPerfil")) == QDialog::Accepted;
}
