/*
 * Reads an invoice's header again and decides whether its due dates may be opened, handing back
 * the data for the form or nothing after a refusal. The checks run in a fixed order: header,
 * payable titles of an own entry invoice, return, status, payment terms. An ordinary invoice then
 * goes on to the generation of its titles, while an own entry or a returned one leaves earlier
 * with a total of zero. The header dataset and the transaction both come from the nota object.
 */
#include "invoice/vencimentos_nota.h"

#include "invoice/nota_fiscal_venda.h"
#include "invoice/prazos_nota.h"
#include "invoice/titulos_nota_venda.h"
#include "invoice/titulos_pagar_nota.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/mensagens.h"
#include "services/parsis.h"

namespace vencimentos_nota {

namespace {

// No row for the code in this company gives 0 rather than an error.
int situacaoInstrucao(db::Transaction& tr, int empresa, int instrucao)
{
    db::Query q(tr, QStringLiteral("SELECT SITUACAO_TITULO FROM INSTRUCAO_COBRANCA WHERE EMPRESA = :E AND "
                                   "CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("C"), instrucao);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt();
}

} // namespace

std::optional<DocumentoVencimento> PrepararVencimentos(NotaFiscalVenda& nota,
                                                       const std::function<int()>& escolherFornecedor)
{
    db::EditableDataset& h = nota.query1;
    // Read before the cancel below, which drops the pending edit and could take the number with
    // it.
    const int numero = h.field(QStringLiteral("NUMERO")).asInt();
    if (h.isEditing())
        h.cancel();
    // Zero or a negative number is refused without trying to open it. Of the refusals here, this
    // is the one that also clears the invoice.
    if (numero <= 0 || !nota.AbrirCabecalho(numero)) {
        MensagemAtencao(QStringLiteral("Nota Fiscal não Informado ou Inexistente. Verifique..."));
        nota.Limpar();
        return std::nullopt;
    }
    auto f = [&h](const char* c) { return h.field(QLatin1String(c)); };
    const QString status = f("STATUS").asString();
    // An own entry invoice owes a supplier: it goes straight to the form.
    const bool entradaPropria =
        f("NOTA_FISCAL_IMPORTACAO").asString() == QLatin1String("2") && f("NOTA_ENTRADA").asString() == QLatin1String("2");
    // Answering no skips the payable titles and carries on; only a failed generation ends the
    // call.
    if (entradaPropria && Confirmar(QStringLiteral("Deseja gerar os títulos a pagar da NF-e de entrada?")) &&
        !titulos_pagar_nota::GerarTitulosPagarNotaEntrada(nota, escolherFornecedor))
        return std::nullopt;
    // Goods that came back on an authorised return owe nothing: the form
    // opens on whatever titles there are, none are made.
    const bool devolvida =
        !entradaPropria && NotaDevolvida(nota.trgeral, nota.empresa(), f("IDENTIFICACAO_XML").asString());
    // The refusal is worked out for any invoice but counts only for an ordinary one; an empty text
    // means the status is accepted.
    if (const QString recusa = titulos_nota_venda::RecusaStatusVencimento(numero, status);
        !entradaPropria && !devolvida && !recusa.isEmpty()) {
        MensagemAtencao(recusa);
        return std::nullopt;
    }
    if (!entradaPropria && !devolvida && !prazos_nota::VerificarPrazosVencimento(nota))
        return std::nullopt;
    DocumentoVencimento d;
    // The customer is part of the key, so titles under another customer need the separate check
    // further down.
    d.chave = {nota.empresa(), QStringLiteral("NF"), f("CLIENTE").asInt(), numero, f("SERIE").asInt()};
    d.emissao = f("EMISSAO").asDate();
    d.representante = f("REPRESENTANTE").asInt();
    d.centroCusto = f("CENTRO_CUSTO").asInt();
    d.planoContas = f("PLANO_CONTAS").asString();
    d.instrucaoCobranca = f("INSTRUCAO_COBRANCA").asInt();
    d.referencia = QStringLiteral("NF ") + f("SERIE").asString() + QStringLiteral("/") + QString::number(numero);
    // Series 1, number 1234 and order 4500 give "NF 1/1234 PED. 4500". An order of blanks adds
    // nothing.
    if (ParametroAtivo(QStringLiteral("GRAVA_NUMERO_PED_CLI_RECEBER")) &&
        !f("ORDEM_COMPRA_PEDIDO").asString().trimmed().isEmpty())
        d.referencia += QStringLiteral(" PED. ") + f("ORDEM_COMPRA_PEDIDO").asString();
    d.notaPendente = status == QLatin1String("Pendente") || status == QLatin1String("NFE Gerada");

    db::Transaction& tr = nota.trgeral;
    tr.ensureActive();
    d.situacaoTitulo = situacaoInstrucao(tr, d.chave.empresa, d.instrucaoCobranca);
    // An own entry invoice has no receivables to add up.
    if (entradaPropria || devolvida) {
        d.valorTotal = 0.0;
        return d;
    }

    // Chosen once and passed to both the check and the generation, so that the two work on the
    // same table.
    const TabelaParcelas modo =
        ModoTabelaParcelas(ParametroAtivo(QStringLiteral("GERAR_FINANCEIRO_AUTORIZA_NOTA")), status);
    // Titles left under another customer would stand beside a second set.
    if (const int outro = ClienteOutrasParcelas(tr, modo, d.chave)) {
        MensagemAtencao(QStringLiteral("A Nota Fiscal possui títulos do Cliente ") + QString::number(outro) +
                        QStringLiteral(". Exclua-os antes de gerar os vencimentos."));
        return std::nullopt;
    }
    // Comes after all the refusals above, so a refused invoice gets no receivable titles.
    if (!titulos_nota_venda::GerarTitulos(nota, d, modo, status))
        return std::nullopt;
    return d;
}

} // namespace vencimentos_nota
