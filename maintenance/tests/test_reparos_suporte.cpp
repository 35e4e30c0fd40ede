#include "maintenance/reparos_regras.h"
#include "maintenance/reparos_suporte.h"
#include "maintenance/usuporte.h"
#include "services/senhas.h"
#include "services/funcoes_arquivo.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/formularios.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// ---------------------------------------------------------------------------
// The rules

TEST(RegrasReparos, PhonesPostalCodesAndTaxNumbers)
{
    struct Caso {
        const char* entrada;
        const char* fone;
        const char* cnpjCpf;
    };
    const Caso casos[] = {
        {"", "(   )     -    ", ""},
        {"12", "12", "12"},
        {"3334444", "(   )  333-4444", "3334444"},
        {"33334444", "(   ) 3333-4444", "33334444"},
        {"473334444", "(047)  333-4444", "473334444"},
        {"4733334444", "(047) 3333-4444", "4733334444"},
        {"0473334444", "(047)  333-4444", "0473334444"},
        {"04733334444", "(047) 3333-4444", "047.333.344-44"},
        {"11222333000181", "11222333000181", "11.222.333/0001-81"},
        {"529.982.247-25", "(529) 9822-4725", "529.982.247-25"},
        {"89.201-000", "(   ) 8920-1000", "89201000"},
    };
    for (const Caso& c : casos) {
        const QString e = QString::fromUtf8(c.entrada);
        EXPECT_EQ(FormatarTelefone(e), QString::fromUtf8(c.fone)) << c.entrada;
        EXPECT_EQ(MascararCnpjCpf(e), QString::fromUtf8(c.cnpjCpf)) << c.entrada;
    }
    EXPECT_EQ(MascararCep(""), "");
    EXPECT_EQ(MascararCep("89201"), "89.201-000");
    EXPECT_EQ(MascararCep("89.201-000"), "89.201-000");
    EXPECT_EQ(MascararCep("892010001"), "89.201-000");
    for (const char* fone : {"(047) 3333-4444", "(   )  333-4444", "(047)  333-4444"})
        EXPECT_EQ(FormatarTelefone(QString::fromUtf8(fone)), QString::fromUtf8(fone)) << fone; // a second run keeps it
    EXPECT_EQ(FormatarTelefone("4733334444").size(), 15);
}

TEST(RegrasReparos, ChartCodesWidenToTheLayout)
{
    // The old codes: a blank level for each of levels 2 to 4 not reached.
    EXPECT_EQ(MascararCodigoPlanoContas("1"), QString("1  .  .  ."));
    EXPECT_EQ(MascararCodigoPlanoContas("01."), QString("01.  .  .  ."));
    EXPECT_EQ(MascararCodigoPlanoContas("01.02."), QString("01.02.  .  ."));
    EXPECT_EQ(MascararCodigoPlanoContas("01.02.03."), QString("01.02.03.  ."));
    EXPECT_EQ(MascararCodigoPlanoContas("01.02.03.04"), std::nullopt);
    EXPECT_EQ(MascararCodigoPlanoContas("01.  .  .  .   "), std::nullopt); // already in the layout
    EXPECT_EQ(MascararCodigoPlanoContas(*MascararCodigoPlanoContas("01.")), std::nullopt);

    // Level 5: 12 to 14 characters gain blanks up to 15; others are left.
    EXPECT_EQ(CompletarNivel5PlanoContas("01.02.03.04."), QString("01.02.03.04.   "));
    EXPECT_EQ(CompletarNivel5PlanoContas("01.02.03.04.5"), QString("01.02.03.04.5  "));
    EXPECT_EQ(CompletarNivel5PlanoContas("01.02.03.04.56"), QString("01.02.03.04.56 "));
    EXPECT_EQ(CompletarNivel5PlanoContas("01.02.03.04.567"), std::nullopt);
    EXPECT_EQ(CompletarNivel5PlanoContas("01.02.03.04"), std::nullopt);
}

TEST(RegrasReparos, ObservationSplitsIntoThreeLines)
{
    const QString longa(150, QLatin1Char('a'));
    ObservacaoDividida d = DividirObservacao(longa);
    EXPECT_EQ(d.linhas[0].size(), 67);
    EXPECT_EQ(d.linhas[1].size(), 67);
    EXPECT_EQ(d.linhas[2].size(), 16);
    EXPECT_TRUE(d.resto.isEmpty());

    d = DividirObservacao(QString(10, 'x') + "\r\n" + QString(80, 'y'));
    EXPECT_EQ(d.linhas[0], QString(10, 'x'));
    EXPECT_EQ(d.linhas[1], QString(67, 'y'));
    EXPECT_EQ(d.linhas[2], QString(13, 'y'));

    d = DividirObservacao("CURTA");
    EXPECT_EQ(d.linhas[0], "CURTA");
    EXPECT_TRUE(d.linhas[1].isEmpty() && d.linhas[2].isEmpty());

    // What does not fit is handed back, not lost.
    d = DividirObservacao("A\r\nB\r\nC\r\nD E");
    EXPECT_EQ(d.linhas[2], "C");
    EXPECT_EQ(d.resto, "D E");
}

