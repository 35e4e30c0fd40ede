// A supplier's NF-e file from the new entry to its closing, through the
// screens a user goes through: the import offered on the model, the unknown
// supplier registered in its own screen, an item related in the dialog, the
// entry closed into its titles and the company's copy of the file; then the
// supplier's next file matching its items by itself. And the relate dialog's
// own buttons: a material registered from the item, edited, or looked up.
#include "frames/cadastro_base.h"
#include "frames/menu_principal.h"
#include "frames/uprogresso.h"
#include "materials/telas_materials.h"
#include "materials/ucons_materia_prima.h"
#include "parties/telas_parties.h"
#include "parties/ucad_fornecedor.h"
#include "purchase_invoice/dialogos_importacao_xml.h"
#include "purchase_invoice/telas_purchase_invoice.h"
#include "purchase_invoice/tests/exemplo_documento_xml.h"
#include "purchase_invoice/umov_nota_fiscal_compra.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace importacao_ponta_teste {

constexpr int Parafuso = 301, Porca = 302, Inativo = 304;
constexpr int Joinville = 4209102;
const QString CnpjEmitente = QStringLiteral("11222333000181");
const QString Conta = QStringLiteral("30.10.20.00.001");

QPushButton* Botao(QWidget& w, const QString& texto)
{
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == texto)
            return b;
    ADD_FAILURE() << "no button " << texto.toStdString();
    return nullptr;
}

QByteArray Conteudo(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace importacao_ponta_teste

using namespace importacao_ponta_teste;

class ImportacaoXmlPonta : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        ASSERT_TRUE(servidor.isValid() && origem.isValid());
        PastaServidor = servidor.path();
        DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 12, 1), QTime(9, 0)); });
        RegistrarTelasPurchaseInvoice();
        RegistrarTelasParties();
        RegistrarTelasMaterials();
        concederAcesso({"frmmov_nota_fiscal_compra", "frmcad_fornecedor", "frmcad_materia_prima",
                        "frmcons_materia_prima"});
        // Stored: the screens read the company's parameters again.
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, CNPJ, INSTITUICAO, ESTADO, CFOP_COMPRA_INTERNA, "
                 "APAGA_XML_IMPORT_NOTA_COMPRA) VALUES (:E, '99888777000161', 'INDUSTRIA COMPRADORA', 'SC', '1.102.01', "
                 "'2') MATCHING (EMPRESA)",
                 e);
        dm->AbrirParametrosEmpresa();
        executar("UPDATE OR INSERT INTO PAIS (CADASTRO, NOME) VALUES (1058, 'BRASIL') MATCHING (CADASTRO)");
        executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO, PAIS, CODIGO_ESTADO_IBGE) VALUES (:C, "
                 "'JOINVILLE', 'SC', 1058, 42) MATCHING (CADASTRO)",
                 {{"C", Joinville}});
        executar("UPDATE OR INSERT INTO CEP (CADASTRO, CODIGO_CIDADE, CIDADE, ESTADO) VALUES ('89.201-000', :C, "
                 "'JOINVILLE', 'SC') MATCHING (CADASTRO)",
                 {{"C", Joinville}});
        executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES ('55', 'NOTA FISCAL "
                 "ELETRONICA') MATCHING (CADASTRO)");
        executar("INSERT INTO TIPO_FORNECEDOR (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'INDUSTRIA')", e);
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, :C, 'MATERIAIS', "
                 "'Analítico')",
                 {{"E", EmpresaAtual}, {"C", Conta}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, TIPO, CONTROLA_ESTOQUE, GERA_DUPLICATA, "
                 "INCIDE_ICMS) VALUES (:E, '1.102.01', 'COMPRA', 'Entrada', '2', '2', '2')",
                 e);
        executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, INATIVO) VALUES (:E, 'UN', 'UNIDADE', '1')",
                 e);
        for (const auto& [codigo, descricao, inativo] : {std::tuple{Parafuso, "PARAFUSO M8", "1"},
                                                         std::tuple{Porca, "PORCA M8", "1"},
                                                         std::tuple{Inativo, "PORCA VELHA", "2"}})
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, INATIVO, SALDO, CONTROLA_ESTOQUE, "
                     "TIPO_MATERIA_PRIMA) VALUES (:E, :P, :D, 'UN', :I, 0, '2', '2')",
                     {{"E", EmpresaAtual}, {"P", codigo}, {"D", QString::fromLatin1(descricao)},
                      {"I", QString::fromLatin1(inativo)}});
        executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES (:E, :P, 1, "
                 "'7891234567895')",
                 {{"E", EmpresaAtual}, {"P", Parafuso}});
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        ReiniciarMaterialXml();
        ReiniciarProtocoloPesquisa();
        MateriaPrimaAtual = 0;
        PastaServidor.clear();
        TesteComModulo::TearDown();
    }
    // The supplier's file as it arrived on this station.
    QString arquivo(const QString& nome, const QByteArray& bytes)
    {
        const QString caminho = origem.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }
    // The entry's rows as "column|column" lines.
    std::string linha(const QString& sql, int numero)
    {
        return ler(sql, {{"E", EmpresaAtual}, {"N", numero}}).toStdString();
    }
    QTemporaryDir servidor, origem;
};

