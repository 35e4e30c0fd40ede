#pragma once
// The one way every screen opens the customer service calls: the customer,
// the call to show (0 or less: a new one) and the quote a new call takes.
#include <QString>

// The quote a new call takes, handed by the screen that opens the calls;
// 0: none. Only the opening below sets it.
inline int OrcamentoChamadoCliente = 0;

void AbrirChamadoCliente(int cliente, int numero, int orcamento = 0);
