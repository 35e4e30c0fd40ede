// The stock card of a material: the movements of every source in the
// company asked for, the hours of the last day, the opening and running
// balances and costs on the printed page, and the refusals of the fields.
#include "reports/stock_production/telas_stock_production.h"
#include "reports/stock_production/urel_mapa_balancete_estoque_materia_prima_detalhado.h"

#include "platform/ui/dialogs.h"
#include "tests/support/relatorios_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

namespace balancete_detalhado_teste {

class BalanceteDetalhado : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasStockProduction();
        permitir(QStringLiteral("frmrel_mapa_balancete_estoque_materia_prima_detalhado"), 38114);
        const int e = EmpresaAtual;
        inserir(QStringLiteral("PRODUTO"), {{"EMPRESA", e}, {"CADASTRO", 1}, {"DESCRICAO", "CHAPA"}, {"SALDO", 30.0},
                                            {"COMPRA_CUSTO_MEDIO", 2.2}, {"TIPO_MATERIA_PRIMA", "2"}});
        inserir(QStringLiteral("PRODUTO"), {{"EMPRESA", e}, {"CADASTRO", 2}, {"DESCRICAO", "MESA"}, {"SALDO", 1.0},
                                            {"TIPO_MATERIA_PRIMA", "1"}});
        const auto em = [](int d, int hora) { return QDateTime(QDate(2024, 3, d), QTime(hora, 0)); };
        // Purchases: one in the period, one at midnight after its last day.
        const struct {
            int numero;
            QDateTime recebimento;
            double quantidade, custoAnterior;
        } compras[] = {{4, em(3, 9), 10, 1.8}, {5, em(11, 0), 6, 2.1}};
        for (const auto& c : compras) {
            inserir(QStringLiteral("ENTRADA"), {{"EMPRESA", e}, {"NUMERO", c.numero}, {"STATUS", "Pendente"},
                                                {"RECEBIMENTO", c.recebimento}});
            inserir(QStringLiteral("IT_ENTRADA"), {{"EMPRESA", e}, {"NUMERO", c.numero}, {"SEQ", 1}, {"MATERIA_PRIMA", 1},
                                                   {"QUANTIDADE", c.quantidade}, {"PRO_CUSTO_MEDIO", c.custoAnterior}});
        }
        // A requisition at 15:00 of the last day stays in the period; one before it does not show.
        const struct {
            int numero;
            QDateTime emissao;
            double quantidade;
        } requisicoes[] = {{1, em(10, 15), 4}, {2, QDateTime(QDate(2024, 2, 20), QTime(8, 0)), 50}};
        for (const auto& r : requisicoes) {
            inserir(QStringLiteral("REQUISICAO_MATERIAL"), {{"EMPRESA", e}, {"NUMERO", r.numero}, {"EMISSAO", r.emissao}});
            inserir(QStringLiteral("IT_REQUISICAO_MATERIAL"), {{"EMPRESA", e}, {"NUMERO", r.numero}, {"SEQ", 1},
                                                               {"MATERIA_PRIMA", 1}, {"QUANTIDADE", r.quantidade}});
        }
        // On the 3rd an exit adjustment recorded before the purchase still prints after it.
        inserir(QStringLiteral("ACERTO_ESTOQUE_MATERIA_PRIMA"), {{"EMPRESA", e}, {"MATERIA_PRIMA", 1}, {"SEQ", 1},
                                                                 {"DATA", em(3, 7)}, {"TIPO", "Saída"}, {"QUANTIDADE", 1.5}});
        // On the 10th the requisition prints before an exit adjustment recorded earlier that day.
        inserir(QStringLiteral("ACERTO_ESTOQUE_MATERIA_PRIMA"), {{"EMPRESA", e}, {"MATERIA_PRIMA", 1}, {"SEQ", 2},
                                                                 {"DATA", em(10, 7)}, {"TIPO", "Saída"}, {"QUANTIDADE", 1.0}});
        inserir(QStringLiteral("ENTRADA_ESTOQUE_MATERIAL"), {{"EMPRESA", e}, {"NUMERO", 8}, {"EMISSAO", QDate(2024, 3, 6)}});
        inserir(QStringLiteral("IT_ENTRADA_ESTOQUE_MATERIAL"),
                {{"EMPRESA", e}, {"NUMERO", 8}, {"SEQ", 1}, {"MATERIA_PRIMA", 1}, {"QUANTIDADE", 2.0}});
        // The same material code in another company moves nothing here.
        inserir(QStringLiteral("ACERTO_ESTOQUE_MATERIA_PRIMA"), {{"EMPRESA", e + 1}, {"MATERIA_PRIMA", 1}, {"SEQ", 1},
                                                                 {"DATA", em(4, 7)}, {"TIPO", "Entrada"}, {"QUANTIDADE", 99.0}});
    }

    void TearDown() override
    {
        sql(QStringLiteral("DELETE FROM ACERTO_ESTOQUE_MATERIA_PRIMA WHERE EMPRESA = %1").arg(EmpresaAtual + 1));
        sql(QStringLiteral("DELETE FROM PRODUTO WHERE EMPRESA = %1").arg(EmpresaAtual));
        RelatorioTeste::TearDown();
    }
};

} // namespace balancete_detalhado_teste

using balancete_detalhado_teste::BalanceteDetalhado;

