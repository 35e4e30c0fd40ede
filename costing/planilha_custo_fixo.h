#pragma once
// The fixed-cost sheet by reference (or by product) on the database: its
// lines, the pools they share, the spread written back, the company totals
// and the sheet's remark.
#include "costing/calculo_custos.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace db {
class Transaction;
}

struct LinhaPlanilhaCustoFixo {
    int numero = 0;  // 0: not stored yet
    int produto = 0; // product mode
    QString referencia;
    QString descricao; // of the reference or the product
    custos::LinhaRateio rateio;
    // The typed columns as stored when the line was read (empty: not stored).
    QVariantMap lida;
};

// The company's lines by NUMERO; porProduto names them by product.
std::vector<LinhaPlanilhaCustoFixo> LerPlanilhaCustoFixo(db::Transaction& tr, int empresa, bool porProduto);
// One stored line; none when there is none.
std::optional<LinhaPlanilhaCustoFixo> LerLinhaPlanilhaCustoFixo(db::Transaction& tr, int empresa, int numero,
                                                                bool porProduto);

struct PoolCustoFixo {
    int cadastro = 0;
    QString descricao;
    double valor = 0;
};
// The pools in CADASTRO order (the first six have their roles).
std::vector<PoolCustoFixo> LerPoolsCustoFixo(db::Transaction& tr, int empresa);
// A pool's monthly value changed on the sheet.
void GravarValorPoolCustoFixo(db::Transaction& tr, int empresa, int cadastro, double valor);

// Stores one line (a new one under the company's highest NUMERO + 1); the
// line is refused, and nothing stored, when a check fails (the reason) or
// when another station changed (alterada) or deleted the stored line since
// it was read. Answers the line's number and its typed columns as stored.
struct ResultadoLinhaCustoFixo {
    int numero = 0;
    QString recusa;
    bool alterada = false;
    QVariantMap gravada;
};
ResultadoLinhaCustoFixo GravarLinhaPlanilhaCustoFixo(db::Transaction& tr, int empresa, const LinhaPlanilhaCustoFixo& linha);
void ExcluirLinhaPlanilhaCustoFixo(db::Transaction& tr, int empresa, int numero);

// The spread of the pools over the stored lines, written back into the valid
// ones (not committed); invalid lines are listed and kept.
custos::ResultadoRateio AtualizarPlanilhaCustoFixo(db::Transaction& tr, int empresa);

struct TotaisPlanilhaCustoFixo {
    double vendaMensal = 0;
    double maoObraDireta = 0;
    std::array<double, 5> pools{};
    double total = 0; // the six cost totals
};
TotaisPlanilhaCustoFixo LerTotaisPlanilhaCustoFixo(db::Transaction& tr, int empresa);

QString LerObservacaoPlanilhaCusto(db::Transaction& tr, int empresa);
void GravarObservacaoPlanilhaCusto(db::Transaction& tr, int empresa, const QString& texto);
