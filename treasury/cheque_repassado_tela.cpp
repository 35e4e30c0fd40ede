/*
 * Builds the common frame of the screens that work on one cheque and moves that cheque between the
 * database and the fields. A derived screen reads the typed number with numeroDigitado, loads the
 * row with ler and passes the result to mostrar, which keeps the copy in cheque_ and fills or
 * empties every field. Before changing anything it can ask motivoInformado whether a reason was
 * typed, and afterwards registrarLog writes the history row. Nothing here writes to the cheque
 * itself, and Gravar and Limpar are created without an action.
 */
#include "treasury/cheque_repassado_tela.h"
#include "platform/ui/screen.h"

#include "frames/maiusculas_digitadas.h"
#include "frames/menu_principal.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "treasury/campos_tesouraria.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmChequeRepassadoBase::TfrmChequeRepassadoBase(const QString& nomeFormulario, const QString& titulo, QWidget* parent)
    : ui::Screen(nomeFormulario, parent)
{
    // MoldeTelaTesouraria hands back form_ through its reference argument, so it has to run before
    // the first addRow and before a derived constructor calls formulario().
    auto* raiz = MoldeTelaTesouraria(*this, titulo, form_);

    auto* linhaNumero = new QHBoxLayout;
    edtnumero = CampoNumeroTesouraria(this);
    btnnumero = BotaoPassoTesouraria(this, "btnnumero", QStringLiteral("..."));
    lbstatus = new QLabel(this);
    lbstatus->setObjectName(QStringLiteral("lbstatus"));
    QFont negrito = lbstatus->font();
    negrito.setBold(true);
    negrito.setItalic(true);
    lbstatus->setFont(negrito);
    linhaNumero->addWidget(edtnumero);
    linhaNumero->addWidget(btnnumero);
    linhaNumero->addStretch();
    linhaNumero->addWidget(lbstatus);
    form_->addRow(QStringLiteral("Número"), linhaNumero);

    auto* linhaBanco = new QHBoxLayout;
    edtbanco = campoLeitura("edtbanco", 60);
    edtnome_banco = campoLeitura("edtnome_banco");
    edtnome_banco->setToolTip(QStringLiteral("Nome do Banco"));
    linhaBanco->addWidget(edtbanco);
    linhaBanco->addWidget(edtnome_banco, 1);
    form_->addRow(QStringLiteral("Banco"), linhaBanco);

    auto* folha = new QHBoxLayout;
    edtagencia = campoLeitura("edtagencia", 110);
    edtnumero_conta = campoLeitura("edtnumero_conta", 150);
    edtnumero_cheque = campoLeitura("edtnumero_cheque", 110);
    edtnumero_cheque->setMaxLength(8);
    AcrescentarFolhaCheque(this, folha, edtagencia, edtnumero_conta, edtnumero_cheque);
    folha->addStretch();
    form_->addRow(QStringLiteral("Agência"), folha);

    edtemissao = campoLeitura("edtemissao", 100);
    edtvencimento = campoLeitura("edtvencimento", 100);
    edtvalor = campoLeitura("edtvalor", 120);
    edtvalor->setAlignment(Qt::AlignRight);
    form_->addRow(QStringLiteral("Emissão"), LinhaDatasCheque(this, edtemissao, edtvencimento, edtvalor));

    auto* linhaCliente = new QHBoxLayout;
    edtcliente = campoLeitura("edtcliente", 80);
    edtnome_cliente = campoLeitura("edtnome_cliente");
    edtnome_cliente->setToolTip(QStringLiteral("Razão Social / Nome do Cliente"));
    linhaCliente->addWidget(edtcliente);
    linhaCliente->addWidget(edtnome_cliente, 1);
    form_->addRow(QStringLiteral("Cliente"), linhaCliente);
    edttitular = campoLeitura("edttitular");
    form_->addRow(QStringLiteral("Razão Social / Nome do Titular do Cheque"), edttitular);

    // Unlike the cheque's details this field accepts typing, so it is not made with campoLeitura.
    // It gets no row here; a derived screen can place it through formulario() under its own label.
    edtmotivo_devolucao = new QLineEdit(this);
    edtmotivo_devolucao->setObjectName(QStringLiteral("edtmotivo_devolucao"));
    edtmotivo_devolucao->setMaxLength(50);
    MaiusculasDigitadas::instalar(edtmotivo_devolucao);

    // Must exist before the lambda below runs, since each button is added to it. The leading
    // stretch pushes the buttons to the right, and buttons a derived screen adds later through
    // linhaBotoes() land after Sair.
    botoes_ = new QHBoxLayout;
    botoes_->addStretch();
    const auto botao = [this](const QString& texto, const char* nome) {
        return BotaoLinhaTesouraria(this, botoes_, texto, nome);
    };
    btnGravar = botao(QStringLiteral("&Gravar"), "btnGravar");
    btnlimpar = botao(QStringLiteral("&Limpar"), "btnlimpar");
    btnSair = botao(QStringLiteral("&Sair"), "btnSair");
    raiz->addStretch();
    raiz->addLayout(botoes_);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    DeclararHistoricoClienteTesouraria(*this);
    resize(1000, 560);
}

