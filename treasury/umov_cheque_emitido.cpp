/*
 * Lets the user write a cheque on an account, pay payable titles with it, and delete, cancel or
 * print it. The base class is given novoDocumento, carregarDocumento, gravarDocumento, podeExcluir
 * and excluirDocumento to drive the document, while lido_ and pagamentos_ hold the cheque as last
 * read from the database. Saving, paying titles and removing a payment each run in one
 * transaction, are logged after the commit and end in a fresh load, so the screen shows stored
 * data. The header must be stored before titles are attached, so entering the grid and Consultar
 * both pass through salvarCabecalho first. Refusals arrive as ErroMovimentoConta.
 */
#include "treasury/umov_cheque_emitido.h"

#include "treasury/campos_tesouraria.h"
#include "treasury/grade_titulos_pagos.h"
#include "frames/formularios.h"
#include "frames/maiusculas_digitadas.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "frames/usenha.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "treasury/titulos_pagar_cheque.h"
#include "platform/os/numbers.h"
#include "treasury/impressao_cheques.h"
#include "platform/ui/data_controls.h"

#include <QFormLayout>
#include <QFrame>
#include <QToolButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QFocusEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// An invalid date gives an empty string, so a cheque without an issue or due date shows a blank
// field.
QString dataEmitido(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

} // namespace

Tfrmmov_cheque_emitido::Tfrmmov_cheque_emitido(QWidget* parent)
    : TfrmDocumentoConta(QStringLiteral("frmmov_cheque_emitido"), QStringLiteral("Pagamento com Cheques Emitidos..."),
                         QStringLiteral("CHEQUE_EMITIDO"), true, parent)
{
    conta = adicionarConta(QStringLiteral("Conta"), QStringLiteral("Descrição da Conta Corrente"),
                           QStringLiteral("edtconta"));
    edtnumero_cheque = adicionarCampoTexto(QStringLiteral("Nr. Cheque"), QStringLiteral("edtnumero_cheque"));
    edtnumero_cheque->setMaxLength(8);
    edtnumero_cheque->setMaximumWidth(110);
    // At most eight digits get through, so the largest leaf, 99999999, still fits the int that
    // chequeDaTela and edtnumero_chequeExit convert it to.
    edtnumero_cheque->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), edtnumero_cheque));
    edtemissao = adicionarData(QStringLiteral("Emissão"), QStringLiteral("edtemissao"));
    edtvencimento = adicionarData(QStringLiteral("Vencimento"), QStringLiteral("edtvencimento"));
    // A due date is typed, never filled in by entering the field.
    edtvencimento->removeEventFilter(this);
    edtvalor = adicionarValor(QStringLiteral("Valor"), QStringLiteral("edtvalor"));
    edtobservacao = adicionarCampoTexto(QStringLiteral("Observação"), QStringLiteral("edtobservacao"));
    edtobservacao->setMaxLength(50);
    MaiusculasDigitadas::instalar(edtobservacao);
    auto* linhaTotal = new QHBoxLayout;
    lbstatus = new QLabel(this);
    lbstatus->setObjectName(QStringLiteral("lbstatus"));
    QFont f = lbstatus->font();
    f.setBold(true);
    f.setItalic(true);
    f.setUnderline(true);
    lbstatus->setFont(f);
    edttotal = new QLineEdit(this);
    edttotal->setObjectName(QStringLiteral("edttotal"));
    edttotal->setReadOnly(true);
    edttotal->setFocusPolicy(Qt::NoFocus);
    edttotal->setMaximumWidth(150);
    edttotal->setAlignment(Qt::AlignRight);
    linhaTotal->addWidget(lbstatus);
    linhaTotal->addStretch();
    linhaTotal->addWidget(new QLabel(QStringLiteral("R$ Total"), this));
    linhaTotal->addWidget(edttotal);
    formulario()->addRow(QString(), linhaTotal);

    pnmotivo = new QFrame(this);
    pnmotivo->setObjectName(QStringLiteral("pnmotivo"));
    pnmotivo->setFrameShape(QFrame::Box);
    auto* motivo = new QVBoxLayout(pnmotivo);
    motivo->addWidget(new QLabel(QStringLiteral("Motivo do Cancelamento do Cheque Emitido:"), pnmotivo));
    lbmotivo = new QLabel(pnmotivo);
    lbmotivo->setObjectName(QStringLiteral("lbmotivo"));
    QFont fm = lbmotivo->font();
    fm.setBold(true);
    fm.setUnderline(true);
    lbmotivo->setFont(fm);
    lbmotivo->setStyleSheet(QStringLiteral("color: red"));
    motivo->addWidget(lbmotivo);
    formulario()->addRow(pnmotivo);
    pnmotivo->hide();

    // The call also has to supply modelo, which nothing else here assigns and which the Up key
    // action and mostrarPagamentos rely on.
    dbgrid = NovaGradeTitulosPagos(this, modelo, 270, 160);
    // Lets eventFilter see the grid gain focus, which is what triggers storing the header.
    dbgrid->installEventFilter(this);
    formulario()->addRow(dbgrid);

    btnconsulta = adicionarBotao(QStringLiteral("Consultar"), "btnconsulta");
    btnCancelar = adicionarBotao(QStringLiteral("&Cancelar"), "btnCancelar");
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), "btnimprimir");
    connect(btnconsulta, &QPushButton::clicked, this, [this] { btnconsultaClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarCheque(); }, false, edtnumero});
    connect(edtnumero_cheque, &QLineEdit::editingFinished, this, [this] { edtnumero_chequeExit(); });
    keys().addAction({Qt::Key_Delete, Qt::NoModifier, [this] { removerPagamento(); }, true, dbgrid});
    // Ctrl+Delete is bound to an empty action, so in the grid it does not remove a payment as
    // plain Delete does.
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbgrid});
    // Up on the first row leaves the grid for the observation field. With no current row the index
    // is -1, which takes the same way out, so an empty grid does not trap the keyboard.
    keys().addAction({Qt::Key_Up, Qt::NoModifier, [this] {
                          if (dbgrid->currentIndex().row() <= 0)
                              edtobservacao->setFocus();
                          else
                              dbgrid->setCurrentIndex(modelo->index(dbgrid->currentIndex().row() - 1, 0));
                      },
                      false, dbgrid});
    resize(900, 600);
}

