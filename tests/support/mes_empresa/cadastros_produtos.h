#pragma once
// Step 1's items, each typed on its own registration screen: the structure
// node the material screen asks for, the raw material Chapa with its bar
// code (the GTIN the supplier's file names), the product group and subgroup
// the product screen asks for, the finished product Armario, and Armario's
// composition (ChapaPorArmario kg of Chapa) on the product screen's
// composition page. Screens are shown offscreen; none asks anything on
// this path (a message shown is the caller's to fail).
#include "platform/db/database.h"

namespace mes_empresa {

// The codes the items' screens are given (Chapa and Armario: passos_mes.h).
inline constexpr int GrupoProduto = 1, SubgrupoProduto = 1;
inline const char* const EstruturaMaterial = "01.01.01.001";
inline const char* const CodigoBarraChapa = "7891234567895";

void CadastrarProdutos(const db::Database& banco, int empresa);

} // namespace mes_empresa
