// The expense lookup: the company's expenses by number (newest first), by
// supplier name, by document and by issue date, answering the chosen number.
#include "payables/ucons_despesa.h"

#include "frames/protocolo_pesquisa.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QKeyEvent>
#include <QTest>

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

// What is typed moves to the first row, in the order in force, whose column
// begins with it (51 before 5 in the number order, which runs down); what
// no row begins with is told and leaves the list as it was.
TEST_P(ConsultaDespesa, DigitadoVaiAPrimeiraLinhaQueComecaComEle)
{
    for (const auto& [codigo, nome] : {std::pair{1, "ZETA"}, std::pair{2, "ALFA"}, std::pair{3, "ALMEIDA"}})
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, :N)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", QString::fromLatin1(nome)}});
    const struct {
        int numero, fornecedor;
        const char* documento;
        QDate emissao;
    } despesas[] = {{5, 1, "300", {2024, 3, 1}},  {12, 2, "120", {2024, 5, 1}}, {51, 3, "12", {2024, 4, 1}},
                    {120, 2, "900", {2024, 4, 1}}, {130, 1, "#7", {2024, 6, 1}}};
    for (const auto& d : despesas)
        executar("INSERT INTO DESPESA (EMPRESA, NUMERO, FORNECEDOR, DOCUMENTO, EMISSAO, DESCRICAO) VALUES (:E, :N, :F, "
                 ":D, :EM, 'X')",
                 {{"E", EmpresaAtual}, {"N", d.numero}, {"F", d.fornecedor}, {"D", QString::fromLatin1(d.documento)},
                  {"EM", d.emissao}});
    Tfrmcons_despesa c;
    c.show();
    testsupport::ScriptedDialogs dialogos;
    struct Caso {
        int ordem;
        QChar tecla;
        const char* texto;    // the whole value confirmed in the prompt
        int achado;           // 0: not found
        const char* mensagem; // when not found
    } casos[] = {
        {0, '5', "5", 51, nullptr},
        {0, '1', "1", 130, nullptr},
        {0, '1', "12", 120, nullptr},
        {0, '9', "9", 0, "Número da Despesa não Encontrado. Verifique..."},
        {1, 'A', "ALM", 51, nullptr},
        {1, 'A', "AL", 120, nullptr}, // ALFA, the newest first
        {1, 'B', "B", 0, "Nome do Fornecedor não Encontrado. Verifique..."},
        {2, '1', "12", 12, nullptr}, // the documents run down: "120" before "12"
        {2, '#', "#", 130, nullptr},
        {2, '4', "4", 0, "Número do Documento não Encontrado. Verifique..."},
        {3, '0', "01/04/2024", 120, nullptr},
        {3, '0', "02/04/2024", 0, "Emissão da Despesa não Encontrada. Verifique..."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto);
        c.selecionarOrdem(caso.ordem);
        c.janela().setCurrentRow(c.janela().rowCount() - 1);
        const int antes = c.janela().codigoAtual();
        dialogos.clear();
        const QString texto = QString::fromUtf8(caso.texto);
        dialogos.onDialog([texto](QDialog& d) {
            auto& prompt = dynamic_cast<TfrmConsulta&>(d);
            prompt.edtprocura->setText(texto);
            prompt.btnokClick();
            return int(QDialog::Accepted);
        });
        if (caso.mensagem)
            dialogos.answerOk();
        // The key as the user types it on the grid.
        QTest::keyClick(c.grade, caso.tecla.toLatin1());
        if (caso.mensagem) {
            EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(caso.mensagem));
            EXPECT_EQ(c.janela().codigoAtual(), antes);
        } else {
            EXPECT_EQ(c.janela().codigoAtual(), caso.achado);
        }
        EXPECT_EQ(dialogos.shown().size(), caso.mensagem ? 1u : 0u);
    }
}

KELMARIS_ON_BOTH_ENGINES(ConsultaDespesa);
