#!/usr/bin/env bash
# Creates a new embedded database file with the base schema of sql/ (when there is one).
#   scripts/newdb.sh <file.fdb>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
file=${1:?database file}
[ -e "$file" ] && { echo "already exists: $file" >&2; exit 1; }
script=$(mktemp)
trap 'rm -f "$script"' EXIT
{
  printf "CREATE DATABASE '%s' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1250;\n" "${file//\'/\'\'}"
  if [ -f "$root/sql/base.sql" ]; then cat "$root/sql/base.sql"; fi
  printf "\nCOMMIT;\n"
} > "$script"
isql-fb -q -ch UTF8 -b -i "$script"
