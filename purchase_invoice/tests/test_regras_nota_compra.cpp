// The header rules of a purchase entry without a screen: the access key and
// its parts against the header, the nature against the supplier's state,
// the model against the kind, the ICMS of freight and utility bills, the
// order of the save's checks per kind, the withholding and the dates.
#include "invoice/chave_acesso.h"
#include "purchase_invoice/exclusao_nota_compra.h"
#include "purchase_invoice/regras_nota_compra.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using namespace nota_compra;

// A key of a supplier in Santa Catarina (42), March 2024, model 55, series 1, number 7.
const QString Cnpj = QStringLiteral("12.345.678/0001-90");
// The sample key is assembled by the same MontarChaveAcesso the program offers, so its check digit
// is right by construction. The invoice tests break it on purpose, and cabecalhoChave holds the
// header that agrees with it.
QString chaveValida()
{
    return MontarChaveAcesso(42, QStringLiteral("2403"), Cnpj, QStringLiteral("55"), 1, 7, 1, 7);
}

// The header repeats the facts inside the key: state 42, a date in March 2024, model 55, series 1
// and number 7. Change either one and the other has to follow, or the accepted case at the start
// of the key test fails.
CabecalhoChaveCompra cabecalhoChave(const QString& chave)
{
    return {ChaveAcesso::Mascarada(chave), QStringLiteral("42"), QDate(2024, 3, 15), Cnpj, QStringLiteral("55"),
            QStringLiteral("1"), 7};
}

// Stands in for the message boxes: notices and questions are collected in lists, and sim is the
// answer given to the questions. The lists keep growing, so a test that runs several checks on one
// object has to clear them in between.
struct Respostas {
    QStringList avisos, perguntas;
    bool sim = true;
    // The callbacks hold a pointer to this object, so it has to outlive them and must not be
    // copied or moved while they are in use.
    std::function<void(const QString&)> avisar() { return [this](const QString& m) { avisos << m; }; }
    std::function<bool(const QString&)> confirmar()
    {
        return [this](const QString& m) {
            perguntas << m;
            // The answer is read when the question is asked, not when the callback is made, so
            // changing sim later takes effect.
            return sim;
        };
    }
};

TEST(ChaveAcessoCompra, CheckDigitOfAnAlphanumericCnpjAndTheKeysForms)
{
    // 'A' (65 - 48 = 17) at position 20 weighs 9: 153 % 11 = 10, digit 1.
    EXPECT_EQ(DigitoChaveAcesso(QStringLiteral("0000000000000000000A00000000000000000000000")), 1);
    // The same letter outside the CNPJ, or in lower case, is no key.
    EXPECT_EQ(DigitoChaveAcesso(QStringLiteral("00000A0000000000000000000000000000000000000")), -1);
    EXPECT_EQ(DigitoChaveAcesso(QStringLiteral("0000000000000000000a00000000000000000000000")), -1);
    // The same 43 characters as the first check with their digit 1 appended, which ties Valida to
    // the digit computed above.
    EXPECT_TRUE(ChaveAcesso::Valida(QStringLiteral("0000000000000000000A000000000000000000000001")));

    const QString k = chaveValida();
    const QString mascarada = ChaveAcesso::Mascarada(k);
    // 44 characters in 11 groups of four need 10 blanks between them: 54 in all. Caracteres has to
    // undo this exactly, since keys are compared without the mask.
    EXPECT_EQ(mascarada.size(), 54);
    EXPECT_EQ(mascarada.split(QLatin1Char(' ')).size(), 11);
    EXPECT_EQ(ChaveAcesso::Caracteres(mascarada), k);
    EXPECT_TRUE(ChaveAcesso::Valida(mascarada));
    EXPECT_TRUE(ChaveAcesso::NomeArquivoSeguro(mascarada));
    // A name is accepted when it is a whole valid key; pieces of a path before or after it spoil
    // that. The masked key with its last character made 0 must fail on the check digit, which
    // holds as long as the sample key's own digit isn't 0.
    for (const QString& ruim : {QStringLiteral("../../x"), QStringLiteral("../") + k, k + QStringLiteral("/.."),
                                mascarada.left(53) + QLatin1Char('0'), QStringLiteral("/etc/passwd")})
        EXPECT_FALSE(ChaveAcesso::NomeArquivoSeguro(ruim)) << qPrintable(ruim);
    // A key that fails the check yields an empty path, so callers must test for empty before
    // opening a file.
    EXPECT_TRUE(ArquivoXmlNotaCompra(QStringLiteral("/srv/dados"), 3, QStringLiteral("../../x")).isEmpty());
    // The company number is padded to three digits, 3 becoming 003, and the file is named after
    // the masked key, blanks included.
    EXPECT_EQ(ArquivoXmlNotaCompra(QStringLiteral("/srv/dados"), 3, mascarada),
              QStringLiteral("/srv/dados/Arquivo_XML_Compra/Empresa_003/") + mascarada + QStringLiteral(".xml"));
}

