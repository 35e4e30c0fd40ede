#pragma once
// The data repairs of the support screen: masks of the registries and of the
// chart of accounts, sales-order and invoice repairs, commissions, purchase
// costs, account balances, purchase due dates, the producer value, access
// keys, passwords and item texts. Each is a tool of the runner (one
// transaction, the counts at the end), registered by the name its menu item
// opens.
#include "maintenance/ferramenta_suporte.h"

#include <QList>
#include <QString>

#include <functional>

// Registers every repair with the support menu.
void RegistrarReparosSuporte();

// The tool behind a menu name ("Tfrmsuporte_mascara_cep_cliente"); throws
// when the name is not one of the repairs.
FerramentaSuporte ReparoSuporte(const QString& classe);

// Where the chart-of-accounts level-5 reports go: the server folder's
// "Upgrade" folder.
QString PastaRelatoriosPlanoContas();

// Called by the repairs before each row they change (tests make it fail
// half-way: the whole run must then be undone).
inline std::function<void()> AntesDeAlterarReparo;

// The companies the repairs that work on every company cover; empty (as the
// program leaves it): all of them. Tests keep the repairs to their own.
inline QList<int> EmpresasReparo;
