/*
 * Takes customers' cheques on file as payment for payable titles, one typed row at a time.
 * aceitarLinha turns a row into a stored cheque, checks it, appends it to cheques_ and adds the
 * matching grid line; the row is then cleared for the next one. cheques_ and the grid lines are
 * added in the same order, which matters because a cheque is removed by its position. The values
 * and the finished request are read from cheques_, not from the texts on screen.
 */
#include "payables/umov_contas_pagar_baixa_titulo_com_cheque_recebido.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "receivables/campos_receber.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "treasury/cheques_recebidos.h"
#include "treasury/ucons_cheque_recebido.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The leading zero makes an empty field read as 0, and a typed 12 becomes 012, which is still 12
// in base ten. Letters, a minus sign or a number too large for an int fail the conversion and also
// give 0, so callers need only test for more than zero.
int inteiroCampoChequeRecebido(const QLineEdit* e) { return (QStringLiteral("0") + e->text().trimmed()).toInt(); }

} // namespace

Tfrmmov_contas_pagar_baixa_titulo_com_cheque_recebido::Tfrmmov_contas_pagar_baixa_titulo_com_cheque_recebido(
    QWidget* parent)
    : TelaBaixaChequesPagar(QStringLiteral("frmmov_contas_pagar_baixa_titulo_com_cheque_recebido"),
                            QStringLiteral("Baixa dos Títulos com Cheques de Terceiros..."), TipoChequePagar::Recebido,
                            parent)
{
    // Done in this constructor's body because a virtual called while the base is being constructed
    // would not reach the overrides of this class. The order of the titles is the order of the
    // texts aceitarLinha gives adicionarLinhaGrade.
    montar({QStringLiteral("Número"), QStringLiteral("Banco"), QStringLiteral("Nome do Banco"),
            QStringLiteral("Agência"), QStringLiteral("Nº Conta"), QStringLiteral("Nº Cheque"), QStringLiteral("Valor"),
            QStringLiteral("Razão Social / Nome do Títular")});
}

void Tfrmmov_contas_pagar_baixa_titulo_com_cheque_recebido::montarLinha(QBoxLayout* linha)
{
    edtnumero = CampoEmLinhaReceber(this, linha, QStringLiteral("Número"), QStringLiteral("edtnumero"), 70);
    edtbanco = CampoEmLinhaReceber(this, linha, QStringLiteral("Banco"), QStringLiteral("edtbanco"), 55);
    edtnome_banco = CampoEmLinhaReceber(this, linha, QStringLiteral("Nome do Banco"), QStringLiteral("edtnome_banco"), 150);
    edtagencia = CampoEmLinhaReceber(this, linha, QStringLiteral("Agência"), QStringLiteral("edtagencia"), 70);
    edtagencia->setMaxLength(10);
    edtnumero_conta = CampoEmLinhaReceber(this, linha, QStringLiteral("Nº Conta"), QStringLiteral("edtnumero_conta"), 100);
    edtnumero_conta->setMaxLength(15);
    edtnumero_cheque =
        CampoEmLinhaReceber(this, linha, QStringLiteral("Nº Cheque"), QStringLiteral("edtnumero_cheque"), 80);
    edtvalor = CampoEmLinhaReceber(this, linha, QStringLiteral("Valor"), QStringLiteral("edtvalor"), 90);
    edttitular = CampoEmLinhaReceber(this, linha, QStringLiteral("Razão Social / Nome do Títular"),
                                     QStringLiteral("edttitular"), 220);
    // These three are filled from stored data by mostrar or the bank lookup, so they take no
    // typing and no focus.
    for (QLineEdit* e : {edtnome_banco, edtvalor, edttitular}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    edtvalor->setAlignment(Qt::AlignRight);
    camposLinha_ = {edtnumero, edtbanco, edtagencia, edtnumero_conta, edtnumero_cheque};
    // A row is a cheque by its number or its bank's leaf.
    camposDigitados_ = {edtnumero, edtbanco};
    // A cheque given by its number goes in at once; an empty number moves on.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier,
                          [this] {
                              if (inteiroCampoChequeRecebido(edtnumero) > 0) {
                                  aceitarLinha();
                                  // Focus comes back whether the cheque was taken or refused, so
                                  // the next number can be typed at once.
                                  edtnumero->setFocus();
                              } else {
                                  keys().moveFocus(true);
                              }
                          },
                          false, edtnumero});
    connect(edtbanco, &QLineEdit::editingFinished, this,
            [this] { LerBancoNosCampos(edtbanco, edtnome_banco, QStringLiteral("Banco")); });
}

void Tfrmmov_contas_pagar_baixa_titulo_com_cheque_recebido::limparLinha()
{
    for (QLineEdit* e : {edtnumero, edtbanco, edtnome_banco, edtagencia, edtnumero_conta, edtnumero_cheque, edtvalor,
                         edttitular})
        e->clear();
}

// Gives one value per accepted cheque, in list order, and an empty list when none was accepted.
QList<double> Tfrmmov_contas_pagar_baixa_titulo_com_cheque_recebido::valoresCheques() const
{
    QList<double> r;
    for (const ChequeRecebidoBaixaPagar& c : cheques_)
        r << c.valor;
    return r;
}

