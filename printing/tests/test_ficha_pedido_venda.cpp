// The customer's sales order of the customer hub: the document read back from
// its PDF and page model (delivery band, instalment columns, cubage mask) and
// its e-mail (recipient, body, attachment).
#include "platform/report/document.h"
#include "printing/ficha_pedido_venda.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

using relatoriosteste::RelatorioTeste;

class FichaPedidoVendaTeste : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        const QString e = QString::number(EmpresaAtual);
        sql("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, ESTADO, CNPJ_CPF, EMAIL, "
            "EMAIL_DEPTO_COMPRAS, SUFRAMA) VALUES (" + e + ", 40, 'CONSTRUTORA ALFA', 'RUA DO PORTO', '12', 'SC', "
            "'11.222.333/0001-81', 'nfe@alfa.com', 'compras@alfa.com', 'SUF-998')");
        sql("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (" + e + ", 41, 'CLIENTE SEM EMAIL')");
        sql("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME) VALUES (" + e + ", 5, 'RODOVIARIO SUL')");
        sql("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (" + e + ", 3, 'BOLETO ITAU')");
        sql("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, EMISSAO, NUMERO_PEDIDO, TRANSPORTADORA, "
            "ENDERECO_ENTREGA, CIDADE_ENTREGA, CUBAGEM, VALOR_FRETE, TOTAL, OBSERVACAO) VALUES (" + e +
            ", 77, 40, '2024-01-10', 'OC-555', 5, 'AVENIDA DA OBRA', 'NAVEGANTES', 1.23456, 25, 325, 'ENTREGAR CEDO')");
        sql("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, UNIDADE_PRODUTO, "
            "QUANTIDADE, VALOR, TOTAL, CUBAGEM, OBSERVACAO) VALUES (" + e +
            ", 77, 1, 900, 'PORTA DE MADEIRA', 'UN', 2, 100, 200, 0.5, 'COR MOGNO')");
        sql("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, UNIDADE_PRODUTO, "
            "QUANTIDADE, VALOR, TOTAL, CUBAGEM) VALUES (" + e + ", 77, 2, 901, 'BATENTE DE MADEIRA', 'UN', 4, 25, "
            "100, 0.73456)");
        for (int i = 1; i <= 5; ++i)
            sql(QStringLiteral("INSERT INTO IT_PEDIDO_VENDA_VENCIMENTO (EMPRESA, NUMERO, SEQ, VENCIMENTO, VALOR, "
                               "INSTRUCAO_COBRANCA) VALUES (%1, 77, %2, '2024-0%2-10', %3, 3)")
                    .arg(e)
                    .arg(i)
                    .arg(60 + i));
        // Without a delivery address and without any e-mail.
        sql("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, EMISSAO, TOTAL) VALUES (" + e +
            ", 78, 41, '2024-01-11', 10)");
        sql("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, VALOR, TOTAL) VALUES (" +
            e + ", 78, 1, 902, 'TABUA', 10, 10)");
    }

    QStringList textos(FichaPedidoVenda& f)
    {
        QStringList r;
        const auto doc = f.relatorio().generate();
        for (const auto& p : doc->pages)
            for (const auto& it : p.items)
                r << it.text;
        return r;
    }
};

TEST_P(FichaPedidoVendaTeste, TheOrderWithDeliveryInstalmentsAndCubage)
{
    sql("UPDATE PARSIS SET CASAS_DECIMAIS_CUBAGEM = 3 WHERE EMPRESA = " + QString::number(EmpresaAtual));
    dm->AbrirParametrosEmpresa();
    FichaPedidoVenda ficha(EmpresaAtual, 77);
    ASSERT_TRUE(ficha.encontrado());
    const auto doc = ficha.relatorio().generate();
    ASSERT_EQ(doc->pageCount(), 1);
    const QStringList t = textos(ficha);
    for (const char* esperado :
         {"Pedido de Venda", "OC-555", "10/01/2024", "EMITENTE", "40 - CONSTRUTORA ALFA", "RUA DO PORTO", "SUF-998",
          "compras@alfa.com", "ENDEREÇO DE ENTREGA DO DESTINATÁRIO", "AVENIDA DA OBRA", "NAVEGANTES",
          "PORTA DE MADEIRA", "COR MOGNO", "BATENTE DE MADEIRA", "0,500", "0,735", "1,235", "325,00",
          "5 - RODOVIARIO SUL", "ENTREGAR CEDO"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.join('|').toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("nfe@alfa.com")));

    // Odd instalments in the left column, even in the right one.
    QMap<QString, double> x;
    for (const auto& it : doc->pages[0].items)
        if (it.text.startsWith(QStringLiteral("6")) && it.text.endsWith(QStringLiteral(",00")) && it.text.size() == 5)
            x[it.text] = it.x;
    ASSERT_EQ(x.size(), 5) << t.join('|').toStdString();
    EXPECT_EQ(x["61,00"], x["63,00"]);
    EXPECT_EQ(x["61,00"], x["65,00"]);
    EXPECT_EQ(x["62,00"], x["64,00"]);
    EXPECT_GT(x["62,00"], x["61,00"] + 100);
    EXPECT_EQ(t.count(QStringLiteral("BOLETO ITAU")), 5);

    // Without a delivery address there is no delivery band; no decimals of
    // cubage give whole numbers.
    sql("UPDATE PARSIS SET CASAS_DECIMAIS_CUBAGEM = 0 WHERE EMPRESA = " + QString::number(EmpresaAtual));
    dm->AbrirParametrosEmpresa();
    EXPECT_EQ(MascaraCubagem(0), QStringLiteral(",0."));
    EXPECT_EQ(MascaraCubagem(3), QStringLiteral(",0.000"));
    FichaPedidoVenda semEntrega(EmpresaAtual, 78);
    const QStringList s = textos(semEntrega);
    EXPECT_FALSE(s.contains(QStringLiteral("ENDEREÇO DE ENTREGA DO DESTINATÁRIO"))) << s.join('|').toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("TABUA")));
    FichaPedidoVenda inteira(EmpresaAtual, 77);
    const QStringList i = textos(inteira);
    EXPECT_TRUE(i.contains(QStringLiteral("1"))) << i.join('|').toStdString();
    EXPECT_FALSE(i.contains(QStringLiteral("1,235")));
}

