// Referenced documents: the columns of each model, a new row, the issuer's
// CNPJ/CPF, the checks before a row is stored, the rows dropped after it,
// and the referenced invoice as its key tells it.
#include "invoice/chave_acesso.h"
#include "invoice/referencias_nota.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

using namespace referencias_nota;

namespace {

TEST(ReferenciasNota, ColumnsByModelAndKeyOrigin)
{
    EXPECT_EQ(AjustarColunasNotaReferenciada(true, QStringLiteral("57")).tituloChave, QStringLiteral("Chave da NFe"));
    EXPECT_EQ(AjustarColunasNotaReferenciada(true, QStringLiteral("57")).visiveis, (QList<int>{Chave, Serie, Numero, Emissao}));
    EXPECT_EQ(AjustarColunasNotaReferenciada(false, QStringLiteral("57")).tituloChave, QStringLiteral("Chave do CTe"));
    EXPECT_EQ(AjustarColunasNotaReferenciada(false, QStringLiteral("2D")).visiveis, (QList<int>{Coo, Ccf}));
    EXPECT_EQ(AjustarColunasNotaReferenciada(false, QStringLiteral("04")).visiveis.size(), 7);
    EXPECT_TRUE(AjustarColunasNotaReferenciada(false, QString()).tituloChave.isEmpty());

    const QString chave = MontarChaveAcesso(42, QStringLiteral("2403"), QStringLiteral("12345678000190"),
                                            QStringLiteral("55"), 2, 345, 1, 9);
    OrigemReferencia o = OrigemChaveReferencia(chave, QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(o.modoAbertura, QStringLiteral("Saída"));
    EXPECT_EQ(o.numero, 345);
    EXPECT_EQ(o.serie, QStringLiteral("002"));
    o = OrigemChaveReferencia(chave, QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(o.modoAbertura, QStringLiteral("Entrada"));
    EXPECT_EQ(o.cnpjEmitente, QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(OrigemChaveReferencia(QString(), QString()).numero, 0);

    DocumentoReferenciado r;
    EXPECT_TRUE(ReferenciaDescartada(QStringLiteral("55"), r));
    EXPECT_TRUE(ReferenciaDescartada(QStringLiteral("01"), r));
    EXPECT_FALSE(ReferenciaDescartada(QStringLiteral("2D"), r));
    r.serieNota = 1;
    EXPECT_FALSE(ReferenciaDescartada(QStringLiteral("01"), r));
    EXPECT_TRUE(ReferenciaDescartada(QString(), r));
}

TEST(ReferenciasNota, IssuerCnpjCpf)
{
    testsupport::ScriptedDialogs dialogos;
    EXPECT_EQ(CnpjCpfReferencia(QStringLiteral("52998224725")), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(CnpjCpfReferencia(QStringLiteral("11.222.333/0001-81")), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(CnpjCpfReferencia(QString()), QString());
    const std::pair<const char*, const char*> recusados[] = {
        {"11222333000182", "CNPJ Inválido. Verifique..."},
        {"52998224726", "CPF Inválido. Verifique..."},
        {"112223330001", "CNPJ/CPF Inválido. Verifique..."},
    };
    for (const auto& [texto, mensagem] : recusados) {
        dialogos.answerOk();
        EXPECT_EQ(CnpjCpfReferencia(QString::fromLatin1(texto)), QString());
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(mensagem));
    }
}

class ReferenciasNotaBanco : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES ('55', 'NF-e') "
                 "MATCHING (CADASTRO)");
        executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES ('01', 'NF') "
                 "MATCHING (CADASTRO)");
        executar("INSERT INTO PARSIS (EMPRESA, BAIXAR_PAGAR_DEVOLUCAO_COMPRA) VALUES (:E, '2')", {{"E", EmpresaAtual}});
        executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, NOME) VALUES (:E, 'SC', 'SANTA CATARINA')",
                 {{"E", EmpresaAtual}});
        dm->AbrirParametrosEmpresa();
        nota.empresa = EmpresaAtual;
        nota.serie = 1;
        nota.numero = 7;
        nota.modelo = QStringLiteral("55");
    }
    NotaReferenciadora nota;
};