TEST(ChaveAcessoCompra, EachPartOfTheKeyBrokenInTurn)
{
    const QString k = chaveValida();
    {
        // The unchanged header has to pass in silence first; otherwise a refusal below could come
        // from the sample itself and not from the part being changed.
        Respostas r;
        EXPECT_TRUE(ValidarChaveAcesso(cabecalhoChave(k), r.avisar(), r.confirmar()));
        EXPECT_TRUE(r.avisos.isEmpty());
        EXPECT_TRUE(r.perguntas.isEmpty());
    }
    // The header changed part by part; the message names the key's positions.
    struct Caso {
        const char* parte;
        // The header is altered and the key left alone, apart from the last case, since a key with
        // an edited part would fail on its check digit before the part was compared.
        std::function<void(CabecalhoChaveCompra&)> mudar;
        const char* posicoes;
    };
    const Caso casos[] = {
        {"estado", [](CabecalhoChaveCompra& c) { c.codigoEstadoFornecedor = "35"; }, "01 à 02"},
        {"ano", [](CabecalhoChaveCompra& c) { c.emissao = QDate(2023, 3, 15); }, "03 à 04"},
        {"mês", [](CabecalhoChaveCompra& c) { c.emissao = QDate(2024, 4, 1); }, "05 à 06"},
        {"modelo", [](CabecalhoChaveCompra& c) { c.modelo = "57"; }, "21 à 22"},
        {"série", [](CabecalhoChaveCompra& c) { c.serie = "2"; }, "23 à 25"},
        {"número", [](CabecalhoChaveCompra& c) { c.nota = 8; }, "26 à 34"},
        {"dígito",
         [](CabecalhoChaveCompra& c) {
             QString d = ChaveAcesso::Caracteres(c.identificacaoXml);
             // Adding one modulo 10 gives a digit that differs from the right one whatever the key
             // is, 9 becoming 0. Index 43 is the 44th character, the check digit. The key goes
             // back without its mask, so the validation must take both forms.
             d[43] = QChar('0' + (d[43].digitValue() + 1) % 10);
             c.identificacaoXml = d;
         },
         "35 à 44"},
    };
    for (const Caso& c : casos) {
        Respostas r;
        CabecalhoChaveCompra cab = cabecalhoChave(k);
        c.mudar(cab);
        EXPECT_FALSE(ValidarChaveAcesso(cab, r.avisar(), r.confirmar())) << c.parte;
        // Exactly one notice means the validation stops at the first part that disagrees. ASSERT
        // is used because the next line reads that notice.
        ASSERT_EQ(r.avisos.size(), 1) << c.parte;
        EXPECT_TRUE(r.avisos[0].contains(QString::fromUtf8(c.posicoes))) << c.parte << qPrintable(r.avisos[0]);
        // A CT-e model says CTe in its texts.
        EXPECT_TRUE(r.avisos[0].startsWith(cab.modelo == "55" ? QStringLiteral("Chave da NFe Inválido")
                                                              : QStringLiteral("Chave da CTe Inválido")))
            << c.parte;
    }
    // Another CNPJ asks; "Yes" accepts a document issued for the supplier, "No" refuses silently.
    for (bool sim : {true, false}) {
        Respostas r;
        r.sim = sim;
        CabecalhoChaveCompra cab = cabecalhoChave(k);
        cab.cnpjCpfFornecedor = QStringLiteral("11.222.333/0001-81");
        // The result is simply the user's answer: a different supplier is the one mismatch in this
        // test that can be accepted, and it raises no notice in either case.
        EXPECT_EQ(ValidarChaveAcesso(cab, r.avisar(), r.confirmar()), sim);
        EXPECT_EQ(r.perguntas.size(), 1);
        EXPECT_TRUE(r.avisos.isEmpty());
    }
    // An alphanumeric CNPJ in the key and on the supplier.
    {
        QString k43 = k.left(43);
        // Position 6, counted from zero, is where the 14 characters of the CNPJ start. The check
        // digit covers them, so it has to be computed again after the replacement; with the old
        // one the key would generally be refused before the supplier was compared.
        k43.replace(6, 14, QStringLiteral("12ABC34501DE35"));
        const QString alfa = k43 + QString::number(DigitoChaveAcesso(k43));
        Respostas r;
        CabecalhoChaveCompra cab = cabecalhoChave(alfa);
        // The supplier's number carries its punctuation while the key holds bare characters, so
        // the comparison has to ignore the dots, slash and hyphen; no question proves that they
        // were found equal.
        cab.cnpjCpfFornecedor = QStringLiteral("12.ABC.345/01DE-35");
        EXPECT_TRUE(ValidarChaveAcesso(cab, r.avisar(), r.confirmar())) << qPrintable(r.avisos.join('|'));
        EXPECT_TRUE(r.perguntas.isEmpty());
    }
}

