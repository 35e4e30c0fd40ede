/*
 * Keeps one deposit on screen as a copy of its stored record, deposito_, and reads that copy again
 * after a line changes or a reversal rather than adjusting fields by hand. Saving the header
 * yields the number that the lines, confirmation, reversal and printing work on, so the header is
 * stored before the first cheque. The status in the copy decides what is allowed: lines and header
 * are stored only while it is pending, and a reversal needs a confirmed deposit. Work on a stored
 * deposit runs through one helper that turns a refusal into a message and a false result.
 */
#include "treasury/umov_cheque_recebido_deposito.h"

#include "treasury/campos_tesouraria.h"
#include "frames/formularios.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/os/numbers.h"
#include "treasury/impressao_cheques.h"
#include "treasury/ucons_cheque_recebido.h"
#include "platform/ui/data_controls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Runs f and the commit as one unit, so either all of its writes are stored or none. No-wait means
// a record locked by another station fails at once instead of freezing the screen. Only
// ErroMovimentoConta becomes a message and false; another kind of exception passes on to the
// caller.
template <typename F>
bool executarDeposito(F&& f)
{
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    try {
        f(tr);
        tr.commit();
    } catch (const ErroMovimentoConta& e) {
        // The refusal may arrive when the transaction has already ended, so the rollback depends
        // on its state. It comes before the message, so no locks are held while the user reads.
        if (tr.isActive())
            tr.rollback();
        MensagemAtencao(e.mensagem());
        return false;
    }
    return true;
}

} // namespace

Tfrmmov_cheque_recebido_deposito::Tfrmmov_cheque_recebido_deposito(QWidget* parent)
    : TfrmDocumentoConta(QStringLiteral("frmmov_cheque_recebido_deposito"),
                         QStringLiteral("Emissão do Depósito dos Cheques Recebidos..."),
                         QStringLiteral("DEPOSITO_CHEQUE_RECEBIDO"), true, parent)
{
    lbstatus = new QLabel(this);
    lbstatus->setObjectName(QStringLiteral("lbstatus"));
    lbstatus->setAlignment(Qt::AlignRight);
    formulario()->addRow(QString(), lbstatus);
    conta = adicionarConta(QStringLiteral("Conta Corrente"), QStringLiteral("Descrição da Conta Corrente"),
                           QStringLiteral("edtconta"));
    edtemissao = adicionarData(QStringLiteral("Data Emissão"), QStringLiteral("edtemissao"));
    cbtipo_deposito = new QComboBox(this);
    cbtipo_deposito->setObjectName(QStringLiteral("cbtipo_deposito"));
    cbtipo_deposito->addItems(TiposDepositoCheque);
    formulario()->addRow(QStringLiteral("Tipo do Depósito"), cbtipo_deposito);
    auto* totais = new QHBoxLayout;
    // Builds one captioned amount box in the totals row. A read-only box also refuses focus, so
    // Tab goes straight to the discount, the one amount typed here.
    const auto valor = [this, totais](const QString& rotulo, const char* nome, bool somenteLeitura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(130);
        e->setReadOnly(somenteLeitura);
        if (somenteLeitura)
            e->setFocusPolicy(Qt::NoFocus);
        totais->addWidget(new QLabel(rotulo, this));
        totais->addWidget(e);
        return e;
    };
    edttotal_cheques = valor(QStringLiteral("Total de Cheques"), "edttotal_cheques", true);
    edtvalor_desconto = valor(QStringLiteral("Valor Desconto"), "edtvalor_desconto", false);
    ui::takesTypedNumber(edtvalor_desconto, QStringLiteral("Valor Desconto"));
    edttotal = valor(QStringLiteral("Total Líquido"), "edttotal", true);
    totais->addStretch();
    formulario()->addRow(totais);
    dbgrid = new QTableView(this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    dbgrid->setMinimumHeight(260);
    // The grid helper owns the editing rules and reports back through the four callbacks set
    // below. linhas is only a shortcut to its model, so it can be set only once the helper exists.
    grade = new GradeFolhasCheque(dbgrid, keys(), this);
    linhas = grade->modelo;
    grade->incluir = [this](int cheque) { incluirCheque(cheque); };
    grade->pesquisar = [this] { pesquisarCheque(); };
    grade->acima = [this] { edtemissao->setFocus(); };
    grade->semBanco = [this] { btnGravar->setFocus(); };
    formulario()->addRow(dbgrid);
    formulario()->addRow(new QLabel(QStringLiteral("(F4) Chama tela de consulta dos cheques recebidos."), this));
    btnGravar->setText(QStringLiteral("Confirmar"));
    btnExcluir->setText(QStringLiteral("Excluir"));
    btnlimpar->setText(QStringLiteral("Limpar"));
    btnestornar = new QPushButton(QStringLiteral("Estornar"), this);
    btnestornar->setObjectName(QStringLiteral("btnestornar"));
    btnimprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnimprimir->setObjectName(QStringLiteral("btnimprimir"));
    // The frame's button row, in the order Confirmar, Estornar, Excluir, Imprimir, Limpar, Sair.
    QLayout* raiz = layout();
    // The button row is recognised by holding btnExcluir, not by its position. Inserting at a
    // button's index pushes that button to the right, and the index of btnlimpar is looked up
    // after the first insertion, so the shift is already counted.
    for (int i = 0; raiz && i < raiz->count(); ++i)
        if (auto* barra = qobject_cast<QHBoxLayout*>(raiz->itemAt(i)->layout()); barra && barra->indexOf(btnExcluir) >= 0) {
            barra->insertWidget(barra->indexOf(btnExcluir), btnestornar);
            barra->insertWidget(barra->indexOf(btnlimpar), btnimprimir);
        }
    connect(btnestornar, &QPushButton::clicked, this, [this] { btnestornarClick(); });
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
    // Refreshes only the net figure on screen: cheques of 1000 with a discount of 25 show 975 with
    // two decimals. depositoDaTela does not send this figure, so storing does not depend on it.
    connect(edtvalor_desconto, &QLineEdit::editingFinished, this, [this] {
        const double cheques = os::parseNumber(edttotal_cheques->text());
        edttotal->setText(os::formatNumber(cheques - ui::typedNumber(edtvalor_desconto), 2));
    });
    keys().addAction({Qt::Key_Delete, Qt::NoModifier, [this] {
                          if (dbgrid->currentIndex().isValid())
                              excluirLinha(dbgrid->currentIndex().row());
                      },
                      false, dbgrid});
    // Ctrl+Delete gets its own empty action, so it does not start the line removal bound to plain
    // Delete.
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbgrid});
    resize(1020, 640);
}

