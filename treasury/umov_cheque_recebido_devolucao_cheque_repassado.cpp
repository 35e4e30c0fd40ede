/*
 * Takes back a bounced cheque that had been passed on to a supplier. A number typed or picked from
 * the lookup goes through mostrarRepassado, which leaves on screen only a cheque whose status is
 * passed on. Saving reads the cheque again, requires it to be the one shown, then checks the
 * reason and any supplier advance before asking for confirmation. The return is stored in one
 * transaction, with a path that skips part of the reversal, and the log is written after it. The
 * form is cleared at the end, ready for the next number.
 */
#include "treasury/umov_cheque_recebido_devolucao_cheque_repassado.h"
#include "treasury/campos_tesouraria.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "treasury/ucons_cheque_recebido.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

Tfrmmov_cheque_recebido_devolucao_cheque_repassado::Tfrmmov_cheque_recebido_devolucao_cheque_repassado(
    QWidget* parent)
    : TfrmChequeRepassadoBase(QStringLiteral("frmmov_cheque_recebido_devolucao_cheque_repassado"),
                              QStringLiteral("Devolução dos Cheques Repassados ao Fornecedor (Cheque s/ Fundo)"),
                              parent)
{
    auto* linhaConta = new QHBoxLayout;
    edtconta = campoLeitura("edtconta", 80);
    edtdescricao_conta = campoLeitura("edtdescricao_conta");
    edtdescricao_conta->setToolTip(QStringLiteral("Descrição da Conta"));
    linhaConta->addWidget(edtconta);
    linhaConta->addWidget(edtdescricao_conta, 1);
    formulario()->addRow(QStringLiteral("Conta"), linhaConta);
    auto* linhaFornecedor = new QHBoxLayout;
    edtfornecedor = campoLeitura("edtfornecedor", 80);
    edtnome_fornecedor = campoLeitura("edtnome_fornecedor");
    edtnome_fornecedor->setToolTip(QStringLiteral("Razão Social / Nome do Fornecedor"));
    linhaFornecedor->addWidget(edtfornecedor);
    linhaFornecedor->addWidget(edtnome_fornecedor, 1);
    formulario()->addRow(QStringLiteral("Fornecedor"), linhaFornecedor);
    formulario()->addRow(QStringLiteral("Motivo da Devolução do Cheque s/ Fundo"), edtmotivo_devolucao);

    // "&Gravar" and "&Limpar" run through their declared actions below.
    connect(btnnumero, &QToolButton::clicked, this, [this] { pesquisarCheque(); });
    // Typing a number and leaving the field is enough to load the cheque; saiuNumero filters out
    // the cases where nothing changed, as this signal also fires without an edit.
    connect(edtnumero, &QLineEdit::editingFinished, this, [this] { saiuNumero(); });
    // F10 and the button leave "Número" first, so its check has run.
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, Qt::Key_F10, false,
                                             true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    // F3 works only from the number field. NumeroDocumento is set to 0 first so that the entry
    // screen is not opened with the number of a document handled earlier.
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          NumeroDocumento = 0;
                          AbrirFormulario(QStringLiteral("Tfrmmov_cheque_recebido"), nullptr, true);
                      },
                      false, edtnumero});
}

// Every showing starts from an empty form, so a cheque left from an earlier use cannot be saved by
// mistake.
void Tfrmmov_cheque_recebido_devolucao_cheque_repassado::screenShown()
{
    BotoesNoFimDaOrdem(this, btnGravar);
    btnlimparClick();
}

