#include "products/ucons_referencia.h"

DeclaracaoConsulta Tfrmcons_referencia::declaracao()
{
    DeclaracaoConsulta d = DeclaracaoCodigoTexto(QStringLiteral("Consulta da Referência..."),
                                                 QStringLiteral("REFERENCIA"),
                                                 QStringLiteral("Descrição da Referência"), true);
    d.chave = QStringLiteral("REFERENCIA");
    d.colunas = {{QStringLiteral("REFERENCIA"), QStringLiteral("Referência"), 140, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição da Referência"), 380}};
    d.ordens[0].caixa = QStringLiteral("Ordenar pelo Descrição");
    // What is typed searches the order in force.
    d.digitacaoTrocaOrdem = false;
    d.tamanhoPesquisaCodigo = 18;
    return d;
}

Tfrmcons_referencia::Tfrmcons_referencia(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_referencia"), declaracao(), peloModo(QStringLiteral("c")), parent)
{
}
