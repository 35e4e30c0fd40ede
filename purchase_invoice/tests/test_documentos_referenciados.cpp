// The documents an entry names, read from a real database: which sales
// invoices and purchase entries may be referenced or carried, the supplier
// document's entry, the three outcomes of a second reference, another freight
// bill of one sales invoice; and the copy of the supplier XML into the
// company's folder, on real files.
#include "purchase_invoice/arquivo_xml_compra.h"
#include "purchase_invoice/documentos_referenciados.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/modulo_teste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace dr = documentos_referenciados;

class DocumentosReferenciados : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("UPDATE OR INSERT INTO MODALIDADE_FRETE (CADASTRO, DESCRICAO) VALUES (9001, 'POR CONTA DO "
                 "DESTINATARIO') MATCHING (CADASTRO)");
        executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO) VALUES (4205407, 'FLORIANOPOLIS', 'SC') "
                 "MATCHING (CADASTRO)");
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, ENDERECO, BAIRRO, CIDADE) VALUES (:E, 40, "
                 "'FORNECEDOR UM', '11.222.333/0001-81', 'RUA A', 'CENTRO', 4205407)",
                 e);
        for (const auto& [numero, status, modalidade] :
             {std::tuple{100, "Faturada", 0}, std::tuple{101, "NFE Autorizada", 0}, std::tuple{102, "Cancelada", 0},
              std::tuple{103, "Faturada", 9001}})
            executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, EMISSAO, TOTAL, "
                     "MODALIDADE_FRETE) VALUES (:E, 1, :N, :S, 60, 'CLIENTE UM', '2024-06-01', 250.5, :M)",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", QString::fromLatin1(status)}, {"M", modalidade}});
        // Entries: a closed purchase, a pending one, and two freight bills.
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, CNPJ_CPF_FORNECEDOR, STATUS, EMISSAO, "
                 "TOTAL) VALUES (:E, 1, 500, '1', 40, '11.222.333/0001-81', 'Lançada', '2024-05-20', 1234.567)",
                 e);
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, CNPJ_CPF_FORNECEDOR, STATUS, EMISSAO) "
                 "VALUES (:E, 2, 501, '1', 40, '11.222.333/0001-81', 'Pendente', '2024-05-21')",
                 e);
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, STATUS, EMISSAO, TIPO_NOTA_FISCAL, "
                 "SERIE_NOTA_FISCAL_SAIDA, NUMERO_NOTA_FISCAL_SAIDA) VALUES (:E, 3, 900, '1', 40, 'Pendente', "
                 "'2024-06-02', 'Conhecimento Frete', 1, 100)",
                 e);
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, STATUS, EMISSAO) VALUES (:E, 4, 77, "
                 "'2', 40, 'Pendente', '2024-06-03')",
                 e);
    }
    std::unique_ptr<db::Transaction> leitura()
    {
        return std::make_unique<db::Transaction>(banco, db::readCommittedNoWait());
    }
};