TEST(RegrasReparos, CommissionCostSpreadAndKeys)
{
    // Products 1000, items' commissions 30, discount 100, total 1100.
    const double p = PercentualComissaoItens(1000, 30);
    EXPECT_DOUBLE_EQ(p, 3.0);
    const double real = ComissaoRealTitulo(1000, 100, p, 1100);
    EXPECT_DOUBLE_EQ(real, 2.455);
    EXPECT_DOUBLE_EQ(ValorComissaoFatura(600, real), 14.73);
    EXPECT_DOUBLE_EQ(PercentualComissaoItens(0, 30), 0.0);
    EXPECT_DOUBLE_EQ(ComissaoRealTitulo(1000, 0, 3, 0), 0.0);

    ComponentesCompra c;
    c.preco = 100;
    c.ipi = 10;
    c.substituicao = 5;
    c.icms = 12;
    c.frete = 3;
    c.desconto = 2;
    c.pisCofins = 4;
    EXPECT_DOUBLE_EQ(CustoUltimaCompra(c, 0, true), 116);       // taxes are cost
    EXPECT_DOUBLE_EQ(CustoUltimaCompra(c, 0, false), 80);       // 100 - 5 - 12 + 3 - 2 - 4
    EXPECT_DOUBLE_EQ(CustoUltimaCompra(c, 7, false), 85);       // the item's ICMS stands for the material's

    const auto partes = RatearValorProdutor(10, 300, {100, 100, 100});
    EXPECT_EQ(partes, (std::vector<double>{3.333, 3.333, 3.334}));
    EXPECT_EQ(RatearValorProdutor(10, 0, {100, 100}), (std::vector<double>{0, 0}));

    const QString chave = "42140112345678000199550010000001231000001234";
    EXPECT_EQ(MascararChaveAcesso(chave), QString("4214 0112 3456 7800 0199 5500 1000 0001 2310 0000 1234"));
    EXPECT_EQ(MascararChaveAcesso(*MascararChaveAcesso(chave)), std::nullopt);
    EXPECT_EQ(MascararChaveAcesso(chave.left(43)), std::nullopt);
}

// ---------------------------------------------------------------------------
// The tools on a database: two companies of the test sharing codes.

class Reparos : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 7;
        outra = proximaEmpresa();
        EmpresasReparo = {EmpresaAtual, outra};
        AntesDeAlterarReparo = nullptr;
    }
    void TearDown() override
    {
        EmpresasReparo.clear();
        AntesDeAlterarReparo = nullptr;
        TesteComModulo::TearDown();
    }
    // Runs a repair answering Sim to its question (confirmacoes 0: a value
    // is refused before it), the values given in turn.
    int rodar(const QString& classe, const QStringList& valores = {}, int confirmacoes = 1)
    {
        const FerramentaSuporte f = ReparoSuporte(classe);
        testsupport::ScriptedDialogs d;
        if (!f.aviso.isEmpty())
            d.answerOk();
        const auto perguntas = [&] {
            for (int i = 0; i < confirmacoes; ++i)
                d.answer(ui::Button::Yes);
        };
        if (!f.valoresAntes)
            perguntas();
        for (const QString& v : valores)
            d.onDialog([v](QDialog&) {
                TextoPesquisa = v;
                return QDialog::Accepted;
            });
        if (f.valoresAntes)
            perguntas();
        d.answerOk();
        const int r = ExecutarFerramentaSuporte(*dm, f, nullptr, QStringLiteral("Suporte"));
        ultimaMensagem = d.lastText();
        return r;
    }
    // The same made to fail after `depois` rows were changed.
    int rodarFalhando(const QString& classe, int depois, const QStringList& valores = {}, int confirmacoes = 1)
    {
        int n = 0;
        AntesDeAlterarReparo = [&n, depois] {
            if (n++ == depois)
                throw std::runtime_error("falha provocada");
        };
        const int r = rodar(classe, valores, confirmacoes);
        AntesDeAlterarReparo = nullptr;
        EXPECT_TRUE(ultimaMensagem.startsWith("Nada foi alterado.")) << ultimaMensagem.toStdString();
        return r;
    }
    QStringList historico()
    {
        return linhas("SELECT REFERENCIA FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO", {{"E", EmpresaAtual}});
    }
    int outra = 0;
    QString ultimaMensagem;
};

