// The seven registration screens of the treasury as one suite: numbering
// (per company or shared by all), the out-of-sequence question, the required
// description, the values of a row saved untouched and the history rows.
#include "frames/cadastro_base.h"
#include "frames/uselecao_cadastro_novo.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "treasury/tests/telas_treasury_teste.h"

#include <memory>

using testsupport::ScriptedDialogs;

namespace {

const QString naoInformado = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

struct MembroCadastroTesouraria {
    const char* classe;
    const char* titulo;
    const char* tabela;
    const char* colunaDescricao;
    const char* exigencia;
    bool compartilhada; // shared by all companies
    bool codigoTexto;   // the code is typed (the chart of accounts)
    // The row saved without touching anything but the description.
    const char* colunasPadrao;
    const char* padroes;
};

const MembroCadastroTesouraria membrosCadastro[] = {
    {"Tfrmcad_banco", "Cadastro de Banco...", "BANCO", "NOME", "Nome do Banco", true, false,
     "COALESCE(CAST(TAXA_IOF AS INTEGER), -1)", "-1"},
    {"Tfrmcad_situacao_titulo", "Cadastro da Situação do Título...", "SITUACAO_TITULO", "DESCRICAO",
     "Descrição da Situação do Título", false, false,
     "NAO_LISTAR_REL_FINANCEIROS || NAO_LISTA_PREVISAO_FLUXO_CAIXA || INATIVO", "111"},
    {"Tfrmcad_instrucao_cobranca", "Cadastro da Instrução de Cobrança...", "INSTRUCAO_COBRANCA", "DESCRICAO",
     "Descrição da Instrução de Cobrança", false, false,
     "GERA_BOLETO_BANCARIO || PERMITE_DESCONTAR_TITULO_BANCO || VENDA_CARTAO_CREDITO || "
     "DESCONTA_PERCENTUAL_COMISSAO || COALESCE(SITUACAO_TITULO, '-')",
     "1111-"},
    {"Tfrmcad_descricao_receita_despesa", "Cadastro de Descrição das Receitas/Despesas...",
     "DESCRICAO_RECEITA_DESPESA", "DESCRICAO", "Descrição da Receita/Despesa", true, false, "1", "1"},
    {"Tfrmcad_forma_pagamento", "Cadastro da Forma de Pagamento...", "FORMA_PAGAMENTO", "DESCRICAO",
     "Descrição da Forma de Pagamento", false, false,
     "TIPO_BAIXA || '|' || FORMA_PAGAMENTO_ELETRONICA || EMITE_RECIBO_PAGAMENTO || EMITE_AVISO_LANCAMENTO_CONTABIL "
     "|| GERA_CHEQUE || GERA_COMISSAO || LIBERA_COMISSAO_VENCIMENTO || DEPOSITO_NAO_IDENTIFICADO || "
     "COBRANCA_BANCARIA || INATIVO",
     "Financeiro|111111111"},
    {"Tfrmcad_plano_contas", "Cadastro do Plano de Contas...", "PLANO_CONTAS", "DESCRICAO",
     "Descrição do Plano de Contas", false, true,
     "TIPO || '|' || INATIVO || LISTA_CONSUMO_MAPA_DESPESA || LISTA_DEMONSTRATIVO_RESULTADO", "Sintético|112"},
    {"Tfrmcad_centro_custo", "Cadastro do Centro de Custo...", "CENTRO_CUSTO", "DESCRICAO",
     "Descrição do Centro de Custo", false, false,
     "INATIVO || LISTAR_DEMONSTRATIVO || '|' || COALESCE(TIPO, '-')", "11|-"},
};

// Answers the out-of-sequence question.
ScriptedDialogs::DialogHandler responderSequenciaTesouraria(bool manter)
{
    return [manter](QDialog& d) {
        auto& p = dynamic_cast<Tfrmselecao_cadastro_novo&>(d);
        (manter ? p.btnSim : p.btnNao)->click();
        return p.result();
    };
}

} // namespace

class CadastrosTreasury : public TelasTreasury {
protected:
    std::unique_ptr<TfrmCadastroBase> abrir(const MembroCadastroTesouraria& m)
    {
        std::unique_ptr<TfrmCadastroBase> t(qobject_cast<TfrmCadastroBase*>(CriarFormulario(QString::fromLatin1(m.classe))));
        EXPECT_NE(t, nullptr);
        t->show();
        return t;
    }
    QStringList gravados(const MembroCadastroTesouraria& m, int empresa)
    {
        const QString tabela = QString::fromLatin1(m.tabela);
        return linhas(QStringLiteral("SELECT CADASTRO, %1, %2 FROM %3 %4 ORDER BY CADASTRO")
                          .arg(QString::fromLatin1(m.colunaDescricao), QString::fromLatin1(m.colunasPadrao), tabela,
                               m.compartilhada ? QString() : QStringLiteral("WHERE EMPRESA = :E")),
                      m.compartilhada ? QVariantMap() : QVariantMap{{"E", empresa}});
    }
};

