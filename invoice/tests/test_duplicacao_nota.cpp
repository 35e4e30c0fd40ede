// "Duplicar Registro (F11)" on a real database: a cancelled invoice billed
// from an order, with a service and a reference, copied into a fresh invoice.
#include "invoice/duplicacao_nota.h"
#include "invoice/importacao_nota.h"
#include "invoice/itens_nota.h"
#include "invoice/servicos_nota.h"
#include "invoice_flow/importacao_pedido_venda.h"
#include "services/importacao_documentos.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

using testsupport::ScriptedDialogs;

namespace {

// Works on plain maps without a database. A column stays behind for one of three reasons: it is on
// the exclusion list, its name starts with LAST_, or its value is empty.
TEST(DuplicacaoNotaLinha, ExclusionsLastCopiesAndEmptyValuesStayBehind)
{
    // The description made only of blanks and the LOTE without a value both count as empty. The
    // three order columns have values, so only the exclusion list can drop them.
    const QVariantMap origem{{"SEQ", 3},
                             {"PRODUTO", 10},
                             {"PEDIDO_NUMERO", 15},
                             {"NUMERO_PEDIDO_VENDA", 15},
                             {"NUMERO_PEDIDO", "OC15"},
                             {"LAST_QUANTIDADE", 4},
                             {"DESCRICAO_PRODUTO", "   "},
                             {"LOTE", QVariant()},
                             {"QUANTIDADE", 4}};
    const QVariantMap copia = duplicacao_nota::CopiarLinha(origem, duplicacao_nota::ExclusoesItem());
    // SEQ survives, which is what lets the copied items keep their numbers in the database test
    // below.
    EXPECT_EQ(copia, (QVariantMap{{"SEQ", 3}, {"PRODUTO", 10}, {"QUANTIDADE", 4}}));
    // The totals are on the list because the copied items and services build them again; copying
    // them as well would count them twice.
    for (const char* c : {"STATUS", "PROTOCOLO_ENVIO_NFE", "IDENTIFICACAO_XML", "MOTIVO_CANCELAMENTO", "EMISSAO",
                          "TOTAL", "TOTAL_PRODUTO", "TOTAL_SERVICO", "QUANTIDADE"})
        EXPECT_TRUE(duplicacao_nota::ExclusoesCabecalho().contains(QString::fromLatin1(c))) << c;
    // The counter-check: a list that excluded too much would pass the loop above.
    EXPECT_FALSE(duplicacao_nota::ExclusoesCabecalho().contains(QStringLiteral("VALOR_FRETE")));
}

// Seeds one company with a customer, a product, a service and order 15 with two lines, which is
// what the first test needs to bill an invoice. The helpers read the stored rows back as text, so
// that a whole table can be compared with one string.
class DuplicacaoNota : public TesteComModulo {
protected:
    ConfiguracaoNota cfg;

