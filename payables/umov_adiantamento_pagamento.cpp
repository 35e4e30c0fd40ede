#include "payables/umov_adiantamento_pagamento.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "treasury/baixa_pagar.h"
#include "payables/lista_pagar.h"
#include "payables/operacao_pagar.h"
#include "treasury/regras_pagar.h"
#include "receivables/campos_receber.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "treasury/ucons_cheque_recebido.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/report/preview.h"
#include "platform/ui/trigger.h"
#include "platform/ui/data_controls.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Set while the screen books a settlement's excess.
struct PedidoExcedentePagar {
    int fornecedor = 0;
    QString historico;
    double valor = 0;
};
std::optional<PedidoExcedentePagar> ExcedentePagarEmCurso;
std::optional<AdiantamentoPagar> ExcedentePagarDigitado;

QString dataAdiantamento(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

void preencherLinhaAdiantamento(QTableWidget* grade, int linha, const QStringList& valores)
{
    for (int c = 0; c < valores.size(); ++c)
        grade->setItem(linha, c, new QTableWidgetItem(valores[c]));
}

} // namespace

std::optional<AdiantamentoPagar> PedirAdiantamentoPagarDoExcedente(int fornecedor, const QString& historico,
                                                                   double valor)
{
    ExcedentePagarEmCurso = PedidoExcedentePagar{fornecedor, historico, valor};
    ExcedentePagarDigitado.reset();
    {
        RestaurarTelaAtiva restaurar{TituloTelaAtiva};
        AbrirFormulario(QStringLiteral("Tfrmmov_adiantamento_pagamento"), nullptr, true);
    }
    ExcedentePagarEmCurso.reset();
    auto r = ExcedentePagarDigitado;
    ExcedentePagarDigitado.reset();
    return r;
}

TextosAvisoAdiantamento TextosAvisoAdiantamentoPagar(const AdiantamentoPagar& a, double total, const QString& empresa,
                                                     const QString& descricaoConta)
{
    TextosAvisoAdiantamento t;
    t.empresa = empresa;
    t.subtitulo = QStringLiteral("Adiantamento de Fornecedores");
    t.data = dataAdiantamento(a.data);
    t.conta = descricaoConta;
    // "0.00": two decimals without thousands separators.
    t.valor = os::formatNumber(os::roundMoney(total), 2, false);
    t.historico = a.historico;
    t.rotuloCredito = QStringLiteral("Crédito em conta corrente por adiantamento do fornecedor:");
    t.nome = a.nomeFornecedor;
    return t;
}

