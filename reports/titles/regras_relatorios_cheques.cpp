#include "reports/titles/regras_relatorios_cheques.h"

int FaixaIdadeCheque(const QDate& vencimento, const QDate& hoje)
{
    const qint64 dias = hoje.daysTo(vencimento);
    if (dias < 0)
        return 0;
    static constexpr int limites[] = {15, 30, 60, 90, 120, 150, 180};
    for (int i = 0; i < 7; ++i)
        if (dias <= limites[i])
            return i + 1;
    return 8;
}

const std::array<QString, FaixasIdadeCheque>& RotulosFaixasIdadeCheque()
{
    static const std::array<QString, FaixasIdadeCheque> rotulos{
        QStringLiteral("Total dos Cheques Vencidos ==>"),
        QStringLiteral("Total dos Cheques Pré 01 à 15 Dias ==>"),
        QStringLiteral("Total dos Cheques Pré 16 à 30 Dias ==>"),
        QStringLiteral("Total dos Cheques Pré 31 à 60 Dias ==>"),
        QStringLiteral("Total dos Cheques Pré 61 à 90 Dias ==>"),
        QStringLiteral("Total dos Cheques Pré   91 à 120 Dias ==>"),
        QStringLiteral("Total dos Cheques Pré 121 à 150 Dias ==>"),
        QStringLiteral("Total dos Cheques Pré 151 à 180 Dias ==>"),
        QStringLiteral("Total dos Cheques Pré Mais de 180 Dias ==>")};
    return rotulos;
}

LayoutExtrato EscolherLayoutExtrato(bool porReferencia, bool resumido, bool chequesClientes)
{
    if (porReferencia)
        return LayoutExtrato::Referencia;
    if (resumido)
        return LayoutExtrato::Resumido;
    if (chequesClientes)
        return LayoutExtrato::DetalhadoCheques;
    return LayoutExtrato::Detalhado;
}

QStringList OrdemChequesEmitidos(AgrupamentoChequeEmitido agrupamento, bool numerica, int tipoData)
{
    const QStringList conta = numerica ? QStringList{QStringLiteral("CH.CONTA"), QStringLiteral("C.DESCRICAO")}
                                       : QStringList{QStringLiteral("C.DESCRICAO"), QStringLiteral("CH.CONTA")};
    const QStringList fornecedor = numerica ? QStringList{QStringLiteral("CH.FORNECEDOR"), QStringLiteral("FO.NOME")}
                                            : QStringList{QStringLiteral("FO.NOME"), QStringLiteral("CH.FORNECEDOR")};
    const QString data = tipoData == DataVencimentoCheque ? QStringLiteral("CH.VENCIMENTO")
                         : tipoData == DataBaixaCheque    ? QStringLiteral("CH.DATA_BAIXA")
                                                          : QStringLiteral("CH.EMISSAO");
    // The last key: the settlement date, or the due date when the settlement
    // date already orders the rows.
    const QString ultima = tipoData == DataBaixaCheque ? QStringLiteral("CH.VENCIMENTO") : QStringLiteral("CH.DATA_BAIXA");
    const QStringList cheque{QStringLiteral("CH.NUMERO_CHEQUE"), QStringLiteral("CH.NUMERO"), ultima};
    switch (agrupamento) {
    case AgrupamentoChequeEmitido::Fornecedor:
        return conta + fornecedor + QStringList{data} + cheque;
    case AgrupamentoChequeEmitido::Data:
        return conta + QStringList{data} + cheque;
    case AgrupamentoChequeEmitido::Nenhum:
        break;
    }
    return conta + QStringList{data} + fornecedor + cheque;
}

QString TituloChequesEmitidos(int tipoData, ListarChequeEmitido listar)
{
    if (tipoData == DataBaixaCheque)
        return QStringLiteral("Mapa dos Cheques Emitidos Baixados de ");
    const QString base = tipoData == DataVencimentoCheque ? QStringLiteral("Mapa dos Cheques Emitidos dos Vencimentos ( ")
                                                          : QStringLiteral("Mapa dos Cheques Emitidos das Emissões ( ");
    const QString lista = listar == ListarChequeEmitido::Todos     ? QStringLiteral("Todos")
                          : listar == ListarChequeEmitido::Abertos ? QStringLiteral("Abertos")
                                                                   : QStringLiteral("Baixados");
    return base + lista + QStringLiteral(" ) de ");
}

QString StatusChequeRecebido(int indice)
{
    static const QStringList status{QString(), QStringLiteral("Pendente"), QStringLiteral("Depósito"),
                                    QStringLiteral("Baixado"), QStringLiteral("Repassado"), QStringLiteral("Devolvido")};
    return indice >= 0 && indice < status.size() ? status.at(indice) : QString();
}

QString DescricaoStatusChequeRecebido(int indice)
{
    return indice <= 0 ? QStringLiteral("Todos os Cheques") : StatusChequeRecebido(indice);
}

QString TituloChequesRecebidos(int tipoData, int status)
{
    // 2 "Baixa", 3 "Devolução".
    if (tipoData >= 2)
        return QStringLiteral("Mapa dos Cheques Recebidos Baixados");
    static const QStringList nomes{QStringLiteral("Todos"), QStringLiteral("Pendentes"), QStringLiteral("Depósitos"),
                                   QStringLiteral("Baixados"), QStringLiteral("Repassados"), QStringLiteral("Devolvidos")};
    return (tipoData == 1 ? QStringLiteral("Mapa dos Cheques Recebidos dos Vencimentos ( ")
                          : QStringLiteral("Mapa dos Cheques Recebidos das Emissões ( ")) +
           nomes.value(status, nomes.first()) + QStringLiteral(" )");
}
