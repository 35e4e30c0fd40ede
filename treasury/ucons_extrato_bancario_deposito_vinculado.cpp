#include "treasury/ucons_extrato_bancario_deposito_vinculado.h"

Tfrmcons_extrato_bancario_deposito_vinculado::Tfrmcons_extrato_bancario_deposito_vinculado(QWidget* parent)
    : TfrmVisaoExtratoBase(QStringLiteral("frmcons_extrato_bancario_deposito_vinculado"),
                           QStringLiteral("Consulta dos Cheques Vinculados da Conta Corrente..:  "), parent)
{
    montar({{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70},
            {QStringLiteral("BANCO"), QStringLiteral("Banco"), 55},
            {QStringLiteral("NOME_BANCO"), QStringLiteral("Nome do Banco"), 160},
            {QStringLiteral("AGENCIA"), QStringLiteral("Agência"), 70},
            {QStringLiteral("NUMERO_CONTA"), QStringLiteral("Nº Conta"), 90},
            {QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("Nº Cheque"), 80},
            {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, {}, QStringLiteral(",0.00")},
            {QStringLiteral("TITULAR"), QStringLiteral("Razão Social / Nome do Títular"), 230}},
           {{QStringLiteral("Número"), QStringLiteral("D.EMPRESA, D.NUMERO, I.BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE")},
            {QStringLiteral("Banco"), QStringLiteral("D.EMPRESA, I.BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE, D.NUMERO")},
            {QStringLiteral("Nome do Banco"),
             QStringLiteral("D.EMPRESA, B.NOME, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE, D.NUMERO")},
            {QStringLiteral("Agência"), QStringLiteral("D.EMPRESA, I.AGENCIA, I.BANCO, I.NUMERO_CONTA, I.NUMERO_CHEQUE, D.NUMERO")},
            {QStringLiteral("Nº Conta"), QStringLiteral("D.EMPRESA, I.NUMERO_CONTA, I.BANCO, I.AGENCIA, I.NUMERO_CHEQUE, D.NUMERO")},
            {QStringLiteral("Nº Cheque"), QStringLiteral("D.EMPRESA, I.NUMERO_CHEQUE, I.BANCO, I.AGENCIA, I.NUMERO_CONTA, D.NUMERO")},
            {QStringLiteral("Valor"),
             QStringLiteral("D.EMPRESA, CH.VALOR, I.BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE, D.NUMERO")},
            {QStringLiteral("Razão Social / Nome do Títular"),
             QStringLiteral("D.EMPRESA, CH.TITULAR, I.BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE, D.NUMERO")}},
           QStringLiteral("D.EMPRESA, I.BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE"), QStringLiteral("Banco"),
           true);
}

QString Tfrmcons_extrato_bancario_deposito_vinculado::sql() const
{
    // Bank, agency, account and cheque number as deposited; the bank's name,
    // value, dates and holder from the cheque.
    return QStringLiteral(
        "SELECT D.NUMERO, I.BANCO, B.NOME NOME_BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE, CH.VALOR, "
        "CH.EMISSAO, CH.VENCIMENTO, CH.TITULAR FROM DEPOSITO_CHEQUE_RECEBIDO D "
        "JOIN IT_DEPOSITO_CHEQUE_RECEBIDO I ON I.EMPRESA = D.EMPRESA AND I.NUMERO = D.NUMERO "
        "JOIN CHEQUE_RECEBIDO CH ON CH.EMPRESA = I.EMPRESA AND CH.NUMERO = I.CHEQUE_RECEBIDO "
        "LEFT JOIN BANCO B ON B.CADASTRO = CH.BANCO "
        "WHERE D.EMPRESA = :EMPRESA AND D.CONTA = :CONTA AND CH.STATUS = 'Depósito'");
}

QColor Tfrmcons_extrato_bancario_deposito_vinculado::corLinha(int linha) const
{
    const QDate v = valor(linha, QStringLiteral("VENCIMENTO")).toDate();
    return v.isValid() && v < hoje() ? QColor(255, 0, 0) : QColor();
}

void Tfrmcons_extrato_bancario_deposito_vinculado::imprimir()
{
    imprimirMapa(QStringLiteral("Mapa dos Cheques Vinculados da Conta "),
                 {{QStringLiteral("Número"), QStringLiteral("NUMERO"), 50},
                  {QStringLiteral("Cheque"), QStringLiteral("NUMERO_CHEQUE"), 55},
                  {QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), 60},
                  {QStringLiteral("Agência"), QStringLiteral("AGENCIA"), 50},
                  {QStringLiteral("Nº Conta"), QStringLiteral("NUMERO_CONTA"), 65},
                  {QStringLiteral("Vencto"), QStringLiteral("VENCIMENTO"), 60},
                  {QStringLiteral("Valor"), QStringLiteral("VALOR"), 70, QStringLiteral(",0.00")},
                  {QStringLiteral("Razão Social / Nome do Titular"), QStringLiteral("TITULAR"), 170}},
                 {{{QStringLiteral("BANCO")},
                   {QStringLiteral("BANCO"), QStringLiteral("NOME_BANCO")},
                   QStringLiteral("T.O.T.A.L    B.A.N.C.O...:")}});
}