// Builds the cheque from the fields alone; status, total and clearing date are not filled in, so
// the result is input for saving and no substitute for lido_.
ChequeEmitido Tfrmmov_cheque_emitido::chequeDaTela() const
{
    ChequeEmitido c;
    c.numero = numeroDigitado();
    c.conta = conta.valor();
    c.descricaoConta = conta.descricao->text();
    // The leading zero turns an empty field into "0" and so into 0, while "123" becomes "0123" and
    // still reads as 123.
    c.numeroCheque = (QStringLiteral("0") + edtnumero_cheque->text().trimmed()).toInt();
    c.emissao = lerData(edtemissao);
    c.vencimento = lerData(edtvencimento);
    // The amount is cut to cents before it is stored: 12.346 becomes 12.35.
    c.valor = os::roundHalfAway(ui::typedNumber(edtvalor), 2);
    c.observacao = edtobservacao->text().trimmed();
    return c;
}

// Blanks the screen and the loaded state together. The document number field and ModoDocumento are
// left alone, so callers that show another cheque must set those themselves.
void Tfrmmov_cheque_emitido::novoDocumento()
{
    lido_.reset();
    pagamentos_.clear();
    for (QLineEdit* e : {conta.codigo, conta.descricao, edtnumero_cheque, edtemissao, edtvencimento, edtvalor,
                         edtobservacao, edttotal})
        e->clear();
    lbstatus->setText(ChequeEmitidoPendente);
    pnmotivo->hide();
    dbgrid->setEnabled(true);
    mostrarPagamentos();
}

// Reads the header and its payments in one transaction and then fills the screen. When the number
// does not exist it returns false with lido_ and pagamentos_ empty but the fields untouched, which
// is why callers here run novoDocumento first.
bool Tfrmmov_cheque_emitido::carregarDocumento(int numero)
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    lido_ = LerChequeEmitido(tr, numero);
    pagamentos_ = lido_ ? PagamentosChequeEmitido(tr, numero) : QList<PagamentoChequeEmitido>();
    tr.commit();
    if (!lido_)
        return false;
    // A stored 0 means no account and is shown as a blank field; the cheque number below follows
    // the same rule.
    conta.codigo->setText(lido_->conta > 0 ? QString::number(lido_->conta) : QString());
    conta.descricao->setText(lido_->descricaoConta);
    edtnumero_cheque->setText(lido_->numeroCheque > 0 ? QString::number(lido_->numeroCheque) : QString());
    edtemissao->setText(dataEmitido(lido_->emissao));
    edtvencimento->setText(dataEmitido(lido_->vencimento));
    edtvalor->setText(os::formatNumber(lido_->valor, 2, false));
    edtobservacao->setText(lido_->observacao);
    edttotal->setText(os::formatNumber(lido_->total, 2));
    lbstatus->setText(lido_->status);
    lbmotivo->setText(lido_->motivoCancelamento);
    // The reason panel belongs to cancelled cheques; for other statuses it is hidden again, even
    // if the previous cheque had shown it.
    pnmotivo->setVisible(lido_->status == ChequeEmitidoCancelado);
    // A cleared cheque's payments are only shown.
    dbgrid->setEnabled(!lido_->dataBaixa.isValid());
    mostrarPagamentos();
    return true;
}