// deposito_ is emptied first because lerLinhas decides from it what to read: with no deposit it
// queries nothing and shows just the line for a new cheque.
void Tfrmmov_cheque_recebido_deposito::novoDocumento()
{
    deposito_.reset();
    conta.codigo->clear();
    conta.descricao->clear();
    edtemissao->clear();
    cbtipo_deposito->setCurrentText(DepositoComum);
    edttotal_cheques->setText(os::formatNumber(0, 2));
    edtvalor_desconto->setText(os::formatNumber(0, 2));
    edttotal->setText(os::formatNumber(0, 2));
    lbstatus->setText(DepositoChequePendente);
    lerLinhas();
    editavel(true);
}

// The copy is replaced before the rest, since lerLinhas at the end reads the items by
// deposito_->numero. The totals are taken from the record, not summed from the grid.
void Tfrmmov_cheque_recebido_deposito::mostrarDeposito(const DepositoCheques& d)
{
    deposito_ = d;
    conta.codigo->setText(QString::number(d.conta));
    conta.descricao->setText(d.descricaoConta);
    edtemissao->setText(d.emissao.toString(QStringLiteral("dd/MM/yyyy")));
    cbtipo_deposito->setCurrentText(d.tipo);
    edttotal_cheques->setText(os::formatNumber(d.totalCheques, 2));
    edtvalor_desconto->setText(os::formatNumber(d.valorDesconto, 2));
    edttotal->setText(os::formatNumber(d.total, 2));
    lbstatus->setText(d.status);
    editavel(d.status != DepositoChequeConfirmado);
    lerLinhas();
}

// The read transaction ends before anything is shown, because mostrarDeposito opens another one
// for the lines. An unknown number gives false and leaves the fields and deposito_ as they were.
bool Tfrmmov_cheque_recebido_deposito::carregarDocumento(int numero)
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    const auto d = LerDepositoCheques(tr, numero);
    tr.commit();
    if (!d)
        return false;
    mostrarDeposito(*d);
    return true;
}

