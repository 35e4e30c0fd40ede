// Copies of a product on a real database: the copies kept in the sister
// companies by the user's save and removed with the product, the duplicate
// (F12) here and in another company, and the in-process twin (F11).
#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "tests/support/telas_teste.h"
#include "platform/ui/application.h"
#include "services/erros.h"
#include "tests/support/numero_tomado.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "products/duplicacao_produto.h"
#include "products/telas_products.h"
#include "products/ucad_produto.h"
#include "tests/support/senha_empresa_teste.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/recusa_banco.h"
#include "tests/support/scripted_dialogs.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

using testsupport::ScriptedDialogs;

QString ucDup(const char* t)
{
    return QString::fromUtf8(t);
}

class DuplicacaoProduto : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasProducts();
        RegistrarFormulario(QStringLiteral("Tfrmcons_empresa"), [] { return new ConsultaRoteirizada; });
        concederAcesso({QStringLiteral("frmcad_produto")});
        executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 'PC', 'PECA')",
                 {{"E", EmpresaAtual}});
    }
    void TearDown() override
    {
        MateriaPrimaAtual = 0;
        ReiniciarProtocoloPesquisa();
        TesteComModulo::TearDown();
    }
    void produto(int empresa, int codigo, const QString& descricao, double saldo = 0)
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, TIPO_MATERIA_PRIMA, "
                 "CLASSIFICACAO_PRODUTO, SALDO, CONTROLA_ESTOQUE, INATIVO) "
                 "VALUES (:E, :C, :D, 'PC', '2', '1', 'Componente', :S, '2', '1')",
                 {{"E", empresa}, {"C", codigo}, {"D", descricao}, {"S", saldo}});
    }
    // The product's copy in another company, as an earlier copy left it: it
    // carries the identity of the current company's product.
    void copiaEm(int empresa, int codigo, const QString& descricao, double saldo = 0)
    {
        produto(empresa, codigo, descricao, saldo);
        executar("UPDATE PRODUTO SET IDENTIDADE_ITEM = (SELECT O.IDENTIDADE_ITEM FROM PRODUTO O WHERE O.EMPRESA = :O "
                 "AND O.CADASTRO = :C) WHERE EMPRESA = :E AND CADASTRO = :C",
                 {{"O", EmpresaAtual}, {"E", empresa}, {"C", codigo}});
    }
    QString contar(const QString& tabela, int empresa, int produto)
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND PRODUTO = :P").arg(tabela),
                   {{"E", empresa}, {"P", produto}});
    }
    // One of each detail row a copy may carry.
    void detalhes(int codigo)
    {
        const QVariantMap p{{"E", EmpresaAtual}, {"P", codigo}};
        executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, QUANTIDADE) VALUES (:E, :P, 1, 5, 2)", p);
        executar("INSERT INTO PRODUTO_EMBALAGEM (EMPRESA, PRODUTO, SEQ, ALTURA, TOTAL) VALUES (:E, :P, 1, 2, 3)", p);
        executar("INSERT INTO PRODUTO_TEMPO_SETOR (EMPRESA, PRODUTO, SEQ, SETOR, TEMPO) VALUES (:E, :P, 1, '01', 9)", p);
        executar("INSERT INTO PRODUTO_PROCESSOS (EMPRESA, PRODUTO, SEQ, PROCESSO, QUANTIDADE) VALUES (:E, :P, 1, 4, 1)", p);
        executar("INSERT INTO PRODUTO_SUBCONJUNTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, SUBCONJUNTO, QUANTIDADE) "
                 "VALUES (:E, :P, 1, 6, 2)", p);
        executar("INSERT INTO PRODUTO_CORES (EMPRESA, PRODUTO, COR) VALUES (:E, :P, 3)", p);
        executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, SALDO) "
                 "VALUES (:E, :P, 1, :CB, 4)",
                 {{"E", EmpresaAtual}, {"P", codigo}, {"CB", QStringLiteral("78%1").arg(EmpresaAtual * 1000 + codigo)}});
    }
    // The columns of a stored item, each as ler() gives it, joined by "|".
    QString colunas(int empresa, int codigo, const QString& nomes)
    {
        QStringList valores;
        for (const QString& c : nomes.split(QLatin1Char(' ')))
            valores << ler(QStringLiteral("SELECT %1 FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C").arg(c),
                           {{"E", empresa}, {"C", codigo}});
        return valores.join(QLatin1Char('|'));
    }
    std::unique_ptr<Tfrmcad_produto> abrir(int codigo)
    {
        MateriaPrimaAtual = codigo;
        auto t = std::make_unique<Tfrmcad_produto>();
        t->show();
        return t;
    }
};

