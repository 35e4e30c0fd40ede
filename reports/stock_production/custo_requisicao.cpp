#include "reports/stock_production/custo_requisicao.h"

#include "treasury/plano_contas_codigo.h"

QPair<QString, QString> FaixaPlanoContasRequisicao(const QString& codigo, const QString& tipo)
{
    const QString c = CompletarCodigoPlanoContas(codigo);
    if (tipo == QStringLiteral("Analítico"))
        return {c, c};
    return {c, LimiteSubarvorePlanoContas(c)};
}

QString ExpressaoCustoRequisicao(BaseCustoRequisicao base)
{
    switch (base) {
    case BaseCustoRequisicao::CustoAtual:
        return QStringLiteral("SUM(I.QUANTIDADE) * M.PRECO_CUSTO");
    case BaseCustoRequisicao::UltimoCusto:
        return QStringLiteral("SUM(I.TOTAL_ULTIMO_CUSTO)");
    case BaseCustoRequisicao::UltimaCompra:
        return QStringLiteral("SUM(I.QUANTIDADE) * M.COMPRA_PRECO");
    case BaseCustoRequisicao::PrecoItem:
        break;
    }
    return QStringLiteral("SUM(I.QUANTIDADE) * I.PRECO");
}

QVariant CustoUnitarioRequisicao(double total, double quantidade)
{
    if (quantidade == 0)
        return QVariant(QMetaType(QMetaType::Double));
    return total / quantidade;
}
