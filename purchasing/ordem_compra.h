#pragma once
// Simple purchase orders: the next number and the material a line accepts.
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

namespace ordemcompra {

int ProximoNumeroOrdemCompra(db::Transaction& tr, int empresa);

// The PRODUTO columns a line reads of its material.
struct MaterialOrdem {
    int cadastro = 0;
    QString descricao;
    QString tipoMateriaPrima, inativo; // "2" raw material / "1" product only; "1" active
    double compraUltimoCusto = 0;
};
std::optional<MaterialOrdem> LerMaterial(db::Transaction& tr, int empresa, int codigo);

struct Aceite {
    bool aceito = false;
    QString mensagem; // the refusal (empty: accepted, or the material does not exist)
};
// An active raw material is accepted; typed or chosen in the lookup, the
// refusal names why.
Aceite AceitarMaterial(const std::optional<MaterialOrdem>& material, bool pelaPesquisa);

// The refusal of a line before it is stored: no positive quantity (told),
// or a material that is not registered (code 1 without a product 1; silent).
std::optional<QString> RecusaLinha(double quantidade, bool materialExiste);

} // namespace ordemcompra