TEST(NaturezaModeloIcmsCompra, TablesOfCases)
{
    // The company is in SC. Codes starting with 5 or 6 are refused even when the supplier's state
    // is blank; a start with 1 needs a supplier in the same state, 2 one outside it. With a blank
    // state the place can't be judged, so 1 and 2 both pass.
    const struct {
        const char* natureza;
        const char* estado;
        const char* trecho; // empty: accepted
    } naturezas[] = {
        {"", "SP", ""},
        {"5.102", "SC", "Somente é Utilizada na Nota Fiscal de Saída"},
        {"6.102", "", "Somente é Utilizada na Nota Fiscal de Saída"},
        {"1.102", "", ""},
        {"2.102", "", ""},
        {"1.102", "SC", ""},
        {"2.102", "SC", "Residem Fora do Estado de \"SC\""},
        {"3.102", "SC", "Começa com o Dígito \"1\"."},
        {"2.102", "PR", ""},
        {"3.102", "PR", ""},
        {"1.102", "PR", "Residem Dentro do Estado de \"SC\""},
    };
    for (const auto& n : naturezas) {
        const QString m = ValidarNaturezaEstado(n.natureza, "FORN", n.estado, "SC");
        // An empty fragment marks a case that must be accepted. It is tested by its first
        // character because contains("") is true for any text and would hide a refusal that isn't
        // wanted.
        if (*n.trecho)
            EXPECT_TRUE(m.contains(QString::fromUtf8(n.trecho))) << n.natureza << n.estado << qPrintable(m);
        else
            EXPECT_TRUE(m.isEmpty()) << n.natureza << n.estado << qPrintable(m);
    }

    // The rule works in both directions: telephone, electricity and freight documents take their
    // own models and refuse 55, while a purchase, expense or service refuses a model that belongs
    // to one of those three.
    const struct {
        QString tipo;
        const char* modelo;
        const char* trecho;
    } modelos[] = {
        {Telefone, "21", ""},
        {Telefone, "22", ""},
        {Telefone, "55", "Para as Notas Fiscais de Telefone"},
        {EnergiaEletrica, "06", ""},
        {EnergiaEletrica, "55", "\"06 - NOTA FISCAL/CONTA DE ENERGIA ELETRICA\""},
        {ConhecimentoFrete, "8B", ""},
        {ConhecimentoFrete, "57", ""},
        {ConhecimentoFrete, "55", "57 - CONHECIMENTO DE TRANSPORTE ELETRONICO - CT-E"},
        {Compra, "55", ""},
        {Compra, "01", ""},
        {Compra, "06", "Somente é Usando para as Notas Fiscais de Energia Elétrica"},
        {Despesa, "22", "Somente é Usando para as Notas Fiscais de Telefone"},
        {Servico, "57", "Somente é Usando para as Notas Fiscais de Conhecimento de Frete"},
    };
    for (const auto& m : modelos) {
        const QString r = ValidarModeloDocumento(m.tipo, m.modelo, "DESC");
        if (*m.trecho) {
            // The refusals share this opening, so it is checked apart from the fragment that tells
            // which rule was broken.
            EXPECT_TRUE(r.startsWith("Modelo do Documento Fiscal Inválido.\r\n\r\n")) << m.modelo;
            EXPECT_TRUE(r.contains(QString::fromUtf8(m.trecho))) << qPrintable(m.tipo) << m.modelo << qPrintable(r);
        } else {
            EXPECT_TRUE(r.isEmpty()) << qPrintable(m.tipo) << m.modelo << qPrintable(r);
        }
    }

    // ICMS: nature with and without credit x CST; "20"/"70" need a base below the total.
    const struct {
        // Whether the nature gives credit is decided first. Without it, code 000 is refused for
        // lack of credit, and 040 passes even with a rate, base and value filled. With it, the
        // figures must suit the code.
        bool credito;
        const char* tributo;
        // For 020 and 070 the base must be below the total: 99.99 against 100 passes, 100 and
        // 100.004 do not. Code 060 accepts no figures, so a base of 10 alone is enough to refuse
        // it.
        double aliquota, base, valor, total;
        const char* trecho;
    } icms[] = {
        {false, "040", 0, 0, 0, 100, ""},
        {false, "000", 12, 100, 12, 100, "Não dá Direito a Crédito de ICMS"},
        {false, "040", 12, 100, 12, 100, ""}, // CST 40 without credit: values not looked at
        {true, "000", 12, 100, 12, 100, ""},
        {true, "000", 0, 100, 12, 100, "Tributo do ICMS Inválido"},
        {true, "020", 12, 100, 12, 100, "Tributo do ICMS Inválido"}, // base equal to the freight
        {true, "020", 12, 99.99, 12, 100, ""},
        {true, "070", 12, 100.004, 12, 100, "Tributo do ICMS Inválido"},
        {true, "040", 0, 0, 0, 100, ""},
        {true, "060", 0, 10, 0, 100, "Tributo do ICMS Inválido"},
        {true, "090", 12, 100, 12, 100, ""},
    };
    for (const auto& i : icms) {
        const QString r = ValidarIcmsNotaCompra("1.352", i.credito, i.tributo, i.aliquota, i.base, i.valor, i.total);
        if (*i.trecho)
            EXPECT_TRUE(r.contains(QString::fromUtf8(i.trecho))) << i.credito << i.tributo << qPrintable(r);
        else
            EXPECT_TRUE(r.isEmpty()) << i.credito << i.tributo << qPrintable(r);
    }
}

