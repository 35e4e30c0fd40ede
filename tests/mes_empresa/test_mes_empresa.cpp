// A company's month from end to end, on each engine, each step by the rules
// its screens call: the registrations; a purchase order billed by the
// supplier's NF-e file, imported, matched and closed; a production order
// taking the sheet and entering the cabinets; a quote made into an order,
// invoiced with its due dates and authorised; boletos sent in a remittance
// batch and settled by the bank's return with its fees; the supplier paid by
// a cheque that clears. After every step the
// invariants that cross subsystems hold, and a second month in the same
// database keeps them.
#include "tests/support/mes_empresa/passos_mes.h"
#include "tests/support/mes_empresa/passos_fiscais.h"
#include "tests/support/mes_empresa/passos_relatorios.h"
#include "tests/support/mes_empresa/passos_telas.h"
#include "tests/support/mes_empresa/tempo_mes.h"

#include "invoice/impressao_nota.h"
#include "invoice/umov_nota_fiscal_venda.h"
#include "frames/grade_detalhe.h"
#include "purchase_invoice/editor_itens_entrada.h"
#include "purchase_invoice/telas_purchase_invoice.h"
#include "purchase_invoice/ucons_nota_fiscal_compra_pedidos_pendentes.h"
#include "purchase_invoice/umov_nota_fiscal_compra.h"
#include "invoice_flow/telas_invoice_flow.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_pedido_venda.h"
#include "invoice_flow/umov_nota_fiscal_venda_opcao_importacao.h"
#include "invoice_flow/umov_nota_fiscal_venda_vencimento.h"
#include "reports/sales_analysis/urel_mapa_nota_fiscal_venda_por_cliente.h"
#include "reports/titles/urel_mapa_contas_receber_em_aberto_resumido.h"
#include "services/programas_companheiros.h"
#include "tests/support/telas_teste.h"

#include "collection_engine/arquivo_banco.h"
#include "collection_engine/layout_cnab.h"
#include "collection_engine/layouts_remessa.h"
#include "frames/dialogos.h"
#include "invoice/chave_acesso.h"
#include "platform/mail/desktop_mail.h"
#include "purchase_invoice/regras_nota_compra.h"
#include "frames/menu_principal.h"
#include "services/funcoes_texto.h"
#include "services/mensagem_programas.h"
#include "services/inscricao_estadual.h"
#include "services/relogio.h"
#include "printing/documentos_financeiros.h"
#include "printing/uimprimir_dos.h"
#include "receivables/umov_receita.h"
#include "services/udm.h"
#include "treasury/ucad_conta_corrente.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/companheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/validador_fiscal/validador_fiscal.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <utility>
#include <QTemporaryDir>

namespace mes_empresa_teste {

QByteArray Fixture(const QString& nome)
{
    return testearquivos::ler(qEnvironmentVariable("KELMARIS_SOURCE_DIR") + QStringLiteral("/tests/mes_empresa/") +
                              nome);
}

// The supplier's file of a later month: the same goods under the next
// invoice number for the next purchase order, issued, shipped and due that
// many months later (the access key's year and month with them).
QByteArray FixtureDoMes(int mes)
{
    QByteArray x = Fixture(QStringLiteral("nfe_fornecedor.xml"));
    if (mes == 0)
        return x;
    const int nota = 4321 + mes;
    const QDate emissao = QDate(2026, 12, 2).addMonths(mes);
    const QString chave = MontarChaveAcesso(42, emissao.toString(QStringLiteral("yyMM")),
                                            QStringLiteral("11222333000181"), QStringLiteral("55"), 1, nota, 1,
                                            12345678);
    x.replace("42261211222333000181550010000043211123456780", chave.toLatin1());
    x.replace("<cDV>0</cDV>", "<cDV>" + chave.right(1).toLatin1() + "</cDV>");
    x.replace("<nNF>4321</nNF>", "<nNF>" + QByteArray::number(nota) + "</nNF>");
    x.replace("<nFat>4321</nFat>", "<nFat>" + QByteArray::number(nota) + "</nFat>");
    x.replace("<xPed>1</xPed>", "<xPed>" + QByteArray::number(mes + 1) + "</xPed>");
    x.replace("2026-12-02T", emissao.toString(Qt::ISODate).toLatin1() + 'T');
    x.replace("<dVenc>2027-01-01</dVenc>",
              "<dVenc>" + QDate(2027, 1, 1).addMonths(mes).toString(Qt::ISODate).toLatin1() + "</dVenc>");
    return x;
}

} // namespace mes_empresa_teste

using namespace mes_empresa_teste;
namespace me = mes_empresa;

class MesEmpresa : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        PastaServidor = pasta.filePath(QStringLiteral("servidor"));
        QDir().mkpath(PastaServidor);
        DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 12, 2), QTime(14, 0)); });
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        mail::setDesktopMailProgram({});
        PastaServidor.clear();
        TesteComModulo::TearDown();
    }
    // The electronic-invoice stand-in, started on each invoice as "Gerar
    // NF-e" starts it, authorises it (a station of the test's engine beside
    // the test's own connection).
    std::function<int(int)> autorizador()
    {
        if (!nfe) {
            nfe = std::make_unique<CompanheiroTeste>(QStringLiteral(COMPANHEIRO_DOCUMENTOS), engine());
            nfe->escrever(QStringLiteral("NFe.autorizar"), QString());
        }
        return [this](int nota) { return nfe->gerar(nota); };
    }
    std::unique_ptr<CompanheiroTeste> nfe;
    // The user's mail program: a stand-in that takes what it is given.
    QString programaEmail()
    {
        const QString programa = pasta.filePath(QStringLiteral("xdg-email"));
        testearquivos::escrever(programa, "#!/bin/sh\nexit 0\n", true);
        return programa;
    }
    // Step 5's first half: the invoice's boletos sent to the user's mail
    // program (the destination answered "E-mail"), the account's remittance
    // batch written and read against the bank's published layout.
    me::Remessa enviarBoletos(testsupport::ScriptedDialogs& dialogos, int nota)
    {
        mail::setDesktopMailProgram(programaEmail());
        dialogos.onDialog(relatoriosteste::destinoEmail());
        const me::Remessa remessa = me::EnviarBoletos(banco, EmpresaAtual, nota);
        mail::setDesktopMailProgram({});
        const QStringList linhas = LerArquivoBanco(remessa.arquivo);
        EXPECT_EQ(linhas.size(), remessa.boletos.size() + 2); // header, the titles, trailer
        const layout_cnab::Layout* tabela = TabelaRemessa(QStringLiteral("237"), laCNAB400);
        EXPECT_NE(tabela, nullptr);
        if (tabela)
            for (const layout_cnab::Falha& f : layout_cnab::ValidarArquivo(*tabela, linhas))
                ADD_FAILURE() << f.Mensagem().toStdString();
        return remessa;
    }
    QTemporaryDir pasta;
    std::string valor(const QString& sql) { return ler(sql, {{"E", EmpresaAtual}}).toStdString(); }
    // Step 7: the SPED Fiscal and SINTEGRA of the month written as their
    // screens write them, clean under the layout validators, and their key
    // records the month's entries and billed invoices as stored.
    me::LivrosFiscais livrosFiscais(const QDate& mes, int inventario = 0)
    {
        const me::LivrosFiscais l = me::EscreverLivrosFiscais(banco, EmpresaAtual, mes, inventario);
        EXPECT_EQ(l.recusasSped, QStringList()) << l.recusasSped.join('\n').toStdString();
        EXPECT_FALSE(l.sped.isEmpty());
        EXPECT_FALSE(l.sintegra.isEmpty());
        EXPECT_TRUE(l.achadosSped.isEmpty()) << l.achadosSped.join('\n').toStdString();
        EXPECT_TRUE(l.achadosSintegra.isEmpty()) << l.achadosSintegra.join('\n').toStdString();
        const QStringList divergencias = me::ConferirLivrosFiscais(banco, EmpresaAtual, mes, l);
        EXPECT_TRUE(divergencias.isEmpty()) << divergencias.join('\n').toStdString();
        return l;
    }
    // The SINTEGRA lines of a record type whose field `campo` holds `valor`.
    static QStringList registrosSintegra(const QByteArray& arquivo, const char* tipo, const char* campo,
                                         const QString& valor)
    {
        QStringList r;
        for (const QByteArray& l : arquivo.split('\n')) {
            const QString t = QString::fromLatin1(l.trimmed());
            if (t.startsWith(QLatin1String(tipo)) && validador::CampoSintegra(t, QLatin1String(campo)) == valor)
                r << t;
        }
        return r;
    }
    static std::string campo(const QString& linha, const char* nome)
    {
        return validador::CampoSintegra(linha, QLatin1String(nome)).trimmed().toStdString();
    }
    // Stands for rows a new installation writes (the tax situation codes a
    // purchase item names), which the user does not register.
    void linhasDaInstalacao()
    {
        for (const auto& [tabela, codigo, descricao] :
             {std::tuple{"TRIBUTO", "000", "TRIBUTADA INTEGRALMENTE"},
              std::tuple{"TRIBUTO_IPI", "49", "OUTRAS ENTRADAS"}})
            executar(QStringLiteral("UPDATE OR INSERT INTO %1 (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, :D) "
                                    "MATCHING (EMPRESA, CADASTRO)")
                         .arg(QLatin1String(tabela)),
                     {{"E", EmpresaAtual}, {"C", QString::fromLatin1(codigo)}, {"D", QString::fromLatin1(descricao)}});
    }
    // The order billed on the invoice screen into invoice 1 with its
    // receivable titles, handed to the companion and authorised.
    void faturarNaTela(int pedido);
    // The supplier's invoice 777 typed by hand against the purchase order
    // and closed into stock and a payable.
    void lancarCompraNaTela(int pedidoCompra);
    // The open receivables and the invoices by customer, as a user opens
    // them after the sale: both list invoice 1 and its titles.
    void conferirMapasDaVenda();
    void invariantes(const char* passo)
    {
        const QStringList quebras = me::ConferirInvariantes(banco, EmpresaAtual);
        EXPECT_TRUE(quebras.isEmpty()) << passo << ":\n" << quebras.join('\n').toStdString();
    }
};

