#pragma once
// A portfolio's stocks as the publication and the portfolio register write
// them, described once for both sides.

#include "core/sync/TabelaSincronizada.h"

namespace sincronizacao {

// A stock of a portfolio in a month, locally of the user and centrally of
// the publisher's CPF.
struct t_acacar {
  int32_t idf_cart_recom = 0, idf_usuario = 0, cod_mercado = 0;
  QString cpf_usuario, cod_acao;
  TDateTime dat_cart_recom = 0;
  qint64 per_peso = 0;
};

// The portfolio, its owner and market select a portfolio's stocks; with the
// month and the code they identify one.
inline constexpr size_t colunasCarteira = 3;
inline const Coluna<t_acacar> colunasAcaCarLocal[] = {{"IDF_CART_RECOM", &t_acacar::idf_cart_recom},
    {"IDF_USUARIO", &t_acacar::idf_usuario}, {"COD_MERCADO", &t_acacar::cod_mercado},
    {"DAT_CART_RECOM", &t_acacar::dat_cart_recom}, {"COD_ACAO", &t_acacar::cod_acao},
    {"PER_PESO", &t_acacar::per_peso}};
inline const Tabela<t_acacar> acaoCartRecomLocal{"ACAO_CART_RECOM", nullptr, colunasAcaCarLocal, 5};
inline const Coluna<t_acacar> colunasAcaCarCentral[] = {{"IDF_CART_RECOM", &t_acacar::idf_cart_recom},
    {"CPF_USUARIO", &t_acacar::cpf_usuario}, {"COD_MERCADO", &t_acacar::cod_mercado},
    {"DAT_CART_RECOM", &t_acacar::dat_cart_recom, true}, {"COD_ACAO", &t_acacar::cod_acao},
    {"PER_PESO", &t_acacar::per_peso}};
inline const Tabela<t_acacar> acaoCartRecomCentral{nullptr, "acao_cart_recom", colunasAcaCarCentral, 5};

inline const Tabela<t_acacar> &acaoCartRecom(Lado lado)
{
  return lado == Lado::Local ? acaoCartRecomLocal : acaoCartRecomCentral;
}

}  // namespace sincronizacao
