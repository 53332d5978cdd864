#pragma once
// A restored local database with one user, Maria Souza (id 1), whose
// profiles each test lays out, and another user (id 2) whose profile 9
// "Outro" no screen of Maria's may show. The main window exists, so its
// caption can be read; the core's screens and actions are registered.

#include "core/app/MenuPrincipal.h"
#include "core/base/Global.h"
#include "core/data/Tabelas.h"
#include "core/session/ParametrosUsuario.h"
#include "core/session/Perfis.h"
#include "core/widgets/Telas.h"
#include "tests/support/DataModuleFixture.h"

#include <memory>

struct PerfilTeste {
  int id;
  const char *nome;
  int mercado = 0;
  const char *filtro = "N";
};

class PerfisTeste : public LocalDataModuleTest {
protected:
  void preparaTeste() override
  {
    executaLocal({QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (1, '12345678909')"),
                  QStringLiteral("insert into USUARIO (IDF_USUARIO, CPF_USUARIO) values (2, '52998224725')"),
                  QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (9, 2, 'Outro')"),
                  parametros(2, 9, 0, "N")});
    g_idf_usuario = 1;
    g_cpf_usuario = QStringLiteral("12345678909");
    g_nom_usuario = QStringLiteral("Maria Souza");
    LimpaRegistro();
    RegistraAcoesMenuPrincipal();
    m_menu = std::make_unique<TfrmMenuPrincipal>();
    frmMenuPrincipal = m_menu.get();
  }
  void TearDown() override
  {
    LiberaTelas();
    frmMenuPrincipal = nullptr;
    m_menu.reset();
    LimpaRegistro();
    DataModuleTest::TearDown();
  }

  static QString parametros(int usuario, int perfil, int mercado, const char *filtro)
  {
    return QStringLiteral("insert into PARAMETRO_USUARIO (IDF_USUARIO, IDF_PERFIL, COD_MERCADO, NRO_DIAS_INDICES,"
                          " NRO_DIAS_COTACOES, NRO_ACOES_NOVAS, IDC_ACAO_LISTA_NEGRA, IDC_ACAO_ESTAVEL,"
                          " IDC_FILTRO_ACOES, VLR_ZOOM_GRAFICOS, IDC_ZOOM_GRAFICOS)"
                          " values (%1, %2, %3, 20, 250, 3, 'N', 'N', '%4', 100, 'S')")
        .arg(usuario)
        .arg(perfil)
        .arg(mercado)
        .arg(QLatin1String(filtro));
  }

  // Maria's profiles with their parameter rows; the first is the current
  // one. The profile generator follows the highest id, as after a restore
  // the program keeps it.
  void perfis(std::initializer_list<PerfilTeste> lista)
  {
    QStringList comandos;
    int maior = 9;
    for (const PerfilTeste &p : lista) {
      comandos << QStringLiteral("insert into PERFIL (IDF_PERFIL, IDF_USUARIO, DES_PERFIL) values (%1, 1, '%2')")
                      .arg(p.id)
                      .arg(QString::fromUtf8(p.nome))
               << parametros(1, p.id, p.mercado, p.filtro);
      maior = std::max(maior, p.id);
    }
    comandos << QStringLiteral("set generator GEN_PERFIL_ID to %1").arg(maior);
    executaLocal(comandos);
    g_idf_perfil = lista.begin()->id;
    CarregaParametrosUsuario();
    MostraLegendaPrincipal();
  }

  QString legenda() const { return m_menu->windowTitle(); }
  QString generator(const char *nome)
  {
    return consultaLocal(QStringLiteral("select gen_id (%1, 0) from rdb$database").arg(QLatin1String(nome)));
  }
  QString nomes()
  {
    return consultaLocal(QStringLiteral("select IDF_PERFIL, DES_PERFIL from PERFIL where IDF_USUARIO = 1 "
                                        "order by IDF_PERFIL"));
  }

  std::unique_ptr<TfrmMenuPrincipal> m_menu;
};
