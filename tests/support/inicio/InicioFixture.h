#pragma once
// A start-up fixture: the data-module fixture plus what a whole program run
// needs (opened addresses recorded, no other launcher seen) and leaves behind
// (windows, splash, sign-in forms), for the tests that run the start-up
// sequence. Header only: each test program that runs the start-up links the
// application level itself.

#include "core/app/Inicializacao.h"
#include "core/app/MenuPrincipal.h"
#include "core/session/EsqueciSenha.h"
#include "core/session/NovaSenha.h"
#include "core/session/SenhaUsuario.h"
#include "core/session/Usuario.h"
#include "core/widgets/Abertura.h"
#include "core/widgets/Telas.h"
#include "platform/Processes.h"
#include "platform/ShellOpen.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Imagens.h"
#include "tests/support/FalhasRegistro.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// The windows and forms a program run leaves: its screens, the main window,
// the splash and the sign-in forms.
inline void LiberaJanelasPrograma()
{
  LiberaTelas();
  delete frmMenuPrincipal;
  frmMenuPrincipal = nullptr;
  delete frmAbertura;
  frmAbertura = nullptr;
  for (QDialog **f : {reinterpret_cast<QDialog **>(&frmSenhaUsuario), reinterpret_cast<QDialog **>(&frmUsuario),
                      reinterpret_cast<QDialog **>(&frmNovaSenha), reinterpret_cast<QDialog **>(&frmEsqueciSenha)}) {
    delete *f;
    *f = nullptr;
  }
}

class InicioTest : public DataModuleTest {
protected:
  void preparaTeste() override
  {
    ShellOpen::setOpener([this](const QString &what) { m_abertos << what; return true; });
    // What the program's main registers of the core itself.
    RegistraAcoesMenuPrincipal();
    RegistraCotacoesSemImportacao();
    // The start-up ends any launcher of this user: let it see none, so that
    // it never touches the processes of other tests running beside it.
    Processes::usaRaizProc(m_procVazio.path());
  }
  void TearDown() override
  {
    TearDownProgramState();
    ShellOpen::setOpener({});
    Processes::usaRaizProc(QString());
    DataModuleTest::TearDown();
  }
  // What a program run leaves in memory: its windows and forms.
  void TearDownProgramState()
  {
    ShellOpen::setOpener({});
    LiberaJanelasPrograma();
    if (m_dtm)
      m_dtm->FechaConexoes();
    ShellOpen::setOpener([this](const QString &what) { m_abertos << what; return true; });
  }
  // Runs the start-up; the code the program ended with, or -1 when it went on.
  int inicia()
  {
    return CodigoDoFim(ExecutaInicializacao);
  }
  // The sign-in answers for a user already known (the central check is
  // another test's): the start-up goes on past it.
  void entraSemSenha()
  {
    m_dialogos->onModal([](QDialog &) {
      g_cpf_usuario = QStringLiteral("12345678909");
      g_idf_usuario = 1;
      g_idf_perfil = 1;
      return int(QDialog::Accepted);
    });
  }
  // Ana Souza's registration as she types it into the user form.
  static void preencheCadastroAna(TfrmUsuario &f)
  {
    f.medtCPFUsuario->setText(QStringLiteral("52998224725"));
    f.editNomUsuario->setText(QStringLiteral("Ana Souza"));
    f.editEMail->setText(QStringLiteral("ana@exemplo.com.br"));
    f.medtNroDDD->setText(QStringLiteral("11"));
    f.medtNroTelefone->setText(QStringLiteral("987654321"));
    f.editSenha->setText(QStringLiteral("Cotação2025"));
  }
  // Registers "Ana Souza" through the start-up, then leaves the program as
  // if it had ended, ready to start again.
  void registraEReinicia()
  {
    restauraBancoLocal();
    m_dialogos->onModal([](QDialog &d) {
      auto *f = static_cast<TfrmUsuario *>(&d);
      preencheCadastroAna(*f);
      f->bbtnIncluiClick();
      return d.result();
    });
    ASSERT_EQ(inicia(), -1);
    reinicia();
  }
  // The program ends: a fresh data module, as the next run has.
  void reinicia()
  {
    TearDownProgramState();
    m_dtm = std::make_unique<TdtmTabelas>();
    dtmTabelas = m_dtm.get();
    m_dialogos->clear();
  }
  qint64 usuariosLocais()
  {
    conecta();
    TQuery &q = m_dtm->ibqeryAuxiliar();
    q.SqlClear();
    q.SqlAdd(QStringLiteral("select count(*) as N from USUARIO"));
    q.Open();
    const qint64 n = q.FieldByName(QStringLiteral("N")).AsInteger();
    q.Close();
    m_dtm->FechaConexoes();
    return n;
  }
  QStringList m_abertos;
  QTemporaryDir m_procVazio;
};
