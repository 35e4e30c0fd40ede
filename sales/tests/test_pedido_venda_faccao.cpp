// The garment sales order: the header rate at customer choice, the item
// taxes, the size-grid confirmation, the item save on the database (sizes,
// colour, lot, totals, refusals) and the order's deletion with its
// receivables.
#include "sales/regras_item_pedido_venda.h"
#include "sales/acoes_pedido_venda.h"
#include "sales/pedido_venda_faccao.h"
#include "sales/umov_pedido_venda_faccao.h"
#include "services/lancamento_conta.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "tests/support/titulos_receber_teste.h"

#include <QApplication>

#include <random>
#include <tuple>

namespace {

// Checks the garment order at three depths: pure functions for tax, rate and size grid against
// tables of literals, then item and header saves on the database, then the deletion of an order
// with its receivables. The database tests start from the rows of PedidoFaccao::SetUp, pass items
// made by novoItem to the save and read the result back through cab, item and empenhada. A save
// fills sequence and taxes into the item it is given, so a test goes on using the same object. The
// settings are passed in p, and changing them between two saves plays a changed company setup.
// ExclusaoFaccao adds titles, payments and a cheque on top, and one of its tests goes through the
// real screen.
TEST(ImpostoItemFaccao, RatesReductionFinalConsumerWeightShareAndSuframa)
{
    struct Caso {
        const char* nome;
        double aliquota;
        bool consumidorFinal, suframa;
        // The item's weight after the save, its weight already counted in the order, and the
        // order's stored weight. The freight share is item ÷ (order − previous + item): 10 ÷ (20 −
        // 5 + 10) of 40 is 16, so the IPI base becomes 166. When the order has no weight, no
        // freight is added.
        double pesoItem, pesoAnterior, pesoPedido, frete;
        // In the order ICMS base, ICMS, relief, IPI base, IPI. At 12 % this is 150 × 0.8 = 120 and
        // 14.40; at 7 % it is 150 × 0.9 = 135 and 9.45; at 18 % neither reduction applies and the
        // tax is 27.
        ImpostoItemFaccao esperado;
    };
    // Item total 150, IPI 10 %, situation 00 (20 where reduced), reduction 20 %
    // at 12 and 10 % at 7.
    const Caso casos[] = {
        {"12", 12, false, false, 0, 0, 0, 0, {120, 14.40, 0, 150, 15}},
        {"7 with its own reduction", 7, false, false, 0, 0, 0, 0, {135, 9.45, 0, 150, 15}},
        {"18 without a reduction", 18, false, false, 0, 0, 0, 0, {150, 27, 0, 150, 15}},
        // The IPI joins the reduced base: 150 × 0.8 + 15.
        {"final consumer adds the IPI", 12, true, false, 0, 0, 0, 0, {135, 16.20, 0, 150, 15}},
        {"SUFRAMA takes the value as the relief", 12, false, true, 0, 0, 0, 0, {120, 0, 14.40, 150, 15}},
        // The freight share (10) enters the IPI base only: the order adds
        // its freight to its own ICMS base.
        {"freight by gross-weight share", 12, false, false, 5, 5, 20, 40, {120, 14.40, 0, 160, 16}},
        // A new item of 5 kg on an order of 15: 5 of the 20 kg it then weighs.
        {"new item shares by its own weight", 12, false, false, 5, 0, 15, 40, {120, 14.40, 0, 160, 16}},
        // Raised from 5 to 10 kg on an order of 20: 10 of 25 kg.
        {"weight moved by the save", 12, false, false, 10, 5, 20, 40, {120, 14.40, 0, 166, 16.60}},
        {"order without weight", 12, false, false, 5, 5, 0, 40, {120, 14.40, 0, 150, 15}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EntradaImpostoFaccao e;
        e.total = 150;
        e.aliquotaIcms = c.aliquota;
        e.consumidorFinal = c.consumidorFinal;
        // All three taxes are switched on for every case, so the results differ only by what the
        // table varies.
        e.incideIcms = e.incideIpi = e.incideIcmsSuframa = true;
        e.clienteSuframa = c.suframa;
        e.tributo = QStringLiteral("000");
        e.ipiProduto = 10;
        e.reducao07 = 10;
        e.reducao12 = 20;
        e.pesoBrutoItem = c.pesoItem;
        e.pesoBrutoAnterior = c.pesoAnterior;
        e.pesoBrutoPedido = c.pesoPedido;
        e.valorFrete = c.frete;
        const ImpostoItemFaccao r = CalcularImpostoItemFaccao(e);
        EXPECT_DOUBLE_EQ(r.baseIcms, c.esperado.baseIcms);
        EXPECT_DOUBLE_EQ(r.valorIcms, c.esperado.valorIcms);
        EXPECT_DOUBLE_EQ(r.descontoIcms, c.esperado.descontoIcms);
        EXPECT_DOUBLE_EQ(r.baseIpi, c.esperado.baseIpi);
        EXPECT_DOUBLE_EQ(r.valorIpi, c.esperado.valorIpi);
    }
    // The order's own ICMS over its base, likewise.
    for (const auto& [suframa, valor, desconto] : {std::tuple{false, 14.40, 0.0}, std::tuple{true, 0.0, 14.40}}) {
        // Both start at −1 because 0 is an expected result: an output the function left unwritten
        // would otherwise pass.
        double v = -1, d = -1;
        IcmsSuframaFaccao(120, 12, suframa, v, d);
        EXPECT_DOUBLE_EQ(v, valor);
        EXPECT_DOUBLE_EQ(d, desconto);
    }
}

TEST(AliquotaClienteFaccao, StateRegistrationSimplesAndFinalConsumer)
{
    // As the cases below use them: 18 without and 12 with a state registration, then 20 and 13 for
    // the same two when the sale is to a final consumer.
    const EstadoAliquotaFaccao rj{18, 12, 20, 13};
    struct Caso {
        const char* nome;
        // State, kind of person and registration. A registration of blanks counts as none, and a
        // natural person gets the rate without registration even when the field is filled.
        ClienteAliquotaFaccao cliente;
        bool naturezaIcms, simples, consumidorFinal;
        // Empty means that no rate could be found, which is not the same as a rate of 0.
        std::optional<double> esperado;
    };
    // Simples Nacional and a nature without ICMS give 0 whatever the customer is. The last case
    // passes the same rates with a customer from the company's own state, who gets 18 although
    // registered.
    const Caso casos[] = {
        {"RJ legal entity with IE", {"RJ", "Jurídica", "123"}, true, false, false, 12},
        {"RJ legal entity without IE", {"RJ", "Jurídica", " "}, true, false, false, 18},
        {"RJ person", {"RJ", "Física", "123"}, true, false, false, 18},
        {"Simples Nacional", {"RJ", "Jurídica", "123"}, true, true, false, 0},
        {"nature without ICMS", {"RJ", "Jurídica", "123"}, false, false, false, 0},
        {"final consumer with IE", {"RJ", "Jurídica", "123"}, true, false, true, 13},
        {"final consumer without IE", {"RJ", "Física", ""}, true, false, true, 20},
        {"same state", {"SP", "Jurídica", "123"}, true, false, false, 18},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(AliquotaIcmsClienteFaccao(c.cliente, rj, "SP", c.naturezaIcms, c.simples, c.consumidorFinal),
                  c.esperado);
    }
    // Without rates for the state the result is empty, so a caller can tell it from an exempt
    // sale.
    EXPECT_EQ(AliquotaIcmsClienteFaccao({"RJ", "Jurídica", "1"}, std::nullopt, "SP", true, false, false),
              std::nullopt);
}

TEST(GradeFaccao, OnlyTheGridsPositionsCountAndAZeroSumIsRefused)
{
    // True marks a position the grid has; here the first three of them.
    std::array<bool, TamanhosGrade> pmg{};
    pmg[0] = pmg[1] = pmg[2] = true;
    QuantidadesTamanho q{};
    q[0] = 2;
    q[1] = 5;
    q[2] = 3;
    q[7] = 9; // a position the grid does not have
    const auto g = ConfirmarGradeTamanhos(q, pmg);
    ASSERT_TRUE(g);
    // 2 + 5 + 3 = 10. The 9 typed at a position outside the grid is left out of the sum and set to
    // 0 in the result.
    EXPECT_DOUBLE_EQ(g->total, 10);
    EXPECT_DOUBLE_EQ(g->quantidades[1], 5);
    EXPECT_DOUBLE_EQ(g->quantidades[7], 0);
    // With nothing typed the sum is 0 and there is no result to take over.
    EXPECT_FALSE(ConfirmarGradeTamanhos(QuantidadesTamanho{}, pmg));
}

// Gives each test one open order, number 1, with all totals at 0, plus the products and lots that
// the refusals and reservations need. Tests write other states over it by SQL.
class PedidoFaccao : public TesteComModulo {
protected:
    // The base set-up runs first because the inserts already use its connection and company. The
    // rows are built to hit limits: lot 5 has only 2 units left, lot 12 belongs to another
    // reference, and product 20 points to a grid that isn't stored.
    void SetUp() override
    {
        TesteComModulo::SetUp();
        p.utilizaGrade = true;
        p.loteProducao = true;
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO) VALUES (:E, 1, 'LOJA', 'SP')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, INCIDE_ICMS, INCIDE_IPI, TRIBUTO, LEGISLACAO) "
                 "VALUES (:E, '5101', '2', '2', '000', 0)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO GRADE_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TAMANHO_01, TAMANHO_02, TAMANHO_03) "
                 "VALUES (:E, 3, 'PMG', 'P', 'M', 'G')",
                 {{"E", EmpresaAtual}});
        produto(10, "CAM-1", 3, 0);
        produto(11, "CAM-2", 3, 0);
        // No GRADE_PRODUTO row has the number 99, so this product counts as having no grid.
        produto(20, "SEM-GRADE", 99, 0);
        // Lot number, reference, quantity and units already reserved.
        for (auto [lote, ref, qtd, emp] : {std::tuple{5, "CAM-1", 100, 98}, std::tuple{10, "CAM-1", 100, 0},
                                           std::tuple{11, "CAM-1", 100, 0}, std::tuple{12, "OUTRA", 100, 0}})
            executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA) VALUES (:E, :N, :R, :Q, :P)",
                     {{"E", EmpresaAtual}, {"N", lote}, {"R", ref}, {"Q", qtd}, {"P", emp}});
        // The totals are stored as 0 and not left null, so the sums expected by the tests start
        // from a known value.
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS, NATUREZA_OPERACAO, ALIQUOTA_ICMS, TOTAL, "
                 "TOTAL_PRODUTO, BASE_ICMS, VALOR_ICMS, BASE_IPI, VALOR_IPI, PESO_BRUTO, QUANTIDADE, "
                 "VENDA_A_CONSUMIDOR_FINAL) VALUES (:E, 1, 1, 'Pendente', '5101', 12, 0, 0, 0, 0, 0, 0, 0, 0, '1')",
                 {{"E", EmpresaAtual}});
    }
    // The fixed figures are what the expected taxes and weights rest on: IPI 10 %, a 20 %
    // reduction of the base at 12 % ICMS, and 0.5 kg gross each. The legislation number matters
    // only to the test of the legal texts.
    void produto(int codigo, const char* referencia, int grade, int legislacao)
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO, CONTROLA_LOTE, "
                 "GRADE_PRODUTO, IPI, REDUCAO_ALIQUOTA_12, PESO_BRUTO, PESO_LIQUIDO, PRECO_CUSTO, TRIBUTO, LEGISLACAO) "
                 "VALUES (:E, :P, 'CAMISA', :R, '2', '1', '2', :G, 10, 20, 0.5, 0.4, 6, '000', :L)",
                 {{"E", EmpresaAtual}, {"P", codigo}, {"R", referencia}, {"G", grade}, {"L", legislacao}});
    }
    // Builds the item in memory only; the sequence is left unset and the save assigns it. The
    // quantity is the sum of the three sizes, so a test that changes one must change the other
    // itself. The reference is CAM-1 for every product, which is why the refusal messages name it
    // even for product 20.
    ItemPedidoFaccao novoItem(double p1, double p2, double p3, double valor, int lote = 0, int produto = 10)
    {
        ItemPedidoFaccao i;
        i.empresa = EmpresaAtual;
        i.numero = 1;
        i.produto = produto;
        i.descricaoProduto = "CAMISA";
        i.referencia = "CAM-1";
        i.cor = 4;
        i.lote = lote;
        i.tamanhos[0] = p1;
        i.tamanhos[1] = p2;
        i.tamanhos[2] = p3;
        i.quantidade = p1 + p2 + p3;
        i.valor = valor;
        return i;
    }
    // Text that isn't a number converts to 0, so a null column can't be told from a zero here.
    double cab(const char* coluna)
    {
        return ler(QStringLiteral("SELECT %1 FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 1").arg(coluna),
                   {{"E", EmpresaAtual}})
            .toDouble();
    }
    QString item(const char* coluna, int seq)
    {
        return ler(QStringLiteral("SELECT %1 FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = :S")
                       .arg(coluna),
                   {{"E", EmpresaAtual}, {"S", seq}});
    }
    // The conversion takes whole numbers only, so the quantities reserved in these tests have to
    // be whole.
    int empenhada(int lote)
    {
        return ler("SELECT EMPENHADA FROM LOTE WHERE EMPRESA = :E AND NUMERO = :N", {{"E", EmpresaAtual}, {"N", lote}})
            .toInt();
    }
    // Passed to each item save and deletion; a test may change it between two calls.
    ParametrosItemFaccao p;
};

