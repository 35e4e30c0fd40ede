#include "printing/ficha_cliente.h"

#include "frames/formularios.h"

namespace fichacliente {

QString sqlFichaCliente()
{
    return QStringLiteral(
        "SELECT C.CADASTRO, C.CADASTRO AS C_CADASTRO, C.NOME AS C_NOME, C.FANTASIA AS C_FANTASIA, "
        "C.ENDERECO AS C_ENDERECO, C.NUMERO_ENDERECO AS C_NUMERO_ENDERECO, C.BAIRRO AS C_BAIRRO, C.CEP AS C_CEP, "
        "C.CIDADE AS C_CIDADE, C.ESTADO AS C_ESTADO, C.CNPJ_CPF AS C_CNPJ_CPF, C.IE_RG AS C_IE_RG, C.FONE AS C_FONE, "
        "C.FAX AS C_FAX, C.REGIAO AS C_REGIAO, C.VENDEDOR AS C_VENDEDOR, C.TRANSPORTADORA AS C_TRANSPORTADORA, "
        "C.RAMO_ATIVIDADE AS C_RAMO_ATIVIDADE, C.CONTATO AS C_CONTATO, C.CONTATO_FINANCEIRO AS C_CONTATO_FINANCEIRO, "
        "C.PLANO_CONTAS AS C_PLANO_CONTAS, C.EMAIL AS C_EMAIL, C.OBSERVACAO AS C_OBSERVACAO, "
        "C.DATA_CADASTRO AS C_DATA_CADASTRO, R.NOME AS R_NOME, RV.NOME AS RV_NOME, T.NOME AS T_NOME, "
        "RA.DESCRICAO AS RA_DESCRICAO, MF.DESCRICAO AS TIPO_FRETE, PC.DESCRICAO AS PC_DESCRICAO "
        "FROM RDB$DATABASE "
        "LEFT JOIN CLIENTE C ON C.EMPRESA = :EMPRESA AND C.CADASTRO = :CADASTRO "
        "LEFT JOIN REGIAO R ON R.EMPRESA = C.EMPRESA AND R.CADASTRO = C.REGIAO "
        "LEFT JOIN REPRESENTANTE_VENDA RV ON RV.EMPRESA = C.EMPRESA AND RV.CADASTRO = C.VENDEDOR "
        "LEFT JOIN TRANSPORTADORA T ON T.EMPRESA = C.EMPRESA AND T.CADASTRO = C.TRANSPORTADORA "
        "LEFT JOIN RAMO_ATIVIDADE RA ON RA.EMPRESA = C.EMPRESA AND RA.CADASTRO = C.RAMO_ATIVIDADE "
        "LEFT JOIN MODALIDADE_FRETE MF ON MF.CADASTRO = C.MODALIDADE_FRETE "
        "LEFT JOIN PLANO_CONTAS PC ON PC.EMPRESA = C.EMPRESA AND PC.CADASTRO = C.PLANO_CONTAS");
}

void montarFichaCliente(report::Layout& l, bool dados)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::alturaTexto;
    const double largura = l.width();
    const double meio = largura / 2 + 20;
    const double r = 80;
    l.font = report::defaultFont(8);
    l.printIfEmpty = true;
    report::Band& d = l.title;
    double y = fichacadastro::cabecalhoClienteTransportadora(d, largura, QStringLiteral("FICHA DO CLIENTE"), dados, true);
    y += 6;
    fichacadastro::titulo(d, y, QStringLiteral("DADOS GERAIS"), largura);
    y += 20;
    const auto par = [&](double x, double larguraRotulo, const char* rotulo, const char* campo, double larguraCampo) {
        d.addLabel({x, y, larguraRotulo, alturaTexto}, QString::fromUtf8(rotulo));
        if (dados)
            d.addField({x + larguraRotulo + 2, y, larguraCampo, alturaTexto}, QString::fromLatin1(campo));
    };
    par(0, r, "Vendedor.........:", "RV_NOME", meio - r - 4);
    par(meio, 70, "Região..............:", "R_NOME", largura - meio - 72);
    y += alturaLinha;
    par(0, r, "Transportadora..:", "T_NOME", meio - r - 4);
    par(meio, 70, "Tipo Frete.........:", "TIPO_FRETE", largura - meio - 72);
    y += alturaLinha;
    par(0, r, "Plano de Contas:", "PC_DESCRICAO", meio - r - 4);
    par(meio, 70, "Ramo Atividade:", "RA_DESCRICAO", largura - meio - 72);
    y += alturaLinha;
    par(0, r, "Contato.............:", "C_CONTATO", meio - r - 4);
    par(meio, 70, "Cont.Financeiro.:", "C_CONTATO_FINANCEIRO", largura - meio - 72);
    y += alturaLinha;
    par(0, r, "E-Mail..............:", "C_EMAIL", largura - r - 4);
    y += alturaLinha;
    d.addLabel({0, y, r, alturaTexto}, QStringLiteral("Observação......:"));
    if (dados)
        d.addMemo({r + 2, y, largura - r - 2, alturaTexto}, QStringLiteral("C_OBSERVACAO"));
    d.height = y + alturaLinha;

    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace fichacliente

namespace fichacadastro {

double cabecalhoClienteTransportadora(report::Band& d, double largura, const QString& titulo, bool dados,
                                      bool dataCadastro)
{
    const double meio = largura / 2 + 20;
    const double r = 72;
    const auto campo = [&](double x, double y, double w, const char* coluna, const QString& mascara = QString()) {
        if (dados)
            d.addField({x, y, w, alturaTexto}, QString::fromLatin1(coluna), mascara);
    };
    if (dataCadastro) {
        d.addLabel({0, 0, r, alturaTexto}, QStringLiteral("Data Cadastro..:"));
        campo(r + 2, 0, 80, "C_DATA_CADASTRO", QStringLiteral("dd/mm/yyyy"));
    }
    if (dados)
        d.addComputed({largura - 120, 0, 120, alturaTexto},
                      [](const report::Context& c) { return QVariant(QStringLiteral("Nº ") + c.text(QStringLiteral("C_CADASTRO"))); },
                      QString(), Qt::AlignRight)
            .setBold();
    else
        d.addLabel({largura - 120, 0, 120, alturaTexto}, QStringLiteral("Nº "), Qt::AlignRight).setBold();
    d.addLabel({0, 14, largura, 18}, titulo, Qt::AlignHCenter).setBold().setPointSize(14);
    d.addLine(34);
    double y = 40;
    const auto linha = [&](const char* rotulo, const char* coluna) {
        d.addLabel({0, y, r, alturaTexto}, QString::fromUtf8(rotulo));
        campo(r + 2, y, largura - r - 2, coluna);
        y += alturaLinha;
    };
    linha("Razão Social.:", "C_NOME");
    linha("Fantasia........:", "C_FANTASIA");
    d.addLabel({0, y, r, alturaTexto}, QStringLiteral("Endereço......:"));
    if (dados)
        d.addComputed({r + 2, y, largura - r - 2, alturaTexto}, [](const report::Context& c) {
            return QVariant(c.text(QStringLiteral("C_ENDERECO")) + QStringLiteral(", ") + c.text(QStringLiteral("C_NUMERO_ENDERECO")));
        });
    y += alturaLinha;
    linha("Bairro...........:", "C_BAIRRO");
    d.addLabel({0, y, r, alturaTexto}, QStringLiteral("CEP.............:"));
    campo(r + 2, y, 70, "C_CEP");
    d.addLabel({160, y, 40, alturaTexto}, QStringLiteral("Cidade..:"));
    campo(202, y, 190, "C_CIDADE");
    d.addLabel({400, y, 40, alturaTexto}, QStringLiteral("Estado..:"));
    campo(442, y, 30, "C_ESTADO");
    y += alturaLinha;
    d.addLabel({0, y, r, alturaTexto}, QStringLiteral("CNPJ / CPF.:"));
    campo(r + 2, y, 120, "C_CNPJ_CPF");
    d.addLabel({meio, y, 40, alturaTexto}, QStringLiteral("IE / RG.:"));
    campo(meio + 42, y, 120, "C_IE_RG");
    y += alturaLinha;
    d.addLabel({0, y, r, alturaTexto}, QStringLiteral("Fone.............:"));
    campo(r + 2, y, 120, "C_FONE");
    d.addLabel({meio, y, 40, alturaTexto}, QStringLiteral("Fax.......:"));
    campo(meio + 42, y, 120, "C_FAX");
    return y + alturaLinha;
}

} // namespace fichacadastro

FichaCliente::FichaCliente(int empresa, int cliente)
    : FichaCadastro(fichacliente::sqlFichaCliente(), empresa, cliente, QStringLiteral("Ficha do Cliente"))
{
    // A customer not found: the sheet without data, for filling in by hand.
    fichacliente::montarFichaCliente(relatorio().layout(), encontrado());
}
