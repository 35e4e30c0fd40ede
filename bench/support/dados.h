#pragma once
// Set-up SQL that several benchmarks make the same rows with. The texts keep
// the placeholders %1 (the company) and %2 (the size) of the script they go
// into, which fills them in.
#include <QString>
#include <QVariantMap>

namespace benchsupport {

// The opening of an EXECUTE BLOCK (SET TERM ^ first) whose first loop
// inserts one row of `tabela` (CLIENTE, FORNECEDOR) per `por` of the %2 rows,
// named "`tabela` <spread number> LTDA" with spread CNPJs; `declaracoes`: the
// block's further DECLARE lines. Ends with I set back to 1.
QString BlocoComParticipantes(const QString& tabela, int por, const QString& declaracoes = {});

// A hundredth of %2 suppliers (BlocoComParticipantes) and %2 purchase
// documents over three years in two series with spread numbers and totals,
// each with its supplier's CNPJ/CPF: `inserir` is the statement's INSERT
// INTO line(s) naming the document table and its columns. Filled in for
// company `empresa` and `linhas` documents.
QString DocumentosFornecedores(const QString& inserir, int empresa, int linhas);

// A supplier %2, the purchase operation 1.102, the unit UN and %3 materials
// (codes 1001 on, 100 in stock, with their last purchase filled) whose type
// column `colunaTipo` holds `tipo`.
QString CadastrosCompra(const QString& colunaTipo, const QString& tipo);

// An item of a purchase entry as the entry screen stores it: 3 of the
// material `produto` for 30.38 under the operation `natureza`, no discount,
// PIS or COFINS.
QVariantMap ItemEntradaBench(int produto, const QString& natureza);

} // namespace benchsupport
