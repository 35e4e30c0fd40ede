#pragma once
// The commission station with invoices: customer 8, a screw at 100.00 and a
// nature that generates commission; representative 1 paid on the invoice
// (5 %), 2 on each settlement (4 %). emitirNota stores an invoice as the
// invoice screen stores it and makes its titles by its due-dates step.
#include "commercial/tests/comissoes_teste.h"

#include "invoice/grade_itens_nota.h"
#include "invoice/itens_nota.h"
#include "invoice/nota_fiscal_venda.h"
#include "invoice/vencimentos_nota.h"
#include "receivables/baixa_receber.h"

class ComissoesNota : public Comissoes {
protected:
    void SetUp() override
    {
        Comissoes::SetUp();
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("UPDATE PARSIS SET NOTA_SERIE = 1, ESTADO = 'SC' WHERE EMPRESA = :E", e);
        // Representative 1 is paid on the invoice, 2 on each settlement; both
        // through supplier 50.
        executar("UPDATE REPRESENTANTE_VENDA SET COMISSAO = 5 WHERE EMPRESA = :E AND CADASTRO = 1", e);
        executar("UPDATE REPRESENTANTE_VENDA SET COMISSAO = 4, TIPO_COMISSAO = 'Liquidação' WHERE EMPRESA = :E AND "
                 "CADASTRO = 2",
                 e);
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_COMISSAO, GERA_DUPLICATA) VALUES "
                 "(:E, '5102', 'VENDA', '2', '2')",
                 e);
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, BAIRRO, NUMERO_ENDERECO, ESTADO, INATIVO, NATUREZA, "
                 "VENDEDOR) VALUES (:E, 8, 'LOJA OITO', 'CENTRO', '10', 'SC', '1', '5102', 1)",
                 e);
        // The fiscal classification is shared by every company: one per company here.
        const QString ncm = QStringLiteral("7318.%1").arg(EmpresaAtual);
        executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, INATIVO) VALUES (:C, '1')", {{"C", ncm}});
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, INATIVO, TIPO_PRODUTO, "
                 "CLASSIFICACAO_FISCAL, PRECO_VENDA) VALUES (:E, 10, 'PARAFUSO', 'UN', '1', '2', :C, 100)",
                 {{"E", EmpresaAtual}, {"C", ncm}});
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', 'Caixa', 0)",
                 e);
        executar("UPDATE FORMA_PAGAMENTO SET TIPO_BAIXA = 'Financeiro', GERA_COMISSAO = '2' WHERE EMPRESA = :E AND "
                 "CADASTRO = 1",
                 e);
        dm->AbrirParametrosEmpresa();
        cfg.serieNota = 1;
        cfg.estado = QStringLiteral("SC");
    }

    // An invoice of customer 8 issued on 01/02/2024 for `representante`, with
    // `quantidade` screws at 100.00 due in 30 days, stored as the invoice
    // screen stores it and its titles made by its due-dates step.
    int emitirNota(int representante, double quantidade)
    {
        NotaFiscalVenda n(banco, EmpresaAtual, cfg, 1);
        n.definirHoje(QDate(2024, 2, 1));
        n.Limpar();
        n.EscolherCliente(8);
        n.EscolherRepresentante(representante);
        n.query1.field("MODALIDADE_FRETE").setInt(9);
        n.query1.field("INDICADOR_FORMA_PAGAMENTO").setInt(1);
        n.query1.field("PLANO_CONTAS").setString(QStringLiteral("1.1"));
        n.query1.field("DIAS_01").setInt(30);
        const int numero = n.query1.field("NUMERO").asInt();
        EXPECT_TRUE(n.Gravar(false));
        itens_nota::CabecalhoEscolha cab = itens_nota::CabecalhoEscolhaNota(n);
        QVariantMap item{{"NATUREZA_OPERACAO", "5102"}};
        EXPECT_EQ(itens_nota::EscolherProdutoCodigo(n.trnota, EmpresaAtual, item, QStringLiteral("10"), false, &cab),
                  QString());
        item.insert(QStringLiteral("QUANTIDADE"), quantidade);
        EXPECT_TRUE(
            itens_nota::GravarItemNota(n.trnota, EmpresaAtual, 1, numero, item, itens_nota::ParametrosItemNota()).gravado);
        n.RelerCabecalho();
        EXPECT_TRUE(vencimentos_nota::PrepararVencimentos(n).has_value());
        return numero;
    }

    // The whole of title (NF, customer 8, numero, 1, 1) received in cash, as
    // the receivable screen's writer stores a settlement.
    void receberTitulo(int numero, const QDate& data, double valor)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        PedidoLinha p;
        p.lido = LerTitulo(tr, {QStringLiteral("NF"), 8, numero, 1, 1}).value();
        p.linha.data = data;
        p.linha.valor = valor;
        p.linha.conta = 1;
        p.linha.formaPagamento = 1;
        p.taxaJurosMensal = p.lido.taxaJurosMensal;
        GravarLinhaTitulo(tr, p);
        tr.commit();
    }

    ConfiguracaoNota cfg;
};
