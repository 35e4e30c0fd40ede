#pragma once
// A step inside a transaction that stays open: what it writes (and the rows
// it locks) is undone when it does not reach concluir() (an exception or a
// refusal left it), and the rest of the transaction is kept. A step that
// committed or rolled back the transaction itself took the savepoint with
// it: nothing is left to undo or release.
#include "platform/db/query.h"
#include "platform/db/transaction.h"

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
