// The sales order lookup: every search key's ordering read window by window
// in both directions, the status filters, typed searches (first row in the
// ordering in force, equality on number and date, the message per key), the
// empty list and the row colours.
#include "platform/db/transaction.h"
#include "platform/db/query.h"
#include <QRegularExpression>
#include "frames/formularios.h"
#include "sales/ucons_pedido_venda.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QDateTime>
#include <QRadioButton>
#include <QTableView>

using testsupport::ScriptedDialogs;

namespace {

QList<int> numerosDaJanela(JanelaConsulta& j, int desde = 0)
{
    QList<int> numeros;
    for (int i = desde; i < j.rowCount(); ++i)
        numeros << j.codigo(i);
    return numeros;
}

class ConsultaPedidos : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // Registered as the program registers it: the access check refuses a
        // screen whose name it does not know.
        RegistrarFormulario<Tfrmcons_pedido_venda>(QStringLiteral("Tfrmcons_pedido_venda"));
        cliente(1, "CARLOS", "222.333.444-05");
        cliente(2, "ANA", "111.444.777-35");
        pedido(1, 1, "2024-01-10", "Pendente", "OC-9");
        pedido(2, 2, "2024-01-10", "Faturado", "OC-1");
        pedido(3, 1, "2024-01-12", "Liberado", "AB");
        pedido(4, 99, "2024-01-11", "Cancelado", QVariant()); // customer not registered
        pedido(5, 2, "2024-01-12", "Programado", "OC-10");
        // Another company's order never shows.
        const int outra = testsupport::novaEmpresa();
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS) VALUES (:E, 6, 1, 'Pendente')",
                 {{"E", outra}});
    }
    void cliente(int codigo, const char* nome, const char* cnpj)
    {
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, :C, :N, :J)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", nome}, {"J", cnpj}});
    }
    void pedido(int numero, int cliente, const char* emissao, const char* status, const QVariant& ordemCompra)
    {
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, EMISSAO, STATUS, NUMERO_PEDIDO, TOTAL) "
                 "VALUES (:E, :N, :C, :D, :S, :O, :T)",
                 {{"E", EmpresaAtual},
                  {"N", numero},
                  {"C", cliente},
                  {"D", QDateTime(QDate::fromString(emissao, Qt::ISODate), QTime(0, 0))},
                  {"S", status},
                  {"O", ordemCompra},
                  {"T", numero * 10.5}});
    }
};

TEST_P(ConsultaPedidos, EachKeyOrdersTheListAndSlidesWindowByWindowBothWays)
{
    struct Caso {
        const char* caso;
        int chave;
        const char* status;
        QList<int> esperados;
        bool nomeLongo = false;
    };
    const Caso casos[] = {
        {"number, newest first", 0, "", {5, 4, 3, 2, 1}},
        {"issue date, newest first, then number", 1, "", {5, 3, 4, 2, 1}},
        {"customer name, an unknown customer first", 2, "", {4, 5, 2, 3, 1}},
        {"CNPJ/CPF", 3, "", {4, 5, 2, 3, 1}},
        {"purchase order", 4, "", {4, 3, 2, 5, 1}},
        {"pending by name", 2, "Pendente", {1}},
        {"released by number", 0, "Liberado", {3}},
        {"invoiced by date", 1, "Faturado", {2}},
        {"scheduled by purchase order", 4, "Programado", {5}},
        {"no cancelled filter: nothing", 0, "Cancelado", {4}},
        // The windows' bounds carry the register's longest names.
        {"customer name of 70 characters", 2, "", {4, 5, 2, 3, 1}, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.caso);
        if (caso.nomeLongo)
            executar("UPDATE CLIENTE SET NOME = :N WHERE EMPRESA = :E AND CADASTRO = 2",
                     {{"E", EmpresaAtual}, {"N", QStringLiteral("ANA") + QString(67, u'Z')}});
        auto estado = std::make_shared<EstadoConsultaPedido>();
        estado->status = QString::fromUtf8(caso.status);
        DeclaracaoConsulta d = Tfrmcons_pedido_venda::declaracao(estado);
        d.tamanhoJanela = 2;
        JanelaConsulta j(banco, d);
        // Every window of a key other than the number walks the key's index
        // alone, from its bound: the statement names the walk.
        const auto andaPeloIndice = [&] {
            if (caso.chave == 0)
                return;
            EXPECT_TRUE(j.ultimoSql().contains(QStringLiteral(" PLAN (P ORDER "))) << j.ultimoSql().toStdString();
            db::Transaction tr(banco);
            const QString plano = db::Query(tr, j.ultimoSql()).plan();
            const QRegularExpression caminhada(QStringLiteral("^PLAN \\(P ORDER \\w+\\)$"),
                                               QRegularExpression::MultilineOption);
            EXPECT_TRUE(caminhada.match(plano).hasMatch()) << plano.toStdString();
        };
        j.definirOrdem(caso.chave);
        j.listar(QString());
        andaPeloIndice();
        QList<int> adiante = numerosDaJanela(j);
        for (j.setCurrentRow(j.rowCount() - 1); j.descer(); j.setCurrentRow(j.rowCount() - 1))
            adiante << numerosDaJanela(j, 1);
        andaPeloIndice();
        EXPECT_EQ(adiante, caso.esperados);
        // Back up from the last window to the first row.
        QList<int> atras = numerosDaJanela(j);
        while (j.subir())
            atras = numerosDaJanela(j) + atras;
        andaPeloIndice();
        EXPECT_EQ(atras.mid(atras.size() - caso.esperados.size()), caso.esperados);
        EXPECT_EQ(atras.first(), caso.esperados.first());
    }
}

