#include "core/widgets/ServicosCotacoes.h"

#include "core/widgets/Telas.h"

namespace {

struct Estado {
  ServicosCotacoes registrados;
  ServicosCotacoes acesso;
};

void falta(const char *entrada)
{
  AvisaFaltaRegistro(QStringLiteral("Serviço de cotações não registrado: ")
                     + QLatin1String(entrada));
}

// Every entry as the core sees it: the registered one, else the report.
ServicosCotacoes acesso(const ServicosCotacoes &r)
{
  ServicosCotacoes s;
  s.SemArquivoCotahist = r.SemArquivoCotahist ? r.SemArquivoCotahist : [] {
    falta("SemArquivoCotahist");
    return false;
  };
  s.TemCotacao = r.TemCotacao ? r.TemCotacao : [] {
    falta("TemCotacao");
    return false;
  };
  s.DownloadCotacoes = r.DownloadCotacoes ? r.DownloadCotacoes : [] {
    falta("DownloadCotacoes");
    return false;
  };
  s.ExecutaAbrirImporta = r.ExecutaAbrirImporta ? r.ExecutaAbrirImporta : [](const QString &) {
    falta("ExecutaAbrirImporta");
    return false;
  };
  s.CarregaCotMax = r.CarregaCotMax ? r.CarregaCotMax : [] { falta("CarregaCotMax"); };
  s.EnviaArquivosPendentes =
      r.EnviaArquivosPendentes ? r.EnviaArquivosPendentes : [] { falta("EnviaArquivosPendentes"); };
  return s;
}

Estado &estado()
{
  static Estado e{ServicosCotacoes{}, acesso(ServicosCotacoes{})};
  return e;
}

}  // namespace

const ServicosCotacoes &Cotacoes() { return estado().acesso; }

void RegistraServicosCotacoes(const ServicosCotacoes &servicos)
{
  estado().registrados = servicos;
  estado().acesso = acesso(servicos);
  // The check reads `registrados`, since `acesso` has no empty entry to find. An incomplete set is
  // reported but stays in force.
  if (!ServicosCotacoesRegistrados())
    AvisaFaltaRegistro(QStringLiteral("Registro incompleto dos serviços de cotações."));
}

bool ServicosCotacoesRegistrados()
{
  const ServicosCotacoes &r = estado().registrados;
  return r.SemArquivoCotahist && r.TemCotacao && r.DownloadCotacoes && r.ExecutaAbrirImporta
         && r.CarregaCotMax && r.EnviaArquivosPendentes;
}

void LimpaServicosCotacoes()
{
  estado().registrados = ServicosCotacoes{};
  estado().acesso = acesso(ServicosCotacoes{});
}
