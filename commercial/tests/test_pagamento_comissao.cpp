#include "commercial/pagamento_comissao.h"
#include "commercial/tests/comissoes_teste.h"

#include "platform/db/error.h"

namespace {

class PagamentoComissao : public Comissoes {
protected:
    // An internal control sale of the representative, one item per
    // (total, percentage), with its "CI" receivable in the given status.
    void controle(int numero, int representante, QList<QPair<double, double>> itens, double desconto = 0,
                  const char* statusReceber = "Creditado", double totalProduto = -1)
    {
        double total = 0;
        for (const auto& i : itens)
            total += i.first;
        executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, NUMERO_PEDIDO, EMISSAO, CLIENTE, REPRESENTANTE, "
                 "TOTAL_PRODUTO, TOTAL, VALOR_DESCONTO, ORDEM_COMPRA) VALUES (:E, :N, :P, '2024-02-01', 7, :R, :TP, :T, :D, 'OC1')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"P", numero + 900}, {"R", representante},
                  {"TP", totalProduto >= 0 ? totalProduto : total}, {"T", total - desconto}, {"D", desconto}});
        int seq = 0;
        for (const auto& i : itens)
            executar("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, QUANTIDADE, TOTAL, PERCENTUAL_COMISSAO) "
                     "VALUES (:E, :N, :S, 2, :T, :P)",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", ++seq}, {"T", i.first}, {"P", i.second}});
        if (statusReceber)
            executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO, "
                     "STATUS_COMISSAO_FATURA) VALUES (:E, 'CI', 7, :N, 1, 1, 10, 10, :S)",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", statusReceber}});
    }
    void vendas()
    {
        controle(1, 1, {{1000, 6}});          // 60
        controle(2, 1, {{300, 10}});          // 30
        controle(3, 1, {{400, 10}, {100, 10}}); // 50
        controle(4, 1, {{100, 10}}, 10, "Creditado", 0); // discount over a product total of 0: no commission
        controle(5, 1, {{100, 10}}, 0, nullptr);          // no receivable
        controle(6, 1, {{100, 10}}, 0, "Empenhado");      // committed
        controle(7, 2, {{100, 10}});                      // another representative
    }
    QList<ControleComissao> lista(int representante = 1, int fornecedor = 50)
    {
        db::Transaction tr(banco);
        tr.start();
        return ListarControlesComissao(tr, EmpresaAtual, representante, fornecedor);
    }
    PedidoPagamentoComissao pedidoPagamento(double valor, const QList<ControleComissao>& docs)
    {
        PedidoPagamentoComissao p;
        p.empresa = EmpresaAtual;
        p.representante = 1;
        p.fornecedor = 50;
        p.nomeFornecedor = QStringLiteral("ALFA REPRESENTACOES");
        p.planoContas = QStringLiteral("03.01.01.01.001");
        p.valor = valor;
        p.observacao = QStringLiteral("  PAGO EM MAOS  ");
        p.hoje = QDate(2024, 2, 20);
        p.hora = QStringLiteral("10:00");
        for (const ControleComissao& c : docs)
            p.documentos << PedidoPagamentoComissao::Documento{c.numero, c.numeroPedido, true};
        return p;
    }
    QStringList titulos()
    {
        return linhas("SELECT NUMERO, SERIE, SEQ, VALOR, EMISSAO, VENCIMENTO, REFERENCIA, OBSERVACAO, PLANO_CONTAS FROM PAGAR "
                      "WHERE EMPRESA = :E AND DOCUMENTO = 'CR' AND FORNECEDOR = 50 ORDER BY NUMERO, SEQ",
                      {{"E", EmpresaAtual}});
    }
    QStringList status()
    {
        return linhas("SELECT NUMERO || ':' || STATUS_COMISSAO_REPRESENTANTE FROM CONTROLE_INTERNO WHERE EMPRESA = :E "
                      "AND NUMERO <= 3 ORDER BY NUMERO",
                      {{"E", EmpresaAtual}});
    }
};