// Fills the row from the stored record, replacing what was typed. aceitarLinha depends on the side
// effect on edtnome_banco, since the record itself is not asked for the bank's name.
void Tfrmmov_contas_pagar_baixa_titulo_com_cheque_recebido::mostrar(const ChequeRecebidoBaixaPagar& c)
{
    edtnumero->setText(QString::number(c.numero));
    edtbanco->setText(QString::number(c.banco));
    {
        // The stored cheque's bank is shown, not read as typed.
        db::Transaction tr(dm->Interbase);
        const auto b = BuscarCadastro(tr, cadastros::banco(), c.banco);
        tr.commit();
        // A bank that is not found leaves the name blank and does not stop the cheque.
        edtnome_banco->setText(b ? b->nome : QString());
    }
    edtagencia->setText(c.agencia);
    edtnumero_conta->setText(c.numeroConta);
    edtnumero_cheque->setText(QString::number(c.numeroCheque));
    edtvalor->setText(os::formatNumber(c.valor, 2));
    edttitular->setText(c.titular);
}

// Returns true once the row has become an entry of cheques_ and of the grid. An empty row returns
// false in silence; a refused one shows the reason, is cleared and also returns false.
bool Tfrmmov_contas_pagar_baixa_titulo_com_cheque_recebido::aceitarLinha()
{
    std::optional<ChequeRecebidoBaixaPagar> c;
    QString recusa;
    {
        db::Transaction tr(dm->Interbase);
        int numero = inteiroCampoChequeRecebido(edtnumero);
        // A typed number wins: the search by bank, agency, account and leaf runs only when there
        // is no number but there is a bank.
        if (numero <= 0 && inteiroCampoChequeRecebido(edtbanco) > 0)
            numero = ProcurarFolhaCheque(tr, inteiroCampoChequeRecebido(edtbanco), edtagencia->text().trimmed(),
                                         edtnumero_conta->text().trimmed(), inteiroCampoChequeRecebido(edtnumero_cheque));
        if (numero <= 0 && inteiroCampoChequeRecebido(edtbanco) <= 0) {
            if (tr.isActive())
                tr.commit();
            return false; // an empty row: nothing to post
        }
        c = numero > 0 ? LerChequeRecebidoPagar(tr, numero) : std::nullopt;
        // c is dereferenced below whenever recusa is empty, so this call must answer an absent
        // cheque with a text.
        recusa = RecusaChequeRecebidoPagar(tr, c);
        if (tr.isActive())
            tr.commit();
    }
    if (recusa.isEmpty())
        for (const ChequeRecebidoBaixaPagar& x : cheques_)
            if (x.numero == c->numero)
                recusa = QStringLiteral("O Cheque informado já se encontra na lista. Verifique...");
    // With a cheque from account 3 listed, one from account 5 is refused. A cheque whose
    // contaCorrente is 0 fits beside either, as both sides must be above zero to be compared.
    if (recusa.isEmpty() && c->contaCorrente > 0) {
        // The cheques leave the account that holds them: one account per run.
        for (const ChequeRecebidoBaixaPagar& x : cheques_)
            if (x.contaCorrente > 0 && x.contaCorrente != c->contaCorrente)
                recusa = QStringLiteral("O Cheque informado se encontra em outra Conta / Caixa que os cheques já "
                                        "lançados. Verifique...");
    }
    if (!recusa.isEmpty()) {
        MensagemAtencao(recusa);
        limparLinha();
        return false;
    }
    cheques_ << *c;
    // The first cheque that has an account fills the account field if it is still empty. saiuConta
    // is called by hand because setText does not emit editingFinished.
    if (c->contaCorrente > 0 && inteiroCampoChequeRecebido(edtconta) <= 0) {
        edtconta->setText(QString::number(c->contaCorrente));
        saiuConta();
    }
    // mostrar has to come before the grid line, which takes the bank's name from edtnome_banco,
    // and limparLinha after it.
    mostrar(*c);
    adicionarLinhaGrade({QString::number(c->numero), QString::number(c->banco), edtnome_banco->text(), c->agencia,
                         c->numeroConta, QString::number(c->numeroCheque), os::formatNumber(c->valor, 2), c->titular});
    limparLinha();
    return true;
}

void Tfrmmov_contas_pagar_baixa_titulo_com_cheque_recebido::escolherCheque()
{
    const auto escolhido = ConsultarChequeRecebido(ListaInicialCheques::Pendentes);
    if (!escolhido)
        return;
    // The row is cleared only after a choice, so leaving the lookup without one keeps what was
    // typed.
    limparLinha();
    edtnumero->setText(QString::number(escolhido->numero));
    aceitarLinha();
    edtnumero->setFocus();
}

// The request carries the account and the cheques' internal numbers; bank, holder and value are
// not passed on.
void Tfrmmov_contas_pagar_baixa_titulo_com_cheque_recebido::completarPedido(PedidoChequesPagar& p)
{
    p.conta = inteiroCampoChequeRecebido(edtconta);
    for (const ChequeRecebidoBaixaPagar& c : cheques_)
        p.recebidos << c.numero;
}

bool Tfrmmov_contas_pagar_baixa_titulo_com_cheque_recebido::eventFilter(QObject* objeto, QEvent* evento)
{
    // F4 opens the received-cheque lookup from both fields, even from the bank. F3 depends on the
    // field: the cheque screen from the number, the bank register from the bank.
    if (evento->type() == QEvent::KeyPress && (objeto == edtnumero || objeto == edtbanco)) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_F4) {
            escolherCheque();
            return true;
        }
        if (k->key() == Qt::Key_F3) {
            {
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(objeto == edtnumero ? QStringLiteral("Tfrmmov_cheque_recebido")
                                                    : QStringLiteral("Tfrmcad_banco"),
                                nullptr, true);
            }
            // Set after the inner block has ended, so the guard's destructor has already run.
            TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_contas_pagar"));
            return true;
        }
    }
    return TelaBaixaChequesPagar::eventFilter(objeto, evento);
}