TEST_P(Reparos, RegistryMasksKeepEachCompanysValueAndFailWhole)
{
    for (const auto& [empresa, cnpj, cep, fone] :
         {std::tuple{EmpresaAtual, "11222333000181", "89201", "4733334444"},
          std::tuple{outra, "52998224725", "", "33334444"}}) {
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF, CEP, CEP_ENTREGA, FONE) "
                 "VALUES (:E, 1, 'UM', :D, :C, NULL, :F)",
                 {{"E", empresa}, {"D", cnpj}, {"C", cep}, {"F", fone}});
    }
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 2, 'DOIS', '123')", {{"E", outra}});
    const QString sql = "SELECT EMPRESA, CADASTRO, CNPJ_CPF, CEP, CEP_ENTREGA, FONE FROM CLIENTE WHERE EMPRESA IN (:A, :B) "
                        "ORDER BY EMPRESA, CADASTRO";
    const QVariantMap empresas{{"A", EmpresaAtual}, {"B", outra}};
    const QStringList antes = linhas(sql, empresas);

    // A failure half-way leaves every row as it was.
    EXPECT_EQ(rodarFalhando("Tfrmsuporte_mascara_cnpj_cliente", 1), -1);
    EXPECT_EQ(linhas(sql, empresas), antes);

    EXPECT_EQ(rodar("Tfrmsuporte_mascara_cnpj_cliente"), 2);
    EXPECT_EQ(ultimaMensagem, QString::fromUtf8("Atualização da Máscara do CNPJ/CPF dos Clientes executado com sucesso...\r"
                                                "2 registro(s) alterado(s)."));
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_cep_cliente"), 1);
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_fone_cliente"), 2);
    const QString e = QString::number(EmpresaAtual), o = QString::number(outra);
    EXPECT_EQ(linhas(sql, empresas),
              QStringList({e + "|1|11.222.333/0001-81|89.201-000||(047) 3333-4444",
                           o + "|1|529.982.247-25|||(   ) 3333-4444", o + "|2|123|||"}));
    // A second run finds nothing to change.
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_cnpj_cliente"), 0);
    EXPECT_EQ(historico().count(QString::fromUtf8("Máscaras... > CNPJ / CPF... > CLIENTE")), 2);

    // An empty registry says so and changes nothing.
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_cnpj_transportadora"), -1);
    EXPECT_EQ(ultimaMensagem, QString::fromUtf8("Não existem transportadoras cadastrados no sistema. Verifique..."));
}