// An item's remark of several lines, typed or wrapped, pushes the next item
// down: no line of it is drawn over the next item's.
TEST_P(FichaPedidoVendaTeste, AnItemRemarkOfSeveralLinesKeepsTheNextItemBelowIt)
{
    const QString longa =
        QStringLiteral("ACABAMENTO EM VERNIZ MARITIMO COM TRES DEMAOS, FECHADURA CROMADA E DOBRADICAS REFORCADAS");
    for (const QString& observacao :
         {QStringLiteral("COR MOGNO\nMEDIDA 210 X 80\nENTREGAR MONTADA"), longa}) {
        SCOPED_TRACE(observacao.toStdString());
        sql(QStringLiteral("UPDATE IT_PEDIDO_VENDA SET OBSERVACAO = '%1' WHERE EMPRESA = %2 AND NUMERO = 77 AND SEQ = 1")
                .arg(observacao)
                .arg(EmpresaAtual));
        FichaPedidoVenda ficha(EmpresaAtual, 77);
        const auto doc = ficha.relatorio().generate();
        ASSERT_GE(doc->pageCount(), 1);
        double topoSeguinte = -1, fundoObservacao = -1;
        int linhasObservacao = 0;
        for (const auto& it : doc->pages[0].items) {
            if (it.type != report::Item::Text)
                continue;
            if (it.text == QLatin1String("BATENTE DE MADEIRA"))
                topoSeguinte = it.y;
            else if (observacao.contains(it.text) && it.text.size() > 3) {
                ++linhasObservacao;
                fundoObservacao = std::max(fundoObservacao, double(it.y + it.h));
            }
        }
        EXPECT_GE(linhasObservacao, 2);
        ASSERT_GT(topoSeguinte, 0);
        EXPECT_LE(fundoObservacao, topoSeguinte + 0.01);
    }
}

TEST_P(FichaPedidoVendaTeste, MailedToThePurchasingAddressOrToOneAsked)
{
    QStringList assuntos, corpos, para, anexos;
    DefinirEnvioEmailRelatorio([&](const QString& a, const QString& c, const QStringList& p, const QStringList& x) {
        assuntos << a;
        corpos << c;
        para << p;
        anexos << x;
    });
    NumeroDocumento = 77;
    DestinoImpressao = 4;
    {
        Tfrmimprimir_dos_cliente hub;
        EXPECT_TRUE(hub.btnpedido_vendaClick());
    }
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(para, QStringList{QStringLiteral("compras@alfa.com")});
    EXPECT_EQ(assuntos.value(0), QStringLiteral("Pedido de Venda Nº 000077"));
    EXPECT_TRUE(corpos.value(0).startsWith(QStringLiteral("Prezado Cliente.: CONSTRUTORA ALFA")));
    EXPECT_TRUE(corpos.value(0).contains(
        QStringLiteral("Pedido de Venda Nº 77 da Malharia Teste %1 Ltda, no Valor de R$ 325,00 emitido em 10/01/2024.")
            .arg(EmpresaAtual)))
        << corpos.value(0).toStdString();
    EXPECT_TRUE(anexos.first().endsWith(QStringLiteral("Pedido_Venda_77.pdf"))) << anexos.first().toStdString();
    EXPECT_TRUE(QFile::exists(anexos.first()));
    EXPECT_TRUE(relatoriosteste::textoPdf(anexos.first()).contains(QStringLiteral("PORTA DE MADEIRA")));

    // No e-mail: asked; declined, nothing is prepared nor sent.
    testsupport::ScriptedDialogs d;
    d.answer(ui::Button::No);
    NumeroDocumento = 78;
    {
        Tfrmimprimir_dos_cliente hub;
        EXPECT_FALSE(hub.btnpedido_vendaClick());
    }
    EXPECT_EQ(d.lastText(), QStringLiteral("O Cliente CLIENTE SEM EMAIL não possui um E-mail Cadastrado.\rDeseja "
                                           "informar um E-Mail?"));
    EXPECT_EQ(anexos.size(), 1);
    DefinirEnvioEmailRelatorio({});
}

KELMARIS_ON_BOTH_ENGINES(FichaPedidoVendaTeste);
