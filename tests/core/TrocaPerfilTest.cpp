#include "core/session/TrocaPerfil.h"

#include "tests/core/PerfisFixture.h"
#include "tests/support/Imagens.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class TrocaPerfil : public PerfisTeste {
protected:
  // What the dialog offered when it opened.
  struct Aberto {
    QString titulo, de;
    QStringList para;
  };
  // The next dialog: the item named `escolha` picked and OK pressed, or
  // Fechar when `escolha` is empty.
  void responde(Aberto &aberto, const QString &escolha, const QString &imagem = QString())
  {
    m_dialogos->onModal([&aberto, escolha, imagem](QDialog &d) {
      auto &t = dynamic_cast<TfrmTrocaPerfil &>(d);
      t.show();
      aberto.titulo = t.windowTitle();
      aberto.de = t.editPerfilDe->text();
      aberto.para.clear();
      for (int i = 0; i < t.cboxDesPerfil->count(); ++i)
        aberto.para << t.cboxDesPerfil->itemText(i);
      if (!imagem.isEmpty())
        SalvaImagemTela(&t, imagem);
      if (escolha.isEmpty()) {
        t.btnFechar->click();
      } else {
        t.cboxDesPerfil->setCurrentIndex(t.cboxDesPerfil->findText(escolha));
        t.btnOK->click();
      }
      return t.result();
    });
  }
};

// The main window's switch: with two profiles the other one at once, with
// three the dialog lists the others by name; the caption, the parameters
// and the toolbar's filter switch follow the new profile.
TEST_F(TrocaPerfil, TheMainWindowsSwitchTakesTheOtherAtOnceOrAsksAmongThem)
{
  perfis({{1, "Principal", 0, "N"}, {2, "Curto", 3, "S"}});
  ASSERT_TRUE(m_menu->tbtnTrocaPerfil->isEnabled());
  ASSERT_TRUE(m_menu->miteTrocar->isEnabled());
  g_dat_calc_acoes = g_dat_calc_setores = 45000;
  g_cod_mercado_ant.fill(0);

  m_menu->tbtnTrocaPerfil->trigger();
  EXPECT_EQ(m_dialogos->modalsRun(), 0);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
  EXPECT_EQ(g_idf_perfil, 2);
  EXPECT_EQ(legenda(), QStringLiteral("Velbrook - Maria Souza - CURTO"));
  EXPECT_EQ(g_parame.cod_mercado, 3);
  EXPECT_EQ(g_dat_calc_acoes, 0);
  EXPECT_EQ(g_dat_calc_setores, 0);
  EXPECT_EQ(g_cod_mercado_ant, (std::array<SmallInt, 4>{99, 99, 99, 99}));
  EXPECT_EQ(m_menu->tbtnFiltrosAcoes->toolTip(), QStringLiteral("Desligar Filtros de Ações"));
  // The menu item follows the switch too.
  EXPECT_EQ(m_menu->miteFiltrosAcoes->text(), QStringLiteral("&Desligar Filtros de Ações"));
  m_menu->miteTrocar->trigger();
  EXPECT_EQ(g_idf_perfil, 1);
  EXPECT_EQ(legenda(), QStringLiteral("Velbrook - Maria Souza - PRINCIPAL"));
  EXPECT_EQ(m_menu->tbtnFiltrosAcoes->toolTip(), QStringLiteral("Ligar Filtros de Ações"));
  EXPECT_EQ(m_menu->miteFiltrosAcoes->text(), QStringLiteral("&Ligar Filtros de Ações"));

  // A third profile: the dialog, its list rebuilt at every opening.
  executaLocal({QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (3, 1, 'Alfa')"),
                parametros(1, 3, 5, "N")});
  Aberto aberto;
  responde(aberto, QStringLiteral("Curto"), QStringLiteral("troca-perfil"));
  m_menu->tbtnTrocaPerfil->trigger();
  EXPECT_EQ(aberto.titulo, QStringLiteral("Trocar Perfil"));
  EXPECT_EQ(aberto.de, QStringLiteral("Principal"));
  EXPECT_EQ(aberto.para, (QStringList{QStringLiteral("Alfa"), QStringLiteral("Curto")}));
  EXPECT_EQ(g_idf_perfil, 2);
  EXPECT_EQ(legenda(), QStringLiteral("Velbrook - Maria Souza - CURTO"));
  EXPECT_EQ(g_parame.cod_mercado, 3);

  // Fechar: nothing changes.
  responde(aberto, QString());
  m_menu->tbtnTrocaPerfil->trigger();
  EXPECT_EQ(aberto.de, QStringLiteral("Curto"));
  EXPECT_EQ(aberto.para, (QStringList{QStringLiteral("Alfa"), QStringLiteral("Principal")}));
  EXPECT_EQ(g_idf_perfil, 2);
  EXPECT_EQ(legenda(), QStringLiteral("Velbrook - Maria Souza - CURTO"));
  EXPECT_EQ(m_dialogos->modalsRun(), 2);
  EXPECT_TRUE(m_dialogos->texts().isEmpty()) << m_dialogos->texts().join(u'|').toStdString();
  // The switch is not stored: the last profile reaches the database at exit.
  EXPECT_EQ(consultaLocal(QStringLiteral("select count(*) from PARAMETRO_SISTEMA")), QStringLiteral("0"));
}

