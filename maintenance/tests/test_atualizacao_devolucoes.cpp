// The upgrade steps of the rules that undo what a document did: a return
// invoice gives its orders only what it returns, and a reopened purchase
// entry authorises again the requests its closing delivered; each on a
// database whose rule was made before it did.
#include "maintenance/atualizacao_esquema.h"

#include "platform/db/query.h"
#include "tests/support/modelo_sem_trecho.h"
#include "tests/support/rascunho_esquema.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace atualizacao_devolucoes_teste {

using testsupport::Engine;

// Runs one query in a transaction of its own and gives the first column of its first row as text,
// or an empty string when no row comes. Checks that need several columns or rows join them in the
// SQL with || and LIST, so that one comparison covers them.
QString valor(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr, sql);
    q.open();
    const QString v = q.isEmpty() ? QString() : q.field(0).asString();
    tr.commit();
    return v;
}

// The fixture adds nothing to its base. TEST_P needs a named class, and the macro at the end of
// the namespace runs its cases on both engines; each test takes its engine from engine(), makes
// its own database and drops it last.
class AtualizacaoDevolucoes : public testsupport::DatabaseTest {};

// A database whose invoice rule (NOTA_01) is today's with each text written
// as its replacement, what `desfazer` undoes undone after it is dropped: the
// rule as it was before a step changed it.
db::Database modeloNota01Anterior(Engine engine, const QList<std::pair<QString, QString>>& trocas,
                                  const QStringList& desfazer = {})
{
    // The excerpt runs from the CREATE to the END^ that closes the trigger, both included. Taking
    // it from the schema file rather than keeping a copy here means the earlier rule differs from
    // today's in nothing but the replaced texts.
    QString anterior = testsupport::trechoEsquema(QStringLiteral("maintenance/schema.sql"),
                                                  QStringLiteral("CREATE TRIGGER NOTA_01 "), QStringLiteral("END^"));
    for (const auto& [de, para] : trocas) {
        // QString::replace does nothing when the text is not found. Without this check, a
        // rewording of the schema file would leave the trigger as it is today, and the tests would
        // compare the new rule with itself.
        EXPECT_TRUE(anterior.contains(de)) << de.toStdString();
        anterior.replace(de, para);
    }
    // NOTA_01 is dropped before anything in desfazer, because the engine refuses to drop a column
    // that a trigger still uses. The trigger is then made again from the altered text, whose body
    // contains semicolons, hence the change of terminator around it.
    return testsupport::modeloDesfeito(engine, QStringList{QStringLiteral("DROP TRIGGER NOTA_01")} + desfazer,
                                       {QStringLiteral("SET TERM ^ ;\n") + anterior + QStringLiteral("\nSET TERM ; ^\n")});
}

// The cancellation's lot rule as items record what their saves moved.
const QString kLoteLancado =
    QStringLiteral("           AND COALESCE(LOTE_LANCADO, OLD.LOTE_PRODUCAO_AUTORIZACAO,\n"
                   "                        IIF(:TIPO_LOTE = 'Lote Producao', '2', '1')) = '2'\n");

