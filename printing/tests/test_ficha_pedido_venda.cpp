// The sales order document of the print hub, read back from its PDF: the
// header with customer, delivery and carriers, one line per item, the totals.
#include "printing/ficha_pedido_venda.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "tests/support/relatorios_teste.h"

#include <QFile>
#include <QTemporaryDir>

using relatoriosteste::RelatorioTeste;

class FichaPedidoVendaTeste : public RelatorioTeste {};

TEST_P(FichaPedidoVendaTeste, TheOrderReadFromItsPdfAndSentByEmail)
{
    const QString e = QString::number(EmpresaAtual);
    sql("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, CIDADE, ESTADO, CNPJ_CPF) VALUES (" +
        e + ", 40, 'CONSTRUTORA ALFA', 'RUA DO PORTO', '12', 'ITAJAI', 'SC', '11.222.333/0001-81')");
    sql("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME) VALUES (" + e + ", 5, 'RODOVIARIO SUL')");
    sql("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME) VALUES (" + e + ", 6, 'REDESPACHO NORTE')");
    sql("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, EMISSAO, STATUS, TRANSPORTADORA, REDESPACHO, "
        "TIPO_REDESPACHO, ENDERECO_ENTREGA, CIDADE_ENTREGA, TOTAL_PRODUTO, VALOR_FRETE, TOTAL) VALUES (" +
        e + ", 77, 40, '2024-01-10', 'Pendente', 5, 6, 'FOB', 'AVENIDA DA OBRA', 'NAVEGANTES', 300, 25, 325)");
    sql("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, UNIDADE_PRODUTO, QUANTIDADE, "
        "VALOR, TOTAL) VALUES (" + e + ", 77, 1, 900, 'PORTA DE MADEIRA', 'UN', 2, 100, 200)");
    sql("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, UNIDADE_PRODUTO, QUANTIDADE, "
        "VALOR, TOTAL) VALUES (" + e + ", 77, 2, 901, 'BATENTE DE MADEIRA', 'UN', 4, 25, 100)");
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("pedido.pdf"));
    {
        FichaPedidoVenda ficha(EmpresaAtual, 77);
        ASSERT_TRUE(ficha.encontrado());
        QString erro;
        ASSERT_TRUE(ficha.relatorio().savePdf(pdf, &erro)) << erro.toStdString();
    }
    const QString texto = relatoriosteste::textoPdf(pdf);
    for (const char* esperado : {"PEDIDO DE VENDA", "Nº 77", "CONSTRUTORA ALFA", "RUA DO PORTO 12", "AVENIDA DA OBRA",
                                 "NAVEGANTES", "RODOVIARIO SUL", "REDESPACHO NORTE", "PORTA DE MADEIRA",
                                 "BATENTE DE MADEIRA", "300,00", "325,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(FichaPedidoVenda(EmpresaAtual, 78).encontrado());

    // E-mail: the PDF under "Temp", named after the order, handed to the mail.
    QStringList anexos;
    DefinirEnvioEmailRelatorio([&anexos](const QString&, const QString&, const QStringList&, const QStringList& a) {
        anexos = a;
    });
    NumeroDocumento = 77;
    DestinoImpressao = 4;
    {
        Tfrmimprimir_dos_cliente hub;
        hub.btnpedido_vendaClick();
    }
    DefinirEnvioEmailRelatorio({});
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_TRUE(anexos.first().endsWith(QStringLiteral("Pedido_Venda_77.pdf"))) << anexos.first().toStdString();
    EXPECT_TRUE(anexos.first().contains(QStringLiteral("Temp")));
    EXPECT_TRUE(QFile::exists(anexos.first()));
}

KELMARIS_ON_BOTH_ENGINES(FichaPedidoVendaTeste);
