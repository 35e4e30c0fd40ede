#include "costing/planilha_custo.h"

#include "platform/db/query.h"
#include "platform/os/numbers.h"

int ProximoNumeroPlanilha(db::Transaction& tr, int empresa)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(NUMERO) FROM PLANILHA_CUSTO_PRODUTO WHERE EMPRESA = :EMPRESA"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.open();
    return (q.field(0).isNull() ? 0 : q.field(0).asInt()) + 1;
}

double GravarPrecoVendaEmpresas(db::Transaction& tr, int produto, const PrecosPlanilhaCliente& precos, int empresaAtual)
{
    db::Query empresas(tr, QStringLiteral("SELECT EMPRESA, REGIME_TRIBUTARIO FROM PARSIS "
                                           "WHERE REGIME_TRIBUTARIO IS NOT NULL ORDER BY EMPRESA"));
    empresas.open();
    db::Query atualiza(tr, QStringLiteral("UPDATE PRODUTO SET PRECO_VENDA = :PRECO_VENDA "
                                          "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    double precoAtual = 0;
    for (; !empresas.eof(); empresas.next()) {
        const int empresa = empresas.field(0).asInt();
        const double preco =
            os::roundHalfAway(empresas.field(1).asInt() == 1 ? precos.simplesNacional : precos.lucroReal, 2);
        // A sheet without a closed price for the regime has no price to give.
        if (preco <= 0)
            continue;
        atualiza.setDouble(QStringLiteral("PRECO_VENDA"), preco);
        atualiza.setInt(QStringLiteral("EMPRESA"), empresa);
        atualiza.setInt(QStringLiteral("CADASTRO"), produto);
        if (atualiza.execute() > 0 && empresa == empresaAtual)
            precoAtual = preco;
    }
    return precoAtual;
}
