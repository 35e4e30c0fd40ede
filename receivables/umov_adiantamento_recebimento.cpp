/*
 * Runs the customer advance form in two modes. Normally the typed advance is checked, stored and
 * logged, passed to the cheque due-dates grid when paid in cheques, and the screen is cleared for
 * the next one. lido_ holds the advance as last loaded or stored, and its presence decides between
 * a change and an insertion. For a settlement's excess, PedirAdiantamentoDoExcedente leaves a
 * request in a file-level variable, opens the form and collects the typed advance from a second
 * variable, without storing it. A separate class lays out the printed notice.
 */
#include "receivables/umov_adiantamento_recebimento.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "receivables/baixa_receber.h"
#include "receivables/umov_contas_receber_condicao_pagamento_vencimentos_cheque.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/report/preview.h"
#include "platform/ui/data_controls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Uppercases while the user types. textEdited is not raised by setText, so the handler does not
// call itself; setText does move the cursor to the end, so the position is saved and put back.
void MaiusculasAdiantamento(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

// Set while the screen books a settlement's excess.
struct PedidoExcedenteAdiantamento {
    int cliente = 0;
    QString historico;
    double valor = 0;
    // Zero or less means the settlement names no account, and the screen then fills none in.
    int contaDeposito = 0;
};
// The form is opened by its class name, which leaves no room for arguments, so the request goes in
// through the first variable and the answer comes out through the second.
std::optional<PedidoExcedenteAdiantamento> ExcedenteEmCurso;
std::optional<AdiantamentoRecebimento> ExcedenteDigitado;

} // namespace

// AbrirFormulario must not return before the form is closed, because the answer is read straight
// after it. Both variables are emptied on the way out, so the next ordinary opening is not taken
// for an excess.
std::optional<AdiantamentoRecebimento> PedirAdiantamentoDoExcedente(int cliente, const QString& historico,
                                                                     double valor, int contaDeposito)
{
    ExcedenteEmCurso = PedidoExcedenteAdiantamento{cliente, historico, valor, contaDeposito};
    // An answer left from an earlier call must not pass for this one if the form is closed without
    // saving.
    ExcedenteDigitado.reset();
    {
        RestaurarTelaAtiva restaurar{TituloTelaAtiva};
        AbrirFormulario(QStringLiteral("Tfrmmov_adiantamento_recebimento"), nullptr, true);
    }
    ExcedenteEmCurso.reset();
    auto r = ExcedenteDigitado;
    ExcedenteDigitado.reset();
    return r;
}

// Turns the advance into display texts and delegates to the constructor below. The history is
// passed empty, so only its label is printed.
AvisoAdiantamento::AvisoAdiantamento(const AdiantamentoRecebimento& a, const QString& empresa,
                                     const QString& descricaoConta)
    : AvisoAdiantamento(TextosAvisoAdiantamento{
          empresa, QStringLiteral("Adiantamento de Clientes"), a.data.toString(QStringLiteral("dd/MM/yyyy")),
          descricaoConta, os::formatNumber(a.valor, 2), QString(),
          QStringLiteral("Crédito em conta corrente por adiantamento do cliente:"), a.nomeCliente})
{
}

// The labels carry their finished texts, so the data source holds a single row whose only purpose
// is to make the detail band print once.
AvisoAdiantamento::AvisoAdiantamento(const TextosAvisoAdiantamento& t)
    : fonte_({QStringLiteral("LINHA")}, {{QVariant(1)}})
{
    relatorio_.setDataSource(&fonte_);
    relatorio_.setTitle(QStringLiteral("Emissão do Aviso do Lançamento Contábil"));
    report::Layout& l = relatorio_.layout();
    l.font = report::defaultFont(9);
    const double largura = l.width();
    const double altura = 16;
    report::Band& b = l.detail;
    b.addLabel({0, 0, largura, 18}, t.empresa, Qt::AlignHCenter).setBold().setPointSize(12);
    b.addLabel({0, 20, largura, 18}, QStringLiteral("Aviso de Lançamento Contábil"), Qt::AlignHCenter).setBold();
    b.addLabel({0, 40, largura, 18}, t.subtitulo, Qt::AlignHCenter);
    double y = 66;
    // Puts a caption and its bold value on one line, then moves y down by 18 (height 16 plus 2).
    // The three pairs below therefore sit at 66, 84 and 102.
    const auto par = [&](const QString& rotulo, const QString& texto) {
        b.addLabel({0, y, 110, altura}, rotulo);
        b.addLabel({112, y, largura - 112, altura}, texto).setBold();
        y += altura + 2;
    };
    par(QStringLiteral("Data.:"), t.data);
    par(QStringLiteral("Conta Corrente:"), t.conta);
    par(QStringLiteral("Valor ==>"), t.valor);
    y += 6;
    b.addLabel({0, y, 110, altura}, QStringLiteral("Histórico")).setBold();
    if (!t.historico.isEmpty())
        b.addLabel({112, y, largura - 112, altura}, t.historico);
    // The line is used up even when the history is empty, so what follows keeps its place.
    y += altura + 2;
    b.addLabel({0, y, 300, altura}, t.rotuloCredito);
    b.addLabel({302, y, largura - 302, altura}, t.nome).setBold();
    b.height = y + altura + 6;
}

