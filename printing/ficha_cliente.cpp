#include "printing/ficha_cliente.h"

#include "frames/formularios.h"

namespace {

// The open titles of the customer, one line each, due date first.
const char* const sqlTitulosAbertosFicha =
    ", (SELECT LIST(T.LINHA, ASCII_CHAR(10)) FROM (SELECT R.DOCUMENTO || ' ' || R.NUMERO || '-' || R.SEQ || "
    "'   Vecto: ' || LPAD(EXTRACT(DAY FROM R.VENCIMENTO), 2, '0') || '/' || "
    "LPAD(EXTRACT(MONTH FROM R.VENCIMENTO), 2, '0') || '/' || EXTRACT(YEAR FROM R.VENCIMENTO) || "
    "'   Saldo: ' || REPLACE(CAST(CAST(R.SALDO AS NUMERIC(15, 2)) AS VARCHAR(20)), '.', ',') AS LINHA "
    "FROM RECEBER R WHERE R.EMPRESA = C.EMPRESA AND R.CLIENTE = C.CADASTRO AND R.SALDO <> 0 "
    "ORDER BY R.VENCIMENTO, R.DOCUMENTO, R.NUMERO, R.SEQ) T) AS TITULOS_ABERTOS";

QString sqlFichaCliente(bool titulosAbertos)
{
    return QStringLiteral(
               "SELECT C.CADASTRO, C.NOME, C.FANTASIA, %1 AS ENDERECO, C.BAIRRO, C.CEP, C.CIDADE, C.ESTADO, "
               "C.CNPJ_CPF, C.IE_RG, C.FONE, C.FONE_02, C.FAX, C.CELULAR, C.CONTATO, C.CONTATO_FINANCEIRO, C.EMAIL, "
               "C.EMAIL_DEPTO_COMPRAS, C.EMAIL_DEPTO_FINANCEIRO, C.VENDEDOR, R.NOME AS NOME_VENDEDOR, "
               "C.PLANO_CONTAS, C.NATUREZA, C.LIMITE_CREDITO, C.DATA_CADASTRO, C.OBSERVACAO %2 "
               "FROM RDB$DATABASE "
               "LEFT JOIN CLIENTE C ON C.EMPRESA = :EMPRESA AND C.CADASTRO = :CADASTRO "
               "LEFT JOIN REPRESENTANTE_VENDA R ON R.EMPRESA = C.EMPRESA AND R.CADASTRO = C.VENDEDOR")
        .arg(fichacadastro::juntar("C.ENDERECO", "C.NUMERO_ENDERECO"),
             titulosAbertos ? QString::fromLatin1(sqlTitulosAbertosFicha) : QString());
}

void montarFichaCliente(report::Layout& l, bool titulosAbertos)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::alturaTexto;
    using fichacadastro::par;
    const double largura = l.width();
    const double meio = largura / 2 + 20;
    l.font = report::defaultFont(8);
    fichacadastro::cabecalho(l, QStringLiteral("FICHA DO CLIENTE"));

    report::Band& d = l.detail;
    double y = 4;
    const double r = 72;
    y = fichacadastro::identificacao(d, y, largura, QStringLiteral("CIDADE"));
    par(d, 0, y, r, QStringLiteral("Fone.............:"), QStringLiteral("FONE"), 110);
    par(d, meio, y, 40, QStringLiteral("Fone.....:"), QStringLiteral("FONE_02"), 120);
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("Fax...............:"), QStringLiteral("FAX"), 110);
    par(d, meio, y, 40, QStringLiteral("Celular..:"), QStringLiteral("CELULAR"), 120);
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("Contato........:"), QStringLiteral("CONTATO"), meio - r - 4);
    par(d, meio, y, 40, QStringLiteral("Financ...:"), QStringLiteral("CONTATO_FINANCEIRO"), largura - meio - 42);
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("Email NFe......:"), QStringLiteral("EMAIL"), largura - r - 4);
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("Email Compras:"), QStringLiteral("EMAIL_DEPTO_COMPRAS"), largura - r - 4);
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("Email Financ..:"), QStringLiteral("EMAIL_DEPTO_FINANCEIRO"), largura - r - 4);
    y += alturaLinha + 6;
    fichacadastro::titulo(d, y, QStringLiteral("DADOS DE VENDA"), largura);
    y += 20;
    par(d, 0, y, r, QStringLiteral("Representante:"), QStringLiteral("NOME_VENDEDOR"), meio - r - 4);
    par(d, meio, y, 40, QStringLiteral("CFOP......:"), QStringLiteral("NATUREZA"), 120);
    y += alturaLinha;
    par(d, 0, y, r, QStringLiteral("Plano Contas..:"), QStringLiteral("PLANO_CONTAS"), 110);
    par(d, meio, y, 40, QStringLiteral("Limite....:"), QStringLiteral("LIMITE_CREDITO"), 120, QStringLiteral(",0.00"));
    y += alturaLinha;
    d.addLabel({0, y, r, alturaTexto}, QStringLiteral("Observação...:"));
    d.addMemo({r + 2, y, largura - r - 2, alturaTexto}, QStringLiteral("OBSERVACAO"));
    if (titulosAbertos) {
        y += alturaLinha + 6;
        fichacadastro::titulo(d, y, QStringLiteral("TÍTULOS EM ABERTO"), largura);
        y += 20;
        d.addMemo({0, y, largura, alturaTexto}, QStringLiteral("TITULOS_ABERTOS"));
    }
    d.height = y + alturaLinha;

    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

FichaCliente::FichaCliente(int empresa, int cliente, bool titulosAbertos)
    : FichaCadastro(sqlFichaCliente(titulosAbertos), empresa, cliente,
                    titulosAbertos ? QStringLiteral("Ficha Preenchida") : QStringLiteral("Ficha do Cliente"))
{
    montarFichaCliente(relatorio().layout(), titulosAbertos);
}
