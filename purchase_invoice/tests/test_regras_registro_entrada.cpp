// Rules of freight-bill conferral and of the entry register of weighed
// loads: the discount spread over the accounts' titles, the carrier field,
// item weights and totals, the item checks, the material accepted, the
// driver switch and the account typed under a cost centre.
#include "parties/cnpj_cpf.h"
#include "purchase_invoice/regras_conferencia_frete.h"
#include "purchase_invoice/regras_registro_entrada.h"

#include <gtest/gtest.h>

using namespace conferencia_frete;
using namespace registro_entrada;

namespace {
// Every bill gets the same CNPJ, so the cases below differ only in number, value, account and
// type; a case that leaves the type out gets "Compra".
LinhaConferencia frete(int numero, double valor, const char* conta, const char* tipo = "Compra")
{
    return {numero, QStringLiteral("11.222.333/0001-81"), valor, QString::fromLatin1(conta), QString::fromLatin1(tipo)};
}
} // namespace

TEST(RegrasConferenciaFrete, BillsGroupedByAccountWithTheDiscountSpread)
{
    // Three bills on two accounts, a discount of 10 on 100: each title 10 % less.
    const QList<LinhaConferencia> linhas{frete(7, 30, "03.02.00.00.001", "Venda"), frete(5, 40, "03.01.00.00.001"),
                                         frete(6, 30, "03.02.00.00.001", "Compra")};
    // Titles come back in order of account, not of typing: the 03.01 bill sits at index 1 of the
    // input and still makes title 0. The linhas of a title are zero-based positions in the input
    // list, so a caller must not reorder that list before using them.
    const auto t = AgruparTitulosConferencia(linhas, 10);
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0].planoContas, "03.01.00.00.001");
    EXPECT_DOUBLE_EQ(t[0].soma, 40);
    EXPECT_DOUBLE_EQ(t[0].valor, 36);
    EXPECT_EQ(t[0].linhas, QList<int>{1});
    EXPECT_EQ(t[1].planoContas, "03.02.00.00.001");
    EXPECT_EQ(t[1].tipoNota, "Venda"); // the group's first bill
    EXPECT_DOUBLE_EQ(t[1].soma, 60);
    EXPECT_DOUBLE_EQ(t[1].valor, 54);
    EXPECT_EQ(t[1].linhas, (QList<int>{0, 2}));
    // The net is text with a point and two decimals. With no bills it is empty, not "-10.00", even
    // though a discount is given.
    EXPECT_EQ(LiquidoConferencia(linhas, 10), "90.00");
    EXPECT_EQ(LiquidoConferencia({}, 10), "");
    EXPECT_EQ(ReferenciaConferencia(12, "A-3456"), "FF 12 - A-3456");
    // The two numbers share their first eight digits and differ in branch and check digits, so
    // branches of one firm must compare equal by root.
    EXPECT_EQ(RaizCnpj("11.222.333/0002-62"), RaizCnpj("11.222.333/0001-81"));
}

TEST(RegrasConferenciaFrete, TitlesAddUpToTotalLessDiscount)
{
    // Each share is rounded to cents and the last title holds what is left, so the sum stays
    // exact. In the first case 99.99 less 10.00 is 89.99; a share is 33.33 - 3.333 = 29.997, so
    // two titles of 30.00 leave 29.99. In the second, 0.02 is left to share: 0.01, 0.01 and then
    // 0.00, a title of zero that is still returned.
    struct Caso {
        QList<double> valores;
        double desconto;
        QList<double> esperados;
    } casos[] = {
        {{33.33, 33.33, 33.33}, 10.00, {30.00, 30.00, 29.99}},
        {{0.01, 0.01, 0.01}, 0.01, {0.01, 0.01, 0.00}},
        {{100.00, 0.05}, 0, {100.00, 0.05}},
        {{10.00, 20.00, 70.00}, 0.03, {10.00, 19.99, 69.98}},
    };
    for (const Caso& c : casos) {
        QList<LinhaConferencia> linhas;
        // Each bill has an account of its own, numbered upwards, so each makes one title and title
        // i lines up with the expected value i. The pattern has room for one digit, which limits a
        // case to nine values.
        for (int i = 0; i < c.valores.size(); ++i)
            linhas << frete(i + 1, c.valores[i], QStringLiteral("03.0%1.00.00.001").arg(i + 1).toLatin1().constData());
        const auto t = AgruparTitulosConferencia(linhas, c.desconto);
        ASSERT_EQ(t.size(), c.esperados.size());
        double soma = 0;
        for (int i = 0; i < t.size(); ++i) {
            EXPECT_DOUBLE_EQ(t[i].valor, c.esperados[i]) << i;
            soma += t[i].valor;
        }
        // Compared as text with two decimals, because a sum of doubles can miss the exact cent
        // value by a tiny binary error.
        EXPECT_EQ(QString::number(soma, 'f', 2), LiquidoConferencia(linhas, c.desconto));
    }
}

