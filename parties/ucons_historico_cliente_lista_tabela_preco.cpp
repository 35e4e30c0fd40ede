/*
 * Shows the price list with the highest number in the current company: its header, fourteen lines
 * of general sale conditions and its items. The constructor builds the empty form, and screenShown
 * asks ListaPrecoHistorico for the number, then reads header and items with it. The customer plays
 * no part in the choice.
 */
#include "parties/ucons_historico_cliente_lista_tabela_preco.h"

#include "frames/menu_principal.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Runs in the caller's transaction. The highest number wins, whatever the start date or the
// INATIVO mark of the list. MAX returns a row even for a company without lists, so the field can
// be read without testing for an empty result; screenShown takes 0 as no list.
int ListaPrecoHistorico(db::Transaction& tr, int empresa)
{
    db::Query ultima(tr, QStringLiteral("SELECT MAX(NUMERO) FROM LISTA_TABELA_PRECO WHERE EMPRESA = :EMPRESA"));
    ultima.setInt(QStringLiteral("EMPRESA"), empresa);
    ultima.open();
    return ultima.field(0).asInt();
}

Tfrmcons_historico_cliente_lista_tabela_preco::Tfrmcons_historico_cliente_lista_tabela_preco(QWidget* parent)
    : TfrmVisaoHistorico(QStringLiteral("frmcons_historico_cliente_lista_tabela_preco"),
                         QStringLiteral("Consulta da Lista da Tabela de Preços..."), parent)
{
    AbrirParametrosEmpresa();
    query1 = novaConsulta();
    qrit_lista_tabela_preco = novaConsulta();
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    campo(g, 0, 0, QStringLiteral("Número"), QStringLiteral("NUMERO"));
    QLineEdit* vigencia = campo(g, 0, 1, QStringLiteral("Data Vigência"), QStringLiteral("DATA_INICIO_VIGENCIA"));
    campo(g, 0, 2, QStringLiteral("Número da Lista"), QStringLiteral("NUMERO_LISTA"));
    campo(g, 0, 3, QStringLiteral("Descrição da Lista da Tabela de Preço"), QStringLiteral("DESCRICAO_LISTA"));
    marcador(g, 0, 4, QStringLiteral("Inativo"), QStringLiteral("INATIVO"));
    g->setColumnStretch(3, 1);
    raiz->addLayout(g);
    auto* condicoes = new QGroupBox(QStringLiteral(" Condições Gerais de Venda "), this);
    auto* gc = new QGridLayout(condicoes);
    // Two conditions per row, with the number padded to two digits: i = 5 gives row 2, column 1
    // and OBSERVACAO_06. The count of 14 has to agree with the loop in screenShown that selects
    // these columns.
    for (int i = 0; i < 14; ++i)
        campo(gc, i / 2, i % 2, QString(), QStringLiteral("OBSERVACAO_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    raiz->addWidget(condicoes);
    dbitens = grade(QStringLiteral("dbit_lista_tabela_preco"), *qrit_lista_tabela_preco,
                    {ColunaHistorico("PRODUTO", "Código", 70),
                     ColunaHistorico("DESCRICAO", "Descrição do Produto", 320),
                     ColunaHistorico("UNIDADE", "UN", 40), ColunaHistorico("REFERENCIA", "Referência", 110),
                     ColunaHistorico("VERSAO", "V", 35),
                     ColunaHistorico("PRECO_VENDA", "Preço", 90, ",0.00"),
                     ColunaHistorico("PESO_LIQUIDO", "Peso", 80, ",0.00"),
                     ColunaHistorico("IPI", "% IPI", 60, ",0.00")});
    raiz->addWidget(dbitens, 1);
    subirParaCampo(dbitens, vigencia, 0);
    QPushButton* sair = botaoSair(QStringLiteral("Sair"));
    raiz->addWidget(sair, 0, Qt::AlignRight);
    resize(1000, 640);
}

Tfrmcons_historico_cliente_lista_tabela_preco::~Tfrmcons_historico_cliente_lista_tabela_preco() = default;

// Loads the list once the view is visible, so the warning about a missing list appears over it.
void Tfrmcons_historico_cliente_lista_tabela_preco::screenShown()
{
    const int numero = ListaPrecoHistorico(*trvisao, EmpresaAtual);
    if (numero == 0) {
        MensagemAtencao(QStringLiteral("Não há Nenhuma Lista de Tabela de Preços para o Cliente. Verifique..."));
        // Queued so that the window closes after this call has returned to the event loop, not
        // while it is still being shown. The return below leaves both queries unopened.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // Builds the same names as the form, OBSERVACAO_01 to OBSERVACAO_14; here i starts at 1, so
    // nothing is added to it.
    QString colunas = QStringLiteral("NUMERO, NUMERO_LISTA, DESCRICAO_LISTA, DATA_INICIO_VIGENCIA, INATIVO");
    for (int i = 1; i <= 14; ++i)
        colunas += QStringLiteral(", OBSERVACAO_%1").arg(i, 2, 10, QLatin1Char('0'));
    query1->setSql(QStringLiteral("SELECT ") + colunas +
                   QStringLiteral(" FROM LISTA_TABELA_PRECO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    query1->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    query1->setInt(QStringLiteral("NUMERO"), numero);
    query1->open();
    mostrarLinha(*query1);
    // The items use the number found above, so header and items belong to the same list, and SEQ
    // keeps them in the order of the list.
    qrit_lista_tabela_preco->setSql(QStringLiteral(
        "SELECT PRODUTO, DESCRICAO, UNIDADE, REFERENCIA, VERSAO, PRECO_VENDA, PESO_LIQUIDO, IPI "
        "FROM IT_LISTA_TABELA_PRECO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ"));
    qrit_lista_tabela_preco->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    qrit_lista_tabela_preco->setInt(QStringLiteral("NUMERO"), numero);
    qrit_lista_tabela_preco->open();
}
