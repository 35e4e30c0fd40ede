#pragma once
// The rules of representatives, price lists, the bulk price change and the
// sales position that need no screen.
#include "parties/vinculo_fornecedor.h"

#include <QDate>
#include <QVariantMap>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// ---- Representative and its supplier ---------------------------------------------

// The active supplier of the company a representative is linked to.
struct FornecedorRepresentante {
    int codigo = 0;
    QString cnpjCpf;
    DadosVinculoFornecedor dados;
    QString cidade; // the name of the supplier's city
};

// What the save does about a representative without supplier.
struct VinculoRepresentante {
    QString aviso;     // the CNPJ/CPF warning (the link goes on with the value it has)
    QString cnpjCpf;   // the number searched with: masked when valid, else as typed
    bool oferecerCadastro = false; // no supplier: offer the automatic registration
    QString diferencas;            // lines of what differs (empty: nothing to ask)
};
VinculoRepresentante AvaliarVinculoRepresentante(const QString& cnpjCpf, const DadosVinculoFornecedor& representante,
                                                 const std::optional<FornecedorRepresentante>& fornecedor);
// The representative's columns once linked (column -> value).
QVariantMap ColunasRepresentanteDoFornecedor(const FornecedorRepresentante& fornecedor);

// The check of a posted goal: the message of its first fault, none when valid.
std::optional<QString> VerificarMeta(int ano, int mes, double valor);

// ---- Price list items ---------------------------------------------------------------

struct ItemListaPreco {
    double precoVenda = 0, valorFrete = 0, valorLaminado = 0, valorNf = 0;
    double valorSubstituicao = 0, valorVendaTotal = 0, valorProdutoLaminado = 0, valorVendaFrete = 0;
    double valorVendaLaminado = 0, valorTotalGeral = 0;
};

// The tax data the substitution of an item reads; a missing row is absent.
struct TributacaoListaPreco {
    QString classificacaoFiscal;      // the product's NCM
    std::optional<double> mva, icmsSt; // IMPOSTOS_CLASSIFICACAO_FISCAL of the list's state
    std::optional<double> icmsDestino; // ALIQUOTA_ESTADO.ICMS_DESTINO_ESTADO of the list's state
};

// ICMS tax substitution of base b, unrounded; 0 without NCM, MVA or rate.
double SubstituicaoListaPreco(double b, const TributacaoListaPreco& t);

// The cell of the item grid the user left (or typed into, for the ST base).
enum class CelulaListaPreco { PrecoVenda, ValorFrete, ValorLaminado, ProdutoLaminado, ValorSt, BaseSt };

// The item with every amount that depends on the cell recomputed (each
// rounded to two decimals); embalagem is the list's packaging amount and
// calculaSt the company's CALCULA_ST_LISTA_TABELA_PRECO.
ItemListaPreco CalcularItemListaPreco(ItemListaPreco item, CelulaListaPreco celula, double embalagem,
                                      bool calculaSt, const TributacaoListaPreco& tributacao);

// The folder of the mailed PDF: the server data folder cut before its first
// "\dados" (as written) in lower case, followed by "temp"; "temp" alone when
// the folder has no "\dados".
QString PastaTemporariaListaPreco(const QString& pastaServidor);

// ---- Bulk sales price change -----------------------------------------------------

// The new price of a percentage change, three decimals.
double NovoPrecoPorPercentual(double atual, double percentual);
// The percentage a new price gives, three decimals; 0 when the current price is 0.
double PercentualPorNovoPreco(double atual, double novo);

struct PrecoAlterado {
    double precoVenda = 0;
    double lucro = 0;                              // markup factor, 0 when the cost is 0
    std::optional<double> precoMinimo, precoMaximo; // only with an interval above 0
    std::optional<double> percentualLucro;          // only when the company keeps the percentage
};
PrecoAlterado AlterarPrecoVenda(double novoPreco, double custo, double intervalo, bool usaPercentualLucro);

// ---- Sales position ---------------------------------------------------------------

// Adds to a sum kept rounded at every addition (two decimals for amounts,
// three for quantities).
double SomarArredondado(double soma, double parcela, int casas);
// The commission of one invoice as the position computes it.
double ComissaoNotaPosicao(double comissao, double totalProduto, double total);

struct ParcelaPrazo {
    double diasValor = 0; // Σ (due − issue) × value
    double valor = 0;     // Σ value
};
// The weighted average term as shown: "0.00" form, "0" without titles.
QString PrazoMedioPosicao(const QList<ParcelaPrazo>& parcelas);

// The column (1 to 6) of a sale's year among the six years ending in the
// current one; a later year counts in the current one; 0 for older years.
int ColunaAnoDemonstrativo(int anoVenda, int anoAtual);
