/*
 * Decides the header side of an invoice: its number and series, whether the nature of operation
 * fits, which columns the screen opens, the totals, the payment terms and the printed texts. Each
 * function works only on the values it is given and returns a result for the caller to show or
 * store. Where a check returns text, empty means accepted. Numbering is the one part with a
 * sequence: the mode that AoEntrarNumero returns is meant to be passed to AoSairNumero when the
 * field is left.
 */
#include "invoice/regras_nota.h"
#include "services/mensagens.h"

#include "platform/os/numbers.h"

#include <algorithm>
#include <cmath>

namespace {

QString formatoMoedaNota(double v)
{
    return os::formatNumber(v, 2, true);
}

} // namespace

namespace modo_inclusao {

// The mode changes only when the number on screen is the next free one; otherwise the caller's
// mode comes back as it was.
int AoEntrarNumero(int modo, int numeroMostrado, int proximoNumero)
{
    return numeroMostrado == proximoNumero ? NumeroMostrado : modo;
}

SaidaNumero AoSairNumero(int modo, int digitado, int proximoNumero, bool existe,
                         const std::function<bool()>& confirmaForaSequencia)
{
    using Acao = SaidaNumero::Acao;
    // Tested first, so in this mode neither the typed number nor an existing invoice is
    // considered: the system's next number is taken.
    if (modo == NumeroMostrado)
        return {Acao::NovaNumeroSistema, proximoNumero, NumeroSistema};
    if (existe)
        return {Acao::AbrirGravada, digitado, Gravada};
    // With 101 as the next number, 150 is asked about: yes keeps 150, no falls back to 101. An
    // unused 90 or 101 itself is taken without a question.
    if (digitado > proximoNumero) {
        // A missing callback counts as a no. Both outcomes of this branch carry true as their last
        // value, which sets them apart from the same actions reached without the question.
        const bool sim = confirmaForaSequencia && confirmaForaSequencia();
        if (sim)
            return {Acao::NovaNumeroDigitado, digitado, NumeroMostrado, true};
        return {Acao::NovaNumeroSistema, proximoNumero, NumeroSistema, true};
    }
    return {Acao::NovaNumeroDigitado, digitado, NumeroMostrado};
}

} // namespace modo_inclusao

// The first digit of the code carries the whole decision. Direction is checked first (1 to 3
// incoming, 5 to 7 outgoing), then foreign customers, then whether the operation stays within the
// company's state. The later steps rely on this order, since they accept pairs such as 3 and 7
// without looking at the direction again.
QString ValidaNaturezaOperacao(const DadosValidacaoNatureza& d)
{
    if (!d.naturezaExiste)
        return {};
    // An empty code gives a null character, which matches no digit and is refused by the direction
    // check.
    const QChar D = d.codigo.isEmpty() ? QChar() : d.codigo.at(0);
    const QString N = QStringLiteral("A Natureza de Operação  ") + d.codigo;
    if (!d.notaEntrada) {
        if (D != u'5' && D != u'6' && D != u'7')
            return N + QStringLiteral("  Somente é Utilizada na Nota Fiscal de Entrada. Verifique...");
    } else if (D != u'1' && D != u'2' && D != u'3') {
        return N + QStringLiteral("  Somente é Utilizada na Nota Fiscal de Saída. Verifique...");
    }
    // Without a customer there is no state to compare, so only the direction has been checked.
    if (!d.clienteExiste)
        return {};
    if (d.estadoCliente == QLatin1String("EX")) {
        if (D == u'3' || D == u'7')
            return {};
        return N + QStringLiteral("  Somente é Utilizada na Nota Fiscal de Mercado Interno.") + QStringLiteral("\r") +
               QStringLiteral("Para Emitir uma Nota Fiscal de Importação ou Exportação, utilize a Natureza de "
                              "Operação \"3\" ou \"7\".");
    }
    const bool clienteIgual = d.estadoCliente == d.estadoEmpresa;
    bool interestadual;
    // A blank delivery state leaves the decision to the customer's state.
    if (d.estadoEntrega.trimmed().isEmpty()) {
        interestadual = !clienteIgual;
    } else {
        const bool entregaIgual = d.estadoEntrega == d.estadoEmpresa;
        // Customer and delivery fall on different sides of the company's border, so no digit can
        // be called wrong: company SP, customer SP and delivery RJ accept any code of the right
        // direction. Customer RJ with delivery MG agree, both being outside SP, and count as
        // interstate.
        if (clienteIgual != entregaIgual)
            return {};
        interestadual = !clienteIgual;
    }
    // Customers marked "EX" have already returned, so here import and export codes are wrong.
    if (D == u'3')
        return N + QStringLiteral("  Somente é Utilizada na Nota Fiscal de Importação. Verifique...");
    if (D == u'7')
        return N + QStringLiteral("  Somente é Utilizada na Nota Fiscal de Exportação. Verifique...");
    const QString inicio = QStringLiteral("O Cliente ") + d.nomeCliente + QStringLiteral(" está cadastrado no estado de ") +
                           d.estadoCliente + QStringLiteral(".") + QStringLiteral("\r") +
                           QStringLiteral("A Natureza de Operação ") + d.codigo;
    if (interestadual) {
        if (D == u'2' || D == u'6')
            return {};
        return inicio + EstadoEmpresaNaMensagem(d.estadoEmpresa);
    }
    if (D == u'1' || D == u'5')
        return {};
    // The customer's state can stand for the company's in this message, because the two are equal
    // whenever the operation is not interstate.
    return inicio + QStringLiteral(" somente é utilizada para Clientes que Residem Fora do Estado de ") +
           d.estadoCliente;
}

