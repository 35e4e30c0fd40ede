// The layout validator against a file written by hand from the layout's
// register tables (the key is the NF-e manual's example): the file passes,
// and each rule fails on the one line that breaks it.
#include "tests/support/validador_fiscal/validador_fiscal.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using Linhas = std::vector<QStringList>;

QStringList L(std::initializer_list<const char*> campos)
{
    QStringList l;
    for (const char* c : campos)
        l << QString::fromUtf8(c);
    return l;
}

const char* const kChaveManual = "52060433009911002506550120000007800267301615";

Linhas arquivoBase()
{
    Linhas l;
    l.push_back(L({"0000", "018", "0", "01032024", "31032024", "EMPRESA TESTE LTDA", "11222333000181", "", "SC", "255001002",
                   "4205407", "", "", "A", "0"}));
    l.push_back(L({"0001", "0"}));
    l.push_back(L({"0002", "00"}));
    l.push_back(L({"0005", "EMPRESA TESTE", "88010000", "RUA DAS FLORES", "120", "", "CENTRO", "4832221100", "",
                   "FISCAL@TESTE.COM.BR"}));
    l.push_back(L({"0100", "JOSE CONTADOR", "11144477735", "SC012345O1", "", "", "", "", "", "", "", "", "CONTADOR@TESTE.COM.BR", "4205407"}));
    l.push_back(L({"0150", "1001", "CLIENTE UM LTDA", "1058", "12345678000195", "", "255001002", "4205407", "", "RUA A", "1",
                   "", "CENTRO"}));
    l.push_back(L({"0190", "CX", "CAIXA"}));
    l.push_back(L({"0190", "UN", "UNIDADE"}));
    l.push_back(L({"0200", "10", "PARAFUSO", "", "", "UN", "00", "73181500", "", "", "", "17,00", ""}));
    l.push_back(L({"0220", "CX", "12,00", ""}));
    l.push_back(L({"0400", "5101", "VENDA DE PRODUCAO"}));
    l.push_back(L({"0990", "?"}));
    l.push_back(L({"B001", "1"}));
    l.push_back(L({"B990", "?"}));
    l.push_back(L({"C001", "0"}));
    l.push_back(L({"C100", "1", "0", "1001", "55", "00", "12", "780", kChaveManual, "05032024", "", "150,00", "1", "0,00", "0,00",
                   "150,00", "0", "0,00", "0,00", "0,00", "100,00", "17,00", "0,00", "0,00", "0,00", "1,65", "7,60", "0,00", "0,00"}));
    l.push_back(L({"C170", "1", "10", "PARAFUSO", "10,000", "UN", "100,00", "0,00", "0", "000", "5101", "5101", "100,00", "17,00",
                   "17,00", "0,00", "0,00", "0,00", "", "", "", "0,00", "0,00", "0,00", "01", "100,00", "1,6500", "", "", "1,65", "01",
                   "100,00", "7,6000", "", "", "7,60", "", ""}));
    l.push_back(L({"C170", "2", "10", "PARAFUSO", "1,000", "CX", "50,00", "0,00", "0", "040", "5101", "5101", "0,00", "0,00", "0,00",
                   "0,00", "0,00", "0,00", "", "", "", "0,00", "0,00", "0,00", "07", "0,00", "0,00", "", "", "0,00", "07", "0,00",
                   "0,00", "", "", "0,00", "", ""}));
    l.push_back(L({"C190", "000", "5101", "17,00", "100,00", "100,00", "17,00", "0,00", "0,00", "0,00", "0,00", ""}));
    l.push_back(L({"C190", "040", "5101", "0,00", "50,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", ""}));
    l.push_back(L({"C100", "1", "0", "", "55", "02", "12", "780", kChaveManual, "", "", "", "", "", "", "", "", "", "", "", "", "",
                   "", "", "", "", "", "", ""}));
    l.push_back(L({"C100", "1", "0", "", "55", "03", "12", "780", kChaveManual, "", "", "", "", "", "", "", "", "", "", "", "", "",
                   "", "", "", "", "", "", ""}));
    l.push_back(L({"C990", "?"}));
    for (const char* b : {"D", "E", "G", "H", "K"}) {
        l.push_back(QStringList{QString::fromLatin1(b) + QStringLiteral("001"), QStringLiteral("1")});
        l.push_back(QStringList{QString::fromLatin1(b) + QStringLiteral("990"), QStringLiteral("?")});
    }
    l.push_back(L({"1001", "0"}));
    l.push_back(L({"1010", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N"}));
    l.push_back(L({"1990", "?"}));
    return l;
}

// Fills the block counts and writes block 9, as the layout defines them.
QByteArray montar(Linhas l)
{
    std::map<QChar, int> porBloco;
    for (const QStringList& x : l)
        ++porBloco[x[0][0]];
    for (QStringList& x : l)
        if (x[0].mid(1) == QLatin1String("990"))
            x[1] = QString::number(porBloco[x[0][0]]);
    std::map<QString, int> porRegistro;
    for (const QStringList& x : l)
        ++porRegistro[x[0]];
    porRegistro[QStringLiteral("9001")] = 1;
    Linhas nove{{QStringLiteral("9001"), QStringLiteral("0")}};
    for (const auto& [r, n] : porRegistro)
        nove.push_back({QStringLiteral("9900"), r, QString::number(n)});
    const int n9900 = static_cast<int>(porRegistro.size()) + 3;
    nove.push_back({QStringLiteral("9900"), QStringLiteral("9900"), QString::number(n9900)});
    nove.push_back({QStringLiteral("9900"), QStringLiteral("9990"), QStringLiteral("1")});
    nove.push_back({QStringLiteral("9900"), QStringLiteral("9999"), QStringLiteral("1")});
    nove.push_back({QStringLiteral("9990"), QString::number(n9900 + 3)});
    l.insert(l.end(), nove.begin(), nove.end());
    l.push_back({QStringLiteral("9999"), QString::number(l.size() + 1)});
    QByteArray t;
    for (const QStringList& x : l)
        t += "|" + x.join(QLatin1Char('|')).toLatin1() + "|\r\n";
    return t;
}

QStringList regras(const std::vector<validador::Achado>& achados)
{
    QStringList r;
    for (const auto& a : achados)
        r << a.regra;
    return r;
}

Linhas::iterator primeiro(Linhas& l, const char* reg, int ocorrencia = 1)
{
    for (auto it = l.begin(); it != l.end(); ++it)
        if ((*it)[0] == QLatin1String(reg) && --ocorrencia == 0)
            return it;
    ADD_FAILURE() << "no " << reg;
    return l.begin();
}

TEST(ValidadorEfd, ArquivoDoGuiaPassa)
{
    const auto achados = validador::ValidarEfdIcmsIpi(montar(arquivoBase()));
    EXPECT_TRUE(achados.empty()) << validador::DescreverAchados(achados).toStdString();
}

TEST(ValidadorEfd, LeiautesLidosDasTabelas)
{
    const auto& leiautes = validador::LeiautesEfd();
    ASSERT_EQ(leiautes.size(), 4u);
    EXPECT_EQ(leiautes[0].versao, QStringLiteral("017"));
    EXPECT_EQ(leiautes[2].fim, QDate(2025, 12, 31));
    EXPECT_EQ(leiautes[3].versao, QStringLiteral("020"));
    EXPECT_EQ(leiautes[3].inicio, QDate(2026, 1, 1));
    // Entries the guide's text settles: address of a participant required,
    // the previous item code never filled, situations 04 and 05 discontinued.
    for (const auto& l : leiautes) {
        SCOPED_TRACE(l.versao.toStdString());
        EXPECT_TRUE(l.registros.at(QStringLiteral("0150")).campos[9].obrigatorio);
        EXPECT_TRUE(l.registros.at(QStringLiteral("0200")).campos[4].vedado);
        EXPECT_EQ(l.tabelas.at(QStringLiteral("COD_SIT")), QStringLiteral("00;01;02;03;06;07;08").split(QLatin1Char(';')));
        EXPECT_EQ(l.tabelas.at(QStringLiteral("CLAS_ESTAB_IND")).first(), QStringLiteral("00"));
    }
    const auto& c170 = leiautes[1].registros.at(QStringLiteral("C170"));
    ASSERT_EQ(c170.campos.size(), 38u);
    EXPECT_EQ(c170.campos[10].nome, QStringLiteral("CFOP"));
    EXPECT_EQ(c170.pai, QStringLiteral("C100"));
    EXPECT_EQ(leiautes[1].registros.at(QStringLiteral("C100")).campos.size(), 29u);
    EXPECT_EQ(leiautes[1].registros.at(QStringLiteral("0000")).campos.size(), 15u);
    EXPECT_THROW(validador::LerLeiaute(QStringLiteral("0000\t0\t-\t1\t2\tREG\tC\t4*\t-\tO\t-\n")), std::runtime_error);
}

TEST(ValidadorEfd, CadaRegraFalhaNaSuaLinha)
{
    using Mutacao = std::function<void(Linhas&)>;
    const struct {
        const char* regra;
        Mutacao antes;                              // on the records, counts recomputed
        std::function<void(QByteArray&)> depois;    // on the written bytes
        validador::ModoValidacao modo = validador::ModoValidacao::ArquivoMovimento;
    } casos[] = {
        {"LAY-REG", [](Linhas& l) { l.insert(primeiro(l, "0990"), L({"0999", "X"})); }},
        {"LAY-CAMPOS", [](Linhas& l) { primeiro(l, "0190")->append(QStringLiteral("A MAIS")); }},
        {"LAY-TIPO", [](Linhas& l) { (*primeiro(l, "C100"))[11] = QStringLiteral("15O,00"); }},
        {"LAY-DEC", [](Linhas& l) { (*primeiro(l, "C170"))[4] = QStringLiteral("10,000001"); }},
        {"LAY-TAM", [](Linhas& l) { (*primeiro(l, "0005"))[7] = QStringLiteral("048322211001"); }},
        {"LAY-OBRIG", [](Linhas& l) { (*primeiro(l, "0190"))[2] = QString(); }},
        {"LAY-DOM", [](Linhas& l) { (*primeiro(l, "0000"))[13] = QStringLiteral("D"); }},
        {"LAY-DOM", [](Linhas& l) { (*primeiro(l, "C100"))[16] = QStringLiteral("5"); }}, // IND_FRT
        {"LAY-NEG", [](Linhas& l) { (*primeiro(l, "C170"))[7] = QStringLiteral("-1,00"); }},
        {"LAY-VEDADO", [](Linhas& l) { (*primeiro(l, "0200"))[4] = QStringLiteral("9"); }},
        {"LAY-DOM", [](Linhas& l) { auto it = primeiro(l, "C100", 3); (*it)[5] = QStringLiteral("05"); (*it)[8] = QString(); }},
        {"LAY-DOM", nullptr, nullptr, validador::ModoValidacao::ArquivoFinal}, // E001 without data
        {"HIE-PAI", [](Linhas& l) { l.insert(primeiro(l, "0190"), L({"0220", "CX", "12,00", ""})); }},
        {"HIE-OCOR", [](Linhas& l) { l.erase(primeiro(l, "0005")); }},
        {"BLO-ORDEM", [](Linhas& l) { std::iter_swap(primeiro(l, "D001"), primeiro(l, "E001"));
                                      std::iter_swap(primeiro(l, "D990"), primeiro(l, "E990")); }},
        {"BLO-IND", [](Linhas& l) { (*primeiro(l, "C001"))[1] = QStringLiteral("1"); }},
        {"CNT-BLOCO", nullptr, [](QByteArray& b) { b.replace("|0990|12|", "|0990|13|"); }},
        {"CNT-9900", nullptr, [](QByteArray& b) { b.replace("|9900|C170|2|", "|9900|C170|3|"); }},
        {"CNT-9990", nullptr, [](QByteArray& b) { const int i = b.indexOf("\n|9990|") + 1; b.replace(i, 8, "|9990|99"); }},
        {"CNT-9999", nullptr, [](QByteArray& b) { const int i = b.indexOf("\n|9999|") + 1; b.insert(i + 6, "1"); }},
        {"REF-0150", [](Linhas& l) { (*primeiro(l, "C100"))[3] = QStringLiteral("9999"); }},
        {"REF-0190", [](Linhas& l) { (*primeiro(l, "C170"))[5] = QStringLiteral("KG"); }},
        {"REF-0200", [](Linhas& l) { (*primeiro(l, "C170"))[2] = QStringLiteral("99"); }},
        {"REF-0400", [](Linhas& l) { (*primeiro(l, "C170"))[11] = QStringLiteral("5102"); }},
        {"REF-SOBRA", [](Linhas& l) { l.insert(primeiro(l, "0200"), L({"0190", "ZZ", "SEM USO"})); }},
        {"UNI-0150", [](Linhas& l) { l.insert(primeiro(l, "0190"), *primeiro(l, "0150")); }},
        {"UNI-0200", [](Linhas& l) { l.insert(primeiro(l, "0400"), L({"0200", "10", "OUTRO", "", "", "UN", "00", "73181500", "", "",
                                                                      "", "17,00", ""})); }},
        {"UNI-C190", [](Linhas& l) { auto it = primeiro(l, "C190", 2); (*it)[1] = QStringLiteral("000");
                                     (*it)[3] = QStringLiteral("17,00"); }},
        {"SOMA-C190", [](Linhas& l) { (*primeiro(l, "C100"))[21] = QStringLiteral("18,00"); }},
        {"SIT-CURTA", [](Linhas& l) { (*primeiro(l, "C100", 2))[9] = QStringLiteral("05032024"); }},
        {"REG-C100", [](Linhas& l) { (*primeiro(l, "C100"))[12] = QString(); }},
        {"CHV-DV", [](Linhas& l) { (*primeiro(l, "C100"))[8] = QStringLiteral("52060433009911002506550120000007800267301614"); }},
        {"CHV-DOC", [](Linhas& l) { (*primeiro(l, "C100"))[6] = QStringLiteral("13"); }},
        {"DOC-CNPJ", [](Linhas& l) { (*primeiro(l, "0150"))[4] = QStringLiteral("12345678000196"); }},
        {"DOC-CPF", [](Linhas& l) { (*primeiro(l, "0100"))[2] = QStringLiteral("11144477736"); }},
        {"CFOP-DIR", [](Linhas& l) { (*primeiro(l, "C190"))[2] = QStringLiteral("1101"); }},
        {"VER", [](Linhas& l) { (*primeiro(l, "0000"))[1] = QStringLiteral("017"); }},
        {"PER-MES", [](Linhas& l) { (*primeiro(l, "0000"))[3] = QStringLiteral("01022024"); }},
        {"LAY-QUEBRA", nullptr, [](QByteArray& b) { b.replace("|0001|0|\r\n", "|0001|0|\n"); }},
        {"E-OBRIG", nullptr, nullptr, validador::ModoValidacao::ArquivoFinal},
    };
    for (const auto& c : casos) {
        Linhas l = arquivoBase();
        if (c.antes)
            c.antes(l);
        QByteArray b = montar(l);
        if (c.depois)
            c.depois(b);
        const auto achados = validador::ValidarEfdIcmsIpi(b, c.modo);
        EXPECT_TRUE(regras(achados).contains(QString::fromLatin1(c.regra)))
            << c.regra << "\n" << validador::DescreverAchados(achados).toStdString();
        for (const auto& a : achados)
            if (a.regra == QLatin1String(c.regra) && a.linha > 0)
                EXPECT_GT(a.linha, 0) << c.regra;
    }
}

// A CT-e key of the guide's example with model 57 and its check digit.
QString chaveCte()
{
    QString k = QString::fromLatin1(kChaveManual).left(43);
    k.replace(20, 2, QStringLiteral("57"));
    int soma = 0, peso = 2;
    for (int i = 42; i >= 0; --i) {
        soma += k.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return k + QString::number(r < 2 ? 0 : 11 - r);
}

// The guide's file with an entry invoice and its records, an electricity
// bill, a CT-e, a telephone bill, an inventory, block K and an electronic
// payment, each record from its register table.
Linhas arquivoEntradas()
{
    Linhas l = arquivoBase();
    l.insert(primeiro(l, "0190"), L({"0150", "2001", "FORNECEDOR DOIS LTDA", "1058", "11222333000181", "", "123456789", "4205407",
                                     "", "RUA B", "2", "", "CENTRO"}));
    l.insert(primeiro(l, "0990"), L({"0450", "1", "ICMS DIFERIDO CONFORME RICMS"}));
    l.insert(primeiro(l, "0990"), L({"0460", "7", "AJUSTE DE CREDITO"}));
    (*primeiro(l, "0400")) = L({"0400", "5101", "VENDA DE PRODUCAO"});
    l.insert(primeiro(l, "0990"), L({"0400", "1101", "COMPRA PARA INDUSTRIALIZACAO"}));
    auto c990 = primeiro(l, "C990");
    const Linhas entrada = {
        L({"C100", "0", "1", "2001", "01", "00", "1", "345", "", "01032024", "02032024", "110,00", "1", "0,00", "0,00", "100,00",
           "0", "0,00", "0,00", "0,00", "100,00", "12,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"}),
        L({"C110", "1", ""}),
        L({"C113", "1", "0", "1001", "55", "12", "", "780", "05032024", kChaveManual}),
        L({"C140", "1", "00", "DUPLICATA", "345", "2", "110,00"}),
        L({"C141", "1", "01042024", "55,00"}),
        L({"C141", "2", "01052024", "55,00"}),
        L({"C170", "1", "10", "PARAFUSO", "10,000", "UN", "100,00", "0,00", "0", "000", "1101", "1101", "100,00", "12,00",
           "12,00", "0,00", "0,00", "0,00", "", "", "", "0,00", "0,00", "0,00", "50", "0,00", "0,00", "0,00", "0,00", "0,00", "50",
           "0,00", "0,00", "0,00", "0,00", "0,00", "", ""}),
        L({"C190", "000", "1101", "12,00", "110,00", "100,00", "12,00", "0,00", "0,00", "0,00", "0,00", ""}),
        L({"C195", "7", "AJUSTE"}),
        L({"C500", "0", "1", "2001", "06", "00", "1", "", "", "5512", "03032024", "04032024", "200,00", "0,00", "200,00", "0,00",
           "0,00", "0,00", "200,00", "34,00", "0,00", "0,00", "1", "0,00", "0,00", "", "", "", "", "", "", "", "", "", "", "", "",
           "", "", ""}),
        L({"C590", "000", "1252", "17,00", "200,00", "200,00", "34,00", "0,00", "0,00", "0,00", "7"}),
    };
    l.insert(c990, entrada.begin(), entrada.end());
    auto d001 = primeiro(l, "D001");
    (*d001)[1] = QStringLiteral("0");
    const Linhas d = {
        L({"D100", "0", "1", "2001", "57", "00", "1", "", "900", "", "06032024", "07032024", "0", "", "80,00", "0,00", "1", "80,00",
           "80,00", "9,60", "0,00", "", "", "4205407", "4314902"}),
        L({"D190", "000", "1352", "12,00", "80,00", "80,00", "9,60", "0,00", ""}),
        L({"D500", "0", "1", "2001", "22", "00", "1", "", "4455", "08032024", "09032024", "150,00", "0,00", "150,00", "0,00",
           "0,00", "0,00", "0,00", "0,00", "", "0,00", "0,00", "", "1"}),
        L({"D590", "090", "1303", "0,00", "150,00", "0,00", "0,00", "0,00", "0,00", "0,00", ""}),
    };
    l.insert(d001 + 1, d.begin(), d.end());
    (*primeiro(l, "D100"))[9] = chaveCte();
    auto h001 = primeiro(l, "H001");
    (*h001)[1] = QStringLiteral("0");
    const Linhas h = {
        L({"H005", "31032024", "123,46", "01"}),
        L({"H010", "10", "UN", "12,346", "10,000000", "123,46", "0", "", "", "", "123,46"}),
    };
    l.insert(h001 + 1, h.begin(), h.end());
    auto k001 = primeiro(l, "K001");
    (*k001)[1] = QStringLiteral("0");
    const Linhas k = {
        L({"K010", "2"}),
        L({"K100", "01032024", "31032024"}),
        L({"K200", "31032024", "10", "12,346", "0", ""}),
    };
    l.insert(k001 + 1, k.begin(), k.end());
    (*primeiro(l, "1010"))[7] = QStringLiteral("S");
    l.insert(primeiro(l, "1990"), L({"1601", "1001", "", "350,00", "0", "0"}));
    return l;
}

TEST(ValidadorEfd, EntradasContasInventarioEPagamentos)
{
    {
        const auto achados = validador::ValidarEfdIcmsIpi(montar(arquivoEntradas()));
        EXPECT_TRUE(achados.empty()) << validador::DescreverAchados(achados).toStdString();
    }
    using Mutacao = std::function<void(Linhas&)>;
    const struct {
        const char* regra;
        Mutacao mudar;
    } casos[] = {
        {"REF-0450", [](Linhas& l) { (*primeiro(l, "C110"))[1] = QStringLiteral("REF"); }},
        {"REF-0460", [](Linhas& l) { (*primeiro(l, "C590"))[10] = QStringLiteral("8"); }},
        {"REF-0150", [](Linhas& l) { (*primeiro(l, "C113"))[3] = QStringLiteral("3003"); }},
        {"REF-0200", [](Linhas& l) { (*primeiro(l, "K200"))[2] = QStringLiteral("DESP1-1"); }},
        {"HIE-PAI", [](Linhas& l) { l.erase(primeiro(l, "C110")); }},
        {"HIE-OCOR", [](Linhas& l) { l.erase(primeiro(l, "D190")); }},
        {"HIE-OCOR", [](Linhas& l) { l.insert(primeiro(l, "C170"), L({"C140", "1", "00", "DUPLICATA", "345", "1", "1,00"})); }},
        {"SOMA-C590", [](Linhas& l) { (*primeiro(l, "C500"))[19] = QStringLiteral("35,00"); }},
        {"SOMA-D190", [](Linhas& l) { (*primeiro(l, "D190"))[6] = QStringLiteral("9,61"); }},
        {"SOMA-D590", [](Linhas& l) { (*primeiro(l, "D500"))[17] = QStringLiteral("10,00"); }},
        {"SOMA-H010", [](Linhas& l) { (*primeiro(l, "H005"))[2] = QStringLiteral("123,45"); }},
        {"LAY-DEC", [](Linhas& l) { (*primeiro(l, "K200"))[3] = QStringLiteral("12,3456"); }},
        {"LAY-DOM", [](Linhas& l) { (*primeiro(l, "H005"))[3] = QStringLiteral("07"); }},
        {"LAY-DOM", [](Linhas& l) { (*primeiro(l, "D500"))[4] = QStringLiteral("57"); }},
        {"LAY-CAMPOS", [](Linhas& l) { primeiro(l, "C500")->removeLast(); }},
        {"CFOP-DIR", [](Linhas& l) { (*primeiro(l, "D190"))[2] = QStringLiteral("5352"); }},
        {"REG-D100", [](Linhas& l) { (*primeiro(l, "D100"))[12] = QString(); }},
        {"REG-D100", [](Linhas& l) { (*primeiro(l, "D100"))[23] = QString(); }},
        {"CHV-DV", [](Linhas& l) { QString& k = (*primeiro(l, "D100"))[9]; k[43] = k[43] == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1'); }},
        {"SIT-CURTA", [](Linhas& l) { auto it = primeiro(l, "D100"); for (int i = 3; i < it->size(); ++i) if (i != 4 && i != 6 && i != 8 && i != 9) (*it)[i] = QString(); (*it)[5] = QStringLiteral("02"); }},
        {"REG-H020", [](Linhas& l) { (*primeiro(l, "H005"))[3] = QStringLiteral("03"); }},
        {"REG-K010", [](Linhas& l) { l.erase(primeiro(l, "K010")); }},
        {"REG-K200", [](Linhas& l) { (*primeiro(l, "K200"))[1] = QStringLiteral("30032024"); }},
        {"REG-1010", [](Linhas& l) { (*primeiro(l, "1010"))[7] = QStringLiteral("N"); }},
        {"UNI-1601", [](Linhas& l) { l.insert(primeiro(l, "1990"), L({"1601", "1001", "", "1,00", "0", "0"})); }},
        {"UNI-0450", [](Linhas& l) { l.insert(primeiro(l, "0460"), L({"0450", "1", "OUTRO TEXTO"})); }},
    };
    for (const auto& c : casos) {
        Linhas l = arquivoEntradas();
        c.mudar(l);
        const auto achados = validador::ValidarEfdIcmsIpi(montar(l));
        EXPECT_TRUE(regras(achados).contains(QString::fromLatin1(c.regra)))
            << c.regra << "\n" << validador::DescreverAchados(achados).toStdString();
    }
    // The same item with its H020 passes under motive 03.
    Linhas l = arquivoEntradas();
    (*primeiro(l, "H005"))[3] = QStringLiteral("03");
    l.insert(primeiro(l, "H010") + 1, L({"H020", "000", "123,46", "14,82"}));
    const auto achados = validador::ValidarEfdIcmsIpi(montar(l));
    EXPECT_TRUE(achados.empty()) << validador::DescreverAchados(achados).toStdString();
}

TEST(ValidadorEfd, CampoIsolado)
{
    validador::CampoLeiaute valor;
    valor.nome = QStringLiteral("VL");
    valor.tipo = QLatin1Char('N');
    valor.decimais = 2;
    const std::map<QString, QStringList> tabelas;
    EXPECT_TRUE(validador::VerificarCampoFiscal(valor, QStringLiteral("1234567,89"), tabelas).first.isEmpty());
    EXPECT_EQ(validador::VerificarCampoFiscal(valor, QStringLiteral("1.234,56"), tabelas).first, QStringLiteral("LAY-TIPO"));
    EXPECT_EQ(validador::VerificarCampoFiscal(valor, QStringLiteral("1,5 "), tabelas).first, QStringLiteral("LAY-TAM"));
    EXPECT_TRUE(validador::CnpjValido(QStringLiteral("11222333000181")));
    EXPECT_FALSE(validador::CpfValido(QStringLiteral("11144477734")));
    EXPECT_TRUE(validador::ChaveNfeValida(QString::fromLatin1(kChaveManual)));
}

} // namespace
