// The entry documents' lookup on a real database: it reads the entry
// documents' own table, opens by document number and slides, and a contains
// search holding a quote is bound.
#include "internal_control/ucons_controle_interno_entrada.h"

#include "tests/support/modulo_teste.h"

using namespace ordem_consulta_compra;

class ConsultaControleEntrada : public TesteComModulo {
protected:
    QVariant valor(JanelaConsulta& j, int linha, const char* campo)
    {
        return j.value(linha, j.columnIndex(QString::fromLatin1(campo)));
    }
};

TEST_P(ConsultaControleEntrada, NumeroNomeComAspasETotal)
{
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'PADARIA D''AVILA')", {{"E", EmpresaAtual}});
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 2, 'BETA LTDA')", {{"E", EmpresaAtual}});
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
    ASSERT_EQ(j.rowCount(), 60);
    EXPECT_EQ(valor(j, 0, "NOTA").toInt(), 1);
    EXPECT_EQ(j.codigoAtual(), 501);
    j.listar(QStringLiteral("70"));
    EXPECT_EQ(j.rowCount(), 11);
    ASSERT_TRUE(j.subir());
    EXPECT_EQ(valor(j, j.currentRow(), "NOTA").toInt(), 69);

    j.definirOrdem(Nome);
    j.listar(QStringLiteral("*D'A"));
    ASSERT_EQ(j.rowCount(), 40);
    for (int i = 0; i < j.rowCount(); ++i)
        EXPECT_EQ(valor(j, i, "NOME_FORNECEDOR").toString(), "PADARIA D'AVILA");

    j.definirOrdem(Total);
    j.listar(QStringLiteral("85,00"));
    EXPECT_EQ(valor(j, 0, "NOTA").toInt(), 75);
}

KELMARIS_ON_BOTH_ENGINES(ConsultaControleEntrada);