    void SetUp() override
    {
        TesteComModulo::SetUp();
        // The helper queries below have SERIE = 1 written into them, so the invoices must be
        // numbered in this series.
        cfg.serieNota = 1;
        cfg.estado = QStringLiteral("SC");
        inserirNaEmpresa("NATUREZA_OPERACAO", {{"CADASTRO", "5102"}, {"DESCRICAO", "VENDA"}});
        inserirNaEmpresa("REPRESENTANTE_VENDA", {{"CADASTRO", 1}, {"NOME", "REP"}, {"COMISSAO", 0}, {"TIPO_COMISSAO", "Fatura"},
                                                 {"INATIVO", "1"}});
        inserirNaEmpresa("CLIENTE", {{"CADASTRO", 1}, {"NOME", "CLIENTE 1"}, {"ESTADO", "SC"}, {"INATIVO", "1"},
                                     {"NATUREZA", "5102"}, {"VENDEDOR", 1}});
        // The gross weight of 2 makes the weight of an item easy to follow: a quantity of 4 weighs
        // 8.
        inserirNaEmpresa("PRODUTO", {{"CADASTRO", 10}, {"DESCRICAO", "P10"}, {"PESO_BRUTO", 2}, {"PESO_LIQUIDO", 1.5}});
        inserirNaEmpresa("PRODUTO", {{"CADASTRO", 20}, {"DESCRICAO", "SERVICO"}, {"UNIDADE", "HR"}, {"TIPO_PRODUTO", "2"},
                                     {"INATIVO", "1"}, {"PRECO_VENDA", 40}, {"ISS", 5}, {"NATUREZA_OPERACAO", "5102"}});
        // The insurance of 3 belongs to the order header and reaches the invoice total without
        // coming from an item.
        inserirNaEmpresa("PEDIDO_VENDA", {{"NUMERO", 15}, {"CLIENTE", 1}, {"EMISSAO", QDateTime(QDate(2026, 3, 2), QTime(9, 0))},
                                          {"STATUS", "Pendente"}, {"NUMERO_PEDIDO", "OC15"}, {"NATUREZA_OPERACAO", "5102"},
                                          {"REPRESENTANTE", 1}, {"VALOR_SEGURO", 3}});
        // The lines differ in quantity, 2 and 4, so the one left after a deletion can be
        // recognised.
        for (int seq : {1, 2})
            inserirNaEmpresa("IT_PEDIDO_VENDA", {{"NUMERO", 15}, {"SEQ", seq}, {"PRODUTO", 10}, {"DESCRICAO_PRODUTO", "P10"},
                                                 {"UNIDADE_PRODUTO", "UN"}, {"QUANTIDADE", 2 * seq}, {"QUANTIDADE_FATURADA", 0},
                                                 {"VALOR", 10}, {"NATUREZA_OPERACAO", "5102"}});
    }
    // The column name is pasted into the SQL, so it must be a literal of the test. A null column
    // comes back as the text "<null>".
    QString nota(const char* coluna, int numero)
    {
        return ler(QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N")
                       .arg(QString::fromLatin1(coluna)),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    // Fields are joined with ";" and rows with "|" in SEQ order, so two rows of two fields read
    // "1;10|2;10". No rows give an empty string.
    QString linhas(const char* tabela, const QString& colunas, int numero)
    {
        // A connection of its own sees only committed rows, so the tests commit the invoice before
        // they call this.
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, QStringLiteral("SELECT %1 FROM %2 WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N ORDER BY SEQ")
                            .arg(colunas, QString::fromLatin1(tabela)));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("N"), numero);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next()) {
            QStringList l;
            for (int i = 0; i < q.fieldCount(); ++i)
                l << q.field(i).asString();
            r << l.join(QLatin1Char(';'));
        }
        return r.join(QLatin1Char('|'));
    }
    // Puts the billed quantities of both order lines into one text, joined by "/". The inner query
    // sorts by SEQ so that two readings can be compared.
    QString faturado()
    {
        return ler("SELECT LIST(QUANTIDADE_FATURADA, '/') FROM (SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA "
                   "WHERE EMPRESA = :E AND NUMERO = 15 ORDER BY SEQ)",
                   {{"E", EmpresaAtual}});
    }
};

