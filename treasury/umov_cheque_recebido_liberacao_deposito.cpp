/*
 * Lists deposited cheques and sets, changes or removes the date each was released, held in
 * dataBaixa. The constructor gives the base class the filters, the columns and the orders; the
 * three button handlers give it the date field to test, the refusal text and a lambda with the
 * database operation. The base runs that lambda with the transaction and the cheque number, so no
 * handler here opens a transaction itself.
 */
#include "treasury/umov_cheque_recebido_liberacao_deposito.h"

#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/os/numbers.h"

#include <QPushButton>
#include <QTableView>

namespace {
// A cheque not yet released has an invalid date and shows an empty cell.
QString dataLista(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
} // namespace

// One set of eleven columns for two lists. The first ten read the same data in both; the last
// shows the return date when devolucao is true and the release date otherwise.
QList<TfrmChequesDepositadosBase::ColunaLista> ColunasChequesDepositados(bool devolucao)
{
    using C = ChequeDepositado;
    // devolucao is settled while the list is built and the lambdas capture nothing, so the columns
    // can be kept after this call returns.
    return {
        {QStringLiteral("Depósito"), [](const C& c) { return QString::number(c.deposito); }, 65, Qt::AlignRight},
        {devolucao ? QStringLiteral("Numero") : QStringLiteral("Número"),
         [](const C& c) { return QString::number(c.numero); }, 65, Qt::AlignRight},
        {QStringLiteral("Banco"), [](const C& c) { return QString::number(c.banco); }, 50, Qt::AlignRight},
        {QStringLiteral("Nome do Banco"), [](const C& c) { return c.nomeBanco; }, 170},
        {QStringLiteral("Agência"), [](const C& c) { return c.agencia; }, 70},
        {QStringLiteral("Nº Conta"), [](const C& c) { return c.numeroConta; }, 90},
        {QStringLiteral("Nº Cheque"), [](const C& c) { return QString::number(c.numeroCheque); }, 80, Qt::AlignRight},
        {QStringLiteral("Emissão"), [](const C& c) { return dataLista(c.emissao); }, 85, Qt::AlignCenter},
        {QStringLiteral("Vecto"), [](const C& c) { return dataLista(c.vencimento); }, 85, Qt::AlignCenter},
        {QStringLiteral("Valor"), [](const C& c) { return os::formatNumber(c.valor, 2); }, 100, Qt::AlignRight},
        devolucao ? TfrmChequesDepositadosBase::ColunaLista{QStringLiteral("Devolução"),
                                                            [](const C& c) { return dataLista(c.dataDevolucao); }, 85,
                                                            Qt::AlignCenter}
                  : TfrmChequesDepositadosBase::ColunaLista{QStringLiteral("Baixa"),
                                                            [](const C& c) { return dataLista(c.dataBaixa); }, 85,
                                                            Qt::AlignCenter},
    };
}

Tfrmmov_cheque_recebido_liberacao_deposito::Tfrmmov_cheque_recebido_liberacao_deposito(QWidget* parent)
    : TfrmChequesDepositadosBase(QStringLiteral("frmmov_cheque_recebido_liberacao_deposito"),
                                 QStringLiteral("Liberação do Depósito..: "), parent)
{
    btnreceber = botao(QStringLiteral("&Baixar"), "btnreceber", [this] { btnreceberClick(); });
    btnalterar = botao(QStringLiteral("&Alterar"), "btnalterar", [this] { btnalterarClick(); });
    btnexcluir = botao(QStringLiteral("&Excluir"), "btnexcluir", [this] { btnexcluirClick(); });
    // The final lambda hands the base the same date that the last column shows and the handlers
    // test.
    montar({{"rbpendente", QStringLiteral("( F7 ) Exibir Somente os Cheques Pendentes"),
             FiltroChequesDepositados::Pendentes},
            {"rbpago", QStringLiteral("( F8 ) Exibir Somente os Cheques Baixados"), FiltroChequesDepositados::Baixados},
            {"rbtodos", QStringLiteral("( F9 ) Exibir todos os Cheques Recebidos"),
             FiltroChequesDepositados::TodosLiberacao}},
           ColunasChequesDepositados(false), OrdensLiberacao(), [](const ChequeDepositado& c) { return c.dataBaixa; });
    connect(dbgrid, &QTableView::doubleClicked, this, [this] { btnreceberClick(); });
    // Qt tells the main Return key from the keypad's Enter, so both are bound to do what a double
    // click does.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { btnreceberClick(); }, false, dbgrid});
    keys().addAction({Qt::Key_Delete, Qt::NoModifier, [this] { btnexcluirClick(); }, false, dbgrid});
}

void Tfrmmov_cheque_recebido_liberacao_deposito::btnreceberClick()
{
    // false asks for a cheque whose dataBaixa is still empty; one already released gets the
    // message instead of a second credit.
    datarCheque(&ChequeDepositado::dataBaixa, false, QStringLiteral("Este cheque já se encontra Baixado. Verifique..."),
                QStringLiteral("Data Baixa"), QStringLiteral("Baixa do Cheque Recebido"),
                [](db::Transaction& tr, int numero, const QDate& data) { LiberarChequeDepositado(tr, numero, data); });
}

void Tfrmmov_cheque_recebido_liberacao_deposito::btnalterarClick()
{
    // true turns the test round: only a cheque already released can be re-dated.
    datarCheque(&ChequeDepositado::dataBaixa, true,
                QStringLiteral("Somente é possível alterar cheques recebidos que estejam Baixados. Verifique..."),
                QStringLiteral("Data Baixa"), QStringLiteral("Alteração da Data da Baixa"),
                [](db::Transaction& tr, int numero, const QDate& data) { AlterarDataLiberacao(tr, numero, data); });
}

void Tfrmmov_cheque_recebido_liberacao_deposito::btnexcluirClick()
{
    // No date is asked here, so the lambda takes only the cheque number. The question is built by
    // a function because it names the account and value of the chosen cheque.
    desfazerDataCheque(
        &ChequeDepositado::dataBaixa,
        QStringLiteral("Somente é possível excluir lançamento dos Cheques Baixados. Verifique..."),
        [](const ChequeDepositado& c) {
            // Both values go in one arg call, which replaces %1 and %2 in a single pass: a "%2"
            // inside the account description would stay as text.
            return QStringLiteral("Excluindo a Baixa do Cheque Recebido, o sistema irá estornar na conta corrente "
                                  "%1 no valor do cheque de %2\rDesejas realmente excluir a Baixa do Cheque "
                                  "Recebido ?")
                .arg(c.descricaoConta, os::formatNumber(c.valor, 2));
        },
        QStringLiteral("Estorno da Baixa do Cheque Recebido"),
        [](db::Transaction& tr, int numero) { DesfazerLiberacao(tr, numero); });
}
