#pragma once
// The supplier sheet: one page with a supplier's data, the names of what it
// refers to and its representative. A code with no supplier gives the sheet
// with its fields empty.
#include "frames/relatorio_base.h"

#include <memory>

class FichaFornecedor {
public:
    // Reads the supplier at once, on a transaction of its own.
    FichaFornecedor(int empresa, int fornecedor);
    ~FichaFornecedor();

    report::Report& relatorio() { return relatorio_; }
    // The supplier exists.
    bool encontrado() const;

private:
    std::unique_ptr<db::Transaction> tr_;
    std::unique_ptr<db::Query> dados_;
    FonteRegistros fonte_;
    report::Report relatorio_;
};
