/*
 * Builds the cash settlement dialog in its constructor and leaves the business rules to the class
 * derived from it. The descriptor decides where the balance stands, how the account is aligned and
 * whether a remark exists. Leaving the amount or the discount works out the change; leaving the
 * account or the payment form, and the buttons, call the virtual methods. A derived baixar() can
 * pass the result of its checks through aceitarConferencia().
 */
#include "frames/baixa_dinheiro_base.h"

#include "frames/campos_dialogo.h"
#include "services/mensagens.h"
#include "platform/os/numbers.h"
#include "platform/ui/data_controls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBaixaDinheiroBase::TfrmBaixaDinheiroBase(const DescritorBaixaDinheiro& descritor, QWidget* parent)
    : ui::Screen(descritor.nome, parent)
{
    setObjectName(descritor.nome);
    setWindowTitle(QStringLiteral("Baixa de Títulos com Dinheiro..."));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    auto campo = [&](const QString& nome, int largura, bool leitura = false) {
        return CampoDialogoReceber(this, this, nome, largura, leitura);
    };
    auto par = [&](QWidget* a, QWidget* b) { return ParDeCamposReceber(this, a, b); };
    // The fields are made in the order the keys move through them.
    edtconta = campo(QStringLiteral("edtconta"), 70);
    edtdescricao_conta = campo(QStringLiteral("edtdescricao_conta"), 360, true);
    // The balance is created at one of two points, and its form row is added further down under
    // the same condition. The two pairs must agree, or the keys would move in another order than
    // the one seen.
    if (descritor.saldoAntesDaForma)
        edtsaldo = campo(QStringLiteral("edtsaldo"), 130, true);
    edtforma_pagamento = campo(QStringLiteral("edtforma_pagamento"), 70);
    edtdescricao_forma_pagamento = campo(QStringLiteral("edtdescricao_forma_pagamento"), 360, true);
    edtdata_baixa = campo(QStringLiteral("edtdata_baixa"), 100);
    // In a Qt input mask each 9 asks for a digit and the part after the semicolon is the blank
    // shown, so an empty date reads __/__/____.
    edtdata_baixa->setInputMask(QStringLiteral("99/99/9999;_"));
    if (!descritor.saldoAntesDaForma)
        edtsaldo = campo(QStringLiteral("edtsaldo"), 130, true);
    edtvalor_pago = campo(QStringLiteral("edtvalor_pago"), 130);
    edtdesconto = campo(QStringLiteral("edtdesconto"), 130);
    edttroco = campo(QStringLiteral("edttroco"), 130, true);
    if (descritor.comObservacao) {
        edtobservacao = campo(QStringLiteral("edtobservacao"), 500);
        edtobservacao->setMaxLength(100);
    }
    if (descritor.contaADireita)
        edtconta->setAlignment(Qt::AlignRight);
    for (QLineEdit* e : {edtsaldo, edtvalor_pago, edtdesconto, edttroco})
        e->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Conta"), par(edtconta, edtdescricao_conta));
    if (descritor.saldoAntesDaForma)
        form->addRow(QStringLiteral("R$ Saldo"), edtsaldo);
    form->addRow(descritor.rotuloForma, par(edtforma_pagamento, edtdescricao_forma_pagamento));
    form->addRow(QStringLiteral("Data Baixa"), edtdata_baixa);
    if (!descritor.saldoAntesDaForma)
        form->addRow(QStringLiteral("R$ Saldo"), edtsaldo);
    form->addRow(QStringLiteral("Valor Pago"), edtvalor_pago);
    form->addRow(QStringLiteral("R$ Desconto"), edtdesconto);
    ui::takesTypedNumber(edtvalor_pago, QStringLiteral("Valor Pago"));
    ui::takesTypedNumber(edtdesconto, QStringLiteral("R$ Desconto"));
    form->addRow(QStringLiteral("R$ Troco"), edttroco);
    // The pointer stays null unless the descriptor asked for the remark, so code using this field
    // has to test it as done here.
    if (edtobservacao)
        form->addRow(QStringLiteral("Observações"), edtobservacao);
    layout->addLayout(form);
    auto* botoes = new QHBoxLayout();
    const auto lista = BotoesReceber(this, botoes,
                                     {{QStringLiteral("Baixar"), QStringLiteral("btnbaixar")},
                                      {QStringLiteral("Limpar"), QStringLiteral("btnlimpar")},
                                      {QStringLiteral("Sair"), QStringLiteral("btnsair")}});
    // The positions follow the list passed just above: save, clear, leave. Reordering that list
    // means reordering these three.
    btnbaixar = lista[0];
    btnlimpar = lista[1];
    btnsair = lista[2];
    layout->addLayout(botoes);
    // The save leaves the field being typed in first: what it refuses stops the save.
    declareAction(QStringLiteral("baixar"), {[this](ui::Trigger) { baixar(); }, btnbaixar, 0, false, true});
    connect(btnlimpar, &QPushButton::clicked, this, [this] { limpar(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    declareButtonRole(btnlimpar, ButtonRole::ClosesWindow);
    declareButtonRole(btnsair, ButtonRole::ClosesWindow);
    connect(edtvalor_pago, &QLineEdit::editingFinished, this, &TfrmBaixaDinheiroBase::calcularTroco);
    connect(edtdesconto, &QLineEdit::editingFinished, this, &TfrmBaixaDinheiroBase::calcularTroco);
    connect(edtconta, &QLineEdit::editingFinished, this, [this] { saiuConta(); });
    connect(edtforma_pagamento, &QLineEdit::editingFinished, this, [this] { saiuFormaPagamento(); });
}

// With 100 paid, a discount of 5 and a balance of 98 the change is 7; with 50 paid and no discount
// it is -48, so a negative result means the balance is not covered.
void TfrmBaixaDinheiroBase::calcularTroco()
{
    edttroco->setText(os::formatNumber(ui::typedNumber(edtvalor_pago) + ui::typedNumber(edtdesconto)
                                           - os::parseNumber(edtsaldo->text()),
                                       2));
}

// A refusal comes first and leaves the dialog filled in; the question is asked when there is no
// refusal. With both texts empty the answer is true at once. The field is found by object name,
// and an unknown name moves no focus.
bool TfrmBaixaDinheiroBase::aceitarConferencia(const QString& erro, const QString& campo, const QString& pergunta)
{
    if (!erro.isEmpty()) {
        MensagemAtencao(erro);
        if (auto* w = findChild<QWidget*>(campo))
            w->setFocus();
        return false;
    }
    if (!pergunta.isEmpty() && !Confirmar(pergunta)) {
        limpar();
        return false;
    }
    return true;
}