Tfrmmov_adiantamento_pagamento::Tfrmmov_adiantamento_pagamento(QWidget* parent)
    : TfrmDocumentoAdiantamento(QStringLiteral("frmmov_adiantamento_pagamento"),
                                QStringLiteral("Adiantamentos de Fornecedores..."),
                                QStringLiteral("ADIANTAMENTO_PAGAMENTO"), parent)
{
    fornecedor = adicionarDataParte(cadastros::fornecedor(), QStringLiteral("fornecedor"), QStringLiteral("Fornecedor"),
                                    QStringLiteral("Razão Social / Nome do Fornecedor"));
    adicionarContasHistoricoValor(QStringLiteral("Histórico"));
    MaiusculasAoDigitar(edthistorico);
    edtstatus = adicionarCampoTexto(QStringLiteral("Status"), QStringLiteral("edtstatus"));
    edtstatus->setReadOnly(true);
    edtstatus->setFocusPolicy(Qt::NoFocus);
    edtstatus->setMaximumWidth(130);

    // Received cheques.
    auto* caixaRecebidos = new QGroupBox(QStringLiteral("Cheques de Terceiros"), this);
    auto* vr = new QVBoxLayout(caixaRecebidos);
    auto* linhaRecebido = new QHBoxLayout;
    edtcheque_recebido = CampoEmLinhaReceber(this, linhaRecebido, QStringLiteral("Nº Cheque Recebido (F4)"),
                                             QStringLiteral("edtcheque_recebido"), 90);
    edtcheque_recebido->setAlignment(Qt::AlignRight);
    linhaRecebido->addStretch();
    vr->addLayout(linhaRecebido);
    dbcheque_recebido = GradeLeituraReceber(
        this, caixaRecebidos, QStringLiteral("dbcheque_recebido"),
        {QStringLiteral("Nº Cheque Recebido"), QStringLiteral("Banco"), QStringLiteral("Nome do Banco"),
         QStringLiteral("Agência"), QStringLiteral("Nº Conta"), QStringLiteral("Nº Cheque"), QStringLiteral("Valor"),
         QStringLiteral("Títular")},
        {90, 50, 150, 60, 80, 70, 90, 200});
    dbcheque_recebido->setMinimumHeight(90);
    vr->addWidget(dbcheque_recebido);
    formulario()->addRow(caixaRecebidos);

    // Issued cheques.
    auto* caixaEmitidos = new QGroupBox(QStringLiteral("Cheques Emitidos"), this);
    auto* ve = new QVBoxLayout(caixaEmitidos);
    auto* linhaEmitido = new QHBoxLayout;
    edtconta_cheque =
        CampoEmLinhaReceber(this, linhaEmitido, QStringLiteral("Conta"), QStringLiteral("edtconta_cheque"), 60);
    edtnumero_cheque =
        CampoEmLinhaReceber(this, linhaEmitido, QStringLiteral("Nº Cheque"), QStringLiteral("edtnumero_cheque"), 80);
    edtvencimento_cheque = CampoEmLinhaReceber(this, linhaEmitido, QStringLiteral("Vencimento"),
                                               QStringLiteral("edtvencimento_cheque"), 95);
    edtvencimento_cheque->setInputMask(QStringLiteral("99/99/9999;_"));
    edtvalor_cheque =
        CampoEmLinhaReceber(this, linhaEmitido, QStringLiteral("Valor"), QStringLiteral("edtvalor_cheque"), 100);
    edtvalor_cheque->setAlignment(Qt::AlignRight);
    ui::takesTypedNumber(edtvalor_cheque, QStringLiteral("Valor do Cheque"));
    linhaEmitido->addStretch();
    ve->addLayout(linhaEmitido);
    dbcheque_emitido = GradeLeituraReceber(this, caixaEmitidos, QStringLiteral("dbcheque_emitido"),
                                           {QStringLiteral("Conta"), QStringLiteral("Descrição da Conta"),
                                            QStringLiteral("Nº Cheque"), QStringLiteral("Emissão"),
                                            QStringLiteral("Vencimento"), QStringLiteral("Valor")},
                                           {50, 220, 80, 85, 85, 90});
    dbcheque_emitido->setMinimumHeight(90);
    ve->addWidget(dbcheque_emitido);
    formulario()->addRow(caixaEmitidos);
    for (QWidget* w : {static_cast<QWidget*>(edtcheque_recebido), static_cast<QWidget*>(dbcheque_recebido),
                       static_cast<QWidget*>(dbcheque_emitido)})
        w->installEventFilter(this);

    // Enter adds a row (before the screen's Enter moves on): a cheque number
    // typed, or the issued cheque's value; in an empty field it goes on.
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        keys().addAction({tecla, Qt::NoModifier, [this] {
                              if (edtcheque_recebido->text().trimmed().isEmpty())
                                  edtconta_cheque->setFocus();
                              else
                                  incluirChequeRecebido();
                          },
                          false, edtcheque_recebido});
        keys().addAction({tecla, Qt::NoModifier, [this] {
                              if (edtconta_cheque->text().trimmed().isEmpty())
                                  btnGravar->setFocus();
                              else
                                  edtnumero_cheque->setFocus();
                          },
                          false, edtconta_cheque});
        keys().addAction({tecla, Qt::NoModifier, [this] { incluirChequeEmitido(); }, false, edtvalor_cheque});
    }
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), "btnimprimir");
    // As "&Gravar": the field being typed in is left first, and a value its
    // rule refuses prints nothing (nor clears the screen).
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { imprimir(); }, btnimprimir, 0, false, true, {}});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarAdiantamento(); }, false, edtnumero});
    resize(820, 640);
}

