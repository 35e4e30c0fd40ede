#include "printing/ficha_receita.h"

#include "frames/formularios.h"

namespace {

// CADASTRO carries the revenue's number, so the sheet's "found" reads it.
QString sqlFichaReceita()
{
    return QStringLiteral(
               "SELECT R.NUMERO AS CADASTRO, R.EMISSAO, R.DATA_LANCAMENTO, R.DESCRICAO, R.VALOR, R.COMISSAO, "
               "R.OBSERVACAO, R.CLIENTE, C.NOME AS NOME_CLIENTE, %1 AS ENDERECO, C.BAIRRO, C.CEP, "
               "CEP.CIDADE, CEP.ESTADO, R.REPRESENTANTE, RV.NOME AS NOME_REPRESENTANTE, R.INSTRUCAO_COBRANCA, "
               "IC.DESCRICAO AS DESCRICAO_INSTRUCAO_COBRANCA, R.SITUACAO_TITULO, "
               "ST.DESCRICAO AS DESCRICAO_SITUACAO_TITULO, R.CENTRO_CUSTO, CC.DESCRICAO AS DESCRICAO_CENTRO_CUSTO, "
               "R.PLANO_CONTAS, PC.DESCRICAO AS DESCRICAO_PLANO_CONTAS, P.INSTITUICAO "
               "FROM RECEITA R "
               "LEFT JOIN CLIENTE C ON C.EMPRESA = R.EMPRESA AND C.CADASTRO = R.CLIENTE "
               "LEFT JOIN CEP ON CEP.CADASTRO = C.CEP "
               "LEFT JOIN REPRESENTANTE_VENDA RV ON RV.EMPRESA = R.EMPRESA AND RV.CADASTRO = R.REPRESENTANTE "
               "LEFT JOIN INSTRUCAO_COBRANCA IC ON IC.EMPRESA = R.EMPRESA AND IC.CADASTRO = R.INSTRUCAO_COBRANCA "
               "LEFT JOIN SITUACAO_TITULO ST ON ST.EMPRESA = R.EMPRESA AND ST.CADASTRO = R.SITUACAO_TITULO "
               "LEFT JOIN CENTRO_CUSTO CC ON CC.EMPRESA = R.EMPRESA AND CC.CADASTRO = R.CENTRO_CUSTO "
               "LEFT JOIN PLANO_CONTAS PC ON PC.EMPRESA = R.EMPRESA AND PC.CADASTRO = R.PLANO_CONTAS "
               "LEFT JOIN PARSIS P ON P.EMPRESA = R.EMPRESA "
               "WHERE R.EMPRESA = :EMPRESA AND R.NUMERO = :NUMERO")
        .arg(fichacadastro::juntar("C.ENDERECO", "C.NUMERO_ENDERECO"));
}

void montarFichaReceita(report::Layout& l)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::par;
    const double largura = l.width();
    const double meio = largura / 2 + 20;
    const double r = 90;
    l.font = report::defaultFont(9);
    fichacadastro::cabecalho(l, QStringLiteral("RECEITA"));

    report::Band& d = l.detail;
    double y = fichacadastro::topoDocumentoFinanceiro(d, largura) + 4;
    fichacadastro::titulo(d, y, QStringLiteral("Cliente"), largura);
    y += 18;
    par(d, 0, y, r, QStringLiteral("Cliente...............:"), QStringLiteral("CLIENTE"), 60);
    d.addField({r + 64, y, largura - r - 64, alturaLinha}, QStringLiteral("NOME_CLIENTE"));
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("Endereço............:"), QStringLiteral("ENDERECO"), meio - r - 4);
    par(d, meio, y, 70, QStringLiteral("Bairro............:"), QStringLiteral("BAIRRO"), largura - meio - 72);
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("Cidade................:"), QStringLiteral("CIDADE"), meio - r - 4);
    par(d, meio, y, 70, QStringLiteral("UF..................:"), QStringLiteral("ESTADO"), 30);
    y += alturaLinha + 4;
    fichacadastro::titulo(d, y, QStringLiteral("Cobrança"), largura);
    y += 18;
    const struct {
        const char* rotulo;
        const char* codigo;
        const char* descricao;
    } linhas[] = {{"Representante......:", "REPRESENTANTE", "NOME_REPRESENTANTE"},
                  {"Instrução Cobrança:", "INSTRUCAO_COBRANCA", "DESCRICAO_INSTRUCAO_COBRANCA"},
                  {"Situação do Título..:", "SITUACAO_TITULO", "DESCRICAO_SITUACAO_TITULO"},
                  {"Centro de Custo.....:", "CENTRO_CUSTO", "DESCRICAO_CENTRO_CUSTO"},
                  {"Plano de Contas.....:", "PLANO_CONTAS", "DESCRICAO_PLANO_CONTAS"}};
    for (const auto& linha : linhas) {
        par(d, 0, y, r, QString::fromUtf8(linha.rotulo), QString::fromLatin1(linha.codigo), 100);
        d.addField({r + 104, y, largura - r - 104, alturaLinha}, QString::fromLatin1(linha.descricao));
        y += alturaLinha;
    }
    par(d, 0, y, r, QStringLiteral("Comissão %.........:"), QStringLiteral("COMISSAO"), 60, QStringLiteral(",0.00"));
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("Observação.........:"), QStringLiteral("OBSERVACAO"), largura - r - 2);
    d.height = y + alturaLinha;

    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

FichaReceita::FichaReceita(int empresa, int numero)
    : FichaCadastro(sqlFichaReceita(), {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("NUMERO"), numero}},
                    QStringLiteral("Receita"))
{
    montarFichaReceita(relatorio().layout());
}
