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

# A new file names the server folder it was written for.
case_name=marca_do_servidor
ensure_settings "$work/marcado.ini" 52998224725 /casa/Documents/Velbrook/servidor >/dev/null
grep -qx 'servidor_privado=/casa/Documents/Velbrook/servidor' "$work/marcado.ini" \
  || fail "o arquivo não diz para que servidor foi escrito: $(cat "$work/marcado.ini")"

# Which settings get the private server: a loopback address only, for the
# file written for that folder whatever answers, for any other file only
# when nothing answers at its port.
listener_port=$(free_port 39100)
perl -MIO::Socket::INET -e '
  my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => $ARGV[0], Listen => 5, ReuseAddr => 1)
    or exit 1;
  $| = 1; print "ok\n"; sleep 60;' "$listener_port" >"$work/escuta" &
listener=$!
for _ in $(seq 100); do [ -s "$work/escuta" ] && break; sleep 0.05; done
silent_port=$(free_port $((listener_port + 1)))
proprio=/casa/Documents/Velbrook/servidor
while read -r case_name address port marker expected; do
  [ "$port" = ESCUTA ] && port=$listener_port
  [ "$port" = MUDA ] && port=$silent_port
  [ "$marker" = - ] && marker=
  if wants_private_server "$address" "$port" "$marker" "$proprio"; then got=yes; else got=no; fi
  [ "$got" = "$expected" ] || fail "esperado $expected, veio $got"
done <<CASES
proprio_com_resposta 127.0.0.1 ESCUTA $proprio yes
proprio_sem_resposta localhost MUDA $proprio yes
alheio_com_resposta 127.0.0.1 ESCUTA /outra/casa/servidor no
antigo_com_resposta 127.0.0.1 ESCUTA - no
alheio_sem_resposta 127.0.0.1 MUDA /outra/casa/servidor yes
remoto servidor.example ESCUTA $proprio no
CASES
kill "$listener" 2>/dev/null || true
wait "$listener" 2>/dev/null || true

[ "$failures" -eq 0 ] && echo "configuração: todos os casos passaram"
exit $((failures > 0))
