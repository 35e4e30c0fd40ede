#pragma once
// Header rules of the general sales order that need no screen: the nature
// against where the customer is, the order commission, the header ICMS
// rate, the totals moved at every header post and the apportionment of the
// header's freight, insurance and expenses over the items.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Transaction;
}

// ValidarNaturezaCliente without its reading: empty when the nature fits a
// customer in estadoCliente delivering to estadoEntrega (may be empty), else
// the message to show.
QString MensagemNaturezaCliente(const QString& natureza, const QString& nomeCliente, const QString& estadoCliente,
                                const QString& estadoEntrega, const QString& estadoEmpresa);

// AtualizarComissaoPedido: the order commission from the representative's
// (0 without one) and the header nature (naturezaExiste, its GERA_COMISSAO).
double ComissaoPedidoRepresentante(std::optional<double> comissaoRepresentante, bool naturezaExiste,
                                   const QString& geraComissao);

// ValidarComissaoRepresentante: whether a typed commission may stand.
struct DecisaoComissao {
    enum class Tipo { Aceita, Recusada, Perguntar } tipo = Tipo::Aceita;
    QString mensagem; // Recusada: the message; Perguntar: the question ("Sim" stops the entry)
};
struct RepresentanteComissao {
    int codigo = 0;
    QString nome;
    double comissao = 0;
};
struct NaturezaComissao {
    QString codigo;
    QString descricao;
    QString geraComissao;
};
DecisaoComissao ValidarComissaoRepresentante(const std::optional<RepresentanteComissao>& representante,
                                             const std::optional<NaturezaComissao>& natureza, double comissao);

// The header ICMS rate for the nature now on the order: 0 under Simples
// Nacional, else the operation's rate (asked only with a customer). A nature
// without ICMS gives 0 when the nature itself was just chosen
// (semIcmsZera); the customer's choice and the save leave the rate then.
// nullopt: the rate stays as it is.
std::optional<double> AliquotaIcmsCabecalho(bool naturezaComIcms, bool semIcmsZera, bool simplesNacional,
                                            bool temCliente, const std::function<double()>& buscarAliquota);

// The header values the post moves, with their LAST_ values (as last stored).
struct CabecalhoPedido {
    double total = 0, baseIcms = 0, quantidade = 0;
    double valorFrete = 0, valorSeguro = 0, valorDespesa = 0, valorDesconto = 0, percentualDesconto = 0;
    double lastValorFrete = 0, lastValorSeguro = 0, lastValorDespesa = 0, lastValorDesconto = 0,
           lastPercDesconto = 0;
    int representante = 0, lastRepresentante = 0;
    double baseSubstituicaoObservacao = 0, valorSubstituicaoObservacao = 0;
    QString observacao02, observacao03;
};
// The order's discount percentage must stay below 100 (the gross-up divides
// by what is left of 100). Empty when valid.
QString ValidarPercentualDesconto(double percentual);
// query1BeforePost: the total and ICMS base moved by the changes since the
// last post, the remark lines of the ICMS collected in advance, the LAST_
// values brought up to date and a negative quantity made 0.
// freteNoTotal: the freight adds to the total (CALCULO_FRETE_VENDA);
// baseIcmsMove: the accessory amounts enter the ICMS base.
void AtualizarCabecalhoPedido(CabecalhoPedido& c, bool freteNoTotal, bool baseIcmsMove);

// The order's TOTAL is computed afresh from what its stored items add up to,
// never moved by differences from a rounded total.
struct SomaItensPedido {
    double produtos = 0, ipi = 0, substituicao = 0;
    double desoneracoes = 0; // ICMS, PIS/COFINS and IPI reliefs taken off the total
};
struct AcessoriosPedido {
    double frete = 0, seguro = 0, despesa = 0, valorDesconto = 0, percentualDesconto = 0;
};
// Whether the freight adds to the order's TOTAL (CALCULO_FRETE_VENDA other
// than "Destaca apenas o Frete, sem somar no Total dos Produtos").
bool FreteNoTotalPedido(const QString& calculoFreteVenda);
// products + IPI + ST − reliefs, the freight when it adds, expenses and
// insurance, less the amount discount, then the percentage; two decimals.
double TotalPedido(const SomaItensPedido& itens, const AcessoriosPedido& a, bool freteNoTotal);
// The sums of the order's items as stored (in tr).
SomaItensPedido LerSomaItensPedido(db::Transaction& tr, int empresa, int numero);

struct ItemRateio {
    double total = 0;
    double valorFrete = 0; // freight per unit from the price list
    double quantidade = 0;
};
struct Rateio {
    double frete = 0, seguro = 0, despesa = 0;
};
// Each item's share of the header freight (its own freight plus its value
// share of the rest), insurance and expenses, three decimals; the shares add
// up to the header amounts, the last item taking the remainder. Every share
// is 0 when the products total is 0.
std::vector<Rateio> RatearAcessoriosPedido(double frete, double seguro, double despesa, double totalProduto,
                                           const std::vector<ItemRateio>& itens);