// The product saved on the way into a detail grid (its colours), then left
// by Esc with nothing more typed, reaches the sister company too, as a save
// by "&Gravar" does.
TEST_P(DuplicacaoProduto, ASaveOnTheWayIntoAGridIsCopiedToo)
{
    ScriptedDialogs d;
    const int atual = EmpresaAtual;
    const int irma = testsupport::novaEmpresa();
    executar("INSERT INTO PARSIS (EMPRESA, DUPLICA_CADASTRO_PRODUTO, REGIME_TRIBUTARIO) VALUES (:E, '2', 3)",
             {{"E", atual}});
    executar("INSERT INTO PARSIS (EMPRESA, REGIME_TRIBUTARIO) VALUES (:E, 3)", {{"E", irma}});
    concederAcessoEmpresa(irma, {QStringLiteral("frmcad_produto")});
    pessoaComprovadaEm(irma);
    // One the user may not write in: told at each copy.
    const int alheia = testsupport::novaEmpresa();
    executar("INSERT INTO PARSIS (EMPRESA, REGIME_TRIBUTARIO) VALUES (:E, 3)", {{"E", alheia}});
    const int codigo = 986177;
    produto(atual, codigo, "MESA");
    copiaEm(irma, codigo, "MESA");

    auto t = abrir(codigo);
    telasteste::mostrar(*t);
    QLineEdit* descricao = nullptr;
    for (QLineEdit* e : t->findChildren<QLineEdit*>())
        if (e->text() == QStringLiteral("MESA") && e->isVisible() && !e->isReadOnly())
            descricao = e;
    ASSERT_NE(descricao, nullptr);
    descricao->setFocus();
    telasteste::digitar(descricao, QStringLiteral("MESA REDONDA"));
    // Into the colours grid, as a click brings its page forward.
    d.answerOk();
    FocarNaPagina(t->dbcores);
    QApplication::processEvents();
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("Usuário sem Permissão de Acesso ao cadastro nas empresas")))
        << d.lastText().toStdString();
    ASSERT_EQ(colunas(atual, codigo, QStringLiteral("DESCRICAO")), "MESA REDONDA");
    telasteste::teclaDeFuncao(t.get(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(colunas(irma, codigo, QStringLiteral("DESCRICAO")), "MESA REDONDA");
}

// Sister companies: regime 1 (Simples Nacional) holding a copy with its own
// balance, regime 3, an inactive one with an old copy, and one holding
// another item under the code.
TEST_P(DuplicacaoProduto, SistersGetTheProductAndItsRowsKeepTheirBalancesAndLoseItWithTheProduct)
{
    ScriptedDialogs d;
    const int atual = EmpresaAtual;
    const int simples = testsupport::novaEmpresa();
    const int normal = testsupport::novaEmpresa();
    const int inativa = testsupport::novaEmpresa();
    const int ocupada = testsupport::novaEmpresa();
    // The user may not change the product register of this one.
    const int alheia = testsupport::novaEmpresa();
    executar("INSERT INTO PARSIS (EMPRESA, DUPLICA_CADASTRO_PRODUTO, REGIME_TRIBUTARIO) VALUES (:E, '2', 3)",
             {{"E", atual}});
    for (const auto& [empresa, regime, situacao] :
         {std::tuple{simples, 1, "1"}, std::tuple{normal, 3, "1"}, std::tuple{inativa, 3, "2"},
          std::tuple{ocupada, 3, "1"}, std::tuple{alheia, 3, "1"}}) {
        executar("INSERT INTO PARSIS (EMPRESA, REGIME_TRIBUTARIO, INATIVO) VALUES (:E, :R, :I)",
                 {{"E", empresa}, {"R", regime}, {"I", QString::fromLatin1(situacao)}});
        if (empresa != alheia) {
            concederAcessoEmpresa(empresa, {QStringLiteral("frmcad_produto")});
            // His password there was typed earlier in the run.
            pessoaComprovadaEm(empresa);
        }
    }
    // There his code is another person's, who may change the register.
    outraPessoaComOCodigo(alheia, {QStringLiteral("frmcad_produto")});
    const int codigo = 986150;
    produto(atual, codigo, "MESA", 10);
    executar("UPDATE PRODUTO SET IPI = 5, TRIBUTO_IPI = '50', CENQ = '999' WHERE EMPRESA = :E AND CADASTRO = :C",
             {{"E", atual}, {"C", codigo}});
    detalhes(codigo);
    const QString barras = QStringLiteral("78%1").arg(atual * 1000 + codigo);
    // The copy in the Simples company already counts its own stock.
    copiaEm(simples, codigo, "MESA", 7);
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, SALDO) VALUES (:E, :P, 1, :CB, 6)",
             {{"E", simples}, {"P", codigo}, {"CB", barras}});
    copiaEm(inativa, codigo, "MESA REDONDA");
    // Another item under the code, whatever its name.
    produto(ocupada, codigo, "MESA", 2);
    copiaEm(alheia, codigo, "MESA", 3);

    auto t = abrir(codigo);
    // A grid's save reaches the other companies too (what it cannot copy is
    // told then as well).
    d.answerOk().answerOk();
    ASSERT_TRUE(t->gravarParaDetalhe());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C", {{"E", normal}, {"C", codigo}}), "1");

    t->query1->field("DESCRICAO").setValue("MESA REDONDA");
    d.answerOk().answerOk();
    t->gravar(ui::Trigger::Key);
    ASSERT_GE(d.shown().size(), 2u);
    EXPECT_EQ(d.shown()[d.shown().size() - 2].text, ucDup("O código 986150 já pertence a outro item nas empresas ") +
                                                        QString::number(ocupada) + ". O cadastro não foi copiado para elas.");
    // Named with the other tests' companies of the shared database, where this user holds no right either.
    const QRegularExpression semDireito(
        QStringLiteral("^Usuário sem Permissão de Acesso ao cadastro nas empresas [0-9, ]*\\b%1\\b[0-9, ]*\\. O item 986150 "
                       "não foi alterado nelas\\.$")
            .arg(alheia));
    EXPECT_TRUE(semDireito.match(d.lastText()).hasMatch()) << d.lastText().toStdString();
    const auto copia = [this, codigo](int empresa) {
        return ler("SELECT DESCRICAO || '|' || COALESCE(TRIBUTO_IPI, '-') || '|' || COALESCE(CENQ, '-') || '|' || "
                   "COALESCE(CAST(IPI AS INTEGER), -1) || '|' || CAST(SALDO AS INTEGER) FROM PRODUTO "
                   "WHERE EMPRESA = :E AND CADASTRO = :C",
                   {{"E", empresa}, {"C", codigo}});
    };
    EXPECT_EQ(copia(atual), "MESA REDONDA|50|999|5|10");
    EXPECT_EQ(copia(simples), "MESA REDONDA|-|-|-1|7");
    EXPECT_EQ(copia(normal), "MESA REDONDA|50|999|5|0");
    EXPECT_EQ(copia(inativa), "MESA REDONDA|-|-|-1|0");
    EXPECT_EQ(copia(ocupada), "MESA|-|-|-1|2");
    EXPECT_EQ(copia(alheia), "MESA|-|-|-1|3");
    for (const char* tabela : {"PRODUTO_COMPOSICAO", "PRODUTO_TEMPO_SETOR", "PRODUTO_PROCESSOS",
                               "PRODUTO_SUBCONJUNTO_COMPOSICAO", "PRODUTO_CORES"})
        EXPECT_EQ(contar(QString::fromLatin1(tabela), normal, codigo), "1") << tabela;
    // Packagings stay with their company; the bar codes keep each company's balance.
    EXPECT_EQ(contar(QStringLiteral("PRODUTO_EMBALAGEM"), normal, codigo), "0");
    const auto saldoBarras = [this, codigo](int empresa) {
        return ler("SELECT CAST(SALDO AS INTEGER) FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND PRODUTO = :P",
                   {{"E", empresa}, {"P", codigo}});
    };
    EXPECT_EQ(saldoBarras(simples), "6");
    EXPECT_EQ(saldoBarras(normal), "0");
    EXPECT_EQ(contar(QStringLiteral("PRODUTO_COMPOSICAO"), ocupada, codigo), "0");

    // Saved again under its new name: the copies are the ones brought up to date.
    t->carregar(codigo);
    t->query1->field("PRECO_VENDA").setValue(12.5);
    d.answerOk().answerOk();
    t->gravar(ui::Trigger::Key);
    EXPECT_EQ(ler("SELECT PRECO_VENDA FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C", {{"E", normal}, {"C", codigo}}),
              "12.5");

    // Deleting it removes the unused copies, the inactive company's too, never another item.
    executar("DELETE FROM PRODUTO_COMPOSICAO WHERE EMPRESA = :E", {{"E", atual}});
    executar("DELETE FROM PRODUTO_SUBCONJUNTO_COMPOSICAO WHERE EMPRESA = :E", {{"E", atual}});
    // The copy there is the product's own under its older name, and still untouched.
    t->carregar(codigo);
    d.answer(ui::Button::Yes).answerOk();
    t->excluir();
    EXPECT_TRUE(semDireito.match(d.lastText()).hasMatch()) << d.lastText().toStdString();
    for (int empresa : {atual, simples, normal, inativa})
        EXPECT_EQ(copia(empresa), "<nenhum>") << empresa;
    EXPECT_EQ(copia(ocupada), "MESA|-|-|-1|2");
    EXPECT_EQ(copia(alheia), "MESA|-|-|-1|3");
    EXPECT_EQ(contar(QStringLiteral("PRODUTO_CORES"), normal, codigo), "0");
    EXPECT_EQ(contar(QStringLiteral("PRODUTO_CODIGO_BARRA"), simples, codigo), "0");
}

