// The internal control screen: the save's checks by what started it, the
// customer's defaults, the due dates made by the button's save, items typed
// on the grid and the deletion refused while titles or an invoice hold it.
#include "internal_control/telas_internal_control.h"
#include "internal_control/umov_controle_interno.h"
#include "services/relogio.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace {

const QString falta = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

class TelaControleInterno : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasInternalControl();
        concederAcesso({QStringLiteral("frmmov_controle_interno")});
        DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 3, 2), QTime(9, 0)); });
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO, NOTA_SERIE, UTILIZA_COMISSAO_PRODUTO) VALUES (:E, 'SC', 1, '2')", e);
        executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'CARTEIRA')", e);
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, TIPO_REPRESENTANTE) "
                 "VALUES (:E, 7, 'JOAO VENDAS', 5, 'REPRESENTANTE')",
                 e);
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO) "
                 "VALUES (:E, '01.01.01.01.001', 'VENDAS', 'Analítico', 'Receita')",
                 e);
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO) "
                 "VALUES (:E, '01.01.01.01.002', 'GRUPO', 'Sintético', 'Receita')",
                 e);
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, BAIRRO, CIDADE, ESTADO, VENDEDOR, INSTRUCAO_COBRANCA, "
                 "PLANO_CONTAS, CONTATO, BLOQUEAR_VENDA, MOTIVO_BLOQUEAR_VENDA) VALUES (:E, 11, 'LOJA AZUL', 'CENTRO', "
                 "'JOINVILLE', 'SC', 7, 2, '01.01.01.01.001', 'ANA', '2', 'ATRASO')",
                 e);
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, INATIVO, PRECO_VENDA, "
                 "PERCENTUAL_COMISSAO_REPRES) VALUES (:E, 5, 'CAMISA', 'UN', '2', '1', 25, 3)",
                 e);
    }
    void TearDown() override
    {
        DefinirRelogioEstacao({});
        TesteComModulo::TearDown();
    }
    std::unique_ptr<Tfrmmov_controle_interno> abrir()
    {
        auto t = std::make_unique<Tfrmmov_controle_interno>();
        t->show();
        QApplication::setActiveWindow(t.get());
        QApplication::processEvents();
        return t;
    }
    static void preencher(Tfrmmov_controle_interno& t,
                          std::initializer_list<std::pair<const char*, QVariant>> valores)
    {
        if (!t.query1->isEditing())
            t.query1->edit();
        for (const auto& [col, v] : valores)
            t.query1->field(QString::fromLatin1(col)).setValue(v);
        t.dsquery->reload();
    }
    QString contar(const char* tabela, int numero)
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND NUMERO = :N").arg(tabela),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
};

} // namespace

