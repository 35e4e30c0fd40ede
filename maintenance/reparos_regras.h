#pragma once
// The rules of the support repairs, apart from any table: masks of postal
// codes, phones, tax numbers, chart-of-accounts codes and access keys, the
// split of an old observation text, the commission and cost formulas and the
// producer value spread over an invoice's items.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The phone in its 15 characters: "(0xx) xxxx-xxxx" and its kin; a text
// without digits gives the empty form, a count of digits the mask does not
// know gives the text unchanged.
QString FormatarTelefone(const QString& texto);

// "99.999-999". Digits missing at the end are zeros; an empty text (no
// digits) stays empty.
QString MascararCep(const QString& texto);

// 11 digits as a CPF, 14 as a CNPJ; any other count of digits gives the bare
// digits (an empty text stays empty).
QString MascararCnpjCpf(const QString& texto);

// An old chart code brought to the levels of three characters: a blank level
// "  ." for each of levels 2 to 4 the code does not reach. Nothing when the
// code already reaches level 4.
std::optional<QString> MascararCodigoPlanoContas(const QString& codigo);

// The fifth level filled with blanks: a code of 12 to 14 characters comes
// back with 15. Nothing for a code of 15 or more (already whole) or one
// shorter than 12 (not in the layout: left for the technician).
std::optional<QString> CompletarNivel5PlanoContas(const QString& codigo);
inline constexpr int MinimoCodigoNivel5 = 12;

// An old observation text in three lines of at most 67 characters: each line
// ends at a line break within its width or is cut at it. What follows the
// third line is returned in resto.
struct ObservacaoDividida {
    QString linhas[3];
    QString resto;
};
ObservacaoDividida DividirObservacao(const QString& texto);
inline constexpr int TamanhoLinhaObservacao = 67;

// The document's commission when paid per product item: the items' share of
// the products' total as a percentage, rounded to three decimals; 0 when the
// products' total is 0.
double PercentualComissaoItens(double totalProduto, double comissaoItens);
// A title's commission percentage: (products - discount) x P / 100 / total x
// 100, rounded to three decimals; 0 when the total is 0.
double ComissaoRealTitulo(double totalProduto, double desconto, double percentual, double total);
// The commission value of a title paid on the invoice, rounded to three
// decimals.
double ValorComissaoFatura(double valorTitulo, double comissaoReal);

// The components of a material's last purchase.
struct ComponentesCompra {
    double preco = 0, ipi = 0, substituicao = 0, icms = 0, frete = 0, conhecimentoFrete = 0, outrasDespesas = 0,
           desconto = 0, descontoTotal = 0, pisCofins = 0;
};
// The last purchase cost; icmsItem (the invoice item's ICMS) stands for the
// material's when above 0. Under Simples Nacional the taxes are cost.
double CustoUltimaCompra(const ComponentesCompra& c, double icmsItem, bool simplesNacional);

// The producer value spread over the items by their totals, three decimals;
// the last item takes what rounding left, so the shares add up to the value.
// Every share is 0 when the products' total is 0.
std::vector<double> RatearValorProdutor(double valorProdutor, double totalProduto, const std::vector<double>& itens);

// A 44-digit access key in eleven groups of four separated by blanks;
// nothing for any other text (already masked, another length).
std::optional<QString> MascararChaveAcesso(const QString& chave);
