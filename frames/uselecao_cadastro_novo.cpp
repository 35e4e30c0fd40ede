#include "frames/uselecao_cadastro_novo.h"

#include "frames/protocolo_pesquisa.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmselecao_cadastro_novo::Tfrmselecao_cadastro_novo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmselecao_cadastro_novo"));
    setWindowTitle(QStringLiteral("  A T E N Ç Ã O   ! ! !"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumWidth(ui::widthForTitle(windowTitle()));
    auto* texto = new QLabel(QStringLiteral("O número do cadastro informado está fora da sequência controlada\n"
                                            "pelo sistema, com isso, o número informado fará parte do sequencial\n"
                                            "Desejas realmente alterar o seqüêncial do cadastro ?"),
                             this);
    btnSim = new QPushButton(QStringLiteral("&Sim"), this);
    btnSim->setObjectName(QStringLiteral("btnSim"));
    btnNao = new QPushButton(QStringLiteral("&Não"), this);
    btnNao->setObjectName(QStringLiteral("btnNao"));
    connect(btnSim, &QPushButton::clicked, this, [this] {
        QuantidadeCopias = 1;
        accept();
    });
    connect(btnNao, &QPushButton::clicked, this, [this] {
        QuantidadeCopias = 0;
        reject();
    });
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSim);
    botoes->addWidget(btnNao);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(texto);
    layout->addLayout(botoes);
    btnSim->setDefault(true);
    btnSim->setFocus();
}

bool PerguntarCadastroNovo()
{
    // Closing the window any other way counts as "Não".
    QuantidadeCopias = 0;
    Tfrmselecao_cadastro_novo pergunta(QApplication::activeWindow());
    ui::dialogService().execDialog(pergunta);
    return QuantidadeCopias == 1;
}
