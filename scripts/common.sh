# Shared by ./run, ./test and the other scripts: paths, build settings, package set-up.
# shellcheck shell=bash
KX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KX_BUILD_DIR=${KX_BUILD_DIR:-$KX_ROOT/build}
KX_JOBS=${KX_JOBS:-$(nproc)}

# ccache: the same cache serves checkouts in other folders of this machine.
export CCACHE_BASEDIR=$KX_ROOT
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

KX_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-translations-l10n libgl-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libmariadb-dev libxml2-dev libxslt1-dev libssl-dev libzip-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  poppler-utils python3-openpyxl unrtf fonts-dejavu-core fontconfig xvfb xauth
)

kx_log() { printf '==> %s\n' "$*" >&2; }

kx_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages that are missing; quiet and quick when none is.
kx_setup() {
  local missing=()
  for p in "${KX_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    kx_log "installing: ${missing[*]}"
    kx_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    kx_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
  kx_configure_firebird
}

# Several programs of one workstation share an embedded database file (Korvex beside the
# register, isql-fb or gbak for a backup): the engine runs as SuperClassic, where each
# attachment has its own page cache and the processes meet in the lock manager. The default
# (Super) opens a file for one process only. A server started from this installation runs as
# SuperClassic too; its clients see no difference.
KX_FB_CONF=${KX_FB_CONF:-/etc/firebird/3.0/firebird.conf}
kx_configure_firebird() {
  [ -f "$KX_FB_CONF" ] || return 0
  grep -Eq '^[[:space:]]*ServerMode[[:space:]]*=[[:space:]]*SuperClassic[[:space:]]*$' "$KX_FB_CONF" && return 0
  kx_log "setting ServerMode = SuperClassic in $KX_FB_CONF"
  if grep -Eq '^[[:space:]]*ServerMode[[:space:]]*=' "$KX_FB_CONF"; then
    kx_as_root sed -i -E 's/^[[:space:]]*ServerMode[[:space:]]*=.*/ServerMode = SuperClassic/' "$KX_FB_CONF"
  else
    printf '\nServerMode = SuperClassic\n' | kx_as_root tee -a "$KX_FB_CONF" >/dev/null
  fi
}

kx_build() {
  local type=${KX_BUILD_TYPE:-Debug}
  if [ ! -f "$KX_BUILD_DIR/build.ninja" ]; then
    kx_log "configuring $KX_BUILD_DIR ($type)"
    cmake -S "$KX_ROOT" -B "$KX_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
      -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" >/dev/null
  fi
  kx_log "building"
  cmake --build "$KX_BUILD_DIR" -j "$KX_JOBS" "$@"
}
