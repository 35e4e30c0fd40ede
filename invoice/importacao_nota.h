#pragma once
// Billing picked documents into the sales invoice: the sales orders (header
// from the first order, one taxed item per picked row, the orders' remarks)
// and the internal control documents (a new invoice, one taxed item per
// picked row), through the invoice's own header save and item save.
#include "invoice/nota_fiscal_venda.h"
#include "platform/db/memory_table.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

struct ParametrosImportacaoNota {
    bool usaTaxaDolar = false;          // USA_TAXA_CONVERSAO_DOLAR
    bool usaDescontoItemPedido = false; // USA_DESCONTO_ITEM_PEDIDO_VENDA
    bool somaFrete = false;             // CALCULO_FRETE_VENDA sums the freight
    bool importaObservacao = false;     // IMPORTA_OBSERVACAO_PEDIDO_NOTA
    bool usaObsFaturamentoProduto = false;
    bool usaComplementoItens = false;
    bool cubagemPelaQuantidade = false; // USA_CUBAGEM_ITEM_PV_TOTAL: order items billed by cubage
    QString estado;                     // the company's state
    static ParametrosImportacaoNota daEmpresaAtual();
};

// What an order import asks of the user.
struct DialogosImportacaoNota {
    // "Informe a Taxa de Conversão do Dólar": the text typed, nothing on Esc.
    std::function<std::optional<QString>()> pedirTaxaDolar;
    std::function<bool(const QString&)> confirmar;
};

// The order header as the invoice takes it: (NOTA column, column of the
// order read with its joins), in the order they are written.
const QList<QPair<QString, QString>>& MapaPedidoNota();

// The internal control header as the invoice takes it: (NOTA column, column
// of the document read with its joins), in the order they are written.
const QList<QPair<QString, QString>>& MapaControleInternoNota();

// "PEDIDO n  OC m": one order's text in the invoice's order lines.
QString TextoPedidoObservacao(int numero, const QString& ordemCompra);

// ImportaPedidoVenda: the chosen rows (`escolhidos`, filtered to the marked
// ones) of the orders `pedidos` (ascending; the first gives the header) into
// the invoice on screen or a new one. False when it stopped before the end
// (what was stored stays stored; the reason was told).
bool ImportaPedidoVenda(NotaFiscalVenda& nota, db::MemoryTable& escolhidos, const QList<int>& pedidos,
                        const ParametrosImportacaoNota& p, const DialogosImportacaoNota& dialogos);

// ImportaControleInterno: the chosen rows (`escolhidos`, marked ones) of
// internal control documents into a new invoice, whose header comes from the
// document of the first chosen row and from its customer's register. Rows
// already on a stored invoice that is not cancelled are billed again only
// when the user agrees. False when it stopped before the end (what was
// stored stays stored; the reason was told).
bool ImportaControleInterno(NotaFiscalVenda& nota, db::MemoryTable& escolhidos, const ParametrosImportacaoNota& p,
                            const DialogosImportacaoNota& dialogos);

// ImportaRemessaIndustrializacao: the chosen rows of the remittance picker
// (`escolhidos`, marked ones with a quantity to bill) into a new invoice for
// the customer, nature and representative on screen (a stored invoice on
// screen stays as it is; a number typed for a new one is kept): one item per
// row pointing at its entry (PRO_COMPRA_NOTA), at the entry's own value, and
// one reference per distinct entry key. False when it stopped before the end
// (what was stored stays stored; the reason was told).
bool ImportaRemessaIndustrializacao(NotaFiscalVenda& nota, db::MemoryTable& escolhidos,
                                    const ParametrosImportacaoNota& p, const DialogosImportacaoNota& dialogos);

// What the import action opens: a modal screen by its class name.
struct TelasImportacaoNota {
    std::function<void(const QString& classe)> abrirModal;
    // "Limpar" of the invoice screen (after a return-invoice import).
    std::function<void()> limpar;
    // Focus after a refused remittance precondition.
    std::function<void(CampoNota)> focar;
};

// "Importar Produtos (F12)": the option dialog, the picker of the kind chosen
// and its import. EmImportacao is set while it runs, however it ends. True
// when an import ran (the screen re-reads the invoice).
bool ImportarProdutosNota(NotaFiscalVenda& nota, const TelasImportacaoNota& telas, const DialogosImportacaoNota& dialogos,
                          const ParametrosImportacaoNota& p);