// A copy kept in step carries what is typed on the product's screen, never
// what each company's own purchases and stock compute there.
TEST_P(DuplicacaoProduto, SaveKeepsEachSistersOwnCostsSupplierAndStock)
{
    ScriptedDialogs d;
    const int atual = EmpresaAtual;
    const int irma = testsupport::novaEmpresa();
    const int nova = testsupport::novaEmpresa();
    // One the user may not write in: told once, whatever other companies there are.
    const int alheia = testsupport::novaEmpresa();
    executar("INSERT INTO PARSIS (EMPRESA, DUPLICA_CADASTRO_PRODUTO, REGIME_TRIBUTARIO) VALUES (:E, '2', 3)",
             {{"E", atual}});
    executar("INSERT INTO PARSIS (EMPRESA, REGIME_TRIBUTARIO) VALUES (:E, 3)", {{"E", alheia}});
    for (const int empresa : {irma, nova}) {
        executar("INSERT INTO PARSIS (EMPRESA, REGIME_TRIBUTARIO) VALUES (:E, 3)", {{"E", empresa}});
        concederAcessoEmpresa(empresa, {QStringLiteral("frmcad_produto")});
        pessoaComprovadaEm(empresa);
    }
    const int codigo = 986155;
    const QString proprias = QStringLiteral("COMPRA_CUSTO_MEDIO COMPRA_ULTIMO_CUSTO COMPRA_FORNECEDOR COMPRA_NOTA "
                                            "ESTOQUE_EM_USO SALDO");
    const QString digitadas = QStringLiteral("DESCRICAO PRECO_VENDA MINIMA MAXIMA");
    const auto gravarColunas = [this, codigo](int empresa, const QString& valores) {
        executar(QStringLiteral("UPDATE PRODUTO SET %1 WHERE EMPRESA = :E AND CADASTRO = :C").arg(valores),
                 {{"E", empresa}, {"C", codigo}});
    };
    produto(atual, codigo, "MESA", 10);
    gravarColunas(atual, "COMPRA_CUSTO_MEDIO = 10, COMPRA_ULTIMO_CUSTO = 11, COMPRA_FORNECEDOR = 3, COMPRA_NOTA = 500, "
                         "ESTOQUE_EM_USO = 2, PRECO_VENDA = 30, MINIMA = 5, MAXIMA = 50");
    copiaEm(irma, codigo, "MESA", 7);
    gravarColunas(irma, "COMPRA_CUSTO_MEDIO = 20, COMPRA_ULTIMO_CUSTO = 21, COMPRA_FORNECEDOR = 7, COMPRA_NOTA = 900, "
                        "ESTOQUE_EM_USO = 4, PRECO_VENDA = 25, MINIMA = 1, MAXIMA = 9");

    auto t = abrir(codigo);
    d.answerOk();
    telasteste::clicar(t->btnGravar);
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("Usuário sem Permissão"))) << d.lastText().toStdString();
    EXPECT_EQ(colunas(irma, codigo, proprias), "20|21|7|900|4|7");
    EXPECT_EQ(colunas(irma, codigo, digitadas), "MESA|30|5|50");
    // A new copy starts without another company's purchases and stock.
    EXPECT_EQ(colunas(nova, codigo, proprias), "<null>|<null>|<null>|<null>|0|0");
    EXPECT_EQ(colunas(nova, codigo, digitadas), "MESA|30|5|50");
}

