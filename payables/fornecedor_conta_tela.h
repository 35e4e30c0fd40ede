#pragma once
// The supplier field of a document screen whose expense account follows the
// supplier: a supplier found brings its default account (FORNECEDOR.
// PLANO_CONTAS) with its description; none clears supplier and account.
#include <QVariant>

class TfrmCadastroBase;
namespace ui {
class DataCodeEdit;
}

void AplicarContaDoFornecedor(TfrmCadastroBase& tela, ui::DataCodeEdit* edtplano_contas, const QVariant& codigo);