TEST_P(CadastrosTreasury, EachScreenNumbersRequiresItsDescriptionAndSavesItsDefaults)
{
    const int outra = proximaEmpresa();
    for (const MembroCadastroTesouraria& m : membrosCadastro) {
        SCOPED_TRACE(m.classe);
        const QString tabela = QString::fromLatin1(m.tabela);
        const QString descricao = QString::fromLatin1(m.colunaDescricao);
        // A shared table starts empty here; another company's codes of a
        // company table neither number nor show.
        if (m.compartilhada)
            executar(QStringLiteral("DELETE FROM %1").arg(tabela));
        else if (!m.codigoTexto)
            executar(QStringLiteral("INSERT INTO %1 (EMPRESA, CADASTRO, %2) VALUES (:E, 7, 'OUTRA')").arg(tabela, descricao),
                     {{"E", outra}});
        ScriptedDialogs d;
        auto t = abrir(m);
        EXPECT_EQ(t->windowTitle(), QString::fromUtf8(m.titulo));
        QString codigo = QStringLiteral("1");
        if (m.codigoTexto) {
            EXPECT_EQ(t->textoCodigo(), QString()); // typed by the user
            telastreasury::digitarCodigo(*t, "01");
            codigo = QStringLiteral("01.  .  .  .");
        } else {
            EXPECT_EQ(t->edtCadastro->text(), "1");
        }

        // Blanks are no description: refused, nothing stored.
        telasteste::digitar(t->edtdescricao, "   ");
        d.answerOk();
        t->gravar();
        EXPECT_EQ(d.lastText(), QString::fromUtf8(m.exigencia) + naoInformado);
        EXPECT_EQ(gravados(m, EmpresaAtual), QStringList{});

        telasteste::digitar(t->edtdescricao, "tesouraria");
        t->gravar(ui::Trigger::Button);
        const QString descricaoGravada = tabela == QLatin1String("PLANO_CONTAS") ? "tesouraria" : "TESOURARIA";
        EXPECT_EQ(gravados(m, EmpresaAtual),
                  QStringList{QStringLiteral("%1|%2|%3").arg(codigo, descricaoGravada, QString::fromUtf8(m.padroes))});
        EXPECT_EQ(historico().value(0), QStringLiteral("Inclusão|%1 ( %2 )").arg(descricaoGravada, codigo));
        if (m.codigoTexto)
            continue;
        EXPECT_EQ(t->edtCadastro->text(), "2"); // a new row follows the save

        // Codes run per company, or over the whole table when it is shared.
        executar(QStringLiteral("INSERT INTO %1 (%2CADASTRO, %3) VALUES (%4 5, 'OUTRA')")
                     .arg(tabela, m.compartilhada ? QString() : QStringLiteral("EMPRESA, "), descricao,
                          m.compartilhada ? QString() : QStringLiteral(":E,")),
                 m.compartilhada ? QVariantMap() : QVariantMap{{"E", outra}});
        t->limpar();
        EXPECT_EQ(t->edtCadastro->text(), m.compartilhada ? "6" : "2");

        // A free code beyond the next one asks before leaving the sequence.
        d.onDialog(responderSequenciaTesouraria(false));
        telastreasury::digitarCodigo(*t, "20");
        EXPECT_EQ(d.dialogsShown().size(), 1u);
        EXPECT_EQ(t->edtCadastro->text(), m.compartilhada ? "6" : "2");
        d.onDialog(responderSequenciaTesouraria(true));
        telastreasury::digitarCodigo(*t, "20");
        telasteste::digitar(t->edtdescricao, "fora");
        t->gravar(ui::Trigger::Button);
        EXPECT_EQ(historico().value(0), "Inclusão|FORA ( 20 )");
        if (m.compartilhada)
            executar(QStringLiteral("DELETE FROM %1").arg(tabela));
    }
}

TEST_P(CadastrosTreasury, EachTableLookupListsItsRowsAndAnswersTheCode)
{
    ScriptedDialogs dialogos; // no message expected
    for (const char* tabela : {"BANCO", "DESCRICAO_RECEITA_DESPESA"})
        executar(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(tabela)));
    consultasteste::verificarConsultas(banco, EmpresaAtual, proximaEmpresa(), {
        {cadastros::banco()},
        {cadastros::descricaoReceitaDespesa()},
        {cadastros::situacaoTitulo(), true},
        {cadastros::instrucaoCobranca()},
        {cadastros::formaPagamento(), true},
        {cadastros::planoContas(), true},
        {cadastros::centroCusto(), true},
    });
}

KELMARIS_ON_BOTH_ENGINES(CadastrosTreasury);