void Tfrmmov_cheque_emitido::mostrarPagamentos()
{
    // Rows must stay in the order of pagamentos_, because removerPagamento uses the grid row as an
    // index into that list.
    modelo->removeRows(0, modelo->rowCount());
    for (const PagamentoChequeEmitido& p : pagamentos_)
        AcrescentarTituloPago(modelo, p);
}

// Returns true when the action has to stop. The message is built before limpar, since it needs the
// loaded cheque. With nothing loaded there is no status to object to, so a new cheque passes.
bool Tfrmmov_cheque_emitido::recusarSeNaoPendente(const QString& fim)
{
    if (!lido_ || lido_->status == ChequeEmitidoPendente)
        return false;
    MensagemAtencao(MensagemSituacaoChequeEmitido(*lido_, fim));
    limpar();
    return true;
}

bool Tfrmmov_cheque_emitido::salvarCabecalho()
{
    TituloTelaAtiva = windowTitle();
    if (recusarSeNaoPendente(QStringLiteral("Impossível alterar o Cheque Emitido. Verifique...")))
        return false;
    ChequeEmitido c = chequeDaTela();
    // The save counts as an insertion when the screen is not in mode 0 or no cheque is loaded. It
    // is worked out here because ModoDocumento is reset further down, while the log entry still
    // needs the answer.
    const bool novo = ModoDocumento != 0 || !lido_;
    if (novo && ModoDocumento == 1)
        c.numero = 0; // numbered when stored
    try {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        // lido_ goes along with the new values, so the storing function receives the cheque as it
        // was loaded as well as what is on the screen.
        c = GravarChequeEmitido(tr, c, novo, lido_);
        tr.commit();
    } catch (const ErroMovimentoConta& e) {
        // A refusal returns before the log entry and the reload, so the screen is not replaced by
        // stored data.
        AvisarRecusaTesouraria(*this, e);
        return false;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogChequeEmitido(c),
                     novo ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"), QString());
    // GravarChequeEmitido returns the cheque with its number, which matters for a new one sent
    // with 0. Number and mode are set before the reload, so the next save is treated as a change
    // to this cheque.
    edtnumero->setText(QString::number(c.numero));
    ModoDocumento = 0;
    novoDocumento();
    carregarDocumento(c.numero);
    return true;
}

void Tfrmmov_cheque_emitido::gravarDocumento()
{
    // The form is emptied when the Gravar button itself has the focus. Saved while the focus is
    // elsewhere, the cheque stays on screen for further work.
    if (salvarCabecalho() && btnGravar->hasFocus())
        limpar();
}

bool Tfrmmov_cheque_emitido::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbgrid && evento->type() == QEvent::FocusIn && !entrandoGrade_) {
        // The save is postponed to the next turn of the event loop, because it reloads the grid
        // and may show messages, neither of which should happen inside focus handling.
        // entrandoGrade_ keeps the focus set by focarGrade from starting another save.
        if (ui::focusMovedByUser(evento))
            QTimer::singleShot(0, this, [this] { entrarGrade(); });
    }
    return TfrmDocumentoConta::eventFilter(objeto, evento);
}

void Tfrmmov_cheque_emitido::entrarGrade()
{
    // The focus may have moved on since the timer was started; in that case nothing is saved.
    if (focusWidget() != dbgrid || !salvarCabecalho())
        return;
    focarGrade();
}

void Tfrmmov_cheque_emitido::focarGrade()
{
    // setFocus delivers its focus event before returning, so the flag needs to be up just around
    // this call.
    entrandoGrade_ = true;
    dbgrid->setFocus(Qt::OtherFocusReason);
    entrandoGrade_ = false;
    if (modelo->rowCount() > 0)
        dbgrid->setCurrentIndex(modelo->index(0, 0));
}

