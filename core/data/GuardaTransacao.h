#pragma once
// The query engine sits a level below (core/sql/GuardaTransacao.h); reached from here,
// it comes with the data level's watch of the quote tables.

#include "core/data/AlteracoesCotacoes.h"
#include "core/sql/GuardaTransacao.h"