TEST_P(DocumentosReferenciados, StatusesThatMayBeReferencedAndTheirMessages)
{
    auto tr = leitura();
    struct Caso {
        int numero;
        bool valida;
    };
    for (const Caso& c : {Caso{100, true}, Caso{101, true}, Caso{102, false}}) {
        SCOPED_TRACE(c.numero);
        const dr::NotaVenda n = dr::LerNotaVenda(*tr, EmpresaAtual, 1, c.numero);
        ASSERT_TRUE(n.achada);
        EXPECT_EQ(dr::NotaVendaValida(n.status), c.valida);
    }
    const dr::NotaVenda cancelada = dr::LerNotaVenda(*tr, EmpresaAtual, 1, 102);
    EXPECT_EQ(dr::MensagemStatusNotaVenda(cancelada),
              QStringLiteral("A Nota Fiscal do Cliente CLIENTE UM se encontra Cancelada. Verifique..."));
    EXPECT_EQ(cancelada.emissao, QDate(2024, 6, 1));
    EXPECT_DOUBLE_EQ(cancelada.total, 250.5);
    // Another series, another invoice.
    EXPECT_FALSE(dr::LerNotaVenda(*tr, EmpresaAtual, 2, 100).achada);
    const dr::NotaVenda modalidade = dr::LerNotaVenda(*tr, EmpresaAtual, 1, 103);
    ASSERT_TRUE(modalidade.modalidadeFrete.has_value());
    EXPECT_EQ(*modalidade.modalidadeFrete, 9001);
    EXPECT_EQ(dr::MensagemModalidadeFrete(modalidade.descricaoModalidadeFrete),
              QStringLiteral("O Indicador do Tipo do Frete \" POR CONTA DO DESTINATARIO \" \r\nNão é de Responsabilidade "
                             "de Lançamento da Empresa. A Importação será Abortada."));

    const dr::NotaCompra lancada = dr::LerNotaCompra(*tr, EmpresaAtual, 1);
    ASSERT_TRUE(lancada.achada);
    EXPECT_TRUE(dr::NotaCompraValida(lancada.status));
    EXPECT_EQ(lancada.nomeFornecedor, "FORNECEDOR UM");
    EXPECT_EQ(lancada.cidadeFornecedor, "FLORIANOPOLIS");
    EXPECT_DOUBLE_EQ(lancada.total, 1234.57);
    const dr::NotaCompra pendente = dr::LerNotaCompra(*tr, EmpresaAtual, 2);
    EXPECT_FALSE(dr::NotaCompraValida(pendente.status));
    EXPECT_EQ(dr::MensagemStatusNotaCompra(pendente),
              QStringLiteral("A Nota Fiscal do Fornecedor FORNECEDOR UM se encontra Pendente. Verifique..."));
    EXPECT_FALSE(dr::LerNotaCompra(*tr, EmpresaAtual, 99).achada);
}

TEST_P(DocumentosReferenciados, EntryOfASupplierDocument)
{
    auto tr = leitura();
    const QString cnpj = QStringLiteral("11.222.333/0001-81");
    struct Caso {
        const char* serie;
        int nota;
        QString cnpj;
        int esperado;
    };
    const Caso casos[] = {
        {" ", 500, cnpj, -1}, {"1", 0, cnpj, -1}, {"1", 500, QStringLiteral("  "), -1},
        {"1", 500, cnpj, 1},  {"1", 501, cnpj, 2}, {"2", 500, cnpj, 0},
        {"1", 500, QStringLiteral("99.999.999/0001-91"), 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.serie) + "/" + std::to_string(c.nota) + " " + c.cnpj.toStdString());
        EXPECT_EQ(dr::NumeroEntradaPorDocumento(*tr, EmpresaAtual, QString::fromLatin1(c.serie), c.nota, c.cnpj),
                  c.esperado);
    }
}

