#!/usr/bin/env bash
# The AT-SPI walk over every window of the catalogue, on a virtual display with its own session
# bus (the accessibility bus is started on it as a desktop starts it).
#   run_atspi.sh KELVO KELVO_CLI [WINDOW ...]
# Exits 77 (skipped) only where the accessibility bus cannot start here, and says why.
set -uo pipefail
kelvo=$1 cli=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)

skip() { echo "SKIPPED: $*" >&2; exit 77; }
command -v xvfb-run >/dev/null || skip "xvfb-run is missing (scripts/install-deps.sh installs xvfb)"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is missing (package dbus-daemon)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "the accessibility bus launcher is missing (package at-spi2-core)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is missing"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" --today 2026-12-12 demo "$work/data" >/dev/null || { echo "kelvo-cli demo failed" >&2; exit 1; }
export HOME="$work" XDG_RUNTIME_DIR="$work/run" NO_AT_BRIDGE=0
mkdir -m 700 "$work/run"

# A probe first: does anything answer on the accessibility bus of this session?
probe='import pyatspi,sys; sys.exit(0 if pyatspi.Registry.getDesktop(0) is not None else 1)'
dbus-run-session -- xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
  /usr/bin/python3 -c "$0" || exit 99
  exec /usr/bin/python3 "$@"' "$probe" "$here/atspi_walk.py" "$kelvo" "$work/data" "$@"
rc=$?
[ $rc -eq 99 ] && skip "the accessibility bus did not start in a private session"
exit $rc
