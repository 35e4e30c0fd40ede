// The invoicing state the database keeps (STATUS_FATURAMENTO): own entry
// invoices that return stored invoices, by key or by series and number, once
// authorised; other invoices left alone; cancellation giving the returned
// invoice back.
#include "invoice/chave_acesso.h"
#include "tests/support/modulo_teste.h"

namespace {

class SituacaoFaturamentoNota : public TesteComModulo {
protected:
    QString chave(int numero)
    {
        return MontarChaveAcesso(42, QStringLiteral("2403"), QStringLiteral("12345678000190"), QStringLiteral("55"), 1,
                                 numero, 1, 7);
    }
    void nota(int numero, const char* status, bool entrada, const QVariant& situacao = QStringLiteral("Pendente"),
              bool produtor = false)
    {
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, STATUS_FATURAMENTO, NOTA_ENTRADA, "
                 "NOTA_FISCAL_PRODUTOR, IDENTIFICACAO_XML) VALUES (:E, 1, :N, :S, :F, :EN, :P, :K)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", status}, {"F", situacao}, {"EN", entrada ? "2" : "1"},
                  {"P", produtor ? "2" : "1"}, {"K", chave(numero)}});
    }
    void referencia(int numero, int seq, const QVariant& chaveReferida, int serie = 0, int numeroReferido = 0)
    {
        executar("INSERT INTO IT_NOTA_REFERENCIADA (EMPRESA, SERIE, NUMERO, SEQ, IDENTIFICACAO_ARQUIVO_XML, "
                 "SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL) VALUES (:E, 1, :N, :Q, :K, :S, :R)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"Q", seq}, {"K", chaveReferida}, {"S", serie},
                  {"R", numeroReferido}});
    }
    void status(int numero, const char* s)
    {
        executar("UPDATE NOTA SET STATUS = :S WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", s}});
    }
    QString situacao(int numero)
    {
        return ler("SELECT STATUS_FATURAMENTO FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
};

TEST_P(SituacaoFaturamentoNota, ReturnsMarkThemselvesAndTheInvoicesTheyName)
{
    const QString naoGuardada = MontarChaveAcesso(35, QStringLiteral("2403"), QStringLiteral("11222333000181"),
                                                  QStringLiteral("55"), 1, 99, 1, 7);
    for (int n : {1, 4, 10})
        nota(n, "NFE Autorizada", false);
    nota(2, "NFE Gerada", true);  // returns 1 by key
    referencia(2, 1, chave(1));
    nota(3, "NFE Gerada", true);  // a key of elsewhere; returns 4 by series and number
    referencia(3, 1, naoGuardada);
    referencia(3, 2, QVariant(), 1, 4);
    nota(5, "NFE Gerada", true);  // both kinds: one key found, one not
    referencia(5, 1, chave(10));
    referencia(5, 2, naoGuardada);
    nota(6, "NFE Gerada", true);  // references nothing stored
    referencia(6, 1, naoGuardada);
    nota(7, "Pendente", false);   // a sale
    nota(8, "NFE Gerada", true, QStringLiteral("Pendente"), true);  // a producer's
    referencia(8, 1, chave(1));
    nota(9, "NFE Gerada", true, QVariant());  // no state yet
    referencia(9, 1, chave(10));

    for (int n : {2, 3, 5, 6, 8, 9})
        status(n, "NFE Autorizada");
    status(7, "Faturada");
    const std::pair<int, const char*> esperado[] = {
        {1, "Devolucao"}, {2, "Devolucao"}, {3, "Devolucao"}, {4, "Devolucao"}, {5, "Devolucao"},
        {10, "Devolucao"}, {6, "Faturado"}, {7, "Pendente"}, {8, "Pendente"}, {9, "<null>"},
    };
    for (const auto& [n, s] : esperado)
        EXPECT_EQ(situacao(n), QString::fromLatin1(s)) << "invoice " << n;

    // The return cancelled: it is "Cancelado" and the invoice it returned by key is invoiced again.
    status(2, "Cancelada");
    EXPECT_EQ(situacao(2), QStringLiteral("Cancelado"));
    EXPECT_EQ(situacao(1), QStringLiteral("Faturado"));
    EXPECT_EQ(situacao(4), QStringLiteral("Devolucao")) << "another return's invoice stays returned";
}

KELMARIS_ON_BOTH_ENGINES(SituacaoFaturamentoNota);

} // namespace
