// The internal control lookup: the company's documents by number (highest
// first), issue date or customer name, answering the chosen number.
#include "internal_control/ucons_controle_interno.h"

#include "frames/protocolo_pesquisa.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

// Runs the internal control lookup on a real database, through its form and the list window inside
// it. The tests insert customers and documents for EmpresaAtual, choose an order, have listar load
// the rows, then compare them with the rows expected. The chosen number comes back through the
// global CodigoSelecionado, so a test resets it before choosing. Typed searches go through the
// form, with the prompt and message answered by a script prepared beforehand.
class ConsultaControleInterno : public TesteComModulo {
protected:
    // Joins number and customer name of every loaded row, so a single comparison checks the order
    // and the names together. A document without a customer gives an empty name, as in "12:".
    QStringList numeros(Tfrmcons_controle_interno& c)
    {
        QStringList lista;
        auto& j = c.janela();
        for (int i = 0; i < j.rowCount(); ++i)
            lista << j.value(i, j.columnIndex(QStringLiteral("NUMERO"))).toString() + QLatin1Char(':') +
                         j.value(i, j.columnIndex(QStringLiteral("NOME_CLIENTE"))).toString();
        return lista;
    }
};

TEST_P(ConsultaControleInterno, RecentesPrimeiroPorNumeroEPorClienteDevolvendoONumero)
{
    for (const auto& [codigo, nome] : {std::pair{1, "ZETA"}, std::pair{2, "ALFA"}})
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, :N)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", QString::fromLatin1(nome)}});
    // Number, date and name are mixed so that date order differs from number order: May, April,
    // March gives 11, 12, 10. Customer 0 means none and is bound as null.
    const struct {
        int numero, cliente;
        QDate emissao;
    } docs[] = {{10, 1, {2024, 3, 1}}, {11, 2, {2024, 5, 1}}, {12, 0, {2024, 4, 1}}};
    for (const auto& d : docs)
        executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, EMISSAO) VALUES (:E, :N, :C, :D)",
                 {{"E", EmpresaAtual}, {"N", d.numero}, {"C", d.cliente > 0 ? QVariant(d.cliente) : QVariant()},
                  {"D", d.emissao}});
    // Another company's document is never listed.
    executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, EMISSAO) VALUES (:E, 13, 1, '2024-06-01')",
             {{"E", testsupport::novaEmpresa()}});

    Tfrmcons_controle_interno consulta;
    consulta.janela().listar(QString());
    EXPECT_EQ(numeros(consulta), QStringList({"12:", "11:ALFA", "10:ZETA"}));
    // Order 1 goes by date, latest first, and order 2 by name, with the nameless document ahead of
    // ALFA. Order 2 expects the same rows as the opening number order, so it runs after order 1,
    // when the list has to change to match.
    for (const auto& [ordem, esperado] : {std::pair{1, QStringList({"11:ALFA", "12:", "10:ZETA"})},
                                          std::pair{2, QStringList({"12:", "11:ALFA", "10:ZETA"})}}) {
        consulta.janela().definirOrdem(ordem);
        consulta.janela().listar(QString());
        EXPECT_EQ(numeros(consulta), esperado) << ordem;
    }
    // The name is the document's own copy: a renamed customer moves its
    // documents in the name order, a removed one leaves them nameless, and
    // a document given another customer takes that one's name.
    const auto porCliente = [this] {
        // A new form for each call, so the rows come from the database as it is now and not from
        // an earlier list.
        Tfrmcons_controle_interno nova;
        nova.janela().definirOrdem(2);
        nova.janela().listar(QString());
        return numeros(nova);
    };
    executar("UPDATE CLIENTE SET NOME = 'AAA' WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}});
    EXPECT_EQ(porCliente(), QStringList({"12:", "10:AAA", "11:ALFA"}));
    executar("DELETE FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", EmpresaAtual}});
    // Document 11 has just lost its customer and 12 gains customer 1. The nameless 11 therefore
    // comes first, and 10 and 12 tie on AAA, with 10 expected ahead.
    executar("UPDATE CONTROLE_INTERNO SET CLIENTE = 1 WHERE EMPRESA = :E AND NUMERO = 12", {{"E", EmpresaAtual}});
    EXPECT_EQ(porCliente(), QStringList({"11:", "10:AAA", "12:AAA"}));
    CodigoSelecionado = 0;
    consulta.janela().definirOrdem(0);
    consulta.janela().listar(QString());
    // Rows count from 0, so in the number order 12, 11, 10 row 1 is document 11.
    consulta.janela().setCurrentRow(1);
    consulta.escolher();
    EXPECT_EQ(CodigoSelecionado, 11);
}

// A typed search that finds nothing says so and leaves the list as it was.
TEST_P(ConsultaControleInterno, PesquisaDigitadaSemResultadoAvisa)
{
    for (const auto& [codigo, nome] : {std::pair{1, "ZETA"}, std::pair{2, "ALFA"}})
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, :N)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", QString::fromLatin1(nome)}});
    for (const auto& [numero, cliente] : {std::pair{10, 1}, std::pair{11, 2}, std::pair{12, 1}})
        executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, EMISSAO) VALUES (:E, :N, :C, '2024-03-01')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"C", cliente}});
    Tfrmcons_controle_interno c;
    c.show();
    testsupport::ScriptedDialogs dialogos;
    // One search: the order, the key that opens the prompt and the text typed after it. Key '1'
    // with "1" looks for 11, and 'A' with "L" reaches ALFA, whose only document is 11.
    struct Caso {
        int ordem;
        QChar tecla;
        const char* resto;
        int achado;           // 0: not found
        const char* mensagem; // when not found
    } casos[] = {
        {0, '1', "1", 11, nullptr},
        {0, '9', "", 0, "Número do Pedido não Encontrado. Verifique..."},
        {2, 'A', "L", 11, nullptr},
        {2, 'Q', "", 0, "Nome do Cliente não Encontrado. Verifique..."},
    };
    for (const Caso& caso : casos) {
        c.selecionarOrdem(caso.ordem);
        // Starts on the last row, which is not document 11 in the full list, so a successful
        // search has to move the cursor and a failed one has a known place to keep.
        c.janela().setCurrentRow(c.janela().rowCount() - 1);
        const int antes = c.janela().codigoAtual();
        dialogos.clear();
        dialogos.onDialog(consultasteste::digitarNoPrompt(QString::fromLatin1(caso.resto)));
        // The message box comes after the prompt, so its answer is queued second, and only for the
        // searches that fail.
        if (caso.mensagem)
            dialogos.answerOk();
        c.pesquisaDigitada(caso.tecla);
        if (caso.mensagem) {
            EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(caso.mensagem)) << caso.tecla.toLatin1();
            EXPECT_EQ(c.janela().codigoAtual(), antes) << caso.tecla.toLatin1();
        } else {
            EXPECT_EQ(c.janela().codigoAtual(), caso.achado) << caso.tecla.toLatin1();
        }
    }
}

KELMARIS_ON_BOTH_ENGINES(ConsultaControleInterno);
