// The chart-of-accounts and cost-centre listings: default ranges by text and
// by number, a partly typed account code compared as its masked text, the
// text-printer layout, the screen that closes after its output and the one
// that prints again.
#include "reports/management/telas_management.h"
#include "reports/management/urel_mapa_centro_custo.h"
#include "reports/management/urel_mapa_plano_contas.h"

#include "tests/support/relatorios_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;

namespace listagenscadastros {

class ListagensCadastros : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasManagement();
        permitir(QStringLiteral("frmrel_mapa_plano_contas"), 39131);
        permitir(QStringLiteral("frmrel_mapa_centro_custo"), 39132);
        const QVariant e = EmpresaAtual;
        // First level: only its first segment filled, the dots in place.
        for (const auto& [codigo, descricao, lancamento] :
             {std::tuple{"01.  .  .  .   ", "RECEITAS", "Receita"}, {"01.01.  .  .   ", "VENDAS", "Receita"},
              {"01.01.01.01.001", "VENDAS A VISTA", "Receita"}, {"02.  .  .  .   ", "DESPESAS", "Despesa"},
              {"02.01.01.01.001", "ALUGUEL", "Despesa"}})
            inserir(QStringLiteral("PLANO_CONTAS"), {{"EMPRESA", e}, {"CADASTRO", QString::fromLatin1(codigo)},
                                                     {"DESCRICAO", QString::fromLatin1(descricao)},
                                                     {"TIPO_LANCAMENTO_FINANCEIRO", QString::fromLatin1(lancamento)}});
        for (const auto& [codigo, descricao] : {std::pair{3, "PRODUCAO"}, {7, "VENDAS"}, {12, "DIRETORIA"}})
            inserir(QStringLiteral("CENTRO_CUSTO"), {{"EMPRESA", e}, {"CADASTRO", codigo}, {"DESCRICAO", QString::fromLatin1(descricao)}});
        // Another company's rows never show.
        const int outra = relatoriosteste::novaEmpresa();
        inserir(QStringLiteral("PLANO_CONTAS"), {{"EMPRESA", outra}, {"CADASTRO", QStringLiteral("01.02.  .  .   ")},
                                                 {"DESCRICAO", QStringLiteral("DE OUTRA")}});
        inserir(QStringLiteral("CENTRO_CUSTO"), {{"EMPRESA", outra}, {"CADASTRO", 5}, {"DESCRICAO", QStringLiteral("DE OUTRA")}});
    }
};

QStringList codigos(db::RecordSet& rs)
{
    QStringList r;
    for (rs.first(); !rs.eof(); rs.next())
        r << rs.field("CADASTRO").asString().trimmed();
    return r;
}

} // namespace listagenscadastros

using listagenscadastros::ListagensCadastros;

