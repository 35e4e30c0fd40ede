// The expense lookup: the company's expenses by number (newest first), by
// supplier name, by document and by issue date, answering the chosen number.
#include "payables/ucons_despesa.h"

#include "frames/protocolo_pesquisa.h"
#include "tests/support/modulo_teste.h"

class ConsultaDespesa : public TesteComModulo {
protected:
    QStringList numeros(Tfrmcons_despesa& c)
    {
        QStringList lista;
        auto& j = c.janela();
        for (int i = 0; i < j.rowCount(); ++i)
            lista << j.value(i, j.columnIndex(QStringLiteral("NUMERO"))).toString();
        return lista;
    }
};

TEST_P(ConsultaDespesa, OrdensDaConsultaDevolvendoONumero)
{
    for (const auto& [codigo, nome] : {std::pair{1, "ZETA"}, std::pair{2, "ALFA"}})
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, :N)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", QString::fromLatin1(nome)}});
    const struct {
        int numero, fornecedor;
        const char* documento;
        QDate emissao;
    } despesas[] = {{10, 1, "300", {2024, 3, 1}}, {11, 2, "100", {2024, 5, 1}}, {12, 2, "200", {2024, 4, 1}}};
    for (const auto& d : despesas)
        executar("INSERT INTO DESPESA (EMPRESA, NUMERO, FORNECEDOR, DOCUMENTO, EMISSAO, DESCRICAO) VALUES (:E, :N, :F, "
                 ":D, :EM, 'X')",
                 {{"E", EmpresaAtual}, {"N", d.numero}, {"F", d.fornecedor}, {"D", QString::fromLatin1(d.documento)},
                  {"EM", d.emissao}});
    // Another company's expense is never listed.
    executar("INSERT INTO DESPESA (EMPRESA, NUMERO, FORNECEDOR, DESCRICAO) VALUES (:E, 13, 1, 'Y')",
             {{"E", testsupport::novaEmpresa()}});

    Tfrmcons_despesa consulta;
    consulta.janela().listar(QString());
    EXPECT_EQ(numeros(consulta), QStringList({"12", "11", "10"}));
    const QList<QPair<int, QStringList>> ordens = {{1, {"12", "11", "10"}}, // supplier, newest first within it
                                                   {2, {"10", "12", "11"}}, // document, highest first
                                                   {3, {"11", "12", "10"}}}; // issue, newest first
    for (const auto& [ordem, esperado] : ordens) {
        consulta.janela().definirOrdem(ordem);
        consulta.janela().listar(QString());
        EXPECT_EQ(numeros(consulta), esperado) << ordem;
    }
    CodigoSelecionado = 0;
    consulta.janela().setCurrentRow(2);
    consulta.escolher();
    EXPECT_EQ(CodigoSelecionado, 10);
}

KELMARIS_ON_BOTH_ENGINES(ConsultaDespesa);