Tfrmmov_adiantamento_recebimento::Tfrmmov_adiantamento_recebimento(QWidget* parent)
    : TfrmDocumentoAdiantamento(QStringLiteral("frmmov_adiantamento_recebimento"),
                                QStringLiteral("Adiantamentos de Clientes..."),
                                QStringLiteral("ADIANTAMENTO_RECEBIMENTO"), parent)
{
    cliente = adicionarDataParte(cadastros::cliente(), QStringLiteral("cliente"), QStringLiteral("Cliente"),
                                 QStringLiteral("Nome \\ Razão Social do Cliente"));
    edtnumero_pedido = adicionarCampoTexto(QStringLiteral("Nr. Pedido"), QStringLiteral("edtnumero_pedido"));
    edtnumero_pedido->setMaximumWidth(90);
    edtnumero_pedido->setMaxLength(8);
    connect(edtnumero_pedido, &QLineEdit::editingFinished, this, &Tfrmmov_adiantamento_recebimento::saiuPedido);
    // F4 is bound twice in this constructor, here for the order field and further down for the
    // document number; the last member names the field each binding belongs to.
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarPedido(); }, false, edtnumero_pedido});
    cbtipo_pagamento = new QComboBox(this);
    cbtipo_pagamento->setObjectName(QStringLiteral("cbtipo_pagamento"));
    // The empty first entry stands for no kind chosen; novoDocumento goes back to it through index
    // 0.
    cbtipo_pagamento->addItems({QString(), AdiantamentoCheques, AdiantamentoDinheiro});
    cbtipo_pagamento->setMaximumWidth(150);
    formulario()->addRow(QStringLiteral("Tipo Adiantamento"), cbtipo_pagamento);
    adicionarContasHistoricoValor(QStringLiteral("Histórico Lançamento"));
    MaiusculasAdiantamento(edthistorico);
    btnimprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnimprimir->setObjectName(QStringLiteral("btnimprimir"));
    btnimprimir->setAutoDefault(false);
    // Beside the frame's buttons, before "Sair".
    for (QBoxLayout* h : findChildren<QBoxLayout*>())
        if (h->indexOf(btnSair) >= 0) {
            // Inserting at the index of btnSair pushes that button one place on.
            h->insertWidget(h->indexOf(btnSair), btnimprimir);
            break;
        }
    // As "&Gravar": the field being typed in is left first, and a value its
    // rule refuses prints nothing (nor clears the screen).
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { imprimir(); }, btnimprimir, 0, false, true, {}});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarAdiantamento(); }, false, edtnumero});
    resize(760, 420);
}

