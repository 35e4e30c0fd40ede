// The service items of an invoice on a real database: the choice of the
// service, its total and ISS, and the header totals it moves and gives back.
#include "invoice/itens_nota.h"
#include "invoice/servicos_nota.h"
#include "platform/db/query.h"
#include "tests/support/modulo_teste.h"

namespace {

// Each test turns a service code into a row, stores it, and reads back both the item and its
// invoice header. SetUp prepares a nature, a legislation, five products and one pending header.
// escolhido builds the row in a QVariantMap without storing it, gravar saves that map and commits,
// excluir removes an item by its SEQ, and cab reads the header. The map carries the state between
// steps: the save puts the item's SEQ into it, so saving the same map again changes the same item
// instead of adding one.
class ServicosNota : public TesteComModulo {
protected:
    // gravar, excluir and cab all address this series with the invoice number 1 written out, so
    // they work on the single header of SetUp.
    int serie = 1;

    void SetUp() override
    {
        TesteComModulo::SetUp();
        // INCIDE_ICMS starts at '1', under which a service gets no ISS. Tests that expect ISS set
        // it to '2' before they save.
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INCIDE_ICMS, LEGISLACAO) "
                 "VALUES (:E, '5933', 'SERVICO', '1', 0)",
                 {{"E", EmpresaAtual}});
        // The products point to legislation 4, so a saved service must show LEI as its legislation
        // text. The nature's own LEGISLACAO is 0 and must not win.
        executar("INSERT INTO LEGISLACAO (EMPRESA, CADASTRO, DESCRICAO, OBSERVACAO) VALUES (:E, 4, 'LEI', 'TEXTO')",
                 {{"E", EmpresaAtual}});
        // 20: service with ISS; 21: ISS 0; 22: a material; 23: inactive; 1: free text.
        produto(20, "2", "1", 10.005, 5);
        produto(21, "2", "1", 40, 0);
        produto(22, "1", "1", 1, 5);
        produto(23, "2", "2", 1, 5);
        // Price 0 with a rate of 2: the rate shows whether service 1 took the register's value or
        // kept the one of the row.
        produto(1, "2", "1", 0, 2);
        // The 300 of products has no item rows behind it. It is there so that a service must add
        // to TOTAL, not replace it: 300 plus 145.01 gives 445.01.
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NATUREZA_OPERACAO, TOTAL, TOTAL_PRODUTO, "
                 "TOTAL_SERVICO, BASE_ISS, VALOR_ISS) VALUES (:E, :S, 1, 'Pendente', '5933', 300, 300, 0, 0, 0)",
                 {{"E", EmpresaAtual}, {"S", serie}});
    }
    // The cost is fixed at 2.5 for every product, and the expected margins rest on it. Type '2'
    // can be used as a service and '1' is material only; inativo '2' means inactive.
    void produto(int codigo, const char* tipo, const char* inativo, double preco, double iss)
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, REFERENCIA, TIPO_PRODUTO, INATIVO, "
                 "PRECO_VENDA, PRECO_CUSTO, ISS, CLASSIFICACAO_FISCAL, LEGISLACAO, NATUREZA_OPERACAO) VALUES (:E, :P, "
                 ":D, 'HR', :R, :T, :I, :V, 2.5, :ISS, '00000000', 4, '5933')",
                 {{"E", EmpresaAtual}, {"P", codigo}, {"D", QStringLiteral("SERVICO %1").arg(codigo)},
                  {"R", QStringLiteral("REF%1").arg(codigo)}, {"T", tipo}, {"I", inativo}, {"V", preco},
                  {"ISS", iss}});
    }
    // The row is taken by reference because callers read SEQ from it after the save and pass it in
    // again to change the item.
    servicos_nota::ResultadoServicoNota gravar(QVariantMap& s)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        auto r = servicos_nota::GravarServicoNota(tr, EmpresaAtual, serie, 1, s);
        // The commit also runs when the save was refused. A test that then finds no row and an
        // unchanged header proves that GravarServicoNota itself left nothing behind.
        tr.commit();
        return r;
    }
    void excluir(int seq)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        servicos_nota::ExcluirServicoNota(tr, EmpresaAtual, serie, 1, seq);
        tr.commit();
    }
    // The service typed by code and its column left, as the grid does.
    QVariantMap escolhido(const QString& codigo, double quantidade, QString* mensagem = nullptr)
    {
        db::Transaction tr(banco);
        QVariantMap s;
        // An empty message does not prove that a service was found: an unknown or empty code gives
        // no message either, only a row whose SERVICO is 0.
        const QString m = servicos_nota::EscolherServicoCodigo(tr, EmpresaAtual, s, codigo);
        if (mensagem)
            *mensagem = m;
        if (m.isEmpty())
            servicos_nota::SairColunaServico(tr, EmpresaAtual, s, QStringLiteral("5933"), false);
        // Set after the column is left, because leaving it gives a row without a quantity a
        // QUANTIDADE of 1. With 0 or less here, the row keeps what the choice gave it.
        if (quantidade > 0)
            s.insert(QStringLiteral("QUANTIDADE"), quantidade);
        return s;
    }
    // Column names cannot be bound as parameters, so they are put into the SQL text; the values
    // stay bound.
    QString cab(const char* colunas)
    {
        return ler(QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = 1").arg(colunas),
                   {{"E", EmpresaAtual}, {"S", serie}});
    }
};