TEST_P(DuplicacaoProduto, DuplicateCarriesTheCompositionRowsUnderTheTargetsNextCode)
{
    ScriptedDialogs d;
    const int outra = testsupport::novaEmpresa();
    executar("INSERT INTO PARSIS (EMPRESA) VALUES (:E)", {{"E", EmpresaAtual}});
    executar("INSERT INTO PARSIS (EMPRESA) VALUES (:E)", {{"E", outra}});
    produto(EmpresaAtual, 40, "ARMARIO", 9);
    executar("UPDATE PRODUTO SET PRECO_VENDA = 10.005, PRECO_CUSTO = 2.12345, VOLUME = 1.234567, CEST = '0100100', "
             "GRUPO = 3, PRODUTO_EM_PROCESSO = 77, DETALHAMENTO = 'DUAS PORTAS' WHERE EMPRESA = :E AND CADASTRO = 40",
             {{"E", EmpresaAtual}});
    detalhes(40);
    produto(outra, 55, "OCUPA O CODIGO");

    auto t = abrir(40);
    // In this company: the next code here.
    d.answer(ui::Button::Yes).answer(ui::Button::Yes).answerOk();
    t->runAction(QStringLiteral("duplicar"), ui::Trigger::Key);
    EXPECT_EQ(d.shown()[0].text, "Deseja realmente Duplicar este cadastro de Produto?");
    EXPECT_EQ(d.lastText(), "Produto duplicado com sucesso!");
    EXPECT_EQ(colunas(EmpresaAtual, 41, "DESCRICAO PRECO_VENDA PRECO_CUSTO VOLUME CEST GRUPO SALDO "
                                        "PRODUTO_EM_PROCESSO TIPO_MATERIAL DETALHAMENTO"),
              ucDup("ARMARIO|10.01|2.123|1.23457|0100100|3|0|<null>|Primário|DUAS PORTAS"));
    for (const char* tabela : {"PRODUTO_COMPOSICAO", "PRODUTO_EMBALAGEM", "PRODUTO_TEMPO_SETOR", "PRODUTO_PROCESSOS",
                               "PRODUTO_SUBCONJUNTO_COMPOSICAO"})
        EXPECT_EQ(contar(QString::fromLatin1(tabela), EmpresaAtual, 41), "1") << tabela;
    for (const char* tabela : {"PRODUTO_CORES", "PRODUTO_CODIGO_BARRA"})
        EXPECT_EQ(contar(QString::fromLatin1(tabela), EmpresaAtual, 41), "0") << tabela;
    EXPECT_EQ(t->query1->field("CADASTRO").asInt(), 41);

    // Into another company where the user may not register products: refused, nothing written there.
    t->carregar(40);
    ConsultaRoteirizada::escolher = outra;
    d.answer(ui::Button::Yes).answer(ui::Button::No).answerOk();
    t->runAction(QStringLiteral("duplicar"), ui::Trigger::Key);
    EXPECT_EQ(d.lastText(), QStringLiteral("Usuário sem Permissão de Acesso ao cadastro nas empresas %1. O item 40 não "
                                           "foi alterado nelas.")
                                .arg(outra));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = :E", {{"E", outra}}), "1");

    // With the right there, written as his own user there (his password
    // asked): that company's next code, the screen cleared.
    concederAcessoEmpresa(outra, {QStringLiteral("frmcad_produto")});
    senhaDaPessoaEm(outra, QStringLiteral("OUTRA"));
    t->carregar(40);
    d.answer(ui::Button::Yes).answer(ui::Button::No).answerOk();
    d.onDialog(testsupport::digitarSenhaEmpresa({QStringLiteral("outra")}));
    t->runAction(QStringLiteral("duplicar"), ui::Trigger::Key);
    EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, "IDXINSTITUICAO_EMPRESA");
    EXPECT_EQ(ler("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 56", {{"E", outra}}), "ARMARIO");
    EXPECT_EQ(contar(QStringLiteral("PRODUTO_COMPOSICAO"), outra, 56), "1");
    EXPECT_EQ(ler("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 55", {{"E", outra}}), "OCUPA O CODIGO");

    // No company chosen: nothing copied.
    t->carregar(40);
    ConsultaRoteirizada::escolher = 0;
    d.answer(ui::Button::Yes).answer(ui::Button::No).answerOk();
    t->runAction(QStringLiteral("duplicar"), ui::Trigger::Key);
    EXPECT_EQ(d.lastText(), ucDup("Empresa inválida ou não informada! Verifique..."));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
}

