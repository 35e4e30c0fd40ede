/*
 * Shows one postal shipment with its items and steps through the shipments of the same customer.
 * The constructor builds the form and at once loads NumeroDocumento, so that number must be set
 * before the view is created. Both the first load and the steps go through abrir, which reads the
 * header row and then the items by company and number. passo finds the neighbouring number from
 * the one on display in edtnumero, so that field serves as the current position.
 */
#include "parties/ucons_historico_cliente_ebct.h"

#include "frames/menu_principal.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "platform/db/query.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The only shipment types the view will show. abrir compares the stored text with these entries,
// so a change of case or accent here makes matching shipments show an empty type.
const QStringList tiposSedexHistorico{
    QStringLiteral("Encomenda Normal"),
    QStringLiteral("Encomenda Registrada"),
    QStringLiteral("Sedex a Cobrar Postagem + Peças"),
    QStringLiteral("Sedex a Cobrar Somente Peças"),
    QStringLiteral("Sedex a Cobrar Somente Postagem"),
    QStringLiteral("Sedex Pago"),
};
} // namespace

Tfrmcons_historico_cliente_ebct::Tfrmcons_historico_cliente_ebct(QWidget* parent)
    : TfrmVisaoHistorico(QStringLiteral("frmcons_historico_cliente_ebct"), QStringLiteral("Consulta dos EBCT'S..."),
                         parent)
{
    // Both queries have to exist before the rest: the items grid below is built on *qrit_ebct, and
    // abrir uses the two at the end of the constructor.
    query1 = novaConsulta();
    qrit_ebct = novaConsulta();
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    raiz->addLayout(g);
    edtnumero = campo(g, 0, 0, QStringLiteral("Número"), QStringLiteral("NUMERO"));
    QHBoxLayout* setas = setasPasso(btnanterior, btnproximo);
    g->addLayout(setas, 0, 1, Qt::AlignBottom | Qt::AlignLeft);
    campo(g, 0, 5, QStringLiteral("R$ Total"), QStringLiteral("TOTAL"), 2);
    campo(g, 1, 0, QStringLiteral("Cliente"), QStringLiteral("CLIENTE"));
    campo(g, 1, 1, QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("NOME_CLIENTE"), -1, 2);
    campo(g, 1, 3, QStringLiteral("Data Emissão"), QStringLiteral("EMISSAO"));
    campo(g, 1, 4, QStringLiteral("Contato"), QStringLiteral("CONTATO"));
    campo(g, 1, 5, QStringLiteral("Fone"), QStringLiteral("FONE_CLIENTE"));
    campo(g, 2, 0, QStringLiteral("Endereço"), QStringLiteral("ENDERECO_CLIENTE"), -1, 3);
    campo(g, 2, 3, QStringLiteral("Bairro"), QStringLiteral("BAIRRO_CLIENTE"), -1, 3);
    campo(g, 3, 0, QStringLiteral("Cep"), QStringLiteral("CEP_CLIENTE"));
    campo(g, 3, 1, QStringLiteral("Cidade"), QStringLiteral("CIDADE_CLIENTE"));
    campo(g, 3, 2, QStringLiteral("Estado"), QStringLiteral("ESTADO_CLIENTE"));
    campo(g, 3, 3, QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF_CLIENTE"));
    campo(g, 3, 4, QStringLiteral("Insc.Estadual / RG"), QStringLiteral("IE_RG_CLIENTE"));
    campo(g, 4, 0, QStringLiteral("Nota Fiscal"), QStringLiteral("NUMERO_NOTA_FISCAL"));
    campo(g, 4, 1, QStringLiteral("Controle Interno"), QStringLiteral("NUMERO_CONTROLE_INTERNO"));
    campo(g, 4, 2, QStringLiteral("Número do EBCT"), QStringLiteral("NUMERO_EBCT"), -1, 2);
    memo(g, 4, 4, QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"), 2);
    campo(g, 5, 0, QStringLiteral("Volume"), QStringLiteral("VOLUME"), 2);
    QLineEdit* dataSaida = campo(g, 5, 1, QStringLiteral("Data Saída"), QStringLiteral("DATA_SAIDA"));
    // Made by hand instead of through campo, since its text is not the plain column value: abrir
    // fills it after checking the type against the list.
    edttipo_sedex = new QLineEdit(this);
    edttipo_sedex->setObjectName(QStringLiteral("edttipo_sedex"));
    edttipo_sedex->setReadOnly(true);
    g->addWidget(new QLabel(QStringLiteral("Tipo de Sedex"), this), 5, 2);
    g->addWidget(edttipo_sedex, 5, 3, 1, 2);
    dbit_ebct = grade(QStringLiteral("dbit_ebct"), *qrit_ebct,
                      {ColunaHistorico("PRODUTO", "Produto", 70), ColunaHistorico("DESCRICAO", "Descrição do Produto", 320),
                       ColunaHistorico("UNIDADE", "UN", 40), ColunaHistorico("REFERENCIA", "Referência", 110),
                       ColunaHistorico("QUANTIDADE", "Quantidade", 90, ",0.000"),
                       ColunaHistorico("VALOR", "Valor", 90, ",0.00"), ColunaHistorico("TOTAL", "Total", 100, ",0.00")});
    raiz->addWidget(dbit_ebct, 1);
    subirParaCampo(dbit_ebct, dataSaida);
    QPushButton* sair = botaoSair(QStringLiteral("Sair"));
    raiz->addWidget(sair, 0, Qt::AlignRight);
    // F7 and F8 do the same as the two arrow buttons, which setasPasso created above; the actions
    // have to be declared after it so that the button pointers are set.
    declareAction(QStringLiteral("anterior"), {[this](ui::Trigger) { anterior(); }, btnanterior, Qt::Key_F7, false,
                                               false, edtnumero});
    declareAction(QStringLiteral("proximo"),
                  {[this](ui::Trigger) { proximo(); }, btnproximo, Qt::Key_F8, false, false, edtnumero});
    resize(1000, 620);
    // Comes last because abrir writes to the fields and opens the query behind the grid, which
    // must all be in place.
    abrir(NumeroDocumento);
}

Tfrmcons_historico_cliente_ebct::~Tfrmcons_historico_cliente_ebct() = default;

// Replaces the shipment on display. Both queries are closed before their SQL and parameters
// change, as the method runs again on each step. The customer is not part of the filter here; only
// passo limits the search to ClienteAtual.
void Tfrmcons_historico_cliente_ebct::abrir(int numero)
{
    query1->close();
    query1->setSql(QStringLiteral(
        "SELECT NUMERO, EMISSAO, CLIENTE, NOME_CLIENTE, FONE_CLIENTE, ENDERECO_CLIENTE, BAIRRO_CLIENTE, CEP_CLIENTE, "
        "CIDADE_CLIENTE, ESTADO_CLIENTE, CNPJ_CPF_CLIENTE, IE_RG_CLIENTE, CONTATO, VOLUME, DATA_SAIDA, OBSERVACAO, "
        "NUMERO_NOTA_FISCAL, NUMERO_CONTROLE_INTERNO, NUMERO_EBCT, TIPO_SEDEX, TOTAL FROM EBCT "
        "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    query1->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    query1->setInt(QStringLiteral("NUMERO"), numero);
    query1->open();
    mostrarLinha(*query1);
    // The field is read only when there is a row. Trimming removes padding: "Sedex Pago  " becomes
    // "Sedex Pago" and is shown, while a text outside the list leaves the field empty.
    const QString tipo = query1->isEmpty() ? QString() : query1->field(QStringLiteral("TIPO_SEDEX")).asString().trimmed();
    edttipo_sedex->setText(tiposSedexHistorico.contains(tipo) ? tipo : QString());
    qrit_ebct->close();
    qrit_ebct->setSql(QStringLiteral("SELECT PRODUTO, DESCRICAO, UNIDADE, REFERENCIA, QUANTIDADE, VALOR, TOTAL "
                                     "FROM IT_EBCT WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ"));
    qrit_ebct->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    qrit_ebct->setInt(QStringLiteral("NUMERO"), numero);
    qrit_ebct->open();
}

// Moves to the nearest number of the same customer and company, skipping the numbers of other
// customers. With shipments 3, 8 and 15 and 8 on display, going back takes the MAX below 8, which
// is 3, and going forward the MIN above 8, which is 15.
void Tfrmcons_historico_cliente_ebct::passo(bool paraTras)
{
    db::Query q(*trvisao, paraTras ? QStringLiteral("SELECT MAX(NUMERO) FROM EBCT WHERE EMPRESA = :EMPRESA "
                                                    "AND CLIENTE = :CLIENTE AND NUMERO < :NUMERO")
                                   : QStringLiteral("SELECT MIN(NUMERO) FROM EBCT WHERE EMPRESA = :EMPRESA "
                                                    "AND CLIENTE = :CLIENTE AND NUMERO > :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CLIENTE"), ClienteAtual);
    // The leading "0" turns an empty field into 0 and leaves a number unchanged: "12" becomes
    // "012", read in base 10 as 12. From an empty view, forward therefore finds the customer's
    // first shipment.
    q.setInt(QStringLiteral("NUMERO"), (QStringLiteral("0") + edtnumero->text().trimmed()).toInt());
    q.open();
    // MAX and MIN return one row even when nothing matches, with NULL in it. That is how either
    // end is noticed, and the shipment on display then stays.
    if (!q.field(0).isNull() && q.field(0).asInt() > 0)
        abrir(q.field(0).asInt());
    edtnumero->selectAll();
}

void Tfrmcons_historico_cliente_ebct::anterior()
{
    passo(true);
}

void Tfrmcons_historico_cliente_ebct::proximo()
{
    passo(false);
}