TEST_P(ImportacaoXmlPonta, UnknownSupplierImportedRelatedClosedAndItsNextFileMatchedAlone)
{
    exemplo_xml::OpcoesNfe o;
    o.totaisDosItens = true;
    o.duplicatas = 2;
    o.ieEmitente = QStringLiteral("251040852"); // a state registration of SC that checks
    // The file keeps its own line breaks and accents, byte for byte.
    const QByteArray bytes = exemplo_xml::nfe(o).replace("><infAdic>", ">\r\n<infAdic>").replace("Pedido 4512",
                                                                                                   "Pedido nº 4512 – ação");
    const QString lido = arquivo(QStringLiteral("nota_fornecedor.xml"), bytes);

    ScriptedDialogs d;
    Tfrmmov_nota_fiscal_compra tela;
    telasteste::mostrar(tela);
    tela.escolherArquivoXml = [lido] { return lido; };
    d.answer(ui::Button::Yes); // import the supplier's XML
    d.answer(ui::Button::Yes); // register the unknown supplier
    // The supplier register opens on the file's data; the user completes the
    // kind and the account and saves.
    int fornecedorGravado = 0;
    telasteste::aoAbrirModal([&](QWidget* janela) {
        auto* f = dynamic_cast<Tfrmcad_fornecedor*>(janela);
        if (!f) {
            ADD_FAILURE() << "the supplier register was expected";
            janela->close();
            return;
        }
        EXPECT_EQ(f->query1->field("CNPJ_CPF").asString(), "11.222.333/0001-81");
        EXPECT_EQ(f->query1->field("NOME").asString(), "FORNECEDORA DE PECAS LTDA");
        f->query1->field("TIPO_FORNECEDOR").setInt(1);
        f->query1->field("PLANO_CONTAS").setString(Conta);
        f->gravar(ui::Trigger::Button);
        fornecedorGravado = ler("SELECT CADASTRO FROM FORNECEDOR WHERE EMPRESA = :E AND CNPJ_CPF = '11.222.333/0001-81'",
                                {{"E", EmpresaAtual}})
                                .toInt();
        f->close();
    });
    // Item 1 by its GTIN; item 2 has none: related in the dialog by the code
    // typed, confirmed in the choice of one product.
    QString progresso;
    d.onDialog([&](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Importando item: 2/2");
        if (frmbarra_progresso)
            progresso = frmbarra_progresso->lbtexto->text();
        auto* pesquisa = dlg.findChild<QLineEdit*>(QStringLiteral("edtpesquisa"));
        pesquisa->setText(QString::number(Porca));
        Q_EMIT pesquisa->editingFinished();
        EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("edtcadastro"))->text(), QString::number(Porca));
        Botao(dlg, QStringLiteral("Confirmar"))->click();
        return dlg.result();
    });
    d.onDialog([](QDialog& escolha) {
        EXPECT_EQ(escolha.objectName(), "frmcons_produto_selecionar_duplicado");
        Botao(escolha, QStringLiteral("Confirmar"))->click();
        return escolha.result();
    });
    telasteste::entrar(tela.edtmodelo_documento_fiscal->codeEdit(), QStringLiteral("55"));
    QApplication::processEvents();
    ASSERT_GT(fornecedorGravado, 0) << qPrintable(d.lastText());
    EXPECT_EQ(progresso, "Importando item: 2/2");
    EXPECT_FALSE(frmbarra_progresso);

    const int numero = tela.edtnumero->text().trimmed().toInt();
    ASSERT_GT(numero, 0);
    EXPECT_EQ(linha("SELECT FORNECEDOR || '|' || NOTA || '|' || STATUS || '|' || PLANO_CONTAS || '|' || NATUREZA "
                    "FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N",
                    numero),
              QStringLiteral("%1|1234|Pendente|%2|1.102.01").arg(fornecedorGravado).arg(Conta).toStdString());
    EXPECT_EQ(linha("SELECT LIST(MATERIA_PRIMA, ' ') FROM (SELECT MATERIA_PRIMA FROM IT_ENTRADA WHERE EMPRESA = :E "
                    "AND NUMERO = :N ORDER BY SEQ)",
                    numero),
              QStringLiteral("%1 %2").arg(Parafuso).arg(Porca).toStdString());
    // The entry keeps the file's very bytes.
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    db::Query x(tr, QStringLiteral("SELECT ARQUIVO_XML, IDENTIFICACAO_XML FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"));
    x.setInt(QStringLiteral("E"), EmpresaAtual);
    x.setInt(QStringLiteral("N"), numero);
    x.open();
    EXPECT_EQ(x.field(0).asString().toUtf8(), bytes);
    const QString chave = x.field(1).asString();
    x.close();
    tr.commit();

    // Imported items wait for the user's check before the closing.
    executar("UPDATE IT_ENTRADA SET ITEM_CONFERIDO = '2' WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", numero}});
    // Closed: its titles, and the company's copy written from what the
    // entry keeps; the file read, equal to it, deleted.
    tela.redigitarNumero = [] { return std::optional<QString>(QStringLiteral("1234")); };
    tela.carregar(numero);
    QApplication::processEvents();
    ASSERT_TRUE(tela.btnfechar->isEnabled());
    d.clear();
    // The file names an order this company does not have: closed all the same.
    d.answer(ui::Button::Yes);
    d.answer(ui::Button::Yes); // "Deseja fechar o lançamento da Nota Fiscal?"
    d.answerOk();              // an entry not operational moves no stock, and says so
    tela.btnfechar->click();
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 3u) << qPrintable(d.lastText());
    EXPECT_EQ(d.shown()[0].text.toStdString(),
              "Há inconsistências nos pedidos de compra, deseja finalizar o lançamento da nota fiscal mesmo assim?");
    EXPECT_TRUE(d.shown()[2].text.startsWith(
        QStringLiteral("A Nota Fiscal foi fechada, mas estes itens não movimentaram o estoque:\rItem 1 - %1 - ")
            .arg(Parafuso)))
        << qPrintable(d.shown()[2].text);
    EXPECT_EQ(linha("SELECT STATUS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N", numero), "Lançada")
        << qPrintable(d.lastText());
    EXPECT_EQ(linha("SELECT COUNT(*) || '|' || CAST(SUM(VALOR) AS NUMERIC(15,2)) FROM PAGAR WHERE EMPRESA = :E AND "
                    "NUMERO = 1234 AND FORNECEDOR = :N",
                    fornecedorGravado),
              "2|53.00");
    const QString copia = servidor.filePath(QStringLiteral("Arquivo_XML_Compra/Empresa_%1/%2.xml")
                                                .arg(EmpresaAtual, 3, 10, QLatin1Char('0'))
                                                .arg(chave));
    EXPECT_EQ(Conteudo(copia), bytes);
    EXPECT_FALSE(QFile::exists(lido));

    // The supplier's next file: both items found by themselves, no dialog.
    o.numero = 1235;
    const QString proximo = arquivo(QStringLiteral("proxima.xml"), exemplo_xml::nfe(o));
    tela.escolherArquivoXml = [proximo] { return proximo; };
    d.clear();
    d.answer(ui::Button::Yes); // import
    telasteste::entrar(tela.edtmodelo_documento_fiscal->codeEdit(), QStringLiteral("55"));
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u) << qPrintable(d.lastText());
    const int segundo = tela.edtnumero->text().trimmed().toInt();
    EXPECT_NE(segundo, numero);
    EXPECT_EQ(linha("SELECT LIST(MATERIA_PRIMA, ' ') FROM (SELECT MATERIA_PRIMA FROM IT_ENTRADA WHERE EMPRESA = :E "
                    "AND NUMERO = :N ORDER BY SEQ)",
                    segundo),
              QStringLiteral("%1 %2").arg(Parafuso).arg(Porca).toStdString());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PRODUTO_GRADE_FORNECEDOR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
}

