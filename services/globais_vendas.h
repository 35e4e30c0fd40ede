#pragma once
// Values the sales screens hand to each other and to production: set by the
// caller before it opens the other screen, read and cleared by that screen.
#include <QString>
#include <array>

// Quote from which the general order screen, when shown, generates an order.
inline int OrcamentoParaPedido = 0;
// A quote number handed between the quote screens.
inline int OrcamentoAtual = 0;
// Sales order the production-order screen starts from (0: none).
inline int PedidoOrdemProducao = 0;
// Assembly model of a product (0: none).
inline int ProdutoMontagemAtual = 0;
// Product reference and colour description handed to the garment dialogs.
inline QString ReferenciaAtual;
inline QString DescricaoCorAtual;
// Quantities per size of the size-grid dialog, and a number a dialog hands back.
inline std::array<double, 15> QuantidadesGrade{};
inline double TotalGrade = 0;
// True while a sales screen shows the customer history right after a customer was chosen.
inline bool HistoricoClienteAutomatico = false;

// Puts every sales hand-over value back to its start value.
void ReiniciarGlobaisVendas();
