/*
 * Numbers the stored items so that copies of one item in several companies carry the same
 * identity. PassoIdentidadeItem returns a step made of a key, a caption, a schema part and a data
 * part; the data part reads and updates the column and draws from the sequence, so the schema part
 * must have run first. RegistrarAtualizacaoProducts hands the step to the upgrade's registry.
 */
#include "products/atualizacao_produtos.h"

#include "platform/db/query.h"

#include <QHash>

PassoAtualizacao PassoIdentidadeItem()
{
    return {QStringLiteral("identidade_item_produto"),
            QStringLiteral("Identidade dos itens e de suas cópias nas outras empresas"),
            [](OperacoesEsquema& a) {
                a.CompletarTabela(QStringLiteral("PRODUTO"));
                a.CompletarSequencia(QStringLiteral("GEN_IDENTIDADE_ITEM"));
            },
            [](db::Transaction& tr) {
                // Rows already numbered are left out, so running the step again keeps their
                // identities. The order by CADASTRO is what lets the map below hold one code at a
                // time.
                db::Query linhas(tr, QStringLiteral(
                                         "SELECT EMPRESA, CADASTRO, TRIM(COALESCE(DESCRICAO, '')), "
                                         "COALESCE(TIPO_PRODUTO, ''), COALESCE(TIPO_MATERIA_PRIMA, '') FROM PRODUTO "
                                         "WHERE IDENTIDADE_ITEM IS NULL ORDER BY CADASTRO, EMPRESA"));
                linhas.open();
                db::Query proxima(tr, QStringLiteral("SELECT NEXT VALUE FOR GEN_IDENTIDADE_ITEM FROM RDB$DATABASE"));
                db::Query grava(tr, QStringLiteral("UPDATE PRODUTO SET IDENTIDADE_ITEM = :IDENTIDADE "
                                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
                // Rows come by code: the copies of one item are neighbours.
                int codigo = 0;
                bool primeira = true;
                QHash<QString, qint64> doCodigo;
                for (; !linhas.eof(); linhas.next()) {
                    if (primeira || linhas.field(1).asInt() != codigo) {
                        codigo = linhas.field(1).asInt();
                        doCodigo.clear();
                        primeira = false;
                    }
                    // The zero character keeps the parts apart: without it, description "AB" with
                    // type "C" would give the same key as "A" with "BC".
                    const QString chave = linhas.field(2).asString() + QChar(0) + linhas.field(3).asString() +
                                          QChar(0) + linhas.field(4).asString();
                    auto it = doCodigo.find(chave);
                    if (it == doCodigo.end()) {
                        // One number is drawn per new key, and closing the query lets the next
                        // open draw another. For code 10 in companies 1, 2 and 3, with company 3
                        // describing it differently, two numbers are drawn and companies 1 and 2
                        // share the first.
                        proxima.open();
                        it = doCodigo.insert(chave, proxima.field(0).value().toLongLong());
                        proxima.close();
                    }
                    grava.setInt(QStringLiteral("EMPRESA"), linhas.field(0).asInt());
                    grava.setInt(QStringLiteral("CADASTRO"), codigo);
                    grava.setValue(QStringLiteral("IDENTIDADE"), *it);
                    grava.execute();
                }
            }};
}

void RegistrarAtualizacaoProducts()
{
    RegistrarPassoAtualizacao(PassoIdentidadeItem());
}
