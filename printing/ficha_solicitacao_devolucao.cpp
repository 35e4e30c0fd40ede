#include "printing/email_fornecedor.h"
#include "printing/ficha_solicitacao_devolucao.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"

namespace {

QString sqlFicha()
{
    return QStringLiteral(
        "SELECT S.NUMERO AS CADASTRO, S.EMISSAO, S.PREVISAO, S.STATUS, S.FORNECEDOR, F.NOME, F.EMAIL, "
        "TRIM(COALESCE(TRIM(F.ENDERECO), '') || ' - ' || COALESCE(TRIM(F.BAIRRO), '') || ' - ' || "
        "COALESCE(TRIM(C.NOME), '') || ' - ' || COALESCE(C.ESTADO, '')) AS ENDERECO, F.CNPJ_CPF, F.IE_RG, F.FONE, "
        "S.CONTATO, S.NATUREZA_OPERACAO, N.DESCRICAO AS DESCRICAO_NATUREZA, T.NOME AS NOME_TRANSPORTADORA, "
        "TF.DESCRICAO AS DESCRICAO_TIPO_FRETE, P.INSTITUICAO, "
        "I.SEQ, I.MATERIA_PRIMA, PR.DESCRICAO, PR.UNIDADE, I.QUANTIDADE, I.VALOR, I.ALIQUOTA_ICMS, I.ALIQUOTA_IPI, "
        "I.TOTAL AS TOTAL_ITEM, S.BASE_ICMS, S.VALOR_ICMS, S.BASE_IPI, S.VALOR_IPI, S.TOTAL_MATERIA_PRIMA, "
        "S.VALOR_FRETE, S.PESO_BRUTO, S.PESO_LIQUIDO, S.QUANTIDADE AS QUANTIDADE_TOTAL, S.TOTAL, S.OBSERVACAO "
        "FROM SOLICITACAO_DEVOLUCAO S "
        "JOIN IT_SOLICITACAO_DEVOLUCAO I ON I.EMPRESA = S.EMPRESA AND I.NUMERO = S.NUMERO "
        "LEFT JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.MATERIA_PRIMA "
        "LEFT JOIN FORNECEDOR F ON F.EMPRESA = S.EMPRESA AND F.CADASTRO = S.FORNECEDOR "
        "LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE "
        "LEFT JOIN NATUREZA_OPERACAO N ON N.EMPRESA = S.EMPRESA AND N.CADASTRO = S.NATUREZA_OPERACAO "
        "LEFT JOIN TRANSPORTADORA T ON T.EMPRESA = S.EMPRESA AND T.CADASTRO = S.TRANSPORTADORA "
        "LEFT JOIN TIPO_FRETE TF ON TF.EMPRESA = S.EMPRESA AND TF.CADASTRO = S.TIPO_FRETE "
        "LEFT JOIN PARSIS P ON P.EMPRESA = S.EMPRESA "
        "WHERE S.EMPRESA = :EMPRESA AND S.NUMERO = :CADASTRO ORDER BY I.SEQ");
}

void montar(report::Layout& l)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::alturaTexto;
    using fichacadastro::par;
    const double largura = l.width();
    const double meio = largura / 2 + 20;
    const double r = 72;
    l.font = report::defaultFont(8);
    fichacadastro::cabecalho(l, QStringLiteral("SOLICITAÇÃO DE DEVOLUÇÃO DE COMPRA"));

    report::Group g;
    g.name = QStringLiteral("SOLICITACAO");
    g.keyFields = {QStringLiteral("CADASTRO")};
    report::Band& h = g.header;
    double y = 2;
    h.addField({0, y, largura, alturaTexto}, QStringLiteral("INSTITUICAO")).setBold();
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Emissão.........:"), QStringLiteral("EMISSAO"), 80, QStringLiteral("dd/mm/yyyy"));
    par(h, meio, y, 60, QStringLiteral("Previsão.......:"), QStringLiteral("PREVISAO"), 80, QStringLiteral("dd/mm/yyyy"));
    y += alturaLinha;
    fichacadastro::titulo(h, y, QStringLiteral("Fornecedor"), largura);
    y += 18;
    par(h, 0, y, r, QStringLiteral("Fornecedor.....:"), QStringLiteral("FORNECEDOR"), 50);
    h.addField({r + 56, y, largura - r - 56, alturaTexto}, QStringLiteral("NOME"));
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Endereço........:"), QStringLiteral("ENDERECO"), largura - r - 4);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("CNPJ / CPF.....:"), QStringLiteral("CNPJ_CPF"), 110);
    par(h, meio, y, 60, QStringLiteral("IE / RG...........:"), QStringLiteral("IE_RG"), 120);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Fone..............:"), QStringLiteral("FONE"), 110);
    par(h, meio, y, 60, QStringLiteral("E-Mail............:"), QStringLiteral("EMAIL"), largura - meio - 62);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Natureza........:"), QStringLiteral("NATUREZA_OPERACAO"), 50);
    h.addField({r + 56, y, meio - r - 60, alturaTexto}, QStringLiteral("DESCRICAO_NATUREZA"));
    par(h, meio, y, 60, QStringLiteral("Contato..........:"), QStringLiteral("CONTATO"), largura - meio - 62);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Transportadora:"), QStringLiteral("NOME_TRANSPORTADORA"), meio - r - 4);
    par(h, meio, y, 60, QStringLiteral("Tipo de Frete..:"), QStringLiteral("DESCRICAO_TIPO_FRETE"), largura - meio - 62);
    y += alturaLinha;
    fichacadastro::titulo(h, y, QStringLiteral("Materiais"), largura);
    y += 18;
    const double colunas[] = {0, 45, 265, 290, 355, 415, 450, 485};
    const char* titulos[] = {"Código", "Descrição", "Un.", "Quantidade", "Valor", "ICMS", "IPI", "Total"};
    for (int i = 0; i < 8; ++i)
        h.addLabel({colunas[i], y, (i < 7 ? colunas[i + 1] : largura) - colunas[i] - 2, alturaTexto},
                   QString::fromUtf8(titulos[i]))
            .setBold();
    h.height = y + alturaLinha;
    l.groups.push_back(g);

