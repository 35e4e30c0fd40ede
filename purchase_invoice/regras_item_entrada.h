#pragma once
// Rules of a purchase entry item without a screen: the amounts derived as
// the user leaves each field, the material accepted in an item, and the
// checks of an item's store in their order, each with its message, the
// field to correct and whether the user may go on after a question.
#include <QString>

#include <optional>
#include <vector>

namespace regras_item_entrada {

// ---- amounts --------------------------------------------------------------

double CalcularTotalItem(double quantidadeCompra, double valor);
double TotalLiquidoItem(double total, double desconto); // not rounded

struct BaseValor {
    double base = 0, valor = 0;
};
// Rate over a base; nothing when the rate is not above 0.
BaseValor PisCofins(double aliquota, double totalLiquido);
BaseValor Icms(double aliquota, double totalLiquido, double valorIpi, double despesaRateada, bool ipiNaBase);
BaseValor Ipi(double aliquota, double totalLiquido, double despesaRateada);
double PrecoVenda(double percentualLucro, double valor);
double PercentualLucro(double precoVenda, double valor);

// ---- the material of an item -----------------------------------------------

struct ProdutoItem {
    bool existe = false;
    int cadastro = 0;
    QString descricao;
    QString inativo;           // "1" active
    QString tipoMateriaPrima;  // "2" a material
    QString tipoItemProduto;   // fiscal-book item type
    QString classificacaoFiscal;
};
struct AceiteMaterial {
    bool aceito = false;
    QString mensagem; // empty: refused without a message (or accepted)
};
// geraSpedFiscal: the company keeps the fiscal books (an empty or unknown
// setting counts as not keeping them).
AceiteMaterial ConferirMaterial(const ProdutoItem& p, bool naoFiltrarTipoProduto, bool geraSpedFiscal);

// ---- the store's checks -----------------------------------------------------

enum class Campo { NumeroNota, Material, Quantidade, Valor, Total, Pedido, Natureza, TributoIpi, TributoIcms,
                   AliquotaSt, BaseSt, ValorSt };

struct DadosItem {
    // header and company
    QString statusNota;
    QString tipoNotaFiscal;
    bool situacaoEspecial = false; // SITUACAO_DOCUMENTO_FISCAL 6 or 7
    bool geraSpedFiscal = false;
    bool obrigaPedido = false;     // OBRIGA_PEDIDO_ITEM_NOTA_COMPRA
    // product
    ProdutoItem produto;
    QString unidadeEstoque;
    bool unidadeCompraCadastrada = false; // PRODUTO_UNIDADE_COMPRA for the supplier and unit
    // item
    QString unidade;
    double quantidadeCompra = 0, valor = 0, total = 0;
    QString numeroPedido;
    QString natureza;
    bool naturezaExiste = false;
    QString recusaNaturezaEstado; // ValidarNaturezaEstado's message, empty when accepted
    bool creditoIpi = false, creditoIcms = false, geraSt = false;
    QString tributoIpi;
    bool tributoIpiExiste = false;
    double ipi = 0, baseIpi = 0, valorIpi = 0;
    QString tributoIcms;
    bool tributoIcmsExiste = false; // for a 4-character code: its CSOSN is a Simples Nacional code
    double icms = 0, baseIcms = 0, valorIcms = 0;
    double substituicao = 0, baseSubstituicao = 0, valorSubstituicao = 0;
    QString tributoPis, tributoCofins;
};

struct Recusa {
    QString mensagem;
    Campo campo;
    bool pergunta = false; // a yes/no question: "Sim" goes on with the next check
};

// Every check that fails, in the order of the store; the store stops at the
// first that is not a question, or at a question answered "Não".
std::vector<Recusa> ConferirItem(const DadosItem& d);

// A supplier under Simples Nacional sends origin + CSOSN (4 characters).
bool CodigoSimplesNacional(const QString& tributoIcms);

} // namespace regras_item_entrada
