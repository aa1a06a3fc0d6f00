#!/usr/bin/env bash
# Seeds a demo database that Korvex has upgraded with what the expected execution needs: unit
# types, three units, an adopted budget resolution of the given year (default: this year) and
# an adopted plan of every unit with revenue and expenditure lines split by financing source.
#   scripts/demo-wykonanie.sh <file.fdb> [year]
set -euo pipefail
file=${1:?database file}
rok=${2:-$(date +%Y)}
[[ "$rok" =~ ^[0-9]{4}$ ]] || { echo "year must have four digits: $rok" >&2; exit 1; }
isql-fb -q -b -ch UTF8 "$file" -user SYSDBA <<SQL
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE u INTEGER;
  DECLARE jb INTEGER;
  DECLARE v INTEGER;
  DECLARE idd INTEGER;
  DECLARE zf1 INTEGER;
  DECLARE zf2 INTEGER;
  DECLARE i INTEGER;
BEGIN
  UPDATE OR INSERT INTO KX_LATA (ROKB) VALUES ('$rok') MATCHING (ROKB);
  UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('U', 'Urząd') MATCHING (TYP_JB);
  UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('S', 'Szkoła') MATCHING (TYP_JB);
  INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, SKROT, NAZWA, ID_TYP)
    VALUES (0, 'W', 'WL', 'Własne', 'Środki własne', 1) RETURNING ID_ZRFIN INTO :zf1;
  INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, SKROT, NAZWA, ID_TYP)
    VALUES (0, 'W', 'UE', 'UE', 'Środki unijne', 1) RETURNING ID_ZRFIN INTO :zf2;
  INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, DATA_UOD, KOLEJ_U, NR_U)
    VALUES (0, '$rok', 9, 'KX', 0, '$rok-01-02', '$rok-01-02', 1, 'I/1/$rok') RETURNING ID_UCHWALY INTO :u;
  i = 0;
  WHILE (i < 3) DO
  BEGIN
    INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA, DPOCZ, DKON, ID_PARENT)
      VALUES (0, IIF(:i = 0, 'UG', 'SP' || :i), IIF(:i = 0, 'U', 'S'),
              IIF(:i = 0, 'Urząd Gminy', 'Szkoła Podstawowa nr ' || :i), '2001-01-01', '2080-12-31', 0)
      RETURNING ID_JB INTO :jb;
    INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY)
      VALUES (0, :jb, '$rok', 9, 1, :u) RETURNING IDSPRAW INTO :v;
    INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW)
      VALUES (0, :v, 0, '756', '75615', '031', '0', 120000 + 1000 * :i, 'D');
    INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW)
      VALUES (0, :v, 0, '801', '80101', '083', '0', 4500 + 100 * :i, 'D');
    INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW)
      VALUES (0, :v, 0, '801', '80101', '401', '0', 380000 + 5000 * :i, 'W') RETURNING IDD INTO :idd;
    INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, RODZAJ, ROKB, IDD, ID_UCHWALY)
      VALUES (0, '$rok', :zf1, 380000 + 5000 * :i, 'W', '$rok', :idd, :u);
    INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW)
      VALUES (0, :v, 0, '801', '80101', '421', '0', 25000, 'W') RETURNING IDD INTO :idd;
    INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, RODZAJ, ROKB, IDD, ID_UCHWALY)
      VALUES (0, '$rok', :zf1, 15000, 'W', '$rok', :idd, :u);
    INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, RODZAJ, ROKB, IDD, ID_UCHWALY)
      VALUES (0, '$rok', :zf2, 10000, 'W', '$rok', :idd, :u);
    INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW)
      VALUES (0, :v, 0, '801', '80101', '430', '0', 18000, 'W') RETURNING IDD INTO :idd;
    INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, RODZAJ, ROKB, IDD, ID_UCHWALY)
      VALUES (0, '$rok', :zf1, 18000, 'W', '$rok', :idd, :u);
    i = i + 1;
  END
END^
SET TERM ; ^
COMMIT;
SQL
