#include "printing/ficha_orcamento.h"

#include "frames/formularios.h"

namespace {

QString sqlFichaOrcamento()
{
    // One row per item (one without items), the header repeated on each;
    // CADASTRO names the quote so that a missing one reads as not found.
    return QStringLiteral(
        "SELECT O.NUMERO AS CADASTRO, O.EMISSAO, O.STATUS, O.DATA_APROVACAO, O.NUMERO_PEDIDO, O.CLIENTE, "
        "O.NOME_CLIENTE, O.ENDERECO_CLIENTE, O.BAIRRO_CLIENTE, O.CEP_CLIENTE, O.CIDADE_CLIENTE, O.ESTADO_CLIENTE, "
        "O.CNPJ_CPF_CLIENTE, O.IE_RG_CLIENTE, O.FONE_CLIENTE, O.CONTATO, O.EMAIL, O.NATUREZA_OPERACAO, "
        "N.DESCRICAO AS DESCRICAO_NATUREZA, I.SEQ, I.PRODUTO, I.DESCRICAO AS DESCRICAO_PRODUTO, I.UNIDADE, "
        "I.QUANTIDADE, I.VALOR, I.TOTAL AS TOTAL_ITEM, I.ALIQUOTA_ICMS AS ICMS_ITEM, P.IPI AS IPI_ITEM, "
        "CASE WHEN PS.USA_NCM_ITEM_PEDIDO_VENDA = '2' AND I.SEQ IS NOT NULL THEN 'NCM: ' || "
        "COALESCE(I.CLASSIFICACAO_FISCAL, '') END AS NCM_ITEM, I.DETALHAMENTO, "
        "O.TOTAL_PRODUTO, O.BASE_ICMS, O.VALOR_ICMS, O.BASE_IPI, O.VALOR_IPI, O.BASE_SUBSTITUICAO_TRIBUTARIA, "
        "O.VALOR_SUBSTITUICAO_TRIBUTARIA, O.VALOR_DESCONTO, O.TOTAL, O.VALIDADE, O.PRAZO_ENTREGA, O.FRETE, "
        "O.CONDICAO_PAGAMENTO, O.OBSERVACAO "
        "FROM ORCAMENTO O "
        "LEFT JOIN NATUREZA_OPERACAO N ON N.EMPRESA = O.EMPRESA AND N.CADASTRO = O.NATUREZA_OPERACAO "
        "LEFT JOIN PARSIS PS ON PS.EMPRESA = O.EMPRESA "
        "LEFT JOIN IT_ORCAMENTO I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO "
        "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO "
        "WHERE O.EMPRESA = :EMPRESA AND O.NUMERO = :CADASTRO ORDER BY I.SEQ");
}

void montarFichaOrcamento(report::Layout& l)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::alturaTexto;
    using fichacadastro::par;
    const double largura = l.width();
    const double meio = largura / 2 + 20;
    const double r = 72;
    l.font = report::defaultFont(8);
    fichacadastro::cabecalho(l, QStringLiteral("ORÇAMENTO DE VENDAS"));

