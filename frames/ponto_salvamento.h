#pragma once
// A step inside a transaction that stays open: what it writes is undone when
// it does not reach concluir() (an exception left it), and the rest of the
// transaction is kept.
#include "platform/db/query.h"
#include "platform/db/transaction.h"

class PontoSalvamento {
public:
    PontoSalvamento(db::Transaction& tr, const char* nome) : tr_(tr), nome_(QString::fromLatin1(nome))
    {
        tr_.ensureActive();
        comando(QStringLiteral("SAVEPOINT "));
    }
    ~PontoSalvamento()
    {
        if (concluido_)
            return;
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
        comando(QStringLiteral("RELEASE SAVEPOINT "));
        concluido_ = true;
    }

private:
    void comando(const QString& inicio)
    {
        db::Query q(tr_, inicio + nome_);
        q.execute();
    }

    db::Transaction& tr_;
    QString nome_;
    bool concluido_ = false;
};