TEST_P(ServicosNota, TotalIssAndMarginOfASavedService)
{
    struct Caso {
        const char* codigo;
        double quantidade;
        double total, baseIss, valorIss, margem;
    };
    // 2.5 x 10.005 = 25.0125: two decimals. A header nature bearing ICMS
    // gives the services their ISS base; a rate of 0 bears no value. The
    // margin is the cost of the quantity less one unit's (2.5).
    executar("UPDATE NATUREZA_OPERACAO SET INCIDE_ICMS = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The first ISS is 5% of the rounded total: 25.01 x 0.05 = 1.2505, stored as 1.25. The margins
    // are 2.5 x 2.5 - 2.5 = 3.75 and 3 x 2.5 - 2.5 = 5.
    for (const Caso& c : {Caso{"20", 2.5, 25.01, 25.01, 1.25, 3.75}, Caso{"21", 3, 120, 120, 0, 5}}) {
        SCOPED_TRACE(c.codigo);
        QVariantMap s = escolhido(QString::fromLatin1(c.codigo), c.quantidade);
        const auto r = gravar(s);
        ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
        const int seq = s.value("SEQ").toInt();
        // Reads one column of the item just saved, found by the SEQ that the save put into the
        // row.
        const auto g = [&](const char* coluna) {
            return ler(QStringLiteral("SELECT %1 FROM IT_NOTA_SERVICO WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = 1 "
                                      "AND SEQ = :Q")
                           .arg(coluna),
                       {{"E", EmpresaAtual}, {"S", serie}, {"Q", seq}})
                .toDouble();
        };
        EXPECT_DOUBLE_EQ(g("TOTAL"), c.total);
        EXPECT_DOUBLE_EQ(g("BASE_ISS"), c.baseIss);
        EXPECT_DOUBLE_EQ(g("VALOR_ISS"), c.valorIss);
        EXPECT_DOUBLE_EQ(g("MARGEM_CONTRIBUICAO"), c.margem);
        // Joined in SQL, a NULL in one of the three columns makes the whole text NULL, so one
        // comparison covers them all.
        EXPECT_EQ(ler("SELECT DESCRICAO_LEGISLACAO || '/' || REFERENCIA || '/' || NATUREZA_OPERACAO FROM "
                      "IT_NOTA_SERVICO WHERE EMPRESA = :E AND SEQ = :Q",
                      {{"E", EmpresaAtual}, {"Q", seq}}),
                  QStringLiteral("LEI/REF%1/5933").arg(QLatin1String(c.codigo)));
    }
    // The header follows both services.
    EXPECT_DOUBLE_EQ(cab("TOTAL_SERVICO").toDouble(), 145.01);
    // The service with rate 0 still counts in the base: 25.01 + 120. Only the first one adds to
    // VALOR_ISS.
    EXPECT_DOUBLE_EQ(cab("BASE_ISS").toDouble(), 145.01);
    EXPECT_DOUBLE_EQ(cab("VALOR_ISS").toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(cab("TOTAL").toDouble(), 445.01);
    // A header nature without ICMS: the service bears no ISS and adds none to the header.
    executar("UPDATE NATUREZA_OPERACAO SET INCIDE_ICMS = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The same service and quantity as the first case, so only the changed nature can explain the
    // missing ISS.
    QVariantMap semIss = escolhido(QStringLiteral("20"), 2.5);
    ASSERT_TRUE(gravar(semIss).gravado);
    EXPECT_EQ(ler("SELECT CAST(BASE_ISS AS NUMERIC(15, 2)) || '/' || CAST(VALOR_ISS AS NUMERIC(15, 2)) || '/' || "
                  "CAST(TOTAL AS NUMERIC(15, 2)) FROM IT_NOTA_SERVICO WHERE EMPRESA = :E AND SEQ = :Q",
                  {{"E", EmpresaAtual}, {"Q", semIss.value("SEQ")}}),
              QStringLiteral("0.00/0.00/25.01"));
    // The base stays at 145.01 while TOTAL_SERVICO grows by 25.01 to 170.02, so the two sums move
    // independently.
    EXPECT_DOUBLE_EQ(cab("BASE_ISS").toDouble(), 145.01);
    EXPECT_DOUBLE_EQ(cab("VALOR_ISS").toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(cab("TOTAL_SERVICO").toDouble(), 170.02);
}

TEST_P(ServicosNota, HeaderTotalsMoveByDifferencesAndComeBackOnDelete)
{
    // An invoice of services alone: its total is theirs.
    executar("UPDATE NOTA SET TOTAL = 0, TOTAL_PRODUTO = 0 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // Checks the stored header independently of the differences applied to it; an empty result is
    // expected after the saves and again after the deletes.
    const auto conferir = [this] {
        db::Transaction tr(banco);
        return itens_nota::ConferirTotaisNota(tr, EmpresaAtual, serie, 1);
    };
    QVariantMap s = escolhido(QStringLiteral("21"), 2.5); // 100
    ASSERT_TRUE(gravar(s).gravado);
    EXPECT_DOUBLE_EQ(cab("TOTAL_SERVICO").toDouble(), 100);
    // A quantity of 0 is saved like any other: the item's total falls from 100 to 0 and the header
    // must lose exactly that 100.
    s.insert("QUANTIDADE", 0.0);
    ASSERT_TRUE(gravar(s).gravado);
    EXPECT_DOUBLE_EQ(cab("TOTAL_SERVICO").toDouble(), 0);
    EXPECT_DOUBLE_EQ(cab("TOTAL").toDouble(), 0);
    // The old total is now 0, so the header gains the full 1.25 x 40 = 50. Adding without regard
    // to the old total would drift with each save of the same row.
    s.insert("QUANTIDADE", 1.25); // 50
    ASSERT_TRUE(gravar(s).gravado);
    // The product has a rate of 5, but the nature is still '1' in this test, so the header's ISS
    // base and value stay 0.
    QVariantMap comIss = escolhido(QStringLiteral("20"), 2.5);
    ASSERT_TRUE(gravar(comIss).gravado);
    // Three saves of the same map kept SEQ 1, and the next new service took 2.
    EXPECT_EQ(s.value("SEQ").toInt(), 1);
    EXPECT_EQ(comIss.value("SEQ").toInt(), 2);
    EXPECT_DOUBLE_EQ(cab("TOTAL_SERVICO").toDouble(), 75.01);
    EXPECT_DOUBLE_EQ(cab("TOTAL").toDouble(), 75.01);
    EXPECT_TRUE(conferir().isEmpty());

    // Deleting gives back the item's own 25.01, from 75.01 to 50, and leaves the other service's
    // share alone.
    excluir(2);
    EXPECT_DOUBLE_EQ(cab("TOTAL_SERVICO").toDouble(), 50);
    EXPECT_DOUBLE_EQ(cab("BASE_ISS").toDouble(), 0);
    EXPECT_DOUBLE_EQ(cab("VALOR_ISS").toDouble(), 0);
    excluir(1);
    EXPECT_DOUBLE_EQ(cab("TOTAL_SERVICO").toDouble(), 0);
    EXPECT_DOUBLE_EQ(cab("TOTAL").toDouble(), 0);
    EXPECT_TRUE(conferir().isEmpty());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA_SERVICO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
}

TEST_P(ServicosNota, ChoiceByCodeAndLookup)
{
    struct Caso {
        const char* codigo;
        bool pesquisa;
        QString mensagem;
        int servico;
        double aliquota;
    };
    const std::vector<Caso> casos = {
        {"20", false, {}, 20, 5},
        {"22", false,
         QStringLiteral("O Item  SERVICO 22\nestá configurado somente como Material. Para utilizá-lo, configure-o "
                        "para Produto."),
         0, 0},
        {"23", false, QStringLiteral("O Item  SERVICO 23  está inativo."), 0, 0},
        {"99", false, {}, 0, 0},
        {"", false, {}, 0, 0},
        // The lookup checks the kind too, and takes the register's rate.
        {"22", true,
         QStringLiteral("O Item  SERVICO 22\nestá configurado somente como Material. Para utilizá-lo, configure-o "
                        "para Produto."),
         0, 0},
        {"1", true, {}, 1, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + (c.pesquisa ? " pesquisa" : ""));
        db::Transaction tr(banco);
        // The row starts with a foreign service and rate, so leftovers show: a refused or unknown
        // code must bring SERVICO to 0, and an accepted one must replace the 9.
        QVariantMap s{{"ALIQUOTA_ISS", 9.0}, {"SERVICO", 7}};
        const QString m =
            c.pesquisa ? servicos_nota::EscolherServicoPesquisa(tr, EmpresaAtual, s, QString(c.codigo).toInt())
                       : servicos_nota::EscolherServicoCodigo(tr, EmpresaAtual, s, QString::fromLatin1(c.codigo));
        // Only the typed path leaves the column afterwards; the lookup has to bring the rate by
        // itself.
        if (m.isEmpty() && !c.pesquisa)
            servicos_nota::SairColunaServico(tr, EmpresaAtual, s, QStringLiteral("5102"), false);
        EXPECT_EQ(m, c.mensagem);
        EXPECT_EQ(s.value("SERVICO").toInt(), c.servico);
        // A column absent from the map also reads as 0, so this accepts both a cleared and a
        // removed VALOR.
        if (c.servico == 0)
            EXPECT_DOUBLE_EQ(s.value("VALOR").toDouble(), 0);
        else
            EXPECT_DOUBLE_EQ(s.value("ALIQUOTA_ISS").toDouble(), c.aliquota);
    }
}

TEST_P(ServicosNota, FreeTextServiceKeepsWhatWasTyped)
{
    db::Transaction tr(banco);
    QVariantMap s{{"ALIQUOTA_ISS", 0.0}};
    ASSERT_TRUE(servicos_nota::EscolherServicoCodigo(tr, EmpresaAtual, s, QStringLiteral("1")).isEmpty());
    s.insert("DESCRICAO_SERVICO", QStringLiteral("MONTAGEM NO CLIENTE"));
    // The rate is put back to 0 after the choice, so the check below tests only what leaving the
    // column does. The register's rate for service 1 is 2.
    s.insert("ALIQUOTA_ISS", 0.0);
    servicos_nota::SairColunaServico(tr, EmpresaAtual, s, QStringLiteral("5933"), false);
    EXPECT_EQ(s.value("DESCRICAO_SERVICO").toString(), QStringLiteral("MONTAGEM NO CLIENTE"));
    EXPECT_DOUBLE_EQ(s.value("ALIQUOTA_ISS").toDouble(), 0) << "typed by code, service 1 keeps the row's rate";

    // Any other service takes its register's data when its column is left;
    // a row with a nature takes the header's.
    QVariantMap outro{{"SERVICO", 20}, {"DESCRICAO_SERVICO", QStringLiteral("X")}, {"NATUREZA_OPERACAO", "5949"}};
    // This row never went through the choice: its SERVICO alone must be enough to replace the
    // description and supply the missing quantity.
    servicos_nota::SairColunaServico(tr, EmpresaAtual, outro, QStringLiteral("5102"), false);
    EXPECT_EQ(outro.value("DESCRICAO_SERVICO").toString(), QStringLiteral("SERVICO 20"));
    EXPECT_EQ(outro.value("NATUREZA_OPERACAO").toString(), QStringLiteral("5102"));
    EXPECT_DOUBLE_EQ(outro.value("QUANTIDADE").toDouble(), 1);
}

TEST_P(ServicosNota, ServiceWhoseProductIsGoneIsNotKept)
{
    // Built by hand because choosing code 77 would leave no service in the row. The save has to
    // notice by itself that the product does not exist.
    QVariantMap s{{"SERVICO", 77}, {"QUANTIDADE", 1.0}, {"VALOR", 10.0}};
    const auto r = gravar(s);
    EXPECT_FALSE(r.gravado);
    // The refusal is silent, so callers must test gravado and not rely on a message.
    EXPECT_TRUE(r.mensagem.isEmpty());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA_SERVICO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    EXPECT_DOUBLE_EQ(cab("TOTAL").toDouble(), 300);
}

TEST_P(ServicosNota, AFourthLegislationOfTheItemsRemovesTheServiceJustSaved)
{
    executar("UPDATE NATUREZA_OPERACAO SET INCIDE_ICMS = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // Items of three legislations: the service is kept (its own is not counted).
    for (int lei = 1; lei <= 4; ++lei) {
        // The item goes in before the service is saved, so the save meets as many legislations as
        // the loop has reached.
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE, LEGISLACAO) "
                 "VALUES (:E, :S, 1, :Q, 20, 1, :L)",
                 {{"E", EmpresaAtual}, {"S", serie}, {"Q", lei}, {"L", lei}});
        QVariantMap s = escolhido(QStringLiteral("20"), 1);
        const auto r = gravar(s);
        SCOPED_TRACE(lei);
        if (lei < 4) {
            EXPECT_TRUE(r.gravado);
            continue;
        }
        // The fourth: the service just saved is not kept, and the header is as it was.
        EXPECT_FALSE(r.gravado);
        EXPECT_EQ(r.mensagem, QStringLiteral("Somente é permitido lançar no máximo 3 Legislações na Nota Fiscal. "
                                             "Verifique..."));
    }
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA_SERVICO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "3");
    // Three services of 10.005, each rounded to 10.01, with an ISS of 0.50 each. The fourth would
    // have made it 40.04 and 2.00.
    EXPECT_DOUBLE_EQ(cab("TOTAL_SERVICO").toDouble(), 30.03);
    EXPECT_DOUBLE_EQ(cab("VALOR_ISS").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(cab("TOTAL").toDouble(), 330.03);
}

// TEST_P cases run only once their suite is instantiated, so a new fixture needs its own line like
// this.
KELMARIS_ON_BOTH_ENGINES(ServicosNota);

} // namespace
