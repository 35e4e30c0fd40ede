/*
 * Declares a lookup over RECEBER limited to titles that still have a balance and whose collection
 * instruction permits bank discounting, and answers the chosen title's key in shared variables.
 * The constructor hands the declaration to the base, then picks up the order check boxes and
 * starts in number order. On a choice, five columns of the current row are copied out; with no
 * current row the variables keep their earlier values.
 */
#include "receivables/ucons_titulo_receber_desconto_duplicata.h"

#include "frames/menu_principal.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"

#include <QCheckBox>

DeclaracaoConsulta Tfrmcons_titulo_receber_desconto_duplicata::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta dos Títulos a Receber com Desconto em Duplicata...");
    d.tabela = QStringLiteral("RECEBER");
    d.apelido = QStringLiteral("R");
    d.chave = QStringLiteral("NUMERO");
    // Titles of one number are told apart by kind, customer, series and
    // instalment: the order walks the title's own index.
    d.chaveLinha = QStringLiteral("DOCUMENTO,CLIENTE,SERIE,SEQ");
    d.descricao = QStringLiteral("NOME_CLIENTE");
    // The name is an expression over the title's own row, with null turned into empty text, so
    // listing it needs no join to the customer table.
    d.colunasJuncao = {
        {QStringLiteral("NOME_CLIENTE"), QStringLiteral("COALESCE(R.CLIENTE_NOME, '')")}};
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("DOCUMENTO"), QStringLiteral("Doc"), 35},
                 {QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, direita},
                 {QStringLiteral("SERIE"), QStringLiteral("Série"), 40, direita},
                 {QStringLiteral("SEQ"), QStringLiteral("Parcela"), 50, direita},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80},
                 {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 55, direita},
                 {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Razão Social / Nome do Cliente"), 280},
                 {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 80},
                 {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90, direita, QStringLiteral(",0.00")}};
    OrdemConsulta numero{QStringLiteral("NUMERO"), QStringLiteral("Consultar pelo Número   ( F2 )"), Qt::Key_F2,
                         QStringLiteral("s")};
    numero.rotulo = QStringLiteral("Número");
    OrdemConsulta cliente{QStringLiteral("NOME_CLIENTE"), QStringLiteral("Consultar pelo Cliente  ( F3 )"), Qt::Key_F3};
    cliente.rotulo = QStringLiteral("Razão Social / Nome do Cliente");
    // Positions matter here: the constructor takes check box 0 as the number order and box 1 as
    // the customer order, and opens with order 0.
    d.ordens = {numero, cliente};
    d.temNovo = false;
    d.leFiltro = false;
    d.contemComLike = true;
    // The text begins with AND because it extends a WHERE clause. A title with no matching
    // instruction in its own company fails the EXISTS and is left out.
    d.condicoes = [] {
        // The instruction as a condition, not a join: the titles alone walk
        // their index in the order listed.
        return CondicoesConsulta{QStringLiteral(" AND R.SALDO > 0 AND EXISTS (SELECT 1 FROM INSTRUCAO_COBRANCA I "
                                                "WHERE I.EMPRESA = R.EMPRESA AND I.CADASTRO = R.INSTRUCAO_COBRANCA "
                                                "AND I.PERMITE_DESCONTAR_TITULO_BANCO = '2')"),
                                 {}};
    };
    return d;
}

Tfrmcons_titulo_receber_desconto_duplicata::Tfrmcons_titulo_receber_desconto_duplicata(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_titulo_receber_desconto_duplicata"), declaracao(), parent)
{
    // value() answers null for a position that does not exist, hence the test before the box is
    // checked.
    cbnumero = caixasOrdem.value(0);
    cbcliente = caixasOrdem.value(1);
    if (cbnumero)
        cbnumero->setChecked(true);
    janela().definirOrdem(0);
}

void Tfrmcons_titulo_receber_desconto_duplicata::aoEscolher()
{
    const JanelaConsulta& j = janela();
    const int linha = j.currentRow();
    if (linha < 0)
        return;
    // Columns are found by field name, so reordering the declared columns is harmless, but the
    // five fields read below must stay among them.
    auto valor = [&](const char* campo) { return j.value(linha, j.columnIndex(QLatin1String(campo))); };
    TipoDocumento = valor("DOCUMENTO").toString();
    SerieDocumento = valor("SERIE").toString();
    NumeroDocumento = valor("NUMERO").toInt();
    SequenciaDocumento = valor("SEQ").toInt();
    ClienteAtual = valor("CLIENTE").toInt();
}
