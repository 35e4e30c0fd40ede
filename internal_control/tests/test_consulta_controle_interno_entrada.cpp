// The entry documents' lookup on a real database: it reads the entry
// documents' own table, opens by document number and slides, and a contains
// search holding a quote is bound.
#include "internal_control/ucons_controle_interno_entrada.h"

#include "tests/support/modulo_teste.h"

#include <algorithm>
#include <functional>

using namespace ordem_consulta_compra;

// Checks the entry documents' list through JanelaConsulta alone, built from the form's
// declaracao() without opening the form. Each test stores more documents than one load holds, sets
// the order, calls listar, and then slides with subir or descer to reach the rest. One test covers
// searches by note, name and total; the other compares complete walks in both directions with an
// order computed in memory.
class ConsultaControleEntrada : public TesteComModulo {
protected:
    QVariant valor(JanelaConsulta& j, int linha, const char* campo)
    {
        return j.value(linha, j.columnIndex(QString::fromLatin1(campo)));
    }
};

TEST_P(ConsultaControleEntrada, NumeroNomeComAspasETotal)
{
    // The doubled quote is SQL escaping: the stored name is PADARIA D'AVILA, with a single quote.
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'PADARIA D''AVILA')", {{"E", EmpresaAtual}});
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 2, 'BETA LTDA')", {{"E", EmpresaAtual}});
    // Each value follows from i: number i + 500, note i, total 10 + i. Odd i goes to supplier 2
    // and even i to supplier 1, so each supplier has 40 documents.
    for (int i = 1; i <= 80; ++i)
        executar("INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, EMISSAO, TOTAL) "
                 "VALUES (:E, :N, :I, '1', :F, :D, :T)",
                 {{"E", EmpresaAtual}, {"N", i + 500}, {"I", i}, {"F", i % 2 + 1},
                  {"D", QDate(2026, 1, 1).addDays(i)}, {"T", 10 + i}});
    // A purchase invoice of the same company is not listed.
    executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR) VALUES (:E, 9000, 5, '1', 1)",
             {{"E", EmpresaAtual}});
    JanelaConsulta j(banco, Tfrmcons_controle_interno_entrada::declaracao());
    j.definirOrdem(Nota);
    j.listar(QString());
    // Only 60 of the 80 documents are loaded at once; the others are reached by sliding.
    ASSERT_EQ(j.rowCount(), 60);
    EXPECT_EQ(valor(j, 0, "NOTA").toInt(), 1);
    // The code of a row is the document's number and not its note: note 1 has number 501.
    EXPECT_EQ(j.codigoAtual(), 501);
    j.listar(QStringLiteral("70"));
    // In note order the search starts the list at the value sought: notes 70 to 80 are 11 rows.
    // Note 69 lies just above them and is reached only by subir.
    EXPECT_EQ(j.rowCount(), 11);
    ASSERT_TRUE(j.subir());
    EXPECT_EQ(valor(j, j.currentRow(), "NOTA").toInt(), 69);

    j.definirOrdem(Nome);
    // The leading asterisk asks for a match anywhere in the name, and the quote has to reach the
    // engine as part of the value. It finds the 40 documents of supplier 1.
    j.listar(QStringLiteral("*D'A"));
    ASSERT_EQ(j.rowCount(), 40);
    for (int i = 0; i < j.rowCount(); ++i)
        EXPECT_EQ(valor(j, i, "NOME_FORNECEDOR").toString(), "PADARIA D'AVILA");

    j.definirOrdem(Total);
    // The total is typed with a decimal comma. Since total is 10 + i, 85,00 belongs to note 75.
    j.listar(QStringLiteral("85,00"));
    EXPECT_EQ(valor(j, 0, "NOTA").toInt(), 75);
}

