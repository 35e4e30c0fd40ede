-- Subsystem 1: application frame and administration.

CREATE TABLE LOG_SISTEMA (
    EMPRESA INTEGER NOT NULL,
    USUARIO INTEGER NOT NULL,
    NUMERO INTEGER NOT NULL,
    DATA TIMESTAMP,
    TELA_SISTEMA INTEGER,
    REFERENCIA VARCHAR(250),
    OBSERVACAO VARCHAR(4000),
    STATUS VARCHAR(20),
    CONSTRAINT PK_LOG_SISTEMA PRIMARY KEY (EMPRESA, USUARIO, NUMERO)
);
CREATE INDEX IDXDATA_LOG_SISTEMA ON LOG_SISTEMA (DATA);
-- History rows are numbered per company and user (BUSCA_ULTIMO_LOG); this
-- sequence is kept for databases whose rows an earlier version numbered from it.
CREATE SEQUENCE GEN_LOG_SISTEMA;

-- One row per numbering shared by every company (orders numbered over all
-- companies, say): a station drawing such a number locks its row until it
-- commits, so two companies never draw the same number.
CREATE TABLE NUMERACAO (
    ESCOPO VARCHAR(31) NOT NULL,
    CONSTRAINT PK_NUMERACAO PRIMARY KEY (ESCOPO)
);

SET TERM ^ ;
CREATE PROCEDURE BUSCA_ULTIMO_LOG (E_EMPRESA INTEGER, E_USUARIO INTEGER)
RETURNS (S_NUMERO INTEGER)
AS
BEGIN
    SELECT MAX(NUMERO) FROM LOG_SISTEMA
     WHERE EMPRESA = :E_EMPRESA AND USUARIO = :E_USUARIO
      INTO :S_NUMERO;
    IF (S_NUMERO IS NULL) THEN
        S_NUMERO = 0;
    SUSPEND;
END^
SET TERM ; ^
