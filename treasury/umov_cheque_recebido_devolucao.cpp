/*
 * Records, re-dates, undoes and prints the return of deposited cheques picked from a filtered
 * list. The list, its current row and the guarded database steps come from the base class; the
 * methods here supply the texts, the field and the operation for each button. The return date
 * carries the state: a new return needs it empty, while printing needs it set. The search by
 * number and the printing also pass values through global variables, which must be set before the
 * call that uses them.
 */
#include "treasury/umov_cheque_recebido_devolucao.h"

#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "treasury/impressao_cheques.h"
#include "treasury/umov_cheque_recebido_liberacao_deposito.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

Tfrmmov_cheque_recebido_devolucao::Tfrmmov_cheque_recebido_devolucao(QWidget* parent)
    : TfrmChequesDepositadosBase(QStringLiteral("frmmov_cheque_recebido_devolucao"),
                                 QStringLiteral("Cheques Recebidos..: "), parent)
{
    btndevolver = botao(QStringLiteral("&Devolver"), "btndevolver", [this] { btndevolverClick(); });
    btnalterar = botao(QStringLiteral("&Alterar"), "btnalterar", [this] { btnalterarClick(); });
    btnexcluir = botao(QStringLiteral("&Excluir"), "btnexcluir", [this] { btnexcluirClick(); });
    btnimprimir = botao(QStringLiteral("&Imprimir"), "btnimprimir", [this] { btnimprimirClick(); });
    // Each entry ties a radio button to its key and to the filter applied to the list. The last
    // argument tells the base which date counts on this screen, here that of the return.
    montar({{"rbdepositado", QStringLiteral("( F7 ) Exibir Somente os Cheques em Depósito"),
             FiltroChequesDepositados::EmDeposito},
            {"rbdevolvido", QStringLiteral("( F8 ) Exibir Somente os Cheques Devolvidos"),
             FiltroChequesDepositados::Devolvidos},
            {"rbtodos", QStringLiteral("( F9 ) Exibir todos os Cheques Recebidos"),
             FiltroChequesDepositados::TodosDevolucao},
            {"rbdesconto", QStringLiteral("( F10 ) Exibir Somente os Cheques Baixados com Antecipação"),
             FiltroChequesDepositados::BaixadosAntecipacao}},
           ColunasChequesDepositados(true), OrdensDevolucao(),
           [](const ChequeDepositado& c) { return c.dataDevolucao; });
    // Double-click, Return and the keypad Enter all start the same return as the button, so the
    // check for an already returned cheque covers every way in.
    connect(dbgrid, &QTableView::doubleClicked, this, [this] { btndevolverClick(); });
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { btndevolverClick(); }, false, dbgrid});
    keys().addAction({Qt::Key_Delete, Qt::NoModifier, [this] { btnexcluirClick(); }, false, dbgrid});
    // Installed on the application because a filter on the screen itself would not see keys sent
    // to its child widgets, such as the grid. Qt drops the filter when this object is destroyed.
    qApp->installEventFilter(this);
}

bool Tfrmmov_cheque_recebido_devolucao::eventFilter(QObject* objeto, QEvent* evento)
{
    // A digit anywhere on the screen searches by cheque number.
    if (evento->type() == QEvent::KeyPress && isActiveWindow()) {
        auto* w = qobject_cast<QWidget*>(objeto);
        const QString texto = static_cast<QKeyEvent*>(evento)->text();
        // Keys meant for another window, such as a dialog above this one, are left alone. Function
        // keys carry no digit as text and pass through; returning true keeps the grid from also
        // handling the digit.
        if (w && w->window() == this && texto.size() == 1 && texto[0].isDigit()) {
            pesquisarNumero(texto[0]);
            return true;
        }
    }
    return TfrmChequesDepositadosBase::eventFilter(objeto, evento);
}

// The digit that opened the search becomes its first character, so no keystroke is lost. The
// answer comes back in the same global, which is cleared after reading so that it does not linger
// for another search; text that is not a number converts to 0.
void Tfrmmov_cheque_recebido_devolucao::pesquisarNumero(QChar digito)
{
    RotuloPesquisa = QStringLiteral("Número do Cheque");
    ModoPesquisa = QStringLiteral("s");
    TextoPesquisa = QString(digito);
    MostrarConsulta();
    // Esc keeps the digit typed as the number.
    const int numero = TextoPesquisa.trimmed().toInt();
    TextoPesquisa.clear();
    carregar(numero);
}

