// Service orders: the item checks, the price proposal and the order totals;
// settlements per size with second quality, the excess, reversals and the
// supplier's payables; the two screens on their main paths.
#include "payables/condicao_pagamento_pagar.h"
#include "production/ordem_servico.h"
#include "production/telas_production.h"
#include "production/umov_ordem_servico.h"
#include "production/umov_ordem_servico_baixa_por_fornecedor.h"
#include "production/umov_ordem_producao_faccao_baixa_grade_produto.h"
#include "production/umov_ordem_producao_faccao_grade_produto.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/recusa_banco.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// Builds the quantities from pairs of size number and value. Sizes count from 1 and the array from
// 0, so {2, 3} puts 3 at index 1. Sizes not named stay 0, and a size named twice keeps its last
// value. The number must lie between 1 and TamanhosOrdemServico, as it is used as an index
// directly.
QuantidadesOrdemServico tamanhos(std::initializer_list<std::pair<int, double>> valores)
{
    QuantidadesOrdemServico q{};
    for (const auto& [n, v] : valores)
        q[static_cast<size_t>(n - 1)] = v;
    return q;
}

// A size dialog as the user meets it: shown, its first size in focus.
template <typename Dialogo>
Dialogo& aberto(QDialog& janela)
{
    // The cast to a reference throws std::bad_cast when another kind of dialog was opened, so a
    // wrong dialog cannot pass for the expected one.
    auto& d = dynamic_cast<Dialogo&>(janela);
    d.show();
    // Focus is given to an active window while its events are handled. Without these two steps
    // teclar could find no focused input.
    d.activateWindow();
    QApplication::processEvents();
    return d;
}
// Types each value over the focused input and moves on with Enter; then
// the given key (F10 records, Esc leaves).
void teclar(QDialog& janela, const QStringList& valores, Qt::Key fim)
{
    // The focused input is looked up again for each value, because the Enter at the end of the
    // turn moves on to the next one. The values therefore follow the dialog's focus order, and a
    // size to be skipped still needs its "0".
    for (const QString& v : valores) {
        auto* e = qobject_cast<QLineEdit*>(janela.focusWidget());
        // Stops at the first value that has nowhere to go. The message names it, which tells how
        // far the focus got.
        if (!e) {
            ADD_FAILURE() << "no input in focus before " << v.toStdString();
            return;
        }
        // The input may already hold a formatted number such as "2,000". Selected first, it is
        // replaced by the typed text instead of being extended.
        e->selectAll();
        QTest::keyClicks(e, v);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    }
    // After the last Enter the focus may be on a widget that is not a line edit, or on none. The
    // closing key then goes to that widget or to the dialog itself.
    QTest::keyClick(janela.focusWidget() ? janela.focusWidget() : &janela, fim);
    QApplication::processEvents();
}

// Fixture for the database tests. Each starts from a company with a grid of three sizes (1 is P, 2
// is M, 3 is G), colour 3, supplier 40, customer 7, processes 1 and 2, and product 100 on that
// grid. Orders and items are added by each test. The helpers item, baixar and estornar run the
// production functions in a transaction of their own and commit, so a following read sees what was
// stored.
class OrdemServico : public TesteComModulo {
protected:
    void SetUp() override
    {
        // The base fixture goes first here and last in TearDown, so the inserts below and the
        // cleanup both run while its set-up stands.
        TesteComModulo::SetUp();
        // A global of the program, not of the fixture: TearDown calls ReiniciarEsperaRegistro so
        // that the shortened value does not outlive the test.
        PrimeiraEsperaRegistroMs = 10;
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'FACCAO TESTE')", {{"E", EmpresaAtual}});
        executar("INSERT INTO GRADE_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TAMANHO_01, TAMANHO_02, TAMANHO_03) "
                 "VALUES (:E, 1, 'ADULTO', 'P', 'M', 'G')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 3, 'AZUL')", {{"E", EmpresaAtual}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, PLANO_CONTAS) VALUES (:E, 40, 'FACCAO SILVA', "
                 "'2.1.01')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 7, 'LOJA MODA')", {{"E", EmpresaAtual}});
        for (int processo : {1, 2})
            executar("INSERT INTO PROCESSO_PRODUCAO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, :D)",
                     {{"E", EmpresaAtual}, {"C", processo}, {"D", processo == 1 ? "COSTURA" : "BORDADO"}});
        // Comes after the grid's insert, since the product refers to grid 1.
        produto(100, 1);
        // Opened after the company's PARSIS row exists. A test that updates PARSIS later calls
        // this again, so that the change is taken up.
        dm->AbrirParametrosEmpresa();
        // A fixed clock makes dates predictable: the settlement screen's payables are expected to
        // carry 10 May 2024, which differs from the order's own date of 2 May.
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 5, 10), QTime(8, 0)); });
    }
    void TearDown() override
    {
        // These hooks are globals, and some tests set them to lambdas that capture local variables
        // by reference. Left in place, they would point at variables that ended with the test.
        AbrirGradeOrdemServico = nullptr;
        AbrirBaixaGradeOrdemServico = nullptr;
        AbrirEstornoGradeOrdemServico = nullptr;
        ReiniciarEsperaRegistro();
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }

    // Stores a product whose description and reference derive from its code: 101 becomes 'CAMISA
    // 101' and 'REF101'. A grid of 0 is stored as null, which is how a product without sizes is
    // made.
    void produto(int codigo, int grade, const char* tipo = "2")
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, INATIVO, REFERENCIA, "
                 "GRADE_PRODUTO) VALUES (:E, :C, :D, 'PC', :T, '1', :R, :G)",
                 {{"E", EmpresaAtual},
                  {"C", codigo},
                  {"D", QStringLiteral("CAMISA %1").arg(codigo)},
                  {"T", tipo},
                  {"R", QStringLiteral("REF%1").arg(codigo)},
                  {"G", grade > 0 ? QVariant(grade) : QVariant()}});
    }
    // Stores the header alone, straight into the table and already 'Pendente'. Its quantity and
    // total are filled later by the items' rules. The supplier is a QVariant so that a null one
    // can be given, and the delivery forecast takes the same date as the issue.
    void ordem(int numero, const QVariant& fornecedor = 40, const QDate& emissao = QDate(2024, 5, 2))
    {
        executar("INSERT INTO ORDEM_SERVICO (EMPRESA, NUMERO, EMISSAO, PREVISAO_ENTREGA, FORNECEDOR, CLIENTE, "
                 "PROCESSO_PRODUCAO, STATUS) VALUES (:E, :N, :D, :D, :F, 7, 1, 'Pendente')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"D", emissao}, {"F", fornecedor}});
    }
    // An item stored through the order screen's rules.
    ResultadoItemMovimento item(int numero, const QuantidadesOrdemServico& q, double valor, int seq = 0,
                                int prod = 100, int cor = 3)
    {
        ItemMovimento i;
        i.empresa = EmpresaAtual;
        i.numero = numero;
        // Sequence 0 asks for a new row; another value edits the stored row of that sequence.
        i.seq = seq;
        i.novo = seq == 0;
        i.valores.insert(QStringLiteral("PRODUTO"), prod);
        i.valores.insert(QStringLiteral("COR"), cor);
        // The column names carry the size in two digits, so size 3 goes to
        // QUANTIDADE_TAMANHO_GRADE_03. The sizes at 0 are sent too, so an edit replaces the whole
        // set of quantities and does not add to the stored one.
        for (int n = 1; n <= TamanhosOrdemServico; ++n)
            i.valores.insert(QStringLiteral("QUANTIDADE_TAMANHO_GRADE_%1").arg(n, 2, 10, QLatin1Char('0')),
                             q[static_cast<size_t>(n - 1)]);
        i.valores.insert(QStringLiteral("VALOR"), valor);
        // An edit also needs the row as it was before. The stored product tells the rules whether
        // the product is being replaced, and the stored quantity is what the new one takes the
        // place of. Both are read before the transaction below begins.
        if (!i.novo) {
            i.last.insert(QStringLiteral("PRODUTO"), ler("SELECT PRODUTO FROM IT_ORDEM_SERVICO WHERE EMPRESA = :E AND "
                                                         "NUMERO = :N AND SEQ = :S",
                                                         {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}}).toInt());
            i.last.insert(QStringLiteral("QUANTIDADE"),
                          ler("SELECT QUANTIDADE FROM IT_ORDEM_SERVICO WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S",
                              {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}})
                              .toDouble());
        }
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ResultadoItemMovimento r =
            GravarItemMovimento(tr, DeclaracaoItensOrdemServico(false), i, RegrasItemOrdemServico({}));
        // A refusal comes back as a message in the result, not as an exception, so this commit
        // runs in that case too. The tests then compare the totals to show that the refused item
        // left nothing behind.
        tr.commit();
        return r;
    }
    // A column name cannot be a bound parameter, so it is put into the text with arg, while the
    // company, order and sequence stay bound.
    QString coluna(const QString& col, int numero, int seq = 1)
    {
        return ler(QStringLiteral("SELECT %1 FROM IT_ORDEM_SERVICO WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S")
                       .arg(col),
                   {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}});
    }
    // Text that is not a number converts to 0, so a null column, read as "<null>", looks the same
    // as a stored 0 here. Use coluna where the difference matters.
    double valor(const QString& col, int numero, int seq = 1) { return coluna(col, numero, seq).toDouble(); }
    // First/second quality settled of size n of item 1 of order 1.
    QString baixado(int n)
    {
        // The second quality has its own column with the suffix _2. Size 2 reads
        // QUANTIDADE_BAIXADA_GRADE_02 and QUANTIDADE_BAIXADA_GRADE_02_2, and 3 and 2 pieces give
        // "3/2".
        const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        return QString::number(valor("QUANTIDADE_BAIXADA_GRADE_" + nn, 1)) + "/" +
               QString::number(valor("QUANTIDADE_BAIXADA_GRADE_" + nn + "_2", 1));
    }
    // Gives the header's pieces and amount as "15/150". Going through a double drops the decimals'
    // trailing zeros, so the text does not depend on how a column is formatted when read.
    QString totais(int numero)
    {
        const QVariantMap p{{"E", EmpresaAtual}, {"N", numero}};
        return QString::number(ler("SELECT QUANTIDADE FROM ORDEM_SERVICO WHERE EMPRESA = :E AND NUMERO = :N", p).toDouble()) +
               QLatin1Char('/') +
               QString::number(ler("SELECT TOTAL FROM ORDEM_SERVICO WHERE EMPRESA = :E AND NUMERO = :N", p).toDouble());
    }
    // Settles item 1 of the order: q in first quality, q2 in second. The optional base lets the
    // settlement run on another connection, as a second station would.
    ResultadoBaixaOrdemServico baixar(int numero, const QuantidadesOrdemServico& q,
                                      const QuantidadesOrdemServico& q2 = {}, db::Database* base = nullptr)
    {
        db::Transaction tr(base ? *base : banco, db::readCommittedNoWait());
        const ResultadoBaixaOrdemServico r = BaixarItemOrdemServico(tr, EmpresaAtual, numero, 1, q, q2);
        tr.commit();
        return r;
    }
    // Takes a single set of quantities, with no split by quality: how each size divides between
    // the two settled columns is decided by the function called. The flag titulos makes existing
    // payables of the order stop the reversal.
    ResultadoBaixaOrdemServico estornar(int numero, const QuantidadesOrdemServico& q, bool titulos = false)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ResultadoBaixaOrdemServico r = EstornarItemOrdemServico(tr, EmpresaAtual, numero, 1, q, titulos);
        tr.commit();
        return r;
    }
    // A payable of the order, found by type 'OS', supplier 40, series '1' and the order's number.
    // These are the same values that the settlement screen hands over, and the balance equals the
    // amount, as nothing has been paid.
    void titulo(int numero, double v)
    {
        executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO) "
                 "VALUES (:E, 'OS', 40, :N, '1', 1, :V, :V)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"V", v}});
    }
};

