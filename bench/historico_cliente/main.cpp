// The customer history's full load of one customer (50 invoices with their
// items, 20 orders, 200 titles, cheques and shipments) in a company where the
// other customers hold 200,000 invoices and 200,000 titles, against one where
// they hold 2,000. Every list reads by the customer's index, so the large
// company should cost about what the small one does. Prints both and the ratio.
#include "parties/ucons_historico_cliente.h"
#include "frames/menu_principal.h"
#include "services/globais.h"
#include "services/udm.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

// main fills this before the comparison starts; BM_Historico attaches a connection of its own to
// this path on each call.
QString gPath;
// Mean milliseconds per load, indexed like gEmpresa: 0 is the small company, 1 the large one.
double gMs[2] = {0, 0};
const int gEmpresa[2] = {2, 1};
const int gCliente = 1;

// The customer of the load and, under other codes, the documents of the rest.
QString documentos(int empresa, int outros)
{
    // %1 is the company and %2 the number of documents of the others. Their customer codes are 2 +
    // MOD(I, 5000), so from 2 to 5001 and never 1, and their series 2 keeps the numbers apart from
    // the series 1 of the measured customer. That customer's titles fall due from 99 days ago to
    // 100 days ahead, and the odd ones keep a balance of 50, which leaves 100 of the 200 open.
    // Invoice 1 points its two items at orders 2 and 9.
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_FATURAMENTO_OPERACIONAL)
  VALUES (%1, '5102', 'VENDA', '2');
  INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (%1, 1, 'CLIENTE DO HISTORICO', '11.222.333/0001-81');
  WHILE (I <= 50) DO BEGIN
    INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, EMISSAO, STATUS, NATUREZA_OPERACAO, TOTAL)
    VALUES (%1, 1, :I, 1, DATEADD(-:I DAY TO CURRENT_TIMESTAMP), 'Faturada', '5102', 100 + :I);
    INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PEDIDO_NUMERO) VALUES (%1, 1, :I, 1, MOD(:I, 20) + 1);
    INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PEDIDO_NUMERO) VALUES (%1, 1, :I, 2, MOD(:I + 7, 20) + 1);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 20) DO BEGIN
    INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, EMISSAO, STATUS) VALUES (%1, :I, 1, CURRENT_TIMESTAMP, 'Aberto');
    INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA, VALOR) VALUES (%1, :I, 1, 10, 4, 3);
    INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, CLIENTE, VENCIMENTO, VALOR, STATUS) VALUES (%1, :I, 1, CURRENT_TIMESTAMP, 10, 'Pendente');
    INSERT INTO EBCT (EMPRESA, NUMERO, CLIENTE, EMISSAO, TOTAL) VALUES (%1, :I, 1, CURRENT_TIMESTAMP, 5);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 200) DO BEGIN
    INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VENCIMENTO, VALOR, SALDO)
    VALUES (%1, 'NF', 1, :I, 1, 1, DATEADD(:I - 100 DAY TO CURRENT_TIMESTAMP), 50, MOD(:I, 2) * 50);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, EMISSAO, STATUS, NATUREZA_OPERACAO, TOTAL)
    VALUES (%1, 2, :I, 2 + MOD(:I, 5000), CURRENT_TIMESTAMP, 'Faturada', '5102', 10);
    INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VENCIMENTO, VALOR, SALDO)
    VALUES (%1, 'NF', 2 + MOD(:I, 5000), :I, 2, 1, CURRENT_TIMESTAMP, 10, 10);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(outros);
}

void BM_Historico(benchmark::State& state)
{
    const int qual = static_cast<int>(state.range(0));
    db::Database banco;
    banco.attach(gPath, {QStringLiteral("SYSDBA"), {}, {}});
    Tdm modulo(banco);
    // The global points at a local object, so it is set before the first screen is built and
    // cleared at the end, after the last screen is gone and before modulo is destroyed.
    dm = &modulo;
    EmpresaAtual = gEmpresa[qual];
    double total = 0;
    for (auto _ : state) {
        ClienteAtual = gCliente;
        Tfrmcons_historico_cliente t;
        // The clock runs around abrirCliente alone: building and destroying the screen stay out of
        // gMs, though the library's own timing of the loop includes them.
        const auto t0 = std::chrono::steady_clock::now();
        t.abrirCliente();
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(t.TotalSaldo);
        total += std::chrono::duration<double, std::milli>(t1 - t0).count();
    }
    gMs[qual] = total / static_cast<double>(state.iterations());
    dm = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    // The folder is deleted with this object, so it has to live in main until the comparison is
    // over.
    QTemporaryDir dir;
    gPath = benchsupport::CriarBancoAnunciado(
        dir, QStringLiteral("bench_historico_cliente.fdb"),
        QStringLiteral("200,000 and 2,000 invoices and titles of other customers"),
        {{QStringLiteral("grande"), documentos(gEmpresa[1], 200000)},
         {QStringLiteral("pequena"), documentos(gEmpresa[0], 2000)}});

    benchsupport::CompararDuasEmpresas(argc, argv, "Historico", BM_Historico, 10,
                                       gMs, "2,000 others", "200,000 others");
    // The ratio is only reported; it does not change the exit code.
    return 0;
}
