#pragma once
// The rows of the two discounted-bill maps: per "PV" title issued in a
// period, and per sales order of a production lot, with the interest the
// institution keeps, the share of the value it is and what is left.
#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Transaction;
}

struct LinhaMapaDuplicataDescontada {
    int numero = 0;
    int parcela = 0;
    QDate emissao;
    int dias = 0;
    int cliente = 0;
    QString nomeCliente;
    int representante = 0;
    QString nomeRepresentante;
    double valor = 0;
    QString nomeInstituicao;
    double taxaJurosMensal = 0;
    double valorJuros = 0;
    double percentualDescontado = 0;
    double saldo = 0;
};
struct MapaDuplicataDescontada {
    QList<LinhaMapaDuplicataDescontada> linhas;
    double totalDuplicata = 0;
    double totalJuros = 0;
    double totalSaldo = 0;
    double percentual = 0; // of the interest over the bills; 0 with no bills
};
MapaDuplicataDescontada GerarMapaDuplicataDescontada(db::Transaction& tr, const QDate& inicial, const QDate& final);

struct LinhaMapaDuplicataDescontadaLote {
    int pedido = 0;
    QDate emissao;
    int cliente = 0;
    QString nomeCliente;
    int representante = 0;
    QString nomeRepresentante;
    double total = 0;
    QString nomeInstituicao;
    double taxaJurosMensal = 0;
    double valorJuros = 0;
    double percentualDescontado = 0; // discounted orders only
    double saldo = 0;                // discounted orders only
    int parcelas = 0;
    bool descontado = false;         // STATUS "Descontado", else "Pendente"
};
struct MapaDuplicataDescontadaLote {
    QList<LinhaMapaDuplicataDescontadaLote> linhas;
    double totalPedido = 0;
    double totalPendente = 0;
    double totalDescontado = 0;
    double totalJuros = 0;
    double totalSaldo = 0;
    double percentual = 0; // of the interest over the discounted total
};
MapaDuplicataDescontadaLote GerarMapaDuplicataDescontadaLote(db::Transaction& tr, int lote);