// The earlier rule gave the orders every quantity of the returned invoice.
TEST_P(AtualizacaoDevolucoes, UmaDevolucaoParcialDevolveSoOQueDevolveDepoisDoPasso)
{
    // This trigger sets the billed quantity of the company's order items to 0 as soon as a return
    // goes from "NFE Gerada" to "NFE Autorizada", without reading how much was returned. A return
    // of 2 out of 5 units therefore leaves 0 billed, where the current rule leaves 3.
    const QString anterior =
        QStringLiteral("SET TERM ^ ;\nCREATE TRIGGER NOTA_02 FOR NOTA ACTIVE AFTER UPDATE POSITION 1 AS\nBEGIN\n"
                       "  IF (NEW.NOTA_ENTRADA = '2' AND OLD.STATUS = 'NFE Gerada' AND NEW.STATUS = 'NFE Autorizada') "
                       "THEN\n    UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_FATURADA = 0 WHERE EMPRESA = NEW.EMPRESA;\n"
                       "END^\nSET TERM ; ^\n");
    // The trigger is dropped before the procedure, since a procedure that a trigger calls cannot
    // be dropped first. The script in the last argument then makes the earlier NOTA_02, which
    // needs no procedure.
    db::Database banco = testsupport::modeloDesfeito(
        engine(), {QStringLiteral("DROP TRIGGER NOTA_02"), QStringLiteral("DROP PROCEDURE NOTA_DEVOLVE_PEDIDO")},
        {anterior});
    testsupport::concluirPassosMenos(banco, QStringLiteral("devolucao_nota_devolve_quantidades_devolvidas"));
    for (const char* sql :
         {"UPDATE OR INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA) VALUES (1, '1', '1') MATCHING (EMPRESA)",
          "INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DEVOLUCAO) VALUES (1, '1202', '2')",
          "INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS, NOTA_ENTRADA, IDENTIFICACAO_XML) VALUES (1, 1, "
          "100, 7, 'NFE Autorizada', '1', 'CHAVE-100')",
          "INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE, PEDIDO_NUMERO, PEDIDO_SEQ) VALUES "
          "(1, 1, 100, 1, 1, 5, 50, 1)",
          "INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS) VALUES (1, 50, 'Faturado')",
          "INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA) VALUES (1, 50, 1, 5, 5)"})
        testsupport::runSql(banco, QString::fromLatin1(sql));
    // Makes one return of 2 units, authorises it and gives the order's billed quantity afterwards.
    // The return is stored as "NFE Gerada" with its reference and item first, and authorised by an
    // UPDATE last: the rule fires on that change of status and needs the other rows in place. Each
    // call needs a number not used before.
    const auto devolver = [&](int numero) {
        testsupport::runSql(banco, QStringLiteral("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS, "
                                                  "NOTA_ENTRADA, NATUREZA_OPERACAO, TOTAL) VALUES (1, 1, %1, 7, "
                                                  "'NFE Gerada', '2', '1202', 0)")
                                       .arg(numero));
        testsupport::runSql(banco, QStringLiteral("INSERT INTO IT_NOTA_REFERENCIADA (EMPRESA, SERIE, NUMERO, SEQ, "
                                                  "IDENTIFICACAO_ARQUIVO_XML) VALUES (1, 1, %1, 1, 'CHAVE-100')")
                                       .arg(numero));
        testsupport::runSql(banco, QStringLiteral("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, "
                                                  "QUANTIDADE, PEDIDO_NUMERO, PEDIDO_SEQ) VALUES (1, 1, %1, 1, 1, 2, "
                                                  "50, 1)")
                                       .arg(numero));
        testsupport::runSql(banco, QStringLiteral("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = 1 AND "
                                                  "NUMERO = %1")
                                       .arg(numero));
        return valor(banco, QStringLiteral("SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA WHERE EMPRESA = 1 AND "
                                           "NUMERO = 50"));
    };
    EXPECT_EQ(devolver(200), "0");
    // The earlier rule left 0, so the quantity is put back to 5 by hand. The second return then
    // starts where the first did, and its result of 5 - 2 = 3 can come only from the new rule.
    testsupport::runSql(banco, "UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_FATURADA = 5 WHERE EMPRESA = 1 AND NUMERO = 50");
    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    EXPECT_EQ(devolver(201), "3");
    // A further run has nothing left to do and returns 0, which shows that the step was recorded
    // and that the layout matches the schema files.
    EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
    banco.drop();
}

