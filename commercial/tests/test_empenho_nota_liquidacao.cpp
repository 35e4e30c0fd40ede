// The commitment fed by the programs that credit commissions: an invoice
// stored and its titles made by the invoice's own due-dates step, a
// settlement typed on a receivable title, then the month committed into the
// supplier's payable, that payable paid and the statement read back.
#include "commercial/extrato_empenho.h"
#include "commercial/tests/comissoes_teste.h"

#include "invoice/grade_itens_nota.h"
#include "invoice/itens_nota.h"
#include "invoice/nota_fiscal_venda.h"
#include "invoice/vencimentos_nota.h"
#include "receivables/baixa_receber.h"
#include "services/parsis.h"
#include "tests/support/scripted_dialogs.h"

namespace {

class EmpenhoNotaLiquidacao : public Comissoes {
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

    ConfiguracaoNota cfg;
};

TEST_P(EmpenhoNotaLiquidacao, InvoiceAndSettlementCommissionsCommittedPaidAndListed)
{
    testsupport::ScriptedDialogs dialogos; // any question fails the test
    const int fatura = emitirNota(1, 10);      // 1,000.00 at 5 % on the invoice
    const int liquidacao = emitirNota(2, 5);   // 500.00 at 4 % on its settlements
    ASSERT_NE(fatura, liquidacao);
    const QString titulo = QStringLiteral(
        "SELECT VENDEDOR || '|' || TIPO_COMISSAO || '|' || CAST(VALOR AS NUMERIC(15, 2)) || '|' || "
        "CAST(VALOR_COMISSAO_FATURA AS NUMERIC(15, 3)) || '|' || COALESCE(STATUS_COMISSAO_FATURA, '') FROM RECEBER "
        "WHERE EMPRESA = :E AND DOCUMENTO = 'NF' AND NUMERO = :N");
    EXPECT_EQ(linhas(titulo, {{"E", EmpresaAtual}, {"N", fatura}}), QStringList{"1|Fatura|1000.00|50.000|Creditado"});
    EXPECT_EQ(linhas(titulo, {{"E", EmpresaAtual}, {"N", liquidacao}}),
              QStringList{QStringLiteral("2|Liquidação|500.00|0.000|")});

    // The whole of the second title received in cash on 10/02/2024.
    {
        db::Transaction tr(banco, {"read_committed", "rec_version", "nowait"});
        PedidoLinha p;
        p.lido = LerTitulo(tr, {QStringLiteral("NF"), 8, liquidacao, 1, 1}).value();
        p.linha.data = QDate(2024, 2, 10);
        p.linha.valor = 500;
        p.linha.conta = 1;
        p.linha.formaPagamento = 1;
        p.taxaJurosMensal = p.lido.taxaJurosMensal;
        GravarLinhaTitulo(tr, p);
        tr.commit();
    }
    EXPECT_EQ(statusLiquidacao("NF", liquidacao, 1), "Creditado/0");
    // 4 % of the 500.00 received.
    EXPECT_EQ(ler("SELECT CAST(VALOR_COMISSAO_LIQUIDACAO AS NUMERIC(15, 3)) || '' FROM IT_RECEBER WHERE EMPRESA = :E "
                  "AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", liquidacao}}),
              "20.000");

    // The month commits exactly those two into one title of supplier 50:
    // 50 + 20, less 1.5 % withheld (1.05, above the minimum of 1).
    const ResultadoEmpenho r = EmpenharComissoes(banco, pedido());
    EXPECT_EQ(r.linhas[1], 1);
    EXPECT_EQ(r.linhas[2], 1);
    EXPECT_EQ(r.totalLinhas(), 2);
    EXPECT_EQ(titulosComissao(), QStringList{"50|22024|1|1|68.95|68.95|68.95"});
    EXPECT_EQ(statusTitulo("NF", fatura), QStringLiteral("Empenhado/%1").arg(r.numero));
    EXPECT_EQ(statusLiquidacao("NF", liquidacao, 1), QStringLiteral("Empenhado/%1").arg(r.numero));

    // Paid whole through the payables writer.
    pagarTituloFevereiro(68.95);
    EXPECT_EQ(titulosComissao(), QStringList{"50|22024|1|1|68.95|0|0"});
    // Run again, the month has nothing left to pay.
    const ResultadoEmpenho denovo = EmpenharComissoes(banco, pedido());
    EXPECT_EQ(denovo.totalLinhas(), 0);
    EXPECT_EQ(titulosComissao(), QStringList{"50|22024|1|1|68.95|0|0"});

    // The statement lists the invoice's commission and the settlement's.
    db::Transaction tr(banco);
    const QList<LinhaExtratoEmpenho> extrato = LinhasExtratoEmpenho(tr, EmpresaAtual, r.numero);
    tr.commit();
    QStringList vistas;
    for (const LinhaExtratoEmpenho& l : extrato)
        vistas << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                      .arg(l.vendedor)
                      .arg(l.documento)
                      .arg(l.numero)
                      .arg(l.valorTitulo, 0, 'f', 2)
                      .arg(l.valorComissao, 0, 'f', 3)
                      .arg(l.status)
                      .arg(l.dataRecebimento.toString(QStringLiteral("dd/MM/yyyy")))
                      .arg(l.valorPago, 0, 'f', 2);
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("1|NF|%1|1000.00|50.000|Empenhado||0.00").arg(fatura),
                                   QStringLiteral("2|NF|%1|500.00|20.000|Empenhado|10/02/2024|500.00").arg(liquidacao)}));
    EXPECT_TRUE(dialogos.shown().empty());
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(EmpenhoNotaLiquidacao);
