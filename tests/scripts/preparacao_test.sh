#!/usr/bin/env bash
# The README's set-up (scripts/test) on a machine where packages are missing:
# the system's package tools and the build tool are stand-ins on PATH, so that
# nothing is installed or built for real. Usage: preparacao_test.sh SOURCE_DIR
set -uo pipefail
root=${1:?source folder}
source "$(dirname "$0")/substitutos.sh"

# The build tool marks that it was reached and stops the run there.
cat >"$bin/cmake" <<'SH'
#!/usr/bin/env bash
printf '%s\n' "$*" >>"$STANDIN_LOG/cmake"
[ "$1" = --build ] && exit 7
exit 0
SH
chmod +x "$bin"/*

# run_setup NAME [VAR=VALUE...]: scripts/test with the stand-ins; sets out, rc, log.
run_setup() {
  case_name=$1
  shift
  log=$work/$case_name
  mkdir -p "$log"
  out=$(env PATH="$bin:$PATH" STANDIN_LOG="$log" VELBROOK_BUILD="$log/build" "$@" \
    "$root/scripts/test" 2>&1)
  rc=$?
}

all_packages=$(bash -c "source '$root/scripts/lib/common.sh'; printf '%s ' \"\${VELBROOK_PACKAGES[@]}\"")
missing=libzip-dev
[[ " $all_packages" == *" $missing "* ]] || { echo "$missing is not a listed package" >&2; exit 1; }

# One package missing: it alone is asked for, and the set-up goes on to the build.
run_setup one_missing STANDIN_MISSING=$missing
grep -qx "install -y -q --no-install-recommends $missing" "$log/apt-get" 2>/dev/null \
  || fail "apt-get não recebeu o pacote que falta: $(cat "$log/apt-get" 2>/dev/null)"
grep -q -- "--build" "$log/cmake" 2>/dev/null || fail "a compilação não foi alcançada; saída: $out"
[[ $out == *"instalando 1 pacote: $missing"* ]] || fail "a saída não diz o que instala: $out"
[[ $out == *"erro: a compilação falhou"* ]] || fail "a falha da compilação não foi dita: $out"

# Every package present: nothing is installed.
run_setup all_present
[ ! -e "$log/apt-get" ] || fail "apt-get foi chamado: $(cat "$log/apt-get")"
grep -q -- "--build" "$log/cmake" 2>/dev/null || fail "a compilação não foi alcançada; saída: $out"

# apt-get fails: the run stops before the build and names the package log.
run_setup apt_fails STANDIN_MISSING=$missing STANDIN_APT_FAILS=1
[ "$rc" -ne 0 ] || fail "terminou com sucesso"
[[ $out == *"não foi possível instalar os pacotes (veja $log/build/pacotes.log)"* ]] \
  || fail "a mensagem não nomeia o registro dos pacotes: $out"
[[ $out == *"Unable to locate package $missing"* ]] || fail "o fim do registro não foi mostrado: $out"
[ ! -e "$log/cmake" ] || fail "a compilação começou depois da falha"

# A step that fails where no check stands says which step and which command.
case_name=unexpected_failure
out=$(bash -c "set -euo pipefail; source '$root/scripts/lib/common.sh'; step 'Etapa de teste'; \
  x=\$(false); echo depois" 2>&1)
rc=$?
[ "$rc" -ne 0 ] || fail "terminou com sucesso"
[[ $out != *depois* ]] || fail "seguiu depois da falha"
[[ $out == *'erro: a etapa "Etapa de teste" falhou: o comando "x=$(false)"'*'terminou com o código 1'* ]] \
  || fail "a mensagem não nomeia a etapa e o comando: $out"
[ "$(grep -c '^erro:' <<<"$out")" -eq 1 ] || fail "a falha foi dita mais de uma vez: $out"

# scripts/bench: alone it lists the benches; an unknown name is refused with
# the list; a known one builds that bench alone, through the same set-up.
case_name=bench_list
out=$("$root/scripts/bench" 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "a lista terminou com o código $rc"
for b in bench_importacao bench_indicadores bench_relatorios bench_inicializacao; do
  grep -q "^  $b  *[a-z]" <<<"$out" || fail "$b não está na lista com sua linha: $out"
done
case_name=bench_unknown
out=$("$root/scripts/bench" bench_nenhum 2>&1)
rc=$?
[ "$rc" -eq 2 ] || fail "um nome desconhecido terminou com o código $rc"
[[ $out == *"benchmark desconhecido: bench_nenhum"*bench_importacao* ]] || fail "a mensagem não diz o nome e a lista: $out"
case_name=bench_build
log=$work/$case_name
mkdir -p "$log"
out=$(env PATH="$bin:$PATH" STANDIN_LOG="$log" VELBROOK_BUILD="$log/build" "$root/scripts/bench" bench_indicadores 2>&1)
grep -q -- "--build .* --target bench_indicadores$" "$log/cmake" 2>/dev/null \
  || fail "não compilou só o benchmark: $(cat "$log/cmake" 2>/dev/null); saída: $out"

[ "$failures" -eq 0 ] && echo "preparação: todos os casos passaram"
exit $((failures > 0))