TEST_P(MesEmpresa, PurchaseProductionAndSaleKeepTheLedgersTogether)
{
    // The whole path's time with its checks, printed at the end on each engine.
    const me::TempoDoMes tempo(engine() == testsupport::Engine::Server ? "server" : "embedded");
    testsupport::ScriptedDialogs dialogos;
    // 1. Registrations.
    me::Registrar(banco, EmpresaAtual);
    dm->AbrirParametrosEmpresa();
    invariantes("registrations");
    // The company, its parties and its boleto account hold CNPJs whose check
    // digits the tax authorities' and the bank's readers accept.
    const QStringList cnpjs =
        ler("SELECT LIST(C, ' ') FROM (SELECT CNPJ C FROM PARSIS WHERE EMPRESA = :E UNION ALL SELECT CNPJ_CPF FROM "
            "FORNECEDOR WHERE EMPRESA = :E AND CNPJ_CPF IS NOT NULL UNION ALL SELECT CNPJ_CPF FROM CLIENTE WHERE EMPRESA "
            "= :E UNION ALL SELECT CNPJ_CPF FROM TRANSPORTADORA WHERE EMPRESA = :E UNION ALL SELECT CNPJ_CPF_BOLETO FROM "
            "CONTA WHERE EMPRESA = :E AND CNPJ_CPF_BOLETO IS NOT NULL)",
            {{"E", EmpresaAtual}})
            .split(' ', Qt::SkipEmptyParts);
    // (The carrier's screen registered its supplier: six.)
    EXPECT_EQ(cnpjs.size(), 6) << cnpjs.join(' ').toStdString();
    for (const QString& cnpj : cnpjs)
        EXPECT_TRUE(ValidarDigitoCnpj(ChaveAcesso::Caracteres(cnpj))) << cnpj.toStdString();
    // Their state registrations are valid in their states, as the party
    // screens require and the fiscal files carry them.
    const QStringList inscricoes =
        ler("SELECT LIST(UF || ':' || IE, ' ') FROM (SELECT ESTADO UF, IE FROM PARSIS WHERE EMPRESA = :E UNION ALL "
            "SELECT C.ESTADO, F.IE_RG FROM FORNECEDOR F JOIN CIDADE C ON C.CADASTRO = F.CIDADE WHERE F.EMPRESA = :E "
            "AND F.IE_RG IS NOT NULL UNION ALL SELECT ESTADO, IE_RG FROM CLIENTE WHERE EMPRESA = :E UNION ALL SELECT "
            "ESTADO, IE_RG FROM TRANSPORTADORA WHERE EMPRESA = :E)",
            {{"E", EmpresaAtual}})
            .split(' ', Qt::SkipEmptyParts);
    EXPECT_EQ(inscricoes.size(), 5) << inscricoes.join(' ').toStdString();
    for (const QString& inscricao : inscricoes)
        EXPECT_TRUE(ValidarInscricaoEstadual(inscricao.section(':', 0, 0),
                                             ExtrairAlfanumericos(inscricao.section(':', 1))))
            << inscricao.toStdString();
    // The customer and the carrier as their screens store them: the
    // customer's city by its code and name, its kind of person; the carrier
    // linked to the supplier its screen registered (numbered after the bank).
    EXPECT_EQ(valor("SELECT CODIGO_CIDADE || '|' || CIDADE || '|' || ESTADO || '|' || PAIS || '|' || TIPO_PESSOA || "
                    "'|' || ENQUADRAMENTO_TRIBUTARIO FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = 20"),
              "4106902|CURITIBA|PR|1058|Jurídica|Lucro Real");
    EXPECT_EQ(valor("SELECT T.CIDADE || '|' || T.ESTADO || '|' || T.FORNECEDOR || '|' || F.CNPJ_CPF || '|' || F.CIDADE "
                    "|| '|' || F.TIPO_FORNECEDOR FROM TRANSPORTADORA T JOIN FORNECEDOR F ON F.EMPRESA = T.EMPRESA AND "
                    "F.CADASTRO = T.FORNECEDOR WHERE T.EMPRESA = :E AND T.CADASTRO = 30"),
              "CURITIBA|PR|51|33.444.555/0001-81|4106902|1");
    // The cabinet is a finished product, as the product screen makes a new item.
    EXPECT_EQ(valor("SELECT CLASSIFICACAO_PRODUTO || '|' || TIPO_PRODUTO || '|' || TIPO_ITEM_PRODUTO FROM PRODUTO WHERE "
                    "EMPRESA = :E AND CADASTRO = 200"),
              "Acabado|2|4");
    // The items as their screens store them: the sheet a material only, of
    // its structure node, with its bar code; the cabinet in its group and
    // subgroup, made of 12.5 kg of sheet; each save in the system history.
    EXPECT_EQ(valor("SELECT TIPO_PRODUTO || '|' || TIPO_MATERIA_PRIMA || '|' || ESTRUTURA || '|' || UNIDADE_COMPRA || "
                    "'|' || (SELECT LIST(CODIGO_BARRA) FROM PRODUTO_CODIGO_BARRA B WHERE B.EMPRESA = P.EMPRESA AND "
                    "B.PRODUTO = P.CADASTRO) FROM PRODUTO P WHERE EMPRESA = :E AND CADASTRO = 100"),
              "1|2|01.01.01.001|KG|7891234567895");
    EXPECT_EQ(valor("SELECT G.DESCRICAO || '|' || S.DESCRICAO || '|' || C.MATERIA_PRIMA || '|' || CAST(C.QUANTIDADE AS NUMERIC(15,3)) FROM "
                    "PRODUTO P JOIN GRUPO_PRODUTO G ON G.EMPRESA = P.EMPRESA AND G.CADASTRO = P.GRUPO JOIN "
                    "SUBGRUPO_PRODUTO S ON S.EMPRESA = P.EMPRESA AND S.GRUPO = P.GRUPO AND S.CADASTRO = P.SUBGRUPO JOIN "
                    "PRODUTO_COMPOSICAO C ON C.EMPRESA = P.EMPRESA AND C.PRODUTO = P.CADASTRO WHERE P.EMPRESA = :E "
                    "AND P.CADASTRO = 200"),
              "MOVEIS DE ACO|ARMARIOS|100|12.500");
    const std::string inclusoes = valor("SELECT LIST(REFERENCIA, ';') FROM (SELECT REFERENCIA FROM LOG_SISTEMA WHERE "
                                        "EMPRESA = :E AND STATUS = 'Inclusão' ORDER BY NUMERO)");
    EXPECT_NE(inclusoes.find("CHAPAS DE ACO ( 01.01.01.001 );CHAPA DE ACO 2MM ( 100 );MOVEIS DE ACO ( 1 );ARMARIOS ( 1 );"
                             "ARMARIO DE ACO 2 PORTAS ( 200 )"),
              std::string::npos)
        << inclusoes;

    // 2. Purchase: 100 kg of sheet at 5.00, the order billed by the entry.
    const me::Compra compra = me::Comprar(banco, EmpresaAtual, Fixture("nfe_fornecedor.xml"), 100, 5);
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    EXPECT_EQ(compra.pedido, 1); // the file's xPed
    EXPECT_EQ(valor("SELECT STATUS || '|' || FORNECEDOR || '|' || NOTA || '|' || CAST(TOTAL AS NUMERIC(15,2)) FROM "
                    "ENTRADA WHERE EMPRESA = :E"),
              "Lançada|10|4321|500.00");
    // The model typed before the file was read, and the regular situation of a new entry.
    EXPECT_EQ(valor("SELECT MODELO_DOCUMENTO_FISCAL || '|' || SITUACAO_DOCUMENTO_FISCAL FROM ENTRADA WHERE EMPRESA = :E"),
              "55|0");
    EXPECT_EQ(valor("SELECT CAST(SALDO AS NUMERIC(15,3)) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 100"),
              "100");
    // Costs: the entry is the material's last purchase; its cost is the
    // price less the 12% ICMS credited (5.00 - 0.60).
    EXPECT_EQ(valor("SELECT CAST(COMPRA_PRECO AS NUMERIC(15,2)) || '|' || COMPRA_ENTRADA || '|' || "
                    "CAST(COMPRA_ULTIMO_CUSTO AS NUMERIC(15,4)) || '|' || CAST(COMPRA_CUSTO_MEDIO AS NUMERIC(15,4)) "
                    "FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 100"),
              "5.00|" + std::to_string(compra.entrada) + "|4.4000|4.4000");
    EXPECT_EQ(valor("SELECT LIST(CAST(VALOR AS NUMERIC(15,2)) || '@' || CAST(VENCIMENTO AS DATE), ' ') FROM PAGAR "
                    "WHERE EMPRESA = :E AND FORNECEDOR = 10"),
              "500.00@2027-01-01");
    EXPECT_EQ(valor("SELECT CAST(QUANTIDADE_FATURADA AS NUMERIC(15,3)) FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E"),
              "100");
    // The order's header as its screen stored it: the supplier, freight and term typed, issued today.
    EXPECT_EQ(valor("SELECT STATUS || '|' || FORNECEDOR || '|' || TIPO_FRETE || '|' || DIAS_01 || '|' || CAST(EMISSAO "
                    "AS DATE) || '|' || CAST(TOTAL AS NUMERIC(15,2)) FROM PEDIDO_COMPRA WHERE EMPRESA = :E"),
              "Faturado|10|1|30|2026-12-02|500.00");
    invariantes("purchase");

    // 3. Production: four cabinets, 12.5 kg of sheet each.
    const me::Producao producao = me::Produzir(banco, EmpresaAtual, 4);
    EXPECT_EQ(valor("SELECT LIST(CADASTRO || ':' || CAST(SALDO AS NUMERIC(15,3)), ' ') FROM (SELECT CADASTRO, SALDO FROM "
                    "PRODUTO WHERE EMPRESA = :E ORDER BY CADASTRO)"),
              "100:50.000 200:4.000");
    // Both ways in the ledger: the sheet out by the requisition, the cabinets in by the write-off.
    EXPECT_EQ(valor("SELECT LIST(PRODUTO || ':' || CAST(COALESCE(ENTRADA, 0) AS NUMERIC(15,3)) || ':' || "
                    "CAST(COALESCE(SAIDA, 0) AS NUMERIC(15,3)), ' ') FROM (SELECT * FROM MOVIMENTACAO_ESTOQUE WHERE "
                    "EMPRESA = :E ORDER BY NUMERO)"),
              "100:100.000:0.000 100:0.000:50.000 200:4.000:0.000");
    EXPECT_EQ(valor("SELECT O.STATUS || '|' || (SELECT LIST(PRODUTO || ':' || CAST(COALESCE(QUANTIDADE_BAIXADA, 0) AS "
                    "NUMERIC(15,3)), ' ') FROM (SELECT * FROM IT_ORDEM_PRODUCAO I WHERE I.EMPRESA = O.EMPRESA AND "
                    "I.NUMERO = O.NUMERO ORDER BY I.SEQ)) "
                    "FROM ORDEM_PRODUCAO O WHERE O.EMPRESA = :E AND O.NUMERO = " + QString::number(producao.ordem)),
              "Fechada|200:4.000 100:50.000");
    // Closed by the write-off, which enters the cabinets and takes nothing
    // out: the order's exits were never posted, so later item changes
    // correct none (only "Fechar" marks them).
    EXPECT_EQ(valor("SELECT COALESCE(ESTOQUE_BAIXADO, '<null>') FROM ORDEM_PRODUCAO WHERE EMPRESA = :E"), "<null>");
    // The headers as their screens stored them: the order of today moving
    // stock, the requisition by the employee typed, naming the order.
    EXPECT_EQ(valor("SELECT CAST(EMISSAO AS DATE) || '|' || NUMERO_ORDEM_PRODUCAO || '|' || MOVIMENTA_ESTOQUE FROM "
                    "ORDEM_PRODUCAO WHERE EMPRESA = :E"),
              "2026-12-02|02/12|2");
    EXPECT_EQ(valor("SELECT CAST(R.EMISSAO AS DATE) || '|' || R.FUNCIONARIO || '|' || R.USUARIO_SISTEMA || '|' || "
                    "COALESCE(R.STATUS, '<null>') || '|' || I.NUMERO_ORDEM_PRODUCAO FROM REQUISICAO_MATERIAL R JOIN "
                    "IT_REQUISICAO_MATERIAL I ON I.EMPRESA = R.EMPRESA AND I.NUMERO = R.NUMERO WHERE R.EMPRESA = :E"),
              "2026-12-02|60|1|Pendente|" + std::to_string(producao.ordem));
    invariantes("production");

    // 4. Sale: three cabinets at 450.00, quoted, ordered with the terms of
    // 28 and 56 days, invoiced whole and authorised.
    const me::Venda venda = me::Vender(banco, EmpresaAtual, 3, 450, autorizador());
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    EXPECT_EQ(valor("SELECT STATUS || '|' || CLIENTE || '|' || CAST(TOTAL AS NUMERIC(15,2)) FROM NOTA WHERE EMPRESA = :E"),
              "NFE Autorizada|20|1350.00");
    EXPECT_EQ(valor("SELECT CAST(SALDO AS NUMERIC(15,3)) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 200"), "1");
    // The quote approved on its screen, dated by the station's day; billed, it is "Faturado".
    EXPECT_EQ(valor("SELECT STATUS || '|' || CAST(DATA_APROVACAO AS DATE) FROM ORCAMENTO WHERE EMPRESA = :E AND NUMERO "
                    "= " + QString::number(venda.orcamento)),
              "Faturado|2026-12-02");
    // Two instalments, each carrying the representative's 5% on the invoice.
    EXPECT_EQ(valor("SELECT LIST(DOCUMENTO || ':' || CAST(VENCIMENTO AS DATE) || ':' || CAST(VALOR AS NUMERIC(15,2)) || "
                    "':' || CAST(SALDO AS NUMERIC(15,2)) || ':' || CAST(COALESCE(VALOR_COMISSAO_FATURA, 0) AS "
                    "NUMERIC(15,2)), ' ') FROM (SELECT * FROM RECEBER WHERE EMPRESA = :E ORDER BY SEQ)"),
              "NF:2026-12-30:675.00:675.00:33.75 NF:2027-01-27:675.00:675.00:33.75");
    // The order billed once, by the items picked from it; authorised, it is "Faturado".
    EXPECT_EQ(valor("SELECT P.STATUS || '|' || CAST(I.QUANTIDADE_FATURADA AS NUMERIC(15,3)) FROM PEDIDO_VENDA P JOIN "
                    "IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO WHERE P.EMPRESA = :E AND "
                    "P.NUMERO = " + QString::number(venda.pedido)),
              "Faturado|3.000");
    // The carrier, freight modality (CIF) and payment indicator (in
    // instalments) typed on the order, carried into the invoice the NF-e is
    // made of.
    EXPECT_EQ(valor("SELECT LIST(TRANSPORTADORA || ':' || MODALIDADE_FRETE || ':' || INDICADOR_FORMA_PAGAMENTO, ' ') "
                    "FROM (SELECT TRANSPORTADORA, MODALIDADE_FRETE, INDICADOR_FORMA_PAGAMENTO FROM PEDIDO_VENDA WHERE "
                    "EMPRESA = :E UNION ALL SELECT TRANSPORTADORA, MODALIDADE_FRETE, INDICADOR_FORMA_PAGAMENTO FROM NOTA "
                    "WHERE EMPRESA = :E)"),
              "30:0:1 30:0:1");
    invariantes("sale");

    // 5. Collection: boletos for the two titles, sent to the user's mail
    // program; the account's remittance batch read against the bank's
    // published layout; the bank's return pays both, each less a 1.50 fee.
    const me::Remessa remessa = enviarBoletos(dialogos, venda.nota);
    ASSERT_EQ(remessa.boletos.size(), 2);
    EXPECT_EQ(valor("SELECT LIST(BOLETO_STATUS || ':' || BOLETO_LOTE) FROM (SELECT * FROM RECEBER WHERE EMPRESA = :E "
                    "ORDER BY SEQ)"),
              "Enviado:1,Enviado:1");
    invariantes("remittance");
    DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 12, 31), QTime(9, 0)); });
    const me::Baixa baixa = me::BaixarRetornoBanco(
        banco, me::RetornoBradesco({{remessa.boletos[0], 67500, 67500, 150}, {remessa.boletos[1], 67500, 67500, 150}},
                                   QDate(2026, 12, 30)));
    EXPECT_EQ(baixa.baixados, 2);
    EXPECT_DOUBLE_EQ(baixa.tarifas, 3.0);
    EXPECT_EQ(valor("SELECT LIST(CAST(SALDO AS NUMERIC(15,2)) || ':' || CAST(VALOR_RECEBIDO AS NUMERIC(15,2))) FROM "
                    "(SELECT * FROM RECEBER WHERE EMPRESA = :E ORDER BY SEQ)"),
              "0.00:675.00,0.00:675.00");
    // The fee, a paid payable of the bank; the account moved by what the bank credited.
    EXPECT_EQ(valor("SELECT LIST(DOCUMENTO || ':' || FORNECEDOR || ':' || CAST(VALOR AS NUMERIC(15,2)) || ':' || "
                    "CAST(SALDO AS NUMERIC(15,2))) FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'TR'"),
              "TR:50:3.00:0.00");
    EXPECT_EQ(valor("SELECT CAST(SALDO AS NUMERIC(15,2)) FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 2"), "1347");
    invariantes("return");
    DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 12, 2), QTime(14, 0)); });

    // 6. The supplier's title paid by cheque (leaf 101), cleared ten days later.
    const int cheque = me::PagarComCheque(banco, EmpresaAtual, 101, 10);
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    EXPECT_EQ(valor("SELECT CAST(SALDO AS NUMERIC(15,2)) || '|' || (SELECT LIST(CAST(I.VALOR AS NUMERIC(15,2)) || ':' || "
                    "I.FORMA_PAGAMENTO || ':' || I.CHEQUE_EMITIDO) FROM IT_PAGAR I WHERE I.EMPRESA = P.EMPRESA AND "
                    "I.NUMERO = P.NUMERO AND I.FORNECEDOR = P.FORNECEDOR) FROM PAGAR P WHERE P.EMPRESA = :E"),
              "0.00|500.00:7:" + std::to_string(cheque));
    EXPECT_EQ(valor("SELECT STATUS || '|' || CAST(TOTAL AS NUMERIC(15,2)) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND "
                    "NUMERO = " + QString::number(cheque)),
              "Baixado|500.00");
    // The account moved only when the bank paid the cheque.
    EXPECT_EQ(valor("SELECT CAST(C.SALDO AS NUMERIC(15,2)) || '|' || (SELECT LIST(CAST(I.DATA AS DATE) || ':' || "
                    "CAST(COALESCE(I.DEBITO, 0) AS NUMERIC(15,2))) FROM IT_CONTA I WHERE I.EMPRESA = C.EMPRESA AND "
                    "I.CONTA = C.CADASTRO) FROM CONTA C WHERE C.EMPRESA = :E AND C.CADASTRO = 1"),
              "-500.00|2026-12-12:500.00");
    invariantes("cheque");

    // 7. December's SPED Fiscal and SINTEGRA: the entry (100 kg at 5.00,
    // ICMS 12% credited) and, once authorised, the invoice (3 x 450.00,
    // ICMS 18% debited); a pending invoice is no fiscal document yet.
    const bool autorizada = valor("SELECT STATUS FROM NOTA WHERE EMPRESA = :E") == "NFE Autorizada";
    // The closing inventory holds the month's balances: 50 kg of sheet at
    // its average cost, and the cabinet left (at no cost registered).
    const int inventario = me::InventariarMes(banco, EmpresaAtual, QDate(2026, 12, 1));
    EXPECT_EQ(valor("SELECT LIST(PRODUTO || ':' || CAST(QUANTIDADE AS NUMERIC(15,3)) || ':' || CAST(TOTAL AS "
                    "NUMERIC(15,2)), ' ') FROM (SELECT * FROM IT_INVENTARIO WHERE EMPRESA = :E AND NUMERO = " +
                    QString::number(inventario) + " ORDER BY PRODUTO)"),
              "100:50.000:220.00 200:1.000:0.00");
    const me::LivrosFiscais livros = livrosFiscais(QDate(2026, 12, 1), inventario);
    const QByteArray& sped = livros.conteudoSped;
    EXPECT_TRUE(sped.contains("|H005|31122026|220,00|01|")) << sped.constData();
    EXPECT_TRUE(sped.contains("|0200|100|CHAPA DE ACO 2MM|||KG|01|72085100|")) << sped.constData();
    EXPECT_TRUE(sped.contains("|C170|1|100||100,000|KG|500,00|0,00|0|000|2102|")) << sped.constData();
    EXPECT_TRUE(sped.contains("|C190|000|2102|12,00|500,00|500,00|60,00|")) << sped.constData();
    EXPECT_EQ(sped.contains("|C190|000|5101|18,00|1350,00|1350,00|243,00|"), autorizada) << sped.constData();
    EXPECT_EQ(sped.contains("|C100|1|0|"), autorizada) << sped.constData();
    const QStringList entrada = registrosSintegra(livros.conteudoSintegra, "50", "CNPJ", "11222333000181");
    ASSERT_EQ(entrada.size(), 1) << livros.conteudoSintegra.constData();
    EXPECT_EQ(campo(entrada[0], "EMITENTE") + campo(entrada[0], "UF") + campo(entrada[0], "CFOP") + "|" +
                  campo(entrada[0], "NUMERO") + "|" + campo(entrada[0], "VALOR_TOTAL") + "|" + campo(entrada[0], "VALOR_ICMS"),
              "TSC2102|004321|0000000050000|0000000006000");
    const QStringList faturada = registrosSintegra(livros.conteudoSintegra, "50", "CNPJ", "44555666000181");
    ASSERT_EQ(faturada.size(), autorizada ? 1 : 0) << livros.conteudoSintegra.constData();
    if (autorizada) {
        EXPECT_EQ(campo(faturada[0], "EMITENTE") + campo(faturada[0], "UF") + campo(faturada[0], "CFOP") + "|" +
                      campo(faturada[0], "VALOR_TOTAL") + "|" + campo(faturada[0], "VALOR_ICMS"),
                  "PPR5101|0000000135000|0000000024300");
        const QStringList itens = registrosSintegra(livros.conteudoSintegra, "54", "CNPJ", "44555666000181");
        ASSERT_EQ(itens.size(), 1);
        EXPECT_EQ(campo(itens[0], "CODIGO_PRODUTO") + "|" + campo(itens[0], "QUANTIDADE"), "200|00000003000");
    }
    invariantes("fiscal files");
    // 8. The month's reports: each total they print is the one the month's
    // rows give, and those are the figures of the month above.
    {
        concederAcesso(me::FormulariosRelatorios());
        const me::RelatoriosMes relatorios =
            me::ConferirRelatorios(banco, EmpresaAtual, QDate(2026, 12, 1), QDate(2026, 12, 31));
        EXPECT_TRUE(relatorios.Divergencias().isEmpty()) << relatorios.Divergencias().join('\n').toStdString();
        // The invoice is billed once authorised; until then no map lists it.
        const bool autorizada = valor("SELECT STATUS FROM NOTA WHERE EMPRESA = :E") == "NFE Autorizada";
        namespace f = me::figura;
        const std::pair<QString, QString> impressos[] = {
            {f::EstoqueInicial, "0,000"}, {f::EstoqueEntradas, "100,000"}, {f::EstoqueSaidas, "50,000"},
            {f::EstoqueFinal, "50,000"}, {f::EstoqueValor, "220,000"}, // at the last cost, 4.40
            {f::ProdutoPecas, "1,000"}, {f::ProdutoValor, "450,000"}, // 4 made, 3 sold, at the sale price
            {f::ReceberValor, "1.350,00"}, {f::ReceberRecebidoDosEmitidos, "1.350,00"}, {f::ReceberRecebido, "1.350,00"},
            {f::PagarValor, "503,00"}, {f::PagarSaldo, "0,00"}, {f::PagarPago, "503,00"}, // the sheet and the fees
            {f::FluxoReceitas, "1.350,00"}, {f::FluxoDespesas, "503,00"}, {f::FluxoSaldoInicial, "0,00"},
            {f::FluxoSaldoFinal, "847,00"}, {f::FluxoDiferenca, "0,00"}, {f::PrevisaoSaldoDisponivel, "847,00"},
            {f::VendasQuantidade, autorizada ? "3,000" : "sem dados"},
            {f::VendasTotal, autorizada ? "1.350,00" : "sem dados"},
            {f::ComprasQuantidade, "100,00"}, {f::ComprasTotal, "500,00"}};
        for (const auto& [nome, impresso] : impressos)
            EXPECT_EQ(relatorios.Impresso(nome), impresso) << nome.toStdString();
    }
}