// NoFocus as well as read-only: Tab and mouse clicks pass over these fields, leaving the focus on
// what the user can type. A `largura` of 0 leaves the width unlimited.
QLineEdit* TfrmChequeRepassadoBase::campoLeitura(const char* nome, int largura)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    if (largura > 0)
        e->setMaximumWidth(largura);
    return e;
}

int TfrmChequeRepassadoBase::numeroDigitado() const
{
    // The leading zero turns an empty field into "0", and "123" into "0123", which toInt reads in
    // base 10 as 123. Text that is not a number also gives 0, which ler treats as no cheque.
    return (QStringLiteral("0") + edtnumero->text().trimmed()).toInt();
}

QString TfrmChequeRepassadoBase::valorTela(double v) const { return os::formatNumber(v, 2); }

std::optional<ChequeRecebido> TfrmChequeRepassadoBase::ler(int numero)
{
    // Zero is what numeroDigitado gives for an empty field, so that case ends here without opening
    // a transaction.
    if (numero <= 0)
        return std::nullopt;
    // A short transaction just for the read: no lock is asked for here, so the copy returned may
    // be out of date by the time an operation is run on it.
    db::Transaction tr(dm->Interbase, db::readCommitted());
    auto c = LerChequeRecebido(tr, numero);
    tr.commit();
    return c;
}

void TfrmChequeRepassadoBase::mostrar(const std::optional<ChequeRecebido>& c)
{
    // Kept before the fields are filled, so cheque() and the screen speak of the same row; an
    // empty `c` clears both.
    cheque_ = c;
    const auto data = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    edtnumero->setText(c ? QString::number(c->numero) : QString());
    lbstatus->setText(c ? c->status : QString());
    // A bank, cheque or customer number of zero counts as not filled in and is shown as an empty
    // field, not as "0".
    edtbanco->setText(c && c->banco > 0 ? QString::number(c->banco) : QString());
    edtnome_banco->setText(c ? c->nomeBanco : QString());
    edtagencia->setText(c ? c->agencia : QString());
    edtnumero_conta->setText(c ? c->numeroConta : QString());
    edtnumero_cheque->setText(c && c->numeroCheque > 0 ? QString::number(c->numeroCheque) : QString());
    edtemissao->setText(c ? data(c->emissao) : QString());
    edtvencimento->setText(c ? data(c->vencimento) : QString());
    edtvalor->setText(c ? valorTela(c->valor) : QString());
    edtcliente->setText(c && c->cliente > 0 ? QString::number(c->cliente) : QString());
    edtnome_cliente->setText(c ? c->nomeCliente : QString());
    edttitular->setText(c ? c->titular : QString());
    edtmotivo_devolucao->setText(c ? c->motivoDevolucao : QString());
    // Emptying the screen leaves ClienteAtual on the last cheque's customer; only a cheque shown
    // replaces it.
    if (c)
        ClienteAtual = c->cliente;
}

bool TfrmChequeRepassadoBase::motivoInformado(const QString& rotulo)
{
    // CampoTextoObrigatorio answers true when the text is missing, hence the negation. The text is
    // trimmed first, so a reason made of spaces counts as empty.
    if (!CampoTextoObrigatorio(edtmotivo_devolucao->text().trimmed(), rotulo))
        return true;
    edtmotivo_devolucao->setFocus();
    return false;
}

void TfrmChequeRepassadoBase::registrarLog(const ChequeRecebido& c, const QString& observacao, bool semEstorno)
{
    // Both the action name and the note change when the reversal was skipped, so such a change can
    // be told apart in the history by either one.
    GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogChequeRecebido(c),
                     semEstorno ? QStringLiteral("Alteração sem Estorno") : QStringLiteral("Alteração"),
                     semEstorno ? observacao + QStringLiteral(" (sem estorno do excedente do pagamento)") : observacao);
}
