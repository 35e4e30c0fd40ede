/*
 * Registers the cheques received from customers: one is loaded by number, edited, saved or
 * deleted, with grids of the receivables it paid and the payables it was passed on to settle. The
 * state everything turns on is lido_, the cheque as read: empty means a new one, and its status
 * decides whether saving and deleting are allowed. novoDocumento clears it and the fields, and
 * carregarDocumento fills them from it. Names and grids are read through the long-lived
 * transaction trnomes_, while the deletion runs in a transaction of its own.
 */
#include "treasury/umov_cheque_recebido.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "frames/usenha.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/os/numbers.h"
#include "platform/ui/table_model.h"
#include "treasury/campos_tesouraria.h"
#include "treasury/ucons_cheque_recebido.h"
#include "platform/ui/data_controls.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Upper-cases as the user types. textEdited does not fire for setText, so the handler cannot call
// itself, and text set by a load is left as stored. setText sends the cursor to the end, hence the
// position saved and put back; without it, typing in the middle of a word would jump.
void maiusculasCheque(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

// The grids only show titles, by whole rows; lerTitulos gives them a model for each cheque.
QTableView* gradeTitulosCheque(QWidget* pai, const char* nome)
{
    auto* g = new QTableView(pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

} // namespace

// Builds the whole form, then the three tabs. Fields holding facts recorded elsewhere (deposit
// account, recipient, return) are read-only and out of the tab order.
Tfrmmov_cheque_recebido::Tfrmmov_cheque_recebido(QWidget* parent)
    : TfrmFolhaChequeRecebido(QStringLiteral("frmmov_cheque_recebido"),
                              QStringLiteral("Cobrança com Cheques Recebidos..."), parent)
{
    // lerTitulos sets the SQL. The queries are members because they stay open after loading:
    // podeExcluir later asks the receivables one whether the cheque has titles.
    qrreceber_ = std::make_unique<db::Query>(*trnomes_, QString());
    qrpagar_ = std::make_unique<db::Query>(*trnomes_, QString());
    lbstatus = new QLabel(this);
    lbstatus->setObjectName(QStringLiteral("lbstatus"));
    lbstatus->setAlignment(Qt::AlignRight);
    formulario()->addRow(QString(), lbstatus);
    banco = adicionarCodigo(cadastros::banco(), QStringLiteral("banco"), QStringLiteral("Banco"),
                            QStringLiteral("Nome do Banco"), formulario());
    auto* folha = new QHBoxLayout;
    edtagencia = new QLineEdit(this);
    edtagencia->setObjectName(QStringLiteral("edtagencia"));
    edtagencia->setMaxLength(10);
    edtnumero_conta = new QLineEdit(this);
    edtnumero_conta->setObjectName(QStringLiteral("edtnumero_conta"));
    edtnumero_conta->setMaxLength(15);
    edtnumero_cheque = new QLineEdit(this);
    edtnumero_cheque->setObjectName(QStringLiteral("edtnumero_cheque"));
    edtnumero_cheque->setMaxLength(8);
    // Digits only, up to eight. The pattern also accepts an empty field, so it does not make the
    // number compulsory.
    edtnumero_cheque->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")),
                                                                   edtnumero_cheque));
    // The cheque number is left out because its validator lets no letters in.
    for (QLineEdit* e : {edtagencia, edtnumero_conta})
        maiusculasCheque(e);
    folha->addWidget(new QLabel(QStringLiteral("Agência"), this));
    AcrescentarFolhaCheque(this, folha, edtagencia, edtnumero_conta, edtnumero_cheque);
    formulario()->addRow(QString(), folha);
    cliente = adicionarCodigo(cadastros::cliente(), QStringLiteral("cliente"), QStringLiteral("Cliente"),
                              QStringLiteral("Razão Social / Nome do Cliente"), formulario());
    // Only "Emissão" takes today's date when entered empty (the frame's date
    // fields are those 110 wide).
    edtemissao = new QLineEdit(this);
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    edtemissao->setMaximumWidth(110);
    // This class's eventFilter does nothing with this field itself; it passes the event on to the
    // base class.
    edtemissao->installEventFilter(this);
    edtvencimento = new QLineEdit(this);
    edtvencimento->setObjectName(QStringLiteral("edtvencimento"));
    edtvencimento->setMaximumWidth(111);
    edtvalor = new QLineEdit(this);
    edtvalor->setObjectName(QStringLiteral("edtvalor"));
    edtvalor->setAlignment(Qt::AlignRight);
    edtvalor->setMaximumWidth(130);
    ui::takesTypedNumber(edtvalor, QStringLiteral("Valor"));
    formulario()->addRow(QStringLiteral("Emissão"), LinhaDatasCheque(this, edtemissao, edtvencimento, edtvalor));
    conta = adicionarConta(QStringLiteral("Conta"), QStringLiteral("Descrição da Conta"),
                           QStringLiteral("edtconta_corrente"));
    edttitular = adicionarCampoTexto(QStringLiteral("Razão Social / Nome do Titular do Cheque"),
                                     QStringLiteral("edttitular"));
    edttitular->setMaxLength(50);
    // Lets eventFilter see the focus arrive, which is when the holder's name is proposed.
    edttitular->installEventFilter(this);
    maiusculasCheque(edttitular);
    auto* deposito = new QHBoxLayout;
    // Filled by carregarDocumento from the cheque's record and not copied back by chequeDaTela.
    edtconta_deposito = new QLineEdit(this);
    edtconta_deposito->setObjectName(QStringLiteral("edtconta_deposito"));
    edtconta_deposito->setMaximumWidth(90);
    edtdescricao_conta_deposito = new QLineEdit(this);
    edtdescricao_conta_deposito->setObjectName(QStringLiteral("edtdescricao_conta_deposito"));
    edtdescricao_conta_deposito->setToolTip(QStringLiteral("Descrição da Conta Bancária ( Depós. do Cheque )"));
    for (QLineEdit* e : {edtconta_deposito, edtdescricao_conta_deposito}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    deposito->addWidget(edtconta_deposito);
    deposito->addWidget(edtdescricao_conta_deposito, 1);
    formulario()->addRow(QStringLiteral("Conta"), deposito);
    edtdata_baixa = new QLineEdit(this);
    edtdata_baixa->setObjectName(QStringLiteral("edtdata_baixa"));
    // One pixel off the 110 that marks a date field to be filled with today, so entering an empty
    // clearing date does not make the cheque look cleared.
    edtdata_baixa->setMaximumWidth(111);
    formulario()->addRow(QStringLiteral("Data Baixa"), edtdata_baixa);
    // Created in every case; screenShown decides whether it is visible.
    instrucao = adicionarCodigo(cadastros::instrucaoCobranca(), QStringLiteral("instrucao_cobranca"),
                                QStringLiteral("Instrução"), QStringLiteral("Descrição da Instrução de Cobrança"),
                                formulario());

    pgcheque = new QTabWidget(this);
    pgcheque->setObjectName(QStringLiteral("pgcheque"));
    auto* duplicatas = new QWidget(pgcheque);
    auto* formDuplicatas = new QVBoxLayout(duplicatas);
    auto* obs = new QFormLayout;
    edtobservacao = new QLineEdit(duplicatas);
    edtobservacao->setObjectName(QStringLiteral("edtobservacao"));
    edtobservacao->setMaxLength(50);
    maiusculasCheque(edtobservacao);
    obs->addRow(QStringLiteral("Observações"), edtobservacao);
    formDuplicatas->addLayout(obs);
    dbgrid_receber = gradeTitulosCheque(duplicatas, "dbgrid_receber");
    formDuplicatas->addWidget(dbgrid_receber);
    pgcheque->addTab(duplicatas, QStringLiteral("Duplicatas Vinculadas ao Cheque "));
    auto* repassado = new QWidget(pgcheque);
    auto* formRepassado = new QVBoxLayout(repassado);
    auto* fornecedorForm = new QFormLayout;
    // Placed in the tab's own form, but still part of the cheque: novoDocumento clears it and
    // chequeDaTela reads it.
    fornecedor = adicionarCodigo(cadastros::fornecedor(), QStringLiteral("fornecedor"), QStringLiteral("Fornecedor"),
                                 QStringLiteral("Razão Social / Nome do Fornecedor"), fornecedorForm);
    edtdestinatario = new QLineEdit(repassado);
    edtdestinatario->setObjectName(QStringLiteral("edtdestinatario"));
    edtdestinatario->setReadOnly(true);
    edtdestinatario->setFocusPolicy(Qt::NoFocus);
    fornecedorForm->addRow(QStringLiteral("Destinatário"), edtdestinatario);
    formRepassado->addLayout(fornecedorForm);
    dbgrid_pagar = gradeTitulosCheque(repassado, "dbgrid_pagar");
    formRepassado->addWidget(dbgrid_pagar);
    pgcheque->addTab(repassado, QStringLiteral(" Informações do Cheque Repassado "));
    auto* devolucao = new QWidget(pgcheque);
    auto* formDevolucao = new QFormLayout(devolucao);
    edtdata_devolucao = new QLineEdit(devolucao);
    edtdata_devolucao->setObjectName(QStringLiteral("edtdata_devolucao"));
    edtmotivo_devolucao = new QLineEdit(devolucao);
    edtmotivo_devolucao->setObjectName(QStringLiteral("edtmotivo_devolucao"));
    for (QLineEdit* e : {edtdata_devolucao, edtmotivo_devolucao}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    formDevolucao->addRow(QStringLiteral("Devolução"), edtdata_devolucao);
    formDevolucao->addRow(QStringLiteral("Motivo da Devolução do Cheque"), edtmotivo_devolucao);
    pgcheque->addTab(devolucao, QStringLiteral(" Informações da Devolução do Cheque "));
    formulario()->addRow(pgcheque);
    lbadiantamento = new QLabel(this);
    lbadiantamento->setObjectName(QStringLiteral("lbadiantamento"));
    // Stays hidden until carregarDocumento finds a cheque tied to an advance.
    lbadiantamento->hide();
    formulario()->addRow(lbadiantamento);

    connect(edtnumero_cheque, &QLineEdit::editingFinished, this, [this] { edtnumero_chequeExit(); });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarCheque(); }, false, edtnumero});
    resize(960, 700);
}

