// The summarized stock balance of a period: the opening stock rebuilt from
// today's balance, the entries and exits of the period, the sign filter, the
// ranges, and the totals against the test's own figures.
#include "reports/stock_production/telas_stock_production.h"
#include "reports/stock_production/urel_mapa_balancete_estoque_materia_prima_resumido.h"

#include "platform/ui/dialogs.h"
#include "tests/support/relatorios_teste.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRadioButton>

#include <map>

using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

namespace balancete_resumido_teste {

struct Saldos {
    double inicial, entradas, saidas, final;
    bool operator==(const Saldos&) const = default;
};

class BalanceteResumido : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasStockProduction();
        permitir(QStringLiteral("frmrel_mapa_balancete_estoque_materia_prima_resumido"), 38113);
        const int e = EmpresaAtual;
        for (const char* estrutura : {"01.  .  .   ", "02.  .  .   "})
            inserir(QStringLiteral("ESTRUTURA_MATERIA_PRIMA"),
                    {{"EMPRESA", e}, {"CADASTRO", estrutura}, {"DESCRICAO", QStringLiteral("EST ") + QString::fromLatin1(estrutura).left(2)},
                     {"TIPO", "Analítico"}, {"INATIVO", "1"}});
        const struct {
            int codigo;
            const char* descricao;
            const char* estrutura;
            double saldo, ultimo, medio;
            QVariant inativo;
        } materiais[] = {{1, "ALFA", "01.  .  .   ", 20, 2, 0, "1"},
                         {2, "BETA", "02.  .  .   ", 0, 0, 0, "1"},
                         {3, "GAMA", "01.  .  .   ", 5, 0, 1.5, QVariant()}};
        for (const auto& m : materiais)
            inserir(QStringLiteral("PRODUTO"),
                    {{"EMPRESA", e}, {"CADASTRO", m.codigo}, {"DESCRICAO", m.descricao}, {"UNIDADE_COMPRA", "KG"},
                     {"ESTRUTURA", m.estrutura}, {"SALDO", m.saldo}, {"COMPRA_ULTIMO_CUSTO", m.ultimo},
                     {"COMPRA_CUSTO_MEDIO", m.medio}, {"PRECO_CUSTO", 0.0}, {"TIPO_MATERIA_PRIMA", "2"},
                     {"CONTROLA_ESTOQUE", "2"}, {"INATIVO", m.inativo}});
        const auto dia = [](int mes, int d, int hora = 8) { return QDateTime(QDate(2024, mes, d), QTime(hora, 0)); };
        // ALFA: a purchase in the period and one received after it.
        const struct {
            int numero;
            QDateTime recebimento;
            double quantidade;
        } entradas[] = {{1, dia(3, 5), 10}, {2, dia(3, 12), 5}};
        for (const auto& n : entradas) {
            inserir(QStringLiteral("ENTRADA"), {{"EMPRESA", e}, {"NUMERO", n.numero}, {"STATUS", "Pendente"},
                                                {"EMISSAO", dia(2, 1)}, {"RECEBIMENTO", n.recebimento}});
            inserir(QStringLiteral("IT_ENTRADA"), {{"EMPRESA", e}, {"NUMERO", n.numero}, {"SEQ", 1},
                                                   {"MATERIA_PRIMA", 1}, {"QUANTIDADE", n.quantidade}});
        }
        // ALFA: a requisition on the last day, in the afternoon.
        inserir(QStringLiteral("REQUISICAO_MATERIAL"), {{"EMPRESA", e}, {"NUMERO", 1}, {"EMISSAO", dia(3, 10, 15)}});
        inserir(QStringLiteral("IT_REQUISICAO_MATERIAL"),
                {{"EMPRESA", e}, {"NUMERO", 1}, {"SEQ", 1}, {"MATERIA_PRIMA", 1}, {"QUANTIDADE", 4.0}});
        // ALFA: an adjustment before the period; BETA: an entry adjustment in it.
        inserir(QStringLiteral("ACERTO_ESTOQUE_MATERIA_PRIMA"), {{"EMPRESA", e}, {"MATERIA_PRIMA", 1}, {"SEQ", 1},
                                                                 {"DATA", dia(2, 20)}, {"TIPO", "Saída"}, {"QUANTIDADE", 100.0}});
        inserir(QStringLiteral("ACERTO_ESTOQUE_MATERIA_PRIMA"), {{"EMPRESA", e}, {"MATERIA_PRIMA", 2}, {"SEQ", 1},
                                                                 {"DATA", dia(3, 2)}, {"TIPO", "Entrada"}, {"QUANTIDADE", 3.0}});
        // Material stock entries do not count in this balance.
        inserir(QStringLiteral("ENTRADA_ESTOQUE_MATERIAL"), {{"EMPRESA", e}, {"NUMERO", 1}, {"EMISSAO", QDate(2024, 3, 5)}});
        inserir(QStringLiteral("IT_ENTRADA_ESTOQUE_MATERIAL"),
                {{"EMPRESA", e}, {"NUMERO", 1}, {"SEQ", 1}, {"MATERIA_PRIMA", 1}, {"QUANTIDADE", 50.0}});
    }

    // Materials of this company stay out of the reports that list every company.
    void TearDown() override
    {
        sql(QStringLiteral("DELETE FROM PRODUTO WHERE EMPRESA = %1").arg(EmpresaAtual));
        RelatorioTeste::TearDown();
    }

    std::map<QString, Saldos> saldos(Tfrmrel_mapa_balancete_estoque_materia_prima_resumido& r)
    {
        std::map<QString, Saldos> m;
        if (!r.PrepararRelatorio())
            return m;
        for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next()) {
            const auto v = [&r](const char* c) { return r.tbtemp->field(QString::fromLatin1(c)).asDouble(); };
            m[r.tbtemp->field(QStringLiteral("DESCRICAO_MATERIA_PRIMA")).asString()] = {
                v("ESTOQUE_INICIAL"), v("QUANTIDADE_ENTRADA"), v("QUANTIDADE_SAIDA"), v("ESTOQUE_FINAL")};
        }
        return m;
    }
};

} // namespace balancete_resumido_teste

