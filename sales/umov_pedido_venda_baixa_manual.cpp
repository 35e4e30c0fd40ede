/*
 * Lists the pending sales orders of a chosen customer, lets the user mark some of them and writes
 * each marked one off with an invoice number and date typed at that moment. The rows live in
 * lista_, and the grid is a picture of it: handlers change lista_ and then call mostrarLista() to
 * redraw, so grid row n is always read as lista_[n]. Filtering reads through the screen's own
 * transaction, while the write-off is handed the connection instead. Prompts and lookups exchange
 * their text with this screen through shared globals, which are set just before the window opens
 * and read just after it returns.
 */
#include "sales/umov_pedido_venda_baixa_manual.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/campos_dialogo.h"
#include "frames/dialogos.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/uconsulta.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/report/format.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

Tfrmmov_pedido_venda_baixa_manual::Tfrmmov_pedido_venda_baixa_manual(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_pedido_venda_baixa_manual"), parent)
{
    setWindowTitle(QStringLiteral("Baixa Manual dos Pedidos de Venda ( Pendentes )..."));
    // Shared global, written again after the customer lookup, the F1 and F2 windows and the
    // write-off prompts return, as those windows may have left their own title in it.
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    // Read committed lets this one transaction stay open while the screen is used: a later filter
    // can still see what others committed after it started. No-wait means a lock conflict fails at
    // once instead of blocking the screen.
    tr_ = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    tr_->start();

    auto* raiz = new QVBoxLayout(this);
    cliente = new CampoCodigoRelatorio(cadastros::cliente(), this);
    // The field borrows the transaction, which tr_ still owns, so the transaction has to be
    // created before this point.
    cliente->transacao = tr_.get();
    cliente->criarControles(this, QStringLiteral("cliente"), QStringLiteral("nome_cliente"), QStringLiteral("Cliente"),
                            QStringLiteral("Nome / Razão Social do Cliente"));
    auto* linhaCliente = new QHBoxLayout;
    linhaCliente->addWidget(cliente->rotulo);
    linhaCliente->addWidget(cliente->edit);
    linhaCliente->addWidget(cliente->botao);
    linhaCliente->addWidget(cliente->rotuloNome);
    linhaCliente->addWidget(cliente->nome, 1);
    raiz->addLayout(linhaCliente);
    cliente->edit->setMaximumWidth(90);
    cliente->edit->installEventFilter(this);
    // The search globals are shared between screens, so they are emptied before the lookup opens;
    // otherwise text, filter or code left by an earlier search could carry over. F4 in the code
    // field clicks this button and so takes the same path.
    connect(cliente->botao, &QToolButton::clicked, this, [this] {
        // The lookup of this screen starts from nothing.
        TextoPesquisa.clear();
        FiltroPesquisa.limpar();
        CodigoSelecionado = 0;
        cliente->pesquisar();
        TituloTelaAtiva = windowTitle();
        cliente->edit->setFocus(Qt::OtherFocusReason);
        cliente->edit->selectAll();
    });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { cliente->botao->click(); }, false, cliente->edit});

    auto* dica = new QLabel(QStringLiteral("Duplo clique nos pedidos que deseja Baixar."), this);
    dica->setStyleSheet(QStringLiteral("color: red;"));
    raiz->addWidget(dica);
    RxDBGrid1 = new QTableWidget(0, 8, this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    // The column positions are used as plain numbers elsewhere: 2 is the customer code, 3 the name
    // that stretches, 4 to 6 the amounts and 7 the selection mark. Moving a column means changing
    // the key handling and the alignment in mostrarLista() too.
    RxDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Pedido"), QStringLiteral("Emissão"), QStringLiteral("Cliente"),
                                          QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("Total"),
                                          QStringLiteral("Qtde Pend."), QStringLiteral("Total Pend."),
                                          QStringLiteral(" ")});
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    RxDBGrid1->verticalHeader()->hide();
    RxDBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: black; color: white; }"));
    RxDBGrid1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    RxDBGrid1->setColumnWidth(7, 24);
    RxDBGrid1->installEventFilter(this);
    raiz->addWidget(RxDBGrid1, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    const auto botao = [this, botoes](const QString& texto, const QString& nome) {
        return BotoesReceber(this, botoes, {{texto, nome}})[0];
    };
    btnfiltrar = botao(QStringLiteral("&Filtrar"), QStringLiteral("btnfiltrar"));
    btnGravar = botao(QStringLiteral("&Baixar"), QStringLiteral("btnGravar"));
    btnlimpar = botao(QStringLiteral("Limpar"), QStringLiteral("btnlimpar"));
    btnsair = botao(QStringLiteral("Sair"), QStringLiteral("btnsair"));
    raiz->addLayout(botoes);
    // Filtering reads the customer: the field being typed in is left first,
    // and a code its rule refuses lists nothing.
    declareAction(QStringLiteral("filtrar"), {[this](ui::Trigger) { btnfiltrarClick(); }, btnfiltrar, 0, false, true, {}});
    declareAction(QStringLiteral("baixar"),
                  {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, Qt::Key_F10, false, true, {}});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnsair});
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    connect(RxDBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { pm_seleciona_registroClick(); });
    // Ctrl+Delete is bound to an empty action on the grid; removing a row goes through plain
    // Delete in eventFilter(), which asks first.
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, RxDBGrid1});
    // Enter goes along the row as Tab does; in the selection column of a
    // blank row the list is done: on to "Baixar".
    AoEnterNaGrade(this, RxDBGrid1, [this] {
        // A blank row is recognised here by its customer code being 0. On an order row, Enter in
        // column 7 goes to column 0 of the next row, and on the last row it stays where it is.
        const int linha = RxDBGrid1->currentRow(), coluna = RxDBGrid1->currentColumn();
        if (coluna == 7 && (linha < 0 || linha >= lista_.size() || lista_[linha].pedido.cliente == 0)) {
            btnGravar->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (coluna + 1 < RxDBGrid1->columnCount())
            RxDBGrid1->setCurrentCell(linha, coluna + 1);
        else if (linha + 1 < RxDBGrid1->rowCount())
            RxDBGrid1->setCurrentCell(linha + 1, 0);
    });
    keys().addAction({Qt::Key_F1, Qt::NoModifier,
                      [this] {
                          AbrirFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"), nullptr, true);
                          TituloTelaAtiva = windowTitle();
                      },
                      false, {}});
    keys().addAction({Qt::Key_F2, Qt::NoModifier,
                      [this] {
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                          TituloTelaAtiva = windowTitle();
                      },
                      false, {}});
    resize(1000, 600);
}

