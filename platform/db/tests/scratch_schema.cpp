#include "platform/db/tests/scratch_schema.h"

#include "platform/db/script.h"

#include <mutex>

namespace dbtest {

const char* const kScratchSchema = R"sql(
/* scratch tables; a ; inside a comment does not end a statement */
CREATE TABLE T_TIPOS (
  ID INTEGER NOT NULL PRIMARY KEY,
  TXT VARCHAR(300),
  FIXO CHAR(5),
  MEMO BLOB SUB_TYPE 1,
  VALOR DOUBLE PRECISION,
  PRECO NUMERIC(15,2),
  GRANDE BIGINT,
  DIA DATE,
  MOMENTO TIMESTAMP,
  HORA TIME,
  PEQUENO SMALLINT
);
CREATE TABLE T_PAI (
  ID INTEGER NOT NULL PRIMARY KEY,
  NOME VARCHAR(30) NOT NULL,
  CODIGO VARCHAR(10) UNIQUE,
  SALDO DOUBLE PRECISION DEFAULT 0
);
CREATE INDEX IDXNOME_T_PAI ON T_PAI (NOME);
CREATE TABLE T_FILHO (
  ID INTEGER NOT NULL PRIMARY KEY,
  PAI INTEGER NOT NULL REFERENCES T_PAI (ID),
  DESCRICAO VARCHAR(40),
  QTD NUMERIC(15,3),
  UNITARIO DOUBLE PRECISION
);
CREATE GENERATOR GEN_T_PAI;
SET TERM ^ ;
CREATE PROCEDURE P_DOBRO (X INTEGER)
RETURNS (Y INTEGER, TXT VARCHAR(20))
AS
BEGIN
  Y = :X * 2; -- the body keeps its ; and :variables
  TXT = 'a;b''c';
END^
CREATE TRIGGER T_FILHO_BI FOR T_FILHO BEFORE INSERT AS
BEGIN
  IF (NEW.DESCRICAO IS NULL) THEN NEW.DESCRICAO = 'sem descrição';
END^
SET TERM ; ^
COMMIT;
CREATE VIEW V_PAI AS SELECT ID, NOME FROM T_PAI;
)sql";

db::Database openScratch(testsupport::Engine engine)
{
    // A database of its own, so the data-layer tests do not depend on the
    // system's schema; each call is a new connection.
    static std::once_flag flags[2];
    static QString paths[2];
    const int i = engine == testsupport::Engine::Embedded ? 0 : 1;
    std::call_once(flags[i], [&] {
        const QString path = testsupport::scratchDatabase(engine, QStringLiteral("platform_db_%1.fdb").arg(i));
        db::createDatabase(path, testsupport::credentials(engine),
                           {{QStringLiteral("scratch"), QString::fromUtf8(kScratchSchema)}})
            .detach();
        paths[i] = path;
    });
    db::Database d;
    d.attach(paths[i], testsupport::credentials(engine));
    return d;
}

} // namespace dbtest
