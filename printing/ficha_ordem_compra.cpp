#include "printing/ficha_ordem_compra.h"

#include "frames/formularios.h"

namespace {

QString sqlFichaOrdemCompra()
{
    // The description is always the register's; CADASTRO names the order.
    return QStringLiteral(
        "SELECT OC.NUMERO AS CADASTRO, OC.NUMERO, OC.FORNECEDOR, F.NOME AS NOME_FORNECEDOR, OC.EMISSAO, OC.OBSERVACAO, "
        "I.MATERIA_PRIMA, PR.DESCRICAO AS DESCRICAO_MATERIA_PRIMA, I.QUANTIDADE, P.INSTITUICAO "
        "FROM ORDEM_COMPRA OC "
        "LEFT JOIN IT_ORDEM_COMPRA I ON I.EMPRESA = OC.EMPRESA AND I.NUMERO = OC.NUMERO "
        "LEFT JOIN PRODUTO PR ON PR.EMPRESA = OC.EMPRESA AND PR.CADASTRO = I.MATERIA_PRIMA "
        "LEFT JOIN FORNECEDOR F ON F.EMPRESA = OC.EMPRESA AND F.CADASTRO = OC.FORNECEDOR "
        "LEFT JOIN PARSIS P ON P.EMPRESA = OC.EMPRESA "
        "WHERE OC.EMPRESA = :EMPRESA AND OC.NUMERO = :CADASTRO ORDER BY I.SEQ");
}

void montarFichaOrdemCompra(report::Layout& l)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::alturaTexto;
    const double largura = l.width();
    l.font = report::defaultFont(9);

    report::Band& c = l.pageHeader;
    c.addField({0, 0, largura - 150, 14}, QStringLiteral("INSTITUICAO")).setBold().setPointSize(11);
    c.addComputed({0, 18, largura - 150, 16},
                  [](const report::Context& x) { return QVariant(QStringLiteral("Ordem de Compra Nº ") + x.text(QStringLiteral("NUMERO"))); })
        .setBold()
        .setPointSize(12);
    c.addSystemText({largura - 140, 0, 140, alturaTexto}, QStringLiteral("Data..: {date}"));
    c.addSystemText({largura - 140, alturaLinha, 140, alturaTexto}, QStringLiteral("Hora..: {time}"));
    c.addSystemText({largura - 140, 2 * alturaLinha, 140, alturaTexto}, QStringLiteral("Página..: {page}"));
    c.addLine(40);
    c.height = 42;

    report::Band& t = l.title;
    t.addLabel({0, 2, 60, alturaTexto}, QStringLiteral("Fornecedor:")).setBold();
    t.addComputed({62, 2, largura - 200, alturaTexto}, [](const report::Context& x) {
        return QVariant(x.text(QStringLiteral("FORNECEDOR")) + QStringLiteral(" - ") +
                        x.text(QStringLiteral("NOME_FORNECEDOR")).trimmed());
    });
    t.addLabel({largura - 130, 2, 50, alturaTexto}, QStringLiteral("Emissão:")).setBold();
    t.addField({largura - 78, 2, 78, alturaTexto}, QStringLiteral("EMISSAO"), QStringLiteral("dd/mm/yyyy"));
    t.addLabel({0, 20, 60, alturaTexto}, QStringLiteral("Material")).setBold();
    t.addLabel({70, 20, 300, alturaTexto}, QStringLiteral("Descrição do Material")).setBold();
    t.addLabel({largura - 100, 20, 100, alturaTexto}, QStringLiteral("Quantidade"), Qt::AlignRight).setBold();
    t.addLine(34);
    t.height = 36;

    report::Band& d = l.detail;
    d.addField({0, 0, 60, alturaTexto}, QStringLiteral("MATERIA_PRIMA"));
    d.addField({70, 0, largura - 180, alturaTexto}, QStringLiteral("DESCRICAO_MATERIA_PRIMA"));
    d.addField({largura - 100, 0, 100, alturaTexto}, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.00"),
               Qt::AlignRight);
    d.height = alturaLinha;

    report::Band& s = l.summary;
    s.addLine(2);
    s.addLabel({0, 6, 70, alturaTexto}, QStringLiteral("Observação")).setBold();
    s.addMemo({72, 6, largura - 300, alturaTexto}, QStringLiteral("OBSERVACAO"));
    s.addLabel({largura - 220, 6, 120, alturaTexto}, QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>")).setBold();
    s.addTotal({largura - 100, 6, 100, alturaTexto}, report::TotalKind::Sum, QStringLiteral("QUANTIDADE"),
               QStringLiteral(",0.00"))
        .setBold();
    // The signature line of the buyer.
    s.addLine(70, largura / 2 - 120, largura / 2 + 120);
    s.addLabel({largura / 2 - 120, 74, 240, alturaTexto}, QStringLiteral("Responsável Compras"), Qt::AlignHCenter);
    s.height = 90;

    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

FichaOrdemCompra::FichaOrdemCompra(int empresa, int numero)
    : FichaCadastro(sqlFichaOrdemCompra(), empresa, numero, QStringLiteral("Ordem de Compra"))
{
    montarFichaOrdemCompra(relatorio().layout());
}