Tfrmmov_pedido_venda_baixa_manual::~Tfrmmov_pedido_venda_baixa_manual() = default;

void Tfrmmov_pedido_venda_baixa_manual::screenShown()
{
    cliente->edit->setFocus(Qt::OtherFocusReason);
}

// Ends the transaction used for listing. Write-offs are not passed tr_, so rolling it back here
// does not undo them.
void Tfrmmov_pedido_venda_baixa_manual::screenClosing()
{
    if (tr_->isActive())
        tr_->rollback();
}

bool Tfrmmov_pedido_venda_baixa_manual::eventFilter(QObject* objeto, QEvent* evento)
{
    // The selection is delayed to the next turn of the event loop because a mouse click that gives
    // the focus also places the cursor afterwards, which would drop a selection made right now.
    // The edit is the timer's context, so nothing runs if it is destroyed first.
    if (objeto == cliente->edit) {
        // Leaving the code runs the field's own rule.
        if (evento->type() == QEvent::FocusIn)
            QTimer::singleShot(0, cliente->edit, [this] { cliente->edit->selectAll(); });
    } else if (objeto == RxDBGrid1 && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // Space toggles the mark only in the selection column; elsewhere the key goes on to the
        // base filter.
        if (tecla->modifiers() == Qt::NoModifier && tecla->key() == Qt::Key_Space &&
            RxDBGrid1->currentColumn() == 7) {
            pm_seleciona_registroClick();
            return true;
        }
        if (tecla->modifiers() == Qt::NoModifier && tecla->key() == Qt::Key_Delete) {
            excluirLinha();
            return true;
        }
        // Down past the last order opens a blank row, from which Enter in the
        // selection column reaches "Baixar".
        if (tecla->modifiers() == Qt::NoModifier && tecla->key() == Qt::Key_Down &&
            RxDBGrid1->currentRow() == RxDBGrid1->rowCount() - 1) {
            // Also reached with an empty grid: the current row is -1 and the row count 0, so -1
            // equals 0 - 1 and a first blank row is opened. Returning true keeps the table from
            // handling Down as well.
            acrescentarLinhaEmBranco();
            return true;
        }
        // Left from the customer code skips the issue date and lands on the order number.
        if (tecla->modifiers() == Qt::NoModifier && tecla->key() == Qt::Key_Left && RxDBGrid1->currentColumn() == 2) {
            RxDBGrid1->setCurrentCell(RxDBGrid1->currentRow(), 0);
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}

void Tfrmmov_pedido_venda_baixa_manual::btnlimparClick()
{
    lista_.clear();
    mostrarLista();
    cliente->limpar();
    cliente->edit->setFocus(Qt::OtherFocusReason);
}

// Replaces the whole list with the customer's pending orders, so marks made before are lost and
// each row starts unmarked. The first row is selected so that Space and Delete have a current row
// to act on.
void Tfrmmov_pedido_venda_baixa_manual::btnfiltrarClick()
{
    tr_->ensureActive();
    lista_.clear();
    for (const PedidoPendenteBaixa& p : ListarPedidosPendentesBaixa(*tr_, EmpresaAtual, cliente->valor()))
        lista_ << LinhaBaixa{p, false};
    mostrarLista();
    if (!lista_.isEmpty())
        RxDBGrid1->selectRow(0);
    RxDBGrid1->setFocus(Qt::OtherFocusReason);
}

// Rebuilds the grid from lista_. Emptying the table loses the current cell, so its row is
// remembered first and restored in column 0, provided the list still reaches that far: after
// deleting row 4 of rows 0 to 4, index 4 is no longer below the size 4 and nothing is restored.
void Tfrmmov_pedido_venda_baixa_manual::mostrarLista()
{
    const int atual = RxDBGrid1->currentRow();
    RxDBGrid1->setUpdatesEnabled(false);
    RxDBGrid1->setRowCount(0);
    for (const LinhaBaixa& l : std::as_const(lista_)) {
        const int linha = RxDBGrid1->rowCount();
        RxDBGrid1->insertRow(linha);
        // A row without an order gets eight empty texts, one per column, rather than zeros and an
        // empty date.
        const QStringList textos = l.pedido.pedido <= 0 ? QStringList(8, QString()) : QStringList{QString::number(l.pedido.pedido),
                                 l.pedido.emissao.toString(QStringLiteral("dd/MM/yyyy")),
                                 QString::number(l.pedido.cliente),
                                 l.pedido.nomeCliente,
                                 report::formatNumber(l.pedido.total, QStringLiteral(",0.00")),
                                 report::formatNumber(l.pedido.quantidade, QStringLiteral(",0.00")),
                                 report::formatNumber(l.pedido.totalPendente, QStringLiteral(",0.00")),
                                 l.selecionado ? QStringLiteral("✔") : QString()};
        for (int c = 0; c < textos.size(); ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            if (c == 0 || c == 2 || (c >= 4 && c <= 6))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            RxDBGrid1->setItem(linha, c, item);
        }
    }
    RxDBGrid1->setUpdatesEnabled(true);
    if (atual >= 0 && atual < lista_.size())
        RxDBGrid1->setCurrentCell(atual, 0);
}

// Works on the current row, which lets the double click and the Space key share it. The blank row
// and an empty list get the message instead of a mark.
void Tfrmmov_pedido_venda_baixa_manual::pm_seleciona_registroClick()
{
    const int linha = RxDBGrid1->currentRow();
    if (linha < 0 || linha >= lista_.size() || lista_[linha].pedido.pedido < 1) {
        MensagemAtencao(QStringLiteral("Não Existem Pedidos a serem Selecionados. Verifique..."));
        return;
    }
    lista_[linha].selecionado = !lista_[linha].selecionado;
    mostrarLista();
}

void Tfrmmov_pedido_venda_baixa_manual::excluirLinha()
{
    const int linha = RxDBGrid1->currentRow();
    // The blank row at the end holds no order: nothing to delete, nothing asked.
    if (linha < 0 || linha >= lista_.size() || lista_[linha].pedido.pedido < 1)
        return;
    // The order only leaves lista_; no database call is made here, so filtering again brings it
    // back while it is still pending.
    if (Confirmar(QStringLiteral("Confirma a exclusão permanente do item ?"))) {
        lista_.removeAt(linha);
        mostrarLista();
    }
    // Runs after either answer, so the cursor ends on the blank row even when the deletion was
    // refused.
    acrescentarLinhaEmBranco();
}

// Moves to the blank last row, adding it first if needed. Pressing Down repeatedly therefore stays
// on the same blank row.
void Tfrmmov_pedido_venda_baixa_manual::acrescentarLinhaEmBranco()
{
    // One blank row at the end at most; it holds no order and is never written off.
    if (lista_.isEmpty() || lista_.last().pedido.pedido > 0) {
        lista_ << LinhaBaixa{};
        mostrarLista();
    }
    RxDBGrid1->setCurrentCell(lista_.size() - 1, 0);
}

// Writes off the marked orders one by one, each with its own invoice number and date. Every way
// out goes through btnlimparClick(), so the list and the customer are emptied after a refusal to
// confirm as well as after the write-offs.
void Tfrmmov_pedido_venda_baixa_manual::btnGravarClick()
{
    if (std::none_of(lista_.cbegin(), lista_.cend(), [](const LinhaBaixa& l) { return l.pedido.pedido > 0; })) {
        MensagemAtencao(QStringLiteral("Nenhum Pedido Informado. Verifique!"));
        btnlimparClick();
        return;
    }
    if (!Confirmar(QStringLiteral("Confirma a baixa dos pedidos selecionados?"))) {
        btnlimparClick();
        return;
    }
    const int serie = ParsisEmpresaAtual().inteiro(parsis::Coluna::NOTA_SERIE);
    // Label and mode go in through globals and the answer comes back in TextoPesquisa. It is
    // cleared before each prompt so that the previous answer, such as the last order's date, is
    // not taken for this one.
    const auto perguntar = [this](const QString& rotulo, const QString& modo) {
        RotuloPesquisa = rotulo;
        ModoPesquisa = modo;
        TextoPesquisa.clear();
        MostrarConsulta();
        TituloTelaAtiva = windowTitle();
        return TextoPesquisa;
    };
    // Each order is a separate call, so one that fails does not stop the rest: with three marked
    // and the second date refused, the first and third are still attempted.
    for (const LinhaBaixa& l : std::as_const(lista_)) {
        if (!l.selecionado)
            continue;
        FaturamentoManual nota;
        nota.serie = serie;
        nota.numeroNota =
            LerNumeroNotaFaturamento(perguntar(QStringLiteral("Informe o Número da Nota Fiscal."), QStringLiteral("s")));
        const auto data = LerDataFaturamento(perguntar(QStringLiteral("Informe a Data do Faturamento."), QStringLiteral("d")));
        if (!data) {
            // That order is left as it was; the others go on.
            MensagemAtencao(MensagemDataFaturamentoInvalida);
            continue;
        }
        nota.data = *data;
        // The status passed is the one read when the list was filtered, not read again here. A
        // result that was not recorded only shows its message, and the loop goes on.
        const ResultadoPedidoManual r =
            BaixarPedidoVendaManual(dm->Interbase, EmpresaAtual, l.pedido.pedido, l.pedido.status, nota);
        if (!r.gravado)
            MensagemAtencao(r.mensagem);
    }
    btnlimparClick();
}
