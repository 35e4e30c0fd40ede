#include "commercial/tests/comissoes_teste.h"

#include "payables/exclusao_titulos_pagar.h"
#include "platform/db/error.h"
#include "treasury/baixa_pagar.h"

namespace {

class EmpenhoComissao : public Comissoes {
protected:
    // One month of every kind of credited commission, with rows each pass
    // must leave for a later run.
    void mesCompleto()
    {
        // Invoice commissions issued in the period.
        titulo("NF", 101, 1, "Fatura", {2024, 1, 20}, 1000, 50);
        titulo("CI", 102, 2, "Fatura", {2024, 2, 1}, 500, 25);
        titulo("NF", 103, 3, "Fatura", {2024, 1, 20}, 100, 5);  // no supplier
        titulo("NF", 104, 1, "Fatura", {2024, 1, 10}, 100, 5);  // before the period
        titulo("NF", 105, 1, "Fatura", {2024, 2, 15}, 200, 99, {}, 10); // abatement: 5% of 180
        // Settlements of a "Liquidação" title, of any date up to the end.
        titulo("NF", 201, 4, "Liquidação", {2023, 11, 1}, 1000, 0, {2023, 12, 1});
        cheque(900, "Pendente");
        cheque(901, "Baixado");
        cheque(902, "Repassado");
        liquidacao("NF", 201, 1, {2023, 12, 1}, 300, 10);
        liquidacao("NF", 201, 2, {2024, 2, 1}, 100, 5, 900);
        liquidacao("NF", 201, 3, {2024, 2, 2}, 100, 7, 901);
        liquidacao("NF", 201, 4, {2024, 2, 3}, 100, 3, 902);
        liquidacao("NF", 201, 5, {2024, 2, 20}, 100, 4);
        // Released by due date: the card waits while the title is not due.
        titulo("NF", 202, 4, "Liquidação", {2024, 1, 20}, 1000, 0, {2024, 3, 1});
        liquidacao("NF", 202, 1, {2024, 2, 5}, 100, 6, 0, 2);
        liquidacao("NF", 202, 2, {2024, 2, 6}, 100, 2, 0, 1);
        // Full settlement: two halves never qualify, one payment with its discount does.
        titulo("NF", 301, 4, "Liquidação Integral", {2024, 1, 20}, 300, 0);
        liquidacao("NF", 301, 1, {2024, 2, 1}, 150, 9);
        liquidacao("NF", 301, 2, {2024, 2, 2}, 150, 9);
        titulo("NF", 302, 4, "Liquidação Integral", {2024, 1, 20}, 200, 0);
        liquidacao("NF", 302, 1, {2024, 2, 1}, 190, 11, 0, 1, 10);
        // First instalment: the sum of the settlements reaches the value.
        titulo("NF", 401, 1, "Liquidação 1ª Parcela", {2024, 1, 20}, 300, 21);
        liquidacao("NF", 401, 1, {2024, 2, 1}, 150, 0);
        liquidacao("NF", 401, 2, {2024, 2, 2}, 150, 0);
        titulo("NF", 402, 1, "Liquidação 1ª Parcela", {2024, 1, 20}, 300, 30);
        liquidacao("NF", 402, 1, {2024, 2, 1}, 100, 0);
    }
};

TEST_P(EmpenhoComissao, MonthTakesEachPassAndWritesOneTitlePerSupplierThatGrowsWhileUnpaid)
{
    mesCompleto();
    const ResultadoEmpenho r = EmpenharComissoes(banco, pedido());
    EXPECT_EQ(r.numero, 1);
    EXPECT_EQ(r.linhas[1], 3);
    EXPECT_EQ(r.linhas[2], 4);
    EXPECT_EQ(r.linhas[3], 1);
    EXPECT_EQ(r.linhas[4], 1);

    // Each pass withholds on its own: supplier 50's invoices 50 + 9 of the first pass (0.885) and 21 of
    // the last (0.315) each stay under the minimum 1, though together they would pass it; plus 25 of "CI".
    // Supplier 60: invoices 10 + 7 + 3 + 2 and 11, under the minimum too.
    EXPECT_EQ(titulosComissao(), (QStringList{"50|22024|1|1|105|105|105", "60|22024|1|1|33|33|33"}));
    EXPECT_EQ(linhas("SELECT EMISSAO, VENCIMENTO, DIAS, HORA, REFERENCIA, PLANO_CONTAS, SITUACAO_TITULO, "
                     "CONFIRMACAO_RECEBIMENTO_FATURA, VALOR_PAGO FROM PAGAR WHERE EMPRESA = :E AND FORNECEDOR = 50",
                     {{"E", EmpresaAtual}}),
              QStringList{"15/02/2024 00:00:00|10/02/2024 00:00:00|-5|09:30|Comissão Referente ao Mês de Fevereiro|"
                          "03.01.01.01.050|1|1|0"});
    EXPECT_EQ(linhas("SELECT NUMERO, EMISSAO, DATA_INICIAL, DATA_FINAL FROM EMPENHO_COMISSAO WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"1|16/02/2024|15/01/2024|15/02/2024"});

    struct Esperado {
        const char* documento;
        int numero, item; // item 0: the title's invoice commission
        const char* status;
    } esperados[] = {
        {"NF", 101, 0, "Empenhado/1"}, {"CI", 102, 0, "Empenhado/1"}, {"NF", 103, 0, "Creditado/0"},
        {"NF", 104, 0, "Creditado/0"}, {"NF", 105, 0, "Empenhado/1"}, {"NF", 201, 1, "Empenhado/1"},
        {"NF", 201, 2, "Creditado/0"}, {"NF", 201, 3, "Empenhado/1"}, {"NF", 201, 4, "Empenhado/1"},
        {"NF", 201, 5, "Creditado/0"}, {"NF", 202, 1, "Creditado/0"}, {"NF", 202, 2, "Empenhado/1"},
        {"NF", 301, 1, "Creditado/0"}, {"NF", 301, 2, "Creditado/0"}, {"NF", 302, 1, "Empenhado/1"},
        {"NF", 401, 0, "Empenhado/1"}, {"NF", 402, 0, "Creditado/0"},
    };
    for (const Esperado& e : esperados)
        EXPECT_EQ(e.item == 0 ? statusTitulo(e.documento, e.numero) : statusLiquidacao(e.documento, e.numero, e.item),
                  QString::fromLatin1(e.status))
            << e.numero << "/" << e.item;
    EXPECT_EQ(linhas("SELECT DATA_COMISSAO_FATURA_EMPENHADA FROM RECEBER WHERE EMPRESA = :E AND NUMERO IN (101, 401) "
                     "ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"", "15/02/2024 00:00:00"}));
    EXPECT_EQ(linhas("SELECT DATA_COMISSAO_EMPENHADA FROM IT_RECEBER WHERE EMPRESA = :E AND NUMERO = 302",
                     {{"E", EmpresaAtual}}),
              QStringList{"15/02/2024 00:00:00"});
    ASSERT_FALSE(r.historicos.isEmpty());
    EXPECT_EQ(r.historicos[0].referencia, "Empenho Nr. 1");
    EXPECT_EQ(r.historicos[0].observacao, "15/01/2024 à 15/02/2024");
    QStringList referencias;
    for (const HistoricoComissao& h : r.historicos)
        referencias << h.referencia + "|" + h.status;
    EXPECT_TRUE(referencias.contains("Empenhado NF Cliente..: 7 Numero..: 101 Serie..: 1 Parc.: 1 R$ 1.000,00|Inclusão"));
    EXPECT_TRUE(referencias.contains("Empenhado NF Cliente..: 7 Numero..: 201 Serie..: 1 Parc.: 1/3 R$ 100,00|Alteração"));
    EXPECT_TRUE(referencias.contains("Empenhado NF Cliente..: 7 Numero..: 302 Serie..: 1 Parc.: 1/Liq.Integral R$ 200,00|Alteração"));
    // Each pass adds its own amount to the supplier's title of the month.
    EXPECT_TRUE(referencias.contains("CR Fornecedor..: 50 Numero..: 22024 Serie..: 1 Parc.: 1 R$ 84,00|Inclusão"));
    EXPECT_TRUE(referencias.contains("CR Fornecedor..: 60 Numero..: 22024 Serie..: 1 Parc.: 1 R$ 11,00|Alteração"));
    EXPECT_EQ(r.historicos.last().referencia, "CR Fornecedor..: 50 Numero..: 22024 Serie..: 1 Parc.: 1 R$ 21,00");

    // A later credit of the month grows the unpaid title.
    titulo("NF", 106, 2, "Fatura", {2024, 2, 10}, 200, 10);
    EmpenharComissoes(banco, pedido());
    EXPECT_EQ(titulosComissao(), (QStringList{"50|22024|1|1|115|115|115", "60|22024|1|1|33|33|33"}));

    // Once part of it is paid through the payables writer, the month's next
    // commitment writes a title of its own, here withheld: 1.5% of 80 is above the minimum.
    pagarTituloFevereiro(13.8);
    titulo("NF", 107, 1, "Fatura", {2024, 2, 11}, 200, 80);
    titulo("NF", 108, 2, "Fatura", {2024, 2, 11}, 200, 30);
    PedidoEmpenho so1 = pedido();
    so1.vendedor = 1; // only this representative
    const ResultadoEmpenho r3 = EmpenharComissoes(banco, so1);
    EXPECT_EQ(r3.numero, 3);
    EXPECT_EQ(titulosComissao(),
              (QStringList{"50|22024|1|1|115|101.2|101.2", "50|22024|1|2|78.8|78.8|78.8", "60|22024|1|1|33|33|33"}));
    EXPECT_EQ(statusTitulo("NF", 108), "Creditado/0");
}

// The representative's title of the month may not be deleted while the
// receipts it was made of are committed: they would stay "Empenhado", paid
// nowhere and never committed again. Another supplier's title goes.
TEST_P(EmpenhoComissao, CommitmentTitleStaysWhileItsReceiptsAreCommitted)
{
    titulo("NF", 101, 1, "Fatura", {2024, 1, 20}, 1000, 50);
    EmpenharComissoes(banco, pedido());
    ASSERT_EQ(titulosComissao(), (QStringList{"50|22024|1|1|50|50|50"}));
    auto excluir = [this](int fornecedor, int numero) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ExcluirTitulosPagar(tr, {ChaveTituloPagar{QStringLiteral("CR"), fornecedor, numero, QStringLiteral("1"), 1}},
                            false, true);
        tr.commit();
    };
    try {
        excluir(50, 22024);
        ADD_FAILURE() << "deleted";
    } catch (const ErroPagar& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Esse Título reúne Comissões de Representante Empenhadas. Impossível Excluir o Registro"));
    }
    EXPECT_EQ(titulosComissao(), (QStringList{"50|22024|1|1|50|50|50"}));
    EXPECT_EQ(statusTitulo("NF", 101), "Empenhado/1");

    // A "CR" title of another month, or of a supplier the run never paid, is deleted.
    executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
             "SALDO, SALDO_LIQUIDO) VALUES (:E, 'CR', 60, 22024, '1', 1, '2024-02-15', '2024-03-10', 5, 5, 5)",
             {{"E", EmpresaAtual}});
    excluir(60, 22024);
    EXPECT_EQ(titulosComissao(), (QStringList{"50|22024|1|1|50|50|50"}));
}

TEST_P(EmpenhoComissao, FailureLeavesNothingAndASecondStationNeverTakesARowTwice)
{
    mesCompleto();
    // A failure in the third pass: nothing marked, no header, no title.
    EXPECT_THROW(EmpenharComissoes(banco, pedido(),
                                   [](PassoEmpenho p) {
                                       if (p == PassoEmpenho::LiquidacaoIntegral)
                                           throw std::runtime_error("falha");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(statusTitulo("NF", 101), "Creditado/0");
    EXPECT_EQ(statusLiquidacao("NF", 201, 1), "Creditado/0");
    EXPECT_TRUE(titulosComissao().isEmpty());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM EMPENHO_COMISSAO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");

    // Another station commits the same month while this one is in its third pass:
    // it meets the rows held here and stops with nothing stored.
    bool outraRecusada = false;
    const ResultadoEmpenho r = EmpenharComissoes(banco, pedido(), [&](PassoEmpenho p) {
        if (p != PassoEmpenho::LiquidacaoIntegral)
            return;
        try {
            EmpenharComissoes(outraEstacao(), pedido());
        } catch (const db::Error& e) {
            outraRecusada = e.isLockConflict() || e.isUniqueViolation();
        }
    });
    EXPECT_TRUE(outraRecusada);
    EXPECT_EQ(r.totalLinhas(), 9);
    EXPECT_EQ(titulosComissao(), (QStringList{"50|22024|1|1|105|105|105", "60|22024|1|1|33|33|33"}));

    // After the commit the other station finds nothing left to take.
    const ResultadoEmpenho depois = EmpenharComissoes(outraEstacao(), pedido());
    EXPECT_EQ(depois.totalLinhas(), 0);
    EXPECT_TRUE(depois.titulos.isEmpty());
    EXPECT_EQ(titulosComissao(), (QStringList{"50|22024|1|1|105|105|105", "60|22024|1|1|33|33|33"}));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM EMPENHO_COMISSAO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
}

TEST_P(EmpenhoComissao, RequestsRefusedBeforeAnythingIsWritten)
{
    titulo("NF", 101, 1, "Fatura", {2024, 1, 20}, 1000, 50);
    struct Caso {
        const char* nome;
        std::function<void(PedidoEmpenho&)> mudar;
        const char* mensagem;
    } casos[] = {
        {"dates reversed", [](PedidoEmpenho& p) { p.dataInicial = {2024, 3, 1}; },
         "Data Inicial maior que a Data Final. Verifique..."},
        {"no final date", [](PedidoEmpenho& p) { p.dataFinal = {}; }, "Data Final não Informada ou Inválido. Verifique..."},
        {"no due day", [](PedidoEmpenho& p) { p.diaVencimento = 0; },
         "Dia do Vencimento da Comissão dos Representantes não Informado na Configuração da Empresa. Verifique..."},
        {"unknown representative", [](PedidoEmpenho& p) { p.vendedor = 99; },
         "Vendedor não Informado ou Inválido. Verifique..."},
    };
    for (const Caso& c : casos) {
        PedidoEmpenho p = pedido();
        c.mudar(p);
        try {
            EmpenharComissoes(banco, p);
            ADD_FAILURE() << c.nome;
        } catch (const EmpenhoRecusado& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.mensagem)) << c.nome;
        }
    }
    EXPECT_EQ(statusTitulo("NF", 101), "Creditado/0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM EMPENHO_COMISSAO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");

    // A chosen number taken meanwhile is stored under the next one; a stored
    // commitment run again keeps its number.
    executar("INSERT INTO EMPENHO_COMISSAO (EMPRESA, NUMERO) VALUES (:E, 5)", {{"E", EmpresaAtual}});
    PedidoEmpenho escolhido = pedido();
    escolhido.modo = ModoEmpenho::NovoEscolhido;
    escolhido.numero = 5;
    EXPECT_EQ(EmpenharComissoes(banco, escolhido).numero, 6);
    EXPECT_EQ(statusTitulo("NF", 101), "Empenhado/6");
    PedidoEmpenho existente = pedido();
    existente.modo = ModoEmpenho::Existente;
    existente.numero = 5;
    EXPECT_EQ(EmpenharComissoes(banco, existente).numero, 5);
    EXPECT_EQ(ler("SELECT DATA_FINAL FROM EMPENHO_COMISSAO WHERE EMPRESA = :E AND NUMERO = 5", {{"E", EmpresaAtual}}),
              "15/02/2024");
}

TEST_P(EmpenhoComissao, PassesFindTitlesByTheirCommissionIndexInACompanyWithYearsOfTitles)
{
    // Years of titles already committed, spread over a few representatives,
    // and the statistics a database in use has: the passes that start from
    // the titles must not read every title of each representative.
    {
        db::Transaction tr(banco);
        tr.start();
        db::Query bloco(tr);
        bloco.setParamCheck(false); // :I is the block's own variable
        bloco.setSql(QStringLiteral(R"sql(
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= 20) DO BEGIN
    IF (I > 4) THEN
      INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, FORNECEDOR, INATIVO)
      VALUES (%1, :I, 'REPRESENTANTE ' || :I, 50, '1');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 3000) DO BEGIN
    INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO, VENDEDOR,
      TIPO_COMISSAO, VALOR_COMISSAO_FATURA, STATUS_COMISSAO_FATURA, EMPENHO)
    VALUES (%1, 'NF', 7, 1000 + :I, 1, 1, DATEADD(-MOD(:I, 700) DAY TO DATE '2023-12-31'), DATE '2024-01-31', 100, 0,
      MOD(:I, 20) + 1, IIF(MOD(:I, 2) = 0, 'Fatura', 'Liquidação 1ª Parcela'), 5, 'Empenhado', 1);
    I = I + 1;
  END
END)sql").arg(EmpresaAtual));
        bloco.execute();
        tr.commit();
    }
    mesCompleto();
    const QStringList indices = linhas("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME IN "
                                       "('RECEBER', 'IT_RECEBER', 'REPRESENTANTE_VENDA', 'FORNECEDOR')");
    for (const QString& i : indices)
        executar(QStringLiteral("SET STATISTICS INDEX %1").arg(db::Database::quoteIdentifier(i)));

    db::Transaction tr(banco);
    tr.start();
    for (PassoEmpenho passo : {PassoEmpenho::Fatura, PassoEmpenho::PrimeiraParcela}) {
        const QString plano = db::Query(tr, SqlPassoEmpenho(passo, false)).plan();
        EXPECT_TRUE(plano.contains(QStringLiteral("R INDEX (IDXCOMISSAO_RECEBER)"))) << plano.toStdString();
        EXPECT_FALSE(plano.contains(QStringLiteral("IDXVENDEDOR_RECEBER"))) << plano.toStdString();
    }
    tr.commit();
    // The month is still taken whole.
    const ResultadoEmpenho r = EmpenharComissoes(banco, pedido());
    EXPECT_EQ(r.linhas[1], 3);
    EXPECT_EQ(r.linhas[4], 1);
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(EmpenhoComissao);
