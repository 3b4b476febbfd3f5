#!/usr/bin/env bash
# Fails, naming the files, when clang-format would change any C++ file of the project
# (src, tests, driver, bench, fuzz). Usage: check_format.sh [project directory]. Exits 77,
# which CTest reports as skipped, when clang-format is not installed.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 1
format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$format" >/dev/null 2>&1; then
    echo "skipped: $format is not installed (scripts/setup.sh installs it)" >&2
    exit 77
fi
mapfile -d '' files < <(find src tests driver bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) \
    -print0 | sort -z)
if report=$("$format" --dry-run -Werror "${files[@]}" 2>&1); then
    echo "${#files[@]} files as clang-format leaves them"
    exit 0
fi
unformatted=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' \
    <<<"$report" | sort -u)
if [ -z "$unformatted" ]; then
    echo "$report" >&2  # clang-format itself failed: say why
    exit 1
fi
echo "clang-format would change these files:" >&2
echo "$unformatted" | sed 's/^/  /' >&2
echo "format them with: clang-format -i $(echo $unformatted)" >&2
exit 1
