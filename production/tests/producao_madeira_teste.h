/*
 * Lets a timber test set up its data in a line or two, run the production code and compare the
 * stock left behind. The set-up methods insert rows directly, except for item, which goes through
 * the real item-saving function so that its stock effects happen too. Methods that change stock
 * commit their own transaction, and the reading methods look at the stored result afterwards.
 * Tests usually act through item, fechar or excluirItem and then check movimentos, saldo and
 * razaoFecha.
 */
#pragma once
// The timber-production fixture: products with an opening balance, orders
// and their items, customers and sales orders, and the checks of the stock
// ledger that every timber test runs.
#include "production/producao_madereira.h"
#include "services/lancamento_estoque.h"
#include "services/repeticao.h"
#include "services/relogio.h"
#include "sales/acoes_pedido_venda.h"
#include "tests/support/modulo_teste.h"
#include "platform/os/numbers.h"

#include <optional>

namespace producaoteste {

// One fixed moment is passed wherever the fixture needs a time, so results do not depend on the
// real clock.
const QDateTime Agora(QDate(2024, 3, 5), QTime(9, 15));
const QString Saida = QStringLiteral("Saida - Ordem de Produção");
const QString Estorno = QStringLiteral("Estorno Saida - Ordem de Produção");

class ProducaoMadeira : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // This is a global setting, not a member: without the reset in TearDown, the value 10
        // would carry over into later tests of the same process.
        PrimeiraEsperaRegistroMs = 10;
        // The company's row goes in before AbrirParametrosEmpresa is called, and both come after
        // the base class has done its own set-up.
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'MADEIREIRA TESTE')", {{"E", EmpresaAtual}});
        dm->AbrirParametrosEmpresa();
    }
    void TearDown() override
    {
        // The globals are put back before the base class takes its part down. A cancellation hook
        // or a replaced clock left by one test would otherwise still act in the next.
        ReiniciarEsperaRegistro();
        AntesCancelarPedidoVendaProducao = nullptr;
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }

    void produto(int codigo, double saldo, const char* controla = "2", int grupo = 1, double peso = 0)
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, INATIVO, "
                 "CONTROLA_ESTOQUE, SALDO, GRUPO, PESO_PRODUCAO, REFERENCIA) VALUES (:E, :C, :D, 'M3', '2', '1', "
                 ":CT, :S, :G, :PP, :R)",
                 {{"E", EmpresaAtual},
                  {"C", codigo},
                  {"D", QStringLiteral("TABUA %1").arg(codigo)},
                  {"CT", controla},
                  {"S", saldo},
                  {"G", grupo},
                  {"PP", peso},
                  {"R", QStringLiteral("R%1").arg(codigo)}});
        // The balance written on the product needs a matching ledger row, or razaoFecha would fail
        // from the start. A product with 10 gets an entry of 10; one with 0 needs no row, since
        // the check starts counting at 0. The history text must stay the one that movimentos
        // filters out.
        if (saldo != 0) {
            db::Transaction tr(banco);
            GravarMovimentacaoEstoque(tr, codigo, QStringLiteral("Saldo Inicial"), saldo, 0, Agora);
            tr.commit();
        }
    }
    // Left out, baixado is an invalid QVariant, which stores NULL and not a status text.
    void ordem(int numero, const char* status = "Pendente", const QVariant& baixado = {})
    {
        executar("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, STATUS, ESTOQUE_BAIXADO) VALUES (:E, :N, :S, :B)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", status}, {"B", baixado}});
    }
    int item(int numero, int prod, double qtd, std::optional<int> pedido = {}, int seq = 0)
    {
        ItemOrdemMadeira i;
        i.empresa = EmpresaAtual;
        i.numero = numero;
        i.seq = seq;
        i.produto = prod;
        i.quantidade = qtd;
        i.pedidoNumero = pedido;
        // With no-wait, a row locked by another transaction fails the test at once instead of
        // hanging it. The seq returned is the one the saving function answered, and is what
        // excluirItem needs later.
        db::Transaction tr(banco, db::readCommittedNoWait());
        const int s = GravarItemOrdemMadeira(tr, i, Agora);
        tr.commit();
        return s;
    }
    // An empresa of 0 stands for the current company. Passing another number creates a row of a
    // different company, for tests that check that companies are kept apart; pedido and itemPedido
    // follow the same rule.
    void cliente(int codigo, int regiao, const char* estado, int empresa = 0)
    {
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, REGIAO, ESTADO) VALUES (:E, :C, :N, :R, :U)",
                 {{"E", empresa ? empresa : EmpresaAtual},
                  {"C", codigo},
                  {"N", QStringLiteral("CLIENTE %1").arg(codigo)},
                  {"R", regiao},
                  {"U", estado}});
    }
    void pedido(int numero, int cli, const char* status = "Liberado", double cubagem = 0, int empresa = 0)
    {
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, EMISSAO, STATUS, CUBAGEM, TOTAL) "
                 "VALUES (:E, :N, :C, :D, :S, :CB, 100)",
                 {{"E", empresa ? empresa : EmpresaAtual},
                  {"N", numero},
                  {"C", cli},
                  {"D", Agora},
                  {"S", status},
                  {"CB", cubagem}});
    }
    // Quantities invoiced and produced can be set from the start, so an order already partly
    // served needs no earlier steps.
    void itemPedido(int numero, int seq, int prod, double qtd, double faturada = 0, double produzida = 0,
                    int empresa = 0)
    {
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, UNIDADE_PRODUTO, "
                 "QUANTIDADE, QUANTIDADE_FATURADA, QUANTIDADE_PRODUZIDA, EMBALADO, MEDIDA) VALUES (:E, :N, :S, :P, "
                 "'TABUA', 'M3', :Q, :F, :PR, 'Sim', '2X30')",
                 {{"E", empresa ? empresa : EmpresaAtual},
                  {"N", numero},
                  {"S", seq},
                  {"P", prod},
                  {"Q", qtd},
                  {"F", faturada},
                  {"PR", produzida}});
    }

    // A missing row and a NULL both come back as 0. A test that has to tell them from a real zero
    // should use texto, which keeps the markers that ler returns.
    double numero(const QString& sql, const QVariantMap& p = {})
    {
        QVariantMap v = p;
        // E is set on a copy of the caller's values and replaces any E already there, so these
        // queries always look at the current company.
        v.insert("E", EmpresaAtual);
        const QString t = ler(sql, v);
        return t == QLatin1String("<nenhum>") || t == QLatin1String("<null>") ? 0.0 : t.toDouble();
    }
    QString texto(const QString& sql, const QVariantMap& p = {})
    {
        QVariantMap v = p;
        v.insert("E", EmpresaAtual);
        return ler(sql, v);
    }
    double saldo(int prod) { return numero("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P", {{"P", prod}}); }
    QString statusPedido(int n) { return texto("SELECT STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N", {{"N", n}}); }

    // The movements after the opening row, as "history quantity" (exits negative).
    QStringList movimentos(int prod)
    {
        db::Transaction tr(banco, db::readCommitted());
        db::Query q(tr, "SELECT HISTORICO, ENTRADA, SAIDA FROM MOVIMENTACAO_ESTOQUE WHERE EMPRESA = :E AND "
                        "PRODUTO = :P AND HISTORICO <> 'Saldo Inicial' ORDER BY NUMERO");
        q.setInt("E", EmpresaAtual);
        q.setInt("P", prod);
        q.open();
        QStringList r;
        // An entry is shown as it is and an exit with a minus sign: an exit of 2.5 reads "Saida -
        // Ordem de Produção -2.5". The order by NUMERO lets a test compare the whole list.
        for (q.first(); !q.eof(); q.next())
            r << QStringLiteral("%1 %2").arg(q.field(0).asString()).arg(q.field(1).asDouble() > 0
                                                                            ? q.field(1).asDouble()
                                                                            : -q.field(2).asDouble());
        tr.commit();
        return r;
    }
    // Each ledger row follows the one before it and the last is the item's balance.
    ::testing::AssertionResult razaoFecha(int prod)
    {
        db::Transaction tr(banco, db::readCommitted());
        db::Query q(tr, "SELECT ENTRADA, SAIDA, SALDO FROM MOVIMENTACAO_ESTOQUE WHERE EMPRESA = :E AND PRODUTO = :P "
                        "ORDER BY NUMERO");
        q.setInt("E", EmpresaAtual);
        q.setInt("P", prod);
        q.open();
        double s = 0;
        for (q.first(); !q.eof(); q.next()) {
            // Rounding to three places at each step removes binary noise, so the exact comparison
            // below can work: 0.1 + 0.2 comes out as 0.3 and not 0.30000000000000004. The first
            // row that breaks the chain is the one reported.
            s = os::roundHalfAway(s + q.field(0).asDouble() - q.field(1).asDouble(), 3);
            if (q.field(2).asDouble() != s)
                return ::testing::AssertionFailure() << "ledger balance " << q.field(2).asDouble() << ", expected " << s;
        }
        tr.commit();
        // Without ledger rows s is still 0, so the product's balance has to be 0 as well.
        if (saldo(prod) != s)
            return ::testing::AssertionFailure() << "item balance " << saldo(prod) << ", ledger ends at " << s;
        return ::testing::AssertionSuccess();
    }

    ResultadoFechamento fechar(int numero)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The commit follows whatever the result says, so a test that expects a refusal also sees
        // anything written before it. Only an exception skips the commit.
        const ResultadoFechamento r = FecharOrdemProducaoMadeira(tr, EmpresaAtual, numero, Agora);
        tr.commit();
        return r;
    }
    void excluirItem(int numero, int seq)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ExcluirItemOrdemMadeira(tr, EmpresaAtual, numero, seq, Agora);
        tr.commit();
    }
};

} // namespace producaoteste