TEST_P(PedidoFaccao, ItemsWithSizesColourAndLotKeepTheOrderTotals)
{
    ItemPedidoFaccao a = novoItem(2, 5, 3, 15, 10);
    ResultadoItemFaccao r = GravarItemPedidoFaccao(banco, a, p);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    EXPECT_EQ(a.seq, 1);
    // The column numbers start at 01 and the array at 0, so tamanhos[1] is TAMANHO_02.
    EXPECT_EQ(item("QUANTIDADE_TAMANHO_GRADE_02", 1), "5");
    EXPECT_EQ(item("COR", 1), "4");
    EXPECT_EQ(item("GRADE_PRODUTO", 1), "3");
    // Nothing is invoiced yet, so the whole quantity is still to be invoiced.
    EXPECT_EQ(item("A_FATURAR", 1), "10");
    // The test never sets the nature on the item; it comes from the order header.
    EXPECT_EQ(item("NATUREZA_OPERACAO", 1), "5101");
    // 10 × 15 = 150; IPI 10 % on 150; ICMS 12 % on 150 less 20 %.
    EXPECT_DOUBLE_EQ(a.baseIpi, 150);
    EXPECT_DOUBLE_EQ(a.valorIpi, 15);
    EXPECT_DOUBLE_EQ(a.baseIcms, 120);
    EXPECT_DOUBLE_EQ(a.valorIcms, 14.40);
    // 10 pieces of 0.5 kg.
    EXPECT_DOUBLE_EQ(a.pesoBruto, 5);
    EXPECT_EQ(empenhada(10), 10);

    // 4 × 10 = 40 without a lot: IPI 4, ICMS base 32 and ICMS 3.84.
    ItemPedidoFaccao b = novoItem(0, 4, 0, 10);
    ASSERT_TRUE(GravarItemPedidoFaccao(banco, b, p).gravado);
    EXPECT_EQ(b.seq, 2);
    // 150 + 40. The order total adds the IPI of both items, 190 + 19 = 209, the ICMS base is 120 +
    // 32 = 152 and the ICMS 14.40 + 3.84 = 18.24.
    EXPECT_DOUBLE_EQ(cab("TOTAL_PRODUTO"), 190);
    EXPECT_DOUBLE_EQ(cab("TOTAL"), 209);
    EXPECT_DOUBLE_EQ(cab("BASE_ICMS"), 152);
    EXPECT_DOUBLE_EQ(cab("VALOR_ICMS"), 18.24);
    EXPECT_DOUBLE_EQ(cab("VALOR_IPI"), 19);
    EXPECT_DOUBLE_EQ(cab("QUANTIDADE"), 14);
    EXPECT_DOUBLE_EQ(cab("PESO_BRUTO"), 7);

    // Another lot takes the whole quantity; the first gives it back.
    a.lote = 11;
    // All sizes are cleared first, or the 5 and 3 of the earlier save would stay beside the new 4.
    a.tamanhos = {};
    a.tamanhos[0] = 4;
    a.quantidade = 4;
    // The item still carries sequence 1, so this changes the stored row instead of adding a third.
    ASSERT_TRUE(GravarItemPedidoFaccao(banco, a, p).gravado);
    EXPECT_EQ(empenhada(10), 0);
    EXPECT_EQ(empenhada(11), 4);

    ASSERT_TRUE(ExcluirItemPedidoFaccao(banco, EmpresaAtual, 1, 1, p).gravado);
    EXPECT_EQ(empenhada(11), 0);
    // Only the second item is left, 40 + 4 of IPI.
    EXPECT_DOUBLE_EQ(cab("TOTAL"), 44);
    EXPECT_DOUBLE_EQ(cab("BASE_ICMS"), 32);
    EXPECT_DOUBLE_EQ(cab("VALOR_ICMS"), 3.84);
}

