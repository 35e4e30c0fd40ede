/*
 * Asks how a document is to be paid (cash, instalments or cheques) and has the choice stored in
 * one transaction. A document that already has titles skips the questions and goes straight to the
 * grid of due dates. Otherwise mostrarTipo sets tipo_, which decides the groups shown, the fields
 * pedido reads and the grid opened after saving. OperarReceber, which runs the save, and the two
 * lookup functions are also open to other screens.
 */
#include "receivables/umov_contas_receber_condicao_pagamento.h"
#include "platform/ui/screen.h"
#include "receivables/umov_contas_receber_condicao_pagamento_vencimentos_cheque.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "receivables/campos_receber.h"
#include "receivables/umov_contas_receber_condicao_pagamento_vencimentos_carteira.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/importacao_documentos.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/data_controls.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Opens the lookup form named by classe and returns the chosen code, or 0 when nothing was chosen,
// so callers must treat 0 as "keep the field". restaurar lives until the function returns, which
// covers the whole time the lookup is open.
int pesquisarCodigoReceber(const QString& classe, const QString& indice, const QString& texto,
                           const QString& tituloChamador)
{
    PedidoPesquisa p;
    p.modo = QStringLiteral("n");
    p.indiceNome = p.indiceAlternativo = indice;
    p.texto = texto;
    RestaurarTelaAtiva restaurar{tituloChamador};
    const RespostaPesquisa r = Pesquisar(p, [&] { AbrirFormulario(classe, nullptr, true); });
    return r.escolheu() ? r.codigo : 0;
}

// The leading zero turns an empty field into 0, and "7" into "07", which is still 7 because toInt
// reads base 10. Text that is not a plain number gives 0, and so does a negative one: "-3" becomes
// "0-3", which does not convert. The result is never below zero.
int codigoDigitadoCondicao(const QLineEdit* e) { return (QStringLiteral("0") + e->text().trimmed()).toInt(); }

