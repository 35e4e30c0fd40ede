/*
 * Moves received cheques to an account of another company through a numbered transfer document.
 * The header is stored first and cheques are added to it one at a time, each in its own
 * transaction; after each change the document is read again, so lido_ and itens_ mirror what is
 * stored. Cheques come in by number, by the leaf typed in the grid or from the lookup, and all of
 * them end in incluirLinha, which saves a missing header by itself. Finalizing is offered only
 * when saving from the button, and afterwards the document is read-only.
 */
#include "treasury/umov_cheque_recebido_transferencia.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/mensagem_programas.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "treasury/campos_tesouraria.h"
#include "treasury/cheques_recebidos.h"
#include "treasury/ucons_cheque_recebido.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace {

// Filled by code alone: read-only and without focus, so Tab and clicks pass over it.
QLineEdit* descricaoTransferencia(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

Tfrmmov_cheque_recebido_transferencia::Tfrmmov_cheque_recebido_transferencia(QWidget* parent)
    : TfrmDocumentoConta(QStringLiteral("frmmov_cheque_recebido_transferencia"),
                         QStringLiteral("Transferência dos Cheques Recebidos Entre Empresas..."),
                         QStringLiteral("CHEQUE_RECEBIDO_TRANSFERENCIA"), true, parent)
{
    edtemissao = adicionarData(QStringLiteral("Data Emissão"), QStringLiteral("edtemissao"));
    // Builds one row of code, search button and description. codigo and descricao are references
    // to the member pointers, so the two calls below are what create those fields; the connects
    // after them depend on that. The search is passed as a member pointer so that the button and
    // F4 run the same one.
    const auto linhaCodigo = [this](const char* nome, const char* nomeDescricao, QLineEdit*& codigo,
                                    QLineEdit*& descricao, const QString& rotulo, void (Tfrmmov_cheque_recebido_transferencia::*pesquisa)()) {
        auto* linha = new QHBoxLayout;
        codigo = new QLineEdit(this);
        codigo->setObjectName(QString::fromLatin1(nome));
        codigo->setMaximumWidth(90);
        codigo->setAlignment(Qt::AlignRight);
        codigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), codigo));
        auto* b = BotaoPassoTesouraria(this, "", QStringLiteral("..."));
        // Drops the "edt" prefix: "edtempresa_destino" gives "btnempresa_destino".
        b->setObjectName(QStringLiteral("btn") + QString::fromLatin1(nome).mid(3));
        descricao = descricaoTransferencia(this, nomeDescricao);
        linha->addWidget(codigo);
        linha->addWidget(b);
        linha->addWidget(descricao, 1);
        formulario()->addRow(rotulo, linha);
        // pesquisa is captured by value because the parameter is gone once the row is built.
        connect(b, &QToolButton::clicked, this, [this, pesquisa] { (this->*pesquisa)(); });
        keys().addAction({Qt::Key_F4, Qt::NoModifier, [this, pesquisa] { (this->*pesquisa)(); }, false, codigo});
    };
    linhaCodigo("edtempresa_destino", "edtnome_empresa_destino", edtempresa_destino, edtnome_empresa_destino,
                QStringLiteral("Empresa Destino"), &Tfrmmov_cheque_recebido_transferencia::pesquisarEmpresaDestino);
    linhaCodigo("edtconta_destino", "edtdescricao_conta_destino", edtconta_destino, edtdescricao_conta_destino,
                QStringLiteral("Conta Destino"), &Tfrmmov_cheque_recebido_transferencia::pesquisarContaDestino);
    connect(edtempresa_destino, &QLineEdit::editingFinished, this, [this] { saiuEmpresaDestino(); });
    connect(edtconta_destino, &QLineEdit::editingFinished, this, [this] { saiuContaDestino(); });
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] {
                          // An account belongs to a company, so F3 does nothing until a receiving
                          // company is typed.
                          const int empresa = (QStringLiteral("0") + edtempresa_destino->text()).toInt();
                          if (empresa <= 0)
                              return;
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          // The register writes in the receiving company: as
                          // the person's own user there.
                          AbrirFormularioNaEmpresa(QStringLiteral("Tfrmcad_conta_corrente"), empresa);
                      },
                      false, edtconta_destino});
    lbstatus = new QLabel(this);
    lbstatus->setObjectName(QStringLiteral("lbstatus"));
    QFont f = lbstatus->font();
    f.setBold(true);
    lbstatus->setFont(f);
    formulario()->addRow(QString(), lbstatus);

    auto* linhaCheque = new QHBoxLayout;
    edtcheque = new QLineEdit(this);
    edtcheque->setObjectName(QStringLiteral("edtcheque"));
    edtcheque->setMaximumWidth(100);
    edtcheque->setAlignment(Qt::AlignRight);
    edtcheque->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), edtcheque));
    auto* dica = new QLabel(QStringLiteral("(F4) Chama tela de consulta dos cheques recebidos."), this);
    linhaCheque->addWidget(edtcheque);
    linhaCheque->addWidget(dica);
    linhaCheque->addStretch();
    formulario()->addRow(QStringLiteral("Cheque"), linhaCheque);
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarCheque(); }, false, edtcheque});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          NumeroDocumento = 0;
                          AbrirFormulario(QStringLiteral("Tfrmmov_cheque_recebido"), nullptr, true);
                      },
                      false, edtcheque});
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { incluirCheque(); }, false, edtcheque});

    dbgrid = new QTableView(this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    // The grid helper owns the model and reports back through the callbacks set below, which must
    // be in place before anyone types in it.
    grade = new GradeFolhasCheque(dbgrid, keys(), this);
    modelo = grade->modelo;
    // Adding a cheque reloads the whole grid, so the current cell is set again afterwards, on the
    // last row. After a refusal it is left alone.
    grade->incluir = [this](int cheque) {
        if (incluirNumero(cheque))
            dbgrid->setCurrentIndex(modelo->index(modelo->rowCount() - 1, GradeFolhasCheque::Numero));
    };
    // For a leaf typed in the grid and not known as a cheque number. Capturing by reference is
    // sound here because incluirLinha runs the function before it returns.
    grade->folhaSemCheque = [this](int banco, const QString& agencia, const QString& numeroConta, int numeroCheque) {
        if (incluirLinha([&](db::Transaction& tr, int numero) {
                IncluirFolhaTransferencia(tr, numero, banco, agencia, numeroConta, numeroCheque);
            }))
            dbgrid->setCurrentIndex(modelo->index(modelo->rowCount() - 1, GradeFolhasCheque::Numero));
    };
    grade->pesquisar = [this] { pesquisarCheque(); };
    grade->acima = [this] { edtemissao->setFocus(); };
    grade->semBanco = [this] { btnGravar->setFocus(); };
    dbgrid->setMinimumHeight(180);
    formulario()->addRow(dbgrid);
    keys().addAction({Qt::Key_Delete, Qt::NoModifier, [this] { removerCheque(); }, true, dbgrid});
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbgrid});
    resize(960, 600);
}

