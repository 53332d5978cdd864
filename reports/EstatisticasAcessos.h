#pragma once
// How often the menu items and the markets are used across all
// installations: the central access records counted per menu item ("Rel-09")
// or per market ("Rel-10"). For users with maintenance rights; opening it
// records no access.

#include "platform/Listagem.h"

#include "registers/common/DialogoTela.h"
#include <QList>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QPushButton;

enum class TipoEstatistica : int { ItensMenu = 0, Mercados = 1 };

struct t_linha_estatistica {
  QString des_item_menu;  // Rel-09
  int cod_mercado = -1;   // Rel-10
  qint64 acessos = 0;
};

enum class ResultadoEstatistica { Encontrou, Vazio, Falhou };

// The count on the central report query (the server guard first). A failed
// query is logged under "EstatisticasAcessos1" or "EstatisticasAcessos2" and
// gives Falhou, never Vazio.
ResultadoEstatistica ObtemEstatisticasAcessos(TipoEstatistica tipo, QList<t_linha_estatistica> &linhas);

Listagem::Definicao DefinicaoRelEstatisticas(TipoEstatistica tipo, const QList<t_linha_estatistica> &linhas,
                                             QList<Listagem::Registro> &registros);
bool GravaPdfRelEstatisticas(TipoEstatistica tipo, const QList<t_linha_estatistica> &linhas, const QString &caminho,
                             QString &erro);

class TfrmEstatisticasAcessos : public TDialogoTela {
  Q_OBJECT
public:
  explicit TfrmEstatisticasAcessos(QWidget *pai = nullptr);

  QGroupBox *rgrpEstatisticasAcessos;
  QButtonGroup *m_grupoTipo;
  QPushButton *btnOK;
  QPushButton *btnFechar;

  void FormShow() override;
  void btnOKClick();
  void btnFecharClick();
};
