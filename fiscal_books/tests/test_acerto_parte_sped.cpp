// The SPED review of suppliers and customers: the save's checks in their
// order, only the SPED columns written with the row marked reviewed (a
// change another station made meanwhile to any other column survives), the
// worklist that shrinks, a participant code drawn, the number of another
// row asked about, and the reviewed customer in the next file's 0150.
#include "fiscal_books/tests/fixture_sped.h"
#include "fiscal_books/ucad_parte_acerto_sped_fiscal.h"
#include "fiscal_books/telas_fiscal_books.h"
#include "frames/formularios.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QFile>

namespace {

constexpr int Florianopolis = 4205407;
constexpr int Curitiba = 4106902;

class AcertoParteSped : public FixtureSped {
protected:
    void SetUp() override
    {
        FixtureSped::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasFiscalBooks();
        // The history of the parties' own registers receives the corrections.
        concederAcesso({QStringLiteral("frmcad_fornecedor_acerto_sped_fiscal"),
                        QStringLiteral("frmcad_cliente_acerto_sped_fiscal"), QStringLiteral("frmcad_fornecedor"),
                        QStringLiteral("frmcad_cliente")});
        executar("UPDATE OR INSERT INTO PAIS (CADASTRO, NOME) VALUES (1058, 'BRASIL') MATCHING (CADASTRO)");
        const QString cidade = QStringLiteral("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO, PAIS) "
                                              "VALUES (:C, :N, :E, 1058) MATCHING (CADASTRO)");
        executar(cidade, {{"C", Florianopolis}, {"N", "FLORIANOPOLIS"}, {"E", "SC"}});
        executar(cidade, {{"C", Curitiba}, {"N", "CURITIBA"}, {"E", "PR"}});
        executar("UPDATE OR INSERT INTO CEP (CADASTRO, CODIGO_CIDADE, CIDADE, ESTADO) VALUES ('88.010-000', :C, "
                 "'FLORIANOPOLIS', 'SC') MATCHING (CADASTRO)",
                 {{"C", Florianopolis}});
        for (int codigo : {1, 2, 3})
            executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, ENDERECO, CIDADE, PAIS, CNPJ_CPF, IE_RG, CEP, "
                     "ACERTO_CADASTRO_SPED_FISCAL, OBSERVACAO, BANCO) VALUES (:E, :C, :N, 'RUA A', :CI, 1058, :CNPJ, "
                     "'251.040.852', '88.010-000', '1', 'NOTA', 7)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"N", QStringLiteral("FORNECEDOR %1").arg(codigo)},
                      {"CI", Florianopolis},
                      {"CNPJ", codigo == 1 ? QStringLiteral("11.222.333/0001-81") : QStringLiteral("11.444.777/0001-61")}});
    }
    QString fornecedor(int codigo, const char* colunas)
    {
        return linhas(QStringLiteral("SELECT %1 FROM FORNECEDOR WHERE EMPRESA = :E AND CADASTRO = :C").arg(QString::fromLatin1(colunas)),
                      {{"E", EmpresaAtual}, {"C", codigo}})
            .value(0);
    }
};

