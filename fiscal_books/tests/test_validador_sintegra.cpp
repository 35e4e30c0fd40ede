// The SINTEGRA validator on a file written by hand from the layout of the
// Convênio ICMS 57/95 manual: the file passes, and each fault put into it is
// found under its rule.
#include "tests/support/validador_fiscal/validador_fiscal.h"

#include <gtest/gtest.h>

#include <functional>

namespace teste_validador_sintegra {

QString b(int n)
{
    return QString(n, QLatin1Char(' '));
}

// A company of SP with one invoice of one item, its product and the totals.
QStringList arquivoManual()
{
    return {
        QStringLiteral("10") + "58716523000119" + "110042490114" + b(2) + "EMPRESA EXEMPLO LTDA" + b(15) + "SAO PAULO" + b(21) +
            "SP" + "1132450000" + "20240301" + "20240331" + "331",
        QStringLiteral("11") + "RUA DO EXEMPLO" + b(20) + "00100" + b(22) + "CENTRO" + b(9) + "01001000" + "FULANO DE TAL" +
            b(15) + "001132450000",
        QStringLiteral("50") + "11222333000181" + "123456789" + b(5) + "20240305" + "SC" + "55" + "1  " + "000123" + "6101" +
            "P" + "0000000010000" + "0000000010000" + "0000000001200" + "0000000000000" + "0000000000000" + "1200" + "N",
        QStringLiteral("54") + "11222333000181" + "55" + "1  " + "000123" + "6101" + "000" + "001" + "A1" + b(12) +
            "00000001000" + "000000010000" + "000000000000" + "000000010000" + "000000000000" + "000000000000" + "1200",
        QStringLiteral("75") + "20240301" + "20240331" + "A1" + b(12) + "73181500" + "PARAFUSO" + b(45) + "UN" + b(4) +
            "00000" + "1200" + "00000" + "0000000000000",
        QStringLiteral("90") + "58716523000119" + "110042490114" + b(2) + "5000000001" + "5400000001" + "7500000001" +
            "9900000006" + b(55) + "1",
    };
}

QByteArray juntar(const QStringList& linhas)
{
    QByteArray r;
    for (const QString& l : linhas)
        r += l.toLatin1() + "\r\n";
    return r;
}

QStringList regras(const std::vector<validador::Achado>& achados)
{
    QStringList r;
    for (const auto& a : achados)
        r << a.regra;
    return r;
}

TEST(ValidadorSintegra, ArquivoDoManualPassa)
{
    for (const QString& l : arquivoManual())
        ASSERT_EQ(l.size(), 126) << l.toStdString();
    const auto achados = validador::ValidarSintegra(juntar(arquivoManual()));
    EXPECT_TRUE(achados.empty()) << validador::DescreverAchados(achados).toStdString();
    EXPECT_EQ(validador::CampoSintegra(arquivoManual()[2], QStringLiteral("VALOR_ICMS")), QStringLiteral("0000000001200"));
}

TEST(ValidadorSintegra, CadaFalhaNaSuaRegra)
{
    struct Caso {
        const char* nome;
        std::function<void(QStringList&)> estragar;
        const char* regra;
        int linha;
    };
    const Caso casos[] = {
        {"linha longa (código de produto de 15)", [](QStringList& l) { l[3].insert(37, QLatin1Char('X')); }, "SIN-LARGURA", 4},
        {"linha curta", [](QStringList& l) { l[1].chop(1); }, "SIN-LARGURA", 2},
        {"letra em campo numérico", [](QStringList& l) { l[2].replace(56, 1, QStringLiteral("A")); }, "SIN-NUM", 3},
        {"data inexistente", [](QStringList& l) { l[2].replace(30, 8, QStringLiteral("20240231")); }, "SIN-DATA", 3},
        {"situação fora do domínio", [](QStringList& l) { l[2].replace(125, 1, QStringLiteral("Z")); }, "SIN-DOM", 3},
        {"emitente fora do domínio", [](QStringList& l) { l[2].replace(55, 1, QStringLiteral("X")); }, "SIN-DOM", 3},
        {"tipo desconhecido", [](QStringList& l) { l[4].replace(0, 2, QStringLiteral("76")); }, "SIN-REG", 5},
        {"fora de ordem", [](QStringList& l) { l.swapItemsAt(2, 3); }, "SIN-ORDEM", 4},
        {"sem o registro 11", [](QStringList& l) {
             l.removeAt(1);
             l.last().replace(60, 10, QStringLiteral("9900000005"));
         },
         "SIN-ORDEM", 2},
        {"data fora do período", [](QStringList& l) { l[2].replace(30, 8, QStringLiteral("20240401")); }, "SIN-PERIODO", 3},
        {"item sem o seu registro 50", [](QStringList& l) { l[3].replace(21, 6, QStringLiteral("000124")); }, "SIN-54", 4},
        {"produto sem registro 75", [](QStringList& l) { l[4].replace(18, 2, QStringLiteral("B2")); }, "SIN-75", 4},
        {"despesa com produto", [](QStringList& l) { l[3].replace(34, 3, QStringLiteral("991")); }, "SIN-54", 4},
        {"total de um tipo errado", [](QStringList& l) { l[5].replace(40, 10, QStringLiteral("5400000002")); }, "SIN-90", 6},
        {"tipo sem totalizador", [](QStringList& l) { l[5].replace(50, 10, b(10)); }, "SIN-90", 0},
        {"99 errado", [](QStringList& l) { l[5].replace(60, 10, QStringLiteral("9900000007")); }, "SIN-99", 6},
        {"sem 99", [](QStringList& l) { l[5].replace(60, 10, b(10)); }, "SIN-99", 6},
        {"número de registros 90 errado", [](QStringList& l) { l[5].replace(125, 1, QStringLiteral("2")); }, "SIN-90", 6},
        {"sem registro 90", [](QStringList& l) { l.removeLast(); }, "SIN-90", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList linhas = arquivoManual();
        c.estragar(linhas);
        const auto achados = validador::ValidarSintegra(juntar(linhas));
        bool achou = false;
        for (const auto& a : achados)
            achou = achou || (a.regra == QLatin1String(c.regra) && (c.linha == 0 || a.linha == c.linha));
        EXPECT_TRUE(achou) << regras(achados).join(QLatin1Char(' ')).toStdString() << "\n"
                           << validador::DescreverAchados(achados).toStdString();
    }
}

TEST(ValidadorSintegra, QuebraDeLinhaEArquivoVazio)
{
    QByteArray semCr = juntar(arquivoManual());
    semCr.replace("\r\n", "\n");
    EXPECT_TRUE(regras(validador::ValidarSintegra(semCr)).contains(QStringLiteral("SIN-QUEBRA")));
    EXPECT_EQ(regras(validador::ValidarSintegra(QByteArray())), QStringList{QStringLiteral("SIN-VAZIO")});
}

// The layout table itself: every record fills 126 positions without gaps.
TEST(ValidadorSintegra, LeiauteCobreCadaRegistro)
{
    const validador::LeiauteFixo& l = validador::LeiauteSintegra();
    EXPECT_EQ(l.ordem, (QStringList{"10", "11", "50", "51", "53", "54", "61", "70", "74", "75", "90"}));
    EXPECT_THROW(validador::LerLeiauteFixo(QStringLiteral("10\t1\tTIPO\t1\t2\tN\t-\t10\n10\t2\tCNPJ\t4\t14\tN\t-\t-\n"), 17),
                 std::runtime_error);
}

} // namespace teste_validador_sintegra