// The company's lot kind changed while items stand: an item's change,
// deletion or the order's cancellation takes back what its save reserved
// in its lot, and nothing it did not reserve.
TEST_P(PedidoFaccao, LotsAreUndoneByWhatTheItemsSaveReservedNotByTodaysLotKind)
{
    ItemPedidoFaccao a = novoItem(2, 2, 0, 15, 10);
    ASSERT_TRUE(GravarItemPedidoFaccao(banco, a, p).gravado);
    EXPECT_EQ(empenhada(10), 4);
    // From here on the settings say that items don't reserve in lots, while the stored item did.
    p.loteProducao = false;
    ASSERT_TRUE(ExcluirItemPedidoFaccao(banco, EmpresaAtual, 1, a.seq, p).gravado);
    // The 4 reserved units go back even so, because the item's own save had taken them.
    EXPECT_EQ(empenhada(10), 0);

    ItemPedidoFaccao b = novoItem(3, 0, 0, 15, 10);
    ASSERT_TRUE(GravarItemPedidoFaccao(banco, b, p).gravado);
    // Saved while lots were off, the item names lot 10 but reserves nothing in it.
    EXPECT_EQ(empenhada(10), 0);
    p.loteProducao = true;
    ASSERT_TRUE(ExcluirItemPedidoFaccao(banco, EmpresaAtual, 1, b.seq, p).gravado);
    // The opposite case: lots are on again, but taking back 3 units that were never reserved would
    // leave −3.
    EXPECT_EQ(empenhada(10), 0);

    // Changed after the switch: what it reserved goes back, nothing new.
    ItemPedidoFaccao c = novoItem(1, 1, 1, 15, 11);
    ASSERT_TRUE(GravarItemPedidoFaccao(banco, c, p).gravado);
    EXPECT_EQ(empenhada(11), 3);
    p.loteProducao = false;
    c.tamanhos[0] = 2;
    c.quantidade = 4;
    ASSERT_TRUE(GravarItemPedidoFaccao(banco, c, p).gravado);
    // The change returns the 3 units and doesn't reserve the new quantity of 4.
    EXPECT_EQ(empenhada(11), 0);
    // An item saved without lots is left alone by the order's cancellation
    // and its undoing, whatever the kind then.
    p.loteProducao = true;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The cancellation and its undoing are both run with lots on again. Neither may give back
        // or reserve anything for an item whose last save reserved nothing.
        CancelarItensPedidoVenda(tr, EmpresaAtual, 1, false);
        EXPECT_EQ(empenhada(11), 0);
        DesfazerCancelamentoPedidoVenda(tr, EmpresaAtual, 1);
        tr.commit();
    }
    EXPECT_EQ(empenhada(11), 0);
}