// The earlier rule left the requests "Entregue" when the entry was reopened.
TEST_P(AtualizacaoDevolucoes, ReabrirAEntradaAutorizaASolicitacaoDepoisDoPasso)
{
    // The excerpt ends with SET TERM ; ^ and so restores the terminator itself; the script built
    // from it below needs only the opening SET TERM.
    const QString atual = testsupport::trechoEsquema(QStringLiteral("maintenance/schema.sql"),
                                                     QStringLiteral("CREATE TRIGGER ENTRADA_01 "),
                                                     QStringLiteral("SET TERM ; ^"));
    const QString de = QStringLiteral("      IF (SINAL > 0) THEN\n");
    const QString ate = QStringLiteral("           AND STATUS_ORDEM_COMPRA = 'Entregue';\n");
    const qsizetype a = atual.indexOf(de), b = atual.indexOf(ate);
    // indexOf gives -1 for a text that is not found, and the cuts below would then assemble a
    // broken trigger. Both marks must exist and stand in this order before a database is made.
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    // Between the two marks the current trigger treats closing and reopening apart. The single
    // UPDATE put there takes requests from "Autorizado" to "Entregue" whatever the direction, so
    // on reopening it finds none still authorised and leaves them delivered.
    const QString anterior = QStringLiteral("SET TERM ^ ;\n") + atual.left(a)
                             + QStringLiteral("      UPDATE IT_SOLICITACAO_ORDEM_COMPRA SET STATUS_ORDEM_COMPRA = "
                                              "'Entregue' WHERE EMPRESA = NEW.EMPRESA AND NUMERO_PEDIDO_COMPRA = "
                                              ":PEDIDO AND MATERIA_PRIMA = :MATERIA AND STATUS_ORDEM_COMPRA = "
                                              "'Autorizado';\n")
                             + atual.mid(b + ate.size());
    db::Database banco = testsupport::modeloDesfeito(engine(), {QStringLiteral("DROP TRIGGER ENTRADA_01")}, {anterior});
    testsupport::concluirPassosMenos(banco, QStringLiteral("entrada_reaberta_solicitacao_autorizada"));
    // Purchase order 100 asks for 10 units of material 900, request 12 is authorised and tied to
    // that order, and entry 1 brings the 10 units. The entry's item holds the order number as
    // text, '100', while the order and the request hold it as a number.
    for (const char* sql :
         {"INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA) "
          "VALUES (1, 100, 1, 900, 10, 0)",
          "INSERT INTO IT_SOLICITACAO_ORDEM_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, NUMERO_PEDIDO_COMPRA, "
          "STATUS_ORDEM_COMPRA) VALUES (1, 12, 1, 900, 100, 'Autorizado')",
          "INSERT INTO ENTRADA (EMPRESA, NUMERO, STATUS) VALUES (1, 1, 'Pendente')",
          "INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE, NUMERO_PEDIDO, SEQ_PEDIDO) VALUES "
          "(1, 1, 1, 900, 10, '100', 1)"})
        testsupport::runSql(banco, QString::fromLatin1(sql));
    // Closes entry 1 and reopens it, then gives the status of request 12. Both are updates of the
    // status, since the rule acts on its change. The status with an accent is passed as it is:
    // fromLatin1, used for the plain list above, would split its UTF-8 bytes into two characters.
    const auto fecharEReabrir = [&] {
        testsupport::runSql(banco, "UPDATE ENTRADA SET STATUS = 'Lançada' WHERE EMPRESA = 1 AND NUMERO = 1");
        testsupport::runSql(banco, "UPDATE ENTRADA SET STATUS = 'Pendente' WHERE EMPRESA = 1 AND NUMERO = 1");
        return valor(banco, "SELECT STATUS_ORDEM_COMPRA FROM IT_SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = 1 AND "
                            "NUMERO = 12");
    };
    EXPECT_EQ(fecharEReabrir(), "Entregue");
    // The earlier rule left the request delivered, so it is authorised again by hand. Otherwise
    // the closing after the upgrade would start from "Entregue" and the check could not tell which
    // rule ran.
    testsupport::runSql(banco, "UPDATE IT_SOLICITACAO_ORDEM_COMPRA SET STATUS_ORDEM_COMPRA = 'Autorizado' WHERE "
                               "EMPRESA = 1");
    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    EXPECT_EQ(fecharEReabrir(), "Autorizado");
    // Another launched entry of that order and material still delivers it.
    testsupport::runSql(banco, "INSERT INTO ENTRADA (EMPRESA, NUMERO, STATUS) VALUES (1, 2, 'Pendente')");
    // The second entry's item has quantity 0: it leaves the order's billed quantity alone, yet
    // names the same order and material, which is enough for the request to count as delivered
    // elsewhere.
    testsupport::runSql(banco, "INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE, "
                               "NUMERO_PEDIDO, SEQ_PEDIDO) VALUES (1, 2, 1, 900, 0, '100', 1)");
    testsupport::runSql(banco, "UPDATE ENTRADA SET STATUS = 'Lançada' WHERE EMPRESA = 1 AND NUMERO = 2");
    // Entry 2 stays launched while entry 1 is closed and reopened, so the request keeps
    // "Entregue". The same two updates gave "Autorizado" a moment before, when no other entry held
    // it.
    EXPECT_EQ(fecharEReabrir(), "Entregue");
    EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
    banco.drop();
}

