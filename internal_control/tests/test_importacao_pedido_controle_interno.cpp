// A sales order's picked items brought into a new internal control: the
// quantity to bill with its lot, the discount the picker leaves, the order's
// freight, the due dates of the real total, and a refused item leaving nothing.
#include "internal_control/importacao_pedido_controle_interno.h"

#include "tests/support/modulo_teste.h"

// Imports picked items of one sales order into a new internal control and checks the header, due
// dates and lot that result. The fixture stores order 70, its customer and a lot of 8 units, and
// linha builds the picked items in memory as the caller would pass them. ImportarPedidoVendaCI
// answers with a document number and a message: an empty message means success, while a refusal
// gives number 0 and a text. The refusal tests then look in the tables to see that nothing was
// kept.
class ImportacaoPedidoCI : public TesteComModulo {
protected:
    ParametrosItemControleInterno p;
    void SetUp() override
    {
        TesteComModulo::SetUp();
        p.loteProducao = true;
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, PLANO_CONTAS) VALUES (:E, 11, 'LOJA', '01.01')", e);
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, CONTROLA_LOTE) "
                 "VALUES (:E, 5, 'CAMISA', 'R1', '2')",
                 e);
        // The lot has 8 free units, enough for the 3 of the first test but not for the 3 plus 6 of
        // the second.
        executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA, FATURADO) "
                 "VALUES (:E, 10, 'R1', 8, 0, 0)",
                 e);
        // Freight, expenses, the customer's order number and the two terms are stored on the order
        // only, so finding them in the new document shows that they were carried over.
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, REPRESENTANTE, COMISSAO, VALOR_FRETE, "
                 "VALOR_DESPESA, NUMERO_PEDIDO, OBSERVACAO_01, DIAS_01, DIAS_02) "
                 "VALUES (:E, 70, 11, 7, 5, 12.5, 2.5, 'OC-9', 'URGENTE', 30, 60)",
                 e);
    }
    // A lot of 0 means that the item takes no lot.
    LinhaImportacaoCI linha(int seq, double aFaturar, int lote)
    {
        LinhaImportacaoCI l;
        l.pedido = 70;
        l.seq = seq;
        l.produto = 5;
        l.lote = lote;
        l.descricao = QStringLiteral("CAMISA");
        l.quantidadeAFaturar = aFaturar;
        l.valor = 10;
        // The total is net while valor stays gross, and the import finds the discount from the
        // difference: 3 units at 10 give 30 gross and 27 net, so 3 of discount.
        l.total = aFaturar * 10 * 0.9; // 10 % off in the picker
        // The lines' freight of 1 each does not appear in the header, which is expected to hold
        // the order's 12.50.
        l.valorFrete = 1;
        return l;
    }
    // The columns are put into the SQL as they are, so an expression joined with || can check
    // several at once. One null among them makes the whole result null.
    QString cab(const QString& colunas, int numero)
    {
        return ler("SELECT " + colunas + " FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
};

TEST_P(ImportacaoPedidoCI, QuantidadeAFaturarComLoteDescontoEVencimentos)
{
    // The 0 asks for a new document, and the number given to it comes back in r.numero.
    const auto r = ImportarPedidoVendaCI(banco, EmpresaAtual, 0, {linha(1, 3, 10), linha(2, 2, 0)}, p,
                                         ModoParcelas::Centavos, 1, 1, QDate(2026, 3, 2));
    ASSERT_TRUE(r.mensagem.isEmpty()) << r.mensagem.toStdString();
    EXPECT_EQ(r.numero, 1);
    // The two order numbers change places: the customer's "OC-9" goes to ORDEM_COMPRA and the
    // order's own 70 to NUMERO_PEDIDO. The account plan comes from the customer.
    EXPECT_EQ(cab("CLIENTE || '|' || REPRESENTANTE || '|' || ORDEM_COMPRA || '|' || NUMERO_PEDIDO || '|' || "
                  "PLANO_CONTAS", 1),
              "11|7|OC-9|70|01.01");
    // Products 50, the order's freight 12.50, expenses 2.50, the picker's discount 5.00.
    EXPECT_EQ(cab("CAST(TOTAL_PRODUTO AS NUMERIC(15,2)) || '|' || CAST(VALOR_FRETE AS NUMERIC(15,2)) || '|' || "
                  "CAST(VALOR_DESCONTO AS NUMERIC(15,2)) || '|' || CAST(TOTAL AS NUMERIC(15,2))", 1),
              "50.00|12.50|5.00|60.00");
    // The final total of 60 is split over the order's two terms. Splitting the products alone
    // would give 25 each.
    EXPECT_EQ(ler("SELECT LIST(CAST(VALOR AS NUMERIC(15,2)), ' ') FROM (SELECT VALOR FROM "
                  "IT_CONTROLE_INTERNO_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = 1 ORDER BY SEQ)",
                  {{"E", EmpresaAtual}}),
              "30.00 30.00");
    // Only the 3 units of the item with a lot are counted; the 2 units without one leave it alone.
    EXPECT_EQ(ler("SELECT EMPENHADA || '/' || FATURADO FROM LOTE WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "3/3");
    db::Transaction tr(banco);
    EXPECT_TRUE(PedidoJaImportadoCI(tr, EmpresaAtual, 70));
    EXPECT_FALSE(PedidoJaImportadoCI(tr, EmpresaAtual, 71));
}

TEST_P(ImportacaoPedidoCI, ItemRecusadoNaoDeixaNada)
{
    // Lot 10 holds 8: the second item's 6 units do not fit after the first's 3.
    const auto r = ImportarPedidoVendaCI(banco, EmpresaAtual, 0, {linha(1, 3, 10), linha(2, 6, 10)}, p,
                                         ModoParcelas::Centavos, 1, 1, QDate(2026, 3, 2));
    EXPECT_EQ(r.numero, 0);
    // The message names the item, the order and the product before the reason, so the user can
    // find the refused line among several.
    EXPECT_TRUE(r.mensagem.startsWith("Item 2 do Pedido 70 ( CAMISA ):\rNão é possível lançar")) << r.mensagem.toStdString();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CONTROLE_INTERNO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    // The first item fitted by itself, so the zeros show that its 3 units were given back with the
    // rest.
    EXPECT_EQ(ler("SELECT EMPENHADA || '/' || FATURADO FROM LOTE WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0/0");
}

TEST_P(ImportacaoPedidoCI, PedidoSemClienteOuRepresentanteRecusadoAntesDosItens)
{
    struct Caso {
        const char* campo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"CLIENTE", "Cliente do Controle Interno não informado. Preencha o campo para poder salvar o registro..."},
        {"REPRESENTANTE",
         "Representante do Controle Interno não informado. Preencha o campo para poder salvar o registro..."},
    };
    for (const Caso& c : casos) {
        // Both fields are filled again on each pass. Otherwise the customer removed in the first
        // case would still be missing in the second, and its message would come instead of the
        // representative's.
        executar("UPDATE PEDIDO_VENDA SET CLIENTE = 11, REPRESENTANTE = 7 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        // The column name goes in as text because a parameter can only stand for a value.
        executar(QStringLiteral("UPDATE PEDIDO_VENDA SET %1 = NULL WHERE EMPRESA = :E").arg(c.campo),
                 {{"E", EmpresaAtual}});
        const auto r = ImportarPedidoVendaCI(banco, EmpresaAtual, 0, {linha(1, 3, 10)}, p, ModoParcelas::Centavos, 1,
                                             1, QDate(2026, 3, 2));
        EXPECT_EQ(r.numero, 0) << c.campo;
        // The whole text is compared: no "Item ... do Pedido" prefix, since the refusal concerns
        // the header and not a line.
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(ler("SELECT COUNT(*) FROM CONTROLE_INTERNO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
        EXPECT_EQ(ler("SELECT EMPENHADA || '/' || FATURADO FROM LOTE WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
                  "0/0");
    }
}

// Without this line the TEST_P bodies above would have no instances to run.
KELMARIS_ON_BOTH_ENGINES(ImportacaoPedidoCI);
