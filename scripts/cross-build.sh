#!/usr/bin/env bash
# Builds the Windows deliverables with Debian's MinGW-w64 cross compilers and checks them,
# and checks the macOS file dialog source against GNUstep's headers.
#
# Usage: scripts/cross-build.sh [win64] [win32] [win64-sessions] [macos-check]  (none: all)
#   win64        tavrik64.dll: build, export table, resources, and under wine64 loading it
#                and calling its exports, and the Windows file dialog's logic
#   win32        tavrik.dll: build, decorated export table, argument and stack bytes, resources
#   win64-sessions  the 64-bit module with the host's file dialog (so scripted sessions can
#                answer them), the headless host and the runner; sessions under wine64
#                compared with the same sessions of the native runner
#   macos-check  compile dialogs/filepath_dialog_macos.mm against GNUstep (Objective-C++)
#                and link it into a small program
# Build folders: build-cross-win64, build-cross-win32, build-cross-win64-sessions,
# build-cross-gnustep in the source tree,
# or in TAVRIK_CROSS_BUILD_DIR when set. The sessions need a native build with the runner and
# the sample data: TAVRIK_NATIVE_BUILD names one to reuse (e.g. "build" of scripts/test.sh),
# else build-cross-native is made (its runner, module and sample data only).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=${TAVRIK_CROSS_BUILD_DIR:-$src}
jobs=${TAVRIK_JOBS:-2}

targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(win64 win32 win64-sessions macos-check)

native_runner() {
  local dir=${TAVRIK_NATIVE_BUILD:-$out/build-cross-native}
  case "$dir" in /*) ;; *) dir=$src/$dir ;; esac
  [ -f "$dir/CMakeCache.txt" ] ||
    cmake -S "$src" -B "$dir" -G Ninja -DTAVRIK_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
  cmake --build "$dir" -j"$jobs" --target tavrik kelvo-host tavrik-sample >&2
  echo "$dir"
}

windows() {
  local arch=$1 dir=$out/build-cross-$2
  local start=$SECONDS
  local extra=() native
  if [ "$2" = win64-sessions ]; then
    native=$(native_runner)
    extra=(-DTAVRIK_CROSS_HOST=ON -DTAVRIK_FILE_DIALOG=host -DTAVRIK_NATIVE_BUILD_DIR="$native")
  fi
  cmake -S "$src" -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchain-mingw-$arch.cmake" \
    -DTAVRIK_MODULE_ONLY=ON -DTAVRIK_WERROR=ON -DCMAKE_BUILD_TYPE=Release "${extra[@]}"
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure
  echo "cross-build $2: built and checked in $((SECONDS - start)) s"
}

macos_check() {
  local dir=$out/build-cross-gnustep
  mkdir -p "$dir"
  # GNUstep's flags, with its header folder as a system folder (its headers are not
  # warning-clean); GCC has no ARC and no @autoreleasepool, which the source does not use.
  local objc_flags
  objc_flags=$(gnustep-config --objc-flags | sed 's/-I\(\/[^ ]*\)/-isystem \1/g')
  # shellcheck disable=SC2086
  g++ -x objective-c++ -std=c++17 $objc_flags -Wall -Wextra -Werror -I"$src" \
    -c "$src/dialogs/filepath_dialog_macos.mm" -o "$dir/filepath_dialog_macos.o"
  g++ -std=c++17 -Wall -Wextra -Werror -I"$src" -c "$src/dialogs/file_type_rules.cpp" \
    -o "$dir/file_type_rules.o"
  # Linked into a program that calls it (never run here: the panels need a display), so every
  # class and method the source names is resolved against the GNUstep libraries.
  g++ -std=c++17 -Wall -Wextra -Werror -I"$src" -c "$src/tests/dialogs/gnustep_link_check.cpp" \
    -o "$dir/gnustep_link_check.o"
  # shellcheck disable=SC2046
  g++ -o "$dir/gnustep_link_check" "$dir/gnustep_link_check.o" "$dir/filepath_dialog_macos.o" \
    "$dir/file_type_rules.o" $(gnustep-config --gui-libs)
  echo "macos-check: filepath_dialog_macos.mm compiles and links against GNUstep"
}

for t in "${targets[@]}"; do
  case "$t" in
    win64) windows x86_64 win64 ;;
    win32) windows i686 win32 ;;
    win64-sessions) windows x86_64 win64-sessions ;;
    macos-check) macos_check ;;
    *) echo "cross-build.sh: unknown target '$t' (win64, win32, win64-sessions, macos-check)" >&2; exit 2 ;;
  esac
done
