// Purchase requests: the typing rules of an item, the checks of a stored
// item, the last purchases of a material, the deletion of a request, the
// shortages of a production order and the carry-over of pending items.
#include "frames/relatorio_base.h"
#include "platform/ui/table_model.h"
#include "printing/ficha_solicitacao_ordem_compra.h"
#include "purchasing/solicitacao_ordem_compra.h"
#include "purchasing/telas_purchasing.h"
#include "purchasing/tests/fixtura_pedido_compra.h"
#include "purchasing/urel_mapa_solicitacao_compra_por_estrutura.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/pdf_teste.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/scripted_dialogs.h"
#include "services/repeticao.h"

#include <chrono>
#include <thread>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace solicitacao {
namespace {

TEST(RegrasSolicitacao, DigitacaoDasColunas)
{
    // A single letter or the whole word is taken in either case. Anything else becomes Pendente,
    // including empty text and a word cut short such as "autoriza".
    const struct {
        const char* texto;
        const char* status;
    } status[] = {{"e", "Entregue"},     {"E", "Entregue"},   {"entregue", "Entregue"}, {"a", "Autorizado"},
                  {"AUTORIZADO", "Autorizado"}, {"c", "Cancelado"}, {"x", "Pendente"},  {"", "Pendente"},
                  {"autoriza", "Pendente"}};
    for (const auto& c : status)
        EXPECT_EQ(StatusDigitado(QString::fromLatin1(c.texto)), QString::fromLatin1(c.status)) << c.texto;

    // The quantity is rounded to three decimals before it is checked: 1234.5678 becomes 1234.568,
    // while 0.0004 becomes zero and is refused. Since negative quantities are refused, -1 is free
    // to mean "refused" in this table.
    const struct {
        double digitada;
        double valor; // -1: refused
    } quantidades[] = {{2.5, 2.5}, {1234.5678, 1234.568}, {0.0004, -1}, {0, -1}, {-3, -1}, {7, 7}};
    for (const auto& c : quantidades) {
        const auto q = QuantidadeDigitada(c.digitada);
        if (c.valor < 0)
            EXPECT_FALSE(q.has_value()) << c.digitada;
        else
            EXPECT_DOUBLE_EQ(q.value_or(-1), c.valor) << c.digitada;
    }

    // Blank text is accepted and means no order, returned as a null QVariant inside a filled
    // optional. value_or(1) tells that apart from a refusal, which would give the non-null 1.
    EXPECT_TRUE(PedidoCompraDigitado(QStringLiteral("  ")).value_or(1).isNull());
    EXPECT_EQ(PedidoCompraDigitado(QStringLiteral("12")).value_or(QVariant()).toInt(), 12);
    // Zero is a number but no valid order, so it is refused like text that isn't a number. Only
    // blank text clears the field.
    EXPECT_FALSE(PedidoCompraDigitado(QStringLiteral("0")).has_value());
    EXPECT_FALSE(PedidoCompraDigitado(QStringLiteral("1x")).has_value());

    // The note follows the whole remark, however long it was typed.
    const QString longa(100, QLatin1Char('X'));
    EXPECT_EQ(ObservacaoCancelada(longa, 9), longa + QStringLiteral(" (Cancelado para Gerar Nova Solicitação. N° 9)"));
    EXPECT_EQ(ObservacaoCancelada(QStringLiteral("URGENTE"), 12),
              QStringLiteral("URGENTE (Cancelado para Gerar Nova Solicitação. N° 12)"));
}

TEST(RegrasSolicitacao, FaltasSomadasPorMaterial)
{
    // Material 5: two products of the order (3 × 2 + 1,5 × 4) against a
    // balance of 10; material 6 is covered; material 7 has no balance.
    const QList<LinhaExplosao> linhas = {
        {100, 5, QStringLiteral("PARAFUSO"), QStringLiteral("UN"), 10, 3, 2},
        {100, 6, QStringLiteral("CHAPA"), QStringLiteral("KG"), 50, 1, 2},
        {200, 7, QStringLiteral("TINTA"), QStringLiteral("L"), 0, 0.1234, 1},
        {200, 5, QStringLiteral("PARAFUSO"), QStringLiteral("UN"), 10, 1.5, 4},
    };
    // Each line's last two numbers are multiplied and the needs are summed by material. Material 5
    // needs 3 × 2 + 1.5 × 4 = 12, and its balance of 10 is taken off once, though it stands on
    // both lines, which leaves 2. Material 6 needs 2 of its 50 and drops out. Material 7 lacks
    // 0.1234, rounded to 0.12.
    const QList<Falta> faltas = FaltasDaOrdem(linhas);
    ASSERT_EQ(faltas.size(), 2);
    EXPECT_EQ(faltas[0].materiaPrima, 5);
    EXPECT_DOUBLE_EQ(faltas[0].necessidade, 12);
    EXPECT_DOUBLE_EQ(faltas[0].quantidade, 2);
    EXPECT_EQ(faltas[1].materiaPrima, 7);
    EXPECT_DOUBLE_EQ(faltas[1].quantidade, 0.12);
}

// Requests can be filled in two ways here: pendente() writes rows straight into the table, while
// item() goes through GravarItem and its checks. Materials 5 and 6 come from the base fixture.
class Solicitacao : public FixturaPedidoCompra {
protected:
    void SetUp() override
    {
        FixturaPedidoCompra::SetUp();
        // Adds a third material that no purchase order or entry uses until a test says so.
        material(7, "TINTA AZUL", 0, 0);
    }
    void solicitacao(int numero)
    {
        executar("INSERT INTO SOLICITACAO_ORDEM_COMPRA (EMPRESA, NUMERO, EMISSAO, USUARIO_SISTEMA) "
                 "VALUES (:E, :N, '2026-12-01', 1)", {{"E", EmpresaAtual}, {"N", numero}});
    }
    // Inserts an item without the checks of GravarItem, so a test can build states that it would
    // refuse, such as one material pending on two requests. An empty remark is stored as null.
    void pendente(int numero, int seq, int material, double quantidade, const QString& observacao = {},
                  const char* status = "Pendente")
    {
        executar("INSERT INTO IT_SOLICITACAO_ORDEM_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE, "
                 "STATUS_ORDEM_COMPRA, OBSERVACAO, DESCRICAO_MATERIA_PRIMA, UNIDADE_MATERIA_PRIMA) "
                 "VALUES (:E, :N, :S, :M, :Q, :ST, :O, 'MAT', 'UN')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}, {"M", material}, {"Q", quantidade},
                  {"ST", QString::fromLatin1(status)}, {"O", observacao.isEmpty() ? QVariant() : QVariant(observacao)}});
    }
    // A seq of 0 adds an item and any other value edits the stored one. A pedido of 0 means that
    // no purchase order is given.
    ResultadoItem item(int numero, int material, double quantidade, int pedido = 0, int seq = 0,
                       const QString& status = QStringLiteral("Pendente"))
    {
        Item i;
        i.status = status;
        i.empresa = EmpresaAtual;
        i.numero = numero;
        i.seq = seq;
        i.materiaPrima = material;
        // This description differs from the name in the product file, so a message shows where its
        // text came from. The duplicate message uses the typed "DESCR 5", while the one about
        // another request uses the filed "TINTA AZUL".
        i.descricao = QStringLiteral("DESCR %1").arg(material);
        i.quantidade = quantidade;
        i.pedidoCompra = pedido;
        // The remark is stored as "URGENTE çãO": plain letters become capitals and the accented
        // ones stay as typed. The blend of cases makes both visible.
        i.observacao = QStringLiteral("urgente ção");
        return GravarItem(banco, i);
    }
    // The request's items in SEQ order, as "seq|material|quantity|status|remark".
    QStringList itens(int numero)
    {
        // Reads through a second connection, which sees only what has been committed. A store that
        // forgot its commit would show up here as missing items.
        db::Database& outra = outraEstacao();
        db::Transaction tr(outra);
        db::Query q(tr, QStringLiteral("SELECT SEQ, MATERIA_PRIMA, QUANTIDADE, STATUS_ORDEM_COMPRA, OBSERVACAO "
                                       "FROM IT_SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("N"), numero);
        q.open();
        QStringList r;
        // A null remark and an empty one read the same, so these strings can't tell them apart.
        // The status is trimmed, and a whole quantity prints without decimals, 2.0 as 2.
        for (; !q.eof(); q.next())
            r << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(q.field(0).asInt())
                     .arg(q.field(1).asInt())
                     .arg(q.field(2).asDouble())
                     .arg(q.field(3).asString().trimmed(), q.field(4).isNull() ? QString() : q.field(4).asString());
        return r;
    }
    // Counts the current company's rows only. The table name is pasted in because SQL can't bind
    // it as a parameter.
    int contar(const char* tabela)
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(QString::fromLatin1(tabela)),
                   {{"E", EmpresaAtual}})
            .toInt();
    }
    // Production order 50: product 100 (3 units) and product 200 (2 units).
    // 100 consumes 2 of material 5 and 1,5432 of material 6; 200 consumes 1
    // of material 5 and holds sub-assembly 300 twice, which consumes 0,5 of 7.
    void ordemProducao()
    {
        // All three are of type '1', products and not raw materials, so they can't be requested
        // themselves. Only the materials in their compositions can.
        for (int p : {100, 200, 300})
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_MATERIA_PRIMA, INATIVO) "
                     "VALUES (:E, :C, :D, 'UN', '1', '1')",
                     {{"E", EmpresaAtual}, {"C", p}, {"D", QStringLiteral("PRODUTO %1").arg(p)}});
        executar("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, STATUS) VALUES (:E, 50, 'Pendente')", {{"E", EmpresaAtual}});
        executar("INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, QUANTIDADE) "
                 "VALUES (:E, 50, 1, 100, 'PRODUTO 100', 3)", {{"E", EmpresaAtual}});
        executar("INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, QUANTIDADE) "
                 "VALUES (:E, 50, 2, 200, 'PRODUTO 200', 2)", {{"E", EmpresaAtual}});
        // The composition's description, "COMP 5", differs from the product file's name. An
        // imported item is expected to carry the composition's text.
        const auto composicao = [this](int produto, int seq, int material, double quantidade) {
            executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, DESCRICAO_MATERIAL, QUANTIDADE) "
                     "VALUES (:E, :P, :S, :M, :D, :Q)",
                     {{"E", EmpresaAtual}, {"P", produto}, {"S", seq}, {"M", material},
                      {"D", QStringLiteral("COMP %1").arg(material)}, {"Q", quantidade}});
        };
        composicao(100, 1, 5, 2);
        composicao(100, 2, 6, 1.5432);
        composicao(200, 1, 5, 1);
        composicao(300, 1, 7, 0.5);
        executar("INSERT INTO PRODUTO_SUBCONJUNTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, SUBCONJUNTO, QUANTIDADE) "
                 "VALUES (:E, 200, 1, 300, 2)", {{"E", EmpresaAtual}});
        // Needs: 5 -> 3 × 2 + 2 × 1 = 8; 6 -> 3 × 1,5432 = 4,6296; 7 -> 2 × 2 × 0,5 = 2.
        executar("UPDATE PRODUTO SET SALDO = 3 WHERE EMPRESA = :E AND CADASTRO = 5", {{"E", EmpresaAtual}});
        // With balances of 3, 1 and 0 the shortages are 8 - 3 = 5 of material 5, 4.6296 - 1 =
        // 3.6296, rounded to 3.63, of material 6, and 2 of material 7. The import tests rely on
        // these figures.
        executar("UPDATE PRODUTO SET SALDO = 1 WHERE EMPRESA = :E AND CADASTRO = 6", {{"E", EmpresaAtual}});
        executar("UPDATE PRODUTO SET SALDO = 0 WHERE EMPRESA = :E AND CADASTRO = 7", {{"E", EmpresaAtual}});
    }
};