Tfrmmov_cheque_recebido::~Tfrmmov_cheque_recebido() = default;

// Supplies trnomes_ to the inherited version, so the code fields of this screen look up their
// names in the same transaction.
CampoCodigoRelatorio* Tfrmmov_cheque_recebido::adicionarCodigo(const CadastroCodigo& cadastro, const QString& nome,
                                                             const QString& rotulo, const QString& rotuloNome,
                                                             QFormLayout* form)
{
    return TfrmDocumentoConta::adicionarCodigo(cadastro, nome, rotulo, rotuloNome, trnomes_.get(), form);
}

// The instruction is shown only when the parameter demands it. Saving passes the same parameter to
// ConferirChequeRecebido, so the two uses must stay in step: a demanded field that is hidden could
// not be filled in.
void Tfrmmov_cheque_recebido::screenShown()
{
    const bool exige = ParametroAtivo(parsis::Coluna::OBRIGA_INSTRUCAO_CHEQUE_REC);
    // The casts give the list one element type; the four pointers would not agree on one by
    // themselves.
    for (QWidget* w : {static_cast<QWidget*>(instrucao->rotulo), static_cast<QWidget*>(instrucao->edit),
                       static_cast<QWidget*>(instrucao->botao), static_cast<QWidget*>(instrucao->nome)})
        w->setVisible(exige);
    TfrmFolhaChequeRecebido::screenShown();
}

