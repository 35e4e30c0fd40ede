#include "printing/ficha_despesa.h"

#include "frames/formularios.h"

namespace {

// CADASTRO carries the expense's number, so the sheet's "found" reads it.
QString sqlFichaDespesa()
{
    return QStringLiteral(
        "SELECT D.NUMERO AS CADASTRO, D.EMISSAO, D.DATA_LANCAMENTO, D.DESCRICAO, D.VALOR, D.OBSERVACAO, "
        "D.DOCUMENTO, D.TIPO_DOCUMENTO, D.SERIE, D.FORNECEDOR, F.NOME AS NOME_FORNECEDOR, D.SITUACAO_TITULO, "
        "ST.DESCRICAO AS DESCRICAO_SITUACAO_TITULO, D.CENTRO_CUSTO, CC.DESCRICAO AS DESCRICAO_CENTRO_CUSTO, "
        "D.PLANO_CONTAS, PC.DESCRICAO AS DESCRICAO_PLANO_CONTAS, P.INSTITUICAO "
        "FROM DESPESA D "
        "LEFT JOIN FORNECEDOR F ON F.EMPRESA = D.EMPRESA AND F.CADASTRO = D.FORNECEDOR "
        "LEFT JOIN SITUACAO_TITULO ST ON ST.EMPRESA = D.EMPRESA AND ST.CADASTRO = D.SITUACAO_TITULO "
        "LEFT JOIN CENTRO_CUSTO CC ON CC.EMPRESA = D.EMPRESA AND CC.CADASTRO = D.CENTRO_CUSTO "
        "LEFT JOIN PLANO_CONTAS PC ON PC.EMPRESA = D.EMPRESA AND PC.CADASTRO = D.PLANO_CONTAS "
        "LEFT JOIN PARSIS P ON P.EMPRESA = D.EMPRESA "
        "WHERE D.EMPRESA = :EMPRESA AND D.NUMERO = :NUMERO");
}

void montarFichaDespesa(report::Layout& l)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::par;
    const double largura = l.width();
    const double meio = largura / 2 + 20;
    const double r = 90;
    l.font = report::defaultFont(9);
    fichacadastro::cabecalho(l, QStringLiteral("DESPESA"));

    report::Band& d = l.detail;
    double y = fichacadastro::topoDocumentoFinanceiro(d, largura);
    par(d, 0, y, r, QStringLiteral("Documento..........:"), QStringLiteral("DOCUMENTO"), 100);
    par(d, meio, y, 70, QStringLiteral("Tipo / Série.....:"), QStringLiteral("TIPO_DOCUMENTO"), 40);
    d.addField({meio + 116, y, 60, alturaLinha}, QStringLiteral("SERIE"));
    y += alturaLinha + 4;
    fichacadastro::titulo(d, y, QStringLiteral("Fornecedor"), largura);
    y += 18;
    par(d, 0, y, r, QStringLiteral("Fornecedor..........:"), QStringLiteral("FORNECEDOR"), 60);
    d.addField({r + 64, y, largura - r - 64, alturaLinha}, QStringLiteral("NOME_FORNECEDOR"));
    y += alturaLinha + 4;
    fichacadastro::titulo(d, y, QStringLiteral("Classificação"), largura);
    y += 18;
    const struct {
        const char* rotulo;
        const char* codigo;
        const char* descricao;
    } linhas[] = {{"Situação do Título..:", "SITUACAO_TITULO", "DESCRICAO_SITUACAO_TITULO"},
                  {"Centro de Custo.....:", "CENTRO_CUSTO", "DESCRICAO_CENTRO_CUSTO"},
                  {"Plano de Contas.....:", "PLANO_CONTAS", "DESCRICAO_PLANO_CONTAS"}};
    for (const auto& linha : linhas) {
        par(d, 0, y, r, QString::fromUtf8(linha.rotulo), QString::fromLatin1(linha.codigo), 100);
        d.addField({r + 104, y, largura - r - 104, alturaLinha}, QString::fromLatin1(linha.descricao));
        y += alturaLinha;
    }
    par(d, 0, y, r, QStringLiteral("Observação.........:"), QStringLiteral("OBSERVACAO"), largura - r - 2);
    d.height = y + alturaLinha;

    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

FichaDespesa::FichaDespesa(int empresa, int numero)
    : FichaCadastro(sqlFichaDespesa(), {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("NUMERO"), numero}},
                    QStringLiteral("Despesa"))
{
    montarFichaDespesa(relatorio().layout());
}
