#include "collection/recusas_boleto.h"

#include <QStringList>

namespace {

const QString TelaConta = QStringLiteral("Cadastro da Conta Corrente...");
const QStringList AbaConta{QStringLiteral("Informações da Conta")};
const QStringList AbaBoletoGeral{QStringLiteral("Informações do Boleto (Geral)")};
const QStringList AbaBoletoFinanceiro{QStringLiteral("Informações do Boleto (Financeiro)")};
const QString TelaConfiguracao = QStringLiteral("Configurações do Sistema...");
const QStringList AbaFormasPagamento{QStringLiteral("Financeiro"), QStringLiteral("Situação Título e Forma Pagto")};

CampoNaTela naConta(const char* campo, const QStringList& abas, const char* aoLadoDe = "")
{
    return {QString::fromUtf8(campo), QString::fromUtf8(aoLadoDe), {}, abas, TelaConta};
}

QString umOuVarios(const QList<CampoNaTela>& campos)
{
    return (campos.size() == 1 ? QStringLiteral("o campo ") : QStringLiteral("os campos ")) + OndeSeConfigura(campos);
}

} // namespace

const QList<QPair<QString, CampoNaTela>>& CamposBoleto()
{
    static const QList<QPair<QString, CampoNaTela>> campos{
        {QStringLiteral("CONTA.GERA_BOLETO_BANCARIO"), naConta("Gera Boleto Bancário", AbaConta)},
        {QStringLiteral("CONTA.BANCO_BOLETO"), naConta("Banco", AbaConta)},
        {QStringLiteral("CONTA.CODIGO_PRODUTO_BOLETO"), naConta("Cód. Produto", AbaBoletoGeral)},
        {QStringLiteral("CONTA.CARTEIRA_BOLETO"), naConta("Carteira", AbaBoletoGeral)},
        {QStringLiteral("CONTA.VARIACAO_BOLETO"), naConta("Variação", AbaBoletoGeral)},
        {QStringLiteral("CONTA.CODIGO_AGENCIA_BOLETO"), naConta("Agência", AbaBoletoGeral)},
        {QStringLiteral("CONTA.DIGITO_AGENCIA_BOLETO"), naConta("Dígito", AbaBoletoGeral, "Agência")},
        {QStringLiteral("CONTA.NUMERO_CONTA_BOLETO"), naConta("Conta", AbaBoletoGeral)},
        {QStringLiteral("CONTA.DIGITO_CONTA_BOLETO"), naConta("Dígito", AbaBoletoGeral, "Conta")},
        {QStringLiteral("CONTA.CONVENIO_BOLETO"), naConta("Convênio", AbaBoletoGeral)},
        {QStringLiteral("CONTA.DIGITO_CONVENIO_BOLETO"), naConta("Dígito", AbaBoletoGeral, "Convênio")},
        {QStringLiteral("CONTA.DIRETORIO_BOLETO"), naConta("Diretório para Envio dos Boletos", AbaBoletoGeral)},
        {QStringLiteral("CONTA.FORNECEDOR_DESPESA"),
         {QStringLiteral("Fornecedor"), {}, QStringLiteral("Despesa dos Boletos"), AbaBoletoFinanceiro, TelaConta}},
        {QStringLiteral("PARSIS.FORMA_PAGAMENTO_BOLETO"),
         {QStringLiteral("Forma Pagto"), QStringLiteral("Descrição da F. P. na Baixa dos Boletos (Retorno)"), {},
          AbaFormasPagamento, TelaConfiguracao}},
        {QStringLiteral("PARSIS.FORMA_PAGAMENTO_DESCONTO_TITULO"),
         {QStringLiteral("Forma Pagto"), QStringLiteral("Descrição da F. P. na Baixa das Dupl. Descontadas"), {},
          AbaFormasPagamento, TelaConfiguracao}},
        {QStringLiteral("INSTRUCAO_COBRANCA.GERA_BOLETO_BANCARIO"),
         {QStringLiteral("Gera Boleto Bancário"), {}, {}, {}, QStringLiteral("Cadastro da Instrução de Cobrança...")}},
        {QStringLiteral("FORMA_PAGAMENTO.TIPO_BAIXA"),
         {QStringLiteral("Tipo de Baixa"), {}, {}, {}, QStringLiteral("Cadastro da Forma de Pagamento...")}},
    };
    return campos;
}

CampoNaTela CampoBoleto(const QString& tabelaColuna)
{
    for (const auto& [chave, campo] : CamposBoleto())
        if (chave == tabelaColuna)
            return campo;
    // Only the program's own names reach here.
    Q_ASSERT_X(false, "CampoBoleto", qPrintable(tabelaColuna));
    return {};
}

QString RecusaContaSemBoleto()
{
    return QStringLiteral("A Conta selecionada não está configurada para gerar boletos bancários. Verifique...\r\r"
                          "Marque o campo ") +
           OndeSeConfigura({CampoBoleto(QStringLiteral("CONTA.GERA_BOLETO_BANCARIO"))}) +
           QStringLiteral(" ou escolha outra conta.");
}

