#include "stock/ucons_equipamento.h"

DeclaracaoConsulta Tfrmcons_equipamento::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("EQUIPAMENTO"));
    d.titulo = QStringLiteral("Consulta de Equipamentos...");
    d.apelido = QStringLiteral("E");
    d.juncoes = QStringLiteral(" LEFT JOIN CLIENTE C ON C.EMPRESA = E.EMPRESA AND C.CADASTRO = E.CLIENTE");
    d.colunasJuncao = {{QStringLiteral("NOME_CLIENTE"), QStringLiteral("COALESCE(C.NOME, '')")}};
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Equipamento"), 75, direita},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Equipamento"), 300},
                 {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 60, direita},
                 {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Razão Social/Nome do Cliente"), 300}};
    OrdemConsulta descricao{QStringLiteral("DESCRICAO"), QStringLiteral("Ordenar pela Descrição  (F5) "), Qt::Key_F5,
                            QStringLiteral("n")};
    descricao.rotulo = QStringLiteral("Descrição do Equipamento");
    descricao.teclaAlterna = true;
    d.ordens = {descricao};
    d.ordenaPeloTitulo = true;
    return d;
}

Tfrmcons_equipamento::Tfrmcons_equipamento(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_equipamento"), declaracao(), parent)
{
}
