// Where an invoice's instalments live, the two statement sets, the cascade of
// the schema, and the first generation of instalments from the payment days.
#include "invoice_flow/parcelas_nota.h"
#include "tests/support/modulo_teste.h"

#include <QDateTime>

namespace {

TEST(TabelaParcelasNota, ModeByParameterAndStatus)
{
    struct Caso {
        bool parametro;
        const char* status;
        TabelaParcelas esperado;
    };
    const Caso casos[] = {
        {true, "Pendente", TabelaParcelas::ParcelasNota},   {true, "NFE Gerada", TabelaParcelas::ParcelasNota},
        {true, "NFE Autorizada", TabelaParcelas::Receber},   {true, "Faturada", TabelaParcelas::Receber},
        {false, "Pendente", TabelaParcelas::Receber},        {false, "NFE Gerada", TabelaParcelas::Receber},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ModoTabelaParcelas(c.parametro, QString::fromUtf8(c.status)), c.esperado) << c.status;
}

TEST(TabelaParcelasNota, StatementSetsDifferOnlyByTable)
{
    const ComandosParcelas& r = ComandosTabelaParcelas(TabelaParcelas::Receber);
    const ComandosParcelas& n = ComandosTabelaParcelas(TabelaParcelas::ParcelasNota);
    auto trocar = [](QString s) {
        return s.replace(QLatin1String("IT_NOTA_PARCELA_PAGAMENTO"), QLatin1String("IT_RECEBER"))
            .replace(QLatin1String("IT_NOTA_PARCELA"), QLatin1String("RECEBER"));
    };
    for (auto campo : {&ComandosParcelas::selecionar, &ComandosParcelas::inserir, &ComandosParcelas::alterar,
                       &ComandosParcelas::excluir, &ComandosParcelas::selecionarPagamentos,
                       &ComandosParcelas::inserirPagamento, &ComandosParcelas::alterarPagamento,
                       &ComandosParcelas::excluirPagamento, &ComandosParcelas::somarParcelas}) {
        EXPECT_EQ(trocar(n.*campo), r.*campo);
        EXPECT_FALSE((r.*campo).contains(QLatin1String("IT_NOTA_PARCELA")));
    }
    EXPECT_FALSE(r.alterar.contains(QLatin1String("TAXA_JUROS_MENSAL")));
    EXPECT_TRUE(r.inserir.contains(QLatin1String("TAXA_JUROS_MENSAL")));
}

TEST(TabelaParcelasNota, GeneratorSplitsWithRemainderOnLast)
{
    const QDate emissao(2024, 3, 1);
    auto p = GeradorParcelasNota::Calcular(emissao, 1000.00, 0, {30, 60, 90, 0, -1});
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].valor, 333.33);
    EXPECT_EQ(p[1].valor, 333.33);
    EXPECT_EQ(p[2].valor, 333.34);
    EXPECT_EQ(p[0].vencimento, QDate(2024, 3, 31));
    EXPECT_EQ(p[2].vencimento, QDate(2024, 5, 30));
    EXPECT_EQ(p[2].seq, 3);

    // The entry comes first, due on the emission; the rest is split.
    p = GeradorParcelasNota::Calcular(emissao, 1000.00, 100.00, {30, 60, 90});
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0].seq, 1);
    EXPECT_EQ(p[0].dias, 0);
    EXPECT_EQ(p[0].vencimento, emissao);
    EXPECT_EQ(p[0].valor, 100.00);
    EXPECT_EQ(p[1].valor, 300.00);
    EXPECT_EQ(p[3].valor, 300.00);
    EXPECT_EQ(p[3].seq, 4);

    // No payment day: no instalment but the entry.
    EXPECT_TRUE(GeradorParcelasNota::Calcular(emissao, 500, 0, {0, 0}).isEmpty());
    EXPECT_EQ(GeradorParcelasNota::Calcular(emissao, 500, 50, {}).size(), 1);
}

class ParcelasNotaBanco : public TesteComModulo {
protected:
    QStringList colunas(const QString& tabela)
    {
        db::Transaction tr(banco);
        db::Query q(tr, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                       "RDB$RELATION_NAME = :T ORDER BY RDB$FIELD_POSITION"));
        q.setString(QStringLiteral("T"), tabela);
        q.open();
        QStringList c;
        for (; !q.eof(); q.next())
            c << q.field(0).asString();
        return c;
    }
    void parcela(const char* tabela, int cliente, int numero, int seq)
    {
        executar(QStringLiteral("INSERT INTO %1 (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR) "
                                "VALUES (:E, 'NF', :C, :N, 1, :S, 10)")
                     .arg(QLatin1String(tabela)),
                 {{"E", EmpresaAtual}, {"C", cliente}, {"N", numero}, {"S", seq}});
    }
};