// Many documents share a supplier, a date and a number: each order lists
// them as it sorts them (the name's documents latest first), and sliding
// down and back up passes every one exactly once.
TEST_P(ConsultaControleEntrada, CadaOrdemPassaPorTodosUmaVezNosDoisSentidos)
{
    struct Doc {
        int numero;
        QString nome;
        QDate emissao; // null for some
        int nota;
        double total;
    };
    const QString nomes[] = {QStringLiteral("ALFA"), QStringLiteral("BETA"), QStringLiteral("GAMA")};
    std::vector<Doc> docs;
    executarEmLote([&] {
        for (int f = 0; f < 3; ++f)
            executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, :F, :N)",
                     {{"E", EmpresaAtual}, {"F", f + 1}, {"N", nomes[f]}});
        // The remainders create ties on purpose. For i = 60 and i = 120 supplier, date, note,
        // series and total are all equal, so only numbers 160 and 220 tell them apart. Each
        // supplier has about 77 documents, more than the 60 rows loaded at once above, so a slide
        // has to continue inside one name.
        for (int i = 1; i <= 230; ++i) {
            const Doc d{i + 100, nomes[i % 3], i % 7 == 0 ? QDate() : QDate(2026, 1, 1).addDays(i % 4), i % 5 + 1,
                        10.0 * (i % 6)};
            docs.push_back(d);
            executar("INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, EMISSAO, TOTAL) "
                     "VALUES (:E, :N, :I, :S, :F, :D, :T)",
                     {{"E", EmpresaAtual}, {"N", d.numero}, {"I", d.nota}, {"S", QString::number(i % 3 + 1)},
                      {"F", i % 3 + 1}, {"D", d.emissao.isValid() ? QVariant(d.emissao) : QVariant()}, {"T", d.total}});
        }
    });
    // The engine puts an empty date below every other.
    const auto depois = [](const QDate& a, const QDate& b) { return a.isValid() && (!b.isValid() || a > b); };
    // Each comparison restates in memory the order expected from the engine. The document number
    // is unique and comes last in all three, so no two documents compare equal and std::sort has a
    // single possible result.
    const struct {
        int ordem;
        std::function<bool(const Doc&, const Doc&)> antes;
    } casos[] = {
        {Nome,
         [&](const Doc& a, const Doc& b) {
             if (a.nome != b.nome)
                 return a.nome < b.nome;
             // Two empty dates count as equal here and pass on to the note. With latest date and
             // highest note first, ALFA opens with 139, 199, 259 and 319, all of 4 January with
             // note 5, settled by ascending number.
             if (a.emissao != b.emissao)
                 return depois(a.emissao, b.emissao);
             if (a.nota != b.nota)
                 return a.nota > b.nota;
             return a.numero < b.numero;
         }},
        {Nota, [](const Doc& a, const Doc& b) {
             return std::tie(a.nota, a.nome, a.numero) < std::tie(b.nota, b.nome, b.numero);
         }},
        {Total, [](const Doc& a, const Doc& b) {
             return std::tie(a.total, a.nome, a.numero) < std::tie(b.total, b.nome, b.numero);
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.ordem);
        std::vector<Doc> esperados = docs;
        std::sort(esperados.begin(), esperados.end(), caso.antes);
        std::vector<int> numeros;
        for (const Doc& d : esperados)
            numeros.push_back(d.numero);

        JanelaConsulta j(banco, Tfrmcons_controle_interno_entrada::declaracao());
        j.definirOrdem(caso.ordem);
        j.listar(QString());
        std::vector<int> descendo;
        for (int i = 0; i < j.rowCount(); ++i)
            descendo.push_back(j.codigo(i));
        // Down past the last row, as the grid slides.
        const auto descer = [&j] {
            // The cursor goes to the last row first, because descer is meant to load more rows
            // from there. Its false result ends the walk.
            j.setCurrentRow(j.rowCount() - 1);
            return j.descer();
        };
        // After a slide the current row is taken as the first new one, so reading from it to the
        // end adds each document once. A repeated or skipped row would make the lists differ.
        while (descer())
            for (int i = j.currentRow(); i < j.rowCount(); ++i)
                descendo.push_back(j.codigo(i));
        EXPECT_EQ(descendo, numeros);

        // From the last window back to the first.
        std::vector<int> subindo;
        for (int i = j.rowCount() - 1; i >= 0; --i)
            subindo.push_back(j.codigo(i));
        // Going up, the whole list is read from bottom to top after each slide, so it must hold
        // only rows not yet collected. The result is backwards and is reversed before the
        // comparison.
        while (j.subir())
            for (int i = j.rowCount() - 1; i >= 0; --i)
                subindo.push_back(j.codigo(i));
        std::reverse(subindo.begin(), subindo.end());
        EXPECT_EQ(subindo, numeros);
    }
}

KELMARIS_ON_BOTH_ENGINES(ConsultaControleEntrada);
