#include "sales/ucons_orcamento.h"

DeclaracaoConsulta Tfrmcons_orcamento::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta dos Orçamentos...");
    d.tabela = QStringLiteral("ORCAMENTO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_CLIENTE");
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, direita},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 85},
                 {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 60, direita},
                 {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Razão Social / Nome do Cliente"), 330},
                 {QStringLiteral("CONTATO"), QStringLiteral("Contato"), 150},
                 {QStringLiteral("TOTAL"), QStringLiteral("R$ Total"), 100, direita, QStringLiteral(",0.00")}};
    OrdemConsulta emissao{QStringLiteral("EMISSAO"), QStringLiteral("Consultar pela Data de Emissão  ( F3 )"),
                          Qt::Key_F3, QStringLiteral("d")};
    emissao.rotulo = QStringLiteral("Emissão");
    emissao.decrescente = 1;
    OrdemConsulta cliente{QStringLiteral("NOME_CLIENTE"), QStringLiteral("Consultar pelo Cliente ( F4 )"), Qt::Key_F4,
                          QStringLiteral("n")};
    cliente.rotulo = QStringLiteral("Razão Social / Nome do Cliente");
    cliente.decrescente = 0;
    d.ordens = {emissao, cliente};
    d.teclaOrdemCodigo = Qt::Key_F2;
    d.ordemInicialDescricao = false;
    d.decrescente = true; // the newest quote first
    d.modoCodigo = QStringLiteral("s");
    d.rotuloCodigo = QStringLiteral("Número");
    d.asteriscoPesquisa = false;
    d.digitacaoTrocaOrdem = false; // a digit typed under the customer key searches names
    d.temNovo = false;
    d.leFiltro = true;
    return d;
}

Tfrmcons_orcamento::Tfrmcons_orcamento(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_orcamento"), declaracao(), parent)
{
    resize(900, 520);
}