TEST_P(Solicitacao, NumeracaoEConferenciaDosItens)
{
    {
        // The block ends the transaction before the requests are inserted, so the second numbering
        // below starts with a fresh view of the table.
        db::Transaction tr(banco);
        EXPECT_EQ(ProximoNumeroSolicitacao(tr, EmpresaAtual), 1);
    }
    for (int n : {2, 3, 4})
        solicitacao(n);
    {
        // The next number is the highest plus one. Number 1 is still free, yet 5 is given, so gaps
        // are not filled.
        db::Transaction tr(banco);
        EXPECT_EQ(ProximoNumeroSolicitacao(tr, EmpresaAtual), 5);
    }
    cabecalho(70);
    linha(70, 6, 4);

    ASSERT_TRUE(item(3, 5, 2).gravado);
    // The first item of a request gets number 1. The edit further down relies on that when it
    // passes seq 1.
    EXPECT_EQ(itens(3), QStringList{QStringLiteral("1|5|2|Pendente|URGENTE çãO")});
    // The same material twice is refused and dropped; the loose material 1 may repeat.
    const ResultadoItem repetido = item(3, 5, 1);
    EXPECT_FALSE(repetido.gravado);
    // descartar tells the caller to drop the typed line, which goes further than merely refusing
    // it.
    EXPECT_TRUE(repetido.descartar);
    EXPECT_EQ(repetido.mensagem, QStringLiteral("O Material  DESCR 5  já se Encontra Lançado. Verifique..."));
    EXPECT_TRUE(item(3, 1, 1).gravado);
    EXPECT_TRUE(item(3, 1, 1).gravado);
    // Editing the stored item itself is no duplicate.
    EXPECT_TRUE(item(3, 5, 4, 0, 1).gravado);

    const struct {
        int pedido;
        const char* mensagem; // empty: stored
    } pedidos[] = {
        {0, ""},
        {99, "Nº do Pedido de Compra Inexistente. Verifique..."},
        {70, ""},
    };
    for (const auto& c : pedidos) {
        // The first case adds material 6. Material 5 has number 1 and the two lines of material 1
        // have 2 and 3, so it becomes item 4. The other cases edit item 4, because a new item of
        // the same material would be refused as a duplicate before its order number could be
        // tested.
        const ResultadoItem r = item(3, 6, 1, c.pedido, c.pedido == 0 ? 0 : 4);
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem)) << c.pedido;
        EXPECT_EQ(r.gravado, QByteArray(c.mensagem).isEmpty()) << c.pedido;
    }
    // Order 70 exists but holds material 6 and not 7. Finding the order is not enough: it must
    // contain the material.
    EXPECT_EQ(item(3, 7, 1, 70).mensagem,
              QStringLiteral("O Material NÃO se encontra Lançado no Pedido de Compra Nº 70. Verifique..."));
    // Material 6 is already on this request, yet the message is about the quantity, so the
    // quantity is checked before duplicates.
    EXPECT_EQ(item(3, 6, 0).mensagem, QStringLiteral("Quantidade do Material não Informado ou Inválido. Verifique..."));
    // A material not on file is dropped without a word.
    const ResultadoItem semCadastro = item(3, 999, 1);
    EXPECT_FALSE(semCadastro.gravado);
    EXPECT_TRUE(semCadastro.mensagem.isEmpty());

    // Pending on requests 4 and 2: the lowest other request is named.
    pendente(4, 1, 7, 1);
    // Inserted after request 4, so the answer 2 comes from the lowest number and not from the
    // order of insertion.
    pendente(2, 1, 7, 1);
    // Whatever the status the item is typed with.
    for (const char* status : {"Pendente", "Autorizado", "Cancelado"})
        EXPECT_EQ(item(3, 7, 1, 0, 0, QString::fromLatin1(status)).mensagem,
                  QStringLiteral(" O Material:   TINTA AZUL\n já se Encontra Lançado na Solicitação de Nº 2. Verifique..."))
            << status;
    db::Transaction tr(banco);
    // Asked on behalf of request 2, its own item is skipped and 4 is found. Without that
    // exclusion, every pending item would block its own request when edited.
    EXPECT_EQ(MaterialPendenteOutraSolicitacao(tr, EmpresaAtual, 2, 7)->numero, 4);
}