// A header every check passes for a purchase, the database answered by the fixture.
CabecalhoNotaCompra cabecalhoCompleto(const QString& tipo)
{
    // The date texts, totals, account and supplier are chosen to raise neither notice nor question
    // under Conferencia's answers. Cases then spoil fields of this header, so a new check in the
    // save needs its passing value here.
    CabecalhoNotaCompra c;
    c.status = Pendente;
    c.tipoNota = tipo;
    c.natureza = "1.102";
    // The model has to suit the kind or ValidarModeloDocumento would stop the header: 57 for
    // freight, 06 for electricity, 22 for telephone and 55 for the others.
    c.modelo = tipo == ConhecimentoFrete ? "57" : tipo == EnergiaEletrica ? "06" : tipo == Telefone ? "22" : "55";
    c.nota = 7;
    c.serie = "1";
    c.textoEmissao = "15/03/2024";
    c.textoRecebimento = "16/03/2024";
    c.situacaoDocumento = 0;
    c.fornecedor = 40;
    c.cnpjCpfFornecedor = Cnpj;
    c.nomeFornecedor = "FORN";
    c.estadoFornecedor = "SC";
    c.codigoEstadoFornecedor = "42";
    c.totalProduto = 100;
    c.total = 100;
    c.modalidadeFrete = 0;
    c.planoContas = "30.10.20.00.001";
    c.centroCusto = 3;
    // Conferencia answers that the nature gives no credit, and 040 is a code accepted in that case
    // without looking at the values.
    c.tributoIcms = "040";
    c.descricaoServico = "MANUTENCAO";
    // A key is filled in for models 55 and 57 alone. Another model must go without one: the save
    // refuses a key on model 01, as a case below shows.
    if (c.modelo == "55" || c.modelo == "57")
        c.identificacaoXml = ChaveAcesso::Mascarada(MontarChaveAcesso(42, "2403", Cnpj, c.modelo, 1, 7, 1, 7));
    return c;
}

