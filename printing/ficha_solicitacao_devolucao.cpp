#include "printing/email_fornecedor.h"
#include "printing/ficha_solicitacao_devolucao.h"

#include "frames/formularios.h"
#include "printing/blocos_documento_comercial.h"
#include "printing/layouts_financeiros.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/udm.h"

namespace fichasolicitacaodevolucao {

using namespace blocoscomerciais;

QString sqlFicha()
{
    // One row per item, the header repeated on each; a request without
    // items reads as not found.
    // The CNPJ alias keeps the spelling the layout has always read.
    return QStringLiteral(
        "SELECT D.NUMERO AS CADASTRO, D.NUMERO, D.EMISSAO, D.PREVISAO, D.FORNECEDOR, F.NOME AS NOME_FORNECEDOR, "
        "F.CNPJ_CPF AS CNPJ_CPF_FORNCEDOR, F.IE_RG AS IE_RG_FORNECEDOR, F.ENDERECO AS ENDERECO_FORNECEDOR, "
        "F.NUMERO_ENDERECO AS NUMERO_ENDERECO_FORNECEDOR, F.COMPLEMENTO AS COMPLEMENTO_FORNECEDOR, "
        "F.BAIRRO AS BAIRRO_FORNECEDOR, F.CEP AS CEP_FORNECEDOR, CI.NOME AS NOME_CIDADE_FORNECEDOR, "
        "CI.ESTADO AS ESTADO_FORNECEDOR, F.FONE AS FONE_FORNECEDOR, F.FAX AS FAX_FORNECEDOR, "
        "F.EMAIL AS EMAIL_FORNECEDOR, D.CONTATO, D.NATUREZA_OPERACAO, NA.DESCRICAO AS DESCRICAO_NATUREZA_OPERACAO, "
        "I.MATERIA_PRIMA, PR.DESCRICAO AS DESCRICAO_MATERIA_PRIMA, PR.UNIDADE, I.QUANTIDADE, I.VALOR, "
        "I.ALIQUOTA_ICMS, I.ALIQUOTA_IPI AS IPI, I.TOTAL AS TOTAL_ITEM, D.BASE_ICMS, D.VALOR_ICMS, D.BASE_IPI, "
        "D.VALOR_IPI, D.TOTAL_MATERIA_PRIMA, D.TOTAL, D.TRANSPORTADORA, TR.NOME AS NOME_TRANSPORTADORA, "
        "TR.CNPJ_CPF AS CNPJ_CPF_TRANSPORTADORA, TR.IE_RG AS IE_RG_TRANSPORTADORA, "
        "TF.DESCRICAO AS DESCRICAO_TIPO_FRETE, D.OBSERVACAO, D.PESO_BRUTO, D.PESO_LIQUIDO "
        "FROM SOLICITACAO_DEVOLUCAO D "
        "LEFT JOIN FORNECEDOR F ON F.EMPRESA = D.EMPRESA AND F.CADASTRO = D.FORNECEDOR "
        "LEFT JOIN CIDADE CI ON CI.CADASTRO = F.CIDADE "
        "LEFT JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = D.EMPRESA AND NA.CADASTRO = D.NATUREZA_OPERACAO "
        "JOIN IT_SOLICITACAO_DEVOLUCAO I ON I.EMPRESA = D.EMPRESA AND I.NUMERO = D.NUMERO "
        "LEFT JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.MATERIA_PRIMA "
        "LEFT JOIN TRANSPORTADORA TR ON TR.EMPRESA = D.EMPRESA AND TR.CADASTRO = D.TRANSPORTADORA "
        "LEFT JOIN TIPO_FRETE TF ON TF.EMPRESA = D.EMPRESA AND TF.CADASTRO = D.TIPO_FRETE "
        "WHERE D.EMPRESA = :EMPRESA AND D.NUMERO = :CADASTRO ORDER BY I.NUMERO, I.SEQ");
}

void montar(report::Layout& l)
{
    const double w = l.width();
    l.font = report::defaultFont(7);

    report::Band& t = l.title;
    double y = cabecalhoDocumento(
        t, w, QStringLiteral("Solicitação de Devolução Nº"), QStringLiteral("NUMERO"),
        {{QStringLiteral("DATA DA EMISSÃO"), {QStringLiteral("EMISSAO"), QStringLiteral("dd/mm/yyyy")}},
         {QStringLiteral("PREVISÃO"), {QStringLiteral("PREVISAO"), QStringLiteral("dd/mm/yyyy")}}},
        QStringLiteral("000000"));
    y = emitente(t, y, w, emailEmissor(), nomeUsuario());
    y = destinatarioFornecedor(t, y, w,
                               {QStringLiteral("CNPJ_CPF_FORNCEDOR"), QStringLiteral("NOME_CIDADE_FORNECEDOR"),
                                QStringLiteral("CONTATO")});
    y = secao(t, y, QStringLiteral("INFORMAÇÕES DA DEVOLUÇÃO"), w);
    caixaCodigoNome(t, 0, y, w, QStringLiteral("NATUREZA DE OPERAÇÃO"), QStringLiteral("NATUREZA_OPERACAO"),
                    QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"));
    y += alturaCaixa + 4;
    t.height = y;

    // The column heads atop every page.
    report::Band& ch = l.columnHeader;
    y = secao(ch, 0, QStringLiteral("PRODUTOS"), w);
    const double x[] = {0, 50, 280, 352, 380, 435, 470, 505};
    const char* cab[] = {"CÓDIGO", "DESCRIÇÃO DO PRODUTO", "QTDE", "UN", "VALOR", "% ICMS", "% IPI", "TOTAL"};
    const auto larg = [&](int i) { return (i < 7 ? x[i + 1] : w) - x[i] - 2; };
    const auto alinhamento = [](int i) { return i == 2 || i >= 4 ? Qt::AlignRight : Qt::AlignLeft; };
    for (int i = 0; i < 8; ++i)
        ch.addLabel({x[i], y, larg(i), 10}, QString::fromUtf8(cab[i]), alinhamento(i)).setBold();
    ch.addLine(y + 11);
    ch.height = y + 13;

    report::Band& d = l.detail;
    const char* campos[] = {"MATERIA_PRIMA", "DESCRICAO_MATERIA_PRIMA", "QUANTIDADE", "UNIDADE",
                            "VALOR", "ALIQUOTA_ICMS", "IPI", "TOTAL_ITEM"};
    const char* mascaras[] = {"", "", ",0.0000", "", ",0.0000", ",0.00", ",0.00", ",0.00"};
    for (int i = 0; i < 8; ++i)
        d.addField({x[i], 0, larg(i), 10}, QString::fromLatin1(campos[i]), QString::fromLatin1(mascaras[i]),
                   alinhamento(i));
    d.height = 11;

    report::Band& s = l.summary;
    s.addLine(0);
    y = secao(s, 2, QStringLiteral("TOTAIS"), w);
    y = caixasTotais(s, y, w, 8,
                     {{"PESO BRUTO", "PESO_BRUTO", ",0.00000"},
                      {"PESO LIQUIDO", "PESO_LIQUIDO", ",0.00000"},
                      {"BASE ICMS", "BASE_ICMS", ",0.00"},
                      {"VALOR ICMS", "VALOR_ICMS", ",0.00"},
                      {"BASE IPI", "BASE_IPI", ",0.00"},
                      {"VALOR IPI", "VALOR_IPI", ",0.00"},
                      {"TOTAL PRODUTO", "TOTAL_MATERIA_PRIMA", ",0.00"},
                      {"TOTAL", "TOTAL", ",0.00"}});
    y = transportadoraCompra(s, y, w);
    s.height = secaoMemo(s, y, QStringLiteral("OBSERVAÇÕES DA DEVOLUÇÃO"), QStringLiteral("OBSERVACAO"), w);

    MontarRodapeSuporte(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace fichasolicitacaodevolucao

FichaSolicitacaoDevolucao::FichaSolicitacaoDevolucao(int empresa, int numero)
    : FichaCadastro(fichasolicitacaodevolucao::sqlFicha(), empresa, numero,
                    QStringLiteral("Solicitação de Devolução de Compra"))
{
    fichasolicitacaodevolucao::montar(relatorio().layout());
}

void ImprimirSolicitacaoDevolucao(int empresa, int numero, QWidget* dono)
{
    if (DestinoImpressao == 0)
        return;
    // The issuer's e-mail and contact come from the logged user.
    CarregarUsuario();
    FichaSolicitacaoDevolucao ficha(empresa, numero);
    if (numero <= 0 || !ficha.encontrado()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return;
    }
    QStringList destinatarios;
    if (DestinoImpressao == 4) {
        // This document asks in its own words.
        const std::optional<QString> email = EmailDoDestinatario(
            ficha.valor(QStringLiteral("EMAIL_FORNECEDOR")).toString(),
            QStringLiteral("O fornecedor ") + ficha.valor(QStringLiteral("NOME_FORNECEDOR")).toString().trimmed() +
                QStringLiteral(" não possui um e-mail cadastrado.\rDeseja informar um e-mail?"),
            QStringLiteral("E-mail do fornecedor."));
        if (!email)
            return;
        destinatarios << *email;
    }
    const int anterior = NumeroDocumento;
    NumeroDocumento = numero;
    SaidaDocumentoImpressao(ficha, QStringLiteral("Solicitacao_Devolucao_"),
                            QStringLiteral("Solicitação de Devolucao de Compra Nº %1").arg(numero, 6, 10, QLatin1Char('0')),
                            destinatarios, dono);
    NumeroDocumento = anterior;
}
