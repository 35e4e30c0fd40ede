/*
 * Defines two upgrade steps for PAGAR and registers them, origin first. Each step pairs a callback
 * that has the table completed with one that fills the columns in rows already stored, so the
 * second relies on the first.
 */
#include "payables/atualizacao_pagar.h"

#include "platform/db/query.h"

PassoAtualizacao PassoOrigemDocumentoPagar()
{
    return {QStringLiteral("origem_documento_pagar"),
            QStringLiteral("Origem dos títulos a pagar lançados antes dela"),
            [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("PAGAR")); },
            [](db::Transaction& tr) {
                // Only titles without an origin: one written since keeps its own.
                db::Query q(tr, QStringLiteral("UPDATE PAGAR SET ORIGEM_DOCUMENTO = DOCUMENTO "
                                               "WHERE ORIGEM_DOCUMENTO IS NULL AND DOCUMENTO IS NOT NULL"));
                // Repeatable: a second run finds only rows still null. Titles without DOCUMENTO
                // stay without an origin.
                q.execute();
            }};
}

PassoAtualizacao PassoNomeFornecedorPagar()
{
    return {QStringLiteral("fornecedor_nome_pagar"),
            QStringLiteral("Nome do fornecedor e situação nos títulos a pagar"),
            [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("PAGAR")); },
            [](db::Transaction& tr) {
                // No WHERE here, so names already stored are rewritten too. A supplier missing
                // from the register gives a null name. SALDO 0.01 gives 'S', 0 or less 'N', and a
                // null SALDO stays null.
                db::Query q(tr, QStringLiteral("UPDATE PAGAR P SET P.FORNECEDOR_NOME = (SELECT F.NOME FROM FORNECEDOR F "
                                               "WHERE F.EMPRESA = P.EMPRESA AND F.CADASTRO = P.FORNECEDOR), "
                                               "P.EM_ABERTO = CASE WHEN P.SALDO > 0 THEN 'S' WHEN P.SALDO <= 0 "
                                               "THEN 'N' END"));
                q.execute();
            }};
}

void RegistrarAtualizacaoPayables()
{
    RegistrarPassoAtualizacao(PassoOrigemDocumentoPagar());
    RegistrarPassoAtualizacao(PassoNomeFornecedorPagar());
}
