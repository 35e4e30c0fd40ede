#include "app/udm.h"

QStringList ParametrosTransacaoTela()
{
    return {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")};
}

Tdm::Tdm(const QString& caminhoBanco, const db::Credentials& credenciais)
{
    Interbase.attach(caminhoBanco, credenciais);
    criarObjetos();
}

Tdm::Tdm(const db::Database& banco) : Interbase(banco) { criarObjetos(); }

Tdm::~Tdm()
{
    // The general transaction commits what is pending, as its default action.
    try {
        if (trgeral && trgeral->isActive())
            trgeral->commit();
    } catch (...) {
        // The connection may already be gone; nothing is left to save.
    }
}

void Tdm::criarObjetos()
{
    trgeral = std::make_unique<db::Transaction>(Interbase, ParametrosTransacaoTela());
    trlog_sistema = std::make_unique<db::Transaction>(Interbase, ParametrosTransacaoTela());
}
