// The header and due dates of an entry internal control document: the
// header's checks in order, numbering under two stations, the supplier's
// document entered twice, the instalments dated again from the header, and
// the key of the titles kept while they exist.
#include "internal_control/cabecalho_controle_interno_entrada.h"

#include "services/repeticao.h"
#include "tests/support/modulo_teste.h"

using namespace cabecalho_entrada_ci;

// Starts from a header that passes, then spoils one thing per case and expects the refusal to
// point at the matching field.
TEST(CabecalhoControleEntrada, ConferenciasNaOrdem)
{
    DadosCabecalhoEntrada d;
    d.nota = QStringLiteral("123");
    d.serie = QStringLiteral("1");
    d.emissao = QStringLiteral("05/03/2026");
    d.recebimento = QStringLiteral("06/03/2026");
    d.fornecedor = 5;
    d.totalProduto = 100;
    d.total = 100;
    d.planoContas = QStringLiteral("02.01.01.01.001");
    d.planoContasExiste = true;
    d.tipoPlanoContas = QStringLiteral("Analítico");
    // The base must pass, or a refusal in the cases below could come from something other than the
    // change being tested.
    EXPECT_FALSE(ConferirCabecalhoEntrada(d));
    struct Caso {
        std::function<void(DadosCabecalhoEntrada&)> mudar;
        CampoCabecalho campo;
        // Only the beginning of the message is compared, so the rest of the text may change
        // without breaking the case.
        const char* inicio;
    } casos[] = {
        {[](auto& x) { x.status = QStringLiteral("Lançada"); }, CampoCabecalho::Numero, "Nota Fiscal Lançada."},
        {[](auto& x) { x.nota.clear(); }, CampoCabecalho::Nota,
         "Número da Nota Fiscal não informado. Preencha o campo para poder salvar o registro..."},
        {[](auto& x) { x.serie = QStringLiteral(" "); }, CampoCabecalho::Serie, "Série da Nota Fiscal"},
        {[](auto& x) { x.emissao = QStringLiteral("31/02/2026"); }, CampoCabecalho::Emissao, "Data de Emissão"},
        {[](auto& x) { x.recebimento.clear(); }, CampoCabecalho::Recebimento, "Data da Entrada"},
        {[](auto& x) { x.fornecedor = 0; }, CampoCabecalho::CnpjCpf, "Fornecedor da Nota Fiscal"},
        {[](auto& x) { x.totalProduto = 0; }, CampoCabecalho::TotalProduto, "Total dos Produtos"},
        {[](auto& x) { x.total = 0; }, CampoCabecalho::Total, "Total da Nota Fiscal"},
        {[](auto& x) { x.tipoPlanoContas = QStringLiteral("Sintético"); }, CampoCabecalho::PlanoContas,
         "O Plano de Contas 02.01.01.01.001  é do Tipo Sintético\nSomente"},
        {[](auto& x) { x.usaCentroCusto = true; }, CampoCabecalho::CentroCusto, "Centro de Custo"},
        {[](auto& x) { x.geraSpedFiscal = true; }, CampoCabecalho::InstrucaoCobranca, "Instrução de Cobrança"},
        {[](auto& x) {
             // The previous case also turns SPED on and is stopped at the collection instruction.
             // Here the instruction is missing too, yet the supplier is reported, so the supplier
             // check comes first.
             x.geraSpedFiscal = true;
             // The three address texts are empty as well, but the message names the IE/RG: only
             // the first gap is reported.
             x.recusaFornecedorSped = ConferirFornecedorSped(QStringLiteral("ACME"), QStringLiteral("1"), QString(),
                                                             QStringLiteral("PR"), {}, {}, {});
         },
         CampoCabecalho::CnpjCpf, "O Fornecedor  ACME  Não Possue a IE/RG Cadastrado.\nPressione a Tecla F3"},
    };
    for (const Caso& c : casos) {
        // Each case works on a fresh copy, so changes do not pile up from one case to the next.
        DadosCabecalhoEntrada x = d;
        c.mudar(x);
        const auto r = ConferirCabecalhoEntrada(x);
        // ASSERT rather than EXPECT, because the next lines read through r and must not run when
        // it is empty.
        ASSERT_TRUE(r) << c.inicio;
        EXPECT_EQ(r->campo, c.campo) << c.inicio;
        EXPECT_TRUE(r->mensagem.startsWith(QString::fromUtf8(c.inicio))) << r->mensagem.toStdString();
    }
    // "ISENTO" counts as a filled registration, and with street and number given the check gets as
    // far as the missing district.
    EXPECT_EQ(ConferirFornecedorSped(QStringLiteral("ACME"), QStringLiteral("1"), QStringLiteral("ISENTO"),
                                     QStringLiteral("PR"), QStringLiteral("RUA A"), QStringLiteral("10"), QString()),
              QStringLiteral("O Fornecedor  ACME  Não Possue o Bairro Cadastrado.\nPressione a Tecla F3 p/ Alterar os "
                             "Dados do Fornecedor"));
    EXPECT_EQ(ConferirParcela({0, QDate(2026, 3, 5), QDate(2026, 3, 4), 10}),
              QStringLiteral("Data do Vencimento não pode ser Menor que Data da Emissão. Verifique"));
    // Due on the day of issue is allowed: the date check lets it through and the zero value is
    // what gets refused.
    EXPECT_EQ(ConferirParcela({0, QDate(2026, 3, 5), QDate(2026, 3, 5), 0}),
              QStringLiteral("Valor do Título não Informado. Verifique..."));
    // The flag selects the entry date as the base; without a valid entry date the issue date is
    // used, and with the flag off the entry date is ignored.
    EXPECT_EQ(EmissaoNovaParcela(QDate(2026, 3, 5), QDate(2026, 3, 6), true), QDate(2026, 3, 6));
    EXPECT_EQ(EmissaoNovaParcela(QDate(2026, 3, 5), QDate(), true), QDate(2026, 3, 5));
    EXPECT_EQ(EmissaoNovaParcela(QDate(2026, 3, 5), QDate(2026, 3, 6), false), QDate(2026, 3, 5));
}