// Another station stores the same material, on this request or on another
// one, while this one stores its line: the checks run again after the other
// station's store, and this line is refused.
TEST_P(Solicitacao, AMaterialStoredMeanwhileByAnotherStationIsNotRequestedTwice)
{
    solicitacao(3);
    solicitacao(4);
    // When station B uses this same request, the refusal is the duplicate message. When it uses
    // request 4, the message names that request.
    const struct {
        int numeroB;
        QString mensagem;
    } casos[] = {
        {3, QStringLiteral("O Material  DESCR 7  já se Encontra Lançado. Verifique...")},
        {4, QStringLiteral(" O Material:   TINTA AZUL\n já se Encontra Lançado na Solicitação de Nº 4. Verifique...")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numeroB);
        // Clears the row left by the previous case, which would otherwise cause the refusal
        // without any concurrent store.
        executar("DELETE FROM IT_SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        db::Database estacaoB = open();
        db::Transaction trB(estacaoB, db::readCommittedNoWait());
        // Station B holds the lock on material 7 together with an insert that is not yet
        // committed. This station can't see that row until the commit, so a check made only before
        // getting the lock would find nothing and let the material through twice.
        TravarMaterialSolicitacao(trB, EmpresaAtual, 7);
        // Number 9 marks the row as station B's, since an item stored by this station on the empty
        // request would get number 1.
        db::Query insB(trB, QStringLiteral("INSERT INTO IT_SOLICITACAO_ORDEM_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, "
                                           "QUANTIDADE, STATUS_ORDEM_COMPRA) VALUES (:E, :N, 9, 7, 1, 'Pendente')"));
        insB.setInt(QStringLiteral("E"), EmpresaAtual);
        insB.setInt(QStringLiteral("N"), c.numeroB);
        insB.execute();
        // Set up before item() is called, because the commit has to fall while that call is
        // running. A plain commit after it would come too late, and one before it would leave
        // nothing to wait for.
        testsupport::ConfirmacaoAtrasada commitB(trB);
        const ResultadoItem r = item(3, 7, 2);
        // Waits until station B's commit is done, so that the query below sees its row and the
        // transaction isn't left in use when it goes out of scope.
        commitB.esperar();
        EXPECT_FALSE(r.gravado);
        EXPECT_EQ(r.mensagem, c.mensagem);
        // LIST joins all the rows with commas, so this one comparison shows both that station B's
        // row is there and that no second one was stored.
        EXPECT_EQ(ler("SELECT LIST(NUMERO || '/' || SEQ) FROM IT_SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :E",
                      {{"E", EmpresaAtual}}),
                  QStringLiteral("%1/9").arg(c.numeroB));
    }
}

TEST_P(Solicitacao, UltimasTresCompras)
{
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 11, 'BETA LTDA')", {{"E", EmpresaAtual}});
    // Stores a purchase invoice with a single item. The supplier and the date belong to the
    // invoice and the price to the item, so the last purchases have to be read from both tables.
    const auto compra = [this](int nota, int fornecedor, const QDate& data, int material, double valor) {
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, RECEBIMENTO) VALUES (:E, :N, :F, :D)",
                 {{"E", EmpresaAtual}, {"N", nota}, {"F", fornecedor}, {"D", QDateTime(data, QTime())}});
        executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, VALOR) VALUES (:E, :N, 1, :M, :V)",
                 {{"E", EmpresaAtual}, {"N", nota}, {"M", material}, {"V", valor}});
    };
    // The invoices are not entered in date order: February comes after March. The result can
    // therefore be right only if it is sorted by date.
    compra(1, 10, QDate(2026, 1, 5), 5, 1.1);
    compra(2, 11, QDate(2026, 3, 5), 5, 1.3);
    compra(3, 10, QDate(2026, 2, 5), 5, 1.2);
    compra(4, 11, QDate(2026, 3, 5), 5, 1.4); // same day: the higher invoice number first
    compra(5, 11, QDate(2026, 4, 1), 6, 9.99);
    db::Transaction tr(banco);
    const QList<Compra> quatro = UltimasCompras(tr, EmpresaAtual, 5);
    // Four purchases of material 5 exist and three come back, newest first. The two of 5 March are
    // ordered by invoice number, 1.4 before 1.3, then comes February's 1.2, and January's 1.1
    // falls off.
    ASSERT_EQ(quatro.size(), 3);
    EXPECT_DOUBLE_EQ(quatro[0].valor, 1.4);
    EXPECT_DOUBLE_EQ(quatro[1].valor, 1.3);
    EXPECT_DOUBLE_EQ(quatro[2].valor, 1.2);
    EXPECT_EQ(quatro[2].fornecedor, QStringLiteral("AÇO D'ÁGUA LTDA"));
    const QList<Compra> uma = UltimasCompras(tr, EmpresaAtual, 6);
    ASSERT_EQ(uma.size(), 1);
    EXPECT_EQ(uma[0].fornecedor, QStringLiteral("BETA LTDA"));
    // A material that was never bought gives an empty list and no error.
    EXPECT_TRUE(UltimasCompras(tr, EmpresaAtual, 7).isEmpty());
}

