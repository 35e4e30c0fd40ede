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

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

int codigo(const QLineEdit* e) { return (QStringLiteral("0") + e->text().trimmed()).toInt(); }

} // namespace

Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_pagar_baixa_titulo_com_dinheiro"), parent)
{
    setObjectName(QStringLiteral("frmmov_contas_pagar_baixa_titulo_com_dinheiro"));
    setWindowTitle(QStringLiteral("Baixa de Títulos com Dinheiro..."));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    auto campo = [&](const QString& nome, int largura, bool leitura = false) {
        return CampoDialogoReceber(this, this, nome, largura, leitura);
    };
    auto par = [&](QWidget* a, QWidget* b) { return ParDeCamposReceber(this, a, b); };
    edtconta = campo(QStringLiteral("edtconta"), 70);
    edtdescricao_conta = campo(QStringLiteral("edtdescricao_conta"), 360, true);
    edtforma_pagamento = campo(QStringLiteral("edtforma_pagamento"), 70);
    edtdescricao_forma_pagamento = campo(QStringLiteral("edtdescricao_forma_pagamento"), 360, true);
    edtdata_baixa = campo(QStringLiteral("edtdata_baixa"), 100);
    edtdata_baixa->setInputMask(QStringLiteral("99/99/9999;_"));
    edtsaldo = campo(QStringLiteral("edtsaldo"), 130, true);
    edtvalor_pago = campo(QStringLiteral("edtvalor_pago"), 130);
    edtdesconto = campo(QStringLiteral("edtdesconto"), 130);
    edttroco = campo(QStringLiteral("edttroco"), 130, true);
    edtconta->setAlignment(Qt::AlignRight);
    for (QLineEdit* e : {edtsaldo, edtvalor_pago, edtdesconto, edttroco})
        e->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Conta"), par(edtconta, edtdescricao_conta));
    form->addRow(QStringLiteral("Forma Pag."), par(edtforma_pagamento, edtdescricao_forma_pagamento));
    form->addRow(QStringLiteral("Data Baixa"), edtdata_baixa);
    form->addRow(QStringLiteral("R$ Saldo"), edtsaldo);
    form->addRow(QStringLiteral("Valor Pago"), edtvalor_pago);
    form->addRow(QStringLiteral("R$ Desconto"), edtdesconto);
    form->addRow(QStringLiteral("R$ Troco"), edttroco);
    layout->addLayout(form);
    auto* botoes = new QHBoxLayout();
    const auto lista = BotoesReceber(this, botoes,
                                     {{QStringLiteral("Baixar"), QStringLiteral("btnbaixar")},
                                      {QStringLiteral("Limpar"), QStringLiteral("btnlimpar")},
                                      {QStringLiteral("Sair"), QStringLiteral("btnsair")}});
    btnbaixar = lista[0];
    btnlimpar = lista[1];
    btnsair = lista[2];
    layout->addLayout(botoes);
    connect(btnbaixar, &QPushButton::clicked, this, &Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::baixar);
    connect(btnlimpar, &QPushButton::clicked, this, &Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::limpar);
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    connect(edtvalor_pago, &QLineEdit::editingFinished, this,
            &Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::calcularTroco);
    connect(edtdesconto, &QLineEdit::editingFinished, this,
            &Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::calcularTroco);
    connect(edtconta, &QLineEdit::editingFinished, this, &Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::saiuConta);
    connect(edtforma_pagamento, &QLineEdit::editingFinished, this,
            &Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::saiuFormaPagamento);
    resize(700, 300);
}

void Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::definirSaldos(double saldoSelecionado, double saldoTitulos)
{
    saldoSelecionado_ = saldoSelecionado;
    saldoTitulos_ = saldoTitulos;
}

void Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::screenShown()
{
    resultado_.reset();
    limpar();
}

void Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::limpar()
{
    for (QLineEdit* e : {edtconta, edtdescricao_conta, edtforma_pagamento, edtdescricao_forma_pagamento, edtdesconto,
                         edttroco})
        e->clear();
    edtvalor_pago->setText(os::formatNumber(std::max(0.0, saldoSelecionado_), 2));
    edtsaldo->setText(os::formatNumber(saldoSelecionado_ > 0 ? saldoSelecionado_ : saldoTitulos_, 2));
    edtconta->setFocus();
}

void Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::calcularTroco()
{
    edttroco->setText(os::formatNumber(os::parseNumber(edtvalor_pago->text()) + os::parseNumber(edtdesconto->text())
                                           - os::parseNumber(edtsaldo->text()),
                                       2));
}

void Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::saiuConta()
{
    LerCadastroNosCampos(CadastroContaCorrente(), edtconta, edtdescricao_conta);
}

void Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::saiuFormaPagamento()
{
    LerCadastroNosCampos(cadastros::formaPagamento(), edtforma_pagamento, edtdescricao_forma_pagamento);
}

void Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro::baixar()
{
    // The codes are read again: what is shown beside them is what exists.
    saiuConta();
    saiuFormaPagamento();
    const QDate data = QDate::fromString(edtdata_baixa->text(), QStringLiteral("dd/MM/yyyy"));
    const ConferenciaDinheiroPagar c = ConferirBaixaDinheiroPagar(
        os::parseNumber(edtsaldo->text()), os::parseNumber(edtvalor_pago->text()),
        os::parseNumber(edtdesconto->text()), codigo(edtconta) > 0 && !edtdescricao_conta->text().isEmpty(),
        codigo(edtforma_pagamento) > 0 && !edtdescricao_forma_pagamento->text().isEmpty(), data, HojeEstacao());
    if (!c.erro.isEmpty()) {
        MensagemAtencao(c.erro);
        if (auto* w = findChild<QWidget*>(c.campo))
            w->setFocus();
        return;
    }
    if (!c.pergunta.isEmpty() && !Confirmar(c.pergunta)) {
        limpar();
        return;
    }
    ValoresBaixaPagar v;
    v.conta = codigo(edtconta);
    v.formaPagamento = codigo(edtforma_pagamento);
    v.data = data;
    v.valor = os::roundMoney(os::parseNumber(edtvalor_pago->text()));
    v.desconto = os::roundMoney(os::parseNumber(edtdesconto->text()));
    v.excedente = c.excedente;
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
            PesquisarNoCampo(cadastro, conta ? edtconta : edtforma_pagamento,
                             conta ? edtdescricao_conta : edtdescricao_forma_pagamento, windowTitle());
            conta ? saiuConta() : saiuFormaPagamento();
            return true;
        }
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
    return ui::Screen::eventFilter(objeto, evento);
}
