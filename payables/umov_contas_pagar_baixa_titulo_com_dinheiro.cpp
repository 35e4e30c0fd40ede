/*
 * Collects one cash payment for payable titles and keeps it in resultado_ for the caller to read
 * after the screen closes. definirSaldos has to come before the screen is shown, because showing
 * it drops the earlier result and fills the amounts from those balances. baixar reads both codes
 * again, has the entries checked and only then stores the result and closes.
 */
#include "payables/umov_contas_pagar_baixa_titulo_com_dinheiro.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "receivables/campos_receber.h"
#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "treasury/campos_tesouraria.h"
#include "platform/os/numbers.h"
#include "platform/ui/data_controls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An empty or unreadable code gives 0, which baixar treats as no code.
int codigo(const QLineEdit* e) { return (QStringLiteral("0") + e->text().trimmed()).toInt(); }

} // namespace

Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro(QWidget* parent)
    : TfrmBaixaDinheiroBase({QStringLiteral("frmmov_contas_pagar_baixa_titulo_com_dinheiro"), QStringLiteral("Forma Pag."),
                             false, true, false},
                            parent)
{
    resize(700, 300);
}

// Only stores the balances; the fields change when limpar runs next.
void Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::definirSaldos(double saldoSelecionado, double saldoTitulos)
{
    saldoSelecionado_ = saldoSelecionado;
    saldoTitulos_ = saldoTitulos;
}

void Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::screenShown()
{
    // A result from an earlier showing would otherwise be taken for this one if the user leaves
    // without settling.
    resultado_.reset();
    limpar();
}

void Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::limpar()
{
    for (QLineEdit* e : {edtconta, edtdescricao_conta, edtforma_pagamento, edtdescricao_forma_pagamento, edtdesconto,
                         edttroco})
        e->clear();
    // With 120 marked, both fields show 120. With nothing marked and 500 listed, the amount paid
    // starts at zero and the balance shows 500. A negative marked balance is handled like none
    // marked.
    edtvalor_pago->setText(os::formatNumber(std::max(0.0, saldoSelecionado_), 2));
    edtsaldo->setText(os::formatNumber(saldoSelecionado_ > 0 ? saldoSelecionado_ : saldoTitulos_, 2));
    edtconta->setFocus();
}

void Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::saiuConta()
{
    lerConta();
}

bool Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::lerConta()
{
    return LerCadastroNosCampos(CadastroContaCorrente(), edtconta, edtdescricao_conta, QStringLiteral("Conta"));
}

void Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::saiuFormaPagamento()
{
    lerFormaPagamento();
}

bool Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::lerFormaPagamento()
{
    return LerCadastroNosCampos(cadastros::formaPagamento(), edtforma_pagamento, edtdescricao_forma_pagamento,
                                QStringLiteral("Forma Pag."));
}

void Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::baixar()
{
    // The codes are read again: what is shown beside them is what exists;
    // one not on file stops the settlement where it was typed.
    if (!lerConta() || !lerFormaPagamento())
        return;
    // A text that is not a full date gives an invalid QDate, which goes into the check as it is.
    const QDate data = QDate::fromString(edtdata_baixa->text(), QStringLiteral("dd/MM/yyyy"));
    // Account and payment form count as given only when the code is above zero and its description
    // was found, so a bare number is not enough.
    const ConferenciaDinheiroPagar c = ConferirBaixaDinheiroPagar(
        os::parseNumber(edtsaldo->text()), ui::typedNumber(edtvalor_pago),
        ui::typedNumber(edtdesconto), codigo(edtconta) > 0 && !edtdescricao_conta->text().isEmpty(),
        codigo(edtforma_pagamento) > 0 && !edtdescricao_forma_pagamento->text().isEmpty(), data, HojeEstacao());
    // A refusal leaves the screen open and resultado_ empty.
    if (!aceitarConferencia(c.erro, c.campo, c.pergunta))
        return;
    ValoresBaixaPagar v;
    v.conta = codigo(edtconta);
    v.formaPagamento = codigo(edtforma_pagamento);
    v.data = data;
    v.valor = os::roundMoney(ui::typedNumber(edtvalor_pago));
    v.desconto = os::roundMoney(ui::typedNumber(edtdesconto));
    v.excedente = c.excedente;
    // Stored before close, so the caller finds it as soon as the screen has ended.
    resultado_ = v;
    close();
}

bool Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress && (objeto == edtconta || objeto == edtforma_pagamento)) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        const bool conta = objeto == edtconta;
        const CadastroCodigo cadastro = conta ? CadastroContaCorrente() : cadastros::formaPagamento();
        if (k->key() == Qt::Key_F4) {
            // The exit handler is called by hand after a choice, since text set by code does not
            // emit editingFinished.
            if (PesquisarNoCampo(cadastro, conta ? edtconta : edtforma_pagamento,
                                 conta ? edtdescricao_conta : edtdescricao_forma_pagamento, windowTitle()))
                conta ? saiuConta() : saiuFormaPagamento();
            return true;
        }
        // A register without a screen class lets F3 go on to the general key handling below.
        if (k->key() == Qt::Key_F3 && !cadastro.classeCadastro.isEmpty()) {
            {
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(cadastro.classeCadastro, nullptr, true);
            }
            TelaAtual = CodigoTelaSistema(formName());
            return true;
        }
    }
    if (evento->type() == QEvent::KeyPress && NavegarCamposReceber(this, static_cast<QKeyEvent*>(evento)))
        return true;
    // Names ui::Screen directly, so an eventFilter in TfrmBaixaDinheiroBase takes no part here.
    return ui::Screen::eventFilter(objeto, evento);
}
