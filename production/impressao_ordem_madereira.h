#pragma once
// What the timber order prints besides its document: the loading summary
// (what goes to which customer and address) and the materials list (the raw
// materials of the order's products with the stock left after the order).
#include "platform/report/report.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace db {
class Transaction;
}
namespace report {
class MemoryDataSource;
}

// One line of the loading summary: equal descriptions of one sales order,
// destination, packaging width and complement add up.
struct LinhaResumoCarregamento {
    QString cidade, bairro;
    std::optional<int> pedido;
    QString nomeCliente, endereco, numeroEndereco;
    QString descricao, destino, complemento, nomeRegiao, responsavel;
    std::optional<double> largura; // the product's last packaging
    double quantidade = 0;
};
std::vector<LinhaResumoCarregamento> LerResumoCarregamento(db::Transaction& tr, int empresa, int numero);

// One material of an item's product (or of a sub-assembly of it): the stock,
// what the list shows as used and the stock left. A direct material shows
// its quantity per unit and leaves stock − that quantity × the item's; a
// sub-assembly's material shows and takes its quantity × the item's.
struct LinhaMaterialOrdem {
    int produto = 0;
    QString descricaoProduto;
    int materiaPrima = 0;
    QString descricaoMaterial, unidade;
    double saldo = 0, quantidadeUtilizada = 0, estoqueFinal = 0;
};
std::vector<LinhaMaterialOrdem> LerMateriaisOrdem(db::Transaction& tr, int empresa, int numero);

// The two reports over their lines, laid out with the company's data.
struct RelatorioImpressaoOrdem {
    report::Report relatorio;
    std::unique_ptr<report::MemoryDataSource> dados;
};
std::unique_ptr<RelatorioImpressaoOrdem> RelatorioResumoCarregamento(const std::vector<LinhaResumoCarregamento>& linhas,
                                                                     const QDateTime& emissao);
std::unique_ptr<RelatorioImpressaoOrdem> RelatorioEstoqueMateriais(const std::vector<LinhaMaterialOrdem>& linhas);