TEST_P(ListagensCadastros, ChartOfAccountsByMaskedTextThenTheScreenCloses)
{
    testsupport::ScriptedDialogs dialogos;
    QPointer<Tfrmrel_mapa_plano_contas> r = new Tfrmrel_mapa_plano_contas;
    r->setAttribute(Qt::WA_DeleteOnClose);
    r->show();
    QApplication::setActiveWindow(r);
    EXPECT_EQ(r->plano_contas.inicial->texto(), QStringLiteral("01.  .  .  .   "));
    EXPECT_EQ(r->plano_contas.inicial->nome->text(), QStringLiteral("RECEITAS"));
    EXPECT_EQ(r->plano_contas.final->texto(), QStringLiteral("02.01.01.01.001"));
    ASSERT_TRUE(r->PrepararRelatorio());
    EXPECT_EQ(listagenscadastros::codigos(*r->query1),
              (QStringList{QStringLiteral("01.  .  .  ."), QStringLiteral("01.01.  .  ."), QStringLiteral("01.01.01.01.001"),
                           QStringLiteral("02.  .  .  ."), QStringLiteral("02.01.01.01.001")}));
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Mapa do Plano de Contas"));
    const QStringList grafico = textos(r->layoutRelatorio(QStringLiteral("qr_windows")));
    EXPECT_TRUE(grafico.contains(QStringLiteral("Tipo Lançamento Finaneiro")));
    EXPECT_TRUE(grafico.contains(QStringLiteral("Despesa")));
    const QStringList texto = textos(r->layoutRelatorio(QStringLiteral("qr_dos")));
    EXPECT_FALSE(texto.join(QLatin1Char(' ')).contains(QStringLiteral("Despesa")));
    EXPECT_TRUE(texto.join(QLatin1Char(' ')).contains(QStringLiteral("ALUGUEL")));

    // A second-level code typed as far as it goes: its blanks are part of
    // the text, so the range starts at that account.
    r->plano_contas.inicial->buscarTexto(QStringLiteral("01.01.  .  .   "));
    EXPECT_EQ(r->plano_contas.inicial->nome->text(), QStringLiteral("VENDAS"));
    r->plano_contas.final->buscarTexto(QStringLiteral("01.01.01.01.001"));
    ASSERT_TRUE(r->PrepararRelatorio());
    EXPECT_EQ(listagenscadastros::codigos(*r->query1),
              (QStringList{QStringLiteral("01.01.  .  ."), QStringLiteral("01.01.01.01.001")}));
    // A code that is not registered empties the field and its description.
    r->plano_contas.final->buscarTexto(QStringLiteral("09.  .  .  .   "));
    EXPECT_TRUE(r->plano_contas.final->nome->text().isEmpty());

    // Restored, previewed: the screen closes itself afterwards.
    r->Limpar();
    dialogos.onDialog(relatoriosteste::destinoVideo());
    QStringList pagina;
    relatoriosteste::aoVisualizar(pagina);
    r->btnImprimir->click();
    EXPECT_TRUE(pagina.contains(QStringLiteral("VENDAS A VISTA")));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(r.isNull());
    if (r)
        r->close();
}

TEST_P(ListagensCadastros, CostCentresByNumberPrintedAgain)
{
    testsupport::ScriptedDialogs dialogos;
    Tfrmrel_mapa_centro_custo r;
    r.show();
    QApplication::setActiveWindow(&r);
    EXPECT_EQ(r.centro_custo.inicial->valor(), 3);
    EXPECT_EQ(r.centro_custo.final->valor(), 12);
    EXPECT_EQ(r.centro_custo.final->nome->text(), QStringLiteral("DIRETORIA"));
    // By number: 12 after 7.
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(listagenscadastros::codigos(*r.query1), (QStringList{QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("12")}));
    dialogos.onDialog(relatoriosteste::destinoVideo());
    QStringList pagina;
    relatoriosteste::aoVisualizar(pagina);
    r.btnImprimir->click();
    EXPECT_TRUE(pagina.contains(QStringLiteral("Relatório dos Centros de Custo")));
    EXPECT_TRUE(pagina.contains(QStringLiteral("DIRETORIA")));
    EXPECT_FALSE(pagina.contains(QStringLiteral("DE OUTRA")));
    // The screen stays open and prints another range.
    ASSERT_TRUE(r.isVisible());
    r.centro_custo.inicial->buscar(7);
    r.centro_custo.final->buscar(7);
    dialogos.onDialog(relatoriosteste::destinoVideo());
    pagina.clear();
    relatoriosteste::aoVisualizar(pagina);
    r.btnImprimir->click();
    EXPECT_TRUE(pagina.contains(QStringLiteral("VENDAS")));
    EXPECT_FALSE(pagina.contains(QStringLiteral("PRODUCAO")));
    // An inverted range: the warning, nothing printed.
    r.centro_custo.inicial->buscar(12);
    dialogos.answerOk();
    r.btnImprimir->click();
    EXPECT_EQ(dialogos.lastText(), MensagemRelatorioSemDados);
}

KELMARIS_ON_BOTH_ENGINES(ListagensCadastros);