// The name and CNPJ/CPF the lists order by follow the customer's register:
// registered late, renamed, given another CNPJ/CPF, removed, an order moved
// to another customer.
TEST_P(ConsultaPedidos, TheCustomerOrderingsFollowTheCustomersRegister)
{
    const auto lista = [this](int chave, const char* status) {
        auto estado = std::make_shared<EstadoConsultaPedido>();
        estado->status = QString::fromUtf8(status);
        JanelaConsulta j(banco, Tfrmcons_pedido_venda::declaracao(estado));
        j.definirOrdem(chave);
        j.listar(QString());
        QStringList linhas;
        for (int i = 0; i < j.rowCount(); ++i)
            linhas << QStringLiteral("%1 %2 %3")
                          .arg(j.codigo(i))
                          .arg(j.value(i, j.columnIndex("NOME_CLIENTE")).toString(),
                               j.value(i, j.columnIndex("CNPJ_CPF")).toString());
        return linhas;
    };
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 99, 'BETO', '000.000.001-91')",
             {{"E", EmpresaAtual}});
    EXPECT_EQ(lista(2, ""), (QStringList{"5 ANA 111.444.777-35", "2 ANA 111.444.777-35", "4 BETO 000.000.001-91",
                                         "3 CARLOS 222.333.444-05", "1 CARLOS 222.333.444-05"}));
    EXPECT_EQ(lista(3, ""), (QStringList{"4 BETO 000.000.001-91", "5 ANA 111.444.777-35", "2 ANA 111.444.777-35",
                                         "3 CARLOS 222.333.444-05", "1 CARLOS 222.333.444-05"}));
    executar("UPDATE CLIENTE SET NOME = 'ZILDA', CNPJ_CPF = '999.444.777-35' WHERE EMPRESA = :E AND CADASTRO = 2",
             {{"E", EmpresaAtual}});
    executar("DELETE FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}});
    EXPECT_EQ(lista(2, ""), (QStringList{"3  ", "1  ", "4 BETO 000.000.001-91", "5 ZILDA 999.444.777-35",
                                         "2 ZILDA 999.444.777-35"}));
    EXPECT_EQ(lista(2, "Programado"), QStringList{"5 ZILDA 999.444.777-35"});
    executar("UPDATE PEDIDO_VENDA SET CLIENTE = 99 WHERE EMPRESA = :E AND NUMERO = 3", {{"E", EmpresaAtual}});
    executar("UPDATE CLIENTE SET CADASTRO = 98 WHERE EMPRESA = :E AND CADASTRO = 99", {{"E", EmpresaAtual}});
    // Order 3 moved to 99, and 99 then renumbered: both of its orders lose the name.
    EXPECT_EQ(lista(3, ""), (QStringList{"4  ", "3  ", "1  ", "5 ZILDA 999.444.777-35", "2 ZILDA 999.444.777-35"}));
}

