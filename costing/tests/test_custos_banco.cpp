// Cost sheets and bulk cost updates on a real database: a small product
// whose costs are worked out by hand, built, stored, compared after a
// material's standard cost rises, and recomputed in bulk; and what another
// station changes between listing and saving.
#include "costing/planilha_custo_fixo.h"
#include "tests/support/numero_tomado.h"
#include "costing/ucons_planilha_custo_produto.h"
#include "frames/consulta_base.h"
#include "costing/tests/custos_teste.h"

namespace {

class CustosBanco : public CustosTeste {};

TEST_P(CustosBanco, SheetBuiltStoredComparedAndCostsRecomputedInBulk)
{
    fixture();
    db::Transaction tr(banco, db::readCommittedNoWait());
    PlanilhaCustoProduto p = construir(tr);
    // 72.00 of materials; ICMS credit 12 % of chapa 50.00 = 6.00; freight 7.20;
    // composition 73.20 + fixed 4.00 = 77.20; price 77.20 / 0.70 = 110.29.
    EXPECT_DOUBLE_EQ(p.valores.totalMateriaPrima, 72);
    EXPECT_DOUBLE_EQ(p.valores.totalCreditoIcms, 6);
    EXPECT_DOUBLE_EQ(p.valores.totalComposicao, 73.2);
    EXPECT_DOUBLE_EQ(p.valores.precoVenda.value(), 110.29);
    ASSERT_EQ(p.variaveis.size(), 1u); // only the cost marked for the sheets
    EXPECT_DOUBLE_EQ(p.variaveis[0].valor, 11.03);

    const ResultadoGravacaoPlanilha g = GravarPlanilhaCusto(tr, EmpresaAtual, p, true, true);
    ASSERT_TRUE(g.recusa.isEmpty());
    tr.commit();
    EXPECT_EQ(g.numero, 1);
    EXPECT_EQ(ler("SELECT PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 100", {{"E", EmpresaAtual}}), "72");
    EXPECT_EQ(linhas("SELECT MATERIA_PRIMA, QUANTIDADE, TOTAL FROM IT_PLANILHA_CUSTO_PRODUTO WHERE EMPRESA = :E AND "
                     "NUMERO = 1 ORDER BY SEQ", {{"E", EmpresaAtual}}),
              (QStringList{"1|5|50", "2|4|2", "3|2|20"}));
    EXPECT_EQ(linhas("SELECT PRECO_VENDA, TOTAL_DESPESA_VARIAVEL, INATIVO FROM PLANILHA_CUSTO_PRODUTO WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"110.29|11.03|1"});
    tr.start();
    const auto lida = CarregarPlanilhaCusto(tr, EmpresaAtual, 1);
    ASSERT_TRUE(lida);
    EXPECT_EQ(lida->descricaoProduto, "MESA");
    EXPECT_EQ(lida->variaveis[0].descricao, "COMISSAO");
    EXPECT_EQ(lida->fixos[0].descricao, "ALUGUEL");
    EXPECT_DOUBLE_EQ(lida->valores.precoVenda.value(), 110.29);

    // The chapa rises 10 %: 50 of the 72 become 55, the sheet drifts 6.944 %.
    auto materiais = ListarMateriaisCustoPadrao(tr, EmpresaAtual, QStringLiteral("01.01.01.001"), 0, 10);
    tr.commit();
    ASSERT_EQ(materiais.size(), 5u);
    std::vector<LinhaCustoMaterial> chapa;
    for (const auto& l : materiais)
        if (l.materiaPrima == 1)
            chapa.push_back(l);
    ASSERT_EQ(chapa.size(), 1u);
    EXPECT_DOUBLE_EQ(chapa[0].custoAtual, 11);
    const ResultadoAtualizacao a = GravarCustoPadraoMateriais(tr, EmpresaAtual, chapa, QDate(2026, 3, 3));
    EXPECT_TRUE(a.ignorados.isEmpty());
    ASSERT_EQ(a.gravadas.size(), 1u);
    EXPECT_EQ(a.gravadas[0].observacaoLog, "Custo Anterior..: 10,000  Custo Atual..: 11,000  Percentual Reajuste..: 10,00");
    EXPECT_EQ(linhas("SELECT SEQ, CUSTO_PADRAO_ANTERIOR, CUSTO_PADRAO_ATUAL, PERCENTUAL_REAJUSTE FROM "
                     "IT_MATERIA_PRIMA_TABELA_CUSTO WHERE EMPRESA = :E AND MATERIA_PRIMA = 1", {{"E", EmpresaAtual}}),
              QStringList{"1|10|11|10"});

    tr.start();
    const auto comparativo = ListarComparativoPlanilhas(tr, EmpresaAtual);
    tr.commit();
    ASSERT_EQ(comparativo.size(), 1u);
    EXPECT_DOUBLE_EQ(comparativo[0].precoCustoPlanilha, 72);
    EXPECT_DOUBLE_EQ(comparativo[0].precoCustoMateriais, 77);
    EXPECT_DOUBLE_EQ(comparativo[0].percentualVariacao, 6.944);

    // Bulk recompute: the mesa 2 × 11 + 4 × 0.5 + 3 × 11 = 57.000 (services
    // are no material here) and the pé 11.000; a new price on the mesa.
    tr.start();
    auto produtos = ListarCustosProdutos(tr, EmpresaAtual, {}, false);
    tr.commit();
    ASSERT_EQ(produtos.size(), 2u);
    EXPECT_EQ(produtos[0].produto, 100);
    EXPECT_DOUBLE_EQ(produtos[0].novoPrecoCusto, 57);
    EXPECT_DOUBLE_EQ(produtos[1].novoPrecoCusto, 11);
    produtos[0].novoPrecoVenda = 120;
    const ResultadoAtualizacao b = GravarCustosProdutos(tr, EmpresaAtual, produtos, QDate(2026, 3, 4));
    EXPECT_TRUE(b.ignorados.isEmpty());
    EXPECT_EQ(b.gravadas.size(), 2u);
    EXPECT_EQ(linhas("SELECT CADASTRO, PRECO_CUSTO, PRECO_VENDA, PRECO_MINIMO, PRECO_MAXIMO, LUCRO, "
                     "CAST(DATA_ALTERACAO_PRECO_VENDA AS DATE) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO IN (100, 200) "
                     "ORDER BY CADASTRO", {{"E", EmpresaAtual}}),
              (QStringList{"100|57|120|108|132|2.105|04/03/2026", "200|11|0|||0|"}));
}

TEST_P(CustosBanco, NewSheetTakesTheNextNumberWhenAnotherStationTookIt)
{
    fixture();
    db::Transaction tr(banco, db::readCommittedNoWait());
    PlanilhaCustoProduto p = construir(tr);
    p.numero = ProximoNumeroPlanilha(tr, EmpresaAtual);
    EXPECT_EQ(p.numero, 1);
    executar("INSERT INTO PLANILHA_CUSTO_PRODUTO (EMPRESA, NUMERO, INATIVO) VALUES (:E, 1, '1')", {{"E", EmpresaAtual}});
    const ResultadoGravacaoPlanilha g = GravarPlanilhaCusto(tr, EmpresaAtual, p, true, false);
    tr.commit();
    EXPECT_EQ(g.numero, 2);
    EXPECT_EQ(ler("SELECT PRODUTO FROM PLANILHA_CUSTO_PRODUTO WHERE EMPRESA = :E AND NUMERO = 2", {{"E", EmpresaAtual}}),
              "100");
    // The cost price is written only when asked.
    EXPECT_EQ(ler("SELECT PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 100", {{"E", EmpresaAtual}}), "0");

    // A new version: the old one inactive, the copy active and dated today.
    tr.start();
    p = *CarregarPlanilhaCusto(tr, EmpresaAtual, 2);
    const ResultadoGravacaoPlanilha v = GerarNovaVersaoPlanilha(tr, EmpresaAtual, p, QDate(2026, 4, 1), false);
    tr.commit();
    EXPECT_EQ(v.numero, 3);
    EXPECT_EQ(linhas("SELECT NUMERO, INATIVO, EMISSAO FROM PLANILHA_CUSTO_PRODUTO WHERE EMPRESA = :E AND NUMERO > 1 "
                     "ORDER BY NUMERO", {{"E", EmpresaAtual}}),
              (QStringList{"2|2|02/03/2026", "3|1|01/04/2026"}));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PLANILHA_CUSTO_PRODUTO WHERE EMPRESA = :E AND NUMERO = 3", {{"E", EmpresaAtual}}),
              "3");
    // The lookup lists the active versions only, by product description.
    {
        JanelaConsulta janela(banco, Tfrmcons_planilha_custo_produto::declaracao());
        janela.definirOrdem(0);
        janela.listar(QString());
        // Sheet 1 (the other station's, without product) and 3; the inactive 2 is left out.
        ASSERT_EQ(janela.rowCount(), 2);
        EXPECT_EQ(janela.value(0, janela.columnIndex(QStringLiteral("NUMERO"))).toInt(), 1);
        EXPECT_EQ(janela.value(1, janela.columnIndex(QStringLiteral("NUMERO"))).toInt(), 3);
        EXPECT_EQ(janela.value(1, janela.columnIndex(QStringLiteral("DESCRICAO"))).toString(), "MESA");
    }
    // A version of a sheet never stored is refused.
    tr.start();
    p.numero = 40;
    EXPECT_TRUE(GerarNovaVersaoPlanilha(tr, EmpresaAtual, p, QDate(2026, 4, 1), false).recusa.contains("não foi salvo"));
    // An unregistered variable cost refuses the save with its reason.
    p.variaveis.push_back({9, QStringLiteral("SUMIU"), 1, 0});
    const ResultadoGravacaoPlanilha recusa = GravarPlanilhaCusto(tr, EmpresaAtual, p, true, false);
    EXPECT_EQ(recusa.numero, 0);
    EXPECT_EQ(recusa.recusa, "O Custo Variável 9 não está cadastrado. Verifique...");
    EXPECT_TRUE(ExcluirPlanilhaCusto(tr, EmpresaAtual, 3));
    EXPECT_FALSE(ExcluirPlanilhaCusto(tr, EmpresaAtual, 3));
    tr.commit();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PLANILHA_CUSTO_PRODUTO WHERE EMPRESA = :E AND NUMERO = 3", {{"E", EmpresaAtual}}),
              "0");
}

TEST_P(CustosBanco, ASheetIsDeletedWholeAndASheetDeletedElsewhereIsNotSaved)
{
    fixture();
    db::Transaction tr(banco, db::readCommittedNoWait());
    PlanilhaCustoProduto p = construir(tr);
    const int numero = GravarPlanilhaCusto(tr, EmpresaAtual, p, true, false).numero;
    tr.commit();
    const QVariantMap chave{{"E", EmpresaAtual}, {"N", numero}};
    const auto linhasDaPlanilha = [&](db::Transaction& t) {
        db::Query q(t, QStringLiteral("SELECT COUNT(*) FROM IT_PLANILHA_CUSTO_PRODUTO WHERE EMPRESA = :E AND NUMERO = :N"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("N"), numero);
        q.open();
        return q.field(0).asInt();
    };
    // Another station holds the sheet: the delete fails before any line goes.
    db::Transaction outra(banco, db::readCommittedNoWait());
    {
        db::Query u(outra, QStringLiteral("UPDATE PLANILHA_CUSTO_PRODUTO SET INATIVO = INATIVO WHERE EMPRESA = :E AND "
                                          "NUMERO = :N"));
        u.setInt(QStringLiteral("E"), EmpresaAtual);
        u.setInt(QStringLiteral("N"), numero);
        u.execute();
    }
    tr.start();
    EXPECT_THROW(ExcluirPlanilhaCusto(tr, EmpresaAtual, numero), db::Error);
    EXPECT_EQ(linhasDaPlanilha(tr), 3);
    tr.rollback();
    // That station deletes it: a save of the copy on screen is refused, no line left.
    EXPECT_TRUE(ExcluirPlanilhaCusto(outra, EmpresaAtual, numero));
    outra.commit();
    tr.start();
    p.numero = numero;
    const ResultadoGravacaoPlanilha r = GravarPlanilhaCusto(tr, EmpresaAtual, p, false, false);
    EXPECT_EQ(r.recusa, MensagemPlanilhaExcluida.arg(numero));
    tr.commit();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PLANILHA_CUSTO_PRODUTO WHERE EMPRESA = :E AND NUMERO = :N", chave), "0");
}

TEST_P(CustosBanco, BulkUpdatesSkipWhatAnotherStationChangedSinceTheListing)
{
    fixture();
    db::Transaction tr(banco, db::readCommittedNoWait());
    auto materiais = ListarMateriaisCustoPadrao(tr, EmpresaAtual, QStringLiteral("01.01.01.001"), 0, 20);
    tr.commit();
    // Another station changes the parafuso's cost in the meantime.
    executar("UPDATE PRODUTO SET PRECO_CUSTO = 0.6 WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", EmpresaAtual}});
    const ResultadoAtualizacao a = GravarCustoPadraoMateriais(tr, EmpresaAtual, materiais, QDate(2026, 3, 3));
    EXPECT_EQ(a.ignorados, QStringList{"PARAFUSO ( 2 )"});
    EXPECT_EQ(a.gravadas.size(), 1u); // the chapa; the rest cost 0 and stay
    EXPECT_EQ(linhas("SELECT CADASTRO, PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO IN (1, 2) ORDER BY 1",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|12", "2|0.6"}));

    // A negative cost refuses the whole save.
    materiais[0].custoAtual = -1;
    const ResultadoAtualizacao n = GravarCustoPadraoMateriais(tr, EmpresaAtual, materiais, QDate(2026, 3, 3));
    EXPECT_FALSE(n.recusa.isEmpty());
    EXPECT_TRUE(n.gravadas.empty());

    // Products: a price changed elsewhere since the listing is skipped.
    tr.start();
    auto produtos = ListarCustosProdutos(tr, EmpresaAtual, {}, false);
    tr.commit();
    ASSERT_EQ(produtos.size(), 2u);
    executar("UPDATE PRODUTO SET PRECO_VENDA = 99 WHERE EMPRESA = :E AND CADASTRO = 200", {{"E", EmpresaAtual}});
    const ResultadoAtualizacao b = GravarCustosProdutos(tr, EmpresaAtual, produtos, QDate(2026, 3, 4));
    EXPECT_EQ(b.ignorados, QStringList{"PE DA MESA ( 200 )"});
    EXPECT_EQ(ler("SELECT PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 200", {{"E", EmpresaAtual}}), "0");
}

TEST_P(CustosBanco, FixedCostSheetSpreadsThePoolsOverItsLines)
{
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA) VALUES (:E) MATCHING (EMPRESA)", {{"E", EmpresaAtual}});
    // Two pools: the first (indirect labour) 0, the second (fixed costs) 40.
    executar("INSERT INTO CUSTO_FIXO (EMPRESA, CADASTRO, DESCRICAO, VALOR) VALUES (:E, 1, 'MAO DE OBRA', 0)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO CUSTO_FIXO (EMPRESA, CADASTRO, DESCRICAO, VALOR) VALUES (:E, 2, 'ALUGUEL', 40)",
             {{"E", EmpresaAtual}});
    db::Transaction tr(banco, db::readCommittedNoWait());
    LinhaPlanilhaCustoFixo a;
    a.referencia = QStringLiteral("REF-A");
    a.rateio = {QStringLiteral("REF-A"), 10, 300, 10, 5};
    LinhaPlanilhaCustoFixo b = a;
    b.referencia = QStringLiteral("REF-B");
    b.rateio.quantidadeVendaMensal = 4;
    b.rateio.totalVendaMensal = 100;
    EXPECT_EQ(GravarLinhaPlanilhaCustoFixo(tr, EmpresaAtual, a).numero, 1);
    EXPECT_EQ(GravarLinhaPlanilhaCustoFixo(tr, EmpresaAtual, b).numero, 2);
    // An incomplete line is refused before anything is stored.
    LinhaPlanilhaCustoFixo c = a;
    c.rateio.horasMaoObraDireta = 0;
    const ResultadoLinhaCustoFixo recusa = GravarLinhaPlanilhaCustoFixo(tr, EmpresaAtual, c);
    EXPECT_EQ(recusa.numero, 0);
    EXPECT_EQ(recusa.recusa, "Quantidade de Horas da Mão de Obra Direta não informado. Verifique...");

    const custos::ResultadoRateio r = AtualizarPlanilhaCustoFixo(tr, EmpresaAtual);
    EXPECT_TRUE(r.problemas.isEmpty());
    EXPECT_DOUBLE_EQ(r.pools[5], 0); // no sixth pool: the labour surcharge counts 0
    const TotaisPlanilhaCustoFixo t = LerTotaisPlanilhaCustoFixo(tr, EmpresaAtual);
    GravarObservacaoPlanilhaCusto(tr, EmpresaAtual, QStringLiteral("revisar em março"));
    tr.commit();
    EXPECT_EQ(linhas("SELECT NUMERO, VALOR_VENDA_MENSAL, PERCENTUAL_VENDA_MENSAL, PERCENTUAL_CUSTO_FIXO, VALOR_CUSTO_FIXO, "
                     "TOTAL_MAO_OBRA_DIRETA, TOTAL FROM PLANILHA_CUSTO_FIXO_REFERENCIA WHERE EMPRESA = :E ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|30|75|10|3|50|53", "2|25|25|10|2.5|50|52.5"}));
    // Sales 400; labour 10 × 50 + 4 × 50 = 700; fixed costs 10 × 3 + 4 × 2.5 = 40.
    EXPECT_DOUBLE_EQ(t.vendaMensal, 400);
    EXPECT_DOUBLE_EQ(t.maoObraDireta, 700);
    EXPECT_DOUBLE_EQ(t.pools[1], 40);
    EXPECT_DOUBLE_EQ(t.total, 740);
    tr.start();
    EXPECT_EQ(LerObservacaoPlanilhaCusto(tr, EmpresaAtual), "REVISAR EM MARÇO");
}