// The same month run twice in one database, every step of it: the second
// month's purchase, production, sale, collection and cheque keep every
// invariant, and the balances carry on from the first.
TEST_P(MesEmpresa, ASecondMonthInTheSameDatabaseKeepsTheInvariants)
{
    testsupport::ScriptedDialogs dialogos;
    me::Registrar(banco, EmpresaAtual);
    dm->AbrirParametrosEmpresa();
    for (int mes : {0, 1}) {
        SCOPED_TRACE(mes);
        const QDate inicio = QDate(2026, 12, 2).addMonths(mes);
        DefinirRelogioEstacao([inicio] { return QDateTime(inicio, QTime(14, 0)); });
        const me::Compra compra = me::Comprar(banco, EmpresaAtual, FixtureDoMes(mes), 100, 5);
        EXPECT_EQ(compra.pedido, mes + 1);
        invariantes("purchase");
        me::Produzir(banco, EmpresaAtual, 4);
        invariantes("production");
        const me::Venda venda = me::Vender(banco, EmpresaAtual, 3, 450, autorizador());
        invariantes("sale");
        const me::Remessa remessa = enviarBoletos(dialogos, venda.nota);
        ASSERT_EQ(remessa.boletos.size(), 2);
        invariantes("remittance");
        // The bank pays both on the 30th of the sale's month (the first
        // instalment's due date), returned the next day.
        const QDate pagamento = QDate(2026, 12, 30).addMonths(mes);
        DefinirRelogioEstacao([pagamento] { return QDateTime(pagamento.addDays(1), QTime(9, 0)); });
        const QList<me::TituloRetorno> pagos{{remessa.boletos[0], 67500, 67500, 150},
                                             {remessa.boletos[1], 67500, 67500, 150}};
        const me::Baixa baixa = me::BaixarRetornoBanco(banco, me::RetornoBradesco(pagos, pagamento, mes + 1));
        EXPECT_EQ(baixa.baixados, 2);
        EXPECT_DOUBLE_EQ(baixa.tarifas, 3.0);
        invariantes("return");
        DefinirRelogioEstacao([inicio] { return QDateTime(inicio, QTime(14, 0)); });
        me::PagarComCheque(banco, EmpresaAtual, 101 + mes, 10);
        invariantes("cheque");
    }
    // The carry: each month leaves 50 kg of sheet and one cabinet, a batch
    // and a cheque of its own, and every title settled.
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    EXPECT_EQ(valor("SELECT LIST(CADASTRO || ':' || CAST(SALDO AS NUMERIC(15,3)), ' ') FROM (SELECT CADASTRO, SALDO FROM "
                    "PRODUTO WHERE EMPRESA = :E ORDER BY CADASTRO)"),
              "100:100.000 200:2.000");
    EXPECT_EQ(valor("SELECT (SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E) || '|' || (SELECT COUNT(*) FROM RECEBER "
                    "WHERE EMPRESA = :E) || '|' || (SELECT LIST(STATUS) FROM (SELECT STATUS FROM PEDIDO_COMPRA WHERE "
                    "EMPRESA = :E ORDER BY NUMERO)) FROM RDB$DATABASE"),
              "4|4|Faturado,Faturado");
    EXPECT_EQ(valor("SELECT LIST(STATUS) FROM (SELECT STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :E ORDER BY NUMERO)"),
              "Faturado,Faturado");
    EXPECT_EQ(valor("SELECT LIST(STATUS) FROM (SELECT STATUS FROM NOTA WHERE EMPRESA = :E ORDER BY NUMERO)"),
              "NFE Autorizada,NFE Autorizada");
    EXPECT_EQ(valor("SELECT LIST(BOLETO_LOTE || ':' || CAST(SALDO AS NUMERIC(15,2)), ' ') FROM (SELECT * FROM RECEBER "
                    "WHERE EMPRESA = :E ORDER BY NUMERO, SEQ)"),
              "1:0.00 1:0.00 2:0.00 2:0.00");
    EXPECT_EQ(valor("SELECT LIST(DOCUMENTO || ':' || CAST(VALOR AS NUMERIC(15,2)) || ':' || CAST(SALDO AS "
                    "NUMERIC(15,2)) || ':' || CAST(EMISSAO AS DATE), ' ') FROM (SELECT * FROM PAGAR WHERE EMPRESA = :E "
                    "ORDER BY EMISSAO, DOCUMENTO)"),
              "NF:500.00:0.00:2026-12-02 TR:3.00:0.00:2026-12-31 NF:500.00:0.00:2027-01-02 TR:3.00:0.00:2027-01-31");
    EXPECT_EQ(valor("SELECT LIST(NUMERO_CHEQUE || ':' || STATUS || ':' || CAST(TOTAL AS NUMERIC(15,2)), ' ') FROM "
                    "(SELECT * FROM CHEQUE_EMITIDO WHERE EMPRESA = :E ORDER BY NUMERO)"),
              "101:Baixado:500.00 102:Baixado:500.00");
    // The accounts: the boleto account credited twice what the bank paid
    // less its fees, the movement account debited by both cheques.
    EXPECT_EQ(valor("SELECT LIST(CADASTRO || ':' || CAST(SALDO AS NUMERIC(15,2)), ' ') FROM (SELECT * FROM CONTA WHERE "
                    "EMPRESA = :E ORDER BY CADASTRO)"),
              "1:-1000.00 2:2694.00");

    // 7. Each month's fiscal files hold that month's documents only;
    // January's SPED under the layout version of 2027.
    const me::LivrosFiscais dezembro = livrosFiscais(QDate(2026, 12, 1));
    const me::LivrosFiscais janeiro = livrosFiscais(QDate(2027, 1, 15));
    EXPECT_TRUE(dezembro.conteudoSped.contains("|55|00|1|4321|"));
    EXPECT_FALSE(dezembro.conteudoSped.contains("|4322|"));
    EXPECT_TRUE(janeiro.conteudoSped.startsWith("|0000|021|0|01012027|31012027|")) << janeiro.conteudoSped.left(80).constData();
    EXPECT_TRUE(janeiro.conteudoSped.contains("|55|00|1|4322|"));
    EXPECT_FALSE(janeiro.conteudoSped.contains("|4321|"));
    for (const auto& [livros, nota] : {std::pair{&dezembro, "004321"}, std::pair{&janeiro, "004322"}}) {
        const QStringList compras = registrosSintegra(livros->conteudoSintegra, "50", "CNPJ", "11222333000181");
        ASSERT_EQ(compras.size(), 1) << livros->conteudoSintegra.constData();
        EXPECT_EQ(campo(compras[0], "NUMERO"), nota);
    }
    EXPECT_NE(dezembro.sintegra, janeiro.sintegra);
    invariantes("fiscal files");
    // 8. Each month's reports agree with its rows, the second one's opening
    // stock being what the first one left.
    {
        concederAcesso(me::FormulariosRelatorios());
        const me::RelatoriosMes dezembro =
            me::ConferirRelatorios(banco, EmpresaAtual, QDate(2026, 12, 1), QDate(2026, 12, 31));
        const me::RelatoriosMes janeiro = me::ConferirRelatorios(banco, EmpresaAtual, QDate(2027, 1, 1), QDate(2027, 1, 31));
        EXPECT_TRUE(dezembro.Divergencias().isEmpty()) << dezembro.Divergencias().join('\n').toStdString();
        EXPECT_TRUE(janeiro.Divergencias().isEmpty()) << janeiro.Divergencias().join('\n').toStdString();
        namespace f = me::figura;
        EXPECT_EQ(dezembro.Impresso(f::EstoqueFinal), "50,000");
        EXPECT_EQ(janeiro.Impresso(f::EstoqueInicial), "50,000");
        EXPECT_EQ(janeiro.Impresso(f::EstoqueFinal), "100,000");
        // The cabinets on each last day, on both engines alike: January's
        // production and sale undone at the end of December.
        EXPECT_EQ(dezembro.Impresso(f::ProdutoPecas), "1,000");
        EXPECT_EQ(janeiro.Impresso(f::ProdutoPecas), "2,000");
        EXPECT_EQ(dezembro.Impresso(f::ReceberValor), "1.350,00");
        EXPECT_EQ(janeiro.Impresso(f::ReceberValor), "1.350,00");
    }
}

