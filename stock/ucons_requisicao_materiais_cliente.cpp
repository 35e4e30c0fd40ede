#include "stock/ucons_requisicao_materiais_cliente.h"

DeclaracaoConsulta Tfrmcons_requisicao_materiais_cliente::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta da Requisição de Materiais por Cliente...");
    d.tabela = QStringLiteral("REQUISICAO_MATERIAL_CLIENTE");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_CLIENTE");
    d.apelido = QStringLiteral("R");
    d.juncoes = QStringLiteral(" LEFT JOIN CLIENTE C ON C.EMPRESA = R.EMPRESA AND C.CADASTRO = R.CLIENTE");
    d.colunasJuncao = {{QStringLiteral("NOME_CLIENTE"), QStringLiteral("COALESCE(C.NOME, '')")}};
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, direita},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80},
                 {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 60, direita},
                 {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Nome do Cliente"), 330}};
    // What is typed searches the order of the ticked box: a number, or a
    // date in the date order.
    OrdemConsulta numero{QStringLiteral("NUMERO"), QStringLiteral("Consultar pelo Pedido  ( F2 )"), Qt::Key_F2,
                         QStringLiteral("s")};
    numero.rotulo = QStringLiteral("Número");
    OrdemConsulta emissao{QStringLiteral("EMISSAO"), QStringLiteral("Consultar pela Data de Emissão  ( F3 )"),
                          Qt::Key_F3, QStringLiteral("d")};
    emissao.rotulo = QStringLiteral("Emissão");
    emissao.desempate = QStringLiteral("NUMERO");
    d.ordens = {numero, emissao};
    d.temNovo = false;
    d.leFiltro = false;
    d.asteriscoPesquisa = false;
    d.digitacaoTrocaOrdem = false;
    d.ordenaPeloTitulo = true;
    return d;
}

Tfrmcons_requisicao_materiais_cliente::Tfrmcons_requisicao_materiais_cliente(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_requisicao_materiais_cliente"), declaracao(), parent)
{
}