void Tfrmmov_cheque_recebido_transferencia::somenteLeitura(bool finalizada)
{
    // Only these fields are locked; "&Gravar" stays enabled, which is why salvarCabecalho tests
    // the status as well.
    for (QLineEdit* e : {edtempresa_destino, edtconta_destino, edtemissao, edtcheque})
        e->setReadOnly(finalizada);
}

void Tfrmmov_cheque_recebido_transferencia::novoDocumento()
{
    // An empty lido_ means that nothing is stored yet: it makes the next save an insertion and
    // opens the grid for typing. It must be reset before mostrarItens reads it. edtnumero is left
    // untouched, so callers can keep the number while reloading.
    lido_.reset();
    itens_.clear();
    for (QLineEdit* e : {edtemissao, edtempresa_destino, edtnome_empresa_destino, edtconta_destino,
                         edtdescricao_conta_destino, edtcheque})
        e->clear();
    lbstatus->setText(TransferenciaChequesPendente);
    somenteLeitura(false);
    mostrarItens();
}

bool Tfrmmov_cheque_recebido_transferencia::carregarDocumento(int numero)
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    lido_ = LerTransferenciaCheques(tr, numero);
    // A missing header leaves an empty item list as well, so the two never come from different
    // documents.
    itens_ = lido_ ? ItensTransferenciaCheques(tr, numero) : QList<ItemTransferenciaCheques>();
    tr.commit();
    // The fields keep what they had in this case; the callers in this class run novoDocumento
    // first, so they are already blank.
    if (!lido_)
        return false;
    edtemissao->setText(lido_->emissao.toString(QStringLiteral("dd/MM/yyyy")));
    // Code 0 stands for none and shows as an empty field.
    edtempresa_destino->setText(lido_->empresaDestino > 0 ? QString::number(lido_->empresaDestino) : QString());
    edtnome_empresa_destino->setText(lido_->nomeEmpresaDestino);
    edtconta_destino->setText(lido_->contaDestino > 0 ? QString::number(lido_->contaDestino) : QString());
    edtdescricao_conta_destino->setText(lido_->descricaoContaDestino);
    lbstatus->setText(lido_->status);
    somenteLeitura(lido_->status == TransferenciaChequesFinalizada);
    mostrarItens();
    return true;
}

