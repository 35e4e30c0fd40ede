#include "sales/regras_pedido_venda.h"
#include "services/mensagens.h"

#include "parties/natureza_estado.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

QString MensagemNaturezaCliente(const QString& natureza, const QString& nomeCliente, const QString& estadoCliente,
                                const QString& estadoEntrega, const QString& estadoEmpresa)
{
    const QString d = natureza.trimmed().left(1);
    const QString c = estadoCliente.trimmed();
    const QString e = estadoEmpresa.trimmed();
    const QString entrega = estadoEntrega.trimmed();
    if (c == QLatin1String("EX")) {
        if (d == QLatin1String("3") || d == QLatin1String("7"))
            return {};
        return QStringLiteral("A Natureza de Operação  ") + natureza +
               QStringLiteral("  Somente é Utilizada na Nota Fiscal de Mercado Interno.") + QLatin1Char('\r') +
               QStringLiteral("Para Emitir uma Nota Fiscal de Importação ou Exportação, utilize a Natureza de "
                              "Operação \"3\" ou \"7\".");
    }
    // Which side of the state border the operation must be on; none when
    // customer and delivery are on different sides.
    std::optional<bool> interestadual;
    if (entrega.isEmpty())
        interestadual = c != e;
    else if (c != e && entrega != e)
        interestadual = true;
    else if (c == e && entrega == e)
        interestadual = false;
    if (!interestadual)
        return {};
    const QStringList& aceitos = *interestadual ? NaturezaCliente.fora : NaturezaCliente.dentro;
    if (aceitos.contains(d))
        return {};
    if (d == QLatin1String("3"))
        return QStringLiteral("A Natureza de Operação  ") + natureza +
               QStringLiteral("  Somente é Utilizada na Nota Fiscal de Importação. Verifique...");
    if (d == QLatin1String("7"))
        return QStringLiteral("A Natureza de Operação  ") + natureza +
               QStringLiteral("  Somente é Utilizada na Nota Fiscal de Exportação. Verifique...");
    const QString inicio = QStringLiteral("O Cliente ") + nomeCliente + QStringLiteral(" está cadastrado no estado de ") +
                           c + QLatin1Char('.') + QLatin1Char('\r') + QStringLiteral("A Natureza de Operação ") +
                           natureza;
    return *interestadual ? inicio + EstadoEmpresaNaMensagem(e)
                          : inicio + QStringLiteral(" somente é utilizada para Clientes que Residem Fora do Estado de ") + c;
}

double ComissaoPedidoRepresentante(std::optional<double> comissaoRepresentante, bool naturezaExiste,
                                   const QString& geraComissao)
{
    if (!comissaoRepresentante || *comissaoRepresentante <= 0)
        return 0;
    if (!naturezaExiste || geraComissao == QLatin1String("2"))
        return os::roundMoney(*comissaoRepresentante);
    return 0;
}

DecisaoComissao ValidarComissaoRepresentante(const std::optional<RepresentanteComissao>& representante,
                                             const std::optional<NaturezaComissao>& natureza, double comissao)
{
    using Tipo = DecisaoComissao::Tipo;
    if (!representante)
        return {};
    if (representante->comissao <= 0) {
        if (comissao <= 0)
            return {};
        return {Tipo::Recusada, QStringLiteral("O Representante ") + QString::number(representante->codigo) +
                                    QStringLiteral(" - ") + representante->nome + QStringLiteral("\r\r") +
                                    QStringLiteral("Não está Configurado para Receber a Comissão na Venda. Verifique...")};
    }
    if (!natureza)
        return {};
    if (natureza->geraComissao == QLatin1String("2") && comissao == 0)
        return {Tipo::Perguntar, QStringLiteral("O Percentual da Comissão do Representante não foi Informado.\r\r"
                                                "Desejas Informar a Comissão ao Representante ?")};
    if (natureza->geraComissao == QLatin1String("1") && comissao > 0)
        return {Tipo::Recusada, QStringLiteral("A CFOP ") + natureza->codigo + QStringLiteral(" - ") +
                                    natureza->descricao + QLatin1Char('\r') +
                                    QStringLiteral("Não Gera Comissão ao Representante. Verifique...")};
    return {};
}

std::optional<double> AliquotaIcmsCabecalho(bool naturezaComIcms, bool semIcmsZera, bool simplesNacional,
                                            bool temCliente, const std::function<double()>& buscarAliquota)
{
    if (!naturezaComIcms)
        return semIcmsZera ? std::optional<double>(0.0) : std::nullopt;
    if (simplesNacional)
        return 0.0;
    if (!temCliente)
        return std::nullopt;
    return buscarAliquota();
}

