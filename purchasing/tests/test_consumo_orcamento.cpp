// What quotes consume: the consumption per unit from a formula's
// placeholders, the numbers typed, and the accumulated lines of the
// report's query (customer by the name on the quote, one packaging per
// material, items without composition).
#include "purchasing/consumo_orcamento.h"
#include "purchasing/tests/fixtura_pedido_compra.h"

namespace consumo {
namespace {

TEST(RegrasConsumo, FormulaENumeros)
{
    Medidas m;
    m.altura = 2;
    m.largura = 3;
    m.quantidadeComposicao = 4;
    m.precoCusto = 7.5;
    const struct {
        const char* formula;
        double custoMedio;
        double esperado;
    } casos[] = {
        {"", 0, 4},
        {"<ALTURA> * <largura> * 1,1", 0, 6.6},
        {"<MCUSTO_MEDIO> * 2", 0, 15},     // no average cost: the cost price
        {"<MCUSTO_MEDIO> * 2", -1, 15},
        {"<MCUSTO_MEDIO> * 2", 1.25, 2.5},
        {"(<QUANTIDADE> + <ALTURA>) / 3", 0, 2},
        {"<ALTURA> / 3", 0, 0.667},
    };
    for (const auto& c : casos) {
        m.custoMedio = c.custoMedio;
        EXPECT_DOUBLE_EQ(ConsumoPorUnidade(QString::fromUtf8(c.formula), m), c.esperado) << c.formula;
    }
    EXPECT_THROW(ConsumoPorUnidade(QStringLiteral("<ALTURA> * system('x')"), m), std::exception);

    EXPECT_EQ(NumerosDigitados(QStringLiteral("1, 5,9")).value_or(QList<int>{}), (QList<int>{1, 5, 9}));
    EXPECT_FALSE(NumerosDigitados(QStringLiteral("1;5")).has_value());
    EXPECT_FALSE(NumerosDigitados(QStringLiteral(" , ")).has_value());
    EXPECT_FALSE(NumerosDigitados(QString()).has_value());
}

class ConsumoOrcamento : public FixturaPedidoCompra {
protected:
    void SetUp() override
    {
        FixturaPedidoCompra::SetUp();
        executar("INSERT INTO FORMULAS_CONSUMO_MATERIAL (EMPRESA, NUMERO, FORMULA_2) VALUES (:E, 1, '<ALTURA> * <LARGURA> * 1,1')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO FORMULAS_CONSUMO_MATERIAL (EMPRESA, NUMERO, FORMULA_2) VALUES (:E, 2, '<MCOMPRIMENTO> * 2')",
                 {{"E", EmpresaAtual}});
        // Material 6 has two packagings: the first one counts, once.
        for (int seq : {1, 2})
            executar("INSERT INTO PRODUTO_EMBALAGEM (EMPRESA, PRODUTO, SEQ, COMPRIMENTO) VALUES (:E, 6, :S, :C)",
                     {{"E", EmpresaAtual}, {"S", seq}, {"C", seq * 10.0}});
        orcamento(1, "JOSÉ DA SILVA", "Aprovado");
        orcamento(2, "OUTRO CLIENTE", "Pendente");
        item(1, 1, 100, 5, 2, 3);
        composicao(1, 1, 1, 5, 1, 1);
        composicao(1, 1, 2, 6, 0, 2);
        item(1, 2, 100, 1, 1, 1); // the same product again: its materials add up
        composicao(1, 2, 1, 5, 1, 1);
        item(2, 1, 200, 3, 0, 0); // no composition
    }
    void orcamento(int n, const char* cliente, const char* status)
    {
        executar("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, NOME_CLIENTE, STATUS, EMISSAO) VALUES (:E, :N, :C, :S, '2026-12-01')",
                 {{"E", EmpresaAtual}, {"N", n}, {"C", QString::fromUtf8(cliente)}, {"S", QString::fromLatin1(status)}});
    }
    void item(int n, int seq, int produto, double quantidade, double altura, double largura)
    {
        executar("INSERT INTO IT_ORCAMENTO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, QUANTIDADE, ALTURA, LARGURA) "
                 "VALUES (:E, :N, :S, :P, 'PORTAO', :Q, :A, :L)",
                 {{"E", EmpresaAtual}, {"N", n}, {"S", seq}, {"P", produto}, {"Q", quantidade}, {"A", altura}, {"L", largura}});
    }
    void composicao(int n, int seq, int item, int material, double quantidade, const QVariant& formula)
    {
        executar("INSERT INTO IT_ORCAMENTO_BASE_COMPOSICAO (EMPRESA, NUMERO, SEQ, ITEM, MATERIA_PRIMA, QUANTIDADE, "
                 "FORMULA_CONSUMO) VALUES (:E, :N, :S, :I, :M, :Q, :F)",
                 {{"E", EmpresaAtual}, {"N", n}, {"S", seq}, {"I", item}, {"M", material}, {"Q", quantidade}, {"F", formula}});
    }
    QList<Linha> gerar(const Filtro& f)
    {
        SqlRelatorio sql;
        MontarConsulta(sql, EmpresaAtual, f);
        db::Transaction tr(banco);
        db::Query q(tr);
        sql.aplicar(q);
        q.open();
        return Acumular(q);
    }
};

TEST_P(ConsumoOrcamento, LinhasAcumuladasPorOrcamentoProdutoEMaterial)
{
    const QList<Linha> todas = gerar({});
    ASSERT_EQ(todas.size(), 3);
    // 5 × 2 × 3 × 1,1 = 33 plus the second item's 1 × 1 × 1 × 1,1.
    EXPECT_EQ(todas[0].materiaPrima, 5);
    EXPECT_DOUBLE_EQ(todas[0].quantidade, 34.1);
    // The first packaging's length 10 × 2 × 5, once.
    EXPECT_EQ(todas[1].materiaPrima, 6);
    EXPECT_DOUBLE_EQ(todas[1].quantidade, 100);
    EXPECT_EQ(todas[2].numero, 2);
    EXPECT_EQ(todas[2].materiaPrima, 0);
    EXPECT_DOUBLE_EQ(todas[2].quantidade, 0);

    Filtro cliente;
    cliente.porCliente = true;
    cliente.nomeCliente = QStringLiteral("JOSÉ DA SILVA");
    for (const Linha& l : gerar(cliente))
        EXPECT_EQ(l.numero, 1);
    Filtro numeros;
    numeros.porNumeros = true;
    numeros.numeros = {2, 9};
    ASSERT_EQ(gerar(numeros).size(), 1);
    Filtro status;
    status.porStatus = true;
    status.status = QStringLiteral("Pendente");
    EXPECT_EQ(gerar(status).size(), 1);
}

KELMARIS_ON_BOTH_ENGINES(ConsumoOrcamento);

} // namespace
} // namespace consumo