// Also run after a refused entry: it puts the stored rows back in place of what was typed in the
// grid.
void Tfrmmov_cheque_recebido_transferencia::mostrarItens()
{
    // A finalized transfer takes no more cheques.
    grade->mostrar(itens_, !lido_ || lido_->status != TransferenciaChequesFinalizada);
}

void Tfrmmov_cheque_recebido_transferencia::saiuEmpresaDestino()
{
    const int empresa = (QStringLiteral("0") + edtempresa_destino->text()).toInt();
    db::Transaction tr(dm->Interbase, db::readCommitted());
    // Code 0 skips the query. An empty name, from here or from the query, becomes nullopt below
    // and counts as an unknown company.
    const QString nome = empresa > 0 ? NomeEmpresaInstalacao(tr, empresa) : QString();
    tr.commit();
    // A company not installed is refused where it was typed.
    CodigoDigitadoNoCampo(edtempresa_destino, edtnome_empresa_destino, QStringLiteral("Empresa Destino"),
                          nome.isEmpty() ? std::nullopt : std::optional<QString>(nome), false);
}

void Tfrmmov_cheque_recebido_transferencia::pesquisarEmpresaDestino()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXINSTITUICAO_EMPRESA");
    pedido.texto = edtnome_empresa_destino->text();
    RespostaPesquisa resposta;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        resposta = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_empresa"), nullptr, true); });
    }
    // A choice with code 0 counts as none, and the field keeps its text.
    if (resposta.escolheu() && resposta.codigo != 0) {
        edtempresa_destino->setText(QString::number(resposta.codigo));
        // setText does not emit editingFinished, so the leave rule that fills the description is
        // called by hand.
        saiuEmpresaDestino();
    }
}

void Tfrmmov_cheque_recebido_transferencia::saiuContaDestino()
{
    const int empresa = (QStringLiteral("0") + edtempresa_destino->text()).toInt();
    // The account is looked up within the receiving company, so without one both fields are
    // emptied and no query is made.
    if (empresa <= 0) {
        edtconta_destino->clear();
        edtdescricao_conta_destino->clear();
        if (edtconta_destino->hasFocus() || !edtconta_destino->text().isEmpty())
            MensagemAtencao(QStringLiteral("Empresa de Destino não informada. Verifique..."));
        return;
    }
    const int conta = (QStringLiteral("0") + edtconta_destino->text()).toInt();
    db::Transaction tr(dm->Interbase, db::readCommitted());
    const QString descricao = conta > 0 ? DescricaoContaEmpresa(tr, empresa, conta) : QString();
    tr.commit();
    // An account the receiving company lacks is refused where it was typed
    // (F3 registers it there).
    CodigoDigitadoNoCampo(edtconta_destino, edtdescricao_conta_destino, QStringLiteral("Conta Destino"),
                          descricao.isEmpty() ? std::nullopt : std::optional<QString>(descricao));
}

