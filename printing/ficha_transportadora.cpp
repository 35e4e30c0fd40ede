#include "printing/ficha_transportadora.h"

#include "frames/formularios.h"
#include "printing/ficha_cliente.h"

namespace fichatransportadora {

QString sqlFichaTransportadora()
{
    // The parameter keeps the customer sheet's column names, so that both
    // sheets share the address line.
    return QStringLiteral(
        "SELECT C.CADASTRO, C.CADASTRO AS C_CADASTRO, C.NOME AS C_NOME, C.FANTASIA AS C_FANTASIA, "
        "C.ENDERECO AS C_ENDERECO, C.NUMERO_ENDERECO AS C_NUMERO_ENDERECO, C.BAIRRO AS C_BAIRRO, C.CEP AS C_CEP, "
        "C.CIDADE AS C_CIDADE, C.ESTADO AS C_ESTADO, C.CNPJ_CPF AS C_CNPJ_CPF, C.IE_RG AS C_IE_RG, C.FONE AS C_FONE, "
        "C.FAX AS C_FAX, C.CONTATO AS C_CONTATO, C.EMAIL AS C_EMAIL, C.OBSERVACAO AS C_OBSERVACAO "
        "FROM RDB$DATABASE "
        "LEFT JOIN TRANSPORTADORA C ON C.EMPRESA = :EMPRESA AND C.CADASTRO = :CADASTRO");
}

void montarFichaTransportadora(report::Layout& l)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::alturaTexto;
    const double largura = l.width();
    const double r = 72;
    l.font = report::defaultFont(8);
    report::Band& d = l.detail;
    double y = fichacadastro::cabecalhoClienteTransportadora(d, largura, QStringLiteral("FICHA DA TRANSPORTADORA"),
                                                            true, false);
    d.addLabel({0, y, r, alturaTexto}, QStringLiteral("Contato.........:"));
    d.addField({r + 2, y, largura - r - 2, alturaTexto}, QStringLiteral("C_CONTATO"));
    y += alturaLinha;
    d.addLabel({0, y, r, alturaTexto}, QStringLiteral("E-Mail..........:"));
    d.addField({r + 2, y, largura - r - 2, alturaTexto}, QStringLiteral("C_EMAIL"));
    y += alturaLinha;
    d.addLabel({0, y, r, alturaTexto}, QStringLiteral("Observação..:"));
    d.addMemo({r + 2, y, largura - r - 2, alturaTexto}, QStringLiteral("C_OBSERVACAO"));
    d.height = y + alturaLinha;

    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace fichatransportadora

FichaTransportadora::FichaTransportadora(int empresa, int transportadora)
    : FichaCadastro(fichatransportadora::sqlFichaTransportadora(), empresa, transportadora,
                    QStringLiteral("Ficha da Transportadora"))
{
    fichatransportadora::montarFichaTransportadora(relatorio().layout());
}
