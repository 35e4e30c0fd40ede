#include "hr/custo_hora.h"

#include "platform/os/numbers.h"

double CalcularCustoHoraMensal(const SalarioFuncionario& f, const TaxasEmpresaRH& taxas, double custoAtual)
{
    double custo = 0;
    if (f.tipoSalario == QLatin1String("Por Hora"))
        custo = f.salario;
    else if (f.tipoSalario == QLatin1String("Mensal"))
        custo = f.horasMensais != 0 ? os::roundMoney(f.salario / f.horasMensais) : 0;
    else
        return custoAtual;
    if (f.adicionalNoturno)
        custo = os::roundMoney(custo / 100 * taxas.percentualAdicionalNoturno + custo);
    if (f.adicionalInsalubridade && f.horasMensais != 0)
        custo = os::roundMoney(taxas.salarioMinimo / 100 * f.grauInsalubridade / f.horasMensais + custo);
    return os::roundMoney(custo / 100 * taxas.percentualEncargosSociais + custo);
}