// The invariants see what breaks them: each row below put out of step with
// its ledger, lines or settlements is reported once, and a row in step is not.
TEST_P(MesEmpresa, TheInvariantsReportEachRowOutOfStep)
{
    // The registrations open screens: a message there fails the test
    // instead of waiting for an answer.
    testsupport::ScriptedDialogs dialogos;
    me::Registrar(banco, EmpresaAtual);
    EXPECT_TRUE(me::ConferirInvariantes(banco, EmpresaAtual).isEmpty());
    const struct {
        const char* quebra;
        const char* relato;
    } casos[] = {
        {"UPDATE PRODUTO SET SALDO = 5 WHERE EMPRESA = :E AND CADASTRO = 100", "estoque: 100|5|<null>|<null>"},
        {"UPDATE CONTA SET SALDO = 10 WHERE EMPRESA = :E AND CADASTRO = 1", "conta corrente: 1|10|<null>"},
        {"INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO) VALUES (:E, 'NF', 10, 7, "
         "'1', 1, 100, 90)",
         "título a pagar: NF|10|7|1|1|100|90"},
        {"INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO) VALUES (:E, 'NF', 20, 8, "
         "'1', 1, 50, 40)",
         "título a receber: NF|20|8|1|1|50|40"},
        {"INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO) VALUES (:E, 'NF', 20, 9, "
         "'1', 1, 50, 50)",
         nullptr}, // in step: nothing settled, nothing owed less
        {"INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, STATUS) VALUES (:E, 99, 'Pendente')",
         "documento sem itens: ORDEM_PRODUCAO|99"},
        {"INSERT INTO REQUISICAO_MATERIAL (EMPRESA, NUMERO, STATUS) VALUES (:E, 98, 'Pendente')",
         "documento sem itens: REQUISICAO_MATERIAL|98"},
    };
    QStringList esperado;
    for (const auto& c : casos) {
        executar(QString::fromUtf8(c.quebra), {{"E", EmpresaAtual}});
        if (c.relato)
            esperado << QString::fromUtf8(c.relato);
    }
    QStringList relatado = me::ConferirInvariantes(banco, EmpresaAtual);
    relatado.sort();
    esperado.sort();
    EXPECT_EQ(relatado.join('\n').toStdString(), esperado.join('\n').toStdString());
}

