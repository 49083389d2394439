#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need,
# only those that are missing. Sourced by ./run and ./test.
set -euo pipefail

TALVIR_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libpq-dev sqlite3
  libxlsxwriter-dev libcurl4-openssl-dev libssl-dev qtkeychain-qt6-dev
  postgresql postgresql-contrib
  xvfb xauth openbox libxcb1-dev fonts-dejavu-core poppler-utils openssl
  faketime libfaketime
)

talvir_install_deps() {
  local missing=()
  for p in "${TALVIR_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# talvir_build DIR [CMAKE OPTION ...]: everything, the tests and benchmarks included.
# With TALVIR_TARGETS set (names separated by blanks), only those targets;
# TALVIR_JOBS caps the parallel compiles (all cores otherwise), for builds
# that share the machine.
talvir_build() {
  local dir="$1"
  shift
  # ccache hashes paths relative to the project's root, so a clone in another
  # folder (CI's, a second work tree) reuses what this machine compiled before.
  export CCACHE_BASEDIR="$TALVIR_ROOT"
  export CCACHE_NOHASHDIR=true
  local gen=()
  if [ ! -f "$dir/CMakeCache.txt" ]; then gen=(-G Ninja); fi
  cmake -S "$TALVIR_ROOT" -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  local targets=()
  if [ -n "${TALVIR_TARGETS:-}" ]; then
    read -r -a names <<<"$TALVIR_TARGETS"
    targets=(--target "${names[@]}")
  fi
  cmake --build "$dir" -j"${TALVIR_JOBS:-$(nproc)}" "${targets[@]}"
}