// Most cases spoil two fields at once. The message that comes back then shows which check runs
// first, not merely that a check exists.
TEST(RegrasOrdemServico, ItemChecksComeInTheirOrder)
{
    // An item that passes each check; the cases below start from it and change what they need.
    ConferenciaItemOrdemServico ok;
    ok.produto = 100;
    ok.cor = 3;
    ok.gradeExiste = true;
    ok.referencia = QStringLiteral("REF100");
    ok.descricao = QStringLiteral("CAMISA");
    ok.quantidade = 5;
    ok.valor = 2.5;
    struct Caso {
        std::function<void(ConferenciaItemOrdemServico&)> mudar;
        const char* mensagem;
    };
    // With colour and quantity both missing the colour is reported; with grid and price, the grid;
    // with a replaced product and no quantity, the replacement; with quantity and price, the
    // quantity. Changing the order of the checks breaks one of these rows.
    const Caso casos[] = {
        {[](auto&) {}, ""},
        {[](auto& c) { c.cor = 0; c.quantidade = 0; }, "Cor do Produto não informado. Verifique..."},
        {[](auto& c) { c.gradeExiste = false; c.valor = 0; },
         "O Produto REF100 CAMISA não possuí nenhuma Grade Cadastrada. Verifique..."},
        {[](auto& c) { c.produtoAnterior = 90; c.quantidade = 0; },
         "Para alterar um Produto na Ordem de Serviço é Necessário Informar a Grade. Verifique..."},
        // Sizes entered again for the new product: the replacement passes.
        {[](auto& c) { c.produtoAnterior = 90; c.gradeConfirmada = true; }, ""},
        {[](auto& c) { c.quantidade = 0; c.valor = 0; }, "Quantidade do Produto não informado. Verifique..."},
        {[](auto& c) { c.valor = 0; }, "Valor do Serviço não informado. Verifique..."},
    };
    for (const Caso& c : casos) {
        // A fresh copy for each case keeps one case's changes out of the next.
        ConferenciaItemOrdemServico x = ok;
        c.mudar(x);
        EXPECT_EQ(ConferirItemOrdemServico(x), QString::fromUtf8(c.mensagem));
    }
}

// The split depends on whether the reversal fits in the first quality. If it does, the second
// quality is left alone; if it does not, the second quality is used up first and the first gives
// the rest.
TEST(RegrasOrdemServico, ReversalTakesSecondQualityFirstBeyondTheFirstQuality)
{
    struct Caso {
        double r, b, b2, primeira, segunda;
    };
    // In each row: asked, first and second quality settled, then what must remain of both. Taking
    // 4 of 3/2 exceeds the 3, so the second gives its 2 and the first the other 2, leaving 1/0.
    // Taking 2 of 3/2 fits, so it leaves 1/2. Taking 3 of 1/5 comes wholly from the second and
    // leaves 1/2.
    for (const Caso& c : {Caso{4, 3, 2, 1, 0}, Caso{2, 3, 2, 1, 2}, Caso{3, 1, 5, 1, 2}, Caso{3, 3, 0, 0, 0},
                          Caso{5, 3, 2, 0, 0}}) {
        const SaldoTamanhoOrdemServico s = EstornarTamanhoOrdemServico(c.r, {c.b, c.b2});
        EXPECT_DOUBLE_EQ(s.primeira, c.primeira) << c.r << " of " << c.b << "/" << c.b2;
        EXPECT_DOUBLE_EQ(s.segunda, c.segunda) << c.r << " of " << c.b << "/" << c.b2;
        // Never more taken back than asked, never a piece moved between qualities.
        EXPECT_DOUBLE_EQ(c.b + c.b2 - s.primeira - s.segunda, c.r);
    }
}

