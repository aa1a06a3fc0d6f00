#!/usr/bin/env bash
# Seeds an upgraded demo database with what the unit plan needs until the windows that make it
# are built: the office unit type and one unit, and a working plan version of every unit under
# each resolution of the budget year that has none yet (run it again after "Plan - projekt" made
# its resolution). Safe to run more than once.
#   scripts/demo-budzetj.sh <file.fdb> [budget year, default the current one]
set -euo pipefail
file=${1:?database file}
year=${2:-$(date +%Y)}
[[ $year =~ ^[0-9]{4}$ ]] || { echo "not a year: $year" >&2; exit 1; }
isql-fb -q -b -ch UTF8 "$file" -user SYSDBA <<SQL
UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ, BUDZET) VALUES ('U', 'Urząd', 0, 1) MATCHING (TYP_JB);
INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA, DPOCZ, DKON, ID_PARENT)
  SELECT 0, 'UG', 'U', 'Urząd Gminy', '2001-01-01', '2080-12-31', 0 FROM RDB\$DATABASE
  WHERE NOT EXISTS (SELECT 1 FROM KX_S_JB WHERE KOD_JB = 'UG');
COMMIT;
UPDATE KX_S_JB SET ID_PARENT = ID_JB WHERE ID_PARENT = 0;
INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY, DATAROZP)
  SELECT 0, j.ID_JB, u.ROKB, 1, 1, u.ID_UCHWALY, CURRENT_DATE FROM KX_UCHWALY u CROSS JOIN KX_S_JB j
  WHERE u.ROKB = '$year' AND NOT EXISTS (SELECT 1 FROM KX_BUDZET_J b WHERE b.ID_UCHWALY = u.ID_UCHWALY
    AND b.ID_JB = j.ID_JB);
COMMIT;
SQL