// The order's freight, insurance and expenses reach its ICMS base once,
// however often an item is saved again after them.
TEST_P(PedidoFaccao, FreightInsuranceAndExpensesEnterTheIcmsBaseOnce)
{
    ItemPedidoFaccao a = novoItem(2, 5, 3, 15);
    ASSERT_TRUE(GravarItemPedidoFaccao(banco, a, p).gravado);
    // Written directly to the header, 20 + 6 + 4 = 30, so that the header save that follows has to
    // bring them into the totals.
    executar("UPDATE PEDIDO_VENDA SET VALOR_FRETE = 20, VALOR_SEGURO = 6, VALOR_DESPESA = 4 "
             "WHERE EMPRESA = :E AND NUMERO = 1",
             {{"E", EmpresaAtual}});
    {
        db::Transaction tr(banco);
        tr.start();
        GravarCabecalhoFaccao(tr, EmpresaAtual, 1, AcessoriosPedidoFaccao{});
        tr.commit();
    }
    EXPECT_DOUBLE_EQ(cab("BASE_ICMS"), 150); // 120 + 30
    // One repeat would not be enough to trust the sum: if each save added the 30 again, the base
    // would grow to 180 and then 210.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        ASSERT_TRUE(GravarItemPedidoFaccao(banco, a, p).gravado);
        // The item carries the whole order's weight: its IPI takes the 30, its ICMS base not.
        EXPECT_DOUBLE_EQ(a.baseIpi, 180);
        EXPECT_DOUBLE_EQ(a.baseIcms, 120);
        EXPECT_DOUBLE_EQ(cab("BASE_ICMS"), 150);
        // 12 % of the 150 in the header, accessories included, while the item's own ICMS stays on
        // 120.
        EXPECT_DOUBLE_EQ(cab("VALOR_ICMS"), 18);
    }
}

TEST_P(PedidoFaccao, RefusalsLeaveNoTraceOfANewItemAndKeepAStoredOne)
{
    // Two pieces at 20 in lot 10. Each case below changes a copy of it, and this object keeps the
    // stored state.
    ItemPedidoFaccao guardado = novoItem(1, 1, 0, 20, 10);
    ASSERT_TRUE(GravarItemPedidoFaccao(banco, guardado, p).gravado);
    // Remembered to show at the end that no refused save moved the order's total.
    const double total = cab("TOTAL");
    struct Caso {
        const char* nome;
        // Applied once to a new item and once to a copy of the stored one, so both paths meet the
        // same fault.
        std::function<void(ItemPedidoFaccao&)> mudar;
        QString mensagem;
    };
    // In the last case the lot has 100 − 98 = 2 units left and 3 are asked for, hence the
    // difference of −1. An unknown product is refused with an empty message, so a caller can't
    // rely on the text to notice a refusal.
    const Caso casos[] = {
        {"price 0", [](ItemPedidoFaccao& i) { i.valor = 0; }, MensagemValorItemFaccao},
        {"quantity 0", [](ItemPedidoFaccao& i) { i.quantidade = 0; }, MensagemQuantidadeItemFaccao},
        {"no product", [](ItemPedidoFaccao& i) { i.produto = 999; }, QString()},
        {"product without a grid", [](ItemPedidoFaccao& i) { i.produto = 20; },
         "O Produto CAM-1 CAMISA não possuí nenhuma Grade Cadastrada. Verifique..."},
        {"lot of another reference", [](ItemPedidoFaccao& i) { i.lote = 12; },
         "O Produto CAMISA possuí a referência CAM-1\rO Lote 12 está utilizando a Referência OUTRA. Verifique..."},
        {"lot without room", [](ItemPedidoFaccao& i) { i.lote = 5; i.quantidade = 3; },
         "Não é possível lançar um item de pedido com quantidade superior ao Lote Empenhado. Verifique... "
         "\rLote Nrº 5\rQuantidade..: 100\rEmpenhada..: 98\rDiferença..: -1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ItemPedidoFaccao novo = novoItem(2, 0, 0, 10);
        c.mudar(novo);
        ResultadoItemFaccao r = GravarItemPedidoFaccao(banco, novo, p);
        EXPECT_FALSE(r.gravado);
        // Set for a new item, of which no row stays, and not set for a stored one, which keeps its
        // old row.
        EXPECT_TRUE(r.descartado);
        EXPECT_EQ(r.mensagem, c.mensagem);

        ItemPedidoFaccao alterado = guardado;
        c.mudar(alterado);
        r = GravarItemPedidoFaccao(banco, alterado, p);
        EXPECT_FALSE(r.gravado);
        EXPECT_FALSE(r.descartado);
        EXPECT_EQ(r.mensagem, c.mensagem);
        // The save puts the stored values back into the object, so the caller isn't left with the
        // refused ones.
        EXPECT_DOUBLE_EQ(alterado.valor, 20); // back to what is stored
        EXPECT_EQ(alterado.lote, 10);
    }
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
    EXPECT_DOUBLE_EQ(cab("TOTAL"), total);
    // Neither the full lot nor the one the stored item uses was moved by a refusal.
    EXPECT_EQ(empenhada(5), 98);
    EXPECT_EQ(empenhada(10), 2);

    // Another product on a stored item needs its sizes again.
    ItemPedidoFaccao outro = guardado;
    outro.produto = 11;
    // The sizes were chosen for product 10's grid, and without gradeConfirmada they aren't taken
    // over for another product.
    EXPECT_EQ(GravarItemPedidoFaccao(banco, outro, p).mensagem, MensagemGradeProdutoAlterado);
    outro = guardado;
    outro.produto = 11;
    // Leaving the lot as well makes the accepted save give lot 10 its 2 units back, which is
    // checked below.
    outro.lote = 0;
    outro.gradeConfirmada = true;
    EXPECT_TRUE(GravarItemPedidoFaccao(banco, outro, p).gravado);
    EXPECT_EQ(empenhada(10), 0);
}

// The customer's choice follows the nature and the final consumer; the save
// takes the state's plain rate.
TEST_P(PedidoFaccao, TheSaveTakesTheStatesPlainRate)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO, "
             "ICMS_ORIGEM_ESTADO_CONS_FINAL, ICMS_DESTINO_ESTADO_CONS_FINAL) VALUES (:E, 'SP', 18, 12, 20, 13)",
             e);
    // A registered legal entity, so of the four rates above only 12 and, for a final consumer, 13
    // can apply.
    executar("UPDATE CLIENTE SET TIPO_PESSOA = 'Jurídica', IE_RG = '123' WHERE EMPRESA = :E AND CADASTRO = 1", e);
    // A nature that, unlike 5101, carries no ICMS.
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, INCIDE_ICMS) VALUES (:E, '6949', '1')", e);
    struct Caso {
        const char* natureza;
        bool consumidorFinal, naGravacao;
        double esperado;
    };
    db::Transaction tr(banco);
    tr.start();
    // Each nature is asked twice, at the customer's choice and at the save. The choice gives 13
    // for the final consumer and 0 for the nature without ICMS; the save gives 12 both times.
    for (const Caso c : {Caso{"5101", true, false, 13}, Caso{"5101", true, true, 12}, Caso{"6949", false, false, 0},
                         Caso{"6949", false, true, 12}}) {
        SCOPED_TRACE(testing::Message() << c.natureza << " " << c.consumidorFinal << " " << c.naGravacao);
        EXPECT_EQ(AliquotaIcmsPedidoFaccao(tr, EmpresaAtual, 1, QString::fromLatin1(c.natureza), c.consumidorFinal,
                                           c.naGravacao),
                  c.esperado);
    }
    tr.commit();
}