TEST_P(AcertoParteSped, GravacaoNaOrdemDasVerificacoes)
{
    const QString falta = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");
    const struct {
        const char* caso;
        std::function<void(Tfrmcad_fornecedor_acerto_sped_fiscal&)> alterar;
        QString mensagem; // empty: saved
        std::function<QWidget*(Tfrmcad_fornecedor_acerto_sped_fiscal&)> foco;
    } casos[] = {
        {"completo", [](auto&) {}, {}, {}},
        {"sem nome", [](auto& t) { t.query1->field("NOME").setValue(" "); }, "Nome do Fornecedor" + falta,
         [](auto& t) { return t.edtdescricao; }},
        {"sem endereço", [](auto& t) { t.query1->field("ENDERECO").setValue(QVariant()); }, "Endereço do Fornecedor" + falta,
         [](auto& t) { return t.edtendereco; }},
        {"sem cidade", [](auto& t) { t.query1->field("CIDADE").setValue(QVariant()); }, "Cidade do Fornecedor" + falta,
         [](auto& t) { return t.edtcidade->codeEdit(); }},
        {"CEP de outra cidade", [](auto& t) { t.query1->field("CIDADE").setValue(Curitiba); },
         "O CEP  88.010-000  Não Pertence a Cidade de  CURITIBA - PR. Verifique...", [](auto& t) { return t.edtcep->codeEdit(); }},
        {"sem país", [](auto& t) { t.query1->field("PAIS").setValue(QVariant()); }, "País do Fornecedor" + falta,
         [](auto& t) { return t.edtpais->codeEdit(); }},
        {"sem CNPJ", [](auto& t) { t.query1->field("CNPJ_CPF").setValue(QVariant()); }, "CNPJ/CPF do Fornecedor" + falta,
         [](auto& t) { return t.edtcnpj_cpf; }},
        {"CNPJ sem IE", [](auto& t) { t.query1->field("IE_RG").setValue(QVariant()); }, "Inscrição Estadual do Fornecedor" + falta,
         [](auto& t) { return t.edtie_rg; }},
        {"IE recusada", [](auto& t) { t.query1->field("IE_RG").setValue("251.040.853"); }, "Inscrição Estadual Inválida. Vefique...",
         [](auto& t) { return t.edtie_rg; }},
        {"isento", [](auto& t) { t.query1->field("IE_RG").setValue("ISENTO"); }, {}, {}},
        {"CPF sem IE", [](auto& t) { t.query1->field("CNPJ_CPF").setValue("111.444.777-35"); t.query1->field("IE_RG").setValue(QVariant()); }, {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        executar("UPDATE FORNECEDOR SET ACERTO_CADASTRO_SPED_FISCAL = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        testsupport::ScriptedDialogs d;
        if (!c.mensagem.isEmpty())
            d.answerOk();
        Tfrmcad_fornecedor_acerto_sped_fiscal t;
        t.show();
        t.carregar(1);
        ASSERT_EQ(t.edtdescricao->text(), QStringLiteral("FORNECEDOR 1"));
        ASSERT_EQ(t.query1->state(), db::DatasetState::Edit);
        c.alterar(t);
        t.gravar(ui::Trigger::Button);
        EXPECT_EQ(d.lastText(), c.mensagem);
        EXPECT_EQ(fornecedor(1, "ACERTO_CADASTRO_SPED_FISCAL"), c.mensagem.isEmpty() ? QStringLiteral("2") : QStringLiteral("1"));
        if (c.foco)
            EXPECT_EQ(t.focusWidget(), c.foco(t));
        t.close();
    }
}

TEST_P(AcertoParteSped, SoAsColunasDoSpedEAListaQueEncolhe)
{
    executar("UPDATE FORNECEDOR SET PARTICIPANTE_SPED_FISCAL = NULL WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs d;
    Tfrmcad_fornecedor_acerto_sped_fiscal t;
    t.show();
    // Stepping from an empty code reaches the lowest row still to review.
    t.proximo();
    EXPECT_EQ(t.edtCadastro->text(), QStringLiteral("1"));
    if (!t.query1->isEditing())
        t.query1->edit();
    t.query1->field("FANTASIA").setValue("SUL");
    // Another station changes columns the review does not touch.
    executar("UPDATE FORNECEDOR SET OBSERVACAO = 'MUDOU', BANCO = 9 WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}});
    t.gravar(ui::Trigger::Button);
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    EXPECT_EQ(fornecedor(1, "FANTASIA, ACERTO_CADASTRO_SPED_FISCAL, OBSERVACAO, BANCO"), QStringLiteral("SUL|2|MUDOU|9"));
    // A participant code is drawn for the row that had none.
    EXPECT_GT(fornecedor(1, "PARTICIPANTE_SPED_FISCAL").toInt(), 0);
    // Reviewed: stepping passes over it.
    t.carregar(QVariant());
    t.proximo();
    EXPECT_EQ(t.edtCadastro->text(), QStringLiteral("2"));
    t.proximo();
    EXPECT_EQ(t.edtCadastro->text(), QStringLiteral("3"));
    t.anterior();
    EXPECT_EQ(t.edtCadastro->text(), QStringLiteral("2"));
    t.close();
}

TEST_P(AcertoParteSped, CnpjDeOutroFornecedorPergunta)
{
    testsupport::ScriptedDialogs d;
    d.answer(ui::Button::Yes);
    Tfrmcad_fornecedor_acerto_sped_fiscal t;
    t.show();
    t.carregar(1);
    QApplication::setActiveWindow(&t);
    t.edtcnpj_cpf->setFocus();
    QApplication::processEvents();
    t.edtcnpj_cpf->setText(QStringLiteral("11444777000161"));
    t.edtsobrenome->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_TRUE(d.lastText().contains(QStringLiteral("11.444.777/0001-61"))) << d.lastText().toStdString();
    // "Sim" loads the supplier that holds it.
    EXPECT_EQ(t.edtCadastro->text(), QStringLiteral("2"));
    t.close();
}

// A typed postal code that resolves to no city is not kept, and the city
// and country go with it.
TEST_P(AcertoParteSped, CepSemCidadeNaoFicaNemACidade)
{
    testsupport::ScriptedDialogs d;
    Tfrmcad_fornecedor_acerto_sped_fiscal t;
    t.show();
    t.carregar(1);
    t.query1->edit();
    for (const char* cep : {"99.999-999", "88.010-000"}) {
        SCOPED_TRACE(cep);
        const bool conhecido = QByteArray(cep) == "88.010-000";
        if (!conhecido)
            d.answer(ui::Button::No); // "Desejas Cadastrar o CEP ?"
        t.query1->field(QStringLiteral("CEP")).setText(QString::fromLatin1(cep));
        EXPECT_EQ(t.query1->field(QStringLiteral("CEP")).asString(), conhecido ? "88.010-000" : "");
        EXPECT_EQ(t.query1->field(QStringLiteral("CIDADE")).asInt(), conhecido ? Florianopolis : 0);
        EXPECT_EQ(t.query1->field(QStringLiteral("PAIS")).asInt(), conhecido ? 1058 : 0);
    }
    t.close();
}

TEST_P(AcertoParteSped, ClienteRevisadoNoProximoArquivo)
{
    cliente(7, "Cliente sem código", "11.444.777/0001-61", "255.001.002", QVariant());
    executar("UPDATE CLIENTE SET PARTICIPANTE_SPED_FISCAL = NULL, ACERTO_CADASTRO_SPED_FISCAL = '1', CEP = '88.010-000', "
             "IE_RG = '251.040.852' WHERE EMPRESA = :E AND CADASTRO = 7", {{"E", EmpresaAtual}});
    {
        testsupport::ScriptedDialogs d;
        Tfrmcad_cliente_acerto_sped_fiscal t;
        t.show();
        t.carregar(7);
        t.query1->field("NOME").setValue("CLIENTE REVISADO");
        t.gravar(ui::Trigger::Button);
        EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
        t.close();
    }
    const QStringList linha = linhas("SELECT PARTICIPANTE_SPED_FISCAL, ACERTO_CADASTRO_SPED_FISCAL, CIDADE, ESTADO FROM CLIENTE "
                                     "WHERE EMPRESA = :E AND CADASTRO = 7", {{"E", EmpresaAtual}}).value(0).split(QLatin1Char('|'));
    ASSERT_EQ(linha.size(), 4);
    EXPECT_GT(linha[0].toInt(), 0);
    EXPECT_EQ(linha.mid(1), (QStringList{"2", "FLORIANOPOLIS", "SC"}));
    nota(1, QDate(2024, 3, 5), QStringLiteral("Faturada"), 0, QStringLiteral("01"), 7, {Item{}});
    QFile f(GerarArquivoSpedFiscal(banco, marco()).arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("|0150|" + linha[0].toLatin1() + "|CLIENTE REVISADO|1058|11444777000161|"));
}

KELMARIS_ON_BOTH_ENGINES(AcertoParteSped);

} // namespace
