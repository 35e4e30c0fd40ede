// The account register and its lookup: what each type of account needs, the
// bank-driven boleto options, the beneficiary's document, the boleto
// sequence created on save, the folder stored native, and an account still
// named elsewhere kept.
#include "tests/support/consultas_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "treasury/movimentos_conta.h"
#include "treasury/tests/telas_treasury_teste.h"
#include "treasury/ucad_conta_corrente.h"
#include "treasury/ucons_conta_corrente.h"
#include "treasury/uso_cadastros.h"

#include <QBrush>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>

using testsupport::ScriptedDialogs;

namespace {

// Tail shared by the messages for a field left empty. The field's label goes in front, which is
// why the text opens with a space: "Banco" gives "Banco não informado...".
const QString naoInformadoConta = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

// Reads the codes row by row in the order the lookup shows them, so comparing the result with a
// list checks the sort order as well as which accounts are present.
QStringList codigosListados(TfrmConsultaBase& tela)
{
    QStringList r;
    for (int i = 0; i < tela.janela().rowCount(); ++i)
        r << QString::number(tela.janela().codigo(i));
    return r;
}

} // namespace

class ContaCorrenteCadastro : public TelasTreasury {
protected:
    void SetUp() override
    {
        TelasTreasury::SetUp();
        // MATCHING updates the bank if its code is already there and inserts it otherwise, so the
        // setup works in either state. These rows carry no company, unlike the client below, which
        // account cases name through PESSOA.
        executar("UPDATE OR INSERT INTO BANCO (CADASTRO, NOME) VALUES (237, 'BANCO 237') MATCHING (CADASTRO)");
        executar("UPDATE OR INSERT INTO BANCO (CADASTRO, NOME) VALUES (85, 'COOPERATIVA') MATCHING (CADASTRO)");
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 5, 'CLIENTE CINCO')", {{"E", EmpresaAtual}});
    }
    // Writes the row straight into CONTA, so none of the checks made by gravar apply. The account
    // starts active, with INATIVO '1' and a zero balance.
    void criarConta(int conta, const QString& descricao)
    {
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO, INATIVO) "
                 "VALUES (:E, :C, :D, 'Caixa', 0, '1')",
                 {{"E", EmpresaAtual}, {"C", conta}, {"D", descricao}});
    }
    void valor(Tfrmcad_conta_corrente& t, const QString& coluna, const QVariant& v)
    {
        // Only a dataset at rest is put into edit. A record already being inserted or edited is
        // left as it is, so successive calls fill in the same record.
        if (t.query1->state() == db::DatasetState::Browse)
            t.query1->edit();
        t.query1->field(coluna).setValue(v);
    }
};

