/*
 * Registers one schema upgrade step, which turns RAMO_ATIVIDADE of REPRESENTANTE_VENDA into a
 * VARCHAR of 100.
 */
#include "commercial/atualizacao_commercial.h"

PassoAtualizacao PassoRamoAtividadeRepresentante()
{
    return {QStringLiteral("ramo_atividade_representante_texto"),
            QStringLiteral("Ramo de atividade dos representantes como texto"),
            [](AtualizacaoEsquema& a) {
                a.CompletarTabela(QStringLiteral("REPRESENTANTE_VENDA"));
                // Asked only after the table has been completed, so a column added by that call is
                // seen; without the column there is nothing to convert.
                if (a.CampoExiste(QStringLiteral("REPRESENTANTE_VENDA"), QStringLiteral("RAMO_ATIVIDADE")))
                    a.AlterarTipoCampo(QStringLiteral("RAMO_ATIVIDADE"), QStringLiteral("REPRESENTANTE_VENDA"),
                                       QStringLiteral("VARCHAR"), QStringLiteral("100"));
            },
            {}};
}

void RegistrarAtualizacaoCommercial()
{
    RegistrarPassoAtualizacao(PassoRamoAtividadeRepresentante());
}