TEST(RegrasOrdemServico, SettlementAmountPaysSecondQualityAtHalfWhenAsked)
{
    const QuantidadesOrdemServico primeira = tamanhos({{2, 3}});
    const QuantidadesOrdemServico segunda = tamanhos({{2, 2}});
    // Three pieces at 10 and two at half price: 30 + 10 = 40. With the switch off, the five pieces
    // are paid in full.
    EXPECT_DOUBLE_EQ(ValorBaixaOrdemServico(10, primeira, segunda, true), 40.0);
    EXPECT_DOUBLE_EQ(ValorBaixaOrdemServico(10, primeira, segunda, false), 50.0);
    // The rounding comes at the end, on the sum: 3 x 0.35 + 0.175 = 1.225, which becomes 1.23.
    EXPECT_DOUBLE_EQ(ValorBaixaOrdemServico(0.35, tamanhos({{1, 3}}), tamanhos({{1, 1}}), true), 1.23);
    // The start date is checked on its own, then the end date, then their order. A period of a
    // single day is valid, as the last of these checks shows.
    EXPECT_EQ(ConferirPeriodoOrdemServico(QDate(), QDate(2024, 1, 1)),
              QStringLiteral("Data Inicial não Informada ou Inválida. Verifique..."));
    EXPECT_EQ(ConferirPeriodoOrdemServico(QDate(2024, 1, 1), QDate()),
              QStringLiteral("Data Final não Informada ou Inválida. Verifique..."));
    EXPECT_FALSE(ConferirPeriodoOrdemServico(QDate(2024, 2, 1), QDate(2024, 1, 1)).isEmpty());
    EXPECT_TRUE(ConferirPeriodoOrdemServico(QDate(2024, 1, 1), QDate(2024, 1, 1)).isEmpty());
}

// The price is reached in two steps: the product's service row names a material, and that
// material's own record names the process. For process 1 this leads through material 500 to 1.75,
// for process 2 through 501 to 0.9.
TEST_P(OrdemServico, PriceComesFromTheServiceOfTheOrdersProcess)
{
    // Two services of the product, each named by a material of its process.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, TIPO_MATERIA_PRIMA, PROCESSO_PRODUCAO) "
             "VALUES (:E, 500, 'SERVICO COSTURA', '1', '2', 1)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, TIPO_MATERIA_PRIMA, PROCESSO_PRODUCAO) "
             "VALUES (:E, 501, 'SERVICO BORDADO', '1', '2', 2)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_SERVICO_TERCERIALIZADO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, PRECO_CUSTO) "
             "VALUES (:E, 100, 1, 500, 1.75)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_SERVICO_TERCERIALIZADO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, PRECO_CUSTO) "
             "VALUES (:E, 100, 2, 501, 0.9)",
             {{"E", EmpresaAtual}});
    db::Transaction tr(banco, db::readCommittedNoWait());
    EXPECT_DOUBLE_EQ(PrecoServicoProduto(tr, EmpresaAtual, 1, 100), 1.75);
    EXPECT_DOUBLE_EQ(PrecoServicoProduto(tr, EmpresaAtual, 2, 100), 0.9);
    // A process that has no service gives 0 and not an error.
    EXPECT_DOUBLE_EQ(PrecoServicoProduto(tr, EmpresaAtual, 3, 100), 0.0) << "no service for that process";
    tr.commit();
}

