#include "printing/ficha_duplicata.h"

#include "frames/formularios.h"

namespace {

// CADASTRO carries the title's number, so the sheet's "found" reads it.
QString sqlDuplicata()
{
    return QStringLiteral(
               "SELECT R.NUMERO AS CADASTRO, R.SEQ, R.EMISSAO, R.VENCIMENTO, R.VALOR, "
               "CASE WHEN R.DOCUMENTO = 'NF' THEN R.NUMERO END AS NOTA_FISCAL, R.CLIENTE, C.NOME, "
               "%1 AS ENDERECO, C.BAIRRO, C.CEP, C.CIDADE, C.ESTADO, C.CNPJ_CPF, C.IE_RG, "
               "P.INSTITUICAO, P.ENDERECO AS ENDERECO_EMPRESA, P.CIDADE AS CIDADE_EMPRESA, P.ESTADO AS ESTADO_EMPRESA, "
               "P.CNPJ AS CNPJ_EMPRESA, P.IE AS IE_EMPRESA "
               "FROM RECEBER R "
               "LEFT JOIN CLIENTE C ON C.EMPRESA = R.EMPRESA AND C.CADASTRO = R.CLIENTE "
               "LEFT JOIN PARSIS P ON P.EMPRESA = R.EMPRESA "
               "WHERE R.EMPRESA = :EMPRESA AND R.DOCUMENTO = :DOCUMENTO AND R.CLIENTE = :CLIENTE "
               "AND R.NUMERO = :NUMERO AND R.SERIE = :SERIE ORDER BY R.SEQ")
        .arg(QStringLiteral("TRIM(COALESCE(TRIM(C.ENDERECO), '') || "
                            "CASE WHEN COALESCE(TRIM(C.NUMERO_ENDERECO), '') <> '' "
                            "THEN ', ' || TRIM(C.NUMERO_ENDERECO) ELSE '' END)"));
}

void montarDuplicata(report::Layout& l)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::par;
    const double largura = l.width();
    l.font = report::defaultFont(9);
    report::Group& g = l.addGroup(QStringLiteral("DUPLICATA"), {QStringLiteral("SEQ")});
    g.newPageBefore = true;
    report::Band& d = g.header;
    double y = 0;
    d.addField({0, y, largura, 16}, QStringLiteral("INSTITUICAO")).setBold().setPointSize(12);
    y += 18;
    d.addField({0, y, largura / 2, alturaLinha}, QStringLiteral("ENDERECO_EMPRESA"));
    d.addField({largura / 2, y, largura / 2, alturaLinha}, QStringLiteral("CIDADE_EMPRESA"));
    y += alturaLinha;
    par(d, 0, y, 40, QStringLiteral("CNPJ.:"), QStringLiteral("CNPJ_EMPRESA"), 150);
    par(d, largura / 2, y, 40, QStringLiteral("I.E..:"), QStringLiteral("IE_EMPRESA"), 150);
    y += alturaLinha + 4;
    d.addLabel({0, y, largura, 18}, QStringLiteral("DUPLICATA"), Qt::AlignHCenter).setBold().setPointSize(14);
    y += 22;
    d.addLine(y);
    y += 4;
    par(d, 0, y, 70, QStringLiteral("Nº Duplicata.:"), QStringLiteral("CADASTRO"), 80);
    par(d, 160, y, 40, QStringLiteral("Parcela:"), QStringLiteral("SEQ"), 40);
    par(d, 260, y, 55, QStringLiteral("Nota Fiscal.:"), QStringLiteral("NOTA_FISCAL"), 80);
    y += alturaLinha;
    par(d, 0, y, 70, QStringLiteral("Emissão.........:"), QStringLiteral("EMISSAO"), 80, QStringLiteral("dd/mm/yyyy"));
    par(d, 160, y, 60, QStringLiteral("Vencimento:"), QStringLiteral("VENCIMENTO"), 80, QStringLiteral("dd/mm/yyyy"));
    par(d, 330, y, 40, QStringLiteral("Valor R$:"), QStringLiteral("VALOR"), largura - 372, QStringLiteral(",0.00"));
    y += alturaLinha + 4;
    fichacadastro::titulo(d, y, QStringLiteral("Sacado"), largura);
    y += 18;
    par(d, 0, y, 70, QStringLiteral("Cliente.........:"), QStringLiteral("CLIENTE"), 60);
    d.addField({140, y, largura - 140, alturaLinha}, QStringLiteral("NOME"));
    y += alturaLinha;
    par(d, 0, y, 70, QStringLiteral("Endereço......:"), QStringLiteral("ENDERECO"), largura - 72);
    y += alturaLinha;
    par(d, 0, y, 70, QStringLiteral("Bairro...........:"), QStringLiteral("BAIRRO"), 200);
    par(d, 290, y, 30, QStringLiteral("CEP.:"), QStringLiteral("CEP"), 80);
    y += alturaLinha;
    par(d, 0, y, 70, QStringLiteral("Cidade..........:"), QStringLiteral("CIDADE"), 200);
    par(d, 290, y, 30, QStringLiteral("UF...:"), QStringLiteral("ESTADO"), 30);
    y += alturaLinha;
    par(d, 0, y, 70, QStringLiteral("CNPJ / CPF....:"), QStringLiteral("CNPJ_CPF"), 150);
    par(d, 290, y, 60, QStringLiteral("I.E. / RG....:"), QStringLiteral("IE_RG"), 150);
    y += alturaLinha + 30;
    d.addLine(y, largura / 2, largura);
    d.addLabel({largura / 2, y + 2, largura / 2, alturaLinha}, QStringLiteral("Assinatura do Sacado"), Qt::AlignHCenter);
    d.height = y + 2 + alturaLinha;
    l.detail.height = 0;
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

FichaDuplicata::FichaDuplicata(int empresa, const QString& documento, int cliente, int numero, int serie)
    : FichaCadastro(sqlDuplicata(),
                    {{QStringLiteral("EMPRESA"), empresa},
                     {QStringLiteral("DOCUMENTO"), documento},
                     {QStringLiteral("CLIENTE"), cliente},
                     {QStringLiteral("NUMERO"), numero},
                     {QStringLiteral("SERIE"), serie}},
                    QStringLiteral("Duplicata"))
{
    montarDuplicata(relatorio().layout());
}