TEST_P(ReferenciasNotaBanco, NewRowAndChecks)
{
    testsupport::ScriptedDialogs dialogos;
    db::Transaction tr(banco);
    nota.modelo = QStringLiteral("99");
    dialogos.answerOk();
    EXPECT_FALSE(NovaReferencia(tr, nota));
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Para Lançar uma Nota Fiscal Referenciada, Informe o Modelo da Nota Fiscal"));

    // A return invoice takes one reference when its payables are settled by it.
    nota.modelo = QStringLiteral("55");
    nota.finalidade = QStringLiteral("Devolução");
    ASSERT_TRUE(NovaReferencia(tr, nota));
    EXPECT_EQ(NovaReferencia(tr, nota)->seq, 1);
    executar("INSERT INTO IT_NOTA_REFERENCIADA (EMPRESA, SERIE, NUMERO, SEQ) VALUES (:E, 1, 7, 1)",
             {{"E", EmpresaAtual}});
    tr.commit();
    tr.start();
    dialogos.answerOk();
    EXPECT_FALSE(NovaReferencia(tr, nota));
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("O sistema está configurado")));
    nota.finalidade.clear();
    EXPECT_EQ(NovaReferencia(tr, nota)->seq, 2);

    const QString chave = MontarChaveAcesso(42, QStringLiteral("2403"), QStringLiteral("12345678000190"),
                                            QStringLiteral("55"), 1, 8, 1, 8);
    DocumentoReferenciado r;
    struct Caso {
        QString chave;
        const char* mensagem;  // nullptr: accepted
    };
    const Caso casos[] = {
        {QString(), nullptr},
        {chave, nullptr},
        {chave.left(43), "A Chave da NFe é Composto por 44 Dígitos. Verifique..."},
        {chave.left(43) + QString::number((chave[43].digitValue() + 1) % 10),
         "Chave de Acesso inválida. Verifique o dígito verificador..."},
    };
    for (const Caso& c : casos) {
        r.chave = c.chave;
        if (c.mensagem)
            dialogos.answerOk();
        EXPECT_EQ(ValidarReferencia(tr, nota, r), c.mensagem == nullptr) << c.chave.toStdString();
        if (c.mensagem)
            EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.mensagem));
    }

    // A complementary invoice refers to an authorised invoice of its own.
    nota.finalidade = QStringLiteral("Complementar");
    r.chave = chave;
    dialogos.answerOk();
    EXPECT_FALSE(ValidarReferencia(tr, nota, r));
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("A Chave NFe ")));
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, IDENTIFICACAO_XML) VALUES (:E, 1, 8, 'NFE Gerada', :K)",
             {{"E", EmpresaAtual}, {"K", chave}});
    tr.commit();
    tr.start();
    dialogos.answerOk();
    EXPECT_FALSE(ValidarReferencia(tr, nota, r));
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("A Nota Fiscal Nr 8 encontra-se com o Status \"NFE Gerada\". Verifique..."));

    // Paper invoices: a series asks for number, emission, issuer and state.
    nota.modelo = QStringLiteral("01");
    nota.finalidade.clear();
    r = {};
    EXPECT_TRUE(ValidarReferencia(tr, nota, r));
    r.serieNota = 1;
    dialogos.answerOk();
    EXPECT_FALSE(ValidarReferencia(tr, nota, r));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Número da Nota Fiscal não Informado. Verifique..."));
    r.numeroNota = 5;
    r.emissao = QDate(2024, 3, 1);
    r.cnpjCpf = QStringLiteral("529.982.247-25");
    r.estado = QStringLiteral("PR");
    dialogos.answerOk();
    EXPECT_FALSE(ValidarReferencia(tr, nota, r));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Estado não Informado. Verifique..."));
    r.estado = QStringLiteral("SC");
    EXPECT_TRUE(ValidarReferencia(tr, nota, r));
    // A producer's invoice skips the checks.
    nota.produtor = true;
    r.numeroNota = 0;
    EXPECT_TRUE(ValidarReferencia(tr, nota, r));
}

KELMARIS_ON_BOTH_ENGINES(ReferenciasNotaBanco);

} // namespace
