/*
 * Tests whether an invoice counts as billed, once on values in memory and once as SQL text; both
 * must change together, or screens and reports would disagree.
 */
#include "invoice/nota_faturada.h"

#include "invoice/registro_nota.h"

bool NotaFaturada(const QString& status, const QString& geraFaturamentoOperacional, const QString& finalidade,
                  bool somenteNormal)
{
    if (status != status_nota::Faturada && status != status_nota::NfeAutorizada)
        return false;
    if (geraFaturamentoOperacional != QLatin1String("2"))
        return false;
    return !somenteNormal || finalidade == QLatin1String("Normal");
}

QString CondicaoSqlNotaFaturada(bool somenteNormal)
{
    // The parentheses keep the OR from mixing with the AND terms.
    QString c = QStringLiteral("(N.STATUS = 'Faturada' OR N.STATUS = 'NFE Autorizada') "
                               "AND NA.GERA_FATURAMENTO_OPERACIONAL = '2'");
    if (somenteNormal)
        c += QStringLiteral(" AND N.FINALIDADE_EMISSAO_NFE = 'Normal'");
    return c;
}