TEST_P(OrdemServico, OrderTotalsAreTheSumsOfItsItems)
{
    ordem(1);
    // The amount is rounded to three decimals: 3.75 x 1.333 = 4.99875 is stored as 4.999.
    EXPECT_EQ(item(1, tamanhos({{1, 1.5}, {2, 2.25}}), 1.333).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(item(1, tamanhos({{3, 4}}), 2.5).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_DOUBLE_EQ(valor("QUANTIDADE", 1), 3.75);
    EXPECT_DOUBLE_EQ(valor("TOTAL", 1), 4.999);
    EXPECT_DOUBLE_EQ(valor("LAST_TOTAL", 1), 4.999);
    // Asked through coluna, because valor would turn a null into 0 and hide it. Size 07 lies
    // outside the three-size grid, so the columns that the grid does not use are covered as well.
    EXPECT_NE(coluna("QUANTIDADE_BAIXADA_GRADE_07_2", 1), "<null>") << "a new row's settled columns start at 0";
    EXPECT_NE(coluna("QUANTIDADE_BAIXADA", 1), "<null>");
    // The test never passed a grid: it was copied to the item from the product's record.
    EXPECT_EQ(coluna("GRADE_PRODUTO", 1), "1");
    // A stored row changed, then refused: the totals stay the items' sums.
    EXPECT_EQ(item(1, tamanhos({{1, 10}}), 1, 2).situacao, SituacaoItemMovimento::Gravado);
    // Sequence 1 is edited here and refused, so it must keep its 3.75 pieces. The change just
    // before it replaced item 2's 4 pieces at 2.5 with 10 at 1.
    const ResultadoItemMovimento semValor = item(1, tamanhos({{1, 10}}), 0, 1);
    EXPECT_EQ(semValor.mensagem, QStringLiteral("Valor do Serviço não informado. Verifique..."));
    const ResultadoItemMovimento semCor = item(1, tamanhos({{1, 1}}), 1, 0, 100, 0);
    EXPECT_EQ(semCor.mensagem, QStringLiteral("Cor do Produto não informado. Verifique..."));
    // Sums the items directly and compares with the header, so the two sides are worked out
    // independently of each other.
    EXPECT_EQ(QString::number(ler("SELECT SUM(QUANTIDADE) FROM IT_ORDEM_SERVICO WHERE EMPRESA = :E AND NUMERO = 1",
                                  {{"E", EmpresaAtual}}).toDouble()) + "/" +
                  QString::number(ler("SELECT SUM(TOTAL) FROM IT_ORDEM_SERVICO WHERE EMPRESA = :E AND NUMERO = 1",
                                      {{"E", EmpresaAtual}}).toDouble()),
              totais(1));
    // Item 1 gives 3.75 and 4.999, the edited item 2 gives 10 and 10. The two refused items add
    // nothing.
    EXPECT_EQ(totais(1), "13.75/14.999");
    // A product without a size grid, and a product replaced without its sizes.
    produto(101, 0);
    // Product 101 was stored with a null grid, and it enters as a new row, so the replacement rule
    // plays no part.
    EXPECT_EQ(item(1, tamanhos({{1, 1}}), 1, 0, 101).mensagem,
              QStringLiteral("O Produto REF101 CAMISA 101 não possuí nenhuma Grade Cadastrada. Verifique..."));
    produto(102, 1);
    // Row 1 holds product 100, and the edit brings 102. The quantities are sent, but nothing says
    // that they were entered again for the new product, so the replacement is refused.
    EXPECT_EQ(item(1, tamanhos({{1, 1}}), 1, 1, 102).mensagem,
              QStringLiteral("Para alterar um Produto na Ordem de Serviço é Necessário Informar a Grade. Verifique..."));
    // Deleting an item takes it out of the totals.
    {
        // The deletion is told what the row held, product 100 and 10 pieces, which matches item 2
        // after its edit above.
        ItemMovimento i;
        i.empresa = EmpresaAtual;
        i.numero = 1;
        i.seq = 2;
        i.novo = false;
        i.last.insert(QStringLiteral("PRODUTO"), 100);
        i.last.insert(QStringLiteral("QUANTIDADE"), 10.0);
        db::Transaction tr(banco, db::readCommittedNoWait());
        ExcluirItemMovimento(tr, DeclaracaoItensOrdemServico(false), i, RegrasItemOrdemServico({}));
        tr.commit();
    }
    // 13.75 - 10 and 14.999 - 10: what is left is item 1 alone.
    EXPECT_EQ(totais(1), "3.75/4.999");
}

TEST_P(OrdemServico, SettlementsAddPerSizeAndAnExcessRaisesTheOrderedPieces)
{
    ordem(1);
    // Fifteen pieces at 10, so the header starts at 15/150. Size 1 has 5 of them and size 2 has
    // 10.
    item(1, tamanhos({{1, 5}, {2, 10}}), 10);
    ASSERT_TRUE(baixar(1, tamanhos({{2, 3}}), tamanhos({{2, 2}})).gravada());
    // Another station settled meanwhile, from a list read before: both count.
    db::Database outra = open();
    // Runs on its own connection after the first settlement was committed. The result must be
    // added to what the row holds by then; writing a total worked out from older values would lose
    // one of the two.
    ASSERT_TRUE(baixar(1, tamanhos({{1, 1}}), {}, &outra).gravada());
    outra.detach();
    EXPECT_EQ(valor("QUANTIDADE_BAIXADA_GRADE_02", 1), 3);
    EXPECT_EQ(valor("QUANTIDADE_BAIXADA_GRADE_02_2", 1), 2);
    // 3 + 2 of size 2 and 1 of size 1: the item's settled total counts both qualities.
    EXPECT_EQ(valor("QUANTIDADE_BAIXADA", 1), 6);
    EXPECT_EQ(totais(1), "15/150") << "nothing settled beyond the order";
    // Size 01: 4 left, 12 + 3 settled now.
    const ResultadoBaixaOrdemServico r = baixar(1, tamanhos({{1, 12}}), tamanhos({{1, 3}}));
    ASSERT_TRUE(r.gravada());
    // The result carries the item's price for one piece, not the amount of the 15 pieces just
    // settled. The caller has to multiply it, as ValorBaixaOrdemServico does.
    EXPECT_DOUBLE_EQ(r.valor, 10);
    EXPECT_EQ(valor("QUANTIDADE_TAMANHO_GRADE_01", 1), 16) << "raised to the size's settled total";
    // Size 1 went from 5 to 16 and size 2 kept its 10, so the item has 26 pieces and the amount
    // follows at 260. The header has to be raised with it.
    EXPECT_EQ(valor("QUANTIDADE", 1), 26);
    EXPECT_EQ(valor("TOTAL", 1), 260);
    // The 6 settled before and the 15 of this call.
    EXPECT_EQ(valor("QUANTIDADE_BAIXADA", 1), 21);
    EXPECT_EQ(totais(1), "26/260");
    // Settled whole: another settlement is refused, nothing changes.
    ASSERT_TRUE(baixar(1, tamanhos({{2, 5}})).gravada());
    // Size 2 had 5 left, so the settlement above brought the item to 26 of 26. An excess is
    // accepted while something is still open, but a wholly settled item takes no more.
    EXPECT_EQ(baixar(1, tamanhos({{2, 1}})).situacao, SituacaoBaixaOrdemServico::JaBaixada);
    EXPECT_EQ(valor("QUANTIDADE_BAIXADA", 1), 26);
    // An order that is not stored is answered with a message in the result and does not throw.
    EXPECT_EQ(baixar(9, tamanhos({{2, 1}})).mensagem, MensagemOrdemServicoInexistente);
}

TEST_P(OrdemServico, ReversalStaysWithinBothSettledColumnsAndWaitsForTheTitles)
{
    ordem(1);
    item(1, tamanhos({{1, 10}, {2, 10}}), 10);
    // Nothing has been settled at this point, so there is nothing to take back, whatever the size
    // asked for.
    EXPECT_EQ(estornar(1, tamanhos({{1, 1}})).situacao, SituacaoBaixaOrdemServico::NaoBaixada);
    // Size 1 gets 3/2 and size 2 gets 1/5, which makes 11 pieces in the item. Both are chosen so
    // that the reversal further down exceeds the first quality.
    ASSERT_TRUE(baixar(1, tamanhos({{1, 3}, {2, 1}}), tamanhos({{1, 2}, {2, 5}})).gravada());
    // The limit is the sum of both qualities: size 2 has 1 + 5 = 6, so 7 is refused. The message
    // names the size by its label in the grid, M.
    EXPECT_EQ(estornar(1, tamanhos({{2, 7}})).mensagem,
              QStringLiteral("A Quantidade Estornada do Tamanho M não pode ser Maior que a Quantidade Informada na "
                             "Ordem de Serviço. Verifique..."));
    titulo(1, 40);
    // The quantity would be acceptable, since 5 pieces of size 1 are settled. It is the payable
    // together with the flag that stops it.
    EXPECT_EQ(estornar(1, tamanhos({{1, 4}}), true).mensagem, MensagemTitulosOrdemServicoEstorno);
    EXPECT_EQ(valor("QUANTIDADE_BAIXADA", 1), 11) << "nothing reversed";
    // Without payables on settlements the titles do not stop it.
    ASSERT_TRUE(estornar(1, tamanhos({{1, 4}, {2, 3}})).gravada());
    // Taking 4 from 3/2 uses up the second quality and 2 of the first.
    EXPECT_EQ(baixado(1), "1/0");
    // Taking 3 from 1/5 comes from the second quality alone, which drops to 2.
    EXPECT_EQ(baixado(2), "1/2");
    // 11 settled less the 7 reversed.
    EXPECT_EQ(valor("QUANTIDADE_BAIXADA", 1), 4);
    EXPECT_EQ(valor("QUANTIDADE", 1), 20) << "the ordered pieces stay";
}

TEST_P(OrdemServico, SupplierListShowsItsOrdersByStateAndPeriod)
{
    ordem(1);
    // Issued in June, so the period of May used below leaves it out, while order 1 keeps the
    // default date of 2 May.
    ordem(2, 40, QDate(2024, 6, 1));
    ordem(3, QVariant()); // never listed: no supplier
    item(1, tamanhos({{1, 2}}), 1);
    item(2, tamanhos({{1, 2}}), 1);
    item(2, tamanhos({{2, 2}}), 1);
    item(3, tamanhos({{1, 2}}), 1);
    // Settles order 1 whole, 2 of 2 pieces. The two items of order 2 stay open, so each state has
    // rows to show.
    baixar(1, tamanhos({{1, 2}}));
    db::Transaction tr(banco, db::readCommittedNoWait());
    // Turns a listing into text such as "2.1,2.2", order and sequence, so one comparison checks
    // which rows came and in which order. Without a second argument no period is applied.
    const auto chaves = [&](FiltroBaixaOrdemServico f, std::optional<PeriodoEmissaoOrdemServico> p = {}) {
        QStringList r;
        for (const LinhaBaixaOrdemServico& l : ListarItensOrdemServicoFornecedor(tr, EmpresaAtual, 40, f, p))
            r << QStringLiteral("%1.%2").arg(l.numero).arg(l.seq);
        return r.join(QLatin1Char(','));
    };
    EXPECT_EQ(chaves(FiltroBaixaOrdemServico::Pendentes), "2.1,2.2");
    EXPECT_EQ(chaves(FiltroBaixaOrdemServico::Baixados), "1.1");
    EXPECT_EQ(chaves(FiltroBaixaOrdemServico::Todos), "1.1,2.1,2.2");
    EXPECT_EQ(chaves(FiltroBaixaOrdemServico::Todos, PeriodoEmissaoOrdemServico{QDate(2024, 5, 1), QDate(2024, 5, 31)}),
              "1.1");
    const auto linhas = ListarItensOrdemServicoFornecedor(tr, EmpresaAtual, 40, FiltroBaixaOrdemServico::Baixados);
    // An ASSERT, because the lines below read the first element and must not run on an empty list.
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].descricaoCor, "AZUL");
    EXPECT_EQ(linhas[0].referencia, "REF100");
    EXPECT_FALSE(linhas[0].pendente());
    tr.commit();
}

