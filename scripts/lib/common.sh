# Shared steps of scripts/test and scripts/run. Sourced, not run.

VELBROOK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
VELBROOK_BUILD=${VELBROOK_BUILD:-$VELBROOK_ROOT/build}

say() { printf '%s\n' "$*"; }
die() { printf 'erro: %s\n' "$*" >&2; exit 1; }

# The step under way, named in every failure message.
VELBROOK_STEP="preparação"
# step TEXT: starts a step and says so.
step() { VELBROOK_STEP=$1; say "$1"; }

# A command that fails where no check of ours stands ends the script (set -e):
# say which step, which command and with what status, once (the shell level
# only: a failure inside $(...) is told by the command that holds it).
on_unexpected_failure() {
  local rc=$1 command=$2 line=$3 file=$4
  [ "$BASH_SUBSHELL" -eq 0 ] || return 0
  printf 'erro: a etapa "%s" falhou: o comando "%s" (%s, linha %s) terminou com o código %s\n' \
    "$VELBROOK_STEP" "$command" "${file#"$VELBROOK_ROOT"/}" "$line" "$rc" >&2
}
set -E
trap 'on_unexpected_failure $? "$BASH_COMMAND" "$LINENO" "${BASH_SOURCE[0]:-$0}"' ERR

# Debian packages the build, the tests and the program need.
VELBROOK_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-private-dev qt6-charts-dev libqt6sql6-ibase libqt6sql6-mysql
  # Qt Charts' CMake package asks for Qt's OpenGL module.
  libqt6opengl6-dev
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
  mariadb-server-core mariadb-client libmariadb-dev
  libzip-dev libxlsxwriter-dev libsodium-dev
  xvfb xauth poppler-utils fonts-dejavu-core fonts-liberation iputils-ping unzip
  # Qt's own texts in Portuguese, the icon theme behind the desktop's (its
  # pictures are SVG) and the Brazilian locale the programs run with.
  qt6-translations-l10n breeze-icon-theme libqt6svg6 locales
  # The desktop's opener of links, the manual and the sheets; it tells a
  # file's type with "file" (the desktop's program for .xlsx must be
  # installed on its own).
  xdg-utils file
)

# The locale of the programs' dates (dd/MM/yyyy).
VELBROOK_LOCALE=pt_BR.UTF-8

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo "$@"
  else die "é preciso ser root (ou ter sudo) para instalar pacotes: $*"
  fi
}

