#pragma once
// The printed entry register: one register with its items as a signed
// receipt (header data, the items' weights and values, the totals and a
// signature line).
#include "frames/relatorio_base.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"

#include <memory>

class QWidget;

namespace registro_entrada {

// The register's rows and its layout, read on a transaction of its own.
class ImpressaoRegistro {
public:
    explicit ImpressaoRegistro(int numero);
    // False when the register does not exist (no row at all).
    bool encontrado() const { return encontrado_; }
    report::Report& relatorio() { return relatorio_; }

private:
    std::unique_ptr<db::Transaction> tr_;
    std::unique_ptr<db::Query> consulta_;
    FonteRegistros fonte_;
    report::Report relatorio_;
    bool encontrado_ = false;
};

// The question, the rows, the destination dialog (no e-mail, no text
// printing) and the output. False when nothing was printed.
bool ImprimirRegistroEntrada(int numero, QWidget* pai);

} // namespace registro_entrada
