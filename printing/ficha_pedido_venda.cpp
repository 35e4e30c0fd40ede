#include "printing/ficha_pedido_venda.h"

#include "frames/formularios.h"

namespace {

QString sqlFichaPedidoVenda()
{
    // One row per item (one without items), the header repeated on each;
    // CADASTRO names the order so that a missing one reads as not found.
    return QStringLiteral(
               "SELECT P.NUMERO AS CADASTRO, P.EMISSAO, P.PREVISAO_ENTREGA, P.STATUS, P.NUMERO_PEDIDO, "
               "P.CLIENTE, C.NOME, %1 AS ENDERECO, C.BAIRRO, C.CIDADE, C.ESTADO, C.CNPJ_CPF, C.IE_RG, C.FONE, "
               "P.CONTATO, P.NATUREZA_OPERACAO, N.DESCRICAO AS DESCRICAO_NATUREZA, R.NOME AS NOME_REPRESENTANTE, "
               "%2 AS ENTREGA, P.BAIRRO_ENTREGA, P.CEP_ENTREGA, P.CIDADE_ENTREGA, P.ESTADO_ENTREGA, "
               "T.NOME AS NOME_TRANSPORTADORA, RD.NOME AS NOME_REDESPACHO, P.TIPO_REDESPACHO, "
               "I.SEQ, I.PRODUTO, I.DESCRICAO_PRODUTO, I.UNIDADE_PRODUTO, I.QUANTIDADE, I.VALOR, I.TOTAL AS TOTAL_ITEM, "
               "I.ALIQUOTA_ICMS AS ICMS_ITEM, I.VALOR_IPI AS IPI_ITEM, "
               "P.TOTAL_PRODUTO, P.BASE_ICMS, P.VALOR_ICMS, P.VALOR_IPI, P.BASE_SUBSTITUICAO_TRIBUTARIA, "
               "P.VALOR_SUBSTITUICAO_TRIBUTARIA, P.VALOR_FRETE, P.VALOR_SEGURO, P.VALOR_DESPESA, P.VALOR_DESCONTO, "
               "P.TOTAL, P.OBSERVACAO "
               "FROM PEDIDO_VENDA P "
               "LEFT JOIN CLIENTE C ON C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE "
               "LEFT JOIN NATUREZA_OPERACAO N ON N.EMPRESA = P.EMPRESA AND N.CADASTRO = P.NATUREZA_OPERACAO "
               "LEFT JOIN REPRESENTANTE_VENDA R ON R.EMPRESA = P.EMPRESA AND R.CADASTRO = P.REPRESENTANTE "
               "LEFT JOIN TRANSPORTADORA T ON T.EMPRESA = P.EMPRESA AND T.CADASTRO = P.TRANSPORTADORA "
               "LEFT JOIN TRANSPORTADORA RD ON RD.EMPRESA = P.EMPRESA AND RD.CADASTRO = P.REDESPACHO "
               "LEFT JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO "
               "WHERE P.EMPRESA = :EMPRESA AND P.NUMERO = :CADASTRO ORDER BY I.SEQ")
        .arg(fichacadastro::juntar("C.ENDERECO", "C.NUMERO_ENDERECO"),
             fichacadastro::juntar("P.ENDERECO_ENTREGA", "P.NUMERO_ENDERECO_ENTREGA"));
}

void montarFichaPedidoVenda(report::Layout& l)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::alturaTexto;
    using fichacadastro::par;
    const double largura = l.width();
    const double meio = largura / 2 + 20;
    const double r = 72;
    l.font = report::defaultFont(8);
    fichacadastro::cabecalho(l, QStringLiteral("PEDIDO DE VENDA"));