# Installs the missing packages (apt's output goes to build/pacotes.log) and
# makes the programs' locale available.
ensure_packages() {
  local missing=() p installed log=$VELBROOK_BUILD/pacotes.log
  # One query for all of them: one per package takes seconds on a busy machine.
  # dpkg-query exits 1 when any of them is unknown to it (never installed):
  # that is an answer, not a failure, so its status is not the pipeline's.
  installed=" $( { dpkg-query -W -f='${Package}:${Status}\n' "${VELBROOK_PACKAGES[@]}" 2>/dev/null || true; } \
    | awk -F: '$2 == "install ok installed" { sub(/:.*/, "", $1); printf "%s ", $1 }')"
  for p in "${VELBROOK_PACKAGES[@]}"; do
    [[ $installed == *" $p "* ]] || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    mkdir -p "$VELBROOK_BUILD"
    if [ ${#missing[@]} -eq 1 ]; then say "      instalando 1 pacote: ${missing[*]}"
    else say "      instalando ${#missing[@]} pacotes: ${missing[*]}"; fi
    export DEBIAN_FRONTEND=noninteractive
    { as_root apt-get update -q && as_root apt-get install -y -q --no-install-recommends "${missing[@]}"; } \
      >"$log" 2>&1 || { tail -20 "$log" >&2; die "não foi possível instalar os pacotes (veja $log)"; }
  fi
  ensure_locale
}

# Generates VELBROOK_LOCALE when the system lacks it (a shell or program
# that asks for a missing locale warns and falls back to "C").
ensure_locale() {
  local name=${VELBROOK_LOCALE%%.*}
  locale -a 2>/dev/null | grep -qix "$name\.utf-\?8" && return 0
  say "      gerando o locale $VELBROOK_LOCALE"
  if grep -q "^# *$VELBROOK_LOCALE UTF-8" /etc/locale.gen 2>/dev/null; then
    as_root sed -i "s/^# *$VELBROOK_LOCALE UTF-8/$VELBROOK_LOCALE UTF-8/" /etc/locale.gen
  elif ! grep -q "^$VELBROOK_LOCALE UTF-8" /etc/locale.gen 2>/dev/null; then
    printf '%s UTF-8\n' "$VELBROOK_LOCALE" | as_root tee -a /etc/locale.gen >/dev/null
  fi
  as_root locale-gen >/dev/null || die "não foi possível gerar o locale $VELBROOK_LOCALE"
}

configure_project() {
  [ -f "$VELBROOK_BUILD/build.ninja" ] && return 0
  cmake -S "$VELBROOK_ROOT" -B "$VELBROOK_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    || die "a configuração do CMake falhou"
}

# build_project [TARGET...]: everything, or only the targets named.
build_project() {
  local jobs targets=()
  jobs=${VELBROOK_JOBS:-$(nproc 2>/dev/null || echo 2)}
  [ $# -gt 0 ] && targets=(--target "$@")
  configure_project
  cmake --build "$VELBROOK_BUILD" -j "$jobs" "${targets[@]}" || die "a compilação falhou"
}

# build_quietly TARGET...: builds the targets with the compiler's output in
# build/compilacao.log and one progress line on the terminal (a line per
# tenth of the work when the output is not a terminal).
build_quietly() {
  local log=$VELBROOK_BUILD/compilacao.log
  mkdir -p "$VELBROOK_BUILD"
  : >"$log"
  if ! build_project "$@" 2>&1 | show_progress "$log"; then
    tail -30 "$log" >&2
    die "a compilação falhou (veja $log)"
  fi
}

# Copies standard input to the log and shows Ninja's "[done/total]" counts.
show_progress() {
  local line done total pct shown=-1 terminal=no
  [ -t 1 ] && terminal=yes
  exec 3>>"$1"
  while IFS= read -r line; do
    printf '%s\n' "$line" >&3
    if [[ $line == "ninja: no work to do." ]]; then
      say "      nada a compilar"
      continue
    fi
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
    done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
    [ "$done" -gt 0 ] || continue
    pct=$((100 * done / total))
    if [ "$terminal" = yes ]; then
      printf '\r      compilando: %d de %d passos (%d%%)' "$done" "$total" "$pct"
      shown=$pct
    elif [ $((pct / 10)) -ne "$shown" ]; then
      shown=$((pct / 10))
      say "      compilando: $done de $total passos ($pct%)"
    fi
  done
  if [ "$terminal" = yes ] && [ "$shown" -ge 0 ]; then printf '\n'; fi
  exec 3>&-
}

# "1 min 05 s" for a number of seconds.
duration() {
  local s=$1
  if [ "$s" -ge 60 ]; then printf '%d min %02d s' $((s / 60)) $((s % 60)); else printf '%d s' "$s"; fi
}

# Something listens on 127.0.0.1 at port $1.
port_answers() {
  [ -n "$1" ] && (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# wants_private_server ADDRESS PORT MARKER SERVER_DIR: whether scripts/run
# starts (or reuses) the private server of SERVER_DIR for settings naming
# ADDRESS:PORT whose servidor/servidor_privado is MARKER: for a loopback
# address only, and then for a file written for that folder, or when nothing
# answers at the port. A server that answers for a file written elsewhere is
# someone else's: it is used as it is.
wants_private_server() {
  local address=$1 port=$2 marker=$3 server_dir=$4
  case $address in
    127.0.0.1|localhost) ;;
    *) return 1 ;;
  esac
  [ -n "$marker" ] && [ "$marker" = "$server_dir" ] && return 0
  ! port_answers "$port"
}

# A port on 127.0.0.1 that nothing listens on, from $1 upwards.
free_port() {
  local p=$1
  while (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; do p=$((p + 1)); done
  echo "$p"
}

# start_private_server DIR PORT
# Starts a MariaDB server of our own: data, socket and pid file under DIR,
# listening on 127.0.0.1 only; never the system service. Reuses DIR's data.
# Sets MYSQL_SOCKET, MYSQL_PORT, MYSQL_PIDFILE.
start_private_server() {
  local dir=$1 port=$2
  mkdir -p "$dir"
  MYSQL_PIDFILE=$dir/mariadbd.pid
  MYSQL_SOCKET=$dir/mariadbd.sock
  # A Unix socket path must fit in 107 bytes.
  if [ ${#MYSQL_SOCKET} -gt 100 ]; then
    local short="/tmp/velbrook-mysql-$(id -u)-$(printf '%s' "$dir" | md5sum | cut -c1-8)"
    mkdir -p "$short"
    MYSQL_SOCKET=$short/mariadbd.sock
  fi
  if [ -f "$MYSQL_PIDFILE" ] && kill -0 "$(cat "$MYSQL_PIDFILE")" 2>/dev/null; then
    MYSQL_PORT=$(cat "$dir/port")
    return 0
  fi
  rm -f "$MYSQL_PIDFILE" "$MYSQL_SOCKET"
  local user_opt=()
  [ "$(id -u)" -eq 0 ] && user_opt=(--user=root)
  if [ ! -d "$dir/data/mysql" ]; then
    rm -rf "$dir/data"
    mariadb-install-db --no-defaults --datadir="$dir/data" "${user_opt[@]}" \
      --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1 \
      || die "mariadb-install-db falhou (veja $dir/install.log)"
  fi
  # Another server may take the free port first: try a few.
  local attempt pid i
  for attempt in 1 2 3 4 5; do
    MYSQL_PORT=$(free_port "$port")
    : >"$dir/mariadbd.err"
    mariadbd --no-defaults --datadir="$dir/data" --socket="$MYSQL_SOCKET" \
      --pid-file="$MYSQL_PIDFILE" --port="$MYSQL_PORT" --bind-address=127.0.0.1 \
      --skip-name-resolve --log-error="$dir/mariadbd.err" "${user_opt[@]}" \
      --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
      --innodb-buffer-pool-size=128M --innodb-flush-log-at-trx-commit=2 \
      --max-connections=200 >/dev/null 2>&1 &
    pid=$!
    for i in $(seq 1 300); do
      if mysqladmin --no-defaults --socket="$MYSQL_SOCKET" -uroot ping >/dev/null 2>&1; then
        echo "$MYSQL_PORT" >"$dir/port"
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    grep -q 'Address already in use' "$dir/mariadbd.err" 2>/dev/null || break
    port=$((MYSQL_PORT + 1))
  done
  tail -20 "$dir/mariadbd.err" >&2 2>/dev/null
  die "o servidor MariaDB privado não iniciou (veja $dir/mariadbd.err)"
}

stop_private_server() {
  local pidfile=$1 pid
  [ -f "$pidfile" ] || return 0
  pid=$(cat "$pidfile")
  kill "$pid" 2>/dev/null || return 0
  local i
  for i in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

# mysql_root [args...]: the client as the server's root, through the socket.
mysql_root() {
  mysql --no-defaults --socket="$MYSQL_SOCKET" -uroot --default-character-set=utf8mb4 "$@"
}

random_secret() {
  head -c 18 /dev/urandom | base64 | tr -d '/+=' | cut -c1-20
}

# The exchange's host of the quote-history files (the central quote page
# names it): a quote page on it gets the dialog that picks the file.
VELBROOK_HOST_COTACOES=bvmf.bmfbovespa.com.br

# ensure_settings FILE CPF [SERVER_DIR]: the settings file of a new
# installation (mode 0600, the administrator's CPF given, a fresh password
# for the central account) when there is none; a file written here names in
# servidor/servidor_privado the private server folder it was written for
# (the programs do not read it). In a file an earlier run wrote, an empty
# quote-history host gets the exchange's: without it the download action
# never showed its dialog. A value of the user's own stays.
ensure_settings() {
  local file=$1 cpf=$2 server_dir=${3:-}
  if [ -f "$file" ]; then
    if grep -q '^host_cotacoes_historicas=$' "$file"; then
      sed -i "s|^host_cotacoes_historicas=\$|host_cotacoes_historicas=$VELBROOK_HOST_COTACOES|" "$file"
      say "      servidor dos arquivos de cotações posto na configuração: $VELBROOK_HOST_COTACOES"
    fi
    chmod 600 "$file"
    return 0
  fi
  (umask 077; cat >"$file" <<INI
[servidor]
endereco=127.0.0.1
porta=33060
banco=remoto
endereco_desenvolvimento=
conta_producao=velbrook
conta_desenvolvimento=velbrook
senha=$(random_secret)
servidor_privado=$server_dir

[firebird]
usuario=SYSDBA
senha=

[geral]
cpf_administrador=$cpf
site=localhost

[paginas]
pesquisa=
pesquisa_nome=
cotacoes=
calendario_desdobramentos=
host_cotacoes_historicas=$VELBROOK_HOST_COTACOES

[assinatura]
chave_publica=
chave_publica_scripts=
arquivo_chave_scripts=
INI
  )
  say "      arquivo de configuração criado: $file"
}

# place_local_database DATA_DIR DATABASE [BUILD_BACKUP]: a new installation's
# local database, placed as Merisk places it: DATABASE (the build's, the
# schema with its seed rows) copied into DATA_DIR, the folder and the file
# the user's alone, only when DATA_DIR holds neither ACOES.FDB nor ACOES.fbk.
# A backup is never placed: the data folder's ACOES.fbk is the
# installation's own, written by the program's care, and Merisk, Quellor and
# the start-up rebuild restore it over the database. An ACOES.fbk with the
# bytes of BUILD_BACKUP (the build's backup of the empty schema, which
# earlier set-ups put there) is no installation's own and is taken away.
place_local_database() {
  local dir=$1 database=$2 build_backup=${3:-} tmp
  [ -f "$database" ] || die "o banco local não foi gerado: $database"
  if [ -n "$build_backup" ] && [ -f "$dir/ACOES.fbk" ] && cmp -s "$build_backup" "$dir/ACOES.fbk"; then
    rm -f "$dir/ACOES.fbk"
    say "      removida de $dir a cópia do banco vazio que uma preparação anterior pôs lá"
  fi
  if [ -e "$dir/ACOES.FDB" ] || [ -e "$dir/ACOES.fbk" ]; then
    say "      banco local da instalação mantido em $dir"
    return 0
  fi
  mkdir -p "$dir" && chmod 700 "$dir" || die "não foi possível preparar a pasta de dados $dir"
  # A copy under another name takes the database's place in one rename: an
  # interrupted copy never passes for a database.
  tmp=$(mktemp "$dir/.ACOES.FDB.XXXXXX") || die "não foi possível escrever na pasta de dados $dir"
  if ! { cp "$database" "$tmp" && chmod 600 "$tmp" && mv -f "$tmp" "$dir/ACOES.FDB"; }; then
    rm -f "$tmp"
    die "não foi possível copiar o banco local para $dir"
  fi
  say "      banco local novo posto em $dir"
}

# load_central DB APP_USER APP_PASSWORD ADMIN_CPF
# (Re)creates database DB from the central schema and seed (the administrator's
# rows under ADMIN_CPF) and grants the application account what the programs use.
load_central() {
  local db=$1 user=$2 password=$3 cpf=$4
  local central=$VELBROOK_ROOT/db/central
  [[ $cpf =~ ^[0-9]{11}$ ]] || die "CPF do administrador inválido (11 dígitos): '$cpf'"
  mysql_root -e "DROP DATABASE IF EXISTS \`$db\`; CREATE DATABASE \`$db\` CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;" \
    || die "não foi possível criar o banco $db"
  mysql_root "$db" <"$central/schema.sql" || die "o esquema central não carregou"
  sed -e "s/@CPF_ADMINISTRADOR@/$cpf/g" "$central/seed.sql" | mysql_root "$db" \
    || die "a carga inicial central falhou"
  # Every year the exchange's quote files cover, up to next year: a past
  # year's files then import across their holidays.
  "$VELBROOK_BUILD/db/central/gera_feriados_sql" --ate "$(( $(date +%Y) + 1 ))" \
    | mysql_root "$db" || die "os feriados não carregaram"
  # The password goes through standard input, never on a command line.
  mysql_root <<SQL || die "não foi possível criar a conta $user"
CREATE USER IF NOT EXISTS '$user'@'%' IDENTIFIED BY '$password';
ALTER USER '$user'@'%' IDENTIFIED BY '$password';
SQL
  sed -e "s/@BANCO@/$db/g" -e "s/@CONTA@/$user/g" "$central/grants.sql" | mysql_root \
    || die "as permissões da conta $user falharam"
}

# start_test_central: the private server of the tests and benches, under
# build/test-server, with its accounts and the central schema, stopped when
# the calling script exits. Exports what the test and bench programs read.
start_test_central() {
  local server_dir=$VELBROOK_BUILD/test-server
  start_private_server "$server_dir" 33306
  trap 'stop_private_server "$MYSQL_PIDFILE"' EXIT

  # Accounts of the test server only: an administrator for the fixtures,
  # which create a fresh central database per suite, and the application
  # account.
  local secrets=$server_dir/contas
  if [ ! -f "$secrets" ]; then
    (umask 077; printf 'ADMIN_PASSWORD=%s\nAPP_PASSWORD=%s\n' "$(random_secret)" "$(random_secret)" >"$secrets")
  fi
  # shellcheck disable=SC1090
  source "$secrets"
  mysql_root <<SQL || die "não foi possível criar a conta de testes"
CREATE USER IF NOT EXISTS 'velbrook_testes'@'localhost' IDENTIFIED BY '$ADMIN_PASSWORD';
ALTER USER 'velbrook_testes'@'localhost' IDENTIFIED BY '$ADMIN_PASSWORD';
GRANT ALL PRIVILEGES ON *.* TO 'velbrook_testes'@'localhost' WITH GRANT OPTION;
SQL
  # A valid CPF (check digits right) that no real person is expected to use here.
  local cpf_administrador=41809327504
  load_central remoto velbrook "$APP_PASSWORD" "$cpf_administrador"
  (umask 077; printf '[client]\nuser=velbrook_testes\npassword=%s\nsocket=%s\n' \
    "$ADMIN_PASSWORD" "$MYSQL_SOCKET" >"$server_dir/admin.cnf")

  export VELBROOK_TEST_MYSQL_PORT=$MYSQL_PORT
  export VELBROOK_TEST_MYSQL_SOCKET=$MYSQL_SOCKET
  export VELBROOK_TEST_MYSQL_ADMIN_CNF=$server_dir/admin.cnf
  export VELBROOK_TEST_MYSQL_ADMIN_USER=velbrook_testes
  export VELBROOK_TEST_MYSQL_ADMIN_PASSWORD=$ADMIN_PASSWORD
  export VELBROOK_TEST_MYSQL_APP_USER=velbrook
  export VELBROOK_TEST_MYSQL_APP_PASSWORD=$APP_PASSWORD
  export VELBROOK_TEST_CPF_ADMINISTRADOR=$cpf_administrador
}