namespace mes_empresa_teste {

// The user at the screens: every message is recorded; the questions the user
// means to answer (by their exact text) get that answer, any other message
// is acknowledged, and the program's own dialogs go to `dialogo`.
class UsuarioNaTela : public ui::DialogService {
public:
    UsuarioNaTela() : anterior_(&ui::dialogService()) { ui::setDialogService(this); }
    ~UsuarioNaTela() override { ui::setDialogService(anterior_); }
    UsuarioNaTela(const UsuarioNaTela&) = delete;
    UsuarioNaTela& operator=(const UsuarioNaTela&) = delete;

    ui::Button message(const ui::MessageRequest& pedido) override
    {
        mensagens << pedido.text;
        return respostas.value(pedido.text, ui::Button::Ok);
    }
    int execDialog(QDialog& janela) override
    {
        dialogos << QString::fromLatin1(janela.metaObject()->className());
        return dialogo ? dialogo(janela) : QDialog::Rejected;
    }
    // The messages shown since the last call.
    QStringList vistas() { return std::exchange(mensagens, {}); }

    QMap<QString, ui::Button> respostas;
    std::function<int(QDialog&)> dialogo;
    QStringList mensagens, dialogos;

private:
    ui::DialogService* anterior_;
};

} // namespace mes_empresa_teste

