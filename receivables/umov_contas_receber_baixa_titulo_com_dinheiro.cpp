/*
 * Takes one amount of money for the selected titles, or for the customer's balance when none is
 * selected, and turns it into a ValoresBaixa. screenShown zeroes the shared settlement globals and
 * fills the fields, then baixar reads the fields back, has them checked and asks what to do with
 * an excess. The result goes to resultado_ and to the globals together, just before the dialog
 * closes. The caller can therefore read either one, and a settlement that stops halfway publishes
 * no amounts.
 */
#include "receivables/umov_contas_receber_baixa_titulo_com_dinheiro.h"

#include "frames/cadastros.h"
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
#include "platform/ui/data_controls.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::Tfrmmov_contas_receber_baixa_titulo_com_dinheiro(QWidget* parent)
    : TfrmBaixaDinheiroBase({QStringLiteral("frmmov_contas_receber_baixa_titulo_com_dinheiro"),
                             QStringLiteral("Forma Pagto"), true, false, true},
                            parent)
{
    MaiusculasAoDigitar(edtobservacao);
    resize(700, 330);
}

void Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::screenShown()
{
    // These globals outlive the dialog. Zeroing them on opening means that leaving without
    // settling does not hand the amounts, change account or advance of an earlier run to whoever
    // reads them next.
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
    // With titles marked, the amount and the balance both start at their sum. With none marked the
    // amount starts at zero and the balance falls back to the customer's: marked 0 and customer
    // 1200 gives amount 0, balance 1200.
    edtsaldo->setText(os::formatNumber(SaldoTitulosSelecionados > 0 ? SaldoTitulosSelecionados : SaldoCliente, 2));
    edtconta->setFocus();
}

void Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::saiuConta() { LerContaNosCampos(edtconta, edtdescricao_conta, QStringLiteral("Conta")); }

// The base class hook returns nothing, so the verdict is dropped here; lerFormaPagamento is there
// for callers that need it.
void Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::saiuFormaPagamento() { lerFormaPagamento(); }

bool Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::lerFormaPagamento()
{
    return LerCadastroNosCampos(cadastros::formaPagamento(), edtforma_pagamento, edtdescricao_forma_pagamento,
                                QStringLiteral("Forma Pagto"));
}

// Works in a fixed order: refused codes, the checks, the excess, then publication. Each early
// return leaves the dialog open with what was typed and resultado_ as it was.
void Tfrmmov_contas_receber_baixa_titulo_com_dinheiro::baixar()
{
    // A payment form left refused keeps what was typed: told again, it stops
    // the settlement where it was typed.
    if (!SemCodigoRecusado(*this))
        return;
    // The balance is read back from the field, so the check uses the two-decimal figure on the
    // screen and not the global behind it.
    const double saldo = os::parseNumber(edtsaldo->text());
    const double pago = ui::typedNumber(edtvalor_pago);
    const double desconto = ui::typedNumber(edtdesconto);
    const int conta = InteiroDigitadoReceber(edtconta);
    bool contaExiste = false;
    {
        // The account is looked up in a short transaction of its own, committed before any
        // question or dialog opens, so none stays open here while the operator decides.
        db::Transaction tr(dm->Interbase);
        contaExiste = LerContaReceber(tr, conta).has_value();
        tr.commit();
    }
    // An empty or impossible date, such as 31/02, does not parse; the settlement then takes the
    // workstation's current date instead of being refused.
    QDate data = QDate::fromString(edtdata_baixa->text(), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        data = HojeEstacao();
    const ConferenciaDinheiro c = ConferirBaixaDinheiro(saldo, pago, desconto, contaExiste, data, HojeEstacao());
    if (!aceitarConferencia(c.erro, c.campo, c.pergunta))
        return;
    ValoresBaixa v;
    v.conta = conta;
    v.valor = os::roundMoney(pago);
    v.desconto = os::roundMoney(desconto);
    v.data = data;
    v.observacao = edtobservacao->text().trimmed();
    v.formaPagamento = InteiroDigitadoReceber(edtforma_pagamento);
    // A negative c.troco means there is nothing over, so it is stored as zero and the excess
    // dialog below is skipped.
    v.excedente = std::max(0.0, c.troco);
    if (c.troco > 0) {
        Tfrmselecao_cheque_recebido_valor_maior_saldo excesso(this);
        excesso.definirTitulos(QStringLiteral("O valor recebido informado é maior que o  saldo total do(s) "),
                               QStringLiteral("título(s) selecionado(s). Escolha uma das opções:"));
        // Option 2 keeps its own caption and second line; the first line alone is replaced, to
        // speak of the account credited.
        excesso.definirOpcao(2, excesso.cbtroco->text(),
                             {QStringLiteral("O valor total será Creditado na conta e o valor a"),
                              excesso.lbltroco_02->text()});
        // An advance belongs to one customer: none when the run spans several.
        excesso.habilitarOpcao(3, ClienteAtual > 0);
        ui::dialogService().execDialog(excesso);
        v.opcaoExcedente = excesso.opcao();
        if (v.opcaoExcedente == 1) {
            // Interest travels as a negative discount and replaces the one typed. If 110 is paid
            // on a balance of 100 and c.troco is 10, the discount becomes -10 and 110 - 10 still
            // adds up to the 100 settled.
            v.desconto = -c.troco;
        } else if (v.opcaoExcedente == 2) {
            // The lookup talks through globals: prompt, mode and search text go in, and the chosen
            // code comes back in TextoPesquisa. The text is emptied before, so that old text does
            // not steer the search, and again afterwards, so that the code does not leak into the
            // next one.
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
    // Nothing below can stop the run, so the member and the globals always change together.
    resultado_ = v;
    ContaAtual = v.conta;
    ValorBaixa = v.valor;
    DescontoBaixa = v.desconto;
    DataBaixa = v.data.toString(QStringLiteral("dd/MM/yyyy"));
    // An empty remark leaves ObservacaoDocumento as it was instead of erasing it.
    if (!v.observacao.isEmpty())
        ObservacaoDocumento = v.observacao;
    ValorExcedente = v.excedente;
    FormaPagamentoAtual = v.formaPagamento;
    // Despite its name, this global carries the option chosen for the excess (1 interest, 2
    // change, 3 advance), and 0 when there was no excess.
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
                // The inner block ends the life of restaurar before the answer is put in the
                // field.
                RestaurarTelaAtiva restaurar{windowTitle()};
                r = Pesquisar(p, [conta] {
                    AbrirFormulario(conta ? QStringLiteral("Tfrmcons_conta_corrente")
                                          : QStringLiteral("Tfrmcons_forma_pagamento"),
                                    nullptr, true);
                });
            }
            if (r.escolheu()) {
                // setText does not emit editingFinished, so the exit handler is called by hand to
                // read the chosen code and show its description.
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
            // TelaAtual is shared between screens, so it is pointed back at this form once the
            // register returns.
            TelaAtual = CodigoTelaSistema(formName());
            return true;
        }
        if (NavegarCamposReceber(this, k))
            return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}