QString ValidarPercentualDesconto(double percentual)
{
    if (percentual < 0 || percentual >= 100)
        return QStringLiteral("Percentual de Desconto Inválido. Verifique...");
    return {};
}

void AtualizarCabecalhoPedido(CabecalhoPedido& c, bool freteNoTotal, bool baseIcmsMove)
{
    // The total as it was before the percentage discount last applied.
    const double bruto = c.total == 0 ? 0 : os::roundMoney(c.total * 100 / (100 - c.lastPercDesconto));
    const double frete = freteNoTotal ? c.valorFrete - c.lastValorFrete : 0;
    const double acessorios = frete + (c.valorDespesa - c.lastValorDespesa) + (c.valorSeguro - c.lastValorSeguro);
    double total = bruto + acessorios;
    total -= c.valorDesconto - c.lastValorDesconto;
    c.total = os::roundMoney(total - c.percentualDesconto / 100 * total);
    if (baseIcmsMove)
        c.baseIcms = os::roundMoney(c.baseIcms + acessorios);
    if (c.valorSubstituicaoObservacao > 0) {
        c.observacao02 = QStringLiteral("BASE DE CALCULO DO ICMS ANTECIPADO: R$ ") +
                         os::formatNumber(c.baseSubstituicaoObservacao, 2);
        c.observacao03 = QStringLiteral("VALOR DO ICMS ANTECIPADO: R$ ") + os::formatNumber(c.valorSubstituicaoObservacao, 2);
    }
    c.lastValorFrete = c.valorFrete;
    c.lastValorDespesa = c.valorDespesa;
    c.lastValorSeguro = c.valorSeguro;
    c.lastValorDesconto = c.valorDesconto;
    c.lastPercDesconto = c.percentualDesconto;
    c.lastRepresentante = c.representante;
    if (c.quantidade < 0)
        c.quantidade = 0;
}

bool FreteNoTotalPedido(const QString& calculoFreteVenda)
{
    return calculoFreteVenda.trimmed() != QLatin1String("Destaca apenas o Frete, sem somar no Total dos Produtos");
}

double TotalPedido(const SomaItensPedido& itens, const AcessoriosPedido& a, bool freteNoTotal)
{
    const double bruto = os::roundMoney(itens.produtos + itens.ipi + itens.substituicao - itens.desoneracoes +
                                  (freteNoTotal ? a.frete : 0) + a.despesa + a.seguro - a.valorDesconto);
    return os::roundMoney(bruto - a.percentualDesconto / 100 * bruto);
}

SomaItensPedido LerSomaItensPedido(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral(
                        "SELECT SUM(TOTAL), SUM(VALOR_IPI), SUM(VALOR_SUBSTITUICAO_TRIBUTARIA), "
                        "SUM(COALESCE(DESCONTO_ICMS_TOTAL, 0) + COALESCE(DESCONTO_PIS_COFINS_TOTAL, 0) + "
                        "COALESCE(DESCONTO_IPI_TOTAL, 0)) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    SomaItensPedido s;
    s.produtos = q.field(0).asDouble();
    s.ipi = q.field(1).asDouble();
    s.substituicao = q.field(2).asDouble();
    s.desoneracoes = q.field(3).asDouble();
    return s;
}

std::vector<Rateio> RatearAcessoriosPedido(double frete, double seguro, double despesa, double totalProduto,
                                           const std::vector<ItemRateio>& itens)
{
    std::vector<Rateio> partes(itens.size());
    if (totalProduto == 0 || itens.empty())
        return partes;
    double freteProprio = 0;
    for (const ItemRateio& i : itens)
        freteProprio += os::roundHalfAway(i.valorFrete * i.quantidade, 3);
    const double restoFrete = frete - freteProprio;
    Rateio somados;
    for (std::size_t k = 0; k < itens.size(); ++k) {
        Rateio& p = partes[k];
        if (k + 1 == itens.size()) {
            p.frete = os::roundHalfAway(frete - somados.frete, 3);
            p.seguro = os::roundHalfAway(seguro - somados.seguro, 3);
            p.despesa = os::roundHalfAway(despesa - somados.despesa, 3);
            break;
        }
        const double fatia = itens[k].total / totalProduto;
        p.frete = os::roundHalfAway(itens[k].valorFrete * itens[k].quantidade + restoFrete * fatia, 3);
        p.seguro = os::roundHalfAway(seguro * fatia, 3);
        p.despesa = os::roundHalfAway(despesa * fatia, 3);
        somados.frete += p.frete;
        somados.seguro += p.seguro;
        somados.despesa += p.despesa;
    }
    return partes;
}
