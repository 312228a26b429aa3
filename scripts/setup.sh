#!/usr/bin/env bash
# Installs the Debian packages the project needs. Safe to run again: when everything is
# present it does nothing. Usage: scripts/setup.sh [native|sanitize|windows|macos-check|all]
set -euo pipefail

want="${1:-native}"

native=(build-essential cmake ninja-build ccache pkg-config
        libboost-dev librapidxml-dev libstb-dev nlohmann-json3-dev libtinygltf-dev
        libcli11-dev libfast-float-dev libgtest-dev libgmock-dev libbenchmark-dev libtiff-dev
        libnlopt-cxx-dev libtinyobjloader-dev
        chromium fonts-noto-cjk
        slurmctld slurmd slurm-client munge)
# Slurm and munge: the job-array test of "generate --shard slurm" starts a one-node cluster of
# its own (the packages' services are not used).
# The -posix compilers: the -win32 ones lack std::mutex and std::thread.
windows=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64
         binutils-mingw-w64-i686 mingw-w64-x86-64-dev mingw-w64-i686-dev wine64)
macos_check=(gobjc++ libgnustep-gui-dev gnustep-make)
# The sanitizer build uses clang (its undefined-behaviour checks include float-to-int
# conversions) with its runtime libraries.
sanitize=(clang libclang-rt-14-dev)

pkgs=("${native[@]}")
# Node.js and npm install the studio page's three.js and the browser checks' playwright-core
# into the build, and run the glTF validator in the tests; a machine may already have them
# from elsewhere, so only the commands are checked.
if ! command -v node > /dev/null || ! command -v npm > /dev/null; then pkgs+=(nodejs npm); fi
case "$want" in
  native) ;;
  sanitize) pkgs+=("${sanitize[@]}") ;;
  windows) pkgs+=("${windows[@]}") ;;
  macos-check) pkgs+=("${macos_check[@]}") ;;
  all) pkgs+=("${sanitize[@]}" "${windows[@]}" "${macos_check[@]}") ;;
  *) echo "setup.sh: unknown target '$want' (native, sanitize, windows, macos-check, all)" >&2; exit 2 ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "setup: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
