#pragma once
// The product items of the invoice screen: the grid's columns, the values a
// typed text makes of the item, and the item save and delete run around the
// grid's own row write, in the invoice's transaction.
#include "invoice/itens_nota.h"
#include "invoice/regras_nota.h"

#include <QDate>
#include <QStringList>

class GradeDetalhe;
class NotaFiscalVenda;

namespace itens_nota {

// Sets the grid up over the invoice (its columns, setters, keys and steps).
void ConfigurarGradeItens(GradeDetalhe& grade, NotaFiscalVenda& nota);
// Reads the items of the invoice the header shows.
void ReabrirGradeItens(GradeDetalhe& grade, NotaFiscalVenda& nota);
// What the product choice reads of the header and the company.
struct CabecalhoEscolha {
    QString natureza, estadoCliente, estadoEmpresa, finalidade, tipoRepresentante;
    bool consumidorFinal = false, importacao = false, comissaoPorProduto = false;
    bool notaEntrada = false; // an own entry invoice: the products' entry natures
    double comissao = 0;
    // The price rule: the order's item, the cost, else the price list.
    int numeroPedido = 0, tabelaPrecoVenda = 0, cliente = 0;
    bool utilizaPrecoCusto = false, usaObservacaoFaturamento = false;
    QDate emissao; // the month whose import-content sheet the item takes
    double reducaoSubstituicaoSimples = 0; // PARSIS.REDUCAO_SUBSTITUICAO_SIMPLES
    QStringList avisos; // warnings of the choice, to be shown
};
// The header on screen as the product choice reads it.
CabecalhoEscolha CabecalhoEscolhaNota(NotaFiscalVenda& nota);
// The defaults an imported item takes in this order: the product's nature
// (when it has one), IPI rate and commission, the ICMS rate and
// tax-substitution parameters, the import tax.
void DefaultsItemImportado(db::Transaction& tr, int empresa, QVariantMap& item, const CabecalhoEscolha& cab);

// The product typed by code: nothing when accepted, else the refusal
// message (empty: refused without one). The item is filled or cleared; with
// the header it also takes its price by the price rule, remark, import-content
// sheet, bonus flag, nature, special-treatment ICMS rate, IPI rate,
// commission, import tax and ICMS situation.
QString EscolherProdutoCodigo(db::Transaction& tr, int empresa, QVariantMap& item, const QString& texto,
                              bool naoFiltrarTipoProduto, CabecalhoEscolha* cabecalho = nullptr);

// The product typed by reference (upper case; a text no product has as its
// reference is read as a code), with the checks of a typed code.
QString EscolherProdutoReferencia(db::Transaction& tr, int empresa, QVariantMap& item, const QString& texto,
                                  bool naoFiltrarTipoProduto, CabecalhoEscolha* cabecalho = nullptr);
// The product typed by bar code (a text no bar code has is read as a product
// code and stored as a 13-digit bar code).
QString EscolherProdutoCodigoBarra(db::Transaction& tr, int empresa, QVariantMap& item, const QString& texto,
                                   CabecalhoEscolha* cabecalho = nullptr);

// The product chosen in the lookup (its code; in the bar-code mode also the
// bar code it returned): refused when inactive or without a valid NCM, the
// message naming the bar code's own description when it has one.
QString EscolherProdutoPesquisa(db::Transaction& tr, int empresa, QVariantMap& item, int codigo,
                                const QString& codigoBarra, bool modoCodigoBarra, CabecalhoEscolha* cabecalho = nullptr);

// A lot typed into the item (production lots): the lot the item takes (empty:
// none) and the message to show, if any.
struct LoteDigitado {
    QString lote;
    QString mensagem;
};
LoteDigitado LoteDigitadoItem(db::Transaction& tr, int empresa, int produto, const QString& texto,
                              const QString& tipoLote);

// Leaving the lot column (production lots): the user goes on, the lot is
// emptied (a product not billed by lot), the user is asked whether to type a
// lot (the product is billed by lot and has none), or the item's changes are
// dropped (a lot of another reference, with the message).
struct SaidaLote {
    enum class Acao { Segue, Esvazia, Pergunta, Cancela } acao = Acao::Segue;
    QString mensagem;
};
SaidaLote SaidaColunaLote(db::Transaction& tr, int empresa, int produto, const QString& lote);

// The columns of the grid hidden for the invoice's kind and the company's
// switches.
struct ColunasItensEmpresa {
    bool lote = false, bonificacao = false, numeroPedido = false, complemento = false, observacao = false;
    static ColunasItensEmpresa daEmpresaAtual();
};
QStringList ColunasOcultasItens(const AjusteTela& tipo, const ColunasItensEmpresa& e);

// The tax-substitution parameters of the item (BuscaAliquotaIcmsSt): the ICMS
// rate, ST rate, MVA, ST reduction and average tax load from the product's
// classification for the customer's state.
void ParametrosSubstituicaoItem(db::Transaction& tr, int empresa, QVariantMap& item, int cliente, bool consumidorFinal,
                                const QString& estadoEmpresa, double reducaoSubstituicaoSimples);

} // namespace itens_nota

// The product's import-content sheet (FCI) of the invoice's month into the item.
void BuscaFciProduto(db::Transaction& tr, int empresa, QVariantMap& item, int produto, const QDate& emissao);
