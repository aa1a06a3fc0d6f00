-- The units of a list of unit identifiers given as text, separated by commas. The list is only
-- compared, never run, so any other text simply matches no unit.
SET TERM ^ ;
CREATE PROCEDURE GET_JB_FROM_LIST (JEDNOSTKI VARCHAR(3000))
RETURNS (ID_JB INTEGER)
AS
DECLARE VARIABLE LISTA VARCHAR(3010);
BEGIN
  LISTA = ',' || REPLACE(COALESCE(JEDNOSTKI, ''), ' ', '') || ',';
  FOR SELECT J.ID_JB FROM KX_S_JB J
      WHERE POSITION(',' || J.ID_JB || ',' IN :LISTA) > 0
      INTO :ID_JB DO
    SUSPEND;
END^
SET TERM ; ^
GRANT SELECT ON KX_S_JB TO PROCEDURE GET_JB_FROM_LIST;
GRANT EXECUTE ON PROCEDURE GET_JB_FROM_LIST TO SYSDBA;
