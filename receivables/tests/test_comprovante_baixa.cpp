// The receipt and the accounting notice of a payment line, read back from
// their PDF.
#include "receivables/comprovante_baixa.h"
#include "tests/support/relatorios_teste.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds one fixed payment line with its title, renders it as a receipt or a notice, and checks
// that the amounts, dates and names turn up in the text read back from the PDF. The receipt is
// dated by hoje, 4 June, while the notice shows the payment date, 3 June. The receipt's remark is
// also tested directly, without a PDF, since it is built from just the title and the line.
DadosComprovanteBaixa dadosComprovanteTeste()
{
    DadosComprovanteBaixa d;
    d.titulo.documento = QStringLiteral("NF");
    d.titulo.numero = 812;
    d.titulo.seq = 2;
    d.titulo.vencimento = QDate(2024, 5, 10);
    d.titulo.valor = 1500;
    d.titulo.valorDespesa = 12.5;
    d.titulo.nomeCliente = QStringLiteral("MADEIREIRA SERRA AZUL");
    d.linha.data = QDate(2024, 6, 3);
    d.linha.valor = 1520.4;
    d.linha.juros = 7.9;
    d.enderecoRecibo = QStringLiteral("RUA DAS ARAUCARIAS CENTRO LAGES SC");
    d.descricaoConta = QStringLiteral("BANCO MOVIMENTO");
    d.empresa = QStringLiteral("INDUSTRIA MODELO LTDA");
    d.cidadeEmpresa = QStringLiteral("JOINVILLE");
    d.cnpjEmpresa = QStringLiteral("11.222.333/0001-81");
    d.hoje = QDate(2024, 6, 4);
    return d;
}

QString textoComprovante(ComprovanteBaixa::Tipo tipo, const DadosComprovanteBaixa& d)
{
    // The folder is deleted when pasta goes out of scope, so the PDF has to be read before this
    // function ends.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("comprovante.pdf"));
    ComprovanteBaixa c(tipo, d);
    QString erro;
    EXPECT_TRUE(c.relatorio().savePdf(pdf, &erro)) << erro.toStdString();
    return relatoriosteste::textoPdf(pdf);
}

} // namespace

TEST(ComprovanteBaixa, ReciboEAvisoComOsValoresDaLinha)
{
    const DadosComprovanteBaixa d = dadosComprovanteTeste();
    const QString recibo = textoComprovante(ComprovanteBaixa::Tipo::Recibo, d);
    // Matching is by fragment: "quinhentos e vinte" is part of 1,520.40 in words, and stopping at
    // "4 de" leaves the month's name unchecked.
    for (const char* esperado :
         {"RECIBO", "R$ 1.520,40", "MADEIREIRA SERRA AZUL", "RUA DAS ARAUCARIAS CENTRO LAGES SC", "NF 812/ 2",
          "10/05/2024", "1.500,00", "Juros Recebidos R$ 7,90", "Despesas R$ 12,50", "JOINVILLE, 4 de", "2024",
          "INDUSTRIA MODELO LTDA", "11.222.333/0001-81", "quinhentos e vinte"})
        EXPECT_TRUE(recibo.contains(QString::fromUtf8(esperado))) << esperado << "\n" << recibo.toStdString();

    const QString aviso = textoComprovante(ComprovanteBaixa::Tipo::Aviso, d);
    for (const char* esperado : {"Aviso de Lançamento Contábil", "03/06/2024", "BANCO MOVIMENTO", "1.520,40",
                                 "Cobrança de Duplicatas", "812", "MADEIREIRA SERRA AZUL", "12,50", "7,90"})
        EXPECT_TRUE(aviso.contains(QString::fromUtf8(esperado))) << esperado << "\n" << aviso.toStdString();
}

TEST(ComprovanteBaixa, ObservacaoDoRecibo)
{
    // Interest wins over a discount: 5 and 3 give the interest alone. An expense adds its own
    // part, with four leading spaces that the exact comparison needs, and all zeros give an empty
    // remark.
    const struct {
        double juros, desconto, despesa;
        const char* esperado;
    } casos[] = {
        {5, 3, 0, "Juros Recebidos R$ 5,00"},
        {0, 3, 0, "Desconto Concedido R$ 3,00"},
        {0, 0, 2, "    Despesas R$ 2,00"},
        {0, 0, 0, ""},
    };
    for (const auto& c : casos) {
        Titulo t;
        t.valorDespesa = c.despesa;
        LinhaPagamento l;
        l.juros = c.juros;
        l.desconto = c.desconto;
        EXPECT_EQ(ComprovanteBaixa::observacaoRecibo(t, l), QString::fromUtf8(c.esperado));
    }
}
