#include "internal_control/ucons_controle_interno.h"

#include "frames/consulta_documento.h"

DeclaracaoConsulta Tfrmcons_controle_interno::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta do Controle Interno...");
    d.tabela = QStringLiteral("CONTROLE_INTERNO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_CLIENTE");
    d.apelido = QStringLiteral("CI");
    // The customer's name is the document's own column (kept by the database
    // from the register, never null), so the name order walks an index of
    // the documents themselves.
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, direita},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80},
                 {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 60, direita},
                 {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Razão Social / Nome do Cliente"), 330},
                 {QStringLiteral("CONTATO"), QStringLiteral("Contato"), 150},
                 {QStringLiteral("TOTAL"), QStringLiteral("R$ Total"), 90, direita, QStringLiteral(",0.00")}};
    // Opens in number order, the box ticked.
    DeclararOrdensDocumento(d, QStringLiteral("Consultar pelo Número  ( F2 )"),
                            QStringLiteral("Consultar pela Data de Emissão  ( F3 )"), QStringLiteral("NOME_CLIENTE"),
                            QStringLiteral("Consultar pelo Cliente ( F4 )"));
    d.ordens[0].naoEncontrado = QStringLiteral("Número do Pedido não Encontrado. Verifique...");
    d.ordens[1].naoEncontrado = QStringLiteral("Emissão do Pedido não Encontrado. Verifique...");
    d.ordens[2].naoEncontrado = QStringLiteral("Nome do Cliente não Encontrado. Verifique...");
    return d;
}

Tfrmcons_controle_interno::Tfrmcons_controle_interno(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_controle_interno"), declaracao(), parent)
{
}
