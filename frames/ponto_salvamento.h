#pragma once
// A step inside a transaction that stays open: what it writes (and the rows
// it locks) is undone when it does not reach concluir() (an exception or a
// refusal left it), and the rest of the transaction is kept. A step that
// committed or rolled back the transaction itself took the savepoint with
// it: nothing is left to undo or release.
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "services/mensagens.h"

#include <exception>
#include <functional>

class PontoSalvamento {
public:
    PontoSalvamento(db::Transaction& tr, const char* nome) : tr_(tr), nome_(QString::fromLatin1(nome))
    {
        tr_.ensureActive();
        comando(QStringLiteral("SAVEPOINT "));
        geracao_ = tr_.generation();
    }
    ~PontoSalvamento() { desfazer(); }
    // Undoes the step now, before its refusal is told: what it locked is let
    // go while the user reads why.
    void desfazer()
    {
        if (concluido_ || !mantido())
            return;
        concluido_ = true;
        try {
            comando(QStringLiteral("ROLLBACK TO SAVEPOINT "));
        } catch (...) {
            // The transaction went with the failure; nothing is left to undo.
        }
    }
    PontoSalvamento(const PontoSalvamento&) = delete;
    PontoSalvamento& operator=(const PontoSalvamento&) = delete;

    void concluir()
    {
        if (mantido())
            comando(QStringLiteral("RELEASE SAVEPOINT "));
        concluido_ = true;
    }

private:
    bool mantido() const { return tr_.isActive() && tr_.generation() == geracao_; }
    void comando(const QString& inicio)
    {
        db::Query q(tr_, inicio + nome_);
        q.execute();
    }

    db::Transaction& tr_;
    QString nome_;
    quint64 geracao_ = 0;
    bool concluido_ = false;
};

// A refusal a step's check makes under the locks it took: told only once the
// step is undone, so another station never waits while the user reads it.
// The owner of the step's savepoint tells it and ends the action silently.
// `depois` runs once the user has read it.
class RecusaDoPasso : public std::exception {
public:
    explicit RecusaDoPasso(QString mensagem, std::function<void()> depois = {})
        : mensagem_(std::move(mensagem)), depois_(std::move(depois))
    {
    }
    const char* what() const noexcept override { return "refused step"; }
    const QString& mensagem() const { return mensagem_; }
    void depois() const
    {
        if (depois_)
            depois_();
    }

private:
    QString mensagem_;
    std::function<void()> depois_;
};

// Runs `passo` under `ponto`; a RecusaDoPasso undoes it first, then tells why.
template <class Passo>
void ExecutarPasso(PontoSalvamento& ponto, Passo&& passo)
{
    try {
        passo();
    } catch (const RecusaDoPasso& recusa) {
        ponto.desfazer();
        if (!recusa.mensagem().isEmpty())
            MensagemAtencao(recusa.mensagem());
        recusa.depois();
        throw ui::SilentAbort();
    }
    ponto.concluir();
}
