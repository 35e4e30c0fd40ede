// The checks before the hand-over to the companion, in their order: each
// case breaks one thing of an invoice that passes them all.
#include "invoice/geracao_nota.h"

#include <gtest/gtest.h>

#include <functional>

using namespace geracao_nota;

namespace {

// Runs ValidaGeracaoXml on invoices built in memory, with no database or screen. Each test starts
// from the passing invoice made here, changes a few fields and reads the optional result: empty
// when the invoice may go on, otherwise a message, a tab and a field to send the user to. The
// second argument of the call answers the yes/no questions, and a yes also ends the checks, with
// an empty message. The values here lean on one another, so altering one can make other cases fail
// on a different check than the one they name.
DadosGeracao notaAprovada()
{
    DadosGeracao d;
    d.caminhoEletronico = true;
    // NOTA_ENTRADA "1" goes with the "Receita" account set below; with "2" the same account is
    // refused. Freight mode "0" makes the carrier and the plate count, and a VOLUME above zero
    // keeps the volume question from being asked.
    d.nota = {{"FORMA_EMISSAO_NFE", "Normal"}, {"MODALIDADE_FRETE", "0"}, {"TRANSPORTADORA", "3"},
              {"PLACA", "ABC1234"}, {"UF_PLACA", "SP"}, {"FINALIDADE_EMISSAO_NFE", "Normal"},
              {"INDICADOR_FORMA_PAGAMENTO", "0"}, {"PLANO_CONTAS", "3.1"}, {"NOTA_ENTRADA", "1"},
              {"PESO_BRUTO", 10}, {"VOLUME", 1}};
    d.itens = 2;
    // With this on, an empty PLACA fails; the freight mode 9 and interstate cases leave it on to
    // show that they are excused all the same.
    d.obrigaPlaca = true;
    d.geraFaturamentoOperacional = true;
    // The code and the description both come back in the account messages, as "3.1 VENDAS", so a
    // change here must be carried into those expected texts.
    d.plano = ContaPlano{"3.1", "VENDAS", QStringLiteral("Analítico"), "Receita"};
    return d;
}

const QString obrigatorio(const char* rotulo)
{
    // The label is decoded as UTF-8 because several labels carry accents. The ending is the same
    // for each missing field, so a case gives just the label.
    return QString::fromUtf8(rotulo) + QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");
}

// One row of the table: the name goes into the failure output, the function breaks the invoice,
// and the three texts are what the failure must carry. An empty tab is expected for the two SCAN
// cases.
struct CasoGeracao {
    const char* nome;
    std::function<void(DadosGeracao&)> mudar;
    QString mensagem, aba, campo;
};

TEST(ValidaGeracaoXml, EachCheckWithItsMessageTabAndField)
{
    // The spaces around the names are part of the compared text; without them the tab comparison
    // fails.
    const QString tr = " Transportadora ", ref = " Nota Fiscal Referenciada ", fin = " Financeiro ";
    // Shared by two cases: an ordinary invoice with model 01 and a complementary one with model
    // 55, both without a referenced document.
    const QString semRef = "A Nota Fiscal deverá ter uma Nota Fiscal Referenciada. Verifique...";
    // Some rows depend on fine values. 31/02/2026 is no calendar date and counts as invalid, while
    // 01/02/2026 passes and lets the next check, the justification, fail. The plate's state is set
    // to one blank, which counts as not filled in.
    const CasoGeracao casos[] = {
        {"ScanSemData", [](DadosGeracao& d) { d.nota["FORMA_EMISSAO_NFE"] = "SCAN"; d.dataEntradaScan = "31/02/2026"; },
         QStringLiteral("Data de Entrada em Contigência não Informada ou Inválida. Verifique..."), "",
         "DATA_ENTRADA_NFE_SCAN"},
        {"ScanSemJustificativa",
         [](DadosGeracao& d) { d.nota["FORMA_EMISSAO_NFE"] = "SCAN"; d.dataEntradaScan = "01/02/2026"; },
         obrigatorio("Justificativa de Entrada em Contigência da Nota Fiscal"), "", "JUSTIFICATIVA_NFE_SCAN"},
        {"PlacaSemEstado", [](DadosGeracao& d) { d.nota["UF_PLACA"] = " "; }, obrigatorio("Estado da Placa"), tr,
         "UF_PLACA"},
        {"ReboqueSemEstado", [](DadosGeracao& d) { d.nota["PLACA_REBOQUE"] = "XYZ9999"; },
         obrigatorio("Estado da Placa do Reboque"), tr, "UF_PLACA_REBOQUE"},
        {"SemModalidade", [](DadosGeracao& d) { d.nota["MODALIDADE_FRETE"] = ""; }, obrigatorio("Modalidade do Frete"),
         tr, "MODALIDADE_FRETE"},
        {"SemTransportadora", [](DadosGeracao& d) { d.nota["TRANSPORTADORA"] = ""; },
         obrigatorio("Transportadora da Nota Fiscal"), tr, "TRANSPORTADORA"},
        {"SemPlacaObrigatoria", [](DadosGeracao& d) { d.nota["PLACA"] = ""; },
         "Impossível gerar o arquivo XML. Campo PLACA não foi informado. Verifique...", tr, "PLACA"},
        {"ItemPedeReferenciada", [](DadosGeracao& d) { d.itemUsaReferenciada = true; },
         obrigatorio("Modelo da Nota Referenciada"), ref, "MODELO_NOTA_REFERENCIADA"},
        {"ModeloInvalido", [](DadosGeracao& d) { d.nota["MODELO_NOTA_REFERENCIADA"] = "65"; },
         "Modelo da Nota Referenciada Inválido. Somente é Possível Utilizar os Modelos 01, 04, 2D, 55 e 57. "
         "Verifique...",
         ref, "MODELO_NOTA_REFERENCIADA"},
        {"ModeloSemDocumento", [](DadosGeracao& d) { d.nota["MODELO_NOTA_REFERENCIADA"] = "01"; }, semRef, ref,
         "MODELO_NOTA_REFERENCIADA"},
        {"ComplementarModelo01",
         [](DadosGeracao& d) {
             // Model 01 is accepted on an ordinary invoice, so it takes the complementary purpose
             // to have it refused with the message that admits model 55 alone.
             d.nota["FINALIDADE_EMISSAO_NFE"] = "Complementar";
             d.nota["MODELO_NOTA_REFERENCIADA"] = "01";
             // One referenced document is present, so the model is the one thing left to fail.
             d.referenciadas = 1;
         },
         "Modelo da Nota Referenciada Inválido. Somente é Possível Utilizar o Modelo \"55\"", ref,
         "MODELO_NOTA_REFERENCIADA"},
        {"Complementar55SemDocumento",
         [](DadosGeracao& d) {
             // The reverse of the case before: model 55 suits a complementary invoice, and what
             // fails is that no referenced document was counted.
             d.nota["FINALIDADE_EMISSAO_NFE"] = "Complementar";
             d.nota["MODELO_NOTA_REFERENCIADA"] = "55";
         },
         semRef, ref, "MODELO_NOTA_REFERENCIADA"},
        {"SemItens", [](DadosGeracao& d) { d.itens = 0; }, "Nenhum item informado na nota fiscal.", " Produtos ",
         "IT_NOTA"},
        {"SemFormaPagamento", [](DadosGeracao& d) { d.nota.remove("INDICADOR_FORMA_PAGAMENTO"); },
         obrigatorio("Indicador da Forma de Pagamento"), fin, "INDICADOR_FORMA_PAGAMENTO"},
        {"SemCentroCusto", [](DadosGeracao& d) { d.usaCentroCusto = true; }, obrigatorio("Centro de Custo"), fin,
         "CENTRO_CUSTO"},
        {"ContaSintetica", [](DadosGeracao& d) { d.plano->tipo = QStringLiteral("Sintético"); },
         "O Plano de Contas 3.1 VENDAS é do Tipo Sintético\rSomente é permitido lançar Plano de Contas do Tipo "
         "Analítico. Verifique...",
         fin, "PLANO_CONTAS"},
        {"VendaEmContaDeDespesa", [](DadosGeracao& d) { d.plano->tipoLancamentoFinanceiro = "Despesa"; },
         "O Plano de Contas 3.1 VENDAS é do Tipo Despesa\rNão é permitido lançar Plano de Contas do Tipo "
         "\"Despesa\". Verifique...",
         fin, "PLANO_CONTAS"},
        {"EntradaEmContaDeReceita", [](DadosGeracao& d) { d.nota["NOTA_ENTRADA"] = "2"; },
         "O Plano de Contas 3.1 VENDAS é do Tipo Receita\rNão é permitido lançar Plano de Contas do Tipo "
         "\"Receita\". Verifique...",
         fin, "PLANO_CONTAS"},
    };
    for (const auto& c : casos) {
        // A fresh invoice for each case; changes made on a shared one would pile up and an earlier
        // fault would hide the later ones.
        DadosGeracao d = notaAprovada();
        c.mudar(d);
        // Questions are answered yes, which would end the checks with an empty message. Since each
        // case expects a text, a question asked ahead of the check under test would show up as a
        // mismatch.
        const auto f = ValidaGeracaoXml(d, [](const QString&) { return true; });
        // Stops the test here, as the lines below read through the optional. The comparisons that
        // follow let the remaining cases run.
        ASSERT_TRUE(f.has_value()) << c.nome;
        EXPECT_EQ(f->mensagem, c.mensagem) << c.nome;
        EXPECT_EQ(f->aba, c.aba) << c.nome;
        EXPECT_EQ(f->campo, c.campo) << c.nome;
    }
}

TEST(ValidaGeracaoXml, PassingInvoiceAndWhatOnlyTheElectronicPathOrFreightNeeds)
{
    // No callback is handed over, so this also relies on the invoice raising no question.
    EXPECT_FALSE(ValidaGeracaoXml(notaAprovada(), {}).has_value());
    // Freight mode 9: no carrier, no plate.
    DadosGeracao semFrete = notaAprovada();
    // The two fields emptied next are the ones that fail in SemTransportadora and
    // SemPlacaObrigatoria under mode 0, so the mode alone makes the difference.
    semFrete.nota["MODALIDADE_FRETE"] = "9";
    semFrete.nota["TRANSPORTADORA"] = "";
    semFrete.nota["PLACA"] = "";
    EXPECT_FALSE(ValidaGeracaoXml(semFrete, {}).has_value());
    // A customer in another state is never asked for a plate.
    DadosGeracao interestadual = notaAprovada();
    // The plate is still marked as required and the freight mode is still 0; this flag alone
    // excuses the empty plate.
    interestadual.clienteInterestadual = true;
    interestadual.nota["PLACA"] = "";
    EXPECT_FALSE(ValidaGeracaoXml(interestadual, {}).has_value());
    // Outside the electronic path the plate's state is not checked.
    DadosGeracao impressa = notaAprovada();
    // The same missing state fails in PlacaSemEstado, where the electronic path is on.
    impressa.caminhoEletronico = false;
    impressa.nota["UF_PLACA"] = "";
    EXPECT_FALSE(ValidaGeracaoXml(impressa, {}).has_value());
}

TEST(ValidaGeracaoXml, FirstFailureWinsAndQuestionsStopOnlyOnYes)
{
    DadosGeracao d = notaAprovada();
    // Two faults at once, freight mode and items. The freight mode is reported because it is
    // checked before the items.
    d.nota["MODALIDADE_FRETE"] = "";
    d.itens = 0;
    EXPECT_EQ(ValidaGeracaoXml(d, {})->campo, "MODALIDADE_FRETE");

    DadosGeracao q = notaAprovada();
    // Sets up two questions, zero commission first and zero volume second, on an invoice with no
    // failing check.
    q.itensComissaoZerada = QStringList{"10 - PARAFUSO"};
    q.nota["VOLUME"] = 0;
    QStringList perguntas;
    // Answers no and keeps the text. A no lets the checks go on, so both questions are collected
    // and the invoice still passes.
    const auto nao = [&](const QString& p) { perguntas << p; return false; };
    EXPECT_FALSE(ValidaGeracaoXml(q, nao).has_value());
    ASSERT_EQ(perguntas.size(), 2);
    EXPECT_EQ(perguntas[0], QStringLiteral("O sistema detectou que os seguintes produtos geram comissão mas a mesma "
                                           "está zerada: \r\r10 - PARAFUSO\r\rDeseja informar o percentual da "
                                           "comissão?"));
    // A yes to the first question ends the checks there: there is no message, just the tab and the
    // field where the user is to fill in the commission.
    const auto f = ValidaGeracaoXml(q, [](const QString&) { return true; });
    ASSERT_TRUE(f.has_value());
    EXPECT_TRUE(f->mensagem.isEmpty());
    EXPECT_EQ(f->aba, " Produtos ");
    EXPECT_EQ(f->campo, "IT_NOTA");
    // With no commission left to ask about, the volume question comes first and a yes leads to its
    // own field.
    q.itensComissaoZerada.clear();
    EXPECT_EQ(ValidaGeracaoXml(q, [](const QString&) { return true; })->campo, "VOLUME");
}

} // namespace