TEST_P(ParcelasNotaBanco, TablesCarryEveryColumnTheStatementsUse)
{
    const QStringList parcela = colunas(QStringLiteral("IT_NOTA_PARCELA"));
    ASSERT_EQ(parcela.size(), 60);
    EXPECT_EQ(parcela.first(), QStringLiteral("EMPRESA"));
    EXPECT_EQ(parcela.last(), QStringLiteral("PROTESTAR"));
    const QStringList receber = colunas(QStringLiteral("RECEBER"));
    for (const QString& c : ColunasParcela()) {
        EXPECT_TRUE(parcela.contains(c)) << c.toStdString();
        EXPECT_TRUE(receber.contains(c)) << c.toStdString();
    }
    const QStringList pagamento = colunas(QStringLiteral("IT_NOTA_PARCELA_PAGAMENTO"));
    ASSERT_EQ(pagamento.size(), 24);
    EXPECT_EQ(pagamento.last(), QStringLiteral("NUMERO_DEPOSITO"));
    EXPECT_EQ(colunas(QStringLiteral("IT_NOTA_REFERENCIADA")).size(), 14);
    const QStringList itReceber = colunas(QStringLiteral("IT_RECEBER"));
    for (const QString& c : ColunasPagamentoParcela()) {
        EXPECT_TRUE(pagamento.contains(c)) << c.toStdString();
        EXPECT_TRUE(itReceber.contains(c)) << c.toStdString();
    }
    // Every statement of both sets prepares on its tables.
    db::Transaction tr(banco);
    for (TabelaParcelas m : {TabelaParcelas::Receber, TabelaParcelas::ParcelasNota}) {
        const ComandosParcelas& s = ComandosTabelaParcelas(m);
        for (const QString& sql : {s.selecionar, s.inserir, s.alterar, s.excluir, s.selecionarPagamentos,
                                   s.inserirPagamento, s.alterarPagamento, s.excluirPagamento, s.somarParcelas}) {
            db::Query q(tr, sql);
            EXPECT_NO_THROW(q.prepare()) << sql.toStdString();
        }
    }
}

TEST_P(ParcelasNotaBanco, DeletingTheInvoiceTakesInstalmentsAndPayments)
{
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS) VALUES (:E, 1, 7, 5, 'Pendente')",
             {{"E", EmpresaAtual}});
    parcela("IT_NOTA_PARCELA", 5, 7, 1);
    parcela("IT_NOTA_PARCELA", 5, 7, 2);
    parcela("IT_NOTA_PARCELA", 5, 8, 1);  // another invoice stays
    executar("INSERT INTO IT_NOTA_PARCELA_PAGAMENTO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, VALOR) "
             "VALUES (:E, 'NF', 5, 7, 1, 1, 1, 10)",
             {{"E", EmpresaAtual}});
    executar("DELETE FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 7", {{"E", EmpresaAtual}});
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E AND NUMERO = 7", {{"E", EmpresaAtual}}),
              "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA_PARCELA_PAGAMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E AND NUMERO = 8", {{"E", EmpresaAtual}}),
              "1");
}

TEST_P(ParcelasNotaBanco, GeneratedInstalmentsAreFoundWhateverTheCustomer)
{
    ChaveParcelas chave{EmpresaAtual, QStringLiteral("NF"), 5, 7, 1};
    PadroesParcelas padroes;
    padroes.emissao = QDate(2024, 3, 1);
    padroes.referencia = QStringLiteral("NF 1/7");
    {
        db::Transaction tr(banco);
        EXPECT_FALSE(VerificarParcelasGeradas(tr, TabelaParcelas::ParcelasNota, chave));
        GeradorParcelasNota::Gravar(tr, TabelaParcelas::ParcelasNota, chave,
                                    GeradorParcelasNota::Calcular(padroes.emissao, 1000, 0, {30, 60, 90}), padroes);
        tr.commit();
    }
    EXPECT_EQ(ler("SELECT SUM(VALOR) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1000");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");

    db::Transaction tr(banco);
    chave.cliente = 6;  // the customer changed after the generation
    EXPECT_TRUE(VerificarParcelasGeradas(tr, TabelaParcelas::ParcelasNota, chave));
    EXPECT_FALSE(VerificarParcelasGeradas(tr, TabelaParcelas::Receber, chave));
    EXPECT_EQ(ClienteOutrasParcelas(tr, TabelaParcelas::ParcelasNota, chave), 5);
    chave.cliente = 5;
    EXPECT_EQ(ClienteOutrasParcelas(tr, TabelaParcelas::ParcelasNota, chave), 0);
}

TEST_P(ParcelasNotaBanco, DuplicatesViewFollowsTheParameter)
{
    executar("INSERT INTO PARSIS (EMPRESA, GERAR_FINANCEIRO_AUTORIZA_NOTA) VALUES (:E, '2')", {{"E", EmpresaAtual}});
    parcela("IT_NOTA_PARCELA", 5, 7, 1);
    parcela("RECEBER", 5, 7, 1);
    parcela("RECEBER", 5, 7, 2);
    const QString contar = QStringLiteral("SELECT COUNT(*) FROM VIEW_IT_NOTA_VENCIMENTO WHERE EMPRESA = :E");
    EXPECT_EQ(ler(contar, {{"E", EmpresaAtual}}), "1");
    executar("UPDATE PARSIS SET GERAR_FINANCEIRO_AUTORIZA_NOTA = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    EXPECT_EQ(ler(contar, {{"E", EmpresaAtual}}), "2");
}

KELMARIS_ON_BOTH_ENGINES(ParcelasNotaBanco);

} // namespace
