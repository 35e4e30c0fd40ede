/*
 * Asks for one of the statuses of StatusPedidoManual in a modal dialog. Each radio button's id is
 * its index in that list, which is how the OK step turns the choice back into text; Escolher
 * returns that text, or an empty one unless the dialog was accepted.
 */
#include "sales/umov_altera_status_pedido_venda.h"

#include "sales/faturamento_manual_pedido.h"
#include "platform/ui/dialogs.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tfrmmov_altera_status_pedido_venda::Tfrmmov_altera_status_pedido_venda(QWidget* pai) : DialogoCompartilhado(pai)
{
    setObjectName(QStringLiteral("frmmov_altera_status_pedido_venda"));
    setWindowTitle(QStringLiteral("Altera Status de Pedido de Venda..."));
    auto* raiz = new QVBoxLayout(this);
    rgstatus = new QGroupBox(QStringLiteral(" Escolha o Status "), this);
    auto* grade = new QGridLayout(rgstatus);
    opcoes = new QButtonGroup(this);
    const QStringList& status = StatusPedidoManual();
    for (int i = 0; i < status.size(); ++i) {
        auto* r = new QRadioButton(status[i], rgstatus);
        // With index 4, the cell below is row 1 (4 % 3), column 1 (4 / 3).
        opcoes->addButton(r, i);
        // Two columns, filled down first.
        grade->addWidget(r, i % 3, i / 3);
    }
    raiz->addWidget(rgstatus);
    btnok = new QPushButton(QStringLiteral("&OK"), this);
    // Keeps the button from acting as the dialog's default on Enter, which teclaDoDialogo handles.
    btnok->setAutoDefault(false);
    raiz->addWidget(btnok, 0, Qt::AlignRight);
    connect(btnok, &QPushButton::clicked, this, &Tfrmmov_altera_status_pedido_venda::btnokClick);
    verTeclasPrimeiro();
}

void Tfrmmov_altera_status_pedido_venda::btnokClick()
{
    // Without a choice the dialog stays open.
    if (!opcoes->checkedButton())
        return;
    escolhido_ = StatusPedidoManual().value(opcoes->checkedId());
    accept();
}

QString Tfrmmov_altera_status_pedido_venda::Escolher(QWidget* pai)
{
    Tfrmmov_altera_status_pedido_venda dialogo(pai);
    if (ui::dialogService().execDialog(dialogo) != QDialog::Accepted)
        return {};
    return dialogo.statusEscolhido();
}

bool Tfrmmov_altera_status_pedido_venda::teclaDoDialogo(QKeyEvent* tecla)
{
    if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
        return false;
    // The key counts as handled even when nothing is chosen and the dialog stays open.
    btnokClick();
    return true;
}
