// The purchase entry lookup on a real database: the opening order, the
// window sliding back and forth, the name, contains, total and date
// searches, and the order a typed key chooses.
#include "purchase_invoice/ucons_nota_fiscal_compra.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "tests/support/modulo_teste.h"

#include <QRegularExpression>

#include <utility>

using namespace ordem_consulta_compra;

class ConsultaNotaCompra : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 1, 'PADARIA D''AVILA', "
                 "'11.111.111/0001-91')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 2, 'BETA LTDA', "
                 "'22.222.222/0001-91')",
                 {{"E", EmpresaAtual}});
        // 150 entries: invoice numbers 1..150, totals 100.00 + n/100, one a day;
        // entry 151 names a supplier that is not on file, 152 has no invoice number.
        for (int i = 1; i <= 150; ++i)
            executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, EMISSAO, RECEBIMENTO, TOTAL) VALUES "
                     "(:E, :N, :I, '1', :F, :EMISSAO, :RECEBIMENTO, :T)",
                     {{"E", EmpresaAtual}, {"N", i + 1000}, {"I", i}, {"F", i % 2 + 1},
                      {"EMISSAO", QDate(2024, 1, 1).addDays(i)}, {"RECEBIMENTO", QDate(2024, 1, 1).addDays(i + 1)},
                      {"T", 100 + i / 100.0}});
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, TOTAL) VALUES (:E, 2001, 900, '1', 9, 5)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR) VALUES (:E, 2002, 1)", {{"E", EmpresaAtual}});
    }
    QVariant valor(JanelaConsulta& j, int linha, const char* campo)
    {
        return j.value(linha, j.columnIndex(QString::fromLatin1(campo)));
    }
};

TEST_P(ConsultaNotaCompra, OpensByInvoiceNumberAndSlidesBothWays)
{
    JanelaConsulta j(banco, Tfrmcons_nota_fiscal_compra::declaracao());
    j.definirOrdem(Nota);
    j.listar(QString());
    ASSERT_EQ(j.rowCount(), 60);
    EXPECT_EQ(valor(j, 0, "NOTA").toInt(), 1);
    EXPECT_EQ(j.codigoAtual(), 1001);
    // From invoice 100, a slide back lists the ones below with the nearest selected.
    j.listar(QStringLiteral("100"));
    EXPECT_EQ(valor(j, 0, "NOTA").toInt(), 100);
    ASSERT_TRUE(j.subir());
    EXPECT_EQ(j.direcao(), "Decrescente");
    EXPECT_EQ(valor(j, j.rowCount() - 1, "NOTA").toInt(), 99);
    EXPECT_EQ(valor(j, j.currentRow(), "NOTA").toInt(), 99);
    EXPECT_EQ(valor(j, 0, "NOTA").toInt(), 40);
    // Down past the last row: the rows from the current one on again.
    ASSERT_TRUE(j.descer());
    EXPECT_EQ(j.direcao(), "Crescente");
    EXPECT_EQ(valor(j, j.currentRow(), "NOTA").toInt(), 100);
    // Everything was listed from 1: nothing before it.
    j.listar(QString());
    EXPECT_FALSE(j.subir());
}