TEST_P(BalanceteDetalhado, CardOfThePeriodFromEverySource)
{
    ScriptedDialogs d;
    Tfrmrel_mapa_balancete_estoque_materia_prima_detalhado r;
    r.show();
    EXPECT_EQ(r.empresa->valor(), EmpresaAtual);
    r.periodo.inicial->definir(QDate(2024, 3, 1));
    r.periodo.final->definir(QDate(2024, 3, 10));
    r.edtmateria_prima->buscar(1);
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(r.consultasMovimento(), 4);
    // Opening: 30 − 10 − 6 − 2 + 4 + 1.5 + 1 = 18.5 (the purchase at midnight of the 11th undone too).
    const struct {
        QDate data;
        const char* tipo;
        double entrada, saida, saldo, custo;
    } esperado[] = {{QDate(2024, 3, 1), "", 0, 0, 18.5, 1.8},
                    {QDate(2024, 3, 3), "Entrada", 10, 0, 28.5, 2.1},
                    {QDate(2024, 3, 3), "Saída", 0, 1.5, 27, 0},
                    {QDate(2024, 3, 6), "Entrada", 2, 0, 29, 2.2},  // no purchase numbered above 8: today's cost
                    {QDate(2024, 3, 10), "Saída", 0, 4, 25, 0},     // requisitions before exit adjustments
                    {QDate(2024, 3, 10), "Saída", 0, 1, 24, 0}};
    ASSERT_EQ(r.tbtemp->recordCount(), static_cast<int>(std::size(esperado)));
    int i = 0;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next(), ++i) {
        SCOPED_TRACE(i);
        const auto v = [&r](const char* c) { return r.tbtemp->field(QString::fromLatin1(c)).asDouble(); };
        EXPECT_EQ(r.tbtemp->field(QStringLiteral("DATA")).asDate(), esperado[i].data);
        EXPECT_EQ(r.tbtemp->field(QStringLiteral("TIPO")).asString(), QString::fromUtf8(esperado[i].tipo));
        EXPECT_DOUBLE_EQ(v("QUANTIDADE_ENTRADA"), esperado[i].entrada);
        EXPECT_DOUBLE_EQ(v("QUANTIDADE_SAIDA"), esperado[i].saida);
        EXPECT_DOUBLE_EQ(v("ESTOQUE_FINAL"), esperado[i].saldo);
        EXPECT_DOUBLE_EQ(v("CUSTO_MEDIO"), esperado[i].custo);
    }
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("qr")));
    for (const char* texto : {"Estoque Inicial ==>", "18,500", "1,800", "28,500", "24,000", "TOTAL  GERAL ==>",
                              "12,000", "6,500", "2,100", "2,200", "Empresa ==>", "Material ==>", "01/03/2024 à 10/03/2024"})
        EXPECT_TRUE(std::any_of(t.begin(), t.end(), [texto](const QString& s) { return s.contains(QString::fromUtf8(texto)); }))
            << texto;
    // An exit line shows no cost, no entry: only one "Estoque Inicial" line.
    EXPECT_EQ(t.count(QStringLiteral("Estoque Inicial ==>")), 1);
    EXPECT_EQ(TituloRelatorio, "Mapa do Balancete do Estoque da Matéria-Prima (Detalhado)");
}

TEST_P(BalanceteDetalhado, FieldsRefusedBeforeAnyQuery)
{
    ScriptedDialogs d;
    Tfrmrel_mapa_balancete_estoque_materia_prima_detalhado r;
    r.show();
    QApplication::setActiveWindow(&r);
    // Shown and cleared, the cursor waits in the initial date.
    EXPECT_EQ(r.focusWidget(), r.periodo.inicial->edit);
    r.empresa->edit->setFocus();
    r.Limpar();
    EXPECT_EQ(r.focusWidget(), r.periodo.inicial->edit);
    // A product-only item is refused by name and emptied.
    d.answerOk();
    r.edtmateria_prima->edit->setText(QStringLiteral("2"));
    r.edtmateria_prima->buscarDigitado();
    EXPECT_EQ(d.lastText(), "O Item  MESA\nestá configurado somente como Produto. Para utilizá-lo, configure-o para "
                            "Matéria-Prima.");
    EXPECT_TRUE(r.edtmateria_prima->edit->text().isEmpty());
    EXPECT_TRUE(r.edtmateria_prima->nome->text().isEmpty());
    // The options cannot be unticked.
    r.cbdata->setChecked(false);
    EXPECT_TRUE(r.cbdata->isChecked());

    const struct {
        const char* empresa;
        const char* inicial;
        const char* material;
        const char* mensagem;
    } casos[] = {{"", "01/03/2024", "1", "Empresa não Informado. Preencha o Campo para Continuar..."},
                 {nullptr, "31/02/2024", "1", "Data Inicial não Informado ou Inválido. Verifique..."},
                 {nullptr, "01/03/2024", "", "Material não Informado. Preencha o Campo para Continuar..."},
                 {nullptr, "01/03/2024", "77", "Material não Informado. Preencha o Campo para Continuar..."}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        r.Limpar();
        if (c.empresa)
            r.empresa->definir(QString::fromLatin1(c.empresa), QString());
        r.periodo.inicial->edit->setText(QString::fromLatin1(c.inicial));
        r.edtmateria_prima->edit->setText(QString::fromLatin1(c.material));
        d.answerOk();
        EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(c.mensagem));
    }
}

KELMARIS_ON_BOTH_ENGINES(BalanceteDetalhado);
