/*
 * Asks what to do with an amount paid in excess and stays open until one of three options is
 * ticked. The check boxes behave like radio buttons: ticking one runs marcar, which records its
 * number and clears the other two, and voltar accepts the dialog once the recorded box is still
 * ticked. The numbers 1 to 3 tie together the boxes, caixa, the methods that adapt an option and
 * the result.
 */
#include "receivables/uselecao_cheque_recebido_valor_maior_saldo.h"

#include "services/globais.h"
#include "services/mensagens.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The window flags ask for a title bar without a close button, which leaves btnvoltar as the
// visible way out.
Tfrmselecao_cheque_recebido_valor_maior_saldo::Tfrmselecao_cheque_recebido_valor_maior_saldo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmselecao_cheque_recebido_valor_maior_saldo"));
    setWindowTitle(QStringLiteral("  A T E N Ç Ã O   ! ! !"));
    auto* layout = new QVBoxLayout(this);
    auto rotulo = [&](const QString& texto, const QString& nome) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(nome);
        layout->addWidget(l);
        return l;
    };
    auto opcao = [&](const QString& texto, const QString& nome, int numero) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(nome);
        c->setStyleSheet(QStringLiteral("font-weight: bold;"));
        layout->addWidget(c);
        // numero is captured by value because the lambda outlives this call. toggled also fires on
        // setChecked from code, so ticking a box in advance records the choice too.
        connect(c, &QCheckBox::toggled, this, [this, numero](bool ligado) { marcar(numero, ligado); });
        return c;
    };
    lbltitulo_01 = rotulo(QStringLiteral("O valor total dos Cheques informado é maior que o  saldo total do(s) "),
                          QStringLiteral("lbltitulo_01"));
    lbltitulo_02 = rotulo(QStringLiteral("título(s) selecionado(s). Escolha umas das opções:"),
                          QStringLiteral("lbltitulo_02"));
    cbjuros = opcao(QStringLiteral("Considerar valor a maior como Juros Recebidos"), QStringLiteral("cbjuros"), 1);
    lbljuros = rotulo(QStringLiteral("O valor a maior será lançado como juros recebidos."), QStringLiteral("lbljuros"));
    cbtroco = opcao(QStringLiteral("Devolver valor a maior como Troco"), QStringLiteral("cbtroco"), 2);
    lbltroco_01 = rotulo(QStringLiteral("O valor total dos cheques será Creditado na conta e o valor a"),
                         QStringLiteral("lbltroco_01"));
    lbltroco_02 = rotulo(QStringLiteral("maior será Debitado como troco."), QStringLiteral("lbltroco_02"));
    cbadiantamento = opcao(QStringLiteral("Considerar valor a maior como Adiantamento do Cliente"),
                           QStringLiteral("cbadiantamento"), 3);
    lbladiantamento = rotulo(QStringLiteral("Será aberto a tela de lançamento de adiantamento de Clientes."),
                             QStringLiteral("lbladiantamento"));
    btnvoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    btnvoltar->setObjectName(QStringLiteral("btnvoltar"));
    // With autoDefault off, Enter on the focused button is not a click; it goes up to
    // keyPressEvent and moves the focus on.
    btnvoltar->setAutoDefault(false);
    layout->addWidget(btnvoltar, 0, Qt::AlignRight);
    connect(btnvoltar, &QPushButton::clicked, this, &Tfrmselecao_cheque_recebido_valor_maior_saldo::voltar);
}

// Gives null for a number outside 1 to 3, which callers taking the number from outside test for.
QCheckBox* Tfrmselecao_cheque_recebido_valor_maior_saldo::caixa(int opcao) const
{
    return opcao == 1 ? cbjuros : opcao == 2 ? cbtroco : opcao == 3 ? cbadiantamento : nullptr;
}

void Tfrmselecao_cheque_recebido_valor_maior_saldo::definirTitulos(const QString& linha1, const QString& linha2)
{
    lbltitulo_01->setText(linha1);
    lbltitulo_02->setText(linha2);
}

void Tfrmselecao_cheque_recebido_valor_maior_saldo::definirOpcao(int opcao, const QString& legenda,
                                                                 const QStringList& explicacao)
{
    if (QCheckBox* c = caixa(opcao))
        c->setText(legenda);
    QList<QLabel*> rotulos = opcao == 1 ? QList<QLabel*>{lbljuros}
                             : opcao == 2 ? QList<QLabel*>{lbltroco_01, lbltroco_02}
                                          : QList<QLabel*>{lbladiantamento};
    // value(i) yields an empty text past the end of the list, so giving option 2 a single line
    // blanks lbltroco_02 instead of leaving its old text there.
    for (int i = 0; i < rotulos.size(); ++i)
        rotulos[i]->setText(explicacao.value(i));
}

void Tfrmselecao_cheque_recebido_valor_maior_saldo::habilitarOpcao(int opcao, bool habilitada)
{
    if (QCheckBox* c = caixa(opcao)) {
        // Unticked before it is disabled, so a switched-off option cannot be accepted: opcao_ may
        // still hold its number, but voltar finds the box clear.
        if (!habilitada)
            c->setChecked(false);
        c->setEnabled(habilitada);
    }
}

void Tfrmselecao_cheque_recebido_valor_maior_saldo::marcar(int opcao, bool ligado)
{
    // Unticking leaves opcao_ and QuantidadeCopias as they were, which is why voltar looks at the
    // box as well.
    if (!ligado)
        return;
    opcao_ = opcao;
    QuantidadeCopias = opcao;
    for (int o = 1; o <= 3; ++o)
        if (o != opcao) {
            // Keeps the clearing of the other boxes from calling marcar again. Ticking 1 and then
            // 3 leaves opcao_ at 3 and only box 3 on.
            QSignalBlocker b(caixa(o));
            caixa(o)->setChecked(false);
        }
}

void Tfrmselecao_cheque_recebido_valor_maior_saldo::voltar()
{
    // Covers both nothing ever ticked and a tick taken back: after ticking and unticking 2, opcao_
    // is 2 but its box is off.
    if (opcao_ == 0 || !caixa(opcao_)->isChecked()) {
        MensagemAtencao(QStringLiteral("Nenhuma das opções foi selecionada. Favor selecionar uma opção para prosseguir."));
        cbjuros->setFocus();
        return;
    }
    accept();
}

// QDialog also sends a window close request through reject(), so this blocks that way out along
// with Esc.
void Tfrmselecao_cheque_recebido_valor_maior_saldo::reject() {}

void Tfrmselecao_cheque_recebido_valor_maior_saldo::keyPressEvent(QKeyEvent* e)
{
    // Enter walks through the options like Tab and is not passed to QDialog, which would use it to
    // press a default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}
