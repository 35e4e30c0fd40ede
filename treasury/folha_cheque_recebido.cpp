/*
 * Holds the fields of a received cheque and carries them between screen and database. lerCheque
 * keeps the stored cheque in lido_, the mostrar methods show parts of it, and folhaDaTela lays the
 * typed values over a copy of it. gravarCheque then stores the result, passing lido_ along for a
 * change. Reads go through trnomes_, while storing opens a transaction of its own.
 */
#include "treasury/folha_cheque_recebido.h"

#include "treasury/campos_tesouraria.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/os/numbers.h"
#include "platform/ui/data_controls.h"

#include <QLineEdit>

// The field pointers are still null after this constructor; the derived entry must create the
// fields before the methods below are used.
TfrmFolhaChequeRecebido::TfrmFolhaChequeRecebido(const QString& nomeFormulario, const QString& titulo,
                                                 QWidget* parent)
    : TfrmDocumentoConta(nomeFormulario, titulo, QStringLiteral("CHEQUE_RECEBIDO"), true, parent)
{
    trnomes_ = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());
}

QString TfrmFolhaChequeRecebido::textoData(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// lido_ is replaced even when nothing is found, so a cheque loaded earlier cannot be mistaken for
// the current one.
bool TfrmFolhaChequeRecebido::lerCheque(int numero)
{
    trnomes_->ensureActive();
    lido_ = LerChequeRecebido(*trnomes_, numero);
    return lido_.has_value();
}

void TfrmFolhaChequeRecebido::mostrarFolha(const ChequeRecebido& c)
{
    lbstatus->setText(c.status);
    banco->buscar(c.banco);
    edtagencia->setText(c.agencia);
    edtnumero_conta->setText(c.numeroConta);
    // A cheque number of 0 shows as blank, and folhaDaTela reads a blank back as 0.
    edtnumero_cheque->setText(c.numeroCheque ? QString::number(c.numeroCheque) : QString());
}

void TfrmFolhaChequeRecebido::mostrarDatasValor(const ChequeRecebido& c)
{
    edtemissao->setText(textoData(c.emissao));
    edtvencimento->setText(textoData(c.vencimento));
    edtvalor->setText(os::formatNumber(c.valor, 2, false));
}

// A leaf found under the number already on screen is left alone, since reloading it would discard
// what was typed. With cheque 12 on screen, finding 12 does nothing, while finding 8 loads cheque
// 8.
void TfrmFolhaChequeRecebido::edtnumero_chequeExit()
{
    trnomes_->ensureActive();
    const int outro = ProcurarFolhaCheque(*trnomes_, banco->valor(), edtagencia->text().trimmed(),
                                          edtnumero_conta->text().trimmed(),
                                          (QStringLiteral("0") + edtnumero_cheque->text().trimmed()).toInt());
    // One physical cheque is never entered twice: the one on file is shown.
    if (outro > 0 && outro != numeroDigitado()) {
        edtnumero->setText(QString::number(outro));
        saiuNumero();
    }
}

ChequeRecebido TfrmFolhaChequeRecebido::folhaDaTela() const
{
    ChequeRecebido c = lido_ ? *lido_ : ChequeRecebido{};
    // A loaded cheque keeps its own number even if the number field now reads otherwise. Without
    // one, the typed number counts in mode 2 and 0 is passed in other modes.
    c.numero = lido_ ? lido_->numero : (ModoDocumento == 2 ? numeroDigitado() : 0);
    c.banco = banco->valor();
    c.agencia = edtagencia->text().trimmed();
    c.numeroConta = edtnumero_conta->text().trimmed();
    c.numeroCheque = (QStringLiteral("0") + edtnumero_cheque->text().trimmed()).toInt();
    c.emissao = lerData(edtemissao);
    c.vencimento = lerData(edtvencimento);
    c.valor = ui::typedNumber(edtvalor);
    c.cliente = cliente->valor();
    c.titular = edttitular->text().trimmed();
    c.observacao = edtobservacao->text().trimmed();
    return c;
}

void TfrmFolhaChequeRecebido::gravarCheque(ChequeRecebido c, bool novo, const std::function<void()>& conferir,
                                           const std::function<void(db::Transaction&)>& naTransacao)
{
    // conferir runs before the transaction is opened but inside the try, so its refusal is told
    // the same way as one from storing. A refusal returns before the commit, the log and limpar;
    // other exceptions pass on to the caller.
    try {
        conferir();
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        naTransacao(tr);
        // The returned cheque replaces c because the log reference below is built from the cheque
        // as stored.
        c = GravarChequeRecebido(tr, c, novo, novo ? std::nullopt : lido_);
        tr.commit();
    } catch (const ErroMovimentoConta& e) {
        AvisarRecusaTesouraria(*this, e);
        return;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogChequeRecebido(c),
                     novo ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"), QString());
    limpar();
}

// The limit is the field's own maxLength. With a limit of 40, a name of 52 characters brings the
// message and its first 40 are kept; a holder already typed is not touched.
void TfrmFolhaChequeRecebido::proporTitular()
{
    if (!edttitular->text().trimmed().isEmpty())
        return;
    const QString nome = cliente->nome->text().trimmed().toUpper();
    const int largura = edttitular->maxLength();
    if (nome.size() > largura)
        MensagemAtencao(QStringLiteral("O Nome do Cliente tem %1 caracteres. O Titular do Cheque guarda os %2 "
                                       "primeiros. Verifique...")
                            .arg(nome.size())
                            .arg(largura));
    edttitular->setText(nome.left(largura));
}
