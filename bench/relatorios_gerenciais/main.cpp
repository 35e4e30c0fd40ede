// The analytic cash-flow forecast, open-ended and without the cut, and the
// general position's generation, over a company of 200,000 titles (with
// invoices, orders and cheques in proportion) against a company of 2,000
// whose run is repeated a hundred times: the ratio is the time per title,
// which should stay within 1.3 of the small company's. Also prints the
// statements each run sends at both sizes (the same count: every source is
// one grouped statement). Exits with 1 when a ratio is above the target or
// the counts differ.
#include "reports/management/urel_mapa_posicao_geral.h"
#include "reports/management/urel_mapa_previsao_fluxo_caixa.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/relatorios.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Index 0 is the small company and 1 the large one in all three arrays, and in the screen arrays
// further down.
const int gEmpresa[2] = {2, 1};
const int gTitulos[2] = {2000, 200000};
// 2,000 titles x 100 runs and 200,000 titles x 1 run handle the same number of titles; a change to
// gTitulos has to keep these products equal.
const int gRepeticoes[2] = {100, 1};

// Titles over the 720 days from 2024, half receivables, half payables; per
// hundred titles one invoice with an item, one sales order, one purchase
// order and a cheque of each kind; ten fixed expenses budgeted for 2024 and 2025.
QString dados(int empresa, int quantidade)
{
    // Even numbers become payables and odd ones receivables, which are open only when MOD(:I, 4) =
    // 1: title 1 keeps a balance of 100, title 3 has 0. Due dates run from offset 0 to 719, 1
    // January 2024 to 20 December 2025, so the budget needs rows for both years. Every hundredth
    // title adds a set of documents: 20 sets for the small company, 2,000 for the large one. Title
    // 100 falls on 10 April 2024 and uses product MOD(1, 10) + 1 = 2. Products rotate, while the
    // cheques stay on account 1, since MOD(:I, 10) is 0 for these titles.
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE D TIMESTAMP;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (%1, 1, 'CLIENTE UM');
  INSERT INTO TIPO_FORNECEDOR (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 1, 'SERVICOS');
  INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, TIPO_FORNECEDOR) VALUES (%1, 1, 'FORNECEDOR UM', 1);
  INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, GERA_FATURAMENTO_OPERACIONAL) VALUES (%1, '5102', '2');
  WHILE (I <= 10) DO BEGIN
    INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, :I, 'GRUPO ' || :I);
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, GRUPO) VALUES (%1, :I, 'PRODUTO ' || :I, :I);
    INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, SALDO) VALUES (%1, :I, 'CONTA ' || :I, 100000);
    INSERT INTO GASTO_FIXO_MENSAL (EMPRESA, CADASTRO, DESCRICAO, DIA_VENCIMENTO, TIPO_GASTO_MENSAL, TIPO_FORNECEDOR)
    VALUES (%1, :I, 'GASTO ' || :I, 10, 'Custo Fixo', 1);
    INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, GASTO_FIXO_MENSAL)
    VALUES (%1, '02.01.01.01.' || LPAD(:I, 3, '0'), 'GASTO ' || :I, 'Analítico', :I);
    INSERT INTO IT_ORCAMENTO_GASTO_FIXO_MENSAL (EMPRESA, NUMERO, SEQ, GASTO_FIXO_MENSAL, JANEIRO_PREVISTO,
      FEVEREIRO_PREVISTO, MARCO_PREVISTO, ABRIL_PREVISTO, MAIO_PREVISTO, JUNHO_PREVISTO, JULHO_PREVISTO,
      AGOSTO_PREVISTO, SETEMBRO_PREVISTO, OUTUBRO_PREVISTO, NOVEMBRO_PREVISTO, DEZEMBRO_PREVISTO)
    VALUES (%1, 2024, :I, :I, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100);
    INSERT INTO IT_ORCAMENTO_GASTO_FIXO_MENSAL (EMPRESA, NUMERO, SEQ, GASTO_FIXO_MENSAL, JANEIRO_PREVISTO,
      FEVEREIRO_PREVISTO, MARCO_PREVISTO, ABRIL_PREVISTO, MAIO_PREVISTO, JUNHO_PREVISTO, JULHO_PREVISTO,
      AGOSTO_PREVISTO, SETEMBRO_PREVISTO, OUTUBRO_PREVISTO, NOVEMBRO_PREVISTO, DEZEMBRO_PREVISTO)
    VALUES (%1, 2025, :I, :I, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    D = DATEADD(MOD(:I, 720) DAY TO TIMESTAMP '2024-01-01 00:00:00');
    IF (MOD(:I, 2) = 0) THEN
      INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO, PLANO_CONTAS)
      VALUES (%1, 'NF', 1, :I, '1', 1, :D - 30, :D, 100, 100, '02.01.01.01.' || LPAD(MOD(:I, 10) + 1, 3, '0'));
    ELSE
      INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO)
      VALUES (%1, 'NF', 1, :I, 1, 1, :D - 30, :D, 100, IIF(MOD(:I, 4) = 1, 100, 0));
    IF (MOD(:I, 100) = 0) THEN BEGIN
      INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, EMISSAO, STATUS, NATUREZA_OPERACAO, TOTAL_PRODUTO)
      VALUES (%1, 1, :I, :D, 'Faturada', '5102', 500);
      INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE, TOTAL)
      VALUES (%1, 1, :I, 1, MOD(:I / 100, 10) + 1, 5, 500);
      INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, NATUREZA_OPERACAO, PREVISAO_ENTREGA, TOTAL, STATUS, DIAS_01, DIAS_02)
      VALUES (%1, :I, 1, '5102', :D, 1000, 'Pendente', 30, 60);
      INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, VALOR)
      VALUES (%1, :I, 1, MOD(:I / 100, 10) + 1, 10, 100);
      INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, NATUREZA_OPERACAO, DATA_EMBARQUE, DIAS_01)
      VALUES (%1, :I, 1, '5102', :D, 30);
      INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, QUANTIDADE_CONSUMO, VALOR, STATUS)
      VALUES (%1, :I, 1, 10, 10, 'Pendente');
      INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, FORNECEDOR, CONTA, NUMERO_CHEQUE, VENCIMENTO, VALOR, STATUS)
      VALUES (%1, :I, 1, MOD(:I, 10) + 1, :I, :D, 50, 'Pendente');
      INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, CLIENTE, CONTA_CORRENTE, NUMERO_CHEQUE, VENCIMENTO, VALOR, STATUS)
      VALUES (%1, :I, 1, MOD(:I, 10) + 1, :I, :D, 50, 'Pendente');
    END
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(quantidade);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_relatorios_gerenciais.fdb"), QStringLiteral("200,000 and 2,000 titles"),
        {{QStringLiteral("dados_grandes"), dados(gEmpresa[1], gTitulos[1])},
         {QStringLiteral("dados_pequenos"), dados(gEmpresa[0], gTitulos[0])}},
        {QStringLiteral("PAGAR"), QStringLiteral("RECEBER"), QStringLiteral("NOTA"), QStringLiteral("IT_NOTA"),
         QStringLiteral("PEDIDO_VENDA"), QStringLiteral("IT_PEDIDO_VENDA"), QStringLiteral("PEDIDO_COMPRA"),
         QStringLiteral("IT_PEDIDO_COMPRA"), QStringLiteral("CHEQUE_EMITIDO"), QStringLiteral("CHEQUE_RECEBIDO"),
         QStringLiteral("IT_RECEBER"), QStringLiteral("PLANO_CONTAS")});
    // Mid-2024: half the titles lie ahead.
    DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 0)); });

    // The screens are built once, outside the callables below, so building them is not part of a
    // measured run. Each one carries its state from run to run.
    std::unique_ptr<Tfrmrel_mapa_previsao_fluxo_caixa> previsao[2];
    std::unique_ptr<Tfrmrel_mapa_posicao_geral> posicao[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        previsao[qual] = std::make_unique<Tfrmrel_mapa_previsao_fluxo_caixa>();
        previsao[qual]->cbfiltrar_empresa->setChecked(true);
        previsao[qual]->edtempresa->buscar(gEmpresa[qual]);
        // The same day as the fixed clock, so the forecast does not drift with the real date. 15
        // June is offset 166, so 554 of the 720 due days fall on or after it.
        previsao[qual]->edtdata_referencia->definir(QDate(2024, 6, 15));
        previsao[qual]->cbanalitico->setChecked(true);
        // These sources and the two kinds of pending order below are all switched on, so that the
        // seeded cheques, orders and budget rows are part of the measured work.
        for (QCheckBox* c : {previsao[qual]->cbcheques_emitidos, previsao[qual]->cbcheques_recebidos,
                             previsao[qual]->cborcados})
            c->setChecked(true);
        previsao[qual]->cbpedidos_venda_pendentes->setChecked(true);
        previsao[qual]->cbpedidos_compra_pendentes->setChecked(true);
        previsao[qual]->cbmostrar_saldo_positivo->setChecked(false);
        posicao[qual] = std::make_unique<Tfrmrel_mapa_posicao_geral>();
        posicao[qual]->edtempresa->buscar(gEmpresa[qual]);
        // findText returns -1 when there is no such entry, and setCurrentIndex(-1) leaves the box
        // with no selection, so the list has to contain 2024.
        posicao[qual]->cbano->setCurrentIndex(posicao[qual]->cbano->findText(QStringLiteral("2024")));
        // The index counts from zero, so 5 is the sixth entry: June, the month of the fixed clock,
        // in a list that starts with January.
        posicao[qual]->cbmes->setCurrentIndex(5);
    }
    // Given 0 or 1, the callable generates the forecast for that company and returns the rows left
    // in tbtemp. The statement count and the timing share it, so both measure the same work.
    const auto fluxo = benchsupport::RodadaEmpresa(gEmpresa, previsao, [&](auto& t) {
        t.Gerar();
        return t.tbtemp->recordCount();
    });
    const auto geral = benchsupport::RodadaEmpresa(gEmpresa, posicao, [&](auto& t) {
        t.Gerar();
        // This report's rows are spread over two tables, so its size is their sum and a change in
        // either one shows in the printed figure.
        return t.tbprevisao_fluxo_caixa->recordCount() + t.tbtemp->recordCount();
    });

    // The result is kept instead of ending the program, so a mismatch in the counts still lets the
    // timing below run and print its ratios.
    bool mesmas = benchsupport::CompararComandos({{"forecast", fluxo}, {"position", geral}}, "rows");

    const bool dentro = benchsupport::CompararAcoes({{"forecast", fluxo}, {"position", geral}}, gRepeticoes,
                                                    "2,000 titles x 100", "200,000 titles", 3, 1.3);
    // The screens are widgets, so they are destroyed here while the application object and the
    // database still exist.
    for (int qual = 0; qual < 2; ++qual) {
        previsao[qual].reset();
        posicao[qual].reset();
    }
    // The fixed clock is taken out only once the screens are gone, so no screen works under two
    // different clocks.
    DefinirRelogioEstacao(nullptr);
    return dentro && mesmas ? 0 : 1;
}