TEST_P(Reparos, ChartMaskRewritesReferencesAndRefusesDuplicatesBeforeAnyWrite)
{
    for (int empresa : {EmpresaAtual, outra})
        for (const char* codigo : {"01.", "01.02."})
            executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, 'CONTA')",
                     {{"E", empresa}, {"C", codigo}});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'C')", {{"E", EmpresaAtual}});
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, PLANO_CONTAS) "
             "VALUES (:E, 'NF', 1, 10, 1, 1, 50, '01.02.')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, PLANO_CONTAS) VALUES (:E, 5, 'P', '01.')",
             {{"E", outra}});
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO, CODIGO_PLANO_CONTA_DESPESA) VALUES (:E, 3, 'CC', '01.02.')",
             {{"E", EmpresaAtual}});
    const QString plano = "SELECT EMPRESA, CADASTRO FROM PLANO_CONTAS WHERE EMPRESA IN (:A, :B) ORDER BY 1, 2";
    const QVariantMap empresas{{"A", EmpresaAtual}, {"B", outra}};

    // A new code that already exists refuses the whole run, naming it.
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '01.02.  .  .', 'JA EXISTE')",
             {{"E", outra}});
    const QStringList antes = linhas(plano, empresas);
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_plano_contas"), -1);
    EXPECT_TRUE(ultimaMensagem.contains("01.02.  .  .")) << ultimaMensagem.toStdString();
    EXPECT_EQ(linhas(plano, empresas), antes);
    executar("DELETE FROM PLANO_CONTAS WHERE EMPRESA = :E AND DESCRICAO = 'JA EXISTE'", {{"E", outra}});

    EXPECT_EQ(rodarFalhando("Tfrmsuporte_mascara_plano_contas", 4), -1);
    EXPECT_EQ(ler("SELECT PLANO_CONTAS FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "01.02.");

    EXPECT_EQ(rodar("Tfrmsuporte_mascara_plano_contas"), 4);
    const QString e = QString::number(EmpresaAtual), o = QString::number(outra);
    EXPECT_EQ(linhas(plano, empresas),
              QStringList({e + "|01.  .  .  .", e + "|01.02.  .  .", o + "|01.  .  .  .", o + "|01.02.  .  ."}));
    EXPECT_EQ(ler("SELECT PLANO_CONTAS FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "01.02.  .  .");
    EXPECT_EQ(ler("SELECT PLANO_CONTAS FROM PRODUTO WHERE EMPRESA = :E", {{"E", outra}}), "01.  .  .  .");
    EXPECT_EQ(ler("SELECT CODIGO_PLANO_CONTA_DESPESA FROM CENTRO_CUSTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              "01.02.  .  .");

    // Level 5: every code of 12 characters gains its blanks, and the reports
    // list them in the 8-bit character set.
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    EXPECT_EQ(rodar("Tfrmsuporte_nivel5_plano_contas"), 6);
    EXPECT_EQ(ler("SELECT CHAR_LENGTH(PLANO_CONTAS) FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "15");
    EXPECT_EQ(ler("SELECT MIN(CHAR_LENGTH(CADASTRO)) FROM PLANO_CONTAS WHERE EMPRESA IN (:A, :B)", empresas), "15");
    EXPECT_EQ(ler("SELECT CHAR_LENGTH(CODIGO_PLANO_CONTA_DESPESA) FROM CENTRO_CUSTO WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              "15");
    QFile relatorio(PastaRelatoriosPlanoContas() + "/Contas_Receber.txt");
    ASSERT_TRUE(relatorio.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhasRelatorio = relatorio.readAll().split('\n');
    ASSERT_EQ(linhasRelatorio.size(), 7); // 3 heading lines, 1 row, empty line, separator, end
    EXPECT_TRUE(linhasRelatorio[1].contains("N\xFAmero")); // "Número" in Windows-1252
    EXPECT_TRUE(linhasRelatorio[3].contains("01.02.  .  .   ")) << linhasRelatorio[3].toStdString();
    EXPECT_TRUE(linhasRelatorio[3].endsWith("\r"));
    EXPECT_EQ(linhasRelatorio[0].trimmed(), QByteArray(244, '='));
    // Nothing is left short: a second run changes nothing.
    EXPECT_EQ(rodar("Tfrmsuporte_nivel5_plano_contas"), 0);
    PastaServidor.clear();
}

TEST_P(Reparos, SalesOrderWriteOffsAndObservations)
{
    const auto pedido = [&](int empresa, int numero, const char* previsao, int lote) {
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, PREVISAO_ENTREGA, NUMERO_LOTE_FABRICACAO, OBSERVACAO) "
                 "VALUES (:E, :N, :P, :L, :O)",
                 {{"E", empresa}, {"N", numero}, {"P", QDate::fromString(previsao, "dd/MM/yyyy")}, {"L", lote},
                  {"O", QString(150, 'a')}});
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA, "
                 "QUANTIDADE_TAMANHO_GRADE_01, QUANTIDADE_TAMANHO_GRADE_02) VALUES (:E, :N, 1, 10, 0, 0, 0)",
                 {{"E", empresa}, {"N", numero}});
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA, "
                 "QUANTIDADE_TAMANHO_GRADE_01, QUANTIDADE_TAMANHO_GRADE_02) VALUES (:E, :N, 2, 5, 0, 2, 3)",
                 {{"E", empresa}, {"N", numero}});
    };
    pedido(EmpresaAtual, 1, "10/03/2014", 7);
    pedido(EmpresaAtual, 2, "11/03/2014", 7);
    pedido(outra, 1, "01/03/2014", 0);
    const QString itens = "SELECT EMPRESA, NUMERO, SEQ, QUANTIDADE_FATURADA, QUANTIDADE_A_FATURAR_GRADE_01, "
                          "QUANTIDADE_A_FATURAR_GRADE_02 FROM IT_PEDIDO_VENDA WHERE EMPRESA IN (:A, :B) ORDER BY 1, 2, 3";
    const QVariantMap empresas{{"A", EmpresaAtual}, {"B", outra}};
    const QStringList antes = linhas(itens, empresas);

    // An invalid date ends the tool before the question.
    EXPECT_EQ(rodar("Tfrmsuporte_baixa_pedido_previsao", {"31/02/2014"}, 0), -1);
    EXPECT_EQ(ultimaMensagem, QString::fromUtf8("Data da Previsão de Entrega não Informado ou Inválido. Verifique..."));
    EXPECT_EQ(rodarFalhando("Tfrmsuporte_baixa_pedido_previsao", 1, {"10/03/2014"}), -1);
    EXPECT_EQ(linhas(itens, empresas), antes);

    // On the date: written off; after it, and the other company, untouched.
    EXPECT_EQ(rodar("Tfrmsuporte_baixa_pedido_previsao", {"10/03/2014"}), 2);
    const QString e = QString::number(EmpresaAtual), o = QString::number(outra);
    EXPECT_EQ(linhas(itens, empresas), QStringList({e + "|1|1|10|10|0", e + "|1|2|5|2|3", e + "|2|1|0||",
                                                    e + "|2|2|0||", o + "|1|1|0||", o + "|1|2|0||"}));
    EXPECT_EQ(rodar("Tfrmsuporte_baixa_pedido_lote", {"7"}), 4);
    EXPECT_EQ(rodar("Tfrmsuporte_baixa_pedido_lote", {"7A"}, 0), -1);

    // Invoices of the other company write off its orders too.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, EMISSAO, NUMERO_PEDIDO) VALUES (:E, 1, 900, :D, 1)",
             {{"E", outra}, {"D", QDate(2014, 3, 5)}});
    EXPECT_EQ(rodar("Tfrmsuporte_baixa_pedido_documentos", {"01/03/2014", "31/03/2014"}), 2);
    EXPECT_EQ(ler("SELECT SUM(QUANTIDADE_FATURADA) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E", {{"E", outra}}), "15");

    EXPECT_EQ(rodar("Tfrmsuporte_observacoes_pedido"), 2);
    EXPECT_EQ(linhas("SELECT CHAR_LENGTH(OBSERVACAO_01), CHAR_LENGTH(OBSERVACAO_02), CHAR_LENGTH(OBSERVACAO_03) "
                     "FROM PEDIDO_VENDA WHERE EMPRESA = :E ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              QStringList({"67|67|16", "67|67|16"}));
    EXPECT_EQ(ler("SELECT OBSERVACAO_01 FROM PEDIDO_VENDA WHERE EMPRESA = :E", {{"E", outra}}), "<null>");
}

TEST_P(Reparos, CommissionOfInternalControlTitles)
{
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, UTILIZA_COMISSAO_PRODUTO) VALUES (:E, '2') MATCHING (EMPRESA)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, EMISSAO, TOTAL_PRODUTO, TOTAL, VALOR_DESCONTO, COMISSAO) "
             "VALUES (:E, 1, 4, :D, 1000, 1100, 100, 9)",
             {{"E", EmpresaAtual}, {"D", QDate(2014, 3, 10)}});
    for (int seq : {1, 2})
        executar("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, TOTAL, PERCENTUAL_COMISSAO) VALUES (:E, 1, :S, 500, 3)",
                 {{"E", EmpresaAtual}, {"S", seq}});
    for (const auto& [seq, tipo] : {std::pair{1, "Fatura"}, std::pair{2, "Liquidação"}})
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, TIPO_COMISSAO, VALOR_COMISSAO_FATURA) "
                 "VALUES (:E, 'CI', 4, 1, 1, :S, 600, :T, 99)",
                 {{"E", EmpresaAtual}, {"S", seq}, {"T", QString::fromUtf8(tipo)}});
    EXPECT_EQ(rodar("Tfrmsuporte_comissao_produto", {"01/03/2014", "31/03/2014"}), 2);
    EXPECT_EQ(linhas("SELECT SEQ, COMISSAO_REAL, VALOR_COMISSAO_FATURA FROM RECEBER WHERE EMPRESA = :E ORDER BY SEQ",
                     {{"E", EmpresaAtual}}),
              QStringList({"1|2.455|14.73", "2|2.455|"}));
}

TEST_P(Reparos, UnitsCostsAndSettlementCommissionsByCompany)
{
    // Units: each company's own; a unit registered in another case adds nothing.
    executar("INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 'PC', 'PECA')", {{"E", EmpresaAtual}});
    const struct {
        int empresa, cadastro;
        const char* unidade;
        int regime;
    } produtos[] = {{EmpresaAtual, 1, "pc", 1}, {EmpresaAtual, 2, "KG", 1}, {outra, 1, "pc", 3}};
    for (const auto& p : produtos) {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, COMPRA_PRECO, COMPRA_VALOR_IPI, "
                 "COMPRA_VALOR_SUBSTITUICAO, COMPRA_VALOR_ICMS, COMPRA_FRETE) VALUES (:E, :C, 'M', :U, 100, 10, 5, 12, 3)",
                 {{"E", p.empresa}, {"C", p.cadastro}, {"U", p.unidade}});
        executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, REGIME_TRIBUTARIO) VALUES (:E, :R) MATCHING (EMPRESA)",
                 {{"E", p.empresa}, {"R", p.regime}});
    }
    EXPECT_EQ(rodar("Tfrmsuporte_unidades_produtos"), 2);
    EXPECT_EQ(linhas("SELECT EMPRESA, CADASTRO, DESCRICAO, INATIVO FROM UNIDADE_MEDIDA WHERE EMPRESA IN (:A, :B) ORDER BY 1, 2",
                     {{"A", EmpresaAtual}, {"B", outra}}),
              QStringList({QString::number(EmpresaAtual) + "|KG|KG|1", QString::number(EmpresaAtual) + "|PC|PECA|",
                           QString::number(outra) + "|pc|pc|1"}));

    // Costs: each invoice's company's regime; invoices out of the period untouched.
    for (const auto& [empresa, dia] : {std::pair{EmpresaAtual, 5}, std::pair{outra, 6}}) {
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, RECEBIMENTO) VALUES (:E, 1, :D)",
                 {{"E", empresa}, {"D", QDate(2014, 3, dia)}});
        executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA) VALUES (:E, 1, 1, 1)", {{"E", empresa}});
    }
    EXPECT_EQ(rodar("Tfrmsuporte_ultimo_custo_materiais", {"01/03/2014", "31/03/2014"}), 2);
    EXPECT_EQ(linhas("SELECT EMPRESA, CADASTRO, COMPRA_ULTIMO_CUSTO FROM PRODUTO WHERE EMPRESA IN (:A, :B) ORDER BY 1, 2",
                     {{"A", EmpresaAtual}, {"B", outra}}),
              QStringList({QString::number(EmpresaAtual) + "|1|118", QString::number(EmpresaAtual) + "|2|",
                           QString::number(outra) + "|1|86"}));

    // Settlement commissions: a title of a "Liquidação Integral" representative
    // with nothing received, and one whose credited payments reach its value.
    executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, TIPO_COMISSAO) VALUES (:E, 9, 'R', :T)",
             {{"E", outra}, {"T", QString::fromUtf8("Liquidação Integral")}});
    const struct {
        int numero, vendedor;
        double recebido;
        std::vector<double> pagamentos;
    } titulos[] = {{1, 9, 0, {}}, {2, 8, 50, {30, 20}}, {3, 8, 10, {10}}};
    for (const auto& t : titulos) {
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, VALOR_RECEBIDO, VENDEDOR, "
                 "TIPO_COMISSAO) VALUES (:E, 'NF', 1, :N, 1, 1, 50, :R, :V, :T)",
                 {{"E", outra}, {"N", t.numero}, {"R", t.recebido}, {"V", t.vendedor}, {"T", QString::fromUtf8("Liquidação")}});
        int item = 0;
        for (double v : t.pagamentos)
            executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, VALOR, "
                     "STATUS_COMISSAO_LIQUIDACAO) VALUES (:E, 'NF', 1, :N, 1, 1, :I, :V, 'Creditado')",
                     {{"E", outra}, {"N", t.numero}, {"I", ++item}, {"V", v}});
    }
    EXPECT_EQ(rodar("Tfrmsuporte_comissao_integral"), 2);
    EXPECT_EQ(linhas("SELECT NUMERO, TIPO_COMISSAO FROM RECEBER WHERE EMPRESA = :E ORDER BY NUMERO", {{"E", outra}}),
              QStringList({QString::fromUtf8("1|Liquidação Integral"), QString::fromUtf8("2|Liquidação Integral"),
                           QString::fromUtf8("3|Liquidação")}));
}

