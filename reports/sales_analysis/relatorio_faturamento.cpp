#include "reports/sales_analysis/relatorio_faturamento.h"

#include "invoice/nota_faturada.h"
#include "platform/ui/dialogs.h"
#include "services/mensagens.h"

#include <QLineEdit>

QString CondicaoSqlFaturamentoVenda()
{
    return CondicaoSqlNotaFaturada(true) + QStringLiteral(" AND COALESCE(N.STATUS_FATURAMENTO, '') <> 'Devolucao'");
}

QString CondicaoEmpresaFaturamento(const QString& coluna, int empresa)
{
    if (empresa == 0)
        return QStringLiteral("(%1 = :EMPRESA OR :EMPRESA = 0)").arg(coluna);
    return QStringLiteral("%1 = :EMPRESA").arg(coluna);
}

void DescreverEmpresaPeriodo(const CampoCodigoRelatorio* empresa, const PeriodoRelatorio& periodo)
{
    const QString cr = QStringLiteral("\r");
    FiltroRelatorio1 = QStringLiteral("Empresa ==>") + cr + QStringLiteral("Periodo ==>") + cr;
    FiltroRelatorio2 = QStringLiteral(" ") + cr + QStringLiteral(" ") + cr;
    FiltroRelatorio3 = QStringLiteral(" ") + empresa->edit->text() + QStringLiteral(" - ") + empresa->nome->text() + cr +
                       QStringLiteral(" ") + periodo.inicial->texto() + QStringLiteral(" à ") + periodo.final->texto() +
                       cr;
}

void ValidarPeriodoFaturamento(const PeriodoRelatorio& periodo)
{
    const QDate inicial = periodo.inicial->dataValida();
    const QDate final = periodo.final->dataValida();
    if (final < inicial) {
        MensagemAtencao(QStringLiteral("Data Final menor que a Data Inicial. Verifique..."));
        periodo.final->edit->setFocus();
        throw ui::SilentAbort();
    }
}