AjusteTela AjustaTelaTipoNota(const TipoNota& t)
{
    AjusteTela a;
    const bool I = t.importacao, E = t.exportacao;
    // Import, complementary invoices and natures with manual tax all let the user type taxes. This
    // one flag opens the item tax columns and the header totals together, so the two can't
    // disagree.
    const bool M = I || t.complementar || t.impostoManualNatureza;
    a.abaImportacao = I;
    a.colunasImportacao = I;
    a.colunasImpostoManual = M;
    a.colunasSubstituicao = !I;
    a.colunasExportacao = E;
    a.camposImpostoImportacao = I;
    a.camposSubstituicao = !I;
    // Import tax and substitution share one pair of labels. The fields of one are shown exactly
    // when those of the other are not, so the label must follow the same flag.
    a.rotuloBase = I ? QStringLiteral("B.C. I. I.") : QStringLiteral("Base SUBST.");
    a.rotuloValor = I ? QStringLiteral("Valor I. I.") : QStringLiteral("Valor SUBST.");
    a.totaisSomenteLeitura = !M;
    a.ativaProdutos = !I;
    a.taxaDolarVisivel = t.usaTaxaDolar && E;
    return a;
}

const QStringList& ColunasTotaisImpostoNota()
{
    // Built once on the first call, so the returned reference stays valid for later callers.
    static const QStringList c = {
        "BASE_ICMS", "VALOR_ICMS", "DESCONTO_ICMS", "VALOR_ICMS_DIFERIMENTO", "VALOR_PIS", "VALOR_COFINS",
        "DESCONTO_PIS_COFINS", "DESCONTO_IPI", "BASE_SUBSTITUICAO_TRIBUTARIA", "VALOR_SUBSTITUICAO_TRIBUTARIA",
        "BASE_IPI", "VALOR_IPI", "TOTAL_PRODUTO"};
    return c;
}

// Gives one of three results: nothing outside the Simples regime, the text granting the ICMS
// credit, or the text without it when any condition for the credit fails.
QString TextoSimplesNacional(const DadosSimples& d)
{
    if (!d.simplesNacional)
        return {};
    // The customer may take the credit only under the normal regimes.
    const bool clienteCredita = d.enquadramentoCliente == QLatin1String("Lucro Real") ||
                                d.enquadramentoCliente == QLatin1String("Lucro Presumido");
    if (clienteCredita && d.aliquotaSimples > 0 && d.naturezaCreditaIcms) {
        // The rate is only printed. The amount in the text is valorDebitoIcms as received, not
        // recomputed from this rate.
        const double R = d.clienteForaEstado ? d.aliquotaSimplesForaEstado : d.aliquotaSimples;
        return QStringLiteral("Empresa optante SIMPLES NACIONAL \r\nNão gera direito a credito fiscal de ISS e IPI "
                              "\r\nPermite o aprov.do credito de ICMS no valor de R$ ") +
               os::formatNumber(d.valorDebitoIcms, 2, false) + QStringLiteral("\r\n") +
               QStringLiteral("corresp.a aliquota ") + os::formatNumber(R, 2, false) + QStringLiteral("% ") +
               QStringLiteral("nos termos do art.23 da LC n 123.");
    }
    return QStringLiteral("Empresa optante SIMPLES NACIONAL \r\nNão gera direito a credito fiscal de ISS e IPI. ");
}

