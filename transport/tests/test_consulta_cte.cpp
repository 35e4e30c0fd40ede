// The transport bill lookup on a real database: newest numbers first across
// series, the issue-date and consignee orders, the authorised-only option and
// the series answered with the number.
#include "transport/ucons_conhecimento_transporte.h"

#include "services/globais.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "services/mensagem_programas.h"
#include "tests/support/modulo_teste.h"
#include "transport/regras_cte.h"

#include <QDate>

class ConsultaCte : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // Numbers 1..5 in series 1 and 4..5 in series 2, one a day; 5 of series 1 authorised.
        const auto inserir = [&](int serie, int numero, const char* nome, const QString& status) {
            executar("INSERT INTO CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, EMISSAO, DESTINATARIO, "
                     "NOME_DESTINATARIO, TOTAL, STATUS) VALUES (:E, :S, :N, :D, 7, :NOME, :T, :STATUS)",
                     {{"E", EmpresaAtual}, {"S", serie}, {"N", numero}, {"D", QDate(2024, 5, numero + serie)},
                      {"NOME", QString::fromLatin1(nome)}, {"T", numero * 10.5}, {"STATUS", status}});
        };
        for (int n = 1; n <= 5; ++n)
            inserir(1, n, n % 2 ? "ALFA" : "BETA", n == 5 ? cte::Autorizada : cte::Pendente);
        inserir(2, 4, "CARGA", cte::Pendente);
        inserir(2, 5, "CARGA", cte::Autorizada);
        // Another company's CT-e never shows.
        executar("INSERT INTO CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, STATUS) VALUES (:E, 1, 99, :S)",
                 {{"E", testsupport::novaEmpresa()}, {"S", cte::Autorizada}});
    }
    QString linhas(JanelaConsulta& j)
    {
        QStringList l;
        for (int i = 0; i < j.rowCount(); ++i)
            l << QStringLiteral("%1/%2").arg(j.value(i, j.columnIndex("SERIE")).toInt()).arg(j.codigo(i));
        return l.join(QLatin1Char(' '));
    }
};

TEST_P(ConsultaCte, OrdersAuthorisedOnlyAndSeriesAnswered)
{
    JanelaConsulta j(banco, Tfrmcons_conhecimento_transporte::declaracao());
    j.definirOrdem(0);
    j.listar(QString());
    EXPECT_EQ(linhas(j).toStdString(), "2/5 1/5 2/4 1/4 1/3 1/2 1/1");
    // From a typed number down.
    j.listar(QStringLiteral("3"));
    EXPECT_EQ(linhas(j).toStdString(), "1/3 1/2 1/1");
    j.definirOrdem(1);
    j.listar(QString());
    EXPECT_EQ(linhas(j).toStdString(), "2/5 1/5 2/4 1/4 1/3 1/2 1/1");
    j.definirOrdem(2);
    // By consignee from "B": its CT-e by number, then the next names.
    j.listar(QStringLiteral("B"));
    EXPECT_EQ(linhas(j).toStdString(), "1/2 1/4 2/4 2/5");

    // The cargo manifest takes authorised ones only, of every series.
    ConsultaConhecimentoAutorizados = true;
    {
        JanelaConsulta a(banco, Tfrmcons_conhecimento_transporte::declaracao());
        a.definirOrdem(0);
        a.listar(QString());
        EXPECT_EQ(linhas(a).toStdString(), "2/5 1/5");
    }
    // The lookup screen answers number and series, and drops the option when it closes.
    {
        Tfrmcons_conhecimento_transporte tela;
        tela.show();
        QApplication::processEvents();
        auto& t = tela.janela();
        t.listar(QString());
        ASSERT_EQ(t.rowCount(), 2);
        t.setCurrentRow(0);
        SerieDocumento.clear();
        CodigoSelecionado = 0;
        tela.escolher();
        EXPECT_EQ(CodigoSelecionado, 5);
        EXPECT_EQ(SerieDocumento, "2");
    }
    EXPECT_FALSE(ConsultaConhecimentoAutorizados);
}

// A number, issue date or consignee typed that no CT-e begins with is told,
// by the order in force, and the list stays.
TEST_P(ConsultaCte, TypedTextNotFoundIsTold)
{
    struct Caso {
        int ordem;
        QString digitado, mensagem;
    } casos[] = {
        {0, "3", ""},
        {0, "9", "Número do Conhecimento de Transporte não Encontrado. Verifique..."},
        {1, "0705", ""}, // typed as 07/05
        {1, "3112", "Emissão do Conhecimento de Transporte não Encontrado. Verifique..."},
        {2, "BE", ""},
        {2, "ZE", "Nome do Destinatário não Encontrado. Verifique..."},
    };
    testsupport::ScriptedDialogs d;
    Tfrmcons_conhecimento_transporte tela;
    tela.show();
    QApplication::processEvents();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        tela.selecionarOrdem(c.ordem);
        const int linhas = tela.janela().rowCount();
        d.clear();
        d.onDialog(consultasteste::digitarNoPrompt(c.digitado.mid(1)));
        if (!c.mensagem.isEmpty())
            d.answerOk();
        tela.pesquisaDigitada(c.digitado.at(0));
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(d.shown().empty());
        } else {
            EXPECT_EQ(d.lastText(), c.mensagem);
            EXPECT_EQ(tela.janela().rowCount(), linhas);
        }
    }
}

KELMARIS_ON_BOTH_ENGINES(ConsultaCte);