// A duplicate or an in-process twin whose commit fails is not said made:
// the failure is told, and nothing of the copy is stored.
TEST_P(DuplicacaoProduto, ACopyWhoseCommitFailsIsNotSaidMade)
{
    const int outra = testsupport::novaEmpresa();
    executar("INSERT INTO PARSIS (EMPRESA) VALUES (:E)", {{"E", EmpresaAtual}});
    executar("INSERT INTO PARSIS (EMPRESA) VALUES (:E)", {{"E", outra}});
    produto(EmpresaAtual, 40, "ARMARIO");
    const struct {
        const char* caso;
        Qt::Key tecla;
        int sims;
        const char* sucesso;
    } casos[] = {
        {"F12 duplicates", Qt::Key_F12, 2, "Produto duplicado com sucesso!"},
        {"F11 registers its in-process twin", Qt::Key_F11, 1, "Produto em processo cadastrado com sucesso!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        {
            // Every commit that would store a product of the company besides 40 fails.
            testsupport::RecusaDoBanco recusa(
                [this](const QString& sql) { executar(sql); }, QStringLiteral("ACTIVE ON TRANSACTION COMMIT"),
                QStringLiteral("EXISTS (SELECT 1 FROM PRODUTO WHERE EMPRESA = %1 AND CADASTRO <> 40)").arg(EmpresaAtual));
            // A commit's trigger reaches the connections attached after it.
            db::Database conexao;
            conexao.attach(testsupport::connectionString(GetParam()), testsupport::credentials(GetParam()));
            EstacaoComModulo(conexao).agir([&] {
                ScriptedDialogs d;
                auto t = abrir(40);
                for (int i = 0; i < c.sims; ++i)
                    d.answer(ui::Button::Yes);
                telasteste::teclaDeFuncao(t.get(), c.tecla);
                EXPECT_FALSE(recusa.erros.isEmpty());
                for (const auto& m : d.shown())
                    EXPECT_NE(m.text, QString::fromUtf8(c.sucesso));
            });
        }
        EXPECT_EQ(ler("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
    }
}

TEST_P(DuplicacaoProduto, InProcessTwinIsAnInactiveCopyLinkedOnceToItsSource)
{
    ScriptedDialogs d;
    executar("INSERT INTO PARSIS (EMPRESA) VALUES (:E)", {{"E", EmpresaAtual}});
    const QString longa = QString(110, QLatin1Char('M'));
    produto(EmpresaAtual, 200, longa, 5);
    executar("UPDATE PRODUTO SET CEST = '0100100', TAMANHO_CHAPA = 3 WHERE EMPRESA = :E AND CADASTRO = 200",
             {{"E", EmpresaAtual}});
    detalhes(200);
    auto t = abrir(200);
    d.answer(ui::Button::Yes).answerOk();
    t->runAction(QStringLiteral("produto_em_processo"), ui::Trigger::Key);
    EXPECT_EQ(d.shown()[0].text, "Deseja cadastrar o produto em processo?");
    EXPECT_EQ(d.lastText(), "Produto em processo cadastrado com sucesso!");
    const QString descricao = ler("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 201", {{"E", EmpresaAtual}});
    EXPECT_EQ(descricao.size(), 120);
    EXPECT_EQ(descricao, longa + " - EM PROC");
    EXPECT_EQ(colunas(EmpresaAtual, 201, "INATIVO CONTROLA_ESTOQUE SALDO TIPO_ITEM_PRODUTO CEST TAMANHO_CHAPA"),
              "2|1|0|3|<null>|<null>");
    EXPECT_EQ(contar(QStringLiteral("PRODUTO_COMPOSICAO"), EmpresaAtual, 201), "1");
    EXPECT_EQ(contar(QStringLiteral("PRODUTO_EMBALAGEM"), EmpresaAtual, 201), "1");
    EXPECT_EQ(contar(QStringLiteral("PRODUTO_TEMPO_SETOR"), EmpresaAtual, 201), "0");
    // The source is shown again, linked to its twin.
    EXPECT_EQ(t->query1->field("CADASTRO").asInt(), 200);
    EXPECT_EQ(t->query1->field("PRODUTO_EM_PROCESSO").asInt(), 201);

    d.answerOk();
    t->runAction(QStringLiteral("produto_em_processo"), ui::Trigger::Key);
    EXPECT_EQ(d.lastText(), ucDup("O produto selecionado já possúi um produto em processo cadastrado. Verifique..."));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
}

// "Em Processo" looks up products only: a material's code typed there is
// no product, emptied with its description; a product's code is taken.
TEST_P(DuplicacaoProduto, AMaterialTypedAsTheInProcessProductIsNoProduct)
{
    ScriptedDialogs d;
    executar("INSERT INTO PARSIS (EMPRESA) VALUES (:E)", {{"E", EmpresaAtual}});
    produto(EmpresaAtual, 300, QStringLiteral("MESA"));
    produto(EmpresaAtual, 301, QStringLiteral("MESA - EM PROCESSO"));
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, TIPO_MATERIA_PRIMA, INATIVO) "
             "VALUES (:E, 302, 'TABUA', 'PC', '1', '2', '1')",
             {{"E", EmpresaAtual}});
    auto t = abrir(300);
    telasteste::mostrar(*t);
    QTabBar* abas = t->pc->tabBar();
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(t->pc->indexOf(t->tsparametros)).center());
    ASSERT_EQ(t->pc->currentWidget(), t->tsparametros);
    ui::DataCodeEdit* emProcesso = t->edtproduto_em_processo;
    // A material is no product there: refused naming the field, the typing kept.
    d.answerOk();
    telasteste::digitarESair(emProcesso->codeEdit(), QStringLiteral("302"), telasteste::Saida::Tab);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 302 está cadastrado, mas não é aceito em Em Processo")))
        << d.lastText().toStdString();
    EXPECT_EQ(emProcesso->codeEdit()->text(), QStringLiteral("302"));
    EXPECT_EQ(emProcesso->descriptionText(), "");
    telasteste::digitarESair(emProcesso->codeEdit(), QStringLiteral("301"), telasteste::Saida::Tab);
    EXPECT_EQ(t->query1->field("PRODUTO_EM_PROCESSO").asInt(), 301);
    EXPECT_EQ(emProcesso->descriptionText(), "MESA - EM PROCESSO");
    EXPECT_EQ(d.shown().size(), 1u) << d.lastText().toStdString();
    d.answer(ui::Button::No);
    t->close();
}

