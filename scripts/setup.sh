#!/usr/bin/env bash
# Installs the Debian packages the build needs (only when one is missing),
# then configures and builds in build/ with all cores.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make libgmp-dev libmpfr-dev libcadical-dev libsymfpu-dev
          libgtest-dev libgmock-dev libbenchmark-dev pkg-config z3 cvc5
          python3 openjdk-17-jdk-headless clang-format)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

build_type="${BUILD_TYPE:-RelWithDebInfo}"
# CI builds with warnings as errors.
werror=OFF
[ -z "${CI:-}" ] || werror=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE="$build_type" -DORVANE_WERROR="$werror" ${CMAKE_ARGS:-}
cmake --build build -j"$(nproc)"
