#include "treasury/ucons_extrato_bancario_programacao_pagamento_contas_pagar.h"

#include "frames/campos_dialogo.h"

#include <QTableView>

Tfrmcons_extrato_bancario_programacao_pagamento_contas_pagar::
    Tfrmcons_extrato_bancario_programacao_pagamento_contas_pagar(QWidget* parent)
    : TfrmVisaoExtratoBase(QStringLiteral("frmcons_extrato_bancario_programacao_pagamento_contas_pagar"),
                           QStringLiteral("Consulta da Programação de Pagamento da Conta..:  "), parent)
{
    montar({{QStringLiteral("NUMERO"), QStringLiteral("Nº Prog."), 70},
            {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 85},
            {QStringLiteral("DATA_AGENDAMENTO"), QStringLiteral("Agendado"), 85},
            {QStringLiteral("DESCRICAO_FORMA_PAGAMENTO"), QStringLiteral("Descrição da Forma de Pagamento"), 300},
            {QStringLiteral("TOTAL"), QStringLiteral("Total"), 110, {}, QStringLiteral(",0.00")}},
           {}, QStringLiteral("PR.NUMERO"), {}, false);
    connect(grade, &QTableView::doubleClicked, this, &QDialog::accept);
    AoEnterNoCampo(this, grade, [this] { accept(); });
}

QString Tfrmcons_extrato_bancario_programacao_pagamento_contas_pagar::sql() const
{
    return QStringLiteral(
        "SELECT PR.NUMERO, PR.EMISSAO, PR.DATA_AGENDAMENTO, F.DESCRICAO DESCRICAO_FORMA_PAGAMENTO, "
        "(SELECT SUM(P.SALDO) FROM PAGAR P WHERE P.EMPRESA = PR.EMPRESA "
        "  AND P.NUMERO_PROGRAMACAO_PAGAMENTO = PR.NUMERO) TOTAL "
        "FROM PROGRAMACAO_PAGAMENTO_PAGAR PR "
        "LEFT JOIN FORMA_PAGAMENTO F ON F.EMPRESA = PR.EMPRESA AND F.CADASTRO = PR.FORMA_PAGAMENTO "
        "WHERE PR.EMPRESA = :EMPRESA AND PR.CONTA = :CONTA AND PR.STATUS = 'Pendente'");
}
