#include "hr/ucons_folha_ponto.h"

DeclaracaoConsulta Tfrmcons_folha_ponto::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta das Folhas Ponto...");
    d.tabela = QStringLiteral("FOLHA_PONTO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_FUNCIONARIO");
    d.apelido = QStringLiteral("FP");
    d.juncoes = QStringLiteral(" LEFT JOIN FUNCIONARIO F ON F.EMPRESA = FP.EMPRESA AND F.CADASTRO = FP.FUNCIONARIO");
    // Never null, so a sheet whose employee is gone still slides in order.
    d.colunasJuncao = {{QStringLiteral("NOME_FUNCIONARIO"), QStringLiteral("COALESCE(F.NOME, '')")}};
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, direita},
                 {QStringLiteral("FUNCIONARIO"), QStringLiteral("Funcionário"), 80, direita},
                 {QStringLiteral("NOME_FUNCIONARIO"), QStringLiteral("Nome do Funcionário"), 300},
                 {QStringLiteral("PERIODO_INICIAL"), QStringLiteral("Período Inicial"), 90},
                 {QStringLiteral("PERIODO_FINAL"), QStringLiteral("Período Final"), 90}};
    OrdemConsulta numero{QStringLiteral("NUMERO"), QStringLiteral("Consultar pelo Número ( F2 )"), Qt::Key_F2,
                         QStringLiteral("s")};
    numero.decrescente = 0;
    OrdemConsulta nome{QStringLiteral("NOME_FUNCIONARIO"), QStringLiteral("Consultar pelo Funcionário ( F3 )"),
                       Qt::Key_F3, QStringLiteral("n")};
    nome.desempate = QStringLiteral("NUMERO");
    numero.naoEncontrado = QStringLiteral("Número da Folha Ponto não Encontrado. Verifique...");
    nome.naoEncontrado = QStringLiteral("Nome do Funcionário não Encontrado. Verifique...");
    // Starts in number order, the box ticked.
    d.ordens = {numero, nome};
    d.temNovo = false;
    d.leFiltro = false;
    d.asteriscoPesquisa = false;
    d.digitacaoTrocaOrdem = false;
    d.ordenaPeloTitulo = true;
    return d;
}

Tfrmcons_folha_ponto::Tfrmcons_folha_ponto(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_folha_ponto"), declaracao(), parent)
{
}