// Only the amount decides whether the texts exist; a base of 0 is still printed when the amount is
// above 0.
std::optional<std::pair<QString, QString>> TextosIcmsAntecipado(double base, double valor)
{
    if (!(valor > 0))
        return std::nullopt;
    return std::make_pair(QStringLiteral("BASE DE CALCULO DO ICMS ANTECIPADO: R$ ") + formatoMoedaNota(base),
                          QStringLiteral("VALOR DO ICMS ANTECIPADO: R$ ") + formatoMoedaNota(valor));
}

// The price goes back to dollars at the recorded rate and forward at the new one: 50 recorded at
// 5.00 is 10 dollars, which at 5.20 becomes 52. The recorded rate is the divisor, so the caller
// must pass one that is not zero.
double ConverterValorDolar(double valor, double taxaGravada, double taxaNova)
{
    // At the five decimals the order import writes the price with: three
    // would move the item's total by up to half a cent a unit.
    return os::roundPrice(taxaNova * (valor / taxaGravada));
}

// Blank or not informed means the company's series, while text that is no valid series gives
// nullopt, so callers must tell the two apart. "001" gives 1 and "0" is a series of its own; "1A"
// and "-1" are rejected.
std::optional<int> SerieTrabalhoNota(const QString& serie, bool informada, int serieEmpresa)
{
    const QString s = serie.trimmed();
    if (!informada || s.isEmpty())
        return serieEmpresa;
    bool ok = false;
    const int n = s.toInt(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

// Outside import the total is moved by differences, not rebuilt: a total of 1000 with freight
// going from 10 to 30 becomes 1020. If the result is passed back as the next total, the last
// values and acrescimoAnterior must move forward too, or the same difference is added twice.
TotalNota CalcularTotalNota(const DadosTotalNota& d)
{
    TotalNota r;
    double acrescimo = 0;
    if (d.somaIcms)
        acrescimo += d.valorIcms;
    if (d.somaPisCofins)
        acrescimo += d.valorPis + d.valorCofins;
    // Rounded before use and returned, so the caller can keep it as the acrescimoAnterior of the
    // next calculation.
    r.acrescimo = os::roundMoney(acrescimo);
    // An import total is rebuilt from its parts, so the earlier total and the last values play no
    // role and repeated calls give the same result.
    if (d.importacao) {
        r.total = os::roundMoney(d.totalProduto + d.impostoImportacao + d.valorIpi + d.frete + d.seguro + d.despesa -
                                     d.desconto + r.acrescimo);
        return r;
    }
    // The item part of the total comes from the item rules; here only the
    // changes of the header amounts and of the nature's additions.
    r.total = os::roundMoney(d.total + (d.frete - d.lastFrete) + (d.despesa - d.lastDespesa) +
                                 (d.seguro - d.lastSeguro) - (d.desconto - d.lastDesconto) +
                                 (r.acrescimo - d.acrescimoAnterior));
    return r;
}

// Only a nature that exists and is not set to "2" blocks the commission; with no nature found it
// is still granted. A rate of 0 or less returns the default result.
Comissao ComissaoRepresentante(double comissaoRepresentante, const QString& tipoRepresentante, bool naturezaExiste,
                               const QString& naturezaGeraComissao)
{
    if (!(comissaoRepresentante > 0))
        return {};
    if (naturezaExiste && naturezaGeraComissao != QLatin1String("2"))
        return {};
    return {os::roundMoney(comissaoRepresentante), tipoRepresentante};
}

namespace {
// Ends with a line break because each caller appends its own closing sentence.
QString mensagemNaturezaSemVencimentos(const QString& natureza, const QString& descricao)
{
    return QStringLiteral("A Natureza de Operação ") + natureza + QStringLiteral(" - ") + descricao +
           QStringLiteral("\n") + QStringLiteral("está Configurada para Não gerar Vencimentos na Nota Fiscal.") +
           QStringLiteral("\n");
}
} // namespace

RegraDias RegraDiasPagamento(const QString& texto, const QString& geraDuplicata, const QString& natureza,
                             const QString& descricaoNatureza)
{
    RegraDias r;
    bool ok = false;
    // The leading zero makes an empty field read as 0 days and leaves "30" as 30. It also turns
    // "-5" into "0-5", which fails to convert, so negative days are refused as invalid.
    const int dias = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
    if (!ok) {
        r.mensagem = QStringLiteral("Dias do Vencimento Inválido. Verifique...");
        return r;
    }
    // The value "1" marks a nature that creates no due dates. Zero days is still accepted there,
    // since it asks for none.
    if (geraDuplicata == QLatin1String("1") && dias > 0) {
        r.mensagem = mensagemNaturezaSemVencimentos(natureza, descricaoNatureza) +
                     QStringLiteral("Impossível Lançar os Vencimentos na Nota Fiscal");
        return r;
    }
    r.aceita = true;
    r.dias = dias;
    return r;
}

// Applies the same nature setting as RegraDiasPagamento to the payment indicator: with "1", only
// indicator 2 passes.
QString RegraIndicadorPagamento(int indicador, const QString& geraDuplicata, const QString& natureza,
                                const QString& descricaoNatureza)
{
    if (geraDuplicata == QLatin1String("1") && indicador != 2)
        return mensagemNaturezaSemVencimentos(natureza, descricaoNatureza) +
               QStringLiteral("Utilize o Indicador de Pagamento \"2 - SEM PAGAMENTO\"");
    return {};
}

// An empty list gives empty text, meaning there is nothing to ask. The products are joined with
// commas, and the sentence is singular or plural by their number.
QString PerguntaNaturezasSemDuplicata(const QStringList& produtos)
{
    if (produtos.isEmpty())
        return {};
    const QString lista = produtos.join(QStringLiteral(", "));
    const QString frase = produtos.size() == 1
                              ? QStringLiteral("O produto ") + lista +
                                    QStringLiteral(" não irá ser utilizado na geração dos titulos a receber.")
                              : QStringLiteral("Os produtos ") + lista +
                                    QStringLiteral(" não irão ser utilizados na geração dos titulos a receber.");
    return QStringLiteral("A Nota Fiscal possui naturezas de operação que não geram duplicatas.\r") + frase +
           QStringLiteral("\rContinuar mesmo assim?");
}

// The tax is taken from the unrounded total, not from the rounded base returned beside it, so the
// base's rounding doesn't carry into the tax. A total of 1000 at 1.5 percent gives 1000.00 and
// 15.00.
RetencaoIr CalcularRetencaoIr(double totalItensRetencao, double percentual)
{
    if (!(percentual > 0) || !(totalItensRetencao > 0))
        return {};
    return {os::roundHalfAway(totalItensRetencao, 2), os::roundHalfAway(totalItensRetencao * percentual / 100, 2)};
}

QString MensagemStatusImpressao(int numero, const QString& status, bool eletronica)
{
    // An electronic invoice is refused in four statuses and printed in the others, "NFE
    // Autorizada" among them. An invoice that is not electronic is refused only when cancelled, so
    // it prints while still "Pendente".
    const bool recusa = eletronica ? (status == QLatin1String("Pendente") || status == QLatin1String("NFE Gerada") ||
                                      status == QLatin1String("NFE Inutilizada") || status == QLatin1String("Cancelada"))
                                   : status == QLatin1String("Cancelada");
    if (!recusa)
        return {};
    return QStringLiteral("A Nota Fiscal Nº %1 encontra-se com o Status \"%2\". Impossível imprimir a Referida Nota "
                          "Fiscal.")
        .arg(numero)
        .arg(status);
}
