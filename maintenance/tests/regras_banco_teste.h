#pragma once
// Rows written and read straight through SQL on a connection of the test's
// engine, each statement committed on its own, for the database rules.
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "tests/support/test_database.h"

#include <QStringList>
#include <QVariantMap>

#include <ostream>

// Rows printed as text when an expectation fails.
inline void PrintTo(const QString& texto, std::ostream* saida)
{
    *saida << '"' << texto.toStdString() << '"';
}

class RegrasBancoTeste : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        banco = open();
        empresa = testsupport::novaEmpresa();
    }

    // The values the statement names (the company is offered to every one).
    static void vincular(db::Query& q, const QVariantMap& p)
    {
        const QStringList nomes = q.paramNames();
        for (auto it = p.begin(); it != p.end(); ++it)
            if (nomes.contains(it.key()))
                q.setValue(it.key(), it.value());
    }
    // :E is the test's company unless given.
    QVariantMap comEmpresa(QVariantMap p) const
    {
        if (!p.contains(QStringLiteral("E")))
            p.insert(QStringLiteral("E"), empresa);
        return p;
    }
    void executar(const QString& sql, const QVariantMap& p = {}) { executar(banco, sql, p); }
    void executar(const db::Database& conexao, const QString& sql, const QVariantMap& p = {})
    {
        db::Transaction tr(conexao);
        db::Query q(tr, sql);
        vincular(q, comEmpresa(p));
        q.execute();
        tr.commit();
    }
    // Every row, its fields joined by "|" ("" for NULL).
    QStringList linhas(const QString& sql, const QVariantMap& p = {})
    {
        db::Transaction tr(banco);
        db::Query q(tr, sql);
        vincular(q, comEmpresa(p));
        q.open();
        QStringList r;
        for (; !q.eof(); q.next()) {
            QStringList campos;
            for (int i = 0; i < q.fieldCount(); ++i)
                campos << (q.field(i).isNull() ? QString() : q.field(i).asString().trimmed());
            r << campos.join(QLatin1Char('|'));
        }
        return r;
    }
    QString valor(const QString& sql, const QVariantMap& p = {}) { return linhas(sql, p).value(0); }

    db::Database banco;
    int empresa = 0;
};
