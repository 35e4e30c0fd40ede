// The sales order lookup over a company of 200,000 orders against one of
// 2,000 in the same table: the first window of every search key with every
// status and with the pending ones only, and a typed search in each key.
// Prints both companies' times per key and their ratio; exits with 1 when a
// ratio is above the target (1.3).
#include "sales/ucons_pedido_venda.h"
#include "services/globais.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/dados.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int gEmpresa[2] = {2, 1};

// Customers of the company and their orders: four statuses, issue dates over
// three years, purchase orders on two of three orders.
QString pedidos(int empresa, int linhas)
{
    return (benchsupport::BlocoComParticipantes(QStringLiteral("CLIENTE"), 10) +
            QStringLiteral(R"sql(  WHILE (I <= %2) DO BEGIN
    INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, EMISSAO, STATUS, NUMERO_PEDIDO, TOTAL, CONTATO)
    VALUES (%1, :I, 1 + MOD(:I * 31, %2 / 10), DATEADD(MOD(:I, 1000) DAY TO TIMESTAMP '2022-01-01'),
      DECODE(MOD(:I, 4), 0, 'Pendente', 1, 'Faturado', 2, 'Liberado', 'Programado'),
      IIF(MOD(:I, 3) = 0, NULL, 'OC-' || MOD(:I * 13, 50000)), :I * 1.5, 'CONTATO');
    I = I + 1;
  END
END^
SET TERM ; ^
)sql"))
        .arg(empresa)
        .arg(linhas);
}

// Each found in both companies, so both list the window the search reaches:
// the CNPJ/CPF is the start of customer 15's ("00.118.785/0001-99"), which
// both have (a prefix only the large company held left the small one
// without its second window, a third of the key's work).
const char* const kBuscaPedido[5] = {"1500", "15/06/2023", "CLIENTE 15", "00.118", "OC-12"};

// The key's first window with every status and with the pending ones,
// each followed by a typed search and the window it lists.
void ConsultarPedidos(const db::Database& banco, int qual, int chave)
{
    EmpresaAtual = gEmpresa[qual];
    for (const char* status : {"", "Pendente"}) {
        auto estado = std::make_shared<EstadoConsultaPedido>();
        estado->status = QString::fromLatin1(status);
        JanelaConsulta j(banco, Tfrmcons_pedido_venda::declaracao(estado));
        j.definirOrdem(chave);
        j.listar(QString());
        benchmark::DoNotOptimize(j.codigoAtual());
        if (LocalizarPedidoVenda(banco, *estado, chave, QString::fromLatin1(kBuscaPedido[chave])))
            j.listar(QString());
        benchmark::DoNotOptimize(j.rowCount());
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoEmpresas base(
        QStringLiteral("bench_order_lookup.fdb"),
        QStringLiteral("200,000 and 2,000 orders"),
        {{QStringLiteral("grande"), pedidos(gEmpresa[1], 200000)},
                                                             {QStringLiteral("pequena"), pedidos(gEmpresa[0], 2000)}});

    const char* nomes[5] = {"number", "issue date", "customer", "CNPJ/CPF", "purchase order"};
    std::vector<benchsupport::CasoEmpresas> casos;
    for (int chave = 0; chave < 5; ++chave)
        casos.push_back({nomes[chave], [&base, chave](int qual) { ConsultarPedidos(base.banco, qual, chave); }});
    return benchsupport::CompararCasos(casos, "2,000 orders", "200,000 orders", 2, 15,
                                         benchsupport::LimiteJanelas) ? 0 : 1;
}