// Receipts stored before they recorded the interest they charged, or the
// return entry that wrote them, keep those empty: their removal gives back
// what it always did.
TEST_P(AtualizacaoDevolucoes, RecebimentosAnterioresFicamSemOQueNaoRegistravam)
{
    // Each case pairs a step with the columns it brings to IT_RECEBER. Dropping exactly those
    // columns gives the table as it was before that step, and the cases use separate databases, so
    // neither step can hide a failure of the other.
    const struct {
        const char* passo;
        QStringList colunas;
    } casos[] = {{"receber_pagamento_juros_cobrados", {"JUROS_COBRADOS_SALDO", "SEQ_JUROS_PENDENTE"}},
                 {"receber_pagamento_entrada_devolucao", {"ENTRADA_DEVOLUCAO"}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.passo);
        QStringList desfazer;
        for (const QString& coluna : c.colunas)
            desfazer << QStringLiteral("ALTER TABLE IT_RECEBER DROP %1").arg(coluna);
        db::Database banco = testsupport::modeloDesfeito(engine(), desfazer);
        testsupport::concluirPassosMenos(banco, QString::fromLatin1(c.passo));
        // The receipt is stored before the upgrade, while the columns do not exist, so what they
        // hold afterwards is what the step gave to old rows.
        testsupport::runSql(banco, "INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, "
                                   "VALOR) VALUES (1, 'NF', 7, 100, 1, 1, 1, 500)");
        EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
        EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
        // A null column would make the whole concatenation null, so it is turned into 'vazio'
        // first. "vazio 500" then says two things: the column came empty, not as 0, and the
        // receipt's value of 500 was not touched.
        for (const QString& coluna : c.colunas)
            EXPECT_EQ(valor(banco, QStringLiteral("SELECT COALESCE(CAST(%1 AS VARCHAR(20)), 'vazio') || ' ' || "
                                                  "CAST(VALOR AS INTEGER) FROM IT_RECEBER WHERE EMPRESA = 1 AND "
                                                  "NUMERO = 100")
                                       .arg(coluna)),
                      "vazio 500");
        EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
        banco.drop();
    }
}

// A database made before return entries recorded what they did to the sales
// orders gets the table for it; entries closed before have no rows in it.
TEST_P(AtualizacaoDevolucoes, EntradasDeDevolucaoGanhamORegistroDosPedidos)
{
    db::Database banco =
        testsupport::modeloDesfeito(engine(), {QStringLiteral("DROP TABLE IT_ENTRADA_DEVOLUCAO_PEDIDO")});
    testsupport::concluirPassosMenos(banco, QStringLiteral("entrada_devolucao_registra_pedidos"));
    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    // The insert names the order, the quantity and both statuses, so it fails if the table came
    // back without one of those columns. The row is read back below as "Faturado 2".
    testsupport::runSql(banco, "INSERT INTO IT_ENTRADA_DEVOLUCAO_PEDIDO (EMPRESA, NUMERO, PEDIDO_NUMERO, PEDIDO_SEQ, "
                               "QUANTIDADE, STATUS_ANTERIOR, STATUS_DEVOLUCAO) VALUES (1, 1, 30, 1, 2, 'Faturado', "
                               "'Pendente')");
    EXPECT_EQ(valor(banco, "SELECT STATUS_ANTERIOR || ' ' || CAST(QUANTIDADE AS INTEGER) FROM "
                           "IT_ENTRADA_DEVOLUCAO_PEDIDO WHERE EMPRESA = 1 AND NUMERO = 1"),
              "Faturado 2");
    EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
    banco.drop();
}

