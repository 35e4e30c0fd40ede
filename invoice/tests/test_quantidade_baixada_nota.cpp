// The returned-quantity warning of imported items: what the referenced
// documents carried against what other invoices already billed on them.
#include "invoice/quantidade_baixada_nota.h"
#include "tests/support/modulo_teste.h"

namespace {

TEST(QuantidadeBaixada, ExceedsOnlyBeyondWhatIsLeft)
{
    const struct {
        double referenciada, baixada, quantidade;
        bool excede;
    } casos[] = {{100, 60, 40, false}, {100, 60, 41, true},    {0, 0, 5, false},
                 {100, 0, 100.0004, false}, {100, 99.999, 0.002, true}, {-5, 0, 1, false}};
    for (const auto& c : casos)
        EXPECT_EQ(itens_nota::ExcedeQuantidadeReferenciada(c.referenciada, c.baixada, c.quantidade), c.excede)
            << c.referenciada << " " << c.baixada << " " << c.quantidade;
}

class QuantidadeBaixadaBanco : public TesteComModulo {
protected:
    const QString cnpjEmpresa = QStringLiteral("12.345.678/0001-99");
    // A customer's remittance (issuer 99.999.999/0001-00) and an invoice of the company.
    const QString chaveTerceiro = QStringLiteral("42260399999999000100550010000001231000001238");
    const QString chavePropria = QStringLiteral("42260312345678000199550010000000101000000104");

    void SetUp() override
    {
        TesteComModulo::SetUp();
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 10, 'TECIDO CRU')", {{"E", EmpresaAtual}});
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO) VALUES (:E, 500)", {{"E", EmpresaAtual}});
        executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE) VALUES (:E, 500, 1, 10, 70)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE) VALUES (:E, 500, 2, 10, 30)",
                 {{"E", EmpresaAtual}});
    }
    void nota(int serie, int numero, const char* status, double quantidade, const QStringList& referencias,
              const QString& chave = QString())
    {
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, IDENTIFICACAO_XML) VALUES (:E, :S, :N, :T, :X)",
                 {{"E", EmpresaAtual}, {"S", serie}, {"N", numero}, {"T", QString::fromUtf8(status)},
                  {"X", chave.isEmpty() ? QVariant() : QVariant(chave)}});
        if (quantidade > 0)
            executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE) VALUES (:E, :S, :N, 1, 10, :Q)",
                     {{"E", EmpresaAtual}, {"S", serie}, {"N", numero}, {"Q", quantidade}});
        for (int i = 0; i < referencias.size(); ++i)
            executar("INSERT INTO IT_NOTA_REFERENCIADA (EMPRESA, SERIE, NUMERO, SEQ, IDENTIFICACAO_ARQUIVO_XML) "
                     "VALUES (:E, :S, :N, :Q, :K)",
                     {{"E", EmpresaAtual}, {"S", serie}, {"N", numero}, {"Q", i + 1}, {"K", referencias[i]}});
    }
    QString aviso(int numero, double quantidade, int entrada = 500)
    {
        db::Transaction tr(banco);
        return itens_nota::VerificaQuantidadeBaixada(
            tr, EmpresaAtual, 1, numero, {{"PRODUTO", 10}, {"QUANTIDADE", quantidade}, {"PRO_COMPRA_NOTA", entrada}},
            cnpjEmpresa);
    }
};

TEST_P(QuantidadeBaixadaBanco, RemittanceOfACustomer)
{
    // 100 received; 60 billed on invoice 1 (which names the key twice: counted once).
    nota(1, 1, "NFE Autorizada", 60, {chaveTerceiro, chaveTerceiro});
    // Cancelled, voided and denied invoices bill nothing.
    nota(1, 3, "Cancelada", 50, {chaveTerceiro});
    nota(1, 4, "NFE Cancelada", 50, {chaveTerceiro});
    nota(1, 5, "NFE Inutilizada", 50, {chaveTerceiro});
    nota(1, 6, "NFE Denegada", 50, {chaveTerceiro});
    // The invoice being filled, with the key twice too; the same number in another series is another invoice.
    nota(1, 2, "Pendente", 0, {chaveTerceiro, chaveTerceiro});
    nota(2, 2, "Pendente", 0, {});
    EXPECT_EQ(aviso(2, 40), QString());
    EXPECT_EQ(aviso(2, 41), QStringLiteral("O Produto TECIDO CRU ( 10 ) encontra-se parcialmente baixado. A quantidade "
                                           "informada excede a quantidade da nota original. Verifique..."));
    // Without the entry the material came from nothing is measured.
    EXPECT_EQ(aviso(2, 500, 0), QString());
    // An invoice without references never warns.
    EXPECT_EQ(aviso(7, 500), QString());
}

TEST_P(QuantidadeBaixadaBanco, ReturnOfTheCompanysOwnInvoice)
{
    // Invoice 10 of the company carried 5; invoice 11 already returned 3 of them.
    nota(1, 10, "NFE Autorizada", 5, {}, chavePropria);
    nota(1, 11, "NFE Autorizada", 3, {chavePropria});
    nota(1, 12, "Pendente", 0, {chavePropria});
    EXPECT_EQ(aviso(12, 2, 0), QString());
    EXPECT_FALSE(aviso(12, 2.5, 0).isEmpty());
}

KELMARIS_ON_BOTH_ENGINES(QuantidadeBaixadaBanco);

} // namespace
