-- Subsystem 8: invoice imports, instalments and shipping.

-- Only the company and customer are known so far; the key comes with the table's owner.
CREATE TABLE DUPLICATA (
    EMPRESA INTEGER NOT NULL,
    CLIENTE INTEGER
);