void Tfrmmov_cheque_recebido_transferencia::pesquisarContaDestino()
{
    const int empresa = (QStringLiteral("0") + edtempresa_destino->text()).toInt();
    if (empresa <= 0) {
        MensagemAtencao(QStringLiteral("Empresa de Destino não informada. Verifique..."));
        edtconta_destino->clear();
        edtdescricao_conta_destino->clear();
        return;
    }
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXDESCRICAO_CONTA");
    pedido.texto = edtdescricao_conta_destino->text();
    RespostaPesquisa resposta;
    {
        // Both guards live only in this block. The person's own company is current again before
        // saiuContaDestino runs, which passes the receiving company by itself.
        RestaurarTelaAtiva restaurar{windowTitle()};
        // The accounts listed are the receiving company's.
        EmpresaAtualTemporaria naEmpresa(empresa);
        resposta = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_conta_corrente"), nullptr, true); });
    }
    if (resposta.escolheu() && resposta.codigo != 0) {
        edtconta_destino->setText(QString::number(resposta.codigo));
        saiuContaDestino();
    }
}

// Stores the header and, when asked, finalizes in a second transaction. True means the header was
// stored, even if finalizing was declined or refused.
bool Tfrmmov_cheque_recebido_transferencia::salvarCabecalho(bool perguntarFinalizar)
{
    TituloTelaAtiva = windowTitle();
    if (lido_ && lido_->status == TransferenciaChequesFinalizada) {
        MensagemAtencao(QStringLiteral("Impossível alterar registros Finalizados. Verifique..."));
        btnlimpar->setFocus();
        return false;
    }
    TransferenciaCheques t;
    // A new document goes in with number 0; the number it ends up with comes back in t and is used
    // from there on.
    t.numero = ModoDocumento == 1 ? 0 : numeroDigitado();
    t.emissao = lerData(edtemissao);
    t.empresaDestino = (QStringLiteral("0") + edtempresa_destino->text()).toInt();
    t.contaDestino = (QStringLiteral("0") + edtconta_destino->text()).toInt();
    // Also new when nothing was loaded, whatever the mode says. This is what makes it valid to
    // dereference lido_ below: it happens only when novo is false.
    const bool novo = ModoDocumento != 0 || !lido_;
    const auto recusado = [this](const ErroMovimentoConta& e) {
        AvisarRecusaTesouraria(*this, e);
    };
    try {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        t = GravarTransferenciaCheques(tr, t, novo, novo ? nullptr : &*lido_);
        tr.commit();
    } catch (const ErroMovimentoConta& e) {
        recusado(e);
        return false;
    }
    // After the commit, so a refused save leaves no log entry.
    GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogTransferenciaCheques(t),
                     novo ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"),
                     QStringLiteral("%1 ( %2 )").arg(t.descricaoContaDestino).arg(t.contaDestino));
    // The cheques move with the status, in one transaction.
    if (perguntarFinalizar && Confirmar(QStringLiteral("Finalizar a Transferência dos Cheques?"))) {
        // A refusal here undoes nothing of the header: it stays saved and pending, and the reload
        // below shows it so.
        try {
            db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
            FinalizarTransferenciaCheques(tr, t.numero);
            tr.commit();
        } catch (const ErroMovimentoConta& e) {
            recusado(e);
        }
    }
    // The number is set first because novoDocumento does not clear it. Mode 0 makes the next save
    // a change to this document instead of another insertion, and the reload shows what was really
    // stored.
    edtnumero->setText(QString::number(t.numero));
    ModoDocumento = 0;
    novoDocumento();
    carregarDocumento(t.numero);
    return true;
}

void Tfrmmov_cheque_recebido_transferencia::gravarDocumento()
{
    // Must be read before incluirCheque, which moves the focus to edtcheque. Saving from the
    // button offers to finalize and then clears the screen; saving any other way keeps the
    // document open.
    const bool doBotao = btnGravar->hasFocus();
    // A cheque number typed and not entered goes in first, as Enter takes
    // it; a refused one stops the save with it still in "Cheque".
    if (chequeDigitado() > 0 && !incluirCheque())
        return;
    if (salvarCabecalho(doBotao) && doBotao)
        limpar();
}

int Tfrmmov_cheque_recebido_transferencia::chequeDigitado() const
{
    // With "0" in front, an empty field gives 0 and "45" gives 45.
    return (QStringLiteral("0") + edtcheque->text()).toInt();
}

