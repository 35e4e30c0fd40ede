// The commitment fed by the programs that credit commissions: an invoice
// stored and its titles made by the invoice's own due-dates step, a
// settlement typed on a receivable title, then the month committed into the
// supplier's payable, that payable paid and the statement read back.
#include "commercial/extrato_empenho.h"
#include "commercial/tests/comissoes_nota_teste.h"

#include "services/parsis.h"
#include "tests/support/scripted_dialogs.h"

namespace {

class EmpenhoNotaLiquidacao : public ComissoesNota {};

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
    receberTitulo(liquidacao, QDate(2024, 2, 10), 500);
    EXPECT_EQ(statusLiquidacao("NF", liquidacao, 1), "Creditado/0");
    // 4 % of the 500.00 received.
    EXPECT_EQ(ler("SELECT CAST(VALOR_COMISSAO_LIQUIDACAO AS NUMERIC(15, 3)) || '' FROM IT_RECEBER WHERE EMPRESA = :E "
                  "AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", liquidacao}}),
              "20.000");

    // The month commits exactly those two into one title of supplier 50:
    // 50 + 20, each pass's 1.5 % (0.75 and 0.30) under the minimum of 1.
    const ResultadoEmpenho r = EmpenharComissoes(banco, pedido());
    EXPECT_EQ(r.linhas[1], 1);
    EXPECT_EQ(r.linhas[2], 1);
    EXPECT_EQ(r.totalLinhas(), 2);
    EXPECT_EQ(titulosComissao(), QStringList{"50|22024|1|1|70|70|70"});
    EXPECT_EQ(statusTitulo("NF", fatura), QStringLiteral("Empenhado/%1").arg(r.numero));
    EXPECT_EQ(statusLiquidacao("NF", liquidacao, 1), QStringLiteral("Empenhado/%1").arg(r.numero));

    // Paid whole through the payables writer.
    pagarTituloFevereiro(70);
    EXPECT_EQ(titulosComissao(), QStringList{"50|22024|1|1|70|0|0"});
    // Run again, the month has nothing left to pay.
    const ResultadoEmpenho denovo = EmpenharComissoes(banco, pedido());
    EXPECT_EQ(denovo.totalLinhas(), 0);
    EXPECT_EQ(titulosComissao(), QStringList{"50|22024|1|1|70|0|0"});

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
