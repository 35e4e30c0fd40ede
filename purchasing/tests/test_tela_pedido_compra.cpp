// The order screen typed with the keyboard: a new order with its lines and
// totals, the number taken meanwhile by another station, the save refused
// outside "Pendente", and release, cancellation and duplication through the
// buttons.
#include "frames/dialogos.h"
#include "frames/relatorio_base.h"
#include "frames/uconsulta.h"
#include "purchasing/telas_purchasing.h"
#include "purchasing/tests/fixtura_pedido_compra.h"
#include "purchasing/umov_pedido_compra.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/relogio.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/pdf_teste.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QFileInfo>
#include <QFile>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QRadioButton>

using testsupport::ScriptedDialogs;

namespace {

class TelaPedidoCompra : public FixturaPedidoCompra {
protected:
    void SetUp() override
    {
        FixturaPedidoCompra::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasPurchasing();
        concederAcesso({QStringLiteral("frmmov_pedido_compra")});
        DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 0)); });
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO, USA_UNIDADE_CONSUMO_PED_COMPRA, TIPO_PRECO_PEDIDO_COMPRA, "
                 "USA_LIBERACAO_PEDIDO_COMPRA) VALUES (:E, 'PR', '2', 'Preço de Compra', '2')",
                 e);
        executar("INSERT INTO TIPO_FRETE (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'CIF')", e);
        executar("UPDATE NATUREZA_OPERACAO SET DESCRICAO = 'COMPRA FORA', GERA_DUPLICATA = '1' WHERE EMPRESA = :E", e);
    }
    void TearDown() override
    {
        DefinirRelogioEstacao({});
        PastaServidor.clear();
        FixturaPedidoCompra::TearDown();
    }
    std::unique_ptr<Tfrmmov_pedido_compra> abrir()
    {
        auto t = std::make_unique<Tfrmmov_pedido_compra>();
        t->senhaLiberacao = [this] { return senhaAceita; };
        t->show();
        QApplication::setActiveWindow(t.get());
        QApplication::processEvents();
        return t;
    }
    static QModelIndex celula(GradeDetalhe* g, const char* campo)
    {
        const auto* m = static_cast<const ui::DataTableModel*>(g->model());
        int c = 0;
        while (c < m->columnCount() && m->column(c).field != QLatin1String(campo))
            ++c;
        return m->index(std::max(0, m->rowCount() - 1), c);
    }
    static QString colunaAtual(GradeDetalhe* g)
    {
        if (!g->currentIndex().isValid())
            return QStringLiteral("<nenhuma>");
        return static_cast<const ui::DataTableModel*>(g->model())->column(g->currentIndex().column()).field;
    }
    static void digitarCelula(const QString& texto)
    {
        // Each key to what has the focus: the first one opens the cell's editor.
        for (const QChar c : texto) {
            telasteste::teclar(QApplication::focusWidget(), QString(c));
            QApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Material, nature kept, quantity and price as proposed; Enter past the
    // last typed column stores the line.
    void digitarLinha(Tfrmmov_pedido_compra& t, const char* material, const char* quantidade)
    {
        GradeDetalhe* g = t.dbitens;
        ASSERT_EQ(colunaAtual(g).toStdString(), "MATERIA_PRIMA");
        digitarCelula(QString::fromLatin1(material));
        EXPECT_EQ(colunaAtual(g).toStdString(), "NATUREZA_OPERACAO"); // description and units skipped
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(colunaAtual(g).toStdString(), "QUANTIDADE_COMPRA");
        digitarCelula(QString::fromLatin1(quantidade));
        const int linha = g->currentIndex().row();
        for (int i = 0; i < 30 && g->currentIndex().row() == linha; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
        }
        EXPECT_EQ(colunaAtual(g).toStdString(), "MATERIA_PRIMA");
    }
    // A new order's supplier and freight type typed, the header stored by entering the lines.
    void novoCabecalho(Tfrmmov_pedido_compra& t)
    {
        t.edtfornecedor->codeEdit()->setFocus();
        telasteste::digitar(t.edtfornecedor->codeEdit(), QStringLiteral("10"));
        t.edtemissao->setFocus();
        QApplication::processEvents();
        t.edttipo_frete->codeEdit()->setFocus();
        telasteste::digitar(t.edttipo_frete->codeEdit(), QStringLiteral("1"));
        t.edtcondicao_pagamento->setFocus();
        QApplication::processEvents();
    }
    void entrarNaGrade(Tfrmmov_pedido_compra& t)
    {
        t.pc->setCurrentIndex(0);
        t.dbitens->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        t.dbitens->setCurrentIndex(celula(t.dbitens, "MATERIA_PRIMA"));
    }
    bool senhaAceita = true;
};

TEST_P(TelaPedidoCompra, NovoPedidoComLinhasEOsTotaisDoCabecalho)
{
    auto t = abrir();
    EXPECT_LE(t->width(), 1366);
    EXPECT_LE(t->height(), 768);
    EXPECT_EQ(t->edtnumero->text(), "1");
    novoCabecalho(*t);
    // The supplier brings its nature and the rate of its state (SC seen from PR).
    EXPECT_EQ(t->edtnatureza->codeEdit()->text(), "");
    EXPECT_EQ(t->edtaliquota_icms->text(), "12,00");
    executar("UPDATE FORNECEDOR SET NATUREZA_OPERACAO = '2101' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    t->edtfornecedor->codeEdit()->setFocus();
    telasteste::digitar(t->edtfornecedor->codeEdit(), QStringLiteral("10"));
    t->edtemissao->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(t->edtnatureza->codeEdit()->text(), "2101");
    ScriptedDialogs dialogos;
    entrarNaGrade(*t);
    EXPECT_EQ(cab("STATUS", 1), "Pendente") << dialogos.lastText().toStdString();
    digitarLinha(*t, "5", "2");
    digitarLinha(*t, "6", "1");
    EXPECT_EQ(linhas("SELECT SEQ, MATERIA_PRIMA, QUANTIDADE_CONSUMO, TOTAL, VALOR_IPI FROM IT_PEDIDO_COMPRA "
                     "WHERE EMPRESA = :E AND NUMERO = 1 ORDER BY SEQ",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|5|24|36|1.8", "2|6|1|40.12|2.01"}));
    // 76.12 of lines and 3.81 of IPI.
    EXPECT_EQ(cab("TOTAL", 1), "79.93");
    EXPECT_EQ(t->edttotal->text(), "79,93");
    // Freight typed on the header moves the total with the stored lines.
    t->edtvalor_frete->setFocus();
    telasteste::digitar(t->edtvalor_frete, QStringLiteral("10"));
    dialogos.answer(ui::Button::No); // no printing
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Desejas Imprimir o Pedido do Fornecedor ?"));
    EXPECT_EQ(cab("TOTAL", 1) + "|" + cab("VALOR_FRETE", 1), "89.93|10");
    EXPECT_EQ(t->edtnumero->text(), "2");
    // Stored by entering the lines, then changed by the button.
    EXPECT_EQ(linhas("SELECT REFERENCIA, STATUS FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{QStringLiteral("Nr. Pedido 1|Inclusão"), QStringLiteral("Nr. Pedido 1|Alteração")}));
}

// The supplier's sales contact and a material's description as long as
// their registers hold them reach the order whole.
TEST_P(TelaPedidoCompra, ContatoDoFornecedorEDescricaoDoMaterialInteiros)
{
    const QString contato = QStringLiteral("JOSE CARLOS DE OLIVEIRA SOUZA");
    const QString descricao = QStringLiteral("CHAPA DE ACO CARBONO LAMINADA A QUENTE ASTM A36 ESPESSURA 12,70 MM LARGURA "
                                             "1200 MM COMPRIMENTO 3000 MM BORDAS NATURAIS A");
    executar("UPDATE FORNECEDOR SET CONTATO_VENDA = :C WHERE EMPRESA = :E", {{"E", EmpresaAtual}, {"C", contato}});
    executar("UPDATE PRODUTO SET DESCRICAO = :D WHERE EMPRESA = :E AND CADASTRO = 5",
             {{"E", EmpresaAtual}, {"D", descricao}});
    auto t = abrir();
    novoCabecalho(*t);
    ScriptedDialogs dialogos;
    entrarNaGrade(*t);
    digitarLinha(*t, "5", "2");
    EXPECT_EQ(cab("CONTATO", 1), contato) << dialogos.lastText().toStdString();
    EXPECT_EQ(linhas("SELECT DESCRICAO FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}),
              QStringList{descricao});
}

// A decimal typed in a line's cell, with the comma or with the point the
// cell turns into a comma, is stored as typed.
TEST_P(TelaPedidoCompra, DecimalDigitadoNaGradeGuardadoComoDigitado)
{
    auto t = abrir();
    novoCabecalho(*t);
    ScriptedDialogs dialogos;
    entrarNaGrade(*t);
    digitarLinha(*t, "5", "2,5");
    digitarLinha(*t, "6", "1.5");
    EXPECT_EQ(linhas("SELECT SEQ, QUANTIDADE_COMPRA FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 1 ORDER BY SEQ",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|2.5", "2|1.5"}));
}

// The attachments page: entering it stores the order and opens a row whose
// "Buscar" cell takes a file into the order's folder; the "Abrir" cell of a
// stored row opens its file.
TEST_P(TelaPedidoCompra, AnexoTomadoEAbertoPelasCelulasDaGrade)
{
    QTemporaryDir servidor, origem;
    PastaServidor = servidor.path();
    const QString arquivo = QDir(origem.path()).filePath(QStringLiteral("cotacao.pdf"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF");
    }
    auto t = abrir();
    QStringList abertos;
    t->escolherArquivo = [&] { return arquivo; };
    t->abrirArquivo = [&](const QString& caminho) { abertos << caminho; };
    novoCabecalho(*t);
    ScriptedDialogs dialogos;
    GradeDetalhe* g = t->dbarquivos;
    t->pc->setCurrentIndex(t->pc->indexOf(g->parentWidget()));
    g->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(cab("STATUS", 1), "Pendente");
    const auto clicar = [&](const QModelIndex& celula) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(celula).center());
        QApplication::processEvents();
    };
    clicar(celula(g, "PROCURAR"));
    EXPECT_EQ(linhas("SELECT SEQ, NOME_ARQUIVO FROM IT_PEDIDO_COMPRA_ARQUIVO WHERE EMPRESA = :E AND NUMERO = 1",
                     {{"E", EmpresaAtual}}),
              QStringList{"1|cotacao.pdf"});
    const auto* m = static_cast<const ui::DataTableModel*>(g->model());
    const QModelIndex abrirPrimeira = m->index(0, celula(g, "ABRIR").column());
    clicar(abrirPrimeira);
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos.first().endsWith(QStringLiteral("cotacao.pdf")));
    EXPECT_TRUE(QFileInfo::exists(abertos.first()));
    // "Buscar" on a stored row takes nothing.
    t->escolherArquivo = [] { return QStringLiteral("/nao/existe.pdf"); };
    clicar(m->index(0, celula(g, "PROCURAR").column()));
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM IT_PEDIDO_COMPRA_ARQUIVO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"1"});
}

TEST_P(TelaPedidoCompra, NumeroTomadoPorOutraEstacao)
{
    auto t = abrir();
    ASSERT_EQ(t->edtnumero->text(), "1");
    novoCabecalho(*t);
    // Typed number 1 (mode 2) is taken by another station before the save.
    t->edtnumero->setFocus();
    telasteste::digitar(t->edtnumero, QStringLiteral("1"));
    t->edtfornecedor->codeEdit()->setFocus();
    QApplication::processEvents();
    novoCabecalho(*t);
    cabecalho(1);
    ScriptedDialogs dialogos;
    dialogos.answerOk().answer(ui::Button::No);
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(dialogos.shown().at(0).text,
              QStringLiteral("O número 1 já estava em uso. O pedido foi gravado com o número 2."));
    EXPECT_EQ(cab("FORNECEDOR", 2) + cab("STATUS", 2), "10Pendente");
}

TEST_P(TelaPedidoCompra, LiberacaoCancelamentoEDuplicacao)
{
    cabecalho(7);
    ASSERT_TRUE(linha(7, 6, 2).gravado);
    executar("UPDATE PEDIDO_COMPRA SET TIPO_FRETE = 1 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, RESP_LIBERACAO_PEDIDO_COMPRA) "
             "VALUES (:E, 1, 'COMPRAS', 'ANA COMPRAS', '2')",
             {{"E", EmpresaAtual}});
    ASSERT_TRUE(modulo->CarregarUsuario());
    auto t = abrir();
    t->carregar(7);
    ASSERT_TRUE(t->btnliberar->isEnabled());
    ScriptedDialogs dialogos;
    // The password refused changes nothing.
    senhaAceita = false;
    dialogos.answer(ui::Button::Yes);
    t->liberar(ui::Trigger::Program);
    EXPECT_EQ(cab("STATUS", 7), "Pendente");
    senhaAceita = true;
    t->carregar(7);
    dialogos.answer(ui::Button::Yes);
    t->liberar(ui::Trigger::Program);
    EXPECT_EQ(cab("STATUS", 7), "Liberado") << dialogos.lastText().toStdString() << dialogos.shown().size();
    EXPECT_EQ(cab("LIBERACAO_USUARIO", 7), "1");
    // A released order is not saved again.
    t->carregar(7);
    EXPECT_FALSE(t->btnliberar->isVisible());
    EXPECT_TRUE(t->btnestorno->isVisible());
    dialogos.answerOk();
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Pedido de Compra Liberado. Impossível Alterar o referido Pedido de Compra..."));
    // Cancelling a released order asks the password, then the reason.
    t->carregar(7);
    QString rotulo;
    dialogos.onDialog(consultasteste::digitarNoPrompt(QStringLiteral("preco alto"), &rotulo));
    t->cancelarPedido();
    EXPECT_EQ(rotulo, QStringLiteral("Digite o Motivo do Cancelamento do Pedido de Compra"));
    EXPECT_EQ(cab("STATUS || '|' || MOTIVO_CANCELAMENTO", 7), "Cancelado|PRECO ALTO");
    t->carregar(7);
    EXPECT_TRUE(t->lbmotivo_cancelamento->text().endsWith(QStringLiteral("PRECO ALTO")));
    EXPECT_FALSE(t->btnliberar->isEnabled());
    dialogos.answerOk();
    t->cancelarPedido();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Pedido de Compra já se encontra Cancelado. Verifique..."));
    // F12 duplicates it as a new pending order.
    t->carregar(7);
    dialogos.answer(ui::Button::Yes).answerOk();
    QTest::keyClick(t->edtnumero, Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Pedido Duplicado com sucesso."));
    EXPECT_EQ(cab("STATUS", 8) + cab("EMISSAO", 8).left(10), "Pendente13/12/2026");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 8", {{"E", EmpresaAtual}}), "1");
}

// A line deleted from a released order takes the release back, as a line
// changed does: the question first, then the order pending and unreleased.
TEST_P(TelaPedidoCompra, LinhaExcluidaDePedidoLiberadoDevolveOPedidoAPendente)
{
    cabecalho(9);
    ASSERT_TRUE(linha(9, 6, 2).gravado);
    ASSERT_TRUE(linha(9, 6, 3).gravado);
    executar("UPDATE PEDIDO_COMPRA SET TIPO_FRETE = 1, STATUS = 'Liberado', LIBERACAO_USUARIO = 1, "
             "LIBERACAO_DATA = '2026-12-12' WHERE EMPRESA = :E AND NUMERO = 9",
             {{"E", EmpresaAtual}});
    auto t = abrir();
    t->carregar(9);
    ScriptedDialogs dialogos;
    entrarNaGrade(*t);
    const QString pergunta =
        QStringLiteral("O Pedido está Liberado. Excluir o item retorna o Pedido para \"Pendente\". Confirma?");
    dialogos.answer(ui::Button::No);
    QTest::keyClick(t->dbitens, Qt::Key_Delete);
    EXPECT_EQ(dialogos.lastText(), pergunta);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 9", {{"E", EmpresaAtual}}), "2");
    EXPECT_EQ(cab("STATUS", 9), "Liberado");
    // Back up from the new row the grid offers to the last line.
    if (t->dbitens->dados.state() == db::DatasetState::Insert)
        QTest::keyClick(t->dbitens, Qt::Key_Up);
    dialogos.answer(ui::Button::Yes);
    QTest::keyClick(t->dbitens, Qt::Key_Delete);
    EXPECT_EQ(dialogos.lastText(), pergunta);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 9", {{"E", EmpresaAtual}}), "1");
    EXPECT_EQ(cab("STATUS || '|' || COALESCE(LIBERACAO_USUARIO, 0) || '|' || COALESCE(LIBERACAO_DATA, '-')", 9),
              "Pendente|0|-");
}

// An entry launched on another station bills line 1 after the screen loaded
// the order; a price corrected on that line keeps the billed quantity the
// entry stored, and the line stays billed.
TEST_P(TelaPedidoCompra, LinhaGravadaMantemOFaturadoPorOutraEstacao)
{
    cabecalho(9);
    ASSERT_TRUE(linha(9, 6, 2).gravado);
    ASSERT_TRUE(linha(9, 5, 3).gravado);
    executar("UPDATE PEDIDO_COMPRA SET TIPO_FRETE = 1 WHERE EMPRESA = :E AND NUMERO = 9", {{"E", EmpresaAtual}});
    auto t = abrir();
    t->carregar(9);
    ScriptedDialogs dialogos;
    entrarNaGrade(*t);
    if (t->dbitens->dados.state() == db::DatasetState::Insert)
        QTest::keyClick(t->dbitens, Qt::Key_Up);
    const QModelIndex valor = celula(t->dbitens, "VALOR");
    t->dbitens->setCurrentIndex(valor.sibling(0, valor.column()));
    QApplication::processEvents();
    executar("UPDATE IT_PEDIDO_COMPRA SET QUANTIDADE_FATURADA = 2 WHERE EMPRESA = :E AND NUMERO = 9 AND SEQ = 1",
             {{"E", EmpresaAtual}});
    digitarCelula(QStringLiteral("41"));
    QTest::keyClick(t->dbitens, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(linhas("SELECT VALOR, QUANTIDADE_FATURADA, STATUS FROM IT_PEDIDO_COMPRA "
                     "WHERE EMPRESA = :E AND NUMERO = 9 AND SEQ = 1",
                     {{"E", EmpresaAtual}}),
              (QStringList{"41|2|Faturado"}));
}

TEST_P(TelaPedidoCompra, PedidoDigitadoLiberadoEnviadoPorEmailECancelado)
{
    executar("UPDATE FORNECEDOR SET EMAIL = 'vendas@acodagua.com.br', NATUREZA_OPERACAO = '2101' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, RESP_LIBERACAO_PEDIDO_COMPRA) "
             "VALUES (:E, 1, 'COMPRAS', 'ANA COMPRAS', '2')",
             {{"E", EmpresaAtual}});
    ASSERT_TRUE(modulo->CarregarUsuario());
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    QString assunto;
    QStringList para, anexos;
    DefinirEnvioEmailRelatorio([&](const QString& a, const QString&, const QStringList& p, const QStringList& x) {
        assunto = a;
        para = p;
        anexos = x;
    });
    const auto porEmail = relatoriosteste::destinoEmail();
    auto t = abrir();
    novoCabecalho(*t);
    ScriptedDialogs dialogos;
    entrarNaGrade(*t);
    digitarLinha(*t, "5", "2");
    ASSERT_EQ(cab("TOTAL", 1), "37.8");
    // A pending order is not mailed.
    dialogos.answer(ui::Button::Yes).onDialog(porEmail).answerOk();
    t->imprimir(ui::Trigger::Program);
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Impossível enviar E-mail de um pedido com o status Pendente. Verifique..."));
    EXPECT_TRUE(anexos.isEmpty());
    // Released with the password, then mailed to the supplier as a PDF.
    t->carregar(1);
    dialogos.answer(ui::Button::Yes);
    t->liberar(ui::Trigger::Program);
    ASSERT_EQ(cab("STATUS", 1), "Liberado");
    t->carregar(1);
    dialogos.answer(ui::Button::Yes).onDialog(porEmail);
    t->imprimir(ui::Trigger::Button);
    EXPECT_EQ(assunto, QStringLiteral("Pedido de Compra Nº 000001"));
    EXPECT_EQ(para, QStringList{QStringLiteral("vendas@acodagua.com.br")});
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_TRUE(anexos.first().endsWith(QStringLiteral("Pedido_Compra_1.pdf")));
    const QString texto = pdfteste::textoPdf(anexos.first());
    for (const char* esperado : {"Pedido de Compra Nº", "AÇO D'ÁGUA LTDA", "PARAFUSO 6MM", "ANA COMPRAS", "36,00", "37,80"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // Cancelled with its reason.
    t->carregar(1);
    dialogos.onDialog(consultasteste::digitarNoPrompt(QStringLiteral("fornecedor sem estoque")));
    t->cancelarPedido();
    EXPECT_EQ(cab("STATUS || '|' || MOTIVO_CANCELAMENTO", 1), "Cancelado|FORNECEDOR SEM ESTOQUE");
    DefinirEnvioEmailRelatorio({});
}

// "&Imprimir" on an order still being typed saves it and prints it, never
// the order another screen left in the shared number.
TEST_P(TelaPedidoCompra, ImprimirUmPedidoNovoGravaEImprimeOPedidoDaTela)
{
    executar("UPDATE FORNECEDOR SET EMAIL = 'vendas@acodagua.com.br' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    cabecalho(7, "Liberado");
    QString assunto;
    DefinirEnvioEmailRelatorio([&](const QString& a, const QString&, const QStringList&, const QStringList&) {
        assunto = a;
    });
    auto t = abrir();
    ASSERT_EQ(t->edtnumero->text(), "8");
    NumeroDocumento = 7; // left behind by a duplication
    novoCabecalho(*t);
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::Yes)
        .onDialog(relatoriosteste::destinoEmail())
        .answerOk();
    t->imprimir(ui::Trigger::Button);
    EXPECT_EQ(cab("FORNECEDOR || '|' || STATUS", 8), "10|Pendente");
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Impossível enviar E-mail de um pedido com o status Pendente. Verifique..."));
    EXPECT_EQ(assunto, QString()) << "order 7 was mailed";
    EXPECT_EQ(NumeroDocumento, 0);
    DefinirEnvioEmailRelatorio({});
}

// The order names the user of its own company who saved it: the user of
// another company with that code (stored first) is someone else.
TEST_P(TelaPedidoCompra, OrderShowsTheUserOfItsCompanyWhoSavedIt)
{
    cabecalho(7);
    const int usuario = EmpresaAtual; // a code no other test gives a user
    executar("UPDATE PEDIDO_COMPRA SET USUARIO_SISTEMA = :U WHERE EMPRESA = :E", {{"E", EmpresaAtual}, {"U", usuario}});
    for (const auto& [empresa, nome] : {std::pair{proximaEmpresa(), "OUTRA PESSOA"}, std::pair{EmpresaAtual, "ANA COMPRAS"}})
        executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO) VALUES (:E, :U, 'ANA', :N)",
                 {{"E", empresa}, {"U", usuario}, {"N", QString::fromLatin1(nome)}});
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_pedido_compra"));
    ConsultaRoteirizada::escolher = 7;
    auto t = abrir();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    QApplication::processEvents();
    ASSERT_EQ(t->edtnumero->text(), "7");
    EXPECT_EQ(t->lbusuario->text(), QStringLiteral("Usuário: ANA COMPRAS"));
}

KELMARIS_ON_BOTH_ENGINES(TelaPedidoCompra);

} // namespace