TEST_P(Reparos, PurgeOfInternalControlsLeavesOtherDocuments)
{
    for (int empresa : {EmpresaAtual, outra}) {
        executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO) VALUES (:E, 1)", {{"E", empresa}});
        executar("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ) VALUES (:E, 1, 1)", {{"E", empresa}});
        for (const char* doc : {"CI", "NF"}) {
            executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR) VALUES (:E, :D, 1, 1, 1, 1, 10)",
                     {{"E", empresa}, {"D", doc}});
            executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, VALOR, CHEQUE_RECEBIDO) "
                     "VALUES (:E, :D, 1, 1, 1, 1, 1, 10, :C)",
                     {{"E", empresa}, {"D", doc}, {"C", QString(doc) == "CI" ? 55 : 66}});
        }
        for (int cheque : {55, 66})
            executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO) VALUES (:E, :N)", {{"E", empresa}, {"N", cheque}});
    }
    const QString contagem = "SELECT (SELECT COUNT(*) FROM CONTROLE_INTERNO WHERE EMPRESA IN (:A, :B)), "
                             "(SELECT COUNT(*) FROM RECEBER WHERE EMPRESA IN (:A, :B)), "
                             "(SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA IN (:A, :B)), "
                             "(SELECT LIST(NUMERO) FROM CHEQUE_RECEBIDO WHERE EMPRESA IN (:A, :B)) FROM RDB$DATABASE";
    const QVariantMap empresas{{"A", EmpresaAtual}, {"B", outra}};
    EXPECT_EQ(linhas(contagem, empresas), QStringList({"2|4|4|55,66,55,66"}));

    testsupport::ScriptedDialogs d;
    d.answer(ui::Button::Yes).answer(ui::Button::No).answerOk();
    EXPECT_EQ(ExecutarFerramentaSuporte(*dm, ReparoSuporte("Tfrmsuporte_limpa_log_ci"), nullptr, "Suporte"), 10);
    ASSERT_GE(d.shown().size(), 3u);
    EXPECT_TRUE(d.shown()[0].text.startsWith(QString::fromUtf8(
        "Serão excluídos, em todas as empresas, 2 controle(s) interno(s), 2 título(s), 2 pagamento(s) e 2 cheque(s)")))
        << d.shown()[0].text.toStdString();
    const QStringList depois = linhas(contagem, empresas);
    ASSERT_EQ(depois.size(), 1);
    EXPECT_TRUE(depois[0].startsWith("0|2|2|66")) << depois[0].toStdString();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEBER WHERE DOCUMENTO = 'CI' AND EMPRESA IN (:A, :B)", empresas), "0");
}

