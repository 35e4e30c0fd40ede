#pragma once
// Fixture of the stock tests: a data module on the test's engine, a company
// of the test's own with its parameters, the stock screens registered and
// allowed, items typed straight into the tables, and the ledger invariant.
#include "services/globais.h"
#include "services/lancamento_estoque.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "services/udm.h"
#include "stock/telas_estoque.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "platform/os/numbers.h"

#include <QDateTime>

inline const QDateTime AgoraTeste(QDate(2024, 3, 15), QTime(10, 30));

struct LinhaRazao {
    int numero = 0;
    QString historico;
    double entrada = 0, saida = 0, saldo = 0;
};

class TesteEstoque : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        PrimeiraEsperaRegistroMs = 10;
        DefinirRelogioEstacao([] { return AgoraTeste; });
        RegistrarTelasStock();
        concederAcesso({"frmmov_baixa_estoque_produto", "frmmov_entrada_estoque_material",
                        "frmmov_requisicao_materiais_cliente"});
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'INDUSTRIA TESTE LTDA')", {{"E", EmpresaAtual}});
        dm->AbrirParametrosEmpresa();
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        ReiniciarEsperaRegistro();
        TesteComModulo::TearDown();
    }

    void parametro(const QString& coluna, const QString& valor)
    {
        executar(QStringLiteral("UPDATE PARSIS SET %1 = :V WHERE EMPRESA = :E").arg(coluna),
                 {{"V", valor}, {"E", EmpresaAtual}});
        dm->AbrirParametrosEmpresa();
    }

    // An item of the register: a product ("P"), a material ("M") or both ("A").
    void item(int codigo, const QString& descricao, const char* tipo, double saldo, const QVariantMap& outros = {})
    {
        const QString t = QString::fromLatin1(tipo);
        inserirLinha(QStringLiteral("PRODUTO"),
                     {{"EMPRESA", EmpresaAtual},
                      {"CADASTRO", codigo},
                      {"DESCRICAO", descricao},
                      {"UNIDADE", "UN"},
                      {"TIPO_PRODUTO", t == QLatin1String("M") ? "1" : "2"},
                      {"TIPO_MATERIA_PRIMA", t == QLatin1String("P") ? "1" : "2"},
                      {"INATIVO", "1"},
                      {"CONTROLA_ESTOQUE", "2"},
                      {"SALDO", saldo},
                      {"PRECO_CUSTO", 2.0}},
                     outros);
        // The ledger opens at the balance the item starts with.
        if (saldo != 0) {
            db::Transaction tr(banco);
            GravarMovimentacaoEstoque(tr, codigo, QStringLiteral("Saldo Inicial"), saldo > 0 ? saldo : 0,
                                      saldo < 0 ? -saldo : 0, AgoraTeste);
            tr.commit();
        }
    }
    void codigoBarra(int produto, int seq, const QString& codigo, double saldo)
    {
        executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, SALDO) "
                 "VALUES (:E, :P, :S, :C, :V)",
                 {{"E", EmpresaAtual}, {"P", produto}, {"S", seq}, {"C", codigo}, {"V", saldo}});
    }
    void funcionario(int codigo, const QString& nome, int usuario = 0)
    {
        executar("INSERT INTO FUNCIONARIO (EMPRESA, CADASTRO, NOME, INATIVO, USUARIO_SISTEMA) "
                 "VALUES (:E, :C, :N, '1', :U)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", nome}, {"U", usuario > 0 ? QVariant(usuario) : QVariant()}});
    }
    void centroCusto(int codigo, const QString& descricao)
    {
        executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, :D)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", descricao}});
    }
    void cliente(int codigo, const QString& nome)
    {
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, :N)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", nome}});
    }

    double numero(const QString& sql, const QVariantMap& p = {})
    {
        QVariantMap v = p;
        v.insert("E", EmpresaAtual);
        const QString t = ler(sql, v);
        return t == QLatin1String("<nenhum>") || t == QLatin1String("<null>") ? 0.0 : t.toDouble();
    }
    double saldo(int produto)
    {
        return numero("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P", {{"P", produto}});
    }
    double saldoCodigo(const QString& codigo)
    {
        return numero("SELECT SALDO FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND CODIGO_BARRA = :C",
                      {{"C", codigo}});
    }
    int contar(const QString& sql, const QVariantMap& p = {}) { return static_cast<int>(numero(sql, p)); }

    std::vector<LinhaRazao> razao(int produto)
    {
        db::Transaction tr(banco, db::readCommitted());
        db::Query q(tr, "SELECT NUMERO, HISTORICO, ENTRADA, SAIDA, SALDO FROM MOVIMENTACAO_ESTOQUE "
                        "WHERE EMPRESA = :E AND PRODUTO = :P ORDER BY NUMERO");
        q.setInt("E", EmpresaAtual);
        q.setInt("P", produto);
        q.open();
        std::vector<LinhaRazao> r;
        for (q.first(); !q.eof(); q.next())
            r.push_back({q.field("NUMERO").asInt(), q.field("HISTORICO").asString(), q.field("ENTRADA").asDouble(),
                         q.field("SAIDA").asDouble(), q.field("SALDO").asDouble()});
        tr.commit();
        return r;
    }

    // The ledger closes on the item: each row follows the one before it
    // (the first opens the item), the last one is
    // the item's balance, and the item's bar codes add up to it.
    ::testing::AssertionResult razaoFecha(int produto)
    {
        double s = 0;
        for (const LinhaRazao& l : razao(produto)) {
            const double esperado = os::roundHalfAway(s + l.entrada - l.saida, 3);
            if (l.saldo != esperado)
                return ::testing::AssertionFailure() << "ledger row " << l.numero << " balance " << l.saldo
                                                     << ", expected " << esperado;
            s = l.saldo;
        }
        const double atual = saldo(produto);
        if (atual != s)
            return ::testing::AssertionFailure() << "item balance " << atual << ", ledger ends at " << s;
        if (contar("SELECT COUNT(*) FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND PRODUTO = :P", {{"P", produto}}) >
            0) {
            const double soma = numero("SELECT SUM(SALDO) FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND "
                                       "PRODUTO = :P",
                                       {{"P", produto}});
            if (std::abs(soma - atual) > 1e-9)
                return ::testing::AssertionFailure() << "bar codes add up to " << soma << ", item holds " << atual;
        }
        return ::testing::AssertionSuccess();
    }
};
