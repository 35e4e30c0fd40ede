#include "treasury/atualizacao_tesouraria.h"

PassoAtualizacao PassoExcedenteChequeRecebido()
{
    // Cheques stored before keep the new columns empty: where their excess
    // went was never recorded, and undoing them says so.
    return {QStringLiteral("cheque_recebido_destino_excedente"),
            QStringLiteral("Destino do troco e do adiantamento dos cheques recebidos"),
            [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("CHEQUE_RECEBIDO")); },
            {}};
}

void RegistrarAtualizacaoTreasury()
{
    RegistrarPassoAtualizacao(PassoExcedenteChequeRecebido());
}