TEST_P(ContaCorrenteCadastro, WhatEachTypeOfAccountNeeds)
{
    const struct {
        const char* tipo;
        QVariantMap campos;
        QString mensagem; // empty: stored
    } casos[] = {
        {"Conta Corrente", {{"DESCRICAO", "BANCO"}}, "Agência" + naoInformadoConta},
        {"Conta Corrente", {{"AGENCIA", "0001"}, {"NUMERO_CONTA", "123"}}, "Banco" + naoInformadoConta},
        {"Conta Corrente", {{"AGENCIA", "0001"}, {"NUMERO_CONTA", "123"}, {"BANCO_BOLETO", 237}}, {}},
        {"Aplicação Financeira", {{"AGENCIA", "0001"}, {"BANCO_BOLETO", 237}}, "Nº Conta" + naoInformadoConta},
        {"Caixa", {}, "Descrição da Conta Corrente" + naoInformadoConta},
        {"Cofre", {{"DESCRICAO", "COFRE"}}, {}},
        {"Adiantamento Cliente", {{"DESCRICAO", "ADIANT"}}, "Cliente / Fornecedor" + naoInformadoConta},
        {"Adiantamento Cliente", {{"DESCRICAO", "ADIANT"}, {"PESSOA", 5}}, {}},
        {"Caixa",
         {{"DESCRICAO", "CAIXA"}, {"FORMA_PAGAMENTO_ELETRONICA", "2"}},
         "Intermediador da Forma de Pagamento Eletrônica" + naoInformadoConta},
    };
    // Running count of accounts stored across the cases, checked after each one. The third, sixth
    // and eighth cases store, so it ends at 3; a refused case that still wrote a row would break
    // the count.
    int gravadas = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        // A fresh script for each case keeps lastText from carrying over the previous message. A
        // case that stores expects it to be empty, meaning no dialog appeared.
        ScriptedDialogs d;
        Tfrmcad_conta_corrente t;
        t.show();
        valor(t, "TIPO_CONTA", QString::fromUtf8(c.tipo));
        for (auto it = c.campos.begin(); it != c.campos.end(); ++it)
            valor(t, it.key(), it.value());
        // The answer has to be queued before gravar, because the message is shown while that call
        // is running.
        if (!c.mensagem.isEmpty())
            d.answerOk();
        t.gravar(ui::Trigger::Button);
        EXPECT_EQ(d.lastText(), c.mensagem);
        if (c.mensagem.isEmpty())
            ++gravadas;
        EXPECT_EQ(ler("SELECT COUNT(*) FROM CONTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), QString::number(gravadas));
    }
    // Saved untouched, a new account keeps the register's defaults, its
    // balance untouched.
    EXPECT_EQ(ler("SELECT TIPO_CONTA || '|' || GERA_BOLETO_BANCARIO || INATIVO || '|' || TIPO_COBRANCA || '|' || "
                  "TIPO_DOCUMENTO_BOLETO || '|' || IIF(SALDO IS NULL, 'sem saldo', 'com saldo') FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 1",
                  {{"E", EmpresaAtual}}),
              "Conta Corrente|11|Vinculada|DUPLICATA MERCANTIL|sem saldo");
}

TEST_P(ContaCorrenteCadastro, TheBankDecidesTheBoletoOptions)
{
    ScriptedDialogs d;
    Tfrmcad_conta_corrente t;
    t.show();
    // Set before any bank is chosen, so the test can tell the two outcomes apart: bank 85 leaves
    // the "2" alone, while bank 237 disables the box and puts the field back to "1".
    valor(t, "NEGATIVAR_BOLETO", "2");
    valor(t, "BANCO_BOLETO", 85);
    t.aplicarBanco(true);
    EXPECT_EQ(t.cbjuros_periodo->count(), 2);
    EXPECT_TRUE(t.cblayout_arquivo->isEnabled());
    // findText returns a position, or -1 when the text is missing, so this pins the entry to
    // fourth place in the list.
    EXPECT_EQ(t.cblayout_arquivo->findText("CRED CREA"), 3);
    EXPECT_TRUE(t.cbnegativar->isEnabled());
    EXPECT_EQ(t.query1->field("NEGATIVAR_BOLETO").asString(), "2");
    valor(t, "BANCO_BOLETO", 237);
    t.aplicarBanco(true);
    EXPECT_EQ(t.cbjuros_periodo->count(), 1);
    EXPECT_FALSE(t.cblayout_arquivo->isEnabled());
    EXPECT_FALSE(t.cbnegativar->isEnabled());
    EXPECT_EQ(t.query1->field("NEGATIVAR_BOLETO").asString(), "1");
}

TEST_P(ContaCorrenteCadastro, BeneficiaryDocumentAndFolderAndBoletoSequence)
{
    ScriptedDialogs d;
    Tfrmcad_conta_corrente t;
    t.show();
    valor(t, "TIPO_CONTA", "Caixa");
    valor(t, "DESCRICAO", "CAIXA SETE");
    valor(t, "GERA_BOLETO_BANCARIO", "2");
    // Neither a CNPJ nor a CPF: not stored.
    valor(t, "CNPJ_CPF_BOLETO", "123");
    d.answerOk();
    t.saiuCnpjCpf();
    EXPECT_EQ(d.lastText(), "C.N.P.J.  ou  C.P.F.  inválido.  Verifique...");
    // A second answer is needed because gravar repeats the document check and shows the same
    // message again.
    d.answerOk();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "C.N.P.J.  ou  C.P.F.  inválido.  Verifique...");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CONTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");

    // Boleto 120 is already recorded for account 1 before that account exists. The save below
    // creates the account with code 1, and its sequence must go on from there, giving 121.
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, BOLETO_CONTA, BOLETO_NUMERO) "
             "VALUES (:E, 'NF', 5, 1, 1, 1, 1, 120)",
             {{"E", EmpresaAtual}});
    valor(t, "CNPJ_CPF_BOLETO", "11.222.333/0001-81");
    // Stands in for the folder choice, so the click gets a fixed path without a dialog waiting for
    // a user.
    t.escolherPasta = [](const QString&) { return QStringLiteral("/tmp/remessas/banco"); };
    t.btndiretorio_boleto->click();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(ler("SELECT DIRETORIO_BOLETO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}}),
              QDir::toNativeSeparators("/tmp/remessas/banco"));
    EXPECT_TRUE(banco.generators().contains(NomeSequenciaBoleto(EmpresaAtual, 1)));
    EXPECT_EQ(ProximoNumeroBoleto(banco, EmpresaAtual, 1), 121);

    // Wrong check digits are told on leaving the field and stored as typed, masked.
    valor(t, "TIPO_CONTA", "Caixa");
    valor(t, "DESCRICAO", "CAIXA OITO");
    // Eleven digits select the C.P.F. message, where "123" got the one naming both documents. For
    // 111111111 the check digits work out as 11, so the final 12 is wrong. Only one answer is
    // queued, for leaving the field; the save that follows is expected to ask nothing.
    t.edtcnpj_cpf->setText("11111111112");
    d.answerOk();
    t.saiuCnpjCpf();
    EXPECT_EQ(d.lastText(), "C.P.F.  inválido.  Verifique...");
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(ler("SELECT CNPJ_CPF_BOLETO FROM CONTA WHERE EMPRESA = :E AND DESCRICAO = 'CAIXA OITO'",
                  {{"E", EmpresaAtual}}),
              "111.111.111-12");
}

