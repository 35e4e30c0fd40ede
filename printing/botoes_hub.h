#pragma once
// The buttons of a print hub, one per document, made from a table: the
// member that holds each, its component name, its caption and its handler
// (none: a button that does nothing).
#include <QLayout>
#include <QPushButton>
#include <QString>

#include <initializer_list>

template <class Hub>
struct BotaoHub {
    QPushButton** membro;
    const char* nome;
    const char* legenda;
    bool (Hub::*acao)();
};

template <class Hub>
void CriarBotoesHub(Hub* hub, QLayout* layout, std::initializer_list<BotaoHub<Hub>> botoes)
{
    for (const BotaoHub<Hub>& b : botoes) {
        auto* botao = new QPushButton(QString::fromUtf8(b.legenda), hub);
        botao->setObjectName(QString::fromLatin1(b.nome));
        botao->setAutoDefault(false);
        layout->addWidget(botao);
        if (const auto acao = b.acao)
            QObject::connect(botao, &QPushButton::clicked, hub, [hub, acao] { (hub->*acao)(); });
        *b.membro = botao;
    }
}