void Tfrmmov_cheque_emitido::btnconsultaClick()
{
    if (!salvarCabecalho())
        return;
    // The titles chosen are settled by the cheque: the company's settlement
    // password, as the payables list asks it of a settlement by cheque.
    if (!SenhaBaixaTitulo())
        return;
    // Copied because novoDocumento resets lido_ before the reload below needs the number.
    const int numero = lido_->numero;
    QList<TituloPagarCheque> titulos;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        // The lookup is called through a hook that may be unset; titulos then stays empty and the
        // method ends with just the header saved.
        if (AbrirConsultaTitulosPagarCheque)
            titulos = AbrirConsultaTitulosPagarCheque();
    }
    if (titulos.isEmpty())
        return;
    QList<PagamentoChequeEmitido> feitos;
    try {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        feitos = PagarTitulosComChequeEmitido(tr, numero, titulos);
        tr.commit();
    } catch (const ErroMovimentoConta& e) {
        // There is no return here: when the payment is refused, feitos stays empty, nothing is
        // logged, and the cheque is still reloaded with the payments it really has.
        MensagemAtencao(e.mensagem());
    }
    for (const PagamentoChequeEmitido& p : feitos)
        GravarLogSistema(UsuarioAtual, TelaAtual, QStringLiteral("Pagto ") + ReferenciaLogPagamentoChequeEmitido(p),
                         QStringLiteral("Alteração"), p.referencia);
    novoDocumento();
    carregarDocumento(numero);
    focarGrade();
}

void Tfrmmov_cheque_emitido::removerPagamento()
{
    TituloTelaAtiva = windowTitle();
    const int linha = dbgrid->currentIndex().row();
    // Without a current row the index is -1. The upper bound protects the lookup in pagamentos_
    // below.
    if (!lido_ || linha < 0 || linha >= pagamentos_.size())
        return;
    if (!senhaEstornoPagamentos())
        return;
    if (!Confirmar(QStringLiteral("Confirma a exclusão do Item do Cheque Emitido ?")))
        return;
    const int numero = lido_->numero;
    PagamentoChequeEmitido p;
    try {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        // The removed payment is returned by the call so that it can be logged after the commit.
        // Title and item together identify which payment goes.
        p = RemoverPagamentoChequeEmitido(tr, numero, pagamentos_[linha].titulo, pagamentos_[linha].item);
        tr.commit();
    } catch (const ErroMovimentoConta& e) {
        MensagemAtencao(e.mensagem());
        return;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogPagamentoChequeEmitido(p), QStringLiteral("Exclusão"),
                     p.referencia);
    novoDocumento();
    carregarDocumento(numero);
    focarGrade();
}

bool Tfrmmov_cheque_emitido::podeExcluir()
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    // A cheque tied to an advance is refused first, with the advance's number in the message; 0
    // means there is none. The status and the password are checked after that.
    const int adiantamento = lido_ ? AdiantamentoDoChequeEmitido(tr, lido_->numero) : 0;
    tr.commit();
    if (adiantamento > 0) {
        MensagemAtencao(MensagemChequeDeAdiantamento(adiantamento));
        return false;
    }
    if (lido_ && lido_->status != ChequeEmitidoPendente) {
        MensagemAtencao(MensagemSituacaoChequeEmitido(*lido_, QStringLiteral("Impossível excluir o Cheque Emitido. "
                                                                             "Verifique...")));
        return false;
    }
    return senhaEstornoPagamentos();
}

bool Tfrmmov_cheque_emitido::senhaEstornoPagamentos()
{
    // Taking its payments back opens the titles the cheque settled: the
    // password that reversing a payment on the payables list asks.
    return SenhaEstornoBaixas(!pagamentos_.isEmpty());
}

bool Tfrmmov_cheque_emitido::encerrarCheque(
    const std::function<QList<PagamentoChequeEmitido>(db::Transaction&)>& operacao)
{
    // Requires a loaded cheque. The copy keeps its account and leaf number for the log entry
    // written after the operation, and the removed payments are logged ahead of the cheque itself.
    const ChequeEmitido c = *lido_;
    QList<PagamentoChequeEmitido> removidos;
    try {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        removidos = operacao(tr);
        tr.commit();
    } catch (const ErroMovimentoConta& e) {
        MensagemAtencao(e.mensagem());
        return false;
    }
    for (const PagamentoChequeEmitido& p : removidos)
        GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogPagamentoChequeEmitido(p), QStringLiteral("Exclusão"),
                         p.referencia);
    GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogChequeEmitido(c), QStringLiteral("Exclusão"), QString());
    return true;
}