void Tfrmmov_adiantamento_recebimento::screenShown()
{
    // Read afresh at each showing, while PedirAdiantamentoDoExcedente is still waiting, so the
    // request stays available for the whole prefill below. gravarDocumento later uses this flag to
    // choose its path.
    paraExcedente = ExcedenteEmCurso.has_value();
    TfrmDocumentoConta::screenShown();
    if (!paraExcedente)
        return;
    // Booking a settlement's excess: customer, history and value from it,
    // cash only, and the receiving account fixed.
    cliente->buscar(ExcedenteEmCurso->cliente);
    // Uppercased by hand, since the typing handler does not react to setText.
    edthistorico->setText(ExcedenteEmCurso->historico.toUpper());
    edtvalor->setText(os::formatNumber(ExcedenteEmCurso->valor, 2));
    // Disabling the field has effects elsewhere: novoDocumento leaves a disabled account
    // uncleared, and gravarDocumento tells the check whether the field was open.
    contaDeposito.codigo->setEnabled(false);
    if (ExcedenteEmCurso->contaDeposito > 0) {
        contaDeposito.codigo->setText(QString::number(ExcedenteEmCurso->contaDeposito));
        // setText does not raise editingFinished, so the routine for leaving the field is called
        // directly.
        saiuConta(contaDeposito);
    }
    cbtipo_pagamento->setCurrentText(AdiantamentoDinheiro);
    cbtipo_pagamento->setEnabled(false);
    // Deleting and printing work on stored advances, and in this mode the screen stores none.
    btnExcluir->setEnabled(false);
    btnimprimir->setEnabled(false);
    edtdata->setFocus();
}

void Tfrmmov_adiantamento_recebimento::novoDocumento()
{
    // With lido_ empty the screen counts as holding a new advance, and the next save inserts.
    lido_.reset();
    edtdata->clear();
    cliente->limpar();
    edtnumero_pedido->clear();
    cbtipo_pagamento->setCurrentIndex(0);
    // An account whose field is disabled is skipped, so the one fixed by a settlement survives the
    // clearing.
    for (CampoContaDocumento* c : {&contaAdiantamento, &contaDeposito}) {
        if (!c->codigo->isEnabled())
            continue;
        c->codigo->clear();
        c->descricao->clear();
    }
    edthistorico->clear();
    edtvalor->clear();
}

// A customer or order number of zero is shown as an empty field; adiantamentoDaTela reads an empty
// order field back as 0, so the round trip changes nothing.
void Tfrmmov_adiantamento_recebimento::mostrar(const AdiantamentoRecebimento& a)
{
    edtdata->setText(a.data.toString(QStringLiteral("dd/MM/yyyy")));
    cliente->definir(a.cliente > 0 ? QString::number(a.cliente) : QString(), a.nomeCliente);
    edtnumero_pedido->setText(a.numeroPedidoVenda > 0 ? QString::number(a.numeroPedidoVenda) : QString());
    cbtipo_pagamento->setCurrentText(a.tipoPagamento);
    mostrarContasHistoricoValor(a.contaAdiantamento, a.contaDeposito, a.historico, a.valor);
}

bool Tfrmmov_adiantamento_recebimento::carregarDocumento(int numero)
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    // The result replaces lido_ even when nothing is found; in that case the fields are left alone
    // and the caller gets false.
    lido_ = LerAdiantamentoRecebimento(tr, numero);
    tr.commit();
    if (!lido_)
        return false;
    mostrar(*lido_);
    return true;
}

AdiantamentoRecebimento Tfrmmov_adiantamento_recebimento::adiantamentoDaTela() const
{
    AdiantamentoRecebimento a;
    a.numero = numeroDigitado();
    a.data = lerData(edtdata);
    a.cliente = cliente->valor();
    a.nomeCliente = cliente->nome->text().trimmed();
    // The leading zero lets an empty field read as 0 and does not alter a number: "123" becomes
    // "0123", still 123 in base ten. Text that is not a number also gives 0.
    a.numeroPedidoVenda = (QStringLiteral("0") + edtnumero_pedido->text().trimmed()).toInt();
    a.tipoPagamento = cbtipo_pagamento->currentText();
    a.contaAdiantamento = contaAdiantamento.valor();
    a.contaDeposito = contaDeposito.valor();
    a.historico = edthistorico->text().trimmed();
    a.valor = os::roundMoney(ui::typedNumber(edtvalor));
    a.status = lido_ ? QStringLiteral("Executado") : QStringLiteral("Aberto");
    return a;
}

// Restricts only the search on the advance account; any other field gets an empty filter. The
// account type is always required, the owner only once a customer is filled in.
FiltroPesquisaEstruturado Tfrmmov_adiantamento_recebimento::filtroConta(const QLineEdit* codigo) const
{
    FiltroPesquisaEstruturado f;
    if (codigo != contaAdiantamento.codigo)
        return f;
    // The customer's own advance accounts.
    f.condicoes.append({QStringLiteral("TIPO_CONTA"), QStringLiteral("="), ContaAdiantamentoCliente});
    if (cliente->valor() > 0)
        f.condicoes.append({QStringLiteral("PESSOA"), QStringLiteral("="), cliente->valor()});
    return f;
}