// Gathers what a save check needs: the recorded messages, the parameters and lookups that answer
// without a database. A test changes p, tipoConta or r.sim before calling rodar, and these are
// read at that moment.
struct Conferencia {
    Respostas r;
    ParametrosNotaCompra p{true, true, true, "SC"};
    QString tipoConta = "Analítico";
    // There are two levels: value() opens the outer one, and throws if it is empty, which fails
    // the test. What it gives is the refusal, empty when the invoice may be saved, so EXPECT_FALSE
    // on it means accepted.
    std::optional<std::optional<RecusaNotaCompra>> rodar(const CabecalhoNotaCompra& c)
    {
        ConsultasNotaCompra q;
        q.avisar = r.avisar();
        q.confirmar = r.confirmar();
        // The account lookup finds any code given, so an account is refused here for being blank
        // or for its type, not for being absent from the plan.
        q.planoContas = [this](const QString&) { return std::optional(std::pair{QStringLiteral("DESPESAS"), tipoConta}); };
        // No nature gives credit in this fixture, which is what makes the freight case with code
        // 000 end in a refusal.
        q.naturezaDaCredito = [](const QString&) { return false; };
        q.fornecedor = [](const QString&) {
            return std::optional(FornecedorSpedCompra{"FORN", "123", "RUA", "1", "CENTRO", "SC", Cnpj});
        };
        q.inscricaoValida = [](const QString&, const QString&) { return true; };
        return ConferirGravacaoNotaCompra(c, p, q);
    }
};

