#!/usr/bin/env bash
# scripts/run's local database on data folders with and without a database
# and a backup: it places the build's database only where the installation
# has neither, never a backup, and leaves what the user made as it is. The
# package tools and the build tool are stand-ins, the build folder holds the
# build's two files, the settings name a server that is not started.
# Usage: banco_local_test.sh SOURCE_DIR
set -uo pipefail
root=${1:?source folder}
source "$(dirname "$0")/substitutos.sh"

# The build has nothing to do.
cat >"$bin/cmake" <<'SH'
#!/usr/bin/env bash
echo "ninja: no work to do."
SH
chmod +x "$bin"/*

build=$work/build
mkdir -p "$build/db/local"
: >"$build/build.ninja"
printf 'banco gerado' >"$build/db/local/ACOES.FDB"
printf 'backup do banco vazio' >"$build/db/local/ACOES.fbk"
settings=$work/velbrook.ini
(source "$root/scripts/lib/common.sh" && ensure_settings "$settings" 52998224725 >/dev/null)
sed -i 's/^endereco=.*/endereco=servidor.example/' "$settings"

# run_setup: scripts/run up to the program's start, with HOME=$home; sets out.
run_setup() {
  out=$(env PATH="$bin:$PATH" HOME="$home" VELBROOK_BUILD="$build" VELBROOK_SETTINGS="$settings" \
    VELBROOK_SO_PREPARA=1 "$root/scripts/run" 2>&1)
  rc=$?
  [ "$rc" -eq 0 ] || fail "scripts/run terminou com $rc: $out"
}

contents() { (cd "$1" && LC_ALL=C ls -A | paste -sd' '); }

# NAME  DATABASE  BACKUP  SAID  AFTER: what the data folder holds before (-
# nothing, user the user's own file, build the build's backup), what the
# set-up says and what the folder holds after. The user's files stay byte
# for byte, the build's backup goes, a database is placed only where nothing
# remains.
while read -r case_name database backup said expected; do
  home=$work/$case_name
  data=$home/Documents/Velbrook
  mkdir -p "$data"
  [ "$database" = user ] && printf 'o banco do usuário' >"$data/ACOES.FDB"
  case $backup in
    user) printf 'o backup do usuário' >"$data/ACOES.fbk" ;;
    build) cp "$build/db/local/ACOES.fbk" "$data/ACOES.fbk" ;;
  esac
  # The build's files newer than the user's, as after a rebuild.
  find "$data" -type f -exec touch -d 2001-01-01 {} +

  run_setup

  got=$(contents "$data")
  [ "$got" = "$expected" ] || fail "a pasta de dados tem \"$got\", esperado \"$expected\""
  case $said in
    novo) [[ $out == *"banco local novo posto em $data"* ]] || fail "a saída não diz que pôs o banco: $out"
      cmp -s "$build/db/local/ACOES.FDB" "$data/ACOES.FDB" || fail "o banco posto não é o da compilação"
      [ "$(stat -c %a "$data/ACOES.FDB")" = 600 ] || fail "modo do banco $(stat -c %a "$data/ACOES.FDB")"
      [ "$(stat -c %a "$data")" = 700 ] || fail "modo da pasta $(stat -c %a "$data")" ;;
    mantido) [[ $out == *"banco local da instalação mantido em $data"* ]] || fail "a saída não diz que manteve: $out" ;;
  esac
  if [ "$database" = user ]; then
    [ "$(cat "$data/ACOES.FDB")" = 'o banco do usuário' ] || fail "o banco do usuário mudou"
  fi
  case $backup in
    user) [ "$(cat "$data/ACOES.fbk")" = 'o backup do usuário' ] || fail "o backup do usuário mudou" ;;
    build) [[ $out == *"removida de $data a cópia do banco vazio"* ]] || fail "a saída não diz que a removeu: $out" ;;
  esac

  # A second run finds the installation and changes nothing.
  before=$(cd "$data" && md5sum ACOES.*)
  run_setup
  [ "$(cd "$data" && md5sum ACOES.*)" = "$before" ] || fail "a segunda execução mudou a pasta de dados"
done <<CASES
vazia - - novo ACOES.FDB
so_banco user - mantido ACOES.FDB
banco_e_backup user user mantido ACOES.FDB ACOES.fbk
so_backup - user mantido ACOES.fbk
banco_e_backup_da_compilacao user build mantido ACOES.FDB
so_backup_da_compilacao - build novo ACOES.FDB
CASES

# No data folder at all (no Documents either): made for the user alone.
case_name=sem_pasta
home=$work/$case_name
mkdir -p "$home"
run_setup
[ "$(contents "$home/Documents/Velbrook")" = ACOES.FDB ] || fail "pasta de dados: $(contents "$home/Documents/Velbrook")"
[ "$(stat -c %a "$home/Documents/Velbrook")" = 700 ] || fail "modo da pasta $(stat -c %a "$home/Documents/Velbrook")"

[ "$failures" -eq 0 ] && echo "banco local: todos os casos passaram"
exit $((failures > 0))