TEST_P(OrdemServico, SettlementScreenHandsThePayablesTheWholeAmountDue)
{
    RegistrarTelasProduction();
    // The screen asks for its supplier through the lookup registered under this name. The scripted
    // form takes its place and answers with the code in escolher, a static member, which is why
    // each test that opens this screen sets it.
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_fornecedor"));
    ConsultaRoteirizada::escolher = 40;
    concederAcesso({QStringLiteral("frmmov_ordem_servico_baixa_por_fornecedor")});
    // The first switch makes settlements produce payables, the second pays second-quality pieces
    // at half. Both are needed for the 40.0 expected below.
    executar("UPDATE PARSIS SET BAIXA_O_S_USA_FATURAMENTO = '2', PAGTO_PARCIAL_PECAS_2_OS = '2' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    // The fixture already opened the parameters, so they are opened again for the updated switches
    // to count.
    dm->AbrirParametrosEmpresa();
    ordem(1);
    item(1, tamanhos({{2, 10}}), 10);
    item(1, tamanhos({{1, 4}}), 5);
    // The hook captures these by reference, so changing them later changes what the next
    // settlement dialog answers.
    QuantidadesOrdemServico primeira = tamanhos({{2, 3}}), segunda = tamanhos({{2, 2}});
    // Takes the place of the size dialog: it checks what the screen asks for and gives back
    // quantities as if they had been typed. An empty optional would mean that nothing was
    // recorded.
    AbrirBaixaGradeOrdemServico = [&](QWidget*, const PedidoGradeOrdemServico& p) {
        EXPECT_EQ(p.numero, 1);
        EXPECT_EQ(p.gradeProduto, 1);
        EXPECT_EQ(p.descricaoCor, "AZUL");
        RespostaGradeOrdemServico r;
        r.quantidades = primeira;
        r.segunda = segunda;
        r.total = 5;
        return std::optional(r);
    };
    std::vector<DocumentoTitulosPagar> entregues;
    testsupport::ScriptedDialogs d;
    auto tela = std::make_unique<Tfrmmov_ordem_servico_baixa_por_fornecedor>();
    // Takes the place of the payment condition window. It keeps the document for the checks and
    // writes its title, so that the second settlement finds a payable already stored. As the
    // document is added to the list first, the list's size gives the titles the sequences 1 and 2.
    tela->abrirCondicaoPagamento = [&](const DocumentoTitulosPagar& doc) {
        entregues.push_back(doc);
        // The payment condition writes one title of the amount.
        executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO) "
                 "VALUES (:E, :D, :F, :N, :S, :Q, :V, :V)",
                 {{"E", EmpresaAtual},
                  {"D", doc.tipoDocumento},
                  {"F", doc.fornecedor},
                  {"N", doc.numero},
                  {"S", doc.serie},
                  {"Q", static_cast<int>(entregues.size())},
                  {"V", doc.valorDocumento}});
    };
    tela->show();
    // The supplier is chosen while these events run, so the screen's supplier and rows can be read
    // only afterwards.
    QCoreApplication::processEvents();
    ASSERT_EQ(tela->fornecedor(), 40);
    EXPECT_TRUE(tela->windowTitle().endsWith(QStringLiteral("FACCAO SILVA ( 40 )")));
    ASSERT_EQ(tela->linhas().size(), 2u);
    // The buttons act on the selected row, and row 0 is the item with sequence 1.
    tela->dbproduto->setCurrentCell(0, 0);
    tela->btnbaixarClick();
    ASSERT_EQ(entregues.size(), 1u);
    EXPECT_EQ(entregues[0].tipoDocumento, "OS");
    EXPECT_EQ(entregues[0].fornecedor, 40);
    EXPECT_EQ(entregues[0].numero, 1);
    EXPECT_EQ(entregues[0].serie, "1");
    EXPECT_EQ(entregues[0].planoContas, "2.1.01");
    EXPECT_EQ(entregues[0].nomeDocumento, "OS 1");
    // The date of the settlement, taken from the fixed clock, and not the order's date of 2 May.
    EXPECT_EQ(entregues[0].emissao, QDate(2024, 5, 10));
    EXPECT_DOUBLE_EQ(entregues[0].valorDocumento, 40.0) << "3 x 10 + 2 x 5";
    // The other item of the order: its titles are there already, the amount
    // due is theirs and this settlement's.
    primeira = tamanhos({{1, 2}});
    segunda = {};
    // Item 1 has 5 of its 10 pieces settled and is still pending, so both rows remain and item 2
    // is still at row 1.
    ASSERT_EQ(tela->linhas().size(), 2u);
    tela->dbproduto->setCurrentCell(1, 0);
    tela->btnbaixarClick();
    ASSERT_EQ(entregues.size(), 2u);
    // Both titles belong to the same order, and the document carries the order's whole amount due.
    // Handing over just the 10 of this settlement would leave out the 40 written before.
    EXPECT_DOUBLE_EQ(entregues[1].valorDocumento, 50.0) << "40 of the titles and 2 x 5";
    // Reversal: refused while the order has titles, before any dialog.
    AbrirEstornoGradeOrdemServico = [](QWidget*, const PedidoGradeOrdemServico&) {
        ADD_FAILURE() << "no dialog while titles exist";
        return std::optional<RespostaGradeOrdemServico>();
    };
    // The list is changed first and the row selected after it, since the selection has to refer to
    // the rows now shown.
    tela->rbtodos->setChecked(true);
    tela->dbproduto->setCurrentCell(0, 0);
    // The answer is queued before the click, because the message opens and waits inside it.
    d.answerOk();
    tela->btnestornarClick();
    EXPECT_EQ(d.lastText(), MensagemTitulosOrdemServicoEstorno);
    // Titles deleted: the reversal goes through.
    executar("DELETE FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    AbrirEstornoGradeOrdemServico = [](QWidget*, const PedidoGradeOrdemServico&) {
        RespostaGradeOrdemServico r;
        // Item 1 has 3/2 settled in size 2. Taking back 4 exceeds the first quality, so the second
        // gives 2 and the first gives 2, which leaves the 1/0 checked below.
        r.quantidades = tamanhos({{2, 4}});
        r.total = 4;
        return std::optional(r);
    };
    tela->dbproduto->setCurrentCell(0, 0);
    // Makes sure that the row selected is item 1, the one whose size 2 is read after the click.
    ASSERT_EQ(tela->linhas()[0].seq, 1);
    tela->btnestornarClick();
    EXPECT_EQ(baixado(2), "1/0");
    // Nothing selected.
    tela->rbbaixado->setChecked(true);
    d.answerOk();
    tela->btnbaixarClick();
    EXPECT_EQ(d.lastText(), MensagemOrdemServicoNaoSelecionada);
    tela->close();
}

// The company's switch for payables is left as the fixture stores it, unset. The settlement is
// recorded all the same, and the payment condition must not be opened.
TEST_P(OrdemServico, SettledItemAndSettlementWithoutPayablesSwitch)
{
    RegistrarTelasProduction();
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_fornecedor"));
    ConsultaRoteirizada::escolher = 40;
    concederAcesso({QStringLiteral("frmmov_ordem_servico_baixa_por_fornecedor")});
    ordem(1);
    item(1, tamanhos({{1, 2}}), 10);
    AbrirBaixaGradeOrdemServico = [](QWidget*, const PedidoGradeOrdemServico&) {
        RespostaGradeOrdemServico r;
        r.quantidades = tamanhos({{1, 2}});
        r.total = 2;
        return std::optional(r);
    };
    testsupport::ScriptedDialogs d;
    auto tela = std::make_unique<Tfrmmov_ordem_servico_baixa_por_fornecedor>();
    int condicoes = 0;
    // Merely counts the calls, so that the count of 0 proves the window was not asked for.
    tela->abrirCondicaoPagamento = [&](const DocumentoTitulosPagar&) { ++condicoes; };
    tela->show();
    QCoreApplication::processEvents();
    tela->dbproduto->setCurrentCell(0, 0);
    tela->btnbaixarClick();
    EXPECT_EQ(condicoes, 0) << "the company makes no payables from settlements";
    EXPECT_TRUE(tela->linhas().empty()) << "settled: out of the pending list";
    // The settled item left the pending list, so the filter has to change before it can be
    // selected again.
    tela->rbbaixado->setChecked(true);
    tela->dbproduto->setCurrentCell(0, 0);
    d.answerOk();
    // The dialog hook is still set and would answer, yet the item is refused by the message, which
    // names its reference and colour.
    tela->btnbaixarClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("A Referência  REF100  Cor  AZUL  já se encontra Baixada. Verifique..."));
    tela->close();
}