// Line edits turn read-only, so their text can still be selected and copied. A combo box has no
// such mode and is disabled instead.
void Tfrmmov_cheque_recebido_deposito::editavel(bool sim)
{
    for (QWidget* w : std::initializer_list<QWidget*>{conta.codigo, edtemissao, edtvalor_desconto})
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(!sim);
    cbtipo_deposito->setEnabled(sim);
}

void Tfrmmov_cheque_recebido_deposito::lerLinhas()
{
    QList<ItemDepositoCheques> itens;
    if (deposito_) {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        itens = ItensDepositoCheques(tr, deposito_->numero);
        tr.commit();
    }
    // The last line takes a new cheque while the deposit can change.
    grade->mostrar(itens, !deposito_ || deposito_->status == DepositoChequePendente);
}

// The number comes from the loaded deposit first, then from the typed field if ModoDocumento is 2,
// else it is 0. With deposit 15 loaded the result is 15 whatever was typed; with none loaded, mode
// 2 and 20 typed, it is 20. Status and totals are not filled in, so the receiver must not take
// them from here.
DepositoCheques Tfrmmov_cheque_recebido_deposito::depositoDaTela() const
{
    DepositoCheques d;
    d.numero = deposito_ ? deposito_->numero : (ModoDocumento == 2 ? numeroDigitado() : 0);
    d.conta = conta.valor();
    d.emissao = lerData(edtemissao);
    d.tipo = cbtipo_deposito->currentText();
    d.valorDesconto = ui::typedNumber(edtvalor_desconto);
    return d;
}

// Stores the header in its own transaction, handing over deposito_ as the copy last read. After
// success the screen shows the record returned by the save, so deposito_ is set whenever this
// returns true; incluirCheque and gravarDocumento rely on that.
bool Tfrmmov_cheque_recebido_deposito::gravarCabecalho()
{
    if (deposito_ && deposito_->status != DepositoChequePendente)
        return false;
    const bool novo = !deposito_;
    DepositoCheques gravado;
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    try {
        gravado = GravarDepositoCheques(tr, depositoDaTela(), novo, deposito_);
        tr.commit();
    } catch (const ErroMovimentoConta& e) {
        if (tr.isActive())
            tr.rollback();
        AvisarRecusaTesouraria(*this, e);
        // Changed by another station since it was shown: the stored deposit comes back.
        if (deposito_) {
            db::Transaction l(dm->Interbase, db::readCommitted());
            const std::optional<DepositoCheques> armazenado = LerDepositoCheques(l, deposito_->numero);
            l.commit();
            // If the stored header still equals the copy last read, nothing is reloaded and what
            // the user typed stays on screen to be corrected.
            if (!armazenado || !CabecalhoDepositoComoLido(*armazenado, *deposito_))
                carregarDocumento(deposito_->numero);
        }
        return false;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogDepositoCheques(gravado.numero),
                     novo ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"),
                     QStringLiteral("%1 ( %2 )").arg(gravado.descricaoConta).arg(gravado.conta));
    edtnumero->setText(QString::number(gravado.numero));
    ModoDocumento = 0;
    mostrarDeposito(gravado);
    return true;
}

// Reading the lines again on each early exit drops the cheque number typed in the grid, which was
// not stored.
void Tfrmmov_cheque_recebido_deposito::incluirCheque(int cheque)
{
    TituloTelaAtiva = windowTitle();
    // A new deposit gets its number before its first line.
    if (!deposito_ && !gravarCabecalho()) {
        lerLinhas();
        return;
    }
    if (!deposito_ || deposito_->status != DepositoChequePendente) {
        lerLinhas();
        return;
    }
    const int numero = deposito_->numero;
    // The result is ignored on purpose of the reload that follows: after success it brings the new
    // line and totals, after a refusal it removes the rejected entry.
    executarDeposito([&](db::Transaction& tr) { IncluirChequeDeposito(tr, numero, cheque); });
    carregarDocumento(numero);
    // The last row is the one that takes a new cheque, so the next number can be entered at once.
    dbgrid->setCurrentIndex(linhas->index(linhas->rowCount() - 1, 0));
}

void Tfrmmov_cheque_recebido_deposito::pesquisarCheque()
{
    if (deposito_ && deposito_->status != DepositoChequePendente)
        return;
    std::optional<ChequeSelecionado> escolhido;
    {
        // The inner scope ends restaurar before incluirCheque runs, so the lookup's hold on the
        // active title does not reach into the storing step.
        RestaurarTelaAtiva restaurar{windowTitle()};
        escolhido = ConsultarChequeRecebido(ListaInicialCheques::Pendentes, true);
    }
    if (escolhido)
        incluirCheque(escolhido->numero);
}

