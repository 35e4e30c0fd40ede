#include "printing/ficha_ordem_producao.h"

#include "frames/formularios.h"
#include "services/parsis.h"

namespace fichaordemproducao {

// One row per product of the order, its quantities summed, by subgroup
// description; CADASTRO carries the order number so that an order without
// items reads as not found.
const char* const sqlOrdemProducao =
    "SELECT O.NUMERO AS CADASTRO, O.NUMERO_ORDEM_PRODUCAO AS O_NUMERO_ORDEM_PRODUCAO, I.PRODUTO AS I_PRODUTO, "
    "I.DESCRICAO_PRODUTO, I.UNIDADE_PRODUTO AS PR_UNIDADE, SUM(I.QUANTIDADE) AS I_QUANTIDADE, "
    "PR.SUBGRUPO AS PR_SUBGRUPO, S.DESCRICAO AS DESC_SUBGRUPO, O.OBSERVACAO AS O_OBSERVACAO, I.EMBALADO "
    "FROM ORDEM_PRODUCAO O "
    "JOIN IT_ORDEM_PRODUCAO I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO "
    "LEFT JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO "
    "LEFT JOIN GRUPO_PRODUTO G ON G.EMPRESA = PR.EMPRESA AND G.CADASTRO = PR.GRUPO "
    "LEFT JOIN SUBGRUPO_PRODUTO S ON S.EMPRESA = PR.EMPRESA AND S.GRUPO = PR.GRUPO AND S.CADASTRO = PR.SUBGRUPO "
    "WHERE O.EMPRESA = :EMPRESA AND O.NUMERO = :CADASTRO "
    "GROUP BY S.DESCRICAO, PR.SUBGRUPO, I.DESCRICAO_PRODUTO, I.PRODUTO, O.NUMERO, O.NUMERO_ORDEM_PRODUCAO, "
    "I.UNIDADE_PRODUTO, O.OBSERVACAO, I.EMBALADO "
    "ORDER BY S.DESCRICAO, PR.SUBGRUPO, I.DESCRICAO_PRODUTO, I.PRODUTO, O.NUMERO_ORDEM_PRODUCAO, I.UNIDADE_PRODUTO, "
    "O.OBSERVACAO";

void montar(report::Layout& l, const QString& numeroOrdem)
{
    const double largura = l.width();
    const double altura = 11;
    const double linha = 13;
    l.font = report::defaultFont(8);

    report::Band& c = l.pageHeader;
    const double direita = 110;
    c.addLabel({0, 0, largura - direita, 16}, ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO))
        .setBold()
        .setPointSize(11);
    c.addSystemText({largura - direita, 0, direita, altura}, QStringLiteral("Data..: {date}"), Qt::AlignRight);
    c.addSystemText({largura - direita, linha, direita, altura}, QStringLiteral("Hora..: {time}"), Qt::AlignRight);
    c.addSystemText({largura - direita, 2 * linha, direita, altura}, QStringLiteral("Página..: {page}"),
                    Qt::AlignRight);
    c.addLabel({0, 24, largura - direita, 14}, QStringLiteral("Emissão da Ordem de Produção Nº ") + numeroOrdem)
        .setBold()
        .setPointSize(10);
    c.addLine(42);
    c.height = 44;

    // Quantity ordered, unit, product code, description, packed.
    const double x[] = {0, 80, 110, 160, 470};
    const char* titulos[] = {"Pedido", "UN", "Produto", "Descrição do Produto", "Embalado"};
    const auto larg = [&](int i) { return (i < 4 ? x[i + 1] : largura) - x[i] - 6; };
    report::Band& ch = l.columnHeader;
    for (int i = 0; i < 5; ++i)
        ch.addLabel({x[i], 1, larg(i), altura}, QString::fromUtf8(titulos[i]), i == 0 ? Qt::AlignRight : Qt::AlignLeft)
            .setBold();
    ch.addLine(linha);
    ch.height = linha + 2;

    report::Group& g = l.addGroup(QStringLiteral("SUBGRUPO"), {QStringLiteral("PR_SUBGRUPO")});
    report::Band& gh = g.header;
    gh.addField({0, 2, 40, altura}, QStringLiteral("PR_SUBGRUPO")).setBold();
    gh.addField({44, 2, largura - 44, altura}, QStringLiteral("DESC_SUBGRUPO")).setBold();
    gh.height = linha + 2;

    report::Band& d = l.detail;
    d.addField({x[0], 0, larg(0), altura}, QStringLiteral("I_QUANTIDADE"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({x[1], 0, larg(1), altura}, QStringLiteral("PR_UNIDADE"));
    d.addField({x[2], 0, larg(2), altura}, QStringLiteral("I_PRODUTO"));
    d.addField({x[3], 0, larg(3), altura}, QStringLiteral("DESCRICAO_PRODUTO"));
    d.addField({x[4], 0, larg(4), altura}, QStringLiteral("EMBALADO"));
    d.height = linha;

    report::Band& gf = g.footer;
    gf.addLine(1, 0, x[1]);
    gf.addTotal({x[0], 3, larg(0), altura}, report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"),
                QStringLiteral(",0.00"), Qt::AlignRight);
    gf.addLabel({x[1], 3, 260, altura}, QStringLiteral("T.O.T.A.L.  S.U.B.G.R.U.P.O. ==>")).setBold();
    gf.height = linha + 6;

    report::Band& s = l.summary;
    s.addLine(0);
    s.addTotal({x[0], 3, larg(0), altura}, report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"),
               QStringLiteral(",0.00"), Qt::AlignRight)
        .setBold();
    s.addLabel({x[1], 3, 260, altura}, QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>")).setBold();
    s.addLabel({0, 3 + linha + 4, 80, altura}, QStringLiteral("Observação")).setBold();
    s.addMemo({0, 3 + 2 * linha + 4, largura, altura}, QStringLiteral("O_OBSERVACAO"));
    s.height = 3 + 3 * linha + 4;

    // The company's address and phone at the foot of every page.
    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace fichaordemproducao

FichaOrdemProducao::FichaOrdemProducao(int empresa, int numero)
    : FichaCadastro(QString::fromLatin1(fichaordemproducao::sqlOrdemProducao), empresa, numero,
                    QStringLiteral("Ordem de Produção"))
{
    fichaordemproducao::montar(relatorio().layout(), valor(QStringLiteral("O_NUMERO_ORDEM_PRODUCAO")).toString());
}