// An incomplete or impossible date comes back as an invalid QDate; nothing is put in its place
// here, so it reaches the saving routine as it is.
QDate dataDigitadaCondicao(const QLineEdit* e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Runs operacao in a transaction and returns its result once committed, or nullopt after any
// failure, which has then already been reported. recusado is called for an ErroReceber alone, not
// for database errors, and may be left empty.
std::optional<ResultadoReceber> OperarReceber(const std::function<ResultadoReceber(db::Transaction&)>& operacao,
                                              const std::function<void(const ErroReceber&)>& recusado)
{
    // With no wait, a row locked by another user makes the operation fail at once instead of
    // hanging the screen.
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    try {
        ResultadoReceber r = operacao(tr);
        tr.commit();
        return r;
    } catch (const ErroReceber& e) {
        // The rollback comes before the message, so no lock is held while the operator reads it.
        // recusado comes last, so the focus it sets is not taken away by the message box.
        tr.rollback();
        MensagemAtencao(e.mensagem());
        if (recusado)
            recusado(e);
    } catch (const std::exception& e) {
        // The exception may come from commit itself, so the rollback is tried only while the
        // transaction is still active.
        if (tr.isActive())
            tr.rollback();
        TraduzirErroBanco(e);
    }
    return std::nullopt;
}

int PesquisarContaCorrenteReceber(const QString& descricao, const QString& tituloChamador)
{
    return pesquisarCodigoReceber(QStringLiteral("Tfrmcons_conta_corrente"), QStringLiteral("IDXDESCRICAO_CONTA"),
                                  descricao, tituloChamador);
}

int PesquisarBancoReceber(const QString& nome, const QString& tituloChamador)
{
    return pesquisarCodigoReceber(QStringLiteral("Tfrmcons_banco"), QStringLiteral("IDXNOME_BANCO"), nome,
                                  tituloChamador);
}

Tfrmmov_contas_receber_condicao_pagamento::Tfrmmov_contas_receber_condicao_pagamento(const DocumentoTitulos& documento,
                                                                                     QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_receber_condicao_pagamento"), parent), documento_(documento)
{
    setObjectName(QStringLiteral("frmmov_contas_receber_condicao_pagamento"));
    setWindowTitle(QStringLiteral("Condição de Pagamento..."));
    // Part of the screen that opened it: no access check of its own.
    setChecksAccess(false);
    // The active title is shared by all screens. It is set here and again after each grid opened
    // from this screen, since a grid is a screen with a title of its own.
    TituloTelaAtiva = windowTitle();
    // Changes the form's own documento_, which is what gets saved later; the caller's document is
    // const and keeps its remark.
    documento_.observacao = ObservacaoTitulosCondicao(documento.observacao, importacao::ObservacaoTitulo());
    AbrirParametrosEmpresa();
    auto* layout = new QVBoxLayout(this);
    auto* tipos = new QHBoxLayout();
    auto botaoTipo = [&](const QString& texto, const QString& nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        // Inside a dialog, Enter typed in a field can press an auto-default button; turning that
        // off keeps it from switching the payment type by accident.
        b->setAutoDefault(false);
        b->setMinimumHeight(48);
        tipos->addWidget(b);
        return b;
    };
    btndinheiro = botaoTipo(QStringLiteral("&1 - Dinheiro"), QStringLiteral("btndinheiro"));
    btnaprazo = botaoTipo(QStringLiteral("&2 - A Prazo"), QStringLiteral("btnaprazo"));
    btncheque = botaoTipo(QStringLiteral("&3 - Cheques"), QStringLiteral("btncheque"));
    layout->addLayout(tipos);

    auto campo = [&](QWidget* pai, const QString& nome, int largura, bool leitura = false) {
        return CampoDialogoReceber(this, pai, nome, largura, leitura);
    };
    auto data = [&](QWidget* pai, const QString& nome) {
        auto* e = campo(pai, nome, 100);
        // With this mask an untouched field reads "//" and not an empty string, so a missing date
        // has to be detected by parsing it, not with isEmpty.
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        return e;
    };
    auto par = [](QWidget* pai, QWidget* a, QWidget* b) { return ParDeCamposReceber(pai, a, b); };

    gbpagamento_dinheiro = new QGroupBox(QStringLiteral(" Pagamento Parcial / Integral em Dinheiro "), this);
    gbpagamento_dinheiro->setObjectName(QStringLiteral("gbpagamento_dinheiro"));
    auto* fd = new QFormLayout(gbpagamento_dinheiro);
    edtconta_dinheiro = campo(gbpagamento_dinheiro, QStringLiteral("edtconta_dinheiro"), 70);
    edtdescricao_conta_dinheiro = campo(gbpagamento_dinheiro, QStringLiteral("edtdescricao_conta_dinheiro"), 380, true);
    edtvalor_dinheiro = campo(gbpagamento_dinheiro, QStringLiteral("edtvalor_dinheiro"), 130);
    edtdata_recebimento = data(gbpagamento_dinheiro, QStringLiteral("edtdata_recebimento"));
    fd->addRow(QStringLiteral("Conta / Descrição da Conta Bancária / Caixa"),
               par(gbpagamento_dinheiro, edtconta_dinheiro, edtdescricao_conta_dinheiro));
    fd->addRow(QStringLiteral("Valor"), edtvalor_dinheiro);
    ui::takesTypedNumber(edtvalor_dinheiro, QStringLiteral("Valor"),
                         QStringLiteral("Valor do Pagamento em Dinheiro não Informado ou Inválido. Verifique..."));
    fd->addRow(QStringLiteral("Data Recto."), edtdata_recebimento);
    layout->addWidget(gbpagamento_dinheiro);

    gbvencimento_a_prazo = new QGroupBox(QStringLiteral(" Vencimentos a Prazo  "), this);
    gbvencimento_a_prazo->setObjectName(QStringLiteral("gbvencimento_a_prazo"));
    auto* fp = new QFormLayout(gbvencimento_a_prazo);
    edtvencimento_carteira = data(gbvencimento_a_prazo, QStringLiteral("edtvencimento_carteira"));
    edtparcelas_carteira = campo(gbvencimento_a_prazo, QStringLiteral("edtparcelas_carteira"), 60);
    // The instalment value and the total are for display: the first is filled on leaving the
    // number of instalments, the second by btnlimparClick. pedido sends neither, so the amounts
    // stored do not come from these fields.
    edtvalor_parcela_carteira = campo(gbvencimento_a_prazo, QStringLiteral("edtvalor_parcela_carteira"), 130, true);
    edttotal_carteira = campo(gbvencimento_a_prazo, QStringLiteral("edttotal_carteira"), 130, true);
    fp->addRow(QStringLiteral("Vencto 1º Parc."), edtvencimento_carteira);
    fp->addRow(QStringLiteral("Parcelas"), edtparcelas_carteira);
    fp->addRow(QStringLiteral("Valor Parcela"), edtvalor_parcela_carteira);
    fp->addRow(QStringLiteral("Total"), edttotal_carteira);
    layout->addWidget(gbvencimento_a_prazo);

    gbpagamento_cheque = new QGroupBox(QStringLiteral(" Pagamento com Cheque(s) do Cliente"), this);
    gbpagamento_cheque->setObjectName(QStringLiteral("gbpagamento_cheque"));
    auto* fc = new QFormLayout(gbpagamento_cheque);
    edtbanco = campo(gbpagamento_cheque, QStringLiteral("edtbanco"), 70);
    edtnome_banco = campo(gbpagamento_cheque, QStringLiteral("edtnome_banco"), 380, true);
    edtagencia = campo(gbpagamento_cheque, QStringLiteral("edtagencia"), 100);
    edtagencia->setMaxLength(10);
    edtnumero_conta = campo(gbpagamento_cheque, QStringLiteral("edtnumero_conta"), 150);
    edtnumero_conta->setMaxLength(15);
    edtnumero_cheque = campo(gbpagamento_cheque, QStringLiteral("edtnumero_cheque"), 100);
    edtvencimento_cheque = data(gbpagamento_cheque, QStringLiteral("edtvencimento_cheque"));
    edtparcelas_cheque = campo(gbpagamento_cheque, QStringLiteral("edtparcelas_cheque"), 60);
    edtvalor_parcela_cheque = campo(gbpagamento_cheque, QStringLiteral("edtvalor_parcela_cheque"), 130, true);
    edttotal_cheque = campo(gbpagamento_cheque, QStringLiteral("edttotal_cheque"), 130, true);
    fc->addRow(QStringLiteral("Banco / Nome do Banco"), par(gbpagamento_cheque, edtbanco, edtnome_banco));
    fc->addRow(QStringLiteral("Agência"), edtagencia);
    fc->addRow(QStringLiteral("Nº Conta"), edtnumero_conta);
    fc->addRow(QStringLiteral("Nº Inicial CH"), edtnumero_cheque);
    fc->addRow(QStringLiteral("Vencto 1º CH"), edtvencimento_cheque);
    fc->addRow(QStringLiteral("Parcelas"), edtparcelas_cheque);
    fc->addRow(QStringLiteral("Valor Cheque"), edtvalor_parcela_cheque);
    fc->addRow(QStringLiteral("Total"), edttotal_cheque);
    layout->addWidget(gbpagamento_cheque);
    for (QLineEdit* e : {edtvalor_dinheiro, edtvalor_parcela_carteira, edttotal_carteira, edtvalor_parcela_cheque,
                         edttotal_cheque})
        e->setAlignment(Qt::AlignRight);

    auto* botoes = new QHBoxLayout();
    botoes->addStretch(1);
    // The buttons come back in the order of this list and are picked by position below, so a
    // button added or moved here must be moved there too.
    const auto lista = BotoesReceber(this, botoes,
                                     {{QStringLiteral("Gravar"), QStringLiteral("btngravar")},
                                      {QStringLiteral("Limpar"), QStringLiteral("btnlimpar")},
                                      {QStringLiteral("Sair"), QStringLiteral("btnsair")}});
    btngravar = lista[0];
    btnlimpar = lista[1];
    btnsair = lista[2];
    layout->addLayout(botoes);
    layout->addStretch(1);

    connect(btndinheiro, &QPushButton::clicked, this, [this] { btndinheiroClick(); });
    connect(btnaprazo, &QPushButton::clicked, this, [this] { btnaprazoClick(); });
    connect(btncheque, &QPushButton::clicked, this, [this] { btnchequeClick(); });
    // "Gravar" leaves the field being typed in first: a code it refuses there
    // stops the save, told once.
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btngravarClick(); }, btngravar, 0, false, true});
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    // editingFinished comes on Enter as well as on leaving the field, so these handlers can run
    // more than once for the same text. They only recompute or read again what is typed, which
    // makes the repetition harmless.
    connect(edtparcelas_carteira, &QLineEdit::editingFinished, this, [this] { edtparcelas_carteiraExit(); });
    connect(edtparcelas_cheque, &QLineEdit::editingFinished, this, [this] { edtparcelas_chequeExit(); });
    connect(edtconta_dinheiro, &QLineEdit::editingFinished, this, [this] { saiuConta(); });
    connect(edtbanco, &QLineEdit::editingFinished, this, [this] { saiuBanco(); });
    resize(620, 560);
}