TEST_P(Reparos, AccountBalancesFromTheStartDate)
{
    const int conta = 1;
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, SALDO) VALUES (:E, :C, 999)", {{"E", EmpresaAtual}, {"C", conta}});
    const struct {
        int numero;
        QDate data;
        double credito, debito, saldo;
    } postagens[] = {{1, QDate(2014, 3, 1), 100, 0, 100}, {2, QDate(2014, 3, 2), 0, 100, 0}, {3, QDate(2014, 3, 3), 50, 0, 7.77}};
    for (const auto& l : postagens)
        executar("INSERT INTO IT_CONTA (EMPRESA, CONTA, NUMERO, DATA, CREDITO, DEBITO, SALDO) VALUES (:E, :C, :N, :D, :CR, :DB, :S)",
                 {{"E", EmpresaAtual}, {"C", conta}, {"N", l.numero}, {"D", l.data}, {"CR", l.credito}, {"DB", l.debito},
                  {"S", l.saldo}});
    EXPECT_FALSE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, conta));

    // The start-date question answered Não: from 01/01/2000.
    testsupport::ScriptedDialogs d;
    d.answer(ui::Button::Yes)
        .onDialog([](QDialog&) {
            TextoPesquisa = "1";
            return QDialog::Accepted;
        })
        .answer(ui::Button::No)
        .answerOk();
    EXPECT_EQ(ExecutarFerramentaSuporte(*dm, ReparoSuporte("Tfrmsuporte_saldo_it_conta"), nullptr, "Suporte"), 1);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, conta));
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, conta), 50.0);

    // An account with nothing on or after the start keeps its balance.
    executar("UPDATE CONTA SET SALDO = 12 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    d.answer(ui::Button::Yes)
        .onDialog([](QDialog&) {
            TextoPesquisa = "1";
            return QDialog::Accepted;
        })
        .answer(ui::Button::Yes)
        .onDialog([](QDialog&) {
            TextoPesquisa = "01/01/2020";
            return QDialog::Accepted;
        })
        .answerOk();
    EXPECT_EQ(ExecutarFerramentaSuporte(*dm, ReparoSuporte("Tfrmsuporte_saldo_it_conta"), nullptr, "Suporte"), 0);
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, conta), 12.0);
}

