#include "treasury/uso_cadastros.h"

namespace {

struct ColunaUso {
    const char* tabela;
    const char* coluna;
};

// The columns given, each in the current company's rows or in every
// company's (tables shared by all companies are named from all of them).
QList<ReferenciaUso> referenciasUso(std::initializer_list<ColunaUso> colunas, bool porEmpresa)
{
    QList<ReferenciaUso> r;
    for (const ColunaUso& c : colunas)
        r.append({QString::fromLatin1(c.tabela), QString::fromLatin1(c.coluna), porEmpresa, {}});
    return r;
}

} // namespace

QList<ReferenciaUso> ReferenciasBanco()
{
    return referenciasUso({{"CHEQUE_RECEBIDO", "BANCO"},
                           {"CONTA", "BANCO_BOLETO"},
                           {"RECEBER", "BANCO"},
                           {"IT_NOTA_PARCELA", "BANCO"},
                           {"NOTA", "BANCO"},
                           {"CLIENTE", "BANCO"},
                           {"FORNECEDOR", "BANCO"},
                           {"FUNCIONARIO", "BANCO"},
                           {"REPRESENTANTE_VENDA", "BANCO"}},
                          false);
}

QList<ReferenciaUso> ReferenciasSituacaoTitulo()
{
    return referenciasUso({{"RECEBER", "SITUACAO_TITULO"},
                           {"PAGAR", "SITUACAO_TITULO"},
                           {"IT_NOTA_PARCELA", "SITUACAO_TITULO"},
                           {"INSTRUCAO_COBRANCA", "SITUACAO_TITULO"},
                           {"OCORRENCIA_TITULO", "SITUACAO_TITULO"},
                           {"PARSIS", "SITUACAO_TITULO_CHEQUE_RECEBIDO"},
                           {"PARSIS", "SITUACAO_TITULO_DESCONTO_TITULO"},
                           {"PARSIS", "SITUACAO_TITULO_DUPLICATA"},
                           {"PARSIS", "SITUACAO_TITULO_DEVOLUCAO_VENDA"},
                           {"PARSIS", "SITUACAO_TITULO_RECTO_ENDOSSO"},
                           {"PARSIS", "SITUACAO_TITULO_PAGAR_ENDOSSO"},
                           {"PARSIS", "SITUACAO_RENEGOCIACAO_TITULO"}},
                          true);
}

QList<ReferenciaUso> ReferenciasInstrucaoCobranca()
{
    return referenciasUso({{"RECEBER", "INSTRUCAO_COBRANCA"},
                           {"IT_NOTA_PARCELA", "INSTRUCAO_COBRANCA"},
                           {"NOTA", "INSTRUCAO_COBRANCA"},
                           {"PEDIDO_VENDA", "INSTRUCAO_COBRANCA"},
                           {"CONTROLE_INTERNO", "INSTRUCAO_COBRANCA"},
                           {"RECEITA", "INSTRUCAO_COBRANCA"},
                           {"CHEQUE_RECEBIDO", "INSTRUCAO_COBRANCA"},
                           {"CLIENTE", "INSTRUCAO_COBRANCA"}},
                          true);
}

QList<ReferenciaUso> ReferenciasDescricaoReceitaDespesa()
{
    return referenciasUso({{"RECEITA", "CODIGO_DESCRICAO"}, {"DESPESA", "CODIGO_DESCRICAO"}}, false);
}

QList<ReferenciaUso> ReferenciasFormaPagamento()
{
    return referenciasUso({{"IT_RECEBER", "FORMA_PAGAMENTO"},
                           {"IT_PAGAR", "FORMA_PAGAMENTO"},
                           {"IT_NOTA_PARCELA_PAGAMENTO", "FORMA_PAGAMENTO"},
                           {"PROGRAMACAO_PAGAMENTO_PAGAR", "FORMA_PAGAMENTO"},
                           {"PARSIS", "FORMA_PAGAMENTO_DINHEIRO"},
                           {"PARSIS", "FORMA_PAGAMENTO_BOLETO"},
                           {"PARSIS", "FORMA_PAGAMENTO_CHEQUE_EMITIDO"},
                           {"PARSIS", "FORMA_PAGAMENTO_CHEQUE_RECEBIDO"},
                           {"PARSIS", "FORMA_PAGAMENTO_DESCONTO_TITULO"},
                           {"PARSIS", "FORMA_PAGAMENTO_RECTO_ENDOSSO"},
                           {"PARSIS", "FORMA_PAGAMENTO_PAGAR_ENDOSSO"},
                           {"PARSIS", "FORMA_PAGTO_DEVOLUCAO_COMPRA"}},
                          true);
}

