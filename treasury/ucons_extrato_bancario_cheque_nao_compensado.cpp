#include "treasury/ucons_extrato_bancario_cheque_nao_compensado.h"

Tfrmcons_extrato_bancario_cheque_nao_compensado::Tfrmcons_extrato_bancario_cheque_nao_compensado(QWidget* parent)
    : TfrmVisaoExtratoBase(QStringLiteral("frmcons_extrato_bancario_cheque_nao_compensado"),
                           QStringLiteral("Consulta dos Cheques não Compensados da Conta Corrente..:  "), parent)
{
    montar({{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70},
            {QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("Nº Cheque"), 80},
            {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 85},
            {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencto"), 85},
            {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, {}, QStringLiteral(",0.00")},
            {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 380}},
           {{QStringLiteral("Número"), QStringLiteral("CE.NUMERO")},
            {QStringLiteral("Nº Cheque"), QStringLiteral("CE.NUMERO_CHEQUE")},
            {QStringLiteral("Emissão"), QStringLiteral("CE.EMISSAO, CE.NUMERO_CHEQUE")},
            {QStringLiteral("Vencto"), QStringLiteral("CE.VENCIMENTO, CE.NUMERO_CHEQUE")},
            {QStringLiteral("Valor"), QStringLiteral("CE.VALOR, CE.NUMERO_CHEQUE")},
            {QStringLiteral("Observação"), QString()}},
           QStringLiteral("CE.EMPRESA, CE.VENCIMENTO, CE.NUMERO_CHEQUE"), QStringLiteral("Vencto"), true);
}

QString Tfrmcons_extrato_bancario_cheque_nao_compensado::sql() const
{
    return QStringLiteral("SELECT CE.NUMERO, CE.NUMERO_CHEQUE, CE.EMISSAO, CE.VENCIMENTO, CE.VALOR, CE.OBSERVACAO "
                          "FROM CHEQUE_EMITIDO CE WHERE CE.EMPRESA = :EMPRESA AND CE.CONTA = :CONTA "
                          "AND CE.STATUS = 'Pendente'");
}

QColor Tfrmcons_extrato_bancario_cheque_nao_compensado::corLinha(int linha) const
{
    const QDate v = valor(linha, QStringLiteral("VENCIMENTO")).toDate();
    return v.isValid() && v < hoje() ? QColor(255, 0, 0) : QColor();
}

void Tfrmcons_extrato_bancario_cheque_nao_compensado::imprimir()
{
    imprimirMapa(QStringLiteral("Mapa dos Cheques não Compensados da Conta "),
                 {{QStringLiteral("Número"), QStringLiteral("NUMERO"), 60},
                  {QStringLiteral("Cheque"), QStringLiteral("NUMERO_CHEQUE"), 60},
                  {QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), 70},
                  {QStringLiteral("Observação"), QStringLiteral("OBSERVACAO"), 260},
                  {QStringLiteral("Vencto"), QStringLiteral("VENCIMENTO"), 70},
                  {QStringLiteral("Valor"), QStringLiteral("VALOR"), 80, QStringLiteral(",0.00")}},
                 {});
}