TEST(RegrasConferenciaFrete, CarrierFieldOnLeaving)
{
    // Eleven digits are read as a CPF and fourteen as a CNPJ; twelve fit neither, so the text is
    // left as typed. A wrong check digit still gets the mask but keeps the user in the field,
    // unless the focus is going to one of the two buttons, when no message is given.
    struct Caso {
        const char* texto;
        bool saindo; // to "&Limpar" or "&Sair"
        AcaoSaidaCnpjCpf acao;
        const char* mascarado; // nullptr: the field is not rewritten
        const char* mensagem;
    } casos[] = {
        {"52998224725", false, AcaoSaidaCnpjCpf::Seguir, "529.982.247-25", ""},
        {"11222333000181", false, AcaoSaidaCnpjCpf::Seguir, "11.222.333/0001-81", ""},
        {"52998224724", false, AcaoSaidaCnpjCpf::Ficar, "529.982.247-24", "C.P.F.  inválido.  Verifique..."},
        {"11222333000180", false, AcaoSaidaCnpjCpf::Ficar, "11.222.333/0001-80", "C.N.P.J.  inválido.  Verifique..."},
        {"112223330001", false, AcaoSaidaCnpjCpf::Ficar, nullptr, "C.N.P.J.  ou  C.P.F.  inválido.  Verifique..."},
        {"112223330001", true, AcaoSaidaCnpjCpf::Seguir, nullptr, ""},
        {"11222333000180", true, AcaoSaidaCnpjCpf::Seguir, "11.222.333/0001-80", ""},
        {"", false, AcaoSaidaCnpjCpf::Seguir, nullptr, ""},
    };
    for (const Caso& c : casos) {
        const SaidaCnpjCpf s = SairCnpjCpf(QString::fromLatin1(c.texto), c.saindo);
        EXPECT_EQ(s.acao, c.acao) << c.texto << c.saindo;
        // The marker tells a field that is not rewritten from one rewritten with empty text, which
        // a default of "" would mix up.
        EXPECT_EQ(s.texto.value_or(QStringLiteral("<nada>")),
                  c.mascarado ? QString::fromLatin1(c.mascarado) : QStringLiteral("<nada>"))
            << c.texto;
        EXPECT_EQ(s.mensagem, QString::fromUtf8(c.mensagem)) << c.texto;
    }
}

TEST(RegrasRegistroEntrada, WeightsAndTotal)
{
    // 1.5 - 0.3 is not exactly 1.2 in binary, hence the tolerance. The totals round in decimal:
    // 2.555 x 1.2 = 3.066 gives 3.07, and 1.005 gives 1.01 though its double lies just under the
    // half. Weights whose difference overflows to infinity give 0. The titles' total keeps four
    // decimals: 15.71567 becomes 15.7157.
    const double liquido = PesoLiquido(1.5, 0.3);
    EXPECT_NEAR(liquido, 1.2, 1e-12);
    EXPECT_DOUBLE_EQ(ValorTotalItem(2.555, liquido), 3.07);
    EXPECT_DOUBLE_EQ(ValorTotalItem(1.005, 1), 1.01);
    EXPECT_DOUBLE_EQ(PesoLiquido(1e308, -1e308), 0);
    EXPECT_DOUBLE_EQ(TotalTitulosRegistro({0.1, 0.2, 3.07, 12.34567}), 15.7157);
    EXPECT_EQ(ReferenciaTitulosRegistro(12, "345"), "EN 12 Ticket: 345");
}

