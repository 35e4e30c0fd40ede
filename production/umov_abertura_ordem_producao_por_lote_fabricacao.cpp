/*
 * Lists the sales orders of a batch and turns the whole list into one production order. Filtering
 * fills lista_, which feeds the table, the totals, the double click and the generation, so these
 * work from the last filter and not from a fresh read. Generating settles which batch the new
 * order carries, asks before repeating a batch, writes inside one transaction and then opens the
 * garment order screen. Global variables carry values to the other forms, so they are set just
 * before each form opens.
 */
#include "production/umov_abertura_ordem_producao_por_lote_fabricacao.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/uconsulta.h"
#include "frames/uprogresso.h"
#include "parties/campos_parte.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "services/sistema.h"
#include "services/udm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString tituloAbertura = QStringLiteral("Abertura da Ordem de Produção por Lote de Fabricação...");

// Reads a whole number and gives 0 for whatever is not one. The "0" in front makes blank text
// parse as 0 and keeps the result from being negative: "15" becomes "015" and gives 15, while "-5"
// becomes "0-5", fails and gives 0.
int numeroDoTexto(const QString& t)
{
    bool ok = false;
    const int n = (QStringLiteral("0") + t.trimmed()).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

Tfrmmov_abertura_ordem_producao_por_lote_fabricacao::Tfrmmov_abertura_ordem_producao_por_lote_fabricacao(
    QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_abertura_ordem_producao_por_lote_fabricacao"), parent)
{
    setObjectName(QStringLiteral("frmmov_abertura_ordem_producao_por_lote_fabricacao"));
    setWindowTitle(tituloAbertura);
    TituloTelaAtiva = tituloAbertura;
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);
    auto* linhaLote = new QHBoxLayout;
    linhaLote->addWidget(new QLabel(QStringLiteral("Nº Lote"), this));
    edtlote_fabricacao = new QLineEdit(this);
    edtlote_fabricacao->setObjectName(QStringLiteral("edtlote_fabricacao"));
    edtlote_fabricacao->setAlignment(Qt::AlignRight);
    edtlote_fabricacao->setMaxLength(8);
    edtlote_fabricacao->setMaximumWidth(100);
    // Batch numbers are digits; upper case as every text of the screen.
    connect(edtlote_fabricacao, &QLineEdit::textEdited, edtlote_fabricacao, [this](const QString& t) {
        // setText does not emit textEdited, so this handler does not call itself. It is called
        // only when the case differs because setText also moves the cursor to the end.
        if (t != t.toUpper())
            edtlote_fabricacao->setText(t.toUpper());
    });
    linhaLote->addWidget(edtlote_fabricacao);
    linhaLote->addStretch(1);
    raiz->addLayout(linhaLote);

    dbpedido_venda = new QTableWidget(this);
    dbpedido_venda->setObjectName(QStringLiteral("dbpedido_venda"));
    dbpedido_venda->setColumnCount(6);
    dbpedido_venda->setHorizontalHeaderLabels({QStringLiteral("Nº Pedido"), QStringLiteral("Ord. Compra"),
                                               QStringLiteral("Cliente"), QStringLiteral("Razão Social / Nome do Cliente"),
                                               QStringLiteral("Quantidade"), QStringLiteral("Total")});
    dbpedido_venda->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbpedido_venda->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbpedido_venda->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbpedido_venda->verticalHeader()->hide();
    // One width for each of the six columns; they add up to 855, which fits the minimum width of
    // 880 set below. A new column needs an entry here, in the headings, in the loop limit and in
    // mostrarLista.
    const int larguras[] = {75, 120, 70, 380, 100, 110};
    for (int c = 0; c < 6; ++c)
        dbpedido_venda->setColumnWidth(c, larguras[c]);
    dbpedido_venda->setMinimumWidth(880);
    raiz->addWidget(dbpedido_venda, 1);

    auto* linhaTotais = new QHBoxLayout;
    linhaTotais->addStretch(1);
    linhaTotais->addWidget(new QLabel(QStringLiteral("Totais ==>"), this));
    edtquantidade = new QLineEdit(this);
    edtquantidade->setObjectName(QStringLiteral("edtquantidade"));
    edttotal = new QLineEdit(this);
    edttotal->setObjectName(QStringLiteral("edttotal"));
    // The totals are filled by the program alone: they cannot be edited, and they take no focus,
    // so Tab passes them by.
    for (QLineEdit* e : {edtquantidade, edttotal}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(110);
        linhaTotais->addWidget(e);
    }
    raiz->addLayout(linhaTotais);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnfiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    btnfiltrar->setObjectName(QStringLiteral("btnfiltrar"));
    btngerar = new QPushButton(QStringLiteral("&Gerar"), this);
    btngerar->setObjectName(QStringLiteral("btngerar"));
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btnfiltrar, btngerar, btnlimpar, btnSair})
        botoes->addWidget(b);
    raiz->addLayout(botoes);
    connect(btnfiltrar, &QPushButton::clicked, this, [this] { btnfiltrarClick(); });
    connect(btngerar, &QPushButton::clicked, this, [this] { btngerarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // btnlimpar is handed over here together with F5, which is why it has no clicked connection
    // beside the other buttons.
    declareAction(QStringLiteral("limpar"),
                  {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5, true, true});
    connect(dbpedido_venda, &QTableWidget::cellDoubleClicked, this, [this] { dbpedido_vendaDblClick(); });
    // In the list Enter opens the order; Up on its first row goes back to the batch.
    keys().addAction({Qt::Key_Return, Qt::NoModifier, [this] { dbpedido_vendaDblClick(); }, false, dbpedido_venda});
    keys().addAction({Qt::Key_Enter, Qt::KeypadModifier, [this] { dbpedido_vendaDblClick(); }, false, dbpedido_venda});
    keys().addAction({Qt::Key_Up, Qt::NoModifier,
                      [this] {
                          // currentRow is -1 when there is no current cell, so Up in an empty list
                          // also returns to the batch field. The column is raised to 0 for the
                          // same reason.
                          if (dbpedido_venda->currentRow() <= 0)
                              edtlote_fabricacao->setFocus();
                          else
                              dbpedido_venda->setCurrentCell(dbpedido_venda->currentRow() - 1,
                                                             std::max(dbpedido_venda->currentColumn(), 0));
                      },
                      false, dbpedido_venda});
    // The handler is empty on purpose of the binding: Ctrl+Delete in the list removes no row, and
    // the rows stay in step with lista_.
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbpedido_venda});
    TeclasAjudaHistoricoCliente(*this);
    resize(940, 560);
}

