#pragma once
// A database of the earlier layout, with the carried-document and toll tables
// as the layouts before kept them (one row each), brought to the program's
// layout by the upgrade with the transport steps registered: one upgraded
// model of the run serves the transport upgrade cases.
#include "tests/support/rascunho_esquema.h"
#include "transport/atualizacao_cte.h"

namespace transporteteste {

inline db::Database anteriorAtualizado(const QString& arquivo)
{
    RegistrarAtualizacaoCte();
    return testsupport::upgradedEarlierLayoutCopy(
        testsupport::Engine::Embedded, arquivo,
        {QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (1, 'EMPRESA 1')"),
         // The carried documents, one key stored.
         QStringLiteral("CREATE TABLE IT_CONHECIMENTO_TRANSPORTE (EMPRESA INTEGER NOT NULL, SERIE INTEGER NOT NULL, NUMERO "
                        "INTEGER NOT NULL, SEQ INTEGER NOT NULL, ARQUIVO_XML_NFE VARCHAR(44), CONSTRAINT "
                        "PK_IT_CONHECIMENTO_TRANSPORTE PRIMARY KEY (EMPRESA, SERIE, NUMERO, SEQ))"),
         QStringLiteral("CREATE INDEX IDXARQ_XML_IT_CONHEC_TRANSP ON IT_CONHECIMENTO_TRANSPORTE (ARQUIVO_XML_NFE)"),
         QStringLiteral("INSERT INTO IT_CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, SEQ, ARQUIVO_XML_NFE) VALUES (1, 1, 1, "
                        "1, '42240312345678000190550010000012341000012345')"),
         // The tolls of a manifest, without their value and kind.
         QStringLiteral("CREATE TABLE IT_MANIFESTO_PEDAGIO (EMPRESA INTEGER NOT NULL, SERIE INTEGER NOT NULL, NUMERO INTEGER "
                        "NOT NULL, SEQ INTEGER NOT NULL, CNPJ_FORNECEDOR VARCHAR(18), CNPJ_PAGADOR VARCHAR(18), COMPROVANTE "
                        "VARCHAR(20), CONSTRAINT PK_IT_MANIFESTO_PEDAGIO PRIMARY KEY (EMPRESA, SERIE, NUMERO, SEQ))"),
         QStringLiteral("INSERT INTO IT_MANIFESTO_PEDAGIO (EMPRESA, SERIE, NUMERO, SEQ, COMPROVANTE) VALUES (1, 1, 1, 1, 'V-1')")});
}

} // namespace transporteteste
