#pragma once
// A small product whose costs are worked out by hand, on the test's company.
#include "costing/planilha_custo.h"
#include "tests/support/modulo_teste.h"

class CustosTeste : public TesteComModulo {
protected:

    void item(int codigo, const char* descricao, const char* tipo, double custo, double compra = 0, double icms = 0)
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, INATIVO, PRECO_CUSTO, "
                 "COMPRA_PRECO, ICMS, IPI, ESTRUTURA, PRECO_VENDA, INTERVALO) VALUES (:E, :C, :D, 'KG', :T, '1', :P, "
                 ":CP, :I, 0, '01.01.01.001', 0, 10)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromUtf8(descricao)}, {"T", tipo}, {"P", custo},
                  {"CP", compra}, {"I", icms}});
    }
    void composicao(int produto, int seq, int material, double quantidade)
    {
        executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, QUANTIDADE) "
                 "VALUES (:E, :P, :S, :M, :Q)",
                 {{"E", EmpresaAtual}, {"P", produto}, {"S", seq}, {"M", material}, {"Q", quantidade}});
    }
    // Mesa (100): 2 × chapa (10.00, ICMS 12 %) + 4 × parafuso (0.50);
    // sub-assembly pé (200) × 3 with 1 × chapa; service pintura 2 × 10.00.
    // Standard cost: chapa 5 × 10 = 50, parafuso 2, service 20: 72.00.
    void fixture()
    {
        // The materials' structure, as its register holds it.
        executar("INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, INATIVO) "
                 "VALUES (:E, '01.01.01.001', 'CHAPAS E FIXACOES', '1')",
                 {{"E", EmpresaAtual}});
        item(1, "CHAPA", "1", 10, 11, 12);
        item(2, "PARAFUSO", "1", 0.5);
        item(3, "PINTURA", "1", 0);
        item(100, "MESA", "2", 0);
        item(200, "PE DA MESA", "2", 0);
        composicao(100, 1, 1, 2);
        composicao(100, 2, 2, 4);
        composicao(200, 1, 1, 1);
        executar("INSERT INTO PRODUTO_SUBCONJUNTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, SUBCONJUNTO, QUANTIDADE) "
                 "VALUES (:E, 100, 1, 200, 3)", {{"E", EmpresaAtual}});
        executar("INSERT INTO PRODUTO_SERVICO_TERCERIALIZADO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, DESCRICAO_MATERIAL, "
                 "QUANTIDADE, PRECO_CUSTO) VALUES (:E, 100, 1, 3, 'PINTURA', 2, 10)", {{"E", EmpresaAtual}});
        executar("INSERT INTO CUSTO_VARIAVEL (EMPRESA, CADASTRO, DESCRICAO, PERCENTUAL, UTILIZA_PLANILHA_CUSTO_PRODUTO) "
                 "VALUES (:E, 1, 'COMISSAO', 10, '2')", {{"E", EmpresaAtual}});
        executar("INSERT INTO CUSTO_VARIAVEL (EMPRESA, CADASTRO, DESCRICAO, PERCENTUAL, UTILIZA_PLANILHA_CUSTO_PRODUTO) "
                 "VALUES (:E, 2, 'PROPAGANDA', 5, '1')", {{"E", EmpresaAtual}});
        executar("INSERT INTO CUSTO_FIXO (EMPRESA, CADASTRO, DESCRICAO, VALOR, PREVISAO_VENDA_UNITARIA, "
                 "CUSTO_UNITARIO_PRODUTO) VALUES (:E, 1, 'ALUGUEL', 1000, 250, 4)", {{"E", EmpresaAtual}});
    }

    // The sheet of the mesa built at standard cost with 10 % freight and 20 % profit.
    PlanilhaCustoProduto construir(db::Transaction& tr)
    {
        PlanilhaCustoProduto p;
        p.emissao = QDate(2026, 3, 2);
        p.produto = 100;
        const ComposicoesEmpresa c(tr, EmpresaAtual, 100);
        const custos::ResultadoMateriais m =
            custos::ConstruirLinhasMateriais(c.dados(100), custos::BaseCusto::CustoPadrao, false);
        EXPECT_TRUE(m.problemas.isEmpty()) << m.problemas.join('\n').toStdString();
        p.materiais = m.linhas;
        p.totalIpi = m.totalIpi;
        p.valores.totalMateriaPrima = m.totalMateriaPrima;
        p.valores.totalCreditoIcms = m.totalCreditoIcms;
        p.valores.percentualFrete = 10;
        p.valores.percentualLucro = 20;
        const custos::ResultadoPlanilha r =
            custos::CalcularPlanilha(p.valores, LerCustosVariaveisPadrao(tr, EmpresaAtual), LerCustosFixosPlanilha(tr, EmpresaAtual));
        p.valores = r.valores;
        p.variaveis = r.variaveis;
        p.fixos = r.fixos;
        return p;
    }
};