// The earlier rule un-billed an order billed whole when any invoice naming
// it was cancelled, though another authorised one still billed it.
TEST_P(AtualizacaoDevolucoes, UmPedidoFaturadoPorInteiroFicaComAOutraNotaDepoisDoPasso)
{
    // Replacing the line by an empty text removes the one place where the trigger notes that
    // another invoice still bills the order; the rest of the rule stays as it is today.
    db::Database banco = modeloNota01Anterior(engine(), {{QStringLiteral("      OUTRA = 1;\n"), QString()}});
    testsupport::concluirPassosMenos(banco, QStringLiteral("nota_cancelada_pedido_integral_outra_nota"));
    // Under these switches an invoice bills its order whole: order 70 has 4 units, while invoices
    // 71 and 72 name 1 unit each. Both are stored as "NFE Gerada", so that their authorisation can
    // be made by an update after the upgrade.
    for (const char* sql :
         {"UPDATE OR INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA, BAIXA_PEDIDO_VENDA, "
          "BAIXA_INTEGRAL_PEDIDO_VENDA) VALUES (1, '1', '1', 'Nota Fiscal', '2') MATCHING (EMPRESA)",
          "INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS) VALUES (1, 70, 'Aberto')",
          "INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA) VALUES (1, 70, 1, 4, 0)",
          "INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA) VALUES (1, 1, 71, 'NFE Gerada', '1')",
          "INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA) VALUES (1, 1, 72, 'NFE Gerada', '1')",
          "INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, PEDIDO_NUMERO, PEDIDO_SEQ) VALUES "
          "(1, 1, 71, 1, 1, 70, 1)",
          "INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, PEDIDO_NUMERO, PEDIDO_SEQ) VALUES "
          "(1, 1, 72, 1, 1, 70, 1)"})
        testsupport::runSql(banco, QString::fromLatin1(sql));
    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    testsupport::runSql(banco, "UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = 1 AND NUMERO IN (71, 72)");
    // Invoice 72 is cancelled while 71 remains authorised. The order has to stay at 4 units and
    // "Faturado"; counting by the items' quantities would give 1, and ignoring invoice 71 would
    // give 0.
    testsupport::runSql(banco, "UPDATE NOTA SET STATUS = 'NFE Cancelada' WHERE EMPRESA = 1 AND NUMERO = 72");
    EXPECT_EQ(valor(banco, "SELECT CAST(I.QUANTIDADE_FATURADA AS INTEGER) || ' ' || P.STATUS FROM IT_PEDIDO_VENDA I "
                           "JOIN PEDIDO_VENDA P ON P.EMPRESA = I.EMPRESA AND P.NUMERO = I.NUMERO WHERE I.EMPRESA = 1 "
                           "AND I.NUMERO = 70"),
              "4 Faturado");
    EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
    banco.drop();
}