QString RecusaBancoBoleto(int banco)
{
    QStringList codigos;
    for (const int b : BancosBoletoAtendidos())
        codigos << QString::number(b);
    const QString lista = QStringList(codigos.mid(0, codigos.size() - 1)).join(QStringLiteral(", ")) +
                          QStringLiteral(" ou ") + codigos.last();
    return QStringLiteral("Banco não configurado. Verifique!\r\r") +
           (banco > 0 ? QStringLiteral("O banco %1 da conta não emite boletos neste sistema. ").arg(banco)
                      : QStringLiteral("A conta não tem banco informado. ")) +
           QStringLiteral("Escolha no campo ") + OndeSeConfigura({CampoBoleto(QStringLiteral("CONTA.BANCO_BOLETO"))}) +
           QStringLiteral(" um destes bancos: ") + lista + QLatin1Char('.');
}

QString RecusaInstrucaoSemBoleto(const QString& foneSuporte)
{
    return QStringLiteral("Para a Emissão do Boleto Bancário é Necessário configurar na Instrução de Cobrança se o "
                          "mesmo Gera Boleto Bancário.") +
           (foneSuporte.trimmed().isEmpty()
                ? QString()
                : QStringLiteral("\nEntre em Contato com o Suporte Técnico Através do Fone: ") + foneSuporte.trimmed() +
                      QStringLiteral(" para Maiores Informações")) +
           QStringLiteral("\r\rMarque o campo ") +
           OndeSeConfigura({CampoBoleto(QStringLiteral("INSTRUCAO_COBRANCA.GERA_BOLETO_BANCARIO"))}) +
           QStringLiteral(" na Instrução de Cobrança dos títulos.");
}

QString RecusaTitulosSemBoleto(bool pagos)
{
    if (pagos)
        return QStringLiteral("Os Títulos do Documento que emitem Boleto Bancário já estão Pagos.\n"
                              "Não há Boleto a Emitir.");
    return QStringLiteral("Nenhum Título do Cliente está Configurado para a Emissão dos Boletos.\n"
                          "Verifique a Instrução de Cobrança do Título se o mesmo está Configurado para Emitir o "
                          "Boleto Bancário.\r\rA Instrução de Cobrança emite boletos quando o campo ") +
           OndeSeConfigura({CampoBoleto(QStringLiteral("INSTRUCAO_COBRANCA.GERA_BOLETO_BANCARIO"))}) +
           QStringLiteral(" está marcado.");
}

QString RecusaPastaEnvioBoletos(const QVariantMap& conta)
{
    if (!conta.value(QStringLiteral("DIRETORIO_BOLETO")).toString().trimmed().isEmpty())
        return {};
    return QStringLiteral("Diretório de Envio dos Boletos não configurado... Verifique.\r\rInforme o campo ") +
           OndeSeConfigura({CampoBoleto(QStringLiteral("CONTA.DIRETORIO_BOLETO"))}) +
           QStringLiteral(" e gere o lote outra vez. Nenhum título foi marcado como enviado e nenhum arquivo foi "
                          "gerado.");
}

QString OndeFormaPagamentoRetorno(const QString& colunaParsis, const QString& tipo)
{
    const QString onde = OndeSeConfigura({CampoBoleto(QStringLiteral("PARSIS.") + colunaParsis)});
    if (tipo.isEmpty())
        return QStringLiteral("Informe o campo ") + onde + QLatin1Char('.');
    return QStringLiteral("Escolha no campo ") + onde + QStringLiteral(" uma forma de pagamento cujo campo ") +
           OndeSeConfigura({CampoBoleto(QStringLiteral("FORMA_PAGAMENTO.TIPO_BAIXA"))}) + QStringLiteral(" seja \"") +
           tipo + QStringLiteral("\".");
}

QString RecusaFornecedorDespesaBoleto(const QList<int>& contas)
{
    QStringList codigos;
    for (const int c : contas)
        codigos << QString::number(c);
    return QStringLiteral("Fornecedor de Despesas de Boleto não informado na Conta Corrente. Verifique...\r\r"
                          "Informe o campo ") +
           OndeSeConfigura({CampoBoleto(QStringLiteral("CONTA.FORNECEDOR_DESPESA"))}) +
           (codigos.size() == 1 ? QStringLiteral(" da conta ") : QStringLiteral(" de uma das contas ")) +
           codigos.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString OndeContaRetorno(bool caixa)
{
    return QStringLiteral("A conta do arquivo é procurada pelos campos ") +
           OndeSeConfigura({CampoBoleto(QStringLiteral("CONTA.BANCO_BOLETO")),
                            CampoBoleto(QStringLiteral("CONTA.CODIGO_AGENCIA_BOLETO")),
                            CampoBoleto(caixa ? QStringLiteral("CONTA.CONVENIO_BOLETO")
                                              : QStringLiteral("CONTA.NUMERO_CONTA_BOLETO"))}) +
           QStringLiteral(": informe neles os dados do arquivo na conta desta empresa.");
}

QString RecusaCobranca(const EvqCobranca& e, int banco, UsoBoleto uso)
{
    QStringList colunas;
    for (const TvqDado dado : e.Dados())
        for (const QString& coluna : ColunasContaDoDado(banco, uso, dado))
            if (!colunas.contains(coluna))
                colunas << coluna;
    if (colunas.isEmpty())
        return e.Mensagem();
    QList<CampoNaTela> campos;
    for (const QString& coluna : colunas)
        campos << CampoBoleto(QStringLiteral("CONTA.") + coluna);
    return e.Mensagem() + QStringLiteral("\r\rCorrija ") + umOuVarios(campos) + QLatin1Char('.');
}