TEST_P(PedidoFaccao, AFourthLegalTextIsRefusedAndZeroDoesNotCount)
{
    // Products 31 to 34, each with a legal text of its own.
    for (int leg : {1, 2, 3, 4})
        produto(30 + leg, "L", 3, leg);
    produto(40, "L0", 3, 0);
    // Three different texts fill the limit, and product 40 with text 0 is still accepted after
    // them.
    for (int prod : {31, 32, 33, 40}) {
        ItemPedidoFaccao i = novoItem(1, 0, 0, 10, 0, prod);
        EXPECT_TRUE(GravarItemPedidoFaccao(banco, i, p).gravado) << prod;
    }
    ItemPedidoFaccao quarto = novoItem(1, 0, 0, 10, 0, 34);
    const ResultadoItemFaccao r = GravarItemPedidoFaccao(banco, quarto, p);
    EXPECT_EQ(r.mensagem, MensagemLegislacoesFaccao);
    EXPECT_TRUE(r.descartado);
    // Four accepted items at 10 each; the refused fifth adds nothing.
    EXPECT_DOUBLE_EQ(cab("TOTAL_PRODUTO"), 40);
}

TEST_P(PedidoFaccao, QuantityToInvoiceMovesByTheChangeAfterAPicker)
{
    ItemPedidoFaccao i = novoItem(5, 5, 0, 10);
    ASSERT_TRUE(GravarItemPedidoFaccao(banco, i, p).gravado);
    // An invoice picker billed 6 of the 10.
    executar("UPDATE IT_PEDIDO_VENDA SET A_FATURAR = 4, QUANTIDADE_FATURADA = 6 WHERE EMPRESA = :E AND NUMERO = 1",
             {{"E", EmpresaAtual}});
    ASSERT_TRUE(GravarItemPedidoFaccao(banco, i, p).gravado);
    // Saving without a change must keep the 4 still to be invoiced. Setting it to the quantity
    // again would offer the 6 already billed once more.
    EXPECT_EQ(item("A_FATURAR", 1), "4");
    i.tamanhos[0] = 7;
    i.quantidade = 12;
    ASSERT_TRUE(GravarItemPedidoFaccao(banco, i, p).gravado);
    // The quantity rose from 10 to 12, so 4 + 2 = 6, which is also 12 − 6 invoiced.
    EXPECT_EQ(item("A_FATURAR", 1), "6");
    i.quantidade = 5; // below what was invoiced
    // 5 is less than the 6 already invoiced, so the change is refused, and the deletion below is
    // refused too.
    EXPECT_EQ(GravarItemPedidoFaccao(banco, i, p).mensagem, MensagemItemFaturado);
    EXPECT_FALSE(ExcluirItemPedidoFaccao(banco, EmpresaAtual, 1, 1, p).gravado);
}

