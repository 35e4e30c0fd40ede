/*
 * Describes the quote lookup as data: one function fills in the table, columns and search orders,
 * and the constructor hands the result to TfrmConsultaBase, leaving only the window size to set
 * here.
 */
#include "sales/ucons_orcamento.h"

DeclaracaoConsulta Tfrmcons_orcamento::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta dos Orçamentos...");
    d.tabela = QStringLiteral("ORCAMENTO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_CLIENTE");
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    // The first text of each column is the field name; the orders below refer to NUMERO, EMISSAO
    // and NOME_CLIENTE by the same names, so a rename must be made in both lists.
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, direita},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 85},
                 {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 60, direita},
                 {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Razão Social / Nome do Cliente"), 330},
                 {QStringLiteral("CONTATO"), QStringLiteral("Contato"), 150},
                 {QStringLiteral("TOTAL"), QStringLiteral("R$ Total"), 100, direita, QStringLiteral(",0.00")}};
    // Takes narrow literals and decodes them as UTF-8, which keeps the accents in the captions and
    // messages. The tie-breaks are not parameters; they are set after the list is built.
    const auto ordem = [](const char* coluna, const char* caixa, int tecla, const char* modo, const char* rotulo,
                          int decrescente, const char* naoEncontrado) {
        OrdemConsulta o{QString::fromUtf8(coluna), QString::fromUtf8(caixa), tecla, QString::fromUtf8(modo)};
        o.rotulo = QString::fromUtf8(rotulo);
        o.decrescente = decrescente;
        o.naoEncontrado = QString::fromUtf8(naoEncontrado);
        return o;
    };
    d.ordens = {ordem("NUMERO", "Consultar pelo Número  ( F2 )", Qt::Key_F2, "s", "Número", 1,
                      "Número do Orçamento não Encontrado. Verifique..."),
                ordem("EMISSAO", "Consultar pela Data de Emissão  ( F3 )", Qt::Key_F3, "d", "Emissão", 1,
                      "Emissão do Orçamento não Encontrado. Verifique..."),
                ordem("NOME_CLIENTE", "Consultar pelo Cliente ( F4 )", Qt::Key_F4, "n",
                      "Razão Social / Nome do Cliente", 0, "Nome do Cliente não Encontrado. Verifique...")};
    // Indexes follow the positions in the list above: 1 is the issue date, 2 the customer.
    // Inserting or moving an order means adjusting them, or the tie-break lands on another key.
    d.ordens[1].desempate = QStringLiteral("NUMERO");
    // One customer's quotes, newest first.
    d.ordens[2].desempate = QStringLiteral("NUMERO DESC");
    d.ordens[2].desempateSempre = true;
    d.asteriscoPesquisa = false;
    d.digitacaoTrocaOrdem = false; // a digit typed under the customer key searches names
    d.ordenaPeloTitulo = true;
    d.temNovo = false;
    d.leFiltro = true;
    return d;
}

// declaracao() runs before the base is constructed, which works because it is static and touches
// no member.
Tfrmcons_orcamento::Tfrmcons_orcamento(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_orcamento"), declaracao(), parent)
{
    resize(900, 520);
}