TEST_P(Solicitacao, ExclusaoDaSolicitacaoInteiraOuNada)
{
    solicitacao(1);
    pendente(1, 1, 5, 1);
    pendente(1, 2, 6, 1);
    {
        // Makes the write to the header of request 1 fail. It acts only inside this block, so the
        // same call can succeed afterwards.
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("SOLICITACAO_ORDEM_COMPRA"), EmpresaAtual, 1);
        EXPECT_THROW(ExcluirSolicitacao(banco, EmpresaAtual, 1), db::Error);
    }
    // After the failure the header and both items are still there, so the deletion is a single
    // transaction. Committing the items apart would leave a request without lines.
    EXPECT_EQ(contar("SOLICITACAO_ORDEM_COMPRA"), 1);
    EXPECT_EQ(contar("IT_SOLICITACAO_ORDEM_COMPRA"), 2);
    ExcluirSolicitacao(banco, EmpresaAtual, 1);
    EXPECT_EQ(contar("SOLICITACAO_ORDEM_COMPRA"), 0);
    EXPECT_EQ(contar("IT_SOLICITACAO_ORDEM_COMPRA"), 0);
}

TEST_P(Solicitacao, FaltasDaOrdemDeProducao)
{
    ordemProducao();
    solicitacao(1);
    solicitacao(2);
    // Material 6 is pending on request 1: listed, the others imported into 2.
    pendente(1, 1, 6, 1);
    {
        // The import fails while writing the items of request 2 and must leave none of them
        // behind. The run after this block then starts from an empty request.
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("IT_SOLICITACAO_ORDEM_COMPRA"), EmpresaAtual, 2);
        EXPECT_THROW(ImportarFaltas(banco, EmpresaAtual, 2, 50), db::Error);
    }
    EXPECT_TRUE(itens(2).isEmpty());
    // A refused material doesn't stop the import: material 6 is reported in recusadas, while the
    // shortages of 5 and 7 are stored.
    const ResultadoImportacao r = ImportarFaltas(banco, EmpresaAtual, 2, 50);
    ASSERT_EQ(r.recusadas.size(), 1);
    EXPECT_EQ(r.recusadas[0],
              QStringLiteral(" O Material:   CHAPA 3MM\n já se Encontra Lançado na Solicitação de Nº 1. Verifique..."));
    // The quantities are the shortages, not the needs: 8 - 3 = 5 of material 5 and 2 - 0 = 2 of
    // material 7. Material 7 is reached only through sub-assembly 300, so the import has to go
    // down into it.
    EXPECT_EQ(itens(2), (QStringList{QStringLiteral("1|5|5|Pendente|Ref. Ordem Producao n° 50"),
                                     QStringLiteral("2|7|2|Pendente|Ref. Ordem Producao n° 50")}));
    EXPECT_EQ(ler(QStringLiteral("SELECT DESCRICAO_MATERIA_PRIMA || '/' || UNIDADE_MATERIA_PRIMA FROM "
                                 "IT_SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :E AND NUMERO = 2 AND SEQ = 1"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("COMP 5/UN"));
    // Imported again: both are on the request now and nothing is added.
    const ResultadoImportacao outra = ImportarFaltas(banco, EmpresaAtual, 2, 50);
    // Materials 5 and 7 are refused because they are now on this request, and 6 because it is
    // still pending on request 1, which makes three.
    EXPECT_EQ(outra.recusadas.size(), 3);
    EXPECT_EQ(itens(2).size(), 2);

    // Balance 10 against a need of 12,3456 gives 2,35; 12,3456 gives nothing.
    executar("DELETE FROM IT_SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // Material 6 now needs 3 × 4.1152 = 12.3456. The items were deleted first, since a pending one
    // would be refused before its shortage counted.
    executar("UPDATE PRODUTO_COMPOSICAO SET QUANTIDADE = 4.1152 WHERE EMPRESA = :E AND PRODUTO = 100 AND SEQ = 2",
             {{"E", EmpresaAtual}});
    executar("UPDATE PRODUTO SET SALDO = 10 WHERE EMPRESA = :E AND CADASTRO = 6", {{"E", EmpresaAtual}});
    // 12.3456 - 10 = 2.3456, rounded to 2.35. The list runs by material, so index 1 is material 6.
    // value() returns an empty entry if the list is too short, which fails the check without
    // reading out of range.
    EXPECT_DOUBLE_EQ(ImportarFaltas(banco, EmpresaAtual, 2, 50).importadas.value(1).quantidade, 2.35);
    executar("DELETE FROM IT_SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("UPDATE PRODUTO SET SALDO = 12.3456 WHERE EMPRESA = :E AND CADASTRO = 6", {{"E", EmpresaAtual}});
    // Need and balance are now equal. The material must be left out, not listed with a quantity of
    // zero.
    for (const Falta& f : ImportarFaltas(banco, EmpresaAtual, 2, 50).importadas)
        EXPECT_NE(f.materiaPrima, 6);
}

TEST_P(Solicitacao, NovaSolicitacaoComOsPendentes)
{
    {
        db::Transaction tr(banco);
        EXPECT_EQ(GerarNovaSolicitacao(banco, EmpresaAtual, 1, QDate(2026, 12, 14)).numero, 0);
    }
    // With nothing pending the number returned is 0 and no empty header is stored. A caller has to
    // check for 0 before opening the new request.
    EXPECT_EQ(contar("SOLICITACAO_ORDEM_COMPRA"), 0);
    // A remark as long as one is typed: it stays whole with the note after it.
    const QString longa = QString(100, QLatin1Char('R'));
    for (int n : {3, 7, 8})
        solicitacao(n);
    // Request 7 is filled before request 3, yet the new one lists 3's item first, so the copy
    // follows the source numbers. The Entregue and Autorizado items further down must stay where
    // they are.
    pendente(7, 1, 6, 4, QStringLiteral("SETIMA"));
    pendente(3, 1, 5, 2, longa);
    pendente(3, 2, 7, 1, QString(), "Entregue");
    pendente(8, 1, 7, 5, QString(), "Autorizado");
    executar("UPDATE IT_SOLICITACAO_ORDEM_COMPRA SET NUMERO_PEDIDO_COMPRA = 70 WHERE EMPRESA = :E AND NUMERO = 7",
             {{"E", EmpresaAtual}});
    // Request 8 is the highest: the new one is 9. A failure on the second
    // source item leaves everything as it was.
    {
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("IT_SOLICITACAO_ORDEM_COMPRA"), EmpresaAtual, 4);
        EXPECT_THROW(GerarNovaSolicitacao(banco, EmpresaAtual, 1, QDate(2026, 12, 14)), db::Error);
    }
    // These are the three requests and four items set up above: the failed run left neither a
    // header 9 nor a copied item.
    EXPECT_EQ(contar("SOLICITACAO_ORDEM_COMPRA"), 3);
    EXPECT_EQ(contar("IT_SOLICITACAO_ORDEM_COMPRA"), 4);
    const ResultadoNovaSolicitacao r = GerarNovaSolicitacao(banco, EmpresaAtual, 1, QDate(2026, 12, 14));
    EXPECT_EQ(r.numero, 9);
    // Both items are found on this second run, so the failure didn't leave either source item
    // cancelled. A cancelled one would no longer count as pending.
    EXPECT_EQ(r.itens, 2);
    // The items are numbered from 1 again, and their remark names the source request in place of
    // the original remark, which stays on the source item.
    EXPECT_EQ(itens(9), (QStringList{QStringLiteral("1|5|2|Pendente|Importado da Ordem de Compra N° 3"),
                                     QStringLiteral("2|6|4|Pendente|Importado da Ordem de Compra N° 7")}));
    // Sorted by SEQ, the first row is the item from request 3. It had no purchase order, so
    // COALESCE turns its null into 0. The item from request 7 takes its order 70 along.
    EXPECT_EQ(ler(QStringLiteral("SELECT COALESCE(NUMERO_PEDIDO_COMPRA, 0) FROM IT_SOLICITACAO_ORDEM_COMPRA "
                                 "WHERE EMPRESA = :E AND NUMERO = 9 ORDER BY SEQ"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    EXPECT_EQ(ler(QStringLiteral("SELECT NUMERO_PEDIDO_COMPRA FROM IT_SOLICITACAO_ORDEM_COMPRA "
                                 "WHERE EMPRESA = :E AND NUMERO = 9 AND SEQ = 2"), {{"E", EmpresaAtual}}),
              QStringLiteral("70"));
    // The source item keeps its quantity and its whole 100-character remark with the note added,
    // and only its status changes. The delivered item of the same request is left alone.
    EXPECT_EQ(itens(3), (QStringList{QStringLiteral("1|5|2|Cancelado|") + longa +
                                         QStringLiteral(" (Cancelado para Gerar Nova Solicitação. N° 9)"),
                                     QStringLiteral("2|7|1|Entregue|")}));
    EXPECT_EQ(itens(7), QStringList{QStringLiteral("1|6|4|Cancelado|SETIMA (Cancelado para Gerar Nova Solicitação. N° 9)")});
    EXPECT_EQ(ler(QStringLiteral("SELECT USUARIO_SISTEMA FROM SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :E AND NUMERO = 9"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("1"));
}

// The map: the current company's items unless another company the user may
// open the screen in is chosen; a structure selects exactly its branch; a
// row of another company opens nothing.
TEST_P(Solicitacao, MapaPorEmpresaEstruturaEStatus)
{
    UsuarioAtual = 1;
    const int empresa = EmpresaAtual;
    // A second company with its own request, used to show that the map keeps the two apart.
    const int outra = proximaEmpresa();
    for (int e : {empresa, outra})
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, :I)",
                 {{"E", e}, {"I", QStringLiteral("EMPRESA %1").arg(e)}});
    // Material 6 lies in branch 01.02 and material 7 in 02.01. The branch itself is filed with
    // blanks in its unused levels, so the filter has to match the filled levels only.
    executar("UPDATE PRODUTO SET ESTRUTURA = '01.02.01.001' WHERE EMPRESA = :E AND CADASTRO = 6", {{"E", empresa}});
    executar("UPDATE PRODUTO SET ESTRUTURA = '02.01.01.001' WHERE EMPRESA = :E AND CADASTRO = 7", {{"E", empresa}});
    executar("INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) "
             "VALUES (:E, '01.02.  .   ', 'CHAPAS', 'Sintético', '1')", {{"E", empresa}});
    solicitacao(1);
    pendente(1, 1, 5, 1);
    pendente(1, 2, 6, 2);
    pendente(1, 3, 7, 3, QString(), "Entregue");
    executar("INSERT INTO SOLICITACAO_ORDEM_COMPRA (EMPRESA, NUMERO, EMISSAO) VALUES (:E, 4, '2026-12-01')", {{"E", outra}});
    executar("INSERT INTO IT_SOLICITACAO_ORDEM_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE, STATUS_ORDEM_COMPRA) "
             "VALUES (:E, 4, 1, 5, 9, 'Pendente')", {{"E", outra}});
    RegistrarTelasPurchasing();
    // Access is given for the current company only. The other one gets it later, after the refusal
    // has been seen.
    concederAcesso({QStringLiteral("frmrel_mapa_solicitacao_compra_por_estrutura")});
    testsupport::ScriptedDialogs dialogos;
    Tfrmrel_mapa_solicitacao_compra_por_estrutura mapa;
    mapa.show();
    // The model is fetched on each call because filtering may replace it, and the loop tolerates a
    // grid that has no model yet.
    const auto materiais = [&mapa] {
        QStringList r;
        auto* m = static_cast<ui::DataTableModel*>(mapa.dbsolicitacao->model());
        for (int i = 0; m && i < m->rowCount(); ++i)
            r << m->value(i, QStringLiteral("MATERIA_PRIMA")).toString();
        return r;
    };
    mapa.Filtrar();
    // Without a chosen company the other company's item must not appear. It would show as a second
    // 5.
    EXPECT_EQ(materiais(), (QStringList{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}));
    mapa.cbestrutura->setChecked(true);
    mapa.edtestrutura->definir(QStringLiteral("01.02.  .   "), QStringLiteral("CHAPAS"));
    mapa.Filtrar();
    EXPECT_EQ(materiais(), QStringList{QStringLiteral("6")});
    EXPECT_TRUE(FiltroRelatorio1.contains(QStringLiteral("Estrutura do Material ==>")));
    // The filters add up, so each one is switched off before the next is tried. Material 7 is
    // outside branch 01.02 and would otherwise be hidden from the status filter.
    mapa.cbestrutura->setChecked(false);
    mapa.cbstatus->setChecked(true);
    mapa.cbstatus_solicitacao->setCurrentText(QStringLiteral("Entregue"));
    mapa.Filtrar();
    EXPECT_EQ(materiais(), QStringList{QStringLiteral("7")});
    mapa.cbstatus->setChecked(false);

    // Another company: refused until the user may open the map there.
    mapa.cbempresa->setChecked(true);
    mapa.edtempresa->buscar(outra);
    dialogos.answerOk();
    // The filter is abandoned through SilentAbort after its message. A company the user has no
    // access to is reported in the same words as one that was not filled in.
    EXPECT_THROW(mapa.Filtrar(), ui::SilentAbort);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Empresa não Informado. Preencha o Campo para Continuar..."));
    concederAcessoEmpresa(outra, {QStringLiteral("frmrel_mapa_solicitacao_compra_por_estrutura")});
    // The company field is not filled again, as the choice made before the refusal is still in it.
    // Only the access has changed.
    mapa.Filtrar();
    ASSERT_EQ(materiais(), QStringList{QStringLiteral("5")});
    EXPECT_EQ(mapa.dbsolicitacao->model()->index(0, 1).data().toString(), QStringLiteral("01/12/2026"));
    // Enter on the row opens it, as the double click does.
    mapa.dbsolicitacao->setCurrentIndex(mapa.dbsolicitacao->model()->index(0, 0));
    mapa.dbsolicitacao->setFocus();
    dialogos.answerOk();
    QTest::keyClick(mapa.dbsolicitacao, Qt::Key_Return);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Esta solicitação pertence à empresa %1.").arg(outra));
}

// A production order's shortages imported into a request, carried over
// into a new one, listed by the map and printed.
TEST_P(Solicitacao, FaltasImportadasTransportadasListadasEImpressas)
{
    UsuarioAtual = 1;
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'METALURGICA TESTE')", {{"E", EmpresaAtual}});
    ordemProducao();
    solicitacao(1);
    const ResultadoImportacao importadas = ImportarFaltas(banco, EmpresaAtual, 1, 50);
    // No material is pending elsewhere here, so all three shortages go in: 5, 3.63 and 2.
    ASSERT_EQ(importadas.importadas.size(), 3);
    const ResultadoNovaSolicitacao nova = GerarNovaSolicitacao(banco, EmpresaAtual, 1, QDate(2026, 12, 14));
    // Request 1 is the only one, so the carry-over becomes request 2 and cancels the three items
    // on request 1.
    ASSERT_EQ(nova.numero, 2);
    EXPECT_EQ(nova.itens, 3);

    RegistrarTelasPurchasing();
    concederAcesso({QStringLiteral("frmrel_mapa_solicitacao_compra_por_estrutura")});
    testsupport::ScriptedDialogs dialogos;
    Tfrmrel_mapa_solicitacao_compra_por_estrutura mapa;
    mapa.cbstatus->setChecked(true);
    mapa.cbstatus_solicitacao->setCurrentText(QStringLiteral("Pendente"));
    mapa.Filtrar();
    auto* m = static_cast<ui::DataTableModel*>(mapa.dbsolicitacao->model());
    ASSERT_EQ(m->rowCount(), 3);
    // The items of both requests are in the table, but those of request 1 are cancelled, so the
    // Pendente filter leaves only rows of request 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m->value(i, QStringLiteral("NUMERO")).toInt(), 2);

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("solicitacao.pdf"));
    // The last argument limits the form to pending items. Because of it, request 1 counts as not
    // found at the end of the test, though its three cancelled items still exist.
    FichaSolicitacaoOrdemCompra ficha(EmpresaAtual, 2, true);
    ASSERT_TRUE(ficha.encontrado());
    ASSERT_TRUE(ficha.relatorio().savePdf(pdf));
    const QString texto = pdfteste::textoPdf(pdf);
    // The shortages come out with a decimal comma, 5 and 2 with three decimals. The text "3,63"
    // would also match 3,630, so this check doesn't fix the number of decimals for material 6.
    for (const char* esperado : {"Solicitação da Ordem de Compra", "METALURGICA TESTE", "COMP 5", "COMP 6", "COMP 7",
                                 "Pendente", "5,000", "3,63", "2,000"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The request the items came from prints nothing pending any more.
    FichaSolicitacaoOrdemCompra origem(EmpresaAtual, 1, true);
    EXPECT_FALSE(origem.encontrado());
}

// Instantiates the suite built on the database fixture. The two tests of RegrasSolicitacao are
// plain TESTs and run without it.
KELMARIS_ON_BOTH_ENGINES(Solicitacao);

} // namespace
} // namespace solicitacao
