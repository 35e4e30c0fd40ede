#include "printing/ficha_fornecedor.h"

#include "frames/formularios.h"

namespace {

using namespace fichacadastro;

QString sqlFicha()
{
    return QStringLiteral(
               "SELECT F.EMPRESA, F.CADASTRO, F.NOME, F.FANTASIA, %1 AS ENDERECO, F.BAIRRO, F.CEP, F.CIDADE, "
               "CI.NOME AS NOME_CIDADE, CI.ESTADO, F.PAIS, PA.NOME AS NOME_PAIS, F.CNPJ_CPF, F.IE_RG, F.FONE, "
               "F.FONE_02, F.FAX, F.CELULAR, F.EMAIL, F.HOME_PAGE, F.CONTATO_FINANCEIRO, F.CONTATO_VENDA, F.BANCO, "
               "B.NOME AS NOME_BANCO, F.AGENCIA, F.NUMERO_CONTA, F.TIPO_INSTITUICAO_FINANCEIRA, "
               "F.TAXA_JUROS_MENSAL_INSTITUICAO, F.FORMULA_CALCULO_INSTITUICAO, F.TIPO_FORNECEDOR, "
               "T.DESCRICAO AS DESCRICAO_TIPO_FORNECEDOR, F.NATUREZA_OPERACAO, "
               "NA.DESCRICAO AS DESCRICAO_NATUREZA_OPERACAO, F.PLANO_CONTAS, P.DESCRICAO AS DESCRICAO_PLANO_CONTAS, "
               "F.REGIME_TRIBUTACAO, F.OBSERVACAO, F.REPRESENTANTE, R.NOME AS NOME_REPRESENTANTE, "
               "%2 AS ENDERECO_REPRESENTANTE, %3 AS CIDADE_REPRESENTANTE, R.EMAIL AS EMAIL_REPRESENTANTE, "
               "R.FONE AS FONE_REPRESENTANTE, R.FAX AS FAX_REPRESENTANTE, R.CELULAR AS CELULAR_REPRESENTANTE "
               "FROM RDB$DATABASE "
               "LEFT JOIN FORNECEDOR F ON F.EMPRESA = :EMPRESA AND F.CADASTRO = :CADASTRO "
               "LEFT JOIN REPRESENTANTE_COMPRA R ON R.EMPRESA = F.EMPRESA AND R.CADASTRO = F.REPRESENTANTE "
               "LEFT JOIN TIPO_FORNECEDOR T ON T.EMPRESA = F.EMPRESA AND T.CADASTRO = F.TIPO_FORNECEDOR "
               "LEFT JOIN PLANO_CONTAS P ON P.EMPRESA = F.EMPRESA AND P.CADASTRO = F.PLANO_CONTAS "
               "LEFT JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = F.EMPRESA AND NA.CADASTRO = F.NATUREZA_OPERACAO "
               "LEFT JOIN CIDADE CI ON CI.CADASTRO = F.CIDADE "
               "LEFT JOIN PAIS PA ON PA.CADASTRO = F.PAIS "
               "LEFT JOIN BANCO B ON B.CADASTRO = F.BANCO")
        .arg(juntar("F.ENDERECO", "F.NUMERO_ENDERECO"), juntar("R.ENDERECO", "R.BAIRRO"),
             juntar("R.CIDADE", "R.ESTADO"));
}

void montar(report::Layout& l)
{
    const double largura = l.width();
    const double meio = largura / 2 + 20;
    l.font = report::defaultFont(8);

    cabecalho(l, QStringLiteral("FICHA DO FORNECEDOR"));

    report::Band& d = l.detail;
    double y = 4;
    const double r = 72; // labels
    y = identificacao(d, y, largura, QStringLiteral("NOME_CIDADE"));
    par(d, 0, y, r, QStringLiteral("Fone.............:"), QStringLiteral("FONE"), 110);
    par(d, meio, y, 40, QStringLiteral("Fone.....:"), QStringLiteral("FONE_02"), 120);
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("Fax...............:"), QStringLiteral("FAX"), 110);
    par(d, meio, y, 40, QStringLiteral("Celular..:"), QStringLiteral("CELULAR"), 120);
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("HomePage....:"), QStringLiteral("HOME_PAGE"), meio - r - 4);
    par(d, meio, y, 40, QStringLiteral("Email....:"), QStringLiteral("EMAIL"), largura - meio - 42);
    y += alturaLinha + 6;

    titulo(d, y, QStringLiteral("DADOS GERAIS"), largura);
    y += 20;
    const double r2 = 86;
    par(d, 0, y, r2, QStringLiteral("Contato Financ..:"), QStringLiteral("CONTATO_FINANCEIRO"), meio - r2 - 4);
    par(d, meio, y, 70, QStringLiteral("Contato Vendas.:"), QStringLiteral("CONTATO_VENDA"), largura - meio - 72);
    y += alturaLinha;
    par(d, 0, y, r2, QStringLiteral("Banco...............:"), QStringLiteral("NOME_BANCO"), 200);
    par(d, 300, y, 40, QStringLiteral("Agência.:"), QStringLiteral("AGENCIA"), 80);
    par(d, 430, y, 40, QStringLiteral("Conta....:"), QStringLiteral("NUMERO_CONTA"), largura - 472);
    y += alturaLinha;
    par(d, 0, y, r2, QStringLiteral("Tipo de Instituição:"), QStringLiteral("TIPO_INSTITUICAO_FINANCEIRA"), 100);
    par(d, 200, y, 55, QStringLiteral("Taxa Juros.:"), QStringLiteral("TAXA_JUROS_MENSAL_INSTITUICAO"), 60,
        QStringLiteral(",0.00"));
    par(d, 330, y, 88, QStringLiteral("Formula de Cálculo.:"), QStringLiteral("FORMULA_CALCULO_INSTITUICAO"),
        largura - 420);
    y += alturaLinha;
    par(d, 0, y, r2, QStringLiteral("Tipo Fornecedor:"), QStringLiteral("DESCRICAO_TIPO_FORNECEDOR"), meio - r2 - 4);
    par(d, meio, y, 70, QStringLiteral("Nat. Operação..:"), QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"),
        largura - meio - 72);
    y += alturaLinha;
    par(d, 0, y, r2, QStringLiteral("Plano de Contas:"), QStringLiteral("DESCRICAO_PLANO_CONTAS"), meio - r2 - 4);
    par(d, meio, y, 70, QStringLiteral("Reg. Tributação:"), QStringLiteral("REGIME_TRIBUTACAO"), largura - meio - 72);
    y += alturaLinha;
    d.addLabel({0, y, r2, alturaTexto}, QStringLiteral("Observação......:"));
    d.addMemo({r2 + 2, y, largura - r2 - 2, alturaTexto}, QStringLiteral("OBSERVACAO"));
    d.height = y + alturaLinha;

    report::Band& s = l.summary;
    y = 6;
    titulo(s, y, QStringLiteral("DADOS DO REPRESENTANTE"), largura);
    y += 20;
    const double r3 = 90;
    par(s, 0, y, r3, QStringLiteral("Representante...:"), QStringLiteral("NOME_REPRESENTANTE"), largura - r3 - 2);
    y += alturaLinha;
    par(s, 0, y, r3, QStringLiteral("Endereço..........:"), QStringLiteral("ENDERECO_REPRESENTANTE"), largura - r3 - 2);
    y += alturaLinha;
    par(s, 0, y, r3, QStringLiteral("Cidade..............:"), QStringLiteral("CIDADE_REPRESENTANTE"), largura - r3 - 2);
    y += alturaLinha;
    par(s, 0, y, r3, QStringLiteral("Email................:"), QStringLiteral("EMAIL_REPRESENTANTE"), largura - r3 - 2);
    y += alturaLinha;
    par(s, 0, y, r3, QStringLiteral("Fone.................:"), QStringLiteral("FONE_REPRESENTANTE"), 120);
    y += alturaLinha;
    par(s, 0, y, r3, QStringLiteral("Fax..................:"), QStringLiteral("FAX_REPRESENTANTE"), 120);
    y += alturaLinha;
    par(s, 0, y, r3, QStringLiteral("Celular..............:"), QStringLiteral("CELULAR_REPRESENTANTE"), 120);
    s.height = y + alturaLinha;

    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

FichaFornecedor::FichaFornecedor(int empresa, int fornecedor)
    : FichaCadastro(sqlFicha(), empresa, fornecedor, QStringLiteral("Ficha do Fornecedor"))
{
    montar(relatorio().layout());
}