// The earlier rule let an order's cancellation give its lot back the units
// its invoices had billed there, and the invoice's cancellation then left the
// lot alone. After the step the lot counts them committed again, and the
// invoice's cancellation gives them back; what other items hold stays.
TEST_P(AtualizacaoDevolucoes, UmPedidoCanceladoDeixaNoLoteOQueANotaFaturouDepoisDoPasso)
{
    // The current rule skips the lot of an order that was cancelled. The LEFT JOIN with IS
    // DISTINCT FROM still takes the lot when the order's row is missing, because a null status
    // differs from 'Cancelado', whereas a plain <> would drop such a line.
    const QString novo = QStringLiteral(
        "          SELECT I.LOTE FROM IT_PEDIDO_VENDA I LEFT JOIN PEDIDO_VENDA P ON P.EMPRESA = I.EMPRESA AND "
        "P.NUMERO = I.NUMERO\n           WHERE I.EMPRESA = NEW.EMPRESA AND I.NUMERO = :PEDIDO AND I.SEQ = :SEQ_PEDIDO\n"
        "             AND P.STATUS IS DISTINCT FROM 'Cancelado'\n");
    db::Database banco = modeloNota01Anterior(
        engine(), {{novo, QStringLiteral("          SELECT LOTE FROM IT_PEDIDO_VENDA WHERE EMPRESA = NEW.EMPRESA AND "
                                         "NUMERO = :PEDIDO AND SEQ = :SEQ_PEDIDO\n")}});
    testsupport::concluirPassosMenos(banco, QStringLiteral("pedido_cancelado_lote_faturado"));
    // Order 80 (10 units reserved in lot 9) was cancelled after invoice 81
    // billed 4 of them there, and 2 more in lot 10; invoice 82, cancelled, and
    // an item billing an internal control hold nothing of the order's; lot 11
    // is another company's, which keeps no production lots.
    for (const char* sql :
         {"UPDATE OR INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA, TIPO_LOTE) VALUES (1, '1', '1', "
          "'Lote Producao') MATCHING (EMPRESA)",
          "UPDATE OR INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA, TIPO_LOTE) VALUES (2, '1', '1', "
          "'Lote Fabricacao') MATCHING (EMPRESA)",
          "INSERT INTO LOTE (EMPRESA, NUMERO, QUANTIDADE, EMPENHADA, FATURADO) VALUES (1, 9, 100, 0, 4)",
          "INSERT INTO LOTE (EMPRESA, NUMERO, QUANTIDADE, EMPENHADA, FATURADO) VALUES (1, 10, 100, 2, 2)",
          "INSERT INTO LOTE (EMPRESA, NUMERO, QUANTIDADE, EMPENHADA, FATURADO) VALUES (2, 11, 100, 0, 0)",
          "INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS) VALUES (1, 80, 'Cancelado')",
          "INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA, LOTE) VALUES "
          "(1, 80, 1, 10, 0, 9)",
          "INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS) VALUES (2, 80, 'Cancelado')",
          "INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA, LOTE) VALUES "
          "(2, 80, 1, 10, 0, 11)",
          "INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA) VALUES (1, 1, 81, 'NFE Autorizada', '1')",
          "INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA) VALUES (1, 1, 82, 'NFE Cancelada', '1')",
          "INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA) VALUES (2, 1, 81, 'NFE Autorizada', '1')",
          "INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, LOTE, NUMERO_PEDIDO_VENDA, SEQ_PEDIDO_VENDA) "
          "VALUES (1, 1, 81, 1, 4, '9', 80, 1)",
          "INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, LOTE, NUMERO_PEDIDO_VENDA, SEQ_PEDIDO_VENDA) "
          "VALUES (1, 1, 81, 2, 2, '10', 80, 1)",
          "INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, LOTE, NUMERO_PEDIDO_VENDA, SEQ_PEDIDO_VENDA, "
          "NUMERO_CONTROLE_INTERNO) VALUES (1, 1, 81, 3, 3, '9', 80, 1, 5)",
          "INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, LOTE, NUMERO_PEDIDO_VENDA, SEQ_PEDIDO_VENDA) "
          "VALUES (1, 1, 82, 1, 5, '9', 80, 1)",
          "INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, LOTE, NUMERO_PEDIDO_VENDA, SEQ_PEDIDO_VENDA) "
          "VALUES (2, 1, 81, 1, 4, '11', 80, 1)"})
        testsupport::runSql(banco, QString::fromLatin1(sql));
    // Gives committed/billed for lots 9, 10 and 11 as one text. The inner query orders them by
    // company and number, so the two lots of company 1 come before the lot of company 2.
    const auto lotes = [&] {
        return valor(banco, "SELECT LIST(EMPENHADA || '/' || FATURADO, ' ') FROM (SELECT EMPENHADA, FATURADO FROM "
                            "LOTE WHERE NUMERO IN (9, 10, 11) ORDER BY EMPRESA, NUMERO)")
            .toStdString();
    };
    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    // Lot 9 went from 0/4 to 4/4: the step committed again the 4 units of invoice 81. The 3 units
    // of the internal control would have made it 7, and the 5 of the cancelled invoice 9. Lot 10
    // was not the order's own lot, so its 2 stay, and lot 11 stays at 0.
    EXPECT_EQ(lotes(), "4/4 2/2 0/0");
    testsupport::runSql(banco, "UPDATE NOTA SET STATUS = 'NFE Cancelada' WHERE EMPRESA = 1 AND NUMERO = 81");
    // The cancellation takes 4 from lot 9 and 2 from lot 10, leaving both at 0/0. Had the step not
    // restored the 4 committed units, lot 9 would have had nothing to give back on that side.
    EXPECT_EQ(lotes(), "0/0 0/0 0/0");
    EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
    banco.drop();
}

