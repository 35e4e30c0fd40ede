#include "internal_control/regras_controle_interno.h"

#include "platform/os/numbers.h"
#include "services/parsis.h"

#include <cmath>
#include <cstdlib>

namespace {

QString valorPreco(double v, int largura)
{
    return os::formatNumber(v, 2).rightJustified(largura, QLatin1Char(' '));
}

} // namespace

ParametrosTotalControleInterno ParametrosTotalControleInternoAtual()
{
    const Parsis& s = ParsisEmpresaAtual();
    ParametrosTotalControleInterno p;
    p.freteSomenteDestacado = s.CALCULO_FRETE_VENDA().trimmed() == CalculoFreteSomenteDestacado;
    p.descontaFreteProduto = s.DESCONTA_VALOR_FRETE_PRODUTO();
    p.somaSubstituicao = s.SOMA_VALOR_ST_CONTROLE_INTERNO();
    return p;
}

bool FreteNoTotalControleInterno(const ParametrosTotalControleInterno& p)
{
    // Where the freight was taken out of the prices it comes back in the total.
    return !p.freteSomenteDestacado || p.descontaFreteProduto;
}

namespace {

double baseAntesDoDesconto(const ValoresControleInterno& v, const ParametrosTotalControleInterno& p)
{
    double base = v.produtos + v.despesa + v.seguro;
    if (FreteNoTotalControleInterno(p))
        base += v.frete;
    if (p.somaSubstituicao)
        base += v.substituicao;
    return base;
}

} // namespace

double TotalControleInterno(const ValoresControleInterno& v, const ParametrosTotalControleInterno& p)
{
    return os::roundMoney(baseAntesDoDesconto(v, p) - v.desconto);
}

double DescontoPercentualControleInterno(const ValoresControleInterno& v, double percentual,
                                         const ParametrosTotalControleInterno& p)
{
    if (!std::isfinite(percentual))
        return 0;
    return os::roundMoney(baseAntesDoDesconto(v, p) * percentual / 100.0);
}

std::vector<double> RatearDescontoControleInterno(double desconto, double totalProduto,
                                                  const std::vector<double>& totaisItens)
{
    std::vector<double> partes(totaisItens.size(), 0.0);
    if (totaisItens.empty() || totalProduto == 0)
        return partes;
    double soma = 0;
    for (size_t i = 0; i < totaisItens.size(); ++i) {
        partes[i] = os::roundQuantity(desconto / totalProduto * totaisItens[i]);
        soma += partes[i];
    }
    if (os::roundQuantity(desconto) != os::roundQuantity(soma))
        partes[0] = os::roundQuantity(desconto - soma + partes[0]);
    return partes;
}

double ComissaoItemCI(const ComissaoItemControleInterno& e, bool porReferencia)
{
    double c = e.comissaoCabecalho;
    if (e.utilizaComissaoProduto) {
        if (porReferencia) {
            if (e.comissaoProduto > 0)
                c = e.comissaoProduto;
        } else if (e.comissaoProduto > 0 && e.tipoRepresentante == QLatin1String("VENDEDOR FIXO")) {
            c = e.comissaoProduto;
        } else if (e.comissaoProdutoRepresentante > 0 && e.tipoRepresentante == QLatin1String("REPRESENTANTE")) {
            c = e.comissaoProdutoRepresentante;
        }
    }
    return os::roundMoney(c);
}

QString PerguntaPrecoItemCI(const PrecoItemControleInterno& e, bool acima)
{
    return QStringLiteral("O Produto ") + e.descricao +
           (acima ? QStringLiteral(" se encontra acima do Preço Máximo.") : QStringLiteral(" se encontra abaixo do Preço Mínimo.")) +
           QStringLiteral("\r\rR$ Preço Mínimo...: ") + valorPreco(e.precoMinimo, 10) +
           QStringLiteral("\rR$ Preço Máximo..: ") + valorPreco(e.precoMaximo, 10) +
           QStringLiteral("\rR$ Preço Venda...: ") + valorPreco(e.precoVenda, acima ? 11 : 10) +
           QStringLiteral("\r\rDesejas Continuar mesmo assim ?");
}