using balancete_resumido_teste::BalanceteResumido;
using balancete_resumido_teste::Saldos;

TEST_P(BalanceteResumido, OpeningEntriesExitsAndFinalOfThePeriod)
{
    ScriptedDialogs d;
    Tfrmrel_mapa_balancete_estoque_materia_prima_resumido r;
    r.show();
    r.periodo.inicial->definir(QDate(2024, 3, 1));
    r.periodo.final->definir(QDate(2024, 3, 10));
    // ALFA: 20 − 10 − 5 + 4 at the opening; the entry of the 12th is after the period.
    const Saldos alfa{9, 10, 4, 15};
    const Saldos beta{-3, 3, 0, 0};
    const Saldos gama{5, 0, 0, 5};
    const struct {
        bool zerado, inativos;
        std::map<QString, Saldos> esperado;
    } casos[] = {{false, false, {{"ALFA", alfa}}},
                 {true, false, {{"ALFA", alfa}, {"BETA", beta}}},
                 {false, true, {{"ALFA", alfa}, {"GAMA", gama}}}};
    for (const auto& c : casos) {
        r.cbzerado->setChecked(c.zerado);
        r.cblistar_inativos->setChecked(c.inativos);
        EXPECT_EQ(saldos(r), c.esperado) << c.zerado << c.inativos;
    }
    EXPECT_EQ(TituloRelatorio, "Mapa do Balancete do Estoque da Matéria-Prima de 01/03/2024 à 10/03/2024");
    // By structure: ALFA at its last cost, GAMA at its average cost; totals computed here.
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("qr_windows_agrupado")));
    for (const char* esperado : {"01.  .  .    - EST 01", "T.O.T.A.L    E.S.T.R.U.T.U.R.A..:", "T.O.T.A.L    G.E.R.A.L...:",
                                 "01/03/2024", "10/03/2024", "2,000", "1,500", "14,000", "20,000", "37,500"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado;

    // By item code: a range with a raw material applies; one without any is dropped.
    r.rgfiltro.escolher(1);
    EXPECT_TRUE(r.materia_prima.inicial->edit->isVisible());
    EXPECT_FALSE(r.estrutura.inicial->edit->isVisible());
    r.cbzerado->setChecked(true);
    r.materia_prima.inicial->buscar(2);
    r.materia_prima.final->buscar(2);
    EXPECT_EQ(saldos(r), (std::map<QString, Saldos>{{"BETA", beta}}));
    r.materia_prima.inicial->definir(QStringLiteral("90"), QString());
    r.materia_prima.final->definir(QStringLiteral("99"), QString());
    EXPECT_EQ(saldos(r), (std::map<QString, Saldos>{{"ALFA", alfa}, {"BETA", beta}, {"GAMA", gama}}));

    r.periodo.inicial->edit->clear();
    d.answerOk();
    EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), "Data Inicial não Informada ou Inválido. Verifique...");
}

// The text printer's layout lists by the order asked for even under the
// structure option, with the last cost as recorded and no stock value.
TEST_P(BalanceteResumido, TextPrinterListsInTheOrderAskedWithTheRecordedLastCost)
{
    ScriptedDialogs d;
    Tfrmrel_mapa_balancete_estoque_materia_prima_resumido r;
    r.show();
    r.periodo.inicial->definir(QDate(2024, 3, 1));
    r.periodo.final->definir(QDate(2024, 3, 10));
    r.cbzerado->setChecked(true);
    r.cblistar_inativos->setChecked(true);
    r.cbordenar_descricao->setChecked(false);
    d.onDialog([](QDialog& dialogo) {
        auto& destino = dynamic_cast<TfrmDestino&>(dialogo);
        dialogo.show();
        EXPECT_TRUE(destino.cbDOS->isEnabled());
        destino.rbVideo->click();
        destino.cbDOS->setChecked(true);
        destino.btnOk->click();
        return dialogo.result();
    });
    QStringList t;
    relatoriosteste::aoVisualizar(t);
    r.btnImprimir->click();
    ASSERT_NE(r.LayoutEscolhido(), nullptr);
    EXPECT_EQ(r.LayoutEscolhido()->nome, "qr_dos");
    const QString texto = t.join(QLatin1Char('|'));
    // By code, not by structure: BETA (structure 02) between ALFA and GAMA (structure 01).
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("ALFA.*BETA.*GAMA")))) << texto.toStdString();
    // GAMA's recorded last cost is 0 (the graphic layouts fall back to its 1,500).
    EXPECT_TRUE(texto.contains(QStringLiteral("GAMA|KG|0,000|5,000"))) << texto.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Valor Estoque")));
    // Opening 9 − 3 + 5, entries 10 + 3, exits 4, final 15 + 0 + 5.
    EXPECT_TRUE(texto.contains(QStringLiteral("T.O.T.A.L    G.E.R.A.L...:|11,000|13,000|4,000|20,000")))
        << texto.toStdString();
}

KELMARIS_ON_BOTH_ENGINES(BalanceteResumido);