// Each save moves the order's totals by a difference, so an error in one step would stay in all
// later ones. A long mix of adding, changing and deleting is compared with sums taken afresh from
// the items.
TEST_P(PedidoFaccao, TotalsMatchTheItemsAfterRandomEdits)
{
    // A fixed seed makes a failure repeatable with the same build. Another standard library may
    // draw other values, so don't write expectations that depend on the exact steps.
    std::mt19937 gerador(7);
    std::uniform_int_distribution<int> dado(0, 9);
    std::vector<ItemPedidoFaccao> itens;
    for (int passo = 0; passo < 25; ++passo) {
        // 0 to 3 adds an item, 4 to 7 changes one, 8 and 9 delete one. While the list is empty an
        // item is added whatever was drawn.
        const int acao = dado(gerador);
        if (acao < 4 || itens.empty()) {
            // The third size is always 1 and the price at least 5, so neither is refused for being
            // 0. About half of the items use lot 10; a save that its free units can't cover is
            // refused and the item isn't kept.
            ItemPedidoFaccao i = novoItem(dado(gerador), dado(gerador), 1, 5 + dado(gerador), dado(gerador) < 5 ? 10 : 0);
            if (GravarItemPedidoFaccao(banco, i, p).gravado)
                itens.push_back(i);
        } else if (acao < 8) {
            ItemPedidoFaccao& i = itens[dado(gerador) % itens.size()];
            i.quantidade = dado(gerador);
            i.valor = dado(gerador) * 3;
            // The result is ignored on purpose: the draw may give quantity or price 0, and such a
            // refusal must leave the totals matching as well.
            GravarItemPedidoFaccao(banco, i, p);
        } else {
            const size_t k = dado(gerador) % itens.size();
            ASSERT_TRUE(ExcluirItemPedidoFaccao(banco, EmpresaAtual, 1, itens[k].seq, p).gravado);
            // The list follows the table, so that later steps change or delete only items that are
            // stored.
            itens.erase(itens.begin() + static_cast<long>(k));
        }
    }
    // Takes an expression as well as a column, and gives 0 when no item is left.
    const auto soma = [&](const char* coluna) {
        return ler(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 1")
                       .arg(coluna),
                   {{"E", EmpresaAtual}})
            .toDouble();
    };
    // The tolerance covers what many small additions and subtractions of decimal amounts may
    // leave.
    EXPECT_NEAR(cab("TOTAL_PRODUTO"), soma("TOTAL"), 0.001);
    EXPECT_NEAR(cab("TOTAL"), soma("TOTAL + VALOR_IPI"), 0.001);
    EXPECT_NEAR(cab("BASE_ICMS"), soma("BASE_ICMS"), 0.001);
    EXPECT_NEAR(cab("QUANTIDADE"), soma("QUANTIDADE"), 0.001);
    // The lot's counter must equal the quantities of the items now in it, through every move,
    // refusal and deletion.
    EXPECT_NEAR(empenhada(10),
                ler("SELECT COALESCE(SUM(QUANTIDADE), 0) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND LOTE = 10",
                    {{"E", EmpresaAtual}})
                    .toDouble(),
                0.001);
}

TEST_P(PedidoFaccao, HeaderSaveNumbersAfterAnotherStationAndGuardsTheStatus)
{
    CabecalhoPedidoFaccao c;
    c.empresa = EmpresaAtual;
    c.numero = 2; // shown; another station stores 2 first
    c.cliente = 1;
    c.naturezaOperacao = "5101";
    c.emissao = QDate(2026, 1, 5);
    c.valorFrete = 10;
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS) VALUES (:E, 2, 'Pendente')", {{"E", EmpresaAtual}});
    ResultadoCabecalhoFaccao r = GravarPedidoFaccao(banco, c, true, true, false, false);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    // Number 2 was taken in the meantime, so the order is stored as 3 and the caller has to go on
    // with the number returned.
    EXPECT_EQ(r.numero, 3);
    // A typed number another station took goes to the next free one once.
    c.numero = 3;
    r = GravarPedidoFaccao(banco, c, true, false, false, false);
    ASSERT_TRUE(r.gravado);
    // 3 is the order stored just before, so the next free number is 4.
    EXPECT_EQ(r.numero, 4);
    // The freight enters the total and, with a nature that has ICMS, the base.
    EXPECT_DOUBLE_EQ(ler("SELECT TOTAL FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 4", {{"E", EmpresaAtual}}).toDouble(), 10);
    EXPECT_DOUBLE_EQ(ler("SELECT BASE_ICMS FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 4", {{"E", EmpresaAtual}}).toDouble(), 10);

    struct Caso {
        const char* status;
        bool permiteFaturado, grava;
    };
    // The switch opens an invoiced order to changes but not a cancelled one.
    const Caso casos[] = {{"Pendente", false, true}, {"Faturado", false, false}, {"Faturado", true, true},
                          {"Cancelado", true, false}};
    c.numero = 4;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.status);
        executar("UPDATE PEDIDO_VENDA SET STATUS = :S WHERE EMPRESA = :E AND NUMERO = 4",
                 {{"E", EmpresaAtual}, {"S", k.status}});
        // This time an existing order, number 4, is saved again, which is where the status guard
        // applies.
        r = GravarPedidoFaccao(banco, c, false, false, false, k.permiteFaturado);
        EXPECT_EQ(r.gravado, k.grava);
        if (!k.grava)
            EXPECT_EQ(r.mensagem, QString("Pedido de Venda ") + k.status +
                                      ". Impossível alterar o referido Pedido de Venda...");
    }
}

// Adds to order 1 what its deletion has to undo: an item with 2 units reserved in lot 10, two
// titles of 50, a payment on each and a cheque behind the second payment.
class ExclusaoFaccao : public PedidoFaccao {
protected:
    void SetUp() override
    {
        PedidoFaccao::SetUp();
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, SALDO) VALUES (:E, 1, 'BANCO', 500)",
                 {{"E", EmpresaAtual}});
        // The two payment forms differ in TIPO_BAIXA: only payments of the first are expected to
        // be reversed on the account.
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, TIPO_BAIXA) VALUES (:E, 1, 'Financeiro')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, TIPO_BAIXA) VALUES (:E, 2, 'Carteira')",
                 {{"E", EmpresaAtual}});
        ItemPedidoFaccao i = novoItem(2, 0, 0, 10, 10);
        ASSERT_TRUE(GravarItemPedidoFaccao(banco, i, p).gravado);
        for (int seq : {1, 2})
            executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, REFERENCIA) "
                     "VALUES (:E, 'PV', 1, 1, 1, :S, 50, 'PV 1')",
                     {{"E", EmpresaAtual}, {"S", seq}});
        // Title 1 gets 30 in the "Financeiro" form and title 2 gets 20 in the other, both on
        // account 1.
        executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, FORMA_PAGAMENTO, VALOR, "
                 "CONTA) VALUES (:E, 'PV', 1, 1, 1, 1, 1, 1, 30, 1)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, FORMA_PAGAMENTO, VALOR, "
                 "CONTA) VALUES (:E, 'PV', 1, 1, 1, 2, 1, 2, 20, 1)",
                 {{"E", EmpresaAtual}});
        // NUMERO is the cheque's own number, 9, which the link row below refers to; the title's
        // number 1 goes into the separate column NUMBER.
        executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, CLIENTE, STATUS, DOCUMENTO, NUMBER, SERIE) "
                 "VALUES (:E, 9, 1, 'Pendente', 'PV', 1, 1)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO IT_RECEBER_CHEQUE_RECEBIDO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, "
                 "CHEQUE_RECEBIDO) VALUES (:E, 'PV', 1, 1, 1, 2, 1, 9)",
                 {{"E", EmpresaAtual}});
    }
    // Counts by company alone, which is enough because the fixture stores a single order.
    int linhas(const char* tabela)
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(tabela), {{"E", EmpresaAtual}})
            .toInt();
    }
    // Collects the texts of the questions asked, so a test can check which came up and that no
    // other did.
    QStringList perguntas;
    // Answers yes to everything, so when a deletion is refused with it, the refusal came from a
    // rule and not from the user.
    DialogosExclusaoFaccao sim{[this](bool, const QString& t) {
        perguntas << t;
        return true;
    }};
};