DecisaoPrecoItem DecidirPrecoItemCI(const PrecoItemControleInterno& e, const std::function<bool(const QString&)>& confirmar,
                                    const std::function<bool()>& senha)
{
    const bool abaixo = e.precoMinimo > 0 && e.digitado < e.precoMinimo;
    const bool acima = !abaixo && e.precoMaximo > 0 && e.digitado > e.precoMaximo;
    if (!abaixo && !acima)
        return {DecisaoPrecoItem::Digitado, e.digitado};
    if (!confirmar(PerguntaPrecoItemCI(e, acima)))
        return {DecisaoPrecoItem::PrecoVenda, e.precoVenda};
    if (abaixo && e.utilizaSenhaPrecoMinimo && !senha())
        // A refused password leaves the item as it was stored.
        return {DecisaoPrecoItem::Anterior, 0};
    return {DecisaoPrecoItem::Digitado, e.digitado};
}

TotaisItemControleInterno TotaisItemCI(double quantidade, double valor, double valorFrete, bool descontaFreteProduto)
{
    TotaisItemControleInterno t;
    if (descontaFreteProduto) {
        t.totalUnitario = os::roundMoney((valor + valorFrete) * quantidade);
        t.total = os::roundMoney(quantidade * valor + quantidade * valorFrete);
    } else {
        t.total = os::roundMoney(valor * quantidade);
    }
    return t;
}

std::optional<TotalDigitadoItem> LerTotalDigitadoItemCI(double total, double quantidade)
{
    if (!(quantidade > 0) || !(total > 0))
        return std::nullopt;
    return TotalDigitadoItem{os::roundMoney(total), os::roundHalfAway(total / quantidade, 4)};
}

double PrecoSemFreteItemCI(double valor, double valorFrete, double valorFreteAnterior)
{
    return os::roundQuantity(valor - (valorFrete - valorFreteAnterior));
}

std::optional<QString> RecusaCapacidadeLote(int lote, int quantidadeLote, int faturado, int unidades)
{
    if (unidades <= 0 || faturado + unidades <= quantidadeLote)
        return std::nullopt;
    return QStringLiteral("Não é possível lançar um Item do Controle Interno com quantidade superior ao Lote "
                          "Faturado. Verifique... \rLote Nrº ") +
           QString::number(lote) + QStringLiteral("\rQuantidade..: ") + QString::number(quantidadeLote) +
           QStringLiteral("\rFaturado..: ") + QString::number(faturado) + QStringLiteral("\rDiferença..: ") +
           QString::number(quantidadeLote - (faturado + unidades));
}

ModoParcelas ModoParcelasAtual()
{
    const Parsis& s = ParsisEmpresaAtual();
    if (s.NAO_GERAR_TITULO_QUEBRADO())
        return ModoParcelas::InteirosNoPrimeiro;
    if (s.NAO_GERAR_TITULO_QUEBRADO_FIM())
        return ModoParcelas::InteirosNoUltimo;
    return ModoParcelas::Centavos;
}

std::vector<VencimentoControleInterno> GerarVencimentosCI(const std::array<int, 16>& dias, double total,
                                                          ModoParcelas modo, const QDate& hoje)
{
    std::vector<VencimentoControleInterno> v;
    for (int d : dias)
        if (d > 0)
            v.push_back({static_cast<int>(v.size()) + 1, hoje, hoje.addDays(d), d, 0});
    const auto n = static_cast<long long>(v.size());
    if (n == 0)
        return v;
    // In cents, so the instalments add up to the total exactly.
    const long long centavos = std::llround(os::roundMoney(total) * 100);
    std::vector<long long> partes(v.size());
    if (modo == ModoParcelas::Centavos) {
        const long long parte = centavos / n;
        for (auto& p : partes)
            p = parte;
        partes.back() = centavos - parte * (n - 1);
    } else {
        const long long inteiro = centavos / (100 * n) * 100;
        for (auto& p : partes)
            p = inteiro;
        auto& resto = modo == ModoParcelas::InteirosNoPrimeiro ? partes.front() : partes.back();
        resto = centavos - inteiro * (n - 1);
    }
    for (size_t i = 0; i < v.size(); ++i)
        v[i].valor = static_cast<double>(partes[i]) / 100.0;
    return v;
}

bool VencimentosDiferemDoTotal(const std::vector<VencimentoControleInterno>& linhas, double total)
{
    long long soma = 0;
    for (const auto& l : linhas)
        soma += std::llround(os::roundMoney(l.valor) * 100);
    return !linhas.empty() && soma != std::llround(os::roundMoney(total) * 100);
}
