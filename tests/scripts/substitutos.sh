# Sourced by the set-up's shell tests: their scratch folder (removed at the
# end), the failure count and report, and stand-ins on $bin for the system's
# package tools and locale list, so that nothing is installed for real.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { printf 'FALHOU [%s]: %s\n' "$case_name" "$*" >&2; failures=$((failures + 1)); }

# The stand-ins. dpkg-query answers as the real one does: a line per known
# package, an error line and exit status 1 for each unknown one.
bin=$work/bin
mkdir -p "$bin"
cat >"$bin/dpkg-query" <<'SH'
#!/usr/bin/env bash
shift 2  # -W -f=FORMAT
rc=0
for p in "$@"; do
  if [[ " ${STANDIN_MISSING:-} " == *" $p "* ]]; then
    echo "dpkg-query: no packages found matching $p" >&2
    rc=1
  else
    echo "$p:install ok installed"
  fi
done
exit $rc
SH
cat >"$bin/apt-get" <<'SH'
#!/usr/bin/env bash
printf '%s\n' "$*" >>"$STANDIN_LOG/apt-get"
if [ -n "${STANDIN_APT_FAILS:-}" ] && [ "$1" = install ]; then
  echo "E: Unable to locate package ${!#}"
  exit 100
fi
exit 0
SH
cat >"$bin/sudo" <<'SH'
#!/usr/bin/env bash
exec "$@"
SH
# The programs' locale is there: the set-up must not touch /etc/locale.gen.
cat >"$bin/locale" <<'SH'
#!/usr/bin/env bash
printf 'C\nC.utf8\npt_BR.utf8\n'
SH
