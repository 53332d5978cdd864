#pragma once
// The computation behind the stock indicators screen: which stocks each tab
// lists, the engine per stock, the stable-stocks rule, the totals, the work
// table T_ACAO_INDICADOR and the highlight cache.

// Deletes every row of T_ACAO_INDICADOR and commits.
void LimpaTAcaoIndicador();
