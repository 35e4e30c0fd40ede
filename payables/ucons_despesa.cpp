#include "payables/ucons_despesa.h"

DeclaracaoConsulta Tfrmcons_despesa::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta das Despesas...");
    d.tabela = QStringLiteral("DESPESA");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("DESCRICAO");
    d.apelido = QStringLiteral("D");
    d.juncoes = QStringLiteral(" LEFT OUTER JOIN FORNECEDOR F ON (F.EMPRESA = D.EMPRESA AND F.CADASTRO = D.FORNECEDOR)");
    // Never null, so an expense without supplier still slides in the name order.
    d.colunasJuncao = {{QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("COALESCE(F.NOME, '')")}};
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, direita},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 210},
                 {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 100},
                 {QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 70, direita},
                 {QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("Nome do Fornecedor"), 220},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80}};
    const auto ordem = [](const char* coluna, const char* caixa, int tecla, const char* modo, int decrescente) {
        OrdemConsulta o{QString::fromUtf8(coluna), QString::fromUtf8(caixa), tecla, QString::fromUtf8(modo)};
        o.decrescente = decrescente;
        return o;
    };
    d.ordens = {ordem("NUMERO", "Consultar pelo Número        ( F2 )", Qt::Key_F2, "s", 1),
                ordem("NOME_FORNECEDOR", "Consultar pelo Fornecedor   ( F3 )", Qt::Key_F3, "n", 0),
                ordem("DOCUMENTO", "Consultar pelo Documento ( F4 )", Qt::Key_F4, "n", 1),
                ordem("EMISSAO", "Consultar pela Emissão       ( F5 )", Qt::Key_F5, "d", 1)};
    // The supplier order runs up the names but, within one supplier, down the
    // numbers (newest first): it orders by the name followed by the number's
    // complement, which a typed start of the name still finds.
    d.expressoes = {{QStringLiteral("ORDEM_FORNECEDOR"),
                     QStringLiteral("COALESCE(F.NOME, '') || LPAD(CAST(999999999 - D.NUMERO AS VARCHAR(10)), 10, '0')")}};
    d.ordens[1].coluna = QStringLiteral("ORDEM_FORNECEDOR");
    d.ordens[1].rotulo = QStringLiteral("Nome do Fornecedor");
    d.temNovo = false;
    d.leFiltro = false;
    d.asteriscoPesquisa = false;
    // What is typed (a letter, a digit or "#") finds the first row that
    // begins with it.
    d.localizaDigitado = true;
    d.ordens[0].naoEncontrado = QStringLiteral("Número da Despesa não Encontrado. Verifique...");
    d.ordens[1].naoEncontrado = QStringLiteral("Nome do Fornecedor não Encontrado. Verifique...");
    d.ordens[2].naoEncontrado = QStringLiteral("Número do Documento não Encontrado. Verifique...");
    d.ordens[3].naoEncontrado = QStringLiteral("Emissão da Despesa não Encontrada. Verifique...");
    d.digitacaoTrocaOrdem = false;
    d.ordenaPeloTitulo = true;
    return d;
}

Tfrmcons_despesa::Tfrmcons_despesa(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_despesa"), declaracao(), parent)
{
}