TEST_P(PagamentoComissao, AmountSpreadOverTickedDocumentsAndOpenTitlesCountAsCommitted)
{
    vendas();
    const QList<ControleComissao> docs = lista();
    QStringList resumo;
    for (const ControleComissao& c : docs)
        resumo << QStringLiteral("%1:%2:%3:%4:%5").arg(c.numero).arg(c.numeroPedido).arg(c.comissao).arg(c.pago).arg(c.quantidade);
    EXPECT_EQ(resumo, (QStringList{"1:901:60:0:2", "2:902:30:0:2", "3:903:50:0:4"}));

    // 100.00 over 60, 30 and 50: 60, 30 and 10; the first two covered.
    const ResultadoPagamentoComissao r = PagarComissaoControles(banco, pedidoPagamento(100, docs));
    EXPECT_EQ(r.creditados, (QList<int>{1, 2}));
    EXPECT_DOUBLE_EQ(r.sobra, 0);
    EXPECT_EQ(titulos(), (QStringList{
                             "1|1|1|60|20/02/2024 00:00:00|20/02/2024 00:00:00|Ref. Comissão Romaneio Nº 1 Pedido Nº 901|PAGO EM MAOS|03.01.01.01.001",
                             "2|1|1|30|20/02/2024 00:00:00|20/02/2024 00:00:00|Ref. Comissão Romaneio Nº 2 Pedido Nº 902|PAGO EM MAOS|03.01.01.01.001",
                             "3|1|1|10|20/02/2024 00:00:00|20/02/2024 00:00:00|Ref. Comissão Romaneio Nº 3 Pedido Nº 903|PAGO EM MAOS|03.01.01.01.001"}));
    EXPECT_EQ(status(), (QStringList{"1:Creditado", "2:Creditado", "3:Pendente"}));
    EXPECT_EQ(r.historicos.value(0).referencia, "PAGO EM MAOS  Valor Creditado  60,00");
    EXPECT_EQ(r.historicos.value(0).observacao, "Valor Total Pago  100,00  à  ALFA REPRESENTACOES ( 50 )");

    // A title written and not settled yet is committed: the first
    // document's title settled, the others still open, so a second payment
    // pays the third document only what its open title leaves.
    executar("INSERT INTO IT_PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR) "
             "VALUES (:E, 'CR', 50, 1, '1', 1, 1, '2024-02-21', 60)",
             {{"E", EmpresaAtual}});
    executar("UPDATE PAGAR SET SALDO = 0 WHERE EMPRESA = :E AND DOCUMENTO = 'CR' AND NUMERO = 1", {{"E", EmpresaAtual}});
    const QList<ControleComissao> depois = lista();
    ASSERT_EQ(depois.size(), 3);
    EXPECT_DOUBLE_EQ(depois[0].saldo(), 0);
    EXPECT_DOUBLE_EQ(depois[1].saldo(), 0);
    EXPECT_DOUBLE_EQ(depois[2].saldo(), 40);
    PedidoPagamentoComissao segundo = pedidoPagamento(500, depois);
    segundo.documentos[1].marcado = false;
    const DistribuicaoComissao simulada = SimularPagamentoComissao(depois, segundo.documentos, 500);
    EXPECT_DOUBLE_EQ(simulada.sobra, 460);
    const ResultadoPagamentoComissao r2 = PagarComissaoControles(banco, segundo);
    EXPECT_DOUBLE_EQ(r2.sobra, 460);
    ASSERT_EQ(r2.titulos.size(), 1);
    EXPECT_EQ(r2.titulos[0].numero, 3);
    EXPECT_EQ(r2.titulos[0].seq, 2);
    EXPECT_DOUBLE_EQ(r2.titulos[0].valor, 40);
    EXPECT_EQ(status(), (QStringList{"1:Creditado", "2:Creditado", "3:Creditado"}));
    // The document's payables never exceed its commission.
    EXPECT_EQ(ler("SELECT SUM(VALOR) FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'CR' AND NUMERO = 3",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("50"));
}

// A document whose commission this screen paid is not committed again by
// the month's commitment, which takes its "CI" instalments' credited
// commissions: one commission is paid once, whichever runs first.
TEST_P(PagamentoComissao, ADocumentPaidHereIsNotCommittedAgainByTheMonth)
{
    controle(1, 1, {{1000, 6}}, 0, nullptr); // 60, paid here
    controle(2, 1, {{300, 10}}, 0, nullptr); // 30, left to the month
    for (int numero : {1, 2})
        titulo("CI", numero, 1, "Fatura", {2024, 2, 1}, 500, 25);
    QList<ControleComissao> docs = lista();
    ASSERT_EQ(docs.size(), 2);
    PedidoPagamentoComissao p = pedidoPagamento(60, docs);
    p.documentos[1].marcado = false;
    ASSERT_EQ(PagarComissaoControles(banco, p).creditados, QList<int>{1});
    const ResultadoEmpenho r = EmpenharComissoes(banco, pedido());
    EXPECT_EQ(r.linhas[1], 1);
    EXPECT_EQ(statusTitulo("CI", 1), "Creditado/0");
    EXPECT_EQ(statusTitulo("CI", 2), "Empenhado/1");
    // Document 1's 60 paid here and document 2's instalment commission of
    // 25 (its withholding under the minimum), nothing of document 1 twice.
    EXPECT_EQ(ler("SELECT SUM(VALOR) FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'CR' AND FORNECEDOR = 50",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("85"));
}

TEST_P(PagamentoComissao, TwoStationsPayingOneDocumentFollowOneAnotherAndAFailureStoresNothing)
{
    vendas();
    const QList<ControleComissao> docs = lista();
    // A failure at the second document: no title, no status.
    EXPECT_THROW(PagarComissaoControles(banco, pedidoPagamento(100, docs),
                                        [](int numero) {
                                            if (numero == 2)
                                                throw std::runtime_error("falha");
                                        }),
                 std::runtime_error);
    EXPECT_TRUE(titulos().isEmpty());
    EXPECT_EQ(status(), (QStringList{"1:Pendente", "2:Pendente", "3:Pendente"}));

    // While this station holds the first document, another one paying it is refused.
    bool recusada = false;
    PedidoPagamentoComissao p = pedidoPagamento(70, docs);
    PagarComissaoControles(banco, p, [&](int numero) {
        if (numero != 2)
            return;
        try {
            PagarComissaoControles(outraEstacao(), pedidoPagamento(60, docs));
        } catch (const db::Error& e) {
            recusada = e.isLockConflict();
        }
    });
    EXPECT_TRUE(recusada);
    // Paid again afterwards, before the payables settle anything: the open
    // titles count, so only what they leave is paid, under the next sequence.
    PagarComissaoControles(outraEstacao(), pedidoPagamento(60, lista()));
    EXPECT_EQ(linhas("SELECT NUMERO, SEQ, VALOR FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'CR' ORDER BY NUMERO, SEQ",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|1|60", "2|1|10", "2|2|20", "3|1|40"}));
}

TEST_P(PagamentoComissao, StatementsShowPendingDocumentsAndTheSuppliersPayments)
{
    vendas();
    controle(8, 3, {{200, 5}}); // a representative without supplier: pending, never a payment part
    PagarComissaoControles(banco, pedidoPagamento(100, lista()));
    // The first document's title settled in the period; the month's commitment title too.
    executar("INSERT INTO IT_PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR) "
             "VALUES (:E, 'CR', 50, 1, '1', 1, 1, '2024-02-21', 60)",
             {{"E", EmpresaAtual}});
    // A settlement of another kind of title of the supplier is listed too.
    executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO, REFERENCIA) "
             "VALUES (:E, 'NF', 50, 345, '1', 1, 200, 0, 'NOTA 345')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR) "
             "VALUES (:E, 'NF', 50, 345, '1', 1, 1, '2024-02-10', 200)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO, REFERENCIA) "
             "VALUES (:E, 'CR', 50, 22024, '1', 1, 90, 0, 'Comissão Referente ao Mês de Fevereiro')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR) "
             "VALUES (:E, 'CR', 50, 22024, '1', 1, 1, '2024-02-22', 90)",
             {{"E", EmpresaAtual}});
    // Outside the period: not listed.
    executar("INSERT INTO IT_PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR) "
             "VALUES (:E, 'CR', 50, 2, '1', 1, 1, '2024-03-01', 30)",
             {{"E", EmpresaAtual}});

    db::Transaction tr(banco);
    tr.start();
    QStringList detalhado;
    for (const LinhaExtratoComissao& l :
         ExtratoComissaoDetalhado(tr, EmpresaAtual, 1, 99999999, QDate(2024, 2, 1), QDate(2024, 2, 29)))
        detalhado << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                         .arg(l.nomeRepresentante, l.tipo, l.documento)
                         .arg(l.numero)
                         .arg(l.numeroPedido)
                         .arg(l.nomeCliente)
                         .arg(l.comissao)
                         .arg(l.valorPago)
                         .arg(l.saldo);
    // Both representatives paid through supplier 50 show its payments.
    // The third document's title is not settled: its balance is whole.
    EXPECT_EQ(detalhado, (QStringList{"JOAO|Extrato||3|903|LOJA SETE|50|0|50", "JOAO|Extrato||5|905|LOJA SETE|10|0|10",
                                      "JOAO|Extrato||6|906|LOJA SETE|10|0|10", "JOAO|Pagamento|NF|345|0||0|200|0",
                                      "JOAO|Pagamento|CR|1|901|LOJA SETE|0|60|0", "JOAO|Pagamento|CR|22024|0||0|90|0",
                                      "MARIA|Extrato||7|907|LOJA SETE|10|0|10", "MARIA|Pagamento|NF|345|0||0|200|0",
                                      "MARIA|Pagamento|CR|1|901|LOJA SETE|0|60|0", "MARIA|Pagamento|CR|22024|0||0|90|0",
                                      "SEM FORNECEDOR|Extrato||8|908|LOJA SETE|10|0|10"}));

    QStringList resumo;
    for (const LinhaResumoComissao& l : ExtratoComissaoResumido(tr, EmpresaAtual))
        resumo << QStringLiteral("%1|%2|%3|%4|%5").arg(l.nome).arg(l.total).arg(l.comissao).arg(l.pago).arg(l.saldo);
    EXPECT_EQ(resumo, (QStringList{"JOAO|700|70|0|70", "MARIA|100|10|0|10", "SEM FORNECEDOR|200|10|0|10"}));
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(PagamentoComissao);