QList<ReferenciaUso> ReferenciasPlanoContas()
{
    return referenciasUso({{"RECEBER", "PLANO_CONTAS"},
                           {"PAGAR", "PLANO_CONTAS"},
                           {"IT_NOTA_PARCELA", "PLANO_CONTAS"},
                           {"RECEITA", "PLANO_CONTAS"},
                           {"DESPESA", "PLANO_CONTAS"},
                           {"NOTA", "PLANO_CONTAS"},
                           {"ENTRADA", "PLANO_CONTAS"},
                           {"CONTROLE_INTERNO", "PLANO_CONTAS"},
                           {"CLIENTE", "PLANO_CONTAS"},
                           {"FORNECEDOR", "PLANO_CONTAS"},
                           {"PRODUTO", "PLANO_CONTAS"},
                           {"PRODUTO", "PLANO_CONTAS_PATRIMONIO"},
                           {"IT_CONTA", "PLANO_CONTAS"},
                           {"CONTA", "PLANO_CONTAS_DESPESA"},
                           {"CENTRO_CUSTO", "CODIGO_PLANO_CONTA_DESPESA"},
                           {"CENTRO_CUSTO", "CODIGO_PLANO_CONTA_RECEITA"},
                           {"IT_CENTRO_CUSTO_PLANO_CONTAS", "PLANO_CONTAS"},
                           {"IT_DESPESA_CENTRO_CUSTO", "PLANO_CONTAS"},
                           {"IT_ENTRADA_CENTRO_CUSTO", "PLANO_CONTAS"},
                           {"PARSIS", "PLANO_CONTAS_ESTOQUE_PRODUTO"},
                           {"PARSIS", "PLANO_CONTAS_REPRESENTANTE"},
                           {"PARSIS", "PLANO_CONTAS_CONHECIMENTO_FRETE"},
                           {"PARSIS", "PLANO_CONTAS_REFEICAO_FUNC"},
                           {"PARSIS", "PLANO_CONTAS_PREMIO_PRODUCAO"}},
                          true);
}

QList<ReferenciaUso> ReferenciasCentroCusto()
{
    QList<ReferenciaUso> r = referenciasUso({{"RECEBER", "CENTRO_CUSTO"},
                                             {"PAGAR", "CENTRO_CUSTO"},
                                             {"IT_NOTA_PARCELA", "CENTRO_CUSTO"},
                                             {"RECEITA", "CENTRO_CUSTO"},
                                             {"DESPESA", "CENTRO_CUSTO"},
                                             {"NOTA", "CENTRO_CUSTO"},
                                             {"ENTRADA", "CENTRO_CUSTO"},
                                             {"CONTROLE_INTERNO", "CENTRO_CUSTO"},
                                             {"IT_DESPESA_CENTRO_CUSTO", "CENTRO_CUSTO"},
                                             {"IT_ENTRADA_CENTRO_CUSTO", "CENTRO_CUSTO"},
                                             {"PLANO_CONTAS", "CENTRO_CUSTO"},
                                             {"CONTA", "CENTRO_CUSTO_DESPESA"},
                                             {"FUNCIONARIO", "CENTRO_CUSTO"},
                                             {"MAQUINA", "CENTRO_CUSTO"},
                                             {"PARSIS", "CENTRO_CUSTO_FRETE_COMPRA"},
                                             {"PARSIS", "CENTRO_CUSTO_FRETE_VENDA"}},
                                            true);
    // Another centre's auxiliary list; the centre's own lists go with it.
    r.append({QStringLiteral("IT_CENTRO_CUSTO_AUX"), QStringLiteral("CENTRO_CUSTO"), true,
              QStringLiteral("CADASTRO <> :CODIGO")});
    return r;
}

QStringList UsoBanco(db::Transaction& tr, int codigo)
{
    return TabelasQueUsam(tr, ReferenciasBanco(), codigo);
}

QStringList UsoSituacaoTitulo(db::Transaction& tr, int codigo)
{
    return TabelasQueUsam(tr, ReferenciasSituacaoTitulo(), codigo);
}

QStringList UsoInstrucaoCobranca(db::Transaction& tr, int codigo)
{
    return TabelasQueUsam(tr, ReferenciasInstrucaoCobranca(), codigo);
}

QStringList UsoDescricaoReceitaDespesa(db::Transaction& tr, int codigo)
{
    return TabelasQueUsam(tr, ReferenciasDescricaoReceitaDespesa(), codigo);
}

QStringList UsoFormaPagamento(db::Transaction& tr, int codigo)
{
    return TabelasQueUsam(tr, ReferenciasFormaPagamento(), codigo);
}

QStringList UsoPlanoContas(db::Transaction& tr, const QString& codigo)
{
    return TabelasQueUsam(tr, ReferenciasPlanoContas(), codigo);
}

QStringList UsoCentroCusto(db::Transaction& tr, int codigo)
{
    return TabelasQueUsam(tr, ReferenciasCentroCusto(), codigo);
}

QStringList UsoConta(db::Transaction& tr, int conta)
{
    const QList<ReferenciaUso> referencias = {
        {QStringLiteral("IT_CONTA"), QStringLiteral("CONTA"), true, {}},
        {QStringLiteral("CHEQUE_RECEBIDO"), QStringLiteral("CONTA_CORRENTE"), true, {}},
        {QStringLiteral("CHEQUE_EMITIDO"), QStringLiteral("CONTA"), true, {}},
        {QStringLiteral("DEPOSITO"), QStringLiteral("CONTA"), true, {}},
        {QStringLiteral("DEPOSITO_CHEQUE_RECEBIDO"), QStringLiteral("CONTA"), true, {}},
        {QStringLiteral("TRANSFERENCIA_ENTRE_CONTAS"), QStringLiteral("CONTA_ORIGEM"), true, {}},
        {QStringLiteral("TRANSFERENCIA_ENTRE_CONTAS"), QStringLiteral("CONTA_DESTINO"), true, {}},
        {QStringLiteral("IT_RECEBER"), QStringLiteral("CONTA"), true, {}},
        {QStringLiteral("IT_PAGAR"), QStringLiteral("CONTA"), true, {}},
        {QStringLiteral("PROGRAMACAO_PAGAMENTO_PAGAR"), QStringLiteral("CONTA"), true, {}},
        {QStringLiteral("RECEBER"), QStringLiteral("BOLETO_CONTA"), true, {}},
        {QStringLiteral("CONTA"), QStringLiteral("CONTA_BAIXA"), true, QStringLiteral("CADASTRO <> :CODIGO")},
    };
    return TabelasQueUsam(tr, referencias, conta);
}