// The relate dialog on an item without a match: "Editar" and "Confirmar"
// refuse without a product, "Pesquisar" takes the material chosen in the
// lookup, an inactive one is refused until edited; "Novo" (a mirrored
// import) registers the item as a material and relates it at once.
TEST_P(ImportacaoXmlPonta, RelateDialogEditsLooksUpAndRegistersMaterials)
{
    BuscaProduto busca(banco, EmpresaAtual, OpcoesBuscaProduto::daEmpresaAtual());
    ItemDocumentoXml item;
    item.produto = QStringLiteral("FORN-9");
    item.descricao = QStringLiteral("ARRUELA LISA");
    item.unidadeConsumo = QStringLiteral("pcs");
    item.ncm = QStringLiteral("73181500");
    item.origem = QStringLiteral("0");
    item.cstIcms = QStringLiteral("00");
    busca.itemAtual = {item, 50, QStringLiteral("FORNECEDORA")};
    busca.relacionar = [](BuscaProduto& b) { return RelacionarProdutoXml(b, QStringLiteral("Importando item: 1/1")); };
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, 50, 'FORNECEDORA', '1')",
             {{"E", EmpresaAtual}});

    ScriptedDialogs d;
    d.onDialog([&](QDialog& dlg) {
        auto* pesquisa = dlg.findChild<QLineEdit*>(QStringLiteral("edtpesquisa"));
        auto* cadastro = dlg.findChild<QLineEdit*>(QStringLiteral("edtcadastro"));
        auto* inativo = dlg.findChild<QLabel*>(QStringLiteral("lbinativo"));
        EXPECT_TRUE(pesquisa->text().isEmpty());
        // Nothing shown: neither edited nor related.
        d.answerOk();
        Botao(dlg, QStringLiteral("Editar"))->click();
        EXPECT_EQ(d.lastText().toStdString(), "Informe o produto para poder alterá-lo.");
        d.answerOk();
        Botao(dlg, QStringLiteral("Confirmar"))->click();
        EXPECT_EQ(d.lastText().toStdString(), "Para confirmar, é necessário informar o produto que deseja relacionar.");
        // F4 in the search field: the material lookup; the inactive one chosen.
        d.onDialog([](QDialog& l) {
            auto& consulta = dynamic_cast<Tfrmcons_materia_prima&>(l);
            consulta.show();
            QApplication::processEvents();
            consulta.cbinativo->click();
            JanelaConsulta& j = consulta.janela();
            for (int i = 0; i < j.rowCount(); ++i)
                if (j.value(i, j.columnIndex(QStringLiteral("CADASTRO"))).toInt() == Inativo)
                    j.setCurrentRow(i);
            consulta.escolher();
            return l.result();
        });
        pesquisa->setFocus();
        QTest::keyClick(pesquisa, Qt::Key_F4);
        EXPECT_EQ(pesquisa->text(), QString::number(Inativo));
        EXPECT_EQ(cadastro->text(), QString::number(Inativo));
        EXPECT_FALSE(inativo->isHidden());
        d.answerOk();
        Botao(dlg, QStringLiteral("Confirmar"))->click();
        EXPECT_EQ(d.lastText().toStdString(), "Produto inativo... Clique em \"Editar\" e ative o produto para conseguir relacioná-lo.");
        // "Editar" (F3) opens the register on it for editing; activated
        // meanwhile, it is shown active and relates.
        bool editou = false;
        telasteste::aoAbrirModal([&](QWidget* janela) {
            auto* registro = qobject_cast<TfrmCadastroBase*>(janela);
            editou = CadastroEdicaoXml && !CadastroNovoXml && registro &&
                     registro->query1->field("CADASTRO").asInt() == Inativo;
            executar("UPDATE PRODUTO SET INATIVO = '1' WHERE EMPRESA = :E AND CADASTRO = :P",
                     {{"E", EmpresaAtual}, {"P", Inativo}});
            janela->close();
        });
        QTest::keyClick(pesquisa, Qt::Key_F3);
        EXPECT_TRUE(editou);
        EXPECT_FALSE(CadastroEdicaoXml);
        EXPECT_TRUE(inativo->isHidden());
        Botao(dlg, QStringLiteral("Confirmar"))->click();
        return dlg.result();
    });
    ASSERT_TRUE(busca.relacionarItemXml());
    EXPECT_EQ(busca.linhaAtual()->cadastro, Inativo);
    EXPECT_EQ(ler("SELECT PRODUTO || '|' || FORNECEDOR || '|' || CODIGO_BARRA || '|' || DESCRICAO_FORNECEDOR FROM "
                  "PRODUTO_GRADE_FORNECEDOR WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("%1|50|FORN-9|ARRUELA LISA").arg(Inativo));

    // A mirrored import: the dialog registers the item as a material of its
    // own and relates it, without being shown.
    executar("UPDATE PARSIS SET GRAVA_ESPELHO_XML_COMPRA = '2', USA_GRUPO_FAMILIA_MATERIAL = '2' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    BuscaProduto espelho(banco, EmpresaAtual, OpcoesBuscaProduto::daEmpresaAtual());
    item.produto = QStringLiteral("FORN-10");
    espelho.itemAtual = {item, 50, QStringLiteral("FORNECEDORA")};
    ASSERT_TRUE(RelacionarProdutoXml(espelho, QStringLiteral("Importando item: 1/1")));
    const QString novo = ler("SELECT MAX(CADASTRO) FROM PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    EXPECT_EQ(ler("SELECT REFERENCIA || '|' || DESCRICAO || '|' || UNIDADE || '|' || TRIBUTO FROM PRODUTO WHERE "
                  "EMPRESA = :E AND CADASTRO = :P",
                  {{"E", EmpresaAtual}, {"P", novo}}),
              "FORN-10|ARRUELA LISA|PCS|000");
    EXPECT_EQ(QString::number(espelho.linhaAtual()->cadastro), novo);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PRODUTO_GRADE_FORNECEDOR WHERE EMPRESA = :E AND PRODUTO = :P AND CODIGO_BARRA "
                  "= 'FORN-10'",
                  {{"E", EmpresaAtual}, {"P", novo}}),
              "1");
    // The hand-over to the register is back to its start.
    EXPECT_FALSE(CadastroNovoXml);
    EXPECT_TRUE(MaterialXml.ProdutoXml.isEmpty());
}

KELMARIS_ON_BOTH_ENGINES(ImportacaoXmlPonta);