TEST_P(OrdemServico, CancelledSupplierLookupClosesTheSettlementScreen)
{
    RegistrarTelasProduction();
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_fornecedor"));
    // The code 0 stands for a lookup left without a choice.
    ConsultaRoteirizada::escolher = 0;
    concederAcesso({QStringLiteral("frmmov_ordem_servico_baixa_por_fornecedor")});
    auto tela = std::make_unique<Tfrmmov_ordem_servico_baixa_por_fornecedor>();
    tela->show();
    // The screen closes by itself once shown without a supplier, not within show. The event queue
    // is run twice before it is expected to be hidden.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(tela->isVisible());
}

TEST_P(OrdemServico, OrderScreenClosesReopensAndKeepsOrdersWithTitles)
{
    RegistrarTelasProduction();
    concederAcesso({QStringLiteral("frmmov_ordem_servico")});
    ordem(5);
    item(5, tamanhos({{1, 2}}), 3);
    testsupport::ScriptedDialogs d;
    auto tela = std::make_unique<Tfrmmov_ordem_servico>();
    tela->show();
    QCoreApplication::processEvents();
    // A new order: nothing stored to close.
    EXPECT_FALSE(tela->btnbaixar->isEnabled());
    // Loading a stored order is what enables the button, which was off for the new one. Its
    // caption follows the order's status.
    tela->carregar(5);
    ASSERT_EQ(tela->numeroDocumento(), 5);
    EXPECT_TRUE(tela->btnbaixar->isEnabled());
    EXPECT_EQ(tela->btnbaixar->text(), "Baixar");
    // Two pieces at 3 give 6. The inputs show three decimals with a comma, whatever the number of
    // decimals stored.
    EXPECT_EQ(tela->edtquantidade->text(), "2,000");
    EXPECT_EQ(tela->edttotal_ordem->text(), "6,000");
    // Each click asks for confirmation, so one answer is queued for each before it.
    d.answer(ui::Button::Yes);
    tela->btnbaixarClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Desejas Baixar a Ordem de Serviço?"));
    EXPECT_EQ(ler("SELECT STATUS FROM ORDEM_SERVICO WHERE EMPRESA = :E AND NUMERO = 5", {{"E", EmpresaAtual}}),
              "Baixada");
    EXPECT_EQ(tela->btnbaixar->text(), "Reabrir");
    d.answer(ui::Button::Yes);
    tela->btnbaixarClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Desejas Reabrir a Ordem de Serviço?"));
    EXPECT_EQ(ler("SELECT STATUS FROM ORDEM_SERVICO WHERE EMPRESA = :E AND NUMERO = 5", {{"E", EmpresaAtual}}),
              "Pendente");
    EXPECT_EQ(valor("QUANTIDADE", 5), 2) << "the items stay as they were";
    // Payables of the order refuse its deletion.
    titulo(5, 6);
    d.answerOk();
    tela->excluir();
    EXPECT_EQ(d.lastText(), MensagemTitulosOrdemServicoExclusao);
    // The items are counted as well, since a refusal that came after they had been removed would
    // leave an order without its rows.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ORDEM_SERVICO WHERE EMPRESA = :E AND NUMERO = 5", {{"E", EmpresaAtual}}),
              "1");
    executar("DELETE FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // Loaded again once the payable is gone; this time a confirmation is asked and the deletion
    // goes through.
    tela->carregar(5);
    d.answer(ui::Button::Yes);
    tela->excluir();
    // The header and its items must go together.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM ORDEM_SERVICO WHERE EMPRESA = :E AND NUMERO = 5", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ORDEM_SERVICO WHERE EMPRESA = :E AND NUMERO = 5", {{"E", EmpresaAtual}}),
              "0");
    tela->close();
}

