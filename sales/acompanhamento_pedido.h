#pragma once
// The order follow-up without its screen: the list statement built from the
// filters, which rows each state keeps, the rows as the list shows them with
// the running totals, and the printed map.
#include "frames/relatorio_base.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace report {
class MemoryDataSource;
class Report;
}

struct FiltroAcompanhamento {
    enum class Estado { Todos, Pendentes, Producao, Faturados };
    int empresa = 0;
    // Both or neither: one date alone is refused before the statement is built.
    std::optional<QDate> dataInicial, dataFinal;
    int lote = 0, cliente = 0, representante = 0; // 0: any
    Estado estado = Estado::Todos;
    bool usaGrade = false; // UTILIZA_GRADE_PRODUTO: the per-size quantities still to invoice
};

// One order as the statement returns it (sums over its items; NULL as 0).
struct PedidoAcompanhamento {
    int numero = 0, cliente = 0, lote = 0;
    QString nomeCliente, ordemCompra, duplicataDescontada, permiteDescontar, status;
    double total = 0;
    double quantidade = 0, quantidadeFaturada = 0, totalItens = 0, valorFaturado = 0;
    double quantidadeGrade = 0; // with the size grid only
};

// A row of the list: quantities whole, the total to two decimals.
struct LinhaAcompanhamento {
    int pedido = 0, cliente = 0, loteFabricacao = 0;
    QString nomeCliente, ordemCompra, duplicataDescontada, permiteDescontarTitulo, status;
    double quantidade = 0, total = 0, quantidadeProducao = 0, quantidadeAFaturar = 0, quantidadeFaturada = 0;
};

struct TotaisAcompanhamento {
    double quantidadeProducao = 0, quantidadeAFaturar = 0, quantidadeFaturada = 0;
    double valorProducao = 0, valorAFaturar = 0, valorFaturado = 0;
    double totalPedidos = 0, saldoDescontar = 0;
};

// How a row is drawn: red when its duplicate was discounted, blue when its
// collection instruction allows discounting, black otherwise.
enum class CorAcompanhamento { Preta, Vermelha, Azul };
CorAcompanhamento CorLinhaAcompanhamento(const QString& duplicataDescontada, const QString& permiteDescontar);

SqlRelatorio MontarConsultaAcompanhamento(const FiltroAcompanhamento& filtro);
// Whether the state checked keeps the order.
bool IncluirPedidoAcompanhamento(const PedidoAcompanhamento& p, FiltroAcompanhamento::Estado estado, bool usaGrade);
// Appends the order to the list and adds it to the totals: quantities as
// rounded in the list, values from the unrounded sums. The balance to
// discount takes the totals of the blue rows.
void AdicionarPedidoAcompanhamento(const PedidoAcompanhamento& p, QList<LinhaAcompanhamento>& lista,
                                   TotaisAcompanhamento& totais);

struct ResultadoAcompanhamento {
    QList<LinhaAcompanhamento> linhas;
    TotaisAcompanhamento totais;
};
ResultadoAcompanhamento GerarAcompanhamento(db::Transaction& tr, const FiltroAcompanhamento& filtro);

// The texts of the total fields, as the screen shows them and the map prints them.
struct TextosTotaisAcompanhamento {
    QString totalPedidos, saldoDescontar, quantidadeProducao, valorProducao, quantidadeAFaturar, valorAFaturar,
        quantidadeFaturada, valorFaturado;
};
TextosTotaisAcompanhamento FormatarTotaisAcompanhamento(const TotaisAcompanhamento& t);

inline const QString TituloMapaAcompanhamento = QStringLiteral("Mapa do Acompanhamento dos Pedidos dos Clientes");
// The map "Mapa do Acompanhamento dos Pedidos dos Clientes" over the list.
void MontarMapaAcompanhamento(report::Report& relatorio, report::MemoryDataSource& dados,
                              const QList<LinhaAcompanhamento>& linhas, const TextosTotaisAcompanhamento& totais);