TEST_P(DocumentosReferenciados, SecondReferenceToADocument)
{
    // Entry 4 references sales invoice 1/100 (row 1), purchase entry 1 (row 2)
    // and sales invoice 1/200 (row 3), which entry 2 referenced first.
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO IT_ENTRADA_NOTA_REFERENCIADA (EMPRESA, NUMERO, SEQ, SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL) "
             "VALUES (:E, 4, 1, 1, 100)",
             e);
    executar("INSERT INTO IT_ENTRADA_NOTA_REFERENCIADA (EMPRESA, NUMERO, SEQ, NUMERO_NOTA_FISCAL_COMPRA) VALUES (:E, 4, 2, "
             "1)",
             e);
    executar("INSERT INTO IT_ENTRADA_NOTA_REFERENCIADA (EMPRESA, NUMERO, SEQ, SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL) "
             "VALUES (:E, 4, 3, 1, 200)",
             e);
    executar("INSERT INTO IT_ENTRADA_NOTA_REFERENCIADA (EMPRESA, NUMERO, SEQ, SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL) "
             "VALUES (:E, 2, 1, 1, 200)",
             e);
    auto tr = leitura();
    using D = dr::Duplicidade;
    // esperado: what the row's save finds first; repetida: whether another
    // row of the same entry names the document (asked where the row is written).
    struct Caso {
        int entrada, seq;
        QString tipo;
        int serie, numero, compra;
        D::Tipo esperado;
        bool repetida;
    };
    const Caso casos[] = {
        {4, 1, dr::Venda, 1, 100, 0, D::Livre, false},     // the row itself, saved again
        {4, -1, dr::Venda, 1, 100, 0, D::MesmaNota, true}, // a new row of the same entry
        {2, -1, dr::Venda, 1, 100, 0, D::OutraNota, false}, // another entry
        {2, -1, dr::Venda, 2, 100, 0, D::Livre, false},     // another series
        {4, 2, dr::Compra, 0, 0, 1, D::Livre, false},
        {4, 3, dr::Compra, 0, 0, 1, D::MesmaNota, true},
        {2, -1, dr::Compra, 0, 0, 1, D::OutraNota, false},
        {2, -1, dr::Compra, 0, 0, 7, D::Livre, false},
        // Another entry referenced it first: asked about, but the same entry
        // holds it already.
        {4, -1, dr::Venda, 1, 200, 0, D::OutraNota, true},
        {4, 3, dr::Venda, 1, 200, 0, D::OutraNota, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1/%2 %3 %4").arg(c.entrada).arg(c.seq).arg(c.tipo).arg(c.numero).toStdString());
        EXPECT_EQ(dr::ReferenciaDuplicada(*tr, EmpresaAtual, c.entrada, c.seq, c.tipo, c.serie, c.numero, c.compra).tipo,
                  c.esperado);
        EXPECT_EQ(dr::ReferenciaRepetidaNaEntrada(*tr, EmpresaAtual, c.entrada, c.seq, c.tipo, c.serie, c.numero,
                                                  c.compra),
                  c.repetida);
    }
    const D outra = dr::ReferenciaDuplicada(*tr, EmpresaAtual, 2, -1, dr::Venda, 1, 100, 0);
    EXPECT_EQ(dr::PerguntaReferenciaEmOutraNota(outra),
              QStringLiteral("A Nota Fiscal Referênciada já se Encontra Lançada na Nota Fiscal do Fornecedor Nº 77 "
                             "emitida em 03/06/2024.\r\n\r\nDesejas Abortar o Lançamento da Nota Fiscal Referênciada ?"));
}

TEST_P(DocumentosReferenciados, AnotherFreightBillOfTheSameSalesInvoice)
{
    auto tr = leitura();
    EXPECT_EQ(dr::ConhecimentoDaNotaVenda(*tr, EmpresaAtual, 1, 100, 4), std::optional<int>(3));
    // The freight bill itself does not count, nor a blank series or number.
    EXPECT_FALSE(dr::ConhecimentoDaNotaVenda(*tr, EmpresaAtual, 1, 100, 3));
    EXPECT_FALSE(dr::ConhecimentoDaNotaVenda(*tr, EmpresaAtual, 0, 100, 4));
    EXPECT_FALSE(dr::ConhecimentoDaNotaVenda(*tr, EmpresaAtual, 1, 101, 4));
    EXPECT_EQ(dr::PerguntaConhecimentoExistente(100),
              QStringLiteral("A Nota Fiscal de Venda Nº 100 já possuí um Conhecimento de Frete Lançado.\r\nDesejas "
                             "Abortar o Lançamento do Conhecimento de Frete ?"));
}