TEST_P(ConsultaNotaCompra, NameTotalDateAndTypedKeys)
{
    JanelaConsulta j(banco, Tfrmcons_nota_fiscal_compra::declaracao());
    // A contains search holding a quote is bound, and lists only that supplier.
    j.definirOrdem(Nome);
    EXPECT_EQ(j.listar(QStringLiteral("*D'A")), QStringLiteral("%D'A"));
    ASSERT_EQ(j.rowCount(), 60);
    for (int i = 0; i < j.rowCount(); ++i)
        EXPECT_EQ(valor(j, i, "NOME_FORNECEDOR").toString(), "PADARIA D'AVILA");
    // From "C" on: the second supplier's entries come first; the entry of a
    // supplier not on file never shows.
    j.listar(QStringLiteral("C"));
    EXPECT_EQ(valor(j, 0, "NOME_FORNECEDOR").toString(), "PADARIA D'AVILA");
    j.listar(QString());
    EXPECT_EQ(valor(j, 0, "NOME_FORNECEDOR").toString(), "BETA LTDA");
    while (j.descer()) {
    }
    for (int i = 0; i < j.rowCount(); ++i)
        EXPECT_NE(j.codigo(i), 2001);

    // 100,125 searches totals from 100.13 on (rounded half away from zero).
    j.definirOrdem(Total);
    j.listar(QStringLiteral("100,125"));
    EXPECT_DOUBLE_EQ(valor(j, 0, "TOTAL").toDouble(), 100.13);
    // Dates from the one typed; an empty one from the start.
    j.definirOrdem(Emissao);
    j.listar(QStringLiteral("11/01/2024"));
    EXPECT_EQ(valor(j, 0, "NOTA").toInt(), 10);
    j.definirOrdem(Recebimento);
    j.listar(QString());
    EXPECT_EQ(valor(j, 0, "NOTA").toInt(), 1);

    // A digit searches invoice numbers, anything else names, unless a
    // CNPJ/CPF, date or total order is in force.
    const auto trocar = Tfrmcons_nota_fiscal_compra::declaracao().ordemAoDigitar;
    EXPECT_EQ(trocar(Nome, QLatin1Char('1')), Nota);
    EXPECT_EQ(trocar(-1, QLatin1Char('*')), Nome);
    EXPECT_EQ(trocar(Nota, QLatin1Char('B')), Nome);
    for (int o : {CnpjCpf, Emissao, Recebimento, Total})
        EXPECT_EQ(trocar(o, QLatin1Char('1')), o);
}

// The date orders walk their index window by window: entries sharing a day
// come by supplier name and number, down to the last and back up to the
// first, as the engine's own sort gives them, and every window's statement
// names the walk.
TEST_P(ConsultaNotaCompra, DateWindowsWalkTheDaysEntriesByNameAndNumberBothWays)
{
    for (int i = 0; i < 5; ++i)
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, EMISSAO, RECEBIMENTO, TOTAL) VALUES "
                 "(:E, :N, :I, '1', :F, '2024-01-05', '2024-01-06', 1)",
                 {{"E", EmpresaAtual}, {"N", 3000 - i}, {"I", 500 + i}, {"F", i % 2 + 1}});
    for (const auto& [ordem, coluna] : {std::pair{Emissao, "EMISSAO"}, std::pair{Recebimento, "RECEBIMENTO"}}) {
        SCOPED_TRACE(coluna);
        QList<int> esperados;
        {
            db::Transaction tr(banco);
            db::Query q(tr, QStringLiteral("SELECT NUMERO FROM ENTRADA WHERE EMPRESA = :E AND %1 IS NOT NULL "
                                           "ORDER BY %1, NOME_FORNECEDOR, NUMERO")
                                .arg(QLatin1String(coluna)));
            q.setInt("E", EmpresaAtual);
            q.open();
            for (; !q.eof(); q.next())
                esperados << q.field("NUMERO").asInt();
        }
        DeclaracaoConsulta d = Tfrmcons_nota_fiscal_compra::declaracao();
        d.tamanhoJanela = 4;
        JanelaConsulta j(banco, d);
        // The engine walks the order's own index, whichever direction the window reads.
        const QRegularExpression caminhada(
            QStringLiteral("^PLAN \\(N ORDER IDX%1_LISTA(_DESC)?_ENTRADA\\)$")
                .arg(ordem == Emissao ? QStringLiteral("EMISSAO") : QStringLiteral("RECEB")),
            QRegularExpression::MultilineOption);
        const auto janela = [&j, &caminhada, this](int desde = 0) {
            EXPECT_TRUE(j.ultimoSql().contains(QStringLiteral(" PLAN (N ORDER IDX"))) << j.ultimoSql().toStdString();
            db::Transaction tr(banco);
            const QString plano = db::Query(tr, j.ultimoSql()).plan();
            EXPECT_TRUE(caminhada.match(plano).hasMatch()) << plano.toStdString();
            QList<int> r;
            for (int i = desde; i < j.rowCount(); ++i)
                r << j.codigo(i);
            return r;
        };
        j.definirOrdem(ordem);
        j.listar(QString());
        QList<int> adiante = janela();
        for (j.setCurrentRow(j.rowCount() - 1); j.descer(); j.setCurrentRow(j.rowCount() - 1))
            adiante << janela(1);
        EXPECT_EQ(adiante, esperados);
        QList<int> atras = janela();
        while (j.subir())
            atras = janela() + atras;
        EXPECT_EQ(atras.mid(atras.size() - esperados.size()), esperados);
    }
}

KELMARIS_ON_BOTH_ENGINES(ConsultaNotaCompra);
