/*
 * Takes back a received cheque that was passed on to a supplier. The cheque is found by its
 * number, by its leaf data, by stepping to a neighbour or through the lookup, and what is found
 * goes to mostrar, which fills the fields and reloads the grid of payments made with it.
 * btnGravarClick checks the required fields and the reason, reads the cheque again, refuses on
 * status or advance, asks password and confirmation, and only then runs the reversal in its own
 * transaction. From that second reading on, its ways out pass through btnlimparClick, which shows
 * the company's highest-numbered cheque.
 */
#include "treasury/umov_cheque_recebido_estorno_repassado.h"

#include "treasury/grade_titulos_pagos.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/usenha.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "treasury/campos_tesouraria.h"
#include "treasury/documento_conta.h"
#include "treasury/ucons_cheque_recebido.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

Tfrmmov_cheque_recebido_estorno_repassado::Tfrmmov_cheque_recebido_estorno_repassado(QWidget* parent)
    : TfrmChequeRepassadoBase(QStringLiteral("frmmov_cheque_recebido_estorno_repassado"),
                              QStringLiteral("Estorno dos Cheques Repassados..."), parent)
{
    btnGravar->setText(QStringLiteral("&Estorno"));
    btnAnterior = BotaoPassoTesouraria(this, "btnAnterior", QStringLiteral("<"));
    btnAnterior->setToolTip(QStringLiteral("Vai para o registro anterior"));
    btnProximo = BotaoPassoTesouraria(this, "btnProximo", QStringLiteral(">"));
    btnProximo->setToolTip(QStringLiteral("Vai para o próximo registro"));
    btnProcurar = BotaoPassoTesouraria(this, "btnProcurar", QStringLiteral("="));
    btnProcurar->setToolTip(QStringLiteral("Abre tela de consulta"));
    // The step buttons take positions 2 to 4 of the form's first row. If that row's layout is not
    // a QHBoxLayout the cast gives null and they are not placed there.
    if (auto* linha = qobject_cast<QHBoxLayout*>(formulario()->itemAt(0, QFormLayout::FieldRole)->layout())) {
        linha->insertWidget(2, btnAnterior);
        linha->insertWidget(3, btnProximo);
        linha->insertWidget(4, btnProcurar);
    }
    // The leaf's fields find a cheque: they can be typed.
    for (QLineEdit* e : {edtbanco, edtagencia, edtnumero_conta, edtnumero_cheque}) {
        e->setReadOnly(false);
        e->setFocusPolicy(Qt::StrongFocus);
    }
    // At most eight digits keep the leaf number within an int. Zero digits are accepted too,
    // because Qt holds editingFinished back while the validator is not satisfied, and leaving the
    // field empty must still run its leave rule.
    edtnumero_cheque->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), edtnumero_cheque));
    edtobservacao = campoLeitura("edtobservacao");
    formulario()->addRow(QStringLiteral("Observações"), edtobservacao);
    formulario()->addRow(QStringLiteral("Motivo da Devolução do Cheque"), edtmotivo_devolucao);

    // modelo is null until the grid is built, and mostrar and the Up key use it without a test, so
    // this must come before the first cheque is shown.
    dbgrid = NovaGradeTitulosPagos(this, modelo, 280, 180);
    formulario()->addRow(dbgrid);

    // "&Gravar" and "&Limpar" run through their declared actions below.
    connect(btnnumero, &QToolButton::clicked, this, [this] { pesquisarCheque(); });
    connect(btnAnterior, &QToolButton::clicked, this, [this] { anterior(); });
    connect(btnProximo, &QToolButton::clicked, this, [this] { proximo(); });
    connect(btnProcurar, &QToolButton::clicked, this, [this] { procurar(); });
    connect(edtnumero, &QLineEdit::editingFinished, this, [this] { saiuNumero(); });
    connect(edtnumero_cheque, &QLineEdit::editingFinished, this, [this] { saiuNumeroCheque(); });
    // F10 leaves the leaf being typed first, as a click does: the cheque its
    // leave rule shows is the one reversed.
    declareAction(QStringLiteral("estorno"),
                  {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    declareAction(QStringLiteral("anterior"),
                  {[this](ui::Trigger) { anterior(); }, nullptr, Qt::Key_F7, false, false, edtnumero});
    declareAction(QStringLiteral("proximo"),
                  {[this](ui::Trigger) { proximo(); }, nullptr, Qt::Key_F8, false, false, edtnumero});
    declareAction(QStringLiteral("procurar"),
                  {[this](ui::Trigger) { procurar(); }, nullptr, Qt::Key_F9, false, false, edtnumero});
    // Up on the grid's first row goes back to the leaf number.
    keys().addAction({Qt::Key_Up, Qt::NoModifier, [this] {
                          // row() is -1 when the grid is empty or has no current cell, so those
                          // cases leave the grid just as row 0 does; from row 3, Up goes to row 2.
                          if (dbgrid->currentIndex().row() <= 0)
                              edtnumero_cheque->setFocus();
                          else
                              dbgrid->setCurrentIndex(modelo->index(dbgrid->currentIndex().row() - 1, 0));
                      },
                      false, dbgrid});
}

void Tfrmmov_cheque_recebido_estorno_repassado::screenShown()
{
    BotoesNoFimDaOrdem(this, btnGravar);
    // The first load takes the same path as "&Limpar", so the screen has no separate starting
    // state.
    btnlimparClick();
}

void Tfrmmov_cheque_recebido_estorno_repassado::mostrar(const std::optional<ChequeRecebido>& c)
{
    TfrmChequeRepassadoBase::mostrar(c);
    edtobservacao->setText(c ? c->observacao : QString());
    // The rows go before the test for null, so a cheque not found does not keep the payments of
    // the one shown before.
    modelo->removeRows(0, modelo->rowCount());
    if (!c)
        return;
    db::Transaction tr(dm->Interbase, db::readCommitted());
    const QList<PagamentoChequeRepassado> pagamentos = PagamentosChequeRepassado(tr, c->numero);
    // The payments are already in memory, so the transaction ends before the grid is filled.
    tr.commit();
    for (const PagamentoChequeRepassado& p : pagamentos)
        AcrescentarTituloPago(modelo, p);
}

// Unlike lerDigitado it gives no message: when ler finds nothing, mostrar just empties the screen.
// The number is left selected so the next digit typed replaces it.
void Tfrmmov_cheque_recebido_estorno_repassado::mostrarNumero(int numero)
{
    mostrar(ler(numero));
    edtnumero->selectAll();
}

void Tfrmmov_cheque_recebido_estorno_repassado::btnlimparClick()
{
    TituloTelaAtiva = windowTitle();
    db::Transaction tr(dm->Interbase, db::readCommitted());
    // MAX returns one row even for a company without cheques, so no row test is needed. Status is
    // not filtered: the cheque shown may be one that btnGravarClick refuses.
    db::Query q(tr, QStringLiteral("SELECT MAX(NUMERO) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.open();
    const int ultimo = q.field(0).asInt();
    tr.commit();
    mostrarNumero(ultimo);
    edtnumero->setFocus();
}

std::optional<ChequeRecebido> Tfrmmov_cheque_recebido_estorno_repassado::lerDigitado()
{
    // Goes by the number in the field, not by the cheque shown, since the two can differ until the
    // leave rule has run.
    auto c = ler(numeroDigitado());
    if (!c) {
        MensagemAtencao(QStringLiteral("Cheque do Cliente não Informado ou Inexistente. Verifique..."));
        btnlimparClick();
    }
    return c;
}

void Tfrmmov_cheque_recebido_estorno_repassado::saiuNumero()
{
    // Passing through the field unchanged reloads nothing: with cheque 120 shown, 120 returns here
    // and 125 is read.
    if (cheque() && cheque()->numero == numeroDigitado())
        return;
    const auto c = lerDigitado();
    if (!c)
        return;
    mostrar(c);
}

void Tfrmmov_cheque_recebido_estorno_repassado::saiuNumeroCheque()
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    // The "0" in front lets an empty field parse as 0, and "12" becomes "012", still 12 because
    // toInt reads base 10.
    const int numero = ProcurarFolhaCheque(tr, (QStringLiteral("0") + edtbanco->text().trimmed()).toInt(),
                                           edtagencia->text().trimmed(), edtnumero_conta->text().trimmed(),
                                           (QStringLiteral("0") + edtnumero_cheque->text().trimmed()).toInt());
    tr.commit();
    if (numero <= 0) {
        MensagemAtencao(QStringLiteral("Cheque do Cliente não Informado ou Inexistente. Verifique..."));
        mostrar(cheque()); // the shown cheque's own leaf again
        return;
    }
    if (!cheque() || cheque()->numero != numero)
        mostrar(ler(numero));
}

void Tfrmmov_cheque_recebido_estorno_repassado::pesquisarCheque()
{
    std::optional<ChequeSelecionado> escolhido;
    {
        // The inner block destroys restaurar as soon as the lookup closes, before the choice is
        // handled.
        RestaurarTelaAtiva restaurar{windowTitle()};
        escolhido = ConsultarChequeRecebido(ListaInicialCheques::Repassados);
    }
    if (!escolhido)
        return;
    const auto c = ler(escolhido->numero);
    if (!c)
        btnlimparClick();
    else
        mostrar(c);
}

void Tfrmmov_cheque_recebido_estorno_repassado::irPara(const QString& comparacao, bool decrescente)
{
    // Comparison and order go together: the nearest lower number needs "<" with descending order,
    // the nearest higher one ">" with ascending.
    const int numero =
        NumeroVizinhoDocumento(QStringLiteral("CHEQUE_RECEBIDO"), comparacao, decrescente, numeroDigitado());
    // With no neighbour on that side the present cheque stays on screen.
    if (numero > 0)
        mostrarNumero(numero);
}

void Tfrmmov_cheque_recebido_estorno_repassado::anterior() { irPara(QStringLiteral("<"), true); }
void Tfrmmov_cheque_recebido_estorno_repassado::proximo() { irPara(QStringLiteral(">"), false); }
// "<=" takes in the typed number itself. With cheques 3, 5 and 9, typing 5 shows 5 and typing 6
// falls back to 5.
void Tfrmmov_cheque_recebido_estorno_repassado::procurar() { irPara(QStringLiteral("<="), true); }

void Tfrmmov_cheque_recebido_estorno_repassado::btnGravarClick()
{
    TituloTelaAtiva = windowTitle();
    const std::pair<QLineEdit*, QString> obrigatorios[] = {
        {edtnumero, QStringLiteral("Número")},           {edtbanco, QStringLiteral("Banco")},
        {edtagencia, QStringLiteral("Agência")},         {edtnumero_conta, QStringLiteral("Nr. da Conta")},
        {edtnumero_cheque, QStringLiteral("Nr. do Cheque")}};
    // CampoTextoObrigatorio answers true when the field stops the save, so true is the branch that
    // returns. Nothing is cleared here, and what was typed stays.
    for (const auto& [campo, rotulo] : obrigatorios)
        if (CampoTextoObrigatorio(campo->text().trimmed(), rotulo)) {
            campo->setFocus();
            return;
        }
    if (!motivoInformado(QStringLiteral("Motivo do Extorno")))
        return;
    const auto c = lerDigitado();
    if (!c)
        return;
    // The refusals that can be told now come before the question; the
    // reversal checks them again under lock.
    bool pagouTitulos = false;
    {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        QString recusa;
        // Read before the status is judged because the password step further down needs it after
        // this transaction has ended.
        pagouTitulos = !PagamentosChequeRepassado(tr, c->numero).isEmpty();
        if (c->status != ChequeRepassado)
            recusa = DescricaoSituacaoCheque(tr, c->numero)
                     + QStringLiteral("\rImpossível Fazer o Estorno do Cheque Repassado. Verifique...");
        else if (const int adiantamento = AdiantamentoFornecedorCheque(tr, c->numero); adiantamento > 0)
            recusa = MensagemChequeDeAdiantamento(adiantamento);
        // Ended before the message, so no transaction stays open while the person reads it.
        tr.commit();
        if (!recusa.isEmpty()) {
            MensagemAtencao(recusa);
            btnlimparClick();
            return;
        }
    }
    // Taking back the cheque opens again the supplier's titles it paid: the
    // password that reversing a payment on the payables list asks. A cheque
    // passed on by hand settled no title.
    if (!SenhaEstornoBaixas(pagouTitulos)) {
        btnlimparClick();
        return;
    }
    if (!Confirmar(QStringLiteral("Fazendo o Estorno do Cheque Repassado do Cliente, o Sistema irá estornar todos os "
                                  "Pagamentos Vinculados ao Cheque.\rDesejas Realmente fazer o Estorno do Cheque ao "
                                  "Cliente ?"))) {
        btnlimparClick();
        return;
    }
    const FimEstorno fim = OperarComEstorno(
        *this,
        QStringLiteral("Deseja fazer o Estorno do Cheque sem estorno do excedente do pagamento? Os saldos das contas "
                       "ficam como estão. É necessária a senha do supervisor."),
        [&](EstornoExclusao estorno) {
            // Opened inside the lambda, so each run gets a transaction of its own, and a refusal
            // thrown by the reversal skips the commit. With no-wait, a row locked by someone else
            // fails at once instead of hanging the screen.
            db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
            EstornarChequeRepassado(tr, c->numero, edtmotivo_devolucao->text().trimmed(), estorno);
            tr.commit();
        });
    if (fim == FimEstorno::Recusado) {
        btnlimparClick();
        return;
    }
    // Logged only once the reversal is done. c was read before it, so the log gets the cheque as
    // it stood then; the last argument marks a reversal made without touching the balances.
    registrarLog(*c, QStringLiteral("Estorno do Cheque Repassado"), fim == FimEstorno::FeitoSemEstorno);
    btnlimparClick();
}
