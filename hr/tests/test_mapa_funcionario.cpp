// The employee report: its filters bound into the query, periods holding
// their whole last day, the employees still employed, the codes checked.
#include "hr/tests/telas_rh_teste.h"
#include "hr/urel_mapa_funcionario.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/ui/dialogs.h"
#include "services/mensagens.h"

using testsupport::ScriptedDialogs;

class MapaFuncionario : public TelasRH {
protected:
    QStringList listados(Tfrmrel_mapa_funcionario& r)
    {
        try {
            if (!r.PrepararRelatorio())
                return {QStringLiteral("<nada>")};
        } catch (const ui::SilentAbort&) {
            return {QStringLiteral("<recusado>")};
        }
        QStringList nomes;
        for (r.query1->first(); !r.query1->eof(); r.query1->next())
            nomes << r.query1->field("NOME").asString().trimmed();
        return nomes;
    }
};

TEST_P(MapaFuncionario, FiltersAndOrder)
{
    referencias();
    lista("CARGO", 2, QStringLiteral("GERENTE D'AREA"));
    funcionario(1, QStringLiteral("CARLA"), {{"CARGO", 2}, {"DATA_ADMISSAO", QDateTime(QDate(2024, 3, 1), QTime(0, 0))}});
    funcionario(2, QStringLiteral("ARTUR"),
                {{"CARGO", 1}, {"DATA_DEMISSAO", QDateTime(QDate(2024, 3, 31), QTime(15, 0))}, {"INATIVO", "2"}});
    funcionario(3, QStringLiteral("BRUNO"), {{"CARGO", 1}, {"DATA_ADMISSAO", QDateTime(QDate(2024, 4, 1), QTime(0, 0))}});
    ScriptedDialogs d;
    Tfrmrel_mapa_funcionario r;
    r.show();
    // The boxes sit under their four group headings, in the screen's order.
    QStringList grupos;
    for (const char* nome : {"gbfiltro", "gblistar", "gbagrupar", "gbordem"})
        if (auto* l = r.findChild<QLabel*>(QLatin1String(nome)))
            grupos << l->text();
    EXPECT_EQ(grupos, (QStringList{"Opções de Filtro", "Listar", "Agrupar por", "Ordem"}));
    // No filter: every employee of the company, dismissed and inactive ones too, by name.
    EXPECT_EQ(listados(r), (QStringList{"ARTUR", "BRUNO", "CARLA"}));
    EXPECT_EQ(TituloRelatorio, "Relatório dos Funcionários");
    r.cbnumerica->setChecked(true);
    EXPECT_FALSE(r.cbalfabetica->isChecked());
    EXPECT_EQ(listados(r), (QStringList{"CARLA", "ARTUR", "BRUNO"}));
    r.cbnumerica->setChecked(false);
    EXPECT_EQ(listados(r), (QStringList{"ARTUR", "BRUNO", "CARLA"})); // neither box: by name

    // The dismissal period proposes the current month and holds its last day.
    r.cbdata_demissao->setChecked(true);
    EXPECT_EQ(r.demissao.inicial->texto(), "01/03/2024");
    EXPECT_EQ(r.demissao.final->texto(), "31/03/2024");
    EXPECT_EQ(listados(r), QStringList{"ARTUR"});
    EXPECT_EQ(FiltroRelatorio1, "Demissão ==>\r");
    EXPECT_EQ(FiltroRelatorio3, " 01/03/2024 à 31/03/2024\r");
    r.cbdata_demissao->setChecked(false);

    r.cbativos->setChecked(true);
    EXPECT_EQ(listados(r), (QStringList{"BRUNO", "CARLA"}));
    r.cbdata_admissao->setChecked(true);
    EXPECT_EQ(listados(r), QStringList{"CARLA"});
    // A start after the end: nothing to print.
    r.admissao.inicial->definir(QDate(2024, 4, 2));
    d.answerOk();
    EXPECT_EQ(listados(r), QStringList{"<nada>"});
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
    EXPECT_NE(d.shown().back().caption, CaptionAtencao); // a plain box
    // "Limpar" clears the filters but keeps the actives box as it was.
    r.Limpar();
    EXPECT_FALSE(r.cbdata_admissao->isChecked());
    EXPECT_TRUE(r.cbativos->isChecked());
    r.cbativos->setChecked(false);

    // A position: checked, bound, and described in the filter block.
    r.cbcargo->setChecked(true);
    d.answerOk();
    EXPECT_EQ(listados(r), QStringList{"<recusado>"});
    EXPECT_EQ(d.lastText(), "Cargo não Informado. Preencha o Campo para Continuar...");
    r.edtcargo->buscar(2);
    EXPECT_EQ(listados(r), QStringList{"CARLA"});
    EXPECT_EQ(FiltroRelatorio2, "2\r");
    EXPECT_EQ(FiltroRelatorio3, " - GERENTE D'AREA\r");
    EXPECT_TRUE(r.ConsultaAtual().texto().contains("F.CARGO = :CARGO"));
    EXPECT_EQ(r.ConsultaAtual().valorParametro("CARGO").toInt(), 2);
}

KELMARIS_ON_BOTH_ENGINES(MapaFuncionario);