void Tfrmmov_cheque_emitido::excluirDocumento(int numero)
{
    encerrarCheque([numero](db::Transaction& tr) { return ExcluirChequeEmitido(tr, numero); });
}

void Tfrmmov_cheque_emitido::btnCancelarClick()
{
    TituloTelaAtiva = windowTitle();
    const int numero = numeroDigitado();
    if (ModoDocumento != 0 || !lido_) {
        MensagemAtencao(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        limpar();
        return;
    }
    // The cheque is read again so that the status check and the password decision rest on current
    // data, not on what was loaded earlier. The number was taken beforehand from its own field,
    // which novoDocumento does not clear.
    novoDocumento();
    if (!carregarDocumento(numero)) {
        MensagemAtencao(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        edtnumero->setFocus();
        return;
    }
    if (recusarSeNaoPendente(QStringLiteral("Impossível cancelar o Cheque Emitido. Verifique...")))
        return;
    if (!senhaEstornoPagamentos())
        return;
    if (!Confirmar(QStringLiteral("Cancelando o Cheque Emitido, o Sistema irá estornar todos os Pagamentos Vinculados "
                                  "ao Cheque.\rDesejas Realmente Cancelar o Cheque Emitido?")))
        return;
    // The prompt exchanges its label, mode and text through shared globals. The text is cleared
    // before, so no old search shows up as a reason, and again after, so the reason does not leak
    // into the next search.
    RotuloPesquisa = QStringLiteral("Digite o Motivo do Cancelamento do Cheque Emitido.");
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa.clear();
    const bool informado = MostrarConsulta();
    // Blanks alone trim to nothing and count as no reason, as does closing the prompt; " valor
    // errado " becomes "VALOR ERRADO".
    const QString motivo = informado ? TextoPesquisa.trimmed().toUpper() : QString();
    TextoPesquisa.clear();
    if (motivo.isEmpty()) {
        MensagemAtencao(QStringLiteral("Motivo do Cancelamento não informado. O Cheque Emitido não foi cancelado."));
        return;
    }
    // The form is cleared on success; after a refusal the cheque stays on screen.
    if (encerrarCheque([&](db::Transaction& tr) { return CancelarChequeEmitido(tr, numero, motivo); }))
        limpar();
}

void Tfrmmov_cheque_emitido::btnimprimirClick()
{
    TituloTelaAtiva = windowTitle();
    // A pending cheque's header is saved first; a refused save prints nothing.
    if ((!lido_ || lido_->status == ChequeEmitidoPendente) && !salvarCabecalho())
        return;
    // After a save lido_ has been reloaded, so the copy is printed from stored values. A cheque
    // that is no longer pending skips the save and is printed as loaded.
    if (lido_)
        ImprimirCopiaChequeEmitido(*lido_, this);
}

void Tfrmmov_cheque_emitido::pesquisarCheque()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("s");
    pedido.indiceNome = QStringLiteral("IDXEMISSAO_CHEQUE_EMITIDO");
    RespostaPesquisa resposta;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        resposta = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_cheque_emitido"), nullptr, true); });
    }
    if (!resposta.escolheu())
        return;
    edtnumero->setText(QString::number(resposta.codigo));
    // Setting the text from code does not emit editingFinished, so the number field's handler is
    // called directly. Whether lido_ is filled afterwards tells if the chosen cheque could be
    // loaded.
    saiuNumero();
    if (!lido_)
        limpar();
}

void Tfrmmov_cheque_emitido::edtnumero_chequeExit()
{
    const int folha = (QStringLiteral("0") + edtnumero_cheque->text().trimmed()).toInt();
    // A leaf number means something only within an account, so both are needed before searching.
    if (folha <= 0 || conta.valor() <= 0)
        return;
    db::Transaction tr(dm->Interbase, db::readCommitted());
    const int numero = ProcurarFolhaChequeEmitido(tr, conta.valor(), folha);
    tr.commit();
    // If the leaf belongs to the cheque already on screen nothing is reloaded, which would throw
    // away edits not yet saved.
    if (numero <= 0 || (lido_ && lido_->numero == numero))
        return;
    novoDocumento();
    if (carregarDocumento(numero)) {
        edtnumero->setText(QString::number(numero));
        // With mode 0 and lido_ filled, the next save changes this cheque instead of inserting
        // another with the same leaf.
        ModoDocumento = 0;
    }
}
