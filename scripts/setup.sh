#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, or says which are missing.
# The tests build the Debian package (dpkg-dev, file, lintian) and check the man page (man-db,
# groff-base). `setup.sh fuzz` adds the compiler and runtime of the fuzz build (clang with
# libFuzzer); `setup.sh deb` needs only what `make deb` does.
set -euo pipefail
packages=(cmake make g++ libgtest-dev tmux libncurses-dev ncurses-base
          dpkg-dev file lintian man-db groff-base clang-format)
case "${1:-}" in
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    deb) packages=(cmake make g++ dpkg-dev file) ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q "${missing[@]}"
else
    echo "ruf needs these packages; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
