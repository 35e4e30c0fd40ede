// The carrier sheet of the print hub: what it prints, read back from its
// PDF, and that a code without a carrier shows nothing.
#include "printing/ficha_transportadora.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/mensagem_programas.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QPushButton>
#include <QTemporaryDir>

using relatoriosteste::RelatorioTeste;
using testsupport::ScriptedDialogs;

class FichaTransportadoraTeste : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        sql("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME, FANTASIA, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, "
            "CIDADE, ESTADO, CNPJ_CPF, IE_RG, FONE, FAX, CONTATO, EMAIL, OBSERVACAO, INATIVO) VALUES (" +
            QString::number(EmpresaAtual) +
            ", 12, 'TRANSPORTES DO VALE LTDA', 'TRANSVALE', 'RUA DAS CARGAS', '88', 'ITOUPAVA', '89.066-000', "
            "'BLUMENAU', 'SC', '11.222.333/0001-81', '251.040.852', '(047)33334-5555', '(047)33334-6666', "
            "'MARCOS', 'coleta@transvale.com', 'COLETA ATE AS 17H', '1')");
    }
};

TEST_P(FichaTransportadoraTeste, TheSheetReadFromItsPdf)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("ficha.pdf"));
    {
        FichaTransportadora ficha(EmpresaAtual, 12);
        EXPECT_TRUE(ficha.encontrado());
        QString erro;
        ASSERT_TRUE(ficha.relatorio().savePdf(pdf, &erro)) << erro.toStdString();
    }
    const QString texto = relatoriosteste::textoPdf(pdf);
    for (const char* esperado :
         {"FICHA DA TRANSPORTADORA", "TRANSPORTES DO VALE LTDA", "TRANSVALE", "RUA DAS CARGAS, 88", "ITOUPAVA",
          "89.066-000", "BLUMENAU", "SC", "11.222.333/0001-81", "251.040.852", "(047)33334-5555", "(047)33334-6666",
          "MARCOS", "coleta@transvale.com", "COLETA ATE AS 17H"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("FICHA DA TRANSPORTADORA")), 1);
}

TEST_P(FichaTransportadoraTeste, TheHubShowsOnlyACarrierThatExists)
{
    ScriptedDialogs d;
    QStringList textos;
    relatoriosteste::aoVisualizar(textos);
    d.onDialog(relatoriosteste::destinoVideo());
    NumeroDocumento = 12;
    {
        Tfrmimprimir_dos_cliente hub;
        hub.btnficha_transportadora->click();
    }
    EXPECT_TRUE(textos.contains("TRANSPORTES DO VALE LTDA")) << textos.join('|').toStdString();
    textos.clear();
    d.onDialog(relatoriosteste::destinoVideo());
    NumeroDocumento = 999;
    Tfrmimprimir_dos_cliente hub;
    hub.btnficha_transportadora->click();
    EXPECT_TRUE(textos.isEmpty()) << textos.join('|').toStdString();
}

KELMARIS_ON_BOTH_ENGINES(FichaTransportadoraTeste);
