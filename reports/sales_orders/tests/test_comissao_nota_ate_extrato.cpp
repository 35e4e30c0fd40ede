// From the invoice to the commission statement through the programs that
// write each step: an invoice stored with its titles by the invoice's own
// due-dates step, its title settled on the receivable screen's writer, the
// month committed; the statement then lists the settlement's commission
// among the month's, not among those still to credit.
#include "commercial/tests/comissoes_nota_teste.h"
#include "reports/sales_orders/urel_mapa_comissao_representante_detalhado.h"
#include "services/globais.h"
#include "tests/support/scripted_dialogs.h"

#include <QLineEdit>

namespace {

class ComissaoNotaAteExtrato : public ComissoesNota {
protected:
    // The statement's rows of period 15/01/2024 to 15/02/2024: "block|commission".
    QStringList extrato()
    {
        Tfrmrel_mapa_comissao_representante_detalhado r;
        r.edtempresa->buscar(EmpresaAtual);
        r.periodo.inicial->definir(QDate(2024, 1, 15));
        r.periodo.final->definir(QDate(2024, 2, 15));
        r.vendedor.inicial->buscar(1);
        r.vendedor.final->buscar(4);
        r.rgexibir.escolher(1);
        QStringList linhas;
        if (!r.PrepararRelatorio())
            return linhas;
        for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next())
            linhas << r.tbtemp->field(QStringLiteral("tipo")).asString() + QLatin1Char('|') +
                          QString::number(r.tbtemp->field(QStringLiteral("valor_comissao")).asDouble());
        return linhas;
    }
};

TEST_P(ComissaoNotaAteExtrato, CommittedSettlementIsTheMonthsCommission)
{
    testsupport::ScriptedDialogs dialogos; // any question fails the test
    const int numero = emitirNota(2, 5); // 500.00 at 4 % on its settlements
    // Open: the title's balance is still to credit (4 % of 500.00).
    EXPECT_EQ(extrato(), QStringList{QStringLiteral("Comissões a Creditar ==>|20")});

    receberTitulo(numero, QDate(2024, 2, 10), 500);
    // Received and credited, not yet committed: listed nowhere.
    EXPECT_EQ(statusLiquidacao("NF", numero, 1), "Creditado/0");
    dialogos.answerOk();
    EXPECT_TRUE(extrato().isEmpty());
    EXPECT_EQ(dialogos.lastText(), MensagemRelatorioSemDados);

    const ResultadoEmpenho r = EmpenharComissoes(banco, pedido());
    EXPECT_EQ(r.linhas[2], 1);
    EXPECT_EQ(extrato(), QStringList{QStringLiteral("Comissão do Mês ==>|20")});
}

KELMARIS_ON_BOTH_ENGINES(ComissaoNotaAteExtrato);

} // namespace