void Tfrmmov_adiantamento_recebimento::gravarDocumento()
{
    AdiantamentoRecebimento a = adiantamentoDaTela();
    // The check receives the advance as loaded, or null for a new one, and whether the receiving
    // account could be edited.
    const ConferenciaAdiantamento c =
        ConferirAdiantamento(a, lido_ ? &*lido_ : nullptr, contaDeposito.codigo->isEnabled());
    if (!c.erro.isEmpty()) {
        MensagemAtencao(c.erro);
        // c.campo is used as an object name, so the names given to the widgets must match the ones
        // the check answers.
        if (auto* w = findChild<QWidget*>(c.campo))
            w->setFocus();
        return;
    }
    // Taken before lido_ is replaced further down, because the store call and the log entry both
    // depend on the state before saving.
    const bool novo = !lido_;
    if (paraExcedente) {
        // The settlement stores it with itself; the account is checked here first.
        db::Transaction tr(dm->Interbase, db::readCommitted());
        db::Query q(tr, QStringLiteral("SELECT PESSOA, TIPO_CONTA FROM CONTA WHERE EMPRESA = :EMPRESA AND "
                                       "CADASTRO = :CADASTRO"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("CADASTRO", a.contaAdiantamento);
        q.open();
        // The account must exist in this company, belong to the customer and be of the advance
        // type. A null owner is refused explicitly, so it cannot be compared as a number.
        const bool daPessoa = !q.isEmpty() && !q.field("PESSOA").isNull() && q.field("PESSOA").asInt() == a.cliente
                              && q.field("TIPO_CONTA").asString() == ContaAdiantamentoCliente;
        tr.commit();
        if (!daPessoa) {
            MensagemAtencao(QStringLiteral("A Conta de Adiantamento não pertence ao Cliente. Verifique..."));
            contaAdiantamento.codigo->setFocus();
            return;
        }
        // The answer must be set before the form closes, since the waiting caller reads it as soon
        // as control returns.
        ExcedenteDigitado = a;
        close();
        return;
    }
    // The number typed is kept only when it was chosen (mode 2).
    if (novo && ModoDocumento != 2)
        a.numero = 0;
    try {
        // No-wait makes a lock held by another station fail at once instead of freezing the screen
        // until it is released.
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        a = GravarAdiantamentoRecebimento(tr, a, novo, lido_);
        tr.commit();
    } catch (const ErroReceber& e) {
        MensagemAtencao(e.mensagem());
        // Changed by another station since it was shown: the stored advance comes back.
        if (lido_) {
            // If the stored advance still equals lido_, the refusal had another cause and the
            // typing stays for correction; otherwise the reload overwrites it.
            db::Transaction tr(dm->Interbase, db::readCommitted());
            const std::optional<AdiantamentoRecebimento> gravado = LerAdiantamentoRecebimento(tr, lido_->numero);
            tr.commit();
            if (gravado != lido_)
                carregarDocumento(lido_->numero);
        }
        return;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogAdiantamento(a),
                     novo ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"), QString());
    // The stored advance comes back with its final number, which a new one may not have had
    // before. It must be shown here because imprimir looks the advance up by this field.
    edtnumero->setText(QString::number(a.numero));
    lido_ = a;
    ModoDocumento = 0;
    // Comes after the commit, so the due-dates grid works from an advance already on file, under
    // its final number.
    if (a.tipoPagamento == AdiantamentoCheques) {
        DocumentoTitulos d;
        d.tipoDocumento = QStringLiteral("AR");
        d.cliente = a.cliente;
        d.numero = a.numero;
        d.emissao = a.data;
        d.contaDeposito = a.contaDeposito;
        d.valorDocumento = a.valor;
        d.observacao = a.historico;
        if (a.numeroPedidoVenda > 0)
            d.observacao += QStringLiteral(" Adiantamento ref. Pedido Venda ") + QString::number(a.numeroPedidoVenda);
        AbrirVencimentosCheque(d, ModoVencimentosCheque::Adiantamento, this);
    }
    // The notice is printed only when the focus is on the save button at this point. It must come
    // before limpar, as imprimir still needs the number on the screen.
    if (btnGravar->hasFocus())
        imprimir();
    limpar();
}

void Tfrmmov_adiantamento_recebimento::excluirDocumento(int numero)
{
    AdiantamentoRecebimento a;
    try {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        // The deleted advance is returned so that the log can describe it once it is gone. The
        // entry is written after the commit, and a refusal returns before reaching it.
        a = ExcluirAdiantamentoRecebimento(tr, numero);
        tr.commit();
    } catch (const ErroReceber& e) {
        MensagemAtencao(e.mensagem());
        return;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogAdiantamento(a), QStringLiteral("Exclusão"), QString());
}

// Brings the order's customer and total into the screen, replacing what was there. An empty or
// zero number changes nothing, as the order is optional.
void Tfrmmov_adiantamento_recebimento::saiuPedido()
{
    const int numero = (QStringLiteral("0") + edtnumero_pedido->text().trimmed()).toInt();
    if (numero <= 0)
        return;
    db::Transaction tr(dm->Interbase, db::readCommitted());
    // The left join still finds an order whose customer has no record; only the name is then
    // missing.
    db::Query q(tr, QStringLiteral("SELECT P.CLIENTE, P.TOTAL, C.NOME FROM PEDIDO_VENDA P LEFT JOIN CLIENTE C ON "
                                   "C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE WHERE P.EMPRESA = :EMPRESA AND "
                                   "P.NUMERO = :NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    if (q.isEmpty()) {
        // An order not on file is refused, the typing kept; it brings no customer.
        tr.commit();
        cliente->limpar();
        CodigoDigitadoNoCampo(edtnumero_pedido, nullptr, QStringLiteral("Nr. Pedido"), std::nullopt, false);
        return;
    }
    EsquecerCodigoRecusado(edtnumero_pedido);
    cliente->definir(q.field("CLIENTE").asString(), q.field("NOME").asString());
    edtvalor->setText(os::formatNumber(q.field("TOTAL").asDouble(), 2));
    tr.commit();
}

void Tfrmmov_adiantamento_recebimento::pesquisarPedido()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("s");
    pedido.indiceNome = QStringLiteral("IDXEMISSAO_PEDIDO_VENDA");
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_pedido_venda"), nullptr, true); });
    }
    if (r.escolheu() && r.codigo > 0) {
        edtnumero_pedido->setText(QString::number(r.codigo));
        // Filling the field by code does not raise editingFinished, so the order is loaded by
        // calling the handler directly.
        saiuPedido();
    }
}

void Tfrmmov_adiantamento_recebimento::pesquisarAdiantamento()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceData = QStringLiteral("IDXDATA_ADIANTAMENTO");
    pedido.texto = edthistorico->text();
    carregarDaConsulta(QStringLiteral("Tfrmcons_adiantamento_recebimento"), pedido);
}

// Prints the advance as stored, read again by the number on the screen, so unsaved typing does not
// reach the notice. A number not on file gives a message and clears the screen.
void Tfrmmov_adiantamento_recebimento::imprimir()
{
    std::optional<AdiantamentoRecebimento> a;
    QString descricao;
    {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        a = LerAdiantamentoRecebimento(tr, numeroDigitado());
        if (a) {
            // The receiving account is named when there is one, otherwise the advance account:
            // with contaDeposito 0 and contaAdiantamento 15, account 15 is described.
            const int conta = a->contaDeposito > 0 ? a->contaDeposito : a->contaAdiantamento;
            // An account that is not found gives an empty description and does not stop the
            // printing.
            descricao = LerContaReceber(tr, conta).value_or(ContaInfo{}).descricao;
        }
        // Ended before the destination is asked, so no transaction stays open while the user
        // decides.
        tr.commit();
    }
    if (!a) {
        MensagemAtencao(QStringLiteral("Registro a imprimir não informado ou inexistente. Verifique..."));
        limpar();
        return;
    }
    const int destino = PerguntarDestinoRelatorio(false, false, this);
    AvisoAdiantamento aviso(*a, ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO), descricao);
    aviso.relatorio().setPaperCode(9); // A4
    SaidaRelatorio(aviso.relatorio(), destino, this);
    // The report is a local object, so its previews are closed before it goes out of scope.
    report::closeAllPreviews();
}
