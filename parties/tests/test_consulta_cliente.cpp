// The customer lookup: its orders with and without a contains search, the
// inactive customers, the filter for one listing beside the caller's own
// restriction, the blocked customers in red and the customer chosen last.
#include "parties/tests/clientes_teste.h"
#include "frames/formularios.h"
#include "frames/relatorio_base.h"
#include "parties/umov_servico_atendimento_cliente.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QBrush>
#include <QColor>
#include <QDialog>
#include <QTimer>
#include <QPushButton>
#include <QTableView>

using testsupport::ScriptedDialogs;

namespace {

QStringList nomesListados(Tfrmcons_cliente& c)
{
    QStringList nomes;
    JanelaConsulta& j = c.janela();
    for (int i = 0; i < j.rowCount(); ++i)
        nomes << j.value(i, j.columnIndex("NOME")).toString();
    return nomes;
}

} // namespace

class ConsultaClientes : public Clientes {
protected:
    void SetUp() override
    {
        Clientes::SetUp();
        gravarCliente(1, "CARLOS", "222.333.444-05", 0, "BLUMENAU");
        gravarCliente(2, "ANA", "111.444.777-35", 0, "SANTA BARBARA D'OESTE");
        gravarCliente(3, "BEATRIZ MARIA", clientesteste::CnpjValido, 0, "CURITIBA");
        gravarCliente(4, "DANIEL", QVariant(), 0, "BLUMENAU", "2");       // inactive
        gravarCliente(5, "EDUARDA MARIA", QVariant(), 0, "ARARAS", "1", "2"); // blocked for sale
        executar("UPDATE CLIENTE SET INATIVO = NULL, VENDEDOR = 7, ESTADO = 'SC' WHERE EMPRESA = :E AND CADASTRO = 1",
                 {{"E", EmpresaAtual}});
        executar("UPDATE CLIENTE SET ASSOCIADO = 9 WHERE EMPRESA = :E AND CADASTRO IN (2, 3)", {{"E", EmpresaAtual}});
        // Another company's customer never shows.
        gravarCliente(1, "AAA DE OUTRA EMPRESA", QVariant(), testsupport::novaEmpresa());
    }
};

TEST_P(Clientes, ServiceCallsOpenFromAnEmptyLookupWithNoCustomer)
{
    const QString classe = QStringLiteral("Tfrmmov_servico_atendimento_cliente");
    struct Restaurar {
        QString classe;
        ~Restaurar() { RegistrarFormulario<Tfrmmov_servico_atendimento_cliente>(classe); }
    } restaurar{classe};
    auto clientes = std::make_shared<std::vector<int>>();
    RegistrarFormulario(classe, [clientes] {
        clientes->push_back(ClienteAtual);
        auto* chamados = new QDialog;
        QTimer::singleShot(0, chamados, &QDialog::reject);
        return chamados;
    });
    ScriptedDialogs d;
    Tfrmcons_cliente c;
    c.show();
    ASSERT_EQ(c.janela().rowCount(), 0);
    ClienteAtual = 7;
    c.sac();
    EXPECT_EQ(*clientes, std::vector<int>{0});
    EXPECT_EQ(ClienteAtual, 0);
    EXPECT_TRUE(c.isVisible());
}