    report::Group g;
    g.name = QStringLiteral("ORCAMENTO");
    g.keyFields = {QStringLiteral("CADASTRO")};
    report::Band& h = g.header;
    double y = 2;
    par(h, 0, y, r, QStringLiteral("Emissão.........:"), QStringLiteral("EMISSAO"), 80, QStringLiteral("dd/mm/yyyy"));
    par(h, meio, y, 60, QStringLiteral("Status...........:"), QStringLiteral("STATUS"), 100);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Aprovação......:"), QStringLiteral("DATA_APROVACAO"), 80,
        QStringLiteral("dd/mm/yyyy"));
    par(h, meio, y, 60, QStringLiteral("Ordem Compra...:"), QStringLiteral("NUMERO_PEDIDO"), 100);
    y += alturaLinha;
    fichacadastro::titulo(h, y, QStringLiteral("Cliente"), largura);
    y += 18;
    par(h, 0, y, r, QStringLiteral("Cliente...........:"), QStringLiteral("CLIENTE"), 50);
    h.addField({r + 56, y, largura - r - 56, alturaTexto}, QStringLiteral("NOME_CLIENTE"));
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Endereço........:"), QStringLiteral("ENDERECO_CLIENTE"), meio - r - 4);
    par(h, meio, y, 40, QStringLiteral("Bairro....:"), QStringLiteral("BAIRRO_CLIENTE"), largura - meio - 42);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Cidade...........:"), QStringLiteral("CIDADE_CLIENTE"), meio - r - 4);
    par(h, meio, y, 40, QStringLiteral("Estado...:"), QStringLiteral("ESTADO_CLIENTE"), 30);
    par(h, meio + 80, y, 30, QStringLiteral("CEP..:"), QStringLiteral("CEP_CLIENTE"), 70);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("CNPJ / CPF.....:"), QStringLiteral("CNPJ_CPF_CLIENTE"), 110);
    par(h, meio, y, 40, QStringLiteral("IE / RG...:"), QStringLiteral("IE_RG_CLIENTE"), 120);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Fone..............:"), QStringLiteral("FONE_CLIENTE"), 110);
    par(h, meio, y, 40, QStringLiteral("Contato..:"), QStringLiteral("CONTATO"), largura - meio - 42);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("E-mail............:"), QStringLiteral("EMAIL"), meio - r - 4);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Natureza........:"), QStringLiteral("NATUREZA_OPERACAO"), 50);
    h.addField({r + 56, y, largura - r - 56, alturaTexto}, QStringLiteral("DESCRICAO_NATUREZA"));
    y += alturaLinha;
    fichacadastro::titulo(h, y, QStringLiteral("Produtos"), largura);
    y += 18;
    const double colunas[] = {0, 30, 80, 310, 340, 400, 460, 490, 520};
    const char* titulos[] = {"Seq", "Produto", "Descrição", "Un.", "Quantidade", "Valor", "ICMS", "IPI", "Total"};
    for (int i = 0; i < 9; ++i)
        h.addLabel({colunas[i], y, (i < 8 ? colunas[i + 1] : largura) - colunas[i] - 2, alturaTexto},
                   QString::fromUtf8(titulos[i]))
            .setBold();
    h.height = y + alturaLinha;
    l.groups.push_back(g);

    report::Band& d = l.detail;
    d.addField({colunas[0], 0, 28, alturaTexto}, QStringLiteral("SEQ"));
    d.addField({colunas[1], 0, 48, alturaTexto}, QStringLiteral("PRODUTO"));
    d.addField({colunas[2], 0, 228, alturaTexto}, QStringLiteral("DESCRICAO_PRODUTO"));
    d.addField({colunas[3], 0, 28, alturaTexto}, QStringLiteral("UNIDADE"));
    d.addField({colunas[4], 0, 58, alturaTexto}, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.000"), Qt::AlignRight);
    d.addField({colunas[5], 0, 58, alturaTexto}, QStringLiteral("VALOR"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({colunas[6], 0, 28, alturaTexto}, QStringLiteral("ICMS_ITEM"), QStringLiteral("0.00"), Qt::AlignRight);
    d.addField({colunas[7], 0, 28, alturaTexto}, QStringLiteral("IPI_ITEM"), QStringLiteral("0.00"), Qt::AlignRight);
    d.addField({colunas[8], 0, largura - colunas[8], alturaTexto}, QStringLiteral("TOTAL_ITEM"),
               QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({colunas[2], alturaTexto, 228, alturaTexto}, QStringLiteral("NCM_ITEM"));
    d.addMemo({colunas[2], 2 * alturaTexto, largura - colunas[2], alturaTexto}, QStringLiteral("DETALHAMENTO"));
    d.height = 2 * alturaTexto + alturaLinha;

    report::Band& f = l.groups.back().footer;
    y = 2;
    f.addLine(0);
    const struct {
        const char* rotulo;
        const char* campo;
    } totais[] = {
        {"Total Produtos:", "TOTAL_PRODUTO"}, {"Base ICMS:", "BASE_ICMS"}, {"Valor ICMS:", "VALOR_ICMS"},
        {"Base IPI:", "BASE_IPI"},            {"Valor IPI:", "VALOR_IPI"}, {"Base ST:", "BASE_SUBSTITUICAO_TRIBUTARIA"},
        {"Valor ST:", "VALOR_SUBSTITUICAO_TRIBUTARIA"}, {"Desconto:", "VALOR_DESCONTO"},
        {"Total do Orçamento:", "TOTAL"},
    };
    int i = 0;
    for (const auto& t : totais) {
        const double x = (i % 3) * (largura / 3);
        if (i > 0 && i % 3 == 0)
            y += alturaLinha;
        par(f, x, y, 80, QString::fromUtf8(t.rotulo), QString::fromLatin1(t.campo), largura / 3 - 90,
            QStringLiteral(",0.00"));
        ++i;
    }
    y += alturaLinha;
    fichacadastro::titulo(f, y, QStringLiteral("Condições"), largura);
    y += 18;
    par(f, 0, y, r, QStringLiteral("Validade.........:"), QStringLiteral("VALIDADE"), meio - r - 4);
    par(f, meio, y, 60, QStringLiteral("Prazo Entrega:"), QStringLiteral("PRAZO_ENTREGA"), largura - meio - 62);
    y += alturaLinha;
    par(f, 0, y, r, QStringLiteral("Frete..............:"), QStringLiteral("FRETE"), meio - r - 4);
    par(f, meio, y, 60, QStringLiteral("Pagamento......:"), QStringLiteral("CONDICAO_PAGAMENTO"), largura - meio - 62);
    y += alturaLinha;
    f.addLabel({0, y, r, alturaTexto}, QStringLiteral("Observação...:"));
    f.addMemo({r + 2, y, largura - r - 2, alturaTexto}, QStringLiteral("OBSERVACAO"));
    f.height = y + alturaLinha;

    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

FichaOrcamento::FichaOrcamento(int empresa, int numero)
    : FichaCadastro(sqlFichaOrcamento(), empresa, numero, QStringLiteral("Orçamento de Vendas"))
{
    montarFichaOrcamento(relatorio().layout());
}