TEST_P(ContaCorrenteCadastro, AnAccountStillNamedIsKeptAndAnUnusedOneDeleted)
{
    criarConta(1, "CAIXA");
    criarConta(2, "BANCO");
    criarConta(3, "LIVRE");
    executar("UPDATE CONTA SET CONTA_BAIXA = 2 WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}});
    // Account 3 names only itself, which does not count as use: UsoConta returns nothing for it
    // and it can be deleted. Account 2 is named by account 1, so CONTA is reported for it.
    executar("UPDATE CONTA SET CONTA_BAIXA = 3 WHERE EMPRESA = :E AND CADASTRO = 3", {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_CONTA (EMPRESA, CONTA, NUMERO, DATA, CREDITO, DEBITO, SALDO) "
             "VALUES (:E, 1, 1, '2024-01-01', 10, 0, 10)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, CONTA) VALUES (:E, 1, 1)", {{"E", EmpresaAtual}});
    {
        // The block ends this transaction before the form opens and works on the same accounts.
        db::Transaction tr(banco);
        EXPECT_EQ(UsoConta(tr, 1), (QStringList{"IT_CONTA", "CHEQUE_EMITIDO"}));
        EXPECT_EQ(UsoConta(tr, 2), QStringList{"CONTA"});
        EXPECT_TRUE(UsoConta(tr, 3).isEmpty());
        tr.commit();
    }
    ScriptedDialogs d;
    Tfrmcad_conta_corrente t;
    t.show();
    telastreasury::digitarCodigo(t, "1");
    d.answerOk();
    t.excluir();
    EXPECT_TRUE(d.lastText().startsWith("Exclusão não permitida.")) << d.lastText().toStdString();
    telastreasury::digitarCodigo(t, "3");
    // Deleting an unused account asks for confirmation, so the scripted answer is Yes; the refusal
    // above only needed an Ok.
    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_EQ(ler("SELECT LIST(CADASTRO) FROM (SELECT CADASTRO FROM CONTA WHERE EMPRESA = :E ORDER BY CADASTRO)",
                  {{"E", EmpresaAtual}}),
              "1,2");
}

TEST_P(ContaCorrenteCadastro, LookupContainsSearchFilterAndInactiveAccounts)
{
    ScriptedDialogs d;
    criarConta(1, "CAIXA GERAL");
    criarConta(2, "BANCO DO CAIXA");
    criarConta(3, "COFRE");
    criarConta(4, "CAIXA ANTIGO");
    executar("UPDATE CONTA SET INATIVO = '2' WHERE EMPRESA = :E AND CADASTRO = 4", {{"E", EmpresaAtual}});
    // An account with no INATIVO value is listed as active, so 3 appears below while 4 stays
    // hidden.
    executar("UPDATE CONTA SET INATIVO = NULL WHERE EMPRESA = :E AND CADASTRO = 3", {{"E", EmpresaAtual}});
    Tfrmcons_conta_corrente tela;
    tela.show();
    // The order is by description, not code: BANCO DO CAIXA, CAIXA GERAL, COFRE.
    EXPECT_EQ(codigosListados(tela), (QStringList{"2", "1", "3"}));
    TextoPesquisa = "*CAIXA";
    tela.listar();
    EXPECT_EQ(codigosListados(tela), (QStringList{"2", "1"}));
    tela.cbinativo->click();
    // The search text is set again so that this listing does not depend on what the click left in
    // it.
    TextoPesquisa = "*CAIXA";
    tela.listar();
    EXPECT_EQ(codigosListados(tela), (QStringList{"2", "4", "1"}));
    // Row 1 is account 4, the inactive CAIXA ANTIGO, which sorts between the other two matches.
    EXPECT_EQ(tela.modelo().data(tela.modelo().index(1, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    // The filter is set before the new lookup is shown. It drops account 1, and account 4 is
    // missing too because this form's inactive box has not been ticked.
    FiltroPesquisa.condicoes = {{"CADASTRO", ">", 1}};
    Tfrmcons_conta_corrente filtrada;
    filtrada.show();
    EXPECT_EQ(codigosListados(filtrada), (QStringList{"2", "3"}));
}

KELMARIS_ON_BOTH_ENGINES(ContaCorrenteCadastro);