TEST_P(ConsultaClientes, OrdersSearchesAndInactiveCustomers)
{
    ScriptedDialogs d;
    Tfrmcons_cliente c;
    c.show();
    // By name from the start; a NULL INATIVO counts as active.
    EXPECT_EQ(nomesListados(c), (QStringList{"ANA", "BEATRIZ MARIA", "CARLOS", "EDUARDA MARIA"}));
    EXPECT_TRUE(c.cbnome->isChecked());
    struct Caso {
        const char* caso;
        int ordem; // -1 code
        const char* texto;
        bool inativos;
        QStringList esperados;
    };
    const Caso casos[] = {
        {"name from a value", 0, "BEA", false, {"BEATRIZ MARIA", "CARLOS", "EDUARDA MARIA"}},
        {"name containing", 0, "*MARIA", false, {"BEATRIZ MARIA", "EDUARDA MARIA"}},
        {"name with the inactive", 0, "C", true, {"CARLOS", "DANIEL", "EDUARDA MARIA"}},
        {"code from a value", -1, "3", false, {"BEATRIZ MARIA", "EDUARDA MARIA"}},
        {"code with the inactive", -1, "3", true, {"BEATRIZ MARIA", "DANIEL", "EDUARDA MARIA"}},
        {"trade name", 1, "", false, {"ANA", "BEATRIZ MARIA", "CARLOS", "EDUARDA MARIA"}},
        {"trade name containing", 1, "*ARIA", false, {"BEATRIZ MARIA", "EDUARDA MARIA"}},
        {"city", 2, "", false, {"EDUARDA MARIA", "CARLOS", "BEATRIZ MARIA", "ANA"}},
        {"city from a value", 2, "C", false, {"BEATRIZ MARIA", "ANA"}},
        {"city containing", 2, "*D'OESTE", false, {"ANA"}},
        {"city with the inactive", 2, "BLUMENAU", true, {"CARLOS", "DANIEL", "BEATRIZ MARIA", "ANA"}},
        // An empty value lists every number (customers without one are not numbers).
        {"CNPJ/CPF, all", 3, "", true, {"BEATRIZ MARIA", "ANA", "CARLOS"}},
        {"CNPJ/CPF exact", 3, "11.222.333/0001-81", false, {"BEATRIZ MARIA"}},
        {"CNPJ/CPF containing", 3, "*444", false, {"ANA", "CARLOS"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.caso);
        c.cbinativo->setChecked(caso.inativos);
        c.janela().definirListarInativos(caso.inativos);
        c.selecionarOrdem(caso.ordem);
        TextoPesquisa = QString::fromUtf8(caso.texto);
        c.listar();
        EXPECT_EQ(nomesListados(c), caso.esperados);
    }
}

TEST_P(ConsultaClientes, TheFilterRestrictsOneListingBesideTheCallersRestriction)
{
    ScriptedDialogs d;
    // The caller lists the customers associated with customer 9.
    FiltroPesquisa.condicoes = {{QStringLiteral("ASSOCIADO"), QStringLiteral("="), 9}};
    Tfrmcons_cliente c;
    c.show();
    EXPECT_EQ(nomesListados(c), (QStringList{"ANA", "BEATRIZ MARIA"}));
    // The dialog's city holds an apostrophe: bound, it finds its customer.
    FiltroCliente cidade;
    cidade.cidade = QStringLiteral("SANTA BARBARA D'OESTE");
    c.abrirFiltro = [&cidade] { return cidade; };
    c.filtrar();
    EXPECT_EQ(nomesListados(c), QStringList{"ANA"});
    // The next listing no longer carries the filter; the caller's restriction stays.
    c.selecionarOrdem(0);
    EXPECT_EQ(nomesListados(c), (QStringList{"ANA", "BEATRIZ MARIA"}));
    // "&Sair" in the dialog removes nothing and lists nothing again.
    c.abrirFiltro = [] { return FiltroCliente{}; };
    c.filtrar();
    EXPECT_EQ(nomesListados(c), (QStringList{"ANA", "BEATRIZ MARIA"}));
    FiltroPesquisa.limpar();

    // Representative, state and line of business.
    Tfrmcons_cliente todos;
    todos.show();
    FiltroCliente vendedor;
    vendedor.vendedor = 7;
    vendedor.estado = QStringLiteral("SC");
    todos.abrirFiltro = [&vendedor] { return vendedor; };
    todos.filtrar();
    EXPECT_EQ(nomesListados(todos), QStringList{"CARLOS"});
}

TEST_P(ConsultaClientes, BlockedCustomersInRedAndTheCustomerChosenLast)
{
    ScriptedDialogs d;
    {
        Tfrmcons_cliente c;
        c.show();
        const QStringList nomes = nomesListados(c);
        for (int i = 0; i < nomes.size(); ++i) {
            const QVariant cor = c.modelo().data(c.modelo().index(i, 1), Qt::ForegroundRole);
            const bool vermelho = cor.isValid() && cor.value<QBrush>().color() == QColor(255, 0, 0);
            EXPECT_EQ(vermelho, nomes[i] == "EDUARDA MARIA") << nomes[i].toStdString();
        }
        c.grade->setCurrentIndex(c.modelo().index(2, 0));
        c.btnVoltar->click();
        EXPECT_EQ(CodigoSelecionado, 1);
        EXPECT_EQ(NomeClienteAtual, "CARLOS");
    }
    // Opened again, the list starts at that customer.
    Tfrmcons_cliente c;
    c.show();
    EXPECT_EQ(nomesListados(c), (QStringList{"CARLOS", "EDUARDA MARIA"}));
    EXPECT_FALSE(c.btnNovo->isVisible());
    // Leaving without a choice answers nothing.
    CodigoSelecionado = 0;
    c.btnSair->click();
    EXPECT_EQ(CodigoSelecionado, 0);
}

TEST_P(ConsultaClientes, TheFilterDialogKeepsWhatExists)
{
    ScriptedDialogs d;
    executar("INSERT INTO RAMO_ATIVIDADE (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 4, 'VAREJO')",
             {{"E", EmpresaAtual}});
    Tfrmcons_cliente_filtro f;
    f.show();
    const auto digitar = [&f](QLineEdit* campo, const QString& texto) {
        telasparties::focarCampo(f, campo);
        telasteste::digitar(campo, texto);
        telasparties::focarCampo(f, f.edtcidade);
    };
    digitar(f.representante->edit, "7");
    EXPECT_EQ(f.representante->nome->text(), "VENDEDOR SETE");
    digitar(f.edtestado, "sc");
    EXPECT_EQ(f.edtnome_estado->text(), "SANTA CATARINA");
    // A line of business that does not exist is refused where it was typed,
    // the typing kept; emptied, it adds no condition.
    d.answerOk();
    digitar(f.ramo->edit, "5");
    EXPECT_EQ(d.lastText(), "O código 5 não está cadastrado em Atividade. Verifique...");
    EXPECT_EQ(f.ramo->edit->text(), "5");
    EXPECT_EQ(QApplication::focusWidget(), f.ramo->edit);
    digitar(f.ramo->edit, "");
    d.clear();
    telasteste::digitar(f.edtcidade, "santa barbara d'oeste");
    f.filtrar();
    EXPECT_EQ(f.filtro().vendedor, std::optional<int>(7));
    EXPECT_EQ(f.filtro().estado, "SC");
    EXPECT_EQ(f.filtro().cidade, "SANTA BARBARA D'OESTE");
    EXPECT_FALSE(f.filtro().ramoAtividade.has_value());
    // "&Limpar" empties every field and the filter.
    f.limpar();
    EXPECT_TRUE(f.representante->edit->text().isEmpty());
    EXPECT_TRUE(f.filtro().vazio());
    EXPECT_TRUE(d.shown().empty());
}

// A state typed in the filter that is not on file is refused where it was
// typed, naming the field, the typing kept and the focus back; "Filtrar"
// then filters nothing and the dialog stays; a state on file is taken.
TEST_P(ConsultaClientes, TheFilterRefusesAStateNotOnFileWhereItWasTyped)
{
    ScriptedDialogs d;
    Tfrmcons_cliente_filtro f;
    telasteste::mostrar(f);
    const QString esperado = QStringLiteral("O código XY não está cadastrado em Estado. Verifique...");
    d.answerOk();
    telasteste::digitarESair(f.edtestado, QStringLiteral("xy"), telasteste::Saida::Tab);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), esperado);
    EXPECT_EQ(f.edtestado->text(), QStringLiteral("XY"));
    EXPECT_EQ(QApplication::focusWidget(), f.edtestado);
    d.answerOk();
    QTest::mouseClick(f.btnFiltrar, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.lastText(), esperado);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.filtro().vazio());
    telasteste::digitar(f.edtestado, QStringLiteral("sc"));
    QTest::mouseClick(f.btnFiltrar, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(f.filtro().estado, "SC");
    EXPECT_FALSE(f.isVisible());
}

KELMARIS_ON_BOTH_ENGINES(ConsultaClientes);