// Extends the base display with the account and supplier names. Called with nothing, it skips the
// query and blanks these fields, which is how the form is cleared.
void Tfrmmov_cheque_recebido_devolucao_cheque_repassado::mostrar(const std::optional<ChequeRecebido>& c)
{
    TfrmChequeRepassadoBase::mostrar(c);
    QString descricaoConta;
    QString nomeFornecedor;
    if (c) {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        // RDB$DATABASE holds exactly one row in Firebird, so the query yields one row even when
        // the account or supplier is not found; the name is then null. Both lookups are limited to
        // the current company.
        db::Query q(tr, QStringLiteral("SELECT (SELECT DESCRICAO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = "
                                       ":CONTA) AS CONTA, (SELECT NOME FROM FORNECEDOR WHERE EMPRESA = :EMPRESA AND "
                                       "CADASTRO = :FORNECEDOR) AS FORNECEDOR FROM RDB$DATABASE"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("CONTA", c->contaCorrente);
        q.setInt("FORNECEDOR", c->fornecedor);
        q.open();
        descricaoConta = q.field("CONTA").asString();
        nomeFornecedor = q.field("FORNECEDOR").asString();
        tr.commit();
    }
    // A code of 0 means no account and is shown as blank, not as the digit; the supplier below
    // follows the same rule.
    edtconta->setText(c && c->contaCorrente > 0 ? QString::number(c->contaCorrente) : QString());
    edtdescricao_conta->setText(descricaoConta);
    edtfornecedor->setText(c && c->fornecedor > 0 ? QString::number(c->fornecedor) : QString());
    edtnome_fornecedor->setText(nomeFornecedor);
    // Changed only when a cheque is shown, so clearing the form leaves the last supplier in the
    // global.
    if (c)
        FornecedorAtual = c->fornecedor;
}

void Tfrmmov_cheque_recebido_devolucao_cheque_repassado::btnlimparClick()
{
    TituloTelaAtiva = windowTitle();
    mostrar(std::nullopt);
    edtnumero->setFocus();
}

// Returns true only when the cheque is accepted and displayed. The other two ways out clear the
// form, so cheque() never keeps an earlier cheque next to a rejected number.
bool Tfrmmov_cheque_recebido_devolucao_cheque_repassado::mostrarRepassado(const std::optional<ChequeRecebido>& c)
{
    if (!c) {
        // Clearing also empties the number, so the typed text is saved and put back; the user can
        // then correct it instead of typing it again.
        const QString digitado = edtnumero->text();
        mostrar(std::nullopt);
        edtnumero->setText(digitado);
        return false;
    }
    // Both sides are put in upper case, so a status stored with different capitals is still
    // accepted.
    if (c->status.toUpper() != ChequeRepassado.toUpper()) {
        MensagemAtencao(MensagemChequeNaoRepassado(*c));
        mostrar(std::nullopt);
        edtnumero->setFocus();
        return false;
    }
    mostrar(c);
    // A reason typed for the previous cheque must not be stored with this one.
    edtmotivo_devolucao->clear();
    edtmotivo_devolucao->setFocus();
    return true;
}

void Tfrmmov_cheque_recebido_devolucao_cheque_repassado::saiuNumero()
{
    // Leaving the field with the same number keeps the form as it is. With cheque 120 shown and
    // 120 still typed, a reload would erase the reason already entered.
    if (cheque() && cheque()->numero == numeroDigitado())
        return;
    mostrarRepassado(ler(numeroDigitado()));
}

void Tfrmmov_cheque_recebido_devolucao_cheque_repassado::pesquisarCheque()
{
    std::optional<ChequeSelecionado> escolhido;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        // The picked cheque takes the same path as a typed one, status check included, since it
        // may have changed after the list was read.
        escolhido = ConsultarChequeRecebido(ListaInicialCheques::Repassados);
    }
    if (escolhido)
        mostrarRepassado(ler(escolhido->numero));
}

void Tfrmmov_cheque_recebido_devolucao_cheque_repassado::btnGravarClick()
{
    TituloTelaAtiva = windowTitle();
    // Read again so the operation uses the present record. It must also match the cheque on
    // screen: if the number was changed to one not displayed, focus goes back to the field and
    // nothing is stored.
    const auto c = ler(numeroDigitado());
    if (!c || !cheque() || cheque()->numero != c->numero) {
        if (!c)
            MensagemAtencao(QStringLiteral("Cheque do Cliente não Informado ou Inexistente. Verifique..."));
        edtnumero->setFocus();
        return;
    }
    if (!motivoInformado(QStringLiteral("Motivo da Devolução do Cheque s/ Fundo")))
        return;
    {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        // A cheque tied to a supplier advance cannot be returned here. The lookup has its own
        // short transaction, ended before the message so nothing stays open while the user reads.
        const int adiantamento = AdiantamentoFornecedorCheque(tr, c->numero);
        tr.commit();
        if (adiantamento > 0) {
            MensagemAtencao(MensagemChequeDeAdiantamento(adiantamento));
            btnlimparClick();
            return;
        }
    }
    if (Confirmar(QStringLiteral("Fazendo a Devolução do Cheque Repassado, o Sistema irá Estornar os Títulos do Cliente "
                                 "e Fornecedor\re Lançar na Conta %1 como Cheque s/ Fundo.\r\rDesejas Realmente Fazer "
                                 "a Devolução do Cheque ?")
                      .arg(edtdescricao_conta->text()))) {
        ClienteAtual = c->cliente;
        FornecedorAtual = c->fornecedor;
        // The transaction is opened inside the lambda, so each attempt with a given estorno value
        // stands on its own and a failed one leaves no open work for the next. The reason is
        // trimmed the same way for the record and for the log.
        const FimEstorno fim = OperarComEstorno(
            *this,
            QStringLiteral("Deseja fazer a Devolução do Cheque sem estorno do excedente dos pagamentos? Os saldos das "
                           "contas ficam como estão. É necessária a senha do supervisor."),
            [&](EstornoExclusao estorno) {
                db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
                DevolverChequeRepassado(tr, c->numero, edtmotivo_devolucao->text().trimmed(), estorno);
                tr.commit();
            });
        // A refused operation clears the form without a log entry, since nothing was stored.
        if (fim == FimEstorno::Recusado) {
            btnlimparClick();
            return;
        }
        // The last argument marks in the log that the return was made without reversing the
        // excess.
        registrarLog(*c,
                     QStringLiteral("Devolução do Cheque Repassado s/ Fundo: %1").arg(edtmotivo_devolucao->text().trimmed()),
                     fim == FimEstorno::FeitoSemEstorno);
    }
    // Also reached when the user declines the confirmation, so the cheque has to be entered again
    // to retry.
    btnlimparClick();
}
