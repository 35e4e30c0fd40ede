#pragma once
// Several stations in one test process: each has its own connection, data
// module, company and update-mode state, made current while it acts.
#include "services/globais.h"
#include "services/modo_atualizacao.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <memory>
#include <utility>

namespace testemodo {

class Estacao {
public:
    Estacao(QString nome, int empresa) : nome_(std::move(nome)), empresa_(empresa) {}

    // A program start: a new data module (the state the Part gives it) and
    // the start-up check.
    void iniciar(const db::Database& banco)
    {
        modulo_ = std::make_unique<Tdm>(banco);
        ligado_ = false;
        local_ = false;
        agir([] { VerificarModoAtualizacao(); });
    }
    // The program dies without ending properly.
    void cair()
    {
        if (dm == modulo_.get())
            dm = nullptr;
        modulo_.reset();
    }

    template <class F>
    void agir(F&& f)
    {
        ativar();
        f();
        ligado_ = ModoAtualizacaoLigado;
        local_ = ModoAtualizacaoLocal;
    }

    const QString& nome() const { return nome_; }
    int empresa() const { return empresa_; }
    bool ligado() const { return ligado_; }
    bool local() const { return local_; }
    Tdm* modulo() const { return modulo_.get(); }

private:
    void ativar()
    {
        dm = modulo_.get();
        EmpresaAtual = empresa_;
        ModoAtualizacaoLigado = ligado_;
        ModoAtualizacaoLocal = local_;
        DefinirEstacaoModoAtualizacao(nome_);
    }

    QString nome_;
    int empresa_;
    std::unique_ptr<Tdm> modulo_;
    bool ligado_ = false;
    bool local_ = false;
};

struct LinhaModo {
    QString modo;
    QString estacao;
};

// The company's row as a third connection sees it.
inline LinhaModo lerLinha(const db::Database& banco, int empresa)
{
    db::Transaction tr(banco);
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT MODO_ATUALIZACAO, MODO_ATUALIZACAO_ESTACAO FROM PARSIS "
                                   "WHERE EMPRESA = :EMPRESA"));
    q.setInt("EMPRESA", empresa);
    q.open();
    LinhaModo l{q.field("MODO_ATUALIZACAO").asString(), q.field("MODO_ATUALIZACAO_ESTACAO").asString()};
    tr.commit();
    return l;
}

// A company row with the mode off.
inline void criarEmpresa(const db::Database& banco, int empresa)
{
    db::Transaction tr(banco);
    tr.start();
    db::Query apagar(tr, QStringLiteral("DELETE FROM PARSIS WHERE EMPRESA = :EMPRESA"));
    apagar.setInt("EMPRESA", empresa);
    apagar.execute();
    db::Query q(tr, QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, MODO_ATUALIZACAO) "
                                   "VALUES (:EMPRESA, :NOME, '1')"));
    q.setInt("EMPRESA", empresa);
    q.setString("NOME", QStringLiteral("Empresa %1").arg(empresa));
    q.execute();
    tr.commit();
}

} // namespace testemodo
