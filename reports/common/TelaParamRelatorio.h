#pragma once
// The report dialogs' shared window: the parameter panel (report date with
// its step buttons and "Última", number of quotes with its steps, the window
// start), "Exportar para Excel" for the members that export, and OK and
// "Fechar". A member derives from it, adds its fields between the panel and
// the buttons (FinalizaLayout places the rest) and runs its report in
// btnOKClick. Only "Fechar" stores the parameters; OK and the window's close
// button store nothing.

#include "reports/common/ParamRelatorio.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmParamRelatorio : public QDialog {
  Q_OBJECT
public:
  explicit TfrmParamRelatorio(MembroRelatorio membro);
  ~TfrmParamRelatorio() override;

  QLabel *lblCotacoes;
  QLineEdit *medtData;
  QToolButton *btnDataCima, *btnDataBaixo;
  QPushButton *btnUltima;
  QLabel *lblNroCotacoes;
  QLineEdit *editDiasCotacoes;
  QToolButton *btnNroCotacoesCima, *btnNroCotacoesBaixo;
  QLineEdit *medtDatNroCotacoes;
  QCheckBox *cboxExportar = nullptr;  // members with export only
  QPushButton *btnOK, *btnFechar;

  TParamRelatorio &Param() { return m_param; }

  // Handlers, public so that tests act as the user would. A member that
  // fills a field from the showing's filter extends FormShow.
  virtual void FormShow();
  void medtDataEnter();
  void medtDataExit();
  void medtDataClick();
  void medtDatNroCotacoesEnter();
  void medtDatNroCotacoesExit();
  void medtDatNroCotacoesClick();
  void editDiasCotacoesEnter();
  void editDiasCotacoesExit();
  void btnDataCimaClick();
  void btnDataBaixoClick();
  void btnUltimaClick();
  void btnNroCotacoesCimaClick();
  void btnNroCotacoesBaixoClick();
  void cboxExportarClick();
  void btnFecharClick();
  virtual void btnOKClick() = 0;

  // OK and "Fechar" on or off (the long passes turn them off).
  void HabilitaBotoes(bool habilita);

  // The panel's right-aligned label, for the members' fields too.
  static QLabel *Rotulo(QWidget *pai, const char *nome, const QString &texto);

protected:
  // The member's fields at the showing, and its values for PARAM_RELATORIO
  // beside N (index 1 and 2).
  virtual void MostraCampos() {}
  virtual std::array<int, 3> ValoresParametros() const { return {}; }

  // Places "Exportar para Excel" and the buttons from `y` down and fixes the
  // window's size; the members call it after placing their fields. The
  // showing widens the window when its caption needs it.
  void FinalizaLayout(int y);
  // The panel's texts into the fields (after a handler changed them) and back.
  void MostraTextos();
  void LeTextos();
  // The entry checks of OK; false with the field that failed focused.
  bool VerificaEntrada();
  // OK's count of the quotes the member's selection finds
  // (TParamRelatorio::ContaCotacoesValidas, the buttons off while a long
  // count runs), as HaCotacoes takes it.
  bool HaCotacoesValidas(const std::function<void(TQuery &)> &selecao, const std::function<void(TQuery &)> &atribui);
  // OK's count C: none gives the buttons back on, the market's message, the
  // focus on the date, and false.
  bool HaCotacoes(int contadas);
  void FocaCampo(CampoRelatorio campo);

  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

  TParamRelatorio m_param;

private:
  void AjustaLargura();
  void Passo(void (TParamRelatorio::*passo)());
  void SaiCampo(bool (TParamRelatorio::*sai)(), QLineEdit *campo);
  void EscolheCampo(bool (TParamRelatorio::*escolhe)(), QLineEdit *campo);

  int m_y_botoes = 0;
  int m_recuo = 0;  // how far the fields stand right of their design place
  // A field's exit runs once: an error dialog it shows takes the focus too.
  bool m_saindo = false;
};
