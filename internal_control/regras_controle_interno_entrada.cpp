/*
 * Decides what an entry document may contain and whether it may be closed, working on values
 * handed in by the caller. Item rules come first: a nature and a material are accepted or refused,
 * then amounts, PIS/COFINS and ICMS credit are worked out per line. At the close, the header is
 * compared with the items and the instalments with the total, and both checks build their text
 * with the same message helper. After that the header's freight, expenses and discount are spread
 * over the items and the instalments become titles. Refusals come back as data, not exceptions,
 * and nothing is remembered between calls.
 */
#include "internal_control/regras_controle_interno_entrada.h"

#include "services/numeracao.h"
#include "platform/os/numbers.h"

#include <cmath>

namespace regras_entrada_ci {

namespace {

QString valor(double v) { return os::formatNumber(v, 2); }
const QString Senha = QStringLiteral("Por favor, Informe a Senha de Administrador do Sistema.");

// First line, blank line, header and items with their labels, the difference.
QString mensagemDiferenca(const QString& primeira, const QString& rotuloCab, double cab, const QString& rotuloItens,
                          double itens, double diferenca)
{
    return primeira + QStringLiteral("\n\n") + rotuloCab + QStringLiteral(" ==>  ") + valor(cab) + QLatin1Char('\n') +
           rotuloItens + QStringLiteral(" ==>  ") + valor(itens) + QLatin1Char('\n') + QStringLiteral("Diferença == >  ") +
           valor(diferenca);
}

} // namespace

// Two filters run in turn: the first digit must belong to an entry, then it must fit the
// supplier's location. A code such as "5102" is refused before the states are looked at.
AceiteNatureza ValidarNaturezaEntrada(const QString& natureza, const QString& nomeFornecedor,
                                      const QString& estadoFornecedor, const QString& estadoEmpresa)
{
    const QString codigo = natureza.trimmed();
    if (codigo.isEmpty())
        return {};
    // Reading the first character relies on the empty check above.
    const QChar primeiro = codigo.at(0);
    if (primeiro != QLatin1Char('1') && primeiro != QLatin1Char('2') && primeiro != QLatin1Char('3'))
        return {false, QStringLiteral("A Natureza de Operação  ") + codigo +
                           QStringLiteral("  Somente é Utilizada na Nota Fiscal de Saída. Verifique...")};
    // Without the supplier's state the location cannot be judged, so "1102" and "2102" both pass
    // here.
    if (estadoFornecedor.trimmed().isEmpty())
        return {};
    // Case and surrounding spaces are ignored, so " pr" and "PR" are the same state. A blank
    // company state differs from a known supplier state, which makes the supplier count as
    // outside.
    const bool foraEstado = estadoFornecedor.trimmed().toUpper() != estadoEmpresa.trimmed().toUpper();
    if (foraEstado && primeiro == QLatin1Char('1'))
        return {false, QStringLiteral("A Natureza de Operação  ") + codigo +
                           QStringLiteral("  somente é Utilizada para Fornecedores que Residem Dentro do Estado de "
                                          "\"") +
                           estadoEmpresa.trimmed() + QStringLiteral("\".\n\nPara o Fornecedor  ") + nomeFornecedor +
                           QStringLiteral(" Utilize a Natureza de Operação que Começa com o Dígito \"2\" ou \"3\".")};
    if (!foraEstado && primeiro != QLatin1Char('1'))
        return {false, QStringLiteral("A Natureza de Operação  ") + codigo +
                           QStringLiteral("  somente é Utilizada para Fornecedores que Residem Fora do Estado de \"") +
                           estadoEmpresa.trimmed() + QStringLiteral("\".\n\nPara o Fornecedor  ") + nomeFornecedor +
                           QStringLiteral(" Utilize a Natureza de Operação que Começa com o Dígito \"1\".")};
    return {};
}

// The full acceptance test comes first; what follows only chooses the text of the refusal, and the
// first reason that matches wins.
AceiteMaterialEntrada AceitarMaterialEntrada(const MaterialEntrada& m, bool geraSpedFiscal)
{
    // An unknown material is refused with no message, because aceito starts as false.
    if (!m.existe)
        return {};
    bool tipoOk = false;
    // Text that is not a number leaves tipoOk false. Both NCM conditions then fail, so with SPED
    // on the material is refused.
    const int tipo = m.tipoItemProduto.trimmed().toInt(&tipoOk);
    // Types 7 to 10 and 99 pass without an NCM, while 0 to 6 need one. Type 8 with a blank
    // classificacaoFiscal is accepted, type 4 with the same blank is not.
    const bool semNcmPermitido = tipoOk && ((tipo >= 7 && tipo <= 10) || tipo == 99);
    const bool comNcm = tipoOk && tipo >= 0 && tipo <= 6 && !m.classificacaoFiscal.trimmed().isEmpty();
    if (m.cadastro > 1 && m.inativo == QLatin1String("1") && m.tipoMateriaPrima == QLatin1String("2") &&
        (!geraSpedFiscal || semNcmPermitido || comNcm))
        return {true, {}};
    const QString item = QStringLiteral("O Item  ") + m.descricao;
    if (m.cadastro == 1)
        return {false, RecusaItemLivreEntrada(m.descricao, QLatin1Char('\n'))};
    if (m.inativo == QLatin1String("2"))
        return {false, item + QStringLiteral("  está inativo.")};
    if (m.tipoMateriaPrima == QLatin1String("1"))
        return {false, item + QStringLiteral("\nestá configurado somente como Produto.\nPara utilizá-lo na Nota "
                                             "Fiscal de Compra, configure-o para Material.")};
    if (geraSpedFiscal)
        return {false, item + QStringLiteral("  Não possue Código do NCM Cadastrado.")};
    // Refused without a text, for example when cadastro is 0 and SPED is off.
    return {};
}

// The discount is an amount for the whole line, not per unit or a percentage, and it is taken off
// before the rounding: 3 × 10.25 − 0.75 gives 30.00.
double TotalItemEntrada(double quantidadeCompra, double valorUnitario, double desconto)
{
    return os::roundMoney(valorUnitario * quantidadeCompra - desconto);
}

// Only the two credit flags count here; incidePisCofins alone leaves both taxes at 0. With a total
// of 200 and rates of 1.65 and 7.6, a nature crediting both gives 3.30 and 15.20.
PisCofinsItem PisCofinsDaNatureza(double total, const FlagsPisCofins& n, double aliquotaPis, double aliquotaCofins)
{
    return {n.creditoPis ? os::roundMoney(total / 100 * aliquotaPis) : 0.0,
            n.creditoCofins ? os::roundMoney(total / 100 * aliquotaCofins) : 0.0};
}

// A rate of zero or below gives 0 for that tax, and each tax is decided on its own.
PisCofinsItem PisCofinsDoTotal(double total, double aliquotaPis, double aliquotaCofins)
{
    return {aliquotaPis > 0 ? os::roundMoney(total / 100 * aliquotaPis) : 0.0,
            aliquotaCofins > 0 ? os::roundMoney(total / 100 * aliquotaCofins) : 0.0};
}

// Callers must tell "no value" from 0: the empty result means the column is left alone.
std::optional<double> CreditoIcmsItem(double total, bool naturezaIncideIcms, double percentual)
{
    if (!naturezaIncideIcms || percentual <= 0)
        return std::nullopt;
    // The result is not rounded here: 3% of 250.55 comes back as 7.5165.
    return total * percentual / 100;
}

bool DentroTolerancia(double cabecalho, double itens)
{
    // In cents, so that 0.10 is not lost to the binary form of the difference.
    const double centavos = std::round(os::roundMoney(cabecalho - itens) * 100);
    // Both ends are included: 100.10 against 100.00 is 10 cents and passes, 100.11 is 11 and does
    // not.
    return centavos >= -10 && centavos <= 10;
}

// Every check runs even after one has failed, so the list can hold several refusals. An empty list
// means that all totals agree within the tolerance.
std::vector<RecusaFechamento> ConferirTotaisFechamento(const CabecalhoFechamento& c, const ItensFechamento& i)
{
    std::vector<RecusaFechamento> v;
    // The items carry no ICMS base: the header's is zero or the freight.
    if (!DentroTolerancia(c.baseIcms, 0) && !(c.valorFrete > 0 && DentroTolerancia(c.baseIcms, c.valorFrete)))
        v.push_back({mensagemDiferenca(QStringLiteral("A Base do ICMS da Nota Fiscal não Confere com a Base do ICMS "
                                                      "dos Itens da Nota Fiscal. Verifique..."),
                                       QStringLiteral("Base do ICMS da Nota Fiscal"), c.baseIcms,
                                       QStringLiteral("Base do ICMS dos Itens da Nota Fiscal"), 0, c.baseIcms),
                     CampoFechamento::BaseIcms});
    if (!DentroTolerancia(c.valorIcms, i.icms))
        v.push_back({mensagemDiferenca(QStringLiteral("O Valor do ICMS da Nota Fiscal não Confere com o Valor do ICMS "
                                                      "dos Itens da Nota Fiscal. Verifique..."),
                                       QStringLiteral("Valor do ICMS da Nota Fiscal"), c.valorIcms,
                                       QStringLiteral("Valor do ICMS dos Itens da Nota Fiscal"), i.icms,
                                       os::roundMoney(c.valorIcms - i.icms)),
                     CampoFechamento::ValorIcms});
    if (!DentroTolerancia(c.valorIpi, i.ipi))
        v.push_back({mensagemDiferenca(QStringLiteral("O Valor do IPI da Nota Fiscal não Confere com o Valor de IPI "
                                                      "dos Itens da Nota Fiscal. Verifique..."),
                                       QStringLiteral("Valor do IPI da Nota Fiscal"), c.valorIpi,
                                       QStringLiteral("Valor do IPI dos Itens da Nota Fiscal"), i.ipi,
                                       os::roundMoney(c.valorIpi - i.ipi)),
                     CampoFechamento::ValorIpi});
    // The one mismatch here that is a question, so the user may close in spite of it.
    if (!DentroTolerancia(c.totalProduto, i.total))
        v.push_back({mensagemDiferenca(QStringLiteral("O Total dos Produtos não Confere com o Total dos Itens da Nota "
                                                      "Fiscal."),
                                       QStringLiteral("Total do Produto da Nota Fiscal"), c.totalProduto,
                                       QStringLiteral("Total dos Produtos dos Itens da Nota Fiscal"), i.total,
                                       os::roundMoney(c.totalProduto - i.total)) +
                         QStringLiteral("\n\nDesejas Conferir os Valores da Nota Fiscal antes de Fechar ?"),
                     CampoFechamento::TotalProduto, true});
    // The sum is built from the header's own amounts, so a difference already reported between
    // products and items is not reported again through it. ICMS is left out, while the
    // substitution amount is added: 1000 + IPI 50 + substitution 20 + freight 30 − discount 100
    // gives 1000.
    const double soma =
        os::roundMoney(c.totalProduto + c.valorIpi + c.valorSubstituicao + c.valorFrete + c.valorDespesa - c.valorDesconto);
    if (!DentroTolerancia(c.total, soma))
        v.push_back({mensagemDiferenca(QStringLiteral("O Total da Nota Fiscal não Confere com a soma dos Itens da Nota "
                                                      "Fiscal. Verifique..."),
                                       QStringLiteral("Total da Nota Fiscal"), c.total,
                                       QStringLiteral("Total da Soma dos Itens da Nota Fiscal"), soma,
                                       os::roundMoney(c.total - soma)),
                     CampoFechamento::Total});
    return v;
}

// Unlike the totals above, no tolerance applies: a single cent of difference is reported.
std::optional<RecusaFechamento> ConferirVencimentosFechamento(double somaParcelas, double total, bool geraDuplicata)
{
    // Rounding both sides first keeps binary residue out of the comparisons, so instalments of
    // 0.10 and 0.20 agree with a total of 0.30.
    const double s = os::roundMoney(somaParcelas), t = os::roundMoney(total);
    if (!geraDuplicata) {
        // Without duplicates the total plays no part: any positive sum is refused and a zero sum
        // passes.
        if (s > 0)
            return RecusaFechamento{QStringLiteral("A Referida Nota Fiscal não Permite Lançar Vencimentos. Verifique..."),
                                    CampoFechamento::Vencimentos};
        return std::nullopt;
    }
    // Exceeding the total is a plain refusal; falling short, below, is only a question.
    if (s > t)
        return RecusaFechamento{mensagemDiferenca(QStringLiteral("O Total dos Vencimentos é Maior que o Total da Nota "
                                                                 "Fiscal."),
                                                  QStringLiteral("Total dos Vencimentos"), s,
                                                  QStringLiteral("Total da Nota Fiscal"), t, os::roundMoney(s - t)),
                                CampoFechamento::Vencimentos};
    // No instalments at all also lands here when the total is positive. The difference shown is
    // negative: 90 against 100 prints -10.00.
    if (s < t)
        return RecusaFechamento{mensagemDiferenca(QStringLiteral("O Total dos Vencimentos é Menor que o Total da Nota "
                                                                 "Fiscal."),
                                                  QStringLiteral("Total dos Vencimentos"), s,
                                                  QStringLiteral("Total da Nota Fiscal"), t, os::roundMoney(s - t)) +
                                    QStringLiteral("\n\nDesejas Conferir os Valores da Nota Fiscal antes de Fechar ?"),
                                CampoFechamento::Vencimentos, true};
    return std::nullopt;
}

// Index 0 holds the first due day's column, the same indexing diasPedido uses below. The array is
// static, so the returned reference stays valid.
const std::array<const char*, 10>& ColunasDiasPedido()
{
    static const std::array<const char*, 10> c = {"DIAS_01", "DIAS_02", "DIAS_03", "DIAS_04", "DIAS_05",
                                                  "DIAS_06", "DIAS_07", "DIAS_08", "DIAS_09", "DIAS_10"};
    return c;
}

std::optional<int> DivergenciaDiasPedido(const std::vector<int>& diasParcelas,
                                         const std::array<std::optional<int>, 10>& diasPedido)
{
    // The instalments drive the loop, so days left over in the order are no divergence.
    // Instalments of 30 and 60 against 30 and 45 return 2.
    for (size_t i = 0; i < diasParcelas.size(); ++i) {
        // The bounds test must stay first, as it protects the index after it; with ten agreeing,
        // an eleventh instalment returns 11. A day missing in the order counts as 0.
        if (i >= diasPedido.size() || diasPedido[i].value_or(0) != diasParcelas[i])
            return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

bool NumeroRedigitadoConfere(const QString& digitado, int nota)
{
    bool ok = false;
    // The leading zero turns empty input into 0 and makes a signed entry unreadable, since "0-5"
    // is no number. Parsing to 64 bits lets a number too large for an int compare as different
    // instead of wrapping.
    const qint64 n = (QStringLiteral("0") + digitado.trimmed()).toLongLong(&ok);
    return ok && n == nota;
}

// Freight of 10 over three items of 100 with a products total of 300 gives 3.333, 3.333 and 3.334.
std::vector<RateioItem> RatearFechamento(double frete, double despesa, double desconto, double totalProduto,
                                         const std::vector<double>& totaisItens)
{
    std::vector<RateioItem> v(totaisItens.size());
    // Prevents the division by zero and keeps back() from being called on an empty vector.
    if (totalProduto == 0 || v.empty())
        return v;
    // These add up the rounded shares, not the exact ones, so the remainder includes what rounding
    // lost or gained.
    double f = 0, d = 0, ds = 0;
    // Writing i + 1 < size leaves out the last item without an unsigned subtraction.
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        v[i] = {os::roundQuantity(frete / totalProduto * totaisItens[i]), os::roundQuantity(despesa / totalProduto * totaisItens[i]),
                os::roundQuantity(desconto / totalProduto * totaisItens[i])};
        f += v[i].frete;
        d += v[i].despesa;
        ds += v[i].desconto;
    }
    // The last item's own total is not used. It also absorbs any gap between totalProduto and the
    // sum of the items, and a single item takes the whole amounts.
    v.back() = {os::roundQuantity(frete - f), os::roundQuantity(despesa - d), os::roundQuantity(desconto - ds)};
    return v;
}

// When the company does not type the kind, the instalment's own text is ignored in favour of "CE".
QString ReferenciaTituloEntrada(bool informaDocumento, const QString& documento, int nota)
{
    const QString tipo = informaDocumento ? documento.trimmed().toUpper() : QStringLiteral("CE");
    return tipo + QLatin1Char(' ') + QString::number(nota);
}

std::vector<TituloEntrada> TitulosFechamento(const std::vector<ParcelaEntrada>& parcelas, int nota,
                                             bool informaDocumento)
{
    std::vector<TituloEntrada> v;
    int seq = 1;
    // The instalment's own seq is not used, so 2 and 3 become titles 1 and 2. The days are counted
    // from issue to due date, 5 March to 4 April being 30, and are 0 if either date is invalid.
    for (const ParcelaEntrada& p : parcelas)
        v.push_back({seq++, p.emissao, p.vencimento,
                     p.emissao.isValid() && p.vencimento.isValid() ? static_cast<int>(p.emissao.daysTo(p.vencimento))
                                                                    : 0,
                     os::roundMoney(p.valor), ReferenciaTituloEntrada(informaDocumento, p.documento, nota)});
    return v;
}

} // namespace regras_entrada_ci
