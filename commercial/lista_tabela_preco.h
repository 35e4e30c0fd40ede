#pragma once
// Price lists beyond their screen: the tax data of an item, the copy of a
// list under a new number, and the printed (or mailed) list.
#include "commercial/regras_commercial.h"
#include "frames/relatorio_base.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <memory>

// The tax-substitution data of a product under the list's state.
TributacaoListaPreco LerTributacaoItemLista(db::Transaction& tr, int empresa, const QString& estado, int produto);

// Copies list `numero` with its items under the company's next number and
// sets the copied list inactive; the copy stays active. One transaction
// (the caller's; committed by the caller). Answers the new number, 0 when
// the list does not exist.
int CopiarListaTabelaPreco(db::Transaction& tr, int empresa, int numero);

// Left edges and widths of the printed columns (report pixels), by
// USA_CODIGO_BARRA_PRODUTO and CALCULA_ST_LISTA_TABELA_PRECO.
struct ColunasImpressaoLista {
    bool codigoBarra = false, substituicao = false;
    double descricao = 0, larguraDescricao = 0, unidade = 0, preco = 0, frete = 0, laminado = 0, embalagem = 0;
};
ColunasImpressaoLista PosicoesColunasLista(bool usaCodigoBarra, bool calculaSt);

// The printed list: "Descrição" orders by the product's description,
// anything else by its code; porEmail orders by group and subgroup first.
class RelatorioListaTabelaPreco {
public:
    RelatorioListaTabelaPreco(int empresa, int numero, const QString& ordem, bool porEmail);
    ~RelatorioListaTabelaPreco();
    bool vazio() const;
    report::Report& relatorio() { return relatorio_; }
    int empresa() const { return empresa_; }

private:
    int empresa_ = 0;
    std::unique_ptr<db::Transaction> tr_;
    std::unique_ptr<db::Query> dados_;
    FonteRegistros fonte_;
    report::Report relatorio_;
};

// The mail of a list: the PDF "Lista_Tabela_Preco_<n>.pdf" in the list's
// company's own folder of the temporary folder beside the server's data
// folder, handed to the mail program.
// False (told why) when that folder does not exist or the PDF failed.
bool EnviarListaTabelaPrecoPorEmail(RelatorioListaTabelaPreco& lista, int numero, const QString& pastaServidor);
