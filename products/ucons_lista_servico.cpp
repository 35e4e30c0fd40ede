#include "products/ucons_lista_servico.h"

#include "products/consultas_classificacao.h"

DeclaracaoConsulta Tfrmcons_lista_servico::declaracao()
{
    DeclaracaoConsulta d = DeclaracaoDescricaoEmMemo(
        QStringLiteral("Consulta da Lista de Serviço"), QStringLiteral("LISTA_SERVICO"),
        QStringLiteral("Descrição da Lista de Serviço, de acordo com a Lei Complementar 116/03"));
    d.chaveTexto = true;
    d.tamanhoPesquisaCodigo = 5;
    d.modoCodigo = QStringLiteral("c");
    d.colunas[0].largura = 55;
    d.colunas[1].largura = 605;
    d.colunas << ColunaConsulta{QStringLiteral("NIVEL"), QStringLiteral("Nível"), 65};
    return d;
}

Tfrmcons_lista_servico::Tfrmcons_lista_servico(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_lista_servico"), declaracao(), InicioDescricaoEmMemo(), parent)
{
    resize(820, 520);
}