// Before the step an invoice's cancellation read the switches of its day.
// After it an invoice authorised then records what it did and is undone by
// that; one authorised before records nothing and goes by the switches still.
TEST_P(AtualizacaoDevolucoes, UmaNotaAutorizadaDepoisDoPassoECanceladaPeloQueFez)
{
    const QString registro = testsupport::trechoEsquema(QStringLiteral("maintenance/schema.sql"),
                                                        QStringLiteral("  -- What the authorisation recorded"),
                                                        QStringLiteral("  END\n"));
    // An empty text is contained in any other, so the check inside modeloNota01Anterior would
    // accept it and the trigger would keep its recording block. The test stops here instead.
    ASSERT_FALSE(registro.isEmpty());
    // Two parts of the rule go back: the lot condition reads the company's current lot kind, and
    // the block that uses the authorisation's record is taken out. NOTA_05 is dropped before the
    // two columns of NOTA that held the record.
    db::Database banco = modeloNota01Anterior(
        engine(),
        {{kLoteLancado, QStringLiteral("           AND :TIPO_LOTE = 'Lote Producao'\n")},
         {registro, QString()}},
        {QStringLiteral("DROP TRIGGER NOTA_05"), QStringLiteral("ALTER TABLE NOTA DROP BAIXA_PEDIDO_AUTORIZACAO"),
         QStringLiteral("ALTER TABLE NOTA DROP LOTE_PRODUCAO_AUTORIZACAO")});
    testsupport::concluirPassosMenos(banco, QStringLiteral("nota_autorizada_registra_baixa_lote"));
    // Sets the two switches of company 1 that a cancellation may depend on: where orders are
    // settled and the lot kind. The test changes them between the authorisations and the
    // cancellation.
    const auto chaves = [&](const char* baixa, const char* tipoLote) {
        testsupport::runSql(banco, QStringLiteral("UPDATE OR INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA, "
                                                  "BAIXA_PEDIDO_VENDA, TIPO_LOTE) VALUES (1, '1', '1', '%1', '%2') "
                                                  "MATCHING (EMPRESA)")
                                       .arg(QLatin1String(baixa), QLatin1String(tipoLote)));
    };
    // Order line 90/1 and lot 90 for invoice 90, authorised before the step;
    // 91 the same for invoice 91, authorised after it.
    const auto autorizar = [&](int numero) {
        // One number serves for the order, the lot and the invoice, which keeps 90 and 91 apart.
        // The lot starts at 4/4, what saving an item of 4 units leaves there, and the
        // authorisation comes last so that the trigger finds the order line and the item.
        for (const QString& sql :
             {QStringLiteral("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS) VALUES (1, %1, 'Aberto')"),
              QStringLiteral("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA) "
                             "VALUES (1, %1, 1, 10, 0)"),
              QStringLiteral("INSERT INTO LOTE (EMPRESA, NUMERO, QUANTIDADE, EMPENHADA, FATURADO) VALUES (1, %1, 100, "
                             "4, 4)"),
              QStringLiteral("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA) VALUES (1, 1, %1, "
                             "'NFE Gerada', '1')"),
              QStringLiteral("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, LOTE, PEDIDO_NUMERO, "
                             "PEDIDO_SEQ) VALUES (1, 1, %1, 1, 4, '%1', %1, 1)"),
              QStringLiteral("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = 1 AND NUMERO = %1")})
            testsupport::runSql(banco, sql.arg(numero));
    };
    // Gives the order line's billed quantity, then the lot's committed and billed units: "4 4|4"
    // means 4 billed on the order and 4 on each side of the lot.
    const auto estado = [&](int numero) {
        return valor(banco, QStringLiteral("SELECT CAST(I.QUANTIDADE_FATURADA AS INTEGER) || ' ' || L.EMPENHADA || "
                                           "'|' || L.FATURADO FROM IT_PEDIDO_VENDA I JOIN LOTE L ON L.EMPRESA = "
                                           "I.EMPRESA AND L.NUMERO = I.NUMERO WHERE I.EMPRESA = 1 AND I.NUMERO = %1")
                                .arg(numero))
            .toStdString();
    };
    chaves("Nota Fiscal", "Lote Producao");
    autorizar(90);
    EXPECT_EQ(estado(90), "4 4|4");
    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    autorizar(91);
    EXPECT_EQ(estado(91), "4 4|4");
    // Both switches are turned off before the two invoices are cancelled by one update. They no
    // longer ask for anything to be undone, so what separates 90 from 91 is the record made at
    // authorisation.
    chaves("Nenhum", "");
    testsupport::runSql(banco, "UPDATE NOTA SET STATUS = 'NFE Cancelada' WHERE EMPRESA = 1 AND NUMERO IN (90, 91)");
    // Invoice 90 has no record and goes by the switches, now off, so its 4 units stay everywhere.
    // Invoice 91 gives back 4 to the order and 4 to each side of its lot.
    EXPECT_EQ(estado(90), "4 4|4");
    EXPECT_EQ(estado(91), "0 0|0");
    EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
    banco.drop();
}

