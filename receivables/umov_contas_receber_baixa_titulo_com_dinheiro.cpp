#include "receivables/umov_contas_receber_baixa_titulo_com_dinheiro.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "receivables/campos_receber.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "receivables/baixa_receber.h"
#include "receivables/globais_receber.h"
#include "receivables/umov_adiantamento_recebimento.h"
#include "receivables/uselecao_cheque_recebido_valor_maior_saldo.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::Tfrmmov_contas_receber_baixa_titulo_com_dinheiro(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_receber_baixa_titulo_com_dinheiro"), parent)
{
    setObjectName(QStringLiteral("frmmov_contas_receber_baixa_titulo_com_dinheiro"));
    setWindowTitle(QStringLiteral("Baixa de Títulos com Dinheiro..."));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    auto campo = [&](const QString& nome, int largura, bool leitura = false) {
        return CampoDialogoReceber(this, this, nome, largura, leitura);
    };
    auto par = [&](QWidget* a, QWidget* b) { return ParDeCamposReceber(this, a, b); };
    edtconta = campo(QStringLiteral("edtconta"), 70);
    edtdescricao_conta = campo(QStringLiteral("edtdescricao_conta"), 360, true);
    edtsaldo = campo(QStringLiteral("edtsaldo"), 130, true);
    edtforma_pagamento = campo(QStringLiteral("edtforma_pagamento"), 70);
    edtdescricao_forma_pagamento = campo(QStringLiteral("edtdescricao_forma_pagamento"), 360, true);
    edtdata_baixa = campo(QStringLiteral("edtdata_baixa"), 100);
    edtdata_baixa->setInputMask(QStringLiteral("99/99/9999;_"));
    edtvalor_pago = campo(QStringLiteral("edtvalor_pago"), 130);
    edtdesconto = campo(QStringLiteral("edtdesconto"), 130);
    edttroco = campo(QStringLiteral("edttroco"), 130, true);
    edtobservacao = campo(QStringLiteral("edtobservacao"), 500);
    edtobservacao->setMaxLength(100);
    for (QLineEdit* e : {edtsaldo, edtvalor_pago, edtdesconto, edttroco})
        e->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Conta"), par(edtconta, edtdescricao_conta));
    form->addRow(QStringLiteral("R$ Saldo"), edtsaldo);
    form->addRow(QStringLiteral("Forma Pagto"), par(edtforma_pagamento, edtdescricao_forma_pagamento));
    form->addRow(QStringLiteral("Data Baixa"), edtdata_baixa);
    form->addRow(QStringLiteral("Valor Pago"), edtvalor_pago);
    form->addRow(QStringLiteral("R$ Desconto"), edtdesconto);
    form->addRow(QStringLiteral("R$ Troco"), edttroco);
    form->addRow(QStringLiteral("Observações"), edtobservacao);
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
    connect(btnbaixar, &QPushButton::clicked, this, &Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::baixar);
    connect(btnlimpar, &QPushButton::clicked, this, &Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::limpar);
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    connect(edtvalor_pago, &QLineEdit::editingFinished, this, &Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::calcularTroco);
    connect(edtdesconto, &QLineEdit::editingFinished, this, &Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::calcularTroco);
    connect(edtconta, &QLineEdit::editingFinished, this, &Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::saiuConta);
    connect(edtforma_pagamento, &QLineEdit::editingFinished, this,
            &Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::saiuFormaPagamento);
    MaiusculasAoDigitar(edtobservacao);
    resize(700, 330);
}

void Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::screenShown()
{
    ValorBaixa = DescontoBaixa = 0;
    ContaAtual = 0;
    ContaTrocoBaixa = 0;
    ValorExcedente = 0;
    AdiantamentoBaixa.reset();
    limpar();
}

void Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::limpar()
{
    edtconta->clear();
    edtdescricao_conta->clear();
    edtvalor_pago->setText(os::formatNumber(SaldoTitulosSelecionados, 2));
    edtdesconto->clear();
    edttroco->clear();
    edtsaldo->setText(os::formatNumber(SaldoTitulosSelecionados > 0 ? SaldoTitulosSelecionados : SaldoCliente, 2));
    edtconta->setFocus();
}

void Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::calcularTroco()
{
    edttroco->setText(os::formatNumber(os::parseNumber(edtvalor_pago->text()) + os::parseNumber(edtdesconto->text())
                                           - os::parseNumber(edtsaldo->text()),
                                       2));
}

void Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::saiuConta() { LerContaNosCampos(edtconta, edtdescricao_conta); }

void Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::saiuFormaPagamento()
{
    db::Transaction tr(dm->Interbase);
    const auto f = LerFormaPagamentoReceber(tr, (QStringLiteral("0") + edtforma_pagamento->text().trimmed()).toInt());
    tr.commit();
    if (!f)
        edtforma_pagamento->clear();
    edtdescricao_forma_pagamento->setText(f ? f->descricao : QString());
}

void Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::baixar()
{
    const double saldo = os::parseNumber(edtsaldo->text());
    const double pago = os::parseNumber(edtvalor_pago->text());
    const double desconto = os::parseNumber(edtdesconto->text());
    const int conta = (QStringLiteral("0") + edtconta->text().trimmed()).toInt();
    bool contaExiste = false;
    {
        db::Transaction tr(dm->Interbase);
        contaExiste = LerContaReceber(tr, conta).has_value();
        tr.commit();
    }
    QDate data = QDate::fromString(edtdata_baixa->text(), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        data = HojeEstacao();
    const ConferenciaDinheiro c = ConferirBaixaDinheiro(saldo, pago, desconto, contaExiste, data, HojeEstacao());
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
    ValoresBaixa v;
    v.conta = conta;
    v.valor = os::roundMoney(pago);
    v.desconto = os::roundMoney(desconto);
    v.data = data;
    v.observacao = edtobservacao->text().trimmed();
    v.formaPagamento = (QStringLiteral("0") + edtforma_pagamento->text().trimmed()).toInt();
    v.excedente = std::max(0.0, c.troco);
    if (c.troco > 0) {
        Tfrmselecao_cheque_recebido_valor_maior_saldo excesso(this);
        excesso.definirTitulos(QStringLiteral("O valor recebido informado é maior que o  saldo total do(s) "),
                               QStringLiteral("título(s) selecionado(s). Escolha uma das opções:"));
        excesso.definirOpcao(2, excesso.cbtroco->text(),
                             {QStringLiteral("O valor total será Creditado na conta e o valor a"),
                              excesso.lbltroco_02->text()});
        // An advance belongs to one customer: none when the run spans several.
        excesso.habilitarOpcao(3, ClienteAtual > 0);
        ui::dialogService().execDialog(excesso);
        v.opcaoExcedente = excesso.opcao();
        if (v.opcaoExcedente == 1) {
            v.desconto = -c.troco;
        } else if (v.opcaoExcedente == 2) {
            RotuloPesquisa = QStringLiteral("Informe a Conta para Debitar o Troco");
            ModoPesquisa = QStringLiteral("n");
            TextoPesquisa.clear();
            if (MostrarConsulta())
                v.contaTroco = (QStringLiteral("0") + TextoPesquisa.trimmed()).toInt();
            TextoPesquisa.clear();
        } else if (v.opcaoExcedente == 3) {
            HistoricoContaCorrente = QStringLiteral("Troco referente recebimento em dinheiro.");
            v.adiantamento = PedirAdiantamentoDoExcedente(ClienteAtual, HistoricoContaCorrente, v.excedente, v.conta);
            // No advance typed: nothing is handed back, the dialog stays to go on with.
            if (!v.adiantamento)
                return;
        }
    }
    resultado_ = v;
    ContaAtual = v.conta;
    ValorBaixa = v.valor;
    DescontoBaixa = v.desconto;
    DataBaixa = v.data.toString(QStringLiteral("dd/MM/yyyy"));
    if (!v.observacao.isEmpty())
        ObservacaoDocumento = v.observacao;
    ValorExcedente = v.excedente;
    FormaPagamentoAtual = v.formaPagamento;
    QuantidadeCopias = v.opcaoExcedente;
    ContaTrocoBaixa = v.contaTroco;
    AdiantamentoBaixa = v.adiantamento;
    close();
}

bool Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_F4 && (objeto == edtconta || objeto == edtforma_pagamento)) {
            const bool conta = objeto == edtconta;
            PedidoPesquisa p;
            p.modo = QStringLiteral("n");
            p.indiceNome = p.indiceAlternativo =
                conta ? QStringLiteral("IDXDESCRICAO_CONTA") : QStringLiteral("IDXDESCRICAO_FORMA_PAGAMENTO");
            p.texto = conta ? edtdescricao_conta->text() : edtdescricao_forma_pagamento->text();
            RespostaPesquisa r;
            {
                RestaurarTelaAtiva restaurar{windowTitle()};
                r = Pesquisar(p, [conta] {
                    AbrirFormulario(conta ? QStringLiteral("Tfrmcons_conta_corrente")
                                          : QStringLiteral("Tfrmcons_forma_pagamento"),
                                    nullptr, true);
                });
            }
            if (r.escolheu()) {
                static_cast<QLineEdit*>(objeto)->setText(QString::number(r.codigo));
                conta ? saiuConta() : saiuFormaPagamento();
            }
            return true;
        }
        if (k->key() == Qt::Key_F3 && (objeto == edtconta || objeto == edtforma_pagamento)) {
            {
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(objeto == edtconta ? QStringLiteral("Tfrmcad_conta_corrente")
                                                   : QStringLiteral("Tfrmcad_forma_pagamento"),
                                nullptr, true);
            }
            TelaAtual = CodigoTelaSistema(formName());
            return true;
        }
        if (NavegarCamposReceber(this, k))
            return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}