// The event is passed on even after the proposal, so the field still receives its focus in the
// normal way.
bool Tfrmmov_cheque_recebido::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edttitular && evento->type() == QEvent::FocusIn)
        proporTitular();
    return TfrmFolhaChequeRecebido::eventFilter(objeto, evento);
}

// Giving up the search leaves the screen as it was. A chosen number follows the same path as a
// typed one, through saiuNumero.
void Tfrmmov_cheque_recebido::pesquisarCheque()
{
    std::optional<ChequeSelecionado> escolhido;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        escolhido = ConsultarChequeRecebido();
    }
    if (!escolhido)
        return;
    edtnumero->setText(QString::number(escolhido->numero));
    saiuNumero();
    // No cheque was loaded for the number, so the screen is cleared instead of keeping a number
    // that stands for nothing read.
    if (!lido_)
        limpar();
}

// Returns the screen to a new cheque. Dropping lido_ is what makes gravarDocumento treat the next
// save as an insertion.
void Tfrmmov_cheque_recebido::novoDocumento()
{
    lido_.reset();
    for (CampoCodigoRelatorio* c : {banco, cliente, instrucao, fornecedor})
        c->limpar();
    for (QLineEdit* e : {edtagencia, edtnumero_conta, edtnumero_cheque, edtemissao, edtvencimento, edtvalor,
                         conta.codigo, conta.descricao, edttitular, edtconta_deposito, edtdescricao_conta_deposito,
                         edtdata_baixa, edtobservacao, edtdestinatario, edtdata_devolucao, edtmotivo_devolucao})
        e->clear();
    lbstatus->setText(ChequePendente);
    lbadiantamento->hide();
    // Reopens both queries under number 0, so neither the grids nor podeExcluir go on using the
    // titles of the previous cheque.
    lerTitulos(0);
}

