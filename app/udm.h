#pragma once
// The data module: the program's connection and the objects the shared
// functions work on (general transaction, history transaction).
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <memory>

class Tdm {
public:
    // Attaches and creates the shared objects.
    Tdm(const QString& caminhoBanco, const db::Credentials& credenciais);
    // Works on a connection that is already attached (tests, tools).
    explicit Tdm(const db::Database& banco);
    ~Tdm();

    db::Database Interbase;
    std::unique_ptr<db::Transaction> trgeral;
    std::unique_ptr<db::Transaction> trlog_sistema;

private:
    void criarObjetos();
};

// The one data module of the program (nullptr before start-up created it).
inline Tdm* dm = nullptr;

// Parameters of the screens' own transactions.
QStringList ParametrosTransacaoTela();
