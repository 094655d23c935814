#!/usr/bin/env bash
# Installs a built tree into a temporary prefix, then builds the consumer
# program against it twice, through find_package(Orvane) and through
# pkg-config, and runs both. Fails when an installed CMake or pkg-config
# file names the build or source tree.
#
#   run_install_test.sh CMAKE BUILD_DIR SOURCE_DIR CXX [CXXFLAGS]
#
# CXXFLAGS go to both consumer builds: a sanitizer build of the library
# needs its runtime in the program too.
set -euo pipefail
usage="usage: run_install_test.sh CMAKE BUILD_DIR SOURCE_DIR CXX [CXXFLAGS]"
cmake_bin=${1:?$usage}
build_dir=$(cd "${2:?$usage}" && pwd -P)
source_dir=$(cd "${3:?$usage}" && pwd -P)
cxx=${4:?$usage}
read -r -a extra_flags <<<"${5:-}"
consumer=$(cd "$(dirname "$0")/consumer" && pwd -P)

prefix=$(mktemp -d "${TMPDIR:-/tmp}/orvane-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

"$cmake_bin" --install "$build_dir" --prefix "$prefix/usr" >/dev/null

fail() {
  echo "FAIL: $*"
  exit 1
}

lib=$(find "$prefix/usr" -name 'liborvane.so' | head -n1)
[ -n "$lib" ] || fail "liborvane.so not installed"
[ -f "$prefix/usr/include/orvane/orvane.h" ] || fail "public headers not installed"
pc=$(find "$prefix/usr" -name orvane.pc | head -n1)
[ -n "$pc" ] || fail "orvane.pc not installed"
config=$(find "$prefix/usr" -name OrvaneConfig.cmake | head -n1)
[ -n "$config" ] || fail "OrvaneConfig.cmake not installed"

# Nothing installed may point back into the trees it came from.
leaks=$(grep -rlF -e "$build_dir" -e "$source_dir" "$(dirname "$config")" "$pc" || true)
[ -z "$leaks" ] || fail "build or source tree named in: $leaks"
if readelf -d "$lib" | grep -E 'RPATH|RUNPATH' | grep -qF -e "$build_dir" -e "$source_dir"; then
  fail "liborvane.so keeps a run path into the build tree"
fi

# Once through the CMake package.
"$cmake_bin" -S "$consumer" -B "$prefix/cmake-build" \
  -DCMAKE_PREFIX_PATH="$prefix/usr" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="${extra_flags[*]}" >/dev/null
"$cmake_bin" --build "$prefix/cmake-build" >/dev/null
echo "find_package(Orvane):"
"$prefix/cmake-build/consumer" || fail "consumer built with find_package"

# Once through pkg-config; the installed library is found at run time
# through the run path given here.
command -v pkg-config >/dev/null || fail "pkg-config not found (scripts/setup.sh installs it)"
export PKG_CONFIG_PATH="$(dirname "$pc")"
read -r -a cflags <<<"$(pkg-config --cflags orvane)"
read -r -a libs <<<"$(pkg-config --libs orvane)"
libdir=$(pkg-config --variable=libdir orvane)
"$cxx" -std=c++17 "${extra_flags[@]}" "${cflags[@]}" "$consumer/main.cpp" -o "$prefix/pc-consumer" \
  "${libs[@]}" -Wl,-rpath,"$libdir"
echo "pkg-config orvane:"
"$prefix/pc-consumer" || fail "consumer built with pkg-config"
echo "installed package works"