// Loads both grids for one cheque. The order matters: views let go of the models, the models are
// deleted, and only then are the queries they were built on closed and given new parameters.
void Tfrmmov_cheque_recebido::lerTitulos(int numero)
{
    dbgrid_receber->setModel(nullptr);
    dbgrid_pagar->setModel(nullptr);
    delete modeloReceber_;
    delete modeloPagar_;
    // The queries run inside trnomes_, so it has to be active before they are opened again.
    trnomes_->ensureActive();
    qrreceber_->close();
    // The link table leads and the title is joined on its full key with LEFT JOIN, so a link whose
    // title is gone still shows, with blank dates and amounts. VALOR is the whole title and
    // VALOR_CHEQUE the part on this cheque: a 500.00 title with 200.00 on the cheque shows both
    // figures.
    qrreceber_->setSql(QStringLiteral(
        "SELECT L.DOCUMENTO, L.NUMERO, L.SERIE, L.SEQ, R.EMISSAO, R.VENCIMENTO, R.VALOR, R.SALDO, "
        "L.VALOR AS VALOR_CHEQUE, L.JUROS_RECEBIDO, L.DESCONTO_CONCEDIDO FROM IT_RECEBER_CHEQUE_RECEBIDO L "
        "LEFT JOIN RECEBER R ON R.EMPRESA = L.EMPRESA AND R.DOCUMENTO = L.DOCUMENTO AND R.CLIENTE = L.CLIENTE AND "
        "R.NUMERO = L.NUMERO AND R.SERIE = L.SERIE AND R.SEQ = L.SEQ WHERE L.EMPRESA = :EMPRESA AND "
        "L.CHEQUE_RECEBIDO = :NUMERO ORDER BY L.DOCUMENTO, L.CLIENTE, L.NUMERO, L.SERIE, L.SEQ, L.ITEM"));
    qrreceber_->setInt("EMPRESA", EmpresaAtual);
    qrreceber_->setInt("NUMERO", numero);
    qrreceber_->open();
    modeloReceber_ = new ui::DataTableModel(*qrreceber_, dbgrid_receber);
    modeloReceber_->setColumns({{"DOCUMENTO", "Doc", 40},
                                {"NUMERO", "Número", 70},
                                {"SERIE", "Série", 45},
                                {"SEQ", "Parc.", 45},
                                {"EMISSAO", "Emissão", 85, Qt::AlignCenter},
                                {"VENCIMENTO", "Vencimento", 85, Qt::AlignCenter},
                                {"VALOR", "Valor", 90, {}, ",0.00"},
                                {"SALDO", "Saldo", 90, {}, ",0.00"},
                                {"VALOR_CHEQUE", "R$ Cheque", 90, {}, ",0.00"},
                                {"JUROS_RECEBIDO", "Juros", 80, {}, ",0.00"},
                                {"DESCONTO_CONCEDIDO", "Desconto", 80, {}, ",0.00"}});
    dbgrid_receber->setModel(modeloReceber_);
    modeloReceber_->setupView(dbgrid_receber);
    qrpagar_->close();
    // Same pattern for the payables settled by passing the cheque on. SERIE and FORNECEDOR belong
    // to the join key although the grid does not show them; dropping either could match titles of
    // another series or supplier and repeat rows.
    qrpagar_->setSql(QStringLiteral(
        "SELECT L.DOCUMENTO, L.NUMERO, L.SEQ, P.REFERENCIA, P.EMISSAO, P.VENCIMENTO, P.VALOR, P.SALDO, "
        "L.VALOR AS VALOR_CHEQUE FROM IT_PAGAR_CHEQUE_RECEBIDO L LEFT JOIN PAGAR P ON P.EMPRESA = L.EMPRESA AND "
        "P.DOCUMENTO = L.DOCUMENTO AND P.FORNECEDOR = L.FORNECEDOR AND P.NUMERO = L.NUMERO AND P.SERIE = L.SERIE AND "
        "P.SEQ = L.SEQ WHERE L.EMPRESA = :EMPRESA AND L.CHEQUE_RECEBIDO = :NUMERO "
        "ORDER BY L.DOCUMENTO, L.FORNECEDOR, L.NUMERO, L.SERIE, L.SEQ, L.ITEM"));
    qrpagar_->setInt("EMPRESA", EmpresaAtual);
    qrpagar_->setInt("NUMERO", numero);
    qrpagar_->open();
    modeloPagar_ = new ui::DataTableModel(*qrpagar_, dbgrid_pagar);
    modeloPagar_->setColumns({{"DOCUMENTO", "Doc", 40},
                              {"NUMERO", "Número", 70},
                              {"SEQ", "Parc.", 45},
                              {"REFERENCIA", "Referência", 180},
                              {"EMISSAO", "Emissão", 85, Qt::AlignCenter},
                              {"VENCIMENTO", "Vencimento", 85, Qt::AlignCenter},
                              {"VALOR", "Valor", 90, {}, ",0.00"},
                              {"SALDO", "Saldo", 90, {}, ",0.00"},
                              {"VALOR_CHEQUE", "R$ Cheque", 90, {}, ",0.00"}});
    dbgrid_pagar->setModel(modeloPagar_);
    modeloPagar_->setupView(dbgrid_pagar);
}

