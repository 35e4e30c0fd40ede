// The rules of the treasury's code tables that need no screen: account codes
// and the cost-centre lists.
#include "treasury/custo_centro_custo.h"
#include "treasury/plano_contas_codigo.h"

#include <gtest/gtest.h>

// Calls the plain functions behind account codes and cost-centre lines with literal inputs, with
// no database or window involved. The first two tests fix how a code is read: dotted segments of
// 2, 2, 2, 2 and 3 digits, filled from the left. The last two fix the cost average and the verdict
// on a line, which pairs an accepted flag with a message. The tables are walked with EXPECT
// checks, so one failing row does not hide the rows after it.
TEST(CodigoPlanoContas, LevelAndUpperBoundOfTheSubtree)
{
    // The limit keeps the filled segments and puts nines in the blank ones, so "01.02" at level 2
    // ends at "01.02.99.99.999". A level 5 code has nothing below it and is its own limit.
    const struct {
        const char* codigo;
        int nivel;
        const char* limite;
    } casos[] = {
        {"01.  .  .  .   ", 1, "01.99.99.99.999"},
        {"01.02.  .  .   ", 2, "01.02.99.99.999"},
        {"01.02.03.  .   ", 3, "01.02.03.99.999"},
        {"01.02.03.04.   ", 4, "01.02.03.04.999"},
        {"01.02.03.04.005", 5, "01.02.03.04.005"},
        // Stored without its trailing blanks, the code reads the same.
        {"01.02", 2, "01.02.99.99.999"},
        {"01.02.03.04", 4, "01.02.03.04.999"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(NivelPlanoContas(QString::fromLatin1(c.codigo)), c.nivel) << c.codigo;
        EXPECT_EQ(LimiteSubarvorePlanoContas(QString::fromLatin1(c.codigo)), QString::fromLatin1(c.limite)) << c.codigo;
    }
    // A short code is padded to the full 15 characters, dots included, and a dot already typed at
    // the end is not doubled.
    EXPECT_EQ(CompletarCodigoPlanoContas("01.02"), "01.02.  .  .   ");
    EXPECT_EQ(CompletarCodigoPlanoContas("01.02."), "01.02.  .  .   ");
    EXPECT_EQ(CompletarCodigoPlanoContas("01.02").size(), TamanhoCodigoPlanoContas);
}

TEST(CodigoPlanoContas, LayoutOfATypedCode)
{
    const struct {
        const char* codigo;
        bool valido;
    } casos[] = {
        {"01.  .  .  .   ", true},
        {"01.02.  .  .   ", true},
        {"01.02.03.04.005", true},
        {"99.99.99.99.999", true},
        {"01.02", true},
        {"  .  .  .  .   ", false},  // nothing typed
        {"1 .  .  .  .   ", false},  // a segment half filled
        {"01.0 .  .  .   ", false},
        {"01.02.03.04.05 ", false},
        {"01.  .03.  .   ", false},  // a filled segment after a blank one
        {"  .02.  .  .   ", false},
        {"01-02.  .  .   ", false},  // a dot out of place
        {"0A.  .  .  .   ", false},
        {"01.02.03.04.0055", false}, // too long
    };
    for (const auto& c : casos)
        EXPECT_EQ(CodigoPlanoContasValido(QString::fromLatin1(c.codigo)), c.valido) << c.codigo;
}

TEST(CentroCustoRegras, AverageLabourCost)
{
    // Full-time costs are averaged, while any other share adds its cost times the percentage. The
    // rounding of the share decides the group: 99.999 counted as part-time would give 20 + 10 =
    // 30.00 instead of (10 + 20) / 2 = 15.00. An empty list must give zero, not a division by
    // zero.
    const struct {
        QList<LinhaFuncionarioCentro> linhas;
        double media;
    } casos[] = {
        // Full-time 10 and 20, plus 30 at 50 %: 15 + 15.
        {{{10, 100}, {20, 100}, {30, 50}}, 30.00},
        {{{30, 50}}, 15.00},
        {{}, 0.00},
        {{{12.345, 100}}, 12.35},
        // A share above 100 % is borne as typed.
        {{{10, 150}}, 15.00},
        // 99.999 rounds to 100.00: full time.
        {{{10, 99.999}, {20, 100}}, 15.00},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(CustoMedioMaoObra(c.linhas), c.media) << c.linhas.size();
}

TEST(CentroCustoRegras, LinesRefusedBeforeTheyAreStored)
{
    const QString custo = "Custo da Hora Mensal do Funcionário não Informado. Verifique...";
    const QString percentual = "% Perc. Custo Hora do Funcionário não Informado. Verifique...";
    const QString conta = "% Perc. Plano de Contas inválido. Verifique...";
    // An empty message beside a refusal means the line is turned down silently, as happens when
    // the employee or account does not exist.
    struct Caso {
        VerificacaoLinhaCentro v;
        bool aceita;
        QString mensagem;
    };
    // The two percentages have different ranges: an employee's share may pass 100, while an
    // account's must lie above 0 and up to 100, so 0.01 passes and 100.01 does not.
    const Caso casos[] = {
        {VerificarLinhaFuncionario(true, 10, 100), true, {}},
        {VerificarLinhaFuncionario(true, 10, 150), true, {}},
        {VerificarLinhaFuncionario(false, 10, 100), false, {}},
        {VerificarLinhaFuncionario(true, 0, 100), false, custo},
        {VerificarLinhaFuncionario(true, 10, 0), false, percentual},
        {VerificarLinhaPlanoContas(true, 100), true, {}},
        {VerificarLinhaPlanoContas(true, 0.01), true, {}},
        {VerificarLinhaPlanoContas(true, 100.01), false, conta},
        {VerificarLinhaPlanoContas(true, 0), false, conta},
        {VerificarLinhaPlanoContas(false, 50), false, {}},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(c.v.aceita, c.aceita) << c.mensagem.toStdString();
        EXPECT_EQ(c.v.mensagem, c.mensagem);
    }

    // Each refusal below departs from the accepted call in one flag or in the percentage, so its
    // message can be tied to that single rule.
    const auto auxiliar = [](bool existe, bool aux, bool proprio, bool repetido, double p) {
        return VerificarLinhaCentroAuxiliar({existe, aux, proprio, repetido, p});
    };
    EXPECT_TRUE(auxiliar(true, true, false, false, 100).aceita);
    EXPECT_EQ(auxiliar(true, true, false, false, 0).mensagem,
              "Percentual do Centro de Custo não Informado. Verifique...");
    EXPECT_EQ(auxiliar(true, true, false, true, 10).mensagem,
              "Centro de Custo já foi Informado Anteriormente. Verifique...");
    EXPECT_EQ(auxiliar(true, true, true, false, 10).mensagem,
              "Centro de Custo já foi Informado Anteriormente como Centro de Custo Pai. Verifique...");
    EXPECT_EQ(auxiliar(true, false, false, false, 10).mensagem, MensagemCentroSomenteAuxiliar);
    EXPECT_EQ(auxiliar(true, true, false, false, 100.01).mensagem, "% Perc. Centro de Custo inválido. Verifique...");
    // Both the existence and auxiliary flags are false here, and the empty message shows that a
    // missing centre is settled before the auxiliary rule can speak.
    const VerificacaoLinhaCentro semCentro = auxiliar(false, false, false, false, 10);
    EXPECT_FALSE(semCentro.aceita);
    EXPECT_TRUE(semCentro.mensagem.isEmpty());
}