void Tfrmmov_cheque_recebido_deposito::excluirLinha(int linha)
{
    if (!deposito_ || deposito_->status != DepositoChequePendente || linha < 0 || linha >= linhas->rowCount())
        return;
    const int seq = grade->seq(linha);
    // A row without a positive sequence has no stored item behind it, as with the line still
    // waiting for a cheque, so there is nothing to ask or delete.
    if (seq <= 0)
        return;
    if (!Confirmar(QStringLiteral("Confirma a exclusão permanente do Item do Depósito do Cheque ?")))
        return;
    const int numero = deposito_->numero;
    executarDeposito([&](db::Transaction& tr) { ExcluirItemDepositoCheques(tr, numero, seq); });
    carregarDocumento(numero);
}

// A deposit not yet stored counts as open, since saving is what gives it a number.
bool Tfrmmov_cheque_recebido_deposito::podeGravar()
{
    return !deposito_ || deposito_->status == DepositoChequePendente;
}

// Answering no keeps the deposit stored and pending. Printing is offered either way, even when the
// confirmation is refused, and must come before limpar because btnimprimirClick takes its number
// from deposito_.
void Tfrmmov_cheque_recebido_deposito::gravarDocumento()
{
    if (!gravarCabecalho())
        return;
    const int numero = deposito_->numero;
    if (Confirmar(QStringLiteral("Dados gravados com sucesso! \r\rDeseja confirmar o depósito dos cheques recebidos?")))
        executarDeposito([&](db::Transaction& tr) { ConfirmarDepositoCheques(tr, numero); });
    NumeroDocumento = numero;
    btnimprimirClick();
    limpar();
}

void Tfrmmov_cheque_recebido_deposito::btnestornarClick()
{
    TituloTelaAtiva = windowTitle();
    if (!deposito_ || deposito_->status != DepositoChequeConfirmado)
        return;
    if (!Confirmar(QStringLiteral("Deseja realmente estornar o depósito dos cheques recebidos?")))
        return;
    const int numero = deposito_->numero;
    QStringList avisos;
    // The notices are carried out of the transaction and shown only after the commit, so they
    // never describe a reversal that was refused and no lock waits on the user.
    if (executarDeposito([&](db::Transaction& tr) { avisos = EstornarDepositoCheques(tr, numero).avisos; })) {
        GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogDepositoCheques(numero), QStringLiteral("Alteração"),
                         QStringLiteral("Estorno do Depósito"));
        for (const QString& aviso : avisos)
            MensagemAtencao(aviso);
    }
    // Runs after a refusal too, so the status and the editable fields match what is stored.
    carregarDocumento(numero);
}

void Tfrmmov_cheque_recebido_deposito::btnimprimirClick()
{
    const int numero = deposito_ ? deposito_->numero : numeroDigitado();
    db::Transaction tr(dm->Interbase, db::readCommitted());
    // The record is looked up again even when one is loaded, because another station may have
    // deleted it in the meantime.
    const bool existe = LerDepositoCheques(tr, numero).has_value();
    tr.commit();
    if (!existe) {
        MensagemAtencao(QStringLiteral("Não Existem Cheques a serem Impressos. Verifique..."));
        limpar();
        return;
    }
    if (Confirmar(QStringLiteral("Desejas Imprimir o Depósito do Cheques Recebidos ?")))
        ImprimirDepositoCheques(numero, this);
}

bool Tfrmmov_cheque_recebido_deposito::podeExcluir()
{
    return deposito_ && deposito_->status == DepositoChequePendente;
}

void Tfrmmov_cheque_recebido_deposito::excluirDocumento(int numero)
{
    // Needs a loaded deposit, the condition podeExcluir tests; dereferencing an empty optional is
    // undefined. The copy keeps the account name and number for the log once the record is gone.
    const DepositoCheques d = *deposito_;
    if (executarDeposito([&](db::Transaction& tr) { ExcluirDepositoCheques(tr, numero); }))
        GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogDepositoCheques(numero), QStringLiteral("Exclusão"),
                         QStringLiteral("%1 ( %2 )").arg(d.descricaoConta).arg(d.conta));
}