Tfrmmov_adiantamento_pagamento::~Tfrmmov_adiantamento_pagamento()
{
    if (trnomes_ && trnomes_->isActive())
        trnomes_->commit();
}

void Tfrmmov_adiantamento_pagamento::screenShown()
{
    paraExcedente = ExcedentePagarEmCurso.has_value();
    TfrmDocumentoConta::screenShown();
    if (!paraExcedente)
        return;
    // A settlement's excess: supplier, history and value from it; the money
    // leaves the settlement's own account, and there are no cheques.
    fornecedor->buscar(ExcedentePagarEmCurso->fornecedor);
    edthistorico->setText(ExcedentePagarEmCurso->historico.toUpper().left(100));
    edtvalor->setText(os::formatNumber(ExcedentePagarEmCurso->valor, 2));
    edtvalor->setReadOnly(true);
    for (QWidget* w : std::initializer_list<QWidget*>{contaDeposito.codigo, edtcheque_recebido, edtconta_cheque,
                                                      edtnumero_cheque, edtvencimento_cheque, edtvalor_cheque,
                                                      dbcheque_recebido, dbcheque_emitido, btnExcluir, btnimprimir,
                                                      btnlimpar, edtnumero, btnAnterior, btnProcurar, btnProximo})
        w->setEnabled(false);
    edtdata->setFocus();
}

void Tfrmmov_adiantamento_pagamento::novoDocumento()
{
    lido_.reset();
    recebidos_.clear();
    emitidos_.clear();
    edtdata->clear();
    fornecedor->limpar();
    for (CampoContaDocumento* c : {&contaAdiantamento, &contaDeposito}) {
        c->codigo->clear();
        c->descricao->clear();
    }
    edthistorico->clear();
    edtvalor->clear();
    edtstatus->setText(AdiantamentoPagarAberto);
    for (QLineEdit* e : {edtcheque_recebido, edtconta_cheque, edtnumero_cheque, edtvencimento_cheque, edtvalor_cheque})
        e->clear();
    // The accounts and the value are those of the first save.
    for (QLineEdit* e : {contaAdiantamento.codigo, contaDeposito.codigo, edtvalor})
        e->setReadOnly(false);
    mostrarCheques();
}

void Tfrmmov_adiantamento_pagamento::mostrar(const AdiantamentoPagar& a)
{
    edtdata->setText(dataAdiantamento(a.data));
    fornecedor->definir(a.fornecedor > 0 ? QString::number(a.fornecedor) : QString(), a.nomeFornecedor);
    mostrarContasHistoricoValor(a.contaAdiantamento, a.contaDeposito, a.historico, a.valor);
    edtstatus->setText(a.status);
    for (QLineEdit* e : {contaAdiantamento.codigo, contaDeposito.codigo, edtvalor})
        e->setReadOnly(true);
}

