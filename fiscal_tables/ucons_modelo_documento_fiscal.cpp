/*
 * Describes a lookup over MODELO_DOCUMENTO_FISCAL and passes that description, with the opening
 * order, to the TfrmConsultaFiscal base. declaracao() is static because the constructor calls it
 * before the base is built.
 */
#include "fiscal_tables/ucons_modelo_documento_fiscal.h"

DeclaracaoConsulta Tfrmcons_modelo_documento_fiscal::declaracao()
{
    DeclaracaoConsulta d = DeclaracaoCodigoTexto(QStringLiteral("Consulta dos Modelos do Documento Fiscal"),
                                                 QStringLiteral("MODELO_DOCUMENTO_FISCAL"),
                                                 QStringLiteral("Descrição do Modelo do Documento Fiscal"), false);
    // Replaces the list of orders; the 0 stands where other lookups pass a Qt key, so this order
    // has no shortcut.
    d.ordens = {{QStringLiteral("DESCRICAO"), QStringLiteral("Ordenar pelo Descrição"), 0, QStringLiteral("n")}};
    d.tamanhoPesquisaCodigo = 2;
    d.digitacaoTrocaOrdem = false;
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F5 )");
    d.teclaInativos = Qt::Key_F5;
    return d;
}

// "c" opens in code order, anything else in description order.
Tfrmcons_modelo_documento_fiscal::Tfrmcons_modelo_documento_fiscal(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_modelo_documento_fiscal"), declaracao(),
                         peloModo(QStringLiteral("c")), parent)
{
}
