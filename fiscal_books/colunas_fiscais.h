#pragma once
// Field access by a name resolved once per query: the fiscal file writers
// read every field of every row of their large queries.
#include "platform/db/query.h"

#include <unordered_map>

class ColunasFiscais {
public:
    explicit ColunasFiscais(const db::Query& q) : q_(q) {}
    // The names are the writer's literals: their addresses key the cache.
    db::Field operator()(const char* nome)
    {
        auto it = indices_.find(nome);
        if (it == indices_.end()) {
            const int i = q_.fieldIndex(QString::fromLatin1(nome));
            if (i < 0)
                return q_.field(QString::fromLatin1(nome)); // raises, naming the field
            it = indices_.emplace(nome, i).first;
        }
        return q_.field(it->second);
    }
    QString texto(const char* nome) { return (*this)(nome).asString(); }
    // NULL as 0.
    double numero(const char* nome)
    {
        const db::Field f = (*this)(nome);
        return f.asDouble();
    }

private:
    const db::Query& q_;
    std::unordered_map<const char*, int> indices_;
};