    report::Band& d = l.detail;
    d.addField({colunas[0], 0, 43, alturaTexto}, QStringLiteral("MATERIA_PRIMA"));
    d.addField({colunas[1], 0, 218, alturaTexto}, QStringLiteral("DESCRICAO"));
    d.addField({colunas[2], 0, 23, alturaTexto}, QStringLiteral("UNIDADE"));
    d.addField({colunas[3], 0, 63, alturaTexto}, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.0000"), Qt::AlignRight);
    d.addField({colunas[4], 0, 58, alturaTexto}, QStringLiteral("VALOR"), QStringLiteral(",0.0000"), Qt::AlignRight);
    d.addField({colunas[5], 0, 33, alturaTexto}, QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral("0.00"), Qt::AlignRight);
    d.addField({colunas[6], 0, 33, alturaTexto}, QStringLiteral("ALIQUOTA_IPI"), QStringLiteral("0.00"), Qt::AlignRight);
    d.addField({colunas[7], 0, largura - colunas[7], alturaTexto}, QStringLiteral("TOTAL_ITEM"), QStringLiteral(",0.00"),
               Qt::AlignRight);
    d.height = alturaLinha;

    report::Band& f = l.groups.back().footer;
    y = 2;
    f.addLine(0);
    const struct {
        const char* rotulo;
        const char* campo;
        const char* mascara;
    } totais[] = {
        {"Base ICMS:", "BASE_ICMS", ",0.00"},         {"Valor ICMS:", "VALOR_ICMS", ",0.00"},
        {"Base IPI:", "BASE_IPI", ",0.00"},           {"Valor IPI:", "VALOR_IPI", ",0.00"},
        {"Total Produtos:", "TOTAL_MATERIA_PRIMA", ",0.00"}, {"Valor Frete:", "VALOR_FRETE", ",0.00"},
        {"Peso Bruto:", "PESO_BRUTO", ",0.00000"},    {"Peso Líquido:", "PESO_LIQUIDO", ",0.00000"},
        {"Quantidade:", "QUANTIDADE_TOTAL", ",0.000"}, {"Total:", "TOTAL", ",0.00"},
    };
    int i = 0;
    for (const auto& t : totais) {
        const double x = (i % 3) * (largura / 3);
        if (i > 0 && i % 3 == 0)
            y += alturaLinha;
        par(f, x, y, 70, QString::fromUtf8(t.rotulo), QString::fromLatin1(t.campo), largura / 3 - 80,
            QString::fromLatin1(t.mascara));
        ++i;
    }
    y += alturaLinha;
    f.addLabel({0, y, r, alturaTexto}, QStringLiteral("Observação...:"));
    f.addMemo({r + 2, y, largura - r - 2, alturaTexto}, QStringLiteral("OBSERVACAO"));
    f.height = y + alturaLinha;
    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

FichaSolicitacaoDevolucao::FichaSolicitacaoDevolucao(int empresa, int numero)
    : FichaCadastro(sqlFicha(), empresa, numero, QStringLiteral("Solicitação de Devolução de Compra"))
{
    montar(relatorio().layout());
}

void ImprimirSolicitacaoDevolucao(int empresa, int numero, QWidget* dono)
{
    if (DestinoImpressao == 0)
        return;
    FichaSolicitacaoDevolucao ficha(empresa, numero);
    if (numero <= 0 || !ficha.encontrado()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return;
    }
    QStringList destinatarios;
    if (DestinoImpressao == 4) {
        // This document asks in its own words.
        const std::optional<QString> email = EmailDoDestinatario(
            ficha.valor(QStringLiteral("EMAIL")).toString(),
            QStringLiteral("O fornecedor ") + ficha.valor(QStringLiteral("NOME")).toString().trimmed() +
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