    // The header, once per order.
    report::Group g;
    g.name = QStringLiteral("PEDIDO");
    g.keyFields = {QStringLiteral("CADASTRO")};
    report::Band& h = g.header;
    double y = 2;
    par(h, 0, y, r, QStringLiteral("Emissão.........:"), QStringLiteral("EMISSAO"), 80, QStringLiteral("dd/mm/yyyy"));
    par(h, meio, y, 60, QStringLiteral("Previsão Entrega:"), QStringLiteral("PREVISAO_ENTREGA"), 80,
        QStringLiteral("dd/mm/yyyy"));
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Status............:"), QStringLiteral("STATUS"), 100);
    par(h, meio, y, 60, QStringLiteral("Ordem Compra...:"), QStringLiteral("NUMERO_PEDIDO"), 100);
    y += alturaLinha;
    fichacadastro::titulo(h, y, QStringLiteral("Cliente"), largura);
    y += 18;
    par(h, 0, y, r, QStringLiteral("Cliente...........:"), QStringLiteral("CLIENTE"), 50);
    h.addField({r + 56, y, largura - r - 56, alturaTexto}, QStringLiteral("NOME"));
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Endereço........:"), QStringLiteral("ENDERECO"), meio - r - 4);
    par(h, meio, y, 40, QStringLiteral("Bairro....:"), QStringLiteral("BAIRRO"), largura - meio - 42);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Cidade...........:"), QStringLiteral("CIDADE"), meio - r - 4);
    par(h, meio, y, 40, QStringLiteral("Estado...:"), QStringLiteral("ESTADO"), 30);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("CNPJ / CPF.....:"), QStringLiteral("CNPJ_CPF"), 110);
    par(h, meio, y, 40, QStringLiteral("IE / RG...:"), QStringLiteral("IE_RG"), 120);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Fone..............:"), QStringLiteral("FONE"), 110);
    par(h, meio, y, 40, QStringLiteral("Contato..:"), QStringLiteral("CONTATO"), largura - meio - 42);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Natureza........:"), QStringLiteral("NATUREZA_OPERACAO"), 50);
    h.addField({r + 56, y, meio - r - 60, alturaTexto}, QStringLiteral("DESCRICAO_NATUREZA"));
    par(h, meio, y, 60, QStringLiteral("Representante:"), QStringLiteral("NOME_REPRESENTANTE"), largura - meio - 62);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Entrega..........:"), QStringLiteral("ENTREGA"), meio - r - 4);
    par(h, meio, y, 40, QStringLiteral("Bairro....:"), QStringLiteral("BAIRRO_ENTREGA"), largura - meio - 42);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("CEP Entrega....:"), QStringLiteral("CEP_ENTREGA"), 70);
    par(h, 160, y, 40, QStringLiteral("Cidade..:"), QStringLiteral("CIDADE_ENTREGA"), 200);
    par(h, 420, y, 30, QStringLiteral("UF..:"), QStringLiteral("ESTADO_ENTREGA"), 30);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Transportadora:"), QStringLiteral("NOME_TRANSPORTADORA"), meio - r - 4);
    par(h, meio, y, 50, QStringLiteral("Redespacho:"), QStringLiteral("NOME_REDESPACHO"), largura - meio - 90);
    h.addField({largura - 36, y, 36, alturaTexto}, QStringLiteral("TIPO_REDESPACHO"));
    y += alturaLinha;
    fichacadastro::titulo(h, y, QStringLiteral("Produtos"), largura);
    y += 18;
    const double colunas[] = {0, 30, 80, 330, 360, 420, 480, 520};
    const char* titulos[] = {"Seq", "Produto", "Descrição", "Un.", "Quantidade", "Valor", "ICMS", "Total"};
    for (int i = 0; i < 8; ++i)
        h.addLabel({colunas[i], y, (i < 7 ? colunas[i + 1] : largura) - colunas[i] - 2, alturaTexto},
                   QString::fromUtf8(titulos[i]))
            .setBold();
    h.height = y + alturaLinha;
    l.groups.push_back(g);

    report::Band& d = l.detail;
    d.addField({colunas[0], 0, 28, alturaTexto}, QStringLiteral("SEQ"));
    d.addField({colunas[1], 0, 48, alturaTexto}, QStringLiteral("PRODUTO"));
    d.addField({colunas[2], 0, 248, alturaTexto}, QStringLiteral("DESCRICAO_PRODUTO"));
    d.addField({colunas[3], 0, 28, alturaTexto}, QStringLiteral("UNIDADE_PRODUTO"));
    d.addField({colunas[4], 0, 58, alturaTexto}, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.000"), Qt::AlignRight);
    d.addField({colunas[5], 0, 58, alturaTexto}, QStringLiteral("VALOR"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({colunas[6], 0, 38, alturaTexto}, QStringLiteral("ICMS_ITEM"), QStringLiteral("0.00"), Qt::AlignRight);
    d.addField({colunas[7], 0, largura - colunas[7], alturaTexto}, QStringLiteral("TOTAL_ITEM"), QStringLiteral(",0.00"),
               Qt::AlignRight);
    d.height = alturaLinha;

    // Taxes and totals, once per order.
    report::Band& f = l.groups.back().footer;
    y = 2;
    f.addLine(0);
    const struct {
        const char* rotulo;
        const char* campo;
    } totais[] = {
        {"Total Produtos:", "TOTAL_PRODUTO"}, {"Base ICMS:", "BASE_ICMS"},        {"Valor ICMS:", "VALOR_ICMS"},
        {"Valor IPI:", "VALOR_IPI"},         {"Base ST:", "BASE_SUBSTITUICAO_TRIBUTARIA"},
        {"Valor ST:", "VALOR_SUBSTITUICAO_TRIBUTARIA"}, {"Frete:", "VALOR_FRETE"}, {"Seguro:", "VALOR_SEGURO"},
        {"Despesas:", "VALOR_DESPESA"},      {"Desconto:", "VALOR_DESCONTO"},     {"Total do Pedido:", "TOTAL"},
    };
    int i = 0;
    for (const auto& t : totais) {
        const double x = (i % 3) * (largura / 3);
        if (i > 0 && i % 3 == 0)
            y += alturaLinha;
        par(f, x, y, 70, QString::fromUtf8(t.rotulo), QString::fromLatin1(t.campo), largura / 3 - 80,
            QStringLiteral(",0.00"));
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

FichaPedidoVenda::FichaPedidoVenda(int empresa, int numero)
    : FichaCadastro(sqlFichaPedidoVenda(), empresa, numero, QStringLiteral("Pedido de Venda"))
{
    montarFichaPedidoVenda(relatorio().layout());
}