TEST_P(ConsultaPedidos, OpensByCustomerWithEveryStatusAndFiltersByTheStatusKeys)
{
    ScriptedDialogs dialogos;
    CodigoSelecionado = 0;
    Tfrmcons_pedido_venda c;
    c.show();
    EXPECT_TRUE(c.cbcliente->isChecked());
    EXPECT_TRUE(c.rbpedidos_todos->isChecked());
    EXPECT_EQ(numerosDaJanela(c.janela()), (QList<int>{4, 5, 2, 3, 1}));
    // An unknown customer lists with empty name and CNPJ/CPF.
    EXPECT_TRUE(c.janela().value(0, c.janela().columnIndex("NOME_CLIENTE")).isNull());
    // "Emissão" shows the issue date alone, not the midnight of its timestamp.
    EXPECT_EQ(c.modelo().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Emissão"));
    for (int linha = 0; linha < c.modelo().rowCount(); ++linha) {
        const QString emissao = c.modelo().data(c.modelo().index(linha, 1), Qt::DisplayRole).toString();
        EXPECT_TRUE(QDate::fromString(emissao, QStringLiteral("dd/MM/yyyy")).isValid()) << emissao.toStdString();
    }
    // Row colours by status: invoiced red, scheduled blue, released green, others the grid's.
    const auto cor = [&c](int linha) {
        return c.modelo().data(c.modelo().index(linha, 0), Qt::ForegroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(cor(1), QColor(0, 0, 255));
    EXPECT_EQ(cor(2), QColor(255, 0, 0));
    EXPECT_EQ(cor(3), QColor(0, 128, 0));
    EXPECT_FALSE(c.modelo().data(c.modelo().index(0, 0), Qt::ForegroundRole).isValid());

    QTest::keyClick(c.grade, Qt::Key_F8);
    EXPECT_TRUE(c.rbpedidos_pendentes->isChecked());
    EXPECT_EQ(numerosDaJanela(c.janela()), QList<int>{1});
    QTest::keyClick(c.grade, Qt::Key_F2);
    EXPECT_TRUE(c.cbnumero->isChecked());
    EXPECT_FALSE(c.cbcliente->isChecked());
    QTest::keyClick(c.grade, Qt::Key_F10);
    EXPECT_EQ(numerosDaJanela(c.janela()), QList<int>{2});
    QTest::keyClick(c.grade, Qt::Key_F7);
    EXPECT_EQ(numerosDaJanela(c.janela()), (QList<int>{5, 4, 3, 2, 1}));
    // Ctrl+Delete deletes nothing; Enter answers the current row.
    QTest::keyClick(c.grade, Qt::Key_Delete, Qt::ControlModifier);
    c.janela().setCurrentRow(1);
    QTest::keyClick(c.grade, Qt::Key_Return);
    EXPECT_EQ(CodigoSelecionado, 4);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PEDIDO_VENDA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "5");
}

TEST_P(ConsultaPedidos, TypedSearchFindsTheFirstMatchingRowOrSaysWhatWasNotFound)
{
    ScriptedDialogs dialogos;
    Tfrmcons_pedido_venda c;
    c.show();
    const auto atual = [&c] { return c.janela().codigoAtual(); };
    struct Caso {
        const char* caso;
        int chave; // -1 none ticked
        const char* status;
        QChar tecla;
        const char* resto;
        int esperado;        // 0: not found
        const char* rotulo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"name begins with", 2, "", 'C', "AR", 3, "Razão Social / Nome do Cliente", nullptr},
        {"name not found", 2, "", 'Z', "", 0, "Razão Social / Nome do Cliente",
         "Nome do Cliente não Encontrado. Verifique..."},
        {"number equal", 0, "", '2', "", 2, "Número", nullptr},
        {"number outside the status filter", 0, "Pendente", '2', "", 0, "Número",
         "Número do Pedido não Encontrado. Verifique..."},
        {"issue date equal", 1, "", '1', "1012024", 4, "Emissão", nullptr},
        {"issue date without orders", 1, "", '1', "3012024", 0, "Emissão",
         "Emissão do Pedido não Encontrado. Verifique..."},
        {"CNPJ/CPF", 3, "", '2', "2233344405", 3, "CNPJ / CPF", nullptr},
        {"CNPJ/CPF not found", 3, "", '5', "2998224725", 0, "CNPJ / CPF", "CNPJ / CPF do Cliente não Encontrado. Verifique..."},
        {"purchase order", 4, "", 'O', "C-9", 1, "Ordem Compra", nullptr},
        {"purchase order not found", 4, "", 'X', "", 0, "Ordem Compra",
         "Número da Ordem de Compra não Encontrado. Verifique..."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.caso);
        if (QString::fromUtf8(caso.status).isEmpty())
            QTest::keyClick(c.grade, Qt::Key_F7);
        else
            QTest::keyClick(c.grade, Qt::Key_F8);
        c.selecionarOrdem(caso.chave);
        c.janela().setCurrentRow(c.janela().rowCount() - 1);
        const int antes = atual();
        QString rotulo;
        dialogos.onDialog(consultasteste::digitarNoPrompt(QString::fromUtf8(caso.resto), &rotulo));
        if (caso.mensagem)
            dialogos.answerOk();
        dialogos.clear();
        c.pesquisaDigitada(caso.tecla);
        EXPECT_EQ(rotulo, QString::fromUtf8(caso.rotulo));
        if (caso.mensagem) {
            ASSERT_EQ(dialogos.shown().size(), 1u);
            EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(caso.mensagem));
            EXPECT_EQ(atual(), antes); // the cursor stays
        } else {
            EXPECT_TRUE(dialogos.shown().empty());
            EXPECT_EQ(atual(), caso.esperado);
        }
    }
}

