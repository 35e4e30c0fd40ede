/*
 * Registers or corrects a received cheque on top of the shared cheque sheet class, which supplies
 * the common fields and the reading and saving steps. The record in lido_ steers a save: empty
 * means a new cheque is created, filled means that one is corrected. A correction is checked
 * twice, first against the status as read and then inside the transaction, because a settlement
 * may take the cheque between the two.
 */
#include "receivables/umov_cheque_recebido_contas_receber.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "receivables/baixa_receber.h"
#include "receivables/campos_receber.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

Tfrmmov_cheque_recebido_contas_receber::Tfrmmov_cheque_recebido_contas_receber(QWidget* parent)
    : TfrmFolhaChequeRecebido(QStringLiteral("frmmov_cheque_recebido_contas_receber"),
                              QStringLiteral("Lançamento dos Cheques Recebidos..."), parent)
{
    lbstatus = new QLabel(this);
    lbstatus->setObjectName(QStringLiteral("lbstatus"));
    formulario()->addRow(QString(), lbstatus);
    banco = adicionarCodigo(cadastros::banco(), QStringLiteral("banco"), QStringLiteral("Banco"),
                            QStringLiteral("Nome do Banco"), trnomes_.get());
    edtagencia = adicionarCampoTexto(QStringLiteral("Agência"), QStringLiteral("edtagencia"));
    edtagencia->setMaxLength(10);
    edtnumero_conta = adicionarCampoTexto(QStringLiteral("Nr. Conta"), QStringLiteral("edtnumero_conta"));
    edtnumero_conta->setMaxLength(15);
    edtnumero_cheque = adicionarCampoTexto(QStringLiteral("Nr. Cheque"), QStringLiteral("edtnumero_cheque"));
    edtnumero_cheque->setMaxLength(8);
    edtemissao = adicionarData(QStringLiteral("Emissão"), QStringLiteral("edtemissao"));
    edtvencimento = adicionarCampoTexto(QStringLiteral("Vencimento"), QStringLiteral("edtvencimento"));
    // With a mask Qt keeps the separators in the field, so text() of a blank due date returns "//"
    // and not an empty string.
    edtvencimento->setInputMask(QStringLiteral("99/99/9999;_"));
    edtvencimento->setMaximumWidth(111);
    edtvalor = adicionarValor(QStringLiteral("Valor"), QStringLiteral("edtvalor"));
    edtvalor->setMaximumWidth(130);
    cliente = adicionarCodigo(cadastros::cliente(), QStringLiteral("cliente"), QStringLiteral("Cliente"),
                              QStringLiteral("Razão Social / Nome do Cliente"), trnomes_.get());
    edttitular = adicionarCampoTexto(QStringLiteral("Razão Social / Nome do Titular do Cheque"),
                                     QStringLiteral("edttitular"));
    edttitular->setMaxLength(50);
    edttitular->installEventFilter(this);
    edtobservacao = adicionarCampoTexto(QStringLiteral("Observações"), QStringLiteral("edtobservacao"));
    edtobservacao->setMaxLength(50);
    for (QLineEdit* e : {edtagencia, edtnumero_conta, edttitular, edtobservacao})
        MaiusculasAoDigitar(e);
    // Qt emits editingFinished on Enter as well as on leaving the field, so the handler has to
    // bear running twice for the same number.
    connect(edtnumero_cheque, &QLineEdit::editingFinished, this,
            &Tfrmmov_cheque_recebido_contas_receber::edtnumero_chequeExit);
    // No deletion here.
    btnExcluir->hide();
    resize(720, 400);
}

void Tfrmmov_cheque_recebido_contas_receber::screenShown()
{
    // Opened from the settlement only: no access check of its own.
    PermiteNovoCadastro = false;
    limpar();
}

void Tfrmmov_cheque_recebido_contas_receber::novoDocumento()
{
    // Dropping the record read is what makes the next save an insertion. Clearing the fields alone
    // would leave gravarDocumento correcting the old cheque.
    lido_.reset();
    banco->limpar();
    cliente->limpar();
    for (QLineEdit* e : {edtagencia, edtnumero_conta, edtnumero_cheque, edtemissao, edtvencimento, edtvalor, edttitular,
                         edtobservacao})
        e->clear();
    lbstatus->setText(ChequePendente);
}

bool Tfrmmov_cheque_recebido_contas_receber::carregarDocumento(int numero)
{
    if (!lerCheque(numero))
        return false;
    // Dereferenced only after lerCheque reported success. The reference points into lido_, so it
    // must not be used after a reset.
    const ChequeRecebido& c = *lido_;
    mostrarFolha(c);
    mostrarDatasValor(c);
    cliente->buscar(c.cliente);
    edttitular->setText(c.titular);
    edtobservacao->setText(c.observacao);
    return true;
}

void Tfrmmov_cheque_recebido_contas_receber::gravarDocumento()
{
    // Compares the status as it was when the cheque was loaded. A new cheque has no record and
    // passes straight through.
    if (lido_ && lido_->status != ChequePendente) {
        MensagemAtencao(QStringLiteral("O Cheque %1 %2 Agência %3 Nº Conta %4 Nº Cheque %5 se encontra %6\r"
                                       "Impossível alterar o Cheque Recebido. Verifique...")
                            .arg(lido_->banco)
                            .arg(banco->nome->text(), lido_->agencia, lido_->numeroConta)
                            .arg(lido_->numeroCheque)
                            .arg(lido_->status));
        limpar();
        return;
    }
    ChequeRecebido c = folhaDaTela();
    const bool novo = !lido_;
    try {
        gravarCheque(
            c, novo,
            [&] {
                // The account comes with the settlement that uses the cheque.
                ChequeRecebido conferido = c;
                // The check runs on a copy whose account is raised to at least 1, so a cheque with
                // account 0 is checked as if it had account 1, while c keeps its own value.
                conferido.contaCorrente = std::max(1, conferido.contaCorrente);
                // Hands over the customer stored before the edit, or 0 for a new cheque, beside
                // the one now on the screen.
                ConferirChequeRecebido(conferido, lido_ ? lido_->cliente : 0, false);
            },
            [&](db::Transaction& tr) {
                if (novo)
                    return;
                // A cheque a settlement, a payment condition or an advance
                // took is corrected only after it is given back.
                const auto s = LerSituacaoChequeBaixa(tr, c.numero, true);
                // Read in the saving transaction, so it sees a use that came after the cheque was
                // loaded. When no situation is found the correction goes on.
                if (s && s->usado)
                    throw ErroMovimentoConta(QStringLiteral("O Cheque já foi utilizado na baixa de títulos. "
                                                            "Impossível alterar o Cheque Recebido. Verifique..."),
                                             QStringLiteral("edtvalor"));
            });
    } catch (const ErroReceber& e) {
        MensagemAtencao(e.mensagem());
    }
}

bool Tfrmmov_cheque_recebido_contas_receber::eventFilter(QObject* objeto, QEvent* evento)
{
    // Fires each time the holder field gains focus. The event is still passed to the base class,
    // so normal focus handling goes on.
    if (objeto == edttitular && evento->type() == QEvent::FocusIn)
        proporTitular();
    return TfrmFolhaChequeRecebido::eventFilter(objeto, evento);
}
