#pragma once
// Numbering of the product cost sheets and the sale price the customer cost
// sheet hands to every company of the installation.
namespace db {
class Transaction;
}

// The company's highest PLANILHA_CUSTO_PRODUTO.NUMERO + 1.
int ProximoNumeroPlanilha(db::Transaction& tr, int empresa);

// Closed prices of the customer cost sheet, one per seller regime.
struct PrecosPlanilhaCliente {
    double simplesNacional = 0;
    double lucroReal = 0;
};

// Writes PRODUTO.PRECO_VENDA of the product, rounded to two decimals, in
// every company: the Simples Nacional price where PARSIS.REGIME_TRIBUTARIO
// is 1, the Lucro Real price where it is another regime. A company without a
// regime, a company without the product and a price of 0 are left as they
// are. Answers the price written for empresaAtual (0 when none).
double GravarPrecoVendaEmpresas(db::Transaction& tr, int produto, const PrecosPlanilhaCliente& precos, int empresaAtual);