// Another station registers a product under the code a duplicate (F12) or
// an in-process twin (F11) is about to take: the copy goes under the next
// code; when the other station takes every code tried, nothing is copied
// and the user reads that another station took the number.
TEST_P(DuplicacaoProduto, ACodeAnotherStationTakesMeanwhileIsPassedOver)
{
    ScriptedDialogs d;
    ui::Application::setExceptionHandler([](const std::exception& e) { TraduzirErroBanco(e); });
    struct SemTratador {
        ~SemTratador() { ui::Application::setExceptionHandler({}); }
    } semTratador;
    // Two active companies: the duplicate asks which one (this one).
    executar("INSERT INTO PARSIS (EMPRESA) VALUES (:E)", {{"E", EmpresaAtual}});
    executar("INSERT INTO PARSIS (EMPRESA) VALUES (:E)", {{"E", testsupport::novaEmpresa()}});
    produto(EmpresaAtual, 40, "ARMARIO");
    const auto outraRegistra = [this](int codigo) { produto(EmpresaAtual, codigo, "DA OUTRA ESTACAO"); };
    struct Caso {
        const char* caso;
        Qt::Key tecla;
        QList<ui::Button> respostas;
        int copia;
    };
    const Caso casos[] = {{"duplicate", Qt::Key_F12, {ui::Button::Yes, ui::Button::Yes, ui::Button::Ok}, 42},
                          {"in-process twin", Qt::Key_F11, {ui::Button::Yes, ui::Button::Ok}, 44}};
    auto t = abrir(40);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        t->carregar(40);
        NumeroTomadoPorOutraEstacao outra(outraRegistra);
        for (const ui::Button b : c.respostas)
            d.answer(b);
        telasteste::tecla(t.get(), c.tecla);
        QApplication::processEvents();
        EXPECT_EQ(outra.tomados(), QList<int>{c.copia - 1});
        EXPECT_EQ(ler("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C",
                      {{"E", EmpresaAtual}, {"C", c.copia - 1}}),
                  "DA OUTRA ESTACAO");
        EXPECT_TRUE(ler("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C",
                        {{"E", EmpresaAtual}, {"C", c.copia}})
                        .startsWith(QStringLiteral("ARMARIO")));
    }
    // Every code tried is taken: nothing copied, and the user is told why.
    t->carregar(40);
    const QString antes = ler("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    NumeroTomadoPorOutraEstacao todas(outraRegistra, TentativasNumeroLivre);
    d.answer(ui::Button::Yes).answer(ui::Button::Yes).answerOk();
    telasteste::tecla(t.get(), Qt::Key_F12);
    QApplication::processEvents();
    ASSERT_EQ(todas.tomados().size(), TentativasNumeroLivre);
    EXPECT_EQ(d.lastText(), QStringLiteral("Produto Nº %1: outra estação gravou este número ao mesmo tempo que esta, e "
                                           "também os números seguintes. Nada foi gravado: tente novamente.")
                                .arg(todas.tomados().last()));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = :E AND DESCRICAO = 'ARMARIO'", {{"E", EmpresaAtual}}),
              "2");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}).toInt(),
              antes.toInt() + TentativasNumeroLivre);
}

TEST_P(DuplicacaoProduto, AssemblyButtonHandsTheProductOverAndClearsItAfterwards)
{
    ScriptedDialogs d;
    executar("INSERT INTO PARSIS (EMPRESA) VALUES (:E)", {{"E", EmpresaAtual}});
    produto(EmpresaAtual, 300, "PORTAO");
    int recebido = -1;
    RegistrarFormulario(QStringLiteral("Tfrmcad_produto_montagem"), [&recebido] {
        recebido = MateriaPrimaAtual;
        auto* f = new ConsultaRoteirizada;
        return f;
    });
    auto t = abrir(300);
    t->btnficha_montagem->click();
    EXPECT_EQ(recebido, 300);
    EXPECT_EQ(MateriaPrimaAtual, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, DuplicacaoProduto,
                         ::testing::Values(::testsupport::Engine::Embedded, ::testsupport::Engine::Server),
                         ::testsupport::engineName);

} // namespace