class CabecalhoControleEntradaBanco : public TesteComModulo {
protected:
    // Issue and entry dates are one day apart, so a due date shows which of the two it was counted
    // from. Status, supplier name and user are left out, since the save is expected to fill them
    // in.
    QVariantMap cabecalho(int numero, int nota) const
    {
        return {{"NUMERO", numero},        {"FORNECEDOR", 5},
                {"NOTA", nota},            {"SERIE", QStringLiteral("1")},
                {"EMISSAO", QDate(2026, 3, 5)}, {"RECEBIMENTO", QDate(2026, 3, 6)},
                {"TOTAL_PRODUTO", 100.0},  {"TOTAL", 100.0}};
    }
    // Returns the number the document was really stored under, which may differ from the one in
    // the map. The helper issues no commit of its own, yet the tests expect to read the rows once
    // it has returned.
    int gravar(const QVariantMap& c, ModoNumero modo, bool usaRecebimento = false)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        return GravarCabecalhoEntrada(tr, c, modo, usaRecebimento);
    }
};

// One continuous story on a single database: later steps depend on the documents, instalments and
// status left by earlier ones, so their order matters.
TEST_P(CabecalhoControleEntradaBanco, NumeracaoDuplicidadeEParcelas)
{
    // Supplier 5 must exist first, as its name is read back from the saved document below.
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 5, 'ACME')", {{"E", EmpresaAtual}});
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // With no documents stored yet, numbering starts at 1.
        EXPECT_EQ(ProximoNumeroEntrada(tr), 1);
        tr.commit();
    }
    // A provisional number shown as 1 while another station stored 1 first.
    executar("INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, STATUS) VALUES (:E, 1, 'Pendente')",
             {{"E", EmpresaAtual}});
    // The map still says 1; the returned 2 is what the caller has to go on with.
    EXPECT_EQ(gravar(cabecalho(1, 123), ModoNumero::Provisorio), 2);
    // A number chosen that another station took: once more with a fresh one.
    executar("INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, STATUS) VALUES (:E, 7, 'Pendente')",
             {{"E", EmpresaAtual}});
    // The fresh number follows the highest one stored, 7, and does not fill the gap from 3 to 6.
    EXPECT_EQ(gravar(cabecalho(7, 124), ModoNumero::Escolhido), 8);
    EXPECT_EQ(gravar(cabecalho(5, 125), ModoNumero::Escolhido), 5); // a gap is used as typed
    EXPECT_EQ(ler("SELECT STATUS || ' ' || NOME_FORNECEDOR || ' ' || USUARIO_SISTEMA FROM CONTROLE_INTERNO_ENTRADA "
                  "WHERE EMPRESA = :E AND NUMERO = 2",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("Pendente ACME %1").arg(UsuarioAtual));
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The result is the number of the document already holding this supplier, note and series,
        // or 0 when there is none.
        EXPECT_EQ(VerificarDocumentoLancado(tr, 5, 123, QStringLiteral("1"), 0), 2);
        // The last argument leaves a document out of the search, so that saving document 2 again
        // does not collide with itself.
        EXPECT_EQ(VerificarDocumentoLancado(tr, 5, 123, QStringLiteral("1"), 2), 0);
        // Another series makes it a different document, even with the same supplier and note.
        EXPECT_EQ(VerificarDocumentoLancado(tr, 5, 123, QStringLiteral("2"), 0), 0);
        tr.commit();
    }
    EXPECT_TRUE(MensagemDocumentoLancado(123, QStringLiteral("1"), QStringLiteral("ACME"))
                    .endsWith(QStringLiteral("Fornecedor          ==>  ACME")));

    // Instalments: days from the dates, the kind in upper case.
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // A sequence of 0 asks for a new instalment, and the return value is the sequence it was
        // given. From 5 March to 4 April is 30 days.
        EXPECT_EQ(GravarParcelaEntrada(tr, 2, {0, QDate(2026, 3, 5), QDate(2026, 4, 4), 50, QStringLiteral("dp")}), 1);
        // No kind is passed here, and "CE" is expected in its place when the rows are read below.
        EXPECT_EQ(GravarParcelaEntrada(tr, 2, {0, QDate(2026, 3, 5), QDate(2026, 5, 4), 50}), 2);
        // The zero value is refused by an exception, and the list below shows that no third row
        // was left behind.
        EXPECT_THROW(GravarParcelaEntrada(tr, 2, {0, QDate(2026, 3, 5), QDate(2026, 5, 4), 0}), ErroCabecalhoEntrada);
    }
    // The inner select sorts the rows before LIST joins them, so the expected text has a fixed
    // order.
    EXPECT_EQ(ler("SELECT LIST(SEQ || ':' || DIAS || ':' || DOCUMENTO, ',') FROM (SELECT * FROM "
                  "IT_CONTROLE_INTERNO_ENTRADA_VEN WHERE EMPRESA = :E AND NUMERO = 2 ORDER BY SEQ)",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("1:30:DP,2:60:CE"));
    // The header saved counting from the entry date: the due dates move along.
    gravar(cabecalho(2, 123), ModoNumero::Existente, true);
    // The 30 days are kept and the base moves from 5 to 6 March, which takes the due date from 4
    // to 5 April.
    EXPECT_EQ(ler("SELECT EXTRACT(DAY FROM VENCIMENTO) || '/' || EXTRACT(MONTH FROM VENCIMENTO) FROM "
                  "IT_CONTROLE_INTERNO_ENTRADA_VEN WHERE EMPRESA = :E AND NUMERO = 2 AND SEQ = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("5/4"));
    // Reopened with its titles kept: the titles' key stays, the rest and the
    // instalments may be corrected.
    executar("UPDATE CONTROLE_INTERNO_ENTRADA SET STATUS = 'Aberto' WHERE EMPRESA = :E AND NUMERO = 2",
             {{"E", EmpresaAtual}});
    // The note number is part of the titles' key, so changing 123 to 999 is refused.
    EXPECT_THROW(gravar(cabecalho(2, 999), ModoNumero::Existente), ErroCabecalhoEntrada);
    QVariantMap obs = cabecalho(2, 123);
    obs.insert("OBSERVACAO", QStringLiteral("CONFERIDO"));
    // The same key with only a remark added goes through, so the refusal above was about the key
    // and not the reopened status.
    EXPECT_EQ(gravar(obs, ModoNumero::Existente), 2);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // A new instalment is accepted while the document is open again, and continues the
        // sequence after 2.
        EXPECT_EQ(GravarParcelaEntrada(tr, 2, {0, QDate(2026, 3, 5), QDate(2026, 6, 3), 10}), 3);
        ExcluirParcelaEntrada(tr, 2, 1);

    }
    // Removing the first instalment does not renumber the others, so gaps are normal in this
    // table.
    EXPECT_EQ(ler("SELECT LIST(SEQ, ',') FROM (SELECT SEQ FROM IT_CONTROLE_INTERNO_ENTRADA_VEN WHERE EMPRESA = :E AND "
                  "NUMERO = 2 ORDER BY SEQ)",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("2,3"));
    // Closed: nothing changes.
    executar("UPDATE CONTROLE_INTERNO_ENTRADA SET STATUS = 'Lançada' WHERE EMPRESA = :E AND NUMERO = 2",
             {{"E", EmpresaAtual}});
    // This very map was accepted while the document was open; only the status has changed since.
    EXPECT_THROW(gravar(obs, ModoNumero::Existente), ErroCabecalhoEntrada);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // Instalment 2 still exists, as the list above shows, so the refusal comes from the closed
        // status and not from a missing row.
        EXPECT_THROW(ExcluirParcelaEntrada(tr, 2, 2), ErroCabecalhoEntrada);
        // Repeats the values accepted earlier for instalment 3, so that again only the status can
        // be the reason.
        EXPECT_THROW(GravarParcelaEntrada(tr, 2, {0, QDate(2026, 3, 5), QDate(2026, 6, 3), 10}), ErroCabecalhoEntrada);
    }
}

KELMARIS_ON_BOTH_ENGINES(CabecalhoControleEntradaBanco);