void Tfrmmov_adiantamento_pagamento::mostrarCheques()
{
    dbcheque_recebido->setRowCount(0);
    dbcheque_emitido->setRowCount(0);
    if (!lido_)
        return;
    db::Transaction tr(dm->Interbase, db::readCommitted());
    recebidos_ = ChequesRecebidosAdiantamentoPagar(tr, lido_->numero);
    emitidos_ = ChequesEmitidosAdiantamentoPagar(tr, lido_->numero);
    db::Query q(tr, QStringLiteral("SELECT C.BANCO, B.NOME, C.AGENCIA, C.NUMERO_CONTA, C.NUMERO_CHEQUE, C.TITULAR "
                                   "FROM CHEQUE_RECEBIDO C LEFT JOIN BANCO B ON B.CADASTRO = C.BANCO "
                                   "WHERE C.EMPRESA = :EMPRESA AND C.NUMERO = :NUMERO"));
    dbcheque_recebido->setRowCount(recebidos_.size());
    for (int i = 0; i < recebidos_.size(); ++i) {
        const auto& r = recebidos_[i];
        q.close();
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("NUMERO", r.cheque);
        q.open();
        const auto texto = [&q](int c) { return q.isEmpty() || q.field(c).isNull() ? QString() : q.field(c).asString(); };
        preencherLinhaAdiantamento(dbcheque_recebido, i,
                                   {QString::number(r.cheque), texto(0), texto(1), texto(2), texto(3), texto(4),
                                    os::formatNumber(r.valor, 2), texto(5)});
    }
    db::Query conta(tr, QStringLiteral("SELECT DESCRICAO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    dbcheque_emitido->setRowCount(emitidos_.size());
    for (int i = 0; i < emitidos_.size(); ++i) {
        const auto& e = emitidos_[i];
        conta.close();
        conta.setInt("EMPRESA", EmpresaAtual);
        conta.setInt("CADASTRO", e.conta);
        conta.open();
        preencherLinhaAdiantamento(dbcheque_emitido, i,
                                   {QString::number(e.conta), conta.isEmpty() ? QString() : conta.field(0).asString(),
                                    QString::number(e.numeroCheque), dataAdiantamento(e.emissao),
                                    dataAdiantamento(e.vencimento), os::formatNumber(e.valor, 2)});
    }
    tr.commit();
}

bool Tfrmmov_adiantamento_pagamento::carregarDocumento(int numero)
{
    {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        lido_ = LerAdiantamentoPagar(tr, numero);
        tr.commit();
    }
    if (!lido_)
        return false;
    mostrar(*lido_);
    mostrarCheques();
    return true;
}

AdiantamentoPagar Tfrmmov_adiantamento_pagamento::adiantamentoDaTela() const
{
    AdiantamentoPagar a;
    a.numero = numeroDigitado();
    a.data = lerData(edtdata);
    a.fornecedor = fornecedor->valor();
    a.nomeFornecedor = fornecedor->nome->text().trimmed();
    a.contaAdiantamento = contaAdiantamento.valor();
    a.contaDeposito = contaDeposito.codigo->isEnabled() ? contaDeposito.valor() : 0;
    a.historico = edthistorico->text().trimmed();
    a.valor = os::roundMoney(ui::typedNumber(edtvalor));
    a.status = lido_ ? lido_->status : AdiantamentoPagarAberto;
    return a;
}

FiltroPesquisaEstruturado Tfrmmov_adiantamento_pagamento::filtroConta(const QLineEdit* codigo) const
{
    FiltroPesquisaEstruturado f;
    if (codigo == contaAdiantamento.codigo)
        f.condicoes.append({QStringLiteral("TIPO_CONTA"), QStringLiteral("="), TipoContaAdiantamentoFornecedor});
    return f;
}

bool Tfrmmov_adiantamento_pagamento::gravarCabecalho(bool executar)
{
    TituloTelaAtiva = windowTitle();
    AdiantamentoPagar a = adiantamentoDaTela();
    const ConferenciaAdiantamentoPagar c = ConferirAdiantamentoPagar(a, contaDeposito.codigo->isEnabled());
    if (!c.erro.isEmpty()) {
        MensagemAtencao(c.erro);
        if (auto* w = findChild<QWidget*>(c.campo))
            w->setFocus();
        return false;
    }
    if (a.numero <= 0)
        return false;
    if (executar && lido_ && lido_->status != AdiantamentoPagarAberto) {
        MensagemAtencao(QStringLiteral("Impossível alterar Adiantamentos com status %1. Verifique...").arg(lido_->status));
        return false;
    }
    if (paraExcedente) {
        // The settlement stores and executes it with its item; the account
        // must be this supplier's advance account.
        bool daPessoa = false;
        {
            db::Transaction tr(dm->Interbase, db::readCommitted());
            daPessoa = ContaAdiantamentoDoFornecedor(tr, a.contaAdiantamento, a.fornecedor);
            tr.commit();
        }
        if (!daPessoa) {
            MensagemAtencao(QStringLiteral("A Conta de Adiantamento não pertence ao Fornecedor. Verifique..."));
            contaAdiantamento.codigo->setFocus();
            return false;
        }
        ExcedentePagarDigitado = a;
        close();
        return true;
    }
    const bool executa = executar && Confirmar(QStringLiteral("Executar o Adiantamento ao Fornecedor?"));
    const bool novo = !lido_;
    // The number typed is kept only when it was chosen (mode 2).
    if (novo && ModoDocumento != 2)
        a.numero = 0;
    if (!OperarPagarComHistorico([&](db::Transaction& tr) {
            a = GravarAdiantamentoPagar(tr, a, novo, lido_);
            if (executa)
                a = ExecutarAdiantamentoPagar(tr, a.numero);
            return QList<RegistroLogPagar>{{ReferenciaLogAdiantamentoPagar(a),
                                            novo ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"), QString()}};
        })) {
        // Changed by another station since it was shown: the stored advance comes back.
        if (lido_) {
            db::Transaction tr(dm->Interbase, db::readCommitted());
            const std::optional<AdiantamentoPagar> gravado = LerAdiantamentoPagar(tr, lido_->numero);
            tr.commit();
            if (gravado != lido_)
                carregarDocumento(lido_->numero);
        }
        return false;
    }
    edtnumero->setText(QString::number(a.numero));
    ModoDocumento = 0;
    carregarDocumento(a.numero);
    return true;
}

void Tfrmmov_adiantamento_pagamento::gravarDocumento()
{
    // Saved by the button or F10 (read before the questions move the focus):
    // then the notice, and a new advance.
    const bool peloBotao = btnGravar->hasFocus() || currentTrigger() == ui::Trigger::Button
                           || currentTrigger() == ui::Trigger::Key;
    // Cheques typed in their rows and not entered go in first, as Enter
    // takes them, so that the execution moves them too; a refused one stops
    // the save with it still on screen.
    if (!incluirChequeRecebido() || !incluirChequeEmitido())
        return;
    if (!gravarCabecalho(true) || paraExcedente)
        return;
    if (peloBotao) {
        imprimir();
        limpar();
    }
}

void Tfrmmov_adiantamento_pagamento::excluirDocumento(int numero)
{
    OperarPagarComHistorico([&](db::Transaction& tr) {
        const AdiantamentoPagar a = ExcluirAdiantamentoPagar(tr, numero);
        return QList<RegistroLogPagar>{{ReferenciaLogAdiantamentoPagar(a), QStringLiteral("Exclusão"), QString()}};
    });
}

bool Tfrmmov_adiantamento_pagamento::cabecalhoGravado()
{
    if (lido_ && lido_->status != AdiantamentoPagarAberto) {
        MensagemAtencao(QStringLiteral("Impossível alterar Adiantamentos com status %1. Verifique...").arg(lido_->status));
        edtnumero->setFocus();
        return false;
    }
    return lido_ || gravarCabecalho(false);
}

bool Tfrmmov_adiantamento_pagamento::incluirChequeRecebido()
{
    const int cheque = (QStringLiteral("0") + edtcheque_recebido->text().trimmed()).toInt();
    if (cheque <= 0)
        return true;
    if (!cabecalhoGravado())
        return false;
    const bool incluido =
        OperarPagar([&](db::Transaction& tr) { IncluirChequeRecebidoAdiantamentoPagar(tr, lido_->numero, cheque); });
    if (incluido)
        edtcheque_recebido->clear();
    mostrarCheques();
    edtcheque_recebido->setFocus();
    return incluido;
}

void Tfrmmov_adiantamento_pagamento::pesquisarChequeRecebido()
{
    std::optional<ChequeSelecionado> c;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        c = ConsultarChequeRecebido(ListaInicialCheques::Pendentes);
    }
    TelaAtual = CodigoTelaSistema(objectName());
    edtcheque_recebido->setFocus();
    // The cheque chosen goes into the list at once.
    if (c && c->numero > 0) {
        edtcheque_recebido->setText(QString::number(c->numero));
        incluirChequeRecebido();
    }
}

bool Tfrmmov_adiantamento_pagamento::incluirChequeEmitido()
{
    ChequeEmitidoAdiantamentoPagar c;
    c.conta = (QStringLiteral("0") + edtconta_cheque->text().trimmed()).toInt();
    if (c.conta <= 0) {
        btnGravar->setFocus();
        return true;
    }
    if (!cabecalhoGravado())
        return false;
    c.numeroCheque = (QStringLiteral("0") + edtnumero_cheque->text().trimmed()).toInt();
    c.vencimento = lerData(edtvencimento_cheque);
    c.valor = os::roundMoney(ui::typedNumber(edtvalor_cheque));
    const bool incluido =
        OperarPagar([&](db::Transaction& tr) { IncluirChequeEmitidoAdiantamentoPagar(tr, lido_->numero, c); });
    if (incluido)
        for (QLineEdit* e : {edtconta_cheque, edtnumero_cheque, edtvencimento_cheque, edtvalor_cheque})
            e->clear();
    mostrarCheques();
    edtconta_cheque->setFocus();
    return incluido;
}

void Tfrmmov_adiantamento_pagamento::excluirCheque(bool recebido)
{
    QTableWidget* grade = recebido ? dbcheque_recebido : dbcheque_emitido;
    const int linha = grade->currentRow();
    const int total = recebido ? recebidos_.size() : emitidos_.size();
    if (!lido_ || linha < 0 || linha >= total)
        return;
    if (!Confirmar(recebido ? QStringLiteral("Confirma a exclusão do Cheque Recebido ?")
                            : QStringLiteral("Confirma a exclusão do cheque emitido ?")))
        return;
    const int seq = recebido ? recebidos_[linha].seq : emitidos_[linha].seq;
    const int numero = lido_->numero;
    OperarPagarComHistorico([&](db::Transaction& tr) {
        ExcluirChequeAdiantamentoPagar(tr, numero,
                                       recebido ? ChequeAdiantamentoPagar::Recebido : ChequeAdiantamentoPagar::Emitido, seq);
        return QList<RegistroLogPagar>{
            {ReferenciaLogAdiantamentoPagar(*lido_), QStringLiteral("Alteração"),
             recebido ? QStringLiteral("Cheque Recebido %1").arg(recebidos_[linha].cheque)
                      : QStringLiteral("Cheque Emitido %1").arg(emitidos_[linha].numeroCheque)}};
    });
    carregarDocumento(numero);
}

void Tfrmmov_adiantamento_pagamento::pesquisarAdiantamento()
{
    if (paraExcedente)
        return;
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("s");
    carregarDaConsulta(QStringLiteral("Tfrmcons_adiantamento_pagamento"), pedido);
}

void Tfrmmov_adiantamento_pagamento::imprimir()
{
    std::optional<AdiantamentoPagar> a;
    QString descricao;
    double total = 0;
    {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        a = LerAdiantamentoPagar(tr, numeroDigitado());
        if (a) {
            total = TotalAdiantamentoPagar(tr, a->numero);
            db::Query q(tr, QStringLiteral("SELECT DESCRICAO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :C"));
            q.setInt("EMPRESA", EmpresaAtual);
            q.setInt("C", a->contaDeposito);
            q.open();
            descricao = q.isEmpty() ? QString() : q.field(0).asString();
        }
        tr.commit();
    }
    if (!a) {
        MensagemAtencao(QStringLiteral("Registro a imprimir não informado ou inexistente. Verifique..."));
        limpar();
        return;
    }
    const int destino = PerguntarDestinoRelatorio(false, false, this);
    AvisoAdiantamento aviso(
        TextosAvisoAdiantamentoPagar(*a, total, ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO), descricao));
    aviso.relatorio().setPaperCode(9); // A4
    SaidaRelatorio(aviso.relatorio(), destino, this);
    report::closeAllPreviews();
}

bool Tfrmmov_adiantamento_pagamento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (objeto == edtcheque_recebido && k->key() == Qt::Key_F4) {
            pesquisarChequeRecebido();
            return true;
        }
        if ((objeto == dbcheque_recebido || objeto == dbcheque_emitido) && k->key() == Qt::Key_Delete) {
            // Ctrl+Delete does nothing.
            if (k->modifiers() == Qt::NoModifier)
                excluirCheque(objeto == dbcheque_recebido);
            return true;
        }
    }
    return TfrmDocumentoConta::eventFilter(objeto, evento);
}
