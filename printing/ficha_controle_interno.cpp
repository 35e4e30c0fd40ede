#include "printing/ficha_controle_interno.h"

#include "frames/formularios.h"

namespace {

QString sqlFichaControleInterno()
{
    // One row per item (one without items), the header repeated on each; the
    // due dates come as one text. CADASTRO names the document so that a
    // missing one reads as not found.
    return QStringLiteral(
        "SELECT C.NUMERO AS CADASTRO, C.EMISSAO, C.ORDEM_COMPRA, C.NUMERO_PEDIDO, C.CLIENTE, CL.NOME AS NOME_CLIENTE, "
        "TRIM(COALESCE(CL.ENDERECO, '') || ' ' || COALESCE(CL.NUMERO_ENDERECO, '')) AS ENDERECO_CLIENTE, "
        "CL.BAIRRO AS BAIRRO_CLIENTE, CL.CIDADE AS CIDADE_CLIENTE, CL.ESTADO AS ESTADO_CLIENTE, "
        "CL.CNPJ_CPF AS CNPJ_CPF_CLIENTE, CL.IE_RG AS IE_RG_CLIENTE, CL.FONE AS FONE_CLIENTE, C.CONTATO, "
        "C.REPRESENTANTE, R.NOME AS NOME_REPRESENTANTE, C.TRANSPORTADORA, T.NOME AS NOME_TRANSPORTADORA, C.PLACA, "
        "C.NOME_MOTORISTA, I.SEQ, I.PRODUTO, I.DESCRICAO AS DESCRICAO_PRODUTO, I.UNIDADE, I.LOTE, I.QUANTIDADE, "
        "I.VALOR, I.TOTAL AS TOTAL_ITEM, C.TOTAL_PRODUTO, C.VALOR_FRETE, C.VALOR_SEGURO, C.VALOR_DESPESA, "
        "C.VALOR_DESCONTO, C.VALOR_SUBSTITUICAO_TRIBUTARIA, C.TOTAL, C.ESPECIE, C.VOLUME, C.PESO_BRUTO, "
        "C.PESO_LIQUIDO, C.OBSERVACAO, "
        "(SELECT LIST(V.SEQ || ') ' || LPAD(EXTRACT(DAY FROM V.VENCIMENTO), 2, '0') || '/' || "
        "LPAD(EXTRACT(MONTH FROM V.VENCIMENTO), 2, '0') || '/' || EXTRACT(YEAR FROM V.VENCIMENTO) || "
        "'  R$ ' || REPLACE(CAST(CAST(V.VALOR AS NUMERIC(15, 2)) AS VARCHAR(20)), '.', ','), '     ') "
        "FROM IT_CONTROLE_INTERNO_VENCIMENTO V WHERE V.EMPRESA = C.EMPRESA AND V.NUMERO = C.NUMERO) AS VENCIMENTOS "
        "FROM CONTROLE_INTERNO C "
        "LEFT JOIN CLIENTE CL ON CL.EMPRESA = C.EMPRESA AND CL.CADASTRO = C.CLIENTE "
        "LEFT JOIN REPRESENTANTE_VENDA R ON R.EMPRESA = C.EMPRESA AND R.CADASTRO = C.REPRESENTANTE "
        "LEFT JOIN TRANSPORTADORA T ON T.EMPRESA = C.EMPRESA AND T.CADASTRO = C.TRANSPORTADORA "
        "LEFT JOIN IT_CONTROLE_INTERNO I ON I.EMPRESA = C.EMPRESA AND I.NUMERO = C.NUMERO "
        "WHERE C.EMPRESA = :EMPRESA AND C.NUMERO = :CADASTRO ORDER BY I.SEQ");
}

void montarFichaControleInterno(report::Layout& l)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::alturaTexto;
    using fichacadastro::par;
    const double largura = l.width();
    const double meio = largura / 2 + 20;
    const double r = 72;
    l.font = report::defaultFont(8);
    fichacadastro::cabecalho(l, QStringLiteral("CONTROLE INTERNO"));