TEST_P(TelaControleInterno, ClienteTrazPadroesEAvisaDoBloqueio)
{
    auto t = abrir();
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    FocarNaPagina(t->edtcliente->codeEdit());
    telasteste::digitar(t->edtcliente->codeEdit(), QStringLiteral("11"));
    QTest::keyClick(t->edtcliente->codeEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Cliente Bloqueado. Motivo: \r\rATRASO"));
    EXPECT_EQ(t->query1->field(QStringLiteral("CLIENTE")).asInt(), 11) << "a blocked customer stays";
    EXPECT_EQ(t->query1->field(QStringLiteral("REPRESENTANTE")).asInt(), 7);
    EXPECT_EQ(t->query1->field(QStringLiteral("COMISSAO")).asDouble(), 5);
    EXPECT_EQ(t->query1->field(QStringLiteral("INSTRUCAO_COBRANCA")).asInt(), 2);
    EXPECT_EQ(t->query1->field(QStringLiteral("CONTATO")).asString(), QStringLiteral("ANA"));
    EXPECT_TRUE(t->lblendereco->text().startsWith(QStringLiteral(" - CENTRO - JOINVILLE - SC")));
}

TEST_P(TelaControleInterno, ChecagensDaGravacaoPeloQueAIniciou)
{
    struct Caso {
        const char* caso;
        const char* coluna;
        QVariant valor;
        bool soBotao;
        QString mensagem;
    };
    const Caso casos[] = {
        {"cliente", "CLIENTE", QVariant(), false, QStringLiteral("Cliente do Controle Interno") + falta},
        {"emissao", "EMISSAO", QVariant(), false, QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique...")},
        {"representante", "REPRESENTANTE", QVariant(), false, QStringLiteral("Representante do Controle Interno") + falta},
        {"instrucao", "INSTRUCAO_COBRANCA", QVariant(), true, QStringLiteral("Instrução de Cobrança") + falta},
        {"plano", "PLANO_CONTAS", QVariant(), true, QStringLiteral("Plano de Contas") + falta},
        {"sintetico", "PLANO_CONTAS", QStringLiteral("01.01.01.01.002"), true,
         QStringLiteral("O Plano de Contas 01.01.01.01.002 GRUPO é do Tipo Sintético\rSomente é permitido lançar "
                        "Plano de Contas do Tipo Analítico. Verifique...")},
    };
    auto t = abrir();
    for (const Caso& c : casos) {
        for (bool botao : {true, false}) {
            SCOPED_TRACE(std::string(c.caso) + (botao ? " botao" : " grade"));
            t->limpar();
            const int numero = t->codigoDigitado();
            preencher(*t, {{"CLIENTE", 11}, {"REPRESENTANTE", 7}, {"INSTRUCAO_COBRANCA", 2},
                           {"PLANO_CONTAS", QStringLiteral("01.01.01.01.001")}, {"DIAS_01", 30}});
            preencher(*t, {{c.coluna, c.valor}});
            ScriptedDialogs dialogos;
            const bool recusa = botao || !c.soBotao;
            if (recusa)
                dialogos.answerOk();
            if (botao)
                t->gravar(ui::Trigger::Button);
            else
                EXPECT_EQ(t->gravarPelaGrade(), !recusa);
            EXPECT_EQ(dialogos.lastText(), recusa ? c.mensagem : QString());
            EXPECT_EQ(contar("CONTROLE_INTERNO", numero), recusa ? "0" : "1");
            // Leaving the field the refusal focused tells nothing more.
            dialogos.clear();
            t->edtnumero->setFocus();
            QApplication::processEvents();
            EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
        }
    }
}

TEST_P(TelaControleInterno, BotaoGravaVencimentosItensSomamEExclusaoRecusada)
{
    auto t = abrir();
    const int numero = t->codigoDigitado();
    preencher(*t, {{"CLIENTE", 11}, {"REPRESENTANTE", 7}, {"INSTRUCAO_COBRANCA", 2},
                   {"PLANO_CONTAS", QStringLiteral("01.01.01.01.001")}, {"VALOR_DESPESA", 10.0}});
    // Without due days the question comes; "Não" saves without them.
    {
        ScriptedDialogs dialogos;
        dialogos.answer(ui::Button::No).answer(ui::Button::No);
        t->gravar(ui::Trigger::Button);
        ASSERT_EQ(dialogos.shown().size(), 2u);
        EXPECT_EQ(dialogos.shown()[0].text,
                  QStringLiteral("Vencimentos do Controle Interno não Informado. Desejas Informar os Dias de Vencimento ?"));
        EXPECT_EQ(dialogos.shown()[1].text, QStringLiteral("Desejas imprimir o Controle Interno do Cliente ?"));
    }
    EXPECT_EQ(contar("CONTROLE_INTERNO", numero), "1");
    EXPECT_EQ(contar("IT_CONTROLE_INTERNO_VENCIMENTO", numero), "0");
    EXPECT_EQ(t->codigoDigitado(), numero + 1) << "the button's save starts a new document";

    // An item typed on the grid: the product's price and commission, the header summed.
    t->carregar(numero);
    ASSERT_TRUE(t->gravarPelaGrade());
    auto& d = t->dbitens->dados;
    d.append();
    d.field(QStringLiteral("PRODUTO")).setText(QStringLiteral("5"));
    EXPECT_EQ(d.field(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("CAMISA"));
    EXPECT_EQ(d.field(QStringLiteral("PERCENTUAL_COMISSAO")).asDouble(), 3);
    d.field(QStringLiteral("QUANTIDADE")).setText(QStringLiteral("4"));
    d.post();
    QApplication::processEvents();
    EXPECT_EQ(ler("SELECT TOTAL FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}})
                  .toDouble(),
              110);
    EXPECT_EQ(t->query1->field(QStringLiteral("TOTAL_PRODUTO")).asDouble(), 100);
    ASSERT_GE(t->dbitens->modelo->rowCount(), 1) << "the stored item stays on the grid";
    EXPECT_EQ(t->dbitens->modelo->data(t->dbitens->modelo->index(0, 0), Qt::EditRole).toInt(), 5);

    // The button's save with due days makes the due dates from the real total.
    preencher(*t, {{"DIAS_01", 30}, {"DIAS_02", 60}, {"DIAS_03", 90}, {"VALOR_DESCONTO", 10.0}});
    {
        ScriptedDialogs dialogos;
        dialogos.answer(ui::Button::No);
        t->gravar(ui::Trigger::Button);
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("Desejas imprimir o Controle Interno do Cliente ?"));
    }
    EXPECT_EQ(ler("SELECT LIST(CAST(VALOR AS NUMERIC(15,2)), ' ') FROM (SELECT VALOR FROM IT_CONTROLE_INTERNO_VENCIMENTO "
                  "WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ)",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              "33.33 33.33 33.34");
    EXPECT_EQ(ler("SELECT CAST(VALOR_DESCONTO_RATEADO AS NUMERIC(15,3)) FROM IT_CONTROLE_INTERNO "
                  "WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              "10");

    // Titles of the document hold it.
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR) "
             "VALUES (:E, 'CI', 11, :N, 1, 1, 100)",
             {{"E", EmpresaAtual}, {"N", numero}});
    t->carregar(numero);
    {
        ScriptedDialogs dialogos;
        dialogos.answerOk();
        t->excluir();
        EXPECT_EQ(dialogos.lastText(), MensagemTitulosControleInterno);
    }
    EXPECT_EQ(contar("CONTROLE_INTERNO", numero), "1");
    executar("DELETE FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    t->carregar(numero);
    {
        ScriptedDialogs dialogos;
        dialogos.answer(ui::Button::Yes);
        t->excluir();
    }
    for (const char* tabela : {"CONTROLE_INTERNO", "IT_CONTROLE_INTERNO", "IT_CONTROLE_INTERNO_VENCIMENTO"})
        EXPECT_EQ(contar(tabela, numero), "0") << tabela;
}

KELMARIS_ON_BOTH_ENGINES(TelaControleInterno);