TEST(RegrasRegistroEntrada, ItemChecksInOrder)
{
    // The values are material, gross, tare, net and unit value, in that order. Without a material
    // nothing else is checked, so a row of zeros passes. The first failure wins: with gross and
    // tare both zero only the gross is reported. A negative net is refused with the same words as
    // a missing one.
    const ItemRegistro bom{10, 1.5, 0.3, 1.2, 2.555};
    struct Caso {
        const char* nome;
        ItemRegistro item;
        const char* coluna; // nullptr: stored
        const char* mensagem;
    } casos[] = {
        {"completo", bom, nullptr, ""},
        {"sem material", {0, 0, 0, 0, 0}, nullptr, ""},
        {"sem bruto nem tara", {10, 0, 0, 1.2, 2}, "PESO_BRUTO", "Peso bruto não informado. Verifique..."},
        {"tara zero", {10, 1.5, 0, 1.5, 2}, "PESO_TARA", "Peso tara não informado. Verifique..."},
        {"liquido negativo", {10, 1, 2, -1, 2}, "PESO_LIQUIDO_FINAL", "Peso líquido não informado. Verifique..."},
        {"sem valor", {10, 1.5, 0.3, 1.2, 0}, "VALOR_UNITARIO", "Valor unitário não informado. Verifique..."},
    };
    for (const Caso& c : casos) {
        const auto f = ConferirItemRegistro(c.item);
        // An assertion, so that a wrong outcome ends the test before the refusal is read.
        ASSERT_EQ(f.has_value(), c.coluna != nullptr) << c.nome;
        if (f) {
            EXPECT_EQ(f->coluna, QString::fromLatin1(c.coluna)) << c.nome;
            EXPECT_EQ(f->mensagem, QString::fromUtf8(c.mensagem)) << c.nome;
        }
    }
}

TEST(RegrasRegistroEntrada, MaterialAccepted)
{
    // Material 1 is accepted even when not found, while another code not found is refused without
    // a message. In the last two values, "2" then "1" is an active raw material. The wording
    // depends on whether the material came from the lookup: "Item" against "item", and a carriage
    // return inside the typed form's text, so both forms are compared in full.
    struct Caso {
        const char* nome;
        MaterialRegistro m;
        bool porConsulta, aceito;
        const char* mensagem;
    } casos[] = {
        {"codigo 1", {false, 1, "", "", ""}, false, true, ""},
        {"materia prima ativa", {true, 9, "AREIA", "2", "1"}, false, true, ""},
        {"inexistente", {false, 9, "", "", ""}, false, false, ""},
        {"inativa", {true, 9, "AREIA", "2", "2"}, false, false, "O item AREIA está inativo."},
        {"inativa na consulta", {true, 9, "AREIA", "2", "2"}, true, false, "O Item AREIA está inativo."},
        {"produto", {true, 9, "CAIXA", "1", "1"}, false, false,
         "O item CAIXA\r não está configurado como Matéria Prima. Verifique..."},
        {"produto na consulta", {true, 9, "CAIXA", "1", "1"}, true, false,
         "O item CAIXA não está configurado como Matéria Prima."},
    };
    for (const Caso& c : casos) {
        const auto a = AceitarMaterialRegistro(c.m, c.porConsulta);
        EXPECT_EQ(a.aceito, c.aceito) << c.nome;
        EXPECT_EQ(a.mensagem, QString::fromUtf8(c.mensagem)) << c.nome;
    }
}

TEST(RegrasRegistroEntrada, DriverSwitchAndAccounts)
{
    // Only "2" frees the typed name and the plates; the empty value keeps both closed, just as "1"
    // does.
    EXPECT_TRUE(ControlesMotoristaRegistro("2").nomeDigitado);
    EXPECT_TRUE(ControlesMotoristaRegistro("2").placasLivres);
    for (const char* v : {"1", "", "S"}) {
        EXPECT_FALSE(ControlesMotoristaRegistro(v).nomeDigitado) << v;
        EXPECT_FALSE(ControlesMotoristaRegistro(v).placasLivres) << v;
    }
    // The digits typed fill the blank groups of the account: 0200001 is split into 02, 00 and 001.
    // With no account to fill, the text typed is taken whole.
    EXPECT_EQ(PlanoContasDigitadoRegistro("03.01.  .  .   ", "0200001"), "03.01.02.00.001");
    EXPECT_EQ(PlanoContasDigitadoRegistro("", "03.01.02.00.001"), "03.01.02.00.001");
    const struct {
        const char* conta;
        const char* limite;
    } limites[] = {
        {"03.  .  .  .   ", "03.99.99.99.999"},
        {"03.01.  .  .   ", "03.01.99.99.999"},
        {"03.01.02.  .   ", "03.01.02.99.999"},
        {"03.01.02.04.   ", "03.01.02.04.999"},
        {"03.01.02.04.005", "03.01.02.04.005"},
    };
    for (const auto& l : limites)
        EXPECT_EQ(LimitePlanoContasRegistro(QString::fromLatin1(l.conta)), QString::fromLatin1(l.limite)) << l.conta;
}
