#include "treasury/ucons_extrato_bancario.h"

Tfrmcons_extrato_bancario::Tfrmcons_extrato_bancario(QWidget* parent)
    : TfrmExtratoContaBase(QStringLiteral("frmcons_extrato_bancario"),
                           QStringLiteral("Consulta do Extrato Bancário / Caixa..."), DinheiroPainel::Saldo,
                           QStringLiteral("->"), parent)
{
}
