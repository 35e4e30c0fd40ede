#include "printing/ficha_ordem_producao.h"

#include "frames/formularios.h"

namespace {

// One row per item; CADASTRO carries the order number for the sheet's title.
const char* const sqlOrdemProducao =
    "SELECT O.NUMERO AS CADASTRO, O.EMISSAO, O.NUMERO_ORDEM_PRODUCAO, O.STATUS, O.OBSERVACAO, O.TIPO_TECIDO, "
    "O.QUANTIDADE_FOLHAS, I.SEQ, I.PRODUTO, I.REFERENCIA, I.DESCRICAO_PRODUTO, I.UNIDADE_PRODUTO, I.QUANTIDADE, "
    "I.PEDIDO_NUMERO, P.SUBGRUPO, COALESCE(S.DESCRICAO, 'SEM SUBGRUPO') AS DESCRICAO_SUBGRUPO "
    "FROM ORDEM_PRODUCAO O "
    "JOIN IT_ORDEM_PRODUCAO I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO "
    "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO "
    "LEFT JOIN SUBGRUPO_PRODUTO S ON S.EMPRESA = P.EMPRESA AND S.GRUPO = P.GRUPO AND S.CADASTRO = P.SUBGRUPO "
    "WHERE O.EMPRESA = :EMPRESA AND O.NUMERO = :CADASTRO "
    "ORDER BY 16, P.GRUPO, P.SUBGRUPO, I.SEQ";

void montarOrdemProducao(report::Layout& l)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::alturaTexto;
    using fichacadastro::par;
    const double largura = l.width();
    l.font = report::defaultFont(8);
    fichacadastro::cabecalho(l, QStringLiteral("ORDEM DE PRODUÇÃO"));
    report::Band& t = l.title;
    double y = t.height + 2;
    par(t, 0, y, 60, QStringLiteral("Emissão.....:"), QStringLiteral("EMISSAO"), 70, QStringLiteral("dd/mm/yyyy"));
    par(t, 170, y, 90, QStringLiteral("Nº Ordem Produção:"), QStringLiteral("NUMERO_ORDEM_PRODUCAO"), 90);
    par(t, 380, y, 40, QStringLiteral("Status..:"), QStringLiteral("STATUS"), largura - 422);
    y += alturaLinha;
    par(t, 0, y, 60, QStringLiteral("Tecido.......:"), QStringLiteral("TIPO_TECIDO"), 250);
    par(t, 380, y, 40, QStringLiteral("Folhas..:"), QStringLiteral("QUANTIDADE_FOLHAS"), 60, QStringLiteral(",0.00"));
    y += alturaLinha;
    par(t, 0, y, 60, QStringLiteral("Observação:"), QStringLiteral("OBSERVACAO"), largura - 62);
    y += alturaLinha;
    t.addLine(y + 2);
    t.height = y + 6;

    const double colunas[] = {0, 50, 140, 420, 450, 520};
    const char* titulos[] = {"Produto", "Referência", "Descrição do Produto", "UN", "Quantidade", "Pedido"};
    report::Group& g = l.addGroup(QStringLiteral("SUBGRUPO"), {QStringLiteral("DESCRICAO_SUBGRUPO")});
    report::Band& h = g.header;
    h.addField({0, 2, largura, alturaTexto}, QStringLiteral("DESCRICAO_SUBGRUPO")).setBold();
    for (int i = 0; i < 6; ++i)
        h.addLabel({colunas[i], 2 + alturaLinha, (i < 5 ? colunas[i + 1] : largura) - colunas[i] - 2, alturaTexto},
                   QString::fromUtf8(titulos[i]), i == 4 ? Qt::AlignRight : Qt::AlignLeft)
            .setBold();
    h.addLine(2 + 2 * alturaLinha);
    h.height = 4 + 2 * alturaLinha;

    report::Band& d = l.detail;
    d.addField({colunas[0], 0, 48, alturaTexto}, QStringLiteral("PRODUTO"));
    d.addField({colunas[1], 0, 88, alturaTexto}, QStringLiteral("REFERENCIA"));
    d.addField({colunas[2], 0, 278, alturaTexto}, QStringLiteral("DESCRICAO_PRODUTO"));
    d.addField({colunas[3], 0, 28, alturaTexto}, QStringLiteral("UNIDADE_PRODUTO"));
    d.addField({colunas[4], 0, 68, alturaTexto}, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.000"), Qt::AlignRight);
    d.addField({colunas[5], 0, largura - colunas[5], alturaTexto}, QStringLiteral("PEDIDO_NUMERO"));
    d.height = alturaLinha;

    report::Band& f = g.footer;
    f.addLabel({colunas[3] - 80, 2, 108, alturaTexto}, QStringLiteral("Total Subgrupo ==>"), Qt::AlignRight);
    f.addTotal({colunas[4], 2, 68, alturaTexto}, report::TotalKind::Sum, QStringLiteral("QUANTIDADE"),
               QStringLiteral(",0.000"), Qt::AlignRight);
    f.height = alturaLinha + 4;

    report::Band& s = l.summary;
    s.addLine(0);
    s.addLabel({colunas[3] - 80, 4, 108, alturaTexto}, QStringLiteral("Total ==>"), Qt::AlignRight).setBold();
    s.addTotal({colunas[4], 4, 68, alturaTexto}, report::TotalKind::Sum, QStringLiteral("QUANTIDADE"),
               QStringLiteral(",0.000"), Qt::AlignRight)
        .setBold();
    s.height = 4 + alturaLinha;

    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

FichaOrdemProducao::FichaOrdemProducao(int empresa, int numero)
    : FichaCadastro(QString::fromLatin1(sqlOrdemProducao), empresa, numero, QStringLiteral("Ordem de Produção"))
{
    montarOrdemProducao(relatorio().layout());
}
