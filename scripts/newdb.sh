#!/usr/bin/env bash
# Creates a new embedded database file with the base schema of sql/ (when there is one) and
# loads the budget classification of data/ into it with the tool kx_klasyfikacja of the build
# (./run builds before it creates a database).
#   scripts/newdb.sh <file.fdb>
# Variables: KX_BUILD_DIR (build folder, default build/), KX_KLASYFIKACJA (the classification
# file, default data/KlasyfikacjaBudzetowa.csv).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
file=${1:?database file}
[ -e "$file" ] && { echo "already exists: $file" >&2; exit 1; }
loader=${KX_BUILD_DIR:-$root/build}/bin/kx_klasyfikacja
classification=${KX_KLASYFIKACJA:-$root/data/KlasyfikacjaBudzetowa.csv}
[ -x "$loader" ] || { echo "missing $loader: build first (./run --setup-only, or cmake --build)" >&2; exit 1; }
script=$(mktemp)
created=0
cleanup() {
  rm -f "$script"
  # a database the load refused is not left behind half made
  if [ "$created" = 1 ]; then rm -f "$file"; fi
}
trap cleanup EXIT
{
  printf "CREATE DATABASE '%s' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1250;\n" "${file//\'/\'\'}"
  if [ -f "$root/sql/base.sql" ]; then cat "$root/sql/base.sql"; fi
  printf "\nCOMMIT;\n"
} > "$script"
created=1
isql-fb -q -ch UTF8 -b -i "$script"
"$loader" "$file" "$classification"
created=0