TEST_P(Reparos, PurchaseDueDatesProducerSpreadAndAccessKeys)
{
    executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, IDENTIFICACAO_XML) VALUES (:E, 1, 500, '1', 3, :K)",
             {{"E", EmpresaAtual}, {"K", "42140112345678000199550010000001231000001234"}});
    executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR) VALUES (:E, 2, 501, '1', 3)", {{"E", EmpresaAtual}});
    executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR) "
             "VALUES (:E, 'NF', 3, 500, '1', 1, :EM, :V, 100.005)",
             {{"E", EmpresaAtual}, {"EM", QDate(2014, 3, 10)}, {"V", QDate(2014, 4, 9)}});
    // A title without its issue date is counted, the others kept.
    executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VENCIMENTO, VALOR) "
             "VALUES (:E, 'NF', 3, 500, '1', 2, :V, 50)",
             {{"E", EmpresaAtual}, {"V", QDate(2014, 5, 9)}});
    EXPECT_EQ(rodar("Tfrmsuporte_vencimentos_compra"), 1);
    EXPECT_TRUE(ultimaMensagem.contains("Quantidade de Erros ==>  1")) << ultimaMensagem.toStdString();
    EXPECT_EQ(linhas("SELECT NUMERO, SEQ, DIAS, VALOR FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList({"1|1|30|100.01"}));

    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, TOTAL_PRODUTO, VALOR_PRODUTOR) VALUES (:E, 1, 1, 300, 10)",
             {{"E", outra}});
    for (int seq : {1, 2, 3})
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, TOTAL) VALUES (:E, 1, 1, :S, 100)", {{"E", outra}, {"S", seq}});
    EXPECT_EQ(rodarFalhando("Tfrmsuporte_valor_produtor", 2), -1);
    EXPECT_EQ(ler("SELECT COUNT(VALOR_PRODUTOR_RATEADO) FROM IT_NOTA WHERE EMPRESA = :E", {{"E", outra}}), "0");
    EXPECT_EQ(rodar("Tfrmsuporte_valor_produtor"), 3);
    EXPECT_EQ(linhas("SELECT VALOR_PRODUTOR_RATEADO FROM IT_NOTA WHERE EMPRESA = :E ORDER BY SEQ", {{"E", outra}}),
              QStringList({"3.333", "3.333", "3.334"}));

    // The key is masked and its file moved once copied.
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    const QString empresa3 = QStringLiteral("%1").arg(EmpresaAtual, 3, 10, QLatin1Char('0'));
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA) VALUES (:E) MATCHING (EMPRESA)", {{"E", EmpresaAtual}});
    QDir().mkpath(pasta.filePath("NFe_Compra/Empresa_" + empresa3));
    const QString antigo = pasta.filePath("NFe_Compra/Empresa_" + empresa3 + "/42140112345678000199550010000001231000001234.xml");
    {
        QFile f(antigo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<nfe/>");
    }
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_chave_acesso"), 1);
    const QString mascarada = "4214 0112 3456 7800 0199 5500 1000 0001 2310 0000 1234";
    EXPECT_EQ(ler("SELECT IDENTIFICACAO_XML FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}), mascarada);
    EXPECT_FALSE(QFileInfo::exists(antigo));
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath("Arquivo_XML_Compra/Empresa_" + empresa3 + "/" + mascarada + ".xml")));
    EXPECT_EQ(rodar("Tfrmsuporte_mascara_chave_acesso"), 0);
    PastaServidor.clear();
}