TEST(GravacaoNotaCompra, ChecksInOrderPerKind)
{
    // The complete header of each kind must pass before the refusals below mean anything; on
    // failure the notices are printed to show which check stopped it.
    for (const QString& tipo : Tipos()) {
        Conferencia f;
        EXPECT_FALSE(f.rodar(cabecalhoCompleto(tipo)).value()) << qPrintable(tipo) << qPrintable(f.r.avisos.join('|'));
    }
    // Each case empties one more field of a complete purchase: the first
    // failing check names its field (and the ones after it never run).
    const struct {
        const char* caso;
        QString tipo;
        // Several changes spoil a second field that is checked later. If two checks were swapped,
        // the other field would be named and the case would fail, so the table pins the order as
        // well as the rules.
        std::function<void(CabecalhoNotaCompra&)> mudar;
        // The field that receives the focus isn't necessarily the one at fault: a key typed on
        // model 01 is reported about the key but sends the user to PLANO_CONTAS.
        const char* campo;
        const char* trecho;
    } casos[] = {
        {"lançada", Compra, [](auto& c) { c.status = Lancada; c.natureza.clear(); }, "NUMERO", "Nota Fiscal Lançada. Impossível alterar"},
        {"natureza", Compra, [](auto& c) { c.natureza.clear(); c.modelo.clear(); }, "NATUREZA", "Natureza de Operação não informado"},
        {"modelo", Compra, [](auto& c) { c.modelo.clear(); c.nota = 0; }, "MODELO_DOCUMENTO_FISCAL", "Modelo do Documento Fiscal não informado"},
        {"modelo do tipo", EnergiaEletrica, [](auto& c) { c.modelo = "55"; c.nota = 0; }, "MODELO_DOCUMENTO_FISCAL", "Energia Elétrica"},
        {"nota", Compra, [](auto& c) { c.nota = 0; c.serie.clear(); }, "NOTA", "Número da Nota Fiscal não informado"},
        {"série", Compra, [](auto& c) { c.serie.clear(); c.textoEmissao.clear(); }, "SERIE", "Série da Nota Fiscal"},
        {"emissão", Compra, [](auto& c) { c.textoEmissao = "31/02/2024"; }, "EMISSAO", "Data de Emissão não Informada ou Inválida"},
        {"entrada", Compra, [](auto& c) { c.textoRecebimento = "  /  /    "; c.fornecedor = 0; }, "RECEBIMENTO", "Data da Entrada"},
        {"situação", Compra, [](auto& c) { c.situacaoDocumento.reset(); c.fornecedor = 0; }, "SITUACAO_DOCUMENTO_FISCAL", "Siuação do Documento Fiscal"},
        {"fornecedor", Compra, [](auto& c) { c.fornecedor = 0; c.natureza = "5.102"; }, "CNPJ_CPF_FORNECEDOR", "Fornecedor da Nota Fiscal"},
        {"natureza e estado", Compra, [](auto& c) { c.natureza = "2.102"; c.planoContas.clear(); }, "NATUREZA", "Residem Fora do Estado"},
        {"modalidade", Compra, [](auto& c) { c.modalidadeFrete.reset(); c.planoContas.clear(); }, "MODALIDADE_FRETE", "Modalidade do Frete"},
        {"conta", Despesa, [](auto& c) { c.planoContas.clear(); c.centroCusto = 0; }, "PLANO_CONTAS", "Plano de Contas não informado"},
        {"centro", Compra, [](auto& c) { c.centroCusto = 0; }, "CENTRO_CUSTO", "Centro de Custo não informado"},
        {"chave exigida", Compra, [](auto& c) { c.identificacaoXml.clear(); }, "IDENTIFICACAO_XML", "Chave de Acesso da NFe do Fornecedor"},
        {"chave curta", Compra, [](auto& c) { c.identificacaoXml = "4224"; }, "IDENTIFICACAO_XML", "Composto por 44 Dígitos"},
        {"chave em outro modelo", Compra, [](auto& c) { c.modelo = "01"; c.identificacaoXml = "4224"; }, "PLANO_CONTAS", "não Permite Informar a Chave da NFe"},
        {"tributo do frete", ConhecimentoFrete, [](auto& c) { c.tributoIcms.clear(); c.total = 0; }, "TRIBUTO_ICMS", "Tributo do ICMS não informado"},
        {"valor do frete", ConhecimentoFrete, [](auto& c) { c.total = 0; c.tributoIcms = "000"; }, "TOTAL", "Valor do Frete não informado"},
        {"icms do frete", ConhecimentoFrete, [](auto& c) { c.tributoIcms = "000"; c.planoContas.clear(); }, "TRIBUTO_ICMS", "Não dá Direito a Crédito"},
        {"chave do CT-e", ConhecimentoFrete, [](auto& c) { c.identificacaoXml.clear(); }, "IDENTIFICACAO_XML", "Chave de Acesso da CTe da Transportadora"},
        {"serviço sem descrição", Servico, [](auto& c) { c.descricaoServico.clear(); c.centroCusto = 0; }, "DESCRICAO_SERVICO", "Descrição do Serviço"},
        {"telefone sem tributo", Telefone, [](auto& c) { c.tributoIcms.clear(); c.planoContas.clear(); }, "TRIBUTO_ICMS", "Tributo do ICMS"},
    };
    for (const auto& c : casos) {
        Conferencia f;
        CabecalhoNotaCompra cab = cabecalhoCompleto(c.tipo);
        c.mudar(cab);
        const auto r = f.rodar(cab).value();
        ASSERT_TRUE(r) << c.caso;
        EXPECT_EQ(r->campo, QString::fromLatin1(c.campo)) << c.caso;
        // A single notice shows that checking stops at the first refusal instead of piling up
        // messages.
        ASSERT_EQ(f.r.avisos.size(), 1) << c.caso;
        EXPECT_TRUE(f.r.avisos[0].contains(QString::fromUtf8(c.trecho))) << c.caso << qPrintable(f.r.avisos[0]);
    }
    // A synthetic account refuses with its type.
    {
        Conferencia f;
        // The lambda in rodar reads tipoConta, so setting it first turns the same account into one
        // that can't be posted to.
        f.tipoConta = "Sintético";
        CabecalhoNotaCompra cab = cabecalhoCompleto(Servico);
        const auto r = f.rodar(cab).value();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->campo, "PLANO_CONTAS");
        EXPECT_TRUE(f.r.avisos.value(0).contains("é do Tipo Sintético\rSomente é permitido lançar Plano de Contas do Tipo Analítico"));
    }
}

