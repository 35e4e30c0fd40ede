#pragma once
// A registration saved on its own screen as its user saves it, and the
// questions such a screen asks that its user answers, for the month's steps.
#include "tests/support/mes_empresa/passos_telas.h"

#include "frames/uselecao_cadastro_novo.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/trigger.h"

#include <QDialog>
#include <QMap>
#include <QPushButton>

#include <functional>
#include <optional>

namespace mes_empresa::passos_detalhe {

// Every row of a query on the company (bound as :E) as "a|b|c" lines, a
// null as "<null>".
QStringList Linhas(const db::Database& banco, const QString& sql, int empresa);

// While it lives, answers the questions the user means to answer (by their
// exact text) and the program's own dialogs `dialogo` takes (it answers the
// result code, or nothing to pass the dialog on); every other message or
// dialog goes to the service that was in force, which decides (a test fails
// on it, the sample command stops).
class RespostasDoUsuario : public ui::DialogService {
public:
    RespostasDoUsuario() : anterior_(&ui::dialogService()) { ui::setDialogService(this); }
    ~RespostasDoUsuario() override { ui::setDialogService(anterior_); }
    RespostasDoUsuario(const RespostasDoUsuario&) = delete;
    RespostasDoUsuario& operator=(const RespostasDoUsuario&) = delete;

    ui::Button message(const ui::MessageRequest& pedido) override
    {
        const auto resposta = respostas.constFind(pedido.text);
        if (resposta == respostas.constEnd())
            return anterior_->message(pedido);
        ++respondidas[pedido.text];
        return *resposta;
    }
    int execDialog(QDialog& janela) override
    {
        if (dialogo)
            if (const std::optional<int> r = dialogo(janela))
                return *r;
        return anterior_->execDialog(janela);
    }

    QMap<QString, ui::Button> respostas;
    QMap<QString, int> respondidas;
    std::function<std::optional<int>(QDialog&)> dialogo;

private:
    ui::DialogService* anterior_;
};

// A registration on its own screen: the code typed (a code of the user's
// choosing: beyond the sequence the system numbers, the user keeps it when
// asked), what the user types in fields whose rules fill others (`digitar`,
// the postal code that fills the city, say), what the user fills in, saved
// by the button; the row must be stored under that code.
template <class Tela>
void Cadastrar(const db::Database& banco, int empresa, Tela& tela, const QString& tabela, int codigo,
               const QVariantMap& valores, QWidget* seguinte, const std::function<void()>& digitar = {})
{
    Mostrar(tela);
    {
        RespostasDoUsuario manterCodigo;
        manterCodigo.dialogo = [](QDialog& janela) -> std::optional<int> {
            auto* pergunta = qobject_cast<Tfrmselecao_cadastro_novo*>(&janela);
            if (!pergunta)
                return std::nullopt;
            pergunta->btnSim->click();
            return pergunta->result();
        };
        Digitar(tela.edtCadastro, QString::number(codigo), seguinte);
    }
    if (digitar)
        digitar();
    for (auto it = valores.begin(); it != valores.end(); ++it)
        tela.query1->field(it.key()).setValue(it.value());
    tela.gravar(ui::Trigger::Button);
    db::Transaction tr(banco, db::readCommittedNoWait());
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND CADASTRO = :C").arg(tabela));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    const bool gravado = q.field(0).asInt() == 1;
    tr.commit();
    if (!gravado)
        Falhar(QStringLiteral("cadastro"), tabela + QStringLiteral(" ") + QString::number(codigo) +
                                              QStringLiteral(" não gravado pela tela"));
}

} // namespace mes_empresa::passos_detalhe