// Another station adds a line of the sheet under the number this line is
// about to take: this line is stored under the next one, the other's kept.
TEST_P(CustosBanco, AFixedCostLineTakesTheNextNumberWhenAnotherStationTookIt)
{
    NumeroTomadoPorOutraEstacao outra([this](int numero) {
        executar("INSERT INTO PLANILHA_CUSTO_FIXO_REFERENCIA (EMPRESA, NUMERO, REFERENCIA) VALUES (:E, :N, 'OUTRA')",
                 {{"E", EmpresaAtual}, {"N", numero}});
    });
    db::Transaction tr(banco, db::readCommittedNoWait());
    LinhaPlanilhaCustoFixo a;
    a.referencia = QStringLiteral("REF-A");
    a.rateio = {QStringLiteral("REF-A"), 10, 300, 10, 5};
    const ResultadoLinhaCustoFixo r = GravarLinhaPlanilhaCustoFixo(tr, EmpresaAtual, a);
    tr.commit();
    EXPECT_TRUE(r.recusa.isEmpty());
    EXPECT_EQ(r.numero, 2);
    EXPECT_EQ(linhas("SELECT NUMERO, REFERENCIA FROM PLANILHA_CUSTO_FIXO_REFERENCIA WHERE EMPRESA = :E ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|OUTRA", "2|REF-A"}));
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(CustosBanco);
