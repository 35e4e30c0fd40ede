#pragma once
// The identification grids the product and material screens share: the item's
// bar codes, each with a balance that moves the item's own, and the codes
// under which its suppliers sell it. Both screens store them alike; they
// differ only in how the refusals name the item and in the ledger history.
#include "frames/grade_detalhe.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace db {
class Transaction;
}

struct OpcoesGradeItem {
    db::Transaction* tr = nullptr;   // the screen's transaction
    std::function<int()> item;       // the code of the item shown
    std::function<bool()> gravarItem; // saves the item before its grid is entered; false when refused
    QString nomeDono;                // "Produto", "Material": how a refusal names the owner of a code
    QString historicoSaldo;          // the ledger history after "Entrada - " / "Saida - "
    QString tituloTela;              // the caption restored after a lookup
};

// 1 + the highest SEQ of the item in the table (1 for its first row).
int ProximaSequenciaItem(db::Transaction& tr, const QString& tabela, int item);

// A bar code typed on a row of the item's own grid: the text, or null after
// the refusal naming the item that holds it (bar codes are unique in the company).
QVariant CodigoBarraItemDigitado(db::Transaction& tr, const QString& texto, int item, const QVariant& seq,
                                 const QString& nomeDono);

// Held in `tr` until it ends: two stations storing one bar code on two rows
// of the company meet there, and the later one finds the earlier's row.
void TravarCodigoBarra(db::Transaction& tr, int empresa);

// Statements, numbering, the typed code's check, the balance bookkeeping and
// the check after a post of the bar-code grid (columns are the screen's).
void ConfigurarGradeCodigoBarraItem(GradeDetalhe& grade, const OpcoesGradeItem& opcoes);
// The supplier-code grid complete: statements, the supplier typed or chosen,
// the code's check against other items' bar codes, columns and keys.
void ConfigurarGradeFornecedorItem(GradeDetalhe& grade, const OpcoesGradeItem& opcoes);

// The FORNECEDOR column of a grid (with NOME_FORNECEDOR beside it): a code
// typed is kept when the supplier is active, F4 its lookup (any supplier
// chosen is taken), F3 its registration; a code set in the grid's columns.
void ColunaFornecedorItem(GradeDetalhe& grade, db::Transaction& tr, const QString& tituloTela);

// A supplier typed as a code: (code, name) when it is stored and active.
std::optional<std::pair<int, QString>> FornecedorAtivoDigitado(db::Transaction& tr, const QString& texto);

// ---- Deleting an item ---------------------------------------------------------------------------

// "O registro esta referenciado ...": the refusal of a delete.
QString MensagemItemReferenciado();
// The item may not be deleted: moved as a product or as a material (by its
// kinds), named by another item's composition, sub-assembly or service, or
// holding FCI records (fiscal history a later item of that code must not inherit).
bool ItemReferenciado(db::Transaction& tr, int codigo, bool produto, bool material);
// The same, in another company.
bool ItemReferenciadoNaEmpresa(db::Transaction& tr, int empresa, int codigo, bool produto, bool material);
// Every detail row of the item, in the caller's transaction.
void ExcluirDetalhesItem(db::Transaction& tr, int codigo);
