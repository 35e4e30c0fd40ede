#include "hr/custo_hora.h"

#include "platform/os/numbers.h"

double CalcularCustoHoraMensal(const SalarioFuncionario& f, const TaxasEmpresaRH& taxas, double custoAtual)
{
    const auto centavos = [](double v) { return os::roundHalfAway(v, 2); };
    double custo = 0;
    if (f.tipoSalario == QLatin1String("Por Hora"))
        custo = f.salario;
    else if (f.tipoSalario == QLatin1String("Mensal"))
        custo = f.horasMensais != 0 ? centavos(f.salario / f.horasMensais) : 0;
    else
        return custoAtual;
    if (f.adicionalNoturno)
        custo = centavos(custo / 100 * taxas.percentualAdicionalNoturno + custo);
    if (f.adicionalInsalubridade && f.horasMensais != 0)
        custo = centavos(taxas.salarioMinimo / 100 * f.grauInsalubridade / f.horasMensais + custo);
    return centavos(custo / 100 * taxas.percentualEncargosSociais + custo);
}
