#pragma once
// The data module of a test station: a connection of the test's engine, the
// global `dm` pointing at it, and a company of the test's own (numbers from
// the range the suite gives), so rows of other tests never count.
#include "app/globais.h"
#include "app/parsis.h"
#include "app/udm.h"
#include "platform/db/query.h"
#include "tests/support/test_database.h"

#include <QVariantMap>
#include <atomic>
#include <memory>

class TesteComModulo : public testsupport::DatabaseTest {
protected:
    explicit TesteComModulo(int primeiraEmpresa) : primeiraEmpresa_(primeiraEmpresa) {}

    void SetUp() override
    {
        ReiniciarGlobais();
        banco = open();
        modulo = std::make_unique<Tdm>(banco);
        dm = modulo.get();
        EmpresaAtual = proximaEmpresa();
        ParsisEmpresaAtual().limpar();
    }
    void TearDown() override
    {
        dm = nullptr;
        modulo.reset();
        ParsisEmpresaAtual().limpar();
        ReiniciarGlobais();
    }
    // Committed on a connection of its own, as another station would; the
    // general transaction then starts again to see it.
    void executar(const QString& sql, const QVariantMap& parametros = {})
    {
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            q.setValue(it.key(), it.value());
        q.execute();
        tr.commit();
        if (dm->trgeral->isActive())
            dm->trgeral->commit();
    }
    int proximaEmpresa()
    {
        static std::atomic<int> usadas{0};
        return primeiraEmpresa_ + ++usadas;
    }

    db::Database banco;
    std::unique_ptr<Tdm> modulo;

private:
    int primeiraEmpresa_;
};
