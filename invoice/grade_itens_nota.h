#pragma once
// The product items of the invoice screen: the grid's columns, the values a
// typed text makes of the item, and the item save and delete run around the
// grid's own row write, in the invoice's transaction.
#include "invoice/itens_nota.h"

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
    double comissao = 0;
    // The price rule: the order's item, the cost, else the price list.
    int numeroPedido = 0, tabelaPrecoVenda = 0, cliente = 0;
    bool utilizaPrecoCusto = false, usaObservacaoFaturamento = false;
    QDate emissao; // the month whose import-content sheet the item takes
    QStringList avisos; // warnings of the choice, to be shown
};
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

// A lot typed into the item (production lots): the lot the item takes (empty:
// none) and the message to show, if any.
struct LoteDigitado {
    QString lote;
    QString mensagem;
};
LoteDigitado LoteDigitadoItem(db::Transaction& tr, int empresa, int produto, const QString& texto,
                              const QString& tipoLote);

} // namespace itens_nota
