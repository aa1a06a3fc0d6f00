-- The document types of a comma-separated list of identifiers. The list is read here number by
-- number and never run as a statement: anything but digits, blanks and single commas between
-- numbers is refused. An empty list gives no rows.
CREATE OR ALTER EXCEPTION BLEDNA_LISTA_TYPOW 'Lista typów dokumentów może zawierać tylko liczby oddzielone przecinkami';
SET TERM ^ ;
CREATE OR ALTER PROCEDURE SDOKUMENTYIN (LISTA_ID VARCHAR(8192))
RETURNS (PARAM_IN INTEGER)
AS
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE Z CHAR(1);
DECLARE VARIABLE LICZBA VARCHAR(20);
DECLARE VARIABLE LISTA VARCHAR(8192);
BEGIN
  LISTA = TRIM(COALESCE(LISTA_ID, ''));
  IF (LISTA = '') THEN EXIT;
  LISTA = LISTA || ',';
  N = CHAR_LENGTH(LISTA);
  I = 1;
  LICZBA = '';
  WHILE (I <= N) DO
  BEGIN
    Z = SUBSTRING(LISTA FROM I FOR 1);
    IF (Z = ',') THEN
    BEGIN
      IF (LICZBA = '') THEN EXCEPTION BLEDNA_LISTA_TYPOW;
      IF (EXISTS(SELECT 1 FROM FK_S_DOKUMENTY WHERE ID = CAST(:LICZBA AS BIGINT))) THEN
      BEGIN
        PARAM_IN = CAST(LICZBA AS BIGINT);
        SUSPEND;
      END
      LICZBA = '';
    END
    ELSE IF (Z BETWEEN '0' AND '9') THEN
    BEGIN
      -- a blank inside a number splits it: "1 2" is no number
      IF (LICZBA <> '' AND SUBSTRING(LISTA FROM I - 1 FOR 1) = ' ') THEN EXCEPTION BLEDNA_LISTA_TYPOW;
      IF (CHAR_LENGTH(LICZBA) >= 18) THEN EXCEPTION BLEDNA_LISTA_TYPOW;
      LICZBA = LICZBA || Z;
    END
    ELSE IF (Z <> ' ') THEN
      EXCEPTION BLEDNA_LISTA_TYPOW;
    I = I + 1;
  END
END^
SET TERM ; ^
GRANT SELECT ON FK_S_DOKUMENTY TO PROCEDURE SDOKUMENTYIN;
GRANT EXECUTE ON PROCEDURE SDOKUMENTYIN TO SYSDBA;