    report::Group g;
    g.name = QStringLiteral("CONTROLE_INTERNO");
    g.keyFields = {QStringLiteral("CADASTRO")};
    report::Band& h = g.header;
    double y = 2;
    par(h, 0, y, r, QStringLiteral("Número...........:"), QStringLiteral("CADASTRO"), 80);
    par(h, meio, y, 60, QStringLiteral("Emissão..........:"), QStringLiteral("EMISSAO"), 80, QStringLiteral("dd/mm/yyyy"));
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Ordem Compra..:"), QStringLiteral("ORDEM_COMPRA"), 110);
    par(h, meio, y, 60, QStringLiteral("Nr. Pedido.......:"), QStringLiteral("NUMERO_PEDIDO"), 80);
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
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("CNPJ / CPF.....:"), QStringLiteral("CNPJ_CPF_CLIENTE"), 110);
    par(h, meio, y, 40, QStringLiteral("IE / RG...:"), QStringLiteral("IE_RG_CLIENTE"), 120);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Fone..............:"), QStringLiteral("FONE_CLIENTE"), 110);
    par(h, meio, y, 40, QStringLiteral("Contato..:"), QStringLiteral("CONTATO"), largura - meio - 42);
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Representante.:"), QStringLiteral("REPRESENTANTE"), 50);
    h.addField({r + 56, y, largura - r - 56, alturaTexto}, QStringLiteral("NOME_REPRESENTANTE"));
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Transportadora:"), QStringLiteral("TRANSPORTADORA"), 50);
    h.addField({r + 56, y, meio - r - 60, alturaTexto}, QStringLiteral("NOME_TRANSPORTADORA"));
    par(h, meio, y, 40, QStringLiteral("Placa.....:"), QStringLiteral("PLACA"), 70);
    par(h, meio + 120, y, 50, QStringLiteral("Motorista:"), QStringLiteral("NOME_MOTORISTA"), largura - meio - 172);
    y += alturaLinha;
    fichacadastro::titulo(h, y, QStringLiteral("Produtos"), largura);
    y += 18;
    // The amounts keep room for thousands on a portrait page.
    const double colunas[] = {0, 30, 80, 300, 330, 372, 430, 488};
    const char* titulos[] = {"Seq", "Produto", "Descrição", "Un.", "Lote", "Quantidade", "Valor", "Total"};
    for (int i = 0; i < 8; ++i)
        h.addLabel({colunas[i], y, (i < 7 ? colunas[i + 1] : largura) - colunas[i] - 2, alturaTexto},
                   QString::fromUtf8(titulos[i]))
            .setBold();
    h.height = y + alturaLinha;
    l.groups.push_back(g);

    report::Band& d = l.detail;
    const auto larguraColuna = [&colunas](int i) { return colunas[i + 1] - colunas[i] - 2; };
    d.addField({colunas[0], 0, larguraColuna(0), alturaTexto}, QStringLiteral("SEQ"));
    d.addField({colunas[1], 0, larguraColuna(1), alturaTexto}, QStringLiteral("PRODUTO"));
    d.addField({colunas[2], 0, larguraColuna(2), alturaTexto}, QStringLiteral("DESCRICAO_PRODUTO"));
    d.addField({colunas[3], 0, larguraColuna(3), alturaTexto}, QStringLiteral("UNIDADE"));
    d.addField({colunas[4], 0, larguraColuna(4), alturaTexto}, QStringLiteral("LOTE"));
    d.addField({colunas[5], 0, larguraColuna(5), alturaTexto}, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.000"),
               Qt::AlignRight);
    d.addField({colunas[6], 0, larguraColuna(6), alturaTexto}, QStringLiteral("VALOR"), QStringLiteral(",0.000"),
               Qt::AlignRight);
    d.addField({colunas[7], 0, largura - colunas[7], alturaTexto}, QStringLiteral("TOTAL_ITEM"),
               QStringLiteral(",0.00"), Qt::AlignRight);
    d.height = alturaLinha;

    report::Band& f = l.groups.back().footer;
    y = 2;
    f.addLine(0);
    const struct {
        const char* rotulo;
        const char* campo;
    } totais[] = {
        {"Total Produtos:", "TOTAL_PRODUTO"}, {"Frete:", "VALOR_FRETE"},       {"Seguro:", "VALOR_SEGURO"},
        {"Despesas:", "VALOR_DESPESA"},       {"Desconto:", "VALOR_DESCONTO"}, {"Subst. Trib.:", "VALOR_SUBSTITUICAO_TRIBUTARIA"},
        {"Total:", "TOTAL"},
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
    par(f, 0, y, r, QStringLiteral("Espécie...........:"), QStringLiteral("ESPECIE"), 110);
    par(f, meio, y, 60, QStringLiteral("Peso Bruto......:"), QStringLiteral("PESO_BRUTO"), 80, QStringLiteral(",0.000"));
    y += alturaLinha;
    fichacadastro::titulo(f, y, QStringLiteral("Vencimentos"), largura);
    y += 18;
    f.addMemo({0, y, largura, alturaTexto}, QStringLiteral("VENCIMENTOS"));
    y += alturaLinha;
    f.addLabel({0, y, r, alturaTexto}, QStringLiteral("Observação...:"));
    f.addMemo({r + 2, y, largura - r - 2, alturaTexto}, QStringLiteral("OBSERVACAO"));
    f.height = y + alturaLinha;

    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

FichaControleInterno::FichaControleInterno(int empresa, int numero)
    : FichaCadastro(sqlFichaControleInterno(), empresa, numero, QStringLiteral("Controle Interno"))
{
    montarFichaControleInterno(relatorio().layout());
}