// Builds a source with as much to lose as possible, copies it, then checks in turn the header, the
// items, the order, the service, the reference and the totals.
TEST_P(DuplicacaoNota, CancelledInvoiceCopiedFreshWithItemsServiceAndReference)
{
    ScriptedDialogs dialogos;
    NotaFiscalVenda n(banco, EmpresaAtual, cfg, 1);
    n.Limpar();
    // Invoice 1 billed from order 15 (items 1 and 2), its first item deleted,
    // with a service and a referenced document.
    {
        // The selection lives outside the list object: it is started afresh, Importar fills it,
        // and ImportaPedidoVenda receives it through the two importacao calls. Changing this order
        // would bill nothing or an older choice.
        ListaImportacaoPedido l(banco, EmpresaAtual, {});
        ASSERT_EQ(l.FiltrarPorNumero(15), QString());
        importacao::IniciarSelecao();
        ASSERT_TRUE(l.Importar());
        DialogosImportacaoNota d;
        d.confirmar = [](const QString&) { return true; };
        // The flag is raised only around the import and lowered before the items are edited as a
        // user would edit them.
        n.EmImportacao = true;
        ASSERT_TRUE(ImportaPedidoVenda(n, *importacao::RegistrosEscolhidos(), importacao::PedidosSelecionados(),
                                       ParametrosImportacaoNota::daEmpresaAtual(), d));
        n.EmImportacao = false;
    }
    ASSERT_EQ(n.query1.field("NUMERO").asInt(), 1);
    const auto pi = itens_nota::ParametrosItemNota::daEmpresaAtual();
    // With item 1 gone the source starts at SEQ 2, so a copy that numbered its items from 1 would
    // be noticed.
    ASSERT_TRUE(itens_nota::ExcluirItemNota(n.trnota, EmpresaAtual, 1, 1, 1, pi).gravado);
    QVariantMap servico{{"SERVICO", 20}, {"QUANTIDADE", 2}, {"VALOR", 40}, {"TOTAL", 80}, {"ALIQUOTA_ISS", 5},
                        {"NATUREZA_OPERACAO", "5102"}};
    ASSERT_TRUE(servicos_nota::GravarServicoNota(n.trnota, EmpresaAtual, 1, 1, servico).gravado);
    // Needed before linhas reads the invoice through its other connection.
    n.trnota.commit();
    inserirNaEmpresa("IT_NOTA_REFERENCIADA", {{"SERIE", 1}, {"NUMERO", 1}, {"SEQ", 1}, {"SERIE_NOTA_FISCAL", 2},
                                              {"NUMERO_NOTA_FISCAL", 77},
                                              {"IDENTIFICACAO_ARQUIVO_XML", "42260312345678000199550020000000771000000771"}});
    // Fills the columns that a copy must not inherit; without values in the source the null checks
    // below would prove nothing.
    executar("UPDATE NOTA SET STATUS = 'Cancelada', PROTOCOLO_ENVIO_NFE = '142', IDENTIFICACAO_XML = :X, "
             "MOTIVO_CANCELAMENTO = 'ERRO', LOTE_NFE = 9, EMISSAO = '2026-03-02', HORA_SAIDA = '10:00' "
             "WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 1",
             {{"E", EmpresaAtual}, {"X", "42260312345678000199550010000000011000000011"}});
    // Taken after the billing and the deletion, so a later difference can only come from the copy.
    const QString faturadoAntes = faturado();
    const QString itensOrigem = linhas("IT_NOTA", "SEQ, PRODUTO, QUANTIDADE, VALOR, TOTAL, PESO_BRUTO", 1);
    // Item 2 has 4 pieces at 10, which makes 40, and weighs 4 x 2 = 8.
    ASSERT_EQ(itensOrigem, "2;10;4;10;40;8");

    NotaFiscalVenda copia(banco, EmpresaAtual, cfg, 1);
    // A fixed day keeps the check of EMISSAO independent of the clock and far from the source's 2
    // March.
    copia.definirHoje(QDate(2026, 12, 13));
    copia.AbrirCabecalho(1);
    // The callback answers yes to whatever the duplication asks.
    ASSERT_TRUE(duplicacao_nota::DuplicarNota(copia, 1, 1, [](const QString&) { return true; }));
    ASSERT_EQ(copia.query1.field("NUMERO").asInt(), 2);
    // The copy is still in the open transaction here; nota and linhas are used only after this
    // commit.
    copia.trnota.commit();

    // A fresh invoice of today: nothing of the source's electronic life.
    EXPECT_EQ(nota("STATUS", 2), "Pendente");
    for (const char* c : {"PROTOCOLO_ENVIO_NFE", "IDENTIFICACAO_XML", "MOTIVO_CANCELAMENTO", "LOTE_NFE", "HORA_SAIDA"})
        EXPECT_EQ(nota(c, 2), "<null>") << c;
    // Only the start is compared because the column also carries a time.
    EXPECT_TRUE(nota("EMISSAO", 2).startsWith("13/12/2026")) << nota("EMISSAO", 2).toStdString();
    // The header keeps the customer's order number OC15, although the items lose their
    // NUMERO_PEDIDO.
    EXPECT_EQ(nota("CLIENTE", 2) + "/" + nota("NATUREZA_OPERACAO", 2) + "/" + nota("ORDEM_COMPRA_PEDIDO", 2),
              "1/5102/OC15");
    // Items keep their numbers and values; the order links stay behind and the order is not billed again.
    EXPECT_EQ(linhas("IT_NOTA", "SEQ, PRODUTO, QUANTIDADE, VALOR, TOTAL, PESO_BRUTO", 2), itensOrigem);
    // COALESCE lets a missing link pass both as null and as zero.
    EXPECT_EQ(linhas("IT_NOTA", "COALESCE(PEDIDO_SEQ, 0), COALESCE(NUMERO_PEDIDO_VENDA, 0), "
                                "COALESCE(SEQ_PEDIDO_VENDA, 0), COALESCE(NUMERO_PEDIDO, '-')",
                     2),
              "0;0;0;-");
    EXPECT_EQ(faturado(), faturadoAntes);
    EXPECT_EQ(linhas("IT_NOTA_SERVICO", "SEQ, SERVICO, TOTAL", 2), "1;20;80");
    EXPECT_EQ(linhas("IT_NOTA_REFERENCIADA", "SEQ, SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL, IDENTIFICACAO_ARQUIVO_XML", 2),
              "1;2;77;42260312345678000199550020000000771000000771");
    // The header totals are built again by the copied items and services:
    // the item recomputation finds what it finds on the source (the
    // services' share of TOTAL), and every total is the source's.
    {
        // Both invoices are checked in one transaction. The results need not be empty, only equal,
        // since the source has the same services.
        db::Transaction tr(banco);
        EXPECT_EQ(itens_nota::ConferirTotaisNota(tr, EmpresaAtual, 1, 2),
                  itens_nota::ConferirTotaisNota(tr, EmpresaAtual, 1, 1));
    }
    for (const char* c : {"TOTAL_PRODUTO", "TOTAL_SERVICO", "BASE_ISS", "VALOR_ISS", "QUANTIDADE", "PESO_BRUTO",
                          "VALOR_SEGURO"})
        EXPECT_EQ(nota(c, 2), nota(c, 1)) << c;
    // The item gives 40, the service 80 and the insurance 3.
    EXPECT_EQ(nota("TOTAL", 2), "123");
    // The source is as it was.
    EXPECT_EQ(nota("STATUS", 1), "Cancelada");
}