TEST_P(ExclusaoFaccao, ChequesThatLeftTheCompanyKeepTheOrder)
{
    // The two statuses differ in the first part of the message; the ending is the same.
    for (auto [status, mensagem] :
         {std::pair{"Repassado", "O Pedido do Cliente possuí Cheques que já foram Repassados ao Fornecedor."},
          std::pair{"Depósito", "O Pedido do Cliente possuí Cheques com o Status Depósito."}}) {
        executar("UPDATE CHEQUE_RECEBIDO SET STATUS = :S WHERE EMPRESA = :E", {{"E", EmpresaAtual}, {"S", status}});
        const ResultadoExclusaoFaccao r = ExcluirPedidoFaccao(banco, EmpresaAtual, 1, false, p, sim);
        EXPECT_FALSE(r.excluido);
        EXPECT_EQ(r.mensagem, QString(mensagem) + "\rImpossível Excluir o Pedido do Cliente. Verifique...");
    }
    // The cheques are checked before the user is asked, so a deletion that can't succeed raises no
    // question.
    EXPECT_TRUE(perguntas.isEmpty());
    EXPECT_EQ(linhas("RECEBER"), 2);
    EXPECT_EQ(linhas("PEDIDO_VENDA"), 1);
}

TEST_P(ExclusaoFaccao, DeletionReversesFinancialPaymentsAndRemovesEverythingOrNothing)
{
    // A payment on an account that does not exist makes the reversal fail:
    // nothing of the deletion stays, and the user is told.
    executar("UPDATE IT_RECEBER SET CONTA = 77 WHERE EMPRESA = :E AND SEQ = 1", {{"E", EmpresaAtual}});
    const ResultadoExclusaoFaccao falhou = ExcluirPedidoFaccao(banco, EmpresaAtual, 1, false, p, sim);
    EXPECT_FALSE(falhou.excluido);
    EXPECT_FALSE(falhou.mensagem.isEmpty());
    EXPECT_EQ(linhas("PEDIDO_VENDA"), 1);
    EXPECT_EQ(linhas("IT_PEDIDO_VENDA"), 1);
    EXPECT_EQ(linhas("RECEBER"), 2);
    // The 2 units of the item are still reserved, as the order was kept.
    EXPECT_EQ(empenhada(10), 2);

    executar("UPDATE IT_RECEBER SET CONTA = 1 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // Drops the question of the failed attempt, because the comparison below expects exactly one.
    perguntas.clear();
    const ResultadoExclusaoFaccao r = ExcluirPedidoFaccao(banco, EmpresaAtual, 1, false, p, sim);
    ASSERT_TRUE(r.excluido) << r.mensagem.toStdString();
    EXPECT_EQ(perguntas, QStringList{"O Pedido do Cliente possui Títulos que já foram Pagos Parcialmente ou Integralmente.\r"
                                     "Confirma a exclusão permanente do Pedido do Cliente com os Títulos e seus Pagamentos ?"});
    // The cheque goes too, not only its link to the payment.
    for (const char* t : {"PEDIDO_VENDA", "IT_PEDIDO_VENDA", "RECEBER", "IT_RECEBER", "IT_RECEBER_CHEQUE_RECEBIDO",
                          "CHEQUE_RECEBIDO"})
        EXPECT_EQ(linhas(t), 0) << t;
    EXPECT_EQ(empenhada(10), 0);
    // Only the "Financeiro" payment is reversed, on its account.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 1", {{"E", EmpresaAtual}}), "1");
    // The history names the document, the number and the instalment of the reversed title; the
    // reference names the customer.
    EXPECT_EQ(ler("SELECT HISTORICO FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 1", {{"E", EmpresaAtual}}),
              "Estorno PV 1 Parc. 1");
    EXPECT_EQ(ler("SELECT REFERENCIA FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 1", {{"E", EmpresaAtual}}),
              "LOJA ( 1 )");
}

// A payment taken from the customer's advance account goes back to it, and
// one made by identifying an unidentified deposit gives the deposit its
// balance back: every account and the deposit as before the payments.
TEST_P(ExclusaoFaccao, DeletionGivesAdvancesAndDepositsBackWhatThePaymentsTook)
{
    // Clears the fixture's payments, from the cheque link up, because this test stores two of
    // another kind.
    executar("DELETE FROM IT_RECEBER_CHEQUE_RECEBIDO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("DELETE FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("DELETE FROM IT_RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The advance account of customer 1, number 50, starting at 0.
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, PESSOA, SALDO) VALUES (:E, 50, "
             "'ADIANTAMENTO', 'Adiantamento Cliente', 1, 0)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO DEPOSITO (EMPRESA, NUMERO, CONTA, DATA, VALOR, SALDO, STATUS) VALUES (:E, 12, 1, "
             "'2024-03-01', 20, 20, 'Pendente')",
             {{"E", EmpresaAtual}});
    // Both account balances and the deposit's balance with its status in one text, so a single
    // comparison covers them all. The casts fix two decimals, and RDB$DATABASE serves as a table
    // with exactly one row.
    const auto situacao = [&] {
        return ler("SELECT (SELECT CAST(SALDO AS NUMERIC(15, 2)) FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 50) || "
                   "' ' || (SELECT CAST(SALDO AS NUMERIC(15, 2)) FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 1) || ' ' "
                   "|| (SELECT CAST(SALDO AS NUMERIC(15, 2)) || STATUS FROM DEPOSITO WHERE EMPRESA = :E AND NUMERO = 12) "
                   "FROM RDB$DATABASE",
                   {{"E", EmpresaAtual}});
    };
    const QString antes = situacao();
    // What the receivables post for the two payments: 30.00 taken from the
    // advance account, 20.00 identified in deposit 12.
    db::Transaction tr(banco, db::readCommittedNoWait());
    LancarContaCorrente(tr, 50, "Cobrança PV 1 Parc. 1", "LOJA ( 1 )", "despesa", {}, "01/03/2024", 30, 0);
    tr.commit();
    // The first payment is booked on the advance account 50, not on account 1.
    executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, FORMA_PAGAMENTO, "
             "VALOR, CONTA) VALUES (:E, 'PV', 1, 1, 1, 1, 1, '2024-03-01', 1, 30, 50)",
             {{"E", EmpresaAtual}});
    // The second payment carries the number of the deposit, which is how the deletion can find it.
    executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, FORMA_PAGAMENTO, "
             "VALOR, CONTA, NUMERO_DEPOSITO) VALUES (:E, 'PV', 1, 1, 1, 2, 1, '2024-03-01', 2, 20, 1, 12)",
             {{"E", EmpresaAtual}});
    // The plain insert doesn't use the deposit up, so its balance and status are set here by hand.
    executar("UPDATE DEPOSITO SET SALDO = 0, STATUS = 'Baixado' WHERE EMPRESA = :E AND NUMERO = 12",
             {{"E", EmpresaAtual}});
    // Makes sure the payments really moved something; otherwise the final comparison would hold
    // even if the deletion gave nothing back.
    ASSERT_NE(situacao(), antes);
    const ResultadoExclusaoFaccao r = ExcluirPedidoFaccao(banco, EmpresaAtual, 1, false, p, sim);
    ASSERT_TRUE(r.excluido) << r.mensagem.toStdString();
    EXPECT_EQ(situacao(), antes);
    EXPECT_EQ(linhas("RECEBER"), 0);
}

