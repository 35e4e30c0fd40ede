/*
 * Holds the calculations behind representatives, price lists, bulk price changes and the sales
 * position, as functions without shared state: callers pass in the data they have read and receive
 * values to show or store. Missing or non-positive inputs mostly yield 0, an absent optional or a
 * message instead of an error. Money goes through one two-decimal rounding, while percentage
 * changes keep three decimals.
 */
#include "commercial/regras_commercial.h"

#include "products/regras_produto.h"
#include "services/funcoes_texto.h"
#include "platform/os/numbers.h"

#include <cmath>

VinculoRepresentante AvaliarVinculoRepresentante(const QString& cnpjCpf, const DadosVinculoFornecedor& representante,
                                                 const std::optional<FornecedorRepresentante>& fornecedor)
{
    VinculoRepresentante v;
    const CnpjCpfVinculo numero = VerificarCnpjCpfVinculo(cnpjCpf);
    v.aviso = numero.mensagem;
    v.cnpjCpf = numero.valido ? numero.formatado : cnpjCpf;
    // A missing supplier leads only to the registration offer; differences are compared only when
    // there is one, so the two results never come together.
    if (!fornecedor)
        v.oferecerCadastro = true;
    else
        v.diferencas = DiferencasFornecedor(representante, fornecedor->dados);
    return v;
}

QVariantMap ColunasRepresentanteDoFornecedor(const FornecedorRepresentante& f)
{
    return {{QStringLiteral("CNPJ_CPF"), f.cnpjCpf},
            {QStringLiteral("FORNECEDOR"), f.codigo},
            {QStringLiteral("NOME"), f.dados.nome},
            {QStringLiteral("IE_RG"), f.dados.ieRg},
            {QStringLiteral("FONE"), f.dados.fone},
            {QStringLiteral("ENDERECO"), f.dados.endereco},
            {QStringLiteral("NUMERO_ENDERECO"), f.dados.numeroEndereco},
            {QStringLiteral("BAIRRO"), f.dados.bairro},
            {QStringLiteral("CEP"), f.dados.cep},
            {QStringLiteral("CIDADE"), f.cidade},
            {QStringLiteral("EMAIL"), f.dados.email}};
}

std::optional<QString> VerificarMeta(int ano, int mes, double valor)
{
    // Year, month and value are tested in this order and the first failure returns. The negated
    // form of the value test also rejects NaN.
    if (!(ano > 0))
        return QStringLiteral("Ano não informado. Verifique...");
    if (!(mes > 0) || mes > 12)
        return QStringLiteral("Mês não informado ou inválido. Verifique...");
    if (!(valor > 0))
        return QStringLiteral("Valor da Meta não informado. Verifique...");
    return std::nullopt;
}

double SubstituicaoListaPreco(double b, const TributacaoListaPreco& t)
{
    if (t.classificacaoFiscal.trimmed().isEmpty())
        return 0;
    const double mva = t.mva.value_or(0);
    if (!(mva > 0))
        return 0;
    const double destino = t.icmsDestino.value_or(0);
    if (!(destino > 0))
        return 0;
    // Tax on the base raised by the MVA, less the tax at the destination rate on the plain base.
    // For b 100, MVA 40, ST rate 17 and destination rate 12: 140 × 17 % − 12 = 11.80.
    return (b * mva / 100 + b) * t.icmsSt.value_or(0) / 100 - destino / 100 * b;
}

ItemListaPreco CalcularItemListaPreco(ItemListaPreco i, CelulaListaPreco celula, double embalagem, bool calculaSt,
                                      const TributacaoListaPreco& tributacao)
{
    // The substitution follows its base; every total then follows its parts,
    // whichever part was typed, so no column is left from an older value.
    if (calculaSt || celula == CelulaListaPreco::BaseSt)
        i.valorSubstituicao = os::roundMoney(SubstituicaoListaPreco(i.valorNf, tributacao));
    // With calculaSt off, an edited ST base still refreshes valorSubstituicao, but the totals
    // below leave it out.
    const double st = calculaSt ? i.valorSubstituicao : 0.0;
    i.valorVendaTotal = os::roundMoney(i.precoVenda + st + i.valorFrete);
    i.valorVendaFrete = os::roundMoney(i.precoVenda + i.valorFrete + st + embalagem);
    i.valorProdutoLaminado = os::roundMoney(i.precoVenda + i.valorLaminado);
    i.valorVendaLaminado = os::roundMoney(i.valorVendaFrete + i.valorLaminado);
    i.valorTotalGeral = os::roundMoney(i.precoVenda + i.valorFrete + st + embalagem + i.valorLaminado);
    return i;
}

