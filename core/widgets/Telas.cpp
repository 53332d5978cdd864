#include "core/widgets/Telas.h"

#include "core/data/Global_DB.h"
#include "core/data/Tabelas.h"
#include "core/widgets/JanelaPrincipal.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QtGlobal>

namespace {

struct Registro {
  FabricaTela fabrica;
  QPointer<QDialog> tela;
};

struct Acao {
  QString classe;
  AcaoMenu acao;
};

QMap<QString, Registro> &registros()
{
  static QMap<QString, Registro> r;
  return r;
}

QMap<int, Acao> &acoes()
{
  static QMap<int, Acao> a;
  return a;
}

VigiaRegistro &vigia()
{
  static VigiaRegistro v;
  return v;
}

}  // namespace

void DefineVigiaRegistro(VigiaRegistro nova) { vigia() = std::move(nova); }

void AvisaFaltaRegistro(const QString &falha)
{
  qWarning("%s", qUtf8Printable(falha));
  // Only on an open central connection: the log's server guard would end the
  // program when there is none, and a fault of the registry never should.
  if (dtmTabelas && dtmTabelas->fdconRemoto().Connected())
    GravaLogErroSistema(QStringLiteral("Registro"), falha);
  if (vigia())
    vigia()(falha);
}

void RegistraTela(const QString &classe, FabricaTela fabrica)
{
  registros()[classe].fabrica = std::move(fabrica);
}

bool TelaRegistrada(const QString &classe)
{
  auto it = registros().constFind(classe);
  return it != registros().constEnd() && it->fabrica;
}

QDialog *ObtemTela(const QString &classe)
{
  auto it = registros().find(classe);
  if (it == registros().end() || !it->fabrica) {
    AvisaFaltaRegistro(QStringLiteral("Tela não registrada: ") + classe);
    return nullptr;
  }
  if (!it->tela)
    it->tela = it->fabrica();
  return it->tela;
}

int MostraTela(const QString &classe)
{
  QDialog *tela = ObtemTela(classe);
  if (!tela)
    return QDialog::Rejected;
  // Centred on the window it opens from, at every opening: left to Qt, a
  // dialog shown again under a window manager lands lower by its frame.
  if (!tela->testAttribute(Qt::WA_Resized)) {
    tela->adjustSize();
    tela->setAttribute(Qt::WA_Resized, false);
  }
  QWidget *dono = QApplication::activeWindow();
  CentralizaNaJanela(tela, dono && dono != tela ? dono : JanelaPrincipal());
  return Dialogs::Executa(*tela);
}

void LiberaTelas()
{
  for (Registro &r : registros()) {
    delete r.tela.data();
    r.tela = nullptr;
  }
}

void RegistraAcao(int item, const QString &classe, AcaoMenu acao)
{
  acoes()[item] = Acao{classe, std::move(acao)};
}

bool AcaoRegistrada(int item)
{
  auto it = acoes().constFind(item);
  return it != acoes().constEnd() && it->acao;
}

QList<int> AcoesRegistradas()
{
  QList<int> itens;
  for (auto it = acoes().constBegin(); it != acoes().constEnd(); ++it)
    if (it->acao)
      itens << it.key();
  return itens;
}

QString ClasseAcao(int item) { return acoes().value(item).classe; }

bool ExecutaAcao(int item)
{
  if (!AcaoRegistrada(item)) {
    AvisaFaltaRegistro(QStringLiteral("Ação não registrada: item %1").arg(item));
    return false;
  }
  // A copy: the action may register again (tests) while it runs.
  const AcaoMenu acao = acoes().value(item).acao;
  acao();
  return true;
}

void LimpaRegistro()
{
  LiberaTelas();
  registros().clear();
  acoes().clear();
}