// Choosing the target of a move: the current profile stays, the choice is
// the target.
TEST_F(TrocaPerfil, ChoosingAMovesTargetLeavesTheCurrentProfile)
{
  struct Caso {
    const char *nome;
    bool terceiro;
    const char *escolha;  // in the dialog; empty: Fechar
    bool escolhido;
    int destino;
    int dialogos;
  };
  const Caso casos[] = {
      {"two profiles: the other one, no dialog", false, "", true, 2, 0},
      {"three, OK on the second item", true, "Longo", true, 3, 1},
      {"three, Fechar", true, "", false, 0, 1},
  };
  perfis({{1, "Principal"}, {2, "Curto"}});
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.terceiro && consultaLocal(QStringLiteral("select count(*) from PERFIL where IDF_PERFIL = 3")) == QLatin1String("0"))
      executaLocal({QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (3, 1, 'Longo')")});
    g_idf_perfil_destino = 0;
    const int antes = m_dialogos->modalsRun();
    Aberto aberto;
    if (c.terceiro)
      responde(aberto, QString::fromUtf8(c.escolha), c.escolhido ? QStringLiteral("mover-perfil") : QString());
    EXPECT_EQ(EscolheOutroPerfil(QStringLiteral("C")), c.escolhido);
    EXPECT_EQ(m_dialogos->modalsRun() - antes, c.dialogos);
    EXPECT_EQ(g_idf_perfil_destino, c.destino);
    EXPECT_EQ(g_idf_perfil, 1);
    EXPECT_EQ(g_idt_troca_perfil, QStringLiteral("C"));
    EXPECT_EQ(legenda(), QStringLiteral("Velbrook - Maria Souza - PRINCIPAL"));
    if (c.terceiro) {
      EXPECT_EQ(aberto.titulo, QStringLiteral("Mover para Perfil"));
      EXPECT_EQ(aberto.para, (QStringList{QStringLiteral("Curto"), QStringLiteral("Longo")}));
    }
  }
}

// "De Perfil" is never typed in: entering it goes on to "Para Perfil",
// where Enter moves to OK.
TEST_F(TrocaPerfil, TheDialogsFocusSkipsTheCurrentProfile)
{
  perfis({{1, "Principal"}, {2, "Curto"}, {3, "Longo"}});
  g_idt_troca_perfil = QStringLiteral("M");
  TfrmTrocaPerfil t;
  t.show();
  t.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
  EXPECT_EQ(t.focusWidget(), t.btnOK);
  EXPECT_FALSE(t.editPerfilDe->focusPolicy() & Qt::TabFocus);
  EXPECT_TRUE(t.editPerfilDe->isReadOnly());
  EXPECT_EQ(t.cboxDesPerfil->currentText(), QStringLiteral("Curto"));
  EXPECT_EQ(t.IdfsPerfis(), (QList<int32_t>{2, 3}));
  t.editPerfilDe->setFocus();
  EXPECT_EQ(t.focusWidget(), t.cboxDesPerfil);
  QTest::keyClick(t.cboxDesPerfil, Qt::Key_Return);
  EXPECT_EQ(t.focusWidget(), t.btnOK);
  EXPECT_TRUE(t.isVisible());
  EXPECT_EQ(g_idf_perfil, 1);
}

}  // namespace