// A date finds the orders of that whole day and of no other: one at the
// day's last instant the engine holds, one at the next midnight, and a day
// whose only neighbour sits on that midnight.
TEST_P(ConsultaPedidos, IssueDateSearchTakesTheWholeDayUpToItsLastInstant)
{
    const auto inserir = [this](int numero, const char* emissao, const char* status) {
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, EMISSAO, STATUS) "
                 "VALUES (:E, :N, 1, CAST(:D AS TIMESTAMP), :S)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"D", emissao}, {"S", status}});
    };
    inserir(7, "2024-01-13 23:59:59.9999", "Pendente");
    inserir(8, "2024-01-15 00:00:00", "Pendente");
    inserir(9, "2024-01-13 12:00:00", "Faturado");
    const struct {
        const char* data;
        const char* status;
        int esperado; // 0: not found
    } casos[] = {
        {"13/01/2024", "", 7},         {"13/01/2024", "Pendente", 7}, {"13/01/2024", "Faturado", 9},
        {"14/01/2024", "", 0},         {"14/01/2024", "Pendente", 0}, {"15/01/2024", "", 8},
        {"15/01/2024", "Pendente", 8}, {"12/01/2024", "", 5},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.data) + " " + caso.status);
        EstadoConsultaPedido estado;
        estado.status = QString::fromUtf8(caso.status);
        estado.ordemLista = 1;
        EXPECT_EQ(LocalizarPedidoVenda(banco, estado, 1, QString::fromLatin1(caso.data)), caso.esperado != 0);
        EXPECT_EQ(estado.achado ? estado.numeroAchado : 0, caso.esperado);
    }
}

TEST_P(ConsultaPedidos, WithNoKeyTickedTheListKeepsItsOrderAndTheSearchLooksInThePurchaseOrder)
{
    ScriptedDialogs dialogos;
    Tfrmcons_pedido_venda c;
    c.show();
    // Unticking the customer key: the list stays in customer order.
    c.cbcliente->setChecked(false);
    c.ordemClicada(2);
    EXPECT_EQ(numerosDaJanela(c.janela()), (QList<int>{4, 5, 2, 3, 1}));
    // "OC-1" begins "OC-1" and "OC-10": the first in customer order is 5.
    QString rotulo;
    dialogos.onDialog(consultasteste::digitarNoPrompt("C-1", &rotulo));
    c.pesquisaDigitada('O');
    EXPECT_EQ(rotulo, "Ordem Compra");
    EXPECT_EQ(c.janela().codigoAtual(), 5);
    EXPECT_EQ(c.janela().codigo(0), 5);
    // Sliding back from there still follows the customer order.
    EXPECT_TRUE(c.janela().subir());
    EXPECT_EQ(c.janela().codigo(c.janela().rowCount() - 1), 4);
}

TEST_P(ConsultaPedidos, SairLeavesTheCallersZeroAndAnEmptyListAnswersNoOrder)
{
    ScriptedDialogs dialogos;
    CodigoSelecionado = 0;
    {
        Tfrmcons_pedido_venda c;
        c.show();
        ASSERT_GT(c.janela().rowCount(), 0);
        c.btnSair->click();
        EXPECT_EQ(CodigoSelecionado, 0);
    }
    EmpresaAtual = testsupport::novaEmpresa();
    Tfrmcons_pedido_venda c;
    c.show();
    EXPECT_EQ(c.janela().rowCount(), 0);
    CodigoSelecionado = 77;
    c.btnVoltar->click();
    EXPECT_EQ(CodigoSelecionado, 0);
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(ConsultaPedidos);