// A new user's sale on the invoice screen: the order billed into a new
// invoice by "Importar Produtos (F12)", F10 storing it with its due dates
// and its receivable titles; the hand-over refused while the companion is
// missing, then "Gerar NF-e" handing the invoice shown to the companion,
// which authorises it; the titles' boletos and remittance, and the two maps
// a user reads next.
TEST_P(MesEmpresa, TheSaleBilledOnTheInvoiceScreenReachesTheCompanionAndTheMaps)
{
    const me::TempoDoMes tempo(engine() == testsupport::Engine::Server ? "server" : "embedded",
                               "sale on the invoice screen with its checks");
    testsupport::ScriptedDialogs falhas; // a message no step answers fails the test
    me::Registrar(banco, EmpresaAtual);
    dm->AbrirParametrosEmpresa();
    me::Comprar(banco, EmpresaAtual, Fixture("nfe_fornecedor.xml"), 100, 5);
    me::Produzir(banco, EmpresaAtual, 4);
    const me::Venda pedido = me::PedirVenda(banco, EmpresaAtual, 3, 450);
    ASSERT_NO_FATAL_FAILURE(faturarNaTela(pedido.pedido));
    // The titles' boletos and their remittance.
    {
        testsupport::ScriptedDialogs destino;
        const me::Remessa remessa = enviarBoletos(destino, 1);
        EXPECT_EQ(remessa.boletos.size(), 2);
    }
    // The maps a user opens next.
    ASSERT_NO_FATAL_FAILURE(conferirMapasDaVenda());
    invariantes("sale on the invoice screen");
}

// A new user's purchase typed by hand on the purchase invoice screen: the
// supplier found by its CNPJ, the header and the item typed, saved, then
// closed: the stock goes up by the item and the payable is created.
TEST_P(MesEmpresa, APurchaseInvoiceTypedByHandClosesIntoStockAndAPayable)
{
    const me::TempoDoMes tempo(engine() == testsupport::Engine::Server ? "server" : "embedded",
                               "purchase invoice typed by hand with its checks");
    testsupport::ScriptedDialogs falhas;
    me::Registrar(banco, EmpresaAtual);
    dm->AbrirParametrosEmpresa();
    // The purchase order for the sheet, typed on its screen.
    const int pedidoCompra = me::PedirCompra(banco, EmpresaAtual, 50, 5);
    linhasDaInstalacao();
    ASSERT_NO_FATAL_FAILURE(lancarCompraNaTela(pedidoCompra));
    invariantes("purchase typed by hand");
}

