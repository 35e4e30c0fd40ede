#include "internal_control/ucons_controle_interno.h"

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
    const auto ordem = [](const char* coluna, const char* caixa, int tecla, const char* modo, int decrescente) {
        OrdemConsulta o{QString::fromUtf8(coluna), QString::fromUtf8(caixa), tecla, QString::fromUtf8(modo)};
        o.decrescente = decrescente;
        return o;
    };
    // Opens in number order, the box ticked.
    d.ordens = {ordem("NUMERO", "Consultar pelo Número  ( F2 )", Qt::Key_F2, "s", 1),
                ordem("EMISSAO", "Consultar pela Data de Emissão  ( F3 )", Qt::Key_F3, "d", 1),
                ordem("NOME_CLIENTE", "Consultar pelo Cliente ( F4 )", Qt::Key_F4, "n", 0)};
    d.ordens[1].desempate = QStringLiteral("NUMERO");
    d.ordens[0].naoEncontrado = QStringLiteral("Número do Pedido não Encontrado. Verifique...");
    d.ordens[1].naoEncontrado = QStringLiteral("Emissão do Pedido não Encontrado. Verifique...");
    d.ordens[2].naoEncontrado = QStringLiteral("Nome do Cliente não Encontrado. Verifique...");
    d.temNovo = false;
    d.leFiltro = false;
    d.asteriscoPesquisa = false;
    d.digitacaoTrocaOrdem = false;
    d.ordenaPeloTitulo = true;
    return d;
}

Tfrmcons_controle_interno::Tfrmcons_controle_interno(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_controle_interno"), declaracao(), parent)
{
}
