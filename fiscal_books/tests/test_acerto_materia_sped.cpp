// The SPED review of materials: the save's checks in their order (the fixed
// asset's data asked only of item type 8), the main asset field, a stock
// balance another station posted between load and save kept, and the
// worklists an item both product and material leaves once saved.
#include "fiscal_books/telas_fiscal_books.h"
#include "fiscal_books/tests/fixture_sped.h"
#include "fiscal_books/ucad_materia_prima_acerto_sped_fiscal.h"
#include "fiscal_books/ucad_produto_acerto_sped_fiscal.h"
#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QTabWidget>

namespace {

class AcertoMateriaSped : public FixtureSped {
protected:
    void SetUp() override
    {
        FixtureSped::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasFiscalBooks();
        concederAcesso({QStringLiteral("frmcad_materia_prima_acerto_sped_fiscal"),
                        QStringLiteral("frmcad_produto_acerto_sped_fiscal"), QStringLiteral("frmcad_materia_prima"),
                        QStringLiteral("frmcad_produto")});
        executar("INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) "
                 "VALUES (:E, '01.01.01.001', 'CHAPAS', 'Analítico', '1')", {{"E", EmpresaAtual}});
        executar("INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) "
                 "VALUES (:E, '01.01.00.000', 'METAIS', 'Sintético', '1')", {{"E", EmpresaAtual}});
        executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'FÁBRICA')", {{"E", EmpresaAtual}});
        // 10 and 30 are materials (10 a product too), 20 a product only; 30 is inactive.
        executar("UPDATE PRODUTO SET TIPO_MATERIA_PRIMA = '2', UNIDADE_COMPRA = UNIDADE, ESTRUTURA = '01.01.01.001', "
                 "ACERTO_CADASTRO_SPED_FISCAL = '1', SALDO = 10, INATIVO = '1' WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}});
        executar("UPDATE PRODUTO SET TIPO_MATERIA_PRIMA = '1' WHERE EMPRESA = :E AND CADASTRO = 20", {{"E", EmpresaAtual}});
        executar("UPDATE PRODUTO SET TIPO_PRODUTO = '1', INATIVO = '2' WHERE EMPRESA = :E AND CADASTRO = 30",
                 {{"E", EmpresaAtual}});
    }
    QString marca(int item)
    {
        return linhas("SELECT ACERTO_CADASTRO_SPED_FISCAL FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C",
                      {{"E", EmpresaAtual}, {"C", item}})
            .value(0);
    }
};

TEST_P(AcertoMateriaSped, VerificacoesNaOrdem)
{
    const QString falta = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");
    const QVariantMap bem{{"TIPO_ITEM_PRODUTO", 8}, {"TIPO_PATRIMONIO", "1 = Bem"},
                          {"PLANO_CONTAS_PATRIMONIO", "01.01.01.01.001"}, {"TOTAL_PARCELAS_PATRIMONIO", 48},
                          {"CENTRO_CUSTO_PATRIMONIO", 1}, {"FUNCAO_PATRIMONIO", "PRENSA"}};
    const auto com = [](QVariantMap m, std::initializer_list<std::pair<const char*, QVariant>> mudancas) {
        for (const auto& [coluna, valor] : mudancas)
            m.insert(QString::fromLatin1(coluna), valor);
        return m;
    };
    const struct {
        const char* caso;
        int item;
        QVariantMap valores;
        QString mensagem;
        bool abaPatrimonio;
    } casos[] = {
        {"tipo comum sem dados do bem", 10, {}, {}, false},
        {"somente produto", 20, {},
         QStringLiteral("O Item  Porca “aço” inox\restá configurado somente como Produto. Para utilizá-lo, configure-o "
                        "para Material."),
         false},
        {"descrição", 10, {{"DESCRICAO", QVariant()}}, "Descrição do Material" + falta, false},
        {"unidade de compra", 10, {{"UNIDADE_COMPRA", QVariant()}}, "Unidade de Compra" + falta, false},
        {"unidade de consumo", 10, {{"UNIDADE", QVariant()}}, "Unidade de Consumo" + falta, false},
        {"sem estrutura", 10, {{"ESTRUTURA", QVariant()}},
         QStringLiteral("Estrutura do Material não Informado. Verifique..."), false},
        {"estrutura sintética", 10, {{"ESTRUTURA", "01.01.00.000"}},
         QStringLiteral("A Estrutura 01.01.00.000 METAIS do Material é do Tipo Sintético\rSomente é permitido lançar "
                        "Estruturas do Tipo Analítico. Verifique..."),
         false},
        {"classificação", 10, {{"CLASSIFICACAO_FISCAL", QVariant()}}, "Classificação Fiscal" + falta, false},
        {"tipo do item", 10, {{"TIPO_ITEM_PRODUTO", QVariant()}}, "Tipo do Item do Material" + falta, false},
        {"bem sem tipo de mercadoria", 10, com(bem, {{"TIPO_PATRIMONIO", QVariant()}}), "Tipo de Mercadoria" + falta,
         true},
        {"componente sem bem principal", 10, com(bem, {{"TIPO_PATRIMONIO", "2 = Componente"}}),
         "Bem Principal do Componente" + falta, true},
        {"componente sem parcelas", 10,
         com(bem, {{"TIPO_PATRIMONIO", "2 = Componente"}, {"PATRIMONIO_PRINCIPAL", 30},
                   {"TOTAL_PARCELAS_PATRIMONIO", 0}}),
         "Total das Parcelas" + falta, true},
        {"bem sem plano de contas", 10, com(bem, {{"PLANO_CONTAS_PATRIMONIO", QVariant()}}), "Plano de Contas" + falta,
         true},
        {"bem sem centro de custo", 10, com(bem, {{"CENTRO_CUSTO_PATRIMONIO", QVariant()}}), "Centro de Custo" + falta,
         true},
        {"bem sem função", 10, com(bem, {{"FUNCAO_PATRIMONIO", QVariant()}}), "Descrição da Função do Bem" + falta,
         true},
        {"bem completo, sem bem principal", 10, bem, {}, false},
        {"componente completo, sem centro de custo", 10,
         com(bem, {{"TIPO_PATRIMONIO", "2 = Componente"}, {"PATRIMONIO_PRINCIPAL", 30},
                   {"CENTRO_CUSTO_PATRIMONIO", QVariant()}, {"FUNCAO_PATRIMONIO", QVariant()}}),
         {}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        executar("UPDATE PRODUTO SET ACERTO_CADASTRO_SPED_FISCAL = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        testsupport::ScriptedDialogs d;
        if (!c.mensagem.isEmpty())
            d.answerOk();
        Tfrmcad_materia_prima_acerto_sped_fiscal t;
        t.show();
        t.carregar(c.item);
        for (auto it = c.valores.cbegin(); it != c.valores.cend(); ++it)
            t.query1->field(it.key()).setValue(it.value());
        t.gravar(ui::Trigger::Button);
        EXPECT_EQ(d.lastText(), c.mensagem) << d.lastText().toStdString();
        EXPECT_EQ(marca(c.item), c.mensagem.isEmpty() ? QStringLiteral("2") : QStringLiteral("1"));
        if (!c.mensagem.isEmpty())
            EXPECT_EQ(t.pc->currentWidget() == t.tspatrimonio, c.abaPatrimonio);
        t.close();
    }
    // The asset's data are written with the row.
    EXPECT_EQ(linhas("SELECT TIPO_PATRIMONIO, PATRIMONIO_PRINCIPAL, PLANO_CONTAS_PATRIMONIO, TOTAL_PARCELAS_PATRIMONIO "
                     "FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10",
                     {{"E", EmpresaAtual}})
                  .value(0),
              QStringLiteral("2 = Componente|30|01.01.01.01.001|48"));
}

TEST_P(AcertoMateriaSped, BemPrincipalInativoOuInexistenteEsvaziado)
{
    executar("UPDATE PRODUTO SET TIPO_PRODUTO = '1' WHERE EMPRESA = :E AND CADASTRO = 20", {{"E", EmpresaAtual}});
    const struct {
        int principal;
        QString mensagem;
        QVariant fica;
    } casos[] = {
        {30, QStringLiteral("O Item  Arruela lisa  está inativo."), QVariant()},
        {999, QString(), QVariant()},
        {20, QString(), 20},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.principal);
        testsupport::ScriptedDialogs d;
        if (!c.mensagem.isEmpty())
            d.answerOk();
        Tfrmcad_materia_prima_acerto_sped_fiscal t;
        t.show();
        t.carregar(10);
        t.query1->field("PATRIMONIO_PRINCIPAL").setValue(c.principal);
        emit t.edtpatrimonio_principal->left();
        EXPECT_EQ(d.lastText(), c.mensagem);
        EXPECT_EQ(t.query1->field("PATRIMONIO_PRINCIPAL").value().isNull(), c.fica.isNull());
        EXPECT_EQ(t.edtdescricao_patrimonio_principal->text().isEmpty(), c.fica.isNull());
        t.close();
    }
}

// The main asset chosen with F4 goes through the field's own rule: an
// inactive item is refused with its message, one deleted since the listing
// empties the field, an active one takes the place of the one there.
TEST_P(AcertoMateriaSped, BemPrincipalEscolhidoNaPesquisaPassaPelaRegraDoCampo)
{
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_materia_prima"));
    const struct {
        int principal;
        QString mensagem;
        bool fica;
    } casos[] = {
        {30, QStringLiteral("O Item  Arruela lisa  está inativo."), false},
        {999, QString(), false},
        {10, QString(), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.principal);
        testsupport::ScriptedDialogs d;
        Tfrmcad_materia_prima_acerto_sped_fiscal t;
        telasteste::mostrar(t);
        t.carregar(10);
        FocarNaPagina(t.edtpatrimonio_principal);
        QApplication::processEvents();
        const auto escolher = [&](int codigo) {
            ConsultaRoteirizada::escolher = codigo;
            d.onDialog([](QDialog& consulta) { return consulta.exec(); });
            telasteste::tecla(t.edtpatrimonio_principal, Qt::Key_F4);
            QApplication::processEvents();
        };
        escolher(20); // the field holds an item first
        ASSERT_EQ(t.query1->field("PATRIMONIO_PRINCIPAL").asInt(), 20);
        if (!c.mensagem.isEmpty())
            d.answerOk();
        escolher(c.principal);
        EXPECT_EQ(d.lastText(), c.mensagem);
        EXPECT_EQ(t.query1->field("PATRIMONIO_PRINCIPAL").isNull(), !c.fica);
        if (c.fica)
            EXPECT_EQ(t.query1->field("PATRIMONIO_PRINCIPAL").asInt(), c.principal);
        EXPECT_EQ(t.edtdescricao_patrimonio_principal->text().isEmpty(), !c.fica);
        ConsultaRoteirizada::escolher = 0;
        t.query1->cancel();
        t.close();
    }
}

TEST_P(AcertoMateriaSped, SaldoDeOutraEstacaoPreservadoEListasQueEncolhem)
{
    testsupport::ScriptedDialogs d;
    d.answerOk();
    Tfrmcad_materia_prima_acerto_sped_fiscal t;
    t.show();
    t.proximo();
    ASSERT_EQ(t.edtCadastro->text(), QStringLiteral("10"));
    if (!t.query1->isEditing())
        t.query1->edit();
    t.query1->field("IPI").setValue(5);
    executar("UPDATE PRODUTO SET SALDO = SALDO - 3 WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}});
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), QStringLiteral("O registro foi alterado por outro usuário. Os dados atuais serão carregados."));
    if (!t.query1->isEditing())
        t.query1->edit();
    t.query1->field("IPI").setValue(5);
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(linhas("SELECT SALDO, IPI, ACERTO_CADASTRO_SPED_FISCAL FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10",
                     {{"E", EmpresaAtual}})
                  .value(0),
              QStringLiteral("7|5|2"));
    // The balance typed on the screen is written as typed.
    t.carregar(10);
    telasteste::digitar(t.edtestoque, QStringLiteral("4,5"));
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(linhas("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}}).value(0),
              QStringLiteral("4.5"));
    // Item 10 was a product too: neither worklist offers it any more, and the
    // product-only item 20 was never in this one.
    t.carregar(QVariant());
    t.proximo();
    EXPECT_EQ(t.edtCadastro->text(), QStringLiteral("30"));
    t.close();
    Tfrmcad_produto_acerto_sped_fiscal p;
    p.show();
    p.proximo();
    EXPECT_EQ(p.edtCadastro->text(), QStringLiteral("20"));
    p.close();
}

KELMARIS_ON_BOTH_ENGINES(AcertoMateriaSped);

} // namespace