void Tfrmmov_cheque_recebido_devolucao::btndevolverClick()
{
    TituloTelaAtiva = windowTitle();
    const ChequeDepositado* c = atual();
    if (!c) {
        carregar();
        return;
    }
    if (c->dataDevolucao.isValid()) {
        MensagemAtencao(QStringLiteral("Este cheque já se encontra Devolvido. Verifique..."));
        dbgrid->setFocus();
        return;
    }
    const QDate data = perguntarData(QStringLiteral("Data Devolução"));
    // Copied because the list is loaded again below, after which the pointer from atual() can no
    // longer be relied on, while the number is still needed to select and print.
    const ChequeDepositado cheque = *c;
    // The reopening is asked first, so the return and the titles are stored together.
    bool reabrir = false;
    {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        // The tests stop at the first failure: for a cheque issued on the 10th and a return dated
        // the 9th, the payments are not queried, no question appears and reabrir stays false.
        const bool pagou = data.isValid() && data >= cheque.emissao && PagamentosComCheque(tr, cheque.numero) > 0;
        tr.commit();
        reabrir = pagou && Confirmar(QStringLiteral("Desejas Estornar o Valor do Cheque Selecionado no Titulo Lançado?"));
    }
    if (!operar(QStringLiteral("Devolução do Cheque Recebido"), [&](db::Transaction& tr, const ChequeDepositado& ch) {
            DevolverChequeDepositado(tr, ch.numero, data, reabrir);
        })) {
        carregar();
        return;
    }
    carregar();
    // Rows may move or drop out of the current filter after the reload, so the cheque is found by
    // number; if it is no longer listed, the selection is left as the reload set it.
    for (int i = 0; i < cheques().size(); ++i)
        if (cheques().at(i).numero == cheque.numero)
            dbgrid->setCurrentIndex(modelo->index(i, 0));
    NumeroDocumento = cheque.numero;
    if (Confirmar(QStringLiteral("Desejas Imprimir o Documento Contábil ?")))
        ImprimirDocumentoContabilCheque(cheque.numero, this);
    carregar();
}

void Tfrmmov_cheque_recebido_devolucao::btnalterarClick()
{
    // The base routine gets the return date as the field to work on, and the lambda as the write,
    // made in the transaction it is handed so that it is stored or undone as a whole.
    datarCheque(&ChequeDepositado::dataDevolucao, true,
                QStringLiteral("Somente é possível alterar cheques recebidos que estejam Devolvidos. Verifique..."),
                QStringLiteral("Data Devolução"), QStringLiteral("Alteração da Data de Devolução"),
                [](db::Transaction& tr, int numero, const QDate& data) { AlterarDataDevolucao(tr, numero, data); });
}

void Tfrmmov_cheque_recebido_devolucao::btnexcluirClick()
{
    // The question does not depend on the cheque, so its lambda ignores the argument.
    // DesfazerDevolucao works in the transaction it receives and must not commit it.
    desfazerDataCheque(
        &ChequeDepositado::dataDevolucao,
        QStringLiteral("Somente é possível excluir lançamento dos Cheques Devolvidos. Verifique..."),
        [](const ChequeDepositado&) {
            return QStringLiteral("Desejas realmente excluir a Devolução do Cheque Recebido ?");
        },
        QStringLiteral("Estorno da Baixa do Cheque Recebido"),
        [](db::Transaction& tr, int numero) { DesfazerDevolucao(tr, numero); });
}

void Tfrmmov_cheque_recebido_devolucao::btnimprimirClick()
{
    TituloTelaAtiva = windowTitle();
    // With no row selected this ends silently, unlike btndevolverClick, which reloads the list.
    const ChequeDepositado* c = atual();
    if (!c)
        return;
    if (!c->dataDevolucao.isValid()) {
        MensagemAtencao(
            QStringLiteral("Somente é possível imprimir cheques recebidos que estejam Devolvidos. Verifique..."));
        dbgrid->setFocus();
        return;
    }
    NumeroDocumento = c->numero;
    if (Confirmar(QStringLiteral("Desejas Imprimir o Documento Contábil ?")))
        ImprimirDocumentoContabilCheque(c->numero, this);
}
