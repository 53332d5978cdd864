#!/usr/bin/env bash
# The settings file scripts/run writes or completes (ensure_settings).
# Usage: configuracao_test.sh SOURCE_DIR
set -uo pipefail
root=${1:?source folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$root/scripts/lib/common.sh"
failures=0
fail() { printf 'FALHOU [%s]: %s\n' "$case_name" "$*" >&2; failures=$((failures + 1)); }

novo=$work/novo.ini
ensure_settings "$novo" 52998224725 >/dev/null

# A file an earlier run wrote, the host left empty: it gets the exchange's,
# nothing else changes, the mode is 0600 again.
case_name=host_vazio
sed 's/^host_cotacoes_historicas=.*/host_cotacoes_historicas=/' "$novo" >"$work/velho.ini"
chmod 644 "$work/velho.ini"
out=$(ensure_settings "$work/velho.ini" 11111111111)
cmp -s "$novo" "$work/velho.ini" || fail "o arquivo não ficou como um novo: $(diff "$novo" "$work/velho.ini")"
[ "$(stat -c %a "$work/velho.ini")" = 600 ] || fail "modo $(stat -c %a "$work/velho.ini")"
[[ $out == *"$VELBROOK_HOST_COTACOES"* ]] || fail "a saída não diz o que mudou: $out"

# A host of the user's own stays, and so does the rest.
case_name=host_proprio
sed 's/^host_cotacoes_historicas=.*/host_cotacoes_historicas=espelho.example/' "$novo" >"$work/proprio.ini"
cp "$work/proprio.ini" "$work/antes.ini"
out=$(ensure_settings "$work/proprio.ini" 11111111111)
cmp -s "$work/antes.ini" "$work/proprio.ini" || fail "o arquivo mudou: $(diff "$work/antes.ini" "$work/proprio.ini")"
[ -z "$out" ] || fail "disse algo: $out"

[ "$failures" -eq 0 ] && echo "configuração: todos os casos passaram"
exit $((failures > 0))
