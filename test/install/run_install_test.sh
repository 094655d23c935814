#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and moves the prefix
# elsewhere, then builds the consumer program against it twice, through
# find_package(Orvane) and through pkg-config, and runs both; runs the
# installed program, and loads the installed Java natives into a JVM
# without any environment variable. Fails when an installed CMake or
# pkg-config file or run path names the build or source tree, or when
# orvane.pc lists other libraries than liborvane.so needs.
#
#   run_install_test.sh CMAKE BUILD_DIR SOURCE_DIR CXX [CXXFLAGS [JDK [PRELOAD]]]
#
# CXXFLAGS go to both consumer builds: a sanitizer build of the library
# needs its runtime in the program too, and PRELOAD (the sanitizer
# runtimes) in the JVM. Without JDK the Java natives are not tried.
set -euo pipefail
usage="usage: run_install_test.sh CMAKE BUILD_DIR SOURCE_DIR CXX [CXXFLAGS [JDK [PRELOAD]]]"
cmake_bin=${1:?$usage}
build_dir=$(cd "${2:?$usage}" && pwd -P)
source_dir=$(cd "${3:?$usage}" && pwd -P)
cxx=${4:?$usage}
read -r -a extra_flags <<<"${5:-}"
jdk=${6:-}
preload=${7:-}
consumer=$(cd "$(dirname "$0")/consumer" && pwd -P)

prefix=$(mktemp -d "${TMPDIR:-/tmp}/orvane-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

# Installed in one place, used from another.
"$cmake_bin" --install "$build_dir" --prefix "$prefix/staged" >/dev/null
mv "$prefix/staged" "$prefix/usr"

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

# orvane.pc names exactly the libraries that liborvane.so needs, apart from
# the compiler's own runtimes.
needed=$(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[lib\([^].]*\)\.so.*/\1/p' |
  grep -v -x -E 'c|m|stdc\+\+|gcc_s|ld-linux-x86-64|pthread|dl|asan|ubsan' | sort)
private=$(sed -n 's/^Libs.private://p' "$pc" | tr ' ' '\n' | sed -n 's/^-l//p' | sort)
[ "$needed" = "$private" ] ||
  fail "orvane.pc Libs.private lists '$(echo $private)', liborvane.so needs '$(echo $needed)'"

# The program runs from the prefix.
[ -x "$prefix/usr/bin/orvane" ] || fail "bin/orvane not installed"
answer=$(printf '(declare-const x (_ BitVec 8))(assert (= (bvmul #x03 x) #x01))(check-sat)' |
  "$prefix/usr/bin/orvane") || fail "installed bin/orvane failed"
[ "$answer" = "sat" ] || fail "installed bin/orvane answered '$answer'"
echo "bin/orvane: $answer"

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

# The Java natives load from the moved prefix through their own run path.
if [ -n "$jdk" ]; then
  jlib=$(find "$prefix/usr" -name 'liborvane-java.so' | head -n1)
  [ -n "$jlib" ] || fail "liborvane-java.so not installed"
  readelf -d "$jlib" | grep -E 'RPATH|RUNPATH' | grep -qF '[$ORIGIN]' ||
    fail "liborvane-java.so has no run path \$ORIGIN"
  readelf -d "$jlib" | grep -qF 'Library soname: [liborvane-java.so.' ||
    fail "liborvane-java.so has no versioned soname"
  natives="$source_dir/test/api/java/org/quinnet_lab/pelmora/solvers/orvane/api"
  "$jdk/bin/javac" -nowarn -d "$prefix/classes" "$natives"/*.java "$consumer/JavaConsumer.java"
  echo "Java natives:"
  env -u LD_LIBRARY_PATH ${preload:+LD_PRELOAD="$preload" ASAN_OPTIONS=handle_segv=0:detect_leaks=0} \
    "$jdk/bin/java" -Djava.library.path="$(dirname "$jlib")" -cp "$prefix/classes" JavaConsumer ||
    fail "the installed Java natives"
fi
echo "installed package works"