// Starts from the same cleared state the button gives, with the cursor ready in the batch field.
void Tfrmmov_abertura_ordem_producao_por_lote_fabricacao::screenShown()
{
    btnlimparClick();
}

// A result of 0 means that no usable batch was typed; callers test for a value above 0.
int Tfrmmov_abertura_ordem_producao_por_lote_fabricacao::loteDigitado() const
{
    return numeroDoTexto(edtlote_fabricacao->text());
}

// Tells whether the company works by manufacturing batch. The comparison is exact, so a different
// spelling or case of TIPO_LOTE counts as no. When it is true, filtering demands a batch number;
// otherwise the batch may be left blank.
bool Tfrmmov_abertura_ordem_producao_por_lote_fabricacao::fabricacao() const
{
    return ParsisEmpresaAtual().texto(parsis::Coluna::TIPO_LOTE) == QLatin1String("Lote Fabricacao");
}

// Empties lista_ and the table together, since the double click and the generation read lista_ by
// row. ordemGerada_ is kept, so the last order's number can still be asked for after clearing.
void Tfrmmov_abertura_ordem_producao_por_lote_fabricacao::btnlimparClick()
{
    lista_ = {};
    dbpedido_venda->setRowCount(0);
    edtlote_fabricacao->clear();
    edtquantidade->clear();
    edttotal->clear();
    edtlote_fabricacao->setFocus();
}

