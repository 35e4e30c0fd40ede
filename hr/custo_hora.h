#pragma once
// The hourly cost of an employee (CUSTO_HORA_MENSAL): the employee screen
// computes it as the salary fields are left, and costing recomputes every
// employee's with the same rule.
#include <QString>

struct SalarioFuncionario {
    QString tipoSalario;        // "Mensal", "Por Hora"; anything else computes nothing
    double salario = 0;         // monthly salary or hourly wage
    double horasMensais = 0;    // QUANTIDADE_HORAS_MENSAIS
    bool adicionalNoturno = false;
    bool adicionalInsalubridade = false;
    double grauInsalubridade = 0; // % of the minimum wage
};

struct TaxasEmpresaRH {
    double salarioMinimo = 0;
    double percentualAdicionalNoturno = 0;
    double percentualEncargosSociais = 0;
};

// The hourly cost: the base ("Por Hora": the wage, unrounded; "Mensal": the
// salary over the monthly hours, 0 without hours), then the night premium,
// the unhealthy-work premium (the minimum wage's grade spread over the
// monthly hours; skipped without hours) and the social charges, each step
// rounded to cents. An unknown salary type keeps custoAtual.
double CalcularCustoHoraMensal(const SalarioFuncionario& funcionario, const TaxasEmpresaRH& taxas, double custoAtual);
