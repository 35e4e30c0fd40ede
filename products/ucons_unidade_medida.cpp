#include "products/ucons_unidade_medida.h"

DeclaracaoConsulta Tfrmcons_unidade_medida::declaracao()
{
    DeclaracaoConsulta d = DeclaracaoCodigoTexto(QStringLiteral("Consulta das Unidades de Medida"),
                                                 QStringLiteral("UNIDADE_MEDIDA"),
                                                 QStringLiteral("Descrição da Unidade de Medida"), true);
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Sigla"), 63},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição da Unidade de Medida"), 312}};
    d.ordens[0].caixa = QStringLiteral("Ordenar pelo Descrição");
    // What is typed searches the order in force.
    d.digitacaoTrocaOrdem = false;
    d.tamanhoPesquisaCodigo = 3;
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F5 )");
    d.teclaInativos = Qt::Key_F5;
    return d;
}

Tfrmcons_unidade_medida::Tfrmcons_unidade_medida(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_unidade_medida"), declaracao(), peloModo(QStringLiteral("c")), parent)
{
}