void MesEmpresa::faturarNaTela(int pedido)
{
    // The company bills its customers' orders, as its parameters screen stores the choice.
    me::passos_detalhe::Executar(banco,
                                 "UPDATE PARSIS SET FORMA_FATURAMENTO_NOTA_FISCAL = 'Pedido Cliente' WHERE EMPRESA = :E",
                                 {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    RegistrarTelasInvoiceFlow();
    concederAcesso({QStringLiteral("frmmov_nota_fiscal_venda"), QStringLiteral("frmmov_nota_fiscal_venda_opcao_impressao"),
                    QStringLiteral("frmmov_nota_fiscal_venda_importacao_pedido_venda"),
                    QStringLiteral("frmmov_nota_fiscal_venda_vencimento")});
    // The stand-in that authorises what "Gerar NF-e" hands it.
    autorizador();
    impressao_nota::PausaImpressaoNFe = 0;

    UsuarioNaTela usuario;
    usuario.respostas.insert(QStringLiteral("Deseja realmente importar os itens selecionados?"), ui::Button::Yes);
    usuario.respostas.insert(QStringLiteral("Desejas Selecionar Todos os Produtos ?"), ui::Button::Yes);
    usuario.respostas.insert(QStringLiteral("Deseja gerar o arquivo XML da NF-e?"), ui::Button::Yes);
    Tfrmmov_nota_fiscal_venda t;
    telasteste::mostrar(t);
    const QString numero = t.edtnumero->text();
    EXPECT_EQ(numero, QStringLiteral("1"));
    // F12: the orders, the order's number filtered, every item marked and imported.
    QStringList janelas;
    telasteste::aoAbrirModal([&](QWidget* janela) {
        janelas << QString::fromLatin1(janela->metaObject()->className());
        auto* opcao = qobject_cast<Tfrmmov_nota_fiscal_venda_opcao_impressao*>(janela);
        if (!opcao) {
            janela->close();
            return;
        }
        telasteste::aoAbrirModal([&](QWidget* lista) {
            janelas << QString::fromLatin1(lista->metaObject()->className());
            auto* p = qobject_cast<Tfrmmov_nota_fiscal_venda_importacao_pedido_venda*>(lista);
            if (!p) {
                lista->close();
                return;
            }
            p->edtnumero_pedido->setText(QString::number(pedido));
            p->FiltrarNumero();
            p->MarcarTodosClick();
            p->btnImportarClick();
        });
        opcao->rbprimeira->setChecked(true);
        opcao->btnselecionarClick();
    });
    telasteste::tecla(&t, Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_EQ(janelas, (QStringList{"Tfrmmov_nota_fiscal_venda_opcao_impressao",
                                    "Tfrmmov_nota_fiscal_venda_importacao_pedido_venda"}));
    EXPECT_EQ(valor("SELECT LIST(I.PRODUTO || ':' || CAST(I.QUANTIDADE AS NUMERIC(15,3)) || ':' || N.STATUS, ' ') FROM "
                    "NOTA N JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO "
                    "WHERE N.EMPRESA = :E"),
              "200:3.000:Pendente");
    EXPECT_EQ(usuario.vistas(), (QStringList{"Desejas Selecionar Todos os Produtos ?",
                                             "Deseja realmente importar os itens selecionados?"}));
    // F10: the checks before the hand-over, the due dates the order gave
    // confirmed on their form, then the hand-over, refused while the
    // companion is not yet in the program's folder: the stored invoice stays
    // on the screen.
    QTemporaryDir semCompanheiro;
    PastaProgramasCompanheiros = semCompanheiro.path();
    usuario.dialogo = [](QDialog& d) {
        auto* f = qobject_cast<Tfrmmov_nota_fiscal_venda_vencimento*>(&d);
        if (!f)
            return int(QDialog::Rejected);
        d.show();
        f->btnGravarClick();
        return d.result();
    };
    telasteste::tecla(&t, Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(usuario.dialogos, QStringList{"Tfrmmov_nota_fiscal_venda_vencimento"});
    // The question, then the launcher's message, which goes on to say where
    // the program goes.
    const QStringList vistas = usuario.vistas();
    ASSERT_EQ(vistas.size(), 2) << vistas.join('\n').toStdString();
    EXPECT_EQ(vistas[0], "Deseja gerar o arquivo XML da NF-e?");
    EXPECT_TRUE(vistas[1].startsWith("O sistema não conseguiu localizar o arquivo \"NFe.exe\" para o comando \"Gerar_XML\"\n"))
        << vistas[1].toStdString();
    EXPECT_EQ(t.edtnumero->text(), numero);
    EXPECT_EQ(valor("SELECT LIST(CAST(VENCIMENTO AS DATE) || ':' || CAST(VALOR AS NUMERIC(15,2)), ' ') FROM (SELECT * "
                    "FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'NF' ORDER BY SEQ)"),
              "2026-12-30:675.00 2027-01-27:675.00");
    // The companion in its place, "Gerar NF-e" on the invoice shown: its
    // checks pass on the invoice as stored, and the stand-in authorises it.
    PastaProgramasCompanheiros = nfe->pasta.path();
    QTest::mouseClick(t.btnxml, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(usuario.vistas(), QStringList{"Deseja gerar o arquivo XML da NF-e?"});
    QString status;
    for (int i = 0; i < 300 && (status = QString::fromStdString(valor(
                                    "SELECT STATUS FROM NOTA WHERE EMPRESA = :E AND NUMERO = 1"))) != "NFE Autorizada";
         ++i)
        QThread::msleep(100);
    EXPECT_EQ(status, QStringLiteral("NFE Autorizada"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E"), "1");
    t.close();
    PastaProgramasCompanheiros.clear();
    impressao_nota::PausaImpressaoNFe = 2000;
}

void MesEmpresa::conferirMapasDaVenda()
{
    UsuarioNaTela usuario;
    // The maps a user opens next, with their defaults and the customer typed.
    concederAcesso({QStringLiteral("frmrel_mapa_contas_receber_em_aberto_resumido"),
                    QStringLiteral("frmrel_mapa_nota_fiscal_venda_por_cliente")});
    {
        Tfrmrel_mapa_contas_receber_em_aberto_resumido r;
        r.show();
        ASSERT_TRUE(r.PrepararRelatorio()) << usuario.vistas().join('\n').toStdString();
        EXPECT_EQ(QString::number(r.query1->field(QStringLiteral("VALOR")).asDouble(), 'f', 2), "675.00");
    }
    {
        Tfrmrel_mapa_nota_fiscal_venda_por_cliente r;
        r.show();
        r.edtcliente->edit->setText(QString::number(me::Cliente));
        r.edtcliente->buscarDigitado();
        ASSERT_TRUE(r.PrepararRelatorio()) << usuario.vistas().join('\n').toStdString();
        EXPECT_EQ(r.query1->field(QStringLiteral("N_NUMERO")).asInt(), 1);
    }
}

void MesEmpresa::lancarCompraNaTela(int pedidoCompra)
{
    RegistrarTelasPurchaseInvoice();
    concederAcesso({QStringLiteral("frmmov_nota_fiscal_compra")});
    UsuarioNaTela usuario;
    usuario.respostas.insert(QStringLiteral("Desejas Importar o Arquivo XML do Fornecedor ?"), ui::Button::No);
    usuario.respostas.insert(QStringLiteral("Desejas Incluir um Novo Item na Nota Fiscal ?"), ui::Button::No);
    usuario.respostas.insert(QStringLiteral("Deseja fechar o lançamento da Nota Fiscal?"), ui::Button::Yes);
    // Opened from the menu, which starts it on a new entry.
    NumeroDocumento = 0;
    FornecedorAtual = 0;
    Tfrmmov_nota_fiscal_compra tela;
    tela.redigitarNumero = [] { return std::optional<QString>(QStringLiteral("777")); };
    telasteste::mostrar(tela);
    const auto campo = [](QLineEdit* e, const QString& texto) {
        e->setFocus();
        telasteste::digitar(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    };
    campo(tela.edtcnpj_cpf_fornecedor, ExtrairDigitos(me::CnpjFornecedor));
    campo(tela.edtnota, QStringLiteral("777"));
    campo(tela.edtserie, QStringLiteral("1"));
    campo(tela.edtemissao, QStringLiteral("01122026"));
    campo(tela.edtnatureza->codeEdit(), QStringLiteral("2.102.01"));
    campo(tela.edtmodelo_documento_fiscal->codeEdit(), QStringLiteral("55"));
    // The NF-e's access key, as printed on its DANFE.
    campo(tela.edtidentificacao_xml, MontarChaveAcesso(42, QStringLiteral("2612"), ExtrairDigitos(me::CnpjFornecedor),
                                                       QStringLiteral("55"), 1, 777, 1, 12345678));
    campo(tela.edttotal_produto, QStringLiteral("250"));
    campo(tela.edttotal, QStringLiteral("250"));
    // The ICMS the supplier's invoice states (12% of 250.00), which the closing sets against the items'.
    campo(tela.edtbase_icms, QStringLiteral("250"));
    campo(tela.edtvalor_icms, QStringLiteral("30"));
    tela.gravar(ui::Trigger::Button);
    QApplication::processEvents();
    EXPECT_EQ(usuario.vistas(), QStringList{"Desejas Importar o Arquivo XML do Fornecedor ?"});
    const std::string entrada = valor("SELECT NUMERO FROM ENTRADA WHERE EMPRESA = :E AND NOTA = 777");
    ASSERT_NE(entrada, "<nenhum>");
    // The item: 50 kg of sheet at 5.00.
    tela.pgcnota_fiscal->setCurrentWidget(tela.tsitens);
    EditorItensEntrada* ed = tela.editorItens;
    ed->btnnovo_itemClick();
    campo(ed->edtmateria_prima_item, QString::number(me::Chapa));
    campo(ed->edtquantidade_item, QStringLiteral("50"));
    campo(ed->edtvalor_item, QStringLiteral("5"));
    // The tax situations and the ICMS the supplier's invoice states.
    campo(ed->edttributo_icms_item, QStringLiteral("000"));
    campo(ed->edticms_item, QStringLiteral("12"));
    campo(ed->edtbase_icms_item, QStringLiteral("250"));
    campo(ed->edtvalor_icms_item, QStringLiteral("30"));
    campo(ed->edttributo_ipi_item, QStringLiteral("49"));
    EXPECT_TRUE(ed->btngravar_itemClick()) << usuario.mensagens.join('\n').toStdString();
    EXPECT_EQ(usuario.vistas(), QStringList{"Desejas Incluir um Novo Item na Nota Fiscal ?"});
    // The stored item billed from the order: its pending line chosen whole.
    usuario.dialogo = [](QDialog& d) {
        auto* p = qobject_cast<Tfrmcons_nota_fiscal_compra_pedidos_pendentes*>(&d);
        if (!p)
            return int(QDialog::Rejected);
        d.show();
        p->ckfaturamento_integral->setChecked(true);
        p->btnvoltarClick();
        return d.result();
    };
    ed->carregar(0);
    tela.dbitens->setCurrentIndex(tela.dbitens->model()->index(0, 1));
    ed->edtnumero_pedidoButtonClick();
    EXPECT_EQ(usuario.dialogos, QStringList{"Tfrmcons_nota_fiscal_compra_pedidos_pendentes"});
    EXPECT_EQ(usuario.vistas(), QStringList{});
    EXPECT_EQ(valor("SELECT NUMERO_PEDIDO FROM IT_ENTRADA WHERE EMPRESA = :E"), std::to_string(pedidoCompra));
    // One instalment of the whole total at 30 days, typed on the due-dates tab.
    tela.pgcnota_fiscal->setCurrentWidget(tela.dbvencimentos->parentWidget());
    tela.dbvencimentos->setFocus();
    QApplication::processEvents();
    auto& vencimento = tela.dbvencimentos->dados;
    ASSERT_EQ(vencimento.state(), db::DatasetState::Insert);
    vencimento.field("DIAS").setText("30");
    vencimento.field("VALOR").setText("250");
    vencimento.post();
    // Closed: "Lançada", the stock up by the item, the payable of the total.
    tela.btnfechar->click();
    QApplication::processEvents();
    EXPECT_EQ(usuario.vistas(), QStringList{"Deseja fechar o lançamento da Nota Fiscal?"});
    EXPECT_EQ(valor("SELECT STATUS || '|' || CAST(TOTAL AS NUMERIC(15,2)) FROM ENTRADA WHERE EMPRESA = :E AND NOTA = 777"),
              "Lançada|250.00");
    EXPECT_EQ(valor("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 100"), "50");
    EXPECT_EQ(valor("SELECT COUNT(*) || '|' || CAST(SUM(VALOR) AS NUMERIC(15,2)) FROM PAGAR WHERE EMPRESA = :E AND "
                    "NUMERO = 777"),
              "1|250.00");
    EXPECT_EQ(valor("SELECT CAST(VENCIMENTO AS DATE) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 777"), "31/12/2026");
    // The order billed by the entry.
    EXPECT_EQ(valor("SELECT P.STATUS || '|' || CAST(I.QUANTIDADE_FATURADA AS INTEGER) FROM PEDIDO_COMPRA P JOIN IT_PEDIDO_COMPRA I ON "
                    "I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO WHERE P.EMPRESA = :E"),
              "Faturado|50");
}
// A new user's first month in one go, from a database as the installation
// leaves it: the registrations the path asks for, the purchase typed by hand
// into stock and a payable, the cabinets made from it, the quote made into an
// order and billed on the invoice screen, handed to the companion, its
// titles' boletos in the bank's remittance, and the maps that list them.
TEST_P(MesEmpresa, ANewUsersFirstMonthFromAnEmptyDatabase)
{
    const me::TempoDoMes tempo(engine() == testsupport::Engine::Server ? "server" : "embedded",
                               "first month from an empty database");
    testsupport::ScriptedDialogs falhas;
    // What the installation wrote and nothing of the company's own yet.
    for (const auto& [sql, esperado] :
         {std::pair{"SELECT NOME FROM PAIS WHERE CADASTRO = 1058", "BRASIL"},
          std::pair{"SELECT NOME || '/' || ESTADO FROM CIDADE WHERE CADASTRO = 4106902", "CURITIBA/PR"},
          std::pair{"SELECT COUNT(*) FROM MODELO_DOCUMENTO_FISCAL WHERE CADASTRO = '55'", "1"},
          std::pair{"SELECT COUNT(*) FROM MODALIDADE_FRETE WHERE CADASTRO = 9", "1"},
          std::pair{"SELECT (SELECT COUNT(*) FROM CLIENTE WHERE EMPRESA = :E) + (SELECT COUNT(*) FROM FORNECEDOR "
                    "WHERE EMPRESA = :E) + (SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = :E) + (SELECT COUNT(*) FROM "
                    "NOTA WHERE EMPRESA = :E) + (SELECT COUNT(*) FROM ENTRADA WHERE EMPRESA = :E) FROM RDB$DATABASE",
                    "0"}})
        EXPECT_EQ(ler(QString::fromLatin1(sql), QString::fromLatin1(sql).contains(QLatin1String(":E"))
                                                     ? QVariantMap{{"E", EmpresaAtual}}
                                                     : QVariantMap{})
                      .toStdString(),
                  esperado)
            << sql;
    // The company's own registrations, on the public rows the installation wrote.
    me::Registrar(banco, EmpresaAtual, false);
    dm->AbrirParametrosEmpresa();
    linhasDaInstalacao();

    // The sheet bought: the order typed on its screen, the supplier's invoice by hand.
    const int pedidoCompra = me::PedirCompra(banco, EmpresaAtual, 50, 5);
    ASSERT_NO_FATAL_FAILURE(lancarCompraNaTela(pedidoCompra));
    invariantes("purchase typed by hand");
    // The four cabinets the 50 kg make.
    me::Produzir(banco, EmpresaAtual, 4);
    EXPECT_EQ(valor("SELECT LIST(CADASTRO || ':' || CAST(SALDO AS NUMERIC(15,3)), ' ') FROM (SELECT * FROM PRODUTO "
                    "WHERE EMPRESA = :E AND CADASTRO IN (100, 200) ORDER BY CADASTRO)"),
              "100:0.000 200:4.000");
    invariantes("production");

    // The quote approved and made into the order, billed on the invoice screen.
    const me::Venda pedido = me::PedirVenda(banco, EmpresaAtual, 3, 450);
    EXPECT_EQ(valor("SELECT STATUS FROM ORCAMENTO WHERE EMPRESA = :E AND NUMERO = " +
                    QString::number(pedido.orcamento)),
              "Aprovado");
    ASSERT_NO_FATAL_FAILURE(faturarNaTela(pedido.pedido));
    EXPECT_EQ(valor("SELECT CAST(TOTAL AS NUMERIC(15,2)) || '|' || CAST(VALOR_ICMS AS NUMERIC(15,2)) FROM NOTA "
                    "WHERE EMPRESA = :E AND NUMERO = 1"),
              "1350.00|243.00");
    EXPECT_EQ(valor("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 200"), "1");
    // The order billed once by the import; the invoice authorised, it is "Faturado".
    EXPECT_EQ(valor("SELECT P.STATUS || '|' || CAST(I.QUANTIDADE_FATURADA AS NUMERIC(15,3)) FROM PEDIDO_VENDA P JOIN "
                    "IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO WHERE P.EMPRESA = :E AND "
                    "P.NUMERO = " + QString::number(pedido.pedido)),
              "Faturado|3.000");
    // The quote follows its order.
    EXPECT_EQ(valor("SELECT STATUS FROM ORCAMENTO WHERE EMPRESA = :E AND NUMERO = " +
                    QString::number(pedido.orcamento)),
              "Faturado");

    // The boletos in the remittance: one detail line per title, its due date
    // and amount where the bank's layout places them.
    testsupport::ScriptedDialogs destino;
    const me::Remessa remessa = enviarBoletos(destino, 1);
    ASSERT_EQ(remessa.boletos.size(), 2);
    const QStringList linhas = LerArquivoBanco(remessa.arquivo);
    ASSERT_EQ(linhas.size(), 4);
    for (const auto& [linha, vencimento] : {std::pair{1, "301226"}, std::pair{2, "270127"}}) {
        EXPECT_EQ(linhas[linha].left(1), "1");
        EXPECT_EQ(linhas[linha].mid(120, 6), vencimento);
        EXPECT_EQ(linhas[linha].mid(126, 13), "0000000067500");
    }
    ASSERT_NO_FATAL_FAILURE(conferirMapasDaVenda());
    invariantes("sale on the invoice screen");
}

// Every account the month registers is complete as its screen asks: opened
// on the account screen and saved as it stands, none is refused and none
// loses a value.
TEST_P(MesEmpresa, TheMonthsAccountsSaveOnTheAccountScreenAsTheyAre)
{
    me::Registrar(banco, EmpresaAtual, false);
    dm->AbrirParametrosEmpresa();
    const auto linha = [this](int conta) {
        db::Transaction tr(banco);
        db::Query q(tr, QStringLiteral("SELECT * FROM CONTA WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt("E", EmpresaAtual);
        q.setInt("C", conta);
        q.open();
        QStringList valores;
        for (int i = 0; i < q.fieldCount(); ++i)
            valores << q.field(i).name() + QLatin1Char('=') +
                           (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).asString());
        tr.commit();
        return valores;
    };
    for (const int conta : {me::ContaBanco, me::ContaBoleto}) {
        SCOPED_TRACE(conta);
        const QStringList antes = linha(conta);
        testsupport::ScriptedDialogs dialogos;
        Tfrmcad_conta_corrente tela;
        tela.show();
        tela.carregar(conta);
        // Its bank is a registered one, as the screen takes a bank code.
        EXPECT_EQ(tela.edtbanco->descriptionText(), "BANCO BRADESCO SA");
        tela.btnGravar->setFocus();
        QTest::keyClick(tela.btnGravar, Qt::Key_Space);
        EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
        EXPECT_EQ(linha(conta), antes);
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTA WHERE EMPRESA = :E"), "2");
}

// The example issues its boletos through the screens: a document's "Boleto"
// opens the boleto issue screen, never the text boletos' refusal.
TEST_P(MesEmpresa, TheMonthsDocumentsIssueTheirBoletosOnTheIssueScreen)
{
    me::Registrar(banco, EmpresaAtual, false);
    dm->AbrirParametrosEmpresa();
    const auto anterior = AbrirEmissaoBoleto;
    int aberturas = 0;
    AbrirEmissaoBoleto = [&aberturas](QWidget*) { ++aberturas; };
    TipoDocumento = QStringLiteral("NF");
    SerieDocumento = QStringLiteral("1");
    NumeroDocumento = 1;
    testsupport::ScriptedDialogs dialogos;
    EXPECT_TRUE(Tfrmimprimir_dos().btnboletoClick());
    AbrirEmissaoBoleto = anterior;
    EXPECT_EQ(aberturas, 1);
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
}

// A revenue charged to the month's customer saves on the revenue screen with
// the company's own registrations: its title situation among them, the one
// the month's titles already carry.
TEST_P(MesEmpresa, ARevenueOfTheMonthsCustomerSavesOnTheRevenueScreen)
{
    me::Registrar(banco, EmpresaAtual, false);
    dm->AbrirParametrosEmpresa();
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_receita tela;
    QList<DocumentoTitulos> condicoes;
    tela.abrirCondicaoPagamento = [&condicoes](const DocumentoTitulos& d) { condicoes << d; };
    me::passos_detalhe::Mostrar(tela);
    const auto digitar = [](QLineEdit* campo, const QString& texto, QWidget* seguinte) {
        me::passos_detalhe::Digitar(campo, texto, seguinte);
    };
    digitar(tela.edtemissao, QStringLiteral("02/12/2026"), tela.edtvalor);
    digitar(tela.edtvalor, QStringLiteral("350,00"), tela.edtdescricao);
    digitar(tela.edtdescricao, QStringLiteral("ALUGUEL DO GALPAO"), tela.edtcliente->codeEdit());
    digitar(tela.edtcliente->codeEdit(), QString::number(me::Cliente), tela.edtrepresentante->codeEdit());
    digitar(tela.edtrepresentante->codeEdit(), QString::number(me::Representante), tela.edtcomissao);
    digitar(tela.edtinstrucao_cobranca->codeEdit(), QStringLiteral("1"), tela.edtsituacao_titulo->codeEdit());
    digitar(tela.edtsituacao_titulo->codeEdit(), QStringLiteral("1"), tela.edtplano_contas->codeEdit());
    EXPECT_FALSE(tela.edtsituacao_titulo->descriptionText().isEmpty());
    digitar(tela.edtplano_contas->codeEdit(), QStringLiteral("01.01.01.01.001"), tela.edtobservacao);
    EXPECT_TRUE(tela.gravarReceita(ui::Trigger::Program));
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    ASSERT_EQ(condicoes.size(), 1);
    EXPECT_EQ(condicoes.first().situacaoTitulo, 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RECEITA WHERE EMPRESA = :E AND SITUACAO_TITULO = 1 AND VALOR = 350"),
              "1");
}

KELMARIS_ON_BOTH_ENGINES(MesEmpresa);