TEST(GravacaoNotaCompra, ZeroTotalsAskUnlessComplementary)
{
    // A purchase with both totals zero asks twice; "No" to either refuses on its field.
    Conferencia f;
    // With the fiscal books off, the header's two zero totals are what is left to ask about.
    f.p.geraSpedFiscal = false;
    CabecalhoNotaCompra c = cabecalhoCompleto(Compra);
    c.totalProduto = 0;
    c.total = 0;
    // sim starts as true, so both questions are answered "Yes": the save goes through, having
    // asked about the products' total and then the invoice's.
    EXPECT_FALSE(f.rodar(c).value());
    EXPECT_EQ(f.r.perguntas.size(), 2);
    f.r.perguntas.clear();
    f.r.sim = false;
    auto r = f.rodar(c).value();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->campo, "TOTAL_PRODUTO");
    // The refusal after a "No" carries its field and an empty message, because the user has
    // already read the question and needs no second box.
    EXPECT_TRUE(r->mensagem.isEmpty());
    // An expense asks only about the total; a complementary document asks nothing.
    f.r.perguntas.clear();
    c.tipoNota = Despesa;
    r = f.rodar(c).value();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->campo, "TOTAL");
    EXPECT_EQ(f.r.perguntas.size(), 1);
    f.r.perguntas.clear();
    // sim is still false here, so a question would turn into a refusal. Both complementary
    // situations must pass without asking, although the totals remain zero.
    for (int situacao : {6, 7}) {
        c.situacaoDocumento = situacao;
        EXPECT_FALSE(f.rodar(c).value());
    }
    EXPECT_TRUE(f.r.perguntas.isEmpty());
}

TEST(CabecalhoNotaCompra, LayoutFollowsTheFiscalBooksAndOperationalSwitches)
{
    // The fiscal books' fields and the freight modality's required captions,
    // for every kind but a service (which has neither situation nor payment
    // indicator); the freight bill's own modality only with the books.
    for (const bool livros : {false, true}) {
        for (const QString& tipo : Tipos()) {
            SCOPED_TRACE(qPrintable(tipo + (livros ? " livros" : "")));
            // The first switch is the fiscal books and the second says that every invoice counts;
            // with the second on, entradaOperacional must stay off for all kinds.
            const LayoutTipoNotaCompra l = LayoutDoTipoNotaCompra(tipo, Compra, {livros, true});
            EXPECT_EQ(l.situacaoDocumento, livros && tipo != Servico);
            EXPECT_EQ(l.indicadorPagamento, livros && tipo != Servico);
            EXPECT_EQ(l.modalidadeFreteObrigatoria, livros);
            EXPECT_EQ(l.modalidadeFreteConhecimento, livros && tipo == ConhecimentoFrete);
            EXPECT_FALSE(l.entradaOperacional);
            // The three service traits are joined before the comparison: a service must have them
            // all, while another kind has to lack at least one, not necessarily all three.
            EXPECT_EQ(l.caixaIrrf && l.impostosPisCofins && !l.impostosIcms, tipo == Servico);
            EXPECT_EQ(l.caixaTransportadora, tipo != Despesa);
        }
    }
    // The operational entry: purchases only, unless every invoice counts.
    for (const QString& tipo : Tipos())
        EXPECT_EQ(LayoutDoTipoNotaCompra(tipo, Compra, {false, false}).entradaOperacional, tipo == Compra) << qPrintable(tipo);

    EXPECT_EQ(RotuloChaveAcesso(QStringLiteral("55")), QStringLiteral("Chave de Acesso da NFe"));
    // The trailing blank is ignored, so a model padded to a fixed width still gets its label, but
    // "5" isn't taken as the start of 55.
    EXPECT_EQ(RotuloChaveAcesso(QStringLiteral("57 ")), QStringLiteral("Chave de Acesso da CTe"));
    for (const char* outro : {"", "01", "06", "08", "5"})
        EXPECT_TRUE(RotuloChaveAcesso(QString::fromLatin1(outro)).isEmpty()) << outro;
}