// Decides between two paths. A document with titles shows the grid of due dates and then closes
// this screen, so a second payment condition cannot be entered over them; one without titles
// starts with a blank form.
void Tfrmmov_contas_receber_condicao_pagamento::screenShown()
{
    bool existem = false;
    {
        // The check has its own short transaction, finished before the grid opens, so it does not
        // stay open for as long as the operator works there.
        db::Transaction tr(dm->Interbase);
        existem = ExistemTitulosDocumento(tr, documento_);
        tr.commit();
    }
    if (existem) {
        // The document's titles are only adjusted.
        Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira grade(documento_, this);
        ui::dialogService().execDialog(grade);
        TituloTelaAtiva = windowTitle();
        // The screen is still being shown at this point. Queuing the close lets this handler
        // finish first, and the window closes when control is back in the event loop.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    btnlimparClick();
}

// The one place that changes the payment type; the form, the request and the grid opened later all
// follow the value kept here. Changing type resets the cash amount and the receipt date, but
// leaves what was typed in the instalment and cheque groups.
void Tfrmmov_contas_receber_condicao_pagamento::mostrarTipo(TipoCondicaoPagamento tipo)
{
    tipo_ = tipo;
    // The cash group belongs to all three types, because instalments and cheques may come with a
    // part paid in cash; it is hidden only while no type is chosen.
    const bool dinheiro = tipo != TipoCondicaoPagamento::Nenhum;
    gbpagamento_dinheiro->setVisible(dinheiro);
    gbpagamento_dinheiro->setEnabled(dinheiro);
    gbvencimento_a_prazo->setVisible(tipo == TipoCondicaoPagamento::APrazo);
    gbvencimento_a_prazo->setEnabled(tipo == TipoCondicaoPagamento::APrazo);
    gbpagamento_cheque->setVisible(tipo == TipoCondicaoPagamento::Cheques);
    gbpagamento_cheque->setEnabled(tipo == TipoCondicaoPagamento::Cheques);
    // Without a type there is nothing to propose, so the amount and date stay as btnlimparClick
    // left them, empty.
    if (!dinheiro)
        return;
    const bool integral = tipo == TipoCondicaoPagamento::Dinheiro;
    gbpagamento_dinheiro->setTitle(integral ? QStringLiteral(" Pagamento Integral em Dinheiro ")
                                            : QStringLiteral(" Pagamento Parcial em Dinheiro "));
    // Full payment locks the amount at the document's value; the other types start at zero and let
    // it be typed. For a document of 900, "Dinheiro" shows a fixed 900 and "A Prazo" an editable
    // 0.
    edtvalor_dinheiro->setReadOnly(integral);
    edtvalor_dinheiro->setText(os::formatNumber(integral ? documento_.valorDocumento : 0, 2));
    edtdata_recebimento->setText(HojeEstacao().toString(QStringLiteral("dd/MM/yyyy")));
    if (integral)
        edtconta_dinheiro->setFocus();
    else if (tipo == TipoCondicaoPagamento::APrazo)
        edtvencimento_carteira->setFocus();
    else
        edtbanco->setFocus();
}

void Tfrmmov_contas_receber_condicao_pagamento::btndinheiroClick() { mostrarTipo(TipoCondicaoPagamento::Dinheiro); }
void Tfrmmov_contas_receber_condicao_pagamento::btnaprazoClick() { mostrarTipo(TipoCondicaoPagamento::APrazo); }
void Tfrmmov_contas_receber_condicao_pagamento::btnchequeClick() { mostrarTipo(TipoCondicaoPagamento::Cheques); }

// Returns to the opening state, with no type chosen and the groups hidden. screenShown uses it as
// well, so a fresh screen and a cleared one are the same.
void Tfrmmov_contas_receber_condicao_pagamento::btnlimparClick()
{
    // This empties every line edit on the screen, the read-only ones included, so the totals have
    // to be written after it and not before.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->clear();
    edttotal_carteira->setText(os::formatNumber(documento_.valorDocumento, 2));
    edttotal_cheque->setText(os::formatNumber(documento_.valorDocumento, 2));
    mostrarTipo(TipoCondicaoPagamento::Nenhum);
    btnaprazo->setFocus();
}

// Has ParcelasCondicao split the document, given the cash amount and the number of instalments,
// and shows the first value of the list. An empty list blanks the field, so no value from an
// earlier count is left on the screen. An empty count is passed as 0.
void Tfrmmov_contas_receber_condicao_pagamento::edtparcelas_carteiraExit()
{
    const QList<double> v = ParcelasCondicao(documento_, ui::typedNumber(edtvalor_dinheiro),
                                             codigoDigitadoCondicao(edtparcelas_carteira));
    edtvalor_parcela_carteira->setText(v.isEmpty() ? QString() : os::formatNumber(v.first(), 2));
}

// Does the same for the cheques, reading the same cash field, since the cash part is shared by
// both types.
void Tfrmmov_contas_receber_condicao_pagamento::edtparcelas_chequeExit()
{
    const QList<double> v = ParcelasCondicao(documento_, ui::typedNumber(edtvalor_dinheiro),
                                             codigoDigitadoCondicao(edtparcelas_cheque));
    edtvalor_parcela_cheque->setText(v.isEmpty() ? QString() : os::formatNumber(v.first(), 2));
}

// The result tells whether the code was accepted. The signal connected in the constructor ignores
// it, and btngravarClick asks SemCodigoRecusado instead.
bool Tfrmmov_contas_receber_condicao_pagamento::saiuConta()
{
    return LerContaNosCampos(edtconta_dinheiro, edtdescricao_conta_dinheiro, QStringLiteral("Conta"));
}

bool Tfrmmov_contas_receber_condicao_pagamento::saiuBanco()
{
    return LerBancoNosCampos(edtbanco, edtnome_banco, QStringLiteral("Banco"));
}

// Collects the fields of the chosen type and leaves the rest of the request at its defaults. This
// matters because hidden groups keep their text: a bank typed under "Cheques" is not sent after
// switching to "A Prazo". Cash sends the account, amount and date alone. Values go as typed, with
// no checks here.
PedidoCondicaoPagamento Tfrmmov_contas_receber_condicao_pagamento::pedido() const
{
    PedidoCondicaoPagamento p;
    p.tipo = tipo_;
    p.contaDinheiro = codigoDigitadoCondicao(edtconta_dinheiro);
    p.valorDinheiro = ui::typedNumber(edtvalor_dinheiro);
    p.dataRecebimento = dataDigitadaCondicao(edtdata_recebimento);
    if (tipo_ == TipoCondicaoPagamento::APrazo) {
        p.primeiroVencimento = dataDigitadaCondicao(edtvencimento_carteira);
        p.parcelas = codigoDigitadoCondicao(edtparcelas_carteira);
    } else if (tipo_ == TipoCondicaoPagamento::Cheques) {
        p.primeiroVencimento = dataDigitadaCondicao(edtvencimento_cheque);
        p.parcelas = codigoDigitadoCondicao(edtparcelas_cheque);
        p.banco = codigoDigitadoCondicao(edtbanco);
        p.agencia = edtagencia->text().trimmed();
        p.numeroConta = edtnumero_conta->text().trimmed();
        // Read as a number, so leading zeros are lost: "000123" is sent as 123.
        p.chequeInicial = codigoDigitadoCondicao(edtnumero_cheque);
    }
    return p;
}

// Saves, shows the due dates and closes, returning true. On false the screen stays open with its
// fields intact, ready to be corrected and saved again.
bool Tfrmmov_contas_receber_condicao_pagamento::btngravarClick()
{
    // An account not on file would take no money.
    if (!SemCodigoRecusado(*this))
        return false;
    const auto r = OperarReceber([this](db::Transaction& tr) { return GravarCondicaoPagamento(tr, documento_, pedido()); },
                                 [this](const ErroReceber& e) {
        // Only this kind of error names the field at fault; for the others the message already
        // shown by OperarReceber is all there is.
        const auto* c = dynamic_cast<const ErroCondicaoPagamento*>(&e);
        if (!c)
            return;
        const bool cheques = tipo_ == TipoCondicaoPagamento::Cheques;
        // Links the field names used by the error to the edits. Due date and number of instalments
        // exist in both groups, so the current type decides which one is meant. A new field name
        // in the error needs an entry here to get the focus.
        const QHash<QString, QLineEdit*> campos = {
            {QStringLiteral("conta"), edtconta_dinheiro},
            {QStringLiteral("valor"), edtvalor_dinheiro},
            {QStringLiteral("data"), edtdata_recebimento},
            {QStringLiteral("vencimento"), cheques ? edtvencimento_cheque : edtvencimento_carteira},
            {QStringLiteral("parcelas"), cheques ? edtparcelas_cheque : edtparcelas_carteira},
            {QStringLiteral("banco"), edtbanco},
            {QStringLiteral("agencia"), edtagencia},
            {QStringLiteral("numero_conta"), edtnumero_conta},
            {QStringLiteral("cheque"), edtnumero_cheque}};
        // A name not in the table gives a null pointer, and a field inside a hidden group cannot
        // take the focus; both cases leave the focus where it is.
        if (QLineEdit* campo = campos.value(c->campo()); campo && campo->isVisibleTo(this))
            campo->setFocus();
    });
    if (!r)
        return false;
    // The commit is already done here, so leaving the grid does not undo the payment condition.
    abrirVencimentos();
    close();
    return true;
}

// Opens the grid that matches the type just saved; cash has no due dates to adjust, so it opens
// none. The title is restored in all cases.
void Tfrmmov_contas_receber_condicao_pagamento::abrirVencimentos()
{
    if (tipo_ == TipoCondicaoPagamento::APrazo) {
        Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira grade(documento_, this);
        ui::dialogService().execDialog(grade);
    } else if (tipo_ == TipoCondicaoPagamento::Cheques) {
        AbrirVencimentosCheque(documento_, ModoVencimentosCheque::Titulos, this);
    }
    TituloTelaAtiva = windowTitle();
}

// Handles F4 (lookup) and F3 (register) on the account and bank fields, then offers other keys to
// the field navigation. Returning true stops the key there, so the edit does not act on it too.
bool Tfrmmov_contas_receber_condicao_pagamento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_F4 && (objeto == edtconta_dinheiro || objeto == edtbanco)) {
            const bool conta = objeto == edtconta_dinheiro;
            const int codigo = conta ? PesquisarContaCorrenteReceber(edtdescricao_conta_dinheiro->text(), windowTitle())
                                     : PesquisarBancoReceber(edtnome_banco->text(), windowTitle());
            // Zero means the lookup was left without a choice, and the code already typed is kept.
            if (codigo > 0) {
                // Setting the text in code does not emit editingFinished, so the matching exit
                // handler is run here to refresh the description beside it.
                static_cast<QLineEdit*>(objeto)->setText(QString::number(codigo));
                conta ? saiuConta() : saiuBanco();
            }
            return true;
        }
        if (k->key() == Qt::Key_F3 && (objeto == edtconta_dinheiro || objeto == edtbanco)) {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(objeto == edtconta_dinheiro ? QStringLiteral("Tfrmcad_conta_corrente")
                                                        : QStringLiteral("Tfrmcad_banco"),
                            nullptr, true);
            return true;
        }
        if (NavegarCamposReceber(this, k))
            return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}
