#include "printing/ficha_transportadora.h"

#include "frames/formularios.h"

namespace {

QString sqlFichaTransportadora()
{
    return QStringLiteral("SELECT T.CADASTRO, T.NOME, T.FANTASIA, %1 AS ENDERECO, T.BAIRRO, T.CEP, T.CIDADE, T.ESTADO, "
                          "T.CNPJ_CPF, T.IE_RG, T.FONE, T.FAX, T.CONTATO, T.EMAIL, T.OBSERVACAO "
                          "FROM RDB$DATABASE "
                          "LEFT JOIN TRANSPORTADORA T ON T.EMPRESA = :EMPRESA AND T.CADASTRO = :CADASTRO")
        .arg(fichacadastro::juntar("T.ENDERECO", "T.NUMERO_ENDERECO"));
}

void montarFichaTransportadora(report::Layout& l)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::alturaTexto;
    using fichacadastro::par;
    const double largura = l.width();
    const double meio = largura / 2 + 20;
    l.font = report::defaultFont(8);
    fichacadastro::cabecalho(l, QStringLiteral("FICHA DA TRANSPORTADORA"));

    report::Band& d = l.detail;
    double y = 4;
    const double r = 72;
    y = fichacadastro::identificacao(d, y, largura, QStringLiteral("CIDADE"));
    par(d, 0, y, r, QStringLiteral("Fone.............:"), QStringLiteral("FONE"), 110);
    par(d, meio, y, 40, QStringLiteral("Fax.......:"), QStringLiteral("FAX"), 120);
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("Contato........:"), QStringLiteral("CONTATO"), meio - r - 4);
    par(d, meio, y, 40, QStringLiteral("Email....:"), QStringLiteral("EMAIL"), largura - meio - 42);
    y += alturaLinha;
    d.addLabel({0, y, r, alturaTexto}, QStringLiteral("Observação...:"));
    d.addMemo({r + 2, y, largura - r - 2, alturaTexto}, QStringLiteral("OBSERVACAO"));
    d.height = y + alturaLinha;

    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

FichaTransportadora::FichaTransportadora(int empresa, int transportadora)
    : FichaCadastro(sqlFichaTransportadora(), empresa, transportadora, QStringLiteral("Ficha da Transportadora"))
{
    montarFichaTransportadora(relatorio().layout());
}
