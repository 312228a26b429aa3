#!/bin/sh
# Runs Windows programs under wine64 in a prefix of the build's own.
#   wine.sh <wine64> <prefix> start        starts the wine server and prepares the prefix
#   wine.sh <wine64> <prefix> stop         stops the wine server
#   wine.sh <wine64> <prefix> run <program> [arguments]
# The server is started with every stream redirected, so its helper processes keep no pipe
# of the caller (ctest waits for those) open.
set -eu
wine64=$1 prefix=$2 action=$3
shift 3
wineserver=$(dirname "$wine64")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
export WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$prefix"
case "$action" in
  start)
    # Fails harmlessly when a server of this prefix already runs.
    "$wineserver" -p </dev/null >/dev/null 2>&1 || true
    "$wine64" wineboot </dev/null >/dev/null 2>&1
    ;;
  stop)
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    ;;
  run)
    exec "$wine64" "$@" </dev/null
    ;;
  *)
    echo "wine.sh: unknown action $action" >&2
    exit 2
    ;;
esac
