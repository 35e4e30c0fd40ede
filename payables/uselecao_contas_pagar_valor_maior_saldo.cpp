#include "payables/uselecao_contas_pagar_valor_maior_saldo.h"

#include "services/globais.h"
#include "services/mensagens.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmselecao_contas_pagar_valor_maior_saldo::Tfrmselecao_contas_pagar_valor_maior_saldo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmselecao_contas_pagar_valor_maior_saldo"));
    setWindowTitle(QStringLiteral("  A T E N Ç Ã O   ! ! !"));
    auto* layout = new QVBoxLayout(this);
    auto rotulo = [&](const QString& texto) { layout->addWidget(new QLabel(texto, this)); };
    auto opcao = [&](const QString& texto, const QString& nome) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(nome);
        c->setStyleSheet(QStringLiteral("font-weight: bold;"));
        layout->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this, c](bool ligado) { marcar(c, ligado); });
        return c;
    };
    rotulo(QStringLiteral("O valor total dos pagamentos informados é maior que o saldo total do"));
    rotulo(QStringLiteral("título selecionado. Escolha umas das opções:"));
    cbjuros = opcao(QStringLiteral("Considerar valor a maior como Juros Pagos"), QStringLiteral("cbjuros"));
    rotulo(QStringLiteral("O valor a maior será lançado como juros pagos."));
    cbtroco = opcao(QStringLiteral("Receber valor maior como Troco"), QStringLiteral("cbtroco"));
    rotulo(QStringLiteral("O valor total dos titulos será Debitado da conta e o valor maior será"));
    rotulo(QStringLiteral("devolvido como troco."));
    cbadiantamento = opcao(QStringLiteral("Considerar valor a maior como Adiantamento do Fornecedor"),
                           QStringLiteral("cbadiantamento"));
    rotulo(QStringLiteral("Será aberta a tela de lançamento de adiantamento de Fornecedores."));
    cbvalor_titulo = opcao(QStringLiteral("Lançar valor maior no título"), QStringLiteral("cbvalor_titulo"));
    rotulo(QStringLiteral("O valor maior será lançado como parte do título"));
    rotulo(QStringLiteral("Motivo do Valor Maior no Pagamento"));
    edtmotivo = new QLineEdit(this);
    edtmotivo->setObjectName(QStringLiteral("edtmotivo"));
    edtmotivo->setEnabled(false);
    connect(edtmotivo, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int cursor = edtmotivo->cursorPosition();
        edtmotivo->setText(t.toUpper());
        edtmotivo->setCursorPosition(cursor);
    });
    layout->addWidget(edtmotivo);
    btnvoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    btnvoltar->setObjectName(QStringLiteral("btnvoltar"));
    btnvoltar->setAutoDefault(false);
    layout->addWidget(btnvoltar, 0, Qt::AlignRight);
    connect(btnvoltar, &QPushButton::clicked, this, &Tfrmselecao_contas_pagar_valor_maior_saldo::voltar);
}

void Tfrmselecao_contas_pagar_valor_maior_saldo::marcar(QCheckBox* caixa, bool ligado)
{
    if (ligado)
        for (QCheckBox* c : {cbjuros, cbtroco, cbadiantamento, cbvalor_titulo})
            if (c != caixa) {
                QSignalBlocker b(c);
                c->setChecked(false);
            }
    edtmotivo->setEnabled(cbvalor_titulo->isChecked());
}

void Tfrmselecao_contas_pagar_valor_maior_saldo::voltar()
{
    QuantidadeCopias = 0;
    opcao_ = OpcaoValorMaior::Nenhuma;
    motivo_.clear();
    if (cbjuros->isChecked())
        opcao_ = OpcaoValorMaior::Juros;
    else if (cbtroco->isChecked())
        opcao_ = OpcaoValorMaior::Troco;
    else if (cbadiantamento->isChecked())
        opcao_ = OpcaoValorMaior::Adiantamento;
    else if (cbvalor_titulo->isChecked()) {
        const QString motivo = edtmotivo->text().trimmed().toUpper();
        if (!motivo.isEmpty())
            motivo_ = motivo;
        else if (Confirmar(QStringLiteral("Informar o Motivo do Valor Maior como Despesa de Boleto?")))
            motivo_ = QStringLiteral("Valor adicional referente a despesa do Boleto");
        else {
            MensagemAtencao(QStringLiteral("Motivo do Valor Maior não informado. Verifique..."));
            edtmotivo->setFocus();
            return;
        }
        opcao_ = OpcaoValorMaior::ValorNoTitulo;
    } else {
        MensagemAtencao(QStringLiteral("Nenhuma das opções foi selecionada. Favor selecionar uma opção para prosseguir."));
        cbjuros->setFocus();
        return;
    }
    QuantidadeCopias = static_cast<int>(opcao_);
    accept();
}

void Tfrmselecao_contas_pagar_valor_maior_saldo::reject() {}

void Tfrmselecao_contas_pagar_valor_maior_saldo::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}
