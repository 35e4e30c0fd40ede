#include "frames/campos_senha.h"

#include "services/mensagens.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

QLineEdit* CriarEditSenha(QWidget* pai, const QString& nome, int tamanho)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setMaxLength(tamanho);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo == texto)
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(maiusculo);
        edit->setCursorPosition(cursor);
    });
    return edit;
}

QHBoxLayout* LinhaBotoesOkCancelar(QPushButton* ok, QPushButton* cancelar)
{
    auto* linha = new QHBoxLayout;
    linha->addStretch();
    linha->addWidget(ok);
    linha->addWidget(cancelar);
    return linha;
}

bool ConferirNovaSenha(const QString& nova, const QString& confirmacao)
{
    if (nova.trimmed().isEmpty()) {
        MensagemAtencao(QStringLiteral("Nova senha não informada. Digite a nova senha..."));
        return false;
    }
    // Compared as every password is: upper case.
    if (nova.toUpper() != confirmacao.toUpper()) {
        MensagemAtencao(QStringLiteral("A confirmação não confere com a nova senha. Digite a mesma senha nos dois campos..."));
        return false;
    }
    return true;
}
