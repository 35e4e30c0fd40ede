#include "frames/campos_senha.h"

#include "services/segredos.h"
#include "platform/db/editable_dataset.h"
#include "platform/ui/data_source.h"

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

bool AbrirSenhaGuardada(db::EditableDataset& dados, ui::DataSource& fonte, const QString& coluna)
{
    if (!dados.isActive() || dados.isEmpty())
        return true;
    const db::Field f = dados.field(coluna);
    const QString armazenada = f.asString();
    QString claro;
    try {
        claro = DecifrarSegredo(armazenada);
    } catch (const ErroSegredo& e) {
        MensagemAtencao(QString::fromUtf8(e.what()));
        return false;
    }
    if (claro == armazenada)
        return true;
    // Opening what is stored is no change of the user's.
    ui::LoadingGuard guarda(fonte);
    if (!dados.isEditing())
        dados.edit();
    dados.field(coluna).setString(claro);
    fonte.reload();
    return true;
}

bool SelarSenhaGuardada(db::EditableDataset& dados, const QString& coluna)
{
    const db::Field f = dados.field(coluna);
    if (!dados.isEditing() || f.isNull())
        return true;
    try {
        const QString selada = CifrarSegredo(dados.transaction(), f.asString());
        if (selada != f.asString())
            dados.field(coluna).setString(selada);
    } catch (const ErroSegredo& e) {
        MensagemAtencao(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}
