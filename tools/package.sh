#!/usr/bin/env bash
# Builds the release from scratch and the .deb with CPack, then checks the
# package: its version against the program's own, its desktop entry and
# AppStream data, and lintian. Prints the path of the .deb last.
# Usage: tools/package.sh [build directory, default build-package]
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh --package
build="${1:-build-package}"
rm -rf "$build"

# Debian's own compiler and linker flags (hardening, fortify, relro).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# The caption carries the build date by rule; GCC takes it from
# SOURCE_DATE_EPOCH where that is set, so the build stays reproducible.
cppflags="$(dpkg-buildflags --get CPPFLAGS) -Wno-date-time"
cxxflags="$(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DLUMERA_BUILD_TESTS=OFF \
  -DLUMERA_BUILD_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build "$build" -j2
(cd "$build" && cpack -G DEB)

deb="$(ls "$build"/lumera-control_*.deb)"
version="$(dpkg-deb -f "$deb" Version)"
caption="$("$build/lumera-control" --version)"
if [ "$caption" != "Lumera Control Tool  V$version" ]; then
  echo "package version $version does not match the program's \"$caption\"" >&2
  exit 1
fi

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml

echo "lintian:"
lintian --display-info "$deb" || { echo "lintian found errors" >&2; exit 1; }
echo "$deb"