// Before the step an item's lot was undone by the lot kind of the day of the
// undo. Items stored before it take the kind they were undone by on the day
// of the upgrade (an authorised invoice's, what its authorisation recorded),
// and keep it when the company changes its kind later.
TEST_P(AtualizacaoDevolucoes, ItensAnterioresGuardamOLoteDoDiaDaAtualizacao)
{
    // Only the lot condition of NOTA_01 changes, since the recording of authorisations came before
    // this step. The column is dropped from the items of invoices and of internal controls,
    // because the step fills both tables.
    db::Database banco = modeloNota01Anterior(
        engine(), {{kLoteLancado, QStringLiteral("           AND :TIPO_LOTE = 'Lote Producao'\n")}},
        {QStringLiteral("ALTER TABLE IT_NOTA DROP LOTE_LANCADO"),
         QStringLiteral("ALTER TABLE IT_CONTROLE_INTERNO DROP LOTE_LANCADO")});
    testsupport::concluirPassosMenos(banco, QStringLiteral("itens_registram_lote_lancado"));
    // Company 1 keeps production lots, company 2 not. Invoice 93 pending;
    // 94 authorised under the other kind; item 93/2 bills an internal control.
    for (const char* sql :
         {"UPDATE OR INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA, TIPO_LOTE) VALUES (1, '1', '1', "
          "'Lote Producao') MATCHING (EMPRESA)",
          "UPDATE OR INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA, TIPO_LOTE) VALUES (2, '1', '1', "
          "'Lote Fabricacao') MATCHING (EMPRESA)",
          "INSERT INTO LOTE (EMPRESA, NUMERO, QUANTIDADE, EMPENHADA, FATURADO) VALUES (1, 93, 100, 4, 4)",
          "INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA) VALUES (1, 1, 93, 'Pendente', '1')",
          "INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA, LOTE_PRODUCAO_AUTORIZACAO) VALUES "
          "(1, 1, 94, 'NFE Autorizada', '1', '1')",
          "INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA) VALUES (2, 1, 93, 'Pendente', '1')",
          "INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, LOTE) VALUES (1, 1, 93, 1, 4, '93')",
          "INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, LOTE, NUMERO_CONTROLE_INTERNO) VALUES "
          "(1, 1, 93, 2, 3, '93', 5)",
          "INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, LOTE) VALUES (1, 1, 94, 1, 2, '93')",
          "INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, LOTE) VALUES (2, 1, 93, 1, 2, '93')",
          "INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, QUANTIDADE, LOTE) VALUES (1, 93, 1, 1, 93)",
          "INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, QUANTIDADE, LOTE) VALUES (2, 93, 1, 1, 93)"})
        testsupport::runSql(banco, QString::fromLatin1(sql));
    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    // In the order company, invoice, item: 93/1 takes '2' from company 1's production lots; 93/2
    // takes '1' because it bills an internal control; 94/1 takes '1' from its invoice's
    // authorisation, not from the company; company 2's item takes '1'.
    EXPECT_EQ(valor(banco, "SELECT LIST(LOTE_LANCADO, ' ') FROM (SELECT LOTE_LANCADO FROM IT_NOTA WHERE NUMERO IN "
                           "(93, 94) ORDER BY EMPRESA, NUMERO, SEQ)"),
              "2 1 1 1");
    EXPECT_EQ(valor(banco, "SELECT LIST(LOTE_LANCADO, ' ') FROM (SELECT LOTE_LANCADO FROM IT_CONTROLE_INTERNO WHERE "
                           "NUMERO = 93 ORDER BY EMPRESA)"),
              "2 1");
    // The kind changed after the upgrade: invoice 93 authorised and cancelled
    // gives back what its item moved.
    testsupport::runSql(banco, "UPDATE PARSIS SET TIPO_LOTE = 'Lote Fabricacao' WHERE EMPRESA = 1");
    // The two statuses must be written in this order: the cancellation undoes an invoice that was
    // authorised. Both happen with the company already on the other lot kind.
    for (const char* status : {"NFE Autorizada", "NFE Cancelada"})
        testsupport::runSql(banco, QStringLiteral("UPDATE NOTA SET STATUS = '%1' WHERE EMPRESA = 1 AND NUMERO = 93")
                                       .arg(QLatin1String(status)));
    // The item's own mark '2' decides, so its 4 units leave the lot: 4 - 4 = 0 on both sides.
    // Going by the company's new kind would have left 4/4.
    EXPECT_EQ(valor(banco, "SELECT EMPENHADA || '/' || FATURADO FROM LOTE WHERE EMPRESA = 1 AND NUMERO = 93"), "0/0");
    EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
    banco.drop();
}

// Without this line the TEST_P cases would have no engine to run on. It stands inside the
// namespace because the fixture's name is known only there.
KELMARIS_ON_BOTH_ENGINES(AtualizacaoDevolucoes);

} // namespace atualizacao_devolucoes_teste
