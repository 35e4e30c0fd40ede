-- Subsystem 8: invoice imports, instalments and shipping.

-- Only the company and customer are known so far; the key comes with the table's owner.
CREATE TABLE DUPLICATA (
    EMPRESA INTEGER NOT NULL,
    CLIENTE INTEGER
);

-- An older list of an invoice's due dates; deleting the invoice removes it.
CREATE TABLE NOTA_VENCIMENTOS (
    EMPRESA INTEGER NOT NULL,
    SERIE INTEGER NOT NULL,
    NUMERO INTEGER NOT NULL,
    PARCELA INTEGER NOT NULL,
    EMISSAO TIMESTAMP,
    VENCIMENTO TIMESTAMP,
    DIAS INTEGER,
    VALOR DOUBLE PRECISION,
    CONSTRAINT PK_NOTA_VENCIMENTOS PRIMARY KEY (EMPRESA, SERIE, NUMERO, PARCELA)
);