bool Tfrmmov_cheque_recebido_transferencia::incluirCheque()
{
    const int cheque = chequeDigitado();
    // Enter on an empty field moves on to the grid. gravarDocumento tests for a number first, so
    // this false does not stop a save.
    if (cheque <= 0) {
        dbgrid->setFocus();
        return false;
    }
    // The refused number stays selected, ready to be typed over; an accepted one is cleared and
    // the focus stays for the next cheque.
    if (!incluirNumero(cheque)) {
        edtcheque->setFocus();
        edtcheque->selectAll();
        return false;
    }
    edtcheque->clear();
    edtcheque->setFocus();
    return true;
}

bool Tfrmmov_cheque_recebido_transferencia::incluirNumero(int cheque)
{
    return incluirLinha([cheque](db::Transaction& tr, int numero) { IncluirChequeTransferencia(tr, numero, cheque); });
}

// Shared by the entry by number and the entry by leaf, which differ only in the function passed.
// It gets the open transaction and the document's number, and reports a refusal by throwing
// ErroMovimentoConta, which skips the commit.
bool Tfrmmov_cheque_recebido_transferencia::incluirLinha(const std::function<void(db::Transaction&, int)>& incluir)
{
    // The header is stored first, never finalized from here.
    if ((!lido_ || ModoDocumento != 0) && !salvarCabecalho(false)) {
        mostrarItens();
        return false;
    }
    // On a new document it was the save above that filled lido_, through its reload. The number is
    // copied because novoDocumento empties lido_ before the document is read again.
    const int numero = lido_->numero;
    try {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        incluir(tr, numero);
        tr.commit();
    } catch (const ErroMovimentoConta& e) {
        MensagemAtencao(e.mensagem());
        mostrarItens();
        return false;
    }
    novoDocumento();
    carregarDocumento(numero);
    return true;
}

void Tfrmmov_cheque_recebido_transferencia::pesquisarCheque()
{
    std::optional<ChequeSelecionado> escolhido;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        escolhido = ConsultarChequeRecebido(ListaInicialCheques::Pendentes);
    }
    if (!escolhido)
        return;
    // While a cell is being edited the focus is on the editor inside the grid, not on the grid
    // itself, hence the second test. A cheque chosen from there goes in through the grid's
    // callback and the cursor stays in the grid.
    if (dbgrid->hasFocus() || dbgrid->isAncestorOf(focusWidget())) {
        grade->incluir(escolhido->numero);
        return;
    }
    // From elsewhere the choice passes through the field, so a refused cheque is left there
    // selected, as if it had been typed.
    edtcheque->setText(QString::number(escolhido->numero));
    incluirCheque();
}

void Tfrmmov_cheque_recebido_transferencia::removerCheque()
{
    TituloTelaAtiva = windowTitle();
    const int linha = dbgrid->currentIndex().row();
    // Grid rows follow itens_, so the row is also the index. It is -1 with no current cell, and a
    // row past the stored items has nothing to delete.
    if (!lido_ || linha < 0 || linha >= itens_.size())
        return;
    if (!Confirmar(QStringLiteral("Confirma a exclusão permanente do Cheque da Transferência ?")))
        return;
    const int numero = lido_->numero;
    try {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        // The item is named by its own sequence within the transfer, not by its place in the grid.
        ExcluirItemTransferenciaCheques(tr, numero, itens_[linha].seq);
        tr.commit();
    } catch (const ErroMovimentoConta& e) {
        MensagemAtencao(e.mensagem());
        return;
    }
    novoDocumento();
    carregarDocumento(numero);
    // Back to the grid, so that several cheques can be removed in a row.
    dbgrid->setFocus();
}

void Tfrmmov_cheque_recebido_transferencia::excluirDocumento(int numero)
{
    // Needs a loaded document, since lido_ is dereferenced without a test. The copy keeps the
    // account and reference for the log entry written after the row is gone.
    const TransferenciaCheques t = *lido_;
    try {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        ExcluirTransferenciaCheques(tr, numero);
        tr.commit();
    } catch (const ErroMovimentoConta& e) {
        MensagemAtencao(e.mensagem());
        return;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogTransferenciaCheques(t), QStringLiteral("Exclusão"),
                     QStringLiteral("%1 ( %2 )").arg(t.descricaoContaDestino).arg(t.contaDestino));
}