// Row i of the table shows entry i of lista_.pedidos, and dbpedido_vendaDblClick depends on that
// match. Turning on sorting in the table would make it open the wrong order.
void Tfrmmov_abertura_ordem_producao_por_lote_fabricacao::mostrarLista()
{
    dbpedido_venda->setRowCount(static_cast<int>(lista_.pedidos.size()));
    for (int i = 0; i < static_cast<int>(lista_.pedidos.size()); ++i) {
        const PedidoLote& p = lista_.pedidos[static_cast<size_t>(i)];
        const QStringList textos{QString::number(p.numero), p.numeroPedido, QString::number(p.cliente),
                                 p.nomeCliente.left(70), os::formatNumber(p.quantidade, 3),
                                 os::formatNumber(p.total, 2)};
        for (int c = 0; c < textos.size(); ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            // Numbers go to the right: order, client, quantity and total, which are columns 0, 2,
            // 4 and 5. The purchase order in column 1 is text and stays on the left.
            if (c == 0 || c == 2 || c >= 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it when the cell is replaced or
            // the row is removed.
            dbpedido_venda->setItem(i, c, item);
        }
    }
    // The totals come ready in lista_ and are not added up from the rows here.
    edttotal->setText(os::formatNumber(lista_.total, 2));
    edtquantidade->setText(os::formatNumber(lista_.quantidade, 3));
    if (!lista_.pedidos.empty())
        dbpedido_venda->setCurrentCell(0, 0);
}

// Reloads the list from the database. The company parameters are opened again first, because
// fabricacao() decides both whether the batch is required and how the orders are selected.
void Tfrmmov_abertura_ordem_producao_por_lote_fabricacao::btnfiltrarClick()
{
    AbrirParametrosEmpresa();
    const int lote = loteDigitado();
    if (fabricacao() && lote <= 0) {
        MensagemAtencao(QStringLiteral("Lote de Fabricação não Informado. Verifique..."));
        edtlote_fabricacao->setFocus();
        return;
    }
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Pedidos dos Clientes. Aguarde..."), true);
    {
        // The read has a short transaction of its own, finished before the table is filled, so
        // none stays open while the user looks at the list.
        db::Transaction trgeral(dm->Interbase, db::readCommittedNoWait());
        lista_ = ListarPedidosLote(trgeral, EmpresaAtual, fabricacao(), lote);
        trgeral.commit();
    }
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
    mostrarLista();
    dbpedido_venda->setFocus();
}

// Opens the sales order of the current row. The row is checked against lista_, which also covers
// -1, the value when no cell is current.
void Tfrmmov_abertura_ordem_producao_por_lote_fabricacao::dbpedido_vendaDblClick()
{
    const int linha = dbpedido_venda->currentRow();
    if (lista_.pedidos.empty() || linha < 0 || linha >= static_cast<int>(lista_.pedidos.size())) {
        MensagemAtencao(QStringLiteral("Não Existem Pedidos a serem exibidos. Verifique..."));
        dbpedido_venda->setFocus();
        return;
    }
    const PedidoLote& p = lista_.pedidos[static_cast<size_t>(linha)];
    // The history form is opened without arguments, so the order and the client go through these
    // globals and must be set before the call.
    NumeroDocumento = p.numero;
    ClienteAtual = p.cliente;
    // Lives until the end of the method, so its restoring work happens after AbrirFormulario
    // returns.
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente_pedido_venda"), nullptr, true);
}

// Works in steps that can each end it early: a list must exist, the user confirms, the batch is
// settled, a repeated batch is confirmed, and only then is the order written. Nothing is saved
// before AbrirOrdemProducaoLote.
void Tfrmmov_abertura_ordem_producao_por_lote_fabricacao::btngerarClick()
{
    if (lista_.pedidos.empty()) {
        MensagemAtencao(QStringLiteral("Não Existem Pedidos para Gerar a Ordem de Produção. Verifique..."));
        edtlote_fabricacao->setFocus();
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Realmente Gerar a Ordem de Produção ?")))
        return;
    const int lote = loteDigitado();
    // Two batch values are kept apart: lote is what the field holds, loteOrdem is what the new
    // order will carry. With 45 in the field both are 45; with a blank field and 120 given at the
    // prompt, lote stays 0 and loteOrdem is 120.
    std::optional<int> loteOrdem;
    if (lote > 0) {
        loteOrdem = lote;
    } else if (Confirmar(QStringLiteral("Deseja informar o Lote para a Ordem de Produção ?"))) {
        // The prompt opens empty; Esc leaves the order without a batch.
        ModoPesquisa = QStringLiteral("s");
        RotuloPesquisa = QStringLiteral("Digite o Lote da Ordem de Produção.");
        TextoPesquisa.clear();
        bool confirmado = false;
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            confirmado = MostrarConsulta();
        }
        // The answer is copied out and the shared text cleared at once, so it does not linger for
        // the next search. A confirmed answer that is blank or not a number gives 0 and leaves the
        // order without a batch.
        const int digitado = numeroDoTexto(TextoPesquisa);
        TextoPesquisa.clear();
        if (confirmado && digitado > 0)
            loteOrdem = digitado;
    }
    if (loteOrdem) {
        bool existe = false;
        {
            // This block closes the transaction before the question below, so none waits on the
            // user's answer. A batch already used is only a warning, and an order without a batch
            // skips the check.
            db::Transaction trgeral(dm->Interbase, db::readCommittedNoWait());
            existe = ExisteOrdemProducaoLote(trgeral, EmpresaAtual, *loteOrdem);
            trgeral.commit();
        }
        if (existe && !Confirmar(QStringLiteral("Já existe Ordem de Produção para o Lote %1. Deseja gerar outra?")
                                     .arg(*loteOrdem)))
            return;
    }
    // Every listed order is sent, whatever rows are selected in the table.
    std::vector<int> pedidos;
    for (const PedidoLote& p : lista_.pedidos)
        pedidos.push_back(p.numero);
    int numero = 0;
    {
        // The order is opened under a single transaction, so it is committed whole or not at all.
        // If a record is in use, the work is rolled back and the method returns with the list and
        // ordemGerada_ unchanged, so the user can try again.
        db::Transaction trordem_producao(dm->Interbase, db::readCommittedNoWait());
        try {
            numero = AbrirOrdemProducaoLote(trordem_producao, EmpresaAtual, fabricacao(), lote, loteOrdem, pedidos,
                                            HojeEstacao());
            trordem_producao.commit();
        } catch (const ErroRegistroEmUso& e) {
            trordem_producao.rollback();
            MensagemAtencao(e.mensagem());
            return;
        }
    }
    // Reached only after the commit, so the number kept and logged belongs to an order that is
    // really stored.
    ordemGerada_ = numero;
    GravarLogSistema(UsuarioAtual, TelaAtual, QStringLiteral("Número ") + QString::number(numero),
                     QStringLiteral("Inclusão"), QStringLiteral("Pendente"));
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmmov_ordem_producao_faccao"), nullptr, true);
}