TEST(CabecalhoNotaCompra, WithholdingDatesAndPendingList)
{
    // The gross typed once: leaving the total again (three passes) keeps it.
    RetencaoServico r;
    // 1000 less 15 gives 985, and the gross is kept beside it. When 985 comes back in the loop it
    // equals the stored net, so it is recognised as the program's own figure and isn't reduced to
    // 970.
    r = AplicarRetencaoServico(Servico, 15, 1000, r);
    EXPECT_DOUBLE_EQ(r.total, 985);
    for (int i = 0; i < 3; ++i)
        r = AplicarRetencaoServico(Servico, 15, r.total, r);
    EXPECT_DOUBLE_EQ(r.total, 985);
    EXPECT_DOUBLE_EQ(r.bruto, 1000);
    // A new gross typed takes the withholding once; another kind takes none.
    r = AplicarRetencaoServico(Servico, 15, 2000, r);
    EXPECT_DOUBLE_EQ(r.total, 1985);
    EXPECT_DOUBLE_EQ(AplicarRetencaoServico(Compra, 15, 2000, r).total, 2000);
    // The withholding changed afterwards: the net follows the gross kept.
    r = AlterarRetencaoServico(20, r.total, r);
    EXPECT_DOUBLE_EQ(r.total, 1980);
    r = AlterarRetencaoServico(0, r.total, r);
    EXPECT_DOUBLE_EQ(r.total, 2000);
    // A total typed over the net since is the new gross; no total, nothing to deduct from.
    r = AlterarRetencaoServico(10, 500, {2000, 1980});
    EXPECT_DOUBLE_EQ(r.bruto, 500);
    EXPECT_DOUBLE_EQ(r.total, 490);
    // With no total the result stays 0 rather than going down to -10.
    EXPECT_DOUBLE_EQ(AlterarRetencaoServico(10, 0, {}).total, 0);

    const QDate hoje(2024, 6, 10);
    EXPECT_FALSE(ConferirEmissaoNotaCompra(hoje.addDays(1), hoje).recusa.isEmpty());
    // Thirty days back is still accepted without asking and the 31st raises a question, while a
    // date after today is refused outright. Today is passed in, so the limits don't depend on the
    // clock.
    EXPECT_TRUE(ConferirEmissaoNotaCompra(hoje.addDays(-30), hoje).pergunta.isEmpty());
    EXPECT_FALSE(ConferirEmissaoNotaCompra(hoje.addDays(-31), hoje).pergunta.isEmpty());
    EXPECT_TRUE(ConferirEmissaoNotaCompra(hoje, hoje).recusa.isEmpty());
    // The receipt must lie between the emission and today, both ends included: three days ago
    // against an emission two days ago is too early, tomorrow is too late, and all three on one
    // day is accepted.
    EXPECT_TRUE(ConferirRecebimentoNotaCompra(hoje.addDays(-3), hoje.addDays(-2), hoje).recusa.contains("Menor que a Data da Emissão"));
    EXPECT_TRUE(ConferirRecebimentoNotaCompra(hoje.addDays(1), hoje.addDays(-2), hoje).recusa.contains("Maior que a Data do Lançamento"));
    EXPECT_TRUE(ConferirRecebimentoNotaCompra(hoje, hoje, hoje).recusa.isEmpty());

    EXPECT_TRUE(MensagemNotasPendentes({}).isEmpty());
    // The numbers go in as 12, 3, 7 and come out in ascending numeric order, 3 ahead of 12;
    // sorting them as text would put 12 first. An empty list gives no message, so nothing is
    // shown.
    EXPECT_EQ(MensagemNotasPendentes({12, 3, 7}),
              QStringLiteral("O Sistema Detectou que Existem 3 Notas Fiscais com o Status \"Pendente\".\r\r"
                             "Número Lançamentos..: \r\r3, 7, 12"));
}

} // namespace