QString PastaTemporariaListaPreco(const QString& pastaServidor)
{
    int i = pastaServidor.indexOf(QStringLiteral("\\dados"));
    const int j = pastaServidor.indexOf(QStringLiteral("/dados"));
    // Takes whichever separator form occurs first; when neither occurs, i stays −1. Keeping i + 1
    // characters preserves the separator, so "C:\sis\dados" becomes "C:\sis\temp".
    if (i < 0 || (j >= 0 && j < i))
        i = j;
    if (i < 0)
        return QStringLiteral("temp");
    return pastaServidor.left(i + 1) + QStringLiteral("temp");
}

double NovoPrecoPorPercentual(double atual, double percentual)
{
    const double v = percentual / 100 * atual + atual;
    // A result that overflows or is NaN leaves the current price unchanged. Normally 200 with 2.5
    // % gives 205.
    return std::isfinite(v) ? os::roundHalfAway(v, 3) : atual;
}

double PercentualPorNovoPreco(double atual, double novo)
{
    if (atual == 0)
        return 0;
    const double v = (novo - atual) / atual * 100;
    return std::isfinite(v) ? os::roundHalfAway(v, 3) : 0;
}

PrecoAlterado AlterarPrecoVenda(double novoPreco, double custo, double intervalo, bool usaPercentualLucro)
{
    PrecoAlterado p;
    // Rounded first, so that markup, band and percentage all derive from the same price that is
    // returned.
    p.precoVenda = os::roundMoney(novoPreco);
    // The product register's own rules: markup, profit percentage and band.
    p.lucro = MargemPelaVenda(p.precoVenda, custo, false);
    if (const auto faixa = PrecosDoIntervalo(p.precoVenda, intervalo)) {
        p.precoMinimo = faixa->first;
        p.precoMaximo = faixa->second;
    }
    if (usaPercentualLucro)
        p.percentualLucro = MargemPelaVenda(p.precoVenda, custo, true);
    return p;
}

double SomarArredondado(double soma, double parcela, int casas)
{
    // Rounding at each step differs from rounding once at the end: adding 0.004 twice at two
    // decimals leaves 0, not 0.01.
    return os::roundHalfAway(soma + parcela, casas);
}

double ComissaoNotaPosicao(double comissao, double totalProduto, double total)
{
    if (!(comissao > 0) || !(totalProduto > 0) || !(total > 0))
        return 0;
    // The total cancels out, leaving the percentage of the product total: 5 % of 200 is 10 whether
    // the invoice totals 200 or 220. It must still be positive, since it divides.
    return ((((comissao / 100) * totalProduto) / total) * 100 / 100) * total;
}

QString PrazoMedioPosicao(const QList<ParcelaPrazo>& parcelas)
{
    double diasValor = 0, valor = 0;
    for (const ParcelaPrazo& p : parcelas) {
        diasValor += p.diasValor;
        valor += p.valor;
    }
    if (valor == 0)
        return QStringLiteral("0");
    // Dividing the sums once weights each term by its value: 100 at 30 days and 300 at 60 days
    // give 21000 / 400, shown as "52.50".
    return QString::number(os::roundMoney(diasValor / valor), 'f', 2);
}

int ColunaAnoDemonstrativo(int anoVenda, int anoAtual)
{
    // With 2024 as current year, 2019 falls in column 1, 2023 in 5, and 2024 or later in 6. 2018
    // gives 0, which callers must skip before using column − 1 as an index.
    const int d = anoAtual - anoVenda;
    if (d > 5)
        return 0;
    if (d <= 0)
        return 6;
    return 6 - d;
}
