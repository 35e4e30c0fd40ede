/*
 * Judges whether an invoice's payment days and payment indicator fit the operation natures it
 * uses. VerificarPrazosVencimento reads the header, notes whether a payment day is filled, asks
 * NotaGeraDuplicata whether titles are due, and from those two answers decides which indicator
 * values pass. Refusals go through recusarPrazos, which joins the message, the focus on the column
 * and the false result.
 */
#include "invoice/prazos_nota.h"

#include "invoice/nota_fiscal_venda.h"
#include "services/mensagens.h"

namespace prazos_nota {

namespace {

// The spaces at both ends are part of the tab name handed to focarColuna, so trimming them would
// ask for a different tab.
const QString AbaFinanceiroPrazos = QStringLiteral(" Financeiro ");

// An empty mensagem means the user has just answered a question and needs only the focus.
// focarColuna may be unset, and the refusal still reaches the caller through the return value.
bool recusarPrazos(NotaFiscalVenda& nota, const QString& mensagem, const char* coluna)
{
    if (!mensagem.isEmpty())
        MensagemAtencao(mensagem);
    if (nota.focarColuna)
        nota.focarColuna(AbaFinanceiroPrazos, QLatin1String(coluna));
    return false;
}

} // namespace

bool NotaGeraDuplicata(NotaFiscalVenda& nota)
{
    const db::EditableDataset& h = nota.query1;
    nota.trgeral.ensureActive();
    // With no product value the items are not consulted and the header's nature decides alone; a
    // nature that is not found counts as generating nothing.
    if (h.field(QStringLiteral("TOTAL_PRODUTO")).asDouble() == 0) {
        db::Query& n = nota.AbrirNaturezaOperacao(h.field(QStringLiteral("NATUREZA_OPERACAO")).asString());
        return !n.isEmpty() && n.field(QStringLiteral("GERA_DUPLICATA")).asString() == QLatin1String("2");
    }
    // One item is enough: of ten items, a single one whose nature has GERA_DUPLICATA '2' gives a
    // count of 1 and the answer true.
    db::Query q(nota.trgeral, QStringLiteral("SELECT COUNT(*) FROM IT_NOTA I JOIN NATUREZA_OPERACAO N ON (N.EMPRESA = "
                                             "I.EMPRESA AND N.CADASTRO = I.NATUREZA_OPERACAO) WHERE I.EMPRESA = :E "
                                             "AND I.SERIE = :S AND I.NUMERO = :N AND N.GERA_DUPLICATA = '2'"));
    q.setInt(QStringLiteral("E"), nota.empresa());
    q.setInt(QStringLiteral("S"), h.field(QStringLiteral("SERIE")).asInt());
    q.setInt(QStringLiteral("N"), h.field(QStringLiteral("NUMERO")).asInt());
    q.open();
    return q.field(0).asInt() > 0;
}

bool VerificarPrazosVencimento(NotaFiscalVenda& nota)
{
    const db::EditableDataset& h = nota.query1;
    const QString status = h.field(QStringLiteral("STATUS")).asString();
    if (status != QLatin1String("Pendente") && status != QLatin1String("NFE Gerada") &&
        status != QLatin1String("Faturada"))
        return true;
    bool temDias = false;
    // The number is padded to two digits, so i = 3 reads DIAS_03. A day of 0 does not count as
    // filled; one value of 1 or more does.
    for (int i = 1; i <= 16; ++i)
        temDias = temDias || h.field(QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0'))).asInt() >= 1;
    const int indicador = h.field(QStringLiteral("INDICADOR_FORMA_PAGAMENTO")).asInt();
    const QString semPagamento = QStringLiteral("Utilize o Indicador de Pagamento \"2 - SEM PAGAMENTO\"");
    // Without titles there may be no days and the indicator must be 2. Days are tested first, so
    // an invoice wrong in both is sent to DIAS_01 before the indicator.
    if (!NotaGeraDuplicata(nota)) {
        const QString natureza = QStringLiteral("A Natureza de Operação ") +
                                 h.field(QStringLiteral("NATUREZA_OPERACAO")).asString() + QStringLiteral(" - ") +
                                 h.field(QStringLiteral("DESCRICAO_NATUREZA_OPERACAO")).asString() +
                                 QStringLiteral("\restá Configurada para Não gerar Vencimentos na Nota Fiscal.\r");
        if (temDias)
            return recusarPrazos(nota, natureza + QStringLiteral("Impossível Lançar os Vencimentos na Nota Fiscal"),
                                 "DIAS_01");
        if (indicador != 2)
            return recusarPrazos(nota, natureza + semPagamento, "INDICADOR_FORMA_PAGAMENTO");
        return true;
    }
    // Titles are due but no day is filled. Confirming leads back to DIAS_01 without a second
    // message; declining is accepted only with indicator 2.
    if (!temDias) {
        if (Confirmar(QStringLiteral("Vencimentos da Nota Fiscal não foram Informados. Desejas Informar os "
                                     "Vencimentos da Nota Fiscal ?")))
            return recusarPrazos(nota, QString(), "DIAS_01");
        if (indicador != 2)
            return recusarPrazos(nota, QStringLiteral("A Nota Fiscal Não Possui Vencimentos Lançados.\r\r") + semPagamento,
                                 "INDICADOR_FORMA_PAGAMENTO");
        return true;
    }
    // With days filled, only 0 and 1 agree: DIAS_01 = 30 with indicator 2 is refused.
    if (indicador != 0 && indicador != 1)
        return recusarPrazos(nota,
                             QStringLiteral("A Nota Fiscal Possúi Vencimentos Lançados.\r\rUtilize o Indicador de "
                                            "Pagamento \"0 - PAGAMENTO A VISTA\" ou \"1 - PAGAMENTO A PRAZO\""),
                             "INDICADOR_FORMA_PAGAMENTO");
    return true;
}

} // namespace prazos_nota