// Returns false before touching any field when the cheque cannot be read. Otherwise lido_ is set
// and the screen is filled from it, the grids last.
bool Tfrmmov_cheque_recebido::carregarDocumento(int numero)
{
    if (!lerCheque(numero))
        return false;
    // A reference into lido_, not a copy: nothing called below may reset lido_ while c is in use.
    const ChequeRecebido& c = *lido_;
    mostrarFolha(c);
    cliente->buscar(c.cliente);
    mostrarDatasValor(c);
    // Account 0 means none and is shown as blank. saiuConta then runs as if the user had left the
    // field, since setting the text does not do so.
    conta.codigo->setText(c.contaCorrente ? QString::number(c.contaCorrente) : QString());
    saiuConta(conta);
    edttitular->setText(c.titular);
    edtdata_baixa->setText(textoData(c.dataBaixa));
    // Looked up even when the field is hidden, because chequeDaTela reads it back on saving and
    // the stored instruction would otherwise be lost.
    instrucao->buscar(c.instrucaoCobranca);
    edtobservacao->setText(c.observacao);
    fornecedor->buscar(c.fornecedor);
    edtdestinatario->setText(c.destinatario);
    edtdata_devolucao->setText(textoData(c.dataDevolucao));
    edtmotivo_devolucao->setText(c.motivoDevolucao);
    // The deposit account is not taken from lido_ but from a second read, and shown only when that
    // read finds a record with an account.
    if (const auto ficha = LerFichaChequeRecebido(*trnomes_, numero); ficha && ficha->contaDeposito) {
        edtconta_deposito->setText(QString::number(ficha->contaDeposito));
        edtdescricao_conta_deposito->setText(ficha->descricaoContaDeposito);
    }
    lbadiantamento->hide();
    // c.number is the number of the advance, not of the cheque, which is numero. Both the "AR"
    // document and a positive number are needed before an advance is looked up.
    if (c.documento == QLatin1String("AR") && c.number > 0) {
        db::Query ad(*trnomes_, QStringLiteral("SELECT CONTA_ADIANTAMENTO, HISTORICO FROM ADIANTAMENTO_RECEBIMENTO "
                                               "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        ad.setInt("EMPRESA", EmpresaAtual);
        ad.setInt("NUMERO", c.number);
        ad.open();
        // An advance that is not found still shows the label, with the account and the history
        // blank.
        lbadiantamento->setText(QStringLiteral("Adiantamento: Conta %1 - %2")
                                    .arg(ad.isEmpty() ? QString() : ad.field("CONTA_ADIANTAMENTO").asString(),
                                         ad.isEmpty() ? QString() : ad.field("HISTORICO").asString()));
        lbadiantamento->show();
    }
    lerTitulos(numero);
    return true;
}

// Adds to folhaDaTela the account, clearing date, supplier and instruction. A new editable field
// of this screen has to be copied here or in folhaDaTela to reach the save.
ChequeRecebido Tfrmmov_cheque_recebido::chequeDaTela() const
{
    ChequeRecebido c = folhaDaTela();
    c.contaCorrente = conta.valor();
    c.dataBaixa = lerData(edtdata_baixa);
    c.fornecedor = fornecedor->valor();
    c.instrucaoCobranca = instrucao->valor();
    return c;
}

// A loaded cheque that is no longer pending is refused with its situation, and the screen is
// cleared, so what was typed over it is discarded. The status tested is the one read at loading.
void Tfrmmov_cheque_recebido::gravarDocumento()
{
    if (lido_ && lido_->status != ChequePendente) {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        MensagemAtencao(DescricaoSituacaoCheque(tr, lido_->numero)
                        + QStringLiteral("\rImpossível alterar o Cheque Recebido. Verifique..."));
        tr.commit();
        limpar();
        return;
    }
    ChequeRecebido c = chequeDaTela();
    // Taken from lido_, not from the number on screen: a cheque that was loaded is an update,
    // anything else an insertion.
    const bool novo = !lido_;
    gravarCheque(
        c, novo,
        [&] {
            // The customer as loaded goes along with the edited cheque, so the check can compare
            // the two; 0 stands for a new cheque, which has no earlier customer.
            ConferirChequeRecebido(c, lido_ ? lido_->cliente : 0,
                                   ParametroAtivo(parsis::Coluna::OBRIGA_INSTRUCAO_CHEQUE_REC));
        },
        [](db::Transaction&) {});
}

// False means the user has already been told why. With nothing loaded there is nothing to test, so
// it lets the request through to the deletion.
bool Tfrmmov_cheque_recebido::podeExcluir()
{
    // The refusals come from the deletion itself, before the question when
    // they can be told now: the supplier advance first, then the status.
    if (!lido_)
        return true;
    db::Transaction tr(dm->Interbase, db::readCommitted());
    // The advance is looked up in the database at this moment, whereas the status tested next is
    // the one loaded with the cheque.
    if (const int adiantamento = AdiantamentoFornecedorCheque(tr, lido_->numero); adiantamento > 0) {
        MensagemAtencao(MensagemChequeDeAdiantamento(adiantamento));
        return false;
    }
    if (lido_->status != ChequePendente) {
        MensagemAtencao(DescricaoSituacaoCheque(tr, lido_->numero)
                        + QStringLiteral("\rImpossível excluir o Cheque Recebido. Verifique..."));
        return false;
    }
    // Ends the transaction before the password is asked, so none stays open while the user types.
    tr.commit();
    // The deletion reverses the customer payments made with the cheque (the
    // titles it lists, read as it was loaded): the password that reversing
    // a payment on the receivables list asks.
    return SenhaEstornoBaixas(!qrreceber_->isEmpty());
}

// Warns that the linked payments are reversed too, since the deletion reaches beyond the cheque
// itself.
QString Tfrmmov_cheque_recebido::perguntaExclusao() const
{
    return QStringLiteral("Excluindo o Cheque do Cliente, o Sistema irá estornar todos os Pagamentos Vinculados ao "
                          "Cheque.\rDesejas Realmente Excluir o Cheque do Cliente ?");
}

// Runs the deletion under OperarComEstorno, which passes in the reversal mode, so one lambda
// serves both with and without reversal. The outcome then picks the log entry: none when refused,
// a special one when the excess was left without reversal, the plain one otherwise.
void Tfrmmov_cheque_recebido::excluirDocumento(int numero)
{
    // Declared outside the lambda because the log entries need the cheque's data after its row is
    // gone.
    ChequeRecebido c;
    const FimEstorno fim = OperarComEstorno(
        *this,
        QStringLiteral("Deseja excluir o Cheque Recebido Nº %1 sem estorno do excedente dos pagamentos? Os saldos das "
                       "contas ficam como estão. É necessária a senha do supervisor.")
            .arg(numero),
        [&](EstornoExclusao estorno) {
            AbrirBarraProgresso(0, QStringLiteral("Excluindo o Cheque Recebido. Aguarde..."));
            // Closes the progress bar on every way out of the lambda, an exception included. It is
            // declared before the transaction, so it is destroyed after it and the bar stays up
            // until the transaction has ended.
            struct FechaBarraExclusao {
                ~FechaBarraExclusao()
                {
                    if (frmbarra_progresso)
                        frmbarra_progresso->fechar();
                }
            } fecha;
            // With no wait, a record locked by another user makes the deletion fail at once
            // instead of hanging behind the progress bar.
            db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
            c = ExcluirChequeRecebido(tr, numero, estorno);
            tr.commit();
        });
    if (fim == FimEstorno::Recusado)
        return;
    if (fim == FimEstorno::FeitoSemEstorno) {
        // Records the amount whose reversal was skipped, change plus advance: change of 30 and no
        // advance logs 30. This entry replaces the plain one, hence the return.
        GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogChequeRecebido(c), QStringLiteral("Exclusão sem Estorno"),
                         QStringLiteral("Excedente de R$ %1 deixado sem estorno: o seu destino não foi gravado.")
                             .arg(os::formatNumber(c.valorTroco + c.valorAdiantamento, 2, false)));
        return;
    }
    // Change takes precedence: with change of 30 and an advance of 50 only the change is
    // mentioned. With neither, the note stays empty.
    const QString observacao =
        c.valorTroco > 0
            ? QStringLiteral("Foi dado troco do cheque no valor de R$ %1").arg(os::formatNumber(c.valorTroco, 2, false))
        : c.valorAdiantamento > 0
            ? QStringLiteral("O cheque possui um adiantamento lançado no valor de R$ %1")
                  .arg(os::formatNumber(c.valorAdiantamento, 2, false))
            : QString();
    // Reached only after the deletion was committed; the entry is written outside that
    // transaction.
    GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogChequeRecebido(c), QStringLiteral("Exclusão"), observacao);
}