TEST_P(Reparos, PasswordsBecomeHashesAndEveryUserStillLogsIn)
{
    const struct {
        int cadastro;
        QString senha;
        QString armazenada;
    } usuarios[] = {{1, "SENHA1", "SENHA1"}, {2, "ABC123", CodificarBase64("ABC123")}, {3, "HASHED", GerarHashSenha("HASHED")}};
    for (const auto& us : usuarios)
        executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, SENHA) VALUES (:E, :C, :L, :S)",
                 {{"E", EmpresaAtual}, {"C", us.cadastro}, {"L", QString("R%1_%2").arg(EmpresaAtual).arg(us.cadastro)}, {"S", us.armazenada}});
    const QString terceiro = usuarios[2].armazenada;
    for (int vez : {1, 2}) {
        testsupport::ScriptedDialogs d;
        d.answerOk().answer(ui::Button::Yes).answerOk();
        EXPECT_EQ(ExecutarFerramentaSuporte(*dm, ReparoSuporte("Tfrmsuporte_criptografar_senhas"), nullptr, "Suporte"),
                  vez == 1 ? 2 : 0);
        for (const auto& us : usuarios) {
            const QString armazenada = ler("SELECT SENHA FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND CADASTRO = :C",
                                           {{"E", EmpresaAtual}, {"C", us.cadastro}});
            EXPECT_TRUE(SenhaEmHash(armazenada)) << us.cadastro;
            EXPECT_EQ(ConferirSenha(us.senha, armazenada), ConferenciaSenha::Aceita) << us.cadastro;
        }
    }
    EXPECT_EQ(ler("SELECT SENHA FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND CADASTRO = 3", {{"E", EmpresaAtual}}), terceiro);

    testsupport::ScriptedDialogs d;
    d.answerOk();
    EXPECT_EQ(ExecutarFerramentaSuporte(*dm, ReparoSuporte("Tfrmsuporte_decriptografar_senhas"), nullptr, "Suporte"), -1);
    EXPECT_EQ(d.lastText(), QString::fromUtf8("As senhas são armazenadas com hash e não podem ser decriptografadas."));
}

TEST_P(Reparos, FromTheSupportMenuTheCustomersTaxNumbersAreMasked)
{
    executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, ADMINISTRADOR_SISTEMA) VALUES (:E, :U, 'SUP', '2')",
             {{"E", EmpresaAtual}, {"U", UsuarioAtual}});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 1, 'UM', '11222333000181')",
             {{"E", EmpresaAtual}});
    RegistrarReparosSuporte();
    Tfrmsuporte tela;
    QAction* cnpj = nullptr;
    for (QAction* a : tela.item(QString::fromUtf8("CNPJ / CPF..."))->menu()->actions())
        if (a->text() == QLatin1String("Clientes..."))
            cnpj = a;
    ASSERT_TRUE(cnpj);
    testsupport::ScriptedDialogs d;
    d.answer(ui::Button::Yes).answerOk();
    cnpj->trigger();
    EXPECT_EQ(d.lastText(), QString::fromUtf8("Atualização da Máscara do CNPJ/CPF dos Clientes executado com sucesso...\r"
                                              "1 registro(s) alterado(s)."));
    EXPECT_EQ(ler("SELECT CNPJ_CPF FROM CLIENTE WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "11.222.333/0001-81");
    EXPECT_TRUE(tela.gbprocessando->isHidden());
    const QStringList log = linhas("SELECT REFERENCIA, OBSERVACAO FROM LOG_SISTEMA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("1 registro(s) alterado(s)"));
}

KELMARIS_ON_BOTH_ENGINES(Reparos);

} // namespace
