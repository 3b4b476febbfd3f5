#!/usr/bin/env bash
# Builds the Debian package: a release build of the door alone in BUILD-DIR, with the
# games layout (/usr/games, /usr/share/games/ruf) and Debian's hardening flags, packaged by
# CPack; the .deb is copied into OUT-DIR. Exits 77 ("skipped") when a Debian tool it needs
# is missing.
set -euo pipefail
usage="usage: scripts/deb.sh BUILD-DIR OUT-DIR [JOBS]"
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${1:?$usage}"
out_dir="${2:?$usage}"
jobs="${3:-$(nproc)}"

# An old package never stands in for one this run could not build.
mkdir -p "$out_dir"
rm -f "$out_dir"/ruf_*.deb
for tool in dpkg-deb dpkg-shlibdeps dpkg-buildflags file; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (scripts/setup.sh installs dpkg-dev and file)"
        exit 77
    fi
done

# Every hardening feature Debian has, bind-now and PIE included; linked to the shared
# libraries, as Debian wants, so that their security updates reach the door.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
rm -f "$build_dir"/ruf_*.deb
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUF_TESTS=OFF -DRUF_STATIC=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games \
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build_dir" -j "$jobs"
(cd "$build_dir" && cpack -G DEB)
cp "$build_dir"/ruf_*.deb "$out_dir"/
