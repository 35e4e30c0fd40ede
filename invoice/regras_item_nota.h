#pragma once
// Rules of an invoice item that need no screen and no database: what a typed
// value makes of the item (its columns by name), the price limits, and the
// tax situation, IPI rate and commission the item takes from its product and
// nature of operation.
#include "taxes/impostos_item.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace regras_item_nota {

// Unit weights (five decimals) and the item weights they give for QUANTIDADE.
void CalculaPesoItem(QVariantMap& item, double pesoBrutoUnitario, double pesoLiquidoUnitario);
// VALOR_DESCONTO from the discount percentage (two decimals).
void CalculaValorDescontoItem(QVariantMap& item);

// The product's retained ST per unit.
struct StRetidoProduto {
    double base = 0, aliquota = 0, valor = 0, valorSubstituto = 0;
};
// QUANTIDADE received a value (typed or not): the retained ST and weights follow it.
void QuantidadeAlterada(QVariantMap& item, const std::optional<StRetidoProduto>& produto);
// QUANTIDADE typed: as above, then the discount amount.
void QuantidadeDigitada(QVariantMap& item, double quantidade, const std::optional<StRetidoProduto>& produto);
// DESCONTO typed (nothing typed is 0).
void DescontoDigitado(QVariantMap& item, double desconto);
// PESO_BRUTO or PESO_LIQUIDO typed: two decimals, the unit weight follows.
void PesoTotalDigitado(QVariantMap& item, bool bruto, double peso);
// BONIFICADO typed: "Sim" or "Não".
QString Bonificado(const QString& texto);
// ALIQUOTA_ICMS or BASE_ICMS typed: the value follows.
void IcmsDigitado(QVariantMap& item, const QString& coluna, double valor);
// BASE_IPI typed recomputes the IPI value; ALIQUOTA_IPI only on a complementary invoice.
void IpiDigitado(QVariantMap& item, const QString& coluna, double valor, bool complementar);
// ALIQUOTA_IMPORTACAO or BASE_CALCULO_IMPORTACAO typed.
void ImpostoImportacaoDigitado(QVariantMap& item, const QString& coluna, double valor, bool notaImportacao);
// VALOR_UNITARIO_INVOICE typed: the price by the import's conversion factor.
// With no invoice total the value is kept unconverted and the message asks
// for the total (returned; empty when converted).
QString ValorInvoiceDigitado(QVariantMap& item, double valorInvoice, double totalImportacaoReal,
                             double totalImportacaoInvoice);

// The import tax of the item: the product's rate on the item's total on an
// import invoice, else nothing (CalculaImpostoImportacaoItem).
void CalculaImpostoImportacaoItem(QVariantMap& item, bool notaImportacao, double aliquotaProduto);

// A price typed against the product's limits.
struct PrecoProduto {
    QString descricao;
    double minimo = 0, maximo = 0, venda = 0;
};
struct DialogosPrecoNota {
    std::function<bool(const QString&)> confirmar;
    std::function<bool()> senhaSupervisor; // true: released
};
// A unit price below the product's minimum, however the item reaches it (the
// price typed, or the price less the item's discount): the question and,
// with senhaPrecoMinimo, the supervisor password.
enum class PrecoMinimo { NaoAbaixo, Aceito, NaoConfirmado, SenhaRecusada };
PrecoMinimo ConferirPrecoMinimo(double unitario, const PrecoProduto& p, bool senhaPrecoMinimo,
                                const DialogosPrecoNota& d);
// The price the item takes: the typed one, the sale price (question answered
// no) or, when the supervisor password is refused, the price it had.
double PrecoDigitado(double digitado, double precoAtual, const PrecoProduto& p, bool usaMinimoMaximo,
                     bool senhaPrecoMinimo, const DialogosPrecoNota& d);
// Whether the item's discount may take its net unit price (the price less the
// discount a unit) where it goes: below the minimum only as a price typed there.
bool DescontoAceito(double valor, double quantidade, double valorDesconto, const PrecoProduto& p,
                    bool usaMinimoMaximo, bool senhaPrecoMinimo, const DialogosPrecoNota& d);

// The item's tax situation and IPI rate: the engine's rules (taxes/).
using ::AjustaCstReducao;
using ::AjusteCst;
using ::AliquotaIpiItem;
using ::CstEscolhaProduto;
using ::CstItem;
using ::EscolhaCst;

// The commission of the item (BuscaComissaoItem).
struct ComissaoItemNota {
    bool naturezaGeraComissao = false;
    bool produtoExiste = false;
    bool comissaoPorProduto = false; // UTILIZA_COMISSAO_PRODUTO
    double comissaoCabecalho = 0;
    QString tipoRepresentante;       // "VENDEDOR FIXO" or "REPRESENTANTE"
    double comissaoVendedor = 0, comissaoRepresentante = 0; // the product's
};
double ComissaoItem(const ComissaoItemNota& c);

} // namespace regras_item_nota