// Deletes first the service's product and then an item's, and expects each attempt to end with a
// message and no new row.
TEST_P(DuplicacaoNota, AProductGoneStopsTheCopyBeforeAnythingIsWrittenAndNamesIt)
{
    inserirNaEmpresa("PRODUTO", {{"CADASTRO", 30}, {"DESCRICAO", "P30"}});
    struct Caso {
        const char* apagado;
        const char* mensagem;
    };
    // The order of the cases matters, because both run on the same database: in the second one 20
    // is still missing, and the message must name 30 nevertheless.
    const Caso casos[] = {
        // The service's product goes first, then an item's as well (items are looked at first).
        {"20", "O Serviço 20 - SERVICO da Nota Fiscal não está mais cadastrado. A Nota Fiscal não foi duplicada. "
               "Verifique..."},
        {"30", "O Produto 30 - P30 da Nota Fiscal não está mais cadastrado. A Nota Fiscal não foi duplicada. "
               "Verifique..."},
    };
    NotaFiscalVenda n(banco, EmpresaAtual, cfg, 1);
    n.Limpar();
    n.query1.field("CLIENTE").setInt(1);
    n.query1.field("NATUREZA_OPERACAO").setString("5102");
    n.query1.field("REPRESENTANTE").setInt(1);
    // This invoice is typed in and not imported, so no order is involved. It becomes number 1, the
    // number used in the calls below.
    ASSERT_TRUE(n.Gravar(false));
    const auto pi = itens_nota::ParametrosItemNota::daEmpresaAtual();
    // The product that goes is the last item's, after one that copies well.
    for (int produto : {10, 30}) {
        // The description is stored with the item because the message prints "30 - P30" after the
        // product record is gone.
        QVariantMap item{{"PRODUTO", produto}, {"DESCRICAO", QStringLiteral("P%1").arg(produto)}, {"QUANTIDADE", 1},
                         {"VALOR", 5}, {"NATUREZA_OPERACAO", "5102"}};
        ASSERT_TRUE(itens_nota::GravarItemNota(n.trnota, EmpresaAtual, 1, 1, item, pi).gravado);
    }
    QVariantMap servico{{"SERVICO", 20}, {"DESCRICAO_SERVICO", "SERVICO"}, {"QUANTIDADE", 1}, {"VALOR", 40},
                        {"TOTAL", 40}, {"NATUREZA_OPERACAO", "5102"}};
    ASSERT_TRUE(servicos_nota::GravarServicoNota(n.trnota, EmpresaAtual, 1, 1, servico).gravado);
    // Makes the source permanent before its products are deleted.
    n.trnota.commit();

    for (const Caso& c : casos) {
        SCOPED_TRACE(c.apagado);
        executar(QStringLiteral("DELETE FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P"),
                 {{"E", EmpresaAtual}, {"P", QString::fromLatin1(c.apagado).toInt()}});

        // Created anew for each case, so lastText can only return the message of this attempt.
        ScriptedDialogs dialogos;
        dialogos.answerOk();
        NotaFiscalVenda copia(banco, EmpresaAtual, cfg, 1);
        copia.AbrirCabecalho(1);
        // The confirmation says yes, so the false result comes from the missing product and not
        // from a refusal.
        EXPECT_FALSE(duplicacao_nota::DuplicarNota(copia, 1, 1, [](const QString&) { return true; }));
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.mensagem));
        // Nothing of a copy reached the database, and the screen still shows the source.
        EXPECT_EQ(copia.query1.field("NUMERO").asInt(), 1);
        // Committing instead of rolling back is deliberate: a half-written copy left in the
        // transaction would now show up in the counts.
        copia.trnota.commit();
        EXPECT_EQ(ler("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
        // The two items are those of the source, 10 and 30.
        EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
    }
}

// Supplies the parameter of the two TEST_P cases; GoogleTest does not run their bodies without an
// instantiation.
KELMARIS_ON_BOTH_ENGINES(DuplicacaoNota);

} // namespace