// Another station receives a title of the order while this one's deletion
// question is open: the question counted no payment, so the deletion is
// refused, naming the title; the order, the payment and its cash stay. The
// order is opened by its number typed on the screen and F6 pressed.
TEST_P(ExclusaoFaccao, ATitlePaidByAnotherStationWhileTheQuestionIsOpenKeepsTheOrder)
{
    executar("DELETE FROM IT_RECEBER_CHEQUE_RECEBIDO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("DELETE FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("DELETE FROM IT_RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // With its payments gone the title must look open again, 50 to receive and nothing received,
    // for the other station to receive on it.
    executar("UPDATE RECEBER SET SALDO = VALOR, SALDO_LIQUIDO = VALOR, VALOR_RECEBIDO = 0 WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    // A connection of its own, so the receipt is made outside the screen's work.
    const db::Database estacaoB = open();
    Tfrmmov_pedido_venda_faccao t;
    t.show();
    QApplication::setActiveWindow(&t);
    QApplication::processEvents();
    telasteste::digitarESair(t.edtnumero, QStringLiteral("1"), telasteste::Saida::Tab);
    ASSERT_EQ(t.ModoRegistro, 0);
    {
        // Lives in a block of its own, so the scripted answers end before the screen is closed.
        testsupport::ScriptedDialogs d;
        // The callback runs while the question is open and before its answer is given, which puts
        // the receipt of 10 between the screen's count of payments and the deletion.
        d.answer(ui::Button::Yes, [&] {
            testereceber::receberEmDinheiro(estacaoB, {QStringLiteral("PV"), 1, 1, 1, 1}, 10, QDate(2024, 3, 1), 1, 1);
        });
        d.answerOk();
        telasteste::tecla(&t, Qt::Key_F6);
        QApplication::processEvents();
        // Two dialogs and no more: the question and the refusal.
        ASSERT_EQ(d.shown().size(), 2u) << d.lastText().toStdString();
        // The short question: no payment was there when it was asked.
        EXPECT_EQ(d.shown()[0].text, "Confirma a exclusão permanente do registro?");
        EXPECT_EQ(d.shown()[1].text, "O Título 1 Parc. 1 foi alterado por outro usuário. Nada foi gravado. Verifique...");
    }
    EXPECT_EQ(linhas("PEDIDO_VENDA"), 1);
    // The fixture's payments were deleted above, so this one row is the receipt made by the other
    // station.
    EXPECT_EQ(linhas("IT_RECEBER"), 1);
    // The receipt's posting stays on the account, not reversed.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 1", {{"E", EmpresaAtual}}), "1");
    t.close();
}

TEST_P(ExclusaoFaccao, StatusGuardAndTheShortQuestionWithoutPayments)
{
    executar("UPDATE PEDIDO_VENDA SET STATUS = 'Faturado' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The switch is off here, so the status alone refuses the deletion and no question is asked.
    EXPECT_EQ(ExcluirPedidoFaccao(banco, EmpresaAtual, 1, false, p, sim).mensagem,
              "Pedido de Venda Faturado. Impossível Excluir o referido Pedido de Venda...");
    executar("DELETE FROM IT_RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    DialogosExclusaoFaccao nao{[this](bool, const QString& t) {
        perguntas << t;
        return false;
    }};
    // The switch lets the invoiced order through to the question, so it is the user's no that
    // keeps it.
    EXPECT_FALSE(ExcluirPedidoFaccao(banco, EmpresaAtual, 1, true, p, nao).excluido);
    // Exactly one text: without payments the short question is asked, and the attempt refused by
    // the status added none.
    EXPECT_EQ(perguntas, QStringList{"Confirma a exclusão permanente do registro?"});
    EXPECT_EQ(linhas("PEDIDO_VENDA"), 1);
    // The same call with a yes removes the order together with its two unpaid titles.
    EXPECT_TRUE(ExcluirPedidoFaccao(banco, EmpresaAtual, 1, true, p, sim).excluido);
    EXPECT_EQ(linhas("RECEBER"), 0);
}

KELMARIS_ON_BOTH_ENGINES(PedidoFaccao);
// The derived fixture is a suite of its own and needs its own instantiation; the tests of
// PedidoFaccao aren't run again for it.
KELMARIS_ON_BOTH_ENGINES(ExclusaoFaccao);

} // namespace