TEST_P(OrdemServico, ByReferenceTheLookupsProductStaysOnTheRowWithItsOwnReference)
{
    // This switch makes the items go by reference: the grid's first column becomes REFERENCIA,
    // which the test confirms before it types.
    executar("UPDATE PARSIS SET UTILIZA_REFERENCIA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    // Product 101's reference is product 100's code.
    produto(101, 1);
    // Makes the text "100" ambiguous: it is the reference of product 101 and the code of product
    // 100. Looking it up in the wrong way then gives the wrong product instead of an error.
    executar("UPDATE PRODUTO SET REFERENCIA = '100' WHERE EMPRESA = :E AND CADASTRO = 101", {{"E", EmpresaAtual}});
    RegistrarTelasProduction();
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_produto"));
    concederAcesso({QStringLiteral("frmmov_ordem_servico")});
    ordem(6);
    testsupport::ScriptedDialogs d;
    auto tela = std::make_unique<Tfrmmov_ordem_servico>();
    tela->show();
    QCoreApplication::processEvents();
    tela->carregar(6);
    auto* g = tela->RxDBGrid1;
    auto& dados = g->dados;
    ASSERT_EQ(g->modelo->column(0).field, QStringLiteral("REFERENCIA"));
    // Typed, "100" is a reference; chosen in the lookup, 100 is that product.
    g->novaLinha();
    // setText takes the path of typed input, so the text is looked up as a reference and leads to
    // product 101.
    dados.field(QStringLiteral("REFERENCIA")).setText(QStringLiteral("100"));
    EXPECT_EQ(dados.field(QStringLiteral("PRODUTO")).asInt(), 101);
    g->cancelar();
    g->setFocus();
    g->novaLinha();
    // F4 acts on the grid's current cell, so the new row's first column is made current and the
    // grid has the focus before the key is sent.
    g->setCurrentIndex(g->modelo->index(g->modelo->rowCount() - 1, 0));
    ConsultaRoteirizada::escolher = 100;
    QTest::keyClick(g, Qt::Key_F4);
    QCoreApplication::processEvents();
    // The lookup answers with a product code. Passing it through the reference column as if typed
    // would have found 101 again.
    EXPECT_EQ(dados.field(QStringLiteral("PRODUTO")).asInt(), 100);
    EXPECT_EQ(dados.field(QStringLiteral("REFERENCIA")).asString(), QStringLiteral("REF100"));
    EXPECT_EQ(dados.field(QStringLiteral("DESCRICAO_PRODUTO")).asString(), QStringLiteral("CAMISA 100"));
    // A value with cents typed in its cell is taken as typed.
    int valor = 0;
    // The column's position is searched by field name, because it depends on which columns the
    // grid shows. The local valor hides the fixture's method of that name in this test.
    while (valor < g->modelo->columnCount() && g->modelo->column(valor).field != QLatin1String("VALOR"))
        ++valor;
    // Typed into the cell itself, with the comma as decimal separator, so the editor's conversion
    // is covered and not just the field's.
    telasteste::digitarNaCelula(g, g->modelo->index(g->modelo->rowCount() - 1, valor), QStringLiteral("1,25"));
    EXPECT_DOUBLE_EQ(dados.field(QStringLiteral("VALOR")).asDouble(), 1.25);
    g->cancelar();
    tela->close();
}

TEST_P(OrdemServico, TheUsersSaveByButtonOrF10PrintsTheOrder)
{
    RegistrarTelasProduction();
    concederAcesso({QStringLiteral("frmmov_ordem_servico")});
    ordem(6);
    // How the save started -> whether the order goes to print (the
    // destination is asked; declined here, so nothing is printed).
    const struct {
        // The same save is started in three ways. The first two are the user's own and must lead
        // to the print destination; the third is the save made on the way into the items, which
        // must not.
        const char* caso;
        std::function<void(Tfrmmov_ordem_servico&)> gravar;
        bool imprime;
    } casos[] = {
        {"button", [](Tfrmmov_ordem_servico& t) { t.btnGravar->click(); }, true},
        {"F10",
         [](Tfrmmov_ordem_servico&) {
             // Sent to the widget that has the focus, where a real key press would arrive. This is
             // why the window is made active and an input focused before the save.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
         },
         true},
        {"entering the items", [](Tfrmmov_ordem_servico& t) { GravarAntesDaGrade(t); }, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Declared within the loop, like the screen, so that no answer or window carries over from
        // one case to the next.
        testsupport::ScriptedDialogs d;
        QStringList destinos;
        auto tela = std::make_unique<Tfrmmov_ordem_servico>();
        tela->show();
        QApplication::setActiveWindow(tela.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
        tela->carregar(6);
        tela->edtCadastro->setFocus();
        if (c.imprime)
            telasteste::aoAbrirModal([&destinos](QWidget* janela) {
                destinos << janela->windowTitle();
                janela->close();
            });
        c.gravar(*tela);
        QApplication::processEvents();
        // An empty list proves that no print window was seen. For the two user saves the exact
        // list also proves that it opened once.
        EXPECT_EQ(destinos, c.imprime ? QStringList{QStringLiteral("Impressão de Relatórios")} : QStringList{});
        tela->close();
    }
}

// A new order is stored "Pendente" by its save itself: nothing the save
// writes after the order's row can leave it stored without its status.
TEST_P(OrdemServico, ANewOrderIsStoredPendingByItsOwnSave)
{
    RegistrarTelasProduction();
    concederAcesso({QStringLiteral("frmmov_ordem_servico")});
    // Any later write of a header still without status is refused.
    testsupport::RecusaDoBanco recusa([this](const QString& sql) { executar(sql); }, QStringLiteral("FOR ORDEM_SERVICO BEFORE UPDATE"),
                                      QStringLiteral("NEW.EMPRESA = %1 AND OLD.STATUS IS NULL").arg(EmpresaAtual));
    // From here on the database refuses an update of a header whose stored status is still null. A
    // save that inserted the order first and set "Pendente" afterwards would fail and show up in
    // recusa.erros.
    testsupport::ScriptedDialogs d;
    auto tela = std::make_unique<Tfrmmov_ordem_servico>();
    telasteste::mostrar(*tela);
    telasteste::entrar(tela->edtcliente->codeEdit(), QStringLiteral("7"));
    // Dates are typed as day, month and year without separators: "02052024" is 2 May 2024.
    telasteste::entrar(tela->edtdata_emissao, QStringLiteral("02052024"));
    telasteste::entrar(tela->edtprevisao_entrega, QStringLiteral("20052024"));
    telasteste::entrar(tela->edtfornecedor->codeEdit(), QStringLiteral("40"));
    telasteste::entrar(tela->edtprocesso_producao->codeEdit(), QStringLiteral("1"));
    // The save prints: its destination is left unchosen.
    telasteste::aoAbrirModal([](QWidget* janela) { janela->close(); });
    telasteste::clicar(tela->btnGravar);
    QApplication::processEvents();
    // The database's own refusals are checked first, since they explain the cause when the row
    // below is missing or lacks its status.
    EXPECT_TRUE(recusa.erros.isEmpty()) << qPrintable(recusa.erros.join(QLatin1Char('\n')));
    // One text holds the number of orders and their statuses. An aggregate skips nulls, so
    // COALESCE gives a missing status a visible text instead of letting it vanish.
    EXPECT_EQ(ler("SELECT COUNT(*) || ' ' || LIST(COALESCE(STATUS, 'sem status')) FROM ORDEM_SERVICO "
                  "WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              "1 Pendente");
    tela->close();
}

TEST_P(OrdemServico, OrderScreenTakesAnItemWithItsSizesAndTheProcesssPrice)
{
    RegistrarTelasProduction();
    concederAcesso({QStringLiteral("frmmov_ordem_servico")});
    // Gives product 100 a price of 1.25 for process 1, the process of the orders that the fixture
    // stores. The screen must find it from the order, as the test never types a price.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, TIPO_MATERIA_PRIMA, PROCESSO_PRODUCAO) "
             "VALUES (:E, 500, 'SERVICO COSTURA', '1', '2', 1)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_SERVICO_TERCERIALIZADO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, PRECO_CUSTO) "
             "VALUES (:E, 100, 1, 500, 1.25)",
             {{"E", EmpresaAtual}});
    ordem(6);
    std::vector<PedidoGradeOrdemServico> pedidos;
    // Answers for the size dialog with 2 and 6 pieces and keeps the request, which lets the test
    // check what the screen passed on.
    AbrirGradeOrdemServico = [&](QWidget*, const PedidoGradeOrdemServico& p) {
        pedidos.push_back(p);
        RespostaGradeOrdemServico r;
        r.quantidades = tamanhos({{1, 2}, {3, 6}});
        r.total = 8;
        return std::optional(r);
    };
    testsupport::ScriptedDialogs d;
    auto tela = std::make_unique<Tfrmmov_ordem_servico>();
    tela->show();
    QCoreApplication::processEvents();
    // Nothing stored to close yet.
    d.answerOk();
    // The handler is called directly, which the disabled button does not prevent. It therefore has
    // to refuse by itself while no order is loaded.
    tela->btnbaixarClick();
    EXPECT_EQ(d.lastText(), MensagemOrdemServicoInexistente);
    tela->carregar(6);
    ASSERT_EQ(tela->numeroDocumento(), 6);
    auto* g = tela->RxDBGrid1;
    g->setFocus();
    g->novaLinha();
    auto& dados = g->dados;
    // Typing the code brings the description at once, but the price comes only when the column is
    // left.
    dados.field(QStringLiteral("PRODUTO")).setText(QStringLiteral("100"));
    EXPECT_EQ(dados.field(QStringLiteral("DESCRICAO_PRODUTO")).asString(), "CAMISA 100");
    // Leaving the product proposes the price of the order's process.
    g->aoSairColuna(QStringLiteral("PRODUTO"));
    // Proposed from the service of process 1, the order's own process.
    EXPECT_DOUBLE_EQ(dados.field(QStringLiteral("VALOR")).asDouble(), 1.25);
    dados.field(QStringLiteral("COR")).setText(QStringLiteral("3"));
    EXPECT_EQ(dados.field(QStringLiteral("DESCRICAO_COR")).asString(), "AZUL");
    const int linha = g->modelo->rowCount() - 1;
    int colunaCor = -1;
    // The colour's column is found by its field, so the test does not depend on the order of the
    // columns.
    for (int c = 0; c < g->modelo->columnCount(); ++c)
        if (g->modelo->column(c).field == QLatin1String("COR"))
            colunaCor = c;
    g->setCurrentIndex(g->modelo->index(linha, colunaCor));
    // Enter on the colour is what opens the sizes. At this moment the product and the colour are
    // filled in, and the request carries them.
    QTest::keyClick(g, Qt::Key_Return);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].produto, 100);
    EXPECT_EQ(pedidos[0].gradeProduto, 1);
    EXPECT_EQ(pedidos[0].descricaoCor, "AZUL");
    // The hook's total of 8 becomes the item's quantity, and 8 x 1.25 gives the total of 10 before
    // anything is stored.
    EXPECT_DOUBLE_EQ(dados.field(QStringLiteral("QUANTIDADE")).asDouble(), 8);
    EXPECT_DOUBLE_EQ(dados.field(QStringLiteral("TOTAL")).asDouble(), 10);
    EXPECT_EQ(g->modelo->column(g->currentIndex().column()).field, "VALOR") << "on to the price";
    // Stores the row through the screen. The order's header and the two total inputs must then
    // agree with it.
    ASSERT_TRUE(tela->gravarItem());
    EXPECT_EQ(totais(6), "8/10");
    EXPECT_EQ(valor("QUANTIDADE_TAMANHO_GRADE_03", 6), 6);
    EXPECT_EQ(tela->edtquantidade->text(), "8,000");
    EXPECT_EQ(tela->edttotal_ordem->text(), "10,000");
    tela->close();
}

TEST_P(OrdemServico, OrderScreenTypesTheSizesInTheSizeDialog)
{
    RegistrarTelasProduction();
    concederAcesso({QStringLiteral("frmmov_ordem_servico")});
    ordem(6);
    testsupport::ScriptedDialogs d;
    auto tela = std::make_unique<Tfrmmov_ordem_servico>();
    tela->show();
    QCoreApplication::processEvents();
    tela->carregar(6);
    ASSERT_EQ(tela->numeroDocumento(), 6);
    auto* g = tela->RxDBGrid1;
    auto& dados = g->dados;
    int colunaCor = -1;
    for (int c = 0; c < g->modelo->columnCount(); ++c)
        if (g->modelo->column(c).field == QLatin1String("COR"))
            colunaCor = c;
    // Moves to the colour cell of the row in use. Focus comes first, as the Enter sent by
    // enterNaCor is meant for the grid.
    const auto naCor = [&] {
        g->setFocus();
        g->setCurrentIndex(g->modelo->index(g->currentIndex().row(), colunaCor));
    };
    const auto enterNaCor = [&] {
        naCor();
        QTest::keyClick(g, Qt::Key_Return);
    };
    g->setFocus();
    g->novaLinha();
    dados.field(QStringLiteral("PRODUTO")).setText(QStringLiteral("100"));
    dados.field(QStringLiteral("COR")).setText(QStringLiteral("3"));
    naCor(); // past the product: its price proposed (none here)
    // Set after the product's column has been left: that is when a price is proposed, and it would
    // otherwise come after the 2 given here.
    dados.field(QStringLiteral("VALOR")).setDouble(2);
    // The item's product, grid and colour in; P 2, M 0, G 6 typed by key.
    d.onDialog([](QDialog& janela) {
        // This runs while the dialog is open, inside the Enter that opened it. The pointers index
        // from 0, so [2] is size G and [3] is the first size beyond the three-size grid.
        auto& t = aberto<Tfrmmov_ordem_servico_grade_produto>(janela);
        EXPECT_EQ(t.edtreferencia->text(), "REF100");
        EXPECT_EQ(t.edtdescricao_produto->text(), "CAMISA 100");
        EXPECT_EQ(t.edtdescricao_cor->text(), "AZUL");
        EXPECT_EQ(t.lbltamanho[2]->text(), "G");
        EXPECT_FALSE(t.edtquantidade_tamanho_grade[3]->isEnabled()) << "outside the grid";
        // Three values for P, M and G. The 0 is needed to move past M, as each Enter goes one
        // input further.
        teclar(t, {QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("6")}, Qt::Key_F10);
        return t.result();
    });
    enterNaCor();
    // One dialog and no message: the quantities were accepted at the first attempt.
    EXPECT_EQ(d.dialogsShown().size(), 1u);
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    EXPECT_DOUBLE_EQ(dados.field(QStringLiteral("QUANTIDADE")).asDouble(), 8);
    // 2 + 0 + 6 = 8 pieces at 2.
    EXPECT_DOUBLE_EQ(dados.field(QStringLiteral("TOTAL")).asDouble(), 16);
    ASSERT_TRUE(tela->gravarItem());
    EXPECT_EQ(totais(6), "8/16");
    EXPECT_EQ(valor("QUANTIDADE_TAMANHO_GRADE_03", 6), 6);
    // Opened again on the stored item: its sizes shown; Esc keeps them.
    d.onDialog([](QDialog& janela) {
        auto& t = aberto<Tfrmmov_ordem_servico_grade_produto>(janela);
        EXPECT_EQ(t.edtquantidade_tamanho_grade[0]->text(), "2,000");
        EXPECT_EQ(t.edtquantidade_tamanho_grade[2]->text(), "6,000");
        // Types 9 over the 2 of size P and leaves. Had it been taken, the quantity would have
        // become 15 instead of staying at 8.
        teclar(t, {QStringLiteral("9")}, Qt::Key_Escape);
        return t.result();
    });
    enterNaCor();
    EXPECT_DOUBLE_EQ(dados.field(QStringLiteral("QUANTIDADE")).asDouble(), 8);
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    tela->close();
}

TEST_P(OrdemServico, SettlementScreenSettlesAndReversesInTheSizeDialogs)
{
    RegistrarTelasProduction();
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_fornecedor"));
    ConsultaRoteirizada::escolher = 40;
    concederAcesso({QStringLiteral("frmmov_ordem_servico_baixa_por_fornecedor")});
    ordem(1);
    item(1, tamanhos({{1, 4}, {2, 5}}), 10);
    testsupport::ScriptedDialogs d;
    auto tela = std::make_unique<Tfrmmov_ordem_servico_baixa_por_fornecedor>();
    tela->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(tela->linhas().size(), 1u);
    // Without a selected row the button would answer with a message and the dialog below would not
    // open.
    tela->dbproduto->setCurrentCell(0, 0);
    // Size P: 3 pieces and 2 of second quality, one beyond the order; M: 5.
    d.onDialog([](QDialog& janela) {
        // The same dialog class serves settlement and reversal; membro tells which of the two was
        // opened.
        auto& t = aberto<TfrmBaixaGradeProduto>(janela);
        EXPECT_EQ(t.membro(), MembroBaixaGrade::BaixaServico);
        EXPECT_EQ(t.edtreferencia->text(), "REF100");
        EXPECT_EQ(t.edtdescricao_cor->text(), "AZUL");
        EXPECT_EQ(t.edttamanho[1]->text(), "M");
        EXPECT_EQ(t.edtsaldo_tamanho_grade[1]->text(), "5,000");
        // Here the focus goes from a size's first quality to its second and then to the next size,
        // so the values are P first, P second and M first.
        teclar(t, {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("5")}, Qt::Key_F10);
        // Size P had 4 to settle and received 3 + 2, so the balance is -1. The excess is shown and
        // not refused. The dialog can still be read after F10 because the screen owns it until the
        // handler returns.
        EXPECT_EQ(t.edtsaldo_tamanho_grade[0]->text(), "-1,000");
        return t.result();
    });
    tela->btnbaixarClick();
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    EXPECT_EQ(baixado(1), "3/2");
    EXPECT_EQ(baixado(2), "5/0");
    // The order had 4 pieces of P. Five were settled, so the ordered quantity follows, and with M
    // at 5 of 5 the item is wholly settled.
    EXPECT_EQ(valor("QUANTIDADE_TAMANHO_GRADE_01", 1), 5) << "raised to what was settled";
    EXPECT_TRUE(tela->linhas().empty()) << "settled: out of the pending list";
    // Reversal: more than was settled of P is refused in the dialog, then 1.
    tela->rbtodos->setChecked(true);
    ASSERT_EQ(tela->linhas().size(), 1u);
    tela->dbproduto->setCurrentCell(0, 0);
    // The script object is captured because the refusal opens a message inside the dialog, and its
    // answer has to be queued from here.
    d.onDialog([&d](QDialog& janela) {
        auto& t = aberto<TfrmBaixaGradeProduto>(janela);
        EXPECT_EQ(t.membro(), MembroBaixaGrade::EstornoServico);
        // In a reversal these inputs are not created, so code that serves both forms of the dialog
        // must test the pointer before using it.
        EXPECT_EQ(t.edtquantidade_2[0], nullptr) << "no second-quality row";
        d.answerOk();
        // P has 3 + 2 = 5 settled, so 6 is too many. The dialog stays open without an answer in
        // resposta.
        teclar(t, {QStringLiteral("6")}, Qt::Key_F10);
        EXPECT_FALSE(t.resposta);
        // Works on the same dialog: the refusal has to bring the focus back to P, where the 1
        // replaces the 6. The size M checked at the end, still 5/0, shows that the 1 did not land
        // there.
        teclar(t, {QStringLiteral("1")}, Qt::Key_F10);
        return t.result();
    });
    tela->btnestornarClick();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), "A Quantidade Estornada do Tamanho P não pode ser Maior que a Quantidade Informada na "
                            "Ordem de Serviço. Verifique...");
    // One piece fits in the first quality, so it comes from there and the 2 of second quality
    // stay.
    EXPECT_EQ(baixado(1), "2/2");
    EXPECT_EQ(baixado(2), "5/0");
    tela->close();
}

// Instantiates the TEST_P cases of this fixture. The RegrasOrdemServico tests are plain TEST
// cases, need no database and are not part of it.
KELMARIS_ON_BOTH_ENGINES(OrdemServico);

} // namespace