TEST(ArquivoXmlCompra, WrittenFromTheStoredBytesAndTheFileReadDeletedOnlyWhenEqual)
{
    QTemporaryDir servidor, origem;
    ASSERT_TRUE(servidor.isValid() && origem.isValid());
    const QString chave = QStringLiteral("4224 0611 2223 3300 0181 5500 1000 0005 0010 0000 5004");
    const auto escrever = [&](const QString& nome, const QByteArray& texto) {
        QFile f(origem.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
        return f.fileName();
    };
    const auto conteudo = [](const QString& arquivo) {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    };
    const QString destino = servidor.filePath(QStringLiteral("Arquivo_XML_Compra/Empresa_007/") + chave + ".xml");
    const QByteArray guardado("<?xml version=\"1.0\"?>\r\n<nfeProc>AÇÚCAR 1</nfeProc>\r\n");

    // No XML kept with the entry, or a key that cannot name a file: nothing.
    const QString lido = escrever(QStringLiteral("nfe.xml"), guardado);
    EXPECT_FALSE(CopiarArquivoXmlCompra(servidor.path(), 7, chave, QByteArray(), lido, true).copiado);
    EXPECT_FALSE(CopiarArquivoXmlCompra(servidor.path(), 7, QStringLiteral("../../x"), guardado, lido, true).copiado);
    EXPECT_FALSE(QFile::exists(destino));
    EXPECT_TRUE(QFile::exists(lido));

    // Another station imported it: the stored bytes are written all the same,
    // readable by the program's user alone whatever the umask.
    CopiaXmlCompra c;
    {
        testearquivos::UmaskComum umask;
        c = CopiarArquivoXmlCompra(servidor.path(), 7, chave, guardado, QString(), true);
    }
    EXPECT_EQ(testearquivos::modo(destino), QStringLiteral("0600"));
    EXPECT_TRUE(c.copiado);
    EXPECT_TRUE(c.mensagem.isEmpty());
    EXPECT_EQ(QFileInfo(c.destino).canonicalFilePath(), QFileInfo(destino).canonicalFilePath());
    EXPECT_EQ(conteudo(destino), guardado);

    // The file read was changed since the import: the copy is the stored
    // one, the file stays.
    const QString mudado = escrever(QStringLiteral("mudado.xml"), "<nfeProc>outro</nfeProc>");
    c = CopiarArquivoXmlCompra(servidor.path(), 7, chave, guardado, mudado, true);
    EXPECT_TRUE(c.copiado);
    EXPECT_FALSE(c.originalApagado);
    EXPECT_TRUE(QFile::exists(mudado));
    EXPECT_EQ(conteudo(destino), guardado);

    // Equal, but the company keeps the files read; then deleted when asked.
    c = CopiarArquivoXmlCompra(servidor.path(), 7, chave, guardado, lido, false);
    EXPECT_TRUE(c.copiado && !c.originalApagado);
    EXPECT_TRUE(QFile::exists(lido));
    c = CopiarArquivoXmlCompra(servidor.path(), 7, chave, guardado, lido, true);
    EXPECT_TRUE(c.copiado && c.originalApagado);
    EXPECT_FALSE(QFile::exists(lido));

    // The file read is the entry's own file: rewritten, never deleted.
    c = CopiarArquivoXmlCompra(servidor.path(), 7, chave, guardado, destino, true);
    EXPECT_TRUE(c.copiado);
    EXPECT_FALSE(c.originalApagado);
    EXPECT_EQ(conteudo(destino), guardado);

    // A folder that cannot be made is told.
    const QString arquivoNoCaminho = escrever(QStringLiteral("servidor"), "x");
    c = CopiarArquivoXmlCompra(arquivoNoCaminho, 7, chave, guardado, mudado, false);
    EXPECT_FALSE(c.copiado);
    EXPECT_TRUE(c.mensagem.startsWith(QStringLiteral("O Sistema não Conseguiu criar o Diretório "))) << qPrintable(c.mensagem);
}

KELMARIS_ON_BOTH_ENGINES(DocumentosReferenciados);
